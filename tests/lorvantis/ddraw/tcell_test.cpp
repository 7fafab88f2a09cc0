// The text-cell layer and the sights in their four forms: what a cell draws, the
// shadow checkerboard, the half-resolution sampling, the part of the map shown, the
// 16-bit text colours, and the sights with their trails, doubling and clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "lorvantis/ddraw/frame.h"
#include "lorvantis/ddraw/host.h"
#include "lorvantis/ddraw/soft.h"
#include "lorvantis/ddraw/tcell.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/vreg.h"
#include "tests/lorvantis/support/call_recorder.h"

using namespace lorv;

namespace {

constexpr uint8_t kFill = 0xC3;

// The 8-bit text pixels are the palette indices themselves.
const uint8_t* identity8() {
  static const auto table = [] {
    std::vector<uint8_t> t(256);
    for (int i = 0; i < 256; ++i) t[i] = uint8_t(i);
    return t;
  }();
  return table.data();
}

// A target of w x h pixels of `bpp` bytes with 16 bytes of padding a row and two
// spare rows below it, all kFill.
struct Target {
  Target(int w, int h, int bpp) : w(w), h(h), bpp(bpp), pitch(w * bpp + 16), bytes(size_t(pitch) * (h + 2), kFill) {}
  uint8_t* data() { return bytes.data(); }
  uint32_t at(int x, int y) const {
    if (bpp == 1) return bytes[size_t(y) * pitch + x];
    uint16_t v;
    std::memcpy(&v, &bytes[size_t(y) * pitch + x * 2], 2);
    return v;
  }
  bool untouched(int x, int y) const { return bpp == 1 ? at(x, y) == kFill : at(x, y) == 0xC3C3u; }
  // Every byte outside the w x h area still kFill.
  bool outsideUntouched() const {
    for (size_t i = 0; i < bytes.size(); ++i) {
      const size_t row = i / pitch, col = i % pitch;
      if ((row >= size_t(h) || col >= size_t(w * bpp)) && bytes[i] != kFill) return false;
    }
    return true;
  }
  int w, h, bpp, pitch;
  std::vector<uint8_t> bytes;
};

class TextLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    lorvtest::resetFrontEnd();
    std::memset(g_TextPatterns, 0, sizeof g_TextPatterns);
    std::memset(g_TextColourMap, 0, sizeof g_TextColourMap);
    // Palette 2: pixel value n draws index 160 + n; palette 3: every value the shadow.
    for (int n = 1; n < 16; ++n) g_TextColourMap[2 * 16 + n] = uint16_t(160 + n);
    for (int n = 1; n < 16; ++n) g_TextColourMap[3 * 16 + n] = 0x01FF;  // low byte 255
    // Character 1: pixel (x, y) has the value 1 + (x + y) % 15; character 2 all 15.
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; x += 2) {
        g_TextPatterns[128 + y * 8 + x / 2] = uint8_t(((1 + (x + y) % 15) << 4) | (1 + (x + 1 + y) % 15));
      }
    }
    std::memset(g_TextPatterns + 256, 0xFF, 128);
    g_RenderHiRes = 1;
    g_DisplayOutput = DisplayOutput{640, 480, nullptr};
  }
  void TearDown() override {
    g_DisplayOutput = DisplayOutput{0, 0, nullptr};
    g_DeviceSettings = DeviceSettings{};
  }
  static uint32_t cell(uint16_t character, uint8_t palette, uint32_t flags = 0) {
    return character | (uint32_t(palette) << 16) | flags;
  }
  lorvtest::CallRecorder recorder_;
};

