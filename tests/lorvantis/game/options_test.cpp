// The option mode: the menu input of each device, the cursor and its skipped lines,
// each option's values (the locked difficulty cycle, FREE PLAY only when unlocked),
// OPTION PLUS and the bookkeeping page, the save written when leaving, and the gun
// settings carried into a gun context.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/lorvantis/screens.h"
#include "content/lorvantis/sprite_textures.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/options.h"
#include "lorvantis/game/save.h"
#include "lorvantis/game/system.h"
#include "tests/lorvantis/game/hud_fixture.h"
#include "tests/support/process.h"

using namespace lorv;
using gametest::g_services;

namespace {

constexpr uint16_t kDown = 0x2000, kUp = 0x1000, kRight = 0x8000, kLeft = 0x4000, kA = 0x0400, kStart = 0x0800;

class Options : public gametest::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    g_GunContexts[0].deviceKind = kKindPad;
    g_GunContexts[1].deviceKind = kKindPad;
    g_SystemMode = kSysOptionsSetup;
    Opm_Setup();
    step();  // the main page's set-up
  }
  // One frame with player `p`'s newly pressed (and held) buttons.
  void press(uint16_t buttons, int p = 0) {
    g_GunContexts[p].pressed = buttons;
    g_GunContexts[p].held = buttons;
    step();
    g_GunContexts[p].pressed = 0;
    g_GunContexts[p].held = 0;
  }
  void step() {
    Opm_Step();
    ++g_StepCount;
  }
  static int cursor() { return g_OptionState.cursor; }
};

TEST_F(Options, SetUpStartsOnExitWithTheScreenDarkened) {
  EXPECT_EQ(g_SystemMode, kSysOptions);
  EXPECT_EQ(g_GameMode, kOpmMain);
  EXPECT_EQ(cursor(), kOptExit);
  EXPECT_EQ(g_ScreenFilter, 1);
  EXPECT_EQ(g_GameRecord.gameScreenFlag, 1);
  step();
  EXPECT_EQ(textAt(4, 3, 13), "   DIFFICULTY");
  EXPECT_EQ(textAt(4, 24, 11), "   NORMAL  ");
  EXPECT_EQ(textAt(7, 20, 18), "1P    9    2P    9");
  EXPECT_EQ(textAt(10, 20, 18), "1P    5    2P    5");
  EXPECT_EQ(textAt(13, 25, 5), "    5");
  EXPECT_EQ(textAt(16, 28, 3), " ON");
  EXPECT_EQ(textAt(24, 16, 8), "    EXIT");
  EXPECT_EQ(paletteAt(24, 20), 13) << "the cursor line with palette 0";
  EXPECT_EQ(paletteAt(4, 6), 14);
  EXPECT_EQ(textAt(14, 3, 13).find("AUDIO"), std::string::npos) << "AUDIO is not shown";
  EXPECT_TRUE(emptyArea(19, 16, 12, 2)) << "nor the SOUND TEST in patrol";
  EXPECT_TRUE(emptyArea(24, 37, 3, 2)) << "nor >>> while locked";
}

TEST_F(Options, CursorSkipsTheHiddenLinesAndWraps) {
  press(kUp);
  EXPECT_EQ(cursor(), kOptSight) << "up from EXIT lands on SIGHT";
  press(kDown);
  EXPECT_EQ(cursor(), kOptExit) << "down from SIGHT lands on EXIT";
  press(kDown);
  EXPECT_EQ(cursor(), kOptDifficulty) << "locked, EXIT is the last line";
  press(kUp);
  EXPECT_EQ(cursor(), kOptExit);
  g_SaveFlags.rankingLevel = 1;
  press(kDown);
  EXPECT_EQ(cursor(), kOptPlus);
  press(kDown);
  EXPECT_EQ(cursor(), kOptDifficulty);
  EXPECT_EQ(textAt(24, 37, 3), ">>>") << "shown while unlocked";
  // Start (a cancel) puts the cursor on EXIT and does not leave.
  press(kStart);
  EXPECT_EQ(cursor(), kOptExit);
  EXPECT_EQ(g_GameMode, kOpmMain);
  // Two players stepping opposite ways in one frame: +1 | -1 = -1.
  g_GunContexts[0].pressed = kDown;
  g_GunContexts[1].pressed = kUp;
  step();
  EXPECT_EQ(cursor(), kOptSight);
}

