// The DirectDraw screen layer: the four modes, the flip chain and its fallbacks,
// every failing step with its box, the palette and sight set-up, and the rebuilds of
// Setup_ApplyDisplayMode.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "content/lorvantis/pictures.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/vreg.h"
#include "tests/lorvantis/ddraw/shell_fixture.h"

using namespace lorv;
using namespace plat::win;

namespace {

class Screen : public lorvtest::ShellTest {
 protected:
  void SetUp() override {
    lorvtest::ShellTest::SetUp();
    makeWindow();
    writeDataSet();
  }
  bool released() const {
    return !g_Screen.directDraw && !g_Screen.primary && !g_Screen.back && !g_Screen.work && !g_Screen.pictureA &&
           !g_Screen.pictureB && !g_Screen.palette && !g_Screen.font && !g_Screen.pen;
  }
  std::vector<std::string> logOf(const char* kind) const { return log_.of(kind); }
  // Reads the count from the last logged "back=" entry, so when a fallback logs several attempts
  // the latest one wins. It gives -1 if none was logged. The 5 is the length of "back=".
  int backBuffers() const {
    int n = -1;
    for (const std::string& l : log_.of("ddraw")) {
      size_t at = l.find("back=");
      if (at != std::string::npos) n = std::stoi(l.substr(at + 5));
    }
    return n;
  }
};

TEST_F(Screen, InitMakesEverySurfaceOfTheMode) {
  ASSERT_EQ(Dd_Init(), 0);
  EXPECT_NE(g_Screen.directDraw, nullptr);
  EXPECT_NE(g_Screen.primary, nullptr);
  EXPECT_NE(g_Screen.back, nullptr);
  EXPECT_NE(g_Screen.work, nullptr);
  EXPECT_NE(g_Screen.pictureA, nullptr);
  EXPECT_NE(g_Screen.pictureB, nullptr);
  EXPECT_NE(g_Screen.palette, nullptr);
  EXPECT_NE(g_Screen.font, nullptr);
  EXPECT_NE(g_Screen.pen, nullptr);
  // Two back buffers and the primary make the three buffers that the flip count below expects to
  // be cleared.
  EXPECT_EQ(backBuffers(), 2);
  EXPECT_EQ(logOf("display").back().find("mode w=640 h=480 bpp=8") != std::string::npos, true);
  EXPECT_EQ(recorder_.only({"Wave_Init"}), (std::vector<std::string>{"Wave_Init"}));
  EXPECT_EQ(plat::ddraw::testing::flipCount(), 3u) << "the three cleared buffers of the flip chain";
  plat::ddraw::testing::Shown shown;
  ASSERT_TRUE(plat::ddraw::testing::shown(&shown));
  // Each of the 307200 bytes must be 0, which at 8 bits per pixel covers the whole 640 x 480
  // picture.
  EXPECT_EQ(std::count(shown.bytes.begin(), shown.bytes.end(), 0), 640 * 480) << "the flip chain starts black";
  EXPECT_EQ(g_DisplayOutput.width, 640u) << "the rasterizer is set up for the render size";
  EXPECT_EQ(g_DisplayOutput.clip, g_RasterTable.clip);
  EXPECT_EQ(std::vector<int32_t>(g_AvailableModes, g_AvailableModes + 4), (std::vector<int32_t>{1, 1, 1, 1}));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Screen, AMissingModeIsNotOffered) {
  plat::ddraw::testing::setModeAvailable(320, 240, 16, false);
  ASSERT_EQ(Dd_Init(), 0);
  // The last slot belongs to 320 x 240 at 16 bits. Initialisation still succeeds, because the
  // missing mode is not the one being set.
  EXPECT_EQ(std::vector<int32_t>(g_AvailableModes, g_AvailableModes + 4), (std::vector<int32_t>{1, 1, 1, 0}));
}

TEST_F(Screen, FlipChainFallsBackToOneBackBuffer) {
  // Only the first surface call fails, so the second try, with one back buffer instead of two,
  // succeeds.
  plat::injectFailure("IDirectDraw::CreateSurface", 1);
  ASSERT_EQ(Dd_Init(), 0);
  EXPECT_EQ(backBuffers(), 1);
  Dd_Shutdown();
  // Neither video-memory try works: one back buffer in system memory.
  plat::injectFailure("IDirectDraw::CreateSurface", 1);
  plat::injectFailure("IDirectDraw::CreateSurface", 2);
  // Without this, backBuffers() could read the entry of the first Dd_Init, which also had one back
  // buffer.
  log_.clear();
  ASSERT_EQ(Dd_Init(), 0);
  EXPECT_EQ(backBuffers(), 1);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Screen, EveryFailingStepNamesItselfAndReleasesEverything) {
  // When the flip chain succeeds at once, surface calls 2, 3 and 4 make the later surfaces and
  // give SurfaceError1 to 3. If call 1 fails, the retry uses up call 2, so a failure of call 3 is
  // reported as SurfaceError1 instead of SurfaceError2. Failing every call defeats all the flip
  // chain fallbacks and gives CreateSurfaceError.
  struct Case {
    std::vector<std::pair<const char*, int>> inject;  // name, nth call (0 = every call)
    const char* step;
  } cases[] = {
      {{{"DirectDrawCreate", 0}}, "DirectDrawCreateError"},
      {{{"IDirectDraw::SetDisplayMode", 0}}, "SetDisplayMode"},
      {{{"IDirectDraw::CreateSurface", 0}}, "CreateSurfaceError"},
      {{{"IDirectDraw::CreateSurface", 2}}, "SurfaceError1"},
      {{{"IDirectDraw::CreateSurface", 3}}, "SurfaceError2"},
      {{{"IDirectDraw::CreateSurface", 4}}, "SurfaceError3"},
      {{{"IDirectDraw::CreateSurface", 1}, {"IDirectDraw::CreateSurface", 3}}, "SurfaceError1"},
      {{{"IDirectDraw::CreatePalette", 0}}, "CreatePaletteError"},
      {{{"CreateFontA", 0}}, "Create Font Error"},
  };
  for (const Case& c : cases) {
    plat::clearInjectedFailures();
    for (const auto& [name, nth] : c.inject) plat::injectFailure(name, nth);
    // The check below compares the whole list of boxes, so a box left by the previous case would
    // fail this one.
    log_.clear();
    EXPECT_EQ(Dd_Init(), 1) << c.step;
    EXPECT_EQ(boxes(), std::vector<std::string>{std::string("error|DirectDraw Init FAILED ") + c.step}) << c.step;
    // The later steps fail when earlier surfaces already exist, so this shows that a half-built
    // screen is taken down too.
    EXPECT_TRUE(released()) << c.step;
    plat::clearInjectedFailures();
  }
}

TEST_F(Screen, AllFourModes) {
  // Screen size and render size are separate settings. The fifth row repeats the 640 x 480 x 16
  // mode with the small render size, to show that the work surface follows the screen size and not
  // the render size.
  struct Mode {
    int32_t screenHi, renderHi, depth;
    const char* mode;
    int render;
  } modes[] = {{1, 1, 8, "w=640 h=480 bpp=8", 640},
               {0, 0, 8, "w=320 h=240 bpp=8", 320},
               {1, 1, 16, "w=640 h=480 bpp=16", 640},
               {0, 0, 16, "w=320 h=240 bpp=16", 320},
               {1, 0, 16, "w=640 h=480 bpp=16", 320}};
  ASSERT_EQ(Dd_Init(), 0);
  for (const Mode& m : modes) {
    g_ScreenHiRes = m.screenHi;
    g_RenderHiRes = m.renderHi;
    g_ColorDepth = m.depth;
    log_.clear();
    ASSERT_EQ(Dd_SetMode(), 0) << m.mode;
    ASSERT_FALSE(logOf("display").empty());
    EXPECT_NE(logOf("display").back().find(m.mode), std::string::npos);
    // The palette exists at 8 bits only. The rows go from 8 to 16 bits, so the palette of the
    // earlier mode must also be gone.
    EXPECT_EQ(g_Screen.palette != nullptr, m.depth == 8) << m.mode;
    plat::ddraw::DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    // DirectDraw requires dwSize to be filled in before the structure is passed, as it tells the
    // call which layout it is given.
    d.dwSize = sizeof d;
    ASSERT_EQ(g_Screen.work->GetSurfaceDesc(&d), plat::ddraw::DD_OK);
    EXPECT_EQ(d.dwWidth, m.screenHi ? 640u : 320u) << "the work surface has the display mode's size";
    EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, static_cast<DWORD>(m.depth));
  }
}

