// The wave output device: headers played in the order written, returned as
// MM_WOM_DONE on the virtual clock (loops counted), reset returning what is queued,
// the card's private messages (hello and playback rate), and the header rules.
#include <gtest/gtest.h>

#include <vector>

#include "platform/mm/mixer.h"
#include "platform/mm/testing.h"
#include "platform/mm/waveout.h"
#include "platform/win/backend.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"

namespace {

using namespace plat::mm;
using plat::win::HWND;

plat::win::LRESULT plainProc(HWND h, plat::win::UINT m, plat::win::WPARAM w, plat::win::LPARAM l) {
  return plat::win::DefWindowProcA(h, m, w, l);
}

class WaveOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform(0);
    plat::mm::testing::reset();
    plat::mixer::testing::reset();
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "WaveTest";
    plat::win::RegisterClassA(&wc);
    window_ = plat::win::CreateWindowExA(0, "WaveTest", "WaveTest", plat::win::WS_POPUP, 0, 0, 64, 64, nullptr,
                                         nullptr, nullptr, nullptr);
    samples_.assign(7500, 0x80);
  }
  void TearDown() override {
    plat::mm::testing::reset();
    plat::mixer::testing::reset();
    plat::clearInjectedFailures();
  }

  HWAVEOUT open(WORD bits = 8, DWORD rate = 7500) {
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, rate, rate * bits / 8, static_cast<WORD>(bits / 8), bits, 0};
    HWAVEOUT h = nullptr;
    EXPECT_EQ(waveOutOpen(&h, 0, &f, reinterpret_cast<DWORD_PTR>(window_), 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    return h;
  }
  // A header over `bytes` of the samples (one second at 7500 8-bit samples).
  WAVEHDR header(DWORD bytes, DWORD loops = 0) {
    WAVEHDR h{};
    h.lpData = reinterpret_cast<char*>(samples_.data());
    h.dwBufferLength = bytes;
    if (loops) {
      h.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
      h.dwLoops = loops;
    }
    return h;
  }
  void write(HWAVEOUT w, WAVEHDR& h) {
    ASSERT_EQ(waveOutPrepareHeader(w, &h, sizeof h), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(w, &h, sizeof h), MMSYSERR_NOERROR);
  }
  // Moves the clock on and lets the device see it; the headers returned, in order.
  std::vector<WAVEHDR*> after(uint64_t ms) {
    plat::clock::advanceUs(ms * 1000);
    plat::backend::pollClockedSources();
    std::vector<WAVEHDR*> out;
    plat::win::MSG m;
    while (plat::win::PeekMessageA(&m, nullptr, plat::win::MM_WOM_DONE, plat::win::MM_WOM_DONE, plat::win::PM_REMOVE)) {
      EXPECT_EQ(m.hwnd, window_);
      out.push_back(reinterpret_cast<WAVEHDR*>(m.lParam));
    }
    return out;
  }

  HWND window_ = nullptr;
  std::vector<uint8_t> samples_;
};

using Headers = std::vector<WAVEHDR*>;

TEST_F(WaveOutTest, HeadersPlayInOrderAndComeBackDoneWhenTheirTimeHasPassed) {
  HWAVEOUT w = open();
  WAVEHDR a = header(7500), b = header(3750);  // 1 s, then 0.5 s
  write(w, a);
  write(w, b);
  EXPECT_EQ(plat::mm::testing::queuedWaveHeaders(w), 2);
  EXPECT_TRUE(a.dwFlags & WHDR_INQUEUE);
  EXPECT_EQ(after(990), Headers{});
  EXPECT_EQ(after(20), Headers{&a});
  EXPECT_TRUE(a.dwFlags & WHDR_DONE);
  EXPECT_FALSE(a.dwFlags & WHDR_INQUEUE);
  EXPECT_FALSE(b.dwFlags & WHDR_DONE);
  EXPECT_EQ(after(400), Headers{});
  EXPECT_EQ(after(200), Headers{&b});
  EXPECT_EQ(plat::mm::testing::queuedWaveHeaders(w), 0);
  // The device names its next due time for the headless waits.
  WAVEHDR c = header(750);
  write(w, c);
  EXPECT_EQ(plat::backend::nextClockedDueUs(), plat::clock::peekUs() + 100000);
  EXPECT_EQ(after(100), Headers{&c});
  EXPECT_EQ(waveOutClose(w), MMSYSERR_NOERROR);
}

