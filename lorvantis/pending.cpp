// Placeholders of `patrol` for the routines whose owners are not built yet (see
// pending.h and platform/win/pending.h). One line each; building the owner removes it.
//
// The game's placeholders are left out when LORVANTIS_GAME_DOUBLE is defined: the
// shell's end-to-end tests build the program with a test double of the game instead.
#include "lorvantis/pending.h"

#include "lorvantis/front/game.h"
#include "lorvantis/game/training.h"
#include "platform/win/pending.h"

namespace lorv {

// Pointer results of placeholders, named so that the placeholder can return a null one.
using MatrixPointer = const AffineMatrix*;
using FloatPointer = const float*;

// --- Training: its targets are stage objects -----------------------------------------------------------
PENDING(Trn_PlaceTargets)
PENDING_FN(uint8_t, Trn_StandingTargets, ())
PENDING(Trn_ComputerRival)

// --- Bosses, stage objects and cut-scenes ------------------------------------------------------------------
PENDING(Enm_RefreshBossGauge)
PENDING_FN(void, Enm_Gorm, (ActorRecord * actor))
PENDING_FN(void, Enm_Vark, (ActorRecord * actor))
PENDING_FN(void, Enm_FinalBoss, (ActorRecord * actor))
PENDING_FN(void, Enm_Skar, (ActorRecord * actor))
PENDING_FN(void, Enm_GormHit, (ActorRecord * actor))
PENDING_FN(void, Enm_VarkHit, (ActorRecord * actor))
PENDING_FN(void, Enm_DrawBossGauge, (ActorRecord * actor))
int8_t g_BossGaugeState = -2;
int32_t g_BossOvertime = 0;
int8_t g_BossLastHit = -1;
uint8_t g_BossPhase = 0;
uint8_t g_BossFlags[2] = {0, 0};
PENDING(Sob_Reset)
PENDING_FN(uint32_t, Sob_IsActive, (uint8_t object))
PENDING_FN(int16_t, Sob_Heading, (uint8_t object))
PENDING_FN(MatrixPointer, Sob_PartMatrix, (uint8_t object, uint8_t part))
PENDING_FN(void, Sob_SetLinkedActor, (uint8_t object, uint8_t actor))
PENDING_FN(uint8_t, Sob_LinkedActor, (uint8_t object))
PENDING_FN(uint8_t, Sob_BlastCount, ())
PENDING_FN(uint8_t, Sob_ObjectCount, ())
PENDING_FN(FloatPointer, Sob_BlastSphere, (uint8_t object))
PENDING_FN(uint8_t, Sob_SlotOf, (const StageObject* object))
PENDING(Sob_DrawFallingParts)
PENDING(Sob_ClearFallingParts)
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
