/*
 * Builds the overlay glyph sheet during compilation from a small character font. buildSheet starts
 * with a cleared sheet and passes each glyph to putLarge or putLabel; both end in putChar, which
 * finds the character through rowsOf and sets its ink bytes. Readers reach the result through
 * g_OverlayGlyphs, the one object here that can change at run time, and restoreBuiltinGlyphs
 * points it back at the built-in sheet. font5x7 hands out the same font without the sheet.
 */
#include "content/arena/glyphs.h"

namespace content::arena {

namespace {

// A 5 x 7 pixel font: seven rows of five, '#' ink. The arrows stand under the
// codes 'v' (down), '>' (right), '<' (left) and '^' (up); '*' is a cross.
struct FontChar {
  char code;
  const char* rows;  // 35 characters, row by row
};

// clang-format off
constexpr FontChar kFont[] = {
    {'0', ".###." "#...#" "#..##" "#.#.#" "##..#" "#...#" ".###."},
    {'1', "..#.." ".##.." "..#.." "..#.." "..#.." "..#.." ".###."},
    {'2', ".###." "#...#" "....#" "...#." "..#.." ".#..." "#####"},
    {'3', "#####" "...#." "..#.." "...#." "....#" "#...#" ".###."},
    {'4', "...#." "..##." ".#.#." "#..#." "#####" "...#." "...#."},
    {'5', "#####" "#...." "####." "....#" "....#" "#...#" ".###."},
    {'6', "..##." ".#..." "#...." "####." "#...#" "#...#" ".###."},
    {'7', "#####" "....#" "...#." "..#.." ".#..." ".#..." ".#..."},
    {'8', ".###." "#...#" "#...#" ".###." "#...#" "#...#" ".###."},
    {'9', ".###." "#...#" "#...#" ".####" "....#" "...#." ".##.."},
    {'A', ".###." "#...#" "#...#" "#####" "#...#" "#...#" "#...#"},
    {'B', "####." "#...#" "#...#" "####." "#...#" "#...#" "####."},
    {'C', ".###." "#...#" "#...." "#...." "#...." "#...#" ".###."},
    {'D', "###.." "#..#." "#...#" "#...#" "#...#" "#..#." "###.."},
    {'E', "#####" "#...." "#...." "####." "#...." "#...." "#####"},
    {'F', "#####" "#...." "#...." "####." "#...." "#...." "#...."},
    {'G', ".###." "#...#" "#...." "#.###" "#...#" "#...#" ".####"},
    {'H', "#...#" "#...#" "#...#" "#####" "#...#" "#...#" "#...#"},
    {'I', ".###." "..#.." "..#.." "..#.." "..#.." "..#.." ".###."},
    {'J', "..###" "...#." "...#." "...#." "...#." "#..#." ".##.."},
    {'K', "#...#" "#..#." "#.#.." "##..." "#.#.." "#..#." "#...#"},
    {'L', "#...." "#...." "#...." "#...." "#...." "#...." "#####"},
    {'M', "#...#" "##.##" "#.#.#" "#.#.#" "#...#" "#...#" "#...#"},
    {'N', "#...#" "#...#" "##..#" "#.#.#" "#..##" "#...#" "#...#"},
    {'O', ".###." "#...#" "#...#" "#...#" "#...#" "#...#" ".###."},
    {'P', "####." "#...#" "#...#" "####." "#...." "#...." "#...."},
    {'Q', ".###." "#...#" "#...#" "#...#" "#.#.#" "#..#." ".##.#"},
    {'R', "####." "#...#" "#...#" "####." "#.#.." "#..#." "#...#"},
    {'S', ".####" "#...." "#...." ".###." "....#" "....#" "####."},
    {'T', "#####" "..#.." "..#.." "..#.." "..#.." "..#.." "..#.."},
    {'U', "#...#" "#...#" "#...#" "#...#" "#...#" "#...#" ".###."},
    {'V', "#...#" "#...#" "#...#" "#...#" "#...#" ".#.#." "..#.."},
    {'W', "#...#" "#...#" "#...#" "#.#.#" "#.#.#" "#.#.#" ".#.#."},
    {'X', "#...#" "#...#" ".#.#." "..#.." ".#.#." "#...#" "#...#"},
    {'Y', "#...#" "#...#" ".#.#." "..#.." "..#.." "..#.." "..#.."},
    {'Z', "#####" "....#" "...#." "..#.." ".#..." "#...." "#####"},
    {'*', "....." "#...#" ".#.#." "..#.." ".#.#." "#...#" "....."},
    {'+', "....." "..#.." "..#.." "#####" "..#.." "..#.." "....."},
    {',', "....." "....." "....." "....." ".##.." "..#.." ".#..."},
    {'-', "....." "....." "....." "#####" "....." "....." "....."},
    {'.', "....." "....." "....." "....." "....." ".##.." ".##.."},
    {'/', "....." "....#" "...#." "..#.." ".#..." "#...." "....."},
    {'v', "..#.." "..#.." "..#.." "..#.." "#.#.#" ".###." "..#.."},
    {'>', "....." "..#.." "...#." "#####" "...#." "..#.." "....."},
    {'<', "....." "..#.." ".#..." "#####" ".#..." "..#.." "....."},
    {'^', "..#.." ".###." "#.#.#" "..#.." "..#.." "..#.." "..#.."},
    {'!', "..#.." "..#.." "..#.." "..#.." "..#.." "....." "..#.."},
    {'?', ".###." "#...#" "....#" "...#." "..#.." "....." "..#.."},
    {'@', ".###." "#...#" "#.###" "#.#.#" "#.###" "#...." ".###."},
    {':', "....." ".##.." ".##.." "....." ".##.." ".##.." "....."},
    {'\'', "..#.." "..#.." ".#..." "....." "....." "....." "....."},
    {'_', "....." "....." "....." "....." "....." "....." "#####"},
    {'(', "...#." "..#.." ".#..." ".#..." ".#..." "..#.." "...#."},
    {')', ".#..." "..#.." "...#." "...#." "...#." "..#.." ".#..."},
    {'=', "....." "....." "#####" "....." "#####" "....." "....."},
    {'#', ".#.#." ".#.#." "#####" ".#.#." "#####" ".#.#." ".#.#."},
    {'%', "##..." "##..#" "...#." "..#.." ".#..." "#..##" "...##"},
};
// clang-format on

constexpr const char* rowsOf(char code) {
  // The code must match exactly, case included: 'v' finds the down arrow and 'V' the letter. The
  // first match wins, so a second entry with the same code would never be reached.
  for (const FontChar& f : kFont) {
    if (f.code == code) return f.rows;
  }
  return nullptr;
}

// Ink of one 5 x 7 character, each pixel a block of sx x sy, from (x0, y0).
constexpr void putChar(uint8_t* glyph, char code, int x0, int y0, int sx, int sy) {
  const char* rows = rowsOf(code);
  // A character the font lacks draws nothing. In a label its six-pixel step is still taken, so it
  // shows as a gap.
  if (!rows) return;
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 5; ++c) {
      // Clear font pixels are skipped, not written as 0. That lets several characters share one
      // glyph, and it is why the glyph must be zeroed beforehand.
      if (rows[r * 5 + c] != '#') continue;
      for (int y = 0; y < sy; ++y) {
        // For putLarge the last ink pixel has r = 6, c = 4, x = y = 2: row 2 + 18 + 2 = 22, column
        // 1 + 12 + 2 = 15, byte 22 * 32 + 15 = 719. Nothing is clipped, so a column past 31 would
        // land at the start of the next row.
        for (int x = 0; x < sx; ++x) glyph[(y0 + r * sy + y) * kGlyphSide + x0 + c * sx + x] = 1;
      }
    }
  }
}

