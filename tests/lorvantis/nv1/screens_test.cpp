// The NV1 build's screen set-ups on the content writers' screen files: what each puts in
// the pattern area, the picture areas, their maps, colour RAM and the palette table,
// reached through the shared set-ups once the build's forms are installed; the maker
// logo drawn as plane 1 in its own colours; the start-up cells and the flash page; the
// rotation plane's pages and tables by scene row; the picture table's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "content/lorvantis/background.h"
#include "content/lorvantis/nv1_screens.h"
#include "content/lorvantis/stage_data.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/game.h"
#include "content/lorvantis/plane_colours.h"
#include "lorvantis/front/screen_hooks.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/draw.h"
#include "lorvantis/nv1/frame.h"
#include "lorvantis/nv1/planes.h"
#include "lorvantis/nv1/rotation.h"
#include "lorvantis/nv1/setups.h"
#include "platform/nv1/testing.h"

using namespace lorv;
namespace cl = content::lorvantis;

namespace {

uint16_t word16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8));
}

// The chip form of a 0xRRGGBB colour.
uint16_t chipOfRgb(uint32_t rgb) {
  return static_cast<uint16_t>(0x8000 | (((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31));
}

// The chip form of a console colour (red and blue exchanged, bit 15 set).
uint16_t chip(uint16_t c) { return static_cast<uint16_t>(0x8000 | ((c & 31) << 10) | (c & 0x3E0) | ((c >> 10) & 31)); }

class NvScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    g_NvChannel = &channel_;
    g_NvFreeBytes = 0;
    g_NvRasterMode = 0;
    g_SourceWidth = 352;
    g_SourceHeight = 240;
    g_DisplayRegisters = DisplayRegisters{};
    std::memset(g_NvPatternArea, 0, sizeof g_NvPatternArea);
    std::memset(g_NvPictureArea, 0, sizeof g_NvPictureArea);
    std::memset(g_NvPictureMaps, 0, sizeof g_NvPictureMaps);
    std::memset(g_ScreenDataBuffer, 0, sizeof g_ScreenDataBuffer);
    Nvs_InstallScreenSetups();
  }
  void TearDown() override {
    g_ScreenSetupHooks = ScreenSetupHooks{};
    g_NvChannel = nullptr;
  }
  static void load(const std::string& file) {
    ASSERT_LE(file.size(), sizeof g_ScreenDataBuffer);
    std::memcpy(g_ScreenDataBuffer, file.data(), file.size());
  }
  // The texels sent to the chip since the last call (methods 0x400-0x41C), as pixels.
  std::vector<uint16_t> texels() {
    std::vector<uint16_t> out;
    for (const plat::nv1::testing::Access& a : channel_.accesses) {
      if (a.write && a.method >= 0x400 && a.method <= 0x41C) {
        out.push_back(static_cast<uint16_t>(a.value & 0xFFFF));
        out.push_back(static_cast<uint16_t>(a.value >> 16));
      }
    }
    channel_.accesses.clear();
    return out;
  }
  // Every word of a 44 x 30 block of `file` from `from` on the map at `index` with the
  // palette and character offset.
  static void expectBlock(const std::string& file, uint32_t from, const uint16_t* map, int index, int palette,
                          int offset, const char* what) {
    int wrong = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 44; ++x) {
        const uint16_t expected =
            static_cast<uint16_t>((word16(file, from + 2 * (y * 44 + x)) | (palette << 12)) + offset);
        wrong += map[index + y * 64 + x] != expected;
      }
    }
    EXPECT_EQ(wrong, 0) << what;
  }

  plat::nv1::testing::DeafChannel deaf_;
  plat::nv1::testing::RecordingChannel channel_{&deaf_};
};

