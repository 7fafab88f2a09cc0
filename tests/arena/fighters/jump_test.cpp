// Jumps, the leap onto the opponent and the slide toward the opponent.
#include <gtest/gtest.h>

#include <cstdlib>

#include "arena/fighters/actions.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/fx.h"
#include "arena/fighters/jumps.h"
#include "arena/fighters/moves.h"
#include "arena/fighters/record.h"
#include "arena/machine/fixmath.h"
#include "content/arena/moveset.h"
#include "tests/arena/fighters/action_fixture.h"

namespace arena {
namespace {

using content::arena::MoveRecordDesc;
using testing::MoveOf;

enum : uint32_t { kJumpMove = 226, kLeap = 227, kSlide = 228, kAirPunch = 229 };

class JumpTest : public testing::ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    MoveRecordDesc jump = MoveOf(44, fgt::kStJump | fgt::kStAirborne);
    jump.fields[2] = content::arena::motionControl({6, 20, 40, 0, 0, 0});
    moves_->set(kJumpMove, jump);
    SetF32(p1(), fgt::kMoveSlots + 4 * 32, kJumpMove);
    // The leap: take-off at frame 4, 18 frames of flight (+2).
    MoveRecordDesc leap = MoveOf(40, fgt::kStAirborne);
    leap.fields[2] = content::arena::motionControl({4, 0, 30, 0, 0, 0});
    leap.fields[6] = {0, 0, 18, 0x8000, 0};
    moves_->set(kLeap, leap);
    // The slide: starts at frame 3, attack start frame 8, offset 0.5 ahead.
    MoveRecordDesc slide = MoveOf(20, fgt::kStAttackRunning);
    slide.fields[0] = {8, 10, 14};
    slide.fields[6] = {0, 0x8000, 0, 0, 3};
    moves_->set(kSlide, slide);
    moves_->set(kAirPunch, MoveOf(16, fgt::kStAirborne));
  }
  // The jump request of player 1, then action frames up to the take-off frame.
  void jumpToTakeOff(uint32_t word, int32_t jumpTime = 0) {
    request(p1(), word);
    if (jumpTime) SetFS32(p1(), fgt::kJumpTime, jumpTime);
    while (SubState(p1()) < 2 && MoveFrame(p1()) < 10) act(p1());
  }
};

TEST_F(JumpTest, AStraightJumpLaunchesSoThatItComesDownAfterItsTime) {
  jumpToTakeOff(Command(kActJump));
  EXPECT_EQ(MoveFrame(p1()), 6);
  EXPECT_EQ(FS32(p1(), fgt::kJumpTime), 36);
  EXPECT_EQ(VelY(p1()), (0x2CA * 37) / 2);  // from root height 0 to landing height 0
  EXPECT_EQ(VelX(p1()), 0);
  EXPECT_TRUE(TestF32(p1(), fgt::kStatus, fgt::kSuAnchored));
  EXPECT_TRUE(TestF32(p1(), fgt::kStatus, fgt::kSuLaunched));
  EXPECT_TRUE(TestF32(p1(), fgt::kState, fgt::kStAirborne));
  EXPECT_FALSE(TestF32(p1(), fgt::kState, fgt::kStWindUp));
  // The flight: velocity y falls by the round gravity per frame and comes back
  // through 0 after the jump time.
  int32_t y = 0, v = VelY(p1());
  int frames = 0;
  do {
    v -= 0x2CA;
    y += v;
    ++frames;
  } while (y > 0);
  EXPECT_EQ(frames, 36);
  // The landing: the flight is over once the anchor is released.
  act(p1());
  EXPECT_EQ(SubState(p1()), 2);
  ClearF32(p1(), fgt::kStatus, fgt::kSuAnchored);
  SetFS32(p1(), fgt::kPosY, 0x100);
  act(p1());
  EXPECT_EQ(SubState(p1()), 3);
  EXPECT_EQ(PosY(p1()), 0);
  EXPECT_EQ(VelY(p1()), 0);
  EXPECT_FALSE(TestF32(p1(), fgt::kState, fgt::kStAirborne));
  // The rest of the move, then the action ends with it.
  OrF32(p1(), fgt::kState, fgt::kStWindowPassed);
  act(p1());
  EXPECT_FALSE(TestF32(p1(), fgt::kState, fgt::kStJump));
  EXPECT_NE(CurrentAction(p1()), 0u);
  ClearMove(p1());
  act(p1());
  EXPECT_EQ(CurrentAction(p1()), 0u);
}

