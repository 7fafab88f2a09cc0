// Textured quads: corner rotation and orientation, the texel rules of the five
// variants, the dithered background, the product-table rows, the floor tile and
// its transposed copy, and clipping.
#include <cstdint>
#include <string>
#include <vector>

#include "arena/display/raster/raster.h"
#include "tests/arena/display/raster/raster_fixture.h"

namespace arena::testing {

namespace {

class TexQuadTest : public RasterFixture {
 protected:
  void SetUp() override {
    RasterFixture::SetUp();
    // 4 x 4 texels 1..16 ('1'-'9', 'a'-'g'), texel (x, y) = 1 + x + 4y.
    for (int i = 0; i < 16; ++i) numbered_[i] = static_cast<uint8_t>(i + 1);
  }
  static RasterParams params(const void* texels, int w, int h, uint8_t mode = 0, uint32_t colour = 0) {
    RasterParams p{};
    p.mode = mode;
    p.colour = colour;
    p.size = static_cast<uint32_t>(h) << 16 | static_cast<uint32_t>(w);
    p.texels = texels;
    return p;
  }
  using Routine = void (*)(uint8_t*, int32_t, const ScreenCorner*, const RasterParams*);
  void draw(Routine routine, const std::vector<ScreenCorner>& corners, const RasterParams& p) {
    routine(BackBuffer.surface, BackBuffer.pitch, corners.data(), &p);
  }
  uint8_t numbered_[16];
};

// The square (0, 0)-(3, 3) with its corners clockwise from the top-left.
std::vector<ScreenCorner> Square(int x = 0, int y = 0, int size = 3) {
  return Corners({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
}

TEST_F(TexQuadTest, CornerRotationPicksTheFirstTexelsCorner) {
  useSurface(4, 4);
  // The span of n pixels steps (U' - 0) / n, so across a 4-pixel span texel
  // columns 0, 0, 1, 2 are read; down the rows the last row reaches V' exactly.
  struct Case {
    const char* name;
    uint8_t mode;
    std::vector<ScreenCorner> corners;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"mode 0 upright", 0, Square(), lines({"1123", "5567", "99ab", "ddef"})},
      {"mode 1 mirrored left to right", 1, Square(), lines({"4432", "8876", "ccba", "ggfe"})},
      {"mode 2 mirrored top to bottom", 2, Square(), lines({"ddef", "99ab", "5567", "1123"})},
      {"mode 3 half a turn", 3, Square(), lines({"ggfe", "ccba", "8876", "4432"})},
      // The same square from its second corner: a quarter turn.
      {"corners rotated by one", 0, Corners({{3, 0}, {3, 3}, {0, 3}, {0, 0}}), lines({"dd95", "eea6", "ffb7", "ggc8"})},
      {"mode above 3 counts its low bits", 5, Square(), lines({"4432", "8876", "ccba", "ggfe"})},
  };
  for (const Case& k : cases) {
    fill(0);
    draw(Ras_TexQuadKeyed, k.corners, params(numbered_, 4, 4, k.mode));
    EXPECT_EQ(grid(), k.expected) << k.name;
    fill(0);
    draw(Ras_TexQuadOpaque, k.corners, params(numbered_, 4, 4, k.mode));
    EXPECT_EQ(grid(), k.expected) << k.name << " (opaque)";
  }
}

TEST_F(TexQuadTest, TextureStretchedTwice) {
  useSurface(4, 4);
  const uint8_t texels[4] = {1, 2, 3, 4};
  draw(Ras_TexQuadKeyed, Square(), params(texels, 2, 2));
  EXPECT_EQ(grid(), lines({"1112", "1112", "3334", "3334"}));
}

TEST_F(TexQuadTest, TexelZeroByVariant) {
  useSurface(3, 3);
  // 2 x 2 texels: 0 5 / 6 0. Across a 3-pixel span columns 0, 0, 1; rows 0, 0, 1.
  const uint8_t texels[4] = {0, 5, 6, 0};
  struct Case {
    const char* name;
    Routine routine;
    uint32_t colour;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"keyed keeps the pixel", Ras_TexQuadKeyed, 3, lines({"995", "995", "669"})},
      {"opaque writes index 0", Ras_TexQuadOpaque, 3, lines({"..5", "..5", "66."})},
      // The backed variants take the corners in the order of mode XOR 2: upside down.
      {"backed writes the colour", Ras_TexQuadBacked, 3, lines({"663", "663", "335"})},
      {"backed, dither level 2", Ras_TexQuadBackedDithered, 3 | 2 << 8, lines({"664", "663", "435"})},
  };
  for (const Case& k : cases) {
    fill(9);
    draw(k.routine, Square(0, 0, 2), params(texels, 2, 2, 0, k.colour));
    EXPECT_EQ(grid(), k.expected) << k.name;
  }
}

TEST_F(TexQuadTest, DitheredBackgroundStartsAtChainDsEnd) {
  useSurface(8, 3);
  // A quad whose chain D lies on the right: the spans run leftwards and the
  // background alternates from their right ends (level 2: even rows colour + 1
  // first, odd rows colour first), not by screen column.
  const uint8_t zeros[16] = {};
  draw(Ras_TexQuadBackedDithered, Corners({{4, 0}, {2, 2}, {4, 5}, {7, 2}}), params(zeros, 4, 4, 2, 3 | 2 << 8));
  EXPECT_EQ(grid(), lines({"....4...", "...4343.", "..343434"}));
}

TEST_F(TexQuadTest, TextureRowsFrom128ReadRowZero) {
  useSurface(2, 160);
  // 2 x 160 texels, row r holding r + 1: rows 128 and beyond read through the
  // product table as row 0.
  std::vector<uint8_t> texels(320);
  for (int r = 0; r < 160; ++r) texels[size_t(r) * 2] = texels[size_t(r) * 2 + 1] = static_cast<uint8_t>(r + 1);
  draw(Ras_TexQuadOpaque, Corners({{0, 0}, {1, 0}, {1, 159}, {0, 159}}), params(texels.data(), 2, 160));
  for (int y = 0; y < 160; ++y) {
    const int expected = y < 128 ? y + 1 : 1;
    EXPECT_EQ(at(0, y), expected) << "row " << y;
    EXPECT_EQ(at(1, y), expected) << "row " << y;
  }
}

TEST_F(TexQuadTest, FloorTileAndItsTransposedCopy) {
  useSurface(32, 32);
  // A floor area: the tile, and its transposed copy 264,192 bytes on, marked +100
  // so the test sees which of the two is read.
  std::vector<uint8_t> floor(kFloorCopyOffset + 1024);
  auto tile = [](int x, int y) { return static_cast<uint8_t>(x == 0 && y == 0 ? 0 : 1 + (x * 7 + y * 3) % 90); };
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      floor[size_t(y) * 32 + x] = tile(x, y);
      floor[kFloorCopyOffset + size_t(y) * 32 + x] = static_cast<uint8_t>(tile(y, x) + 100);
    }
  }
  // Across a 32-pixel span texel columns 0, 0, 1, ..., 30; rows 0 to 31.
  auto column = [](int x) { return x == 0 ? 0 : x - 1; };
  fill(9);
  draw(Ras_TexQuadFloor, Square(0, 0, 31), params(floor.data(), 32, 32, 0));
  bool upright = true;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) upright &= at(x, y) == tile(column(x), y);
  }
  EXPECT_TRUE(upright);
  EXPECT_EQ(at(0, 0), 0);  // every pixel is written, texel 0 included
  // Mode 2, as the floor walkers pass it: top to bottom.
  draw(Ras_TexQuadFloor, Square(0, 0, 31), params(floor.data(), 32, 32, 2));
  bool flipped = true;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) flipped &= at(x, y) == tile(column(x), 31 - y);
  }
  EXPECT_TRUE(flipped);
  // The corners from the second one: a quarter turn, read from the copy.
  draw(Ras_TexQuadFloor, Corners({{31, 0}, {31, 31}, {0, 31}, {0, 0}}), params(floor.data(), 32, 32, 0));
  bool turned = true;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) turned &= at(x, y) == tile(y, 31 - column(x)) + 100;
  }
  EXPECT_TRUE(turned);
  EXPECT_TRUE(guardsIntact());
}

