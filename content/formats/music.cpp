/*
 * Turns a short style description into notes, and notes into 16-bit samples wrapped as a WAVE
 * file. cdTrack runs the whole path: composeTune lays out the bars, renderTune adds the notes into
 * a 32-bit mix through renderNote, and writeWave16 packs the clipped result. Step positions come
 * from stepSamples, so track lengths and note starts agree. The generators are seeded from the
 * style or the note, so the order in which numbers are drawn is part of the tune.
 */
#include "content/formats/music.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "content/formats/formats.h"

namespace content::formats {

namespace {

constexpr int32_t kFull = 32767;

// The notes of the octave from middle C, in millihertz.
constexpr int64_t kOctaveMilliHz[12] = {261626, 277183, 293665, 311127, 329628, 349228,
                                        369994, 391995, 415305, 440000, 466164, 493883};

// Folds the pitch into the table's octave, then shifts once for each octave. Pitch 57 gives -3,
// raised to 9 with octave -1, so 440000 >> 1 = 220000. The cap of 6 keeps the result small enough
// for phaseStep to shift it left by 32 in 64 bits.
int64_t milliHz(int pitch) {
  int semis = pitch - 60;
  int octave = 0;
  while (semis < 0) {
    semis += 12;
    --octave;
  }
  octave += semis / 12;
  int64_t f = kOctaveMilliHz[semis % 12];
  if (octave >= 0) return f << std::min(octave, 6);
  return f >> std::min(-octave, 10);
}

// The whole 32-bit range is one cycle, so a phase wraps by plain unsigned overflow. 440000 at a
// rate of 44100 gives a step of 42852281 a sample. The rate must not be zero.
uint32_t phaseStep(int64_t mHz, int rate) { return static_cast<uint32_t>((mHz << 32) / (int64_t{1000} * rate)); }

int32_t wave(Wave w, uint32_t phase) {
  switch (w) {
    case Wave::Square: return phase < 0x80000000u ? kFull : -kFull;
    // A quarter of the cycle high at 3/4 balances three quarters low at 1/4, so the pulse adds
    // almost no constant offset to the mix.
    case Wave::Pulse: return phase < 0x40000000u ? kFull * 3 / 4 : -kFull / 4;
    case Wave::Triangle: {
      const int32_t p = static_cast<int32_t>(phase >> 16);  // 0-65535
      return p < 32768 ? p * 2 - kFull : (65535 - p) * 2 - kFull;
    }
    case Wave::Saw: return static_cast<int32_t>(phase >> 16) - 32768;
    default: return 0;
  }
}

struct Noise {
  uint32_t state;
  int32_t next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<int32_t>(state >> 16) - 32768;
  }
};

// One note (or drum hit) added into `mix` from `start` on.
// `start` is where it sounds in the mix; its noise is the note's own, the same each time
// the tune comes round.
void renderNote(const Voice& v, const Note& n, int64_t start, int64_t noteSamples, int rate, std::vector<int32_t>* mix) {
  const int64_t total = static_cast<int64_t>(mix->size());
  if (start < 0 || start >= total) return;
  // 32-bit arithmetic in the loops: levels and the gain in 1 << 15 units of full.
  const int32_t gain = static_cast<int32_t>((int64_t{v.volume} * std::clamp(n.volume, 0, 127) << 15) / (255 * 127));
  // Samples left in the mix. The loops stop there, so a note near the end is cut instead of
  // written past the vector.
  const int32_t room = static_cast<int32_t>(std::min<int64_t>(total - start, INT32_MAX));
  int32_t* at = mix->data() + start;
  const Wave w = v.wave;
  if (w == Wave::Kick || w == Wave::Snare || w == Wave::Hat) {
    const int32_t length = rate * (w == Wave::Kick ? 130 : w == Wave::Snare ? 150 : 40) / 1000;
    const double low = phaseStep(45000, rate), high = phaseStep(160000, rate);
    const uint32_t tone = phaseStep(190000, rate);
    // Adding the wave keeps a snare and a hat on the same step from sharing one noise sequence.
    Noise noise{static_cast<uint32_t>(n.step) * 2654435761u + static_cast<uint32_t>(w) + 1};
    uint32_t phase = 0;
    int32_t previous = 0;
    for (int32_t t = 0; t < length && t < room; ++t) {
      const int32_t left = length - t;  // the hit fades out linearly
      int32_t s = 0;
      if (w == Wave::Kick) {
        // The thump falls from 160 Hz to 45 Hz.
        const double f = static_cast<double>(left) / length;
        // The fraction left is squared, so the pitch drops fastest at the start: halfway through
        // it is 45 + 115 / 4, about 74 Hz.
        phase += static_cast<uint32_t>(low + (high - low) * f * f);
        s = wave(Wave::Triangle, phase);
      } else if (w == Wave::Snare) {
        phase += tone;
        s = noise.next() * 3 / 4 + wave(Wave::Triangle, phase) / 3;
      } else {
        const int32_t x = noise.next();
        // The difference of neighbouring noise values weakens the low frequencies, which makes the
        // tick bright; halving brings it back into the 16-bit range.
        s = (x - previous) / 2;
        previous = x;
      }
      at[t] += ((s * left / length) * gain) >> 15;
    }
    return;
  }
  const uint32_t step = phaseStep(milliHz(n.pitch), rate);
  const int32_t attack = std::max(1, rate * 4 / 1000);
  const int32_t release = std::max(1, rate * 25 / 1000);
  const int32_t decay = static_cast<int32_t>(int64_t{v.decayMs} * rate / 1000);
  // Whole units a sample, rounded down, so `held` ends at or above a third of full. 90 ms at 44100
  // is 3969 samples of 5 each, from 32767 down to 12922.
  const int32_t decayStep = decay > 0 ? (kFull - kFull / 3) / decay : 0;
  const int32_t attackStep = kFull / attack;
  const int32_t holdEnd = static_cast<int32_t>(std::min<int64_t>(noteSamples, room));
  uint32_t phase = 0;
  int32_t held = kFull;
  for (int32_t t = 0; t < holdEnd; ++t) {
    if (t > 0 && t <= decay) held -= decayStep;
    const int32_t level = t < attack ? std::min(held, attackStep * t) : held;
    phase += step;
    // Each product is shifted down before the next multiplication, since 32768 * 32767 already
    // comes close to what 32 bits hold.
    at[t] += (((wave(w, phase) * level) >> 15) * gain) >> 15;
  }
  // The release falls from where the note stood to nothing.
  const int32_t last = std::min(release, room - holdEnd);
  // The phase runs on from the loop above, so the waveform does not jump. These samples lie past
  // the note's own length and overlap what follows.
  for (int32_t r = 0; r < last; ++r) {
    const int32_t level = held * (release - r) / release;
    phase += step;
    at[holdEnd + r] += (((wave(w, phase) * level) >> 15) * gain) >> 15;
  }
}

struct Random {
  uint32_t state;
  int pick(int n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<uint32_t>(n));
  }
};

