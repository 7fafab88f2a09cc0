// The DirectSound stand-in as the programs use it: static buffers filled through
// Lock, played once or looping at their own frequency, volume and pan, stopped and
// rewound, with the lost-buffer path and the failures the programs report.
#include "platform/dsound/dsound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dsound/testing.h"
#include "platform/mm/mm.h"
#include "platform/mm/testing.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"

using namespace plat::dsound;
using plat::win::HWND;
using plat::win::WORD;

namespace {

// Fills sound buffers with generated samples, plays them, and then either pulls the mixed output
// or advances the test clock to check what is heard and where the cursors stand. tone() and
// constant() produce sample bytes, make() writes them into a new buffer through Lock and Unlock,
// and mix() returns interleaved 16-bit stereo for meanPeriod() and peak() to measure. The fixture
// resets the platform, sound and multimedia state around each test, since that state lives outside
// the fixture and would carry over.
constexpr DWORD kEffectFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
// Static 0x02, frequency 0x20, pan 0x40 and volume 0x80 add up to 0xE2, so a changed constant
// stops the build here.
static_assert(kEffectFlags == 0xE2, "the flags the programs ask for");

// The block size is the bytes of one frame over all channels: two channels of 16 bits give 4, and
// at 22050 frames per second that makes 88200 bytes per second.
WAVEFORMATEX pcm(DWORD rate, WORD channels, WORD bits) {
  WORD align = static_cast<WORD>(channels * bits / 8);
  return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

// One channel of a tone, as the buffer's sample format holds it.
std::vector<uint8_t> tone(double hz, DWORD rate, WORD channels, WORD bits, DWORD frames, double amplitude = 0.5) {
  std::vector<uint8_t> out;
  for (DWORD i = 0; i < frames; ++i) {
    double s = amplitude * std::sin(2.0 * M_PI * hz * i / rate);
    // Each channel gets the same sample, so a stereo buffer carries the tone on both sides.
    for (WORD c = 0; c < channels; ++c) {
      if (bits == 8) {
        // 8-bit PCM is unsigned with silence at 128; an amplitude of 0.5 swings between about 65
        // and 192.
        out.push_back(static_cast<uint8_t>(std::lround(128.0 + 127.0 * s)));
      } else {
        // 16-bit PCM is signed around 0 and stored low byte first.
        int16_t v = static_cast<int16_t>(std::lround(32767.0 * s));
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
      }
    }
  }
  return out;
}

// Repeats one 16-bit value, low byte first. A flat signal looks the same at whatever position it
// is sampled, so a gain can be read straight from an output value.
std::vector<uint8_t> constant(int16_t value, DWORD frames, WORD channels = 1) {
  std::vector<uint8_t> out;
  for (DWORD i = 0; i < frames * channels; ++i) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  return out;
}

// Mean distance in frames between rising zero crossings of one output channel.
double meanPeriod(const std::vector<int16_t>& stereo, int channel) {
  std::vector<double> crossings;
  for (size_t i = 1; i < stereo.size() / 2; ++i) {
    int a = stereo[2 * (i - 1) + channel], b = stereo[2 * i + channel];
    // Places the crossing between the two frames by linear interpolation: a = -100 and b = 300 put
    // it a quarter of a frame after i - 1. The condition a < 0 <= b keeps the divisor above zero.
    if (a < 0 && b >= 0) crossings.push_back(double(i - 1) + double(-a) / double(b - a));
  }
  // One crossing gives no distance and none would leave front() and back() without an element; 0
  // is far from the periods the tests expect, so they fail.
  if (crossings.size() < 2) return 0;
  // The gaps between neighbours add up to last minus first, and n crossings have n - 1 gaps.
  return (crossings.back() - crossings.front()) / double(crossings.size() - 1);
}

// `from` counts frames, not samples, and a range without frames gives 0.
int peak(const std::vector<int16_t>& stereo, int channel, size_t from = 0) {
  int m = 0;
  for (size_t i = from; i < stereo.size() / 2; ++i) m = std::max(m, std::abs(int(stereo[2 * i + channel])));
  return m;
}

class DirectSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resets come first, so nothing an earlier test left behind is seen by the objects made
    // below.
    plat::testing::resetPlatform(0);
    plat::dsound::testing::reset();
    plat::mm::testing::reset();
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = plat::win::DefWindowProcA;
    wc.lpszClassName = "SoundTest";
    plat::win::RegisterClassA(&wc);
    // SetCooperativeLevel refuses a null window, so the fixture needs a real one even though
    // nothing is drawn.
    window = plat::win::CreateWindowExA(0, "SoundTest", "Sound", plat::win::WS_POPUP, 0, 0, 640, 480, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    ASSERT_EQ(ds->SetCooperativeLevel(window, DSSCL_NORMAL), DS_OK);
  }
  void TearDown() override {
    plat::dsound::testing::reset();
    plat::mm::testing::reset();
    plat::testing::resetPlatform(0);
  }

  // Makes a buffer of exactly the samples' size and fills it with one lock from offset 0, which
  // can't wrap, so the first region must cover everything. A failed creation is recorded and
  // returns null. The checks are EXPECTs because the ASSERT macros only work in functions
  // returning void.
  LPDIRECTSOUNDBUFFER make(const WAVEFORMATEX& f, const std::vector<uint8_t>& samples, DWORD flags = kEffectFlags) {
    WAVEFORMATEX format = f;
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), flags, static_cast<DWORD>(samples.size()), 0, &format};
    LPDIRECTSOUNDBUFFER b = nullptr;
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    if (!b) return nullptr;
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    EXPECT_EQ(b->Lock(0, static_cast<DWORD>(samples.size()), &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, samples.size());
    std::memcpy(p1, samples.data(), n1);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    return b;
  }

