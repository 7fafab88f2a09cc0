// Push-apart at each depth and situation: how deep, who moves, how far, when the
// motion toward each other is shared first, and the lift of a lying attack.
#include <gtest/gtest.h>

#include "arena/fighters/record.h"
#include "arena/judge/judge_words.h"
#include "arena/judge/push_apart.h"
#include "tests/arena/judge/judge_fixture.h"

namespace arena {
namespace {

using testing::JudgeFixture;

struct PushCase {
  const char* what;
  uint32_t relation;
  // The situation scaling goes by the relation word, not these states: 0x8 without relation bits
  // leaves the stored depth at -0x1000, while the airborne relation bits turn it into -0x1800.
  uint32_t state1, state2;
  // Negative values mean penetration, and the deeper of the two counts: -0x1000 with -0x2000
  // pushes by 0x2000. With a depth of 0 the overlap is ignored.
  int32_t depth, overlap;
  // Positive for player 1 and negative for player 2 is an approach. An approach of 0x100 each adds
  // 0x66 to either push, 0x866 instead of 0x800, and leaves the stored depth alone.
  int32_t rootMove1, rootMove2;  // x movement of the roots this frame
  bool landed;
  // Expected moves along x and the stored depth.
  int32_t dx1, dx2;
  // Checked apart from the moves, because a pair that may not be pushed still stores its depth.
  int32_t stored;
};

// Player 1 at x = -1.0, player 2 at +1.0, the line of action along +x: a push
// moves player 1 towards -x and player 2 towards +x.
const PushCase kPushCases[] = {
    {"no contact moves nothing, even with an overlap", 0, 0, 0, 0, -0x3333, 0, 0, false, 0, 0, 0},
    {"both standing move half each", 0, 0, 0, -0x1000, 0, 0, 0, false, -0x800, 0x800, -0x1000},
    {"a guarded contact is pushed at full depth", rel::kGuarded | rel::kP1MayHit, 0, 0, -0x1000, 0, 0, 0, false, -0x800, 0x800, -0x1000},
    {"a may-hit contact at half depth", rel::kP1MayHit, 0, 0, -0x1000, 0, 0, 0, false, -0x400, 0x400, -0x800},
    {"one airborne at one and a half", rel::kOneAirborne | rel::kEitherAirborne, 0x8, 0, -0x1000, 0, 0, 0, false, -0xC00, 0xC00, -0x1800},
    {"a deeper overlap along the line counts", 0, 0, 0, -0x1000, -0x2000, 0, 0, false, -0x1000, 0x1000, -0x2000},
    {"an attacker pushes the other all the way", 0, 0x2000, 0, -0x1000, 0, 0, 0, false, 0, 0x1000, -0x1000},
    {"the other way round", 0, 0, 0x2000, -0x1000, 0, 0, 0, false, -0x1000, 0, -0x1000},
    {"both attacking move half each", 0, 0x2000, 0x2000, -0x1000, 0, 0, 0, false, -0x800, 0x800, -0x1000},
    {"a falling fighter on the ground stays, the other moves", 0, 0, 0x8000, -0x1000, 0, 0, 0, false, -0x1000, 0, -0x1000},
    {"a falling fighter in the air is moved", rel::kEitherAirborne | rel::kOneAirborne, 0, 0x8008, -0x800, 0, 0, 0, false, 0, 0xC00, -0xC00},
    {"a lying fighter and an airborne one are never pushed", 0, 0x4000000, 0x8, -0x1000, 0, 0, 0, false, 0, 0, -0x1000},
    {"motion towards each other is shared first", 0, 0, 0, -0x1000, 0, 0x100, -0x100, false, -0x866, 0x866, -0x1000},
    {"no sharing while an attack has landed", 0, 0, 0, -0x1000, 0, 0x100, -0x100, true, -0x800, 0x800, -0x1000},
    {"no sharing on the ground in a falling reaction", 0, 0x8000, 0, -0x1000, 0, 0x100, -0x100, false, 0, 0x1000, -0x1000},
    {"motion apart is not shared", 0, 0, 0, -0x1000, 0, -0x100, 0x100, false, -0x800, 0x800, -0x1000},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// PushCase; without it a failure would dump raw bytes.
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.what; }

class PushApartTest : public JudgeFixture, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushApartTest, Moves) {
  const PushCase& c = GetParam();
  SetPosX(f1, -0x10000);
  SetPosX(f2, 0x10000);
  SetMoveState(f1, c.state1);
  SetMoveState(f2, c.state2);
  SetFS32(f1, fgt::kRootMove, c.rootMove1);
  SetFS32(f2, fgt::kRootMove, c.rootMove2);
  if (c.landed) SetStatus(f2, fgt::kSuAttackLanded);
  Wr32(judge + jr::kRelation, c.relation);
  Wr32(judge + jr::kDepth, static_cast<uint32_t>(c.depth));
  Wr32(judge + jr::kOverlap, static_cast<uint32_t>(c.overlap));
  // Stored as 0xC000, a quarter turn that lays the line along x, which is why both z positions
  // must stay 0 below.
  Wr16(judge + jr::kLineAngle, static_cast<uint16_t>(-0x4000));
  PushApart(judge);
  EXPECT_EQ(PosX(f1) + 0x10000, c.dx1);
  EXPECT_EQ(PosX(f2) - 0x10000, c.dx2);
  EXPECT_EQ(PosZ(f1), 0);
  EXPECT_EQ(PosZ(f2), 0);
  // The call overwrites the depth it was given, so a second call without a fresh depth would scale
  // an already scaled value.
  EXPECT_EQ(RdS32(judge + jr::kDepth), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Judge, PushApartTest, ::testing::ValuesIn(kPushCases));

TEST_F(JudgeFixture, ALyingAttackLiftsTheAttackerByThreeEighthsOfTheLastFourDepths) {
  Wr32(judge + jr::kRelation, rel::kP2LyingAttack);
  Wr16(judge + jr::kLineAngle, static_cast<uint16_t>(-0x4000));
  int32_t lift = 0;
  // Five depths against a window of four: the last pass drops the first -0x1000, so its sum is
  // again -0x3C00 and its lift 0x1680.
  const int32_t depths[] = {-0x1000, -0x2000, -0x800, -0x400, -0x1000};
  int32_t history[3] = {0, 0, 0};
  for (int32_t d : depths) {
    Wr32(judge + jr::kDepth, static_cast<uint32_t>(d));
    PushApart(judge);
    const int64_t sum = static_cast<int64_t>(d) + history[0] + history[1] + history[2];
    // The lift adds up over the calls: 0x600, then 0x1200 more for the sum -0x3000, and 0x5A00
    // after all five.
    lift += static_cast<int32_t>(-(sum * 0x6000 / 0x10000));
    // Oldest entry first, or the newest depth would be copied through every slot.
    history[2] = history[1];
    history[1] = history[0];
    history[0] = d;
    EXPECT_EQ(FS32(f2, fgt::kRootDispY), lift);
  }
  EXPECT_EQ(FS32(f1, fgt::kRootDispY), 0);
  EXPECT_EQ(PosX(f1), -72090);  // never pushed
  EXPECT_EQ(PosX(f2), 72090);
  EXPECT_EQ(RdS32(judge + jr::kDepthHistory), -0x1000);
  // The history runs newest first, so the third word holds the depth from two calls before the
  // last.
  EXPECT_EQ(RdS32(judge + jr::kDepthHistory + 8), -0x800);
}

}  // namespace
}  // namespace arena
