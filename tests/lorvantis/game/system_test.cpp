// The system mode machine: the handler and reset tables, the soft reset, the maker
// logo with its hidden unlock, and the opening movie's place.
#include <gtest/gtest.h>

#include "content/lorvantis/game_tables.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/display.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/screen_hooks.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/services.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/system.h"
#include "tests/lorvantis/game/services_double.h"

using namespace lorv;
using gametest::g_services;

namespace {

constexpr uint16_t kStart = 0x0800, kABC = 0x0700;

class SystemModes : public gametest::GameTest {};

// One dispatch from a mode with given buttons: the mode after it, and whether the
// mode's own handler ran (seen through the first stand-in it calls).
TEST_F(SystemModes, DispatchAndSoftResetByModeAndButtons) {
  struct Case {
    const char* what;
    int32_t build;
    uint16_t mode, gameMode;
    uint16_t p1Held, p1Pressed, p2Held, p2Pressed;
    bool listRunning;
    uint16_t modeAfter;
    const char* handlerCall;  // the recorded call of the mode's handler; null: none expected
    bool reset;
  } cases[] = {
      {"game, P1 Start with A B C", kBuildPatrol, 10, 1, kABC, kStart, 0, 0, false, 5, nullptr, true},
      {"game, P2 Start with A B C", kBuildPatrol, 10, 1, 0, 0, kABC | kStart, kStart, false, 5, nullptr, true},
      {"game, no buttons", kBuildPatrol, 10, 1, 0, 0, 0, 0, false, 10, nullptr, false},
      {"game, Start with A and B only", kBuildPatrol, 10, 1, 0x0500, kStart, 0, 0, false, 10, nullptr, false},
      {"game, A B C and Start held, not newly pressed", kBuildPatrol, 10, 1, kABC | kStart, 0, 0, 0, false, 10,
       nullptr, false},
      {"training", kBuildPatrol, 12, 0, kABC, kStart, 0, 0, false, 5, nullptr, true},
      {"options (patrol)", kBuildPatrol, 14, 0, kABC, kStart, 0, 0, false, 14, nullptr, false},
      {"options (NV1 build)", kBuildPatrolNv, 14, 0, kABC, kStart, 0, 0, false, 5, nullptr, true},
      {"start screen (NV1 build): taken, nothing happens", kBuildPatrolNv, 6, 0, kABC, kStart, 0, 0, false, 6, nullptr,
       false},
      {"load list running", kBuildPatrol, 12, 0, kABC, kStart, 0, 0, true, 12, nullptr, false},
      {"options set-up", kBuildPatrol, 13, 0, 0, 0, 0, 0, false, 14, nullptr, false},
      {"training set-up", kBuildPatrol, 11, 0, 0, 0, 0, 0, false, 12, nullptr, false},
      {"game set-up", kBuildPatrol, 9, 7, 0, 0, 0, 0, false, 10, nullptr, false},
      {"empty slot 2", kBuildPatrol, 2, 5, 0, 0, 0, 0, false, 0, nullptr, false},
      {"empty slot 15", kBuildPatrol, 15, 5, 0, 0, 0, 0, false, 0, nullptr, false},
      {"empty slot 18", kBuildPatrol, 18, 5, 0, 0, 0, 0, false, 0, nullptr, false},
      {"past the table", kBuildPatrol, 19, 5, kABC, kStart, 0, 0, false, 0, nullptr, false},
      {"past the table, low byte 0x13", kBuildPatrol, 0x0113, 5, 0, 0, 0, 0, false, 0, nullptr, false},
  };
  static const LoadListEntry kOneEntry[] = {{kLoadWait, Ldr_Nothing}, {kLoadEnd, nullptr}};
  for (const Case& c : cases) {
    gametest::resetGame();
    recorder_.clear();
    g_GameBuild = c.build;
    g_SystemMode = c.mode;
    g_GameMode = c.gameMode;
    g_GunContexts[0].held = c.p1Held;
    g_GunContexts[0].pressed = c.p1Pressed;
    g_GunContexts[1].held = c.p2Held;
    g_GunContexts[1].pressed = c.p2Pressed;
    if (c.listRunning) Ldr_StartList(kOneEntry);
    Sys_Dispatch();
    EXPECT_EQ(g_SystemMode, c.modeAfter) << c.what;
    if (c.handlerCall) {
      EXPECT_EQ(recorder_.count(c.handlerCall), 1) << c.what;
    }
    if (c.reset) {
      EXPECT_EQ(g_services.count("Music_Pause"), 1) << c.what;
      // Both reset sound words stop every effect in `patrol`; the NV1 build's player
      // knows only the first.
      EXPECT_EQ(g_services.count("Wave_StopAll"), c.build == kBuildPatrolNv ? 1 : 2) << c.what;
      EXPECT_EQ(g_services.count("Dd_Blank"), 1) << c.what;
      if (c.build == kBuildPatrolNv) {
        // The NV1 build's title is a plane of cells, and its mouse is let go.
        EXPECT_EQ(g_services.count("loadPictureA 0 160"), 0) << c.what;
        EXPECT_EQ(g_services.count("displayOff"), 1) << c.what;
        EXPECT_EQ(g_services.count("clipMouse 0"), 1) << c.what;
      } else {
        EXPECT_EQ(g_services.count("loadPictureA 0 160"), 1) << c.what << ": the title picture";
        EXPECT_EQ(g_services.count("displayOff"), 0) << c.what;
      }
      EXPECT_EQ(g_DisplayRegisters.windowX2, 352) << c.what;
    } else {
      EXPECT_EQ(g_services.count("loadPictureA 0 160"), 0) << c.what;
    }
    if (c.modeAfter == 0) {
      EXPECT_EQ(g_GameMode, 0) << c.what;
    }
  }
}

TEST_F(SystemModes, SoftResetFromTheWindowClearsTheTintAndTheLatchEverywhere) {
  struct Case {
    uint16_t mode;
    bool toStart;
  } cases[] = {{3, false}, {4, false}, {5, true}, {8, true}, {10, true}, {12, true}, {13, false}, {16, false},
               {17, false}};
  for (const Case& c : cases) {
    gametest::resetGame();
    g_SystemMode = c.mode;
    g_ScreenFilter = 2;
    g_PauseLatch = 4;
    g_Player1.state = kPlayerPlaying;
    Sys_SoftReset();
    EXPECT_EQ(g_ScreenFilter, 0) << c.mode;
    EXPECT_EQ(g_PauseLatch, 0) << c.mode;
    EXPECT_EQ(g_SystemMode, c.toStart ? 5 : c.mode) << c.mode;
    EXPECT_EQ(g_Player1.state, c.toStart ? kPlayerNotPlaying : kPlayerPlaying) << c.mode;
  }
}

TEST_F(SystemModes, BootRunsItsListInElevenStepsThenTheLogo) {
  g_SystemMode = kSysBoot;
  int steps = 0;
  do {
    Sys_Dispatch();
    ++steps;
  } while (g_SystemMode == kSysBoot || g_SystemMode == kSysWaitLoadList);
  // One step starts the list, eleven work it off.
  EXPECT_EQ(steps, 12);
  EXPECT_EQ(g_SystemMode, kSysLogoSetup);
}

// --- Maker logo ------------------------------------------------------------------------------

class Logo : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_SystemMode = kSysLogoSetup;
    Sys_Dispatch();
    ASSERT_EQ(g_SystemMode, kSysLogo);
  }
  // Runs logo frames until the timer reads `t`.
  void runTo(int32_t t) {
    while (g_ModeTimer < t && g_SystemMode == kSysLogo) Sys_Dispatch();
  }
};

