// The body-part collision: the broad phase against an exhaustive test of all 900
// pairs, the swept-sphere cases (a pass-through within the frame, a diverging
// pair, the closest approach held at the end of the frame) and what the attack
// masks and the depth report.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "arena/judge/body_collision.h"
#include "arena/judge/collision_tables.h"

namespace arena {
namespace {

// Two fighters whose parts stand far apart from each other and from the other
// fighter, so that a test moves only the parts it names.
struct CollisionFixture : ::testing::Test {
  PartPointBuffer cur1{}, prev1{}, cur2{}, prev2{};
  CollisionInput in{};

  void SetUp() override {
    for (int k = 0; k < kBodyPartCount; ++k) {
      for (PartPointBuffer* b : {&cur1, &prev1}) {
        (*b)[k][0] = k * 200;
        (*b)[k][1] = 0;
        (*b)[k][2] = 0;
      }
      for (PartPointBuffer* b : {&cur2, &prev2}) {
        (*b)[k][0] = k * 200;
        (*b)[k][1] = 0;
        (*b)[k][2] = 4000;
      }
    }
    in.current1 = &cur1;
    in.previous1 = &prev1;
    in.current2 = &cur2;
    in.previous2 = &prev2;
    in.midpoint[0] = 3000;
    in.midpoint[1] = 0;
    in.midpoint[2] = 2000;
    in.attackMask1 = 0;
    in.attackMask2 = 0;
  }
  static void place(PartPointBuffer& b, int k, int32_t x, int32_t y, int32_t z) {
    b[k][0] = x;
    b[k][1] = y;
    b[k][2] = z;
  }
  // The exhaustive pair test (nothing ruled out).
  CollisionResult exhaustive() const {
    uint32_t none[kBodyPartCount] = {};
    return Judge_PartPairs(in, none);
  }
};

TEST_F(CollisionFixture, NothingTouchesWhenThePartsStandApart) {
  in.attackMask1 = in.attackMask2 = 0x3FFFFFFF;
  const CollisionResult r = Judge_CollidePoints(in);
  EXPECT_EQ(r.hits1, 0u);
  EXPECT_EQ(r.hits2, 0u);
  EXPECT_EQ(r.deepest, 0);
}

TEST_F(CollisionFixture, LivePartsMarkTheOtherFightersTouchedPart) {
  // Player 1's part 3 (radius 20) rests 30 units from player 2's part 13 (radius 33).
  place(cur1, 3, 10000, 0, 10000);
  place(prev1, 3, 10000, 0, 10000);
  place(cur2, 13, 10030, 0, 10000);
  place(prev2, 13, 10030, 0, 10000);
  in.midpoint[0] = 10015;
  in.midpoint[2] = 10000;
  struct Case {
    uint32_t mask1, mask2, hits1, hits2;
  };
  for (const Case& c : {Case{0, 0, 0, 0}, Case{1u << 3, 0, 0, 1u << 13}, Case{0, 1u << 13, 1u << 3, 0},
                        Case{1u << 3, 1u << 13, 1u << 3, 1u << 13}, Case{1u << 4, 1u << 12, 0, 0}}) {
    in.attackMask1 = c.mask1;
    in.attackMask2 = c.mask2;
    const CollisionResult r = Judge_CollidePoints(in);
    EXPECT_EQ(r.hits1, c.hits1) << c.mask1 << "/" << c.mask2;
    EXPECT_EQ(r.hits2, c.hits2) << c.mask1 << "/" << c.mask2;
    // Depth: radii 20 + 33 = 53, distance 4 sqrt(900 >> 4) = 4 sqrt(56) = 30 (rounded).
    EXPECT_EQ(r.deepest, 53 - 30);
  }
  EXPECT_EQ(g_CollisionResult[2], 23u);
  EXPECT_EQ(g_CollisionBusy, 0);
}

TEST_F(CollisionFixture, APassThroughWithinTheFrameIsFound) {
  // Part 4 of each fighter (radius 15) cross each other mid-frame: 400 units apart
  // at both ends of the frame, on opposite sides.
  place(prev1, 4, 9800, 0, 10000);
  place(cur1, 4, 10200, 0, 10000);
  place(prev2, 4, 10200, 0, 10000);
  place(cur2, 4, 9800, 0, 10000);
  in.midpoint[0] = 10000;
  in.midpoint[2] = 10000;
  in.attackMask1 = 1u << 4;
  const CollisionResult r = Judge_CollidePoints(in);
  EXPECT_EQ(r.hits2, 1u << 4);
  EXPECT_EQ(r.deepest, 30);  // they meet: the full sum of radii
}

TEST_F(CollisionFixture, ADivergingPairIsTestedAtItsPreviousPoints) {
  // Overlapping at the previous points, far apart at the current ones.
  place(prev1, 4, 10000, 0, 10000);
  place(cur1, 4, 9700, 0, 10000);
  place(prev2, 4, 10010, 0, 10000);
  place(cur2, 4, 10400, 0, 10000);
  in.midpoint[0] = 10000;
  in.midpoint[2] = 10000;
  in.attackMask2 = 1u << 4;
  EXPECT_EQ(Judge_CollidePoints(in).hits1, 1u << 4);
}

TEST_F(CollisionFixture, AnApproachPastTheFramesEndIsTestedJustShortOfTheCurrentPoints) {
  // Player 2's part 4 rests; player 1's part 4 arrives 20 units from it (radii 15
  // + 15 = 30, so the current points overlap). The closest approach lies beyond
  // the frame, so the pair is tested at 255/256 of the frame: 1/256 of the step
  // short of the current points.
  struct Case {
    int32_t stepLength;
    bool touches;
  };
  for (const Case& c : {Case{1000, true}, Case{10000, false}}) {
    place(prev1, 4, 10000 - c.stepLength, 0, 10000);
    place(cur1, 4, 10000, 0, 10000);
    place(prev2, 4, 10020, 0, 10000);
    place(cur2, 4, 10020, 0, 10000);
    in.midpoint[0] = 10010;
    in.midpoint[2] = 10000;
    in.attackMask2 = 1u << 4;
    EXPECT_EQ(Judge_CollidePoints(in).hits1 == (1u << 4), c.touches) << c.stepLength;
  }
}

TEST(CollisionDivide, MomentInSteps0f256thsHeldAt255) {
  struct Case {
    int32_t a, b, q;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{1, 2, 128}, Case{1, 3, 85}, Case{2, 3, 170}, Case{1, 1, 255},
                        Case{5, 1, 255}, Case{255, 256, 255}, Case{1, 256, 1}, Case{1, 257, 0},
                        Case{1000, 1001, 255}, Case{999, 2000, 127}}) {
    EXPECT_EQ(Judge_PpDivide8(c.a, c.b), c.q) << c.a << "/" << c.b;
  }
}

TEST_F(CollisionFixture, TheBroadPhaseNeverDropsAPairTheExhaustiveTestFinds) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int32_t> pos(-600, 600), step(-120, 120);
  int touching = 0;
  for (int round = 0; round < 400; ++round) {
    const int32_t cx = pos(rng) * 10, cz = pos(rng) * 10;
    for (int k = 0; k < kBodyPartCount; ++k) {
      for (auto [cur, prev, dz] : {std::tuple{&cur1, &prev1, 0}, std::tuple{&cur2, &prev2, 150}}) {
        const int32_t x = cx + pos(rng) / 4, y = pos(rng) / 4, z = cz + dz + pos(rng) / 4;
        place(*prev, k, x, y, z);
        place(*cur, k, x + step(rng), y + step(rng), z + step(rng));
      }
    }
    in.midpoint[0] = cx + pos(rng) / 8;
    in.midpoint[1] = pos(rng) / 8;
    in.midpoint[2] = cz + 75;
    in.attackMask1 = static_cast<uint32_t>(rng()) & 0x3FFFFFFF;
    in.attackMask2 = static_cast<uint32_t>(rng()) & 0x3FFFFFFF;
    const CollisionResult all = exhaustive();
    const CollisionResult r = Judge_CollidePoints(in);
    ASSERT_EQ(r.hits1, all.hits1) << round;
    ASSERT_EQ(r.hits2, all.hits2) << round;
    ASSERT_EQ(r.deepest, all.deepest) << round;
    touching += all.deepest > 0;
  }
  EXPECT_GT(touching, 100);  // the configurations do touch
}

TEST_F(CollisionFixture, TheBroadPhaseRulesOutPartsInSeparateCells) {
  uint32_t ruledOut[kBodyPartCount];
  Judge_BroadPhase(in, ruledOut);
  // Player 2 stands 4000 units (250 cells of 16) away on z: every pair is ruled out
  // when both lie in the grid; bits 30 and 31 are always set.
  for (int k = 0; k < kBodyPartCount; ++k) EXPECT_EQ(ruledOut[k] & 0xC0000000u, 0xC0000000u) << k;
  // Two parts in the same cell are never ruled out.
  place(cur1, 0, 3000, 0, 2000);
  place(prev1, 0, 3000, 0, 2000);
  place(cur2, 0, 3005, 0, 2000);
  place(prev2, 0, 3005, 0, 2000);
  Judge_BroadPhase(in, ruledOut);
  EXPECT_EQ(ruledOut[0] & 1u, 0u);
}

}  // namespace
}  // namespace arena
