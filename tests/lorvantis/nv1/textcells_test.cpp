// The NV1 build's text-cell layer: the game's CellMap made into plane 2's first page
// (through the built-in 8 x 8 forms of the text characters), what the chip model's
// frame then shows in a cell's output rectangle, the text palettes in colour RAM, the
// flash page left alone, and the built-in forms themselves.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "content/lorvantis/fixdata.h"
#include "content/lorvantis/nv1_screens.h"
#include "content/lorvantis/nv1_text.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/display.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/draw.h"
#include "lorvantis/nv1/frame.h"
#include "lorvantis/nv1/planes.h"
#include "lorvantis/nv1/setups.h"
#include "lorvantis/nv1/shell.h"
#include "lorvantis/nv1/textcells.h"
#include "platform/nv1/testing.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"

using namespace lorv;
using namespace lorv::hudcell;
namespace cl = content::lorvantis;
namespace nvt = plat::nv1::testing;

namespace {

uint16_t chip(uint16_t c) { return static_cast<uint16_t>(0x8000 | ((c & 31) << 10) | (c & 0x3E0) | ((c >> 10) & 31)); }

// The FIXDATA.BIN the data set carries: its text characters and block cells in place.
void loadFixData() {
  const std::string fix = cl::defaultFixData();
  ASSERT_GE(fix.size(), kFixDataBytes);
  std::memcpy(g_TextPatterns, fix.data(), kTextPatternBytes);
  std::memcpy(g_BlockCells, fix.data() + kTextPatternBytes, kBlockCellBytes);
  std::memcpy(g_TextColourMap, kStartupTextColours, sizeof g_TextColourMap);
}

TEST(NvTextCells, ACellBecomesThePlaneWordOfItsCharacterAndPalette) {
  const uint16_t* table = cl::g_NvStartupData->textCharacters;
  loadFixData();
  const uint32_t c = g_BlockCells[kGlyphDigit0 + 2 * 8] >> 16;  // the top of the glyph "8"
  ASSERT_NE(c, 0u);
  ASSERT_NE(table[c], 0);
  struct Case {
    const char* what;
    uint32_t cell;
    uint16_t word;
  };
  const Case cases[] = {
      {"palette 13", c | 13u << 16, static_cast<uint16_t>(table[c] | 13 << 12)},
      {"only the palette's low four bits", c | 0x2Fu << 16, static_cast<uint16_t>(table[c] | 15 << 12)},
      {"flag bits above the hidden bit are not read", c | 5u << 16 | 0xFEu << 24, static_cast<uint16_t>(table[c] | 5 << 12)},
      {"hidden", c | 13u << 16 | kCellHidden, 0},
      {"character 0", 13u << 16, 0},
      {"a character without a form", (cl::kNvTextCharacters - 1) | 13u << 16, 0},
      {"past the text characters", 0xFFFFu | 13u << 16, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(Nvbg_TextCellWord(k.cell), k.word) << k.what;
}

// The 8 x 8 form keeps the lower right texel of each 2 x 2 square: a two-texel stroke
// stays as one column (at either phase), a lone texel at an even place goes.
TEST(NvTextCells, TheReductionKeepsEveryTwoTexelStroke) {
  uint8_t pattern[128] = {};
  auto set = [&](int x, int y, uint8_t v) {
    uint8_t& b = pattern[y * 8 + x / 2];
    b = static_cast<uint8_t>((x & 1) ? ((b & 0xF0) | v) : ((b & 0x0F) | v << 4));
  };
  for (int y = 0; y < 16; ++y) {
    set(3, y, 1);  // stroke at texels 3-4
    set(4, y, 1);
    set(10, y, 2);  // stroke at texels 10-11
    set(11, y, 2);
  }
  set(14, 6, 9);  // a lone texel at an even place
  uint8_t cell[32];
  cl::nvCellOfTextCharacter(pattern, cell);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const uint8_t b = cell[4 * y + x / 2];
      const int v = (x & 1) ? (b & 15) : (b >> 4);
      const int want = x == 1 ? 1 : (x == 5 ? 2 : 0);
      EXPECT_EQ(v, want) << x << "," << y;
    }
  }
}

// Every text character of the data set's blocks has a form among the start-up cells,
// outside the characters plane 2 shades, each its own, and none of them blank.
TEST(NvTextCells, EveryTextCharacterOfTheBlocksHasItsOwnUnshadedForm) {
  const cl::NvStartupData& d = *cl::g_NvStartupData;
  const std::string fix = cl::defaultFixData();
  std::vector<uint16_t> table(cl::kNvTextCharacters);
  std::vector<uint8_t> cells(sizeof d.cells2304);
  cl::nvLayOutTextCharacters(fix, cells.data(), table.data());
  EXPECT_EQ(std::memcmp(table.data(), d.textCharacters, sizeof d.textCharacters), 0)
      << "the built-in table is the layout of the data set's characters";
  std::set<uint16_t> seen;
  int used = 0;
  for (int i = 0; i < kBlockCells; ++i) {
    uint32_t v;
    std::memcpy(&v, fix.data() + kTextPatternBytes + 4 * i, 4);
    const uint32_t c = v >> 16;
    if (c == 0) continue;
    ++used;
    const uint16_t n = d.textCharacters[c];
    if (n == 0) {
      // Only a character whose form keeps no texel (a sliver of an edge) has none.
      uint8_t form[32];
      cl::nvCellOfTextCharacter(reinterpret_cast<const uint8_t*>(fix.data()) + 128 * c, form);
      for (uint8_t b : form) EXPECT_EQ(b, 0) << "text character " << c;
      continue;
    }
    ASSERT_GE(n, cl::kNvTextFirst) << "text character " << c;
    ASSERT_LT(n, cl::kNvTextEnd) << "text character " << c;
    EXPECT_FALSE(cl::nvShadedCharacter(n)) << n;
    seen.insert(n);
  }
  EXPECT_GT(used, 1000);
  std::set<uint16_t> all;
  for (uint16_t n : d.textCharacters) {
    if (n) {
      EXPECT_TRUE(all.insert(n).second) << "character " << n << " twice";
    }
  }
  Bgp_InitDisplay();
  for (uint16_t n : seen) EXPECT_EQ(g_BlankCellMaps[2][n], 0) << "character " << n << " drawn, unshaded";
}

// Colour RAM 16-255 holds text palettes 1-15 in the colours the text colour map names;
// a palette the game rewrites there comes into colour RAM, the beat's entries stay.
TEST(NvTextCells, TextPalettesComeIntoColourRamWhenTheGameRewritesThem) {
  const cl::NvStartupData& d = *cl::g_NvStartupData;
  for (int i = 16; i < 256; ++i) {
    EXPECT_EQ(d.colours16[i - 16], cl::nvTextIndexColour(static_cast<uint8_t>(kStartupTextColours[i] & 0xFF))) << i;
  }
  EXPECT_EQ(cl::nvTextIndexColour(160), 31) << "index 160 is red";
  EXPECT_EQ(cl::nvTextIndexColour(255), 0) << "the shadow is black";
  loadFixData();
  Bgp_InitDisplay();
  const uint16_t beat[3] = {0x7C00, 0x64A5, 0x4063};
  std::memcpy(&g_PaletteRam.colours[17], beat, sizeof beat);
  const uint16_t kept0 = g_PaletteRam.colours[15];
  Nvbg_TextPalettesToColourRam();
  EXPECT_EQ(std::memcmp(&g_PaletteRam.colours[17], beat, sizeof beat), 0) << "palette 1 did not change";
  for (int v = 0; v < 16; ++v) g_TextColourMap[7 * 16 + v] = static_cast<uint16_t>(v ? 160 + v : 0);
  g_TextColourMap[0 * 16 + 15] = 161;  // palette 0 belongs to the flash page
  Nvbg_TextPalettesToColourRam();
  for (int v = 1; v < 16; ++v) EXPECT_EQ(g_PaletteRam.colours[7 * 16 + v], cl::nvTextIndexColour(uint8_t(160 + v))) << v;
  EXPECT_EQ(g_PaletteRam.colours[15], kept0);
  EXPECT_EQ(std::memcmp(&g_PaletteRam.colours[17], beat, sizeof beat), 0);
  std::memcpy(g_TextColourMap, kStartupTextColours, sizeof g_TextColourMap);
}

// The chip model on a window of its own draws the frame with plane 2 alone.
class NvTextFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform(0);
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = plat::win::DefWindowProcA;
    wc.lpszClassName = "NvTextTest";
    plat::win::RegisterClassA(&wc);
    g_MainWindow = plat::win::CreateWindowExA(0, "NvTextTest", "NvTextTest", plat::win::WS_POPUP, 0, 0, 640, 400,
                                              nullptr, nullptr, nullptr, nullptr);
    nvt::reset();
    ASSERT_EQ(Nv_Init(g_MainWindow), 0);
    Nvs_InstallScreenSetups();
    Bgp_InitDisplay();
    loadFixData();
    Tcell_ClearMap();
    g_DisplayRegisters.planeEnable = kPlaneCell2;
    g_DisplayRegisters.spritePriority = 0;
    g_DisplayRegisters.plane[2].priority = 7;
    g_DisplayRegisters.colourOffsetEnable = 0;
    Vreg_SetPlane2Scroll(0, 0);
    g_DisplayOn = 1;
  }
  void TearDown() override {
    Tcell_ClearMap();
    Nv_Close();
    nvt::reset();
  }
  // The pixels of cell (row, column)'s output rectangle (640 x 400 of 352 x 240) that
  // have `colour`, and those that are not the cleared black.
  struct Count {
    int colour = 0, drawn = 0;
  };
  static Count count(int row, int column, uint16_t colour) {
    const int surface = 1 - nvt::shownSurface();
    const int x0 = (column * 953251) >> 16, x1 = ((column + 1) * 953251) >> 16;
    const int y0 = (row * 873814) >> 16, y1 = ((row + 1) * 873814) >> 16;
    Count c;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const uint16_t p = nvt::pixel(surface, x, y) & 0x7FFF;
        c.colour += p == (colour & 0x7FFF);
        c.drawn += p != 0;
      }
    }
    return c;
  }
};

