#include "platform/nv1/raster.h"

#include <algorithm>
#include <emmintrin.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace plat::nv1::raster {

namespace {

// Polygon set-up in doubled coordinates: vertices at even positions, pixel centres at
// odd ones, so every edge test is exact integer arithmetic.
// In T: int64_t, or int32_t for a triangle whose values all keep well within 32 bits.
template <typename T>
struct Vertex {
  T x, y;
};

template <typename T>
T edge(const Vertex<T>& a, const Vertex<T>& b, T px, T py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Top-left rule for a triangle of positive area: a pixel centre exactly on an edge
// belongs to the triangle only when that edge is a top edge (horizontal, inside below)
// or a left edge (running up).
template <typename T>
bool topLeft(const Vertex<T>& a, const Vertex<T>& b) {
  const T dx = b.x - a.x, dy = b.y - a.y;
  return dy < 0 || (dy == 0 && dx > 0);
}

int64_t floorDiv(int64_t n, int64_t d) {
  // Most quotients are of 32-bit values: one 32-bit division (on a 32-bit target a
  // 64-bit one is a library call several times as long).
  if (d > 0 && d <= INT32_MAX && n >= INT32_MIN && n <= INT32_MAX) {
    const int32_t n32 = static_cast<int32_t>(n), d32 = static_cast<int32_t>(d);
    const int32_t q = n32 / d32;
    return q - ((n32 % d32 != 0) && n32 < 0 ? 1 : 0);
  }
  int64_t q = n / d;
  if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
  return q;
}

int32_t floorDiv(int32_t n, int32_t d) {
  const int32_t q = n / d;
  return q - ((n % d != 0) && ((n < 0) != (d < 0)) ? 1 : 0);
}

// floor(n / d) for d > 0, carried along while n grows by a fixed dn a step: the
// quotient and remainder are stepped instead of divided again.
// (Left unset when made: a polygon's bounds are many, and only those it has are set.)
template <typename Q, typename R>
struct Quotient {
  Q q, dq;
  R r, dr, d;
  void next() {
    q += dq;
    r += dr;
    if (r >= d) {
      r -= d;
      ++q;
    }
  }
};

struct Stepper : Quotient<int64_t, int64_t> {
  Stepper() = default;
  template <typename T>
  Stepper(T n, T dn, T den) {
    d = den;
    const T q0 = floorDiv(n, den), dq0 = floorDiv(dn, den);
    q = q0;
    r = n - q0 * den;
    dq = dq0;
    dr = dn - dq0 * den;
  }
};

// The same in 32 bits, for a divisor below 2^31 and a quotient that fits (the texel
// and weight steps of all but enormous triangles).
using Stepper32 = Quotient<int32_t, uint32_t>;

// One row's covered run of a polygon, handed to the caller: pixels x0 <= x < x1 of
// row y; `down` and `first` count the row and the run's first pixel from the pixel
// (minX, minY) of Rows.
struct Span {
  int y, x0, x1;
  int64_t down, first;
};

// A triangle, or a convex quad (flat fills only), is walked by its edges.
constexpr int kMaxEdges = 4;

// The rows of a polygon, clipped to the surface: the edge values (positive inside) at
// the centre of the pixel (minX, minY), their steps a pixel right and a row down. For
// a triangle edge k is the one opposite vertex k (the caller's order), and `area` is
// the sum of the three edge values (the same at every centre).
struct Rows {
  int64_t minX, minY, maxX, maxY;
  int64_t e[kMaxEdges];
  int64_t stepX[kMaxEdges], stepY[kMaxEdges];
  int64_t area;
};

// A polygon ready to be walked row by row: the rows it may cover, and the bounds the
// edges that change along a row put on each row's run, as pixels from minX: a lower
// bound from each edge whose value rises to the right, an upper one (the last pixel)
// from each that falls.
struct Polygon {
  Rows rows;
  int64_t firstRow, endRow;
  int lowers = 0, uppers = 0;
  Stepper lower[kMaxEdges], upper[kMaxEdges];
};
// Sets up a triangle (N = 3), or a convex quad (N = 4, its corners in order round it);
// false for one that covers no pixel of the surface. Centres are inside with the
// top-left rule on the edges.
template <typename T, int N>
bool setUpIn(int width, int height, const Point (&p)[N], Polygon* t) {
  static_assert(N == 3 || N == 4);
  Vertex<T> v[N];
  for (int k = 0; k < N; ++k) v[k] = {2 * T(p[k].x), 2 * T(p[k].y)};
  int order[N];
  for (int k = 0; k < N; ++k) order[k] = k;
  // A convex polygon turns the same way at every corner.
  T area = edge(v[0], v[1], v[2].x, v[2].y);
  if (area == 0) return false;
  if (area < 0) {
    std::reverse(order + 1, order + N);
    area = -area;
  }
  Rows& r = t->rows;
  int32_t lowX = p[0].x, lowY = p[0].y, highX = p[0].x, highY = p[0].y;
  for (int k = 1; k < N; ++k) {
    lowX = std::min(lowX, p[k].x), lowY = std::min(lowY, p[k].y);
    highX = std::max(highX, p[k].x), highY = std::max(highY, p[k].y);
  }
  r.minX = std::max<int64_t>(lowX, 0);
  r.minY = std::max<int64_t>(lowY, 0);
  r.maxX = std::min<int64_t>(highX, width);
  r.maxY = std::min<int64_t>(highY, height);
  if (r.minX >= r.maxX || r.minY >= r.maxY) return false;
  r.area = area;
  // Edge k runs between the next two corners after corner k, wound so the inside is
  // positive (for a triangle, the edge opposite corner k); the least value inside is
  // 0 on a top or left edge, else 1. Kept in the caller's order.
  const T px = 2 * T(r.minX) + 1, py = 2 * T(r.minY) + 1;
  T e0[N], sx0[N], sy0[N], least[N];
  for (int k = 0; k < N; ++k) {
    const int i = order[k];
    const Vertex<T>& from = v[order[(k + 1) % N]];
    const Vertex<T>& to = v[order[(k + 2) % N]];
    e0[i] = edge(from, to, px, py);
    // Steps for one pixel right (x + 2 doubled) and one down.
    sx0[i] = -(to.y - from.y) * 2;
    sy0[i] = (to.x - from.x) * 2;
    least[i] = topLeft(from, to) ? 0 : 1;
  }
  for (int k = 0; k < N; ++k) {
    r.e[k] = e0[k];
    r.stepX[k] = sx0[k];
    r.stepY[k] = sy0[k];
  }
  // An edge that does not change along a row (a horizontal one) covers whole rows:
  // j rows down its value e + stepY j is at least `least` from one row on or up to one.
  t->firstRow = r.minY;
  t->endRow = r.maxY;
  for (int k = 0; k < N; ++k) {
    if (sx0[k] != 0) continue;
    const T e = e0[k], sy = sy0[k];
    if (sy > 0) t->firstRow = std::max<int64_t>(t->firstRow, r.minY + std::max<T>(0, -floorDiv(e - least[k], sy)));
    if (sy < 0) t->endRow = std::min<int64_t>(t->endRow, r.minY + floorDiv(e - least[k], -sy) + 1);
    if (sy == 0 && e < least[k]) return false;
  }
  if (t->firstRow >= t->endRow) return false;
  // With d pixels from a row's first, edge k's value is e + stepX d: at least `least`
  // for d >= ceil((least - e) / stepX) when it steps up, for d <= floor((e - least) /
  // -stepX) when it steps down. Both quotients change by a fixed amount a row; they
  // start at the first row.
  const T down = static_cast<T>(t->firstRow - r.minY);
  for (int k = 0; k < N; ++k) {
    const T e = e0[k] + sy0[k] * down, sx = sx0[k], sy = sy0[k];
    if (sx > 0) t->lower[t->lowers++] = Stepper(T(least[k] - e + sx - 1), T(-sy), sx);
    if (sx < 0) t->upper[t->uppers++] = Stepper(T(e - least[k]), sy, T(-sx));
  }
  return true;
}

// Coordinates and a surface within 4096 of the origin keep every value of setUpIn
// below 2^30 (doubled differences below 2^15, edge values below 2^29, and a row step
// times at most 4096 rows): 32 bits are exact.
bool small(int32_t c) { return c >= -4096 && c < 4096; }

bool setUp(int width, int height, Point p0, Point p1, Point p2, Polygon* t) {
  const Point p[3] = {p0, p1, p2};
  if (width <= 4096 && height <= 4096 && small(p0.x) && small(p0.y) && small(p1.x) && small(p1.y) && small(p2.x) &&
      small(p2.y)) {
    return setUpIn<int32_t>(width, height, p, t);
  }
  return setUpIn<int64_t>(width, height, p, t);
}

// Walks the rows with the bounds stepped as Q (Stepper, or its 32-bit form); L and U
// are the numbers of lower and upper bounds, or -1 for the triangle's own counts (the
// common counts are fixed at compile time so the per-row loops unroll).
template <int L, int U, typename Q, typename SpanFn>
void walkRowsOf(const Polygon& t, Q* lower, Q* upper, SpanFn& span) {
  const Rows& r = t.rows;
  using V = decltype(lower[0].q);
  const int lowers = L >= 0 ? L : t.lowers, uppers = U >= 0 ? U : t.uppers;
  const V width = static_cast<V>(r.maxX - r.minX);
  const int minX = static_cast<int>(r.minX), minY = static_cast<int>(r.minY);
  const int endRow = static_cast<int>(t.endRow);
  Span out;
  for (int y = static_cast<int>(t.firstRow); y < endRow; ++y) {
    V first = 0, last = width;
    for (int k = 0; k < lowers; ++k) first = std::max(first, lower[k].q);
    for (int k = 0; k < uppers; ++k) last = std::min<V>(last, upper[k].q + 1);
    if (first < last) {
      out.y = y;
      out.x0 = minX + static_cast<int>(first);
      out.x1 = minX + static_cast<int>(last);
      out.down = y - minY;
      out.first = first;
      span(out);
    }
    for (int k = 0; k < lowers; ++k) lower[k].next();
    for (int k = 0; k < uppers; ++k) upper[k].next();
  }
}

template <typename Q, typename SpanFn>
void walkRows(const Polygon& t, Q* lower, Q* upper, SpanFn& span) {
  switch (t.lowers * 4 + t.uppers) {
    case 1 * 4 + 1:
      return walkRowsOf<1, 1>(t, lower, upper, span);
    case 1 * 4 + 2:
      return walkRowsOf<1, 2>(t, lower, upper, span);
    case 2 * 4 + 1:
      return walkRowsOf<2, 1>(t, lower, upper, span);
    case 2 * 4 + 2:
      return walkRowsOf<2, 2>(t, lower, upper, span);
    default:
      return walkRowsOf<-1, -1>(t, lower, upper, span);
  }
}

// Whether a bound keeps within 32 bits over `rows` rows.
bool fitsNarrow(const Stepper& s, int64_t rows) {
  constexpr int64_t kLimit = int64_t(1) << 30;
  return s.d < kLimit && s.dq > -kLimit && s.dq < kLimit && std::abs(s.q) + rows * (std::abs(s.dq) + 1) < kLimit;
}

using Narrow = Quotient<int32_t, int32_t>;
// A bound that fitsNarrow, in 32 bits.
Narrow narrowed(const Stepper& s) {
  Narrow n;
  n.q = static_cast<int32_t>(s.q);
  n.dq = static_cast<int32_t>(s.dq);
  n.r = static_cast<int32_t>(s.r);
  n.dr = static_cast<int32_t>(s.dr);
  n.d = static_cast<int32_t>(s.d);
  return n;
}

// Calls `span(const Span&)` for every row of the triangle that covers a pixel.
template <typename SpanFn>
void eachSpan(const Polygon& t, SpanFn span) {
  const int64_t rows = t.endRow - t.firstRow;
  bool narrow = true;
  for (int k = 0; k < t.lowers; ++k) narrow = narrow && fitsNarrow(t.lower[k], rows);
  for (int k = 0; k < t.uppers; ++k) narrow = narrow && fitsNarrow(t.upper[k], rows);
  if (!narrow) {
    Stepper lower[kMaxEdges], upper[kMaxEdges];
    std::copy(t.lower, t.lower + t.lowers, lower);
    std::copy(t.upper, t.upper + t.uppers, upper);
    walkRows(t, lower, upper, span);
    return;
  }
  Narrow lower[kMaxEdges], upper[kMaxEdges];
  for (int k = 0; k < t.lowers; ++k) lower[k] = narrowed(t.lower[k]);
  for (int k = 0; k < t.uppers; ++k) upper[k] = narrowed(t.upper[k]);
  walkRows(t, lower, upper, span);
}

// A value interpolated across a triangle, floor(sum of edge value x corner value /
// area) at each covered pixel, stepped along the spans. `of` holds the corner values
// (non-negative) in the caller's vertex order.
class Interpolant {
 public:
  Interpolant(const Rows& rows, const int64_t of[3]) : area_(rows.area) {
    topValue_ = rows.e[0] * of[0] + rows.e[1] * of[1] + rows.e[2] * of[2];
    alongX_ = rows.stepX[0] * of[0] + rows.stepX[1] * of[1] + rows.stepX[2] * of[2];
    alongY_ = rows.stepY[0] * of[0] + rows.stepY[1] * of[1] + rows.stepY[2] * of[2];
    step_ = Stepper(int64_t(0), alongX_, area_);
    narrow_ = area_ < (int64_t(1) << 31) && step_.dq >= INT32_MIN && step_.dq <= INT32_MAX;
  }
  // Steppers from the first pixel of a span. A covered pixel's value is a mix of the
  // corner values with non-negative edge weights, so it lies between the smallest and
  // largest of them: the numerator is never negative.
  bool narrow() const { return narrow_; }
  Stepper wide(const Span& run) const {
    Stepper s = step_;
    const int64_t n = numerator(run);
    s.q = n / area_;
    s.r = n - s.q * area_;
    return s;
  }
  Stepper32 narrow(const Span& run) const {
    const int64_t n = numerator(run);
    Stepper32 s;
    if (n <= UINT32_MAX) {
      s.q = static_cast<int32_t>(static_cast<uint32_t>(n) / static_cast<uint32_t>(area_));
      s.r = static_cast<uint32_t>(n) % static_cast<uint32_t>(area_);
    } else {
      s.q = static_cast<int32_t>(n / area_);
      s.r = static_cast<uint32_t>(n - int64_t(s.q) * area_);
    }
    s.dq = static_cast<int32_t>(step_.dq);
    s.dr = static_cast<uint32_t>(step_.dr);
    s.d = static_cast<uint32_t>(area_);
    return s;
  }

 private:
  int64_t numerator(const Span& run) const { return topValue_ + alongY_ * run.down + alongX_ * run.first; }

  int64_t area_, topValue_, alongX_, alongY_;
  Stepper step_;
  bool narrow_;
};

int field(uint16_t c, int shift) { return (c >> shift) & 31; }

inline uint16_t patternAt(const Blend& blend, int x, int y) {
  const int row = y & 7, column = x & 7;
  const uint32_t word = blend.mask[row >> 2];
  return blend.colour[(word >> ((row & 3) * 8 + column)) & 1];
}

// The pattern colours of pixels x to x + 7 of row y (patternAt of each): the row's
// mask byte turned so that bit j is column (x + j) mod 8, each bit choosing a colour.
inline __m128i patternEight(const Blend& blend, int x, int y) {
  const int row = y & 7, turn = x & 7;
  uint32_t byte = (blend.mask[row >> 2] >> ((row & 3) * 8)) & 0xFF;
  byte = ((byte >> turn) | (byte << (8 - turn))) & 0xFF;
  const __m128i bits = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
  const __m128i one = _mm_cmpeq_epi16(_mm_and_si128(_mm_set1_epi16(static_cast<short>(byte)), bits), bits);
  return _mm_or_si128(_mm_and_si128(one, _mm_set1_epi16(static_cast<short>(blend.colour[1]))),
                      _mm_andnot_si128(one, _mm_set1_epi16(static_cast<short>(blend.colour[0]))));
}

// Each field of `texel` moved toward `second`'s by `weight` (0 to below full).
inline uint16_t blendFields(uint16_t texel, uint16_t second, int32_t weight) {
  auto mixed = [&](int shift) {
    const int s = field(second, shift), t = field(texel, shift);
    return (s + ((t - s) * weight) / kFullWeight) << shift;
  };
  return static_cast<uint16_t>(0x8000 | mixed(0) | mixed(5) | mixed(10));
}

// Eight texels blended toward eight second colours at one weight (0 to below full),
// as blendFields: per field s + (t - s) x weight / kFullWeight, truncated toward zero.
// |t - s| x weight is below 2^20: its quotient by 0x7FFF is (x >> 15) or one more,
// one more when (x mod 2^15) + (x >> 15) reaches 0x7FFF.
inline __m128i blendEight(__m128i texels, __m128i seconds, __m128i weight) {
  const __m128i five = _mm_set1_epi16(31);
  __m128i result = _mm_set1_epi16(static_cast<short>(0x8000));
  for (int shift = 0; shift <= 10; shift += 5) {
    const __m128i t = _mm_and_si128(_mm_srli_epi16(texels, shift), five);
    const __m128i s = _mm_and_si128(_mm_srli_epi16(seconds, shift), five);
    const __m128i d = _mm_sub_epi16(t, s);
    const __m128i sign = _mm_srai_epi16(d, 15);
    const __m128i a = _mm_sub_epi16(_mm_xor_si128(d, sign), sign);
    const __m128i lo = _mm_mullo_epi16(a, weight), hi = _mm_mulhi_epu16(a, weight);
    const __m128i q0 = _mm_or_si128(_mm_slli_epi16(hi, 1), _mm_srli_epi16(lo, 15));
    const __m128i rem = _mm_add_epi16(_mm_and_si128(lo, _mm_set1_epi16(0x7FFF)), q0);
    // rem - 0x7FFF lies in [-0x7FFF, 31]: negative (all ones) keeps q0.
    const __m128i below = _mm_srai_epi16(_mm_sub_epi16(rem, _mm_set1_epi16(0x7FFF)), 15);
    const __m128i q = _mm_add_epi16(_mm_add_epi16(q0, _mm_set1_epi16(1)), below);
    const __m128i moved = _mm_add_epi16(s, _mm_sub_epi16(_mm_xor_si128(q, sign), sign));
    result = _mm_or_si128(result, _mm_slli_epi16(moved, shift));
  }
  return result;
}

// `count` pixels from `out` set to one colour (`eight` holds it eight times): eight at
// a time, the last eight ending on the run's end (stores may overlap; a shorter run
// the same way with four- and two-pixel stores).
void fillRun(uint16_t* out, int count, __m128i eight) {
  if (count >= 8) {
    uint16_t* const last = out + count - 8;
    for (; last - out > 24; out += 32) {  // four stores a step on a long run
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), eight);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), eight);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), eight);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 24), eight);
    }
    for (; out < last; out += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(out), eight);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(last), eight);
    return;
  }
  if (count >= 4) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), eight);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + count - 4), eight);
    return;
  }
  const uint16_t colour = static_cast<uint16_t>(_mm_cvtsi128_si32(eight));
  for (int i = 0; i < count; ++i) out[i] = colour;
}

