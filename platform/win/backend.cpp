// The backend table's own parts: the backend in force, the clocked sources and
// the picture conversion the backends share.
#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/win/backend.h"
#include "platform/win/internal.h"

// The hand-scheduled row loops of the 8-bit conversion (i386 with SSE2) take every
// general register but the stack pointer. Builds that keep a frame pointer (the
// sanitizer and fuzzing builds) or do not optimise cannot give them that many,
// and convert by the C++ loops, which give the same pixels.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLAT_FRAME_POINTER_KEPT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
#define PLAT_FRAME_POINTER_KEPT 1
#endif
#if defined(__i386__) && defined(__SSE2__) && !defined(PLAT_FRAME_POINTER_KEPT)
#define PLAT_HAND_SCHEDULED 1
#else
#define PLAT_HAND_SCHEDULED 0
#endif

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

using Colours = std::array<uint32_t, 256>;  // a palette as 0x00RRGGBB pixels

Colours coloursOf(const uint8_t* palette) {
  Colours lut;
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = palette ? palette + 4 * i : nullptr;
    lut[size_t(i)] = e ? (uint32_t(e[0]) << 16) | (uint32_t(e[1]) << 8) | e[2] : 0;
  }
  return lut;
}

// The colours of every pair of 8-bit pixels: entry (first | second << 8) holds the
// first pixel's 32-bit colour in its low half and the second's in its high half,
// so that two pixels of a row, read as one 16-bit index, take one look-up. It is
// built again only when the palette's colours differ from those it was built
// from. One per thread that converts pictures, made when first needed.
//
// The table is 512 KB, as large as the cache nearest the core after the first,
// and spans more pages than the processor keeps translations for at hand. It pays
// where a picture's pixel pairs repeat (runs of colour, ramps, a few colours):
// the entries it reads then stay close. On a picture whose pairs nearly all
// differ (noise) every look-up goes far, and single look-ups in the 1 KB palette
// are faster; so is a picture too small to pay for building the table.
//
// The table can also be laid out by difference: entry (first | (second - first)
// << 8, the difference modulo 256) holds the pair. A ramp, whose neighbours
// differ by one step (diagonal stripes), then reads a single 2 KB row of it,
// where laid out by pairs it reads a different 4 KB for every pair and runs out
// of page translations. A picture of runs reads one entry for each colour either
// way (all in row 0 by difference), but the difference costs two more
// instructions for four pixels, and sprites of fine detail read all over the
// table: the game frame is faster by pairs.
struct PairTable {
  enum class Layout { kPairs, kDifferences };
  std::array<uint64_t, 65536> pairs;
  Colours colours;
  Layout layout = Layout::kPairs;
  bool built = false;

  bool builtFor(const Colours& lut) const { return built && lut == colours; }

