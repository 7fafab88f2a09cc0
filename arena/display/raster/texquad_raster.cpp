// Affine textured quads: a rectangular texture of 8-bit indices pinned by its four
// corners to the quad's four corners, interpolated along the two edge chains row
// by row and linearly across each span.
//
// The corner rotation picks which screen corner takes texel (0, 0); the quad sort
// of the flat quads then brings the top corner first, and the sort code selects
// the texture orientation that keeps every texture corner on its screen corner.
#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "arena/display/raster/raster.h"
#include "arena/display/raster/raster_common.h"

// The hand-scheduled loops below (i386 with SSE2) take every general register
// but the stack pointer. Builds that keep a frame pointer (the sanitizer and
// fuzzing builds) or do not optimise cannot give them that many, and draw by the
// C++ loops, which give the same pixels.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TQ_FRAME_POINTER_KEPT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
#define TQ_FRAME_POINTER_KEPT 1
#endif
#if defined(__i386__) && defined(__SSE2__) && !defined(TQ_FRAME_POINTER_KEPT)
#define TQ_HAND_SCHEDULED 1
#else
#define TQ_HAND_SCHEDULED 0
#endif

namespace arena {

bool raster::g_texQuadWholeSpans = true;

namespace {

using raster::RoundF;

enum class Variant { Keyed, Opaque, Backed, BackedDithered, Floor };

constexpr int kFloorTileSize = 32;
constexpr int32_t kFloorTileBytes = kFloorTileSize * kFloorTileSize;

// x in each 32-bit lane, as a constant.
constexpr __m128i EveryLane(uint32_t x) {
  const auto half = static_cast<long long>(uint64_t{x} << 32 | x);
  return __m128i{half, half};
}

// What a quad's texture (its texels and size) and its orientation give, the same
// from quad to quad while those stay the same (see g_texSetups).
struct TexSetup {
  // The whole-span path's constants (see the fields below and Inside).
  __m128i limits;  // {uLimit16, vLimit16, uLimit16, vLimit16}, sign bits flipped
  // The same for every texture (not copied with a set-up).
  static constexpr __m128i signBits = EveryLane(0x80000000u);  // 2^31 in every lane
  // 2^19, and 2^20 with its sign bit flipped (see Inside)
  static constexpr __m128i stepBias = EveryLane(1u << 19), stepLimit = EveryLane((1u << 20) ^ 0x80000000u);
  // the floor: the bits of V that make its row index
  static constexpr __m128i vMask = EveryLane((kFloorTileSize - 1) << 16);
  __m128i uMul, vMul;  // per 32-bit lane: 0, then the index's step
  // Texture addressing: texel (i, j) along U and V lies at
  //   origin + startOffset + (column index) x colStep + (row index) x rowStep,
  // where U counts rows instead of columns when swapUV is set (never for the floor).
  const uint8_t* origin;
  int32_t extent;  // bytes of the texture; reads are kept inside them
  int32_t startOffset;
  int32_t colStep;
  int32_t rowStep;
  const int32_t* rowProducts;  // the product table's row of rowStep, when it has one
  // The whole-span path (see fastPixels): a span whose coordinates stay inside
  // [0, uLimit) x [0, vLimit) texels from its first pixel to its last reads no
  // texel outside the texture and no row past the product table's 128, so its
  // texel offsets are plain sums and need no clamp. vLimit 0: V is not checked
  // (the floor wraps its rows).
  int32_t uLimit16, vLimit16;  // the limits in 16.16
  int32_t vStep;               // V's step alone
  __m128 maxUV;                // the chains' largest U and V (U' and V'): {U', V', U', V'}
  bool swapUV;
  bool fastSpans;
};

// The column table of the spans along a texel row (see RowSpan), kept from quad
// to quad: a span of count pixels from U = u by du reads the same columns in
// every row of an upright quad, and in every such quad of that size and U whose
// texture has the same U step.
struct ColumnTable {
  static constexpr int32_t kSize = 1024;
  __m128i key;    // {u, any, du, 0} of the span it was made for
  int32_t count;  // its pixel count (0: none)
  int32_t mul;    // U's multiplier (a lane of uMul)
  alignas(16) int32_t offsets[kSize];
};
// One a variant: the rasterizer draws on one thread.
template <Variant V>
ColumnTable g_columnTables;

template <Variant V>
struct TexQuad : TexSetup {
  // Target.
  uint8_t* surface;
  const int32_t* rowOffsets;  // the back buffer's, and the reciprocal table: held
  const float* recips;        // here, a span reads no global
  int32_t clipHeight;
  int32_t width;
  // The offsets of the spans that do not go through the column table (see Walk),
  // with room for kColumns, as many as the column table holds.
  static constexpr int32_t kColumns = ColumnTable::kSize;
  // Sheared spans up to this length draw each group as its offsets are made
  // (see Walk); longer ones go a table at a time.
  static constexpr int32_t kFusedSpan = 32;
  int32_t* offsets;
  // The chains {D.u, D.v, B.u, B.v} in texels on the rows of corner b, of the
  // first of c and d, and of the other (on corner a's row they are 0).
  __m128 atB, atLow, atHigh;
  // The chains' coordinates as one vector {D.u, D.v, B.u, B.v} and its change per
  // row: the lanes add and round exactly as four scalars would.
  __m128 chain, chainStep;
  // The backed variants' background of four pixels from a span's first visible
  // one, in pixel order, at 2 x (the row's parity) + (that pixel's parity,
  // counted from chain D's end). Entry 2 x (row parity) holds in bytes 0 and 1
  // the background of a span's pixels k even and odd (counted from chain D's
  // end). Dithered: the index plus the row's pattern.
  uint32_t backWords[4];
  // Whether the sheared rows' block holds this quad's values (see makeAsmBlock).
  bool asmBlockMade;
  // The quad's bottom row when it is a part of its own (corners c and d on one
  // row, on the screen; else INT32_MIN): an upright part just above it draws it
  // with its own last row as a pair (see UprightDraw), which leaves pairedRow at
  // it for row() to skip.
  int32_t bottomRow;
  int32_t pairedRow;

  // The chains of a part run from {D.u, D.v, B.u, B.v} on its first row to the
  // same on the row of the corner where it ends (values in texels). Their
  // coordinates are held in 16.16 units as floats, with their change per row.
  void part(int which, int32_t firstRow, int32_t endRow) {
    const __m128 from = which == 1 ? _mm_setzero_ps() : which == 2 ? atB : atLow;
    const __m128 to = which == 1 ? atB : which == 2 ? atLow : atHigh;
    const float r = raster::Recip16(static_cast<uint32_t>(endRow - firstRow));
    chain = _mm_mul_ps(from, _mm_set1_ps(65536.0f));
    chainStep = _mm_mul_ps(_mm_sub_ps(to, from), _mm_set1_ps(r));
  }

  bool row(int32_t y, float xbF, float xdF) {
    if (raster::RowVisible(y, clipHeight)) {
      if (y != pairedRow) oneRow(y, xbF, xdF, chain);
    } else if (y >= 0) {
      return false;  // below the screen
    }
    chain = _mm_add_ps(chain, chainStep);
    return true;
  }

  // Rows y .. end - 1 of a part. In an upright part (both edges vertical, and U
  // the same on every row of both chains) the rows on the screen go by
  // uprightRows, in any other by shearedRows; a part's last row alone (such as
  // an upright quad's bottom row, a part of its own) goes by row() (see oneRow),
  // which costs less than either's set-up.
  bool rows(int32_t y, int32_t end, raster::Chain& B, raster::Chain& D) {
    for (; y < end; ++y) {
      if (fastSpans && end - y > 1 && raster::RowVisible(y, clipHeight)) {
        // Tested only here: a part of one row (as an upright quad's last) needs
        // no test.
        const bool upright =
            B.slope == 0.0f && D.slope == 0.0f && (_mm_movemask_ps(_mm_cmpeq_ps(chainStep, _mm_setzero_ps())) & 5) == 5;
        const int32_t stop = std::min(end, clipHeight);
        y = upright ? uprightRows(y, stop, B.x, D.x) : shearedRows(y, stop, B, D);
        if (y == end) return true;
      }
      if (!row(y, B.x, D.x)) return false;
      B.x += B.slope;
      D.x += D.slope;
    }
    return true;
  }

  // Rows y .. stop - 1 (all on the screen) of an upright part, the chains' ends at
  // xbF and xdF on each, and the chains stepped past them; returns stop. Every row
  // has the same span ends, pixel count, U and U step as the first, which is
  // set up once. A row then only rounds its V and V step; when that step is 0 and
  // V lies inside the texture, the row's texels are one texel row read through
  // the column table, and the row is drawn from it directly. That is the path
  // span() takes for such a row, with the same values. Any other row, and every
  // row when the first's U fails the quick check or its span is longer than the
  // column table, goes to span().
  int32_t uprightRows(int32_t y, int32_t stop, float xbF, float xdF) {
    const int32_t xb = RoundF(xbF), xd = RoundF(xdF);
    const uint32_t n1 = xb >= xd ? static_cast<uint32_t>(xb) - static_cast<uint32_t>(xd)
                                 : static_cast<uint32_t>(xd) - static_cast<uint32_t>(xb);
    // The span must fit the column table (which also keeps n1 below the
    // reciprocal table's end).
    if (static_cast<uint32_t>(xb) < static_cast<uint32_t>(width) &&
        static_cast<uint32_t>(xd) < static_cast<uint32_t>(width) && n1 < static_cast<uint32_t>(kColumns)) {
      const float rn = recips[n1 + 1];
      const __m128 c = chain;
      const __m128i uvd =
          _mm_cvtps_epi32(_mm_movelh_ps(c, _mm_mul_ps(_mm_sub_ps(_mm_movehl_ps(c, c), c), _mm_set1_ps(rn))));
      const uint32_t u0 = Lane<0>(uvd);
      const int32_t du = static_cast<int32_t>(Lane<2>(uvd));
      // Inside's quick check of U with k = n1: du in [-2^19, 2^19), both ends in
      // [0, uLimit).
      const uint32_t uEnd = u0 + n1 * static_cast<uint32_t>(du);
      if (static_cast<uint32_t>(du) + (1u << 19) < (1u << 20) && u0 < static_cast<uint32_t>(uLimit16) &&
          uEnd < static_cast<uint32_t>(uLimit16)) {
        const int32_t count = static_cast<int32_t>(n1) + 1;
        // The column table of U, made as RowSpan makes it (its key's dv is 0).
        if (!ColumnsFit(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(uvd, g_columnTables<V>.key))), count)) {
          FillColumns(_mm_and_si128(uvd, _mm_setr_epi32(-1, -1, -1, 0)), count);
        }
        if (xb >= xd) {
          // A count of whole groups needs no last pixels.
          if ((count & 3) == 0) {
            UprightDraw<1, true>(y, stop, xbF, xdF, count, rn);
          } else {
            UprightDraw<1, false>(y, stop, xbF, xdF, count, rn);
          }
        } else {
          UprightDraw<-1, false>(y, stop, xbF, xdF, count, rn);
        }
        return stop;
      }
    }
    for (; y < stop; ++y) {
      span(y, xbF, xdF, chain);
      chain = _mm_add_ps(chain, chainStep);
    }
    return stop;
  }

