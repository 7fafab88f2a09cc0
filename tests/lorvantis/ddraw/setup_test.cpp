// The PC settings screens: the keys they read, the information page, the device
// settings (with its copy of DeviceSettings and the key table) and the display settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "content/lorvantis/shell_files.h"
#include "lorvantis/ddraw/host.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/ddraw/setup.h"
#include "lorvantis/front/colour.h"
#include "platform/gdi/gdi.h"
#include "platform/mm/testing.h"
#include "platform/win/backend.h"
#include "tests/lorvantis/ddraw/shell_fixture.h"
#include "tests/lorvantis/front/input_doubles.h"
#include "lorvantis/ddraw/music.h"
#include "lorvantis/ddraw/netplay.h"

using namespace lorv;
using namespace plat::win;
using lorvtest::g_doubles;
using lorvtest::OverlayItem;

namespace {

// Runs the settings screens frame by frame with simulated keys and checks the overlay texts and
// boxes they draw and the settings they change. Each menu slot is filled with its own number, so a
// drawn text tells which slot it came from, and this helper builds the text to expect. The device
// page edits a copy in g_DeviceScreen, which reaches g_DeviceSettings on OK, while the display
// page changes its globals at once. Settings that a page should show must therefore be in place
// before it is opened. Cursor keys act in the frame of the press, confirm in the frame of the
// release.
std::string slotText(int n) { return "S" + std::to_string(n); }

// Fixture with helpers to open a page, pass frames with or without a key, and look up overlay
// items by their text position.
class Screens : public lorvtest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    plat::mm::testing::reset();
    lorvtest::resetInput();
    // Each MENUS.TXT slot holds its own number.
    for (int i = 0; i < kMenuLines; ++i) std::snprintf(g_MenuTexts.line[i], kMenuLineChars, "S%d", i);
    // All modes start out available, and a test that needs a gap clears one entry.
    for (int& m : g_AvailableModes) m = 1;
  }
  // Disconnects any joystick a test connected, as it would otherwise change which devices the next
  // test is offered.
  void TearDown() override {
    plat::mm::testing::reset();
    ShellTest::TearDown();
  }

  // Opening takes the copy of g_DeviceSettings, so later changes to those settings would not show
  // on the page. Setup_Enter comes last and drops key presses made before the screen opened.
  void openDevices() {
    g_SettingsScreenOpen = g_DevicePageOpen = 1;
    Setup_OpenDevicePage();
    Setup_Enter();
  }
  void openDisplay() {
    g_SettingsScreenOpen = g_DisplayPageOpen = 1;
    Setup_OpenDisplayPage();
    Setup_Enter();
  }
  // One frame with `vk` pressed (and let go before the next frame).
  void tap(int vk) {
    // A tap lasts two frames, one with the key down and one with it up. The second is needed
    // because confirm acts on release, and because a key must be let go before it counts again.
    plat::input::keyEvent(vk, true);
    Setup_ReadKeys();
    plat::input::keyEvent(vk, false);
    Setup_ReadKeys();
  }
  void frame() { Setup_ReadKeys(); }
  int32_t colourAt(int32_t x, int32_t y) const {
    const lorvtest::OverlayItem* i = g_doubles.textAt(x, y);
    // Gives -1 when no text stands at the position, so a missing text fails a colour check instead
    // of crashing it.
    return i ? i->colour : -1;
  }
  std::string textAt(int32_t x, int32_t y) const {
    const lorvtest::OverlayItem* i = g_doubles.textAt(x, y);
    return i ? i->text : "";
  }
};

TEST_F(Screens, ConfirmActsWhenReturnIsLetGo) {
  g_SettingsScreenOpen = g_InfoPageOpen = 1;
  Setup_Enter();
  // Return is held over several frames to show that the press alone does not close the page,
  // however long it lasts.
  plat::input::keyEvent(VK_RETURN, true);
  for (int i = 0; i < 5; ++i) {
    frame();
    EXPECT_EQ(g_InfoPageOpen, 1) << "held for " << i + 1 << " frames";
  }
  plat::input::keyEvent(VK_RETURN, false);
  frame();
  EXPECT_EQ(g_InfoPageOpen, 0);
  EXPECT_EQ(g_SettingsScreenOpen, 0);
}

