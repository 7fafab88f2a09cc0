// Images and sprites: scaled 16-bit sprites, unscaled copies at full, half and
// double size, stencils and row fills, with clipping at the screen's edges.
#include <cstdint>
#include <string>
#include <vector>

#include "arena/display/raster/raster.h"
#include "tests/arena/display/raster/raster_fixture.h"

namespace arena::testing {

namespace {

class ImageTest : public RasterFixture {
 protected:
  RasterParams params(const void* texels, int w, int h, uint32_t colour = 0) {
    RasterParams p{};
    p.colour = colour;
    p.size = static_cast<uint32_t>(h) << 16 | static_cast<uint32_t>(w);
    p.texels = texels;
    return p;
  }
  // 8-bit texels from rows of digits ('.' = 0).
  static std::vector<uint8_t> image(std::initializer_list<const char*> rows) {
    std::vector<uint8_t> out;
    for (const char* r : rows) {
      for (const char* c = r; *c; ++c) out.push_back(*c == '.' ? 0 : static_cast<uint8_t>(*c - '0'));
    }
    return out;
  }
  // The same as 16-bit texels whose high byte is set (only the low byte counts).
  static std::vector<uint16_t> image16(const std::vector<uint8_t>& image8) {
    std::vector<uint16_t> out;
    for (uint8_t v : image8) out.push_back(static_cast<uint16_t>(0x7700 | v));
    return out;
  }
};

// --- Scaled sprite -----------------------------------------------------------------------------

TEST_F(ImageTest, ScaledSpriteStretchesMirrorsAndShrinks) {
  useSurface(10, 4);
  const auto texels = image16(image({"1234", "5678"}));
  const RasterParams p = params(texels.data(), 4, 2);
  struct Case {
    const char* name;
    int x0, y0, x1, y3;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"1:1", 1, 0, 4, 1, lines({".1234.....", ".5678.....", "..........", ".........."})},
      {"2:1 across and down", 0, 0, 7, 3, lines({"11223344..", "11223344..", "55667788..", "55667788.."})},
      {"mirrored", 5, 0, 2, 1, lines({"..4321....", "..8765....", "..........", ".........."})},
      {"half across", 0, 0, 1, 1, lines({"13........", "57........", "..........", ".........."})},
      {"one column", 3, 0, 3, 1, lines({"...1......", "...5......", "..........", ".........."})},
      {"bottom row above the top", 0, 2, 3, 1, lines({"..........", "..........", "..........", ".........."})},
  };
  for (const Case& k : cases) {
    fill(0);
    auto c = Corners({{k.x0, k.y0}, {k.x1, k.y0}, {k.x1, k.y3}, {k.x0, k.y3}});
    Ras_ScaleImage16(BackBuffer.surface, BackBuffer.pitch, c.data(), &p);
    EXPECT_EQ(grid(), k.expected) << k.name;
  }
}

TEST_F(ImageTest, ScaledSpriteKeepsIndexZeroAndClips) {
  useSurface(6, 3);
  fill(9);
  const auto texels = image16(image({"1.2", ".3."}));
  const RasterParams p = params(texels.data(), 3, 2);
  // Crossing the left, top and right edges: the texels keep their places.
  auto c = Corners({{-1, -1}, {1, -1}, {1, 0}, {-1, 0}});
  Ras_ScaleImage16(BackBuffer.surface, BackBuffer.pitch, c.data(), &p);
  EXPECT_EQ(grid(), lines({"399999", "999999", "999999"}));
  auto right = Corners({{4, 1}, {6, 1}, {6, 3}, {4, 3}});
  Ras_ScaleImage16(BackBuffer.surface, BackBuffer.pitch, right.data(), &p);
  EXPECT_EQ(grid(), lines({"399999", "999919", "999919"}));
  EXPECT_TRUE(guardsIntact());
}

TEST_F(ImageTest, ScaledSpriteStretchedFarReadsOnlyItsOwnTexels) {
  // A 1 x 1 sprite stretched over 1000 columns: the rounded step would reach one
  // texel past the image on the right; the sprite shows its own texel throughout.
  useSurface(64, 2);
  const uint16_t texel[2] = {5, 9};  // the second word lies outside the image
  const RasterParams p = params(texel, 1, 1);
  auto c = Corners({{-936, 0}, {63, 0}, {63, 0}, {-936, 0}});
  Ras_ScaleImage16(BackBuffer.surface, BackBuffer.pitch, c.data(), &p);
  EXPECT_EQ(grid(0, 0, 64, 1), std::string(64, '5'));
}

// --- Unscaled copies -------------------------------------------------------------------------------

TEST_F(ImageTest, CopyImageUprightMirroredAndClipped) {
  useSurface(8, 4);
  const auto texels = image({"123", "4.6"});
  const RasterParams p = params(texels.data(), 3, 2);
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> corners;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"upright", {{1, 1}, {4, 1}}, lines({"........", ".123....", ".4.6....", "........"})},
      // P1 left of P0: the first column at x0, the last at x0 - w + 1.
      {"mirrored", {{5, 1}, {2, 1}}, lines({"........", "...321..", "...6.4..", "........"})},
      {"left edge", {{-1, 0}, {0, 0}}, lines({"23......", ".6......", "........", "........"})},
      {"right edge", {{6, 0}, {7, 0}}, lines({"......12", "......4.", "........", "........"})},
      {"top edge", {{0, -1}, {1, -1}}, lines({"4.6.....", "........", "........", "........"})},
      {"bottom edge", {{0, 3}, {1, 3}}, lines({"........", "........", "........", "123....."})},
      {"mirrored at the left edge", {{1, 0}, {0, 0}}, lines({"21......", ".4......", "........", "........"})},
  };
  for (const Case& k : cases) {
    fill(0);
    auto c = Corners({k.corners[0], k.corners[1], {0, 0}, {0, 0}});
    Ras_CopyImage(BackBuffer.surface, BackBuffer.pitch, c.data(), &p);
    EXPECT_EQ(grid(), k.expected) << k.name;
    EXPECT_TRUE(guardsIntact()) << k.name;
  }
}

