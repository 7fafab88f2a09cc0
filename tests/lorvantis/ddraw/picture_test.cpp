// Screen pictures and their palette ranges, the display blank, the faded redraw,
// the 16-bit colour tables and filters, the overlay texts of the settings screens
// and the block copies, on the headless display.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "content/lorvantis/pictures.h"
#include "lorvantis/front/vreg.h"
#include "tests/lorvantis/ddraw/shell_fixture.h"

using namespace lorv;
using namespace plat::ddraw;
using content::lorvantis::Bgr;

namespace {

// SetUp makes the window and the data set but no display, because each test picks its own depth
// and resolution. A test therefore calls start before it touches g_Screen, and may call it again
// after Dd_Shutdown.
class Pictures : public lorvtest::ShellTest {
 protected:
  void SetUp() override {
    lorvtest::ShellTest::SetUp();
    makeWindow();
    writeDataSet();
  }
  // With screenHi 1 and renderHi 0 the output is 320 x 240 inside a 640 x 480 screen. On the back
  // buffer it is centred and covers (160, 120) to (479, 359); on the picture surfaces it begins at
  // (0, 0).
  void start(int depth, int screenHi = 1, int renderHi = 1) {
    g_ColorDepth = depth;
    g_ScreenHiRes = screenHi;
    g_RenderHiRes = renderHi;
    ASSERT_EQ(Dd_Init(), 0);
  }
  // A picture whose colour entry i is (i, 2i, 255 - i) unless given, pixel (x, y) =
  // `index(x, y)`.
  template <class F>
  static std::string picture(F index, std::vector<std::pair<int, Bgr>> colours = {}) {
    std::vector<Bgr> palette(256);
    // Bgr lists blue first, so entry 39 is red 39, green 78, blue 216. Green wraps at 256: entry
    // 200 has 400 - 256 = 144.
    for (int i = 0; i < 256; ++i) palette[i] = Bgr{uint8_t(255 - i), uint8_t(2 * i), uint8_t(i)};
    // Applied after the ramp, so a given colour replaces the computed one for its index.
    for (auto& [i, c] : colours) palette[i] = c;
    std::vector<uint8_t> pixels(640 * 480);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) pixels[y * 640 + x] = index(x, y);
    }
    return content::lorvantis::writeBmp8(640, 480, palette, pixels);
  }
  // A pointer into the string, without a copy. The picture state keeps the pointer it is given, so
  // the string must stay alive and unchanged for as long as that state is used.
  static const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
  // The surface's pixels, rows without padding.
  static std::vector<uint8_t> read(IDirectDrawSurface* s, int* pitchOut = nullptr) {
    // Copies the surface into a vector without row padding, so a test can index it as y * width +
    // x whatever pitch the surface has. A failed lock is an EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    const int bpp = int(d.ddpfPixelFormat.dwRGBBitCount / 8);
    std::vector<uint8_t> out(size_t(d.dwWidth) * d.dwHeight * bpp);
    for (DWORD y = 0; y < d.dwHeight; ++y) {
      std::memcpy(&out[size_t(y) * d.dwWidth * bpp], static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch,
                  size_t(d.dwWidth) * bpp);
    }
    if (pitchOut) *pitchOut = int(d.dwWidth) * bpp;
    s->Unlock(nullptr);
    return out;
  }
  static uint16_t at16(const std::vector<uint8_t>& v, int width, int x, int y) {
    uint16_t p;
    // Copied by memcpy because the vector holds bytes, and reading them through a uint16_t pointer
    // would break the aliasing rules.
    std::memcpy(&p, &v[(size_t(y) * width + x) * 2], 2);
    return p;
  }
  // Reads back what the display holds, not the program's own copy of it. It needs an 8-bit mode,
  // since the 16-bit modes have no palette object.
  static std::vector<PALETTEENTRY> screenPalette() {
    std::vector<PALETTEENTRY> e(256);
    EXPECT_EQ(g_Screen.palette->GetEntries(0, 0, 256, e.data()), DD_OK);
    return e;
  }
};

