#include "lorvantis/ddraw/bgspan.h"

#include <algorithm>
#include <cstring>

#include <emmintrin.h>

#include "lorvantis/front/stagebg.h"

namespace lorv {

namespace {

constexpr uint32_t kSkyMapBytes = 65536;

// Four pixels stored as they lie in memory, the first at the lowest address. The
// word is built in registers: byte stores into a buffer read back as one word
// would stall the store on every pass.
inline void store4(uint8_t* out, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  const uint32_t word = a | (b << 8) | (c << 16) | (d << 24);
  std::memcpy(out, &word, sizeof word);
}
inline void store4(uint16_t* out, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  const uint32_t low = a | (b << 16), high = c | (d << 16);
  std::memcpy(out, &low, sizeof low);
  std::memcpy(out + 2, &high, sizeof high);
}

// One body per texture width 2^K: the shifts and masks are constants. Four pixels
// per pass, each from the pass's start plus i steps, stored with one copy. The
// four packed points sit in one SSE2 register that steps by four steps a pass;
// with K <= 8, ((q >> 8) & (W - 1)) * W is (q >> (8 - K)) & ((W - 1) << K).
template <int K>
inline __m128i texelIndices(__m128i q) {
  constexpr uint32_t kWidth = 1u << K;
  const __m128i rowBits = _mm_set1_epi32(static_cast<int>((kWidth - 1) << K));
  return _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(q, 8 - K), rowBits), _mm_srli_epi32(q, 32 - K));
}

template <int K, typename T>
void textureRunBody(T* out, int count, uint32_t p, uint32_t s, const T* texels) {
  const __m128i fourSteps = _mm_set1_epi32(static_cast<int>(4 * s));
  __m128i q = _mm_setr_epi32(static_cast<int>(p), static_cast<int>(p + s), static_cast<int>(p + 2 * s),
                             static_cast<int>(p + 3 * s));
  T* const end = out + count;
  if constexpr (K <= 7) {
    // Indices below 2^14: the eight of two passes packed into 16-bit lanes, each
    // then read out with one instruction.
    const __m128i eightSteps = _mm_set1_epi32(static_cast<int>(8 * s));
    __m128i next = _mm_add_epi32(q, fourSteps);
    T* const end8 = out + (count & ~7);
    while (out != end8) {
      const __m128i i = _mm_packs_epi32(texelIndices<K>(q), texelIndices<K>(next));
      store4(out, texels[_mm_extract_epi16(i, 0)], texels[_mm_extract_epi16(i, 1)], texels[_mm_extract_epi16(i, 2)],
             texels[_mm_extract_epi16(i, 3)]);
      store4(out + 4, texels[_mm_extract_epi16(i, 4)], texels[_mm_extract_epi16(i, 5)], texels[_mm_extract_epi16(i, 6)],
             texels[_mm_extract_epi16(i, 7)]);
      out += 8;
      q = _mm_add_epi32(q, eightSteps);
      next = _mm_add_epi32(next, eightSteps);
    }
  }
  while (out != end) {
    const __m128i index = texelIndices<K>(q);
    alignas(16) uint32_t i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
    store4(out, texels[i[0]], texels[i[1]], texels[i[2]], texels[i[3]]);
    out += 4;
    q = _mm_add_epi32(q, fourSteps);
  }
}

template <int K, typename T>
void textureRunOf(T* out, int count, int32_t x, int32_t y, int32_t stepX, int32_t stepY, const T* texels) {
  textureRunBody<K, T>(out, count, Bgp_PackPoint(x, y, K), Bgp_PackPoint(stepX, stepY, K), texels);
}

// A run of `count` pixels (a multiple of 4) on a texture of width `width`.
template <typename T>
void textureRun(T* out, int count, int32_t x, int32_t y, int32_t stepX, int32_t stepY, const T* texels,
                int32_t width) {
  switch (width) {
    case 16: textureRunOf<4>(out, count, x, y, stepX, stepY, texels); break;
    case 32: textureRunOf<5>(out, count, x, y, stepX, stepY, texels); break;
    case 64: textureRunOf<6>(out, count, x, y, stepX, stepY, texels); break;
    case 128: textureRunOf<7>(out, count, x, y, stepX, stepY, texels); break;
    default: textureRunOf<8>(out, count, x, y, stepX, stepY, texels); break;
  }
}

// The 64 texels of a backdrop row laid out three times over, so that a run of up to
// 128 columns from any start column is one piece of it.
template <typename T>
struct WrappedRow {
  alignas(16) T texels[3 * 64];
  void fill(const T* row) {
    for (int i = 0; i < 3; ++i) std::memcpy(texels + 64 * i, row, 64 * sizeof(T));
  }
};

