#include "platform/dize/dize.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

namespace plat::dize {

namespace {

struct Rect {
  int32_t x1, y1, x2, y2;  // half-open
  bool empty() const { return x2 <= x1 || y2 <= y1; }
};

struct State {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 8;
  Rect clip{0, 0, 0, 0};  // already cut to the output
  uint8_t* target = nullptr;
  int32_t pitch = 0;
};
State g_state;

// The output size is kept to what 16-bit coordinates can address.
constexpr int32_t kMaxSize = 32767;

bool resolve(uint8_t*& target, int32_t& pitch) {
  if (!target) {
    target = g_state.target;
    pitch = g_state.pitch;
  }
  return target != nullptr;
}

template <class T>
inline T* rowOf(uint8_t* target, int32_t pitch, int32_t y) {
  return reinterpret_cast<T*>(target + static_cast<ptrdiff_t>(y) * pitch);
}

// --- Slots 0-2 -------------------------------------------------------------------------

int clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Rect r{std::max(x1, 0), std::max(y1, 0), std::min(x2, g_state.width), std::min(y2, g_state.height)};
  if (r.empty()) {
    g_state.clip = Rect{0, 0, 0, 0};
    return 1;
  }
  g_state.clip = r;
  return 0;
}

void init(int32_t width, int32_t height, int32_t bitsPerPixel) {
  g_state.width = std::clamp(width, 0, kMaxSize);
  g_state.height = std::clamp(height, 0, kMaxSize);
  g_state.bitsPerPixel = bitsPerPixel;
  g_state.clip = Rect{0, 0, g_state.width, g_state.height};
}

void setTarget(uint8_t* target, int32_t pitch) {
  g_state.target = target;
  g_state.pitch = pitch;
}

void unused() {}

// --- Clears -------------------------------------------------------------------------------

template <class T>
void clear(uint8_t* target, int32_t pitch, uint32_t colour) {
  if (!resolve(target, pitch)) return;
  const T c = static_cast<T>(colour);
  for (int32_t y = 0; y < g_state.height; ++y) {
    T* row = rowOf<T>(target, pitch, y);
    if constexpr (sizeof(T) == 1) {
      std::memset(row, c, static_cast<size_t>(g_state.width));
    } else {
      std::fill_n(row, g_state.width, c);
    }
  }
}

// --- Lines ----------------------------------------------------------------------------------

template <class T>
void drawLine(uint8_t* target, int32_t pitch, int32_t x0, int32_t y0, int32_t x1, int32_t y1, T colour) {
  const Rect& c = g_state.clip;
  if (c.empty()) return;
  // Wholly on one outer side of the clip: nothing of the path can show.
  if ((x0 < c.x1 && x1 < c.x1) || (x0 >= c.x2 && x1 >= c.x2) || (y0 < c.y1 && y1 < c.y1) ||
      (y0 >= c.y2 && y1 >= c.y2)) {
    return;
  }
  const int32_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
  const int32_t dy = y1 > y0 ? y0 - y1 : y1 - y0;  // minus the vertical distance
  const int32_t sx = x0 < x1 ? 1 : -1;
  const int32_t sy = y0 < y1 ? 1 : -1;
  int32_t err = dx + dy;
  for (;;) {
    if (x0 >= c.x1 && x0 < c.x2 && y0 >= c.y1 && y0 < c.y2) rowOf<T>(target, pitch, y0)[x0] = colour;
    if (x0 == x1 && y0 == y1) break;
    const int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

template <class T>
void line(uint8_t* target, int32_t pitch, const ScreenPoint* from, const ScreenPoint* to, uint32_t colour) {
  if (!from || !to || !resolve(target, pitch)) return;
  drawLine<T>(target, pitch, from->x, from->y, to->x, to->y, static_cast<T>(colour));
}

template <class T>
void polyline(uint8_t* target, int32_t pitch, const ScreenQuad* q, uint32_t colour) {
  if (!q || !resolve(target, pitch)) return;
  const T c = static_cast<T>(colour);
  drawLine<T>(target, pitch, q->a.x, q->a.y, q->b.x, q->b.y, c);
  drawLine<T>(target, pitch, q->b.x, q->b.y, q->c.x, q->c.y, c);
  drawLine<T>(target, pitch, q->c.x, q->c.y, q->d.x, q->d.y, c);
  drawLine<T>(target, pitch, q->d.x, q->d.y, q->a.x, q->a.y, c);
}

// --- Triangle walk ------------------------------------------------------------------------

struct Point {
  int32_t x, y;
};

// Where an edge crosses the centre line of a row, as the first pixel whose centre is
// at or right of the crossing: ceil(X - 1/2), exactly. With the edge from (x0, y0)
// down to (x1, y1) and j = row - y0, X = x0 + (2j + 1) (x1 - x0) / (2 (y1 - y0)), so
// ceil(X - 1/2) = ceil(N / D) with D = 2 (y1 - y0) and N = D x0 - (y1 - y0) +
// (2j + 1) (x1 - x0); from row to row N grows by 2 (x1 - x0). An edge is always
// stepped from its upper end, so two triangles that share it see the same pixels.
struct Edge {
  int32_t pixel;  // ceil(N / D) at the current row
  int32_t rest;   // N - pixel * D, in (-D, 0]
  int32_t pixelStep, restStep, den;

  static int64_t ceilDiv(int64_t n, int64_t d) {  // d > 0
    if (n >= INT32_MIN && n <= INT32_MAX) {
      const int32_t n32 = static_cast<int32_t>(n), d32 = static_cast<int32_t>(d);
      const int32_t q = n32 / d32;
      return q + ((n32 % d32) > 0 ? 1 : 0);
    }
    const int64_t q = n / d;
    return q + ((n % d) > 0 ? 1 : 0);
  }

  void setup(Point top, Point bottom, int32_t row) {
    const int32_t dx = bottom.x - top.x;
    const int32_t dy = bottom.y - top.y;  // > 0
    den = 2 * dy;
    const int64_t n = int64_t{den} * top.x - dy + int64_t{2 * (row - top.y) + 1} * dx;
    const int64_t q = ceilDiv(n, den);
    pixel = static_cast<int32_t>(q);
    rest = static_cast<int32_t>(n - q * den);
    pixelStep = static_cast<int32_t>(ceilDiv(2 * int64_t{dx}, den));
    restStep = 2 * dx - pixelStep * den;
  }
};

// One edge as the row loop steps it from row to row: the state in locals (registers
// where there is room), and the carry taken without a branch (the carry pattern of a
// sloped edge is what a branch predictor guesses worst). The rest is kept biased by
// den - 1, in [0, den): the carry is then its sign.
struct EdgeStepper {
  int32_t pixel, biased;
  const int32_t pixelStep, restStep, den;
  explicit EdgeStepper(const Edge& e)
      : pixel(e.pixel), biased(e.rest + e.den - 1), pixelStep(e.pixelStep), restStep(e.restStep), den(e.den) {}
  void next() {
    pixel += pixelStep;
    biased += restStep;
    const int32_t carry = biased >> 31;  // -1 when the rest went to -den or below, else 0
    pixel += carry;
    biased += den & carry;
  }
  void saveTo(Edge& e) const {
    e.pixel = pixel;
    e.rest = biased - den + 1;
  }
};

// Rows y <= row < rowsEnd between the left and the right edge, each cut to the clip's
// columns; y ends at rowsEnd.
template <class Span>
inline void runRows(int32_t& y, int32_t rowsEnd, Edge& leftEdge, Edge& rightEdge, const Rect& c, Span& span) {
  EdgeStepper left(leftEdge), right(rightEdge);
  const int32_t x1 = c.x1, x2 = c.x2;
  int32_t row = y;
  for (; row < rowsEnd; ++row) {
    const int32_t xs = std::max(left.pixel, x1);
    const int32_t xe = std::min(right.pixel, x2);
    if (xs < xe) span(row, xs, xe);
    left.next();
    right.next();
  }
  y = row;
  left.saveTo(leftEdge);
  right.saveTo(rightEdge);
}

// Calls span(y, xs, xe) for every row of the triangle inside the clip, with the
// half-open run of pixels xs <= x < xe (never empty).
template <class Span>
void walkTriangle(Point p0, Point p1, Point p2, const Rect& c, Span& span) {
  // Sort by y: t (top), m, b (bottom).
  if (p1.y < p0.y) std::swap(p0, p1);
  if (p2.y < p1.y) std::swap(p1, p2);
  if (p1.y < p0.y) std::swap(p0, p1);
  const Point t = p0, m = p1, b = p2;
  if (t.y == b.y) return;
  const int64_t cross = int64_t{m.x - t.x} * (b.y - t.y) - int64_t{m.y - t.y} * (b.x - t.x);
  if (cross == 0) return;  // no area
  const bool longLeft = cross > 0;
  int32_t y = std::max(t.y, c.y1);
  const int32_t yEnd = std::min(b.y, c.y2);
  if (y >= yEnd) return;
  Edge longEdge;
  longEdge.setup(t, b, y);
  auto rows = [&](Edge& shortEdge, int32_t rowsEnd) {
    if (longLeft) {
      runRows(y, rowsEnd, longEdge, shortEdge, c, span);
    } else {
      runRows(y, rowsEnd, shortEdge, longEdge, c, span);
    }
  };
  if (y < m.y) {
    Edge upper;
    upper.setup(t, m, y);
    rows(upper, std::min(m.y, yEnd));
  }
  if (y < yEnd) {
    Edge lower;
    lower.setup(m, b, y);
    rows(lower, yEnd);
  }
}

// The corners' turn: the cross product of the edges into and out of b.
inline int64_t turnAt(Point a, Point b, Point c) {
  return int64_t{b.x - a.x} * (c.y - b.y) - int64_t{b.y - a.y} * (c.x - b.x);
}

// A quad whose four corners all turn the same way, none straight: convex, with no
// three corners on a line.
inline bool strictlyConvex(const Point (&v)[4]) {
  const int64_t t0 = turnAt(v[3], v[0], v[1]), t1 = turnAt(v[0], v[1], v[2]);
  const int64_t t2 = turnAt(v[1], v[2], v[3]), t3 = turnAt(v[2], v[3], v[0]);
  return (t0 > 0 && t1 > 0 && t2 > 0 && t3 > 0) || (t0 < 0 && t1 < 0 && t2 < 0 && t3 < 0);
}

// Calls span(y, xs, xe) for every row of a strictly convex quad inside the clip: the
// rows its two triangles (corners 0 1 2 and 0 2 3) would give, each row whole in one
// call. The triangles meet on the diagonal, where one row's run ends and the other's
// begins at the same crossing, so their pixels together are the quad's pixels, found
// here from the quad's own edges (each stepped from its upper end, as the triangles
// step it): half the rows, half the edge set-ups.
template <class Span>
void walkConvexQuad(const Point (&v)[4], const Rect& c, Span& span) {
  int top = 0, bottom = 0;
  for (int i = 1; i < 4; ++i) {
    if (v[i].y < v[top].y) top = i;
    if (v[i].y > v[bottom].y) bottom = i;
  }
  int32_t y = std::max(v[top].y, c.y1);
  const int32_t yEnd = std::min(v[bottom].y, c.y2);
  if (y >= yEnd) return;
  // The two chains from the top corner down to the bottom one, the corners in order.
  Point forward[4], backward[4];
  int forwardCount = 0, backwardCount = 0;
  for (int i = top;; i = (i + 1) & 3) {
    forward[forwardCount++] = v[i];
    if (i == bottom) break;
  }
  for (int i = top;; i = (i + 3) & 3) {
    backward[backwardCount++] = v[i];
    if (i == bottom) break;
  }
  // The chain that leaves the top corner further left is the left one.
  const Point t = v[top], f = forward[1], b = backward[1];
  const bool backwardLeft = int64_t{f.x - t.x} * (b.y - t.y) - int64_t{f.y - t.y} * (b.x - t.x) > 0;
  const Point* left = backwardLeft ? backward : forward;
  const Point* right = backwardLeft ? forward : backward;
  int l = 0, r = 0;  // the edges left[l] -> left[l + 1] and right[r] -> right[r + 1]
  // An edge is set up when the walk reaches it and then stepped on: its stepped state
  // at a row is the one a set-up at that row gives (both exact), so the edge that goes
  // on past a corner of the other chain is kept.
  int leftSet = -1, rightSet = -1;
  Edge leftEdge, rightEdge;
  while (y < yEnd) {
    while (left[l + 1].y <= y) ++l;
    while (right[r + 1].y <= y) ++r;
    if (l != leftSet) {
      leftEdge.setup(left[l], left[l + 1], y);
      leftSet = l;
    }
    if (r != rightSet) {
      rightEdge.setup(right[r], right[r + 1], y);
      rightSet = r;
    }
    runRows(y, std::min({left[l + 1].y, right[r + 1].y, yEnd}), leftEdge, rightEdge, c, span);
  }
}

// --- Flat quads ------------------------------------------------------------------------------

// The colour's pixel repeated over a 16-byte vector (16 8-bit or 8 16-bit pixels).
template <class T>
inline __m128i repeated(T colour) {
  return sizeof(T) == 1 ? _mm_set1_epi8(static_cast<char>(colour)) : _mm_set1_epi16(static_cast<short>(colour));
}

// n >= 1 pixels of one colour from p. Every store begins a whole number of pixels
// from p, so stores may overlap: 16-byte stores from the start and one ending on
// the run's end; shorter runs the same way with 8-, 4- or 2-byte stores.
template <class T>
inline void fillRun(T* p, int32_t n, T colour, __m128i v) {
  uint8_t* at = reinterpret_cast<uint8_t*>(p);
  const int32_t bytes = n * static_cast<int32_t>(sizeof(T));
  if (bytes >= 16) {
    uint8_t* const last = at + bytes - 16;
    for (; at < last; at += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(last), v);
    return;
  }
  if (bytes >= 8) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), v);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at + bytes - 8), v);
    return;
  }
  const uint32_t word = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
  if (bytes >= 4) {
    std::memcpy(at, &word, 4);
    std::memcpy(at + bytes - 4, &word, 4);
    return;
  }
  for (int32_t i = 0; i < n; ++i) p[i] = colour;
}