TEST_F(TextLayer, ACellDrawsItsCharacterThroughItsPalette) {
  Target t(16, 16, 1);
  Tcell_DrawCell8(cell(1, 2), t.data(), t.pitch);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) EXPECT_EQ(t.at(x, y), 160u + 1 + (x + y) % 15) << x << "," << y;
  }
  EXPECT_TRUE(t.outsideUntouched());
  // Hidden, empty, or past the patterns: nothing, whatever the palette.
  for (uint32_t c : {cell(1, 2, kCellHidden), cell(0, 2), cell(kTextCharacters, 2), cell(0xFFFF, 2)}) {
    Target u(16, 16, 1);
    Tcell_DrawCell8(c, u.data(), u.pitch);
    Tcell_DrawCell8Low(c, u.data(), u.pitch);
    Tcell_DrawCell16(c, u.data(), u.pitch);
    EXPECT_EQ(u.bytes, Target(16, 16, 1).bytes) << std::hex << c;
  }
  // Palette 0 (all zero) leaves the target as it was; a palette byte past 15 uses its
  // low four bits.
  Target v(16, 16, 1);
  Tcell_DrawCell8(cell(1, 0), v.data(), v.pitch);
  EXPECT_TRUE(v.untouched(3, 3));
  Tcell_DrawCell8(cell(1, 0x12), v.data(), v.pitch);
  EXPECT_EQ(v.at(0, 0), 161u);
}

TEST_F(TextLayer, TheShadowIsACheckerboardWithItsTopLeftUntouched) {
  Target t(16, 16, 1), u(8, 8, 1);
  Tcell_DrawCell8(cell(2, 3), t.data(), t.pitch);
  Tcell_DrawCell8Low(cell(2, 3), u.data(), u.pitch);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if ((x + y) & 1) {
        EXPECT_EQ(t.at(x, y), 0u) << x << "," << y;
      } else {
        EXPECT_TRUE(t.untouched(x, y)) << x << "," << y;
      }
      if (x < 8 && y < 8) {
        EXPECT_EQ(u.at(x, y) == 0, ((x + y) & 1) == 1) << "low " << x << "," << y;
      }
    }
  }
  Target w(16, 16, 2);
  Text16Table[0] = 0;
  Tcell_DrawCell16(cell(2, 3), w.data(), w.pitch);
  EXPECT_TRUE(w.untouched(0, 0));
  EXPECT_EQ(w.at(1, 0), 0u) << "16-bit black";
}

TEST_F(TextLayer, HalfResolutionTakesTheRightPixelOfEachPairOfEvenRows) {
  Target t(8, 8, 1);
  Tcell_DrawCell8Low(cell(1, 2), t.data(), t.pitch);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int cx = 2 * x + 1, cy = 2 * y;  // an odd column of an even row
      EXPECT_EQ(t.at(x, y), 160u + 1 + (cx + cy) % 15) << x << "," << y;
    }
  }
  EXPECT_TRUE(t.outsideUntouched());
}

TEST_F(TextLayer, OnlyRows0To29AndColumns2To41AreShown) {
  for (bool low : {false, true}) {
    const int size = low ? 8 : 16;
    Tcell_ClearMap();
    g_CellMap[0 * 64 + 2] = cell(1, 2);
    g_CellMap[29 * 64 + 41] = cell(1, 2);
    for (int c : {0, 1, 42, 63}) g_CellMap[5 * 64 + c] = cell(1, 2);
    g_CellMap[30 * 64 + 2] = cell(1, 2);
    g_CellMap[63 * 64 + 10] = cell(1, 2);
    Target t(40 * size, 30 * size, 1);
    (low ? Tcell_DrawLayer8Low : Tcell_DrawLayer8)(t.data(), t.pitch);
    int drawn = 0;
    for (int y = 0; y < t.h; ++y) {
      for (int x = 0; x < t.w; ++x) drawn += !t.untouched(x, y);
    }
    EXPECT_EQ(drawn, 2 * size * size) << "two cells";
    EXPECT_FALSE(t.untouched(0, 0));
    EXPECT_FALSE(t.untouched(39 * size, 29 * size));
    EXPECT_FALSE(t.untouched(40 * size - 1, 30 * size - 1));
    EXPECT_TRUE(t.outsideUntouched());
  }
}

