// Backdrops, pictures and capture: BMPs into DIB sections and the surfaces, the
// panorama's offsets, bands and fills, the select windows, the full-screen
// pictures and logos with their palettes, the fills, and kvpcr.bmp.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "arena/display/backdrop.h"
#include "arena/display/display.h"
#include "arena/display/palette.h"
#include "arena/app/app.h"
#include "content/arena/media.h"
#include "platform/ddraw/testing.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/arena/support/arena_testing.h"
#include "tests/support/process.h"

namespace arena {
namespace {

using content::arena::Bytes;
using content::arena::ColourTable;
using content::arena::IndexPicture;
using namespace plat::ddraw;

plat::win::LRESULT plainProc(plat::win::HWND h, plat::win::UINT m, plat::win::WPARAM w, plat::win::LPARAM l) {
  return plat::win::DefWindowProcA(h, m, w, l);
}

// A picture of w x h whose pixel is f(x, y).
template <class F>
IndexPicture picture(int w, int h, F f) {
  IndexPicture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) p.at(x, y) = static_cast<uint8_t>(f(x, y));
  }
  return p;
}

// Colours that tell the entries apart: entry i is (i, 255 - i, i / 2).
ColourTable colours(int shift = 0) {
  ColourTable t{};
  for (int i = 0; i < 256; ++i) {
    int v = (i + shift) & 0xFF;
    t[static_cast<size_t>(i)] = static_cast<uint32_t>(v) << 16 | static_cast<uint32_t>(255 - v) << 8 |
                               static_cast<uint32_t>(v / 2);
  }
  return t;
}

class BackdropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    plat::ddraw::testing::reset();
    testing::resetArena();
    dir_ = std::make_unique<testsupport::TempDir>("backdrop");
    char buf[PATH_MAX];
    old_ = getcwd(buf, sizeof buf) ? buf : "/";
    ASSERT_EQ(chdir(dir_->path().c_str()), 0);
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "BackdropTest";
    plat::win::RegisterClassA(&wc);
    g_MainWindow = plat::win::CreateWindowExA(0, "BackdropTest", "BackdropTest", plat::win::WS_POPUP, 0, 0, 640, 480,
                                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(Disp_Start(), 1);
    fill(g_BackSurface, 7);
  }
  void TearDown() override {
    Disp_Release();
    plat::clearInjectedFailures();
    plat::ddraw::testing::reset();
    if (chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old_;
  }
  void lowResolution() {
    ASSERT_EQ(Disp_ChangeResolution(1), 1);
    fill(g_BackSurface, 7);
  }
  void write(const std::string& name, const Bytes& bytes) const {
    testsupport::writeFile(dir_->file(name), std::string(bytes.begin(), bytes.end()));
  }
  void writeBmp(const std::string& name, const IndexPicture& p, int shift = 0) const {
    write(name, content::arena::writeBmp8(p, colours(shift)));
  }
  static void fill(IDirectDrawSurface* s, uint32_t colour) {
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof fx);
    fx.dwSize = sizeof fx;
    fx.dwFillColor = colour;
    s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  }
  static uint8_t at(IDirectDrawSurface* s, int x, int y) {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    uint8_t v = static_cast<const uint8_t*>(d.lpSurface)[y * d.lPitch + x];
    s->Unlock(nullptr);
    return v;
  }
  static uint8_t back(int x, int y) { return at(g_BackSurface, x, y); }
  bool opened(const std::string& name) const {
    for (const std::string& l : log_.of("fileopen")) {
      if (l.find("name=\"" + name + "\"") != std::string::npos) return true;
    }
    return false;
  }
  // A panorama of the display mode whose pixels hold their column (mod 256).
  void columnPanorama(const std::string& name) {
    int w = g_DisplayWidth == 320 ? 1280 : 2560, h = g_DisplayWidth == 320 ? 208 : 416;
    writeBmp(name, picture(w, h, [](int x, int) { return x % 256; }));
  }

  std::unique_ptr<testsupport::TempDir> dir_;
  std::string old_;
  plat::testing::LogCapture log_;
  testing::CallRecorder recorder_;
};

