/*
 * Writes small sound and movie files for tests from a few parameters. Tracks are filled in memory
 * and encoded by libsndfile; movies are described to the AVI writer, whose returned bytes are then
 * saved. Both report failure by returning false.
 */
#include "tests/platform/mm/media_files.h"

#include <sndfile.h>

#include "content/formats/movie.h"

#include <cstdio>
#include <cstring>

namespace mediatest {

bool writeTrack(const std::string& path, double seconds, int rate, int channels, int16_t value,
                const std::string& format) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  if (format == "flac") {
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  } else if (format == "ogg") {
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  } else {
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  }
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  // The cast drops a partial frame: 0.5 s at 8000 gives 4000 frames, each holding one sample per
  // channel.
  sf_count_t frames = static_cast<sf_count_t>(seconds * rate);
  std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
  for (sf_count_t i = 0; i < frames; ++i) {
    samples[size_t(i) * channels] = value;
    if (channels == 2) samples[size_t(i) * 2 + 1] = static_cast<int16_t>(-value);
  }
  bool ok = sf_writef_short(f, samples.data(), frames) == frames;
  sf_close(f);
  return ok;
}

bool writeAvi(const std::string& path, const AviDesc& d) {
  content::formats::AviMovie m;
  m.width = d.width;
  m.height = d.height;
  m.fps = d.fps;
  m.frames = d.frames;
  // Captures `d` by reference, so it must run before this function returns.
  m.frame = [&](int n, std::vector<uint32_t>* pixels) {
    for (int y = 0; y < d.height; ++y) {
      for (int x = 0; x < d.width; ++x) (*pixels)[static_cast<size_t>(y * d.width + x)] = d.pixel(n, x, y);
    }
  };
  if (d.audioRate > 0) {
    m.audioRate = d.audioRate;
    // The division comes first and truncates: 11025 at 10 fps gives 1102 samples per frame, 11020
    // for 10 frames.
    m.audio.assign(static_cast<size_t>(d.audioRate / d.fps) * static_cast<size_t>(d.frames), d.audioValue);
  }
  const std::string b = content::formats::writeAvi(m);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  // Closing comes first so that a short write still releases the file.
  return std::fclose(f) == 0 && ok;
}

}  // namespace mediatest
