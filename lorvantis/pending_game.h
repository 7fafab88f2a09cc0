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
struct AffineMatrix;
struct StageObject;

// --- Bosses, stage objects and cut-scenes -----------------------------------------------------------------
void Enm_RefreshBossGauge();
// The four boss behaviours (behaviour table entries 26-29), the two boss hit routines
// and the boss gauge drawn after each boss frame.
void Enm_Gorm(ActorRecord* actor);
void Enm_Vark(ActorRecord* actor);
void Enm_FinalBoss(ActorRecord* actor);
void Enm_Skar(ActorRecord* actor);
void Enm_GormHit(ActorRecord* actor);
void Enm_VarkHit(ActorRecord* actor);
void Enm_DrawBossGauge(ActorRecord* actor);
// The boss gauge's state (0 nothing to draw, -1 erase it, -2 no boss met this stage)
// and the boss overtime (-1 after a continue, 0 the first 3600 frames of a boss fight,
// then counting up).
extern int8_t g_BossGaugeState;
extern int32_t g_BossOvertime;
// The boss module's last-hit marker (-1 after a join), its phase byte (0xFE at stage
// set-up) and the two flags a game start clears.
extern int8_t g_BossLastHit;
extern uint8_t g_BossPhase;
extern uint8_t g_BossFlags[2];
void Sob_Reset();
// What the actors, the effects and the thrown objects read of the stage objects: an
// object's in-use word, its heading (the Y angle), the matrix of one of its parts; the
// actor riding an object; the live explosions (the blast count, the slots of the
// current set, and slot i's blast sphere x, y, z, radius); the slot of an object; the
// falling parts that the effect passes draw and clear.
uint32_t Sob_IsActive(uint8_t object);
int16_t Sob_Heading(uint8_t object);
const AffineMatrix* Sob_PartMatrix(uint8_t object, uint8_t part);
void Sob_SetLinkedActor(uint8_t object, uint8_t actor);
uint8_t Sob_LinkedActor(uint8_t object);
uint8_t Sob_BlastCount();
uint8_t Sob_ObjectCount();
const float* Sob_BlastSphere(uint8_t object);
uint8_t Sob_SlotOf(const StageObject* object);
void Sob_DrawFallingParts();
void Sob_ClearFallingParts();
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
