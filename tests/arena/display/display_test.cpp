// The display: creation, rebuild and release with injected failures, the two
// display sizes, and the frame pacing under the virtual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "arena/display/display.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/app/app.h"
#include "arena/shell/input.h"
#include "arena/shell/settings.h"
#include "platform/ddraw/testing.h"
#include "platform/mm/testing.h"
#include "platform/gdi/gdi.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/arena/support/arena_testing.h"
#include "arena/display/backdrop.h"

namespace arena {

namespace {

using namespace plat::ddraw;
using testing::CallRecorder;
using Names = std::vector<std::string>;

// Drives Disp_Start, Disp_SetMode, Disp_ChangeResolution and Disp_FramePacing on the test platform
// and checks the results in the game's globals, the surfaces and the captured log. The display
// tests put a popup window in g_MainWindow before starting, and arm a failure before the call it
// is meant to hit. The pacing tests create no display: they write the main mode and fields of
// g_Pacing, then move the virtual clock forward from one call to the next. These globals outlive a
// test, so both fixtures reset them in SetUp, and loops that need a fresh start for every case
// reset them again.
plat::win::LRESULT plainProc(plat::win::HWND h, plat::win::UINT m, plat::win::WPARAM w, plat::win::LPARAM l) {
  return plat::win::DefWindowProcA(h, m, w, l);
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    plat::ddraw::testing::reset();
    testing::resetArena();
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "DisplayTest";
    plat::win::RegisterClassA(&wc);
    window_ = plat::win::CreateWindowExA(0, "DisplayTest", "DisplayTest", plat::win::WS_POPUP, 0, 0, 640, 480,
                                         nullptr, nullptr, nullptr, nullptr);
    // Set after resetArena, which puts the game's globals back; Disp_Start fails without a window
    // here.
    g_MainWindow = window_;
  }
  // The game's globals back to the start, the test's window kept.
  void reset() {
    testing::resetArena();
    g_MainWindow = window_;
  }
  // Runs after tests that have already released the display or whose start failed, so Disp_Release
  // must cope with globals that are already null. Armed failures are cleared so that none reaches
  // the next test.
  void TearDown() override {
    Disp_Release();
    plat::clearInjectedFailures();
    plat::ddraw::testing::reset();
  }
  // Collects the text after "reason=" (7 characters) up to the end of each display-error line, in
  // logged order. The quotes stay in, which is why the expected strings carry them.
  std::vector<std::string> errorReasons() {
    std::vector<std::string> out;
    for (const std::string& l : log_.of("display-error")) out.push_back(l.substr(l.find("reason=") + 7));
    return out;
  }
  static int width(IDirectDrawSurface* s) {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    // DirectDraw uses dwSize to check the structure, so it is set before GetSurfaceDesc is called.
    d.dwSize = sizeof d;
    s->GetSurfaceDesc(&d);
    return static_cast<int>(d.dwWidth);
  }
  static int height(IDirectDrawSurface* s) {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    s->GetSurfaceDesc(&d);
    return static_cast<int>(d.dwHeight);
  }