TEST_F(Screens, KeysAreTakenOncePerPressAndSpaceConfirmsToo) {
  openDisplay();
  plat::input::keyEvent(VK_DOWN, true);
  // Four frames with the key held move the cursor from 0 to 1 only. The three taps after the
  // release then take it to 4, the exit row.
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(g_DisplayScreenCursor, 1u) << "a held key moves once";
  plat::input::keyEvent(VK_DOWN, false);
  frame();
  tap(VK_DOWN);
  tap(VK_DOWN);
  tap(VK_DOWN);
  EXPECT_EQ(g_DisplayScreenCursor, 4u);
  // Space held and let go confirms (the exit row closes the screen).
  plat::input::keyEvent(VK_SPACE, true);
  frame();
  EXPECT_EQ(g_DisplayPageOpen, 1);
  plat::input::keyEvent(VK_SPACE, false);
  frame();
  EXPECT_EQ(g_DisplayPageOpen, 0);
}

TEST_F(Screens, PressesBeforeTheScreenOpenedAreNotTaken) {
  plat::input::keyEvent(VK_DOWN, true);
  plat::input::keyEvent(VK_DOWN, false);
  // The Down press was made and released before the page opened, so it must not move the cursor in
  // the first frame.
  openDisplay();
  frame();
  EXPECT_EQ(g_DisplayScreenCursor, 0u);
}

TEST_F(Screens, InformationPageLayout) {
  g_SettingsScreenOpen = g_InfoPageOpen = 1;
  frame();
  EXPECT_EQ(textAt(14, 0), slotText(3));
  EXPECT_EQ(colourAt(14, 0), kColourTitle);
  // Labels and values take alternate slots: row 0 shows slots 3 and 4, row 6 shows 15 and 16. The
  // note below follows with slot 17.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(textAt(2, 3 + i), slotText(3 + 2 * i));
    EXPECT_EQ(colourAt(2, 3 + i), kColourLabel);
    EXPECT_EQ(textAt(25, 3 + i), slotText(4 + 2 * i));
    EXPECT_EQ(colourAt(25, 3 + i), kColourChosen);
  }
  EXPECT_EQ(textAt(10, 11), slotText(17));
  EXPECT_EQ(colourAt(10, 11), kColourNote);
  // One title, seven rows of two texts and one note make 16 items.
  EXPECT_EQ(g_doubles.overlay().size(), 16u);
  // Every drawing starts from an empty list.
  frame();
  EXPECT_EQ(g_doubles.overlay().size(), 16u);
  tap(VK_ESCAPE);
  EXPECT_EQ(g_SettingsScreenOpen, 0);
}

TEST_F(Screens, EscapeLeavesTheDeviceSettingsUnchanged) {
  // A snapshot for the byte comparison below, which shows that Escape throws the edited copy away.
  const DeviceSettings before = g_DeviceSettings;
  openDevices();
  tap(VK_DOWN);
  tap(VK_RIGHT);  // player 1: mouse -> keyboard
  EXPECT_EQ(g_DeviceScreen.copy.player1Device, kDeviceKeyboard);
  tap(VK_ESCAPE);
  EXPECT_EQ(g_DevicePageOpen, 0);
  EXPECT_EQ(std::memcmp(&g_DeviceSettings, &before, sizeof before), 0);
  EXPECT_EQ(g_PollKinds[0], 0u) << "nothing was applied";
}