TEST_F(Screen, FixedPaletteEntriesAndSightColours) {
  ASSERT_EQ(Dd_Init(), 0);
  EXPECT_EQ(g_BasePalette[144].red, 72);
  EXPECT_EQ(g_BasePalette[144].green, 224);
  EXPECT_EQ(g_BasePalette[144].blue, 248);
  EXPECT_EQ(g_BasePalette[156].red, 255);
  EXPECT_EQ(g_BasePalette[156].blue, 0);
  // Sight colours are stored blue, green, red, so index 2 is the red part and index 0 the blue.
  // Entry 158 comes from the first sight and 159 from the second.
  const uint8_t* s1 = g_SightImages[0].colour;
  EXPECT_EQ(g_BasePalette[158].red, s1[2]);
  EXPECT_EQ(g_BasePalette[158].blue, s1[0]);
  EXPECT_EQ(g_BasePalette[159].red, g_SightImages[1].colour[2]);
  plat::gdi::PALETTEENTRY entries[256];
  // These values are read back from the palette object itself, while the ones above come from the
  // g_BasePalette array.
  ASSERT_EQ(g_Screen.palette->GetEntries(0, 0, 256, entries), plat::ddraw::DD_OK);
  EXPECT_EQ(entries[248].peRed, 0);
  EXPECT_EQ(entries[248].peGreen, 255);
  EXPECT_EQ(entries[248].peBlue, 255);
  EXPECT_EQ(entries[252].peRed, 128);
  EXPECT_EQ(entries[254].peGreen, 160);
}

