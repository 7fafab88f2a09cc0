// Throws and reversals: the clash pairing, closing in, the damage at the
// thrown fighter's landing, the chained requests, the reversal window.
#include <gtest/gtest.h>

#include "arena/fighters/actions.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/moves.h"
#include "arena/fighters/record.h"
#include "arena/fighters/throws.h"
#include "arena/judge/judge_words.h"
#include "arena/machine/workram_map.h"
#include "content/arena/moveset.h"
#include "tests/arena/fighters/action_fixture.h"

namespace arena {
namespace {

using content::arena::MoveRecordDesc;
using testing::MoveOf;

enum : uint32_t { kThrow = 573, kThrown = 574, kThrowDown = 575, kThrownDown = 576, kAttack = 208, kReversal = 802 };

class ThrowTest : public testing::ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    MoveRecordDesc t = MoveOf(20, fgt::kStAttackRunning);
    t.fields[4] = content::arena::throwData({kThrown, 30, 0x14000, 0x8000, 1, 0});
    moves_->set(kThrow, t);
    MoveRecordDesc down = t;
    down.flags |= 0x8000;
    down.fields[4] = content::arena::throwData({kThrownDown, 30, 0x14000, 0, 1, 0});
    moves_->set(kThrowDown, down);
    MoveRecordDesc thrown = MoveOf(30);
    thrown.fields[2] = content::arena::motionControl({0, 0, 12, 0, 0, 0});
    moves_->set(kThrown, thrown);
    MoveRecordDesc thrownDown = thrown;
    thrownDown.flags = fgt::kStFalling;
    moves_->set(kThrownDown, thrownDown);
    MoveRecordDesc attack = MoveOf(20, fgt::kStAttacking | fgt::kStAttackRunning);
    attack.fields[0] = {5, 9, 14};
    moves_->set(kAttack, attack);
    MoveRecordDesc reversal = MoveOf(24, fgt::kStAttackRunning);
    reversal.fields[4] = content::arena::throwData({kThrown, 25, 0x18000, 0, 1, 0});
    moves_->set(kReversal, reversal);
    SetF32(p1(), fgt::kLife, 100);
    SetF32(p2(), fgt::kLife, 100);
    SetRam32(fight::kRoundTimer, 1000);
  }
  // Player 1 throws player 2 with `move`: the first action frame of both.
  void startThrow(uint32_t move) {
    SetF32(p1(), fgt::kRequest, Command(kActNage, move));
    act(p1());
    act(p2());
  }
};

TEST_F(ThrowTest, TheClashGivesTheThrownFighterItsMoveAndTheDamage) {
  startThrow(kThrow);
  EXPECT_EQ(CommandIndex(CurrentAction(p1())), static_cast<uint32_t>(kActNage));
  EXPECT_EQ(CurrentAction(p2()), Command(kActNagerare, kThrown));
  EXPECT_EQ(FS8(p2(), fgt::kPower), 30);
  EXPECT_EQ(MoveNumber(p2()), kThrown);
  EXPECT_TRUE(TestF32(p2(), fgt::kStatus, fgt::kSuLocked));
  EXPECT_TRUE(TestF32(p1(), fgt::kStatus, fgt::kSuThrower));
  EXPECT_EQ(SubState(p2()), 2);
}

TEST_F(ThrowTest, TheThrowerClosesInThenTakesTheOpponentsPlaceAndFacing) {
  startThrow(kThrow);
  SetFS32(p1(), fgt::kPosX, -0x10000);
  SetFS32(p2(), fgt::kPosX, 0x10000);
  OrF32(p1(), fgt::kState, fgt::kStWindUp);
  act(p1());
  EXPECT_EQ(PosX(p1()), 0);
  act(p1());
  EXPECT_EQ(PosX(p1()), 0x8000);
  ClearF32(p1(), fgt::kState, fgt::kStWindUp);
  act(p1());
  EXPECT_EQ(PosX(p1()), 0x10000);
  EXPECT_EQ(Facing(p1()), Facing(p2()));
  EXPECT_EQ(SubState(p1()), 2);
  // After the move: the move's turn applied and the stance.
  while (CurrentAction(p1()) != 0 && MoveFrame(p1()) < 40) act(p1());
  EXPECT_EQ(CurrentAction(p1()), 0u);
  EXPECT_EQ(Facing(p1()), -0x4000);  // 0x4000 + half a turn
  EXPECT_EQ(MoveNumber(p1()), MoveSlot(p1(), 0) & 0x3FFF);
}