  void update(const Colours& lut, Layout wanted) {
    if (builtFor(lut) && layout == wanted) return;
    colours = lut;
    layout = wanted;
    built = true;
    // The palette twice over, so that the second pixels of a row of the
    // difference layout are four neighbouring entries, whatever the wrap.
    std::array<uint32_t, 512> twice;
    std::copy(lut.begin(), lut.end(), twice.begin());
    std::copy(lut.begin(), lut.end(), twice.begin() + 256);
    for (int row = 0; row < 256; ++row) {
      uint64_t* out = pairs.data() + size_t(row) * 256;
      for (int first = 0; first < 256; first += 4) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lut.data() + first));
        const __m128i high = wanted == Layout::kPairs
                                 ? _mm_set1_epi32(static_cast<int>(lut[size_t(row)]))
                                 : _mm_loadu_si128(reinterpret_cast<const __m128i*>(twice.data() + first + row));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + first), _mm_unpacklo_epi32(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + first + 2), _mm_unpackhi_epi32(low, high));
      }
    }
  }

  // The entry of the pixel pair `index` (first pixel in the low byte) in the
  // difference layout.
  static uint32_t byDifference(uint32_t index) { return (index & 0xFF) | (((index >> 8) - index) & 0xFF) << 8; }

  // What a sample of the picture's pixel pairs says of the entries it reads: runs
  // of eight neighbouring pairs (16 bytes of a row), at rows spread evenly and
  // columns by a multiplicative hash, each pair at an even column as the
  // conversion reads them. The runs are copied out first so that their reads
  // from memory overlap; the distinct pairs are counted in a small hash set on
  // the stack, which stays in the nearest cache.
  struct Sample {
    int pairs = 0;            // sampled
    int distinct = 0;         // of them, differing from every other one sampled
    int steps = 0;            // neighbours of a run whose entries lie in different 4 KB of the table
    int stepsSeen = 0;        // neighbours of a run
    int pages = 0;            // 4 KB pieces of the table the sample reads
    int differencePages = 0;  // the same in the difference layout
  };
  static constexpr int kRuns = 16, kPairsPerRun = 8;
  static Sample sample(const Picture& picture) {
    const int pairsPerRow = picture.width / 2;
    const int pairsPerRun = std::min(kPairsPerRun, pairsPerRow);
    const auto starts = uint64_t(pairsPerRow - pairsPerRun + 1);
    std::array<std::array<uint16_t, kPairsPerRun>, kRuns> runs;
    for (int run = 0; run < kRuns; ++run) {
      const uint32_t y = uint32_t(run) * uint32_t(picture.height) / kRuns;
      const auto x = uint32_t(2 * (((uint32_t(run) * 0x9E3779B1u) >> 16) * starts >> 16));
      std::memcpy(runs[size_t(run)].data(), picture.pixels + ptrdiff_t(y) * picture.pitch + x, size_t(2 * pairsPerRun));
    }
    constexpr uint32_t kEmpty = 0xFFFFFFFF;
    std::array<uint32_t, 2 * kRuns * kPairsPerRun> set;  // open addressing, at most half full
    set.fill(kEmpty);
    std::array<uint32_t, 65536 / 512 / 32> pagesRead{}, differencePagesRead{};
    Sample out;
    for (const auto& run : runs) {
      for (int k = 0; k < pairsPerRun; ++k) {
        const uint16_t index = run[size_t(k)];  // first pixel in the low byte, as the conversion reads it
        if (k > 0) {
          out.steps += (index >> 9) != (run[size_t(k - 1)] >> 9);
          ++out.stepsSeen;
        }
        ++out.pairs;
        pagesRead[index >> 14] |= 1u << ((index >> 9) & 31);
        const uint32_t difference = byDifference(index);
        differencePagesRead[difference >> 14] |= 1u << ((difference >> 9) & 31);
        for (uint32_t slot = (index * 40503u) >> 7;; ++slot) {
          uint32_t& entry = set[slot % set.size()];
          if (entry == index) break;
          if (entry == kEmpty) {
            entry = index;
            ++out.distinct;
            break;
          }
        }
      }
    }
    for (uint32_t word : pagesRead) {
      for (; word; word &= word - 1) ++out.pages;
    }
    for (uint32_t word : differencePagesRead) {
      for (; word; word &= word - 1) ++out.differencePages;
    }
    return out;
  }
};

PairTable& pairTable() {
  thread_local std::unique_ptr<PairTable> table;
  if (!table) table = std::make_unique<PairTable>();
  return *table;
}

// The ways an 8-bit picture can be converted by SSE2.
enum class Way { kSingles, kPairs, kDifferences };

