#include "content/lorvantis/nv1_screens.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "content/lorvantis/fixdata.h"
#include "content/lorvantis/nv1_text.h"
#include "content/lorvantis/sprite_textures.h"
#include "content/lorvantis/stage_data.h"

namespace content::lorvantis {

namespace {

void put16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}
void append16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
void append32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// 3 x 5 block glyphs of the letters the screens spell.
const char* glyph(char c) {
  switch (c) {
    case 'A': return "010101111101101";
    case 'C': return "111100100100111";
    case 'E': return "111100110100111";
    case 'I': return "111010010010111";
    case 'K': return "101101110101101";
    case 'L': return "100100100100111";
    case 'N': return "101111111111101";
    case 'O': return "111101101101111";
    case 'R': return "110101110101101";
    case 'S': return "111100111001111";
    case 'T': return "111010010010010";
    case 'V': return "101101101101010";
    case 'Z': return "111001010100111";
    case '7': return "111001010010010";
    default: return "000000000000000";
  }
}

}  // namespace

std::string writeScreenFile(const std::vector<ScreenRegion>& regions, uint32_t size) {
  std::string out(size, '\0');
  for (const ScreenRegion& r : regions) {
    const size_t n = std::min<size_t>({r.bytes.size(), r.room, size > r.offset ? size - r.offset : 0});
    std::memcpy(&out[r.offset], r.bytes.data(), n);
  }
  return out;
}

CellPicture letterPicture(const std::string& text, uint32_t maxCells) {
  // Cells: 0 blank, 1-8 background bands (solid colours 1-8), 9 a letter cell
  // (colour 12 framed by 13), 10 a letter's shadow (colour 3).
  const uint32_t kCells = 11;
  CellPicture p;
  const uint32_t cells = kCells < maxCells ? kCells : maxCells;
  p.cells.assign(cells * 64, '\0');
  for (uint32_t c = 1; c <= 8 && c < cells; ++c) std::memset(&p.cells[c * 64], static_cast<int>(c), 64);
  if (cells > 9) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool edge = x == 0 || y == 0 || x == 7 || y == 7;
        p.cells[9 * 64 + y * 8 + x] = static_cast<char>(edge ? 13 : 12);
      }
    }
  }
  if (cells > 10) std::memset(&p.cells[10 * 64], 3, 64);
  uint16_t map[30][44];
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 44; ++x) map[y][x] = static_cast<uint16_t>(y < 4 || y >= 26 ? 0 : 1 + (y - 4) * 8 / 22);
  }
  // The letters, centred: 4 columns a letter (3 and a gap), 5 rows, from row 12.
  const int width = static_cast<int>(text.size()) * 4 - 1;
  const int left = (44 - width) / 2;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* g = glyph(text[i]);
    for (int gy = 0; gy < 5; ++gy) {
      for (int gx = 0; gx < 3; ++gx) {
        if (g[gy * 3 + gx] != '1') continue;
        const int x = left + static_cast<int>(i) * 4 + gx, y = 12 + gy;
        if (x + 1 < 44 && y + 1 < 30 && cells > 10 && map[y + 1][x + 1] != 9) map[y + 1][x + 1] = 10;
        if (x < 44 && cells > 9) map[y][x] = 9;
      }
    }
  }
  p.mapBlock.assign(44 * 30 * 2, '\0');
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 44; ++x) {
      const uint16_t v = map[y][x] < cells ? map[y][x] : 0;
      put16(p.mapBlock, 2 * (y * 44 + x), static_cast<uint16_t>(2 * v));
    }
  }
  return p;
}

std::string screenColours(uint16_t hue) { return screenColours(hue, 31 | (31 << 5) | (24 << 10), 24 | (16 << 5) | (4 << 10)); }

std::string screenColours(uint16_t hue, uint16_t letters, uint16_t frame) {
  std::string s;
  // Hue: bit 0 red, bit 1 green, bit 2 blue of the bands.
  for (int i = 0; i < 256; ++i) {
    uint16_t c = 0;
    if (i >= 1 && i <= 8) {
      const int level = 4 + i * 2;
      c = static_cast<uint16_t>(((hue & 1) ? level : 2) | (((hue & 2) ? level : 2) << 5) | (((hue & 4) ? level : 2) << 10));
    } else if (i == 12) {
      c = letters;
    } else if (i == 13) {
      c = frame;
    } else if (i == 3) {
      c = 3 | (3 << 5) | (5 << 10);
    }
    append16(s, c);
  }
  return s;
}

