// The span routines of `patrol`'s detailed background renderers: each fills one whole
// output line of the locked back buffer (320 or 640 pixels; one palette index a pixel
// in 8 bits, one surface colour word in 16 bits) from a rotation plane sampled along
// a straight line. They never read the destination and write nothing outside the line.
//
// The kinds (by span mode of the rotation set, or the sky route of set B):
// - repeat (mode 0): the set's texture repeated without end;
// - with outer texture (mode 1): the texture where a chunk starts inside
//   0 <= X < 2048.0, 0 <= Y < 1536.0, the outer texture elsewhere;
// - with backdrop (mode 2): the texture where a chunk starts inside 0 <= X, Y < 2048.0,
//   the backdrop row elsewhere; with backdrop, small area (mode 3): inside 512.0;
// - sky cells: one line of the SkyPlane (1024 x 1024 texels in 8 x 8 cells through a
//   128 x 128 map), scrolled and zoomed horizontally only.
// A line is cut into 8 chunks (40 pixels at 320, 80 at 640) for the area tests.
//
// Texture points are carried in a packed 32-bit word for a texture of width W = 2^k:
// X's integer part modulo W and the upper 16 - k bits of its fraction in the high
// half, bits 8-23 of Y in the low half; pixel i of a run samples start + i x step
// added as one 32-bit number, so a carry out of the Y half enters the X fraction
// (with a negative Y step at nearly every pixel). Widths other than 16, 32, 64 and 128
// are read as 256.
#pragma once

#include <cstdint>

#include "lorvantis/front/colour.h"

namespace lorv {

// The plane line of a span, 16.16 plane units.
struct SpanLine {
  int32_t x, y;          // at the first output pixel
  int32_t stepX, stepY;  // per output pixel
  int32_t stepX32, stepY32;
};

// The backdrop of a line (span modes 1 to 3).
struct BackdropLine {
  int32_t x;        // backdrop X at the line start, 16.16
  int32_t y;        // backdrop row, 16.16
  int32_t stepX;    // per output pixel
  int32_t stepY;    // 0
  int32_t stepX16;  // 16 x stepX
  int32_t stepY16;  // 0
  const PlaneTexture* outer;
  const PlaneTexture* backdrop;
};

using SpanRoutine = int32_t (*)(uint8_t* destination, int32_t pitch, const SpanLine* line,
                                const PlaneTexture* const* textures, const void* banks, const BackdropLine* backdrop);
using SkySpanRoutine = int32_t (*)(uint8_t* destination, int32_t pitch, const SpanLine* line,
                                   const PlaneTexture* const* textures, const void* banks);

// Draws nothing; 0.
int32_t Bgp_NullSpan(uint8_t* destination, int32_t pitch, const SpanLine* line, const PlaneTexture* const* textures,
                     const void* banks, const BackdropLine* backdrop);

#define LORV_SPAN(Name)                                                                                     \
  int32_t Name(uint8_t* destination, int32_t pitch, const SpanLine* line, const PlaneTexture* const* textures, \
               const void* banks, const BackdropLine* backdrop)
#define LORV_SKY_SPAN(Name)                                                                                 \
  int32_t Name(uint8_t* destination, int32_t pitch, const SpanLine* line, const PlaneTexture* const* textures, \
               const void* banks)

// 8-bit output (320-pixel forms for 320 x 240, 640-pixel forms for 640 x 480).
LORV_SPAN(Bgp_SpanRepeat8Lo);
LORV_SPAN(Bgp_SpanRepeat8Hi);
LORV_SPAN(Bgp_SpanWithAlt8Lo);
LORV_SPAN(Bgp_SpanWithAlt8Hi);
LORV_SPAN(Bgp_SpanWithBack8Lo);
LORV_SPAN(Bgp_SpanWithBack8Hi);
LORV_SPAN(Bgp_SpanWithBackSmall8Lo);
LORV_SPAN(Bgp_SpanWithBackSmall8Hi);
LORV_SKY_SPAN(Bgp_SpanSkyCells8Lo);
// 320 texels a line (steps per console pixel), each written twice.
LORV_SKY_SPAN(Bgp_SpanSkyCells8Hi);

// 16-bit output.
LORV_SPAN(Bgp_SpanRepeat16Lo);
LORV_SPAN(Bgp_SpanRepeat16Hi);
LORV_SPAN(Bgp_SpanWithAlt16Lo);
LORV_SPAN(Bgp_SpanWithAlt16Hi);
LORV_SPAN(Bgp_SpanWithBack16Lo);
LORV_SPAN(Bgp_SpanWithBack16Hi);
LORV_SPAN(Bgp_SpanWithBackSmall16Lo);
LORV_SPAN(Bgp_SpanWithBackSmall16Hi);
LORV_SKY_SPAN(Bgp_SpanSkyCells16Lo);
LORV_SKY_SPAN(Bgp_SpanSkyCells16Hi);

#undef LORV_SPAN
#undef LORV_SKY_SPAN

// The packed coordinate of a point (or step) for a texture of width 2^k.
inline uint32_t Bgp_PackPoint(int32_t x, int32_t y, int k) {
  return ((static_cast<uint32_t>(x) << (16 - k)) & 0xFFFF0000u) | ((static_cast<uint32_t>(y) >> 8) & 0xFFFFu);
}

// The sky cell offsets of the map are masked to the sky set's size (even in 16 bits),
// so a damaged set reads inside the sky storage.
constexpr uint32_t kSkyCellOffsetMask8 = 0x1FFFFF;
constexpr uint32_t kSkyCellOffsetMask16 = 0x1FFFFE;

}  // namespace lorv
