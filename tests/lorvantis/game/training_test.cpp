// Training mode: the rank of the training totals, the heat verdicts of both courses,
// the heat clock and the end of a heat, the rival ladder and the step machine's way
// from the select through a heat to its result.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "lorvantis/front/game.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/objects.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/save.h"
#include "lorvantis/game/select.h"
#include "lorvantis/game/system.h"
#include "lorvantis/game/training.h"
#include "content/lorvantis/object_data.h"
#include "content/lorvantis/training_models.h"
#include "lorvantis/front/model.h"
#include "tests/lorvantis/game/hud_fixture.h"

using namespace lorv;
using gametest::g_services;

namespace {

class Training : public gametest::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    g_SystemMode = kSysTraining;
    g_Training = TrainingStats{};
    g_Player1.gun = &g_GunContexts[0];
    g_Player2.gun = &g_GunContexts[1];
  }
};

// The computer rival of the versus course: it shoots the first standing target once
// its counter reaches the level's interval (15 - level, 8 from level 8 on), and from
// level 7 on it never picks a kind-1 target.
class TrainingRival : public Training {
 protected:
  void SetUp() override {
    Training::SetUp();
    reset();
  }
  void reset() {
    Sob_Reset();
    g_Training = TrainingStats{};
    g_Player1.state = kPlayerPlaying;
    g_Player2.state = kPlayerNotPlaying;
    g_GunContexts[1] = GunContext{};
    g_GunContexts[1].bullets = 6;
  }
  void placeTarget(uint8_t kind) {
    g_StageObjects[0] = StageObject{};
    g_StageObjects[0].active = 1;
    g_StageObjects[0].kind = kind;
    g_ObjectCount = 1;
  }
  // The steps until the rival's first shot (0: none within 40 steps).
  int stepsToFirstShot() {
    for (int step = 1; step <= 40; ++step) {
      Trn_ComputerRival();
      if (g_GunContexts[1].shot) return step;
    }
    return 0;
  }
};

TEST_F(TrainingRival, ShootsAtTheLevelsIntervalAndSparesKindOneFromLevelSeven) {
  struct Case {
    int8_t level;
    uint8_t kind;
    int firstShot;  // the step of the first shot, 0 for none
  };
  const Case cases[] = {
      {0, 5, 16}, {4, 5, 12}, {8, 5, 9}, {6, 1, 10}, {7, 1, 0}, {8, 1, 0},
  };
  for (const Case& c : cases) {
    reset();
    g_Training.level = c.level;
    placeTarget(c.kind);
    EXPECT_EQ(stepsToFirstShot(), c.firstShot) << "level " << int(c.level) << " kind " << int(c.kind);
  }
}

TEST_F(TrainingRival, NoStandingTargetNoShotAndTheStandingCountSkipsShotProofOnes) {
  placeTarget(5);
  g_StageObjects[0].shotProof = 1;
  EXPECT_EQ(stepsToFirstShot(), 0);
  EXPECT_EQ(Trn_StandingTargets(), 0);
  g_StageObjects[0].shotProof = 0;
  EXPECT_EQ(Trn_StandingTargets(), 1);
  g_StageObjects[0].active = 0;
  EXPECT_EQ(Trn_StandingTargets(), 0);
}

TEST_F(Training, RankOfTheTotals) {
  struct Case {
    const char* what;
    int32_t shots, hits, points;
    uint8_t levels;
    uint8_t rank;
    int32_t total;
  } cases[] = {
      {"exactly 55000", 100, 60, 43700, 8, 2, 55000},
      {"54999", 100, 60, 43699, 8, 1, 54999},
      {"accuracy 59 % holds the rank at 3", 1000, 590, 200000, 8, 3, 200000 + 30090 + 23000 + 5841},
      {"259 hits hold the rank at 3", 400, 259, 200000, 8, 3, 200000 + 13209 + 9200 + 6336},
      {"seven levels hold the rank at 3", 1000, 700, 200000, 7, 3, 265630},
      {"all passed, the top rank", 1000, 700, 200000, 8, 7, 265630},
      {"rank 4", 1000, 700, 40000, 8, 4, 105630},
      {"below 30 % a penalty", 100, 20, 60000, 8, 1, 60000 + 1020 + 2300 + 1980 + 22220 - 33330},
      {"no shots: accuracy 0, the penalty, never below 0", 0, 0, 1000, 8, 1, 0},
  };
  for (const Case& c : cases) {
    g_Training.totalShots = c.shots;
    g_Training.totalHits = c.hits;
    g_Training.totalPoints = c.points;
    g_Training.levelsDone = c.levels;
    EXPECT_EQ(Trn_EvaluateRank(), c.rank) << c.what;
    EXPECT_EQ(g_Training.totalScore, c.total) << c.what;
  }
}

