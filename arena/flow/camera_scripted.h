// The scripted camera behaviours that Cam_Frame runs instead of the follow
// camera: the keyframe cameras of the round intro and the ending, the orbit of
// the replays, the winner close-up, and the look-at step they (and the AUTO
// camera) end with. All take the camera record in r14.
#pragma once

#include <cstdint>

namespace arena {

// A row of the keyframe tables (native layout, 32 bytes).
struct CameraKey {
  int32_t position[3];  // 16.16
  int32_t target[3];    // 16.16
  int32_t reserved;
  int16_t frame;        // frame at which the key applies
  uint8_t kind;         // 0 hold, 1 glide, 2 orbit-glide
  uint8_t pad;
};
static_assert(sizeof(CameraKey) == 32);

constexpr int kIntroKeys = 8;
// The eight intro start keys, then the common end key.
extern const CameraKey IntroCameraKeys[kIntroKeys + 1];
constexpr int kEndingKeys = 26;
extern const CameraKey EndingCameraKeys[kEndingKeys];
// Offsets of the winner camera in the winner's frame: rows 0-3, then the row
// used instead of row 0 in a decided match when the winner is character 0.
extern const int32_t WinnerOffsets[5][3];

// yaw := heading from the camera to the target, pitch := minus the elevation.
void Cam_LookAtTarget();
// One frame of the keyframe camera from key K toward key N.
void Cam_KeyframeStep(const CameraKey& k, const CameraKey& n);
void Cam_EndingKeyframes();
void Cam_ReplayOrbit();
void Cam_ReplaySetup();
void Cam_WinnerCloseUp();
void Cam_WinnerSetup();

}  // namespace arena
