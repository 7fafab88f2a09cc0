// The palette layer: the fight palette's ranges and brightness, the display
// entries by palette mode, the stage-3 light cycle, the logo fade, the colour
// table reader, the start-up palette and the fighter image conversion.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "arena/display/display.h"
#include "arena/display/palette.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/app/app.h"
#include "arena/shell/settings.h"
#include "arena/data/texels.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/testing.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/arena/support/arena_testing.h"
#include "arena/display/sprites/fighter_image.h"
#include "arena/display/sprites/sprites.h"

namespace arena {

namespace {

using namespace plat::ddraw;

// Colour without the flags byte, compared as a whole so that one failed expectation shows the
// three channels together.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }
// Drops peFlags, so the tests that care about the flags read that field directly.
Rgb rgbOf(const PALETTEENTRY& e) { return {e.peRed, e.peGreen, e.peBlue}; }
PALETTEENTRY entry(int r, int g, int b) {
  return PALETTEENTRY{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 0};
}

plat::win::LRESULT plainProc(plat::win::HWND h, plat::win::UINT m, plat::win::WPARAM w, plat::win::LPARAM l) {
  return plat::win::DefWindowProcA(h, m, w, l);
}

// Shared fixture. Each test starts from reset platform, arena and palette state with the four
// brightness values at 50. No display palette exists until a test calls makePalette or builds a
// screen, and the code under test behaves differently without one.
class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    plat::ddraw::testing::reset();
    testing::resetArena();
    Pal_ResetForTests();
    // With d = 50 + 128 / 16 = 58, a grey of 128 comes out as 128 * 58 / 64 = 116, which is where
    // the 116 in the tests below comes from.
    for (int32_t& v : g_AdjustValues) v = 50;
  }
  void TearDown() override {
    Disp_Release();
    // Needed here as well as in the tests, because a failed ASSERT leaves a test before its own
    // clean-up line and the injected failure would reach the next test.
    plat::clearInjectedFailures();
    plat::ddraw::testing::reset();
  }
  // A DirectDraw palette as the display palette, all entries (1, 2, 3).
  void makePalette() {
    ASSERT_EQ(DirectDrawCreate(nullptr, &g_DirectDraw, nullptr), DD_OK);
    PALETTEENTRY initial[256];
    // The unusual colour (1, 2, 3) marks entries that no palette pass has written.
    for (PALETTEENTRY& e : initial) e = entry(1, 2, 3);
    ASSERT_EQ(g_DirectDraw->CreatePalette(DDPCAPS_8BIT, initial, &g_DisplayPaletteObject, nullptr), DD_OK);
  }
  // Reads back from the DirectDraw palette object, so it checks the whole path from the source
  // tables through to the display. It needs g_DisplayPaletteObject; tests without one look at
  // PaletteShadow or DisplayPalette instead.
  Rgb shown(int i) {
    PALETTEENTRY e[256];
    g_DisplayPaletteObject->GetEntries(0, 0, 256, e);
    return rgbOf(e[i]);
  }
  static void setMainMode(uint32_t mode) { SetRam32(wram::kMainMode, mode); }
  // Gives the four colour sources of the fight palette the same colour. Three hold packed 0xRRGGBB
  // values and BackdropPalette holds PALETTEENTRY records, hence the unpacking for the last one.
  static void fillColours(uint32_t rgb) {
    for (uint32_t& c : StageColours) c = rgb;
    for (uint32_t& c : FighterColours1) c = rgb;
    for (uint32_t& c : FighterColours2) c = rgb;
    for (PALETTEENTRY& e : BackdropPalette) e = entry(rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255);
  }
};

// --- Fight palette -------------------------------------------------------------------------------

