// The mixer's cost for 10 ms of output (441 stereo frames at 44100 Hz) with 32
// voices of the kinds the games play, beside the plainest loop that mixes the same
// voices the same way (a baseline of about its size), and a memcpy of the sample
// bytes those voices read in the same 10 ms (the bound of reading them at all).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench/support/baseline.h"
#include "platform/mm/mixer.h"

namespace {

constexpr uint32_t kFrames10ms = plat::mixer::kOutputRate / 100;

struct VoiceKind {
  int count;
  int channels;
  int bits;
  uint32_t frequency;
};
// Effects at the games' class rates, voices, and a few stereo sounds.
constexpr VoiceKind kKinds[] = {{12, 1, 16, 22050}, {8, 1, 8, 11025}, {6, 1, 16, 12000}, {6, 2, 16, 44100}};

struct Voices {
  std::vector<std::vector<uint8_t>> samples;
  size_t bytesPer10ms = 0;  // what the voices read in 10 ms of output

  Voices() {
    plat::mixer::testing::reset();
    plat::mixer::start();
    int n = 0;
    for (const VoiceKind& k : kKinds) {
      for (int i = 0; i < k.count; ++i, ++n) {
        uint32_t frames = k.frequency;  // one second, looping
        size_t align = size_t(k.channels) * k.bits / 8;
        std::vector<uint8_t> s(frames * align);
        for (size_t b = 0; b < s.size(); ++b) s[b] = static_cast<uint8_t>(128 + 100 * std::sin(0.01 * double(b + n)));
        samples.push_back(std::move(s));
        plat::mixer::Voice* v =
            plat::mixer::createVoice(samples.back().data(), frames, k.channels, k.bits, k.frequency);
        plat::mixer::setGain(v, 0.5 + 0.01 * n, 0.9 - 0.01 * n);
        plat::mixer::play(v, true);
        bytesPer10ms += size_t(k.frequency) / 100 * align;
      }
    }
  }
  ~Voices() { plat::mixer::testing::reset(); }
};

void BM_Mixer32Voices10ms(benchmark::State& state) {
  Voices voices;
  benchsupport::measuredAgainst(state, "BM_PlainMixSameVoices");
  if (plat::mixer::testing::playingVoices() != 32) {
    state.SkipWithError("not every voice plays");
    return;
  }
  std::vector<int16_t> out(2 * kFrames10ms);
  for (auto _ : state) {
    plat::mixer::testing::mixInto(out.data(), kFrames10ms);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["voices"] = plat::mixer::testing::playingVoices();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(voices.bytesPer10ms));
}
BENCHMARK(BM_Mixer32Voices10ms);

// Baseline: the same 32 voices mixed by a plain loop: each voice stepped at its rate
// over 16.16 positions, each output sample the linear mix of two neighbouring frames
// times the voice's gain (8 fraction bits), summed in 32 bits and clamped.
void BM_PlainMixSameVoices(benchmark::State& state) {
  Voices voices;
  benchsupport::isBaseline(state);
  struct Plain {
    const uint8_t* bytes;
    uint32_t frames, step, position = 0;
    int channels, bits;
    int32_t gain[2];
  };
  std::vector<Plain> plain;
  int n = 0;
  for (const VoiceKind& k : kKinds) {
    for (int i = 0; i < k.count; ++i, ++n) {
      const uint32_t step = uint32_t((uint64_t(k.frequency) << 16) / plat::mixer::kOutputRate);
      const int32_t left = int32_t(256 * (0.5 + 0.01 * n)), right = int32_t(256 * (0.9 - 0.01 * n));
      plain.push_back(Plain{voices.samples[size_t(n)].data(), k.frequency, step, 0, k.channels, k.bits, {left, right}});
    }
  }
  std::vector<int32_t> sum(2 * kFrames10ms);
  std::vector<int16_t> out(2 * kFrames10ms);
  for (auto _ : state) {
    std::fill(sum.begin(), sum.end(), 0);
    for (Plain& v : plain) {
      auto sample = [&v](uint32_t frame, int c) -> int32_t {
        const uint32_t at = frame * uint32_t(v.channels) + uint32_t(std::min(c, v.channels - 1));
        if (v.bits == 8) return (int32_t(v.bytes[at]) - 128) << 8;
        int16_t s16;
        std::memcpy(&s16, v.bytes + 2 * at, 2);
        return s16;
      };
      for (uint32_t f = 0; f < kFrames10ms; ++f) {
        const uint32_t frame = v.position >> 16, next = frame + 1 < v.frames ? frame + 1 : 0;
        const int32_t frac = int32_t(v.position & 0xFFFF);
        for (int c = 0; c < 2; ++c) {
          const int32_t a = sample(frame, c), b = sample(next, c);
          sum[2 * f + uint32_t(c)] += ((a + (((b - a) * frac) >> 16)) * v.gain[c]) >> 8;
        }
        v.position += v.step;
        if ((v.position >> 16) >= v.frames) v.position -= v.frames << 16;
      }
    }
    for (size_t i = 0; i < sum.size(); ++i) out[i] = int16_t(std::clamp(sum[i], -32768, 32767));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(voices.bytesPer10ms));
}
BENCHMARK(BM_PlainMixSameVoices);

void BM_MemcpySameBytes(benchmark::State& state) {
  Voices voices;
  benchsupport::isBaseline(state);
  std::vector<uint8_t> from(voices.bytesPer10ms, 1), to(voices.bytesPer10ms);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}
BENCHMARK(BM_MemcpySameBytes);

}  // namespace
