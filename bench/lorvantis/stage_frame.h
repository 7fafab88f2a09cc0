// The stage frame both builds' benchmarks draw, set up through the shared front end
// alone: the first stage's floor (rotation set A over its 128 x 128 paving texture,
// the camera 2 units above it looking down so that the plane fills the screen, turned
// a little every frame) and 1,900 normal sprites of 16 x 16 texels spread over the
// screen, as a stage's crowded frame has them. Each build draws it through its own
// back end; both are measured beside the same baseline (40 copies of a 640 x 480
// 16-bit frame, about as long as a frame: a baseline much shorter than what it
// measures swings the ratio with the machine), so the two ratios compare the builds.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "lorvantis/front/colour.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/rotation.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/textures.h"

namespace stageframe {

// The sprites' texels: some zeros, for the transparent pixels.
inline const std::vector<uint8_t>& spriteTexels() {
  static const std::vector<uint8_t> t = [] {
    std::vector<uint8_t> v(16 * 16);
    for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(i % 7);
    return v;
  }();
  return t;
}

constexpr int kSprites = lorv::kCommandSlots - 2;

inline void setUpSprites() {
  using namespace lorv;
  g_TextureTable[1] = TextureEntry{16, 16, spriteTexels().data(), 1, 0};
  DrawCommand* list = g_CommandList.command;
  list[0].control = kCommandHead;
  list[0].link = 8;
  list[1].control = kCommandEnd;
  for (int i = 2; i < kCommandSlots; ++i) {
    DrawCommand& c = list[i];
    c = DrawCommand{};
    c.control = kCommandJump;  // type 0, a normal sprite
    c.link = uint16_t(4 * (i + 1 < kCommandSlots ? i + 1 : 1));
    c.texture = 1;
    c.size = kCommandSize16x16;
    c.ax = int16_t(16 + (i * 37) % 300);
    c.ay = int16_t((i * 23) % 220);
  }
}

inline void setUpFloor() {
  using namespace lorv;
  P3d_InitScreen(5, g_TextureTable, 0);
  P3d_SetFieldOfView(5461);
  Bgp_BuildCoefficientTable();
  Bgp_ResetRotationSets();
  Bgp_SetCoefficientMode(1);
  for (uint32_t i = 0; i < kStageScrollAreaBytes; ++i) g_StageScrollArea[i] = static_cast<uint8_t>(208 + (i * 7 >> 5) % 24);
  Bgp_SetPlaneTextureA(0);
  Bgp_SetSpanModeA(0);
  const float params[4] = {1024.0f, -128.0f, 0.0f, 8.0f};
  std::memcpy(g_StageBackground.paramsA, params, sizeof params);
  g_RailCamera = RailCamera{};
  g_RailCamera.y = 2.0f;
  g_RailCamera.pitch = 3000;
  g_RailCamera.yaw = static_cast<int16_t>(0x8000);
}

// The camera turns a little and set A is rebuilt from it (as every game step does).
inline void turnFloor() {
  using namespace lorv;
  g_RailCamera.yaw = static_cast<int16_t>(g_RailCamera.yaw + 91);
  Bgp_SelectRotationSet(0);
  Bgp_SetRotationFromCamera(0);
}

// The baseline of both: 40 copies of a 640 x 480 16-bit frame.
constexpr int kCopies = 40;
inline void copyFrames(std::vector<uint8_t>& to, const std::vector<uint8_t>& from) {
  for (int i = 0; i < kCopies; ++i) {
    std::memcpy(to.data(), from.data(), to.size());
    asm volatile("" : : "r"(to.data()) : "memory");
  }
}
constexpr size_t kFrameBytes = 640 * 480 * 2;

}  // namespace stageframe