TEST_F(ImageTest, CopyImageHalfTakesEvenTexelsOfEvenRows) {
  useSurface(8, 4);
  // 5 x 3: columns 0, 2, 4 of rows 0 and 2, at half the anchor's coordinates.
  const auto texels = image({"1.2.3", "44444", "5.6.7"});
  const RasterParams p = params(texels.data(), 5, 3);
  auto c = Corners({{4, 2}, {9, 2}, {0, 0}, {0, 0}});
  Ras_CopyImageHalf(BackBuffer.surface, BackBuffer.pitch, c.data(), &p);
  EXPECT_EQ(grid(), lines({"........", "..123...", "..567...", "........"}));
  fill(0);
  // Mirrored, anchor (7, 3) >> 1 = (3, 1).
  auto m = Corners({{7, 3}, {2, 3}, {0, 0}, {0, 0}});
  Ras_CopyImageHalf(BackBuffer.surface, BackBuffer.pitch, m.data(), &p);
  EXPECT_EQ(grid(), lines({"........", ".321....", ".765....", "........"}));
}

TEST_F(ImageTest, CopyImageDoubleWritesTwoByTwoBlocks) {
  useSurface(8, 4);
  const auto texels = image({"12", "3."});
  const RasterParams p = params(texels.data(), 2, 2);
  auto c = Corners({{1, 0}, {2, 0}, {0, 0}, {0, 0}});
  Ras_CopyImageDouble(BackBuffer.surface, BackBuffer.pitch, c.data(), &p);
  EXPECT_EQ(grid(), lines({".1122...", ".1122...", ".33.....", ".33....."}));
  fill(0);
  // Mirrored: texel j at columns x0 - 2j and x0 - 2j + 1.
  auto m = Corners({{4, 0}, {3, 0}, {0, 0}, {0, 0}});
  Ras_CopyImageDouble(BackBuffer.surface, BackBuffer.pitch, m.data(), &p);
  EXPECT_EQ(grid(), lines({"..2211..", "..2211..", "....33..", "....33.."}));
  fill(0);
  // Each pixel of a block is written only when its own column is on the screen.
  auto edge = Corners({{-1, 2}, {0, 2}, {0, 0}, {0, 0}});
  Ras_CopyImageDouble(BackBuffer.surface, BackBuffer.pitch, edge.data(), &p);
  EXPECT_EQ(grid(), lines({"........", "........", "122.....", "122....."}));
  EXPECT_TRUE(guardsIntact());
}

