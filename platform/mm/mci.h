// The media control calls the programs make: mciSendCommandA with the CD-audio
// device ("cdaudio") and the movie device (AVI files), mciGetDeviceIDA and
// mciGetErrorStringA. Command numbers, flags, items, time formats, error codes
// and record layouts keep the platform's values, because the programs compare
// them and pass the records by address.
//
// CD audio. The CD is the folder PLAT_CD names (plat::settings().cdFolder). Its
// audio tracks are the files track<NN>.wav, .flac or .ogg in it (NN from 01; any
// case), read with libsndfile. The disc has as many tracks as the highest track
// number found; a number without a file is a data track of 2 seconds, which
// plays as silence. No CD folder: MCI_OPEN answers MCIERR_CANNOT_LOAD_DRIVER; a
// folder without any track file (no audio CD): MCIERR_DEVICE_NOT_READY. Positions
// are counted in CD frames (75 a second) from the start of track 1, without a
// lead-in. Time formats: milliseconds, MSF (the default) and TMSF; lengths in
// TMSF come back as MSF. A TMSF position names a track 1 to the last, or the
// track after the last at 0:00:00 for the end of the disc.
//
// Movies. MCI_OPEN with an element whose name ends in ".avi" (or with the device
// type "avivideo") opens the file (decoded with FFmpeg). With MCI_ANIM_OPEN_PARENT
// the movie gets a child window of that parent (style MCI_ANIM_OPEN_WS's), else a
// pop-up window of its own; the window is as large as the movie, at (0, 0), hidden
// until a play shows it. The sdl backend shows the movie's frames inside that
// window's rectangle and plays its sound through the mixer. Time formats:
// milliseconds and frames (the default).
//
// Time: plays run on the platform clock (the virtual one in headless). The
// headless backend decodes nothing: a play lasts as long as the track or movie
// would, and its end is notified then. MM_MCINOTIFY is posted to the window in
// dwCallback with wParam MCI_NOTIFY_SUCCESSFUL when a play with MCI_NOTIFY
// reaches its end (any other command with MCI_NOTIFY notifies at once); a play
// that a play, pause, stop or close interrupts is notified MCI_NOTIFY_ABORTED; a
// pending notification that another command with MCI_NOTIFY replaces without
// interrupting it is notified MCI_NOTIFY_SUPERSEDED. lParam is the device id.
// The ends of plays are noticed whenever the program looks at its message queue
// and at every MCI call.
//
// Every command goes to the platform log ("mci <command> device=<id> ...", with
// "error=<code>" when it fails), and every notification ("mci notify device=<id>
// result=successful|superseded|aborted").
//
// Failures for tests (plat::shouldFail names): "MCI_OPEN", "MCI_SET", "MCI_STATUS",
// "MCI_PLAY", "MCI_PAUSE", "MCI_STOP", "MCI_CLOSE", "MCI_WINDOW": the command does
// nothing and answers MCIERR_HARDWARE (MCI_OPEN: MCIERR_CANNOT_LOAD_DRIVER).
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace plat::mm {

using win::BOOL;
using win::DWORD;
using win::HWND;
using win::LPCSTR;
using win::LPSTR;
using win::UINT;
using DWORD_PTR = uintptr_t;

using MCIDEVICEID = UINT;
using MCIERROR = DWORD;

// --- Commands ------------------------------------------------------------------------
constexpr UINT MCI_OPEN = 0x0803;
constexpr UINT MCI_CLOSE = 0x0804;
constexpr UINT MCI_PLAY = 0x0806;
constexpr UINT MCI_STOP = 0x0808;
constexpr UINT MCI_PAUSE = 0x0809;
constexpr UINT MCI_SET = 0x080D;
constexpr UINT MCI_STATUS = 0x0814;
constexpr UINT MCI_WINDOW = 0x0841;

// --- Flags of every command ----------------------------------------------------------
constexpr DWORD MCI_NOTIFY = 0x00000001;
constexpr DWORD MCI_WAIT = 0x00000002;
constexpr DWORD MCI_FROM = 0x00000004;
constexpr DWORD MCI_TO = 0x00000008;
constexpr DWORD MCI_TRACK = 0x00000010;

// MCI_OPEN.
constexpr DWORD MCI_OPEN_SHAREABLE = 0x00000100;
constexpr DWORD MCI_OPEN_ELEMENT = 0x00000200;
constexpr DWORD MCI_OPEN_ALIAS = 0x00000400;
constexpr DWORD MCI_OPEN_TYPE = 0x00002000;
constexpr DWORD MCI_ANIM_OPEN_WS = 0x00010000;
constexpr DWORD MCI_ANIM_OPEN_PARENT = 0x00020000;

// MCI_SET.
constexpr DWORD MCI_SET_TIME_FORMAT = 0x00000400;

// MCI_STATUS and its items.
constexpr DWORD MCI_STATUS_ITEM = 0x00000100;
constexpr DWORD MCI_STATUS_START = 0x00000200;
constexpr DWORD MCI_STATUS_LENGTH = 0x00000001;
constexpr DWORD MCI_STATUS_POSITION = 0x00000002;
constexpr DWORD MCI_STATUS_NUMBER_OF_TRACKS = 0x00000003;
constexpr DWORD MCI_STATUS_MODE = 0x00000004;
constexpr DWORD MCI_STATUS_MEDIA_PRESENT = 0x00000005;
constexpr DWORD MCI_STATUS_TIME_FORMAT = 0x00000006;
constexpr DWORD MCI_STATUS_READY = 0x00000007;
constexpr DWORD MCI_STATUS_CURRENT_TRACK = 0x00000008;
// Device items: the kind of a CD track (with MCI_TRACK), the window of a movie.
constexpr DWORD MCI_CDA_STATUS_TYPE_TRACK = 0x00004001;
constexpr DWORD MCI_CDA_TRACK_AUDIO = 1088;
constexpr DWORD MCI_CDA_TRACK_OTHER = 1089;
constexpr DWORD MCI_ANIM_STATUS_HWND = 0x00004003;
constexpr DWORD MCI_DGV_STATUS_HWND = 0x00004001;  // the same answer

// Modes (MCI_STATUS_MODE).
constexpr DWORD MCI_MODE_NOT_READY = 524;
constexpr DWORD MCI_MODE_STOP = 525;
constexpr DWORD MCI_MODE_PLAY = 526;
constexpr DWORD MCI_MODE_PAUSE = 529;

// MCI_PLAY of a movie: in its window.
constexpr DWORD MCI_MCIAVI_PLAY_WINDOW = 0x01000000;

// MCI_WINDOW of a movie.
constexpr DWORD MCI_ANIM_WINDOW_STATE = 0x00040000;

// Time formats.
constexpr DWORD MCI_FORMAT_MILLISECONDS = 0;
constexpr DWORD MCI_FORMAT_MSF = 2;
constexpr DWORD MCI_FORMAT_FRAMES = 3;
constexpr DWORD MCI_FORMAT_TMSF = 10;

// Notifications (wParam of MM_MCINOTIFY).
constexpr UINT MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr UINT MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr UINT MCI_NOTIFY_ABORTED = 0x0004;
constexpr UINT MCI_NOTIFY_FAILURE = 0x0008;

// Positions: track, minutes, seconds, frames (TMSF) and minutes, seconds, frames (MSF).
constexpr DWORD MCI_MAKE_TMSF(unsigned t, unsigned m, unsigned s, unsigned f) {
  return (t & 0xFF) | ((m & 0xFF) << 8) | ((s & 0xFF) << 16) | ((f & 0xFF) << 24);
}
constexpr DWORD MCI_MAKE_MSF(unsigned m, unsigned s, unsigned f) {
  return (m & 0xFF) | ((s & 0xFF) << 8) | ((f & 0xFF) << 16);
}
constexpr unsigned MCI_TMSF_TRACK(DWORD v) { return v & 0xFF; }
constexpr unsigned MCI_TMSF_MINUTE(DWORD v) { return (v >> 8) & 0xFF; }
constexpr unsigned MCI_TMSF_SECOND(DWORD v) { return (v >> 16) & 0xFF; }
constexpr unsigned MCI_TMSF_FRAME(DWORD v) { return (v >> 24) & 0xFF; }
constexpr unsigned MCI_MSF_MINUTE(DWORD v) { return v & 0xFF; }
constexpr unsigned MCI_MSF_SECOND(DWORD v) { return (v >> 8) & 0xFF; }
constexpr unsigned MCI_MSF_FRAME(DWORD v) { return (v >> 16) & 0xFF; }

// --- Errors --------------------------------------------------------------------------
constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr MCIERROR MCIERR_HARDWARE = 262;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = 263;
constexpr MCIERROR MCIERR_OUT_OF_MEMORY = 264;
constexpr MCIERROR MCIERR_DEVICE_OPEN = 265;
constexpr MCIERROR MCIERR_CANNOT_LOAD_DRIVER = 266;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = 273;
constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = 274;
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = 275;
constexpr MCIERROR MCIERR_DEVICE_NOT_READY = 276;
constexpr MCIERROR MCIERR_EXTENSION_NOT_FOUND = 281;
constexpr MCIERROR MCIERR_OUTOFRANGE = 282;
constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = 284;
constexpr MCIERROR MCIERR_DEVICE_TYPE_REQUIRED = 287;
constexpr MCIERROR MCIERR_DUPLICATE_ALIAS = 289;
constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = 293;
constexpr MCIERROR MCIERR_INVALID_FILE = 296;
constexpr MCIERROR MCIERR_NULL_PARAMETER_BLOCK = 297;
constexpr MCIERROR MCIERR_NO_WINDOW = 346;
constexpr MCIERROR MCIERR_CREATEWINDOW = 347;

// --- Records -------------------------------------------------------------------------
// dwCallback: the window that receives the notifications (its handle).
struct MCI_GENERIC_PARMS {
  DWORD_PTR dwCallback;
};

struct MCI_OPEN_PARMSA {
  DWORD_PTR dwCallback;
  MCIDEVICEID wDeviceID;  // out: the new device's id
  LPCSTR lpstrDeviceType;
  LPCSTR lpstrElementName;
  LPCSTR lpstrAlias;
};

struct MCI_ANIM_OPEN_PARMSA {
  DWORD_PTR dwCallback;
  MCIDEVICEID wDeviceID;
  LPCSTR lpstrDeviceType;
  LPCSTR lpstrElementName;
  LPCSTR lpstrAlias;
  DWORD dwStyle;      // MCI_ANIM_OPEN_WS: the movie window's style
  HWND hWndParent;    // MCI_ANIM_OPEN_PARENT: its parent
};

struct MCI_SET_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwTimeFormat;
  DWORD dwAudio;
};

