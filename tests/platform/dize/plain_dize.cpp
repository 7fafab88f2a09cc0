#include "tests/platform/dize/plain_dize.h"

#include <algorithm>
#include <cstring>

namespace plaindize {

namespace {

// floor(n / d) for d > 0.
int64_t floorDiv(int64_t n, int64_t d) {
  const int64_t q = n / d;
  return q * d > n ? q - 1 : q;
}

// n / d (d != 0) to the nearest 1/65536, halves upwards, kept within +-2^29 (8192
// texels). Sizes: |n| < 2^50 and |d| < 2^35, so the remainder's sixteenths fit.
int64_t toSixteenths(int64_t n, int64_t d) {
  constexpr int64_t kLimit = int64_t{1} << 29;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  const int64_t whole = floorDiv(n, d), rest = n - whole * d;
  if (whole >= 8192) return kLimit;
  if (whole < -8192) return -kLimit;
  const int64_t fixed = whole * 65536 + floorDiv(2 * rest * 65536 + d, 2 * d);
  return std::clamp(fixed, -kLimit, kLimit);
}

void put(int bytesPerPixel, uint8_t* target, int32_t pitch, int32_t x, int32_t y, uint32_t value) {
  uint8_t* p = target + int64_t{y} * pitch + int64_t{x} * bytesPerPixel;
  if (bytesPerPixel == 1) {
    *p = static_cast<uint8_t>(value);
  } else {
    const uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(p, &v, 2);
  }
}

uint32_t texel(const Texture& t, int bytesPerPixel, int64_t column, int64_t row) {
  const int64_t i = row * t.width + column;
  if (bytesPerPixel == 1) return static_cast<const uint8_t*>(t.pixels)[i];
  return static_cast<const uint16_t*>(t.pixels)[i];
}

// A corner with the texture position mapped to it.
struct Corner {
  int32_t x, y;
  int32_t u, v;
};

// One texture coordinate over a triangle: s(X, Y) = s0 + ((X - x0) sx + (Y - y0) sy) /
// area, with area twice the triangle's signed area.
struct Plane {
  int64_t area, s0, x0, y0, sx, sy;
  Plane(const Corner& p0, const Corner& p1, const Corner& p2, int32_t Corner::*s) {
    const int64_t x1 = p1.x - p0.x, y1 = p1.y - p0.y, x2 = p2.x - p0.x, y2 = p2.y - p0.y;
    const int64_t s1 = p1.*s - p0.*s, s2 = p2.*s - p0.*s;
    area = x1 * y2 - x2 * y1;
    s0 = p0.*s;
    x0 = p0.x;
    y0 = p0.y;
    sx = s1 * y2 - s2 * y1;
    sy = x1 * s2 - x2 * s1;
  }
  // At the centre of pixel (x, y), in 1/65536 texels: doubled, the centre is
  // (2x + 1, 2y + 1) and the plane's denominator 2 area.
  int64_t atCentre(int32_t x, int32_t y) const {
    const int64_t n = 2 * s0 * area + (2 * x + 1 - 2 * x0) * sx + (2 * y + 1 - 2 * y0) * sy;
    return toSixteenths(n, 2 * area);
  }
  // The change from one pixel to the next along a row, in 1/65536 texels.
  int64_t alongRow() const { return toSixteenths(sx, area); }
};

// The texel of pixel x of a run whose first drawn pixel is `first`: the position at
// the first pixel's centre plus a step per pixel, the nearest texel inside the
// texture when it falls outside.
int64_t texelIndex(const Plane& plane, int32_t first, int32_t y, int32_t x, int32_t size) {
  const int64_t at = plane.atCentre(first, y) + int64_t{x - first} * plane.alongRow();
  return std::clamp<int64_t>(at >> 16, 0, size - 1);
}

}  // namespace

bool inTriangle(int px, int py, ScreenPoint a, ScreenPoint b, ScreenPoint c) {
  // Doubled coordinates: corners 2x, centres 2x + 1.
  const int64_t X = 2 * px + 1, Y = 2 * py + 1;
  const ScreenPoint v[3] = {a, b, c};
  const int64_t area = int64_t(b.x - a.x) * (c.y - a.y) - int64_t(b.y - a.y) * (c.x - a.x);
  if (area == 0) return false;
  const int sign = area > 0 ? 1 : -1;
  for (int i = 0; i < 3; ++i) {
    const ScreenPoint p = v[i], q = v[(i + 1) % 3];
    const int64_t e = int64_t(2 * q.x - 2 * p.x) * (Y - 2 * p.y) - int64_t(2 * q.y - 2 * p.y) * (X - 2 * p.x);
    if (e * sign > 0) continue;
    if (e == 0 && -int64_t(q.y - p.y) * sign > 0) continue;
    return false;
  }
  return true;
}

void PlainRaster::init(int32_t width, int32_t height) {
  width_ = std::clamp(width, 0, 32767);
  height_ = std::clamp(height, 0, 32767);
  x1_ = y1_ = 0;
  x2_ = width_;
  y2_ = height_;
}

int PlainRaster::clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  x1_ = std::max(x1, 0);
  y1_ = std::max(y1, 0);
  x2_ = std::min(x2, width_);
  y2_ = std::min(y2, height_);
  return x1_ < x2_ && y1_ < y2_ ? 0 : 1;
}

