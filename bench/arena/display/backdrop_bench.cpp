// The stage panorama of a fight frame at 640 x 480: per frame at most two strip
// copies of the band and two colour fills, all surface to surface. It runs beside
// memcpy and memset of the same bytes in the same run (the bound of moving those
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
#include "content/arena/media.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/arena/support/arena_testing.h"

namespace {

using namespace arena;

plat::win::LRESULT plainProc(plat::win::HWND h, plat::win::UINT m, plat::win::WPARAM w, plat::win::LPARAM l) {
  return plat::win::DefWindowProcA(h, m, w, l);
}

// A display with stage 1's panorama uploaded into the strips.
struct Stage {
  testing::PendingRecorder pending;  // the display's calls into layers not built yet
  Stage() {
    plat::testing::resetPlatform();
    testing::resetArena();
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "BackdropBench";
    plat::win::RegisterClassA(&wc);
    g_MainWindow = plat::win::CreateWindowExA(0, "BackdropBench", "", plat::win::WS_POPUP, 0, 0, 640, 480, nullptr,
                                              nullptr, nullptr, nullptr);
    Disp_Start();
    std::string path = "/tmp/bench-st1_huge-" + std::to_string(getpid()) + ".bmp";
    content::arena::Bytes bmp = content::arena::makePanorama(1, true);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), bmp.size());
    Bmp_LoadPanorama(path.c_str());
    std::remove(path.c_str());
    Bkd_DrawPanorama(0, 0);  // the upload
  }
};

Stage& stage() {
  static Stage s;
  return s;
}

// args: heading, pitch. Heading 0 copies one strip, 100 two; pitch -10 adds a fill.
void BM_Panorama(benchmark::State& state) {
  stage();
  const int32_t heading = static_cast<int32_t>(state.range(0));
  const int32_t pitch = static_cast<int32_t>(state.range(1));
  for (auto _ : state) {
    Bkd_DrawPanorama(heading, pitch);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_Panorama)->Args({0, 0})->Args({100, 0})->Args({100, -10})->Args({100, 30});

// The baseline: the same frame's bytes copied row by row and a band filled.
void BM_CopyAndFillBaseline(benchmark::State& state) {
  std::vector<uint8_t> strip(640 * 416), screen(640 * 480);
  for (size_t i = 0; i < strip.size(); ++i) strip[i] = static_cast<uint8_t>(i);
  const int rows = 416 - static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int r = 0; r < rows; ++r) std::memcpy(screen.data() + r * 640, strip.data() + r * 640, 640);
    std::memset(screen.data() + rows * 640, 9, size_t(480 - rows) * 640);
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_CopyAndFillBaseline)->Arg(0)->Arg(10);

}  // namespace