TEST_F(Options, TheNvBuildStepsOverAudioOnlyAndShowsTheSoundTest) {
  g_GameBuild = kBuildPatrolNv;
  press(kUp);
  EXPECT_EQ(cursor(), kOptSoundTest) << "lines 7 and 8 go to 6 moving up";
  step();
  EXPECT_EQ(textAt(19, 16, 12), " SOUND TEST ");
  press(kUp);
  EXPECT_EQ(cursor(), kOptSight) << "line 5 is stepped over";
  press(kDown);
  EXPECT_EQ(cursor(), kOptSoundTest);
  press(kDown);
  EXPECT_EQ(cursor(), kOptExit);
}

// patrolnv's SOUND TEST page, entered from its line.
class SoundTest : public Options {
 protected:
  void SetUp() override {
    Options::SetUp();
    g_GameBuild = kBuildPatrolNv;
    press(kUp);
    ASSERT_EQ(cursor(), kOptSoundTest);
    press(kA);
    ASSERT_EQ(g_GameMode, kOpmSoundTestSetup);
    step();
    ASSERT_EQ(g_GameMode, kOpmSoundTest);
  }
  void TearDown() override { g_GameBuild = kBuildPatrol; }
  // The item in front of the ring (slot 0).
  static int front() {
    for (int i = 0; i < kSoundTestItems; ++i) {
      if (g_SoundTest.slots[i] == 0) return i;
    }
    return -1;
  }
};

// A step of the ring takes eleven frames (436 units a frame until past 4,368); only then
// do the items move on a place, and a value step while it turns is not taken.
TEST_F(SoundTest, TheRingTurnsOnePlaceAStepBothWays) {
  EXPECT_EQ(front(), 0);
  press(kRight);
  EXPECT_EQ(g_SoundTest.turn, 1);
  for (int f = 1; f <= 10; ++f) {
    press(f == 5 ? kRight : 0);
    EXPECT_EQ(front(), 0) << f;
    EXPECT_EQ(g_SoundTest.ringAngle, 436 * f);
  }
  press(0);
  EXPECT_EQ(front(), 14) << "the last item came to the front";
  EXPECT_EQ(g_SoundTest.turn, 0);
  EXPECT_EQ(g_SoundTest.ringAngle, 0);
  press(kLeft);
  for (int f = 0; f < 11; ++f) press(0);
  EXPECT_EQ(front(), 0);
  press(kLeft);
  for (int f = 0; f < 11; ++f) press(0);
  EXPECT_EQ(front(), 1);
}

// PLAY plays the item in front (item i is track i + 2) looped, and stops it when it is
// the one playing; a cancel stops the music; EXIT goes back to the main page with the
// option screen's handlers and stops the music.
TEST_F(SoundTest, PlayStopAndExit) {
  press(kA);
  EXPECT_EQ(g_SoundTest.playing, 2);
  EXPECT_EQ(g_services.count("Music_PlayTrack 2 15"), 1);
  press(kA);
  EXPECT_EQ(g_SoundTest.playing, 0);
  EXPECT_EQ(g_services.count("Music_Pause"), 1);
  press(kLeft);
  for (int f = 0; f < 11; ++f) press(0);
  press(kA);
  EXPECT_EQ(g_SoundTest.playing, 3);
  press(0x0100);  // B: cancel
  EXPECT_EQ(g_SoundTest.playing, 0);
  EXPECT_EQ(g_services.count("Music_Pause"), 2);
  press(kA);
  press(kDown);
  EXPECT_EQ(g_SoundTest.cursor, 1);
  press(kUp);
  EXPECT_EQ(g_SoundTest.cursor, 0);
  press(kDown);
  press(kA);
  EXPECT_EQ(g_GameMode, kOpmMainSetup);
  EXPECT_EQ(g_services.count("Music_Pause"), 3) << "EXIT stops what plays";
  EXPECT_EQ(g_OptionState.handlers[0], &Opm_PadInput);
  EXPECT_EQ(g_OptionState.handlers[1], &Opm_MouseInput);
  step();
  EXPECT_EQ(g_GameMode, kOpmMain);
}