TEST_F(Pictures, ARangeOfColoursGoesToTheStoreAndTheScreenPalette) {
  start(8);
  // A marker colour in every store entry, so that an entry the load did not write can be
  // recognised by red 1.
  for (PaletteColour& c : g_PictureStates[0].store) c = PaletteColour{1, 2, 3, 0};
  const std::string image = picture([](int x, int) { return uint8_t(x & 0xFF); });
  Dd_LoadPictureA(bytes(image), 208, 40);
  const PictureState& a = g_PictureStates[0];
  EXPECT_EQ(a.first, 208u);
  EXPECT_EQ(a.count, 40u);
  EXPECT_EQ(a.image, bytes(image));
  // Store entry 208 + i takes the image's colour entry i; the others stay.
  EXPECT_EQ(a.store[208].red, 0);
  EXPECT_EQ(a.store[208].blue, 255);
  EXPECT_EQ(a.store[247].red, 39);
  EXPECT_EQ(a.store[247].green, 78);
  EXPECT_EQ(a.store[207].red, 1);
  EXPECT_EQ(a.store[248].red, 1);
  std::vector<PALETTEENTRY> p = screenPalette();
  // These store entries hold the marker (1, 2, 3), yet the screen shows black there: the load
  // passes on its own range and not the rest of the store.
  for (int i = 0; i < 208; ++i) ASSERT_EQ(p[i].peRed + p[i].peGreen + p[i].peBlue, 0) << i;
  // Entry 230 is 22 places into the range that begins at 208, so it shows the image's colour 22,
  // whose red is 22.
  EXPECT_EQ(p[230].peRed, 22);
  EXPECT_EQ(p[250].peGreen, 255) << "the text colours are kept";
  // The picture surface holds the image's indices; the index-0 pixels took the
  // replacement (no black colour in the range: 108).
  std::vector<uint8_t> s = read(g_Screen.pictureA);
  // Pixels keep the image's own index. They are not moved by the 208 that the palette range starts
  // at; only index 0 is changed.
  EXPECT_EQ(s[5], 5);
  EXPECT_EQ(s[479 * 640 + 639], 127);
  EXPECT_EQ(s[0], 108);
  EXPECT_EQ(s[256], 108);
  EXPECT_EQ(read(g_Screen.pictureB)[5], 0) << "only surface A";
}

TEST_F(Pictures, TheLastBlackOfTheRangeReplacesIndexZero) {
  start(8);
  const std::string image =
      picture([](int x, int) { return uint8_t(x % 3); }, {{3, Bgr{0, 0, 0}}, {7, Bgr{0, 0, 0}}, {9, Bgr{0, 0, 0}}});
  Dd_LoadPictureB(bytes(image), 100, 8);  // colours 0-7: 3 and 7 are black, 9 is outside the range
  std::vector<uint8_t> s = read(g_Screen.pictureB);
  // Of the two black colours in the range the later one wins; taking the first would give 100 + 3
  // = 103.
  EXPECT_EQ(s[0], 107) << "entry 100 + 7";
  EXPECT_EQ(s[1], 1);
  EXPECT_EQ(g_PictureStates[1].first, 100u);
  // A range past entry 255 is cut.
  for (PaletteColour& c : g_PictureStates[1].store) c = PaletteColour{9, 9, 9, 0};
  Dd_LoadPictureB(bytes(image), 250, 40);
  // Entries 250 to 255 take colours 0 to 5 and the other 34 are dropped. Entry 249 shows that
  // nothing was written below the range.
  EXPECT_EQ(g_PictureStates[1].store[255].red, 5);
  EXPECT_EQ(g_PictureStates[1].store[249].red, 9);
}

