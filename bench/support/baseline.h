// Benchmarks and their baselines, as tools/bench.sh reads them (see the comment at
// its top): every benchmark either is a baseline or names the baseline it is measured
// against, which does the same work in the same executable.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace benchsupport {

// This benchmark is measured against `baseline`, its full name as Google Benchmark
// prints it ("BM_MemsetRows/32/1", "BM_TexturedQuads/side:16/keyed:0"). `note` says
// where the two cannot do the same work (printed beside the ratio).
inline void measuredAgainst(benchmark::State& state, const std::string& baseline, const std::string& note = "") {
  state.SetLabel("vs " + baseline + (note.empty() ? "" : " | " + note));
}

// This benchmark is the baseline of others; `note` says where it does not do the same
// work as they do (printed beside it).
inline void isBaseline(benchmark::State& state, const std::string& note = "") {
  state.SetLabel(note.empty() ? "baseline" : "baseline | " + note);
}

// The name of a benchmark family with its arguments: named("BM_MemsetRows", {32, 1})
// is "BM_MemsetRows/32/1".
inline std::string named(const std::string& family, std::initializer_list<int64_t> args) {
  std::string out = family;
  for (int64_t a : args) out += "/" + std::to_string(a);
  return out;
}

}  // namespace benchsupport
