#include "content/arena/backdrop_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/arena/portrait_art.h"
#include "content/arena/screen_art.h"
#include "content/arena/select_art.h"

namespace content::arena {

namespace {

uint32_t rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}
int red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int blue(uint32_t c) { return static_cast<int>(c & 0xFF); }
uint32_t mix(uint32_t a, uint32_t b, double t) {
  return rgb(static_cast<int>(red(a) + (red(b) - red(a)) * t), static_cast<int>(green(a) + (green(b) - green(a)) * t),
             static_cast<int>(blue(a) + (blue(b) - blue(a)) * t));
}

// The menu texts' colours: 10-21 the fight's interface colours (so that the
// captions look as they do over a fight), 22-32 further text colours (11 the
// normal text, 13 the highlight).
constexpr uint32_t kInterfaceColours[12] = {0x000000, 0xF8F8F8, 0xF8C058, 0xF8F800, 0xE00000, 0xF87800,
                                            0xB0B000, 0x888800, 0x00D858, 0x108818, 0x98B0D8, 0x587080};
constexpr uint32_t kMenuTextColours[11] = {0xC8C8C8, 0x60D8F8, 0xA0C8F8, 0xF8A0A0, 0x80F088, 0xF8F0A0,
                                           0xF8A8D0, 0xF8D070, 0x78B8F8, 0xD0D0F8, 0xC898F8};

void textColours(ColourTable& t) {
  for (int i = 0; i < 12; ++i) t[static_cast<size_t>(10 + i)] = kInterfaceColours[i];
  for (int i = 0; i < 11; ++i) t[static_cast<size_t>(22 + i)] = kMenuTextColours[i];
}

void ramp(ColourTable& t, int first, int count, uint32_t from, uint32_t to) {
  for (int i = 0; i < count; ++i) t[static_cast<size_t>(first + i)] = mix(from, to, count > 1 ? double(i) / (count - 1) : 0.0);
}

void bank(ColourTable& t, int first, int character) {
  const auto colours = portraitBankColours(character, 0);
  for (int i = 0; i < kPortraitBankEntries; ++i) t[static_cast<size_t>(first + i)] = colours[static_cast<size_t>(i)];
}

IndexPicture fromCanvas(const Canvas& c) { return IndexPicture{c.width, c.height, c.pixels}; }

int letteringWidth(const std::string& s, int sx, int pitch) {
  return s.empty() ? 0 : (static_cast<int>(s.size()) - 1) * pitch + 5 * sx;
}

// A backdrop: the ramp from `lightest` at the top to the darkest at the bottom,
// a glow around (gx, gy), faint diagonal beams, and a double frame.
void backdrop(Canvas& c, uint8_t back0, int shades, int lightest, int gx, int gy, uint8_t frameOuter, uint8_t frameInner) {
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      double level = lightest * (1.0 - double(y) / c.height) * 0.75;
      const double dx = (x - gx) / 150.0, dy = (y - gy) / 90.0;
      level += lightest * 0.55 * std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy));
      // The beams fade out where the ramp nears its darkest, so that the foot
      // of the picture is one deep shade.
      if (((x + y * 2) / 18) % 5 == 0 && level >= 2) level += 1.5;
      c.set(x, y, static_cast<uint8_t>(back0 + std::clamp(static_cast<int>(level), 0, shades - 1)));
    }
  }
  c.frame(3, 3, c.width - 6, c.height - 6, frameOuter, 2);
  c.frame(7, 7, c.width - 14, c.height - 14, frameInner, 1);
}

}  // namespace

void drawLettering(Canvas& c, int x, int y, const std::string& s, int sx, int sy, int pitch, uint8_t gold0, int golds,
               uint8_t outline) {
  Canvas ink(c.width, c.height, 0);
  for (size_t i = 0; i < s.size(); ++i) ink.text(x + static_cast<int>(i) * pitch, y, std::string(1, s[i]), sx, sy, 1);
  const int h = 7 * sy;
  for (int py = 0; py < c.height; ++py) {
    for (int px = 0; px < c.width; ++px) {
      if (ink.at(px, py)) {
        const int shade = golds - 1 - std::clamp((py - y) * golds / std::max(1, h), 0, golds - 1);
        c.set(px, py, static_cast<uint8_t>(gold0 + shade));
      } else if (outline) {
        bool near = false;
        for (int dy = -2; dy <= 2 && !near; ++dy) {
          for (int dx = -2; dx <= 2 && !near; ++dx) near = ink.at(px + dx, py + dy) != 0 && dx * dx + dy * dy <= 5;
        }
        if (near) c.set(px, py, outline);
      }
    }
  }
}

