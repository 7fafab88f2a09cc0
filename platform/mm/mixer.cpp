// The software mixer: voices resampled by linear interpolation in 32.32 fixed
// point, mixed in 32-bit sums and clipped to 16 bits.
#include "platform/mm/mixer.h"


#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/win/backend.h"
#include "platform/win/runtime.h"

namespace plat::mixer {

// Keeps a table of voices and moves the playing ones forward, either by mixing them into a 16-bit
// stereo block or by advancing their positions without sound. Public calls take one shared lock
// and, before reading or changing a voice, run sync, which in clock mode charges the elapsed time
// to the voices under their old settings. With a device open, sync does nothing and audioFill
// drives the same mixLocked path from the audio thread. Each voice caches its combined gain and
// step, so a setter that changes an input must refresh the cached value.
struct Voice {
  const uint8_t* data = nullptr;
  uint32_t frames = 0;
  int channels = 1;
  int bits = 16;
  uint32_t frequency = 22050;
  uint64_t pos = 0;   // frames, 32.32 fixed point
  uint64_t step = 0;  // advance per output frame, 32.32
  double userLeft = 1.0;
  double userRight = 1.0;
  int32_t gainLeft = 65536;  // 16.16, with the master and primary gains
  int32_t gainRight = 65536;
  bool playing = false;
  bool loop = false;
  bool muted = false;
  bool aux = false;  // on the auxiliary line
  int playIndex = -1;  // place in State::playing while playing
};

namespace {

constexpr uint32_t kChunk = 1024;  // frames mixed in one pass over the voices
constexpr uint64_t kOne = uint64_t(1) << 32;

// Decides who moves the voices: in Clock mode sync does it from the platform clock, in Device mode
// audioFill does it as blocks are requested.
enum class Mode { Clock, Device };

struct State {
  std::mutex lock;
  Mode mode = Mode::Clock;
  bool started = false;
  bool exitHook = false;
  std::vector<Voice*> voices;
  // The voices that mixing walks, in no fixed order. Each one's playIndex must match its slot
  // here, which addPlaying and removePlaying maintain.
  std::vector<Voice*> playing;
  double masterLeft = 1.0, masterRight = 1.0;
  double primaryLeft = 1.0, primaryRight = 1.0;
  double auxLeft = 1.0, auxRight = 1.0;
  std::vector<void (*)()> resetHooks;
  // Clock mode: the clock reading at which output frame 0 was due, and the output
  // frames accounted for since.
  bool clockSet = false;
  uint64_t clockBaseUs = 0;
  uint64_t clockFrames = 0;
  uint64_t clockLastUs = 0;
  // Interleaved left and right sums for one chunk. There is a single buffer, so it may be used
  // only with the lock held.
  int32_t sums[2 * kChunk];
};

// Never destroyed: the audio thread may still run while the process ends.
State& S() {
  static State* s = [] {
    auto* st = new State;
    st->playing.reserve(4096);
    st->voices.reserve(1024);
    return st;
  }();
  return *s;
}

// Source frames per output frame in 32.32: 22050 Hz gives 0.5, stored as 2^31. Callers clamp the
// frequency first, which keeps the step above zero, as the division in mixVoice needs.
uint64_t stepFor(uint32_t frequency) { return (uint64_t(frequency) << 32) / kOutputRate; }

int32_t fixedGain(double g) {
  double v = std::round(g * 65536.0);
  // Written as a negated test so that NaN ends up silent along with zero and negative gains.
  if (!(v > 0)) return 0;
  return v >= 65536.0 ? 65536 : static_cast<int32_t>(v);
}

// Must run after a change to any factor it multiplies, because mixing reads only the cached
// products. For example, user 0.5 with master 0.5 and primary 1.0 gives 16384.
void updateGain(State& s, Voice* v) {
  if (v->aux) {
    v->gainLeft = fixedGain(v->userLeft * s.auxLeft);
    v->gainRight = fixedGain(v->userRight * s.auxRight);
    return;
  }
  v->gainLeft = fixedGain(v->userLeft * s.masterLeft * s.primaryLeft);
  v->gainRight = fixedGain(v->userRight * s.masterRight * s.primaryRight);
}

void addPlaying(State& s, Voice* v) {
  if (v->playIndex >= 0) return;
  v->playIndex = static_cast<int>(s.playing.size());
  s.playing.push_back(v);
}

void removePlaying(State& s, Voice* v) {
  int i = v->playIndex;
  if (i < 0) return;
  // Fills the hole with the last entry, so removal takes constant time but changes the order. When
  // v is itself the last entry, its index is rewritten first, so setting it to -1 has to come at
  // the end.
  Voice* last = s.playing.back();
  s.playing[i] = last;
  last->playIndex = i;
  s.playing.pop_back();
  v->playIndex = -1;
}

// A one-shot that reached its end: stopped, its cursor at the end.
void finish(Voice* v) {
  v->pos = uint64_t(v->frames) << 32;
  v->playing = false;
}

// Moves a voice on by `n` output frames without producing sound.
void advance(Voice* v, uint64_t n) {
  const uint64_t end = uint64_t(v->frames) << 32;
  while (n > 0 && v->playing) {
    // The step is at most 100000/44100, about 2.27 frames or just over 2^33, so a part of 2^24
    // frames stays below 2^58.
    uint64_t part = std::min<uint64_t>(n, uint64_t(1) << 24);  // step * part stays inside 64 bits
    n -= part;
    v->pos += v->step * part;
    if (v->pos >= end) {
      if (v->loop) {
        // The remainder keeps the overshoot, fraction included: a 10-frame loop that reaches 12.5
        // continues at 2.5.
        v->pos %= end;
      } else {
        finish(v);
      }
    }
  }
}

template <int CH, int BITS>
inline int32_t sampleAt(const uint8_t* d, uint32_t frame, int ch) {
  if constexpr (BITS == 8) {
    // Unsigned 8-bit silence is 128, so 128 becomes 0, 0 becomes -32768 and 255 becomes 32512, on
    // the same scale as 16-bit samples.
    return (int32_t(d[size_t(frame) * CH + ch]) - 128) << 8;
  } else {
    int16_t s;
    // Copied bytewise because the sample data need not be aligned for int16_t.
    std::memcpy(&s, d + (size_t(frame) * CH + ch) * 2, 2);
    return s;
  }
}

// Adds `n` output frames of one voice to the sums; stops a one-shot at its end.
template <int CH, int BITS>
void mixVoice(Voice* v, int32_t* sums, uint32_t n) {
  const uint8_t* d = v->data;
  const uint32_t frames = v->frames;
  const uint64_t end = uint64_t(frames) << 32;
  // With a single frame this is 0, so the fast branch is never taken and each output frame goes
  // through the last-frame branch.
  const uint64_t safe = end - kOne;  // positions below this have a next frame to blend with
  const uint64_t step = v->step;
  const int32_t gl = v->gainLeft, gr = v->gainRight;
  uint64_t pos = v->pos;
  uint32_t i = 0;
  while (i < n) {
    if (pos >= end) {
      if (!v->loop) {
        finish(v);
        return;
      }
      pos %= end;
    }
    if (pos < safe) {
      // Output frames until pos reaches safe, rounded up. With 2.5 frames left and a step of 1 it
      // gives 3, at offsets 0, 1 and 2, so the inner loop can read idx + 1 without a bounds test.
      uint64_t room = (safe - pos + step - 1) / step;
      uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(n - i, room));
      int32_t* out = sums + 2 * i;
      for (uint32_t k = 0; k < count; ++k) {
        uint32_t idx = static_cast<uint32_t>(pos >> 32);
        // Only 15 fraction bits are kept so that the product fits 32 bits: the widest sample
        // difference, 65535, times 32767 is 2147385345.
        int32_t frac = static_cast<int32_t>((pos >> 17) & 0x7FFF);
        int32_t a = sampleAt<CH, BITS>(d, idx, 0);
        int32_t l = a + (((sampleAt<CH, BITS>(d, idx + 1, 0) - a) * frac) >> 15);
        int32_t r = l;
        if constexpr (CH == 2) {
          int32_t b = sampleAt<CH, BITS>(d, idx, 1);
          r = b + (((sampleAt<CH, BITS>(d, idx + 1, 1) - b) * frac) >> 15);
        }
        out[0] += (l * gl) >> 16;
        out[1] += (r * gr) >> 16;
        out += 2;
        pos += step;
      }
      i += count;
    } else {
      // The last frame blends into the first one when looping, else holds.
      uint32_t idx = static_cast<uint32_t>(pos >> 32);
      int32_t frac = static_cast<int32_t>((pos >> 17) & 0x7FFF);
      uint32_t next = v->loop ? 0 : idx;
      int32_t a = sampleAt<CH, BITS>(d, idx, 0);
      int32_t l = a + (((sampleAt<CH, BITS>(d, next, 0) - a) * frac) >> 15);
      int32_t r = l;
      if constexpr (CH == 2) {
        int32_t b = sampleAt<CH, BITS>(d, idx, 1);
        r = b + (((sampleAt<CH, BITS>(d, next, 1) - b) * frac) >> 15);
      }
      sums[2 * i] += (l * gl) >> 16;
      sums[2 * i + 1] += (r * gr) >> 16;
      pos += step;
      ++i;
    }
  }
  v->pos = pos;
}

void mixOne(Voice* v, int32_t* sums, uint32_t n) {
  // A silent voice skips the sample work but still advances, so it is in the right place when it
  // becomes audible again.
  if (v->muted || (v->gainLeft == 0 && v->gainRight == 0)) {
    advance(v, n);
    return;
  }
  // The format is chosen once per block, leaving no format test inside the sample loops.
  // createVoice admits only these four combinations.
  if (v->channels == 2) {
    if (v->bits == 8) {
      mixVoice<2, 8>(v, sums, n);
    } else {
      mixVoice<2, 16>(v, sums, n);
    }
  } else if (v->bits == 8) {
    mixVoice<1, 8>(v, sums, n);
  } else {
    mixVoice<1, 16>(v, sums, n);
  }
}

// Mixes `frames` frames into `out` (or only advances when `out` is null). Runs
// with the lock held, on the audio thread or in tests.
void mixLocked(State& s, int16_t* out, uint64_t frames) {
  if (!out) {
    for (size_t i = 0; i < s.playing.size();) {
      Voice* v = s.playing[i];
      advance(v, frames);
      // Removal moves the last voice into slot i, so i stays put and that voice is still handled
      // in this pass.
      if (!v->playing) {
        removePlaying(s, v);
      } else {
        ++i;
      }
    }
    return;
  }
  while (frames > 0) {
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(frames, kChunk));
    frames -= n;
    std::memset(s.sums, 0, sizeof(int32_t) * 2 * n);
    for (size_t i = 0; i < s.playing.size();) {
      Voice* v = s.playing[i];
      mixOne(v, s.sums, n);
      if (!v->playing) {
        removePlaying(s, v);
      } else {
        ++i;
      }
    }
    // Clipping waits until all voices are summed, so loud voices of opposite sign can cancel out
    // first: 30000 + 20000 - 25000 gives 25000, not 7767.
    for (uint32_t k = 0; k < 2 * n; ++k) {
      int32_t x = s.sums[k];
      out[k] = static_cast<int16_t>(x > 32767 ? 32767 : (x < -32768 ? -32768 : x));
    }
    out += 2 * n;
  }
}