TEST_F(Screen, SixteenBitSightsUseTheColourTable) {
  // Because 7 is odd, multiplying by it modulo 65536 gives each index its own value, so a lookup
  // at a wrong index cannot match by chance. For example, index 32767 gives 229369, which wraps to
  // 32761.
  for (int i = 0; i < 65536; ++i) Colour16Table[i] = static_cast<uint16_t>((i * 7) & 0xFFFF);
  g_ColorDepth = 16;
  ASSERT_EQ(Dd_Init(), 0);
  for (int p = 0; p < 2; ++p) {
    const SightImage& s = g_SightImages[p];
    const uint8_t* c = s.colour;
    // Each part is cut to 5 bits, with red lowest, green times 32 and blue times 1024. Full white
    // gives 31 + 992 + 31744 = 32767, the index expected for pixels of value 255 below.
    uint16_t sightPixel = Colour16Table[c[2] / 8 + (c[1] / 8) * 32 + (c[0] / 8) * 1024];
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < s.width * s.height; ++i) {
      // Pixels of value 0 stay 0 in both image and mask. Any other pixel gets the white entry in
      // the mask, while the image keeps white and the sight colour apart.
      if (s.image8[i] == 0) {
        EXPECT_EQ(s.image16[i], 0);
        EXPECT_EQ(s.mask16[i], 0);
        ++seen[0];
      } else if (s.image8[i] == 255) {
        EXPECT_EQ(s.image16[i], Colour16Table[32767]);
        EXPECT_EQ(s.mask16[i], Colour16Table[32767]);
        ++seen[1];
      } else {
        EXPECT_EQ(s.image16[i], sightPixel);
        EXPECT_EQ(s.mask16[i], Colour16Table[32767]);
        ++seen[2];
      }
    }
    // Each kind of pixel must occur in the sight, or its branch above would have checked nothing.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
  }
}

TEST_F(Screen, ApplyDisplayModeLeavesUnchangedSettingsAlone) {
  ASSERT_EQ(Dd_Init(), 0);
  auto* primary = g_Screen.primary;
  recorder_.clear();
  log_.clear();
  // The arguments are the settings before the change, and the globals hold the new ones. Here they
  // are equal, so nothing may be rebuilt.
  Setup_ApplyDisplayMode(g_ScreenHiRes, g_RenderHiRes, g_ColorDepth);
  EXPECT_TRUE(recorder_.calls().empty());
  EXPECT_TRUE(logOf("display").empty());
  EXPECT_EQ(g_Screen.primary, primary);
}

