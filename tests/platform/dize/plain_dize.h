// The quadrilateral rules of the rasterizer (platform/dize/dize.h) in their plainest
// form, as the reference its quad routines must match pixel for pixel: every pixel of
// the clip is tested on its own, with exact integer arithmetic, for whether its centre
// is inside a triangle and, on a textured quad, for the texel its row's run gives it.
// It keeps its own output size and clip.
#pragma once

#include <cstdint>

#include "platform/dize/dize.h"

namespace plaindize {

using plat::dize::ScreenPoint;
using plat::dize::ScreenQuad;
using plat::dize::Texture;

// The fill rule: the centre of pixel (px, py) lies strictly inside the triangle, or on
// an edge that has the inside to its right (a left edge; centres never lie on the
// horizontal edges of integer corners). A triangle of no area has no pixels.
bool inTriangle(int px, int py, ScreenPoint a, ScreenPoint b, ScreenPoint c);

// The forms of a quad routine: the pixel size, the checkerboard, and whether texels of
// 0 leave the pixel as it is.
struct Form {
  int bytesPerPixel;  // 1 or 2
  bool mesh;
  bool transparent;
};

class PlainRaster {
 public:
  // The W x H output; the clip becomes the whole of it.
  void init(int32_t width, int32_t height);
  // The half-open rectangle cut to the output; 1 when it keeps no pixel, else 0.
  int clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

  void flat(Form form, uint8_t* target, int32_t pitch, const ScreenQuad& quad, uint32_t colour) const;
  void textured(Form form, uint8_t* target, int32_t pitch, const ScreenQuad& quad, const Texture& texture,
                int32_t flip) const;

 private:
  int32_t width_ = 0, height_ = 0;
  int32_t x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

}  // namespace plaindize
