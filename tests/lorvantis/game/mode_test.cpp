// The game mode machine with the players: the table, the game's start, the title
// card, stage clear, continue, game over, the end of a game, the cover rule of the
// frame's shot; joining, continuing, leaving and the pause test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "content/lorvantis/nv1_screens.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/screen_hooks.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/services.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/save.h"
#include "lorvantis/game/system.h"
#include "lorvantis/front/vreg.h"
#include "tests/lorvantis/game/services_double.h"
#include "tests/support/process.h"

using namespace lorv;
using gametest::g_services;

namespace {

// Drives the game mode machine frame by frame: a test writes the globals a mode reads, calls
// Sys_GameStep, then checks the next mode, the timers and the recorded service calls. The second
// fixture calls the player functions directly instead, to check joining, continuing, leaving and
// pausing apart from the mode handlers. The game's state is global and shared by all of them, so
// tests that walk several cases reset it before each one and write the case's own values
// afterwards. Where a count of frames matters, the step that runs a mode's set-up is part of it.
constexpr uint16_t kStart = 0x0800;

class GameModes : public gametest::GameTest {
 protected:
  // The system mode is written after the base set-up so that nothing there can replace it. Tests
  // that reset the game in their body have to set it again.
  void SetUp() override {
    GameTest::SetUp();
    g_SystemMode = kSysGame;
  }
  void step() { Sys_GameStep(); }
};

TEST_F(GameModes, TheTableAndItsEmptyIndexes) {
  struct Case {
    uint16_t mode;
    const char* standIn;  // the first stand-in the handler calls; null: none
    uint16_t systemAfter;
    int gameAfter;            // the game mode after the step (-1: not checked)
  } cases[] = {{1, nullptr, kSysGame, kGmWaitLoadList},   {13, nullptr, kSysGame, kGmWaitLoadList},
               {20, nullptr, kSysGame, kGmBackToLogo},
               {21, nullptr, kSysGame, kGmNameEntry},         {24, nullptr, 0, 0},
               {31, nullptr, 0, 0},                        {0x21, nullptr, kSysGame, kGmWaitLoadList}};
  // Modes 1 and 0x21 have the same low five bits and end in the same mode. For 24 and 31 both the
  // system mode and the game mode end at 0.
  for (const Case& c : cases) {
    gametest::resetGame();
    recorder_.clear();
    g_SystemMode = kSysGame;
    g_GameMode = c.mode;
    step();
    EXPECT_EQ(g_SystemMode, c.systemAfter) << c.mode;
    if (c.standIn) {
      EXPECT_EQ(recorder_.count(c.standIn), 1) << c.mode;
    }
    if (c.gameAfter >= 0) {
      EXPECT_EQ(g_GameMode, c.gameAfter) << c.mode;
    }
  }
}

TEST_F(GameModes, StartOfAGameCopiesTheOptionsAndCountsIt) {
  // The first three bytes reach the game record as difficulty 6, credits 3 and sight option 1. The
  // life of 7 comes from the gun block instead.
  g_Options = OptionBytes{6, 3, 1, 0};
  g_GunBlocks[0].life = 7;
  g_Player1.state = kPlayerPlaying;
  // Starting from 4 shows that the total is raised by one and not merely set.
  g_Bookkeeping.games = 4;
  step();
  EXPECT_EQ(g_GameMode, kGmStageSelectInit);
  EXPECT_EQ(g_GameRecord.difficulty, 6);
  EXPECT_EQ(g_GameRecord.credits, 3);
  EXPECT_EQ(g_GameRecord.sightOption, 1);
  EXPECT_EQ(g_GameRecord.labelFlag, 1);
  EXPECT_EQ(g_GameRecord.gameScreenFlag, 1);
  EXPECT_EQ(g_Bookkeeping.games, 5u);
  EXPECT_EQ(g_Bookkeeping.player1Games, 1) << "player 1 joined";
  EXPECT_EQ(g_Player1.joinCounter, 0) << "0xFF, then one join";
  EXPECT_EQ(g_Player1.multiplier, 1);
  EXPECT_EQ(g_RailCamera.fov, 5461);
  EXPECT_EQ(g_Player1.life, 7) << "the LIFE option";
}

TEST_F(GameModes, StartDuringTheTitleCardDrawsItOnceMoreThenLoads) {
  g_GameMode = kGmTitleCardInit;
  g_Player1.state = kPlayerPlaying;
  step();
  EXPECT_EQ(g_ModeTimer, 108);
  EXPECT_EQ(g_GameMode, kGmTitleCard);
  // Twenty steps take the timer from 108 to 88, still above 84, so the press below arrives before
  // the card has been drawn at all.
  for (int i = 0; i < 20; ++i) step();  // frames above 84 draw nothing
  EXPECT_EQ(g_CommandList.writeSlot, 2);
  g_GunContexts[0].pressed = kStart;
  step();
  // The press lasts one frame. Left set, it would count as a new press in the next step.
  g_GunContexts[0].pressed = 0;
  // Start cuts the timer to 2 and does not leave the mode, which gives the card one drawn frame at
  // 1 before the following step goes on to loading.
  EXPECT_EQ(g_ModeTimer, 2);
  step();
  EXPECT_EQ(g_ModeTimer, 1);
  EXPECT_EQ(g_GameMode, kGmTitleCard) << "drawn once more";
  step();
  EXPECT_EQ(g_GameMode, kGmStageLoad);
}

// The NV1 build's title card: the stage set is read at its set-up (the select's set is
// in the buffer until then) and the select picture's plane goes off; each drawn frame
// queues the stage's two pictures (its number, then its name 38 lines lower; the
// English set six pictures on) from the window's top edge, which rises with the
// window's offset; no sprite is drawn.
TEST_F(GameModes, TheNvTitleCardIsTwoPicturesOfTheStageSetRisingWithTheWindow) {
  // Static because the lambdas below capture nothing and so cannot reach an ordinary local
  // variable. It outlives a case, hence the clearing before each check.
  static std::vector<std::tuple<int, int, int>> queued;
  testsupport::TempDir dir{"card"};
  const std::string set = content::lorvantis::defaultPictureSet("PCTCMN.BIN");
  testsupport::writeFile(dir.file("PCTCMN.BIN"), set);
  char cwd[4096];
  ASSERT_EQ(getcwd(cwd, sizeof cwd), cwd);
  // The picture set is found by its bare name in the working directory, so the process moves to
  // the temporary one that holds it. The old path is kept for the return at the end.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  struct Case {
    int16_t stage;
    uint8_t language;
    int first;  // the number's picture
  } cases[] = {{0, 0, 16}, {2, 0, 20}, {1, 1, 24}, {7, 1, 22}};  // a stage out of range is the first
  for (const Case& c : cases) {
    gametest::resetGame();
    g_SystemMode = kSysGame;
    g_GameBuild = kBuildPatrolNv;
    g_HudPictureQueue = [](int32_t picture, int32_t x, int32_t y) { queued.emplace_back(picture, x, y); };
    // Cleared so that a set left in the buffer by the previous case cannot satisfy the comparison
    // after the step.
    std::memset(g_ScreenPictureFile, 0, 16);
    // Two planes start enabled, so the change from 0x06 to 0x04 shows that the set-up clears plane
    // 1's bit and leaves the other alone.
    g_DisplayRegisters.planeEnable = 0x06;
    g_GameRecord.stage = c.stage;
    g_SaveFlags.language = c.language;
    g_Player1.state = kPlayerPlaying;
    g_GameMode = kGmTitleCardInit;
    queued.clear();
    step();
    EXPECT_EQ(std::memcmp(g_ScreenPictureFile, set.data(), 16), 0) << "the stage set is read";
    EXPECT_EQ(g_DisplayRegisters.planeEnable, 0x04) << "plane 1 is off";
    const uint16_t slot = g_CommandList.writeSlot;
    for (int i = 0; i < 23; ++i) step();  // timer 107 down to 85: nothing drawn yet
    EXPECT_TRUE(queued.empty());
    for (int offset : {47, 46, 45}) {
      queued.clear();
      step();
      // Scales a position on 240 lines to 400 with whole-number division. At offset 47, 143 * 400
      // / 240 is 238, so the number is queued at 256 and the name at 294.
      const int top = (96 + offset) * 400 / 240;
      EXPECT_EQ(queued, (std::vector<std::tuple<int, int, int>>{{c.first, 320, top + 18}, {c.first + 1, 320, top + 56}}))
          << c.stage << " " << int(c.language) << " " << offset;
    }
    // The last offset checked was 45, so these steps bring it to 0, and the step captured next
    // would show a negative offset if it kept falling. At 0 the top is 96 * 400 / 240 = 160, hence
    // 178 and 216.
    for (int i = 0; i < 45; ++i) step();
    queued.clear();
    step();
    EXPECT_EQ(queued, (std::vector<std::tuple<int, int, int>>{{c.first, 320, 178}, {c.first + 1, 320, 216}}))
        << "the offset stops at 0";
    EXPECT_EQ(g_CommandList.writeSlot, slot) << "no sprite";
  }
  // patrol draws its sprite and queues no picture.
  gametest::resetGame();
  g_SystemMode = kSysGame;
  queued.clear();
  g_HudPictureQueue = [](int32_t picture, int32_t x, int32_t y) { queued.emplace_back(picture, x, y); };
  g_GameMode = kGmTitleCardInit;
  step();
  const uint16_t slot = g_CommandList.writeSlot;
  // Thirty steps take the timer from 108 to 78, past 84 where drawing starts, so the empty queue
  // is not just a card that has yet to appear.
  for (int i = 0; i < 30; ++i) step();
  EXPECT_TRUE(queued.empty());
  EXPECT_GT(g_CommandList.writeSlot, slot);
  // The hook and the working directory belong to the whole process, so both are put back for the
  // tests that follow.
  g_HudPictureQueue = nullptr;
  EXPECT_EQ(chdir(cwd), 0);
}