TEST_F(Pictures, InSixteenBitsNoPaletteIsSetAndNoPixelReplaced) {
  start(16);
  for (PaletteColour& c : g_PictureStates[0].store) c = PaletteColour{1, 2, 3, 0};
  const std::string image = picture([](int x, int) { return uint8_t(x & 1); }, {{0, Bgr{0, 0, 0}}});
  Dd_LoadPictureA(bytes(image), 0, 160);
  EXPECT_EQ(g_PictureStates[0].store[0].red, 1) << "the store is not touched";
  // The range is still noted in the picture state, although in this depth no colour is stored and
  // no palette is set.
  EXPECT_EQ(g_PictureStates[0].count, 160u);
  std::vector<uint8_t> s = read(g_Screen.pictureA);
  EXPECT_EQ(at16(s, 640, 0, 0), 0) << "index 0 is drawn as its own colour, black";
  // Colour 1 is red 1, green 2, blue 254. The table index holds five bits for each, red lowest: 0,
  // 0 and 31 << 10, which is 0x7C00.
  EXPECT_EQ(at16(s, 640, 1, 0), Colour16Table[(1 / 8) | ((2 / 8) << 5) | ((254 / 8) << 10)]);
}

TEST_F(Pictures, ImagesThatAreNot640By480At8BitsAreNotDrawn) {
  start(8);
  const std::string good = picture([](int, int) { return uint8_t(9); });
  // Each image has one fault: the first the wrong size, the second a broken signature, and the
  // third the wrong value in byte 28, where a BMP header keeps its bits per pixel.
  std::vector<std::string> bad = {content::lorvantis::writeBmp8(320, 240, {}, std::vector<uint8_t>(320 * 240, 9)), good,
                                  good};
  bad[1][0] = 'X';
  bad[2][28] = 4;  // 4 bits per pixel
  for (const std::string& b : bad) {
    for (PaletteColour& c : g_PictureStates[0].store) c = PaletteColour{1, 2, 3, 0};
    Dd_LoadPictureA(bytes(b), 0, 16);
    EXPECT_EQ(g_PictureStates[0].store[0].red, 1);
    // The images are filled with index 9, so a 0 here means that nothing was drawn.
    EXPECT_EQ(read(g_Screen.pictureA)[100], 0);
  }
  // There is no result to check; a null image must simply return.
  Dd_LoadPictureA(nullptr, 0, 16);
}

TEST_F(Pictures, A320PictureOnA640ScreenFillsTheOutputArea) {
  start(8, 1, 0);
  // Each 2 x 2 block has one index, so halving gives the same result whichever of its four pixels
  // is taken. The 1 added keeps index 0 out, which would otherwise be replaced.
  const std::string image = picture([](int x, int y) { return uint8_t(1 + (x / 2 + y / 2) % 200); });
  Dd_LoadPictureA(bytes(image), 0, 160);
  std::vector<uint8_t> s = read(g_Screen.pictureA);
  EXPECT_EQ(s[0], 1);
  // 319 + 239 = 558, and 558 % 200 = 158, so the last pixel of the output area holds 159.
  EXPECT_EQ(s[239 * 640 + 319], uint8_t(1 + (319 + 239) % 200)) << "the image is halved into 320 x 240";
  EXPECT_EQ(s[240 * 640 + 320], 0) << "outside the output area";
}

TEST_F(Pictures, BlankBlacksThePaletteClearsAndFlips) {
  start(8);
  for (int i = 0; i < 256; ++i) g_LivePalette[i] = PaletteColour{200, 100, 50, 0};
  g_LivePalette[250] = PaletteColour{0, 255, 0, 0};
  g_DisplayOn = 1;
  // Flips are compared with this starting count, because the counter may already have moved before
  // the test gets here.
  uint64_t flips = plat::ddraw::testing::flipCount();
  Dd_Blank();
  EXPECT_EQ(g_DisplayOn, 0);
  EXPECT_EQ(plat::ddraw::testing::flipCount(), flips + 1);
  std::vector<PALETTEENTRY> p = screenPalette();
  EXPECT_EQ(p[0].peRed, 0);
  EXPECT_EQ(p[247].peGreen, 0);
  EXPECT_EQ(p[248].peRed, 200) << "entries 248-254 keep their colours";
  EXPECT_EQ(p[250].peGreen, 255);
  plat::ddraw::testing::Shown shown;
  ASSERT_TRUE(plat::ddraw::testing::shown(&shown));
  // Counts the picture actually on show, not the back buffer, so it covers the clear and the flip
  // together.
  EXPECT_EQ(std::count(shown.bytes.begin(), shown.bytes.end(), 0), 640 * 480);
  // A failed lock skips the clear, not the flip.
  plat::injectFailure("IDirectDrawSurface::Lock", 1);
  Dd_Blank();
  EXPECT_EQ(plat::ddraw::testing::flipCount(), flips + 2);
  // Without the display objects only the flag changes.
  Dd_Shutdown();
  g_DisplayOn = 1;
  Dd_Blank();
  EXPECT_EQ(g_DisplayOn, 0);
}

