// The five pages of the page host, their exclusivity rules, the key table and the
// gamepad calibration.
#include <cstring>

#include "padsetup/pset.h"
#include "platform/win/user.h"

namespace padsetup {

using namespace plat::win;

// Each minimum starts at the top of the 32-bit range and each maximum at 0, so the first sample,
// at most 65535, replaces both. Nothing in the calibration puts these values back, so the extremes
// carry over when the dialog is opened again.
PsetCalibration g_PsetCalibration = {{}, {}, 0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0, 0};

// Runs parallel to kPadNames: the same index gives a button's mask and its name, so row 3 is
// Button X with 0x40. Reorder both together, since the working copy stores rows, not masks.
const uint32_t kPadMasks[8] = {0x400, 0x100, 0x200, 0x40, 0x20, 0x10, 0x08, 0x80};
const char* const kPadNames[8] = {"Button A", "Button B", "Button C", "Button X",
                                  "Button Y", "Button Z", "Button L", "Button R"};

// The codes are stored in the record as they stand: virtual keys, and for five of the
// punctuation keys the character's own code (so "." and "Delete" share 46).
const PsetKey PsetKeyTable[kKeyRows] = {
    {"[None]", 0},
    {"0[NumPad]", VK_NUMPAD0},
    {"1[NumPad]", VK_NUMPAD0 + 1},
    {"2[NumPad]", VK_NUMPAD0 + 2},
    {"3[NumPad]", VK_NUMPAD0 + 3},
    {"4[NumPad]", VK_NUMPAD0 + 4},
    {"5[NumPad]", VK_NUMPAD0 + 5},
    {"6[NumPad]", VK_NUMPAD0 + 6},
    {"7[NumPad]", VK_NUMPAD0 + 7},
    {"8[NumPad]", VK_NUMPAD0 + 8},
    {"9[NumPad]", VK_NUMPAD9},
    {"A", 'A'},
    {"B", 'B'},
    {"C", 'C'},
    {"D", 'D'},
    {"E", 'E'},
    {"F", 'F'},
    {"G", 'G'},
    {"H", 'H'},
    {"I", 'I'},
    {"J", 'J'},
    {"K", 'K'},
    {"L", 'L'},
    {"M", 'M'},
    {"N", 'N'},
    {"O", 'O'},
    {"P", 'P'},
    {"Q", 'Q'},
    {"R", 'R'},
    {"S", 'S'},
    {"T", 'T'},
    {"U", 'U'},
    {"V", 'V'},
    {"W", 'W'},
    {"X", 'X'},
    {"Y", 'Y'},
    {"Z", 'Z'},
    {";", ';'},
    {"'", VK_OEM_7},
    {",", ','},
    {".", '.'},
    {"[", '['},
    {"]", ']'},
    {"Up", VK_UP},
    {"Down", VK_DOWN},
    {"Left", VK_LEFT},
    {"Right", VK_RIGHT},
    {"Return", VK_RETURN},
    {"Space", VK_SPACE},
    {"Tab", VK_TAB},
    {"Insert", VK_INSERT},
    {"Delete", VK_DELETE},
    {"Home", VK_HOME},
    {"End", VK_END},
    {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT},
    {"\\", '\\'},
    {"/", VK_DIVIDE},
    {"BackSpace", VK_BACK},
    {"", 0},
};

namespace {

// Record order of the keys (left, right, up, down, ...) from list order (up, down, left, right, ...).
constexpr int kRecordSlotOfAction[8] = {2, 3, 0, 1, 4, 5, 6, 7};

uint16_t avail() { return g_Pset.availability; }
// Player 0 is tested on bits 2 and 3 of the availability word, player 1 on bits 5 and 6; one set
// bit is enough.
bool hasPad(int player) { return (avail() & (player == 0 ? 0x0C : 0x60)) != 0; }

// A row of -1 clears the selection, which is how a stored value found in no list is shown.
// CB_SETCURSEL raises no CBN_SELCHANGE, so the pages can redraw from inside their own change
// handlers.
void setCombo(HWND page, int id, int32_t row) { SendDlgItemMessageA(page, id, CB_SETCURSEL, static_cast<WPARAM>(row), 0); }
int32_t comboRow(HWND page, int id) { return static_cast<int32_t>(SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0)); }
// Both ends of the id range are included, and ids without a control are skipped, so a range may
// have gaps.
void disable(HWND page, int first, int last) {
  for (int id = first; id <= last; ++id) {
    if (HWND c = GetDlgItem(page, id)) EnableWindow(c, FALSE);
  }
}

// The position is added to the group's first id: keyboard (3) checks 114 for player 1 and 118 for
// player 2.
void showDeviceRadios(HWND page) {
  CheckRadioButton(page, kIdPlayer1Pad, kIdPlayer1Pad + 3, kIdPlayer1Pad + g_Pset.work.device[0]);
  CheckRadioButton(page, kIdPlayer2Pad, kIdPlayer2Pad + 3, kIdPlayer2Pad + g_Pset.work.device[1]);
}

// Each player has three combo boxes in a row, so player 1's speed up (slot 2) is control 105.
void showPad(HWND page, int player) {
  for (int s = 0; s < 3; ++s) setCombo(page, 100 + player * 3 + s, g_Pset.work.pad[player][s]);
}

void showKeys(HWND page) {
  for (int a = 0; a < 16; ++a) setCombo(page, 100 + a, g_Pset.work.keys[a]);
}

}  // namespace

