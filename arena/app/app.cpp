/*
 * Brings up a single copy of the program and drives the game from its message loop. App_WinMain
 * fills the tables, makes sure no other copy runs, builds the window and display, then hands over
 * to App_MainLoop until WM_QUIT. An idle pass goes down through App_RunFrame, App_FrameGate and
 * App_Present to App_FrameStep. The window procedure steers that path through shared words such as
 * g_AppActive and g_RunFrames. Destroying the window is the usual way out: WM_DESTROY stops the
 * frames and posts the quit message, and App_Shutdown then stores the settings.
 */
#include "arena/app/app.h"

#include "content/arena/moveset.h"

#include "arena/flow/backdrops.h"

#include <cstring>

#include "arena/display/display.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "arena/flow/team_battle.h"
#include "arena/shell/settings.h"
#include "platform/gdi/gdi.h"
#include "platform/win/user.h"
#include "arena/app/startup.h"
#include "arena/display/backdrop.h"
#include "arena/display/overlay/keyctl.h"
#include "arena/display/overlay/overlay.h"
#include "arena/flow/backdrops.h"
#include "arena/display/palette.h"
#include "arena/display/raster/raster.h"
#include "arena/display/raster/tables.h"
#include "arena/display/sprites/sprites.h"
#include "arena/shell/cdaudio.h"
#include "arena/shell/input.h"
#include "arena/shell/sound.h"

namespace arena {

using namespace plat::win;

namespace {

// A play notification that ended normally.
constexpr WPARAM kMciNotifySuccessful = 1;

}  // namespace

// --- Entry ------------------------------------------------------------------------------------

BOOL App_CountTitledWindows(HWND hwnd, LPARAM counter) {
  char title[64];
  // GetWindowTextA returns 0 for an untitled window, so the buffer is compared only when it was
  // filled.
  if (GetWindowThreadProcessId(hwnd, nullptr) != 0 && GetWindowTextA(hwnd, title, sizeof title) > 0 &&
      std::strcmp(title, kProgramTitle) == 0) {
    ++*reinterpret_cast<int*>(counter);
  }
  // TRUE keeps EnumWindows going; FALSE would end the count at this window.
  return TRUE;
}

ATOM App_RegisterClass(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = App_WndProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, "AppIcon");
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszMenuName = nullptr;
  // Class name and window title are the same string: FindWindowA in App_WinMain searches by class,
  // App_CountTitledWindows by title.
  wc.lpszClassName = kProgramTitle;
  return RegisterClassA(&wc);
}

// Returns 1 when the window and display are up, 0 on failure, which makes App_WinMain leave before
// the loop starts.
int App_Init(HINSTANCE instance, HINSTANCE, int show, char*) {
  g_Instance = instance;
  // The accelerator table is not loaded: the loop never translates accelerators
  // and the window has no menu, so nothing would reach the window from it.
  HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW, kProgramTitle, kProgramTitle, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              instance, nullptr);
  if (!hwnd) return 0;
  g_MainWindow = hwnd;
  ShowWindow(hwnd, show);
  UpdateWindow(hwnd);
  Se_Command(kSeInit);
  if (!Disp_Start()) return 0;
  HDC screen = plat::gdi::GetDC(nullptr);
  // Only a palette device has system colours to read; on other displays PaletteShadow is left as
  // it was.
  if (plat::gdi::GetDeviceCaps(screen, plat::gdi::RASTERCAPS) & plat::gdi::RC_PALETTE) {
    plat::gdi::GetSystemPaletteEntries(screen, 0, 256, PaletteShadow);
  }
  plat::gdi::ReleaseDC(nullptr, screen);
  Ras_BuildTables();
  return 1;
}

