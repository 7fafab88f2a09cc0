// Screen configuration: display mode, priorities, sprite control, back colour,
// plane and memory configuration, the start-up display and sprite screen, the
// plane preset and the caption requests.
#include <gtest/gtest.h>

#include <cstring>

#include "arena/display/planes/scl.h"
#include "arena/machine/memory.h"
#include "arena/machine/vblank.h"
#include "tests/arena/support/arena_testing.h"

namespace arena {
namespace {

class SclConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::resetArena();
    Scl_Init();
    Scl_FlushRegisters();
  }
  static uint16_t img16(uint32_t o) { return Rd16(SclRegisterImage + o); }
  static uint16_t sh16(uint32_t o) { return Rd16(SclShadow + o); }
};

TEST_F(SclConfigTest, DisplayModeCodes) {
  struct Case {
    uint8_t interlace, lines, width;
    uint16_t modeBits;  // low byte of the display word
    uint16_t lineCount, dotWidth;
    uint32_t wideFlag;
  } cases[] = {
      {0, 0, 3, 0x03, 224, 704, 1}, {0, 1, 0, 0x10, 240, 320, 0}, {0, 2, 2, 0x22, 256, 640, 0},
      {3, 0, 0, 0xC0, 448, 320, 0}, {3, 0, 4, 0xC4, 480, 320, 0},  // width codes 4-7 override the doubling
      {2, 1, 5, 0x95, 480, 352, 1}, {1, 0, 7, 0x07, 480, 704, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.interlace) << "," << int(c.lines) << "," << int(c.width));
    SclLineCount = 1;
    SclDotWidth = 1;
    SetRam32(kSclWideFlag, 9);
    Wr16(SclShadow + kSclDisplayMode, 0x80FF);
    SclCommitState = 0;
    EXPECT_EQ(Scl_SetDisplayMode(c.interlace, c.lines, c.width), 0);
    EXPECT_EQ(SclCommitState, 1);
    EXPECT_EQ(sh16(kSclDisplayMode), 0x8000 | c.modeBits);
    EXPECT_EQ(SclLineCount, c.lineCount);
    EXPECT_EQ(SclDotWidth, c.dotWidth);
    EXPECT_EQ(Ram32(kSclWideFlag), c.wideFlag);
  }
  // Codes out of range leave the counts and the flag as they were.
  SclLineCount = 240;
  SclDotWidth = 352;
  SetRam32(kSclWideFlag, 1);
  Scl_SetDisplayMode(0, 5, 9);
  EXPECT_EQ(sh16(kSclDisplayMode), 0x8000);
  EXPECT_EQ(SclLineCount, 240);
  EXPECT_EQ(SclDotWidth, 352);
  EXPECT_EQ(Ram32(kSclWideFlag), 1u);
  EXPECT_EQ(Scl_SetDisplayMode(3, 9, 9), 1);  // the line count doubles all the same
  EXPECT_EQ(SclLineCount, 480);
}

TEST_F(SclConfigTest, PriorityFieldsAndDirtyBits) {
  SclDirtyBits = 0;
  EXPECT_EQ(Scl_SetPriority(0x0104, 6), 0x0206);  // the last word written: plane 8 = 2, plane 4 = 6
  EXPECT_EQ(SclDirtyBits, 0x6u);
  EXPECT_EQ(sh16(kSclSpritePriority), 0x0006);
  SclDirtyBits = 0;
  Scl_SetPriority(kSclPlaneB, 5);  // plane 2 shares plane 4's field
  EXPECT_EQ(sh16(kSclPlanePriority), 0x0205);
  EXPECT_EQ(SclDirtyBits, 0x4u);
  // Sprite fields: 4 bits, field 2n low and 2n + 1 high of word n.
  SclDirtyBits = 0;
  Scl_SetPriority(0x0200 | 0x8000, 0x1F);
  EXPECT_EQ(sh16(kSclSpritePriority), 0x0F06);
  EXPECT_EQ(sh16(kSclSpritePriority + 6), 0x0F00);
  EXPECT_EQ(SclDirtyBits, 0x2u);
  // The alias 0x80 writes plane 8; 16 and 32 share a word; plane 1 takes a word.
  Scl_SetPriority(kSclPlane8Alias, 7);
  Scl_SetPriority(kSclPlane32, 3);
  EXPECT_EQ(Scl_SetPriority(kSclPlaneA, 0x1FF), 0xFF);  // the value is taken as a byte
  EXPECT_EQ(sh16(kSclPlanePriority), 0x0705);
  EXPECT_EQ(sh16(kSclPlanePriority + 2), 0x0301);
  EXPECT_EQ(sh16(kSclPlanePriority + 4), 0x00FF);
  // Plane 1 last: with plane 4 and plane 1 the result is plane 1's word.
  EXPECT_EQ(Scl_SetPriority(kSclPlane4 | kSclPlaneA, 2), 2);
  Scl_FlushRegisters();
  EXPECT_EQ(img16(kSclPlanePriority), 0x0702);
  EXPECT_EQ(Scl_SetPriority(0, 2), 0);  // no flag: nothing written, nothing dirty
  EXPECT_EQ(SclDirtyBits, 0u);
}