TEST_F(JumpTest, TheJumpDistanceIsCutByTheRoomAndAnOpponentGettingUp) {
  struct Case {
    const char* what;
    uint32_t word;
    int32_t jumpTime;
    int32_t ahead, behind, distance;
    bool opponentRising, opponentBehind;
    int32_t s;  // the horizontal distance the jump covers
  };
  const int32_t full30 = 30 * 0x199A;
  const Case cases[] = {
      {"forward, room enough", Command(kActFJump), 30, 0x100000, 0x100000, 0x80000, false, false, full30},
      {"forward, the edge 1.0 ahead", Command(kActFJump), 30, 0x10000, 0x100000, 0x80000, false, false, 0x6666},
      {"forward at an opponent getting up 2.0 away", Command(kActFJump), 30, 0x100000, 0, 0x20000, true, false, 0x6666},
      {"forward over an opponent getting up, s not below D + 1.6", Command(kActFJump), 40, 0x100000, 0, 0x20000,
       true, false, 40 * 0x199A},
      {"forward, the opponent behind: D counts as negative and cuts nothing", Command(kActFJump), 30, 0x100000, 0,
       0x20000, true, true, full30},
      {"backward, the room behind", Command(kActBJump), 30, 0x100000, 0x18000, 0x80000, false, false, 0x18000 - 0x999A},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    SetFS32(p1(), fgt::kFreeAhead, c.ahead);
    SetFS32(p1(), fgt::kFreeBehind, c.behind);
    SetFS32(p1(), fgt::kDistance, c.distance);
    SetF32(p1(), fgt::kSituation, c.opponentBehind ? 0x40000000 : 0);
    if (c.opponentRising) OrF32(p2(), fgt::kState, fgt::kStLying);
    jumpToTakeOff(c.word, c.jumpTime);
    ASSERT_EQ(SubState(p1()), 2);
    int32_t dir = CommandIndex(c.word) == kActBJump ? -0x10000 : 0x10000;
    EXPECT_EQ(FS32(p1(), fgt::kJumpDir), dir);
    // Facing +x: the whole of the jump along x.
    int32_t t = c.jumpTime << 16;
    EXPECT_EQ(VelX(p1()), Fx_Mul(dir, Fx_Div(c.s, t)));
    EXPECT_EQ(VelZ(p1()), 0);
    TearDown();
  }
}

