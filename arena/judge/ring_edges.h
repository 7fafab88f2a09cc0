// Ring edges: the ring is a square centred on the origin of the x-z plane with
// half-size g_RingHalfSize. The edge bits tell on which sides a point lies at or
// beyond the edges, or, for a point below the floor limit inside the square,
// which edge it is nearest to.
#pragma once

#include <cstdint>

namespace arena {

constexpr uint32_t kRingEdgePlusX = 0x2;
constexpr uint32_t kRingEdgeMinusX = 0x4;
constexpr uint32_t kRingEdgePlusZ = 0x8;
constexpr uint32_t kRingEdgeMinusZ = 0x10;

// The edge bits of (x, y, z) for half-size h and floor limit `floor` (16.16).
uint32_t RingEdgeBitsOf(int32_t x, int32_t y, int32_t z, int32_t h, int32_t floor);

// r1, r2, r3 = x, y, z: r0 := the edge bits against g_RingHalfSize and
// g_FloorLevel. r4-r7 and r11 are scratch.
void Ring_EdgeBits();
// g_RingEdgeP1 / g_RingEdgeP2 := the bits of that fighter's root point, after
// its joints are rebuilt (on matrix stack 2); r14 is kept.
void Ring_TaskP1();
void Ring_TaskP2();

}  // namespace arena