TEST_F(PaletteTest, FightPaletteRangesWithBrightness) {
  // The expected greys follow 128 * d / 64 with d = value + 8, held to 0-255. Value 0 gives 16,
  // -200 makes d negative and gives 0, and 200 gives 416, which is held at 255.
  makePalette();
  setMainMode(11);
  fillColours(0x808080);
  struct Case {
    int32_t value;
    int expected;  // a grey of 128 through the brightness value
  };
  // Main mode 11 is one of the modes in which brightness applies; the values outside the usual
  // span check both ends of the clamp.
  for (const Case& k : std::vector<Case>{{50, 116}, {0, 16}, {-200, 0}, {200, 255}}) {
    for (int32_t& v : g_AdjustValues) v = k.value;
    Pal_ApplyGamePalette(0);
    // First and last entry of each of the four scaled ranges, so a range that is off by one shows
    // up.
    for (int i : {22, 53, 54, 117, 118, 181, 182, 245}) {
      EXPECT_EQ(shown(i), (Rgb{k.expected, k.expected, k.expected})) << "value " << k.value << ", entry " << i;
    }
    // The interface colours are never scaled.
    for (int i = 0; i < 12; ++i) {
      // Interface colours are packed 0xRRGGBB and fill entries 10-21, directly below the first
      // scaled range.
      const uint32_t c = InterfaceColours[i];
      EXPECT_EQ(shown(10 + i), (Rgb{int(c >> 16), int(c >> 8 & 255), int(c & 255)})) << "entry " << 10 + i;
    }
  }
  // Each range has its own value: 22-53 Debug1, 54-117 Debug0, 118-181 Debug2,
  // 182-245 Debug3.
  g_AdjustValues[0] = 0;
  g_AdjustValues[1] = 50;
  g_AdjustValues[2] = -200;
  g_AdjustValues[3] = 200;
  Pal_ApplyGamePalette(0);
  EXPECT_EQ(shown(22), (Rgb{116, 116, 116}));
  EXPECT_EQ(shown(53), (Rgb{116, 116, 116}));
  EXPECT_EQ(shown(54), (Rgb{16, 16, 16}));
  EXPECT_EQ(shown(117), (Rgb{16, 16, 16}));
  EXPECT_EQ(shown(118), (Rgb{0, 0, 0}));
  EXPECT_EQ(shown(181), (Rgb{0, 0, 0}));
  EXPECT_EQ(shown(182), (Rgb{255, 255, 255}));
  EXPECT_EQ(shown(245), (Rgb{255, 255, 255}));
  // Entries 0-9 and 246-255 stay as they were.
  EXPECT_EQ(shown(9), (Rgb{1, 2, 3}));
  EXPECT_EQ(shown(246), (Rgb{1, 2, 3}));
}

// Gives each source table a recognisable pattern, so that an entry shows both which table it came
// from and which index was used.
TEST_F(PaletteTest, FightPaletteSources) {
  makePalette();
  setMainMode(0);  // outside the fight modes the colours are copied unscaled
  // Element i becomes (i, 1, 0x22), so entry 53 shows red 31: the stage colours are counted from
  // entry 22.
  for (int i = 0; i < 32; ++i) StageColours[i] = 0x010000u * uint32_t(i) + 0x000100u + 0x22;
  for (int i = 0; i < 64; ++i) {
    // The first fighter's index goes into blue and the second's into green. Entry 181 is then
    // index 63 of the first table and entry 245 index 63 of the second.
    FighterColours1[i] = 0x000001u * uint32_t(i);
    FighterColours2[i] = 0x000100u * uint32_t(i);
  }
  // Red equals the index. Entry 54 showing red 54 proves that the backdrop is indexed by the
  // display entry itself, not from the start of its range as the other tables are.
  for (int i = 0; i < 256; ++i) BackdropPalette[i] = entry(i, 0, 7);
  Pal_ApplyGamePalette(5);
  EXPECT_EQ(shown(22), (Rgb{0, 1, 0x22}));
  EXPECT_EQ(shown(53), (Rgb{31, 1, 0x22}));
  EXPECT_EQ(shown(54), (Rgb{54, 0, 7}));
  EXPECT_EQ(shown(117), (Rgb{117, 0, 7}));
  EXPECT_EQ(shown(118), (Rgb{0, 0, 0}));
  EXPECT_EQ(shown(181), (Rgb{0, 0, 63}));
  EXPECT_EQ(shown(245), (Rgb{0, 63, 0}));
  // While the panorama is held, 54-117 keep their previous colours.
  for (PALETTEENTRY& e : BackdropPalette) e = entry(9, 9, 9);
  // The backdrop table has just changed to (9, 9, 9), yet entry 54 must still show the old colour
  // until the hold is cleared and the palette applied again.
  g_PanoramaHold = 1;
  Pal_ApplyGamePalette(5);
  EXPECT_EQ(shown(54), (Rgb{54, 0, 7}));
  g_PanoramaHold = 0;
  Pal_ApplyGamePalette(5);
  EXPECT_EQ(shown(54), (Rgb{9, 9, 9}));
}

