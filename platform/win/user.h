// Windows, classes, the message queue, timers, accelerators, message boxes,
// cursor, keyboard state and system metrics.
// Windows, classes, painting, focus and system metrics are in window.cpp; the queue,
// timers and accelerators in queue.cpp; menus in menu.cpp; cursor and keyboard in
// input.cpp; message boxes, stock objects and strings in user_misc.cpp.
#pragma once

#include <cstdarg>

#include "platform/win/types.h"

namespace plat::win {

// --- Classes and windows ---------------------------------------------------
ATOM RegisterClassA(const WNDCLASSA* wc);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
inline HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                          HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL UpdateWindow(HWND hwnd);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
BOOL BringWindowToTop(HWND hwnd);
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param);
int GetWindowTextA(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextLengthA(HWND hwnd);
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
int GetClassNameA(HWND hwnd, LPSTR buffer, int size);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
HWND GetParent(HWND hwnd);
HWND GetDesktopWindow();
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
int GetDlgCtrlID(HWND hwnd);

// --- Messages ----------------------------------------------------------------
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LONG GetMessageTime();

// --- Timers ----------------------------------------------------------------------
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// --- Accelerators ----------------------------------------------------------------
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
int TranslateAcceleratorA(HWND hwnd, HACCEL table, MSG* msg);

// --- Menus ---------------------------------------------------------------------------
// A menu bar or popup: a list of items, each a command (id and caption), a separator
// or a popup. Items are found by command id (in the popups too) or by position.
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
// The menu resource `name` of the module (see RegisterMenuResource).
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
// Destroys the menu and its popups.
BOOL DestroyMenu(HMENU menu);
// Attaches a menu bar to a top-level window (nullptr removes it); the client area
// gives up the bar's height.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// The command id at a position; -1 (as UINT) for a popup or no item.
UINT GetMenuItemID(HMENU menu, int position);
// The previous check state (MF_CHECKED or MF_UNCHECKED), or -1 (as DWORD) when there
// is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The previous enable state (MF_ENABLED, MF_GRAYED, MF_DISABLED), or -1.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
// The item's flags (MF_CHECKED, MF_GRAYED, MF_POPUP, ...), or -1.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);

// --- Message boxes -----------------------------------------------------------------
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// --- Cursor, mouse and keyboard ----------------------------------------------------
int ShowCursor(BOOL show);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
BOOL SetCursorPos(int x, int y);
BOOL GetCursorPos(POINT* point);
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(RECT* rect);
SHORT GetAsyncKeyState(int vk);
SHORT GetKeyState(int vk);
int GetSystemMetrics(int index);

// --- Stock GDI objects (the brush of a window class) -----------------------------
HGDIOBJ GetStockObject(int index);
// The stock index of an object made by GetStockObject, or -1.
int StockObjectIndex(HGDIOBJ object);

// --- Strings -------------------------------------------------------------------------
DWORD CharUpperBuffA(LPSTR text, DWORD length);
LPSTR CharUpperA(LPSTR text);
// Formats at most 1024 characters, as the platform's own formatter does.
int wsprintfA(LPSTR out, LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
int wvsprintfA(LPSTR out, LPCSTR format, va_list args);

// --- Resources of a module -----------------------------------------------------------
// A program (or library) declares its accelerator tables here, usually from a
// static initialiser; LoadAcceleratorsA finds them by module and name or number.
// `module` is the module's file name ("padsetup.dll"), or nullptr for the program.
void RegisterAcceleratorResource(LPCSTR module, LPCSTR name, const ACCEL* entries, int count);
// A menu resource as its items in order: a popup's items follow it, and MF_END marks
// the last item of each list (the menu bar's last item too).
struct MenuResourceItem {
  UINT flags;  // MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED, MF_END
  UINT id;
  LPCSTR text;
};
void RegisterMenuResource(LPCSTR module, LPCSTR name, const MenuResourceItem* items, int count);

}  // namespace plat::win
