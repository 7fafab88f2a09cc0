// The stage set-up (match states 0 and 1, run in one pass with the data set's
// files) and the match set-up of main mode 10.
#include <gtest/gtest.h>

#include "arena/data/fdata.h"
#include "arena/data/loaders.h"
#include "arena/display/palette.h"
#include "tests/arena/flow/data_folder.h"
#include "tests/arena/flow/match_fixture.h"

namespace arenaflow {
namespace {

using namespace arena;

class StageTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    folder_.reset();  // a test that sets up again leaves the folder first
    folder_ = std::make_unique<InDataFolder>();
  }
  void TearDown() override { folder_.reset(); }
  // State 0's pass: the stage's variables and its loads (state 1).
  void beginStage() {
    SUB_MODE = 0;
    ASSERT_EQ(recoveryCode([] { pass(); }), 0);
  }
  std::unique_ptr<InDataFolder> folder_;
};

TEST_F(StageTest, TheStageSetUpRunsItsLoadsAndCallsTheFirstRound) {
  struct Case {
    int8_t playKind;
    int stage;
    int32_t life1, life2;
    int8_t roundsToWin;
    int32_t stageId;
    int character2;  // player 2's: the computer's is the stage's, a human's its select result
  } cases[] = {
      {1, 3, 160, 160, 2, 3, 5},  // a single player: four fifths of the option's 200
      {1, 9, 160, 160, 3, 9, 8},  // the bonus stage: one more round to win
      {3, 1, 200, 81, 2, 2, 5},   // two players: the option's lives, and the first versus match on stage 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage * 10 + c.playKind);
    SetUp();
    g_PlayKind = c.playKind;
    g_StageNumber = static_cast<int8_t>(c.stage);
    g_RuleLife[1] = c.playKind == 3 ? 81 : 200;
    g_VersusStageCounter = 0;
    g_PlayTimeAtStage = 4321;
    g_GameState = wram::kGameStateFinalRound | wram::kGameStateMatchOver;
    g_RoundWins[0] = 2;
    g_SelectResult[0] = 3;
    g_SelectResult[1] = 5;
    beginStage();
    EXPECT_EQ(SUB_MODE, 2u);  // states 0 and 1 in one pass; the round set-up comes with the next
    EXPECT_EQ(g_MaxLife[0], c.life1);
    EXPECT_EQ(g_MaxLife[1], c.life2);
    EXPECT_EQ(g_MaxLifeCopy, c.life1);
    EXPECT_EQ(g_RoundsToWin, c.roundsToWin);
    EXPECT_EQ(g_StageId, c.stageId);
    EXPECT_EQ(g_GameState & (wram::kGameStateFinalRound | wram::kGameStateMatchOver), 0u);
    EXPECT_EQ(g_RoundWins[0], 0);
    EXPECT_EQ(g_RoundNumber, 0);
    EXPECT_EQ(g_PlayTime, 4321);
    // The computer's side chooses anew at every stage of a single-player course.
    EXPECT_EQ(g_SelectResult[1], c.playKind == 1 ? -1 : 5);
    EXPECT_EQ(g_SelectResult[0], 3);
    // The loads: both fighters' files recorded in their slots, the stage's
    // texture, the plate erased again.
    EXPECT_EQ(Ld_GetSlot(kSlotMotionP2), c.character2);
    EXPECT_EQ(g_PaletteStage, c.stageId);
    EXPECT_EQ(Rd32(Ptr(TextCell(23, 3))), 0x40u);
    pass();
    EXPECT_EQ(SUB_MODE, 3u);
    EXPECT_EQ(g_RoundNumber, 1);
  }
}

TEST_F(StageTest, VersusMatchesWalkTheStages) {
  std::vector<int32_t> stages;
  for (int match = 0; match < 10; ++match) {
    g_PlayKind = 3;
    beginStage();
    stages.push_back(g_StageId);
  }
  EXPECT_EQ(stages, (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8, 1, 2, 3}));
}

TEST_F(StageTest, TheMatchSetUp) {
  g_RuleStartStage = 4;
  g_RuleCpuLevel = 3;
  g_VersusStageCounter = 5;
  g_WinStreak = 2;
  g_LastWinnerSide = 1;
  g_PauseOwner = 2;
  g_PlayTime = 99;
  g_PlayTimeAtStage = 99;
  g_SelectResult[0] = 2;
  g_SelectResult[1] = 3;
  StageCycleIndex = 5;
  MAIN_MODE = 10;
  Match_Setup();
  EXPECT_EQ(MAIN_MODE, 8u);
  EXPECT_EQ(g_StageNumber, 4);
  EXPECT_EQ(g_AiLevel, 3);
  EXPECT_EQ(g_VersusStageCounter, 0);
  EXPECT_EQ(g_WinStreak, 0);
  EXPECT_EQ(g_LastWinnerSide, 0);
  EXPECT_EQ(g_PauseOwner, 0);
  EXPECT_EQ(g_PlayTime, 0);
  EXPECT_EQ(g_PlayTimeAtStage, 0);
  EXPECT_EQ(g_SelectResult[0], -1);
  EXPECT_EQ(g_SelectResult[1], -1);
  EXPECT_EQ(StageCycleIndex, 0);
  for (int stage = 1; stage <= 9; ++stage) EXPECT_EQ(RdS32(Rpl_Header(stage) + 4), -1) << stage;
}

}  // namespace
}  // namespace arenaflow