// The mesh pixels (x + y even) of xs <= x < xe in row y; the others are kept. Whole
// vectors blend the colour in through a mask of alternate pixels in the phase of
// their first one; the rest pixel by pixel.
template <class T>
inline void meshRun(T* row, int32_t y, int32_t xs, int32_t xe, T colour, __m128i v) {
  constexpr int32_t kPerVector = 16 / sizeof(T);
  // All ones in the even pixels of a vector (its pixel 0, 2, ...).
  const __m128i evenPixels = sizeof(T) == 1 ? _mm_set1_epi16(0x00FF) : _mm_set1_epi32(0x0000FFFF);
  int32_t x = xs;
  for (; x + kPerVector <= xe; x += kPerVector) {
    const __m128i mask = ((x + y) & 1) ? _mm_andnot_si128(evenPixels, _mm_set1_epi8(-1)) : evenPixels;
    __m128i* at = reinterpret_cast<__m128i*>(row + x);
    const __m128i old = _mm_loadu_si128(at);
    _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(mask, v), _mm_andnot_si128(mask, old)));
  }
  for (x += (x + y) & 1; x < xe; x += 2) row[x] = colour;
}

template <class T, bool kMesh>
struct FlatSpan {
  uint8_t* target;
  int32_t pitch;
  T colour;
  __m128i repeatedColour;  // repeated(colour), made once per quad
  void operator()(int32_t y, int32_t xs, int32_t xe) const {
    T* row = rowOf<T>(target, pitch, y);
    if constexpr (kMesh) {
      meshRun(row, y, xs, xe, colour, repeatedColour);
    } else {
      fillRun(row + xs, xe - xs, colour, repeatedColour);
    }
  }
};

