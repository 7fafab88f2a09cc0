// The 2D cell and sprite layer: the face entries' choice of routine, the floor
// walkers, the wrappers by display size and the character conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "arena/display/display.h"
#include "arena/display/sprites/gfx2d.h"
#include "arena/display/sprites/sprites.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/settings.h"
#include "arena/data/texels.h"
#include "platform/win/testing.h"
#include "tests/arena/display/raster/raster_fixture.h"

namespace arena::testing {

namespace {

class Gfx2DTest : public RasterFixture {
 protected:
  void SetUp() override {
    RasterFixture::SetUp();
    Spr_BuildSizeTables();
  }
  // Draws with `draw` on a fresh surface filled with 9 and returns the pixels.
  template <typename Draw>
  std::string drawn(Draw&& draw) {
    fill(9);
    draw();
    return grid();
  }
};

// --- Face entries -------------------------------------------------------------------------------

TEST_F(Gfx2DTest, TexturedFacesChooseTheirRoutineByModelSetAndDither) {
  useSurface(8, 6);
  // 4 x 4 texture whose first row is 0.
  const uint8_t texture[16] = {0, 0, 0, 0, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8};
  const ScreenCorner corners[4] = {MakeCorner(1, 1), MakeCorner(6, 1), MakeCorner(6, 4), MakeCorner(1, 4)};
  FaceParams = RasterParams{0, 0x0211, (4u << 16) | 4u, texture, 1};
  FaceCorners = corners;
  auto direct = [&](void (*routine)(const RasterParams*, const ScreenCorner*)) {
    return drawn([&] { routine(&FaceParams, corners); });
  };
  const std::string keyed = direct(Ras_DrawTexturedQuad), opaque = direct(Ras_DrawOpaqueTexturedQuad);
  const std::string backed = direct(Ras_DrawBackedTexturedQuad), dithered = direct(Ras_DrawDitheredTexturedQuad);
  // The four routines draw this face differently.
  EXPECT_NE(keyed, opaque);
  EXPECT_NE(keyed, backed);
  EXPECT_NE(backed, dithered);
  struct Case {
    uint32_t modelSet, dither, transparent;
    const std::string& expected;
  } cases[] = {
      {0, 0, 1, keyed},    {0, 0, 0, opaque},    {0, 0x21, 1, keyed},  // model set "Pravo": dither has no effect
      {1, 0x20, 1, backed}, {1, 0x20, 0, backed}, {1, 0x21, 0, dithered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.modelSet << " " << c.dither << " " << c.transparent);
    g_ModelSet = c.modelSet;
    g_DitherMode = c.dither;
    FaceParams.transparent = c.transparent;
    EXPECT_EQ(drawn(Gfx_DrawTexturedFaceA), c.expected);
    EXPECT_EQ(drawn(Gfx_DrawTexturedFaceB), c.expected);
  }
}

TEST_F(Gfx2DTest, FlatFacesAreDitheredOnlyWithTheOriginalModelsAndDitherOn) {
  useSurface(8, 4);
  const ScreenCorner corners[4] = {MakeCorner(0, 0), MakeCorner(7, 0), MakeCorner(7, 3), MakeCorner(0, 3)};
  FaceParams = RasterParams{};
  FaceParams.colour = 0x0205;  // index 5, dither level 2
  FaceCorners = corners;
  const std::string flat = drawn([&] { Ras_DrawFlatPolygon(FaceParams.colour, corners); });
  const std::string dithered = drawn([&] { Ras_DrawDitheredPolygon(FaceParams.colour, corners); });
  ASSERT_NE(flat, dithered);
  struct Case {
    uint32_t modelSet, dither;
    const std::string& expected;
  } cases[] = {{0, 0, flat}, {0, 0x21, flat}, {1, 0x20, flat}, {1, 0x21, dithered}};
  for (const Case& c : cases) {
    g_ModelSet = c.modelSet;
    g_DitherMode = c.dither;
    EXPECT_EQ(drawn(Gfx_DrawFlatFace), c.expected) << c.modelSet << " " << c.dither;
  }
}

// --- Floor walkers ----------------------------------------------------------------------------------

class FloorTest : public Gfx2DTest {
 protected:
  void SetUp() override {
    Gfx2DTest::SetUp();
    useSurface(16, 4);
    // Every tile (and its transposed copy) in one colour: 1 + tile % 200.
    for (uint32_t t = 0; t < 258; ++t) {
      std::memset(FloorTexture + t * 1024, static_cast<int>(colourOf(t)), 1024);
      std::memset(FloorTexture + kFloorCopyOffset + t * 1024, static_cast<int>(colourOf(t)), 1024);
    }
  }
  static uint8_t colourOf(uint32_t tile) { return static_cast<uint8_t>(1 + tile % 200); }
  // Floor entries: a list-A row and record per tile, each a 2 x 2 square at
  // column 3 x position (or at `column` when given).
  void setFloor(const std::vector<uint32_t>& tiles, const std::vector<int>& columns = {}) {
    SetRam16(kFloorList, static_cast<uint16_t>(2 * tiles.size()));
    for (size_t i = 0; i < tiles.size(); ++i) {
      const uint32_t row = 100 + static_cast<uint32_t>(i);
      const uint32_t record = 0xE1004 + 32 * static_cast<uint32_t>(i);
      SetRam16(kFloorList + 2 * (static_cast<uint32_t>(i) + 1), static_cast<uint16_t>(row));
      SetRam32(kListARows + 8 * row + 4, Addr(WorkRam + record));
      SetRam16(record + 8, static_cast<uint16_t>(tiles[i]));
      const int x = columns.empty() ? 3 * static_cast<int>(i) : columns[i];
      const ScreenCorner c[4] = {MakeCorner(x, 0), MakeCorner(x + 1, 0), MakeCorner(x + 1, 1), MakeCorner(x, 1)};
      std::memcpy(WorkRam + record + 12, c, sizeof c);
    }
  }
  std::vector<int> squares(size_t n) {
    std::vector<int> out;
    for (size_t i = 0; i < n; ++i) out.push_back(at(3 * static_cast<int>(i), 0));
    return out;
  }
};

TEST_F(FloorTest, TexturedTilesAndTheTileForLargeNumbers) {
  setFloor({17, 15, 300, 255, 256});
  Gfx_DrawFloorTextured();
  EXPECT_EQ(squares(5), (std::vector<int>{colourOf(17), colourOf(15), colourOf(257), colourOf(255), colourOf(257)}));
  EXPECT_EQ(Ram16(kFloorList), 0);
  // A 2 x 2 square is covered whole.
  EXPECT_EQ(at(1, 1), colourOf(17));
}

TEST_F(FloorTest, FlatColoursWithTheBorderAndLargeTilesTextured) {
  struct Case {
    uint32_t stage;
    uint32_t tile;
    int colour;
  } cases[] = {
      {2, 17, 21 + 1},     // stage 2, grid row 1, column 1
      {2, 17 + 6, 21 + 3},  // row 1, column 7
      {3, 16 * 3 + 3, 21 + 4},
      {9, 16 * 4 + 4, 21 + 3},  // stage 9 is stage 2 again (row 4, column 4)
      {2, 15, -256},  // border: the ring-border tile
      {2, 0, -256},
      {2, 300, -257},
      {0, 17, 21},  // stage 0 (and numbers above 9): offset 0
      {12, 17, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stage << " " << c.tile);
    fill(0);
    setFloor({c.tile});
    Cpu.r[4] = 0xAB00 | c.stage;  // the stage number is the low byte
    Gfx_DrawFloorFlat();
    EXPECT_EQ(at(0, 0), c.colour < 0 ? colourOf(static_cast<uint32_t>(-c.colour)) : c.colour);
    EXPECT_EQ(Ram16(kFloorList), 0);
  }
}

TEST_F(FloorTest, TheListIsWalkedFromItsLastEntryAndEmptiedEvenWhenNotDrawn) {
  // Three tiles on the same square: the first entry is drawn last and shows.
  setFloor({40, 41, 42}, {0, 0, 0});
  Gfx_DrawFloorTextured();
  EXPECT_EQ(at(0, 0), colourOf(40));
  g_DrawThisFrame = 0;
  fill(0);
  setFloor({40, 41});
  Gfx_DrawFloorTextured();
  EXPECT_EQ(at(0, 0), 0);
  EXPECT_EQ(Ram16(kFloorList), 0);
  setFloor({40});
  Cpu.r[4] = 1;
  Gfx_DrawFloorFlat();
  EXPECT_EQ(Ram16(kFloorList), 0);
}

TEST_F(FloorTest, FloorTablesHaveTheirBorderAndStageBlocks) {
  int border = 0;
  for (int t = 0; t < 256; ++t) border += FloorRingFlags[t] != 0;
  EXPECT_EQ(border, 60);
  for (int stage = 1; stage <= 9; ++stage) {
    for (int t = 0; t < 256; ++t) {
      const uint8_t v = FloorColours[stage * 256 + t];
      if (FloorRingFlags[t]) {
        ASSERT_EQ(v, 0) << stage << " " << t;
      } else {
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 4);
      }
    }
  }
  for (int t = 0; t < 256; ++t) EXPECT_EQ(FloorColours[9 * 256 + t], FloorColours[2 * 256 + t]);
  EXPECT_EQ(FloorColours[8 * 256 + 2 * 16 + 1], 4);  // stage 8, row 2 begins 4 4
}

// --- Wrappers ------------------------------------------------------------------------------------------

TEST_F(Gfx2DTest, ScaledCharactersFindTheirTexels) {
  useSurface(4, 2);
  struct Case {
    uint16_t unit;
    uint32_t mode;
    int32_t offset;  // -1: nothing drawn
  } cases[] = {
      {0x6000, 0, 16 * 0x6000}, {0x7123, 11, 16 * 0x7123},
      {0x4000, 0, 0},           {0x4010, 11, 32 * 0x10},  // 4-bit characters
      {0x4010, 9, 16 * 0x4010},                           // the select screen
      {0x3FFF, 0, -1},                                     // before the 4-bit characters
      {0x3FFF, 9, 16 * 0x3FFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    std::memset(TexelMemory, 0, 0x100000);
    if (c.offset >= 0) Wr16(TexelMemory + c.offset, 0x0707);
    SetRam32(wram::kMainMode, c.mode);
    fill(0);
    const ScreenCorner corners[4] = {MakeCorner(0, 0), MakeCorner(0, 0), MakeCorner(0, 0), MakeCorner(0, 0)};
    Gfx_DrawScaledChar(c.unit, 4, 4, corners);
    EXPECT_EQ(at(0, 0), c.offset >= 0 ? 7 : 0);
  }
}

TEST_F(Gfx2DTest, ImageWrappersByDisplaySize) {
  useSurface(12, 8);
  const uint8_t image[8] = {1, 2, 3, 4, 5, 6, 7, 8};  // 4 x 2
  const ScreenCorner at44[4] = {MakeCorner(4, 4), MakeCorner(7, 4), MakeCorner(7, 5), MakeCorner(4, 5)};
  struct Case {
    const char* name;
    uint32_t lowResolution;
    void (*draw)(const void*, const ScreenCorner*);
    std::string expected;
  } cases[] = {
      {"blit 640", 0, [](const void* t, const ScreenCorner* c) { Gfx_BlitImage(t, c, 4, 2); },
       lines({"............", "............", "............", "............", "....1234....", "....5678....",
              "............", "............"})},
      {"blit 320: half size at half the corner", 1, [](const void* t, const ScreenCorner* c) { Gfx_BlitImage(t, c, 4, 2); },
       lines({"............", "............", "..13........", "............", "............", "............",
              "............", "............"})},
      {"low-res sprite 640: doubled", 0,
       [](const void* t, const ScreenCorner* c) { Gfx_DrawLowresSprite(t, 4, 2, c); },
       lines({"............", "............", "............", "............", "....11223344", "....11223344",
              "....55667788", "....55667788"})},
      {"low-res sprite 320: full size at half the corner", 1,
       [](const void* t, const ScreenCorner* c) { Gfx_DrawLowresSprite(t, 4, 2, c); },
       lines({"............", "............", "..1234......", "..5678......", "............", "............",
              "............", "............"})},
      {"hi-res sprite 640", 0, [](const void* t, const ScreenCorner* c) { Gfx_DrawHiresSprite(t, 4, 2, c); },
       lines({"............", "............", "............", "............", "....1234....", "....5678....",
              "............", "............"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackBuffer.lowResolution = c.lowResolution;
    fill(0);
    c.draw(image, at44);
    EXPECT_EQ(grid(), c.expected);
  }
}

TEST_F(Gfx2DTest, HiresImagesAreNeverMirroredAndGlyphsTakeTheirColour) {
  useSurface(8, 3);
  // An image record: size word (2 rows of 3), then the texels.
  uint8_t record[4 + 6];
  Wr32(record, (2u << 16) | 3u);
  const uint8_t texels[6] = {1, 2, 3, 4, 5, 6};
  std::memcpy(record + 4, texels, 6);
  Gfx_DrawHiresImage(record, 2, 1);
  EXPECT_EQ(grid(), lines({"........", "..123...", "..456..."}));
  // A glyph: 32 x 32 one-colour stencil in the colour's low byte.
  useSurface(34, 2);
  uint8_t glyph[32 * 32] = {};
  glyph[0] = 1;
  glyph[31] = 7;
  glyph[32 + 5] = 3;
  const ScreenCorner corners[4] = {MakeCorner(1, 0), MakeCorner(32, 0), MakeCorner(32, 31), MakeCorner(1, 31)};
  Gfx_DrawGlyph(glyph, corners, 0x1234);
  EXPECT_EQ(at(1, 0), 0x34);
  EXPECT_EQ(at(32, 0), 0x34);
  EXPECT_EQ(at(6, 1), 0x34);
  EXPECT_EQ(at(2, 0), 0);
}

TEST_F(Gfx2DTest, RowColourFillsUseTheCornersForTheirSpan) {
  useSurface(8, 4);
  const uint32_t colours[4] = {0x05050505, 0x06060606, 0x07070707, 0x08080808};
  const ScreenCorner corners[4] = {MakeCorner(5, 1), MakeCorner(2, 1), MakeCorner(0, 0), MakeCorner(0, 0)};
  Gfx_FillRowColors(colours, 99, 2, corners);
  EXPECT_EQ(grid(), lines({"........", "..555...", "..666...", "........"}));
  fill(0);
  BackBuffer.lowResolution = 1;
  const ScreenCorner wide[4] = {MakeCorner(2, 2), MakeCorner(8, 2), MakeCorner(0, 0), MakeCorner(0, 0)};
  Gfx_FillRowColors(colours, 99, 4, wide);
  EXPECT_EQ(grid(), lines({"........", ".555....", ".777....", "........"}));
}

// --- Character conversion -----------------------------------------------------------------------------

TEST_F(Gfx2DTest, Texture8SamplesColumnsAndRowsAndCountsZeroTexels) {
  // 24 x 8 source texels (16-bit, the index in the low byte) at unit 0x1000 of a
  // source of our own; the high byte is not part of the texture.
  static uint8_t source[0x10000 + 2 * 24 * 8];
  auto texel = [](int x, int y) { return static_cast<uint16_t>(0xAB00 | (1 + x + 24 * y)); };
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 24; ++x) Wr16(source + 0x8000 + 2 * (y * 24 + x), texel(x, y));
  }
  std::memset(TexelMemory + 16 * 0x1000, 0xEE, 16 * 4 + 16);
  // To 16 x 4 (shifts 4 and 2).
  EXPECT_EQ(Gfx_ConvertTexture8(source, 0x1000, 24, 8, 16, 4, 4, 2), 0);
  const uint8_t* out = TexelMemory + 16 * 0x1000;
  const int columns[16] = {0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16, 18, 19, 21, 22};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 16; ++j) ASSERT_EQ(out[16 * i + j], texel(columns[j], 2 * i) & 0xFF) << i << "," << j;
  }
  EXPECT_EQ(ColumnSamples[2], 3);
  EXPECT_EQ(RowSamples[3], 6 * 24);
  EXPECT_EQ(out[64], 0xEE);  // rows follow one another without gaps, nothing after
  // A texel whose low byte is 0 counts when it is sampled, not when it is skipped.
  Wr16(source + 0x8000 + 2 * (0 * 24 + 2), 0x7700);  // column 2: skipped
  EXPECT_EQ(Gfx_ConvertTexture8(source, 0x1000, 24, 8, 16, 4, 4, 2), 0);
  Wr16(source + 0x8000 + 2 * (2 * 24 + 3), 0x7700);  // row 2 column 3: sampled
  EXPECT_EQ(Gfx_ConvertTexture8(source, 0x1000, 24, 8, 16, 4, 4, 2), 1);
  EXPECT_EQ(out[16 + 2], 0);
}

TEST_F(Gfx2DTest, OnlyPowerOfTwoWidthsFrom4To128HaveARoutine) {
  static uint8_t source[0x1000];
  std::memset(source, 0, sizeof source);
  for (int dw : {2, 12, 256, -4}) {
    std::memset(TexelMemory, 0xEE, 256);
    EXPECT_EQ(Gfx_ConvertTexture8(source, 0, 4, 4, dw, 4, 2, 2), 0) << dw;
    EXPECT_EQ(TexelMemory[0], 0xEE);
  }
  for (int dw : {4, 8, 16, 32, 64, 128}) {
    std::memset(TexelMemory, 0xEE, 128 * 4);
    EXPECT_EQ(Gfx_ConvertTexture8(source, 0, 4, 4, dw, 4, 2, 2), 1) << dw;  // all zero
    EXPECT_EQ(TexelMemory[dw * 4 - 1], 0) << dw;
    if (dw < 128) {
      EXPECT_EQ(TexelMemory[dw * 4], 0xEE) << dw;
    }
  }
}

TEST_F(Gfx2DTest, FourBitCharactersDecodeInConsoleOrderThroughTheColourRam) {
  // An 8 x 2 character at sprite-memory address 0x20008 (unit 0x4001): pixels
  // 0-15, two a byte, high nibble first, bytes in console order.
  const uint8_t bytes[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  uint8_t* character = WorkRam + 0x4000 + 0x20008;
  for (int i = 0; i < 8; ++i) ConWr8(character + i, bytes[i]);
  // Colour bank 192: entry 192 + p holds 0x1100 + 50 + p.
  for (int p = 0; p < 16; ++p) ConWr16(ColorRam + 2 * (192 + p), static_cast<uint16_t>(0x1100 + 50 + p));
  std::memset(TexelMemory, 0xEE, 128);
  Gfx_ConvertChar4(WorkRam + 0x4000, 0x4001, 192, 8, 2, 8, 2, 3, 1);
  const uint8_t* out = TexelMemory + 32;  // 32 x (u - 0x4000)
  for (int p = 0; p < 16; ++p) EXPECT_EQ(Rd16(out + 2 * p), p == 0 ? 0 : 0x1100 + 50 + p) << p;
  EXPECT_EQ(TexelMemory[31], 0xEE);
  EXPECT_EQ(out[32], 0xEE);
  // Resampled down to 4 x 2: every second pixel.
  Gfx_ConvertChar4(WorkRam + 0x4000, 0x4001, 192, 8, 2, 4, 2, 2, 1);
  EXPECT_EQ(Rd16(out + 2 * 1), 0x1100 + 50 + 2);
  EXPECT_EQ(Rd16(out + 2 * 4), 0x1100 + 50 + 8);
  // An odd pixel count ends in a high nibble: 3 x 1 (pixels 0, 1, 2) widened to
  // 4 x 4 samples columns 0, 0, 1, 2.
  Gfx_ConvertChar4(WorkRam + 0x4000, 0x4001, 192, 3, 1, 4, 4, 2, 2);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(Rd16(out + 8 * row + 0), 0);
    EXPECT_EQ(Rd16(out + 8 * row + 2), 0);
    EXPECT_EQ(Rd16(out + 8 * row + 4), 0x1100 + 50 + 1);
    EXPECT_EQ(Rd16(out + 8 * row + 6), 0x1100 + 50 + 2);
  }
}

TEST_F(Gfx2DTest, FourBitCharactersOutsideTheirPlaceAreNotConverted) {
  plat::testing::LogCapture log;
  std::memset(WorkRam + 0x4000, 0x11, 64);
  const uint8_t before = TexelMemory[0];
  // Unit 0x3FFF would be converted in front of the texel store.
  Gfx_ConvertChar4(WorkRam + 0x4000, 0x3FFF, 192, 8, 2, 8, 2, 3, 1);
  // A character larger than the decode scratch.
  Gfx_ConvertChar4(WorkRam + 0x4000, 0x4000, 192, 1024, 1024, 128, 128, 7, 7);
  EXPECT_EQ(TexelMemory[0], before);
  EXPECT_EQ(log.of("char-convert").size(), 2u);
}

}  // namespace

}  // namespace arena::testing
