// Ranking name entry: the scores inserted into the ranking, the letter grid under the
// aim, the letters' flights to their slots, BACK and END, the timer and its readout,
// the stored names (blank and blocked ones) and the new ranking kept in Lorv.dat.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "lorvantis/front/game.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/netplay.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/nentry.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/save.h"
#include "lorvantis/game/system.h"
#include "tests/lorvantis/game/hud_fixture.h"
#include "tests/support/process.h"

using namespace lorv;
using gametest::g_services;

namespace {

constexpr uint16_t kTrigger = 0x0400;

// The grid cell's centre as aim offsets.
int16_t cellX(int cell) { return static_cast<int16_t>(-144 + 48 * (cell % 6) + 24); }
int16_t cellY(int cell) { return static_cast<int16_t>(-72 + 24 * (cell / 6) + 12); }

// Drives the name entry without the game loop: gameOver runs the insertion, the next frame is the
// set-up, then shoot and idle each step the mode. It works inside its own temporary folder because
// the new ranking is written to Lorv.dat in the current one.
class NameEntry : public gametest::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // Remembered for TearDown, which leaves the temporary folder before the member dir_ is
    // destroyed.
    if (!getcwd(cwd_, sizeof cwd_)) std::strcpy(cwd_, "/tmp");
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    uint8_t image[kSaveMaxBytes];
    Sav_DefaultImage(image);
    Sav_Apply(image);  // the default ranking: 100000 down to 10000
    g_SystemMode = kSysGame;
    for (GunContext& g : g_GunContexts) {
      g.deviceKind = kKindPad;
      g.aimHandler = nullptr;
      g.triggerMask = kTrigger;
    }
  }
  void TearDown() override { EXPECT_EQ(chdir(cwd_), 0); }
  // Player scores (0: not playing), then the name entry's first mode.
  void gameOver(int64_t p1, int64_t p2) {
    // A negative score leaves a player out; 0 would still count as playing, with no points.
    g_Player1.state = p1 >= 0 ? kPlayerPlaying : kPlayerNotPlaying;
    g_Player2.state = p2 >= 0 ? kPlayerPlaying : kPlayerNotPlaying;
    g_Player1.score = static_cast<uint32_t>(p1 < 0 ? 0 : p1);
    g_Player2.score = static_cast<uint32_t>(p2 < 0 ? 0 : p2);
    g_GameMode = kGmNameEntryInit;
    Gm_NameEntryInit();
  }
  void frame() {
    Gm_NameEntry();
    ++g_StepCount;
  }
  // The trigger is down for one frame only, so one call is one shot. That frame also runs the
  // timer, which tests that count frames must include.
  void shoot(int cell, int p = 0) {
    g_GunContexts[p].aimX = cellX(cell);
    g_GunContexts[p].aimY = cellY(cell);
    g_GunContexts[p].pressed = kTrigger;
    frame();
    g_GunContexts[p].pressed = 0;
  }
  void idle(int frames) {
    for (int i = 0; i < frames; ++i) frame();
  }
  // Entry 0 of a slot is the letter itself; the trail it draws in flight is in the entries after
  // it.
  static uint8_t slotLetter(int p, int s) { return g_NameEntry.slots[p][s][0].letter; }
  testsupport::TempDir dir_{"names"};
  char cwd_[4096];
};

TEST_F(NameEntry, ScoresInsertedIntoTheRanking) {
  struct Case {
    const char* what;
    int64_t p1, p2;  // -1: not playing
    uint8_t mask;
    // The old ranking position that ends up in each place, or -1 for player 1 and -2 for player 2.
    // With both on 50000, old positions 0 to 4 (100000 to 60000) stay, the players take 5 and 6,
    // the old 50000 moves to 7, and the old 20000 and 10000 drop out.
    int8_t owners[10];
  } cases[] = {
      {"equal to the tenth: enters and pushes it out", 10000, -1, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, -1}},
      {"below the tenth", 9999, -1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"a new best", 200000, -1, 1, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"same score: player 2 goes above player 1", 50000, 50000, 3, {0, 1, 2, 3, 4, -2, -1, 5, 6, 7}},
      {"only player 2", -1, 95000, 2, {0, -2, 1, 2, 3, 4, 5, 6, 7, 8}},
  };
  // The insertion leaves g_Ranking alone until the names are stored, so each case meets the
  // default ranking again.
  for (const Case& c : cases) {
    gameOver(c.p1, c.p2);
    EXPECT_EQ(g_NameEntry.entering, c.mask) << c.what;
    EXPECT_EQ(g_GameMode, c.mask ? kGmNameEntry : kGmBackToLogo) << c.what;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(g_NameEntry.owners[i], c.owners[i]) << c.what << " position " << i;
  }
  gameOver(50000, 50000);
  EXPECT_EQ(g_NameEntryScores[4], 60000u);
  EXPECT_EQ(g_NameEntryScores[5], 50000u);
  EXPECT_EQ(g_NameEntryScores[6], 50000u);
  EXPECT_EQ(g_NameEntryScores[7], 50000u) << "the old 50000 below both";
  EXPECT_EQ(g_NameEntryScores[9], 30000u);
}