TEST_F(ThrowTest, TheThrownFighterTakesTheDamageWhenItLands) {
  struct Case {
    int32_t life, timer;
    uint16_t followUp1;
    int32_t lifeAfter;
    bool knockedOut, ends;
    uint32_t queued;
    bool records;
  };
  const uint32_t slot53 = Command(kActDown, MoveSlot(p2(), 53));
  const Case cases[] = {
      {30, 100, 0, 0, true, true, 0, true},           // life 0: knocked out, the action ends
      {20, 100, 0, -10, true, false, slot53, true},   // below 0: down with slot 53's move
      {20, 100, 500, -10, true, false, 0x170001, true},  // ... or the follow-up of slot 1
      {100, 100, 0, 70, false, true, 0, true},
      {30, -1, 0, 30, false, true, 0, false},         // a negative timer: no damage, no records
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "life " << c.life << " timer " << c.timer);
    SetUp();
    SetF32(p2(), fgt::kLife, static_cast<uint32_t>(c.life));
    SetF32(p2(), fgt::kStun, 7);
    SetRam32(fight::kRoundTimer, static_cast<uint32_t>(c.timer));
    // The play records see the thrown player 2 as the watched player's hit.
    SetRam8(wram::kPlayKind, 2);
    PlayRecord()[prec::kFlags] = 0;
    startThrow(kThrow);
    SetF16(p2(), fgt::kFollowUps + 2, c.followUp1);
    for (int i = 0; i < 10; ++i) act(p2());  // frames 2-11
    EXPECT_EQ(Life(p2()), c.life);
    act(p2());  // frame 12: down on the floor
    EXPECT_EQ(Life(p2()), c.lifeAfter);
    EXPECT_EQ(TestF32(p2(), fgt::kStatus, fgt::kSuKnockedOut), c.knockedOut);
    EXPECT_EQ(Stun(p2()), c.timer >= 0 ? 30 : 7);
    EXPECT_EQ(CurrentAction(p2()) == 0, c.ends);
    EXPECT_EQ(TestF32(p2(), fgt::kStatus, fgt::kSuLocked), !c.ends);
    EXPECT_EQ(QueuedRequest(p2()), c.queued);
    EXPECT_EQ((PlayRecord()[prec::kFlags] & prec::kFlagWatchedHit) != 0, c.records);
    TearDown();
  }
}

TEST_F(ThrowTest, AThrowOnTheFloorEndsWithBothRising) {
  startThrow(kThrowDown);
  for (int i = 0; i < 11; ++i) act(p2());
  EXPECT_EQ(SubState(p2()), 4);
  EXPECT_EQ(QueuedRequest(p2()), 0u);
  for (int i = 0; i < 18; ++i) act(p2());  // frame 30
  EXPECT_EQ(QueuedRequest(p2()), 0x180000u);
  EXPECT_EQ(MoveFrame(p2()), 30);
  // The thrower lies too: its move ends on the floor with a queued rise.
  ClearF32(p1(), fgt::kState, fgt::kStWindUp);
  for (int i = 0; i < 25 && CurrentAction(p1()) != 0; ++i) act(p1());
  EXPECT_EQ(CurrentAction(p1()), 0u);
  EXPECT_EQ(QueuedRequest(p1()), 0x180000u);
  EXPECT_EQ(Stun(p1()), 2);
  EXPECT_EQ(MoveFrame(p1()), 20);
}

TEST_F(ThrowTest, TheThrowerCanLetGoAtAnyTime) {
  startThrow(kThrow);
  act(p2());
  OrF32(p1(), fgt::kState, fgt::kStFloorNext);
  act(p2());
  EXPECT_FALSE(TestF32(p2(), fgt::kStatus, fgt::kSuLocked));
  EXPECT_EQ(QueuedRequest(p2()), Command(kActKamae));
  EXPECT_EQ(Life(p2()), 100);
}

TEST_F(ThrowTest, TheThrownFighterTakesTheThrowersHandedness) {
  for (bool toggled : {false, true}) {
    for (bool mirrored : {false, true}) {
      SetUp();
      if (toggled) OrF32(p1(), fgt::kState, fgt::kStMirrorNext);
      if (mirrored) OrF32(p1(), fgt::kStatus, fgt::kSuMirrored);
      OrF32(p2(), fgt::kStatus, fgt::kSuMirrored);
      SetF32(p2(), fgt::kRequest, Command(kActNagerare, kThrown));
      act(p2());
      EXPECT_EQ(TestF32(p2(), fgt::kStatus, fgt::kSuMirrored), toggled != mirrored) << toggled << mirrored;
      TearDown();
    }
  }
}

