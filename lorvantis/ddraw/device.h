// The PC devices of `patrol` behind the peripheral records: each player's keys, the
// first joystick or the mouse, as the player's DeviceSettings choose, read once per
// game step into the player's PeripheralSlot (the routines are declared with the
// records in lorvantis/front/peripheral.h). This file holds what only this build keeps
// beside them: the poll kind of each player and the previous button words.
#pragma once

#include <cstdint>

#include "lorvantis/front/peripheral.h"

namespace lorv {

// Poll kinds: which PC device fills a player's slot.
constexpr uint32_t kPollPad = 2;         // console pad: no PC device; the slot reports no button
constexpr uint32_t kPollLightGun = 37;   // console light gun: nothing is read
constexpr uint32_t kPollKeys = 52;       // the player's eight keys
constexpr uint32_t kPollJoystick = 225;  // the first joystick
constexpr uint32_t kPollMouse = 227;
constexpr uint32_t kPollNone = 255;

// Per player (0 = slot 0, 1 = slot 15): the poll kind and the previous button word
// (active-high).
extern uint32_t g_PollKinds[2];
extern uint16_t g_PreviousButtons[2];

}  // namespace lorv
