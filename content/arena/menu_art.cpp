// The menu pictures of this build.
#include "content/arena/menu_art.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "content/arena/backdrop_art.h"
#include "content/arena/pixel_font.h"
#include "content/arena/portrait_art.h"
#include "content/arena/screen_art.h"
#include "content/arena/writers.h"

namespace content::arena {

namespace {

constexpr int kCols = 40, kRows = 28;
constexpr uint8_t kInk = 2;    // colour entry 2: the menu's normal text
constexpr uint8_t kPlate = 1;  // colour entry 1: black, under the headings

struct Text {
  int line, column;
  std::string text;
  uint8_t ink;
  int dy = 0;  // pixels below the line's top
  // A heading stands on a black plate of its cells, so that the full-screen
  // picture behind the menu (the title picture with its logo across the top)
  // does not show through its letters.
  bool plate = false;
};

// A label beside a two-line value picture: the picture's text stands 4 pixels
// down its first line, and the label at the same height.
constexpr int kBesidePicture = 4;

// A screen of texts, one character per cell, shared into characters and a
// big-endian cell block {width, height, cells} of character units.
struct Screen {
  Bytes characters;
  Bytes block;
};

void putBE16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

Canvas textCanvas(int cols, int rows, const std::vector<Text>& texts) {
  Canvas c(cols * 8, rows * 8, 0);
  for (const Text& t : texts) {
    if (t.plate) c.box(t.column * 8, t.line * 8, static_cast<int>(t.text.size()) * 8, 8, kPlate);
    for (size_t i = 0; i < t.text.size(); ++i) {
      c.cellLetter((t.column + static_cast<int>(i)) * 8, t.line * 8 + t.dy, t.text[i], 1, t.ink);
    }
  }
  return c;
}

Screen screen(const Canvas& c) {
  const SharedCharacters s = shareCharacters(c);
  Screen out;
  out.characters = s.characters;
  putBE16(out.block, static_cast<uint16_t>(c.width / 8));
  putBE16(out.block, static_cast<uint16_t>(c.height / 8));
  for (uint16_t cell : s.cells) putBE16(out.block, cell);
  return out;
}

Screen screen(int cols, int rows, const std::vector<Text>& texts) { return screen(textCanvas(cols, rows, texts)); }

// The boss's row label, ZEK, in the two cells that are blanked while the boss
// is locked: narrow capitals of 4 columns ('#' ink), from pixel columns 0, 6
// and 11 of the 16. The records' narrowest scale at 320 x 240 skips columns 4,
// 7, 12 and 15; there Z keeps its four columns, and E and K lose only the
// second of their twin middle columns.
void bossLabel(Canvas& c, int x, int y, uint8_t ink) {
  static const char* const kLetters[3][7] = {
      {"####", "...#", "..#.", "..#.", ".#..", "#...", "####"},  // Z
      {"####", "#...", "#...", "###.", "#...", "#...", "####"},  // E
      {"#..#", "#..#", "###.", "#...", "###.", "#..#", "#..#"},  // K
  };
  static constexpr int kLeft[3] = {0, 6, 11};
  for (int l = 0; l < 3; ++l) {
    for (int r = 0; r < 7; ++r) {
      for (int k = 0; k < 4; ++k) {
        if (kLetters[l][r][k] == '#') c.set(x + kLeft[l] + k, y + r, ink);
      }
    }
  }
}

// Small pictures of one character set: each text in a w x h cell block (the
// console layout: width, height, cells), their characters shared.
struct PictureSet {
  Bytes characters;
  std::vector<Bytes> blocks;
};

// Each text's letters are `sy` font pixels tall (1 or 2).
PictureSet pictures(int w, int h, const std::vector<std::string>& texts, uint8_t ink, int sy = 1) {
  // The first cell row of the canvas stays blank, so that unit 0 is blank.
  Canvas c(w * 8, (1 + h * static_cast<int>(texts.size())) * 8, 0);
  for (size_t k = 0; k < texts.size(); ++k) {
    const int y = (1 + h * static_cast<int>(k)) * 8 + (h * 8 - 7 * sy) / 2;
    for (size_t i = 0; i < texts[k].size() && static_cast<int>(i) < w; ++i) {
      c.cellLetter(static_cast<int>(i) * 8, y, texts[k][i], sy, ink);
    }
  }
  const SharedCharacters s = shareCharacters(c);
  PictureSet out;
  out.characters = s.characters;
  for (size_t k = 0; k < texts.size(); ++k) {
    Bytes b;
    putBE16(b, static_cast<uint16_t>(w));
    putBE16(b, static_cast<uint16_t>(h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) putBE16(b, s.cells[static_cast<size_t>((1 + h * static_cast<int>(k) + y) * w + x)]);
    }
    out.blocks.push_back(b);
  }
  return out;
}

struct Placer {
  Bytes image;
  std::map<uint32_t, uint32_t> rooms;  // offset -> room
  std::string problem;
  void put(uint32_t offset, const Bytes& bytes, const std::string& what) {
    auto it = rooms.find(offset);
    const uint32_t room = it == rooms.end() ? 0x100000 : it->second;
    if (bytes.size() > room && problem.empty()) {
      problem = what + " does not fit (" + std::to_string(bytes.size()) + " > " + std::to_string(room) + ")";
      return;
    }
    if (image.size() < offset + bytes.size()) image.resize(offset + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), image.begin() + offset);
  }
};

// The fixed offsets and the room each has up to the next.
const std::vector<uint32_t> kOffsets = {0x0000, 0x02F0, 0x05E4, 0x0858, 0x0954, 0x0A00, 0x0BF8, 0x0D74, 0x1448,
                                        0x16B4, 0x2058, 0x22C4, 0x2D07, 0x34EF, 0x3BA3, 0x3FED, 0x4396, 0x5E1F,
                                        kVsCgDetailNames, kVsCgDetailPalettes, kVsCgDetailPortraitCells,
                                        kVsCgDetailPortraits};
constexpr uint32_t kEnd = kVsCgBytes;

std::vector<Text> optionTexts() {
  static const char* const kLabels[12] = {"LIFE",       "ROUNDS",     "ROUND TIME", "CPU LEVEL",
                                          "CONTINUE",   "SOUND TEST", "VOICE TEST", "MUSIC TEST",
                                          "VS RECORDS", "PAD MODE",   "EXIT",       "SPECIAL"};
  // Rows 0-4 beside their value pictures (lines 5-14), rows 5-7 on the lines
  // of the names printed beside them (16, 18, 20); row 9's place (lines 23-24)
  // is blanked by the screen. The last row stands a pixel down its line, clear
  // of EXIT above it and inside its own cells: lower, its letters would cut
  // into the frame line of the picture behind (also while the row is locked
  // and its label drawn in black).
  static const int kLines[12] = {5, 7, 9, 11, 13, 16, 18, 20, 22, 23, 25, 26};
  static const int kDy[12] = {
      kBesidePicture, kBesidePicture, kBesidePicture, kBesidePicture, kBesidePicture, 0, 0, 0, 0, 0, 0, 1};
  std::vector<Text> t = {{2, 17, "OPTION", kInk, 0, true}, {4, 19, "1P", kInk, 0, true}, {4, 32, "2P", kInk, 0, true}};
  for (int r = 0; r < 12; ++r) {
    const uint8_t entry = r == 11 ? kVsCgSpecialLabelEntry : static_cast<uint8_t>(17 + r);
    t.push_back({kLines[r], 3, kLabels[r], entry, kDy[r]});
  }
  return t;
}

}  // namespace

