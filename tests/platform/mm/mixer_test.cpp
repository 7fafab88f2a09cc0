// The mixer underneath the sound calls: resampling by interpolation, the end of
// a one-shot on the output frame where it ends, the clock in headless, and the
// audio thread of a real device (SDL's dummy driver).
#include "platform/mm/mixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "tests/platform/mm/sdl_devices.h"

namespace {

using namespace plat::mixer;

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform(0);
    plat::mixer::testing::reset();
    start();
  }
  void TearDown() override { plat::mixer::testing::reset(); }
  std::vector<int16_t> mix(uint32_t frames) {
    std::vector<int16_t> out(2 * frames);
    plat::mixer::testing::mixInto(out.data(), frames);
    return out;
  }
};

TEST_F(MixerTest, HalfRateSamplesAreInterpolatedBetweenNeighbours) {
  const int16_t samples[4] = {0, 1000, -1000, 3000};
  Voice* v = createVoice(reinterpret_cast<const uint8_t*>(samples), 4, 1, 16, kOutputRate / 2);
  ASSERT_NE(v, nullptr);
  play(v, false);
  auto out = mix(10);
  const int16_t expected[] = {0, 500, 1000, 0, -1000, 1000, 3000, 3000, 0, 0};  // the last frame holds
  for (int i = 0; i < 10; ++i) {
    EXPECT_NEAR(out[2 * i], expected[i], 1) << "frame " << i;
    EXPECT_EQ(out[2 * i], out[2 * i + 1]);
  }
  EXPECT_FALSE(isPlaying(v));
  EXPECT_EQ(position(v), 4u);
  // Looping, the last frame blends into the first.
  setPosition(v, 0);
  play(v, true);
  out = mix(10);
  EXPECT_NEAR(out[2 * 7], 1500, 1);
  EXPECT_NEAR(out[2 * 8], 0, 1);
  destroyVoice(v);
}

TEST_F(MixerTest, BadVoicesAreRefused) {
  const uint8_t samples[8] = {};
  EXPECT_EQ(createVoice(nullptr, 4, 1, 16, 22050), nullptr);
  EXPECT_EQ(createVoice(samples, 0, 1, 16, 22050), nullptr);
  EXPECT_EQ(createVoice(samples, 4, 3, 16, 22050), nullptr);
  EXPECT_EQ(createVoice(samples, 4, 1, 24, 22050), nullptr);
}

TEST_F(MixerTest, TheClockMovesVoicesAndAResetClockStartsCountingAgain) {
  std::vector<int16_t> samples(44100, 100);
  Voice* v = createVoice(reinterpret_cast<const uint8_t*>(samples.data()), 44100, 1, 16, 44100);
  play(v, false);
  plat::clock::advanceUs(250000);
  EXPECT_EQ(position(v), 11025u);
  plat::clock::useVirtual(0);  // a clock that went back does not move anything
  EXPECT_EQ(position(v), 11025u);
  plat::clock::advanceUs(100000);
  EXPECT_EQ(position(v), 11025u + 4410u);
  plat::clock::advanceUs(3600ull * 1000000);  // an hour later the one-shot is long over
  EXPECT_FALSE(isPlaying(v));
  EXPECT_EQ(position(v), 44100u);
  destroyVoice(v);
}

TEST_F(MixerTest, AnAudioThreadPlaysTheVoicesToTheirEnd) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  plat::backend::install(new testsupport::HeadlessWithSdlDevices());
  if (!plat::mixer::testing::openDevice()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
  EXPECT_TRUE(deviceOpen());
  std::vector<int16_t> samples(2 * 4410, 1000);  // 100 ms of stereo
  Voice* a = createVoice(reinterpret_cast<const uint8_t*>(samples.data()), 4410, 2, 16, 44100);
  Voice* b = createVoice(reinterpret_cast<const uint8_t*>(samples.data()), 4410, 2, 16, 22050);
  play(a, false);
  play(b, true);
  bool ended = false;
  for (int i = 0; i < 300 && !ended; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ended = !isPlaying(a);
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(position(a), 4410u);
  EXPECT_TRUE(isPlaying(b));
  // Changes from this thread keep coming while the audio thread mixes.
  for (int i = 0; i < 200; ++i) {
    setFrequency(b, 8000 + 100 * i);
    setGain(b, 0.5, 0.25);
    setPosition(b, static_cast<uint32_t>(i * 10));
  }
  stop(b);
  EXPECT_FALSE(isPlaying(b));
  destroyVoice(a);
  destroyVoice(b);
  plat::mixer::testing::reset();
  EXPECT_FALSE(deviceOpen());
}

}  // namespace
