// Rank certification: the task set picked at the select's end, the judged
// frames and the tasks they count, the levels passed, and the result screen.
#include <gtest/gtest.h>

#include "arena/flow/dan.h"
#include "arena/flow/screens_words.h"
#include "arena/display/geom/draw_task.h"
#include "arena/flow/watch_certify.h"
#include "arena/shell/cdaudio.h"
#include "platform/win/kernel.h"
#include "tests/arena/flow/data_folder.h"
#include "tests/arena/flow/match_fixture.h"

namespace arenaflow {
namespace {

using namespace arena;

class DanTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    g_PlayMode = 2;
    g_PlayKind = 1;
  }
  void pick(int16_t result) {
    g_SelectResult[0] = result;
    Dan_PickTaskSet();
  }
  // A judged frame: the player's attack landed with `move` running on an
  // opponent who does not guard.
  void landed(int32_t move) {
    SetFS32(FighterOf(0), fgt::kMove, move);
    OrF32(FighterOf(0), fgt::kStatus, fgt::kSuAttackLanded);
    Dan_JudgeFrame();
    ClearF32(FighterOf(0), fgt::kStatus, fgt::kSuAttackLanded);
  }
  void newRound() {
    g_RoundNumber = 1;
    Dan_RoundStart();
  }
};

TEST_F(DanTest, TheTaskSetIsThePlayersCharacter) {
  pick(0x106);  // OSK in the second colour: the result is cut to the id
  EXPECT_EQ(g_SelectResult[0], 6);
  EXPECT_EQ(g_DanTaskSet, 6);
  EXPECT_EQ(g_DanTaskCount, 7);
  EXPECT_EQ(g_DanLevel, 3);
  EXPECT_EQ(g_DanTasks[0], -5);  // group 4
  EXPECT_EQ(g_DanTasks[7], 19);
  EXPECT_EQ(g_DanThresholds[0], 3);
  EXPECT_EQ(g_DanFighters[0], Addr(FighterOf(0)));
  // Player 2 playing: its own record first.
  g_PlayKind = 2;
  g_SelectResult[1] = 3;
  Dan_PickTaskSet();
  EXPECT_EQ(g_DanFighters[0], Addr(FighterOf(1)));
  EXPECT_EQ(g_DanTaskSet, 3);
  // Outside the ranking mode nothing happens.
  g_PlayMode = 1;
  g_SelectResult[0] = 0x102;
  g_PlayKind = 1;
  Dan_PickTaskSet();
  EXPECT_EQ(g_SelectResult[0], 0x102);
}

TEST_F(DanTest, TasksCountOncePerRoundUpToFour) {
  pick(0);  // set 0: 233, 855, 412, 238, 477
  landed(233);
  landed(233);  // twice in one round counts once
  EXPECT_EQ(g_DanTaskCounts[0], 1);
  EXPECT_EQ(g_DanStagesHit, 1);
  for (int round = 0; round < 5; ++round) {
    newRound();
    landed(233);
  }
  EXPECT_EQ(g_DanTaskCounts[0], 4);  // counted four times, then done
  EXPECT_EQ(g_DanTaskState[0], 2);
  // A move that is not a task, and a landed attack on a guarding opponent, count nothing.
  newRound();
  landed(19);
  OrF32(FighterOf(1), fgt::kState, fgt::kStGuarding);
  landed(855);
  ClearF32(FighterOf(1), fgt::kState, fgt::kStGuarding);
  EXPECT_EQ(g_DanTaskCounts[1], 0);
  // Every stage counts once, at its first performed task.
  g_RoundNumber = 0;
  Dan_RoundStart();
  EXPECT_EQ(g_DanStageHit, 0);
  landed(855);
  landed(412);
  EXPECT_EQ(g_DanStagesHit, 2);
}

TEST_F(DanTest, LevelsFallAsTheThresholdsAreMet) {
  pick(0);
  // Level 3's row (1 1 1 0 ...) is met as soon as tasks 0-2 have counted once.
  landed(233);
  landed(855);
  EXPECT_EQ(g_DanLevel, 3);
  landed(412);
  EXPECT_EQ(g_DanLevel, 2);
  // Counts that already meet the next rows fall further in the same frame, and
  // never below -1.
  for (int t = 0; t < 8; ++t) g_DanTaskCounts[static_cast<uint32_t>(t)] = 3;
  newRound();
  landed(238);
  EXPECT_EQ(g_DanLevel, -1);
  landed(477);
  EXPECT_EQ(g_DanLevel, -1);
}

TEST_F(DanTest, MoveGroups) {
  struct Case {
    int16_t entry;
    int32_t move;
    uint16_t padHeld;
    bool matches;
  } cases[] = {
      {-1, 846, 0, true},     {-1, 507, 0, true},   {-1, 845, 0, false}, {-2, 740, 0, true},
      {-3, 259, 0x400, true}, {-3, 259, 0, false},  {-5, 762, 0, true},  {-6, 865, 0, true},
      {-8, 745, 0, true},     {-9, 846, 0, true},  // other negatives: group 0
      {412, 412, 0, true},    {412, 413, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.entry << " " << c.move);
    SetFS32(FighterOf(0), fgt::kMove, c.move);
    SetF16(FighterOf(0), fgt::kPadHeld, c.padHeld);
    EXPECT_EQ(Dan_TaskMatches(c.entry, FighterOf(0), FighterOf(1)), c.matches);
  }
}