template <class T, bool kMesh>
void flat(uint8_t* target, int32_t pitch, const ScreenQuad* q, uint32_t colour) {
  if (!q || !resolve(target, pitch) || g_state.clip.empty()) return;
  FlatSpan<T, kMesh> span{target, pitch, static_cast<T>(colour), repeated(static_cast<T>(colour))};
  const Point a{q->a.x, q->a.y}, b{q->b.x, q->b.y}, c{q->c.x, q->c.y}, d{q->d.x, q->d.y};
  const Point corners[4] = {a, b, c, d};
  if (strictlyConvex(corners)) {
    walkConvexQuad(corners, g_state.clip, span);
    return;
  }
  walkTriangle(a, b, c, g_state.clip, span);
  walkTriangle(a, c, d, g_state.clip, span);
}

void specialFlat16(uint8_t* target, int32_t pitch, const ScreenQuad* q, uint32_t, uint32_t second) {
  flat<uint16_t, false>(target, pitch, q, second);
}

// --- Textured quads --------------------------------------------------------------------------

// The largest texture side the 16.16 texel coordinates address.
constexpr int16_t kMaxTextureSide = 8192;

// 16.16 from a texel coordinate, kept within +-2^29 so that a step of two pixels
// still fits 32 bits.
inline int32_t toFixed(double v) {
  constexpr double kLimit = 536870912.0;  // 2^29
  const double f = v * 65536.0;
  if (!(f > -kLimit)) return -536870912;
  if (!(f < kLimit)) return 536870912;
  // floor(f + 0.5) by truncation (the library's floor is slow on this target).
  const double r = f + 0.5;
  const int32_t t = static_cast<int32_t>(r);
  return t - (t > r ? 1 : 0);
}