// The index runs up through the five sets and back down: 0-4 select sets 0-4, and from 5 on the
// set is 9 - index, so 5 repeats set 4, 6 gives 3 and 9 gives 0. Any stage but the third tried
// here keeps its own colours. There is no display palette, so the result is read from
// PaletteShadow.
TEST_F(PaletteTest, StageThreeCyclesItsLights) {
  setMainMode(0);
  for (uint32_t& c : StageColours) c = 0x123456;
  // The cycled entries are not consecutive; entry 24 lies between them and is checked below to
  // keep the stage's own colour.
  const uint8_t entries[6] = {22, 23, 25, 27, 29, 31};
  struct Case {
    int32_t stage;
    uint8_t index;
    int set;  // -1: the stage's own colours
  };
  for (const Case& k : std::vector<Case>{{3, 0, 0}, {3, 1, 1}, {3, 4, 4}, {3, 5, 4}, {3, 6, 3}, {3, 9, 0}, {2, 4, -1}}) {
    g_PaletteStage = k.stage;
    StageCycleIndex = k.index;
    Pal_ApplyGamePalette(0);
    for (int j = 0; j < 6; ++j) {
      const uint32_t c = k.set < 0 ? 0x123456 : StageCycleSets[k.set][j];
      EXPECT_EQ(rgbOf(PaletteShadow[entries[j]]), (Rgb{int(c >> 16), int(c >> 8 & 255), int(c & 255)}))
          << "stage " << k.stage << ", index " << int(k.index) << ", entry " << int(entries[j]);
    }
    EXPECT_EQ(rgbOf(PaletteShadow[24]), (Rgb{0x12, 0x34, 0x56}));
  }
  // The loop takes its expected colours from the same table the code reads, so it cannot notice a
  // wrong table. This literal pins one element independently.
  EXPECT_EQ(StageCycleSets[4][5], 0x887068u);
}

// --- Display entries by palette mode ------------------------------------------------------------

TEST_F(PaletteTest, DisplayEntriesByPaletteMode) {
  // Every source entry (200, 100, 50): brightness 50 gives d = 50 + 12.
  const Rgb source{200, 100, 50}, scaled{193, 96, 48}, dim{96, 48, 24}, darkened{114, 57, 28}, halved{100, 50, 25};
  struct Case {
    uint32_t mode;
    uint32_t mainMode;
    int entry;
    Rgb expected;
  };
  // Each row gives palette mode, main mode, entry and result. The rows cover the interface entries
  // below 22 against the scaled ones above, and the split in mode 2 between entries 32 and 33. In
  // modes 0, 1 and 7 the main mode decides whether brightness applies; in mode 3 entry 22 is
  // scaled even in main mode 3.
  const std::vector<Case> cases = {
      {0, 11, 15, source}, {0, 11, 40, scaled}, {0, 3, 15, source}, {0, 3, 40, source},
      {1, 12, 15, darkened}, {1, 12, 40, dim}, {1, 3, 15, halved}, {1, 3, 200, halved},
      {2, 13, 10, source}, {2, 13, 32, source}, {2, 13, 33, halved}, {2, 17, 32, source}, {2, 17, 245, halved},
      {3, 23, 15, darkened}, {3, 23, 40, scaled}, {3, 3, 21, darkened}, {3, 3, 22, scaled},
      {7, 33, 40, scaled}, {7, 8, 40, source},
  };
  for (const Case& k : cases) {
    // Refilled for each case so that no result depends on an earlier one. Pal_BuildDisplayEntries
    // reads PaletteShadow and writes DisplayPalette.
    for (PALETTEENTRY& e : PaletteShadow) e = entry(source.r, source.g, source.b);
    setMainMode(k.mainMode);
    PaletteMode = k.mode;
    Pal_BuildDisplayEntries();
    EXPECT_EQ(rgbOf(DisplayPalette[k.entry]), k.expected)
        << "palette mode " << k.mode << ", main mode " << k.mainMode << ", entry " << k.entry;
  }
}