TEST_F(TexQuadTest, ClippingKeepsTheTexelsInPlace) {
  useSurface(8, 8);
  draw(Ras_TexQuadKeyed, Square(2, 2), params(numbered_, 4, 4));
  const std::string whole = grid(2, 2, 4, 4);
  ASSERT_EQ(whole, lines({"1123", "5567", "99ab", "ddef"}));
  // Past the right and bottom edges (and above the top) the rest of the square
  // shows what it shows on the screen.
  struct Case {
    const char* name;
    int x, y;          // the square's top-left corner
    int sx, sy, w, h;  // the part of `whole` that stays on the screen
  };
  const std::vector<Case> cases = {
      {"right and bottom", 6, 6, 0, 0, 2, 2},
      {"top", 2, -2, 0, 2, 4, 2},
      {"bottom", 2, 7, 0, 0, 4, 1},
  };
  for (const Case& k : cases) {
    fill(0);
    draw(Ras_TexQuadKeyed, Square(k.x, k.y), params(numbered_, 4, 4));
    const int vx = std::max(k.x, 0), vy = std::max(k.y, 0);
    std::string expected;
    for (int r = 0; r < k.h; ++r) {
      if (r) expected += '\n';
      expected += whole.substr(size_t(k.sy + r) * 5 + k.sx, size_t(k.w));
    }
    EXPECT_EQ(grid(vx, vy, k.w, k.h), expected) << k.name;
    EXPECT_TRUE(guardsIntact()) << k.name;
  }
  // A corner left of the screen has a negative x, whose low half sorts after
  // any x on the screen: the top-right corner comes first, the spans run
  // leftwards from it, and the right column shows the texture's last column.
  fill(0);
  draw(Ras_TexQuadKeyed, Square(-2, -2), params(numbered_, 4, 4));
  EXPECT_EQ(grid(0, 0, 3, 3), lines({"cc.", "gg.", "..."}));
  fill(0);
  draw(Ras_TexQuadKeyed, Square(-3, 2), params(numbered_, 4, 4));
  EXPECT_EQ(grid(0, 1, 2, 6), lines({"..", "4.", "8.", "c.", "g.", ".."}));
  EXPECT_TRUE(guardsIntact());
  // Wholly outside, and far outside on every side.
  for (const auto& c : {Square(9, 0), Square(-5, 0), Square(0, -5), Square(0, 9)}) {
    fill(0);
    for (Routine r : {Ras_TexQuadKeyed, Ras_TexQuadOpaque, Ras_TexQuadBacked, Ras_TexQuadBackedDithered}) {
      draw(r, c, params(numbered_, 4, 4, 0, 3));
    }
    EXPECT_EQ(grid(), lines({"........", "........", "........", "........", "........", "........", "........", "........"}));
  }
  fill(0);
  draw(Ras_TexQuadOpaque, Corners({{-20000, -20000}, {20000, -20000}, {20000, 20000}, {-20000, 20000}}),
       params(numbered_, 4, 4));
  bool covered = true;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) covered &= at(x, y) != 0;
  }
  EXPECT_TRUE(covered);
  EXPECT_TRUE(guardsIntact());
}

TEST_F(TexQuadTest, EmptyTextureDrawsNothing) {
  useSurface(4, 4);
  for (Routine r : {Ras_TexQuadKeyed, Ras_TexQuadOpaque, Ras_TexQuadBacked, Ras_TexQuadBackedDithered}) {
    draw(r, Square(), params(numbered_, 0, 4, 0, 3));
    draw(r, Square(), params(numbered_, 4, 0, 0, 3));
  }
  EXPECT_EQ(grid(), lines({"....", "....", "....", "...."}));
}

}  // namespace

}  // namespace arena::testing