Bytes makeVsCgImage(std::string* error) {
  Placer p;
  p.image.resize(kEnd, 0);
  for (size_t i = 0; i < kOffsets.size(); ++i) {
    p.rooms[kOffsets[i]] = (i + 1 < kOffsets.size() ? kOffsets[i + 1] : kEnd) - kOffsets[i];
  }
  // The option screen: its layout and characters; the value pictures (8 x 2
  // cells, 0x24 bytes each) of the second character set.
  const Screen option = screen(kCols, kRows, optionTexts());
  p.put(0x0000, encodeLzss(option.block), "option layout");
  p.put(0x22C4, encodeLzss(option.characters), "option characters");
  const PictureSet values = pictures(8, 2,
                                     {"81", "160", "200", "240", "400", "1", "2", "3", "4", "5", "10 SEC", "20 SEC",
                                      "30 SEC", "60 SEC", "NO LIMIT", "EASY", "NORMAL", "HARD", "EXPERT", "ON", "OFF"},
                                     kInk);
  for (size_t k = 0; k < values.blocks.size(); ++k) {
    // Console layout: the 16-bit items as they are read (big-endian here).
    if (values.blocks[k].size() != 0x24 && p.problem.empty()) p.problem = "value picture size";
    std::copy(values.blocks[k].begin(), values.blocks[k].end(), p.image.begin() + 0x2F0 + 0x24 * k);
  }
  p.put(0x2D07, encodeLzss(values.characters), "value characters");
  // SPECIAL CONFIG: layout, characters and the stage and stage-size pictures.
  const Screen special = screen(kCols, kRows,
                                {{2, 13, "SPECIAL CONFIG", kInk, 0, true}, {5, 3, "STAGE", 17, kBesidePicture},
                                 {7, 3, "STAGE SIZE", 18, kBesidePicture}, {9, 3, "EXIT", 19, kBesidePicture}});
  p.put(0x05E4, encodeLzss(special.block), "special layout");
  p.put(0x34EF, encodeLzss(special.characters), "special characters");
  std::vector<std::string> stages, sizes = {"2.0", "4.0", "6.0", "7.0", "8.0"};
  for (int s = 1; s <= 9; ++s) stages.push_back("ST " + std::to_string(s));
  std::vector<std::string> both = stages;
  both.insert(both.end(), sizes.begin(), sizes.end());
  const PictureSet stagePics = pictures(6, 2, stages, kInk);
  const PictureSet sizePics = pictures(4, 2, sizes, kInk);
  // Both sets share one character block: the size pictures' units follow.
  Bytes specialValues = stagePics.characters;
  const uint16_t shift = static_cast<uint16_t>(stagePics.characters.size() / 32);
  specialValues.insert(specialValues.end(), sizePics.characters.begin(), sizePics.characters.end());
  for (size_t k = 0; k < stagePics.blocks.size(); ++k) {
    std::copy(stagePics.blocks[k].begin(), stagePics.blocks[k].end(), p.image.begin() + 0x858 + 0x1C * k);
  }
  for (size_t k = 0; k < sizePics.blocks.size(); ++k) {
    Bytes b = sizePics.blocks[k];
    for (size_t i = 4; i + 1 < b.size(); i += 2) {
      const uint16_t v = static_cast<uint16_t>((b[i] << 8 | b[i + 1]) + shift);
      b[i] = static_cast<uint8_t>(v >> 8);
      b[i + 1] = static_cast<uint8_t>(v);
    }
    std::copy(b.begin(), b.end(), p.image.begin() + 0x954 + 0x14 * k);
  }
  p.put(0x3BA3, encodeLzss(specialValues), "special value characters");
  // Versus records: the table frame (from column 4), its heading and the
  // detail frame; their characters.
  static const char* const kCodes[9] = {"RNK", "VUN", "OSK", "TAV", "HOL", "SRO", "LNN", "DNR", "ZEK"};
  // The frame lies from column 4 to 47; the counts of row w stand on lines
  // 2w + 6 (player 1) and 2w + 7 (player 2) from column 4l + 7, the sums at
  // columns 44-47. While the boss is locked the ninth row's label and column
  // head are blanked at columns 3-5 of line 22 and 39-41 of line 4, so the
  // boss's row label has the frame's first two columns only: his code in
  // narrow letters. The other row labels, the column heads (the same codes, and
  // SUM over the sums, on line 4) are in the menu font, a letter a cell.
  std::vector<Text> table = {{1, 10, "VERSUS RECORDS", kInk, 0, true},
                             {2, 4, "UPPER 1P WINS  LOWER 2P WINS", kInk, 0, true},
                             {4, 41, "SUM", kInk, 0, true}};
  for (int r = 0; r < 9; ++r) table.push_back({4, 3 + 4 * r, kCodes[r], kInk, 0, true});
  for (int r = 0; r < 8; ++r) table.push_back({2 * r + 6, 0, kCodes[r], kInk});
  Canvas frameCanvas = textCanvas(44, 24, table);
  bossLabel(frameCanvas, 0, (2 * 8 + 6) * 8, kInk);
  const Screen frame = screen(frameCanvas);
  // The heading, at line 5 from column 42 (40 without the boss, whose column
  // is then blank): the rule between the table and its sums, down to the
  // ninth row's second line. It stands midway between the last column shown
  // and the sums either way, in the first pixel column of its second cell:
  // the 3/4 narrowing of this screen at 320 x 240 drops a cell's last column.
  Canvas rule(16, 19 * 8, 0);
  rule.box(8, 2, 1, 19 * 8 - 2, kInk);
  const Screen heading = screen(rule);
  Bytes recordChars = frame.characters;
  // The heading's characters follow the frame's.
  Bytes headingBlock = heading.block;
  const uint16_t headShift = static_cast<uint16_t>(frame.characters.size() / 32);
  for (size_t i = 4; i + 1 < headingBlock.size(); i += 2) {
    const uint16_t v = static_cast<uint16_t>((headingBlock[i] << 8 | headingBlock[i + 1]) + headShift);
    headingBlock[i] = static_cast<uint8_t>(v >> 8);
    headingBlock[i + 1] = static_cast<uint8_t>(v);
  }
  recordChars.insert(recordChars.end(), heading.characters.begin(), heading.characters.end());
  p.put(0x0A00, encodeLzss(frame.block), "records frame");
  p.put(0x0BF8, encodeLzss(headingBlock), "records heading");
  p.put(0x3FED, encodeLzss(recordChars), "records characters");
  // Wins at columns 10 and 32, "/" at 15 and 37, matches from 16 and 38; the
  // rates below them.
  std::vector<Text> detail = {{1, 12, "VERSUS DETAIL", kInk}, {3, 14, "1P", kInk},        {3, 36, "2P", kInk},
                              {4, 10, " WIN / MATCH", kInk},  {4, 32, " WIN / MATCH", kInk}, {25, 2, "TOTAL", kInk, kBesidePicture}};
  for (int r = 0; r < 9; ++r) detail.push_back({2 * r + 6, 4, kCodes[r], kInk, kBesidePicture});
  // Wide enough for player 2's columns (up to column 42).
  const Screen detailScreen = screen(44, kRows, detail);
  p.put(0x0D74, encodeLzss(detailScreen.block), "detail frame");
  // Each row's name picture: its characters follow the detail screen's.
  static const char* const kRowNames[9] = {"RENKO", "VUN", "OSK", "TAVO", "HOLGAR", "SIRO", "LINNE", "DORIN", "ZEKRA"};
  // Tall letters: the name stands out as the screen's title.
  const PictureSet names = pictures(8, 2, std::vector<std::string>(kRowNames, kRowNames + 9), kInk, 2);
  const uint16_t nameShift = static_cast<uint16_t>(detailScreen.characters.size() / 32);
  Bytes detailChars = detailScreen.characters;
  detailChars.insert(detailChars.end(), names.characters.begin(), names.characters.end());
  for (int r = 0; r < 9; ++r) {
    Bytes b = names.blocks[static_cast<size_t>(r)];
    for (size_t i = 4; i + 1 < b.size(); i += 2) {
      const uint16_t v = static_cast<uint16_t>((b[i] << 8 | b[i + 1]) + nameShift);
      b[i] = static_cast<uint8_t>(v >> 8);
      b[i + 1] = static_cast<uint8_t>(v);
    }
    if (b.size() != kVsCgDetailNameBytes && p.problem.empty()) p.problem = "name picture size";
    std::copy(b.begin(), b.end(), p.image.begin() + kVsCgDetailNames + kVsCgDetailNameBytes * r);
  }
  p.put(0x4396, encodeLzss(detailChars), "detail characters");
  // Each row's portrait (its three-letter code in a frame of the text map) and
  // palette: the menu's own indices, as the other menu palettes hold.
  for (uint32_t r = 0; r < 9; ++r) {
    const PictureSet portrait = pictures(10, 6, {kCodes[r]}, kInk);
    const Bytes& cells = portrait.blocks[0];
    if (cells.size() > kVsCgDetailPortraitCellBytes && p.problem.empty()) p.problem = "portrait cells size";
    std::copy(cells.begin(), cells.end(), p.image.begin() + kVsCgDetailPortraitCells + kVsCgDetailPortraitCellBytes * r);
    const uint32_t at = kVsCgDetailPortraits + kVsCgDetailPortraitRoom * r;
    p.rooms[at] = kVsCgDetailPortraitRoom;
    p.put(at, encodeLzss(portrait.characters), "portrait characters");
    for (uint32_t i = 0; i < 256; ++i) {
      p.image[kVsCgDetailPalettes + kVsCgDetailPaletteBytes * r + 2 * i] = static_cast<uint8_t>(i >> 8);
      p.image[kVsCgDetailPalettes + kVsCgDetailPaletteBytes * r + 2 * i + 1] = static_cast<uint8_t>(i);
    }
  }
  // The save-error messages (plain cell blocks) and their characters. By
  // error kind: 0x16B4 the save memory that cannot be used (kind 4, copied to
  // the top of the map: a block of 40 x 14 cells with its text on lines 10-13),
  // 0x1448 damaged data (kind 8) and 0x2058 the kind that is never set (both
  // copied to line 10: 40 x 4 cells); the texts are centred on column 24, as
  // the prompt the screen prints on line 24.
  struct Message {
    uint32_t at;
    int height;
    std::vector<Text> lines;
  };
  const Message messageList[3] = {
      {0x16B4, 14, {{10, 13, "SAVE FILE NOT WRITABLE", kInk, kBesidePicture}, {12, 12, "THE GAME GOES ON UNSAVED", kInk, kBesidePicture}}},
      {0x1448, 4, {{0, 15, "BACKUP DATA DAMAGED", kInk, kBesidePicture}, {2, 13, "A NEW RECORD IS STARTED", kInk, kBesidePicture}}},
      {0x2058, 4, {{0, 15, "BACKUP DATA CLEARED", kInk, kBesidePicture}}},
  };
  // All three on one canvas (a blank first line, so that unit 0 is blank), their
  // characters shared.
  std::vector<Text> allLines;
  int top = 1;
  for (const Message& m : messageList) {
    for (Text t : m.lines) {
      t.line += top;
      allLines.push_back(t);
    }
    top += m.height;
  }
  const SharedCharacters shared = shareCharacters(textCanvas(kCols, top, allLines));
  PictureSet messages;
  messages.characters = shared.characters;
  top = 1;
  for (const Message& m : messageList) {
    Bytes b;
    putBE16(b, kCols);
    putBE16(b, static_cast<uint16_t>(m.height));
    for (int y = 0; y < m.height; ++y) {
      for (int x = 0; x < kCols; ++x) putBE16(b, shared.cells[static_cast<size_t>((top + y) * kCols + x)]);
    }
    messages.blocks.push_back(b);
    top += m.height;
  }
  // The screen unpacks these characters at character 0x28C2 and copies the
  // blocks with base 0xCC2: each item carries the 0x1C00 between the two.
  for (int k = 0; k < 3; ++k) {
    Bytes b = messages.blocks[static_cast<size_t>(k)];
    const uint32_t room = (k == 0 ? 0x2058u : k == 1 ? 0x16B4u : 0x22C4u) - messageList[k].at;
    if (b.size() > room && p.problem.empty()) p.problem = "save-error message " + std::to_string(k) + " does not fit";
    for (size_t i = 4; i + 1 < b.size(); i += 2) {
      const uint16_t v = static_cast<uint16_t>((b[i] << 8 | b[i + 1]) + 0x1C00);
      b[i] = static_cast<uint8_t>(v >> 8);
      b[i + 1] = static_cast<uint8_t>(v);
    }
    std::copy(b.begin(), b.end(), p.image.begin() + messageList[k].at);
  }
  p.put(0x5E1F, encodeLzss(messages.characters), "message characters");
  if (p.image.size() < kEnd) p.image.resize(kEnd, 0);
  if (error) *error = p.problem;
  return p.image;
}

