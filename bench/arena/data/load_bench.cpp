// Loading the whole generated data set through the loaders (table lookups,
// bounded whole-file reads, word swaps, the stage texture conversion, the load
// sets and their copies), beside a plain read of the same files in the same
// order into one buffer.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "arena/machine/mainloop.h"
#include "arena/data/fdata.h"
#include "arena/data/files.h"
#include "arena/data/loaders.h"
#include "bench/support/baseline.h"
#include "content/arena/dataset.h"
#include "platform/win/testing.h"

namespace {

using namespace arena;

// Every loader over the set once; false when one of them gave up.
bool loadEverything() {
  if (setjmp(g_RecoveryPoint) != 0) return false;
  Ld_LoadCommonTexture();
  Ld_LoadSpriteTable();
  Ld_LoadRawJ();
  Ld_LoadCommonMotions();
  Ld_LoadSclPvx();
  Ld_LoadRing();
  Ld_LoadTitleSet();
  Ld_CloseSet();
  Ld_LoadTitleScroll();
  Ld_LoadSelectScroll();
  Ld_LoadNintScroll();
  Ld_LoadSelectData();
  for (int s = 1; s < 10; ++s) Ld_LoadStageTexture(s);
  for (int s = 1; s < 10; ++s) Ld_LoadStageScroll(s);
  for (int slot = 0; slot < 18; ++slot) {
    Ld_LoadModelP1(slot);
    Ld_LoadTexP2(slot);
    Ld_LoadFData(slot, FDataBuffer(slot & 1));
  }
  for (int c = 0; c < 9; ++c) Ld_LoadMotionP1(c);
  Ld_ForgetFighterSlots();
  Ld_SetFighterSlots(0, 0, 8, 0);
  Ld_OpenReplaySet(3);
  Ld_ReadReplaySet();
  Ld_OpenEndingSet(5, -1, 6, 0);
  Ld_ReadEndingSet();
  Ld_OpenFData(0);
  Ld_FinishFData(0);
  return true;
}

// The generated data set in a folder of its own (the current folder while the
// benchmarks run), and the files the loaders open, in their order. `error` says
// why there is none.
struct DataSet {
  std::string folder;
  std::vector<std::string> order;  // the files in the order the loaders open them
  size_t bytes = 0;
  std::string error;
  DataSet() {
    char tmpl[] = "/tmp/arena-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
      error = "no temporary folder";
      return;
    }
    folder = tmpl;
    std::string why;
    if (!content::arena::writeDataSet(folder, &why)) {
      error = "the data set was not written: " + why;
      return;
    }
    if (chdir(folder.c_str()) != 0) {
      error = "cannot enter " + folder;
      return;
    }
    plat::testing::resetPlatform();
    plat::testing::LogCapture log;
    if (!loadEverything()) {
      error = "a loader gave up on the generated set";
      return;
    }
    for (const std::string& line : log.of("fileopen")) {
      size_t a = line.find("name=\"") + 6;
      order.push_back(line.substr(a, line.find('"', a) - a));
      bytes += static_cast<size_t>(std::filesystem::file_size(folder + "/" + order.back()));
    }
    if (order.empty()) error = "the loaders opened no file";
  }
  ~DataSet() {
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
};

DataSet& dataSet() {
  static DataSet d;
  return d;
}

void BM_LoadSetThroughTheLoaders(benchmark::State& state) {
  DataSet& d = dataSet();
  if (!d.error.empty()) {
    state.SkipWithError(d.error.c_str());
    return;
  }
  benchsupport::measuredAgainst(state, "BM_PlainReadOfTheSameFiles");
  for (auto _ : state) {
    bool ok = loadEverything();
    benchmark::DoNotOptimize(ok);
    if (!ok) {
      state.SkipWithError("a loader gave up");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(d.bytes));
  state.counters["files"] = static_cast<double>(d.order.size());
}
BENCHMARK(BM_LoadSetThroughTheLoaders)->Unit(benchmark::kMillisecond);

// Baseline: the same files, in the same order, read whole into one buffer.
void BM_PlainReadOfTheSameFiles(benchmark::State& state) {
  DataSet& d = dataSet();
  if (!d.error.empty()) {
    state.SkipWithError(d.error.c_str());
    return;
  }
  benchsupport::isBaseline(state);
  static std::vector<unsigned char> buffer(0x200000);
  for (auto _ : state) {
    size_t total = 0;
    for (const std::string& name : d.order) {
      FILE* f = std::fopen(name.c_str(), "rb");
      if (!f) break;
      total += std::fread(buffer.data(), 1, buffer.size(), f);
      std::fclose(f);
    }
    benchmark::DoNotOptimize(total);
    if (total != d.bytes) {
      state.SkipWithError("the files did not read whole");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(d.bytes));
}
BENCHMARK(BM_PlainReadOfTheSameFiles)->Unit(benchmark::kMillisecond);

}  // namespace
