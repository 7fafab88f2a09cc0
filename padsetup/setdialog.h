// The one export of `padsetup`, SetDialog, and the records it shares with its caller
// `patrolnv`: the pad set-up record the dialog edits in place, the word of devices
// present, and the gamepad poll the calibration calls.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace padsetup {

// 88 bytes, little-endian; the caller saves it whole, so the offsets are a format.
struct PadSetupRecord {
  uint32_t player1Device;   // +0: 4 control pad, 16 mouse, 2 PC gamepad, 1 keyboard
  uint32_t player2Device;   // +4: 32 control pad, 128 mouse, 2 PC gamepad, 1 keyboard
  uint32_t pad1Shoot;       // +8
  uint32_t pad1Reload;      // +12
  uint32_t pad1SpeedUp;     // +16
  uint32_t pad2Shoot;       // +20
  uint32_t pad2Reload;      // +24
  uint32_t pad2SpeedUp;     // +28
  uint32_t mouseShoot;      // +32: 0x400 left button, 0x100 right button
  uint32_t mouseReload;     // +36
  uint32_t gamepadShoot;    // +40: 0x400 fire button A, 0x100 fire button B
  uint32_t gamepadReload;   // +44: reload and speed up
  uint8_t player1Keys[8];   // +48: virtual keys: left, right, up, down, shoot, speed up, reload, start
  uint8_t player2Keys[8];   // +56
  uint8_t defaultKeys[16];  // +64: the same layout; read only (the Defaults button)
  int16_t xLow;             // +80: gamepad calibration thresholds, written by the calibration
  int16_t xHigh;            // +82  as unsigned 16-bit positions
  int16_t yLow;             // +84
  int16_t yHigh;            // +86
};
static_assert(sizeof(PadSetupRecord) == 88, "the record is saved whole");

// Device kinds of the record.
constexpr uint32_t kDeviceKeyboard = 1;
constexpr uint32_t kDeviceGamepad = 2;
constexpr uint32_t kDevicePad1 = 4;
constexpr uint32_t kDeviceMouse1 = 16;
constexpr uint32_t kDevicePad2 = 32;
constexpr uint32_t kDeviceMouse2 = 128;

// Key order inside player1Keys and player2Keys.
enum KeySlot { kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeyShoot, kKeySpeedUp, kKeyReload, kKeyStart };

// The devices present (only the low 8 bits count): 0x01 keyboard, 0x02 PC gamepad,
// 0x04 or 0x08 a control pad for player 1, 0x10 mouse for player 1, 0x20 or 0x40 a
// control pad for player 2, 0x80 mouse for player 2.
using DeviceAvailability = uint16_t;
constexpr DeviceAvailability kHaveKeyboard = 0x01;
constexpr DeviceAvailability kHaveGamepad = 0x02;
constexpr DeviceAvailability kHavePad1 = 0x04;
constexpr DeviceAvailability kHaveYoke1 = 0x08;
constexpr DeviceAvailability kHaveMouse1 = 0x10;
constexpr DeviceAvailability kHavePad2 = 0x20;
constexpr DeviceAvailability kHaveYoke2 = 0x40;
constexpr DeviceAvailability kHaveMouse2 = 0x80;

// The caller's gamepad reading: x and y positions and a button byte.
using GamepadPollFn = void (*)(int32_t* x, int32_t* y, int32_t* buttons);

}  // namespace padsetup

// The dialog: shows "Device Settings" over `parent` and changes `record` only on Ok.
// Returns 1 when it closed (Ok or Cancel), -1 when it could not be shown.
extern "C" int32_t SetDialog(plat::win::HINSTANCE callerInstance, plat::win::HWND parent, uint32_t availability,
                             padsetup::PadSetupRecord* record, padsetup::GamepadPollFn poll);