TEST_F(GameModes, StageClearCountsTheOrderAndTheThirdLeadsToTheEnding) {
  struct Case {
    uint8_t rankingMode;
    uint16_t third;
  } cases[] = {{0, kGmEndingInit}, {1, kGmRankingSheetInit}};
  for (const Case& c : cases) {
    // The reset is done per ranking mode and not per stage, because the clear order has to build
    // up over three stages.
    gametest::resetGame();
    g_SystemMode = kSysGame;
    g_RankingModeGame = c.rankingMode;
    const int16_t order[3] = {2, 0, 1};
    for (int k = 0; k < 3; ++k) {
      g_GameRecord.stage = order[k];
      g_GameMode = kGmStageClearInit;
      step();
      EXPECT_EQ(g_ModeTimer, 149) << "150, and the first frame at once";
      while (g_GameMode == kGmStageClear) step();
      // The array is indexed by stage and holds the place, counted from 1: clearing 2, 0, 1 gives
      // stage 2 the value 1, stage 0 the value 2 and stage 1 the value 3.
      EXPECT_EQ(g_ClearOrder[order[k]], k + 1);
    }
    EXPECT_EQ(g_GameMode, c.third);
    EXPECT_EQ(g_services.count("Music_PlayTrack 14 1"), 3);
  }
}

