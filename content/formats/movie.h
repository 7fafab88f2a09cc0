// AVI movies as the Windows movie players read them: one video stream of key frames,
// either uncompressed 24-bit frames or 8-bit palette frames run-length encoded
// (BI_RLE8, every frame whole), and an optional mono 16-bit PCM sound stream
// interleaved with it, with an index (idx1).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace content::formats {

struct AviMovie {
  int width = 0;
  int height = 0;
  int fps = 10;
  int frames = 0;
  // Empty: 24-bit frames, `frame` gives colours 0x00RRGGBB. Otherwise the colour
  // table (0x00RRGGBB, at most 256 entries) of RLE8 frames, `frame` gives indices.
  std::vector<uint32_t> palette;
  // Fills `pixels` (width x height, top row first) with frame n.
  std::function<void(int n, std::vector<uint32_t>* pixels)> frame;
  int audioRate = 0;            // 0: no sound stream
  std::vector<int16_t> audio;   // mono samples, spread over the frames
};

// The whole file.
std::string writeAvi(const AviMovie& movie);

// One frame of indices (width x height, top row first) as BI_RLE8 data: the rows
// bottom-up, each ended by an end-of-line code, then the end-of-bitmap code.
std::string encodeRle8(int width, int height, const std::vector<uint32_t>& indices);

}  // namespace content::formats
