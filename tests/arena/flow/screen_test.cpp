// Screen utilities: the palette loads, the plane fills, the scene change, the
// scene tables and the chooser of variants.
#include <gtest/gtest.h>

#include "arena/flow/backdrops.h"

#include <cstring>

#include "arena/display/geom/geometry.h"
#include "arena/display/planes/scl.h"
#include "arena/display/planes/text_cells.h"
#include "arena/flow/screen.h"
#include "arena/machine/vblank.h"
#include "content/arena/screen_layout.h"
#include "tests/arena/flow/flow_fixture.h"

namespace arenaflow {
namespace {

using namespace arena;

class ScreenTest : public FlowTest {};

// The console-order 16-bit item of the common screen file at `offset`.
uint16_t commonItem(uint32_t offset) { return ConRd16(PlaneMemory + 0x68000 + offset); }

TEST_F(ScreenTest, BasePalettesAndTheirTransfers) {
  std::memset(ColorRam, 0xAA, sizeof ColorRam);
  std::memset(PlaneMemory, 0, 0x10000);
  Screen_LoadBasePalettes();
  const struct {
    int entry;
    uint16_t value;
  } cases[] = {
      {1023, 0xAAAA}, {1024, 0}, {1025, 18}, {1039, 0}, {1042, 255}, {1055, 2}, {1056, 250},
      {1057, 250},    {1058, 255}, {1071, 255}, {1074, 21}, {1088, 248}, {1101, 4}, {1105, 10},
      {1119, 11},     {1120, 0xAAAA}, {1135, 0xAAAA}, {1136, 2}, {1151, 2}, {1152, 0xAAAA},
  };
  for (const auto& c : cases) EXPECT_EQ(ColourEntry(c.entry), c.value) << c.entry;
  // Transfer rows 1, 2 and 34-41 ran: the font at plane memory 0 (the letter A
  // of code 65), the small digits at 0x2000, rows 34-41 at their places.
  const Bytes font = content::arena::elementPicture(1).characters;
  EXPECT_EQ(Bytes(PlaneMemory + 64 * 65, PlaneMemory + 64 * 66), Bytes(font.begin() + 64 * 65, font.begin() + 64 * 66));
  for (int row : {2, 34, 35, 36, 37, 38, 39, 40, 41}) {
    const Bytes chars = content::arena::elementPicture(row).characters;
    const uint32_t d = Screen_TransferDestinationOffset(row);
    EXPECT_EQ(Bytes(PlaneMemory + d, PlaneMemory + d + chars.size()), chars) << row;
  }
  Screen_LoadLogoPalettes();
  EXPECT_EQ(ColourEntry(869), 12);
  EXPECT_EQ(ColourEntry(874), 23);
  EXPECT_EQ(ColourEntry(1125), 10);
  EXPECT_EQ(ColourEntry(1130), 22);
  EXPECT_EQ(ColourEntry(1131), 0);
}

TEST_F(ScreenTest, MenuNumbersPrintWithTheFontsDigits) {
  // The menu layer names a digit by its value (codes 0-9 above the character
  // base); the font the transfers put at plane memory 0 draws them as digits.
  std::memset(PlaneMemory, 0, 0x20000);
  Screen_LoadBasePalettes();
  Cpu.r[4] = Addr(PlaneMemory + 0x10000);
  Cpu.r[5] = 0;
  Cell_SetMap();
  Cpu.r[4] = 407;
  Cpu.r[5] = 0;
  Cpu.r[6] = 0x200000;
  Cell_PrintDec3();
  const Bytes font = content::arena::elementPicture(1).characters;
  const char digits[] = "407";
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const uint32_t cell = Rd32(PlaneMemory + 0x10000 + 4 * i);
    const uint32_t pattern = (cell & 0x7FFF) * 32;
    const uint32_t ascii = 64 * static_cast<uint32_t>(digits[i]);
    EXPECT_EQ(Bytes(PlaneMemory + pattern, PlaneMemory + pattern + 64), Bytes(font.begin() + ascii, font.begin() + ascii + 64));
  }
}

TEST_F(ScreenTest, StagePalettes) {
  struct Case {
    int stage;
    uint32_t offset256, offset128;
  } cases[] = {{1, 0xD20, 0x660}, {7, 0x1920, 0xAE0}, {8, 0x1B20, 0xBA0}, {9, 0x1B20, 0x720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    EXPECT_EQ(c.offset256, content::arena::StagePalette256Offset(c.stage));
    EXPECT_EQ(c.offset128, content::arena::StagePalette128Offset(c.stage));
    std::memset(ColorRam, 0, sizeof ColorRam);
    g_StageId = c.stage;
    Screen_LoadStagePalettes();
    EXPECT_EQ(Cpu.r[0], static_cast<uint32_t>(4 * c.stage));
    // Host word order: entry 512 holds the second console item, 513 the first.
    EXPECT_EQ(ColourEntry(512), commonItem(c.offset256 + 2));
    EXPECT_EQ(ColourEntry(513), commonItem(c.offset256));
    EXPECT_EQ(ColourEntry(767), commonItem(c.offset256 + 510 - 2));
    EXPECT_EQ(ColourEntry(768), commonItem(c.offset128 + 2));
    EXPECT_EQ(ColourEntry(895), commonItem(c.offset128 + 254 - 2));
    EXPECT_EQ(ColourEntry(896), 0);
    EXPECT_EQ(ColourEntry(511), 0);
  }
  // No stage: nothing is copied (the tables' entry 0 is empty).
  std::memset(ColorRam, 0, sizeof ColorRam);
  g_StageId = 0;
  Screen_LoadStagePalettes();
  EXPECT_EQ(ColourEntry(512) | ColourEntry(768), 0);
}

TEST_F(ScreenTest, ClearingColourRamLeavesTheOtherBanks) {
  std::memset(ColorRam, 0x11, sizeof ColorRam);
  Screen_ClearColourRam400();
  EXPECT_EQ(ColourEntry(511), 0x1111);
  EXPECT_EQ(ColourEntry(512), 0);
  EXPECT_EQ(ColourEntry(1023), 0);
  EXPECT_EQ(ColourEntry(1024), 0x1111);
}

TEST_F(ScreenTest, PlaneFills) {
  struct Case {
    void (*fill)();
    uint32_t begin, end, value;
  } cases[] = {
      {Screen_BlankPlaneMem10000, 0x10000, 0x14000, 0x40},
      {Screen_BlankPlaneMem18000, 0x18000, 0x20000, 0x40},
      {Screen_BlankPlaneMem20000, 0x20000, 0x58000, 0x40},
      {Screen_FillPlaneMem60000, 0x60000, 0x68000, 0x1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.begin);
    std::memset(PlaneMemory, 0x77, 0x68004);
    c.fill();
    EXPECT_EQ(Rd32(PlaneMemory + c.begin - 4), 0x77777777u);
    EXPECT_EQ(Rd32(PlaneMemory + c.begin), c.value);
    EXPECT_EQ(Rd32(PlaneMemory + (c.begin + c.end) / 2), c.value);
    EXPECT_EQ(Rd32(PlaneMemory + c.end - 4), c.value);
    EXPECT_EQ(Rd32(PlaneMemory + c.end), 0x77777777u);
  }
  // The text map's blank clears the caption flags with it.
  g_PcModeCaptionFlags[0] = 1;
  g_PcMatchCaptionWords[3] = 5;
  Screen_BlankPlaneMem10000();
  EXPECT_EQ(g_PcModeCaptionFlags[0], 0u);
  EXPECT_EQ(g_PcMatchCaptionWords[3], 0u);
}

TEST_F(ScreenTest, SelectPanels) {
  std::memset(PlaneMemory + 0x10000, 0, 0x4000);
  Screen_BlankSelectPanelP1();
  Screen_BlankSelectPanelP2();
  for (int r = 3; r <= 19; ++r) {
    for (int c = 0; c < 40; ++c) {
      const bool inside = r >= 4 && r <= 18 && ((c >= 3 && c <= 16) || (c >= 23 && c <= 36));
      ASSERT_EQ(Rd32(Ptr(TextCell(r, c))), inside ? 0x40u : 0u) << r << "," << c;
    }
  }
}

TEST_F(ScreenTest, PickByAltFlag) {
  for (int8_t alternation : {int8_t(-1), int8_t(0), int8_t(1), int8_t(5)}) {
    g_AttractAlternation = alternation;
    Cpu.r[4] = 3;
    Cpu.r[5] = 5;
    Screen_PickByAltFlag();
    const uint32_t expect = alternation > 0 ? 5 : 3;
    EXPECT_EQ(Cpu.r[0], expect) << int(alternation);
    EXPECT_EQ(Cpu.r[5], expect);
  }
}

TEST_F(ScreenTest, SceneChangeAndSceneTables) {
  arena::MAIN_MODE = 27;
  g_DisplayRequest = {0x1, 5, 6, 7, 8};
  DepthBuckets.masks[3] = 0x0101;
  DepthBuckets.lists[0][10].byteCount = 4;
  DepthBuckets.lists[1][511].byteCount = 8;
  SetRam16(0xC8000 + 64 * 511, 9);
  SetRam16(0xC8000 + 64 * 511 + 2, 9);
  SetRam16(0xD0000, 12);
  Screen_SceneChange();
  EXPECT_EQ(g_DisplayRequest.bits, 0x80002033u);
  EXPECT_EQ(g_DisplayRequest.scaleX, 0x23333);
  EXPECT_EQ(DepthBuckets.masks[3], 0u);
  EXPECT_EQ(DepthBuckets.lists[0][10].byteCount, 0);
  EXPECT_EQ(DepthBuckets.lists[1][511].byteCount, 0);
  EXPECT_EQ(Ram16(0xC8000 + 64 * 511), 0);
  EXPECT_EQ(Ram16(0xC8000 + 64 * 511 + 2), 9);  // only the first word of each entry
  EXPECT_EQ(Ram16(0xD0000), 0);
  // The frame ended without the draw task: the redraw decision took this
  // frame's main mode.
  EXPECT_EQ(arena::g_Redraw.lastMainMode, 27u);
}

}  // namespace
}  // namespace arenaflow