std::string defaultScreenZelk() {
  const CellPicture first = letterPicture(kLogoNames[0], 8832 / 64);
  const CellPicture second = letterPicture(kLogoNames[1], 6784 / 64);
  return writeScreenFile({{0, 8832, first.cells},
                          {8832, 2640, first.mapBlock},
                          {11472, 512, screenColours(4)},
                          {11536, 6784, second.cells},
                          {18320, 2640, second.mapBlock},
                          {20960, 512, screenColours(3)}},
                         20960 + 512);
}

std::string defaultScreenSelect() {
  // The select's bands bear no word: the game draws its own "SELECT" over the panels,
  // and letters here would stand behind the three panels, showing in pieces between them.
  const CellPicture select = letterPicture("", 1600 / 64);
  // Nor do the briefing's: the name entry and the ranking board stand on this picture
  // (in palette 8), and a word here would stand in big letters among the letters to
  // shoot and the board's names and scores.
  const CellPicture briefing = letterPicture("", 14784 / 64);
  return writeScreenFile({{0, 1600, select.cells},
                          {1600, 2640, select.mapBlock},
                          {4240, 512, screenColours(2)},
                          {4304, 14784, briefing.cells},
                          {19088, 2640, briefing.mapBlock},
                          {21728, 512, screenColours(6)},
                          {21760, 512, screenColours(5)}},
                         21760 + 512);
}

std::string defaultScreenTitle() {
  const CellPicture plane = letterPicture("LORVANTIS", 18560 / 64);
  const CellPicture title = letterPicture("LORVANTIS", 51968 / 64);
  return writeScreenFile({{0, 18560, plane.cells},
                          {18560, 2640, plane.mapBlock},
                          {21200, 512, screenColours(4)},
                          {21488, 512, screenColours(1)},
                          {22000, 512, screenColours(3)},
                          // The title picture's name in a dark, muted gold, near the bands'
                          // brightness: the option screen's rows of labels stand on it, and
                          // this build's darkening keeps two thirds of its colours.
                          {22512, 512, screenColours(5, 9 | (8 << 5) | (4 << 10), 6 | (4 << 5) | (2 << 10))},
                          {23024, 2640, title.mapBlock},
                          {25664, 51968, title.cells}},
                         25664 + 51968);
}

std::string writePictureSet(const std::vector<ScreenPictureImage>& pictures, uint32_t size) {
  std::string out = "PCT1";
  append32(out, static_cast<uint32_t>(pictures.size()));
  uint32_t offset = static_cast<uint32_t>(8 + 8 * pictures.size());
  for (const ScreenPictureImage& p : pictures) {
    append16(out, p.width);
    append16(out, p.height);
    append32(out, offset);
    offset += 2u * p.width * p.height;
  }
  for (const ScreenPictureImage& p : pictures) {
    for (uint16_t v : p.pixels) append16(out, v);
  }
  if (out.size() < size) out.resize(size, '\0');
  return out;
}

ScreenPictureImage captionBanner(uint16_t width, uint16_t height, int index) {
  ScreenPictureImage p{width, height, std::vector<uint16_t>(size_t(width) * height, 0)};
  const uint16_t frame = 0xFFFF, fill = static_cast<uint16_t>(0x8000 | ((4 + index % 8) << 10) | (6 << 5) | 12);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      const bool stripe = ((x / 4) % (index % 5 + 2)) == 0;
      p.pixels[size_t(y) * width + x] = edge ? frame : (stripe ? static_cast<uint16_t>(fill | 0x0210) : fill);
    }
  }
  return p;
}