  // Renders the next frames of whatever is playing and moves the play cursors on, so successive
  // calls continue where the last one ended. Frame i has its left sample at 2 * i and its right
  // one at 2 * i + 1.
  std::vector<int16_t> mix(uint32_t frames) {
    std::vector<int16_t> out(2 * frames);
    plat::dsound::testing::mixInto(out.data(), frames);
    return out;
  }

  // The play position in bytes, not frames. It starts as 0xDEAD so that a call which leaves it
  // unwritten shows up as a wrong position.
  DWORD cursor(LPDIRECTSOUNDBUFFER b) {
    DWORD play = 0xDEAD, write = 0;
    EXPECT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
    return play;
  }

  HWND window = nullptr;
  LPDIRECTSOUND ds = nullptr;
};

TEST_F(DirectSoundTest, ResultCodesAndRecordsKeepThePlatformsValues) {
  // The programs print these in hexadecimal and compare them.
  struct {
    HRESULT code;
    uint32_t value;
  } const codes[] = {
      {DSERR_GENERIC, 0x80004005},        {DSERR_UNSUPPORTED, 0x80004001},   {DSERR_OUTOFMEMORY, 0x8007000E},
      {DSERR_NOAGGREGATION, 0x80040110},  {DSERR_INVALIDPARAM, 0x80070057},  {DSERR_ALLOCATED, 0x8878000A},
      {DSERR_CONTROLUNAVAIL, 0x8878001E}, {DSERR_INVALIDCALL, 0x88780032},   {DSERR_PRIOLEVELNEEDED, 0x88780046},
      {DSERR_BADFORMAT, 0x88780064},      {DSERR_NODRIVER, 0x88780078},      {DSERR_ALREADYINITIALIZED, 0x88780082},
      {DSERR_BUFFERLOST, 0x88780096},
  };
  // Failure codes are negative as HRESULT; the cast compares their bit patterns.
  for (auto& c : codes) EXPECT_EQ(static_cast<uint32_t>(c.code), c.value);
  // The members take 18 bytes; ordinary 4-byte alignment would round that up to 20, so this
  // catches lost packing.
  EXPECT_EQ(sizeof(WAVEFORMATEX), 18u);
  EXPECT_EQ(offsetof(WAVEFORMATEX, cbSize), 16u);
  EXPECT_EQ(offsetof(DSBUFFERDESC, lpwfxFormat), 16u);
}

