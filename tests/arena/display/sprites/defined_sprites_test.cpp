// Sprite commands and the select screen's defined sprites: filling a command's
// character, copying a command from its template and descriptor, and drawing
// the definitions from the images of SELECT.BIN.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "arena/display/sprites/chars.h"
#include "arena/display/sprites/sprites.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/app/app.h"
#include "arena/data/texels.h"
#include "content/arena/dataset.h"
#include "tests/arena/display/raster/raster_fixture.h"

namespace arena::testing {

namespace {

// --- Sprite commands -------------------------------------------------------------------------------

class CommandTest : public RasterFixture {
 protected:
  void SetUp() override {
    RasterFixture::SetUp();
    Spr_BuildSizeTables();
  }
};

TEST_F(CommandTest, SetCommandCharCopiesTheTableEntry) {
  Chr_Register(7, 0x20080, 24, 20, 1);
  SpriteCommand c{};
  c.control = 0x33;
  Cpu.r[4] = Addr(&c);
  Cpu.r[5] = 7;
  Draw_SetCommandChar();
  EXPECT_EQ(c.character, 7);
  EXPECT_EQ(c.address, 0x20080 / 8);
  EXPECT_EQ(c.sizeWord, (3 << 8) | 20);
  EXPECT_EQ(c.control, 0x33);
}

TEST_F(CommandTest, CopyCommandTakesTheTemplateAndTheDescriptor) {
  Chr_Register(9, 0x21000, 16, 8, 1);
  SpriteCommand templ{};
  templ.control = 0x0002;
  templ.gameWord = 0x1111;
  templ.colour = 0x00C4;
  templ.corners[2] = MakeCorner(5, 6);
  templ.gameLong = 0xCAFEF00D;
  struct Descriptor {
    ScreenCorner a, b;
    uint16_t control, character;
  } d = {MakeCorner(10, 20), MakeCorner(30, 40), 0x0010, 9};
  static_assert(sizeof(Descriptor) == 12);
  SpriteCommand c;
  std::memset(&c, 0x5A, sizeof c);
  Cpu.r[4] = Addr(&c);
  Cpu.r[5] = Addr(&d);
  Cpu.r[6] = Addr(&templ);
  Draw_CopyCommand();
  EXPECT_EQ(c.control, 0x0012);
  EXPECT_EQ(c.character, 9);
  EXPECT_EQ(c.gameWord, 0x1111);
  EXPECT_EQ(c.colour, 0x00C4);
  EXPECT_EQ(c.address, 0x21000 / 8);
  EXPECT_EQ(c.sizeWord, (2 << 8) | 8);
  EXPECT_EQ(c.corners[0], MakeCorner(10, 20));
  EXPECT_EQ(c.corners[1], MakeCorner(30, 40));
  EXPECT_EQ(c.corners[2], MakeCorner(5, 6));
  EXPECT_EQ(c.gameLong, 0xCAFEF00Du);
  EXPECT_EQ(Cpu.r[6], Addr(&templ));
  EXPECT_EQ(templ.control, 0x0002);  // the template is left as it was
}

TEST_F(CommandTest, SelectModeTables) {
  g_PortraitSelector[0] = 40;
  g_PortraitSelector[1] = 41;
  Chr_SelectMode8Tables();
  EXPECT_EQ(g_SceneChangeRequest, 2u);
  EXPECT_EQ(g_PortraitSelector[0], 0);
  EXPECT_EQ(g_PortraitSelector[1], 7);
  EXPECT_EQ(g_SelectScreenPairs[0][0], 0);
  EXPECT_EQ(g_SelectScreenPairs[0][1], 43008);
  EXPECT_EQ(g_SelectScreenPairs[1][0], 0);
  EXPECT_EQ(g_SelectScreenPairs[1][1], 112);
}

// --- Defined sprites -------------------------------------------------------------------------------

class DefinedSpriteTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    Spr_ResetForTests();
    Spr_BuildSizeTables();
    // SELECT.BIN as the select screen loads it: whole, from the start of the store.
    const content::arena::Bytes select = content::arena::makeSelectData();
    ASSERT_LE(select.size(), size_t(kTexelStoreBytes));
    std::memcpy(TexelMemory, select.data(), select.size());
    useSurface(300, 300);
  }
  // The data set's image n, byte i.
  static uint8_t imageByte(int n, uint32_t i) { return static_cast<uint8_t>(10 + ((n * 17 + i / 64) % 200)); }
  void draw(int number, int flipBits, int x, int y) {
    SpriteCommand c{};
    c.character = static_cast<uint16_t>(flipBits);
    c.address = static_cast<uint16_t>(number);
    c.corners[0] = MakeCorner(x, y);
    c.corners[1] = MakeCorner(x + 5, y);
    c.corners[2] = MakeCorner(x + 5, y + 5);
    c.corners[3] = MakeCorner(x, y + 5);
    Cpu.r[4] = Addr(&c);
    Draw_DefinedSprite();
  }
  int drawnPixels() {
    int n = 0;
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) n += at(x, y) != 0;
    }
    return n;
  }
};