// bytes >= 16 from `from` to `out` (apart), in 16-byte copies, the last ending on the
// run's end.
inline void copyRun(uint8_t* out, const uint8_t* from, int bytes) {
  const int last = bytes - 16;
  for (int i = 0; i < last; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + last),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + last)));
}

// The backdrop along one chunk (at most 128 pixels): column ((bx + j x step) >> 16) & 63
// of the row.
template <typename T>
void backdropRun(T* out, int count, uint32_t bx, uint32_t step, const T* row, const WrappedRow<T>* wrapped) {
  if (step == 0x10000u) {
    // One column a pixel (the usual zoom): the row itself from column bx, wrapping
    // at 64, which is one piece of the row laid out three times.
    const uint32_t column = (bx >> 16) & 63;
    copyRun(reinterpret_cast<uint8_t*>(out), reinterpret_cast<const uint8_t*>(wrapped->texels + column),
            count * static_cast<int>(sizeof(T)));
    return;
  }
  const auto texel = [row](uint32_t x) -> uint32_t { return row[(x >> 16) & 63]; };
  T* const end = out + count;
  while (out != end) {
    store4(out, texel(bx), texel(bx + step), texel(bx + 2 * step), texel(bx + 3 * step));
    out += 4;
    bx += 4 * step;
  }
}

// A backdrop of one colour a row: the row's first 32-bit word repeated (four bytes
// in 8 bits, two texels in 16 bits).
template <typename T>
void uniformRowFill(T* out, int count, const T* row) {
  uint32_t word;
  std::memcpy(&word, row, sizeof word);
  auto* bytes = reinterpret_cast<uint8_t*>(out);
  const int words = count * static_cast<int>(sizeof(T)) / 4;
  for (int i = 0; i < words; ++i) std::memcpy(bytes + 4 * i, &word, sizeof word);
}

template <typename T>
int32_t repeatSpan(uint8_t* destination, int pixels, const SpanLine* line, const PlaneTexture* const* textures) {
  const PlaneTexture* t = textures[0];
  textureRun(reinterpret_cast<T*>(destination), pixels, line->x, line->y, line->stepX, line->stepY,
             static_cast<const T*>(t->pixels), t->width);
  return 0;
}

enum class Area { Outer, Back2048, Back512 };

template <typename T, Area A>
int32_t chunkedSpan(uint8_t* destination, int pixels, const SpanLine* line, const PlaneTexture* const* textures,
                    const BackdropLine* backdrop) {
  const int chunk = pixels / 8;
  const PlaneTexture* t = textures[0];
  const T* texels = static_cast<const T*>(t->pixels);
  uint32_t xc = static_cast<uint32_t>(line->x), yc = static_cast<uint32_t>(line->y);
  const uint32_t chunkStepX = static_cast<uint32_t>(line->stepX) * static_cast<uint32_t>(chunk);
  const uint32_t chunkStepY = static_cast<uint32_t>(line->stepY) * static_cast<uint32_t>(chunk);
  const T* outer = nullptr;
  const T* row = nullptr;
  bool uniform = false;
  uint32_t bx = 0;
  const uint32_t bstep = static_cast<uint32_t>(backdrop->stepX);
  if constexpr (A == Area::Outer) {
    outer = static_cast<const T*>(backdrop->outer->pixels);
  } else {
    const PlaneTexture* b = backdrop->backdrop;
    const int32_t rowNumber = (backdrop->y >> 16) & (b->height - 1);
    row = static_cast<const T*>(b->pixels) + rowNumber * b->width;
    uniform = b->width == 8;
    bx = static_cast<uint32_t>(backdrop->x);
  }
  WrappedRow<T> wrapped;
  bool wrappedFilled = false;
  T* out = reinterpret_cast<T*>(destination);
  for (int c = 0; c < 8; ++c, out += chunk) {
    bool inside;
    if constexpr (A == Area::Outer) {
      inside = xc < 0x08000000u && yc < 0x06000000u;
    } else if constexpr (A == Area::Back2048) {
      inside = (xc >> 27) == 0 && (yc >> 27) == 0;
    } else {
      inside = (xc >> 25) == 0 && (yc >> 25) == 0;
    }
    const int32_t x = static_cast<int32_t>(xc), y = static_cast<int32_t>(yc);
    if (inside) {
      textureRun(out, chunk, x, y, line->stepX, line->stepY, texels, t->width);
    } else if constexpr (A == Area::Outer) {
      textureRun(out, chunk, x, y, line->stepX, line->stepY, outer, t->width);
    } else if (uniform) {
      uniformRowFill(out, chunk, row);
    } else {
      if (bstep == 0x10000u && !wrappedFilled) {
        wrapped.fill(row);
        wrappedFilled = true;
      }
      backdropRun(out, chunk, bx, bstep, row, &wrapped);
    }
    xc += chunkStepX;
    yc += chunkStepY;
    bx += bstep * static_cast<uint32_t>(chunk);
  }
  return 0;
}