TEST_F(DirectSoundTest, CreationChecksItsArguments) {
  WAVEFORMATEX good = pcm(22050, 1, 16);
  // The format rows isolate their fault: 1200 bytes are whole frames of three 16-bit channels (6
  // bytes each), leaving only the channel count to object to, and the block size row says 2 where
  // two 16-bit channels need 4. Bad sizes and a missing format expect DSERR_INVALIDPARAM, while a
  // format that can't be played expects DSERR_BADFORMAT.
  struct Case {
    const char* what;
    DWORD size;
    DWORD flags;
    DWORD bytes;
    WAVEFORMATEX format;
    bool noFormat;
    HRESULT expected;
  } const cases[] = {
      {"a good one", 20, kEffectFlags, 1000, good, false, DS_OK},
      {"no samples (a missing bank row)", 20, kEffectFlags, 0, good, false, DSERR_INVALIDPARAM},
      {"fewer bytes than the minimum", 20, kEffectFlags, 3, good, false, DSERR_INVALIDPARAM},
      {"a description of another size", 36, kEffectFlags, 1000, good, false, DSERR_INVALIDPARAM},
      {"no format", 20, kEffectFlags, 1000, good, true, DSERR_INVALIDPARAM},
      {"not PCM", 20, kEffectFlags, 1000, WAVEFORMATEX{2, 1, 22050, 44100, 2, 16, 0}, false, DSERR_BADFORMAT},
      {"12 bits", 20, kEffectFlags, 1000, WAVEFORMATEX{1, 1, 22050, 44100, 2, 12, 0}, false, DSERR_BADFORMAT},
      {"three channels", 20, kEffectFlags, 1200, WAVEFORMATEX{1, 3, 22050, 132300, 6, 16, 0}, false,
       DSERR_BADFORMAT},
      {"a block size that does not fit", 20, kEffectFlags, 1000, WAVEFORMATEX{1, 2, 22050, 88200, 2, 16, 0}, false,
       DSERR_BADFORMAT},
      {"a rate below 100 Hz", 20, kEffectFlags, 1000, pcm(50, 1, 16), false, DSERR_BADFORMAT},
      {"a primary buffer with samples", 20, DSBCAPS_PRIMARYBUFFER, 1000, good, false, DSERR_INVALIDPARAM},
  };
  for (const Case& c : cases) {
    WAVEFORMATEX f = c.format;
    DSBUFFERDESC desc{c.size, c.flags, c.bytes, 0, c.noFormat ? nullptr : &f};
    // A non-null start value, so the check for null below proves that a failed creation clears the
    // pointer.
    LPDIRECTSOUNDBUFFER b = reinterpret_cast<LPDIRECTSOUNDBUFFER>(1);
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), c.expected) << c.what;
    if (c.expected == DS_OK) {
      ASSERT_NE(b, nullptr);
      b->Release();
    } else {
      EXPECT_EQ(b, nullptr) << c.what;
    }
  }
  DSBUFFERDESC desc{20, kEffectFlags, 1000, 0, &good};
  LPDIRECTSOUNDBUFFER b = nullptr;
  // Only its address matters: a non-null outer object asks for aggregation.
  int outer = 0;
  EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, &outer), DSERR_NOAGGREGATION);
  EXPECT_EQ(ds->CreateSoundBuffer(nullptr, &b, nullptr), DSERR_INVALIDPARAM);
  EXPECT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DSERR_INVALIDPARAM);
  // The cooperative levels run from 1 to 4, so 9 is none of them.
  EXPECT_EQ(ds->SetCooperativeLevel(window, 9), DSERR_INVALIDPARAM);
}

// A released buffer and a released sound object are refused (DSERR_INVALIDCALL,
// Release 0) without their freed records being read.
TEST_F(DirectSoundTest, ReleasedObjectsAreRefused) {
  const WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
  LPDIRECTSOUNDBUFFER b = make(format, std::vector<uint8_t>(100, 0x80));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Release(), 0u);
  DWORD value = 0;
  EXPECT_EQ(b->Release(), 0u);
  EXPECT_EQ(b->Play(0, 0, 0), DSERR_INVALIDCALL);
  EXPECT_EQ(b->GetFrequency(&value), DSERR_INVALIDCALL);
  EXPECT_EQ(b->SetVolume(0), DSERR_INVALIDCALL);
  EXPECT_EQ(b->Stop(), DSERR_INVALIDCALL);
  EXPECT_EQ(plat::dsound::testing::liveBuffers(), 0);
  EXPECT_EQ(ds->Release(), 0u);
  EXPECT_EQ(ds->Release(), 0u);
  EXPECT_EQ(ds->SetCooperativeLevel(window, DSSCL_NORMAL), DSERR_INVALIDCALL);
  WAVEFORMATEX f = format;
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), kEffectFlags, 100, 0, &f};
  LPDIRECTSOUNDBUFFER again = nullptr;
  // The description is valid, so the refusal can only come from the released sound object.
  EXPECT_EQ(ds->CreateSoundBuffer(&desc, &again, nullptr), DSERR_INVALIDCALL);
  EXPECT_EQ(again, nullptr);
  ds = nullptr;
}

TEST_F(DirectSoundTest, PrimaryBufferIsSharedAndOnlyTakesVolumeAndPan) {
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  LPDIRECTSOUNDBUFFER p = nullptr, again = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&desc, &p, nullptr), DS_OK);
  ASSERT_EQ(ds->CreateSoundBuffer(&desc, &again, nullptr), DS_OK);
  EXPECT_EQ(p, again);
  DSBCAPS caps{sizeof(DSBCAPS), 0, 0, 0, 0};
  ASSERT_EQ(p->GetCaps(&caps), DS_OK);
  EXPECT_TRUE(caps.dwFlags & DSBCAPS_PRIMARYBUFFER);
  void* p1;
  DWORD n1;
  // The fixture asked for DSSCL_NORMAL, which does not give access to the primary buffer's
  // samples.
  EXPECT_EQ(p->Lock(0, 4, &p1, &n1, nullptr, nullptr, 0), DSERR_PRIOLEVELNEEDED);
  DWORD freq = 0;
  EXPECT_EQ(p->GetFrequency(&freq), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(p->SetVolume(-600), DS_OK);
  LONG volume = 0;
  EXPECT_EQ(p->GetVolume(&volume), DS_OK);
  EXPECT_EQ(volume, -600);
  // Its volume lowers everything that plays.
  LPDIRECTSOUNDBUFFER b = make(pcm(44100, 1, 16), constant(20000, 1000));
  b->Play(0, 0, 0);
  auto out = mix(500);
  // -600 is -6 dB, a factor of 10^(-600 / 2000), about 0.501, so about 10024 is expected. Index
  // 400 is the left sample of frame 200, well before the buffer's end.
  EXPECT_NEAR(out[400], 20000 * std::pow(10.0, -0.3), 60);
  // Creating it twice left two references on the one object, so the count goes to 1 and then 0.
  EXPECT_EQ(p->Release(), 1u);
  EXPECT_EQ(p->Release(), 0u);
}

