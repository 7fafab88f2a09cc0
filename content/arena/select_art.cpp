#include "content/arena/select_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/arena/portrait_art.h"
#include "content/arena/screen_art.h"

namespace content::arena {

namespace {

// --- Colours ---------------------------------------------------------------------------------
constexpr uint8_t kInterface0 = 10;  // 10-21: the fight palette's interface colours
constexpr uint8_t kGrey0 = 22;       // 22-37: black to white
constexpr uint8_t kBank0 = 38;       // 38-165: the portraits' colours of slots 0-7 (portrait_art.h)
constexpr uint8_t kVariant0 = 166;   // 166-195: the second colour's clothes (4) and trim (2) of five slots
constexpr uint8_t kBack0 = 198;      // 198-229: the backdrop's night blue
constexpr int kBackShades = 32;
constexpr uint8_t kGold0 = 230;      // 230-237
constexpr uint8_t kRed = 238, kBlue = 239, kPurple = 240, kWhite = 241;
// 242-245: the select sky's glow, from its blue into the first gold; the blue
// shade the glow starts from.
constexpr uint8_t kDusk0 = 242;
constexpr int kDusks = 4;
constexpr int kSkyGlowShade = 22;
// The colours the join prompt and the captions are drawn in over the select screen.
constexpr uint32_t kInterfaceColours[12] = {0x000000, 0xF8F8F8, 0xF8C058, 0xF8F800, 0xE00000, 0xF87800,
                                            0xB0B000, 0x888800, 0x00D858, 0x108818, 0x98B0D8, 0x587080};

uint8_t grey(int level) { return static_cast<uint8_t>(kGrey0 + std::clamp(level, 0, 15)); }
// The slots whose fighters' portraits are also shown in their second colour.
constexpr int kVariantSlots[5] = {5, 1, 6, 2, 7};
int variantIndex(int slot) {
  for (int i = 0; i < 5; ++i) {
    if (kVariantSlots[i] == slot) return i;
  }
  return -1;
}
// The portrait inks of a slot's fighter in colour 0 or 1 (the second colour
// only for the slots of kVariantSlots).
PortraitInks slotInks(int slot, int colour) {
  PortraitInks k = portraitInks(static_cast<uint8_t>(kBank0 + 16 * slot), 22, 241);
  const int v = colour ? variantIndex(slot) : -1;
  if (v >= 0) {
    const uint8_t first = static_cast<uint8_t>(kVariant0 + 6 * v);
    for (int i = 0; i < 4; ++i) k.cloth[i] = static_cast<uint8_t>(first + i);
    for (int i = 0; i < 4; ++i) k.trim[i] = static_cast<uint8_t>(first + 4 + i / 2);
  }
  return k;
}
uint8_t gold(int shade) { return static_cast<uint8_t>(kGold0 + std::clamp(shade, 0, 7)); }

constexpr const char* kNames[9] = {"RENKO", "SIRO", "HOLGAR", "TAVO", "DORIN", "LINNE", "OSK", "VUN", "ZEKRA"};
// The character on each select slot.
constexpr int kSlotCharacter[8] = {0, 7, 6, 3, 2, 1, 5, 4};

uint32_t rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

ColourTable selectColours() {
  ColourTable t{};
  for (int i = 0; i < 12; ++i) t[kInterface0 + i] = kInterfaceColours[i];
  for (int i = 0; i < 16; ++i) t[kGrey0 + i] = rgb(i * 17, i * 17, i * 17);
  for (int slot = 0; slot < 8; ++slot) {
    const auto colours = portraitBankColours(kSlotCharacter[slot], 0);
    for (int i = 0; i < kPortraitBankEntries; ++i) t[static_cast<size_t>(kBank0 + 16 * slot + i)] = colours[static_cast<size_t>(i)];
    const int v = variantIndex(slot);
    if (v < 0) continue;
    const auto second = portraitBankColours(kSlotCharacter[slot], 1);
    for (int i = 0; i < 4; ++i) t[static_cast<size_t>(kVariant0 + 6 * v + i)] = second[static_cast<size_t>(8 + i)];
    t[static_cast<size_t>(kVariant0 + 6 * v + 4)] = second[13];
    t[static_cast<size_t>(kVariant0 + 6 * v + 5)] = second[15];
  }
  for (int i = 0; i < kBackShades; ++i) t[kBack0 + i] = rgb(10 + i * 3 / 2, 14 + i * 3 / 4, 40 + i * 9 / 2);
  for (int i = 0; i < 8; ++i) t[kGold0 + i] = rgb(150 + i * 14, 110 + i * 14, 20 + i * 8);
  t[kRed] = rgb(230, 40, 40);
  t[kBlue] = rgb(50, 110, 240);
  t[kPurple] = rgb(190, 70, 220);
  t[kWhite] = rgb(250, 250, 250);
  for (int i = 0; i < kDusks; ++i) {
    const uint32_t from = t[kBack0 + kSkyGlowShade], to = t[kGold0];
    const double f = double(i + 1) / (kDusks + 1);
    auto ch = [&](int shift) {
      const int a = static_cast<int>((from >> shift) & 0xFF), b = static_cast<int>((to >> shift) & 0xFF);
      return static_cast<int>(a + (b - a) * f);
    };
    t[static_cast<size_t>(kDusk0 + i)] = rgb(ch(16), ch(8), ch(0));
  }
  return t;
}

// --- Shapes -------------------------------------------------------------------------------------

void ellipse(Canvas& c, int cx, int cy, int rx, int ry, uint8_t v) {
  for (int y = -ry; y <= ry; ++y) {
    for (int x = -rx; x <= rx; ++x) {
      if (static_cast<double>(x * x) / (rx * rx) + static_cast<double>(y * y) / (ry * ry) <= 1.0) c.set(cx + x, cy + y, v);
    }
  }
}

void trapezoid(Canvas& c, int top, int bottom, int topHalf, int bottomHalf, int cx, uint8_t v) {
  for (int y = top; y <= bottom; ++y) {
    const int half = topHalf + (bottomHalf - topHalf) * (y - top) / std::max(1, bottom - top);
    for (int x = cx - half; x <= cx + half; ++x) c.set(x, y, v);
  }
}

void textOutlined(Canvas& c, int y, const std::string& s, int scale, uint8_t ink, uint8_t outline) {
  c.textCentred(y, s, scale, scale, ink, outline);
}

// --- The select screen's pictures ------------------------------------------------------------------

// A head-and-shoulders portrait (208 x 222) of a slot's fighter in a frame.
// It holds no name: player 2's portrait is drawn mirrored, and the name plates
// under the portraits show the names upright.
Canvas portrait(int slot, int colour) {
  Canvas c(208, 222);
  drawPortrait(c, 6, 6, 196, 213, kSlotCharacter[slot], slotInks(slot, colour), 1);
  c.frame(0, 0, 208, 222, gold(5), 3);
  return c;
}

// The whole figure in a stance (208 x 192), the name below.
Canvas bigPicture(int slot) {
  Canvas c(208, 192);
  const int character = kSlotCharacter[slot];
  const PortraitInks inks = slotInks(slot, 0);
  const uint8_t dark = inks.trim[1], light = inks.cloth[2];
  const int cx = 104;
  trapezoid(c, 44, 100, 26, 18, cx, light);
  trapezoid(c, 100, 112, 18, 20, cx, dark);
  // Legs apart, arms raised to guard.
  for (int i = 0; i < 50; ++i) {
    c.box(cx - 18 - i / 3, 112 + i, 12, 1, dark);
    c.box(cx + 6 + i / 3, 112 + i, 12, 1, dark);
  }
  for (int i = 0; i < 30; ++i) {
    c.box(cx - 26 - i / 2, 50 + i, 8, 1, light);
    c.box(cx + 18 + i / 2, 50 + i, 8, 1, light);
  }
  ellipse(c, cx - 42, 46, 7, 7, inks.skin[2]);
  ellipse(c, cx + 42, 46, 7, 7, inks.skin[2]);
  // The head and shoulders over the body.
  drawPortrait(c, cx - 26, 0, 52, 58, character, inks, 1);
  textOutlined(c, 168, kNames[character], 3, gold(7), grey(0));
  return c;
}

Canvas sidePicture() {
  Canvas c(128, 224);
  for (int y = 0; y < 224; ++y) c.box(0, y, 128, 1, static_cast<uint8_t>(kBack0 + 6 + y * 20 / 224));
  c.frame(0, 0, 128, 224, gold(6), 2);
  const std::string word = "SELECT";
  for (size_t i = 0; i < word.size(); ++i) {
    c.text(64 - 15, 12 + static_cast<int>(i) * 34, std::string(1, word[i]), 6, 4, gold(7), grey(0));
  }
  return c;
}

Canvas panel() {
  Canvas c(212, 225);
  c.frame(0, 0, 212, 225, gold(4), 4);
  c.frame(6, 6, 200, 213, gold(7), 1);
  return c;
}

Canvas playerLabel(int player) {
  Canvas c(64, 48);
  textOutlined(c, 10, player == 1 ? "1P" : "2P", 4, player == 1 ? kRed : kBlue, kWhite);
  return c;
}

// Cursor frames: player 1's, player 2's, each blinking alone on a shared slot,
// and both together.
Canvas cursorFrame(int kind) {
  Canvas c(72, 104);
  const uint8_t colours[5] = {kRed, kBlue, kRed, kBlue, kPurple};
  const char* labels[5] = {"1P", "2P", "1P", "2P", "1P2P"};
  const uint8_t ink = colours[kind];
  c.frame(0, 0, 68, 82, ink, 4);
  if (kind == 2 || kind == 3) {
    for (int x = 8; x < 60; x += 12) c.box(x, 0, 6, 4, 0);
  }
  textOutlined(c, 86, labels[kind], 2, ink, kWhite);
  return c;
}

Canvas namePlate(int slot) {
  Canvas c(128, 32, grey(2));
  const int character = kSlotCharacter[slot];
  c.frame(0, 0, 128, 32, slotInks(slot, 0).cloth[3], 2);
  textOutlined(c, 9, kNames[character], 2, kWhite, grey(0));
  return c;
}

Canvas digit(int d) {
  Canvas c(16, 32);
  c.text(1, 2, std::string(1, static_cast<char>('0' + d)), 3, 4, gold(7), grey(0));
  return c;
}

// The decided animation's parts: a burst of light that grows over four frames.
Canvas burst(int width, int height, int frame) {
  Canvas c(width, height);
  const int cx = width / 2, cy = height / 2;
  const int r = (std::min(width, height) / 2 - 4) * (frame % 4 + 1) / 4;
  for (int a = 0; a < 16; ++a) {
    const double angle = a * M_PI / 8 + frame * 0.2;
    for (int t = r / 3; t <= r; ++t) {
      c.set(cx + static_cast<int>(std::cos(angle) * t), cy + static_cast<int>(std::sin(angle) * t), gold(7 - (t * 4) / (r + 1)));
    }
  }
  return c;
}

Canvas flat(uint8_t v) {
  Canvas c(1, 1, v);
  return c;
}

// Image n of SELECT.BIN (table 1: definition n + 1; table 2: 78 + row).
Canvas image(int n) {
  if (n == 0) {  // the centre mark
    Canvas c(64, 48);
    textOutlined(c, 10, "VS", 4, gold(7), kRed);
    return c;
  }
  if (n == 1) return flat(0);  // the title: the backdrop's heading shows through
  if (n == 2) return sidePicture();
  if (n >= 3 && n <= 10) return bigPicture(n - 3);
  if (n >= 11 && n <= 23) {
    // Portraits 12-24 by kind: (slot, colour) of each.
    static constexpr int kPortraits[13][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, 1},
                                              {6, 0}, {7, 0}, {1, 1}, {6, 1}, {2, 1}, {7, 1}};
    const int slot = kPortraits[n - 11][0];
    return portrait(slot, kPortraits[n - 11][1]);
  }
  if (n >= 24 && n <= 29) return flat(0);
  if (n == 30) return panel();
  if (n == 31) {  // two images: the 1P and 2P labels beside the panels
    Canvas c(64, 96);
    const Canvas a = playerLabel(1), b = playerLabel(2);
    std::copy(a.pixels.begin(), a.pixels.end(), c.pixels.begin());
    std::copy(b.pixels.begin(), b.pixels.end(), c.pixels.begin() + 64 * 48);
    return c;
  }
  if (n >= 32 && n <= 36) return cursorFrame(n - 32);
  if (n >= 37 && n <= 44) return namePlate(n - 37);
  if (n >= 45 && n <= 54) return digit(n - 45);
  // The still parts and the slot pictures (definitions 56-78, one pixel each,
  // drawn 1:1 at their first corner): nothing over the portraits, whose row
  // the select backdrop holds.
  if (n >= 55 && n <= 77) return flat(0);
  const std::vector<SpriteSize> sizes = selectSpriteSizes();
  return burst(sizes[static_cast<size_t>(n)].width, sizes[static_cast<size_t>(n)].height, n - 78);
}

}  // namespace

