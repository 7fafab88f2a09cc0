// The pixel rules of the NV1 model's drawing objects, on a plain 16-bit surface.
//
// Pixels are 16-bit colours: red in bits 10-14, green 5-9, blue 0-4, bit 15 set on
// opaque colours. A point is a pixel position (x right, y down).
//
// - Lines light every pixel from the first point to the second, both included: one
//   pixel per step along the longer axis, at the nearest pixel across it (a tie goes
//   to the pixel farther from the first point).
// - Triangles fill the pixels whose centres (x + 0.5, y + 0.5) lie inside, with the
//   top-left rule on the edges, so two triangles that share an edge never both draw a
//   pixel of it and a rectangle split in two fills exactly its width x height pixels.
// - A textured quad is two such triangles, (p0, p1, p2) and (p1, p2, p3), with the
//   corners p0, p1, p2, p3 carrying texel positions (0, 0), (0, h), (w, 0), (w, h);
//   each triangle maps its pixels affinely. A pixel takes the texel under its centre
//   (clamped into the texture); texel 0 is transparent and leaves the pixel alone.
//   The corner weights (0 to 0x7FFF, interpolated the same way) blend the texel with
//   a second colour: 0x7FFF keeps the texel, 0 gives the second colour, per 5-bit
//   field second + (texel - second) x weight / 0x7FFF, truncated toward zero. The
//   second colour comes from the pattern (an 8 x 8 mask choosing between two colours
//   at (x mod 8, y mod 8); a chosen colour without bit 15 means no blend) or from the
//   pixel already on the surface, or there is none.
// Everything is clipped to the surface.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::nv1::raster {

struct Surface {
  uint16_t* pixels = nullptr;  // row 0 first, `width` pixels a row
  int width = 0;
  int height = 0;
  uint16_t& at(int x, int y) { return pixels[y * width + x]; }
};

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};
// A point word: y in the high 16 bits, x in the low 16 bits, both signed.
inline Point pointFromWord(uint32_t word) {
  return Point{static_cast<int16_t>(word & 0xFFFF), static_cast<int16_t>(word >> 16)};
}

struct Texture {
  const uint16_t* texels = nullptr;  // rows of `width` texels, top row first
  int width = 0;
  int height = 0;
};

struct Blend {
  enum Kind { kNone, kPattern, kDestination };
  Kind kind = kNone;
  uint16_t colour[2] = {0, 0};  // pattern colours for mask bits 0 and 1
  uint32_t mask[2] = {0, 0};    // rows 0-3 (byte r = row r, bit c = column c), rows 4-7
};

constexpr int32_t kFullWeight = 0x7FFF;

void drawLine(Surface& surface, Point a, Point b, uint16_t colour);
void fillTriangle(Surface& surface, Point a, Point b, Point c, uint16_t colour);
// The triangles (p0, p1, p2) and (p1, p2, p3) in one colour: the pixels of both
// fillTriangle calls (a convex quad is walked once).
void fillQuad(Surface& surface, const Point corners[4], uint16_t colour);
// `weights` are the corner weights in corner order p0..p3, as signed 16-bit values:
// below 0 counts as 0.
void drawTexturedQuad(Surface& surface, const Point corners[4], const Texture& texture, const int16_t weights[4],
                      const Blend& blend);

// Pixels as the screen shows them, 0x00RRGGBB: each 5-bit field widened to 8 bits by
// repeating its top bits below it (bit 15 ignored).
void toXrgb(const uint16_t* pixels, uint32_t* out, size_t count);

// The pattern colour at a pixel.
uint16_t patternColour(const Blend& blend, int x, int y);
// One texel blended toward `second` by `weight` (0 to 0x7FFF).
uint16_t blendColour(uint16_t texel, uint16_t second, int32_t weight);

}  // namespace plat::nv1::raster
