// Round-end motions: who plays what (winner, shown winner, draw, busy fighters,
// the match's last round), the head part sets through the win tables with the
// head-piece alternatives, and the hold on the last frame.
#include <gtest/gtest.h>

#include "arena/data/fdata.h"
#include "arena/data/hooks.h"
#include "arena/fighters/parts.h"
#include "arena/fighters/record.h"
#include "arena/judge/round_end.h"
#include "arena/machine/workram_map.h"
#include "tests/arena/judge/judge_fixture.h"

namespace arena {
namespace {

using testing::JudgeFixture;

struct RoundEndFixture : JudgeFixture {
  uint32_t table[32];
  void SetUp() override {
    JudgeFixture::SetUp();
    RoundEnd_ResetForTests();
    for (uint8_t* f : {f1, f2}) {
      SetF32(f, fgt::kMoveSlots + 4 * 118, 700);
      SetF32(f, fgt::kMoveSlots + 4 * 119, 701);
      SetMoveNumber(f, 1);
      SetMoveLength(f, 40);
    }
    for (uint32_t i = 0; i < 32; ++i) table[i] = 0x1000 + i;
    SetRam32(kCharPointerP1, Addr(table));
    SetRam32(kCharPointerP2, Addr(table));
  }
  void result(int shown, int winner) {
    SetRam8(wram::kRoundResult, static_cast<uint8_t>(shown));
    SetRam8(wram::kRoundWinner, static_cast<uint8_t>(winner));
  }
};

TEST_F(RoundEndFixture, WhoPlaysWhat) {
  struct Case {
    const char* what;
    int shown, winner;
    uint32_t state;
    int character;
    bool matchOver;
    uint32_t queued1, queued2;
    int32_t stun1, stun2;
    uint32_t status1, status2;
  };
  const Case cases[] = {
      {"a draw queues nothing", 3, 3, 0, 0, false, 0, 0, 0, 0, 0, 0},
      {"player 1 wins", 1, 1, 0, 0, false, 700, 0, 0, 0, 0x4000, 0},
      {"player 2 wins the match", 2, 2, 0, 0, true, 0, 701, 0, 0, 0, 0x4200},
      {"a shown winner poses", 2, 1, 0, 0, false, 0, 470, 0, 900, 0, 0x4000},
      {"character 7 poses its own way", 2, 1, 0, 7, false, 0, 867, 0, 900, 0, 0x4000},
      {"a busy winner waits", 1, 1, 0x2000, 0, false, 0, 0, 0, 0, 0, 0},
      {"a falling shown winner never poses", 1, 2, 0x8000, 0, false, 0, 0, 900, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    result(c.shown, c.winner);
    for (uint8_t* f : {f1, f2}) {
      SetMoveState(f, c.state);
      setCharacter(f, c.character);
      SetStun(f, 0);
    }
    if (c.matchOver) SetRam32(wram::kGameState, wram::kGameStateMatchOver);
    Judge_QueueRoundEndMotions();
    EXPECT_EQ(QueuedRequest(f1), c.queued1) << c.what;
    EXPECT_EQ(QueuedRequest(f2), c.queued2) << c.what;
    EXPECT_EQ(Stun(f1), c.stun1) << c.what;
    EXPECT_EQ(Stun(f2), c.stun2) << c.what;
    EXPECT_EQ(Status(f1), c.status1) << c.what;
    EXPECT_EQ(Status(f2), c.status2) << c.what;
  }
}

TEST_F(RoundEndFixture, ABusyWinnerGetsItsMotionOnceIdle) {
  result(1, 1);
  SetMoveState(f1, fgt::kStAttackRunning);
  Judge_QueueRoundEndMotions();
  EXPECT_EQ(QueuedRequest(f1), 0u);
  SetMoveNumber(f1, 0);  // no move: not busy whatever the state
  Judge_QueueRoundEndMotions();
  EXPECT_EQ(QueuedRequest(f1), 700u);
}

TEST_F(RoundEndFixture, TheWinnersHeadFollowsItsTableAndTheMotionHoldsItsLastFrame) {
  result(1, 1);
  Judge_QueueRoundEndMotions();
  SetRam32(wram::kSubMode, 13);
  SetRam32(wram::kSubStateTimer, 50);
  struct Step {
    int32_t frame;
    uint32_t part;
    int32_t frameAfter;
    int32_t timer;
  };
  for (const Step& s : {Step{1, 0x1000, 1, 50}, Step{8, 0x1001, 8, 50}, Step{39, 0x1004, 39, 50},
                        Step{40, 0x1005, 39, -1}, Step{300, 0x101F, 39, -1}}) {
    SetMoveFrame(f1, s.frame);
    Judge_QueueRoundEndMotions();
    EXPECT_EQ(F32(f1, fgt::kHeadPartList), s.part) << s.frame;
    EXPECT_EQ(MoveFrame(f1), s.frameAfter) << s.frame;
    EXPECT_EQ(RdS32(RamPtr(wram::kSubStateTimer)), s.timer) << s.frame;
  }
  // A shown winner's head is left alone.
  SetUp();
  result(2, 1);
  Judge_QueueRoundEndMotions();
  SetF32(f2, fgt::kHeadPartList, 77);
  SetMoveFrame(f2, 9);
  Judge_QueueRoundEndMotions();
  EXPECT_EQ(F32(f2, fgt::kHeadPartList), 77u);
}

TEST_F(RoundEndFixture, HeadPieceCharactersTakeTheirAlternativeTables) {
  uint8_t* piece = HeadPieceOf(0);
  // Character 7: the alternative once the piece is off, for good.
  setCharacter(f1, 7);
  result(1, 1);
  Judge_QueueRoundEndMotions();
  SetMoveFrame(f1, 1);
  Judge_QueueRoundEndMotions();
  EXPECT_EQ(F32(f1, fgt::kHeadPartList), 0x1000u);
  OrF32(piece, head::kFlags, head::kReleasedThisRound);
  Judge_QueueRoundEndMotions();
  const uint32_t alternate = RoundEndAlternateTable(0, 7, 0);
  ASSERT_NE(alternate, 0u);
  EXPECT_EQ(Ram32(kCharPointerP1), alternate);
  EXPECT_EQ(F32(f1, fgt::kHeadPartList), Rd32(Ptr(alternate)));
  // Character 1: no head set until the piece is off; with the second model set,
  // the alternative takes over and no longer waits for it.
  SetUp();
  setCharacter(f1, 1);
  result(1, 1);
  Judge_QueueRoundEndMotions();
  SetF32(f1, fgt::kHeadPartList, 55);
  SetMoveFrame(f1, 1);
  Judge_QueueRoundEndMotions();
  EXPECT_EQ(F32(f1, fgt::kHeadPartList), 55u);
  OrF32(piece, head::kFlags, head::kReleasedThisRound);
  Judge_QueueRoundEndMotions();
  EXPECT_EQ(F32(f1, fgt::kHeadPartList), 0x1000u);  // the model set of its own table
  g_ModelSet = 1;
  Judge_QueueRoundEndMotions();
  const uint32_t sroAlternate = RoundEndAlternateTable(0, 1, 0);
  EXPECT_EQ(Ram32(kCharPointerP1), sroAlternate);
  ClearF32(piece, head::kFlags, head::kReleasedThisRound);
  SetMoveFrame(f1, 16);
  Judge_QueueRoundEndMotions();
  EXPECT_EQ(F32(f1, fgt::kHeadPartList), Rd32(Ptr(sroAlternate) + 8));
  g_ModelSet = 0;
  // The alternative lists name models of the player's own model buffer.
  const uint32_t firstModel = Rd32(Ptr(Rd32(Ptr(sroAlternate))));
  EXPECT_GE(firstModel, Addr(ModelBuffer(0)));
  EXPECT_LT(firstModel, Addr(ModelBuffer(0)) + kModelBufferBytes);
  EXPECT_EQ(RoundEndAlternateTable(0, 3, 0), 0u);
}

}  // namespace
}  // namespace arena
