// The layout of arena's common screen file SCL_PVX.BIN and of RAW_J.BIN: where
// each screen element's characters and cell values lie, where the stage, select
// and title palettes lie, and where the two opening pictures are.
// kScreenElements is the game's block-transfer and cell-pattern table, rows 0-102
// by their shared row numbers (arena/flow/blocks.cpp resolves its rows); the
// writers of these files place this build's pictures by the same table.
#pragma once

#include <cstdint>

namespace content::arena {

// The common screen file is at most 0x18000 bytes (it is loaded at plane memory
// 0x68000, below the end at 0x80000).
constexpr uint32_t kCommonScreenBytes = 0x18000;
// RAW_J.BIN's image is at WorkRam 0xD1000; its rows' offsets count from there.
constexpr uint32_t kRawTableBase = 0xD1000;
constexpr uint32_t kRawTableBytes = 0x8000;

enum class ElementSource : uint8_t { Common, Raw, Glyph, Ramp };
enum class ElementMode : uint8_t { Copy, Lzss, Swap };

struct ScreenElement {
  ElementSource source;
  uint32_t sourceOffset;   // common-file offset, WorkRam offset (Raw) or glyph block (Glyph)
  uint32_t destination;    // plane-memory offset of the characters
  uint32_t length;         // bytes of characters
  ElementMode mode;
  ElementSource cells;     // Common (a cell list at cellOffset) or Ramp (0, 2, 4, ...)
  uint32_t cellOffset;
  int width, height;       // cells
  uint32_t base;           // character unit of the first character (destination / 32)
  int step;                // frame step of the cells or the base
  int target;              // -1 the step adds to the base, 0 to the cell list
};
constexpr int kScreenElementCount = 103;
extern const ScreenElement kScreenElements[kScreenElementCount];

// Palettes inside the common file (console-order 16-bit colours).
constexpr uint32_t kTitlePaletteOffset = 0x0;      // 256 colours
constexpr uint32_t kSelectPaletteOffset = 0x240;   // 256 colours
constexpr uint32_t StagePalette256Offset(int stage) { return stage >= 8 ? 0x1B20 : 0xD20 + 0x200 * (stage - 1); }
constexpr uint32_t StagePalette128Offset(int stage) { return stage == 9 ? 0x720 : 0x660 + 0xC0 * (stage - 1); }

// The opening's two pictures: LZSS characters, a run-length map of 2048 cells
// (two byte planes), 48 colours.
struct OpeningPictureLayout {
  uint32_t characters;  // common-file offset
  uint32_t charactersRoom;
  uint32_t map;
  uint32_t mapRoom;
  uint32_t palette;     // 48 colours
  uint32_t planeCharacters;  // plane-memory offset the characters unpack to
};
constexpr OpeningPictureLayout kOpeningPictures[2] = {
    {0x4CD0, 0x5580 - 0x4CD0, 0x5580, 0x568C - 0x5580, 0xCC0, 0x40000},
    {0x1D20, 0x270C - 0x1D20, 0x270C, 0x27D0 - 0x270C, 0xC60, 0x44000},
};

}  // namespace content::arena
