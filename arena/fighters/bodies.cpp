// The joint offset tables, BodyData records and character blocks.
#include "arena/fighters/bodies.h"

#include "arena/machine/memory.h"
#include "content/arena/fighter_content.h"

namespace arena {

// Builds on request the linked records that describe a character's body through 32-bit addresses.
// BodyDataOf and CharacterBlockOf check the id, reduce the colour variant to 0 or 1 and let
// refresh fill static records, so a returned pointer stays valid while a later call may rewrite
// what it points at. A block leads to the BodyData record of the same character and variant, and
// that record to a joint table which several characters may share.
const char* const kCharacterCode[kCharacters] = {"RNK", "SRO", "HOL", "TAV", "DNR", "LNN", "OSK", "VUN", "ZEK"};

const int32_t kBodyWeight[kCharacters] = {75 << 16, 65 << 16, 110 << 16, 95 << 16, 70 << 16,
                                          55 << 16, 65 << 16, 50 << 16,  220 << 16};

namespace {

// One table per build of body; the legs are the same for every character.
constexpr JointOffsetTable makeTable(int32_t neck, int32_t shoulderX, int32_t shoulderY, int32_t shoulderZ,
                                     int32_t upperArm, int32_t foreArm) {
  // Entries 3 and 6 differ only in the sign of z, as do 10 and 13, which makes the two sides
  // mirror images.
  return JointOffsetTable{{
      {0, 0, 0},
      {0, 0, 0},
      {neck, 0, 0},
      {shoulderX, shoulderY, -shoulderZ},
      {upperArm, 0, 0},
      {foreArm, 0, 0},
      {shoulderX, shoulderY, shoulderZ},
      {upperArm, 0, 0},
      {foreArm, 0, 0},
      {0, 0, 0},
      {0x30a3, 0, -0x170a},
      {0x63d7, 0, 0},
      {0x70a3, 0, 0},
      {0x30a3, 0, 0x170a},
      {0x63d7, 0, 0},
      {0x70a3, 0, 0},
  }};
}

constexpr JointOffsetTable kTableA = makeTable(0x63d7, 0x47ae, 0, 0x3d70, 0x428f, 0x35c2);  // RNK, SRO, DNR, OSK
constexpr JointOffsetTable kTableB = makeTable(0x5eb8, 0x4ccc, 0, 0x3d70, 0x47ae, 0x35c2);  // HOL
constexpr JointOffsetTable kTableC = makeTable(0x5eb8, 0x4ccc, 0, 0x3d70, 0x451e, 0x35c2);  // TAV
constexpr JointOffsetTable kTableD = makeTable(0x50a3, 0x4041, 0x49b, 0x2c08, 0x4041, 0x374b);  // LNN, VUN
constexpr JointOffsetTable kTableE = makeTable(0x6147, 0x570a, 0, 0x2666, 0x428f, 0x3333);  // ZEK

const JointOffsetTable* const kTableOf[kCharacters] = {&kTableA, &kTableA, &kTableB, &kTableC, &kTableA,
                                                       &kTableD, &kTableA, &kTableD, &kTableE};

BodyDataRecord g_bodies[2][kCharacters];
CharacterBlock g_blocks[2][kCharacters];

void refresh(int v, int c) {
  const content::arena::BodyPartTables* parts = content::arena::g_BodyPartTables;
  BodyDataRecord& b = g_bodies[v][c];
  b.jointOffsets = Addr(kTableOf[c]);
  // Zero marks an absent part table; reading the content pointer on every refresh picks up tables
  // loaded after an earlier call.
  b.bodyParts = parts && parts->perCharacter[c] ? Addr(parts->perCharacter[c]) : 0;
  b.character = static_cast<uint32_t>(c);
  // Character 4 in the second variant gets 4 + 9 = 13.
  b.partListIndex = static_cast<uint32_t>(c + 9 * v);
  CharacterBlock& k = g_blocks[v][c];
  k.bodyData = Addr(&b);
  k.weight = kBodyWeight[c];
  k.index = static_cast<uint32_t>(c);
  k.zero = 0;
}

int variantIndex(int variant) { return variant != 0 ? 1 : 0; }

}  // namespace

// A reference cannot be null, so an id out of range gets character 0's table, while the two
// functions below return nullptr.
const JointOffsetTable& JointOffsetsOf(int character) {
  return *kTableOf[character >= 0 && character < kCharacters ? character : 0];
}

const BodyDataRecord* BodyDataOf(int character, int variant) {
  if (character < 0 || character >= kCharacters) return nullptr;
  int v = variantIndex(variant);
  refresh(v, character);
  return &g_bodies[v][character];
}

const CharacterBlock* CharacterBlockOf(int character, int variant) {
  if (character < 0 || character >= kCharacters) return nullptr;
  int v = variantIndex(variant);
  // This also fills the BodyData record, so the block's address leads to a complete record even if
  // BodyDataOf has not run.
  refresh(v, character);
  return &g_blocks[v][character];
}

}  // namespace arena