TEST_F(NvTextFrame, AGlyphBlockShowsInItsCellsRectanglesInItsPalettesColour) {
  // The glyph "8" (1 x 2, palette 13: body pixel value 1) at row 2, column 8.
  const CellBlock* eight = kGlyphTable['8' - 33];
  const uint16_t body = chip(g_PaletteRam.colours[13 * 16 + 1]);
  ASSERT_NE(body & 0x7FFF, 0);
  struct Case {
    const char* what;
    uint32_t flags;  // ORed into both cells
    bool shown;
  };
  const Case cases[] = {{"put", 0, true}, {"hidden", kCellHidden, false}};
  for (const Case& k : cases) {
    Tcell_ClearMap();
    Tcell_PutBlock(eight, 136, 0);
    g_CellMap[136] |= k.flags;
    g_CellMap[200] |= k.flags;
    ASSERT_EQ(Nv_Draw(), 0);
    const Count top = count(2, 8, body), bottom = count(3, 8, body);
    if (k.shown) {
      EXPECT_GT(top.colour, 10) << k.what;
      EXPECT_GT(bottom.colour, 10) << k.what;
    } else {
      EXPECT_EQ(top.drawn + bottom.drawn, 0) << k.what;
    }
    EXPECT_EQ(count(2, 9, body).drawn + count(1, 8, body).drawn + count(4, 8, body).drawn, 0)
        << k.what << ": nothing beside the glyph";
  }
  // Character 0 draws nothing even with a palette.
  Tcell_ClearMap();
  g_CellMap[136] = 13u << 16;
  ASSERT_EQ(Nv_Draw(), 0);
  EXPECT_EQ(count(2, 8, body).drawn, 0);
}

