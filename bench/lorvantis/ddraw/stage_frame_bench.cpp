// Speed of `patrol`'s stage frames, beside 40 copies of a 640 x 480 16-bit frame (about
// a frame's time); lorvantis_nv1_bench measures the same frames of `patrolnv` beside
// the same baseline.
// - BM_StageFramePatrol: real frames, the program playing its attract's stage demo
//   (bench/lorvantis/real_frame.h): the game step, the background, the people, the HUD
//   and the text layer, composed and flipped.
// - BM_SpriteFloorFramePatrol: the first stage's floor drawn by the rotation renderer,
//   then 1,900 sprites walked from the command list, at 640 x 480 in 8 bits
//   (bench/lorvantis/stage_frame.h): the software back end alone.
// Rates are frames per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/lorvantis/real_frame.h"
#include "bench/lorvantis/stage_frame.h"
#include "bench/support/baseline.h"
#include "lorvantis/ddraw/bgrender.h"
#include "lorvantis/ddraw/host.h"
#include "lorvantis/ddraw/soft.h"
#include "lorvantis/front/vreg.h"

using namespace lorv;

namespace {

constexpr int kW = 640, kH = 480;

void BM_StageFramePatrol(benchmark::State& state) {
  benchsupport::measuredAgainst(state, "BM_Copy40FramesPatrol", "a whole frame of the program");
  static std::string error;
  static const std::vector<double> frames = realframe::playAttract(lorv::WinMain, &error);
  realframe::replay(state, frames, error);
}
BENCHMARK(BM_StageFramePatrol)->UseManualTime()->Iterations(realframe::kFrames)->Unit(benchmark::kMillisecond);

void BM_SpriteFloorFramePatrol(benchmark::State& state) {
  benchsupport::measuredAgainst(state, "BM_Copy40FramesPatrol");
  std::vector<uint8_t> frame(size_t(kW) * kH);
  g_ColorDepth = 8;
  g_RenderHiRes = 1;
  stageframe::setUpFloor();
  stageframe::setUpSprites();
  Soft_InitRasterizer(kW, kH, 8);
  int32_t visited = 0;
  for (auto _ : state) {
    stageframe::turnFloor();
    Bgp_DrawRotation8High(frame.data(), kW, 0);
    visited = Soft_RunCommandList(g_CommandList.command, g_TextureTable, frame.data(), kW);
    benchmark::ClobberMemory();
  }
  if (visited < stageframe::kSprites) state.SkipWithError("the walk ended before the frame's sprites");
  size_t lit = 0;
  for (uint8_t p : frame) lit += p != 0;
  if (lit < frame.size() * 3 / 4) state.SkipWithError("the frame is not the stage");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpriteFloorFramePatrol);

void BM_Copy40FramesPatrol(benchmark::State& state) {
  benchsupport::isBaseline(state);
  std::vector<uint8_t> from(stageframe::kFrameBytes, 7), to(stageframe::kFrameBytes);
  for (auto _ : state) {
    stageframe::copyFrames(to, from);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Copy40FramesPatrol);

}  // namespace