TEST_F(TextLayer, SixteenBitLayersRefreshTheTextColours) {
  for (int i = 0; i < 65536; ++i) Colour16Table[i] = uint16_t(i * 3 + 1);
  std::memset(Text16Table, 0, sizeof Text16Table);
  Tcell_ClearMap();
  g_CellMap[2] = cell(1, 2);
  Target t(640, 480, 2);
  Tcell_DrawLayer16(t.data(), t.pitch);
  for (int i = 0; i < 48; ++i) {
    const uint16_t console = uint16_t((kFixedTextPalette[i][0] / 8) | ((kFixedTextPalette[i][1] / 8) << 5) |
                                      ((kFixedTextPalette[i][2] / 8) << 10));
    EXPECT_EQ(TextConsoleColours[i], console) << i;
    EXPECT_EQ(Text16Table[160 + i], Colour16Table[console]) << i;
    EXPECT_EQ(TextConsoleColours[48 + i], 0);
    EXPECT_EQ(Text16Table[208 + i], Colour16Table[0]);
  }
  EXPECT_EQ(Text16Table[159], 0);
  EXPECT_EQ(t.at(0, 0), Text16Table[161]);
  Target u(320, 240, 2);
  Tcell_DrawLayer16Low(u.data(), u.pitch);
  EXPECT_EQ(u.at(0, 0), Text16Table[162]) << "character pixel (1, 0): value 2";
  EXPECT_TRUE(u.outsideUntouched());
}

// --- The layer against a plain per-pixel drawing ------------------------------------------

// The text layer drawn one pixel at a time, straight from the rules: the reference
// the layer routines must match on every pixel.
namespace plain {

// Pixel x of a row that may start at any address.
template <class T>
void put(uint8_t* row, int x, int parity, uint8_t v, const T* pixelOf) {
  if (v == 0 || (v == 255 && !parity)) return;
  const T pixel = pixelOf[v == 255 ? 0 : v];
  std::memcpy(row + x * sizeof(T), &pixel, sizeof pixel);
}

template <class T>
void cell(uint32_t cell, uint8_t* at, int32_t pitch, const T* pixelOf, bool low) {
  const uint32_t character = cell & 0xFFFF;
  if (character == 0 || (cell & kCellHidden) || character >= uint32_t(kTextCharacters)) return;
  const uint16_t* palette = &g_TextColourMap[((cell >> 16) & 0x0F) * 16];
  const uint8_t* pattern = g_TextPatterns + character * 128;
  const int size = low ? 8 : 16;
  for (int y = 0; y < size; ++y) {
    uint8_t* row = at + ptrdiff_t(y) * pitch;
    for (int x = 0; x < size; ++x) {
      // At half size: the right pixel of byte x of row 2y.
      const int cx = low ? 2 * x + 1 : x, cy = low ? 2 * y : y;
      const uint8_t two = pattern[cy * 8 + cx / 2];
      const int n = (cx & 1) ? (two & 0x0F) : (two >> 4);
      put<T>(row, x, (x + y) & 1, uint8_t(palette[n] & 0xFF), pixelOf);
    }
  }
}

template <class T>
void layer(uint8_t* target, int32_t pitch, const T* pixelOf, bool low) {
  const int size = low ? 8 : 16;
  for (int r = 0; r < 30; ++r) {
    for (int k = 0; k < 40; ++k) {
      cell<T>(g_CellMap[r * 64 + k + 2], target + ptrdiff_t(r) * size * pitch + k * size * int(sizeof(T)), pitch,
              pixelOf, low);
    }
  }
}

}  // namespace plain

struct LayerForm {
  const char* name;
  void (*draw)(uint8_t*, int32_t);
  int bpp;
  bool low;
};
const LayerForm kLayerForms[] = {{"8", Tcell_DrawLayer8, 1, false},
                                 {"8 low", Tcell_DrawLayer8Low, 1, true},
                                 {"16", Tcell_DrawLayer16, 2, false},
                                 {"16 low", Tcell_DrawLayer16Low, 2, true}};

