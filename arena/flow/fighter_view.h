// The fields of a fighter record that the camera, the HUD and the scene drawing
// read and write, under the names those parts use (the offsets are
// arena/fighters/record.h's; 32-bit words unless marked), and the two records'
// handle words.
#pragma once

#include <cstdint>

#include "arena/fighters/record.h"
#include "arena/machine/memory.h"

namespace arena::fighter {

constexpr uint32_t kHandleP1 = kFighterHandleP1;  // WorkRam word: address of player 1's record
constexpr uint32_t kHandleP2 = kFighterHandleP2;

constexpr uint32_t kPosX = fgt::kPosX, kPosY = fgt::kPosY, kPosZ = fgt::kPosZ;  // 16.16
constexpr uint32_t kFacing = fgt::kFacing;                                      // 16-bit angle in a 32-bit word
constexpr uint32_t kBodyFacing = fgt::kSavedFacing;                             // 16-bit angle in a 32-bit word
constexpr uint32_t kMove = fgt::kMove;                                          // current move number
constexpr uint32_t kMoveFrame = fgt::kFrame;                                    // frame within the move
constexpr uint32_t kWinnerWord = 88;              // compared with 470 by the winner camera
constexpr uint32_t kPartLists = fgt::kPartLists;  // 16 addresses of -1-terminated model lists
constexpr uint32_t kJoints = fgt::kJoints;        // 16 positions of three 16.16 words (joint j at +12 j)
constexpr uint32_t kLife = fgt::kLife;            // signed
constexpr uint32_t kMoveState = fgt::kState;      // move-state bits (fgt::kSt...)
constexpr uint32_t kRingFloor = fgt::kFloorMask;  // ring words
constexpr uint32_t kOuterGround = fgt::kOuterMask;
constexpr uint32_t kJointMatrices = fgt::kJointMatrices;  // 16 matrices of twelve 16.16 integers (48 bytes)
constexpr uint32_t kMoveRecord = fgt::kMoveRecord;        // address of the current move record (0 none)
constexpr uint32_t kStatus = fgt::kStatus;                // status bits (fgt::kSu...)
constexpr uint32_t kColourVariant = fgt::kColourVariant;  // 16-bit
constexpr uint32_t kCharacter = fgt::kCharacter;          // 16-bit, 0-8
constexpr uint32_t kColourBase = fgt::kColourBase;        // byte, signed

constexpr int kParts = 16;

// The records through their handle words (player 0 or 1).
inline uint8_t* Record(int player) { return Ptr(Ram32(player == 0 ? kHandleP1 : kHandleP2)); }
inline int32_t Field(const uint8_t* record, uint32_t offset) { return RdS32(record + offset); }
// Joint j's position coordinate c (0 x, 1 y, 2 z).
inline int32_t Joint(const uint8_t* record, int j, int c) { return RdS32(record + kJoints + 12 * j + 4 * c); }

}  // namespace arena::fighter