// A character drawn at three times the font size.
constexpr void putLarge(uint8_t* glyph, char code) { putChar(glyph, code, 1, 2, 3, 3); }

// Counts by hand because std::strlen is not constexpr in the standard, and the sheet is built in a
// constant expression. The pointer must not be null.
constexpr int length(const char* s) {
  int n = 0;
  while (s[n]) ++n;
  return n;
}

// One line of a key label, centred across, in characters 5 x 14 one pixel apart.
constexpr void putLabelLine(uint8_t* glyph, const char* text, int y0) {
  const int n = length(text);
  // The last character needs no gap after it, hence the - 1. "F1" is 11 wide and starts at 10,
  // "ENTER" is 29 wide and starts at 1. Five characters are the limit: six would need 35 pixels
  // and run out of the glyph's rows.
  const int x0 = (kGlyphSide - (6 * n - 1)) / 2;
  for (int i = 0; i < n; ++i) putChar(glyph, text[i], x0 + 6 * i, y0, 1, 2);
}

// A key label of one line (centred down) or two.
constexpr void putLabel(uint8_t* glyph, const char* first, const char* second = nullptr) {
  // Each line is 14 pixels tall, so two lines take rows 1-14 and 17-30, with two clear rows
  // between them and one at either edge.
  if (second) {
    putLabelLine(glyph, first, 1);
    putLabelLine(glyph, second, 17);
  } else {
    // (32 - 14) / 2 = 9, so a single line takes rows 9-22.
    putLabelLine(glyph, first, 9);
  }
}