TEST_F(Pictures, BlankAt320On640ClearsTheOutputAreaAndWorksIn16Bits) {
  start(16, 1, 0);
  DDSURFACEDESC d;
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  ASSERT_EQ(g_Screen.back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  // 1280 bytes are 640 pixels of two bytes each, so every pixel starts as 0x7777 and an untouched
  // one can be recognised after the blank.
  for (DWORD y = 0; y < 480; ++y) std::memset(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch, 0x77, 1280);
  g_Screen.back->Unlock(nullptr);
  uint64_t flips = plat::ddraw::testing::flipCount();
  Dd_Blank();
  EXPECT_EQ(plat::ddraw::testing::flipCount(), flips + 1) << "16-bit modes have no palette and still blank";
  plat::ddraw::testing::Shown shown;
  ASSERT_TRUE(plat::ddraw::testing::shown(&shown));
  auto px = [&](int x, int y) {
    uint16_t v;
    std::memcpy(&v, &shown.bytes[(size_t(y) * 640 + x) * 2], 2);
    return v;
  };
  // The first and the last pixel inside the centred area are cleared, while the pixel left of the
  // first and the one diagonally past the last keep their filling.
  EXPECT_EQ(px(160, 120), Colour16Table[0]);
  EXPECT_EQ(px(479, 359), Colour16Table[0]);
  EXPECT_EQ(px(159, 120), 0x7777);
  EXPECT_EQ(px(480, 360), 0x7777);
}

TEST_F(Pictures, SixteenBitTablesAreTheDisplaysOwnPixels) {
  start(16);
  // The headless display is red 5, green 6, blue 5; GDI keeps the top bits.
  EXPECT_EQ(Colour16Table[0x001F], 0xF800);
  // Five bits of green go into a field of six. The value 31 becomes 62, with the lowest bit left
  // 0, which gives 0x07C0 and not 0x07E0; for the same reason white below is 0xFFDF.
  EXPECT_EQ(Colour16Table[0x03E0], 0x07C0);
  EXPECT_EQ(Colour16Table[0x7C00], 0x001F);
  EXPECT_EQ(Colour16Table[0x7FFF], 0xFFDF);
  EXPECT_EQ(Colour16Table[0x801F], Colour16Table[0x001F]) << "bit 15 is ignored";
  for (int c = 0; c < 32768; c += 331) EXPECT_EQ(Colour16Table[c + 32768], Colour16Table[c]);
  // Darkening white twice: every 5-bit component 31 halved twice is 7.
  const uint16_t white = Colour16Table[0x7FFF];
  EXPECT_EQ(DarkenTable16[DarkenTable16[white]], Colour16Table[7 * 1024 + 7 * 32 + 7]);
  // The tint halves green and blue from 31 to 15 and leaves red at 31.
  EXPECT_EQ(RedTintTable16[white], Colour16Table[15 * 1024 + 15 * 32 + 31]);
  EXPECT_EQ(DarkenTable16[0], Colour16Table[0]);
  // Without DIB sections the tables are made from the pixel format, to the same values.
  std::vector<uint16_t> colour(Colour16Table, Colour16Table + 65536), dark(DarkenTable16, DarkenTable16 + 65536),
      red(RedTintTable16, RedTintTable16 + 65536);
  // Emptied first, so that the comparison below cannot succeed on values left from the first run.
  std::memset(Colour16Table, 0, sizeof Colour16Table);
  std::memset(DarkenTable16, 0, sizeof DarkenTable16);
  std::memset(RedTintTable16, 0, sizeof RedTintTable16);
  plat::injectFailure("CreateDIBSection");
  Soft_InitRasterizer(640, 480, 16);
  plat::clearInjectedFailures();
  EXPECT_TRUE(std::equal(colour.begin(), colour.end(), Colour16Table));
  EXPECT_TRUE(std::equal(dark.begin(), dark.end(), DarkenTable16));
  EXPECT_TRUE(std::equal(red.begin(), red.end(), RedTintTable16));
  // A lock that fails leaves that table as it was.
  std::fill_n(Colour16Table, 65536, 0x1234);
  plat::injectFailure("IDirectDrawSurface::Lock", 1);
  Soft_InitRasterizer(640, 480, 16);
  EXPECT_EQ(Colour16Table[0x001F], 0x1234);
  EXPECT_EQ(DarkenTable16[white], 0x1234) << "the filter tables are made from the colour table kept";
}

TEST_F(Pictures, FiltersCoverTheOutputAreaOnly) {
  start(16);
  Soft_InitRasterizer(8, 4, 16);  // an 8 x 4 output inside a wider buffer
  // Ten pixels by five, passed with a pitch of 20 bytes. The 8 x 4 output thus has two spare
  // pixels to the right of each row and one spare row below.
  std::vector<uint16_t> buffer(10 * 5, 0xFFFF);
  Soft_DarkenScreen16(reinterpret_cast<uint8_t*>(buffer.data()), 20);
  EXPECT_EQ(buffer[0], DarkenTable16[0xFFFF]);
  EXPECT_EQ(buffer[3 * 10 + 7], DarkenTable16[0xFFFF]);
  // The first pixel right of the output, and on the next line the first pixel below it; both must
  // keep their value.
  EXPECT_EQ(buffer[8], 0xFFFF);
  EXPECT_EQ(buffer[4 * 10], 0xFFFF);
  Soft_RedTintScreen16(reinterpret_cast<uint8_t*>(buffer.data()), 20);
  // The second filter works on the first one's result, so the expected value goes through both
  // tables in turn.
  EXPECT_EQ(buffer[0], RedTintTable16[DarkenTable16[0xFFFF]]);
}

// Both filters against the plain rule p := table[p], pixel by pixel, for random
// tables and pixels, output widths of every remainder by 4 and an odd pitch.
TEST_F(Pictures, FiltersMatchTheirTablesPixelByPixel) {
  start(16);
  uint32_t seed = 7;
  // A fixed seed makes a failure repeat with the same pixels. The shift drops the low bits, which
  // in a generator of this kind repeat after short periods.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int i = 0; i < 65536; ++i) {
    DarkenTable16[i] = uint16_t(next());
    RedTintTable16[i] = uint16_t(next());
  }
  for (int width : {1, 2, 3, 4, 5, 6, 7, 37, 640}) {
    // The odd pitch makes rows begin at odd and even addresses in turn: for width 3 it is 11, with
    // five spare bytes after the six of the pixels.
    const int height = 3, pitch = width * 2 + 5;
    Soft_InitRasterizer(width, height, 16);
    ASSERT_EQ(g_DisplayOutput.width, uint32_t(width));
    std::vector<uint8_t> got(size_t(pitch) * height + 8);
    for (auto& b : got) b = uint8_t(next());
    // Copied before the filter runs. The comparison takes in the whole buffer, so a write into the
    // row padding, the leading byte or the bytes past the last row is also caught.
    std::vector<uint8_t> want = got;
    for (int pass = 0; pass < 2; ++pass) {
      const uint16_t* table = pass == 0 ? DarkenTable16 : RedTintTable16;
      (pass == 0 ? Soft_DarkenScreen16 : Soft_RedTintScreen16)(got.data() + 1, pitch);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          uint8_t* p = want.data() + 1 + y * pitch + 2 * x;
          uint16_t v;
          // Goes through memcpy because p is often odd, and a direct 16-bit access there would be
          // misaligned.
          std::memcpy(&v, p, 2);
          v = table[v];
          std::memcpy(p, &v, 2);
        }
      }
      ASSERT_EQ(got, want) << "width " << width << " pass " << pass;
    }
  }
}