TEST_F(SclConfigTest, SpriteControl) {
  SclDirtyBits = 0;
  Wr16(SclShadow + kSclSpriteControl, 0xFFC0);
  Scl_SetSpriteControl(12, 1, 0);
  EXPECT_EQ(sh16(kSclSpriteControl), 0xFFEC);
  Scl_SetSpriteControl(0x13, 0, 1);
  EXPECT_EQ(sh16(kSclSpriteControl), 0xFFD3);
  EXPECT_EQ(SclDirtyBits, 1u);
}

TEST_F(SclConfigTest, BackColourByCount) {
  const uint16_t colours[240] = {0x0C00, 0x1234, 0x5678};
  SclCommitState = 0;
  Scl_SetBackColor(PlaneMemory + 0x7FFFE, 1, colours);
  EXPECT_EQ(Rd16(PlaneMemory + 0x7FFFE), 0x0C00);
  EXPECT_EQ(Rd32(SclShadow + kSclBackColorTable), 0x3FFFFu);
  EXPECT_EQ(SclCommitState, 1);
  // One colour per line: count = the line count, bit 31 set.
  Scl_SetDisplayMode(0, 1, 0);  // 240 lines
  Scl_SetBackColor(PlaneMemory + 0x70000, 240, colours);
  EXPECT_EQ(Rd16(PlaneMemory + 0x70002), 0x1234);
  EXPECT_EQ(Rd32(SclShadow + kSclBackColorTable), 0x80038000u);
  // Any other count, or a table that does not fit in plane memory, changes nothing.
  SclCommitState = 0;
  Scl_SetBackColor(PlaneMemory + 0x60000, 224, colours);
  Scl_SetBackColor(PlaneMemory + 0x7FF00, 240, colours);
  Scl_SetBackColor(Ptr(Addr(PlaneMemory) - 2), 1, colours);
  EXPECT_EQ(Rd16(PlaneMemory + 0x60000), 0);
  EXPECT_EQ(Rd16(PlaneMemory + 0x7FF00), 0);
  EXPECT_EQ(Rd32(SclShadow + kSclBackColorTable), 0x80038000u);
  EXPECT_EQ(SclCommitState, 0);
}

