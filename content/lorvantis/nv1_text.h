// The NV1 build's forms of the text layer: the 8 x 8 4-bit cells that draw the text
// characters of FIXDATA.BIN on cell plane 2, the table from a text character to the
// cell plane character that draws it, and the 16 text palettes as colour RAM
// entries 0-255.
//
// A text character is 16 x 16 texels; the cell plane's character is 8 x 8 texels
// drawn over the same share of the screen (a text cell covers one 8 x 8 cell of the
// 352 x 240 game screen). Each 2 x 2 square of texels becomes its lower right texel:
// every stroke and dot of the text font is at least two texels wide and high, so
// each keeps at least one texel, and gaps of two texels stay open.
#pragma once

#include <cstdint>
#include <string>

namespace content::lorvantis {

// The cell plane characters the text takes: 2304-3839 (the start-up cells from 2304),
// except the ones plane 2's blank map gives a shade code, so that no text is shaded.
constexpr int kNvTextFirst = 2304;
constexpr int kNvTextEnd = 3840;
constexpr int kNvTextCharacters = 2465;  // text characters 0-2464 (0 is empty)
bool nvShadedCharacter(int character);

// The 8 x 8 form (32 bytes, two texels a byte, the left one in the high nibble) of a
// 128-byte text character.
void nvCellOfTextCharacter(const uint8_t* pattern, uint8_t* cell);

// Lays out the text characters of a FIXDATA.BIN image: each character with a texel
// set gets the next free cell plane character from kNvTextFirst (its 8 x 8 form into
// `cells`, which holds the cells from kNvTextFirst to kNvTextEnd); `table[c]` is the
// cell plane character of text character c, 0 for an empty character, one whose
// 8 x 8 form keeps no texel, or one that found no room. Returns the number of characters placed.
int nvLayOutTextCharacters(const std::string& fixData, uint8_t* cells, uint16_t* table);

// Colour RAM entries 0-255: entry 16p + v is the console colour (red in bits 0-4,
// green 5-9, blue 10-14) of pixel value v in text palette p at start-up, the colour
// the other build's text layer shows for it; values that draw nothing or the shadow
// are black.
void nvTextPaletteColours(uint16_t* colours);
// The console colour of an 8-bit screen palette index of the text palettes (the
// fixed colours 160-207); 0 (black) for any other index.
uint16_t nvTextIndexColour(uint8_t index);

}  // namespace content::lorvantis
