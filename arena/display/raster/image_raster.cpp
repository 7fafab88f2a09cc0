// Axis-aligned images: scaled 16-bit sprites, unscaled copies at full, half and
// double size, one-colour stencils and rectangles filled row by row.
//
// Unless said otherwise a row is drawn only when 0 <= y < height and a pixel only
// when 0 <= x < width; skipped rows and pixels still advance the texel position.
// A texel (or index byte) of 0 leaves its pixel unchanged.
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "arena/display/raster/raster.h"
#include "arena/display/raster/raster_common.h"

namespace arena {

namespace {

using raster::RoundF;

struct Target {
  uint8_t* surface;
  int32_t clipHeight;
  int32_t width;
};

Target MakeTarget(uint8_t* surface) { return Target{surface, raster::ClipHeight(), raster::ClipWidth()}; }

// The columns k = 0..count-1 of a run starting at column x0 and going in
// direction dir (+1 or -1) that lie on the screen: [*first, *last], empty when
// *first > *last.
void VisibleRun(int32_t x0, int32_t dir, int32_t count, int32_t width, int32_t* first, int32_t* last) {
  int64_t lo, hi;
  if (dir > 0) {
    lo = std::max<int64_t>(0, -int64_t(x0));
    hi = std::min<int64_t>(count - 1, int64_t(width) - 1 - x0);
  } else {
    lo = std::max<int64_t>(0, int64_t(x0) - (width - 1));
    hi = std::min<int64_t>(count - 1, x0);
  }
  *first = static_cast<int32_t>(lo);
  *last = static_cast<int32_t>(hi);
}

// Sixteen bytes in reverse order.
inline __m128i Reversed(__m128i x) {
  x = _mm_shuffle_epi32(x, _MM_SHUFFLE(0, 1, 2, 3));
  x = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
  return _mm_or_si128(_mm_srli_epi16(x, 8), _mm_slli_epi16(x, 8));
}

// Copies texels (column step 2 for the half size) with the value rule of the
// caller: 0 keeps the pixel, anything else writes `stencil` when it is not
// negative, the texel otherwise. Sixteen columns a step while their texels lie
// inside the texel row: the texels 0 pick the old pixels by a compare-and-mask;
// the rest one by one.
void CopyRows(const Target& t, const RasterParams& p, int32_t x0, int32_t y0, int32_t dir, int texelStep,
              int stencil) {
  const int32_t w = static_cast<int32_t>(RasterWidth(p));
  const int32_t h = static_cast<int32_t>(RasterHeight(p));
  const uint8_t* texels = static_cast<const uint8_t*>(p.texels);
  const int32_t rows = (h + texelStep - 1) / texelStep;
  const int32_t cols = (w + texelStep - 1) / texelStep;
  int32_t first, last;
  VisibleRun(x0, dir, cols, t.width, &first, &last);
  if (first > last) return;
  // The columns k of the sixteen-column steps: first .. wholeEnd - 1. A step reads
  // texel bytes k x texelStep .. (k + 16) x texelStep - 1 of its row.
  const int32_t wholeEnd = first + std::max(0, std::min(last + 1 - first, w / texelStep - first)) / 16 * 16;
  const __m128i zero = _mm_setzero_si128(), evenBytes = _mm_set1_epi16(0x00FF);
  const __m128i colour = _mm_set1_epi8(static_cast<char>(stencil));
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t y = y0 + i;
    if (y >= t.clipHeight && y >= 0) return;
    if (!raster::RowVisible(y, t.clipHeight)) continue;
    uint8_t* row = raster::RowStart(t.surface, y);
    const uint8_t* src = texels + size_t(i) * texelStep * w;
    int32_t k = first;
    for (; k < wholeEnd; k += 16) {
      __m128i v;
      if (texelStep == 1) {
        v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
      } else {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * k + 16));
        v = _mm_packus_epi16(_mm_and_si128(a, evenBytes), _mm_and_si128(b, evenBytes));
      }
      // Mirrored, columns k .. k + 15 lie leftwards from x0 - k.
      if (dir < 0) v = Reversed(v);
      uint8_t* const d = row + (dir > 0 ? x0 + k : x0 - k - 15);
      const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
      const __m128i keep = _mm_cmpeq_epi8(v, zero);
      const __m128i put = stencil >= 0 ? _mm_andnot_si128(keep, colour) : v;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(put, _mm_and_si128(keep, old)));
    }
    for (; k <= last; ++k) {
      const uint8_t v = src[size_t(k) * texelStep];
      if (v != 0) row[x0 + dir * k] = stencil >= 0 ? static_cast<uint8_t>(stencil) : v;
    }
  }
}

bool Mirrored(const ScreenCorner* corners) {
  return CornerX(raster::LoadCorner(corners, 0)) > CornerX(raster::LoadCorner(corners, 1));
}

