#include "lorvantis/front/peripheral.h"

#include "lorvantis/ddraw/host.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "platform/mm/mm.h"
#include "platform/win/user.h"
#include "lorvantis/ddraw/netplay.h"

namespace lorv {

uint32_t g_PollKinds[2] = {0, 0};
uint16_t g_PreviousButtons[2] = {0, 0};

namespace {

constexpr int16_t kScreenCentreX = 176;
constexpr int16_t kScreenCentreY = 120;

bool keyHeld(uint8_t vk) { return (plat::win::GetAsyncKeyState(vk) & 0x8000) != 0; }

int32_t slotPlayer(int32_t slot) { return slot == kPlayer2Slot ? 1 : 0; }

// The slot that the local mouse drives during netplay: player 1's on the host,
// player 2's on the guest.
int32_t localNetplaySlot() { return g_NetplayRole == 1 ? kPlayer1Slot : kPlayer2Slot; }

uint32_t mouseWord(int32_t slot) {
  uint32_t w = 0;
  // During netplay both slots poll this mouse and the exchange then overwrites the
  // partner's slot; the clicks kept since the last read belong to the local slot. Taken
  // by player 1's slot, polled first, they were lost to the guest, whose mouse is
  // player 2's: a quick click there counted for nothing.
  const bool partnersSlot = g_NetplayActive && slot != localNetplaySlot();
  const uint32_t buttons = partnersSlot ? Host_HeldMouseButtons() : Host_TakeMouseButtons();
  if (buttons & 1) w |= kButtonA;
  if (buttons & 2) w |= kButtonB;
  if (g_NetplayActive && slot == localNetplaySlot() && g_NetPauseRequest) {
    // The pause command during netplay travels as one Start press of the local
    // player, so that both sides pause in the same step.
    w |= kButtonStart;
    g_NetPauseRequest = 0;
  }
  return w;
}

}  // namespace

uint16_t Dev_ReadKeys(int32_t player) {
  const uint8_t* keys = player == 0 ? g_DeviceSettings.player1Keys : g_DeviceSettings.player2Keys;
  uint16_t w = 0;
  if (keyHeld(keys[kKeyLeft])) {
    w |= kButtonLeft;
  } else if (keyHeld(keys[kKeyRight])) {
    w |= kButtonRight;
  }
  if (keyHeld(keys[kKeyUp])) {
    w |= kButtonUp;
  } else if (keyHeld(keys[kKeyDown])) {
    w |= kButtonDown;
  }
  if (keyHeld(keys[kKeyShoot])) w |= kButtonA;
  if (keyHeld(keys[kKeySpeedUp])) w |= kButtonB;
  if (keyHeld(keys[kKeyReload])) w |= kButtonC;
  if (keyHeld(keys[kKeyStart])) w |= kButtonStart;
  return w;
}

uint16_t Dev_ReadJoystick() {
  namespace mm = plat::mm;
  mm::JOYCAPSA caps{};
  if (mm::joyGetDevCapsA(mm::JOYSTICKID1, &caps, sizeof caps) != mm::JOYERR_NOERROR) return 0;
  mm::JOYINFO info{};
  if (mm::joyGetPos(mm::JOYSTICKID1, &info) != mm::JOYERR_NOERROR) return 0;
  // The dead zone is the middle half of each axis.
  const uint32_t rangeX = caps.wXmax - caps.wXmin, rangeY = caps.wYmax - caps.wYmin;
  const uint32_t lowX = caps.wXmin + rangeX / 4, highX = caps.wXmin + 3 * rangeX / 4;
  const uint32_t lowY = caps.wYmin + rangeY / 4, highY = caps.wYmin + 3 * rangeY / 4;
  uint16_t w = 0;
  if (info.wXpos < lowX) {
    w |= kButtonLeft;
  } else if (info.wXpos > highX) {
    w |= kButtonRight;
  }
  if (info.wYpos < lowY) {
    w |= kButtonUp;
  } else if (info.wYpos > highY) {
    w |= kButtonDown;
  }
  if (info.wButtons & mm::JOY_BUTTON1) w |= kButtonA;
  if (info.wButtons & mm::JOY_BUTTON2) w |= kButtonB;
  return w;
}

uint32_t Dev_KindAndMasks(int32_t player) {
  const DeviceSettings& d = g_DeviceSettings;
  GunContext& g = g_GunContexts[player == 0 ? 0 : 1];
  const uint32_t device = player == 0 ? d.player1Device : d.player2Device;
  auto masks = [&g](uint32_t trigger, uint32_t reload, uint32_t speedUp) {
    g.triggerMask = static_cast<uint16_t>(trigger);
    g.reloadMask = static_cast<uint16_t>(reload);
    g.speedUpMask = static_cast<uint16_t>(speedUp);
  };
  switch (device) {
    case kDeviceKeyboard: masks(kButtonA, kButtonC, kButtonB); return kPollKeys;
    case kDeviceGamepad: masks(d.gamepadTrigger, d.gamepadSecond, d.gamepadSecond); return kPollJoystick;
    case kDeviceConsolePad1: masks(d.pad1Trigger, d.pad1Reload, d.pad1SpeedUp); return kPollPad;
    case kDeviceConsolePad2: masks(d.pad2Trigger, d.pad2Reload, d.pad2SpeedUp); return kPollPad;
    case kDeviceMousePlayer1:
    case kDeviceMousePlayer2: masks(d.mouseTrigger, d.mouseReload, kButtonX); return kPollMouse;
    default: return kPollNone;
  }
}

void Dev_ApplySettings() {
  g_PeripheralSlots[kPlayer1Slot].kind = g_DeviceSettings.player1Device == kDeviceMousePlayer1 ? kKindMouse : kKindPad;
  g_PollKinds[0] = Dev_KindAndMasks(0);
  g_PeripheralSlots[kPlayer2Slot].kind = g_DeviceSettings.player2Device == kDeviceMousePlayer2 ? kKindMouse : kKindPad;
  g_PollKinds[1] = Dev_KindAndMasks(1);
}

void Dev_RecentreMouse() {
  const uint32_t w = g_RenderHiRes ? 640 : 320, h = g_RenderHiRes ? 480 : 240;
  g_MousePosition = ((h / 2) << 16) | (w / 2);
  Gun_MouseAimCentred();
}

int32_t Dev_CenterCursor(int32_t axis) {
  Dev_RecentreMouse();
  g_PeripheralSlots[kPlayer1Slot].x = kScreenCentreX;
  g_PeripheralSlots[kPlayer1Slot].y = kScreenCentreY;
  return axis != 0 ? kScreenCentreX : kScreenCentreY;
}

void Gun_PollDevice(int32_t slot) {
  if (slot != kPlayer1Slot && slot != kPlayer2Slot) return;
  PeripheralSlot& s = g_PeripheralSlots[slot];
  const int32_t p = slotPlayer(slot);
  uint32_t w;
  switch (g_PollKinds[p]) {
    case kPollKeys: w = Dev_ReadKeys(p); break;
    case kPollJoystick: w = Dev_ReadJoystick(); break;
    case kPollMouse: w = mouseWord(slot); break;
    case kPollPad:
      s.buttons = 0xFFFF;
      s.pressedLow = 0xFFFF;
      s.pressed = 0;
      return;
    default: return;  // the light gun and the other kinds leave the slot alone
  }
  const uint32_t previous = g_PreviousButtons[p];
  const uint32_t pressed = w & (w ^ previous);
  s.buttons = static_cast<uint16_t>(~w);
  s.pressedLow = static_cast<uint16_t>(~pressed);
  s.pressed = static_cast<uint16_t>(pressed);
  g_PreviousButtons[p] = static_cast<uint16_t>(w);
  if (g_PollKinds[p] == kPollMouse) {
    const uint32_t renderW = g_RenderHiRes ? 640 : 320, renderH = g_RenderHiRes ? 480 : 240;
    const uint32_t mx = g_MousePosition & 0xFFFF, my = g_MousePosition >> 16;
    s.x = static_cast<uint16_t>(mx * 320 / renderW + 16);
    s.y = static_cast<uint16_t>(my * 240 / renderH);
  }
}

}  // namespace lorv
