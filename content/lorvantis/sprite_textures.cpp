#include "content/lorvantis/sprite_textures.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "content/lorvantis/background.h"
#include "content/lorvantis/fixdata.h"

namespace content::lorvantis {

namespace {

// Base-palette entries: nine ramps of sixteen shades (ramp x 16 + shade, shade 15 the
// brightest): 0 grey, 1 skin, 2 red, 3 orange, 4 yellow, 5 green, 6 cyan, 7 blue, 8 violet.
constexpr uint8_t shade(int ramp, int s) { return static_cast<uint8_t>(ramp * 16 + s); }
constexpr uint8_t kEdge = shade(0, 1), kPanel = shade(7, 3), kBorder = shade(6, 12), kWhite = shade(0, 15);
constexpr uint8_t kYellow = shade(4, 15), kGold = shade(4, 12), kGoldDark = shade(3, 8);

struct Canvas {
  SpriteTexture t;
  Canvas(uint16_t number, int w, int h) : t{number, w, h, std::vector<uint8_t>(static_cast<size_t>(w * h), 0)} {}
  void set(int x, int y, uint8_t v) {
    if (x >= 0 && x < t.width && y >= 0 && y < t.height) t.texels[static_cast<size_t>(y * t.width + x)] = v;
  }
  uint8_t at(int x, int y) const {
    return x >= 0 && x < t.width && y >= 0 && y < t.height ? t.texels[static_cast<size_t>(y * t.width + x)] : 0;
  }
  void fill(int x0, int y0, int x1, int y1, uint8_t v) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) set(x, y, v);
    }
  }
  // A filled panel with a two-texel border.
  void panel(uint8_t inside, uint8_t border) {
    fill(0, 0, t.width, t.height, border);
    fill(2, 2, t.width - 2, t.height - 2, inside);
  }
  // Text of the dot font with its left edge at x and its top at y, each dot sx by sy
  // texels, a dark edge around the strokes.
  void text(const std::string& s, int x, int y, int sx, int sy, uint8_t colour) {
    const std::vector<uint8_t> mask = fontMask(s, x, y, sx, sy, t.width, t.height);
    for (int py = 0; py < t.height; ++py) {
      for (int px = 0; px < t.width; ++px) {
        if (mask[static_cast<size_t>(py * t.width + px)]) continue;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy) {
          for (int dx = -1; dx <= 1 && !near; ++dx) {
            const int nx = px + dx, ny = py + dy;
            near = nx >= 0 && nx < t.width && ny >= 0 && ny < t.height && mask[static_cast<size_t>(ny * t.width + nx)];
          }
        }
        if (near) set(px, py, kEdge);
      }
    }
    for (size_t i = 0; i < mask.size(); ++i) {
      if (mask[i]) t.texels[i] = colour;
    }
  }
  static int width(const std::string& s, int sx) { return (static_cast<int>(s.size()) * 6 - 1) * sx; }
  void centred(const std::string& s, int cx, int sx, int sy, uint8_t colour) {
    text(s, cx - width(s, sx) / 2, (t.height - 7 * sy) / 2, sx, sy, colour);
  }
};

// Text on a texture just large enough for it and its edge.
SpriteTexture textTexture(uint16_t number, const std::string& s, int sx, int sy, uint8_t colour) {
  Canvas c(number, Canvas::width(s, sx) + 4, 7 * sy + 4);
  c.centred(s, c.t.width / 2, sx, sy, colour);
  return c.t;
}

SpriteTexture panelTexture(uint16_t number, int w, int h, const std::string& s, int sx, int sy, uint8_t colour) {
  Canvas c(number, w, h);
  c.panel(kPanel, kBorder);
  c.centred(s, w / 2, sx, sy, colour);
  return c.t;
}