  // Rows y .. stop - 1 (all on the screen) of any other part, the chains stepped
  // once a row; returns stop. A row whose span has both ends on the screen, at
  // most kFusedSpan pixels and coordinates that pass Inside's quick check is
  // drawn here from the values span() would give it, by FusedDraw as Walk draws
  // such a span; any other row goes to span(). (A row along a texel row,
  // which span() would draw through the column table, gets the same offsets
  // here.) Both chains' ends step as one vector {B.x, D.x} and are rounded
  // together, lane by lane as RoundF would. The values every row needs are held
  // in locals: the surface's stores cannot be taken to change them.
  int32_t shearedRows(int32_t y, int32_t stop, raster::Chain& B, raster::Chain& D) {
    if constexpr (kAsmRows) return asmShearedRows(y, stop, B, D);
    const uintptr_t start = reinterpret_cast<uintptr_t>(origin + startOffset);
    const RowConstants k(*this, _mm_set1_epi32(kAbsolute ? static_cast<int>(start) : 0), kAbsolute ? 0 : start);
    const InsideConstants in(*this);
    uint8_t* const target = surface;
    const int32_t* const offsetsOfRows = rowOffsets;
    const float* const recip = recips;
    const uint32_t w = static_cast<uint32_t>(width);
    const uint32_t back[2] = {backWords[0], backWords[2]};
    __m128 xs = _mm_setr_ps(B.x, D.x, 0.0f, 0.0f);
    const __m128 xStep = _mm_setr_ps(B.slope, D.slope, 0.0f, 0.0f);
    __m128 c = chain;
    const __m128 cStep = chainStep;
    for (; y < stop; ++y) {
      const __m128i xi = _mm_cvtps_epi32(xs);
      const int32_t xb = _mm_cvtsi128_si32(xi), xd = static_cast<int32_t>(Lane<1>(xi));
      const uint32_t n1 = xb >= xd ? static_cast<uint32_t>(xb) - static_cast<uint32_t>(xd)
                                   : static_cast<uint32_t>(xd) - static_cast<uint32_t>(xb);
      bool drawn = false;
      if (std::max(static_cast<uint32_t>(xb), static_cast<uint32_t>(xd)) < w &&
          n1 < static_cast<uint32_t>(kFusedSpan)) {
        const __m128 steps = _mm_mul_ps(_mm_sub_ps(_mm_movehl_ps(c, c), c), _mm_set1_ps(recip[n1 + 1]));
        const __m128i uvd = _mm_cvtps_epi32(_mm_movelh_ps(c, steps));
        if (in.quick(uvd, n1)) {
          uint8_t* const p = target + offsetsOfRows[y] + xd;
          if (xb >= xd) {
            FusedDraw<1>(p, static_cast<int32_t>(n1), uvd, back[y & 1], k);
          } else {
            FusedDraw<-1>(p, static_cast<int32_t>(n1), uvd, back[y & 1], k);
          }
          drawn = true;
        }
      }
      if (!drawn) span(y, _mm_cvtss_f32(xs), _mm_cvtss_f32(_mm_shuffle_ps(xs, xs, 1)), c);
      xs = _mm_add_ps(xs, xStep);
      c = _mm_add_ps(c, cStep);
    }
    B.x = _mm_cvtss_f32(xs);
    D.x = _mm_cvtss_f32(_mm_shuffle_ps(xs, xs, 1));
    chain = c;
    return stop;
  }

#if TQ_HAND_SCHEDULED
  // On i386 (kAsmRows) the sheared rows are drawn by hand-scheduled code
  // (AsmRows): with 8 XMM and 6 or 7 general registers, GCC's code for
  // the row loop spends a third of a row on copies, reloads of spilled constants
  // and spills. The values are those of the C++ row loop, lane by lane; only the
  // quick check's start test moves into the step compare's unused lanes, and the
  // test of both ends on the screen into the end compare's (see AsmBlock).
  static constexpr bool kAsmRows = true;

  // What the row loop reads, at fixed offsets from one register.
  struct alignas(16) AsmBlock {
    __m128 xStep, cStep;  // the ends' and the chains' steps a row
    __m128i steps;        // RowConstants::steps
    __m128i start;        // the texture's start in every lane
    __m128i rowMask;      // the floor's RowConstants::rowMask
    __m128i signBits;     // 2^31
    // InsideConstants::lastInside's U and V with the last column between:
    // {width - 1, U, width - 1, V}, sign bits flipped.
    __m128i lastInside;
    // The quick check's step compare, on all four lanes of {u, v, du, dv}: u and
    // v flipped against U's and V's last inside value (the start test), du and dv
    // biased as InsideConstants does.
    __m128i stepBias, lastStep;
    // A group's texels: their offsets from the start, stored at once, lanes 1
    // and 3 loaded (see TQ_GATHER).
    int32_t offs[4];
    const int32_t* rowOffsets;
    const float* recips;  // kRecipPairs
    uint8_t* target;
    uint32_t width;
    const int32_t* stop;  // rowOffsets + the part's stop
    // The backed kinds: the background of a last pixel in its low byte, by
    // 2 x (the row's parity) + (the pixel's parity), as backWords; and a
    // group's background word in address order in every lane (the operand of
    // the groups' and the pairs' masks), by 2 x (leftwards) + (the row's
    // parity). The backed kind of one background reads only the first of each.
    uint32_t pixelBacks[4];
    alignas(16) uint32_t groupBacks[4][4];
  };
#define TQ_XSTEP "0x00"
#define TQ_CSTEP "0x10"
#define TQ_STEPS "0x20"
#define TQ_START "0x30"
#define TQ_ROWMASK "0x40"
#define TQ_SIGN "0x50"
#define TQ_LASTIN "0x60"
#define TQ_BIAS "0x70"
#define TQ_LASTSTEP "0x80"
#define TQ_OFFS "0x90"
#define TQ_ROWS "0xa0"
#define TQ_RECIPS "0xa4"
#define TQ_TARGET "0xa8"
#define TQ_WIDTH "0xac"
#define TQ_STOP "0xb0"
#define TQ_PIXELBACKS "0xb4"
#define TQ_GROUPBACKS "0xd0"
  static_assert(offsetof(AsmBlock, steps) == 0x20 && offsetof(AsmBlock, rowMask) == 0x40);
  static_assert(offsetof(AsmBlock, signBits) == 0x50 && offsetof(AsmBlock, lastStep) == 0x80);
  static_assert(offsetof(AsmBlock, offs) == 0x90 && offsetof(AsmBlock, rowOffsets) == 0xa0);
  static_assert(offsetof(AsmBlock, width) == 0xac && offsetof(AsmBlock, stop) == 0xb0);
  static_assert(offsetof(AsmBlock, pixelBacks) == 0xb4 && offsetof(AsmBlock, groupBacks) == 0xd0);

// clang-format off
// The offsets of a group from the pairs a (v0) and b (v1), into v2: each
// pixel's {U index, V index} as 16-bit halves, one multiply-add, the start.
#define TQ_GROUP(FLOOR, KIND)                   \
  "movdqa %[v0], %[v2]\n\t"                     \
  "psrad $16, %[v2]\n\t"                        \
  "movdqa %[v1], %[v4]\n\t"                     \
  "psrad $16, %[v4]\n\t"                        \
  "packssdw %[v4], %[v2]\n\t"                   \
  FLOOR                                         \
  TQ_MADD_##KIND
// The offsets are from the texture's start, in acc (the texel loads' base).
// OPAQUE: the steps in v5, which spares each group a load; the others: the
// steps from the block.
#define TQ_MADD_OPAQUE "pmaddwd %[v5], %[v2]\n\t"
#define TQ_MADD_KEYED "pmaddwd " TQ_STEPS "(%[k]), %[v2]\n\t"
#define TQ_MADD_PLAIN TQ_MADD_KEYED

// A group's four texels to the surface (n + P0 .. n + P3 for lanes 0 to 3,
// WORD the lowest; A-D the lanes in address order), from the offsets in v2:
// lane 0 moved out, lane 2 shuffled down and moved out, lanes 1 and 3 stored
// with the others and loaded (each load forwards from the store). The row
// loop is bound by its loads: lanes 0 and 2 load nothing, while a shuffle
// and a move for the other two as well cost more than their loads. Every
// kind gathers the four into one word in address order (lane A's texel in its
// lowest byte) with one shift: lanes C and D first, written into its two low
// bytes and moved up, then B and A into the two low bytes again (in w, the
// texels' base in acc). OPAQUE
// stores the word as it is, one store a group; PLAIN and KEYED put the
// background (at BACK in the block) or the old pixels under its texels 0, as
// OverZeros does.
#define TQ_LANES "movdqa %[v2], " TQ_OFFS "(%[k])\n\t"
#define TQ_LANE_0 "movd %[v2], %[p]\n\t"
#define TQ_LANE_1 "mov " TQ_OFFS "+4(%[k]), %[p]\n\t"
#define TQ_LANE_2 "pshufd $2, %[v2], %[v4]\n\tmovd %[v4], %[p]\n\t"
#define TQ_LANE_3 "mov " TQ_OFFS "+12(%[k]), %[p]\n\t"
#define TQ_GATHER(A, B, C, D)                   \
  TQ_LANES                                      \
  TQ_LANE_##C                                   \
  "movzbl (%[acc],%[p]), %[w]\n\t"              \
  TQ_LANE_##D                                   \
  "movb (%[acc],%[p]), %h[w]\n\t"               \
  "shl $16, %[w]\n\t"                           \
  TQ_LANE_##B                                   \
  "movb (%[acc],%[p]), %h[w]\n\t"               \
  TQ_LANE_##A                                   \
  "movb (%[acc],%[p]), %b[w]\n\t"
#define TQ_STORE4_OPAQUE(P1, P2, P3, A, B, C, D, WORD, BACK) \
  TQ_GATHER(A, B, C, D)                         \
  "mov %[w], " WORD "(%[n])\n\t"
#define TQ_OVER(A, B, C, D)                     \
  TQ_GATHER(A, B, C, D)                         \
  "movd %[w], %[v2]\n\t"                        \
  "pxor %[v4], %[v4]\n\t"                       \
  "pcmpeqb %[v2], %[v4]\n\t"
#define TQ_STORE4_KEYED(P1, P2, P3, A, B, C, D, WORD, BACK) \
  TQ_OVER(A, B, C, D)                           \
  "movd " WORD "(%[n]), %[v5]\n\t"              \
  "pand %[v5], %[v4]\n\t"                       \
  "por %[v4], %[v2]\n\t"                        \
  "movd %[v2], " WORD "(%[n])\n\t"
#define TQ_STORE4_PLAIN(P1, P2, P3, A, B, C, D, WORD, BACK) \
  TQ_OVER(A, B, C, D)                           \
  "pand " TQ_GROUPBACKS "+" BACK "(%[k]), %[v4]\n\t" \
  "por %[v4], %[v2]\n\t"                        \
  "movd %[v2], " WORD "(%[n])\n\t"

// KEYED and PLAIN draw two groups at a time while at least eight pixels are
// left (t = n1 - 7 on entry, the pixel count less 8): the two words joined in
// address order (HOLD the first group's, PAIR then both; the other, SPARE,
// free), one mask, one merge and one 8-byte store at n + AT, n then stepped by
// STEP; on leaving t is again the pixel count less 4 (for the group loop).
#define TQ_PAIRS_OPAQUE(DIR, A, B, C, D, AT, STEP, JOIN, PAIR, SPARE, FLOOR, KIND, BACK) "sub $3, %[t]\n\t"
#define TQ_PAIRS_KEYED(DIR, A, B, C, D, AT, STEP, JOIN, PAIR, SPARE, FLOOR, KIND, BACK) \
  "sub $7, %[t]\n\t"                            \
  "js .Lone" DIR "%=\n"                         \
  ".Lpair" DIR "%=:\n\t"                        \
  TQ_GATHER(A, B, C, D)                         \
  "movd %[w], %[v5]\n\t"                        \
  "paddd %[v3], %[v0]\n\t"                      \
  "paddd %[v3], %[v1]\n\t"                      \
  TQ_GROUP(FLOOR, KIND)                         \
  TQ_GATHER(A, B, C, D)                         \
  "movd %[w], %[v4]\n\t"                        \
  JOIN                                          \
  "pxor %[v2], %[v2]\n\t"                       \
  "pcmpeqb %[" PAIR "], %[v2]\n\t"              \
  TQ_PAIRMASK_##KIND(AT, SPARE, BACK)           \
  "por %[v2], %[" PAIR "]\n\t"                  \
  "movq %[" PAIR "], " AT "(%[n])\n\t"          \
  "paddd %[v3], %[v0]\n\t"                      \
  "paddd %[v3], %[v1]\n\t"                      \
  TQ_GROUP(FLOOR, KIND)                         \
  "add $" STEP ", %[n]\n\t"                     \
  "sub $8, %[t]\n\t"                            \
  "jns .Lpair" DIR "%=\n"                       \
  ".Lone" DIR "%=:\n\t"                         \
  "add $4, %[t]\n\t"
#define TQ_PAIRS_PLAIN TQ_PAIRS_KEYED
#define TQ_PAIRMASK_KEYED(AT, SPARE, BACK)      \
  "movq " AT "(%[n]), %[" SPARE "]\n\t"         \
  "pand %[" SPARE "], %[v2]\n\t"
#define TQ_PAIRMASK_PLAIN(AT, SPARE, BACK) "pand " TQ_GROUPBACKS "+" BACK "(%[k]), %[v2]\n\t"

// The texel base in acc, and the opaque kinds' index steps in v5, for all rows.
#define TQ_ENTRY_KEYED "mov " TQ_START "(%[k]), %[acc]\n\t"
#define TQ_ENTRY_PLAIN TQ_ENTRY_KEYED
#define TQ_ENTRY_OPAQUE                         \
  TQ_ENTRY_KEYED                                \
  "movdqa " TQ_STEPS "(%[k]), %[v5]\n\t"

// A last pixel, its texel's address in p, to n + AT: as it is (OPAQUE), the
// old pixel kept under a texel 0 (KEYED), or the background there (PLAIN, the
// background at pixelBacks + BACK).
#define TQ_PUT_OPAQUE(AT, BACK)                 \
  "movzbl (%[acc],%[p]), %[p]\n\t"              \
  "mov %b[p], " AT "(%[n])\n\t"
#define TQ_PUT_KEYED(AT, BACK)                  \
  "movzbl (%[acc],%[p]), %[p]\n\t"              \
  "movzbl " AT "(%[n]), %[w]\n\t"               \
  "test %[p], %[p]\n\t"                         \
  "cmovz %[w], %[p]\n\t"                        \
  "mov %b[p], " AT "(%[n])\n\t"
#define TQ_PUT_PLAIN(AT, BACK)                  \
  "movzbl (%[acc],%[p]), %[p]\n\t"              \
  "test %[p], %[p]\n\t"                         \
  "cmovz " TQ_PIXELBACKS "+" BACK "(%[k]), %[p]\n\t" \
  "mov %b[p], " AT "(%[n])\n\t"

// One direction's groups and last pixels, pixel i at n + i x (P1): t holds n1
// (the pixel count less 1), n the first pixel's address and v2 the first
// group's offsets; a group's pixels go by TQ_STORE4 (A-D, WORD: see there), n
// then steps by STEP; the last count % 4 pixels come from v2's lanes. DIR
// names the labels of this copy, ROW those of its row loop. The backed kinds'
// backgrounds: the groups' at groupBacks + BACK, the last pixels' at
// pixelBacks + EVEN (a group's pixels 0 and 2) and + ODD (pixel 1).
#define TQ_SPAN(DIR, ROW, P1, P2, P3, STEP, A, B, C, D, WORD, PAIRAT, PAIRSTEP, JOIN, PAIR, SPARE, FLOOR, KIND, \
                BACK, EVEN, ODD)                \
  TQ_GROUP(FLOOR, KIND)                         \
  TQ_PAIRS_##KIND(DIR, A, B, C, D, PAIRAT, PAIRSTEP, JOIN, PAIR, SPARE, FLOOR, KIND, BACK) \
  "js .Ltail" DIR "%=\n"                        \
  ".Lgroup" DIR "%=:\n\t"                       \
  TQ_STORE4_##KIND(P1, P2, P3, A, B, C, D, WORD, BACK) \
  "paddd %[v3], %[v0]\n\t"                      \
  "paddd %[v3], %[v1]\n\t"                      \
  TQ_GROUP(FLOOR, KIND)                         \
  "add $" STEP ", %[n]\n\t"                     \
  "sub $4, %[t]\n\t"                            \
  "jns .Lgroup" DIR "%=\n"                      \
  ".Ltail" DIR "%=:\n\t"                        \
  "add $4, %[t]\n\t"                            \
  "jz .Lnext" ROW "%=\n\t"                      \
  "movd %[v2], %[p]\n\t"                        \
  TQ_PUT_##KIND("0", EVEN)                      \
  "cmp $1, %[t]\n\t"                            \
  "je .Lnext" ROW "%=\n\t"                      \
  "pshufd $1, %[v2], %[v4]\n\t"                 \
  "movd %[v4], %[p]\n\t"                        \
  TQ_PUT_##KIND(P1, ODD)                        \
  "cmp $2, %[t]\n\t"                            \
  "je .Lnext" ROW "%=\n\t"                      \
  "pshufd $2, %[v2], %[v4]\n\t"                 \
  "movd %[v4], %[p]\n\t"                        \
  TQ_PUT_##KIND(P2, EVEN)