TEST_F(Screens, TheMouseIsNotOfferedWhenTheOtherPlayerHasIt) {
  g_DeviceSettings.player1Device = kDeviceKeyboard;
  g_DeviceSettings.player2Device = kDeviceMousePlayer2;
  openDevices();
  // Row 0 chooses the player and row 1 that player's device, so one Down reaches the devices.
  tap(VK_DOWN);
  frame();
  EXPECT_EQ(colourAt(11, 3), kColourUnavailable);
  EXPECT_EQ(colourAt(17, 3), kColourChosen);
  EXPECT_EQ(colourAt(25, 3), kColourUnavailable) << "no joystick answers";
  // Left would move from keyboard to mouse, but player 2 holds the mouse, so the choice stays.
  tap(VK_LEFT);
  EXPECT_EQ(g_DeviceScreen.copy.player1Device, kDeviceKeyboard);
  // Player 2 may take the gamepad once joystick 1 answers, and go back to the mouse.
  plat::mm::testing::connectJoystick(plat::mm::JOYSTICKID1, 2);
  // Back on row 0, Right switches the page to player 2, whose device is then changed on row 1.
  tap(VK_UP);
  tap(VK_RIGHT);
  EXPECT_EQ(g_DeviceScreen.player, 1u);
  tap(VK_DOWN);
  tap(VK_RIGHT);
  EXPECT_EQ(g_DeviceScreen.copy.player2Device, kDeviceKeyboard);
  tap(VK_RIGHT);
  EXPECT_EQ(g_DeviceScreen.copy.player2Device, kDeviceGamepad);
  tap(VK_RIGHT);
  EXPECT_EQ(g_DeviceScreen.copy.player2Device, kDeviceGamepad) << "nothing after the gamepad";
  // Two steps left go from gamepad over keyboard to mouse. The mouse is free for player 2 because
  // player 1 uses the keyboard.
  tap(VK_LEFT);
  tap(VK_LEFT);
  EXPECT_EQ(g_DeviceScreen.copy.player2Device, kDeviceMousePlayer2);
}

TEST_F(Screens, MouseRowsAndOk) {
  // The speed has the values 0 to 2. The 7 is replaced in the copy when the page opens, and the
  // stored value changes on OK.
  g_DeviceSettings.mouseSpeed = 7;  // from a damaged save file
  openDevices();
  tap(VK_DOWN);
  tap(VK_DOWN);  // the buttons row
  EXPECT_EQ(g_DeviceScreen.cursor, 2u);
  EXPECT_TRUE(g_doubles.hasBox(1, 5, 34, 7));
  EXPECT_EQ(colourAt(1, 5), kColourCursorLabel);
  EXPECT_EQ(g_DeviceScreen.copy.mouseSpeed, 1u) << "a stored speed above 2 is shown as 1";
  // Right swaps the two buttons instead of changing one, so trigger and reload never end up on the
  // same button.
  tap(VK_RIGHT);
  EXPECT_EQ(g_DeviceScreen.copy.mouseTrigger, kButtonB);
  EXPECT_EQ(g_DeviceScreen.copy.mouseReload, kButtonA);
  EXPECT_EQ(textAt(27, 6), slotText(36)) << "the left button now reloads";
  EXPECT_EQ(textAt(27, 7), slotText(35));
  tap(VK_DOWN);
  tap(VK_RIGHT);
  // The first Right takes the speed from 1 to 2, and this second one must stop at the upper end.
  tap(VK_RIGHT);
  EXPECT_EQ(g_DeviceScreen.copy.mouseSpeed, 2u);
  EXPECT_EQ(colourAt(29, 9), kColourChosen);
  tap(VK_DOWN);
  tap(VK_RIGHT);
  EXPECT_EQ(g_DeviceScreen.copy.sightTrail, 1u);
  EXPECT_EQ(textAt(20, 10), "3");
  EXPECT_EQ(colourAt(20, 10), kColourChosen);
  // With the mouse, the rows are player, device, buttons, speed, trail, defaults, OK and exit,
  // numbered 0 to 7. Two steps from the trail row 4 lead to OK on row 6.
  tap(VK_DOWN);
  tap(VK_DOWN);  // OK
  EXPECT_TRUE(g_doubles.hasBox(6, 13, 19, 13));
  tap(VK_RETURN);
  EXPECT_EQ(g_DevicePageOpen, 0);
  EXPECT_EQ(g_SettingsScreenOpen, 0);
  EXPECT_EQ(g_DeviceSettings.mouseTrigger, kButtonB);
  EXPECT_EQ(g_DeviceSettings.mouseSpeed, 2u);
  EXPECT_EQ(g_DeviceSettings.sightTrail, 1u);
  // The new settings are applied: player 1's mouse slot and masks.
  EXPECT_EQ(g_PeripheralSlots[kPlayer1Slot].kind, kKindMouse);
  EXPECT_EQ(g_PollKinds[0], kPollMouse);
  EXPECT_EQ(g_GunContexts[0].triggerMask, kButtonB);
}

