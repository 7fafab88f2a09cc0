// The actions that leave the ground or slide toward the opponent: the shared
// jump handler (straight, forward and backward jumps, the second jump form and
// the jump attacks all run it), the leap onto a point by the opponent and the
// slide toward the opponent.
//
// At take-off a handler computes the launch velocities from the move's data so
// that the fighter comes down after a given number of frames at a given height
// and place, anchors the fighter to its root joint and waits; the update task
// integrates the flight and releases the anchor on landing.
#pragma once

#include <cstdint>

namespace arena {

// Per-frame handlers (r14 = fighter, r13 = opponent, r9 action, r11 parameter,
// r12 flags of the current action).
void ACT_JUMP();
void ACT_FJUMP();
void ACT_BJUMP();
void ACT_JUMP_ATTACK();
void ACT_SJUMP();
void ACT_TARGET();
void ACT_TARGET2();

// Native forms: parameter and flag byte of the current action.
void JumpFrame(uint8_t* fighter, const uint8_t* opponent, uint32_t parameter, uint32_t flags);
void TargetFrame(uint8_t* fighter, const uint8_t* opponent, uint32_t parameter);
void Target2Frame(uint8_t* fighter, const uint8_t* opponent, uint32_t parameter);

// The reach of the leap onto the target point by character id (16.16).
extern const int32_t kTargetLeapReach[9];
// Landing sounds by the stage word 0-9: short jumps, high jumps.
extern const uint8_t kShortJumpLandingSound[10];
extern const uint8_t kHighJumpLandingSound[10];
// A jump of at least this many frames is a high jump.
constexpr int32_t kHighJumpFrames = 36;

}  // namespace arena
