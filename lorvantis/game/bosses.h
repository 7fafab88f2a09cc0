// The bosses: GORM at the end of the first stage, VARK at the end of the second, and
// on the last stage BOSS (riding the armoured car) and SKAR (whose body is a large
// stage object). A boss is an actor with one of the behaviours 26-29; it runs a
// timeline on its own frame counter (sounds, radio captions, music, when it becomes
// shootable), chooses its attacks, counts many hits against its life, shows a named
// gauge, and is driven through phases coded in the first byte of its script steps.
// Also the escort waves, the missile launches, the gauge and the boss overtime.
#pragma once

#include <cstdint>

#include "lorvantis/game/actor.h"
#include "lorvantis/game/objects.h"

namespace lorv {

// The gauge: its fill in eighths of a block and its state (0 nothing to draw, 1 draw
// once, n > 1 draw n more frames while the last loss drains, -1 erase it, -2 no boss
// met in this stage).
extern uint8_t g_BossGaugeFill;
extern int8_t g_BossGaugeState;
// -1 after a continue, 0 during the first 3600 frames of a fight, then counting up.
extern int32_t g_BossOvertime;
extern uint32_t g_BossOvertimeBase;
extern uint8_t g_VarkWeights[4];
// The last-hit marker (-1 after a join), the phase byte (0xFE at stage set-up) and the
// two flags a game start clears.
extern int8_t g_BossLastHit;
extern uint8_t g_BossPhase;
extern uint8_t g_BossFlags[2];

// The boss kinds.
constexpr uint8_t kKindGorm = 0x04, kKindVark = 0x08, kKindSkar = 0x10, kKindFinalBoss = 0x20;

// --- Behaviours 26-29 and the hit routines --------------------------------------------------------
void Enm_Gorm(ActorRecord* actor);
void Enm_Vark(ActorRecord* actor);
void Enm_FinalBoss(ActorRecord* actor);
void Enm_Skar(ActorRecord* actor);
void Enm_GormHit(ActorRecord* actor);
void Enm_VarkHit(ActorRecord* actor);

// --- Attacks, escorts, missiles ---------------------------------------------------------------------
// An attack-list number 3-6 by GORM's place on the screen.
int32_t Enm_GormChooseAttack(ActorRecord* actor);
// The script of VARK's next attack (null when the weights choose none).
const uint8_t* Enm_VarkChooseAttack(ActorRecord* actor);
void Enm_VarkResetWeights();
void Enm_CallEscorts(ActorRecord* actor);
int32_t Enm_EscortsDone();
int32_t Enm_FirstEscortDown();
void Enm_VarkFire(ActorRecord* actor, int32_t line);
void Enm_SkarFire(StageObject* object, int32_t side);
// The screen target of missile k of n along a target line (1-9).
void Enm_MissileTarget(int32_t line, int32_t k, int32_t n, int32_t* x, int32_t* y);
// The points of a GORM or VARK hit with n hits taken of a life of `life`.
uint32_t Enm_BossHitPoints(uint32_t hits, uint32_t life);

// --- Gauges and the shared counters ----------------------------------------------------------------------
void Enm_FinalBossGaugeHit(ActorRecord* actor);
void Enm_SkarGaugeHit(ActorRecord* actor);
// The fill after a hit, by kind (the four formulas).
uint8_t Enm_GaugeFillAfter(uint8_t kind, uint32_t hits);
void Enm_DrawBossGauge(ActorRecord* actor);
void Enm_RefreshBossGauge();
// The gauge hidden at a boss's spawn, and erased when a boss's body is gone.
void Enm_ResetBossGauge();
void Enm_EraseBossGauge();
// The stage test: while the build's stage-test keys are held (g_StageTestKeys, loop.h)
// every other stage counts as cleared.
void Enm_StageTestHook();
void Enm_LoadSkarData();
// The overtime step of every boss frame.
void Enm_BossOvertimeStep(ActorRecord* actor);

}  // namespace lorv