// One bar of 16 steps. Each pattern below fills the bar without gaps and starts notes at 0 and 8,
// where composeTune chooses chord tones. `count` must match the pairs listed.
struct Rhythm {
  int count;
  int steps[8][2];  // start, length
};
const Rhythm kCalm[] = {
    {3, {{0, 4}, {4, 4}, {8, 8}}},
    {4, {{0, 6}, {6, 2}, {8, 4}, {12, 4}}},
    {2, {{0, 8}, {8, 8}}},
    {4, {{0, 4}, {4, 2}, {6, 2}, {8, 8}}},
    {3, {{0, 3}, {3, 5}, {8, 8}}},
};
const Rhythm kBusy[] = {
    {7, {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 2}, {14, 2}}},
    {6, {{0, 3}, {3, 3}, {6, 2}, {8, 2}, {10, 2}, {12, 4}}},
    {8, {{0, 1}, {1, 1}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 2}, {14, 2}}},
    {5, {{0, 2}, {2, 2}, {4, 4}, {8, 4}, {12, 4}}},
    {6, {{0, 4}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 4}}},
};

}  // namespace

// A sixteenth lasts 15 / bpm seconds. The result is rounded down, so positions are taken from the
// start of the tune; adding up single steps would drift.
int64_t stepSamples(const Tune& tune, int rate, int steps) {
  return int64_t{steps} * rate * 15 / std::max(1, tune.bpm);
}

