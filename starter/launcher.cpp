/*
 * Picks one of two programs by whether a graphics library can be loaded, and replaces itself with
 * it. The work happens during window creation: Lch_WinMain creates the window, WM_CREATE reaches
 * Lch_WndProc, and that calls Lch_Launch. If no program takes over, the window is destroyed again
 * and creation yields null, which ends Lch_WinMain. The class name and title also serve to detect
 * another running copy.
 */
#include "starter/launcher.h"


#include <cstdio>
#include <cstring>

#include "platform/win/kernel.h"
#include "platform/win/user.h"

namespace starter {

namespace {

const char kClassName[] = "TestProgClass";
const char kTitle[] = "TestProgram";
const char kFoundText[] = "nV1 Graphic Chip found.";
const char kFoundCaption[] = "Lorvantis";
const char kNvProgram[] = "nv_setup.exe";
const char kNativeProgram[] = "native.exe";
constexpr int kPathChars = 512;

HINSTANCE g_instance = nullptr;

void Lch_Launch(HWND hwnd) {
  char system[kPathChars];
  GetSystemDirectoryA(system, kPathChars);
  std::string library = Lch_JoinPath(system, "nvapi.dll");
  const char* program = kNativeProgram;
  // Loading is only a test for presence, so the library is released at once. Success switches the
  // choice from native.exe to nv_setup.exe.
  if (HMODULE nv = LoadLibraryA(library.c_str())) {
    FreeLibrary(nv);
    MessageBoxA(hwnd, kFoundText, kFoundCaption, MB_OK);
    program = kNvProgram;
  }
  char current[kPathChars];
  GetCurrentDirectoryA(kPathChars, current);
  std::string full = Lch_JoinPath(current, program);
  // A successful _execl replaces this process and does not return.
  if (Lch_IsStartable(full.c_str())) plat::crt::_execl(full.c_str(), program, nullptr);
  // Still here: the program is missing or cannot start.
  DestroyWindow(hwnd);
}

}  // namespace

std::string Lch_JoinPath(const char* folder, const char* name) {
  char out[kPathChars * 2];
  // A folder of three characters is taken for a drive root such as C:\, which already ends in a
  // backslash; others get one added.
  if (std::strlen(folder) == 3) {
    std::snprintf(out, sizeof out, "%s%s", folder, name);
  } else {
    std::snprintf(out, sizeof out, "%s\\%s", folder, name);
  }
  return out;
}

bool Lch_IsStartable(const char* fullPath) { return IsStartableFile(fullPath); }

BOOL Lch_RegisterClass(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = Lch_WndProc;
  wc.hInstance = instance;
  wc.hIcon = nullptr;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = kClassName;
  return RegisterClassA(&wc) != 0;
}

HWND Lch_CreateWindow(HINSTANCE instance) {
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT r{0, 0, 320, 240};
  // The rectangle becomes -3, -41, 323, 243 and is then shifted to 0, 0, 326, 284. On a 640 by 480
  // desktop the window lands at 157, 98.
  AdjustWindowRect(&r, style, TRUE);
  // Move the rectangle so its top-left is not negative, then centre it.
  if (r.left < 0) {
    r.right -= r.left;
    r.left = 0;
  }
  if (r.top < 0) {
    r.bottom -= r.top;
    r.top = 0;
  }
  int w = r.right - r.left;
  int h = r.bottom - r.top;
  int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  return CreateWindowExA(0, kClassName, kTitle, style, x, y, w, h, nullptr, nullptr, instance, nullptr);
}

BOOL Lch_CountWindows(HWND hwnd, LPARAM counter) {
  char title[128];
  if (GetWindowThreadProcessId(hwnd, nullptr) != 0 && GetWindowTextA(hwnd, title, sizeof title) > 0 &&
      std::strcmp(title, kTitle) == 0) {
    ++*reinterpret_cast<int*>(counter);
  }
  // TRUE keeps EnumWindows going, so the count covers the whole list.
  return TRUE;
}

LRESULT Lch_WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      Lch_Launch(hwnd);
      return 0;
    case WM_COMMAND:
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_POWER:
      return wParam == PWR_SUSPENDREQUEST ? -1 : 0;
    case WM_SYSCOMMAND:
      // The low four bits of a WM_SYSCOMMAND value are used by the system and must be masked off
      // before comparing. Returning 1 here keeps the screen saver request from DefWindowProcA.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 1;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

int Lch_WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  // Has to come before the program's own window exists, or it would find itself.
  if (FindWindowA(kClassName, kTitle)) return 0;
  if (!previous && !Lch_RegisterClass(instance)) return 0;
  if (commandLine && *commandLine) return 0;
  g_instance = instance;
  HWND hwnd = Lch_CreateWindow(instance);
  if (!hwnd) return 0;
  UpdateWindow(hwnd);
  SetForegroundWindow(hwnd);
  int count = 0;
  EnumWindows(Lch_CountWindows, reinterpret_cast<LPARAM>(&count));
  // The count includes this program's own window, so 2 means another copy is running.
  if (count >= 2) return 0;
  MSG msg;
  // The loop ends when GetMessageA returns 0 for WM_QUIT, whose wParam is the code given to
  // PostQuitMessage.
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace starter