TEST_F(GameModes, GameOverTakesStartOnlyAfterItsFirst76Frames) {
  struct Case {
    int pressAt;  // frames after the set-up
    bool ends;
  } cases[] = {{1, false}, {75, false}, {76, true}, {150, true}};
  for (const Case& c : cases) {
    gametest::resetGame();
    g_SystemMode = kSysGame;
    g_GameMode = kGmGameOverInit;
    step();
    // Runs pressAt - 1 frames, so the press falls on frame pressAt itself: 75 is still refused and
    // 76 is the first accepted.
    for (int i = 1; i < c.pressAt; ++i) step();
    g_services.startPressed[1] = true;
    step();
    EXPECT_EQ(g_GameMode == kGmNameEntryInit, c.ends) << c.pressAt;
    // The flag outlives this mode. At the end of the game it decides between the logo and the
    // start screen, as the next test shows.
    EXPECT_EQ(g_GameOverSkip, c.ends ? 1 : 0) << c.pressAt;
  }
  // Unskipped it ends after 201 frames with the tint off.
  gametest::resetGame();
  g_SystemMode = kSysGame;
  g_GameMode = kGmGameOverInit;
  int frames = 0;
  // The limit of 300 turns a mode that never ends into a failed count instead of a hang.
  while (g_GameMode != kGmNameEntryInit && frames < 300) {
    step();
    ++frames;
  }
  EXPECT_EQ(frames, 201);
  EXPECT_EQ(g_ScreenFilter, 0);
}

