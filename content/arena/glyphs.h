// This build's own glyph sheet of arena's option overlays: 70 one-colour 32 x 32
// stencils, one byte per pixel (1 ink, 0 clear), row by row, glyph g at byte
// 1,024 x g.
//
//   0-8, 9    the digits 1 to 9, then 0
//   10-15     a multiplication cross (the asterisk), plus, comma, minus, full
//             stop, slash
//   16-25     the key labels F1 to F10
//   26-51     the letters A to Z
//   52-55     the key labels DEL, PRTSC, PGDN, PGUP
//   56-59     arrows down, right, left, up
//   60-65     the key labels INS, SCRL LOCK, PRINT SCRN, NUM LOCK, BREAK,
//             CAPS LOCK (two-word labels on two lines)
//   66-69     the key labels END, HOME, ENTER, SPACE
//
// Digits, letters, signs and arrows are drawn 15 x 21 pixels from (1, 2), so
// that text set 18 pixels apart keeps a gap; key labels fill the width, since
// they stand alone.
//
// The sheet is reached through one pointer, so that a test can put a sheet of
// its own in its place and restore the built-in one afterwards.
#pragma once

#include <cstdint>

namespace content::arena {

constexpr int kGlyphSide = 32;
constexpr int kGlyphBytes = kGlyphSide * kGlyphSide;
constexpr int kOverlayGlyphCount = 70;

struct OverlayGlyphSheet {
  uint8_t glyphs[kOverlayGlyphCount][kGlyphBytes];
};
static_assert(sizeof(OverlayGlyphSheet) == 70 * 1024);

extern const OverlayGlyphSheet kOverlayGlyphs;
extern const OverlayGlyphSheet* g_OverlayGlyphs;

// The 5 x 7 font the glyphs are drawn from: 35 characters, row by row, '#' ink;
// null for a character it lacks. It has the digits, the capital letters, the
// signs * + , - . / ! ? : ' _ ( ) = # % and the arrows v > < ^.
const char* font5x7(char code);

// The built-in sheet back in place.
void restoreBuiltinGlyphs();

}  // namespace content::arena
