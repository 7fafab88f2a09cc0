// This build's own values for the tables that arena carries built in and whose
// values belong with its motion and model data: the motion layout lists, the
// model layout of the P_/P1 model files, the part-list tables and the win
// part-set tables. The data-set generator writes files that agree with them.
//
// Each table family is reached through one pointer (g_...), so that a test can
// put a table of its own in its place and restore the built-in one afterwards.
#pragma once

#include <cstdint>

#include "content/arena/table_pointer.h"

namespace content::arena {

// --- Characters -------------------------------------------------------------------------
// Characters 0-8 in the game's order; model slot = character + 9 for the second
// colour variant.
constexpr int kCharacterCount = 9;
constexpr int kBossCharacter = 8;
constexpr int kModelSlotCount = 18;
extern const char* const kCharacterCodes[kCharacterCount];  // "RNK", "SRO", ..., "ZEK"

// --- Motion layout lists ------------------------------------------------------------------
// A list is a run of (motion number, record size in bytes) pairs ended by a
// motion number of -1. The records lie back to back in their file, each starting
// at a multiple of 4 bytes.
struct LayoutPair {
  int32_t slot;
  int32_t size;
};
constexpr int kLayoutCharacterRoom = 14;  // entries 9-13 are empty lists
struct MotionLayoutTable {
  const LayoutPair* common;                              // MOT__COM.BIN
  const LayoutPair* perCharacter[kLayoutCharacterRoom];  // MOT_<character>.BIN
};
// Made from the move set (moveset.cpp) when first read.
const MotionLayoutTable& builtinMotionLayouts();
extern TablePointer<MotionLayoutTable> g_MotionLayouts;

// Number of pairs before the end mark, and the bytes the records take with each
// one rounded up to a multiple of 4.
int layoutCount(const LayoutPair* list);
uint32_t layoutBytes(const LayoutPair* list);

// --- Model layout of the P_/P1 files -------------------------------------------------------
// Every model file of this build holds float models at fixed offsets of the
// player's 0xB000-byte model buffer: one body model per joint (joints 0-15,
// joint 2 the head) and the eight head-piece models at the offsets the head
// lists of the fighter engine name.
constexpr int kJointCount = 16;
constexpr uint32_t kModelBufferBytes = 0xB000;
extern const uint32_t kJointModelOffsets[kJointCount];
constexpr int kHeadModelCount = 8;
extern const uint32_t kHeadModelOffsets[kHeadModelCount];  // 0x1750 ... 0x4180
// The room each model has in the file (up to the next model).
constexpr uint32_t kModelRoom = 0x200;
// Models past the head lists' places, named by the win poses' lists: the head
// with the face of a shout (every other 8 frames of a win pose show it in the
// head's place), and SRO's bare head once its cap is off (the hair over its
// crown and the locks beside its face).
constexpr uint32_t kShoutHeadOffset = 0x4380;
constexpr uint32_t kSroBareOffsets[3] = {0x4800, 0x4A80, 0x4D00};
constexpr uint32_t kModelFileBytes = 0x4F80;
// The head model of a character's head list: SRO wears its cap in the first
// place and its head in the second.
constexpr uint32_t headModelOffset(int character) { return character == 1 ? 0x1F90 : 0x1750; }

// --- Part lists --------------------------------------------------------------------------------
// A part list names up to 8 models by their offset in the player's model buffer;
// arena turns it into the -1-terminated list of native model addresses.
constexpr int kPartListMax = 8;
struct PartListDesc {
  int32_t count;
  uint32_t offsets[kPartListMax];
};
// Per model slot the lists of joints 0-15.
struct PartListTable {
  PartListDesc slots[kModelSlotCount][kJointCount];
};
extern const PartListTable kPartLists;
extern const PartListTable* g_PartLists;

// --- Win part-set tables --------------------------------------------------------------------
// Per model slot a table of head lists, one per 8 frames of the win motion (32
// entries cover the longest move of 255 frames); the boss slots 8 and 17 have
// none.
constexpr int kWinFrames = 32;
struct WinPartSet {
  PartListDesc frames[kWinFrames];
};
struct WinPartSetTable {
  const WinPartSet* slots[kModelSlotCount];  // nullptr = none
};
extern const WinPartSetTable kWinPartSets;
extern const WinPartSetTable* g_WinPartSets;
// A win pose's lists for a head list: the list, and every second 8 frames the
// same list with the shouting head (kShoutHeadOffset) in `headOffset`'s place.
WinPartSet makeShoutingWinSet(const PartListDesc& head, uint32_t headOffset);
// SRO's head list without its cap: its head, the hair over its crown, the hair
// at its back, its neck, the place of its ears and its locks.
constexpr PartListDesc kSroBareHeadList = {7, {0x1F90, kSroBareOffsets[0], 0x2F30, 0x34B0, 0x3A10, kSroBareOffsets[1], kSroBareOffsets[2]}};

// All pointers back to the built-in tables.
void restoreBuiltinTables();

}  // namespace content::arena
