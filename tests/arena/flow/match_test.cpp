// The match flow: the state machine as (state, event) -> next state, the round
// timeline in passes, the judgement, the round-end step, the continue and the
// challenger, the pause, the round's task records and the play time.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "arena/data/save.h"
#include "arena/display/palette.h"
#include "arena/flow/match_internal.h"
#include "arena/shell/input.h"
#include "arena/shell/sound.h"
#include "tests/arena/flow/match_fixture.h"

namespace arenaflow {
namespace {

using namespace arena;

constexpr uint16_t kStart = 0x0800, kA = 0x0400, kB = 0x0100, kC = 0x0200;

// --- The state machine -------------------------------------------------------------------------------

TEST_F(MatchTest, StatesAndTheirEvents) {
  struct Case {
    const char* name;
    uint32_t state;
    std::function<void()> event;
    uint32_t mainMode, next;
  } cases[] = {
      {"round set-up runs the round call", 2, [] {}, 11, 3},
      {"the round call waits", 3, [] { g_SubModeTimer = 10; }, 11, 3},
      {"the round call ends at timer 0", 3, [] { g_SubModeTimer = 0; }, 11, 4},
      {"ready runs its wait at once", 4, [] {}, 11, 5},
      {"the ready caption ends", 5, [] { g_SubModeTimer = 0; }, 11, 6},
      {"the fight starts and waits", 6, [] {}, 11, 7},
      {"nobody out", 7, [] {}, 11, 7},
      {"time up", 7, [] { g_GameState |= wram::kGameStateTimeUp; }, 11, 8},
      {"a fighter out", 7, [] { knockOut(1); }, 11, 8},
      {"the judgement runs its wait", 8, [] { g_OutBits = 2; }, 11, 9},
      {"the wait ends", 9, [] { g_SubModeTimer = 0; }, 11, 10},
      {"a knock-out is replayed", 10,
       [] {
         g_RoundOutcome = 1;
         g_RoundEndKind = 1;
       },
       11, 11},
      {"a time up is not replayed", 10,
       [] {
         g_RoundOutcome = 1;
         g_RoundEndKind = 3;
       },
       11, 12},
      {"a draw with the match going on: the next round", 10,
       [] {
         g_RoundOutcome = 3;
         g_RoundWins[0] = 1;
         g_RoundWins[1] = 1;
       },
       11, 2},
      {"a draw at match end", 10,
       [] {
         g_RoundOutcome = 3;
         g_GameState |= wram::kGameStateMatchOver;
       },
       11, 12},
      {"the replay ends", 11, [] { g_SubModeTimer = 0; }, 11, 12},
      {"the replay skipped during the match", 11,
       [] {
         g_SubModeTimer = 40;
         g_RoundWins[0] = 1;
         press(0, kStart);
       },
       11, 2},
      {"the round result runs its wait", 12, [] { g_RoundWinner = 1; }, 11, 13},
      {"a draw going on leaves the round result", 12,
       [] {
         g_RoundWinner = 3;
         g_RoundWins[0] = g_RoundWins[1] = 1;
       },
       11, 2},
      {"the round end waits", 13, [] { g_SubModeTimer = 50; }, 11, 13},
      {"the next round", 13,
       [] {
         g_SubModeTimer = 0;
         g_RoundWins[0] = 1;
       },
       11, 2},
      {"a skipped round end", 13,
       [] {
         g_SubModeTimer = 50;
         g_RoundWins[0] = 1;
         press(0, kStart);
       },
       11, 2},
      {"a lost single-player match with continue offered", 13,
       [] {
         g_SubModeTimer = 0;
         g_RoundWins[1] = 2;
         g_RoundWinner = 2;
         g_GameState |= wram::kGameStateMatchOver;
       },
       11, 14},
      {"a lost match without continue", 13,
       [] {
         g_SubModeTimer = 0;
         g_RuleContinue = 0;
         g_RoundWins[1] = 2;
         g_RoundWinner = 2;
         g_GameState |= wram::kGameStateMatchOver;
       },
       12, 13},
      {"a won stage: the next from its set-up", 13,
       [] {
         g_SubModeTimer = 0;
         g_RoundWins[0] = 2;
         g_RoundWinner = 1;
         g_GameState |= wram::kGameStateMatchOver;
       },
       11, 0},
      {"the continue screen counts down", 14, [] {}, 11, 15},
      {"Start continues", 15, [] { press(0, kStart); }, 8, 15},
      {"the countdown runs out", 15, [] { g_SubModeTimer = -1; }, 12, 15},
      {"a challenger", 16, [] {}, 11, 17},
      {"the challenger's wait ends", 17, [] { g_SubModeTimer = -1; }, 8, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    SUB_MODE = c.state;
    g_SubModeTimer = 100;
    c.event();
    pass();
    EXPECT_EQ(MAIN_MODE, c.mainMode);
    EXPECT_EQ(SUB_MODE, c.next);
  }
}

// --- The round timeline -----------------------------------------------------------------------------

// The states at the end of each pass as (state, passes) runs.
std::vector<std::pair<uint32_t, int>> runs(const std::vector<uint32_t>& states) {
  std::vector<std::pair<uint32_t, int>> out;
  for (uint32_t s : states) {
    if (!out.empty() && out.back().first == s) {
      ++out.back().second;
    } else {
      out.push_back({s, 1});
    }
  }
  return out;
}

TEST_F(MatchTest, ARoundInPasses) {
  SUB_MODE = 2;
  std::vector<uint32_t> states;
  for (int pass = 0; pass < 600 && MAIN_MODE == 11; ++pass) {
    // Player 2 is knocked out after 30 passes of fighting.
    if (pass == 97) knockOut(1);
    // The winner's end motion outlasts the round end's wait.
    if (SUB_MODE == 12) SetFS32(FighterOf(0), fgt::kMoveLength, 1000);
    this->pass(true);
    states.push_back(SUB_MODE);
    if (SUB_MODE == 2) break;
  }
  const auto r = runs(states);
  // 3 for 45 passes (the set-up's pass the first), 4 for one, 5 for 20, 6 for
  // one, the fight, one pass to the judgement, 45 passes of wait, one of the
  // replay decision, the replay of the 76 frames recorded (the fight's 30, the
  // judgement's and the wait's), one of the round result, 180 of round end, and
  // the next round.
  const std::vector<std::pair<uint32_t, int>> expect = {{3, 45}, {4, 1},  {5, 20},  {6, 1},   {7, 30}, {8, 1},
                                                        {9, 45}, {10, 1}, {11, 76}, {12, 1}, {13, 180}, {2, 1}};
  EXPECT_EQ(r, expect);
  // The replay window: fewer frames than the ring, so from frame 0.
  EXPECT_EQ(RdS32(Rpl_Header(1)), 0);
  EXPECT_EQ(RdS32(Rpl_Header(1) + 4), 76);
  EXPECT_EQ(g_RoundWins[0], 1);
}

TEST_F(MatchTest, TheRoundEndLastsUntilTheWinnersMotionEnds) {
  struct Case {
    const char* name;
    int32_t length;  // of the winner's end motion, in frames
    int passes;      // in the round end
  } cases[] = {
      {"a short motion ends the wait with it", 40, 41},
      {"a motion of the wait's length", 179, 180},
      {"a long motion: the wait's 180 passes", 400, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    g_RoundWinner = 1;
    g_RoundWins[0] = 1;
    SUB_MODE = 12;
    pass();  // the round result: the end motion asked for
    ASSERT_EQ(SUB_MODE, 13u);
    uint8_t* winner = FighterOf(0);
    SetFS32(winner, fgt::kMoveLength, c.length);
    SetFS32(winner, fgt::kFrame, 0);
    int n = 0;
    while (SUB_MODE == 13 && n < 1000) {
      pass();
      ++n;
      // The fighter's update plays the motion a frame a pass.
      SetFS32(winner, fgt::kFrame, FS32(winner, fgt::kFrame) + 1);
    }
    EXPECT_EQ(n, c.passes);
    EXPECT_EQ(SUB_MODE, 2u);  // the next round
  }
}

TEST_F(MatchTest, TheRoundSetUp) {
  struct Case {
    int stage;
    bool finalRound;
    int32_t ring;
    uint32_t bigCaption;
  } cases[] = {{3, false, 0x70000, 0}, {9, false, 0x150000, 0}, {9, true, 0x20000, kBigSuddenDeath}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    SetUp();
    g_StageNumber = static_cast<int8_t>(c.stage);
    if (c.finalRound) g_GameState |= wram::kGameStateFinalRound;
    g_RoundNumber = 1;
    SetFS32(FighterOf(0), fgt::kLife, 3);
    SetF32(FighterOf(1), fgt::kOuterMask, 0x55);
    SetF16(FighterOf(1), fgt::kColourVariant, 0xFFFF);
    SUB_MODE = 2;
    pass();
    EXPECT_EQ(g_RoundNumber, 2);
    EXPECT_EQ(g_RingHalfSize, c.ring);
    EXPECT_EQ(g_RoundTimer, 900);
    EXPECT_EQ(FS32(FighterOf(0), fgt::kLife), 160);
    EXPECT_EQ(F32(FighterOf(1), fgt::kOuterMask), 0u);
    EXPECT_EQ(caption(kCaptionBig), c.bigCaption);
    // An ordinary round shows its number; the deciding one the sudden death.
    EXPECT_EQ(caption(kCaptionSetOn), c.finalRound ? 0u : 1u);
    if (!c.finalRound) {
      EXPECT_EQ(caption(kCaptionSetNumber), 2u);
    }
    EXPECT_EQ(caption(kCaptionRoundNumber), static_cast<uint32_t>(c.stage));  // single player: the stage caption
    // The stage's replay header: both characters (the second colour minus 16) and the ring.
    const uint8_t* h = Rpl_Header(c.stage);
    EXPECT_EQ(RdS16(h + 8), 0);
    EXPECT_EQ(RdS16(h + 10), 4 - 16);
    EXPECT_EQ(RdS32(h + 12), c.ring);
  }
}

TEST_F(MatchTest, TheFightersArePlacedAtTheEndOfTheRoundCall) {
  SUB_MODE = 2;
  g_RoundNumber = 2;  // round 3
  pass();
  while (SUB_MODE == 3) pass();
  const uint8_t* p1 = FighterOf(0);
  const uint8_t* p2 = FighterOf(1);
  EXPECT_EQ(FS32(p1, fgt::kPosX), -72090);
  EXPECT_EQ(FS32(p2, fgt::kPosX), 72090);
  EXPECT_EQ(FS32(p1, fgt::kFacing), -0x4000);
  EXPECT_EQ(FS32(p1, fgt::kSavedFacing), -0x4000);
  EXPECT_EQ(FS32(p2, fgt::kFacing), 0x4000);
  EXPECT_EQ(SUB_MODE, 4u);
  EXPECT_EQ(g_SubModeTimer, -1);  // placed on the pass that found the timer at 0
}

TEST_F(MatchTest, TheFightStartRecordsAndRunsTheClock) {
  SUB_MODE = 6;
  g_CameraRoundCounter = 7;
  g_ReplayFrameIndex = 33;
  pass();
  EXPECT_EQ(SUB_MODE, 7u);
  EXPECT_EQ(g_CameraRoundCounter, 0);
  EXPECT_EQ(g_FightActive, 1);
  EXPECT_NE(g_GameState & wram::kGameStateRecording, 0u);
  EXPECT_EQ(g_ReplayFrameIndex, 0);
  EXPECT_NE(g_HudFlags & kHudFightRunning, 0u);
  // Both fighters out in the same frame: out bits 3.
  knockOut(0);
  knockOut(1);
  pass();
  EXPECT_EQ(g_OutBits, 3);
  EXPECT_EQ(g_HudFlags & kHudFightRunning, 0u);
}

// --- The judgement -------------------------------------------------------------------------------------

TEST_F(MatchTest, Judgements) {
  struct Case {
    const char* name;
    std::function<void()> set;
    int8_t outcome, endKind, winner, wins1, wins2;
    bool over, finalRoundAfter;
    uint32_t bigCaption;
  } cases[] = {
      {"time up, player 1 ahead",
       [] {
         g_GameState |= wram::kGameStateTimeUp;
         g_LifeGauge[0] = 80;
         g_LifeGauge[1] = 60;
       },
       1, 3, 1, 1, 0, false, false, kBigTimeOver},
      {"time up, player 2 ahead",
       [] {
         g_GameState |= wram::kGameStateTimeUp;
         g_LifeGauge[0] = 10;
         g_LifeGauge[1] = 60;
       },
       2, 3, 2, 0, 1, false, false, kBigTimeOver},
      {"time up, equal gauges: a draw",
       [] {
         g_GameState |= wram::kGameStateTimeUp;
         g_LifeGauge[0] = g_LifeGauge[1] = 50;
       },
       3, 3, 0, 1, 1, false, false, kBigDraw},
      {"player 2 knocked out",
       [] {
         g_OutBits = 2;
         SetFS32(FighterOf(1), fgt::kLife, 0);
       },
       1, 1, 1, 1, 0, false, false, kBigKo},
      {"player 1 out of the ring", [] { g_OutBits = 1; }, 2, 2, 2, 0, 1, false, false, kBigRingOut},
      {"both out in a normal round: a draw", [] { g_OutBits = 3; }, 3, 2, 0, 1, 1, false, false, kBigDraw},
      {"a draw at 1-0 with three to win: 2-1, the match goes on",
       [] {
         g_OutBits = 3;
         g_RoundsToWin = 3;
         g_RoundWins[0] = 1;
       },
       3, 2, 3, 2, 1, false, false, kBigDraw},
      {"a draw at 1-1 makes 2-2 and the match goes on",
       [] {
         g_OutBits = 3;
         g_RoundWins[0] = g_RoundWins[1] = 1;
       },
       3, 2, 0, 2, 2, false, false, kBigDraw},
      {"a draw at 1-0 ends the match for player 1",
       [] {
         g_OutBits = 3;
         g_RoundWins[0] = 1;
       },
       3, 2, 1, 2, 1, true, false, kBigDraw},
      {"a final round is never drawn: the last winner takes it",
       [] {
         g_GameState |= wram::kGameStateFinalRound | wram::kGameStateTimeUp;
         g_LastWinnerSide = 2;
         g_RoundWins[0] = g_RoundWins[1] = 1;
       },
       2, 3, 2, 1, 2, true, true, kBigTimeOver},
      {"a final round without a last winner: player 2 against a lone player 1",
       [] {
         g_GameState |= wram::kGameStateFinalRound;
         g_OutBits = 3;
         g_RoundWins[0] = g_RoundWins[1] = 1;
       },
       2, 1, 2, 1, 2, true, true, kBigKo},
      {"no out bit outside a time up: a draw (judge error)", [] {}, 3, 2, 0, 1, 1, false, false, kBigDraw},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.set();
    SUB_MODE = 8;
    pass();
    EXPECT_EQ(SUB_MODE, 9u);
    EXPECT_EQ(g_RoundOutcome, c.outcome);
    EXPECT_EQ(g_RoundEndKind, c.endKind);
    EXPECT_EQ(g_RoundWinner, c.winner);
    EXPECT_EQ(g_RoundWins[0], c.wins1);
    EXPECT_EQ(g_RoundWins[1], c.wins2);
    EXPECT_EQ((g_GameState & wram::kGameStateMatchOver) != 0, c.over);
    EXPECT_EQ(caption(kCaptionBig), c.bigCaption);
    EXPECT_NE(g_HudFlags & kHudJudged, 0u);
  }
}

TEST_F(MatchTest, DrawnRoundsAndTheFinalRound) {
  // A draw at 1-1 with two rounds to win: 2-2, so the deciding final round is
  // fought at 1-1 in the small ring.
  g_RoundWins[0] = g_RoundWins[1] = 1;
  g_OutBits = 3;
  SUB_MODE = 8;
  pass();
  while (SUB_MODE == 9) pass();
  pass();  // the replay decision: a draw going on ends the round at once
  EXPECT_EQ(SUB_MODE, 2u);
  EXPECT_NE(g_GameState & wram::kGameStateFinalRound, 0u);
  EXPECT_EQ(g_RoundWins[0], 1);
  EXPECT_EQ(g_RoundWins[1], 1);
  pass();
  EXPECT_EQ(g_RingHalfSize, 0x20000);
}

// --- The round-end step -------------------------------------------------------------------------------

TEST_F(MatchTest, TheCourseGoesOnToTheNextStageAndEndsAfterStage9) {
  struct Case {
    int stage;
    int playMode;
    uint32_t mainMode, subMode;
    int stageAfter;
  } cases[] = {{3, 1, 11, 0, 4}, {9, 1, 22, 13, 9}, {9, 2, 12, 13, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage * 10 + c.playMode);
    SetUp();
    g_StageNumber = static_cast<int8_t>(c.stage);
    g_PlayMode = static_cast<int8_t>(c.playMode);
    g_PlayTime = 1234;
    SaveRecord()[kSaveFlag229] = 0;
    g_RoundWins[0] = 2;
    g_RoundWinner = 1;
    g_GameState |= wram::kGameStateMatchOver;
    SUB_MODE = 13;
    g_SubModeTimer = 0;
    pass();
    EXPECT_EQ(MAIN_MODE, c.mainMode);
    EXPECT_EQ(SUB_MODE, c.subMode);
    EXPECT_EQ(g_StageNumber, c.stageAfter);
    EXPECT_EQ(SaveRecord()[kSaveFlag229], c.stage == 9 ? 1 : 0);
    if (c.stage != 9) {
      EXPECT_EQ(g_PlayTimeAtStage, 1234);
    }
  }
}

TEST_F(MatchTest, TwoPlayerMatchesCountInTheVersusRecord) {
  struct Case {
    int8_t winner;
    int playMode;
    uint32_t subMode;  // the subMode or main mode after
    uint32_t mainMode;
    uint32_t counter;  // save-record offset of the counted entry
  } cases[] = {
      // RENKO (slot 0) beat DORIN (slot 7) from the player-1 side.
      {1, 3, 13, 8, kVersusWinsP1 + 2 * (9 * 0 + 7)},
      // DORIN beat RENKO from the player-2 side; arcade mode offers the continue.
      {2, 1, 14, 11, kVersusWinsP2 + 2 * (9 * 7 + 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.winner));
    SetUp();
    g_PlayKind = 3;
    g_PlayMode = static_cast<int8_t>(c.playMode);
    Wr16(SaveRecord() + c.counter, 0xFFFF);  // the counters wrap
    g_LastWinnerSide = c.winner;
    g_WinStreak = 2;
    g_RoundWins[c.winner - 1] = 2;
    g_RoundWinner = c.winner;
    g_GameState |= wram::kGameStateMatchOver;
    SUB_MODE = 13;
    g_SubModeTimer = 0;
    pass();
    EXPECT_EQ(MAIN_MODE, c.mainMode);
    if (c.mainMode == 11) {
      EXPECT_EQ(SUB_MODE, c.subMode);
    }
    EXPECT_EQ(Rd16(SaveRecord() + c.counter), 0);
    EXPECT_EQ(g_WinStreak, 3);
  }
  // In a PC sub-mode nothing is counted; a new winner starts a streak of 1.
  SetUp();
  g_PlayKind = 3;
  g_PlayMode = 3;
  g_PcSubMode = 1;
  g_LastWinnerSide = 2;
  g_RoundWins[0] = 2;
  g_RoundWinner = 1;
  g_GameState |= wram::kGameStateMatchOver;
  SUB_MODE = 13;
  g_SubModeTimer = 0;
  pass();
  g_PcSubMode = 0;
  EXPECT_EQ(Rd16(SaveRecord() + kVersusWinsP1 + 2 * 7), 0);
  EXPECT_EQ(g_LastWinnerSide, 1);
  EXPECT_EQ(g_WinStreak, 1);
}

// A match won from either side by any character counts in the one entry of the
// versus record that the two characters' record slots name (the slots typed in
// here, as the record's layout gives them), and in no other.
TEST_F(MatchTest, EveryCharacterCountsInTheEntryOfItsRecordSlot) {
  const int kSlot[9] = {0, 5, 4, 3, 7, 6, 2, 1, 8};
  for (int winner = 1; winner <= 2; ++winner) {
    for (int c1 = 0; c1 < 9; ++c1) {
      // Each character on each side once, against another one.
      for (int c2 : {(c1 + 4) % 9}) {
        SCOPED_TRACE(::testing::Message() << "characters " << c1 << " and " << c2 << ", winner " << winner);
        SetUp();
        g_PlayKind = 3;
        g_PlayMode = 3;
        SetF16(FighterOf(0), fgt::kCharacter, static_cast<uint16_t>(c1));
        SetF16(FighterOf(1), fgt::kCharacter, static_cast<uint16_t>(c2));
        std::memset(SaveRecord() + kVersusWinsP1, 0, 2 * 81);
        std::memset(SaveRecord() + kVersusWinsP2, 0, 2 * 81);
        g_RoundWins[winner - 1] = 2;
        g_RoundWinner = static_cast<int8_t>(winner);
        g_GameState |= wram::kGameStateMatchOver;
        SUB_MODE = 13;
        g_SubModeTimer = 0;
        pass();
        const int winnerSlot = kSlot[winner == 1 ? c1 : c2], loserSlot = kSlot[winner == 1 ? c2 : c1];
        const uint32_t table = winner == 1 ? kVersusWinsP1 : kVersusWinsP2;
        const uint32_t counted = table + 2 * (9 * winnerSlot + loserSlot);
        static_assert(kVersusWinsP2 == kVersusWinsP1 + 2 * 81, "the two tables follow each other");
        for (uint32_t at = kVersusWinsP1; at < kVersusWinsP2 + 2 * 81; at += 2) {
          ASSERT_EQ(Rd16(SaveRecord() + at), at == counted ? 1 : 0)
              << (at < kVersusWinsP2 ? "player-1 table" : "player-2 table") << " entry "
              << (at - (at < kVersusWinsP2 ? kVersusWinsP1 : kVersusWinsP2)) / 2;
        }
      }
    }
  }
}

// --- Continue ---------------------------------------------------------------------------------------------

class ContinueTest : public MatchTest {
 protected:
  void open(int playKind, int8_t winner) {
    g_PlayKind = static_cast<int8_t>(playKind);
    g_RoundWinner = winner;
    SUB_MODE = 14;
    pass();
    ASSERT_EQ(SUB_MODE, 15u);
  }
  // Passes until the countdown is over; how many.
  int runOut(int limit = 400) {
    int n = 0;
    while (MAIN_MODE == 11 && SUB_MODE == 15 && n < limit) {
      pass();
      ++n;
    }
    return n;
  }
};

TEST_F(ContinueTest, TheCountdownAndItsEnds) {
  open(1, 2);
  EXPECT_EQ(caption(kCaptionContinuePlace), 1u);
  EXPECT_EQ(caption(kCaptionContinueCount), 10u);
  EXPECT_NE(g_HudFlags & kHudContinueShown, 0u);
  // Running out: 330 frames in all, then the game is over.
  EXPECT_EQ(runOut(), 330);
  EXPECT_EQ(MAIN_MODE, 12u);
  EXPECT_EQ(caption(kCaptionContinuePlace), 0u);
  // All three fight buttons at once on the loser's pad end it at once.
  SetUp();
  open(1, 2);
  press(0, kA | kB | kC);
  pass();
  EXPECT_EQ(MAIN_MODE, 12u);
  // With auto continue the end goes to the select screen.
  SetUp();
  g_RuleAutoContinue = 1;
  open(1, 2);
  press(0, kA | kB | kC);
  pass();
  EXPECT_EQ(MAIN_MODE, 8u);
  EXPECT_EQ(g_SelAfterMatch, 1);
  EXPECT_EQ(g_SelectResult[1], -1);  // the computer's side chooses anew
}

TEST_F(ContinueTest, PressesTakeSecondsOff) {
  // While the digit is 7 or more only the winner's presses count; from 6 both.
  open(3, 1);  // two players, player 2 lost
  EXPECT_EQ(caption(kCaptionContinuePlace), 3u);
  press(1, kA);  // the loser at digit 10: no effect
  pass();
  EXPECT_EQ(caption(kCaptionContinueCount), 10u);
  press(0, kA);  // the winner: one second off
  pass();
  EXPECT_EQ(caption(kCaptionContinueCount), 9u);
  EXPECT_EQ(g_SubModeTimer, 30 * 9 + 29 - 1);
  g_SubModeTimer = 6 * 30 + 10;
  press(1, kB);
  pass();
  EXPECT_EQ(caption(kCaptionContinueCount), 5u);
  // A press at digit 0 ends the countdown: the winner goes on alone.
  g_SubModeTimer = 10;
  press(1, kC);
  pass();
  EXPECT_EQ(MAIN_MODE, 11u);
  EXPECT_EQ(SUB_MODE, 0u);
  EXPECT_EQ(g_PlayKind, 1);
  EXPECT_EQ(g_ComputerFlags[1], 1);
  // Start on the loser's pad continues.
  SetUp();
  open(3, 2);
  EXPECT_EQ(caption(kCaptionContinuePlace), 2u);
  press(0, kStart);
  pass();
  EXPECT_EQ(MAIN_MODE, 8u);
  EXPECT_EQ(g_SelJoined, 3);
}

// --- The challenger ---------------------------------------------------------------------------------------

TEST_F(MatchTest, AChallengerJoinsTheFight) {
  struct Case {
    const char* name;
    int8_t playKind;
    int pad;
    bool hudUp, paused;
    bool comes;
  } cases[] = {
      {"player 2 challenges player 1", 1, 1, true, false, true},
      {"player 1 challenges player 2", 2, 0, true, false, true},
      {"the playing pad", 1, 0, true, false, false},
      {"no fight HUD", 1, 1, false, false, false},
      {"paused", 1, 1, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    g_PlayKind = c.playKind;
    g_SelectResult[0] = 5;
    g_SelectResult[1] = 5;
    SUB_MODE = 7;
    if (c.hudUp) g_HudFlags |= kHudFightUp;
    if (c.paused) g_PauseFlags = 1;
    press(c.pad, kStart);
    pass();
    EXPECT_EQ(SUB_MODE, c.comes ? 17u : 7u);
    if (!c.comes) continue;
    EXPECT_EQ(g_LastWinnerSide, c.playKind);
    EXPECT_EQ(g_HudFlags & (kHudFightUp | kHudFightRunning), 0u);
    int passes = 1;
    while (MAIN_MODE == 11 && passes < 100) {
      pass();
      ++passes;
    }
    EXPECT_EQ(passes, 32);
    EXPECT_EQ(MAIN_MODE, 8u);
    EXPECT_EQ(g_PlayKind, 3);
    EXPECT_EQ(g_SelJoined & 3, 3);
    EXPECT_EQ(g_SelFinished, -1);
    // The challenger chooses; the incumbent keeps its fighter.
    EXPECT_EQ(g_SelectResult[c.playKind == 1 ? 1u : 0u], -1);
    EXPECT_EQ(g_SelectResult[c.playKind == 1 ? 0u : 1u], 5);
  }
}

// --- The pause --------------------------------------------------------------------------------------------

TEST_F(MatchTest, ThePause) {
  struct Case {
    uint32_t state;
    int8_t debug;
    bool pauses;
  } cases[] = {{6, 0, true}, {7, 0, true}, {9, 0, true}, {5, 0, false}, {3, 0, false}, {13, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    SetUp();
    g_RuleDebug = c.debug;
    SUB_MODE = c.state;
    g_SubModeTimer = 100;
    press(1, kStart);
    pass();
    EXPECT_EQ((g_PauseFlags & 1u) != 0, c.pauses);
    if (!c.pauses) continue;
    EXPECT_EQ(g_PauseOwner, 2);
    EXPECT_EQ(caption(kCaptionPause), 2u);
    const int32_t timer = g_SubModeTimer;
    press(0, kStart);  // the other player's Start does nothing
    pass();
    EXPECT_NE(g_PauseFlags & 1u, 0u);
    EXPECT_EQ(g_SubModeTimer, timer);
    press(1, kStart);
    pass();
    EXPECT_EQ(g_PauseFlags & 1u, 0u);
    EXPECT_EQ(g_PauseOwner, 0);
    EXPECT_EQ(caption(kCaptionPause), 0u);
  }
  // The PC's own hold keeps the caption away; with the debug rule on, X steps
  // one frame.
  SetUp();
  SUB_MODE = 7;
  g_OverlayHold = 1;
  press(0, kStart);
  pass();
  g_OverlayHold = 0;
  EXPECT_NE(g_PauseFlags & 1u, 0u);
  EXPECT_EQ(caption(kCaptionPause), 0u);
  g_RuleDebug = 1;
  g_RoundTimer = 500;
  press(0, kFrameStepButton);
  pass();
  EXPECT_EQ(g_PauseFlags, 2u);  // this pass ran the state ...
  pass();
  EXPECT_EQ(g_PauseFlags & 1u, 1u);  // ... and the next pauses again
}

// --- Tasks, animation phase, play records and play time ---------------------------------------------------

TEST_F(MatchTest, TheRoundsTaskRecords) {
  for (int row : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 24}) Wr32(TaskRecordOfRow(row) + kTaskActive, 0);
  SetFS32(FighterOf(0), fgt::kPosX, 5);
  SetFS32(FighterOf(1), fgt::kPosX, 5);
  recorder_.clear();
  g_FightActive = 1;
  Match_RestartRoundTasks();
  EXPECT_EQ(g_FightActive, 0);
  // Row 3 among them: the stage floor of every fight.
  for (int row : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 24}) {
    EXPECT_EQ(Rd32(TaskRecordOfRow(row) + kTaskActive), 1u) << row;
    EXPECT_EQ(Rd32(TaskRecordOfRow(row) + kTaskRoutine), RoutineWord(TaskCreationTable.rows[row].routine)) << row;
  }
  EXPECT_EQ(Rd32(TaskRecordOfRow(11) + kTaskActive), 0u);
  // Both fighters placed at their starting places, facing each other.
  EXPECT_LT(FS32(FighterOf(0), fgt::kPosX), 0);
  EXPECT_GT(FS32(FighterOf(1), fgt::kPosX), 0);
  EXPECT_EQ(FS32(FighterOf(0), fgt::kPosX), -FS32(FighterOf(1), fgt::kPosX));
  EXPECT_EQ(FS32(FighterOf(0), fgt::kFacing), -0x4000);
  EXPECT_EQ(FS32(FighterOf(1), fgt::kFacing), 0x4000);
  Wr32(TaskRecordOfRow(5) + kTaskActive, 0);
  Match_RestartRoundTasksKeepCamera();
  EXPECT_EQ(Rd32(TaskRecordOfRow(5) + kTaskActive), 0u);
  Match_ClearTaskList();
  // Row 3, the stage floor, ends with the rest of the scene.
  for (int row : {0, 2, 3, 4, 6, 7, 8, 9, 10, 11, 24}) EXPECT_EQ(Rd32(TaskRecordOfRow(row) + kTaskActive), 0u) << row;
  Wr32(TaskRecordOfRow(5) + kTaskActive, 1);
  Match_ClearTaskList();
  EXPECT_EQ(Rd32(TaskRecordOfRow(5) + kTaskActive), 1u);  // the camera is left alone
}

TEST_F(MatchTest, TheStageAnimationPhase) {
  Match_ResetAnimPhase();
  std::string phases;
  for (int i = 0; i < 44; ++i) {
    Match_StepAnimPhase();
    phases += static_cast<char>('0' + StageCycleIndex);
  }
  EXPECT_EQ(phases, "00001111222233334444555566667777888899990000");
}

TEST_F(MatchTest, PlayRecordsAndPlayTime) {
  uint8_t* records = WorkRam + 0x9E400;
  for (int i = 0; i < 40; ++i) records[i] = 0x5A;
  Match_ClearPlayRecords();
  for (int i = 0; i < 40; ++i) {
    const bool kept = (i >= 4 && i < 8) || (i >= 13 && i < 16) || i > 36;
    EXPECT_EQ(records[i], kept ? 0x5A : 0) << i;
  }
  struct Case {
    int8_t playKind;
    int32_t timer, playTime;
    uint32_t stored;
  } cases[] = {
      {1, 450, 0, 1500},          // 15.00 s left of 30.00
      {1, 31, 0, 3000 - 103},     // 1 s and 3 hundredths left
      {1, 0, 100, 3100},          // nothing left
      {1, 30, 599000, 599999},    // the sum stays at 599999
      {1, 0x7FFFFFFF, 0, static_cast<uint16_t>(3000 - (static_cast<int64_t>(0x7FFFFFFF) / 30 * 100 + 23))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    g_PlayKind = c.playKind;
    g_RoundTimer = c.timer;
    g_PlayTime = c.playTime;
    Wr32(records + 4, 0);
    Match_AddRoundPlayTime();
    EXPECT_EQ(Rd32(records + 4), c.stored);
    EXPECT_EQ(g_PlayTime, c.playTime);
  }
  g_PlayKind = 3;
  Wr32(records + 4, 7);
  Match_AddRoundPlayTime();
  EXPECT_EQ(Rd32(records + 4), 7u);
}

TEST_F(MatchTest, TheEndOfASinglePlayerGame) {
  // Below stage 9: game over, the round-end motions for 90 frames, then the
  // rank certification mode.
  g_StageNumber = 4;
  MAIN_MODE = 12;
  Match_AfterMatch();
  EXPECT_EQ(MAIN_MODE, 13u);
  EXPECT_EQ(caption(kCaptionBig), kBigGameOver);
  int passes = 0;
  while (MAIN_MODE == 13 && passes < 200) {
    Match_EndOfGame();
    g_SubModeTimer -= 1;
    ++passes;
  }
  EXPECT_EQ(passes, 92);
  EXPECT_EQ(MAIN_MODE, 25u);
  EXPECT_EQ(g_PlayKind, 0);
  EXPECT_EQ(g_SelJoined, 0);
  // After stage 9: the name entry first, until its second ranking byte is set.
  SetUp();
  g_StageNumber = 9;
  g_PlayKind = 2;
  OrF32(FighterOf(1), fgt::kStatus, 0x4000);
  MAIN_MODE = 12;
  Match_AfterMatch();
  EXPECT_EQ(MAIN_MODE, 14u);
  EXPECT_EQ(g_RoundWinner, 2);
  EXPECT_EQ(F32(FighterOf(1), fgt::kStatus) & 0x4000, 0u);
  g_RankEntryBytes[1] = 1;
  MAIN_MODE = 13;
  Match_EndOfGame();
  EXPECT_EQ(MAIN_MODE, 25u);
}

}  // namespace
}  // namespace arenaflow