  // Both are members, so they exist before SetUp and last until after TearDown.
  CallRecorder recorder_;
  plat::testing::LogCapture log_;
  plat::win::HWND window_ = nullptr;
};

TEST_F(DisplayTest, StartCreatesTheFullScreenDisplay) {
  plat::mm::testing::resetJoysticks();
  plat::mm::testing::connectJoystick(plat::mm::JOYSTICKID1, 4);
  ASSERT_EQ(Disp_Start(), 1);
  EXPECT_EQ(g_DisplayReady, 1u);
  EXPECT_EQ(g_DisplayErrorState, 0u);
  EXPECT_EQ(recorder_.names(), Names{});
  EXPECT_EQ(JoystickState[0].present, 1u);  // the joysticks detected
  plat::mm::testing::resetJoysticks();
  ASSERT_NE(g_DirectDraw, nullptr);
  ASSERT_NE(g_PrimarySurface, nullptr);
  ASSERT_NE(g_BackSurface, nullptr);
  ASSERT_NE(g_DisplayPaletteObject, nullptr);
  EXPECT_EQ(plat::win::GetSystemMetrics(plat::win::SM_CXSCREEN), 640);
  EXPECT_EQ(plat::win::GetSystemMetrics(plat::win::SM_CYSCREEN), 480);
  EXPECT_EQ(width(g_BackSurface), 640);
  EXPECT_EQ(height(g_BackSurface), 480);
  // Four strips side by side make up the panorama band: 4 x 640 = 2560, checked below.
  for (IDirectDrawSurface* s : g_PanoramaStrips) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(width(s), 640);
    EXPECT_EQ(height(s), 416);
  }
  ASSERT_NE(g_WorkSurface, nullptr);
  EXPECT_EQ(width(g_WorkSurface), 640);
  EXPECT_EQ(g_PanoramaBandWidth, 2560);
  EXPECT_EQ(g_PanoramaBandHeight, 416);
  EXPECT_EQ(g_DisplayDepth, 8);
  // The back surface is an 8-bit surface of the chain; a flip shows it.
  DDSURFACEDESC d;
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  ASSERT_EQ(g_BackSurface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, 8u);
  // With 8 bits a pixel, the first byte of the surface is the palette index of pixel (0, 0), the
  // one read back after the flip.
  static_cast<uint8_t*>(d.lpSurface)[0] = 42;
  // The lock has to end before the flip; DirectDraw does not flip a surface that is still locked.
  g_BackSurface->Unlock(nullptr);
  ASSERT_EQ(g_PrimarySurface->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  plat::ddraw::testing::Shown shown;
  ASSERT_TRUE(plat::ddraw::testing::shown(&shown));
  EXPECT_EQ(shown.index(0, 0), 42);

  Disp_Release();
  EXPECT_EQ(g_DirectDraw, nullptr);
  EXPECT_EQ(g_PrimarySurface, nullptr);
  EXPECT_EQ(g_BackSurface, nullptr);
  EXPECT_EQ(g_WorkSurface, nullptr);
  EXPECT_EQ(g_PanoramaStrips[3], nullptr);
  EXPECT_EQ(g_DisplayReady, 0u);
}

// Walks the start sequence and breaks it one step later in each case. Five of the steps log a
// reason of their own before the general one; a failed strip or work surface logs the general one
// alone. CreateSurface call 1 is the flip chain, calls 2 to 5 the four strips and call 6 the work
// surface.
TEST_F(DisplayTest, StartFailuresLatchTheErrorAndReleaseEverything) {
  struct Case {
    const char* failure;
    bool noWindow;
    std::vector<std::string> reasons;
  } cases[] = {
      {"DirectDrawCreate", false, {"\"create error\"", "\"DirectDraw Init Failed\""}},
      {"", true, {"\"cooperrative error\"", "\"DirectDraw Init Failed\""}},
      {"IDirectDraw::SetDisplayMode", false, {"\"displaymode error\"", "\"DirectDraw Init Failed\""}},
      {"IDirectDraw::CreateSurface@1", false, {"\"createsurface error\"", "\"DirectDraw Init Failed\""}},
      {"IDirectDraw::CreatePalette", false, {"\"palette error\"", "\"DirectDraw Init Failed\""}},
      {"IDirectDraw::CreateSurface@2", false, {"\"DirectDraw Init Failed\""}},  // a strip
      {"IDirectDraw::CreateSurface@6", false, {"\"DirectDraw Init Failed\""}},  // the work surface
  };
  plat::mm::testing::resetJoysticks();
  plat::mm::testing::connectJoystick(plat::mm::JOYSTICKID1, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    plat::clearInjectedFailures();
    plat::ddraw::testing::reset();
    reset();
    recorder_.clear();
    log_.clear();
    // Has to follow reset(), which puts the test's window back into g_MainWindow.
    if (c.noWindow) g_MainWindow = nullptr;
    std::string f = c.failure;
    if (!f.empty()) {
      // Splits the name from the call number: "IDirectDraw::CreateSurface@6" arms the sixth
      // CreateSurface call, and a name without '@' is armed with 0.
      size_t at = f.find('@');
      plat::injectFailure(f.substr(0, at), at == std::string::npos ? 0 : std::stoi(f.substr(at + 1)));
    }
    EXPECT_EQ(Disp_Start(), 0);
    EXPECT_EQ(errorReasons(), c.reasons);
    EXPECT_EQ(g_DisplayErrorState, 1u);
    EXPECT_EQ(g_DisplayReady, 0u);
    EXPECT_EQ(g_DirectDraw, nullptr);
    EXPECT_EQ(g_PrimarySurface, nullptr);
    EXPECT_EQ(g_BackSurface, nullptr);
    EXPECT_EQ(g_DisplayPaletteObject, nullptr);
    EXPECT_EQ(g_WorkSurface, nullptr);
    for (IDirectDrawSurface* s : g_PanoramaStrips) EXPECT_EQ(s, nullptr);
    // A joystick is connected throughout, so 0 here means that a failed start never got as far as
    // detecting it.
    EXPECT_EQ(JoystickState[0].present, 0u);  // no joystick detection
  }
  plat::mm::testing::resetJoysticks();
}

TEST_F(DisplayTest, RebuildReloadsThePictureOfTheScreen) {
  // The mode alone does not decide. Sub-mode 2 selects the team battle picture in modes 3 and 11,
  // a picture request replaces the title picture in mode 17, and mode 31 picks its logo by the
  // logo byte. The loaders are only compared here, not run.
  struct Case {
    uint32_t mode;
    uint32_t subMode;
    uint32_t request;
    uint8_t logo;
    PictureLoader loader;  // nullptr: the stage backdrop
  } cases[] = {
      {3, 0, 0, 0, Bmp_LoadTitlePicture},      {5, 0, 0, 0, Bmp_LoadTitlePicture},
      {39, 0, 0, 0, Bmp_LoadTitlePicture},     {41, 0, 0, 0, Bmp_LoadTitlePicture},
      {17, 0, 0, 0, Bmp_LoadTitlePicture},     {35, 0, 1, 0, Bmp_LoadRequestedPicture},
      {17, 0, 2, 0, Bmp_LoadRequestedPicture}, {9, 0, 0, 0, Bmp_LoadSelectPictures},
      {26, 0, 0, 0, Bmp_LoadDanScreen},        {31, 0, 0, 2, Bmp_LoadStudioLogo},
      {31, 0, 0, 1, Bmp_LoadMakerLogo},        {11, 0, 0, 0, nullptr},
      {8, 0, 0, 0, nullptr},                   {36, 0, 0, 0, nullptr},
      {3, 2, 0, 0, Bmp_LoadTeamBattlePicture}, {11, 2, 0, 0, Bmp_LoadTeamBattlePicture},
  };
  for (const Case& c : cases) {
    SetRam32(wram::kMainMode, c.mode);
    SetRam8(wram::kLogoPicture, c.logo);
    g_PcSubMode = c.subMode;
    g_PictureRequest = c.request;
    EXPECT_EQ(Disp_ScreenPictureLoader(), c.loader) << c.mode << " " << c.subMode;
  }
  // A rebuild forgets the pictures not yet uploaded, makes the surfaces again and
  // loads the picture of the screen (here the stage backdrop of the last scene).
  ASSERT_EQ(Disp_Start(), 1);
  // Mode 11 with sub-mode 0 is a row of the table with a null loader, so the rebuild takes the
  // backdrop path. The sub-mode must be cleared because the last row left it at 2.
  SetRam32(wram::kMainMode, 11);
  g_PcSubMode = 0;
  g_StageBackdropIndex = 6;
  for (uint32_t& p : g_PicturePending) p = 1;
  recorder_.clear();
  ASSERT_EQ(Disp_SetMode(640, 480, 8), 1);
  EXPECT_EQ(g_DisplayReady, 1u);
  ASSERT_NE(g_BackSurface, nullptr);
  ASSERT_NE(g_WorkSurface, nullptr);
  for (uint32_t p : g_PicturePending) EXPECT_EQ(p, 0u);
  // The stage backdrop of index 6 was asked for (the file is not here).
  bool panorama = false;
  // The attempt to open the file is enough: the rebuild returned 1 above although the picture
  // could not be read.
  for (const std::string& l : log_.of("fileopen")) panorama = panorama || l.find("\"st6_huge.bmp\"") != std::string::npos;
  EXPECT_TRUE(panorama);
}

TEST_F(DisplayTest, RebuildFailures) {
  ASSERT_EQ(Disp_Start(), 1);
  // Armed after Disp_Start, so the count begins here: 1 means the mode change made by the rebuild,
  // not the earlier one made by the start.
  plat::injectFailure("IDirectDraw::SetDisplayMode", 1);
  EXPECT_EQ(Disp_SetMode(640, 480, 8), 0);
  // Unlike a failed start, a failed rebuild logs a single reason; it still latches the error and
  // releases the display.
  EXPECT_EQ(errorReasons(), (std::vector<std::string>{"\"Display Change Failure\""}));
  EXPECT_EQ(g_DisplayErrorState, 1u);
  EXPECT_EQ(g_DirectDraw, nullptr);
  EXPECT_EQ(g_DisplayReady, 0u);

  // Clears the error state latched by the first half; otherwise the check for 1 at the end would
  // prove nothing.
  reset();
  plat::clearInjectedFailures();
  log_.clear();
  ASSERT_EQ(Disp_Start(), 1);
  // The chain is made again; the second surface after it (a strip) fails.
  plat::injectFailure("IDirectDraw::CreateSurface", 2);
  EXPECT_EQ(Disp_SetMode(640, 480, 8), 0);
  EXPECT_EQ(errorReasons(), (std::vector<std::string>{"\"Initializing surface error\""}));
  EXPECT_EQ(g_WorkSurface, nullptr);
  EXPECT_EQ(g_DirectDraw, nullptr);
  EXPECT_EQ(g_DisplayErrorState, 1u);
}

TEST_F(DisplayTest, ResolutionSwitch) {
  ASSERT_EQ(Disp_Start(), 1);
  EXPECT_EQ(Disp_ChangeResolution(1), 1);
  EXPECT_EQ(g_LowResolution, 1);
  EXPECT_EQ(g_DisplayWidth, 320);
  EXPECT_EQ(g_DisplayHeight, 240);
  EXPECT_EQ(width(g_BackSurface), 320);
  EXPECT_EQ(height(g_BackSurface), 240);
  EXPECT_EQ(width(g_PanoramaStrips[0]), 320);
  EXPECT_EQ(height(g_PanoramaStrips[0]), 208);
  EXPECT_EQ(g_PanoramaBandWidth, 1280);
  uint32_t bits;
  // Compares the float by its bits, so no rounding is tolerated. 0x44545F70 and 0x44D45F70 differ
  // only by one in the exponent: about 849.5 at the small size and exactly twice that, about 1699,
  // at the large one.
  std::memcpy(&bits, &ProjectionParams.focalLength, 4);
  EXPECT_EQ(bits, 0x44545F70u);
  // The centres are not exact halves of the large ones: 319 / 2 is 159.5 and 291 / 2 is 145.5,
  // against 160 and 145. They cannot be derived by scaling.
  EXPECT_EQ(ProjectionParams.centreX, 160.0f);
  EXPECT_EQ(ProjectionParams.centreY, 145.0f);
  EXPECT_EQ(ProjectionParams.widthLimit, 321u);
  // The limits are one more than the size, and the height limit sits in the upper 16 bits;
  // lastColumn and lastRow are one less than the size.
  EXPECT_EQ(ProjectionParams.heightLimit, 241u << 16);
  EXPECT_EQ(BackBuffer.width, 320u);
  EXPECT_EQ(BackBuffer.lastColumn, 319u);
  EXPECT_EQ(BackBuffer.lastRow, 239u);
  EXPECT_EQ(BackBuffer.lowResolution, 1u);
  EXPECT_EQ(Disp_ChangeResolution(0), 1);
  EXPECT_EQ(g_LowResolution, 0);
  std::memcpy(&bits, &ProjectionParams.focalLength, 4);
  EXPECT_EQ(bits, 0x44D45F70u);
  EXPECT_EQ(ProjectionParams.nearOffset, 256.0f);
  EXPECT_EQ(ProjectionParams.centreX, 319.0f);
  EXPECT_EQ(ProjectionParams.centreY, 291.0f);
  EXPECT_EQ(ProjectionParams.widthLimit, 641u);
  EXPECT_EQ(ProjectionParams.heightLimit, 481u << 16);
  EXPECT_EQ(BackBuffer.height, 480u);
  EXPECT_EQ(BackBuffer.lowResolution, 0u);
  EXPECT_EQ(width(g_BackSurface), 640);

  struct Case {
    uint16_t selector;
    uint16_t width;
  } selectors[] = {{40003, 640}, {40005, 640}, {40004, 320}, {0, 320}, {40006, 320}};
  // Only 40003 and 40005 of these select the large size; the other values, 0 included, fall to
  // 320.
  for (const Case& c : selectors) {
    Disp_SetSizeParameters(c.selector);
    EXPECT_EQ(g_DisplayWidth, c.width) << c.selector;
  }
}

// --- Frame pacing ------------------------------------------------------------------------------------

class PacingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform(kStartMs);
    testing::resetArena();
  }
  static constexpr uint32_t kStartMs = 1000;
  // One pacing call that reads the clock at `ms`.
  void callAt(uint32_t ms) {
    // The virtual clock counts microseconds from the reset, which stands for kStartMs:
    // callAt(1100) aims at 100000 us. One kVirtualStepUs is held back because reading the clock
    // moves it on by that much. Times passed in must not lie before kStartMs, as the subtraction
    // is unsigned, and must increase from call to call.
    uint64_t target = uint64_t(ms - kStartMs) * 1000;
    uint64_t now = plat::clock::peekUs();
    // A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_GE(target, now + plat::clock::kVirtualStepUs) << "the clock is already past " << ms;
    plat::clock::advanceUs(target - now - plat::clock::kVirtualStepUs);
    Disp_FramePacing();
  }
  // Only writes the mode. The next pacing call compares it with g_Pacing.lastMainMode, so tests
  // that want no calibration set that field to the same value.
  void setMode(uint32_t m) { SetRam32(wram::kMainMode, m); }
};

