// The PC high-resolution overlays: drawn at 640 x 480 (half size at 320 x 240)
// over the rendered frame at the end of every frame. The translated screens only
// raise the PC caption words (captions.h); here they become pictures: captions
// built into the program, the fight gauges, the glyph sheet rank_asc.bin, the
// ranking pictures rankdata.bin and the ending pictures enddata.bin. Screens
// without an overlay of their own get rows of the console's menu text plane
// redrawn cell by cell (pc_cells.h).
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace arena {

// --- Overlay words ---------------------------------------------------------------------------------
// 0 nothing; 1 the ranking pictures are loaded (the table in main mode 33, the
// heading in main mode 15); 2 the name-entry row; 3 the full table in main mode 15.
extern uint32_t g_RankOverlay;
// 1 while enddata.bin is loaded.
extern uint32_t g_EndPicturesLoaded;
// 1 while the ending shows its captions (main mode 7; set by the ending).
extern uint32_t g_EndCaptionOn;
// 1 while the versus records screen is up (its text rows narrower; set by it).
extern uint32_t g_RecordsScreenOn;
// The x offset of the text rows drawn this frame.
extern int32_t g_TextRowXOffset;

// A picture file read whole: its block, bytes and size (absent: all null / 0).
struct OverlayFile {
  plat::win::HGLOBAL memory;
  const uint8_t* bytes;
  uint32_t size;
};
// rankdata.bin and rank_asc.bin (the ranking screens), enddata.bin and
// rank_asc.bin (the replay scene and the ending).
extern OverlayFile g_RankPictures, g_RankGlyphs, g_EndPictures, g_EndGlyphs;

// --- Tables ----------------------------------------------------------------------------------------
// The menu caption table: position of each row of the mode captions.
struct CaptionPlace {
  int16_t x, y;
};
extern const CaptionPlace MenuCaptionPlaces[14];
// The big captions 1-13.
extern const CaptionPlace BigCaptionPlaces[14];
// enddata.bin's nine pictures {x, y, width, height, offset} and the ending's
// frame thresholds.
struct EndPicture {
  int16_t x, y, width, height;
  uint32_t offset;
};
extern const EndPicture EndPictures[9];
extern const int32_t EndThresholds[9];
// The 32 letters of a ranking name (index 0 the delete mark, 1 the end mark).
extern const char RankLetters[33];
// The rank_asc.bin glyph of each RankLetters position (-1 none).
extern const int8_t RankLetterGlyphs[32];
// The three-glyph codes of the characters 0-8.
extern const char* const CharacterCodes[9];

// --- Routines --------------------------------------------------------------------------------------
void Pcov_FrameOverlay();
void Pcov_DrawFightHud();
void Pcov_DrawMatchCaptions();
void Pcov_DrawMenuCaptions();
// One row of the menu cell map (PlaneMemory + 0x10000), its first 50 cells.
void Pcov_DrawTextRow(int32_t row);
void Pcov_LoadRankPictures();
void Pcov_FreeRankPictures();
void Pcov_LoadEndPictures();
void Pcov_FreeEndPictures();
void Pcov_CharsLoadedHook();
// The same routines under the names the replay scene and the certification
// call them by: a whole-file read into a block (its handle and pointer as
// 32-bit words; 1 or 0), and the replay's caption files (enddata.bin with the
// glyph sheet).
int Pcov_LoadFile(const char* name, uint32_t* handle, uint32_t* pointer);
void Pcov_LoadCaptionFiles();
void Pcov_FreeCaptionFiles();

// Test support: the overlay words cleared and the files forgotten (freed).
void Overlays_ResetForTests();

}  // namespace arena