// Which way is the fastest for this picture (see PairTable). Pictures with fewer
// pixels than the table has entries take the table only while it holds their
// colours, in the layout it has. Larger ones take it unless nearly every sampled
// pair differs (15 in 16), or nearly every pair lies in other 4 KB of the table
// than its neighbour (7 in 8) and the small sample alone reads 32 of those
// pieces or more (half the page translations the processor keeps at hand).
// Those take single look-ups, but for a ramp: a picture of the second kind
// whose sample reads at most 4 pieces of the table laid out by difference takes
// that layout, where the build has its hand-scheduled loop (the C++ loop's
// arithmetic for the difference costs more than it saves). Otherwise the pairs a
// picture reads repeat, or come from few colours, or follow each other closely
// (ramps with runs), and the table wins or the two ways cost about the same.
Way wayFor(const Picture& picture, const Colours& lut) {
  if (picture.width < 2) return Way::kSingles;
  PairTable& table = pairTable();
  if (int64_t(picture.width) * picture.height < 65536) {
    if (!table.builtFor(lut)) return Way::kSingles;
    return table.layout == PairTable::Layout::kPairs ? Way::kPairs : Way::kDifferences;
  }
  const PairTable::Sample s = PairTable::sample(picture);
  const bool scattered = s.distinct * 16 >= s.pairs * 15;
  const bool striding = s.steps * 8 >= s.stepsSeen * 7 && s.stepsSeen > 0 && s.pages >= 32;
  if (scattered) return Way::kSingles;
  if (striding) return PLAT_HAND_SCHEDULED && s.differencePages <= 4 ? Way::kDifferences : Way::kSingles;
  return Way::kPairs;
}

// An 8-bit picture whose rows follow each other with no gap, going into rows that
// do too (the usual frame and window texture), as one long row: converted so, it
// costs no set-up and no mispredicted loop exit between rows (about 5% of a
// 640 x 480 frame of noise, 1% to 2% of a game frame). Any other picture as it
// is.
Picture asOneRow(const Picture& picture, int outPitch) {
  const int64_t pixels = int64_t(picture.width) * picture.height;
  if (picture.pitch != picture.width || int64_t(outPitch) != 4 * int64_t(picture.width) || pixels > INT32_MAX) {
    return picture;
  }
  Picture row = picture;
  row.width = int(pixels);
  row.height = 1;
  return row;
}

// Every row of the picture: `lead` converts the row's first pixels from `src` to
// `dst` and returns how many, `eight` converts eight pixels at a time after them, the
// palette the row's last few.
template <typename Lead, typename Eight>
inline void convertRows(const Picture& picture, uint8_t* dstBase, int outPitch, const Colours& lut, Lead lead,
                        Eight eight) {
  const int w = picture.width;
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* src = picture.pixels + ptrdiff_t(y) * picture.pitch;
    auto* dst = reinterpret_cast<uint32_t*>(dstBase + ptrdiff_t(y) * outPitch);
    int x = lead(src, dst);
    for (; x + 8 <= w; x += 8) eight(src + x, dst + x);
    for (; x < w; ++x) dst[x] = lut[src[x]];
  }
}

template <typename Eight>
inline void convertRows(const Picture& picture, uint8_t* dstBase, int outPitch, const Colours& lut, Eight eight) {
  convertRows(
      picture, dstBase, outPitch, lut, [](const uint8_t*, uint32_t*) { return 0; }, eight);
}

// SSE2, which every processor of the build has. Eight pixels a step: four pair
// look-ups, two 16-byte stores (the window's rows are far larger than the cache
// nearest the core, and narrower stores into them cost several times more).
void convertPairs(const Picture& picture, uint8_t* dstBase, int outPitch, const Colours& lut) {
  PairTable& table = pairTable();
  table.update(lut, PairTable::Layout::kPairs);
  const uint64_t* const pairs = table.pairs.data();
  convertRows(picture, dstBase, outPitch, lut, [pairs](const uint8_t* src, uint32_t* dst) {
    uint16_t i[4];
    std::memcpy(i, src, 8);
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pairs + i[0]));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pairs + i[1]));
    const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pairs + i[2]));
    const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pairs + i[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi64(a, b));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), _mm_unpacklo_epi64(c, d));
  });
}

