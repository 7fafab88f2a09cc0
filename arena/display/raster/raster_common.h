// Helpers shared by the rasterizer routines (not for other callers).
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "arena/display/display.h"
#include "arena/display/raster/raster.h"
#include "arena/display/raster/tables.h"
#include "arena/shell/state.h"

namespace arena::raster {

// Textured quads draw a span that stays inside the texture by their whole-span
// path. Tests turn it off to compare that path with the plain per-pixel one.
extern bool g_texQuadWholeSpans;

// Float to integer, to nearest with ties to even (the processor's default mode);
// NaN and values outside the 32-bit range give 0x80000000.
inline int32_t RoundF(float v) { return _mm_cvtss_si32(_mm_set_ss(v)); }

// 1/n and 65536/n. The tables hold 2048 entries; longer edges and spans (only
// possible with corners far outside the screen) take the same quotient computed
// directly, so the value never depends on where the table ends.
inline float Recip(uint32_t n) { return n < kRecipTableSize ? RecipTable[n] : 1.0f / static_cast<float>(n); }
inline float Recip16(uint32_t n) { return n < kRecipTableSize ? RecipTable16[n] : 65536.0f / static_cast<float>(n); }

// The rows that can be drawn: the clip height, never more than the 480 row offsets.
inline int32_t ClipHeight() { return static_cast<int32_t>(std::min<uint32_t>(BackBuffer.height, 480)); }
inline int32_t ClipWidth() { return static_cast<int32_t>(std::min<uint32_t>(BackBuffer.width, 0x7FFFFFFF)); }
inline bool RowVisible(int32_t y, int32_t clipHeight) { return static_cast<uint32_t>(y) < static_cast<uint32_t>(clipHeight); }
// Only for rows that RowVisible accepted.
inline uint8_t* RowStart(uint8_t* surface, int32_t y) { return surface + BackBuffer.rowOffsets[y]; }

// The x change per row of an edge from P to Q (P.y <= Q.y): the reciprocal table
// while the height is below the clip height, a float division otherwise. A
// zero-height edge gets the whole x difference (table entry 0 is 1.0).
inline float EdgeSlope(int32_t px, int32_t py, int32_t qx, int32_t qy) {
  const int32_t dy = qy - py;
  const float dx = static_cast<float>(qx) - static_cast<float>(px);
  if (static_cast<uint32_t>(dy) < BackBuffer.height && dy < kRecipTableSize) return dx * RecipTable[dy];
  return dx / (static_cast<float>(qy) - static_cast<float>(py));
}

// The same quotient for callers that work out several slopes: tableRows is
// SlopeTableRows(), and as corner coordinates are 16-bit their differences are
// exact as floats.
inline uint32_t SlopeTableRows() { return std::min<uint32_t>(BackBuffer.height, kRecipTableSize); }
inline float EdgeSlope(int32_t px, int32_t py, int32_t qx, int32_t qy, uint32_t tableRows) {
  const int32_t dy = qy - py;
  const float dx = static_cast<float>(qx - px);
  if (static_cast<uint32_t>(dy) < tableRows) return dx * RecipTable[dy];
  return dx / static_cast<float>(dy);
}

// Four pixels in one word: each byte of `texels` that is not 0, else the same
// byte of `under` (the old pixels, or a background).
inline uint32_t OverZeros(uint32_t texels, uint32_t under) {
  const __m128i t = _mm_cvtsi32_si128(static_cast<int>(texels));
  const __m128i zeros = _mm_cmpeq_epi8(t, _mm_setzero_si128());
  return static_cast<uint32_t>(
      _mm_cvtsi128_si32(_mm_or_si128(t, _mm_and_si128(zeros, _mm_cvtsi32_si128(static_cast<int>(under))))));
}

inline bool CornerAbove(ScreenCorner a, ScreenCorner b) { return static_cast<int32_t>(a) > static_cast<int32_t>(b); }

// The four compare-and-swap steps that bring a convex quad's top corner first while
// keeping the cyclic order. Afterwards a is the top corner, b and d its neighbours
// (b <= d) and c the opposite one. Returns the sort code: step 1 bit 3, step 2
// bit 2, step 3 bit 1, step 4 bit 0.
inline int SortQuad(ScreenCorner& a, ScreenCorner& b, ScreenCorner& c, ScreenCorner& d) {
  int code = 0;
  if (CornerAbove(a, b)) {
    std::swap(a, b);
    std::swap(c, d);
    code |= 8;
  }
  if (CornerAbove(a, c)) {
    std::swap(a, c);
    code |= 4;
  }
  if (CornerAbove(a, d)) {
    std::swap(a, d);
    std::swap(b, c);
    code |= 2;
  }
  if (CornerAbove(b, d)) {
    std::swap(b, d);
    code |= 1;
  }
  return code;
}

inline ScreenCorner LoadCorner(const ScreenCorner* corners, int i) {
  ScreenCorner c;
  std::memcpy(&c, corners + i, sizeof c);
  return c;
}

struct Chain {
  float x;
  float slope;
};

// The rows y .. end - 1 of one part: the visitor's own
//   bool rows(int32_t y, int32_t end, Chain& B, Chain& D)
// when it has one (it steps both chains once a row, as below), else row() for
// each row. False ends the walk.
template <typename Visitor>
bool WalkRows(Visitor& v, int32_t y, int32_t end, Chain& B, Chain& D) {
  if constexpr (requires { v.rows(y, end, B, D); }) {
    return v.rows(y, end, B, D);
  } else {
    for (; y < end; ++y) {
      if (!v.row(y, B.x, D.x)) return false;
      B.x += B.slope;
      D.x += D.slope;
    }
    return true;
  }
}

// The visitor's part(which, firstRow, endRow) when it has one, else
// part(which, firstRow).
template <typename Visitor>
void StartPart(Visitor& v, int which, int32_t firstRow, int32_t endRow) {
  if constexpr (requires { v.part(which, firstRow, endRow); }) {
    v.part(which, firstRow, endRow);
  } else {
    v.part(which, firstRow);
  }
}

// Walks the rows of a sorted convex quad in three parts (a..b-1, b..ylo-1,
// ylo..yhi) with chain B along a-b-c and chain D along a-d-c. The visitor gets
//   void part(int part, int32_t firstRow)   before the first row of each part that has rows
//   bool row(int32_t y, float xb, float xd)  for each row; false ends the walk
// (part may also take the row of the corner where the part ends: see StartPart;
// and row may be a run of rows at once: see WalkRows) and the chains step once
// per row after it. A part without rows is skipped and the chain positions carry
// over from one part to the next.
template <typename Visitor>
void WalkQuad(ScreenCorner a, ScreenCorner b, ScreenCorner c, ScreenCorner d, Visitor& v) {
  const int32_t ax = CornerX(a), ay = CornerY(a), bx = CornerX(b), by = CornerY(b);
  const int32_t cx = CornerX(c), cy = CornerY(c), dx = CornerX(d), dy = CornerY(d);
  const uint32_t table = SlopeTableRows();
  Chain B{static_cast<float>(ax), EdgeSlope(ax, ay, bx, by, table)};
  Chain D{static_cast<float>(ax), EdgeSlope(ax, ay, dx, dy, table)};
  const int32_t ylo = std::min(cy, dy);
  const int32_t yhi = std::max(cy, dy);
  if (by > ay) {
    StartPart(v, 1, ay, by);
    if (!WalkRows(v, ay, by, B, D)) return;
  }
  const bool middle = ylo > by;
  if (middle) {
    B.x = static_cast<float>(bx);
    B.slope = EdgeSlope(bx, by, cx, cy, table);
    StartPart(v, 2, by, ylo);
    if (!WalkRows(v, by, ylo, B, D)) return;
  }
  if (cy <= dy) {
    B.x = static_cast<float>(cx);
    B.slope = EdgeSlope(cx, cy, dx, dy, table);
  } else {
    D.x = static_cast<float>(dx);
    D.slope = EdgeSlope(dx, dy, cx, cy, table);
    if (!middle) B.slope = EdgeSlope(bx, by, cx, cy, table);
  }
  StartPart(v, 3, ylo, yhi);
  WalkRows(v, ylo, yhi + 1, B, D);
}

}  // namespace arena::raster