TEST_F(Logo, SetUpPicturesSoundAndMusic) {
  EXPECT_EQ(g_services.starting("loadPicture"), (std::vector<std::string>{"loadPictureA 0 160", "loadPictureB 0 160"}));
  EXPECT_EQ(g_services.count("Wave_LoadStageSet 1"), 1);
  EXPECT_EQ(g_services.count("Music_PlayTrack 2 1"), 1);
  EXPECT_EQ(colourOffsetR, -254);
  EXPECT_EQ(g_DisplayRegisters.colourOffsetEnable, 0x22);
  EXPECT_EQ(g_GameRecord.gameScreenFlag, 1);
  EXPECT_EQ(g_ModeTimer, 0);
}

TEST_F(Logo, FadeTimelineAndTheAttractAt215) {
  // The second picture's colours come from the maker-logo file in the screen buffer.
  g_ScreenDataBuffer[20960] = 0x34;
  g_ScreenDataBuffer[20961] = 0x12;
  struct Point {
    int32_t t;
    int32_t fade;
    uint16_t pictureFlag;
    uint16_t pictureSelect;
  } points[] = {{1, -255, 0, 0},  {2, -238, 0, 0}, {16, 0, 0, 0},     {31, 255, 0, 0},   {32, 255, 1, 0},
                {33, 238, 1, 0},  {47, 0, 1, 0},   {92, 0, 1, 0},     {93, 17, 1, 0},    {107, 255, 1, 0},
                {108, 255, 1, 1}, {123, 0, 1, 1},  {168, 0, 1, 1},    {183, 255, 1, 1},  {184, 255, 0, 1},
                {199, 0, 0, 1},   {214, -255, 0, 1}};
  for (const Point& p : points) {
    runTo(p.t);
    ASSERT_EQ(g_ModeTimer, p.t);
    EXPECT_EQ(g_LogoFade, p.fade) << "t " << p.t;
    EXPECT_EQ(colourOffsetR, p.fade) << "t " << p.t;
    EXPECT_EQ(g_LogoPictureFlag, p.pictureFlag) << "t " << p.t;
    EXPECT_EQ(g_PictureSelect, p.pictureSelect) << "t " << p.t;
  }
  EXPECT_EQ(g_PaletteRam.colours[512], 0x1234) << "the second picture's colours at 108";
  Sys_Dispatch();
  EXPECT_EQ(g_ModeTimer, 215);
  EXPECT_EQ(g_SystemMode, kSysAttractSetup);
  EXPECT_EQ(g_LogoFade, 0);
  EXPECT_EQ(g_DisplayRegisters.backColour, 0x8000);
}