TEST_F(PaletteTest, ScalingOneEntry) {
  // The flags start at 9 to show that scaling writes the three colours and leaves peFlags alone.
  PALETTEENTRY out{0, 0, 0, 9};
  // 255 * 65 / 64 is 258, held at 255, while 10 * 65 / 64 rounds down to 10.
  Pal_ScaleEntry(&out, entry(255, 10, 0), 50);  // d = 50 + 15
  EXPECT_EQ(rgbOf(out), (Rgb{255, 10, 0}));
  EXPECT_EQ(out.peFlags, 9);
  // The dim form halves the factor: 255 * 65 / 128 gives 129 and 10 * 65 / 128 gives 5.
  Pal_ScaleEntryDim(&out, entry(255, 10, 0), 50);
  EXPECT_EQ(rgbOf(out), (Rgb{129, 5, 0}));
  Pal_ScaleEntry(&out, entry(128, 128, 128), 0);
  EXPECT_EQ(rgbOf(out), (Rgb{16, 16, 16}));
}

TEST_F(PaletteTest, PictureAndSelectPalettes) {
  makePalette();
  setMainMode(3);
  for (int i = 0; i < 256; ++i) {
    // The index is in red for the picture table and in green for the select table, so a read entry
    // tells which table was applied last.
    PicturePalette[i] = entry(i, 1, 2);
    SelectPalette[i] = entry(3, i, 4);
  }
  Pal_ApplyPicturePalette();
  EXPECT_EQ(shown(10), (Rgb{10, 1, 2}));
  EXPECT_EQ(shown(245), (Rgb{245, 1, 2}));
  EXPECT_EQ(shown(246), (Rgb{1, 2, 3}));
  Pal_ApplySelectPalette();
  EXPECT_EQ(shown(100), (Rgb{3, 100, 4}));
  Pal_ApplyPicturePalette2();
  EXPECT_EQ(shown(100), (Rgb{100, 1, 2}));
  // The options screen's form: palette mode 2, entries 33 and up halved.
  setMainMode(17);
  Pal_ApplyPictureHalfPalette();
  EXPECT_EQ(PaletteMode, kPaletteHalvedPicture);
  EXPECT_EQ(shown(32), (Rgb{32, 1, 2}));
  // Halving rounds down: (100, 1, 2) becomes (50, 0, 1).
  EXPECT_EQ(shown(100), (Rgb{50, 0, 1}));
}

// Without a palette object the passes stop after filling PaletteShadow. DisplayPalette keeps its
// zeros, and the half-picture pass leaves PaletteMode normal instead of setting its own mode.
TEST_F(PaletteTest, WithoutADisplayPaletteOnlyTheShadowIsAssembled) {
  setMainMode(17);
  for (int i = 0; i < 256; ++i) PicturePalette[i] = entry(i, 1, 2);
  Pal_ApplyPictureHalfPalette();
  EXPECT_EQ(PaletteMode, kPaletteNormal);
  EXPECT_EQ(rgbOf(PaletteShadow[100]), (Rgb{100, 1, 2}));
  EXPECT_EQ(rgbOf(DisplayPalette[100]), (Rgb{0, 0, 0}));
  setMainMode(11);
  fillColours(0x808080);
  Pal_ApplyGamePalette(0);
  // Main mode 11 would scale 128 to 116. The shadow holds the plain 128 because brightness is
  // applied later, on the way from PaletteShadow to DisplayPalette.
  EXPECT_EQ(rgbOf(PaletteShadow[100]), (Rgb{128, 128, 128}));
  EXPECT_EQ(rgbOf(DisplayPalette[100]), (Rgb{0, 0, 0}));
}