TEST_F(GameModes, TheEndOfAGameGoesToTheLogoOrAfterASkipToTheStartScreen) {
  for (uint8_t skip : {0, 1}) {
    gametest::resetGame();
    g_SystemMode = kSysGame;
    g_Player1.state = kPlayerPlaying;
    g_GunContexts[0].gameFlag = 1;
    g_GameOverSkip = skip;
    g_PlayFrames = 900;
    g_MovieTurn = 1;
    g_GameMode = kGmBackToLogo;
    step();
    EXPECT_EQ(g_SystemMode, skip ? kSysStartSetup : kSysLogoSetup);
    EXPECT_EQ(g_Player1.state, kPlayerNotPlaying);
    EXPECT_EQ(g_GunContexts[0].gameFlag, 0);
    EXPECT_EQ(g_MovieTurn, 0);
    // With no earlier game recorded, one game of 900 frames supplies the total, the shortest and
    // the longest alike.
    EXPECT_EQ(g_Bookkeeping.totalFrames, 900u);
    EXPECT_EQ(g_Bookkeeping.shortestFrames, 900u);
    EXPECT_EQ(g_Bookkeeping.longestFrames, 900u);
  }
}

TEST_F(GameModes, ContinueCountsDownAndNoOneContinuesInItsFirstSecond) {
  g_Player1.state = kPlayerWaiting;
  g_GameRecord.credits = 2;
  g_GameMode = kGmContinueInit;
  step();
  EXPECT_EQ(g_ContinueCountdown, 329);
  // These steps take the countdown from 329 to 301, so Start is refused throughout even though two
  // credits are there.
  for (int i = 0; i < 28; ++i) {
    g_services.startPressed[0] = true;
    step();
    EXPECT_EQ(g_Player1.state, kPlayerWaiting) << "no continue while the label shows";
  }
  // Start is released while the count reaches 300, so that the join is seen to come from the press
  // in the following step.
  g_services.startPressed[0] = false;
  while (g_ContinueCountdown > 300) step();
  g_services.startPressed[0] = true;
  step();
  EXPECT_EQ(g_Player1.state, kPlayerPlaying);
  EXPECT_EQ(g_GameMode, kGmPlay);
  EXPECT_EQ(g_GameRecord.credits, 1);
  // Nobody: game over once it runs out.
  gametest::resetGame();
  g_SystemMode = kSysGame;
  g_Player1.state = kPlayerWaiting;
  g_GameMode = kGmContinueInit;
  step();
  // Starts at 1 because the set-up step above has already used one of the 330 frames.
  int frames = 1;
  while (g_GameMode == kGmContinue && frames < 400) {
    step();
    ++frames;
  }
  EXPECT_EQ(frames, 330);
  EXPECT_EQ(g_GameMode, kGmGameOverInit);
}

// --- The cover rule --------------------------------------------------------------------------------