// Texels row[columns[0]] to row[columns[7]].
inline __m128i gatherEight(const uint16_t* row, const int32_t* columns) {
  return _mm_setr_epi16(static_cast<short>(row[columns[0]]), static_cast<short>(row[columns[1]]),
                        static_cast<short>(row[columns[2]]), static_cast<short>(row[columns[3]]),
                        static_cast<short>(row[columns[4]]), static_cast<short>(row[columns[5]]),
                        static_cast<short>(row[columns[6]]), static_cast<short>(row[columns[7]]));
}

// Texels laid over `count` pixels from `out`, texel i read at row[columns[i]]; a
// texel 0 leaves its pixel alone. Eight at a time, the last eight ending on the run's
// end (laying the same texels twice changes nothing). True when no texel was 0: the
// pixels are then the texels alone, whatever was there before.
bool texelRun(uint16_t* out, int count, const uint16_t* row, const int32_t* columns) {
  __m128i zeros = _mm_setzero_si128();
  auto eight = [&](int i) {
    const __m128i t = gatherEight(row, columns + i);
    const __m128i keep = _mm_cmpeq_epi16(t, _mm_setzero_si128());
    zeros = _mm_or_si128(zeros, keep);
    __m128i* const at = reinterpret_cast<__m128i*>(out + i);
    const __m128i old = _mm_loadu_si128(at);
    _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, t)));
  };
  if (count < 8) {
    bool solid = true;
    for (int i = 0; i < count; ++i) {
      const uint16_t texel = row[columns[i]];
      if (texel != 0) {
        out[i] = texel;
      } else {
        solid = false;
      }
    }
    return solid;
  }
  int i = 0;
  for (; i + 8 < count; i += 8) eight(i);
  eight(count - 8);
  return _mm_movemask_epi8(zeros) == 0;
}

}  // namespace

