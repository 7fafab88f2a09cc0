/*
 * Lets the players shoot a panel to choose a stage or a training course. Gm_StageSelectInit starts
 * the loading and names the mode to follow, Ssel_Setup resets the shared state, and Gm_StageSelect
 * then runs each frame, drawing first and stepping the current phase afterwards. Choosing ends
 * when g_ModeTimer drops below zero, through a shot or by itself; Ssel_Commit then starts the
 * fly-away, which ends in finishChoice. Training takes the same path with other models and mode
 * numbers.
 */
#include "lorvantis/game/select.h"

#include "content/lorvantis/game_tables.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/display.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/model.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/services.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/save.h"
#include "lorvantis/game/sound.h"
#include "lorvantis/game/system.h"

namespace lorv {

StageSelectState g_StageSelect = {};
int8_t g_SelectChoice = -1;

namespace {

constexpr uint16_t kStartButton = 0x0800;
constexpr uint32_t kSoundShot = 0xA01100FF, kSoundMirror = 0xA0110EFF;
constexpr int32_t kChooseFrames = 450, kFlyAwayFrames = 60, kTurnStep = 1024;
constexpr uint8_t kSelectDataSet = 3;
constexpr uint8_t kSelectTrack = 5;
// The training steps of the select (the game modes of the arcade game are in gamemode.h).
constexpr uint16_t kTrainingWaitLoad = 7, kTrainingSelect = 12, kTrainingLoad = 1;

const char* const kPanelLabels[3] = {"STAGE 1", "STAGE 2", "STAGE 3"};
// The title over the panels and the "shoot a panel" line under them.
constexpr PolygonAttribute kSelectTitleSprite{2, 628, 136, 0};
constexpr PolygonAttribute kSelectHintSprite{2, 629, 136, 0};

bool training() { return g_SystemMode == kSysTraining; }
bool leftOut(int panel) { return g_ClearOrder[panel] != 0; }
uint16_t labelCell(int panel) { return Osd_Cell(8, 5 + 14 * panel); }

// Null for the middle panel in training, which Ssel_DrawPanels takes as nothing to draw.
const ModelHeader* panelModel(int panel) {
  if (!training()) return Ldr_Model(kSelectModelFirst + static_cast<uint32_t>(panel));
  if (panel == 0) return Ldr_Model(kTrainingPanelModel);
  if (panel == 2) return Ldr_Model(kVersusPanelModel);
  return nullptr;
}

void fullScreenProjection() {
  const ProjectionState& p = g_Projection;
  P3d_SetProjection(0, 0, static_cast<int16_t>(p.screenWidth), static_cast<int16_t>(p.screenHeight), 0x7FFF,
                    p.halfWidth, p.halfHeight);
}

void finishChoice() {
  if (training()) {
    g_GameMode = kTrainingLoad;
  } else {
    g_GameMode = kGmTitleCardInit;
  }
  Dbg_ClearScreen();
  Tcell_ClearMap();
}

}  // namespace

bool Ssel_PanelHit(int panel, int16_t x, int16_t y) {
  if (panel < 0 || panel > 2) return false;
  const int16_t left = kPanelLeft[panel];
  // Panel 0 takes x from -155 to -61 and y from -40 to 28: x leaves out both edges, y includes
  // them.
  return x > left && x < left + kPanelWidth && y >= kPanelTop && y <= kPanelBottom;
}

void Gm_StageSelectInit() {
  Vreg_SetPlaneEnable(0x160000);
  g_DataSet = kSelectDataSet;
  Ldr_StartList(kLoadListSelect);
  if (training()) {
    g_GameMode = kTrainingWaitLoad;
    g_NextGameMode = kTrainingSelect;
  } else {
    g_GameMode = kGmWaitLoadList;
    g_NextGameMode = kGmStageSelect;
  }
  Music_Pause();
  g_GunContexts[0].weaponKind = 0;
  g_GunContexts[1].weaponKind = 0;
  g_ScreenFilter = 0;
  Vreg_SetColorOffset(0, 0, 0);
}

void Ssel_Setup() {
  g_ModeTimer = kChooseFrames;
  g_SelectChoice = -1;
  StageSelectState& s = g_StageSelect;
  s.turn = 0;
  s.sequence = 0;
  s.phase = 0;
  // Cleared first so that training starts unmirrored; an arcade game takes the saved setting
  // below.
  g_MirrorMode = 0;
  Dbg_ClearScreen();
  Tcell_ClearMap();
  Bgp_LoadPaletteBank(4, 1);
  g_PictureSelect = 1;
  Vreg_SetPlane1Scroll(0, 256.0f);
  Vreg_SetPlane1Zoom(1.0f, 1.0f);
  Vreg_SetPlaneEnable(0x100006);
  Vreg_SetBackColor(nullptr, 0x8000);
  if (!training()) {
    if (!(g_Player1.state == kPlayerPlaying && g_Player2.state == kPlayerPlaying)) Osd_Credits(1);
    g_MirrorMode = g_SaveFlags.mirror;
  }
  Music_PlayTrack(kSelectTrack, 15);
}

void Gm_StageSelect() {
  ++g_PlayFrames;
  Plr_JoinTest();
  Ssel_DrawLabels();
  Ssel_DrawPanels();
  Osd_NetplayMark();
  if (g_StageSelect.phase == 0) {
    Ssel_ChoosePhase();
  } else {
    Ssel_ChosenPhase();
  }
}

void Ssel_DrawScreenSprite(const void* sprite, int16_t x, int16_t y) {
  SpritePosition p{static_cast<float>(x), static_cast<float>(y), g_Projection.focalLength + 1.0f, 1.0f};
  P3d_DrawSprite(&p, static_cast<const PolygonAttribute*>(sprite), 0);
}

void Ssel_DrawLabels() {
  Ssel_DrawScreenSprite(&kSelectTitleSprite, 0, -72);
  if (g_StageSelect.phase == 0) {
    // Bit 3 of the timer shows the hint for 8 frames and hides it for the next 8.
    if (g_ModeTimer & 8) Ssel_DrawScreenSprite(&kSelectHintSprite, 0, 64);
    if (training()) return;
    for (int i = 0; i < 3; ++i) {
      if (!leftOut(i)) Osd_PutString(kPanelLabels[i], labelCell(i), 14);
    }
    return;
  }
  if (training()) return;
  for (int i = 0; i < 3; ++i) {
    if (i == g_SelectChoice && (g_StepCount & 1)) {
      Osd_PutString(kPanelLabels[i], labelCell(i), 14);
    } else {
      Osd_ClearString(kPanelLabels[i], labelCell(i));
    }
  }
}

void Ssel_DrawPanels() {
  const StageSelectState& s = g_StageSelect;
  P3d_SetFieldOfView(0x1555);
  Mst_Reset();
  Mst_SetBaseView();
  Mst_Scale(0.01f, 0.01f, 0.01f);
  Mst_Translate(0, -0.3f, 53.6f);
  for (int i = 0; i < 3; ++i) {
    if (leftOut(i)) continue;
    // Gives 8.05, -0.15 and -8.35. Panel 0 is the left one, so a larger x lies further left in
    // this view.
    const float x = 8.05f - 8.2f * static_cast<float>(i);
    Mst_Push();
    if (g_SelectChoice >= 0 && i != g_SelectChoice) {
      // turn is both distance and angle: a step of 1024 moves the panel 4 units. The casts below
      // wrap the angle at 65536 while the distance goes on growing.
      Mst_Translate(x, 0, static_cast<float>(s.turn) / 256.0f);
      Mst_RotateX(static_cast<uint16_t>(s.turn));
      Mst_RotateY(static_cast<uint16_t>(s.turn));
    } else {
      Mst_Translate(x, 0, 0);
      Ssel_SetPreviewMirror(Ldr_Model(kSelectModelFirst + static_cast<uint32_t>(i)));
    }
    if (const ModelHeader* model = panelModel(i)) P3d_DrawModel(model);
    Mst_Pop();
  }
}

// Writes only the first polygon's control word. Ssel_DrawPanels calls it each frame for the panels
// that are not flying away, so a switch of g_MirrorMode shows at the next drawing.
void Ssel_SetPreviewMirror(const ModelHeader* model) {
  if (!model || model->polygonCount == 0 || !model->attributes) return;
  // The models live in the writable model-directory area; the header hands them out
  // read-only to the drawers.
  const_cast<PolygonAttribute*>(model->attributes)->control = g_MirrorMode ? 0x1002 : 0x1012;
}

// A gun's input must be read before its panel test, which uses the new shot and aim. Player 1 goes
// first, so if both hit a panel in one frame, player 1's choice stands.
void Ssel_ChoosePhase() {
  for (int p = 0; p < 2; ++p) {
    PlayerRecord* player = Plr_Of(p + 1);
    if (!Plr_IsPlaying(player)) continue;
    Ssel_GunInput(&g_GunContexts[p]);
    Ssel_TestPanelShot(&g_GunContexts[p]);
  }
  Ssel_MirrorSequence(&g_GunContexts[0]);
  Ssel_MirrorSequence(&g_GunContexts[1]);
  // Ssel_TestPanelShot sets the timer to 0 on a hit, so this reaches -1 and commits in the same
  // frame.
  if (--g_ModeTimer < 0) Ssel_Commit();
  fullScreenProjection();
  Gun_DrawSights();
}

void Ssel_GunInput(GunContext* gun) {
  // A light gun's aim handler raises the reload request itself (a shot off the
  // screen); the other devices' double reload is counted here.
  if (gun->deviceKind != kKindLightGun) gun->reloadRequest = 0;
  if (gun->aimHandler) gun->aimHandler(gun);
  // The first press opens a window of 10 that shrinks by one each frame, this one included, so a
  // second press up to 9 frames later makes a double reload. A trigger pull closes the window.
  if (gun->pressed & gun->reloadMask) {
    if (gun->reloadWindow > 0) {
      gun->reloadRequest = 1;
    } else {
      gun->reloadWindow = 10;
    }
  }
  gun->shot = 0;
  if (gun->pressed & gun->triggerMask) {
    gun->reloadWindow = 0;
    gun->shot = 1;
    Wave_Request(kSoundShot);
  } else if (gun->reloadWindow > 0) {
    --gun->reloadWindow;
  }
}

void Ssel_TestPanelShot(GunContext* gun) {
  if (!gun->shot || g_SelectChoice >= 0) return;
  for (int i = 0; i < 3; ++i) {
    if (leftOut(i) || !Ssel_PanelHit(i, gun->aimX, gun->aimY)) continue;
    g_SelectChoice = static_cast<int8_t>(i);
    g_ModeTimer = 0;
    return;
  }
}

void Ssel_Commit() {
  // Time ran out without a hit: the first panel still on offer is taken, with the shot sound.
  if (g_SelectChoice < 0) {
    Wave_Request(kSoundShot);
    for (int i = 0; i < 3; ++i) {
      if (!leftOut(i)) {
        g_SelectChoice = static_cast<int8_t>(i);
        break;
      }
    }
  }
  if (!training()) g_GameRecord.stage = g_SelectChoice;
  g_ModeTimer = kFlyAwayFrames;
  g_StageSelect.phase = 1;
  Music_Pause();
  Osd_HideSight(&g_GunContexts[0]);
  Osd_HideSight(&g_GunContexts[1]);
  // The last look at the sequence, since the chosen phase does not call it. gun->shot still holds
  // this frame's value, so a shot made now enters the register again.
  Ssel_MirrorSequence(&g_GunContexts[0]);
  Ssel_MirrorSequence(&g_GunContexts[1]);
}

void Ssel_ChosenPhase() {
  StageSelectState& s = g_StageSelect;
  // Each timer tick goes with one kTurnStep, so holding start shortens the flight but hardly
  // changes where it ends: 60 ticks make a turn of 61440, 240 units away. One player holding it
  // halves the time to 30 frames.
  s.turn += kTurnStep;
  for (int p = 0; p < 2; ++p) {
    if (!Plr_IsPlaying(Plr_Of(p + 1)) || !(g_GunContexts[p].held & kStartButton)) continue;
    s.turn += kTurnStep;
    --g_ModeTimer;
  }
  if (--g_ModeTimer <= 0) finishChoice();
}

// Both guns feed one 8-bit register: a shot shifts in 1, a double reload 0, and the oldest inputs
// fall off the top. Shot, shot, reload, shot from empty gives binary 1101. A match counts only
// once a panel is chosen.
void Ssel_MirrorSequence(GunContext* gun) {
  if (g_SystemMode != kSysGame) return;
  if (gun->deviceKind != kKindPad && gun->deviceKind != kKindLightGun && gun->deviceKind != kKindMouse) return;
  StageSelectState& s = g_StageSelect;
  if (gun->shot) {
    s.sequence = static_cast<uint8_t>((s.sequence << 1) | 1);
  } else if (gun->reloadRequest) {
    s.sequence = static_cast<uint8_t>(s.sequence << 1);
  } else {
    return;
  }
  if (s.sequence == *content::lorvantis::g_MirrorSequence && g_SelectChoice >= 0) {
    Wave_Request(kSoundMirror);
    s.sequence = 0;
    g_MirrorMode = g_MirrorMode ? 0 : 1;
  }
}

}  // namespace lorv
