// The machine layer's costs, each beside a plain C++ loop of the same count in
// the same run: one pass of the main loop over the 25-row task list with every
// task a no-op, and the fixed-point multiply, divide and sine.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "bench/support/baseline.h"
#include "content/arena/writers.h"

namespace {

using namespace arena;

// Routines of other layers reached by the pass (the end-of-list work, the drive
// poll, the second processor's entries) count as no-ops too.
void noTask() {}
void noMode() {}
void endFrame() { g_FrameYield = 1; }

TaskCreationTableRecord g_table;
Routine g_modes[kMainModeCount];

// The start-up pass loads the texture table from the current folder: a folder
// of our own with a table of one character, removed at exit.
struct TextureTableFolder {
  TextureTableFolder() {
    path = std::filesystem::temp_directory_path().string() + "/arena-bench-XXXXXX";
    if (!mkdtemp(path.data()) || chdir(path.c_str()) != 0) return;
    ok = true;
    std::ofstream("TEXTURE.BIN", std::ios::binary).write(std::string(128, '\x11').data(), 128);
    const content::arena::Bytes table = content::arena::writeSpriteTable({{5, 16, 16, 0x20000}});
    std::ofstream("TEX_TABL.BIN", std::ios::binary)
        .write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
  }
  ~TextureTableFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
  bool ok = false;
};
bool useTextureTableFolder() {
  static TextureTableFolder folder;
  return folder.ok;
}

// The real layout: 25 rows, all started, row 1 (the draw task) ends the frame.
bool setUpPass() {
  if (!useTextureTableFolder()) return false;
  Cpu_ResetForTests();
  Main_ResetForTests();
  g_table = TaskCreationTable;
  for (TaskRow& row : g_table.rows) {
    row.routine = noTask;
    row.active = 1;
  }
  g_table.rows[0].routine = Task_SlaveKick;
  g_table.rows[1].routine = endFrame;
  for (Routine& m : g_modes) m = noMode;
  g_MainModes = g_modes;
  g_TaskTable = &g_table;
  Main_Enter();  // the start-up pass
  return true;
}

void BM_MainLoopPass(benchmark::State& state) {
  benchsupport::measuredAgainst(state, "BM_PlainTaskCalls");
  if (!setUpPass()) {
    state.SkipWithError("no folder for the texture table");
    return;
  }
  for (auto _ : state) {
    Cpu.r[15] = Addr(WorkRam + kMainStackTop);
    Cpu_SlaveStackInit();
    Main_Enter();
    benchmark::DoNotOptimize(GameExitCode);
  }
}
BENCHMARK(BM_MainLoopPass);

// The same number of routine calls through a plain table.
void BM_PlainTaskCalls(benchmark::State& state) {
  benchsupport::isBaseline(state);
  Routine calls[25 + 8];
  for (Routine& r : calls) r = noTask;
  for (auto _ : state) {
    for (Routine r : calls) {
      benchmark::DoNotOptimize(r);
      r();
    }
  }
}
BENCHMARK(BM_PlainTaskCalls);

constexpr int kValues = 1024;

struct Operands {
  std::vector<int32_t> a, b;
  Operands() : a(kValues), b(kValues) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> d(-0x400000, 0x400000);
    for (int i = 0; i < kValues; ++i) {
      a[i] = d(rng);
      b[i] = d(rng) | 1;
    }
  }
};
const Operands g_ops;

void BM_FxMul(benchmark::State& state) {
  benchsupport::measuredAgainst(state, "BM_PlainMul");
  for (auto _ : state) {
    int32_t sum = 0;
    for (int i = 0; i < kValues; ++i) sum += Fx_Mul(g_ops.a[i], g_ops.b[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_FxMul);

void BM_PlainMul(benchmark::State& state) {
  benchsupport::isBaseline(state);
  for (auto _ : state) {
    int32_t sum = 0;
    for (int i = 0; i < kValues; ++i) sum += static_cast<int32_t>((int64_t(g_ops.a[i]) * g_ops.b[i]) >> 16);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_PlainMul);

void BM_FxDiv(benchmark::State& state) {
  benchsupport::measuredAgainst(state, "BM_PlainDiv");
  for (auto _ : state) {
    int32_t sum = 0;
    for (int i = 0; i < kValues; ++i) sum += Fx_Div(g_ops.a[i], g_ops.b[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_FxDiv);

void BM_PlainDiv(benchmark::State& state) {
  benchsupport::isBaseline(state);
  for (auto _ : state) {
    int32_t sum = 0;
    for (int i = 0; i < kValues; ++i) sum += static_cast<int32_t>((int64_t(g_ops.a[i]) * 65536) / g_ops.b[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_PlainDiv);

void BM_MathSin(benchmark::State& state) {
  benchsupport::measuredAgainst(state, "BM_PlainSin");
  for (auto _ : state) {
    uint32_t sum = 0;
    for (int i = 0; i < kValues; ++i) {
      Cpu.r[4] = static_cast<uint32_t>(g_ops.a[i]);
      Math_Sin();
      sum += Cpu.r[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_MathSin);

void BM_PlainSin(benchmark::State& state) {
  benchsupport::isBaseline(state);
  for (auto _ : state) {
    float sum = 0;
    for (int i = 0; i < kValues; ++i) sum += std::sin(static_cast<float>(g_ops.a[i] & 0xFFFF) * 9.5873799e-5f);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_PlainSin);

}  // namespace
