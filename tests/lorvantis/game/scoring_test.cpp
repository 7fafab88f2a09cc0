// Scoring: the points of a hit by reaction speed, justice shots, repeated hits, the
// combo multiplier, the score cap, the result panels' timer, the total point and rank
// of the ranking sheet, and the sheet's typing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "content/lorvantis/hud_blocks.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/save.h"
#include "lorvantis/game/scoring.h"
#include "lorvantis/game/system.h"
#include "lorvantis/front/cellmap.h"
#include "tests/lorvantis/game/hud_fixture.h"
#include "tests/lorvantis/game/services_double.h"

using namespace lorv;
namespace cl = content::lorvantis;

namespace {

// The HUD fixture: the cell map shows which glyph each cell holds, so the text put there
// can be read back.
class Scoring : public gametest::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    g_Player1.state = kPlayerPlaying;
    g_Player1.multiplier = 1;
    g_Player1.gun = &g_GunContexts[0];
    g_GunContexts[0].player = 1;
    actor_ = ActorRecord{};
    actor_.active = 1;
    actor_.kind = 0x01;
    actor_.hitFlags = 0x10;
  }
  // Player 1's shot hits the actor in this frame.
  void shoot() {
    g_GunContexts[0].shot = 1;
    g_NearestHitActor = &actor_;
    Res_ScoreShots(&g_Player1);
  }
  // Player 1's accuracy on a result panel: the whole percent and the tenth about the
  // label's point.
  static std::string accuracyShown() { return textAt(19, 12, 3) + "." + textAt(19, 16, 2); }
  ActorRecord actor_{};
};

TEST_F(Scoring, PointsOfAHitByReactionSpeedHistoryAndMultiplier) {
  struct Case {
    const char* what;
    uint8_t mode;
    int16_t length, counter;  // the camera's turn: remaining = length - counter
    uint8_t sight, aim, hitsBefore;
    int16_t firstHitPoints;
    uint8_t justice, multiplier;
    uint32_t points, added;
  } cases[] = {
      {"in the frame he came into sight", 1, 80, 0, 80, 80, 0, 0, 0, 1, 1000, 1000},
      {"a tenth of his sight time lost", 1, 80, 8, 80, 80, 0, 0, 0, 1, 900, 900},
      {"nearly all of it lost", 1, 80, 79, 80, 80, 0, 0, 0, 1, 100, 100},
      {"all of it lost", 1, 80, 80, 80, 80, 0, 0, 0, 1, 100, 100},
      {"while the camera tracks him", 2, 80, 80, 80, 80, 0, 0, 0, 1, 500, 500},
      {"an enemy without an aim time", 1, 80, 10, 80, 0, 0, 0, 0, 1, 500, 500},
      {"a justice shot", 1, 80, 0, 80, 80, 0, 0, 60, 3, 5000, 15000},
      {"the second hit", 0, 0, 0, 0, 80, 1, 800, 0, 1, 1600, 1600},
      {"the third hit", 0, 0, 0, 0, 80, 2, 800, 0, 2, 2400, 4800},
      {"a fourth hit", 0, 0, 0, 0, 80, 3, 800, 0, 1, 100, 100},
      {"double points with the multiplier", 0, 0, 0, 0, 0, 0, 0, 0, 2, 500, 1000},
  };
  for (const Case& c : cases) {
    SetUp();
    g_RailCamera.mode = c.mode;
    g_RailCamera.turnLength = c.length;
    g_RailCamera.turnCounter = c.counter;
    actor_.sightFrames = c.sight;
    actor_.aimFrames = c.aim;
    actor_.hits = c.hitsBefore;
    actor_.firstHitPoints = c.firstHitPoints;
    g_Player1.justiceTimer = c.justice;
    g_Player1.multiplier = c.multiplier;
    g_LockFrames = 12;
    shoot();
    EXPECT_EQ(g_Player1.score, c.added) << c.what;
    EXPECT_EQ(g_Player1.lastPoints, c.points) << c.what;
    EXPECT_EQ(g_Player1.lastPointsTimer, 60) << c.what;
    EXPECT_EQ(g_Player1.shots, 1u) << c.what;
    EXPECT_EQ(g_Player1.hits, 1u) << c.what;
    EXPECT_EQ(g_PlayerStats.bodyCounts, c.hitsBefore == 0 ? 1 : 0) << c.what;
    if (c.hitsBefore == 0 && c.justice != 60) {
      EXPECT_EQ(actor_.firstHitPoints, static_cast<int16_t>(c.points)) << c.what;
    }
    EXPECT_EQ(g_PlayerStats.firstShotCount, c.hitsBefore == 0 && c.aim ? 1 : 0) << c.what;
    EXPECT_EQ(g_PlayerStats.firstShotTimeSum, c.hitsBefore == 0 && c.aim ? 12 : 0) << c.what;
    EXPECT_EQ(g_PlayerStats.justiceShots, c.justice == 60 ? 1 : 0) << c.what;
  }
}