// The item labels' font: 3 x 5 dots of 2 x 2 texels, so that every stroke is two texels
// wide and tall. The NV1 build sends a sprite drawn at its own size at half its texels
// (the level of detail of its quads on the 640 x 400 screen), which keeps one texel of
// every two; a one-texel stroke could fall between the kept ones.
const char* labelGlyph(char c) {
  switch (c) {
    case 'A': return "010101111101101";
    case 'B': return "110101110101110";
    case 'C': return "011100100100011";
    case 'D': return "110101101101110";
    case 'E': return "111100110100111";
    case 'F': return "111100110100100";
    case 'G': return "011100101101011";
    case 'H': return "101101111101101";
    case 'I': return "111010010010111";
    case 'J': return "001001001101010";
    case 'K': return "101101110101101";
    case 'L': return "100100100100111";
    case 'M': return "101111111101101";
    case 'N': return "110101101101101";
    case 'O': return "010101101101010";
    case 'P': return "110101110100100";
    case 'Q': return "010101101110011";
    case 'R': return "110101110101101";
    case 'S': return "011100010001110";
    case 'T': return "111010010010010";
    case 'U': return "101101101101111";
    case 'V': return "101101101101010";
    case 'W': return "101101111111101";
    case 'X': return "101101010101101";
    case 'Y': return "101101010010010";
    case 'Z': return "111001010100111";
    case '!': return "010010010000010";
    default: return "000000000000000";
  }
}
constexpr int kLabelDot = 2, kLabelAdvance = 4 * kLabelDot;

// A label texture: the text in the label font with a one-texel dark edge (12 rows), at least
// 0.56 of its power-of-two size wide and 0.6 of it tall, so that on the NV1 build's
// screen (1.82 by 1.67 times the game's) it is drawn at least as large as that size
// and its texels are at most halved.
SpriteTexture labelTexture(uint16_t number, const std::string& s, uint8_t colour) {
  auto pow2 = [](int n) {
    int p = 8;
    while (p < n) p *= 2;
    return p;
  };
  int w = static_cast<int>(s.size()) * kLabelAdvance - kLabelDot + 2, h = 5 * kLabelDot + 2;
  w = std::max(w, (pow2(w) * 56 + 99) / 100);
  h = std::max(h, (pow2(h) * 60 + 99) / 100);
  Canvas c(number, w, h);
  std::vector<uint8_t> mask(static_cast<size_t>(w * h), 0);
  const int x0 = (w - (static_cast<int>(s.size()) * kLabelAdvance - kLabelDot)) / 2, y0 = (h - 5 * kLabelDot) / 2;
  for (size_t i = 0; i < s.size(); ++i) {
    const char* g = labelGlyph(s[i]);
    for (int r = 0; r < 5; ++r) {
      for (int b = 0; b < 3; ++b) {
        if (g[r * 3 + b] != '1') continue;
        for (int dy = 0; dy < kLabelDot; ++dy) {
          for (int dx = 0; dx < kLabelDot; ++dx) {
            mask[static_cast<size_t>((y0 + r * kLabelDot + dy) * w + x0 + static_cast<int>(i) * kLabelAdvance + b * kLabelDot + dx)] = 1;
          }
        }
      }
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (mask[static_cast<size_t>(y * w + x)]) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy) {
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int nx = x + dx, ny = y + dy;
          near = nx >= 0 && nx < w && ny >= 0 && ny < h && mask[static_cast<size_t>(ny * w + nx)];
        }
      }
      if (near) c.set(x, y, kEdge);
    }
  }
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i]) c.t.texels[i] = colour;
  }
  return c.t;
}

// A label around the gap where the game draws the two digit sprites (from gapFrom to
// gapTo, relative to the label's centre): `left` ends before the gap, `right` starts
// after it.
SpriteTexture gappedLabel(uint16_t number, int width, const std::string& left, const std::string& right, int gapFrom,
                          int gapTo) {
  Canvas c(number, width, 18);
  const int centre = width / 2;
  c.text(left, centre + gapFrom - 3 - Canvas::width(left, 1), 2, 1, 2, kWhite);
  c.text(right, centre + gapTo + 3, 2, 1, 2, kWhite);
  return c.t;
}