TEST_F(DirectSoundTest, AOneKilohertzToneKeepsItsPeriodAtTheOutputRate) {
  // 1 kHz at the output's 44100 frames per second is 44.1 frames per period,
  // whatever the buffer's own rate and sample format.
  struct {
    DWORD rate;
    WORD channels;
    WORD bits;
  } const formats[] = {{22050, 1, 16}, {22050, 2, 16}, {11025, 1, 8}, {44100, 2, 8}, {8000, 1, 16}};
  for (auto& f : formats) {
    // Drops the previous format's voice, which would otherwise be mixed into this measurement; the
    // sound object is made anew after it.
    plat::dsound::testing::reset();
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    // A fifth of a second of samples is twice what is mixed below, so the one-shot can't end
    // inside the measurement.
    LPDIRECTSOUNDBUFFER b = make(pcm(f.rate, f.channels, f.bits), tone(1000, f.rate, f.channels, f.bits, f.rate / 5));
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    auto out = mix(44100 / 10);
    SCOPED_TRACE(std::to_string(f.rate) + " Hz, " + std::to_string(f.channels) + " x " + std::to_string(f.bits));
    EXPECT_NEAR(meanPeriod(out, 0), 44.1, 0.05);
    EXPECT_NEAR(meanPeriod(out, 1), 44.1, 0.05);
    EXPECT_GT(peak(out, 0), 15000);  // half of full scale, as written
  }
}

