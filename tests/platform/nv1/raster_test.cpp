// The pixel rules of the NV1 model on small hand-checked grids, and the drawing
// routines against those rules applied pixel by pixel on many random shapes.
#include "platform/nv1/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

using namespace plat::nv1::raster;

namespace {

// A small surface shown as rows of characters: '.' for 0, else the letter that a
// colour was given in `names`.
struct Grid {
  Grid(int w, int h) : pixels(size_t(w) * h, 0) {
    s.pixels = pixels.data();
    s.width = w;
    s.height = h;
  }
  std::vector<uint16_t> pixels;
  Surface s;
  std::string rows(const std::vector<std::pair<uint16_t, char>>& names) const {
    std::string out;
    for (int y = 0; y < s.height; ++y) {
      if (y) out += '|';
      for (int x = 0; x < s.width; ++x) {
        uint16_t c = pixels[size_t(y) * s.width + x];
        char ch = c == 0 ? '.' : '?';
        for (auto& [colour, name] : names) {
          if (colour == c) ch = name;
        }
        out += ch;
      }
    }
    return out;
  }
};

constexpr uint16_t kRed = 0xFC00, kGreen = 0x83E0, kBlue = 0x801F, kWhite = 0xFFFF;

TEST(NvRasterLine, LightsEveryPixelFromStartToEndBothIncluded) {
  struct Case {
    const char* name;
    Point a, b;
    const char* rows;  // 6 x 4 grid
  } cases[] = {
      {"horizontal", {1, 1}, {4, 1}, "......|.####.|......|......"},
      {"backwards", {4, 2}, {0, 2}, "......|......|#####.|......"},
      {"vertical", {5, 0}, {5, 3}, ".....#|.....#|.....#|.....#"},
      {"diagonal", {0, 0}, {3, 3}, "#.....|.#....|..#...|...#.."},
      // Slope 1/2: the tie at x = 1 and 3 goes away from the start.
      {"shallow", {0, 0}, {4, 2}, "#.....|.##...|...##.|......"},
      {"single point", {2, 1}, {2, 1}, "......|..#...|......|......"},
      {"clipped at both ends", {-3, 1}, {9, 1}, "......|######|......|......"},
      {"far off the surface", {-32768, -32768}, {-32768, -32768}, "......|......|......|......"},
  };
  for (const Case& c : cases) {
    Grid g(6, 4);
    drawLine(g.s, c.a, c.b, kRed);
    EXPECT_EQ(g.rows({{kRed, '#'}}), c.rows) << c.name;
  }
}

TEST(NvRasterTriangle, FillsPixelCentresInsideWithTheTopLeftRule) {
  Grid g(5, 5);
  fillTriangle(g.s, {0, 0}, {4, 0}, {0, 4}, kGreen);
  // Centres on the long edge (x + y = 3) belong to the triangle on its other side.
  EXPECT_EQ(g.rows({{kGreen, 'g'}}), "ggg..|gg...|g....|.....|.....");
  // The winding does not matter.
  Grid h(5, 5);
  fillTriangle(h.s, {0, 4}, {4, 0}, {0, 0}, kGreen);
  EXPECT_EQ(h.rows({{kGreen, 'g'}}), g.rows({{kGreen, 'g'}}));
  // A flat triangle draws nothing.
  Grid f(5, 5);
  fillTriangle(f.s, {0, 0}, {2, 2}, {4, 4}, kGreen);
  EXPECT_EQ(f.rows({}), ".....|.....|.....|.....|.....");
}

TEST(NvRasterTriangle, TwoHalvesOfARectangleCoverItExactlyOnce) {
  struct Case {
    Point p0, p1, p2, p3;  // left-top, left-bottom, right-top, right-bottom
  } cases[] = {{{1, 1}, {1, 5}, {6, 1}, {6, 5}}, {{0, 0}, {0, 3}, {7, 0}, {7, 3}}, {{2, 0}, {1, 6}, {6, 1}, {5, 6}}};
  for (const Case& c : cases) {
    Grid first(8, 7), second(8, 7);
    fillTriangle(first.s, c.p0, c.p1, c.p2, kRed);
    fillTriangle(second.s, c.p1, c.p2, c.p3, kRed);
    int both = 0, either = 0;
    for (size_t i = 0; i < first.pixels.size(); ++i) {
      both += first.pixels[i] && second.pixels[i];
      either += first.pixels[i] || second.pixels[i];
    }
    EXPECT_EQ(both, 0);
    if (c.p0.x == c.p1.x) {
      EXPECT_EQ(either, (c.p2.x - c.p0.x) * (c.p1.y - c.p0.y));
    }
  }
}

TEST(NvRasterTriangle, ClipsToTheSurface) {
  Grid g(4, 3);
  fillTriangle(g.s, {-100, -100}, {-100, 100}, {100, -100}, kBlue);
  fillTriangle(g.s, {-100, 100}, {100, -100}, {100, 100}, kBlue);
  EXPECT_EQ(g.rows({{kBlue, 'b'}}), "bbbb|bbbb|bbbb");
}

// A 2 x 2 texture: A B / C 0 (the last texel transparent).
const uint16_t kTexels[4] = {kRed, kGreen, kBlue, 0};
const Texture kTexture{kTexels, 2, 2};
const int16_t kPlain[4] = {0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF};

TEST(NvRasterQuad, MapsTexelsOntoTheCornersInTheirRoles) {
  struct Case {
    const char* name;
    Point corners[4];
    const char* rows;
  } cases[] = {
      {"upright", {{0, 0}, {0, 4}, {4, 0}, {4, 4}}, "rrgg|rrgg|bb..|bb.."},
      // Left and right exchanged: the corners are sent as p2, p3, p0, p1.
      {"mirrored", {{4, 0}, {4, 4}, {0, 0}, {0, 4}}, "ggrr|ggrr|..bb|..bb"},
      {"upside down", {{0, 4}, {0, 0}, {4, 4}, {4, 0}}, "bb..|bb..|rrgg|rrgg"},
      {"stretched", {{0, 1}, {0, 3}, {4, 1}, {4, 3}}, "....|rrgg|bb..|...."},
  };
  for (const Case& c : cases) {
    Grid g(4, 4);
    drawTexturedQuad(g.s, c.corners, kTexture, kPlain, Blend{});
    EXPECT_EQ(g.rows({{kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'}}), c.rows) << c.name;
  }
}

TEST(NvRasterQuad, TransparentTexelsKeepWhatWasThere) {
  Grid g(4, 4);
  fillTriangle(g.s, {0, 0}, {0, 4}, {4, 0}, kWhite);
  fillTriangle(g.s, {0, 4}, {4, 0}, {4, 4}, kWhite);
  const Point corners[4] = {{0, 0}, {0, 4}, {4, 0}, {4, 4}};
  drawTexturedQuad(g.s, corners, kTexture, kPlain, Blend{});
  EXPECT_EQ(g.rows({{kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'}, {kWhite, 'w'}}), "rrgg|rrgg|bbww|bbww");
}

TEST(NvRasterQuad, WeightsBlendTowardThePatternOrTheSurface) {
  const uint16_t texel[16] = {0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F,
                              0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F};
  const Texture blue{texel, 4, 4};
  const Point corners[4] = {{0, 0}, {0, 2}, {2, 0}, {2, 2}};
  struct Case {
    const char* name;
    Blend::Kind kind;
    uint16_t colour0, colour1;
    uint32_t maskLow;
    int16_t weight;
    uint16_t under;
    uint16_t expect[2];  // pixels (0, 0) and (1, 0)
  } cases[] = {
      {"weight 0 gives the pattern colour", Blend::kPattern, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0, 0, {0xFFFF, 0xFFFF}},
      {"full weight keeps the texel", Blend::kPattern, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0x7FFF, 0, {0x801F, 0x801F}},
      // Red and green: 31 + (0 - 31) x 0x4000 / 0x7FFF = 31 - 15 = 16; blue stays 31.
      {"half weight", Blend::kPattern, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0x4000, 0, {0xC21F, 0xC21F}},
      {"a negative weight counts as 0", Blend::kPattern, 0xFFFF, 0xFFFF, 0xFFFFFFFF, -1024, 0, {0xFFFF, 0xFFFF}},
      // The checker chooses colour 1 at bit 1 of row 0 only; colour 0 has no bit 15: no blend.
      {"a pattern colour without bit 15 keeps the texel", Blend::kPattern, 0x0000, 0x8000, 0x00000002, 0,
       0, {0x801F, 0x8000}},
      {"toward the surface", Blend::kDestination, 0, 0, 0, 0x4000, 0xFC00, {0xC00F, 0xC00F}},
      {"no blend stage: weights ignored", Blend::kNone, 0, 0, 0, 0, 0xFC00, {0x801F, 0x801F}},
  };
  for (const Case& c : cases) {
    Grid g(2, 2);
    for (uint16_t& p : g.pixels) p = c.under;
    Blend b;
    b.kind = c.kind;
    b.colour[0] = c.colour0;
    b.colour[1] = c.colour1;
    b.mask[0] = c.maskLow;
    const int16_t w[4] = {c.weight, c.weight, c.weight, c.weight};
    drawTexturedQuad(g.s, corners, blue, w, b);
    EXPECT_EQ(g.pixels[0], c.expect[0]) << c.name;
    EXPECT_EQ(g.pixels[1], c.expect[1]) << c.name;
  }
}

TEST(NvRasterQuad, CornerWeightsAreInterpolatedAcrossTheQuad) {
  const uint16_t white[16] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                              0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  Blend black;
  black.kind = Blend::kPattern;
  black.colour[0] = black.colour[1] = 0x8000;
  black.mask[0] = black.mask[1] = 0xFFFFFFFF;
  Grid g(4, 1);
  const Point corners[4] = {{0, 0}, {0, 1}, {4, 0}, {4, 1}};
  // Dark on the left corners, full on the right: the brightness rises across.
  const int16_t w[4] = {0, 0, 0x7FFF, 0x7FFF};
  drawTexturedQuad(g.s, corners, Texture{white, 4, 4}, w, black);
  for (int x = 1; x < 4; ++x) EXPECT_GT(g.pixels[x] & 31, g.pixels[x - 1] & 31) << x;
  EXPECT_EQ(g.pixels[0] & 31, (31 * (0x7FFF / 8)) / 0x7FFF);  // the centre of pixel 0 is 1/8 across
}

TEST(NvRasterScreen, EachFieldIsWidenedByRepeatingItsTopBits) {
  struct Case {
    uint16_t colour;
    uint32_t shown;
  } cases[] = {
      {0x0000, 0x000000}, {0x7FFF, 0xFFFFFF}, {0xFFFF, 0xFFFFFF}, {0x801F, 0x0000FF}, {0x03E0, 0x00FF00},
      {0x7C00, 0xFF0000}, {0x4210, 0x848484}, {0x0421, 0x080808}, {0x3DEF, 0x7B7B7B},
  };
  for (const Case& c : cases) {
    uint32_t out = 0;
    toXrgb(&c.colour, &out, 1);
    EXPECT_EQ(out, c.shown) << std::hex << c.colour;
  }
  // Every colour the same in runs of eight and more as alone.
  std::vector<uint16_t> all(65536 + 5);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(i * 40503u);
  std::vector<uint32_t> out(all.size());
  toXrgb(all.data(), out.data(), all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    uint32_t alone = 0;
    toXrgb(&all[i], &alone, 1);
    ASSERT_EQ(out[i], alone) << std::hex << all[i];
  }
}

TEST(NvRasterBlend, EachFieldMovesTowardTheSecondColour) {
  struct Case {
    uint16_t texel, second;
    int32_t weight;
    uint16_t expect;
  } cases[] = {
      {0xFFFF, 0x8000, 0, 0x8000},  {0xFFFF, 0x8000, 0x7FFF, 0xFFFF}, {0x8000, 0xFFFF, 0x4000, 0xC210},
      {0xFC00, 0x801F, 0x2000, 0x9C18}, {0x7C00, 0x0000, 0x7FFF, 0x7C00},
  };
  for (const Case& c : cases) EXPECT_EQ(blendColour(c.texel, c.second, c.weight), c.expect) << std::hex << c.texel;
}

// A quad at one weight blends every pair of 5-bit fields as blendColour does, at every
// weight: the quotient by 0x7FFF is truncated toward zero, in both directions, also
// where the product falls just short of a multiple of 0x7FFF. 32 x 32 texels laid one
// to a pixel over a surface of as many second colours: each field pair once.
TEST(NvRasterBlend, AQuadAtOneWeightBlendsEveryFieldPairAsTheRule) {
  constexpr int kSide = 32;
  std::vector<uint16_t> texels(kSide * kSide), seconds(kSide * kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      texels[y * kSide + x] = static_cast<uint16_t>(0x8000 | (x << 10) | (y << 5) | (x ^ y));
      seconds[y * kSide + x] = static_cast<uint16_t>((y << 10) | (x << 5) | (31 - x));
    }
  }
  const Texture t{texels.data(), kSide, kSide};
  const Point corners[4] = {{0, 0}, {0, kSide}, {kSide, 0}, {kSide, kSide}};
  Blend toSurface;
  toSurface.kind = Blend::kDestination;
  for (int32_t weight = 0; weight < kFullWeight; ++weight) {
    std::vector<uint16_t> pixels = seconds;
    Surface s{pixels.data(), kSide, kSide};
    const int16_t w[4] = {int16_t(weight), int16_t(weight), int16_t(weight), int16_t(weight)};
    drawTexturedQuad(s, corners, t, w, toSurface);
    for (size_t i = 0; i < pixels.size(); ++i) {
      ASSERT_EQ(pixels[i], blendColour(texels[i], seconds[i], weight)) << "weight " << weight << " pixel " << i;
    }
  }
}

// --- The rules pixel by pixel ---------------------------------------------------------
// Every pixel centre of the surface tested against the triangle's three edges in doubled
// coordinates (vertices even, centres odd), the texel and weight of a covered pixel
// taken as floor(sum of edge value x corner value / area): slow and plain, the model
// the drawing routines must match bit for bit.
struct Covered {
  int64_t e[3];  // edge values opposite vertices 0, 1, 2
  int64_t area;
};

template <typename Fn>
void eachCovered(const Surface& s, Point p0, Point p1, Point p2, Fn fn) {
  const int64_t x[3] = {2 * int64_t(p0.x), 2 * int64_t(p1.x), 2 * int64_t(p2.x)};
  const int64_t y[3] = {2 * int64_t(p0.y), 2 * int64_t(p1.y), 2 * int64_t(p2.y)};
  const int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
  if (area == 0) return;
  const int64_t sign = area > 0 ? 1 : -1;
  for (int py = 0; py < s.height; ++py) {
    for (int px = 0; px < s.width; ++px) {
      Covered c{{}, area * sign};
      bool inside = true;
      for (int k = 0; k < 3; ++k) {
        const int a = (k + 1) % 3, b = (k + 2) % 3;  // the edge opposite vertex k, a to b
        // Wound so that the inside is positive.
        const int from = sign > 0 ? a : b, to = sign > 0 ? b : a;
        const int64_t dx = x[to] - x[from], dy = y[to] - y[from];
        c.e[k] = dx * (2 * py + 1 - y[from]) - dy * (2 * px + 1 - x[from]);
        const bool topOrLeft = dy < 0 || (dy == 0 && dx > 0);
        inside = inside && (c.e[k] > 0 || (c.e[k] == 0 && topOrLeft));
      }
      if (inside) fn(px, py, c);
    }
  }
}

int64_t floorOf(int64_t n, int64_t d) { return n / d - ((n % d != 0) && ((n < 0) != (d < 0))); }

void referenceQuad(Surface& s, const Point corners[4], const Texture& t, const int16_t weights[4],
                   const Blend& blend) {
  const int64_t u[4] = {0, 0, t.width, t.width}, v[4] = {0, t.height, 0, t.height};
  for (const auto& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{1, 2, 3}}) {
    eachCovered(s, corners[tri[0]], corners[tri[1]], corners[tri[2]], [&](int x, int y, const Covered& c) {
      auto at = [&](auto of) {
        int64_t n = 0;
        for (int k = 0; k < 3; ++k) n += c.e[k] * of(tri[k]);
        return floorOf(n, c.area);
      };
      const int64_t tu = std::clamp<int64_t>(at([&](int i) { return u[i]; }), 0, t.width - 1);
      const int64_t tv = std::clamp<int64_t>(at([&](int i) { return v[i]; }), 0, t.height - 1);
      const uint16_t texel = t.texels[tv * t.width + tu];
      if (texel == 0) return;
      const int64_t weight = at([&](int i) { return std::max<int64_t>(weights[i], 0); });
      uint16_t& out = s.at(x, y);
      const uint16_t second = blend.kind == Blend::kPattern ? patternColour(blend, x, y) : out;
      const bool plain = blend.kind == Blend::kNone || weight >= kFullWeight ||
                         (blend.kind == Blend::kPattern && !(second & 0x8000));
      out = plain ? texel : blendColour(texel, second, static_cast<int32_t>(weight));
    });
  }
}

// Shapes that test the edge rules hardest: corners on the surface's edges and far
// outside it, slivers, edges through pixel centres, every winding; and upright
// rectangles in every orientation, with one weight or four.
Point randomPoint(std::mt19937& rng, int span) {
  std::uniform_int_distribution<int> any(-span, span), kind(0, 9);
  switch (kind(rng)) {
    case 0: return {any(rng) * 600, any(rng) * 600};  // far outside (up to the 16-bit range)
    case 1: return {0, any(rng)};
    default: return {any(rng), any(rng)};
  }
}

TEST(NvRasterRules, TrianglesAndQuadsMatchTheRulesPixelByPixel) {
  std::mt19937 rng(39);
  std::uniform_int_distribution<int> texel(0, 0xFFFF), size(1, 9), weight(-0x2000, 0x7FFF), kind(0, 2);
  constexpr int kW = 40, kH = 30;
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    const int span = round % 3 == 0 ? 8 : 50;  // small shapes too: every pixel matters
    Point p[4];
    for (Point& q : p) q = randomPoint(rng, span);
    if (round % 5 >= 3) {  // an upright rectangle, u along x (p0 p1 on a vertical) or along y
      const Point a = p[0], b = p[1];
      if (round % 5 == 3) {
        p[1] = {a.x, b.y}, p[2] = {b.x, a.y}, p[3] = {b.x, b.y};
      } else {
        p[1] = {b.x, a.y}, p[2] = {a.x, b.y}, p[3] = {b.x, b.y};
      }
    }
    std::vector<uint16_t> under(kW * kH);
    for (uint16_t& c : under) c = static_cast<uint16_t>(texel(rng));
    std::vector<uint16_t> ours = under, rules = under;
    Surface a{ours.data(), kW, kH}, b{rules.data(), kW, kH};
    if (round % 2) {
      fillTriangle(a, p[0], p[1], p[2], 0x8123);
      eachCovered(b, p[0], p[1], p[2], [&](int x, int y, const Covered&) { b.at(x, y) = 0x8123; });
    } else {
      std::vector<uint16_t> texels(size_t(size(rng)) * 16);
      for (uint16_t& c : texels) c = texel(rng) % 4 == 0 ? 0 : static_cast<uint16_t>(texel(rng) | (round % 4 ? 0 : 0x8000));
      const Texture t{texels.data(), static_cast<int>(texels.size() / 16) , 16};
      int16_t w[4] = {static_cast<int16_t>(weight(rng)), static_cast<int16_t>(weight(rng)),
                      static_cast<int16_t>(weight(rng)), static_cast<int16_t>(weight(rng))};
      if (round % 3 == 0) w[1] = w[2] = w[3] = w[0];  // one weight everywhere
      if (round % 7 == 0) w[0] = w[1] = w[2] = w[3] = kFullWeight;
      Blend blend;
      blend.kind = static_cast<Blend::Kind>(kind(rng));
      blend.colour[0] = 0x7C1F;  // no bit 15: no blend where the mask picks it
      blend.colour[1] = static_cast<uint16_t>(texel(rng) | 0x8000);
      blend.mask[0] = static_cast<uint32_t>(rng());
      blend.mask[1] = static_cast<uint32_t>(rng());
      drawTexturedQuad(a, p, t, w, blend);
      referenceQuad(b, p, t, w, blend);
    }
    ASSERT_EQ(ours, rules) << "corners (" << p[0].x << "," << p[0].y << ") (" << p[1].x << "," << p[1].y << ") ("
                           << p[2].x << "," << p[2].y << ") (" << p[3].x << "," << p[3].y << ")";
  }
}

// A flat quad is its two triangles (p0, p1, p2) and (p1, p2, p3) in one colour:
// parallelograms and rectangles (convex, walked as one quad), tiny ones whose edges
// pass through pixel centres, any four points (concave, crossed, with three in a
// line), and corners far outside the surface.
TEST(NvRasterRules, FlatQuadsFillTheirTwoTrianglesPixelByPixel) {
  std::mt19937 rng(43);
  constexpr int kW = 40, kH = 30;
  std::uniform_int_distribution<int> colour(0, 0xFFFF);
  for (int round = 0; round < 4000; ++round) {
    SCOPED_TRACE(round);
    const int span = round % 4 == 0 ? 6 : 45;
    std::uniform_int_distribution<int> any(-span, span);
    Point p[4];
    for (Point& q : p) q = {any(rng) + kW / 2, any(rng) + kH / 2};
    switch (round % 5) {
      case 0:  // a parallelogram
        p[3] = {p[1].x + p[2].x - p[0].x, p[1].y + p[2].y - p[0].y};
        break;
      case 1:  // an upright rectangle
        p[1] = {p[0].x, p[3].y}, p[2] = {p[3].x, p[0].y};
        break;
      case 2:  // three corners in a line
        p[3] = {2 * p[2].x - p[1].x, 2 * p[2].y - p[1].y};
        break;
      case 3:  // any four points, now and then one far outside
        if (round % 15 == 3) p[rng() % 4] = randomPoint(rng, 50);
        break;
      default:
        break;
    }
    std::vector<uint16_t> ours(kW * kH), rules(kW * kH);
    for (size_t i = 0; i < ours.size(); ++i) ours[i] = rules[i] = static_cast<uint16_t>(colour(rng));
    Surface a{ours.data(), kW, kH}, b{rules.data(), kW, kH};
    const uint16_t c = 0x8000 | static_cast<uint16_t>(round);
    fillQuad(a, p, c);
    for (const auto& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{1, 2, 3}}) {
      eachCovered(b, p[tri[0]], p[tri[1]], p[tri[2]], [&](int x, int y, const Covered&) { b.at(x, y) = c; });
    }
    ASSERT_EQ(ours, rules) << "corners (" << p[0].x << "," << p[0].y << ") (" << p[1].x << "," << p[1].y << ") ("
                           << p[2].x << "," << p[2].y << ") (" << p[3].x << "," << p[3].y << ")";
  }
}

// A quad taller than its texture reads each texel row over several pixel rows: a row
// whose texels are all opaque covers what was there, one with a transparent texel lets
// the pixels under it through, row by row. Both axes, and the texel rows in both
// directions.
TEST(NvRasterRules, MagnifiedRowsMatchTheRulesWithTransparentTexels) {
  constexpr int kW = 40, kH = 30;
  // 4 x 4 texels: row 1 has a transparent texel, row 3 is all transparent.
  const uint16_t texels[16] = {0x8001, 0x8002, 0x8003, 0x8004, 0x8005, 0, 0x8007, 0x8008,
                               0x8009, 0x800A, 0x800B, 0x800C, 0,      0, 0,      0};
  const Texture t{texels, 4, 4};
  const Point cases[][4] = {
      {{2, 1}, {2, 29}, {38, 1}, {38, 29}},      // u along x, v down
      {{2, 29}, {2, 1}, {38, 29}, {38, 1}},      // u along x, v up
      {{1, 2}, {29, 2}, {1, 37}, {29, 37}},      // u along y
      {{-5, -9}, {-5, 60}, {70, -9}, {70, 60}},  // clipped on every side
  };
  const int16_t full[4] = {kFullWeight, kFullWeight, kFullWeight, kFullWeight};
  for (const auto& c : cases) {
    std::vector<uint16_t> under(kW * kH);
    for (size_t i = 0; i < under.size(); ++i) under[i] = static_cast<uint16_t>(0x4000 + i);
    std::vector<uint16_t> ours = under, rules = under;
    Surface a{ours.data(), kW, kH}, b{rules.data(), kW, kH};
    drawTexturedQuad(a, c, t, full, Blend{});
    referenceQuad(b, c, t, full, Blend{});
    EXPECT_EQ(ours, rules) << "corners (" << c[0].x << "," << c[0].y << ") (" << c[3].x << "," << c[3].y << ")";
  }
}

// Quads drawn one after another over the same columns with textures of other sizes
// (the column positions depend on the texture's width, or with u down the quad on its
// height and the width as the row length): each maps its own texels.
TEST(NvRasterRules, QuadsOverTheSameColumnsMapTheirOwnTextures) {
  constexpr int kW = 24, kH = 20;
  const Point alongX[4] = {{1, 2}, {1, 18}, {23, 2}, {23, 18}};
  const Point alongY[4] = {{1, 2}, {23, 2}, {1, 18}, {23, 18}};
  const struct {
    const Point* corners;
    int width, height;
  } cases[] = {{alongX, 4, 4}, {alongX, 8, 4}, {alongX, 8, 8}, {alongY, 4, 4}, {alongY, 8, 4}, {alongY, 4, 8}};
  std::vector<uint16_t> texels(64);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint16_t>(0x8000 + 3 * i);
  const int16_t full[4] = {kFullWeight, kFullWeight, kFullWeight, kFullWeight};
  for (const auto& c : cases) {
    const Texture t{texels.data(), c.width, c.height};
    std::vector<uint16_t> ours(kW * kH), rules(kW * kH);
    Surface a{ours.data(), kW, kH}, b{rules.data(), kW, kH};
    drawTexturedQuad(a, c.corners, t, full, Blend{});
    referenceQuad(b, c.corners, t, full, Blend{});
    EXPECT_EQ(ours, rules) << c.width << " x " << c.height << (c.corners == alongX ? " u along x" : " u along y");
  }
}

// Edges whose crossings of the rows lie far outside the surface: a nearly level edge
// between corners far past the 16-bit range (the routines take 32-bit positions)
// crosses the rows of the surface more than 2^31 pixels away.
TEST(NvRasterRules, FarCrossingsOfNearlyLevelEdgesMatchTheRules) {
  constexpr int kW = 6, kH = 400;
  const Point cases[][3] = {
      {{-8000000, 0}, {8000000, 1}, {3, 32767}},
      {{8000000, 0}, {-8000000, 1}, {2, 32767}},
      {{-8000000, 399}, {8000000, 398}, {1, -32768}},
      {{-8000000, 0}, {8000000, 2}, {-8000000, 32767}},
  };
  for (const auto& c : cases) {
    std::vector<uint16_t> ours(size_t(kW) * kH), rules(size_t(kW) * kH);
    Surface a{ours.data(), kW, kH}, b{rules.data(), kW, kH};
    fillTriangle(a, c[0], c[1], c[2], 0x8123);
    eachCovered(b, c[0], c[1], c[2], [&](int x, int y, const Covered&) { b.at(x, y) = 0x8123; });
    EXPECT_EQ(ours, rules) << c[0].x << "," << c[0].y << " " << c[1].x << "," << c[1].y << " " << c[2].x << ","
                           << c[2].y;
    EXPECT_NE(std::count(ours.begin(), ours.end(), 0x8123), 0);
  }
}

}  // namespace
