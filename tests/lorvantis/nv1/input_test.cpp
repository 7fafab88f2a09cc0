// The NV1 build's input: game-port words, keys, the gamepad on the potentiometers and
// the mouse, decoded into the console pad words of the peripheral records.
#include "lorvantis/nv1/input.h"

#include <gtest/gtest.h>

#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/shell.h"
#include "platform/win/backend.h"
#include "platform/win/types.h"
#include "tests/lorvantis/nv1/nv1_fixture.h"

namespace {

using namespace lorv;
namespace pad = padsetup;

// Feeds raw input through the globals that the device layer reads, then checks the decoded words.
// Aim positions are scaled to the projection, so SetUp fixes it at 352 x 240; the expected mouse
// positions depend on that size.
class Nv1InputTest : public nv1test::Nv1Test {
 protected:
  void SetUp() override {
    Nv1Test::SetUp();
    g_Projection.screenWidth = 352;
    g_Projection.screenHeight = 240;
  }
  void keys(std::initializer_list<int> held) {
    // Keys held by an earlier case would otherwise still count in this one.
    plat::input::releaseAll();
    for (int vk : held) plat::input::keyEvent(vk, true);
  }
};

// Each bit is moved on its own, so combined input gives the combined output: 0x0001 gives 0x0800
// and 0x0002 gives 0x8000, together 0x8800. The top three bits have no counterpart and drop out. A
// set bit means held here, while the peripheral records keep the inverse.
TEST_F(Nv1InputTest, PadWordsBecomeConsoleWords) {
  struct Case {
    uint16_t nv1, console;
  } cases[] = {
      {0x0003, 0x8800},  // start and right
      {0x0001, 0x0800}, {0x0002, 0x8000}, {0x0004, 0x4000}, {0x0008, 0x1000}, {0x0010, 0x2000},
      {0x0020, 0x0400}, {0x0040, 0x0100}, {0x0080, 0x0200}, {0x0100, 0x0040}, {0x0200, 0x0020},
      {0x0400, 0x0010}, {0x0800, 0x0080}, {0x1000, 0x0008}, {0xE000, 0x0000}, {0x1FFF, 0xFFF8},
  };
  for (const Case& c : cases) EXPECT_EQ(Nv_PadToConsole(c.nv1), c.console) << std::hex << c.nv1;
}

TEST_F(Nv1InputTest, EachDeviceKindHasItsPollKindAndMasks) {
  // The six pad values all differ, so a mask taken from the wrong pad or the wrong button shows
  // up.
  g_PadSetup.pad1Shoot = 0x10;
  g_PadSetup.pad1Reload = 0x20;
  g_PadSetup.pad1SpeedUp = 0x40;
  g_PadSetup.pad2Shoot = 0x08;
  g_PadSetup.pad2Reload = 0x80;
  g_PadSetup.pad2SpeedUp = 0x200;
  g_PadSetup.mouseShoot = 0x100;
  g_PadSetup.mouseReload = 0x400;
  g_PadSetup.gamepadShoot = 0x100;
  g_PadSetup.gamepadReload = 0x400;
  struct Case {
    uint32_t device;
    uint32_t poll;
    uint16_t shoot, reload, speedUp;
  } cases[] = {
      {1, 52, 0x0400, 0x0200, 0x0100},  {2, 225, 0x100, 0x400, 0x400}, {4, 2, 0x10, 0x20, 0x40},
      {32, 2, 0x08, 0x80, 0x200},      {16, 227, 0x100, 0x400, 0x40}, {128, 227, 0x100, 0x400, 0x40},
      {8, 255, 0x1111, 0x2222, 0x3333}, {0, 255, 0x1111, 0x2222, 0x3333},
  };
  for (const Case& c : cases) {
    for (int player = 0; player < 2; ++player) {
      GunContext& g = g_GunContexts[player];
      // Marker values: for codes 8 and 0 the poll kind is 255 and the masks must come back exactly
      // as they were.
      g.triggerMask = 0x1111;
      g.reloadMask = 0x2222;
      g.speedUpMask = 0x3333;
      (player == 0 ? g_PadSetup.player1Device : g_PadSetup.player2Device) = c.device;
      // The return value is the poll kind, and the masks go into the player's gun context as a
      // side effect. Either player gets the same answer for a code, the two mouse codes included.
      EXPECT_EQ(Dev_KindAndMasks(player), c.poll) << c.device;
      EXPECT_EQ(g.triggerMask, c.shoot) << c.device;
      EXPECT_EQ(g.reloadMask, c.reload) << c.device;
      EXPECT_EQ(g.speedUpMask, c.speedUp) << c.device;
    }
  }
  // The slots' kinds: the mouse only for its own player's mouse code.
  struct Apply {
    uint32_t p1, p2;
    uint8_t kind1, kind2;
  } applies[] = {{16, 128, 227, 227}, {128, 16, 2, 2}, {4, 1, 2, 2}};
  for (const Apply& a : applies) {
    g_PadSetup.player1Device = a.p1;
    g_PadSetup.player2Device = a.p2;
    // Codes 16 and 128 swapped between the players give kind 2 in both slots, although
    // Dev_KindAndMasks answers 227 for them whoever holds them.
    Dev_ApplySettings();
    EXPECT_EQ(g_PeripheralSlots[kPlayer1Slot].kind, a.kind1);
    EXPECT_EQ(g_PeripheralSlots[kPlayer2Slot].kind, a.kind2);
  }
}

// Opposite keys held together yield one direction: A with D gives 0x4000, W with S gives 0x1000.
// The bits are those of Nv_PadToConsole, so later stages need not know the source. A key of the
// other player adds nothing.
TEST_F(Nv1InputTest, KeysBuildAPadWordWithLeftAndUpWinning) {
  using namespace plat::win;
  // Player 1: A D W S V G H Space; player 2: arrows, numeric 0, 2, 3, Return.
  struct Case {
    int player;
    std::initializer_list<int> held;
    uint16_t word;
  } cases[] = {
      {0, {'A', 'D'}, 0x4000},
      {0, {'D'}, 0x8000},
      {0, {'W', 'S'}, 0x1000},
      {0, {'S', 'V', 'G', 'H', VK_SPACE}, 0x2000 | 0x0400 | 0x0100 | 0x0200 | 0x0800},
      {1, {VK_LEFT, VK_RIGHT, VK_DOWN}, 0x4000 | 0x2000},
      {1, {VK_NUMPAD0, VK_RETURN}, 0x0400 | 0x0800},
      {1, {'A'}, 0},
  };
  for (const Case& c : cases) {
    keys(c.held);
    EXPECT_EQ(Dev_ReadKeys(c.player), c.word) << c.player;
  }
}

// A position must pass a threshold to count: with 0x3000 and 0x5000, 0x2FFF is left and 0x5001 is
// right. If the initial -32768 were used as a position, 0x8000, a stick at 0x7000 would read as
// up; the middle half, 0x4000 to 0xC000, keeps it centred.
TEST_F(Nv1InputTest, TheGamepadReadsThePotsAgainstItsThresholds) {
  struct Case {
    const char* name;
    int16_t xLow, xHigh, yLow, yHigh;
    uint16_t x, y, fireA, fireB;
    uint16_t word;
  } cases[] = {
      {"centred, fire not held", 0x3000, 0x5000, 0x3000, 0x5000, 0x4000, 0x4000, 0xFFFF, 0xFFFF, 0},
      {"left and up", 0x3000, 0x5000, 0x3000, 0x5000, 0x2FFF, 0x1000, 0xFFFF, 0xFFFF, 0x4000 | 0x1000},
      {"right and down", 0x3000, 0x5000, 0x3000, 0x5000, 0x5001, 0x5001, 0xFFFF, 0xFFFF, 0x8000 | 0x2000},
      // Thresholds above 0x7FFF are unsigned positions, as the calibration measured them.
      {"calibrated high", int16_t(0x9000), int16_t(0xB000), int16_t(0x9000), int16_t(0xB000), 0xA000, 0xB001, 0, 0xFFFF,
       0x2000 | 0x0400},
      // X is read at the record's x thresholds, Y at its y thresholds.
      {"axes apart", 0x1000, 0x2000, 0x6000, 0x7000, 0x1800, 0x1800, 0xFFFF, 0, 0x1000 | 0x0100},
      // The record's initial thresholds (all -32768) hold no calibration: the middle half.
      {"uncalibrated centre", -32768, -32768, -32768, -32768, 0x8000, 0x7000, 0xFFFF, 0xFFFF, 0},
      {"uncalibrated edge", -32768, -32768, -32768, -32768, 0xF000, 0x1000, 0xFFFF, 0xFFFF, 0x8000 | 0x1000},
  };
  for (const Case& c : cases) {
    g_PadSetup.xLow = c.xLow;
    g_PadSetup.xHigh = c.xHigh;
    g_PadSetup.yLow = c.yLow;
    g_PadSetup.yHigh = c.yHigh;
    g_NvPots[0] = c.x;
    g_NvPots[1] = c.y;
    // Fire buttons are read as pots too: 0 is held and 0xFFFF is not. The first gives 0x0400, the
    // second 0x0100.
    g_NvPots[4] = c.fireA;
    g_NvPots[5] = c.fireB;
    EXPECT_EQ(Dev_ReadJoystick(), c.word) << c.name;
  }
}

TEST_F(Nv1InputTest, ThePollFillsTheRecordsFromEachPlayersDevice) {
  g_PadSetup.player1Device = pad::kDevicePad1;
  g_PadSetup.player2Device = pad::kDeviceMouse2;
  Dev_ApplySettings();
  PeripheralSlot& s1 = g_PeripheralSlots[kPlayer1Slot];
  PeripheralSlot& s2 = g_PeripheralSlots[kPlayer2Slot];
  // The port bits 0x0001 and 0x0020 become 0x0800 and 0x0400, together 0x0C00.
  g_NvPort1[0] = 0x0021;  // start and A
  Gun_PollDevice(kPlayer1Slot);
  // buttons and pressedLow are active low, with a clear bit for a held or newly pressed button,
  // while pressed holds the same edge with set bits.
  EXPECT_EQ(s1.buttons, uint16_t(~0x0C00));
  EXPECT_EQ(s1.pressed, 0x0C00);
  EXPECT_EQ(s1.pressedLow, uint16_t(~0x0C00));
  Gun_PollDevice(kPlayer1Slot);  // held: no new edge
  EXPECT_EQ(s1.pressed, 0);
  EXPECT_EQ(s1.buttons, uint16_t(~0x0C00));
  // The mouse: buttons and the position scaled from the 640 x 400 client area.
  struct Case {
    int x, y;
    bool left, right;
    // The scaling cuts fractions off: 639 * 352 / 640 is 351.45 and gives 351, 399 * 240 / 400 is
    // 239.4 and gives 239, so the far corner stays inside the screen.
    uint16_t sx, sy, buttons;
  } cases[] = {{320, 200, true, false, 176, 120, 0x0400}, {0, 0, false, true, 0, 0, 0x0100},
               {639, 399, true, true, 351, 239, 0x0500}};
  for (const Case& c : cases) {
    // Client position packed with y in the upper half and x in the lower; g_MousePosition uses the
    // same packing for the scaled position.
    g_MousePos = (uint32_t(c.y) << 16) | uint32_t(c.x);
    g_MouseLeft = c.left;
    g_MouseRight = c.right;
    Gun_PollDevice(kPlayer2Slot);
    EXPECT_EQ(s2.x, c.sx);
    EXPECT_EQ(s2.y, c.sy);
    EXPECT_EQ(uint16_t(~s2.buttons), c.buttons);
    EXPECT_EQ(g_MousePosition, (uint32_t(c.sy) << 16) | c.sx);
  }
  // A device the record does not know gives no aim input: the record stays.
  g_PadSetup.player1Device = 0x99;
  Dev_ApplySettings();
  // A marker that a poll of a known device would overwrite.
  s1.buttons = 0x1234;
  Gun_PollDevice(kPlayer1Slot);
  EXPECT_EQ(s1.buttons, 0x1234);
}

// A click released before the next read counts once; a re-centring of the cursor is
// no move of the player's.
TEST_F(Nv1InputTest, AClickBetweenTwoReadsCountsOnceAndARecentreIsNoMove) {
  g_PadSetup.player1Device = pad::kDeviceMouse1;
  Dev_ApplySettings();
  PeripheralSlot& s = g_PeripheralSlots[kPlayer1Slot];
  GunContext& g = g_GunContexts[0];
  for (int32_t right : {0, 1}) {
    // Press and release both arrive before the poll, when the button is already up again. The
    // press has to be remembered until one poll has reported it.
    Shell_MouseButton(right, 1);
    Shell_MouseButton(right, 0);
    Gun_PollDevice(kPlayer1Slot);
    EXPECT_EQ(s.pressed, right ? 0x0100 : 0x0400) << right;
    Gun_PollDevice(kPlayer1Slot);
    EXPECT_EQ(s.pressed, 0) << right;
    // All bits set means nothing is held, so the remembered click does not linger as a held
    // button.
    EXPECT_EQ(s.buttons, 0xFFFF) << right;
  }
  // The poll fills the record and the decoder works from it, so the poll has to come first.
  auto step = [&] {
    Gun_PollDevice(kPlayer1Slot);
    Gun_DecodePeripheral(&g, &s);
  };
  g_MousePos = (200u << 16) | 320u;
  step();
  g_MousePos = (260u << 16) | 320u;
  step();
  // Client y 200 scales to 120 and 260 to 156, hence a move of 36.
  EXPECT_EQ(g.deltaY, 36);
  // The cursor jumps from 260 back to 200, which would decode as -36 if the centring did not also
  // reset the position that moves are measured from.
  Dev_CenterCursor(0);
  step();
  EXPECT_EQ(g.deltaY, 0);
  EXPECT_EQ(g.screenY, 120);
}

TEST_F(Nv1InputTest, StartIsTheTriggerForTheMouseAndTheGamepad) {
  struct Case {
    uint32_t device;
    uint16_t pressed;
    int32_t start;
    // For the mouse and the gamepad, 0x0400 counts as start and is taken out of pressed, so later
    // readers do not see the same press. On the gamepad 0x0C00 therefore leaves 0x0800, and 0x0800
    // alone is no start.
    uint16_t left;  // pressed bits after
  } cases[] = {{pad::kDevicePad1, 0x0800, 1, 0x0800},
               {pad::kDeviceKeyboard, 0x0400, 0, 0x0400},
               {pad::kDeviceMouse1, 0x0400, 1, 0x0000},
               {pad::kDeviceGamepad, 0x0C00, 1, 0x0800},
               {pad::kDeviceGamepad, 0x0800, 0, 0x0800}};
  for (const Case& c : cases) {
    g_PadSetup.player1Device = c.device;
    Dev_ApplySettings();
    g_GunContexts[0].pressed = c.pressed;
    EXPECT_EQ(Dev_StartPressed(0), c.start) << c.device;
    EXPECT_EQ(g_GunContexts[0].pressed, c.left) << c.device;
  }
  // The argument picks the axis whose centre is returned: 1 gives 352 / 2, 0 gives 240 / 2. The
  // cursor itself goes to the middle of the 640 x 400 client area.
  EXPECT_EQ(Dev_CenterCursor(1), 176);
  EXPECT_EQ(Dev_CenterCursor(0), 120);
  EXPECT_EQ(g_PeripheralSlots[kPlayer1Slot].x, 176);
  EXPECT_EQ(g_MousePos, (200u << 16) | 320u);
}

TEST_F(Nv1InputTest, APreparedSpriteNamesItsTextureInWordFifteen) {
  static TextureEntry table[3] = {{16, 16, nullptr, 0, 0}, {32, 8, nullptr, 0, 0}, {0x1234, 4, nullptr, 0, 0}};
  P3d_InitScreen(5, table, 0);
  SpritePosition at{10, 20, 100, 1.0f};
  for (uint16_t texture : {1, 2}) {
    PolygonAttribute sprite{0, texture, 0, 0};
    int32_t before = g_CommandList.writeSlot;
    P3d_DrawSpritePrepared(&at, &sprite, 0);
    // Exactly one command must have been added, or the slot read below would not belong to this
    // sprite.
    ASSERT_EQ(g_CommandList.writeSlot, before + 1);
    const DrawCommand& c = g_CommandList.command[before];
    // The upper half carries the low 16 bits of the entry's width with 0xC000 set: 32 gives 0xC020
    // and 0x1234 gives 0xD234.
    EXPECT_EQ(c.spare >> 16, uint32_t((table[texture].width & 0xFFFF) | 0xC000)) << texture;
    EXPECT_EQ(c.spare & 0xFFFF, 0u);
  }
}

}  // namespace