TEST_F(SclConfigTest, CellPlaneConfiguration) {
  SclPlaneConfig c;
  std::memset(&c, 0xFF, sizeof c);
  Scl_ClearPlaneConfig(&c);
  EXPECT_EQ(c.enable, 0);
  EXPECT_EQ(c.maps[15], 0u);
  // Plane 32: one-word entries and 2 x 2 characters, map unit 0x800; the map
  // number's bits 6-8 go to the map-offset field.
  c.enable = 1;
  c.charSize = 1;
  c.entrySize = 1;
  c.planeSize = 3;
  c.colorCount = 1;
  c.nameBits = 0x7FFF;
  c.maps[0] = Addr(PlaneMemory + 0x800 * 0x45);  // 0x45: 6-bit number 5, offset field 1
  c.maps[1] = Addr(PlaneMemory + 0x800 * 3);
  c.maps[2] = Addr(PlaneMemory + 0x800 * 0x3F);
  c.maps[3] = Addr(PlaneMemory);
  Wr16(SclShadow + kSclMapOffsetCell, 0xFFFF);
  Wr16(SclShadow + kSclCharControl + 2, 0xFFFF);
  SclCommitState = 0;
  Scl_SetPlaneConfig(kSclPlane32, &c);
  EXPECT_EQ(SclCommitState, 1);
  EXPECT_EQ(sh16(kSclPlaneEnable), 0x0008);
  EXPECT_EQ(sh16(kSclCharControl + 2), 0xFFFF);  // bit 4 (size) and bit 5 (colours) set, others kept
  EXPECT_EQ(sh16(kSclPatternName4 + 6), 0xBFFF);  // name bits, bit 14 clear, one-word entries
  EXPECT_EQ(sh16(kSclPlaneSize), 0x00C0);
  EXPECT_EQ(sh16(kSclMapOffsetCell), 0x1FFF);  // its 4-bit field cleared, then 1
  EXPECT_EQ(sh16(kSclMapWords4 + 12), 0x0305);
  EXPECT_EQ(sh16(kSclMapWords4 + 14), 0x003F);
  // Plane 16 with the other sizes: two-word entries and 2 x 2 characters, unit 0x1000.
  Scl_ClearPlaneConfig(&c);
  c.charSize = 1;
  c.maps[0] = c.maps[1] = Addr(PlaneMemory + 0x1000 * 2);
  Scl_SetPlaneConfig(kSclPlane16, &c);
  EXPECT_EQ(sh16(kSclPlaneEnable), 0x0008);
  EXPECT_EQ(sh16(kSclCharControl + 2) & 0x000F, 0x000D);  // bit 0 size, bit 1 colours cleared
  EXPECT_EQ(sh16(kSclMapWords4 + 8), 0x0202);
  EXPECT_EQ(sh16(kSclMapOffsetCell), 0x10FF);  // plane 16's field cleared, its maps in the first 64
  // A plane flag that names no plane changes nothing.
  uint8_t before[kSclRegisterBytes];
  std::memcpy(before, SclShadow, sizeof before);
  SclCommitState = 0;
  Scl_SetPlaneConfig(kSclPlaneB, &c);
  Scl_SetPlaneConfig(64, &c);
  EXPECT_EQ(std::memcmp(before, SclShadow, sizeof before), 0);
  EXPECT_EQ(SclCommitState, 0);
}

TEST_F(SclConfigTest, InitDisplayLeavesTheStartUpRegisterFile) {
  Scl_InitDisplay();
  Scl_FlushRegisters();
  EXPECT_EQ(img16(0x00), 0x8003);
  EXPECT_EQ(SclLineCount, 224);
  EXPECT_EQ(SclDotWidth, 704);
  EXPECT_EQ(Ram32(kSclWideFlag), 1u);
  EXPECT_EQ(img16(kSclMemoryControl), 0x138C);
  EXPECT_EQ(img16(kSclCoefTableBank) & 0xFF, 2);
  EXPECT_EQ(img16(kSclPlaneEnable), 0x0213);
  EXPECT_EQ(img16(kSclCharControl), 0x1010);
  EXPECT_EQ(img16(kSclCharControl + 2), 0x1000);
  EXPECT_EQ(img16(kSclPatternName4), 0x4000);
  EXPECT_EQ(img16(kSclPatternName4 + 2), 0x4000);
  EXPECT_EQ(img16(kSclPatternName4 + 8), 0x4000);
  EXPECT_EQ(img16(kSclPlaneSize), 0x0C04);
  EXPECT_EQ(img16(kSclMapWords4), 0x0404);
  EXPECT_EQ(img16(kSclMapWords4 + 2), 0x0404);
  EXPECT_EQ(img16(kSclMapWords4 + 4), 0x0606);
  EXPECT_EQ(img16(kSclMapWords4 + 6), 0x0606);
  for (uint32_t o = kSclMapWordsRotA; o < kSclMapWordsRotA + 16; o += 2) EXPECT_EQ(img16(o), 0x1818) << o;
  EXPECT_EQ(img16(kSclMapOffsetCell), 0);
  EXPECT_EQ(img16(kSclMapOffsetRot), 0);
  const uint16_t cycles[8] = {0x0144, 0xFFFF, 0xFFFF, 0xFFFF, 0x4455, 0xFFFF, 0xFFFF, 0xFFFF};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(img16(kSclCycleWords + 2 * i), cycles[i]) << i;
  EXPECT_EQ(img16(kSclSpriteControl), 0x300C);  // type 12, flag bits 4 and 5 clear
  EXPECT_EQ(Rd16(PlaneMemory + 0x7FFFE), 0x0C00);
  EXPECT_EQ(Rd32(SclRegisterImage + kSclBackColorTable), 0x3FFFFu);
  // Priorities: sprite field 0 = 7, plane 4 = 6, plane 8 = 4, plane 1 = 5.
  EXPECT_EQ(img16(kSclSpritePriority), 0x0007);
  EXPECT_EQ(img16(kSclPlanePriority), 0x0406);
  EXPECT_EQ(img16(kSclPlanePriority + 4), 0x0005);
  // Planes 4 and 8 at (0, 0) with their zoom steps.
  EXPECT_EQ(Rd32(SclRegisterImage + kSclPlane4ZoomX), 0x8000u);
  EXPECT_EQ(Rd32(SclRegisterImage + kSclPlane4ZoomY), 0x10000u);
  EXPECT_EQ(Rd32(SclRegisterImage + kSclPlane8ZoomX), 0x745Du);
  EXPECT_EQ(Rd32(SclRegisterImage + kSclPlane8ScrollX), 0u);
  // The rotation plane: set A as start-up leaves it, set B a copy, set A in the
  // table at 0x58000 (mode 1), its coefficients at 0x58800.
  const SclRotationSet& a = SclRotation.sets[0];
  EXPECT_EQ(a.startX, 0);
  EXPECT_EQ(a.startY, 0);
  EXPECT_EQ(a.lineStepY, 0x10000);
  EXPECT_EQ(a.dotStepX, 0x10000);
  EXPECT_EQ(a.ma, 0x10000);
  EXPECT_EQ(a.me, 0x10000);
  EXPECT_EQ(a.mb | a.mc | a.md | a.mf, 0);
  EXPECT_EQ(a.px, 176);
  EXPECT_EQ(a.py, 140);
  EXPECT_EQ(a.pz, 256);
  EXPECT_EQ(a.cx, 176);
  EXPECT_EQ(a.cz, 256);
  EXPECT_EQ(a.kx, 0x10000);
  EXPECT_EQ(SclRotation.extra[0].screenCentreX, 176 << 16);
  EXPECT_EQ(SclRotation.extra[0].screenCentreY, 140 << 16);
  EXPECT_EQ(std::memcmp(&SclRotation.sets[1], &a, sizeof a), 0);
  EXPECT_EQ(SclRotation.mode, 1u);
  EXPECT_EQ(SclRotation.tableDestination, PlaneMemory + 0x58000);
  EXPECT_EQ(SclRotation.extra[0].coefDestination, PlaneMemory + 0x58800);
  EXPECT_EQ(SclRotation.extra[0].coefOffset, 0x58800u);
  EXPECT_EQ(std::memcmp(PlaneMemory + 0x58000, &a, sizeof a), 0);
}

