// Placeholders of `patrol` for the routines whose owners are not built yet (see
// pending.h and platform/win/pending.h). One line each; building the owner removes it.
//
// The game's placeholders are left out when LORVANTIS_GAME_DOUBLE is defined: the
// shell's end-to-end tests build the program with a test double of the game instead.
#include "lorvantis/pending.h"

#include "lorvantis/front/game.h"
#include "platform/win/pending.h"

namespace lorv {


// --- Option mode, training, stage select, name entry --------------------------------------------------
PENDING(Trn_Dispatch)
PENDING(Trn_DisplaySetup)
PENDING(Gm_NameEntryInit)
PENDING(Gm_NameEntry)

// --- Actors, waves, scenery targets, scoring, effects, markers, items -----------------------------------
PENDING(Actor_ClearAll)
PENDING_FN(void, Actor_Update, (ActorRecord * actor))
PENDING_FN(void, Actor_Draw, (ActorRecord * actor))
PENDING_FN(void, Actor_DrawMuzzleFlash, (ActorRecord * actor))
PENDING_FN(void, Actor_DrawHitMarksStill, (ActorRecord * actor))
PENDING(Actor_SelectShadowDirection)
PENDING(Enm_WaveStep)
PENDING(Enm_UpdateAll)
PENDING(Enm_DamageUpdate)
PENDING(Enm_BossEffects)
PENDING(Enm_DrawInnocentMarks)
PENDING_FN(void, Enm_SetBehaviour, (ActorRecord * actor))
PENDING(Hit_ResetTargets)
PENDING(Hit_ResetMarks)
PENDING(Hit_RebuildTargets)
PENDING(Hit_TestTargets)
PENDING(Hit_RicochetAll)
PENDING(Res_Step)
PENDING(Res_StageResults)
PENDING_FN(void, Res_ShowScoreLabel, (PlayerRecord * player))
PENDING_FN(void, Res_ClearScoreLabel, (PlayerRecord * player))
PENDING(Res_RankingSheetInit)
PENDING(Res_RankingSheetStep)
PENDING(Efx_ClearAll)
PENDING(Efx_StepAll)
PENDING(Efx_DrawAll1)
PENDING(Efx_DrawAll2)
PENDING(Efx_DrawAll3)
PENDING(Mark_Init)
PENDING(Mark_StepAll)
PENDING(Mark_LockOnStepAll)
PENDING(Mark_DrawAll)
PENDING(Mark_LockOnDrawAll)
PENDING(Itm_Reset)
PENDING(Itm_StepAll)
PENDING(Itm_DrawAll)

// --- Bosses, stage objects and cut-scenes ------------------------------------------------------------------
PENDING(Enm_RefreshBossGauge)
int8_t g_BossLastHit = -1;
uint8_t g_BossPhase = 0;
uint8_t g_BossFlags[2] = {0, 0};
PENDING(Sob_Reset)
PENDING(Sob_PlaceSets)
PENDING(Sob_UpdateAll)
PENDING(Sob_DrawAll)
PENDING(Sob_DrawBossSceneBackdrop)
PENDING(Sob_SetUpBossScene)
PENDING(Gm_BossScene)
PENDING(Gm_EndingInit)
PENDING(Gm_Ending)
PENDING(Cut_OpeningSetup)
PENDING(Cut_OpeningStep)
PENDING(Cut_OpeningDisplaySetup)
PENDING(Cut_EndingDisplaySetup)

}  // namespace lorv
