// The rotating plane (angles, set-up, rotation, the per-line coefficients and
// their upload) and the plane-8 scroll of the stage panorama and the select
// screen.
#include <gtest/gtest.h>

#include <cstring>

#include "arena/display/planes/scl.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "tests/arena/support/arena_testing.h"

namespace arena {
namespace {

class SclRotationTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::resetArena(); }
  static int32_t scrollX() { return RdS32(SclRegisterImage + kSclPlane8ScrollX); }
  static int32_t scrollY() { return RdS32(SclRegisterImage + kSclPlane8ScrollY); }
};

TEST_F(SclRotationTest, SineAndCosineInDegrees) {
  struct Case {
    int32_t angle;
    int32_t sin, cos;
  } cases[] = {
      {0, 0, 0x10000},
      {kSclDeg90, 0x10000, 0},
      {kSclDeg180, 0, -0x10000},
      {kSclDeg270, -0x10000, 0},
      {-kSclDeg90, -0x10000, 0},
      {kSclDeg360, 0, 0x10000},
      {kSclDeg360 + kSclDeg90, 0x10000, 0},
      {0x1E0000, 0x8000, 0xDDB4},        // 30.0
      {0x960000, 0x8000, -0xDDB4},       // 150.0
      {0xD20000, -0x8000, -0xDDB4},      // 210.0
      {0x14A0000, -0x8000, 0xDDB4},      // 330.0
      {-0x1E0000, -0x8000, 0xDDB4},      // -30.0: sine odd, cosine even
      {0x59B333, 0x10000, 343},          // 89.7: a sine of 0xffff becomes 1.0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_EQ(Scl_SinDeg(c.angle), c.sin);
    EXPECT_EQ(Scl_CosDeg(c.angle), c.cos);
  }
  // The extremes of the argument range.
  EXPECT_EQ(Scl_SinDeg(INT32_MIN), -Scl_SinDeg(static_cast<int32_t>(0x80000000ll % kSclDeg360)));
  EXPECT_EQ(Scl_CosDeg(INT32_MIN), Scl_CosDeg(static_cast<int32_t>(0x80000000ll % kSclDeg360)));
}

TEST_F(SclRotationTest, SetupRefusesBadFlags) {
  struct Case {
    uint32_t p1, p2;
    int result;
    uint16_t control;
  } cases[] = {
      {1, 0, 0, 0}, {1, 1, 0, 2}, {0, 1, 0, 1}, {0, 2, 0, 0}, {0x100, 1, 0, 0},
      {2, 0, 2, 9}, {1, 3, 2, 9}, {0x100, 0, 2, 9}, {0x100, 2, 2, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.p1 << "," << c.p2);
    testing::resetArena();
    Wr16(SclShadow + kSclRotationControl, 9);
    EXPECT_EQ(Scl_SetupRotation(PlaneMemory + 0x58000, 1, c.p1, c.p2), c.result);
    EXPECT_EQ(Rd16(SclShadow + kSclRotationControl), c.control);
    EXPECT_EQ(SclRotation.mode, c.result == 0 ? 1u : 0xFFu);
  }
}

TEST_F(SclRotationTest, SetupFillsTheSetsFromTheScreenSize) {
  SclDotWidth = 704;
  SclLineCount = 224;
  SclRotation.extra[0].angle = 77;
  SclRotation.extra[1].coefOffset = 0x400;
  ASSERT_EQ(Scl_SetupRotation(PlaneMemory + 0x58000, 2, 1, 1), 0);
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    const SclRotationSet& set = SclRotation.sets[s];
    EXPECT_EQ(SclRotation.extra[s].screenCentreX, 352 << 16);
    EXPECT_EQ(SclRotation.extra[s].screenCentreY, 112 << 16);
    EXPECT_EQ(SclRotation.extra[s].angle, 0);
    EXPECT_EQ(SclRotation.extra[s].coefOffset, 0u);
    EXPECT_EQ(set.startX, 0);
    EXPECT_EQ(set.startY, 0);
    EXPECT_EQ(set.lineStepX, 0);
    EXPECT_EQ(set.lineStepY, 0x10000);
    EXPECT_EQ(set.dotStepX, 0x10000);
    EXPECT_EQ(set.dotStepY, 0);
    EXPECT_EQ(set.ma, 0x10000);
    EXPECT_EQ(set.me, 0x10000);
    EXPECT_EQ(set.px, 352);
    EXPECT_EQ(set.py, 112);
    EXPECT_EQ(set.pz, 400);
    EXPECT_EQ(set.cx, 352);
    EXPECT_EQ(set.cz, 0);
    EXPECT_EQ(set.kx, 0x10000);
    EXPECT_EQ(set.ky, 0x10000);
  }
  EXPECT_EQ(SclRotation.tableDestination, PlaneMemory + 0x58000);
  EXPECT_EQ(SclRotation.useFlags[1], 1u);
}

