// The DirectSound stand-in: sound objects and buffers over the mixer.
#include "platform/dsound/dsound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/dsound/testing.h"
#include "platform/mm/mixer.h"
#include "platform/win/handles.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

namespace plat::dsound {

namespace {

// Answers the DirectSound calls of a program by turning sound objects and buffers into voices of
// the software mixer. DirectSoundCreate starts the mixer and makes a sound object, and
// CreateSoundBuffer gives a secondary buffer its sample memory and a voice over it, while the
// primary buffer has no samples and only steers the mixer's overall gain. The program fills
// samples between Lock and Unlock, and Play, Stop and the setters pass on to the voice. Closing a
// sound object ends its buffers but leaves them allocated until their own Release, so the registry
// here tracks ended buffers as well as live ones.
struct Registry {
  std::vector<IDirectSound*> sounds;
  std::vector<IDirectSoundBuffer*> buffers;  // every buffer not yet freed, ended ones too
  int live = 0;                              // buffers whose sound object still exists
  unsigned nextId = 1;
  bool nextLockSet = false;
  HRESULT nextLock = DS_OK;
};

// Made on first use and never deleted, so it stays usable while other static objects are destroyed
// at exit.
Registry& R() {
  static Registry* r = new Registry;
  return *r;
}

// The primary buffer: the mixer's own output format.
constexpr DWORD kPrimaryBytes = 8192;
// The fields must agree: 2 channels of 16 bits make blocks of 4 bytes, and 44100 blocks a second
// make 176400 bytes a second.
constexpr WAVEFORMATEX kPrimaryFormat{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};

// Hundredths of a decibel as an amplitude factor; the bottom of the range is silence.
double attenuation(LONG hundredthsDb) {
  // 2000 units are a factor of ten in amplitude: 0 gives 1.0, -600 about 0.5 and -2000 gives 0.1.
  // Without this test the bottom of the range would still give a small nonzero factor.
  if (hundredthsDb <= DSBVOLUME_MIN) return 0.0;
  return std::pow(10.0, double(hundredthsDb) / 2000.0);
}

bool validFormat(const WAVEFORMATEX& f) {
  if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (f.nChannels != 1 && f.nChannels != 2) return false;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
  // The block size must be exactly one sample for each channel, 4 for 16-bit stereo and 1 for
  // 8-bit mono, because positions and frame counts are computed by dividing by it.
  if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
  return f.nSamplesPerSec >= DSBFREQUENCY_MIN && f.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

using win::handles::Kind;

}  // namespace

// Construction and the end of buffers, for the sound object and the tests.
struct BufferAccess {
  // Enters the new buffer in the handle table, the registry and its owner's list; free takes it
  // out of all three. The caller fills in format, size and voice, and makes its checks before
  // calling, so no half-made buffer has to be undone.
  static IDirectSoundBuffer* make(IDirectSound* owner) {
    auto* b = new IDirectSoundBuffer;
    win::handles::addObject(Kind::SoundBuffer, b);
    b->owner_ = owner;
    b->id_ = R().nextId++;
    R().buffers.push_back(b);
    ++R().live;
    owner->buffers_.push_back(b);
    return b;
  }
  // The sound object went: the buffer stops, lets go of its samples and only
  // answers DSERR_INVALIDCALL from now on.
  static void end(IDirectSoundBuffer* b) {
    // A null owner marks a buffer that has already ended. This makes a second call harmless, so
    // live is counted down once for each buffer, whether the sound object or the buffer goes
    // first.
    if (!b->owner_) return;
    // The voice was created over samples_, so it goes before that memory is freed.
    if (b->voice_) plat::mixer::destroyVoice(b->voice_);
    b->voice_ = nullptr;
    b->samples_.reset();
    // The primary gain belongs to the mixer, not to a voice, and would otherwise outlast the
    // buffer that set it.
    if (b->primary_) plat::mixer::setPrimaryGain(1.0, 1.0);
    b->owner_ = nullptr;
    --R().live;
  }
  static void free(IDirectSoundBuffer* b) {
    // While the sound object exists it must forget the buffer, or its own Release would later end
    // a deleted one. After the sound object has gone there is no list to correct.
    if (IDirectSound* owner = b->owner_) {
      auto& list = owner->buffers_;
      list.erase(std::remove(list.begin(), list.end(), b), list.end());
      if (owner->primary_ == b) owner->primary_ = nullptr;
    }
    end(b);
    auto& all = R().buffers;
    all.erase(std::remove(all.begin(), all.end(), b), all.end());
    win::handles::removeObject(Kind::SoundBuffer, b);
    delete b;
  }
  static void close(IDirectSound* ds) {
    // Whatever references are still held, the count is set so that the single Release below closes
    // the object.
    ds->refs_ = 1;
    ds->Release();
  }
  // Answers false for null, and for a buffer without a voice, such as an ended one.
  static bool playing(IDirectSoundBuffer* b) { return b && b->voice_ && plat::mixer::isPlaying(b->voice_); }
};

// --- Sound object ---------------------------------------------------------------------

HRESULT DirectSoundCreate(const void* device, IDirectSound** sound, void* outer) {
  if (!sound) return DSERR_INVALIDPARAM;
  *sound = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  if (device) return DSERR_NODRIVER;  // only the default device exists
  if (plat::shouldFail("DirectSoundCreate")) return DSERR_NODRIVER;
  // A missing audio device is no failure here: the log then names the clock as the device and the
  // call still succeeds.
  plat::mixer::start();
  auto* ds = new IDirectSound;
  win::handles::addObject(Kind::Sound, ds);
  R().sounds.push_back(ds);
  plat::logf("sound", "open device=%s", plat::mixer::deviceOpen() ? "audio" : "clock");
  *sound = ds;
  return DS_OK;
}

HRESULT IDirectSound::SetCooperativeLevel(HWND window, DWORD level) {
  if (!win::handles::live(Kind::Sound, this)) return DSERR_INVALIDCALL;
  if (plat::shouldFail("IDirectSound::SetCooperativeLevel")) return DSERR_GENERIC;
  if (!win::IsWindow(window)) return DSERR_INVALIDPARAM;
  if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
  level_ = level;
  return DS_OK;
}

HRESULT IDirectSound::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) {
  if (!buffer) return DSERR_INVALIDPARAM;
  *buffer = nullptr;
  if (!win::handles::live(Kind::Sound, this)) return DSERR_INVALIDCALL;
  if (outer) return DSERR_NOAGGREGATION;
  if (!desc || desc->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
  if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
    // The primary buffer has a fixed size and format, so a caller may not ask for either.
    if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    if (plat::shouldFail("CreateSoundBuffer")) return DSERR_OUTOFMEMORY;
    if (primary_) {
      // Each further request adds a reference, so the shared buffer is freed only after as many
      // more calls of Release.
      ++primary_->refs_;  // there is one primary buffer; asking again shares it
      *buffer = primary_;
      return DS_OK;
    }
    IDirectSoundBuffer* b = BufferAccess::make(this);
    b->primary_ = true;
    b->flags_ = DSBCAPS_PRIMARYBUFFER | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
    b->format_ = kPrimaryFormat;
    b->bytes_ = kPrimaryBytes;
    b->frequency_ = kPrimaryFormat.nSamplesPerSec;
    primary_ = b;
    plat::logf("sound", "create buffer=%u primary=1", b->id_);
    *buffer = b;
    return DS_OK;
  }
  const WAVEFORMATEX* f = desc->lpwfxFormat;
  if (!f) return DSERR_INVALIDPARAM;
  if (!validFormat(*f)) return DSERR_BADFORMAT;
  if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
  if (plat::shouldFail("CreateSoundBuffer")) return DSERR_OUTOFMEMORY;
  // The count covers the live buffers of every sound object, the primary ones included; ended
  // buffers no longer take up room.
  if (R().live >= kMaxBuffers) return DSERR_OUTOFMEMORY;
  // Zeroed memory, so 16-bit samples start as silence. The unique_ptr frees it again if no voice
  // can be made below.
  std::unique_ptr<uint8_t[]> samples(new (std::nothrow) uint8_t[desc->dwBufferBytes]());
  if (!samples) return DSERR_OUTOFMEMORY;
  // Whole frames only: 1001 bytes of 16-bit stereo give 250 frames, and the last byte belongs to
  // none.
  uint32_t frames = desc->dwBufferBytes / f->nBlockAlign;
  plat::mixer::Voice* voice =
      plat::mixer::createVoice(samples.get(), frames, f->nChannels, f->wBitsPerSample, f->nSamplesPerSec);
  if (!voice) return DSERR_OUTOFMEMORY;
  IDirectSoundBuffer* b = BufferAccess::make(this);
  // Every buffer is mixed in software.
  b->flags_ = (desc->dwFlags & ~DSBCAPS_LOCHARDWARE) | DSBCAPS_LOCSOFTWARE;
  b->format_ = *f;
  b->format_.cbSize = 0;
  b->bytes_ = desc->dwBufferBytes;
  b->samples_ = std::move(samples);
  b->voice_ = voice;
  b->frequency_ = f->nSamplesPerSec;
  plat::logf("sound", "create buffer=%u bytes=%u rate=%u channels=%u bits=%u", b->id_, b->bytes_,
             unsigned(f->nSamplesPerSec), unsigned(f->nChannels), unsigned(f->wBitsPerSample));
  *buffer = b;
  return DS_OK;
}

// The last reference ends the buffers without deleting them, since the program may still hold
// their pointers. Each one then needs its own Release to be freed.
DWORD IDirectSound::Release() {
  if (!win::handles::live(Kind::Sound, this)) return 0;
  if (--refs_ > 0) return static_cast<DWORD>(refs_);
  std::vector<IDirectSoundBuffer*> mine;
  // The list is moved out before the buffers are ended, so the object no longer refers to them
  // while it is taken down.
  mine.swap(buffers_);
  primary_ = nullptr;
  for (IDirectSoundBuffer* b : mine) BufferAccess::end(b);
  auto& sounds = R().sounds;
  sounds.erase(std::remove(sounds.begin(), sounds.end(), this), sounds.end());
  plat::logf("sound", "close");
  win::handles::removeObject(Kind::Sound, this);
  delete this;
  return 0;
}

// --- Buffers --------------------------------------------------------------------------

IDirectSoundBuffer::~IDirectSoundBuffer() = default;

HRESULT IDirectSoundBuffer::GetCaps(DSBCAPS* caps) {
  // The handle table is asked first, so that owner_ is not read through a pointer that is no
  // longer registered. The second half turns away buffers whose sound object has gone. The other
  // buffer methods open with the same test, except Release, which must still work on an ended
  // buffer.
  if (!win::handles::live(Kind::SoundBuffer, this) || !owner_) return DSERR_INVALIDCALL;
  if (!caps || caps->dwSize != sizeof(DSBCAPS)) return DSERR_INVALIDPARAM;
  caps->dwFlags = flags_;
  caps->dwBufferBytes = bytes_;
  caps->dwUnlockTransferRate = 0;
  caps->dwPlayCpuOverhead = 0;
  return DS_OK;
}

// Positions are in bytes, computed from the voice's frame. The primary buffer reports 0 for both,
// and either pointer may be null.
HRESULT IDirectSoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write) {
  if (!win::handles::live(Kind::SoundBuffer, this) || !owner_) return DSERR_INVALIDCALL;
  DWORD p = 0, w = 0;
  if (!primary_) {
    const DWORD align = format_.nBlockAlign;
    uint32_t frame = plat::mixer::position(voice_);
    uint32_t frames = bytes_ / align;
    // A voice at its end reports the full byte size, which also covers trailing bytes that fill no
    // whole frame.
    p = frame >= frames ? bytes_ : frame * align;
    w = p;
    if (plat::mixer::isPlaying(voice_)) {
      // The write cursor runs 10 ms ahead of what is being heard.
      DWORD lead = std::min<DWORD>(bytes_ - align, std::max<DWORD>(1, frequency_ / 100) * align);
      // At 44100 Hz in 16-bit stereo the lead is 441 frames, or 1764 bytes: in a 4000-byte buffer
      // a play position of 3000 gives 4764, which wraps to 764. The lead is at least one frame and
      // at most the buffer less one frame, so in a tiny buffer it cannot go all the way round.
      w = (p + lead) % bytes_;
    }
  }
  if (play) *play = p;
  if (write) *write = w;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFrequency(DWORD* frequency) {
  if (!win::handles::live(Kind::SoundBuffer, this) || !owner_) return DSERR_INVALIDCALL;
  if (!frequency) return DSERR_INVALIDPARAM;
  // Control flags given at creation decide which settings may be read or changed later.
  if (primary_ || !(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  *frequency = frequency_;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* volume) {
  if (!win::handles::live(Kind::SoundBuffer, this) || !owner_) return DSERR_INVALIDCALL;
  if (!volume) return DSERR_INVALIDPARAM;
  if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  *volume = volume_;
  return DS_OK;
}

// Hands out pointers straight into the sample memory, in two parts when the region wraps. The
// voice is muted until Unlock, so half-written samples are not heard.
HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                                 DWORD flags) {
  if (!win::handles::live(Kind::SoundBuffer, this) || !owner_) return DSERR_INVALIDCALL;
  if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
  *part1 = nullptr;
  *bytes1 = 0;
  // The outputs are cleared before the remaining checks, so a failure from here on leaves null
  // pointers and zero sizes.
  if (part2) *part2 = nullptr;
  if (bytes2) *bytes2 = 0;
  if (primary_) return DSERR_PRIOLEVELNEEDED;
  if (R().nextLockSet) {
    // Used up by one Lock. A stored DS_OK is used up too, and the call goes on normally.
    R().nextLockSet = false;
    if (R().nextLock != DS_OK) return R().nextLock;
  }
  if (plat::shouldFail("IDirectSoundBuffer::Lock")) return DSERR_GENERIC;
  if (plat::shouldFail("SoundBufferLost") && !lost_) {
    // A lost buffer has lost its samples too; Restore and write them again.
    lost_ = true;
    plat::mixer::stop(voice_);
    std::memset(samples_.get(), 0, bytes_);
    plat::logf("sound", "lost buffer=%u", id_);
  }
  // Holds for each later Lock as well, until Restore clears the mark.
  if (lost_) return DSERR_BUFFERLOST;
  if (flags & DSBLOCK_FROMWRITECURSOR) GetCurrentPosition(nullptr, &offset);
  if (flags & DSBLOCK_ENTIREBUFFER) bytes = bytes_;
  if (offset >= bytes_ || bytes == 0 || bytes > bytes_) return DSERR_INVALIDPARAM;
  // With 1000 bytes, offset 900 and a request for 300, the first part is 100 bytes and the second
  // is 200 bytes from the start. A caller that passes no second part gets just the first 100.
  DWORD first = std::min(bytes, bytes_ - offset);
  *part1 = samples_.get() + offset;
  *bytes1 = first;
  if (part2 && bytes2 && bytes > first) {
    // The region runs past the end and goes on from the start.
    *part2 = samples_.get();
    *bytes2 = bytes - first;
  }
  // A flag, not a count: locking again changes nothing, and the first successful Unlock brings the
  // sound back.
  if (!locked_) {
    locked_ = true;
    plat::mixer::setMuted(voice_, true);
  }
  return DS_OK;
}

// Copies nothing, as the caller wrote into the sample memory itself. The parts are only checked to
// lie within the buffer, not compared with what Lock gave out.
HRESULT IDirectSoundBuffer::Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) {
  if (!win::handles::live(Kind::SoundBuffer, this) || !owner_) return DSERR_INVALIDCALL;
  if (primary_) return DSERR_PRIOLEVELNEEDED;
  auto inside = [this](void* p, DWORD n) {
    auto* q = static_cast<uint8_t*>(p);
    uint8_t* base = samples_.get();
    // The size is compared with the bytes left after q rather than added to q, so a huge value
    // cannot overflow: at offset 900 of 1000, up to 100 is accepted.
    return q >= base && q < base + bytes_ && n <= DWORD(base + bytes_ - q);
  };
  if (!part1 || !inside(part1, bytes1) || (part2 && !inside(part2, bytes2))) return DSERR_INVALIDPARAM;
  if (locked_) {
    locked_ = false;
    plat::mixer::setMuted(voice_, false);
  }
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags) {
  if (!win::handles::live(Kind::SoundBuffer, this) || !owner_) return DSERR_INVALIDCALL;
  if (lost_) return DSERR_BUFFERLOST;
  if (primary_) return DS_OK;  // the mixer always plays
  bool loop = (flags & DSBPLAY_LOOPING) != 0;
  plat::logf("sound", "play buffer=%u freq=%u loop=%d", id_, frequency_, loop ? 1 : 0);
  plat::mixer::play(voice_, loop);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD position) {
  if (!win::handles::live(Kind::SoundBuffer, this) || !owner_) return DSERR_INVALIDCALL;
  if (primary_) return DSERR_INVALIDCALL;
  if (position > bytes_) return DSERR_INVALIDPARAM;
  // Rounded down to a whole frame: byte 10 with 4-byte blocks becomes frame 2.
  plat::mixer::setPosition(voice_, position / format_.nBlockAlign);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFrequency(DWORD frequency) {
  if (!win::handles::live(Kind::SoundBuffer, this) || !owner_) return DSERR_INVALIDCALL;
  if (primary_ || !(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  // Translated before the range check, because the value that asks for the original rate lies
  // below the allowed minimum.
  if (frequency == DSBFREQUENCY_ORIGINAL) frequency = format_.nSamplesPerSec;
  if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  frequency_ = frequency;
  plat::mixer::setFrequency(voice_, frequency);
  return DS_OK;
}

namespace {

void applyGain(bool primary, plat::mixer::Voice* voice, LONG volume, LONG pan) {
  double amp = attenuation(volume);
  // Panning lowers the far channel only; at the ends it is silent.
  double left = amp * (pan > 0 ? attenuation(-pan) : 1.0);
  double right = amp * (pan < 0 ? attenuation(pan) : 1.0);
  if (primary) {
    plat::mixer::setPrimaryGain(left, right);
  } else {
    plat::mixer::setGain(voice, left, right);
  }
}

}  // namespace

HRESULT IDirectSoundBuffer::SetVolume(LONG volume) {
  if (!win::handles::live(Kind::SoundBuffer, this) || !owner_) return DSERR_INVALIDCALL;
  if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  volume_ = volume;
  applyGain(primary_, voice_, volume_, pan_);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetPan(LONG pan) {
  if (!win::handles::live(Kind::SoundBuffer, this) || !owner_) return DSERR_INVALIDCALL;
  if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  pan_ = pan;
  applyGain(primary_, voice_, volume_, pan_);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop() {
  if (!win::handles::live(Kind::SoundBuffer, this) || !owner_) return DSERR_INVALIDCALL;
  if (primary_) return DS_OK;
  plat::logf("sound", "stop buffer=%u", id_);
  plat::mixer::stop(voice_);
  return DS_OK;
}

// Only lifts the lost mark. The samples stay zeroed until the program writes them again, and
// playback does not resume by itself.
HRESULT IDirectSoundBuffer::Restore() {
  if (!win::handles::live(Kind::SoundBuffer, this) || !owner_) return DSERR_INVALIDCALL;
  lost_ = false;
  return DS_OK;
}

// Leaves out the owner test, so that a buffer whose sound object has gone can still be freed.
DWORD IDirectSoundBuffer::Release() {
  if (!win::handles::live(Kind::SoundBuffer, this)) return 0;
  if (--refs_ > 0) return static_cast<DWORD>(refs_);
  plat::logf("sound", "release buffer=%u", id_);
  BufferAccess::free(this);
  return 0;
}

// --- Tests ----------------------------------------------------------------------------

namespace testing {

void reset() {
  Registry& r = R();
  // Closing a sound object removes it from this list, which ends the loop. Its buffers are then
  // left ended but allocated, and the next loop frees them along with any left from earlier.
  while (!r.sounds.empty()) {
    BufferAccess::close(r.sounds.back());
  }
  while (!r.buffers.empty()) BufferAccess::free(r.buffers.back());
  r.live = 0;
  r.nextId = 1;
  r.nextLockSet = false;
  // Comes last, after the buffers have given up their voices.
  plat::mixer::testing::reset();
}

bool isPlaying(IDirectSoundBuffer* buffer) { return BufferAccess::playing(buffer); }

// Takes effect at the next Lock of a secondary buffer that gets past the handle and pointer
// checks; calls turned away earlier leave it waiting.
void failNextLock(HRESULT result) {
  R().nextLockSet = true;
  R().nextLock = result;
}

int liveBuffers() { return R().live; }

}  // namespace testing

}  // namespace plat::dsound
