// Writers of the display data files of Lorvantis: the 8-bit BMP pictures of the
// title, entry, select and logo screens (640 x 480 with a 256-entry colour table)
// and FIXDATA.BIN (the character patterns and block cells of the text layer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/lorvantis/shell_files.h"

namespace content::lorvantis {

// An 8-bit BMP: a 54-byte header, 256 palette entries (missing ones black) and the
// rows of `pixels` (given from the top, one byte per pixel) stored bottom row first,
// each padded to 4 bytes.
std::string writeBmp8(int width, int height, const std::vector<Bgr>& palette, const std::vector<uint8_t>& pixels);

// FIXDATA.BIN: 2465 character patterns of 128 bytes (16 rows of 8 bytes, two 4-bit
// pixels a byte, the left pixel in the high nibble), then 3360 block cells of 32 bits
// (little-endian). Missing patterns and cells are 0.
constexpr int kFixCharacters = 2465;
constexpr int kFixBlockCells = 3360;
std::string writeFixData(const std::vector<std::vector<uint8_t>>& patterns, const std::vector<uint32_t>& blockCells);
// A character pattern from 16 rows of 16 pixel values (0-15), top row first.
std::vector<uint8_t> characterPattern(const std::vector<std::vector<uint8_t>>& rows);

}  // namespace content::lorvantis
