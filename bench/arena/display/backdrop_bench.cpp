// The stage panorama of a fight frame at 640 x 480: per frame at most two strip
// copies of the band and two colour fills, all surface to surface. It runs beside
// memcpy and memset of the same rows in the same run (the bound of moving those
// bytes at all), at headings that need one strip and two, and pitches with and
// without fills.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "arena/display/backdrop.h"
#include "arena/display/display.h"
#include "arena/app/app.h"
#include "bench/support/baseline.h"
#include "content/arena/media.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/arena/support/arena_testing.h"

namespace {

using namespace arena;

plat::win::LRESULT plainProc(plat::win::HWND h, plat::win::UINT m, plat::win::WPARAM w, plat::win::LPARAM l) {
  return plat::win::DefWindowProcA(h, m, w, l);
}

// A display with stage 1's panorama uploaded into the strips; `error` says why
// there is none.
struct Stage {
  std::string error;
  Stage() {
    plat::testing::resetPlatform();
    testing::resetArena();
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "BackdropBench";
    plat::win::RegisterClassA(&wc);
    g_MainWindow = plat::win::CreateWindowExA(0, "BackdropBench", "", plat::win::WS_POPUP, 0, 0, 640, 480, nullptr,
                                              nullptr, nullptr, nullptr);
    if (!Disp_Start()) {
      error = "the display did not start";
      return;
    }
    std::string path = "/tmp/bench-st1_huge-" + std::to_string(getpid()) + ".bmp";
    content::arena::Bytes bmp = content::arena::makePanorama(1, true);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), bmp.size());
    const int loaded = Bmp_LoadPanorama(path.c_str());
    std::remove(path.c_str());
    if (!loaded) {
      error = "the panorama did not load";
      return;
    }
    Bkd_DrawPanorama(0, 0);  // the upload
  }
};

Stage& stage() {
  static Stage s;
  return s;
}

// What a frame writes at a pitch: rows copied from the strips and rows filled.
struct Rows {
  int copied, filled;
};
Rows rowsAt(int32_t pitch) {
  if (pitch > 0) return {kPanoramaHeightHigh, 480 - kPanoramaHeightHigh};  // the band lower, sky above, floor below
  if (pitch == 0) return {kPanoramaHeightHigh, 0};
  return {kPanoramaHeightHigh + pitch, 480 - kPanoramaHeightHigh - pitch};  // the band higher, floor below
}

// args: heading, pitch. Heading 0 copies one strip, 100 two; a pitch other than 0
// adds fills.
void BM_Panorama(benchmark::State& state) {
  Stage& s = stage();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const int32_t heading = static_cast<int32_t>(state.range(0));
  const int32_t pitch = static_cast<int32_t>(state.range(1));
  const Rows rows = rowsAt(pitch);
  benchsupport::measuredAgainst(state, benchsupport::named("BM_CopyAndFillBaseline", {rows.copied, rows.filled}));
  for (auto _ : state) {
    Bkd_DrawPanorama(heading, pitch);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 640 * (rows.copied + rows.filled));
}
BENCHMARK(BM_Panorama)->Args({0, 0})->Args({100, 0})->Args({100, -10})->Args({100, 30});

// The baseline: the same rows copied row by row and filled. args: rows copied,
// rows filled.
void BM_CopyAndFillBaseline(benchmark::State& state) {
  benchsupport::isBaseline(state);
  std::vector<uint8_t> strip(640 * 416), screen(640 * 480);
  for (size_t i = 0; i < strip.size(); ++i) strip[i] = static_cast<uint8_t>(i);
  const int copied = static_cast<int>(state.range(0)), filled = static_cast<int>(state.range(1));
  for (auto _ : state) {
    for (int r = 0; r < copied; ++r) std::memcpy(screen.data() + r * 640, strip.data() + r * 640, 640);
    std::memset(screen.data() + copied * 640, 9, size_t(filled) * 640);
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 640 * (copied + filled));
}
BENCHMARK(BM_CopyAndFillBaseline)->Args({416, 0})->Args({406, 74})->Args({416, 64});

}  // namespace
