// FIXDATA.BIN: the fixed text data of the light-gun game. 315,520 bytes of character
// patterns (2465 characters of 16 x 16 pixels at 4 bits, 128 bytes each, two pixels a
// byte with the left one in the high nibble), then 13,440 bytes of block cells (3360
// little-endian 32-bit cells whose high 16 bits name a character) from which the
// game's compiled-in cell blocks take their cells. The cell-plane patterns lie at
// byte 0xD390 of the character patterns (24,576 bytes).
//
// This build's file holds a legible font (the glyph blocks of the text routines, the
// two digit fonts, the big countdown digits and the bullet-count digits), the worded
// HUD blocks at the area cells the game's block catalogue names, and its drawn blocks
// (hud_art.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/lorvantis/hud_art.h"
#include "content/lorvantis/pictures.h"

namespace content::lorvantis {

// A block of cells at an area cell with the text drawn into it.
struct FixTextBlock {
  uint32_t areaCell;
  int width, height;  // in 16 x 16 cells
  std::string text;   // capital letters, digits and a few signs; "" fills the block with a bar
  uint8_t body, outline;  // 4-bit pixel values
};
// The blocks this build's file holds (the font and the worded HUD blocks).
std::vector<FixTextBlock> defaultFixBlocks();
// The file for a set of blocks: each block's pixels are cut into characters (an empty
// character is character 0; equal characters are stored once) and its cells point
// at them.
std::string fixDataOf(const std::vector<FixTextBlock>& blocks);
// The same with drawn blocks put over the worded ones.
std::string fixDataOf(const std::vector<FixTextBlock>& blocks, const std::vector<FixArtBlock>& art);
// A worded block whose every transparent pixel is `ground`, and the boss radio
// captions made so.
FixArtBlock textPanel(uint32_t areaCell, int width, int height, const std::string& text, uint8_t body, uint8_t outline,
                      uint8_t ground);
std::vector<FixArtBlock> captionPanels();
std::string defaultFixData();

// The 5 x 7 dot font the blocks are drawn with: row r of a character in bits 4-0
// (left to right); null for a character it does not have.
const uint8_t* fontRows(char c);

// The lit texels of `text` in the dot font on a width x height grid (row by row, 1 lit),
// the first character's left edge at x and its top at y, each dot sx by sy texels, six
// dots a character; dots outside the grid are dropped.
std::vector<uint8_t> fontMask(const std::string& text, int x, int y, int sx, int sy, int width, int height);

}  // namespace content::lorvantis
