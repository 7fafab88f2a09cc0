// The select screen's cursor tasks: task row 12 for player 1, row 13 for player
// 2. Each reads its player's pad, moves a cursor over the eight fighter slots on
// two colour rows, lets an absent player join with Start, confirms on a button
// or when the timer runs out, plays the 15-frame decided animation and, once
// every joined side is done, writes both select results, the computer flags and
// the human bits of g_PlayKind.
//
// Character ids by slot: 0 RENKO, 7 VUN, 6 OSK, 3 TAVO, 2 HOLGAR, 1 SIRO,
// 5 LINNE, 4 DORIN. The cursor index is the slot, plus 8 on the second colour row.
#pragma once

#include <cstdint>

namespace arena {

// The task work area (offsets from the 256-byte task record).
constexpr uint32_t kSelTaskNew = 0x0C;        // 16-bit new presses (active high)
constexpr uint32_t kSelTaskHistory0 = 0x10;   // 16-bit, newest
constexpr uint32_t kSelTaskHeld = 0x14;       // 16-bit
constexpr uint32_t kSelTaskHeldBefore = 0x18;  // 16-bit
constexpr uint32_t kSelTaskScrollX = 0x20;
constexpr uint32_t kSelTaskScrollY = 0x24;
constexpr uint32_t kSelTaskAnimFrame = 0x38;
constexpr uint32_t kSelTaskObject = 0x40;
constexpr uint32_t kSelTaskSlot = 0x44;
constexpr uint32_t kSelTaskDecided = 0x4C;
constexpr uint32_t kSelTaskFrameSeen = 0x54;
constexpr uint32_t kSelTaskLastIndex = 0x58;
constexpr uint32_t kSelTaskSequence = 0x5C;
constexpr uint32_t kSelTaskHistory1 = 0x60;  // 16-bit, middle
constexpr uint32_t kSelTaskHistory2 = 0x64;  // 16-bit, oldest
constexpr uint32_t kSelTaskBoss = 0x68;

extern const int8_t SlotToCharacter[8];
extern const int8_t CharacterToSlot[8];

// The hidden boss request: three single-direction presses (oldest first), then
// a confirm button together with a direction.
extern const uint16_t SelectHiddenSequence[3];
constexpr uint16_t kSelectHiddenClose = 0x0400 | 0x2000;  // A and down

// Task routines (r14 = own task record).
void Sel_P1TaskStart();
void Sel_P2TaskStart();
void Sel_P1TaskFrame();
void Sel_P2TaskFrame();

// Internal steps, reachable for tests.
void Sel_ResetState();
void Sel_SetupP1();
void Sel_SetupP2();
void Sel_ApplyAfterMatch();
void Sel_JoinP1();
void Sel_JoinP2();
void Sel_ReadPad();
void Sel_CursorInput();
void Sel_CheckSequence();
void Sel_StepDecided();
void Sel_CommitResults();
void Sel_DecodeResult();  // r4 result -> r4 cursor index; +0x68 of r14 := 1 or 2 for bit 4 or 5
void Sel_EncodeResult();  // r4 cursor index, +0x68 of r14 the boss request -> r4 result

// Native forms.
int32_t SelEncode(int32_t index, int32_t boss);
int32_t SelDecode(int32_t result, int32_t* boss);

}  // namespace arena