// Each level's minimum hits, accuracy (tenths of a per cent) and score, typed in as
// the training layout gives them: a heat exactly at the minimums is complete, and
// one short of any of them is not.
TEST_F(Training, TheLevelVerdict) {
  struct Level {
    uint32_t hits;
    int32_t accuracy;
    uint32_t score;
  } levels[8] = {{30, 0, 0},      {30, 0, 0},      {20, 450, 0},    {20, 0, 0},
                 {35, 750, 5500}, {15, 0, 6000},   {25, 450, 4500}, {70, 700, 3000}};
  g_SelectChoice = kCourseTraining;
  for (int level = 0; level < 8; ++level) {
    const Level& m = levels[level];
    struct Heat {
      const char* what;
      uint32_t hits;
      int32_t accuracy;
      uint32_t score;
      bool complete;
    } heats[] = {{"at the minimums", m.hits, m.accuracy, m.score, true},
                 {"a hit short", m.hits - 1, 1000, 99999, false},
                 {"a tenth of a per cent short", m.hits, m.accuracy - 1, m.score, false},
                 {"a point short", m.hits, m.accuracy, m.score - 1, false}};
    for (const Heat& h : heats) {
      if (h.accuracy < 0 || h.score == 0xFFFFFFFFu) continue;  // no minimum to fall short of
      SCOPED_TRACE(::testing::Message() << "level " << level << ", " << h.what);
      g_Training.level = static_cast<int8_t>(level);
      g_Player1.state = kPlayerPlaying;
      g_Player2.state = kPlayerOut;
      g_Player1.sceneHits = h.hits;
      g_Player1.score = h.score;
      g_Training.accuracy[0] = h.accuracy;
      g_PlayFrames = 5;
      Trn_HeatVerdict();
      EXPECT_EQ(textAt(21, 17, 10), h.complete ? " COMPLETE " : "INCOMPLETE");
      EXPECT_EQ(g_Player1.state, h.complete ? kPlayerPlaying : kPlayerOut);
      EXPECT_EQ(g_Player2.state, kPlayerOut);
      EXPECT_EQ(g_Training.bonusFlag, h.complete ? 1 : 0);
    }
  }
}

TEST_F(Training, TheVersusVerdict) {
  struct Case {
    const char* what;
    uint32_t hits[2];
    int32_t accuracy[2];
    uint32_t score[2];
    int winner;  // 0, 1, or -1 for a draw
  } cases[] = {
      {"more hits", {20, 19}, {100, 900}, {0, 9000}, 0},
      {"equal hits, better accuracy", {20, 20}, {500, 501}, {9000, 0}, 1},
      {"equal hits and accuracy, more points", {20, 20}, {500, 500}, {3000, 2000}, 0},
      {"all equal: a draw", {20, 20}, {500, 500}, {3000, 3000}, -1},
  };
  g_SelectChoice = kCourseVersus;
  for (const Case& c : cases) {
    Tcell_ClearMap();
    g_Player1.state = kPlayerPlaying;
    g_Player2.state = kPlayerPlaying;
    for (int p = 0; p < 2; ++p) {
      PlayerRecord* r = p ? &g_Player2 : &g_Player1;
      r->sceneHits = c.hits[p];
      r->score = c.score[p];
      g_Training.accuracy[p] = c.accuracy[p];
    }
    g_PlayFrames = 5;
    Trn_HeatVerdict();
    EXPECT_EQ(g_Training.resultFlag, c.winner >= 0 ? 1 : 0) << c.what;
    EXPECT_EQ(textAt(23, 8, 4), c.winner == 0 ? "WIN " : c.winner < 0 ? "DRAW" : "    ") << c.what;
    EXPECT_EQ(textAt(23, 29, 4), c.winner == 1 ? "WIN " : c.winner < 0 ? "DRAW" : "    ") << c.what;
    EXPECT_EQ(g_Player1.state, c.winner == 1 ? kPlayerWaiting : kPlayerPlaying) << c.what;
    EXPECT_EQ(g_Player2.state, c.winner == 0 ? kPlayerWaiting : kPlayerPlaying) << c.what;
  }
}

