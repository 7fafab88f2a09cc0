#include "content/arena/screens.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "content/arena/screen_layout.h"
#include "content/arena/writers.h"

namespace content::arena {

namespace {

// Colour numbers of palette 4.
constexpr uint8_t kYellow = 3, kBlack = 13, kWhite = 14, kOrange = 2, kBlue = 7, kSlate = 9;
// The font's ink (text palettes 5-7 colour 2).
constexpr uint8_t kFontInk = 2;

// --- Cell-aligned text ------------------------------------------------------------------------

// Each character in a block of cw x ch cells from cell (cx, cy), the font scaled
// to fill it.
void cellText(Canvas& c, int cx, int cy, const std::string& s, int cw, int ch, uint8_t ink, uint8_t outline) {
  const int sx = cw == 1 ? 1 : cw * 8 / 6;
  const int sy = ch * 8 / 7 > 0 ? ch * 8 / 7 : 1;
  const int gw = 5 * sx, gh = 7 * sy;
  for (size_t i = 0; i < s.size(); ++i) {
    const int x = (cx + static_cast<int>(i) * cw) * 8 + (cw * 8 - gw) / 2;
    const int y = cy * 8 + (ch * 8 - gh) / 2;
    c.text(x, y, std::string(1, s[i]), sx, sy, ink, outline);
  }
}

// The text centred across a canvas of `width` cells.
void cellTextCentred(Canvas& c, int cy, const std::string& s, int cw, int ch, uint8_t ink, uint8_t outline) {
  const int cells = c.width / 8;
  cellText(c, (cells - static_cast<int>(s.size()) * cw) / 2, cy, s, cw, ch, ink, outline);
}

// --- Designs of the elements ---------------------------------------------------------------

struct CaptionLine {
  const char* text;
  int cellRow;
  int cw, ch;  // cells per character
};
struct CaptionDesign {
  int row;
  CaptionLine lines[2];
  uint8_t ink, outline;
  bool framed;
};

// Captions, plates and headings shown by cell lists (the shape of each is its row's).
constexpr CaptionDesign kCaptions[] = {
    {3, {{"PRESS START", 0, 1, 1}, {}}, kYellow, 0, false},
    {4, {{"PRESS START", 0, 1, 1}, {}}, kWhite, 0, false},
    {5, {{"PUSH START", 0, 1, 1}, {}}, kYellow, 0, false},
    {6, {{"PUSH START", 0, 1, 1}, {}}, kWhite, 0, false},
    {7, {{"TO JOIN", 0, 1, 1}, {}}, kBlue, 0, false},
    {8, {{"TO JOIN", 0, 1, 1}, {}}, kBlue, 0, false},
    {9, {{"RANKING", 0, 1, 2}, {}}, kYellow, kBlack, false},
    {10, {{"KORVANE PRAVO", 0, 1, 2}, {}}, kWhite, kBlack, false},
    {11, {{"THE ENDING", 0, 2, 2}, {}}, kYellow, kBlack, false},
    {13, {{"STAGE 7", 2, 2, 3}, {"OSK STAGE", 8, 2, 3}}, kYellow, kBlack, true},
    {14, {{"STAGE 1", 0, 2, 2}, {"DORIN STAGE", 3, 1, 2}}, kYellow, kBlack, false},
    {15, {{"STAGE 2", 0, 2, 2}, {"HOLGAR STAGE", 3, 1, 2}}, kYellow, kBlack, false},
    {16, {{"STAGE 3", 1, 2, 2}, {"LINNE", 4, 2, 2}}, kYellow, kBlack, false},
    {17, {{"STAGE 4", 0, 1, 2}, {"SIRO", 3, 2, 3}}, kYellow, kBlack, false},
    {18, {{"STAGE 5", 1, 2, 3}, {"VUN", 5, 2, 3}}, kYellow, kBlack, false},
    {19, {{"STAGE 6", 1, 2, 3}, {"TAVO", 5, 2, 3}}, kYellow, kBlack, false},
    {20, {{"STAGE 8", 0, 2, 2}, {"RENKO STAGE", 3, 2, 2}}, kYellow, kBlack, false},
    {21, {{"BONUS", 0, 2, 2}, {"STAGE", 3, 2, 2}}, kOrange, kBlack, false},
    {22, {{"THANK YOU FOR PLAYING", 0, 1, 2}, {}}, kWhite, kBlack, false},
    {23, {{"GAME OVER", 0, 1, 2}, {}}, kYellow, kBlack, false},
    {24, {{"ENTER YOUR NAME", 0, 1, 3}, {}}, kYellow, kBlack, false},
    {25, {{"END", 0, 2, 2}, {}}, kWhite, kBlack, false},
    {26, {{"DEL", 0, 2, 2}, {}}, kWhite, kBlack, false},
    {27, {{"NAME ENTRY", 0, 1, 2}, {}}, kYellow, kBlack, false},
    {28, {{"OK", 0, 2, 2}, {}}, kWhite, kBlack, false},
    {29, {{"CONGRATULATIONS", 0, 1, 4}, {}}, kYellow, kBlack, false},
    {30, {{"ARCADE", 0, 2, 2}, {}}, kWhite, kBlack, false},
    {31, {{"VS", 0, 2, 2}, {}}, kWhite, kBlack, false},
    {32, {{"OPTIONS", 0, 1, 2}, {}}, kWhite, kBlack, false},
    {33, {{"RANKING MODE", 0, 1, 2}, {}}, kWhite, kBlack, false},
    {34, {{"KORVANE PRAVO", 2, 1, 2}, {}}, kWhite, kBlack, true},
    {38, {{"ROUND", 0, 1, 1}, {}}, kYellow, 0, false},
    {39, {{"FINAL ROUND", 0, 1, 1}, {}}, kOrange, 0, false},
    {40, {{"VS", 0, 1, 1}, {}}, kYellow, 0, false},
    {41, {{"!", 0, 1, 1}, {}}, kYellow, 0, false},
    {42, {{"CONTINUE?", 0, 1, 2}, {}}, kYellow, kBlack, false},
    {55, {{"GAME OVER", 0, 1, 2}, {}}, kOrange, kBlack, false},
    {56, {{"PAUSE", 0, 1, 2}, {}}, kWhite, kBlack, false},
    {68, {{"GET READY", 0, 2, 2}, {}}, kYellow, kBlack, false},
    {69, {{"FIGHT", 0, 1, 2}, {}}, kOrange, kBlack, false},
    {92, {{"CONGRATULATIONS", 1, 1, 2}, {}}, kYellow, kBlack, false},
    {93, {{"HERE COMES", 0, 1, 1}, {"A NEW CHALLENGER", 2, 1, 1}}, kOrange, 0, false},
    {94, {{"DRAW", 0, 2, 4}, {}}, kYellow, kBlack, false},
    {95, {{"K.O.", 0, 2, 4}, {}}, kOrange, kBlack, false},
    {96, {{"PERFECT", 0, 2, 4}, {}}, kYellow, kBlack, false},
    {97, {{"WIN", 0, 2, 2}, {}}, kYellow, kBlack, false},
    {98, {{"RING OUT", 0, 2, 4}, {}}, kOrange, kBlack, false},
    {99, {{"TIME OVER", 0, 2, 4}, {}}, kYellow, kBlack, false},
    {100, {{"WINNER", 0, 2, 4}, {}}, kYellow, kBlack, false},
    {101, {{"YOU LOSE", 0, 2, 4}, {}}, kBlue, kBlack, false},
    {102, {{"NOW LOADING", 1, 1, 1}, {}}, kWhite, 0, true},
};

// The fighters' name plates, by element row. Rows 81 and 86 are the HUD's
// slots of player 1 and 2; they share their characters with rows 82 and 87.
const char* plateName(int row) {
  switch (row) {
    case 81:
    case 82: return "RENKO";
    case 83: return "VUN";
    case 84: return "OSK";
    case 85: return "TAVO";
    case 86:
    case 87: return "DORIN";
    case 88: return "LINNE";
    case 89: return "SIRO";
    case 90: return "HOLGAR";
    case 91: return "ZEKRA";
    default: return "";
  }
}

const CaptionDesign* captionOf(int row) {
  for (const CaptionDesign& d : kCaptions) {
    if (d.row == row) return &d;
  }
  return nullptr;
}

Canvas captionCanvas(const ScreenElement& e, const CaptionDesign& d) {
  Canvas c(e.width * 8, e.height * 8);
  if (d.framed) {
    c.box(1, 1, c.width - 2, c.height - 2, kSlate);
    c.frame(0, 0, c.width, c.height, kBlue, 2);
  }
  for (const CaptionLine& line : d.lines) {
    if (!line.text) continue;
    cellTextCentred(c, line.cellRow, line.text, line.cw, line.ch, d.ink, d.outline);
  }
  return c;
}

Canvas plateCanvas(int row) {
  Canvas c(40, 16, kBlack);
  c.frame(0, 0, 40, 16, kBlue);
  const std::string name = plateName(row);
  c.text((40 - textWidth(name, 1)) / 2, 4, name, 1, 1, kWhite);
  return c;
}

// The 8 x 8 font of elements 0 and 1: character code c at byte 64 c, ASCII
// 32-126 (lower case as capitals) and the frame pieces 0x10-0x17. Code 0x40
// stays blank: the screens blank cells with the byte 0x80 (the option screen's
// hidden pad-mode row), which names the pattern at byte 0x1000 of plane
// memory, where this font keeps that code.
constexpr int kBlankCode = 0x40;
Bytes fontCharacters() {
  Canvas c(8, 8 * 128);
  for (int code = 32; code < 127; ++code) {
    if (code != kBlankCode) c.cellLetter(0, code * 8, static_cast<char>(code), 1, kFontInk);
  }
  // The menu layer's numbers name their digits by value: codes 0-9 are the
  // digits too.
  for (int d = 0; d < 10; ++d) c.cellLetter(0, d * 8, static_cast<char>('0' + d), 1, kFontInk);
  // Frame pieces: 0x10/0x11 top corners, 0x14/0x15 bottom corners, 0x12/0x13 the
  // ends of a rule, 0x16 a rule, 0x17 an upright.
  auto piece = [&](int code) { return code * 8; };
  c.box(3, piece(0x10) + 3, 5, 2, kFontInk);
  c.box(3, piece(0x10) + 3, 2, 5, kFontInk);
  c.box(0, piece(0x11) + 3, 5, 2, kFontInk);
  c.box(3, piece(0x11) + 3, 2, 5, kFontInk);
  c.box(1, piece(0x12) + 3, 7, 2, kFontInk);
  c.box(1, piece(0x12) + 1, 2, 6, kFontInk);
  c.box(0, piece(0x13) + 3, 7, 2, kFontInk);
  c.box(5, piece(0x13) + 1, 2, 6, kFontInk);
  c.box(3, piece(0x14), 5, 5, kFontInk);
  c.box(5, piece(0x14), 3, 3, 0);
  c.box(0, piece(0x15), 5, 5, kFontInk);
  c.box(0, piece(0x15), 3, 3, 0);
  c.box(0, piece(0x16) + 3, 8, 2, kFontInk);
  c.box(3, piece(0x17), 2, 8, kFontInk);
  return cutCharacters(c);
}

// Ten characters of digits in yellow (element 2, frame = digit).
Bytes smallDigits() {
  Canvas c(8, 80);
  for (int d = 0; d < 10; ++d) c.text(1, d * 8, std::string(1, static_cast<char>('0' + d)), 1, 1, kYellow);
  return cutCharacters(c);
}

// Ten 1 x 2-cell digits (element 36, frame = digit: two characters each).
Bytes tallDigits() {
  Canvas c(8, 160);
  for (int d = 0; d < 10; ++d) c.text(1, d * 16 + 1, std::string(1, static_cast<char>('0' + d)), 1, 2, kWhite);
  return cutCharacters(c);
}

// A 1 x 2-cell marker (element 37).
Bytes tallMarker() {
  Canvas c(8, 16);
  c.box(2, 1, 4, 14, kOrange);
  c.frame(2, 1, 4, 14, kBlack);
  return cutCharacters(c);
}

// The 4 x 2-cell number tags of elements 43-54 (43 and 44 share one): 1 to 11
// in a frame.
Bytes numberTag(int n) {
  Canvas c(32, 16, kSlate);
  c.frame(0, 0, 32, 16, kWhite);
  const std::string s = std::to_string(n);
  c.text((32 - textWidth(s, 2)) / 2, 1, s, 2, 2, kYellow, kBlack);
  return cutCharacters(c);
}

// The big characters of element 12: '0' to '_' (48 frames of 2 x 2 cells), the
// font at twice its size.
SharedCharacters bigCharacters() {
  Canvas c(16, 16 * 48);
  for (int f = 0; f < 48; ++f) {
    const char code = static_cast<char>('0' + f);
    // Digits and letters; the signs between them and the underscore are blank.
    if (!((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))) continue;
    c.text(3, f * 16 + 1, std::string(1, code), 2, 2, kWhite, kBlack);
  }
  return shareCharacters(c);
}

// The timer digits of element 35: ten 2 x 3-cell digits (frame = digit), each
// in the left column of its cells.
SharedCharacters timerDigits() {
  Canvas c(16, 24 * 10);
  for (int d = 0; d < 10; ++d) {
    const std::string s(1, static_cast<char>('0' + d));
    c.text(1, d * 24 + 1, s, 1, 3, kYellow);
    c.text(2, d * 24 + 1, s, 1, 3, kYellow);
  }
  return shareCharacters(c);
}

// Cells of shared characters laid out frame by frame (the canvas holds the
// frames one below the other).
std::vector<uint16_t> cellsOf(const SharedCharacters& s) { return s.cells; }

std::vector<uint16_t> sequentialCells(int count) {
  std::vector<uint16_t> v;
  for (int i = 0; i < count; ++i) v.push_back(static_cast<uint16_t>(2 * i));
  return v;
}

}  // namespace

// --- Glyph blocks ---------------------------------------------------------------------------

namespace {
GlyphBlockSet buildGlyphBlocks() {
  GlyphBlockSet set{};
  for (int g = 0; g < kGlyphBlockCount; ++g) {
    Canvas c(16, 16);
    const std::string digit(1, static_cast<char>('0' + g % 10));
    c.text(3, 1, digit, 2, 2, g < 10 ? kYellow : kWhite, g < 10 ? kBlack : kOrange);
    Bytes chars = cutCharacters(c);
    std::copy(chars.begin(), chars.end(), set.blocks[g]);
  }
  return set;
}
}  // namespace

const GlyphBlockSet kGlyphBlocks = buildGlyphBlocks();
const GlyphBlockSet* g_GlyphBlocks = &kGlyphBlocks;
void restoreBuiltinGlyphBlocks() { g_GlyphBlocks = &kGlyphBlocks; }

// --- Elements ---------------------------------------------------------------------------------

std::string elementText(int row) {
  if (const CaptionDesign* d = captionOf(row)) {
    std::string s;
    for (const CaptionLine& line : d->lines) {
      if (!line.text) continue;
      if (!s.empty()) s += ' ';
      s += line.text;
    }
    return s;
  }
  if (row >= 81 && row <= 91) return plateName(row);
  return "";
}

ElementPicture elementPicture(int row) {
  ElementPicture p;
  if (row < 0 || row >= kScreenElementCount) return p;
  const ScreenElement& e = kScreenElements[row];
  if (row == 0 || row == 1) {
    p.characters = fontCharacters();
  } else if (row == 2) {
    p.characters = smallDigits();
  } else if (row == 36) {
    p.characters = tallDigits();
  } else if (row == 37) {
    p.characters = tallMarker();
  } else if (row >= 43 && row <= 54) {
    p.characters = numberTag(row <= 44 ? 1 : row - 43);
  } else if (e.source == ElementSource::Glyph) {
    const uint8_t* b = g_GlyphBlocks->blocks[e.sourceOffset];
    p.characters.assign(b, b + kGlyphBlockBytes);
  } else if (row == 12) {
    SharedCharacters s = bigCharacters();
    p.characters = s.characters;
    p.cells = cellsOf(s);
  } else if (row == 35) {
    SharedCharacters s = timerDigits();
    p.characters = s.characters;
    p.cells = cellsOf(s);
  } else if (row >= 81 && row <= 91) {
    p.characters = cutCharacters(plateCanvas(row));
    p.cells = sequentialCells(10);
  } else if (const CaptionDesign* d = captionOf(row)) {
    SharedCharacters s = shareCharacters(captionCanvas(e, *d));
    p.characters = s.characters;
    p.cells = s.cells;
  }
  return p;
}

// --- Palettes ------------------------------------------------------------------------------------

namespace {

uint16_t rgb15(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint16_t>(std::clamp(v, 0, 31)); };
  return static_cast<uint16_t>(c(r) | c(g) << 5 | c(b) << 10);
}

// 256 colours: a ramp of the hue (r, g, b) in 16 steps, repeated with more
// light in each block.
std::vector<uint16_t> rampPalette(int r, int g, int b, int count) {
  std::vector<uint16_t> v;
  for (int i = 0; i < count; ++i) {
    const int level = i % 16, block = (i / 16) % 16;
    v.push_back(rgb15(r * level / 15 + block, g * level / 15 + block, b * level / 15 + block));
  }
  return v;
}

void putColours(Bytes& file, uint32_t offset, const std::vector<uint16_t>& colours) {
  for (size_t i = 0; i < colours.size(); ++i) {
    file[offset + 2 * i] = static_cast<uint8_t>(colours[i] >> 8);
    file[offset + 2 * i + 1] = static_cast<uint8_t>(colours[i]);
  }
}

}  // namespace