// A range is accepted when first and count are not negative and first + count is at most 255, so
// entry 255 cannot be written through this call. 10 + 245 passes, 10 + 246 does not. A refusal
// returns 0 and copies nothing; an empty range returns 1.
TEST_F(PaletteTest, CopyToShadowRefusesRangesPast254) {
  PALETTEENTRY table[256];
  for (int i = 0; i < 256; ++i) table[i] = entry(i, i, i);
  struct Case {
    int32_t first, count;
    int result;
  };
  for (const Case& k : std::vector<Case>{{10, 246, 0}, {0, 256, 0}, {-1, 5, 0}, {5, -1, 0}, {10, 245, 1}, {0, 255, 1}, {7, 0, 1}}) {
    for (PALETTEENTRY& e : PaletteShadow) e = entry(1, 1, 1);
    EXPECT_EQ(Pal_CopyToShadow(k.first, k.count, table), k.result) << k.first << ", " << k.count;
    int changed = 0;
    for (int i = 0; i < 256; ++i) changed += rgbOf(PaletteShadow[i]) != Rgb{1, 1, 1};
    // Entry 1 holds (1, 1, 1) in the table as well.
    const int expected = k.result ? k.count - (k.first <= 1 && 1 < k.first + k.count ? 1 : 0) : 0;
    EXPECT_EQ(changed, expected) << k.first << ", " << k.count;
  }
}

// --- Logo fade -----------------------------------------------------------------------------------

TEST_F(PaletteTest, LogoFade) {
  setMainMode(31);
  for (PALETTEENTRY& e : LogoPalette) e = entry(0, 100, 255);
  const Rgb own{0, 100, 255};
  struct Case {
    // Two pairs of levels, each low range then high range. Signed, because levels below 0 must be
    // held at 0; 40 in the cases is held at 29.
    int8_t fade[4];
    uint8_t selector;
    Rgb low;   // entries 10-143
    Rgb high;  // entries 144-245
  };
  const std::vector<Case> cases = {
      {{0, 0, 9, 9}, 0, own, own},
      {{0, 14, 9, 9}, 0, own, own},  // the second level is held at 15, which maps to 0
      // 29 gives the light grey in 10-143; the second level maps 29 to 28.
      {{29, 29, 0, 0}, 0, {232, 232, 232}, {224, 227, 233}},
      {{-5, 40, 0, 0}, 1, own, {224, 227, 233}},
      // Selector 2 takes the second pair.
      {{0, 0, 15, 22}, 2, {120, 168, 244}, {112, 163, 244}},
  };
  for (const Case& k : cases) {
    // The pair that the selector does not use carries other levels, so that picking the wrong pair
    // changes the colours.
    std::memcpy(g_LogoFade, k.fade, 4);
    SetRam8(wram::kLogoPicture, k.selector);
    Pal_ApplyLogoFadePalette();
    for (int i : {10, 143}) EXPECT_EQ(rgbOf(PaletteShadow[i]), k.low) << "entry " << i;
    for (int i : {144, 245}) EXPECT_EQ(rgbOf(PaletteShadow[i]), k.high) << "entry " << i;
  }
}

// --- BMP colour tables ------------------------------------------------------------------------------

class ColourTableTest : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    char pattern[] = "/tmp/arena-palette-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The files must go first, since rmdir removes only an empty directory.
    for (const std::string& f : files_) std::remove(f.c_str());
    rmdir(dir_.c_str());
    PaletteTest::TearDown();
  }
  // An 8-bit BMP of one pixel row: headers, `colours` quads (blue = i, green =
  // 255 - i, red = i / 2, reserved 0), then `tail` bytes of 0xAB.
  std::string writeBmp(const char* name, uint32_t usedColours, int colours, int tail = 4) {
    std::vector<uint8_t> b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    // Info header size, planes, bits per pixel and, at 46, the number of used colours. Width,
    // height and pixel offset stay 0, so the reader has to manage without them; a used count of 0
    // stands for the full 256.
    b[14] = 40;
    b[26] = 1;
    b[28] = 8;
    std::memcpy(&b[46], &usedColours, 4);
    for (int i = 0; i < colours; ++i) {
      b.push_back(static_cast<uint8_t>(i));
      b.push_back(static_cast<uint8_t>(255 - i));
      b.push_back(static_cast<uint8_t>(i / 2));
      b.push_back(0);
    }
    b.insert(b.end(), size_t(tail), 0xAB);
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    files_.push_back(path);
    return path;
  }
  std::string dir_;
  std::vector<std::string> files_;
};