// Clock mode: brings every voice up to the time on the platform clock.
void sync(State& s) {
  if (s.mode == Mode::Device) return;
  uint64_t now = plat::clock::peekUs();
  if (!s.clockSet || now < s.clockLastUs) {
    // First reading, or the clock went back (a test reset it): count from here.
    s.clockSet = true;
    s.clockBaseUs = now;
    s.clockLastUs = now;
    s.clockFrames = 0;
    return;
  }
  s.clockLastUs = now;
  // Counted from the base rather than from the last call, so rounding does not build up: ten 1 ms
  // steps reach 441 frames, whereas 44 per step would give 440.
  uint64_t target = (now - s.clockBaseUs) * kOutputRate / 1000000;
  if (target > s.clockFrames) {
    mixLocked(s, nullptr, target - s.clockFrames);
    s.clockFrames = target;
  }
}

// The audio output's source: called from its thread.
void audioFill(int16_t* out, uint32_t frames) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  mixLocked(s, out, frames);
}

void closeDevice() {
  State& s = S();
  bool open;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    open = s.mode == Mode::Device;
    s.mode = Mode::Clock;
    // Makes the next sync take a fresh base, so time spent on the device is not charged to the
    // voices again.
    s.clockSet = false;
  }
  // Outside the lock: closing waits for the audio thread, which may be waiting for it.
  if (open) plat::backend::current().closeAudio();
}