// The maker logo: both pictures of SCRZELK.BIN on plane 1's map page (the second 32
// rows below the first), their cells from characters 384 and 660, the first colours
// in colour RAM 512-767; plane 1 then draws the letters in their warm white.
TEST_F(NvScreens, TheMakerLogoIsPlaneOneInItsOwnColours) {
  const std::string zelk = cl::defaultScreenZelk();
  load(zelk);
  Bgp_SetupPlane(1);
  const PlaneRegisters& p1 = g_DisplayRegisters.plane[1];
  ASSERT_EQ(p1.patternBase, g_NvPatternArea);
  for (const void* page : p1.mapPages) ASSERT_EQ(page, Nvs_Plane1Map());
  std::memset(Nvs_Plane1Map(), 0x55, 8192);  // what an earlier screen left
  g_ScreenSetupHooks.logoPictures();

  const uint16_t* map = Nvs_Plane1Map();
  expectBlock(zelk, 8832, map, 0, 2, 384, "first picture");
  expectBlock(zelk, 18320, map, 2048, 2, 660, "second picture");
  // The two pictures spell the names patrol's two logo pictures show.
  EXPECT_EQ(zelk.substr(8832, 2640), cl::letterPicture(cl::kLogoNames[0], 8832 / 64).mapBlock);
  EXPECT_EQ(zelk.substr(18320, 2640), cl::letterPicture(cl::kLogoNames[1], 6784 / 64).mapBlock);
  EXPECT_EQ(map[44], 0) << "the rest of the page is cleared";
  EXPECT_EQ(std::memcmp(g_NvPatternArea + 384 * 32, zelk.data(), 8832), 0);
  EXPECT_EQ(std::memcmp(g_NvPatternArea + 660 * 32, zelk.data() + 11536, 6784), 0);
  EXPECT_EQ(std::memcmp(&g_PaletteRam.colours[512], zelk.data() + 11472, 512), 0);
  // The blank cell of the picture (its cell 0) is skipped, the letter cell drawn.
  EXPECT_EQ(g_BlankCellMaps[1][384], kCellBlank);
  EXPECT_EQ(g_BlankCellMaps[1][384 + 2 * 9], 0);

  Vreg_SetPlane1Format(16, 0);
  Vreg_SetPlane1Scroll(0, 0);
  Vreg_SetPlane1Zoom(1.0f, 1.0f);
  texels();
  Nvbg_DrawPlane1(640, 400, 0x7FFF);
  const std::vector<uint16_t> first = texels();
  const uint16_t letters = chip(word16(zelk, 11472 + 2 * 12));
  EXPECT_EQ(letters, 0xFFF8);
  EXPECT_GT(std::count(first.begin(), first.end(), letters), 64) << "the letters are drawn";
  // Frame 108 of the logo: the second picture's colours and the scroll 256 down.
  Bgp_LoadColors(g_ScreenDataBuffer + 20960, 512, 256);
  Vreg_SetPlane1Scroll(0, 256.0f);
  Nvbg_DrawPlane1(640, 400, 0x7FFF);
  const std::vector<uint16_t> second = texels();
  EXPECT_GT(std::count(second.begin(), second.end(), letters), 64);
  EXPECT_NE(first, second) << "another picture";
}