TEST_F(Scoring, FiftyHitsInARowRaiseTheMultiplierUpToNine) {
  actor_.hits = 3;  // 100 points a hit
  for (int i = 0; i < 49; ++i) shoot();
  EXPECT_EQ(g_Player1.hitsInARow, 49);
  EXPECT_EQ(g_Player1.multiplier, 1);
  shoot();
  EXPECT_EQ(g_Player1.multiplier, 2);
  EXPECT_EQ(g_Player1.hitsInARow, 0);
  EXPECT_EQ(g_Player1.multiplierBlink, 60);
  EXPECT_EQ(g_ComboLevel, 2);
  EXPECT_EQ(g_PlayerStats.comboBonus, 50 * 2) << "every hit adds the bonus of the combo level it was made at";
  // The bonus of each combo level, typed in as the scoring layout gives it.
  const int kBonus[10] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18};
  for (int level = 2; level <= 8; ++level) {
    const int16_t before = g_PlayerStats.comboBonus;
    for (int i = 0; i < 50; ++i) shoot();
    EXPECT_EQ(g_PlayerStats.comboBonus - before, 50 * kBonus[level]) << "level " << level;
    EXPECT_EQ(g_ComboLevel, level + 1);
  }
  EXPECT_EQ(g_Player1.multiplier, 9);
  EXPECT_EQ(g_ComboLevel, 9);
  const int16_t before = g_PlayerStats.comboBonus;
  shoot();
  EXPECT_EQ(g_PlayerStats.comboBonus - before, kBonus[9]) << "level 9";
  EXPECT_EQ(g_Player1.hitsInARow, 0) << "at 9 the row is no longer counted";
  EXPECT_EQ(g_Player1.multiplier, 9);
}

TEST_F(Scoring, InnocentsMissesAndOtherPlayersScoreNothing) {
  actor_.kind = 0;
  shoot();
  EXPECT_EQ(g_PlayerStats.innocentShots, 1);
  EXPECT_EQ(g_Player1.hits, 0u);
  EXPECT_EQ(g_Player1.score, 0u);
  SetUp();
  actor_.hitFlags = 0x20;  // player 2's hit
  shoot();
  EXPECT_EQ(g_Player1.shots, 1u);
  EXPECT_EQ(g_Player1.hits, 0u);
  SetUp();
  g_GunContexts[0].shot = 1;
  g_NearestHitActor = nullptr;
  Res_ScoreShots(&g_Player1);
  EXPECT_EQ(g_Player1.shots, 1u);
  EXPECT_EQ(g_Player1.hits, 0u);
  SetUp();
  actor_.kind = 0x04;  // a boss scores through its own routines
  shoot();
  EXPECT_EQ(g_Player1.hits, 1u);
  EXPECT_EQ(g_Player1.score, 0u);
}

TEST_F(Scoring, TheScoreStopsAtItsCap) {
  g_Player1.score = 99999000;
  EXPECT_EQ(Plr_AddScore(&g_Player1, 5000), 99999999u);
  EXPECT_EQ(Plr_AddScore(&g_Player1, 1), 99999999u);
  g_Player2.state = kPlayerNotPlaying;
  EXPECT_EQ(Plr_AddScore(&g_Player2, 100), 0u) << "only a playing player scores";
  Plr_AddScoreAndHit(&g_Player1, 300);
  EXPECT_EQ(g_Player1.hits, 1u);
  EXPECT_EQ(g_Player1.sceneHits, 1u);
}