// The mouse: the axis that moved more in a frame adds up, 16 units across turn the
// ring and 32 down or up move the button cursor, each re-centring the mouse.
TEST_F(SoundTest, TheMouseTurnsTheRingAcrossAndChoosesTheButtonDownAndUp) {
  GunContext& g = g_GunContexts[0];
  g.deviceKind = kKindMouse;
  auto move = [&](int16_t dx, int16_t dy) {
    g.deltaX = dx;
    g.deltaY = dy;
    step();
    g.deltaX = g.deltaY = 0;
  };
  move(10, 2);
  EXPECT_EQ(g_SoundTest.turn, 0);
  move(10, 4);
  EXPECT_EQ(g_SoundTest.turn, 1) << "20 across";
  EXPECT_EQ(g_services.count("Dev_CenterCursor"), 1);
  for (int f = 0; f < 11; ++f) move(0, 0);
  move(3, 20);
  move(3, 20);
  EXPECT_EQ(g_SoundTest.cursor, 1) << "40 down";
  EXPECT_EQ(g_SoundTest.turn, 0) << "what it moved across in those frames was let go";
  move(12, 12);  // a tie: the downward movement is let go
  move(12, 0);
  EXPECT_EQ(g_SoundTest.turn, 1);
  EXPECT_EQ(g_SoundTest.cursor, 1);
}

// The page's sprites and the guns' come with OPTION.BIN: their rows of the texture table
// point into the file's texels behind the two tables.
TEST_F(SoundTest, TheSpritesAreTakenFromTheOptionData) {
  namespace cl = content::lorvantis;
  const std::string data = cl::defaultOptionData();
  std::memcpy(g_OptionFile, data.data(), data.size());
  g_OptionState.optionFileBytes = static_cast<uint32_t>(data.size());
  std::vector<cl::SpriteTexture> textures = cl::soundTestTextures();
  ASSERT_EQ(textures.size(), 5u);
  // The guns' sprites too: the page is shot at, perhaps before any data set was loaded.
  for (cl::SpriteTexture& t : cl::gunTextures()) textures.push_back(std::move(t));
  for (const cl::SpriteTexture& t : textures) g_TextureTable[t.number] = {};
  g_GameMode = kOpmSoundTestSetup;
  step();
  for (const cl::SpriteTexture& t : textures) {
    const TextureEntry& e = g_TextureTable[t.number];
    ASSERT_NE(e.pixels, nullptr) << t.number;
    EXPECT_EQ(e.width, t.width);
    EXPECT_EQ(e.height, t.height);
    const auto* texels = static_cast<const uint8_t*>(e.pixels);
    EXPECT_GE(texels, g_OptionFile + 832 + 512);
    EXPECT_LE(texels + t.width * t.height, g_OptionFile + data.size());
    EXPECT_EQ(std::memcmp(texels, t.texels.data(), t.texels.size()), 0) << t.number;
  }
}

// A light gun turns the ring with its trigger (and back with its reload), and a shot on a
// button runs it.
TEST_F(SoundTest, ALightGunsShotOnAButtonRunsIt) {
  GunContext& g = g_GunContexts[0];
  g.deviceKind = kKindLightGun;
  g.reloadMask = 0x0200;
  auto shoot = [&](int16_t x, int16_t y) {
    g.aimX = x;
    g.aimY = y;
    press(kA);
  };
  shoot(0, 0);
  EXPECT_EQ(g_SoundTest.turn, 1) << "a shot beside the buttons";
  EXPECT_EQ(g_services.count("Wave_Play 0"), 1) << "the shot's sound";
  for (int f = 0; f < 11; ++f) press(0);
  shoot(-100, 60);
  EXPECT_EQ(g_SoundTest.playing, 16);
  EXPECT_EQ(g_SoundTest.turn, 0);
  shoot(100, 40);
  EXPECT_EQ(g_GameMode, kOpmMainSetup);
}

TEST_F(Options, LockedDifficultyCyclesThroughThreeChoices) {
  for (int i = 0; i < 5; ++i) press(kUp);
  ASSERT_EQ(cursor(), kOptDifficulty);
  g_Options.difficulty = 4;
  const int right[] = {6, 2, 4}, left[] = {2, 6, 4};
  for (int v : right) {
    press(kRight);
    EXPECT_EQ(g_Options.difficulty, v);
  }
  for (int v : left) {
    press(kLeft);
    EXPECT_EQ(g_Options.difficulty, v);
  }
  g_Options.difficulty = 5;  // a saved odd value is folded
  step();
  EXPECT_EQ(g_Options.difficulty, 4);
  g_Options.difficulty = 8;
  step();
  EXPECT_EQ(g_Options.difficulty, 2);
  // Unlocked, all nine, wrapping.
  g_SaveFlags.rankingLevel = 1;
  g_Options.difficulty = 8;
  press(kRight);
  EXPECT_EQ(g_Options.difficulty, 0);
  step();
  EXPECT_EQ(textAt(4, 24, 11), "  EASIEST  ");
  press(kLeft);
  EXPECT_EQ(g_Options.difficulty, 8);
}