TEST_F(Screens, MouseDefaultsAndExit) {
  // All four values differ from the defaults, so the defaults row has something to change in each.
  g_DeviceSettings.mouseSpeed = 0;
  g_DeviceSettings.sightTrail = 3;
  g_DeviceSettings.mouseTrigger = kButtonB;
  g_DeviceSettings.mouseReload = kButtonA;
  const DeviceSettings before = g_DeviceSettings;
  openDevices();
  for (int i = 0; i < 5; ++i) tap(VK_DOWN);
  EXPECT_EQ(g_DeviceScreen.cursor, 5u);
  EXPECT_TRUE(g_doubles.hasBox(1, 11, 15, 11));
  tap(VK_RETURN);
  EXPECT_EQ(g_DeviceScreen.copy.mouseSpeed, 1u);
  EXPECT_EQ(g_DeviceScreen.copy.sightTrail, 0u);
  EXPECT_EQ(g_DeviceScreen.copy.mouseTrigger, kButtonA);
  EXPECT_EQ(g_DeviceScreen.copy.mouseReload, kButtonB);
  tap(VK_DOWN);
  tap(VK_DOWN);
  tap(VK_DOWN);  // stays on exit
  EXPECT_EQ(g_DeviceScreen.cursor, 7u);
  EXPECT_TRUE(g_doubles.hasBox(20, 13, 24, 13));
  tap(VK_RETURN);
  EXPECT_EQ(g_DevicePageOpen, 0);
  // The defaults were put into the copy only, so leaving through exit must keep the unusual values
  // stored above.
  EXPECT_EQ(std::memcmp(&g_DeviceSettings, &before, sizeof before), 0) << "exit stores nothing";
}

TEST_F(Screens, CyclingAKeySkipsKeysInUse) {
  g_DeviceSettings.player1Device = kDeviceKeyboard;
  g_DeviceSettings.player2Device = kDeviceMousePlayer2;
  openDevices();
  tap(VK_DOWN);
  tap(VK_DOWN);  // player 1's up key (W)
  EXPECT_EQ(g_DeviceScreen.cursor, 2u);
  // Letters follow each other in the key table from A at 11, so W is 33 and the next free key to
  // the right, X, is 34.
  EXPECT_EQ(g_DeviceScreen.keyIndex[0], Setup_KeyIndex('W'));
  tap(VK_RIGHT);
  EXPECT_EQ(g_DeviceScreen.keyIndex[0], Setup_KeyIndex('X'));
  tap(VK_DOWN);  // the down key (S): R before it is free
  tap(VK_LEFT);
  EXPECT_EQ(g_DeviceScreen.keyIndex[1], Setup_KeyIndex('R'));
  // The left key (A, index 11) going left: numeric pad 3, 2 and 0 (indices 4, 3, 1)
  // are player 2's keys; "[None]" (0) wraps to BackSpace (56).
  tap(VK_DOWN);
  std::vector<uint32_t> seen;
  // Starting from index 11, nine steps visit 10 down to 5, skip 4 and 3, take 2, skip 1, take 0
  // and wrap to 56, the last entry.
  for (int i = 0; i < 9; ++i) {
    tap(VK_LEFT);
    seen.push_back(g_DeviceScreen.keyIndex[kKeyLeft]);
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{10, 9, 8, 7, 6, 5, 2, 0, 56}));
  tap(VK_RIGHT);
  EXPECT_EQ(g_DeviceScreen.keyIndex[kKeyLeft], 0u);
  EXPECT_STREQ(kSetupKeys[g_DeviceScreen.keyIndex[kKeyLeft]].name, "[None]");
  // "[None]" is held now: the right key (D) going right from BackSpace passes it.
  tap(VK_DOWN);
  // Set directly to save many taps. Going right from 56 wraps to 0, which the left key now holds,
  // then passes 1, which is a key of player 2, and ends at 2.
  g_DeviceScreen.keyIndex[kKeyRight] = 56;
  tap(VK_RIGHT);
  EXPECT_EQ(g_DeviceScreen.keyIndex[kKeyRight], 2u);
}

