// The message queue, message retrieval and dispatch, timers, the default window
// procedure and accelerator tables.
//
// Retrieval order is the platform's: posted messages, then WM_QUIT once it was
// asked for, then input (keys and mouse), then WM_PAINT for a window that needs
// painting, then WM_TIMER for a timer that is due. WM_PAINT stays until the window
// is validated; a due timer gives one WM_TIMER and is rearmed when it is removed.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/backend.h"
#include "platform/win/internal.h"
#include "platform/win/kernel.h"
#include "platform/win/user.h"

namespace plat::win {

// An HACCEL is the address of one of these. g_accelTables owns them, so a handle lives until
// DestroyAcceleratorTable or resetQueue frees its table.
struct AccelTable {
  std::vector<ACCEL> entries;
  bool fromResource = false;
};

namespace {

// findMessage looks here before it looks at g_input, so a message put here overtakes keys and
// mouse moves that are already waiting.
std::deque<MSG> g_posted;
std::deque<MSG> g_input;
// WM_QUIT is a flag, not a queue entry: messages posted even after PostQuitMessage still come out
// first, and two requests before retrieval give one WM_QUIT with the later code.
bool g_quit = false;
int g_quitCode = 0;
// Counts the retrievals without a window filter that found nothing. The frame limit is measured by
// it, and runDue receives it for the input script.
long g_idleTurns = 0;
bool g_framesClosePosted = false;
bool g_deadlockClosePosted = false;
LONG g_lastMessageTime = 0;
std::vector<HWND> g_modal;  // modal dialogs, innermost last

// The pair of hwnd and id identifies a timer. Times are in microseconds, and dueUs is a point on
// the scale of plat::clock::peekUs.
struct Timer {
  HWND hwnd;
  UINT_PTR id;
  uint64_t periodUs;
  uint64_t dueUs;
  TIMERPROC proc;
};
std::vector<Timer> g_timers;
UINT_PTR g_nextThreadTimer = 0x7FF0;

struct AccelResource {
  std::string module;
  std::string name;  // "#<n>" for a numbered resource, else upper-cased name
  std::vector<ACCEL> entries;
};
// The function-local static is built on first use, so a resource may be registered from another
// file's static initializer whatever the initialization order.
std::vector<AccelResource>& accelResources() {
  static std::vector<AccelResource> r;
  return r;
}
// Holding pointers keeps each table at its address when the vector grows or loses another entry,
// which the handles given out depend on.
std::vector<std::unique_ptr<AccelTable>> g_accelTables;

// Gives registration and lookup one spelling: the number 5 and the string "#5" both become "#5",
// and "main" becomes "MAIN".
std::string resourceKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  std::string s = name;
  if (!s.empty() && s[0] == '#') return s;
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// No filter accepts all messages, and the handle value -1 accepts just those without a window.
// Otherwise the parent chain is climbed, so a message for a grandchild passes its grandparent's
// filter.
bool matchesWindow(const MSG& m, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return m.hwnd == nullptr;
  for (HWND h = m.hwnd; h; h = GetParent(h)) {
    if (h == filter) return true;
  }
  return false;
}

// Both ends are inclusive, and 0 with 0 means no limit.
bool matchesRange(UINT message, UINT lo, UINT hi) {
  if (lo == 0 && hi == 0) return true;
  return message >= lo && message <= hi;
}

void stamp(MSG* m) {
  m->time = static_cast<DWORD>(plat::clock::peekUs() / 1000);
  POINT p;
  GetCursorPos(&p);
  m->pt = p;
}

// Takes the oldest message that passes both filters. Those skipped keep their places, so a
// filtered retrieval does not reorder the rest.
bool takeFrom(std::deque<MSG>& q, MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!matchesWindow(*it, filter) || !matchesRange(it->message, lo, hi)) continue;
    *out = *it;
    if (remove) q.erase(it);
    return true;
  }
  return false;
}

// WM_PAINT is made up on the spot from a window's invalid state and is not stored, so there is no
// remove parameter: validating the window is what ends it.
bool takePaint(MSG* out, HWND filter, UINT lo, UINT hi) {
  if (!matchesRange(WM_PAINT, lo, hi)) return false;
  for (HWND w : detail::ownTopLevel()) {
    // An explicit stack walks the window tree. A parent is tested before its children, and the
    // child pushed last is tested first.
    std::vector<HWND> stack{w};
    while (!stack.empty()) {
      HWND h = stack.back();
      stack.pop_back();
      Window* win = detail::own(h);
      if (!win) continue;
      if (win->invalid && IsWindowVisible(h) && (!filter || h == filter || GetParent(h) == filter)) {
        *out = MSG{h, WM_PAINT, 0, 0, 0, {0, 0}};
        return true;
      }
      for (HWND c : win->children) stack.push_back(c);
    }
  }
  return false;
}