TEST_F(Options, ContinueReadsFreePlayOnlyWhenUnlocked) {
  for (int i = 0; i < 2; ++i) press(kUp);
  ASSERT_EQ(cursor(), kOptContinue);
  g_Options.continues = 0;
  step();
  EXPECT_EQ(textAt(13, 25, 9), "NO CREDIT");
  press(kLeft);
  EXPECT_EQ(g_Options.continues, 9) << "locked, 0 steps down to 9";
  press(kRight);
  EXPECT_EQ(g_Options.continues, 0);
  g_SaveFlags.rankingLevel = 1;
  press(kLeft);
  EXPECT_EQ(g_Options.continues, -1);
  step();
  EXPECT_EQ(textAt(13, 25, 9), "FREE PLAY");
  press(kLeft);
  EXPECT_EQ(g_Options.continues, 9);
  press(kRight);
  EXPECT_EQ(g_Options.continues, -1);
}

TEST_F(Options, EachPlayerStepsItsOwnLoosenessAndLife) {
  for (int i = 0; i < 4; ++i) press(kUp);
  ASSERT_EQ(cursor(), kOptLooseness);
  press(kLeft, 1);
  EXPECT_EQ(g_GunBlocks[0].looseness, 9);
  EXPECT_EQ(g_GunBlocks[1].looseness, 8);
  g_GunBlocks[0].looseness = 29;
  press(kRight, 0);
  EXPECT_EQ(g_GunBlocks[0].looseness, 0);
  press(kDown);
  ASSERT_EQ(cursor(), kOptLife);
  g_GunBlocks[0].life = 9;
  press(kRight);
  EXPECT_EQ(g_GunBlocks[0].life, 1) << "LIFE runs 1 to 9";
  press(kLeft);
  EXPECT_EQ(g_GunBlocks[0].life, 9);
  step();
  EXPECT_EQ(textAt(10, 26, 1), "9");
}

TEST_F(Options, HeldButtonsRepeatAfterSixteenFrames) {
  for (int i = 0; i < 4; ++i) press(kUp);
  ASSERT_EQ(cursor(), kOptLooseness);
  g_GunBlocks[0].looseness = 0;
  // One repeat state serves both players: player 2 has no device here.
  g_GunContexts[1].deviceKind = 0;
  GunContext& g = g_GunContexts[0];
  g.pressed = kRight;
  g.held = kRight;
  step();
  g.pressed = 0;
  for (int i = 0; i < 15; ++i) step();
  EXPECT_EQ(g_GunBlocks[0].looseness, 1) << "the first 16 frames count new presses only";
  for (int i = 0; i < 4; ++i) step();
  EXPECT_EQ(g_GunBlocks[0].looseness, 5) << "then every frame";
}

TEST_F(Options, MouseAndLightGunInput) {
  GunContext& m = g_GunContexts[0];
  m.deviceKind = kKindMouse;
  m.deltaY = -20;
  step();
  EXPECT_EQ(cursor(), kOptExit);
  m.deltaY = -20;
  step();
  EXPECT_EQ(cursor(), kOptSight) << "32 units of motion make a line step";
  EXPECT_EQ(g_services.count("Dev_CenterCursor"), 1);
  EXPECT_EQ(m.deltaY, 0);
  for (int i = 0; i < 4; ++i) {
    m.deltaY = -40;
    step();
  }
  EXPECT_EQ(cursor(), kOptDifficulty);
  m.deltaY = -40;
  step();
  EXPECT_EQ(cursor(), kOptDifficulty) << "the mouse does not wrap";
  m.deltaY = 0;
  // A light gun: the trigger steps down, a reload up, Start decides.
  m.deviceKind = kKindLightGun;
  m.reloadMask = 0x0200;
  m.pressed = kA;
  step();
  EXPECT_EQ(cursor(), kOptLooseness);
  EXPECT_EQ(m.shot, 1);
  EXPECT_EQ(g_services.count("Wave_Play 0"), 1) << "the shot sound";
  m.pressed = 0;
  m.reloadRequest = 1;
  step();
  EXPECT_EQ(cursor(), kOptDifficulty);
  EXPECT_EQ(g_services.count("Wave_Play 4"), 1) << "the reload sound";
  m.reloadRequest = 0;
  m.pressed = kStart;
  const uint8_t before = g_Options.difficulty;
  step();
  EXPECT_NE(g_Options.difficulty, before) << "Start steps the value";
}

