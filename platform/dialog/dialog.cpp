// The dialog manager and the controls of the templates (see dialog.h).
#include "platform/dialog/dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dialog/internal.h"
#include "platform/win/backend.h"
#include "platform/win/internal.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

namespace plat::dialog {

using namespace plat::win;

namespace {

// --- Resources --------------------------------------------------------------------------------
struct ItemResource {
  // Passed to CreateWindowExA as it stands; a class that is not registered makes the creation of
  // the whole dialog fail.
  std::string className;
  std::string text;
  int id;
  DWORD style;
  // Position and size in dialog units, relative to the dialog; createDialog converts them to
  // pixels.
  short x, y, cx, cy;
};
// A registered template, found by module (lower case) and name (in the form resourceKey gives). It
// owns copies of its texts and stays registered when resetDialogs clears the live windows.
struct DialogResource {
  std::string module;
  std::string name;
  DWORD style;
  std::string caption;
  std::string fontName;
  int fontSize;
  short x, y, cx, cy;
  std::vector<ItemResource> items;
};

// A function-local static is built on first use, so a registration that runs during another file's
// static initialisation finds the list ready.
std::vector<DialogResource>& dialogResources() {
  static std::vector<DialogResource> r;
  return r;
}
std::vector<Bitmap>& bitmapResources() {
  static std::vector<Bitmap> r;
  return r;
}

// Registration and lookup both pass through here, so module names match whatever their case; a
// null name becomes an empty one.
std::string lowerModule(LPCSTR module) {
  std::string m = module ? module : "";
  for (char& c : m) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return m;
}

const DialogResource* findDialog(HINSTANCE instance, LPCSTR name) {
  if (!name) return nullptr;
  std::string module = lowerModule(ModuleName(instance));
  std::string key = resourceKey(name);
  for (const DialogResource& r : dialogResources()) {
    if (r.module == module && r.name == key) return &r;
  }
  return nullptr;
}

// --- Records of the live dialogs and controls ----------------------------------------------
std::map<HWND, Record>& records() {
  // A std::map leaves a Record at its address while other windows come and go, so a pointer from
  // recordOf holds until that window's own record is erased.
  static std::map<HWND, Record> r;
  return r;
}

constexpr const char* kDialogClass = "#32770";
// A message the script posts to a dialog to run a user's action on its own turn.
constexpr UINT kScriptAction = 0xC7D1;

// The index counts only for a select; a press stores 0 there.
struct ScriptAction {
  bool press;
  int id;
  int index;
};
// Posted messages carry an index into this list. Entries stay after they have run, so the indexes
// of messages still waiting remain right; resetDialogs empties it.
std::vector<ScriptAction> g_actions;

// The walk ends at a popup dialog and does not go on to its owner, because createDialog gives a
// popup no parent window and keeps the owner in the record.
HWND topOf(HWND hwnd) {
  while (hwnd && GetParent(hwnd)) hwnd = GetParent(hwnd);
  return hwnd;
}

// Only a top-level dialog paints, drawing the dialogs and controls inside it, so a change in any
// control has to invalidate the top window.
void invalidateTop(HWND hwnd) {
  if (HWND top = topOf(hwnd)) InvalidateRect(top, nullptr, FALSE);
}

std::string quotedModule(const std::string& module) { return plat::quoted(module); }

void logState() {
  for (HWND d : reachableDialogs()) plat::logEvent("dialog", "state " + describe(d));
}

// The control id goes in the low word and the code in the high word: CBN_SELCHANGE (1) from
// control 5 gives 0x00010005. The message is sent, not posted, so the parent's handler has
// finished on return and may even have destroyed the control.
void notifyParent(HWND control, UINT code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetDlgCtrlID(control)), code),
               reinterpret_cast<LPARAM>(control));
}

// --- Control window procedures ----------------------------------------------------------------
LRESULT commonControlMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, Record::Kind kind) {
  // The record lives from WM_CREATE to WM_NCDESTROY. Messages outside that span find no record in
  // the control procedures and fall through to here.
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      Record r;
      r.kind = kind;
      // The style as created, used for the control's type and tab stop; whether it is visible or
      // enabled is asked of the window each time.
      r.style = static_cast<DWORD>(cs->style);
      r.module = lowerModule(ModuleName(cs->hInstance));
      records()[hwnd] = std::move(r);
      return 0;
    }
    case WM_NCDESTROY: records().erase(hwnd); return 0;
    case WM_SHOWWINDOW:
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      invalidateTop(hwnd);
      return 0;
    case WM_SETTEXT: {
      // The new text is stored first, so the repaint asked for next shows it.
      LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      invalidateTop(hwnd);
      return r;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = records().find(hwnd);
  if (it != records().end()) {
    Record& r = it->second;
    switch (msg) {
      case BM_GETCHECK: return r.check;
      case BM_SETCHECK:
        // Setting the check sends no WM_COMMAND, so a dialog procedure can set its buttons without
        // being called back for each one. An unchanged value causes no repaint.
        if (r.check != static_cast<UINT>(wParam)) {
          r.check = static_cast<UINT>(wParam);
          invalidateTop(hwnd);
        }
        return 0;
      case BM_CLICK: {
        if (!IsWindowEnabled(hwnd)) return 0;
        // Only the automatic types change their own check here. A plain check box or radio button
        // just notifies, and its parent sets the check.
        DWORD type = r.style & BS_TYPEMASK;
        if (type == BS_AUTOCHECKBOX) {
          r.check = r.check ? BST_UNCHECKED : BST_CHECKED;
        } else if (type == BS_AUTORADIOBUTTON) {
          // The other automatic radio buttons of the dialog go off.
          HWND parent = GetParent(hwnd);
          for (auto& [other, rec] : records()) {
            if (other != hwnd && GetParent(other) == parent && (rec.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                rec.kind == Record::Button) {
              rec.check = BST_UNCHECKED;
            }
          }
          it->second.check = BST_CHECKED;
        }
        invalidateTop(hwnd);
        // Comes after the checks are updated, so the handler reads the new state. It is also the
        // last use of the control, since the handler may destroy it and its record.
        notifyParent(hwnd, BN_CLICKED);
        return 0;
      }
      default: break;
    }
  }
  return commonControlMessage(hwnd, msg, wParam, lParam, Record::Button);
}

LRESULT staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return commonControlMessage(hwnd, msg, wParam, lParam, Record::Static);
}