TEST_F(JumpTest, ALeapOntoTheTargetIsCutToTheCharactersReach) {
  struct Case {
    int character;
    int32_t targetX;
    int32_t covered;  // the distance the leap covers, 16.16
  };
  const Case cases[] = {{1, 0x60000, 0x49999}, {2, 0x60000, 0x29999}, {0, 0x20000, 0x20000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    SetUp();
    SetF16(p1(), fgt::kCharacter, static_cast<uint16_t>(c.character));
    StartMove(p1(), kLeap);
    SetFS32(p1(), fgt::kFrame, 4);
    SetFS32(p1(), fgt::kTargetX, c.targetX);
    SetF8(p1(), fgt::kSubState, 1);
    JumpFrame(p1(), p2(), 0, 0x04);
    const int32_t t = 20 << 16;  // leap time 18 + 2
    EXPECT_EQ(FS32(p1(), fgt::kJumpTime), 20);
    EXPECT_NEAR(Fx_Mul(VelX(p1()), t), c.covered, 0x20);
    EXPECT_EQ(FS32(p1(), fgt::kExtraGravity), -Fx_Mul(0x8000, 0x2CA));
    TearDown();
  }
}

TEST_F(JumpTest, AnAirborneAttackStartsOnceFewEnoughFramesAreLeft) {
  jumpToTakeOff(Command(kActJump));
  SetF8(p1(), fgt::kAirAttackStart, 8);
  for (uint16_t left : {12, 9}) {
    SetF16(p1(), fgt::kFramesToLanding, left);
    JumpFrame(p1(), p2(), kAirPunch, 0);
    EXPECT_EQ(MoveNumber(p1()), kJumpMove) << left;
  }
  SetF16(p1(), fgt::kFramesToLanding, 8);
  JumpFrame(p1(), p2(), kAirPunch, 0);
  EXPECT_EQ(MoveNumber(p1()), kAirPunch);
  EXPECT_EQ(F8(p1(), fgt::kAirAttackStart), 0);
  // No frames left to land (not falling): nothing starts.
  SetF8(p1(), fgt::kAirAttackStart, 8);
  SetF16(p1(), fgt::kFramesToLanding, 0);
  StartMove(p1(), kJumpMove);
  JumpFrame(p1(), p2(), kAirPunch, 0);
  EXPECT_EQ(MoveNumber(p1()), kJumpMove);
}

TEST_F(JumpTest, TheLeapOntoTheOpponentFliesToItsRoot) {
  SetFS32(p2(), fgt::kJoints, 0x30000);
  SetFS32(p2(), fgt::kJoints + 8, 0x10000);
  request(p1(), Command(kActTarget, kLeap));
  EXPECT_EQ(FS32(p1(), fgt::kTargetX), 0x30000);
  EXPECT_EQ(SubState(p1()), 1);
  while (SubState(p1()) == 1 && MoveFrame(p1()) < 10) act(p1());
  EXPECT_EQ(MoveFrame(p1()), 4);
  EXPECT_TRUE(TestF32(p1(), fgt::kStatus, fgt::kSuAnchored));
  const int32_t t = 18 << 16;
  EXPECT_NEAR(Fx_Mul(VelX(p1()), t), 0x30000, 0x20);
  EXPECT_NEAR(Fx_Mul(VelZ(p1()), t), 0x10000, 0x20);
  EXPECT_EQ(FS32(p1(), fgt::kActionFrame), 0);
  // In flight the extra gravity pulls every frame.
  int32_t v = VelY(p1());
  act(p1());
  EXPECT_EQ(VelY(p1()), v - Fx_Mul(0x8000, 0x2CA));
  ClearF32(p1(), fgt::kStatus, fgt::kSuAnchored);
  act(p1());
  EXPECT_EQ(CurrentAction(p1()), 0u);
  EXPECT_EQ(VelX(p1()), 0);
  EXPECT_FALSE(TestF32(p1(), fgt::kState, fgt::kStAirborne));
}

TEST_F(JumpTest, TheSlideCoversTheDistanceLessTheOffsetInEqualSteps) {
  SetFS32(p1(), fgt::kJoints, 0);
  SetFS32(p2(), fgt::kJoints, 0x20000);
  SetFS32(p1(), fgt::kPosX, 0);
  SetFS32(p1(), fgt::kTargetHeading, -0x4000);  // toward +x
  request(p1(), Command(kActTarget2, kSlide));
  SetFS32(p1(), fgt::kReach, 0x40000);
  EXPECT_EQ(SubState(p1()), 1);
  std::vector<int32_t> xs;
  while (CurrentAction(p1()) != 0 && xs.size() < 20) {
    act(p1());
    xs.push_back(PosX(p1()));
  }
  // Frames 2-9: still at frames 2; six steps of 0x4000 at frames 3-8; then it ends.
  EXPECT_EQ(xs, (std::vector<int32_t>{0, 0x4000, 0x8000, 0xC000, 0x10000, 0x14000, 0x18000, 0x18000}));
  EXPECT_EQ(FS32(p1(), fgt::kTargetHeadingOverride), -0x4000);
  // The reach cuts a longer slide.
  SetUp();
  SetFS32(p2(), fgt::kJoints, 0x80000);
  SetFS32(p1(), fgt::kTargetHeading, -0x4000);
  request(p1(), Command(kActTarget2, kSlide));
  SetFS32(p1(), fgt::kReach, 0x20000);
  while (CurrentAction(p1()) != 0 && MoveFrame(p1()) < 20) act(p1());
  EXPECT_EQ(PosX(p1()), -0x10000 + 0x18000);
}

// The real move set: a forward jump leaves the ground, moves toward the
// opponent, lands and ends in the stance.
TEST_F(JumpTest, AForwardJumpInTheFight) {
  useBuiltinMoves(0, 2);
  for (uint8_t* f : {p1(), p2()}) SetF32(f, fgt::kQueued, Command(kActKamae));
  for (int i = 0; i < 10; ++i) fightFrame();
  const int32_t x0 = PosX(p1());
  SetF32(p1(), fgt::kQueued, Command(kActFJump));
  int32_t highest = 0;
  int airborne = 0;
  int ended = fightUntil(
      [&] {
        highest = std::max(highest, JointY(p1(), 0));
        if (TestF32(p1(), fgt::kStatus, fgt::kSuAnchored)) ++airborne;
        return CurrentAction(p1()) == 0;
      },
      200);
  ASSERT_GT(ended, 0);
  EXPECT_GT(highest, 0x18000);
  EXPECT_NEAR(airborne, 36, 3);
  EXPECT_GT(PosX(p1()), x0 + 0x4000);
  EXPECT_EQ(PosY(p1()), 0);
  EXPECT_FALSE(TestF32(p1(), fgt::kState, fgt::kStAirborne));
}

}  // namespace
}  // namespace arena