TEST_F(BackdropTest, PanoramaHeadingPicksTheStripsAndWraps) {
  columnPanorama("st1_huge.bmp");
  ASSERT_EQ(Bmp_LoadStageBackdrop(1), 1);  // stage index 1 shows stage 1's panorama
  EXPECT_EQ(g_PicturePending[kPicturePanorama], 1u);
  ASSERT_EQ(Bkd_DrawPanorama(512, 0), 1);  // offset 640: strip 1 whole
  EXPECT_EQ(g_PicturePending[kPicturePanorama], 0u);
  EXPECT_EQ(g_PictureBitmaps[kBitmapPanorama], nullptr);
  for (int x : {0, 1, 300, 639}) EXPECT_EQ(back(x, 10), (640 + x) % 256) << x;
  // The strips hold the quarters of the picture.
  EXPECT_EQ(at(g_PanoramaStrips[2], 5, 100), (1280 + 5) % 256);
  // Heading -1: offset 2559, the last column of strip 3 and then strip 0.
  Bkd_DrawPanorama(-1, 0);
  EXPECT_EQ(back(0, 10), 2559 % 256);
  EXPECT_EQ(back(1, 10), 0);
  EXPECT_EQ(back(639, 10), 638 % 256);
  // A full turn is 2048 heading units.
  Bkd_DrawPanorama(2048 + 100, 0);
  EXPECT_EQ(back(0, 10), 125);
  // Palette entries 10-245 came from the picture's table with only 54-117 kept.
  PALETTEENTRY e[256];
  g_DisplayPaletteObject->GetEntries(0, 0, 256, e);
  ColourTable t = colours();
  EXPECT_EQ(e[60].peRed, t[60] >> 16);
  EXPECT_EQ(e[20].peRed, 0);
  EXPECT_EQ(e[20].peGreen, 0);
  EXPECT_EQ(e[200].peGreen, 0);
}