// Among the timers already due, the one waiting longest wins; on a tie the earlier entry in
// g_timers does. Without remove, dueUs stays as it was and the timer is still due on the next
// look.
bool takeTimer(MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
  if (!matchesRange(WM_TIMER, lo, hi)) return false;
  uint64_t now = plat::clock::peekUs();
  Timer* best = nullptr;
  for (Timer& t : g_timers) {
    if (t.dueUs > now) continue;
    if (filter && t.hwnd != filter) continue;
    if (!best || t.dueUs < best->dueUs) best = &t;
  }
  if (!best) return false;
  *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), 0, {0, 0}};
  // Counting from now drops the periods that were missed: a 10 ms timer due at 100 ms but taken at
  // 135 ms is next due at 145 ms, with no burst to catch up.
  if (remove) best->dueUs = now + best->periodUs;
  return true;
}

// One look at every source, in order.
bool findMessage(MSG* msg, HWND hwnd, UINT lo, UINT hi, bool remove, bool timers = true) {
  if (takeFrom(g_posted, msg, hwnd, lo, hi, remove)) return true;
  // The window filter is not consulted, so a loop that retrieves for one window still sees the
  // quit request.
  if (g_quit && matchesRange(WM_QUIT, lo, hi)) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0, 0, {0, 0}};
    if (remove) g_quit = false;
    return true;
  }
  if (takeFrom(g_input, msg, hwnd, lo, hi, remove)) {
    // By now the move is out of g_input and copied to msg, so a handler that retrieves messages
    // itself cannot receive the same move again.
    if (remove && msg->message == WM_MOUSEMOVE && detail::own(msg->hwnd)) {
      // The cursor shape is asked for before every mouse move reaches the window.
      SendMessageA(msg->hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg->hwnd), MAKELPARAM(1, WM_MOUSEMOVE));
    }
    return true;
  }
  if (takePaint(msg, hwnd, lo, hi)) return true;
  if (timers && takeTimer(msg, hwnd, lo, hi, remove)) return true;
  return false;
}

void gatherHostEvents() {
  plat::backend::current().pump();
  // The script clock is in milliseconds and starts at clockStart; GetMessageA takes the same
  // offset off again to work out when to wake.
  uint32_t now = static_cast<uint32_t>(plat::settings().clockStart + plat::clock::peekUs() / 1000);
  plat::script::runDue(g_idleTurns, now);
}

// A turn of the loop that found nothing.
void idleTurn() {
  ++g_idleTurns;
  long frames = plat::settings().frames;
  // A negative limit means none. With frames at 3, the third empty turn asks for the close, and
  // g_framesClosePosted keeps later turns from asking the program again.
  if (frames >= 0 && g_idleTurns >= frames && !g_framesClosePosted) {
    HWND modal = detail::modalWindow();
    if (modal) {
      // The dialog is closed first; the program's close follows on a later turn.
      plat::logf("frames", "limit=%ld close=dialog", frames);
      PostMessageA(modal, WM_CLOSE, 0, 0);
      // g_framesClosePosted is still false here, so the next empty turn comes back to close
      // another dialog or, when none is left, the main window.
      return;
    }
    g_framesClosePosted = true;
    HWND main = detail::mainWindow();
    plat::logf("frames", "limit=%ld close=%d", frames, main ? 1 : 0);
    if (main) {
      PostMessageA(main, WM_CLOSE, 0, 0);
    } else {
      PostQuitMessage(0);
    }
  }
}

// UINT64_MAX stands for no timer at all; GetMessageA tests for that value.
uint64_t nextTimerDue() {
  uint64_t best = UINT64_MAX;
  for (const Timer& t : g_timers) best = std::min(best, t.dueUs);
  return best;
}

}  // namespace

