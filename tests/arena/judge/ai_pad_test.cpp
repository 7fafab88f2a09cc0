// The computer opponent's task and virtual pad: the task entry's set-up by stage
// and level, the input ring (press only on a fresh frame, the delay), the facing
// map of the logical directions, the empty pads while the round is not running,
// the level's poke chance over every random seed, and the height prediction.
#include <gtest/gtest.h>

#include "arena/fighters/control.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/record.h"
#include "arena/judge/ai_decide.h"
#include "arena/judge/ai_tables.h"
#include "arena/judge/ai_task.h"
#include "arena/judge/judge_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/workram_map.h"
#include "tests/arena/judge/judge_fixture.h"

namespace arena {
namespace {

using testing::JudgeFixture;

struct AiPadFixture : JudgeFixture {
  uint8_t* task = nullptr;
  void SetUp() override {
    JudgeFixture::SetUp();
    task = RamPtr(0x91B54);
    SetRam8(wram::kComputerFlags, 1);
    SetRam8(wram::kComputerFlags + 1, 1);
    SetRam8(wram::kStageNumber, 3);
    SetRam8(wram::kAiLevel, 2);
    AiTaskInit(task);
  }
  uint16_t held(const uint8_t* f) const { return F16(f, ai::kPadHeld); }
  uint16_t pressed(const uint8_t* f) const { return F16(f, ai::kPadNew); }
};

TEST_F(AiPadFixture, TheTaskEntrySetsUpEachComputerFighterFromItsRow) {
  const uint8_t* row = AiParamRow(3, 2);
  for (const uint8_t* f : {f1, f2}) {
    for (int c = 0; c < ai::kParamCount; ++c) EXPECT_EQ(F8(f, ai::kParamField[c]), row[c]) << c;
    EXPECT_EQ(F8(f, ai::kScriptStep), 1);
    EXPECT_EQ(F16(f, ai::kCooldownTimer), 200);
    EXPECT_EQ(F8(f, ai::kRingWrite), 0);  // no delay in any row
    EXPECT_EQ(F8(f, ai::kState), 0);
  }
  EXPECT_EQ(PlayRecord()[prec::kAiCooldown], 100);
  EXPECT_EQ(Rd32(task + 4), RoutineWord(Ai_Frame));
  // A human side keeps its parameters but has its counters reset.
  SetF8(f2, ai::kParamField[0], 77);
  SetF8(f2, ai::kScriptStep, 9);
  SetRam8(wram::kComputerFlags + 1, 0);
  AiTaskInit(task);
  EXPECT_EQ(F8(f2, ai::kParamField[0]), 77);
  EXPECT_EQ(F8(f2, ai::kScriptStep), 1);
}

TEST_F(AiPadFixture, APressCountsOnlyOnAFrameWhoseStoredByteLacksIt) {
  struct Frame {
    uint32_t hold, press;
    uint16_t held, pressed;
  };
  const Frame frames[] = {
      {0, 0x100, 0x100, 0x100},     // press: held and newly pressed
      {0, 0x100, 0, 0},             // pressed again at once: nothing
      {0, 0x100, 0x100, 0x100},     // after a frame without it: again
      {0x100, 0, 0x100, 0},         // held through: no new press
      {0x100, 0, 0x100, 0},
      {0x100, 0x200, 0x300, 0x200}, // another button joins
      {0, 0, 0, 0},
  };
  for (const Frame& fr : frames) {
    AiPushRing(f1, f2, fr.hold, fr.press, 0xFFFF);
    EXPECT_EQ(held(f1), fr.held);
    EXPECT_EQ(pressed(f1), fr.pressed);
  }
  // The opponent's state goes with every update.
  SetMoveState(f2, 0x1234);
  AiPushRing(f1, f2, 0, 0, 0xFFFF);
  EXPECT_EQ(Ram32(kAiLastOppState), 0x1234u);
  // The mask takes bits away before anything else.
  AiPushRing(f1, f2, 0x0300, 0, 0xFEFF);
  EXPECT_EQ(held(f1), 0x200);
}

TEST_F(AiPadFixture, TheRingDelaysByTheDistanceOfItsIndices) {
  SetF8(f1, ai::kRingWrite, 3);  // three frames late
  const uint32_t words[] = {0x100, 0x200, 0x400, 0x1000, 0x2000, 0};
  const uint16_t seen[] = {0, 0, 0, 0x100, 0x200, 0x400};
  for (int i = 0; i < 6; ++i) {
    AiPushRing(f1, f2, words[i], 0, 0xFFFF);
    EXPECT_EQ(held(f1), seen[i]) << i;
  }
  EXPECT_EQ(F8(f1, ai::kRingWrite), 9);
  EXPECT_EQ(F8(f1, ai::kRingRead), 6);
  // Indices outside the ring are taken modulo 64.
  SetF8(f1, ai::kRingWrite, 64 + 2);
  SetF8(f1, ai::kRingRead, 200);
  AiPushRing(f1, f2, 0, 0, 0xFFFF);
  EXPECT_EQ(F8(f1, ai::kRingWrite), 3);
  EXPECT_EQ(F8(f1, ai::kRingRead), 9);
}

TEST_F(AiPadFixture, LogicalDirectionsBecomeLeftOrRightByFacingAndSide) {
  constexpr uint32_t kSide = fgt::kSuRightSide, kFacing = fgt::kSuForwardIsLeft;
  struct Case {
    uint32_t status;  // kSuRightSide and kSuForwardIsLeft
    uint32_t word;
    uint32_t mapped;
  };
  const Case cases[] = {
      {0, kAiTowards, pad::kRight | kAiTowards},
      {0, kAiAway, pad::kLeft | kAiAway},
      {kSide, kAiTowards, pad::kLeft | kAiTowards},
      {kSide, kAiAway, pad::kRight | kAiAway},
      {0, kAiForward, pad::kRight | kAiForward},
      {0, kAiBack, pad::kLeft | kAiBack},
      {kFacing, kAiForward, pad::kLeft | kAiForward},
      {kFacing, kAiBack, pad::kRight | kAiBack},
      {kSide | kFacing, kAiTowards | kAiForward, pad::kLeft | kAiTowards | kAiForward},
      {kSide, pad::kUp | kAiForward, pad::kUp | pad::kRight | kAiForward},
  };
  for (const Case& c : cases) {
    SetStatus(f1, c.status);
    uint32_t a = c.word, b = c.word;
    AiMapByFacing(f1, a, b);
    EXPECT_EQ(a, c.mapped) << c.status << "/" << c.word;
    EXPECT_EQ(b, c.mapped);
  }
}

TEST_F(AiPadFixture, BothPadsAreEmptyWhileTheRoundTimeIsNotRunning) {
  SetF16(f1, ai::kPadHeld, 0x400);
  SetF16(f1, ai::kPadNew, 0x400);
  SetF16(f2, ai::kPadHeld, 0x100);
  SetRam8(wram::kComputerFlags, 0);
  SetRam8(wram::kComputerFlags + 1, 0);
  for (int32_t timer : {0, -1}) {
    SetRam32(wram::kRoundTimer, static_cast<uint32_t>(timer));
    Cpu.r[14] = Addr(task);
    Ai_Frame();
    EXPECT_EQ(held(f1), 0);
    EXPECT_EQ(pressed(f1), 0);
    EXPECT_EQ(held(f2), 0);
  }
  EXPECT_EQ(F16(task, kAiTaskCounter), 2);
  EXPECT_EQ(Cpu.r[14], Addr(task));
}

TEST_F(AiPadFixture, ThePokeChanceOfEachLevelOverEverySeed) {
  for (int level = 0; level <= 3; ++level) {
    SetRam8(wram::kAiLevel, static_cast<uint8_t>(level));
    for (int id : {0, 3, 6, 7}) {
      setCharacter(f1, id);
      int pushed = 0;
      for (uint32_t seed = 0; seed < 65536; ++seed) {
        g_RandomSeed = static_cast<uint16_t>(seed);
        SetF8(f1, ai::kRing + ((F8(f1, ai::kRingWrite) - 1u) & 63), 0);
        AiRandomPoke(f1, f2, 0, 0xFFFF);
        pushed += held(f1) != 0;
      }
      EXPECT_EQ(pushed, id >= 6 ? 0 : (level + 1) * 63 * 256) << "level " << level << " id " << id;
    }
  }
}

TEST_F(AiPadFixture, TheHeightPredictionFollowsGravity) {
  SetRam32(fight::kGravity, 714);
  SetPosY(f2, 0x10000);
  SetVelY(f2, 0x2000);
  // y + t vy - g t (t + 1) / 2 for whole frames.
  for (int t : {0, 1, 6, 12, 30}) {
    const int32_t expected = 0x10000 + t * 0x2000 - 714 * t * (t + 1) / 2;
    EXPECT_NEAR(AiPredictHeight(f2, t << 16), expected, t + 1) << t;
  }
  Cpu.r[0] = 5;
  Cpu.r[1] = 6;
  Cpu.r[4] = 12 << 16;
  Cpu.r[9] = Addr(f2);
  Ai_PredictHeight();
  EXPECT_EQ(static_cast<int32_t>(Cpu.r[3]), AiPredictHeight(f2, 12 << 16));
  EXPECT_EQ(Cpu.r[0] + Cpu.r[1], 11u);
}

}  // namespace
}  // namespace arena
