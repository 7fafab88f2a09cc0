// Test support of the display layer: what the screen shows, the flips so far and
// their hashes, PNG files, and the knobs that make surfaces less convenient.
// In flips.cpp (the mode knob in ddraw.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ddraw/ddraw.h"
#include "platform/win/backend.h"

namespace plat::ddraw::testing {

// Releases every display object (restoring the desktop's mode), forgets the
// flips and the capture plan, and undoes the knobs below.
void reset();

// Flips since the start (or the last reset), and the hash of each flip made
// while the event log was on (a PLAT_LOG file or a listener) or captured.
uint64_t flipCount();
uint64_t lastFlipHash();
const std::vector<uint64_t>& flipHashes();
// The hash a flip of this picture gets: its visible pixels, and for 8 bits the
// red, green and blue of its 256 palette entries.
uint64_t hashPicture(const backend::Picture& picture);

// What the front surface shows now.
struct Shown {
  int width = 0;
  int height = 0;
  int bpp = 0;
  std::vector<uint8_t> bytes;  // rows without padding: indices (8 bits) or pixels
  PALETTEENTRY palette[256] = {};
  std::vector<uint32_t> rgb;   // the picture as 0x00RRGGBB
  uint64_t hash = 0;
  uint8_t index(int x, int y) const { return bytes[size_t(y) * width + x]; }
  uint32_t colour(int x, int y) const { return rgb[size_t(y) * width + x]; }
};
bool shown(Shown* out);

// Every surface made from now on gets `bytes` more at the end of each row (so a
// program that ignores the pitch shows it). Rounded up to a multiple of 4.
void setPitchPadding(int bytes);
// Takes a display mode out of (or back into) the modes offered.
void setModeAvailable(int width, int height, int bpp, bool available);

// PNG files of 0x00RRGGBB pictures.
bool writePng(const std::string& path, int width, int height, const std::vector<uint32_t>& rgb);
bool readPng(const std::string& path, int* width, int* height, std::vector<uint32_t>* rgb);

}  // namespace plat::ddraw::testing
