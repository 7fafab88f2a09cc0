/*
 * Each fighter's joints are rebuilt, and its root point is then compared with the ring's half-size
 * and floor level to give a word of edge bits. The same test is offered on registers for any
 * point. The joints must be rebuilt before the root is read, or the bits would describe an older
 * pose.
 */
#include "arena/judge/ring_edges.h"

#include <cstdlib>

#include "arena/display/geom/draw_task.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/record.h"
#include "arena/fighters/skeleton.h"
#include "arena/machine/cpu.h"

namespace arena {

uint32_t RingEdgeBitsOf(int32_t x, int32_t y, int32_t z, int32_t h, int32_t floor) {
  uint32_t bits = 0;
  // The limits are inclusive, and a point past a corner gets one x bit and one z bit.
  if (x >= h) bits |= kRingEdgePlusX;
  if (x <= -h) bits |= kRingEdgeMinusX;
  if (z >= h) bits |= kRingEdgePlusZ;
  if (z <= -h) bits |= kRingEdgeMinusZ;
  if (bits == 0 && y < floor) {
    // Magnitudes as unsigned, so that the most negative value compares as the largest.
    const uint32_t ax = x < 0 ? 0u - static_cast<uint32_t>(x) : static_cast<uint32_t>(x);
    const uint32_t az = z < 0 ? 0u - static_cast<uint32_t>(z) : static_cast<uint32_t>(z);
    // A tie goes to x, and x = 0 counts as the minus side. With x = 3 and z = -7, the minus z edge
    // is chosen.
    if (az <= ax)
      bits = x > 0 ? kRingEdgePlusX : kRingEdgeMinusX;
    else
      bits = z > 0 ? kRingEdgePlusZ : kRingEdgeMinusZ;
  }
  return bits;
}

void Ring_EdgeBits() {
  Cpu.r[0] = RingEdgeBitsOf(static_cast<int32_t>(Cpu.r[1]), static_cast<int32_t>(Cpu.r[2]),
                            static_cast<int32_t>(Cpu.r[3]), RamS32(fight::kRingHalfSize),
                            RamS32(fight::kFloorLevel));
}

namespace {

void ringTask(uint8_t* fighter, uint32_t edgeWord) {
  // The joint routine takes the fighter in r14, so the caller's value is put back afterwards.
  const uint32_t savedR14 = Cpu.r[14];
  Cpu.r[14] = Addr(fighter);
  Skel_BuildJointsP2();
  SetRam32(edgeWord, RingEdgeBitsOf(JointX(fighter, 0), JointY(fighter, 0), JointZ(fighter, 0),
                                    RamS32(fight::kRingHalfSize), RamS32(fight::kFloorLevel)));
  Cpu.r[14] = savedR14;
}

}  // namespace

void Ring_TaskP1() { ringTask(FighterP1(), wram::kRingEdgeP1); }
void Ring_TaskP2() { ringTask(FighterP2(), wram::kRingEdgeP2); }

}  // namespace arena
