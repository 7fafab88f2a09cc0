// The text-cell layer of the NV1 build. The game builds its texts, gauges and prompts
// in the CellMap (lorvantis/front/cellmap.h) in terms of FIXDATA.BIN's 16 x 16 text
// characters; this build shows them as cell plane 2, whose first map page is made
// from the CellMap before the plane is drawn: one 8 x 8 cell per CellMap cell (the
// same row and column), the text character turned into the plane character that
// draws its 8 x 8 form (built-in start-up cells from 2304), the text palette as the
// cell's palette (colour RAM entries 16p to 16p + 15). Plane 2's second page, the
// light-gun flash page, is left alone.
//
// The game also rewrites text palettes in the text colour map (8-bit screen palette
// indices); a palette that changes there is taken into colour RAM in console
// colours. The life gauge's beat colours are written into colour RAM directly.
#pragma once

#include <cstdint>

namespace lorv {

// The plane-2 map word of a CellMap cell: 0 for an empty or hidden cell and for a
// character this build has no form of, else the plane character | palette << 12.
uint16_t Nvbg_TextCellWord(uint32_t cell);
// Plane 2's first map page (64 x 64 words) from the CellMap.
void Nvbg_TextCellsToPlane2();
// Text palettes 1-15 that differ from the ones last taken into colour RAM (or from
// the start-up palettes) go into colour RAM entries 16p to 16p + 15. Palette 0 is
// the flash page's and stays.
void Nvbg_TextPalettesToColourRam();
// The start-up palettes are in colour RAM: the next change is taken against them.
void Nvbg_ResetTextPalettes();

}  // namespace lorv