TEST_F(Scoring, AJusticeShotIsTheFirstHitOnTheWeaponForearm) {
  struct Case {
    const char* what;
    uint8_t part, mirrored, hits, deathStyle, previous, kind, flags;
    bool justice;
  } cases[] = {
      {"forearm A", 4, 0, 0, 0, 1, 1, 0x10, true},
      {"forearm B of a mirrored body", 7, 1, 0, 0, 1, 1, 0x10, true},
      {"forearm B", 7, 0, 0, 0, 1, 1, 0x10, false},
      {"a second hit", 4, 0, 1, 0, 1, 1, 0x10, false},
      {"a special death", 4, 0, 0, 1, 1, 1, 0x10, false},
      {"while jumping", 4, 0, 0, 0, 15, 1, 0x10, false},
      {"an innocent", 4, 0, 0, 0, 1, 0, 0x10, false},
      {"player 2's", 4, 0, 0, 0, 1, 1, 0x20, true},
  };
  for (const Case& c : cases) {
    SetUp();
    g_Player2.state = kPlayerPlaying;
    ActorRecord& a = g_Actors[2];
    a = ActorRecord{};
    a.active = 1;
    a.shootable = 1;
    a.hitPart = c.part;
    a.mirrored = c.mirrored;
    a.hits = c.hits;
    a.deathStyle = c.deathStyle;
    a.previousState = c.previous;
    a.kind = c.kind;
    a.hitFlags = c.flags;
    g_HitActorId = 2;
    g_Player1.justiceTimer = g_Player2.justiceTimer = 0;
    Res_JusticeShotTest();
    PlayerRecord& p = c.flags & 0x20 ? g_Player2 : g_Player1;
    EXPECT_EQ(p.justiceTimer == 60, c.justice) << c.what;
    EXPECT_EQ(a.shootable == 0, c.justice) << c.what;
  }
}

TEST_F(Scoring, TheSceneResultsDarkenThenClearTheSceneCounts) {
  g_Player1.sceneShots = 12;
  g_Player1.sceneHits = 7;
  g_AreaTransition = 170;
  for (int i = 0; i < 20; ++i) Res_SceneResults();
  EXPECT_EQ(g_AreaTransition, 150);
  EXPECT_EQ(g_ScreenFilter, 0);
  Res_SceneResults();
  EXPECT_EQ(g_ScreenFilter, 1) << "the panel darkens the scene";
  EXPECT_EQ(colourOffsetR, -48);
  EXPECT_EQ(g_SceneResultsTimer, 149);
  EXPECT_EQ(textAt(5, 14, 15), "SCENE 1 RESULTS");
  for (int i = 0; i < 149; ++i) Res_SceneResults();
  EXPECT_EQ(g_AreaTransition, 0);
  EXPECT_EQ(g_ScreenFilter, 0);
  EXPECT_EQ(g_Player1.sceneShots, 0u);
  EXPECT_EQ(g_Player1.sceneHits, 0u);
  Res_SceneResults();
  EXPECT_EQ(g_AreaTransition, 0) << "nothing runs without the timer";
}

// The panel shows the counts as they are and their accuracy, which never goes above
// 100.0%: one shot may count two hits (a boss's projectile shot down, and the boss
// behind it), so a stage can end with more hits than shots.
std::string rightAligned(uint32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%6u", n);
  return text;
}

TEST_F(Scoring, TheResultPanelsShowTheCountsAndAnAccuracyOfAtMostAHundredPercent) {
  struct Case {
    const char* what;
    uint32_t shots, hits;
    const char* accuracy;  // as shown, from row 19 column 12
  } cases[] = {
      {"no shots", 0, 0, "  0.0%"},           {"two of three", 3, 2, " 66.6%"},
      {"every shot a hit", 10, 10, "100.0%"}, {"more hits than shots", 30, 34, "100.0%"},
      {"far more hits", 1, 99999, "100.0%"},
  };
  for (const bool stage : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(stage ? "stage: " : "scene: ") + c.what);
      Tcell_ClearMap();
      (stage ? g_Player1.shots : g_Player1.sceneShots) = c.shots;
      (stage ? g_Player1.hits : g_Player1.sceneHits) = c.hits;
      Res_ResultPanel(&g_Player1, stage);
      EXPECT_EQ(textAt(13, 14, 6), rightAligned(c.shots)) << "the shots as counted";
      EXPECT_EQ(textAt(15, 14, 6), rightAligned(c.hits)) << "the hits as counted";
      EXPECT_EQ(accuracyShown(), c.accuracy);
    }
  }
}