// A five-pointed star filling a square texture.
SpriteTexture star(uint16_t number, int size) {
  Canvas c(number, size, size);
  const double cx = size / 2.0, cy = size / 2.0, outer = size / 2.0 - 1, inner = outer * 0.45;
  double px[10], py[10];
  for (int k = 0; k < 10; ++k) {
    const double a = -3.14159265358979 / 2 + k * 3.14159265358979 / 5;
    const double r = (k & 1) ? inner : outer;
    px[k] = cx + r * std::cos(a);
    py[k] = cy + r * std::sin(a);
  }
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Inside the polygon by the crossing count.
      bool in = false;
      for (int i = 0, j = 9; i < 10; j = i++) {
        if ((py[i] > y + 0.5) != (py[j] > y + 0.5) &&
            x + 0.5 < (px[j] - px[i]) * (y + 0.5 - py[i]) / (py[j] - py[i]) + px[i]) {
          in = !in;
        }
      }
      if (in) c.set(x, y, y < size / 2 ? kYellow : kGold);
    }
  }
  // The edge.
  Canvas edged = c;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (c.at(x, y)) continue;
      if (c.at(x - 1, y) || c.at(x + 1, y) || c.at(x, y - 1) || c.at(x, y + 1)) edged.set(x, y, kGoldDark);
    }
  }
  return edged.t;
}

// Every texture of a set in steps of kTextureWidthStep texels.
std::vector<SpriteTexture> padded(std::vector<SpriteTexture> set) {
  for (SpriteTexture& t : set) t = padToWidthStep(std::move(t));
  return set;
}