namespace detail {

long idleTurns() { return g_idleTurns; }

void pushModal(HWND dialog) { g_modal.push_back(dialog); }

// Removes the dialog wherever it stands in the stack, so dialogs need not end in the reverse of
// the order they began.
void popModal(HWND dialog) { g_modal.erase(std::remove(g_modal.begin(), g_modal.end(), dialog), g_modal.end()); }

// Dialogs whose windows are gone are dropped from the top first, so a dialog destroyed without
// popModal does not hide the one beneath it.
HWND modalWindow() {
  while (!g_modal.empty() && !own(g_modal.back())) g_modal.pop_back();
  return g_modal.empty() ? nullptr : g_modal.back();
}

HWND closeTarget() {
  HWND modal = modalWindow();
  return modal ? modal : mainWindow();
}

void postInput(const MSG& m) {
  MSG msg = m;
  stamp(&msg);
  // Just the newest entry is compared: after move, button, move the second move is kept apart, so
  // the button stays between the two positions.
  if (msg.message == WM_MOUSEMOVE && !g_input.empty() && g_input.back().message == WM_MOUSEMOVE &&
      g_input.back().hwnd == msg.hwnd) {
    g_input.back() = msg;  // moves are merged: only the latest position counts
    return;
  }
  g_input.push_back(msg);
}

// Goes by the exact handle: messages for child windows and those without a window stay queued.
void dropMessagesFor(HWND hwnd) {
  auto drop = [hwnd](std::deque<MSG>& q) {
    q.erase(std::remove_if(q.begin(), q.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }), q.end());
  };
  drop(g_posted);
  drop(g_input);
}

void dropTimersFor(HWND hwnd) {
  g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                 g_timers.end());
}

// Handles to accelerator tables are invalid after this, while the resources in accelResources stay
// registered and can be loaded again.
void resetQueue() {
  g_posted.clear();
  g_input.clear();
  g_quit = false;
  g_quitCode = 0;
  g_idleTurns = 0;
  g_framesClosePosted = false;
  g_deadlockClosePosted = false;
  g_timers.clear();
  g_accelTables.clear();
  g_modal.clear();
}

}  // namespace detail

// --- Posting and sending -----------------------------------------------------------

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !detail::alive(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The caller is told the post succeeded although nothing is queued for a window of another
  // program.
  if (hwnd && hwnd->foreign) return TRUE;  // nothing crosses programs
  MSG m{hwnd, msg, wParam, lParam, 0, {0, 0}};
  stamp(&m);
  g_posted.push_back(m);
  return TRUE;
}

// Calls the window procedure at once on the caller's stack and bypasses the queues. A window that
// is gone or has no procedure gives 0, which looks the same as a handler's 0.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = detail::own(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  g_quit = true;
  g_quitCode = exitCode;
}

// --- Retrieval ---------------------------------------------------------------------------

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  bool remove = (removeFlags & PM_REMOVE) != 0;
  MSG m{};
  // A timer comes only when nothing else waits: the host's events (input, and the
  // notices of clocked sources such as a movie's end) are gathered before a due timer
  // is taken, so that a timer that is always due cannot keep them out.
  if (!findMessage(&m, hwnd, filterMin, filterMax, remove, false)) {
    gatherHostEvents();
    if (!findMessage(&m, hwnd, filterMin, filterMax, remove)) {
      // A filtered look that finds nothing says little about the whole program, so it does not
      // count towards the frame limit or the script's turns.
      if (!hwnd) idleTurn();
      return FALSE;
    }
  }
  if (msg) *msg = m;
  g_lastMessageTime = static_cast<LONG>(m.time);
  return TRUE;
}