// A row's set-up once its direction is known and t holds n1, the pixel count
// less 1 (drawn here when at most kFusedSpan - 1): {u, v, du, dv}, the quick
// check, the first pixel's address in n and the pairs of the first group.
// LANE: the pshufd selector that spreads n1 from v3 (lane 0 rightwards, 1
// leftwards) for the ends' products.
#define TQ_ROW_SETUP(CHECKED, LANE)                                               \
      "cmp $31, %[t]\n\t"                                                       \
      "ja .Lout%=\n\t"                                                          \
      /* uvd = {u, v, du, dv} in v2: the chains' differences over n1 + 1. */    \
      "pshufd $0xee, %[c], %[v1]\n\t"                                           \
      "subps %[c], %[v1]\n\t"                                                   \
      "mov " TQ_RECIPS "(%[k]), %[n]\n\t"                                       \
      "movq 8(%[n],%[t],8), %[v2]\n\t"                                          \
      "mulps %[v2], %[v1]\n\t"                                                  \
      "movaps %[c], %[v2]\n\t"                                                  \
      "movlhps %[v1], %[v2]\n\t"                                                \
      "cvtps2dq %[v2], %[v2]\n\t"                                               \
      /* The quick check, with the test of both ends on the screen: */          \
      /* {xd, u + n1 du, xb, v + n1 dv} against the limits (v0, from */         \
      /* {xd, xb, -, -}); the starts and the steps (v4). */                     \
      "punpckldq %[v2], %[v0]\n\t"                                              \
      "pxor " TQ_SIGN "(%[k]), %[v0]\n\t"                                       \
      "pshufd $0xfa, %[v2], %[v4]\n\t"                                          \
      "pshufd $" LANE ", %[v3], %[v3]\n\t"                                      \
      "pmuludq %[v3], %[v4]\n\t"                                                \
      "psllq $32, %[v4]\n\t"                                                    \
      "paddd %[v4], %[v0]\n\t"                                                  \
      "pcmpgtd " TQ_LASTIN "(%[k]), %[v0]\n\t"                                  \
      "movdqa %[v2], %[v4]\n\t"                                                 \
      "paddd " TQ_BIAS "(%[k]), %[v4]\n\t"                                      \
      "pcmpgtd " TQ_LASTSTEP "(%[k]), %[v4]\n\t"                                \
      "packssdw %[v4], %[v0]\n\t"                                               \
      "pmovmskb %[v0], %[n]\n\t"                                                \
      "test $" CHECKED ", %[n]\n\t"                                             \
      "jnz .Lout%=\n\t"                                                         \
      /* n: the first pixel's address. */                                       \
      "mov (%[y]), %[n]\n\t"                                                    \
      "add " TQ_TARGET "(%[k]), %[n]\n\t"                                       \
      "add %[p], %[n]\n\t"                                                      \
      /* The pairs a = {u, v, u + du, v + dv} (v0) and b = a + 2 {du, dv} */    \
      /* (v1), both stepped by v3 = 4 {du, dv}; the first group's offsets. */   \
      "pshufd $0xee, %[v2], %[v3]\n\t"                                          \
      "movdqa %[v2], %[v0]\n\t"                                                 \
      "pslldq $8, %[v0]\n\t"                                                    \
      "paddd %[v2], %[v0]\n\t"                                                  \
      "paddd %[v3], %[v3]\n\t"                                                  \
      "movdqa %[v0], %[v1]\n\t"                                                 \
      "paddd %[v3], %[v1]\n\t"                                                  \
      "paddd %[v3], %[v3]\n\t"

// One row, and the next from .Lnext ROW on (continuing at .Lrow NEXT). General
// registers: y the row's entry in rowOffsets (see TQ_ROW_AT), k the block, p
// the end xd, then each texel; n the first pixel's address; t the pixel count
// less 1, first xb - xd, whose sign gives the direction (each direction has its
// own copy of the row's set-up; v3 holds {xb - xd, xd - xb, -, -} for its
// quick check); acc the texels' base; w a group's word. The ends' difference
// is made in v3, so that xd and it are the only values moved to general
// registers. XMM: xs the ends {B.x, D.x},
// c the chains {D.u, D.v, B.u, B.v}, v0-v5 as the comments say. The backed
// kinds' backgrounds (see TQ_SPAN) rightwards at RIGHT, leftwards at LEFT.
#define TQ_ROW(ROW, NEXT, FLOOR, CHECKED, KIND, RIGHT, LEFT, EVEN, ODD)          \
      ".Lrow" ROW "%=:\n\t"                                                     \
      /* Both ends rounded: {xd, xb, -, -} in v0 (for the set-up's test of */   \
      /* both on the screen), xd in p, xb - xd in t. */                         \
      "cvtps2dq %[xs], %[v3]\n\t"                                               \
      "pshufd $0x11, %[v3], %[v0]\n\t"                                          \
      "psubd %[v0], %[v3]\n\t"                                                  \
      "movd %[v0], %[p]\n\t"                                                    \
      "movd %[v3], %[t]\n\t"                                                    \
      "test %[t], %[t]\n\t"                                                     \
      "js .Lleft" ROW "%=\n\t"                                                  \
      /* Rightwards (xb >= xd): pixel i at n + i. */                            \
      TQ_ROW_SETUP(CHECKED, "0")                                                \
      TQ_SPAN("r" ROW, ROW, "1", "2", "3", "4", 0, 1, 2, 3, "0", "0", "8", \
              "punpckldq %[v4], %[v5]\n\t", "v5", "v4", FLOOR, KIND, RIGHT, EVEN, ODD) \
      ".Lnext" ROW "%=:\n\t"                                                    \
      "addps " TQ_XSTEP "(%[k]), %[xs]\n\t"                                     \
      "addps " TQ_CSTEP "(%[k]), %[c]\n\t"                                      \
      "add $4, %[y]\n\t"                                                        \
      "cmp " TQ_STOP "(%[k]), %[y]\n\t"                                         \
      "jb .Lrow" NEXT "%=\n\t"                                                  \
      "jmp .Lout%=\n"                                                           \
      /* Leftwards: pixel i at n - i. */                                        \
      ".Lleft" ROW "%=:\n\t"                                                    \
      "neg %[t]\n\t"                                                            \
      TQ_ROW_SETUP(CHECKED, "0x55")                                             \
      TQ_SPAN("l" ROW, ROW, "-1", "-2", "-3", "-4", 3, 2, 1, 0, "-3", "-7", "-8", \
              "punpckldq %[v5], %[v4]\n\t", "v4", "v5", FLOOR, KIND, LEFT, EVEN, ODD) \
      "jmp .Lnext" ROW "%=\n"

// y from the row to its entry in rowOffsets (the row loop's y, which spares
// each row a load; back to the row on leaving). The dithered kind's entry
// tests the row's parity first (lea leaves the flags).
#define TQ_ROW_AT "mov " TQ_ROWS "(%[k]), %[n]\n\tlea (%[n],%[y],4), %[y]\n\t"
#define TQ_ROW_AT_BY_PARITY                     \
  "mov " TQ_ROWS "(%[k]), %[n]\n\t"            \
  "test $1, %[y]\n\t"                          \
  "lea (%[n],%[y],4), %[y]\n\t"                \
  "jnz .Lrow1%=\n"
