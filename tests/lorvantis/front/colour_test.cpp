// Colour RAM with its nearest-colour map, the palette table and banks, the plane
// textures with their colour rows, and the per-data-set colour tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "content/lorvantis/background.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/textures.h"
#include "tests/lorvantis/front/background_fixture.h"

using namespace lorv;

namespace {

// Adds nothing to the fixture but a suite name; ColourTables derives from it to extend the
// teardown.
class Colours : public lorvtest::BackgroundTest {};

// A colour has five bits a channel, with green in bits 5-9 and blue in bits 10-14. A channel is
// scaled by 8 before the comparison, so 0x7C00 is blue 31 * 8 = 248.
TEST_F(Colours, TheMapTakesTheNearestFixedTextColour) {
  // Console colours (red bits 0-4) against the 48 fixed colours of entries 160-207.
  struct Case {
    uint16_t colour;
    uint8_t entry;
  } cases[] = {
      {0x0000, 161},  // black
      {0x7FFF, 167},  // white (248, 248, 248)
      {0x001F, 160},  // red 248: entries 160 and 173 tie, the lower wins
      {0x7C00, 201},  // blue 248
      {0x03E0, 194},  // green: (0, 192, 0) is nearest
  };
  std::vector<uint16_t> colours;
  for (const Case& c : cases) colours.push_back(c.colour);
  // Starting at 300 rather than 0 shows that the colour and its map entry share the same index.
  Bgp_LoadColors(colours.data(), 300, static_cast<uint32_t>(colours.size()));
  for (size_t i = 0; i < colours.size(); ++i) {
    EXPECT_EQ(g_PaletteRam.colours[300 + i], cases[i].colour);
    EXPECT_EQ(g_PaletteRam.map[300 + i], cases[i].entry) << std::hex << cases[i].colour;
  }
}

// The direct write leaves map entry 1500 stale. Loading a single colour at index 0 still corrects
// it to 167, so a load recomputes the map for all of colour RAM, not just the range it copied.
// Entry 2047 is black because the fixture zeroed colour RAM.
TEST_F(Colours, LoadingOneColourRebuildsTheWholeMap) {
  g_PaletteRam.colours[1500] = 0x7FFF;  // written behind the map's back
  g_PaletteRam.map[1500] = 0;
  const uint16_t one = 0x001F;
  Bgp_LoadColors(&one, 0, 1);
  EXPECT_EQ(g_PaletteRam.map[0], 160);
  EXPECT_EQ(g_PaletteRam.map[1500], 167);
  EXPECT_EQ(g_PaletteRam.map[2047], 161) << "black";
}

TEST_F(Colours, ALoadRunningPastColourRamIsCut) {
  std::vector<uint16_t> source(64, 0x1234);
  // Only 8 of the 64 colours fit, at 2040 to 2047; the other 56 are dropped.
  Bgp_LoadColors(source.data(), 2040, 64);
  EXPECT_EQ(g_PaletteRam.colours[2047], 0x1234);
  EXPECT_EQ(g_PaletteRam.map[0], 161) << "the map behind colour RAM is untouched by the copy";
}

TEST_F(Colours, PaletteBanksByKind) {
  std::vector<uint16_t> palette(256);
  // Values run from 0x100 to 0x1FF, so none is zero and a copied colour can be counted as a
  // nonzero entry.
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(0x100 + i);
  Bgp_StorePalette(3, palette.data());
  struct Case {
    // The kind alone picks the destination bank, while the 3 passed with it names the stored
    // palette. Kinds without a bank leave colour RAM unchanged.
    uint32_t kind;
    int bank;  // -1: nothing copied
  } cases[] = {{1, 512}, {5, 768}, {6, 256}, {0, -1}, {2, -1}, {7, -1}};
  for (const Case& c : cases) {
    // Without this, the bank filled by the previous case would be counted again.
    std::memset(g_PaletteRam.colours, 0, sizeof g_PaletteRam.colours);
    Bgp_LoadPaletteBank(3, c.kind);
    int copied = 0;
    for (int i = 0; i < kPaletteRamColours; ++i) copied += g_PaletteRam.colours[i] != 0;
    if (c.bank < 0) {
      EXPECT_EQ(copied, 0) << c.kind;
      continue;
    }
    EXPECT_EQ(copied, 256) << c.kind;
    EXPECT_EQ(g_PaletteRam.colours[c.bank], 0x100);
    EXPECT_EQ(g_PaletteRam.colours[c.bank + 255], 0x1FF);
  }
}

// Setting a texture does two things: it copies the texture's colour row into the background
// palette, and it records both index and pointer. The index is what lets a later rebuild find the
// same texture in the table of another depth.
TEST_F(Colours, ATextureTakesItsColourRowAndPointsEverySetEntry) {
  g_ColorDepth = 8;
  Bgp_SetPlaneTextureA(7);
  // Texture 7's row goes to background entries 0-7.
  EXPECT_EQ(g_BackgroundPalette[0].red, 0xDA);
  EXPECT_EQ(g_BackgroundPalette[0].blue, 0xDC);
  EXPECT_EQ(g_BackgroundPalette[2].blue, 0xA9);
  EXPECT_EQ(g_BackgroundPalette[7].blue, 0x48);
  for (int i = 0; i < kPlaneTableEntries; ++i) {
    EXPECT_EQ(g_PlaneTexturesA[i], &kPlaneTextures8[7]);
    EXPECT_EQ(g_PlaneTextureIndexA[i], 7);
  }
  EXPECT_EQ(kPlaneTextures8[7].width, 8);
  EXPECT_EQ(kPlaneTextures8[7].height, 512);
  EXPECT_EQ(g_PlaneTexturesB[0], nullptr) << "set B is left alone";
  Bgp_SetBackdropTexture(2);
  Bgp_SetOuterTexture(6);
  // Textures 6 and 11 share the row at entry 24, so the order of these calls decides whose colours
  // remain.
  Bgp_SetPlaneTextureB(11);
  EXPECT_EQ(g_BackgroundPalette[32].red, 0x8B) << "texture 2's row at entry 32";
  EXPECT_EQ(g_BackgroundPalette[24].red, 0x84) << "texture 11's row over texture 6's at entry 24";
  // A change of depth points everything at the same indices of the 16-bit table and
  // copies no colours.
  const PaletteColour before = g_BackgroundPalette[0];
  g_ColorDepth = 16;
  // Changing g_ColorDepth moves no pointer by itself; this call must follow it.
  Bgp_RebuildPlaneTextures();
  EXPECT_EQ(g_PlaneTexturesA[15], &kPlaneTextures16[7]);
  EXPECT_EQ(g_PlaneTexturesB[0], &kPlaneTextures16[11]);
  EXPECT_EQ(g_BackdropTexture, &kPlaneTextures16[2]);
  EXPECT_EQ(g_OuterTexture, &kPlaneTextures16[6]);
  EXPECT_EQ(std::memcmp(&g_BackgroundPalette[0], &before, sizeof before), 0);
}

// The 16-bit offsets are double the 8-bit ones, as a pixel takes two bytes instead of one: texture
// 10 moves from 0x3100 to 0x6200.
TEST_F(Colours, TexturesPointIntoTheScrollSet) {
  struct Case {
    int k;
    uint32_t offset8, offset16;
    int32_t width;
  } cases[] = {{0, 0x0, 0x0, 128}, {2, 0x5000, 0xA000, 64}, {8, 0x2000, 0x4000, 16}, {10, 0x3100, 0x6200, 256},
               {11, 0x13100, 0x26200, 32}};
  for (const Case& c : cases) {
    EXPECT_EQ(kPlaneTextures8[c.k].pixels, g_StageScrollArea + c.offset8) << c.k;
    EXPECT_EQ(kPlaneTextures16[c.k].pixels, g_StageScrollArea + c.offset16) << c.k;
    EXPECT_EQ(kPlaneTextures8[c.k].width, c.width);
  }
}

// Setting spreads one pointer over all the entries and returns it. Copying takes a list of sixteen
// pointers, or null to clear them all.
TEST_F(Colours, SkyPatternsSetAndCopied) {
  int mark = 0;
  EXPECT_EQ(Bgp_SetSkyPatterns(&mark), &mark);
  for (const void* p : g_SkyPatternsB) EXPECT_EQ(p, &mark);
  Bgp_CopySkyPatterns(nullptr);
  for (const void* p : g_SkyPatternsB) EXPECT_EQ(p, nullptr);
  const void* list[16];
  // Each element holds its own address, so the sixteen pointers differ and a swapped or repeated
  // entry would show.
  for (int i = 0; i < 16; ++i) list[i] = &list[i];
  Bgp_CopySkyPatterns(list);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(g_SkyPatternsB[i], &list[i]);
}

// A colour-table content with every source set, to see which rows copy what.
struct FullTables {
  // The rows built below refer to these arrays inside the object, so it must stay in place and
  // alive while g_ColourTables points to its tables.
  TextureEntry entries8[1105], entries16[1105];
  content::lorvantis::Rgbx base[160], background[128];
  uint8_t cells[5120];
  content::lorvantis::ColourTables tables;
  FullTables() {
    for (int i = 0; i < 1105; ++i) {
      // The width doubles as a marker: nonzero means copied, and 8 or 16 tells which list the
      // entry came from. Red 1 and red 4 mark base and background colours in the same way.
      entries8[i] = TextureEntry{8, static_cast<int16_t>(i), nullptr, 0, 0};
      entries16[i] = TextureEntry{16, static_cast<int16_t>(i), nullptr, 0, 0};
    }
    for (auto& c : base) c = content::lorvantis::Rgbx{1, 2, 3, 0};
    for (auto& c : background) c = content::lorvantis::Rgbx{4, 5, 6, 0};
    std::memset(cells, 0x5A, sizeof cells);
    // All rows get identical sources, so any difference in what is copied comes from the row
    // number alone.
    for (auto& r : tables.row) r = content::lorvantis::ColourTableRow{entries8, entries16, cells, base, background};
  }
};

class ColourTables : public Colours {
 protected:
  // The real tables go back before the base teardown; otherwise later tests would load the marker
  // content.
  void TearDown() override {
    content::lorvantis::g_ColourTables = &content::lorvantis::kColourTables;
    Colours::TearDown();
  }
};

// Rows 0 and 12 fill texture entries 0-617 and copy no colours. The other rows tested start right
// behind them at 618, so row 1 with 321 entries ends at 938, and the two groups never overwrite
// each other.
TEST_F(ColourTables, RowsCopyTheirCountsToTheirPlaces) {
  static FullTables full;
  content::lorvantis::g_ColourTables = &full.tables;
  struct Case {
    int row;
    int depth;
    int firstEntry;   // texture table entry the row's texture entries start at
    int entries;      // how many
    int base;         // base colours copied
    int background;   // background colours copied
  } cases[] = {
      {0, 8, 0, 618, 0, 0},        {12, 16, 0, 618, 0, 0},     {1, 8, 618, 321, 144, 24},
      {2, 16, 618, 420, 128, 32},  {7, 8, 618, 42, 128, 24},  {13, 16, 618, 7, 128, 128},
  };
  for (const Case& c : cases) {
    // The counts below look for markers in the whole tables, so leftovers of the previous case
    // must go first.
    std::memset(g_TextureTable, 0, sizeof g_TextureTable);
    std::memset(g_BasePalette, 0, sizeof g_BasePalette);
    std::memset(g_BackgroundPalette, 0, sizeof g_BackgroundPalette);
    std::memset(g_CellTables, 0, sizeof g_CellTables);
    g_ColorDepth = c.depth;
    Bgp_LoadColorTables(c.row);
    EXPECT_EQ(g_ColorTableSet, c.row);
    int copied = 0;
    for (const TextureEntry& e : g_TextureTable) copied += e.width != 0;
    EXPECT_EQ(copied, c.entries) << "row " << c.row;
    EXPECT_EQ(g_TextureTable[c.firstEntry].width, c.depth) << "the variant of the depth, row " << c.row;
    int base = 0, background = 0;
    for (const PaletteColour& p : g_BasePalette) base += p.red == 1;
    for (const PaletteColour& p : g_BackgroundPalette) background += p.red == 4;
    EXPECT_EQ(base, c.base) << "row " << c.row;
    EXPECT_EQ(background, c.background) << "row " << c.row;
    // Rows 0 and 12 use the first cell area and the others the second. Byte 5119 is the last one,
    // so finding the marker there shows the copy reached the end, while the other area stays zero.
    const int area = (c.row == 0 || c.row == 12) ? 0 : 1;
    EXPECT_EQ(g_CellTables[area][5119], 0x5A);
    EXPECT_EQ(g_CellTables[1 - area][0], 0);
  }
}

// This test keeps the default tables. Row 7 copies 24 background colours when FullTables supplies
// them, but here the 9s planted in entry 3 survive.
TEST_F(ColourTables, TheBossRowCopiesNoBackgroundColours) {
  g_BackgroundPalette[3] = PaletteColour{9, 9, 9, 0};
  Bgp_LoadColorTables(7);
  EXPECT_EQ(g_BackgroundPalette[3].red, 9);
  EXPECT_NE(g_BasePalette[17].red, 0) << "the base colours of the row are copied";
  // The load-list entries take row 0 and row data set + 1.
  g_DataSet = 2;
  Bgp_LoadStageColorTables();
  EXPECT_EQ(g_ColorTableSet, 3);
  Bgp_LoadCommonColorTables();
  EXPECT_EQ(g_ColorTableSet, 0);
}

}  // namespace
