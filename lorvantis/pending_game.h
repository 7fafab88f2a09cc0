// Routines and words of the light-gun game that the built game modules use and whose
// owners are not built yet, declared as their owners name them. lorvantis/pending.cpp
// defines each routine as a placeholder ("not built yet: <name>", see
// platform/win/pending.h) and each word with plain storage. The module that builds an
// owner moves the declaration into its own header and removes the line here and in
// pending.cpp. (The game's routines that the platform calls, the HUD's sight and
// weapon displays among them, are declared in lorvantis/front/game.h.)
#pragma once

#include <cstdint>

namespace lorv {

struct ActorRecord;
struct PlayerRecord;
struct GunContext;

// --- Option mode, training, stage select, name entry ---------------------------------------------------
void Trn_Dispatch();
void Trn_DisplaySetup();
void Gm_NameEntryInit();
void Gm_NameEntry();

// --- Actors, waves, scenery targets, scoring, effects, markers, items ------------------------------------
void Actor_ClearAll();
void Actor_Update(ActorRecord* actor);
void Actor_Draw(ActorRecord* actor);
void Actor_DrawMuzzleFlash(ActorRecord* actor);
void Actor_DrawHitMarksStill(ActorRecord* actor);
void Actor_SelectShadowDirection();
void Enm_WaveStep();
void Enm_UpdateAll();
void Enm_DamageUpdate();
void Enm_BossEffects();
void Enm_DrawInnocentMarks();
void Enm_SetBehaviour(ActorRecord* actor);
void Hit_ResetTargets();
void Hit_ResetMarks();
void Hit_RebuildTargets();
void Hit_TestTargets();
void Hit_RicochetAll();
void Res_Step();
void Res_StageResults();
void Res_ShowScoreLabel(PlayerRecord* player);
void Res_ClearScoreLabel(PlayerRecord* player);
void Res_RankingSheetInit();
void Res_RankingSheetStep();
void Efx_ClearAll();
void Efx_StepAll();
void Efx_DrawAll1();
void Efx_DrawAll2();
void Efx_DrawAll3();
void Mark_Init();
void Mark_StepAll();
void Mark_LockOnStepAll();
void Mark_DrawAll();
void Mark_LockOnDrawAll();
void Itm_Reset();
void Itm_StepAll();
void Itm_DrawAll();

// --- Bosses, stage objects and cut-scenes -----------------------------------------------------------------
void Enm_RefreshBossGauge();
// The boss module's last-hit marker (-1 after a join), its phase byte (0xFE at stage
// set-up) and the two flags a game start clears.
extern int8_t g_BossLastHit;
extern uint8_t g_BossPhase;
extern uint8_t g_BossFlags[2];
void Sob_Reset();
void Sob_PlaceSets();
void Sob_UpdateAll();
void Sob_DrawAll();
void Sob_DrawBossSceneBackdrop();
void Sob_SetUpBossScene();
void Gm_BossScene();
void Gm_EndingInit();
void Gm_Ending();
void Cut_OpeningSetup();
void Cut_OpeningStep();
void Cut_OpeningDisplaySetup();
void Cut_EndingDisplaySetup();

}  // namespace lorv
