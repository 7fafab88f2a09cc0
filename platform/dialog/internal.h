// Records of the dialog layer shared by its source files (not for programs).
// The records and the controls are in dialog.cpp; painting, the mouse and the open
// lists in paint.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"

namespace plat::dialog {

// What the layer keeps of a dialog or a control window.
struct Record {
  enum Kind { Button, Static, Combo, Tab, Dialog };
  Kind kind = Static;
  win::DWORD style = 0;
  std::string module;  // the module of the instance it was made with (its bitmaps)
  // Buttons.
  win::UINT check = 0;
  // Drop-down lists and tab controls.
  std::vector<std::string> items;
  int selection = -1;
  // Dialogs.
  win::DLGPROC proc = nullptr;
  bool modal = false;
  bool ended = false;
  win::INT_PTR result = 0;
  win::HWND owner = nullptr;
  std::string name;  // the template's key ("MASTERDLG", "#1049")
  win::HWND focus = nullptr;  // a top-level dialog: the control that had the focus when it was deactivated
};

struct Bitmap {
  std::string module;
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// "#<n>" for a numbered resource, else the upper-cased name.
std::string resourceKey(win::LPCSTR name);
const Record* recordOf(win::HWND hwnd);
Record* mutableRecordOf(win::HWND hwnd);
const Bitmap* findBitmap(const std::string& module, const std::string& key);

// A user's choice of entry `index` in a list or tab control, and a press of a button
// (what the script events and the mouse do); false when the control cannot take it.
bool selectControl(win::HWND control, int index);
bool pressControl(win::HWND control);

// The painter: shows a top-level dialog through the backend (the sdl backend's
// window), and turns a mouse press on it into the user's action on a control.
void present(win::HWND dialog);
void mouseDown(win::HWND dialog, bool rightButton);
// The left button was let go, or the mouse moved, over a dialog: an open list
// chooses the entry that the press that opened it was dragged to, or highlights the
// entry under the mouse.
void mouseUp(win::HWND dialog);
void mouseMoved(win::HWND dialog);

// Drop-down lists. A click on one opens its list over the other controls of its
// dialog (one list is open at a time); the keys of the modal loop reach the open
// list, or the drop-down list that has the focus, first: true when `vk` was taken.
bool listKey(win::HWND modal, int vk);
// A character typed on the open list, or on the drop-down list with the focus: the next
// entry that starts with it (whatever its case) is highlighted, or chosen; true when taken.
bool listChar(win::HWND modal, int ch);
// Opens the list of the drop-down list `combo` from the keys (F4, Alt+Down); false when
// it cannot open (hidden, disabled, not a drop-down list).
bool openListFromKeys(win::HWND combo);
// A drop-down list's own message: the open list closes when its control goes (is
// hidden, disabled, emptied or destroyed) or loses the focus; the focus repaints it.
void comboMessage(win::HWND combo, win::UINT msg, win::WPARAM wParam);
// The dialog was deactivated: a list open in it closes with no change.
void closeListsOf(win::HWND dialog);
void resetLists();

}  // namespace plat::dialog