TEST_F(Pictures, TheFadedPictureAddsTheColourOffsetAtTheDestinationOrigin) {
  start(16, 1, 0);
  const std::string image = picture([](int, int) { return uint8_t(1); }, {{1, Bgr{100, 100, 100}}});
  // Added to the grey 100 of the picture, this gives red 150, green -100, which is held at 0, and
  // blue 100.
  Vreg_SetColorOffset(50, -200, 0);
  Soft_DrawPictureFaded(g_Screen.back, bytes(image));
  std::vector<uint8_t> s = read(g_Screen.back);
  // Packed as 5, 6 and 5 bits: 150 >> 3 is 18, green is 0 and 100 >> 3 is 12, which makes 0x900C.
  const uint16_t expected = uint16_t(((150 >> 3) << 11) | ((0 >> 2) << 5) | (100 >> 3));
  EXPECT_EQ(at16(s, 640, 160, 120), expected);
  EXPECT_EQ(at16(s, 640, 479, 359), expected);
  // The pixels just left and right of the centred area stay black, so the offset is not applied to
  // the background.
  EXPECT_EQ(at16(s, 640, 159, 120), 0);
  EXPECT_EQ(at16(s, 640, 480, 120), 0);
}

TEST_F(Pictures, OverlayItemsAreCopiedAndPlacedOnTheGrid) {
  start(8);
  Soft_OverlayClear();
  char text[8] = "ABC";
  Soft_OverlayText(3, 2, text, 2);
  // Overwrites the caller's buffer after the item was added, so an item that only kept the pointer
  // would now read XYZ.
  std::strcpy(text, "XYZ");
  Soft_OverlayText(0, 0, "long", 9);
  Soft_OverlayBox(1, 1, 3, 2);
  ASSERT_EQ(g_OverlayList.count, 3);
  EXPECT_STREQ(g_OverlayList.item[0].text, "ABC") << "the text is copied";
  EXPECT_EQ(g_OverlayList.item[0].colour, 0x00FF00u);
  EXPECT_EQ(g_OverlayList.item[1].colour, 0xFFFFFFu) << "numbers past 7 draw colour 7";
  EXPECT_EQ(g_OverlayList.item[2].isText, 0);
  // More boxes than the list can take: the count stops at kOverlayItems and the rest are dropped
  // without an error.
  for (int i = 0; i < 200; ++i) Soft_OverlayBox(0, 0, 1, 1);
  EXPECT_EQ(g_OverlayList.count, kOverlayItems);
  Soft_OverlayClear();
  EXPECT_EQ(g_OverlayList.count, 0);
}

