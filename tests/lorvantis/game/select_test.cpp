// The stage select: the panels' hit boxes, the choice by shot or by time-out, the
// left-out panels, the fly-away and its Start speed-up, where the arcade game and
// training go next, and the hidden mirror sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "content/lorvantis/game_tables.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/select.h"
#include "lorvantis/game/system.h"
#include "tests/lorvantis/game/services_double.h"

using namespace lorv;
using gametest::g_services;

namespace {

constexpr uint16_t kTrigger = 0x0400, kReload = 0x0200, kStart = 0x0800;

class StageSelect : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    enter(kSysGame);
  }
  void enter(uint16_t systemMode) {
    g_SystemMode = systemMode;
    g_Player1.state = kPlayerPlaying;
    for (GunContext& g : g_GunContexts) {
      g.deviceKind = kKindPad;
      g.aimHandler = nullptr;
      g.triggerMask = kTrigger;
      g.reloadMask = kReload;
    }
    Ssel_Setup();
    g_GameMode = systemMode == kSysGame ? kGmStageSelect : 12;
  }
  void frame() {
    Gm_StageSelect();
    ++g_StepCount;
  }
  // One frame in which player p's gun presses `buttons` aimed at (x, y).
  void press(uint16_t buttons, int16_t x = 0, int16_t y = 0, int p = 0) {
    g_GunContexts[p].aimX = x;
    g_GunContexts[p].aimY = y;
    g_GunContexts[p].pressed = buttons;
    g_GunContexts[p].held = buttons;
    frame();
    g_GunContexts[p].pressed = 0;
    g_GunContexts[p].held = 0;
  }
  // Frames until the select hands over (at most `limit`); the count.
  int runOut(int limit) {
    const uint16_t start = g_GameMode;
    int n = 0;
    while (g_GameMode == start && n < limit) {
      frame();
      ++n;
    }
    return n;
  }
};

TEST_F(StageSelect, PanelHitBoxes) {
  struct Case {
    int panel;
    int16_t x, y;
    bool hit;
  } cases[] = {
      {0, -155, 0, true},  {0, -156, 0, false}, {0, -60, 0, false}, {0, -61, 0, true},  {1, -41, -40, true},
      {1, 53, 28, true},   {1, 54, 0, false},   {1, 0, -41, false}, {1, 0, 29, false},  {2, 65, 0, true},
      {2, 64, 0, false},   {2, 159, 0, true},   {2, 160, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ssel_PanelHit(c.panel, c.x, c.y), c.hit) << c.panel << " " << c.x << "," << c.y;
  }
}

TEST_F(StageSelect, AShotChoosesItsPanelAndCommitsAtOnce) {
  press(kTrigger, 0, 100);
  EXPECT_EQ(g_SelectChoice, -1) << "below the panels";
  press(kTrigger, 100, 0);
  EXPECT_EQ(g_SelectChoice, 2);
  EXPECT_EQ(g_StageSelect.phase, 1);
  EXPECT_EQ(g_GameRecord.stage, 2);
  EXPECT_EQ(g_ModeTimer, 60);
  EXPECT_EQ(runOut(100), 60) << "the fly-away";
  EXPECT_EQ(g_GameMode, kGmTitleCardInit);
}

TEST_F(StageSelect, ShotsOnLeftOutPanelsAndLaterShotsAreIgnored) {
  g_ClearOrder[0] = 1;
  press(kTrigger, -100, 0);
  EXPECT_EQ(g_SelectChoice, -1) << "the first stage is cleared";
  press(kTrigger, 0, 0);
  EXPECT_EQ(g_SelectChoice, 1);
  ASSERT_EQ(g_StageSelect.phase, 1);
  press(kTrigger, 100, 0, 0);
  EXPECT_EQ(g_SelectChoice, 1) << "a choice stays";
}

TEST_F(StageSelect, TimeOutTakesTheFirstPanelNotLeftOutWithTheSelectSound) {
  g_ClearOrder[0] = 2;
  g_services.calls.clear();
  for (int i = 0; i < 450; ++i) frame();
  EXPECT_EQ(g_StageSelect.phase, 0);
  frame();
  EXPECT_EQ(g_StageSelect.phase, 1);
  EXPECT_EQ(g_SelectChoice, 1);
  EXPECT_EQ(g_GameRecord.stage, 1);
  EXPECT_EQ(g_services.count("Wave_Play 0"), 1) << "the shot sound stands for the choice";
}

TEST_F(StageSelect, InTrainingTheTimeOutChoosesTheTrainingCourse) {
  g_ClearOrder[0] = 0;
  g_ClearOrder[1] = 1;
  g_ClearOrder[2] = 0;
  enter(kSysTraining);
  g_GameRecord.stage = 5;
  for (int i = 0; i < 451; ++i) frame();
  EXPECT_EQ(g_SelectChoice, 0);
  EXPECT_EQ(g_GameRecord.stage, 5) << "training keeps its stage word";
  EXPECT_EQ(runOut(100), 60);
  EXPECT_EQ(g_GameMode, 1) << "the training's load step";
}

TEST_F(StageSelect, StartHeldByBothPlayersShortensTheFlyAway) {
  g_Player2.state = kPlayerPlaying;
  press(kTrigger, 0, 0);
  ASSERT_EQ(g_StageSelect.phase, 1);
  g_GunContexts[0].held = kStart;
  g_GunContexts[1].held = kStart;
  EXPECT_EQ(runOut(100), 20);
  EXPECT_EQ(g_StageSelect.turn, 20 * 3 * 1024) << "three steps a frame";
}