TEST_F(ThrowTest, AReversalWaitsForTheAttackAndSucceedsOnlyWithinReach) {
  struct Case {
    int reverser;
    int32_t distance;
    int waits;  // frames of the opponent's attack before the reversal decides
    bool throws;
  };
  // Player 1 sees player 2's frame plus one (player 2 steps after player 1's
  // handlers); player 2 sees player 1's frame as it is.
  const Case cases[] = {{0, 0x10000, 3, true}, {1, 0x10000, 4, true}, {0, 0x18001, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "player " << c.reverser + 1 << " distance " << c.distance);
    SetUp();
    uint8_t* f = c.reverser ? p2() : p1();
    uint8_t* o = c.reverser ? p1() : p2();
    StartMove(o, kAttack);  // attack start frame 5
    SetF32(f, fgt::kRequest, Command(kActKaeshi, kReversal));
    // The clash rule gives the attacker the reversed move and both the reach.
    act(p1());
    if (c.reverser) act(p2());
    EXPECT_EQ(FS32(f, fgt::kReach), 0x18000);
    SetFS32(f, fgt::kDistance, c.distance);
    SetFS32(o, fgt::kFrame, 1);
    int waited = 0;
    while (CommandIndex(CurrentAction(f)) == kActKaeshi && waited < 10) {
      EXPECT_TRUE(TestF32(f, fgt::kStatus, fgt::kSuLocked));
      SetFS32(o, fgt::kFrame, FS32(o, fgt::kFrame) + 1);
      regs(f);
      ReversalFrame(f, o, kReversal);
      ++waited;
    }
    EXPECT_EQ(waited, c.waits);
    EXPECT_FALSE(TestF32(f, fgt::kStatus, fgt::kSuLocked));
    if (c.throws) {
      EXPECT_EQ(CurrentAction(f), Command(kActNage, kReversal));
      EXPECT_EQ(MoveNumber(f), kReversal);
      EXPECT_EQ(SubState(f), 1);
    } else {
      EXPECT_EQ(CurrentAction(f), 0u);
      EXPECT_FALSE(TestF32(f, fgt::kState, fgt::kStAttackRunning));
    }
    TearDown();
  }
}

TEST_F(ThrowTest, TheReversedFighterIsThrownOnceItsAttackStarts) {
  StartMove(p2(), kAttack);
  SetF32(p1(), fgt::kRequest, Command(kActKaeshi, kReversal));
  act(p1());
  act(p2());
  EXPECT_EQ(CurrentAction(p2()), Command(kActKaesare, kThrown));
  EXPECT_EQ(FS8(p2(), fgt::kPower), 25);
  // KAESARE plays the attack until its start frame, then becomes NAGERARE.
  SetFS32(p2(), fgt::kDistance, 0x10000);
  ReversedFrame(p2(), p1(), kThrown);
  EXPECT_EQ(CommandIndex(CurrentAction(p2())), static_cast<uint32_t>(kActKaesare));
  SetFS32(p2(), fgt::kFrame, 5);
  ReversedFrame(p2(), p1(), kThrown);
  EXPECT_EQ(CurrentAction(p2()), Command(kActNagerare, kThrown));
  EXPECT_EQ(MoveNumber(p2()), kThrown);
  EXPECT_EQ(SubState(p2()), 2);
  EXPECT_TRUE(TestF32(p2(), fgt::kStatus, fgt::kSuLocked));
  // Out of reach at the start frame: it just ends.
  SetUp();
  StartMove(p2(), kAttack);
  SetFS32(p2(), fgt::kFrame, 5);
  SetFS32(p2(), fgt::kReach, 0x18000);
  SetFS32(p2(), fgt::kDistance, 0x18001);
  SetF32(p2(), fgt::kAction, Command(kActKaesare, kThrown));
  ReversedFrame(p2(), p1(), kThrown);
  EXPECT_EQ(CurrentAction(p2()), 0u);
  EXPECT_EQ(MoveNumber(p2()), kAttack);
}

}  // namespace
}  // namespace arena