TEST_F(DirectSoundTest, FrequencyControlChangesThePitch) {
  LPDIRECTSOUNDBUFFER b = make(pcm(22050, 1, 16), tone(1000, 22050, 1, 16, 22050));
  ASSERT_EQ(b->SetFrequency(44100), DS_OK);  // the samples twice as fast: 2 kHz
  DWORD f = 0;
  ASSERT_EQ(b->GetFrequency(&f), DS_OK);
  EXPECT_EQ(f, 44100u);
  b->Play(0, 0, 0);
  EXPECT_NEAR(meanPeriod(mix(4410), 0), 22.05, 0.03);
  ASSERT_EQ(b->SetFrequency(11025), DS_OK);  // half speed: 500 Hz
  // The buffer plays on without a restart. The first mix used 4410 of its frames and this one uses
  // 8820 / 4 = 2205, so its 22050 frames last.
  EXPECT_NEAR(meanPeriod(mix(8820), 0), 88.2, 0.1);
  ASSERT_EQ(b->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
  b->GetFrequency(&f);
  EXPECT_EQ(f, 22050u);
  // 99 and 100001 are the values just outside the accepted range of 100 to 100000.
  EXPECT_EQ(b->SetFrequency(99), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetFrequency(100001), DSERR_INVALIDPARAM);
  // A class frequency set at creation wins over the format's rate.
  LPDIRECTSOUNDBUFFER effect0 = make(pcm(22050, 1, 16), tone(1000, 22050, 1, 16, 2205));
  ASSERT_EQ(effect0->SetFrequency(8000), DS_OK);
  effect0->GetFrequency(&f);
  EXPECT_EQ(f, 8000u);
  // Without the control a buffer keeps its rate.
  LPDIRECTSOUNDBUFFER plain = make(pcm(22050, 1, 16), constant(0, 100), DSBCAPS_STATIC);
  EXPECT_EQ(plain->SetFrequency(8000), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetPan(100), DSERR_CONTROLUNAVAIL);
}

TEST_F(DirectSoundTest, AOneShotStopsAtItsEndAndReportsTheEnd) {
  LPDIRECTSOUNDBUFFER b = make(pcm(44100, 1, 16), constant(10000, 1000));
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  EXPECT_TRUE(plat::dsound::testing::isPlaying(b));
  // At 44100 Hz the buffer's rate equals the output's, so output frame i is buffer frame i: 999 is
  // the last sample and 1000 the first frame of silence.
  auto out = mix(1500);
  EXPECT_EQ(out[2 * 999], 10000);
  EXPECT_EQ(out[2 * 1000], 0);  // silence after the end
  EXPECT_EQ(peak(out, 0, 1001), 0);
  EXPECT_FALSE(plat::dsound::testing::isPlaying(b));
  EXPECT_EQ(cursor(b), 2000u);  // the end: its size in bytes
  // Played again it starts over.
  b->Play(0, 0, 0);
  EXPECT_EQ(cursor(b), 0u);
  out = mix(10);
  EXPECT_EQ(out[0], 10000);
}

TEST_F(DirectSoundTest, LoopingWrapsUntilStoppedAndStopKeepsTheCursor) {
  // Frame i holds i * 100, so an output value tells which frame was played.
  std::vector<uint8_t> ramp;
  for (int i = 0; i < 100; ++i) {
    int16_t v = static_cast<int16_t>(i * 100);
    ramp.push_back(static_cast<uint8_t>(v & 0xFF));
    ramp.push_back(static_cast<uint8_t>(v >> 8));
  }
  LPDIRECTSOUNDBUFFER b = make(pcm(44100, 1, 16), ramp);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // 250 frames are two and a half rounds of 100: the last one is frame 249 - 200 = 49, with the
  // value 4900, and the cursor ends on frame 50, which is byte 100.
  auto out = mix(250);
  EXPECT_EQ(out[2 * 99], 9900);
  EXPECT_EQ(out[2 * 100], 0);  // the start again
  EXPECT_EQ(out[2 * 249], 4900);
  EXPECT_TRUE(plat::dsound::testing::isPlaying(b));
  EXPECT_EQ(cursor(b), 100u);  // frame 50
  ASSERT_EQ(b->Stop(), DS_OK);
  // Time passes for the mixer, but a stopped buffer must not move.
  mix(100);
  EXPECT_EQ(cursor(b), 100u);
  // Stop, rewind and play restarts it from the beginning (a sounding effect
  // requested again).
  b->Play(0, 0, 0);
  mix(30);
  b->Stop();
  // Stop leaves the cursor at frame 80 (50 + 30). Without this rewind the next Play would start
  // with 8000 instead of 0.
  b->SetCurrentPosition(0);
  b->Play(0, 0, 0);
  out = mix(1);
  EXPECT_EQ(out[0], 0);
  // The buffer has 200 bytes, so 201 lies beyond its end.
  EXPECT_EQ(b->SetCurrentPosition(201), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetCurrentPosition(51), DS_OK);  // inside a frame: the frame's start
  EXPECT_EQ(cursor(b), 50u);
}

TEST_F(DirectSoundTest, TheWriteCursorRunsAheadOnlyWhilePlaying) {
  LPDIRECTSOUNDBUFFER b = make(pcm(22050, 1, 16), constant(0, 22050));
  DWORD play = 1, write = 1;
  b->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 0u);
  EXPECT_EQ(write, 0u);
  b->Play(0, 0, 0);
  b->GetCurrentPosition(&play, &write);
  // 10 ms are 220.5 frames; the half frame is dropped before the count becomes bytes, which gives
  // 440 and not 441.
  EXPECT_EQ(write, play + 440u);  // 10 ms at 22050 Hz: 220 frames of 2 bytes
}