TEST_F(Screens, KeyDefaultsAndOkStoreKeyCodes) {
  g_DeviceSettings.player1Device = kDeviceKeyboard;
  // A key other than the default, so that the defaults row visibly brings back V.
  g_DeviceSettings.player1Keys[kKeyShoot] = 'Z';
  g_DeviceSettings.player2Keys[kKeyStart] = 0x99;  // a code the table does not have
  openDevices();
  // Both players share one index array: entries 0 to 7 are the keys of player 1, and those of
  // player 2 start at 8.
  EXPECT_EQ(g_DeviceScreen.keyIndex[8 + kKeyStart], 0u) << "unknown codes show as [None]";
  // With the keyboard, rows 2 to 9 are the eight keys, which puts the defaults on row 10, OK on 11
  // and exit on 12.
  for (int i = 0; i < 10; ++i) tap(VK_DOWN);
  EXPECT_EQ(g_DeviceScreen.cursor, 10u);
  tap(VK_RETURN);  // defaults for both players
  EXPECT_EQ(g_DeviceScreen.keyIndex[kKeyShoot], Setup_KeyIndex('V'));
  EXPECT_EQ(g_DeviceScreen.keyIndex[8 + kKeyStart], Setup_KeyIndex(VK_RETURN));
  tap(VK_DOWN);
  tap(VK_RIGHT);
  EXPECT_EQ(g_DeviceScreen.cursor, 12u) << "Right goes from OK to exit";
  tap(VK_LEFT);
  EXPECT_EQ(g_DeviceScreen.cursor, 11u);
  // The page works with table indices. OK turns them back into key codes, which is why the stored
  // key is compared with VK_TAB below.
  g_DeviceScreen.keyIndex[kKeyReload] = Setup_KeyIndex(VK_TAB);
  tap(VK_RETURN);
  EXPECT_EQ(g_DevicePageOpen, 0);
  EXPECT_EQ(g_DeviceSettings.player1Keys[kKeyShoot], 'V');
  EXPECT_EQ(g_DeviceSettings.player1Keys[kKeyReload], VK_TAB);
  EXPECT_EQ(g_DeviceSettings.player2Keys[kKeyStart], VK_RETURN);
  EXPECT_EQ(g_DeviceSettings.player1Device, kDeviceKeyboard);
  EXPECT_EQ(g_PollKinds[0], kPollKeys);
}

TEST_F(Screens, TheKeyUnderTheCursorBlinks) {
  g_DeviceSettings.player1Device = kDeviceKeyboard;
  openDevices();
  tap(VK_DOWN);
  tap(VK_DOWN);
  int shown = 0;
  for (int i = 0; i < 6; ++i) {
    frame();
    // Adds 1 for each frame in which the key text is drawn. Counting over six frames checks that
    // it shows half the time without depending on where the blinking starts.
    shown += g_doubles.textAt(10, 6) != nullptr;
    EXPECT_NE(g_doubles.textAt(10, 7), nullptr) << "the other keys do not blink";
  }
  EXPECT_EQ(shown, 3);
}