void drawLine(Surface& s, Point a, Point b, uint16_t colour) {
  int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  auto plot = [&](int64_t x, int64_t y) {
    if (x >= 0 && y >= 0 && x < s.width && y < s.height) s.at(int(x), int(y)) = colour;
  };
  if (n == 0) {
    plot(a.x, a.y);
    return;
  }
  // The minor coordinate of step i is the nearest to i x d / n; a tie goes away from a.
  auto offset = [n](int64_t i, int64_t d) {
    int64_t m = std::llabs(d);
    int64_t o = (2 * i * m + n) / (2 * n);
    return d < 0 ? -o : o;
  };
  for (int64_t i = 0; i <= n; ++i) {
    if (std::llabs(dx) >= std::llabs(dy)) {
      plot(a.x + (dx < 0 ? -i : i), a.y + offset(i, dy));
    } else {
      plot(a.x + offset(i, dx), a.y + (dy < 0 ? -i : i));
    }
  }
}

namespace {

void fillPolygon(Surface& s, const Polygon& t, uint16_t colour) {
  // The colour made into a vector once (made at each run it was a store and a wider
  // load of the same bytes, which the processor cannot forward).
  const __m128i eight = _mm_set1_epi16(static_cast<short>(colour));
  uint16_t* const pixels = s.pixels;
  const int width = s.width;
  eachSpan(t, [=](const Span& run) { fillRun(pixels + run.y * width + run.x0, run.x1 - run.x0, eight); });
}

// Which side of the line from a to b the point p lies on: 1 left, -1 right, 0 on it
// (coordinates within 4096 of the origin: the products keep within 32 bits).
int side(Point a, Point b, Point p) {
  const int32_t d = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  return (d > 0) - (d < 0);
}

}  // namespace

