// The options mode (main modes 16/17 and 34/35): the option screen with the
// match rules and the sound, voice and music tests, the SPECIAL CONFIG screen
// and the versus records screens, as a machine of options sub-modes; the menu
// graphics file VS_CG.BIN and the text colours the menu screens share.
// Built in options_mode.cpp; the versus records screens in versus_records.cpp.
#pragma once

#include <cstdint>

namespace arena {

void Opt_Enter();  // 16, 34
void Opt_Run();    // 17, 35
void Opt_SwapPads();
void Opt_ResetDefaults();
void Opt_CheckStandard();
void Opt_LoadMenuGraphics();
void Opt_Leave();
void Opt_LoadTextColours();  // r4 = table of six pointers to lists of nine colours
// The sub-modes.
void Opt_ScreenSetup();    // 1
void Opt_ScreenLoop();     // 2
void Opt_RecordsSetup();   // 3
void Opt_RecordsLoop();    // 4
void Opt_RecordsDetailSetup();  // 5
void Opt_RecordsDetailLoop();   // 6
void Opt_SpecialSetup();   // 9
void Opt_SpecialLoop();    // 10
void Opt_RecordsClearConfirm();  // 11
void Opt_AdjustLife(int player, int option);
void Opt_RecordsPrintTable();

// Native forms.
void Opt_LoadTextColoursFrom(const uint16_t lists[6][9]);
// LZSS block at a VS_CG.BIN offset into `out` (nothing when the offset lies past
// the loaded file).
void Opt_Unpack(uint32_t offset, uint8_t* out);
// The cell block at a VS_CG.BIN offset (console layout) to a menu-map byte
// offset, each cell + attribute + base (nothing past the loaded file).
void Opt_CopyVsBlock(uint32_t offset, uint32_t cellOffset, uint32_t attribute, uint32_t base);
// An LZSS-packed big-endian cell block at a VS_CG.BIN offset to a menu-map byte
// offset (through the scratch area).
void Opt_CopyPackedBlock(uint32_t offset, uint32_t cellOffset, uint32_t attribute, uint32_t base);

// The colour lists.
extern const uint16_t OptScreenTextColours[6][9];
extern const uint16_t OptRecordsTextColours[6][9];
extern const uint16_t OptScreenColours[32];
extern const uint16_t OptMenuPalette[256];
// The row tables of the option screen.
extern const uint8_t OptRowValueCounts[13];
extern const uint32_t OptRowCells[13];
extern const uint32_t OptValuePictures[5][5];
// The test rows' names.
extern const char* const OptEffectNames[61];
extern const char* const OptVoiceNames[42];
extern const uint8_t OptVoiceSets[42][2];  // set, voice within the set
extern const char* const OptMusicNames[20];

// VS_CG.BIN in WorkRamLow and the bytes it holds.
constexpr uint32_t kVsCgAddress = 0x4B000;
constexpr uint32_t kVsCgRoom = 0xE4000 - 0x4B000;  // up to the scratch area
constexpr uint32_t kMenuScratch = 0xE4000;
constexpr uint32_t kMenuScratchRoom = 0x1C000;
extern uint32_t g_VsCgBytes;

// Versus records: player 1's and player 2's wins [row][row] in the save record.
uint16_t VersusWins(int side, int row, int column);
void SetVersusWins(int side, int row, int column, uint16_t value);

}  // namespace arena