// 500000 would be a new best, so only the netplay flag can send the game back to the logo. The
// flag is cleared before the check so that it does not reach later tests.
TEST_F(NameEntry, NothingDuringNetplay) {
  g_NetplayActive = 1;
  gameOver(500000, -1);
  g_NetplayActive = 0;
  EXPECT_EQ(g_GameMode, kGmBackToLogo);
}

TEST_F(NameEntry, TheGridUnderTheAim) {
  gameOver(500000, -1);
  frame();  // set-up
  // The cases sit on the cell borders: x -97 is still column 0 and -96 is column 1, while x -144
  // and 144 are both outside. An aim of exactly 0,0 is refused although it lies in cell 21, which
  // 1,0 does hit.
  struct Case {
    int16_t x, y;
    int cell;
  } cases[] = {
      {-143, -72, 0}, {143, -72, 5},  {-96, -72, 1},  {-97, -49, 0}, {-97, -48, 6},   {0, 47, 27},
      {47, 47, 27},   {48, 47, 28},   {-143, 47, 24}, {143, 47, 29}, {144, 0, -1},    {-144, 0, -1},
      {0, 0, -1},     {0, 48, -1},    {0, -73, -1},   {1, 0, 21},
  };
  for (const Case& c : cases) {
    // Marks stay until cleared, and cells 0 and 27 come up twice: an old mark would hide a missing
    // one.
    std::memset(g_NameEntry.shotMask, 0, sizeof g_NameEntry.shotMask);
    g_GunContexts[0].aimX = c.x;
    g_GunContexts[0].aimY = c.y;
    EXPECT_EQ(Nent_MarkShot(&g_GunContexts[0]), c.cell) << c.x << "," << c.y;
    if (c.cell >= 0) {
      EXPECT_EQ(g_NameEntry.shotMask[c.cell], 1);
    }
  }
  // With the third letter set, only BACK and END are marked.
  g_NameEntry.slots[0][2][0].letter = 4;
  g_GunContexts[0].aimX = cellX(3);
  g_GunContexts[0].aimY = cellY(3);
  EXPECT_EQ(Nent_MarkShot(&g_GunContexts[0]), -1);
  g_GunContexts[0].aimX = cellX(kNameBack);
  g_GunContexts[0].aimY = cellY(kNameBack);
  EXPECT_EQ(Nent_MarkShot(&g_GunContexts[0]), kNameBack);
}

TEST_F(NameEntry, LettersFlyToTheirSlotsBackTakesTheLastAway) {
  gameOver(500000, -1);
  frame();
  shoot(2);   // C
  EXPECT_EQ(textAt(4, 3, 2), "22") << "the timer's readout at the start";
  // C is still flying here: a letter takes its slot when it is shot, not when it lands, so A goes
  // to the second slot.
  shoot(0);   // A
  EXPECT_EQ(slotLetter(0, 0), 2);
  EXPECT_EQ(slotLetter(0, 1), 0);
  idle(40);
  // Landed: at rest in the slots under the grid (one player: from x 0.2 leftwards).
  EXPECT_EQ(g_NameEntry.slots[0][0][0].state, 6);
  EXPECT_NEAR(g_NameEntry.slots[0][0][0].x, 0.2f, 0.01f);
  EXPECT_NEAR(g_NameEntry.slots[0][1][0].x, 0.0f, 0.01f);
  EXPECT_FLOAT_EQ(g_NameEntry.slots[0][1][0].y, -0.53f);
  EXPECT_EQ(g_NameEntry.slots[0][0][1].state, 0) << "the trail is gone";
  shoot(kNameBack);
  shoot(kNameBack);  // BACK while BACK flies: nothing
  // BACK removes a letter only when it lands, so the wait comes before the check. Had the second
  // shot counted, C would be gone too.
  idle(30);
  EXPECT_EQ(slotLetter(0, 1), kNameEmpty);
  EXPECT_EQ(slotLetter(0, 0), 2);
  shoot(19);  // T
  shoot(14);  // O
  shoot(3);   // D: only BACK and END count now
  idle(40);
  EXPECT_EQ(slotLetter(0, 1), 19);
  EXPECT_EQ(slotLetter(0, 2), 14);
  shoot(kNameEnd);
  EXPECT_EQ(g_NameEntry.entering, 0);
  EXPECT_EQ(g_NameEntry.subStep, 2);
  frame();  // store
  EXPECT_EQ(g_Ranking[0].score, 500000u);
  EXPECT_EQ(g_Ranking[0].letters[0], 2);
  EXPECT_EQ(g_Ranking[0].letters[1], 19);
  EXPECT_EQ(g_Ranking[0].letters[2], 14);
  EXPECT_EQ(g_Ranking[1].score, 100000u);
  EXPECT_EQ(g_NameEntry.subStep, 3);
  EXPECT_EQ(g_ModeTimer, 120) << "one page holds the new entry";
}