int App_WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int show) {
  App_RegisterTables();
  int titled = 0;
  EnumWindows(App_CountTitledWindows, reinterpret_cast<LPARAM>(&titled));
  // The program has no window of its own yet, so even one match means another copy is running.
  if (titled > 0) return 0;
  if (!previous && !App_RegisterClass(instance)) return 0;
  if (HWND other = FindWindowA(kProgramTitle, nullptr)) {
    SetForegroundWindow(other);
    return 0;
  }
  if (!App_Init(instance, previous, show, commandLine)) return 0;
  // The callback only adds to the counter, so it must go back to zero. This time the program's own
  // window counts as one, hence the limit of 1 below.
  titled = 0;
  EnumWindows(App_CountTitledWindows, reinterpret_cast<LPARAM>(&titled));
  if (titled > 1) return 0;  // another copy started at the same moment
  int result = App_MainLoop(instance, previous, commandLine, show, g_MainWindow);
  Disp_Release();
  return result;
}

// --- Message loop --------------------------------------------------------------------------------

int App_MainLoop(HINSTANCE, HINSTANCE, char*, int, HWND hwnd) {
  // Set before the first frame, because App_FrameStep picks the palette and backdrop by this mode.
  SetRam32(wram::kMainMode, mainmode::kStartUp);
  Cfg_IniPath();
  GameSettings.ScreenMode = static_cast<uint8_t>(Cfg_ReadScreenMode());
  Cfg_LoadAll();
  App_WaitCursor();
  GameSettings.WindowStyleCreated = static_cast<uint32_t>(GetWindowLongA(hwnd, GWL_STYLE));
  Cfg_ReadControl(0);
  Cfg_ReadControl(1);
  g_RunFrames = 1;
  // Makes the first App_FrameStep load a stage backdrop and apply the detail settings.
  g_SceneChangeRequest = 1;
  g_PcovOverlayState[0] = 0;
  g_PcovOverlayState[1] = 0;
  g_DisplayFpsWord = 0;

  MSG msg{};
  for (;;) {
    // PeekMessageA returns at once when the queue is empty, which leaves the time to the game;
    // waiting messages are all handled before the next frame.
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else if (g_RunFrames == 1) {
      if (App_RunFrame() == static_cast<uint32_t>(kExitFileError)) {
        // The game side cannot go on: no further frame runs, the box is shown
        // once and the program ends through its quit path.
        g_RunFrames = 0;
        MessageBoxA(nullptr, kFileErrorText, kFileErrorCaption, MB_OK);
        PostQuitMessage(0);
      }
    }
  }
  App_Shutdown(hwnd);
  // WM_QUIT carries the value given to PostQuitMessage in wParam, so that value becomes the exit
  // code.
  return static_cast<int>(msg.wParam);
}

// The gate's own result is dropped. What counts is the code the game side left in GameExitCode,
// which App_MainLoop compares with kExitFileError.
uint32_t App_RunFrame() {
  App_FrameGate();
  return GameExitCode;
}

// Returns 1 when the frame is skipped because the application is in the background, 0 when it ran.
int App_FrameGate() {
  if (!g_AppActive) return 1;
  App_Present();
  return 0;
}

// A display error takes two passes to end the program: state 1 only moves on to 2, and state 2
// destroys the window. No game frame runs in either pass.
void App_Present() {
  if (g_DisplayErrorState == 1) {
    g_DisplayErrorState = 2;
    return;
  }
  if (g_DisplayErrorState == 2) {
    DestroyWindow(g_MainWindow);
    return;
  }
  // A lost surface has to be restored before App_FrameStep, which locks the back buffer to draw.
  if (g_PrimarySurface && g_PrimarySurface->IsLost() == plat::ddraw::DDERR_SURFACELOST) g_PrimarySurface->Restore();
  App_FrameStep();
  if (g_FrameDrawn && g_PresentEnabled && g_PrimarySurface) {
    g_PrimarySurface->Flip(nullptr, plat::ddraw::DDFLIP_WAIT);
    // The move set is built once the first frame shows, not when the first fight
    // reads it (a pause there would show).
    static bool prepared = false;
    // The flag is static, so the build happens once per process, after the first flip.
    if (!prepared) {
      prepared = true;
      content::arena::prepareBuiltinMoveSet();
    }
  }
  // A game side stopped by its stack check ends the run through the close path.
  if (Main_Halted() && g_MainWindow) DestroyWindow(g_MainWindow);
}