void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::string& s, uint32_t v) {
  for (int i = 0; i < 2; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

SpriteTexture padToWidthStep(SpriteTexture texture) {
  const int w = texture.width, h = texture.height;
  const int wide = (w + kTextureWidthStep - 1) / kTextureWidthStep * kTextureWidthStep;
  if (wide == w || w <= 0 || h <= 0 || texture.texels.size() != static_cast<size_t>(w * h)) return texture;
  const int left = (wide - w + 1) / 2;
  std::vector<uint8_t> texels(static_cast<size_t>(wide * h), 0);
  for (int y = 0; y < h; ++y) {
    std::copy_n(texture.texels.begin() + y * w, w, texels.begin() + y * wide + left);
  }
  texture.width = wide;
  texture.texels = std::move(texels);
  return texture;
}

const char* const kStageNames[3] = {"CITY STREETS", "INDUSTRIAL ZONE", "THE HARBOUR"};

namespace {

// A stage's preview on its select panel: a street at night, its buildings against the
// sky with their lit windows, the road along the bottom with its lamp line, and the
// moon over the left side, so that the picture reads the other way round when mirrored.
SpriteTexture stagePreview(int stage) {
  constexpr int kW = kSelectPreviewWidth, kH = kSelectPreviewHeight;
  Canvas c(static_cast<uint16_t>(kSelectPreviewTextures + stage), kW, kH);
  for (int y = 0; y < kH; ++y) c.fill(0, y, kW, y + 1, shade(7, 1 + y * 3 / kH));
  c.fill(8, 5, 13, 10, shade(4, 14));
  const uint8_t walls[4] = {shade(0, 4), shade(7, 4), shade(0, 6), shade(8, 3)};
  const uint8_t lit[3] = {shade(4, 13), shade(3, 12), shade(0, 13)};
  int x = 2;
  for (int k = 0; x < kW - 2; ++k) {
    const int w = 9 + ((k * 5 + stage * 3) % 4) * 3;
    const int top = 10 + ((k * 7 + stage * 2) % 6) * 5;
    const int right = std::min(x + w, kW - 2);
    c.fill(x, top, right - 1, kH - 14, walls[(k + stage) % 4]);
    for (int wy = top + 3; wy + 3 < kH - 16; wy += 5) {
      for (int wx = x + 2; wx + 2 < right - 2; wx += 4) {
        if ((wx + wy + stage) % 3 != 0) c.fill(wx, wy, wx + 2, wy + 3, lit[(k + stage) % 3]);
      }
    }
    x = right;
  }
  c.fill(0, kH - 14, kW, kH, shade(0, 2));
  c.fill(3, kH - 8, kW - 3, kH - 7, shade(4, 12));
  return c.t;
}

}  // namespace

std::vector<SpriteTexture> selectTextures() {
  std::vector<SpriteTexture> out = {textTexture(628, "SELECT", 3, 3, kYellow), textTexture(629, "SHOOT A PANEL", 2, 2, kWhite)};
  for (int stage = 0; stage < 3; ++stage) out.push_back(stagePreview(stage));
  // The stage title cards that follow the select: the stage's number in gold over its
  // name on a bar, "STAGE" in the Japanese set (782-784) and "ROUND" in the English one
  // (785-787), as the NV1 build's title pictures read.
  for (int set = 0; set < 2; ++set) {
    for (int stage = 0; stage < 3; ++stage) {
      Canvas c(static_cast<uint16_t>(kTitleCardTextures + 3 * set + stage), 160, 44);
      const std::string number = (set == 0 ? "STAGE " : "ROUND ") + std::to_string(stage + 1);
      c.text(number, 80 - Canvas::width(number, 3) / 2, 1, 3, 3, kGold);
      c.fill(4, 26, 156, 44, kBorder);
      c.fill(6, 28, 154, 42, kPanel);
      c.text(kStageNames[stage], 80 - Canvas::width(kStageNames[stage], 1) / 2, 28, 1, 2, kWhite);
      out.push_back(c.t);
    }
  }
  for (SpriteTexture& t : gunTextures()) out.push_back(std::move(t));
  return padded(std::move(out));
}

std::vector<SpriteTexture> soundTestTextures() {
  constexpr int kButtonW = 96, kButtonH = 64;
  Canvas frame(kSoundTestFrameTexture, kButtonW, kButtonH);
  for (int i = 0; i < 3; ++i) {
    frame.fill(i, i, kButtonW - i, i + 1, kYellow);
    frame.fill(i, kButtonH - 1 - i, kButtonW - i, kButtonH - i, kYellow);
    frame.fill(i, i, i + 1, kButtonH - i, kYellow);
    frame.fill(kButtonW - 1 - i, i, kButtonW - i, kButtonH - i, kYellow);
  }
  return padded({textTexture(kSoundTestTitleTexture, "SOUND TEST", 3, 3, kYellow),
                 panelTexture(kSoundTestPlayTexture, kButtonW, kButtonH, "PLAY", 2, 2, kWhite),
                 panelTexture(kSoundTestStopTexture, kButtonW, kButtonH, "STOP", 2, 2, kWhite),
                 panelTexture(kSoundTestExitTexture, kButtonW, kButtonH, "EXIT", 2, 2, kWhite), frame.t});
}

std::vector<SpriteTexture> trainingTextures() {
  std::vector<SpriteTexture> out;
  // The briefing's header: the frame (centred 16 left of the screen's centre) ends
  // before the level number drawn at 96.
  {
    Canvas c(700, 160, 28);
    c.panel(kPanel, kBorder);
    c.text("LEVEL", 160 - 6 - Canvas::width("LEVEL", 3), 4, 3, 3, kYellow);
    out.push_back(c.t);
  }
  for (int level = 0; level < 8; ++level) {
    out.push_back(panelTexture(static_cast<uint16_t>(701 + level), 32, 28, std::string(1, char('1' + level)), 3, 3,
                               kYellow));
  }
  // The course title, Japanese and English sets alike.
  for (uint16_t n : {710, 711}) out.push_back(textTexture(n, "TRAINING COURSE", 2, 2, kWhite));
  // The requirement labels. The first of each pair has the digits inside it (they are
  // drawn at 0 and 16, -16 and 0, -32 and -16), the second has them after it.
  out.push_back(gappedLabel(712, 208, "HITS", "OR MORE", -8, 24));
  out.push_back(textTexture(713, "MINIMUM HITS", 1, 2, kWhite));
  out.push_back(gappedLabel(714, 208, "ACCURACY", "% OR MORE", -24, 8));
  out.push_back(textTexture(715, "ACCURACY %", 1, 2, kWhite));
  out.push_back(gappedLabel(716, 208, "POINTS", "00 OR MORE", -40, -8));
  out.push_back(textTexture(717, "POINTS", 1, 2, kWhite));
  for (int d = 0; d < 10; ++d) {
    Canvas c(static_cast<uint16_t>(720 + d), 16, 16);
    c.centred(std::string(1, char('0' + d)), 8, 2, 2, kYellow);
    out.push_back(c.t);
  }
  // The rank marks: the frame above their row, and the star of each mark.
  out.push_back(panelTexture(730, 120, 22, "RANK", 2, 2, kYellow));
  out.push_back(star(731, 32));
  return padded(std::move(out));
}

// The RANK, NAME and SCORE frames' words are two texels a dot both ways like the other
// texts: the NV1 build sends a sprite drawn at its own size at half its texels or fewer,
// which drops strokes one texel wide.
// The rank column's frame stands 145 left of the screen's centre, 15 from the left edge
// of patrol's 320-wide screen, which cuts the left half of the frame but those 15
// columns: its word is short enough to show whole in two-texel dots, and sits right of
// the columns cut (patrolnv's wider screen shows the whole frame).
static SpriteTexture rankFrame() {
  Canvas c(641, 48, 18);
  c.panel(kPanel, kBorder);
  c.text("NO.", 10, 2, 2, 2, kWhite);
  return c.t;
}

std::vector<SpriteTexture> nameEntryTextures() {
  std::vector<SpriteTexture> out = {panelTexture(640, 176, 26, "RANKING", 3, 3, kYellow),
                                    rankFrame(),
                                    panelTexture(642, 76, 18, "NAME", 2, 2, kWhite),
                                    panelTexture(643, 124, 18, "SCORE", 2, 2, kWhite),
                                    textTexture(644, "TIME", 2, 2, kYellow),
                                    textTexture(645, "SHOOT THE LETTERS", 2, 2, kWhite)};
  for (SpriteTexture& t : gunTextures()) out.push_back(std::move(t));
  return padded(std::move(out));
}

namespace {

// A heart filling a w x h texture, lit from the top left, with a dark edge.
SpriteTexture heart(uint16_t number, int w, int h) {
  Canvas c(number, w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The heart curve (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0 over [-1.2, 1.2] x [-1.1, 1.3].
      const double u = (x + 0.5) / w * 2.4 - 1.2, v = 1.3 - (y + 0.5) / h * 2.4;
      const double q = u * u + v * v - 1;
      if (q * q * q - u * u * v * v * v > 0) continue;
      const bool lit = u < -0.2 && v > 0.35 && v < 0.95 && u > -0.85;
      c.set(x, y, lit ? shade(2, 15) : shade(2, 11 - (y * 4) / h));
    }
  }
  Canvas edged = c;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!c.at(x, y) && (c.at(x - 1, y) || c.at(x + 1, y) || c.at(x, y - 1) || c.at(x, y + 1))) edged.set(x, y, kEdge);
    }
  }
  return edged.t;
}

