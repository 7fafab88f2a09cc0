// The records that the NV1 drawing routines share with their callers: a ready texture
// and the four corners of a quadrilateral.
#pragma once

#include <cstdint>

namespace lorv {

// A texture ready for the chip: width x height 16-bit texels in rows, top row first
// (sizes powers of two from 4 to 256); texel 0 is transparent, opaque ones have bit 15.
struct NvImage {
  uint16_t width;
  uint16_t height;
  const uint16_t* texels;
};

// Four point words (y in the high 16 bits, x in the low 16 bits, output pixels) in the
// order left-top, left-bottom, right-top, right-bottom of an unrotated rectangle.
using NvCorners = uint32_t[4];

// A sprite's texture as the quad writers read it (also an 8 x 8 cell's record).
struct NvSpriteTexture {
  const void* texels;     // the first texel
  uint16_t width8;        // width in units of 8 texels
  uint16_t height;        // lines
  uint16_t mode;          // 0 4-bit bank, 1 4-bit lookup table, 2-4 8-bit, 5 16-bit colour
  uint16_t transparency;  // byte 10; 0: palette entry 0 is transparent while converting
  uint16_t hint;          // the command's render hint word
};
static_assert(sizeof(NvSpriteTexture) == 16, "the transparency word is at byte 10");

inline uint32_t Nv_Point(int32_t x, int32_t y) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x);
}

}  // namespace lorv
