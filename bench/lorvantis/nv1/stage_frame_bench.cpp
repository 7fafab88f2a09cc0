// Speed of `patrolnv`'s stage frames through the NV1 chip model, beside 40 copies of a
// 640 x 480 16-bit frame (about a frame's time); lorvantis_ddraw_bench measures the
// same frames of `patrol` beside the same baseline.
// - BM_StageFrameChip: real frames, the program playing its attract's stage demo
//   (bench/lorvantis/real_frame.h): the game step, then the frame drawn into the chip
//   at its 640 x 400 output and flipped.
// - BM_SpriteFloorFrameChip: the first stage's floor as the rotation plane, then 1,900
//   sprites walked from the command list into the chip, high details
//   (bench/lorvantis/stage_frame.h): the drawing and the chip alone.
// Rates are frames per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/lorvantis/real_frame.h"
#include "bench/lorvantis/stage_frame.h"
#include "bench/support/baseline.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/frame.h"
#include "lorvantis/nv1/rotation.h"
#include "lorvantis/nv1/setups.h"
#include "lorvantis/nv1/shell.h"
#include "lorvantis/nv1/sprite.h"
#include "padsetup/setdialog.h"
#include "platform/nv1/testing.h"
#include "platform/win/testing.h"

using namespace lorv;

// The shell links the device dialog's import; the benchmark never opens it.
extern "C" int32_t SetDialog(plat::win::HINSTANCE, plat::win::HWND, uint32_t, padsetup::PadSetupRecord*,
                             padsetup::GamepadPollFn) {
  return 0;
}

namespace {

// The program's window and the chip opened as patrolnv opens them, headless.
bool openChip() {
  static bool open = [] {
    plat::testing::resetPlatform();
    if (!Shell_RegisterClass(nullptr) || !Shell_CreateWindow(nullptr, plat::win::SW_SHOW)) return false;
    return Nv_Init(g_MainWindow) == 0;
  }();
  return open;
}

void BM_StageFrameChip(benchmark::State& state) {
  benchsupport::measuredAgainst(state, "BM_Copy40FramesChip", "a whole frame of the program");
  static std::string error;
  static const std::vector<double> frames = realframe::playAttract(lorv::Shell_WinMain, &error);
  realframe::replay(state, frames, error);
}
BENCHMARK(BM_StageFrameChip)->UseManualTime()->Iterations(realframe::kFrames)->Unit(benchmark::kMillisecond);

void BM_SpriteFloorFrameChip(benchmark::State& state) {
  benchsupport::measuredAgainst(state, "BM_Copy40FramesChip", "the chip's output is 640 x 400 16-bit");
  if (!openChip()) {
    state.SkipWithError("the NV1 chip model did not open");
    return;
  }
  g_ColorDepth = 8;
  Nv_SetScreenSizes(352, 240, 640, 400);
  stageframe::setUpFloor();
  stageframe::setUpSprites();
  // The floor as this build's rotation plane: the scroll set in the chip's colours and
  // the first stage's first scene row (set A over the paving, set B the sky).
  Nvs_ConvertScrollSet();
  const SceneBackgroundRow row = kSceneBackgroundRows[0];
  Nvs_ApplySceneBackground(&row);
  Nvs_ScrollPlaneBackdrop(0);
  DisplayRegisters& r = g_DisplayRegisters;
  r.planeEnable = kPlaneRotation;
  r.rotationPriority = 1;
  r.spritePriority = 2;
  g_DisplayOn = 1;
  g_SpriteDetail = 0;
  g_BackgroundDetail = 0;
  for (auto _ : state) {
    stageframe::turnFloor();
    Nv_Draw();
    Nv_Flip();
    benchmark::ClobberMemory();
  }
  if (g_SpriteCommands < stageframe::kSprites) state.SkipWithError("the walk ended before the frame's sprites");
  // The frame shown is the floor under the sprites: lit nearly everywhere.
  int lit = 0;
  for (int y = 5; y < 400; y += 10) {
    for (int x = 5; x < 640; x += 10) lit += plat::nv1::testing::pixel(plat::nv1::testing::shownSurface(), x, y) != 0;
  }
  if (lit < 64 * 40 * 3 / 4) state.SkipWithError("the chip's frame is not the stage");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpriteFloorFrameChip)->Unit(benchmark::kMillisecond);

void BM_Copy40FramesChip(benchmark::State& state) {
  benchsupport::isBaseline(state);
  std::vector<uint8_t> from(stageframe::kFrameBytes, 7), to(stageframe::kFrameBytes);
  for (auto _ : state) {
    stageframe::copyFrames(to, from);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Copy40FramesChip);

}  // namespace