// A gun's side view on a badge: barrel and body over a grip, the barrel's length and
// a stock or a drum by the weapon, the badge framed in the weapon's colour.
SpriteTexture gunBadge(uint16_t number, int barrel, bool stock, bool magazine, uint8_t frame) {
  const int w = 40, h = 20;
  Canvas c(number, w, h);
  c.panel(shade(0, 3), frame);
  const uint8_t metal = shade(0, 12), dark = shade(0, 7), wood = shade(3, 8);
  const int x0 = stock ? 6 : 12, body = 12;
  if (stock) c.fill(3, 7, x0 + 1, 11, wood);
  c.fill(x0, 6, x0 + body, 10, metal);             // the body
  c.fill(x0 + body, 7, std::min(x0 + body + barrel, w - 3), 9, metal);  // the barrel
  c.fill(x0 + 1, 10, x0 + 5, 16, stock ? wood : dark);  // the grip
  c.fill(x0 + 6, 10, x0 + 8, 12, dark);            // the trigger guard
  if (magazine) c.fill(x0 + 8, 10, x0 + 11, 15, dark);
  c.fill(x0, 6, x0 + body, 7, kWhite);             // the light along its top
  return c.t;
}

// A spent case standing upright, w x h: the body in `body` lit down its left side, a
// dark band under the mouth, the rim at the foot in `rim`.
SpriteTexture spentCase(uint16_t number, int w, int h, uint8_t body, uint8_t light, uint8_t rim) {
  Canvas c(number, w, h);
  c.fill(0, 0, w, h - 2, body);
  c.fill(0, 0, 1, h - 2, light);
  c.fill(0, 1, w, 2, kEdge);
  c.fill(0, h - 2, w, h, rim);
  return c.t;
}

