// SetDialog, the library entry, and the two frame dialogs: the modal master (from the
// caller's "MASTERDLG") and the tabbed page host (template 1049 of this library).
#include <cstring>

#include "padsetup/pset.h"
#include "platform/help/help.h"
#include "platform/win/kernel.h"
#include "platform/win/user.h"

namespace padsetup {

using namespace plat::win;

// The dialog procedures are given no init parameter and share this one object instead, so it can
// serve one open dialog at a time.
PsetState g_Pset{};

namespace {

// The common controls' initialisation, imported from COMCTL32 by ordinal.
using InitCommonControlsFn = void (*)();
InitCommonControlsFn commonControlsInit() {
  // The lookup runs on the first call only, and the library is not released, so the pointer stays
  // valid. It is null when the library or the ordinal is not found, which SetDialog tests.
  static InitCommonControlsFn fn = [] {
    HMODULE comctl = LoadLibraryA("COMCTL32.dll");
    return comctl ? reinterpret_cast<InitCommonControlsFn>(GetProcAddress(comctl, MAKEINTRESOURCEA(17))) : nullptr;
  }();
  return fn;
}

// Record order of the keys (left, right, up, down, ...) from list order (up, down, left, right, ...).
constexpr int kRecordSlotOfAction[8] = {2, 3, 0, 1, 4, 5, 6, 7};

// Only an exact match counts. With -1 for a mask that has no row, padMask later leaves the stored
// mask as it was.
int32_t padRow(uint32_t mask) {
  for (int i = 0; i < 8; ++i) {
    if (kPadMasks[i] == mask) return i;
  }
  return -1;
}

int32_t pairRow(uint32_t mask) {
  if (mask == 0x400) return 0;
  if (mask == 0x100) return 1;
  return -1;
}

// These two turn a row back into its mask. A row outside the list, such as -1, returns the stored
// mask unchanged.
uint32_t padMask(int32_t row, uint32_t stored) { return row >= 0 && row < 8 ? kPadMasks[row] : stored; }
uint32_t pairMask(int32_t row, uint32_t stored) { return row == 0 ? 0x400 : row == 1 ? 0x100 : stored; }

}  // namespace

// The highest set bit of the low byte decides. 16 is bit 4 and 128 is bit 7, both the mouse; 4 and
// 32 are bits 2 and 5, which fall through to the pad. With several bits the top one wins: 0x12 is
// the mouse, not the gamepad.
int32_t Pset_DevicePosition(uint32_t kind) {
  int b = 0;
  // A bit above the low byte gives 8, which matches no test below and ends as the pad.
  if (kind & ~0xFFu) {
    b = 8;
  } else {
    for (int i = 7; i >= 0; --i) {
      if (kind & (1u << i)) {
        b = i;
        break;
      }
    }
  }
  // b is also 0 when no bit is set, so an empty device word reads as the keyboard.
  if (b == 0) return kPosKeyboard;
  if (b == 1) return kPosGamepad;
  if (b == 4 || b == 7) return kPosMouse;
  return kPosPad;
}

// Fills the working copy that the pages edit. It must run before Pset_BuildTabs, and it relies on
// SetDialog having turned away a null record.
void Pset_ReadRecord() {
  const PadSetupRecord& r = *g_Pset.record;
  PsetWorking& w = g_Pset.work;
  w.device[0] = Pset_DevicePosition(r.player1Device);
  w.device[1] = Pset_DevicePosition(r.player2Device);
  const uint32_t pads[2][3] = {{r.pad1Shoot, r.pad1Reload, r.pad1SpeedUp}, {r.pad2Shoot, r.pad2Reload, r.pad2SpeedUp}};
  for (int p = 0; p < 2; ++p) {
    for (int s = 0; s < 3; ++s) w.pad[p][s] = padRow(pads[p][s]);
  }
  w.mouse[0] = pairRow(r.mouseShoot);
  w.mouse[1] = pairRow(r.mouseReload);
  // The gamepad's fields are looked up in the pad list, as the pad's are: its two
  // masks (0x400, 0x100) are that list's first two rows.
  w.gamepad[0] = padRow(r.gamepadShoot);
  w.gamepad[1] = padRow(r.gamepadReload);
  for (int p = 0; p < 2; ++p) {
    const uint8_t* keys = p == 0 ? r.player1Keys : r.player2Keys;
    // The list and the record order the directions differently: action 0, up, comes from record
    // slot 2.
    for (int a = 0; a < 8; ++a) w.keys[p * 8 + a] = Pset_KeyIndex(keys[kRecordSlotOfAction[a]]);
  }
  // The cast drops the sign, so a stored -1 becomes 65535 and not a negative threshold.
  w.thresholds[0] = static_cast<uint16_t>(r.xLow);
  w.thresholds[1] = static_cast<uint16_t>(r.xHigh);
  w.thresholds[2] = static_cast<uint16_t>(r.yLow);
  w.thresholds[3] = static_cast<uint16_t>(r.yHigh);
}

// Copies the working values back into the caller's record. Only the Ok branch calls it, which is
// why Cancel leaves the record untouched.
void Pset_WriteRecord() {
  PadSetupRecord& r = *g_Pset.record;
  const PsetWorking& w = g_Pset.work;
  // Pad and mouse have a separate kind for each player; gamepad and keyboard use the same kind for
  // both.
  static const uint32_t kinds[2][4] = {{kDevicePad1, kDeviceMouse1, kDeviceGamepad, kDeviceKeyboard},
                                       {kDevicePad2, kDeviceMouse2, kDeviceGamepad, kDeviceKeyboard}};
  for (int p = 0; p < 2; ++p) {
    int32_t pos = w.device[p] >= 0 && w.device[p] < 4 ? w.device[p] : kPosKeyboard;
    (p == 0 ? r.player1Device : r.player2Device) = kinds[p][pos];
  }
  // A field whose stored mask is in no list has no list position: it keeps its mask.
  r.pad1Shoot = padMask(w.pad[0][0], r.pad1Shoot);
  r.pad1Reload = padMask(w.pad[0][1], r.pad1Reload);
  r.pad1SpeedUp = padMask(w.pad[0][2], r.pad1SpeedUp);
  r.pad2Shoot = padMask(w.pad[1][0], r.pad2Shoot);
  r.pad2Reload = padMask(w.pad[1][1], r.pad2Reload);
  r.pad2SpeedUp = padMask(w.pad[1][2], r.pad2SpeedUp);
  r.mouseShoot = pairMask(w.mouse[0], r.mouseShoot);
  r.mouseReload = pairMask(w.mouse[1], r.mouseReload);
  // pairMask knows rows 0 and 1 only, so a higher row found by padRow keeps its stored mask.
  r.gamepadShoot = pairMask(w.gamepad[0], r.gamepadShoot);
  r.gamepadReload = pairMask(w.gamepad[1], r.gamepadReload);
  for (int p = 0; p < 2; ++p) {
    uint8_t* keys = p == 0 ? r.player1Keys : r.player2Keys;
    for (int a = 0; a < 8; ++a) {
      int32_t row = w.keys[p * 8 + a];
      // Unlike the masks, a key without a table row is written as 0 rather than kept.
      keys[kRecordSlotOfAction[a]] = row >= 0 && row < kKeyRows ? PsetKeyTable[row].code : 0;
    }
  }
  r.xLow = static_cast<int16_t>(w.thresholds[0]);
  r.xHigh = static_cast<int16_t>(w.thresholds[1]);
  r.yLow = static_cast<int16_t>(w.thresholds[2]);
  r.yHigh = static_cast<int16_t>(w.thresholds[3]);
}

// Thread notices and detach need no work here. The instance saved on attach is the one the page
// host is created from.
BOOL Pset_DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_Pset.instance = instance;
    Pset_RegisterResources();
  }
  return TRUE;
}

