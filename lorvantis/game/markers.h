// Aim-warning markers and lock-on sights: three sprites each that fly from the camera
// to an enemy over its aim time (or over the camera's turn) and change as the time
// runs out. They only show what the behaviours and the camera decided, and only while
// the SIGHT option is ON.
#pragma once

#include <cstdint>

namespace lorv {

struct AimMarkerPart {
  uint8_t slot;
  uint8_t state;  // 0 free, 1 attached, 3 idle, 4 closing in, 5 on target
  int8_t fixedOrActor;
  int16_t counter;
  int16_t closingTime;
  float position[3];
  float target[3];
  const float* followed[3];
  int32_t startFrame;
  AimMarkerPart* previous;
};
struct AimMarker {
  AimMarkerPart part[3];
};
constexpr int kAimMarkers = 10;
constexpr int kLockOnSights = 2;
extern AimMarker g_AimMarkers[kAimMarkers];
extern AimMarker g_LockOnSights[kLockOnSights];

void Mark_Init();
// n <= 0 detaches every marker that follows px; n = 1 the fixed time (40 frames);
// any other n is the closing time in frames.
void Mark_Attach(const float* px, const float* py, const float* pz, int32_t n);
void Mark_StepAll();
void Mark_LockOnStepAll();
void Mark_DrawAll();
void Mark_LockOnDrawAll();

}  // namespace lorv