#if PLAT_HAND_SCHEDULED
// The whole groups of 16 pixels of a row, from `src` to `dst`, through the table
// laid out by difference, by hand-scheduled code (as singlesGroups, whose `q`
// it shares). A word of four indices is split into its two pairs, and each
// pair's entry is found by subtracting its low byte from its high byte in
// place: nine instructions for four pixels.
[[gnu::always_inline]] inline void differenceGroups(const uint8_t* src, uint32_t* dst, int groups,
                                                    const uint64_t* table) {
  const uint8_t* p = src;
  const uint8_t* const end = src + ptrdiff_t(groups) * 16;
  const uintptr_t q = reinterpret_cast<uintptr_t>(dst) - 4 * reinterpret_cast<uintptr_t>(src);
  uint32_t w, a, b, c;
  // clang-format off
  // The word of indices at byte k of the group into the registers `lo` and
  // `hi`, its four pixels through xmm `x` and `y` stored at 4k.
#define PLAT_DIFFERENCE_WORD(k, d, lo, hi, x, y)  \
  "mov " k "(%[p]), %[" hi "]\n\t"               \
  "movzwl %w[" hi "], %[" lo "]\n\t"              \
  "shr $16, %[" hi "]\n\t"                        \
  "subb %b[" lo "], %h[" lo "]\n\t"               \
  "subb %b[" hi "], %h[" hi "]\n\t"               \
  "movq (%[t],%[" lo "],8), %%" x "\n\t"          \
  "movq (%[t],%[" hi "],8), %%" y "\n\t"          \
  "punpcklqdq %%" y ", %%" x "\n\t"               \
  "movups %%" x ", " d "(%[q],%[p],4)\n\t"
  __asm__ volatile("1:\n\t"
                   PLAT_DIFFERENCE_WORD("0", "0", "a", "b", "xmm0", "xmm1")
                   PLAT_DIFFERENCE_WORD("4", "16", "c", "w", "xmm2", "xmm3")
                   PLAT_DIFFERENCE_WORD("8", "32", "a", "b", "xmm0", "xmm1")
                   PLAT_DIFFERENCE_WORD("12", "48", "c", "w", "xmm2", "xmm3")
                   "add $16, %[p]\n\t"
                   "cmp %[end], %[p]\n\t"
                   "jne 1b"
                   : [p] "+r"(p), [w] "=&Q"(w), [a] "=&Q"(a), [b] "=&Q"(b), [c] "=&Q"(c)
                   : [q] "r"(q), [t] "r"(table), [end] "m"(end)
                   : "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3");
#undef PLAT_DIFFERENCE_WORD
  // clang-format on
}
#endif

// SSE2 through the table laid out by difference: as convertPairs, the entries
// found by PairTable::byDifference (with the hand-scheduled groups of 16 where
// the build has them).
void convertDifferences(const Picture& picture, uint8_t* dstBase, int outPitch, const Colours& lut) {
  PairTable& table = pairTable();
  table.update(lut, PairTable::Layout::kDifferences);
  const uint64_t* const pairs = table.pairs.data();
  const auto eight = [pairs](const uint8_t* src, uint32_t* dst) {
    uint16_t i[4];
    std::memcpy(i, src, 8);
    const auto entry = [pairs](uint16_t index) {
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pairs + PairTable::byDifference(index)));
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi64(entry(i[0]), entry(i[1])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), _mm_unpacklo_epi64(entry(i[2]), entry(i[3])));
  };
#if PLAT_HAND_SCHEDULED
  const int groups = picture.width / 16;
  if (groups > 0) {
    const auto lead = [groups, pairs](const uint8_t* src, uint32_t* dst) {
      differenceGroups(src, dst, groups, pairs);
      return groups * 16;
    };
    convertRows(picture, dstBase, outPitch, lut, lead, eight);
    return;
  }
#endif
  convertRows(picture, dstBase, outPitch, lut, eight);
}