// Only the low byte counts and the first matching row wins. Code 46 therefore gives "." (row 40)
// and never "Delete" (row 51), and code 0 gives "[None]" rather than the empty last row.
int32_t Pset_KeyIndex(uint32_t code) {
  uint8_t c = static_cast<uint8_t>(code & 0xFF);
  for (int32_t row = 0; row < kKeyRows; ++row) {
    if (PsetKeyTable[row].code == c) return row;
  }
  // A code that is not in the table is shown as "[None]".
  return 0;
}

// Changes only the working copy; the record is read and must be set. Player 2's "up" (p 1, a 0),
// for example, takes record slot 2, so defaultKeys[10] becomes keys[8].
void Pset_LoadDefaultKeys() {
  const PadSetupRecord& r = *g_Pset.record;
  for (int p = 0; p < 2; ++p) {
    for (int a = 0; a < 8; ++a) g_Pset.work.keys[p * 8 + a] = Pset_KeyIndex(r.defaultKeys[p * 8 + kRecordSlotOfAction[a]]);
  }
}

// --- The rules -------------------------------------------------------------------------------------
void Pset_ChooseDevice(int player, int32_t position) {
  // The hand-over is a swap: if player 0 has the mouse and picks the pad that player 1 holds,
  // player 1 gets the mouse.
  int32_t* mine = &g_Pset.work.device[player];
  int32_t* other = &g_Pset.work.device[player ^ 1];
  // Both players may use the keyboard; any other device is handed over.
  if (position != kPosKeyboard && *other == position) *other = *mine;
  *mine = position;
}

// Only the devices change sides; button and key choices stay where they are. A swap cannot create
// a shared device, so no further check is needed.
void Pset_SwitchPlayers() {
  int32_t t = g_Pset.work.device[0];
  g_Pset.work.device[0] = g_Pset.work.device[1];
  g_Pset.work.device[1] = t;
}

void Pset_ChoosePadButton(int player, int slot, int32_t n) {
  int32_t* b = g_Pset.work.pad[player];  // 0 shoot, 1 reload, 2 speed up
  if (slot == 0) {
    // Whichever action held the new button gets shoot's old one. With shoot 0 and both others on
    // 1, choosing 1 for shoot gives 1, 0, 0.
    int32_t old = b[0];
    if (b[1] == n) b[1] = old;
    if (b[2] == n) b[2] = old;
    b[0] = n;
    return;
  }
  // Reload or speed up: shoot never shares, the other of the two may.
  int32_t old = b[slot];
  int other = slot == 1 ? 2 : 1;
  // Shoot takes over this slot's old button, so the third action must leave that button if it
  // shared it. From 0, 1, 1, choosing 0 for reload first gives shoot 1, then moves speed up to 0,
  // and ends as 1, 0, 0.
  if (b[0] == n) {
    b[0] = old;
    if (b[other] == old) b[other] = n;
  }
  b[slot] = n;
}