std::vector<SpriteSize> selectSpriteSizes() {
  struct Run {
    int count, width, height;
  };
  static constexpr Run kRuns[] = {
      {1, 64, 48},   {1, 1, 1},     {1, 128, 224}, {8, 208, 192}, {13, 208, 222}, {6, 1, 1},
      {1, 212, 225}, {1, 64, 96},   {5, 72, 104},  {8, 128, 32},  {10, 16, 32},   {23, 1, 1},
      {8, 112, 112}, {4, 120, 120}, {5, 136, 136}, {6, 120, 120}, {4, 104, 48},   {7, 112, 112},
      {5, 128, 128}, {4, 112, 112}, {4, 120, 120}, {4, 104, 48},
  };
  std::vector<SpriteSize> out;
  for (const Run& r : kRuns) out.insert(out.end(), static_cast<size_t>(r.count), SpriteSize{r.width, r.height});
  return out;
}

IndexPicture selectSprite(int n) {
  const Canvas c = image(n);
  IndexPicture p{c.width, c.height, c.pixels};
  return p;
}

Bytes makeSelectSprites() {
  Bytes out;
  const std::vector<SpriteSize> sizes = selectSpriteSizes();
  for (size_t n = 0; n < sizes.size(); ++n) {
    const Canvas c = image(static_cast<int>(n));
    // Every image in the size the display's tables give it.
    Canvas sized(sizes[n].width, sizes[n].height);
    for (int y = 0; y < sized.height; ++y) {
      for (int x = 0; x < sized.width; ++x) sized.set(x, y, c.at(x, y));
    }
    out.insert(out.end(), sized.pixels.begin(), sized.pixels.end());
  }
  return out;
}

