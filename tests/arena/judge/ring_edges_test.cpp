// Ring edges: the bits of points around the ring (on an edge, beyond a corner,
// inside at any height, below the floor limit inside the square), and the ring
// tasks testing each fighter's root point as its joints stand.
#include <gtest/gtest.h>

#include "arena/display/geom/draw_task.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/record.h"
#include "arena/judge/ring_edges.h"
#include "arena/machine/cpu.h"
#include "arena/machine/workram_map.h"
#include "tests/arena/judge/judge_fixture.h"

namespace arena {
namespace {

using testing::JudgeFixture;

constexpr int32_t kH = 0x40000;
constexpr int32_t kFloor = -0x8000;

TEST(RingEdges, BitsAroundTheRing) {
  struct Case {
    int32_t x, y, z;
    uint32_t bits;
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {kH - 1, 0, kH - 1, 0},
      {kH, 0, 0, 0x2},            // exactly on an edge counts as beyond it
      {-kH, 0, 0, 0x4},
      {0, 0, kH, 0x8},
      {0, 0, -kH, 0x10},
      {kH + 5, 0, kH + 5, 0x2 | 0x8},  // beyond a corner
      {-kH, 0, kH, 0x4 | 0x8},
      {-kH - 9, 0, -kH, 0x4 | 0x10},
      {0x1000, 0x7FFFFFFF, 0x1000, 0},  // inside at any height
      {0x1000, kFloor, 0x1000, 0},      // at the floor limit
      {0x3000, kFloor - 1, 0x1000, 0x2},   // below it: the nearest edge
      {-0x3000, kFloor - 1, 0x1000, 0x4},
      {0x1000, kFloor - 1, 0x3000, 0x8},
      {0x1000, kFloor - 1, -0x3000, 0x10},
      {0x2000, kFloor - 1, -0x2000, 0x2},  // |x| = |z|: the x side
      {0, kFloor - 1, 0, 0x4},             // the centre: the -x edge
      {kH, kFloor - 1, 0, 0x2},            // beyond an edge: that edge only
  };
  for (const Case& c : cases)
    EXPECT_EQ(RingEdgeBitsOf(c.x, c.y, c.z, kH, kFloor), c.bits) << c.x << "," << c.y << "," << c.z;
}

TEST_F(JudgeFixture, TheRingTasksTestTheRootsAsTheJointsStand) {
  SetRam32(fight::kRingHalfSize, kH);
  SetRam32(fight::kFloorLevel, static_cast<uint32_t>(kFloor));
  // Player 1 pushed beyond -x since its joints were last built; player 2 inside.
  SetPosX(f1, -kH - 0x1000);
  SetPosX(f2, 0x1000);
  Cpu.r[14] = 0x1234;
  Ring_TaskP1();
  Ring_TaskP2();
  EXPECT_EQ(Ram32(wram::kRingEdgeP1), 0x4u);
  EXPECT_EQ(Ram32(wram::kRingEdgeP2), 0u);
  EXPECT_EQ(JointX(f1, 0), -kH - 0x1000 + FS32(f1, fgt::kRootDispX));
  EXPECT_EQ(Cpu.r[14], 0x1234u);
  // The translated form takes r1-r3 and answers in r0.
  Cpu.r[1] = static_cast<uint32_t>(kH);
  Cpu.r[2] = 0;
  Cpu.r[3] = static_cast<uint32_t>(-kH);
  Ring_EdgeBits();
  EXPECT_EQ(Cpu.r[0], 0x2u | 0x10u);
}

}  // namespace
}  // namespace arena