std::vector<uint16_t> openingPalette(int picture) {
  std::vector<uint16_t> v;
  // Group 0: gold (picture 1's letters), group 1: steel blue (picture 2's),
  // group 2: white to grey (both pictures' second colours).
  for (int i = 0; i < 16; ++i) v.push_back(rgb15(6 + i * 25 / 15, 4 + i * 20 / 15, 1 + i * 6 / 15));
  for (int i = 0; i < 16; ++i) v.push_back(rgb15(2 + i * 10 / 15, 4 + i * 16 / 15, 8 + i * 23 / 15));
  for (int i = 0; i < 16; ++i) v.push_back(rgb15(12 + i * 19 / 15, 12 + i * 19 / 15, 12 + i * 19 / 15));
  if (picture == 2) std::rotate(v.begin(), v.begin() + 16, v.begin() + 32);
  return v;
}

// --- The opening pictures -------------------------------------------------------------------------

namespace {

struct OpeningPicture {
  Bytes characters;      // unpacked
  Bytes highBytes, lowBytes;  // the two planes of the 2048-cell map
};

// A 64 x 32-cell map over a 320 x 224 picture at its top left; every other cell
// shows the blank character 0. Map values count from `unitBase`.
OpeningPicture openingPicture(int picture) {
  Canvas art(320, 224);
  if (picture == 1) {
    cellTextCentred(art, 9, "ZELK", 4, 4, 12, 4);
    art.box(56, 118, 208, 4, 40);
    cellTextCentred(art, 17, "PRESENTS", 1, 1, 44, 0);
  } else {
    cellTextCentred(art, 6, "KR7", 4, 4, 12, 4);
    cellTextCentred(art, 14, "KORVANE PRAVO", 2, 2, 44, 34);
  }
  SharedCharacters shared = shareCharacters(art);
  OpeningPicture out;
  out.characters = shared.characters;
  const uint16_t unitBase = picture == 1 ? 0x400 : 0x600;
  const uint16_t blank = shared.cells[0];  // the top-left cell is blank
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      uint16_t unit = blank;
      if (x < 40 && y < 28) unit = shared.cells[static_cast<size_t>(y * 40 + x)];
      const uint16_t value = static_cast<uint16_t>(unitBase + unit);
      out.highBytes.push_back(static_cast<uint8_t>(value >> 8));
      out.lowBytes.push_back(static_cast<uint8_t>(value));
    }
  }
  return out;
}