TEST_F(PacingTest, CalibrationFromSixIntervals) {
  setMode(5);
  callAt(1100);  // the mode changed: calibration restarts; this interval is stale
  EXPECT_EQ(g_Pacing.calibrationStep, 1);
  EXPECT_EQ(g_Pacing.calibrationMisses, 1);
  for (int i = 1; i <= 6; ++i) callAt(1100 + 20 * i);
  EXPECT_EQ(g_Pacing.calibrationStep, 0);
  // Worked out: 6 x 20 = 120, 120 / 5 = 24, 33 - 24 = 9. This is the 9 ms wait expected below.
  EXPECT_EQ(g_Pacing.delay, 33 - 120 / 5);  // six intervals summed, divided by 5
  // The delay is waited at the start of the next call.
  uint32_t before = 1240;
  callAt(before);
  EXPECT_GE(plat::clock::peekUs() / 1000 + kStartMs, before + 9);
}

TEST_F(PacingTest, SlowIntervalsAreMissesAndTenEndTheCalibration) {
  setMode(5);
  uint32_t t = 2000;
  for (int i = 0; i < 10; ++i) {
    callAt(t);
    t += 40;
  }
  // The first call counts as a miss because of its stale interval, and the nine intervals of 40 ms
  // add the rest.
  EXPECT_EQ(g_Pacing.calibrationMisses, 10);
  EXPECT_EQ(g_Pacing.calibrationStep, 0);
  EXPECT_EQ(g_Pacing.calibrationSum, 0);
  EXPECT_EQ(g_Pacing.delay, 0);
  // A calibration with slow averages lowers a delay by one.
  setMode(6);
  callAt(t);
  // Set after the call that notices the new mode, since that call resets the delay to 0.
  g_Pacing.delay = 4;
  // Intervals of 34 ms are still accepted, unlike those of 40. 6 x 34 = 204 and 204 / 5 = 40,
  // which is above 33, so the delay steps from 4 to 3 instead of being computed.
  for (int i = 1; i <= 6; ++i) callAt(t + 34 * i);
  EXPECT_EQ(g_Pacing.delay, 3);
}