// The backend's audio output, when it has one.
bool openBackendDevice() {
  State& s = S();
  plat::backend::Backend& backend = plat::backend::current();
  if (!backend.openAudio(kOutputRate, audioFill)) return false;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    // Has to precede the mode change, since sync returns at once in Device mode.
    sync(s);  // the clock's share up to now
    s.mode = Mode::Device;
    // Registered once per process, though reset allows the device to be opened again.
    if (!s.exitHook) {
      s.exitHook = true;
      std::atexit(closeDevice);
    }
  }
  plat::logf("sound", "device driver=%s rate=%u", backend.audioDriver(), kOutputRate);
  backend.resumeAudio();
  return true;
}

}  // namespace

void start() {
  State& s = S();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.started) return;
    s.started = true;
    sync(s);
  }
  // Called after the lock is released, because it takes the same non-recursive mutex. If no device
  // opens, the mode stays Clock and sync carries on.
  openBackendDevice();
}

bool deviceOpen() {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.mode == Mode::Device;
}

Voice* createVoice(const uint8_t* samples, uint32_t frames, int channels, int bits, uint32_t frequency) {
  // A zero frame count must be refused: the loop wrap divides by the length.
  if (!samples || frames == 0 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return nullptr;
  State& s = S();
  auto* v = new Voice;
  v->data = samples;
  v->frames = frames;
  v->channels = channels;
  v->bits = bits;
  v->frequency = std::clamp(frequency, kMinFrequency, kMaxFrequency);
  v->step = stepFor(v->frequency);
  std::lock_guard<std::mutex> guard(s.lock);
  sync(s);
  // Picks up master and primary gains that were set before this voice existed.
  updateGain(s, v);
  s.voices.push_back(v);
  return v;
}

void destroyVoice(Voice* v) {
  if (!v) return;
  State& s = S();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    sync(s);
    // Unlinked under the lock before the delete, so the audio thread cannot reach a freed voice
    // through the playing list.
    removePlaying(s, v);
    auto it = std::find(s.voices.begin(), s.voices.end(), v);
    if (it != s.voices.end()) s.voices.erase(it);
  }
  delete v;
}