TEST_F(Screen, ApplyDisplayModeClampsTheAimAt320) {
  ASSERT_EQ(Dd_Init(), 0);
  // Static because the picture state below keeps a raw pointer into these bytes, from which the
  // surface is redrawn.
  static const std::string picture =
      content::lorvantis::writeBmp8(640, 480, {}, std::vector<uint8_t>(640 * 480, 5));
  g_PictureStates[0] = PictureState{{}, 208, 40, reinterpret_cast<const uint8_t*>(picture.data())};
  // The position holds y in the high 16 bits and x in the low 16, so this is x 500, y 400. At the
  // 320 x 240 render size it is clamped to 319, 239.
  g_MousePosition = (400u << 16) | 500u;
  g_RenderHiRes = 0;
  // Null serves as a marker: a rebuild of the plane textures would overwrite it.
  g_PlaneTexturesA[0] = nullptr;
  recorder_.clear();
  Setup_ApplyDisplayMode(1, 1, 8);
  EXPECT_EQ(g_MousePosition, (239u << 16) | 319u);
  EXPECT_EQ(g_PlaneTexturesA[0], nullptr) << "the depth did not change: the plane textures are not rebuilt";
  // Only a surface that held a picture is redrawn (into the 320 x 240 output area).
  auto pixelOf = [](plat::ddraw::IDirectDrawSurface* s, int x, int y) {
    plat::ddraw::DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    EXPECT_EQ(s->Lock(nullptr, &d, plat::ddraw::DDLOCK_WAIT, nullptr), plat::ddraw::DD_OK);
    // Rows are lPitch bytes apart, which may be more than the width, and a pixel is one byte at 8
    // bits.
    uint8_t v = static_cast<uint8_t*>(d.lpSurface)[y * d.lPitch + x];
    s->Unlock(nullptr);
    return v;
  };
  // The picture is value 5 throughout, so 319, 239 is the last pixel inside the output area and
  // 320, 240 lies just outside it.
  EXPECT_EQ(pixelOf(g_Screen.pictureA, 319, 239), 5);
  EXPECT_EQ(pixelOf(g_Screen.pictureA, 320, 240), 0);
  EXPECT_EQ(pixelOf(g_Screen.pictureB, 0, 0), 0);
  EXPECT_EQ(g_PictureStates[0].first, 208u);
  g_MousePosition = (400u << 16) | 500u;
  g_RenderHiRes = 1;
  Setup_ApplyDisplayMode(1, 0, 8);
  // Going back to the larger size leaves 500, 400 alone, as it lies inside 640 x 480.
  EXPECT_EQ(g_MousePosition, (400u << 16) | 500u);
}

