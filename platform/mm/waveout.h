// The wave output device: a program opens handles on device 0 with a PCM format,
// prepares 32-byte wave headers over its own sample buffers and writes them; each
// handle plays its headers one after another through the mixer and returns every
// finished header to the program's window as MM_WOM_DONE (wParam the handle, lParam
// the header). Resetting a handle stops it and returns its headers at once.
//
// The device is the card's wave playback of the NV1 build: it answers the two private
// driver messages of that card, kWaveMessageHello (anything but
// MMSYSERR_NOTSUPPORTED means "this is the card's device") and kWaveMessageSetRate
// (the handle's playback rate, a 16.16 multiple of the format's sample rate).
//
// Completion follows the platform clock (virtual in headless): a header is done when
// its frames, times its loops, have played at the handle's rate. The headless
// backend's waits stop at the next completion, so a program that waits sees its
// WOM_DONE in time.
#pragma once

#include <cstdint>

#include "platform/mm/mm.h"

namespace plat::mm {

using DWORD_PTR = uintptr_t;
using win::LPSTR;

#pragma pack(push, 1)
struct WAVEHDR {
  LPSTR lpData;
  DWORD dwBufferLength;
  DWORD dwBytesRecorded;
  DWORD_PTR dwUser;
  DWORD dwFlags;
  DWORD dwLoops;
  WAVEHDR* lpNext;
  DWORD_PTR reserved;
};
#pragma pack(pop)
static_assert(sizeof(WAVEHDR) == 32, "the programs allocate 32-byte wave headers");
using LPWAVEHDR = WAVEHDR*;

constexpr DWORD WHDR_DONE = 0x01;
constexpr DWORD WHDR_PREPARED = 0x02;
constexpr DWORD WHDR_BEGINLOOP = 0x04;
constexpr DWORD WHDR_ENDLOOP = 0x08;
constexpr DWORD WHDR_INQUEUE = 0x10;

constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_WINDOW = 0x00010000;
constexpr UINT WAVE_MAPPER = 0xFFFFFFFF;

constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

// The card's private driver messages.
constexpr UINT kWaveMessageHello = 0x2192;
constexpr UINT kWaveMessageSetRate = 0x2194;

// Opens a handle on device 0 (or WAVE_MAPPER): PCM, 1 or 2 channels, 8 or 16 bits,
// 100 to 100000 samples a second. `callback` is the window for CALLBACK_WINDOW.
MMRESULT waveOutOpen(HWAVEOUT* handle, UINT device, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
// Fails with WAVERR_STILLPLAYING while headers are queued.
MMRESULT waveOutClose(HWAVEOUT handle);
MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size);
// Fails with WAVERR_STILLPLAYING for a queued header.
MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size);
// Queues a prepared header; it plays after the ones before it.
MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, UINT size);
// Stops the handle and returns every queued header (done, posted to the window).
MMRESULT waveOutReset(HWAVEOUT handle);
// The private messages above; MMSYSERR_NOTSUPPORTED for any other.
DWORD waveOutMessage(HWAVEOUT handle, UINT message, DWORD_PTR param1, DWORD_PTR param2);
// True for a handle that is open now.
bool isWaveOutHandle(HWAVEOUT handle);

namespace testing {
// Closes every handle silently (nothing posted).
void resetWaveOut();
// The number of open handles, and of the headers queued on one.
int openWaveOutHandles();
int queuedWaveHeaders(HWAVEOUT handle);
// The rate of a handle in samples a second (after kWaveMessageSetRate).
uint32_t waveOutRate(HWAVEOUT handle);
}  // namespace testing

}  // namespace plat::mm
