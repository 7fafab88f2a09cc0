// Flat and dithered triangles and convex quads, drawn into BackBuffer.
//
// Edges step in single floats: an edge's x starts at its upper corner's x exactly
// and gains its slope once per row. Each row's span runs between the two rounded
// edge positions, both ends included, clamped to the screen's columns.
#include <algorithm>
#include <cstring>

#include "arena/display/raster/raster.h"
#include "arena/display/raster/raster_common.h"

namespace arena {

namespace {

using raster::RoundF;

// The dither level of a colour word. Levels above 4 have no pattern; they are
// drawn as level 4 rather than read past the end of the table.
int DitherLevel(uint32_t colour) { return std::min<uint32_t>((colour >> 8) & 255, kDitherLevels - 1); }

// One row of a flat polygon: colour index, or index plus the dither pattern.
struct SpanFiller {
  uint8_t* surface;
  int32_t clipHeight;
  int32_t width;
  uint8_t index;
  bool dithered;
  int level;

  // False once the row lies below the screen: no later row can be drawn.
  bool row(int32_t y, float xa, float xb) const {
    if (y >= clipHeight && y >= 0) return false;
    if (!raster::RowVisible(y, clipHeight)) return true;
    const int32_t ra = RoundF(xa), rb = RoundF(xb);
    int32_t lo = std::min(ra, rb), hi = std::max(ra, rb);
    if (hi >= width) hi = width - 1;
    if (lo < 0) lo = 0;
    if (hi < lo) return true;
    uint8_t* p = raster::RowStart(surface, y) + lo;
    const int32_t n = hi - lo + 1;
    if (!dithered) {
      std::memset(p, index, static_cast<size_t>(n));
      return true;
    }
    const uint8_t* pattern = DitherPatterns[level][y & 1];
    if (n <= 5) {
      // Short spans take byte 0 of the row pattern throughout.
      std::memset(p, static_cast<uint8_t>(index + pattern[0]), static_cast<size_t>(n));
      return true;
    }
    // Longer spans take the pattern byte of each pixel's address modulo 4; a span
    // that starts at an odd address gives its first pixel byte 0.
    uint8_t bytes[4];
    for (int k = 0; k < 4; ++k) bytes[k] = static_cast<uint8_t>(index + pattern[k]);
    int32_t i = 0;
    if (reinterpret_cast<uintptr_t>(p) & 1) {
      p[0] = bytes[0];
      i = 1;
    }
    for (; i < n; ++i) p[i] = bytes[reinterpret_cast<uintptr_t>(p + i) & 3];
    return true;
  }
  void part(int, int32_t) const {}
};

SpanFiller MakeFiller(uint32_t colour, bool dithered) {
  SpanFiller f;
  f.surface = BackBuffer.surface;
  f.clipHeight = raster::ClipHeight();
  f.width = raster::ClipWidth();
  f.index = static_cast<uint8_t>(colour & 255);
  f.dithered = dithered;
  f.level = dithered ? DitherLevel(colour) : 0;
  return f;
}

void Triangle(uint32_t colour, const ScreenCorner* corners, bool dithered) {
  const SpanFiller f = MakeFiller(colour, dithered);
  ScreenCorner c[3] = {raster::LoadCorner(corners, 0), raster::LoadCorner(corners, 1), raster::LoadCorner(corners, 2)};
  // Sort by the signed 32-bit corner words: y first, then the unsigned low half.
  if (raster::CornerAbove(c[0], c[1])) std::swap(c[0], c[1]);
  if (raster::CornerAbove(c[1], c[2])) std::swap(c[1], c[2]);
  if (raster::CornerAbove(c[0], c[1])) std::swap(c[0], c[1]);
  const int32_t x0 = CornerX(c[0]), y0 = CornerY(c[0]);
  const int32_t x1 = CornerX(c[1]), y1 = CornerY(c[1]);
  const int32_t x2 = CornerX(c[2]), y2 = CornerY(c[2]);

  raster::Chain longEdge{static_cast<float>(x0), raster::EdgeSlope(x0, y0, x2, y2)};
  raster::Chain shortEdge{static_cast<float>(x0), raster::EdgeSlope(x0, y0, x1, y1)};
  int32_t y = y0;
  for (; y < y1; ++y) {
    if (!f.row(y, longEdge.x, shortEdge.x)) return;
    longEdge.x += longEdge.slope;
    shortEdge.x += shortEdge.slope;
  }
  // The short edge restarts at the middle corner; the long edge keeps stepping.
  shortEdge.x = static_cast<float>(x1);
  shortEdge.slope = raster::EdgeSlope(x1, y1, x2, y2);
  for (y = y1; y <= y2; ++y) {
    if (!f.row(y, longEdge.x, shortEdge.x)) return;
    longEdge.x += longEdge.slope;
    shortEdge.x += shortEdge.slope;
  }
}

void Quad(uint32_t colour, const ScreenCorner* corners, bool dithered) {
  SpanFiller f = MakeFiller(colour, dithered);
  ScreenCorner a = raster::LoadCorner(corners, 0), b = raster::LoadCorner(corners, 1);
  ScreenCorner c = raster::LoadCorner(corners, 2), d = raster::LoadCorner(corners, 3);
  raster::SortQuad(a, b, c, d);
  raster::WalkQuad(a, b, c, d, f);
}

}  // namespace

void Ras_FlatTriangle(uint32_t colour, const ScreenCorner* corners) { Triangle(colour, corners, false); }
void Ras_FlatQuad(uint32_t colour, const ScreenCorner* corners) { Quad(colour, corners, false); }
void Ras_DitheredTriangle(uint32_t colour, const ScreenCorner* corners) { Triangle(colour, corners, true); }
void Ras_DitheredQuad(uint32_t colour, const ScreenCorner* corners) { Quad(colour, corners, true); }

}  // namespace arena
