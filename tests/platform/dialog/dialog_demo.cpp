// A program that shows one modal dialog (a drop-down list, a button that its open
// list covers, and Ok) and ends with the dialog's result; the platform log has each
// command the dialog got ("demo" lines).
#include "platform/dialog/dialog.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

using namespace plat::win;

namespace {

const DialogItemTemplate kItems[] = {
    {"COMBOBOX", "", 100, WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 80, 40},
    {"BUTTON", "Other", 101, WS_VISIBLE | BS_PUSHBUTTON, 10, 28, 40, 14},
    {"STATIC", "Choose and press Ok", -1, WS_VISIBLE | SS_LEFT, 10, 50, 120, 8},
    {"BUTTON", "Ok", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON, 10, 80, 40, 14},
};
const DialogTemplate kDialog = {WS_POPUP | WS_CAPTION | DS_MODALFRAME, "Dialog Demo", "Helv", 8, 0, 0, 200, 100,
                                kItems, 4};

INT_PTR demoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    SendDlgItemMessageA(hwnd, 100, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("First"));
    SendDlgItemMessageA(hwnd, 100, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Second"));
    SendDlgItemMessageA(hwnd, 100, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Third"));
    SendDlgItemMessageA(hwnd, 100, CB_SETCURSEL, 0, 0);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  plat::logf("demo", "command id=%d code=%d sel=%d", LOWORD(wParam), HIWORD(wParam),
             static_cast<int>(SendDlgItemMessageA(hwnd, 100, CB_GETCURSEL, 0, 0)));
  if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(hwnd, LOWORD(wParam) == IDOK ? 7 : 8);
  return TRUE;
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, char*, int) {
  plat::comctl::InitCommonControls();
  RegisterDialogResource(nullptr, "DEMO", kDialog);
  return static_cast<int>(DialogBoxParamA(instance, "DEMO", nullptr, &demoProc, 0));
}
