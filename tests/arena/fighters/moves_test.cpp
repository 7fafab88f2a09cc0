// Move records, the field reader, the move start family and the move step.
#include <gtest/gtest.h>

#include <cstring>

#include "arena/data/fdata.h"
#include "arena/fighters/move_step.h"
#include "arena/fighters/moves.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "arena/shell/glue.h"
#include "arena/shell/sound.h"
#include "content/arena/moveset.h"
#include "tests/arena/fighters/fighter_fixture.h"
#include "tests/arena/fighters/move_table_fixture.h"

namespace arena {
namespace {

using content::arena::MoveRecordDesc;
using testing::MoveOf;

int32_t fx16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

class MovesTest : public testing::FighterTest {
 protected:
  void SetUp() override {
    FighterTest::SetUp();
    moves_ = std::make_unique<testing::TestMoveTable>();
    testing::SetUpFighter(0, 0, 0, 0, 0);
    f_ = p1();
    SetF32(f_, fgt::kMoveSlots, 5);  // the stance move
    // Every move has a motion (one constant record), so that the pose update
    // keeps the move it is given.
    content::arena::MotionRecordDesc still;
    still.length = 255;
    const content::arena::Bytes image = content::arena::encodeMotionRecord(still);
    testing::PlaceMotion(1, 0x1000, image);
    for (int n = 2; n <= 874; ++n) SetLow32(kMotionPointerTable + 4u * n, Addr(WorkRamLow + 0x1000));
  }
  void TearDown() override {
    moves_.reset();
    FighterTest::TearDown();
  }
  uint32_t recordAddr(int n) const { return Addr(moves_->record(n)); }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      SetF32(f_, fgt::kFrame, F32(f_, fgt::kFrame) + 1);
      StepMove(f_);
    }
  }

  std::unique_ptr<testing::TestMoveTable> moves_;
  uint8_t* f_ = nullptr;
};