namespace {

void applyPaletteByMode(uint32_t mode) {
  if (Routine palette = App_ModePalette(mode)) {
    palette();
  } else {
    Pal_ApplyGamePalette(static_cast<int>(g_StageBackdropIndex));
  }
}

// The panorama position from the 16.16 scroll of plane 8 (divisions truncate).
void drawBackdrop() {
  int32_t x = RdS32(SclRegisterImage + kSclPlane8ScrollX);
  int32_t y = RdS32(SclRegisterImage + kSclPlane8ScrollY);
  int32_t px, py;
  // Example for a scroll of 10.0 (655360) on both axes: at width 320, px is 10 and py is -(12 +
  // 46) = -58; otherwise px is 20 and py is -(24 + 93) = -117.
  if (g_DisplayWidth == 320) {
    px = x / 65536;
    py = -(y / 54612 + 46);
  } else {
    px = x / 32768;
    py = -(y / 27306 + 93);
  }
  Cpu.r[4] = static_cast<uint32_t>(px);
  Cpu.r[5] = static_cast<uint32_t>(py);
  Pcov_DrawBackdrop(px, py);
}

}  // namespace

// Palette and backdrop come before the game pass, so what the game draws lands on top of them.
void App_FrameStep() {
  if (g_SceneChangeRequest != 0) {
    uint32_t current = Ram32(wram::kMainMode);
    // In the two select modes the request is used up without loading a stage backdrop; the detail
    // settings are still applied.
    if (current != mainmode::kSelectEnter && current != mainmode::kSelect) {
      // Request 2 forces backdrop 0; otherwise the stage index wraps at ten, so stage 13 uses
      // backdrop 3.
      int32_t index = g_SceneChangeRequest == 2 ? 0 : RamS32(wram::kStageIndex) % 10;
      g_StageBackdropIndex = static_cast<uint32_t>(index);
      Spr_BuildSizeTables();
      Cpu.r[4] = static_cast<uint32_t>(index);
      Bmp_LoadStageBackdrop(index);
    }
    g_SceneChangeRequest = 0;
    App_ApplyDetailSettings();
  }
  if (g_PcSubMode == 2) {
    Team_FrameBackdrop();
  } else {
    applyPaletteByMode(Ram32(wram::kMainMode));
    drawBackdrop();
  }
  Key_PollDevices();
  if (Ram32(wram::kMainMode) == mainmode::kTitleSetup) Bmp_LoadTitlePicture();
  // Each pass starts with empty emulated stacks, whatever the previous pass left pushed.
  Cpu.r[15] = Addr(WorkRam + kMainStackTop);
  Cpu_SlaveStackInit();
  // If the lock fails, neither the game pass nor the pacing runs, so the game state does not
  // advance in this frame.
  if (Ras_LockBackBuffer()) {
    Main_Enter();
    Disp_FramePacing();
    Ras_UnlockBackBuffer();
  }
  // A one-shot request: it is cleared here and served only after the back buffer has been
  // unlocked.
  if (g_BackdropRedraw) {
    g_BackdropRedraw = 0;
    g_PanoramaHold = 0;
    Bkd_ClearBothBuffers();
  }
}

Routine App_ModePalette(uint32_t mainMode) {
  switch (mainMode) {
    case mainmode::kTitle:
    case mainmode::kModeSelect:
    case mainmode::kCreditWait37:
    case mainmode::kCreditWait39:
    case mainmode::kCreditWait41: return Pal_ApplyPicturePalette;
    case mainmode::kOptions:
    case mainmode::kOptions2: return Pal_ApplyPictureHalfPalette;
    case mainmode::kDan: return Pal_ApplyPicturePalette2;
    case mainmode::kSelectEnter:
    case mainmode::kSelect: return Pal_ApplySelectPalette;
    case mainmode::kOpeningFade: return Pal_ApplyLogoFadePalette;
    default: return nullptr;
  }
}