void fillTriangle(Surface& s, Point a, Point b, Point c, uint16_t colour) {
  Polygon t;
  if (setUp(s.width, s.height, a, b, c, &t)) fillPolygon(s, t, colour);
}

// When p0 p1 p3 p2 is a strictly convex quad, the triangles (p0, p1, p2) and (p1, p2,
// p3) lie on either side of its diagonal p1 p2 and their pixels are exactly the quad's
// own under the top-left rule: a centre on the diagonal goes to one of them, and the
// quad's four sides are theirs, wound the same way (a centre is never a corner, so one
// on a side's line inside the other triangle is not possible). One walk of the quad's
// rows then fills what the two triangles would.
void fillQuad(Surface& s, const Point c[4], uint16_t colour) {
  const bool near = s.width <= 4096 && s.height <= 4096 &&
                    std::all_of(c, c + 4, [](const Point& p) { return small(p.x) && small(p.y); });
  if (near && side(c[1], c[2], c[0]) * side(c[1], c[2], c[3]) < 0 &&
      side(c[0], c[3], c[1]) * side(c[0], c[3], c[2]) < 0) {
    const Point round[4] = {c[0], c[1], c[3], c[2]};
    Polygon t;
    if (setUpIn<int32_t>(s.width, s.height, round, &t)) fillPolygon(s, t, colour);
    return;
  }
  fillTriangle(s, c[0], c[1], c[2], colour);
  fillTriangle(s, c[1], c[2], c[3], colour);
}