Bytes makeVsCgFile(std::string* error) { return swapWords(makeVsCgImage(error)); }

// --- teamdata.bin and danidata.bin ---------------------------------------------------------------

namespace {

struct RawPicture {
  uint32_t offset;
  int w, h;
  std::string caption;
};

void drawRaw(Bytes& file, const RawPicture& r, uint8_t frameColour, uint8_t ink) {
  Canvas c(r.w, r.h, 0);
  // A picture without a caption is a panel under others: no frame of its own.
  if (!r.caption.empty()) c.frame(0, 0, r.w, r.h, frameColour, 2);
  const int scale = r.h >= 28 ? 2 : 1;
  if (!r.caption.empty()) {
    int sx = scale;
    while (sx > 1 && textWidth(r.caption, sx) > r.w - 4) --sx;
    c.textCentred((r.h - 7 * scale) / 2, r.caption, sx, scale, ink);
  }
  if (file.size() < r.offset + c.pixels.size()) file.resize(r.offset + c.pixels.size(), 0);
  std::copy(c.pixels.begin(), c.pixels.end(), file.begin() + r.offset);
}

void putPicture(Bytes& file, uint32_t offset, const Canvas& c) {
  if (file.size() < offset + c.pixels.size()) file.resize(offset + c.pixels.size(), 0);
  std::copy(c.pixels.begin(), c.pixels.end(), file.begin() + offset);
}

// A team portrait (104 x 216): the face's fighter on a panel lighter towards
// the top, framed, the name on a bar below; team 1's look to the right (towards
// the middle of the screen), team 2's to the left.
Canvas teamPortrait(int face, int team) {
  Canvas c(104, 216, 0);
  for (int y = 0; y < 216; ++y) c.box(0, y, 104, 1, static_cast<uint8_t>(kTeamBack0 + 28 - y * 20 / 216));
  drawPortrait(c, 4, 6, 96, 184, kTeamFaceCharacter[face],
               portraitInks(static_cast<uint8_t>(kTeamPortraitBank + 16 * face), 10, 11), team == 0 ? 1 : -1);
  c.box(2, 190, 100, 24, kTeamGrey0 + 2);
  static const char* const kNames[8] = {"RENKO", "VUN", "OSK", "TAVO", "HOLGAR", "SIRO", "LINNE", "DORIN"};
  c.textCentred(195, kNames[face], 2, 2, kTeamInkColour, 10);
  c.frame(0, 0, 104, 216, kTeamGold0 + 12, 2);
  c.box(2, 189, 100, 1, kTeamGold0 + 8);
  return c;
}

// A word of a 16-pixel caption: the font at twice its size, 11 pixels a
// character, outlined.
void captionWord(Canvas& c, int x, const std::string& s, uint8_t ink) {
  for (size_t i = 0; i < s.size(); ++i) c.text(x + 11 * static_cast<int>(i), 1, std::string(1, s[i]), 2, 2, ink, 10);
}

// A member's name plate (128 x 32): the face beside the name, framed.
Canvas namePlate(int face, const std::string& name) {
  Canvas c(128, 32, kTeamGrey0 + 2);
  c.box(2, 2, 26, 28, kTeamBack0 + 20);
  drawPortrait(c, 2, 3, 26, 27, kTeamFaceCharacter[face],
               portraitInks(static_cast<uint8_t>(kTeamPortraitBank + 16 * face), 10, 11), 1);
  c.box(28, 2, 1, 28, kTeamFrameColour);
  int sx = 2;
  while (sx > 1 && textWidth(name, sx) > 94) --sx;
  c.text(30 + (96 - textWidth(name, sx)) / 2, 9, name, sx, 2, kTeamInkColour, 10);
  c.frame(0, 0, 128, 32, kTeamFrameColour, 2);
  return c;
}

// The defeated mark (144 x 32), over a beaten member's name plate (which lies
// 8 pixels in): the plate dimmed, framed and crossed out in red.
Canvas defeatedMark() {
  constexpr uint8_t kRed = 14;  // interface red
  Canvas c(144, 32, 0);
  for (int y = 2; y < 30; ++y) {
    for (int x = 10 + (y & 1); x < 134; x += 2) c.set(x, y, 10);
  }
  c.frame(6, 0, 132, 32, kRed, 2);
  for (int x = 0; x < 124; ++x) {
    const int y = 2 + x * 27 / 123;
    c.box(10 + x, y, 2, 2, kRed);
    c.box(10 + x, 29 - (y - 2), 2, 2, kRed);
  }
  return c;
}

// The member caption (280 x 16): SELECT YOUR, a gap where the ordinal of the
// next member is drawn (126-166 of the caption), CHARACTER.
Canvas memberCaption() {
  Canvas c(280, 16, 0);
  captionWord(c, 1, "SELECT YOUR", kTeamInkColour);
  captionWord(c, 172, "CHARACTER", kTeamInkColour);
  return c;
}

// A face cursor (72 x 104): a frame round the face in the cursor frame's place
// on the backdrop, the team's label below it. Team 0 red, 1 blue; the shared
// frame's two pictures show both labels, one team's frame over the other's.
Canvas faceCursor(int kind) {
  constexpr uint8_t kRed = 14, kBlue = 20;  // interface colours
  Canvas c(72, 104, 0);
  const uint8_t first = kind >= 2 ? kBlue : kRed, second = kind == 0 ? kBlue : kind == 3 ? kRed : first;
  c.frame(0, 0, 68, 82, 10, 6);
  c.frame(1, 1, 66, 80, first, 4);
  if (second != first) {
    for (int x = 8; x < 60; x += 16) {
      c.box(x, 1, 8, 4, second);
      c.box(x, 77, 8, 4, second);
    }
  }
  const std::string label = kind == 0 ? "1P2P" : kind == 1 ? "1P" : kind == 2 ? "2P" : "2P1P";
  Canvas text(72, 18, 0);
  text.textCentred(2, label, 2, 2, kind == 1 ? kRed : kind == 2 ? kBlue : kTeamInkColour, 10);
  for (int y = 0; y < 18; ++y) {
    for (int x = 0; x < 72; ++x) {
      if (text.at(x, y)) c.set(x, 85 + y, text.at(x, y));
    }
  }
  return c;
}

// The team-complete prompt, laid in two pictures: the plate (144 x 32) and,
// 8 pixels in and 2 up, its word (128 x 32), which shows the plate through it.
// The word stands 11 rows down, so that it sits in the middle of the plate.
Canvas promptPlate() {
  Canvas c(144, 32, kTeamGrey0 + 2);
  c.frame(0, 0, 144, 32, kTeamFrameColour, 2);
  return c;
}

Canvas promptWord() {
  Canvas c(128, 32, 0);
  c.textCentred(11, "COMPLETE", 2, 2, kTeamInkColour);
  return c;
}

// A mark round a member's place (144 x 32) on a list whose name plates lie 8
// pixels in: a frame in the margin that the plate leaves on each side,
// so that it shows whether the plate is drawn over it or under it. The order
// cursor (and the board's current member) in white, the first pick of an order
// change in the interface red.
Canvas memberMark(uint8_t colour) {
  Canvas c(144, 32, 0);
  c.frame(1, 0, 142, 32, colour, 3);
  return c;
}

// The order change's caption (192 x 16): framed like the other captions, its
// words in the even-grid capitals, which 320 x 240 (half size) keeps whole; the
// font at its own size there has strokes one texel wide that half size drops.
Canvas orderCaption() {
  Canvas c(192, 16, 0);
  c.frame(0, 0, 192, 16, kTeamFrameColour, 2);
  const Picture8 words = halvingSafeText("CHANGE THE ORDER", 192, 16, TextStyle{{kTeamInkColour}});
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 192; ++x) {
      if (words.get(x, y)) c.set(x, y, words.get(x, y));
    }
  }
  return c;
}