// The character setting counts from 0 and g_CharacterDetail from 1, so a stored 0 becomes 1.
void App_ApplyDetailSettings() {
  g_CharacterDetail = GameSettings.Character + 1u;
  g_DisplayFpsWord = GameSettings.DisplayFPS;
}

// --- Window procedure ------------------------------------------------------------------------------

namespace {

// A key the overlays took: 1. Otherwise the key goes on to the keyboard layer.
int overlayKey(int key) {
  switch (key) {
    case VK_RETURN: return Ovl_KeyControlsEnter() || Ovl_RestartEnter();
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    // The order is the priority: the first overlay to return nonzero takes the key and the later
    // ones are not asked.
    case VK_DOWN: return Ovl_KeyControlsInput(key) || Ovl_ConfigKey(key) || Ovl_RestartKey(key) || Ovl_AdjustKey(key);
    case VK_F5: return Ovl_ToggleKeyControls();
    case VK_F6: return Ovl_ToggleConfig();
    case VK_F7: return Ovl_ToggleAdjust();
    case VK_F8: return Ovl_ToggleRestart();
    case VK_F12:
      // The capture does not take the key: the 0 below lets F12 go on to Key_KeyDown.
      if (g_CaptureKey) Bmp_CaptureScreen();
      return 0;
    default: return 0;
  }
}

}  // namespace

// A case that breaks passes the message on to App_WndProcTail; a case that returns ends it here.
// WM_DESTROY needs both halves, since the tail is what stops the frames.
LRESULT App_WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      g_MainWindow = nullptr;
      PostQuitMessage(0);
      break;
    case WM_ACTIVATE:
      // A key released while another window has the focus sends no WM_KEYUP here, so both pad
      // words are reset instead of carried over.
      KeyboardPadWords[0] = 0xFFFF;
      KeyboardPadWords[1] = 0xFFFF;
      break;
    case WM_ACTIVATEAPP: g_AppActive = static_cast<uint32_t>(wParam); break;
    case WM_PAINT:
      if (g_AppActive && g_DisplayReady) Disp_SetMode(g_DisplayWidth, g_DisplayHeight, g_DisplayDepth);
      // The message still reaches DefWindowProcA, which validates the window; without that
      // WM_PAINT would keep coming.
      break;
    case WM_SETCURSOR:
      if (g_AppActive) {
        ShowCursor(FALSE);
        // Returning 1 keeps DefWindowProcA from putting the class arrow back.
        return 1;
      }
      break;
    case WM_DISPLAYCHANGE: break;
    case WM_KEYDOWN: {
      int key = static_cast<int>(wParam);
      if (overlayKey(key)) return 0;
      Key_KeyDown(key);
      break;
    }
    default:
      if (Ovl_ApplyConfig()) return 0;
      break;
  }
  return App_WndProcTail(hwnd, message, wParam, lParam);
}

LRESULT App_WndProcTail(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY: g_RunFrames = 0; return 0;
    case WM_KEYUP: Key_KeyUp(static_cast<int>(wParam)); break;
    case MM_MCINOTIFY:
      // Notifications for an aborted or superseded play have other codes and do not restart the
      // track.
      if (wParam == kMciNotifySuccessful) Cd_Replay();
      break;
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// --- End of the run ---------------------------------------------------------------------------------

void App_Shutdown(HWND hwnd) {
  Snd_Shutdown();
  Cd_Close();
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  GameSettings.WindowPosX = origin.x - GetSystemMetrics(SM_CXBORDER);
  // The height above the client area turns its origin into the outer corner. With a caption of 23,
  // a border of 1 and a menu of 20, a client top of 100 is stored as 56; in screen mode 0 only the
  // border counts, giving 99.
  int top = GameSettings.ScreenMode != 0
                ? GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYMENU)
                : GetSystemMetrics(SM_CYBORDER);
  GameSettings.WindowPosY = origin.y - top;
  Cfg_SaveAll();
}

void App_ResetForTests() { Shell_ResetStateForTests(); }

}  // namespace arena