void PlainRaster::flat(Form form, uint8_t* target, int32_t pitch, const ScreenQuad& q, uint32_t colour) const {
  for (int32_t y = y1_; y < y2_; ++y) {
    for (int32_t x = x1_; x < x2_; ++x) {
      if (form.mesh && (x + y) % 2 != 0) continue;
      if (inTriangle(x, y, q.a, q.b, q.c) || inTriangle(x, y, q.a, q.c, q.d)) {
        put(form.bytesPerPixel, target, pitch, x, y, colour);
      }
    }
  }
}

void PlainRaster::textured(Form form, uint8_t* target, int32_t pitch, const ScreenQuad& q, const Texture& t,
                           int32_t flip) const {
  if (!t.pixels || t.width <= 0 || t.height <= 0 || t.width > 8192 || t.height > 8192) return;
  const int32_t left = (flip & 1) ? t.width : 0, right = t.width - left;
  const int32_t top = (flip & 2) ? t.height : 0, bottom = t.height - top;
  const Corner a{q.a.x, q.a.y, left, top}, b{q.b.x, q.b.y, right, top}, c{q.c.x, q.c.y, right, bottom},
      d{q.d.x, q.d.y, left, bottom};
  // Draws the pixels of row y that `covered` takes, each from the texel its run gives it;
  // the run starts at the first pixel drawn in the row.
  auto drawRow = [&](int32_t y, const Plane& u, const Plane& v, auto covered) {
    int32_t first = -1;
    for (int32_t x = x1_; x < x2_; ++x) {
      if (!covered(x) || (form.mesh && (x + y) % 2 != 0)) continue;
      if (first < 0) first = x;
      const uint32_t value =
          texel(t, form.bytesPerPixel, texelIndex(u, first, y, x, t.width), texelIndex(v, first, y, x, t.height));
      if (form.transparent && value == 0) continue;
      put(form.bytesPerPixel, target, pitch, x, y, value);
    }
  };
  if (a.y == b.y && c.y == d.y && a.x == d.x && b.x == c.x) {
    // An upright rectangle is drawn as one run a row, with the plane of A, B, C.
    const Plane u(a, b, c, &Corner::u), v(a, b, c, &Corner::v);
    if (u.area == 0) return;
    const int32_t xMin = std::min(a.x, b.x), xMax = std::max(a.x, b.x);
    const int32_t yMin = std::min(a.y, c.y), yMax = std::max(a.y, c.y);
    for (int32_t y = std::max(yMin, y1_); y < std::min(yMax, y2_); ++y) {
      drawRow(y, u, v, [&](int32_t x) { return xMin <= x && x < xMax; });
    }
    return;
  }
  // Otherwise triangle A, B, C and then A, C, D, each with its own plane.
  const Corner triangles[2][3] = {{a, b, c}, {a, c, d}};
  for (const auto& tri : triangles) {
    const Plane u(tri[0], tri[1], tri[2], &Corner::u), v(tri[0], tri[1], tri[2], &Corner::v);
    auto point = [](const Corner& k) { return ScreenPoint{static_cast<int16_t>(k.x), static_cast<int16_t>(k.y)}; };
    for (int32_t y = y1_; y < y2_; ++y) {
      drawRow(y, u, v, [&](int32_t x) { return inTriangle(x, y, point(tri[0]), point(tri[1]), point(tri[2])); });
    }
  }
}

}  // namespace plaindize
