// The PC devices of `patrol` behind the peripheral records: keys, joystick and mouse
// into the slots, the device kinds and masks, and the Start test.
#include <gtest/gtest.h>

#include <initializer_list>

#include "lorvantis/front/peripheral.h"
#include "lorvantis/ddraw/host.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "platform/mm/testing.h"
#include "platform/win/backend.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/lorvantis/front/input_doubles.h"
#include "tests/lorvantis/support/call_recorder.h"
#include "lorvantis/ddraw/netplay.h"

using namespace lorv;
using namespace plat::win;

namespace {

// The tests put raw input in at one end, as key events, joystick state, mouse globals or
// Host_MouseButton calls, and look at the far end: the button words, the peripheral slots or the
// gun contexts. Those records are globals shared between tests, so each test leans on the resets
// in SetUp and then sets just the globals it needs.
class Devices : public ::testing::Test {
 protected:
  // KeysMakeTheButtonWord assigns no key codes before its table runs, so it depends on the
  // bindings that these resets leave in g_DeviceSettings.
  void SetUp() override {
    plat::testing::resetPlatform();
    plat::mm::testing::reset();
    lorvtest::resetFrontEnd();
    lorvtest::resetInput();
    Gun_ClearContexts();
  }
  // Injected failures are dropped here too, so one that was armed but not used up cannot fail a
  // call in the next test.
  void TearDown() override {
    plat::clearInjectedFailures();
    plat::mm::testing::reset();
    plat::testing::resetPlatform();
  }
  // Keys stay down after the call, so successive calls add up: the edge test presses G while V is
  // still held.
  static void keys(std::initializer_list<int> down, bool pressed = true) {
    for (int vk : down) plat::input::keyEvent(vk, pressed);
  }
  static void releaseKeys() { plat::input::releaseAll(); }