// The row loop, ROWS its rows (TQ_ROW).
#define TQ_ROWS_ASM(ROWS, KIND)                                                 \
  __asm__ volatile(                                                             \
      TQ_ENTRY_##KIND                                                           \
      ROWS                                                                      \
      ".Lout%=:\n\t"                                                           \
      "sub " TQ_ROWS "(%[k]), %[y]\n\t"                                         \
      "sar $2, %[y]"                                                            \
      : [y] "+r"(y), [xs] "+x"(xs), [c] "+x"(c), [p] "=&q"(p), [w] "=&q"(w),   \
        [acc] "=&r"(acc), [n] "=&r"(n), [t] "=&r"(t), [v0] "=&x"(v0),           \
        [v1] "=&x"(v1), [v2] "=&x"(v2), [v3] "=&x"(v3), [v4] "=&x"(v4),         \
        [v5] "=&x"(v5)                                                          \
      : [k] "r"(&blk)                                                           \
      : "memory", "cc")
  // clang-format on

  // Rows y .. stop - 1 as the C++ loop of shearedRows draws them in place, the
  // ends xs and the chains c stepped once a row; returns the first row that this
  // loop does not draw (stop, or a row for span()), with xs and c at that row.
  // Inlined: called out of line, a part whose rows mostly go to span() (64 px
  // quads) ran up to 9% slower for the backed kinds, xs and c passing through
  // memory on every such row.
  [[gnu::always_inline]] static int32_t AsmRows(int32_t y, __m128& xs, __m128& c, AsmBlock& blk) {
    int32_t p, n, acc, t;
    uint32_t w;
    __m128i v0, v1, v2, v3, v4, v5;
    // The checked bits of the packed compares: xd 0-1, U's end 2-3, xb 4-5, V's end 6-7, U's start 8-9, V's
    // 10-11, du 12-13 and dv 14-15 (V is not checked on the floor).
    if constexpr (V == Variant::Floor) {
      TQ_ROWS_ASM(TQ_ROW_AT TQ_ROW("", "", "pand " TQ_ROWMASK "(%[k]), %[v2]\n\t", "0x333f", OPAQUE, "", "", "", ""),
                  OPAQUE);
    } else if constexpr (V == Variant::Opaque) {
      TQ_ROWS_ASM(TQ_ROW_AT TQ_ROW("", "", "", "0xffff", OPAQUE, "", "", "", ""), OPAQUE);
    } else if constexpr (V == Variant::Keyed) {
      TQ_ROWS_ASM(TQ_ROW_AT TQ_ROW("", "", "", "0xffff", KEYED, "", "", "", ""), KEYED);
    } else if constexpr (V == Variant::Backed) {
      // One background for every row, pixel and direction.
      TQ_ROWS_ASM(TQ_ROW_AT TQ_ROW("", "", "", "0xffff", PLAIN, "0", "0", "0", "0"), PLAIN);
    } else {
      // The dithered kind: a copy of the row for each row parity, which then
      // needs no test, each going on to the other (pixelBacks and groupBacks
      // as backWords: see AsmBlock).
      TQ_ROWS_ASM(TQ_ROW_AT_BY_PARITY TQ_ROW("0", "1", "", "0xffff", PLAIN, "0", "32", "0", "4")
                      TQ_ROW("1", "0", "", "0xffff", PLAIN, "16", "48", "8", "12"),
                  PLAIN);
    }
    return y;
  }

  // {1 / n, 1 / n} for n of 1 to kFusedSpan, as the reciprocal table holds
  // them: a row's pixel count picks its pair, the multiplier of both chains'
  // differences.
  struct RecipPairs {
    alignas(16) float lanes[kFusedSpan + 1][2];
    constexpr RecipPairs() : lanes{} {
      for (int n = 0; n <= kFusedSpan; ++n) lanes[n][0] = lanes[n][1] = n == 0 ? 1.0f : 1.0f / static_cast<float>(n);
    }
  };
  static constexpr RecipPairs kRecipPairs{};

  // The block of AsmRows: the quad's values, made by its first sheared part,
  // and the part's own (the steps and the last row).
  AsmBlock asmBlock;

  // The quad's values of asmBlock: the same in every part.
  [[gnu::noinline]] void makeAsmBlock() {
    const InsideConstants in(*this);
    const RowConstants k(*this, _mm_set1_epi32(static_cast<int>(reinterpret_cast<uintptr_t>(origin + startOffset))), 0);
    AsmBlock& blk = asmBlock;
    blk.steps = k.steps;
    blk.start = k.start;
    blk.rowMask = k.rowMask;
    blk.signBits = in.signBits;
    blk.lastInside =
        _mm_unpacklo_epi32(_mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(width) - 1) ^ 0x80000000u)),
                           _mm_shuffle_epi32(in.lastInside, _MM_SHUFFLE(2, 2, 2, 0)));
    blk.stepBias = _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(in.signBits), _mm_castsi128_ps(in.stepBias), _MM_SHUFFLE(3, 2, 1, 0)));
    blk.lastStep = _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(in.lastInside), _mm_castsi128_ps(in.lastStep), _MM_SHUFFLE(3, 2, 2, 0)));
    blk.rowOffsets = rowOffsets;
    blk.recips = kRecipPairs.lanes[0];
    blk.target = surface;
    blk.width = static_cast<uint32_t>(width);
    if constexpr (V == Variant::Backed) {
      // Its rows read only the first of each.
      _mm_store_si128(reinterpret_cast<__m128i*>(blk.groupBacks[0]), _mm_set1_epi32(static_cast<int>(backWords[0])));
      blk.pixelBacks[0] = backWords[0];
    } else if constexpr (V == Variant::BackedDithered) {
      // backWords: rightwards the row's word (2 x parity), leftwards the same
      // word in the other byte order (2 x parity + 1), whose low byte is the
      // background of a pixel 1.
      std::memcpy(blk.pixelBacks, backWords, sizeof blk.pixelBacks);
      for (int i = 0; i < 4; ++i) {
        _mm_store_si128(reinterpret_cast<__m128i*>(blk.groupBacks[(i & 1) << 1 | i >> 1]),
                        _mm_set1_epi32(static_cast<int>(backWords[i])));
      }
    }
    asmBlockMade = true;
  }

  // shearedRows by AsmRows: the rows it leaves go to span(), one at a time.
  [[gnu::noinline]] int32_t asmShearedRows(int32_t y, int32_t stop, raster::Chain& B, raster::Chain& D) {
    if (!asmBlockMade) makeAsmBlock();
    AsmBlock& blk = asmBlock;
    blk.xStep = _mm_setr_ps(B.slope, D.slope, 0.0f, 0.0f);
    blk.cStep = chainStep;
    blk.stop = rowOffsets + stop;
    __m128 xs = _mm_setr_ps(B.x, D.x, 0.0f, 0.0f);
    __m128 c = chain;
    for (;;) {
      // (A surface of no columns: its last column would pass every end.)
      if (width != 0) [[likely]]
        y = AsmRows(y, xs, c, blk);
      if (y >= stop) break;
      span(y, _mm_cvtss_f32(xs), _mm_cvtss_f32(_mm_shuffle_ps(xs, xs, 1)), c);
      xs = _mm_add_ps(xs, blk.xStep);
      c = _mm_add_ps(c, blk.cStep);
      if (++y == stop) break;
    }
    B.x = _mm_cvtss_f32(xs);
    D.x = _mm_cvtss_f32(_mm_shuffle_ps(xs, xs, 1));
    chain = c;
    return stop;
  }
#else
  static constexpr bool kAsmRows = false;
  int32_t asmShearedRows(int32_t, int32_t, raster::Chain&, raster::Chain&) { return 0; }
