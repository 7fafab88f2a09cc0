// Turning toward the target heading and the pose layer.
//
// Fgt_TurnToTarget turns the facing toward the target heading (+804 when it is
// not 0, else +6472) from the body heading +6168, at a rate and within a cone
// that depend on what the fighter and its opponent are doing.
//
// The pose layer adds one of four per-character offset poses (blocks of 176
// bytes at +7520: three 16.16 translations, then 40 angle offsets), weighted
// by +8224 (0-1.0), on top of each decoded pose; the move's packed bytes
// (+7041, +7042, +7043) decide how the weight fades in and out.
#pragma once

#include <cstdint>

namespace arena {

// r14 = fighter, r13 = opponent.
void Fgt_TurnToTarget();
void TurnToTarget(uint8_t* fighter, const uint8_t* opponent);

// r14 = fighter: the character's four source blocks into blocks 0-3, weight 1.0.
void Fgt_CopyPoseLayers();
void CopyPoseLayers(uint8_t* fighter);

// r14 = fighter: the decoded pose (+5256) into the player's shared pose area
// (WorkRam 0x9B000 / 0x9B05C) with the weighted layer added.
void Fgt_ApplyPoseLayer();
void ApplyPoseLayer(uint8_t* fighter);
// The name the motion decoder's callers use.
inline void Fgt_BlendPose() { Fgt_ApplyPoseLayer(); }

// Turn limits, angle units per frame.
constexpr int32_t kFreeTurnLimit = 1820;
constexpr int32_t kReactionTurnLimit = 546;
constexpr int32_t kConeTurnLimit = 364;
constexpr int32_t kNarrowConeTurnLimit = 91;

}  // namespace arena
