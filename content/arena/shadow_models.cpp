/*
 * Turns a table of centres and half sizes into one box model per joint, built once and then
 * shared. The header's accessor falls back to this set while the pointer below is null.
 */
#include "content/arena/shadow_models.h"

namespace content::arena {

namespace {

ShadowModelSet build() {
  ShadowModelSet s;
  struct Box {
    // The half size reaches both ways from the centre: 0.2 around 0.2 spans 0 to 0.4, starting at
    // the frame's origin.
    Vec3 centre, half;
  };
  // Centres and half sizes in units, as the body's boxes stand in their frames.
  const Box boxes[kJointCount] = {
      {{0, 0, -0.05f}, {0.13f, 0.08f, 0.07f}},    {{0.2f, 0, 0}, {0.2f, 0.1f, 0.16f}},
      {{0.12f, 0, 0}, {0.11f, 0.09f, 0.09f}},     {{0.13f, 0, 0}, {0.13f, 0.045f, 0.045f}},
      {{0.1f, 0, 0}, {0.1f, 0.038f, 0.038f}},     {{0.045f, 0, 0}, {0.045f, 0.04f, 0.025f}},
      {{0.13f, 0, 0}, {0.13f, 0.045f, 0.045f}},   {{0.1f, 0, 0}, {0.1f, 0.038f, 0.038f}},
      {{0.045f, 0, 0}, {0.045f, 0.04f, 0.025f}},  {{0.08f, 0, 0}, {0.09f, 0.085f, 0.14f}},
      {{0.19f, 0, 0}, {0.19f, 0.06f, 0.06f}},     {{0.21f, 0, 0}, {0.21f, 0.048f, 0.048f}},
      {{0, -0.035f, 0.05f}, {0.045f, 0.04f, 0.11f}}, {{0.19f, 0, 0}, {0.19f, 0.06f, 0.06f}},
      {{0.21f, 0, 0}, {0.21f, 0.048f, 0.048f}},   {{0, -0.035f, 0.05f}, {0.045f, 0.04f, 0.11f}},
  };
  // Scales units to model coordinates: 0.2 becomes 13107.2.
  constexpr float u = 65536.0f;
  for (int j = 0; j < kJointCount; ++j) {
    const Box& b = boxes[j];
    s.parts[j] = boxModel({b.centre.x * u, b.centre.y * u, b.centre.z * u}, {b.half.x * u, b.half.y * u, b.half.z * u},
                          0, 1, 0);
  }
  return s;
}

}  // namespace

const ShadowModelSet& builtinShadowModels() {
  // Built on the first call; references stay valid until the program exits.
  static const ShadowModelSet set = build();
  return set;
}
const ShadowModelSet* g_ShadowModels = nullptr;

}  // namespace content::arena