// An ordinal (32 or 40 x 16) in the gap of the member caption.
Canvas ordinal(const std::string& s, int width) {
  Canvas c(width, 16, 0);
  captionWord(c, (width - (11 * static_cast<int>(s.size()) - 1)) / 2, s, kTeamFrameColour);
  return c;
}

}  // namespace

Bytes makeTeamDataFile() {
  static const char* const kFaces[8] = {"RENKO", "VUN", "OSK", "TAVO", "HOLGAR", "SIRO", "LINNE", "DORIN"};
  std::vector<RawPicture> list = {
      {811848, 168, 32, "PLAYER 1"}, {817224, 168, 32, "PLAYER 2"}, {835912, 200, 31, "CPU"},
      {805136, 200, 31, "CPU"},      {178048, 144, 184, ""},        {204544, 144, 184, ""},
      {574528, 144, 105, ""},        {864576, 144, 105, ""},        {908368, 128, 32, "?"}};
  const uint32_t portraits[2][8] = {{235648, 657040, 634576, 701968, 589648, 612112, 679504, 128320},
                                    {782672, 946320, 991248, 1013712, 737744, 968784, 842112, 760208}};
  const uint32_t plates[8] = {912464, 900176, 904272, 896080, 891984, 883792, 887888, 879696};
  const uint32_t digits[10] = {938960, 916560, 918800, 921040, 923280, 925520, 927760, 930000, 941200, 932240};
  Bytes file(kTeamDataFileBytes, 0);
  for (const RawPicture& r : list) drawRaw(file, r, kTeamFrameColour, kTeamInkColour);
  for (int t = 0; t < 2; ++t) {
    for (int f = 0; f < 8; ++f) putPicture(file, portraits[t][f], teamPortrait(f, t));
  }
  putPicture(file, 934480, memberCaption());
  putPicture(file, 832840, orderCaption());
  for (int f = 0; f < 8; ++f) putPicture(file, plates[f], namePlate(f, kFaces[f]));
  // The board's score, the results and the defeated mark.
  auto lettered = [&](uint32_t offset, int w, int h, const std::string& text, int sx, int sy, uint8_t ramp0) {
    Canvas c(w, h, 0);
    const int width = static_cast<int>(text.size()) * 6 * sx - sx;
    drawLettering(c, (w - width) / 2, (h - 7 * sy) / 2, text, sx, sy, 6 * sx, ramp0, 8, 10);
    putPicture(file, offset, c);
  };
  for (int d = 0; d < 10; ++d) lettered(digits[d], 40, 56, std::to_string(d), 6, 7, kTeamGold0 + 8);
  lettered(944080, 40, 56, "-", 6, 7, kTeamGold0 + 8);
  lettered(827208, 176, 32, "WIN", 4, 3, kTeamGold0 + 8);
  lettered(822600, 144, 32, "LOSE", 4, 3, kTeamGrey0 + 6);
  putPicture(file, 724432, defeatedMark());
  putPicture(file, 729040, promptPlate());
  putPicture(file, 733648, promptWord());
  putPicture(file, 565312, memberMark(kTeamGrey0 + 15));
  putPicture(file, 569920, memberMark(14));
  const uint32_t cursors[4] = {0, 7488, 22464, 29952};
  for (int k = 0; k < 4; ++k) putPicture(file, cursors[k], faceCursor(k));
  putPicture(file, 811336, ordinal("1ST", 32));
  const uint32_t ordinals[4] = {176128, 176768, 943440, 177408};
  static const char* const kOrdinals[4] = {"2ND", "3RD", "4TH", "5TH"};
  for (int k = 0; k < 4; ++k) putPicture(file, ordinals[k], ordinal(kOrdinals[k], 40));
  // The option pictures are drawn in their own entries of the team palette
  // (228-245), which the menus recolour for the chosen option: frame in the
  // list's second colour, text in its white.
  struct OptionPicture {
    RawPicture picture;
    uint8_t first;
    bool seven;
  };
  const OptionPicture options[] = {
      {{47168, 352, 32, "PLAYER VS PLAYER"}, 228, false}, {{117056, 352, 32, "PLAYER VS CPU"}, 233, false},
      {{150784, 352, 32, "CPU VS CPU"}, 238, false},      {{169088, 176, 40, "3 ON 3"}, 232, true},
      {{162048, 176, 40, "5 ON 5"}, 239, true},           {{94528, 352, 32, "RECOVER LIFE"}, 228, false},
      {{105792, 352, 32, "NOT RECOVER LIFE"}, 233, false}, {{69696, 472, 32, "SELECTION METHOD"}, 228, false},
      {{84800, 304, 32, "MANUAL SELECT"}, 233, false},    {{37440, 304, 32, "RANDOM SELECT"}, 238, false}};
  for (const OptionPicture& o : options) {
    drawRaw(file, o.picture, static_cast<uint8_t>(o.first + 1), static_cast<uint8_t>(o.first + (o.seven ? 4 : 3)));
  }
  file.resize(kTeamDataFileBytes);
  return file;
}

