// A program with a menu bar: "&Game" { "&Start" 101, "&Locked" 102 (grayed),
// separator, "E&xit" 103 }, "&Option" { "&Size" { "&Normal" 201 (checked),
// "&Double" 202 } }. The platform log has a "demo" line for each menu message the
// window gets; Exit ends the program with 5.
#include "platform/win/runtime.h"
#include "platform/win/user.h"

using namespace plat::win;

namespace {

// The tree is written flat, depth first: an MF_POPUP entry is followed directly by its own items,
// and MF_END marks the last entry of a level. "&Option" and "&Size" carry both flags, being the
// last of their levels and the parents of the next, so the MF_END on "&Double" closes the
// innermost list.
const MenuResourceItem kMenu[] = {
    {MF_POPUP, 0, "&Game"},
    {0, 101, "&Start"},
    {MF_GRAYED, 102, "&Locked"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, 103, "E&xit"},
    {MF_POPUP | MF_END, 0, "&Option"},
    {MF_POPUP | MF_END, 0, "&Size"},
    {MF_CHECKED, 201, "&Normal"},
    {MF_END, 202, "&Double"},
};

// Choosing Exit runs through three steps: WM_COMMAND 103 destroys the window, WM_DESTROY posts the
// quit message with 5, and the loop in WinMain then stops and returns that 5.
LRESULT DemoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ENTERMENULOOP: plat::logf("demo", "entermenuloop"); return 0;
    case WM_INITMENU: plat::logf("demo", "initmenu"); return 0;
    case WM_INITMENUPOPUP: plat::logf("demo", "initmenupopup pos=%d", LOWORD(lParam)); return 0;
    case WM_EXITMENULOOP: plat::logf("demo", "exitmenuloop"); return 0;
    case WM_COMMAND:
      plat::logf("demo", "command id=%u", LOWORD(wParam));
      if (LOWORD(wParam) == 103) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: PostQuitMessage(5); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, char*, int show) {
  // Comes before the window is created, because the class names menu 1 and the bar is built from
  // this table.
  RegisterMenuResource(nullptr, MAKEINTRESOURCEA(1), kMenu, int(sizeof kMenu / sizeof kMenu[0]));
  WNDCLASSA wc{};
  wc.lpfnWndProc = DemoProc;
  wc.hInstance = instance;
  wc.lpszClassName = "MenuDemo";
  wc.lpszMenuName = MAKEINTRESOURCEA(1);
  if (!RegisterClassA(&wc)) return 1;
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT r{0, 0, 320, 200};
  // TRUE adds the height of a menu bar, so the client area stays 320 by 200 below it.
  AdjustWindowRect(&r, style, TRUE);
  HWND hwnd = CreateWindowExA(0, "MenuDemo", "Menu Demo", style, 0, 0, r.right - r.left, r.bottom - r.top, nullptr,
                              nullptr, instance, nullptr);
  if (!hwnd) return 1;
  ShowWindow(hwnd, show);
  MSG m;
  // Stops on 0, which is WM_QUIT, and also on -1, the error result, which a plain truth test would
  // take for a message.
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return static_cast<int>(m.wParam);
}
