// A whole fight frame of the real program at 640 x 480: the shell's frame step
// (backdrop, palette, the main loop's pass over the fight's tasks and the draw
// task, the PC overlays) and the flip, in the fight scene of the captured-frame
// test (two fighters in their stances on stage 1, the HUD, the camera). Every
// measured frame is drawn (counter "drawn" per frame must be 1). Beside it in
// the same run: one clear of the frame's 640 x 480 bytes, the least a frame can
// cost.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "arena/app/app.h"
#include "arena/app/startup.h"
#include "arena/display/display.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/settings.h"
#include "arena/shell/state.h"
#include "bench/support/baseline.h"
#include "content/arena/dataset.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/arena/flow/fight_scene.h"
#include "tests/arena/support/arena_testing.h"

namespace {

using namespace arena;

constexpr int kWarmUpFrames = 40;

// The program up to its message loop, in the fight after the warm-up frames.
struct Fight {
  std::string folder;
  bool ok = false;
  Fight() {
    folder = std::filesystem::temp_directory_path().string() + "/arena-fight-bench-XXXXXX";
    if (!mkdtemp(folder.data())) return;
    std::string error;
    if (!content::arena::writeDataSet(folder, &error) || chdir(folder.c_str()) != 0) return;
    plat::testing::resetPlatform();
    testing::resetArena();
    fightscene::Install();
    // App_WinMain and App_MainLoop up to the loop.
    App_RegisterTables();
    if (!App_RegisterClass(nullptr) || !App_Init(nullptr, nullptr, plat::win::SW_SHOWNORMAL, nullptr)) return;
    SetRam32(wram::kMainMode, 0);
    Cfg_IniPath();
    GameSettings.ScreenMode = static_cast<uint8_t>(Cfg_ReadScreenMode());
    Cfg_LoadAll();
    Cfg_ReadControl(0);
    Cfg_ReadControl(1);
    g_RunFrames = 1;
    g_SceneChangeRequest = 1;
    for (int i = 0; i < kWarmUpFrames; ++i) App_Present();
    ok = fightscene::LastLook().frames > 0 && Ram32(wram::kMainMode) == 11;
  }
  ~Fight() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

Fight& fight() {
  static Fight f;
  return f;
}

void BM_FightFrame(benchmark::State& state) {
  if (!fight().ok) {
    state.SkipWithError("the fight scene did not start");
    return;
  }
  int64_t drawn = 0;
  for (auto _ : state) {
    // The round never runs out of time while measured.
    if (RamS32(wram::kRoundTimer) < 300) SetRam32(wram::kRoundTimer, 1800);
    App_Present();
    drawn += g_FrameDrawn;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480);
  benchsupport::measuredAgainst(state, "BM_ClearFrameBaseline", "a whole frame against one clear of its bytes");
  state.counters["drawn"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
  state.counters["rowsA"] = fightscene::LastLook().rowsA;
  state.counters["rowsB"] = fightscene::LastLook().rowsB;
}
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMicrosecond);

// The baseline: the frame's bytes cleared once.
void BM_ClearFrameBaseline(benchmark::State& state) {
  std::vector<uint8_t> screen(640 * 480);
  uint8_t value = 0;
  for (auto _ : state) {
    std::memset(screen.data(), ++value, screen.size());
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(screen.size()));
  benchsupport::isBaseline(state);
}
BENCHMARK(BM_ClearFrameBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
