// Fighter data memory: each player's fixed buffers for the motions, polygon
// model, texture and fighter data (F file) of the fighter the player uses, the
// fighter slots that say what each buffer holds, the updates that reload only
// what changed (copying or swapping between the players' buffers where the
// other player already holds the data), the motion layout into the motion
// pointer table, and the per-character part lists and win part-set tables.
#pragma once

#include <cstdint>

#include "arena/machine/memory.h"

namespace arena {

// --- Buffers (image offsets; player 1, player 2) ----------------------------------------------
constexpr uint32_t kMotionBufferP1 = 0x4B000;  // WorkRamLow
constexpr uint32_t kMotionBufferP2 = 0x72000;
constexpr uint32_t kMotionBufferBytes = 0x27000;
constexpr uint32_t kModelBufferP1 = 0x85000;  // WorkRam
constexpr uint32_t kModelBufferP2 = 0xF0000;
constexpr uint32_t kModelBufferBytes = 0xB000;
constexpr uint32_t kTextureBufferP1 = 0x34000;  // WorkRam
constexpr uint32_t kTextureBufferP2 = 0x54000;
constexpr uint32_t kTextureBufferBytes = 0x20000;
constexpr uint32_t kFDataBufferP1 = 0x9B000;  // WorkRamLow
constexpr uint32_t kFDataBufferP2 = 0xA7000;
constexpr uint32_t kFDataBufferBytes = 0xC000;
// The common motions (MOT__COM.BIN) from the start of WorkRamLow, up to player
// 1's motion buffer.
constexpr uint32_t kCommonMotionBytes = kMotionBufferP1;

inline uint8_t* MotionBuffer(int player) { return WorkRamLow + (player ? kMotionBufferP2 : kMotionBufferP1); }
inline uint8_t* ModelBuffer(int player) { return WorkRam + (player ? kModelBufferP2 : kModelBufferP1); }
inline uint8_t* TextureBuffer(int player) { return WorkRam + (player ? kTextureBufferP2 : kTextureBufferP1); }
inline uint8_t* FDataBuffer(int player) { return WorkRamLow + (player ? kFDataBufferP2 : kFDataBufferP1); }

// The motion pointer table: native addresses of the motion records by motion
// number, from WorkRamLow +0x99000 up to the first holding area at +0x9A000.
constexpr uint32_t kMotionPointerTable = 0x99000;
constexpr uint32_t kMotionPointerCount = 1024;
inline uint8_t* MotionPointerTable() { return WorkRamLow + kMotionPointerTable; }

// --- Fighter slots ------------------------------------------------------------------------------
// Indices of FighterSlots: model slot (character, + 9 for the second colour
// variant) of player 1 and 2, then motion slot (character) of player 1 and 2.
enum { kSlotModelP1 = 0, kSlotModelP2 = 1, kSlotMotionP1 = 2, kSlotMotionP2 = 3 };
struct FighterSlotsRecord {
  int32_t current[4];   // -1: empty
  int32_t previous[4];  // -2: empty
};
extern FighterSlotsRecord FighterSlots;

// 1 whenever a texture file has been loaded into the player's texture buffer;
// cleared by the character set-up that reads it.
extern uint32_t g_FighterTexLoaded[2];
// Menu-driven reloads of the fighter buffers since the ending set was opened.
extern uint32_t g_ReloadCount;

void Ld_SetFighterSlots(int32_t character1, int32_t variant1, int32_t character2, int32_t variant2);
int32_t Ld_GetSlot(int index);
void Ld_ForgetFighterSlots();
void Ld_SetModelSlots(int32_t modelSlot1, int32_t modelSlot2);
// Bit 0 player 1 unchanged, bit 1 player 2 unchanged, bit 2 player 1 now has
// player 2's former slot, bit 3 player 2 now has player 1's former slot.
uint32_t Ld_CompareMotionSlots();
uint32_t Ld_CompareModelSlots();
void Ld_UpdateMotions();
void Ld_UpdateModels();
// In main mode 7 by the comparison; in every other mode both textures load.
void Ld_UpdateTextures();
void Ld_LoadFDataBoth();
void Ld_ReloadModelsForSet();
void Ld_ReloadTexturesForSet();
void Ld_ReloadFDataForSet();
void Ld_CopyModelP2toP1();
void Ld_CopyModelP1toP2();
void Ld_SwapModels();
void Ld_CopyMotionP2toP1();
void Ld_CopyMotionP1toP2();
void Ld_SwapMotions();
void Ld_CopyTextureP2toP1();
void Ld_CopyTextureP1toP2();
void Ld_SwapTextures();
// r4 = first block, r5 = second block, r6 = length in bytes: exchanged word by
// word (length / 4 words).
void Ld_SwapBlocks();

// --- Motion layout --------------------------------------------------------------------------
struct LayoutPairWord {
  int32_t slot;
  int32_t size;
};
// table[slot] := address, then address += size taken up to a multiple of 4, for
// each pair until the slot -1. Slots outside the table are passed over.
void Ld_AssignLayout(uint8_t* table, const void* list, uint32_t base);
void Ld_LayoutCommon();
// The list of the player's character (16-bit id at FighterRecord +6620).
void Ld_LayoutP1();
void Ld_LayoutP2();

// --- Part lists and per-character tables (translated side) ------------------------------------
constexpr uint32_t kFighterRecordP1 = 0x91B84;  // WorkRam, task row 18
constexpr uint32_t kFighterRecordP2 = 0x93BE0;  // task row 19
constexpr uint32_t kFighterCharacterId = 6620;  // 16-bit
constexpr uint32_t kFighterBodyData = 56;
constexpr uint32_t kFighterPartLists = 616;
constexpr uint32_t kSlotWordP1 = 0x9EAC8;     // WorkRam: model slot words
constexpr uint32_t kSlotWordP2 = 0x9EACC;
constexpr uint32_t kCharPointerP1 = 0x9EAD0;  // per-character (win part-set) table words
constexpr uint32_t kCharPointerP2 = 0x9EAD4;

// r14 = the player's FighterRecord: the part-list index (word 5 of its
// BodyData) selects the entry of the player's part-list table whose 16 list
// addresses go to +616. Player 1's index is also kept in its slot word.
void Fdat_SetPartListsP1();
void Fdat_SetPartListsP2();
void Fdat_FetchLoadedCharP1();
void Fdat_FetchLoadedCharP2();
void Fdat_SelectCharTableP1();
void Fdat_SelectCharTableP2();

// The native tables built from this build's part-list and win part-set tables:
// entry [slot][joint] of a player's part-list table, and entry [slot] of its
// per-character table (0 for the boss slots).
uint32_t Fdat_PartListAddress(int player, int slot, int joint);
uint32_t Fdat_CharTableAddress(int player, int slot);

// Test support: slots, flags, counters and the built tables as at program start.
void Fdat_ResetForTests();

}  // namespace arena
