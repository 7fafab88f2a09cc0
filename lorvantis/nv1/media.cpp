/*
 * Plays the opening movie and the CD tracks by sending MCI commands through one helper, send, and
 * keeps the device state in globals. Avi_StartOpening opens and starts the movie, then raises the
 * process priority and sets the movie timer; Avi_StopOpening reverses these steps, unless
 * g_MoviePaused says that the stop was only a pause. For the CD, Music_Open must succeed first,
 * since the other music functions send commands only while g_CdOpen is set. A play, pause or
 * resume command that fails closes the CD device.
 */
#include "lorvantis/nv1/media.h"

#include <cstdio>

#include "lorvantis/front/services.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/shell.h"
#include "platform/win/kernel.h"
#include "platform/win/user.h"

namespace lorv {

using namespace plat::mm;
using plat::win::HWND;

int32_t g_MoviePaused = 0;
MCIDEVICEID g_NvMovieDevice = 0;
HWND g_NvMovieWindow = nullptr;
int32_t g_CdOpen = 0;
MCIDEVICEID g_CdDevice = 0;
uint8_t g_CdTrack = 0;
// Serves as a running flag: killLoopTimer tests it, but names the timer to Windows by
// kNvMusicTimer.
uint16_t g_CdLoopTimer = 0;

namespace {

MCIDEVICEID g_MovieAliasDevice = 0;  // what "movie" named when it was opened

// MCI takes the address of the parameter block as an integer, so a template lets each record type
// pass through one cast. Device 0 goes with MCI_OPEN, which returns the new id in the record.
template <typename Record>
MCIERROR send(MCIDEVICEID device, plat::win::UINT command, DWORD flags, Record* record) {
  return mciSendCommandA(device, command, flags, reinterpret_cast<DWORD_PTR>(record));
}

// Callers run this after their MCI commands, so that the timer is read when the slow work is over.
void rearmDeadline() { g_FrameDeadline = Nv_ReadTimer(); }

// A failed CD command closes the device: later music calls do nothing.
void closeCd() {
  MCI_GENERIC_PARMS close{};
  send(g_CdDevice, MCI_CLOSE, 0, &close);
  // Cleared whether or not the close succeeded. g_CdDevice keeps its old number, so test g_CdOpen
  // before using it.
  g_CdOpen = 0;
}

void killLoopTimer() {
  if (!g_CdLoopTimer) return;
  plat::win::KillTimer(g_MainWindow, kNvMusicTimer);
  g_CdLoopTimer = 0;
}

MCIERROR setTimeFormat(DWORD format, DWORD flags) {
  MCI_SET_PARMS set{};
  set.dwTimeFormat = format;
  return send(g_CdDevice, MCI_SET, MCI_SET_TIME_FORMAT | flags, &set);
}

// Plays from the start of the track to the start of the next: track 5 runs from 5:0:0:0 to
// 6:0:0:0. The device must already be in TMSF format, or these packed positions would be read in
// another unit.
MCIERROR playTrack(uint8_t track) {
  MCI_PLAY_PARMS play{};
  play.dwFrom = MCI_MAKE_TMSF(track, 0, 0, 0);
  play.dwTo = MCI_MAKE_TMSF(track + 1u, 0, 0, 0);
  return send(g_CdDevice, MCI_PLAY, MCI_FROM | MCI_TO, &play);
}

// A movie that cannot start is reported once and counts as ended, so that the game
// goes on instead of trying again every step.
void movieFailed(const char* text) {
  plat::win::MessageBoxA(g_MainWindow, text, "AVI", plat::win::MB_OK);
  g_DisplayState = kNvDisplayMovieEnded;
}

}  // namespace

// --- Movie --------------------------------------------------------------------------------------
int32_t Avi_Open(HWND window, const char* path) {
  MCI_ANIM_OPEN_PARMSA open{};
  open.lpstrElementName = path;
  open.lpstrAlias = kNvMovieAlias;
  open.dwStyle = plat::win::WS_CHILD;
  open.hWndParent = window;
  MCIERROR error =
      send(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_OPEN_ALIAS | MCI_ANIM_OPEN_WS | MCI_ANIM_OPEN_PARENT, &open);
  if (error) return static_cast<int32_t>(error);
  g_NvMovieDevice = open.wDeviceID;
  // Avi_Close looks the alias up again and sends nothing if the answer differs from this one.
  g_MovieAliasDevice = mciGetDeviceIDA(kNvMovieAlias);
  MCI_ANIM_WINDOW_PARMSA hide{};
  hide.nCmdShow = plat::win::SW_HIDE;
  send(g_NvMovieDevice, MCI_WINDOW, MCI_ANIM_WINDOW_STATE, &hide);
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_ANIM_STATUS_HWND;
  // If the query fails, g_NvMovieWindow is not set and the movie still counts as open;
  // Avi_CenterMovieWindow does nothing while the handle is null.
  if (send(g_NvMovieDevice, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &status) == 0) {
    g_NvMovieWindow = reinterpret_cast<HWND>(status.dwReturn);
  }
  return 0;
}

// A non-zero flag adds MCI_WAIT, so the call returns only when playing ends; with 0 it returns
// once the movie has started.
int32_t Avi_Play(HWND window, int32_t flag) {
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(window);
  return static_cast<int32_t>(
      send(g_NvMovieDevice, MCI_PLAY, MCI_MCIAVI_PLAY_WINDOW | MCI_NOTIFY | (flag ? MCI_WAIT : 0), &play));
}

int32_t Avi_Close(HWND) {
  if (!g_NvMovieDevice || mciGetDeviceIDA(kNvMovieAlias) != g_MovieAliasDevice) return 0;
  MCI_GENERIC_PARMS stop{};
  MCIERROR stopped = send(g_NvMovieDevice, MCI_STOP, MCI_WAIT, &stop);
  MCI_GENERIC_PARMS close{};
  // A failed close keeps the ids, so a later call can try again. After a successful close, an
  // error from the stop is still returned.
  if (MCIERROR closed = send(g_NvMovieDevice, MCI_CLOSE, MCI_WAIT, &close)) return static_cast<int32_t>(closed);
  g_NvMovieDevice = 0;
  g_MovieAliasDevice = 0;
  g_NvMovieWindow = nullptr;
  return static_cast<int32_t>(stopped);
}

void Avi_PauseMovie() {
  MCI_GENERIC_PARMS stop{};
  send(g_NvMovieDevice, MCI_STOP, MCI_WAIT, &stop);
  g_MoviePaused = 1;
}

void Avi_CenterMovieWindow(HWND window, int32_t width, int32_t height) {
  plat::win::RECT client{};
  plat::win::GetClientRect(window, &client);
  const int32_t cw = client.right - client.left + 1, ch = client.bottom - client.top + 1;
  int32_t x = 0, y = 0;
  // With cw 641 and ch 481, a 640 x 400 movie goes to x 0, y 40. In a small client area the
  // offsets may be negative, which cuts the movie evenly on both sides: cw 321 and width 640 give
  // x -159.
  if ((height <= ch && width <= cw) || cw < 640 || ch < 480) {
    x = (cw - width) / 2;
    y = (ch - height) / 2;
  }
  if (!g_NvMovieWindow) return;
  plat::win::MoveWindow(g_NvMovieWindow, x, y, width, height, plat::win::TRUE);
}

void Avi_StartOpening() {
  char path[260];
  std::snprintf(path, sizeof path, "%s%s", ".\\", kNvMovieFile);
  if (Avi_Open(g_MainWindow, path) != 0) {
    movieFailed("open error");
    return;
  }
  // Priority, timer and display state are changed only after this succeeds, so a failure here has
  // just the open device to undo.
  if (Avi_Play(g_MainWindow, 0) != 0) {
    Avi_Close(g_MainWindow);
    movieFailed("play error");
    return;
  }
  plat::win::SetPriorityClass(plat::win::GetCurrentProcess(), plat::win::HIGH_PRIORITY_CLASS);
  plat::win::SetTimer(g_MainWindow, kNvMovieTimer, kNvMovieTimerMs, nullptr);
  Shell_UpdateMovieSizeMenu();
  g_DisplayState = kNvDisplayMovie;
  g_MoviePaused = 0;
  // The music loop timer must not restart a CD track while the movie plays.
  killLoopTimer();
}

void Avi_StopOpening() {
  // A pause also stops the movie, so the stop request that follows it is used up here; device,
  // timer and display state stay as they are.
  if (g_MoviePaused == 1) {
    g_MoviePaused = 0;
    return;
  }
  Avi_Close(g_MainWindow);
  plat::win::SetPriorityClass(plat::win::GetCurrentProcess(), plat::win::NORMAL_PRIORITY_CLASS);
  g_DisplayState = kNvDisplayMovieEnded;
  plat::win::KillTimer(g_MainWindow, kNvMovieTimer);
}

// --- CD music ------------------------------------------------------------------------------------
void Music_Open() {
  if (g_CdOpen) return;
  MCI_OPEN_PARMSA open{};
  open.lpstrDeviceType = "cdaudio";
  if (send(0, MCI_OPEN, MCI_OPEN_TYPE, &open) != 0) return;
  g_CdDevice = open.wDeviceID;
  g_CdOpen = 1;
}

int32_t Music_PlayTrack(uint8_t track, int16_t mode) {
  if (g_CdOpen) {
    DWORD_PTR length = 0;
    bool ok = true;
    if (mode == kNvMusicLoop) {
      MCI_STATUS_PARMS status{};
      status.dwItem = MCI_STATUS_LENGTH;
      status.dwTrack = track;
      // The length is asked for in milliseconds because it becomes a timer period. The format must
      // then go back to TMSF for playTrack.
      ok = setTimeFormat(MCI_FORMAT_MILLISECONDS, MCI_WAIT) == 0 &&
           send(g_CdDevice, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK | MCI_WAIT, &status) == 0;
      length = status.dwReturn;
    }
    if (ok) ok = setTimeFormat(MCI_FORMAT_TMSF, 0) == 0 && playTrack(track) == 0;
    if (!ok) {
      closeCd();
    } else {
      g_CdTrack = track;
      killLoopTimer();
      // A track of 2 seconds or less has no time to restart early: it plays once.
      if (mode == kNvMusicLoop && length > kNvMusicLoopLeadMs && length < 0x80000000u) {
        // A track of 180000 ms gets a period of 178000 ms. The old timer was killed above, so a
        // track that does not loop leaves none running.
        g_CdLoopTimer = static_cast<uint16_t>(plat::win::SetTimer(
            g_MainWindow, kNvMusicTimer, static_cast<plat::win::UINT>(length - kNvMusicLoopLeadMs), nullptr));
      }
    }
  }
  rearmDeadline();
  return 0;
}

void Music_PauseKeepTimer() {
  if (g_CdOpen) {
    MCI_GENERIC_PARMS pause{};
    if (send(g_CdDevice, MCI_PAUSE, 0, &pause) != 0) closeCd();
  }
  rearmDeadline();
}

void Music_PauseAndKillTimer() {
  Music_PauseKeepTimer();
  killLoopTimer();
}

// Without MCI_FROM, playing goes on from the current position to the end of g_CdTrack. No loop
// timer is set here, so one killed by Music_PauseAndKillTimer stays off.
void Music_Resume() {
  if (g_CdOpen) {
    MCI_PLAY_PARMS play{};
    play.dwTo = MCI_MAKE_TMSF(g_CdTrack + 1u, 0, 0, 0);
    if (send(g_CdDevice, MCI_PLAY, MCI_TO, &play) != 0) closeCd();
  }
  rearmDeadline();
}

// Needs an earlier Music_PlayTrack on the open device, which sets both g_CdTrack and the TMSF
// format.
void Music_PlayCurrent() {
  if (g_CdOpen && playTrack(g_CdTrack) != 0) closeCd();
  rearmDeadline();
}

int32_t Music_Close() {
  // Comes before the g_CdOpen test because closeCd leaves the timer alone: it may still run after
  // a failed command has closed the device.
  killLoopTimer();
  if (!g_CdOpen) return 0;
  MCI_GENERIC_PARMS stop{};
  send(g_CdDevice, MCI_STOP, 0, &stop);
  closeCd();
  return 0;
}

// The game's music services of this build.
int32_t Music_Pause() {
  Music_PauseAndKillTimer();
  return 0;
}

void Music_Replay() { Music_Resume(); }

}  // namespace lorv
