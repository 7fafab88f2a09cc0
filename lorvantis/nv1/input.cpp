/*
 * Reads the players' devices and turns them into console pad words. Dev_ApplySettings picks a poll
 * kind and the gun's button masks for both players from g_PadSetup; Gun_PollDevice uses the kind
 * to choose a reader, so until the settings are applied it leaves the slots alone. The readers
 * build words in which 1 means held, and the slots store them inverted beside the newly pressed
 * bits. A mouse also sets the aim, which Dev_RecentreMouse puts back to the middle.
 * P3d_DrawSpritePrepared stands apart and tags a drawing command with its texture.
 */
#include "lorvantis/nv1/input.h"

#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/shell.h"
#include "platform/win/user.h"

namespace lorv {

using padsetup::PadSetupRecord;

uint32_t g_PollKinds[2] = {kPollNone, kPollNone};
uint16_t g_PreviousButtons[2] = {0, 0};

namespace {

constexpr int32_t kClientWidth = 640;
constexpr int32_t kClientHeight = 400;
constexpr uint16_t kAimCentreX = 176;
constexpr uint16_t kAimCentreY = 120;

// NV1 pad bits and the console bits they become.
constexpr uint16_t kPadBits[13][2] = {
    {0x0001, kButtonStart}, {0x0002, kButtonRight}, {0x0004, kButtonLeft}, {0x0008, kButtonUp},
    {0x0010, kButtonDown},  {0x0020, kButtonA},     {0x0040, kButtonB},    {0x0080, kButtonC},
    {0x0100, kButtonX},     {0x0200, kButtonY},     {0x0400, kButtonZ},    {0x0800, kButtonR},
    {0x1000, kButtonL},
};

// The top bit of GetAsyncKeyState's result means that the key is down now and makes the value
// negative; the low bit is ignored.
bool keyHeld(uint8_t vk) { return plat::win::GetAsyncKeyState(vk) < 0; }

// The gamepad's dead zone when the record holds no calibration (both thresholds of an
// axis equal, as in the record's initial form): the middle half of the travel.
constexpr uint16_t kUncalibratedLow = 0x4000;
constexpr uint16_t kUncalibratedHigh = 0xC000;

void thresholds(int16_t storedLow, int16_t storedHigh, uint16_t* low, uint16_t* high) {
  *low = static_cast<uint16_t>(storedLow);
  *high = static_cast<uint16_t>(storedHigh);
  // Reversed thresholds are replaced as well as equal ones. The comparison is unsigned: a stored
  // high of -16384 counts as 0xC000.
  if (*low >= *high) {
    *low = kUncalibratedLow;
    *high = kUncalibratedHigh;
  }
}

}  // namespace

uint16_t Nv_PadToConsole(uint16_t word) {
  uint16_t out = 0;
  // A word of 0x0021 becomes kButtonStart | kButtonA; bits above 0x1000 have no entry and are
  // dropped.
  for (const auto& bit : kPadBits) {
    if (word & bit[0]) out = static_cast<uint16_t>(out | bit[1]);
  }
  return out;
}

uint32_t Dev_KindAndMasks(int32_t player) {
  const PadSetupRecord& r = g_PadSetup;
  GunContext& g = g_GunContexts[player == 0 ? 0 : 1];
  auto masks = [&g](uint32_t shoot, uint32_t reload, uint32_t speedUp) {
    g.triggerMask = static_cast<uint16_t>(shoot);
    g.reloadMask = static_cast<uint16_t>(reload);
    g.speedUpMask = static_cast<uint16_t>(speedUp);
  };
  switch (player == 0 ? r.player1Device : r.player2Device) {
    // These fixed masks match the bits that Dev_ReadKeys sets for shoot, reload and speed up.
    case padsetup::kDeviceKeyboard: masks(kButtonA, kButtonC, kButtonB); return kPollKeys;
    // The gamepad's reload button serves as speed up too.
    case padsetup::kDeviceGamepad: masks(r.gamepadShoot, r.gamepadReload, r.gamepadReload); return kPollJoystick;
    case padsetup::kDevicePad1: masks(r.pad1Shoot, r.pad1Reload, r.pad1SpeedUp); return kPollPad;
    case padsetup::kDevicePad2: masks(r.pad2Shoot, r.pad2Reload, r.pad2SpeedUp); return kPollPad;
    case padsetup::kDeviceMouse1:
    case padsetup::kDeviceMouse2: masks(r.mouseShoot, r.mouseReload, kButtonX); return kPollMouse;
    // The gun context keeps its former masks here.
    default: return kPollNone;
  }
}

void Dev_ApplySettings() {
  g_PeripheralSlots[kPlayer1Slot].kind = g_PadSetup.player1Device == padsetup::kDeviceMouse1 ? kKindMouse : kKindPad;
  g_PollKinds[0] = Dev_KindAndMasks(0);
  g_PeripheralSlots[kPlayer2Slot].kind = g_PadSetup.player2Device == padsetup::kDeviceMouse2 ? kKindMouse : kKindPad;
  g_PollKinds[1] = Dev_KindAndMasks(1);
}

uint16_t Dev_ReadKeys(int32_t player) {
  const uint8_t* keys = player == 0 ? g_PadSetup.player1Keys : g_PadSetup.player2Keys;
  uint16_t w = 0;
  // Left wins over right, and up over down, so the word never holds opposite directions.
  if (keyHeld(keys[padsetup::kKeyLeft])) {
    w |= kButtonLeft;
  } else if (keyHeld(keys[padsetup::kKeyRight])) {
    w |= kButtonRight;
  }
  if (keyHeld(keys[padsetup::kKeyUp])) {
    w |= kButtonUp;
  } else if (keyHeld(keys[padsetup::kKeyDown])) {
    w |= kButtonDown;
  }
  if (keyHeld(keys[padsetup::kKeyShoot])) w |= kButtonA;
  if (keyHeld(keys[padsetup::kKeySpeedUp])) w |= kButtonB;
  if (keyHeld(keys[padsetup::kKeyReload])) w |= kButtonC;
  if (keyHeld(keys[padsetup::kKeyStart])) w |= kButtonStart;
  return w;
}

uint16_t Dev_ReadJoystick() {
  // The thresholds are read where the calibration writes them (x at +80, y at +84),
  // as the unsigned positions it measured.
  uint16_t xLow, xHigh, yLow, yHigh;
  thresholds(g_PadSetup.xLow, g_PadSetup.xHigh, &xLow, &xHigh);
  thresholds(g_PadSetup.yLow, g_PadSetup.yHigh, &yLow, &yHigh);
  const uint16_t x = g_NvPots[0], y = g_NvPots[1];
  uint16_t w = 0;
  // A position equal to a threshold is neutral: without calibration 0x3FFF is left and 0x4000 is
  // not.
  if (x < xLow) {
    w |= kButtonLeft;
  } else if (x > xHigh) {
    w |= kButtonRight;
  }
  if (y < yLow) {
    w |= kButtonUp;
  } else if (y > yHigh) {
    w |= kButtonDown;
  }
  // These two inputs read 0 while pressed, the reverse of the word being built.
  if (g_NvPots[4] == 0) w |= kButtonA;
  if (g_NvPots[5] == 0) w |= kButtonB;
  return w;
}

void Gun_PollDevice(int32_t slot) {
  if (slot != kPlayer1Slot && slot != kPlayer2Slot) return;
  PeripheralSlot& s = g_PeripheralSlots[slot];
  const int32_t p = slot == kPlayer1Slot ? 0 : 1;
  uint16_t w;
  switch (g_PollKinds[p]) {
    case kPollPad: w = Nv_PadToConsole(p == 0 ? g_NvPort1[0] : g_NvPort2[0]); break;
    case kPollKeys: w = Dev_ReadKeys(p); break;
    case kPollJoystick: w = Dev_ReadJoystick(); break;
    case kPollMouse: {
      const uint32_t buttons = Shell_TakeMouseButtons();
      w = 0;
      if (buttons & 1) w |= kButtonA;
      if (buttons & 2) w |= kButtonB;
      break;
    }
    // With no device the slot and the previous word stay as they were.
    default: return;
  }
  // Keeps the bits held now that were not held at the last poll: previous 0x0001 and now 0x0003
  // give 0x0002, while a release gives 0. This must come before g_PreviousButtons is overwritten.
  const uint16_t pressed = static_cast<uint16_t>(w & (w ^ g_PreviousButtons[p]));
  s.buttons = static_cast<uint16_t>(~w);
  s.pressedLow = static_cast<uint16_t>(~pressed);
  s.pressed = pressed;
  g_PreviousButtons[p] = w;
  if (g_PollKinds[p] == kPollMouse) {
    const int32_t mx = g_MousePos & 0xFFFF, my = (g_MousePos >> 16) & 0xFFFF;
    // g_MousePos holds client pixels with y in the high half. On a 352 x 240 projection the client
    // centre (320, 200) becomes (176, 120), the same point as the aim centre constants.
    s.x = static_cast<uint16_t>(mx * g_Projection.screenWidth / kClientWidth);
    s.y = static_cast<uint16_t>(my * g_Projection.screenHeight / kClientHeight);
    g_MousePosition = (static_cast<uint32_t>(s.y) << 16) | s.x;
  }
}

void Dev_RecentreMouse() {
  // The aim follows the cursor in the client area, so the cursor goes to its centre.
  g_MousePos = (static_cast<uint32_t>(kClientHeight / 2) << 16) | static_cast<uint32_t>(kClientWidth / 2);
  // Both stored positions are set directly, so they are centred even when there is no window to
  // move the cursor in.
  g_MousePosition = (static_cast<uint32_t>(kAimCentreY) << 16) | kAimCentreX;
  if (g_MainWindow) {
    plat::win::POINT centre{kClientWidth / 2, kClientHeight / 2};
    plat::win::ClientToScreen(g_MainWindow, &centre);
    plat::win::SetCursorPos(centre.x, centre.y);
  }
  g_PeripheralSlots[kPlayer1Slot].x = kAimCentreX;
  g_PeripheralSlots[kPlayer1Slot].y = kAimCentreY;
  Gun_MouseAimCentred();
}

int32_t Dev_CenterCursor(int32_t axis) {
  // Asking for either coordinate recentres the mouse; a nonzero `axis` returns x, zero returns y.
  Dev_RecentreMouse();
  return axis != 0 ? kAimCentreX : kAimCentreY;
}

void P3d_DrawSpritePrepared(const SpritePosition* position, const PolygonAttribute* sprite, uint16_t angle) {
  const int32_t before = g_CommandList.writeSlot;
  P3d_DrawSprite(position, sprite, angle);
  // An unchanged write slot means that P3d_DrawSprite added no command, and the slot before it
  // then belongs to an earlier one that must not be altered.
  if (g_CommandList.writeSlot == before || !g_CommandList.textureTable) return;
  DrawCommand& c = g_CommandList.command[g_CommandList.writeSlot - 1];
  const uint16_t entryWord = static_cast<uint16_t>(g_CommandList.textureTable[sprite->texture].width);
  const uint32_t word15 = static_cast<uint32_t>(entryWord | 0xC000);
  // The low half of `spare` is kept: an entry word of 0x0040 goes into the high half as 0xC040.
  c.spare = (c.spare & 0x0000FFFF) | (word15 << 16);
}

}  // namespace lorv