TEST_F(GameModes, TheNearestOfActorObjectAndSceneryTargetTakesTheShot) {
  struct Case {
    const char* what;
    float actor, object, target;  // distances; negative: no candidate
    uint8_t hitFlags;             // the actor's shooters
    int8_t p1Weapon;
    bool actorHit;
    bool objectKept;
    bool targetKept;
  } cases[] = {
      {"actor alone", 10, -1, -1, 0x10, 0, true, false, false},
      {"actor nearer than cover", 10, 20, 30, 0x10, 0, true, false, false},
      {"actor and object equal: the actor", 10, 10, -1, 0x10, 0, true, false, false},
      {"actor and target equal: the actor", 10, -1, 10, 0x10, 0, true, false, false},
      {"object nearer: cover", 20, 10, -1, 0x10, 0, false, true, false},
      {"target nearer than the object: the target", 20, 10, 5, 0x10, 0, false, false, true},
      {"target nearer than the actor", 20, -1, 5, 0x10, 0, false, false, true},
      {"weapon 5 shoots through cover", 20, 10, 5, 0x10, 5, true, false, true},
      {"weapon 5 of the player who did not shoot", 20, 10, 5, 0x20, 5, false, false, true},
      {"object and target, object nearer", -1, 5, 10, 0, 0, false, true, false},
      {"object and target equal: the object", -1, 10, 10, 0, 0, false, true, false},
      {"object and target, target nearer", -1, 10, 5, 0, 0, false, false, true},
      {"target alone", -1, -1, 7, 0, 0, false, false, true},
  };
  // A candidate that loses is withdrawn: the object's index becomes 0xFF and its 0x08 flag is
  // cleared, and the target pointer becomes null. Weapon 5 lets one shot count twice: the actor at
  // 20 is hit although the target at 5 is kept, while the object at 10 still loses to that nearer
  // target.
  for (const Case& c : cases) {
    gametest::resetGame();
    recorder_.clear();
    ActorRecord& a = g_Actors[6];
    a.slot = 6;
    a.state = 1;
    a.hitFlags = c.hitFlags;
    a.hitSphere = 4;
    // A count other than 0 makes the clearing visible. Sphere 4 selects both this counter and bit
    // 4 of the mark mask.
    a.markCount[4] = 9;
    uint8_t objectFlags = 0x08;
    // Just a distinct address that is not null; the test compares it with null and does not read
    // through it.
    struct HitTarget* target = reinterpret_cast<struct HitTarget*>(&objectFlags + 1);
    g_NearestHitActor = c.actor >= 0 ? &a : nullptr;
    // A missing candidate still has -1 written as its distance, so the choice has to rest on the
    // null pointers and the 0xFF index. By distance alone the missing one would be the nearest.
    g_NearestHitActorDistance = c.actor;
    g_SobNearestHit = c.object >= 0 ? 3 : 0xFF;
    g_SobNearestHitDistance = c.object;
    g_SobNearestHitFlags = c.object >= 0 ? &objectFlags : nullptr;
    // The target has no flag byte to check, so its pointer alone tells whether it kept the shot.
    g_NearestTarget = c.target >= 0 ? target : nullptr;
    g_NearestTargetDistance = c.target;
    g_GunContexts[0].weaponKind = c.p1Weapon;
    Gm_NearestTarget();
    EXPECT_EQ(g_HitActorId, c.actorHit ? 6 : 0xFF) << c.what;
    EXPECT_EQ(a.state, c.actorHit ? 3 : 1) << c.what;
    if (c.actorHit) {
      EXPECT_EQ(a.previousState, 1) << c.what;
      EXPECT_EQ(a.status & 1u, 1u) << c.what;
      EXPECT_EQ(a.markMask, 1u << 4) << c.what;
      EXPECT_EQ(a.markCount[4], 0) << c.what;
      EXPECT_EQ(a.behaviour, &Enm_HitReaction) << c.what << ": the hit reaction's behaviour";
    }
    if (c.object >= 0) {
      EXPECT_EQ(g_SobNearestHit != 0xFF, c.objectKept) << c.what;
      EXPECT_EQ((objectFlags & 0x08) != 0, c.objectKept) << c.what << ": the hit flag";
    }
    if (c.target >= 0) {
      EXPECT_EQ(g_NearestTarget != nullptr, c.targetKept) << c.what;
    }
  }
}