struct TexPoint {
  int32_t x, y;
  double u, v;
};

template <class T, bool kMesh, bool kTransparent>
struct TexturedSpan {
  uint8_t* target;
  int32_t pitch;
  const T* texels;
  int32_t width, height;
  // Texel coordinates at the centre of pixel (x, y): base + x * dx + y * dy.
  double uBase, uDx, uDy, vBase, vDx, vDy;
  int32_t stepU, stepV;  // 16.16 per pixel

  // Rows y0 <= y < y1, columns x0 <= x < x1 of an upright rectangle whose plane
  // has u depending on x only and v on y only (uDy and vDx are 0), drawn as the
  // rows' spans would draw them: every row samples the same columns, so their
  // texel columns are worked out once per block of columns. The columns and rows
  // are clamped as at a texture edge, which gives the texel of the inside path
  // wherever that one applies.
  void rectangle(int32_t y0, int32_t y1, int32_t x0, int32_t x1) const {
    static_assert(!kMesh, "mesh rows start on alternate columns");
    constexpr int32_t kBlock = 512;
    uint16_t column[kBlock];
    // The texels of the block's columns in the current texel row: rows that
    // sample the same texel row (a sprite drawn larger than its texture) copy it.
    T texelsOfRow[kBlock];
    // u at the centre of the rows' first pixel; adding y * uDy (0) changes nothing.
    const int64_t u0 = toFixed(uBase + x0 * uDx + y0 * uDy);
    for (int32_t xs = x0; xs < x1; xs += kBlock) {
      const int32_t n = std::min(kBlock, x1 - xs);
      for (int32_t i = 0; i < n; ++i) {
        const int64_t u = u0 + int64_t{xs - x0 + i} * stepU;
        column[i] = static_cast<uint16_t>(std::clamp<int64_t>(u >> 16, 0, width - 1));
      }
      // Drawn 1:1 (and not clamped), the columns are the texel row itself.
      const bool oneToOne = column[n - 1] - column[0] == n - 1 && stepU == 65536;
      int32_t rowInTexels = -1;
      for (int32_t y = y0; y < y1; ++y) {
        const int32_t v = toFixed(vBase + x0 * vDx + y * vDy);
        const int32_t iv = std::clamp(v >> 16, 0, height - 1);
        const T* texRow = texels + iv * width;
        if (oneToOne) {
          copyRow(rowOf<T>(target, pitch, y) + xs, texRow + column[0], n);
          continue;
        }
        if (iv != rowInTexels) {
          for (int32_t i = 0; i < n; ++i) texelsOfRow[i] = texRow[column[i]];
          rowInTexels = iv;
        }
        copyRow(rowOf<T>(target, pitch, y) + xs, texelsOfRow, n);
      }
    }
  }

