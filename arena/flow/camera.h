// The fight camera: task row 5, whose record places the 3D view every frame in
// the match, the replays, the ending, the ranking display and name entry.
//
// Cam_Frame keeps the two F7 camera adjustments (DISTANCE, DIRECTION), loads
// the base view into matrix stack 1, runs one behaviour chosen by main mode,
// sub-mode, the winner byte and the F6 "CAMERA MODE", then composes the view
// from the record's position and angles onto stack 1 (where the stage and
// fighter 1 are drawn) and publishes the angles, position, matrix and ring-edge
// bits, and the stage light for the renderer.
//
// The behaviours: the normal follow camera here; the intro, ending, replay and
// winner cameras in camera_scripted.h; the AUTO camera in camera_watch.h. All
// of them run on the emulated registers with r14 = the camera record and keep
// r8-r15 for their caller.
#pragma once

#include <cstdint>

namespace arena {

// --- CameraRecord (416 bytes of WorkRam, image offsets) -----------------------------------------
namespace cam {
constexpr uint32_t kRecord = 0x91474;   // WorkRam offset of the record (task row 5)
constexpr uint32_t kHandle = 0x9EE08;   // its handle word
constexpr uint32_t kPosX = 16, kPosY = 20, kPosZ = 24;
constexpr uint32_t kPitch = 40, kYaw = 44, kRoll = 48;  // 16-bit angles in 32-bit fields
constexpr uint32_t kFlags = 56;
constexpr uint32_t kBaseView = 76;      // twelve 16.16 integers
constexpr uint32_t kPrevX = 124, kSmoothX = 132, kVelX = 140;   // two words each (player 1, 2)
constexpr uint32_t kPrevZ = 148, kSmoothZ = 156, kVelZ = 164;
constexpr uint32_t kFocusX = 172, kFocusY = 180, kFocusZ = 188;
constexpr uint32_t kWidthFactor = 196, kNearFactor = 200, kHeightFactor = 204;
constexpr uint32_t kShake = 228;
constexpr uint32_t kTargetX = 304, kTargetY = 308, kTargetZ = 312;
constexpr uint32_t kMoveVel = 316;      // three words
constexpr uint32_t kTargetVel = 328;    // three words
constexpr uint32_t kAnchor = 340;       // three words
constexpr uint32_t kAnchorDist = 352;
constexpr uint32_t kMoveDecel = 380;    // three words
constexpr uint32_t kOrbitAngle = 400;   // 16-bit
constexpr uint32_t kOrbitOffset = 402;  // 16-bit; -0x8000 is a special value
constexpr uint32_t kYawHold = 404;      // byte
constexpr uint32_t kSegmentLeft = 406;  // 16-bit
constexpr uint32_t kSubject = 409;      // byte: 0 player 1, 1 player 2, 99 held
constexpr uint32_t kOther = 410;        // byte
constexpr uint32_t kKeyIndex = 412;     // byte
constexpr uint32_t kSize = 416;
constexpr uint32_t kClearFrom = 56;     // the task start clears 356 bytes from here
constexpr uint32_t kClearBytes = 356;
constexpr uint8_t kSubjectHeld = 99;

// CameraFlags.
constexpr uint32_t kFlagSegment = 1u << 0;
constexpr uint32_t kFlagWinner = 1u << 1;
constexpr uint32_t kFlagReplayPlaced = 1u << 2;
constexpr uint32_t kFlagPositionFrozen = 1u << 3;
constexpr uint32_t kFlagAngleFrozen = 1u << 4;
constexpr uint32_t kFlagAlternative = 1u << 5;
constexpr uint32_t kFlagFollowReady = 1u << 26;
}  // namespace cam

// --- PC globals ----------------------------------------------------------------------------------
extern int32_t g_CamDistance;    // working DISTANCE 0..100, 50 neutral
extern int32_t g_CamDirection;   // working DIRECTION 0..100, 50 neutral
extern uint32_t g_CameraModePrev;  // the F6 camera mode (g_CameraAuto) at the end of the last frame
extern uint32_t g_CamAdjustReplay; // 1 while the F7 re-apply runs in sub-mode 11

// --- Routines ------------------------------------------------------------------------------------
// Task row 5's entry (r14 = the record): the record and the published words
// set up, the base view into stack 1, routine := Cam_Frame, active := 1.
void Cam_TaskInit();
// The per-frame step (r14 = the record); nothing while the game is paused.
void Cam_Frame();
// The normal fight behaviour.
void Cam_FollowFighters();
// The F7 overlay's re-apply after a DISTANCE or DIRECTION change (native).
void Cam_ReapplyFromOverlay();
void Cam_FollowFightersAdjust();
// g_RendererLight (LightVector) := the light record's direction.
void Cam_CopyViewWords();
// Each destination integer := its source float rounded to the nearest integer.
void Cam_FloatsToInts(int32_t* destination, const float* source, int32_t count);

// Test support: the PC globals of the cameras as at program start.
void Cam_ResetForTests();

}  // namespace arena
