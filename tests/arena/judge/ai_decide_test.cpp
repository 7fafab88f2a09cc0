// The computer opponent's decision for hand-made situations (distance, the
// opponent's move and state, life, stage, ring edge), as a table of situations
// to the behaviour state and the pad word that reaches the virtual pad; then the
// script player: a script's hold counts, its end, a script that is not one, and
// a new script started while another plays.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"
#include "arena/judge/ai_decide.h"
#include "arena/judge/ai_scripts.h"
#include "arena/judge/ai_task.h"
#include "arena/judge/judge_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/workram_map.h"
#include "tests/arena/judge/judge_fixture.h"

namespace arena {
namespace {

using testing::JudgeFixture;

struct AiDecideFixture : JudgeFixture {
  uint8_t* self = nullptr;  // the computer fighter, player 1 (the opponent stands on its right)
  uint8_t* opp = nullptr;
  void SetUp() override {
    JudgeFixture::SetUp();
    self = f1;
    opp = f2;
    SetRam8(wram::kComputerFlags, 1);
    SetRam8(wram::kStageNumber, 1);
    SetRam8(wram::kAiLevel, 3);
    AiTaskInit(RamPtr(0x91B54));
    for (int p = 0; p < ai::kParamCount; ++p) SetF8(self, ai::kParamField[p], 0);
    setCharacter(self, 2);
    setCharacter(opp, 2);
    for (uint8_t* f : {self, opp}) {
      SetF32(f, fgt::kDistance, 0x18000);
      SetFS32(f, fgt::kFreeBehind, 0x100000);
      SetFS32(f, fgt::kFreeAhead, 0x100000);
      SetMoveNumber(f, 1);
      SetMoveLength(f, 30);
    }
  }
  void param(ai::Param p, uint8_t v) { SetF8(self, ai::kParamField[p], v); }
  uint8_t state() const { return F8(self, ai::kState); }
  uint16_t held() const { return F16(self, ai::kPadHeld); }
  uint16_t pressed() const { return F16(self, ai::kPadNew); }
  void decide() { AiDecide(self, opp); }
};

struct Situation {
  const char* what;
  std::function<void(AiDecideFixture&)> setUp;
  uint8_t state;
  uint16_t held, pressed;
};

const Situation kSituations[] = {
    {"answers the low kick 504 with a crouching guard", [](AiDecideFixture& t) { SetMoveNumber(t.opp, 504); },
     aid::kAirAnswer, 0x2400, 0x2400},
    {"guards an opponent jumping in",
     [](AiDecideFixture& t) {
       SetMoveState(t.opp, fgt::kStAirborne);
       SetMoveFrame(t.opp, 4);
     },
     aid::kAirAnswer, 0x400, 0x400},
    {"punches an opponent coming down",
     [](AiDecideFixture& t) {
       SetMoveState(t.opp, fgt::kStAirborne);
       SetMoveFrame(t.opp, 10);
       t.param(ai::kStrikeRate, 255);
     },
     aid::kAirAnswer, 0x100, 0x100},
    {"blocks a noticed high attack standing",
     [](AiDecideFixture& t) {
       SetMoveState(t.opp, fgt::kStAttacking | fgt::kStEndAtLanding);
       SetF8(t.opp, fgt::kAttackStart, 10);
       SetMoveFrame(t.opp, 4);
       t.param(ai::kReactRate, 255);
     },
     aid::kStandGuard, 0x400, 0x400},
    {"blocks a noticed low attack low",
     [](AiDecideFixture& t) {
       SetMoveState(t.opp, fgt::kStAttacking | fgt::kStEndAtLanding);
       SetF8(t.opp, fgt::kAttackStart, 10);
       SetF8(t.opp, fgt::kAttackLevel, 2);
       SetMoveFrame(t.opp, 4);
       t.param(ai::kReactRate, 255);
     },
     aid::kStandGuard, 0x2400, 0x2400},
    {"stays down under a high attack when already low",
     [](AiDecideFixture& t) {
       SetMoveState(t.opp, fgt::kStAttacking | fgt::kStEndAtLanding);
       SetF8(t.opp, fgt::kAttackStart, 10);
       SetMoveFrame(t.opp, 4);
       SetMoveState(t.self, fgt::kStCrouching);
       SetF8(t.self, ai::kHitEta, 5);
     },
     aid::kDuck, 0x2000, 0x2000},
    {"walks in from far away", [](AiDecideFixture& t) { SetF32(t.self, fgt::kDistance, 0x50000); }, aid::kFarApproach,
     0x8000, 0x8000},
    {"walks in the other way when the opponent stands on its left",
     [](AiDecideFixture& t) {
       SetF32(t.self, fgt::kDistance, 0x50000);
       SetStatus(t.self, fgt::kSuRightSide);
     },
     aid::kFarApproach, 0x4000, 0x4000},
    {"punches its way out of a corner", [](AiDecideFixture& t) { SetFS32(t.self, fgt::kFreeBehind, 0x20000); },
     aid::kNone, 0x100, 0x100},
    {"punishes a stuck opponent",
     [](AiDecideFixture& t) {
       SetMoveState(t.opp, fgt::kStAttackRunning);
       SetStun(t.opp, 5);
       t.param(ai::kPunishRate, 255);
     },
     aid::kNone, 0x100, 0x100},
    {"follows up a downed opponent with its stage's script",
     [](AiDecideFixture& t) {
       SetRam8(wram::kStageNumber, 4);
       PlayRecord()[prec::kFlags] = prec::kFlagRun;
       SetMoveState(t.opp, fgt::kStWindowPassed);
     },
     aid::kScript, 0x4100, 0x4100},
    {"waits low for a downed opponent to be hit",
     [](AiDecideFixture& t) {
       SetRam8(wram::kStageNumber, 4);
       PlayRecord()[prec::kFlags] = prec::kFlagRun;
     },
     aid::kNone, 0x2400, 0x2400},
    {"character 1 runs the clock out",
     [](AiDecideFixture& t) {
       JudgeFixture::setCharacter(t.self, 1);
       SetRam32(wram::kRoundTimer, 100);
     },
     aid::kNone, 0x5000, 0x5000},
    {"guards a throw it has seen land often",
     [](AiDecideFixture& t) {
       SetRam8(wram::kStageNumber, 2);
       JudgeFixture::setCharacter(t.opp, 0);
       SetMoveNumber(t.opp, 235);
       SetMoveState(t.opp, fgt::kStAttacking);
       PlayRecord()[prec::kGrabCount] = 23;
     },
     aid::kThrowCounter, 0x400, 0x400},
};

void PrintTo(const Situation& s, std::ostream* os) { *os << s.what; }

class AiSituationTest : public AiDecideFixture, public ::testing::WithParamInterface<Situation> {};

TEST_P(AiSituationTest, Decision) {
  const Situation& s = GetParam();
  // The same answer whatever the random numbers.
  for (uint32_t seed : {0u, 1u, 777u, 0xBEEFu, 0xFFFFu}) {
    SetUp();
    s.setUp(*this);
    g_RandomSeed = static_cast<uint16_t>(seed);
    decide();
    EXPECT_EQ(state(), s.state) << "seed " << seed;
    EXPECT_EQ(held(), s.held) << "seed " << seed;
    EXPECT_EQ(pressed(), s.pressed) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Judge, AiSituationTest, ::testing::ValuesIn(kSituations));

// The bounds of the distances and ranges the situations above stand well inside:
// each row is decided once just inside its bound, where it gives the answer, and
// once just outside, where it must not.
struct Bound {
  const char* what;
  std::function<void(AiDecideFixture&, int32_t)> setUp;  // with the value at or past the bound
  int32_t inside, outside;
  uint8_t state;
  uint16_t held, pressed;  // inside the bound
  std::vector<uint32_t> seeds = {0u, 1u, 777u, 0xBEEFu, 0xFFFFu};
};

void distance(AiDecideFixture& t, int32_t d) {
  SetF32(t.self, fgt::kDistance, static_cast<uint32_t>(d));
  SetF32(t.opp, fgt::kDistance, static_cast<uint32_t>(d));
}

const Bound kBounds[] = {
    {"guards an opponent jumping in within 3 units",
     [](AiDecideFixture& t, int32_t d) {
       distance(t, d);
       SetMoveState(t.opp, fgt::kStAirborne);
       SetMoveFrame(t.opp, 4);
     },
     0x30000, 0x30001, aid::kAirAnswer, 0x400, 0x400},
    {"ducks under move 755 within 3 units",
     [](AiDecideFixture& t, int32_t d) {
       distance(t, d);
       SetMoveNumber(t.opp, 755);
       SetMoveState(t.opp, fgt::kStAttacking);
       t.param(ai::kReactRate, 255);
     },
     0x30000, 0x30001, aid::kDuckUnder, 0x2000, 0x2000},
    {"guards low against move 414 nearer than 3 units",
     [](AiDecideFixture& t, int32_t d) {
       distance(t, d);
       SetMoveNumber(t.opp, 414);
       SetMoveFrame(t.opp, 8);
       t.param(ai::kReactRate, 255);
     },
     0x2FFFF, 0x30000, aid::kCrouchGuard, 0x2400, 0x2400},
    {"walks in from farther than 4 units",
     [](AiDecideFixture& t, int32_t d) { distance(t, d); }, 0x40001, 0x40000, aid::kFarApproach, 0x8000, 0x8000},
    {"waits low for a downed opponent nearer than 2 units",
     [](AiDecideFixture& t, int32_t d) {
       distance(t, d);
       SetRam8(wram::kStageNumber, 4);
       PlayRecord()[prec::kFlags] = prec::kFlagRun;
     },
     0x1FFFF, 0x20000, aid::kNone, 0x2400, 0x2400},
    {"punches its way out with the ring edge 2.5 units behind",
     [](AiDecideFixture& t, int32_t behind) { SetFS32(t.self, fgt::kFreeBehind, behind); }, 0x28000, 0x28001,
     aid::kNone, 0x100, 0x100},
    {"character 1 runs the clock out from 150 frames left",
     [](AiDecideFixture& t, int32_t frames) {
       JudgeFixture::setCharacter(t.self, 1);
       SetRam32(wram::kRoundTimer, static_cast<uint32_t>(frames));
     },
     150, 151, aid::kNone, 0x5000, 0x5000},
    {"character 1 runs the clock out jumping forward with the edge no farther than 4 units behind",
     [](AiDecideFixture& t, int32_t behind) {
       JudgeFixture::setCharacter(t.self, 1);
       SetRam32(wram::kRoundTimer, 100);
       SetFS32(t.self, fgt::kFreeBehind, behind);
     },
     0x40000, 0x40001, aid::kNone, 0x9000, 0x9000},
    {"kicks an opponent in the air within the second anti-air attack's reach",
     [](AiDecideFixture& t, int32_t d) {
       distance(t, d);
       SetMoveState(t.opp, fgt::kStAirborne);
       SetMoveFrame(t.opp, 12);
       SetF32(t.opp, fgt::kSituation, situation::kBehindOpponent);  // its back turned: no air answer, no turn pick
       t.param(ai::kMoveRate, 255);                 // the walk in gives up (when its second number is above 16)
     },
     0x23333, 0x23334, aid::kAntiAir, 0x200, 0x200,
     {0u, 1u, 777u, 0xFFFFu}},  // (from 0xBEEF the walk in's second number is not above 16)
    {"kicks an opponent in the air from no more than its height limit below",
     [](AiDecideFixture& t, int32_t height) {
       distance(t, 0x20000);
       SetMoveState(t.opp, fgt::kStAirborne);
       SetMoveFrame(t.opp, 12);
       SetF32(t.opp, fgt::kSituation, situation::kBehindOpponent);
       SetFS32(t.self, ai::kHeightDiff, height);
       SetFS32(t.self, ai::kPrevHeightDiff, height);  // not growing
     },
     0x18000, 0x18001, aid::kAntiAir, 0x200, 0x200},
};

void PrintTo(const Bound& b, std::ostream* os) { *os << b.what; }

class AiBoundTest : public AiDecideFixture, public ::testing::WithParamInterface<Bound> {};

TEST_P(AiBoundTest, AnsweredInsideTheBoundOnly) {
  const Bound& b = GetParam();
  for (uint32_t seed : b.seeds) {
    SetUp();
    b.setUp(*this, b.inside);
    g_RandomSeed = static_cast<uint16_t>(seed);
    decide();
    EXPECT_EQ(state(), b.state) << "seed " << seed;
    EXPECT_EQ(held(), b.held) << "seed " << seed;
    EXPECT_EQ(pressed(), b.pressed) << "seed " << seed;
    SetUp();
    b.setUp(*this, b.outside);
    g_RandomSeed = static_cast<uint16_t>(seed);
    decide();
    EXPECT_FALSE(state() == b.state && held() == b.held && pressed() == b.pressed)
        << "seed " << seed << ": the same answer at " << std::hex << b.outside;
  }
}

// A test name from a row's words: "guards an opponent" -> GuardsAnOpponent.
std::string boundName(const ::testing::TestParamInfo<Bound>& row) {
  std::string name;
  bool up = true;
  for (const char* c = row.param.what; *c; ++c) {
    const unsigned char ch = static_cast<unsigned char>(*c);
    const bool alnum = std::isalnum(ch) != 0;
    if (alnum) name += static_cast<char>(up ? std::toupper(ch) : ch);
    up = !alnum;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Judge, AiBoundTest, ::testing::ValuesIn(kBounds), boundName);

// The parameter row of every stage and level, typed in as the opponent's layout
// gives it, reaches the fighter's parameter bytes when the task starts.
TEST_F(AiDecideFixture, EveryStageAndLevelStartsWithItsParameterRow) {
  // Columns: strike, react, special, punish, combo, move, input delay, escape,
  // follow, air, press, jump, rise limit, early.
  const uint8_t kRows[36][ai::kParamCount] = {
      {5, 0, 3, 0, 8, 8, 0, 32, 0, 0, 0, 16, 0, 16},  // stage 1, level 0
      {16, 0, 3, 0, 8, 8, 0, 64, 0, 0, 0, 16, 0, 32},  // stage 1, level 1
      {64, 128, 3, 32, 160, 160, 0, 128, 0, 64, 255, 16, 1, 36},  // stage 1, level 2
      {160, 240, 4, 160, 255, 255, 0, 255, 0, 240, 255, 32, 1, 248},  // stage 1, level 3
      {32, 0, 4, 1, 48, 16, 0, 48, 0, 0, 0, 10, 0, 16},  // stage 2, level 0
      {48, 0, 4, 1, 48, 16, 0, 96, 0, 0, 0, 10, 0, 48},  // stage 2, level 1
      {96, 128, 5, 37, 160, 160, 0, 160, 0, 64, 255, 10, 1, 53},  // stage 2, level 2
      {160, 240, 5, 170, 255, 255, 0, 255, 0, 240, 255, 16, 1, 250},  // stage 2, level 3
      {16, 0, 4, 16, 96, 32, 0, 32, 0, 0, 48, 95, 2, 32},  // stage 3, level 0
      {80, 0, 4, 48, 96, 32, 0, 80, 0, 0, 224, 95, 2, 80},  // stage 3, level 1
      {160, 128, 4, 96, 192, 160, 0, 144, 0, 64, 239, 111, 2, 80},  // stage 3, level 2
      {192, 240, 4, 160, 255, 255, 0, 255, 0, 240, 255, 127, 3, 240},  // stage 3, level 3
      {64, 40, 4, 40, 160, 128, 0, 64, 0, 0, 48, 10, 5, 64},  // stage 4, level 0
      {144, 72, 4, 88, 160, 160, 0, 128, 0, 0, 208, 10, 5, 192},  // stage 4, level 1
      {160, 168, 4, 88, 192, 192, 0, 128, 0, 64, 208, 10, 5, 192},  // stage 4, level 2
      {192, 200, 4, 168, 255, 255, 0, 255, 0, 240, 255, 10, 5, 240},  // stage 4, level 3
      {64, 40, 4, 40, 160, 128, 0, 64, 0, 0, 48, 10, 5, 64},  // stage 5, level 0
      {144, 72, 4, 88, 160, 160, 0, 128, 0, 0, 208, 10, 5, 192},  // stage 5, level 1
      {160, 200, 4, 168, 192, 192, 0, 128, 0, 64, 208, 10, 5, 192},  // stage 5, level 2
      {160, 255, 4, 168, 192, 192, 0, 128, 0, 64, 208, 10, 5, 192},  // stage 5, level 3
      {64, 72, 4, 56, 128, 128, 0, 74, 0, 64, 79, 48, 4, 106},  // stage 6, level 0
      {160, 104, 4, 104, 128, 160, 0, 154, 0, 192, 255, 48, 4, 218},  // stage 6, level 1
      {192, 192, 4, 168, 192, 192, 0, 202, 0, 192, 255, 48, 4, 218},  // stage 6, level 2
      {240, 255, 4, 200, 255, 255, 0, 255, 0, 240, 255, 48, 4, 250},  // stage 6, level 3
      {96, 80, 4, 56, 128, 128, 0, 74, 0, 64, 79, 48, 4, 106},  // stage 7, level 0
      {160, 112, 4, 104, 128, 160, 0, 154, 0, 192, 255, 48, 4, 218},  // stage 7, level 1
      {192, 160, 4, 200, 192, 255, 0, 202, 0, 192, 255, 48, 4, 218},  // stage 7, level 2
      {255, 255, 4, 200, 255, 255, 0, 255, 0, 240, 255, 48, 4, 250},  // stage 7, level 3
      {160, 160, 4, 48, 144, 160, 0, 128, 255, 68, 79, 16, 32, 133},  // stage 8, level 0
      {208, 240, 4, 112, 144, 255, 0, 255, 255, 164, 255, 16, 32, 229},  // stage 8, level 1
      {255, 255, 4, 240, 192, 255, 0, 255, 255, 164, 255, 16, 32, 229},  // stage 8, level 2
      {255, 255, 4, 240, 255, 255, 0, 255, 255, 244, 255, 16, 32, 245},  // stage 8, level 3
      {160, 160, 4, 48, 144, 160, 0, 128, 255, 68, 79, 16, 32, 133},  // stage 9, level 0
      {208, 240, 4, 112, 144, 255, 0, 255, 255, 164, 255, 16, 32, 229},  // stage 9, level 1
      {255, 255, 4, 240, 192, 255, 0, 255, 255, 164, 255, 16, 32, 229},  // stage 9, level 2
      {255, 255, 4, 240, 255, 255, 0, 255, 255, 244, 255, 16, 32, 245},  // stage 9, level 3
  };
  for (int stage = 1; stage <= 9; ++stage) {
    for (int level = 0; level < 4; ++level) {
      SCOPED_TRACE(::testing::Message() << "stage " << stage << ", level " << level);
      SetRam8(wram::kStageNumber, static_cast<uint8_t>(stage));
      SetRam8(wram::kAiLevel, static_cast<uint8_t>(level));
      AiTaskInit(RamPtr(0x91B54));
      const uint8_t* row = kRows[(stage - 1) * 4 + level];
      for (int p = 0; p < ai::kParamCount; ++p) EXPECT_EQ(F8(self, ai::kParamField[p]), row[p]) << "column " << p;
    }
  }
}

TEST_F(AiDecideFixture, TheAttackNoticeEstimatesTheActiveFrame) {
  SetMoveState(opp, fgt::kStAttacking | fgt::kStEndAtLanding);
  SetF8(opp, fgt::kAttackStart, 10);
  SetMoveFrame(opp, 4);
  param(ai::kReactRate, 255);
  decide();
  EXPECT_EQ(F8(self, ai::kHitEta), 6);
  // Once noticed it never drops below 1 while the attack lasts.
  SetMoveFrame(opp, 15);
  decide();
  EXPECT_EQ(F8(self, ai::kHitEta), 1);
  SetMoveState(opp, 0);
  decide();
  EXPECT_EQ(F8(self, ai::kHitEta), 0);
}

TEST_F(AiDecideFixture, AScriptPlaysEachWordForItsHoldCountAndEnds) {
  // Script 1: one press word 0x0209 (kick forward) held for 26 more frames.
  SetF8(self, ai::kState, aid::kScript);
  SetF32(self, ai::kScript, Addr(AiScriptOf(1)));
  int heldFrames = 0;
  for (int frame = 0; frame < 40; ++frame) {
    decide();
    if (held() == 0x8200) ++heldFrames;
    if (frame < 27) {
      EXPECT_EQ(state(), aid::kScript) << frame;
    }
  }
  EXPECT_EQ(heldFrames, 27);
  EXPECT_NE(state(), aid::kScript);
  EXPECT_EQ(F8(self, ai::kScriptStep), 1);
  EXPECT_EQ(F8(self, ai::kScriptHold), 0);
}

TEST_F(AiDecideFixture, PressWordsBetweenZeroWordsEachCount) {
  // Script 9: press punch, nothing, press punch.
  SetF8(self, ai::kState, aid::kScript);
  SetF32(self, ai::kScript, Addr(AiScriptOf(9)));
  const uint16_t expectedNew[] = {0x100, 0, 0x100, 0};
  for (uint16_t n : expectedNew) {
    decide();
    EXPECT_EQ(pressed(), n);
  }
}

TEST_F(AiDecideFixture, AScriptAddressThatIsNoScriptEndsTheScript) {
  for (uint32_t address : {0u, Addr(AiScriptOf(5)) + 2, Addr(&kAiScriptDataWords)}) {
    SetUp();
    SetF8(self, ai::kState, aid::kScript);
    SetF32(self, ai::kScript, address);
    SetF8(self, ai::kScriptStep, 3);
    decide();
    EXPECT_EQ(state(), aid::kNone);
    EXPECT_EQ(held(), 0);
    EXPECT_EQ(F8(self, ai::kScriptStep), 1);
  }
  // A step beyond the script's end word ends it too.
  SetF8(self, ai::kState, aid::kScript);
  SetF32(self, ai::kScript, Addr(AiScriptOf(2)));
  SetF8(self, ai::kScriptStep, 40);
  decide();
  EXPECT_EQ(state(), aid::kNone);
}

TEST_F(AiDecideFixture, ANewScriptStartsAtItsFirstWord) {
  aid::Ctx c;
  c.self = self;
  c.opp = opp;
  // Script 13 is at its fifth word when a block starts script 14.
  SetF8(self, ai::kState, aid::kScript);
  SetF32(self, ai::kScript, Addr(AiScriptOf(13)));
  SetF8(self, ai::kScriptStep, 5);
  aid::PlayScript(c, 14);
  EXPECT_EQ(held(), 0x2000);  // script 14's first word
  EXPECT_EQ(F8(self, ai::kScriptStep), 2);
  // The script already playing goes on where it stands.
  aid::PlayScript(c, 14);
  EXPECT_EQ(held(), 0x8100);  // its second word, 0x0108 held (forward, punch)
  EXPECT_EQ(F8(self, ai::kScriptStep), 3);
}

// Any situation: every decision passes exactly one word through the ring and
// leaves the opponent block in range, whatever the states, moves, distances,
// stages, levels and characters.
TEST_F(AiDecideFixture, EveryDecisionPushesExactlyOneWord) {
  const uint32_t moves[] = {1, 504, 755, 16, 414, 646, 758, 510, 865, 816, 757, 332, 365, 235, 855, 233, 265,
                            680, 814, 101, 335, 463, 620, 87, 92, 310, 311, 136, 116, 38, 312, 57, 131, 13};
  const uint32_t states[] = {0, 0x1, 0x4, 0x5, 0x8, 0x10, 0x2000, 0x2004, 0x2008, 0x4000, 0x8000, 0x8008,
                             0x10000, 0x12000, 0x4000000, 0x40000000, 0x20000000};
  uint32_t rng = 12345;
  auto next = [&](uint32_t n) {
    rng = rng * 1103515245u + 12345u;
    return (rng >> 8) % n;
  };
  for (int round = 0; round < 40; ++round) {
    SetRam8(wram::kStageNumber, static_cast<uint8_t>(1 + next(9)));
    SetRam8(wram::kAiLevel, static_cast<uint8_t>(next(4)));
    AiTaskInit(RamPtr(0x91B54));
    setCharacter(self, static_cast<int>(next(9)));
    setCharacter(opp, static_cast<int>(next(9)));
    for (int frame = 0; frame < 200; ++frame) {
      SetMoveNumber(opp, moves[next(sizeof moves / sizeof moves[0])]);
      SetMoveState(opp, states[next(sizeof states / sizeof states[0])]);
      SetMoveNumber(self, moves[next(sizeof moves / sizeof moves[0])]);
      SetMoveState(self, states[next(sizeof states / sizeof states[0])]);
      SetMoveFrame(opp, static_cast<int32_t>(next(60)));
      SetMoveFrame(self, static_cast<int32_t>(next(60)));
      SetF32(self, fgt::kDistance, next(0x80000));
      SetF32(opp, fgt::kDistance, F32(self, fgt::kDistance));
      SetFS32(self, fgt::kFreeBehind, static_cast<int32_t>(next(0x80000)));
      SetF32(self, fgt::kSituation, next(2) ? 0x10000000u : 0x20000000u * next(2));
      SetF32(opp, fgt::kSituation, next(3) == 0 ? 0x20000000u : 0);
      SetLife(self, static_cast<int32_t>(next(200)));
      SetRam32(wram::kRoundTimer, 1 + next(1000));
      PlayRecord()[prec::kFlags] = static_cast<uint8_t>(next(2) ? prec::kFlagRun : 0);
      const uint8_t write = F8(self, ai::kRingWrite);
      decide();
      ASSERT_EQ(F8(self, ai::kRingWrite), (write + 1) & 63) << "round " << round << " frame " << frame;
      const uint8_t s = state();
      ASSERT_TRUE(s <= 13 || (s >= 15 && s <= 21) || (s >= 23 && s <= 26)) << int(s);
      if (s == aid::kScript) {
        const int n = AiScriptNumberAt(reinterpret_cast<const uint16_t*>(Ptr(F32(self, ai::kScript))));
        ASSERT_NE(n, 0);
        ASSERT_LE(F8(self, ai::kScriptStep), AiScriptLength(n) + 1);
      }
    }
  }
}

TEST_F(AiDecideFixture, BothComputerSidesDecideInOrderAndShareTheirWords) {
  SetRam8(wram::kComputerFlags + 1, 1);
  AiTaskInit(RamPtr(0x91B54));
  SetMoveState(f1, 0x111);
  SetMoveState(f2, 0x222);
  Cpu.r[14] = Addr(RamPtr(0x91B54));
  Ai_Frame();
  // Player 2's decision ran last: it wrote player 1's state as its opponent's.
  EXPECT_EQ(Ram32(kAiLastOppState), 0x111u);
  EXPECT_EQ(PlayRecord()[prec::kAiCooldown], 98);
}

}  // namespace
}  // namespace arena