#endif

  // What FusedDraw needs of the texture: the steps of its two indices (see
  // fastPixels) as the 16-bit halves of each lane, the floor's mask of the V
  // index (rows wrap within the tile, as VPart makes them), and the texture's
  // start: in every lane, or as the base of the offsets where addresses do not
  // fit in 32 bits (see Texel).
  struct RowConstants {
    __m128i steps;    // in each lane: U's step in the lower half, V's in the upper
    __m128i rowMask;  // the floor: keeps the U index and the V index's row in its tile
    __m128i start;
    uintptr_t base;
    RowConstants(const TexQuad& q, __m128i start, uintptr_t base)
        : steps(_mm_or_si128(_mm_srli_epi32(q.uMul, 16), q.vMul)),
          rowMask(_mm_set1_epi32(0xFFFF | (kFloorTileSize - 1) << 16)),
          start(start),
          base(base) {}
  };

  // Inside's quick check for a span of at most kFusedSpan pixels: true when
  // InsideBits' test of the ends and the steps passes. The same compares with
  // the ends in the lanes {u + k du, u, v + k dv, v}, the sign flips folded into
  // the constants, k's multiplier read from a table, and each compare turned
  // round (a value below a limit is one not above the limit less 1), which
  // lets it work on the value in place.
  struct InsideConstants {
    __m128i lastInside;  // {uLimit16, uLimit16, vLimit16, vLimit16} less 1, sign bits flipped
    __m128i signBits;    // 2^31 in every lane
    __m128i stepBias;    // 2^19 + 2^31: a step in [-2^19, 2^19), biased and flipped
    __m128i lastStep;    // 2^20 less 1, flipped
    explicit InsideConstants(const TexQuad& q)
        : lastInside(_mm_sub_epi32(_mm_shuffle_epi32(q.limits, _MM_SHUFFLE(1, 1, 0, 0)), _mm_set1_epi32(1))),
          signBits(q.signBits),
          stepBias(_mm_xor_si128(q.stepBias, q.signBits)),
          lastStep(_mm_sub_epi32(q.stepLimit, _mm_set1_epi32(1))) {}
    bool quick(__m128i uvd, uint32_t k) const {
      // Lanes 0 and 2 of the product: k du and k dv.
      const __m128i products = _mm_mul_epu32(_mm_shuffle_epi32(uvd, _MM_SHUFFLE(3, 3, 2, 2)),
                                             _mm_load_si128(reinterpret_cast<const __m128i*>(kMultipliers[k])));
      const __m128i ends = _mm_add_epi32(_mm_shuffle_epi32(_mm_xor_si128(uvd, signBits), _MM_SHUFFLE(1, 1, 0, 0)),
                                         _mm_and_si128(products, _mm_setr_epi32(-1, 0, -1, 0)));
      const __m128i outside = _mm_cmpgt_epi32(ends, lastInside);
      const __m128i stepsFar = _mm_cmpgt_epi32(_mm_add_epi32(uvd, stepBias), lastStep);
      // Bits after packing, two a lane: U's ends 0-3, V's 4-7, du 12-13, dv 14-15.
      constexpr int kChecked = V == Variant::Floor ? 0x300F : 0xF0FF;
      return (_mm_movemask_epi8(_mm_packs_epi32(outside, stepsFar)) & kChecked) == 0;
    }
    // {k, 0, k, 0} for each k of a span up to kFusedSpan pixels.
    struct Multipliers {
      alignas(16) uint32_t lanes[kFusedSpan][4];
      constexpr Multipliers() : lanes{} {
        for (uint32_t k = 0; k < kFusedSpan; ++k) {
          lanes[k][0] = k;
          lanes[k][2] = k;
        }
      }
      const uint32_t* operator[](uint32_t k) const { return lanes[k]; }
    };
    static constexpr Multipliers kMultipliers{};
  };

  // A span of n1 + 1 pixels (at most kFusedSpan) from p in direction kStep that
  // stays inside the texture, from uvd = {u, v, du, dv}, backWord as for Draw:
  // each group's four texel addresses are made and drawn at once, the last
  // count % 4 pixels one by one from the last group's addresses. The addresses
  // are Walk's (the same index products and sums), from one multiply-add of
  // both indices instead of one for each.
  template <int kStep>
  [[gnu::always_inline]] static void FusedDraw(uint8_t* p, int32_t n1, __m128i uvd, uint32_t backWord,
                                               const RowConstants& k) {
    // Pixels 0 and 1, and 2 and 3, as {u, v, u + du, v + dv} pairs; both step
    // by four pixels at once.
    const __m128i pair =
        _mm_add_epi32(_mm_shuffle_epi32(uvd, _MM_SHUFFLE(1, 0, 1, 0)), _mm_unpackhi_epi64(_mm_setzero_si128(), uvd));
    const __m128i twice = _mm_slli_epi32(_mm_shuffle_epi32(uvd, _MM_SHUFFLE(3, 2, 3, 2)), 1);
    __m128i a = pair, b = _mm_add_epi32(pair, twice);
    const __m128i step = _mm_add_epi32(twice, twice);
    const uint32_t groupBack = kStep < 0 ? __builtin_bswap32(backWord) : backWord;
    uint8_t* dst = kStep > 0 ? p : p - 3;
    int32_t left = n1 + 1;
    __m128i o;
    for (;;) {
      // Each pixel's {U index, V index} as two 16-bit halves (the indices lie in
      // 16 bits: see fastPixels), then one multiply-add for its offset.
      __m128i indices = _mm_packs_epi32(_mm_srai_epi32(a, 16), _mm_srai_epi32(b, 16));
      if constexpr (V == Variant::Floor) indices = _mm_and_si128(indices, k.rowMask);
      o = _mm_add_epi32(_mm_madd_epi16(indices, k.steps), k.start);
      if (left < 4) break;
      Store<kStep>(dst, Texel(k.base, static_cast<int32_t>(Lane<0>(o))),
                   Texel(k.base, static_cast<int32_t>(Lane<1>(o))), Texel(k.base, static_cast<int32_t>(Lane<2>(o))),
                   Texel(k.base, static_cast<int32_t>(Lane<3>(o))), groupBack);
      a = _mm_add_epi32(a, step);
      b = _mm_add_epi32(b, step);
      dst += 4 * kStep;
      left -= 4;
    }
    uint8_t* const q = kStep > 0 ? dst : dst + 3;
    if (left == 0) return;
    put(q, Texel(k.base, static_cast<int32_t>(Lane<0>(o))), static_cast<uint8_t>(backWord));
    if (left == 1) return;
    put(q + kStep, Texel(k.base, static_cast<int32_t>(Lane<1>(o))), static_cast<uint8_t>(backWord >> 8));
    if (left == 2) return;
    put(q + 2 * kStep, Texel(k.base, static_cast<int32_t>(Lane<2>(o))), static_cast<uint8_t>(backWord));
  }

  // The rows of uprightRows once its columns are set: spans of count pixels in
  // direction kStep from column RoundF(xdF), rn the reciprocal of the count. A
  // row left to span() never takes its column-table path (that needs the step
  // of 0 and a V inside the texture, which are drawn here), so the table stays.
  // Rows go two at a time: both rows' V and V step are rounded at once, lane by
  // lane as for one row, and when both take the column table, one pass over it
  // draws both (see DrawPair). The values every row needs are held in locals:
  // the surface's stores cannot be taken to change them.
  template <int kStep, bool kWholeGroups>
  void UprightDraw(int32_t y, int32_t stop, float xbF, float xdF, int32_t count, float rn) {
    uint8_t* const line = surface + RoundF(xdF);
    const int32_t* const offsetsOfRows = rowOffsets;
    const int32_t* cols = g_columnTables<V>.offsets;
    // Held in a register, as the other row-wide values are: rebuilt from the
    // table's address at every use it costs more registers in the group loop.
    asm("" : "+r"(cols));
    const uintptr_t start = reinterpret_cast<uintptr_t>(origin + startOffset);
    // Every pair starts on a row of y's parity: the backgrounds of its two rows
    // are the same in every pair.
    const uint32_t backFirst = backWords[(y & 1) << 1], backSecond = backWords[(~y & 1) << 1];
    const __m128i rowMask = vMask, rowMul = vMul;
    // {v, v', dv, dv'} (rows y and y + 1) take the column table where, taken
    // unsigned, they lie below {vLimit, vLimit, 1, 1}: one signed compare with the
    // sign bits flipped. The floor does not check V.
    const __m128i sign = signBits;
    const __m128i below = _mm_xor_si128(_mm_setr_epi32(vLimit16, vLimit16, 1, 1), sign);
    constexpr int kFirst = V == Variant::Floor ? 4 : 5, kSecond = kFirst << 1, kBoth = kFirst | kSecond;
    const __m128 r = _mm_set1_ps(rn), s = chainStep;
    __m128 c = chain;
    // {v, v', dv, dv'} of the rows of chains c0 and c1, as each row's own would be
    // rounded, and the lanes that pass the column path's test.
    const auto rowsOf = [&](__m128 c0, __m128 c1, int& ok) {
      const __m128 d = _mm_shuffle_ps(c0, c1, _MM_SHUFFLE(1, 1, 1, 1));  // {D.v, D.v, D.v', D.v'}
      const __m128 e = _mm_mul_ps(_mm_sub_ps(_mm_shuffle_ps(c0, c1, _MM_SHUFFLE(3, 3, 3, 3)), d), r);
      const __m128i q = _mm_cvtps_epi32(_mm_shuffle_ps(d, e, _MM_SHUFFLE(2, 0, 2, 0)));
      ok = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(below, _mm_xor_si128(q, sign))));
      // Each row's texel row: (V index) x (V's step), the floor's wrapped.
      return _mm_madd_epi16(V == Variant::Floor ? _mm_and_si128(q, rowMask) : q, rowMul);
    };
    const auto texelRow = [start](uint32_t part) {
      return start + static_cast<uintptr_t>(static_cast<intptr_t>(static_cast<int32_t>(part)));
    };
    // Rows r0 and r0 + 1 of chains c0 and c1.
    const auto pair = [&](int32_t r0, __m128 c0, __m128 c1) __attribute__((always_inline)) {
      int ok;
      const __m128i parts = rowsOf(c0, c1, ok);
      if ((ok & kBoth) == kBoth) {
        DrawPair<kStep, kWholeGroups>(line + offsetsOfRows[r0], line + offsetsOfRows[r0 + 1], count,
                                      texelRow(Lane<0>(parts)), texelRow(Lane<1>(parts)), cols, backFirst, backSecond);
      } else {
        if ((ok & kFirst) == kFirst) {
          Draw<kStep>(line + offsetsOfRows[r0], count, texelRow(Lane<0>(parts)), cols, backFirst);
        } else {
          span(r0, xbF, xdF, c0);
        }
        if ((ok & kSecond) == kSecond) {
          Draw<kStep>(line + offsetsOfRows[r0 + 1], count, texelRow(Lane<1>(parts)), cols, backSecond);
        } else {
          span(r0 + 1, xbF, xdF, c1);
        }
      }
    };
    for (; stop - y > 1; y += 2) {
      const __m128 c1 = _mm_add_ps(c, s);
      pair(y, c, c1);
      c = _mm_add_ps(c1, s);
    }
    if (y < stop) {
      // The last row, with the quad's bottom row as a pair when that row comes
      // next (this part ends at it, on the screen), its chains those part()
      // gives it. This part is then the middle one (the first is never upright:
      // its U on chain B runs from 0 to U'), so the bottom row's ends are this
      // part's (corner c lies under b on the vertical edge b-c, d under a on
      // a-d), and its U on either chain (lanes 0 and 2 of corner c's row: 0 and
      // U') is that of every row of this part: it reads the same columns. Else
      // the last row goes alone (its pair's second lanes unused).
      if (y + 1 == bottomRow) {
        pair(y, c, _mm_mul_ps(atLow, _mm_set1_ps(65536.0f)));
        pairedRow = bottomRow;
      } else {
        int ok;
        const __m128i parts = rowsOf(c, c, ok);
        if ((ok & kFirst) == kFirst) {
          Draw<kStep>(line + offsetsOfRows[y], count, texelRow(Lane<0>(parts)), cols, backFirst);
        } else {
          span(y, xbF, xdF, c);
        }
      }
      c = _mm_add_ps(c, s);
    }
    chain = c;
  }

  // Row y (on the screen) of chains c alone, as row() draws it. A span along a
  // texel row whose columns the column table already holds (an upright quad's
  // bottom row, after the rows above it) is drawn from the table here, as span()
  // would draw it but with fewer checks: both ends on the screen, U and V inside
  // the texture, V's step 0, the table's U, U step and pixel count. Any other row
  // goes to span().
  [[gnu::noinline]] void oneRow(int32_t y, float xbF, float xdF, __m128 c) {
    const int32_t xb = RoundF(xbF), xd = RoundF(xdF);
    const uint32_t n1 = xb >= xd ? static_cast<uint32_t>(xb) - static_cast<uint32_t>(xd)
                                 : static_cast<uint32_t>(xd) - static_cast<uint32_t>(xb);
    if (fastSpans && static_cast<uint32_t>(xb) < static_cast<uint32_t>(width) &&
        static_cast<uint32_t>(xd) < static_cast<uint32_t>(width) && n1 < static_cast<uint32_t>(kColumns)) {
      const __m128i uvd = _mm_cvtps_epi32(
          _mm_movelh_ps(c, _mm_mul_ps(_mm_sub_ps(_mm_movehl_ps(c, c), c), _mm_set1_ps(recips[n1 + 1]))));
      const int32_t count = static_cast<int32_t>(n1) + 1;
      const int same = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(uvd, g_columnTables<V>.key)));
      const uint32_t u0 = Lane<0>(uvd), v = Lane<1>(uvd);
      // The table was filled for this U, U step and count only after their span
      // passed Inside, so the U of every pixel between two ends inside lies
      // inside too (the key's V step is 0: lane 3).
      const uint32_t uEnd = u0 + n1 * Lane<2>(uvd);
      if ((same & 8) != 0 && ColumnsFit(same, count) && u0 < static_cast<uint32_t>(uLimit16) &&
          uEnd < static_cast<uint32_t>(uLimit16) && (V == Variant::Floor || v < static_cast<uint32_t>(vLimit16))) {
        int32_t row = static_cast<int32_t>(v) >> 16;
        if constexpr (V == Variant::Floor) row &= kFloorTileSize - 1;
        const uintptr_t texels = reinterpret_cast<uintptr_t>(origin + startOffset + row * vStep);
        uint8_t* const p = surface + rowOffsets[y] + xd;
        // The table's address held in a register, as in UprightDraw.
        const int32_t* cols = g_columnTables<V>.offsets;
        asm("" : "+r"(cols));
        if (xb >= xd) {
          Draw<1>(p, count, texels, cols, backWords[(y & 1) << 1]);
        } else {
          Draw<-1>(p, count, texels, cols, backWords[(y & 1) << 1]);
        }
        return;
      }
    }
    span(y, xbF, xdF, c);
  }

  [[gnu::noinline]] void span(int32_t y, float xbF, float xdF, __m128 c) {
    const int32_t xb = RoundF(xbF), xd = RoundF(xdF);
    const bool rightwards = xb >= xd;
    // The span runs from column xd to xb; its pixels on the screen are x .. xEnd,
    // `first` pixels after xd (counted modulo 2^32, which is all the coordinates
    // and the parity below need). n1 is its pixel count less one (exact in 32 bits).
    const uint32_t n1 = rightwards ? static_cast<uint32_t>(xb) - static_cast<uint32_t>(xd)
                                   : static_cast<uint32_t>(xd) - static_cast<uint32_t>(xb);
    int32_t x = xd, count;
    uint32_t first = 0;
    if (static_cast<uint32_t>(xb) < static_cast<uint32_t>(width) &&
        static_cast<uint32_t>(xd) < static_cast<uint32_t>(width)) {
      count = static_cast<int32_t>(n1) + 1;  // both ends on the screen
    } else if (rightwards) {
      if (xd >= width || xb < 0) return;
      x = std::max(xd, 0);
      count = std::min(xb, width - 1) - x + 1;
      first = static_cast<uint32_t>(x) - static_cast<uint32_t>(xd);
    } else {
      if (xb >= width || xd < 0) return;
      x = std::min(xd, width - 1);
      count = x - std::max(xb, 0) + 1;
      first = static_cast<uint32_t>(xd) - static_cast<uint32_t>(x);
    }
    // The count picks the step's reciprocal; a span of 2^31 - 1 pixels or more
    // (from corners far outside the screen) gets a step of 0.
    const float rn = n1 < kRecipTableSize - 1 ? recips[n1 + 1] : LongRecip(n1);
    // {u0, v0, du, dv}: chain D's coordinates and the steps (B - D) / count, each
    // rounded from its float as one scalar would be.
    const __m128 steps = _mm_mul_ps(_mm_sub_ps(_mm_movehl_ps(c, c), c), _mm_set1_ps(rn));
    __m128i uvd = _mm_cvtps_epi32(_mm_movelh_ps(c, steps));
    // 32-bit coordinates of the first visible pixel; they advance by whole steps,
    // clipped pixels included.
    if (first != 0) uvd = _mm_add_epi32(uvd, Times(uvd, first));
    uint8_t* const p = surface + rowOffsets[y] + x;
    const uint32_t parity0 = first & 1;
    if (fastSpans && Inside(uvd, count - 1)) {
      const uint32_t backWord = backWords[(y & 1) << 1 | parity0];
      if (rightwards) {
        fastPixels<1>(p, count, uvd, backWord);
      } else {
        fastPixels<-1>(p, count, uvd, backWord);
      }
      return;
    }
    const uint32_t u = Lane<0>(uvd), v = Lane<1>(uvd);
    const int32_t du = static_cast<int32_t>(Lane<2>(uvd)), dv = static_cast<int32_t>(Lane<3>(uvd));
    const uint32_t pair = backWords[(y & 1) << 1];
    const uint8_t back[2] = {static_cast<uint8_t>(pair), static_cast<uint8_t>(pair >> 8)};
    if (swapUV) {
      pixels<true>(p, rightwards ? 1 : -1, count, u, v, du, dv, back, parity0);
    } else {
      pixels<false>(p, rightwards ? 1 : -1, count, u, v, du, dv, back, parity0);
    }
  }

  // 1 / (n1 + 1) past the table's end, 0 from 2^31 - 1.
  [[gnu::noinline]] static float LongRecip(uint32_t n1) {
    return n1 < 0x7FFFFFFEu ? 1.0f / static_cast<float>(n1 + 1) : 0.0f;
  }

  // Lane i of a vector of 32-bit values.
  template <int kLane>
  static uint32_t Lane(__m128i a) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(a, kLane)));
  }

  // {k du, k dv, 0, 0} (products modulo 2^32) from {u, v, du, dv}.
  static __m128i Times(__m128i uvd, uint32_t k) {
    const __m128i products =
        _mm_mul_epu32(_mm_shuffle_epi32(uvd, _MM_SHUFFLE(3, 3, 2, 2)), _mm_set1_epi32(static_cast<int>(k)));
    return _mm_move_epi64(_mm_shuffle_epi32(products, _MM_SHUFFLE(3, 3, 2, 0)));
  }

  // True when the 16.16 coordinates of pixels 0..k of a span (32-bit sums of the
  // steps; uvd holds {u, v, du, dv}) all lie in [0, uLimit) x [0, vLimit) (V not
  // checked for the floor). With k below 2^11 and both steps in [-2^19, 2^19),
  // k x d lies within 2^30 and a sum, taken unsigned, cannot wrap back below a
  // limit (under 2^31): the common span needs no overflow test, and its four
  // compares (unsigned, by flipping the sign bits) go at once.
  // The masks' bits of InsideBits (two a lane): ends from 0, steps from 8.
  static constexpr int kEnds = V == Variant::Floor ? 0x0033 : 0x00FF;   // u, v, u + k du, v + k dv
  static constexpr int kSteps = V == Variant::Floor ? 0x3000 : 0xF000;  // du (and dv)
  int InsideBits(__m128i uvd, uint32_t k) const {
    const __m128i stepsNear = _mm_cmpgt_epi32(stepLimit, _mm_xor_si128(_mm_add_epi32(uvd, stepBias), signBits));
    const __m128i ends = _mm_unpacklo_epi64(uvd, _mm_add_epi32(uvd, Times(uvd, k)));
    const __m128i inside = _mm_cmpgt_epi32(limits, _mm_xor_si128(ends, signBits));
    return _mm_movemask_epi8(_mm_packs_epi32(inside, stepsNear));
  }
  // Inside's answer when it is true by the quick check alone (k below 2048).
  bool QuickInside(__m128i uvd, uint32_t k) const {
    return (InsideBits(uvd, k) & (kEnds | kSteps)) == (kEnds | kSteps);
  }
  bool Inside(__m128i uvd, int32_t k) const {
    const int bits = InsideBits(uvd, static_cast<uint32_t>(k));
    if (static_cast<uint32_t>(k) < 2048u) {
      if ((bits & (kEnds | kSteps)) == (kEnds | kSteps)) return true;
      if ((bits & kSteps) == kSteps) return false;
    }
    if (!InRange(Lane<0>(uvd), static_cast<int32_t>(Lane<2>(uvd)), k, uLimit16)) return false;
    return V == Variant::Floor || InRange(Lane<1>(uvd), static_cast<int32_t>(Lane<3>(uvd)), k, vLimit16);
  }

  // The same for one coordinate, any k and d: c, c + d, ..., c + k x d all in
  // [0, limit) with no sum leaving the 32-bit range (when k x d or a sum leaves
  // it, the last value lies outside [0, limit) anyway).
  static bool InRange(uint32_t c, int32_t d, int32_t k, int32_t limit) {
    const int32_t a = static_cast<int32_t>(c);
    int32_t kd, b;
    if (__builtin_mul_overflow(k, d, &kd) || __builtin_add_overflow(a, kd, &b)) return false;
    return static_cast<uint32_t>(a) < static_cast<uint32_t>(limit) && static_cast<uint32_t>(b) < static_cast<uint32_t>(limit);
  }

  // The variant's rule for one pixel: t is its texel, back the background there.
  static void put(uint8_t* p, uint8_t t, uint8_t back) {
    if constexpr (V == Variant::Keyed) {
      if (t != 0) *p = t;
    } else if constexpr (V == Variant::Backed || V == Variant::BackedDithered) {
      *p = t != 0 ? t : back;
    } else {
      *p = t;
    }
  }

  // The count visible pixels of a span that stays inside the texture (see
  // fastSpans), from p in direction kStep. A texel's offset from the texture's
  // start is
  //   (U index) x (U's step) + (V index) x (V's step),
  // and a multiply-add forms a lane's product from the coordinate's upper half
  // (its index, which lies in 0..32766 here) against a multiplier whose lower
  // half is 0. The offsets of a span go to a table four at a time, and the
  // pixels are then drawn from the table (see Draw).
  template <int kStep>
  void fastPixels(uint8_t* p, int32_t count, __m128i uvd, uint32_t backWord) {
    const uint8_t* const start = origin + startOffset;
    // Lane 3: dv is 0. Lanes 0 and 2: u and du are those of the column table
    // (whose key holds 0 for dv).
    const int same = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(uvd, g_columnTables<V>.key)));
    if (same & 8) {
      // A span along a texel row (every upright quad): only U changes, and V's
      // part joins the start.
      int32_t row = static_cast<int32_t>(Lane<1>(uvd)) >> 16;
      if constexpr (V == Variant::Floor) row &= kFloorTileSize - 1;
      if (count <= kColumns) {
        RowSpan<kStep>(p, count, uvd, same, start + row * vStep, backWord);
      } else {
        WideRow<kStep>(p, count, backWord, start + row * vStep, uvd);
      }
    } else {
      Walk<kStep, true>(p, count, backWord, start, uvd);
    }
  }

  // A span along a texel row. Every row of an upright quad starts at the same U
  // with the same step and pixel count, so the texel columns' offsets are worked
  // out for the first such span and reused while those stay the same; each row
  // then only looks them up (in either direction: the table is in pixel order).
  // same: the lanes of uvd equal to the table key's (see fastPixels).
  template <int kStep>
  void RowSpan(uint8_t* p, int32_t count, __m128i uvd, int same, const uint8_t* row, uint32_t backWord) {
    if (!ColumnsFit(same, count)) FillColumns(uvd, count);
    Draw<kStep>(p, count, reinterpret_cast<uintptr_t>(row), g_columnTables<V>.offsets, backWord);
  }

  // True when the column table holds the columns of a span of count pixels whose
  // {u, v, du, dv}, compared with the table's key, gave the lanes `same`.
  bool ColumnsFit(int same, int32_t count) const {
    const ColumnTable& t = g_columnTables<V>;
    return (same & 5) == 5 && count == t.count && _mm_cvtsi128_si32(uMul) == t.mul;
  }

  // The column table of a span from uvd = {u, v, du, 0}: U's part of the offsets
  // of pixels 0..count-1 (and of up to three more, never read), four at a time.
  void FillColumns(__m128i uvd, int32_t count) {
    ColumnTable& t = g_columnTables<V>;
    const __m128i mul = uMul;
    __m128i us = Lanes<0>(uvd);
    const __m128i dU = Step4<0>(uvd);
    for (int32_t i = 0; i < count; i += 4) {
      _mm_store_si128(reinterpret_cast<__m128i*>(t.offsets + i), _mm_madd_epi16(us, mul));
      us = _mm_add_epi32(us, dU);
    }
    t.key = uvd;
    t.count = count;
    t.mul = _mm_cvtsi128_si32(mul);
  }

  // A span along a texel row past the column table's end (rare: out of line).
  template <int kStep>
  [[gnu::noinline]] void WideRow(uint8_t* p, int32_t count, uint32_t backWord, const uint8_t* row, __m128i uvd) const {
    Walk<kStep, false>(p, count, backWord, row, uvd);
  }

  // V's part of the offsets (floor rows wrap within the tile).
  __m128i VPart(__m128i vs) const {
    if constexpr (V == Variant::Floor) vs = _mm_and_si128(vs, vMask);
    return _mm_madd_epi16(vs, vMul);
  }

  // Any other span of fastPixels from uvd = {u, v, du, dv}, its texels' offsets
  // from `start` worked out a table at a time (with kBoth false, V's part is in
  // `start`).
  template <int kStep, bool kBoth>
  void Walk(uint8_t* p, int32_t count, uint32_t backWord, const uint8_t* start, __m128i uvd) const {
    const __m128i mulU = uMul;
    __m128i us, vs;
    BothLanes(uvd, us, vs);
    const __m128i dU = Step4<0>(uvd), dV = Step4<1>(uvd);
    int32_t* const offs = offsets;
    // With 32-bit addresses the table holds the texels' addresses themselves.
    const __m128i startWord = _mm_set1_epi32(static_cast<int>(reinterpret_cast<uintptr_t>(start)));
    if (kBoth && V != Variant::Keyed && count <= kFusedSpan) {
      // A span of the common length: each group's four offsets are worked out
      // and drawn at once.
      FusedDraw<kStep>(p, count - 1, uvd, backWord,
                       RowConstants(*this, kAbsolute ? startWord : _mm_setzero_si128(),
                                    kAbsolute ? 0 : reinterpret_cast<uintptr_t>(start)));
      return;
    }
    for (;;) {
      const int32_t n = std::min(count, kColumns);
#pragma GCC unroll 2
      for (int32_t i = 0; i < n; i += 4) {
        __m128i o = _mm_madd_epi16(us, mulU);
        if (kBoth) o = _mm_add_epi32(o, VPart(vs));
        if (kAbsolute) o = _mm_add_epi32(o, startWord);
        _mm_store_si128(reinterpret_cast<__m128i*>(offs + i), o);
        us = _mm_add_epi32(us, dU);
        if (kBoth) vs = _mm_add_epi32(vs, dV);
      }
      // A full table ends on a whole group: the next part keeps the background's
      // phase.
      Draw<kStep>(p, n, kAbsolute ? 0 : reinterpret_cast<uintptr_t>(start), offs, backWord);
      if (count == n) return;
      p += n * kStep;
      count -= n;
    }
  }

  // {c, c + d, c + 2d, c + 3d} (32-bit sums) for U (kCoord 0: c and d from lanes
  // 0 and 2 of uvd) or V (1: lanes 1 and 3): {0, d, d, d} summed with itself
  // moved up by one lane, then by two.
  template <int kCoord>
  static __m128i Lanes(__m128i uvd) {
    __m128i s = _mm_slli_si128(_mm_shuffle_epi32(uvd, kCoord ? 0xFF : 0xAA), 4);
    s = _mm_add_epi32(s, _mm_slli_si128(s, 4));
    s = _mm_add_epi32(s, _mm_slli_si128(s, 8));
    return _mm_add_epi32(s, _mm_shuffle_epi32(uvd, kCoord ? 0x55 : 0x00));
  }

  // Lanes<0> and Lanes<1> at once: {u, v, u + du, v + dv} and the same two
  // steps further, their even and their odd lanes.
  static void BothLanes(__m128i uvd, __m128i& us, __m128i& vs) {
    const __m128i pair =
        _mm_add_epi32(_mm_shuffle_epi32(uvd, _MM_SHUFFLE(1, 0, 1, 0)), _mm_unpackhi_epi64(_mm_setzero_si128(), uvd));
    const __m128i next = _mm_add_epi32(pair, _mm_slli_epi32(_mm_shuffle_epi32(uvd, _MM_SHUFFLE(3, 2, 3, 2)), 1));
    const __m128 a = _mm_castsi128_ps(pair), b = _mm_castsi128_ps(next);
    us = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    vs = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
  }

  // Four steps of U or V (as for Lanes) in every lane.
  template <int kCoord>
  static __m128i Step4(__m128i uvd) {
    return _mm_slli_epi32(_mm_shuffle_epi32(uvd, kCoord ? 0xFF : 0xAA), 2);
  }

  // Walk's table holds addresses where they fit in 32 bits.
  static constexpr bool kAbsolute = sizeof(uintptr_t) == 4;

  // The texel at base + off (off an offset or, with base 0, an address).
  static uint8_t Texel(uintptr_t base, int32_t off) {
    return *reinterpret_cast<const uint8_t*>(base + static_cast<uintptr_t>(static_cast<intptr_t>(off)));
  }

  // The count pixels of a span from p in direction kStep, pixel i from texel
  // Texel(base, offs[i]), four at a time; the last count % 4 go one by one.
  // backWord holds the background of four pixels from the first, in pixel order:
  // pixel i takes its byte i & 1. (A last group stepped back over pixels already
  // drawn would need the texels of four pixels and, for the keyed kind, would
  // read bytes just stored, which the processor cannot forward from the store.)
  template <int kStep>
  [[gnu::always_inline]] static void Draw(uint8_t* p, int32_t count, uintptr_t base, const int32_t* offs,
                                          uint32_t backWord) {
    const int32_t whole = count & ~3;
    if (whole != 0) {
      // Leftwards, a group's four pixels end at its first pixel: its word is
      // stored three bytes before it, its background in address order.
      const uint32_t groupBack = kStep < 0 ? __builtin_bswap32(backWord) : backWord;
      uint8_t* const dst = kStep > 0 ? p : p - 3;
      for (int32_t i = 0; i < whole; i += 4) {
        Store<kStep>(dst + i * kStep, Texel(base, offs[i]), Texel(base, offs[i + 1]), Texel(base, offs[i + 2]),
                     Texel(base, offs[i + 3]), groupBack);
      }
    }
    uint8_t* q = p + whole * kStep;
    for (int32_t i = whole; i < count; ++i, q += kStep) {
      put(q, Texel(base, offs[i]), static_cast<uint8_t>(backWord >> (i & 1) * 8));
    }
  }

  // Two spans of count pixels through one table, from pa and pb in direction
  // kStep, pixel i of each from Texel(ra, offs[i]) and Texel(rb, offs[i]), four
  // at a time as Draw draws one span; backA and backB their backgrounds (as
  // Draw's). Each group's four offsets are loaded once for both spans.
  template <int kStep, bool kWholeGroups = false>
  [[gnu::always_inline]] static void DrawPair(uint8_t* pa, uint8_t* pb, int32_t count, uintptr_t ra, uintptr_t rb,
                                              const int32_t* offs, uint32_t backA, uint32_t backB) {
    const int32_t whole = count & ~3;
#if TQ_HAND_SCHEDULED
    if constexpr (kStep > 0 && kWholeGroups) {
      // count is a whole number of groups, at least one.
      PairGroups(pa, pb, ra, rb, offs, offs + count, backA, backB);
      return;
    } else if constexpr (kStep > 0) {
      if (whole != 0) PairGroups(pa, pb, ra, rb, offs, offs + whole, backA, backB);
    } else
#endif
        if (whole != 0) {
      const uint32_t groupA = kStep < 0 ? __builtin_bswap32(backA) : backA;
      const uint32_t groupB = kStep < 0 ? __builtin_bswap32(backB) : backB;
      uint8_t* const da = kStep > 0 ? pa : pa - 3;
      uint8_t* const db = kStep > 0 ? pb : pb - 3;
      for (int32_t i = 0; i < whole; i += 4) {
        const int32_t o0 = offs[i], o1 = offs[i + 1], o2 = offs[i + 2], o3 = offs[i + 3];
        const uint32_t a = Word<kStep>(Texel(ra, o0), Texel(ra, o1), Texel(ra, o2), Texel(ra, o3));
        const uint32_t b = Word<kStep>(Texel(rb, o0), Texel(rb, o1), Texel(rb, o2), Texel(rb, o3));
        PutWord(da + i * kStep, a, groupA);
        PutWord(db + i * kStep, b, groupB);
      }
    }
    uint8_t* qa = pa + whole * kStep;
    uint8_t* qb = pb + whole * kStep;
    for (int32_t i = whole; i < count; ++i, qa += kStep, qb += kStep) {
      put(qa, Texel(ra, offs[i]), static_cast<uint8_t>(backA >> (i & 1) * 8));
      put(qb, Texel(rb, offs[i]), static_cast<uint8_t>(backB >> (i & 1) * 8));
    }
  }