// Where each texel of a sky line is read, from the line's start and step alone: the
// byte offset of its entry in the map row and its column in the cell. The lines of a
// frame share their start and step, so the columns are worked out once and kept.
struct SkyColumns {
  uint32_t x = 0, step = 0;
  int texels = 0;
  uint16_t entryOffset[640];
  uint8_t cellColumn[640];
};

const SkyColumns& skyColumnsOf(uint32_t x, uint32_t step, int texels) {
  static SkyColumns kept;
  if (kept.texels != texels || kept.x != x || kept.step != step) {
    kept.x = x;
    kept.step = step;
    kept.texels = texels;
    uint32_t X = x;
    for (int t = 0; t < texels; ++t, X += step) {
      kept.entryOffset[t] = static_cast<uint16_t>(((X >> 19) & 127) * 4);
      kept.cellColumn[t] = static_cast<uint8_t>((X >> 16) & 7);
    }
  }
  return kept;
}

constexpr int kSkyMapRowBytes = 512;  // 128 entries of 4 bytes

// Where each texel of a sky line is read, from the start of its cell row: the cell its
// map entry names plus its column in the cell. They follow from the line's columns and
// its map row's bytes alone, and a frame's lines of one map row share both, so they
// are kept while the columns and the map row's bytes are the ones they came from.
template <typename T>
struct SkyTexelOffsets {
  uint32_t x = 0, step = 0;
  int texels = -1;
  alignas(16) uint8_t mapRow[kSkyMapRowBytes];
  uint32_t offset[640];
};

// Whether a map row's bytes are the kept ones: compared 16 at a time, in line.
inline bool sameMapRow(const uint8_t* kept, const uint8_t* row) {
  __m128i equal = _mm_set1_epi8(-1);
  for (int i = 0; i < kSkyMapRowBytes; i += 16) {
    const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(kept + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    equal = _mm_and_si128(equal, _mm_cmpeq_epi8(a, b));
  }
  return _mm_movemask_epi8(equal) == 0xFFFF;
}

template <typename T>
const uint32_t* skyOffsetsOf(const SkyColumns& columns, const uint8_t* mapRow) {
  constexpr uint32_t kMask = sizeof(T) == 1 ? kSkyCellOffsetMask8 : kSkyCellOffsetMask16;
  static SkyTexelOffsets<T> kept;
  if (kept.texels != columns.texels || kept.x != columns.x || kept.step != columns.step ||
      !sameMapRow(kept.mapRow, mapRow)) {
    kept.x = columns.x;
    kept.step = columns.step;
    kept.texels = columns.texels;
    std::memcpy(kept.mapRow, mapRow, kSkyMapRowBytes);
    for (int t = 0; t < columns.texels; ++t) {
      uint32_t entry;
      std::memcpy(&entry, mapRow + columns.entryOffset[t], sizeof entry);
      kept.offset[t] = (entry & kMask) + columns.cellColumn[t] * static_cast<uint32_t>(sizeof(T));
    }
  }
  return kept.offset;
}

// The texels (a multiple of 4) of one sky line, each from the cell its map entry
// names, in row `cellRow` of the cell; four stored at a time.
template <typename T>
void skyTexels(T* out, int texels, const SkyColumns& columns, const uint8_t* mapRow, uint32_t cellRow) {
  const uint32_t* offsets = skyOffsetsOf<T>(columns, mapRow);
  const uint8_t* row = g_SkyArea + kSkyMapBytes + cellRow * 8 * sizeof(T);
  const auto texel = [row, offsets](int t) -> uint32_t {
    T v;
    std::memcpy(&v, row + offsets[t], sizeof v);
    return v;
  };
  for (int t = 0; t < texels; t += 4) store4(out + t, texel(t), texel(t + 1), texel(t + 2), texel(t + 3));
}

// 8-bit texels, each stored twice.
void doubled(uint8_t* out, const uint8_t* texels, int count) {
  for (int t = 0; t < count; t += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + t));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * t), _mm_unpacklo_epi8(v, v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * t + 16), _mm_unpackhi_epi8(v, v));
  }
}

template <typename T, int Repeat>
int32_t skySpan(uint8_t* destination, int texels, const SpanLine* line) {
  static_assert(Repeat == 1 || sizeof(T) == 1, "only 8-bit texels are doubled");
  const uint32_t y = static_cast<uint32_t>(line->y);
  const uint8_t* mapRow = g_SkyArea + ((y >> 19) & 127) * kSkyMapRowBytes;
  const SkyColumns& columns = skyColumnsOf(static_cast<uint32_t>(line->x), static_cast<uint32_t>(line->stepX), texels);
  T* out = reinterpret_cast<T*>(destination);
  if constexpr (Repeat == 1) {
    skyTexels(out, texels, columns, mapRow, (y >> 16) & 7);
  } else {
    alignas(16) uint8_t line8[640];
    skyTexels(line8, texels, columns, mapRow, (y >> 16) & 7);
    doubled(out, line8, texels);
  }
  return 0;
}

}  // namespace

