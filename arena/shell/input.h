// Keyboard, joysticks and the pad state: the two console pads of the translated
// game made from the keyboard and up to two joysticks.
//
// Key messages press and release controls of the two keyboard pad words
// (KeyboardPadWords, app.h) through the two key tables (KeyTable, settings.h).
// Once per frame, before the game pass, Key_PollDevices fills each player's
// console pad word (ConsolePadWords, pads.h) from the device the player uses:
// KeyBoard1, KeyBoard2, joystick 1 or joystick 2 (the GameSettings bytes
// Player1 and Player2); a pending reset or start request of the PC side stands
// in for the devices for that one frame. The game's vertical-blank work then
// turns the console pad words into the PadState records (Pad_Refresh), except
// while an option overlay holds the game.
//
// Every pad word is active low: a 0 bit is a held control (pads.h has the bits).
#pragma once

#include <cstdint>

#include "platform/mm/mm.h"

namespace arena {

// Non-zero while an option overlay holds the game: PadState is not refreshed.
// Flipped (bitwise complement) by the shell's overlay hold and release.
extern uint32_t g_OverlayHold;

// Per joystick: present (Joy_Detect) and the last position read (size 52, every
// field asked for). The button masks are JoyButtonMasks (settings.h). A position
// starts centred with no button held, and a failed read keeps the last one.
struct JoystickRecord {
  uint32_t present;
  plat::mm::JOYINFOEX position;
};
extern JoystickRecord JoystickState[2];

// Joystick axes: below kJoyLow holds Up / Left, above kJoyHigh Down / Right.
constexpr uint32_t kJoyLow = 0x4000;
constexpr uint32_t kJoyHigh = 0xC000;

// The words a request puts on a console pad for one frame.
constexpr uint16_t kResetChordWord = 0xF0FF;  // A, B, C and Start held (player 1)
constexpr uint16_t kStartWord = 0xF7FF;       // Start held

// Virtual keys the keyboard layer acts on itself.
constexpr int kHelpKey = 0x70;   // F1
constexpr int kStartKey = 0x72;  // F3

// --- Keys ------------------------------------------------------------------------------------
// A key went down (the window procedure, when no overlay took it): F1 and F3, the
// life keys "1" to "4" while [Debug] DisplayFPS is on, then both key tables.
void Key_KeyDown(int virtualKey);
// A key came up: both key tables.
void Key_KeyUp(int virtualKey);
// The first control of `table` (13 codes in KeyTable order) whose code is `key`
// is pressed in `padWord`; a direction also lets its opposite go.
void Key_MapDown(int32_t key, uint16_t* padWord, const int32_t* table);
// The first control whose code is `key` is let go.
void Key_MapUp(int32_t key, uint16_t* padWord, const int32_t* table);

// --- Devices -----------------------------------------------------------------------------------
// Both console pad words from the requests or the players' devices.
void Key_PollDevices();
// At a soft reset: player 1's console pad word := 0xFFFF, ResetRequest := 0.
void Key_ClearReset();
// The present flags: joystick 1 when it has at least 4 buttons, joystick 2 the
// same but only after joystick 1 qualified.
void Joy_Detect();
// The pad word of joystick 0 or 1 from its position and buttons.
uint16_t Joy_Read(int joystick);

// --- Pad state -----------------------------------------------------------------------------------
// previous := current, current := the console pad words; then, unless an overlay
// holds the game, both PadState records.
void Pad_Refresh();
void Pad_Update();
void Pad_UpdateAlias();

// The current and previous words Pad_Refresh keeps for each player (32-bit: the
// pad word, or -1 for a port without a pad).
struct PadWordPair {
  uint32_t current;
  uint32_t previous;
};
extern PadWordPair g_PadWords[2];

// Test support: every record of this layer as at program start.
void Input_ResetForTests();

}  // namespace arena