TEST_F(PacingTest, ModeChangeResetsDelayAndSkipLevel) {
  setMode(11);
  // Makes the first call see no mode change, so the delay of 7 must survive it.
  g_Pacing.lastMainMode = 11;
  g_Pacing.delay = 7;
  g_Pacing.skipLevel = 0;
  callAt(1500);
  EXPECT_EQ(g_Pacing.delay, 7);
  g_Pacing.skipLevel = 3;
  setMode(12);
  callAt(1600);
  EXPECT_EQ(g_Pacing.skipLevel, 0);
  EXPECT_EQ(g_Pacing.delay, 0);
  EXPECT_EQ(g_Pacing.calibrationStep, 1);
  EXPECT_EQ(g_Pacing.lastMainMode, 12u);
}

TEST_F(PacingTest, TwentyFramesASecondRaiseTheSkipLevelToSeven) {
  setMode(11);
  std::vector<int> levels;
  uint32_t t = 2000;
  callAt(t);
  int lastLevel = 0;
  // Enough frames for nine windows, two more than there are levels, so a level above 7 would show
  // up in the list.
  for (int frame = 0; frame < 7 * 9; ++frame) {
    t += 50;
    callAt(t);
    if (g_Pacing.skipLevel != lastLevel) {
      levels.push_back(g_Pacing.skipLevel);
      lastLevel = g_Pacing.skipLevel;
    }
  }
  // One level per 333 ms window (seven frames of 50 ms), never above 7.
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(g_Pacing.skipLevel, 7);
  EXPECT_EQ(g_Pacing.delay, 0);
  // Level 7 draws one frame in 8, and the logic runs every frame.
  g_Pacing.windowStart = t;  // no window closes during the next eight frames
  int drawn = 0;
  for (int frame = 0; frame < 8; ++frame) {
    t += 10;
    callAt(t);
    // The pattern repeats after eight calls, so the sum is 1 wherever the pattern counter happens
    // to stand.
    drawn += g_DrawThisFrame;
  }
  EXPECT_EQ(drawn, 1);
}

