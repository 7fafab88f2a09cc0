/*
 * Brings the game up once, then advances it one step per call. Each step reads the guns before the
 * system-mode dispatch, so the dispatch sees this step's input, and ends with P3d_EndFrame, which
 * calls Loop_FrameCallback before it sorts the sprite list. The two player records live here,
 * linked to each other and to their gun contexts, together with the settings and counters shared
 * with the frame drivers.
 */
#include "lorvantis/front/loop.h"

#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/display.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/front/gun.h"

namespace lorv {

PlayerRecord g_Player1;
PlayerRecord g_Player2;
uint32_t g_StepCount = 0;
SightRequest g_SightRequests[2];

int32_t g_RenderHiRes = 1;
int32_t g_DetailedBackground = 1;
int32_t g_ColorDepth = 8;
int32_t g_FrameCatchUp = 1;
int32_t g_ScreenHiRes = 1;

const AffineMatrix kBaseView = {{-176, 0, 0, 0, -160, 0, 0, 0, 160, 0, 0, 0}};
const AffineMatrix kMirroredBaseView = {{176, 0, 0, 0, -160, 0, 0, 0, 160, 0, 0, 0}};

namespace {

constexpr uint16_t kSystemModeBoot = 1;
constexpr uint16_t kResolution352x240 = 5;
constexpr uint16_t kNearMode = 3;
constexpr uint16_t kBlack = 0x8000;

void resetPlayer(PlayerRecord& p, uint8_t number, GunContext* gun, PlayerRecord* partner) {
  p = PlayerRecord{};
  p.number = number;
  p.state = kPlayerNotPlaying;
  p.gun = gun;
  p.partner = partner;
  p.stats = &g_PlayerStats;
}

}  // namespace

void Loop_Startup() {
  g_GameMode = 0;
  g_SavedSystemMode = 0;
  g_StepCount = 0;
  g_PlayFrames = 0;
  g_SystemMode = kSystemModeBoot;
  P3d_InitScreen(kResolution352x240, g_TextureTable, 0);
  Ldr_Init();
  Xfer_Reset();
  P3d_SetFrameCallback(Loop_FrameCallback);
  // The near distance becomes one eighth of the focal length, which P3d_InitScreen has just
  // computed, so the screen must be set up first.
  P3d_SetNearMode(kNearMode);
  Dd_Blank();
  Vreg_SetBackColor(nullptr, kBlack);
  Loop_ResetPlayers();
  Gun_InitPeripherals();
  Gun_ClearContexts();
  P3d_SetNearMode(kNearMode);
  Bgp_InitDisplay();
  Sav_LoadAtBoot();
  Dd_DisplayOn();
}

void Loop_GameStep() {
  Xfer_Reset();
  Gun_ReadPeripherals();
  bool mirrored = g_MirrorMode != 0 && g_GameMode != 2 && g_GameMode != 21;
  // Mst_Load overwrites the current slot without moving the stack index, so pushes that a step
  // leaves unpopped would pile up toward the last slot.
  Mst_Load(mirrored ? &kMirroredBaseView : &kBaseView);
  Sys_Dispatch();
  ++g_StepCount;
  P3d_EndFrame();
}

void Loop_FrameCallback() {
  Xfer_RunQueue();
  Gun_PollLightGunHardware();
}

void Loop_ResetPlayers() {
  g_MovieTurn = 0;
  Plr_ResetGameRecord();
  resetPlayer(g_Player1, 1, &g_GunContexts[0], &g_Player2);
  resetPlayer(g_Player2, 2, &g_GunContexts[1], &g_Player1);
}

int32_t (*g_StageTestKeys)() = nullptr;

}  // namespace lorv
