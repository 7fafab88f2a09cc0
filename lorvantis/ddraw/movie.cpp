// The opening movie of `patrol` as the game starts and ends it (the game's system mode
// 17 asks for it; the window procedure ends it on the movie's end notification, on
// Alt+F2 and on the abort poll of timer 3).
#include <cstdio>

#include "lorvantis/ddraw/host.h"
#include "lorvantis/ddraw/music.h"
#include "lorvantis/ddraw/screen.h"
#include "lorvantis/ddraw/sound.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/services.h"
#include "platform/win/kernel.h"
#include "platform/win/user.h"

namespace lorv {

using namespace plat::win;

namespace {

constexpr const char* kMovieFile = "open320.avi";
constexpr UINT_PTR kMovieTimer = 3;
constexpr UINT kMovieTimerMs = 5;

// The display and sound that gave way to the movie, back as they were.
void restoreDisplayAndSound() {
  Dd_SetMode();
  Wave_Init(g_GameWindow);
}

// A movie that cannot start is reported once and counts as ended: the display and the
// sound come back, and the game goes on to the logo instead of trying again.
void movieFailed(const char* text) {
  MessageBoxA(g_GameWindow, text, "AVI", MB_OK);
  restoreDisplayAndSound();
  g_DisplayState = kDisplayMovieEnded;
}

void switchImeOff() {
  if (HMODULE user = LoadLibraryA("USER32")) {
    using EnableIme = int (*)(HWND, int);
    if (FARPROC proc = GetProcAddress(user, "WINNLSEnableIME")) reinterpret_cast<EnableIme>(proc)(nullptr, 0);
    FreeLibrary(user);
  }
}

}  // namespace

void Avi_StartOpening() {
  if (g_Screen.directDraw) g_Screen.directDraw->SetDisplayMode(640, 480, static_cast<DWORD>(g_ColorDepth));
  Dd_ReleaseSurfaces();
  Wave_Shutdown();
  char path[kHostPathChars];
  if (g_InstallFromCd) {
    if (Host_MakeCdPath(kMovieFile, path, 1, sizeof path) != 0) path[0] = 0;
  } else {
    std::snprintf(path, sizeof path, ".\\%s", kMovieFile);
  }
  if (!path[0] || Avi_Open(g_GameWindow, path) != 0) {
    movieFailed("open error");
    return;
  }
  if (Avi_Play(g_GameWindow, 0) != 0) {
    Avi_Close(g_GameWindow);
    movieFailed("play error");
    return;
  }
  SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
  switchImeOff();
  SetTimer(g_GameWindow, kMovieTimer, kMovieTimerMs, nullptr);
  Avi_FitWindow();
  g_MovieStopped = 0;
  g_DisplayState = kDisplayMovie;
  if (g_CdTimer) {
    KillTimer(g_GameWindow, kMusicTimer);
    g_CdTimer = 0;
  }
}

void Avi_StopOpening() {
  if (g_MovieStopped) {
    g_MovieStopped = 0;
    return;
  }
  Avi_Close(g_GameWindow);
  SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
  g_DisplayState = kDisplayMovieEnded;
  KillTimer(g_GameWindow, kMovieTimer);
  restoreDisplayAndSound();
}

}  // namespace lorv