TEST_F(BackdropTest, PanoramaBandsAndFills) {
  struct Case {
    bool low;
    int32_t pitch;
    // Screen rows [from, to): what they show: a picture row (pictureFrom + row
    // - from), the sky (-1), the floor (-2) or what the back surface held (-3).
    struct Span {
      int from, to, pictureFrom;
    } spans[4];
  } cases[] = {
      {false, 0, {{0, 416, 0}, {416, 480, -3}, {0, 0, 0}, {0, 0, 0}}},
      {false, -10, {{0, 406, 10}, {406, 480, -2}, {0, 0, 0}, {0, 0, 0}}},
      {false, 30, {{0, 30, -1}, {30, 446, 0}, {446, 480, -2}, {0, 0, 0}}},
      {false, 200, {{0, 200, -1}, {200, 480, 0}, {0, 0, 0}, {0, 0, 0}}},
      {true, 100, {{0, 100, -1}, {100, 240, 0}, {0, 0, 0}, {0, 0, 0}}},
      {true, 10, {{0, 10, -1}, {10, 218, 0}, {218, 240, -2}, {0, 0, 0}}},
      {true, -300, {{0, 240, -2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.low ? "320 " : "640 ") << c.pitch);
    if (c.low && g_DisplayWidth != 320) lowResolution();
    int w = g_DisplayWidth == 320 ? 1280 : 2560, h = g_DisplayWidth == 320 ? 208 : 416;
    // Rows hold their number + 1; the floor colour (first pixel byte, bottom
    // left) is 250 and the sky colour (last byte, top right) 251.
    writeBmp(c.low ? "st2_big.bmp" : "st2_huge.bmp", picture(w, h, [w, h](int x, int y) {
               if (x == 0 && y == h - 1) return 250;
               if (x == w - 1 && y == 0) return 251;
               return 1 + y % 200;
             }));
    ASSERT_EQ(Bmp_LoadStageBackdrop(2), 1);
    EXPECT_EQ(g_FloorColour, 250u);
    EXPECT_EQ(g_SkyColour, 251u);
    fill(g_BackSurface, 7);
    Bkd_DrawPanorama(0, c.pitch);
    for (const auto& s : c.spans) {
      auto expected = [&s](int row) {
        switch (s.pictureFrom) {
          case -1: return 251;
          case -2: return 250;
          case -3: return 7;
          default: return 1 + (s.pictureFrom + row - s.from) % 200;
        }
      };
      for (int row = s.from; row < s.to; row += std::max(1, (s.to - s.from) / 7)) {
        EXPECT_EQ(back(100, row), expected(row)) << row;
      }
      if (s.to > s.from) {
        EXPECT_EQ(back(100, s.to - 1), expected(s.to - 1)) << s.to - 1;
      }
    }
  }
}

TEST_F(BackdropTest, HoldAndRedrawFlags) {
  columnPanorama("st3_huge.bmp");
  ASSERT_EQ(Bmp_LoadStageBackdrop(3), 1);
  fill(g_PanoramaStrips[0], 9);
  g_PanoramaHold = 1;
  EXPECT_EQ(Bkd_DrawPanorama(0, 0), 1);
  EXPECT_EQ(g_PicturePending[kPicturePanorama], 1u);  // not uploaded yet
  EXPECT_EQ(at(g_PanoramaStrips[0], 3, 3), 9);
  EXPECT_EQ(back(3, 3), 7);
  g_PanoramaHold = 0;
  g_BackdropRedraw = 1;
  EXPECT_EQ(Bkd_DrawPanorama(0, 0), 1);
  EXPECT_EQ(g_PicturePending[kPicturePanorama], 0u);  // uploaded, but nothing drawn
  EXPECT_EQ(at(g_PanoramaStrips[0], 3, 3), 3);
  EXPECT_EQ(back(3, 3), 7);
}

TEST_F(BackdropTest, PanoramaWindowsOfTheSelectScreen) {
  columnPanorama("st1_huge.bmp");
  ASSERT_EQ(Bmp_LoadStageBackdrop(0), 1);
  Bkd_DrawPanorama(0, 0);
  fill(g_BackSurface, 7);
  Bkd_DrawPanoramaWindow(0, 0, 0);
  EXPECT_EQ(back(56, 88), 56);
  EXPECT_EQ(back(56 + 209, 88 + 221), (56 + 209) % 256);
  EXPECT_EQ(back(55, 88), 7);  // nothing outside the window
  EXPECT_EQ(back(56 + 210, 88), 7);
  EXPECT_EQ(back(56, 88 + 222), 7);
  Bkd_DrawPanoramaWindow(0, 0, 1);
  EXPECT_EQ(back(374, 100), 374 % 256);
  // Offset 1952 x 1.25 + 56 = 2496: 64 columns of strip 3, then strip 0 from column 0.
  fill(g_BackSurface, 7);
  Bkd_DrawPanoramaWindow(1952, 0, 0);
  EXPECT_EQ(back(56, 100), 2496 % 256);
  EXPECT_EQ(back(56 + 63, 100), 2559 % 256);
  EXPECT_EQ(back(56 + 64, 100), 0);
  EXPECT_EQ(back(56 + 65, 100), 1);
}

TEST_F(BackdropTest, PanoramaFilesByStageAndResolution) {
  struct Case {
    bool low;
    int index;
    const char* file;  // nullptr: nothing loaded
  } cases[] = {{false, 0, "st1_huge.bmp"}, {false, 1, "st1_huge.bmp"}, {false, 5, "st5_huge.bmp"},
               {false, 8, "st8_huge.bmp"}, {false, 9, "st8_huge.bmp"}, {false, -1, nullptr},
               {false, 10, nullptr},       {true, 0, "st1_big.bmp"},   {true, 9, "st8_big.bmp"}};
  for (const Case& c : cases) {
    if (c.low && g_DisplayWidth != 320) lowResolution();
    log_.clear();
    EXPECT_EQ(Bmp_LoadStageBackdrop(c.index), 0) << c.index;  // no such files here
    if (c.file) {
      EXPECT_TRUE(opened(c.file)) << c.index;
    } else {
      EXPECT_TRUE(log_.of("fileopen").empty()) << c.index;
    }
    EXPECT_EQ(g_PicturePending[kPicturePanorama], 0u);
  }
  log_.clear();
  Bmp_LoadBackgroundChoice(40006);
  EXPECT_TRUE(opened("st1_big.bmp"));
  log_.clear();
  Bmp_LoadBackgroundChoice(40007 + 6);
  EXPECT_TRUE(opened("st7_big.bmp"));
}

TEST_F(BackdropTest, FullScreenPicturesAndRequests) {
  writeBmp("title_eg.bmp", picture(320, 240, [](int x, int y) { return 10 + (x + y) % 200; }), 3);
  ASSERT_EQ(Bmp_LoadTitlePicture(), 1);
  EXPECT_EQ(g_PicturePending[kPictureFull], 1u);
  EXPECT_EQ(PicturePalette[50].peRed, colours(3)[50] >> 16);
  fill(g_WorkSurface, 1);
  Bkd_ShowPicture();
  EXPECT_EQ(g_PicturePending[kPictureFull], 0u);
  EXPECT_EQ(g_PictureBitmaps[kBitmapFull], nullptr);
  // Stretched over the 640 x 480 work surface, indices kept, and copied to the back.
  EXPECT_EQ(at(g_WorkSurface, 2 * 17, 2 * 9), 10 + 26);
  EXPECT_EQ(back(2 * 17 + 1, 2 * 9 + 1), 10 + 26);
  PALETTEENTRY e[256];
  g_DisplayPaletteObject->GetEntries(0, 0, 256, e);
  EXPECT_EQ(e[100].peRed, PicturePalette[100].peRed);
  // Every frame copies the work surface again.
  fill(g_BackSurface, 7);
  Bkd_ShowPicture2();
  EXPECT_EQ(back(0, 0), 10);

  // Requests: a fighter backdrop by index, the title; others only cleared.
  writeBmp("zekr_bk.bmp", picture(64, 48, [](int, int) { return 77; }));
  g_PictureRequest = 1;
  g_PictureRequestIndex = 8;
  EXPECT_EQ(Bmp_LoadRequestedPicture(), 1);
  EXPECT_EQ(g_PictureRequest, 0u);
  EXPECT_EQ(g_BackdropRedraw, 1u);
  EXPECT_EQ(g_PicturePending[kPictureFull], 1u);
  Bkd_ShowPicture();
  EXPECT_EQ(back(639, 479), 77);
  g_BackdropRedraw = 0;
  for (uint32_t request : {3u, 0u}) {
    g_PictureRequest = request;
    log_.clear();
    EXPECT_EQ(Bmp_LoadRequestedPicture(), 0);
    EXPECT_EQ(g_PictureRequest, 0u);
    EXPECT_EQ(g_BackdropRedraw, 0u);
    EXPECT_TRUE(log_.of("fileopen").empty());
  }
  g_PictureRequest = 1;
  g_PictureRequestIndex = 9;  // past the table
  EXPECT_EQ(Bmp_LoadRequestedPicture(), 0);
  g_PictureRequest = 2;
  EXPECT_EQ(Bmp_LoadRequestedPicture(), 1);
}

TEST_F(BackdropTest, TheLogoShowsNothingNewInTheFrameItIsUploaded) {
  writeBmp("zelk.bmp", picture(320, 240, [](int, int) { return 40; }));
  writeBmp("kr7.bmp", picture(320, 240, [](int, int) { return 41; }));
  ASSERT_EQ(Bmp_LoadMakerLogo(), 1);
  Bkd_ShowLogo();
  EXPECT_EQ(back(5, 5), 7);
  EXPECT_EQ(at(g_WorkSurface, 5, 5), 40);
  Bkd_ShowLogo();
  EXPECT_EQ(back(5, 5), 40);
  ASSERT_EQ(Bmp_LoadStudioLogo(), 1);
  Bkd_ShowLogo();
  EXPECT_EQ(back(5, 5), 40);
  Bkd_ShowLogo();
  EXPECT_EQ(back(5, 5), 41);
  Bkd_FillLogoBackground();
  EXPECT_EQ(back(100, 100), 147);
  Bkd_ClearScreen();
  EXPECT_EQ(back(100, 100), 0);
}

TEST_F(BackdropTest, SelectPicturesAndTheTeamBattlePicture) {
  writeBmp("bankin.bmp", picture(320, 240, [](int, int) { return 60; }));
  writeBmp("backsky2.bmp", picture(2560, 416, [](int x, int) { return x % 256; }));
  g_SkyColour = g_FloorColour = 5;
  EXPECT_EQ(Bmp_LoadSelectPictures(), 1);
  Bkd_ShowSelectPicture();
  EXPECT_EQ(back(10, 10), 60);
  EXPECT_EQ(at(g_PanoramaStrips[3], 7, 50), (1920 + 7) % 256);
  EXPECT_EQ(g_SkyColour, 0u);
  EXPECT_EQ(g_FloorColour, 0u);
  // Without the sky picture the result is 0.
  std::remove(dir_->file("backsky2.bmp").c_str());
  EXPECT_EQ(Bmp_LoadSelectPictures(), 0);

  // Team battle: colours 10-235 of t_b_col.bmp into the select palette and the
  // display at once, its picture straight into the work surface.
  write("t_b_col.bmp", content::arena::writeBmp8(picture(4, 4, [](int, int) { return 0; }), colours(9)));
  writeBmp("bankin_t.bmp", picture(320, 240, [](int, int) { return 99; }));
  SelectPalette[240].peRed = 33;
  EXPECT_EQ(Bmp_LoadTeamBattlePicture(), 1);
  EXPECT_EQ(SelectPalette[200].peRed, colours(9)[200] >> 16);
  EXPECT_EQ(SelectPalette[240].peRed, 33);
  PALETTEENTRY e[256];
  g_DisplayPaletteObject->GetEntries(0, 0, 256, e);
  EXPECT_EQ(e[200].peRed, colours(9)[200] >> 16);
  EXPECT_EQ(at(g_WorkSurface, 600, 400), 99);
}

TEST_F(BackdropTest, PicturesThatCannotBeLoadedLeaveEverythingAsItWas) {
  writeBmp("title_eg.bmp", picture(320, 240, [](int, int) { return 10; }));
  ASSERT_EQ(Bmp_LoadTitlePicture(), 1);
  Bkd_ShowPicture();
  Bytes good = content::arena::writeBmp8(picture(8, 8, [](int, int) { return 12; }), colours());
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"empty", Bytes{}},
      {"not BM", [&] { Bytes b = good; b[0] = 'X'; return b; }()},
      {"info size", [&] { Bytes b = good; b[14] = 12; return b; }()},
      {"short pixels", Bytes(good.begin(), good.end() - 9)},
  };
  for (const Case& c : cases) {
    write("title_eg.bmp", c.file);
    EXPECT_EQ(Bmp_LoadTitlePicture(), 0) << c.what;
    EXPECT_EQ(g_PicturePending[kPictureFull], 0u) << c.what;
    Bkd_ShowPicture();
    EXPECT_EQ(back(20, 20), 10) << c.what;  // the work surface kept its picture
  }
  // Counts in the header beyond what the picture holds are not followed: 1000
  // used colours are read as 256, and no more pixels than the DIB holds.
  Bytes loud = good;
  loud[46] = 0xE8;  // used colours 1000
  loud[47] = 0x03;
  loud[34] = 0xFF;  // image size 0xFFFFFF40
  loud[35] = 0xFF;
  loud[36] = 0xFF;
  loud[37] = 0xFF;
  write("title_eg.bmp", loud);
  EXPECT_EQ(Bmp_LoadTitlePicture(), 1);
  Bkd_ShowPicture();
  EXPECT_EQ(back(20, 20), 12);
  EXPECT_EQ(Bmp_StretchToSurface(nullptr, nullptr, 0, 0, 0, 0), static_cast<plat::win::HRESULT>(0x80004005));
}

