#include "content/arena/sprite_content.h"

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
  if (x < 1 || y < 1 || x > 15 || y > 21) return false;
  const int cx = (x - 1) / 3, cy = (y - 1) / 3;
  return (fontRows(static_cast<char>('0' + digit))[cy] >> (4 - cx)) & 1;
}

// Small images from text rows: '.' transparent, letters a-l the colours 10-21.
template <int W, int H>
constexpr void FromText(uint8_t (&out)[W * H], const char* const (&rows)[H]) {
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const char c = rows[y][x];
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
          v = y < 12 ? kUpperBody : kLowerBody;
        } else {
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

// Per character the brightest colour of each ramp: skin, hair, upper clothes and
// their trim, lower clothes and their trim, shoes, belt and metal.
constexpr uint32_t kRampColours[9][8] = {
    {0xF0C8A0, 0x302018, 0xD83020, 0xF0E0D0, 0x283050, 0xC0A040, 0x403028, 0xB0B0B8},  // RNK
    {0xF8D0B0, 0xE8D070, 0xF0F0F0, 0x3060C0, 0x202020, 0xD02828, 0xE0E0E0, 0xC8A848},  // SRO
    {0xC89070, 0x181818, 0x306828, 0xC8B070, 0x604830, 0x302010, 0x282020, 0x909098},  // HOL
    {0xE8B890, 0x903818, 0x202848, 0xE8E8F0, 0xF0E8D8, 0x2040A0, 0x302828, 0xD0C060},  // TAV
    {0xA87050, 0x101010, 0xF8F0E0, 0xC82020, 0xF8F0E0, 0x202020, 0x181818, 0xB8B8C0},  // DNR
    {0xF8D8C0, 0x502818, 0xE878A8, 0xF8F0F8, 0x4848A0, 0xF8D848, 0xF0F0F0, 0xC0C0C8},  // LNN
    {0xD8A880, 0x606060, 0x705030, 0xD8C8A0, 0x504030, 0x884820, 0x382818, 0xA0A0A8},  // OSK
    {0xF0C0A0, 0x2838A0, 0x181820, 0xA02040, 0x181820, 0x8088A0, 0x101010, 0xD8D8E0},  // VUN
    {0x98A0A8, 0xE0E0E8, 0x606878, 0x40E0F0, 0x505868, 0xF08020, 0x303840, 0xF0F0F8},  // ZEK
};

// Shade s of 0-5 keeps (40 + 12 s) % of each channel (darkest first).
constexpr uint32_t Shade(uint32_t rgb, int s) {
  const uint32_t k = 40 + 12 * static_cast<uint32_t>(s);
  const uint32_t r = ((rgb >> 16) & 0xFF) * k / 100, g = ((rgb >> 8) & 0xFF) * k / 100, b = (rgb & 0xFF) * k / 100;
  return (r << 16) | (g << 8) | b;
}

// The second colour variant wears its clothes (ramps 2-5) in other colours: the
// channels turned round (red to blue, green to red, blue to green).
constexpr uint32_t Variant(uint32_t rgb) {
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return (g << 16) | (b << 8) | r;
}

constexpr OriginalPaletteTable MakeOriginalPalettes() {
  OriginalPaletteTable t{};
  for (int block = 0; block < kOriginalPaletteBlocks; ++block) {
    const int character = block % 9;
    const bool second = block >= 9;
    for (int ramp = 0; ramp < 8; ++ramp) {
      uint32_t base = kRampColours[character][ramp];
      if (second && ramp >= 2 && ramp <= 5) base = Variant(base);
      for (int s = 0; s < 6; ++s) t.blocks[block][ramp * 6 + s] = Shade(base, s);
    }
  }
  return t;
}

}  // namespace

constexpr HudGlyphSet kHudGlyphsValue = MakeHudGlyphs();
const HudGlyphSet kHudGlyphs = kHudGlyphsValue;
const HudGlyphSet* g_HudGlyphs = &kHudGlyphs;

constexpr OriginalPaletteTable kOriginalPalettesValue = MakeOriginalPalettes();
const OriginalPaletteTable kOriginalPalettes = kOriginalPalettesValue;
const OriginalPaletteTable* g_OriginalPalettes = &kOriginalPalettes;

void restoreSpriteContent() {
  g_HudGlyphs = &kHudGlyphs;
  g_OriginalPalettes = &kOriginalPalettes;
}

}  // namespace content::arena