// Picture 1's pixels use colours 0-15 and 32-47, picture 2's 16-47: the colour
// numbers above draw from group 0 (and 2); picture 2 moves its letters to group 1.
OpeningPicture openingPictureColoured(int picture) {
  OpeningPicture p = openingPicture(picture);
  if (picture == 2) {
    for (uint8_t& b : p.characters) {
      if (b > 0 && b < 16) b = static_cast<uint8_t>(b + 16);
    }
  }
  return p;
}

// --- Assembly ---------------------------------------------------------------------------------------

struct Placement {
  uint32_t offset;
  Bytes bytes;
  std::string what;
};

// Every offset the layout uses, for the room each item has up to the next.
std::vector<uint32_t> layoutOffsets() {
  std::set<uint32_t> s;
  for (const ScreenElement& e : kScreenElements) {
    if (e.source == ElementSource::Common) s.insert(e.sourceOffset);
    if (e.cells == ElementSource::Common) s.insert(e.cellOffset);
  }
  s.insert(kTitlePaletteOffset);
  s.insert(kSelectPaletteOffset);
  for (int st = 1; st <= 9; ++st) {
    s.insert(StagePalette256Offset(st));
    s.insert(StagePalette128Offset(st));
  }
  for (const OpeningPictureLayout& o : kOpeningPictures) {
    s.insert(o.characters);
    s.insert(o.map);
    s.insert(o.palette);
  }
  return {s.begin(), s.end()};
}