Bytes makeDaniDataFile() {
  static const char* const kNames[9] = {"RENKO", "SIRO", "HOLGAR", "TAVO", "DORIN", "LINNE", "OSK", "VUN", "ZEKRA"};
  const uint32_t characters[9] = {0x67000, 0x68800, 0x65800, 0x6E800, 0x5B400, 0x6D000, 0x6A000, 0x6B800, 0x6B800};
  const uint32_t ranks[14] = {0x1B600, 0x17400, 0x13200, 0xF000, 0xAE00, 0x6C00, 0x6C00,
                              0xAE00,  0xF000,  0x13200, 0x17400, 0x1B600, 0x1F800, 0x71200};
  const uint32_t comments[13] = {0x45600, 0x61200, 0x4E200, 0x38400, 0x52800, 0x3CA00, 0x2B200,
                                 0x49C00, 0x33E00, 0x41000, 0x5CC00, 0x56E00, 0x2F800};
  static const char* const kComments[13] = {
      "A FIRST STEP ON THE ROAD",     "KEEP FIGHTING",        "TRAIN YOUR BASICS",      "A FINE CHAMPION",
      "USE YOUR THROWS",              "USE YOUR COMBOS",      "GUARD MORE OFTEN",       "MOVE AROUND YOUR FOE",
      "A GREAT FIGHT",                "THE STAGE IS YOURS",   "A SECOND PLAYER JOINED", "MIX YOUR ATTACKS",
      "A TRUE MASTER"};
  Bytes file(kDaniDataFileBytes, 0);
  // Gold lettering centred in a picture of w x h, each font pixel sx x sy.
  auto golden = [&](uint32_t offset, int w, int h, const std::string& text, int sx, int sy) {
    Canvas c(w, h, 0);
    const int pitch = 6 * sx;
    const int width = static_cast<int>(text.size()) * pitch - sx;
    drawLettering(c, (w - width) / 2, (h - 7 * sy) / 2, text, sx, sy, pitch, kMenuGold0, 8, 10);
    putPicture(file, offset, c);
  };
  // Ranks 0-5 and 6-11 share their number pictures in opposite order.
  for (int r = 0; r < 14; ++r) {
    const int shown = r < 6 ? 6 - r : r - 5;
    golden(ranks[r], 176, 96, std::to_string(shown), 9, 11);
  }
  golden(0, 144, 96, "KYU", 6, 9);
  golden(0x3600, 144, 96, "DAN", 6, 9);
  golden(145920, 320, 96, "GRAND MASTER", 4, 7);
  for (int c = 0; c < 13; ++c) {
    Canvas line(560, 32, 0);
    line.textCentred(9, kComments[c], 2, 2, 11, 10);
    putPicture(file, comments[c], line);
  }
  for (int d = 0; d < 10; ++d) {
    golden(d == 9 ? 0x75400u : 0x70000u + 0x200u * static_cast<uint32_t>(d), 16, 32, std::to_string(d), 3, 4);
  }
  // The character pictures: the fighter's face on a panel beside the name, in
  // the menu palette the certification screen shows (the title's). VUN and
  // ZEKRA share one place; it shows VUN, whom the ranking is played with far
  // more often.
  for (int id : {0, 1, 2, 3, 4, 5, 6, 8, 7}) {
    Canvas c(128, 48, 0);
    c.box(0, 0, 40, 48, kMenuBack0 + 20);
    drawPortrait(c, 1, 2, 38, 46, id, portraitInks(static_cast<uint8_t>(kMenuPortraitBank + 16 * id), 10, 11), 1);
    c.frame(0, 0, 40, 48, 12, 2);
    c.text(44, 17, kNames[id], 2, 2, 11, 10);
    putPicture(file, characters[id], c);
  }
  file.resize(kDaniDataFileBytes);
  return file;
}

