// A small program for the platform's process tests. It opens one window of the
// class and title given on its command line ("<class> <title> [show]"), logs
// every message the window gets, and ends on WM_CLOSE or Escape.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

using namespace plat::win;

namespace {

LRESULT ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      plat::logf("probe", "msg=0x%x vk=0x%x lparam=0x%lx", msg, static_cast<unsigned>(wParam),
                 static_cast<unsigned long>(lParam));
      if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) DestroyWindow(hwnd);
      return 0;
    case WM_ACTIVATEAPP:
      plat::logf("probe", "msg=activateapp active=%d", static_cast<int>(wParam));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, char* commandLine, int show) {
  char cls[128] = "ProbeClass", title[128] = "Probe";
  int visible = 0;
  std::sscanf(commandLine, "%127s %127s %d", cls, title, &visible);
  WNDCLASSA wc{};
  wc.lpfnWndProc = ProbeProc;
  wc.hInstance = instance;
  wc.lpszClassName = cls;
  if (!RegisterClassA(&wc)) return 3;
  HWND hwnd = CreateWindowExA(0, cls, title, WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 4;
  if (visible) {
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
  }
  plat::logf("probe", "ready");
  plat::flushLog();
  MSG msg;
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else {
      usleep(2000);
    }
  }
  return static_cast<int>(msg.wParam);
}