TEST_F(DirectSoundTest, VolumeAndPanAreHundredthsOfADecibel) {
  // A gain is 10^(value / 2000): -600 gives 0.501 and -2000 gives 0.1, while -10000 is expected to
  // be silent. Positive pan lowers only the left side and negative pan only the right. Volume and
  // pan add up, so volume -600 with pan -600 leaves the right side at -1200, or 0.251.
  struct {
    LONG volume;
    LONG pan;
    double left;
    double right;
  } const cases[] = {
      {0, 0, 1.0, 1.0},
      {-600, 0, 0.501, 0.501},
      {-2000, 0, 0.1, 0.1},
      {-10000, 0, 0.0, 0.0},
      {0, -10000, 1.0, 0.0},
      {0, 10000, 0.0, 1.0},
      {0, 600, 0.501, 1.0},
      {-600, -600, 0.501, 0.251},
  };
  for (auto& c : cases) {
    plat::dsound::testing::reset();
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    LPDIRECTSOUNDBUFFER b = make(pcm(44100, 1, 16), constant(20000, 100));
    ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
    ASSERT_EQ(b->SetPan(c.pan), DS_OK);
    b->Play(0, 0, 0);
    auto out = mix(10);
    SCOPED_TRACE("volume " + std::to_string(c.volume) + " pan " + std::to_string(c.pan));
    // Samples 10 and 11 are the two sides of frame 5. The margin of 40 covers the gains being
    // written with three digits, where an error of 0.001 is already 20.
    EXPECT_NEAR(out[10], 20000 * c.left, 40);
    EXPECT_NEAR(out[11], 20000 * c.right, 40);
  }
  LPDIRECTSOUNDBUFFER b = make(pcm(44100, 1, 16), constant(0, 100));
  // 0 is the loudest setting, so a buffer can be lowered but not amplified.
  EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, VoicesAddUpAndClipAndStereoKeepsItsSides) {
  std::vector<uint8_t> sides;  // left +12000, right -8000, 8 bits
  for (int i = 0; i < 100; ++i) {
    sides.push_back(128 + 47);  // (175 - 128) << 8 = 12032
    sides.push_back(128 - 31);  // -7936
  }
  LPDIRECTSOUNDBUFFER st = make(pcm(44100, 2, 8), sides);
  LPDIRECTSOUNDBUFFER a = make(pcm(44100, 1, 16), constant(30000, 100));
  LPDIRECTSOUNDBUFFER b = make(pcm(44100, 1, 16), constant(-1000, 100));
  st->Play(0, 0, 0);
  b->Play(0, 0, 0);
  auto out = mix(10);
  EXPECT_EQ(out[10], 12032 - 1000);
  EXPECT_EQ(out[11], -7936 - 1000);
  a->Play(0, 0, 0);
  // The voices already playing continue at frame 10 while the new one begins at frame 0; flat
  // samples make the sum independent of that.
  out = mix(10);
  EXPECT_EQ(out[10], 32767);  // 41032 clipped
  // The right side adds up to 21064 and is not clipped, although the left side of the same frame
  // is.
  EXPECT_EQ(out[11], 30000 - 7936 - 1000);
}

TEST_F(DirectSoundTest, TheWaveVolumeIsTheMastersGain) {
  LPDIRECTSOUNDBUFFER b = make(pcm(44100, 1, 16), constant(20000, 1000));
  // The low word is the left channel and the high word the right.
  ASSERT_EQ(plat::mm::waveOutSetVolume(nullptr, 0xFFFF8000), plat::mm::MMSYSERR_NOERROR);  // left half, right full
  b->Play(0, 0, 0);
  auto out = mix(10);
  // 0x8000 of 0xFFFF is slightly more than half, hence the small margin; 0xFFFF must leave the
  // right side exactly unchanged.
  EXPECT_NEAR(out[10], 10000, 2);
  EXPECT_EQ(out[11], 20000);
  // Set while the buffer plays: the new volume has to reach a voice that has already started.
  plat::mm::waveOutSetVolume(nullptr, 0);
  out = mix(10);
  EXPECT_EQ(peak(out, 0), 0);
  EXPECT_EQ(peak(out, 1), 0);
}

