#include "content/lorvantis/stage_textures.h"

#include <cmath>
#include <string>

#include "content/lorvantis/fixdata.h"

namespace content::lorvantis {

namespace {

// Base-palette entries: ramp x 16 + shade (0 grey, 1 skin, 2 red, 3 orange, 4 yellow,
// 5 green, 6 cyan, 7 blue, 8 violet; shade 15 the brightest). Entry 0 is transparent,
// so that none of these opaque textures uses it.
constexpr uint8_t shade(int ramp, int s) { return static_cast<uint8_t>(ramp * 16 + (s < 1 ? 1 : (s > 15 ? 15 : s))); }

// A small deterministic hash, so that the grain is the same on every machine.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

SpriteTexture blank(uint16_t number, int w, int h, uint8_t v) {
  return SpriteTexture{number, w, h, std::vector<uint8_t>(static_cast<size_t>(w * h), v)};
}
void put(SpriteTexture& t, int x, int y, uint8_t v) {
  x = ((x % t.width) + t.width) % t.width;  // the patterns wrap, as the scrolls do
  y = ((y % t.height) + t.height) % t.height;
  t.texels[static_cast<size_t>(y * t.width + x)] = v;
}

// Glass mirroring a sky: a blue-grey gradient with two pale diagonal streaks, wrapping
// both ways. `ramp` tints it (blue by day, cyan for the shops).
SpriteTexture glass(uint16_t number, int ramp) {
  const int w = kScrollTextureWidth, h = kScrollTextureHeight;
  SpriteTexture t = blank(number, w, h, shade(ramp, 4));
  for (int y = 0; y < h; ++y) {
    // Lighter toward the middle rows, darker at the top and bottom: it wraps smoothly.
    const int base = 4 + static_cast<int>(std::lround(3.0 * std::sin(3.14159265358979 * y / h)));
    for (int x = 0; x < w; ++x) {
      int s = base;
      // Streaks along the diagonal x + y, 64 texels apart, one broad and one thin.
      const int d = ((x + y) % w + w) % w;
      if (d >= 10 && d < 18) s += 6;
      if (d >= 20 && d < 22) s += 8;
      if (d == 9 || d == 18) s += 3;
      put(t, x, y, shade(ramp, s));
    }
  }
  return t;
}

// Asphalt: near-black, as the streets are, with a coarse grain of a bluish black and a
// few grey stones, a tar seam and a worn patch; it wraps.
SpriteTexture asphalt(uint16_t number, uint32_t seed) {
  const int w = kScrollTextureWidth, h = kScrollTextureHeight;
  const uint8_t base = shade(0, 1), grain = shade(7, 1), stone = shade(0, 2), pebble = shade(0, 3);
  SpriteTexture t = blank(number, w, h, base);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Grain in 2 x 2 texel blocks, mostly one tone: a fine grain only shimmers.
      const uint32_t r = hash(static_cast<uint32_t>(x / 2), static_cast<uint32_t>(y / 2), seed) % 100;
      uint8_t v = base;
      if (r < 20) v = grain;
      if (r > 95) v = stone;
      if (r > 98) v = pebble;
      put(t, x, y, v);
    }
  }
  // A tar seam across the tile and a worn patch, so that the scroll shows.
  for (int y = 0; y < h; ++y) put(t, 40 + (y / 6) % 2, y, grain);
  for (int y = 14; y < 26; ++y) {
    for (int x = 8; x < 24; ++x) {
      if ((x - 16) * (x - 16) / 2 + (y - 20) * (y - 20) < 36 && (x + y) % 3 == 0) put(t, x, y, stone);
    }
  }
  return t;
}

// A tyre's tread: black rubber with a lighter block every six rows, wrapping at 24.
SpriteTexture tread(uint16_t number) {
  SpriteTexture t = blank(number, 16, kTreadHeight, shade(0, 2));
  for (int y = 0; y < kTreadHeight; ++y) {
    for (int x = 0; x < 16; ++x) {
      const int row = y % 6;
      const bool block = row < 3 && ((x < 7) != (y % 12 < 6));
      if (block) put(t, x, y, shade(0, 6));
      if (x == 0 || x == 15) put(t, x, y, shade(0, 1));
    }
  }
  return t;
}

// Dot-font text in a texture, centred in the band [y, y + 7 * sy) on a background.
void text(SpriteTexture& t, const std::string& s, int y, int sx, int sy, uint8_t colour) {
  const int width = (static_cast<int>(s.size()) * 6 - 1) * sx;
  const std::vector<uint8_t> mask = fontMask(s, (t.width - width) / 2, y, sx, sy, t.width, t.height);
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i]) t.texels[i] = colour;
  }
}

// The tram's destination board: amber letters on black, the line's number and its end.
SpriteTexture tramBoard(uint16_t number) {
  SpriteTexture t = blank(number, kScrollTextureWidth, kScrollTextureHeight, shade(0, 1));
  text(t, "7", 4, 3, 3, shade(3, 15));
  text(t, "HARBOUR", 30, 1, 2, shade(3, 14));
  return t;
}

