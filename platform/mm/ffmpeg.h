// FFmpeg for the movie device, loaded when the first movie opens rather than linked
// into every program: the libraries (libavutil, libswscale, libavcodec, libavformat)
// are opened by the sonames of the headers this was built against, and the calls
// the movie device makes are taken from them. Not for programs.
#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace plat::mm::ffmpeg {

// The calls, named after FFmpeg's own.
struct Api {
#define PLAT_FFMPEG_CALL(name) decltype(&::name) name = nullptr;
#include "platform/mm/ffmpeg_calls.h"
#undef PLAT_FFMPEG_CALL
};

// The libraries in the order they are opened.
constexpr int kLibraryCount = 4;
extern const char* const kLibraries[kLibraryCount];

// FFmpeg, opened on the first call (its log set quiet); nullptr when a library or
// a call is missing, the reason logged once (`mci ffmpeg ...`).
const Api* api();

// Opens `libraries` and fills `out`; false with the reason in `why` when one of them
// or a call is missing. The libraries stay open.
bool load(const char* const libraries[kLibraryCount], Api* out, std::string* why);

}  // namespace plat::mm::ffmpeg
