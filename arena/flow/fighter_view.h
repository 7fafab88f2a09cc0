// The fields of a fighter record that the camera, the HUD and the scene drawing
// read and write, by their offsets in the record (image offsets: 32-bit words
// unless marked), and the two records' handle words.
#pragma once

#include <cstdint>

#include "arena/machine/memory.h"

namespace arena::fighter {

constexpr uint32_t kHandleP1 = 0x9EE00;  // WorkRam word: address of player 1's record
constexpr uint32_t kHandleP2 = 0x9EE04;

constexpr uint32_t kPosX = 16, kPosY = 20, kPosZ = 24;  // 16.16
constexpr uint32_t kFacing = 44;       // 16-bit angle in a 32-bit word
constexpr uint32_t kBodyFacing = 52;   // 16-bit angle in a 32-bit word
constexpr uint32_t kMove = 64;         // current move number
constexpr uint32_t kMoveFrame = 80;    // frame within the move
constexpr uint32_t kWinnerWord = 88;   // compared with 470 by the winner camera
constexpr uint32_t kPartLists = 616;   // 16 addresses of -1-terminated model lists
constexpr uint32_t kJoints = 864;      // 16 positions of three 16.16 words (joint j at +12 j)
constexpr uint32_t kLife = 1260;       // signed
constexpr uint32_t kMoveState = 1304;  // move-state bits
constexpr uint32_t kRingFloor = 3712;  // ring words
constexpr uint32_t kOuterGround = 3716;
constexpr uint32_t kJointMatrices = 3968;  // 16 matrices of twelve 16.16 integers (48 bytes)
constexpr uint32_t kMoveRecord = 6084;     // address of the current move record (0 none)
constexpr uint32_t kStatus = 6100;         // status bits
constexpr uint32_t kColourVariant = 6580;  // 16-bit
constexpr uint32_t kCharacter = 6620;      // 16-bit, 0-8
constexpr uint32_t kColourBase = 7372;     // byte, signed

constexpr int kParts = 16;

// Status bits.
constexpr uint32_t kStatusMirrored = 0x100000;
constexpr uint32_t kStatusFacingAway = 0x200000;
constexpr uint32_t kStatusKnockedOut = 0x08000000;

// The records through their handle words (player 0 or 1).
inline uint8_t* Record(int player) { return Ptr(Ram32(player == 0 ? kHandleP1 : kHandleP2)); }
inline int32_t Field(const uint8_t* record, uint32_t offset) { return RdS32(record + offset); }
// Joint j's position coordinate c (0 x, 1 y, 2 z).
inline int32_t Joint(const uint8_t* record, int j, int c) { return RdS32(record + kJoints + 12 * j + 4 * c); }

}  // namespace arena::fighter