// Random patterns, colour maps (with many 0 and shadow entries) and cell maps (with
// hidden, empty and out-of-range characters and palette bytes past 15), drawn over
// random targets whose pitch is not a multiple of 4.
class TextLayerMatchesPlain : public TextLayer {
 protected:
  uint32_t seed_ = 12345;
  uint32_t next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return seed_ >> 8;
  }
  void randomise() {
    for (auto& b : g_TextPatterns) b = uint8_t(next());
    // Some rows wholly blank, some wholly of one value.
    for (int c = 0; c < kTextCharacters; c += 3) std::memset(g_TextPatterns + c * 128 + (next() % 16) * 8, 0, 8);
    for (int c = 1; c < kTextCharacters; c += 5) std::memset(g_TextPatterns + c * 128, 0x77, 64);
    for (int i = 0; i < 256; ++i) {
      const uint32_t r = next() % 10;
      const uint8_t low = r < 3 ? 0 : r < 5 ? 255 : uint8_t(1 + next() % 254);
      g_TextColourMap[i] = uint16_t(((next() & 0xFF) << 8) | low);
    }
    for (int n = 1; n < 16; ++n) g_TextColourMap[9 * 16 + n] = uint16_t(160 + n);  // one opaque palette
    for (auto& c : g_CellMap) {
      const uint32_t r = next() % 16;
      uint32_t character = r == 0 ? 0 : r == 1 ? uint32_t(kTextCharacters + next() % 100) : r == 2 ? 0xFFFF : next() % kTextCharacters;
      c = character | ((next() & 0xFF) << 16) | (next() % 8 == 0 ? kCellHidden : 0);
    }
    for (auto& v : Text16Table) v = uint16_t(next());
    for (int i = 0; i < 65536; ++i) Colour16Table[i] = uint16_t(next());
  }
  std::vector<uint8_t> randomTarget(size_t bytes) {
    std::vector<uint8_t> t(bytes);
    for (auto& b : t) b = uint8_t(next());
    return t;
  }
  // The layer in form `f` over a random target, against the plain drawing.
  void expectLayerAsPlain(const LayerForm& f) {
    const int size = f.low ? 8 : 16;
    const int32_t pitch = 40 * size * f.bpp + 13;
    std::vector<uint8_t> got = randomTarget(size_t(pitch) * 30 * size + 64), want = got;
    f.draw(got.data() + 3, pitch);  // first: the 16-bit forms refresh Text16Table
    if (f.bpp == 1) {
      plain::layer<uint8_t>(want.data() + 3, pitch, identity8(), f.low);
    } else {
      plain::layer<uint16_t>(want.data() + 3, pitch, Text16Table, f.low);
    }
    ASSERT_EQ(got, want) << f.name;
  }
};

TEST_F(TextLayerMatchesPlain, EveryLayerFormOnRandomMaps) {
  for (int round = 0; round < 4; ++round) {
    randomise();
    for (const LayerForm& f : kLayerForms) {
      expectLayerAsPlain(f);
      if (HasFatalFailure()) return;
    }
  }
}