// Slot and button must each be 0 or 1, because the partner's values come from flipping the lowest
// bit. Giving button 0 to slot 1 puts button 1 in slot 0.
void Pset_ChoosePairButton(int32_t* pair, int slot, int32_t button) {
  pair[slot] = button;
  pair[slot ^ 1] = button ^ 1;
}

void Pset_ChooseKey(int action, int32_t row) {
  // The old row is kept before the loop so that another action holding the chosen row can receive
  // it. The search covers both players' 16 actions, so a choice for one player can change a key of
  // the other.
  int32_t previous = g_Pset.work.keys[action];
  for (int a = 0; a < 16; ++a) {
    if (a != action && g_Pset.work.keys[a] == row) g_Pset.work.keys[a] = previous;
  }
  g_Pset.work.keys[action] = row;
}

// --- The page host's tabs --------------------------------------------------------------------------
void Pset_BuildTabs(HWND host) {
  // The three tables share one index, which is also the tab's position and the index into
  // g_Pset.pages; a new order must be applied to all of them.
  static const char* const names[5] = {"Device", "ZELK Pad", "PC Mouse", "PC Gamepad", "Keyboard"};
  static const int templates[5] = {kTplDevicePage, kTplPadPage, kTplMousePage, kTplGamepadPage, kTplKeyPage};
  static const DLGPROC procs[5] = {&Pset_DevicePageProc, &Pset_PadPageProc, &Pset_MousePageProc,
                                   &Pset_GamepadPageProc, &Pset_KeyPageProc};
  for (int i = 0; i < 5; ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(names[i]);
    SendDlgItemMessageA(host, kIdTabs, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  for (int i = 0; i < 5; ++i) {
    // CreateDialogParamA sends WM_INITDIALOG before it returns, so the working copy and the
    // availability word must be filled before the tabs are built.
    g_Pset.pages[i] = CreateDialogParamA(g_Pset.instance, MAKEINTRESOURCEA(templates[i]), host, procs[i], 0);
  }
  ShowWindow(g_Pset.pages[0], SW_SHOW);
  for (int i = 1; i < 5; ++i) ShowWindow(g_Pset.pages[i], SW_HIDE);
  HWND device = g_Pset.pages[0];
  // Keyboard and gamepad have one availability bit for both players, so both radio buttons go
  // together. Pad and mouse have a bit per player and are handled one by one below.
  if (!(avail() & kHaveKeyboard)) disable(device, 114, 114), disable(device, 118, 118);
  if (!(avail() & kHaveGamepad)) disable(device, 113, 113), disable(device, 117, 117);
  if (!(avail() & (kHavePad1 | kHaveYoke1))) disable(device, 111, 111);
  if (!(avail() & kHaveMouse1)) disable(device, 112, 112);
  if (!(avail() & (kHavePad2 | kHaveYoke2))) disable(device, 115, 115);
  if (!(avail() & kHaveMouse2)) disable(device, 116, 116);
}

// Rows must keep the order of kPadNames, since a row number is stored directly as the button; a
// sorting combo box would break that.
void Pset_FillPadCombo(HWND page, int id) {
  for (const char* name : kPadNames) SendDlgItemMessageA(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

void Pset_FillMouseCombo(HWND page, int id) {
  SendDlgItemMessageA(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Left Mouse Button"));
  SendDlgItemMessageA(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Right Mouse Button"));
}

void Pset_FillGamepadCombo(HWND page, int id) {
  SendDlgItemMessageA(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Firebutton A"));
  SendDlgItemMessageA(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Firebutton B"));
}

// Stops before the empty last row, and keeps table order so that a list position is also an index
// into PsetKeyTable.
void Pset_FillKeyCombo(HWND page, int id) {
  for (int row = 0; row < kKeyListed; ++row) {
    SendDlgItemMessageA(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(PsetKeyTable[row].name));
  }
}

// --- Pages ---------------------------------------------------------------------------------------------
INT_PTR Pset_DevicePageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    showDeviceRadios(hwnd);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  int id = LOWORD(wParam);
  if (id == kIdSwitch) {
    Pset_SwitchPlayers();
  } else if (id >= kIdPlayer1Pad && id <= kIdPlayer1Pad + 3) {
    Pset_ChooseDevice(0, id - kIdPlayer1Pad);
  } else if (id >= kIdPlayer2Pad && id <= kIdPlayer2Pad + 3) {
    Pset_ChooseDevice(1, id - kIdPlayer2Pad);
  }
  // Both groups are redrawn because a choice for one player can move the other player's device.
  showDeviceRadios(hwnd);
  return TRUE;
}

INT_PTR Pset_PadPageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    // The lists are filled before showPad, as a row can only be selected once it exists.
    for (int id = 100; id <= 105; ++id) Pset_FillPadCombo(hwnd, id);
    showPad(hwnd, 0);
    showPad(hwnd, 1);
    if (!hasPad(0)) disable(hwnd, 100, 102), disable(hwnd, 110, 113);
    if (!hasPad(1)) disable(hwnd, 103, 105), disable(hwnd, 114, 117);
    return TRUE;
  }
  if (msg != WM_COMMAND || HIWORD(wParam) != CBN_SELCHANGE) return FALSE;
  int id = LOWORD(wParam);
  if (id < 100 || id > 105) return FALSE;
  // Ids 100-105 split into player and slot: 104 gives player 1, slot 1 (reload).
  int player = (id - 100) / 3;
  Pset_ChoosePadButton(player, (id - 100) % 3, comboRow(hwnd, id));
  showPad(hwnd, player);
  return TRUE;
}

INT_PTR Pset_MousePageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    Pset_FillMouseCombo(hwnd, 100);
    Pset_FillMouseCombo(hwnd, 101);
    setCombo(hwnd, 100, g_Pset.work.mouse[0]);
    setCombo(hwnd, 101, g_Pset.work.mouse[1]);
    if (!(avail() & (kHaveMouse1 | kHaveMouse2))) disable(hwnd, 100, 104);
    return TRUE;
  }
  if (msg != WM_COMMAND || HIWORD(wParam) != CBN_SELCHANGE) return FALSE;
  int id = LOWORD(wParam);
  if (id != 100 && id != 101) return FALSE;
  // Choosing in one list flips the other, so both are set again afterwards.
  Pset_ChoosePairButton(g_Pset.work.mouse, id - 100, comboRow(hwnd, id));
  setCombo(hwnd, 100, g_Pset.work.mouse[0]);
  setCombo(hwnd, 101, g_Pset.work.mouse[1]);
  return TRUE;
}

INT_PTR Pset_GamepadPageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    Pset_FillGamepadCombo(hwnd, 100);
    Pset_FillGamepadCombo(hwnd, 101);
    setCombo(hwnd, 100, g_Pset.work.gamepad[0]);
    setCombo(hwnd, 101, g_Pset.work.gamepad[1]);
    if (!(avail() & kHaveGamepad)) disable(hwnd, 100, 105);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  int id = LOWORD(wParam);
  if (id == kIdCalibrate && HIWORD(wParam) == BN_CLICKED) {
    // The call is modal and its result is not used: the calibration writes the thresholds into the
    // working copy itself.
    DialogBoxParamA(g_Pset.instance, kTplCalibrate, hwnd, &Pset_CalibrateProc, 0);
    return TRUE;
  }
  if (HIWORD(wParam) != CBN_SELCHANGE || (id != 100 && id != 101)) return FALSE;
  Pset_ChoosePairButton(g_Pset.work.gamepad, id - 100, comboRow(hwnd, id));
  setCombo(hwnd, 100, g_Pset.work.gamepad[0]);
  setCombo(hwnd, 101, g_Pset.work.gamepad[1]);
  return TRUE;
}

INT_PTR Pset_KeyPageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    for (int id = 100; id <= 115; ++id) Pset_FillKeyCombo(hwnd, id);
    showKeys(hwnd);
    // The range reaches 126 so that the defaults button is disabled along with the lists.
    if (!(avail() & kHaveKeyboard)) disable(hwnd, 100, 126);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  int id = LOWORD(wParam);
  if (id == kIdDefaults && HIWORD(wParam) == BN_CLICKED) {
    Pset_LoadDefaultKeys();
    showKeys(hwnd);
    return TRUE;
  }
  if (HIWORD(wParam) != CBN_SELCHANGE || id < 100 || id > 115) return FALSE;
  Pset_ChooseKey(id - 100, comboRow(hwnd, id));
  // All 16 lists are refreshed, as the key swap may have changed any of them.
  showKeys(hwnd);
  return TRUE;
}

// --- Calibration -----------------------------------------------------------------------------------------
INT_PTR Pset_CalibrateProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  PsetCalibration& c = g_PsetCalibration;
  switch (msg) {
    case WM_INITDIALOG:
      Pset_CenterWindow(hwnd, GetDesktopWindow());
      // With no callback given, the ticks arrive as WM_TIMER in this procedure. If no timer is
      // left, the dialog stays open but takes no samples.
      c.timer = SetTimer(hwnd, kCalibrateTimer, kCalibratePeriodMs, nullptr);
      if (!c.timer) MessageBoxA(hwnd, "No timer left!", "Message", MB_OK);
      return TRUE;
    case WM_TIMER: {
      // Without a poll routine there is nothing to sample.
      if (!g_Pset.poll) return TRUE;
      int32_t x = 0, y = 0, buttons = 0;
      g_Pset.poll(&x, &y, &buttons);
      // Keeps the low 16 bits, so a reading of -1 counts as 65535. The text is then at most five
      // digits and fits the buffer.
      uint32_t ux = static_cast<uint32_t>(x) & 0xFFFF, uy = static_cast<uint32_t>(y) & 0xFFFF;
      char text[16];
      wsprintfA(text, "%d", static_cast<int>(ux));
      SetDlgItemTextA(hwnd, kIdCalX, text);
      wsprintfA(text, "%d", static_cast<int>(uy));
      SetDlgItemTextA(hwnd, kIdCalY, text);
      c.ringX[c.position] = ux;
      c.ringY[c.position] = uy;
      if (ux < c.minX) c.minX = ux;
      if (ux > c.maxX) c.maxX = ux;
      if (uy < c.minY) c.minY = uy;
      if (uy > c.maxY) c.maxY = uy;
      // Wraps from 15 to 0, so the rings hold the latest 16 samples, just under a second at 55 ms
      // each.
      c.position = (c.position + 1) & 15;
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        // The sums are kept in entry 0 of each ring, as the averages are taken.
        for (int i = 1; i < 16; ++i) {
          c.ringX[0] += c.ringX[i];
          c.ringY[0] += c.ringY[i];
        }
        uint32_t avgX = c.ringX[0] / 16, avgY = c.ringY[0] / 16;
        // Each threshold lies halfway between an extreme and the average. With minimum 1000,
        // average 30000 and maximum 60000, the low one is 15500 and the high one 45000.
        g_Pset.work.thresholds[0] = static_cast<uint16_t>((c.minX + avgX) / 2);
        g_Pset.work.thresholds[1] = static_cast<uint16_t>((c.maxX + avgX) / 2);
        g_Pset.work.thresholds[2] = static_cast<uint16_t>((c.minY + avgY) / 2);
        g_Pset.work.thresholds[3] = static_cast<uint16_t>((c.maxY + avgY) / 2);
        EndDialog(hwnd, 1);
        return TRUE;
      }
      // Cancel ends with the same result as OK but leaves the thresholds untouched.
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(hwnd, 1);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // Stopping the timer here covers both ways of closing the dialog.
      KillTimer(hwnd, kCalibrateTimer);
      c.timer = 0;
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace padsetup