// --- Players -----------------------------------------------------------------------------------------

class Players : public gametest::GameTest {};

TEST_F(Players, CreditsDecideWhoJoins) {
  struct Case {
    int8_t credits;
    uint8_t rankingMode;
    bool joins;
    int8_t creditsAfter;
  } cases[] = {{3, 0, true, 2}, {1, 0, true, 0}, {-1, 0, true, -1}, {0, 0, false, 0}, {-2, 0, false, -2}, {3, 1, false, 3}};
  // Credits of -1 let a player join without being spent, while 0 and -2 refuse. Ranking mode
  // refuses even with 3 credits and leaves them untouched.
  for (const Case& c : cases) {
    gametest::resetGame();
    recorder_.clear();
    g_Player1.state = kPlayerPlaying;
    g_GameRecord.credits = c.credits;
    g_RankingModeGame = c.rankingMode;
    g_services.startPressed[1] = true;
    Plr_JoinTest();
    EXPECT_EQ(g_Player2.state == kPlayerPlaying, c.joins) << int(c.credits) << " ranking " << int(c.rankingMode);
    EXPECT_EQ(g_GameRecord.credits, c.creditsAfter) << int(c.credits);
    EXPECT_EQ(g_GameRecord.playersInGame, c.joins ? 2 : 0) << int(c.credits);
    // The prompt shown: "RANKING MODE" at (26, 16), or player 2's join prompt at (27, 28)
    // (a player who joins has the panel under it cleared).
    EXPECT_EQ(g_CellMap[26 * 64 + 17] != 0, c.rankingMode != 0) << int(c.credits);
    EXPECT_EQ(g_CellMap[27 * 64 + 29] != 0, c.rankingMode == 0 && !c.joins) << int(c.credits);
  }
}

TEST_F(Players, ALastLifeBesideAPartnerOffersAContinueOnlyWithCredits) {
  struct Case {
    int8_t credits;
    bool out;  // out in the same frame
  } cases[] = {{2, false}, {0, true}, {-2, true}};
  for (const Case& c : cases) {
    gametest::resetGame();
    g_Player1.state = kPlayerPlaying;
    g_Player1.life = 5;
    g_Player2.state = kPlayerPlaying;
    g_Player2.life = 0;
    g_GameRecord.credits = c.credits;
    // The life test moves the player with no life left to waiting and starts the countdown at 330.
    // The dispatch that follows then looks at the credits, so the two calls must run in this
    // order.
    Plr_LifeTestAll();
    ASSERT_EQ(g_Player2.state, kPlayerWaiting);
    EXPECT_EQ(g_ContinueCountdown, 330);
    Plr_ContinueDispatch();
    EXPECT_EQ(g_Player2.state, c.out ? kPlayerOut : kPlayerWaiting) << int(c.credits);
    if (c.out) {
      EXPECT_EQ(g_ContinueCountdown, 270) << "pinned without credits";
      EXPECT_EQ(g_LeaveCountdown, 90);
      // Being out is a stage of its own: the player becomes free to join again after 90 ticks of
      // the leave countdown.
      for (int i = 0; i < 90; ++i) Plr_LeaveTick();
      EXPECT_EQ(g_Player2.state, kPlayerNotPlaying) << "after the leave countdown";
    }
  }
}

TEST_F(Players, TheContinueTickSoundsOnWholeSecondsBelowThreeHundred) {
  g_Player1.state = kPlayerPlaying;
  g_Player2.state = kPlayerWaiting;
  // Without credits the waiting player would be out at the first dispatch and no tick would sound.
  g_GameRecord.credits = 2;
  g_ContinueCountdown = 330;
  std::vector<int> ticks;
  for (int i = 0; i < 330 && g_Player2.state == kPlayerWaiting; ++i) {
    const size_t before = g_services.count("Wave_Play 28");
    Plr_ContinueDispatch();
    // The countdown is noted after the dispatch, so the list holds the values at which the sound
    // came: 270 down to 30 in steps of 30, nine in all, with neither 300 nor 0 among them.
    if (static_cast<size_t>(g_services.count("Wave_Play 28")) > before) ticks.push_back(g_ContinueCountdown);
  }
  std::vector<int> expected;
  for (int t = 270; t >= 30; t -= 30) expected.push_back(t);
  EXPECT_EQ(ticks, expected);
  EXPECT_EQ(g_Player2.state, kPlayerOut);
}