// Both builds show the panels' labels only as text cells (row 8, "STAGE n" from column
// 5 + 14 x panel, palette 14), so that none is drawn twice: every panel not left out
// while choosing, the chosen one on odd steps of the fly-away, none in training; no
// picture is queued over them.
class SelectLabels : public StageSelect {
 protected:
  static int& queued() {
    static int n = 0;
    return n;
  }
  void SetUp() override {
    StageSelect::SetUp();
    // Every block cell its own character (the glyphs' cells among them), as the fixed
    // text data gives them.
    for (int i = 0; i < kBlockCells; ++i) g_BlockCells[i] = static_cast<uint32_t>(i + 1) << 16;
    g_HudPictureQueue = [](int32_t, int32_t, int32_t) { ++queued(); };
    queued() = 0;
  }
  void TearDown() override {
    g_HudPictureQueue = nullptr;
    g_GameBuild = 0;
    StageSelect::TearDown();
  }
  // One frame; the panels whose whole label is then on the map (a label is either
  // whole or cleared: each of its six letters' cells holds a character of palette 14).
  std::vector<int> labelled() {
    frame();
    EXPECT_EQ(queued(), 0) << "no picture over the labels";
    std::vector<int> out;
    for (int panel = 0; panel < 3; ++panel) {
      int letters = 0;
      for (int i : {0, 1, 2, 3, 4, 6}) {
        const uint32_t v = g_CellMap[8 * 64 + 5 + 14 * panel + i];
        letters += (v & 0xFFFF) != 0 && ((v >> 16) & 0xFF) == 14 && !(v & kCellHidden);
      }
      EXPECT_TRUE(letters == 0 || letters == 6) << "panel " << panel << ": " << letters << " letters";
      if (letters == 6) out.push_back(panel);
    }
    return out;
  }
  static constexpr int32_t kBuilds[2] = {kBuildPatrolNv, kBuildPatrol};
};

TEST_F(SelectLabels, EveryLabelNotLeftOutIsOnItsCells) {
  for (int32_t build : kBuilds) {
    g_GameBuild = build;
    std::fill(std::begin(g_ClearOrder), std::end(g_ClearOrder), 0);
    EXPECT_EQ(labelled(), (std::vector<int>{0, 1, 2})) << build;
    g_ClearOrder[1] = 1;
    Ssel_Setup();
    EXPECT_EQ(labelled(), (std::vector<int>{0, 2})) << build << ": a cleared stage has no label";
    g_ClearOrder[1] = 0;
    g_ClearOrder[0] = 2;
    g_ClearOrder[2] = 1;
    Ssel_Setup();
    EXPECT_EQ(labelled(), (std::vector<int>{1})) << build;
  }
}

TEST_F(SelectLabels, TheChosenLabelBlinksThroughTheFlyAway) {
  for (int32_t build : kBuilds) {
    g_GameBuild = build;
    enter(kSysGame);
    press(kTrigger, 100, 0);
    ASSERT_EQ(g_SelectChoice, 2);
    int shown = 0;
    for (int i = 0; i < 8; ++i) {
      const bool odd = g_StepCount & 1;
      const std::vector<int> on = labelled();
      EXPECT_EQ(on, (odd ? std::vector<int>{2} : std::vector<int>{})) << build << " " << i;
      shown += !on.empty();
    }
    EXPECT_EQ(shown, 4) << build;
  }
}

TEST_F(SelectLabels, TrainingHasNone) {
  for (int32_t build : kBuilds) {
    g_GameBuild = build;
    enter(kSysTraining);
    EXPECT_TRUE(labelled().empty()) << build;
  }
}

class MirrorSequence : public StageSelect {
 protected:
  // The first seven inputs of the pattern on player 1's gun, first input first: a 1
  // bit a shot (that hits no panel), a 0 bit a double reload (a third press inside
  // the window would count as one more).
  void enterSeven(uint8_t pattern) {
    for (int bit = 7; bit >= 1; --bit) {
      press(pattern & (1u << bit) ? kTrigger : kReload, 0, 100);
      if (pattern & (1u << bit)) continue;
      press(kReload, 0, 100);
      for (int i = 0; i < 10; ++i) frame();  // the reload window closes
    }
  }
};

TEST_F(MirrorSequence, TheLastShotChoosesAPanelAndFlipsTheMirror) {
  const uint8_t pattern = *content::lorvantis::g_MirrorSequence;
  ASSERT_EQ(pattern & 1, 1) << "the sequence ends with the choosing shot";
  // Without a choice the whole pattern does nothing.
  enterSeven(pattern);
  press(kTrigger, 0, 100);
  EXPECT_EQ(g_StageSelect.sequence, pattern);
  EXPECT_EQ(g_MirrorMode, 0);
  g_StageSelect.sequence = 0;
  enterSeven(pattern);
  g_services.calls.clear();
  press(kTrigger, 0, 0);
  ASSERT_EQ(g_SelectChoice, 1);
  EXPECT_EQ(g_MirrorMode, 1);
  EXPECT_EQ(g_services.count("Wave_Play 14"), 1);
}

TEST_F(MirrorSequence, ChangesNothingInTraining) {
  enter(kSysTraining);
  enterSeven(*content::lorvantis::g_MirrorSequence);
  press(kTrigger, -100, 0);
  EXPECT_EQ(g_SelectChoice, 0);
  EXPECT_EQ(g_MirrorMode, 0);
  EXPECT_EQ(g_StageSelect.sequence, 0);
}

}  // namespace
