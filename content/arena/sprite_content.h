// This build's own images and colours for arena's sprite layer: the fourteen
// built-in HUD glyphs and the eighteen "Original" fighter palettes.
//
// Each family is reached through one pointer (g_...), so that a test can put a
// table of its own in its place and restore the built-in one afterwards.
#pragma once

#include <cstdint>

namespace content::arena {

// --- HUD glyphs ---------------------------------------------------------------------------
// 8-bit palette indices, rows from the top, 0 transparent; every other pixel is
// one of the fixed interface colours 10-21. Glyphs 1-10 are the digits 0-9 at
// 18 x 24, glyphs 11 and 12 two 8 x 7 markers (pointing left and right),
// glyphs 13 and 14 two 8 x 8 markers (an open and a filled round: the HUD's
// round not yet won and round won).
constexpr int kHudLargeWidth = 18, kHudLargeHeight = 24;
constexpr int kHudSmallWidth = 8, kHudArrowHeight = 7, kHudRoundHeight = 8;
struct HudGlyphSet {
  uint8_t large[10][kHudLargeHeight * kHudLargeWidth];
  uint8_t arrows[2][kHudArrowHeight * kHudSmallWidth];
  uint8_t rounds[2][kHudRoundHeight * kHudSmallWidth];
};
extern const HudGlyphSet kHudGlyphs;
extern const HudGlyphSet* g_HudGlyphs;

// --- "Original" fighter palettes ------------------------------------------------------------
// The colours of the flat-shaded model set for entries 118-165 (182-229) of a
// player's palette range: eight colour ramps of six shades each, darkest first
// (the shading adds 0-5 to a ramp's first entry). Block (variant ? 9 : 0) +
// character; each colour 0x00RRGGBB.
constexpr int kOriginalPaletteBlocks = 18;
constexpr int kOriginalPaletteColours = 48;
struct OriginalPaletteTable {
  uint32_t blocks[kOriginalPaletteBlocks][kOriginalPaletteColours];
};
extern const OriginalPaletteTable kOriginalPalettes;
extern const OriginalPaletteTable* g_OriginalPalettes;

// Both pointers back to the built-in tables.
void restoreSpriteContent();

}  // namespace content::arena