// A build with a logo of its own (the NV1 build's cell planes) takes the pictures and
// the music pause through its screen set-up slots; in the NV1 build plane 2, which its
// pictures move, is back at (0, 0) when the attract follows.
TEST_F(Logo, ABuildsOwnLogoTakesItsSlotsAndTheNv1BuildPutsPlaneTwoBack) {
  static int pictures = 0, pauses = 0;
  pictures = pauses = 0;
  struct Restore {
    ~Restore() {
      g_ScreenSetupHooks = ScreenSetupHooks{};
      g_GameBuild = kBuildPatrol;
    }
  } restore;
  g_ScreenSetupHooks.logoPictures = [] {
    ++pictures;
    Vreg_SetPlane2Scroll(512.0f, 0.0f);
  };
  g_ScreenSetupHooks.musicPauseKeepLoop = [] { ++pauses; };
  SetUp();
  g_GameBuild = kBuildPatrolNv;  // (the fixture's set-up starts in patrol)
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(pauses, 1);
  EXPECT_TRUE(g_services.starting("loadPicture").empty());
  EXPECT_EQ(g_services.count("Music_Pause"), 0);
  EXPECT_EQ(g_DisplayRegisters.plane[2].scrollX, 512.0f);
  runTo(214);
  Sys_Dispatch();
  ASSERT_EQ(g_SystemMode, kSysAttractSetup);
  EXPECT_EQ(g_DisplayRegisters.plane[2].scrollX, 0.0f);
  EXPECT_EQ(g_DisplayRegisters.plane[3].scrollX, 0.0f);
}

TEST_F(Logo, PlayerOnesStartSkipsInTwoWindows) {
  struct Case {
    int32_t pressAt;  // the frame whose timer Start is pressed in
    int32_t after;
    int player;
  } cases[] = {{33, 33, 0}, {34, 78, 0}, {77, 78, 0}, {78, 78, 0},  {124, 124, 0},
               {125, 154, 0}, {153, 154, 0}, {154, 154, 0}, {50, 50, 1}};
  for (const Case& c : cases) {
    SetUp();
    runTo(c.pressAt - 1);
    g_GunContexts[c.player].pressed = kStart;
    Sys_Dispatch();
    g_GunContexts[c.player].pressed = 0;
    EXPECT_EQ(g_ModeTimer, c.after) << "Start at " << c.pressAt << " by player " << c.player + 1;
    // Once set, the skip stays for the second window.
    if (c.player == 0 && c.after == 78) {
      runTo(125);
      EXPECT_EQ(g_ModeTimer, 154);
    }
  }
}

class LogoUnlock : public gametest::GameTest {};

// A pad's direction with the reload button held, one code per frame.
void padCode(GunContext& c, uint16_t direction) {
  c.deviceKind = kKindPad;
  c.reloadMask = 0x0200;
  c.held = 0x0200;
  c.pressed = direction;
}

TEST_F(LogoUnlock, PatternsRaiseTheLevelOnceEach) {
  const content::lorvantis::LogoPatterns& p = *content::lorvantis::g_LogoPatterns;
  auto feed = [](uint16_t pattern, int codes) {
    for (int i = codes - 1; i >= 0; --i) Sys_LogoPatternStep((pattern >> (2 * i)) & 3);
  };
  feed(p.fourCodes, 4);
  EXPECT_EQ(g_SaveFlags.rankingLevel, 1);
  EXPECT_EQ(g_services.count("Wave_Play 18"), 1) << "the unlock sound";
  // The four-code pattern again does not raise the level past 1.
  feed(p.fourCodes, 4);
  EXPECT_EQ(g_SaveFlags.rankingLevel, 1);
  feed(p.eightCodes, 8);
  EXPECT_EQ(g_SaveFlags.rankingLevel, 2);
  EXPECT_EQ(g_services.count("Wave_Play 18"), 2);
  const uint16_t before = g_LogoPattern;
  feed(p.eightCodes, 8);
  EXPECT_EQ(g_SaveFlags.rankingLevel, 2);
  EXPECT_EQ(g_LogoPattern, before) << "at level 2 nothing happens";
  // A negative level counts as 0.
  g_SaveFlags.rankingLevel = 0xFF;
  g_LogoPattern = 0;
  feed(p.fourCodes, 4);
  EXPECT_EQ(g_SaveFlags.rankingLevel, 1);
}