LRESULT comboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Runs before the switch, so it sees each message before the items or the selection change here.
  comboMessage(hwnd, msg, wParam);
  auto it = records().find(hwnd);
  if (it != records().end()) {
    Record& r = it->second;
    switch (msg) {
      case CB_ADDSTRING:
        r.items.push_back(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        // Entries are kept in the order added, and the result is the new entry's zero-based index.
        return static_cast<LRESULT>(r.items.size() - 1);
      case CB_RESETCONTENT:
        r.items.clear();
        r.selection = -1;
        invalidateTop(hwnd);
        return 0;
      case CB_GETCOUNT: return static_cast<LRESULT>(r.items.size());
      case CB_GETCURSEL: return r.selection;
      case CB_SETCURSEL: {
        // The cast through intptr_t keeps a WPARAM of -1 as -1, the usual way to clear a
        // selection, so it fails the range test below as intended.
        int index = static_cast<int>(static_cast<intptr_t>(wParam));
        // An index out of range clears the selection and reports CB_ERR.
        bool valid = index >= 0 && index < static_cast<int>(r.items.size());
        r.selection = valid ? index : -1;
        invalidateTop(hwnd);
        return valid ? index : CB_ERR;
      }
      case CB_GETLBTEXTLEN: {
        int index = static_cast<int>(static_cast<intptr_t>(wParam));
        if (index < 0 || index >= static_cast<int>(r.items.size())) return CB_ERR;
        return static_cast<LRESULT>(r.items[index].size());
      }
      case CB_GETLBTEXT: {
        int index = static_cast<int>(static_cast<intptr_t>(wParam));
        if (index < 0 || index >= static_cast<int>(r.items.size()) || !lParam) return CB_ERR;
        // Copies the closing zero as well. The message carries no buffer size, so the sender must
        // provide the length from CB_GETLBTEXTLEN plus one byte.
        std::memcpy(reinterpret_cast<char*>(lParam), r.items[index].c_str(), r.items[index].size() + 1);
        return static_cast<LRESULT>(r.items[index].size());
      }
      default: break;
    }
  }
  return commonControlMessage(hwnd, msg, wParam, lParam, Record::Combo);
}

// Keeps the tab titles and the selection in the record. Setting the selection by message sends no
// notification; selectControl adds those when a user's action makes the change.
LRESULT tabProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = records().find(hwnd);
  if (it != records().end()) {
    Record& r = it->second;
    switch (msg) {
      case TCM_GETITEMCOUNT: return static_cast<LRESULT>(r.items.size());
      case TCM_INSERTITEMA: {
        const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
        if (!item) return -1;
        // A position past the end appends: 10 with three tabs inserts at 3.
        size_t at = std::min<size_t>(static_cast<size_t>(wParam), r.items.size());
        std::string text = (item->mask & TCIF_TEXT) && item->pszText ? item->pszText : "";
        r.items.insert(r.items.begin() + static_cast<long>(at), text);
        // The first tab inserted becomes the selected one. Later insertions at or before the
        // selection move it along so that the same tab stays selected: with tab 1 selected, an
        // insertion at 0 makes the selection 2.
        if (r.selection < 0) {
          r.selection = 0;
        } else if (static_cast<int>(at) <= r.selection) {
          ++r.selection;
        }
        invalidateTop(hwnd);
        return static_cast<LRESULT>(at);
      }
      case TCM_DELETEALLITEMS:
        r.items.clear();
        r.selection = -1;
        invalidateTop(hwnd);
        return TRUE;
      case TCM_GETCURSEL: return r.selection;
      case TCM_SETCURSEL: {
        int index = static_cast<int>(static_cast<intptr_t>(wParam));
        // Unlike the drop-down list, an index out of range leaves the selection as it was.
        if (index < 0 || index >= static_cast<int>(r.items.size())) return -1;
        int previous = r.selection;
        r.selection = index;
        invalidateTop(hwnd);
        return previous;
      }
      default: break;
    }
  }
  return commonControlMessage(hwnd, msg, wParam, lParam, Record::Tab);
}

