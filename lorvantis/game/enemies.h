// The enemies: the wave step that spawns the people of the current scene wave by wave
// into free actor slots (with the aim time scaled by difficulty), the per-frame loop
// over the slots, the damage flash of the players and the mark over a shot innocent;
// and the behaviours: the table of 30 routines chosen by an actor's state, its script
// of steps, the hit reaction with its tables, deaths and falls, firing at the players
// and the damage it does, the innocent penalty, and being caught in an explosion.
// The waves, the actor loop and the damage steps are in waves.cpp; the behaviours and
// what they share in behaviours.cpp.
#pragma once

#include <cstdint>

#include "lorvantis/front/loop.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/spawn.h"

namespace lorv {

constexpr int kBehaviours = 30;
extern const ActorBehaviour kBehaviourTable[kBehaviours];

// Aim-time factors by difficulty 0-8 (256 = as the spawn entry says), with one and
// with two players in the game.
extern const uint16_t kAimFactors[2][9];

// --- Waves and the actor loop ----------------------------------------------------------------
void Enm_WaveStep();
// The actor slot the entry was spawned into, or -1 when every slot is taken.
int32_t Enm_Spawn(const EnemySpawnEntry* entry);
void Enm_UpdateAll();
void Enm_BossStep(ActorRecord* actor);
void Enm_NearestHitActor(ActorRecord* actor);
void Enm_BossEffects();
void Enm_DamageUpdate();
void Enm_DrawInnocentMarks();
void Enm_DrawInnocentMark(ActorRecord* actor);
void Enm_PlayerDamageStep(PlayerRecord* player);
void Enm_PlayerDamageFlash(PlayerRecord* player);

// --- Behaviours ------------------------------------------------------------------------------
void Enm_NextStep(ActorRecord* actor);
void Enm_SetBehaviour(ActorRecord* actor);
void Enm_PaceMotion(ActorRecord* actor, int16_t steps);
void Enm_LookAtCamera(ActorRecord* actor);
void Enm_FollowObject(ActorRecord* actor);
void Enm_DyingBlink(ActorRecord* actor);
void Enm_ShootPlayers(ActorRecord* actor, uint8_t damageKind);
// The player number (1 or 2) when that player can be hit now, else 0.
int32_t Enm_PlayerTargetable(const PlayerRecord* player);
void Enm_DamagePlayer(PlayerRecord* player);
void Enm_TakeLife(PlayerRecord* player);
void Enm_BreakCombo(PlayerRecord* player);
// 1 when the actor was an innocent (and has been dealt with), else 0.
int32_t Enm_InnocentHit(ActorRecord* actor);
void Enm_InnocentShot(ActorRecord* actor);
void Enm_SpecialDeath(ActorRecord* actor);
void Enm_FlightSpin(ActorRecord* actor);
void Enm_FlightStep(ActorRecord* actor);
int32_t Enm_TouchesTarget(const ActorRecord* actor);
void Enm_BlastTest(ActorRecord* actor);
// Whether a blast sphere {x, y, z, radius} reaches the actor: at exactly its height, by
// the squares of the distances truncated toward zero; a sphere of radius 0 is no blast.
bool Enm_InBlastSphere(const ActorRecord* actor, const float sphere[4]);
void Enm_CaughtInBlast(ActorRecord* actor, const float sphere[4]);
// The weapon leaves the hand and flies off (the actor's drop request and the throw).
void Enm_DropWeapon(ActorRecord* actor);

// The 26 ordinary behaviours, by state.
void Enm_Appear(ActorRecord* a);        // 0
void Enm_Aim(ActorRecord* a);           // 1
void Enm_Fire(ActorRecord* a);          // 2
void Enm_HitReaction(ActorRecord* a);   // 3
void Enm_Struck(ActorRecord* a);        // 4
void Enm_Down(ActorRecord* a);          // 5
void Enm_Ride(ActorRecord* a);          // 6
void Enm_Play(ActorRecord* a);          // 7
void Enm_Settle(ActorRecord* a);        // 8
void Enm_RideOn(ActorRecord* a);        // 9
void Enm_Wait(ActorRecord* a);          // 10
void Enm_AimLoop(ActorRecord* a);       // 11
void Enm_AimPaced(ActorRecord* a);      // 12
void Enm_PopOut(ActorRecord* a);        // 13
void Enm_Throw(ActorRecord* a);         // 14
void Enm_Jump(ActorRecord* a);          // 15
void Enm_Drop(ActorRecord* a);          // 16
void Enm_Hop(ActorRecord* a);           // 17
void Enm_Move(ActorRecord* a);          // 18
void Enm_MovePaced(ActorRecord* a);     // 19
void Enm_Leave(ActorRecord* a);         // 20
void Enm_InBlast(ActorRecord* a);       // 21
void Enm_Release(ActorRecord* a);       // 22
void Enm_BlownAway(ActorRecord* a);     // 23
void Enm_Stagger(ActorRecord* a);       // 24
void Enm_ThrownBack(ActorRecord* a);    // 25

}  // namespace lorv