// The file stores blue, green, red, while PALETTEENTRY starts with red. Colour 100 is written as
// blue 100, green 155, red 50 and must read back as (50, 155, 100).
TEST_F(ColourTableTest, ReadsTheTableAndExchangesBlueAndRed) {
  PALETTEENTRY table[256];
  const std::string path = writeBmp("full.bmp", 0, 256);
  ASSERT_EQ(Pal_ReadBmpColourTable(table, path.c_str()), 1);
  for (int i : {0, 1, 100, 255}) EXPECT_EQ(rgbOf(table[i]), (Rgb{i / 2, 255 - i, i})) << "entry " << i;
  // The Windows form of the name, whatever its case.
  for (PALETTEENTRY& e : table) e = entry(0, 0, 0);
  ASSERT_EQ(Pal_ReadBmpColourTable(table, plat::win::WindowsPath(dir_ + "/FULL.BMP").c_str()), 1);
  EXPECT_EQ(rgbOf(table[100]), (Rgb{50, 155, 100}));
}

// A table that is cut short counts as a failure as a whole: even the 100 colours that are present
// must not reach the caller's table.
TEST_F(ColourTableTest, MissingOrShortFilesLeaveTheTable) {
  PALETTEENTRY table[256];
  for (PALETTEENTRY& e : table) e = entry(7, 7, 7);
  EXPECT_EQ(Pal_ReadBmpColourTable(table, (dir_ + "/none.bmp").c_str()), 0);
  const std::string headersOnly = writeBmp("headers.bmp", 0, 0, 0);
  EXPECT_EQ(Pal_ReadBmpColourTable(table, headersOnly.c_str()), 0);
  const std::string cut = writeBmp("cut.bmp", 0, 100, 0);
  EXPECT_EQ(Pal_ReadBmpColourTable(table, cut.c_str()), 0);
  for (const PALETTEENTRY& e : table) EXPECT_EQ(rgbOf(e), (Rgb{7, 7, 7}));
}

TEST_F(ColourTableTest, FewerUsedColoursAreNotFollowedIntoThePixels) {
  PALETTEENTRY table[256];
  for (PALETTEENTRY& e : table) e = entry(7, 7, 7);
  // The 1100 tail bytes make the file longer than a full table of 1024 bytes needs, so a reader
  // that ignored the used count would succeed and load 0xAB as colours. Entries 16-255 are
  // expected cleared to 0, not left at 7.
  const std::string path = writeBmp("sixteen.bmp", 16, 16, 1100);
  ASSERT_EQ(Pal_ReadBmpColourTable(table, path.c_str()), 1);
  EXPECT_EQ(rgbOf(table[15]), (Rgb{7, 240, 15}));
  EXPECT_EQ(rgbOf(table[16]), (Rgb{0, 0, 0}));
  EXPECT_EQ(rgbOf(table[255]), (Rgb{0, 0, 0}));
}

// --- Start-up palette ------------------------------------------------------------------------------