// --- The dialog class ----------------------------------------------------------------------------
LRESULT dialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Taken before the dialog's own procedure, which therefore does not see script messages. An
  // index beyond the list, as after resetDialogs, is ignored.
  if (msg == kScriptAction) {
    if (wParam < g_actions.size()) {
      // Copied out, because running the action can post another one, and the list may then move
      // its storage.
      ScriptAction a = g_actions[wParam];
      bool ok = a.press ? userPress(a.id) : userSelect(a.id, a.index);
      if (!ok) plat::logf("dialog", "%s id=%d refused", a.press ? "press" : "select", a.id);
      logState();
    }
    return 0;
  }
  // During CreateWindowExA the record does not exist yet, so those messages go only to
  // DefDlgProcA.
  auto it = records().find(hwnd);
  DLGPROC proc = it != records().end() ? it->second.proc : nullptr;
  if (proc) {
    INT_PTR handled = proc(hwnd, msg, wParam, lParam);
    // A non-zero result stops the default handling and is also the message's result, which is how
    // a dialog refuses a tab change on TCN_SELCHANGING. The iterator is not used after the call,
    // as the procedure may have destroyed the dialog.
    if (handled) return handled;
  }
  return DefDlgProcA(hwnd, msg, wParam, lParam);
}

void registerClass(const char* name, WNDPROC proc) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  wc.hbrBackground = GetStockObject(GRAY_BRUSH);
  // Already registered (RegisterClassA refuses a second time) is fine.
  RegisterClassA(&wc);
}

// Runs for each dialog created. The tab class is not among these: it is registered by
// InitCommonControls, which has to be called before a template with a tab control is opened.
void ensureClasses() {
  registerClass(kDialogClass, &dialogClassProc);
  registerClass("BUTTON", &buttonProc);
  registerClass("STATIC", &staticProc);
  registerClass("COMBOBOX", &comboProc);
}

HWND createDialog(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param, bool modal,
                  const char* how) {
  // Builds the dialog hidden: the window, its record, its controls, then WM_INITDIALOG; showing it
  // is left to the caller. The word in `how` only labels the log lines. A failure returns nullptr.
  const DialogResource* t = findDialog(instance, name);
  std::string key = name ? resourceKey(name) : "";
  std::string module = lowerModule(ModuleName(instance));
  if (!t) {
    plat::logEvent("dialog", std::string(how) + " name=" + plat::quoted(key) + " module=" + quotedModule(module) +
                                 " ok=0 error=1814");
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  ensureClasses();
  bool child = (t->style & WS_CHILD) != 0;
  int cx = unitsToPixelsX(t->cx), cy = unitsToPixelsY(t->cy);
  RECT r{0, 0, cx, cy};
  // The template gives the size of the client area, so the frame and caption are added. The
  // rectangle's left and top can turn negative, hence the differences used for the window's size.
  AdjustWindowRectEx(&r, t->style, FALSE, 0);
  int x = unitsToPixelsX(t->x), y = unitsToPixelsY(t->y);
  // A popup is placed relative to the client area of its owner, so the owner's screen position is
  // added; a child dialog's position already counts from its parent.
  if (!child && parent) {
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    x += origin.x;
    y += origin.y;
  }
  // Kept hidden so that it does not appear before its controls exist and WM_INITDIALOG has run.
  // The record keeps the full style, from which CreateDialogParamA decides whether to show it.
  DWORD style = t->style & ~WS_VISIBLE;
  // A popup dialog is a top-level window of its own; its owner is kept in its record.
  HWND dlg = CreateWindowExA(0, kDialogClass, t->caption.c_str(), style, x, y, r.right - r.left, r.bottom - r.top,
                             child ? parent : nullptr, nullptr, instance, nullptr);
  if (!dlg) {
    plat::logEvent("dialog", std::string(how) + " name=" + plat::quoted(key) + " module=" + quotedModule(module) +
                                 " ok=0 error=" + std::to_string(GetLastError()));
    return nullptr;
  }
  // Filled in before WM_INITDIALOG and before the controls are made, because dialogClassProc finds
  // the program's procedure through it.
  Record& rec = records()[dlg];
  rec.kind = Record::Dialog;
  rec.style = t->style;
  rec.proc = proc;
  rec.modal = modal;
  rec.owner = child ? nullptr : parent;
  rec.name = key;
  rec.module = module;
  HWND firstControl = nullptr;
  for (const ItemResource& item : t->items) {
    // The id is cut to 16 bits, so -1 becomes 0xFFFF, which stateOf turns back into -1.
    HWND c = CreateWindowExA(0, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                             unitsToPixelsX(item.x), unitsToPixelsY(item.y), unitsToPixelsX(item.cx),
                             unitsToPixelsY(item.cy), dlg,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(static_cast<uint16_t>(item.id))),
                             instance, nullptr);
    if (!c) {
      // Saved at once, since the logging and DestroyWindow below may change the last error; it is
      // put back for the caller.
      DWORD error = GetLastError();
      plat::logEvent("dialog", std::string(how) + " name=" + plat::quoted(key) + " module=" + quotedModule(module) +
                                   " ok=0 class=" + plat::quoted(item.className) + " error=" + std::to_string(error));
      DestroyWindow(dlg);
      SetLastError(error);
      return nullptr;
    }
    if (item.style & WS_VISIBLE) ShowWindow(c, SW_SHOWNA);
    if (!firstControl) firstControl = c;
  }
  plat::logEvent("dialog", std::string(how) + " name=" + plat::quoted(key) + " module=" + quotedModule(module) +
                               " ok=1");
  // The result of WM_INITDIALOG is not used to choose the focus; focusDialog does that when the
  // dialog is shown or activated.
  if (proc) proc(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstControl), param);
  // The procedure may have destroyed the dialog during WM_INITDIALOG, and then the caller gets
  // nullptr.
  return IsWindow(dlg) ? dlg : nullptr;
}

