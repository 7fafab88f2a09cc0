// The two layers drawn over the sprite commands at the end of every composition:
// the text-cell layer, which shows the game's HUD and texts from the 64 x 64 cell
// map, and the players' sights with their trails of earlier positions. Each comes
// in four forms: 8-bit or 16-bit target, 640 x 480 or 320 x 240 rendering
// ("Low"). Characters are drawn at their full 16 x 16 pixels at 640 x 480 and at
// half resolution (8 x 8, the right pixel of each pair of every even row) at
// 320 x 240; the sights at their own size at 320 x 240 and doubled at 640 x 480.
// The text colour 255 draws a black checkerboard (a half-transparent shadow).
#pragma once

#include <cstdint>

namespace lorv {

// 16-bit pixels of the text colours by 8-bit palette index: 0-159 stay 0; 160-255
// are refreshed from TextConsoleColours at every 16-bit text draw.
extern uint16_t Text16Table[256];
// The console colours of the fixed text colours (palette entries 160-207: red, green
// and blue divided by 8 in bits 0-4, 5-9 and 10-14), then 48 zeros.
extern uint16_t TextConsoleColours[96];

// The text layer: rows 0-29, columns 2-41 of the cell map, into a target of the
// render size.
void Tcell_DrawLayer8(uint8_t* target, int32_t pitch);
void Tcell_DrawLayer8Low(uint8_t* target, int32_t pitch);
void Tcell_DrawLayer16(uint8_t* target, int32_t pitch);
void Tcell_DrawLayer16Low(uint8_t* target, int32_t pitch);
// One cell at `at` (its top-left pixel). Hidden and empty cells draw nothing, and so
// do character numbers past the patterns; the palette is the low 4 bits of the
// cell's palette byte.
void Tcell_DrawCell8(uint32_t cell, uint8_t* at, int32_t pitch);
void Tcell_DrawCell8Low(uint32_t cell, uint8_t* at, int32_t pitch);
void Tcell_DrawCell16(uint32_t cell, uint8_t* at, int32_t pitch);
void Tcell_DrawCell16Low(uint32_t cell, uint8_t* at, int32_t pitch);

// Per player the 10 latest sight positions, newest first.
constexpr int kSightTrailPositions = 10;
struct SightTrail {
  struct {
    int16_t x, y;
  } position[kSightTrailPositions];
};
extern SightTrail g_SightTrails[2];

// Player 1 or 2 (others are ignored): positions move one on (the oldest drops) and
// the new one goes first / every position := (x, y).
void Soft_PushSightTrail(int16_t x, int16_t y, int32_t player);
void Soft_ResetSightTrail(int16_t x, int16_t y, int32_t player);
// How many earlier positions of the player's trail are drawn: 3, 6 or 9 by the
// trail setting for a player on the mouse, else 0.
int32_t Soft_SightTrailLength(int32_t player);
// The trail (mask images, oldest first) and then the sight of player 1 or 2.
void Soft_DrawSight8Low(uint8_t* target, int32_t pitch, int32_t player);
void Soft_DrawSight8(uint8_t* target, int32_t pitch, int32_t player);
void Soft_DrawSight16Low(uint8_t* target, int32_t pitch, int32_t player);
void Soft_DrawSight16(uint8_t* target, int32_t pitch, int32_t player);
// An image with transparent 0 texels at (x, y) of the output, clipped pixel by pixel
// to the output; doubled when rendering 640 x 480.
void Soft_BlitSight8(uint8_t* target, int32_t pitch, int32_t x, int32_t y, int32_t width, int32_t height,
                     const uint8_t* pixels);
void Soft_BlitSight16(uint8_t* target, int32_t pitch, int32_t x, int32_t y, int32_t width, int32_t height,
                      const uint16_t* pixels);

}  // namespace lorv