namespace {

// Chip colours: bit 15 set, red bits 10-14, green 5-9, blue 0-4.
constexpr uint16_t chip(int r, int g, int b) { return static_cast<uint16_t>(0x8000 | (r << 10) | (g << 5) | b); }
constexpr uint16_t kInk = chip(1, 1, 3), kNavy = chip(2, 3, 10), kSky = chip(12, 20, 31), kWhite = chip(31, 31, 31);
constexpr uint16_t kYellow = chip(31, 28, 6), kGold = chip(31, 22, 4), kRed = chip(18, 2, 2), kRose = chip(31, 14, 12);

// A picture being drawn: panels and dot-font text with a dark edge.
struct ChipCanvas {
  ScreenPictureImage p;
  ChipCanvas(int w, int h)
      : p{static_cast<uint16_t>(w), static_cast<uint16_t>(h), std::vector<uint16_t>(size_t(w) * h, 0)} {}
  void fill(int x0, int y0, int x1, int y1, uint16_t c) {
    for (int y = std::max(y0, 0); y < std::min(y1, int(p.height)); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x1, int(p.width)); ++x) p.pixels[size_t(y) * p.width + x] = c;
    }
  }
  // A filled panel with a two-pixel border, `inset` pixels in from the edges.
  void panel(uint16_t inside, uint16_t border, int inset = 0) {
    fill(inset, inset, p.width - inset, p.height - inset, border);
    fill(inset + 2, inset + 2, p.width - inset - 2, p.height - inset - 2, inside);
  }
  static int width(const std::string& s, int sx) { return (static_cast<int>(s.size()) * 6 - 1) * sx; }
  // Text with its left edge at x and its top at y, each dot sx by sy pixels.
  void text(const std::string& s, int x, int y, int sx, int sy, uint16_t colour) {
    const std::vector<uint8_t> mask = fontMask(s, x, y, sx, sy, p.width, p.height);
    for (int py = 0; py < p.height; ++py) {
      for (int px = 0; px < p.width; ++px) {
        if (mask[size_t(py) * p.width + px]) continue;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy) {
          for (int dx = -1; dx <= 1 && !near; ++dx) {
            const int nx = px + dx, ny = py + dy;
            near = nx >= 0 && nx < p.width && ny >= 0 && ny < p.height && mask[size_t(ny) * p.width + nx];
          }
        }
        if (near) p.pixels[size_t(py) * p.width + px] = kInk;
      }
    }
    for (size_t i = 0; i < mask.size(); ++i) {
      if (mask[i]) p.pixels[i] = colour;
    }
  }
  void centred(const std::string& s, int sx, int sy, uint16_t colour) {
    text(s, (p.width - width(s, sx)) / 2, (p.height - 7 * sy) / 2, sx, sy, colour);
  }
};

// The narrowest power-of-two width from 32 to 256 that holds `s` and a margin.
int widthFor(const std::string& s, int sx) {
  int w = 32;
  while (w < 256 && w < ChipCanvas::width(s, sx) + 12) w *= 2;
  return w;
}

// A radio line: white words on a dark blue bar.
ScreenPictureImage radioLine(const std::string& s) {
  ChipCanvas c(widthFor(s, 2), 32);
  c.panel(kNavy, kSky, 3);
  c.centred(s, 2, 3, kWhite);
  return c.p;
}
// A boss's name plate: yellow letters on red.
ScreenPictureImage namePlate(const std::string& s) {
  ChipCanvas c(widthFor(s, 2), 32);
  c.panel(kRed, kRose, 3);
  c.centred(s, 2, 3, kYellow);
  return c.p;
}

}  // namespace

std::vector<ScreenPictureImage> stagePictures() {
  std::vector<ScreenPictureImage> out;
  out.push_back(ChipCanvas(4, 4).p);  // none
  // The scripts of GORM (1-7), VARK (8, 9), BOSS (10, 11) and SKAR (12-15).
  for (const char* line : {"HQ TO UNIT 7", "SUSPECT AHEAD", "HEAVILY ARMED", "CAREFUL", "REQUEST BACKUP"}) {
    out.push_back(radioLine(line));
  }
  out.push_back(namePlate("GORM"));
  out.push_back(radioLine("ROGER"));
  out.push_back(namePlate("VARK"));
  out.push_back(radioLine("HE HAS A ROCKET"));
  out.push_back(namePlate("BOSS"));
  out.push_back(radioLine("LEADER IN THE CAR"));
  out.push_back(namePlate("SKAR"));
  for (const char* line : {"HELICOPTER INBOUND", "TAKE COVER", "FIRE NOW"}) out.push_back(radioLine(line));
  // The title cards: the stage's number in big gold letters, its name on a bar.
  for (const char* stage : {"STAGE ", "ROUND "}) {
    for (int s = 0; s < 3; ++s) {
      ChipCanvas number(256, 32);
      number.centred(stage + std::to_string(s + 1), 4, 4, kGold);
      out.push_back(number.p);
      out.push_back(radioLine(kStageNames[s]));
    }
  }
  return out;
}