// Four pixels, whose indices are the bytes of `indices` (the first lowest), from
// the palette.
inline __m128i fourColours(const Colours& lut, uint32_t indices) {
  const __m128i a = _mm_cvtsi32_si128(static_cast<int>(lut[indices & 0xFF]));
  const __m128i b = _mm_cvtsi32_si128(static_cast<int>(lut[(indices >> 8) & 0xFF]));
  const __m128i c = _mm_cvtsi32_si128(static_cast<int>(lut[(indices >> 16) & 0xFF]));
  const __m128i d = _mm_cvtsi32_si128(static_cast<int>(lut[indices >> 24]));
  return _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d));
}

#if PLAT_HAND_SCHEDULED
// The whole groups of kStep pixels (16 or 64) of a row, from `src` to `dst`, by
// hand-scheduled code. The loop is bound by its palette loads and by the instructions that
// split the indices: GCC's code spends about 17 instructions on four pixels
// (copies and shifts to split each word of indices, a step for each of the two
// pointers, a branch every eight pixels). Here a word's four indices take five
// (its low and high bytes moved out, a shift by 16, the low byte again, a shift
// by 8 that leaves the last index in place), and one register steps both
// pointers: `q` is the destination less four times the source, so that
// q + 4 * p (modulo 2^32, the width of an address here) is where the pixels of
// p go. That is 14 instructions for four pixels, about 5% less time on a frame
// of noise; groups of 64 save another 3% or so on the loop's step and branch.
// Loading some of the indices byte by byte instead saves instructions but adds
// loads, which are the scarcer: slower at every mix measured.
template <int kStep>
[[gnu::always_inline]] inline void singlesGroups(const uint8_t* src, uint32_t* dst, int groups, const Colours& lut) {
  static_assert(kStep == 16 || kStep == 64);
  const uint8_t* p = src;
  const uint8_t* const end = src + ptrdiff_t(groups) * kStep;
  const uintptr_t q = reinterpret_cast<uintptr_t>(dst) - 4 * reinterpret_cast<uintptr_t>(src);
  uint32_t w, a, b, c;
  // clang-format off
  // The word of indices at byte k of the group, its four pixels stored at 4k.
#define PLAT_SINGLES_WORD(k, d)                   \
  "mov " k "(%[p]), %[w]\n\t"                     \
  "movzbl %b[w], %[a]\n\t"                        \
  "movzbl %h[w], %[b]\n\t"                        \
  "shr $16, %[w]\n\t"                             \
  "movd (%[lut],%[a],4), %%xmm0\n\t"              \
  "movd (%[lut],%[b],4), %%xmm1\n\t"              \
  "movzbl %b[w], %[c]\n\t"                        \
  "shr $8, %[w]\n\t"                              \
  "punpckldq %%xmm1, %%xmm0\n\t"                  \
  "movd (%[lut],%[c],4), %%xmm2\n\t"              \
  "movd (%[lut],%[w],4), %%xmm1\n\t"              \
  "punpckldq %%xmm1, %%xmm2\n\t"                  \
  "punpcklqdq %%xmm2, %%xmm0\n\t"                 \
  "movups %%xmm0, " d "(%[q],%[p],4)\n\t"
#define PLAT_SINGLES_16(k0, k1, k2, k3, d0, d1, d2, d3)                                        \
  PLAT_SINGLES_WORD(k0, d0) PLAT_SINGLES_WORD(k1, d1) PLAT_SINGLES_WORD(k2, d2) PLAT_SINGLES_WORD(k3, d3)
#define PLAT_SINGLES_OPERANDS                                                                     \
  : [p] "+r"(p), [w] "=&Q"(w), [a] "=&r"(a), [b] "=&r"(b), [c] "=&r"(c)                         \
  : [q] "r"(q), [lut] "r"(lut.data()), [end] "m"(end)                                           \
  : "memory", "cc", "xmm0", "xmm1", "xmm2"
  if constexpr (kStep == 16) {
    __asm__ volatile("1:\n\t"
                     PLAT_SINGLES_16("0", "4", "8", "12", "0", "16", "32", "48")
                     "add $16, %[p]\n\t"
                     "cmp %[end], %[p]\n\t"
                     "jne 1b"
                     PLAT_SINGLES_OPERANDS);
  } else {
    __asm__ volatile("1:\n\t"
                     PLAT_SINGLES_16("0", "4", "8", "12", "0", "16", "32", "48")
                     PLAT_SINGLES_16("16", "20", "24", "28", "64", "80", "96", "112")
                     PLAT_SINGLES_16("32", "36", "40", "44", "128", "144", "160", "176")
                     PLAT_SINGLES_16("48", "52", "56", "60", "192", "208", "224", "240")
                     "add $64, %[p]\n\t"
                     "cmp %[end], %[p]\n\t"
                     "jne 1b"
                     PLAT_SINGLES_OPERANDS);
  }
#undef PLAT_SINGLES_OPERANDS
#undef PLAT_SINGLES_16
#undef PLAT_SINGLES_WORD
  // clang-format on
}
#endif

