// The start screen's PRESS START and menu with each device's input, and the attract
// sequence: its set-up, the movie's turn, the abort and the demo's timeline.
#include <gtest/gtest.h>

#include <vector>

#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/services.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/system.h"
#include "lorvantis/game/title.h"
#include "tests/lorvantis/game/services_double.h"

using namespace lorv;
using gametest::g_services;

namespace {

class StartScreen : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_SystemMode = kSysStartSetup;
    Sys_Dispatch();
    ASSERT_EQ(g_SystemMode, kSysStart);
  }
  void openMenu() {
    g_services.startPressed[0] = true;
    Sys_Dispatch();
    ASSERT_EQ(g_GameMode, kStartMenu);
  }
};

TEST_F(StartScreen, PressStartOpensTheMenuAndTheIdleTimeFlipsTheMovieTurn) {
  EXPECT_EQ(g_ModeTimer, 600);
  EXPECT_EQ(g_Menu.lines, 3);
  // 600 frames shown, the next one goes.
  for (int i = 0; i < 600; ++i) Sys_Dispatch();
  EXPECT_EQ(g_SystemMode, kSysStart);
  Sys_Dispatch();
  EXPECT_EQ(g_SystemMode, kSysLogoSetup);
  EXPECT_EQ(g_MovieTurn, 1);
  // R times out at once; a turn of 1 flips back to 0.
  SetUp();
  g_MovieTurn = 1;
  g_GunContexts[1].pressed = 0x0080;
  Sys_Dispatch();
  EXPECT_EQ(g_SystemMode, kSysLogoSetup);
  EXPECT_EQ(g_MovieTurn, 0);
  // Start: the menu, darkened, with its own time.
  SetUp();
  openMenu();
  EXPECT_EQ(g_ScreenFilter, 1);
  EXPECT_EQ(colourOffsetR, -80);
  EXPECT_EQ(g_ModeTimer, 899);
  EXPECT_EQ(g_MousePosition, 0x10001u);
}

TEST_F(StartScreen, TheMenuTimesOutBackToPressStart) {
  openMenu();
  for (int i = 0; i < 899; ++i) Sys_Dispatch();
  EXPECT_EQ(g_GameMode, kStartMenu);
  Sys_Dispatch();
  EXPECT_EQ(g_GameMode, kStartPressStart);
  EXPECT_EQ(g_ModeTimer, 599);
  EXPECT_EQ(g_ScreenFilter, 0);
  EXPECT_EQ(g_SystemMode, kSysStart);
}