// A shot that brings down a boss's projectile and hits the boss behind it counts one
// shot and two hits; the stage results show them with 100.0%, and the total point
// still takes the hits as counted.
TEST_F(Scoring, AShotThroughABossProjectileIntoTheBossCountsTwoHitsAndShowsAHundredPercent) {
  actor_.kind = 0x08;  // a boss: its hit counts here, its points come from its own routine
  shoot();
  Plr_AddScoreAndHit(&g_Player1, 100);  // the projectile shot down by the same shot
  EXPECT_EQ(g_Player1.shots, 1u);
  EXPECT_EQ(g_Player1.hits, 2u);
  EXPECT_EQ(Res_ShownAccuracy(g_Player1.hits, g_Player1.shots), 1000u);
  g_ModeTimer = 149;
  Res_StageResults();
  EXPECT_EQ(textAt(5, 14, 15), "STAGE 1 RESULTS");
  EXPECT_EQ(accuracyShown(), "100.0%");
  g_PlayerStats = PlayerStats{};
  g_PlayerStats.scenesCleared = 117;  // c = 750
  g_StagesCleared = 0;
  EXPECT_EQ(Res_TotalPoint(), 750 + 2 * 750 * 2 / 1) << "the accuracy term of the total takes both hits";
}

TEST_F(Scoring, TotalPointAndRank) {
  struct Case {
    const char* what;
    int16_t bodies, innocents, justice, scenes, combo;
    uint32_t shots, hits, score;
    uint8_t stages;
    int32_t total;
  } cases[] = {
      {"nothing", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"every scene with perfect accuracy", 0, 0, 0, 117, 0, 10, 10, 0, 0, 750 + 1500},
      {"three stages and bodies", 600, 0, 0, 0, 0, 0, 0, 0, 3, 600 + 7500},
      {"over 670 bodies", 671, 0, 0, 0, 0, 0, 0, 0, 0, 1671},
      {"justice, combo and score", 0, 0, 4, 0, 30, 0, 0, 123456, 0, 40 + 30 + 12},
      {"three innocents", 100, 3, 0, 0, 0, 0, 0, 0, 0, 100 - 600},
  };
  for (const Case& c : cases) {
    SetUp();
    g_PlayerStats.bodyCounts = c.bodies;
    g_PlayerStats.innocentShots = c.innocents;
    g_PlayerStats.justiceShots = c.justice;
    g_PlayerStats.scenesCleared = c.scenes;
    g_PlayerStats.comboBonus = c.combo;
    g_Player1.shots = c.shots;
    g_Player1.hits = c.hits;
    g_Player1.score = c.score;
    g_StagesCleared = c.stages;
    EXPECT_EQ(Res_TotalPoint(), c.total) << c.what;
  }
  struct Rank {
    int32_t total;
    uint8_t life;
    int32_t rank;
  } ranks[] = {{0, 5, 0}, {8999, 5, 8}, {9000, 5, 9}, {10499, 5, 9}, {10500, 5, 10}, {20000, 5, 16},
               {25000, 8, 16}, {25001, 8, 17}, {25001, 7, 16}};
  for (const Rank& r : ranks) EXPECT_EQ(Res_RankOf(r.total, r.life), r.rank) << r.total << " life " << int(r.life);
}

TEST_F(Scoring, NumbersAreFormattedPaddedOrBlanked) {
  struct Case {
    uint32_t value;
    int width;
    bool blank;
    const char* text;
  } cases[] = {{42, 5, false, "00042"}, {42, 5, true, "   42"}, {0, 4, true, "   0"}, {0, 3, false, "000"},
               {123456, 4, false, "3456"}, {99999999, 8, true, "99999999"}};
  for (const Case& c : cases) {
    char text[16];
    Res_FormatNumber(c.value, text, c.width, c.blank);
    EXPECT_STREQ(text, c.text);
  }
}

