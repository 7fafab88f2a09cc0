// Records of the drawing side shared by its source files.
// In dc.cpp (the text reset in text.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"

namespace plat::win {

struct GdiObject {
  enum class Type { Bitmap, Font, Pen };
  Type type = Type::Bitmap;
  int selected = 0;  // device contexts it is selected into

  // Bitmap: the pixels, 4-byte aligned rows, and the colour table (8 bits).
  int width = 0;
  int height = 0;
  int stride = 0;
  bool bottomUp = false;
  gdi::detail::Format format = gdi::detail::Format::Index8;
  std::vector<uint8_t> pixels;
  gdi::PALETTEENTRY colours[256] = {};

  // Font.
  int fontHeight = 0;
  int fontWeight = 0;
  DWORD charSet = 0;
  std::string face;

  // Pen.
  int penStyle = 0;
  int penWidth = 1;
  COLORREF penColour = 0;
};

struct DeviceContext {
  enum class Kind { Screen, Memory, Target };
  Kind kind = Kind::Screen;
  gdi::detail::Target target;  // Kind::Target, or the selected bitmap's
  HGDIOBJ bitmap = nullptr;    // memory DCs
  HGDIOBJ font = nullptr;
  HGDIOBJ pen = nullptr;
  COLORREF textColour = 0;
  COLORREF bkColour = 0xFFFFFF;
  int bkMode = gdi::OPAQUE;
  int stretchMode = gdi::BLACKONWHITE;
  POINT position{0, 0};
};

}  // namespace plat::win

namespace plat::gdi::detail {

// A live device context, or nullptr.
win::DeviceContext* dcOf(HDC hdc);
// Makes a new object live (selectable, deletable).
void registerObject(win::GdiObject* object);
// A live object (stock objects map to built-in ones), or nullptr.
win::GdiObject* objectOf(HGDIOBJ object);
// The target a device context draws on, or nullptr.
const Target* drawTarget(win::DeviceContext* dc);

// Pixel access in any format.
void readRgb(const Target& t, int x, int y, int* r, int* g, int* b);
// The pixel value of a colour in the target's format (a palette index in 8 bits).
uint32_t pixelFor(const Target& t, int r, int g, int b);
inline uint32_t pixelFor(const Target& t, COLORREF c) {
  return pixelFor(t, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
void writePixel(const Target& t, int x, int y, uint32_t value);
void fillRect(const Target& t, int left, int top, int right, int bottom, uint32_t value);

void resetText();

}  // namespace plat::gdi::detail