constexpr OverlayGlyphSheet buildSheet() {
  // The empty braces zero every byte. putChar only adds ink, and a constant expression may not
  // read uninitialised bytes.
  OverlayGlyphSheet s{};
  const char* const digits = "123456789";
  for (int g = 0; g < 9; ++g) putLarge(s.glyphs[g], digits[g]);
  putLarge(s.glyphs[9], '0');
  const char* const signs = "*+,-./";
  for (int g = 0; g < 6; ++g) putLarge(s.glyphs[10 + g], signs[g]);
  const char* const functionKeys[10] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
  for (int g = 0; g < 10; ++g) putLabel(s.glyphs[16 + g], functionKeys[g]);
  // Relies on the capitals having consecutive character codes, as they do in ASCII.
  for (int g = 0; g < 26; ++g) putLarge(s.glyphs[26 + g], static_cast<char>('A' + g));
  putLabel(s.glyphs[52], "DEL");
  putLabel(s.glyphs[53], "PRTSC");
  putLabel(s.glyphs[54], "PGDN");
  putLabel(s.glyphs[55], "PGUP");
  // The order of this string fixes glyphs 56-59, so it has to stay in step with the list in the
  // header.
  const char* const arrows = "v><^";
  for (int g = 0; g < 4; ++g) putLarge(s.glyphs[56 + g], arrows[g]);
  putLabel(s.glyphs[60], "INS");
  // The words are passed separately because "SCRL LOCK" on one line would be 53 pixels wide.
  putLabel(s.glyphs[61], "SCRL", "LOCK");
  putLabel(s.glyphs[62], "PRINT", "SCRN");
  putLabel(s.glyphs[63], "NUM", "LOCK");
  putLabel(s.glyphs[64], "BREAK");
  putLabel(s.glyphs[65], "CAPS", "LOCK");
  putLabel(s.glyphs[66], "END");
  putLabel(s.glyphs[67], "HOME");
  putLabel(s.glyphs[68], "ENTER");
  putLabel(s.glyphs[69], "SPACE");
  return s;
}

}  // namespace

// The result points into a string literal, so it stays valid for the whole run and must not be
// freed. Pixel (c, r) is at r * 5 + c, with no separator between rows.
const char* font5x7(char code) { return rowsOf(code); }

// A constexpr object at namespace scope would have internal linkage by itself; the extern
// declaration in the header gives it external linkage. Evaluation at compile time also turns a
// write outside a glyph's 1,024 bytes into a compile error.
constexpr OverlayGlyphSheet kOverlayGlyphs = buildSheet();
// Set by constant initialisation, so it is valid even while other files' static objects are being
// constructed. It owns nothing: a sheet put in its place must outlive its use.
const OverlayGlyphSheet* g_OverlayGlyphs = &kOverlayGlyphs;

// Only the pointer changes; a replaced sheet is neither freed nor altered.
void restoreBuiltinGlyphs() { g_OverlayGlyphs = &kOverlayGlyphs; }

}  // namespace content::arena
