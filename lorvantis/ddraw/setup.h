// The PC settings screens of `patrol`, opened over the running game by the accelerator
// keys: the information page (Alt+F1), the device settings (F5) and the display
// settings (F6). While one is open the frame driver calls Setup_ReadKeys instead of the
// game step, and the composition darkens the frame and draws the screen's overlay
// list (texts and boxes on a grid of 35 columns by 15 rows of the output) over it.
// Every text comes from MENUS.TXT by line slot. The device screen edits a copy of
// DeviceSettings that is stored only on OK; the display screen changes the display
// settings at once.
#pragma once

#include <cstdint>

#include "lorvantis/front/peripheral.h"

namespace lorv {

// Key flags handed to the screens (newly pressed, except confirm, which acts on release).
constexpr uint32_t kSetupUp = 0x01;
constexpr uint32_t kSetupDown = 0x02;
constexpr uint32_t kSetupLeft = 0x04;
constexpr uint32_t kSetupRight = 0x08;
constexpr uint32_t kSetupSpace = 0x10;
constexpr uint32_t kSetupConfirm = 0x20;
constexpr uint32_t kSetupEscape = 0x40;

// Overlay colour numbers.
constexpr int32_t kColourTitle = 0;
constexpr int32_t kColourLabel = 1;
constexpr int32_t kColourCursorLabel = 2;
constexpr int32_t kColourChosen = 3;
constexpr int32_t kColourUnavailable = 4;
constexpr int32_t kColourOther = 5;
constexpr int32_t kColourOtherOnCursorRow = 6;
constexpr int32_t kColourNote = 7;

// The key table: the names shown and their virtual-key codes.
constexpr int kSetupKeyCount = 57;
struct SetupKey {
  const char* name;
  uint8_t code;
};
extern const SetupKey kSetupKeys[kSetupKeyCount];

// The device screen's state.
struct DeviceScreen {
  DeviceSettings copy;   // what the screen edits
  uint32_t keyIndex[16]; // player 1's eight keys, then player 2's, as key table indices
  uint32_t cursor;       // row
  uint32_t player;       // 0 player 1, 1 player 2
  uint32_t blink;        // + 1 per drawing
};
extern DeviceScreen g_DeviceScreen;
extern uint32_t g_DisplayScreenCursor;
// The key word of the previous frame (Setup_ReadKeys).
extern uint32_t g_SetupPreviousKeys;

// Reads the screen keys once so that earlier presses are not taken as new.
void Setup_Enter();
// Once per frame while a screen is open: the keys, then the open screen.
void Setup_ReadKeys();
// The screens' state when the accelerators open them.
void Setup_OpenDevicePage();
void Setup_OpenDisplayPage();
void Setup_InfoPage(uint32_t keys);
void Setup_DevicePage(uint32_t keys);
void Setup_DeviceMouse(uint32_t keys);
void Setup_DeviceKeys(uint32_t keys);
void Setup_DevicePad(uint32_t keys);
void Setup_NetDevicePage(uint32_t keys);
void Setup_DisplayPage(uint32_t keys);
// The key table index of a code: the first with that code, 0 when there is none.
uint32_t Setup_KeyIndex(uint32_t code);
// Right: the next key index, Left: the previous (wrapping), skipping every index any
// of the 16 keys holds. `player` 0 or 1, `key` 0-7.
void Setup_CycleKey(uint32_t player, uint32_t key, uint32_t keys);

}  // namespace lorv
