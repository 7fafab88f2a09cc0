/*
 * Works out the HUD glyphs and the fighter palettes as compile-time constants. Digits are enlarged
 * from the pixel font and outlined, the small markers are read from text pictures, and the
 * palettes are filled from the fighters' looks. Each result is copied into an exported constant,
 * which a replaceable pointer selects.
 */
#include "content/arena/sprite_content.h"

#include "content/arena/fighter_looks.h"
#include "content/arena/pixel_font.h"

namespace content::arena {

namespace {

// --- HUD glyphs ---------------------------------------------------------------------------

constexpr uint8_t kOutline = 10;     // black
constexpr uint8_t kUpperBody = 13;   // yellow
constexpr uint8_t kLowerBody = 12;   // light orange

// A dot of the 5 x 7 digit covers 3 x 3 pixels from (1, 1); every pixel next to
// the digit (also diagonally) is its outline.
constexpr bool DigitBody(int digit, int x, int y) {
  // The lower bounds are needed because division rounds towards zero: x = 0 would give (0 - 1) / 3
  // = 0 and wrongly count as the first dot column.
  if (x < 1 || y < 1 || x > 15 || y > 21) return false;
  const int cx = (x - 1) / 3, cy = (y - 1) / 3;
  // Bit 4 of a font row is its leftmost dot: x = 4 gives cx = 1, which tests bit 3.
  return (fontRows(static_cast<char>('0' + digit))[cy] >> (4 - cx)) & 1;
}

// Small images from text rows: '.' transparent, letters a-l the colours 10-21.
template <int W, int H>
constexpr void FromText(uint8_t (&out)[W * H], const char* const (&rows)[H]) {
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const char c = rows[y][x];
      // 'a' gives 10 and 'j' gives 19. Each row needs W characters, since a shorter one would have
      // its end mark read as a colour.
      out[y * W + x] = c == '.' ? 0 : static_cast<uint8_t>(10 + (c - 'a'));
    }
  }
}

constexpr const char* kArrowLeft[kHudArrowHeight] = {
    "....ee..", "...eee..", "..eeee..", ".eeeee..", "..eeee..", "...eee..", "....ee..",
};
constexpr const char* kArrowRight[kHudArrowHeight] = {
    "..ff....", "..fff...", "..ffff..", "..fffff.", "..ffff..", "..fff...", "..ff....",
};
constexpr const char* kRoundFilled[kHudRoundHeight] = {
    "..jjjj..", ".jiiiij.", "jiiiiiij", "jiiiiiij", "jiiiiiij", "jiiiiiij", ".jiiiij.", "..jjjj..",
};
constexpr const char* kRoundOpen[kHudRoundHeight] = {
    "..kkkk..", ".kllllk.", "kl....lk", "kl....lk", "kl....lk", "kl....lk", ".kllllk.", "..kkkk..",
};

constexpr HudGlyphSet MakeHudGlyphs() {
  HudGlyphSet g{};
  for (int d = 0; d < 10; ++d) {
    for (int y = 0; y < kHudLargeHeight; ++y) {
      for (int x = 0; x < kHudLargeWidth; ++x) {
        uint8_t v = 0;
        if (DigitBody(d, x, y)) {
          // The colour changes inside the fourth dot row, which covers y 10-12: 10 and 11 are
          // yellow, 12 is orange.
          v = y < 12 ? kUpperBody : kLowerBody;
        } else {
          // The break leaves only the inner loop; the test v == 0 ends the outer one. Outlines
          // reach x = 16 and y = 22 at most, so the last column and row stay transparent.
          for (int dy = -1; dy <= 1 && v == 0; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
              if (DigitBody(d, x + dx, y + dy)) {
                v = kOutline;
                break;
              }
            }
          }
        }
        g.large[d][y * kHudLargeWidth + x] = v;
      }
    }
  }
  FromText<kHudSmallWidth, kHudArrowHeight>(g.arrows[0], kArrowLeft);
  FromText<kHudSmallWidth, kHudArrowHeight>(g.arrows[1], kArrowRight);
  FromText<kHudSmallWidth, kHudRoundHeight>(g.rounds[0], kRoundOpen);
  FromText<kHudSmallWidth, kHudRoundHeight>(g.rounds[1], kRoundFilled);
  return g;
}

// --- "Original" fighter palettes ------------------------------------------------------------

// The colours of the fighters' looks (fighter_looks.h): the first 48 entries of
// each fighter's palette range, the eight ramps.
constexpr OriginalPaletteTable MakeOriginalPalettes() {
  OriginalPaletteTable t{};
  for (int block = 0; block < kOriginalPaletteBlocks; ++block) {
    // Block 13, for example, takes character 4 with the variant flag set.
    for (int i = 0; i < kOriginalPaletteColours; ++i) t.blocks[block][i] = lookColour(block % 9, block >= 9, i);
  }
  return t;
}

}  // namespace

// Being constexpr forces the work into compilation, so the table is ready before any dynamic
// initialiser runs.
constexpr HudGlyphSet kHudGlyphsValue = MakeHudGlyphs();
const HudGlyphSet kHudGlyphs = kHudGlyphsValue;
const HudGlyphSet* g_HudGlyphs = &kHudGlyphs;

constexpr OriginalPaletteTable kOriginalPalettesValue = MakeOriginalPalettes();
const OriginalPaletteTable kOriginalPalettes = kOriginalPalettesValue;
const OriginalPaletteTable* g_OriginalPalettes = &kOriginalPalettes;

// Only the pointers change; a replacement table stays with whoever supplied it.
void restoreSpriteContent() {
  g_HudGlyphs = &kHudGlyphs;
  g_OriginalPalettes = &kOriginalPalettes;
}

}  // namespace content::arena