TEST_F(MovesTest, FieldPointerSkipsThePresentFieldsBelow) {
  MoveRecordDesc d = MoveOf(20);
  d.fields[0] = {1, 2, 3};
  d.extMask = 0x1;
  d.extFields[0] = {4, 5, 6};
  moves_->set(300, d);
  MoveRecordDesc e = MoveOf(20);
  e.fields[1] = content::arena::attackData({});
  e.fields[4] = content::arena::throwData({});
  moves_->set(301, e);
  struct Case {
    uint32_t move;
    int field;
    uint32_t offset;  // from the record, or ~0 for the zero cells
  } cases[] = {
      {300, 31, 28},        // header 16 + field 0 (12): the extension cells lie behind
      {300, 3, 28},         // field 3 is absent: where it would begin
      {301, 4, 16 + 40},    // header, then field 1 (40 bytes)
      {301 | 0xC000, 4, 56},  // the start flags do not count
      {301, 2, 56},
      {300, 1, ~0u},        // an absent field that would run past the record's end: zeros
      {875, 2, ~0u},
      {0, 2, ~0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    SCOPED_TRACE(c.field);
    Cpu.r[4] = static_cast<uint32_t>(c.field);
    Cpu.r[5] = c.move;
    Move_FieldPtr();
    EXPECT_EQ(Cpu.r[4], 0u);
    if (c.offset == ~0u) {
      for (int i = 0; i < 10; ++i) EXPECT_EQ(Rd32(Ptr(Cpu.r[1] + 4u * i)), 0u);
    } else {
      EXPECT_EQ(Cpu.r[1], recordAddr(static_cast<int>(c.move & 0x3FFF)) + c.offset);
    }
  }
  EXPECT_EQ(Move_FieldCell(301, 4, 2), 0x14000u);  // a throw's reach
  EXPECT_EQ(Move_FieldCell(300, 30, 0), 1u);  // where field 30 would begin: the extension mask
  EXPECT_EQ(Move_FieldCell(300, 1, 9), 0u);   // beyond the record
}

TEST_F(MovesTest, StartingAMoveUnpacksItsRecord) {
  MoveRecordDesc d = MoveOf(24, fgt::kStAttacking | fgt::kStAttackRunning);
  d.packed = 7 | (3 << 3) | (1 << 6);
  d.fields[0] = {6, 10, 18};
  content::arena::AttackData a;
  a.set = 5;
  a.level = 1;
  a.power = 14;
  a.reach = 0x19000;
  a.direction = 0x100;
  a.reaction = 0x1003;
  a.hitClass = 2;
  d.fields[1] = content::arena::attackData(a);
  d.fields[10] = {77};
  moves_->set(300, d);
  SetF32(f_, fgt::kNextMove, 99);
  StartMove(f_, 300);
  EXPECT_EQ(MoveNumber(f_), 300u);
  EXPECT_EQ(MoveFrame(f_), 1);
  EXPECT_EQ(MoveRecordAddr(f_), recordAddr(300));
  EXPECT_EQ(MoveLength(f_), 24);
  EXPECT_EQ(F32(f_, fgt::kMoveFlags), fgt::kStAttacking | fgt::kStAttackRunning);
  EXPECT_EQ(MoveState(f_), fgt::kStAttacking | fgt::kStAttackRunning | fgt::kStWindUp);
  EXPECT_EQ(F8(f_, fgt::kAttackStart), 6);
  EXPECT_EQ(F8(f_, fgt::kHoldFrame), 10);
  EXPECT_EQ(F8(f_, fgt::kReleaseFrame), 18);
  EXPECT_EQ(F8(f_, fgt::kAttackPhase), 1);
  EXPECT_EQ(F8(f_, fgt::kAttackSet), 5);
  EXPECT_EQ(F8(f_, fgt::kPower), 14);
  EXPECT_EQ(F32(f_, fgt::kReach), 0x19000u);
  EXPECT_EQ(F32(f_, fgt::kReactionWord), 0x1003u);
  EXPECT_EQ(F8(f_, fgt::kHitClass), 2);
  EXPECT_EQ(F8(f_, fgt::kLayerKindOut), 7);
  EXPECT_EQ(F8(f_, fgt::kLayerKindIn), 3);
  EXPECT_EQ(F8(f_, fgt::kLayerFlags), 1);
  EXPECT_EQ(F32(f_, fgt::kNextMove), 77u);
  EXPECT_EQ(F8(f_, fgt::kMaskLowByte), 0x03);
  // The event list follows the last field.
  EXPECT_EQ(F32(f_, fgt::kEventStart), recordAddr(300) + 16 + 12 + 40 + 4);
  EXPECT_EQ(F32(f_, fgt::kEventCursor), F32(f_, fgt::kEventStart));
  // Without attack timing the hold and release frames are length + 1.
  moves_->set(301, MoveOf(40));
  StartMove(f_, 301);
  EXPECT_EQ(F8(f_, fgt::kHoldFrame), 41);
  EXPECT_EQ(F8(f_, fgt::kAttackPhase), 0);
  EXPECT_EQ(F32(f_, fgt::kNextMove), 0u);
}

TEST_F(MovesTest, StartWordsAndThePreviousMovesBits) {
  MoveRecordDesc turning = MoveOf(10, fgt::kStTurnNext);  // half a turn at the next start
  moves_->set(300, turning);
  moves_->set(301, MoveOf(10));
  MoveRecordDesc keep = MoveOf(10, fgt::kStReanchor);
  moves_->set(302, keep);
  struct Case {
    const char* what;
    uint32_t previousState;
    bool direct;
    uint32_t word;
    int32_t facing;          // after the start
    int32_t x;               // position x after the start
    uint32_t reanchor;       // kStReanchor after the start
  } cases[] = {
      {"turn of the previous move", fgt::kStTurnNext, false, 301, -0x8000, 0x1000, 0},
      {"no turn through the direct start", fgt::kStTurnNext, true, 301, 0, 0x1000, 0},
      {"root carried", fgt::kStCarryRoot, false, 301, 0, 0x30000, fgt::kStReanchor},
      {"root kept with bit 14", fgt::kStCarryRoot, false, 302 | 0x4000, 0, 0x1000, 0},
      {"bit 14 without kStReanchor in the new flags still carries", fgt::kStCarryRoot, false, 301 | 0x4000, 0, 0x30000,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::SetUpFighter(0, 0, 0, 0x1000, 0);
    SetF32(f_, fgt::kMoveSlots, 5);
    StartMove(f_, 300);  // its turn field: -0x8000
    SetF32(f_, fgt::kState, c.previousState);
    SetF32(f_, fgt::kJoints, 0x30000);  // root joint x
    SetF32(f_, fgt::kRootDispX, 0x5000);
    if (c.direct) {
      StartMoveDirect(f_, c.word);
    } else {
      StartMove(f_, c.word);
    }
    EXPECT_EQ(fx16(Facing(f_)), c.facing);
    EXPECT_EQ(PosX(f_), c.x);
    EXPECT_EQ(MoveState(f_) & fgt::kStReanchor, c.reanchor);
    if (c.x == 0x30000) {
      EXPECT_EQ(F32(f_, fgt::kRootDispX), 0u);
    }
  }
}

TEST_F(MovesTest, OutOfRangeMovesStartTheStance) {
  moves_->set(5, MoveOf(40));
  StartMove(f_, 300);
  SetF32(f_, fgt::kState, fgt::kStCarryRoot | fgt::kStTurnNext);  // a pending turn and root carry
  SetF32(f_, fgt::kJoints, 0x30000);
  const int32_t facing = Facing(f_);
  StartMove(f_, 875);
  EXPECT_EQ(MoveNumber(f_), 5u);
  EXPECT_EQ(MoveLength(f_), 40);
  EXPECT_EQ(Facing(f_), facing);  // the stance start saw +1304 = 2048
  EXPECT_EQ(PosX(f_), 0);
  EXPECT_EQ(Ram8(fight::kSkipBodyCollision), 255);
  // A stance word outside the table itself falls back to move 1.
  SetF32(f_, fgt::kMoveSlots, 0x3FFF);
  StartMove(f_, 900);
  EXPECT_EQ(MoveNumber(f_), 1u);
  // The word 0 ends the move; so does a move 0 with start flags.
  SetF32(f_, fgt::kState, 0xFFFFFFFF);
  StartMove(f_, 0);
  EXPECT_EQ(MoveNumber(f_), 0u);
  EXPECT_EQ(MoveRecordAddr(f_), 0u);
  EXPECT_EQ(MoveFrame(f_), 0);
  EXPECT_EQ(MoveState(f_), fgt::kStFloorNext | fgt::kStGuarding | fgt::kStMirrorNext | fgt::kStTurnNext |
                               fgt::kStCarryRoot | fgt::kStCrouching);
  StartMove(f_, 301);
  StartMove(f_, 0xC000);
  EXPECT_EQ(MoveNumber(f_), 0u);
}

TEST_F(MovesTest, MirroringAStart) {
  MoveRecordDesc d = MoveOf(10, fgt::kStTurnNext);
  content::arena::AttackData a;
  a.set = 3;
  a.direction = 0x400;
  d.fields[1] = content::arena::attackData(a);
  d.fields[6] = {0x2000, 0x3000, 9, 0, 4};
  d.fields[30] = {0x1000};
  moves_->set(300, d);
  // A mirroring start on a fighter that is not mirrored: mirrored fields.
  StartMove(f_, 300 | 0x8000);
  EXPECT_TRUE(TestF32(f_, fgt::kStatus, fgt::kSuMirrored));
  EXPECT_EQ(F8(f_, fgt::kAttackSet), 4);  // 3 <-> 4
  EXPECT_EQ(FS32(f_, fgt::kMoveTurn), -0x1000);
  EXPECT_EQ(FS32(f_, fgt::kAttackDirection), -0x400);
  EXPECT_EQ(FS32(f_, fgt::kTargetOffsetX), -0x2000);
  EXPECT_EQ(F32(f_, fgt::kTargetOffsetZ), 0x3000u);
  EXPECT_TRUE(TestF32(f_, fgt::kState, fgt::kStMirrorNext));
  // Again with bit 15: un-mirrored, the fields as the record gives them.
  SetF32(f_, fgt::kState, 0);
  StartMove(f_, 300 | 0x8000);
  EXPECT_FALSE(TestF32(f_, fgt::kStatus, fgt::kSuMirrored));
  EXPECT_EQ(F8(f_, fgt::kAttackSet), 3);
  EXPECT_EQ(FS32(f_, fgt::kMoveTurn), 0x1000);
}

TEST_F(MovesTest, TurningStartTowardTheSavedFacing) {
  MoveRecordDesc snap = MoveOf(10, fgt::kStFloorNext);
  moves_->set(300, MoveOf(10));
  moves_->set(301, snap);
  struct Case {
    int32_t facing, saved;
    uint32_t previous;
    int move;
    int32_t after;
  } cases[] = {
      {0, -0x4000, 0, 300, 0},                  // a quarter turn to the left: unchanged
      {0, 0x4000, 0, 300, 7280},                // half the difference, clamped
      {0, 0x3000, 0, 300, 0},                   // within a quarter turn
      {0, 0x6000, 0, 300, 7280},
      {0, -0x6000, 0, 300, -7280},
      {0, 0x6000, 0, 301, 0x6000},              // the new move snaps
      {0x1000, 0x7000, 0x04000000, 300, 0x7000},  // the previous move asks for the snap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    SetFS32(f_, fgt::kFacing, c.facing);
    SetFS32(f_, fgt::kSavedFacing, c.saved);
    SetF32(f_, fgt::kState, c.previous);
    StartMoveTurning(f_, static_cast<uint32_t>(c.move));
    EXPECT_EQ(Facing(f_), c.after);
  }
}

TEST_F(MovesTest, FollowUpSlotsAbsentFromTheNewMoveReadZero) {
  MoveRecordDesc d = MoveOf(20);
  d.fields[11] = {8, 401, 402};   // slot 0
  d.fields[14] = {12, 403, 0};    // slot 3 (beyond slot 1: marks extra slots)
  moves_->set(300, d);
  StartMove(f_, 300);
  EXPECT_EQ(F16(f_, fgt::kFollowUpFrames), 8);
  EXPECT_EQ(F16(f_, fgt::kFollowUps), 401);
  EXPECT_EQ(F16(f_, fgt::kFollowUpsClose), 402);
  EXPECT_EQ(F16(f_, fgt::kFollowUps + 6), 403);
  EXPECT_TRUE(TestF32(f_, fgt::kStatus, fgt::kSuFollowUps));
  StartMove(f_, 301);
  EXPECT_EQ(F16(f_, fgt::kFollowUps), 0);
  EXPECT_EQ(F16(f_, fgt::kFollowUps + 6), 0);
  EXPECT_FALSE(TestF32(f_, fgt::kStatus, fgt::kSuFollowUps));
  // The other two arrays keep what the last move put there.
  EXPECT_EQ(F16(f_, fgt::kFollowUpFrames), 8);
  EXPECT_EQ(F16(f_, fgt::kFollowUpsClose), 402);
}

TEST_F(MovesTest, PowerByDistance) {
  struct Case {
    int32_t d1, dm, d2, distance;
    uint8_t near, mid, top, expect;
  } cases[] = {
      {0x10000, 0, 0x30000, 0x20000, 10, 0, 30, 20},  // half way: half the rise
      {0x10000, 0, 0x30000, 0x08000, 10, 0, 30, 10},  // closer than the first distance
      {0x10000, 0, 0x30000, 0x50000, 10, 0, 30, 30},  // beyond the second
      {0x10000, 0x20000, 0x30000, 0x18000, 10, 20, 30, 20},  // short of the middle: the middle power
      {0x10000, 0x20000, 0x30000, 0x28000, 10, 20, 30, 30},  // beyond it: the top
      {0x20000, 0, 0x20000, 0x20000, 12, 0, 40, 12},  // no span: the base power
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    MoveRecordDesc d = MoveOf(20);
    content::arena::AttackData a;
    a.power = c.top;
    d.fields[1] = content::arena::attackData(a);
    d.extMask = 0x10000;
    d.extFields[16] = {c.near, static_cast<uint32_t>(c.d2), static_cast<uint32_t>(c.d1), static_cast<uint32_t>(c.dm), c.mid};
    moves_->set(300, d);
    SetFS32(f_, fgt::kDistance, c.distance);
    StartMove(f_, 300);
    EXPECT_EQ(F8(f_, fgt::kPower), c.expect);
  }
}

TEST_F(MovesTest, StepRunsOutIntoTheNextMove) {
  MoveRecordDesc loop = MoveOf(30);
  loop.fields[10] = {300};
  moves_->set(300, loop);
  MoveRecordDesc chained = MoveOf(10);
  chained.fields[10] = {302};
  moves_->set(301, chained);
  moves_->set(302, MoveOf(5));
  MoveRecordDesc last = MoveOf(8);
  moves_->set(303, last);
  struct Case {
    int move, frame;
    uint32_t moveAfter;
    int frameAfter;
  } cases[] = {
      {300, 32, 300, 2},  // a move that follows itself keeps the overshoot
      {301, 13, 302, 3},
      {301, 17, 0, 0},    // through 302 (5 frames, no next move) in the same step: the end
      {303, 9, 0, 0},     // the end: the move is cleared
      {303, 8, 303, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move * 1000 + c.frame);
    StartMove(f_, static_cast<uint32_t>(c.move));
    SetFS32(f_, fgt::kFrame, c.frame);
    StepMove(f_);
    EXPECT_EQ(MoveNumber(f_), c.moveAfter);
    EXPECT_EQ(MoveFrame(f_), c.frameAfter);
  }
  // The end shows the last frame once more before the move is cleared.
  StartMove(f_, 303);
  SetFS32(f_, fgt::kFrame, 9);
  StepMove(f_);
  EXPECT_EQ(F32(f_, fgt::kDecodedMove), 303u);
  EXPECT_EQ(F32(f_, fgt::kDecodedFrame), 8u);
  EXPECT_EQ(MoveRecordAddr(f_), 0u);
}

TEST_F(MovesTest, AttackPhasesAdvanceWithTheFrame) {
  constexpr uint32_t kRun = fgt::kStAttackRunning, kWindUp = fgt::kStWindUp, kPassed = fgt::kStWindowPassed;
  constexpr uint32_t kAttacking = fgt::kStAttacking, kJump = fgt::kStJump;
  constexpr uint32_t kPhaseBits = kRun | kWindUp | kPassed | kAttacking | kJump;
  MoveRecordDesc d = MoveOf(30, kRun | kAttacking | kJump);
  d.fields[0] = {5, 9, 14};
  moves_->set(300, d);
  MoveRecordDesc open = MoveOf(30, fgt::kStAttacking);
  open.fields[0] = {10, 255, 255};
  moves_->set(301, open);
  StartMove(f_, 300);
  struct Row {
    int frame;
    uint8_t phase;
    uint32_t state;  // the move-state bits of kPhaseBits
    bool recovery;   // kSuRecovery
  } rows[] = {
      {4, 1, kRun | kWindUp | kAttacking | kJump, false},
      {5, 2, kRun | kAttacking | kJump, false},
      {8, 2, kRun | kAttacking | kJump, false},
      {9, 3, kRun | kPassed | kJump, true},
      {14, 0, kPassed, false},
  };
  for (const Row& r : rows) {
    SetFS32(f_, fgt::kFrame, r.frame);
    StepMove(f_);
    SCOPED_TRACE(r.frame);
    EXPECT_EQ(F8(f_, fgt::kAttackPhase), r.phase);
    EXPECT_EQ(MoveState(f_) & kPhaseBits, r.state);
    EXPECT_EQ(TestF32(f_, fgt::kStatus, fgt::kSuRecovery), r.recovery);
  }
  // All three frames behind: every phase in one step, the window never seen open.
  StartMove(f_, 300);
  SetFS32(f_, fgt::kFrame, 20);
  StepMove(f_);
  EXPECT_EQ(F8(f_, fgt::kAttackPhase), 0);
  EXPECT_FALSE(TestF32(f_, fgt::kStatus, fgt::kSuRecovery));
  EXPECT_EQ(MoveState(f_) & kPhaseBits, kPassed);
  // Frames of 255 are never reached: the window stays open to the end.
  StartMove(f_, 301);
  SetFS32(f_, fgt::kFrame, 10);
  StepMove(f_);
  SetFS32(f_, fgt::kFrame, 30);
  StepMove(f_);
  EXPECT_EQ(F8(f_, fgt::kAttackPhase), 2);
  EXPECT_EQ(MoveState(f_) & (kWindUp | kPassed | kAttacking), kAttacking);
}

TEST_F(MovesTest, EventsFireAtTheirFrames) {
  MoveRecordDesc d = MoveOf(255);
  d.events = {2, 242, 12,  2, 243, 5,  3, 241, 0,  4, 250, 0x4000, 0x8000, 0x3000,  5, 252, 40,
              200, 254,   201, 99,  202, 253};
  moves_->set(300, d);
  SetFS32(f_, fgt::kLife, 30);
  StartMove(f_, 300);
  SetF8(f_, fgt::kPower, 10);
  SetFS32(f_, fgt::kFrame, 2);
  StepMove(f_);
  EXPECT_EQ(Life(f_), 18);
  EXPECT_EQ(F8(f_, fgt::kPower), 15);
  EXPECT_FALSE(TestF32(f_, fgt::kState, fgt::kStAirborne));
  SetFS32(f_, fgt::kFrame, 4);  // two frames at once: both due events run
  StepMove(f_);
  EXPECT_TRUE(TestF32(f_, fgt::kState, fgt::kStAirborne));
  // The launch: speed 0.5 along the facing turned by a quarter (0 + 0x4000: -x).
  EXPECT_EQ(VelX(f_), -0x8000);
  EXPECT_EQ(VelZ(f_), 0);
  EXPECT_EQ(VelY(f_), 0x3000);
  EXPECT_TRUE(TestF32(f_, fgt::kStatus, fgt::kSuAnchored | fgt::kSuLaunched));
  SetFS32(f_, fgt::kFrame, 5);
  StepMove(f_);
  EXPECT_EQ(QueuedRequest(f_), 0x180000u);
  EXPECT_EQ(Stun(f_), 40);
  EXPECT_TRUE(TestF32(f_, fgt::kState, fgt::kStFalling));
  // Frames are unsigned bytes: frame 200 fires at 200; a code outside the table
  // stops the list and keeps the cursor on it.
  SetFS32(f_, fgt::kFrame, 199);
  StepMove(f_);
  const uint32_t before = F32(f_, fgt::kEventCursor);
  SetFS32(f_, fgt::kFrame, 210);
  StepMove(f_);
  EXPECT_EQ(F8(f_, fgt::kLayerKindIn), 7);  // event 254 at 200
  EXPECT_EQ(F32(f_, fgt::kEventCursor), before + 8);
  EXPECT_FALSE(TestF32(f_, fgt::kStatus, fgt::kSuKnockedOut));  // behind the unknown code
  SetFS32(f_, fgt::kFrame, 220);
  StepMove(f_);
  EXPECT_EQ(F32(f_, fgt::kEventCursor), before + 8);
}

TEST_F(MovesTest, DamageEventsCountTheLowByteAndKnockOut) {
  struct Case {
    int32_t life;
    uint32_t arg;
    int32_t after;
    bool out;
  } cases[] = {{10, 12, 0, true}, {30, 0x10C, 18, false}, {12, 12, 0, true}, {13, 12, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    MoveRecordDesc d = MoveOf(10);
    d.events = {1, 242, c.arg};
    moves_->set(300, d);
    SetFS32(f_, fgt::kLife, c.life);
    ClearF32(f_, fgt::kStatus, fgt::kSuKnockedOut);
    StartMove(f_, 300);
    StepMove(f_);
    EXPECT_EQ(Life(f_), c.after);
    EXPECT_EQ(TestF32(f_, fgt::kStatus, fgt::kSuKnockedOut), c.out);
  }
}

TEST_F(MovesTest, VoiceEventsByTheTimeLeft) {
  g_SoundState = 2;
  struct Case {
    int32_t timer;
    int voice;  // RNK's voice for the kind chosen
  } cases[] = {{150, 4}, {151, 0}, {510, 0}, {511, 5}, {-31, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    MoveRecordDesc d = MoveOf(10);
    d.events = {1, 247, 3};
    moves_->set(300, d);
    SetRam32(fight::kRoundTimer, static_cast<uint32_t>(c.timer));
    SetRam8(kVoiceQueuePlayerVoice, 0xFF);
    StartMove(f_, 300);
    StepMove(f_);
    EXPECT_EQ(Ram8(kVoiceQueuePlayerVoice), c.voice);
  }
}

TEST_F(MovesTest, HalfTurnAndReanchorAfterTheStep) {
  moves_->set(300, MoveOf(10, fgt::kStHalfTurn));
  StartMove(f_, 300);
  SetFS32(f_, fgt::kFacing, 0x1000);
  StepMove(f_);
  EXPECT_EQ(Facing(f_), 0x1000 - 0x8000);
  EXPECT_FALSE(TestF32(f_, fgt::kState, fgt::kStHalfTurn));
  // Re-anchoring takes the new pose's displacement out of the position (facing 0:
  // the displacement lies along x and z as it is).
  moves_->set(301, MoveOf(10, fgt::kStReanchor));
  StartMove(f_, 301);
  SetFS32(f_, fgt::kFacing, 0);
  SetFS32(f_, fgt::kPosX, 0x10000);
  StepMove(f_);  // no motion: the displacement decodes to 0 here
  EXPECT_EQ(PosX(f_), 0x10000);
  EXPECT_FALSE(TestF32(f_, fgt::kState, fgt::kStReanchor));
}

}  // namespace
}  // namespace arena