Bytes makeSelectBackdrop() {
  IndexPicture p{320, 240, std::vector<uint8_t>(320 * 240)};
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool grid = (x % 32 == 0) || (y % 32 == 0);
      p.at(x, y) = static_cast<uint8_t>(kBack0 + std::min(kBackShades - 1, y * 26 / 240 + (grid ? 5 : 0)));
    }
  }
  // The eight slot faces inside the cursor frames (x 18 + 76s, y 352-433 of
  // 640 x 480): each slot's portrait at a third of its size. The slot sprites
  // themselves are one-pixel definitions.
  Canvas faces(320, 240, 0);
  for (int s = 0; s < kSlotFaces; ++s) {
    drawPortrait(faces, kSlotFaceX0 + kSlotFaceStep * s, kSlotFaceY + 1, kSlotFaceWidth, kSlotFaceHeight - 1,
                 kSlotCharacter[s], slotInks(s, 0));
  }
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (faces.at(x, y)) p.at(x, y) = faces.at(x, y);
    }
  }
  // The heading under the title's clear quad (208-464, 17-49 of 640 x 480).
  Canvas heading(320, 24);
  heading.textCentred(4, "CHARACTER SELECT", 2, 2, gold(7), grey(0));
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (heading.at(x, y)) p.at(x, 6 + y) = heading.at(x, y);
    }
  }
  return writeBmp8(p, selectColours());
}

