// The records of the players' input: the console-style peripheral record of each
// player, the device settings of the PC settings screens (saved inside Lorv.dat) and
// the per-player gun context. Only the records and their storage live here; the
// routines that fill and decode them belong to the input and gun modules.
#pragma once

#include <cstdint>

namespace lorv {

// 24 bytes, exchanged with the netplay peer byte for byte (little-endian). Player 1
// uses slot 0 and player 2 slot 15 of the 16-slot table.
struct PeripheralSlot {
  uint8_t kind;        // 2 pad, 19 and 21 other pads, 37 light gun, 227 mouse, 255 none
  uint8_t unused1;
  uint16_t buttons;    // held, active-low
  uint16_t pressedLow; // newly pressed this step, active-low
  uint16_t pressed;    // newly pressed this step, active-high
  uint16_t x;          // mouse: 16..336 on the logical screen
  uint16_t y;          // mouse: 0..240
  uint8_t unused12[12];
};
static_assert(sizeof(PeripheralSlot) == 24);

constexpr int kPeripheralSlots = 16;
constexpr int kPlayer1Slot = 0;
constexpr int kPlayer2Slot = 15;
extern PeripheralSlot g_PeripheralSlots[kPeripheralSlots];

// 104 bytes, stored at byte 152 of Lorv.dat (little-endian).
struct DeviceSettings {
  uint32_t player1Device;   // 1 keyboard, 2 PC gamepad, 4 console pad, 16 mouse
  uint32_t player2Device;   // 1 keyboard, 2 PC gamepad, 32 console pad, 128 mouse
  uint32_t pad1Trigger, pad1Reload, pad1SpeedUp;
  uint32_t pad2Trigger, pad2Reload, pad2SpeedUp;
  uint32_t mouseTrigger, mouseReload;
  uint32_t gamepadTrigger, gamepadSecond;
  uint8_t player1Keys[8];   // up, down, left, right, shoot, speed up, reload, Start
  uint8_t player2Keys[8];
  uint8_t defaultKeys[16];
  uint32_t gamepadThresholds[4];
  uint32_t mouseSpeed;      // 0, 1 or 2: the shift applied to the mouse divisors
  uint32_t sightTrail;      // 0 none, 1-3: 3, 6 or 9 earlier positions
};
static_assert(sizeof(DeviceSettings) == 104);

constexpr uint32_t kDeviceMousePlayer1 = 16;
constexpr uint32_t kDeviceMousePlayer2 = 128;
extern DeviceSettings g_DeviceSettings;

struct GunContext;
using GunHandler = void (*)(GunContext* context);

// One per player, kept for the whole run; cleared to zero at start-up.
struct GunContext {
  uint8_t player;        // 1 or 2
  uint8_t deviceKind;    // copy of the peripheral kind
  uint8_t shot;          // 1 when the weapon fired in this step
  uint8_t sightShown;
  GunHandler aimHandler;
  PeripheralSlot* peripheral;
  uint16_t held;         // active-high
  uint16_t pressed;      // active-high
  int16_t cellX, cellY;  // aim in 8-pixel cells
  int16_t aimX, aimY;    // relative to the screen centre 176, 120
  uint16_t subX, subY;   // pixel within the cell
  uint16_t screenX, screenY;
  int16_t deltaX, deltaY;
  int16_t calibrationX, calibrationY;
  int16_t bullets;
  uint8_t reloadPrompt;
  int8_t reloadWindow;
  uint8_t reloadRequest;
  uint8_t gaugeState;
  int16_t cooldown;
  float shotTolerance;
  uint16_t triggerMask, reloadMask, speedUpMask;
  int8_t weaponKind;
  GunHandler weaponHandler;
  uint32_t fireSound;
  uint8_t fireFrame;
  uint8_t reinitialise;
};

// Player 1's context (index 0) and player 2's (index 1).
extern GunContext g_GunContexts[2];

}  // namespace lorv
