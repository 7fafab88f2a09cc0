// The action protocol: queued requests and locks, the throw and reversal clash,
// the request entries accepting and refusing, the follow-up step, the frame
// clamp, and the ground actions' handlers.
#include <gtest/gtest.h>

#include <string>

#include "arena/data/fdata.h"
#include "arena/fighters/actions.h"
#include "arena/fighters/move_step.h"
#include "arena/fighters/moves.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "arena/machine/workram_map.h"
#include "content/arena/moveset.h"
#include "tests/arena/fighters/fighter_fixture.h"
#include "tests/arena/fighters/move_table_fixture.h"

namespace arena {
namespace {

using content::arena::MoveRecordDesc;
using testing::MoveOf;

// Move numbers of the test table.
enum : uint32_t {
  kStance = 500, kStandUp = 501, kWalkStart = 502, kWalkFar = 503, kWalkNear = 504, kJump = 505, kJump2 = 506,
  kStep = 507, kRunStart = 508, kTurn = 509, kCrouchDown = 510, kCrouch = 511, kBackWalk = 512, kPunch = 513,
  kOwnJump = 514, kThrow = 515, kReverse = 516, kFollow = 517, kFollowClose = 518, kGuard = 519, kLong = 520,
  kSixty = 521,
};

class ActionsTest : public testing::FighterTest {
 protected:
  void SetUp() override {
    FighterTest::SetUp();
    moves_ = std::make_unique<testing::TestMoveTable>();
    MoveRecordDesc stance = MoveOf(40);
    stance.fields[10] = {kStance};
    moves_->set(kStance, stance);
    moves_->set(kStandUp, MoveOf(8, fgt::kStWindowPassed));
    moves_->set(kWalkStart, MoveOf(10, fgt::kStCarryRoot));
    moves_->set(kWalkFar, MoveOf(24, fgt::kStCarryRoot));
    moves_->set(kWalkNear, MoveOf(24, fgt::kStCarryRoot));
    MoveRecordDesc jump = MoveOf(44, fgt::kStJump | fgt::kStAirborne);
    jump.fields[2] = content::arena::motionControl({6, 20, 40, 0, 0xE000, 0});
    moves_->set(kJump, jump);
    moves_->set(kJump2, jump);
    MoveRecordDesc own = jump;
    own.fields[2][0] = 9;  // its own jump move (word 0 not 0)
    moves_->set(kOwnJump, own);
    moves_->set(kStep, MoveOf(14, fgt::kStCarryRoot));
    moves_->set(kRunStart, MoveOf(12, fgt::kStCarryRoot));
    moves_->set(kTurn, MoveOf(12, fgt::kStTurnNext));
    moves_->set(kCrouchDown, MoveOf(8, fgt::kStCrouching | fgt::kStWindowPassed));
    moves_->set(kCrouch, MoveOf(40, fgt::kStCrouching));
    moves_->set(kBackWalk, MoveOf(24, fgt::kStCarryRoot));
    MoveRecordDesc punch = MoveOf(18, fgt::kStAttacking | fgt::kStAttackRunning);
    punch.fields[0] = {3, 7, 12};
    moves_->set(kPunch, punch);
    MoveRecordDesc thr = MoveOf(50, fgt::kStAttackRunning);
    content::arena::ThrowData t;
    t.thrownMove = 600;
    t.damage = 33;
    t.reach = 0x15000;
    thr.fields[4] = content::arena::throwData(t);
    moves_->set(kThrow, thr);
    MoveRecordDesc rev = thr;
    t.thrownMove = 601;
    t.damage = 21;
    t.reach = 0x17000;
    rev.fields[4] = content::arena::throwData(t);
    moves_->set(kReverse, rev);
    MoveRecordDesc withFollow = MoveOf(30);
    withFollow.fields[11] = {8, kFollow, kFollowClose};  // slot 0
    withFollow.fields[12] = {0, kFollow, 0};             // slot 1: frame 0
    moves_->set(kLong, withFollow);
    moves_->set(kGuard, MoveOf(30, fgt::kStGuarding));
    moves_->set(kSixty, MoveOf(60));
    // One constant motion for every move, so that the pose update keeps the move.
    content::arena::MotionRecordDesc still;
    still.length = 255;
    testing::PlaceMotion(1, 0x1000, content::arena::encodeMotionRecord(still));
    for (int n = 2; n <= 874; ++n) SetLow32(kMotionPointerTable + 4u * n, Addr(WorkRamLow + 0x1000));
    for (int p = 0; p < 2; ++p) {
      testing::SetUpFighter(p, p ? 2 : 0, 0, p ? 0x18000 : -0x18000, p ? 0x4000 : -0x4000);
      uint8_t* f = FighterOf(p);
      auto slot = [&](std::initializer_list<int> slots, uint32_t m) {
        for (int n : slots) SetF32(f, fgt::kMoveSlots + 4u * n, m);
      };
      slot({0}, kStance);
      slot({25}, kStandUp);
      slot({72}, kWalkStart);
      slot({154}, kWalkFar);
      slot({155}, kWalkNear);
      slot({32}, kJump);
      slot({43}, kJump2);
      slot({78, 111, 112, 113}, kStep);
      slot({151, 152, 153}, kRunStart);
      slot({22, 31}, kTurn);
      slot({2}, kCrouchDown);
      slot({1}, kCrouch);
      slot({73, 85, 84}, kBackWalk);
      StartMove(f, kStance);
    }
  }
  void TearDown() override {
    moves_.reset();
    FighterTest::TearDown();
  }
  // One action frame of both fighters, player 1 first.
  void frame() {
    ActionFrame(p1());
    ActionFrame(p2());
  }
  void request(uint8_t* f, uint32_t w) { SetF32(f, fgt::kRequest, w); }