std::vector<int16_t> renderTune(const Tune& tune, int rate, int64_t sampleCount) {
  std::vector<int32_t> mix(static_cast<size_t>(std::max<int64_t>(0, sampleCount)), 0);
  const int64_t loop = stepSamples(tune, rate, std::max(1, tune.steps));
  for (const Voice& v : tune.voices) {
    for (const Note& n : v.notes) {
      // The difference of two rounded positions makes a note end exactly where the next step
      // begins: at 120 bpm and 44100, steps 0 and 1 last 5512 and 5513 samples.
      const int64_t length = stepSamples(tune, rate, n.step + n.length) - stepSamples(tune, rate, n.step);
      for (int64_t at = stepSamples(tune, rate, n.step); at < sampleCount; at += loop) {
        renderNote(v, n, at, length, rate, &mix);
      }
    }
  }
  std::vector<int16_t> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<int16_t>(std::clamp(mix[i], -kFull, kFull));
  return out;
}

Tune composeTune(const TuneStyle& s) {
  static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
  static const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
  const int* scale = s.minor ? kMinor : kMajor;
  // Seven degrees make an octave. With root 57 in minor, degree 8 is 57 + 2 + 12 = 71, and degree
  // -1 folds to degree 6 an octave down, 57 + 10 - 12 = 55.
  auto pitchOf = [&](int degree, int offset) {
    int octave = 0;
    while (degree < 0) {
      degree += 7;
      --octave;
    }
    return s.root + offset + scale[degree % 7] + 12 * (octave + degree / 7);
  };
  const int bars = std::max<int>(1, static_cast<int>(s.chords.size()));
  Tune t;
  t.bpm = s.bpm;
  t.steps = bars * 16;
  Voice bass{s.drums == 2 ? Wave::Square : Wave::Triangle, s.drums == 2 ? 46 : 110, 0, {}};
  Voice arp{Wave::Pulse, 26, 90, {}};
  Voice pad{Wave::Triangle, 34, 0, {}};
  Voice lead{s.lead == 2 ? Wave::Saw : Wave::Square, s.lead == 2 ? 44 : 34, s.lead == 2 ? 160 : 400, {}};
  Voice kick{Wave::Kick, 120, 0, {}}, snare{Wave::Snare, 60, 0, {}}, hat{Wave::Hat, 40, 0, {}};
  Random r{s.seed * 2654435761u + 7};
  int melody = 7;  // scale degrees above the tonic
  for (int b = 0; b < bars; ++b) {
    const int c = s.chords.empty() ? 0 : s.chords[static_cast<size_t>(b)];
    const int at = b * 16;
    // The closing bar holds the tonic whatever chord the style lists for it, and skips the
    // patterns below.
    const bool last = s.ending && b == bars - 1;
    if (last) {
      bass.notes.push_back({at, 16, pitchOf(0, -24), 110});
      for (int d : {0, 2, 4}) pad.notes.push_back({at, 16, pitchOf(d, 0), 110});
      if (s.lead) lead.notes.push_back({at, 16, pitchOf(7, 0), 110});
      if (s.drums) kick.notes.push_back({at, 1, 0, 127});
      continue;
    }
    // The bass: eighths bouncing on the octave when driving, else quarters on the root
    // and the fifth.
    if (s.drums == 2) {
      for (int i = 0; i < 8; ++i) bass.notes.push_back({at + 2 * i, 2, pitchOf(c, -24) + (i % 2 ? 12 : 0), 100});
    } else {
      for (int i = 0; i < 4; ++i) bass.notes.push_back({at + 4 * i, 3, pitchOf(c + (i == 2 ? 4 : 0), -24), 100});
    }
    if (s.arpeggio) {
      const int tones[4] = {c, c + 2, c + 4, c + 7};
      for (int i = 0; i < 16; ++i) arp.notes.push_back({at + i, 1, pitchOf(tones[i % 4], 12), i % 4 == 0 ? 110 : 80});
    }
    if (s.pad) {
      for (int d : {c, c + 2, c + 4}) pad.notes.push_back({at, 16, pitchOf(d, 0), 90});
    }
    if (s.lead) {
      // A phrase of two bars' rhythms, played again in the bars after.
      const Rhythm* table = s.lead == 2 ? kBusy : kCalm;
      const int choices = static_cast<int>(s.lead == 2 ? std::size(kBusy) : std::size(kCalm));
      // Even bars draw their rhythm, odd bars compute it without a draw: bar 1 with seed 1 takes
      // entry (3 + 1) % 5 = 4.
      const Rhythm& rh = table[(b % 2 == 0) ? r.pick(choices) : (b * 3 + static_cast<int>(s.seed)) % choices];
      for (int i = 0; i < rh.count; ++i) {
        const int start = rh.steps[i][0];
        if (start == 0 || start == 8) {
          // On the strong beats the chord tone nearest the melody.
          int best = melody, distance = 99;
          for (int tone = c - 7; tone <= c + 14; ++tone) {
            const int d = ((tone - c) % 7 + 7) % 7;
            // The strict comparison gives a tie to the lower tone: melody 7 over chord 4 has 6 and
            // 8 one away and takes 6.
            if ((d == 0 || d == 2 || d == 4) && std::abs(tone - melody) < distance) {
              distance = std::abs(tone - melody);
              best = tone;
            }
          }
          melody = best;
        } else {
          static const int kMoves[6] = {-2, -1, -1, 1, 1, 2};
          melody += kMoves[r.pick(6)];
        }
        // Keeps the walk from drifting off over many bars. With root 57 in minor the lead stays
        // between pitches 64 and 79.
        melody = std::clamp(melody, 4, 13);
        lead.notes.push_back({at + start, rh.steps[i][1], pitchOf(melody, 0), start % 4 == 0 ? 115 : 95});
      }
    }
    if (s.drums) {
      for (int k = 0; k < 16; k += s.drums == 2 ? 4 : 8) kick.notes.push_back({at + k, 1, 0, 127});
      for (int k : {4, 12}) snare.notes.push_back({at + k, 1, 0, 110});
      for (int k = s.drums == 2 ? 0 : 2; k < 16; k += s.drums == 2 ? 2 : 4) hat.notes.push_back({at + k, 1, 0, 90});
    }
  }
  if (s.ending) t.steps = bars * 16 + 64;  // nothing comes round again in the track
  for (Voice* v : {&bass, &arp, &pad, &lead, &kick, &snare, &hat}) {
    if (!v->notes.empty()) t.voices.push_back(std::move(*v));
  }
  return t;
}