// Blocks until a message passes the filters. msg must not be null, because the message is read
// back from it to turn WM_QUIT into FALSE.
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  for (;;) {
    if (PeekMessageA(msg, hwnd, filterMin, filterMax, PM_REMOVE)) {
      return msg->message == WM_QUIT ? FALSE : TRUE;
    }
    // Nothing yet: wait for the host, the next timer or the next scripted event.
    uint64_t now = plat::clock::peekUs();
    uint64_t due = nextTimerDue();
    uint32_t scriptMs = 0;
    bool scripted = plat::script::pending(&scriptMs);
    uint64_t wakeUs = due;
    if (scripted) {
      // Brings the script's time to the scale of the timers: with clockStart at 5000, an event at
      // 5250 is due at 250000 us. An event at or before the start is due at 0, that is, at once.
      uint64_t scriptUs =
          scriptMs > plat::settings().clockStart ? uint64_t(scriptMs - plat::settings().clockStart) * 1000 : 0;
      wakeUs = std::min(wakeUs, scriptUs);
    }
    bool headless = plat::clock::isVirtual();
    if (headless && !scripted && due == UINT64_MAX && plat::settings().frames < 0 && !g_deadlockClosePosted) {
      // Nothing can ever arrive: end the program through its own close path instead
      // of waiting forever (a modal dialog is closed first).
      if (HWND modal = detail::modalWindow()) {
        plat::logf("deadlock", "close=dialog");
        PostMessageA(modal, WM_CLOSE, 0, 0);
        // g_deadlockClosePosted is left unset, so once the dialog has gone the same test can still
        // close the main window.
        continue;
      }
      // Set before the close is posted, so a program that ignores WM_CLOSE is asked once and the
      // loop then goes on waiting.
      g_deadlockClosePosted = true;
      HWND main = detail::mainWindow();
      plat::logf("deadlock", "close=%d", main ? 1 : 0);
      if (main) {
        PostMessageA(main, WM_CLOSE, 0, 0);
      } else {
        PostQuitMessage(0);
      }
      continue;
    }
    uint64_t waitUs = wakeUs > now ? wakeUs - now : 0;
    // With a virtual clock the wait runs to the wake time in one step, kept between 1 ms and 1 s:
    // 250 ms away gives 250, 0.3 ms gives 1, and no known wake time gives 1000.
    if (headless) waitUs = std::min<uint64_t>(std::max<uint64_t>(waitUs, 1000), 1000000);
    // In real time the wait is cut to 10 ms, so a timer 250 ms away is reached over many rounds
    // and the host's events are gathered in each.
    uint32_t waitMs = static_cast<uint32_t>(std::min<uint64_t>(waitUs / 1000, 10));
    plat::backend::current().wait(headless ? static_cast<uint32_t>(waitUs / 1000) : waitMs);
  }
}

