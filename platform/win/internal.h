// Records of the windowing core shared by its source files (not for programs).
// Windows and focus are in window.cpp, the queue and modal loops in queue.cpp, the
// input reset in input.cpp, the window registry in registry.cpp, menus in menu.cpp,
// host files and the process exit in files.cpp, text conversion in user_misc.cpp.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace plat::win {

struct Module {
  std::string name;  // "" for the program itself, else the library file name
  std::string windowsName;  // a loaded library: its Windows name, lower case ("padsetup.dll")
  void* dl = nullptr;
  bool builtin = false;
  int refs = 1;
};

struct WindowClass {
  std::string name;
  WNDCLASSA wc{};
  std::string menuName;
};

struct Window {
  uint32_t magic = 0x57494E44;  // "WIND"
  bool foreign = false;         // a window of another process, seen through the registry
  pid_t pid = 0;
  std::string className;
  std::string title;
  WindowClass* klass = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;
  HMENU menu = nullptr;
  int id = 0;
  HINSTANCE instance = nullptr;
  RECT rect{};  // screen coordinates (top level) or parent client coordinates (child)
  bool visible = false;
  bool enabled = true;
  bool invalid = false;
  bool topmost = false;
  LONG userData = 0;
  std::string registryEntry;  // file name in the window registry (top-level windows)
  std::vector<HWND> children;
};

namespace detail {

// Live windows of this process (and foreign ones seen lately).
bool alive(HWND hwnd);
Window* own(HWND hwnd);  // nullptr unless a live window of this process
std::vector<HWND> ownTopLevel();
// The program's main window: its first live top-level window.
HWND mainWindow();
// The window that receives keyboard input.
HWND inputTarget();

// Queue access for the input side.
void postInput(const MSG& msg);
void dropMessagesFor(HWND hwnd);
void dropTimersFor(HWND hwnd);
void resetQueue();
void resetInput();
// Activation changes from the host.
void hostFocus(bool active);

// Idle turns of the message loop so far.
long idleTurns();

// Modal dialogs (platform/dialog): while one is up, the closes the platform makes for
// the program (the frame limit, a loop that can never get a message, the host closing
// a window) go to the topmost modal dialog instead of the main window, and are made
// again once it is gone.
void pushModal(HWND dialog);
void popModal(HWND dialog);
HWND modalWindow();
// Where such a close goes: the topmost modal dialog, else the main window.
HWND closeTarget();

// The registry of live top-level windows of every process of this user.
namespace registry {
struct Entry {
  std::string file;
  pid_t pid;
  std::string className;
  std::string title;
};
void add(Window* w);
void update(Window* w);
void remove(Window* w);
std::vector<Entry> others();
// Around an exec: the process keeps its id, so its entries must go first.
void suspendOwn();
void resumeOwn();
std::string folder();
}  // namespace registry

// Menus: the lookup key of a menu resource name ("#101", or the upper-cased name; ""
// for none), a window's class menu built from the resource, and the menu bar that
// goes with its window.
std::string menuResourceKey(LPCSTR name);
HMENU classMenu(const std::string& menuKey, HINSTANCE instance);
void destroyWindowMenu(HMENU menu);
// Tests: every menu freed (the windows that held them are gone).
void resetMenus();
// The messages of a menu mode on the top-level window `window`, in the order the
// system sends them: menuLoopBegin sends WM_ENTERMENULOOP and WM_INITMENU (its
// bar), menuPopupInit WM_INITMENUPOPUP before a drop-down at `position` of its
// parent opens, menuLoopEnd WM_EXITMENULOOP and then posts WM_COMMAND with
// `command` (none for 0). Those that return false found the window gone.
bool menuLoopBegin(HWND window);
bool menuPopupInit(HWND window, HMENU popup, int position);
void menuLoopEnd(HWND window, UINT command);
// The default window procedure's part for the menu bar (WM_SYSKEYUP, WM_SYSCHAR,
// WM_SYSCOMMAND with SC_KEYMENU or SC_MOUSEMENU); false for every other message.
bool menuDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The folder of the running program's own file (where a link it was started
// through leads); GetModuleFileNameA reports the path it was started from.
std::string realProgramHostFolder();

// Reads a whole host file.
bool readHostFile(const std::string& hostPath, std::string* out);
// Reads a whole host file of at most `limit` bytes; a larger one is not read and
// sets `tooLarge` (when given).
bool readHostFile(const std::string& hostPath, std::string* out, size_t limit, bool* tooLarge);
// Puts `bytes` in the place of the host file `path` so that the old file stays
// whole until the new one has been written: they go into a new file beside it
// (made for this write only, never through a link), which is renamed over the old
// one once every byte was written and the file closed without an error. A failure
// leaves the old file (or no file) as it was, removes the new one and answers
// false with errno set. `mode` is the new file's permissions when there was none;
// an old file's permissions are kept.
bool replaceHostFile(const std::string& path, const std::string& bytes, unsigned mode = 0666);
// Log lines for file opens and closes.
void logFileOpen(const char* name, const char* mode, bool ok);
// Text in the programs' code page (Shift-JIS is a superset of ASCII) as UTF-8.
std::string ansiToUtf8(const std::string& text);
// End of the process: registry entries removed, log flushed.
void processExit();
// Drops the records of other programs' windows (at the end of the process).
void forgetForeignWindows();
// Tests: forget every window, class, timer and queued message.
void resetWindowing();

}  // namespace detail
}  // namespace plat::win