TEST_F(PacingTest, DrawSkipPatternsByLevel) {
  // Indexed by skip level, then by position in the pattern. Level n draws 8 - n frames in 8: level
  // 3 draws five, level 7 one.
  const char* rows[8] = {"11111111", "11110111", "11011101", "11011010",
                         "10101010", "10100100", "10001000", "10000000"};
  for (int level = 0; level < 8; ++level) {
    // Called by hand to turn the clock back and reset the globals for every level; without it
    // callAt would find the clock already past 3010.
    SetUp();
    setMode(11);
    g_Pacing.lastMainMode = 11;
    g_Pacing.skipLevel = level;
    g_Pacing.patternCounter = 0;
    uint32_t t = 3000;
    // Nine calls of 10 ms stay well inside the 333 ms window, so the level under test cannot
    // change midway.
    g_Pacing.windowStart = t;
    std::string drawn, flipped;
    for (int i = 0; i < 9; ++i) {
      t += 10;
      callAt(t);
      drawn += g_DrawThisFrame ? '1' : '0';
      flipped += g_FrameDrawn ? '1' : '0';
    }
    EXPECT_EQ(drawn.substr(0, 8), rows[level]) << level;
    // The ninth call wraps round to the start of the pattern.
    EXPECT_EQ(drawn[8], rows[level][0]);
    // The frame just run is flipped when the previous decision drew it; the
    // first frame after start is never drawn.
    EXPECT_EQ(flipped, std::string("0") + drawn.substr(0, 8)) << level;
  }
}