// Leaves the message in place for the caller to retrieve. After one wait it returns TRUE whether
// or not something arrived, so callers must look again.
BOOL WaitMessage() {
  MSG m;
  if (PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  plat::backend::current().wait(10);
  return TRUE;
}

LONG GetMessageTime() { return g_lastMessageTime; }

namespace {

// Maps a virtual key to its character on a US keyboard layout; 0 means the key has none.
char charForKey(int vk, bool shift, bool caps) {
  if (vk >= 'A' && vk <= 'Z') {
    // Shift and Caps Lock cancel each other: with both on, the A key gives 'a'. Caps Lock has no
    // effect on the other keys.
    bool upper = shift != caps;
    return static_cast<char>(upper ? vk : vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9') {
    if (!shift) return static_cast<char>(vk);
    // Indexed by the digit, which is why ')' for 0 comes first: Shift with 2 picks index 2, '@'.
    static const char shifted[] = ")!@#$%^&*(";
    return shifted[vk - '0'];
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    default: return 0;
  }
}

}  // namespace

// Works from the key state at the time of the call, so it belongs right after retrieval and before
// dispatch. The key message itself is left unchanged for DispatchMessageA.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  int vk = static_cast<int>(msg->wParam);
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  char c = charForKey(vk, shift, caps);
  // Ctrl with a letter gives the control codes 1 to 26 whatever Shift and Caps Lock say: Ctrl+C is
  // 3.
  if (ctrl && vk >= 'A' && vk <= 'Z') c = static_cast<char>(vk - 'A' + 1);
  if (!c) return FALSE;
  MSG ch = *msg;
  ch.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  ch.wParam = static_cast<unsigned char>(c);
  // The character comes right after its key, before any later message.
  g_posted.push_front(ch);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // takeTimer carries the timer's callback in lParam. When there is one it is called instead of
  // the window procedure, even for a timer without a window.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(plat::clock::peekUs() / 1000));
    return 0;
  }
  Window* w = detail::own(msg->hwnd);
  if (!w || !w->proc) return 0;
  // The procedure may destroy its own window, so w must not be used after this call.
  LRESULT r = w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  return r;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = detail::own(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    // Without this, a window that does not handle WM_PAINT would stay invalid, and takePaint would
    // return it again and again, ahead of the timers.
    case WM_PAINT: ValidateRect(hwnd, nullptr); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR: return FALSE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
      return 0;
    case WM_GETTEXT: {
      if (!lParam || wParam == 0) return 0;
      return GetWindowTextA(hwnd, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    }
    case WM_SETTEXT:
      SetWindowTextA(hwnd, reinterpret_cast<LPCSTR>(lParam));
      return TRUE;
    case WM_SYSKEYDOWN:
      // Bit 29 of lParam is set while Alt is held. Alt+F4 in a child control closes the top window
      // by way of SC_CLOSE, which a program can intercept in its WM_SYSCOMMAND.
      if (wParam == VK_F4 && (lParam & (1 << 29))) {
        HWND top = hwnd;
        while (GetParent(top)) top = GetParent(top);
        SendMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      detail::menuDefault(hwnd, msg, wParam, lParam);
      return 0;
    case WM_SYSCOMMAND:
      // The menu commands are taken first. For the rest, the low four bits of wParam are masked
      // off before the compare, as the system uses them itself.
      if (detail::menuDefault(hwnd, msg, wParam, lParam)) return 0;
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    default: return 0;
  }
}

// --- Timers ----------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (hwnd && !detail::own(hwnd)) return 0;
  if (plat::shouldFail("SetTimer")) return 0;
  // A timer without a window ignores the caller's id and gets a fresh one, so the search below
  // finds no match and a new entry is added.
  if (!hwnd) id = g_nextThreadTimer++;
  // An elapse of 0 becomes 1 ms, so a rearmed timer is always due later than the moment it was
  // taken.
  uint64_t period = static_cast<uint64_t>(std::max<UINT>(elapseMs, 1)) * 1000;
  uint64_t due = plat::clock::peekUs() + period;
  for (Timer& t : g_timers) {
    // Setting a timer that already runs restarts it with the new period and callback, so a window
    // has one timer per id.
    if (t.hwnd == hwnd && t.id == id) {
      t.periodUs = period;
      t.dueUs = due;
      t.proc = proc;
      return hwnd ? (id ? id : 1) : id;
    }
  }
  g_timers.push_back(Timer{hwnd, id, period, due, proc});
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  for (auto it = g_timers.begin(); it != g_timers.end(); ++it) {
    if (it->hwnd == hwnd && it->id == id) {
      g_timers.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

// --- Accelerators ----------------------------------------------------------------------------

void RegisterAcceleratorResource(LPCSTR module, LPCSTR name, const ACCEL* entries, int count) {
  AccelResource r;
  r.module = module ? module : "";
  for (char& c : r.module) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  r.name = resourceKey(name);
  // The entries are copied, so the caller's array need not outlive the call.
  r.entries.assign(entries, entries + count);
  accelResources().push_back(std::move(r));
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
  std::string module = ModuleName(instance);
  std::string key = resourceKey(name);
  if (plat::shouldFail("LoadAcceleratorsA")) return nullptr;
  // The first registration wins when two share a module and name.
  for (auto& r : accelResources()) {
    if (r.module == module && r.name == key) {
      auto t = std::make_unique<AccelTable>();
      // A copy for each load: destroying one loaded table leaves the resource and other loads of
      // it intact.
      t->entries = r.entries;
      t->fromResource = true;
      g_accelTables.push_back(std::move(t));
      return g_accelTables.back().get();
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
  if (!entries || count <= 0) return nullptr;
  auto t = std::make_unique<AccelTable>();
  t->entries.assign(entries, entries + count);
  g_accelTables.push_back(std::move(t));
  return g_accelTables.back().get();
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  for (auto it = g_accelTables.begin(); it != g_accelTables.end(); ++it) {
    if (it->get() == table) {
      g_accelTables.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

int TranslateAcceleratorA(HWND hwnd, HACCEL table, MSG* msg) {
  if (!table || !msg || !detail::own(hwnd)) return 0;
  bool found = false;
  // The handle is matched by address against the live tables before its entries are read; one that
  // matches none translates nothing.
  for (auto& t : g_accelTables) found = found || t.get() == table;
  if (!found) return 0;
  bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool charMsg = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!keyDown && !charMsg) return 0;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool alt = (msg->lParam & (1 << 29)) != 0 || GetKeyState(VK_MENU) < 0;
  for (const ACCEL& a : table->entries) {
    if (a.fVirt & FVIRTKEY) {
      if (!keyDown || a.key != msg->wParam) continue;
      // Modifiers must match exactly, both ways: an entry for Ctrl+S does not fire on
      // Ctrl+Shift+S.
      if (((a.fVirt & FSHIFT) != 0) != shift) continue;
      if (((a.fVirt & FCONTROL) != 0) != ctrl) continue;
      if (((a.fVirt & FALT) != 0) != alt) continue;
    } else {
      if (!charMsg || a.key != msg->wParam) continue;
      // Character entries are looser: Alt is required when the entry names it but not refused when
      // it does not, and Shift and Ctrl are not compared, since they already shaped the character.
      if ((a.fVirt & FALT) && !alt) continue;
    }
    // Sent, not posted, so the command has been handled when this returns. The 1 in the high word
    // tells an accelerator from a menu choice, which has 0 there. Callers skip translation and
    // dispatch on a nonzero result.
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}

}  // namespace plat::win
