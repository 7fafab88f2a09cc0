// The register shadows and their commit: the open/change/close protocol, scroll
// and zoom of each plane kind, the reset values, the dirty groups, the flush and
// the start-up clears.
#include <gtest/gtest.h>

#include <cstring>

#include "arena/display/planes/scl.h"
#include "arena/machine/memory.h"
#include "tests/arena/support/arena_testing.h"

namespace arena {
namespace {

class SclShadowTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::resetArena(); }
  static uint32_t img32(uint32_t o) { return Rd32(SclRegisterImage + o); }
  static uint16_t img16(uint32_t o) { return Rd16(SclRegisterImage + o); }
  static uint32_t sh32(uint32_t o) { return Rd32(SclShadow + o); }
  static uint16_t sh16(uint32_t o) { return Rd16(SclShadow + o); }
};

TEST_F(SclShadowTest, InitAndOneFlushGiveTheResetRegisterFile) {
  std::memset(SclShadow, 0xAB, sizeof SclShadow);
  std::memset(SclRegisterImage, 0xCD, sizeof SclRegisterImage);
  Scl_Init();
  EXPECT_EQ(SclCommitState, 1);
  EXPECT_EQ(SclDirtyBits, 0x3Fu);
  EXPECT_EQ(SclRotation.mode, 0xFFu);
  Scl_FlushRegisters();
  EXPECT_EQ(SclCommitState, 0);
  EXPECT_EQ(SclDirtyBits, 0u);
  EXPECT_EQ(img16(0x00), 0x8000);
  EXPECT_EQ(img16(kSclMemoryControl), 0x2000);
  EXPECT_EQ(img16(0x04), 0xABAB);  // the status word is never written by the reset
  for (uint32_t o = kSclCycleWords; o < kSclCycleWords + 16; o += 2) EXPECT_EQ(img16(o), 0xFFFF) << o;
  for (uint32_t o = 0x20; o < 0x70; o += 2) EXPECT_EQ(img16(o), 0) << std::hex << o;
  for (uint32_t o = 0x70; o < 0xB0; o += 4) {
    const bool zoom = o == kSclPlane4ZoomX || o == kSclPlane4ZoomY || o == kSclPlane8ZoomX || o == kSclPlane8ZoomY;
    EXPECT_EQ(img32(o), zoom ? 0x10000u : 0u) << std::hex << o;
  }
  for (uint32_t o = 0xB0; o < 0xE0; o += 2) EXPECT_EQ(img16(o), 0) << std::hex << o;
  EXPECT_EQ(img16(0xE0), 0x3027);
  EXPECT_EQ(img16(0xEC), 0x0100);
  EXPECT_EQ(img16(0xF8), 0x0203);
  EXPECT_EQ(img16(0xFA), 0x0001);
  EXPECT_EQ(img16(0xFC), 0x0004);
  for (uint32_t o = 0x100; o < 0x120; o += 2) EXPECT_EQ(img16(o), 0) << std::hex << o;
  // The image equals the shadow in every group; 0xfe-0xff lie in none.
  for (const SclShadowGroup& g : SclShadowGroups) {
    EXPECT_EQ(std::memcmp(SclRegisterImage + g.offset, SclShadow + g.offset, g.bytes), 0) << g.offset;
  }
  EXPECT_EQ(img16(0xFE), 0xCDCD);
}

