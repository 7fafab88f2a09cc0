// Window classes, windows, activation and painting.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_set>

#include "platform/win/backend.h"
#include "platform/win/internal.h"
#include "platform/win/kernel.h"
#include "platform/win/user.h"

namespace plat::win {

namespace {

// Windows keep a raw pointer to their class, so the classes are held by unique_ptr: their
// addresses stay the same when the vector grows.
std::vector<std::unique_ptr<WindowClass>> g_classes;
std::unordered_set<Window*> g_live;            // every live window (own and foreign)
std::vector<Window*> g_order;                   // own windows in creation order
std::map<std::string, Window*> g_foreign;       // registry file -> proxy window
// Can stay set while g_appActive is false. It then names the window hostFocus reactivates when the
// program comes back.
HWND g_active = nullptr;
HWND g_focus = nullptr;
bool g_appActive = false;
// Numbers the registry entries of windows without a parent. resetWindowing leaves it running, so
// an entry name is not reused within the process.
int g_nextSerial = 1;

WindowClass* findClass(const char* name) {
  if (!name) return nullptr;
  for (auto& c : g_classes) {
    if (strcasecmp(c->name.c_str(), name) == 0) return c.get();
  }
  return nullptr;
}

// Metrics of the frame around a client area, used by AdjustWindowRect and the
// window metrics.
constexpr int kBorder = 1;
constexpr int kFrame = 4;
constexpr int kDlgFrame = 3;
constexpr int kCaption = 19;
constexpr int kMenu = 19;

// ownTopLevel returns a copy, so a handler may create or destroy windows during the loop. The
// own() test skips those destroyed since the copy was made.
void sendActivateApp(bool active) {
  for (HWND w : detail::ownTopLevel()) {
    if (detail::own(w)) SendMessageA(w, WM_ACTIVATEAPP, active ? TRUE : FALSE, static_cast<LPARAM>(getpid()));
  }
}

// Activation belongs to the outermost own window, so a child or owned window first climbs to its
// root. The messages go out in a fixed order: WM_ACTIVATEAPP if the program was inactive,
// WM_ACTIVATE to the window losing activation, then WM_ACTIVATE to the new one.
void activate(HWND hwnd) {
  Window* w = detail::own(hwnd);
  if (!w) return;
  while (w->parent && detail::own(w->parent)) w = detail::own(w->parent);
  HWND target = w;
  if (g_active == target && g_appActive) return;
  HWND previous = g_active;
  if (!g_appActive) {
    // Set before the broadcast, so that a handler which activates a window does not start a second
    // broadcast.
    g_appActive = true;
    sendActivateApp(true);
  }
  // The WM_ACTIVATEAPP handlers may have destroyed the previous window, hence the own() test
  // before it is sent anything.
  if (previous && previous != target && detail::own(previous)) {
    SendMessageA(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(target));
  }
  g_active = target;
  if (detail::own(target)) {
    SendMessageA(target, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
  }
}

void removeFromParent(Window* w) {
  if (!w->parent) return;
  Window* p = detail::own(w->parent);
  if (!p) return;
  auto& ch = p->children;
  ch.erase(std::remove(ch.begin(), ch.end(), w), ch.end());
}

}  // namespace

namespace detail {

// A handle is the address of its Window, so membership in g_live decides whether it may be
// dereferenced. The lookup compares the pointer only and works for a handle whose window is
// already deleted.
bool alive(HWND hwnd) { return hwnd && g_live.count(hwnd) != 0; }

// The usual guard at the start of a window call: null, destroyed and foreign handles all give
// nullptr. It is also called again after SendMessageA, because a handler can destroy the window.
Window* own(HWND hwnd) {
  if (!alive(hwnd) || hwnd->foreign) return nullptr;
  return hwnd;
}

// Goes by WS_CHILD, not by parent: a popup owned by another window is listed here although it also
// stands in its parent's children and has no registry entry.
std::vector<HWND> ownTopLevel() {
  std::vector<HWND> out;
  for (Window* w : g_order) {
    if (!(w->style & WS_CHILD)) out.push_back(w);
  }
  return out;
}

HWND mainWindow() {
  for (Window* w : g_order) {
    if (!(w->style & WS_CHILD)) return w;
  }
  return nullptr;
}

// Keyboard focus wins over activation; with neither on a live own window there is no target.
HWND inputTarget() {
  if (g_focus && own(g_focus)) return g_focus;
  if (g_active && own(g_active)) return g_active;
  return nullptr;
}

void hostFocus(bool active) {
  if (active) {
    HWND target = g_active;
    if (!own(target)) target = mainWindow();
    if (!target) return;
    // Both are cleared so that activate() does not return early for a window that was active
    // before, and WM_ACTIVATEAPP goes out again.
    g_appActive = false;
    g_active = nullptr;
    activate(target);
    // A full-screen program has to redraw everything it shows when it comes back.
    for (HWND w : ownTopLevel()) {
      if (own(w) && w->visible) InvalidateRect(w, nullptr, TRUE);
    }
  } else {
    if (!g_appActive) return;
    // Runs while g_focus and g_active are still set, so inputTarget() still names the window that
    // had the input.
    input::releaseAll();
    HWND previous = g_active;
    if (own(previous)) SendMessageA(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    g_appActive = false;
    sendActivateApp(false);
    // The window stays the one to reactivate.
    g_active = own(previous) ? previous : nullptr;
    g_focus = nullptr;
  }
}

void forgetForeignWindows() {
  for (auto& [file, w] : g_foreign) {
    g_live.erase(w);
    delete w;
  }
  g_foreign.clear();
}

// Tears everything down without sending window messages. Windows go before classes because they
// point into them, and all own handles leave g_live before the first Window is deleted.
void resetWindowing() {
  for (Window* w : g_order) g_live.erase(w);
  for (Window* w : g_order) {
    registry::remove(w);
    delete w;
  }
  g_order.clear();
  for (auto& [file, w] : g_foreign) {
    g_live.erase(w);
    delete w;
  }
  g_foreign.clear();
  g_live.clear();
  g_classes.clear();
  resetMenus();
  g_active = nullptr;
  g_focus = nullptr;
  g_appActive = false;
}

}  // namespace detail

// --- Classes -------------------------------------------------------------------------

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || plat::shouldFail("RegisterClassA")) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (findClass(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_unique<WindowClass>();
  c->name = wc->lpszClassName;
  c->wc = *wc;
  c->menuName = detail::menuResourceKey(wc->lpszMenuName);
  // The copied structure still points at the caller's string, which need not outlive this call, so
  // the name is redirected to the class's own copy.
  c->wc.lpszClassName = c->name.c_str();
  g_classes.push_back(std::move(c));
  // The count already includes the new class, so the first one registered gets 0xC001.
  return static_cast<ATOM>(0xC000 + g_classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  for (auto it = g_classes.begin(); it != g_classes.end(); ++it) {
    if (className && strcasecmp((*it)->name.c_str(), className) == 0) {
      for (Window* w : g_order) {
        // A window's klass pointer would dangle if its class were erased, so a class with windows
        // stays registered.
        if (w->klass == it->get()) return FALSE;  // still in use
      }
      g_classes.erase(it);
      return TRUE;
    }
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

// --- Windows ---------------------------------------------------------------------------

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  // The window is built and entered in the lists first, then told about itself with WM_NCCREATE
  // and WM_CREATE, and shown last. Either message can end the creation, so callers must expect
  // nullptr even for valid arguments.
  WindowClass* klass = findClass(className);
  if (!klass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return nullptr;
  }
  if (plat::shouldFail("CreateWindowExA")) return nullptr;
  if ((style & WS_CHILD) && !detail::own(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto* w = new Window();
  w->pid = getpid();
  w->className = klass->name;
  w->title = windowName ? windowName : "";
  w->klass = klass;
  w->proc = klass->wc.lpfnWndProc;
  // The visible flag holds the real state. The style bit stays off until ShowWindow sets both, so
  // the window does not count as visible while WM_CREATE runs.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->parent = detail::own(parent) ? parent : nullptr;
  w->instance = instance;
  if (style & WS_CHILD) {
    // For a child window the menu argument carries its control id, not a menu handle.
    w->id = static_cast<int>(reinterpret_cast<uintptr_t>(menu));
  } else {
    // Without a menu of its own a window gets its class's menu bar.
    w->menu = menu ? menu : detail::classMenu(klass->menuName, klass->wc.hInstance);
  }
  // A default x overrides y as well, and a default width overrides the height.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = 640;
    height = 480;
  }
  // Stored relative to the parent's client area when there is a parent, otherwise in screen
  // coordinates; GetWindowRect does the conversion.
  w->rect = RECT{x, y, x + width, y + height};
  w->enabled = !(style & WS_DISABLED);
  // Must happen before the first message, since own() would otherwise reject the handle inside the
  // window's own creation handlers.
  g_live.insert(w);
  g_order.push_back(w);
  if (w->parent) {
    detail::own(w->parent)->children.push_back(w);
  } else {
    w->registryEntry = std::to_string(g_nextSerial++);
    detail::registry::add(w);
  }

  CREATESTRUCTA cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  // Handlers see the style as requested, WS_VISIBLE included, while position and size are the
  // values after the defaults were filled in.
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  LRESULT nc = SendMessageA(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs));
  // A handler may destroy the window, which deletes w, so this test must come before w is used
  // again.
  if (!detail::own(w)) return nullptr;
  if (!nc) {
    DestroyWindow(w);
    return nullptr;
  }
  LRESULT r = SendMessageA(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
  if (!detail::own(w)) return nullptr;  // destroyed while it was being created
  // WM_CREATE refuses with -1, whereas WM_NCCREATE refuses with 0.
  if (r == -1) {
    DestroyWindow(w);
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(w, SW_SHOW);
  return w;
}

// The window gets WM_DESTROY while its children still exist, then the children are destroyed, then
// it gets WM_NCDESTROY. Only after that is it unlinked and deleted, so handlers can use the handle
// up to the last message.
BOOL DestroyWindow(HWND hwnd) {
  Window* w = detail::own(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->visible && !w->parent) plat::backend::current().windowHidden(w);
  w->visible = false;
  SendMessageA(w, WM_DESTROY, 0, 0);
  if (!detail::own(w)) return TRUE;  // destroyed again from its own WM_DESTROY
  // Works on a copy because destroying a child removes it from w->children. A child may also
  // vanish through another's handler, hence the own() test.
  auto children = w->children;
  for (HWND c : children) {
    if (detail::own(c)) DestroyWindow(c);
  }
  SendMessageA(w, WM_NCDESTROY, 0, 0);
  if (!detail::own(w)) return TRUE;
  if (!w->parent) {
    detail::registry::remove(w);
    plat::backend::current().windowDestroyed(w);
  }
  removeFromParent(w);
  // The menu bar goes with its window.
  if (!w->parent && w->menu) detail::destroyWindowMenu(w->menu);
  // Queued messages and timers are dropped before the delete, so that none is left naming a freed
  // window.
  detail::dropMessagesFor(w);
  detail::dropTimersFor(w);
  g_live.erase(w);
  g_order.erase(std::remove(g_order.begin(), g_order.end(), w), g_order.end());
  if (g_active == w) g_active = nullptr;
  if (g_focus == w) g_focus = nullptr;
  delete w;
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  if (!detail::alive(hwnd)) return FALSE;
  if (hwnd->foreign) {
    // A proxy outlives its program until the next refreshForeign, so the registry is asked afresh
    // whether the entry still exists.
    for (auto& e : detail::registry::others()) {
      if (e.file == hwnd->registryEntry) return TRUE;
    }
    return FALSE;
  }
  return TRUE;
}

// A window counts as visible only if its own flag and those of its ancestors are set: a shown
// child of a hidden parent gives FALSE.
BOOL IsWindowVisible(HWND hwnd) {
  Window* w = detail::own(hwnd);
  if (!w) return FALSE;
  for (; w; w = detail::own(w->parent)) {
    if (!w->visible) return FALSE;
  }
  return TRUE;
}

// Returns whether the window was visible before the call, not whether the call succeeded. Showing
// a visible window again sends no WM_SHOWWINDOW but can still activate it.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = detail::own(hwnd);
  if (!w) return FALSE;
  BOOL wasVisible = w->visible ? TRUE : FALSE;
  if (cmd == SW_HIDE) {
    if (w->visible) {
      w->visible = false;
      w->style &= ~WS_VISIBLE;
      SendMessageA(w, WM_SHOWWINDOW, FALSE, 0);
      if (!w->parent) plat::backend::current().windowHidden(w);
    }
    return wasVisible;
  }
  if (!w->visible) {
    w->visible = true;
    w->style |= WS_VISIBLE;
    SendMessageA(w, WM_SHOWWINDOW, TRUE, 0);
    if (!detail::own(w)) return wasVisible;
    // A newly shown window needs painting, and UpdateWindow sends WM_PAINT only when this flag is
    // set.
    w->invalid = true;
    if (!w->parent) plat::backend::current().windowShown(w);
  }
  bool activates = cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA && cmd != SW_SHOWMINIMIZED && cmd != SW_MINIMIZE;
  if (activates && !w->parent) activate(w);
  return wasVisible;
}

BOOL UpdateWindow(HWND hwnd) {
  Window* w = detail::own(hwnd);
  if (!w) return FALSE;
  // The flag is not cleared here; that is left to BeginPaint or ValidateRect, called while
  // WM_PAINT is handled.
  if (w->invalid && IsWindowVisible(w)) SendMessageA(w, WM_PAINT, 0, 0);
  return TRUE;
}

// Invalidation is a single flag per window, so the rectangle and the erase argument have no
// effect. A null handle marks the program's own windows, children included.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
  if (!hwnd) {
    for (Window* w : g_order) w->invalid = true;
    return TRUE;
  }
  Window* w = detail::own(hwnd);
  if (!w) return FALSE;
  w->invalid = true;
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*) {
  Window* w = detail::own(hwnd);
  if (!w) return FALSE;
  w->invalid = false;
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = detail::own(hwnd);
  if (!w) return nullptr;
  // Cleared at the start, so an InvalidateRect made while painting survives and leads to another
  // paint.
  w->invalid = false;
  if (ps) {
    std::memset(ps, 0, sizeof *ps);
    GetClientRect(hwnd, &ps->rcPaint);
  }
  // The drawing side (GDI) supplies window device contexts; none is needed here.
  return nullptr;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

BOOL SetForegroundWindow(HWND hwnd) {
  if (!detail::alive(hwnd)) return FALSE;
  if (hwnd->foreign) return TRUE;  // bringing another program forward does nothing here
  activate(hwnd);
  return TRUE;
}

// g_active is kept while the program is in the background, so g_appActive must be checked as well.
HWND GetForegroundWindow() { return g_appActive ? g_active : nullptr; }
HWND GetActiveWindow() { return g_appActive ? g_active : nullptr; }

HWND SetActiveWindow(HWND hwnd) {
  HWND previous = g_active;
  if (detail::own(hwnd)) {
    activate(hwnd);
    // activate() may have chosen the root of hwnd, so the backend is given g_active and not the
    // argument.
    if (g_active && g_active->visible) plat::backend::current().windowActivated(g_active);
  }
  return previous;
}

HWND SetFocus(HWND hwnd) {
  HWND previous = g_focus;
  if (!hwnd) {
    g_focus = nullptr;
    return previous;
  }
  if (!detail::own(hwnd)) return nullptr;
  // Setting the focus where it already is sends no messages.
  if (previous == hwnd) return previous;
  // WM_KILLFOCUS goes out before g_focus changes and WM_SETFOCUS after it, so GetFocus names the
  // old window in the first handler and the new one in the second.
  if (detail::own(previous)) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  g_focus = hwnd;
  SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() { return detail::own(g_focus) ? g_focus : nullptr; }

BOOL BringWindowToTop(HWND hwnd) { return detail::alive(hwnd) ? TRUE : FALSE; }

namespace {

// Matches the proxies to the registry by file, so a foreign window keeps its handle from one
// search to the next. With proxies a and b and entries b and c, b is moved over, c is created, and
// a stays behind to be deleted.
void refreshForeign() {
  auto entries = detail::registry::others();
  std::map<std::string, Window*> next;
  for (auto& e : entries) {
    Window* w;
    auto it = g_foreign.find(e.file);
    if (it != g_foreign.end()) {
      w = it->second;
      g_foreign.erase(it);
    } else {
      w = new Window();
      w->foreign = true;
      w->registryEntry = e.file;
      g_live.insert(w);
    }
    w->pid = e.pid;
    w->className = e.className;
    w->title = e.title;
    next[e.file] = w;
  }
  // What is left went away: its handles stop being windows.
  for (auto& [file, w] : g_foreign) {
    g_live.erase(w);
    delete w;
  }
  g_foreign = std::move(next);
}

// Own windows come first in creation order, then foreign ones sorted by registry file.
std::vector<HWND> allTopLevel() {
  refreshForeign();
  std::vector<HWND> out = detail::ownTopLevel();
  for (auto& [file, w] : g_foreign) out.push_back(w);
  return out;
}

}  // namespace

// A null argument matches anything. Class names ignore case, titles must match exactly, and
// windows of other programs are found too.
HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  for (HWND w : allTopLevel()) {
    if (className && strcasecmp(w->className.c_str(), className) != 0) continue;
    if (windowName && w->title != windowName) continue;
    return w;
  }
  return nullptr;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  for (HWND w : allTopLevel()) {
    // The list is a snapshot, and the callback may have destroyed windows that are still to come.
    if (!detail::alive(w)) continue;
    if (!proc(w, param)) return FALSE;
  }
  return TRUE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  if (!detail::alive(hwnd)) return 0;
  // One byte is reserved for the terminator: "hello" with size 4 is stored as "hel" and returns 3.
  int n = std::min<int>(static_cast<int>(hwnd->title.size()), size - 1);
  std::memcpy(buffer, hwnd->title.data(), n);
  buffer[n] = 0;
  return n;
}

int GetWindowTextLengthA(HWND hwnd) {
  return detail::alive(hwnd) ? static_cast<int>(hwnd->title.size()) : 0;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  Window* w = detail::own(hwnd);
  if (!w) return FALSE;
  w->title = text ? text : "";
  // Only windows without a parent have a registry entry, so a child's title stays inside the
  // program.
  if (!w->parent) {
    detail::registry::update(w);
    plat::backend::current().windowChanged(w);
  }
  return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0 || !detail::alive(hwnd)) return 0;
  int n = std::min<int>(static_cast<int>(hwnd->className.size()), size - 1);
  std::memcpy(buffer, hwnd->className.data(), n);
  buffer[n] = 0;
  return n;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  if (!detail::alive(hwnd)) {
    if (processId) *processId = 0;
    return 0;
  }
  if (processId) *processId = static_cast<DWORD>(hwnd->pid);
  // One thread per program: the thread is named by its process.
  return static_cast<DWORD>(hwnd->pid);
}

HWND GetParent(HWND hwnd) {
  Window* w = detail::own(hwnd);
  return w ? w->parent : nullptr;
}

namespace {
// Not in g_live, so own() and alive() reject it. GetWindowRect and GetClientRect recognise it by
// its address instead.
Window g_desktop;
}

HWND GetDesktopWindow() { return &g_desktop; }

LONG GetWindowLongA(HWND hwnd, int index) {
  Window* w = detail::own(hwnd);
  if (!w) return 0;
  switch (index) {
    // The visible bit is added from the flag, because SetWindowLongA strips it from the stored
    // style.
    case GWL_STYLE: return static_cast<LONG>(w->style | (w->visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_WNDPROC: return static_cast<LONG>(reinterpret_cast<intptr_t>(w->proc));
    case GWL_USERDATA: return w->userData;
    case GWL_ID: return w->id;
    default: return 0;
  }
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  Window* w = detail::own(hwnd);
  if (!w) return 0;
  LONG old = GetWindowLongA(hwnd, index);
  switch (index) {
    case GWL_STYLE:
      // Visibility changes through ShowWindow, so a WS_VISIBLE bit in the new value neither shows
      // nor hides the window.
      w->style = static_cast<DWORD>(value) & ~WS_VISIBLE;
      break;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    case GWL_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(static_cast<intptr_t>(value)); break;
    case GWL_USERDATA: w->userData = value; break;
    case GWL_ID: w->id = value; break;
    default: break;
  }
  return old;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD) {
  if (!rect) return FALSE;
  int fx = 0, fy = 0;
  // The thickest matching frame wins. WS_CAPTION is made of two bits, so it is compared as a
  // whole; WS_BORDER alone must not count as a caption.
  if (style & WS_THICKFRAME) {
    fx = fy = kFrame;
  } else if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME)) {
    fx = fy = kDlgFrame;
  } else if (style & WS_BORDER) {
    fx = fy = kBorder;
  }
  // With a caption and a menu the top grows by 3 + 19 + 19 = 41, so a client area of 0, 0, 320,
  // 240 becomes -3, -41, 323, 243.
  int top = fy;
  if ((style & WS_CAPTION) == WS_CAPTION) top += kCaption;
  if (menu) top += kMenu;
  rect->left -= fx;
  rect->right += fx;
  rect->top -= top;
  rect->bottom += fy;
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

namespace {
// Client area origin inside the window rectangle.
void clientInset(Window* w, int* left, int* top, int* right, int* bottom) {
  // Growing an empty rectangle leaves just the frame: left and top come out negative and are
  // negated, right and bottom are used as they are.
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, w->style, (!(w->style & WS_CHILD) && GetMenu(w)) ? TRUE : FALSE, w->exStyle);
  *left = -r.left;
  *top = -r.top;
  *right = r.right;
  *bottom = r.bottom;
}
}  // namespace

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  if (hwnd == &g_desktop) {
    int w, h;
    plat::backend::current().desktopSize(&w, &h);
    *rect = RECT{0, 0, w, h};
    return TRUE;
  }
  Window* w = detail::own(hwnd);
  if (!w) return FALSE;
  RECT r = w->rect;
  // ClientToScreen calls back into this function for the parent, so the offsets add up through the
  // ancestors.
  if (w->parent) {
    POINT p{0, 0};
    ClientToScreen(w->parent, &p);
    r.left += p.x;
    r.right += p.x;
    r.top += p.y;
    r.bottom += p.y;
  }
  *rect = r;
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  if (hwnd == &g_desktop) return GetWindowRect(hwnd, rect);
  Window* w = detail::own(hwnd);
  if (!w) return FALSE;
  int l, t, r, b;
  clientInset(w, &l, &t, &r, &b);
  // A window smaller than its frame gets an empty client area, not a negative one. With a caption
  // and a menu, 326 by 284 outside leaves 320 by 240.
  int width = std::max<int>(0, (w->rect.right - w->rect.left) - l - r);
  int height = std::max<int>(0, (w->rect.bottom - w->rect.top) - t - b);
  *rect = RECT{0, 0, width, height};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  Window* w = detail::own(hwnd);
  if (!w || !point) return FALSE;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  int l, t, r, b;
  clientInset(w, &l, &t, &r, &b);
  point->x += wr.left + l;
  point->y += wr.top + t;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  Window* w = detail::own(hwnd);
  if (!w || !point) return FALSE;
  POINT origin{0, 0};
  // The client origin in screen coordinates is exactly the offset ClientToScreen adds, so
  // subtracting it reverses that call.
  ClientToScreen(hwnd, &origin);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  Window* w = detail::own(hwnd);
  if (!w) return FALSE;
  // The new rectangle is stored before the messages, so handlers that query the window see its new
  // place. WM_SIZE carries the client size, not the outer size given here.
  w->rect = RECT{x, y, x + width, y + height};
  SendMessageA(w, WM_MOVE, 0, MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y)));
  RECT c;
  GetClientRect(hwnd, &c);
  SendMessageA(w, WM_SIZE, 0, MAKELPARAM(static_cast<unsigned>(c.right), static_cast<unsigned>(c.bottom)));
  if (repaint) w->invalid = true;
  if (!w->parent) plat::backend::current().windowChanged(w);
  return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = detail::own(hwnd);
  if (!w) return FALSE;
  // Only the topmost state is tracked; other insertAfter values do not change any order.
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_TOPMOST) w->topmost = true;
    if (insertAfter == HWND_NOTOPMOST) w->topmost = false;
  }
  // Whatever the flags exclude is filled from the current rectangle, so MoveWindow can be used for
  // a move, a resize or both.
  int nx = (flags & SWP_NOMOVE) ? w->rect.left : x;
  int ny = (flags & SWP_NOMOVE) ? w->rect.top : y;
  int nw = (flags & SWP_NOSIZE) ? (w->rect.right - w->rect.left) : cx;
  int nh = (flags & SWP_NOSIZE) ? (w->rect.bottom - w->rect.top) : cy;
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    MoveWindow(hwnd, nx, ny, nw, nh, TRUE);
  } else if (!w->parent) {
    plat::backend::current().windowChanged(w);
  }
  // The WM_MOVE and WM_SIZE handlers may have destroyed the window.
  if (!detail::own(w)) return TRUE;
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = detail::own(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = w->enabled ? FALSE : TRUE;
  bool now = enable != FALSE;
  // WM_ENABLE is sent only on a real change, after the flag and the style bit agree. The return
  // value is TRUE if the window was disabled before.
  if (now != w->enabled) {
    w->enabled = now;
    if (now) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
    SendMessageA(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = detail::own(hwnd);
  return (w && w->enabled) ? TRUE : FALSE;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = detail::own(hwnd);
  return w ? w->id : 0;
}

int GetSystemMetrics(int index) {
  int w, h;
  plat::backend::current().desktopSize(&w, &h);
  switch (index) {
    case SM_CXSCREEN: return w;
    case SM_CYSCREEN: return h;
    case SM_CXFULLSCREEN: return w;
    // The area left under a caption: a desktop 480 high gives 461.
    case SM_CYFULLSCREEN: return h - kCaption;
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER: return kBorder;
    case SM_CYBORDER: return kBorder;
    case SM_CXDLGFRAME: return kDlgFrame;
    case SM_CYDLGFRAME: return kDlgFrame;
    case SM_CXFRAME: return kFrame;
    case SM_CYFRAME: return kFrame;
    case SM_CYMENU: return kMenu;
    case SM_SWAPBUTTON: return 0;
    default: return 0;
  }
}

}  // namespace plat::win
