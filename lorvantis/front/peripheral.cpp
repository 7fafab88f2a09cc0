#include "lorvantis/front/peripheral.h"

namespace lorv {

PeripheralSlot g_PeripheralSlots[kPeripheralSlots];
GunContext g_GunContexts[2];

// The defaults of the settings screens; Lorv.dat replaces them at start-up.
const DeviceSettings kDefaultDeviceSettings = {
    kDeviceMousePlayer1, kDeviceKeyboard,
    0x400, 0x200, 0x100,
    0x400, 0x200, 0x100,
    0x400, 0x100,
    0x400, 0x100,
    {'W', 'S', 'A', 'D', 'V', 'G', 'H', 0x20},
    {0x26, 0x28, 0x25, 0x27, 0x60, 0x62, 0x63, 0x0D},
    {'W', 'S', 'A', 'D', 'V', 'G', 'H', 0x20, 0x26, 0x28, 0x25, 0x27, 0x60, 0x62, 0x63, 0x0D},
    {0x8000, 0x8000, 0x8000, 0x8000},
    1,
    0,
};
DeviceSettings g_DeviceSettings = kDefaultDeviceSettings;

uint16_t g_LightGunCounter = 0;
uint8_t g_LightGunStates[2] = {0, 0};

int32_t Stub_GetSystemSoundMode() { return 0; }
int32_t Stub_GunHardwarePresent() { return 0; }
int32_t Stub_GunAck() { return 0; }
int32_t Stub_PortOut1(int32_t) { return 0; }
int32_t Stub_PortOut2(int32_t) { return 0; }
int32_t Stub_PortIn1() { return 0; }
int32_t Stub_PortIn2() { return 0; }
void Stub_PortDir1(int32_t) {}
void Stub_PortDir2(int32_t) {}
int32_t Stub_PortLatch1(int32_t) { return 0; }
int32_t Stub_PortLatch2(int32_t) { return 0; }
int32_t Stub_PortMode1(int32_t) { return 0; }
int32_t Stub_PortMode2(int32_t) { return 0; }

namespace {

constexpr uint16_t kLightGunCounterStart = 512;
constexpr int32_t kPortOutputLow = 0;
constexpr int32_t kPortDirections = 127;
constexpr int32_t kLatchOn = 0;
constexpr int32_t kLatchOff = 1;
constexpr int32_t kPortModeNormal = 1;

}  // namespace

void Gun_InitPeripherals() {
  g_LightGunCounter = kLightGunCounterStart;
  g_LightGunStates[0] = g_LightGunStates[1] = 0;
  // A slot that no device fills reads as released: its active-low words start all ones
  // (a zeroed slot would read as every button held and pressed).
  for (PeripheralSlot& s : g_PeripheralSlots) {
    s.buttons = 0xFFFF;
    s.pressedLow = 0xFFFF;
    s.pressed = 0;
  }
  Gun_PollDevices();
}

void Gun_PollPeripherals() {
  if (Stub_GunHardwarePresent() != 0) return;
  // A port with a light gun on it gets the gun's handshake, the others their normal
  // mode (the light-gun flag of a port is its slot holding a light gun).
  if (g_PeripheralSlots[kPlayer1Slot].kind == kKindLightGun) {
    Stub_PortOut1(kPortOutputLow);
    Stub_PortDir1(kPortDirections);
    Stub_PortLatch1(kLatchOn);
  } else {
    Stub_PortLatch1(kLatchOff);
    Stub_PortMode1(kPortModeNormal);
  }
  if (g_PeripheralSlots[kPlayer2Slot].kind == kKindLightGun) {
    Stub_PortOut2(kPortOutputLow);
    Stub_PortDir2(kPortDirections);
    Stub_PortLatch2(kLatchOn);
  } else {
    Stub_PortLatch2(kLatchOff);
    Stub_PortMode2(kPortModeNormal);
  }
  Gun_PollDevices();
}

void Gun_PollDevices() {
  if (g_PeripheralSlots[kPlayer1Slot].kind != kKindNone) Gun_PollDevice(kPlayer1Slot);
  if (g_PeripheralSlots[kPlayer2Slot].kind != kKindNone) Gun_PollDevice(kPlayer2Slot);
}

}  // namespace lorv