// SSE2, a palette look-up per pixel: two 16-byte stores for eight pixels (with
// the hand-scheduled groups of 64 and 16 where the build has them).
void convertSingles(const Picture& picture, uint8_t* dstBase, int outPitch, const Colours& lut) {
  const auto eight = [&lut](const uint8_t* src, uint32_t* dst) {
    uint32_t i[2];
    std::memcpy(i, src, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), fourColours(lut, i[0]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), fourColours(lut, i[1]));
  };
#if PLAT_HAND_SCHEDULED
  const int w = picture.width;
  if (w >= 16) {
    const int large = w / 64, small = w % 64 / 16;
    const auto lead = [large, small, &lut](const uint8_t* src, uint32_t* dst) {
      if (large > 0) singlesGroups<64>(src, dst, large, lut);
      const int x = large * 64;
      if (small > 0) singlesGroups<16>(src + x, dst + x, small, lut);
      return x + small * 16;
    };
    convertRows(picture, dstBase, outPitch, lut, lead, eight);
    return;
  }
#endif
  convertRows(picture, dstBase, outPitch, lut, eight);
}

// AVX-512 with byte permutes (VBMI), chosen at run time. The palette is split
// into three 256-byte planes (blue, green, red); 64 pixels a step look up their
// byte of each plane with two two-register permutes (indices 0-127, 128-255)
// and a blend on the index's top bit, and the planes are interleaved into 32-bit
// pixels with unpacks. The unpacks work within 128-bit lanes, so the step's
// 4-byte groups of indices are transposed first: the k-th output register then
// holds pixels 16k to 16k+15 in order.
struct Planes {
  alignas(64) uint8_t blue[256];
  alignas(64) uint8_t green[256];
  alignas(64) uint8_t red[256];
};

#define PLAT_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))

PLAT_AVX512 inline __m512i lookUp(const uint8_t* plane, __m512i indices, __mmask64 upperHalf) {
  const __m512i low = _mm512_permutex2var_epi8(_mm512_loadu_si512(plane), indices, _mm512_loadu_si512(plane + 64));
  const __m512i high =
      _mm512_permutex2var_epi8(_mm512_loadu_si512(plane + 128), indices, _mm512_loadu_si512(plane + 192));
  return _mm512_mask_blend_epi8(upperHalf, low, high);
}

