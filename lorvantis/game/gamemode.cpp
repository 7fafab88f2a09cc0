/*
 * Steps a running game: Sys_GameStep looks up the routine for g_GameMode and calls it once, and
 * that routine moves the game on by writing the mode the next step will run. Several screens are a
 * pair, an Init routine that sets a countdown and a step routine that runs it down. Gm_Play
 * updates the world, while the still screens redraw it through Gm_DrawFrozen or a similar list of
 * draw calls. Gm_NearestTarget settles what a shot hit from distances kept in globals, so it has
 * to run after the frame's updates.
 */
#include "lorvantis/game/gamemode.h"

#include <initializer_list>

#include "content/lorvantis/game_tables.h"
#include "content/lorvantis/nv1_screens.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/display.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/services.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/front/weapon.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/effects.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/game/items.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/markers.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/save.h"
#include "lorvantis/game/scoring.h"
#include "lorvantis/game/sound.h"
#include "lorvantis/game/system.h"
#include "lorvantis/game/targets.h"
#include "lorvantis/game/bosses.h"
#include "lorvantis/game/climax.h"
#include "lorvantis/game/cutscene.h"
#include "lorvantis/game/objects.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/options.h"
#include "lorvantis/game/select.h"
#include "lorvantis/game/training.h"
#include "lorvantis/game/nentry.h"