class StartUpPaletteTest : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "PaletteTest";
    plat::win::RegisterClassA(&wc);
    g_MainWindow = plat::win::CreateWindowExA(0, "PaletteTest", "PaletteTest", plat::win::WS_POPUP, 0, 0, 640, 480,
                                              nullptr, nullptr, nullptr, nullptr);
  }
  // Order matters: the cooperative level comes before the mode change, and both before the
  // flipping primary surface is created. It fills the global display pointers, so a test that
  // calls it twice releases the display in between.
  void makeScreen(int bpp) {
    ASSERT_EQ(DirectDrawCreate(nullptr, &g_DirectDraw, nullptr), DD_OK);
    ASSERT_EQ(g_DirectDraw->SetCooperativeLevel(g_MainWindow, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(g_DirectDraw->SetDisplayMode(640, 480, bpp), DD_OK);
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    d.dwBackBufferCount = 2;
    ASSERT_EQ(g_DirectDraw->CreateSurface(&d, &g_PrimarySurface, nullptr), DD_OK);
  }
};

TEST_F(StartUpPaletteTest, PaletteOfTheSystemColoursOnThePrimarySurface) {
  makeScreen(8);
  ASSERT_EQ(Pal_InitFromSystem(g_DirectDraw, g_PrimarySurface, &g_DisplayPaletteObject), 1);
  ASSERT_NE(g_DisplayPaletteObject, nullptr);
  IDirectDrawPalette* attached = nullptr;
  ASSERT_EQ(g_PrimarySurface->GetPalette(&attached), DD_OK);
  EXPECT_EQ(attached, g_DisplayPaletteObject);
  // GetPalette hands out a counted reference, which has to be given back.
  attached->Release();
  PALETTEENTRY system[256];
  plat::win::HDC screen = plat::gdi::GetDC(nullptr);
  plat::gdi::GetSystemPaletteEntries(screen, 0, 256, system);
  plat::gdi::ReleaseDC(nullptr, screen);
  // Samples from both ends of the palette, the entries that the frame's passes leave alone.
  for (int i : {0, 9, 246, 255}) EXPECT_EQ(shown(i), rgbOf(system[i])) << "entry " << i;
  for (const PALETTEENTRY& e : DisplayPalette) EXPECT_EQ(e.peFlags, 1);
  // The frame's palette pass then replaces 10-245 only.
  setMainMode(3);
  for (PALETTEENTRY& e : PicturePalette) e = entry(5, 6, 7);
  Pal_ApplyPicturePalette();
  EXPECT_EQ(shown(10), (Rgb{5, 6, 7}));
  EXPECT_EQ(shown(9), rgbOf(system[9]));
  EXPECT_EQ(shown(246), rgbOf(system[246]));
}

TEST_F(StartUpPaletteTest, FailuresAndScreensWithoutAPalette) {
  makeScreen(8);
  // Makes palette creation fail on a screen that would otherwise take one; the start-up must then
  // report 0.
  plat::injectFailure("IDirectDraw::CreatePalette");
  EXPECT_EQ(Pal_InitFromSystem(g_DirectDraw, g_PrimarySurface, &g_DisplayPaletteObject), 0);
  plat::clearInjectedFailures();
  Disp_Release();
  // A screen of 16 bits has no palette: nothing is created, the flags are set.
  makeScreen(16);
  EXPECT_EQ(Pal_InitFromSystem(g_DirectDraw, g_PrimarySurface, &g_DisplayPaletteObject), 1);
  EXPECT_EQ(g_DisplayPaletteObject, nullptr);
  for (const PALETTEENTRY& e : DisplayPalette) EXPECT_EQ(e.peFlags, 1);
}

// --- Fighter images ------------------------------------------------------------------------------------

class FighterImageTest : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    Spr_BuildSizeTables();  // the size classes and the conversion routines
    std::memset(TexelMemory, 0xEE, 0x100000);
  }
  // A 24-bit image, rows bottom-up, whose first byte per pixel is the index.
  static std::vector<uint8_t> image(int w, int h, const std::vector<uint8_t>& indicesTopDown) {
    std::vector<uint8_t> out;
    for (int r = h - 1; r >= 0; --r) {
      for (int x = 0; x < w; ++x) {
        out.push_back(indicesTopDown[size_t(r) * w + x]);
        out.push_back(0xCC);
        out.push_back(0xDD);
      }
    }
    return out;
  }
};

// Index 0 stays 0 whatever the base, and the others get it added: 3 + 118 = 121. The image is
// stored bottom-up, so output starting with 121, 122 shows that the rows were turned over.
TEST_F(FighterImageTest, RowsFromTheTopWithTheColourBase) {
  const auto pixels = image(3, 2, {3, 4, 0, 1, 0, 2});
  uint16_t words[6] = {};
  Img_IndexRowsToWords(words, pixels.data(), 3, 2, 118);
  EXPECT_EQ(std::vector<uint16_t>(words, words + 6), (std::vector<uint16_t>{121, 122, 0, 119, 0, 120}));
}

