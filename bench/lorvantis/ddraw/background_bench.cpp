// Speed of `patrol`'s detailed background: a full-screen ground plane seen in
// perspective and turning a little every frame (rotation set A rebuilt from the camera,
// then every line drawn by its span), at 640 x 480 in 8 and in 16 bits, beside memset
// of the same bytes in the same run. Rates are in bytes per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/support/baseline.h"
#include "lorvantis/ddraw/bgrender.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/rotation.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/textures.h"

using namespace lorv;

namespace {

constexpr int kW = 640, kH = 480;

std::vector<uint8_t>& frame() {
  static std::vector<uint8_t> f(size_t(kW) * kH * 2);
  return f;
}

// The first stage's floor: set A over a 128 x 128 texture, the camera 2 units above
// it looking down (pitch 3000) so that the plane fills every line.
void setUpFloor(int depth) {
  P3d_InitScreen(5, g_TextureTable, 0);
  P3d_SetFieldOfView(5461);
  Bgp_BuildCoefficientTable();
  Bgp_ResetRotationSets();
  Bgp_SetCoefficientMode(1);
  for (uint32_t i = 0; i < kStageScrollAreaBytes; ++i) g_StageScrollArea[i] = static_cast<uint8_t>(208 + (i * 7 >> 5) % 24);
  g_ColorDepth = depth;
  Bgp_SetPlaneTextureA(0);
  Bgp_SetSpanModeA(0);
  const float params[4] = {1024.0f, -128.0f, 0.0f, 8.0f};
  std::memcpy(g_StageBackground.paramsA, params, sizeof params);
  g_RailCamera = RailCamera{};
  g_RailCamera.y = 2.0f;
  g_RailCamera.pitch = 3000;
  g_RailCamera.yaw = static_cast<int16_t>(0x8000);
}

void turnAndBuild() {
  g_RailCamera.yaw = static_cast<int16_t>(g_RailCamera.yaw + 91);
  Bgp_SelectRotationSet(0);
  Bgp_SetRotationFromCamera(0);
}

void BM_RotatingGround(benchmark::State& state) {
  benchsupport::measuredAgainst(state, benchsupport::named("BM_MemsetGround", {state.range(0)}));
  const int depth = int(state.range(0));
  const int pitch = kW * depth / 8;
  void (*draw)(uint8_t*, int32_t, int32_t) = depth == 8 ? Bgp_DrawRotation8High : Bgp_DrawRotation16High;
  setUpFloor(depth);
  // Every line of the frame must be the plane's.
  std::memset(frame().data(), 0xEE, frame().size());
  turnAndBuild();
  draw(frame().data(), pitch, 0);
  size_t untouched = 0;
  for (size_t i = 0; i < size_t(pitch) * kH; ++i) untouched += frame()[i] == 0xEE;
  if (untouched > 0) {
    state.SkipWithError("the ground plane does not fill the frame");
    return;
  }
  for (auto _ : state) {
    turnAndBuild();
    draw(frame().data(), pitch, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(pitch) * kH);
}
BENCHMARK(BM_RotatingGround)->Arg(8)->Arg(16);

// The baseline: memset of the same frame.
void BM_MemsetGround(benchmark::State& state) {
  benchsupport::isBaseline(state);
  const int pitch = kW * int(state.range(0)) / 8;
  for (auto _ : state) {
    std::memset(frame().data(), 7, size_t(pitch) * kH);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(pitch) * kH);
}
BENCHMARK(BM_MemsetGround)->Arg(8)->Arg(16);

}  // namespace