// --- The keyboard interface -------------------------------------------------------------------
// The controls the Tab key reaches: visible, enabled controls with WS_TABSTOP that take
// input (buttons other than group boxes, drop-down lists, tab controls), in the order
// they were made, the controls of a visible dialog inside (a page) taking their place
// among their parent's.
bool takesFocus(HWND c) {
  // A window without a record, such as one made by other code, is never a tab stop here, and
  // neither is a static control.
  const Record* r = recordOf(c);
  if (!r || !(r->style & WS_TABSTOP) || !IsWindowVisible(c) || !IsWindowEnabled(c)) return false;
  if (r->kind == Record::Button) return (r->style & BS_TYPEMASK) != BS_GROUPBOX;
  return r->kind == Record::Combo || r->kind == Record::Tab;
}

// Recursive: for a dialog with the children A, a visible page holding P1 and P2, and B, the order
// is A, P1, P2, B. A hidden page is left out with everything in it.
void tabOrder(HWND dialog, std::vector<HWND>* out) {
  Window* w = detail::own(dialog);
  if (!w) return;
  for (HWND c : w->children) {
    const Record* r = recordOf(c);
    if (r && r->kind == Record::Dialog) {
      if (IsWindowVisible(c)) tabOrder(c, out);
    } else if (takesFocus(c)) {
      out->push_back(c);
    }
  }
}