TEST_F(StartScreen, PadGunAndMouseMoveTheCursor) {
  struct Case {
    const char* what;
    uint8_t kind;
    uint8_t level;
    std::vector<uint16_t> pressed;  // one press a frame
    std::vector<int16_t> mouseY;    // one movement a frame (mouse only)
    uint8_t cursor;
  } cases[] = {
      {"pad down twice", kKindPad, 0, {0x2000, 0x2000}, {}, 2},
      {"pad up wraps to the last of three lines", kKindPad, 0, {0x1000}, {}, 2},
      {"pad down wraps over three lines", kKindPad, 0, {0x2000, 0x2000, 0x2000}, {}, 0},
      {"four lines once unlocked", kKindPad, 1, {0x1000}, {}, 3},
      {"the light gun's trigger moves down only", kKindLightGun, 0, {0x0400, 0x0400, 0x1000}, {}, 2},
      {"mouse moves under 32 add up", kKindMouse, 0, {}, {10, 10, 10}, 0},
      {"mouse moves of 32 in all move one line", kKindMouse, 0, {}, {10, 10, 12}, 1},
      {"the mouse stops at the last line", kKindMouse, 0, {}, {200}, 2},
      {"the mouse stops at the first line", kKindMouse, 0, {}, {-200}, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    g_SaveFlags.rankingLevel = c.level;
    g_Menu.lines = c.level ? 4 : 3;
    openMenu();
    GunContext& g = g_GunContexts[0];
    g.deviceKind = c.kind;
    for (uint16_t p : c.pressed) {
      g.pressed = p;
      Sys_Dispatch();
    }
    for (int16_t dy : c.mouseY) {
      g.deltaY = dy;
      Sys_Dispatch();
    }
    g.pressed = 0;
    EXPECT_EQ(g_Menu.cursor, c.cursor) << c.what;
  }
}

TEST_F(StartScreen, ConfirmTakesTheLineUnderTheCursor) {
  struct Case {
    uint8_t cursor;
    uint16_t system;
    uint8_t rankingGame;
  } cases[] = {{0, kSysGameSetup, 0}, {1, kSysTrainingSetup, 0}, {2, kSysOptionsSetup, 0}, {3, kSysGameSetup, 1}};
  for (const Case& c : cases) {
    SetUp();
    g_Menu.lines = 4;
    openMenu();
    g_Menu.cursor = c.cursor;
    g_GunContexts[1].deviceKind = kKindPad;
    g_GunContexts[1].pressed = 0x0800;  // Start confirms on a pad
    Sys_Dispatch();
    EXPECT_EQ(g_SystemMode, c.system) << int(c.cursor);
    EXPECT_EQ(g_RankingModeGame, c.rankingGame) << int(c.cursor);
    EXPECT_EQ(g_Player2.state, c.cursor == 2 ? kPlayerNotPlaying : kPlayerPlaying) << int(c.cursor);
  }
  // B cancels back to PRESS START.
  SetUp();
  openMenu();
  g_GunContexts[0].deviceKind = kKindPad;
  g_GunContexts[0].pressed = 0x0100;
  Sys_Dispatch();
  EXPECT_EQ(g_GameMode, kStartPressStart);
  EXPECT_EQ(g_ScreenFilter, 0);
}

// --- Attract ---------------------------------------------------------------------------------------

class Attract : public gametest::GameTest {
 protected:
  void setUpAttract() {
    g_SystemMode = kSysAttractSetup;
    Sys_Dispatch();
  }
};

TEST_F(Attract, SetUpTakesTheMovieTurnOrTheDemo) {
  struct Case {
    uint8_t turn;
    uint16_t heldL;
    int32_t netplay;
    uint16_t system;
  } cases[] = {{0, 0, 0, kSysAttract}, {1, 0, 0, kSysOpeningMovie}, {0, 0x0008, 0, kSysOpeningMovie},
               {1, 0x0008, 1, kSysAttract}};
  for (const Case& c : cases) {
    gametest::resetGame();
    g_MovieTurn = c.turn;
    g_GunContexts[1].held = c.heldL;
    g_NetplayActive = c.netplay;
    g_SaveFlags.mirror = 1;
    setUpAttract();
    EXPECT_EQ(g_SystemMode, c.system) << int(c.turn) << " " << c.heldL << " " << c.netplay;
    EXPECT_EQ(g_ModeTimer, 1440);
    EXPECT_EQ(g_MirrorMode, 1);
    EXPECT_EQ(g_GameRecord.gameScreenFlag, 0);
  }
}

TEST_F(Attract, TheDemoLoadsRidesAndStartLeavesButNotWhileLoading) {
  setUpAttract();
  Sys_Dispatch();  // the demo's set-up starts the list
  EXPECT_EQ(g_GameMode, kAttWaitLoadList);
  EXPECT_EQ(g_DataSet, 4);
  g_services.startPressed[0] = true;
  Sys_Dispatch();
  EXPECT_EQ(g_GameMode, kAttWaitLoadList) << "Start does not abort the loading";
  g_services.startPressed[0] = false;
  int steps = 1;
  while (g_GameMode == kAttWaitLoadList && steps < 100) {
    Sys_Dispatch();
    ++steps;
  }
  EXPECT_EQ(steps, 21) << "the attract list's 21 entries";
  EXPECT_EQ(g_GameMode, kAttDemo);
  EXPECT_EQ(g_GameRecord.stage, 3) << "the demo's own enemy table";
  EXPECT_EQ(g_RailCamera.keyframeCount, 45);
  EXPECT_EQ(g_Demo.titleScale, 0.75f);
  EXPECT_EQ(g_services.count("Music_PlayTrack 3 15"), 1);
  // The demo frames: the title comes up at 130 and at 147 while the demo stands.
  for (int i = 0; i < 130; ++i) Sys_Dispatch();
  EXPECT_EQ(g_Demo.frame, 130);
  Sys_Dispatch();
  EXPECT_EQ(g_Demo.elementBits, 0x41);
  for (int i = 0; i < 100; ++i) Sys_Dispatch();
  EXPECT_EQ(g_Demo.frame, 130) << "it stands while the title comes up";
  while (g_Demo.frame == 130) Sys_Dispatch();
  EXPECT_EQ(g_Demo.frame, 131);
  EXPECT_EQ(g_Demo.phaseTimer, 90);
  while (g_Demo.frame < 159) Sys_Dispatch();
  EXPECT_EQ(g_Player1.life, 4) << "the demo player is hit once";
  // Start leaves for the start screen.
  g_services.startPressed[1] = true;
  Sys_Dispatch();
  EXPECT_EQ(g_GameMode, kAttLeave);
  Sys_Dispatch();
  EXPECT_EQ(g_SystemMode, kSysStartSetup);
  EXPECT_EQ(g_GameRecord.gameScreenFlag, 1);
}

TEST_F(Attract, NetplayLeavesTheDemoAndItsTimeEndsItForTheOpening) {
  setUpAttract();
  Sys_Dispatch();
  while (g_GameMode == kAttWaitLoadList) Sys_Dispatch();
  g_NetplayActive = 1;
  Sys_Dispatch();
  EXPECT_EQ(g_GameMode, kAttLeave);
  g_NetplayActive = 0;
  // The attract's time runs out during the demo: the opening cut-scene.
  gametest::resetGame();
  setUpAttract();
  Sys_Dispatch();
  while (g_GameMode == kAttWaitLoadList) Sys_Dispatch();
  g_ModeTimer = 1;
  Sys_Dispatch();
  EXPECT_EQ(g_GameMode, kAttOpeningSetup);
  Sys_Dispatch();
  // The opening's set-up loads its data set while the attract waits.
  EXPECT_EQ(g_GameMode, kAttWaitLoadList);
  EXPECT_EQ(g_NextGameMode, kAttOpening);
  EXPECT_EQ(g_DataSet, 5);
  // A step past the table sends the attract to the logo.
  g_GameMode = 9;
  Sys_Dispatch();
  EXPECT_EQ(g_SystemMode, kSysLogoSetup);
}

// Both builds show the demo's lines only as their text cells, so that none is drawn
// twice: the title line's block (row 25 from column 27, 9 x 2) all through the demo,
// the blinking block (row 14 from column 3) from demo frame 752 to 781 in its own palette
// 13 when F & 3 is 0 or 1, else 14, and erased at 782; no picture is queued over them.
TEST_F(Attract, TheDemoShowsItsLinesAsTextCellsInBothBuilds) {
  static int queued = 0;
  for (int32_t build : {kBuildPatrolNv, kBuildPatrol}) {
    gametest::resetGame();
    g_GameBuild = build;
    // Every block cell its own character, as the fixed text data gives them.
    for (int i = 0; i < kBlockCells; ++i) g_BlockCells[i] = static_cast<uint32_t>(i + 1) << 16;
    g_HudPictureQueue = [](int32_t, int32_t, int32_t) { ++queued; };
    queued = 0;
    setUpAttract();
    Sys_Dispatch();
    while (g_GameMode == kAttWaitLoadList) Sys_Dispatch();
    // The cells of a block's two rows at (row, column) that hold a character in `palette`.
    auto blockCells = [](int row, int column, int palette) {
      int n = 0;
      for (int r = row; r < row + 2; ++r) {
        for (int c = column; c < column + 9; ++c) {
          const uint32_t v = g_CellMap[r * 64 + c];
          n += (v & 0xFFFF) != 0 && int((v >> 16) & 0xFF) == palette && !(v & kCellHidden);
        }
      }
      return n;
    };
    int frames = 0, blinkFrames = 0;
    while (g_Demo.frame < 790 && frames < 2000) {
      const uint16_t f = g_Demo.frame;
      Sys_Dispatch();
      ++g_StepCount;
      ++frames;
      EXPECT_GT(blockCells(25, 27, 13), 9) << build << " demo frame " << f << ": the title line";
      if (g_Demo.frame != f + 1) continue;  // a standing frame of the title's rise
      if (f >= 752 && f <= 781) {
        ++blinkFrames;
        EXPECT_GT(blockCells(14, 3, (f & 3) <= 1 ? 13 : 14), 9) << build << " demo frame " << f << ": the blink";
      } else if (f == 782) {
        EXPECT_EQ(blockCells(14, 3, 13) + blockCells(14, 3, 14), 0) << build << ": erased";
      }
    }
    EXPECT_EQ(blinkFrames, 30) << build;
    EXPECT_EQ(queued, 0) << build << ": no picture over the lines";
  }
  g_HudPictureQueue = nullptr;
}

}  // namespace