TEST_F(DanTest, AFourHitComboTask) {
  pick(6);  // set 6: task 6 is group 3, the four-hit combo
  uint8_t* opponent = FighterOf(1);
  // The opponent in its hit state; each new move of its (frame 1) after a
  // judged frame counts a hit.
  OrF32(opponent, fgt::kState, fgt::kStMirrorNext);
  for (int hit = 0; hit < 4; ++hit) {
    landed(19);
    SetFS32(opponent, fgt::kFrame, 1);
    Dan_JudgeFrame();
    SetFS32(opponent, fgt::kFrame, 5);
  }
  EXPECT_EQ(g_DanComboHits, 4);
  EXPECT_EQ(g_DanTaskCounts[6], 0);
  landed(19);  // the first judged frame after the fourth hit
  EXPECT_EQ(g_DanTaskCounts[6], 1);
  // The count restarts when the opponent leaves its hit state.
  ClearF32(opponent, fgt::kState, fgt::kStMirrorNext);
  Dan_JudgeFrame();
  EXPECT_EQ(g_DanComboHits, 0);
}

TEST_F(DanTest, TheResultScreen) {
  // The rank the result screen computes: stage 9 without the stage's tasks
  // passed, stage 7 passed, and an all-clear fast enough for the top rank.
  struct Case {
    int8_t stage, stagesHit, allClear;
    int32_t time;
    int32_t result;
    int16_t frames;
  } cases[] = {{9, 0, 0, 61234, 5, 105}, {7, 7, 0, 61234, 6, 105}, {9, 9, 1, 1000, 14, 240}};
  InDataFolder data;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    SetUp();
    recorder_.clear();
    pick(1);
    g_PlayTime = c.time;
    g_StageNumber = c.stage;
    g_DanStagesHit = c.stagesHit;
    g_DanCourseCleared = c.allClear;
    for (uint32_t i = 0; i < 8; ++i) g_DanTaskCounts[i] = 4;
    MAIN_MODE = 25;
    ASSERT_EQ(recoveryCode(Dan_Enter), 0);
    EXPECT_EQ(MAIN_MODE, 26u);
    EXPECT_EQ(g_CertifyResult.character, 1);
    EXPECT_EQ(g_CertifyResult.time, c.time);
    EXPECT_EQ(g_CertifyResult.stageIndex, c.allClear ? 9 : c.stage - 1);
    EXPECT_EQ(g_CertifyResult.shown, 1);
    EXPECT_EQ(g_DanHitFlag, c.result);
    EXPECT_EQ(g_DanResultTimer, c.frames);
    // The announcement comes when the timer reaches 0; then a button ends it.
    int frames = 0;
    while (g_DanResultTimer > 0 && frames < 400) {
      Dan_Run();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    Dan_Run();
    Dan_Run();
    EXPECT_EQ(MAIN_MODE, 26u);  // no button yet: it waits
    g_RuleLife[0] = 7;
    press(1, 0x0100);
    Dan_Run();
    EXPECT_EQ(MAIN_MODE, 29u);
    EXPECT_EQ(g_PlayKind, 0);
    EXPECT_EQ(g_RuleLife[0], 200);  // the options' rules back in place
    EXPECT_EQ(g_CertifyResult.shown, 0);  // the screen restored
  }
  // The second comment says a second player joined only when one did: never
  // from the frame counter's low bit in a one-player run.
  struct Joined {
    const char* name;
    int32_t joinedPlayers, selJoined;
    int32_t comment2;
  } joined[] = {{"one player, odd frame", 1, 1, 6}, {"both joined at the mode select", 3, 3, 10},
                {"the second joined at the select", 1, 3, 10}};
  for (const Joined& j : joined) {
    SCOPED_TRACE(j.name);
    SetUp();
    recorder_.clear();
    pick(1);
    g_PlayTime = 61234;
    g_StageNumber = 3;  // first comment 1: the second is not replaced
    SetRam32(wram::kGameFrameCounter, 12345);
    g_JoinedPlayers = j.joinedPlayers;
    g_SelJoined = j.selJoined;
    MAIN_MODE = 25;
    ASSERT_EQ(recoveryCode(Dan_Enter), 0);
    EXPECT_EQ(g_CertifyResult.comment1, 1);
    EXPECT_EQ(g_CertifyResult.comment2, j.comment2);
    // The result screen would free its pictures on leaving; the next case starts over.
    if (g_DanDataHandle) {
      plat::win::GlobalUnlock(g_DanDataHandle);
      plat::win::GlobalFree(g_DanDataHandle);
    }
    g_DanDataHandle = nullptr;
  }
  // Outside the ranking mode main mode 25 goes straight to the opening.
  SetUp();
  recorder_.clear();
  g_PlayMode = 1;
  MAIN_MODE = 25;
  Dan_Enter();
  EXPECT_EQ(MAIN_MODE, 29u);
  EXPECT_EQ(g_PlayKind, 0);
  EXPECT_EQ(recorder_.count("Pcov_LoadFile"), 0);
}

}  // namespace
}  // namespace arenaflow