// One row of a row fill: n pixels from x in the colour word, clipped to the
// screen's columns. Pixels at 4-byte-aligned addresses of whole words take the
// word's bytes in address order; the unaligned pixels at either end of the drawn
// run take its lowest byte.
void FillRow(uint8_t* row, int32_t x, int64_t n, int32_t width, uint32_t word) {
  int64_t lo = std::max<int64_t>(x, 0);
  int64_t hi = std::min<int64_t>(int64_t(x) + n - 1, int64_t(width) - 1);
  if (hi < lo) return;
  uint8_t* p = row + lo;
  size_t count = static_cast<size_t>(hi - lo + 1);
  const uint8_t low = static_cast<uint8_t>(word & 255);
  while (count > 0 && (reinterpret_cast<uintptr_t>(p) & 3) != 0) {
    *p++ = low;
    --count;
  }
  while (count >= 4) {
    std::memcpy(p, &word, 4);
    p += 4;
    count -= 4;
  }
  while (count > 0) {
    *p++ = low;
    --count;
  }
}

void FillRowsCommon(const Target& t, const ScreenCorner* corners, const RasterParams& p, bool half) {
  const ScreenCorner p0 = raster::LoadCorner(corners, 0), p1 = raster::LoadCorner(corners, 1);
  const int32_t xa = CornerX(p0), xb = CornerX(p1);
  if (xa == xb) return;
  const ScreenCorner start = xa < xb ? p0 : p1;
  int32_t xs = CornerX(start), ys = CornerY(start);
  // The span is the 16-bit difference of the two x values; the right corner's
  // column itself is not filled.
  int64_t n = static_cast<uint16_t>(std::max(xa, xb) - std::min(xa, xb));
  int32_t h = static_cast<int32_t>(RasterHeight(p));
  int colourStep = 1;
  if (half) {
    xs >>= 1;
    ys >>= 1;
    n = (n + 1) / 2;
    h = (h + 1) / 2;
    colourStep = 2;
  }
  const uint8_t* colours = static_cast<const uint8_t*>(p.texels);
  // The callers keep their rectangles on the screen; rows and columns outside it
  // are not written all the same.
  for (int32_t r = 0; r < h; ++r) {
    const int32_t y = ys + r;
    if (y >= t.clipHeight && y >= 0) return;
    if (!raster::RowVisible(y, t.clipHeight)) continue;
    uint32_t word;
    std::memcpy(&word, colours + size_t(r) * colourStep * 4, 4);
    FillRow(raster::RowStart(t.surface, y), xs, n, t.width, word);
  }
}

}  // namespace

void Ras_ScaleImage16(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  const Target t = MakeTarget(surface);
  const RasterParams& p = *params;
  const ScreenCorner p0 = raster::LoadCorner(corners, 0);
  const int32_t x0 = CornerX(p0), y0 = CornerY(p0);
  const int32_t x1 = CornerX(raster::LoadCorner(corners, 1));
  const int32_t y3 = CornerY(raster::LoadCorner(corners, 3));
  const int32_t w = static_cast<int32_t>(RasterWidth(p));
  const int32_t h = static_cast<int32_t>(RasterHeight(p));
  const int32_t n = std::abs(x1 - x0) + 1;
  const int32_t m = y3 - y0 + 1;
  if (m <= 0 || w == 0 || h == 0) return;
  const bool mirrored = x1 < x0;
  const int32_t left = mirrored ? x1 : x0;
  // 16.16 texels per pixel across and down. Mirrored, texels are counted back
  // from one past the row's end, starting one 1/65536 step below it.
  const int64_t u0 = mirrored ? -1 : 0;
  const int64_t du = RoundF((mirrored ? -static_cast<float>(w) : static_cast<float>(w)) * raster::Recip16(n));
  const int64_t dv = RoundF(static_cast<float>(h) * raster::Recip16(m));
  int32_t first, last;
  VisibleRun(left, 1, n, t.width, &first, &last);
  if (first > last) return;
  // Every row samples the same columns: their byte offsets in a texel row are
  // worked out once for the visible run. Rounding of the steps can reach one
  // texel past the image's last row or column when it is stretched far; such
  // samples take the edge texel instead of memory outside the image.
  const int32_t count = last - first + 1;
  thread_local std::vector<uint32_t> columns;
  columns.resize(static_cast<size_t>(count));
  for (int32_t k = first; k <= last; ++k) {
    int64_t i = (u0 + k * du) >> 16;
    if (mirrored) {
      i = std::clamp<int64_t>(i + w, 0, w - 1);
    } else {
      i = std::min<int64_t>(i, w - 1);
    }
    columns[static_cast<size_t>(k - first)] = static_cast<uint32_t>(i) * 2;
  }
  const uint32_t* const cols = columns.data();
  const uint8_t* texels = static_cast<const uint8_t*>(p.texels);
  for (int32_t r = 0; r < m; ++r) {
    const int32_t y = y0 + r;
    if (y >= t.clipHeight && y >= 0) return;
    if (!raster::RowVisible(y, t.clipHeight)) continue;
    const int64_t texRow = std::min<int64_t>((r * dv) >> 16, h - 1);
    const uint8_t* const rowStart = texels + size_t(texRow) * w * 2;
    uint8_t* const out = raster::RowStart(t.surface, y) + left + first;
    // Four pixels a step, stored as one word over the old pixels; the last one to
    // three one by one.
    int32_t k = 0;
    for (; k + 4 <= count; k += 4) {
      const uint32_t texels4 = uint32_t(rowStart[cols[k]]) | uint32_t(rowStart[cols[k + 1]]) << 8 |
                               uint32_t(rowStart[cols[k + 2]]) << 16 | uint32_t(rowStart[cols[k + 3]]) << 24;
      uint32_t old;
      std::memcpy(&old, out + k, 4);
      const uint32_t word = raster::OverZeros(texels4, old);
      std::memcpy(out + k, &word, 4);
    }
    for (; k < count; ++k) {
      const uint8_t v = rowStart[cols[k]];
      if (v != 0) out[k] = v;
    }
  }
}