// --- The menu palette ------------------------------------------------------------------------------

ColourTable menuPalette(uint32_t tint) {
  ColourTable t{};
  textColours(t);
  for (int c = 0; c < kPortraitCharacters; ++c) bank(t, kMenuPortraitBank + 16 * c, c);
  if (tint == 0) {
    // From all but black: the option screens show these entries at half
    // brightness, and there the foot of the title picture is as black as the
    // SPECIAL label, which the option screen draws in entry 10 while its row
    // is locked.
    ramp(t, kMenuBack0, kMenuBackShades, rgb(1, 1, 3), rgb(70, 72, 168));
  } else {
    ramp(t, kMenuBack0, kMenuBackShades, rgb(red(tint) / 12, green(tint) / 12, blue(tint) / 12 + 8),
         rgb(red(tint) * 3 / 5, green(tint) * 3 / 5, blue(tint) * 3 / 5 + 30));
  }
  ramp(t, kMenuGold0, 8, rgb(120, 70, 10), rgb(255, 230, 130));
  ramp(t, kMenuBronze0, 8, rgb(46, 30, 16), rgb(172, 120, 54));
  t[kMenuFrame] = rgb(240, 240, 240);
  return t;
}

int recordRowCharacter(int row) {
  static constexpr int kRowCharacter[9] = {0, 7, 6, 3, 2, 1, 5, 4, 8};
  return kRowCharacter[std::clamp(row, 0, 8)];
}

Bytes makeTitlePicture() {
  Canvas c(320, 240, 0);
  backdrop(c, kMenuBack0, kMenuBackShades, 20, 160, 34, kMenuGold0 + 4, kMenuGold0 + 1);
  // The title lettering over the top, a rule under it. The options and the
  // versus records print their texts over this picture, so the letters are in
  // a subdued bronze without an outline: large enough to read as the title,
  // quiet enough for white and yellow text over them.
  const std::string title = "KORVANE PRAVO";
  const int pitch = 19;
  const int w = letteringWidth(title, 3, pitch);
  drawLettering(c, (320 - w) / 2, 14, title, 3, 4, pitch, kMenuBronze0, 8, 0);
  c.box(40, 48, 240, 1, kMenuBronze0 + 5);
  c.box(60, 50, 200, 1, kMenuBronze0 + 2);
  return writeBmp8(fromCanvas(c), menuPalette());
}

Bytes makeFighterBackdrop(int row) {
  const int character = recordRowCharacter(row);
  const auto colours = portraitBankColours(character, 0);
  Canvas c(320, 240, 0);
  const int px = kBackdropPortraitX, py = kBackdropPortraitY, pw = kBackdropPortraitW, ph = kBackdropPortraitH;
  backdrop(c, kMenuBack0, kMenuBackShades, 14, px + pw / 2, py + ph / 3, kMenuGold0 + 4, kMenuGold0 + 1);
  // The portrait's panel: lighter towards its top, framed in gold.
  for (int y = py; y < py + ph; ++y) c.box(px, y, pw, 1, static_cast<uint8_t>(kMenuBack0 + 26 - (y - py) * 18 / ph));
  drawPortrait(c, px + 2, py + 4, pw - 4, ph - 6, character, portraitInks(kMenuPortraitBank + 16 * character, 10, 11));
  c.frame(px - 2, py - 2, pw + 4, ph + 4, kMenuGold0 + 6, 2);
  c.frame(px, py, pw, ph, kMenuGold0 + 2, 1);
  // The backdrop's ramp in the fighter's clothes' colour.
  return writeBmp8(fromCanvas(c), menuPalette(colours[11]));
}