void play(Voice* v, bool loop) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  // Settles the clock before the voice joins the list, so it is not moved on by time that passed
  // before it started.
  sync(s);
  v->loop = loop;
  if (v->playing) return;
  if (v->pos >= (uint64_t(v->frames) << 32)) v->pos = 0;
  v->playing = true;
  addPlaying(s, v);
}

void stop(Voice* v) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  sync(s);
  // The position is left alone, so a later play resumes from here.
  v->playing = false;
  removePlaying(s, v);
}

bool isPlaying(Voice* v) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  // In clock mode this is what ends a one-shot whose time has run out, so the answer is current.
  sync(s);
  return v->playing;
}

uint32_t position(Voice* v) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  sync(s);
  return static_cast<uint32_t>(v->pos >> 32);
}

void setPosition(Voice* v, uint32_t frame) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  sync(s);
  // A frame past the end is held at the end. From there a looping voice wraps to frame 0, a
  // playing one-shot finishes, and a stopped voice restarts at 0 on the next play.
  v->pos = uint64_t(std::min(frame, v->frames)) << 32;
}

void setFrequency(Voice* v, uint32_t frequency) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  sync(s);
  v->frequency = std::clamp(frequency, kMinFrequency, kMaxFrequency);
  v->step = stepFor(v->frequency);
}

void setGain(Voice* v, double left, double right) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  sync(s);
  v->userLeft = std::clamp(left, 0.0, 1.0);
  v->userRight = std::clamp(right, 0.0, 1.0);
  updateGain(s, v);
}

void setMuted(Voice* v, bool muted) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  sync(s);
  v->muted = muted;
}

void setMasterGain(double left, double right) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  sync(s);
  s.masterLeft = std::clamp(left, 0.0, 1.0);
  s.masterRight = std::clamp(right, 0.0, 1.0);
  // Covers stopped voices too, since play does not recompute the cached gains.
  for (Voice* v : s.voices) updateGain(s, v);
}

void setPrimaryGain(double left, double right) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  sync(s);
  s.primaryLeft = std::clamp(left, 0.0, 1.0);
  s.primaryRight = std::clamp(right, 0.0, 1.0);
  for (Voice* v : s.voices) updateGain(s, v);
}

void setAuxLine(Voice* v, bool aux) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  sync(s);
  v->aux = aux;
  updateGain(s, v);
}

void setAuxGain(double left, double right) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  sync(s);
  s.auxLeft = std::clamp(left, 0.0, 1.0);
  s.auxRight = std::clamp(right, 0.0, 1.0);
  for (Voice* v : s.voices) updateGain(s, v);
}

namespace testing {

void setResetHook(void (*hook)()) {
  auto& hooks = S().resetHooks;
  if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void reset() {
  // Runs without the lock, so a hook may call destroyVoice, which takes it. The hooks stay
  // registered for later resets.
  for (auto* hook : S().resetHooks) hook();
  closeDevice();
  State& s = S();
  std::vector<Voice*> voices;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    // Takes the remaining voices out under the lock and deletes them after it is released, when
    // neither list refers to them any more.
    voices.swap(s.voices);
    s.playing.clear();
    s.masterLeft = s.masterRight = 1.0;
    s.primaryLeft = s.primaryRight = 1.0;
    s.auxLeft = s.auxRight = 1.0;
    s.started = false;
    s.clockSet = false;
  }
  for (Voice* v : voices) delete v;
}

void mixInto(int16_t* out, uint32_t frames) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  // Charges elapsed clock time first, then mixes. The frames mixed here are not added to
  // clockFrames, so later clock time moves the voices on top of them.
  sync(s);
  mixLocked(s, out, frames);
}

bool openDevice() {
  {
    State& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    // Marks the output as started even if opening fails, so a later start does not try again until
    // reset.
    s.started = true;
    if (s.mode == Mode::Device) return true;
  }
  return openBackendDevice();
}

int playingVoices() {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  // Drops one-shots that have ended by the clock before counting.
  sync(s);
  return static_cast<int>(s.playing.size());
}

}  // namespace testing

}  // namespace plat::mixer