// The mark where a shot went, size x size: eight rays about a white core, in `colour`
// with a dark edge, so that it shows over any picture for the one frame it stands.
SpriteTexture shotBurst(uint16_t number, int size, uint8_t colour) {
  Canvas c(number, size, size);
  const int m = size / 2;
  for (int i = 1; i < m; ++i) {
    const int d = i * 7 / 10;  // the diagonals as long as the straight rays
    for (const auto& at : {std::pair<int, int>{m - 1, m - 1 - i},
                           {m - 1, m + i},
                           {m - 1 - i, m - 1},
                           {m + i, m - 1},
                           {m - 1 - d, m - 1 - d},
                           {m + d, m - 1 - d},
                           {m - 1 - d, m + d},
                           {m + d, m + d}}) {
      c.fill(at.first, at.second, at.first + 2, at.second + 2, colour);
    }
  }
  c.fill(m - 3, m - 3, m + 3, m + 3, colour);
  c.fill(m - 2, m - 2, m + 2, m + 2, kWhite);
  Canvas edged = c;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (!c.at(x, y) && (c.at(x - 1, y) || c.at(x + 1, y) || c.at(x, y - 1) || c.at(x, y + 1))) edged.set(x, y, kEdge);
    }
  }
  return edged.t;
}

// The shotgun's spread: small bursts scattered over a wider mark.
SpriteTexture spreadMark(uint16_t number) {
  const int w = 48, h = 40;
  Canvas c(number, w, h);
  const SpriteTexture pellet = shotBurst(0, 12, shade(4, 15));
  static const int kAt[7][2] = {{18, 14}, {2, 4}, {34, 2}, {4, 26}, {32, 28}, {20, 0}, {19, 28}};
  for (const auto& at : kAt) {
    for (int y = 0; y < pellet.height; ++y) {
      for (int x = 0; x < pellet.width; ++x) {
        const uint8_t v = pellet.texels[static_cast<size_t>(y * pellet.width + x)];
        if (v && (c.at(at[0] + x, at[1] + y) == 0 || v != kEdge)) c.set(at[0] + x, at[1] + y, v);
      }
    }
  }
  return c.t;
}

}  // namespace