TEST_F(Training, AWonHeatRaisesTheRivalLadderADrawDoesNot) {
  g_SelectChoice = kCourseVersus;
  for (uint8_t flag : {1, 0}) {
    g_Training.level = 3;
    g_Training.resultFlag = flag;
    g_Player1.state = kPlayerPlaying;
    g_Player2.state = kPlayerNotPlaying;
    g_GunContexts[0].pressed = 0x0400;
    Trn_AdvanceTest(&g_Player1);
    EXPECT_EQ(g_GameMode, kTrnVersusSetup);
    EXPECT_EQ(g_Training.level, 3 + flag);
  }
}

TEST_F(Training, TheHeatEndsWhenTheClockRunsOut) {
  g_SelectChoice = kCourseTraining;
  g_Player1.state = kPlayerPlaying;
  g_Player1.sceneHits = 31;
  g_Player1.score = 4000;
  g_Player1.shots = 77;
  g_Training.seconds = 0;
  Trn_TimerStep();
  EXPECT_TRUE(blockAt(3, 22, hudcell::kCountdownDigit0, 2, 2)) << "the clock shows 00";
  EXPECT_NE(g_GameMode, kTrnResultSetup);
  g_Training.seconds = -1;
  Trn_TimerStep();
  EXPECT_EQ(g_GameMode, kTrnResultSetup);
  EXPECT_EQ(g_Training.totalHits, 31);
  EXPECT_EQ(g_Training.totalPoints, 4000);
  EXPECT_EQ(g_Training.totalShots, 77);
  EXPECT_EQ(g_ScreenFilter, 1) << "darkened";
}

TEST_F(Training, AShooterWithoutShotsHasAccuracyZero) {
  g_SelectChoice = kCourseVersus;
  g_Player1.state = kPlayerPlaying;
  g_Player2.state = kPlayerNotPlaying;
  g_Player1.sceneShots = 0;
  g_Player2.sceneShots = 8;
  g_Player2.sceneHits = 6;
  Trn_ResultSetup();
  EXPECT_EQ(g_Training.accuracy[0], 0);
  EXPECT_EQ(g_Training.accuracy[1], 750);
  while (g_ModeTimer < 120) Trn_ResultStep();
  // Tenths of a percent: the whole percent, the point, the tenth in the gap, "%".
  EXPECT_EQ(textAt(14, 8, 1), "0");
  EXPECT_EQ(textAt(14, 10, 2), "0%");
  EXPECT_EQ(textAt(14, 30, 2), "75");
  EXPECT_EQ(textAt(14, 33, 2), "0%");
}

// The total result page shows the run's totals to its end, though the totals are
// cleared at its frame 150 for the next run.
TEST_F(Training, TheTotalResultPageKeepsTheRunsTotals) {
  g_Player1.state = kPlayerPlaying;
  g_Player2.state = kPlayerNotPlaying;
  g_Training.level = 3;
  g_Training.totalShots = 158;
  g_Training.totalHits = 15;
  g_Training.totalPoints = 12300;
  Trn_TotalResultSetup();
  struct Line {
    int row, column, length;
    const char* text;
  } lines[] = {{9, 26, 4, " 158"}, {11, 26, 4, "  15"}, {13, 27, 1, "9"}, {13, 29, 1, "4"}, {15, 24, 6, " 12300"}};
  for (int frame : {130, 151, 200, 359}) {
    while (g_ModeTimer < frame) Trn_TotalResultStep();
    for (const Line& l : lines) EXPECT_EQ(textAt(l.row, l.column, l.length), l.text) << "frame " << frame << " row " << l.row;
  }
  EXPECT_EQ(g_Training.totalHits, 0) << "cleared for the next run";
}

TEST_F(Training, StartGoesToTheSelectAndNetplayToTheVersusLoad) {
  g_GameMode = kTrnInit;
  Trn_Dispatch();
  EXPECT_EQ(g_GameMode, kTrnSelectInit);
  EXPECT_EQ(g_ClearOrder[1], 1) << "the middle panel is left out";
  EXPECT_EQ(g_GameRecord.stage, 5);
  Trn_Dispatch();
  EXPECT_EQ(g_GameMode, kTrnWaitLoad);
  EXPECT_EQ(g_NextGameMode, kTrnSelect);
}

