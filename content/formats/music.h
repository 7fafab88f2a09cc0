// Generated music for the games' CD-audio tracks: a tune is a few voices of notes on a
// grid of sixteenth steps at a tempo, looping every `steps`; it is rendered to 16-bit
// mono PCM with integer oscillators and noise, so that the same tune gives the same
// samples on every machine. `composeTune` writes a tune from a short description (key,
// chords, tempo, what plays), which is how both games' track lists are made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::formats {

enum class Wave : uint8_t {
  Square,
  Pulse,     // a quarter-width pulse
  Triangle,
  Saw,
  Kick,      // a falling thump (pitch not used)
  Snare,     // a noise burst with a low tone
  Hat,       // a short bright tick
};

struct Note {
  int step = 0;     // from the tune's start, in sixteenths
  int length = 1;   // in sixteenths
  int pitch = 60;   // MIDI note number (60 is middle C, 69 is 440 Hz)
  int volume = 100; // 0-127
};

struct Voice {
  Wave wave = Wave::Square;
  int volume = 64;      // 0-255: the voice's share of the mix
  int decayMs = 0;      // 0: a note holds its level; else it falls to a third over this time
  std::vector<Note> notes;
};

struct Tune {
  int bpm = 120;   // quarter notes a minute (four steps a quarter)
  int steps = 64;  // the notes repeat every this many steps
  std::vector<Voice> voices;
};

// `sampleCount` samples at `rate`; the tune loops for as long as that lasts. A note
// that runs past the end of the loop is cut at the sample count only.
std::vector<int16_t> renderTune(const Tune& tune, int rate, int64_t sampleCount);
// The number of samples of `steps` sixteenths at the tune's tempo.
int64_t stepSamples(const Tune& tune, int rate, int steps);

struct TuneStyle {
  int bpm = 120;
  int root = 57;               // the key's tonic (MIDI)
  bool minor = true;
  std::vector<int> chords;     // one chord a bar: scale degrees 0-6 (triads on the scale)
  uint32_t seed = 1;           // the melody's and the rhythms' choices
  int drums = 1;               // 0 none, 1 kick and snare, 2 driving (four on the floor, busy hats)
  int lead = 1;                // 0 none, 1 calm (quarters and halves), 2 busy (eighths and sixteenths)
  bool arpeggio = true;        // sixteenth broken chords
  bool pad = false;            // held chords
  bool ending = false;         // a jingle: the last bar holds the tonic chord, nothing repeats after it
};
Tune composeTune(const TuneStyle& style);

// A RIFF WAVE file of 16-bit mono samples.
std::string writeWave16(const std::vector<int16_t>& samples, int rate);

// A CD-audio track as the platform reads it from the CD folder.
struct CdTrack {
  int number = 0;    // 1-99
  std::string file;  // a RIFF WAVE file
};
// "track05.wav" for 5.
std::string cdTrackFileName(int number);
// The tune as a track of `extraMs` more than its loop (the tune comes round again in
// them), or, for a tune written with `ending`, of its notes and at least half a second
// to ring out, to a whole second.
CdTrack cdTrack(int number, const TuneStyle& style, int rate, int extraMs);

}  // namespace content::formats
