// The NV1 build's sound effects on the card's wave device (the 20 handles, the
// private messages, the handle choice, loops and stops, effects played in order with
// their done messages on the virtual clock), and its movie window and CD music.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/lorvantis/wave.h"
#include "lorvantis/front/services.h"
#include "content/lorvantis/wave_lists.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/media.h"
#include "lorvantis/nv1/shell.h"
#include "lorvantis/nv1/wave.h"
#include "padsetup/setdialog.h"
#include "platform/mm/mixer.h"
#include "platform/mm/testing.h"
#include "platform/mm/waveout.h"
#include "platform/nv1/testing.h"
#include "platform/win/backend.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/platform/mm/media_files.h"
#include "tests/support/process.h"

using namespace lorv;
namespace cl = content::lorvantis;

// The shell links the device dialog's import; these tests never open the dialog.
extern "C" int32_t SetDialog(plat::win::HINSTANCE, plat::win::HWND, uint32_t, padsetup::PadSetupRecord*,
                             padsetup::GamepadPollFn) {
  ADD_FAILURE() << "the device dialog was opened";
  return 0;
}

namespace {

plat::win::LRESULT testProc(plat::win::HWND h, plat::win::UINT m, plat::win::WPARAM w, plat::win::LPARAM l) {
  if (m == plat::win::MM_WOM_DONE) {
    Wout_HeaderDone(w, l);
    return 0;
  }
  return plat::win::DefWindowProcA(h, m, w, l);
}

class NvMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform(0);
    plat::mm::testing::reset();
    plat::mixer::testing::reset();
    plat::win::SetCurrentDirectoryA(plat::win::WindowsPath(dir_.path()).c_str());
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = testProc;
    wc.lpszClassName = "NvMediaTest";
    plat::win::RegisterClassA(&wc);
    g_MainWindow = plat::win::CreateWindowExA(0, "NvMediaTest", "NvMediaTest", plat::win::WS_POPUP, 0, 0, 640, 400,
                                              nullptr, nullptr, nullptr, nullptr);
    for (auto& slot : g_WoutEffects) slot = nullptr;
    std::memset(g_WoutEffectBytes, 0, sizeof g_WoutEffectBytes);
    std::memset(g_WoutOwner, 0, sizeof g_WoutOwner);
    g_CdOpen = 0;
    g_NvMovieDevice = 0;
    g_NvMovieWindow = nullptr;
    g_MoviePaused = 0;
    g_DisplayState = kNvDisplayNormal;
    plat::nv1::testing::reset();
    ASSERT_EQ(Nv_Init(g_MainWindow), 0);
  }
  void TearDown() override {
    Wout_Close();
    Music_Close();
    Avi_Close(g_MainWindow);
    Nv_Close();
    plat::nv1::testing::reset();
    plat::mm::testing::reset();
    plat::mixer::testing::reset();
    plat::clearInjectedFailures();
  }

  // An effect file: `frames` samples of `bits` at `rate`.
  void writeEffect(const std::string& name, uint32_t rate, int bits, uint32_t frames, int64_t dataSize = -1) {
    std::string samples(frames * (bits / 8), '\x40');
    testsupport::writeFile(dir_.file(name), cl::writeWave(1, rate, bits, samples, dataSize));
  }
  // Every file of the common list as 0.1 s at 7500 Hz, 8-bit.
  void writeCommonList() {
    for (const WaveListEntry* e = kWaveListCommon; (e->word & 0xFF) < 80; ++e) writeEffect(e->fileName, 7500, 8, 750);
  }
  // Moves the clock on, lets the devices see it and delivers their messages.
  void after(uint64_t ms) {
    plat::clock::advanceUs(ms * 1000);
    plat::backend::pollClockedSources();
    plat::win::MSG m;
    while (plat::win::PeekMessageA(&m, nullptr, 0, 0, plat::win::PM_REMOVE)) plat::win::DispatchMessageA(&m);
  }
  static bool busy(int handle) { return g_WoutHeaders[handle] && g_WoutHeaders[handle]->lpData != nullptr; }
  static int busyCount() {
    int n = 0;
    for (int i = 0; i < kWoutHandles; ++i) n += busy(i) ? 1 : 0;
    return n;
  }
  static int slotOf(const char* name) {
    for (const WaveListEntry* e = kWaveListCommon; (e->word & 0xFF) < 80; ++e) {
      if (std::strcmp(e->fileName, name) == 0) return static_cast<int>(e->word & 0xFF);
    }
    return -1;
  }

  testsupport::TempDir dir_{"nvmedia"};
};

