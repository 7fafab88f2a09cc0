// This build's own sprite colours of the fighters: per character and colour
// variant the 32 console colours (15-bit, 0x8000 | blue << 10 | green << 5 |
// red) that the fighter set-up copies into the player's colour-RAM block. They
// follow the character's model colours: eight ramps of four shades, darkest
// first. Block (variant ? 9 : 0) + character.
#pragma once

#include <cstdint>

namespace content::arena {

constexpr int kSpritePaletteBlocks = 18;
constexpr int kSpritePaletteColours = 32;
struct FighterSpritePalettes {
  uint16_t blocks[kSpritePaletteBlocks][kSpritePaletteColours];
};
extern const FighterSpritePalettes* g_FighterSpritePalettes;
const FighterSpritePalettes& builtinFighterSpritePalettes();
void restoreFighterSpritePalettes();

}  // namespace content::arena
