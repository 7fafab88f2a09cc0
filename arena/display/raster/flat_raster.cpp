// Flat and dithered triangles and convex quads, drawn into BackBuffer.
//
// Edges step in single floats: an edge's x starts at its upper corner's x exactly
// and gains its slope once per row. Each row's span runs between the two rounded
// edge positions, both ends included, clamped to the screen's columns.
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "arena/display/raster/raster.h"
#include "arena/display/raster/raster_common.h"

namespace arena {

namespace {

using raster::RoundF;

// The dither level of a colour word. Levels above 4 have no pattern; they are
// drawn as level 4 rather than read past the end of the table.
int DitherLevel(uint32_t colour) { return std::min<uint32_t>((colour >> 8) & 255, kDitherLevels - 1); }

// A 32-bit word rotated so that its byte 0 is the byte that address `a` takes
// when byte k of `word` belongs to the addresses congruent to k modulo 4. A word
// of four equal bytes (kUniform) needs no rotation.
template <bool kUniform>
inline uint32_t WordAt(uint32_t word, const uint8_t* a) {
  if constexpr (kUniform) return word;
  const unsigned shift = 8u * (reinterpret_cast<uintptr_t>(a) & 3u);
  return shift == 0 ? word : (word >> shift) | (word << (32u - shift));
}

// Fills the n >= 1 bytes at p with the 4-byte pattern `word`, each byte from its
// address modulo 4 (a flat colour is the same byte four times). Both ends are
// written with unaligned stores of the pattern as rotated for their addresses
// (overlapping the middle), the middle with aligned 16-byte stores.
template <bool kUniform>
inline void FillPattern(uint8_t* p, size_t n, uint32_t word) {
  uint8_t* const end = p + n;
  if (n >= 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_set1_epi32(static_cast<int>(WordAt<kUniform>(word, p))));
    const __m128i aligned = _mm_set1_epi32(static_cast<int>(word));
    auto* q = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 16) & ~uintptr_t(15));
    for (; end - q >= 16; q += 16) _mm_store_si128(reinterpret_cast<__m128i*>(q), aligned);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 16),
                     _mm_set1_epi32(static_cast<int>(WordAt<kUniform>(word, end - 16))));
  } else if (n >= 8) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_set1_epi32(static_cast<int>(WordAt<kUniform>(word, p))));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(end - 8), _mm_set1_epi32(static_cast<int>(WordAt<kUniform>(word, end - 8))));
  } else if (n >= 4) {
    const uint32_t head = WordAt<kUniform>(word, p), tail = WordAt<kUniform>(word, end - 4);
    std::memcpy(p, &head, 4);
    std::memcpy(end - 4, &tail, 4);
  } else {
    for (uint8_t* q = p; q < end; ++q) *q = static_cast<uint8_t>(WordAt<kUniform>(word, q));
  }
}

// One row of a flat polygon: colour index, or index plus the dither pattern.
template <bool kDithered>
struct SpanFiller {
  uint8_t* surface;
  int32_t clipHeight;
  int32_t width;
  // By row parity: the four pixel values by address modulo 4 (index plus the
  // row pattern; all four the index when not dithered).
  uint32_t words[2];

  // False once the row lies below the screen: no later row can be drawn. Inlined
  // into the edge walks, which call it once per row.
  [[gnu::always_inline]] bool row(int32_t y, float xa, float xb) const {
    if (y >= clipHeight && y >= 0) return false;
    if (!raster::RowVisible(y, clipHeight)) return true;
    const int32_t ra = RoundF(xa), rb = RoundF(xb);
    int32_t lo = std::min(ra, rb), hi = std::max(ra, rb);
    if (hi >= width) hi = width - 1;
    if (lo < 0) lo = 0;
    if (hi < lo) return true;
    uint8_t* p = raster::RowStart(surface, y) + lo;
    const int32_t n = hi - lo + 1;
    if constexpr (!kDithered) {
      FillPattern<true>(p, static_cast<size_t>(n), words[0]);
      return true;
    }
    const uint32_t word = words[y & 1];
    const uint32_t byte0 = (word & 255) * 0x01010101u;
    if (n <= 5) {
      // Short spans take byte 0 of the row pattern throughout.
      FillPattern<true>(p, static_cast<size_t>(n), byte0);
      return true;
    }
    // Longer spans take the pattern byte of each pixel's address modulo 4; a span
    // that starts at an odd address gives its first pixel byte 0.
    FillPattern<false>(p, static_cast<size_t>(n), word);
    if (reinterpret_cast<uintptr_t>(p) & 1) p[0] = static_cast<uint8_t>(byte0);
    return true;
  }
  void part(int, int32_t) const {}
};

template <bool kDithered>
SpanFiller<kDithered> MakeFiller(uint32_t colour) {
  SpanFiller<kDithered> f;
  f.surface = BackBuffer.surface;
  f.clipHeight = raster::ClipHeight();
  f.width = raster::ClipWidth();
  const uint8_t index = static_cast<uint8_t>(colour & 255);
  for (int parity = 0; parity < 2; ++parity) {
    uint8_t bytes[4];
    for (int k = 0; k < 4; ++k) {
      bytes[k] = static_cast<uint8_t>(index + (kDithered ? DitherPatterns[DitherLevel(colour)][parity][k] : 0));
    }
    std::memcpy(&f.words[parity], bytes, 4);
  }
  return f;
}

template <bool kDithered>
void Triangle(uint32_t colour, const ScreenCorner* corners) {
  const SpanFiller<kDithered> f = MakeFiller<kDithered>(colour);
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

template <bool kDithered>
void Quad(uint32_t colour, const ScreenCorner* corners) {
  SpanFiller<kDithered> f = MakeFiller<kDithered>(colour);
  ScreenCorner a = raster::LoadCorner(corners, 0), b = raster::LoadCorner(corners, 1);
  ScreenCorner c = raster::LoadCorner(corners, 2), d = raster::LoadCorner(corners, 3);
  raster::SortQuad(a, b, c, d);
  raster::WalkQuad(a, b, c, d, f);
}

}  // namespace

void Ras_FlatTriangle(uint32_t colour, const ScreenCorner* corners) { Triangle<false>(colour, corners); }
void Ras_FlatQuad(uint32_t colour, const ScreenCorner* corners) { Quad<false>(colour, corners); }
void Ras_DitheredTriangle(uint32_t colour, const ScreenCorner* corners) { Triangle<true>(colour, corners); }
void Ras_DitheredQuad(uint32_t colour, const ScreenCorner* corners) { Quad<true>(colour, corners); }

}  // namespace arena
