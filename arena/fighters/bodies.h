// The per-character body records: the joint offset tables of the skeleton, the
// BodyData records whose address a fighter keeps at +56, and the 16-byte
// character blocks from which the fighter set-up takes them.
#pragma once

#include <cstdint>

#include "arena/fighters/skeleton.h"

namespace arena {

constexpr int kCharacters = 9;
constexpr int kBossCharacter = 8;
// File codes by character id: RNK, SRO, HOL, TAV, DNR, LNN, OSK, VUN, ZEK.
extern const char* const kCharacterCode[kCharacters];

// The joint offset table of a character (both colour variants share it).
const JointOffsetTable& JointOffsetsOf(int character);

// BodyData (one per character and colour variant, 32 bytes): word 0 the address
// of the JointOffsetTable, word 1 the address of the body-part table (30 x 20
// bytes), word 2 the character id, word 5 the part-list index (the model slot:
// character, + 9 for the second variant).
struct BodyDataRecord {
  uint32_t jointOffsets;
  uint32_t bodyParts;
  uint32_t character;
  uint32_t reserved[2];
  uint32_t partListIndex;
  uint32_t pad[2];
};
static_assert(sizeof(BodyDataRecord) == 32);
// The record of a character and colour variant (0, or -1 / 1 for the second).
const BodyDataRecord* BodyDataOf(int character, int variant);

// Character block (16 bytes): BodyData address, body weight 16.16, character
// index, 0; one table per colour variant.
struct CharacterBlock {
  uint32_t bodyData;
  int32_t weight;
  uint32_t index;
  uint32_t zero;
};
static_assert(sizeof(CharacterBlock) == 16);
const CharacterBlock* CharacterBlockOf(int character, int variant);
// Body weights by character id (16.16).
extern const int32_t kBodyWeight[kCharacters];

}  // namespace arena
