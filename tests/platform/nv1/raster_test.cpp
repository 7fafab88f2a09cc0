// The pixel rules of the NV1 model on small hand-checked grids.
#include "platform/nv1/raster.h"

#include <gtest/gtest.h>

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

}  // namespace
