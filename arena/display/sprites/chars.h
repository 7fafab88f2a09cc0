// Sprite characters: the 1000-entry character table that turns a character
// number into a sprite-memory address and size, its native companion with the
// power-of-two texture size and routine flag each character was converted
// under, and the registration of the character sets: the common texture-table
// characters, the current stage's characters with their colour-RAM palettes,
// and the two fighters' characters built from the 24-bit images of their
// texture packs.
//
// Numbers 0-199 are the texture table and the stage, 200-599 player 1,
// 600-999 player 2 (the draw passes reach player 2's as 400 + 200..599).
//
// ColorRam is a console memory image like WorkRam: colour entry n (console
// byte 2n) is the 16-bit item at image offset 2n XOR 2 (ConRd16/ConWr16).
//
// Built in chars.cpp; the colour-RAM palettes and the stage palette table in
// char_palettes.cpp.
#pragma once

#include <cstdint>

#include "arena/machine/memory.h"

namespace arena {

// --- Character table (WorkRam) ------------------------------------------------------------------
// Entry n, one 32-bit word at 0xA60F8 + 4n: the sprite-memory address / 8 in the
// low half, the size word (bits 8-13 width / 8, bits 0-7 height) in the high half.
constexpr uint32_t kCharTable = 0xA60F8;
constexpr uint32_t kCharCount = 1000;
// 0 for numbers outside the table.
inline uint32_t CharTableEntry(uint32_t n) { return n < kCharCount ? Ram32(kCharTable + 4 * n) : 0; }

// Companion entries (native): size = full size class of the width (low half)
// and of the height (high half); routine flag 1 = the texture has texels 0 (the
// keyed routine), 0 = opaque.
struct CharInfoRecord {
  uint32_t size;
  uint32_t routineFlag;
};
static_assert(sizeof(CharInfoRecord) == 8);
extern CharInfoRecord CharInfoEntry[kCharCount];

// --- Fixed places (WorkRam) ---------------------------------------------------------------------
constexpr uint32_t kSpriteMemory = 0x4000;        // sprite-memory address a lies at WorkRam 0x4000 + a
constexpr uint32_t kCharList = 0x7B000;           // the packed character list
constexpr uint32_t kCharListRoom = 0x9000;        // up to the end of sprite memory
constexpr uint32_t kImagePackP1 = 0x34000;        // player 1's texture pack
constexpr uint32_t kImagePackP2 = 0x54000;
constexpr uint32_t kCharRecordsP1 = 0x52000;      // 400 records of 8 bytes
constexpr uint32_t kCharRecordsP2 = 0x72000;
constexpr uint32_t kPlayerCharAddress = 0x30000;  // sprite-memory address of the first image
constexpr uint32_t kPlayerCharCount = 400;

// --- Constant palettes (16 colour-RAM entries each) ------------------------------------------------
enum CharPalette {
  kPalT1, kPalT2, kPalS2, kPalS3, kPalS4, kPalS5, kPalS6, kPalS7, kPalS8, kPalS9,
  kPalS10, kPalS11, kPalS12, kPalS13, kPalS14, kPalS15, kPalS16, kPalS17, kCharPaletteCount
};
extern const uint16_t CharPalettes[kCharPaletteCount][16];
// By stage (the stage word AND 15, 0-9): table A goes to ColorRam byte 0x1C0,
// table B to 0x1A0.
constexpr int kStagePaletteRows = 10;
extern const uint8_t StagePaletteA[kStagePaletteRows];
extern const uint8_t StagePaletteB[kStagePaletteRows];

// --- Registration ------------------------------------------------------------------------------------
// Native form of Chr_SetChar: entry n := (address / 8, ((width / 8) AND 0x3F) x
// 256 + (height AND 0xFF)); the companion := (full size classes, flag). Numbers
// outside 0-999 are not registered.
void Chr_Register(uint32_t n, uint32_t address, int32_t width, int32_t height, uint32_t routineFlag);
// r4 = n, r5 = sprite-memory address, r6 = width, r7 = height; routine flag 1
// (Chr_SetChar) or 0 (Chr_SetCharOpaque).
void Chr_SetChar();
void Chr_SetCharOpaque();
// r8 = list pointer: r4 := the high half of the word at r8 (signed), r6 := its
// bits 8-15, r7 := bits 0-7; r8 += 2.
void Chr_ReadListEntry();

// The texture-table characters: TEXTURE.BIN and TEX_TABL.BIN loaded, palettes T1
// and T2 into ColorRam 0x180 and 0x1A0, every list entry converted (palette base
// 384) and registered, then Pcov_CharsLoadedHook.
void Chr_LoadTextureTable();
// The stage's palettes (by the stage word) and characters: list entries 1-46 at
// full size with palette base 384, 47-55 at half size with 448, the rest at
// half size with 480.
void Chr_SetupStage();
// A player's characters: when a new pack was loaded, every image converted with
// the player's colours and registered (with a 4 x 4 placeholder for the numbers
// left over) and the pack's palette block taken; otherwise the 400 characters
// registered again from their records.
void Chr_SetupPlayer1();
void Chr_SetupPlayer2();
// Characters 16-46 converted again as one-colour silhouettes (colour 13).
void Chr_RecolorCharacters16to46();

// Test support: the companion table and the players' conversion state as at
// program start.
void Chr_ResetForTests();

}  // namespace arena
