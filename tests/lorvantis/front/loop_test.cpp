// The game's start-up, the game step and the player records.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "lorvantis/ddraw/picture.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/rotation.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/front/vreg.h"
#include "tests/lorvantis/support/call_recorder.h"

using namespace lorv;

namespace {

class GameStep : public ::testing::Test {
 protected:
  void SetUp() override {
    lorvtest::resetFrontEnd();
    g_SystemMode = 7;
    g_GameMode = 3;
    g_SavedSystemMode = 9;
    g_PlayFrames = 1234;
    g_MirrorMode = 0;
    g_StepCount = 55;
  }
  lorvtest::CallRecorder recorder_;
};

TEST_F(GameStep, StartUpRunsItsStepsInOrder) {
  // The transfer queue is reset after the file reader starts; the display is blanked
  // before the players are reset and turned on last of all.
  static const uint8_t byte = 1;
  static uint8_t copied = 0;
  Xfer_QueueCopy(&byte, &copied, 1);
  g_DisplayOn = 1;
  int queuedAtLdrInit = -1, queuedAtReset = -1;
  int32_t displayAtReset = -1, displayAtSaveLoad = -1;
  uint16_t nearModeAtBlank = 0;
  // The game's words are cleared and the boot mode set first of all, before the
  // file reader starts.
  g_SystemMode = 7;
  g_GameMode = 4;
  g_SavedSystemMode = 2;
  g_StepCount = 9;
  g_PlayFrames = 5;
  struct Words {
    uint16_t systemMode, gameMode, savedSystemMode;
    uint32_t steps, playFrames;
  } atLdrInit{}, atSaveLoad{};
  auto words = [] { return Words{g_SystemMode, g_GameMode, g_SavedSystemMode, g_StepCount, g_PlayFrames}; };
  recorder_.on("Ldr_Init", [&] {
    queuedAtLdrInit = g_TransferQueue.count;
    atLdrInit = words();
  });
  recorder_.on("Plr_ResetGameRecord", [&] {
    queuedAtReset = g_TransferQueue.count;
    displayAtReset = g_DisplayOn;
    nearModeAtBlank = g_Projection.nearMode;
  });
  recorder_.on("Sav_LoadAtBoot", [&] {
    displayAtSaveLoad = g_DisplayOn;
    atSaveLoad = words();
  });
  Loop_Startup();
  // The display start-up loads the fixed cell data.
  std::vector<std::string> expected = {"Ldr_Init", "Plr_ResetGameRecord", "Ldr_FixData", "Sav_LoadAtBoot"};
  EXPECT_EQ(recorder_.calls(), expected);
  EXPECT_EQ(g_DisplayRegisters.planeEnable, 0x05u) << "the display start-up's planes";
  EXPECT_EQ(g_CoefficientTable[kCoefficientFirstVisible], 0x400000) << "the rotation plane was set up";
  EXPECT_EQ(queuedAtLdrInit, 1);
  EXPECT_EQ(queuedAtReset, 0);
  EXPECT_EQ(displayAtReset, 0) << "blanked";
  EXPECT_EQ(displayAtSaveLoad, 0);
  EXPECT_EQ(g_DisplayOn, 1) << "the display on at the end";
  // The peripherals and the gun contexts were set up.
  EXPECT_EQ(g_LightGunCounter, 512);
  EXPECT_EQ(g_GunContexts[0].player, 1);
  EXPECT_EQ(g_GunContexts[1].player, 2);
  for (const Words& w : {atLdrInit, atSaveLoad, words()}) {
    EXPECT_EQ(w.systemMode, 1) << "the boot mode";
    EXPECT_EQ(w.gameMode, 0);
    EXPECT_EQ(w.savedSystemMode, 0);
    EXPECT_EQ(w.steps, 0u);
    EXPECT_EQ(w.playFrames, 0u);
  }
  EXPECT_EQ(nearModeAtBlank, 3);
  EXPECT_EQ(g_Projection.nearMode, 3);
  EXPECT_EQ(g_Projection.screenWidth, 352);
  EXPECT_EQ(g_CommandList.textureTable, g_TextureTable);
  EXPECT_EQ(g_CommandList.frameCallback, &Loop_FrameCallback);
  EXPECT_EQ(g_DisplayRegisters.backColour, 0x8000);
  EXPECT_EQ(g_Player1.number, 1);
  EXPECT_EQ(g_Player2.partner, &g_Player1);
}

TEST_F(GameStep, StepReadsInputDispatchesAndClosesTheList) {
  // What was queued before the step is dropped at its start; what the step queues
  // runs in the frame callback, before the light-gun poll.
  // The queued copy during the step arms the stage's flash step, so the flash step
  // moves on only when it runs after the transfers.
  static const uint8_t before = 1, during = 1;
  uint8_t& target = g_StageBackground.flashState;
  target = 0;
  g_GameRecord.gameScreenFlag = 1;
  g_DisplayRegisters.plane[3].scrollX = 0.0f;
  uint32_t stepAtDispatch = 0;
  AffineMatrix viewAtDispatch{};
  const PeripheralSlot* decodedAtDispatch = nullptr;
  int queuedAtDispatch = -1;
  recorder_.on("Sys_Dispatch", [&] {
    stepAtDispatch = g_StepCount;
    queuedAtDispatch = g_TransferQueue.count;
    decodedAtDispatch = g_GunContexts[0].peripheral;
    Mst_Get(&viewAtDispatch);
    SpritePosition p{0, 0, 100, 1};
    PolygonAttribute a{0, 0, 0, 0};
    P3d_DrawSprite(&p, &a, 0);
    Xfer_QueueCopy(&during, &target, 1);
  });
  Xfer_QueueCopy(&before, &target, 1);
  P3d_ResetList();
  P3d_SetFrameCallback(Loop_FrameCallback);
  AffineMatrix scratch = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
  Mst_Load(&scratch);
  Loop_GameStep();
  // The light-gun poll of the frame callback ends in the stage's flash step, after
  // the queued transfers ran.
  std::vector<std::string> expected = {"Sys_Dispatch"};
  EXPECT_EQ(recorder_.calls(), expected);
  EXPECT_EQ(target, 2) << "the flash step ran after the queued copy";
  EXPECT_EQ(g_DisplayRegisters.plane[3].scrollX, 512.0f);
  g_GameRecord.gameScreenFlag = 0;
  EXPECT_EQ(decodedAtDispatch, &g_PeripheralSlots[kPlayer1Slot]) << "the peripherals are read before the dispatch";
  EXPECT_EQ(queuedAtDispatch, 0) << "the queue is reset at the start of the step";
  EXPECT_EQ(g_TransferQueue.count, 0) << "the queue is empty again after it ran";
  EXPECT_EQ(stepAtDispatch, 55u);
  EXPECT_EQ(g_StepCount, 56u);
  EXPECT_EQ(std::memcmp(&viewAtDispatch, &kBaseView, sizeof viewAtDispatch), 0);
  // The step's sprite was sorted and linked.
  EXPECT_EQ(P3d_ListStart()->link, 8);
  EXPECT_EQ(g_CommandList.writeSlot, 2);
}

TEST_F(GameStep, MirroredBaseViewExceptInGameModes2And21) {
  struct Case {
    uint8_t mirror;
    uint16_t gameMode;
    bool mirrored;
  } cases[] = {{0, 0, false}, {1, 0, true}, {1, 2, false}, {1, 21, false}, {1, 4, true}, {0, 21, false}, {2, 1, true}};
  for (const Case& c : cases) {
    g_MirrorMode = c.mirror;
    g_GameMode = c.gameMode;
    AffineMatrix seen{};
    recorder_.on("Sys_Dispatch", [&] { Mst_Get(&seen); });
    Loop_GameStep();
    const AffineMatrix& want = c.mirrored ? kMirroredBaseView : kBaseView;
    EXPECT_EQ(std::memcmp(&seen, &want, sizeof seen), 0) << int(c.mirror) << " " << c.gameMode;
  }
  EXPECT_EQ(kMirroredBaseView.m[0], 176.0f);
  EXPECT_EQ(kBaseView.m[0], -176.0f);
  EXPECT_EQ(kBaseView.m[4], -160.0f);
  EXPECT_EQ(kBaseView.m[8], 160.0f);
}

TEST_F(GameStep, ResetPlayersLinksBothRecords) {
  std::memset(&g_Player1, 0xA5, sizeof g_Player1);
  std::memset(&g_Player2, 0x5A, sizeof g_Player2);
  g_MovieTurn = 1;
  Loop_ResetPlayers();
  EXPECT_EQ(recorder_.calls(), std::vector<std::string>{"Plr_ResetGameRecord"});
  EXPECT_EQ(g_MovieTurn, 0);
  const PlayerRecord* players[2] = {&g_Player1, &g_Player2};
  for (int i = 0; i < 2; ++i) {
    PlayerRecord p = *players[i];
    EXPECT_EQ(p.number, i + 1);
    EXPECT_EQ(p.state, kPlayerNotPlaying);
    EXPECT_EQ(p.gun, &g_GunContexts[i]);
    EXPECT_EQ(p.partner, players[1 - i]);
    EXPECT_EQ(p.stats, &g_PlayerStats);
    // Everything else is cleared.
    p.number = p.state = 0;
    p.gun = nullptr;
    p.partner = nullptr;
    p.stats = nullptr;
    PlayerRecord zero{};
    EXPECT_EQ(std::memcmp(&p, &zero, sizeof p), 0) << "player " << i + 1;
  }
}

TEST(PlayerRecordLayout, FieldOffsets) {
  EXPECT_EQ(offsetof(PlayerRecord, invulnerable), 6u);
  EXPECT_EQ(offsetof(PlayerRecord, comboDisplay), 7u);
  EXPECT_EQ(offsetof(PlayerRecord, display2), 8u);
  EXPECT_EQ(offsetof(PlayerRecord, gun), 12u);
  EXPECT_EQ(offsetof(PlayerRecord, score), 16u);
  EXPECT_EQ(offsetof(PlayerRecord, sceneShots), 24u);
  EXPECT_EQ(offsetof(PlayerRecord, hits), 28u);
  EXPECT_EQ(offsetof(PlayerRecord, sceneHits), 32u);
  EXPECT_EQ(offsetof(PlayerRecord, multiplier), 36u);
  EXPECT_EQ(offsetof(PlayerRecord, lastPoints), 40u);
  EXPECT_EQ(offsetof(PlayerRecord, joinCounter), 46u);
  EXPECT_EQ(offsetof(PlayerRecord, partner), 48u);
  EXPECT_EQ(offsetof(PlayerRecord, stats), 52u);
}

}  // namespace