class OptionsSaved : public Options {
 protected:
  void SetUp() override {
    // (The folder an earlier test left may be gone; then the test goes back to /tmp.)
    if (!getcwd(cwd_, sizeof cwd_)) std::strcpy(cwd_, "/tmp");
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    Options::SetUp();
  }
  void TearDown() override { EXPECT_EQ(chdir(cwd_), 0); }
  testsupport::TempDir dir_{"options"};
  char cwd_[4096];
};

TEST_F(OptionsSaved, ChangesAreKeptInLorvDatWhenLeaving) {
  for (int i = 0; i < 5; ++i) press(kUp);
  press(kRight);  // NORMAL -> MEDIUM HARD
  press(kDown);
  press(kDown);
  press(kLeft);   // player 1's LIFE 5 -> 4
  press(kDown);
  press(kRight);  // CONTINUE 5 -> 6
  press(kDown);
  press(kRight);  // SIGHT OFF
  press(kDown);
  ASSERT_EQ(cursor(), kOptExit);
  EXPECT_FALSE(testsupport::fileExists(dir_.file("Lorv.dat")));
  press(kA);
  EXPECT_EQ(g_GameMode, kOpmLeave);
  step();
  EXPECT_EQ(g_SystemMode, kSysStartSetup);
  EXPECT_EQ(g_ScreenFilter, 0);
  EXPECT_EQ(g_GameRecord.gameScreenFlag, 0);
  EXPECT_EQ(g_services.count("Wave_StopAll"), 1) << "the audio word";
  const std::string f = testsupport::readFile(dir_.file("Lorv.dat"));
  ASSERT_EQ(f.size(), 276u);
  EXPECT_EQ(static_cast<uint8_t>(f[4]), 6) << "difficulty";
  EXPECT_EQ(static_cast<int8_t>(f[5]), 6) << "continues";
  EXPECT_EQ(static_cast<uint8_t>(f[6]), 1) << "sight off";
  EXPECT_EQ(static_cast<uint8_t>(f[8 + 1]), 4) << "player 1's life";
  EXPECT_EQ(static_cast<uint8_t>(f[22 + 1]), 5) << "player 2's life";
  // And they come back at the next start.
  g_Options = OptionBytes{4, 5, 0, 1};
  Sav_Read();
  EXPECT_EQ(g_Options.difficulty, 6);
  EXPECT_EQ(g_GunBlocks[0].life, 4);
}

TEST_F(Options, OptionPlusPageAndBookkeeping) {
  g_SaveFlags.rankingLevel = 1;
  g_Bookkeeping = Bookkeeping{4, 108000 * 2, 0, 90000, 1800, 3, 1, 1234, 56};
  press(kDown);
  ASSERT_EQ(cursor(), kOptPlus);
  press(kA);
  EXPECT_EQ(g_GameMode, kOpmPlusSetup);
  step();
  EXPECT_EQ(g_GameMode, kOpmPlus);
  EXPECT_EQ(cursor(), kPlusExit);
  step();
  EXPECT_EQ(textAt(5, 16, 11), "OPTION PLUS");
  EXPECT_EQ(textAt(8, 23, 8), "ENGLISH ");
  EXPECT_TRUE(emptyArea(12, 5, 13, 2)) << "GUN SELECT needs level 2";
  press(kUp);
  EXPECT_EQ(cursor(), kPlusBookKeep);
  press(kUp);
  EXPECT_EQ(cursor(), kPlusMirror) << "GUN SELECT is stepped over";
  press(kRight);
  EXPECT_EQ(g_SaveFlags.mirror, 1);
  press(kUp);
  press(kRight);
  EXPECT_EQ(g_SaveFlags.language, 0);
  EXPECT_EQ(g_OptionState.spriteLanguage, 0);
  step();
  EXPECT_EQ(textAt(8, 23, 8), "JAPANESE");
  // The bookkeeping page, shown until any decide.
  press(kDown);
  press(kDown);
  ASSERT_EQ(cursor(), kPlusBookKeep);
  press(kA);
  EXPECT_EQ(textAt(4, 17, 11), "BOOKKEEPING");
  EXPECT_EQ(textAt(7, 36, 2), " 4");
  EXPECT_EQ(textAt(9, 37, 1), "3");
  EXPECT_EQ(textAt(13, 28, 11), " 2H  0M  0S");
  EXPECT_EQ(textAt(15, 28, 11), " 0H 30M  0S") << "the average game";
  EXPECT_EQ(textAt(17, 28, 11), " 0H 50M  0S");
  EXPECT_EQ(textAt(19, 28, 11), " 0H  1M  0S");
  EXPECT_EQ(textAt(21, 34, 4), "1234");
  EXPECT_EQ(textAt(23, 36, 2), "56");
  press(kDown);
  EXPECT_EQ(cursor(), kPlusBookKeep) << "nothing moves on the page";
  press(kA);
  EXPECT_TRUE(emptyArea(0, 0, 64, 30)) << "a decide returns to OPTION PLUS";
  press(kDown);
  press(kA);
  EXPECT_EQ(g_GameMode, kOpmMainSetup) << "EXIT goes back to the main page";
  // Back on the main page the cursor is where it was (line 4); with level 2 OPTION
  // PLUS offers GUN SELECT.
  g_SaveFlags.rankingLevel = 2;
  step();
  press(kDown);
  press(kDown);
  ASSERT_EQ(cursor(), kOptPlus);
  press(kA);
  step();
  press(kUp);
  press(kUp);
  EXPECT_EQ(cursor(), kPlusGunSelect);
  press(kRight);
  EXPECT_EQ(g_SaveFlags.gunSelect, 1);
}