int32_t Bgp_NullSpan(uint8_t*, int32_t, const SpanLine*, const PlaneTexture* const*, const void*,
                     const BackdropLine*) {
  return 0;
}

#define LORV_SPAN_DEF(Name, Body)                                                                            \
  int32_t Name(uint8_t* destination, int32_t, const SpanLine* line, const PlaneTexture* const* textures,      \
               const void*, const BackdropLine* backdrop) {                                                  \
    (void)backdrop;                                                                                          \
    return Body;                                                                                             \
  }

LORV_SPAN_DEF(Bgp_SpanRepeat8Lo, (repeatSpan<uint8_t>(destination, 320, line, textures)))
LORV_SPAN_DEF(Bgp_SpanRepeat8Hi, (repeatSpan<uint8_t>(destination, 640, line, textures)))
LORV_SPAN_DEF(Bgp_SpanWithAlt8Lo, (chunkedSpan<uint8_t, Area::Outer>(destination, 320, line, textures, backdrop)))
LORV_SPAN_DEF(Bgp_SpanWithAlt8Hi, (chunkedSpan<uint8_t, Area::Outer>(destination, 640, line, textures, backdrop)))
LORV_SPAN_DEF(Bgp_SpanWithBack8Lo, (chunkedSpan<uint8_t, Area::Back2048>(destination, 320, line, textures, backdrop)))
LORV_SPAN_DEF(Bgp_SpanWithBack8Hi, (chunkedSpan<uint8_t, Area::Back2048>(destination, 640, line, textures, backdrop)))
LORV_SPAN_DEF(Bgp_SpanWithBackSmall8Lo,
              (chunkedSpan<uint8_t, Area::Back512>(destination, 320, line, textures, backdrop)))
LORV_SPAN_DEF(Bgp_SpanWithBackSmall8Hi,
              (chunkedSpan<uint8_t, Area::Back512>(destination, 640, line, textures, backdrop)))
LORV_SPAN_DEF(Bgp_SpanRepeat16Lo, (repeatSpan<uint16_t>(destination, 320, line, textures)))
LORV_SPAN_DEF(Bgp_SpanRepeat16Hi, (repeatSpan<uint16_t>(destination, 640, line, textures)))
LORV_SPAN_DEF(Bgp_SpanWithAlt16Lo, (chunkedSpan<uint16_t, Area::Outer>(destination, 320, line, textures, backdrop)))
LORV_SPAN_DEF(Bgp_SpanWithAlt16Hi, (chunkedSpan<uint16_t, Area::Outer>(destination, 640, line, textures, backdrop)))
LORV_SPAN_DEF(Bgp_SpanWithBack16Lo,
              (chunkedSpan<uint16_t, Area::Back2048>(destination, 320, line, textures, backdrop)))
LORV_SPAN_DEF(Bgp_SpanWithBack16Hi,
              (chunkedSpan<uint16_t, Area::Back2048>(destination, 640, line, textures, backdrop)))
LORV_SPAN_DEF(Bgp_SpanWithBackSmall16Lo,
              (chunkedSpan<uint16_t, Area::Back512>(destination, 320, line, textures, backdrop)))
LORV_SPAN_DEF(Bgp_SpanWithBackSmall16Hi,
              (chunkedSpan<uint16_t, Area::Back512>(destination, 640, line, textures, backdrop)))

#undef LORV_SPAN_DEF

int32_t Bgp_SpanSkyCells8Lo(uint8_t* destination, int32_t, const SpanLine* line, const PlaneTexture* const*,
                            const void*) {
  return skySpan<uint8_t, 1>(destination, 320, line);
}

int32_t Bgp_SpanSkyCells8Hi(uint8_t* destination, int32_t, const SpanLine* line, const PlaneTexture* const*,
                            const void*) {
  return skySpan<uint8_t, 2>(destination, 320, line);
}

int32_t Bgp_SpanSkyCells16Lo(uint8_t* destination, int32_t, const SpanLine* line, const PlaneTexture* const*,
                             const void*) {
  return skySpan<uint16_t, 1>(destination, 320, line);
}

int32_t Bgp_SpanSkyCells16Hi(uint8_t* destination, int32_t, const SpanLine* line, const PlaneTexture* const*,
                             const void*) {
  return skySpan<uint16_t, 1>(destination, 640, line);
}

}  // namespace lorv