uint32_t roomAt(const std::vector<uint32_t>& offsets, uint32_t offset, uint32_t end) {
  auto it = std::upper_bound(offsets.begin(), offsets.end(), offset);
  return (it == offsets.end() ? end : *it) - offset;
}

Bytes cellListBytes(const std::vector<uint16_t>& cells) {
  Bytes b;
  for (uint16_t v : cells) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
  }
  return b;
}

// The characters of an element as the file carries them for its transfer mode.
Bytes sourceBytes(const ScreenElement& e, const ElementPicture& p) {
  if (e.mode == ElementMode::Lzss) return encodeLzss(p.characters);
  return p.characters;
}

}  // namespace

Bytes makeCommonScreenFile(std::string* error) {
  const std::vector<uint32_t> offsets = layoutOffsets();
  std::vector<Placement> items;
  std::map<uint32_t, Bytes> placed;
  std::string problem;
  auto place = [&](uint32_t offset, Bytes bytes, const std::string& what, uint32_t room) {
    auto it = placed.find(offset);
    if (it != placed.end()) {
      if (it->second != bytes && problem.empty()) problem = what + " differs from what shares its place";
      return;
    }
    if (bytes.size() > room && problem.empty()) {
      char line[160];
      std::snprintf(line, sizeof line, "%s needs %zu bytes at 0x%05X, room %u", what.c_str(), bytes.size(), offset, room);
      problem = line;
    }
    placed[offset] = bytes;
    items.push_back({offset, std::move(bytes), what});
  };

  for (int row = 0; row < kScreenElementCount; ++row) {
    const ScreenElement& e = kScreenElements[row];
    const ElementPicture p = elementPicture(row);
    const std::string name = "element " + std::to_string(row);
    if (p.characters.size() > e.length && !(e.mode == ElementMode::Lzss && row >= 81 && row <= 91)) {
      if (problem.empty()) problem = name + " has more characters than its length";
    }
    if (e.source == ElementSource::Common) {
      // (Element 20's transfer copies its length whole, past the end of its
      // room: its characters stop before the cell lists that follow them.)
      place(e.sourceOffset, sourceBytes(e, p), name + " characters", roomAt(offsets, e.sourceOffset, kCommonScreenBytes));
    }
    if (e.cells == ElementSource::Common) {
      const uint32_t need = static_cast<uint32_t>(e.width * e.height * 2);
      Bytes list = cellListBytes(p.cells);
      if (list.size() < need && problem.empty()) problem = name + " has too few cells";
      place(e.cellOffset, std::move(list), name + " cells", roomAt(offsets, e.cellOffset, kCommonScreenBytes));
    }
  }

  Bytes file(kCommonScreenBytes, 0);
  // Palettes first: the 128-colour stage palettes overlap one another and the
  // opening palettes, so the colour area is written whole and the opening
  // colours over it.
  putColours(file, kTitlePaletteOffset, rampPalette(31, 24, 12, 256));
  putColours(file, kSelectPaletteOffset, rampPalette(12, 20, 31, 256));
  putColours(file, StagePalette128Offset(1), rampPalette(20, 31, 16, (0xD20 - 0x660) / 2));
  for (int st = 1; st <= 8; ++st) putColours(file, StagePalette256Offset(st), rampPalette(8 + 3 * st, 31 - 2 * st, 10 + st, 256));
  for (int pic = 0; pic < 2; ++pic) {
    const OpeningPictureLayout& o = kOpeningPictures[pic];
    putColours(file, o.palette, openingPalette(pic + 1));
    OpeningPicture art = openingPictureColoured(pic + 1);
    place(o.characters, encodeLzss(art.characters), "opening characters " + std::to_string(pic + 1), o.charactersRoom);
    place(o.map, encodeRunLength(art.highBytes, art.lowBytes), "opening map " + std::to_string(pic + 1), o.mapRoom);
  }
  uint32_t end = 0;
  for (const Placement& p : items) {
    std::copy(p.bytes.begin(), p.bytes.end(), file.begin() + p.offset);
    end = std::max(end, p.offset + static_cast<uint32_t>(p.bytes.size()));
  }
  if (!problem.empty()) {
    if (error) *error = problem;
    return {};
  }
  file.resize((end + 3) & ~3u);
  return file;
}