TEST_F(SclShadowTest, AChangeIsCommittedOnlyOnceClosed) {
  Scl_Init();
  Scl_FlushRegisters();
  Scl_Open(kSclPlane4);
  EXPECT_EQ(SclCommitState, 0);
  Scl_MoveTo(0x18000, 0x20000, 0);
  Scl_FlushRegisters();
  EXPECT_EQ(img32(kSclPlane4ScrollX), 0u);  // still open: the image keeps its old scroll
  EXPECT_EQ(Scl_Close(), 0);
  EXPECT_EQ(SclCommitState, 1);
  Scl_FlushRegisters();
  EXPECT_EQ(img32(kSclPlane4ScrollX), 0x18000u);
  EXPECT_EQ(img32(kSclPlane4ScrollY), 0x20000u);
  // A pending request is withdrawn by the next open and made again by its close.
  Scl_SetColorRamMode(1);
  EXPECT_EQ(SclCommitState, 1);
  Scl_Open(kSclPlane8);
  Scl_FlushRegisters();
  EXPECT_EQ(Scl_GetColorRamMode(), 1);
  EXPECT_EQ(img16(kSclMemoryControl), 0x2000);
  EXPECT_EQ(Scl_Close(), 0);
  EXPECT_EQ(Scl_Close(), 1);  // a second close keeps the request
  Scl_FlushRegisters();
  EXPECT_EQ(img16(kSclMemoryControl), 0x1000);
}

TEST_F(SclShadowTest, MoveToByPlane) {
  struct Case {
    uint32_t plane;
    int32_t x, y;
    uint32_t offsetX, offsetY;
    uint32_t expectX, expectY;
    bool wide;  // 32-bit fields
  } cases[] = {
      {kSclPlane4, 0x18000, -0x10000, kSclPlane4ScrollX, kSclPlane4ScrollY, 0x18000, 0xFFFF0000u, true},
      {kSclPlane8, 0x7FFF, 0x123456, kSclPlane8ScrollX, kSclPlane8ScrollY, 0x7FFF, 0x123456, true},
      {kSclPlane16, 0x00418000, -0x18000, kSclPlane16ScrollX, kSclPlane16ScrollY, 0x41, 0xFFFE, false},
      {kSclPlane32, 0x00020000, 0x7FFF0000, kSclPlane32ScrollX, kSclPlane32ScrollY, 2, 0x7FFF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plane);
    testing::resetArena();
    Scl_Open(c.plane);
    Scl_MoveTo(c.x, c.y, 0);
    EXPECT_EQ(c.wide ? sh32(c.offsetX) : sh16(c.offsetX), c.expectX);
    EXPECT_EQ(c.wide ? sh32(c.offsetY) : sh16(c.offsetY), c.expectY);
  }
  // Rotation planes: the screen shift of their set.
  testing::resetArena();
  Scl_Open(kSclPlaneB);
  Scl_MoveTo(0x50000, 0x60000, 7);
  EXPECT_EQ(SclRotation.sets[1].mx, 0x50000);
  EXPECT_EQ(SclRotation.sets[1].my, 0x60000);
  EXPECT_EQ(SclRotation.sets[0].mx, 0);
  // Any other plane: nothing changes.
  for (uint32_t plane : {0u, 3u, 0x80u, 0x100u, 64u}) {
    uint8_t before[kSclRegisterBytes];
    std::memcpy(before, SclShadow, sizeof before);
    SclRotationState rotation = SclRotation;
    Scl_Open(plane);
    Scl_MoveTo(0x10000, 0x10000, 0);
    Scl_SetScale(0x20000, 0x20000);
    EXPECT_EQ(std::memcmp(before, SclShadow, sizeof before), 0) << plane;
    EXPECT_EQ(std::memcmp(&rotation, &SclRotation, sizeof rotation), 0) << plane;
  }
}

TEST_F(SclShadowTest, RotationPlaneTakesTheDepthOnlyWithACoefficientTable) {
  SclRotationExtra& a = SclRotation.extra[0];
  struct Case {
    bool destination;
    uint32_t offset;
    int32_t angle;
    int32_t depth;
  } cases[] = {
      {false, 0, 0, 0},    {true, 0, 0, 9},   {true, 0x400, 0, 9},
      {true, 0, 0x10000, 9}, {true, 0x400, 0x10000, 0},
  };
  for (const Case& c : cases) {
    a.coefDestination = c.destination ? PlaneMemory + 0x58800 : nullptr;
    a.coefOffset = c.offset;
    a.angle = c.angle;
    a.coefDepth = -1;
    Scl_Open(kSclPlaneA);
    Scl_MoveTo(0, 0, 9);
    EXPECT_EQ(a.coefDepth, c.depth) << c.destination << " " << c.offset << " " << c.angle;
  }
}

