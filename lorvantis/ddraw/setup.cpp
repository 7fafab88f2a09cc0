/*
 * Runs the settings screens drawn over the frame: information, devices and display. Setup_ReadKeys
 * polls the keyboard, reduces it to one key event and passes that to the open page, which moves
 * its cursor, changes values and fills the overlay list anew. The device pages edit a copy in
 * g_DeviceScreen that reaches g_DeviceSettings only through OK, so Setup_OpenDevicePage must fill
 * the copy first. The display page instead writes the live settings at once and has the mode
 * remade in the same call. Closing a page clears the page flags, which the drawing code tests
 * before it goes on.
 */
#include "lorvantis/ddraw/setup.h"

#include "lorvantis/ddraw/frame.h"
#include "lorvantis/ddraw/host.h"
#include "lorvantis/ddraw/picture.h"
#include "lorvantis/ddraw/screen.h"
#include "lorvantis/front/loop.h"
#include "platform/mm/mm.h"
#include "platform/win/user.h"
#include "lorvantis/ddraw/music.h"
#include "lorvantis/ddraw/netplay.h"

namespace lorv {

// The order is the one in which Left and Right step through the keys. Entry 0 doubles as the
// fallback for unknown codes and bad indices, so "[None]" with code 0 must stay first. The
// settings store codes, not indices, so the other entries can be moved without changing saved
// keys.
const SetupKey kSetupKeys[kSetupKeyCount] = {
    {"[None]", 0},
    {"0[NumPad]", 96}, {"1[NumPad]", 97}, {"2[NumPad]", 98}, {"3[NumPad]", 99}, {"4[NumPad]", 100},
    {"5[NumPad]", 101}, {"6[NumPad]", 102}, {"7[NumPad]", 103}, {"8[NumPad]", 104}, {"9[NumPad]", 105},
    {"A", 65}, {"B", 66}, {"C", 67}, {"D", 68}, {"E", 69}, {"F", 70}, {"G", 71}, {"H", 72}, {"I", 73},
    {"J", 74}, {"K", 75}, {"L", 76}, {"M", 77}, {"N", 78}, {"O", 79}, {"P", 80}, {"Q", 81}, {"R", 82},
    {"S", 83}, {"T", 84}, {"U", 85}, {"V", 86}, {"W", 87}, {"X", 88}, {"Y", 89}, {"Z", 90},
    {".[NumPad]", 110}, {"+[NumPad]", 107}, {"-[NumPad]", 109}, {"*[NumPad]", 106}, {"/[NumPad]", 111},
    {"NumLock", 144}, {"Up", 38}, {"Down", 40}, {"Left", 37}, {"Right", 39}, {"Enter", 13},
    {"Space", 32}, {"Tab", 9}, {"Insert", 45}, {"Delete", 46}, {"Home", 36}, {"End", 35},
    {"PageUp", 33}, {"PageDown ", 34}, {"BackSpace", 8},
};

DeviceScreen g_DeviceScreen;
uint32_t g_DisplayScreenCursor = 0;
// The key word of the previous poll, against which Setup_ReadKeys tells a new press or a release
// from a held key.
uint32_t g_SetupPreviousKeys = 0;

namespace {

using plat::win::GetAsyncKeyState;

// The keys of the screens in the order they are read; the last one that reads as not
// 0 gives the key word (Space is read twice: a held Space reads as confirm).
struct ScreenKey {
  int vk;
  uint32_t flag;
};
constexpr ScreenKey kScreenKeys[] = {
    {plat::win::VK_UP, kSetupUp},         {plat::win::VK_DOWN, kSetupDown},     {plat::win::VK_LEFT, kSetupLeft},
    {plat::win::VK_RIGHT, kSetupRight},   {plat::win::VK_SPACE, kSetupSpace},   {plat::win::VK_ESCAPE, kSetupEscape},
    {plat::win::VK_RETURN, kSetupConfirm}, {plat::win::VK_SPACE, kSetupConfirm},
};

// The last of the overlay grid's 35 columns, counted from 0.
constexpr int32_t kLastColumn = 34;

// Left to right as on the screen. stepDevice walks these numbers and uses kMouse and kGamepad as
// its ends, so the order matters.
enum Device { kMouse, kKeyboard, kGamepad };

const char* slot(int n) { return g_MenuTexts.line[n]; }

void text(int32_t x, int32_t y, int n, int32_t colour) { Soft_OverlayText(x, y, slot(n), colour); }

// A row label: highlighted with a box to the last column over the row's lines when
// the cursor is on it.
void label(int32_t x, int32_t y, int n, bool onCursor, int32_t lastLine) {
  text(x, y, n, onCursor ? kColourCursorLabel : kColourLabel);
  if (onCursor) Soft_OverlayBox(x, y, kLastColumn, lastLine);
}

// A button row (defaults, OK, exit): highlighted with a box around it.
void button(int32_t x, int32_t y, int n, bool onCursor, int32_t right) {
  text(x, y, n, onCursor ? kColourCursorLabel : kColourLabel);
  if (onCursor) Soft_OverlayBox(x, y, right, y);
}

int32_t valueColour(bool chosen, bool onCursorRow) {
  // The chosen value keeps its colour whether or not the cursor is on the row.
  if (chosen) return kColourChosen;
  return onCursorRow ? kColourOtherOnCursorRow : kColourOther;
}

void closeScreen() {
  // All four flags go together. Nothing is stored here, so leaving a device page this way drops
  // the edited copy.
  g_SettingsScreenOpen = 0;
  g_InfoPageOpen = 0;
  g_DevicePageOpen = 0;
  g_DisplayPageOpen = 0;
}

// --- Device screen ------------------------------------------------------------------------

bool joystickAnswers() {
  // Asks the joystick driver on each call, so a gamepad that is plugged in or pulled out shows at
  // the next call.
  plat::mm::JOYINFO info{};
  return plat::mm::joyGetPos(plat::mm::JOYSTICKID1, &info) == plat::mm::JOYERR_NOERROR;
}

uint32_t& deviceOf(uint32_t player) {
  // A reference into the edited copy, used both to read and to write. A player number other than 0
  // means the second player.
  return player == 0 ? g_DeviceScreen.copy.player1Device : g_DeviceScreen.copy.player2Device;
}

bool isMouse(uint32_t device) { return device == kDeviceMousePlayer1 || device == kDeviceMousePlayer2; }

Device chosenDevice(uint32_t player) {
  uint32_t d = deviceOf(player);
  // A gamepad that does not answer counts as the keyboard, and so does a value that is none of the
  // known devices.
  if (isMouse(d)) return kMouse;
  if (d == kDeviceGamepad && joystickAnswers()) return kGamepad;
  return kKeyboard;
}

bool canChoose(Device device, uint32_t player) {
  // The mouse and the gamepad serve one player at a time; the keyboard can be shared, since each
  // player has separate keys. With player 1 on the mouse, player 2 is refused the mouse but may
  // take the keyboard.
  const uint32_t other = deviceOf(1 - player);
  switch (device) {
    case kMouse: return !isMouse(other);
    case kGamepad: return other != kDeviceGamepad && joystickAnswers();
    default: return true;
  }
}

void setDevice(uint32_t player, Device device) {
  // The mouse has a separate value for each player. Nothing is checked here: the device must
  // already have passed canChoose or come from chosenDevice.
  uint32_t value = kDeviceKeyboard;
  if (device == kMouse) value = player == 0 ? kDeviceMousePlayer1 : kDeviceMousePlayer2;
  if (device == kGamepad) value = kDeviceGamepad;
  deviceOf(player) = value;
}

// The device row: Left and Right step to the previous or next device that can be chosen.
void stepDevice(uint32_t keys) {
  DeviceScreen& d = g_DeviceScreen;
  int step = (keys & kSetupLeft) ? -1 : (keys & kSetupRight) ? 1 : 0;
  if (!step) return;
  // Devices that are refused are stepped over, and the walk ends without wrapping. From the
  // keyboard, Right with no gamepad answering runs out at the end and leaves the choice unchanged.
  for (int v = chosenDevice(d.player) + step; v >= kMouse && v <= kGamepad; v += step) {
    if (canChoose(static_cast<Device>(v), d.player)) {
      setDevice(d.player, static_cast<Device>(v));
      return;
    }
  }
}

void storeAndClose() {
  DeviceScreen& d = g_DeviceScreen;
  // Turns the list indices back into key codes: 0-7 are player 1's keys, 8-15 player 2's. An index
  // outside the table stores code 0, no key.
  for (int i = 0; i < 8; ++i) {
    d.copy.player1Keys[i] = kSetupKeys[d.keyIndex[i] < kSetupKeyCount ? d.keyIndex[i] : 0].code;
    d.copy.player2Keys[i] = kSetupKeys[d.keyIndex[8 + i] < kSetupKeyCount ? d.keyIndex[8 + i] : 0].code;
  }
  // The whole copy replaces the settings before Dev_ApplySettings is called, so that call comes
  // after the new values are in place.
  g_DeviceSettings = d.copy;
  closeScreen();
  Dev_ApplySettings();
}

// Up and Down over the part's rows: `first` is the cursor row of the part's first row,
// `count` its number of rows; Up on the first row goes to row `above` (-1: stays).
void moveInPart(uint32_t keys, uint32_t first, uint32_t count, int32_t above) {
  DeviceScreen& d = g_DeviceScreen;
  if (keys & kSetupUp) {
    // With first 2 and count 6 the part spans rows 2-7: Down on 7 stays there, since 7 + 1 is not
    // below 8, and Up on 2 goes to `above`.
    if (d.cursor > first) {
      --d.cursor;
    } else if (above >= 0) {
      d.cursor = static_cast<uint32_t>(above);
    }
  } else if ((keys & kSetupDown) && d.cursor + 1 < first + count) {
    ++d.cursor;
  }
}

void okAndExitRows(uint32_t keys, uint32_t okRow) {
  const uint32_t cursor = g_DeviceScreen.cursor;
  if (!(keys & kSetupConfirm)) return;
  // Exit is the row after OK and closes without storing. The cursor was read beforehand, so one
  // confirm acts for one row.
  if (cursor == okRow) storeAndClose();
  if (cursor == okRow + 1) closeScreen();
}

void drawOkAndExit(uint32_t okRow) {
  const uint32_t cursor = g_DeviceScreen.cursor;
  button(6, 13, 27, cursor == okRow, 19);
  button(20, 13, 29, cursor == okRow + 1, 24);
}

// Two button choices (mouse and gamepad): the first puts the trigger on the first
// button, the second swaps them.
void drawButtonChoice(int labelSlot, int name1, int name2, int choice1, int choice2, int function1, int function2,
                      bool swapped, bool onCursor, bool namesSwapped) {
  label(1, 5, labelSlot, onCursor, 7);
  text(3, 6, namesSwapped ? name2 : name1, kColourLabel);
  text(3, 7, namesSwapped ? name1 : name2, kColourLabel);
  text(18, 5, choice1, valueColour(!swapped, onCursor));
  text(27, 5, choice2, valueColour(swapped, onCursor));
  text(27, 6, swapped ? function2 : function1, kColourChosen);
  text(27, 7, swapped ? function1 : function2, kColourChosen);
}

// The mouse rows from cursor row `first`: buttons, speed, trail, defaults, OK, exit.
void mouseRows(uint32_t keys, uint32_t first, int32_t above) {
  DeviceScreen& d = g_DeviceScreen;
  DeviceSettings& c = d.copy;
  // Values outside their range fall back to the defaults, 1 for speed and 0 for trail, before they
  // are compared or drawn.
  if (c.mouseSpeed > 2) c.mouseSpeed = 1;
  if (c.sightTrail > 3) c.sightTrail = 0;
  if (d.cursor >= first) {
    // The row is taken before the cursor moves, so a key acts for the row it was pressed on. The
    // test above also keeps the unsigned subtraction from wrapping when the cursor is still on an
    // upper row.
    const uint32_t row = d.cursor - first;
    moveInPart(keys, first, 6, above);
    if (row == 0) {
      if (keys & kSetupLeft) {
        c.mouseTrigger = kButtonA;
        c.mouseReload = kButtonB;
      } else if (keys & kSetupRight) {
        c.mouseTrigger = kButtonB;
        c.mouseReload = kButtonA;
      }
    } else if (row == 1) {
      if ((keys & kSetupLeft) && c.mouseSpeed > 0) --c.mouseSpeed;
      if ((keys & kSetupRight) && c.mouseSpeed < 2) ++c.mouseSpeed;
    } else if (row == 2) {
      if ((keys & kSetupLeft) && c.sightTrail > 0) --c.sightTrail;
      if ((keys & kSetupRight) && c.sightTrail < 3) ++c.sightTrail;
    } else if (row == 3 && (keys & kSetupConfirm)) {
      c.mouseSpeed = 1;
      c.sightTrail = 0;
      c.mouseTrigger = kButtonA;
      c.mouseReload = kButtonB;
    } else if (row >= 4) {
      okAndExitRows(keys, first + 4);
    }
  }
  // Asked again on each call, so the button names follow the system's left-right swap even if it
  // changes while the page is open.
  const bool swapButtons = plat::win::GetSystemMetrics(plat::win::SM_SWAPBUTTON) != 0;
  drawButtonChoice(30, 31, 32, 33, 34, 35, 36, c.mouseTrigger == kButtonB, d.cursor == first, swapButtons);
  text(3, 8, 26, kColourNote);
  const bool onSpeed = d.cursor == first + 1;
  label(1, 9, 37, onSpeed, 9);
  const int32_t speedX[3] = {17, 23, 29};
  for (uint32_t i = 0; i < 3; ++i) text(speedX[i], 9, 38 + static_cast<int>(i), valueColour(c.mouseSpeed == i, onSpeed));
  const bool onTrail = d.cursor == first + 2;
  label(1, 10, 41, onTrail, 10);
  // The setting holds the position in this list, not the number shown: sightTrail 2 is drawn as
  // "6".
  static const char* const kTrails[4] = {"0", "3", "6", "9"};
  const int32_t trailX[4] = {16, 20, 25, 31};
  for (uint32_t i = 0; i < 4; ++i) Soft_OverlayText(trailX[i], 10, kTrails[i], valueColour(c.sightTrail == i, onTrail));
  button(1, 11, 28, d.cursor == first + 3, 15);
  drawOkAndExit(first + 4);
}

// The row heights of the device screen's upper part.
constexpr uint32_t kPlayerRow = 0;
// Rows 0 and 1 are the same for every device. From row 2 on the meaning belongs to the device's
// own part, so row 3 is the mouse speed, a direction key or the gamepad's defaults.
constexpr uint32_t kDeviceRow = 1;
constexpr uint32_t kFirstPartRow = 2;

}  // namespace

// --- Keys ------------------------------------------------------------------------------------

void Setup_Enter() {
  // The results are thrown away on purpose. GetAsyncKeyState also reports a press since the last
  // call, and reading each key here uses up presses made before the screen opened.
  for (const ScreenKey& k : kScreenKeys) GetAsyncKeyState(k.vk);
}

void Setup_ReadKeys() {
  uint32_t word = 0;
  for (const ScreenKey& k : kScreenKeys) {
    // Tests for any bit, so a key tapped between two polls still counts. A later entry overwrites
    // an earlier one, and the word carries a single flag: Up and Enter held together give confirm.
    if (GetAsyncKeyState(k.vk) != 0) word = k.flag;
  }
  // Newly pressed keys act at once; confirm acts when it is let go, alone.
  uint32_t keys = word & ~g_SetupPreviousKeys & ~kSetupConfirm;
  // Polls reading none, confirm, confirm, none yield confirm at the fourth. If Down is already
  // held when Enter is let go, confirm replaces it, and Down must be pressed again to act.
  if ((g_SetupPreviousKeys & kSetupConfirm) && !(word & kSetupConfirm)) keys = kSetupConfirm;
  // The raw word is kept, not the filtered event; with the event a held key would count as new
  // again two polls later.
  g_SetupPreviousKeys = word;
  if (g_InfoPageOpen) {
    Setup_InfoPage(keys);
  } else if (g_DevicePageOpen) {
    // In netplay the device page is replaced by one that offers the mouse settings alone.
    if (g_NetplayActive) {
      Setup_NetDevicePage(keys);
    } else {
      Setup_DevicePage(keys);
    }
  } else if (g_DisplayPageOpen) {
    Setup_DisplayPage(keys);
  }
}

void Setup_OpenDevicePage() {
  DeviceScreen& d = g_DeviceScreen;
  // Starts on the player row with a new copy of the settings, which discards changes left from an
  // earlier visit. The key codes become list indices, the form in which Setup_CycleKey steps
  // through them.
  d.cursor = 0;
  d.player = 0;
  d.copy = g_DeviceSettings;
  for (int i = 0; i < 8; ++i) {
    d.keyIndex[i] = Setup_KeyIndex(d.copy.player1Keys[i]);
    d.keyIndex[8 + i] = Setup_KeyIndex(d.copy.player2Keys[i]);
  }
}

void Setup_OpenDisplayPage() { g_DisplayScreenCursor = 0; }

uint32_t Setup_KeyIndex(uint32_t code) {
  // The first match wins, and a code that is not in the list gives entry 0, "[None]".
  for (uint32_t i = 0; i < kSetupKeyCount; ++i) {
    if (kSetupKeys[i].code == code) return i;
  }
  return 0;
}

void Setup_CycleKey(uint32_t player, uint32_t key, uint32_t keys) {
  int step = (keys & kSetupRight) ? 1 : (keys & kSetupLeft) ? -1 : 0;
  if (!step || player > 1 || key > 7) return;
  uint32_t* indices = g_DeviceScreen.keyIndex;
  uint32_t& mine = indices[player * 8 + key];
  int v = static_cast<int>(mine < kSetupKeyCount ? mine : 0);
  for (int tries = 0; tries < kSetupKeyCount; ++tries) {
    // Adding the count before the remainder keeps it from going negative: one step left from entry
    // 0 lands on the last entry.
    v = (v + step + kSetupKeyCount) % kSetupKeyCount;
    bool held = false;
    // All sixteen slots of both players are searched, so cycling does not give one key to two
    // functions. From "A" (entry 11) with "B" (12) in use, Right goes to "C" (13). "[None]" is
    // treated like any other entry.
    for (int i = 0; i < 16 && !held; ++i) held = indices[i] == static_cast<uint32_t>(v);
    if (!held) {
      mine = static_cast<uint32_t>(v);
      return;
    }
  }
}

// --- Information page ----------------------------------------------------------------------------

void Setup_InfoPage(uint32_t keys) {
  // The list is emptied before the keys are looked at, so closing the page leaves none of its
  // texts behind.
  Soft_OverlayClear();
  if (keys & (kSetupEscape | kSetupConfirm)) {
    closeScreen();
    return;
  }
  text(14, 0, 3, kColourTitle);
  for (int i = 0; i < 7; ++i) {
    // Label and value slots alternate: i = 0 takes slots 3 and 4, i = 6 takes 15 and 16, and 17 is
    // the note below. Slot 3 also serves as the title.
    text(2, 3 + i, 3 + 2 * i, kColourLabel);
    text(25, 3 + i, 4 + 2 * i, kColourChosen);
  }
  text(10, 11, 17, kColourNote);
}

// --- Device screen ----------------------------------------------------------------------------

void Setup_DevicePage(uint32_t keys) {
  DeviceScreen& d = g_DeviceScreen;
  Soft_OverlayClear();
  if (keys & kSetupEscape) {
    closeScreen();
    return;
  }
  // Goes up by one per call; Setup_DeviceKeys hides the name of the key under the cursor while the
  // count is odd, which makes it blink.
  ++d.blink;
  // The two upper rows are branches of one test, so a single Down from the player row stops at the
  // device row instead of running through both.
  if (d.cursor == kPlayerRow) {
    if (keys & kSetupLeft) d.player = 0;
    if (keys & kSetupRight) d.player = 1;
    if (keys & kSetupDown) d.cursor = kDeviceRow;
  } else if (d.cursor == kDeviceRow) {
    stepDevice(keys);
    if (keys & kSetupUp) d.cursor = kPlayerRow;
    if (keys & kSetupDown) {
      d.cursor = kFirstPartRow;
      keys &= ~kSetupDown;  // taken by this row, not by the part's first row
    }
  }
  if (d.player > 1) d.player = 0;
  const Device device = chosenDevice(d.player);
  // Writes the resolved device back into the copy. A gamepad that stops answering while the page
  // is open thus becomes the keyboard here, before the matching part is drawn.
  setDevice(d.player, device);
  text(13, 0, 18, kColourTitle);
  // The part's rows first: they may move the cursor up to the device row.
  const uint32_t partKeys = d.cursor >= kFirstPartRow ? keys : 0;
  switch (device) {
    case kMouse: Setup_DeviceMouse(partKeys); break;
    case kGamepad: Setup_DevicePad(partKeys); break;
    default: Setup_DeviceKeys(partKeys); break;
  }
  // OK or exit in the part may have closed the page, and then the upper rows are not drawn.
  if (!g_DevicePageOpen) return;
  const bool onPlayer = d.cursor == kPlayerRow, onDevice = d.cursor == kDeviceRow;
  label(1, 2, 19, onPlayer, 2);
  text(18, 2, 20, valueColour(d.player == 0, onPlayer));
  text(25, 2, 21, valueColour(d.player == 1, onPlayer));
  label(1, 3, 22, onDevice, 3);
  const struct {
    Device device;
    int32_t x;
    int n;
  } values[3] = {{kMouse, 11, 23}, {kKeyboard, 17, 24}, {kGamepad, 25, 25}};
  for (const auto& v : values) {
    // The player's own device is tested first and keeps the chosen colour. Next come devices that
    // cannot be taken, and what remains is coloured by the cursor.
    int32_t colour = v.device == device                ? kColourChosen
                     : !canChoose(v.device, d.player) ? kColourUnavailable
                                                      : valueColour(false, onDevice);
    text(v.x, 3, v.n, colour);
  }
}

void Setup_DeviceMouse(uint32_t keys) { mouseRows(keys, kFirstPartRow, static_cast<int32_t>(kDeviceRow)); }

void Setup_DeviceKeys(uint32_t keys) {
  DeviceScreen& d = g_DeviceScreen;
  // Rows 2-5 the left column of keys (up, down, left, right), 6-9 the right one
  // (shoot, speed up, reload, Start), 10 defaults, 11 OK, 12 exit.
  constexpr uint32_t kDefaultsRow = 10, kOkRow = 11, kExitRow = 12;
  if (d.cursor >= kFirstPartRow) {
    // Eleven rows, 2 to 12, with Up on row 2 leading back to the device row.
    moveInPart(keys, kFirstPartRow, 11, static_cast<int32_t>(kDeviceRow));
    const uint32_t row = d.cursor;
    if (!(keys & (kSetupUp | kSetupDown))) {
      if (row < kDefaultsRow) {
        // The key number is the row less 2: row 5 is key 3, and for the second player that is slot
        // 1 * 8 + 3 = 11.
        Setup_CycleKey(d.player, row - kFirstPartRow, keys);
      } else if (row == kDefaultsRow) {
        if (keys & kSetupConfirm) {
          // Puts back the defaults of both players, not just the one shown. They stay in the
          // indices until OK turns them into codes.
          for (int i = 0; i < 16; ++i) d.keyIndex[i] = Setup_KeyIndex(d.copy.defaultKeys[i]);
        }
      } else {
        if ((keys & kSetupRight) && row == kOkRow) d.cursor = kExitRow;
        if ((keys & kSetupLeft) && row == kExitRow) d.cursor = kOkRow;
        // Confirm is passed on just when the cursor has not moved between OK and exit in this
        // call.
        if (d.cursor == row) okAndExitRows(keys, kOkRow);
      }
    }
  }
  if (!g_DevicePageOpen) return;
  const bool onKeys = d.cursor >= kFirstPartRow && d.cursor < kDefaultsRow;
  label(1, 5, 46, onKeys, 9);
  // Indexed by key number. Slots 53 and 52 stand out of numeric order, so a label cannot be worked
  // out as 47 + k.
  static const int kLabels[8] = {47, 48, 49, 50, 51, 53, 52, 54};
  const bool blinkOff = (d.blink & 1) != 0;
  for (uint32_t k = 0; k < 8; ++k) {
    const int32_t column = k < 4 ? 3 : 17, nameColumn = k < 4 ? 10 : 27;
    const int32_t line = 6 + static_cast<int32_t>(k % 4);
    const bool onKey = d.cursor == kFirstPartRow + k;
    text(column, line, kLabels[k], onKey ? kColourCursorLabel : kColourLabel);
    uint32_t index = d.keyIndex[d.player * 8 + k];
    // An index outside the table is shown as "[None]", in agreement with the code 0 that
    // storeAndClose would store for it.
    if (index >= kSetupKeyCount) index = 0;
    if (!(onKey && blinkOff)) Soft_OverlayText(nameColumn, line, kSetupKeys[index].name, kColourChosen);
  }
  text(3, 10, 26, kColourNote);
  button(1, 11, 28, d.cursor == kDefaultsRow, 15);
  drawOkAndExit(kOkRow);
}

void Setup_DevicePad(uint32_t keys) {
  DeviceScreen& d = g_DeviceScreen;
  DeviceSettings& c = d.copy;
  constexpr uint32_t kButtonsRow = 2, kDefaultsRow = 3, kOkRow = 4;
  if (d.cursor >= kFirstPartRow) {
    // Taken before the move, so the key acts for the row it was pressed on. The part has four
    // rows, 2 to 5: buttons, defaults, OK and exit.
    const uint32_t row = d.cursor;
    moveInPart(keys, kFirstPartRow, 4, static_cast<int32_t>(kDeviceRow));
    if (row == kButtonsRow) {
      if (keys & kSetupLeft) {
        c.gamepadTrigger = kButtonA;
        c.gamepadSecond = kButtonB;
      } else if (keys & kSetupRight) {
        c.gamepadTrigger = kButtonB;
        c.gamepadSecond = kButtonA;
      }
    } else if (row == kDefaultsRow && (keys & kSetupConfirm)) {
      c.gamepadTrigger = kButtonA;
      c.gamepadSecond = kButtonB;
    } else if (row >= kOkRow) {
      okAndExitRows(keys, kOkRow);
    }
  }
  if (!g_DevicePageOpen) return;
  drawButtonChoice(55, 56, 57, 58, 59, 60, 61, c.gamepadTrigger == kButtonB, d.cursor == kButtonsRow, false);
  text(3, 8, 26, kColourNote);
  text(3, 9, 62, kColourNote);
  text(3, 10, 63, kColourNote);
  button(1, 11, 28, d.cursor == kDefaultsRow, 15);
  drawOkAndExit(kOkRow);
}

void Setup_NetDevicePage(uint32_t keys) {
  DeviceScreen& d = g_DeviceScreen;
  Soft_OverlayClear();
  if (keys & kSetupEscape) {
    closeScreen();
    return;
  }
  // The cursor is shared with the ordinary device page, whose rows go up to 12, while the mouse
  // rows here are 0 to 5.
  if (d.cursor > 5) d.cursor = 0;
  text(8, 0, 83, kColourTitle);
  text(3, 3, 84, kColourNote);
  // The mouse rows start at 0, and -1 makes Up on the first one stay, as there is no device row
  // above.
  mouseRows(keys, 0, -1);
}

// --- Display screen ----------------------------------------------------------------------------

namespace {

constexpr uint32_t kModeRow = 0, kRenderRow = 1, kBackgroundRow = 2, kCatchUpRow = 3, kExitRow = 4;

int currentMode() {
  // The result indexes g_AvailableModes and is added to the first text slot of the mode names, so
  // it has to keep to the AvailableMode order.
  if (g_ScreenHiRes) return g_ColorDepth == 16 ? kMode640x480x16 : kMode640x480x8;
  return g_ColorDepth == 16 ? kMode320x240x16 : kMode320x240x8;
}

bool rowReachable(uint32_t row) {
  // The render size can be chosen on a 640 x 480 screen only, and frame catch-up is closed during
  // netplay. The cursor passes over such rows.
  if (row == kRenderRow && !g_ScreenHiRes) return false;
  if (row == kCatchUpRow && g_NetplayActive) return false;
  return true;
}

void chooseMode(int mode) {
  const bool hi = mode == kMode640x480x8 || mode == kMode640x480x16;
  g_ScreenHiRes = hi ? 1 : 0;
  // Choosing a mode also sets the render size to match the screen, which drops an earlier choice
  // of small rendering on the large screen.
  g_RenderHiRes = hi ? 1 : 0;
  g_ColorDepth = (mode == kMode640x480x16 || mode == kMode320x240x16) ? 16 : 8;
  g_MovieSize = 8;
}

// Two values side by side, the first chosen by Left, the second by Right.
void pair(uint32_t row, int labelSlot, int32_t labelY, int first, int32_t firstX, int second, int32_t secondX,
          int32_t y, bool firstChosen, bool reachable) {
  const bool onCursor = g_DisplayScreenCursor == row;
  // A row that cannot be reached gets no box or cursor colour, but the value in force still shows
  // as chosen.
  if (!reachable) {
    text(2, labelY, labelSlot, kColourUnavailable);
    text(firstX, y, first, firstChosen ? kColourChosen : kColourUnavailable);
    text(secondX, y, second, firstChosen ? kColourUnavailable : kColourChosen);
    return;
  }
  label(2, labelY, labelSlot, onCursor, y);
  text(firstX, y, first, valueColour(firstChosen, onCursor));
  text(secondX, y, second, valueColour(!firstChosen, onCursor));
}

}  // namespace

void Setup_DisplayPage(uint32_t keys) {
  Soft_OverlayClear();
  if (keys & kSetupEscape) {
    closeScreen();
    return;
  }
  // Taken before the keys can change anything; the comparison at the end of the function and
  // Setup_ApplyDisplayMode both need the old values.
  const int32_t previousScreen = g_ScreenHiRes, previousRender = g_RenderHiRes, previousDepth = g_ColorDepth;
  uint32_t& cursor = g_DisplayScreenCursor;
  // A remembered row may have become unreachable, for example the catch-up row once netplay is
  // active; the cursor then returns to the top.
  if (cursor > kExitRow || !rowReachable(cursor)) cursor = kModeRow;
  if (keys & kSetupUp) {
    // Walks past unreachable rows, and the cursor moves only when a reachable one is found. On a
    // 320 x 240 screen Up from the background row skips the render size and lands on the mode row.
    for (uint32_t r = cursor; r > kModeRow;) {
      if (rowReachable(--r)) {
        cursor = r;
        break;
      }
    }
  } else if (keys & kSetupDown) {
    for (uint32_t r = cursor; r < kExitRow;) {
      if (rowReachable(++r)) {
        cursor = r;
        break;
      }
    }
  } else {
    const bool left = (keys & kSetupLeft) != 0, right = (keys & kSetupRight) != 0;
    switch (cursor) {
      case kModeRow:
        if (left || right) {
          const int step = left ? -1 : 1;
          // Modes the display does not offer are stepped over, without wrapping. From mode 2 with
          // mode 1 missing, Left gives mode 0; with neither offered, the mode stays.
          for (int m = currentMode() + step; m >= 0 && m < 4; m += step) {
            if (g_AvailableModes[m]) {
              chooseMode(m);
              break;
            }
          }
        }
        break;
      case kRenderRow:
        if (left) g_RenderHiRes = 1;
        if (right) g_RenderHiRes = 0;
        break;
      case kBackgroundRow:
        if (left) g_DetailedBackground = 1;
        if (right) g_DetailedBackground = 0;
        break;
      case kCatchUpRow:
        if (left) g_FrameCatchUp = 1;
        if (right) g_FrameCatchUp = 0;
        if (keys & kSetupConfirm) closeScreen();
        break;
      default:
        if (keys & kSetupConfirm) closeScreen();
        break;
    }
  }
  // A confirm above may have closed the page, and then nothing is added to the emptied list.
  if (g_DisplayPageOpen) {
    text(13, 0, 64, kColourTitle);
    const int mode = currentMode();
    const bool onMode = cursor == kModeRow;
    label(2, 3, 65, onMode, 4);
    text(13, 3, 70 + mode, kColourChosen);
    const int32_t modeX[4] = {4, 11, 18, 26};
    for (int m = 0; m < 4; ++m) {
      const int32_t colour = m == mode ? kColourChosen : !g_AvailableModes[m] ? kColourUnavailable : valueColour(false, onMode);
      text(modeX[m], 4, 66 + m, colour);
    }
    // At 320 x 240 there is nothing to choose: the rendering is the screen's size.
    pair(kRenderRow, 74, 5, 75, 7, 76, 20, 6, !g_ScreenHiRes || g_RenderHiRes != 0, rowReachable(kRenderRow));
    pair(kBackgroundRow, 77, 8, 78, 20, 79, 27, 8, g_DetailedBackground != 0, true);
    pair(kCatchUpRow, 80, 9, 81, 20, 82, 27, 9, g_FrameCatchUp != 0, rowReachable(kCatchUpRow));
    button(15, 13, 29, cursor == kExitRow, 19);
  }
  if (g_ScreenHiRes != previousScreen || g_RenderHiRes != previousRender || g_ColorDepth != previousDepth) {
    // One call for all three values, made after the page has been laid out. It does nothing to the
    // settings themselves, which already hold the new choice.
    Setup_ApplyDisplayMode(previousScreen, previousRender, previousDepth);
    // Remaking the surfaces and reloading files takes time, so the next frame's deadline is
    // counted from now instead of from before the change.
    g_FrameDeadline = Frm_Now() + kFrameMs;
  }
}

}  // namespace lorv
