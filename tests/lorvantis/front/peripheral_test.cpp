// The shared poll of the peripheral records: start-up, the light-gun handshake of the
// ports and the slots it skips.
#include <gtest/gtest.h>

#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/peripheral.h"
#include "platform/mm/testing.h"
#include "platform/win/backend.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/lorvantis/front/input_doubles.h"
#include "tests/lorvantis/support/call_recorder.h"

using namespace lorv;

namespace {

class Peripherals : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    plat::mm::testing::reset();
    lorvtest::resetFrontEnd();
    lorvtest::resetInput();
  }
  void TearDown() override { plat::testing::resetPlatform(); }
  lorvtest::CallRecorder recorder_;
};

TEST_F(Peripherals, StartUpLeavesEverySlotReleased) {
  g_LightGunStates[0] = 2;
  g_LightGunStates[1] = 1;
  Gun_InitPeripherals();
  EXPECT_EQ(g_LightGunCounter, 512);
  EXPECT_EQ(g_LightGunStates[0], 0);
  EXPECT_EQ(g_LightGunStates[1], 0);
  for (const PeripheralSlot& s : g_PeripheralSlots) {
    EXPECT_EQ(s.buttons, 0xFFFF);
    EXPECT_EQ(s.pressedLow, 0xFFFF);
    EXPECT_EQ(s.pressed, 0);
  }
  EXPECT_TRUE(recorder_.calls().empty());
}

TEST_F(Peripherals, ADeviceTheBuildDoesNotKnowReadsAsNoButton) {
  // Device 8 names nothing: the player's slot is a pad that no poll fills. It must not
  // read as every button held (which would fire every step).
  g_DeviceSettings.player1Device = 8;
  Gun_InitPeripherals();
  Dev_ApplySettings();
  EXPECT_EQ(g_PollKinds[0], kPollNone);
  Gun_ReadPeripherals();
  EXPECT_EQ(g_GunContexts[0].deviceKind, kKindPad);
  EXPECT_EQ(g_GunContexts[0].held, 0);
  EXPECT_EQ(g_GunContexts[0].pressed, 0);
}

TEST_F(Peripherals, SlotsOfKind255AreNotPolled) {
  g_PollKinds[0] = g_PollKinds[1] = kPollKeys;
  g_PeripheralSlots[kPlayer1Slot].kind = kKindNone;
  g_PeripheralSlots[kPlayer2Slot].kind = kKindPad;
  g_PeripheralSlots[kPlayer1Slot].buttons = 0x1234;
  plat::input::keyEvent('V', true);                                 // player 1's shoot
  plat::input::keyEvent(plat::win::VK_NUMPAD0, true);               // player 2's shoot
  Gun_PollDevices();
  EXPECT_EQ(g_PeripheralSlots[kPlayer1Slot].buttons, 0x1234);
  EXPECT_EQ(g_PeripheralSlots[kPlayer2Slot].buttons, static_cast<uint16_t>(~kButtonA));
  // Player 2's slot does not depend on player 1's.
  g_PeripheralSlots[kPlayer1Slot].kind = kKindPad;
  g_PeripheralSlots[kPlayer2Slot].kind = kKindNone;
  g_PeripheralSlots[kPlayer2Slot].buttons = 0x4321;
  Gun_PollDevices();
  EXPECT_EQ(g_PeripheralSlots[kPlayer1Slot].buttons, static_cast<uint16_t>(~kButtonA));
  EXPECT_EQ(g_PeripheralSlots[kPlayer2Slot].buttons, 0x4321);
}

TEST_F(Peripherals, ThePortSubstitutesReportNothing) {
  EXPECT_EQ(Stub_GetSystemSoundMode(), 0);
  EXPECT_EQ(Stub_GunHardwarePresent(), 0);
  EXPECT_EQ(Stub_GunAck(), 0);
  EXPECT_EQ(Stub_PortIn1() | Stub_PortIn2() | Stub_PortOut1(64) | Stub_PortOut2(0), 0);
  EXPECT_EQ(Stub_PortLatch1(0) | Stub_PortLatch2(1) | Stub_PortMode1(1) | Stub_PortMode2(1), 0);
  // With a light gun on port 1 the poll goes through the handshake and still reads the
  // other port.
  g_PeripheralSlots[kPlayer1Slot].kind = kKindLightGun;
  g_PeripheralSlots[kPlayer2Slot].kind = kKindPad;
  g_PollKinds[1] = kPollPad;
  g_PeripheralSlots[kPlayer2Slot].buttons = 0;
  Gun_PollPeripherals();
  EXPECT_EQ(g_PeripheralSlots[kPlayer2Slot].buttons, 0xFFFF);
}

}  // namespace