TEST_F(SclShadowTest, ScaleBecomesTheZoomStep) {
  struct Case {
    uint32_t plane;
    int32_t sx, sy;
    uint32_t zx, zy;
  } cases[] = {
      {kSclPlane4, 0x20000, 0, 0x8000, 0x40000},        // 0 is raised to 0x4000
      {kSclPlane8, 0x1000000, 0x10000, 0x101, 0x10000},  // limited to 0xff0000, truncated
      {kSclPlane4, -5, 0x3FFF, 0x40000, 0x40000},       // negative and small factors
      {kSclPlane8, 0x23333, 0xFF0000, 0x745D, 0x101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sx);
    Scl_Open(c.plane);
    Scl_SetScale(c.sx, c.sy);
    const uint32_t base = c.plane == kSclPlane4 ? kSclPlane4ZoomX : kSclPlane8ZoomX;
    EXPECT_EQ(sh32(base), c.zx);
    EXPECT_EQ(sh32(base + 4), c.zy);
  }
  // Rotation sets take the plain reciprocal; 16 and 32 have no zoom.
  Scl_Open(kSclPlaneA);
  Scl_SetScale(0x20000, 0x1000000);
  EXPECT_EQ(SclRotation.sets[0].kx, 0x8000);
  EXPECT_EQ(SclRotation.sets[0].ky, 0x100);
  uint8_t before[kSclRegisterBytes];
  std::memcpy(before, SclShadow, sizeof before);
  Scl_Open(kSclPlane16);
  Scl_SetScale(0x20000, 0x20000);
  EXPECT_EQ(std::memcmp(before, SclShadow, sizeof before), 0);
}

TEST_F(SclShadowTest, ColorRamMode) {
  Scl_Init();
  Scl_FlushRegisters();
  EXPECT_EQ(Scl_GetColorRamMode(), 2);
  for (int mode : {0, 1, 2}) {
    EXPECT_EQ(Scl_SetColorRamMode(mode), 0);
    EXPECT_EQ(Scl_GetColorRamMode(), mode);
    EXPECT_EQ(Scl_SetColorRamMode(mode), 1);  // the previous state
    Scl_FlushRegisters();
  }
  // Other values leave the word but still request a commit.
  Wr16(SclShadow + kSclMemoryControl, 0xF3FF);
  EXPECT_EQ(Scl_SetColorRamMode(3), 0);
  EXPECT_EQ(sh16(kSclMemoryControl), 0xF3FF);
  EXPECT_EQ(SclCommitState, 1);
  Scl_SetColorRamMode(1);
  EXPECT_EQ(sh16(kSclMemoryControl), 0xD3FF);  // only bits 12-13 change
}

TEST_F(SclShadowTest, DirtyGroupsFlushOneByOne) {
  Scl_Init();
  Scl_FlushRegisters();
  // A direct write to the image lasts until its group is copied again.
  Wr16(SclRegisterImage + kSclSpriteControl, 0x1111);
  Wr16(SclRegisterImage + kSclPlanePriority, 0x2222);
  Wr32(SclRegisterImage + kSclPlane8ScrollX, 0x3333);
  Wr16(SclShadow + kSclPlanePriority, 0x0506);
  Wr16(SclShadow + kSclSpriteControl, 0x0C00);
  SclDirtyBits = 1u << 2;
  Scl_FlushRegisters();
  EXPECT_EQ(img16(kSclPlanePriority), 0x0506);
  EXPECT_EQ(img16(kSclSpriteControl), 0x1111);  // its bit was not set
  EXPECT_EQ(img32(kSclPlane8ScrollX), 0x3333u);  // no commit was requested
  SclDirtyBits = 1u << 0;
  SclCommitState = 1;
  Scl_FlushRegisters();
  EXPECT_EQ(img16(kSclSpriteControl), 0x0C00);
  EXPECT_EQ(img32(kSclPlane8ScrollX), 0u);  // the commit copies C3 over it
  EXPECT_EQ(SclDirtyBits, 0u);
  // Only bits 0-5 are groups: others stay.
  SclDirtyBits = 0x40;
  Scl_FlushRegisters();
  EXPECT_EQ(SclDirtyBits, 0x40u);
}

