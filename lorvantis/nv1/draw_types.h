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

inline uint32_t Nv_Point(int32_t x, int32_t y) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x);
}

}  // namespace lorv