TEST_F(Screen, ADepthChangeReloadsTheBackgroundForTheNewDepth) {
  ASSERT_EQ(Dd_Init(), 0);
  // The areas the 16-bit data is converted in, each value 1 (console red 1).
  static std::vector<uint16_t> textures(kTextureTexels16);
  auto* scroll = reinterpret_cast<uint16_t*>(g_StageScrollArea);
  auto* sky = reinterpret_cast<uint16_t*>(g_SkyArea);
  // The sky area starts with the pattern map, sized in bytes and so halved here to count 16-bit
  // values, and the texels follow it.
  const size_t skyValues = kSkyMapBytes / 2 + kSkyTexels16;
  auto fillAll = [&] {
    std::fill(textures.begin(), textures.end(), 1);
    std::fill(scroll, scroll + kStageCells16, 1);
    std::fill(sky, sky + skyValues, 1);
  };
  fillAll();
  g_TextureBuffers[0] = reinterpret_cast<uint8_t*>(textures.data());
  g_TextureBuffers[1] = reinterpret_cast<uint8_t*>(textures.data() + 1000);
  // At each read: which of the texture, scroll and sky data were converted by then.
  std::vector<std::string> convertedAtRead;
  auto converted = [&] {
    // Looks at the last value of each area, so a conversion that stops short does not count as
    // done.
    return std::string(textures.back() != 1 ? "T" : "") + (scroll[kStageCells16 - 1] != 1 ? "C" : "") +
           (sky[skyValues - 1] != 1 ? "S" : "");
  };
  recorder_.on("Ldr_ReadDataFile", [&] { convertedAtRead.push_back(converted()); });
  g_InstallFromCd = 0;
  g_TextureSetIndex = 6;
  g_ScrollSetIndex = 2;
  g_SkySetIndex = 9;
  g_ColorTableSet = 7;
  g_ColorDepth = 16;
  for (int i = 0; i < kPlaneTableEntries; ++i) g_PlaneTextureIndexA[i] = 5;
  recorder_.clear();
  // The old depth, 8, is passed while g_ColorDepth already says 16, and this difference triggers
  // the reload.
  Setup_ApplyDisplayMode(1, 1, 8);
  EXPECT_EQ(recorder_.only({"Ldr_ReadDataFile", "Ldr_ReadFileAt"}), std::vector<std::string>(4, "Ldr_ReadDataFile"));
  EXPECT_EQ(g_PlaneTexturesA[0], &kPlaneTextures16[5]) << "the plane textures point into the 16-bit table";
  EXPECT_EQ(g_ColorTableSet, 7) << "the texture-entry rows of the set were copied again, its own last";
  EXPECT_EQ(convertedAtRead, (std::vector<std::string>{"", "", "T", "TC"}))
      << "each file's data is converted right after it is read";
  EXPECT_EQ(converted(), "TCS");
  EXPECT_EQ(textures[0], Colour16Table[1]);
  EXPECT_EQ(scroll[kStageCells16 - 1], Colour16Table[1]);
  EXPECT_EQ(sky[0], 1) << "the sky's pattern map is not converted";
  EXPECT_EQ(sky[kSkyMapBytes / 2], Colour16Table[1]);
  // Puts the marker value 1 back everywhere, so that a conversion during the next change would
  // show.
  fillAll();
  // Back to 8 bits, from a CD that is not there: nothing can be read, nothing converted.
  g_InstallFromCd = 1;
  g_TextureSetIndex = 0;
  g_ScrollSetIndex = 3;  // names no scroll set
  g_ColorTableSet = 2;
  g_ColorDepth = 8;
  recorder_.clear();
  Setup_ApplyDisplayMode(1, 1, 16);
  EXPECT_TRUE(recorder_.only({"Ldr_ReadDataFile", "Ldr_ReadFileAt"}).empty());
  EXPECT_EQ(g_PlaneTexturesA[0], &kPlaneTextures8[5]);
  EXPECT_EQ(g_ColorTableSet, 2);
  EXPECT_EQ(converted(), "") << "nothing converted at 8 bits";
  g_TextureBuffers[0] = g_TextureBuffers[1] = nullptr;
}

TEST_F(Screen, ALaterFailureEndsTheRunThroughTheCloseMessage) {
  ASSERT_EQ(Dd_Init(), 0);
  // Dd_Init has already set a mode, so the failure hits the next call, the one inside Dd_SetMode.
  plat::injectFailure("IDirectDraw::SetDisplayMode", 1);
  EXPECT_EQ(Dd_SetMode(), 1);
  EXPECT_EQ(boxes().back(), "error|DirectDraw Init FAILED SetDisplayMode");
  EXPECT_TRUE(released());
  uint64_t flips = plat::ddraw::testing::flipCount();
  // With the display switched on, the missing surfaces are what must keep Frm_Compose from
  // flipping.
  g_DisplayOn = 1;
  EXPECT_EQ(Frm_Compose(), 0);
  EXPECT_EQ(plat::ddraw::testing::flipCount(), flips) << "nothing is drawn without surfaces";
  EXPECT_EQ(Dd_SetMode(), 1) << "no display object is left to set a mode with";
  MSG msg;
  bool closing = false;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) closing = closing || msg.message == WM_CLOSE;
  EXPECT_TRUE(closing);
}

}  // namespace