// --- RING.BIN ------------------------------------------------------------------------------------

Bytes ringLetterCharacter(int index) {
  Canvas c(kRingLetterSize, kRingLetterSize, 0);
  if (index == 0) {
    c.text(3, 1, "<", 2, 2, 1);  // delete
  } else if (index == 1) {
    c.text(2, 1, "OK", 1, 2, 1);  // end
  } else if (index > 1 && index < 32) {
    c.text(3, 1, std::string(1, kRingLetters[index]), 2, 2, 1);
  }
  Bytes out;
  for (int y = 0; y < kRingLetterSize; ++y) {
    for (int x = 0; x < kRingLetterSize; x += 2) {
      // Texel value 3: the texture table's colours show it as the entry's one
      // colour too (character 47 is not recoloured).
      out.push_back(static_cast<uint8_t>((c.at(x, y) ? 0x30 : 0) | (c.at(x + 1, y) ? 0x03 : 0)));
    }
  }
  return out;
}

namespace {
// The letter index on each ring slot (slot = ring angle / 0x800): "A" on slot
// 0, B, C ... towards lower angles, the marks and signs towards higher ones.
int slotLetter(int slot) {
  static const uint8_t kSlots[7] = {2, 29, 1, 0, 28, 31, 30};
  return slot < 7 ? kSlots[slot] : 34 - slot;
}
}  // namespace

