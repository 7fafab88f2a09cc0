// F5 KEY CONTROLS: the key list, the edit state, moving over the keys that are
// offered and free, joystick buttons, committing with OK or leaving with CANCEL,
// and the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/display/overlay/keyctl.h"
#include "arena/display/overlay/overlay.h"
#include "arena/display/palette.h"
#include "arena/machine/pads.h"
#include "arena/app/app.h"
#include "arena/shell/input.h"
#include "arena/shell/settings.h"
#include "platform/mm/testing.h"
#include "platform/win/kernel.h"
#include "platform/win/types.h"
#include "tests/arena/display/overlay/overlay_fixture.h"

namespace arena::testing {
namespace {

using namespace plat::win;
using Glyphs = std::vector<int32_t>;

class KeyControlsTest : public OverlayFixture {
 protected:
  Glyphs glyphs(int player) {
    return Glyphs(KeyEdit.players[player].glyphs, KeyEdit.players[player].glyphs + kKeyControlCount);
  }
  std::vector<int32_t> table(int set) { return std::vector<int32_t>(KeyTable[set], KeyTable[set] + kKeyControlCount); }
  // Arrow presses.
  void press(int k, int times = 1) {
    for (int i = 0; i < times; ++i) EXPECT_EQ(key(k), 0);
  }
  // To a row with the arrows from where the cursor stands.
  void toRow(int row) {
    while (KeyEdit.row < row) press(VK_DOWN);
    while (KeyEdit.row > row) press(VK_UP);
    ASSERT_EQ(KeyEdit.row, row);
  }
  void open() {
    ASSERT_EQ(g_KeyControlsOpen, 0u);
    key(VK_F5);
    ASSERT_NE(g_KeyControlsOpen, 0u);
  }
  // The edited glyph of control k of the selected player after one press.
  int32_t move(int control, int arrow) {
    toRow(kKeyRowFirstKey + control);
    press(arrow);
    return KeyEdit.players[KeyEdit.player].glyphs[control];
  }
};

// The default key tables as glyphs.
const Glyphs kKeyboard1 = {48, 44, 26, 29, 47, 32, 33, 45, 50, 46, 51, -1, -1};  // W S A D V G H T Y U Z Tab Tab
const Glyphs kKeyboard2 = {59, 56, 58, 57, 52, 66, 54, 60, 67, 55, 68, -1, -1};

TEST_F(KeyControlsTest, KeyListLookups) {
  struct Code {
    int32_t code, glyph;
  } codes[] = {{0x61, 0}, {0x69, 8},  {0x60, 9},  {0x6A, 10}, {0x2C, 12}, {0x6F, 15}, {0x70, 16}, {0x79, 25},
               {'A', 26}, {'Z', 51},  {0x2E, 52}, {0x2A, 53}, {0x22, 54}, {0x28, 56}, {0x26, 59}, {0x2D, 60},
               {0x91, 61}, {0x90, 63}, {0x03, 64}, {0x14, 65}, {0x23, 66}, {0x0D, 68}, {0x20, 69}, {VK_TAB, -1},
               {0xBA, -1}, {0x7A, -1}, {0, -1},   {-1, -1}};
  for (const Code& c : codes) EXPECT_EQ(Ovl_KeyGlyph(c.code), c.glyph) << c.code;
  struct Glyph {
    int32_t glyph, code;
  } keys[] = {{0, 0x61}, {12, 0x2C}, {53, 0x2A}, {62, 0x2A}, {64, 0x03}, {69, 0x20}, {-1, 0}, {-2, 0}, {70, 0}};
  for (const Glyph& g : keys) EXPECT_EQ(Ovl_GlyphKey(g.glyph), g.code) << g.glyph;
}

TEST_F(KeyControlsTest, PositionsNeverOffered) {
  struct Case {
    int32_t from;
    bool up;
    int32_t to;
  } cases[] = {{16, false, 15}, {16, true, 26}, {25, false, 15}, {20, true, 26}, {12, false, 11}, {12, true, 13},
               {53, false, 52}, {53, true, 54}, {61, false, 60}, {62, true, 63}, {64, false, 63}, {65, true, 66},
               {15, true, 15},  {26, false, 26}, {0, false, 0},  {69, true, 69},  {60, true, 60},  {63, false, 63}};
  for (const Case& c : cases) EXPECT_EQ(Ovl_SkipKeyGlyph(c.from, c.up), c.to) << c.from << (c.up ? " up" : " down");
}

TEST_F(KeyControlsTest, OpeningTakesTheLiveSettings) {
  GameSettings.Player1 = 2;
  GameSettings.Player2 = 1;
  JoyButtonMasks[1][0] = 0x0800;
  JoyButtonMasks[1][1] = 0x0200;
  open();
  EXPECT_EQ(PaletteMode, 1u);
  EXPECT_EQ(KeyEdit.players[0].device, 2);
  EXPECT_EQ(KeyEdit.players[1].device, 1);
  EXPECT_EQ(glyphs(0), kKeyboard1);
  EXPECT_EQ(glyphs(1), kKeyboard2);
  EXPECT_EQ(std::vector<int32_t>(KeyEdit.players[0].assignments, KeyEdit.players[0].assignments + 4),
            (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(std::vector<int32_t>(KeyEdit.players[1].assignments, KeyEdit.players[1].assignments + 4),
            (std::vector<int32_t>{3, 2, 2, 3}));
  // A mask that is none of the four leaves its assignment as it was.
  KeyEdit.row = 13;
  KeyEdit.cancel = 1;
  key(VK_F5);
  EXPECT_EQ(PaletteMode, 0u);
  JoyButtonMasks[1][2] = 0x0001;
  JoyButtonMasks[1][3] = 0x0100;
  open();
  EXPECT_EQ(KeyEdit.players[1].assignments[2], 2);
  EXPECT_EQ(KeyEdit.players[1].assignments[3], 1);
  // The row and the OK/CANCEL choice stay from the last opening.
  EXPECT_EQ(KeyEdit.row, 13);
  EXPECT_EQ(KeyEdit.cancel, 1);
  // Refused while another overlay is open.
  key(VK_F5);
  key(VK_F6);
  KeyboardPadWords[0] = 0xFFFF;
  KeyTable[0][4] = VK_F5;
  EXPECT_EQ(Ovl_ToggleKeyControls(), 0);
  EXPECT_EQ(g_KeyControlsOpen, 0u);
}

TEST_F(KeyControlsTest, OkWithoutChangesDropsTheKeysNotInTheList) {
  const std::string ini = dir_->file("kvpc.ini");
  Cfg_SetPathForTests(WindowsPath(ini).c_str());
  open();
  toRow(kKeyRowOkCancel);
  EXPECT_EQ(key(VK_RETURN), 0);
  EXPECT_EQ(g_KeyControlsOpen, 0u);
  EXPECT_EQ(PaletteMode, 0u);
  // Tab (L and R) is not in the list: both sets lose it.
  std::vector<int32_t> want1 = {'W', 'S', 'A', 'D', 'V', 'G', 'H', 'T', 'Y', 'U', 'Z', 0, 0};
  std::vector<int32_t> want2 = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_DELETE, VK_END, VK_NEXT,
                                VK_INSERT, VK_HOME, VK_PRIOR, VK_RETURN, 0, 0};
  EXPECT_EQ(table(0), want1);
  EXPECT_EQ(table(1), want2);
  Cfg_WriteKeyConfig(1);
  char value[32];
  GetPrivateProfileStringA("KeyConfig1", "LButton", "", value, sizeof value, WindowsPath(ini).c_str());
  EXPECT_STREQ(value, "(None)");
  GetPrivateProfileStringA("KeyConfig1", "Up", "", value, sizeof value, WindowsPath(ini).c_str());
  EXPECT_STREQ(value, "W");
}

TEST_F(KeyControlsTest, KeysOnlyTheListKnowsCanBeAssigned) {
  const std::string ini = dir_->file("kvpc.ini");
  Cfg_SetPathForTests(WindowsPath(ini).c_str());
  KeyTable[0][4] = 0x6B;  // keypad +, position 11
  open();
  EXPECT_EQ(move(4, VK_LEFT), 10);  // keypad *
  toRow(kKeyRowOkCancel);
  key(VK_LEFT);
  key(VK_RETURN);
  EXPECT_EQ(KeyTable[0][4], 0x6A);
  // The settings file has no name for it.
  Cfg_WriteKeyConfig(1);
  char value[32];
  GetPrivateProfileStringA("KeyConfig1", "AButton", "", value, sizeof value, WindowsPath(ini).c_str());
  EXPECT_STREQ(value, "(None)");
}

TEST_F(KeyControlsTest, MovingStepsOverKeysInUse) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int32_t>> keys1, keys2;  // (control, code) over the defaults / over a clear set
    int control, arrow;
    int32_t glyph;
  } cases[] = {
      // Z of player 1 up from Y onto Z, which player 2's START holds: Delete.
      {"past a key of the other player", {{9, 'Y'}, {10, 'X'}}, {{10, 'Z'}}, 9, VK_RIGHT, 52},
      // ... and with Delete taken too, past the Print position to Page Down.
      {"past a position never offered", {{9, 'Y'}, {10, 'X'}}, {{10, 'Z'}, {4, VK_DELETE}}, 9, VK_RIGHT, 54},
      // The first step down from position 0 wraps to Space ...
      {"down from 0", {{0, 0x61}}, {}, 0, VK_LEFT, 69},
      // ... a further step of the search from 0 to Return.
      {"search down past 0", {{0, 0x62}, {1, 0x61}}, {}, 0, VK_LEFT, 68},
      {"up from Space", {{0, ' '}}, {}, 0, VK_RIGHT, 0},
      // The same control of the other player counts; the player's own key does not.
      {"the other player's same control", {{0, 'A'}, {2, 'Q'}}, {{0, 'B'}}, 0, VK_RIGHT, 28},
      {"past a key of another control", {{0, 'B'}, {1, 'A'}}, {}, 1, VK_RIGHT, 28},
      {"over the function keys", {{0, 0x6F}}, {}, 0, VK_RIGHT, 27},
      {"over the function keys down", {{0, 'A'}, {2, 'Q'}}, {}, 0, VK_LEFT, 15},
      // A key that is not in the list moves onto the list from either end.
      {"an unlisted key down", {{0, 0xBA}}, {}, 0, VK_LEFT, 69},
      {"an unlisted key up", {{0, 0xBA}}, {}, 0, VK_RIGHT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cfg_DefaultKeys(1);
    for (int i = 0; i < kKeyControlCount; ++i) KeyTable[1][i] = 0;
    for (const auto& [control, code] : c.keys1) KeyTable[0][control] = code;
    for (const auto& [control, code] : c.keys2) KeyTable[1][control] = code;
    open();
    EXPECT_EQ(move(c.control, c.arrow), c.glyph);
    key(VK_F5);
  }
}

TEST_F(KeyControlsTest, AMovedUnlistedKeyCommitsAListedOne) {
  KeyTable[0][0] = 0xBA;
  open();
  drawOverlays();
  EXPECT_EQ(text(14, 5, 1), " ");  // no glyph for it
  EXPECT_EQ(move(0, VK_LEFT), 69);
  toRow(kKeyRowOkCancel);
  key(VK_LEFT);
  key(VK_RETURN);
  EXPECT_EQ(KeyTable[0][0], ' ');
}

TEST_F(KeyControlsTest, JoystickButtons) {
  plat::mm::testing::connectJoystick(0, 4);
  Joy_Detect();
  ASSERT_EQ(JoystickState[0].present, 1u);
  open();
  toRow(kKeyRowControl);
  press(VK_RIGHT);
  EXPECT_EQ(KeyEdit.players[0].device, 2);
  // Down from BUTTON4 (row 5) goes to OK/CANCEL, Up from there back to it.
  toRow(kKeyRowLastButton);
  press(VK_DOWN);
  EXPECT_EQ(KeyEdit.row, kKeyRowOkCancel);
  press(VK_UP);
  EXPECT_EQ(KeyEdit.row, kKeyRowLastButton);
  struct Step {
    int row, arrow;
    int32_t assignment;
  } steps[] = {{2, VK_LEFT, 3}, {2, VK_RIGHT, 0}, {2, VK_RIGHT, 1}, {4, VK_RIGHT, 3}, {5, VK_RIGHT, 0},
               {3, VK_LEFT, 0}};
  for (const Step& s : steps) {
    toRow(s.row);
    press(s.arrow);
    EXPECT_EQ(KeyEdit.players[0].assignments[s.row - 2], s.assignment) << s.row;
  }
  toRow(kKeyRowOkCancel);
  key(VK_RETURN);
  EXPECT_EQ(GameSettings.Player1, 2);
  // BUTTON1 PUNCH, BUTTON2 GUARD, BUTTON3 START, BUTTON4 GUARD.
  EXPECT_EQ(JoyButtonMasks[0][0], 0x0100);
  EXPECT_EQ(JoyButtonMasks[0][1], 0x0400);
  EXPECT_EQ(JoyButtonMasks[0][2], 0x0800);
  EXPECT_EQ(JoyButtonMasks[0][3], 0x0400);
  // BUTTON3 is the Cbutton mask, which the joystick's fourth button carries;
  // BUTTON4 the Start mask, carried by its third.
  plat::mm::testing::setJoystick(0, 0x8000, 0x8000, plat::mm::JOY_BUTTON4);
  Key_PollDevices();
  EXPECT_EQ(ConsolePadWords.port[0].pad, 0xF7FF);
  plat::mm::testing::setJoystick(0, 0x8000, 0x8000, plat::mm::JOY_BUTTON3);
  Key_PollDevices();
  EXPECT_EQ(ConsolePadWords.port[0].pad, 0xFBFF);
}

TEST_F(KeyControlsTest, DevicesByPlayer) {
  open();
  toRow(kKeyRowControl);
  press(VK_RIGHT);  // no joystick 1: stays on the keyboard
  EXPECT_EQ(KeyEdit.players[0].device, 0);
  JoystickState[1].present = 1;
  toRow(kKeyRowPlayer);
  press(VK_RIGHT);
  EXPECT_EQ(KeyEdit.player, 1);
  toRow(kKeyRowControl);
  press(VK_RIGHT);
  EXPECT_EQ(KeyEdit.players[1].device, 3);
  press(VK_LEFT);
  EXPECT_EQ(KeyEdit.players[1].device, 1);
  press(VK_RIGHT);
  toRow(kKeyRowOkCancel);
  key(VK_RETURN);
  EXPECT_EQ(GameSettings.Player1, 0);
  EXPECT_EQ(GameSettings.Player2, 3);
}

TEST_F(KeyControlsTest, SwitchingPlayersDropsTheEdits) {
  open();
  EXPECT_EQ(move(0, VK_RIGHT), 49);  // W -> X
  toRow(kKeyRowPlayer);
  press(VK_LEFT);  // already 1P: nothing is taken again
  EXPECT_EQ(KeyEdit.players[0].glyphs[0], 49);
  press(VK_RIGHT);
  EXPECT_EQ(KeyEdit.player, 1);
  // Up arrow down past 2P's own keys and 1P's, to W: free, since 1P's Up is
  // X in the edit state.
  EXPECT_EQ(move(0, VK_LEFT), 48);
  toRow(kKeyRowPlayer);
  press(VK_LEFT);
  EXPECT_EQ(glyphs(0), kKeyboard1);
  press(VK_RIGHT);
  EXPECT_EQ(glyphs(1), kKeyboard2);
}

TEST_F(KeyControlsTest, CancelChangesNothing) {
  JoystickState[0].present = 1;
  const std::vector<int32_t> before1 = table(0), before2 = table(1);
  open();
  move(0, VK_RIGHT);
  move(4, VK_LEFT);
  toRow(kKeyRowControl);
  press(VK_RIGHT);
  toRow(kKeyRowFirstKey);
  press(VK_LEFT);
  toRow(kKeyRowOkCancel);
  press(VK_RIGHT);
  EXPECT_EQ(KeyEdit.cancel, 1);
  EXPECT_EQ(key(VK_RETURN), 0);
  EXPECT_EQ(g_KeyControlsOpen, 0u);
  EXPECT_EQ(table(0), before1);
  EXPECT_EQ(table(1), before2);
  EXPECT_EQ(KeyTable[0][11], VK_TAB);
  EXPECT_EQ(GameSettings.Player1, 0);
  EXPECT_EQ(JoyButtonMasks[0][0], 0x0400);
  EXPECT_EQ(PaletteMode, 0u);
}

TEST_F(KeyControlsTest, EnterOnlyOnTheLastRow) {
  open();
  toRow(kKeyRowFirstKey);
  KeyboardPadWords[1] = 0xFFFF;
  key(VK_RETURN);  // not taken: on to KeyBoard2's Start
  EXPECT_NE(g_KeyControlsOpen, 0u);
  EXPECT_EQ(KeyboardPadWords[1], 0xFFFF & ~kPadStart);
  // A release the shell refuses keeps the overlay open; the commit stands.
  toRow(kKeyRowOkCancel);
  mode(12, 0);
  EXPECT_EQ(Ovl_KeyControlsEnter(), 0);
  EXPECT_NE(g_KeyControlsOpen, 0u);
  EXPECT_EQ(KeyTable[0][11], 0);
  EXPECT_EQ(PaletteMode, 1u);
  mode(11, 9);
  EXPECT_EQ(Ovl_KeyControlsEnter(), 1);
  EXPECT_EQ(g_KeyControlsOpen, 0u);
  // Only arrows are the overlay's.
  open();
  EXPECT_EQ(Ovl_KeyControlsInput(VK_F2), 0);
  EXPECT_EQ(Ovl_KeyControlsInput(VK_LEFT), 1);
}

TEST_F(KeyControlsTest, KeyboardScreen) {
  open();
  drawOverlays();
  EXPECT_EQ(text(11, 1, 12), "KEY CONTROLS");
  EXPECT_EQ(colour(11, 1), 254);
  EXPECT_EQ(text(4, 2, 6), "PLAYER");
  EXPECT_EQ(colour(4, 2), 250);
  EXPECT_EQ(text(14, 2, 6), "1P  2P");
  EXPECT_EQ(colour(14, 2), 251);
  EXPECT_EQ(colour(18, 2), 250);
  EXPECT_EQ(text(4, 3, 7), "CONTROL");
  EXPECT_EQ(colour(4, 3), 6);
  EXPECT_EQ(text(14, 3, 8), "KEYBOARD");
  EXPECT_EQ(colour(14, 3), 8);
  EXPECT_EQ(text(23, 3, 8), "        ");  // no joystick
  struct Row {
    int column, screenRow;
    const char* label;
    int valueColumn;
    const char* value;
  } rows[] = {{4, 5, "UP", 14, "W"},       {4, 6, "DOWN", 14, "S"},  {4, 7, "LEFT", 14, "A"},
              {4, 8, "RIGHT", 14, "D"},    {4, 10, "GUARD", 14, "V"}, {4, 11, "PUNCH", 14, "G"},
              {4, 12, "KICK", 14, "H"},    {18, 10, "P+G", 28, "T"}, {18, 11, "K+G", 28, "Y"},
              {18, 12, "P+K+G", 28, "U"},  {4, 14, "START", 14, "Z"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(text(r.column, r.screenRow, static_cast<int>(std::string(r.label).size())), r.label);
    EXPECT_EQ(colour(r.column, r.screenRow), 6);
    EXPECT_EQ(text(r.valueColumn, r.screenRow, 1), r.value);
    EXPECT_EQ(colour(r.valueColumn, r.screenRow), 8);
  }
  EXPECT_EQ(text(12, 16, 12), "OK    CANCEL");
  EXPECT_EQ(colour(12, 16), 8);
  EXPECT_EQ(colour(18, 16), 6);
  // The cursor on P PLUS K PLUS G: its label, the plus glyphs and its key.
  toRow(11);
  drawOverlays();
  EXPECT_EQ(colour(18, 12), 250);
  EXPECT_EQ(colour(19, 12), 250);
  EXPECT_EQ(colour(28, 12), 251);
  EXPECT_EQ(colour(4, 12), 6);
  // Player 2: arrows and key labels.
  toRow(kKeyRowPlayer);
  press(VK_RIGHT);
  drawOverlays();
  EXPECT_EQ(colour(18, 2), 251);
  EXPECT_EQ(text(14, 5, 1), "^");
  EXPECT_EQ(text(14, 6, 1), "v");
  EXPECT_EQ(glyph(14, 10), 52);  // Delete
  EXPECT_EQ(glyph(14, 11), 66);  // End
  EXPECT_EQ(glyph(28, 11), 67);  // Home
  EXPECT_EQ(glyph(14, 14), 68);  // Return
}

TEST_F(KeyControlsTest, JoystickScreen) {
  JoystickState[0].present = 1;
  GameSettings.Player1 = 2;
  JoyButtonMasks[0][2] = 0x0800;
  open();
  toRow(kKeyRowControl);
  drawOverlays();
  EXPECT_EQ(text(14, 3, 8), "KEYBOARD");
  EXPECT_EQ(colour(14, 3), 250);
  EXPECT_EQ(text(23, 3, 8), "JOYSTICK");
  EXPECT_EQ(colour(23, 3), 251);
  const char* const words[4] = {"GUARD", "PUNCH", "START", "START"};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(text(9, 6 + 2 * k, 7), "BUTTON" + std::to_string(k + 1));
    EXPECT_EQ(text(21, 6 + 2 * k, 5), words[k]);
    EXPECT_EQ(colour(21, 6 + 2 * k), 8);
  }
  EXPECT_TRUE(rowEmpty(5));  // no key rows
  JoyButtonMasks[0][2] = 0x0200;
  key(VK_F5);
  open();
  drawOverlays();
  EXPECT_EQ(text(21, 10, 5), "KICK ");
}

}  // namespace
}  // namespace arena::testing