#if TQ_HAND_SCHEDULED
  // DrawPair's groups rightwards, by hand-scheduled code: GCC's code for the
  // loop on i386 has no register left for the offsets and the destinations and
  // reloads those instead. Here a span's group is gathered into one word with
  // no shift but one (its upper texels first, each written into a byte of the
  // word) and stored at once, by the variant's rule as Store applies it (texels
  // 0 replaced by the old pixels or by the background backA or backB, as
  // OverZeros does); the offsets are loaded again for the second span (a load
  // costs no more than the copy a register would need), and the three pointers
  // step once a group: 25 instructions for eight pixels of the opaque kinds.
  // The offsets run from offs to end (a whole number of groups). Leftwards the
  // C++ loop draws: no quad of the tests has the opaque kinds' upright rows run
  // that way, and the others' are rare.
  [[gnu::always_inline]] static void PairGroups(uint8_t* pa, uint8_t* pb, uintptr_t ra, uintptr_t rb,
                                                const int32_t* offs, const int32_t* end, uint32_t backA,
                                                uint32_t backB) {
    uint32_t c, w;
    // clang-format off
    // The word of a group at r, its texels in address order at offsets k0..k3,
    // stored to d by `store`.
#define TQ_PAIR_WORD(r, k0, k1, k2, k3, store)                                    \
      "mov " k2 "(%[o]), %[c]\n\t"                                                \
      "movzbl (%[" r "],%[c]), %[w]\n\t"                                          \
      "mov " k3 "(%[o]), %[c]\n\t"                                                \
      "movb (%[" r "],%[c]), %h[w]\n\t"                                           \
      "shl $16, %[w]\n\t"                                                         \
      "mov " k1 "(%[o]), %[c]\n\t"                                                \
      "movb (%[" r "],%[c]), %h[w]\n\t"                                           \
      "mov " k0 "(%[o]), %[c]\n\t"                                                \
      "movb (%[" r "],%[c]), %b[w]\n\t"                                           \
      store
#define TQ_PAIR_LOOP(storeA, storeB)                                              \
      "1:\n\t"                                                                    \
      TQ_PAIR_WORD("ra", "0", "4", "8", "12", storeA)                             \
      TQ_PAIR_WORD("rb", "0", "4", "8", "12", storeB)                             \
      "add $16, %[o]\n\t"                                                         \
      "add $4, %[pa]\n\t"                                                         \
      "add $4, %[pb]\n\t"                                                         \
      "cmp %[end], %[o]\n\t"                                                      \
      "jne 1b"
#define TQ_STORE_PLAIN(d) "mov %[w], (%[" d "])\n\t"
    // Texels 0 take the bytes of `under`, a register (loaded by `load`).
#define TQ_STORE_OVER(d, load, under)                                             \
      "movd %[w], %[x]\n\t"                                                       \
      load                                                                        \
      "pxor %[m], %[m]\n\t"                                                       \
      "pcmpeqb %[x], %[m]\n\t"                                                    \
      "pand " under ", %[m]\n\t"                                                  \
      "por %[m], %[x]\n\t"                                                        \
      "movd %[x], (%[" d "])\n\t"
#define TQ_PAIR_OPERANDS [o] "+r"(offs), [pa] "+r"(pa), [pb] "+r"(pb), [c] "=&r"(c), [w] "=&Q"(w)
    if constexpr (V == Variant::Opaque || V == Variant::Floor) {
      __asm__ volatile(TQ_PAIR_LOOP(TQ_STORE_PLAIN("pa"), TQ_STORE_PLAIN("pb"))
                       : TQ_PAIR_OPERANDS
                       : [ra] "r"(ra), [rb] "r"(rb), [end] "m"(end)
                       : "memory", "cc");
    } else if constexpr (V == Variant::Keyed) {
      // The old pixels.
      __m128i x, m, u;
      __asm__ volatile(TQ_PAIR_LOOP(TQ_STORE_OVER("pa", "movd (%[pa]), %[u]\n\t", "%[u]"),
                                    TQ_STORE_OVER("pb", "movd (%[pb]), %[u]\n\t", "%[u]"))
                       : TQ_PAIR_OPERANDS, [x] "=&x"(x), [m] "=&x"(m), [u] "=&x"(u)
                       : [ra] "r"(ra), [rb] "r"(rb), [end] "m"(end)
                       : "memory", "cc");
    } else {
      __m128i x, m;
      const __m128i underA = _mm_cvtsi32_si128(static_cast<int>(backA));
      const __m128i underB = _mm_cvtsi32_si128(static_cast<int>(backB));
      __asm__ volatile(TQ_PAIR_LOOP(TQ_STORE_OVER("pa", "", "%[underA]"), TQ_STORE_OVER("pb", "", "%[underB]"))
                       : TQ_PAIR_OPERANDS, [x] "=&x"(x), [m] "=&x"(m)
                       : [ra] "r"(ra), [rb] "r"(rb), [end] "m"(end), [underA] "x"(underA), [underB] "x"(underB)
                       : "memory", "cc");
    }
#undef TQ_PAIR_OPERANDS
#undef TQ_STORE_OVER
#undef TQ_STORE_PLAIN
#undef TQ_PAIR_LOOP
#undef TQ_PAIR_WORD
    // clang-format on
  }