// The title, title-plane, select and briefing set-ups through the shared entry points:
// each file's cells, map block and colours where this build shows them.
TEST_F(NvScreens, TheScreenPicturesComeFromTheirScreenFiles) {
  const std::string title = cl::defaultScreenTitle(), select = cl::defaultScreenSelect();
  Bgp_SetupPlane(1);
  struct Case {
    const char* name;
    const std::string& file;
    void (*setup)();
    uint32_t cells, cellBytes;
    const uint8_t* cellsTo;
    uint32_t map;
    const uint16_t* mapTo;
    int index, palette, offset;
    std::vector<std::pair<int, uint32_t>> palettes;  // palette-table slot, file offset
  };
  const Case cases[] = {
      {"title",
       title,
       Bgp_ShowTitlePicture,
       25664,
       57344 - 384 * 32,
       g_NvPatternArea + 384 * 32,
       23024,
       Nvs_Plane1Map(),
       0,
       2,
       384,
       {{2, 22512}, {9, 21488}, {10, 22000}}},
      {"title plane",
       title,
       Bgp_SetupTitlePlane,
       0,
       18560,
       g_NvPictureArea + 61440,
       18560,
       g_NvPictureMaps[1],
       0,
       1,
       1920,
       {{5, 21200}}},
      {"select",
       select,
       Bgp_ShowSelectPicture,
       0,
       1600,
       g_NvPatternArea + 1742 * 32,
       1600,
       Nvs_Plane1Map(),
       2048,
       2,
       1742,
       {{4, 4240}}},
      {"briefing",
       select,
       Bgp_ShowSireiPicture,
       4304,
       14784,
       g_NvPictureArea + 20480,
       19088,
       g_NvPictureMaps[0] + 3 * kNvMapPageWords,
       0,
       3,
       640,
       {{3, 21728}, {8, 21760}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.file);
    std::memset(g_PaletteTable, 0, sizeof g_PaletteTable);
    c.setup();
    EXPECT_EQ(std::memcmp(c.cellsTo, c.file.data() + c.cells, c.cellBytes), 0);
    expectBlock(c.file, c.map, c.mapTo, c.index, c.palette, c.offset, c.name);
    for (const auto& [slot, from] : c.palettes) {
      EXPECT_EQ(std::memcmp(g_PaletteTable[slot], c.file.data() + from, 512), 0) << "slot " << slot;
    }
  }
  // The title's cells run past plane 1's map page: the map block is put after them.
  load(title);
  Bgp_ShowTitlePicture();
  expectBlock(title, 23024, Nvs_Plane1Map(), 0, 2, 384, "title after its cells");
  // Without this build's forms the shared set-up reads the picture files instead.
  g_ScreenSetupHooks = ScreenSetupHooks{};
  std::memset(g_NvPatternArea, 0, sizeof g_NvPatternArea);
  Bgp_ShowSelectPicture();
  EXPECT_EQ(g_NvPatternArea[1742 * 32 + 2 * 9 * 32], 0);
}

// The entry picture is plane 3 over the briefing's map page, in palette 8.
TEST_F(NvScreens, TheEntryScreenShowsPlaneThreeOverPictureAreaZero) {
  for (int i = 0; i < 256; ++i) g_PaletteTable[8][i] = static_cast<uint16_t>(i * 3);
  g_DisplayRegisters.planeEnable = 0x12;
  Bgp_ShowEntryPicture();
  EXPECT_EQ(g_NvPlane3.colourMode, 16);
  EXPECT_EQ(g_NvPlane3.characterSize, 0);
  EXPECT_EQ(g_NvPlane3.patternBase, g_NvPictureArea);
  EXPECT_EQ(g_NvPlane3.colourBank, 0);
  EXPECT_EQ(g_NvPlane3.mapFormat, 0xC000);
  EXPECT_EQ(g_NvPlane3.planeSize, 0);
  for (const void* page : g_NvPlane3.mapPages) EXPECT_EQ(page, g_NvPictureMaps[0] + 3 * kNvMapPageWords);
  EXPECT_EQ(g_DisplayRegisters.planeEnable, 0x0C);
  EXPECT_EQ(std::memcmp(&g_PaletteRam.colours[768], g_PaletteTable[8], 512), 0);
  EXPECT_EQ(g_DisplayRegisters.plane[3].priority, 4);
  EXPECT_EQ(g_DisplayRegisters.plane[2].priority, 7);
}

// The start-up: the built-in colours and cells in place, plane 2's frames marked with
// their shade codes, and plane 2's second page all white character 4088: the page the
// light-gun flash scrolls into view.
TEST_F(NvScreens, TheStartUpPutsTheBuiltInCellsAndTheFlashPageInPlace) {
  const cl::NvStartupData& d = *cl::g_NvStartupData;
  Bgp_InitDisplay();
  EXPECT_EQ(std::memcmp(&g_PaletteRam.colours[0], d.colours0, sizeof d.colours0), 0);
  EXPECT_EQ(std::memcmp(&g_PaletteRam.colours[16], d.colours16, sizeof d.colours16), 0);
  EXPECT_EQ(std::memcmp(g_NvPatternArea, d.cells0, sizeof d.cells0), 0);
  EXPECT_EQ(std::memcmp(g_NvPatternArea + 2304 * 32, d.cells2304, sizeof d.cells2304), 0);
  EXPECT_EQ(std::memcmp(g_NvPatternArea + 4088 * 32, d.cell4088, 32), 0);
  const uint16_t* page = Nvs_Plane2SecondPage();
  EXPECT_TRUE(std::all_of(page, page + 2048, [](uint16_t w) { return w == 0x0FF8; }));
  EXPECT_EQ(g_DisplayRegisters.plane[2].patternBase, g_NvPatternArea);
  EXPECT_EQ(g_DisplayRegisters.plane[2].mapPages[1], page);
  EXPECT_EQ(g_BlankCellMaps[2][2304], 16) << "a drawn frame cell under its shade";
  EXPECT_EQ(g_BlankCellMaps[2][2746], 17) << "a shaded character without a cell: the shade only";
  EXPECT_EQ(g_BlankCellMaps[2][3839], kCellBlank) << "past the text characters";

  // Plane 2's blank map is scanned again once every start-up cell is in, so the cells
  // copied after the first scan are drawn: the flash page draws solid white.
  EXPECT_EQ(g_BlankCellMaps[2][4088], 0);
  Vreg_SetPlane2Scroll(512.0f, 0);
  texels();
  Nvbg_DrawPlane2(640, 400, 0x7FFF);
  const std::vector<uint16_t> flash = texels();
  ASSERT_FALSE(flash.empty());
  EXPECT_TRUE(std::all_of(flash.begin(), flash.end(), [](uint16_t t) { return t == 0xFFFF; }));
  Vreg_SetPlane2Scroll(0, 0);
  std::memset(g_PlaneMapPages[2], 0, sizeof g_PlaneMapPages[2]);
  Nvbg_DrawPlane2(640, 400, 0x7FFF);
  EXPECT_TRUE(texels().empty()) << "the first page is character 0, blank";
}

// The rotation plane's pages by scene row: set A by its kind, set B the sky when the
// row gives it nothing. Kinds 3 and 4 lay the row's one texture on every page, as
// kind 1 does and as `patrol` draws them.
TEST_F(NvScreens, SceneRowsGiveTheRotationSetsTheirPagesAndTypes) {
  const auto pagesOf = [](int t) -> const void* { return g_NvScrollPages[t]; };
  struct Case {
    SceneBackgroundRow row;
    uint16_t typeA;
    int textureA;  // on all 16 data pages
    bool overTile;
    uint16_t typeB;
    int textureB;    // -1: the sky
  };
  const Case cases[] = {
      {{1, 0, -1, -1, -1, 0}, 2, 0, false, 0, -1},   // parameter row 0: texture 0
      {{2, 2, -1, -1, -1, 0}, 0, 3, false, 0, -1},   // row 2: texture 3
      {{3, 16, -1, -1, -1, 0}, 2, 1, false, 0, -1},  // row 16: texture 1, as kind 1 shows it
      {{4, 12, 1, 10, -1, 0}, 1, 9, true, 2, 8},     // row 12: texture 9; B row 10: texture 8
      {{2, 4, 2, 5, -1, 0}, 0, 4, false, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kinds " << int(c.row.kindA) << "," << int(c.row.kindB));
    g_NvRotation = NvRotationState{};
    g_ScreenSetupHooks.applySceneBackground(&c.row);
    EXPECT_EQ(g_NvRotation.typeA, c.typeA);
    EXPECT_EQ(g_NvRotation.mapA[0], nullptr) << "bitmap pages";
    for (int i = 0; i < 16; ++i) EXPECT_EQ(g_NvRotation.dataA[i], pagesOf(c.textureA)) << i;
    EXPECT_EQ(g_NvRotation.overTile, c.overTile ? g_NvOverTile : nullptr);
    EXPECT_EQ(g_NvRotation.typeB, c.typeB);
    if (c.textureB < 0) {
      for (int i = 0; i < 16; ++i) EXPECT_EQ(g_NvRotation.mapB[i], kNvSkyMapTable[i]);
      EXPECT_EQ(g_NvRotation.mapB[5], g_NvSky + 24576);
      EXPECT_EQ(g_NvRotation.dataB[0], g_NvSky + 32768);
    } else {
      EXPECT_EQ(g_NvRotation.mapB[0], nullptr);
      EXPECT_EQ(g_NvRotation.dataB[15], pagesOf(c.textureB));
    }
  }
  // A row without set-A parameters keeps set A; the shared entry point runs this
  // build's form for the current row.
  g_NvRotation = NvRotationState{};
  Nvbg_FillDataA(pagesOf(7));
  g_SceneBgRow = 12;  // {-1, -1, 1, 10}
  Bgp_ApplySceneBackground();
  EXPECT_EQ(g_NvRotation.dataA[3], pagesOf(7));
  EXPECT_EQ(g_NvRotation.typeB, 2);
  EXPECT_EQ(g_NvRotation.dataB[0], pagesOf(8));
}

// The scroll plane's set-up converts the stage textures into the chip's colours and
// gives rotation types 2 and 3 their plane-1 fall-back by stage: the backdrop texture
// the other build shows there (texture 2, a page; texture 7, 512 rows tall, as cells
// on a map); the sky set becomes four map pages and its cells.
TEST_F(NvScreens, TheStageSetUpsConvertTheScrollAndSkySets) {
  // Texture 8 is 16 x 16 texels: it repeats over its 64 x 64 page.
  const PlaneTextureSpot& spot = kPlaneTextureSpots[8];
  const TextureColourRow& colours = kTextureColourRows[8];
  ASSERT_EQ(spot.width, 16);
  std::memset(g_StageScrollArea, 0, sizeof g_StageScrollArea);
  g_StageScrollArea[spot.offset8] = static_cast<uint8_t>(208 + colours.first + 2);
  g_StageScrollArea[spot.offset8 + 1] = static_cast<uint8_t>(208 + colours.first + 5);
  const int32_t backdrop = g_BackdropTextureIndex;
  struct Case {
    uint8_t stage;
    const void* plane1;
  };
  // Texture 7's rows: row r in shade r % 8.
  const PlaneTextureSpot& tall = kPlaneTextureSpots[7];
  ASSERT_EQ(tall.height, 512);
  for (int r = 0; r < tall.height; ++r) {
    std::memset(&g_StageScrollArea[tall.offset8 + r * tall.width], 208 + kTextureColourRows[7].first + r % 8,
                static_cast<size_t>(tall.width));
  }
  for (const Case& c : {Case{0, g_NvScrollPages[2]}, Case{3, g_NvScrollPages[2]}, Case{2, g_NvBackdropCells}}) {
    g_GameRecord.stage = c.stage;
    g_NvRotation.plane1Data = nullptr;
    g_NvRotation.plane1Map = g_NvSky;
    Bgp_SetupStageScroll();
    EXPECT_EQ(g_NvRotation.plane1Data, c.plane1) << int(c.stage);
    EXPECT_EQ(g_NvRotation.plane1Map, c.stage == 2 ? g_NvBackdropMap : nullptr) << int(c.stage);
  }
  // Plane-1 row y of the third stage's fall-back is the texture's row y.
  for (int y : {0, 7, 8, 100, 511}) {
    const uint16_t e = g_NvBackdropMap[(y / 8) * 64 + 5];
    const uint16_t texel = g_NvBackdropCells[2 * e + 8 * (y % 8) + 3];
    EXPECT_EQ(texel, chipOfRgb(kTextureColourRows[7].colour[y % 8])) << "row " << y;
  }
  EXPECT_EQ(g_BackdropTextureIndex, backdrop) << "no backdrop texture in this build";
  auto chipOf = chipOfRgb;
  EXPECT_EQ(g_NvScrollPages[8][0], chipOf(colours.colour[2]));
  EXPECT_EQ(g_NvScrollPages[8][1], chipOf(colours.colour[5]));
  EXPECT_EQ(g_NvScrollPages[8][16], chipOf(colours.colour[2]));
  EXPECT_EQ(g_NvScrollPages[8][16 * 64 + 17], chipOf(colours.colour[5]));
  EXPECT_EQ(g_NvScrollPages[8][2], 0x8000) << "texel 0 is black, not transparent";

  // The sky, a sky set as the data set holds it: two distinct cells, one at the top
  // left (shade 0), the other everywhere else (shade 3).
  std::vector<uint8_t> shades(cl::kSkySide * cl::kSkySide, 3);
  for (int y = 0; y < 8; ++y) std::memset(&shades[y * cl::kSkySide], 0, 8);
  cl::Rgbx unused[cl::kSkyShades] = {};
  const std::string skySet = cl::writeSky(shades, false, unused);
  ASSERT_LE(skySet.size(), kSkyAreaBytes);
  std::memset(g_SkyArea, 0x55, kSkyAreaBytes);
  std::memcpy(g_SkyArea, skySet.data(), skySet.size());
  g_DataSet = 0;
  std::string screen(0x20000, '\0');
  for (int i = 0; i < 256; ++i) screen[48576 + 2 * i] = static_cast<char>(i);
  load(screen);
  Bgp_StoreSkyPalette();
  const auto* maps = reinterpret_cast<const uint16_t*>(g_NvSky);
  const auto* cells = reinterpret_cast<const uint16_t*>(g_NvSky + 32768);
  EXPECT_EQ(maps[0], 0);
  EXPECT_EQ(maps[1], 32) << "the second cell";
  EXPECT_EQ(maps[3 * 4096 + 63 * 64 + 63], 32) << "the bottom right of the fourth quarter";
  const cl::Rgbx& sky = cl::g_ColourTables->row[1].background[cl::kSkyFirstEntry + 3];
  EXPECT_EQ(cells[64], chipOf((uint32_t(sky.red) << 16) | (uint32_t(sky.green) << 8) | sky.blue));
  EXPECT_EQ(cells[127], cells[64]) << "the whole cell";
  const cl::Rgbx& top = cl::g_ColourTables->row[1].background[cl::kSkyFirstEntry];
  EXPECT_EQ(cells[0], chipOf((uint32_t(top.red) << 16) | (uint32_t(top.green) << 8) | top.blue));
  EXPECT_EQ(std::memcmp(g_PaletteTable[6], screen.data() + 48576, 512), 0);
  EXPECT_EQ(g_NvPictureBytes, 20480u + 320u * 64u) << "the sky picture after 20480 bytes";
}

// The picture table: every picture row lies inside the screen buffer and its area, the
// rows 15-20 and 23 are not pictures, and the title rows name SCRTIT.BIN's pictures.
TEST_F(NvScreens, EveryPictureRowLiesInsideTheScreenBuffer) {
  for (int n = 0; n < kPictureRows; ++n) {
    const PictureRow& p = g_PictureTable[n];
    const int kind = p.kindAndPage & 15;
    SCOPED_TRACE(n);
    if ((n >= 15 && n <= 20) || n == 23) {
      EXPECT_EQ(kind, 5);
      continue;
    }
    ASSERT_TRUE(kind == 0 || kind == 1);
    EXPECT_LE(p.mapOffset + 2u * p.width * p.height, kScreenDataBytes);
    EXPECT_LE(p.cellOffset * 32u + p.cellCount * 64u, kScreenDataBytes);
    EXPECT_LE(uint32_t(p.kindAndPage >> 4) * 64 + p.height, uint32_t(kNvPictureMapPages) * 64);
  }
  EXPECT_EQ(g_PictureTable[10].mapOffset, 18560u);
  EXPECT_EQ(g_PictureTable[11].mapOffset, 23024u);
  EXPECT_EQ(g_PictureTable[12].kindAndPage, 0x21);
  // Scene type 2 loads pictures 5, 6 and 7 one after another into picture area 0.
  Nvs_ScenePictureA(2);
  const uint32_t expected = 64u * (g_PictureTable[5].cellCount + g_PictureTable[6].cellCount + g_PictureTable[7].cellCount);
  EXPECT_EQ(g_NvPictureBytes, expected);
}

// The block tables copy a data-set row's texture entries and cell table into their
// work areas (the common row into the first); a row past the tables copies nothing.
TEST_F(NvScreens, TheBlockTablesCopyTheRowsOfTheColourTables) {
  static uint8_t entries[9888], cells[5120];
  std::memset(entries, 0x3C, sizeof entries);
  std::memset(cells, 0x5A, sizeof cells);
  cl::ColourTables tables = *cl::g_ColourTables;
  tables.row[0].textureEntries8 = entries;
  tables.row[3].textureEntries8 = entries;
  tables.row[3].cellTable = cells;
  const cl::ColourTables* kept = cl::g_ColourTables;
  cl::g_ColourTables = &tables;
  auto* table = reinterpret_cast<uint8_t*>(g_TextureTable);
  std::memset(table, 0, 9888 + 7792);
  std::memset(g_CellTables, 0, sizeof g_CellTables);
  Nvbg_CopyBlockA(3);
  Nvbg_CopyBlockB(3);
  EXPECT_EQ(table[9888], 0x3C);
  EXPECT_EQ(table[9888 + kColourTableTextureBytes[3] - 1], 0x3C);
  EXPECT_EQ(table[9888 + kColourTableTextureBytes[3]], 0);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(g_CellTables[1][5119], 0x5A);
  EXPECT_EQ(g_CellTables[0][0], 0);
  Nvbg_CopyBlockA(0);
  EXPECT_EQ(table[9887], 0x3C);
  Nvbg_CopyBlockA(14);
  Nvbg_CopyBlockB(-1);
  cl::g_ColourTables = kept;
}

// The shared entry points in this build's forms: the boot list's common colour tables
// are the block tables' row 0, and colours go into colour RAM without the 8-bit map.
TEST_F(NvScreens, CommonColourTablesAreBlockRowZeroAndColoursAreNotRemapped) {
  static uint8_t entries[9888], cells[5120];
  std::memset(entries, 0x3C, sizeof entries);
  std::memset(cells, 0x5A, sizeof cells);
  cl::ColourTables tables = *cl::g_ColourTables;
  tables.row[0].textureEntries8 = entries;
  tables.row[0].cellTable = cells;
  const cl::ColourTables* kept = cl::g_ColourTables;
  cl::g_ColourTables = &tables;
  auto* table = reinterpret_cast<uint8_t*>(g_TextureTable);
  std::memset(table, 0, 9888 + 7792);
  std::memset(g_CellTables, 0, sizeof g_CellTables);
  std::memset(g_BasePalette, 0, sizeof(PaletteColour) * 160);
  Bgp_LoadCommonColorTables();
  EXPECT_EQ(table[0], 0x3C);
  EXPECT_EQ(table[kColourTableTextureBytes[0] - 1], 0x3C);
  EXPECT_EQ(g_CellTables[0][5119], 0x5A);
  // Row 0 carries no sprite colours: the base palette is left as it was.
  ASSERT_EQ(kColourTableBaseCounts[0], 0);
  const auto* base = reinterpret_cast<const uint8_t*>(g_BasePalette);
  EXPECT_TRUE(std::all_of(base, base + sizeof(PaletteColour) * 160, [](uint8_t b) { return b == 0; }));
  cl::g_ColourTables = kept;

  std::memset(g_PaletteRam.map, 0x77, sizeof g_PaletteRam.map);
  const uint16_t colours[3] = {0x001F, 0x03E0, 0x7C00};
  Bgp_LoadColors(colours, 2046, 3);
  EXPECT_EQ(g_PaletteRam.colours[2046], 0x001F);
  EXPECT_EQ(g_PaletteRam.colours[2047], 0x03E0) << "cut at the end of colour RAM";
  for (uint8_t m : g_PaletteRam.map) ASSERT_EQ(m, 0x77) << "no 8-bit map is built";
}

}  // namespace
