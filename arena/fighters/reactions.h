// The actions the fight judge requests when an attack lands or is blocked, the
// two guards, the knock-down and getting up: the hit reaction (the reaction move
// held while the stun counts down), the blocked hit with its push-back, the
// standing and crouching guards, the knock-down with its flight and landing,
// and the rise with its lying wait, rolls and rising attacks.
//
// The judge writes the knock-back vector (+6096, +1328, +1332), the stun
// +1256 and the reaction move before it requests the action; while a reaction
// lasts the lock bit 0x10000000 of +6100 keeps other requests out.
#pragma once

#include <cstdint>

#include "arena/machine/cpu.h"

namespace arena {

// Per-frame handlers (r14 = fighter, r13 = opponent, r11 parameter, r12 flags).
void ACT_YARARE();
void ACT_GUARD();
void ACT_HGUARD();
void ACT_LGUARD();
void ACT_DOWN();
void ACT_RISE();

// Native forms.
void HitReactionFrame(uint8_t* fighter, uint32_t parameter);
void BlockedHitFrame(uint8_t* fighter, uint32_t parameter);
void HighGuardFrame(uint8_t* fighter);
void LowGuardFrame(uint8_t* fighter);
void DownFrame(uint8_t* fighter, uint32_t parameter, uint32_t flags);
void RiseFrame(uint8_t* fighter, uint32_t flags);

// The ACT_DOWN sub-state routines by +7053 (r14 = fighter, r11 parameter, r12
// flags): start, rising through the air, airborne, falling on the spot, lying.
extern const Routine DownSubStates[5];

// Guard moves.
constexpr uint32_t kMoveGuardHigh = 159;
constexpr uint32_t kMoveGuardLow = 162;
constexpr uint32_t kMoveGuardLowDown = 165;
constexpr uint32_t kMoveGuardHighUp = 166;

}  // namespace arena
