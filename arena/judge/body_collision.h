// Body-part collision: which body parts of each fighter the opponent's live
// attack parts touched during the frame just simulated, and how deep the deepest
// overlap of any two parts is.
//
// Each fighter is 30 spheres (radii in PartRadiusTable) that moved in a straight
// line from their previous to their current centre (the part points, 1/256
// units). Two spheres touch when their centres come closer than the sum of their
// radii at some common moment of that movement. A broad phase rules out, axis by
// axis, the pairs whose swept extents lie in clearly separate 16-unit cells of a
// 64-cell grid around the midpoint of the two roots; the pair phase tests the
// remaining pairs at their closest approach (in 1/256 of the frame).
#pragma once

#include <cstdint>

#include "arena/judge/collision_tables.h"

namespace arena {

// 30 points of (x, y, z) in 1/256 units.
using PartPointBuffer = int32_t[kBodyPartCount][3];

struct CollisionInput {
  const PartPointBuffer* current1;   // player 1
  const PartPointBuffer* previous1;
  const PartPointBuffer* current2;   // player 2
  const PartPointBuffer* previous2;
  int32_t midpoint[3];    // of the two roots, 1/256 units
  uint32_t attackMask1;   // AttackPartSets of player 1's attack set
  uint32_t attackMask2;
};

struct CollisionResult {
  uint32_t hits1;    // player 1's parts touched by player 2's live parts (bit k = part k)
  uint32_t hits2;    // player 2's parts touched by player 1's live parts
  int32_t deepest;   // deepest overlap of any two parts, 1/256 units (0 when none)
};

// The broad phase: for each of player 1's parts the set of player 2's parts that
// lie apart from it on at least one axis (bits 30 and 31 are always set).
void Judge_BroadPhase(const CollisionInput& in, uint32_t ruledOut[kBodyPartCount]);
// The pair phase over the pairs the broad phase left.
CollisionResult Judge_PartPairs(const CollisionInput& in, const uint32_t ruledOut[kBodyPartCount]);
// The closest-approach moment: the smaller of 256 a / b (rounded down) and 255,
// by eight steps of a shift-and-subtract division (a >= 0, b > 0).
int32_t Judge_PpDivide8(int32_t a, int32_t b);
// Both phases.
CollisionResult Judge_CollidePoints(const CollisionInput& in);

// 1 while a collision program runs, else 0.
extern uint8_t g_CollisionBusy;
// A copy of the last results: hits1, hits2, deepest.
extern uint32_t g_CollisionResult[3];

// No arguments (reads g_FighterP1, g_FighterP2, the part points and the attack
// sets): r9 := player 1's parts hit by player 2's live parts, r10 := player 2's
// parts hit by player 1's, r11 := the deepest overlap. When either byte of
// g_SkipBodyCollision is set, both are cleared and the three results are 0.
void Judge_BodyCollision();

}  // namespace arena