  lorvtest::CallRecorder recorder_;
};

TEST_F(Devices, KeysMakeTheButtonWord) {
  struct Case {
    // The player is an index here: 0 is player 1 and 1 is player 2.
    int player;
    // The arrays behind these lists live as long as `cases`, because brace initialisation of the
    // aggregate extends them. A Case copied out of this scope would hold a dangling list.
    std::initializer_list<int> down;
    uint16_t word;
  } cases[] = {
      {0, {}, 0},
      {0, {'A'}, kButtonLeft},
      {0, {'D'}, kButtonRight},
      {0, {'A', 'D'}, kButtonLeft},  // left wins
      {0, {'W', 'S'}, kButtonUp},    // up wins
      {0, {'S'}, kButtonDown},
      {0, {'V', 'G', 'H', VK_SPACE}, kButtonA | kButtonB | kButtonC | kButtonStart},
      {1, {VK_LEFT, VK_RIGHT, VK_UP}, kButtonLeft | kButtonUp},
      {1, {VK_NUMPAD0, VK_NUMPAD0 + 2, VK_NUMPAD0 + 3, VK_RETURN}, kButtonA | kButtonB | kButtonC | kButtonStart},
      {1, {'V', 'A'}, 0},  // player 1's keys are not player 2's
  };
  // Each row has to start with no key down. Without the release, A from the second row would still
  // be held in the third, and since left wins, D would read as kButtonLeft.
  for (const Case& c : cases) {
    keys(c.down);
    EXPECT_EQ(Dev_ReadKeys(c.player), c.word) << c.player << " " << c.down.size();
    releaseKeys();
  }
  // A key set to "[None]" (code 0) is never held.
  g_DeviceSettings.player1Keys[kKeyShoot] = 0;
  // V gave kButtonA before the binding was cleared, so a zero word now shows that the cleared
  // binding, not a missing key event, is the cause.
  keys({'V'});
  EXPECT_EQ(Dev_ReadKeys(0), 0);
}

// The bounds are quarters of the range: 65535 / 4 is 16383 and 65535 * 3 / 4 is 49151, both
// rounded down. Both bounds belong to the dead zone, so 16382 and 49152 are the first values that
// count as a direction.
TEST_F(Devices, JoystickDeadZoneIsTheMiddleHalf) {
  EXPECT_EQ(Dev_ReadJoystick(), 0) << "no joystick";
  plat::mm::testing::connectJoystick(plat::mm::JOYSTICKID1, 4);
  // The axes run 0-65535: left below 16383, right above 49151.
  struct Case {
    // Button bits 0 and 1 become kButtonA and kButtonB. The row with 0xC sets bits 2 and 3 and
    // expects nothing, so the joystick has no button that yields kButtonStart.
    uint32_t x, y, buttons;
    uint16_t word;
  } cases[] = {
      {32768, 32768, 0, 0},
      {16382, 32768, 0, kButtonLeft},
      {16383, 32768, 0, 0},
      {49151, 49151, 0, 0},
      {49152, 49152, 0, kButtonRight | kButtonDown},
      {0, 0, 0, kButtonLeft | kButtonUp},
      {32768, 32768, 1, kButtonA},
      {32768, 32768, 2, kButtonB},
      {32768, 32768, 0xC, 0},
  };
  for (const Case& c : cases) {
    plat::mm::testing::setJoystick(plat::mm::JOYSTICKID1, c.x, c.y, c.buttons);
    EXPECT_EQ(Dev_ReadJoystick(), c.word) << c.x << "," << c.y << " " << c.buttons;
  }
  // Both axes at zero with a button down would read as left, up and A. The zero words below
  // therefore come from the failures and not from an idle stick.
  plat::mm::testing::setJoystick(plat::mm::JOYSTICKID1, 0, 0, 1);
  // The stick was read many times before this point, so the zero result also shows that the
  // capabilities are asked for again at each read and not remembered.
  plat::injectFailure("joyGetDevCapsA", 1);
  EXPECT_EQ(Dev_ReadJoystick(), 0) << "no capabilities";
  plat::injectFailure("joyGetPos", 1);
  EXPECT_EQ(Dev_ReadJoystick(), 0) << "no position";
  plat::mm::testing::disconnectJoystick(plat::mm::JOYSTICKID1);
  EXPECT_EQ(Dev_ReadJoystick(), 0) << "unplugged";
}

TEST_F(Devices, KindAndMasksByDevice) {
  DeviceSettings& d = g_DeviceSettings;
  // Within one device the settings have different bits, so a swapped trigger, reload or speed-up
  // shows up. The gamepad has a single second button, and its 0x8 is expected in both the reload
  // and the speed-up mask.
  d.pad1Trigger = 0x10;
  d.pad1Reload = 0x20;
  d.pad1SpeedUp = 0x40;
  d.pad2Trigger = 0x80;
  d.pad2Reload = 0x100;
  d.pad2SpeedUp = 0x200;
  d.mouseTrigger = 0x100;
  d.mouseReload = 0x400;
  d.gamepadTrigger = 0x800;
  d.gamepadSecond = 0x8;
  struct Case {
    uint32_t device;
    uint16_t trigger, reload, speedUp;
    uint32_t poll;
  } cases[] = {
      {kDeviceKeyboard, 0x400, 0x200, 0x100, kPollKeys}, {kDeviceGamepad, 0x800, 0x8, 0x8, kPollJoystick},
      {kDeviceConsolePad1, 0x10, 0x20, 0x40, kPollPad},  {kDeviceConsolePad2, 0x80, 0x100, 0x200, kPollPad},
      {kDeviceMousePlayer1, 0x100, 0x400, 0x40, kPollMouse}, {kDeviceMousePlayer2, 0x100, 0x400, 0x40, kPollMouse},
      {8, 0x1111, 0x2222, 0x3333, kPollNone},            {0, 0x1111, 0x2222, 0x3333, kPollNone},
  };
  for (int player = 0; player < 2; ++player) {
    for (const Case& c : cases) {
      GunContext& g = g_GunContexts[player];
      // These marker values are written afresh for every row. For the devices 8 and 0 they must
      // survive, which shows that an unknown device changes no mask; for the others they keep a
      // mask from the row before from passing as a new one.
      g.triggerMask = 0x1111;
      g.reloadMask = 0x2222;
      g.speedUpMask = 0x3333;
      // The other player's context gets its own marker, so a write through the wrong index is
      // noticed.
      g_GunContexts[1 - player].triggerMask = 0x5555;
      (player == 0 ? d.player1Device : d.player2Device) = c.device;
      EXPECT_EQ(Dev_KindAndMasks(player), c.poll) << player << " " << c.device;
      EXPECT_EQ(g.triggerMask, c.trigger) << c.device;
      EXPECT_EQ(g.reloadMask, c.reload) << c.device;
      EXPECT_EQ(g.speedUpMask, c.speedUp) << c.device;
      EXPECT_EQ(g_GunContexts[1 - player].triggerMask, 0x5555) << "the other player's masks stay";
    }
  }
}

// The settings give two separate results: the kind stored in the slot and the poll kind that
// selects the device to read. They can disagree, as the swapped mouse values show with kKindPad
// beside kPollMouse.
TEST_F(Devices, ApplySettingsGivesEachPlayerItsKindAndPoll) {
  struct Case {
    uint32_t p1, p2;
    uint8_t kind1, kind2;
    uint32_t poll1, poll2;
  } cases[] = {
      {kDeviceMousePlayer1, kDeviceKeyboard, kKindMouse, kKindPad, kPollMouse, kPollKeys},
      {kDeviceGamepad, kDeviceMousePlayer2, kKindPad, kKindMouse, kPollJoystick, kPollMouse},
      // A mouse value of the other player polls the mouse but is not a mouse slot.
      {kDeviceMousePlayer2, kDeviceMousePlayer1, kKindPad, kKindPad, kPollMouse, kPollMouse},
      {kDeviceConsolePad1, kDeviceConsolePad2, kKindPad, kKindPad, kPollPad, kPollPad},
  };
  for (const Case& c : cases) {
    g_DeviceSettings.player1Device = c.p1;
    g_DeviceSettings.player2Device = c.p2;
    Dev_ApplySettings();
    // Slots and poll kinds are indexed differently: a player's slot is 0 or 15, while g_PollKinds
    // takes the player index 0 or 1.
    EXPECT_EQ(g_PeripheralSlots[kPlayer1Slot].kind, c.kind1) << c.p1;
    EXPECT_EQ(g_PeripheralSlots[kPlayer2Slot].kind, c.kind2) << c.p2;
    EXPECT_EQ(g_PollKinds[0], c.poll1);
    EXPECT_EQ(g_PollKinds[1], c.poll2);
  }
}

// The slot holds three words. `buttons` has a zero bit for each held button, `pressedLow` has a
// zero bit for each button that went down since the last poll, and `pressed` has the same edges as
// one bits.
TEST_F(Devices, ATriggerPressIsAnEdgeForExactlyOneStep) {
  g_PollKinds[0] = kPollKeys;
  PeripheralSlot& s = g_PeripheralSlots[kPlayer1Slot];
  keys({'V'});
  Gun_PollDevice(kPlayer1Slot);
  // The operator ~ works on a wider promoted value whose upper bits come out set, so the cast is
  // needed to compare just the 16 bits of the slot.
  EXPECT_EQ(s.buttons, static_cast<uint16_t>(~kButtonA));
  EXPECT_EQ(s.pressedLow, static_cast<uint16_t>(~kButtonA));
  EXPECT_EQ(s.pressed, kButtonA);
  Gun_PollDevice(kPlayer1Slot);
  EXPECT_EQ(s.buttons, static_cast<uint16_t>(~kButtonA)) << "still held";
  EXPECT_EQ(s.pressedLow, 0xFFFF);
  EXPECT_EQ(s.pressed, 0);
  // V is still down, so the held set grows from A to A and B, and the difference from the previous
  // poll is B alone.
  keys({'G'});
  Gun_PollDevice(kPlayer1Slot);
  EXPECT_EQ(s.pressed, kButtonB) << "only the new button";
  releaseKeys();
  // The release has to be polled. It is the poll with nothing held that lets the next V count as a
  // new edge.
  Gun_PollDevice(kPlayer1Slot);
  EXPECT_EQ(s.buttons, 0xFFFF);
  EXPECT_EQ(s.pressed, 0);
  keys({'V'});
  Gun_PollDevice(kPlayer1Slot);
  EXPECT_EQ(s.pressed, kButtonA) << "pressed again after the release";
}

// The mouse position packs y in the upper and x in the lower 16 bits. The slot gets x + 16 and y
// at low resolution, and x / 2 + 16 and y / 2 at high resolution: 640, 480 becomes 336, 240.
TEST_F(Devices, TheMouseFillsButtonsAndTheLogicalPosition) {
  g_PollKinds[0] = g_PollKinds[1] = kPollMouse;
  struct Case {
    int32_t hiRes;
    uint32_t x, y;
    uint16_t slotX, slotY;
  } cases[] = {
      {1, 0, 0, 16, 0}, {1, 640, 480, 336, 240}, {1, 320, 240, 176, 120},
      {0, 0, 0, 16, 0}, {0, 320, 240, 336, 240}, {0, 161, 119, 177, 119},
  };
  for (const Case& c : cases) {
    g_RenderHiRes = c.hiRes;
    g_MousePosition = (c.y << 16) | c.x;
    Gun_PollDevice(kPlayer2Slot);
    EXPECT_EQ(g_PeripheralSlots[kPlayer2Slot].x, c.slotX) << c.hiRes << " " << c.x;
    EXPECT_EQ(g_PeripheralSlots[kPlayer2Slot].y, c.slotY) << c.hiRes << " " << c.y;
  }
  // The button globals are set directly here, which tests the held state. The clicks that end
  // before a poll go through Host_MouseButton in the next test.
  g_MouseLeft = 1;
  Gun_PollDevice(kPlayer1Slot);
  EXPECT_EQ(g_PeripheralSlots[kPlayer1Slot].pressed, kButtonA);
  g_MouseRight = 1;
  Gun_PollDevice(kPlayer1Slot);
  EXPECT_EQ(g_PeripheralSlots[kPlayer1Slot].buttons, static_cast<uint16_t>(~(kButtonA | kButtonB)));
  EXPECT_EQ(g_PeripheralSlots[kPlayer1Slot].pressed, kButtonB);
}

// A press released before the game's next read still reaches it, once: the README's
// "click" comes as a down and an up on one turn, and quick clicks in a window do too.
TEST_F(Devices, AClickBetweenTwoReadsCountsOnce) {
  g_PollKinds[0] = kPollMouse;
  PeripheralSlot& s = g_PeripheralSlots[kPlayer1Slot];
  for (int32_t right : {0, 1}) {
    const uint16_t bit = right ? kButtonB : kButtonA;
    // Both events come before the poll, so the button is already up when the device is read. The
    // edge can reach the slot only if the down event is remembered until then.
    Host_MouseButton(right, 1);
    Host_MouseButton(right, 0);
    Gun_PollDevice(kPlayer1Slot);
    EXPECT_EQ(s.pressed, bit) << right;
    Gun_PollDevice(kPlayer1Slot);
    EXPECT_EQ(s.pressed, 0) << right;
    EXPECT_EQ(s.buttons, 0xFFFF) << "released: " << right;
  }
  // A press held over several reads is one press.
  Host_MouseButton(0, 1);
  // The first poll takes the edge and the second finds the button merely held, so `pressed` is
  // checked after the second.
  Gun_PollDevice(kPlayer1Slot);
  Gun_PollDevice(kPlayer1Slot);
  EXPECT_EQ(s.pressed, 0);
  EXPECT_EQ(s.buttons, static_cast<uint16_t>(~kButtonA));
  Host_MouseButton(0, 0);
}

// The re-centring of the aim (a menu line, Start with the mouse) is no move of the
// player's: the next decode reads no movement back to the centre.
TEST_F(Devices, ReCentringTheAimReadsAsNoMove) {
  g_RenderHiRes = 1;
  g_DeviceSettings.player1Device = kDeviceMousePlayer1;
  Dev_ApplySettings();
  GunContext& g = g_GunContexts[0];
  // The order matters: the poll writes the position into the slot, and the decode compares that
  // position with the one it saw before to get the deltas.
  auto step = [&] {
    Gun_PollDevice(kPlayer1Slot);
    Gun_DecodePeripheral(&g, &g_PeripheralSlots[kPlayer1Slot]);
  };
  // The first pass re-centres through Dev_CenterCursor, the second through Dev_StartPressed, which
  // does it when it accepts a mouse press as Start.
  for (int recentre = 0; recentre < 2; ++recentre) {
    // This step sets the starting position for the deltas: 320, 240 on the screen is 176, 120 in
    // logical units.
    g_MousePosition = (240u << 16) | 320u;
    step();
    // The 64 pixels from 240 to 304 are halved at high resolution, which gives the 32 units
    // expected below.
    g_MousePosition = (304u << 16) | 320u;  // 32 units down
    step();
    EXPECT_EQ(g.deltaY, 32);
    if (recentre) {
      g_GunContexts[0].pressed = kButtonA;
      Dev_StartPressed(0);
    } else {
      Dev_CenterCursor(0);
    }
    // The slot goes from y 152 back to 120 here. Had the re-centring not also moved the remembered
    // position, this decode would read a delta of -32.
    step();
    EXPECT_EQ(g.deltaX, 0) << recentre;
    EXPECT_EQ(g.deltaY, 0) << recentre;
    EXPECT_EQ(g.screenX, 176);
    EXPECT_EQ(g.screenY, 120);
  }
}

// The request becomes a kButtonStart edge in the local slot and is cleared by the same poll. Role
// 1 makes player 1 local and role 2 makes player 2 local.
TEST_F(Devices, NetplayPauseIsOneStartPressOfTheLocalPlayer) {
  g_PollKinds[0] = g_PollKinds[1] = kPollMouse;
  g_NetplayActive = 1;
  for (int32_t role : {1, 2}) {
    g_NetplayRole = role;
    const int local = role == 1 ? kPlayer1Slot : kPlayer2Slot;
    const int remote = role == 1 ? kPlayer2Slot : kPlayer1Slot;
    g_NetPauseRequest = 1;
    Gun_PollDevices();
    EXPECT_EQ(g_PeripheralSlots[local].pressed, kButtonStart) << role;
    EXPECT_EQ(g_PeripheralSlots[remote].pressed, 0) << role;
    EXPECT_EQ(g_NetPauseRequest, 0);
    // The second poll finds the request gone and reads the button as released, so one request
    // cannot pause and then resume.
    Gun_PollDevices();
    EXPECT_EQ(g_PeripheralSlots[local].buttons, 0xFFFF) << "once";
  }
  // Outside netplay the request is not the poll's.
  g_NetplayActive = 0;
  g_NetPauseRequest = 1;
  Gun_PollDevices();
  EXPECT_EQ(g_NetPauseRequest, 1);
  EXPECT_EQ(g_PeripheralSlots[kPlayer1Slot].pressed, 0);
}

// During netplay both slots poll the one mouse and the exchange overwrites the partner's
// slot, so a click kept since the last read must reach the local slot: player 2's on
// the guest, which is polled after player 1's. A held button shows in both.
TEST_F(Devices, NetplayClicksReachTheLocalPlayersSlot) {
  g_PollKinds[0] = g_PollKinds[1] = kPollMouse;
  g_NetplayActive = 1;
  for (int32_t role : {1, 2}) {
    SCOPED_TRACE(role);
    g_NetplayRole = role;
    const int local = role == 1 ? kPlayer1Slot : kPlayer2Slot;
    const int remote = role == 1 ? kPlayer2Slot : kPlayer1Slot;
    for (int32_t right : {0, 1}) {
      const uint16_t bit = right ? kButtonB : kButtonA;
      Host_MouseButton(right, 1);
      Host_MouseButton(right, 0);
      Gun_PollDevices();
      EXPECT_EQ(g_PeripheralSlots[local].pressed, bit) << "a click between two steps";
      EXPECT_EQ(g_PeripheralSlots[remote].pressed, 0);
      Gun_PollDevices();
      EXPECT_EQ(g_PeripheralSlots[local].pressed, 0) << "once";
    }
    // Only the click edge is tied to the local slot. The held state comes from the shared mouse,
    // so the remote slot shows A down as well.
    Host_MouseButton(0, 1);
    Gun_PollDevices();
    EXPECT_EQ(g_PeripheralSlots[local].pressed, kButtonA);
    EXPECT_EQ(g_PeripheralSlots[local].buttons, static_cast<uint16_t>(~kButtonA));
    EXPECT_EQ(g_PeripheralSlots[remote].buttons, static_cast<uint16_t>(~kButtonA)) << "held";
    // Both slots must see the button up before the role changes, or the next role would begin with
    // A still down in their words.
    Host_MouseButton(0, 0);
    Gun_PollDevices();
  }
  g_NetplayActive = 0;
}

TEST_F(Devices, PadsReportNoButtonAndOtherKindsAreLeftAlone) {
  PeripheralSlot& s = g_PeripheralSlots[kPlayer1Slot];
  // The values 0 and 99 stand for poll kinds with no case of their own. The fields are filled with
  // markers first, because a poll that wrote an idle word would otherwise look like one that wrote
  // nothing.
  for (uint32_t poll : {kPollLightGun, kPollNone, 0u, 99u}) {
    g_PollKinds[0] = poll;
    s.buttons = 0x1234;
    s.pressedLow = 0x5678;
    s.pressed = 0x9ABC;
    s.x = 7;
    Gun_PollDevice(kPlayer1Slot);
    EXPECT_EQ(s.buttons, 0x1234) << poll;
    EXPECT_EQ(s.pressed, 0x9ABC) << poll;
    EXPECT_EQ(s.x, 7) << poll;
  }
  g_PollKinds[0] = kPollPad;
  Gun_PollDevice(kPlayer1Slot);
  EXPECT_EQ(s.buttons, 0xFFFF);
  EXPECT_EQ(s.pressedLow, 0xFFFF);
  EXPECT_EQ(s.pressed, 0);
  // Only slots 0 and 15 belong to players.
  g_PeripheralSlots[3].buttons = 0x55;
  // Player 1's poll kind is still kPollPad, which would write 0xFFFF, so the surviving 0x55 shows
  // that slot 3 was not polled at all.
  Gun_PollDevice(3);
  EXPECT_EQ(g_PeripheralSlots[3].buttons, 0x55);
}

// Keys and pads take kButtonStart and leave the edge in place. Joystick and mouse have no Start
// button, so they take kButtonA and clear that bit alone: A and B on the joystick leave B for the
// game.
TEST_F(Devices, StartPressedByPollKind) {
  struct Case {
    uint32_t poll;
    uint16_t pressed;
    int32_t result;
    uint16_t pressedAfter;
  } cases[] = {
      {kPollKeys, kButtonStart, 1, kButtonStart},   {kPollKeys, kButtonA, 0, kButtonA},
      {kPollPad, kButtonStart, 1, kButtonStart},    {kPollJoystick, kButtonA | kButtonB, 1, kButtonB},
      {kPollJoystick, kButtonStart, 0, kButtonStart}, {kPollMouse, kButtonA, 1, 0},
      {kPollNone, kButtonStart | kButtonA, 0, kButtonStart | kButtonA},
  };
  for (const Case& c : cases) {
    g_PollKinds[1] = c.poll;
    g_GunContexts[1].pressed = c.pressed;
    g_MousePosition = (5u << 16) | 9u;
    EXPECT_EQ(Dev_StartPressed(1), c.result) << c.poll;
    EXPECT_EQ(g_GunContexts[1].pressed, c.pressedAfter) << c.poll << " the edge is consumed";
    // Accepting the mouse press also moves the cursor to the screen centre; the other kinds must
    // leave the marker position 9, 5 as it is.
    const bool recentred = c.poll == kPollMouse && c.result;
    EXPECT_EQ(g_MousePosition, recentred ? (240u << 16) | 320u : (5u << 16) | 9u) << c.poll;
  }
  // At low resolution the screen is 320 x 240, so its centre is 160, 120.
  g_RenderHiRes = 0;
  g_PollKinds[0] = kPollMouse;
  g_GunContexts[0].pressed = kButtonA;
  EXPECT_EQ(Dev_StartPressed(0), 1);
  EXPECT_EQ(g_MousePosition, (120u << 16) | 160u);
}

TEST_F(Devices, CenterCursor) {
  g_MousePosition = 0;
  g_RenderHiRes = 1;
  // The argument picks the coordinate that is returned, not a player: 1 gives the logical x, 320 /
  // 2 + 16 = 176, and 0 gives the logical y, 240 / 2 = 120.
  EXPECT_EQ(Dev_CenterCursor(1), 176);
  EXPECT_EQ(Dev_CenterCursor(0), 120);
  EXPECT_EQ(g_MousePosition, (240u << 16) | 320u);
  // The call writes player 1's slot as well as the mouse position, so the slot is right even
  // before the next poll.
  EXPECT_EQ(g_PeripheralSlots[kPlayer1Slot].x, 176);
  EXPECT_EQ(g_PeripheralSlots[kPlayer1Slot].y, 120);
}

}  // namespace