// The position is half the difference of the sizes, counted from the reference's own corner: a 400
// by 300 window on a 640 by 480 desktop goes to 120, 90.
void Pset_CenterWindow(HWND window, HWND reference) {
  RECT w, r;
  GetWindowRect(window, &w);
  GetWindowRect(reference, &r);
  int ww = w.right - w.left, wh = w.bottom - w.top;
  int rw = r.right - r.left, rh = r.bottom - r.top;
  SetWindowPos(window, nullptr, (rw - ww) / 2, (rh - wh) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

INT_PTR Pset_MasterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      Pset_CenterWindow(hwnd, GetDesktopWindow());
      // The host handles its WM_INITDIALOG inside this call, so g_Pset.pageHost and g_Pset.master
      // are still null while the record is read and the tabs are built.
      g_Pset.pageHost = CreateDialogParamA(g_Pset.instance, MAKEINTRESOURCEA(kTplPageHost), hwnd, &Pset_PageHostProc, 0);
      if (!g_Pset.pageHost) {
        char text[64];
        wsprintfA(text, "CreateDialog Error %d", static_cast<int>(GetLastError()));
        MessageBoxA(hwnd, text, "Message", MB_OK);
      }
      g_Pset.master = hwnd;
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(hwnd, 1);
        return TRUE;
      }
      return FALSE;
    // The page host sends this message to ask for closing. Ending with 1 makes that the result of
    // SetDialog.
    case WM_DESTROY: EndDialog(hwnd, 1); return FALSE;
    default: return FALSE;
  }
}

