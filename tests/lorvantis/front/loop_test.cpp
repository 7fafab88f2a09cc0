// The game's start-up, the game step and the player records.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/pending.h"
#include "tests/lorvantis/support/pending_recorder.h"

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
    g_MirrorOption = 0;
    g_StepCount = 55;
  }
  lorvtest::PendingRecorder pending_;
};

TEST_F(GameStep, StartUpRunsItsStepsInOrder) {
  uint16_t modeAtDisplayOn = 0;
  uint16_t nearModeAtBlank = 0;
  pending_.on("Dd_DisplayOn", [&] { modeAtDisplayOn = g_SystemMode; });
  pending_.on("Dd_Blank", [&] { nearModeAtBlank = g_Projection.nearMode; });
  Loop_Startup();
  std::vector<std::string> expected = {"Ldr_Init",        "Xfer_Reset",     "Dd_Blank",    "Plr_ResetGameRecord",
                                       "Bgp_InitDisplay", "Sav_LoadAtBoot", "Dd_DisplayOn"};
  EXPECT_EQ(pending_.calls(), expected);
  // The peripherals and the gun contexts were set up.
  EXPECT_EQ(g_LightGunCounter, 512);
  EXPECT_EQ(g_GunContexts[0].player, 1);
  EXPECT_EQ(g_GunContexts[1].player, 2);
  EXPECT_EQ(g_SystemMode, 1);
  EXPECT_EQ(modeAtDisplayOn, 1);
  EXPECT_EQ(g_GameMode, 0);
  EXPECT_EQ(g_SavedSystemMode, 0);
  EXPECT_EQ(g_PlayFrames, 0u);
  EXPECT_EQ(g_StepCount, 0u);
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
  uint32_t stepAtDispatch = 0;
  AffineMatrix viewAtDispatch{};
  const PeripheralSlot* decodedAtDispatch = nullptr;
  pending_.on("Sys_Dispatch", [&] {
    stepAtDispatch = g_StepCount;
    decodedAtDispatch = g_GunContexts[0].peripheral;
    Mst_Get(&viewAtDispatch);
    SpritePosition p{0, 0, 100, 1};
    PolygonAttribute a{0, 0, 0, 0};
    P3d_DrawSprite(&p, &a, 0);
  });
  uint32_t stepAtCallback = 0;
  pending_.on("Xfer_RunQueue", [&] { stepAtCallback = g_StepCount; });
  P3d_ResetList();
  P3d_SetFrameCallback(Loop_FrameCallback);
  AffineMatrix scratch = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
  Mst_Load(&scratch);
  Loop_GameStep();
  // The light-gun poll of the frame callback ends in the stage's flash step.
  std::vector<std::string> expected = {"Xfer_Reset", "Sys_Dispatch", "Xfer_RunQueue", "Bgp_ToggleFlashScroll"};
  EXPECT_EQ(pending_.calls(), expected);
  EXPECT_EQ(decodedAtDispatch, &g_PeripheralSlots[kPlayer1Slot]) << "the peripherals are read before the dispatch";
  EXPECT_EQ(stepAtDispatch, 55u);
  EXPECT_EQ(stepAtCallback, 56u);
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
    g_MirrorOption = c.mirror;
    g_GameMode = c.gameMode;
    AffineMatrix seen{};
    pending_.on("Sys_Dispatch", [&] { Mst_Get(&seen); });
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
  g_OpeningMovieFlag = 1;
  Loop_ResetPlayers();
  EXPECT_EQ(pending_.calls(), std::vector<std::string>{"Plr_ResetGameRecord"});
  EXPECT_EQ(g_OpeningMovieFlag, 0);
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
  EXPECT_EQ(offsetof(PlayerRecord, holdTimer), 6u);
  EXPECT_EQ(offsetof(PlayerRecord, gun), 8u);
  EXPECT_EQ(offsetof(PlayerRecord, score), 12u);
  EXPECT_EQ(offsetof(PlayerRecord, hits), 24u);
  EXPECT_EQ(offsetof(PlayerRecord, multiplier), 28u);
  EXPECT_EQ(offsetof(PlayerRecord, lastPoints), 32u);
  EXPECT_EQ(offsetof(PlayerRecord, continues), 38u);
  EXPECT_EQ(offsetof(PlayerRecord, partner), 40u);
  EXPECT_EQ(offsetof(PlayerRecord, stats), 44u);
}

}  // namespace