TEST_F(Scoring, TheRankingSheetTypesItsLinesFasterWithATriggerHeld) {
  auto typed = [&](bool held, int steps) {
    SetUp();
    g_PlayerStats.bodyCounts = 40;
    g_PlayerStats.firstShotTimeSum = 900;  // 30 frames, a second, a first shot on average
    g_PlayerStats.firstShotCount = 30;
    g_PlayerStats.scenesCleared = 26;
    g_Player1.score = 12345678;
    g_Player1.shots = 120;
    g_Player1.hits = 60;
    g_Player1.life = 3;
    g_ModeTimer = 900;
    g_GunContexts[0].held = held ? 0x0400 : 0;
    Res_RankingSheetInit();
    recorder_.clear();
    g_StepCount = 0;
    for (int i = 0; i < steps; ++i, ++g_StepCount) Res_RankingSheetStep();
    return textAt(6, 7, 26) + "|" + textAt(8, 7, 14);
  };
  // Unheld, a character every other step; held, one every step, into the next line.
  EXPECT_EQ(typed(false, 40), "SCORE             12      |              ");
  EXPECT_EQ(typed(true, 40), "SCORE             12345678|TOTAL SHOTS   ");
  // The first line as typed, with its number in place.
  typed(false, 0);
  EXPECT_EQ(std::string(g_RankingLine), "SCORE             12345678");
  // To its end: the total with the speed bonus (375 / 1 second), and the rank.
  typed(true, 400);
  EXPECT_EQ(g_RankingSheet.line, -1);
  const int32_t c = 26 * 750 / 117;
  EXPECT_EQ(g_RankingSheet.total, 40 + c + 60 * c * 2 / 120 + 12345678 / 10000 + 375);
  EXPECT_EQ(g_RankingRank, Res_RankOf(g_RankingSheet.total, 3));
  EXPECT_EQ(g_Bookkeeping.highestPoint, g_RankingSheet.total);
}

// The HUD's fields of a frame in each build, each player: the combo gauge (one full
// block, the partial block of five more hits, five empty ones) stays whole under the
// score and the last points drawn after it, and the score is there too.
TEST_F(Scoring, TheComboGaugeStaysWholeBesideTheScoreAndTheLastPointsInBothBuilds) {
  const cl::HudBlocks& blocks = *cl::g_HudBlocks;
  struct Case {
    int32_t build;
    int player, row, column, step;  // the gauge's first block and its direction
    int scoreRow, scoreColumn;      // a cell of the score's last digit
  } cases[] = {
      {kBuildPatrol, 1, 2, 4, 1, 0, 10},
      {kBuildPatrol, 2, 2, 39, -1, 0, 39},
      {kBuildPatrolNv, 1, 4, 4, 1, 2, 8},
      {kBuildPatrolNv, 2, 4, 39, -1, 2, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.build) + " player " + std::to_string(c.player));
    g_GameBuild = c.build;
    Tcell_ClearMap();
    PlayerRecord& p = c.player == 1 ? g_Player1 : g_Player2;
    p.number = static_cast<uint8_t>(c.player);
    p.state = kPlayerPlaying;
    p.comboDisplay = 1;
    p.hitsInARow = 13;
    p.score = 12345678;
    p.lastPoints = 5000;
    p.lastPointsTimer = 60;
    Res_ComboGauge(&p);
    Res_ShowLastPoints(&p);
    Res_ClearScore(&p);
    Res_ShowScore(&p);
    const cl::HudBlock* expected[7] = {&blocks.comboFull,  &blocks.comboPartial[4], &blocks.comboEmpty,
                                       &blocks.comboEmpty, &blocks.comboEmpty,      &blocks.comboEmpty,
                                       &blocks.comboEmpty};
    for (int i = 0; i < 7; ++i) {
      const cl::HudBlock& b = *expected[i];
      EXPECT_TRUE(blockAt(c.row, c.column + c.step * i, b.areaCell, b.width, b.height)) << "gauge block " << i;
    }
    EXPECT_GE(areaAt(c.scoreRow, c.scoreColumn), 0) << "the score";
  }
  g_GameBuild = kBuildPatrol;
}

}  // namespace
