// Block transfers and cell patterns: the fixed screen elements of arena
// (captions, plates, frames, big digits, name plates, menu panels) are
// characters in plane memory shown by rectangles of cells on a 64-column cell
// map. Two tables share their row numbers: BlockTransferTable row N brings the
// characters of element N into plane memory, CellPatternTable row N says which
// rectangle of cells shows it and which characters its cells carry.
//
// The characters come from the common screen file (SCL_PVX.BIN, loaded
// byte-swapped at plane memory 0x68000 by the start-up mode), from RAW_J.BIN (at
// WorkRam 0xD1000) and from twenty constant 2 x 2-cell glyph blocks. Cell sources
// are console-order 16-bit values (the item at image offset o lies in the host
// word at o XOR 2).
//
// The operations are translated routines: arguments in r4-r7, cell addresses are
// native addresses of 32-bit cells in plane memory.
#pragma once

#include <cstdint>

namespace arena {

constexpr int kBlockRows = 103;

// One transfer: four host words.
struct BlockTransferRow {
  uint32_t source;       // native address
  uint32_t destination;  // native address in plane memory
  uint32_t length;       // bytes (LZSS rows: the unpacked size, not used)
  uint32_t mode;         // 0 copy words, 1 LZSS, other (0xFFFFFFFF) copy and reverse each word
};
static_assert(sizeof(BlockTransferRow) == 16);
constexpr uint32_t kTransferCopy = 0;
constexpr uint32_t kTransferLzss = 1;
constexpr uint32_t kTransferSwap = 0xFFFFFFFF;

// One cell pattern.
struct CellPatternRow {
  uint32_t source;  // native address of width x height console-order 16-bit values
  int16_t width;
  int16_t height;
  uint32_t base;     // added to every cell
  int16_t step;      // frame step
  int16_t target;    // negative: frame x step goes to the base; 0 or above: to the source (bytes)
};
static_assert(sizeof(CellPatternRow) == 16);

// Row N of either table with its addresses resolved (rows 0-102; the end row of
// the transfer table is {-1, -1, -1, 0}).
BlockTransferRow Screen_TransferRow(int row);
CellPatternRow Screen_PatternRow(int row);
// The plane-memory offset a row's transfer writes to (32 x its pattern's base).
uint32_t Screen_TransferDestinationOffset(int row);

// The 16 console-order values 0, 2, ..., 30 (host words 2, 0, 6, 4, ...).
extern const uint16_t CellRamp[16];

// --- Operations (translated) ------------------------------------------------------------
void Screen_Transfer();             // r4 source, r5 destination, r6 length, r7 mode
void Screen_RunTransferEntry();     // r4 row
void Screen_RunTransferInto();      // r4 row A (destination), r5 row B (source, length, mode)
void Screen_DrawBlockPal();         // r4 cell, r5 row, r6 frame, r7 palette; keeps r8, r9, r11-r13
void Screen_DrawBlock();            // r4 cell, r5 row, r6 frame: palette 4
void Screen_DrawBlockMixed();       // r4 cell, r5 row of the shape, r6 frame, r7 row of the cells
void Screen_TransferAndDrawBlock();  // r4 cell, r5 row, r6 frame
void Screen_EraseBlock();           // r4 cell, r5 row
void Screen_FillBlank();            // r4 cell, r5 width, r6 height
void Screen_DrawBigDigits();        // r4 cell, r5 zero-terminated string; keeps r12
void Screen_SaveBlockArgs();        // r4, r5, r6 into g_SavedBlockArgs
void Screen_LoadBlockArgs();        // r4, r5, r6 from g_SavedBlockArgs; r0 := just past them
void Screen_LoadNameEntryBlocks();  // rows 12, 24 (not in main mode 15), 25, 26, 27, 28

// Native forms of the common calls (they set the registers and call the above).
void Screen_RunTransfer(int row);
void Screen_DrawBlockAt(uint32_t cellAddress, int row, int frame, int palette = 4);
void Screen_TransferAndDrawAt(uint32_t cellAddress, int row, int frame = 0);
void Screen_EraseBlockAt(uint32_t cellAddress, int row);
// The native address of text-map row r, column c (plane memory 0x10000 + 256 r + 4 c).
uint32_t TextCell(int row, int column);

// --- PC text-overlay requests set by the pattern draws ------------------------------------------
// While g_PcTextPlaneOn is non-zero the overlay redraws text rows g_PcTextFirstRow
// up to g_PcTextEndRow; g_PcTextSuppress set skips one frame.
extern uint32_t g_PcTextPlaneOn;
extern uint32_t g_PcTextFirstRow;
extern uint32_t g_PcTextEndRow;
extern uint32_t g_PcTextSuppress;

// Test support: the requests back to zero.
void Blocks_ResetForTests();

}  // namespace arena
