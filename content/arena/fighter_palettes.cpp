/*
 * Turns the fighters' model ramps into 15-bit console colours, four shades out of each six, and
 * serves them through a replaceable pointer. The table is built on first use; restoring points
 * back at it.
 */
#include "content/arena/fighter_palettes.h"

#include "content/arena/sprite_content.h"

namespace content::arena {

namespace {

// 0xD83020 gives red 27, green 6, blue 4, packed as 0x90DB.
uint16_t consoleColour(uint32_t rgb) {
  uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return static_cast<uint16_t>(0x8000 | ((b >> 3) << 10) | ((g >> 3) << 5) | (r >> 3));
}

FighterSpritePalettes make() {
  FighterSpritePalettes t{};
  // Shades 1, 2, 4 and 5 of each of the eight six-shade ramps.
  const int shades[4] = {1, 2, 4, 5};
  for (int block = 0; block < kSpritePaletteBlocks; ++block) {
    for (int ramp = 0; ramp < 8; ++ramp) {
      for (int s = 0; s < 4; ++s) {
        // Ramp 2 with s = 3 reads entry 17 and fills entry 11.
        t.blocks[block][ramp * 4 + s] = consoleColour(kOriginalPalettes.blocks[block][ramp * 6 + shades[s]]);
      }
    }
  }
  return t;
}

}  // namespace

const FighterSpritePalettes& builtinFighterSpritePalettes() {
  static const FighterSpritePalettes table = make();
  return table;
}

const FighterSpritePalettes* g_FighterSpritePalettes = &builtinFighterSpritePalettes();

void restoreFighterSpritePalettes() { g_FighterSpritePalettes = &builtinFighterSpritePalettes(); }

}  // namespace content::arena