namespace lorv {

uint8_t g_StagesCleared = 0;
uint8_t g_ClearOrder[3] = {0, 0, 0};
uint8_t g_GameOverSkip = 0;
int16_t g_SavedColourOffset[3] = {0, 0, 0};
int16_t g_TitleCardOffset = 0;
uint8_t g_ComboLevel = 1;
uint8_t g_BossSceneFlag = 0;
uint8_t g_HitActorId = 0xFF;

namespace {

constexpr uint16_t kStartBit = 0x0800;
constexpr uint8_t kStageTracks[3] = {6, 7, 8};

// Indexed by the kGm constants, so the order must match their numbers: slot 15 is Gm_WaitLoadList
// because kGmWaitLoadList is 15. An insertion in the middle would shift the modes after it.
const GmHandler kHandlers[kGameModeSlots] = {
    Gm_Start,          Gm_StageSelectInit,  Gm_StageSelect,   Gm_StageLoad,     Gm_Play,          Gm_StageClearInit,
    Gm_StageClear,     Gm_ContinueInit,     Gm_Continue,      Gm_GameOverInit,  Gm_GameOver,      Gm_Pause,
    Gm_BackToLogo,     Gm_EndingInit,       Gm_Ending,        Gm_WaitLoadList,  Gm_TitleCardInit, Gm_TitleCard,
    Gm_BossSceneInit,  Gm_BossScene,        Gm_NameEntryInit, Gm_NameEntry,     Gm_RankingSheetInit,
    Gm_RankingSheet,
};

void fullScreenProjection() {
  const ProjectionState& p = g_Projection;
  P3d_SetProjection(0, 0, static_cast<int16_t>(p.screenWidth), static_cast<int16_t>(p.screenHeight), 0x7FFF,
                    p.halfWidth, p.halfHeight);
}

void applySavedColourOffset() {
  Vreg_SetColorOffset(g_SavedColourOffset[0], g_SavedColourOffset[1], g_SavedColourOffset[2]);
}

// Both devices are read before the results are joined; writing the calls straight into the ||
// would skip the second whenever the first reports a press.
bool eitherStart() {
  const bool a = Dev_StartPressed(0) != 0;
  const bool b = Dev_StartPressed(1) != 0;
  return a || b;
}

bool startNewlyPressedByPlayer() {
  for (const PlayerRecord* p : {&g_Player1, &g_Player2}) {
    if (Plr_IsPlaying(p) && p->gun && (p->gun->pressed & kStartBit)) return true;
  }
  return false;
}

// The actors that show, with their muzzle flashes and, unless they are going down,
// their bullet marks, without moving.
void drawActorsFrozen() {
  for (ActorRecord& a : g_Actors) {
    if (!a.active || !a.visible) continue;
    Actor_Draw(&a);
    Actor_DrawMuzzleFlash(&a);
    if (!(a.status & kActorGoingDown)) Actor_DrawHitMarksStill(&a);
  }
}

}  // namespace

const GmHandler* Gm_HandlerTable() { return kHandlers; }

void Sys_GameStep() {
  // The mask leaves 0 to 31 while the table ends at 23, so 24 to 31 give a null handler instead of
  // a read past the end. Higher bits are ignored: mode 32 would run slot 0.
  const unsigned index = g_GameMode & 0x1F;
  GmHandler handler = index < kGameModeSlots ? kHandlers[index] : nullptr;
  if (!handler) {
    g_SystemMode = kSysIdle;
    g_GameMode = kGmStart;
    return;
  }
  handler();
}

void Gm_SetSavedColourOffset(int16_t r, int16_t g, int16_t b) {
  g_SavedColourOffset[0] = r;
  g_SavedColourOffset[1] = g;
  g_SavedColourOffset[2] = b;
  applySavedColourOffset();
}

int32_t Gm_AnyPlayerActive() {
  return g_Player1.state == kPlayerNotPlaying && g_Player2.state == kPlayerNotPlaying ? 0 : 1;
}

// Builds other than kBuildPatrolNv answer 1 in every mode. The NV1 build names four, among them
// kGmPause itself, so a game already paused still answers 1.
int32_t Gm_IsPausableState() {
  if (g_GameBuild != kBuildPatrolNv) return 1;
  return g_GameMode == kGmPlay || g_GameMode == kGmContinue || g_GameMode == kGmPause || g_GameMode == kGmEndingInit;
}

void Gm_StartEnding() {
  // The ending is a game mode: anywhere but in a running game the same word names
  // another screen's step (training's pause, an attract step without a handler), so
  // the command starts the ending only there.
  if (g_SystemMode == kSysGame) g_GameMode = kGmEndingInit;
}

// The screen that starts a list writes g_NextGameMode and then enters this mode. The list is
// advanced before it is tested, so the step that finishes it also changes the mode.
void Gm_WaitLoadList() {
  Ldr_StepList();
  if (!Ldr_ListRunning()) g_GameMode = g_NextGameMode;
}

void Gm_Start() {
  g_GameMode = kGmStageSelectInit;
  g_LeaveCountdown = 0;
  g_PlayFrames = 0;
  Dbg_ClearScreen();
  Actor_ClearAll();
  g_StagesCleared = 0;
  g_ClearOrder[0] = g_ClearOrder[1] = g_ClearOrder[2] = 0;
  Sav_CountGame();
  Scn_ResetScenery();
  Mark_Init();
  Hit_ResetTargets();
  Sob_Reset();
  Itm_Reset();
  Efx_ClearAll();
  Hit_ResetTargets();
  Hit_ResetMarks();
  Plr_ResetForGame();
  Plr_ResetScores();
  Rail_Reset();
  Music_Pause();
  g_Stage1SpecialEnd = 0;
  g_BossSceneFlag = 0;
  g_BossFlags[0] = g_BossFlags[1] = 0;
  g_ComboLevel = 1;
  if (g_RankingModeGame) {
    Plr_LinkRankingPlayer(&g_Player1);
    Plr_LinkRankingPlayer(&g_Player2);
  }
  Opm_CopyOptions();
}

// --- Title card -------------------------------------------------------------------------------------

void Gm_TitleCardInit() {
  Dd_Blank();
  Tcell_ClearMap();
  Dd_DisplayOn();
  g_PictureSelect = 0;
  if (g_SystemMode == kSysTraining) {
    g_ModeTimer = 300;
    g_GameMode = kTrnBriefing;  // the training step after its title card
    return;
  }
  // The window starts 48 lines low and waits: the count runs from 107 to 85 with nothing drawn.
  // From 84 to 37 the offset falls one line a step to 0, and the card then stands still until the
  // count runs out.
  g_TitleCardOffset = 48;
  g_ModeTimer = 108;
  g_GameMode = kGmTitleCard;
  if (g_GameBuild == kBuildPatrolNv) {
    // The NV1 build shows the select picture on plane 1, not on a picture surface that
    // the picture selector hides: the plane goes off for the card.
    Vreg_SetPlaneEnable(0x20000);
    // Its card is two pictures of the stage set, but the set in the picture buffer now
    // is the stage select's (its list ran last): the stage set is read here, and again
    // by the stage's own list.
    Ldr_PictureSetStage();
  }
  if (!(g_Player1.state == kPlayerPlaying && g_Player2.state == kPlayerPlaying)) Osd_Credits(1);
}

void Gm_TitleCard() {
  Osd_NetplayMark();
  ++g_PlayFrames;
  --g_ModeTimer;
  // Start cuts the card short by leaving a count of 2 instead of 0, so this step still draws the
  // card and the load begins two steps later.
  if (startNewlyPressedByPlayer()) g_ModeTimer = 2;
  Plr_JoinTest();
  if (g_ModeTimer < 85) {
    if (g_TitleCardOffset > 0) --g_TitleCardOffset;
    if (g_ModeTimer != 0) Gm_DrawTitleCard();
  }
  if (g_ModeTimer <= 0) {
    g_GameMode = kGmStageLoad;
    Vreg_SetPlaneEnable(0xA0004);
    Vreg_SetWindow(0, 0, 352, 240);
    Dbg_ClearScreen();
    Tcell_ClearMap();
  }
}

void Gm_DrawTitleCard() {
  Vreg_SetWindow(0, static_cast<uint16_t>(96 + g_TitleCardOffset), 352, 144);
  const content::lorvantis::TitleSprites& t = *content::lorvantis::g_TitleSprites;
  // A stage outside 0 to 2 shows the card of stage 0, which keeps the tables below from being read
  // out of range.
  const int32_t stage = g_GameRecord.stage >= 0 && g_GameRecord.stage <= 2 ? g_GameRecord.stage : 0;
  if (g_GameBuild == kBuildPatrolNv) {
    // The stage's number and its name, one above the other, from the window's top edge
    // down: they rise with the window as its offset shrinks.
    namespace cl = content::lorvantis;
    if (!g_HudPictureQueue) return;
    const int32_t first =
        (g_SaveFlags.language == 1 ? cl::kStageTitlePicturesEnglish : cl::kStageTitlePictures) + 2 * stage;
    const int32_t top = (96 + g_TitleCardOffset) * kPictureWindowHeight / 240;
    g_HudPictureQueue(first, kPictureWindowWidth / 2, top + 18);
    g_HudPictureQueue(first + 1, kPictureWindowWidth / 2, top + 56);
    return;
  }
  const auto& card = g_SaveFlags.language == 1 ? t.cardEnglish[stage] : t.cardJapanese[stage];
  SpritePosition p{0, 0, g_Projection.focalLength + 20.0f, 1.0f};
  P3d_DrawSprite(&p, reinterpret_cast<const PolygonAttribute*>(&card), 0);
}

// --- Stage load and set-up ------------------------------------------------------------------------------

void Gm_StageLoad() {
  g_NextGameMode = kGmPlay;
  g_GameMode = kGmWaitLoadList;
  Music_Pause();
  Wave_PrepareLoad();
  g_DataSet = static_cast<uint8_t>(g_GameRecord.stage);
  Ldr_StartList(kLoadListStage);
}

// The display is off between Dd_Blank and Dd_DisplayOn while the stage's scenery, background and
// targets are replaced. Within that, resets come before the calls that fill: Scn_ResetScenery
// before Scn_StartScene, Hit_ResetTargets before Hit_RebuildTargets.
void Gm_StageSetup() {
  Dd_Blank();
  Wave_FinishLoad();
  Tcell_ClearMap();
  Gun_ResetBoth();
  Plr_ResetForStage();
  Plr_ResetPlayersForStage();
  Rail_Begin();
  Scn_ResetScenery();
  Scn_StartScene();
  Bgp_SetupStage();
  Hit_ResetTargets();
  Hit_RebuildTargets();
  Sob_Reset();
  Dd_DisplayOn();
  g_AreaTransition = 0;
  g_PauseLatch = 0;
  g_BossPhase = 0xFE;
  const int32_t stage = g_GameRecord.stage;
  if (stage >= 0 && stage <= 2) Music_PlayTrack(kStageTracks[stage], 15);
  if (!g_RankingModeGame && !(g_Player1.state == kPlayerPlaying && g_Player2.state == kPlayerPlaying)) Osd_Credits(1);
}

// --- Play ---------------------------------------------------------------------------------------------------

void Gm_Play() {
  // The order of this list matters. Gm_NearestTarget comes after actors, objects and targets have
  // been stepped, and Res_Step after it, so that g_HitActorId names this frame's hit. The
  // full-screen projection is set once the world is drawn and before the marks, shells, sights and
  // items. A call that changes g_GameMode does not stop the rest; the new mode takes over at the
  // next step.
  Osd_NetplayMark();
  ++g_PlayFrames;
  Gun_UpdateAll();
  Rail_Update();
  Plr_LeaveTick();
  Bgp_UpdateBackground();
  Scn_ClearTest();
  Actor_SelectShadowDirection();
  Enm_WaveStep();
  Enm_UpdateAll();
  Sob_PlaceSets();
  Sob_UpdateAll();
  Scn_DrawScenery();
  Efx_StepAll();
  Hit_TestTargets();
  Itm_StepAll();
  Plr_TickDamageTimers();
  Plr_LifeTestAll();
  Enm_DamageUpdate();
  Gm_NearestTarget();
  Res_Step();
  Enm_BossEffects();
  fullScreenProjection();
  Mark_LockOnStepAll();
  Mark_StepAll();
  Gun_DrawShells();
  Gun_DrawSights();
  Itm_DrawAll();
  Plr_PauseTestAll();
  Plr_JoinTest();
  Plr_ContinueDispatch();
}

void Gm_NearestTarget() {
  g_HitActorId = 0xFF;
  ActorRecord* actor = g_NearestHitActor;
  const bool object = g_SobNearestHit != 0xFF;
  const bool target = g_NearestTarget != nullptr;
  // An object that loses has bit 0x08 cleared in its flags as well as being taken out of the
  // globals; a target that loses only has its pointer cleared.
  auto dropObject = [] {
    if (g_SobNearestHitFlags) *g_SobNearestHitFlags = static_cast<uint8_t>(*g_SobNearestHitFlags & ~0x08);
    g_SobNearestHit = 0xFF;
    g_SobNearestHitFlags = nullptr;
  };
  auto dropTarget = [] { g_NearestTarget = nullptr; };
  if (!actor) {
    if (object && target) {
      // The comparisons are strict, so at equal distance the object is kept over the target;
      // below, an actor likewise wins a tie against either.
      if (g_NearestTargetDistance < g_SobNearestHitDistance) {
        dropObject();
      } else {
        dropTarget();
      }
    }
    return;
  }
  bool actorIn = true;
  if (object) {
    // Worked case: actor at 500, object at 300, target at 200. The object puts the actor out, then
    // the target, nearer still, drops the object and alone keeps the hit. With the object at 600
    // it is dropped first and the target is measured against the actor.
    if (g_SobNearestHitDistance < g_NearestHitActorDistance) {
      actorIn = false;
      if (target && g_NearestTargetDistance < g_SobNearestHitDistance) {
        dropObject();
      } else {
        dropTarget();
      }
    } else {
      dropObject();
      if (target && g_NearestTargetDistance < g_NearestHitActorDistance) {
        actorIn = false;
      } else {
        dropTarget();
      }
    }
  } else if (target && g_NearestTargetDistance < g_NearestHitActorDistance) {
    actorIn = false;
  } else {
    dropTarget();
  }
  if (!actorIn) {
    // Weapon kind 5 shoots through cover.
    const bool p1 = (actor->hitFlags & 0x10) && g_GunContexts[0].weaponKind == 5;
    // Each player's hit bit is paired with that player's own weapon, so kind 5 in one player's
    // hands does not help the other's shot. When the shot does go through, the cover keeps its hit
    // and the actor takes one as well.
    const bool p2 = (actor->hitFlags & 0x20) && g_GunContexts[1].weaponKind == 5;
    if (!p1 && !p2) {
      g_NearestHitActor = nullptr;
      return;
    }
  }
  Plr_ApplyActorHit(actor);
}

// Puts the actor into state 3, the hit reaction, keeping the old state in previousState. The state
// is written before Enm_SetBehaviour because the behaviour is chosen by it.
void Plr_ApplyActorHit(ActorRecord* a) {
  g_HitActorId = a->slot;
  a->status |= kActorHitRegistered;
  a->previousState = a->state;
  a->state = 3;
  // A sphere number of 32 or more would shift past the 32-bit mask, so it counts as sphere 0.
  // Sphere 5 sets bit 0x20 in markMask, and in markModelMask too when hitFlags has player 2's bit.
  const uint32_t sphere = a->hitSphere < 32 ? a->hitSphere : 0;
  a->markMask |= 1u << sphere;
  if (a->hitFlags & 0x20) a->markModelMask |= 1u << sphere;
  if (sphere < kActorHitSpheres) a->markCount[sphere] = 0;
  Enm_SetBehaviour(a);
}

// Draws much the same list as Gm_DrawFrozen and adds shells, items and the pause test. It does not
// advance g_PlayFrames, so blinking timed by that count stands still; Osd_PausePrompt goes by
// g_StepCount instead.
void Gm_Pause() {
  Gun_CycleWeapon(&g_Player1);
  Gun_CycleWeapon(&g_Player2);
  P3d_SetFieldOfView(static_cast<uint16_t>(g_RailCamera.fov));
  Rail_ApplyView();
  Bgp_UpdateBackground();
  drawActorsFrozen();
  Sob_DrawAll();
  Scn_DrawScenery();
  Efx_DrawAll1();
  Efx_DrawAll2();
  Enm_DrawInnocentMarks();
  fullScreenProjection();
  Efx_DrawAll3();
  Mark_DrawAll();
  Mark_LockOnDrawAll();
  Gun_DrawShells();
  Itm_DrawAll();
  Plr_PauseTestAll();
  Osd_PausePrompt();
}

void Gm_DrawFrozen() {
  P3d_SetFieldOfView(static_cast<uint16_t>(g_RailCamera.fov));
  Rail_ApplyView();
  Bgp_UpdateBackground();
  drawActorsFrozen();
  Sob_DrawAll();
  if (g_BossSceneFlag) {
    Sob_DrawBossSceneBackdrop();
  } else {
    Scn_DrawScenery();
  }
  Efx_DrawAll1();
  Efx_DrawAll2();
  Enm_DrawInnocentMarks();
  fullScreenProjection();
  Efx_DrawAll3();
  fullScreenProjection();
  Mark_DrawAll();
  Mark_LockOnDrawAll();
}

// --- Stage clear, continue, game over -----------------------------------------------------------------------

void Gm_StageClearInit() {
  g_ModeTimer = 150;
  g_GameMode = kGmStageClear;
  Dbg_ClearScreen();
  Tcell_ClearMap();
  Music_Pause();
  Music_PlayTrack(14, 1);
  Gm_StageClear();
}

void Gm_StageClear() {
  ++g_PlayFrames;
  if (--g_ModeTimer == 0) {
    // The clear order records the count after it was raised: clearing stages 2, 0 and 1 in turn
    // leaves {2, 3, 1}. On the third clear the mode set here is replaced by the ending or, in a
    // ranking game, by the ranking sheet.
    g_GameMode = kGmStageSelectInit;
    ++g_StagesCleared;
    const int32_t stage = g_GameRecord.stage;
    if (stage >= 0 && stage <= 2) g_ClearOrder[stage] = g_StagesCleared;
    if (g_StagesCleared >= 3) g_GameMode = g_RankingModeGame ? kGmRankingSheetInit : kGmEndingInit;
  }
  P3d_SetFieldOfView(static_cast<uint16_t>(g_RailCamera.fov));
  Rail_ApplyView();
  if (g_BossSceneFlag) {
    Sob_DrawBossSceneBackdrop();
  } else {
    Scn_DrawScenery();
  }
  Sob_DrawAll();
  if (g_ModeTimer < 150) Res_StageResults();
}

void Gm_ContinueInit() {
  g_GameMode = kGmContinue;
  g_ContinueCountdown = kContinueFrames;
  Tcell_ClearMap();
  applySavedColourOffset();
  Osd_Credits(1);
  Music_Pause();
  Gm_Continue();
}

// At 300 and above the label stands alone; from 299 the count shows as a digit, 299 / 30 giving 9
// and the last 30 counts giving 0. The speed-up for waiting players runs before the digit is
// worked out.
void Gm_Continue() {
  ++g_PlayFrames;
  --g_ContinueCountdown;
  if (g_ContinueCountdown >= 300) {
    Osd_ContinueLabel(nullptr, static_cast<int16_t>(g_ContinueCountdown / 30));
  } else {
    for (PlayerRecord* p : {&g_Player1, &g_Player2}) {
      if (p->state == kPlayerWaiting) Plr_ContinueSpeedUp(p);
    }
    Osd_ContinueCountdown(nullptr, static_cast<int16_t>(g_ContinueCountdown / 30));
    if (g_ContinueCountdown <= 0) g_GameMode = kGmGameOverInit;
    for (PlayerRecord* p : {&g_Player1, &g_Player2}) {
      if (p->state == kPlayerWaiting) Res_ShowScoreLabel(p);
    }
    for (PlayerRecord* p : {&g_Player1, &g_Player2}) {
      if (p->state == kPlayerWaiting) Plr_ContinueTest(p);
    }
  }
  Gm_DrawFrozen();
}

void Gm_GameOverInit() {
  g_GameOverSkip = 0;
  g_GameMode = kGmGameOver;
  g_LeaveCountdown = 201;
  g_ModeTimer = 201;
  Dbg_ClearScreen();
  Tcell_ClearMap();
  Wave_Request(kSoundStopAll);
  Music_PlayTrack(15, 1);
  Gm_SetSavedColourOffset(-48, -48, -48);
  g_ScreenFilter = 1;
  Gm_GameOver();
}

void Gm_GameOver() {
  Osd_GameOverMark(nullptr);
  Gm_DrawFrozen();
  // Start is ignored for the first 76 steps, until the count is below 126. A press then sets the
  // count to 1, which the decrement below turns into 0 in the same step.
  if (g_ModeTimer < 126 && eitherStart()) {
    g_ModeTimer = 1;
    g_GameOverSkip = 1;
  }
  if (--g_ModeTimer == 0) {
    g_ScreenFilter = 0;
    g_GameMode = kGmNameEntryInit;
  }
}

void Gm_BackToLogo() {
  Dd_Blank();
  for (PlayerRecord* p : {&g_Player1, &g_Player2}) {
    p->state = kPlayerNotPlaying;
    if (p->gun) p->gun->gameFlag = 0;
  }
  g_SystemMode = kSysLogoSetup;
  Sav_UpdateBookkeeping();
  Vreg_SetPlaneEnable(0x120005);
  g_MovieTurn = 0;
  if (g_GameOverSkip) Sys_ResetToStart();
}

// --- Boss scene and ranking sheet ------------------------------------------------------------------------------

void Gm_BossSceneInit() {
  if (g_SaveFlags.rankingLevel == 0) g_SaveFlags.rankingLevel = 1;
  Sob_SetUpBossScene();
}

void Gm_RankingSheetInit() {
  g_GameMode = kGmRankingSheet;
  Music_Pause();
  Wave_Request(kSoundStopAll);
  Tcell_ClearMap();
  g_ScreenFilter = 1;
  Gm_SetSavedColourOffset(-48, -48, -48);
  g_ModeTimer = 900;
  Res_RankingSheetInit();
  Gm_RankingSheet();
}

void Gm_RankingSheet() {
  Res_RankingSheetStep();
  Gm_DrawFrozen();
  if (g_ModeTimer != 0) {
    --g_ModeTimer;
    return;
  }
  // After three cleared stages the sheet leads to the ending by itself. Otherwise it waits for a
  // new press of a button in 0x0F00, Start among them, on either gun, and goes to game over.
  if (g_StagesCleared >= 3) {
    g_GameMode = kGmEndingInit;
    Gm_SetSavedColourOffset(-48, -48, -48);
    return;
  }
  if ((g_GunContexts[0].pressed | g_GunContexts[1].pressed) & 0x0F00) g_GameMode = kGmGameOverInit;
}

}  // namespace lorv