TEST_F(SclRotationTest, RotateZWrapsAndRebuildsTheStart) {
  Scl_Open(kSclPlaneA);
  Scl_SetRotationScreenCentre(176, 140);
  Scl_RotateZ(kSclDeg90);
  const SclRotationSet& a = SclRotation.sets[0];
  EXPECT_EQ(SclRotation.extra[0].angle, kSclDeg90);
  // sin 1, cos 0: start X = cx + cy, start Y = cy - cx.
  EXPECT_EQ(a.startX, (176 + 140) << 16);
  EXPECT_EQ(a.startY, (140 - 176) * 65536);
  EXPECT_EQ(a.lineStepX, -0x10000);
  EXPECT_EQ(a.lineStepY, 0);
  EXPECT_EQ(a.dotStepX, 0);
  EXPECT_EQ(a.dotStepY, 0x10000);
  Scl_RotateZ(kSclDeg270 + 0x10000);  // past 360.0: wraps to 1.0
  EXPECT_EQ(SclRotation.extra[0].angle, 0x10000);
  Scl_RotateZ(-0x20000);  // below 0: wraps to 359.0
  EXPECT_EQ(SclRotation.extra[0].angle, kSclDeg360 - 0x10000);
  // With a coefficient offset and a depth the angle is held at 0 and nothing else changes.
  SclRotation.extra[0].coefOffset = 0x400;
  SclRotation.extra[0].coefDepth = 1;
  const SclRotationSet before = a;
  Scl_RotateZ(kSclDeg90);
  EXPECT_EQ(SclRotation.extra[0].angle, 0);
  EXPECT_EQ(std::memcmp(&before, &a, sizeof a), 0);
  // Plane 2 acts on set B; other planes on none.
  Scl_Open(kSclPlaneB);
  Scl_RotateZ(kSclDeg90);
  EXPECT_EQ(SclRotation.extra[1].angle, kSclDeg90);
  Scl_Open(kSclPlane4);
  Scl_RotateZ(kSclDeg90);
  Scl_SetRotationViewpoint(1, 2, 3);
  EXPECT_EQ(SclRotation.extra[1].angle, kSclDeg90);
  EXPECT_EQ(SclRotation.sets[1].px, 0);
}

TEST_F(SclRotationTest, ResetRotationClearsTheAngleAndMatrix) {
  Wr16(SclShadow + kSclCoefControl, 0x0303);
  Scl_Open(kSclPlaneB);
  Scl_RotateZ(kSclDeg90);
  SclRotation.sets[1].mb = 5;
  SclRotation.extra[1].coefMode = 2;
  SclRotation.extra[1].accumulator = 4;
  Scl_ResetRotation(0, 0, 0, 1);
  const SclRotationSet& b = SclRotation.sets[1];
  EXPECT_EQ(SclRotation.extra[1].angle, 0);
  EXPECT_EQ(SclRotation.extra[1].accumulator, 0);
  EXPECT_EQ(SclRotation.extra[1].coefMode, 0);
  EXPECT_EQ(Rd16(SclShadow + kSclCoefControl), 0x0003);  // set B's byte
  EXPECT_EQ(b.mb, 0);
  EXPECT_EQ(b.ma, 0x10000);
  EXPECT_EQ(b.lineStepY, 0x10000);
}

// A view from the start-up display: set A's viewpoint (176, 140, 256), centre
// z 256, coefficients at 0x58800.
class RotationLinesTest : public SclRotationTest {
 protected:
  void SetUp() override {
    SclRotationTest::SetUp();
    Scl_InitDisplay();
    g_RotationOn = 1;
    SclFloorDistance = 0x20000;                  // k = 1.0
    SetRam32(kSclViewMatrix + 0, 0x20000);     // m0
    SetRam32(kSclViewMatrix + 16, 0x10000);    // m4: u = -1.0, so h = -m10
    SetRam32(kSclViewMatrix + 28, static_cast<uint32_t>(-0x1000));  // m7: w = 1/16
    SetRam32(kSclViewMatrix + 40, static_cast<uint32_t>(-0x30000));  // m10: h = 3.0
    SetRam32(kSclCameraX, 0x10000);
    SetRam32(kSclCameraZ, 0x8000);
  }
};

