// The fighter situation: at the end of each fighter's update, from the fresh
// joint data, the heading of the body, the effective facing, which side of the
// camera and of the screen the fighter is on, the free room ahead and behind,
// the frames until landing, the distance and heading to the opponent, and the
// situation bits that the next frame's decisions read (the opponent behind the
// fighter, the fighter behind the opponent, an attack from this position).
#pragma once

#include <cstdint>

namespace arena {

// Situation bits of +1336 (rebuilt every frame).
namespace situation {
constexpr uint32_t kOpponentBehind = 0x40000000;   // more than a quarter turn from the facing
constexpr uint32_t kBehindOpponent = 0x20000000;   // the opponent faces away within a quarter turn
constexpr uint32_t kPositionAttack = 0x10000000;   // an attack from this position is possible
constexpr uint32_t kOpponentFacingClose = 0x08000000;
constexpr uint32_t kOpponentFacingLow = 0x04000000;
constexpr uint32_t kReversalHigh = 0x02000000;     // character 7 only
constexpr uint32_t kReversalLow = 0x01000000;
}  // namespace situation

// r14 = fighter (r13 := the other fighter): the fields of the situation.
void Fgt_UpdateSituation();
void UpdateSituation(uint8_t* fighter);

// The planar distance of two points (x1, z1) and (x2, z2) as every rule of the
// situation measures it.
int32_t PlanarDistance(int32_t x1, int32_t z1, int32_t x2, int32_t z2);

}  // namespace arena