std::vector<SpriteTexture> itemTextures() {
  // By item kind 1-6: its name, the texture of label A and label B and of the flight
  // sprite, and the label's colour.
  struct Item {
    const char* name;
    uint16_t labelA, labelB, flight;
    uint8_t colour;
  };
  static const Item kItems[6] = {
      {"LIFE", 602, 609, 420, shade(2, 14)},      {"RIFLE", 605, 612, 423, shade(5, 14)},
      {"AUTO", 601, 608, 419, shade(6, 14)},      {"MACHINE GUN", 603, 610, 422, shade(3, 15)},
      {"SHOTGUN", 606, 613, 424, shade(8, 15)},   {"MAGNUM", 604, 611, 421, shade(4, 15)},
  };
  std::vector<SpriteTexture> out;
  for (int k = 0; k < 6; ++k) {
    const Item& it = kItems[k];
    // The label blinks between the name in the item's colour (A) and in white (B), the
    // shared "SHOOT!" shown above B.
    out.push_back(labelTexture(it.labelA, it.name, it.colour));
    out.push_back(labelTexture(it.labelB, it.name, kWhite));
  }
  out.push_back(labelTexture(614, "SHOOT!", shade(3, 15)));
  // What flies to the gauge: a heart for the life, the weapon's badge for the guns.
  out.push_back(heart(420, 20, 18));
  out.push_back(gunBadge(423, 18, true, false, kItems[1].colour));   // rifle: long barrel, stock
  out.push_back(gunBadge(419, 6, false, true, kItems[2].colour));    // automatic pistol
  out.push_back(gunBadge(422, 12, true, true, kItems[3].colour));    // machine gun
  out.push_back(gunBadge(424, 14, true, false, kItems[4].colour));   // shotgun
  out.push_back(gunBadge(421, 9, false, false, kItems[5].colour));   // magnum
  return padded(std::move(out));
}

std::vector<SpriteTexture> gunTextures() {
  const uint8_t brass = shade(4, 11), brassLight = shade(4, 15), brassRim = shade(3, 9);
  const uint8_t hull = shade(2, 11), hullLight = shade(2, 15);
  std::vector<SpriteTexture> out;
  for (int p = 0; p < 2; ++p) {
    // A: a pistol's short case; B: the rifle's long one; C: the shotgun's red hull on
    // its brass head.
    out.push_back(spentCase(static_cast<uint16_t>(kShellTextures + p), 4, 8, brass, brassLight, brassRim));
    out.push_back(spentCase(static_cast<uint16_t>(kShellTextures + 2 + p), 4, 14, brass, brassLight, brassRim));
    out.push_back(spentCase(static_cast<uint16_t>(kShellTextures + 4 + p), 6, 14, hull, hullLight, brass));
  }
  // The marks in the colours of the two players' sights.
  out.push_back(shotBurst(kShotMarkTextures, 24, shade(3, 15)));
  out.push_back(shotBurst(static_cast<uint16_t>(kShotMarkTextures + 1), 24, shade(6, 15)));
  out.push_back(spreadMark(kSpreadMarkTexture));
  return padded(std::move(out));
}

TextureSetFiles writeTextureSet(const std::vector<SpriteTexture>& textures) {
  TextureSetFiles f;
  const Rgbx* base = kColourTables.row[4].base;
  put32(f.index, static_cast<uint32_t>(textures.size()));
  uint32_t offset = 0;
  for (const SpriteTexture& t : textures) {
    put16(f.index, t.number);
    put16(f.index, static_cast<uint16_t>(t.width));
    put16(f.index, static_cast<uint16_t>(t.height));
    put16(f.index, 1);  // value 0 is transparent
    put32(f.index, offset);
    for (uint8_t v : t.texels) {
      f.texels8.push_back(static_cast<char>(v));
      uint16_t c = 0;
      if (v != 0 && base) {
        const Rgbx& e = base[v];
        c = static_cast<uint16_t>((e.red >> 3) | ((e.green >> 3) << 5) | ((e.blue >> 3) << 10));
        if (c == 0) c = 1 << 10;  // black that is not transparent
      }
      put16(f.texels16, c);
    }
    offset += static_cast<uint32_t>(t.texels.size());
  }
  f.index += f.texels8;
  return f;
}

}  // namespace content::lorvantis