// A palette's drawing is kept from one layer draw to the next while its colours stay
// the same; a palette changed between draws must draw its new colours. Nothing and
// the shadow differ, in 8 bits, only in the pixels they keep; a colour for value 0
// draws the rows of zeros; the 16-bit colours change under the same indices.
TEST_F(TextLayerMatchesPlain, APaletteChangedBetweenDrawsDrawsItsNewColours) {
  randomise();
  for (auto& c : g_CellMap) c = (c & ~(0x0Fu << 16)) | (5u << 16);  // every cell palette 5
  uint16_t* palette = &g_TextColourMap[5 * 16];
  struct Change {
    const char* name;
    void (*apply)(uint16_t* palette);
  };
  const Change changes[] = {
      {"every value nothing", [](uint16_t* p) { std::fill_n(p, 16, uint16_t{0}); }},
      {"every value the shadow", [](uint16_t* p) { std::fill_n(p, 16, uint16_t{0x00FF}); }},
      {"nothing again", [](uint16_t* p) { std::fill_n(p, 16, uint16_t{0}); }},
      {"colours, value 0 too",
       [](uint16_t* p) {
         for (int n = 0; n < 16; ++n) p[n] = uint16_t(160 + n);
       }},
      {"other colours",
       [](uint16_t* p) {
         for (int n = 0; n < 16; ++n) p[n] = uint16_t(200 + n);
       }},
      {"value 0 nothing", [](uint16_t* p) { p[0] = 0; }},
      {"the same colours", [](uint16_t*) {}},
      {"other 16-bit colours",
       [](uint16_t*) {
         for (auto& v : Colour16Table) v = uint16_t(v ^ 0x5A5A);
       }},
  };
  for (const LayerForm& f : kLayerForms) {
    for (const Change& c : changes) {
      c.apply(palette);
      SCOPED_TRACE(c.name);
      expectLayerAsPlain(f);
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(TextLayerMatchesPlain, SingleCellsOnRandomMaps) {
  randomise();
  for (int i = 0; i < 400; ++i) {
    const uint32_t c = g_CellMap[next() % kCellMapCells];
    const int32_t pitch = 40 + int32_t(next() % 8);
    std::vector<uint8_t> got = randomTarget(size_t(pitch) * 16 + 8), want = got;
    const int offset = int(next() % 4);
    switch (i % 4) {
      case 0:
        Tcell_DrawCell8(c, got.data() + offset, pitch);
        plain::cell<uint8_t>(c, want.data() + offset, pitch, identity8(), false);
        break;
      case 1:
        Tcell_DrawCell8Low(c, got.data() + offset, pitch);
        plain::cell<uint8_t>(c, want.data() + offset, pitch, identity8(), true);
        break;
      case 2:
        Tcell_DrawCell16(c, got.data() + offset, pitch);
        plain::cell<uint16_t>(c, want.data() + offset, pitch, Text16Table, false);
        break;
      default:
        Tcell_DrawCell16Low(c, got.data() + offset, pitch);
        plain::cell<uint16_t>(c, want.data() + offset, pitch, Text16Table, true);
        break;
    }
    ASSERT_EQ(got, want) << "cell " << std::hex << c << " form " << i % 4;
  }
}

// --- Sights ------------------------------------------------------------------------------

class Sights : public TextLayer {
 protected:
  void SetUp() override {
    TextLayer::SetUp();
    for (SightImage& s : g_SightImages) {
      std::memset(&s, 0, sizeof s);
      s.width = 2;
      s.height = 2;
    }
    // Player 1: the sight is one pixel 158 at (0, 0); the mask one pixel 255 at (1, 1).
    g_SightImages[0].image8[0] = 158;
    g_SightImages[0].mask8[3] = 255;
    g_SightImages[0].image16[0] = 0x1580;
    g_SightImages[0].mask16[3] = 0xFFFF;
    std::memset(g_SightTrails, 0, sizeof g_SightTrails);
  }
  // The lit pixels of an 8-bit target.
  static std::set<std::pair<int, int>> lit(const Target& t, uint32_t value) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < t.h; ++y) {
      for (int x = 0; x < t.w; ++x) {
        if (t.at(x, y) == value) out.insert({x, y});
      }
    }
    return out;
  }
};

TEST_F(Sights, TrailsPushAndReset) {
  Soft_ResetSightTrail(50, 60, 1);
  for (auto& p : g_SightTrails[0].position) EXPECT_EQ(p.x + p.y, 110);
  for (int16_t i = 1; i <= 12; ++i) Soft_PushSightTrail(i, int16_t(-i), 1);
  EXPECT_EQ(g_SightTrails[0].position[0].x, 12);
  EXPECT_EQ(g_SightTrails[0].position[0].y, -12);
  EXPECT_EQ(g_SightTrails[0].position[9].x, 3) << "the oldest dropped";
  EXPECT_EQ(g_SightTrails[1].position[0].x, 0) << "player 2's trail is its own";
  Soft_PushSightTrail(1, 1, 3);
  Soft_ResetSightTrail(1, 1, 0);
  EXPECT_EQ(g_SightTrails[0].position[0].x, 12) << "other player numbers are ignored";
}

TEST_F(Sights, AMousePlayerShowsTheTrailOfTheSetting) {
  struct Case {
    uint32_t device1, device2, trail;
    int player;
    int masks;
  } cases[] = {{16, 1, 2, 1, 6}, {16, 1, 1, 1, 3}, {16, 1, 3, 1, 9}, {16, 1, 0, 1, 0}, {16, 1, 4, 1, 0},
               {1, 1, 3, 1, 0},  {2, 128, 3, 1, 0}, {1, 128, 2, 2, 6}, {1, 16, 2, 2, 0}};
  g_RenderHiRes = 0;
  g_DisplayOutput = DisplayOutput{320, 240, nullptr};
  for (const Case& k : cases) {
    g_DeviceSettings.player1Device = k.device1;
    g_DeviceSettings.player2Device = k.device2;
    g_DeviceSettings.sightTrail = k.trail;
    EXPECT_EQ(Soft_SightTrailLength(k.player), k.masks);
    g_SightImages[1] = g_SightImages[0];
    // Positions 20 apart: the newest at x 100.
    for (int i = 9; i >= 0; --i) Soft_PushSightTrail(int16_t(100 + 20 * i), 50, k.player);
    Target t(320, 240, 1);
    Soft_DrawSight8Low(t.data(), t.pitch, k.player);
    // At 320 x 240: x - 12 - w / 2, y + 4 - h / 2.
    EXPECT_EQ(lit(t, 158), (std::set<std::pair<int, int>>{{100 - 12 - 1, 50 + 4 - 1}}));
    std::set<std::pair<int, int>> masks;
    for (int i = 1; i <= k.masks; ++i) masks.insert({100 + 20 * i - 12 - 1 + 1, 50 + 4 - 1 + 1});
    EXPECT_EQ(lit(t, 255), masks) << "device " << k.device1 << " trail " << k.trail;
  }
}

TEST_F(Sights, TheSightIsDrawnLastAndAfterAResetCoversItsTrail) {
  g_DeviceSettings.player1Device = 16;
  g_DeviceSettings.sightTrail = 3;
  g_SightImages[0].mask8[0] = 255;  // the mask covers the sight's pixel too
  g_RenderHiRes = 0;
  g_DisplayOutput = DisplayOutput{320, 240, nullptr};
  Soft_ResetSightTrail(40, 40, 1);
  Target t(320, 240, 1);
  Soft_DrawSight8Low(t.data(), t.pitch, 1);
  EXPECT_EQ(t.at(27, 43), 158u) << "over the masks at the same place";
  EXPECT_EQ(t.at(28, 44), 255u);
  EXPECT_EQ(lit(t, 255).size(), 1u) << "all nine trail images coincide";
}

TEST_F(Sights, At640TheSightIsDoubledAndPlacedByTheOutputSize) {
  Soft_ResetSightTrail(100, 50, 1);
  Target t(640, 480, 1);
  Soft_DrawSight8(t.data(), t.pitch, 1);
  // (x - 12) x 640 / 320 - w, (y + 4) x 480 / 240 - h.
  const int x = (100 - 12) * 2 - 2, y = (50 + 4) * 2 - 2;
  EXPECT_EQ(lit(t, 158), (std::set<std::pair<int, int>>{{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}}));
  Target u(640, 480, 2);
  Soft_DrawSight16(u.data(), u.pitch, 1);
  EXPECT_EQ(u.at(x + 1, y + 1), 0x1580u);
  Target v(320, 240, 2);
  g_RenderHiRes = 0;
  g_DisplayOutput = DisplayOutput{320, 240, nullptr};
  Soft_DrawSight16Low(v.data(), v.pitch, 1);
  EXPECT_EQ(v.at(100 - 12 - 1, 50 + 4 - 1), 0x1580u);
  EXPECT_TRUE(v.untouched(100 - 12, 50 + 4 - 1)) << "not doubled";
}

TEST_F(Sights, BlitsAreClippedPixelByPixel) {
  g_RenderHiRes = 0;
  g_DisplayOutput = DisplayOutput{32, 24, nullptr};
  std::vector<uint8_t> image(4 * 4, 7);
  image[5] = 0;  // a transparent texel
  struct Case {
    int x, y;
    int expected;
  } cases[] = {{0, 0, 15}, {-2, -2, 4}, {30, 22, 3}, {-4, 0, 0}, {32, 0, 0}, {0, 24, 0}, {10, -3, 4}};
  for (const Case& c : cases) {
    Target t(32, 24, 1);
    Soft_BlitSight8(t.data(), t.pitch, c.x, c.y, 4, 4, image.data());
    EXPECT_EQ(int(lit(t, 7).size()), c.expected) << c.x << "," << c.y;
    EXPECT_TRUE(t.outsideUntouched()) << c.x << "," << c.y;
  }
  g_RenderHiRes = 1;
  Target d(32, 24, 1);
  Soft_BlitSight8(d.data(), d.pitch, 28, 0, 4, 4, image.data());
  EXPECT_EQ(lit(d, 7).size(), 28u) << "doubled to 8 x 8, cut to 4 columns, the transparent texel 2 x 2";
  std::vector<uint16_t> image16(4, 0x0F0F);
  Target e(32, 24, 2);
  Soft_BlitSight16(e.data(), e.pitch, 31, 23, 2, 2, image16.data());
  EXPECT_EQ(e.at(31, 23), 0x0F0Fu);
  EXPECT_TRUE(e.outsideUntouched());
}

}  // namespace