TEST_F(Screens, KeyTable) {
  EXPECT_EQ(Setup_KeyIndex(0), 0u);
  EXPECT_EQ(Setup_KeyIndex(96), 1u);
  EXPECT_EQ(Setup_KeyIndex('A'), 11u);
  EXPECT_EQ(Setup_KeyIndex('Z'), 36u);
  EXPECT_EQ(Setup_KeyIndex(144), 42u);
  EXPECT_EQ(Setup_KeyIndex(8), 56u);
  // A code that is not in the table gives 0, the same index as code 0, which stands for "[None]".
  EXPECT_EQ(Setup_KeyIndex(0xF0), 0u);
  EXPECT_STREQ(kSetupKeys[55].name, "PageDown ");
  // Looking up each entry's code must lead back to that entry, which also proves that no code is
  // in the table twice.
  for (uint32_t i = 0; i < kSetupKeyCount; ++i) EXPECT_EQ(Setup_KeyIndex(kSetupKeys[i].code), i);
}

TEST_F(Screens, GamepadRows) {
  // The joystick must answer before the page opens, because a stored gamepad without one is shown
  // as the keyboard, as the end of this test checks.
  plat::mm::testing::connectJoystick(plat::mm::JOYSTICKID1, 2);
  g_DeviceSettings.player1Device = kDeviceGamepad;
  openDevices();
  frame();
  EXPECT_EQ(colourAt(25, 3), kColourChosen);
  EXPECT_EQ(textAt(3, 9), slotText(62));
  tap(VK_DOWN);
  tap(VK_DOWN);
  tap(VK_RIGHT);
  EXPECT_EQ(g_DeviceScreen.copy.gamepadTrigger, kButtonB);
  EXPECT_EQ(g_DeviceScreen.copy.gamepadSecond, kButtonA);
  // With the gamepad, row 2 holds the buttons, row 3 the defaults and row 4 OK.
  tap(VK_DOWN);
  tap(VK_RETURN);
  EXPECT_EQ(g_DeviceScreen.copy.gamepadTrigger, kButtonA);
  tap(VK_RIGHT);
  tap(VK_DOWN);
  tap(VK_RETURN);  // OK
  EXPECT_EQ(g_DevicePageOpen, 0);
  EXPECT_EQ(g_PollKinds[0], kPollJoystick);
  // Without the joystick a stored gamepad shows as the keyboard.
  plat::mm::testing::disconnectJoystick(plat::mm::JOYSTICKID1);
  // The stored setting still names the gamepad from the OK above, and the fallback to the keyboard
  // is made when the copy is taken.
  openDevices();
  frame();
  EXPECT_EQ(g_DeviceScreen.copy.player1Device, kDeviceKeyboard);
}

TEST_F(Screens, NetplayDeviceScreenIsTheMouseRowsOnly) {
  // Must be set before the page opens. The player and device rows are then left out, so the
  // buttons become row 0 and OK becomes row 4.
  g_NetplayActive = 1;
  g_DeviceSettings.player2Device = kDeviceMousePlayer2;
  openDevices();
  frame();
  EXPECT_EQ(textAt(8, 0), slotText(83));
  EXPECT_EQ(textAt(3, 3), slotText(84));
  EXPECT_TRUE(g_doubles.hasBox(1, 5, 34, 7)) << "row 0 is the buttons row";
  // There is no row above the buttons here, so Up must leave the cursor at 0.
  tap(VK_UP);
  EXPECT_EQ(g_DeviceScreen.cursor, 0u);
  tap(VK_RIGHT);
  for (int i = 0; i < 4; ++i) tap(VK_DOWN);
  EXPECT_EQ(g_DeviceScreen.cursor, 4u);
  tap(VK_RETURN);
  EXPECT_EQ(g_DevicePageOpen, 0);
  EXPECT_EQ(g_DeviceSettings.mouseTrigger, kButtonB);
  EXPECT_EQ(g_DeviceSettings.player2Device, kDeviceMousePlayer2) << "the devices are left alone";
}

