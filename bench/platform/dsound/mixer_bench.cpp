// The mixer's cost for 10 ms of output (441 stereo frames at 44100 Hz) with 32
// voices of the kinds the games play, beside a plain memcpy of the sample bytes
// those voices read in the same 10 ms.
#include <benchmark/benchmark.h>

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
  benchsupport::measuredAgainst(state, "BM_MemcpySameBytes");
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
