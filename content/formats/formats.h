// The Windows file formats that several writers of this build's content make: BMP
// pictures with a colour table (4 and 8 bits per pixel) and RIFF WAVE sounds. Each
// game's writers (content/arena, content/lorvantis) give their own arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::formats {

// A palette picture: `indices` holds width x height colour indices, top row first
// (missing ones are 0); `colours` the table entries as 0x00RRGGBB, written as
// blue, green, red, 0 (missing ones black).
struct BmpPicture {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 8;  // 4 or 8
  const uint8_t* indices = nullptr;
  size_t indexCount = 0;
  std::vector<uint32_t> colours;
  int tableEntries = 256;   // entries written to the file
  uint32_t coloursUsed = 0;  // the header's used-colours word
};
// The whole file: headers, colour table and the rows bottom-up, each padded to 4
// bytes.
std::string writeBmp(const BmpPicture& picture);

// A PCM sound. `declaredDataBytes` (when not negative) is written as the data
// chunk's size in place of the real one (for tests of broken files);
// `padOddData` adds the pad byte RIFF asks after an odd-sized chunk (and counts it
// in the RIFF size).
struct WaveSound {
  int channels = 1;
  uint32_t rate = 11025;
  int bits = 8;
  const uint8_t* samples = nullptr;
  size_t sampleBytes = 0;
  int64_t declaredDataBytes = -1;
  bool padOddData = false;
};
std::string writeWave(const WaveSound& sound);

}  // namespace content::formats
