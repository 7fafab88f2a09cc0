// The fighter update task (task rows 20 and 21): once per frame, after both
// action tasks, it advances the current move, turns the fighter toward its
// target, integrates velocity and gravity, keeps the fighter on the ring floor
// or the ground outside it, detects landings and ring-outs, counts down small
// timers, and brings the replay, the skeleton, the body-part points and the
// fighter's situation up to date.
//
// It also holds the anchor used by the jump, knock-down and throw handlers:
// while a fighter is anchored (+6100 bit 0x20000000) its position follows its
// root joint in flight, and the landing test releases it.
#pragma once

#include <cstdint>

namespace arena {

// Entry routines of rows 20 and 21 (r14 = the task record): install the
// per-frame routine of the player.
void Fgt_UpdateTaskP1();
void Fgt_UpdateTaskP2();
// The per-frame updates.
void Fgt_UpdateFrameP1();
void Fgt_UpdateFrameP2();

// r14 = fighter.
void Fgt_AnchorToRoot();
void Fgt_ReleaseAnchor();
inline void Fgt_EnterAirborne() { Fgt_AnchorToRoot(); }
void AnchorToRoot(uint8_t* fighter);
void ReleaseAnchor(uint8_t* fighter);

// The steps of the update (r14 = fighter, r13 = opponent), natively too.
void Fgt_Integrate();
void Fgt_FloorAndRing();
void Fgt_UpdateTimers();
void Integrate(uint8_t* fighter);
void FloorAndRing(uint8_t* fighter, const uint8_t* opponent);
void UpdateTimers(uint8_t* fighter);
// One axis (0 x, 2 z) of the ring-out push.
void PushOffEdge(uint8_t* fighter, int axis);
// The edge slide of the lying ring-out: front (move 84) or back (move 74).
void EdgeSlide(uint8_t* fighter, bool front);
void EdgeSlideStep(uint8_t* fighter);

// Per-character edge-slide distances by character id 0-8 (16.16).
extern const int32_t kEdgeSlideBack[9];
extern const int32_t kEdgeSlideFront[9];

// Requests the update queues (CommandWords).
constexpr uint32_t kRingOutStumble = 0x4E;        // MOTION, move 78
constexpr uint32_t kRingOutFallBack = 0x10D0049;  // DOWN, flags 1, move 73
constexpr uint32_t kRingOutSlideFront = 0x10D0054;  // DOWN, move 84
constexpr uint32_t kRingOutSlideBack = 0x10D004A;   // DOWN, move 74
constexpr uint32_t kRingOutLandLegs = 0x10D004B;    // DOWN, move 75
constexpr uint32_t kRingOutLandHead = 0x10D0055;    // DOWN, move 85

}  // namespace arena
