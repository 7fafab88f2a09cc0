// FFmpeg opened on first use (see ffmpeg.h).
#include "platform/mm/ffmpeg.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/win/runtime.h"

namespace plat::mm::ffmpeg {

namespace {

// Takes the major version from the headers, so the library opened matches the types compiled in:
// "avcodec" with major 58 gives "libavcodec.so.58".
#define PLAT_SONAME(lib, major) "lib" lib ".so." AV_STRINGIFY(major)

}  // namespace

const char* const kLibraries[kLibraryCount] = {
    PLAT_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
    PLAT_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
    PLAT_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    PLAT_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
};

// Fills *out only when every library and call is found; otherwise returns false with the reason in
// *why.
bool load(const char* const libraries[kLibraryCount], Api* out, std::string* why) {
  void* handles[kLibraryCount] = {};
  for (int i = 0; i < kLibraryCount; ++i) {
    handles[i] = dlopen(libraries[i], RTLD_NOW | RTLD_LOCAL);
    if (!handles[i]) {
      const char* e = dlerror();
      *why = std::string("cannot open ") + libraries[i] + ": " + (e ? e : "unknown error");
      return false;
    }
  }
  // Each call from the library that has it (a handle also finds the calls of the
  // libraries it depends on).
  auto find = [&](const char* name) -> void* {
    // Searches from the last library, avformat, back to avutil.
    for (int i = kLibraryCount - 1; i >= 0; --i) {
      if (void* p = dlsym(handles[i], name)) return p;
    }
    *why = std::string("no call ") + name + " in the FFmpeg libraries";
    return nullptr;
  };
  Api a;
// The included list expands this once per call, taking each pointer's type from FFmpeg's own
// declaration. The first missing call ends the load.
#define PLAT_FFMPEG_CALL(name)                                      \
  a.name = reinterpret_cast<decltype(&::name)>(find(#name));        \
  if (!a.name) return false;
#include "platform/mm/ffmpeg_calls.h"
#undef PLAT_FFMPEG_CALL
  *out = a;
  return true;
}

// Loads once, even with several threads calling. Failure is remembered too: later calls return
// null without another try or log line.
const Api* api() {
  static Api loaded;
  static const Api* result = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    std::string why;
    if (!load(kLibraries, &loaded, &why)) {
      plat::logf("mci", "ffmpeg unavailable: %s", why.c_str());
      return;
    }
    loaded.av_log_set_level(AV_LOG_QUIET);
    result = &loaded;
  });
  return result;
}

}  // namespace plat::mm::ffmpeg
