// The body parts of a fighter: 30 spheres, each fixed to one joint. Once per
// frame, after the skeleton, each fighter's part centres move into the buffer
// of previous points and the new world centres are computed through the
// player's matrix stack and kept in 1/256 units for the body-part collision;
// the same pass sets the contact bits against the ring floor and the ground
// outside it. The live attack set of the frame is published beside them.
#pragma once

#include <cstdint>

namespace arena {

constexpr int kBodyPartCount = 30;

// The joint that carries each part.
extern const uint8_t PartJointTable[kBodyPartCount];

// The points go into the four buffers of Fgt_PartPointBuffer (record.h): 30
// points (x, y, z int32 in 1/256 units, the 16.16 world position shifted right
// by 8) per player, current and previous.
constexpr uint32_t kPartBufferBytes = kBodyPartCount * 12;

// r14 = the fighter: the part points and contact bits on matrix stack 1 / 2
// (nothing while paused). r9-r14 keep their values.
void Fgt_UpdatePartPositionsP1();
void Fgt_UpdatePartPositionsP2();
// r14 = the fighter: +3704 := the move's attack set while the attack is live
// (attacking, past the wind-up, not yet past its window), else 0; +3708 := +3704.
void Fgt_SetAttackSet();
// r4, r5, r6 = a part's world point (16.16), r10 = the part's record at its
// height-allowance word, r14 = the fighter: the part's contact bits; r10 ends
// 8 bytes further on.
void Fgt_PartContactBits();
// r4 = destination, r5 = source, r6 = count of 32-bit words.
void Fgt_CopyPartBuffer();
// r4 = the part's output place (three 32-bit words), r14 = the fighter: the
// translation of the current matrix of the fighter's stack rounded to the
// nearest integers (ties to even) into r4, r5, r6 (the 16.16 point), and the
// same shifted right by 8 stored at the place.
void Fgt_RoundPartPoint();

// Native forms.
void UpdatePartPositions(uint8_t* fighter, int stack);
void SetAttackSet(uint8_t* fighter);
// allowance and zone bit of the part.
void PartContactBits(uint8_t* fighter, int32_t x, int32_t y, int32_t z, int32_t allowance, uint32_t zone);

}  // namespace arena