// The display page with the data set's own MENUS.TXT, measured in its font at 640 x 480:
// the texts of a row stand apart, each ending before the next one begins.
TEST_F(Screens, TheDataSetsDisplayPageTextsStandApart) {
  write("MENUS.TXT", content::lorvantis::defaultMenus());
  // Replaces the numbered slot texts of the set-up with the real ones, so it has to happen before
  // the page is drawn.
  ASSERT_EQ(Host_LoadMenuTexts(), 0);
  openDisplay();
  frame();
  namespace gdi = plat::gdi;
  HFONT font = gdi::CreateFontA(std::atoi(g_MenuTexts.line[2]), 0, 0, 0, gdi::FW_NORMAL, 0, 0, 0, 0, gdi::OUT_DEFAULT_PRECIS,
                                gdi::CLIP_DEFAULT_PRECIS, gdi::NONANTIALIASED_QUALITY, gdi::VARIABLE_PITCH,
                                g_MenuTexts.line[1]);
  ASSERT_NE(font, nullptr);
  HDC dc = gdi::CreateCompatibleDC(nullptr);
  gdi::SelectObject(dc, font);
  std::vector<lorvtest::OverlayItem> texts;
  for (const lorvtest::OverlayItem& i : g_doubles.overlay()) {
    if (!i.box) texts.push_back(i);
  }
  // Sorted by row and then by column, so that each text is followed by its right-hand neighbour
  // and comparing adjacent items is enough.
  std::sort(texts.begin(), texts.end(), [](const lorvtest::OverlayItem& a, const lorvtest::OverlayItem& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  // Written as i + 1 < size because size() - 1 would wrap to a huge number if the list were empty.
  for (size_t i = 0; i + 1 < texts.size(); ++i) {
    if (texts[i].y != texts[i + 1].y) continue;
    gdi::SIZE size{};
    gdi::GetTextExtentPoint32A(dc, texts[i].text.c_str(), static_cast<int>(texts[i].text.size()), &size);
    // A row is 35 columns wide over 640 pixels, so column 13 starts at pixel 237. The measured
    // width is added to the start of the text and must end before the start of the next one.
    EXPECT_LT(texts[i].x * 640 / 35 + size.cx, texts[i + 1].x * 640 / 35)
        << "\"" << texts[i].text << "\" runs into \"" << texts[i + 1].text << "\" on row " << texts[i].y;
  }
  // The device context goes first, because GDI does not allow a font to be deleted while it is
  // selected into one.
  gdi::DeleteDC(dc);
  gdi::DeleteObject(font);
}

TEST_F(Screens, DisplayRowsSkipWhatCannotBeChosen) {
  g_ScreenHiRes = g_RenderHiRes = 0;
  openDisplay();
  tap(VK_DOWN);
  EXPECT_EQ(g_DisplayScreenCursor, 2u) << "no rendering choice at 320 x 240";
  EXPECT_EQ(colourAt(2, 5), kColourUnavailable);
  EXPECT_EQ(colourAt(7, 6), kColourChosen);
  tap(VK_UP);
  EXPECT_EQ(g_DisplayScreenCursor, 0u);
  // The page reads these globals as it runs, so changing them while it is open opens or closes
  // rows from the next key on.
  g_ScreenHiRes = g_RenderHiRes = 1;
  g_NetplayActive = 1;
  // Three steps go 0, 1, 2 and then 4: the rendering row can be reached again at 640 x 480, and
  // row 3 is passed over.
  tap(VK_DOWN);
  tap(VK_DOWN);
  tap(VK_DOWN);
  EXPECT_EQ(g_DisplayScreenCursor, 4u) << "the catch-up row is skipped during netplay";
  tap(VK_UP);
  EXPECT_EQ(g_DisplayScreenCursor, 2u);
  tap(VK_RIGHT);
  EXPECT_EQ(g_DetailedBackground, 0);
  tap(VK_LEFT);
  EXPECT_EQ(g_DetailedBackground, 1);
}

TEST_F(Screens, DisplayModesStepOverTheOnesTheDisplayLacks) {
  g_AvailableModes[kMode320x240x8] = 0;
  g_MovieSize = 7;
  openDisplay();
  frame();
  EXPECT_EQ(colourAt(11, 4), kColourUnavailable);
  EXPECT_EQ(colourAt(4, 4), kColourChosen);
  EXPECT_EQ(textAt(13, 3), slotText(70));
  recorder_.clear();
  g_PlaneTexturesA[0] = nullptr;
  // The modes are ordered 640 x 480 x 8, 320 x 240 x 8, 640 x 480 x 16, 320 x 240 x 16. With the
  // second missing, one Right goes from the first to the third, and the mode text moves on by two
  // slots, from 70 to 72.
  tap(VK_RIGHT);
  EXPECT_EQ(g_ScreenHiRes, 1);
  EXPECT_EQ(g_RenderHiRes, 1);
  EXPECT_EQ(g_ColorDepth, 16);
  EXPECT_EQ(g_MovieSize, 8);
  EXPECT_EQ(textAt(13, 3), slotText(72));
  // The depth changed: the background is rebuilt for it, the frame deadline restarts.
  EXPECT_EQ(g_PlaneTexturesA[0], &kPlaneTextures16[g_PlaneTextureIndexA[0]]) << "the plane textures were rebuilt";
  // The deadline is one frame after the present moment, and not one frame after the old deadline.
  EXPECT_EQ(g_FrameDeadline, Frm_Now() + kFrameMs);
  tap(VK_RIGHT);
  EXPECT_EQ(g_ScreenHiRes, 0);
  EXPECT_EQ(g_RenderHiRes, 0);
  EXPECT_EQ(g_ColorDepth, 16);
  tap(VK_RIGHT);
  EXPECT_EQ(g_ColorDepth, 16) << "the last mode";
  // The first Left returns to 640 x 480 x 16, and the second passes over the missing mode to 640 x
  // 480 x 8.
  tap(VK_LEFT);
  tap(VK_LEFT);
  EXPECT_EQ(g_ScreenHiRes, 1);
  EXPECT_EQ(g_ColorDepth, 8) << "320 x 240 x 8 is skipped";
}

TEST_F(Screens, RenderingAndCatchUpAndClosing) {
  openDisplay();
  tap(VK_DOWN);
  tap(VK_RIGHT);
  EXPECT_EQ(g_RenderHiRes, 0);
  // The rendering row lowers the render size alone and leaves the display mode at 640 x 480.
  EXPECT_EQ(g_ScreenHiRes, 1);
  tap(VK_DOWN);
  tap(VK_DOWN);
  tap(VK_RIGHT);
  EXPECT_EQ(g_FrameCatchUp, 0);
  EXPECT_EQ(colourAt(27, 9), kColourChosen);
  EXPECT_TRUE(g_doubles.hasBox(2, 9, 34, 9));
  tap(VK_RETURN);
  EXPECT_EQ(g_DisplayPageOpen, 0) << "confirm on the catch-up row closes the screen";
  openDisplay();
  // The low render size chosen before is still set, but the rendering row depends on the screen
  // size, so four steps still lead to the exit row 4.
  for (int i = 0; i < 4; ++i) tap(VK_DOWN);
  EXPECT_TRUE(g_doubles.hasBox(15, 13, 19, 13));
  tap(VK_RETURN);
  EXPECT_EQ(g_DisplayPageOpen, 0);
  openDisplay();
  tap(VK_ESCAPE);
  EXPECT_EQ(g_DisplayPageOpen, 0);
  EXPECT_EQ(g_SettingsScreenOpen, 0);
}

}  // namespace
