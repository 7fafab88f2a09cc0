// Block transfers, cell-pattern draws and erases, big digits and the saved
// caption arguments.
#include "arena/flow/blocks.h"

#include <cstring>

#include "arena/data/decomp.h"
#include "arena/data/files.h"
#include "arena/display/planes/scl.h"
#include "arena/flow/flow_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/video_memory.h"
#include "content/arena/screen_layout.h"
#include "content/arena/screens.h"

namespace arena {

// Requests for the text overlay. overlayRequests sets them when certain rows are drawn, and
// erasing row 96 switches the plane off again.
uint32_t g_PcTextPlaneOn = 0;
uint32_t g_PcTextFirstRow = 0;
uint32_t g_PcTextEndRow = 0;
uint32_t g_PcTextSuppress = 0;

// The two entries of each pair are stored swapped, 2 before 0, and the alignment makes each pair
// fill one 32-bit word. A ramp pattern reads width times height entries from the start, so it must
// not have more than 16 cells.
alignas(4) const uint16_t CellRamp[16] = {2, 0, 6, 4, 10, 8, 14, 12, 18, 16, 22, 20, 26, 24, 30, 28};

namespace {

constexpr uint32_t kCommonScreen = 0x68000;  // plane memory
constexpr uint32_t kTextMap = 0x10000;
constexpr uint32_t kBlankCell = 0x40;
constexpr uint32_t kRowBytes = 256;
constexpr int kBigDigitRow = 12;
constexpr int kDefaultPalette = 4;

using content::arena::ElementMode;
using content::arena::ElementSource;
using content::arena::kScreenElements;
using content::arena::ScreenElement;
// validRow tests against kBlockRows while the lookups index kScreenElements, so the two sizes must
// agree.
static_assert(content::arena::kScreenElementCount == kBlockRows);

// The meaning of `value` depends on the kind: a byte offset for the common screen and WorkRam, a
// block number for glyphs, and unused for the ramp. g_GlyphBlocks must be set before a glyph row
// is resolved.
uint32_t sourceAddress(ElementSource kind, uint32_t value) {
  switch (kind) {
    case ElementSource::Common:
      return Addr(PlaneMemory + kCommonScreen + value);
    case ElementSource::Raw:
      return Addr(WorkRam + value);
    case ElementSource::Glyph:
      return Addr(content::arena::g_GlyphBlocks->blocks[value]);
    case ElementSource::Ramp:
      return Addr(CellRamp);
  }
  return 0;
}

// Callers cast a register to int first, so 0xFFFFFFFF arrives as -1 and is refused.
bool validRow(int row) { return row >= 0 && row < kBlockRows; }

// The bytes a write of `bytes` at `address` may take: what is left of the
// memory image that holds it (everything when it lies in none of them).
uint32_t writeRoom(uint32_t address, uint32_t bytes) {
  uint32_t room = Mem_RoomAt(address);
  if (room == 0) return bytes;
  return bytes < room ? bytes : room;
}

// Both loops test after writing, so a width or height of zero or less still counts as one.
void fillCells(uint32_t cell, int32_t width, int32_t height, uint32_t value) {
  uint32_t rowStart = cell;
  int32_t rows = height;
  do {
    uint32_t at = rowStart;
    int32_t cells = width;
    do {
      Wr32(Ptr(at), value);
      at += 4;
    } while (--cells > 0);
    rowStart += kRowBytes;
  } while (--rows > 0);
}

// The cells of pattern row `shape`, whose values come from `source` (the shape's
// own cell source or another row's), in palette `palette`.
void drawPattern(uint32_t cell, const CellPatternRow& shape, uint32_t source, uint32_t frame, uint32_t palette) {
  // Palette 4 with base 0x2FC gives 0x4002FC, to which each cell value is added.
  uint32_t attribute = (palette << 20) | shape.base;
  const uint32_t offset = (static_cast<uint32_t>(static_cast<uint16_t>(shape.step))) * (frame & 0xFFFF);
  // The target decides what a frame number changes. With target 0 and step 8, frame 3 starts
  // reading 24 bytes further on, past three patterns of 2 by 2 cells. With target -1 and step 4,
  // it reads the same cells and adds 12 to each.
  if (shape.target >= 0) {
    source += offset;
  } else {
    attribute += offset;
  }
  uint32_t rowStart = cell;
  int32_t rows = shape.height;
  do {
    uint32_t at = rowStart;
    int32_t cells = shape.width;
    do {
      // Values are signed, so -1 lowers the sum by one. The source runs on without gaps from row
      // to row, while the destination jumps a full map row.
      const int32_t value = ConRdS16(Ptr(source));
      Wr32(Ptr(at), static_cast<uint32_t>(value) + attribute);
      source += 2;
      at += 4;
    } while (--cells > 0);
    rowStart += kRowBytes;
  } while (--rows > 0);
}

void overlayRequests(int row) {
  switch (row) {
    case 69: case 92: case 93: case 94: case 95: case 98: case 99: case 100: case 101:
      g_PcTextPlaneOn = 1;
      g_PcTextFirstRow = 6;
      g_PcTextEndRow = 26;
      break;
    case 97:
      g_PcTextPlaneOn = 1;
      g_PcTextFirstRow = 13;
      g_PcTextEndRow = 15;
      break;
    case 102:
      g_PcTextSuppress = 1;
      break;
    default:
      break;
  }
}

// Overwrites r4 to r7, so a caller that still needs its own arguments must keep copies.
void loadTransferRegisters(const BlockTransferRow& t) {
  Cpu.r[4] = t.source;
  Cpu.r[5] = t.destination;
  Cpu.r[6] = t.length;
  Cpu.r[7] = t.mode;
}

}  // namespace

BlockTransferRow Screen_TransferRow(int row) {
  if (!validRow(row)) return {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0};
  const ScreenElement& r = kScreenElements[row];
  uint32_t mode = r.mode == ElementMode::Copy   ? kTransferCopy
                  : r.mode == ElementMode::Lzss ? kTransferLzss
                                                : kTransferSwap;
  return {sourceAddress(r.source, r.sourceOffset), Addr(PlaneMemory + r.destination), r.length, mode};
}

CellPatternRow Screen_PatternRow(int row) {
  // A bad row yields a single ramp cell, so the sizes stay usable in the drawing loops.
  if (!validRow(row)) return {Addr(CellRamp), 1, 1, 0, 0, -1};
  const ScreenElement& r = kScreenElements[row];
  return {sourceAddress(r.cells, r.cellOffset), static_cast<int16_t>(r.width), static_cast<int16_t>(r.height), r.base,
          static_cast<int16_t>(r.step),         static_cast<int16_t>(r.target)};
}

uint32_t Screen_TransferDestinationOffset(int row) { return validRow(row) ? kScreenElements[row].destination : 0; }

// Row 2, column 3 lies 2 * 256 + 3 * 4 = 0x20C bytes into the text map. Neither argument is
// range-checked.
uint32_t TextCell(int row, int column) {
  return Addr(PlaneMemory + kTextMap + static_cast<uint32_t>(row) * kRowBytes + static_cast<uint32_t>(column) * 4);
}

// --- Transfers ---------------------------------------------------------------------------------------

void Screen_Transfer() {
  const uint32_t source = Cpu.r[4];
  const uint32_t destination = Cpu.r[5];
  const uint32_t length = Cpu.r[6];
  const uint32_t mode = Cpu.r[7];
  if (mode == kTransferCopy) {
    // Only whole words are copied, so a length of 258 moves 256 bytes. A length below 4, or
    // negative when read as signed, does nothing.
    int32_t words = static_cast<int32_t>(length) >> 2;
    if (words <= 0) return;
    const uint32_t bytes = writeRoom(destination, static_cast<uint32_t>(words) * 4) & ~3u;
    for (uint32_t i = 0; i < bytes; i += 4) Wr32(Ptr(destination + i), Rd32(Ptr(source + i)));
    return;
  }
  if (mode == kTransferLzss) {
    // The decoder works from the registers, which still hold what the caller loaded.
    Dec_Lzss();
    return;
  }
  const uint32_t bytes = writeRoom(destination, length);
  Cpu_DmaCopy(Ptr(destination), Ptr(source), bytes);
  // Reverses each 32-bit word in place after the copy, leaving the source as it was. With 10
  // bytes, two words are reversed and the last two bytes keep their order.
  for (uint32_t i = 0; bytes - i >= 4; i += 4) {
    uint8_t* w = Ptr(destination + i);
    std::swap(w[0], w[3]);
    std::swap(w[1], w[2]);
  }
}

void Screen_RunTransferEntry() {
  const int row = static_cast<int>(Cpu.r[4]);
  if (!validRow(row)) return;
  loadTransferRegisters(Screen_TransferRow(row));
  Screen_Transfer();
}

// Sends the data of row r5 to the destination of row r4. Length and mode come from the data's row.
void Screen_RunTransferInto() {
  const int a = static_cast<int>(Cpu.r[4]);
  const int b = static_cast<int>(Cpu.r[5]);
  if (!validRow(a) || !validRow(b)) return;
  BlockTransferRow t = Screen_TransferRow(b);
  t.destination = Screen_TransferRow(a).destination;
  loadTransferRegisters(t);
  Screen_Transfer();
}

void Screen_RunTransfer(int row) {
  Cpu.r[4] = static_cast<uint32_t>(row);
  Screen_RunTransferEntry();
}

// --- Pattern draws -------------------------------------------------------------------------------------

void Screen_DrawBlockPal() {
  const int row = static_cast<int>(Cpu.r[5]);
  if (!validRow(row)) return;
  overlayRequests(row);
  const CellPatternRow p = Screen_PatternRow(row);
  drawPattern(Cpu.r[4], p, p.source, Cpu.r[6], Cpu.r[7]);
}

void Screen_DrawBlock() {
  Cpu.r[7] = kDefaultPalette;
  Screen_DrawBlockPal();
}

// Size, base and step come from the row in r5, the cell values from the row in r7. As r7 is taken,
// the palette is fixed, and no overlay request is made.
void Screen_DrawBlockMixed() {
  const int shapeRow = static_cast<int>(Cpu.r[5]);
  const int sourceRow = static_cast<int>(Cpu.r[7]);
  if (!validRow(shapeRow) || !validRow(sourceRow)) return;
  drawPattern(Cpu.r[4], Screen_PatternRow(shapeRow), Screen_PatternRow(sourceRow).source, Cpu.r[6], kDefaultPalette);
}

void Screen_TransferAndDrawBlock() {
  // The transfer reloads r4 to r7, so the drawing arguments are kept in locals and put back
  // afterwards.
  const uint32_t cell = Cpu.r[4], row = Cpu.r[5], frame = Cpu.r[6];
  Cpu.r[4] = row;
  Screen_RunTransferEntry();
  Cpu.r[4] = cell;
  Cpu.r[5] = row;
  Cpu.r[6] = frame;
  Screen_DrawBlock();
}

void Screen_EraseBlock() {
  const int row = static_cast<int>(Cpu.r[5]);
  if (!validRow(row)) return;
  const CellPatternRow p = Screen_PatternRow(row);
  fillCells(Cpu.r[4], p.width, p.height, kBlankCell);
  // Erasing any valid row also drops all three caption flags.
  for (int i = 0; i < 3; ++i) g_PcModeCaptionFlags[i] = 0;
  if (row == 96) g_PcTextPlaneOn = 0;
}

void Screen_FillBlank() {
  fillCells(Cpu.r[4], static_cast<int32_t>(Cpu.r[5]), static_cast<int32_t>(Cpu.r[6]), kBlankCell);
}

void Screen_DrawBigDigits() {
  uint32_t cell = Cpu.r[4];
  const uint32_t text = Cpu.r[5];
  for (uint32_t i = 0;; ++i) {
    // A zero byte ends the text, and so does a byte of 0x80 or more, which is negative as a signed
    // char.
    const int8_t c = static_cast<int8_t>(*Ptr(text + i));
    if (c <= 0) break;
    Cpu.r[4] = cell;
    Cpu.r[5] = kBigDigitRow;
    // The character '3' is 51 and selects frame 3. Each digit then moves the cell address by 8
    // bytes, which is two cells.
    Cpu.r[6] = static_cast<uint32_t>(c - 48);
    Screen_DrawBlock();
    cell += 8;
  }
}

// The native form passes its arguments through r4 to r7, so their former contents are lost.
void Screen_DrawBlockAt(uint32_t cellAddress, int row, int frame, int palette) {
  Cpu.r[4] = cellAddress;
  Cpu.r[5] = static_cast<uint32_t>(row);
  Cpu.r[6] = static_cast<uint32_t>(frame);
  Cpu.r[7] = static_cast<uint32_t>(palette);
  Screen_DrawBlockPal();
}

void Screen_TransferAndDrawAt(uint32_t cellAddress, int row, int frame) {
  Cpu.r[4] = cellAddress;
  Cpu.r[5] = static_cast<uint32_t>(row);
  Cpu.r[6] = static_cast<uint32_t>(frame);
  Screen_TransferAndDrawBlock();
}

void Screen_EraseBlockAt(uint32_t cellAddress, int row) {
  Cpu.r[4] = cellAddress;
  Cpu.r[5] = static_cast<uint32_t>(row);
  Screen_EraseBlock();
}

// --- Saved arguments and the name-entry set ------------------------------------------------------------

void Screen_SaveBlockArgs() {
  // Covers r4 to r6 only; a palette in r7 is not kept.
  for (uint32_t i = 0; i < 3; ++i) g_SavedBlockArgs[i] = Cpu.r[4 + i];
}

void Screen_LoadBlockArgs() {
  for (uint32_t i = 0; i < 3; ++i) Cpu.r[4 + i] = g_SavedBlockArgs[i];
  // Leaves r0 just past the third saved word.
  Cpu.r[0] = Addr(g_SavedBlockArgs.ptr() + 12);
}

void Screen_LoadNameEntryBlocks() {
  Screen_RunTransfer(12);
  // Row 24 is left out when the name entry is already the main mode; the other rows are
  // transferred either way.
  if (MAIN_MODE != mainmode::kRankEntry) Screen_RunTransfer(24);
  for (int row = 25; row <= 28; ++row) Screen_RunTransfer(row);
}

void Blocks_ResetForTests() {
  g_PcTextPlaneOn = 0;
  g_PcTextFirstRow = 0;
  g_PcTextEndRow = 0;
  g_PcTextSuppress = 0;
}

}  // namespace arena