TEST_F(WaveOutTest, ALoopingHeaderPlaysItsLoopCountOrUntilReset) {
  HWAVEOUT w = open();
  WAVEHDR three = header(750, 3);  // 0.1 s, three times
  write(w, three);
  EXPECT_EQ(after(290), Headers{});
  EXPECT_EQ(after(20), Headers{&three});
  WAVEHDR forever = header(750, 100000000);
  write(w, forever);
  EXPECT_EQ(after(3600 * 1000), Headers{});
  EXPECT_EQ(plat::mixer::testing::playingVoices(), 1);
  EXPECT_EQ(waveOutClose(w), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutUnprepareHeader(w, &forever, sizeof forever), WAVERR_STILLPLAYING);
  // Reset returns the header at once and stops the sound.
  EXPECT_EQ(waveOutReset(w), MMSYSERR_NOERROR);
  EXPECT_EQ(plat::mixer::testing::playingVoices(), 0);
  EXPECT_EQ(after(0), Headers{&forever});
  EXPECT_EQ(waveOutUnprepareHeader(w, &forever, sizeof forever), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(w), MMSYSERR_NOERROR);
  EXPECT_FALSE(isWaveOutHandle(w));
}

TEST_F(WaveOutTest, TheCardAnswersItsPrivateMessagesAndSetsTheRate) {
  HWAVEOUT w = open();
  EXPECT_EQ(waveOutMessage(w, kWaveMessageHello, 0x80008000, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutMessage(w, 0x1234, 0, 0), MMSYSERR_NOTSUPPORTED);
  // 22050 samples a second is 192675 / 65536 of 7500.
  EXPECT_EQ(waveOutMessage(w, kWaveMessageSetRate, 192675, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(plat::mm::testing::waveOutRate(w), 22050u);
  // At that rate 7500 samples take 340 ms.
  WAVEHDR a = header(7500);
  write(w, a);
  EXPECT_EQ(after(330), Headers{});
  EXPECT_EQ(after(20), Headers{&a});
  plat::injectFailure("waveOutMessage");
  EXPECT_EQ(waveOutMessage(w, kWaveMessageHello, 0x80008000, 0), MMSYSERR_NOTSUPPORTED);
}

TEST_F(WaveOutTest, BadCallsAreRefused) {
  HWAVEOUT w = open();
  WAVEHDR h = header(100);
  EXPECT_EQ(waveOutWrite(w, &h, sizeof h), WAVERR_UNPREPARED);
  EXPECT_EQ(waveOutPrepareHeader(w, &h, 16), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveOutWrite(nullptr, &h, sizeof h), MMSYSERR_INVALHANDLE);
  WAVEFORMATEX adpcm{2, 1, 7500, 7500, 1, 4, 0};
  HWAVEOUT other = nullptr;
  EXPECT_EQ(waveOutOpen(&other, 0, &adpcm, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
  WAVEFORMATEX pcm{WAVE_FORMAT_PCM, 1, 7500, 7500, 1, 8, 0};
  EXPECT_EQ(waveOutOpen(&other, 3, &pcm, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
  plat::injectFailure("waveOutOpen", 1);
  EXPECT_EQ(waveOutOpen(&other, 0, &pcm, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
  // An empty header comes back at once.
  WAVEHDR empty = header(0);
  write(w, empty);
  EXPECT_EQ(after(0), Headers{&empty});
  // A handle's volume calls take the handle.
  DWORD volume = 0;
  EXPECT_EQ(waveOutGetVolume(w, &volume), MMSYSERR_NOERROR);
  EXPECT_EQ(plat::mm::testing::openWaveOutHandles(), 1);
}

}  // namespace