TEST_F(DefinedSpriteTest, OffsetsRunOverBothTablesFromTheFirstDraw) {
  EXPECT_EQ(SpriteDefinitions1[2].offset, 0u);  // not filled before the first draw
  draw(0, 0, 0, 0);
  EXPECT_EQ(SpriteDefinitions1[0].offset, 0u);
  EXPECT_EQ(SpriteDefinitions1[1].offset, 3072u);
  EXPECT_EQ(SpriteDefinitions1[2].offset, 3073u);
  EXPECT_EQ(SpriteDefinitions1[3].offset, 3073u + 28672u);
  uint32_t total1 = 0;
  for (const SpriteDefinition& d : SpriteDefinitions1) total1 += d.bytes;
  EXPECT_EQ(SpriteDefinitions2[0].offset, total1);
  EXPECT_EQ(SpriteDefinitions2[50].offset + SpriteDefinitions2[50].bytes, 1734994u);  // SELECT.BIN's size
  // The definitions agree with the data set's images, in order.
  const std::vector<uint32_t> sizes = content::arena::selectImageSizes();
  ASSERT_EQ(sizes.size(), size_t(kDefinitions1 + kDefinitions2));
  for (int i = 0; i < kDefinitions1; ++i) EXPECT_EQ(SpriteDefinitions1[i].bytes, sizes[i]) << i;
  for (int i = 0; i < kDefinitions2; ++i) EXPECT_EQ(SpriteDefinitions2[i].bytes, sizes[kDefinitions1 + i]) << i;
}

TEST_F(DefinedSpriteTest, DefinitionNumbersPickTheirImages) {
  struct Case {
    int number;
    int selector1, selector2;
    int image;  // the data set's image at corner A; -1 nothing drawn
  } cases[] = {
      {1, 0, 0, 0},     {2, 0, 0, 1},     {3, 0, 0, 2},      {29, 0, 0, 0},   {30, 0, 0, 0},
      {45, 0, 0, 44},   {78, 0, 0, 77},   {24, 0, 0, 23},    {33, 0, 0, 32},
      {25, 255, 0, 78 + 38},  // selector 255: table 2 row 38
      {26, 0, 0, 78 + 0}, {27, 0, 7, 78 + 1}, {28, 0, 100, 78 + 31},  // selector 100: the first of seven frames of row 31
      {0, 0, 0, -1},    {-3, 0, 0, -1},   {79, 0, 0, -1},
      {25, 256, 0, -1}, {28, 0, -1, -1},  // selectors outside the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    fill(0);
    g_PortraitSelector[0] = c.selector1;
    g_PortraitSelector[1] = c.selector2;
    draw(c.number, 0, 20, 30);
    if (c.image < 0) {
      EXPECT_EQ(drawnPixels(), 0);
    } else {
      EXPECT_EQ(at(20, 30), imageByte(c.image, 0));
      EXPECT_EQ(at(19, 30), 0);
      EXPECT_EQ(at(20, 29), 0);
    }
  }
}

TEST_F(DefinedSpriteTest, DefinitionsOf64x48AndTheTwoPartFrames) {
  // 1: 64 x 48 from corner A.
  draw(1, 0, 10, 10);
  EXPECT_EQ(drawnPixels(), 64 * 48);
  EXPECT_EQ(at(10 + 63, 10 + 47), imageByte(0, 47 * 64 + 63));
  // 31 and 32: table 1 row 30 (212 x 225), then the first or the second 64 x 48
  // image of row 31, 74 pixels to the right.
  for (int n : {31, 32}) {
    SCOPED_TRACE(n);
    fill(0);
    draw(n, 0, 0, 0);
    EXPECT_EQ(at(0, 0), imageByte(30, 0));
    EXPECT_EQ(at(211, 224), imageByte(30, 224 * 212 + 211));
    EXPECT_EQ(drawnPixels(), 212 * 225);  // the second image lies inside the first
    const uint32_t second = uint32_t(n - 31) * 3072;
    EXPECT_EQ(at(74, 0), imageByte(31, second));
    EXPECT_EQ(at(74 + 63, 47), imageByte(31, second + 47 * 64 + 63));
    EXPECT_EQ(at(74 + 64, 0), imageByte(30, 74 + 64));
    EXPECT_EQ(at(74, 48), imageByte(30, 48 * 212 + 74));
  }
}

TEST_F(DefinedSpriteTest, FlipBitsMirrorTheImage) {
  // Definition 3 (128 x 224): each 64-byte half row has its own colour.
  draw(3, 0, 0, 0);
  EXPECT_EQ(at(0, 0), imageByte(2, 0));
  EXPECT_EQ(at(127, 0), imageByte(2, 127));
  fill(0);
  draw(3, 1, 0, 0);  // bit 0: left-right
  EXPECT_EQ(at(127, 0), imageByte(2, 0));
  EXPECT_EQ(at(0, 0), imageByte(2, 127));
  EXPECT_EQ(at(128, 0), 0);
  fill(0);
  draw(3, 2, 0, 0);  // bit 1: top-bottom; the copy is not turned over, it begins at the bottom corner
  EXPECT_EQ(at(0, 0), 0);
  EXPECT_EQ(at(0, 223), imageByte(2, 0));
}

TEST_F(DefinedSpriteTest, OnePixelDefinitionsUseTheCommandsOwnQuad) {
  SpriteCommand c{};
  c.address = 2;  // table 1 row 1: 1 x 1
  c.corners[0] = MakeCorner(50, 60);
  c.corners[1] = MakeCorner(40, 60);  // left of the first corner
  c.corners[2] = MakeCorner(40, 70);
  c.corners[3] = MakeCorner(50, 70);
  Cpu.r[4] = Addr(&c);
  Draw_DefinedSprite();
  EXPECT_EQ(at(50, 60), imageByte(1, 0));
  EXPECT_EQ(drawnPixels(), 1);
  EXPECT_EQ(c.corners[1], MakeCorner(40, 60));  // the command keeps its corners
}

}  // namespace

}  // namespace arena::testing