TEST_F(RotationLinesTest, LinesOfOnePass) {
  Scl_ComputeRotationLines();
  EXPECT_EQ(SclRotation.pending, 1u);
  EXPECT_EQ(Rd16(SclShadow + kSclCoefControl) & 0xFF, 3);
  const SclRotationBuffer& b = SclRotation.buffers[0];
  EXPECT_EQ(b.set.startZ, static_cast<int32_t>(0xFDA98000u));
  EXPECT_EQ(b.set.ma, 0x1A722);  // m0 x k x 0xd391
  EXPECT_EQ(b.set.mb, 0);
  EXPECT_EQ(b.set.mx, 0x700000);  // camera x x k x 32 + 0x500000
  EXPECT_EQ(b.set.my, 0x640000);  // -(camera z x k) x 32 + 0x740000
  EXPECT_EQ(b.set.coefStart, static_cast<int32_t>(0xC4000000u));
  EXPECT_EQ(b.set.coefLineStep, 0x10000);
  EXPECT_EQ(b.set.px, 176);  // the rest of the set is set A's
  struct Line {
    int y;
    uint16_t entry;
  } lines[] = {
      {140, 0x730},  // q = 0x1cc2b
      {223, 0x2D0},
      {87, 0x8000},  // |v| below 1.0
      {0, 0x8000},   // q negative
  };
  for (const Line& l : lines) EXPECT_EQ(b.lines[l.y], l.entry) << l.y;
  // While the table waits for its upload, nothing is computed again.
  SetRam32(kSclViewMatrix, 0);
  Scl_ComputeRotationLines();
  EXPECT_EQ(SclRotation.buffers[0].set.ma, 0x1A722);
  EXPECT_EQ(SclRotation.buffers[1].set.ma, 0);
}

TEST_F(RotationLinesTest, UploadCarriesThePreviousPassAndNothingWhileOff) {
  uint8_t* coefficients = PlaneMemory + 0x58800;
  uint8_t* table = PlaneMemory + 0x58000;
  std::memset(table, 0, 128);
  // Off: neither computes nor uploads.
  g_RotationOn = 0;
  Scl_ComputeRotationLines();
  Scl_UploadRotationTables();
  EXPECT_EQ(SclRotation.pending, 0u);
  EXPECT_EQ(Rd16(coefficients + 280), 0);
  EXPECT_EQ(Rd32(table), 0u);
  g_RotationOn = 1;
  // Pass 1 computes into buffer 0; its upload flips to buffer 1 (still empty).
  Scl_ComputeRotationLines();
  Scl_UploadRotationTables();
  EXPECT_EQ(SclRotation.bufferIndex, 1u);
  EXPECT_EQ(SclRotation.pending, 0u);
  EXPECT_EQ(Rd16(coefficients + 2 * 140), 0);
  EXPECT_EQ(RdS32(table + 0x08), 0);  // buffer 1's set
  // Pass 2 computes into buffer 1; the upload carries pass 1's lines and set.
  Scl_ComputeRotationLines();
  Scl_UploadRotationTables();
  EXPECT_EQ(SclRotation.bufferIndex, 0u);
  EXPECT_EQ(Rd16(coefficients + 2 * 140), 0x730);
  EXPECT_EQ(Rd16(coefficients + 2 * 87), 0x8000);
  EXPECT_EQ(RdS32(table + 0x08), static_cast<int32_t>(0xFDA98000u));
  EXPECT_EQ(PlaneMemory[0x58800 + 448], 0);  // 224 entries, no more
  // Without a coefficient destination only the set is copied.
  SclRotation.extra[0].coefDestination = nullptr;
  SclRotation.pending = 1;
  Scl_UploadRotationTables();
  EXPECT_EQ(SclRotation.pending, 1u);
  EXPECT_EQ(SclRotation.bufferIndex, 0u);
  // A destination that does not fit in plane memory is not written.
  SclRotation.extra[0].coefDestination = PlaneMemory + kPlaneMemorySize - 100;
  Scl_UploadRotationTables();
  EXPECT_EQ(SclRotation.pending, 0u);
  EXPECT_EQ(PlaneMemory[kPlaneMemorySize - 100], 0);
}

TEST_F(RotationLinesTest, NoFloorDistanceGivesAZeroMatrix) {
  SclFloorDistance = 0;
  Scl_ComputeRotationLines();
  const SclRotationSet& s = SclRotation.buffers[0].set;
  EXPECT_EQ(s.ma | s.mb | s.mc | s.md | s.me | s.mf, 0);
  EXPECT_EQ(s.mx, 0x500000);
  EXPECT_EQ(s.my, 0x740000);
}