PLAT_AVX512 void convertBytePermute(const Picture& picture, uint8_t* dstBase, int outPitch,
                                          const Colours& lut) {
  Planes planes;
  for (int i = 0; i < 256; ++i) {
    planes.blue[i] = uint8_t(lut[size_t(i)]);
    planes.green[i] = uint8_t(lut[size_t(i)] >> 8);
    planes.red[i] = uint8_t(lut[size_t(i)] >> 16);
  }
  const __m512i transpose = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  const __m512i zero = _mm512_setzero_si512();
  const int w = picture.width;
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* src = picture.pixels + ptrdiff_t(y) * picture.pitch;
    auto* dst = reinterpret_cast<uint32_t*>(dstBase + ptrdiff_t(y) * outPitch);
    int x = 0;
    for (; x + 64 <= w; x += 64) {
      const __m512i indices = _mm512_maskz_permutexvar_epi32(0xFFFF, transpose, _mm512_loadu_si512(src + x));
      const __mmask64 upperHalf = _mm512_movepi8_mask(indices);
      const __m512i blue = lookUp(planes.blue, indices, upperHalf);
      const __m512i green = lookUp(planes.green, indices, upperHalf);
      const __m512i red = lookUp(planes.red, indices, upperHalf);
      const __m512i blueGreenLow = _mm512_unpacklo_epi8(blue, green);
      const __m512i blueGreenHigh = _mm512_unpackhi_epi8(blue, green);
      const __m512i redLow = _mm512_unpacklo_epi8(red, zero);
      const __m512i redHigh = _mm512_unpackhi_epi8(red, zero);
      _mm512_storeu_si512(dst + x, _mm512_unpacklo_epi16(blueGreenLow, redLow));
      _mm512_storeu_si512(dst + x + 16, _mm512_unpackhi_epi16(blueGreenLow, redLow));
      _mm512_storeu_si512(dst + x + 32, _mm512_unpacklo_epi16(blueGreenHigh, redHigh));
      _mm512_storeu_si512(dst + x + 48, _mm512_unpackhi_epi16(blueGreenHigh, redHigh));
    }
    for (; x < w; ++x) dst[x] = lut[src[x]];
  }
}

bool hasAvx512() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
  }();
  return has;
}

std::atomic<PictureConversion> g_conversion{PictureConversion::kBest};

PictureConversion chosen() {
  const PictureConversion c = g_conversion;
  if (c != PictureConversion::kBest) return c;
  return hasAvx512() ? PictureConversion::kAvx512 : PictureConversion::kSse2;
}

// 16 bits (red 5, green 6, blue 5) to 8 bits a channel by repeating each
// channel's top bits below it: c5 * 33 / 4 for 5 bits, c6 * 65 / 16 for 6, both
// rounded down. In 16-bit lanes a channel left in place, times a constant, high
// half kept, is that product already shifted down:
//   (r5 << 11) * 264 >> 16 = r5 * 33 / 4;  (g6 << 5) * 8320 >> 16 = g6 * 65 / 16;
// blue, at the bottom, is b5 * 33 >> 2. Then green-blue words and red words are
// interleaved into 32-bit pixels.
constexpr uint16_t kRedBits = 0xF800, kGreenBits = 0x07E0, kBlueBits = 0x001F;
constexpr uint16_t kRedScale = 264, kGreenScale = 8320, kBlueScale = 33;

uint32_t widen565(uint16_t p) {
  const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
  return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

void widen565Tail(const uint8_t* src, uint32_t* dst, int x, int w) {
  for (; x < w; ++x) {
    uint16_t p;
    std::memcpy(&p, src + 2 * x, 2);
    dst[x] = widen565(p);
  }
}

// SSE2, eight pixels a step.
void convert565(const Picture& picture, uint8_t* dstBase, int outPitch) {
  const __m128i redBits = _mm_set1_epi16(int16_t(kRedBits)), greenBits = _mm_set1_epi16(kGreenBits);
  const __m128i blueBits = _mm_set1_epi16(kBlueBits);
  const __m128i redScale = _mm_set1_epi16(kRedScale), greenScale = _mm_set1_epi16(int16_t(kGreenScale));
  const __m128i blueScale = _mm_set1_epi16(kBlueScale);
  const int w = picture.width;
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* src = picture.pixels + ptrdiff_t(y) * picture.pitch;
    auto* dst = reinterpret_cast<uint32_t*>(dstBase + ptrdiff_t(y) * outPitch);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x));
      const __m128i r = _mm_mulhi_epu16(_mm_and_si128(p, redBits), redScale);
      const __m128i g = _mm_mulhi_epu16(_mm_and_si128(p, greenBits), greenScale);
      const __m128i b = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(p, blueBits), blueScale), 2);
      const __m128i greenBlue = _mm_or_si128(_mm_slli_epi16(g, 8), b);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_unpacklo_epi16(greenBlue, r));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 4), _mm_unpackhi_epi16(greenBlue, r));
    }
    widen565Tail(src, dst, x, w);
  }
}