Bytes makeRawTableFile() {
  Bytes file(kRawTableBytes, 0);
  for (int row = 0; row < kScreenElementCount; ++row) {
    const ScreenElement& e = kScreenElements[row];
    if (e.source != ElementSource::Raw) continue;
    const ElementPicture p = elementPicture(row);
    std::copy(p.characters.begin(), p.characters.end(), file.begin() + (e.sourceOffset - kRawTableBase));
  }
  // The file holds the characters in console order: the loader's swap puts them
  // into the image and the transfers' swap back.
  return file;
}

// --- Scroll files ----------------------------------------------------------------------------------

namespace {

// A scroll file loaded at plane memory `loadAt`, in console order (big-endian
// cells; the loader's swap turns them into the image's, and swaps the
// characters at 0x40000 back): blank text-map cells where it covers the text
// map, a map at 0x18000 of 64 x 64 cells in `palette` tiling a 4 x 4-cell
// picture, the picture's 16 characters at 0x40000.
Bytes scrollFile(uint32_t loadAt, uint32_t palette, const Canvas& tile) {
  const uint32_t end = 0x40000 + 16 * 64;
  Bytes file(end - loadAt, 0);
  auto put32 = [&](uint32_t planeOffset, uint32_t v) {
    const uint32_t o = planeOffset - loadAt;
    file[o] = static_cast<uint8_t>(v >> 24);
    file[o + 1] = static_cast<uint8_t>(v >> 16);
    file[o + 2] = static_cast<uint8_t>(v >> 8);
    file[o + 3] = static_cast<uint8_t>(v);
  };
  if (loadAt <= 0x10000) {
    for (uint32_t at = 0x10000; at < 0x14000; at += 4) put32(at, 0x40);
  }
  for (uint32_t y = 0; y < 64; ++y) {
    for (uint32_t x = 0; x < 64; ++x) {
      const uint32_t unit = 0x2000 + 2 * ((y % 4) * 4 + x % 4);
      put32(0x18000 + 4 * (y * 64 + x), (palette << 20) | unit);
    }
  }
  const Bytes chars = cutCharacters(tile);
  std::copy(chars.begin(), chars.end(), file.begin() + (0x40000 - loadAt));
  return file;
}

}  // namespace

Bytes makeSelectScrollFile() {
  Canvas tile(32, 32, 1);
  tile.frame(0, 0, 32, 32, 3);
  tile.box(12, 12, 8, 8, 5);
  return scrollFile(0x10000, 3, tile);
}

Bytes makeStageScrollFile(int stage) {
  Canvas tile(32, 32, static_cast<uint8_t>(1 + stage));
  for (int i = 0; i < 32; i += 8) tile.box(i, 0, 2, 32, static_cast<uint8_t>(20 + stage));
  return scrollFile(0x18000, 2, tile);
}

}  // namespace content::arena
