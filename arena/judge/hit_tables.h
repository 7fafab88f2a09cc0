// Constant tables of the hit test and the reactions: the hit classes, the
// reaction records, the zone reactions, the hit-sound sets and the move lists
// by which the judge recognises particular moves.
#pragma once

#include <cstdint>

namespace arena {

// --- Hit classes (index = the attacker's hit class byte +7026, 0-3) -------------------------
struct HitClass {
  int32_t baseScale;         // 16.16
  int32_t elevation;         // 16-bit angle
  int32_t scale;             // 16.16
  int32_t fallingElevation;  // 16-bit angle
  int32_t fallingScale;      // 16.16
};
constexpr int kHitClassCount = 4;
extern const HitClass HitClassTable[kHitClassCount];
// The class of a hit class byte; a byte outside 0-3 is taken as class 0.
inline const HitClass& HitClassOf(uint32_t c) { return HitClassTable[c < kHitClassCount ? c : 0]; }

// --- Reaction records (index 1-22 = the low byte of the attacker's word +6172) -------------
// kinds: the reaction kinds present (1 hit, 2, 4 guard, 8 low-guard variant, 0x10
// down, 0x20 down while lying); layout: the column bits (4 behind, 2 defender
// low, 1 side). For each present kind in increasing bit order a block of
// 2^(layout bits set) move numbers follows (bit 15 of a move = play mirrored).
constexpr uint32_t kReactHit = 0x1;
constexpr uint32_t kReactGuard = 0x4;
constexpr uint32_t kReactLowGuard = 0x8;
constexpr uint32_t kReactDown = 0x10;
constexpr uint32_t kReactDownLying = 0x20;
constexpr uint32_t kLayoutBehind = 0x4, kLayoutLow = 0x2, kLayoutSide = 0x1;

struct ReactionRecord {
  uint8_t kinds;
  uint8_t layout;
  uint8_t count;      // moves present (checked against kinds and layout)
  int16_t moves[8];
};
constexpr int kReactionRecordCount = 22;
// Record r (1-22) is entry r - 1; nullptr for 0 and for any value above 22.
const ReactionRecord* ReactionRecordOf(uint32_t r);
extern const ReactionRecord ReactionTable[kReactionRecordCount];

// --- Zone reactions -----------------------------------------------------------------------
// Index 2 b + (power < 15 ? 1 : 0), b = the lowest set bit of the hit-zone word (0-15).
constexpr int kZoneReactionCount = 32;
extern const int16_t ZoneReactionTable[kZoneReactionCount];
// The hit zone of each of the 30 body parts (shared by every character).
extern const uint16_t PartZoneBits[30];

// --- Hit sounds ---------------------------------------------------------------------------
// Set s (1-10) = the attacker's byte +7045: voices queued in order, 0 ends.
constexpr int kHitSoundSetCount = 10;
extern const uint8_t HitSoundSets[kHitSoundSetCount][3];
// The list of set s, or nullptr for 0 and any value above 10.
const uint8_t* HitSoundSetOf(uint32_t s);

// --- Move lists of the judge ---------------------------------------------------------------
// 1: moves of a close contact that is pressed eight times deeper; 2: moves that
// keep the line of action; 3: moves that may hit behind; 4: a lying attack that
// needs the attacking state bit.
extern const uint16_t JudgeMoveList1[7];
extern const uint16_t JudgeMoveList2[13];
extern const uint16_t JudgeMoveList3[3];
constexpr uint32_t kJudgeMoveList4 = 825;
bool InJudgeMoveList1(uint32_t move);
bool InJudgeMoveList2(uint32_t move);
bool InJudgeMoveList3(uint32_t move);

// --- Play-record move lists -----------------------------------------------------------------
extern const uint16_t PlayRecGrabMoves[5];   // counted at +28
constexpr uint32_t kPlayRecMove510 = 510;    // counted at +20
extern const uint16_t PlayRecSpecialMoves[7];  // counted at +29

}  // namespace arena
