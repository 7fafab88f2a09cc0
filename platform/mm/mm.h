// The multimedia calls the programs make: the millisecond clock, joysticks, the
// wave format record, and the volumes of the wave output and auxiliary (CD) lines.
// Result codes and record layouts keep the platform's values and sizes, because the
// programs compare the codes and pass the records with their byte sizes.
//
// The joysticks come from SDL game controllers and joysticks in the sdl backend and
// from the input script in the headless one (events "joyconnect", "joy",
// "joydisconnect"; see the joystick section below).
//
// CD audio and movies (MCI), mmio and the wave output device itself come with their
// own sources beside these.
//
// The clock and the volumes are in devices.cpp, the joysticks in joystick.cpp.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace plat::mm {

using win::BYTE;
using win::CHAR;
using win::DWORD;
using win::UINT;
using win::WORD;

using MMRESULT = UINT;

// --- Results ---------------------------------------------------------------------
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT JOYERR_PARMS = 165;
constexpr MMRESULT JOYERR_NOCANDO = 166;
constexpr MMRESULT JOYERR_UNPLUGGED = 167;

// --- Clock -----------------------------------------------------------------------
// Milliseconds, wrapping at 32 bits: the platform clock (virtual in headless).
DWORD timeGetTime();

// --- Wave format -------------------------------------------------------------------
constexpr WORD WAVE_FORMAT_PCM = 1;

#pragma pack(push, 1)
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "the programs build 18-byte wave formats");
using LPWAVEFORMATEX = WAVEFORMATEX*;

// --- Joysticks ---------------------------------------------------------------------
// Joystick ids 0 (JOYSTICKID1) to 15. Axes run 0 to 0xFFFF with the centre at
// 0x8000; buttons are numbered 1 up (bit 0 of a button word is button 1). A game
// controller reports its buttons in the order A, B, X, Y, left shoulder, right
// shoulder, back, start, left stick, right stick; its left stick (or the direction
// pad, while held) as X and Y, its triggers as Z, its right stick as U (across) and
// R (up and down), and its direction pad also as the point of view.
constexpr UINT JOYSTICKID1 = 0;
constexpr UINT JOYSTICKID2 = 1;

constexpr UINT JOY_BUTTON1 = 0x0001;
constexpr UINT JOY_BUTTON2 = 0x0002;
constexpr UINT JOY_BUTTON3 = 0x0004;
constexpr UINT JOY_BUTTON4 = 0x0008;

constexpr UINT JOYCAPS_HASZ = 0x0001;
constexpr UINT JOYCAPS_HASR = 0x0002;
constexpr UINT JOYCAPS_HASU = 0x0004;
constexpr UINT JOYCAPS_HASV = 0x0008;
constexpr UINT JOYCAPS_HASPOV = 0x0010;
constexpr UINT JOYCAPS_POV4DIR = 0x0020;
constexpr UINT JOYCAPS_POVCTS = 0x0040;

constexpr DWORD JOY_RETURNX = 0x00000001;
constexpr DWORD JOY_RETURNY = 0x00000002;
constexpr DWORD JOY_RETURNZ = 0x00000004;
constexpr DWORD JOY_RETURNR = 0x00000008;
constexpr DWORD JOY_RETURNU = 0x00000010;
constexpr DWORD JOY_RETURNV = 0x00000020;
constexpr DWORD JOY_RETURNPOV = 0x00000040;
constexpr DWORD JOY_RETURNBUTTONS = 0x00000080;
constexpr DWORD JOY_RETURNALL = 0x000000FF;

constexpr DWORD JOY_POVCENTERED = 0xFFFF;
constexpr DWORD JOY_POVFORWARD = 0;
constexpr DWORD JOY_POVRIGHT = 9000;
constexpr DWORD JOY_POVBACKWARD = 18000;
constexpr DWORD JOY_POVLEFT = 27000;

struct JOYCAPSA {
  WORD wMid;
  WORD wPid;
  CHAR szPname[32];
  UINT wXmin;
  UINT wXmax;
  UINT wYmin;
  UINT wYmax;
  UINT wZmin;
  UINT wZmax;
  UINT wNumButtons;
  UINT wPeriodMin;
  UINT wPeriodMax;
  UINT wRmin;
  UINT wRmax;
  UINT wUmin;
  UINT wUmax;
  UINT wVmin;
  UINT wVmax;
  UINT wCaps;
  UINT wMaxAxes;
  UINT wNumAxes;
  UINT wMaxButtons;
  CHAR szRegKey[32];
  CHAR szOEMVxD[260];
};
static_assert(sizeof(JOYCAPSA) == 404, "the programs pass 404-byte joystick capabilities");
using JOYCAPS = JOYCAPSA;

struct JOYINFO {
  UINT wXpos;
  UINT wYpos;
  UINT wZpos;
  UINT wButtons;  // buttons 1 to 4
};
static_assert(sizeof(JOYINFO) == 16, "joystick position record");

struct JOYINFOEX {
  DWORD dwSize;   // must be 52
  DWORD dwFlags;  // JOY_RETURN... : which of the fields below are filled
  DWORD dwXpos;
  DWORD dwYpos;
  DWORD dwZpos;
  DWORD dwRpos;
  DWORD dwUpos;
  DWORD dwVpos;
  DWORD dwButtons;       // bit n = button n + 1
  DWORD dwButtonNumber;  // how many buttons are held
  DWORD dwPOV;           // hundredths of a degree clockwise from forward, or JOY_POVCENTERED
  DWORD dwReserved1;
  DWORD dwReserved2;
};
static_assert(sizeof(JOYINFOEX) == 52, "the programs pass 52-byte extended joystick positions");

// The number of joystick ids the system supports (16), or 0 when there is no
// joystick support at all. Ids without a device are still counted.
UINT joyGetNumDevs();
// MMSYSERR_NODRIVER when no joystick is connected at that id; JOYERR_PARMS for an
// id out of range. Fills at most `size` bytes of the record.
MMRESULT joyGetDevCapsA(UINT id, JOYCAPSA* caps, UINT size);
inline MMRESULT joyGetDevCaps(UINT id, JOYCAPSA* caps, UINT size) { return joyGetDevCapsA(id, caps, size); }
// JOYERR_UNPLUGGED when no joystick is connected at that id; the record is then
// left as it was.
MMRESULT joyGetPos(UINT id, JOYINFO* info);
MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info);

// --- Volumes -------------------------------------------------------------------------
// A volume word holds the left channel in its low 16 bits and the right channel in
// its high 16 bits; 0xFFFF is full and 0 silent. The wave output volume is the
// master gain of everything the mixer plays (DirectSound buffers included); the
// auxiliary device 0 is the CD-audio line. Both start full and last for the run of
// the process.
struct WaveOutDevice;
using HWAVEOUT = WaveOutDevice*;
// `device` is a wave output handle or a device id; the only device is id 0.
MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume);
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);
MMRESULT auxGetVolume(UINT device, DWORD* volume);
MMRESULT auxSetVolume(UINT device, DWORD volume);

}  // namespace plat::mm