TEST_F(SclRotationTest, PanoramaFollowsTheCameraTwoRunsLate) {
  // Horizontal: 1024 units a turn (16.16); a change of fewer than 32 units
  // moves half way, a larger one jumps.
  const uint32_t angles[] = {0x4000, 0x4400, 0x4400, 0x4400, 0x10000};
  const int32_t expect[] = {-0x1000000, -0x1080000, -0x10C0000, -0x10E0000, 0};
  for (int i = 0; i < 2; ++i) {  // the delay: the first two runs see angle 0
    SetRam32(kSclCameraAngleH, angles[i]);
    Scl_PanoramaScrollTask();
    EXPECT_EQ(scrollX(), 0);
  }
  for (int i = 0; i < 5; ++i) {
    SetRam32(kSclCameraAngleH, i + 2 < 5 ? angles[i + 2] : 0);
    Scl_PanoramaScrollTask();
    EXPECT_EQ(scrollX(), expect[i]) << i;
    EXPECT_EQ(RamS32(kSclPanoLastX), expect[i]) << i;
  }
}

TEST_F(SclRotationTest, PanoramaHorizontalJumpBoundary) {
  struct Case {
    uint32_t angleH;
    int32_t lastX, x;
  } cases[] = {
      {0x800, 0, -0x100000},              // 32 units back: d = -32, half way
      {0x840, 0, -0x210000},              // 33 units back: a jump
      {0x0000, -0x200000, 0},             // 32 units forward: d = 32, a jump
      {0x0000, -0x1F0000, -0xF8000},      // 31 units forward: half way
      {0xFFFF0000u, 0, 0},                // only the low 16 bits of the angle count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angleH);
    testing::resetArena();
    SetRam32(kSclPanoDelayH2, c.angleH);
    SetRam32(kSclPanoLastX, static_cast<uint32_t>(c.lastX));
    Scl_PanoramaScrollTask();
    EXPECT_EQ(scrollX(), c.x);
  }
}

TEST_F(SclRotationTest, PanoramaVerticalLimitsAndSmoothing) {
  struct Case {
    uint32_t angleV;
    int32_t lastY;
    int32_t y;
  } cases[] = {
      {0x0000, 0, -0x160000},               // 22.0 down: 16 units or more, a jump
      {0x0000, -0x100000, -0x130000},       // 6 units: half way
      {0x0000, -0x160000, -0x160000},       // already there
      {0x1000, 0x980000, 0x980000},         // 0x1000000 - 22.0 passes 152.0: held at the limit
      {0xFFFF8000, -0x7E0000, -0x7E0000},   // far below: the lower limit
      {0x0200, -0x7E0000, 0x0A0000},        // a move of 136 units: a jump
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angleV);
    testing::resetArena();
    SetRam32(kSclPanoDelayV2, c.angleV);
    SetRam32(kSclPanoLastY, static_cast<uint32_t>(c.lastY));
    Scl_PanoramaScrollTask();
    EXPECT_EQ(scrollY(), c.y);
    EXPECT_EQ(RamS32(kSclPanoLastY), c.y);
  }
  // The delay line: +0x9ef28 then +0x9ef24.
  testing::resetArena();
  SetRam32(kSclCameraAngleV, 0x123);
  Scl_PanoramaScrollTask();
  EXPECT_EQ(Ram32(kSclPanoDelayV1), 0x123u);
  EXPECT_EQ(Ram32(kSclPanoDelayV2), 0u);
  Scl_PanoramaScrollTask();
  EXPECT_EQ(Ram32(kSclPanoDelayV2), 0x123u);
}

TEST_F(SclRotationTest, SelectBackgroundScroll) {
  uint8_t* record = WorkRam + 0x91944;
  Wr32(record + 32, 10);
  Wr32(record + 36, 3);
  Cpu.r[14] = Addr(record);
  Cpu.r[4] = static_cast<uint32_t>(-1);
  for (int r : {0, 1, 2, 3, 7, 8}) Cpu.r[r] = 0x100u + r;
  const uint32_t sp = Cpu.r[15];
  Scl_ScrollSelectBackground();
  EXPECT_EQ(Rd32(record + 32), 9u);
  EXPECT_EQ(scrollX(), 9 << 15);
  EXPECT_EQ(RdS32(PlaneMemory + kSclSelectLineScroll1), -(9 << 15));
  EXPECT_EQ(RdS32(PlaneMemory + kSclSelectLineScroll2), -(9 << 15));
  EXPECT_EQ(scrollY(), 3 << 16);
  for (int r : {0, 1, 2, 3, 7, 8}) EXPECT_EQ(Cpu.r[r], 0x100u + r) << r;
  EXPECT_EQ(Cpu.r[15], sp);
  // Negative positions scroll the other way.
  Wr32(record + 32, static_cast<uint32_t>(-4));
  Cpu.r[4] = 0;
  Scl_ScrollSelectBackground();
  EXPECT_EQ(scrollX(), -4 << 15);
  EXPECT_EQ(RdS32(PlaneMemory + kSclSelectLineScroll1), 4 << 15);
}

}  // namespace
}  // namespace arena
