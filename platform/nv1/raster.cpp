#include "platform/nv1/raster.h"

#include <algorithm>
#include <cstdlib>

namespace plat::nv1::raster {

namespace {

// Triangle set-up in doubled coordinates: vertices at even positions, pixel centres at
// odd ones, so every edge test is exact integer arithmetic.
struct Vertex {
  int64_t x, y;
};

int64_t edge(const Vertex& a, const Vertex& b, int64_t px, int64_t py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Top-left rule for a triangle of positive area: a pixel centre exactly on an edge
// belongs to the triangle only when that edge is a top edge (horizontal, inside below)
// or a left edge (running up).
bool topLeft(const Vertex& a, const Vertex& b) {
  int64_t dx = b.x - a.x, dy = b.y - a.y;
  return dy < 0 || (dy == 0 && dx > 0);
}

int64_t floorDiv(int64_t n, int64_t d) {
  int64_t q = n / d;
  if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
  return q;
}

// Calls `pixel(x, y, e0, e1, e2, area)` for every covered pixel, where e0, e1, e2 are
// the (positive) edge values opposite vertices 0, 1, 2 and area their sum.
template <typename PixelFn>
void rasterize(int width, int height, Point p0, Point p1, Point p2, PixelFn pixel) {
  Vertex v[3] = {{2 * int64_t(p0.x), 2 * int64_t(p0.y)},
                 {2 * int64_t(p1.x), 2 * int64_t(p1.y)},
                 {2 * int64_t(p2.x), 2 * int64_t(p2.y)}};
  int order[3] = {0, 1, 2};
  int64_t area = edge(v[0], v[1], v[2].x, v[2].y);
  if (area == 0) return;
  if (area < 0) {
    std::swap(order[1], order[2]);
    area = -area;
  }
  const Vertex& a = v[order[0]];
  const Vertex& b = v[order[1]];
  const Vertex& c = v[order[2]];
  int64_t minX = std::min({p0.x, p1.x, p2.x}), maxX = std::max({p0.x, p1.x, p2.x});
  int64_t minY = std::min({p0.y, p1.y, p2.y}), maxY = std::max({p0.y, p1.y, p2.y});
  minX = std::max<int64_t>(minX, 0);
  minY = std::max<int64_t>(minY, 0);
  maxX = std::min<int64_t>(maxX, width);
  maxY = std::min<int64_t>(maxY, height);
  if (minX >= maxX || minY >= maxY) return;
  // Edge opposite a is (b, c), opposite b is (c, a), opposite c is (a, b).
  const bool tl[3] = {topLeft(b, c), topLeft(c, a), topLeft(a, b)};
  // Steps of the edge values for one pixel right (x + 2 doubled) and one down.
  const int64_t stepX[3] = {-(c.y - b.y) * 2, -(a.y - c.y) * 2, -(b.y - a.y) * 2};
  const int64_t stepY[3] = {(c.x - b.x) * 2, (a.x - c.x) * 2, (b.x - a.x) * 2};
  int64_t px = 2 * minX + 1, py = 2 * minY + 1;
  int64_t row[3] = {edge(b, c, px, py), edge(c, a, px, py), edge(a, b, px, py)};
  for (int64_t y = minY; y < maxY; ++y) {
    int64_t e[3] = {row[0], row[1], row[2]};
    for (int64_t x = minX; x < maxX; ++x) {
      bool inside = true;
      for (int k = 0; k < 3; ++k) {
        if (e[k] < 0 || (e[k] == 0 && !tl[k])) {
          inside = false;
          break;
        }
      }
      if (inside) {
        // Hand the edge values back in the caller's vertex order.
        int64_t byVertex[3];
        byVertex[order[0]] = e[0];
        byVertex[order[1]] = e[1];
        byVertex[order[2]] = e[2];
        pixel(static_cast<int>(x), static_cast<int>(y), byVertex[0], byVertex[1], byVertex[2], area);
      }
      for (int k = 0; k < 3; ++k) e[k] += stepX[k];
    }
    for (int k = 0; k < 3; ++k) row[k] += stepY[k];
  }
}

int field(uint16_t c, int shift) { return (c >> shift) & 31; }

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

void fillTriangle(Surface& s, Point a, Point b, Point c, uint16_t colour) {
  rasterize(s.width, s.height, a, b, c, [&](int x, int y, int64_t, int64_t, int64_t, int64_t) { s.at(x, y) = colour; });
}

uint16_t patternColour(const Blend& blend, int x, int y) {
  int row = y & 7, column = x & 7;
  uint32_t word = blend.mask[row >> 2];
  int bit = ((word >> ((row & 3) * 8 + column)) & 1);
  return blend.colour[bit];
}

uint16_t blendColour(uint16_t texel, uint16_t second, int32_t weight) {
  if (weight >= kFullWeight) return texel;
  if (weight < 0) weight = 0;
  uint16_t out = 0x8000;
  for (int shift : {0, 5, 10}) {
    int s = field(second, shift), t = field(texel, shift);
    int f = s + ((t - s) * weight) / kFullWeight;
    out = static_cast<uint16_t>(out | (f << shift));
  }
  return out;
}

void drawTexturedQuad(Surface& s, const Point corners[4], const Texture& texture, const int16_t weights[4],
                      const Blend& blend) {
  if (!texture.texels || texture.width <= 0 || texture.height <= 0) return;
  const int64_t w = texture.width, h = texture.height;
  const int64_t u[4] = {0, 0, w, w};
  const int64_t v[4] = {0, h, 0, h};
  int64_t weight[4];
  for (int k = 0; k < 4; ++k) weight[k] = std::max<int64_t>(weights[k], 0);
  static const int kTriangles[2][3] = {{0, 1, 2}, {1, 2, 3}};
  for (const auto& tri : kTriangles) {
    const int i0 = tri[0], i1 = tri[1], i2 = tri[2];
    rasterize(s.width, s.height, corners[i0], corners[i1], corners[i2],
              [&](int x, int y, int64_t e0, int64_t e1, int64_t e2, int64_t area) {
                int64_t tu = floorDiv(e0 * u[i0] + e1 * u[i1] + e2 * u[i2], area);
                int64_t tv = floorDiv(e0 * v[i0] + e1 * v[i1] + e2 * v[i2], area);
                tu = std::clamp<int64_t>(tu, 0, w - 1);
                tv = std::clamp<int64_t>(tv, 0, h - 1);
                uint16_t texel = texture.texels[tv * w + tu];
                if (texel == 0) return;
                if (blend.kind == Blend::kNone) {
                  s.at(x, y) = texel;
                  return;
                }
                int32_t wt = static_cast<int32_t>(
                    floorDiv(e0 * weight[i0] + e1 * weight[i1] + e2 * weight[i2], area));
                if (wt >= kFullWeight) {
                  s.at(x, y) = texel;
                  return;
                }
                uint16_t second = blend.kind == Blend::kPattern ? patternColour(blend, x, y) : s.at(x, y);
                if (blend.kind == Blend::kPattern && !(second & 0x8000)) {
                  s.at(x, y) = texel;
                  return;
                }
                s.at(x, y) = blendColour(texel, second, wt);
              });
  }
}

}  // namespace plat::nv1::raster
