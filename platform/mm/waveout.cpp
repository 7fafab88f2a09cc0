/*
 * Plays queues of PCM buffers through the mixer and reports each finished buffer by its flags and,
 * if the handle has a window, by a posted message. waveOutWrite queues a header and starts it when
 * the queue was empty; from then on the platform clock drives the handle. The first open registers
 * pollAll and nextDue with the backend: nextDue tells when the earliest playing header ends, and
 * pollAll retires headers whose time has come and starts their successors. End times are computed
 * from frame counts and rates, not reported by the mixer. A handle is the address of its device
 * record, and find checks it against the open ones before use.
 */
#include "platform/mm/waveout.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "platform/mm/mixer.h"
#include "platform/win/backend.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

namespace plat::mm {

// One open handle. The voice belongs to the first queued header and is a plain pointer, so
// dropVoice must run before the record is destroyed. The queued headers belong to the program.
struct WaveOutDevice {
  uint32_t id = 0;
  WAVEFORMATEX format{};
  win::HWND window = nullptr;
  uint32_t rate = 0;  // samples a second
  // Queued headers, the first playing.
  std::deque<WAVEHDR*> queue;
  plat::mixer::Voice* voice = nullptr;
  uint64_t startUs = 0;
  uint64_t dueUs = UINT64_MAX;  // when the first header is done
};

namespace {

// Each record has its own allocation, so a handle keeps its address while the vector grows or
// erases others. The vector is never deleted, so no destructor runs on it at exit.
std::vector<std::unique_ptr<WaveOutDevice>>& handles() {
  static auto* h = new std::vector<std::unique_ptr<WaveOutDevice>>;
  return *h;
}
uint32_t g_nextId = 1;

// Compares addresses without dereferencing the handle, so a closed or null one is simply not
// found.
WaveOutDevice* find(HWAVEOUT handle) {
  for (auto& d : handles()) {
    if (d.get() == handle) return d.get();
  }
  return nullptr;
}

uint32_t framesOf(const WaveOutDevice& d, const WAVEHDR& h) {
  // The minimum of 1 prevents a division by zero. Leftover bytes of an incomplete frame are not
  // played: 10 bytes at 4 a frame give 2 frames.
  const uint32_t align = std::max<uint32_t>(1, d.format.nBlockAlign);
  return h.dwBufferLength / align;
}

// How many times a header plays: its loop count when it both begins and ends a loop.
uint64_t timesOf(const WAVEHDR& h) {
  const DWORD loop = WHDR_BEGINLOOP | WHDR_ENDLOOP;
  // With both flags and dwLoops 3 the header plays 3 times; with one flag, or with dwLoops 0, it
  // plays once.
  return ((h.dwFlags & loop) == loop && h.dwLoops > 1) ? h.dwLoops : 1;
}

void dropVoice(WaveOutDevice& d) {
  if (!d.voice) return;
  plat::mixer::destroyVoice(d.voice);
  d.voice = nullptr;
}

// Starts the first queued header at `now`.
void startHead(WaveOutDevice& d, uint64_t now) {
  // The old voice and due time are cleared before the empty test, so a handle that runs out of
  // headers falls silent and has nothing due.
  dropVoice(d);
  d.dueUs = UINT64_MAX;
  if (d.queue.empty()) return;
  WAVEHDR& h = *d.queue.front();
  const uint32_t frames = framesOf(d, h);
  const uint64_t times = timesOf(h);
  d.startUs = now;
  // A header with nothing to play gets no voice and is due at once; the next poll still returns it
  // to the program like any other.
  if (frames == 0 || !h.lpData) {
    d.dueUs = now;
    return;
  }
  d.voice = plat::mixer::createVoice(reinterpret_cast<const uint8_t*>(h.lpData), frames, d.format.nChannels,
                                     d.format.wBitsPerSample, d.rate);
  plat::mixer::start();
  // The mixer is told just whether to loop. The number of passes is kept by dueUs: once it is
  // reached, finishHead calls startHead, which drops the voice.
  plat::mixer::play(d.voice, times > 1);
  // Rounded up so that a header is not done early: 1 frame at 44100 takes 22.7 microseconds and
  // counts as 23, while 22050 frames at 22050 take exactly 1000000.
  const uint64_t us = (uint64_t(frames) * times * 1000000u + d.rate - 1) / d.rate;
  // The cap stays one below UINT64_MAX, which means that nothing is due.
  d.dueUs = us > UINT64_MAX - now ? UINT64_MAX - 1 : now + us;
  plat::logf("wave", "play handle=%u bytes=%u rate=%u loops=%u", d.id, h.dwBufferLength, d.rate,
             static_cast<unsigned>(std::min<uint64_t>(times, 0xFFFFFFFFu)));
}

// The first header is done: marked, posted, and the next one starts.
void finishHead(WaveOutDevice& d, uint64_t now) {
  // The header is off the queue and its flags are changed before the message is posted, so a
  // program that handles MM_WOM_DONE can write the same header again.
  WAVEHDR* h = d.queue.front();
  d.queue.pop_front();
  h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  if (d.window) win::PostMessageA(d.window, win::MM_WOM_DONE, reinterpret_cast<win::WPARAM>(&d),
                                  reinterpret_cast<win::LPARAM>(h));
  startHead(d, now);
}

// The inner loop goes on while the new first header is already due, so a run of empty headers is
// returned in a single poll.
void pollAll() {
  const uint64_t now = plat::clock::peekUs();
  for (size_t i = 0; i < handles().size(); ++i) {
    WaveOutDevice& d = *handles()[i];
    while (!d.queue.empty() && d.dueUs <= now) finishHead(d, now);
  }
}

// Gives UINT64_MAX when no handle has a header queued.
uint64_t nextDue() {
  uint64_t best = UINT64_MAX;
  for (auto& d : handles()) {
    if (!d->queue.empty()) best = std::min(best, d->dueUs);
  }
  return best;
}

void closeAllSilently() {
  for (auto& d : handles()) dropVoice(*d);
  handles().clear();
}

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  // Registered on the first waveOutOpen and just once, however many handles follow.
  plat::backend::addClockedSource(pollAll, nextDue);
  plat::mixer::testing::setResetHook(closeAllSilently);
}

bool formatPlayable(const WAVEFORMATEX* f) {
  if (!f || f->wFormatTag != WAVE_FORMAT_PCM) return false;
  if (f->nChannels != 1 && f->nChannels != 2) return false;
  if (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) return false;
  // These bounds also keep the rate above zero, which startHead needs as it divides by it.
  return f->nSamplesPerSec >= plat::mixer::kMinFrequency && f->nSamplesPerSec <= plat::mixer::kMaxFrequency;
}

}  // namespace