TEST_F(NvTextFrame, TheLifeBeatColoursTheLifeIconsThroughColourRam) {
  g_GameBuild = kBuildPatrolNv;
  const CellBlock icon{&g_BlockCells[kLifeIcon], 2, 3, 1};
  Tcell_PutBlock(&icon, 25 * 64 + 6, 1);
  const uint16_t beat[3] = {0x03E0, 0x03E0, 0x03E0};  // green, not a text colour
  Xfer_Reset();
  Xfer_QueueCopy(beat, &g_PaletteRam.colours[17], sizeof beat);
  Xfer_RunQueue();
  ASSERT_EQ(Nv_Draw(), 0);
  int green = 0;
  for (int r = 25; r < 28; ++r) {
    for (int c = 6; c < 8; ++c) green += count(r, c, chip(0x03E0)).colour;
  }
  EXPECT_GT(green, 0);
  g_GameBuild = kBuildPatrol;
}

// The flash page (plane 2's second page) is not touched by the text: scrolled to 512,
// the whole screen is its white, text cells or not.
TEST_F(NvTextFrame, TheFlashPageStillShowsAtScroll512) {
  Tcell_PutBlock(kGlyphTable['8' - 33], 136, 0);
  Vreg_SetPlane2Scroll(512.0f, 0);
  ASSERT_EQ(Nv_Draw(), 0);
  const int surface = 1 - nvt::shownSurface();
  int white = 0, total = 0;
  for (int y = 0; y < 400; y += 7) {
    for (int x = 0; x < 640; x += 7) {
      white += (nvt::pixel(surface, x, y) & 0x7FFF) == 0x7FFF;
      ++total;
    }
  }
  EXPECT_EQ(white, total);
  Vreg_SetPlane2Scroll(0, 0);
}

}  // namespace
