// The DirectSound calls the programs make: a sound object, its primary buffer and
// static secondary buffers of 8- or 16-bit PCM, mono or stereo, each played at its
// own frequency, volume and pan through the mixer (platform/mm/mixer.h).
//
// Result codes keep the platform's values (the programs compare and print them)
// and the records their sizes. Volumes and pans are in hundredths of a decibel:
// volume 0 is full and -10000 silent; pan -10000 is left only, 10000 right only.
//
// Every Play and Stop goes to the platform log ("sound play buffer=<id> freq=<Hz>
// loop=<0|1>", "sound stop buffer=<id>"), and so does every buffer made ("sound
// create buffer=<id> bytes=.. rate=.. channels=.. bits=.."). Buffer ids count from
// 1 in the order of creation.
//
// Failures for tests (plat::shouldFail names): "DirectSoundCreate",
// "IDirectSound::SetCooperativeLevel", "CreateSoundBuffer", "IDirectSoundBuffer::Lock"
// (the lock fails with DSERR_GENERIC) and "SoundBufferLost" (the lock finds the
// buffer lost: DSERR_BUFFERLOST, its samples gone, until Restore).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mm/mm.h"
#include "platform/win/types.h"

namespace plat::mixer {
struct Voice;
}

namespace plat::dsound {

using mm::LPWAVEFORMATEX;
using mm::WAVE_FORMAT_PCM;
using mm::WAVEFORMATEX;
using win::DWORD;
using win::HRESULT;
using win::HWND;
using win::LONG;

// --- Results ---------------------------------------------------------------------
constexpr HRESULT hresult(uint32_t v) { return static_cast<HRESULT>(v); }
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_GENERIC = hresult(0x80004005);
constexpr HRESULT DSERR_UNSUPPORTED = hresult(0x80004001);
constexpr HRESULT DSERR_OUTOFMEMORY = hresult(0x8007000E);
constexpr HRESULT DSERR_NOAGGREGATION = hresult(0x80040110);
constexpr HRESULT DSERR_INVALIDPARAM = hresult(0x80070057);
constexpr HRESULT DSERR_ALLOCATED = hresult(0x8878000A);
constexpr HRESULT DSERR_CONTROLUNAVAIL = hresult(0x8878001E);
constexpr HRESULT DSERR_INVALIDCALL = hresult(0x88780032);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = hresult(0x88780046);
constexpr HRESULT DSERR_BADFORMAT = hresult(0x88780064);
constexpr HRESULT DSERR_NODRIVER = hresult(0x88780078);
constexpr HRESULT DSERR_ALREADYINITIALIZED = hresult(0x88780082);
constexpr HRESULT DSERR_BUFFERLOST = hresult(0x88780096);

// --- Constants -------------------------------------------------------------------
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x00000004;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_CTRLDEFAULT = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
constexpr DWORD DSBCAPS_STICKYFOCUS = 0x00004000;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

constexpr DWORD DSBPLAY_LOOPING = 0x00000001;
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;

constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 100000;
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_CENTER = 0;
constexpr LONG DSBPAN_RIGHT = 10000;

// At most this many buffers live at once (beyond that, DSERR_OUTOFMEMORY).
constexpr int kMaxBuffers = 1024;

// --- Records ---------------------------------------------------------------------
struct DSBUFFERDESC {
  DWORD dwSize;  // 20
  DWORD dwFlags;
  DWORD dwBufferBytes;  // 0 for the primary buffer
  DWORD dwReserved;
  LPWAVEFORMATEX lpwfxFormat;  // null for the primary buffer
};
static_assert(sizeof(DSBUFFERDESC) == 20, "the programs pass 20-byte buffer descriptions");

struct DSBCAPS {
  DWORD dwSize;  // 20
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwUnlockTransferRate;
  DWORD dwPlayCpuOverhead;
};
static_assert(sizeof(DSBCAPS) == 20, "the programs pass 20-byte buffer capabilities");

class IDirectSound;

class IDirectSoundBuffer {
 public:
  HRESULT GetCaps(DSBCAPS* caps);
  // The play cursor and the write cursor (a little ahead while playing), in bytes.
  // A one-shot that played to its end reports its size.
  HRESULT GetCurrentPosition(DWORD* play, DWORD* write);
  HRESULT GetFrequency(DWORD* frequency);
  HRESULT GetVolume(LONG* volume);
  HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2, DWORD flags);
  // From the current position; DSBPLAY_LOOPING plays until Stop. A one-shot stops
  // at its end.
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
  HRESULT SetCurrentPosition(DWORD position);
  HRESULT SetFrequency(DWORD frequency);  // DSBFREQUENCY_ORIGINAL: the format's rate
  HRESULT SetVolume(LONG volume);
  HRESULT SetPan(LONG pan);
  HRESULT Stop();
  HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2);
  HRESULT Restore();
  DWORD Release();

  // The platform's own: the id in the log.
  unsigned id() const { return id_; }

 private:
  friend class IDirectSound;
  friend struct BufferAccess;
  IDirectSoundBuffer() = default;
  ~IDirectSoundBuffer();

  unsigned id_ = 0;
  int refs_ = 1;
  IDirectSound* owner_ = nullptr;  // null once the sound object is gone
  bool primary_ = false;
  DWORD flags_ = 0;
  WAVEFORMATEX format_{};
  DWORD bytes_ = 0;
  std::unique_ptr<uint8_t[]> samples_;
  plat::mixer::Voice* voice_ = nullptr;
  DWORD frequency_ = 0;
  LONG volume_ = 0;
  LONG pan_ = 0;
  bool lost_ = false;
  bool locked_ = false;
};

class IDirectSound {
 public:
  HRESULT SetCooperativeLevel(HWND window, DWORD level);
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer);
  // The last release ends every buffer made from this object: calls on them then
  // answer DSERR_INVALIDCALL (and Release frees them).
  DWORD Release();

 private:
  friend HRESULT DirectSoundCreate(const void*, IDirectSound**, void*);
  friend class IDirectSoundBuffer;
  friend struct BufferAccess;
  IDirectSound() = default;

  int refs_ = 1;
  DWORD level_ = 0;
  IDirectSoundBuffer* primary_ = nullptr;
  std::vector<IDirectSoundBuffer*> buffers_;
};

using LPDIRECTSOUND = IDirectSound*;
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;
using LPDSBUFFERDESC = DSBUFFERDESC*;
using LPCDSBUFFERDESC = const DSBUFFERDESC*;

// `device` must be null (the default device) and `outer` null. Fails with
// DSERR_NODRIVER only when injected: without an audio device the mixer still runs
// on the clock, silently.
HRESULT DirectSoundCreate(const void* device, IDirectSound** sound, void* outer);

}  // namespace plat::dsound