std::string writeWave16(const std::vector<int16_t>& samples, int rate) {
  std::string bytes(samples.size() * 2, '\0');
  for (size_t i = 0; i < samples.size(); ++i) {
    const uint16_t v = static_cast<uint16_t>(samples[i]);
    bytes[2 * i] = static_cast<char>(v & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(v >> 8);
  }
  WaveSound w;
  w.channels = 1;
  w.rate = static_cast<uint32_t>(rate);
  w.bits = 16;
  // Only a pointer into `bytes` is stored, so `bytes` has to stay alive and unchanged until
  // writeWave returns.
  w.samples = reinterpret_cast<const uint8_t*>(bytes.data());
  w.sampleBytes = bytes.size();
  return writeWave(w);
}

std::string cdTrackFileName(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "track%02d.wav", number);
  return name;
}

CdTrack cdTrack(int number, const TuneStyle& style, int rate, int extraMs) {
  const Tune tune = composeTune(style);
  // Counts the bars as composeTune does. An ending cannot use tune.steps, which holds 64 silent
  // steps more. Four bars at 120 bpm are 8 seconds, so with the half second the track becomes 9.
  const int notes = static_cast<int>(std::max<size_t>(1, style.chords.size())) * 16;
  // A piece that ends rings out for half a second or more, to a whole second.
  const int64_t samples = style.ending ? (stepSamples(tune, rate, notes) + rate / 2 + rate - 1) / rate * rate
                                       : stepSamples(tune, rate, tune.steps) + int64_t{extraMs} * rate / 1000;
  return CdTrack{number, writeWave16(renderTune(tune, rate, samples), rate)};
}

}  // namespace content::formats