TEST_F(SclConfigTest, MemoryConfiguration) {
  struct Case {
    const char* name;
    SclMemoryConfig config;
    uint32_t useA, useB;  // the rotation set-up's flags
    uint16_t colorRamMode;
    int destA, destB;  // PlaneMemory offsets; -1 none, -2 ColorRam + 0x800
    uint16_t useBits;  // memory-control bits 0-7 and 15
    uint16_t bankWord;
    uint32_t offsetA, offsetB;
  } cases[] = {
      {"start-up", {0x58800, 0, 1, 1, {0, 3, 0, 2}, 0}, 1, 0, 1, 0x58800, -1, 0x008C, 0x0002, 0x58800, 0},
      {"bank 1 holds set A at offset 0", {0, 0, 0, 0, {0, 1, 0, 0}, 0}, 1, 0, 1, 0x20000, -1, 0x0004, 0x0001, 0, 0},
      {"an offset clears the use bits", {0x400, 0, 0, 0, {1, 0, 0, 0}, 0}, 1, 0, 1, 0x400, -1, 0x0000, 0x0000, 0x400, 0},
      {"two banks, A then B", {0, 0x800, 0, 0, {0, 1, 1, 0}, 0}, 1, 1, 1, 0x20000, 0x40800, 0x0004, 0x0201, 0, 0x800},
      // Use 4 leaves the bank's use bits as they were (all set by the test).
      {"bank for B alone", {0, 0, 0, 0, {4, 0, 0, 0}, 0}, 1, 1, 1, -1, 0, 0x0003, 0x0000, 0, 0},
      {"B in bank 2 needs an offset", {0, 0, 0, 0, {0, 0, 4, 0}, 0}, 0, 0, 1, -1, -1, 0x0030, 0x0000, 0, 0},
      {"colour memory", {0, 0, 0, 0, {0, 0, 0, 0}, 1}, 1, 0, 1, -2, -1, 0x8000, 0x0000, 0, 0},
      {"colour memory needs mode 1", {0x20400, 0, 0, 0, {0, 0, 0, 0}, 1}, 1, 0, 2, 0x20400, -1, 0x0000, 0x0001, 0x20400, 0},
      {"B follows A", {0, 0, 0, 0, {0, 0, 1, 0}, 0}, 1, 1, 1, 0x40000, 0x40400, 0x0000, 0x0202, 0xFFFFFFFF, 0x400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    SclRotation.useFlags[0] = c.useA;
    SclRotation.useFlags[1] = c.useB;
    Scl_SetColorRamMode(c.colorRamMode);
    Wr16(SclShadow + kSclMemoryControl, static_cast<uint16_t>(sh16(kSclMemoryControl) | 0x80FF));
    Wr16(SclShadow + kSclCoefTableBank, 0);
    SclCommitState = 0;
    Scl_SetMemoryConfig(&c.config);
    EXPECT_EQ(SclCommitState, 0);  // the start-up requests the commit later
    auto dest = [](int d) -> const uint8_t* {
      if (d == -1) return nullptr;
      if (d == -2) return ColorRam + 0x800;
      return PlaneMemory + d;
    };
    EXPECT_EQ(SclRotation.extra[0].coefDestination, dest(c.destA));
    EXPECT_EQ(SclRotation.extra[1].coefDestination, dest(c.destB));
    const uint16_t split = static_cast<uint16_t>((c.config.split1 == 1 ? 0x100 : 0) | (c.config.split2 == 1 ? 0x200 : 0));
    EXPECT_EQ(sh16(kSclMemoryControl), (c.colorRamMode << 12) | split | c.useBits);
    EXPECT_EQ(sh16(kSclCoefTableBank), c.bankWord);
    EXPECT_EQ(SclRotation.extra[0].coefOffset, c.offsetA);
    EXPECT_EQ(SclRotation.extra[1].coefOffset, c.offsetB);
  }
}

TEST_F(SclConfigTest, SpriteScreenStartUp) {
  std::memset(WorkRam + 0x4000, 0xEE, 128);
  Scl_InitSpriteScreen();
  for (int n = 0; n < 8; ++n) EXPECT_EQ((SclShadow[kSclSpritePriority + n / 2 * 2 + (n & 1)]) & 0xF, 6) << n;
  EXPECT_EQ(g_SpriteFrameChange.mode, 1u);
  EXPECT_EQ(g_SpriteFrameChange.frames, 2u);
  EXPECT_EQ(g_SpriteFrameChange.ready, 1u);
  EXPECT_EQ(g_SpriteFrameChange.spriteMode, 1u);
  EXPECT_EQ(g_SpriteFrameChange.spriteFlag, 0u);
  // The command list at the sprite-command area: clip window, local origin, end.
  EXPECT_EQ(Ram16(0x4000), 9);
  EXPECT_EQ(Ram16(0x4000 + 20), 703);
  EXPECT_EQ(Ram16(0x4000 + 22), 223);
  EXPECT_EQ(Ram16(0x4020), 10);
  EXPECT_EQ(Ram16(0x4020 + 12), 0);
  EXPECT_EQ(Ram16(0x4020 + 14), 112);
  EXPECT_EQ(Ram16(0x4040), 0x8000);
  int nonZero = 0;
  for (uint32_t o = 0x4000; o < 0x4060; o += 2) nonZero += Ram16(o) != 0;
  EXPECT_EQ(nonZero, 6);
  EXPECT_EQ(Ram8(0x4060), 0xEE);
}

TEST_F(SclConfigTest, PlanePresetB) {
  Scl_InitDisplay();
  Scl_FlushRegisters();
  Scl_Open(kSclPlane4);
  Scl_MoveTo(0x50000, 0x50000, 0);
  Scl_SetScale(0x10000, 0x10000);
  Scl_Close();
  Scl_PresetPlanesB();
  Scl_FlushRegisters();
  EXPECT_EQ(img16(kSclPlanePriority), 0x0407);
  EXPECT_EQ(img16(kSclSpritePriority), 0x0006);
  EXPECT_EQ(Rd32(SclRegisterImage + kSclPlane4ScrollX), 0u);
  EXPECT_EQ(Rd32(SclRegisterImage + kSclPlane4ZoomX), 0x8000u);
  EXPECT_EQ(Rd32(SclRegisterImage + kSclPlane8ZoomX), 0x745Du);
}

TEST_F(SclConfigTest, CaptionFlagsCleared) {
  for (uint32_t& w : g_PcModeCaptionFlags) w = 1;
  for (uint32_t& w : g_PcMatchCaptionWords) w = 2;
  Scl_ResetCaptionFlags();
  for (uint32_t w : g_PcModeCaptionFlags) EXPECT_EQ(w, 0u);
  for (uint32_t w : g_PcMatchCaptionWords) EXPECT_EQ(w, 0u);
}

}  // namespace
}  // namespace arena
