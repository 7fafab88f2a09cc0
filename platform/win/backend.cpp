// The backend table's own parts: the backend in force, the clocked sources and
// the picture conversion the backends share.
#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/win/backend.h"
#include "platform/win/internal.h"

namespace plat::backend {

namespace {

std::unique_ptr<Backend> g_backend;

struct ClockedSource {
  PollRoutine poll;
  DueRoutine due;
};
std::vector<ClockedSource>& sources() {
  static std::vector<ClockedSource> s;
  return s;
}

}  // namespace

namespace {

// The colours of every pair of 8-bit pixels: entry (first | second << 8) holds the
// first pixel's 32-bit colour in its low half and the second's in its high half,
// so that two pixels of a row, read as one 16-bit index, take one look-up. It is
// built again only when the palette's colours differ from those it was built
// from. One per thread that converts pictures, made when first needed.
struct PairTable {
  std::array<uint64_t, 65536> pairs;
  std::array<uint32_t, 256> colours;
  bool built = false;

  void update(const std::array<uint32_t, 256>& lut) {
    if (built && lut == colours) return;
    colours = lut;
    built = true;
    for (int second = 0; second < 256; ++second) {
      const __m128i high = _mm_set1_epi32(static_cast<int>(lut[size_t(second)]));
      uint64_t* row = pairs.data() + size_t(second) * 256;
      for (int first = 0; first < 256; first += 4) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lut.data() + first));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + first), _mm_unpacklo_epi32(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + first + 2), _mm_unpackhi_epi32(low, high));
      }
    }
  }
};

PairTable& pairTable() {
  thread_local std::unique_ptr<PairTable> table;
  if (!table) table = std::make_unique<PairTable>();
  return *table;
}

}  // namespace

void toXrgb8888(const Picture& picture, void* out, int outPitch) {
  const int w = picture.width, h = picture.height;
  if (!picture.pixels || !out || w <= 0 || h <= 0) return;
  auto* dstBase = static_cast<uint8_t*>(out);
  if (picture.bpp == 8) {
    std::array<uint32_t, 256> lut;
    for (int i = 0; i < 256; ++i) {
      const uint8_t* e = picture.palette ? picture.palette + 4 * i : nullptr;
      lut[size_t(i)] = e ? (uint32_t(e[0]) << 16) | (uint32_t(e[1]) << 8) | e[2] : 0;
    }
    PairTable& table = pairTable();
    table.update(lut);
    const uint64_t* const pairs = table.pairs.data();
    for (int y = 0; y < h; ++y) {
      const uint8_t* src = picture.pixels + ptrdiff_t(y) * picture.pitch;
      auto* dst = reinterpret_cast<uint32_t*>(dstBase + ptrdiff_t(y) * outPitch);
      // Eight pixels a step: four pair look-ups, two 16-byte stores.
      int x = 0;
      for (; x + 8 <= w; x += 8) {
        uint16_t i[4];
        std::memcpy(i, src + x, 8);
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pairs + i[0]));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pairs + i[1]));
        const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pairs + i[2]));
        const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pairs + i[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_unpacklo_epi64(a, b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 4), _mm_unpacklo_epi64(c, d));
      }
      for (; x < w; ++x) dst[x] = lut[src[x]];
    }
  } else if (picture.bpp == 16) {
    for (int y = 0; y < h; ++y) {
      const auto* src = reinterpret_cast<const uint16_t*>(picture.pixels + ptrdiff_t(y) * picture.pitch);
      auto* dst = reinterpret_cast<uint32_t*>(dstBase + ptrdiff_t(y) * outPitch);
      for (int x = 0; x < w; ++x) {
        uint32_t p = src[x];
        uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
        dst[x] = (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
      }
    }
  } else {
    for (int y = 0; y < h; ++y) {
      std::memcpy(dstBase + ptrdiff_t(y) * outPitch, picture.pixels + ptrdiff_t(y) * picture.pitch, size_t(w) * 4);
    }
  }
}

void addClockedSource(PollRoutine poll, DueRoutine nextDueUs) {
  for (const ClockedSource& s : sources()) {
    if (s.poll == poll) return;
  }
  sources().push_back({poll, nextDueUs});
}

void pollClockedSources() {
  for (const ClockedSource& s : sources()) s.poll();
}

uint64_t nextClockedDueUs() {
  uint64_t best = UINT64_MAX;
  for (const ClockedSource& s : sources()) {
    if (s.due) best = std::min(best, s.due());
  }
  return best;
}

Backend& current() {
  if (!g_backend) g_backend.reset(makeHeadless());
  return *g_backend;
}

void install(Backend* backend) {
  if (g_backend) g_backend->shutdown();
  g_backend.reset(backend);
}

}  // namespace plat::backend
