// CD music: the table of contents, plays by music number with their start offsets
// by screen, the replay on a successful end, stop and close.
#include "arena/shell/cdaudio.h"

#include <cstdio>

#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/state.h"
#include "arena/shell/settings.h"

namespace arena {

using namespace plat::mm;

MCIDEVICEID g_CdDevice = 0;
int32_t g_CdOpen = 0;
int32_t g_CdTrackCount = 0;
int32_t g_CdMusic = 0;
int32_t g_CdRepeat = 0;
int32_t g_CdTrack = 0;
// Indexed directly by track number: entry 0 belongs to no track, and Cd_ReadToc never fills it.
uint32_t CdTrackTable[kCdMaxTracks + 1];

namespace {

constexpr uint32_t kModeMatch = 11;
constexpr uint32_t kModeOptions = 17;

char g_trace[96];

// The error text of a failed command goes to the debug trace.
void traceError(MCIERROR error) {
  char text[128];
  mciGetErrorStringA(error, text, sizeof text);
  App_DebugPrint(text);
}

// Any failure closes the device and clears the open flag, so that the next
// request opens it and reads the table of contents again.
void closeAfterFailure(MCIERROR error) {
  traceError(error);
  MCI_GENERIC_PARMS g{};
  mciSendCommandA(g_CdDevice, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&g));
  g_CdOpen = 0;
}

// The value is stored even when the command fails, so callers test the returned error before using
// it. The track number counts only when flags carries MCI_TRACK.
MCIERROR status(DWORD flags, DWORD item, DWORD track, DWORD* value) {
  MCI_STATUS_PARMS s{};
  s.dwItem = item;
  s.dwTrack = track;
  MCIERROR r = mciSendCommandA(g_CdDevice, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT | flags, reinterpret_cast<DWORD_PTR>(&s));
  *value = static_cast<DWORD>(s.dwReturn);
  return r;
}

// Returns once playback has started, since MCI_WAIT is absent. With notify set, the end of the
// play is posted to g_MainWindow.
MCIERROR play(DWORD from, DWORD to, bool notify) {
  MCI_PLAY_PARMS p{};
  p.dwCallback = reinterpret_cast<DWORD_PTR>(g_MainWindow);
  p.dwFrom = from;
  p.dwTo = to;
  App_WaitCursor();
  MCIERROR r =
      mciSendCommandA(g_CdDevice, MCI_PLAY, MCI_FROM | MCI_TO | (notify ? MCI_NOTIFY : 0), reinterpret_cast<DWORD_PTR>(&p));
  App_ArrowCursor();
  return r;
}

}  // namespace

int Cd_Open(MCIDEVICEID* device) {
  MCI_OPEN_PARMSA o{};
  o.lpstrDeviceType = "cdaudio";
  MCIERROR r = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&o));
  if (r) {
    traceError(r);
    return -1;
  }
  // Must precede any play or length query: the table of contents and both ends of a play are
  // packed as track, minutes, seconds, frames.
  MCI_SET_PARMS s{};
  s.dwTimeFormat = MCI_FORMAT_TMSF;
  r = mciSendCommandA(o.wDeviceID, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&s));
  if (r) {
    traceError(r);
    MCI_GENERIC_PARMS g{};
    // Closes by o.wDeviceID because *device is written only on success and still holds the earlier
    // id.
    mciSendCommandA(o.wDeviceID, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&g));
    g_CdOpen = 0;
    return -1;
  }
  *device = o.wDeviceID;
  return 0;
}

void Cd_ReadToc() {
  App_WaitCursor();
  App_DebugPrint("READING CD INFO\n");
  if (Cd_Open(&g_CdDevice) != 0) {
    App_ArrowCursor();
    return;
  }
  DWORD count = 0;
  if (MCIERROR r = status(0, MCI_STATUS_NUMBER_OF_TRACKS, 0, &count)) {
    closeAfterFailure(r);
    App_ArrowCursor();
    return;
  }
  if (count > kCdMaxTracks) count = kCdMaxTracks;
  g_CdTrackCount = static_cast<int32_t>(count);
  for (DWORD t = 1; t <= count; ++t) {
    DWORD length = 0;
    if (MCIERROR r = status(MCI_TRACK, MCI_STATUS_LENGTH, t, &length)) {
      closeAfterFailure(r);
      App_ArrowCursor();
      return;
    }
    // A track's length comes back as minutes, seconds and frames from the low byte up, without a
    // track number. Track 5 lasting 3:25 is stored as 5 | 3 << 8 | 25 << 16 = 0x190305. Dropping
    // the frames puts the end less than a second early, still inside the track.
    unsigned minutes = length & 0xFF, seconds = (length >> 8) & 0xFF, frames = (length >> 16) & 0xFF;
    CdTrackTable[t] = t | minutes << 8 | seconds << 16;
    std::snprintf(g_trace, sizeof g_trace, "Track %02d %02d:%02d:%02d\n", static_cast<int>(t), minutes, seconds,
                  frames);
    App_DebugPrint(g_trace);
  }
  g_CdOpen = 1;
  App_ArrowCursor();
}

