// The player control task of each fighter (task rows 16 and 17): once per frame
// it turns the player's pad into the fighter's input words (newly pressed and
// held, active high), keeps the press ages of the directions and buttons that
// the command decoder reads, and runs the move selection (select_move.h), which
// writes at most one request into the fighter's +832.
//
// Also here: the round-start placement of both fighters with the input reset
// and the round's motion constants, and the two geometric helpers of the
// situation update (the distance to the ring edge along a heading, the frames
// until a falling root reaches a height).
//
// Press ages are 16-bit words that hold 0x8000 (-32768) when the control has not
// been pressed since the last reset; they count up by one per frame while they
// are not negative, so every reader takes a negative age as "never".
#pragma once

#include <cstdint>

namespace arena {

namespace fgt {
// Control words of the fighter record (16-bit unless noted).
constexpr uint32_t kTapFlags = 6456;        // 32-bit: double taps of this frame
constexpr uint32_t kViewX = 6460;           // 32-bit: view-space x of the root
constexpr uint32_t kHeightToOpponent = 6464;  // 32-bit
constexpr uint32_t kPadHeldBefore = 6588;   // +6586 of the previous frame
constexpr uint32_t kAgeRight = 6592, kAgeRightBefore = 6594;
constexpr uint32_t kAgeLeft = 6596, kAgeLeftBefore = 6598;
constexpr uint32_t kAgeDown = 6600;
constexpr uint32_t kAgePunch = 6608;
constexpr uint32_t kAgeKick = 6612;
constexpr uint32_t kAgeBackCopy = 6626;     // the back press age, kept for the ground choice
constexpr uint32_t kAgeForward = 6768, kAgeBack = 6770;
constexpr uint32_t kReleaseDown = 6772, kReleaseRight = 6774, kReleaseLeft = 6776;
constexpr uint32_t kAgeForwardBefore = 6778, kAgeBackBefore = 6780;
constexpr uint32_t kDash = 6782;            // 1 forward tapped twice, 2 back
constexpr uint32_t kReleaseForward = 6784, kReleaseBack = 6786;
constexpr uint32_t kThrowWindow = 7054;     // bytes: counters of the move selection
constexpr uint32_t kMashCount = 7055;
constexpr uint32_t kRepeatBlock = 7056;
constexpr uint32_t kLockOut = 7057;
constexpr uint32_t kHistoryRead = 7375, kHistoryWrite = 7376;  // bytes
constexpr int kHistoryEntries = 32;

// Tap flags of +6456.
constexpr uint32_t kTapLeft12 = 0x40000000, kTapLeft7 = 0x10000000;
constexpr uint32_t kTapRight12 = 0x20000000, kTapRight7 = 0x08000000;
}  // namespace fgt

// Active-high pad bits of the fighter's input words.
namespace pad {
constexpr uint16_t kUp = 0x1000, kDown = 0x2000, kLeft = 0x4000, kRight = 0x8000;
constexpr uint16_t kGuard = 0x400, kPunch = 0x100, kKick = 0x200, kStart = 0x800;
constexpr uint16_t kX = 0x40, kY = 0x20, kZ = 0x10, kL = 0x8, kR = 0x80;
}  // namespace pad

// The never-pressed age.
constexpr uint16_t kAgeNever = 0x8000;

// Round constants (WorkRam, 16.16) besides those in fight_words.h.
namespace fight {
constexpr uint32_t kHitSlideScale = 0x9EA00;      // 5.0
constexpr uint32_t kGuardStepRate = 0x9EA04;      // 1.0
constexpr uint32_t kGuardVelocityScale = 0x9EA08; // 1.0
constexpr uint32_t kGuardSlideScale = 0x9EA0C;    // 0.5
constexpr uint32_t kHitStepRate = 0x9EA34;        // 0.5
constexpr uint32_t kHitVelocityScale = 0x9EA38;   // 1.0
}  // namespace fight

// --- Task routines ------------------------------------------------------------------------------
// Per-frame routines of rows 16 and 17 (installed by the control entries of the
// fighter set-up): r14 := the player's fighter for Ctl_Frame, then restored.
void Ctl_TaskP1();
void Ctl_TaskP2();
// r14 = fighter: the debug read-out, the input enable, the pad, the move selection.
void Ctl_Frame();
void Ctl_UpdateInputEnable();
void Ctl_ReadPad();
// r3 = active-high pad word, r14 = fighter: r3 := the word under the player's
// button layout (g_PadMode of the record's player).
void Ctl_ApplyPadMode();
// r14 = fighter: the press ages and tap flags advanced; r6 := newly pressed and
// r5 := held bits of this frame (both 0 while input is off).
void Ctl_UpdateInputTimers();
// Round-start placement (r14 = the player's fighter).
void Ctl_PlaceP1();
void Ctl_PlaceP2();
// r14 = fighter: input state reset, round constants set, the pause cleared.
void Ctl_ResetInput();
// r4 = 16-bit angle, r14 = fighter: r3 := the distance (16.16) from the root
// joint to the ring edge along that heading.
void Ctl_RingEdgeDistance();
// r4 = height (16.16), r14 = fighter: r0 := whole frames until the falling root
// comes down to that height; 0 when the fighter is not airborne.
void Ctl_FramesToHeight();

// Native forms.
void UpdateInputEnable(uint8_t* fighter);
void ReadPad(uint8_t* fighter);
uint16_t ApplyPadMode(const uint8_t* fighter, uint16_t word);
struct InputWords {
  uint16_t pressed;  // r6
  uint16_t held;     // r5
};
InputWords UpdateInputTimers(uint8_t* fighter);
void PlaceFighter(uint8_t* fighter, int player);
void ResetInput(uint8_t* fighter);
void SetRoundConstants();
int32_t RingEdgeDistance(const uint8_t* fighter, int32_t angle);
int32_t FramesToHeight(const uint8_t* fighter, int32_t height);

}  // namespace arena