  std::unique_ptr<testing::TestMoveTable> moves_;
};

TEST_F(ActionsTest, RequestEntriesAcceptAndRefuse) {
  struct Case {
    const char* what;
    uint32_t current;   // +840 before
    uint8_t sub;        // +7053 before
    uint32_t state;     // +1304 before (after the stance start)
    uint32_t req;
    uint32_t action;    // +840 after
    uint8_t subAfter;
  } cases[] = {
      {"KAMAE keeps the sub-state", 0, 5, 0, 0x10000, 0x10000, 5},
      {"FWALK bare while FWALK runs: refused", 0x20000, 3, 0, 0x20000, 0x20000, 3},
      {"FWALK with a parameter: accepted", 0x20000, 3, 0, 0x20005, 0x20005, 0},
      {"FWALK while walking back: accepted", 0x30000, 3, 0, 0x20000, 0x20000, 0},
      {"BWALK repeated: accepted", 0x30000, 3, 0, 0x30000, 0x30000, 0},
      {"JUMP_ATTACK on the ground: refused", 0x10000, 2, 0, 0x120000 | kPunch, 0x10000, 2},
      {"JUMP_ATTACK in the air with an attack running: refused", 0x40000, 2, fgt::kStJump | fgt::kStAttackRunning,
       0x120000 | kPunch, 0x40000, 2},
      {"HYOKE while the evade lock is set: refused", 0x10000, 2, 0, 0x140000, 0x10000, 2},
      {"an index outside the table: dropped", 0x10000, 2, 0, 0x300000, 0x10000, 2},
      {"FAST adds, the action stays", 0x10000, 2, 0, 0x160007, 0x10000, 2},
      {"MOTION", 0x10000, 2, 0, kPunch, kPunch, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t* f = p1();
    StartMove(f, kStance);
    SetF32(f, fgt::kAction, c.current);
    SetF8(f, fgt::kSubState, c.sub);
    SetF32(f, fgt::kState, c.state);
    SetF8(f, fgt::kAttackLevel, std::string(c.what).find("evade") != std::string::npos ? 1 : 0);
    SetF32(f, fgt::kRiseAccum, 0);
    request(f, c.req);
    DispatchRequest(f);
    EXPECT_EQ(CurrentAction(f), c.action);
    EXPECT_EQ(SubState(f), c.subAfter);
    EXPECT_EQ(Request(f), 0u);  // gone, whether accepted or not
    if (CommandIndex(c.req) == kActFast) {
      EXPECT_EQ(F32(f, fgt::kRiseAccum), 7u);
    }
  }
}

TEST_F(ActionsTest, JumpStarts) {
  struct Case {
    uint16_t character;
    uint32_t req;
    uint32_t jumpTime;  // +1300 after (0x99 = left as it was)
    int32_t direction;
    uint32_t move;
  } cases[] = {
      {0, 0x40000, 36, 0, kJump},
      {1, 0x40000, 44, 0, kJump},
      {0, 0x50000, 36, 0x10000, kJump},
      {0, 0x60000, 36, -0x10000, kJump},
      {0, 0x50000 | kPunch, 36, 0x10000, kJump},    // the parameter has no jump field word: slot 32
      {0, 0x40000 | kOwnJump, 36, 0, kOwnJump},     // its own jump move
      {0, 0x130000, 0x99, 0, kJump},                // SJUMP on the ground keeps the jump time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.req);
    uint8_t* f = p1();
    StartMove(f, kStance);
    SetF16(f, fgt::kCharacter, c.character);
    SetF32(f, fgt::kJumpTime, 0x99);
    request(f, c.req);
    DispatchRequest(f);
    EXPECT_EQ(F32(f, fgt::kJumpTime), c.jumpTime);
    EXPECT_EQ(FS32(f, fgt::kJumpDir), c.direction);
    EXPECT_EQ(MoveNumber(f), c.move);
    EXPECT_EQ(CommandIndex(CurrentAction(f)), CommandIndex(c.req));
    if (c.direction > 0) {
      EXPECT_TRUE(CurrentAction(f) & kReqJumpForward);
    }
  }
}

TEST_F(ActionsTest, AirborneAttacksAndTheSecondJump) {
  uint8_t* f = p1();
  StartMove(f, kJump);
  SetF32(f, fgt::kAction, 0x40000);
  SetF8(f, fgt::kSubState, 1);
  SetFS32(f, fgt::kFrame, 4);
  // In the air before sub-state 2: COM_SJUMP restarts the second jump move,
  // keeping the frame (below the take-off frame).
  request(f, 0x130000);
  DispatchRequest(f);
  EXPECT_EQ(MoveNumber(f), kJump2);
  EXPECT_EQ(MoveFrame(f), 4);
  EXPECT_EQ(F32(f, fgt::kJumpTime), 40u - 6u + 3u);
  EXPECT_EQ(CurrentAction(f), 0x130000u);
  // From sub-state 2 a bare SJUMP is refused; with a move it is an air attack.
  SetF8(f, fgt::kSubState, 2);
  SetF32(f, fgt::kState, fgt::kStJump);
  request(f, 0x130000);
  DispatchRequest(f);
  EXPECT_EQ(CurrentAction(f), 0x130000u);
  EXPECT_EQ(MoveNumber(f), kJump2);
  request(f, 0x130000 | kPunch);
  DispatchRequest(f);
  EXPECT_EQ(MoveNumber(f), kPunch);
  EXPECT_TRUE(TestF32(f, fgt::kState, fgt::kStAttackRunning));
  // With the landing-byte flag no move starts: the start frame comes from field 2.
  StartMove(f, kJump);
  SetF32(f, fgt::kState, fgt::kStJump);
  request(f, 0x1120000 | kOwnJump);
  DispatchRequest(f);
  EXPECT_EQ(MoveNumber(f), kJump);
  EXPECT_EQ(F8(f, fgt::kAirAttackStart), 40);
  // Toward the opponent: the target point is the opponent's root.
  SetF32(p2(), fgt::kJoints, 0x12345);
  SetF32(f, fgt::kState, fgt::kStJump);
  request(f, 0x4120000 | kPunch);
  DispatchRequest(f);
  EXPECT_EQ(F32(f, fgt::kTargetX), 0x12345u);
}

TEST_F(ActionsTest, ShiftArmsAFollowUpAndRiseAddsWhileRising) {
  uint8_t* f = p1();
  StartMove(f, kLong);
  request(f, 0x170005);  // an empty slot: nothing
  DispatchRequest(f);
  EXPECT_EQ(F8(f, fgt::kArmedFrame), 0);
  request(f, 0x170000);
  DispatchRequest(f);
  EXPECT_EQ(F8(f, fgt::kArmedSlot), 0);
  EXPECT_EQ(F8(f, fgt::kArmedFrame), 8);
  request(f, 0x170063);  // a slot beyond the table: nothing
  DispatchRequest(f);
  EXPECT_EQ(F8(f, fgt::kArmedSlot), 0);
  // RISE: started with sub-state 0; while it runs the 0x01 form only adds.
  SetF8(f, fgt::kSubState, 4);
  request(f, 0x180000);
  DispatchRequest(f);
  EXPECT_EQ(CurrentAction(f), 0x180000u);
  EXPECT_EQ(SubState(f), 0);
  SetF8(f, fgt::kSubState, 3);
  SetF32(f, fgt::kRiseAccum, 10);
  request(f, 0x1180004);
  DispatchRequest(f);
  EXPECT_EQ(F32(f, fgt::kRiseAccum), 14u);
  EXPECT_EQ(CurrentAction(f), 0x180000u);
  request(f, 0x5180004);  // other flags: the action word changes, the sub-state stays
  DispatchRequest(f);
  EXPECT_EQ(CurrentAction(f), 0x5180004u);
  EXPECT_EQ(SubState(f), 3);
}

TEST_F(ActionsTest, QueuedRequestsAndLocks) {
  uint8_t* f = p1();
  struct Case {
    const char* what;
    uint32_t status, queued, req;
    uint32_t taken;  // +832 after the take
  } cases[] = {
      {"a queued request replaces the request", 0, 0x180000, 0x20000, 0x180000},
      {"knocked out: the request is dropped", fgt::kSuKnockedOut, 0, 0x20000, 0},
      {"knocked out: a queued RISE still comes through", fgt::kSuKnockedOut, 0x180000, 0x20000, 0x180000},
      {"locked: FAST passes", fgt::kSuLocked, 0, 0x160001, 0x160001},
      {"locked: RISE passes", fgt::kSuLocked, 0, 0x180000, 0x180000},
      {"locked: KAMAE is dropped", fgt::kSuLocked, 0, 0x10000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetF32(f, fgt::kStatus, c.status);
    SetF32(f, fgt::kQueued, c.queued);
    request(f, c.req);
    Cpu.r[9] = Addr(f);
    Fgt_TakeQueuedRequest();
    EXPECT_EQ(Request(f), c.taken);
    EXPECT_EQ(QueuedRequest(f), 0u);
  }
}

TEST_F(ActionsTest, ThrowsWinOverReversalsAndBothThrowingTakeTurns) {
  struct Case {
    const char* what;
    uint32_t a, b, counter;
    int thrower;  // 0 player 1, 1 player 2, -1 none (a reversal)
  } cases[] = {
      {"player 1 throws", 0xF0000 | kThrow, 0x20000, 0, 0},
      {"both, even frame: player 1", 0xF0000 | kThrow, 0xF0000 | kThrow, 4, 0},
      {"both, odd frame: player 2", 0xF0000 | kThrow, 0xF0000 | kThrow, 5, 1},
      {"a reversal loses to a throw", 0x260000 | kReverse, 0xF0000 | kThrow, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetRam32(fight::kFrameCounter, c.counter);
    SetF32(p1(), fgt::kStatus, 0);
    SetF32(p2(), fgt::kStatus, fgt::kSuThrower);
    SetF32(p1(), fgt::kQueued, c.a);
    SetF32(p2(), fgt::kQueued, c.b);
    ResolveClash(p1(), p2());
    uint8_t* thrower = FighterOf(c.thrower);
    uint8_t* other = FighterOf(1 - c.thrower);
    EXPECT_TRUE(TestF32(thrower, fgt::kStatus, fgt::kSuThrower));
    EXPECT_FALSE(TestF32(other, fgt::kStatus, fgt::kSuThrower));
    EXPECT_EQ(Request(other), 0x100000u + 600);
    EXPECT_EQ(F8(other, fgt::kPower), 33);
    EXPECT_EQ(CommandIndex(Request(thrower)), kActNage);
  }
  // A reversal alone: the other fighter is being reversed; both take the reach.
  SetF32(p1(), fgt::kQueued, 0);
  SetF32(p2(), fgt::kQueued, 0);
  request(p1(), 0x20000);
  request(p2(), 0x260000 | kReverse);
  ResolveClash(p1(), p2());
  EXPECT_EQ(Request(p1()), 0x270000u + 601);
  EXPECT_EQ(F8(p1(), fgt::kPower), 21);
  EXPECT_EQ(F32(p1(), fgt::kReach), 0x17000u);
  EXPECT_EQ(F32(p2(), fgt::kReach), 0x17000u);
  // The accept of a throw request restarts the action frame counter.
  DispatchRequest(p1());
  EXPECT_EQ(CurrentAction(p1()), 0x270000u + 601);
  EXPECT_EQ(F32(p1(), fgt::kActionFrame), 1u);
}

TEST_F(ActionsTest, FramesAdvanceUnlessFrozenPausedOrPlayingBack) {
  uint8_t* f = p1();
  SetF32(f, fgt::kAction, 0x10000);
  const uint32_t frame = F32(f, fgt::kFrame), counter = F32(f, fgt::kActionFrame);
  ActionFrame(f);
  EXPECT_EQ(F32(f, fgt::kFrame), frame + 1);
  EXPECT_EQ(F32(f, fgt::kActionFrame), counter + 1);
  for (uint32_t frozen : {fgt::kSuFrozen, fgt::kSuFreezeOnce}) {
    SetF32(f, fgt::kStatus, frozen);
    ActionFrame(f);
    EXPECT_EQ(F32(f, fgt::kFrame), frame + 1);
  }
  SetF32(f, fgt::kStatus, 0);
  SetF32(f, fgt::kQueued, 0x20000);
  SetRam32(fight::kPauseFlags, 1);
  ActionFrame(f);
  EXPECT_EQ(F32(f, fgt::kFrame), frame + 1);
  EXPECT_EQ(QueuedRequest(f), 0x20000u);
  SetRam32(fight::kPauseFlags, 0);
  SetRam32(wram::kGameState, wram::kGameStatePlayback);
  ActionFrame(f);
  EXPECT_EQ(QueuedRequest(f), 0x20000u);
  SetRam32(wram::kGameState, 0);
  // Player 2's frame takes no queued requests itself.
  SetF32(p2(), fgt::kQueued, 0x20000);
  ActionFrame(p2());
  EXPECT_EQ(QueuedRequest(p2()), 0x20000u);
  ActionFrame(f);
  EXPECT_EQ(QueuedRequest(p2()), 0u);
  EXPECT_EQ(Request(p2()), 0x20000u);
  EXPECT_EQ(CurrentAction(f), 0x20000u);  // its own queued FWALK, taken and accepted
}

TEST_F(ActionsTest, TheArmedFollowUpStartsAtItsFrame) {
  uint8_t* f = p1();
  StartMove(f, kLong);
  SetF32(f, fgt::kAction, 0);
  SetF8(f, fgt::kArmedSlot, 0);
  SetF8(f, fgt::kArmedFrame, 8);
  SetFS32(f, fgt::kDistance, 0x20000);
  SetFS32(f, fgt::kFrame, 6);  // the frame becomes 7: not yet
  ActionFrame(f);
  EXPECT_EQ(MoveNumber(f), kLong);
  EXPECT_EQ(MoveFrame(f), 7);
  SetFS32(f, fgt::kFrame, 7);
  ActionFrame(f);
  EXPECT_EQ(MoveNumber(f), kFollow);
  // The follow-up step leaves the armed frame, but the new move's start clears it.
  EXPECT_EQ(F8(f, fgt::kArmedFrame), 0);
  // Close to the opponent the close variant.
  StartMove(f, kLong);
  SetF8(f, fgt::kArmedFrame, 8);
  SetFS32(f, fgt::kDistance, 0x18000);
  SetFS32(f, fgt::kFrame, 9);
  ActionFrame(f);
  EXPECT_EQ(MoveNumber(f), kFollowClose);
  // An empty slot disarms.
  StartMove(f, kLong);
  SetF8(f, fgt::kArmedSlot, 3);
  SetF8(f, fgt::kArmedFrame, 2);
  ActionFrame(f);
  EXPECT_EQ(F8(f, fgt::kArmedFrame), 0);
  EXPECT_EQ(MoveNumber(f), kLong);
}

TEST_F(ActionsTest, TheFrameClampHoldsAnAnchoredMove) {
  uint8_t* f = p1();
  StartMove(f, kJump);  // landing frame 40, clamp floor 20
  SetF32(f, fgt::kStatus, fgt::kSuAnchored | fgt::kSuLaunched);
  SetFS32(f, fgt::kVelY, -1);
  SetF16(f, fgt::kFramesToLanding, 30);  // L = 11
  SetFS32(f, fgt::kFrame, 25);
  ActionFrame(f);
  EXPECT_EQ(MoveFrame(f), 25);  // advanced, then held
  EXPECT_FALSE(TestF32(f, fgt::kStatus, fgt::kSuLaunched));
  SetFS32(f, fgt::kFrame, 8);
  ActionFrame(f);
  EXPECT_EQ(MoveFrame(f), 9);  // within L: runs
  SetF16(f, fgt::kFramesToLanding, 5);  // L = 36
  SetFS32(f, fgt::kFrame, 30);
  ActionFrame(f);
  EXPECT_EQ(MoveFrame(f), 31);
}

// --- Ground handlers ----------------------------------------------------------------------

TEST_F(ActionsTest, StanceAndCrouch) {
  uint8_t* f = p1();
  // The stance move already playing: only the guarding bit changes.
  StartMove(f, kStance);
  SetFS32(f, fgt::kFrame, 12);
  SetF32(f, fgt::kState, fgt::kStGuarding);
  SetF32(f, fgt::kAction, 0x10000);
  RunCurrentAction(f);
  EXPECT_EQ(MoveFrame(f), 12);
  EXPECT_EQ(MoveState(f), 0u);
  // From a guard move the stance comes through move 161.
  StartMove(f, kGuard);
  RunCurrentAction(f);
  EXPECT_EQ(MoveNumber(f), kMoveStanceFromGuard);
  // Crouching: the stand-up move.
  StartMove(f, kCrouch);
  RunCurrentAction(f);
  EXPECT_EQ(MoveNumber(f), kStandUp);
  // In the hit window's aftermath the stance waits.
  StartMove(f, kPunch);
  SetF32(f, fgt::kState, fgt::kStWindowPassed);
  RunCurrentAction(f);
  EXPECT_EQ(MoveNumber(f), kPunch);
  // The crouch: down, then the crouch move.
  StartMove(f, kStance);
  SetF32(f, fgt::kAction, 0x70000);
  RunCurrentAction(f);
  EXPECT_EQ(MoveNumber(f), kCrouchDown);
  StartMove(f, kCrouch);
  SetFS32(f, fgt::kFrame, 5);
  RunCurrentAction(f);
  EXPECT_EQ(MoveFrame(f), 5);
}

TEST_F(ActionsTest, ProgressKeepingRestarts) {
  uint8_t* f = p1();
  MoveRecordDesc twenty = MoveOf(20);
  moves_->set(530, twenty);
  moves_->set(531, MoveOf(30));
  StartMove(f, 530);
  SetFS32(f, fgt::kFrame, 10);
  RestartSameProgress(f, 531);
  EXPECT_EQ(MoveNumber(f), 531u);
  EXPECT_EQ(MoveFrame(f), 15);
  StartMove(f, 530);
  SetFS32(f, fgt::kFrame, 10);
  RestartMirroredProgress(f, 531);
  EXPECT_EQ(MoveFrame(f), 18);
  // A move of no length has no progress to keep.
  moves_->setCells(532, {0, 0, 0, 7, 0});
  StartMove(f, 532);
  SetFS32(f, fgt::kFrame, 10);
  RestartSameProgress(f, 531);
  EXPECT_EQ(MoveFrame(f), 1);
}

TEST_F(ActionsTest, WalkingForwardPicksTheNextStepByDistance) {
  uint8_t* f = p1();
  SetF32(f, fgt::kAction, 0x20000);
  SetF8(f, fgt::kSubState, 0);
  RunCurrentAction(f);  // from the stance: the walk start
  EXPECT_EQ(MoveNumber(f), kWalkStart);
  for (auto [distance, next] : {std::pair<int32_t, uint32_t>{0x28000, kWalkNear}, {0x30000, kWalkFar}}) {
    SCOPED_TRACE(distance);
    StartMove(f, kWalkStart);
    SetF8(f, fgt::kSubState, 0);
    SetFS32(f, fgt::kDistance, distance);
    RunCurrentAction(f);  // sub-state 1
    EXPECT_EQ(SubState(f), 1);
    SetFS32(f, fgt::kFrame, 11);
    RunCurrentAction(f);
    EXPECT_EQ(MoveNumber(f), next);
  }
  // Walking back until the move's state bits say so.
  SetF32(f, fgt::kAction, 0x30000);
  RunCurrentAction(f);
  EXPECT_EQ(MoveNumber(f), kBackWalk);
  SetFS32(f, fgt::kFrame, 9);
  RunCurrentAction(f);
  EXPECT_EQ(MoveFrame(f), 9);  // the back walk is its own alternative: it plays on
  SetF32(f, fgt::kState, 0x1420);
  RunCurrentAction(f);
  EXPECT_EQ(CurrentAction(f), 0u);
}

TEST_F(ActionsTest, OneMoveActionsEndWithTheirMove) {
  uint8_t* f = p1();
  SetF32(f, fgt::kAction, kPunch);
  SetF8(f, fgt::kSubState, 0);
  for (int i = 0; i < 18; ++i) {
    ActionFrame(f);
    StepMove(f);
  }
  EXPECT_EQ(CurrentAction(f), kPunch);
  ActionFrame(f);
  StepMove(f);
  ActionFrame(f);
  EXPECT_EQ(CurrentAction(f), 0u);
}

TEST_F(ActionsTest, RunEndsAtTheRingLimit) {
  uint8_t* f = p1();
  SetRam32(fight::kRingHalfSize, 0x40000);
  SetFS32(f, fgt::kJoints, 0x60000);  // ring half-size + 2.0
  SetF32(f, fgt::kAction, 0x250000);
  SetF8(f, fgt::kSubState, 0);
  RunCurrentAction(f);
  EXPECT_EQ(CurrentAction(f), 0u);
  EXPECT_EQ(MoveNumber(f), kStance);
  SetFS32(f, fgt::kJoints, 0x5FFFF);
  SetF32(f, fgt::kAction, 0x250000);
  RunCurrentAction(f);
  EXPECT_EQ(MoveNumber(f), kStep);
  EXPECT_EQ(SubState(f), 1);
}

TEST_F(ActionsTest, EvasionTimedAgainstTheAttack) {
  uint8_t* f = p1();
  uint8_t* o = p2();
  moves_->set(kMoveEvade, MoveOf(20));
  struct Case {
    int attackStart, opponentFrame, frame;
  } cases[] = {{10, 8, 4}, {20, 10, 1}, {8, 8, 5}, {12, 8, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attackStart - c.opponentFrame);
    SetF8(o, fgt::kAttackStart, static_cast<uint8_t>(c.attackStart));
    SetFS32(o, fgt::kFrame, c.opponentFrame);
    SetF32(o, fgt::kState, 0);
    SetF32(f, fgt::kAction, 0x140000);
    SetF8(f, fgt::kSubState, 0);
    RunCurrentAction(f);
    EXPECT_EQ(MoveNumber(f), kMoveEvade);
    EXPECT_EQ(MoveFrame(f), c.frame);
  }
  // Held on its fifth frame while the opponent attacks.
  SetF8(f, fgt::kSubState, 2);
  SetFS32(f, fgt::kFrame, 9);
  SetF32(o, fgt::kState, fgt::kStAttacking);
  RunCurrentAction(f);
  EXPECT_EQ(MoveFrame(f), 5);
}

TEST_F(ActionsTest, CancelRunsTheMoveBackward) {
  uint8_t* f = p1();
  MoveRecordDesc d = MoveOf(20, fgt::kStAttackRunning);
  d.fields[7] = {0, 4};  // the cancel floor
  moves_->set(540, d);
  StartMove(f, 540);
  SetFS32(f, fgt::kFrame, 9);
  SetF32(f, fgt::kAction, 0x230000);
  std::vector<int> shown;
  for (int i = 0; i < 5 && CurrentAction(f) != 0; ++i) {
    ActionFrame(f);
    if (CurrentAction(f) != 0) shown.push_back(MoveFrame(f));
  }
  EXPECT_EQ(shown, (std::vector<int>{8, 7, 6, 5}));
  EXPECT_EQ(CurrentAction(f), 0u);
  EXPECT_EQ(MoveNumber(f), 0u);
  EXPECT_FALSE(TestF32(f, fgt::kState, fgt::kStAttackRunning));
}

}  // namespace
}  // namespace arena
