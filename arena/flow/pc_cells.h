// PC text-cell drawing: one 8 x 8 console cell of a text plane drawn straight
// into the back buffer at PC scale, for one of four horizontal scale modes (0 the
// console's width, 1-3 narrowed to 15/16, 7/8 and 3/4) and for the current
// back-buffer size; vertically the console's 224 lines stretch by 17/16.
#pragma once

#include <cstdint>

namespace arena {

// The cell to draw, filled by the caller before each call.
struct CellDrawRecord {
  uint16_t x;          // console pixels 0..319
  uint16_t y;          // console pixels; a multiple of 8 for scale mode 1
  uint16_t flip;       // not 0: mirrored left to right
  uint16_t scaleMode;  // 0-3 (Pcov_SetCellScale)
  const uint8_t* pattern;  // 64 bytes, 8 bits a pixel, console byte order
  const uint8_t* colours;  // 256 16-bit colours in ColorRam (console order); value 0 is transparent
};
extern CellDrawRecord CellDraw;

// Row offsets of scale mode 1 by cell row (y / 8): [0] half, [1] full resolution.
constexpr int kCellRows = 28;
extern const int16_t CellRowOffsets[2][kCellRows];

void Pcov_SetCellScale(int32_t mode, int32_t ignored);
void Pcov_DrawCell();
// Around a run of cells; nothing to do.
void Pcov_CellBatchBegin();
void Pcov_CellBatchEnd();

// Test support.
void Cells_ResetForTests();

}  // namespace arena