TEST_F(DirectSoundTest, LockGivesTwoRegionsWhenItWrapsAndUnlockChecksThem) {
  LPDIRECTSOUNDBUFFER b = make(pcm(22050, 1, 16), constant(0, 500));
  void *p1, *p2;
  DWORD n1, n2;
  // The buffer has 1000 bytes, so 200 bytes from 900 split into 100 up to the end and 100 from the
  // start. The second pointer is therefore the buffer's first byte, 900 below the first pointer.
  ASSERT_EQ(b->Lock(900, 200, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 100u);
  EXPECT_EQ(n2, 100u);
  EXPECT_EQ(static_cast<uint8_t*>(p1) - static_cast<uint8_t*>(p2), 900);
  EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  // With DSBLOCK_ENTIREBUFFER the size of 0 is ignored and one region covers everything, so there
  // is no second pointer.
  ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
  EXPECT_EQ(n1, 1000u);
  EXPECT_EQ(p2, nullptr);
  int elsewhere = 0;
  // A refused Unlock leaves the lock in place: after a foreign pointer and a length one byte too
  // long, the correct call below still succeeds.
  EXPECT_EQ(b->Unlock(&elsewhere, 4, nullptr, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Unlock(p1, 1001, nullptr, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
  // Offset 1000 is one past the last byte.
  EXPECT_EQ(b->Lock(1000, 4, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(0, 1001, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, ALockedBufferPlaysSilenceButKeepsMoving) {
  LPDIRECTSOUNDBUFFER b = make(pcm(44100, 1, 16), constant(5000, 1000));
  b->Play(0, 0, DSBPLAY_LOOPING);
  void* p1;
  DWORD n1;
  // Locking just 4 bytes silences the whole buffer, not only the locked part.
  ASSERT_EQ(b->Lock(0, 4, &p1, &n1, nullptr, nullptr, 0), DS_OK);
  auto out = mix(100);
  EXPECT_EQ(peak(out, 0), 0);
  // 100 silent frames of 2 bytes still moved the cursor.
  EXPECT_EQ(cursor(b), 200u);
  b->Unlock(p1, n1, nullptr, 0);
  out = mix(10);
  EXPECT_EQ(out[0], 5000);
}

TEST_F(DirectSoundTest, ALostBufferAnswersUntilRestoredAndLosesItsSamples) {
  LPDIRECTSOUNDBUFFER b = make(pcm(44100, 1, 16), constant(5000, 100));
  void *p1, *p2;
  DWORD n1, n2;
  // The next lock finds it lost; after Restore a lock works and the samples must
  // be written again.
  plat::injectFailure("SoundBufferLost", 1);
  EXPECT_EQ(b->Lock(0, 200, &p1, &n1, &p2, &n2, 0), DSERR_BUFFERLOST);
  // The loss outlasts the injected failure: Play and further locks are refused until Restore.
  EXPECT_EQ(b->Play(0, 0, 0), DSERR_BUFFERLOST);
  EXPECT_EQ(b->Lock(0, 200, &p1, &n1, &p2, &n2, 0), DSERR_BUFFERLOST);
  EXPECT_EQ(b->Restore(), DS_OK);
  ASSERT_EQ(b->Lock(0, 200, &p1, &n1, &p2, &n2, 0), DS_OK);
  int16_t first;
  std::memcpy(&first, p1, 2);
  // The buffer held 5000 before it was lost; 0 shows that Restore brings back the memory but not
  // the samples.
  EXPECT_EQ(first, 0);
  b->Unlock(p1, n1, p2, n2);
  // Lost every time: the restore does not help (the "Lock Failed" path).
  plat::injectFailure("SoundBufferLost");
  EXPECT_EQ(b->Lock(0, 200, &p1, &n1, &p2, &n2, 0), DSERR_BUFFERLOST);
  EXPECT_EQ(b->Restore(), DS_OK);
  EXPECT_EQ(b->Lock(0, 200, &p1, &n1, &p2, &n2, 0), DSERR_BUFFERLOST);
  // Must be cleared first, or the lost-buffer answer would hide the other failures tested below.
  plat::clearInjectedFailures();
  // Other lock failures, with the codes the programs name.
  plat::injectFailure("IDirectSoundBuffer::Lock", 1);
  // The buffer is still lost from the step before, and without this the lock would answer
  // DSERR_BUFFERLOST instead of the injected code.
  b->Restore();
  EXPECT_EQ(b->Lock(0, 200, &p1, &n1, &p2, &n2, 0), DSERR_GENERIC);
  plat::dsound::testing::failNextLock(DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(0, 200, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  // The forced code applies to one lock only.
  EXPECT_EQ(b->Lock(0, 200, &p1, &n1, &p2, &n2, 0), DS_OK);
}

TEST_F(DirectSoundTest, InjectedFailuresOfCreation) {
  ds->Release();
  plat::injectFailure("DirectSoundCreate", 1);
  // Non-null at the start, to show that a failed creation sets it to null.
  LPDIRECTSOUND other = reinterpret_cast<LPDIRECTSOUND>(1);
  EXPECT_EQ(DirectSoundCreate(nullptr, &other, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(other, nullptr);
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  plat::injectFailure("IDirectSound::SetCooperativeLevel", 1);
  // Only some failure is required here; which code it is stays open.
  EXPECT_NE(ds->SetCooperativeLevel(window, DSSCL_NORMAL), DS_OK);
  EXPECT_EQ(ds->SetCooperativeLevel(window, DSSCL_NORMAL), DS_OK);
  // The second creation fails: the primary buffer first, then an effect.
  plat::injectFailure("CreateSoundBuffer", 1);
  DSBUFFERDESC primary{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  LPDIRECTSOUNDBUFFER p = nullptr;
  EXPECT_EQ(ds->CreateSoundBuffer(&primary, &p, nullptr), DSERR_OUTOFMEMORY);
  EXPECT_EQ(ds->CreateSoundBuffer(&primary, &p, nullptr), DS_OK);
  plat::injectFailure("CreateSoundBuffer", 2);
  WAVEFORMATEX f = pcm(22050, 1, 8);
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), kEffectFlags, 100, 0, &f};
  LPDIRECTSOUNDBUFFER a = nullptr, b = nullptr;
  EXPECT_EQ(ds->CreateSoundBuffer(&desc, &a, nullptr), DS_OK);
  EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DSERR_OUTOFMEMORY);
  EXPECT_EQ(b, nullptr);
  // A sound object can be made without a cooperative level too; a device other
  // than the default is refused.
  int guid = 0;
  EXPECT_EQ(DirectSoundCreate(&guid, &other, nullptr), DSERR_NODRIVER);
}

TEST_F(DirectSoundTest, ManyBuffersLiveAtOnceAndEndWithTheirSoundObject) {
  std::vector<LPDIRECTSOUNDBUFFER> all;
  for (int i = 0; i < 120; ++i) all.push_back(make(pcm(22050, 1, 8), std::vector<uint8_t>(64, 200)));
  EXPECT_EQ(plat::dsound::testing::liveBuffers(), 120);
  for (int i = 0; i < 40; ++i) all[i]->Play(0, 0, DSBPLAY_LOOPING);
  EXPECT_EQ(plat::mixer::testing::playingVoices(), 40);
  // This buffer is one of the 40 that play, so its release must lower both the buffer count and
  // the voice count.
  EXPECT_EQ(all[0]->Release(), 0u);
  EXPECT_EQ(plat::dsound::testing::liveBuffers(), 119);
  EXPECT_EQ(plat::mixer::testing::playingVoices(), 39);
  // Releasing the sound object ends the buffers it made: they go quiet and answer
  // DSERR_INVALIDCALL until released.
  EXPECT_EQ(ds->Release(), 0u);
  ds = nullptr;
  EXPECT_EQ(plat::dsound::testing::liveBuffers(), 0);
  EXPECT_EQ(plat::mixer::testing::playingVoices(), 0);
  EXPECT_EQ(all[1]->Play(0, 0, 0), DSERR_INVALIDCALL);
  EXPECT_EQ(all[1]->Stop(), DSERR_INVALIDCALL);
  DWORD play;
  EXPECT_EQ(all[1]->GetCurrentPosition(&play, nullptr), DSERR_INVALIDCALL);
  EXPECT_EQ(all[1]->Release(), 0u);
}

TEST_F(DirectSoundTest, HeadlessPlayAndStopAreLoggedAndTheCursorFollowsTheClock) {
  // Has to exist before the first Play, whose line is checked below.
  plat::testing::LogCapture log;
  LPDIRECTSOUNDBUFFER b = make(pcm(22050, 1, 16), constant(0, 2205));  // 100 ms
  b->SetFrequency(11025);                                              // now 200 ms long
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  plat::clock::advanceUs(50000);
  DWORD at50 = cursor(b);
  // 50 ms at 11025 Hz are about 551 frames, or 1102 bytes; the margin of 4 bytes is two frames.
  EXPECT_NEAR(double(at50), 2 * 11025 * 0.05, 4);
  EXPECT_TRUE(plat::dsound::testing::isPlaying(b));
  // 250 ms have now passed, more than the buffer's 200, so the clock alone ends the one-shot with
  // its cursor at the full size of 2205 * 2 bytes.
  plat::clock::advanceUs(200000);
  EXPECT_FALSE(plat::dsound::testing::isPlaying(b));
  EXPECT_EQ(cursor(b), 4410u);
  b->SetCurrentPosition(0);
  b->Play(0, 0, DSBPLAY_LOOPING);
  plat::clock::advanceUs(1000000);  // five times round
  EXPECT_TRUE(plat::dsound::testing::isPlaying(b));
  b->Stop();
  auto lines = log.of("sound");
  std::vector<std::string> plays, stops;
  for (const std::string& l : lines) {
    // Cuts off what precedes the word, such as the time, so the rest can be compared as exact
    // text.
    if (l.find(" play ") != std::string::npos) plays.push_back(l.substr(l.find("play")));
    if (l.find(" stop ") != std::string::npos) stops.push_back(l.substr(l.find("stop")));
  }
  unsigned id = b->id();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0], "play buffer=" + std::to_string(id) + " freq=11025 loop=0");
  EXPECT_EQ(plays[1], "play buffer=" + std::to_string(id) + " freq=11025 loop=1");
  // Two plays but one stop: the one-shot that ran out by itself logs no stop line.
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0], "stop buffer=" + std::to_string(id));
  // The log line carries the time of the play.
  EXPECT_EQ(lines.back().substr(0, lines.back().find(' ')), "1250");
}

TEST_F(DirectSoundTest, CapabilitiesReportTheFlagsInSoftware) {
  LPDIRECTSOUNDBUFFER b = make(pcm(22050, 1, 16), constant(0, 300));
  DSBCAPS caps{sizeof(DSBCAPS), 0, 0, 0, 0};
  ASSERT_EQ(b->GetCaps(&caps), DS_OK);
  // In the low byte the requested 0xE2 and the software bit 0x08 make 0xEA.
  EXPECT_EQ(caps.dwFlags & 0xFF, kEffectFlags | DSBCAPS_LOCSOFTWARE);
  EXPECT_FALSE(caps.dwFlags & DSBCAPS_LOCHARDWARE);  // the "hardware" flag the programs keep stays 0
  EXPECT_EQ(caps.dwBufferBytes, 600u);
  // The structure is five 4-byte fields, 20 bytes, so a size of 24 must be refused.
  caps.dwSize = 24;
  EXPECT_EQ(b->GetCaps(&caps), DSERR_INVALIDPARAM);
}

}  // namespace
