// This build's own menu pictures: the menu graphics file VS_CG.BIN (the option,
// SPECIAL CONFIG, versus records and save-error screens as LZSS-packed
// characters and cell blocks at their fixed offsets), the team battle's picture
// atlas teamdata.bin, the certification result's danidata.bin and the name
// entry's letter ring RING.BIN.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::arena {

using Bytes = std::vector<uint8_t>;

// VS_CG.BIN as it is loaded (without a byte swap): every block at its fixed
// offset; `error` names a block that does not fit before the next one.
Bytes makeVsCgFile(std::string* error = nullptr);
// The console-order contents (a block at console offset a is at a here).
Bytes makeVsCgImage(std::string* error = nullptr);

// VS_CG.BIN's blocks of the versus records' detail screen, by record row 0-8
// (console offsets): the fighter's name picture (an 8 x 2 cell block of the
// detail screen's characters), the portrait (a 10 x 6 cell block of the text
// map and its LZSS-packed characters) and a 256-colour palette (big-endian
// colour words) for colour entries 256-511.
// The colour entry of the option screen's SPECIAL label (its last row). The
// other row labels take entry 17 + row; the SPECIAL row's would be entry 28,
// which is player 1's life colour, so it has a spare entry of its own. The
// screen's colour list leaves that entry at the plates' colour, so the label
// shows only once the row is unlocked.
constexpr uint8_t kVsCgSpecialLabelEntry = 30;

constexpr uint32_t kVsCgDetailNames = 0x6600;
constexpr uint32_t kVsCgDetailNameBytes = 0x24;
constexpr uint32_t kVsCgDetailPalettes = 0x6800;
constexpr uint32_t kVsCgDetailPaletteBytes = 0x200;
constexpr uint32_t kVsCgDetailPortraitCells = 0x7A00;
constexpr uint32_t kVsCgDetailPortraitCellBytes = 0x80;
constexpr uint32_t kVsCgDetailPortraits = 0x7E80;
constexpr uint32_t kVsCgDetailPortraitRoom = 0x800;
constexpr uint32_t kVsCgBytes = kVsCgDetailPortraits + 9 * kVsCgDetailPortraitRoom;

// teamdata.bin: every picture at its offset, a frame and its caption in the team
// palette's colours; 1,036,176 bytes.
Bytes makeTeamDataFile();
constexpr uint32_t kTeamDataFileBytes = 1036176;
// danidata.bin: the certification pictures; 0x75600 bytes.
Bytes makeDaniDataFile();
constexpr uint32_t kDaniDataFileBytes = 0x75600;

// RING.BIN (before its load swap): 32 model offsets, then 32 letter models,
// model k at ring angle k x 0x800, each one face drawn as the sprite character
// of its letter (kRingLetterCharacter + the letter's index in the entry's
// letters).
Bytes makeRingImage();

// The name entry's letters in the order of their indices: the delete mark, the
// end mark, then what a name can hold.
constexpr char kRingLetters[33] = "^[ABCDEFGHIJKLMNOPQRSTUVWXYZ@_>?";
// The ring's letters are the sprite characters 16-47 of the texture table
// (16 x 16, 4 bits a texel; the name entry draws 16-46 in one colour).
constexpr int kRingLetterCharacter = 16;
constexpr int kRingLetterSize = 16;
// The 4-bit texels of letter index i (0-31), rows from the top, the left pixel
// in the high nibble; the letter's texels are 3, the rest 0.
Bytes ringLetterCharacter(int index);

}  // namespace content::arena