#endif

  // A group's four texels t0..t3 (in pixel order) as one word in address order.
  template <int kStep>
  static uint32_t Word(uint32_t t0, uint32_t t1, uint32_t t2, uint32_t t3) {
    return kStep > 0 ? t0 | t1 << 8 | t2 << 16 | t3 << 24 : t3 | t2 << 8 | t1 << 16 | t0 << 24;
  }

  // A group's word of four texels (address order) to dst by the variant's rule,
  // backWord the background in address order: Store's rule for a gathered word.
  static void PutWord(uint8_t* dst, uint32_t word, uint32_t backWord) {
    if constexpr (V == Variant::Keyed || V == Variant::Backed || V == Variant::BackedDithered) {
      uint32_t under = backWord;
      if constexpr (V == Variant::Keyed) std::memcpy(&under, dst, 4);
      word = raster::OverZeros(word, under);
    }
    std::memcpy(dst, &word, 4);
  }

  // A group's four texels t0..t3 (in pixel order) to dst, its lowest address,
  // backWord the background in address order. The opaque kinds store each texel
  // as it comes. The others gather the four into one word in pixel order, turn
  // it into address order when the span runs leftwards and store it at once,
  // texels 0 replaced by what the variant shows there.
  template <int kStep>
  static void Store(uint8_t* dst, uint32_t t0, uint32_t t1, uint32_t t2, uint32_t t3, uint32_t backWord) {
    if constexpr (V == Variant::Opaque || V == Variant::Floor) {
      uint8_t* const first = kStep > 0 ? dst : dst + 3;
      first[0] = static_cast<uint8_t>(t0);
      first[kStep] = static_cast<uint8_t>(t1);
      first[2 * kStep] = static_cast<uint8_t>(t2);
      first[3 * kStep] = static_cast<uint8_t>(t3);
      return;
    }
    uint32_t word = t0 | t1 << 8 | t2 << 16 | t3 << 24;
    if (kStep < 0) word = __builtin_bswap32(word);
    if constexpr (V == Variant::Keyed || V == Variant::Backed || V == Variant::BackedDithered) {
      // Texels 0 take the pixel's old value (keyed) or the background.
      uint32_t under = backWord;
      if constexpr (V == Variant::Keyed) std::memcpy(&under, dst, 4);
      word = raster::OverZeros(word, under);
    }
    std::memcpy(dst, &word, 4);
  }

  // Any span, pixel by pixel (the same arguments as fastPixels).
  template <bool kSwapUV>
  [[gnu::noinline]] void pixels(uint8_t* p, int32_t step, int32_t count, uint32_t u, uint32_t v, int32_t du, int32_t dv,
                                const uint8_t* back, uint32_t parity0) const {
    // Locals, so that the pixel stores cannot be taken to change them.
    const uint8_t* const tex = origin;
    // Offsets stay far inside 32 bits: textures hold at most 2^24 texels,
    // coordinates at most 2^15 and row steps at most 2^16.
    const int32_t size = extent, start = startOffset, cstep = colStep, rstep = rowStep;
    const int32_t* const products = rowProducts;
    for (int32_t i = 0; i < count; ++i, p += step) {
      const int32_t iu = static_cast<int32_t>(u) >> 16, iv = static_cast<int32_t>(v) >> 16;
      u += static_cast<uint32_t>(du);
      v += static_cast<uint32_t>(dv);
      int32_t off;
      if constexpr (V == Variant::Floor) {
        // Rows wrap within the tile; columns do not.
        off = start + iu * cstep + (iv & (kFloorTileSize - 1)) * rstep;
      } else {
        // The row part by the product table's rule: a row index whose low byte is
        // 128-255 gives row 0.
        const int32_t col = kSwapUV ? iv : iu;
        const int32_t r = (kSwapUV ? iu : iv) & 255;
        off = start + col * cstep + (products ? products[r] : (r < 128 ? rstep * r : 0));
      }
      // Rounding at a texture's edge can step one texel outside it (a column
      // before the first or after the last); such reads take the nearest texel of
      // the texture instead of the memory next to it.
      if (static_cast<uint32_t>(off) >= static_cast<uint32_t>(size)) off = off < 0 ? 0 : size - 1;
      put(p, tex[off], back[(static_cast<uint32_t>(i) ^ parity0) & 1]);
    }
  }
};