  // n texels to p; the transparent forms leave the pixels under texels 0. Whole
  // vectors, the last one ending on the row's end (the rows of small sprites are a
  // vector or two: no call, no pixel loop); copying a texel twice changes nothing.
  static void copyRow(T* p, const T* from, int32_t n) {
    constexpr int32_t kPerVector = 16 / sizeof(T);
    const __m128i zero = _mm_setzero_si128();
    auto vector = [&](int32_t i) {
      const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
      if constexpr (kTransparent) {
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i empty = sizeof(T) == 1 ? _mm_cmpeq_epi8(t, zero) : _mm_cmpeq_epi16(t, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_or_si128(t, _mm_and_si128(empty, old)));
      } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), t);
      }
    };
    if (n >= kPerVector) {
      int32_t i = 0;
      for (; i + kPerVector < n; i += kPerVector) vector(i);
      vector(n - kPerVector);
      return;
    }
    for (int32_t i = 0; i < n; ++i) {
      if (!kTransparent || from[i]) p[i] = from[i];
    }
  }

  void operator()(int32_t y, int32_t xs, int32_t xe) const {
    if constexpr (kMesh) {
      xs += (xs + y) & 1;
      if (xs >= xe) return;
    }
    constexpr int32_t kStride = kMesh ? 2 : 1;
    const int32_t n = (xe - xs + kStride - 1) / kStride;
    int32_t u = toFixed(uBase + xs * uDx + y * uDy);
    int32_t v = toFixed(vBase + xs * vDx + y * vDy);
    const int32_t du = stepU * kStride, dv = stepV * kStride;
    T* p = rowOf<T>(target, pitch, y) + xs;
    const int64_t uLast = int64_t{u} + int64_t{n - 1} * du;
    const int64_t vLast = int64_t{v} + int64_t{n - 1} * dv;
    const int64_t uLimit = int64_t{width} << 16, vLimit = int64_t{height} << 16;
    const bool inside = u >= 0 && u < uLimit && uLast >= 0 && uLast < uLimit && v >= 0 && v < vLimit && vLast >= 0 &&
                        vLast < vLimit;
    if (inside) {
      if (dv == 0) {
        // A row of the texture (sprites that are not turned).
        const T* texRow = texels + (v >> 16) * width;
        if (!kMesh && !kTransparent && du == 65536) {
          std::memcpy(p, texRow + (u >> 16), static_cast<size_t>(n) * sizeof(T));
          return;
        }
        for (int32_t i = 0; i < n; ++i, p += kStride, u += du) {
          const T t = texRow[u >> 16];
          if (!kTransparent || t) *p = t;
        }
        return;
      }
      for (int32_t i = 0; i < n; ++i, p += kStride, u += du, v += dv) {
        const T t = texels[(v >> 16) * width + (u >> 16)];
        if (!kTransparent || t) *p = t;
      }
      return;
    }
    // Rounding took a sample past an edge of the texture: keep every sample inside.
    int64_t uw = u, vw = v;
    for (int32_t i = 0; i < n; ++i, p += kStride, uw += du, vw += dv) {
      const int32_t iu = static_cast<int32_t>(std::clamp<int64_t>(uw >> 16, 0, width - 1));
      const int32_t iv = static_cast<int32_t>(std::clamp<int64_t>(vw >> 16, 0, height - 1));
      const T t = texels[iv * width + iu];
      if (!kTransparent || t) *p = t;
    }
  }
};