MMRESULT waveOutOpen(HWAVEOUT* handle, UINT device, const WAVEFORMATEX* format, DWORD_PTR callback, DWORD_PTR,
                     DWORD flags) {
  setUp();
  if (device != 0 && device != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
  if (!formatPlayable(format)) return WAVERR_BADFORMAT;
  if (!handle) return MMSYSERR_INVALPARAM;
  if (plat::shouldFail("waveOutOpen")) return MMSYSERR_NODRIVER;
  auto d = std::make_unique<WaveOutDevice>();
  d->id = g_nextId++;
  d->format = *format;
  // Computed here instead of taken from the caller, since framesOf relies on it: 2 channels of 16
  // bits make 4 bytes.
  d->format.nBlockAlign = static_cast<WORD>(format->nChannels * format->wBitsPerSample / 8);
  d->rate = format->nSamplesPerSec;
  // With another callback type the window stays null, and the program learns of a finished header
  // from WHDR_DONE alone.
  if ((flags & 0x00070000) == CALLBACK_WINDOW) d->window = reinterpret_cast<win::HWND>(callback);
  *handle = d.get();
  plat::logf("wave", "open handle=%u rate=%u bits=%u channels=%u", d->id, d->rate, format->wBitsPerSample,
             format->nChannels);
  handles().push_back(std::move(d));
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT handle) {
  WaveOutDevice* d = find(handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  // A program that wants to close early must call waveOutReset first, which empties the queue.
  if (!d->queue.empty()) return WAVERR_STILLPLAYING;
  dropVoice(*d);
  plat::logf("wave", "close handle=%u", d->id);
  auto& all = handles();
  all.erase(std::find_if(all.begin(), all.end(), [d](auto& p) { return p.get() == d; }));
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size) {
  if (!find(handle)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size) {
  if (!find(handle)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, UINT size) {
  WaveOutDevice* d = find(handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  // Keeps one header from standing in a queue twice. The queue stores the pointer, so the header
  // must stay valid until it is returned.
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  if (plat::shouldFail("waveOutWrite")) return MMSYSERR_ERROR;
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  d->queue.push_back(header);
  // Behind other headers it just waits; finishHead starts it when its turn comes.
  if (d->queue.size() == 1) startHead(*d, plat::clock::peekUs());
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT handle) {
  WaveOutDevice* d = find(handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  dropVoice(*d);
  if (!d->queue.empty()) plat::logf("wave", "reset handle=%u", d->id);
  // Headers go back in the order they were written, each with the same flags and message as one
  // that played to its end.
  while (!d->queue.empty()) {
    WAVEHDR* h = d->queue.front();
    d->queue.pop_front();
    h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    if (d->window) win::PostMessageA(d->window, win::MM_WOM_DONE, reinterpret_cast<win::WPARAM>(d),
                                     reinterpret_cast<win::LPARAM>(h));
  }
  d->dueUs = UINT64_MAX;
  return MMSYSERR_NOERROR;
}

DWORD waveOutMessage(HWAVEOUT handle, UINT message, DWORD_PTR param1, DWORD_PTR) {
  WaveOutDevice* d = find(handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  switch (message) {
    case kWaveMessageHello:
      if (plat::shouldFail("waveOutMessage")) return MMSYSERR_NOTSUPPORTED;
      return MMSYSERR_NOERROR;
    // The multiple applies to the format's rate, not the current one, so repeated messages do not
    // add up. With a format of 22050, 0x18000 (1.5) gives 33075 and 0x10000 restores 22050.
    case kWaveMessageSetRate: {
      // A 16.16 multiple of the format's rate, to the nearest sample a second.
      uint64_t rate = (uint64_t(d->format.nSamplesPerSec) * static_cast<uint32_t>(param1) + 0x8000) >> 16;
      // A multiple of 0 ends at the mixer's lowest rate, so the rate stays usable as a divisor in
      // startHead.
      d->rate = static_cast<uint32_t>(
          std::clamp<uint64_t>(rate, plat::mixer::kMinFrequency, plat::mixer::kMaxFrequency));
      if (d->voice) plat::mixer::setFrequency(d->voice, d->rate);
      return MMSYSERR_NOERROR;
    }
    default: return MMSYSERR_NOTSUPPORTED;
  }
}

bool isWaveOutHandle(HWAVEOUT handle) { return find(handle) != nullptr; }

namespace testing {

void resetWaveOut() { closeAllSilently(); }

int openWaveOutHandles() { return static_cast<int>(handles().size()); }

int queuedWaveHeaders(HWAVEOUT handle) {
  WaveOutDevice* d = find(handle);
  return d ? static_cast<int>(d->queue.size()) : 0;
}

uint32_t waveOutRate(HWAVEOUT handle) {
  WaveOutDevice* d = find(handle);
  return d ? d->rate : 0;
}

}  // namespace testing

}  // namespace plat::mm