// The texture set-up of a quad of variant V with params p and texture orientation
// o into t; false when the texture has no texels or more than any texture of the
// callers (at most 255 x 128): nothing to draw.
template <Variant V>
bool MakeTexSetup(const RasterParams& p, uint8_t o, TexSetup& t) {
  int32_t ue, ve;
  if constexpr (V == Variant::Floor) {
    // One 32 x 32 tile; with bit 0 the tile's transposed copy is read instead, bit
    // 1 then turning the copy's rows and bit 2 its columns.
    const bool transposed = (o & 1) != 0;
    const bool flipColumns = transposed ? (o & 4) != 0 : (o & 2) != 0;
    const bool flipRows = transposed ? (o & 2) != 0 : (o & 4) != 0;
    t.origin = static_cast<const uint8_t*>(p.texels) + (transposed ? kFloorCopyOffset : 0);
    t.extent = kFloorTileBytes;
    t.colStep = flipColumns ? -1 : 1;
    t.rowStep = flipRows ? -kFloorTileSize : kFloorTileSize;
    t.startOffset = (flipColumns ? kFloorTileSize - 1 : 0) + (flipRows ? (kFloorTileSize - 1) * kFloorTileSize : 0);
    t.swapUV = false;
    ue = ve = kFloorTileSize;
  } else {
    const int32_t w = static_cast<int32_t>(RasterWidth(p));
    const int32_t h = static_cast<int32_t>(RasterHeight(p));
    if (w == 0 || h == 0 || static_cast<uint32_t>(w) * static_cast<uint32_t>(h) > (1u << 24)) return false;
    t.origin = static_cast<const uint8_t*>(p.texels);
    t.extent = w * h;
    t.colStep = 1;
    t.rowStep = w;
    t.startOffset = 0;
    if (o & 4) {
      t.startOffset += (h - 1) * w;
      t.rowStep = -w;
    }
    if (o & 2) {
      t.startOffset += w - 1;
      t.colStep = -1;
    }
    t.swapUV = (o & 1) != 0;
    ue = t.swapUV ? h : w;
    ve = t.swapUV ? w : h;
  }
  t.rowProducts = t.rowStep >= -255 && t.rowStep <= 255 ? ProductTable + t.rowStep * 256 : nullptr;
  // The whole-span path needs both steps and both index limits in 16 bits (the
  // multiply-add takes signed 16-bit halves). Rows count only below 128, where the
  // product table's rule is a plain multiply.
  {
    int32_t uLimit, vLimit;
    if constexpr (V == Variant::Floor) {
      uLimit = kFloorTileSize;
      vLimit = 0;
    } else {
      const int32_t rows = std::min(static_cast<int32_t>(RasterHeight(p)), 128);
      const int32_t cols = static_cast<int32_t>(RasterWidth(p));
      uLimit = t.swapUV ? rows : cols;
      vLimit = t.swapUV ? cols : rows;
    }
    // Its texel offsets are sums of products of 16-bit halves, kept small by
    // holding the whole texture within 65536 bytes (with its rows turned, the
    // first 128 rows read are the texture's last).
    t.fastSpans = t.extent <= 65536 && t.rowStep >= -32767 && t.rowStep <= 32767 && uLimit <= 32767 && vLimit <= 32767;
    t.uLimit16 = uLimit << 16;
    t.vLimit16 = vLimit << 16;
    t.limits = _mm_xor_si128(_mm_setr_epi32(t.uLimit16, t.vLimit16, t.uLimit16, t.vLimit16), t.signBits);
    const int32_t uStep = t.swapUV ? t.rowStep : t.colStep, vStep = t.swapUV ? t.colStep : t.rowStep;
    t.uMul = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(uStep) << 16));
    t.vMul = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(vStep) << 16));
    t.vStep = vStep;
  }
  const float uMax = static_cast<float>(ue) - 0.01f, vMax = static_cast<float>(ve) - 0.01f;
  t.maxUV = _mm_setr_ps(uMax, vMax, uMax, vMax);
  return true;
}

// The texture set-ups of the texture drawn last (its texels and size), one for
// each sort code (which gives the orientation), made when a quad first needs it:
// bit k of `made` tells set-up k is there. Quads of the same texture, the common
// case, copy theirs instead of making it again: a set-up depends on the texels'
// address, never on their values. The texture is checked before the sort, and
// the slots are kept 256 bytes apart, so that the copy waits only on the sort.
struct TexSetups {
  const void* texels;
  uint32_t size;
  uint32_t made;
  struct alignas(256) Slot {
    TexSetup setup;
  };
  Slot slots[16];
};
template <Variant V>
TexSetups g_texSetups;

// The texture's slots of quads of variant V with params p, emptied when it is
// not the one the slots were made for.
template <Variant V>
TexSetups& TexSetupsFor(const RasterParams& p) {
  TexSetups& s = g_texSetups<V>;
  if (s.texels != p.texels || s.size != p.size) {
    s.texels = p.texels;
    s.size = p.size;
    s.made = 0;
  }
  return s;
}

// Fills t with the set-up of sort code `code` from s, made first when it is not
// there; false: nothing to draw.
template <Variant V>
[[gnu::always_inline]] inline bool UseTexSetup(const RasterParams& p, TexSetups& s, int code, TexSetup& t) {
  const TexSetup& e = s.slots[code].setup;
  if ((s.made >> code & 1) == 0) {
    if (!MakeTexSetup<V>(p, TextureOrientation[code], s.slots[code].setup)) return false;
    s.made |= 1u << code;
  }
  // The tests' switch of the whole-span path is read for every quad.
  const bool fast = e.fastSpans && raster::g_texQuadWholeSpans;
  t = e;
  t.fastSpans = fast;
  return true;
}

// The dithered kind's background words (see TexQuad::backWords) of the colour
// drawn last, its index and dither level (bits 0-15; above them: none yet).
struct DitherWords {
  uint32_t colour = ~0u;
  uint32_t words[4];
};
DitherWords g_ditherWords;

template <Variant V>
void DrawTexQuad(uint8_t* surface, const ScreenCorner* corners, const RasterParams* params) {
  const RasterParams& p = *params;
  TexSetups& setups = TexSetupsFor<V>(p);
  // Not value-initialised (a string store of the whole record per quad): every
  // field is set below, the chains by part() before the first row.
  TexQuad<V> q;
  q.surface = surface;
  q.rowOffsets = BackBuffer.rowOffsets;
  q.recips = RecipTable;
  q.clipHeight = raster::ClipHeight();
  q.width = raster::ClipWidth();

  // 1. Corner order by the rotation (only its low two bits count): A takes texel
  // (0, 0), B (w - 1, 0), C (w - 1, h - 1), D (0, h - 1).
  // Corner i comes from corners[i ^ x], x = {0, 1, 3, 2}[mode]. The four cases
  // are branches, not a table: the corners' loads need not wait for the mode's.
  int mode = p.mode & 3;
  if constexpr (V == Variant::Backed || V == Variant::BackedDithered) mode ^= 2;
  const ScreenCorner c0 = raster::LoadCorner(corners, 0), c1 = raster::LoadCorner(corners, 1);
  const ScreenCorner c2 = raster::LoadCorner(corners, 2), c3 = raster::LoadCorner(corners, 3);
  ScreenCorner a, b, c, d;
  switch (mode) {
    case 0:
      a = c0, b = c1, c = c2, d = c3;
      break;
    case 1:
      a = c1, b = c0, c = c3, d = c2;
      break;
    case 2:
      a = c3, b = c2, c = c1, d = c0;
      break;
    default:
      a = c2, b = c3, c = c0, d = c1;
      break;
  }

  // 2. Sort, keeping the sort code.
  const int code = raster::SortQuad(a, b, c, d);

  // 3. Texture set-up.
  if (!UseTexSetup<V>(p, setups, code, q)) return;

  // 4-5. Rows and the chain coordinates of the three parts: V at corner b's row
  // on chain D, Vb = V' (yb - ya) / (ylo - ya), and at the first of c and d on
  // the other chain, Vm = V' (ylo - yb) / (yhi - yb). Lane by lane the same
  // products as two scalars.
  {
    const int32_t ya = CornerY(a), yb = CornerY(b), yc = CornerY(c), yd = CornerY(d);
    const int32_t ylo = std::min(yc, yd), yhi = std::max(yc, yd);
    const __m128 rows = _mm_cvtepi32_ps(_mm_setr_epi32(yb - ya, ylo - yb, 0, 0));
    const __m128 recips = _mm_setr_ps(raster::Recip(static_cast<uint32_t>(ylo - ya)),
                                      raster::Recip(static_cast<uint32_t>(yhi - yb)), 0, 0);
    const __m128 m = q.maxUV;
    const __m128 vs = _mm_mul_ps(_mm_mul_ps(_mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 1, 1, 1)), rows), recips);
    q.bottomRow = ylo == yhi && ylo < q.clipHeight ? ylo : INT32_MIN;
    q.pairedRow = INT32_MIN;
    const __m128 lanes12 = _mm_castsi128_ps(_mm_setr_epi32(0, -1, -1, 0));
    const __m128 lanes123 = _mm_castsi128_ps(_mm_setr_epi32(0, -1, -1, -1));
    const __m128 lanes13 = _mm_castsi128_ps(_mm_setr_epi32(0, -1, 0, -1));
    q.atB = _mm_and_ps(_mm_shuffle_ps(vs, m, _MM_SHUFFLE(0, 0, 0, 0)), lanes12);  // {0, Vb, U', 0}
    // {0, Vm, U', V'} when corner c comes first (chain B is at c); with d first,
    // chain D is at d.
    const __m128 cFirst = _mm_and_ps(_mm_shuffle_ps(vs, m, _MM_SHUFFLE(1, 0, 1, 1)), lanes123);
    if (yc > yd) {
      q.atLow = _mm_shuffle_ps(cFirst, cFirst, _MM_SHUFFLE(1, 2, 3, 0));  // {0, V', U', Vm}
      q.atHigh = m;                                                       // {U', V', U', V'}
    } else {
      q.atLow = cFirst;
      q.atHigh = _mm_and_ps(m, lanes13);  // {0, V', 0, V'}
    }
  }
  // The backgrounds: the backed kind's is one index in every byte; the other
  // kinds draw none (their words are never read for a pixel).
  const uint32_t background = p.colour & 255;
  if constexpr (V == Variant::BackedDithered) {
    // Made again only when the colour (index and dither level) changes.
    DitherWords& kept = g_ditherWords;
    const uint32_t colour = p.colour & 0xFFFF;
    if (kept.colour != colour) {
      const uint32_t ditherLevel = std::min<uint32_t>((colour >> 8) & 255, kDitherLevels - 1);
      for (int r = 0; r < 2; ++r) {
        uint32_t pattern;
        std::memcpy(&pattern, DitherPatterns[ditherLevel][r], 4);
        const uint32_t pair = (background * 0x01010101u + pattern) & 0xFFFF;
        kept.words[2 * r] = pair * 0x00010001u;
        kept.words[2 * r + 1] = ((pair >> 8 | pair << 8) & 0xFFFF) * 0x00010001u;
      }
      kept.colour = colour;
    }
    std::memcpy(q.backWords, kept.words, sizeof q.backWords);
  } else {
    const uint32_t word = V == Variant::Backed ? background * 0x01010101u : 0;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q.backWords), _mm_set1_epi32(static_cast<int>(word)));
  }

  alignas(16) int32_t offsets[TexQuad<V>::kColumns];
  q.offsets = offsets;
  q.asmBlockMade = false;
  raster::WalkQuad(a, b, c, d, q);
}

}  // namespace

void Ras_TexQuadKeyed(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  DrawTexQuad<Variant::Keyed>(surface, corners, params);
}

void Ras_TexQuadOpaque(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  DrawTexQuad<Variant::Opaque>(surface, corners, params);
}

void Ras_TexQuadBacked(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  DrawTexQuad<Variant::Backed>(surface, corners, params);
}

void Ras_TexQuadBackedDithered(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  DrawTexQuad<Variant::BackedDithered>(surface, corners, params);
}

void Ras_TexQuadFloor(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  DrawTexQuad<Variant::Floor>(surface, corners, params);
}

}  // namespace arena
