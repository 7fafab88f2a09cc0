/*
 * Runs the screens between games: the start screen with its menu, and an attract demo played from
 * a script. Ttl_StartFrame reads both devices into g_Menu.input, runs press-start or the menu by
 * g_GameMode and passes a choice on through g_SystemMode. Sys_AttractStep takes its step from a
 * table indexed by g_GameMode: set-up, load, demo, opening, leave. The demo is driven by
 * g_Demo.frame, so Att_DemoSetup must have reset g_Demo before Att_DemoFrame counts it. Both
 * halves time themselves with g_ModeTimer and load it in their set-up.
 */
#include "lorvantis/game/title.h"

#include "content/lorvantis/game_tables.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/display.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/services.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/effects.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/markers.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/sound.h"
#include "lorvantis/game/system.h"
#include "lorvantis/game/targets.h"
#include "lorvantis/game/bosses.h"
#include "lorvantis/game/climax.h"
#include "lorvantis/game/cutscene.h"
#include "lorvantis/game/objects.h"
#include "lorvantis/game/hud.h"

namespace lorv {

MenuState g_Menu = {};
int16_t g_MouseMenuAccumulator = 0;
// frame is the place in the script and phaseTimer the length of its two holds. Bit n of
// elementBits shows entry n of the sprite table.
DemoState g_Demo = {};
const char* const kMenuLines[4] = {"   ARCADE", "  TRAINING", "   OPTION", "RANKING MODE"};

namespace {

constexpr uint16_t kPadDown = 0x2000, kPadUp = 0x1000, kPadConfirm = 0x0E00, kPadCancel = 0x0100;
constexpr uint16_t kTrigger = 0x0400, kStart = 0x0800, kMouseConfirm = 0x0600, kButtonRBit = 0x0080;
constexpr uint16_t kButtonLBit = 0x0008;
constexpr int32_t kMouseStep = 32;
constexpr uint32_t kSoundTitleDone = 0xA01104FF;

// The demo's two cell blocks in the block-cell area of the fixed text data: the title
// line put at cell 1627, and the line that blinks at cell 899.
constexpr uint32_t kTitleBlockCell = 2600, kBlinkBlockCell = 2618;
const CellBlock kTitleBlock = {g_BlockCells + kTitleBlockCell, 9, 2, 13};
const CellBlock kBlinkBlock = {g_BlockCells + kBlinkBlockCell, 9, 2, 13};

struct ElementPosition {
  int16_t x, y;
};
constexpr ElementPosition kElementPositions[11] = {{64, -56}, {64, -56}, {16, 16},  {-72, 16}, {64, -64}, {64, -64},
                                                   {56, -16}, {-36, 58}, {32, 8},   {64, -64}, {64, -64}};

// Indexed by the attract step constants, so the order must follow them. Step 0 starts the load and
// names kAttDemo as the step after it.
GmHandler const kAttractSteps[6] = {Att_Setup, Att_DemoFrame, Cut_OpeningSetup, Cut_OpeningStep, Gm_WaitLoadList,
                                    Att_Leave};

MenuInput& inputOf(const GunContext* c) { return g_Menu.input[c->player == 2 ? 1 : 0]; }

// Both ports are asked before the results are joined; a direct || would skip the second call when
// the first port is pressed.
bool eitherStart() {
  const bool a = Dev_StartPressed(0) != 0;
  const bool b = Dev_StartPressed(1) != 0;
  return a || b;
}

// The cast needs both records to hold the same fields in the same order; the assert compares their
// sizes.
const PolygonAttribute* spriteOf(const content::lorvantis::SpriteRecord& r) {
  static_assert(sizeof(content::lorvantis::SpriteRecord) == sizeof(PolygonAttribute));
  return reinterpret_cast<const PolygonAttribute*>(&r);
}

void drawSprite(const PolygonAttribute* sprite, float x, float y, float depthOffset, float scale) {
  SpritePosition p{x, y, g_Projection.focalLength + depthOffset, scale};
  P3d_DrawSprite(&p, sprite, 0);
}

void fullScreenProjection() {
  const ProjectionState& p = g_Projection;
  P3d_SetProjection(0, 0, static_cast<int16_t>(p.screenWidth), static_cast<int16_t>(p.screenHeight), 0x7FFF,
                    p.halfWidth, p.halfHeight);
}

// Takes back the filter and the darker colours that Ttl_PressStart set for the menu. g_ModeTimer
// is left alone, so after a cancel the rest of the menu's time goes on counting.
void backToPressStart() {
  g_GameMode = kStartPressStart;
  Tcell_ClearMap();
  g_ScreenFilter = 0;
  Vreg_SetColorOffset(0, 0, 0);
}

// player counts from 0, Plr_Of from 1. If both confirm in one frame this runs twice and both are
// in the game.
void startGame(int player, uint16_t systemMode) {
  PlayerRecord* p = Plr_Of(player + 1);
  if (p->state == kPlayerNotPlaying) p->state = kPlayerPlaying;
  g_SystemMode = systemMode;
  Vreg_SetPlaneEnable(0x160000);
  Tcell_ClearMap();
}

}  // namespace

// --- Start screen ----------------------------------------------------------------------------

void Ttl_StartSetup() {
  Dd_Blank();
  Tcell_ClearMap();
  Bgp_LoadPaletteBank(2, 1);
  Vreg_SetPlane1Scroll(0, 0);
  Vreg_SetPlane1Zoom(1.0f, 1.0f);
  Vreg_SetPlaneEnable(0x100006);
  Vreg_SetPriority(3, 7);
  Dd_DisplayOn();
  g_GameMode = kStartPressStart;
  g_GameRecord.gameScreenFlag = 0;
  g_RankingModeGame = 0;
  g_Menu.cursor = 0;
  // Netplay's two lines are not stored here but worked out at each use, so a change of
  // g_NetplayActive takes effect at once.
  g_Menu.lines = g_SaveFlags.rankingLevel ? 4 : 3;
  g_ModeTimer = 600;
  g_MousePosition = 0;
}

// Input comes first because the menu uses it in the same frame. One screen runs per frame, so the
// Start press that opens the menu is not also taken as a confirm. The timer drops after the tests:
// a start of 600 is seen as 0 on frame 601.
void Ttl_StartFrame() {
  Ttl_MenuInput(&g_GunContexts[0]);
  Ttl_MenuInput(&g_GunContexts[1]);
  if (g_GameMode == kStartPressStart) {
    Ttl_PressStart();
  } else if (g_GameMode == kStartMenu) {
    Ttl_Menu();
  }
  Osd_TitleBanner();
  --g_ModeTimer;
}

void Ttl_PressStart() {
  Osd_PressStartBlink();
  Osd_NetplayMark();
  if (eitherStart()) {
    g_ScreenFilter = 1;
    Vreg_SetColorOffset(-80, -80, -80);
    g_GameMode = kStartMenu;
    g_ModeTimer = 900;
    Tcell_ClearMap();
    g_MousePosition = 0x10001;
  }
  // R ends the wait at once. The netplay line must come after it, since refilling the timer is
  // what holds this screen while netplay is active.
  if ((g_GunContexts[0].pressed | g_GunContexts[1].pressed) & kButtonRBit) g_ModeTimer = 0;
  if (g_NetplayActive) g_ModeTimer = 9999;
  if (g_ModeTimer == 0) {
    g_SystemMode = kSysLogoSetup;
    // The turn flips at each time-out, so Att_AttractSetup alternates between the demo and the
    // movie.
    g_MovieTurn = g_MovieTurn ? 0 : 1;
  }
}

void Ttl_Menu() {
  Osd_NetplayMark();
  MenuState& m = g_Menu;
  const int32_t lines = g_NetplayActive ? 2 : m.lines;
  // Both moves act on the one cursor, which wraps after each. With 3 lines, 2 + 1 gives 0 and 0 -
  // 1 gives 2. The test also pulls the cursor back when netplay shortens the list: 3 without a
  // move becomes 0.
  for (const MenuInput& in : m.input) {
    int32_t c = m.cursor + in.move;
    if (c < 0) c = lines - 1;
    if (c >= lines) c = 0;
    m.cursor = static_cast<uint8_t>(c);
  }
  Ttl_DrawMenu();
  for (int p = 0; p < 2; ++p) {
    const MenuInput& in = m.input[p];
    if (in.confirm > 0) {
      switch (m.cursor) {
        case 0: startGame(p, kSysGameSetup); break;
        case 1: startGame(p, kSysTrainingSetup); break;
        case 2: g_SystemMode = kSysOptionsSetup; break;
        case 3:
          // Ranking mode is an ordinary game start plus a flag. With both players already playing,
          // the choice does nothing.
          if (g_Player1.state != kPlayerPlaying || g_Player2.state != kPlayerPlaying) {
            startGame(p, kSysGameSetup);
            g_RankingModeGame = 1;
          }
          break;
        default: break;
      }
    } else if (in.confirm < 0) {
      backToPressStart();
    }
  }
  // The mode is tested again because a cancel above may have left the menu already. Unlike a
  // cancel, a time-out gives press-start a fresh 600 frames.
  if (g_ModeTimer == 0 && g_GameMode == kStartMenu) {
    backToPressStart();
    g_ModeTimer = 600;
  }
}

void Ttl_DrawMenu() {
  const int32_t lines = g_NetplayActive ? 2 : g_Menu.lines;
  for (int32_t i = 0; i < lines; ++i) {
    Osd_PutString(kMenuLines[i], kMenuLineCells[i], static_cast<uint8_t>(i == g_Menu.cursor ? 0 : 14));
  }
}

void Ttl_MenuInput(GunContext* c) {
  MenuInput& in = inputOf(c);
  in = MenuInput{c->player, 0, 0, 0};
  switch (c->deviceKind) {
    case kKindPad:
    case kKindPad21: Ttl_PadInput(c, &in); break;
    case kKindLightGun: Ttl_GunInput(c, &in); break;
    case kKindMouse: Ttl_MouseInput(c, &in); break;
    default: break;
  }
}

// Later tests win: up over down when both are pressed, and cancel over confirm.
void Ttl_PadInput(GunContext* c, MenuInput* in) {
  if (c->pressed & kPadDown) in->move = 1;
  if (c->pressed & kPadUp) in->move = -1;
  if (c->pressed & kPadConfirm) in->confirm = 1;
  if (c->pressed & kPadCancel) in->confirm = -1;
}

// A gun can step down but not up; the wrap in Ttl_Menu brings it back to the lines above.
void Ttl_GunInput(GunContext* c, MenuInput* in) {
  if ((c->pressed & kTrigger) || c->shot) in->move = 1;
  if (c->pressed & kStart) in->confirm = 1;
}

// Travel adds up over frames until it makes a full step of 32. Two frames of 20 give 40, so one
// line, and the remaining 8 are dropped by the reset; a fast 70 gives two lines.
void Ttl_MouseInput(GunContext* c, MenuInput* in) {
  g_MouseMenuAccumulator = static_cast<int16_t>(g_MouseMenuAccumulator + c->deltaY);
  int32_t move = g_MouseMenuAccumulator / kMouseStep;
  if (move != 0) {
    g_MouseMenuAccumulator = 0;
    if (g_GameMode == kStartMenu) {
      c->deltaY = 0;
      Dev_CenterCursor(0);
    }
  }
  // The mouse does not wrap: it stops at the first and the last line.
  const int32_t lines = g_NetplayActive ? 2 : g_Menu.lines;
  const int32_t target = g_Menu.cursor + move;
  if (target < 0) move = -g_Menu.cursor;
  if (target > lines - 1) move = lines - 1 - g_Menu.cursor;
  in->move = static_cast<int8_t>(move);
  if (c->pressed & kMouseConfirm) in->confirm = 1;
  if (c->pressed & kPadCancel) in->confirm = -1;
}

// --- Attract ---------------------------------------------------------------------------------------

void Att_AttractSetup() {
  Dd_Blank();
  Vreg_SetPlaneEnable(0x120004);
  Dd_DisplayOn();
  g_ModeTimer = 1440;
  g_GameMode = kAttDemoSetup;
  g_GameRecord.gameScreenFlag = 0;
  g_MirrorMode = g_SaveFlags.mirror;
  Sys_PauseMusicKeepLoop();
  uint8_t turn = g_MovieTurn;
  // The stored turn gives way to a held L button, and both give way to netplay, which forces the
  // demo. The result is stored back, so the next flip starts from what was shown.
  if ((g_GunContexts[0].held | g_GunContexts[1].held) & kButtonLBit) turn = 1;
  if (g_NetplayActive) turn = 0;
  g_MovieTurn = turn;
  if (turn == 1) g_SystemMode = kSysOpeningMovie;
}

void Sys_AttractStep() {
  const uint16_t step = g_GameMode;
  if (step < 6) {
    kAttractSteps[step]();
  } else {
    g_SystemMode = kSysLogoSetup;
  }
  // Runs after the step and overrules it; Att_Leave then follows on the next call. The load step
  // is exempt, so a load that has begun is waited for.
  if ((eitherStart() || g_NetplayActive) && g_GameMode != kAttWaitLoadList) {
    g_GameMode = kAttLeave;
    Wave_Request(kSoundStopAll);
    Sys_PauseMusicKeepLoop();
  }
  // The timer counts in every step, loading included, but its end has an effect just in the demo.
  if (--g_ModeTimer == 0 && g_GameMode == kAttDemo) g_GameMode = kAttOpeningSetup;
}

void Att_Leave() {
  g_GameRecord.gameScreenFlag = 1;
  g_SystemMode = kSysStartSetup;
  Vreg_SetPlaneEnable(0x17);
}

void Att_Setup() {
  g_Demo.elementBits = 0;
  g_PlayFrames = 0;
  Tcell_ClearMap();
  Dbg_ClearScreen();
  Gun_ResetBoth();
  Mark_Init();
  Actor_ClearAll();
  Scn_ResetScenery();
  Sob_Reset();
  Efx_ClearAll();
  Hit_ResetTargets();
  Hit_ResetMarks();
  Plr_ResetForGame();
  Plr_ResetForStage();
  Rail_Reset();
  g_GameMode = kAttWaitLoadList;
  g_NextGameMode = kAttDemo;
  g_DataSet = 4;
  Ldr_StartList(kLoadListAttract);
  Sys_PauseMusicKeepLoop();
}

void Att_DemoSetup() {
  GameRecord& g = g_GameRecord;
  Dd_Blank();
  Tcell_ClearMap();
  Music_PlayTrack(3, 15);
  // The demo rides the first stage's path (the keyframes that data set 4 loaded) with
  // its own stop table and length, those of stage index 3.
  g.stage = 3;
  g.area = g.scene = 0;
  g_SceneryIndex = 0;
  Rail_Begin();
  Scn_ResetScenery();
  Hit_RebuildTargets();
  Bgp_SetupStage();
  Vreg_SetPlane1Scroll(0, 256.0f);
  Vreg_SetPlane1Zoom(1.0f, 1.0f);
  Dd_DisplayOn();
  g.sightOption = 0;
  g.difficulty = 4;
  g.stage = 3;
  g.scene = 0;
  Scn_StartScene();
  DemoState& d = g_Demo;
  d.frame = 0;
  g_Player1.life = 5;
  g_Player1.lifeShown = 0;
  g_Player1.gaugeBeat = 0;
  d.titleDone = 0;
  d.titleX = -144.0f;
  d.titleY = 72.0f;
  d.titleScale = 0.75f;
  d.devicePrompt = 0;
  g.gameScreenFlag = 0;
  d.phaseTimer = 180;
  Tcell_PutBlock(&kTitleBlock, 1627, 0);
}

// Most script frames are drawn once, but 130 and 147 are held for 180 and 90 calls while elements
// are shown over the scene. A hold redraws the scene and gauges without stepping shots, waves,
// effects or hit tests.
void Att_DemoFrame() {
  DemoState& d = g_Demo;
  Osd_PressStartBlink();
  Osd_NetplayMark();
  const uint16_t f = d.frame;
  if (f == 130 || f == 147) {
    Plr_TickDamageTimers();
    Rail_Advance();
    P3d_SetFieldOfView(static_cast<uint16_t>(g_RailCamera.fov));
    Rail_ApplyView();
    Scn_DrawScenery();
    Actor_Update(&g_Actors[0]);
    Sob_UpdateAll();
    fullScreenProjection();
    Mark_StepAll();
    Att_DrawTitleLogo();
    Osd_LifeGauge(&g_Player1);
    if (f == 130) {
      // Elements 0 and 6 come first. With 90 calls left, element 1 takes the place of 0 while 6
      // stays.
      if (d.phaseTimer == 180) d.elementBits |= 0x41;
      if (d.phaseTimer == 90) d.elementBits = static_cast<uint16_t>((d.elementBits & 0xFF80) | 0x42);
      if (--d.phaseTimer <= 0) {
        d.elementBits &= static_cast<uint16_t>(~0x7F);
        // Loaded here for the hold at 147, whose first test looks for exactly 90, so nothing may
        // count it down in between.
        d.phaseTimer = 90;
        d.frame = 131;
      }
    } else {
      // Shows elements 2 and 7. When this hold ends phaseTimer stays at 0, which lets
      // Att_DemoShots refill the gun.
      if (d.phaseTimer == 90) d.elementBits |= 0x84;
      if (--d.phaseTimer <= 0) {
        d.elementBits &= 0xFF00;
        d.frame = 148;
      }
    }
  } else {
    Plr_TickDamageTimers();
    Att_DemoShots();
    Rail_Update();
    Bgp_UpdateBackground();
    Enm_WaveStep();
    Enm_UpdateAll();
    Scn_ClearTest();
    Actor_SelectShadowDirection();
    Scn_DrawScenery();
    Efx_StepAll();
    Hit_TestTargets();
    Hit_RicochetAll();
    Sob_PlaceSets();
    Sob_UpdateAll();
    Gm_NearestTarget();
    fullScreenProjection();
    Mark_LockOnStepAll();
    Mark_StepAll();
    Att_DrawTitleLogo();
    Osd_LifeGauge(&g_Player1);
    if (f == 158) g_Player1.life = 4;
    if (f >= 752 && f <= 781) Tcell_PutBlock(&kBlinkBlock, 899, static_cast<uint16_t>((f & 3) <= 1 ? 0 : 14));
    if (f == 782) {
      Tcell_EraseBlock(&kBlinkBlock, 899);
      d.elementBits |= 0x08;
    }
    if (f == 862) {
      const uint8_t k1 = g_GunContexts[0].deviceKind, k2 = g_GunContexts[1].deviceKind;
      // True when neither port has a light gun but at least one has a device. With nothing
      // connected the light-gun version is shown.
      d.devicePrompt = k1 != kKindLightGun && k2 != kKindLightGun && !(k1 == kKindNone && k2 == kKindNone);
      d.elementBits &= static_cast<uint16_t>(~0x0F);
      d.elementBits |= d.devicePrompt ? 0x0200 : 0x10;
    }
    if (f == 987) {
      d.elementBits = d.devicePrompt ? static_cast<uint16_t>((d.elementBits & 0xFC00) | 0x0400)
                                     : static_cast<uint16_t>((d.elementBits & 0xFFE0) | 0x20);
      // Att_DrawTitleLogo has already run in this frame, so the second logo picture shows from
      // frame 988.
      d.titleDone = 1;
      Wave_Request(kSoundTitleDone);
    }
    // Follows the bit changes above: element 8, which the 0xFC00 mask has just cleared, is set
    // again in the same frame.
    if (f >= 862) Att_DrawDevicePrompt();
    ++d.frame;
  }
  Att_DrawTitle();
  ++g_PlayFrames;
}

// Fires at most one shot a frame from a table ended by a negative frame number. Aim is relative to
// the centre at 176, 120: an x of 30 gives screenX 206, or 146 in mirror mode, where the sign
// changes.
void Att_DemoShots() {
  GunContext& gun = g_GunContexts[0];
  gun.shot = 0;
  for (const content::lorvantis::DemoShot* s = content::lorvantis::g_DemoShots; s->frame >= 0; ++s) {
    if (s->frame != g_Demo.frame) continue;
    const int16_t x = g_MirrorMode ? static_cast<int16_t>(-s->x) : s->x;
    gun.aimX = x;
    gun.aimY = s->y;
    gun.screenX = static_cast<uint16_t>(176 + x);
    gun.screenY = static_cast<uint16_t>(120 + s->y);
    --gun.bullets;
    gun.shot = 1;
    gun.fireFrame = 1;
    Wave_Request(gun.fireSound);
    break;
  }
  // phaseTimer is nonzero until the second hold ends, so no refill comes before script frame 148.
  if (gun.bullets < 0 && g_Demo.phaseTimer == 0) gun.bullets = 6;
  gun.shotTolerance = 9.0f;
}

void Att_DrawTitle() {
  const content::lorvantis::TitleSprites& t = *content::lorvantis::g_TitleSprites;
  const auto& table = g_SaveFlags.language == 1 ? t.elementsEnglish : t.elementsJapanese;
  for (int n = 10; n >= 0; --n) {
    if (!(g_Demo.elementBits & (1u << n))) continue;
    float x = kElementPositions[n].x;
    if (n == 6 && g_MirrorMode) x += 48.0f;
    drawSprite(spriteOf(table[n]), x, kElementPositions[n].y, 1.0f, 1.0f);
  }
}

void Att_DrawTitleLogo() {
  DemoState& d = g_Demo;
  if (d.frame <= 950) {
    Osd_AmmoGauge0(&g_GunContexts[0]);
    return;
  }
  if (d.frame == 954) Osd_ClearWeaponGauges(&g_GunContexts[0]);
  // The logo slides and grows over frames 951 to 979. In 29 steps x goes from -144 to about
  // -120.8, y from 72 to about -3.4 and the scale from 0.75 to about 0.99.
  if (d.frame < 980) {
    d.titleX += 0.8f;
    d.titleY -= 2.6f;
    d.titleScale += 0.008333334f;
  }
  const content::lorvantis::TitleSprites& t = *content::lorvantis::g_TitleSprites;
  drawSprite(spriteOf(t.logo[d.titleDone ? 1 : 0]), d.titleX, d.titleY, 1.0f, d.titleScale);
}

void Att_DrawDevicePrompt() {
  DemoState& d = g_Demo;
  d.elementBits |= 0x0100;
  uint32_t kind = Dev_KindAndMasks(0);
  // Port 1 is asked when port 0 has none of these three kinds. If neither has, the gun model below
  // is drawn.
  if (kind != kKindPad && kind != 225 && kind != kKindMouse) kind = Dev_KindAndMasks(1);
  const uint16_t f = d.frame;
  const bool pressed = (f >= 913 && f <= 917) || (f >= 920 && f <= 925);
  if (kind == kKindPad) return;
  if (kind == 225 || kind == kKindMouse) {
    const uint16_t texture = kind == 225 ? (pressed ? 796 : 794) : (pressed ? 797 : 795);
    const PolygonAttribute sprite{2, texture, 136, 0};
    drawSprite(&sprite, 208 - 176, 128 - 120, 1.0f, 1.0f);
    return;
  }
  // A light gun: the gun model in front of the camera pulls its trigger.
  Mst_Push();
  Mst_Translate(0.83554f + (g_MirrorMode ? 0.76446f : 0.0f), 1.74993f, -114.79537f);
  Mst_SetBaseView();
  if (const ModelHeader* gun = Ldr_Model(0)) P3d_DrawModel(gun);
  // Added to the gun's own placement, so the trigger moves with the gun; the pop then drops both.
  Mst_Translate(0.21f, 0, -0.02f);
  if (f >= 922) Mst_RotateZ(static_cast<uint16_t>(-0x1000));
  const bool pulled = (f >= 923 && f <= 932) || (f >= 942 && f <= 952);
  if (const ModelHeader* trigger = Ldr_Model(pulled ? 2 : 1)) P3d_DrawModel(trigger);
  Mst_Pop();
}

}  // namespace lorv