void toXrgb(const uint16_t* pixels, uint32_t* out, size_t count) {
  size_t i = 0;
  // Eight pixels at a time: the three fields widened in 16-bit lanes, then green and
  // blue interleaved with red into 32-bit pixels.
  const __m128i five = _mm_set1_epi16(31);
  auto widen = [](__m128i f) { return _mm_or_si128(_mm_slli_epi16(f, 3), _mm_srli_epi16(f, 2)); };
  for (; i + 8 <= count; i += 8) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
    const __m128i r = widen(_mm_and_si128(_mm_srli_epi16(c, 10), five));
    const __m128i g = widen(_mm_and_si128(_mm_srli_epi16(c, 5), five));
    const __m128i b = widen(_mm_and_si128(c, five));
    const __m128i gb = _mm_or_si128(_mm_slli_epi16(g, 8), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(gb, r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(gb, r));
  }
  for (; i < count; ++i) {
    const uint32_t c = pixels[i];
    const uint32_t r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
    out[i] = (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
  }
}

uint16_t patternColour(const Blend& blend, int x, int y) { return patternAt(blend, x, y); }

uint16_t blendColour(uint16_t texel, uint16_t second, int32_t weight) {
  if (weight >= kFullWeight) return texel;
  return blendFields(texel, second, weight < 0 ? 0 : weight);
}

namespace {

// The pixels of one span of a textured triangle: `tu`, `tv` and `wt` step the texel
// position and the weight (Stepper or Stepper32; `wt` is not read under kNone).
template <typename S>
void texturedRun(Surface& s, const Span& run, const Texture& texture, Blend::Kind kind, const Blend& blend, S tu,
                 S tv, S wt) {
  const int32_t w = texture.width, h = texture.height;
  uint16_t* out = &s.at(run.x0, run.y);
  auto texelAt = [&]() -> uint16_t {
    const int32_t cu = static_cast<int32_t>(std::clamp<decltype(tu.q)>(tu.q, 0, w - 1));
    const int32_t cv = static_cast<int32_t>(std::clamp<decltype(tv.q)>(tv.q, 0, h - 1));
    return texture.texels[cv * w + cu];
  };
  if (kind == Blend::kNone) {
    for (int x = run.x0; x < run.x1; ++x, ++out, tu.next(), tv.next()) {
      const uint16_t texel = texelAt();
      if (texel != 0) *out = texel;
    }
    return;
  }
  for (int x = run.x0; x < run.x1; ++x, ++out, tu.next(), tv.next(), wt.next()) {
    const uint16_t texel = texelAt();
    if (texel == 0) continue;
    const int32_t weight = static_cast<int32_t>(wt.q);
    if (weight >= kFullWeight) {
      *out = texel;
      continue;
    }
    const uint16_t second = kind == Blend::kPattern ? patternAt(blend, x, run.y) : *out;
    if (kind == Blend::kPattern && !(second & 0x8000)) {
      *out = texel;
      continue;
    }
    *out = blendFields(texel, second, weight);
  }
}

// The texel position along one axis of an upright rectangle from `from` to `to`
// (pixel positions, apart) over `size` texels, at the centre of pixel `at`:
// floor(size (at + 1/2 - from) / (to - from)), clamped into the texture, stepped a
// pixel at a time.
Stepper axisStepper(int64_t from, int64_t to, int64_t size, int64_t at) {
  const int64_t n = size * (2 * at + 1 - 2 * from), d = 2 * (to - from);
  return d > 0 ? Stepper(n, 2 * size, d) : Stepper(-n, -2 * size, -d);
}

constexpr int kMaxUprightColumns = 1024;

// A quad whose corners make an upright rectangle, its texture's u along one axis and
// v along the other (p0 and p1 on one vertical and p2 and p3 on the other, or p0 and
// p1 on one horizontal and p2 and p3 on the other): its two triangles share one
// affine map, and together they cover exactly the pixels of the rectangle (no pixel
// centre lies on its sides, and the top-left rule gives each centre on the diagonal
// to one of them). So the texel of a pixel is a column part that depends on x alone
// plus a row part that depends on y alone, both the exact floors the triangles take.
// With the weights all equal (one weight everywhere) it is drawn from a table of the
// column parts; false leaves the quad to the triangles.
bool drawUprightQuad(Surface& s, const Point c[4], const Texture& texture, Blend::Kind kind, int32_t weight,
                     const Blend& blend) {
  const bool uAlongX = c[0].x == c[1].x && c[2].x == c[3].x && c[0].y == c[2].y && c[1].y == c[3].y;
  const bool uAlongY = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[2].x && c[1].x == c[3].x;
  if (!uAlongX && !uAlongY) return false;
  const int64_t w = texture.width, h = texture.height;
  // The axis that u follows runs from p0 to p2, the one that v follows from p0 to p1.
  const int64_t fromX = c[0].x, toX = uAlongX ? c[2].x : c[1].x, fromY = c[0].y, toY = uAlongX ? c[1].y : c[2].y;
  if (fromX == toX || fromY == toY) return true;  // no area: nothing to draw
  const int64_t x0 = std::max<int64_t>(std::min(fromX, toX), 0), x1 = std::min<int64_t>(std::max(fromX, toX), s.width);
  const int64_t y0 = std::max<int64_t>(std::min(fromY, toY), 0), y1 = std::min<int64_t>(std::max(fromY, toY), s.height);
  if (x0 >= x1 || y0 >= y1) return true;
  if (x1 - x0 > kMaxUprightColumns) return false;
  // Texel offsets: the column parts (u, or v x w) and the row part stepped down.
  const int64_t alongX = uAlongX ? w : h, alongY = uAlongX ? h : w;
  const int32_t columnScale = uAlongX ? 1 : texture.width, rowScale = uAlongX ? texture.width : 1;
  const int n = static_cast<int>(x1 - x0);
  // The table of the last quad is kept: quads drawn side by side in bands (a plane's
  // rows) share their columns.
  struct Columns {
    int64_t fromX = 0, toX = 0, alongX = 0, x0 = 0, x1 = 0;
    int32_t scale = 0;
    int32_t at[kMaxUprightColumns];
  };
  thread_local Columns table;
  if (table.scale == 0 || table.fromX != fromX || table.toX != toX || table.alongX != alongX || table.x0 != x0 ||
      table.x1 != x1 || table.scale != columnScale) {
    table.fromX = fromX, table.toX = toX, table.alongX = alongX, table.x0 = x0, table.x1 = x1;
    table.scale = columnScale;
    Stepper cx = axisStepper(fromX, toX, alongX, x0);
    if (fitsNarrow(cx, n)) {
      Narrow column = narrowed(cx);
      const int32_t lastColumn = static_cast<int32_t>(alongX - 1);
      for (int i = 0; i < n; ++i, column.next())
        table.at[i] = std::clamp<int32_t>(column.q, 0, lastColumn) * columnScale;
    } else {
      for (int i = 0; i < n; ++i, cx.next()) {
        table.at[i] = static_cast<int32_t>(std::clamp<int64_t>(cx.q, 0, alongX - 1)) * columnScale;
      }
    }
  }
  const int32_t* const columns = table.at;
  const __m128i weights = _mm_set1_epi16(static_cast<short>(weight));
  // The rows, their texel row stepped as Q (Stepper, or Narrow when it keeps within 32
  // bits).
  auto rows = [&](auto cy) {
    using V = decltype(cy.q);
    const V lastRow = static_cast<V>(alongY - 1);
    const uint16_t* solidRow = nullptr;  // the texel row of the row above, if it had no texel 0
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y, cy.next()) {
      const uint16_t* row = texture.texels + static_cast<int32_t>(std::clamp<V>(cy.q, 0, lastRow)) * rowScale;
      uint16_t* out = &s.at(static_cast<int>(x0), y);
      if (kind == Blend::kNone) {
        // A row of the same texels as the row above, which had no transparent texel,
        // is that row again.
        if (row == solidRow) {
          std::memcpy(out, out - s.width, sizeof(uint16_t) * size_t(n));
        } else {
          solidRow = texelRun(out, n, row, columns) ? row : nullptr;
        }
        continue;
      }
      // Eight pixels at a time. A blend toward the surface may not be laid twice: a
      // row's last few pixels are the last eight with those done before kept as they
      // are (a row shorter than eight goes through a buffer). The pattern's colours
      // for a row repeat every eight pixels.
      auto blendAt = [&](uint16_t* at, __m128i t, __m128i pattern, __m128i done) {
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i second = kind == Blend::kPattern ? pattern : old;
        __m128i mixed = blendEight(t, second, weights);
        if (kind == Blend::kPattern) {  // a pattern colour without bit 15: the texel as it is
          const __m128i plain = _mm_cmpeq_epi16(_mm_srai_epi16(second, 15), _mm_setzero_si128());
          mixed = _mm_or_si128(_mm_and_si128(plain, t), _mm_andnot_si128(plain, mixed));
        }
        const __m128i keep = _mm_or_si128(_mm_cmpeq_epi16(t, _mm_setzero_si128()), done);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                         _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, mixed)));
      };
      auto patternFrom = [&](int i) {
        return kind == Blend::kPattern ? patternEight(blend, static_cast<int>(x0) + i, y) : _mm_setzero_si128();
      };
      const __m128i none = _mm_setzero_si128();
      if (n < 8) {
        alignas(16) uint16_t texels[8] = {}, under[8] = {};
        for (int j = 0; j < n; ++j) texels[j] = row[columns[j]];
        std::copy(out, out + n, under);
        blendAt(under, _mm_load_si128(reinterpret_cast<const __m128i*>(texels)), patternFrom(0), none);
        std::copy(under, under + n, out);
        continue;
      }
      const __m128i pattern = patternFrom(0);
      int i = 0;
      for (; i + 8 <= n; i += 8) blendAt(out + i, gatherEight(row, columns + i), pattern, none);
      if (i < n) {
        // Lanes j < 8 - (n - i) of the last eight were done by the block before.
        alignas(16) static const uint16_t kDone[16] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
        const __m128i done = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kDone + (n - i)));
        blendAt(out + n - 8, gatherEight(row, columns + n - 8), patternFrom(n - 8), done);
      }
    }
  };
  const Stepper cy = axisStepper(fromY, toY, alongY, y0);
  if (fitsNarrow(cy, y1 - y0)) {
    rows(narrowed(cy));
  } else {
    rows(cy);
  }
  return true;
}

}  // namespace