Bytes makeDanScreen() {
  Canvas c(320, 240, 0);
  backdrop(c, kMenuBack0, kMenuBackShades, 16, 80, 40, kMenuGold0 + 4, kMenuGold0 + 1);
  drawLettering(c, 18, 16, "CERTIFICATION", 2, 3, 13, kMenuGold0, 8, 10);
  // Panels behind the pictures the result draws (halved 640 x 480 places):
  // the character (471,47), the rank (31,199) and its word, the comments (39,367).
  auto panel = [&](int x, int y, int w, int h) {
    c.box(x, y, w, h, kMenuBack0 + 2);
    c.frame(x - 1, y - 1, w + 2, h + 2, kMenuGold0 + 5, 1);
  };
  panel(232, 20, 70, 28);
  panel(12, 96, 164, 52);
  panel(16, 180, 288, 38);
  // The labels of the values: stages cleared (y 127), time (175), average
  // (223) and score (271), right of the rank.
  const struct {
    int y;
    const char* text;
  } labels[] = {{63, "STAGE"}, {87, "TIME"}, {111, "AVERAGE"}, {135, "SCORE"}};
  for (const auto& l : labels) {
    const std::string s = l.text;
    c.text(226 - textWidth(s, 1), l.y + 1, s, 1, 2, kMenuGold0 + 7, 10);
    c.box(180, l.y + 17, 126, 1, kMenuGold0 + 2);
  }
  // The marks between the time's minutes, seconds and hundredths.
  c.box(257, 89, 2, 5, kMenuGold0 + 7);
  c.box(281, 89, 2, 5, kMenuGold0 + 7);
  c.box(285, 89, 2, 5, kMenuGold0 + 7);
  return writeBmp8(fromCanvas(c), menuPalette());
}

// --- The team battle ----------------------------------------------------------------------------

ColourTable teamPalette() {
  ColourTable t{};
  textColours(t);
  for (int f = 0; f < 8; ++f) bank(t, kTeamPortraitBank + 16 * f, kTeamFaceCharacter[f]);
  ramp(t, kTeamBack0, kTeamBackShades, rgb(16, 4, 20), rgb(120, 40, 120));
  ramp(t, kTeamGold0, 16, rgb(110, 60, 0), rgb(255, 232, 140));
  ramp(t, kTeamGrey0, 16, rgb(0, 0, 0), rgb(255, 255, 255));
  t[225] = rgb(240, 240, 240);
  t[kTeamFrameColour] = rgb(248, 176, 0);
  t[kTeamInkColour] = rgb(248, 248, 248);
  // The options' entries stay dim until the menus light the chosen one.
  static const uint8_t kDim5[5][3] = {{0, 0, 0}, {168, 96, 0}, {144, 64, 0}, {208, 208, 208}, {160, 144, 0}};
  for (int i = 228; i <= 245; ++i) {
    const uint8_t* d = kDim5[(i - 228) % 5];
    t[static_cast<size_t>(i)] = rgb(d[0], d[1], d[2]);
  }
  return t;
}

Bytes makeTeamBackdrop() {
  Canvas c(320, 240, 0);
  backdrop(c, kTeamBack0, kTeamBackShades, 18, 160, 110, kTeamGold0 + 9, kTeamGold0 + 4);
  const std::string title = "TEAM BATTLE";
  const int w = letteringWidth(title, 2, 14);
  drawLettering(c, (320 - w) / 2, 10, title, 2, 2, 14, kTeamGold0 + 6, 10, 10);
  // The face row: a band, and each face on a panel in its cursor frame's place.
  c.box(8, kSlotFaceY - 6, 304, kSlotFaceHeight + 12, kTeamBack0 + 2);
  c.box(8, kSlotFaceY - 7, 304, 1, kTeamGold0 + 8);
  c.box(8, kSlotFaceY + kSlotFaceHeight + 6, 304, 1, kTeamGold0 + 8);
  for (int f = 0; f < kSlotFaces; ++f) {
    const int x = kSlotFaceX0 + kSlotFaceStep * f;
    for (int y = 0; y < kSlotFaceHeight; ++y) c.box(x, kSlotFaceY + y, kSlotFaceWidth, 1, static_cast<uint8_t>(kTeamBack0 + 22 - y / 3));
    drawPortrait(c, x, kSlotFaceY + 1, kSlotFaceWidth, kSlotFaceHeight - 1, kTeamFaceCharacter[f],
                 portraitInks(static_cast<uint8_t>(kTeamPortraitBank + 16 * f), 10, 11));
  }
  return writeBmp8(fromCanvas(c), teamPalette());
}

Bytes makeTeamColours() {
  Canvas c(16, 16, 0);
  for (int i = 0; i < 256; ++i) c.pixels[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  return writeBmp8(fromCanvas(c), teamPalette());
}

}  // namespace content::arena
