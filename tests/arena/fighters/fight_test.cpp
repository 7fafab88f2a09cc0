// Special commands and throws in the fight with this build's move set: the
// player control's request taken by the action task, the move played by the
// update task, both fighters where the moves leave them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <string>

#include "arena/fighters/actions.h"
#include "arena/fighters/control.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"
#include "arena/fighters/select_move.h"
#include "arena/machine/cpu.h"
#include "content/arena/move_numbers.h"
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
  void frame(const std::string& held, uint16_t held2 = 0) {
    pad(p1(), PadBits(held));
    pad(p2(), held2);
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

TEST_F(FightTest, VunsSlamThrowFollowsUpByItselfWithAStomp) {
  start(7, 2);
  SetFS32(p1(), fgt::kPosX, -0x8000);
  SetFS32(p2(), fgt::kPosX, 0x8000);
  for (int i = 0; i < 10; ++i) frame("-");
  // Forward twice and Punch with Kick: the slam of slot 48.
  for (const char* s : {"R", "-", "R+P+K"}) frame(s);
  frame("-");
  ASSERT_EQ(MoveNumber(p1()), 804u);
  EXPECT_EQ(CommandIndex(CurrentAction(p2())), static_cast<uint32_t>(kActNagerare));
  // With no more input, the throw goes on into its stomp (its slot 30, which
  // the control asks for while the throw is young), after the opponent is down.
  int frames = 0;
  while (MoveNumber(p1()) == 804 && frames < 80) {
    frame("-");
    ++frames;
  }
  EXPECT_EQ(MoveNumber(p1()), static_cast<uint32_t>(content::arena::mv::kSlamFinish)) << frames;
  EXPECT_GE(frames, 40);
  EXPECT_LT(Life(p2()), 100);
  EXPECT_GT(settle(120), 0);
}

TEST_F(FightTest, AJumpBackWithKickIsTheBackFlipAndItsKickForOskAndVunOnly) {
  struct Case {
    int character;
    bool flips;
  } cases[] = {{6, true}, {7, true}, {4, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    SetUp();
    start(c.character, 2);
    SetFS32(p2(), fgt::kPosX, 0x40000);
    std::vector<uint32_t> moves;
    auto note = [&] {
      if (moves.empty() || moves.back() != MoveNumber(p1())) moves.push_back(MoveNumber(p1()));
    };
    // Up and back held, Kick pressed at the take-off.
    for (const char* s : {"U+L", "U+L+K", "U+L", "U+L"}) {
      frame(s);
      note();
    }
    for (int i = 0; i < 90; ++i) {
      frame("-");
      note();
    }
    const bool flip = std::find(moves.begin(), moves.end(), 35u) != moves.end();
    const auto kick = std::find(moves.begin(), moves.end(), 66u);
    EXPECT_EQ(flip, c.flips);
    EXPECT_EQ(kick != moves.end(), c.flips);
    if (c.flips && kick != moves.end()) {
      EXPECT_EQ(*(kick - 1), 35u);  // the kick follows the flip
    }
  }
}

TEST_F(FightTest, AHeldFighterMashingBreaksTheHoldOtherwiseItsDamageLands) {
  namespace mv = content::arena::mv;
  // HOL (character 2) holds RNK; the held fighter presses Punch every other
  // frame from the grab on, `presses` times. Either player may be the holder.
  struct Case {
    uint32_t hold;
    uint32_t held;
    int presses;
    bool breaks;
    bool holderIsP2;
  } cases[] = {{760, mv::kHeldStanding, 0, false, false}, {760, mv::kHeldStanding, 10, false, false},
               {760, mv::kHeldStanding, 20, true, false}, {769, mv::kHeldLow, 20, true, false},
               {760, mv::kHeldStanding, 20, true, true},  {760, mv::kHeldStanding, 0, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hold << " presses " << c.presses << (c.holderIsP2 ? " held p1" : ""));
    SetUp();
    if (c.holderIsP2) {
      start(0, 2);
    } else {
      start(2, 0);
    }
    uint8_t* holder = c.holderIsP2 ? p2() : p1();
    uint8_t* held = c.holderIsP2 ? p1() : p2();
    SetFS32(p1(), fgt::kPosX, -0x8000);
    SetFS32(p2(), fgt::kPosX, 0x8000);
    SetF32(holder, fgt::kQueued, Command(kActNage, c.hold));
    frame("-");
    ASSERT_EQ(MoveNumber(holder), c.hold);
    ASSERT_EQ(MoveNumber(held), c.held);
    std::vector<uint32_t> holderMoves{MoveNumber(holder)}, heldMoves{MoveNumber(held)};
    int broke = -1;
    for (int i = 0, pressed = 0; i < 120; ++i) {
      const bool press = i % 2 == 0 && pressed < c.presses;
      pressed += press;
      if (c.holderIsP2) {
        frame(press ? "P" : "-");
      } else {
        frame("-", press ? pad::kPunch : 0);
      }
      if (holderMoves.back() != MoveNumber(holder)) holderMoves.push_back(MoveNumber(holder));
      if (heldMoves.back() != MoveNumber(held)) heldMoves.push_back(MoveNumber(held));
      if (broke < 0 && MoveNumber(held) == static_cast<uint32_t>(mv::kHoldBreak)) broke = FS32(holder, fgt::kFrame);
    }
    const auto took = [](const std::vector<uint32_t>& m, int move) {
      return std::find(m.begin(), m.end(), static_cast<uint32_t>(move)) != m.end();
    };
    // Both fighters take their slot 30 in the same frame, or neither does.
    EXPECT_EQ(took(holderMoves, mv::kHoldShovedOff), c.breaks) << ::testing::PrintToString(holderMoves);
    EXPECT_EQ(took(heldMoves, mv::kHoldBreak), c.breaks) << ::testing::PrintToString(heldMoves);
    if (c.breaks) {
      EXPECT_EQ(holderMoves[1], static_cast<uint32_t>(mv::kHoldShovedOff));
      EXPECT_EQ(broke, 1) << "the holder was not shoved in the frame the hold broke";
      EXPECT_EQ(Life(held), 100);
    } else {
      EXPECT_LT(Life(held), 100);
    }
    // Both end in their stance, free to act.
    EXPECT_EQ(CurrentAction(held), Command(kActKamae)) << ::testing::PrintToString(heldMoves);
    EXPECT_EQ(CommandIndex(CurrentAction(holder)), static_cast<uint32_t>(kActKamae))
        << ::testing::PrintToString(holderMoves);
    EXPECT_FALSE(TestF32(held, fgt::kStatus, fgt::kSuLocked));
  }
}

}  // namespace
}  // namespace arena