// Where the overlay draws: a text at (0, 0) and a box, through the back buffer's DC.
struct Lit {
  // Start values outside the surface, so that the first matching pixel sets all four limits.
  // Without a match, or after a failed lock, count stays 0 and the maxima stay at -1, which the
  // tests then report as a failure.
  int minX = 100000, minY = 100000, maxX = -1, maxY = -1, count = 0;
};
Lit litPixels(IDirectDrawSurface* s, uint8_t index) {
  DDSURFACEDESC d;
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  Lit lit;
  if (s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return lit;
  for (DWORD y = 0; y < d.dwHeight; ++y) {
    for (DWORD x = 0; x < d.dwWidth; ++x) {
      if (static_cast<uint8_t*>(d.lpSurface)[y * d.lPitch + x] != index) continue;
      lit.minX = std::min(lit.minX, int(x));
      lit.minY = std::min(lit.minY, int(y));
      lit.maxX = std::max(lit.maxX, int(x));
      lit.maxY = std::max(lit.maxY, int(y));
      ++lit.count;
    }
  }
  s->Unlock(nullptr);
  return lit;
}

TEST_F(Pictures, OverlayDrawsAtTheOriginOfTheOutput) {
  struct Case {
    int renderHi;
    int x0, y0;
  } cases[] = {{1, 0, 0}, {0, 160, 120}};
  for (const Case& c : cases) {
    start(8, 1, c.renderHi);
    Soft_OverlayClear();
    Soft_OverlayText(0, 0, "W", 2);  // green: palette entry 250
    HDC dc = nullptr;
    ASSERT_EQ(g_Screen.back->GetDC(&dc), DD_OK);
    plat::gdi::SetBkMode(dc, plat::gdi::TRANSPARENT);
    Soft_OverlayDraw(dc);
    // The DC has to be released before litPixels runs, because a DirectDraw surface cannot be
    // locked while its DC is held.
    g_Screen.back->ReleaseDC(dc);
    Lit text = litPixels(g_Screen.back, 250);
    EXPECT_GT(text.count, 0);
    EXPECT_GE(text.minX, c.x0);
    EXPECT_GE(text.minY, c.y0);
    // A few pixels of room, because where the ink of the letter begins inside its cell depends on
    // the font.
    EXPECT_LT(text.minX, c.x0 + 6);
    EXPECT_LT(text.minY, c.y0 + 16);
    Dd_Shutdown();
  }
  // A box from cell (1, 1) to (3, 2) at 640 x 480: left 640/35 - 2, right 4 x 640/35 - 2,
  // top 480/15, bottom 3 x 480/15, drawn with the caller's pen.
  start(8);
  Soft_OverlayClear();
  Soft_OverlayBox(1, 1, 3, 2);
  HDC dc = nullptr;
  ASSERT_EQ(g_Screen.back->GetDC(&dc), DD_OK);
  // Pure green matches palette entry 250, the index that litPixels looks for below.
  plat::win::HPEN pen = plat::gdi::CreatePen(plat::gdi::PS_SOLID, 1, plat::win::RGB(0, 255, 0));
  plat::gdi::HGDIOBJ old = plat::gdi::SelectObject(dc, pen);
  Soft_OverlayDraw(dc);
  // The old pen goes back first, since GDI does not allow a pen to be deleted while it is selected
  // into a DC.
  plat::gdi::SelectObject(dc, old);
  g_Screen.back->ReleaseDC(dc);
  plat::gdi::DeleteObject(pen);
  Lit box = litPixels(g_Screen.back, 250);
  EXPECT_EQ(box.minX, 16);
  // The product is taken before the division: 4 x 640 / 35 is 73, less 2 is 71. Multiplying the
  // rounded cell width 18 by 4 would give 70.
  EXPECT_EQ(box.maxX, 71);
  EXPECT_EQ(box.minY, 32);
  EXPECT_EQ(box.maxY, 96);
}

TEST(BlockCopies, AscendingOrderAndNothingForZero) {
  uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Blk_Copy(bytes, bytes + 4, 0);
  EXPECT_EQ(bytes[4], 5);
  Blk_Copy(bytes, bytes + 4, 4);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), (std::vector<uint8_t>{1, 2, 3, 4, 1, 2, 3, 4}));
  // Overlapping forward: each byte copied is read again, as a byte loop does.
  uint8_t run[6] = {9, 1, 2, 3, 4, 5};
  // The source comes first and the destination second. Here each byte written is the next one
  // read, so the leading 9 runs through the array; a copy that allowed for overlap would give 9,
  // 9, 1, 2, 3, 4.
  Blk_Copy(run, run + 1, 5);
  EXPECT_EQ(std::vector<uint8_t>(run, run + 6), (std::vector<uint8_t>(6, 9)));
  uint8_t back[6] = {0, 1, 2, 3, 4, 5};
  // With the destination below the source, ascending order reads each byte before it is
  // overwritten, so the data simply moves down by one. The last 5 stays because nothing is written
  // there.
  Blk_CopyWithMode(back + 1, back, 5, 0x55);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 5}));
  // The results were already checked before this call, so the copies are complete on return and do
  // not depend on the wait.
  Blk_WaitCopy();
}

}  // namespace
