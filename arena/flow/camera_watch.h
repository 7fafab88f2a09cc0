// The automatic camera of the F6 "CAMERA MODE" AUTO setting: the replay orbit
// driven by a random director that every 23 to 30 frames picks new drifts or new
// values of the camera height, the angle between the fighters' line and the
// camera and the smallest orbit distance, and glides to them or cuts.
//
// Its random numbers are the game's shared generator (Math_Random), so they
// interleave with every other user of it.
#pragma once

#include <cstdint>

namespace arena {

// PC globals of the director (persist across rounds and matches; the round
// intro clears g_AutoStarted).
extern int32_t g_AutoStarted;
extern int32_t g_AutoSegmentTimer;
extern int32_t g_AutoCutTimer;
extern int32_t g_AutoHeightTimer;
extern int32_t g_AutoOrbitTimer;
extern int32_t g_AutoHeightStep;
extern int32_t g_AutoOrbitStep;
extern int32_t g_AutoMinStep;
extern int32_t g_AutoMinDistance;
extern int32_t g_AutoScaledMin;

// r14 = the camera record.
void Cam_AutoOrbit();
void Cam_AutoSetup();
void Cam_AutoDirector();

// Test support: the director's globals as at program start.
void Cam_ResetAutoForTests();

}  // namespace arena