TEST_F(LogoUnlock, InputCodesByDevice) {
  struct Case {
    uint8_t kind;
    uint16_t held, pressed;
    uint8_t shot;
    int16_t x, y;
    int32_t code;
  } cases[] = {
      {kKindLightGun, 0, 0, 1, 0, 0, 0},        // a centre shot
      {kKindLightGun, 0, 0, 1, 10, 80, 1},      // low
      {kKindLightGun, 0, 0, 1, -120, 0, 2},     // left
      {kKindLightGun, 0, 0, 1, 120, 30, 3},     // right
      {kKindLightGun, 0, 0, 1, 120, 90, 0},     // a corner
      {kKindLightGun, 0, 0, 0, -120, 0, -1},    // no shot
      {kKindPad, 0x0200, 0x1000, 0, 0, 0, 0},   {kKindPad, 0x0200, 0x2000, 0, 0, 0, 1},
      {kKindPad, 0x0200, 0x4000, 0, 0, 0, 2},   {kKindPad, 0x0200, 0x8000, 0, 0, 0, 3},
      {kKindPad, 0x0200, 0x9000, 0, 0, 0, -1},  // two directions
      {kKindPad, 0x0000, 0x1000, 0, 0, 0, -1},  // reload not held
      {kKindMouse, 0x0200, 0x4000, 0, 0, 0, 2},
  };
  for (const Case& c : cases) {
    GunContext g{};
    g.deviceKind = c.kind;
    g.reloadMask = 0x0200;
    g.held = c.held;
    g.pressed = c.pressed;
    g.shot = c.shot;
    g.aimX = c.x;
    g.aimY = c.y;
    EXPECT_EQ(Sys_LogoInputCode(&g), c.code) << int(c.kind) << " " << c.x << "," << c.y << " " << c.pressed;
  }
}

TEST_F(LogoUnlock, OnTheLogoScreenThePadEntersThePattern) {
  g_SystemMode = kSysLogoSetup;
  Sys_Dispatch();
  g_SightRequests[0].show = g_SightRequests[1].show = 1;
  const uint16_t p = content::lorvantis::g_LogoPatterns->fourCodes;
  const uint16_t directions[4] = {0x1000, 0x2000, 0x4000, 0x8000};
  for (int i = 3; i >= 0; --i) {
    padCode(g_GunContexts[1], directions[(p >> (2 * i)) & 3]);
    Sys_Dispatch();
    g_GunContexts[1].pressed = 0;
    Sys_Dispatch();  // a frame without a code changes nothing
  }
  EXPECT_EQ(g_SaveFlags.rankingLevel, 1) << "player 2's pad unlocks too";
  EXPECT_EQ(g_SightRequests[0].show, 0) << "the logo hides the sights";
  EXPECT_EQ(g_SightRequests[1].show, 0);
}

// --- Opening movie -----------------------------------------------------------------------------

TEST_F(SystemModes, OpeningMovieStartsOnceAndTheLogoFollows) {
  g_SystemMode = kSysOpeningMovie;
  g_MovieTurn = 1;
  Sys_Dispatch();
  EXPECT_EQ(g_services.count("Avi_StartOpening"), 1);
  EXPECT_EQ(g_DisplayState, 16);
  Sys_Dispatch();
  Sys_Dispatch();
  EXPECT_EQ(g_services.count("Avi_StartOpening"), 1) << "nothing more while it plays";
  g_DisplayState = 32;  // it ended
  Sys_Dispatch();
  EXPECT_EQ(g_DisplayState, 64);
  EXPECT_EQ(g_MovieTurn, 0);
  EXPECT_EQ(g_SystemMode, kSysLogoSetup);
}

TEST_F(SystemModes, AMovieThatCannotStartIsTriedOnce) {
  // The build reports a movie that cannot be opened and counts it as ended.
  g_services.movieEndsAs = 32;
  g_SystemMode = kSysOpeningMovie;
  for (int i = 0; i < 5 && g_SystemMode == kSysOpeningMovie; ++i) Sys_Dispatch();
  EXPECT_EQ(g_services.count("Avi_StartOpening"), 1);
  EXPECT_EQ(g_SystemMode, kSysLogoSetup);
}

}  // namespace