// The texture plane of the triangle p0, p1, p2 into the span; false when it has no
// area.
template <class T, bool kMesh, bool kTransparent>
bool planeOf(TexturedSpan<T, kMesh, kTransparent>& span, const TexPoint& p0, const TexPoint& p1, const TexPoint& p2) {
  const double x1 = p1.x - p0.x, y1 = p1.y - p0.y, x2 = p2.x - p0.x, y2 = p2.y - p0.y;
  const double area = x1 * y2 - x2 * y1;
  if (area == 0.0) return false;
  const double u1 = p1.u - p0.u, u2 = p2.u - p0.u, v1 = p1.v - p0.v, v2 = p2.v - p0.v;
  span.uDx = (u1 * y2 - u2 * y1) / area;
  span.uDy = (x1 * u2 - x2 * u1) / area;
  span.vDx = (v1 * y2 - v2 * y1) / area;
  span.vDy = (x1 * v2 - x2 * v1) / area;
  // At the centre of pixel (x, y): u0 + (x + 0.5 - x0) * uDx + (y + 0.5 - y0) * uDy.
  span.uBase = p0.u + (0.5 - p0.x) * span.uDx + (0.5 - p0.y) * span.uDy;
  span.vBase = p0.v + (0.5 - p0.x) * span.vDx + (0.5 - p0.y) * span.vDy;
  span.stepU = toFixed(span.uDx);
  span.stepV = toFixed(span.vDx);
  return true;
}