// The NV1 build's briefing: its pieces as pictures of the training set at window
// positions, the requirement lines whose digits are not 0 0 only (each 40 lines below
// the last shown), the digits 32 apart inside the Japanese label's gap or after the
// English label; no sprite. patrol draws sprites and queues nothing.
TEST_F(Training, TheNvBriefingIsPicturesOfTheTrainingSet) {
  using Queued = std::vector<std::tuple<int, int, int>>;
  static Queued queued;
  struct Case {
    int8_t level;
    uint8_t language;
    Queued pictures;
  } cases[] = {
      {4, 0, {{0, 288, 64}, {5, 448, 64}, {9, 320, 128},
              {11, 320, 184}, {20, 312, 184}, {22, 344, 184},    // hits 35
              {13, 320, 224}, {24, 312, 224}, {22, 344, 224},    // accuracy 75 %
              {15, 320, 264}, {22, 312, 264}, {22, 344, 264}}},  // 5500 points
      {2, 0, {{0, 288, 64}, {3, 448, 64}, {9, 320, 128},
              {11, 320, 184}, {19, 312, 184}, {17, 344, 184},
              {13, 320, 224}, {21, 312, 224}, {22, 344, 224}}},
      {0, 1, {{0, 288, 64}, {1, 448, 64}, {10, 320, 128}, {12, 272, 184}, {20, 420, 184}, {17, 452, 184}}},
  };
  g_GameBuild = kBuildPatrolNv;
  g_HudPictureQueue = [](int32_t picture, int32_t x, int32_t y) { queued.emplace_back(picture, x, y); };
  for (const Case& c : cases) {
    g_Training.level = c.level;
    g_SaveFlags.language = c.language;
    g_ModeTimer = 300;
    queued.clear();
    const uint16_t slot = g_CommandList.writeSlot;
    Trn_BriefingStep();
    EXPECT_EQ(queued, c.pictures) << int(c.level) << " " << int(c.language);
    EXPECT_EQ(g_CommandList.writeSlot, slot) << "no sprite";
  }
  g_GameBuild = kBuildPatrol;
  g_ModeTimer = 300;
  queued.clear();
  const uint16_t slot = g_CommandList.writeSlot;
  Trn_BriefingStep();
  EXPECT_TRUE(queued.empty());
  EXPECT_GT(g_CommandList.writeSlot, slot);
}

}  // namespace

// The training set as the data set holds it: every model fits the vertices one model may
// have (a model with more draws nothing); each title but 7 has its figure; and each range
// has its back wall behind every target of the areas drawn in it.
TEST(TrainingSet, FiguresAndRangesAreDrawableAndHoldTheirTargets) {
  namespace cl = content::lorvantis;
  const std::vector<cl::Model> set = cl::trainingSetModels();
  for (size_t i = 0; i < set.size(); ++i) EXPECT_LE(set[i].vertices.size(), size_t(kModelMaxVertices)) << i;
  for (int title = 0; title < cl::kTrainingFigures; ++title) {
    EXPECT_EQ(set[static_cast<size_t>(title)].polygons.empty(), title == 7) << title;
  }
  // The course models' list of each area (as the course draws them).
  const int listOfArea[9] = {0, 0, 0, 1, 0, 2, 0, 3, 2};
  const cl::ObjectSets& training = cl::g_ObjectTables->stages[5];
  ASSERT_EQ(training.listCount, 9);
  for (int area = 0; area < 9; ++area) {
    const int list = listOfArea[area];
    const cl::Model& range = set[static_cast<size_t>(cl::kTrainingRangeFirst + list)];
    EXPECT_FALSE(range.polygons.empty()) << list;
    int targets = 0;
    for (const cl::StageObjectPlacement* p = training.lists[area]; p->kind != cl::kPlacementEnd; ++p, ++targets) {
      EXPECT_LT(p->position[2] + 1.0f, cl::kTrainingRangeDepth[list]) << "area " << area << " target " << targets;
    }
    EXPECT_GT(targets, 0) << area;
  }
  // The targets' own models are there too, at their numbers.
  size_t objectModels = 0;
  for (size_t i = cl::kTrainingRangeFirst + cl::kTrainingRanges; i < set.size(); ++i) objectModels += !set[i].polygons.empty();
  EXPECT_GT(objectModels, 50u);
}