TEST_F(FighterImageTest, UploadConvertsIntoSpriteMemoryAndRegisters) {
  std::vector<uint8_t> top(30 * 20, 0);
  top[0] = 5;
  top[30 * 20 - 1] = 63;
  // The texels that the last row and column of the textures sample: row 15 of 16
  // takes source row 18; column 7 of 8 source column 26, column 15 of 16 column 28.
  top[18 * 30 + 26] = 40;
  top[18 * 30 + 28] = 44;
  const auto pixels = image(30, 20, top);
  // Texel memory counts 16 bytes for each 8 bytes of sprite address, so address 0x30000 lies at
  // offset 0x60000.
  uint8_t* texture = TexelMemory + 16 * (0x30000 / 8);
  g_CharacterDetail = 1;  // [Detail] Character Normal: half the width's class, 8 x 16
  // The result is 1 when the image contains a texel 0. The words keep the full 30 x 20 image,
  // while the texture is a reduced copy: row 15 samples 15 * 20 / 16 = 18 and column 7 samples 7 *
  // 30 / 8 = 26.
  EXPECT_EQ(Img_UploadFighterImage(0x30000, 30, 20, pixels.data(), 7, 99, 182), 1);
  EXPECT_EQ(Rd16(WorkRam + 0x4000 + 0x30000), 5 + 182);
  EXPECT_EQ(Rd16(WorkRam + 0x4000 + 0x30000 + 2), 0);
  EXPECT_EQ(Rd16(WorkRam + 0x4000 + 0x30000 + 2 * (30 * 20 - 1)), 63 + 182);
  EXPECT_EQ(texture[0], 5 + 182);
  EXPECT_EQ(texture[1], 0);
  EXPECT_EQ(texture[15 * 8 + 7], 40 + 182);
  EXPECT_EQ(texture[8 * 16], 0xEE);  // nothing past the 8 x 16 texels
  // [Detail] Character Hireso: the width's full class, 16 x 16.
  g_CharacterDetail = 2;
  EXPECT_EQ(Img_UploadFighterImage(0x30000, 30, 20, pixels.data(), 0, 0, 118), 1);
  EXPECT_EQ(Rd16(WorkRam + 0x4000 + 0x30000), 5 + 118);
  EXPECT_EQ(texture[0], 5 + 118);
  EXPECT_EQ(texture[15 * 16 + 15], 44 + 118);
  EXPECT_EQ(texture[16 * 16], 0xEE);
  // Without a texel 0 the result is 0 (the opaque routine).
  const auto full = image(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(Img_UploadFighterImage(0x30000, 3, 3, full.data(), 0, 0, 118), 0);
}

// A refused image also returns 0, the same as an opaque one, so the result alone does not tell
// them apart. The test therefore looks at the memory and the log too.
TEST_F(FighterImageTest, ImagesThatDoNotFitTheSpriteMemoryAreRefused) {
  plat::testing::LogCapture log;
  const auto pixels = image(3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1});
  // Nine words from 0x7FFF0: 18 bytes would end past 0x84000 - 0x4000.
  const uint8_t before = WorkRam[0x83FFF];
  EXPECT_EQ(Img_UploadFighterImage(0x7FFF0, 3, 3, pixels.data(), 0, 0, 118), 0);
  EXPECT_EQ(WorkRam[0x83FFF], before);
  EXPECT_EQ(Img_UploadFighterImage(0x30000, 0, 3, pixels.data(), 0, 0, 118), 0);
  // Its words would end at 0x5BF20, well before 0x80000, so this one is refused for its size and
  // not for its position.
  EXPECT_EQ(Img_UploadFighterImage(0x30000, 300, 300, pixels.data(), 0, 0, 118), 0);
  for (uint32_t unit : {0x7FFF0u / 8, 0x30000u / 8}) EXPECT_EQ(TexelMemory[16 * unit], 0xEE);  // nothing converted
  // Three images were refused above, but just two of the refusals are logged.
  EXPECT_EQ(log.of("fighter-image").size(), 2u);
  // One that ends exactly at the end fits (and, without a texel 0, gives 0).
  const auto square = image(4, 4, std::vector<uint8_t>(16, 1));
  // Sixteen words take 32 bytes and end exactly at 0x80000, so the end itself is allowed. The
  // converted texel below proves that this 0 means opaque, not refused.
  EXPECT_EQ(Img_UploadFighterImage(0x80000 - 32, 4, 4, square.data(), 0, 0, 118), 0);
  EXPECT_EQ(TexelMemory[16 * ((0x80000 - 32) / 8)], 1 + 118);
}

}  // namespace

}  // namespace arena