TEST_F(Players, PauseByStartOrTheWindowInTheGameAndInTraining) {
  struct Case {
    uint16_t system;
    uint16_t pauseMode;
  } cases[] = {{kSysGame, 11}, {kSysTraining, 13}};
  for (const Case& c : cases) {
    gametest::resetGame();
    g_SystemMode = c.system;
    g_GameMode = 4;
    g_Player1.state = kPlayerPlaying;
    g_GunContexts[0].pressed = kStart;
    Plr_PauseTestAll();
    EXPECT_EQ(g_GameMode, c.pauseMode) << c.system;
    // The latch holds the mode to return to, here 4. Ending the pause copies it back and sets the
    // latch to 0.
    EXPECT_EQ(g_PauseLatch, 4);
    EXPECT_EQ(g_services.count("Music_Pause"), 1);
    // Start is released first, so the window's request alone must end the pause.
    g_GunContexts[0].pressed = 0;
    g_PauseRequest = 1;  // the window's request ends it too
    Plr_PauseTestAll();
    EXPECT_EQ(g_GameMode, 4);
    EXPECT_EQ(g_PauseLatch, 0);
    EXPECT_EQ(g_PauseRequest, 0);
    EXPECT_EQ(g_services.count("Music_Replay"), 1);
  }
  // A player who is not playing cannot pause.
  gametest::resetGame();
  g_GameMode = 4;
  g_GunContexts[1].pressed = kStart;
  Plr_PauseTestAll();
  EXPECT_EQ(g_GameMode, 4);
  // A build that keeps the music's loop in a pause (patrolnv) pauses through its hook.
  static int keptLoop = 0;
  keptLoop = 0;
  // Set before the reset, so the hook has to survive it. When present it replaces the ordinary
  // music pause, which is why that call is counted as 0 below.
  g_ScreenSetupHooks.musicPauseKeepLoop = [] { ++keptLoop; };
  gametest::resetGame();
  g_SystemMode = kSysGame;
  g_GameMode = 4;
  g_Player1.state = kPlayerPlaying;
  g_GunContexts[0].pressed = kStart;
  Plr_PauseTestAll();
  // The hooks are put back before the checks so that later tests get the ordinary pause again.
  g_ScreenSetupHooks = ScreenSetupHooks{};
  EXPECT_EQ(keptLoop, 1);
  EXPECT_EQ(g_services.count("Music_Pause"), 0);
}

TEST_F(Players, StageSetUpPutsTwoPlayersSightsApart) {
  g_Player1.state = kPlayerPlaying;
  g_Player2.state = kPlayerPlaying;
  Plr_ResetForStage();
  Plr_ResetPlayersForStage();
  EXPECT_EQ(g_GameRecord.playersInGame, 2);
  EXPECT_EQ(g_GameRecord.markersFlag, 1);
  // The sights stand 11 columns either side of column 22, and the offsets agree at 8 units to a
  // column: 11 * 8 = 88.
  EXPECT_EQ(g_GunContexts[0].sightColumn, 11);
  EXPECT_EQ(g_GunContexts[1].sightColumn, 33);
  EXPECT_EQ(g_GunContexts[0].sightOffsetX, -88);
  EXPECT_EQ(g_GunContexts[1].sightOffsetX, 88);
  EXPECT_EQ(g_Player1.invulnerable, 120);
  EXPECT_EQ(g_Player1.comboDisplay, 1);
  EXPECT_EQ(g_Player1.lifeShown, 0);
}

}  // namespace