// A warning sign of three lines, 16 rows each, that the game rolls upward: white on red.
SpriteTexture warningSign(uint16_t number) {
  SpriteTexture t = blank(number, kScrollTextureWidth, kScrollTextureHeight, shade(2, 8));
  const char* const lines[3] = {"DANGER", "HIGH", "VOLTAGE"};
  for (int i = 0; i < 3; ++i) {
    text(t, lines[i], 16 * i + 1, 1, 2, shade(0, 15));
    for (int x = 0; x < t.width; ++x) put(t, x, 16 * i + 15, shade(4, 14));  // a yellow rule under each
  }
  return t;
}

// A conveyor belt, its length along the rows: dark rubber with a ribbed grain, a
// raised cleat every kConveyorCleatRows rows (lit on its leading edge, shaded behind),
// yellow edge dashes, and an orange splice band once a turn of the texture, so that
// the roll shows even where the cleats look alike.
SpriteTexture conveyorBelt(uint16_t number) {
  const int w = kScrollTextureWidth, h = kScrollTextureHeight;
  SpriteTexture t = blank(number, w, h, shade(0, 3));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (x % 8 == 3) put(t, x, y, shade(0, 2));  // the ribs along the belt
      const int c = y % kConveyorCleatRows;
      if (c == 0) put(t, x, y, shade(0, 11));
      if (c == 1 || c == 2) put(t, x, y, shade(0, 8));
      if (c == 3) put(t, x, y, shade(0, 1));
    }
    const bool dash = (y / 4) % 2 == 0;
    for (int x : {0, 1, 2, w - 3, w - 2, w - 1}) put(t, x, y, dash ? shade(4, 12) : shade(0, 1));
  }
  for (int y = 8; y < 10; ++y) {
    for (int x = 6; x < w - 6; ++x) {
      if ((x / 4) % 2 == 0) put(t, x, y, shade(3, 11));
    }
  }
  return t;
}

// The light panel: three columns of six lamps on a dark steel face; in frame k the
// lamps of every third row from row k are lit, so that the light runs down the panel.
// The texture itself starts as frame 0.
SpriteTexture lightPanel(uint16_t number, int frame) {
  SpriteTexture t = blank(number, 32, 48, shade(0, 3));
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 3; ++col) {
      const bool lit = (row + 3 - frame) % 3 == 0;
      const uint8_t lamp = lit ? (col == 1 ? shade(4, 15) : shade(5, 14)) : shade(5, 4);
      for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) put(t, 4 + col * 9 + x, 3 + row * 7 + y, lamp);
      }
      if (lit) put(t, 5 + col * 9, 4 + row * 7, shade(0, 15));
    }
  }
  for (int x = 0; x < 32; ++x) {
    put(t, x, 0, shade(0, 6));
    put(t, x, 47, shade(0, 1));
  }
  return t;
}

// The beacon's glass: red, with its lamp's bright band at one of three places across
// each face, so that the light seems to turn.
SpriteTexture beacon(uint16_t number, int frame) {
  SpriteTexture t = blank(number, 16, 16, shade(2, 6));
  const int centre = 3 + frame * 5;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const int d = x > centre ? x - centre : centre - x;
      if (d <= 1) put(t, x, y, shade(2, 15));
      else if (d <= 3) put(t, x, y, shade(2, 11));
      if (y == 0 || y == 15) put(t, x, y, shade(2, 3));
    }
  }
  return t;
}

}  // namespace

void wearTexture(Model& m, size_t first, size_t count, uint16_t texture) {
  for (size_t i = first; i < first + count && i < m.polygons.size(); ++i) {
    Polygon& p = m.polygons[i];
    p.control = static_cast<uint16_t>((p.control & ~0x000F) | kTexturedControl);
    p.texture = texture;
    p.drawMode = 0;
  }
}

std::vector<SpriteTexture> objectTextures() {
  std::vector<SpriteTexture> out = {glass(kGlassTexture, 7), tramBoard(kTramBoardTexture), glass(kShopGlassTexture, 6),
                                    warningSign(kWarningSignTexture), conveyorBelt(kConveyorBeltTexture)};
  for (uint16_t n : kTreadTextures) out.push_back(tread(n));
  for (int f = 0; f <= kAnimationFrames; ++f) {
    out.push_back(lightPanel(static_cast<uint16_t>(kLightPanelTexture + f), f == 0 ? 0 : f - 1));
    out.push_back(beacon(static_cast<uint16_t>(kBeaconTexture + f), f == 0 ? 0 : f - 1));
  }
  return out;
}

std::vector<SpriteTexture> stageTextures(int) {
  std::vector<SpriteTexture> out = itemTextures();
  for (SpriteTexture& t : gunTextures()) out.push_back(std::move(t));
  for (SpriteTexture& t : objectTextures()) out.push_back(std::move(t));
  return out;
}

std::vector<SpriteTexture> trainingSetTextures() {
  std::vector<SpriteTexture> out = trainingTextures();
  for (SpriteTexture& t : gunTextures()) out.push_back(std::move(t));
  for (SpriteTexture& t : objectTextures()) out.push_back(std::move(t));
  return out;
}

std::vector<SpriteTexture> groundTextures(const uint16_t (&numbers)[2]) {
  return {asphalt(numbers[0], 0x1234u), asphalt(numbers[1], 0x5678u)};
}

}  // namespace content::lorvantis