TEST_F(NvMedia, TheCardsDeviceOpensTwentyHandlesOrAsManyAsItCan) {
  ASSERT_EQ(Wout_Open(g_MainWindow), 1);
  EXPECT_EQ(g_WoutCount, 20);
  EXPECT_EQ(plat::mm::testing::openWaveOutHandles(), 20);
  Wout_Close();
  EXPECT_EQ(plat::mm::testing::openWaveOutHandles(), 0);

  // The sixth open fails: five handles play.
  plat::injectFailure("waveOutOpen", 6);
  ASSERT_EQ(Wout_Open(g_MainWindow), 1);
  EXPECT_EQ(g_WoutCount, 5);
  Wout_Close();
  plat::clearInjectedFailures();

  // Another wave device does not know the hello message.
  plat::injectFailure("waveOutMessage", 1);
  EXPECT_EQ(Wout_Open(g_MainWindow), 0);
  Wout_Close();
  EXPECT_EQ(plat::mm::testing::openWaveOutHandles(), 0);
}

TEST_F(NvMedia, EffectsPlayInOrderAndTheirHandlesComeBackIdleOnTheDoneMessage) {
  writeCommonList();
  ASSERT_EQ(Wout_Open(g_MainWindow), 1);
  ASSERT_EQ(Wout_LoadStageSet(0), 1);
  const int a = slotOf("U-GUN01.wav"), b = slotOf("u-shoot.wav");
  Wout_Play(a);
  after(50);
  Wout_Play(b);
  // The first idle 8-bit handle each time.
  EXPECT_TRUE(busy(1));
  EXPECT_TRUE(busy(2));
  EXPECT_EQ(g_WoutOwner[1], a);
  EXPECT_EQ(g_WoutOwner[2], b);
  after(60);  // a is done after 100 ms
  EXPECT_FALSE(busy(1));
  EXPECT_TRUE(busy(2));
  after(50);
  EXPECT_EQ(busyCount(), 0);
  // The idle handle 1 takes the next effect again.
  Wout_Play(b);
  EXPECT_TRUE(busy(1));
}

TEST_F(NvMedia, HandleChoiceLoopsAndStops) {
  writeCommonList();
  writeEffect("HELI-1.wav", 7500, 8, 750);          // a looping slot
  writeEffect("U-AUTO.wav", 22050, 8, 2205);        // another rate
  writeEffect("U-MAGNUM.wav", 7500, 16, 750);       // 16-bit
  ASSERT_EQ(Wout_Open(g_MainWindow), 1);
  Wout_LoadStageSet(0);
  const int heli = slotOf("HELI-1.wav"), autoShot = slotOf("U-AUTO.wav"), magnum = slotOf("U-MAGNUM.wav");
  const int gun = slotOf("U-GUN01.wav");

  // A looping effect plays on for an hour, until its slot is stopped.
  Wout_Play(heli);
  after(3600 * 1000);
  EXPECT_TRUE(busy(1));
  EXPECT_EQ(g_WoutHeaders[1]->dwLoops, kWoutLoops);
  Wout_Stop(heli);
  after(0);
  EXPECT_FALSE(busy(1));

  // The same 8-bit effect twice plays on two handles; one stop resets both.
  Wout_Play(gun);
  Wout_Play(gun);
  EXPECT_TRUE(busy(1) && busy(2));
  Wout_Stop(gun);
  after(0);
  EXPECT_EQ(busyCount(), 0);

  // An effect at 22050 samples a second is sent the rate 192675 (22050 Hz on the card).
  Wout_Play(autoShot);
  EXPECT_EQ(plat::mm::testing::waveOutRate(g_WoutHandles[1]), 22050u);
  after(110);
  EXPECT_EQ(busyCount(), 0);

  // A 16-bit effect always takes handle 0; a second one while it plays takes over.
  Wout_Play(magnum);
  EXPECT_TRUE(busy(0));
  after(50);
  Wout_Play(magnum);
  after(0);  // the first one's late done message leaves the new one alone
  EXPECT_TRUE(busy(0));
  after(60);
  EXPECT_TRUE(busy(0));
  after(50);
  EXPECT_FALSE(busy(0));

  // With all 19 8-bit handles busy a request is dropped.
  for (int i = 0; i < 19; ++i) Wout_Play(heli);
  EXPECT_EQ(busyCount(), 19);
  Wout_Play(gun);
  EXPECT_EQ(busyCount(), 19);
  Wout_StopAll();
  after(0);
  EXPECT_EQ(busyCount(), 0);
}