TEST_F(NameEntry, OnePlayerEndsTheOtherGoesOnUntilTheTimer) {
  gameOver(300000, 200000);
  frame();
  shoot(kNameEnd, 1);
  EXPECT_EQ(g_NameEntry.entering, 1);
  int frames = 0;
  // The bound only keeps a timer that never runs out from hanging the test.
  while (g_NameEntry.subStep == 1 && frames < 1000) {
    frame();
    ++frames;
  }
  // 661 frames in all (timer 900 down to 240 drawn, the readout 22 down to 0), the
  // first of them the shot on END.
  EXPECT_EQ(frames, 900 - 240) << "the entry ends as the readout has reached 0";
  EXPECT_EQ(g_ModeTimer, 239);
  frame();  // store: both names empty, stored as blanks
  for (int i : {0, 1}) {
    for (int l = 0; l < 3; ++l) EXPECT_EQ(g_Ranking[i].letters[l], kNameBlank);
  }
}

TEST_F(NameEntry, TenBackLandingsBeforeAnyLetterExtendTheTime) {
  gameOver(500000, -1);
  frame();
  for (int k = 0; k < 10; ++k) {
    // Each BACK must land before the next shot, or that shot is ignored. The ten rounds take 210
    // frames, which would leave a timer of 900 near 690 without the extension.
    shoot(kNameBack);
    idle(20);
  }
  EXPECT_EQ(g_NameEntry.backCounter, 10);
  EXPECT_GT(g_ModeTimer, 3000);
  EXPECT_EQ(g_services.count("Wave_Play 33"), 1);
}

// The filter is called directly on the slots. A blocked name becomes three times the player's own
// letter, 0 or 1. Names are compared as entered, before empty slots (255) become blanks (29): 23,
// 23, 29 is blocked, but 23, 23, 255 passes and is stored as 23, 23, 29.
TEST_F(NameEntry, BlockedNamesAreReplaced) {
  struct Case {
    uint8_t in[3];
    int player;
    uint8_t out[3];
  } cases[] = {
      {{18, 4, 23}, 0, {0, 0, 0}},        {{23, 23, 23}, 1, {1, 1, 1}}, {{23, 29, 23}, 0, {0, 0, 0}},
      {{23, 23, 29}, 1, {1, 1, 1}},       {{23, 23, 255}, 0, {23, 23, 29}}, {{255, 255, 255}, 0, {29, 29, 29}},
      {{11, 14, 17}, 0, {11, 14, 17}},
  };
  for (const Case& c : cases) {
    for (int s = 0; s < 3; ++s) g_NameEntry.slots[c.player][s][0].letter = c.in[s];
    uint8_t out[3];
    Nent_FilterName(c.player, out);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(out[s], c.out[s]) << int(c.in[0]) << int(c.in[1]) << int(c.in[2]);
  }
}

TEST_F(NameEntry, TheNewRankingIsKeptInLorvDat) {
  gameOver(150000, -1);
  frame();
  shoot(9);   // J
  shoot(4);   // E
  shoot(13);  // N
  idle(40);
  shoot(kNameEnd);
  frame();  // store
  ASSERT_EQ(g_NameEntry.subStep, 3);
  int frames = 0;
  // The ranking stays up for its 120 frames before the mode changes; the file is read only after
  // that.
  while (g_GameMode == kGmNameEntry && frames < 300) {
    frame();
    ++frames;
  }
  EXPECT_EQ(g_GameMode, kGmBackToLogo);
  EXPECT_EQ(frames, 120);
  const std::string f = testsupport::readFile(dir_.file("Lorv.dat"));
  ASSERT_EQ(f.size(), 276u);
  uint32_t score = 0;
  // 0x24 is the first ranking entry: four bytes of score, then the letters from 0x28. The next
  // entry starts 8 bytes on.
  std::memcpy(&score, f.data() + 0x24, 4);
  EXPECT_EQ(score, 150000u);
  EXPECT_EQ(static_cast<uint8_t>(f[0x28]), 9);
  EXPECT_EQ(static_cast<uint8_t>(f[0x29]), 4);
  EXPECT_EQ(static_cast<uint8_t>(f[0x2A]), 13);
  std::memcpy(&score, f.data() + 0x24 + 8, 4);
  EXPECT_EQ(score, 100000u) << "the old best one place down";
}

}  // namespace