struct MCI_STATUS_PARMS {
  DWORD_PTR dwCallback;
  DWORD_PTR dwReturn;  // out
  DWORD dwItem;
  DWORD dwTrack;       // with MCI_TRACK
};

struct MCI_PLAY_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwFrom;  // with MCI_FROM, in the device's time format
  DWORD dwTo;    // with MCI_TO
};

struct MCI_ANIM_WINDOW_PARMSA {
  DWORD_PTR dwCallback;
  HWND hWnd;
  UINT nCmdShow;  // with MCI_ANIM_WINDOW_STATE: a ShowWindow command
  LPCSTR lpstrText;
};

static_assert(sizeof(MCI_GENERIC_PARMS) == 4, "the programs pass 32-bit MCI records");
static_assert(sizeof(MCI_OPEN_PARMSA) == 20, "open record");
static_assert(sizeof(MCI_ANIM_OPEN_PARMSA) == 28, "movie open record");
static_assert(sizeof(MCI_SET_PARMS) == 12, "set record");
static_assert(sizeof(MCI_STATUS_PARMS) == 16, "status record");
static_assert(sizeof(MCI_PLAY_PARMS) == 12, "play record");
static_assert(sizeof(MCI_ANIM_WINDOW_PARMSA) == 16, "window record");

// --- Calls ---------------------------------------------------------------------------
// `param` is the address of the command's record (it may be 0 only for commands
// that need nothing from it). 0 on success, else an MCIERR_ code.
MCIERROR mciSendCommandA(MCIDEVICEID device, UINT command, DWORD_PTR flags, DWORD_PTR param);
inline MCIERROR mciSendCommand(MCIDEVICEID device, UINT command, DWORD_PTR flags, DWORD_PTR param) {
  return mciSendCommandA(device, command, flags, param);
}
// The id of the open device named by its alias, its device type or its element
// name (any case); 0 when none is open under that name.
MCIDEVICEID mciGetDeviceIDA(LPCSTR name);
inline MCIDEVICEID mciGetDeviceID(LPCSTR name) { return mciGetDeviceIDA(name); }
// The text of an error code into `buffer` (cut to `size`, always terminated);
// FALSE for a code that is not an MCI error (the buffer then holds "").
BOOL mciGetErrorStringA(MCIERROR error, LPSTR buffer, UINT size);
inline BOOL mciGetErrorString(MCIERROR error, LPSTR buffer, UINT size) {
  return mciGetErrorStringA(error, buffer, size);
}

}  // namespace plat::mm