bool isRadio(const Record* r) {
  if (!r || r->kind != Record::Button) return false;
  // The button types are numbers held in the low bits and not separate flags, so they are masked
  // and compared as a whole.
  DWORD type = r->style & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool isPushButton(const Record* r) {
  if (!r || r->kind != Record::Button) return false;
  DWORD type = r->style & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// The control of `top`'s dialogs that has the focus, or nullptr.
HWND focusedControl(HWND top) {
  HWND f = GetFocus();
  // The focus on the dialog window itself counts as none, so focusDialog still picks a control
  // then.
  if (!f || f == top || topOf(f) != top) return nullptr;
  const Record* r = recordOf(f);
  return r && r->kind != Record::Dialog ? f : nullptr;
}

// Gives the focus to the control that had it when the dialog was left, else to its
// first tab stop (as a dialog opens).
void focusDialog(HWND dialog) {
  Record* r = mutableRecordOf(dialog);
  // Only a top-level dialog places the focus; a page inside one leaves that to its top window.
  if (!r || GetParent(dialog)) return;
  // A focus already set inside the dialog, for instance by its WM_INITDIALOG handler, is kept.
  if (focusedControl(dialog)) return;
  HWND target =
      r->focus && IsWindow(r->focus) && topOf(r->focus) == dialog && takesFocus(r->focus) ? r->focus : nullptr;
  if (!target) {
    std::vector<HWND> order;
    tabOrder(dialog, &order);
    if (!order.empty()) target = order.front();
  }
  if (target) SetFocus(target);
}

// Tab and Shift+Tab: the next or previous tab stop, round the end.
void stepFocus(HWND top, HWND from, bool back) {
  std::vector<HWND> order;
  tabOrder(top, &order);
  if (order.empty()) return;
  auto it = std::find(order.begin(), order.end(), from);
  size_t n = order.size();
  size_t next = 0;
  // With no tab stop focused, Tab goes to the first and Shift+Tab to the last.
  if (it == order.end()) {
    next = back ? n - 1 : 0;
  } else {
    size_t at = static_cast<size_t>(it - order.begin());
    // Adding n before subtracting keeps the unsigned value from wrapping below zero: with four
    // stops, back from 0 gives (0 + 4 - 1) % 4 = 3.
    next = back ? (at + n - 1) % n : (at + 1) % n;
  }
  SetFocus(order[next]);
}

// The arrow keys on a radio button: the next or previous enabled radio button of its
// run (the radio buttons that follow one another in its dialog), round the run, which
// takes the focus and is chosen.
void stepRadio(HWND radio, bool back) {
  Window* w = detail::own(GetParent(radio));
  if (!w) return;
  const std::vector<HWND>& kids = w->children;
  auto at = std::find(kids.begin(), kids.end(), radio);
  if (at == kids.end()) return;
  // The run grows both ways from the focused button until a sibling is no radio button. Any other
  // control, even a static text, therefore ends it.
  auto first = at, last = at;
  while (first != kids.begin() && isRadio(recordOf(*(first - 1)))) --first;
  while (last + 1 != kids.end() && isRadio(recordOf(*(last + 1)))) ++last;
  std::vector<HWND> run(first, last + 1);
  size_t n = run.size(), i = static_cast<size_t>(at - first);
  // Starts one step away and stops before coming round to the start, so disabled and hidden
  // buttons are passed over and a lone radio button does nothing. In a run of three, forward from
  // the last gives (2 + 1) % 3 = 0.
  for (size_t k = 1; k < n; ++k) {
    HWND c = run[back ? (i + n - k) % n : (i + k) % n];
    if (IsWindowVisible(c) && IsWindowEnabled(c)) {
      SetFocus(c);
      pressControl(c);
      return;
    }
  }
}

// The keys a dialog handles itself in the modal loop: Escape cancels (IDCANCEL to the
// modal dialog); Enter presses the focused push button, else the Ok button (id 1) where
// one is reachable; Tab and Shift+Tab move the focus; Space presses the focused button;
// the arrow keys choose among the radio buttons of a run and step the focused tab
// control; F4, Alt+Down and Alt+Up open the focused drop-down list; a character typed on
// a drop-down list chooses its next entry that starts with it.
bool dialogKey(const MSG& m, HWND modal) {
  // True means the key is used up: the modal loop then neither translates nor dispatches the
  // message, so it produces no WM_CHAR.
  if (m.message == WM_CHAR) return listChar(modal, static_cast<int>(m.wParam));
  if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
  const int vk = static_cast<int>(m.wParam);
  HWND focus = focusedControl(modal);
  const Record* rec = recordOf(focus);
  if (m.message == WM_SYSKEYDOWN) {
    // Alt with an arrow key arrives as WM_SYSKEYDOWN. Other system keys, and these when a list is
    // already open, are left to normal handling.
    if ((vk == VK_DOWN || vk == VK_UP) && rec && rec->kind == Record::Combo && !openListControl()) {
      return openListFromKeys(focus);
    }
    return false;
  }
  // An open list (or the drop-down list with the focus) takes its keys first.
  if (listKey(modal, vk)) return true;
  switch (vk) {
    case VK_ESCAPE:
      // Sent straight to the dialog, so Escape works in a dialog without a Cancel button. It is
      // reached only if listKey did not take the key.
      SendMessageA(modal, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return true;
    case VK_RETURN:
      // On a check box, radio button or list, Enter means Ok; only a push button takes it for
      // itself.
      if (isPushButton(rec)) {
        pressControl(focus);
      } else {
        userPress(IDOK);
      }
      return true;
    case VK_TAB:
      // Ctrl+Tab is not handled here and goes on to the focused window.
      if (GetKeyState(VK_CONTROL) < 0) return false;
      stepFocus(modal, focus, GetKeyState(VK_SHIFT) < 0);
      return true;
    case VK_SPACE:
      if (!rec || rec->kind != Record::Button) return false;
      pressControl(focus);
      return true;
    case VK_F4:
      return rec && rec->kind == Record::Combo && openListFromKeys(focus);
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      bool back = vk == VK_LEFT || vk == VK_UP;
      if (isRadio(rec)) {
        stepRadio(focus, back);
        return true;
      }
      if (rec && rec->kind == Record::Tab && (vk == VK_LEFT || vk == VK_RIGHT)) {
        // The tabs do not wrap: Left on the first or Right on the last changes nothing, yet the
        // key still counts as handled.
        int next = rec->selection + (back ? -1 : 1);
        if (next >= 0 && next < static_cast<int>(rec->items.size())) selectControl(focus, next);
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

// --- Script events -------------------------------------------------------------------------------
bool parseInt(const std::string& s, long* out) {
  // Base 0 reads "0x10" as 16 and "010" as 8. Characters after the number make it fail and leave
  // *out untouched.
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 0);
  if (!end || *end) return false;
  *out = v;
  return true;
}

// Returns true even when no dialog is open, which is only logged; the script handlers return false
// for arguments that do not parse. The action is posted to the first reachable dialog, but its
// control is looked up among all reachable dialogs when it runs.
bool postAction(const ScriptAction& a) {
  std::vector<HWND> dialogs = reachableDialogs();
  if (dialogs.empty()) {
    plat::logf("dialog", "%s id=%d none", a.press ? "press" : "select", a.id);
    return true;
  }
  g_actions.push_back(a);
  PostMessageA(dialogs.front(), kScriptAction, g_actions.size() - 1, 0);
  return true;
}

bool scriptSelect(const std::string& args) {
  std::istringstream in(args);
  std::string a, b;
  in >> a >> b;
  long id = 0, index = 0;
  if (!parseInt(a, &id) || !parseInt(b, &index)) return false;
  return postAction(ScriptAction{false, static_cast<int>(id), static_cast<int>(index)});
}

bool scriptPress(const std::string& args) {
  std::istringstream in(args);
  std::string a;
  in >> a;
  long id = 0;
  if (!parseInt(a, &id)) return false;
  return postAction(ScriptAction{true, static_cast<int>(id), 0});
}

// The constructor of this static object registers the two script commands before main starts.
struct ScriptInit {
  ScriptInit() {
    plat::script::registerHandler("select", &scriptSelect);
    plat::script::registerHandler("press", &scriptPress);
  }
} g_scriptInit;

// Adds the visible dialogs inside a window, each before its own pages. A hidden page is skipped
// together with everything inside it.
void collectVisible(HWND hwnd, std::vector<HWND>* out) {
  Window* w = detail::own(hwnd);
  if (!w) return;
  for (HWND c : w->children) {
    if (!IsWindowVisible(c)) continue;
    auto it = records().find(c);
    if (it != records().end() && it->second.kind == Record::Dialog) {
      out->push_back(c);
      collectVisible(c, out);
    }
  }
}

}  // namespace

// --- Shared with the painter --------------------------------------------------------------------
std::string resourceKey(LPCSTR name) {
  // The number 101 and the text "#101" give the same key, and other names are put in upper case,
  // so a lookup ignores case.
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  std::string s = name;
  if (!s.empty() && s[0] == '#') return s;
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

const Record* recordOf(HWND hwnd) {
  auto it = records().find(hwnd);
  return it == records().end() ? nullptr : &it->second;
}

const Bitmap* findBitmap(const std::string& module, const std::string& key) {
  for (const Bitmap& b : bitmapResources()) {
    if (b.module == module && b.name == key) return &b;
  }
  return nullptr;
}

// Dialog units are a quarter of a character's width and an eighth of its height, here for a fixed
// 6 by 13 pixel character whatever font the template names. Integer division cuts the rest: 10
// units are 15 pixels across and 130 / 8 = 16 down.
int unitsToPixelsX(int units) { return units * 6 / 4; }
int unitsToPixelsY(int units) { return units * 13 / 8; }

// --- State for the log and tests -------------------------------------------------------------------
ControlState stateOf(HWND control) {
  ControlState s;
  const Record* r = recordOf(control);
  // A window without a record gives the default state, which describe() leaves out when its kind
  // is empty.
  if (!r) return s;
  s.id = GetDlgCtrlID(control);
  // Undoes the 16-bit cut made at creation, so a control whose template id was -1 reports -1
  // again.
  if (s.id == 0xFFFF) s.id = -1;
  char text[256];
  GetWindowTextA(control, text, sizeof text);
  s.text = text;
  s.visible = (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0;  // its own flag, whatever its dialog's
  s.enabled = IsWindowEnabled(control) != FALSE;
  switch (r->kind) {
    case Record::Button: {
      DWORD type = r->style & BS_TYPEMASK;
      s.kind = type == BS_GROUPBOX                                        ? "group"
               : (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)   ? "radio"
               : (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX)         ? "check"
                                                                          : "button";
      s.value = static_cast<int>(r->check);
      break;
    }
    case Record::Static: s.kind = (r->style & SS_TYPEMASK) == SS_BITMAP ? "picture" : "static"; break;
    case Record::Combo:
    case Record::Tab:
      s.kind = r->kind == Record::Combo ? "combo" : "tab";
      s.value = r->selection;
      s.count = static_cast<int>(r->items.size());
      // For lists and tabs the selected entry replaces the window text, and nothing selected gives
      // an empty text.
      s.text = r->selection >= 0 ? r->items[r->selection] : "";
      break;
    case Record::Dialog: s.kind = "dialog"; break;
  }
  return s;
}

std::vector<HWND> reachableDialogs() {
  std::vector<HWND> out;
  // While a modal dialog runs, only it and its visible pages can be reached; otherwise every
  // visible top-level dialog and its pages are. A dialog always comes before its pages, which sets
  // the search order of findReachable.
  HWND modal = detail::modalWindow();
  if (modal) {
    out.push_back(modal);
    collectVisible(modal, &out);
    return out;
  }
  for (HWND top : detail::ownTopLevel()) {
    const Record* r = recordOf(top);
    if (r && r->kind == Record::Dialog && IsWindowVisible(top)) {
      out.push_back(top);
      collectVisible(top, &out);
    }
  }
  return out;
}

std::string describe(HWND dialog) {
  const Record* d = recordOf(dialog);
  if (!d) return "";
  char caption[256];
  GetWindowTextA(dialog, caption, sizeof caption);
  std::string out = "name=" + plat::quoted(d->name) + " caption=" + plat::quoted(caption);
  Window* w = detail::own(dialog);
  for (HWND c : w->children) {
    ControlState s = stateOf(c);
    // Hidden controls and those without a usable id are left out, as are nested dialogs, which
    // logState describes on their own lines.
    if (s.kind.empty() || s.kind == "dialog" || !s.visible || s.id < 0) continue;
    // One entry per control: a checked, disabled check box with id 12 reads "!12:check:1:"
    // followed by its quoted text.
    out += " " + std::string(s.enabled ? "" : "!") + std::to_string(s.id) + ":" + s.kind;
    if (s.kind == "radio" || s.kind == "check") out += ":" + std::to_string(s.value);
    if (s.kind == "combo" || s.kind == "tab") out += ":" + std::to_string(s.value);
    if (s.kind != "picture" && s.kind != "group") out += ":" + plat::quoted(s.text);
  }
  return out;
}

// Takes the first visible match in the order of reachableDialogs. Within one dialog only the first
// control with the id is considered; if that is hidden, the search goes on to the next dialog.
HWND findReachable(int id) {
  for (HWND d : reachableDialogs()) {
    if (HWND c = GetDlgItem(d, id); c && IsWindowVisible(c)) return c;
  }
  return nullptr;
}

bool selectControl(HWND c, int index) {
  // Does what a user's choice does: the set message alone tells the parent nothing, so the
  // notification is sent separately. False means the control is unknown or disabled, holds no
  // items to choose from, or the index is out of range.
  const Record* r = recordOf(c);
  if (!r || !IsWindowEnabled(c)) return false;
  if (index < 0 || index >= static_cast<int>(r->items.size())) return false;
  if (r->kind == Record::Combo) {
    SendMessageA(c, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    notifyParent(c, CBN_SELCHANGE);
    return true;
  }
  if (r->kind == Record::Tab) {
    HWND parent = GetParent(c);
    NMHDR n{c, static_cast<UINT_PTR>(GetDlgCtrlID(c)), TCN_SELCHANGING};
    // The parent can refuse before anything changes. The result is still true, since the action
    // reached the control.
    if (SendMessageA(parent, WM_NOTIFY, n.idFrom, reinterpret_cast<LPARAM>(&n))) return true;  // refused
    SendMessageA(c, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    n.code = TCN_SELCHANGE;
    SendMessageA(parent, WM_NOTIFY, n.idFrom, reinterpret_cast<LPARAM>(&n));
    return true;
  }
  return false;
}

bool pressControl(HWND c) {
  // The click is sent, so this returns only when the parent's handler has finished; if the handler
  // opens a modal dialog, that is after the dialog has closed.
  const Record* r = recordOf(c);
  if (!r || r->kind != Record::Button || !IsWindowEnabled(c)) return false;
  if ((r->style & BS_TYPEMASK) == BS_GROUPBOX) return false;
  SendMessageA(c, BM_CLICK, 0, 0);
  return true;
}

// When no control is found, the null handle has no record, so selectControl returns false and the
// script logs the action as refused.
bool userSelect(int id, int index) { return selectControl(findReachable(id), index); }

bool userPress(int id) { return pressControl(findReachable(id)); }

// Forgets the records and queued actions but destroys no windows and keeps the registered
// resources. Script messages still in the queue then fail the bounds check in dialogClassProc.
void resetDialogs() {
  records().clear();
  g_actions.clear();
  resetLists();
}

Record* mutableRecordOf(HWND hwnd) {
  auto it = records().find(hwnd);
  return it == records().end() ? nullptr : &it->second;
}

}  // namespace plat::dialog

namespace plat::win {

using plat::dialog::Record;

void RegisterDialogResource(LPCSTR module, LPCSTR name, const DialogTemplate& t) {
  // Copies every text and item, so the template need not outlive the call. Null texts become empty
  // ones, and registering the same module and name again replaces the earlier entry.
  plat::dialog::DialogResource r;
  r.module = plat::dialog::lowerModule(module);
  r.name = plat::dialog::resourceKey(name);
  r.style = t.style;
  r.caption = t.caption ? t.caption : "";
  r.fontName = t.fontName ? t.fontName : "";
  r.fontSize = t.fontSize;
  r.x = t.x;
  r.y = t.y;
  r.cx = t.cx;
  r.cy = t.cy;
  for (int i = 0; i < t.itemCount; ++i) {
    const DialogItemTemplate& it = t.items[i];
    r.items.push_back(plat::dialog::ItemResource{it.className ? it.className : "", it.text ? it.text : "", it.id,
                                                 it.style, it.x, it.y, it.cx, it.cy});
  }
  auto& all = plat::dialog::dialogResources();
  for (auto& existing : all) {
    if (existing.module == r.module && existing.name == r.name) {
      existing = std::move(r);
      return;
    }
  }
  all.push_back(std::move(r));
}

void RegisterBitmapResource(LPCSTR module, LPCSTR name, int width, int height, const uint32_t* pixels) {
  plat::dialog::Bitmap b;
  b.module = plat::dialog::lowerModule(module);
  b.name = plat::dialog::resourceKey(name);
  b.width = width;
  b.height = height;
  // Takes width * height pixels, rows packed without padding. The cast makes the product a size_t,
  // so a large picture does not overflow int.
  b.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
  for (auto& existing : plat::dialog::bitmapResources()) {
    if (existing.module == b.module && existing.name == b.name) {
      existing = std::move(b);
      return;
    }
  }
  plat::dialog::bitmapResources().push_back(std::move(b));
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  HWND dlg = plat::dialog::createDialog(instance, templateName, parent, proc, param, false, "create");
  if (!dlg) return nullptr;
  const Record* r = plat::dialog::recordOf(dlg);
  // Shown only if the template asks for it and WM_INITDIALOG has not already ended the dialog.
  if (r && (r->style & WS_VISIBLE) && !r->ended) ShowWindow(dlg, SW_SHOWNORMAL);
  return dlg;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  HWND dlg = plat::dialog::createDialog(instance, templateName, owner, proc, param, true, "open");
  if (!dlg) return -1;
  // The owner given may be a control or a page, so the window to disable is the top one above it.
  HWND ownerTop = plat::dialog::topOf(owner);
  // Remembered so that the end re-enables only what was disabled here; an owner that was already
  // disabled stays so.
  bool ownerWasEnabled = ownerTop && IsWindowEnabled(ownerTop);
  if (ownerWasEnabled) EnableWindow(ownerTop, FALSE);
  detail::pushModal(dlg);
  // Copied now, because the record may be gone when the closing log line needs the name.
  std::string name = plat::dialog::recordOf(dlg)->name;
  // A missing record counts as ended, so the loop also stops when the dialog is destroyed without
  // EndDialog.
  auto ended = [dlg] {
    const Record* r = plat::dialog::recordOf(dlg);
    return !r || r->ended;
  };
  // If WM_INITDIALOG already ended the dialog, it is never shown and the loop below does not run.
  if (!ended()) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    plat::dialog::focusDialog(dlg);
    plat::dialog::logState();
  }
  while (!ended()) {
    MSG m;
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      // The program is ending: the quit goes on to the caller's loop.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    // Offered before the check of the target window, so the dialog's keys work wherever the
    // keyboard message was addressed.
    if (plat::dialog::dialogKey(m, dlg)) continue;
    // The disabled owner (and every window outside the dialog) gets no keys or mouse input.
    bool input = (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
                 (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST);
    if (input && plat::dialog::topOf(m.hwnd) != dlg) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  const Record* r = plat::dialog::recordOf(dlg);
  // Gives 0 when the dialog was destroyed or the program is quitting without EndDialog; -1 is
  // returned only when the dialog could not be created.
  INT_PTR result = r && r->ended ? r->result : 0;
  if (r) plat::logEvent("dialog", "state " + plat::dialog::describe(dlg));
  detail::popModal(dlg);
  // The owner is enabled before the dialog is destroyed, since a disabled window cannot take over
  // the activation and another window could come to the front.
  if (ownerWasEnabled) EnableWindow(ownerTop, TRUE);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  if (ownerTop && IsWindow(ownerTop)) SetActiveWindow(ownerTop);
  plat::logEvent("dialog", "end name=" + plat::quoted(name) + " result=" + std::to_string(result));
  plat::dialog::logState();
  return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  Record* r = plat::dialog::mutableRecordOf(dialog);
  if (!r || r->kind != Record::Dialog) return FALSE;
  // The first result stands; later calls only hide the window again.
  if (!r->ended) {
    r->ended = true;
    r->result = result;
  }
  // Only marks and hides. The modal loop sees the mark, leaves and destroys the window; a dialog
  // made by CreateDialogParamA stays until its program destroys it.
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: return 0;
    case WM_NCDESTROY: plat::dialog::records().erase(dialog); return 0;
    case WM_CLOSE:
      // Closing a dialog is its Cancel.
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_SHOWWINDOW:
    case WM_ENABLE: plat::dialog::invalidateTop(dialog); return 0;
    case WM_PAINT:
      // A page does not draw itself but is validated all the same, as an invalid window would keep
      // receiving WM_PAINT.
      if (!GetParent(dialog)) plat::dialog::present(dialog);
      ValidateRect(dialog, nullptr);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: plat::dialog::mouseDown(dialog, msg == WM_RBUTTONDOWN); return 0;
    case WM_LBUTTONUP: plat::dialog::mouseUp(dialog); return 0;
    case WM_MOUSEMOVE: plat::dialog::mouseMoved(dialog); return 0;
    case WM_ACTIVATE: {
      // A list left open when its dialog is deactivated closes with no change; the
      // control with the focus gets it back when the dialog is active again.
      if (LOWORD(wParam) == WA_INACTIVE) {
        plat::dialog::closeListsOf(dialog);
        if (Record* r = plat::dialog::mutableRecordOf(dialog)) r->focus = plat::dialog::focusedControl(dialog);
        return DefWindowProcA(dialog, msg, wParam, lParam);
      }
      // The default handling goes first because it may put the focus on the dialog window itself,
      // which focusDialog then replaces with a control.
      LRESULT result = DefWindowProcA(dialog, msg, wParam, lParam);
      plat::dialog::focusDialog(dialog);
      return result;
    }
    default: return DefWindowProcA(dialog, msg, wParam, lParam);
  }
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* w = detail::own(dialog);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    // Compares 16 bits, as the ids were stored, so -1 finds the first control with 0xFFFF. Only
    // direct children are searched; a control on a page needs the page's handle.
    if (GetDlgCtrlID(c) == (id & 0xFFFF)) return c;
  }
  return nullptr;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  // A missing control gives 0, the same as a message that returns 0.
  return c ? SendMessageA(c, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return FALSE;
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  return TRUE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    // Leaves an empty string when the control is missing, so the caller does not read old buffer
    // contents.
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(c, buffer, size));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  // Both ends are included: with 10, 12 and 11, button 11 goes on and 10 and 12 go off. Ids
  // without a control are passed over, and no WM_COMMAND results.
  for (int id = first; id <= last; ++id) {
    SendDlgItemMessageA(dialog, id, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  SendDlgItemMessageA(dialog, id, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  // A missing control reads as unchecked, since the 0 for no control equals BST_UNCHECKED.
  return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

}  // namespace plat::win

namespace plat::comctl {

namespace {

void initCommonControlsExport() { InitCommonControls(); }

// Registers the function by name and by ordinal 17 during static initialisation, so a program can
// look it up either way.
struct BuiltinInit {
  BuiltinInit() {
    auto proc = reinterpret_cast<plat::win::FARPROC>(&initCommonControlsExport);
    plat::win::RegisterBuiltinExport("comctl32", "InitCommonControls", proc);
    plat::win::RegisterBuiltinExport("comctl32", "#17", proc);
  }
} g_builtinInit;

}  // namespace

void InitCommonControls() {
  plat::logEvent("comctl", "init");
  // Adds the tab control class that ensureClasses leaves out. Calling it again does no harm,
  // because a second registration is refused and the first one stays.
  plat::dialog::registerClass(plat::win::WC_TABCONTROLA, &plat::dialog::tabProc);
}

}  // namespace plat::comctl
