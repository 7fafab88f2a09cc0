// This build's own screen content of arena: the twenty constant glyph blocks the
// program carries, and the files of the fixed screen elements: the common screen
// file SCL_PVX.BIN (the characters and cell lists of every element at the
// offsets of screen_layout.h, the title, select and stage palettes, the two
// opening pictures), RAW_J.BIN (the characters of the announcement captions),
// the select screen's scroll file and the stage scroll files.
//
// Element pictures use the colour numbers of palette 4 (the base palettes): 3
// yellow, 13 black, 14 white, 2 orange, 7 light blue, 9 slate; the font of
// elements 0 and 1 inks with 2 (the text palettes 5-7 colour 2-8). Colour 0 is
// clear.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/arena/screen_art.h"

namespace content::arena {

// --- Constant glyph blocks G0-G19 ---------------------------------------------------------
// Each a 2 x 2-cell glyph: four 64-byte characters (top left, top right, bottom
// left, bottom right). G0-G9 the digits 0-9 in yellow, G10-G19 in white.
constexpr int kGlyphBlockCount = 20;
constexpr int kGlyphBlockBytes = 256;
struct GlyphBlockSet {
  alignas(4) uint8_t blocks[kGlyphBlockCount][kGlyphBlockBytes];
};
extern const GlyphBlockSet kGlyphBlocks;
extern const GlyphBlockSet* g_GlyphBlocks;
void restoreBuiltinGlyphBlocks();

// --- Elements --------------------------------------------------------------------------------
// The characters and cell values of element `row` (0-102) as this build draws
// it: `characters` as they are to lie at the element's destination, `cells`
// (cell-list rows only) the values of its cell list, frame after frame.
struct ElementPicture {
  Bytes characters;
  std::vector<uint16_t> cells;
};
ElementPicture elementPicture(int row);
// The text an element shows (empty for the font, digit and glyph sets).
std::string elementText(int row);

// --- Files -------------------------------------------------------------------------------------
// SCL_PVX.BIN (its bytes are console order: the loader's swap puts them into
// the image layout). Empty, with a message in `error`, when an element does not
// fit into its place.
Bytes makeCommonScreenFile(std::string* error = nullptr);
// RAW_J.BIN.
Bytes makeRawTableFile();
// SELE_SCL.BIN: a blank text map, the select background's map and characters.
Bytes makeSelectScrollFile();
// STn_SCL.BIN (stage 1-9): the stage's background map and characters.
Bytes makeStageScrollFile(int stage);
// The 48 console colours (15-bit) of opening picture 1 or 2.
std::vector<uint16_t> openingPalette(int picture);

}  // namespace content::arena