INT_PTR Pset_PageHostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      Pset_ReadRecord();
      Pset_BuildTabs(hwnd);
      return TRUE;
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lParam);
      if (!n || n->code != TCN_SELCHANGE) return FALSE;
      int tab = static_cast<int>(SendDlgItemMessageA(hwnd, kIdTabs, TCM_GETCURSEL, 0, 0));
      // The selection is -1 when no tab is chosen; the test also keeps the index within the five
      // pages.
      if (tab < 0 || tab > 4) return FALSE;
      g_Pset.currentTab = tab;
      for (int i = 0; i < 5; ++i) {
        if (i != tab) ShowWindow(g_Pset.pages[i], SW_HIDE);
      }
      ShowWindow(g_Pset.pages[tab], SW_SHOW);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // This call is the only difference between Ok and Cancel.
          Pset_WriteRecord();
          [[fallthrough]];
        case IDCANCEL:
          EndDialog(hwnd, 1);
          // The modal loop belongs to the master, so SetDialog returns only after the master's own
          // EndDialog, which this message triggers.
          SendMessageA(g_Pset.master, WM_DESTROY, 0, 0);
          return TRUE;
        case kIdHelp: plat::help::WinHelpA(hwnd, "lv.hlp", plat::help::HELP_CONTEXT, kHelpContext); return TRUE;
        default: return FALSE;
      }
    case WM_DESTROY:
      plat::help::WinHelpA(hwnd, "lv.hlp", plat::help::HELP_QUIT, 0);
      EndDialog(hwnd, 1);
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace padsetup

// The export.
extern "C" __attribute__((visibility("default"))) int32_t SetDialog(plat::win::HINSTANCE callerInstance,
                                                                   plat::win::HWND parent, uint32_t availability,
                                                                   padsetup::PadSetupRecord* record,
                                                                   padsetup::GamepadPollFn poll) {
  using namespace padsetup;
  g_Pset.availability = static_cast<uint16_t>(availability & 0xFFFF);
  g_Pset.record = record;
  g_Pset.poll = poll;
  // g_Pset outlives a call, so window handles left from an earlier dialog are cleared here.
  g_Pset.master = nullptr;
  g_Pset.pageHost = nullptr;
  std::memset(g_Pset.pages, 0, sizeof g_Pset.pages);
  g_Pset.currentTab = 0;
  // The page host's template contains a tab control, whose window class has to exist before the
  // dialog is created.
  if (InitCommonControlsFn init = commonControlsInit()) init();
  if (!record) return -1;  // nothing to edit
  // The master template comes from the caller's module, while the page host comes from this
  // library's.
  return static_cast<int32_t>(plat::win::DialogBoxParamA(callerInstance, kTplMaster, parent, &Pset_MasterProc, 0));
}

// The library's entry, called by the loader on attach and detach.
extern "C" __attribute__((visibility("default"))) plat::win::BOOL DllMain(plat::win::HINSTANCE instance,
                                                                         plat::win::DWORD reason,
                                                                         plat::win::LPVOID reserved) {
  return padsetup::Pset_DllMain(instance, reason, reserved);
}
