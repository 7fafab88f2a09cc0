// Special commands and throws in the fight with this build's move set: the
// player control's request taken by the action task, the move played by the
// update task, both fighters where the moves leave them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "arena/fighters/actions.h"
#include "arena/fighters/control.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"
#include "arena/fighters/select_move.h"
#include "arena/machine/cpu.h"
#include "tests/arena/fighters/action_fixture.h"
#include "tests/arena/fighters/control_fixture.h"

namespace arena {
namespace {

using testing::PadBits;

class FightTest : public testing::ActionTest {
 protected:
  void start(int character1, int character2) {
    useBuiltinMoves(character1, character2);
    for (uint8_t* f : {p1(), p2()}) {
      ResetInput(f);
      OrF32(f, fgt::kStatus, fgt::kSuInputEnabled);
      SetF32(f, fgt::kQueued, Command(kActKamae));
      SetF32(f, fgt::kLife, 100);
    }
    SetRam32(fight::kRoundTimer, 1000);
    for (int i = 0; i < 20; ++i) frame("-");
  }
  // One frame: player 1's pad (the notation of the control fixture), both
  // control frames (player 2 without input), then the fight frame.
  void frame(const std::string& held) {
    pad(p1(), PadBits(held));
    pad(p2(), 0);
    fightFrame();
  }
  void pad(uint8_t* f, uint16_t held) {
    SetF16(f, fgt::kPadHeldBefore, F16(f, fgt::kPadHeld));
    SetF16(f, fgt::kPadHeld, held);
    SetF16(f, fgt::kPadNew, static_cast<uint16_t>(held & ~F16(f, fgt::kPadHeldBefore)));
    regs(f);
    Ctl_SelectMove();
  }
  // Frames with nothing held until player 1 is back in its stance action-free.
  int settle(int limit) {
    for (int i = 1; i <= limit; ++i) {
      frame("-");
      if (CurrentAction(p1()) == Command(kActKamae) && MoveNumber(p1()) == (MoveSlot(p1(), 0) & 0x3FFF)) return i;
    }
    return -1;
  }
};

TEST_F(FightTest, ADashPunchLungesForwardAndEndsInTheStance) {
  start(0, 2);
  SetFS32(p2(), fgt::kPosX, 0x40000);  // out of the way
  const int32_t x0 = JointX(p1(), 0);
  for (const char* s : {"R", "-", "R+P"}) frame(s);
  EXPECT_EQ(MoveNumber(p1()), 233u);
  int played = 0;
  while (MoveNumber(p1()) == 233 && played < 60) {
    frame("-");
    ++played;
  }
  EXPECT_GT(played, 20);
  EXPECT_GT(JointX(p1(), 0) - x0, 0x6000);  // it lunged
  EXPECT_GT(settle(60), 0);
}

TEST_F(FightTest, PunchAndGuardThrowsAStandingOpponentOverTheShoulder) {
  start(1, 2);
  // Face to face at 1.0: the position test lets the throw of slot 39 through.
  SetFS32(p1(), fgt::kPosX, -0x8000);
  SetFS32(p2(), fgt::kPosX, 0x8000);
  for (int i = 0; i < 10; ++i) frame("-");
  ASSERT_TRUE(TestF32(p1(), fgt::kSituation, situation::kPositionAttack)) << std::hex << F32(p1(), fgt::kSituation);
  frame("P+G");
  frame("P+G");
  EXPECT_EQ(MoveNumber(p1()), 37u);
  EXPECT_EQ(CommandIndex(CurrentAction(p2())), static_cast<uint32_t>(kActNagerare));
  const int32_t thrower0 = JointX(p1(), 0);
  int frames = 0;
  while (Life(p2()) == 100 && frames < 80) {
    frame("-");
    ++frames;
    // The thrower's body stays on its side while it throws.
    EXPECT_LT(std::abs(JointX(p1(), 0) - thrower0), 0x8000) << frames;
  }
  EXPECT_EQ(Life(p2()), 70);
  // Down behind the thrower: over its shoulder, on the far side.
  EXPECT_LT(JointX(p2(), 0), JointX(p1(), 0));
  // The thrown fighter lies, gets up and is free again; the thrower, back in its
  // stance, has the opponent behind it.
  bool rose = false;
  for (int i = 0; i < 240 && !(rose && CommandIndex(CurrentAction(p2())) != kActRise); ++i) {
    frame("-");
    rose = rose || CommandIndex(CurrentAction(p2())) == kActRise;
  }
  EXPECT_TRUE(rose);
  EXPECT_FALSE(TestF32(p2(), fgt::kStatus, fgt::kSuLocked));
  EXPECT_EQ(CurrentAction(p1()), Command(kActKamae));
  EXPECT_TRUE(TestF32(p1(), fgt::kSituation, situation::kOpponentBehind));
}

}  // namespace
}  // namespace arena
