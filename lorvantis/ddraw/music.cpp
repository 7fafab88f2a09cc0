/*
 * Sends MCI command messages to two devices, one for CD audio and one for the opening movie, and
 * keeps the state of both in the globals below. Error texts go only to a trace that is thrown
 * away, so a caller learns of a failure from a return code or from g_CdOpen. A track plays only
 * after Music_Open has succeeded; Music_PlayTrack then leaves behind the track number, the loop
 * period and the time format that Music_Replay relies on. Avi_Open fills in the device and window
 * handles that the other Avi calls use.
 */
#include "lorvantis/ddraw/music.h"

#include <cstdarg>
#include <cstdio>

#include "lorvantis/ddraw/frame.h"
#include "lorvantis/ddraw/host.h"
#include "platform/win/user.h"

namespace lorv {

using namespace plat::mm;

int32_t g_CdOpen = 0;
// Meaningful only while g_CdOpen is set; closing the device leaves the old number here.
MCIDEVICEID g_CdDevice = 0;
uint16_t g_CdTrack = 0;
int32_t g_CdLoopMs = 0;
uint16_t g_CdTimer = 0;

MCIDEVICEID g_MovieDevice = 0;
MCIDEVICEID g_MovieAliasDevice = 0;
plat::win::HWND g_MovieWindow = nullptr;
int32_t g_MovieSize = kMovieLarge;

namespace {

// The debug trace of the MCI errors: formatted, then discarded (the build has no
// trace output).
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void trace(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
}

// `format` must hold exactly one %s, which takes MCI's own text for the error.
void traceError(const char* format, MCIERROR error) {
  char text[128];
  mciGetErrorStringA(error, text, sizeof text);
  trace(format, text);
}

// MCI takes the address of its parameter block as an integer, and the block's type depends on the
// command. The compiler cannot check that pair, so the caller must pass the record that belongs to
// the command.
template <typename Record>
MCIERROR send(MCIDEVICEID device, plat::win::UINT command, DWORD flags, Record* record) {
  return mciSendCommandA(device, command, flags, reinterpret_cast<DWORD_PTR>(record));
}

// A failing command closes the CD device for good.
void closeAfterError() {
  MCI_GENERIC_PARMS close{};
  send(g_CdDevice, MCI_CLOSE, 0, &close);
  // With the flag at 0, play, pause and replay send nothing to the device.
  g_CdOpen = 0;
}

void killLoopTimer() {
  if (!g_CdTimer) return;
  plat::win::KillTimer(g_GameWindow, kMusicTimer);
  g_CdTimer = 0;
}

// Setting a timer that already runs under the same window and id replaces it, so arming again
// restarts the period and adds no second timer.
void armLoopTimer() {
  g_CdTimer = static_cast<uint16_t>(
      plat::win::SetTimer(g_GameWindow, kMusicTimer, static_cast<plat::win::UINT>(g_CdLoopMs), nullptr));
}

// The format decides the unit of every later position and length: milliseconds to measure a track,
// TMSF to play one.
MCIERROR setTimeFormat(DWORD format, DWORD flags) {
  MCI_SET_PARMS set{};
  set.dwTimeFormat = format;
  return send(g_CdDevice, MCI_SET, MCI_SET_TIME_FORMAT | flags, &set);
}

// The track from its start to the start of the next (the end of the disc for the last).
MCIERROR playWholeTrack(uint16_t track) {
  // Needs the device in TMSF format. Track 5 plays from 5:0:0:0 to 6:0:0:0, and without MCI_WAIT
  // the call returns while the music sounds.
  MCI_PLAY_PARMS play{};
  play.dwFrom = MCI_MAKE_TMSF(track, 0, 0, 0);
  play.dwTo = MCI_MAKE_TMSF(track + 1u, 0, 0, 0);
  return send(g_CdDevice, MCI_PLAY, MCI_FROM | MCI_TO, &play);
}

}  // namespace

// --- CD audio ------------------------------------------------------------------------------

void Music_Open() {
  if (g_CdOpen) return;
  MCI_OPEN_PARMSA open{};
  open.lpstrDeviceType = "cdaudio";
  MCIERROR error = send(0, MCI_OPEN, MCI_OPEN_TYPE, &open);
  if (error) {
    traceError("MCI_OPENerr = %s\n", error);
    return;
  }
  g_CdOpen = 1;
  g_CdDevice = open.wDeviceID;
}

// For looping music the length is read first, in milliseconds, and the format then goes to TMSF
// for playing. The track number and the loop timer change only once the new track has started.
int32_t Music_PlayTrack(uint8_t track, int16_t mode) {
  if (!g_CdOpen) return 0;
  DWORD_PTR length = 0;
  MCIERROR error = 0;
  if (mode == kMusicLoop) {
    if (setTimeFormat(MCI_FORMAT_MILLISECONDS, MCI_WAIT) != 0) {
      closeAfterError();
      return 0;
    }
    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_STATUS_LENGTH;
    status.dwTrack = track;
    if ((error = send(g_CdDevice, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK | MCI_WAIT, &status)) != 0) {
      traceError("MCI_STATUSerr = %s\n", error);
      closeAfterError();
      return 0;
    }
    length = status.dwReturn;
  }
  // The second command runs only when the first succeeded, so `error` holds the failure of
  // whichever stopped the chain.
  if ((error = setTimeFormat(MCI_FORMAT_TMSF, 0)) != 0 || (error = playWholeTrack(track)) != 0) {
    traceError("MCI_PLAYerr = %s\n", error);
    closeAfterError();
    return 0;
  }
  g_CdTrack = track;
  // The old timer belongs to the previous track and would otherwise restart a track meant to play
  // once.
  killLoopTimer();
  if (mode == kMusicLoop) {
    // A track of 2 seconds or less has no time to restart early: it plays once.
    g_CdLoopMs = length > kMusicLoopLeadMs && length < 0x80000000u ? static_cast<int32_t>(length - kMusicLoopLeadMs) : 0;
    // A track of 185000 ms gets a period of 183000 ms; one of 2000 ms gets 0 and no timer.
    if (g_CdLoopMs > 0) armLoopTimer();
  }
  g_FrameDeadline = Frm_Now();
  return 0;
}

// The track number and the period are kept, but Music_Replay starts the track from its beginning,
// not from the pause.
int32_t Music_Pause() {
  if (g_CdOpen) {
    MCI_GENERIC_PARMS pause{};
    if (send(g_CdDevice, MCI_PAUSE, 0, &pause) != 0) closeAfterError();
  }
  killLoopTimer();
  g_FrameDeadline = Frm_Now();
  return 0;
}

void Music_Replay() {
  if (g_CdOpen) {
    if (MCIERROR error = playWholeTrack(g_CdTrack)) {
      traceError("MCI_PLAYerr = %s\n", error);
      closeAfterError();
    } else if (static_cast<uint32_t>(g_CdLoopMs) > kMusicLoopLeadMs) {
      // Only a period above 2000 ms is armed here, a higher bar than in Music_PlayTrack: a 3000 ms
      // track has a period of 1000 and is armed there but not here.
      armLoopTimer();
    }
  }
  g_FrameDeadline = Frm_Now();
}

int32_t Music_Close() {
  if (!g_CdOpen) return 0;
  MCI_GENERIC_PARMS stop{};
  send(g_CdDevice, MCI_STOP, 0, &stop);
  MCI_GENERIC_PARMS close{};
  send(g_CdDevice, MCI_CLOSE, 0, &close);
  g_CdOpen = 0;
  return 0;
}

// --- Movie ---------------------------------------------------------------------------------

int32_t Avi_Open(plat::win::HWND window, const char* fileName) {
  MCI_ANIM_OPEN_PARMSA open{};
  open.lpstrElementName = fileName;
  open.lpstrAlias = kMovieAlias;
  open.dwStyle = plat::win::WS_CHILD;
  open.hWndParent = window;
  MCIERROR error =
      send(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_OPEN_ALIAS | MCI_ANIM_OPEN_WS | MCI_ANIM_OPEN_PARENT, &open);
  if (error) {
    traceError("MCI_OPENerr = %s\n", error);
    return static_cast<int32_t>(error);
  }
  g_MovieDevice = open.wDeviceID;
  // Remembered so that Avi_Close can tell whether the alias still names this device.
  g_MovieAliasDevice = mciGetDeviceIDA(kMovieAlias);
  MCI_ANIM_WINDOW_PARMSA hide{};
  hide.nCmdShow = plat::win::SW_HIDE;
  send(g_MovieDevice, MCI_WINDOW, MCI_ANIM_WINDOW_STATE, &hide);
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_ANIM_STATUS_HWND;
  if ((error = send(g_MovieDevice, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &status)) != 0) {
    traceError("MCI_STATUSerr = %s\n", error);
  } else {
    g_MovieWindow = reinterpret_cast<plat::win::HWND>(status.dwReturn);
  }
  Avi_FitWindow();
  return 0;
}

int32_t Avi_Play(plat::win::HWND window, int16_t wait) {
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(window);
  MCIERROR error = send(g_MovieDevice, MCI_PLAY, MCI_MCIAVI_PLAY_WINDOW | MCI_NOTIFY | (wait ? MCI_WAIT : 0), &play);
  if (error) traceError("MCI_PLAYerr = %s\n", error);
  return static_cast<int32_t>(error);
}

void Avi_Stop() {
  MCI_GENERIC_PARMS stop{};
  if (MCIERROR error = send(g_MovieDevice, MCI_STOP, MCI_WAIT, &stop)) traceError("MCI_STOPerr = %s\n", error);
  // Avi_StopOpening takes this flag: its next call only clears it and returns, leaving the movie
  // open.
  g_MovieStopped = 1;
}

// A failed stop does not prevent the close. A failed close keeps the handles, so the call can be
// repeated, and its error is returned in place of the stop's.
int32_t Avi_Close(plat::win::HWND) {
  // Nothing of this layer's is open, or another program took the alias since.
  if (!g_MovieDevice || mciGetDeviceIDA(kMovieAlias) != g_MovieAliasDevice) {
    trace("Not Device Number!\n");
    return 0;
  }
  MCI_GENERIC_PARMS stop{};
  MCIERROR stopped = send(g_MovieDevice, MCI_STOP, MCI_WAIT, &stop);
  if (stopped) traceError("MCI_STOPerr = %s\n", stopped);
  MCI_GENERIC_PARMS close{};
  MCIERROR closed = send(g_MovieDevice, MCI_CLOSE, MCI_WAIT, &close);
  if (closed) {
    traceError("MCI_CLOSEerr = %s\n", closed);
    return static_cast<int32_t>(closed);
  }
  g_MovieDevice = 0;
  g_MovieAliasDevice = 0;
  g_MovieWindow = nullptr;
  return static_cast<int32_t>(stopped);
}

void Avi_FitWindow() {
  trace("PlayMovieSize :%d\n", g_MovieSize);
  if (g_MovieSize == kMovieSmall) {
    plat::win::MoveWindow(g_MovieWindow, 0, 40, 320, 200, plat::win::TRUE);
  } else if (g_MovieSize == kMovieLarge) {
    // On the 640 x 480 screen this leaves 40 lines free above and below the 400 of the movie.
    plat::win::MoveWindow(g_MovieWindow, 0, 40, 640, 400, plat::win::TRUE);
  }
}

void Avi_MoveWindow(plat::win::HWND, int32_t width, int32_t height) {
  plat::win::MoveWindow(g_MovieWindow, 0, 40, width, height, plat::win::TRUE);
}

}  // namespace lorv