Bytes makeRingImage() {
  Bytes image;
  uint32_t at = 128;
  constexpr double kPi = 3.14159265358979323846;
  for (uint32_t k = 0; k < 32; ++k) {
    put32(image, 4 * k, at);
    // One flat tile standing on the ring at its own angle, k x 0x800 further
    // round. The entry turns the ring by 0x7BF0 and by minus its angle before
    // it draws, and each turn takes its angle off a model's: so model k comes
    // to the front, the nearest, in the middle of the screen, when the ring's
    // angle is -(k x 0x800), the slot whose letter the entry takes.
    const double a = (static_cast<double>(k) * 0x800 + 0x7BF0) * 2.0 * kPi / 65536.0;
    // A ring of radius 2.0: the entry's view (23.5 deep, the depth scaled by
    // -6.75) shows the front letter about 50 pixels wide on 640 x 480 and the
    // ones beside it smaller, further round.
    constexpr double kRadius = 0x20000, kHalf = 0x2800;
    // The ring floats 0.81 up, over the winner's head. The entry's fighters
    // are drawn before the letters, and the winner's close-up puts the
    // fighter's chest at the view's centre (y 291 of 480): the fighter covers
    // the screen's middle from about y 236 (the highest raised hands) down.
    // Raised so, the front letter stands at y 139-185, the ring's near side
    // arcs down to about y 215 at its ends, and the entry's title above ends
    // at y 80.
    constexpr int32_t kRise = 0xD000;
    const int32_t cx = static_cast<int32_t>(std::lround(std::sin(a) * kRadius)),
                  cz = static_cast<int32_t>(std::lround(std::cos(a) * kRadius));
    const int32_t hx = static_cast<int32_t>(std::lround(std::cos(a) * kHalf)),
                  hz = static_cast<int32_t>(std::lround(-std::sin(a) * kHalf));
    put32(image, at, 4);
    // Corners in the order the sprite takes them (top left, top right, bottom
    // right, bottom left) as the ring shows the model at the front.
    const int32_t ys[4] = {kRise + 0x2800, kRise + 0x2800, kRise - 0x2800, kRise - 0x2800};
    const int32_t sides[4] = {-1, 1, 1, -1};
    for (int v = 0; v < 4; ++v) {
      put32(image, at + 4 + 12 * v, static_cast<uint32_t>(cx + sides[v] * hx));
      put32(image, at + 8 + 12 * v, static_cast<uint32_t>(ys[v]));
      put32(image, at + 12 + 12 * v, static_cast<uint32_t>(cz + sides[v] * hz));
    }
    const uint32_t f = at + 4 + 48;
    put32(image, f, 1);
    put32(image, f + 4, static_cast<uint32_t>(std::lround(std::sin(a) * 0x10000)));
    put32(image, f + 8, 0);
    put32(image, f + 12, static_cast<uint32_t>(std::lround(std::cos(a) * 0x10000)));
    // The ring turned by -(slot angle) brings model k to the front, so it
    // shows the letter of slot 32 - k.
    const int letter = slotLetter(static_cast<int>((32 - k) % 32));
    put32(image, f + 16, 1 + k % 6);                                         // colour
    put32(image, f + 20, static_cast<uint32_t>(kRingLetterCharacter + letter));  // its sprite character
    put32(image, f + 24, 0x00010203u);                                       // vertices 0, 1, 2, 3
    at = f + 28;
  }
  image.resize(0x1000, 0);
  return image;
}

}  // namespace content::arena