TEST_F(ImageTest, StencilsWriteOneColourAndNeverMirror) {
  useSurface(8, 3);
  const auto texels = image({"1.2", "34."});
  const RasterParams p = params(texels.data(), 3, 2, 0x1F07);
  auto c = Corners({{4, 0}, {1, 0}, {0, 0}, {0, 0}});  // P1 left of P0: still upright
  Ras_CopyStencil(BackBuffer.surface, BackBuffer.pitch, c.data(), &p);
  EXPECT_EQ(grid(), lines({"....7.7.", "....77..", "........"}));
  fill(0);
  Ras_CopyStencilHalf(BackBuffer.surface, BackBuffer.pitch, c.data(), &p);
  EXPECT_EQ(grid(), lines({"..77....", "........", "........"}));
}

// --- Row fills --------------------------------------------------------------------------------------

TEST_F(ImageTest, RowFillsSpanUpToTheRightCorner) {
  useSurface(20, 24);
  const uint32_t colours[4] = {0x01010101, 0x02020202, 0x03030303, 0x04040404};
  const RasterParams p = params(colours, 0, 3);
  // P0 = (10, 20), P1 = (14, 20): columns 10-13 of three rows from row 20; the
  // corners swapped give the same.
  for (auto c : {Corners({{10, 20}, {14, 20}}), Corners({{14, 20}, {10, 20}})}) {
    fill(0);
    Ras_FillRows(BackBuffer.surface, BackBuffer.pitch, c.data(), &p);
    EXPECT_EQ(grid(8, 19, 8, 5), lines({"........", "..1111..", "..2222..", "..3333..", "........"}));
  }
  fill(0);
  auto same = Corners({{10, 20}, {10, 22}});
  Ras_FillRows(BackBuffer.surface, BackBuffer.pitch, same.data(), &p);
  EXPECT_EQ(grid(8, 19, 8, 5), lines({"........", "........", "........", "........", "........"}));
  // Half size: from (5, 10), two pixels, two rows, colours 0 and 2.
  fill(0);
  auto half = Corners({{10, 20}, {14, 20}});
  Ras_FillRowsHalf(BackBuffer.surface, BackBuffer.pitch, half.data(), &p);
  EXPECT_EQ(grid(4, 9, 4, 4), lines({"....", ".11.", ".33.", "...."}));
}

TEST_F(ImageTest, RowFillWordsGoByAddressWithLowBytesAtTheEnds) {
  useSurface(16, 1);
  const uint32_t colours[1] = {0x04030201};
  const RasterParams p = params(colours, 0, 1);
  // Columns 1-10: 1, 2, 3 before the first aligned word, the word at 4-7, then
  // 8-10 after the last whole word: the unaligned ends take the lowest byte.
  auto c = Corners({{1, 0}, {11, 0}});
  Ras_FillRows(BackBuffer.surface, BackBuffer.pitch, c.data(), &p);
  EXPECT_EQ(grid(), ".1111234111.....");
}

TEST_F(ImageTest, RowFillsCrossingTheScreenEdgesAreClipped) {
  useSurface(8, 4);
  const uint32_t colours[6] = {0x01010101, 0x02020202, 0x03030303, 0x04040404, 0x05050505, 0x06060606};
  const RasterParams p = params(colours, 0, 6);
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> corners;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"left and top", {{-3, -2}, {2, -2}}, lines({"33......", "44......", "55......", "66......"})},
      {"right and bottom", {{5, 1}, {12, 1}}, lines({"........", ".....111", ".....222", ".....333"})},
      {"wider than the screen", {{-10, 0}, {30, 0}}, lines({"11111111", "22222222", "33333333", "44444444"})},
      {"wholly outside", {{9, 0}, {15, 0}}, lines({"........", "........", "........", "........"})},
  };
  for (const Case& k : cases) {
    fill(0);
    auto c = Corners({k.corners[0], k.corners[1]});
    Ras_FillRows(BackBuffer.surface, BackBuffer.pitch, c.data(), &p);
    EXPECT_EQ(grid(), k.expected) << k.name;
    EXPECT_TRUE(guardsIntact()) << k.name;
    fill(0);
    Ras_FillRowsHalf(BackBuffer.surface, BackBuffer.pitch, c.data(), &p);
    EXPECT_TRUE(guardsIntact()) << k.name << " (half)";
  }
}

}  // namespace

}  // namespace arena::testing
