// The hit reaction, the blocked hit, the two guards, the knock-down and the rise.
#include <gtest/gtest.h>

#include <vector>

#include "arena/fighters/actions.h"
#include "arena/fighters/control.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/moves.h"
#include "arena/fighters/reactions.h"
#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"
#include "content/arena/move_numbers.h"
#include "content/arena/moveset.h"
#include "tests/arena/fighters/action_fixture.h"

namespace arena {
namespace {

using content::arena::MoveRecordDesc;
using testing::MoveOf;

enum : uint32_t { kHit = 40, kFall = 88, kFallEnds = 89, kFallAtOnce = 90, kOther = 208, kLying = 300, kLyingLong = 301 };

class ReactionTest : public testing::ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    // A hit reaction whose hold and release bytes are 5 and 9.
    MoveRecordDesc hit = MoveOf(12);
    hit.fields[0] = {3, 5, 9};
    moves_->set(kHit, hit);
    // A knock-down: take-off at frame 3, landing at frame 10.
    MoveRecordDesc fall = MoveOf(20, fgt::kStFalling);
    fall.fields[2] = content::arena::motionControl({3, 0, 10, 0, 0, 0});
    moves_->set(kFall, fall);
    MoveRecordDesc ends = fall;
    ends.flags |= 0x10000;
    moves_->set(kFallEnds, ends);
    MoveRecordDesc atOnce = fall;
    atOnce.fields[2] = content::arena::motionControl({3, 0, 1, 0, 0, 0});
    moves_->set(kFallAtOnce, atOnce);
    // The guards and the moves around them.
    MoveRecordDesc gh = MoveOf(30, fgt::kStGuarding);
    gh.fields[10] = {kMoveGuardHigh};
    moves_->set(kMoveGuardHigh, gh);
    MoveRecordDesc gl = MoveOf(30, fgt::kStGuarding | fgt::kStCrouching);
    gl.fields[10] = {kMoveGuardLow};
    moves_->set(kMoveGuardLow, gl);
    moves_->set(kMoveGuardLowDown, MoveOf(8, fgt::kStGuarding | fgt::kStCrouching));
    moves_->set(kMoveGuardHighUp, MoveOf(8, fgt::kStGuarding));
    moves_->set(MoveSlot(p1(), 2), MoveOf(8, fgt::kStCrouching));  // crouching down
    moves_->set(MoveSlot(p1(), 25), MoveOf(8));                     // standing up
    moves_->set(MoveSlot(p1(), 1), MoveOf(40, fgt::kStCrouching));  // the crouch
    moves_->set(kOther, MoveOf(30));
    moves_->set(kLying, MoveOf(40, fgt::kStFalling));
    moves_->set(kLyingLong, MoveOf(60, fgt::kStFalling));
    SetF32(p1(), fgt::kMoveSlots + 4 * 132, kLying);
    SetF32(p1(), fgt::kMoveSlots + 4 * 133, kLyingLong);
    SetF32(p1(), fgt::kLife, 100);
  }
  // The frames of the hit reaction after each action frame, until it ends or
  // `limit` frames have run.
  std::vector<int32_t> hitFrames(int limit) {
    std::vector<int32_t> frames;
    request(p1(), Command(kActYarare, kHit));
    frames.push_back(MoveFrame(p1()));
    for (int i = 1; i < limit && CurrentAction(p1()) != 0; ++i) {
      act(p1());
      frames.push_back(MoveFrame(p1()));
    }
    return frames;
  }
};

TEST_F(ReactionTest, AHitHoldsItsFrameWhileTheStunCountsDown) {
  struct Case {
    int32_t life, stun;
    std::vector<int32_t> frames;
    bool ends;
    int32_t stunLeft;
  };
  const Case cases[] = {
      // Stun 10 - 9 + 5 = 6: frame 4 held six times, then the rest of the move.
      {100, 10, {1, 2, 3, 4, 4, 4, 4, 4, 4, 5, 6, 7, 8}, true, 0},
      // No stun left after the hold allowance: straight through.
      {100, 2, {1, 2, 3, 4, 5, 6, 7, 8}, true, 0},
      // Knocked out: held for good, the stun untouched.
      {0, 10, std::vector<int32_t>(17, 4), false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "life " << c.life << " stun " << c.stun);
    SetUp();
    SetF32(p1(), fgt::kLife, static_cast<uint32_t>(c.life));
    SetF32(p1(), fgt::kStun, static_cast<uint32_t>(c.stun));
    std::vector<int32_t> frames = hitFrames(20);
    if (c.life <= 0) frames.erase(frames.begin(), frames.begin() + 3);
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(CurrentAction(p1()) == 0, c.ends);
    EXPECT_EQ(TestF32(p1(), fgt::kStatus, fgt::kSuLocked), !c.ends);
    EXPECT_EQ(TestF32(p1(), fgt::kStatus, fgt::kSuReaction), !c.ends);
    EXPECT_EQ(Stun(p1()), c.stunLeft);
    TearDown();
  }
}

