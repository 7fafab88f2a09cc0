// Dialog boxes and the controls their templates hold: the window system's dialog
// manager (modal and modeless dialogs from templates, dialog procedures, EndDialog,
// the dialog item calls), its buttons, radio buttons, group boxes, static texts and
// pictures and drop-down lists, and the common controls' tab control.
//
// A template is a record of ours (DialogTemplate), registered by the module that
// carries it (the program, or a library such as padsetup.dll) under a name or a
// number, and found through the module handle passed to the create calls. Sizes and
// positions are in dialog units: a horizontal unit is a quarter and a vertical unit
// an eighth of the dialog font's base cell of 6 x 13 pixels.
//
// Each dialog is a window of the class "#32770"; a popup dialog is a top-level
// window (the sdl backend shows it in a window of its own and draws it with the
// platform's text), a WS_CHILD dialog lives inside its parent. DialogBoxParamA runs
// a modal loop: the owner is disabled, every message of the process is dispatched
// (so timers of the dialogs run), and the caller's own loop waits until EndDialog.
// While a modal dialog is up, a close of the program (the headless frame limit, the
// host closing the window) closes that dialog instead: a close cancels it.
// The keys work a modal dialog as a user expects: the focus starts on its first tab
// stop; Tab and Shift+Tab move it through the visible, enabled WS_TABSTOP controls
// (those of a page inside in their place); Space presses the focused button; the
// arrows choose among the radio buttons that follow one another, step the focused tab
// control's tabs and the focused drop-down list's entries; F4 or Alt+Down opens the
// focused drop-down list; Enter presses the focused push button, else Ok (id 1);
// Escape cancels. The focused control shows a dotted frame.
//
// Headless, the input script drives the dialogs (events registered here):
//   select <id> <index>   chooses entry <index> of the drop-down list or tab <index> of
//                         the tab control <id>, with the notifications a user's choice
//                         sends (CBN_SELCHANGE; TCN_SELCHANGING then TCN_SELCHANGE)
//   press <id>            presses the button <id> (BN_CLICKED to its dialog)
// The control is looked up in the topmost modal dialog and the visible dialogs inside
// it (a hidden page or a disabled control is not reachable, as for a user). After each
// event the platform log shows the state of the dialogs ("dialog state ..."), as it does
// when a modal dialog opens and ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace plat::win {

using DLGPROC = LONG_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using INT_PTR = LONG_PTR;

// --- Templates --------------------------------------------------------------------------------
struct DialogItemTemplate {
  LPCSTR className;  // "BUTTON", "STATIC", "COMBOBOX" or "SysTabControl32"
  LPCSTR text;       // caption; for an SS_BITMAP static the bitmap's name ("#101")
  int id;            // -1 for a static that is never addressed
  DWORD style;       // WS_CHILD is implied; WS_VISIBLE shows the control
  short x, y, cx, cy;
};

struct DialogTemplate {
  DWORD style;       // WS_POPUP | WS_CAPTION ... or WS_CHILD for a page
  LPCSTR caption;
  LPCSTR fontName;   // recorded (the platform's text draws every face)
  int fontSize;
  short x, y, cx, cy;
  const DialogItemTemplate* items;
  int itemCount;
};

// Registers a template of `module` ("padsetup.dll"; nullptr for the program). The
// template and its texts are copied.
void RegisterDialogResource(LPCSTR module, LPCSTR name, const DialogTemplate& dialog);
// A picture resource: 32-bit 0x00RRGGBB pixels, top row first (copied).
void RegisterBitmapResource(LPCSTR module, LPCSTR name, int width, int height, const uint32_t* pixels);

// --- Dialogs -------------------------------------------------------------------------------------
// The dialog's result, or -1 (and the last error) when it cannot be created: no such
// template in the module, or a control class that is not registered.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
// A modeless dialog; nullptr (and the last error) when it cannot be created.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
// Marks the dialog ended with `result` and hides it; a modal loop then returns. FALSE
// when `dialog` is not a dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// The default handling of a dialog's messages (what the dialog class does when the
// procedure returns FALSE).
LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Dialog styles.
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_CONTROL = 0x400;
constexpr DWORD DS_CENTER = 0x800;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;

// Buttons.
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BN_CLICKED = 0;

// Static controls.
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_BITMAP = 0xE;
constexpr DWORD SS_TYPEMASK = 0x1F;

// Drop-down lists.
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr LRESULT CB_ERR = -1;
constexpr UINT CBN_SELCHANGE = 1;

// Window-message additions of the dialogs.
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr int DWL_MSGRESULT = 0;

// --- Common controls --------------------------------------------------------------------------------
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

struct TCITEMA {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_INSERTITEMA = TCM_FIRST + 7;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCN_FIRST = static_cast<UINT>(-550);
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;    // -551
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;  // -552
inline LPCSTR const WC_TABCONTROLA = "SysTabControl32";

}  // namespace plat::win

namespace plat::comctl {
// Registers the common controls' window classes (the tab control). COMCTL32 exports
// it by name and as ordinal 17.
void InitCommonControls();
}  // namespace plat::comctl

namespace plat::dialog {

using win::HWND;

// What the dialog layer knows of a control or a dialog, for the log and for tests.
struct ControlState {
  int id = 0;
  std::string kind;   // "button", "radio", "check", "group", "static", "picture", "combo", "tab", "dialog"
  std::string text;   // caption (combo: the chosen entry's text; tab: the chosen tab's text)
  bool visible = false;
  bool enabled = true;
  int value = 0;      // radio/check: checked; combo/tab: chosen index (-1 none)
  int count = 0;      // combo/tab: entries
};
ControlState stateOf(HWND control);
// The dialogs the script reaches: the topmost modal dialog (or the visible modeless
// top-level dialogs when none is modal) and the visible dialogs inside it, outermost first.
std::vector<HWND> reachableDialogs();
// One line of the state of a dialog's visible controls (what the log shows).
std::string describe(HWND dialog);
// The control with `id` in the reachable dialogs, or nullptr.
HWND findReachable(int id);
// A user's choice and press, as the script events make them; false when the control
// is not reachable, not of that kind or disabled, or the index is out of range.
bool userSelect(int id, int index);
bool userPress(int id);
// The drop-down list whose list the mouse opened (one at a time), or nullptr.
HWND openListControl();

// Draws a top-level dialog with everything visible inside it into 32-bit 0x00RRGGBB
// pixels of its client size (what the sdl backend shows); false when it is not a dialog.
bool render(HWND dialog, std::vector<uint32_t>* pixels, int* width, int* height);

// The texts of the reachable dialogs' visible controls that do not show whole in the
// dialogs' font, for tests: each as `<dialog> <id> "<text>" needs <n> has <m>` (pixels;
// a drop-down list's every entry, a tab control's every tab).
std::vector<std::string> clippedTexts();

// Pixels of a dialog unit count.
int unitsToPixelsX(int units);
int unitsToPixelsY(int units);

// Tests: forget every template, bitmap and dialog record.
void resetDialogs();

}  // namespace plat::dialog