TEST_F(BackdropTest, ClearingBothBuffersFlipsOnce) {
  uint64_t flips = plat::ddraw::testing::flipCount();
  Bkd_ClearBothBuffers();
  EXPECT_EQ(plat::ddraw::testing::flipCount(), flips + 1);
  // Cleared, shown, and the next buffer cleared too.
  EXPECT_EQ(at(g_PrimarySurface, 0, 0), 0);
  EXPECT_EQ(back(0, 0), 0);
}

TEST_F(BackdropTest, CaptureWritesTheScreenAsAnEightBitBmp) {
  lowResolution();
  // Something to see: a pattern flipped to the front and a palette.
  DDSURFACEDESC d;
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  ASSERT_EQ(g_BackSurface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) static_cast<uint8_t*>(d.lpSurface)[y * d.lPitch + x] = static_cast<uint8_t>(x ^ y);
  }
  g_BackSurface->Unlock(nullptr);
  g_PrimarySurface->Flip(nullptr, DDFLIP_WAIT);
  PALETTEENTRY e[256];
  for (int i = 0; i < 256; ++i) e[i] = PALETTEENTRY{static_cast<uint8_t>(i), 3, static_cast<uint8_t>(255 - i), 0};
  g_DisplayPaletteObject->SetEntries(0, 10, 236, &e[10]);
  Bmp_CaptureScreen();
  std::string file = testsupport::readFile(dir_->file("kvpcr.bmp"));
  ASSERT_EQ(file.size(), 77878u);
  IndexPicture p;
  ColourTable t;
  ASSERT_TRUE(content::arena::readBmp8(Bytes(file.begin(), file.end()), &p, &t));
  EXPECT_EQ(p.width, 320);
  EXPECT_EQ(p.height, 240);
  EXPECT_EQ(p.at(5, 0), 5);
  EXPECT_EQ(p.at(17, 200), 17 ^ 200);
  EXPECT_EQ(t[100], 100u << 16 | 3u << 8 | 155u);
  EXPECT_EQ(static_cast<uint8_t>(file[10]), 0x36);  // pixels at 1078
  EXPECT_EQ(static_cast<uint8_t>(file[11]), 0x04);
  // A capture whose file cannot be made writes nothing.
  std::remove(dir_->file("kvpcr.bmp").c_str());
  plat::injectFailure("CreateFileA", 1);
  Bmp_CaptureScreen();
  EXPECT_FALSE(testsupport::fileExists(dir_->file("kvpcr.bmp")));
}

