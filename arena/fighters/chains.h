// Hair and cloth chains: strands of nodes hung from the head (joint 2) or the
// lower body (joint 9). Each frame a chain's root is carried by its joint; every
// further node keeps its momentum, falls under a small gravity, drifts along
// world x, is pushed out of spheres round the body, rests on the floor, is
// pulled back to its rest length from the node before it and loses a quarter of
// its speed; each segment is drawn as a small built-in model along it.
//
// The chains of a player live in the ChainRecord (the 1536-byte task record of
// row 22 or 23, never run by the task walk): +12 the floor-lying counter, from
// +164 the node slots of 60 bytes.
#pragma once

#include <cstdint>

namespace arena {

namespace chain {
constexpr uint32_t kFloorCounter = 12;
constexpr uint32_t kNodes = 164;
constexpr uint32_t kNodeBytes = 60;
constexpr int kNodeSlots = 22;
// Node fields.
constexpr uint32_t kPos = 0;        // x, y, z 16.16
constexpr uint32_t kVel = 12;       // further nodes: velocity
constexpr uint32_t kSegment = 24;   // PartList of the segment that starts here (0 on a last node)
constexpr uint32_t kKind = 28;      // 0 head, 1 lower body
constexpr uint32_t kAttach = 32;    // root: attach offset x, y, z; further: +32 on-floor flag,
constexpr uint32_t kOnFloor = 32;   //   +36 and +40 the two sphere radii
constexpr uint32_t kRadius1 = 36;
constexpr uint32_t kRadius2 = 40;
constexpr uint32_t kAngleX = 44;    // orientation of the segment that starts here
constexpr uint32_t kAngleZ = 48;
constexpr uint32_t kAngleY = 52;
constexpr uint32_t kRestLength = 56;
constexpr uint32_t kRecordBytes = 1536;
}  // namespace chain

constexpr uint32_t kChainHandleP1 = 0x9EE60;  // task row 22
constexpr uint32_t kChainHandleP2 = 0x9EE64;  // task row 23
constexpr uint32_t kChainRecordP1 = 0x95C5C;
constexpr uint32_t kChainRecordP2 = 0x9625C;
constexpr int32_t kChainP2LowerRadius = 0x3B00;

// The chain tables (the same numbers for both model sets).
struct ChainDef {
  int anchorJoint;    // 2 head, 0 lower body (the anchor position at build time)
  int kind;           // 0 head, 1 lower body
  int32_t attach[3];  // in the anchor joint's frame
  int further;        // further nodes
  int32_t restLength;
  int32_t radius1, radius2;
  int32_t offsets[6][3];  // rest offsets of the further nodes from the anchor, world axes
};
struct CharacterChains {
  int count;
  ChainDef chains[3];
};
// By character id 0-9 (entry 9 has none).
extern const CharacterChains kCharacterChains[10];

// The chain record of a player (0 or 1).
uint8_t* ChainRecordOf(int player);

// r14 = the ChainRecord.
void Chain_ClearP1();
void Chain_ClearP2();
void Chain_InitP1();
void Chain_InitP2();
void Chain_StepP1();
void Chain_StepP2();
void Chain_ReinitP1();
void Chain_ReinitP2();
void Chain_ReinitBoth();
// Rows 22 and 23: replace the routine by the clear.
void Chain_RowTaskP1();
void Chain_RowTaskP2();
// Writes `value` into `count` consecutive 32-bit words (count at least 1).
void Chain_FillWords(uint32_t* destination, uint32_t value, int32_t count);

// Natively: build (positions too unless `keepPositions`) and one step.
void ChainInit(uint8_t* record, int player, bool keepPositions);
void ChainStep(uint8_t* record, int player);
// The approximate length of a vector: the largest component plus half of each other.
int32_t ChainApproxLength(int32_t a, int32_t b, int32_t c);

}  // namespace arena
