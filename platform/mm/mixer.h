// The software mixer behind every sound the programs make: voices of 8- or 16-bit
// PCM, mono or stereo, each resampled from its own frequency, with a gain per
// channel, mixed into one stereo 16-bit stream at 44100 frames per second.
//
// Where the stream goes:
//  - sdl backend: one SDL audio device, fed from SDL's audio thread. The programs
//    stay single-threaded: every call below takes the mixer's lock, and the audio
//    thread takes it for each block it mixes, so it only ever sees whole changes.
//  - headless (or when no audio device opens): nowhere. The voices advance with the
//    platform clock instead (the virtual one in headless), so a sound still takes as
//    long as it would be heard, and tests can mix into memory (testing::mixInto).
//
// Used by the platform's sound libraries (DirectSound, the wave volume), never by
// game code.
#pragma once

#include <cstdint>

namespace plat::mixer {

constexpr uint32_t kOutputRate = 44100;  // frames per second, 2 channels of 16 bits
constexpr uint32_t kMinFrequency = 100;
constexpr uint32_t kMaxFrequency = 100000;

struct Voice;

// Starts the output once: the SDL audio device in the sdl backend, the clock
// otherwise. Voices can be made before; they advance from then on.
void start();
// True while an audio device is being fed.
bool deviceOpen();

// A voice plays `frames` frames from `samples`, which its owner keeps alive until
// destroyVoice. channels 1 or 2; bits 8 (unsigned) or 16 (signed, little-endian).
// `frames` must be at least 1. A new voice is stopped at frame 0, at full gain.
Voice* createVoice(const uint8_t* samples, uint32_t frames, int channels, int bits, uint32_t frequency);
void destroyVoice(Voice* voice);

// Plays from the current position; a voice that played to its end starts again
// from frame 0. Playing a playing voice only changes its looping.
void play(Voice* voice, bool loop);
void stop(Voice* voice);
bool isPlaying(Voice* voice);
// The position in frames, 0 to frames (frames: a one-shot played to its end).
uint32_t position(Voice* voice);
void setPosition(Voice* voice, uint32_t frame);
// Clamped to kMinFrequency..kMaxFrequency.
void setFrequency(Voice* voice, uint32_t frequency);
// Amplitude factors 0..1 for the left and right output channel.
void setGain(Voice* voice, double left, double right);
// A muted voice is mixed as silence but keeps moving (a buffer being written).
void setMuted(Voice* voice, bool muted);

// The wave output volume: a factor 0..1 per output channel on everything mixed
// but the auxiliary line.
void setMasterGain(double left, double right);
// The primary buffer's volume and pan: another factor per channel (not on the
// auxiliary line either).
void setPrimaryGain(double left, double right);
// Voices on the auxiliary line (CD audio) take the auxiliary volume in place of
// the two above.
void setAuxLine(Voice* voice, bool aux);
void setAuxGain(double left, double right);

namespace testing {
// Stops and deletes every voice, closes the audio device, restores the gains and
// returns to the clock (for a clean test). The voices' owners must be gone first
// (plat::dsound::testing::reset does both); each voice owner may register a routine
// that lets go of its voices, which reset runs first.
void reset();
void setResetHook(void (*hook)());
// Mixes the next `frames` frames into `out` (interleaved left, right), advancing
// every playing voice as the audio device would.
void mixInto(int16_t* out, uint32_t frames);
// Opens the backend's audio output now (tests put SDL's dummy driver behind a
// headless backend); false when it has none.
bool openDevice();
int playingVoices();
}  // namespace testing

}  // namespace plat::mixer