TEST_F(ReactionTest, AHitTurnsTheKnockBackIntoVelocityAndSlide) {
  SetF32(p1(), fgt::kKnockVelX, 0x10000);
  SetF32(p1(), fgt::kKnockVelZ, static_cast<uint32_t>(-0x8000));
  request(p1(), Command(kActYarare, kHit));
  EXPECT_EQ(VelX(p1()), 0x10000);
  EXPECT_EQ(VelZ(p1()), -0x8000);
  EXPECT_EQ(FS32(p1(), fgt::kSlideVelX), 0x50000);
  EXPECT_EQ(FS32(p1(), fgt::kSlideVelZ), -0x28000);
  EXPECT_EQ(FS32(p1(), fgt::kSlideBoost), 0x8000);  // one hit friction step
  EXPECT_EQ(FS16(p1(), fgt::kCountdown1272), 4);
  // The lock lets only FAST and RISE through.
  SetF32(p1(), fgt::kRequest, Command(kActKamae));
  act(p1());
  EXPECT_EQ(CommandIndex(CurrentAction(p1())), static_cast<uint32_t>(kActYarare));
}

TEST_F(ReactionTest, ABlockedHitCountsItsStunDownAndHoldsOnlyAboveTheWindow) {
  struct Case {
    int32_t stun;
    std::vector<int32_t> frames;
  };
  const Case cases[] = {
      // 2 is not above 9 - 5 + 1: no hold; the third frame ends it.
      {3, {1, 2}},
      // Held at frame 4 while the stun stays above 5.
      {8, {4, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stun);
    SetUp();
    SetF32(p1(), fgt::kStun, static_cast<uint32_t>(c.stun));
    SetF32(p1(), fgt::kKnockVelX, 0x10000);
    request(p1(), Command(kActGuard, kHit));
    EXPECT_EQ(VelX(p1()), 0x10000);
    EXPECT_EQ(FS32(p1(), fgt::kSlideVelX), 0x8000);
    std::vector<int32_t> frames;
    while (CurrentAction(p1()) != 0 && frames.size() < 20) {
      frames.push_back(MoveFrame(p1()));
      act(p1());
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(Stun(p1()), 0);
    EXPECT_FALSE(TestF32(p1(), fgt::kStatus, fgt::kSuLocked));
    TearDown();
  }
}

TEST_F(ReactionTest, TheGuardsGoIntoTheirMoveFromWhatRuns) {
  const uint32_t down = MoveSlot(p1(), 2), up = MoveSlot(p1(), 25);
  struct Case {
    const char* what;
    bool high;
    uint32_t from;
    int32_t frame;
    uint32_t move;
    int32_t expectedFrame;
  };
  const Case cases[] = {
      {"high guard while crouching down: mirrored progress", true, down, 3, kMoveGuardHighUp, 7},
      {"high guard from the low guard going down", true, kMoveGuardLowDown, 2, kMoveGuardHighUp, 8},
      {"high guard from another crouching move", true, kMoveGuardLow, 5, kMoveGuardHighUp, 1},
      {"high guard while standing up: same progress", true, up, 3, kMoveGuardHighUp, 3},
      {"high guard from a standing move", true, kOther, 5, kMoveGuardHigh, 1},
      {"high guard kept while it loops", true, kMoveGuardHigh, 12, kMoveGuardHigh, 12},
      {"low guard from the high guard coming up", false, kMoveGuardHighUp, 2, kMoveGuardLowDown, 8},
      {"low guard while standing up: mirrored progress", false, up, 3, kMoveGuardLowDown, 7},
      {"low guard from a standing move", false, kOther, 5, kMoveGuardLowDown, 1},
      {"low guard while crouching down: same progress", false, down, 3, kMoveGuardLowDown, 3},
      {"low guard from the crouch", false, MoveSlot(p1(), 1), 9, kMoveGuardLow, 1},
      {"low guard kept while it loops", false, kMoveGuardLow, 12, kMoveGuardLow, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartMove(p1(), c.from);
    SetFS32(p1(), fgt::kFrame, c.frame);
    if (c.high) HighGuardFrame(p1()); else LowGuardFrame(p1());
    EXPECT_EQ(MoveNumber(p1()), c.move);
    EXPECT_EQ(MoveFrame(p1()), c.expectedFrame);
  }
  // A move that has played out gives way to the guard's own.
  StartMove(p1(), kMoveGuardLowDown);
  SetFS32(p1(), fgt::kFrame, 9);
  HighGuardFrame(p1());
  EXPECT_EQ(MoveNumber(p1()), kMoveGuardHighUp);
  EXPECT_EQ(MoveFrame(p1()), 1);
  StartMove(p1(), kMoveGuardHighUp);
  SetFS32(p1(), fgt::kFrame, 9);
  HighGuardFrame(p1());
  EXPECT_EQ(MoveNumber(p1()), kMoveGuardHigh);
  // Once in the looping guard move the guard bit is on.
  StartMove(p1(), kMoveGuardLow);
  ClearF32(p1(), fgt::kState, fgt::kStGuarding);
  LowGuardFrame(p1());
  EXPECT_TRUE(TestF32(p1(), fgt::kState, fgt::kStGuarding));
}

TEST_F(ReactionTest, AKnockDownFliesLandsLiesAndQueuesTheRise) {
  SetF32(p1(), fgt::kKnockVelX, 0x4000);
  SetF32(p1(), fgt::kKnockVelY, 0x30000);
  request(p1(), Command(kActDown, kFall));
  EXPECT_TRUE(TestF32(p1(), fgt::kStatus, fgt::kSuLocked));
  EXPECT_TRUE(TestF32(p1(), fgt::kStatus, fgt::kSuReaction));
  EXPECT_EQ(SubState(p1()), 1);
  act(p1());
  EXPECT_EQ(VelY(p1()), 0);  // before the take-off frame
  act(p1());                 // frame 3: launched
  EXPECT_EQ(SubState(p1()), 2);
  EXPECT_EQ(VelY(p1()), 0x30000);
  EXPECT_EQ(VelX(p1()), 0x4000);
  EXPECT_TRUE(TestF32(p1(), fgt::kStatus, fgt::kSuAnchored));
  EXPECT_TRUE(TestF32(p1(), fgt::kStatus, fgt::kSuLaunched));
  act(p1());
  EXPECT_EQ(SubState(p1()), 2);  // in flight
  // The landing releases the anchor early (frame 5): the move jumps to its
  // landing frame and the fighter lies.
  ClearF32(p1(), fgt::kStatus, fgt::kSuAnchored);
  act(p1());
  EXPECT_EQ(MoveFrame(p1()), 10);
  EXPECT_EQ(SubState(p1()), 4);
  EXPECT_FALSE(TestF32(p1(), fgt::kStatus, fgt::kSuReaction));
  int frames = 0;
  while (QueuedRequest(p1()) == 0 && frames < 30) {
    act(p1());
    ++frames;
  }
  EXPECT_EQ(frames, 11);  // past frame 20
  EXPECT_EQ(QueuedRequest(p1()), 0x180000u);
  EXPECT_EQ(MoveFrame(p1()), 20);
  EXPECT_NE(CurrentAction(p1()), 0u);  // the rise replaces it
  EXPECT_TRUE(TestF32(p1(), fgt::kStatus, fgt::kSuLocked));
}

TEST_F(ReactionTest, TheOtherKnockDownRoads) {
  // Flags 0x01: falls on the spot, lands at the landing frame.
  request(p1(), Command(kActDown, kFall, 0x01));
  EXPECT_EQ(SubState(p1()), 3);
  for (int i = 0; i < 8; ++i) act(p1());
  EXPECT_EQ(SubState(p1()), 3);
  act(p1());
  EXPECT_EQ(MoveFrame(p1()), 10);
  EXPECT_EQ(SubState(p1()), 4);
  EXPECT_FALSE(TestF32(p1(), fgt::kStatus, fgt::kSuAnchored));
  // A landing byte of 1 lands at once.
  SetUp();
  request(p1(), Command(kActDown, kFallAtOnce));
  EXPECT_EQ(SubState(p1()), 4);
  EXPECT_EQ(MoveFrame(p1()), 1);
  TearDown();
  // A move with bit 0x10000 ends the action at the landing, lock cleared.
  SetUp();
  request(p1(), Command(kActDown, kFallEnds, 0x01));
  for (int i = 0; i < 9; ++i) act(p1());
  EXPECT_EQ(CurrentAction(p1()), 0u);
  EXPECT_FALSE(TestF32(p1(), fgt::kStatus, fgt::kSuLocked));
  EXPECT_EQ(QueuedRequest(p1()), 0u);
}

TEST_F(ReactionTest, RisingWaitsForTheStunOrTheAccumulatedPresses) {
  struct Case {
    int32_t stun;       // when the rise starts
    uint32_t fast;      // accumulated by one FAST request
    int framesToRelease;  // action frames after the FAST request
  };
  // The release comes once the stun is at most three times the accumulator.
  const Case cases[] = {{31, 10, 0}, {32, 10, 1}, {2, 0, 1}, {5, 0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stun);
    SetUp();
    // The knock-down move has played out (frame 20 of 20).
    StartMove(p1(), kFall);
    SetFS32(p1(), fgt::kFrame, 19);
    OrF32(p1(), fgt::kStatus, fgt::kSuLocked);
    SetF32(p1(), fgt::kStun, static_cast<uint32_t>(c.stun));
    request(p1(), Command(kActRise));
    EXPECT_EQ(MoveNumber(p1()), c.stun <= 3 ? kLying : kLyingLong);
    EXPECT_EQ(SubState(p1()), c.stun - 1 <= 0 ? 3 : 2);
    // FAST passes the lock and adds to the accumulator.
    request(p1(), Command(kActFast, c.fast));
    EXPECT_EQ(FS32(p1(), fgt::kRiseAccum), static_cast<int32_t>(c.fast));
    for (int i = 0; i < c.framesToRelease; ++i) {
      EXPECT_EQ(SubState(p1()), 2) << i;
      EXPECT_TRUE(TestF32(p1(), fgt::kStatus, fgt::kSuLocked));
      act(p1());
    }
    EXPECT_EQ(SubState(p1()), 3);
    EXPECT_EQ(Stun(p1()), 0);
    EXPECT_FALSE(TestF32(p1(), fgt::kStatus, fgt::kSuLocked));
    // With no further input it gets up plainly 20 frames after the release.
    for (int i = 0; i < 19; ++i) act(p1());
    EXPECT_EQ(SubState(p1()), 3);
    act(p1());
    EXPECT_EQ(SubState(p1()), 4);
    EXPECT_EQ(MoveNumber(p1()), MoveSlot(p1(), 54));
    TearDown();
  }
}

TEST_F(ReactionTest, AKnockedOutOrHeldDownFighterStaysDown) {
  for (bool knockedOut : {true, false}) {
    SCOPED_TRACE(knockedOut);
    SetUp();
    StartMove(p1(), kFall);
    SetFS32(p1(), fgt::kFrame, 19);
    if (knockedOut) {
      SetF32(p1(), fgt::kLife, 0);
    } else {
      OrF32(p1(), fgt::kState, fgt::kStStayDown);
    }
    request(p1(), Command(kActRise));
    EXPECT_EQ(SubState(p1()), 5);
    for (int i = 0; i < 50; ++i) act(p1());
    EXPECT_EQ(MoveNumber(p1()), kFall);
    EXPECT_EQ(MoveFrame(p1()), 20);
    EXPECT_NE(CurrentAction(p1()), 0u);
    TearDown();
  }
}

TEST_F(ReactionTest, TheRiseMoveFollowsTheRequestVariantTheSideAndTheRoom) {
  for (int s = 54; s <= 71; ++s) {
    moves_->set(600 + s, MoveOf(30));
    SetF32(p1(), fgt::kMoveSlots + 4u * s, 600 + s);
  }
  struct Case {
    uint32_t flags;
    bool second;
    int32_t distance, behind, ahead;
    int slot;
  };
  const Case cases[] = {
      {0, false, 0x20000, 0x40000, 0x40000, 54},  {0, true, 0x20000, 0x40000, 0x40000, 55},
      {3, false, 0x20000, 0, 0, 62},              {3, true, 0x20000, 0, 0, 63},
      {5, false, 0x18000, 0, 0, 69},              {5, false, 0x18001, 0, 0, 68},
      {5, true, 0x18000, 0, 0, 71},               {5, true, 0x1999A, 0, 0, 70},
      {6, false, 0x18000, 0, 0, 65},              {6, false, 0x20000, 0, 0, 64},
      {6, true, 0x18000, 0, 0, 67},               {6, true, 0x20000, 0, 0, 66},
      {7, false, 0, 0x1999A, 0, 61},              {7, false, 0, 0x19999, 0, 54},
      {7, true, 0, 0x40000, 0, 55},               {8, false, 0, 0, 0x40000, 54},
      {8, true, 0, 0, 0x2999A, 60},               {8, true, 0, 0, 0x29999, 55},
      {9, false, 0, 0, 0, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flags " << c.flags << " second " << c.second << " distance " << c.distance);
    StartMove(p1(), kLying);
    SetF8(p1(), fgt::kSubState, 3);
    SetF32(p1(), fgt::kActionFrame, 0);
    SetF32(p1(), fgt::kSituation, c.second ? situation::kOpponentBehind : 0);
    SetFS32(p1(), fgt::kDistance, c.distance);
    SetFS32(p1(), fgt::kFreeBehind, c.behind);
    SetFS32(p1(), fgt::kFreeAhead, c.ahead);
    OrF32(p1(), fgt::kStatus, fgt::kSuMirrored);
    SetF32(p1(), fgt::kActionFrame, c.flags == 0 ? 20 : 0);
    RiseFrame(p1(), c.flags);
    EXPECT_EQ(MoveNumber(p1()), 600u + c.slot);
    EXPECT_EQ(SubState(p1()), 4);
    EXPECT_FALSE(TestF32(p1(), fgt::kStatus, fgt::kSuMirrored));
  }
}

TEST_F(ReactionTest, ARollGoesToTheSideWithRoomOrNotAtAll) {
  for (int s = 54; s <= 71; ++s) {
    moves_->set(600 + s, MoveOf(30));
    SetF32(p1(), fgt::kMoveSlots + 4u * s, 600 + s);
  }
  // Facing +x (heading -0x4000): the sides are +z and -z (cos, sin of the facing).
  SetFS32(p1(), fgt::kFacing, -0x4000);
  struct Case {
    const char* what;
    int32_t x, z;
    int slot;
  };
  // The + side moves by (cos f, sin f) = (0, -1), the - side by (0, +1).
  const Case cases[] = {
      {"both free, the + side nearer the centre", 0, 0x8000, 58},
      {"both free, the - side nearer the centre", 0, -0x8000, 56},
      {"the - side would reach the edge", 0, 0x30000, 58},
      {"the + side would reach the edge", 0, -0x30000, 56},
      // At a corner both sides leave a joint within 0.2 of an edge.
      {"a ring corner", 0x3D000, 0x8000, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int j : {0, 1, 12}) {
      SetFS32(p1(), fgt::kJoints + 12u * j, c.x);
      SetFS32(p1(), fgt::kJoints + 12u * j + 8, c.z);
    }
    StartMove(p1(), kLying);
    SetF8(p1(), fgt::kSubState, 3);
    RiseFrame(p1(), 4);
    EXPECT_EQ(MoveNumber(p1()), 600u + c.slot);
  }
}

// The real move set: a standing fighter knocked down flies, lands, lies and gets
// up again, back in the stance.
TEST_F(ReactionTest, AKnockDownInTheFightEndsBackOnTheFeet) {
  useBuiltinMoves(0, 2);
  for (uint8_t* f : {p1(), p2()}) SetF32(f, fgt::kQueued, Command(kActKamae));
  for (int i = 0; i < 10; ++i) fightFrame();
  SetF32(p1(), fgt::kLife, 100);
  SetF32(p1(), fgt::kKnockVelY, 0x3000);
  SetF32(p1(), fgt::kKnockVelX, static_cast<uint32_t>(-0x800));
  SetF32(p1(), fgt::kStun, 10);
  SetF32(p1(), fgt::kQueued, Command(kActDown, content::arena::mv::kKnockDown88));
  int32_t highest = 0;
  fightFrame();
  ASSERT_EQ(CommandIndex(CurrentAction(p1())), static_cast<uint32_t>(kActDown)) << std::hex << CurrentAction(p1());
  int landed = fightUntil(
      [&] {
        highest = std::max(highest, JointY(p1(), 0));
        return SubState(p1()) == 4;
      },
      120);
  ASSERT_GT(landed, 0);
  EXPECT_GT(highest, 0x10000);  // it flew
  EXPECT_LT(PosX(p1()), -0x10000);  // backward
  int rising = fightUntil([&] { return CommandIndex(CurrentAction(p1())) == kActRise; }, 120);
  ASSERT_GT(rising, 0);
  int up = fightUntil([&] { return CurrentAction(p1()) == 0; }, 300);
  ASSERT_GT(up, 0);
  EXPECT_FALSE(TestF32(p1(), fgt::kStatus, fgt::kSuLocked));
  EXPECT_EQ(PosY(p1()), 0);
}

}  // namespace
}  // namespace arena
