// Test media written on the spot: CD tracks (WAV, FLAC, Ogg through libsndfile)
// and uncompressed AVI movies (24-bit frames, optional 16-bit PCM sound).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mediatest {

// A track of `seconds` at `rate` whose samples are all `value` (mono, or stereo
// with the right channel -value); format "wav", "flac" or "ogg".
bool writeTrack(const std::string& path, double seconds, int rate = 8000, int channels = 1, int16_t value = 1000,
                const std::string& format = "wav");

struct AviDesc {
  int width = 32;
  int height = 16;
  int fps = 10;
  int frames = 10;
  // The colour (0x00RRGGBB) of pixel (x, y) of frame n, y counted from the top.
  std::function<uint32_t(int n, int x, int y)> pixel = [](int n, int, int) { return uint32_t(n * 20) << 16; };
  int audioRate = 0;        // 0: no sound
  int16_t audioValue = 0;   // every sample (mono)
};
// An AVI file: one stream of uncompressed bottom-up 24-bit frames, and a mono
// 16-bit PCM stream when audioRate is set, with an index.
bool writeAvi(const std::string& path, const AviDesc& desc);

}  // namespace mediatest
