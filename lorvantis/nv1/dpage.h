// Developer text of `patrolnv`: the screen text (formatted lines in an 8 x 8 font,
// drawn through the NV1 on top of the frame; the frame statistics use it), and the
// debug page, a 28 x 40 character page in memory that the game's debug hooks write to
// and nothing draws.
#pragma once

#include <cstdint>

namespace lorv {

constexpr int kDebugRows = 28;
constexpr int kDebugColumns = 40;

// The screen-text cursor in 8 x 8 cells.
extern int16_t g_TextColumn, g_TextRow;
// Glyphs for the bytes 0x20-0x7F: 8 rows of 8 pixels, light letters with a dark
// outline, 0 transparent.
extern uint16_t g_Font[96][64];

extern char g_DebugPage[kDebugRows][kDebugColumns + 1];
extern uint8_t g_DebugRowDirty[kDebugRows];
extern uint16_t g_DebugCursor[2];  // column, row

void Dpage_SetTextCursor(int16_t column, int16_t row);
// Draws the text's bytes 0x20-0x7F at the cursor (other bytes take no cell); the
// cursor stays. Returns the glyphs drawn.
int32_t Dpage_DrawText(const char* text);
// Dpage_DrawText, then the start of the next row (a row above 50 wraps to 0).
void Dpage_PutLine(const char* text);
// A small printf: %%, %d, %u, %x, %X, %s, %c with an optional 0 and a width of at most
// two digits; each argument one 32-bit word. Returns the characters formatted, 0 after
// an error (the line "Printf Error!!" is drawn).
int32_t Dpage_Printf(const char* format, ...);

void Dpage_Clear();
void Dpage_Locate(uint16_t column, uint16_t row);
void Dpage_PrintString(const char* text);
void Dpage_PrintHex(uint32_t value);

}  // namespace lorv