void Cd_PlayMusic(int music, int musicAgain, int repeat) {
  std::snprintf(g_trace, sizeof g_trace, "CDPLAY:%d,%d,%d\n", music, musicAgain, repeat);
  App_DebugPrint(g_trace);
  if (music < 2 || music > 22) return;
  // Recorded before the CDAudio test, so the requested music is known even while CD music is off.
  // A number outside 2-22 has already returned and leaves the earlier values alone.
  g_CdMusic = music;
  g_CdRepeat = repeat;
  if (!GameSettings.CDAudio) return;
  if (!g_CdOpen) {
    Cd_ReadToc();
    if (!g_CdOpen) return;
  }
  int32_t track = GameSettings.CdTrack[music];
  // The clamp keeps the setting within CdTrackTable, 0 to 99.
  if (track > kCdMaxTracks) track = kCdMaxTracks;
  if (track < 0) track = 0;
  g_CdTrack = track;
  // The fighters' themes start a little into their track in the options screen
  // and in a match.
  unsigned seconds = 0;
  if (music >= 7 && music <= 15) {
    uint32_t mode = Ram32(wram::kMainMode);
    if (mode == kModeOptions) seconds = 4;
    if (mode == kModeMatch) seconds = 1;
  }
  // Music 7 on track 9 in the options screen starts at 9 | 4 << 16 = 0x40009, four seconds in.
  MCIERROR r = play(MCI_MAKE_TMSF(static_cast<unsigned>(track), 0, seconds, 0),
                    CdTrackTable[track], repeat != 0);
  if (r) closeAfterFailure(r);
}

void Cd_Replay() {
  if (!GameSettings.CDAudio) return;
  const bool match = Ram32(wram::kMainMode) == kModeMatch;
  // Only a match can refuse the replay, and only with CDRepeat off and nobody pausing; any other
  // mode restarts the track.
  if (match && !GameSettings.CDRepeat && Ram8(kMatchPauseByte) == 0) return;
  int32_t track = g_CdTrack < 0 || g_CdTrack > kCdMaxTracks ? 0 : g_CdTrack;
  // Asks for the notification again, without which the music would loop only once.
  MCIERROR r = play(MCI_MAKE_TMSF(static_cast<unsigned>(track), 0, match ? 4 : 0, 0), CdTrackTable[track], true);
  if (r) closeAfterFailure(r);
}

int Cd_Stop() {
  // Cleared whether or not the stop succeeds. A stopped play notifies as aborted, not successful,
  // so stopping does not set off Cd_Replay.
  g_CdMusic = 0;
  g_CdRepeat = 0;
  MCI_GENERIC_PARMS g{};
  MCIERROR r = mciSendCommandA(g_CdDevice, MCI_STOP, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&g));
  if (!r) return 0;
  traceError(r);
  r = mciSendCommandA(g_CdDevice, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&g));
  g_CdOpen = 0;
  return static_cast<int>(r);
}

void Cd_Close() {
  Cd_Stop();
  MCI_GENERIC_PARMS g{};
  mciSendCommandA(g_CdDevice, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&g));
  // g_CdDevice keeps its old id after a close; g_CdOpen is what makes Cd_PlayMusic open the device
  // again.
  g_CdOpen = 0;
}

void Cd_PollStatus() { Cpu.r[0] = 0; }

void Cd_ResetForTests() {
  g_CdDevice = 0;
  g_CdOpen = 0;
  g_CdTrackCount = 0;
  g_CdMusic = 0;
  g_CdRepeat = 0;
  g_CdTrack = 0;
  for (uint32_t& t : CdTrackTable) t = 0;
}

}  // namespace arena