// A primary surface shorter (and narrower) than the display mode: the capture reads
// only the surface's rows, each at its own screen row, and the rows below it are
// black.
TEST_F(BackdropTest, CaptureOfASurfaceSmallerThanTheScreenReadsOnlyTheSurface) {
  lowResolution();
  DDSURFACEDESC d;
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  ASSERT_EQ(g_PrimarySurface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  const int surfaceRows = static_cast<int>(d.dwHeight), surfaceWidth = static_cast<int>(d.dwWidth);
  for (int y = 0; y < surfaceRows; ++y) {
    for (int x = 0; x < surfaceWidth; ++x) static_cast<uint8_t*>(d.lpSurface)[y * d.lPitch + x] = uint8_t(1 + (x + y) % 200);
  }
  g_PrimarySurface->Unlock(nullptr);
  g_DisplayWidth = surfaceWidth + 16;
  g_DisplayHeight = surfaceRows + 60;
  Bmp_CaptureScreen();
  std::string file = testsupport::readFile(dir_->file("kvpcr.bmp"));
  IndexPicture p;
  ColourTable t;
  ASSERT_TRUE(content::arena::readBmp8(Bytes(file.begin(), file.end()), &p, &t));
  ASSERT_EQ(p.width, surfaceWidth + 16);
  ASSERT_EQ(p.height, surfaceRows + 60);
  struct Case {
    int x, y, value;
  } cases[] = {
      {0, 0, 1},
      {7, 0, 8},
      {3, surfaceRows - 1, 1 + (3 + surfaceRows - 1) % 200},
      {surfaceWidth - 1, 10, 1 + (surfaceWidth - 1 + 10) % 200},
      {surfaceWidth, 10, 0},           // right of the surface
      {5, surfaceRows, 0},             // below the surface
      {5, surfaceRows + 59, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(p.at(c.x, c.y), c.value) << c.x << "," << c.y;
}

TEST_F(BackdropTest, TheDataSetsPicturesLoad) {
  for (const auto& f : content::arena::makePictures()) write(f.name, f.bytes);
  for (bool low : {false, true}) {
    if (low) lowResolution();
    for (int s = 0; s < 10; ++s) {
      ASSERT_EQ(Bmp_LoadStageBackdrop(s), 1) << s;
      EXPECT_EQ(g_FloorColour, static_cast<uint32_t>(g_LastLoadedPixels[0]));
      EXPECT_GE(g_SkyColour, 54u);
      EXPECT_LE(g_SkyColour, 117u);
      Bkd_DrawPanorama(s * 100, 0);
    }
    EXPECT_EQ(Bmp_LoadTitlePicture(), 1);
    EXPECT_EQ(Bmp_LoadDanScreen(), 1);
    EXPECT_EQ(Bmp_LoadMakerLogo(), 1);
    EXPECT_EQ(Bmp_LoadStudioLogo(), 1);
    EXPECT_EQ(Bmp_LoadSelectPictures(), 1);
    EXPECT_EQ(Bmp_LoadTeamBattlePicture(), 1);
    for (uint32_t i = 0; i < 9; ++i) {
      g_PictureRequest = 1;
      g_PictureRequestIndex = i;
      EXPECT_EQ(Bmp_LoadRequestedPicture(), 1) << i;
    }
  }
}

// A header whose sizes cannot be worked out is refused, not computed with: a bit
// count no BMP has, no width, a picture larger than can be counted.
TEST_F(BackdropTest, APictureWithImpossibleSizesIsRefused) {
  const Bytes good = content::arena::writeBmp8(picture(16, 8, [](int x, int) { return x; }), colours(0));
  auto patched = [&](uint32_t at, uint32_t value, int bytes) {
    Bytes b = good;
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return b;
  };
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"bit count 65535, huge sizes", [&] {
         Bytes b = patched(28, 0xFFFF, 2);
         for (int i = 0; i < 4; ++i) b[18 + i] = "\x78\x56\x34\x12"[i];
         for (int i = 0; i < 4; ++i) b[22 + i] = "\x00\x00\x00\x5e"[i];
         return b;
       }()},
      {"bit count 0", patched(28, 0, 2)},
      {"bit count 33", patched(28, 33, 2)},
      {"no width", patched(18, 0, 4)},
      {"a negative width", patched(18, 0xFFFFFFF0u, 4)},
      {"rows beyond counting", patched(22, 0x7FFFFFFF, 4)},
  };
  write("good.bmp", good);
  plat::win::HBITMAP ok = Bmp_LoadDibSection("good.bmp");
  ASSERT_NE(ok, nullptr) << "the unpatched picture loads";
  plat::gdi::DeleteObject(ok);
  for (const Case& c : cases) {
    write("bad.bmp", c.file);
    EXPECT_EQ(Bmp_LoadDibSection("bad.bmp"), nullptr) << c.what;
  }
}

}  // namespace
}  // namespace arena