Bytes makeSelectSky(bool high) {
  const int w = high ? 2560 : 1280, h = high ? 416 : 208;
  const double k = high ? 2.0 : 1.0;  // the low picture is the high one at half size
  Canvas c(w, h, 0);
  const double horizon = h * 0.62;
  // An ordered dither, so that the sky's shades and the glow blend row into row
  // instead of standing in bands with hard edges.
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  auto dithered = [&](int x, int y, double level) {
    const int base = static_cast<int>(std::floor(level));
    return base + ((level - base) * 16 > kBayer[y & 3][x & 3] + 0.5 ? 1 : 0);
  };
  // The glow's steps from the sky's shade at its top to the golds at the horizon.
  auto glow = [&](int step) {
    if (step <= 0) return static_cast<uint8_t>(kBack0 + kSkyGlowShade);
    if (step <= kDusks) return static_cast<uint8_t>(kDusk0 + step - 1);
    return gold(step - kDusks - 1);
  };
  constexpr double kGlowTop = 0.74;  // where the glow begins, as a share of the sky's height
  for (int x = 0; x < w; ++x) {
    const double a = 2.0 * M_PI * x / w;
    // Two ranges of mountains, dark against the glow: the far ones a little
    // lighter than the near ones.
    const double far = horizon - k * (26 + 14 * std::sin(a * 5) + 8 * std::sin(a * 13 + 1.0));
    const double near = horizon - k * (10 + 9 * std::sin(a * 3 + 2.0) + 5 * std::sin(a * 17));
    for (int y = 0; y < h; ++y) {
      uint8_t v;
      if (y >= horizon) {
        // The land at night, darkest at the horizon.
        v = static_cast<uint8_t>(kBack0 + dithered(x, y, 1.0 + 3.0 * (y - horizon) / (h - horizon)));
      } else if (y >= near) {
        v = static_cast<uint8_t>(kBack0 + 2);
      } else if (y >= far) {
        v = static_cast<uint8_t>(kBack0 + 7);
      } else {
        // The night sky lightening towards the horizon, a gold glow low over it.
        const double t = y / horizon;
        if (t < kGlowTop) {
          v = static_cast<uint8_t>(
              kBack0 + std::min(kSkyGlowShade, dithered(x, y, kSkyGlowShade * t * t / (kGlowTop * kGlowTop))));
        } else {
          v = glow(dithered(x, y, (t - kGlowTop) / (1.0 - kGlowTop) * (kDusks + 6)));
        }
      }
      c.set(x, y, v);
    }
  }
  // Stars in the upper sky.
  uint32_t seed = 12345;
  for (int i = 0; i < w / 12; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>((seed >> 8) % static_cast<uint32_t>(w));
    seed = seed * 1103515245u + 12345u;
    const int y = static_cast<int>((seed >> 8) % static_cast<uint32_t>(horizon * 0.55));
    c.set(x, y, i % 3 ? grey(12) : kWhite);
  }
  return writeBmp8(IndexPicture{c.width, c.height, c.pixels}, selectColours());
}