void drawTexturedQuad(Surface& s, const Point corners[4], const Texture& texture, const int16_t weights[4],
                      const Blend& blend) {
  if (!texture.texels || texture.width <= 0 || texture.height <= 0) return;
  const int64_t w = texture.width, h = texture.height;
  const int64_t u[4] = {0, 0, w, w};
  const int64_t v[4] = {0, h, 0, h};
  int64_t weight[4];
  for (int k = 0; k < 4; ++k) weight[k] = std::max<int64_t>(weights[k], 0);
  // A pixel's weight lies between the smallest and largest corner weight: at full
  // weight everywhere the texels are not blended at all, and with all four equal the
  // weight is that one everywhere.
  const int64_t least = std::min({weight[0], weight[1], weight[2], weight[3]});
  const Blend::Kind kind = least >= kFullWeight ? Blend::kNone : blend.kind;
  const bool oneWeight = weight[0] == weight[1] && weight[0] == weight[2] && weight[0] == weight[3];
  if ((kind == Blend::kNone || oneWeight) &&
      drawUprightQuad(s, corners, texture, kind, static_cast<int32_t>(least), blend)) {
    return;
  }
  static const int kTriangles[2][3] = {{0, 1, 2}, {1, 2, 3}};
  for (const auto& tri : kTriangles) {
    const int i0 = tri[0], i1 = tri[1], i2 = tri[2];
    const int64_t cu[3] = {u[i0], u[i1], u[i2]}, cv[3] = {v[i0], v[i1], v[i2]};
    const int64_t cw[3] = {weight[i0], weight[i1], weight[i2]};
    Polygon t;
    if (!setUp(s.width, s.height, corners[i0], corners[i1], corners[i2], &t)) continue;
    const Interpolant tu(t.rows, cu), tv(t.rows, cv);
    if (kind == Blend::kNone) {  // no weight
      const bool narrow = tu.narrow() && tv.narrow();
      eachSpan(t, [&](const Span& run) {
        if (narrow) {
          texturedRun(s, run, texture, kind, blend, tu.narrow(run), tv.narrow(run), Stepper32{});
        } else {
          texturedRun(s, run, texture, kind, blend, tu.wide(run), tv.wide(run), Stepper{});
        }
      });
      continue;
    }
    const Interpolant wt(t.rows, cw);
    const bool narrow = tu.narrow() && tv.narrow() && wt.narrow();
    eachSpan(t, [&](const Span& run) {
      if (narrow) {
        texturedRun(s, run, texture, kind, blend, tu.narrow(run), tv.narrow(run), wt.narrow(run));
      } else {
        texturedRun(s, run, texture, kind, blend, tu.wide(run), tv.wide(run), wt.wide(run));
      }
    });
  }
}

}  // namespace plat::nv1::raster