std::vector<ScreenPictureImage> trainingPictures() {
  std::vector<ScreenPictureImage> out;
  {
    ChipCanvas frame(256, 64);
    frame.panel(kNavy, kSky);
    frame.text("LEVEL", 256 - 12 - ChipCanvas::width("LEVEL", 5), (64 - 35) / 2, 5, 5, kYellow);
    out.push_back(frame.p);
  }
  for (int level = 1; level <= 8; ++level) {
    ChipCanvas c(64, 64);
    c.panel(kNavy, kSky);
    c.centred(std::to_string(level), 5, 5, kYellow);
    out.push_back(c.p);
  }
  for (int language = 0; language < 2; ++language) {
    ChipCanvas c(256, 32);
    c.centred("TRAINING COURSE", 2, 3, kWhite);
    out.push_back(c.p);
  }
  // The requirement lines: the Japanese labels around the digits' gap, the English
  // labels before them.
  const char* const around[3][2] = {{"HITS", "OR MORE"}, {"ACCURACY", "%"}, {"POINTS", "00"}};
  const char* const before[3] = {"MINIMUM HITS", "MINIMUM ACCURACY %", "MINIMUM POINTS X100"};
  for (int line = 0; line < 3; ++line) {
    ChipCanvas japanese(256, 32);
    japanese.text(around[line][0], kBriefingDigitGapFrom - 4 - ChipCanvas::width(around[line][0], 2), 6, 2, 3,
                  kWhite);
    japanese.text(around[line][1], kBriefingDigitGapTo + 4, 6, 2, 3, kWhite);
    out.push_back(japanese.p);
    ChipCanvas english(256, 32);
    english.text(before[line], 256 - 4 - ChipCanvas::width(before[line], 2), 6, 2, 3, kWhite);
    out.push_back(english.p);
  }
  for (int d = 0; d < 10; ++d) {
    ChipCanvas c(32, 32);
    c.centred(std::string(1, char('0' + d)), 4, 3, kYellow);
    out.push_back(c.p);
  }
  return out;
}

std::string defaultPictureSet(const std::string& name) {
  if (name == "PCTCMN.BIN") return writePictureSet(stagePictures(), 0x80000);
  if (name == "PCTTRAN.BIN") return writePictureSet(trainingPictures(), 0x80000);
  std::vector<ScreenPictureImage> pictures;
  uint32_t size = 0x80000;
  int count = 8;
  if (name == "PCTADV2.BIN") {
    size = 0x100000;
    count = 12;
  }
  for (int i = 0; i < count; ++i) pictures.push_back(captionBanner(i % 2 ? 128 : 256, i % 3 ? 16 : 32, i));
  return writePictureSet(pictures, size);
}

const NvStartupData& defaultNvStartupData() {
  static const NvStartupData data = [] {
    NvStartupData d{};
    // Entries 0-15: black to white in 15 steps (15 is the flash white).
    for (int i = 0; i < 16; ++i) {
      const int level = i * 31 / 15;
      d.colours0[i] = static_cast<uint16_t>(level | (level << 5) | (level << 10));
    }
    // Entries 16-255: text palettes 1-15, the colours the text layer shows.
    uint16_t text[256];
    nvTextPaletteColours(text);
    std::memcpy(d.colours16, text + 16, sizeof d.colours16);
    // Characters 1-15 are solid fills of colours 1-15 (two texels a byte).
    for (int c = 1; c < 16; ++c) std::memset(d.cells0 + 32 * c, c * 0x11, 32);
    // The characters under plane 2's whole-cell shade from 2304: a bar of 16
    // characters with a light top edge.
    for (int c = 0; c < 16; ++c) {
      uint8_t* cell = d.cells2304 + 32 * c;
      std::memset(cell, 0x22, 32);
      std::memset(cell, 0xEE, 4);
    }
    // The text characters around the shaded ones.
    nvLayOutTextCharacters(defaultFixData(), d.cells2304, d.textCharacters);
    std::memset(d.cell4088, 0xFF, sizeof d.cell4088);
    return d;
  }();
  return data;
}

const NvStartupData* g_NvStartupData = &defaultNvStartupData();

}  // namespace content::lorvantis
