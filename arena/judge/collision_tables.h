// Constant tables of the body-part collision: the radius of each of the 30 body
// parts, the part masks of the 30 attack sets, and the distance table that turns
// a squared distance into a distance. All lengths are in 1/256 units.
#pragma once

#include <array>
#include <cstdint>

namespace arena {

constexpr int kBodyPartCount = 30;

// Radius of body part k (the same for every character).
extern const int32_t PartRadiusTable[kBodyPartCount];

// Bit k = body part k; index = a fighter's attack set (+3704).
constexpr int kAttackSetCount = 30;
extern const uint32_t AttackPartSets[kAttackSetCount];
// The mask of an attack set; a set outside 0-29 has no live parts.
inline uint32_t AttackPartMask(int32_t set) {
  return set >= 0 && set < kAttackSetCount ? AttackPartSets[set] : 0u;
}

// Entry k = 4 x sqrt(k) rounded to the nearest integer; looked up with a squared
// distance shifted right by 4, so it gives the distance itself. The largest
// index a hit can use is 272 (two radii of at most 33 each).
constexpr int kPartDistanceCount = 274;
extern const std::array<int32_t, kPartDistanceCount> PartDistanceTable;

}  // namespace arena