TEST_F(Options, ScreenTablesAreTakenOnlyFromAFileThatWasRead) {
  uint16_t before[256];
  std::memcpy(before, g_TextColourMap, sizeof before);
  std::memset(g_OptionFile, 0, sizeof g_OptionFile);
  g_Reader.lastBytes = 0;
  Opm_ScreenTables();
  EXPECT_EQ(std::memcmp(before, g_TextColourMap, sizeof before), 0) << "no file, no copy";
  const std::string data = content::lorvantis::defaultOptionData();
  ASSERT_GT(data.size(), 832u + 512u) << "the tables, then the SOUND TEST sprites";
  std::memcpy(g_OptionFile, data.data(), data.size());
  g_TextColourMap[14 * 16 + 1] = 0;
  g_Reader.lastBytes = static_cast<uint32_t>(data.size());
  Opm_ScreenTables();
  EXPECT_EQ(std::memcmp(g_TextColourMap, kStartupTextColours, sizeof before), 0)
      << "this build's option screen keeps the game's text colours";
}

TEST(OptionCarry, GunSettingsFollowTheDeviceTheyWereMadeFor) {
  gametest::resetGame();
  g_GunBlocks[0] = GunBlock{227, 3, 12, 0, 0x0100, 0x0800, 0x0200, -5, 9};
  GunContext& g = g_GunContexts[0];
  g.deviceKind = kKindMouse;
  Opm_ApplyGunSettings(&g);
  EXPECT_EQ(g.calibrationX, -5);
  EXPECT_EQ(g.calibrationY, 9);
  EXPECT_FLOAT_EQ(g.shotTolerance, 12.0f);
  EXPECT_EQ(g.triggerMask, 0x0100);
  EXPECT_EQ(g.reloadMask, 0x0800);
  EXPECT_EQ(g.speedUpMask, 0x0200);
  g.deviceKind = kKindPad;  // the block was made for the mouse
  Opm_ApplyGunSettings(&g);
  EXPECT_EQ(g.calibrationX, -5) << "the sight offsets stay";
  EXPECT_FLOAT_EQ(g.shotTolerance, 9.0f) << "the default looseness";
  EXPECT_EQ(g.triggerMask, 0x0400);
  EXPECT_EQ(g.reloadMask, 0x0200);
  // Joining takes the LIFE option.
  g_GunBlocks[1].life = 8;
  Opm_ApplyPlayerOptions(&g_Player2);
  EXPECT_EQ(g_Player2.life, 8);
  g_Options = OptionBytes{7, -1, 1, 0};
  Opm_CopyOptions();
  EXPECT_EQ(g_GameRecord.difficulty, 7);
  EXPECT_EQ(g_GameRecord.credits, -1);
  EXPECT_EQ(g_GameRecord.sightOption, 1);
  EXPECT_EQ(g_GameRecord.audioOption, 0);
}

}  // namespace
