// The players' input as the game sees it: the console-style peripheral record of each
// player, the device settings of the PC settings screens (saved inside Lorv.dat), the
// per-player gun context, the empty substitutes for the console's peripheral port
// calls, and the poll that fills the records once per game step.
//
// The poll itself is shared (peripheral.cpp), and so is the Start test of the PC
// devices (devices.cpp); reading the PC devices (keys, joystick, mouse) into a record
// belongs to each build: the other Dev_ routines and Gun_PollDevice are in
// lorvantis/ddraw/device.cpp for `patrol` and lorvantis/nv1/input.cpp for `patrolnv`.
#pragma once

#include <cstdint>

namespace lorv {

// Button word (the console pad layout): active-low in a PeripheralSlot, active-high
// in a gun context.
constexpr uint16_t kButtonRight = 0x8000;
constexpr uint16_t kButtonLeft = 0x4000;
constexpr uint16_t kButtonDown = 0x2000;
constexpr uint16_t kButtonUp = 0x1000;
constexpr uint16_t kButtonStart = 0x0800;
constexpr uint16_t kButtonA = 0x0400;
constexpr uint16_t kButtonC = 0x0200;
constexpr uint16_t kButtonB = 0x0100;
constexpr uint16_t kButtonR = 0x0080;
constexpr uint16_t kButtonX = 0x0040;
constexpr uint16_t kButtonY = 0x0020;
constexpr uint16_t kButtonZ = 0x0010;
constexpr uint16_t kButtonL = 0x0008;
constexpr uint16_t kButtonDirections = 0xF000;

// Peripheral kinds (the kind byte of a slot and the device kind of a gun context).
constexpr uint8_t kKindPad = 2;
constexpr uint8_t kKindPad19 = 19;
constexpr uint8_t kKindPad21 = 21;
constexpr uint8_t kKindLightGun = 37;
constexpr uint8_t kKindMouse = 227;
constexpr uint8_t kKindNone = 255;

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

constexpr uint32_t kDeviceKeyboard = 1;
constexpr uint32_t kDeviceGamepad = 2;
constexpr uint32_t kDeviceConsolePad1 = 4;
constexpr uint32_t kDeviceMousePlayer1 = 16;
constexpr uint32_t kDeviceConsolePad2 = 32;
constexpr uint32_t kDeviceMousePlayer2 = 128;
// Key order inside player1Keys and player2Keys.
enum KeySlot { kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyShoot, kKeySpeedUp, kKeyReload, kKeyStart };

// The live record, and the defaults that a missing or broken Lorv.dat falls back to.
extern DeviceSettings g_DeviceSettings;
extern const DeviceSettings kDefaultDeviceSettings;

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
  // Set by the game: the sight's active flag, the game flag (cleared at the end of a
  // game), and the sight's start column and screen x offset of a two-player game.
  uint8_t sightActive;
  uint8_t gameFlag;
  int16_t sightColumn;
  int16_t sightOffsetX;
};

// Player 1's context (index 0) and player 2's (index 1).
extern GunContext g_GunContexts[2];

// --- The console light gun -----------------------------------------------------------------
// Its hardware is reached only through the Stub_ substitutes below, which report no gun
// in this build, so none of this ever sees a light gun; the state is kept as the game
// expects it.
extern uint16_t g_LightGunCounter;    // 512 after start-up
extern uint8_t g_LightGunStates[2];   // per player: 0 idle, 1 trigger seen, 2 read the position

// --- Substitutes for the console's peripheral port calls -----------------------------------
// Each returns 0 (or nothing) and has no other effect.
int32_t Stub_GetSystemSoundMode();  // the console's stored sound output mode (0 = stereo)
int32_t Stub_GunHardwarePresent();  // the light-gun hardware test
int32_t Stub_GunAck();              // acknowledgement of the light-gun latch
int32_t Stub_PortOut1(int32_t value);
int32_t Stub_PortOut2(int32_t value);
int32_t Stub_PortIn1();
int32_t Stub_PortIn2();
void Stub_PortDir1(int32_t value);
void Stub_PortDir2(int32_t value);
int32_t Stub_PortLatch1(int32_t value);
int32_t Stub_PortLatch2(int32_t value);
int32_t Stub_PortMode1(int32_t value);
int32_t Stub_PortMode2(int32_t value);

// --- The poll --------------------------------------------------------------------------------
// Start-up: the light-gun counter 512, the light-gun states cleared, every slot with no
// button held, then one Gun_PollDevices.
void Gun_InitPeripherals();
// Each step, first thing of Gun_ReadPeripherals: the port substitutes (the console's
// light-gun handshake), then Gun_PollDevices.
void Gun_PollPeripherals();
// Gun_PollDevice of slot 0 unless its kind is 255, then of slot 15 unless its kind is 255.
void Gun_PollDevices();

// --- The PC devices (defined by each build) --------------------------------------------------
// Poll kinds: which PC device fills a player's slot.
constexpr uint32_t kPollPad = 2;         // console pad: no PC device; the slot reports no button
constexpr uint32_t kPollLightGun = 37;   // console light gun: nothing is read
constexpr uint32_t kPollKeys = 52;       // the player's eight keys
constexpr uint32_t kPollJoystick = 225;  // the first joystick
constexpr uint32_t kPollMouse = 227;
constexpr uint32_t kPollNone = 255;

// Per player (0 = slot 0, 1 = slot 15): the poll kind (Dev_ApplySettings sets it) and
// the previous button word (active-high).
extern uint32_t g_PollKinds[2];
extern uint16_t g_PreviousButtons[2];

// Fills slot 0 (player 1) or 15 (player 2) from the player's PC device by its poll kind.
void Gun_PollDevice(int32_t slot);
// Player 0 or 1: the button word of the player's eight keys, active-high.
uint16_t Dev_ReadKeys(int32_t player);
// Joystick 1 as a button word, active-high; 0 when it cannot be read.
uint16_t Dev_ReadJoystick();
// Sets the trigger, reload and speed-up masks of the player's gun context from the
// device settings and returns the player's poll kind.
uint32_t Dev_KindAndMasks(int32_t player);
// Both players' slot kinds and poll kinds from the device settings.
void Dev_ApplySettings();
// Re-centres the mouse aim and puts player 1's slot at 176,120; returns 176 when `axis`
// is not 0, else 120.
int32_t Dev_CenterCursor(int32_t axis);
// The mouse aim back to the centre of the build's screen.
void Dev_RecentreMouse();

// --- Shared by both builds (devices.cpp) ------------------------------------------------------
// 1 when the player (0 or 1) pressed Start in this step, by the player's poll kind: the
// Start edge of the pad and the keys, the trigger edge of the joystick and the mouse
// (which it consumes; the mouse aim is re-centred).
int32_t Dev_StartPressed(int32_t player);

// The mouse buttons as the game reads them, bit 0 left and bit 1 right: a press is kept
// until the game has read the buttons, so a click that goes down and up between two
// reads still counts once.
struct MouseButtonLatch {
  uint32_t unread = 0;
  void press(int32_t right) { unread |= right ? 2u : 1u; }
  // The buttons held now or pressed since the last read; the presses are then read.
  uint32_t take(bool leftHeld, bool rightHeld) {
    const uint32_t buttons = (leftHeld ? 1u : 0u) | (rightHeld ? 2u : 0u) | unread;
    unread = 0;
    return buttons;
  }
};

}  // namespace lorv