// One measuring window of frames `frameMs` apart from t = 4000: it closes at the
// first call more than 333 ms after its start, with frames per second = the calls
// in it x 1000 / the time since its start.
TEST_F(PacingTest, FastFramesRaiseTheDelayOrLowerTheSkipLevel) {
  struct Case {
    uint32_t frameMs;
    int startLevel;
    uint32_t fps;  // (calls in the window) x 1000 / (time of the closing call - 4000)
    int delay;
    int levelAfter;
  } cases[] = {
      {10, 0, 100, 6, 0},  // 34 calls in 340 ms: 1, and one for each of > 37, 43, 48, 52, 55
      {20, 0, 50, 4, 0},   // 17 in 340: 1, > 37, > 43, > 48
      {25, 0, 40, 2, 0},   // 14 in 350: 1, > 37
      {30, 0, 33, 1, 0},   // 12 in 360: just above 30
      {10, 3, 100, 0, 2},  // skipping: the level comes down instead, and no delay while it skips
      {33, 0, 30, 0, 0},   // 11 in 363: exactly 30, nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frameMs) + " ms from level " + std::to_string(c.startLevel));
    SetUp();
    setMode(11);
    g_Pacing.lastMainMode = 11;
    g_Pacing.skipLevel = c.startLevel;
    uint32_t t = 4000;
    g_Pacing.windowStart = t;
    // Exactly one window: calls until the first one closes.
    for (int i = 0; i < 200 && g_Pacing.windowStart == 4000; ++i) {
      t += c.frameMs;
      callAt(t);
    }
    // The division drops the fraction: 12 x 1000 / 360 gives 33, and 11 x 1000 / 363 = 30.3 counts
    // as exactly 30, which is why the last row changes nothing.
    EXPECT_EQ(g_Pacing.framesPerSecond, c.fps);
    EXPECT_EQ(g_Pacing.delay, c.delay);
    EXPECT_EQ(g_Pacing.skipLevel, c.levelAfter);
  }
}