void Ras_CopyImage(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  const ScreenCorner p0 = raster::LoadCorner(corners, 0);
  CopyRows(MakeTarget(surface), *params, CornerX(p0), CornerY(p0), Mirrored(corners) ? -1 : 1, 1, -1);
}

void Ras_CopyImageHalf(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  const ScreenCorner p0 = raster::LoadCorner(corners, 0);
  CopyRows(MakeTarget(surface), *params, CornerX(p0) >> 1, CornerY(p0) >> 1, Mirrored(corners) ? -1 : 1, 2, -1);
}

void Ras_CopyImageDouble(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  const Target t = MakeTarget(surface);
  const RasterParams& p = *params;
  const ScreenCorner p0 = raster::LoadCorner(corners, 0);
  const int32_t x0 = CornerX(p0), y0 = CornerY(p0);
  const int32_t dir = Mirrored(corners) ? -1 : 1;
  const int32_t w = static_cast<int32_t>(RasterWidth(p));
  const int32_t h = static_cast<int32_t>(RasterHeight(p));
  const uint8_t* texels = static_cast<const uint8_t*>(p.texels);
  for (int32_t i = 0; i < h; ++i) {
    for (int32_t half = 0; half < 2; ++half) {
      const int32_t y = y0 + 2 * i + half;
      if (y >= t.clipHeight && y >= 0) return;
      if (!raster::RowVisible(y, t.clipHeight)) continue;
      uint8_t* row = raster::RowStart(t.surface, y);
      const uint8_t* src = texels + size_t(i) * w;
      for (int32_t j = 0; j < w;) {
        // The block's columns x0 + 2j and x0 + 2j + 1 (mirrored x0 - 2j and
        // x0 - 2j + 1). Eight texels whose sixteen columns are all on the screen
        // are written at once: each texel doubled (mirrored, the eight reversed
        // first), texels 0 keeping the old pixels.
        const int64_t low = dir > 0 ? int64_t(x0) + 2 * j : int64_t(x0) - 2 * j - 14;
        if (j + 8 <= w && low >= 0 && low + 15 < t.width) {
          __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + j));
          v = dir > 0 ? _mm_unpacklo_epi8(v, v) : _mm_unpackhi_epi8(Reversed(v), Reversed(v));
          uint8_t* const d = row + low;
          const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
          const __m128i keep = _mm_cmpeq_epi8(v, _mm_setzero_si128());
          _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(v, _mm_and_si128(keep, old)));
          j += 8;
          continue;
        }
        // Otherwise one block, each of its pixels written only when its column is
        // on the screen.
        const uint8_t v = src[j];
        const int32_t x = x0 + dir * 2 * j;
        ++j;
        if (v == 0) continue;
        if (static_cast<uint32_t>(x) < static_cast<uint32_t>(t.width)) row[x] = v;
        if (static_cast<uint32_t>(x + 1) < static_cast<uint32_t>(t.width)) row[x + 1] = v;
      }
    }
  }
}

void Ras_CopyStencil(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  const ScreenCorner p0 = raster::LoadCorner(corners, 0);
  CopyRows(MakeTarget(surface), *params, CornerX(p0), CornerY(p0), 1, 1, static_cast<int>(params->colour & 255));
}

void Ras_CopyStencilHalf(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  const ScreenCorner p0 = raster::LoadCorner(corners, 0);
  CopyRows(MakeTarget(surface), *params, CornerX(p0) >> 1, CornerY(p0) >> 1, 1, 2,
           static_cast<int>(params->colour & 255));
}

void Ras_FillRows(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  FillRowsCommon(MakeTarget(surface), corners, *params, false);
}

void Ras_FillRowsHalf(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  FillRowsCommon(MakeTarget(surface), corners, *params, true);
}

}  // namespace arena