TEST_F(NvMedia, EffectFilesThatAreMissingShortOrLyingAreSafe) {
  writeCommonList();
  writeEffect("U-GUN01.wav", 7500, 8, 750, 5000000);  // claims far more than it has
  testsupport::writeFile(dir_.file("u-shoot.wav"), std::string(30, 'x'));  // shorter than its header
  std::remove(dir_.file("U-AUTO.wav").c_str());
  ASSERT_EQ(Wout_Open(g_MainWindow), 1);
  Wout_LoadStageSet(0);
  Wout_Play(slotOf("U-GUN01.wav"));
  ASSERT_TRUE(busy(1));
  EXPECT_EQ(g_WoutHeaders[1]->dwBufferLength, 750u);
  Wout_Play(slotOf("u-shoot.wav"));
  Wout_Play(slotOf("U-AUTO.wav"));
  Wout_Play(kEffectSlots);  // no such slot
  EXPECT_EQ(busyCount(), 1);
  // The effects of the next set follow the common ones in the area; a reload stops
  // what plays from it first.
  Wout_LoadStageSet(1);
  after(0);
  EXPECT_EQ(busyCount(), 0);
  EXPECT_EQ(g_WoutEffects[slotOf("U-GUN01.wav")], g_WoutEffectArea);
}

// --- Movie and CD music -----------------------------------------------------------------------

TEST_F(NvMedia, TheMovieWindowIsCentredInTheClientAreaAndPausingTakesOneStop) {
  mediatest::AviDesc movie;
  movie.frames = 100;
  ASSERT_TRUE(mediatest::writeAvi(dir_.file("open320.avi"), movie));
  g_MovieSize = kMovieNormal;
  Avi_StartOpening();
  ASSERT_EQ(g_DisplayState, kNvDisplayMovie);
  ASSERT_NE(g_NvMovieWindow, nullptr);
  plat::win::RECT r{};
  struct Case {
    int32_t width, height, x, y;
  };
  // The 640 x 400 client: the normal size at (160, 100), the double size at 0, 0.
  for (const Case& c : {Case{320, 200, 160, 100}, Case{640, 400, 0, 0}}) {
    Avi_CenterMovieWindow(g_MainWindow, c.width, c.height);
    plat::win::GetWindowRect(g_NvMovieWindow, &r);
    EXPECT_EQ(r.right - r.left, c.width);
    EXPECT_EQ(r.bottom - r.top, c.height);
    plat::win::POINT at{r.left, r.top};
    plat::win::ScreenToClient(g_MainWindow, &at);
    EXPECT_EQ(at.x, c.x) << c.width;
    EXPECT_EQ(at.y, c.y) << c.width;
  }
  // The stop that the pause causes is only the pause; the next one ends the movie.
  Avi_PauseMovie();
  Avi_StopOpening();
  EXPECT_EQ(g_DisplayState, kNvDisplayMovie);
  EXPECT_EQ(g_MoviePaused, 0);
  Avi_StopOpening();
  EXPECT_EQ(g_DisplayState, kNvDisplayMovieEnded);
  EXPECT_EQ(g_NvMovieDevice, 0u);
}

TEST_F(NvMedia, AMovieThatCannotOpenIsReportedAndCountsAsEnded) {
  plat::testing::LogCapture log;
  Avi_StartOpening();
  EXPECT_EQ(g_DisplayState, kNvDisplayMovieEnded);
  bool boxed = false;
  for (const std::string& line : log.lines()) boxed |= line.find("open error") != std::string::npos;
  EXPECT_TRUE(boxed);
}

TEST_F(NvMedia, WithoutACdEveryMusicCallReturnsAndReArmsTheDeadline) {
  plat::injectFailure("MCI_OPEN", 1);
  Music_Open();
  EXPECT_EQ(g_CdOpen, 0);
  using Call = void (*)();
  for (Call call : {Call{[] { Music_PlayTrack(3, 15); }}, Call{Music_PauseKeepTimer}, Call{Music_PauseAndKillTimer},
                    Call{Music_Resume}, Call{Music_PlayCurrent}}) {
    g_FrameDeadline = -1.0;
    const double before = Nv_ReadTimer();
    call();
    EXPECT_GT(g_FrameDeadline, before);
    EXPECT_LT(g_FrameDeadline, Nv_ReadTimer());
  }
}

}  // namespace
