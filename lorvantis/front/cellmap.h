// The text-cell map of the console-style display model and what feeds it: the
// 64 x 64 CellMap that the game's HUD, prompts and menus are built in, the
// rectangular CellBlocks the game writes into it (at once, or deferred to the end of
// the game step through the transfer queue, which also carries plain block copies),
// and the fixed cell data taken from FIXDATA.BIN at display start-up: the character
// patterns and colour map of the text layer, the cells that the game's compiled-in
// blocks point into, and the cell-plane patterns. The text layer renderers of each
// build draw the map every frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "content/lorvantis/text_colours.h"

namespace lorv {

// --- The map ------------------------------------------------------------------------------
// 64 x 64 cells, row after row (cell index = row x 64 + column). A cell: bits 0-15
// the character number (0 = empty), bits 16-23 the palette bank, bit 24 hidden;
// bits 25-31 are not read. The text layer shows rows 0-29, columns 2-41.
constexpr int kCellMapColumns = 64;
constexpr int kCellMapCells = 64 * 64;
constexpr uint32_t kCellHidden = 1u << 24;
extern uint32_t g_CellMap[kCellMapCells];

// A block of cells the game puts on the map. A block cell holds the character
// number in its high 16 bits and flag bits in its low byte.
struct CellBlock {
  const uint32_t* cells;  // width x height, row after row
  uint16_t width;
  uint16_t height;
  int16_t attribute;  // default attribute: palette bank (and flags) for bits 16-31 of the cell
};
static_assert(sizeof(CellBlock) == 12, "the game's block records have 4-byte pointers");

// Writes the block at the cell index: row r, column c goes to index + r x 64 + c, as
// (block cell >> 16) OR (block cell << 24) OR (attribute << 16), an attribute of 0
// standing for the block's own. A block running past column 63 goes on in the next
// row; cells that would fall past the end of the map are not written.
void Tcell_PutBlock(const CellBlock* block, uint32_t index, uint16_t attribute);
// Writes 0 into the block's width x height area at the index (the same wrapping and
// the same end of the map).
void Tcell_EraseBlock(const CellBlock* block, uint32_t index);
// All 4096 cells 0.
void Tcell_ClearMap();

// --- The transfer queue -----------------------------------------------------------------
// One deferred transfer.
struct TransferEntry {
  const void* source;     // bytes (kind 0) or the CellBlock (kind 1)
  void* destination;      // bytes (kind 0) or the map cell of the block's first cell (kind 1)
  TransferEntry* next;    // null ends the queue
  uint16_t length;        // byte count (kind 0) or attribute (kind 1)
  uint16_t kind;          // 0 block copy, 1 cell-block write
};
static_assert(sizeof(TransferEntry) == 16, "the entry layout has 4-byte pointers");

constexpr uint16_t kTransferCopy = 0;
constexpr uint16_t kTransferCells = 1;
constexpr int kTransferEntries = 9;  // 8 usable and the end marker
constexpr int kTransferLimit = 8;

struct TransferQueue {
  TransferEntry entry[kTransferEntries];
  TransferEntry* cursor;  // the next free entry
  uint8_t count;          // entries queued
};
extern TransferQueue g_TransferQueue;

// Cursor at the first entry, its next null, count 0.
void Xfer_Reset();
// Append a copy / a cell-block write; a request made when 8 are queued is dropped
// without a report. A cell-block write at an index past the map has nothing to
// write and is dropped as well.
void Xfer_QueueCopy(const void* source, void* destination, uint16_t length);
void Xfer_QueueCells(const CellBlock* block, uint32_t index, uint16_t attribute);
// Runs the entries in queue order, then Xfer_Reset. A queued cell write is
// (block cell >> 16) OR (attribute << 16): no default attribute, no flag bits.
void Xfer_RunQueue();

// --- Map pages and fixed data -----------------------------------------------------------------
// Fills `length` bytes with 0.
void Bgp_ClearMapPage(void* destination, uint32_t length);

// FIXDATA.BIN as the game's loader (Ldr_FixData) reads it: the character patterns,
// then the block cells; the cell-plane patterns lie inside the character patterns.
constexpr uint32_t kTextPatternBytes = 315520;  // 2465 characters of 128 bytes
constexpr int kTextCharacters = 2465;
constexpr uint32_t kBlockCellBytes = 13440;     // 3360 cells
constexpr int kBlockCells = 3360;
constexpr uint32_t kFixDataBytes = kTextPatternBytes + kBlockCellBytes;
constexpr uint32_t kFixedPlanePatternOffset = 0xD390;
constexpr uint32_t kFixedPlanePatternBytes = 0x6000;
constexpr uint32_t kPlanePatternFixedStart = 12288;  // where they go in the cell-plane pattern area
constexpr uint32_t kPlanePatternBytes = kPlanePatternFixedStart + kFixedPlanePatternBytes;

// The character patterns of the text layer: 128 bytes a character, 16 rows of 8
// bytes, each byte two pixels of 4 bits (the high nibble the left pixel).
extern uint8_t g_TextPatterns[kTextPatternBytes];
// The text layer's colour map: 16 palettes of 16 entries; the low byte of entry
// palette x 16 + pixel is the 8-bit palette index drawn (0 nothing, 255 the shadow
// checkerboard). The game overwrites whole palettes through the transfer queue.
extern uint16_t g_TextColourMap[256];
// Its start-up contents: kStartupTextColours (content/lorvantis/text_colours.h).
using content::lorvantis::kStartupTextColours;
// The cells that the game's compiled-in CellBlock records point into.
extern uint32_t g_BlockCells[kBlockCells];
// The pattern base of cell planes 0 to 2.
extern uint8_t g_CellPlanePatterns[kPlanePatternBytes];

// Start-up (from the display start-up): FIXDATA.BIN through the game's loader, then
// the colour map, the character patterns and the block cells put in place.
void Bgp_LoadFixedData();
// FIXDATA.BIN again, and its cell-plane patterns put in place.
void Bgp_ReloadFixedCells();

}  // namespace lorv