template <class T, bool kMesh, bool kTransparent>
void textured(uint8_t* target, int32_t pitch, const ScreenQuad* q, const Texture* tex, int32_t flip) {
  if (!q || !tex || !tex->pixels || tex->width <= 0 || tex->height <= 0) return;
  if (tex->width > kMaxTextureSide || tex->height > kMaxTextureSide) return;
  if (!resolve(target, pitch) || g_state.clip.empty()) return;
  const double w = tex->width, h = tex->height;
  const double left = (flip & 1) ? w : 0.0, right = (flip & 1) ? 0.0 : w;
  const double top = (flip & 2) ? h : 0.0, bottom = (flip & 2) ? 0.0 : h;
  const TexPoint a{q->a.x, q->a.y, left, top}, b{q->b.x, q->b.y, right, top}, c{q->c.x, q->c.y, right, bottom},
      d{q->d.x, q->d.y, left, bottom};
  TexturedSpan<T, kMesh, kTransparent> span;
  span.target = target;
  span.pitch = pitch;
  span.texels = static_cast<const T*>(tex->pixels);
  span.width = tex->width;
  span.height = tex->height;
  const Rect& clip = g_state.clip;
  if (a.y == b.y && c.y == d.y && a.x == d.x && b.x == c.x) {
    // An upright rectangle (the sprites): both triangles have the same plane, so
    // each row is one run of it.
    if (!planeOf(span, a, b, c)) return;
    const int32_t y0 = std::max(std::min(a.y, c.y), clip.y1), y1 = std::min(std::max(a.y, c.y), clip.y2);
    const int32_t x0 = std::max(std::min(a.x, b.x), clip.x1), x1 = std::min(std::max(a.x, b.x), clip.x2);
    if (x0 >= x1) return;
    if constexpr (!kMesh) {
      if (span.uDy == 0.0 && span.vDx == 0.0) {
        span.rectangle(y0, y1, x0, x1);
        return;
      }
    }
    for (int32_t y = y0; y < y1; ++y) span(y, x0, x1);
    return;
  }
  if (planeOf(span, a, b, c)) walkTriangle(Point{a.x, a.y}, Point{b.x, b.y}, Point{c.x, c.y}, clip, span);
  if (planeOf(span, a, c, d)) walkTriangle(Point{a.x, a.y}, Point{c.x, c.y}, Point{d.x, d.y}, clip, span);
}

}  // namespace

void DIZE_Init(RasterTable* table) {
  if (!table) return;
  table->clip = clip;
  table->init = init;
  table->target = setTarget;
  table->clear8 = clear<uint8_t>;
  table->line8 = line<uint8_t>;
  table->polyline8 = polyline<uint8_t>;
  table->unused6 = unused;
  table->unused7 = unused;
  table->flat8 = flat<uint8_t, false>;
  table->flatMesh8 = flat<uint8_t, true>;
  table->unused10 = unused;
  table->textured8 = textured<uint8_t, false, false>;
  table->texturedTransparent8 = textured<uint8_t, false, true>;
  table->texturedMesh8 = textured<uint8_t, true, false>;
  table->texturedMeshTransparent8 = textured<uint8_t, true, true>;
  table->clear16 = clear<uint16_t>;
  table->line16 = line<uint16_t>;
  table->polyline16 = polyline<uint16_t>;
  table->unused18 = unused;
  table->unused19 = unused;
  table->flat16 = flat<uint16_t, false>;
  table->flatMesh16 = flat<uint16_t, true>;
  table->specialFlat16 = specialFlat16;
  table->textured16 = textured<uint16_t, false, false>;
  table->texturedTransparent16 = textured<uint16_t, false, true>;
  table->texturedMesh16 = textured<uint16_t, true, false>;
  table->texturedMeshTransparent16 = textured<uint16_t, true, true>;
}

}  // namespace plat::dize