// AVX-512, 32 pixels a step. The interleave works within 128-bit lanes, so the
// step's 4-pixel groups are reordered first (group k and k + 4 side by side in
// lane k): the low interleave then holds pixels 0-15 in order, the high 16-31.
PLAT_AVX512 void convert565Avx512(const Picture& picture, uint8_t* dstBase, int outPitch) {
  const __m512i redBits = _mm512_set1_epi16(int16_t(kRedBits)), greenBits = _mm512_set1_epi16(kGreenBits);
  const __m512i blueBits = _mm512_set1_epi16(kBlueBits);
  const __m512i redScale = _mm512_set1_epi16(kRedScale), greenScale = _mm512_set1_epi16(int16_t(kGreenScale));
  const __m512i blueScale = _mm512_set1_epi16(kBlueScale);
  const __m512i groups = _mm512_setr_epi64(0, 4, 1, 5, 2, 6, 3, 7);
  const int w = picture.width;
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* src = picture.pixels + ptrdiff_t(y) * picture.pitch;
    auto* dst = reinterpret_cast<uint32_t*>(dstBase + ptrdiff_t(y) * outPitch);
    int x = 0;
    for (; x + 32 <= w; x += 32) {
      const __m512i p = _mm512_maskz_permutexvar_epi64(0xFF, groups, _mm512_loadu_si512(src + 2 * x));
      const __m512i r = _mm512_mulhi_epu16(_mm512_and_si512(p, redBits), redScale);
      const __m512i g = _mm512_mulhi_epu16(_mm512_and_si512(p, greenBits), greenScale);
      const __m512i b = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_and_si512(p, blueBits), blueScale), 2);
      const __m512i greenBlue = _mm512_or_si512(_mm512_slli_epi16(g, 8), b);
      _mm512_storeu_si512(dst + x, _mm512_unpacklo_epi16(greenBlue, r));
      _mm512_storeu_si512(dst + x + 16, _mm512_unpackhi_epi16(greenBlue, r));
    }
    widen565Tail(src, dst, x, w);
  }
}

}  // namespace

bool pictureConversionAvailable(PictureConversion c) {
  return c != PictureConversion::kAvx512 || hasAvx512();
}

bool usePictureConversion(PictureConversion c) {
  if (!pictureConversionAvailable(c)) return false;
  g_conversion = c;
  return true;
}

void toXrgb8888(const Picture& picture, void* out, int outPitch) {
  const int w = picture.width, h = picture.height;
  if (!picture.pixels || !out || w <= 0 || h <= 0) return;
  auto* dstBase = static_cast<uint8_t*>(out);
  if (picture.bpp == 8) {
    const Colours lut = coloursOf(picture.palette);
    const PictureConversion c = chosen();
    const Picture rows = asOneRow(picture, outPitch);
    if (c == PictureConversion::kAvx512) {
      convertBytePermute(rows, dstBase, outPitch, lut);
    } else {
      const Way way = c == PictureConversion::kSse2Pairs         ? Way::kPairs
                      : c == PictureConversion::kSse2Differences ? Way::kDifferences
                      : c == PictureConversion::kSse2Singles     ? Way::kSingles
                                                                 : wayFor(picture, lut);
      if (way == Way::kPairs) {
        convertPairs(rows, dstBase, outPitch, lut);
      } else if (way == Way::kDifferences) {
        convertDifferences(rows, dstBase, outPitch, lut);
      } else {
        convertSingles(rows, dstBase, outPitch, lut);
      }
    }
  } else if (picture.bpp == 16) {
    if (chosen() == PictureConversion::kAvx512) {
      convert565Avx512(picture, dstBase, outPitch);
    } else {
      convert565(picture, dstBase, outPitch);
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
