// What the display layer (platform/ddraw) needs of the drawing side: device
// contexts on the pixels of a surface, and the screen's system palette. Not for
// programs.
// In dc.cpp.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

namespace plat::gdi::detail {

enum class Format {
  Index8,    // palette indices
  Rgb565,    // 16 bits: red 5, green 6, blue 5
  Bgr888,    // 24 bits: blue, green, red bytes (DIBs)
  Xrgb8888,  // 32 bits: 0x00RRGGBB
};

int bitsOf(Format format);

// Pixels to draw on. `top` is row 0; `pitch` may be negative (bottom-up DIBs).
struct Target {
  uint8_t* top = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
  Format format = Format::Index8;
  const PALETTEENTRY* palette = nullptr;  // Index8: 256 entries
};

// A device context that draws on the target until released.
HDC createTargetDC(const Target& target);
void releaseTargetDC(HDC hdc);
// The target of a surface or memory device context (nullptr for the screen's).
const Target* targetOf(HDC hdc);

// The screen's palette in an 8-bit mode (256 entries).
const PALETTEENTRY* systemPalette();
void setSystemPalette(const PALETTEENTRY* entries);
// The 20 static colours in entries 0-9 and 246-255, black elsewhere.
void resetSystemPalette();
// The static colour of entry i (0-9, 246-255); others are black.
PALETTEENTRY staticColour(int index);

// The palette index nearest to a colour (first of equal distance).
int nearestIndex(const PALETTEENTRY* palette, int red, int green, int blue);

// Tests: deletes every object and device context, resets the system palette.
void resetGdi();

}  // namespace plat::gdi::detail
