// The palette layer: arena draws in 8 bits per pixel through one DirectDraw
// palette whose entries 10-245 are the game's (0-9 and 246-255 stay the system's).
// Every frame, before the game pass, the frame step rebuilds entries 10-245 from
// the colour sources of the current screen and hands them to DirectDraw.
//
// The fight palette: 10-21 interface colours, 22-53 stage colours, 54-117 the
// stage backdrop, 118-181 player 1, 182-245 player 2; each range but the first has
// its brightness value ([DebugDisp] Debug0-Debug3, g_AdjustValues). PaletteMode
// dims, halves or adjusts the result. Also here: the logo fade, stage 3's cycling
// light colours, the BMP colour-table reader, the start-up palette and the
// conversion of a fighter's 24-bit image into colour-indexed texel words.
//
// All tables are 256 entries of red, green, blue, flags. PaletteShadow (the
// assembled colours before brightness) is declared in display.h.
#pragma once

#include <cstdint>

#include "platform/ddraw/ddraw.h"
#include "platform/gdi/gdi.h"

namespace arena {

using plat::gdi::PALETTEENTRY;

// --- Tables ------------------------------------------------------------------------------------
// Entries 10-245 as handed to DirectDraw; every flags byte is 1 from start-up on.
extern PALETTEENTRY DisplayPalette[256];
// The colour tables of the pictures (filled by the picture loaders).
extern PALETTEENTRY PicturePalette[256];   // title, rank certification, fighter backdrops
extern PALETTEENTRY SelectPalette[256];    // character select screens
extern PALETTEENTRY LogoPalette[256];      // logo screen
extern PALETTEENTRY BackdropPalette[256];  // stage panorama: its entries 54-117 are used

// Colour lists written by other layers, each entry 0x00RRGGBB.
// The stage texture loader's (defined with it): the 32 stage colours, and the
// stage index of the stage texture loaded last (stage 3 cycles its lights).
extern uint32_t StageColours[32];
extern int32_t g_PaletteStage;
// The players' palette blocks, written by the fighter set-up of each player.
extern uint32_t FighterColours1[64];
extern uint32_t FighterColours2[64];

// 0 normal; 1 dimmed (F5, F6, F8 overlays, credit pages); 2 halved picture
// (options screen); 3 adjust (F7 overlay). Other values act as 0.
extern uint32_t PaletteMode;
constexpr uint32_t kPaletteNormal = 0;
constexpr uint32_t kPaletteDimmed = 1;
constexpr uint32_t kPaletteHalvedPicture = 2;
constexpr uint32_t kPaletteAdjust = 3;

// Stage 3's light colours: index 0-9 (kept by the game flow) picks set
// 0, 1, 2, 3, 4, 4, 3, 2, 1, 0.
extern uint8_t StageCycleIndex;
// The logo fade levels written by the opening: two pairs (0-29); the selector byte
// at WorkRam 0x9EEB2 picks the second pair when it is 2.
extern int8_t g_LogoFade[4];

extern const uint32_t InterfaceColours[12];
extern const uint32_t StageCycleSets[5][6];

// --- Apply routines (the frame step calls one per frame by main mode) -------------------------
// Each assembles PaletteShadow 10-245 and, when the DirectDraw palette exists,
// builds DisplayPalette and sets entries 10-245 on it.
void Pal_ApplyGamePalette(int stageIndex);  // the fight palette; the argument is not used
void Pal_ApplyPicturePalette();
void Pal_ApplyPictureHalfPalette();         // PaletteMode := 2 first
void Pal_ApplyPicturePalette2();
void Pal_ApplySelectPalette();
void Pal_ApplyLogoFadePalette();

// DisplayPalette 10-245 from PaletteShadow 10-245 by PaletteMode and the main mode.
void Pal_BuildDisplayEntries();
// One entry with brightness value v: d = v + max(r, g, b) / 16, at least 0; each
// channel (c x d) >> 6 (>> 7 for the dim form), at most 255. Writes red, green and
// blue of `out`.
void Pal_ScaleEntry(PALETTEENTRY* out, const PALETTEENTRY& in, int32_t value);
void Pal_ScaleEntryDim(PALETTEENTRY* out, const PALETTEENTRY& in, int32_t value);
// Red, green and blue of entries first..first + count - 1 of `source` into
// PaletteShadow. 0 (nothing copied) when first + count is above 255 or either is
// negative; 1 otherwise.
int Pal_CopyToShadow(int32_t first, int32_t count, const PALETTEENTRY* source);
// Stage 3: entries 22, 23, 25, 27, 29 and 31 of PaletteShadow from the set that
// StageCycleIndex picks.
void Pal_StageCycleColours();

// The 256-entry colour table of an 8-bit BMP (after its 14-byte file header and
// 40-byte information header) into `table` as red, green, blue, reserved. 1 on
// success; 0, with the table unchanged, when the file cannot be opened or is too
// short. A header that counts fewer used colours reads only those; the rest of
// the table becomes black.
int Pal_ReadBmpColourTable(PALETTEENTRY* table, const char* fileName);

// The start-up palette: on a palette-based screen a DirectDraw palette made from
// the 256 system entries, attached to the primary surface (0 when either fails);
// then every flags byte of DisplayPalette := 1 and the result is 1.
int Pal_InitFromSystem(plat::ddraw::IDirectDraw* directDraw, plat::ddraw::IDirectDrawSurface* primary,
                       plat::ddraw::IDirectDrawPalette** palette);

// Test support: every table and word of this layer as at program start.
void Pal_ResetForTests();

}  // namespace arena