TEST_F(PacingTest, SmoothDrawsEveryFrameAndMovesOnlyTheDelay) {
  g_MotionSmooth = 1;
  setMode(11);
  g_Pacing.lastMainMode = 11;
  uint32_t t = 5000;
  g_Pacing.windowStart = t;
  g_Pacing.delay = 2;
  // The window closes once in these eight calls, after seven frames of 50 ms, so the delay can
  // drop by one step only. Mode 11 would otherwise raise the skip level at this speed.
  for (int i = 0; i < 8; ++i) {
    t += 50;
    callAt(t);
    EXPECT_EQ(g_DrawThisFrame, 1u);
    EXPECT_EQ(g_FrameDrawn, 1u);
    EXPECT_EQ(g_Pacing.skipLevel, 0);
  }
  EXPECT_EQ(g_Pacing.delay, 1);  // 20 fps: one lower after the window
  for (int i = 0; i < 30; ++i) {
    t += 50;
    callAt(t);
  }
  EXPECT_EQ(g_Pacing.delay, 0);  // never below 0
  g_Pacing.windowStart = t;
  // At 12 ms a frame the window closes after 28 calls (336 ms), so 40 calls are enough for one
  // adjustment.
  for (int i = 0; i < 40; ++i) {
    t += 12;
    callAt(t);
  }
  EXPECT_GT(g_Pacing.delay, 0);  // fast frames raise it
  EXPECT_EQ(g_Pacing.skipLevel, 0);
}

TEST_F(PacingTest, OtherModesDrawEveryFrame) {
  for (uint32_t mode : {0u, 3u, 8u, 10u, 12u, 13u, 23u}) {
    SetUp();
    setMode(mode);
    g_Pacing.lastMainMode = mode;
    // Starts at a level that would skip every other frame; with lastMainMode already equal, the
    // reset to 0 cannot come from a mode change.
    g_Pacing.skipLevel = 4;
    uint32_t t = 6000;
    for (int i = 0; i < 20; ++i) {
      t += 50;
      callAt(t);
      EXPECT_EQ(g_DrawThisFrame, 1u) << mode;
    }
    EXPECT_EQ(g_Pacing.skipLevel, 0) << mode;
  }
  // And the skipping modes are 7, 9, 11 and 33.
  for (uint32_t mode : {7u, 9u, 11u, 33u}) {
    SetUp();
    setMode(mode);
    g_Pacing.lastMainMode = mode;
    g_Pacing.skipLevel = 7;
    uint32_t t = 7000;
    // Eight calls of 10 ms close no window, so level 7 holds throughout and draws one frame in
    // eight.
    g_Pacing.windowStart = t;
    int drawn = 0;
    for (int i = 0; i < 8; ++i) {
      t += 10;
      callAt(t);
      drawn += g_DrawThisFrame;
    }
    EXPECT_EQ(drawn, 1) << mode;
  }
}

TEST_F(PacingTest, DrawnFramesPerSecond) {
  setMode(11);
  g_Pacing.lastMainMode = 11;
  g_Pacing.skipLevel = 4;  // every other frame drawn
  g_Pacing.patternCounter = 0;
  uint32_t t = 8000;
  g_Pacing.windowStart = t;
  g_DrawThisFrame = 1;
  for (int i = 0; i < 20; ++i) {
    t += 20;
    callAt(t);
    // Stops at the call that closes the window, so both rates checked below belong to that window.
    if (g_Pacing.windowStart != 8000) break;
  }
  EXPECT_EQ(g_Pacing.framesPerSecond, 17u * 1000 / 340);
  // Seventeen calls of 20 ms make 340 ms. Drawing alternates beginning with a drawn frame, so nine
  // of them count: 9000 / 340 gives 26, against 50 for the calls themselves.
  EXPECT_EQ(g_DrawnFps, 9u * 1000 / 340);
}

}  // namespace
}  // namespace arena