TEST_F(SclShadowTest, CommitCopiesTheRotationSetsByMode) {
  Scl_Init();
  uint8_t* table = PlaneMemory + 0x58000;
  SclRotation.tableDestination = table;
  SclRotation.sets[0].startX = 0x11111111;
  SclRotation.sets[1].startX = 0x22222222;
  SclRotation.extra[0].coefDestination = PlaneMemory + 0x58800;
  SclRotation.pending = 1;
  struct Case {
    uint32_t mode;
    uint32_t a, b;
  } cases[] = {{0xFF, 0, 0}, {1, 0x11111111, 0}, {2, 0x11111111, 0x22222222}};
  for (const Case& c : cases) {
    std::memset(table, 0, 256);
    SclRotation.mode = c.mode;
    SclCommitState = 1;
    Scl_FlushRegisters();
    EXPECT_EQ(Rd32(table), c.a) << c.mode;
    EXPECT_EQ(Rd32(table + 128), c.b) << c.mode;
  }
  // The commit clears a pending coefficient table of set A (it has a destination).
  EXPECT_EQ(SclRotation.pending, 0u);
  // A table placed where it does not fit in plane memory is not written.
  SclRotation.tableDestination = PlaneMemory + kPlaneMemorySize - 64;
  SclRotation.mode = 1;
  SclCommitState = 1;
  Scl_FlushRegisters();
  EXPECT_EQ(PlaneMemory[kPlaneMemorySize - 64], 0);
}

TEST_F(SclShadowTest, StartUpClearsLeaveTheStacksAndOneBlock) {
  std::memset(WorkRam, 0x5A, kImageSize);
  std::memset(PlaneMemory, 0x5A, kPlaneMemorySize);
  std::memset(ColorRam, 0x5A, kColorRamSize);
  Scl_ClearWorkTables();
  Scl_ClearDisplayMemory();
  auto allAre = [](const uint8_t* p, uint32_t n, uint8_t v) {
    for (uint32_t i = 0; i < n; ++i) {
      if (p[i] != v) return false;
    }
    return true;
  };
  EXPECT_TRUE(allAre(WorkRam, 0x4000, 0x5A));
  EXPECT_TRUE(allAre(WorkRam + 0x4000, 0x80000, 0));
  EXPECT_TRUE(allAre(WorkRam + 0x84000, 0x1000, 0x5A));
  EXPECT_TRUE(allAre(WorkRam + 0x85000, kImageSize - 0x85000, 0));
  EXPECT_TRUE(allAre(PlaneMemory, kPlaneMemorySize, 0));
  EXPECT_TRUE(allAre(ColorRam, kColorRamSize, 0));
}

TEST_F(SclShadowTest, PolygonCommandTemplate) {
  std::memset(WorkRam + kSclPolygonTemplate - 4, 0xEE, 40);
  Draw_CopyCommandTemplates();
  const uint16_t expect[16] = {4, 0, 0x00C0, 0x801F, 0, 0, 200, 100, 300, 100, 300, 150, 200, 150, 0, 0};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Ram16(kSclPolygonTemplate + 2 * i), expect[i]) << i;
  EXPECT_EQ(Ram32(kSclPolygonTemplate - 4), 0xEEEEEEEEu);
  EXPECT_EQ(Ram32(kSclPolygonTemplate + 32), 0xEEEEEEEEu);
}

}  // namespace
}  // namespace arena
