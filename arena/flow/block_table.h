// The rows of the block-transfer and cell-pattern tables as typed in (see
// blocks.h for the resolved rows the operations use).
#pragma once

#include <cstdint>

namespace arena {

namespace blocktab {
enum BlockSource : uint8_t { kC, kW, kG, kRamp };
enum BlockMode : uint8_t { kCopy, kLzss, kSwap };
}  // namespace blocktab

struct BlockTableRow {
  blocktab::BlockSource sourceKind;
  uint32_t source;  // common-file offset, WorkRam offset or glyph block number
  uint32_t destination;  // plane-memory offset
  uint32_t length;
  blocktab::BlockMode mode;
  blocktab::BlockSource cellKind;  // kC or kRamp
  uint32_t cells;        // common-file offset of the cell values
  int16_t width;
  int16_t height;
  uint32_t base;
  int16_t step;
  int16_t target;
};

constexpr int kBlockTableRows = 103;
extern const BlockTableRow BlockTable[kBlockTableRows];

}  // namespace arena