Bytes makeOpeningLogo(int picture) {
  // The logo palette fades entries 10-143 with the first level and 144-245 with
  // the second: the letters in the first range, the line below them in the second.
  IndexPicture p{320, 240, std::vector<uint8_t>(320 * 240, 10)};
  Canvas art(320, 240, 10);
  if (picture == 1) {
    art.textCentred(70, "ZELK", 10, 10, 60, 20);
    art.textCentred(170, "PRESENTS", 3, 3, 200, 0);
  } else {
    art.textCentred(60, "KR7", 10, 10, 70, 20);
    art.textCentred(160, "KORVANE PRAVO", 3, 3, 210, 0);
  }
  p.pixels = art.pixels;
  ColourTable t{};
  for (int i = 10; i <= 143; ++i) t[static_cast<size_t>(i)] = rgb(20 + (i - 10) * 1, 20, 30);
  t[20] = rgb(60, 40, 10);
  t[60] = rgb(240, 190, 60);
  t[70] = rgb(120, 170, 240);
  for (int i = 144; i <= 245; ++i) t[static_cast<size_t>(i)] = rgb(150 + (i - 144), 150 + (i - 144), 160 + (i - 144) / 2);
  t[200] = rgb(230, 230, 230);
  t[210] = rgb(230, 230, 240);
  t[10] = rgb(0, 0, 0);
  return writeBmp8(p, t);
}

}  // namespace content::arena
