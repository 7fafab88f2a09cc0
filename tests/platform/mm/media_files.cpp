#include "tests/platform/mm/media_files.h"

#include <sndfile.h>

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

namespace {

using Bytes = std::vector<uint8_t>;

void u32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void u16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void fourcc(Bytes& b, const char* c) { b.insert(b.end(), c, c + 4); }
void patch32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Opens a chunk (or a LIST of `listType`); returns where its size goes.
size_t open(Bytes& b, const char* id, const char* listType = nullptr) {
  fourcc(b, id);
  size_t at = b.size();
  u32(b, 0);
  if (listType) fourcc(b, listType);
  return at;
}
void close(Bytes& b, size_t at) {
  patch32(b, at, static_cast<uint32_t>(b.size() - at - 4));
  if (b.size() & 1) b.push_back(0);
}

void streamHeader(Bytes& b, const char* type, const char* handler, uint32_t scale, uint32_t rate, uint32_t length,
                  uint32_t bufferSize, uint32_t sampleSize, int w, int h) {
  size_t s = open(b, "strh");
  fourcc(b, type);
  if (handler) {
    fourcc(b, handler);
  } else {
    u32(b, 0);
  }
  u32(b, 0);     // flags
  u16(b, 0);     // priority
  u16(b, 0);     // language
  u32(b, 0);     // initial frames
  u32(b, scale);
  u32(b, rate);
  u32(b, 0);     // start
  u32(b, length);
  u32(b, bufferSize);
  u32(b, 0xFFFFFFFF);  // quality
  u32(b, sampleSize);
  u16(b, 0);
  u16(b, 0);
  u16(b, static_cast<uint16_t>(w));
  u16(b, static_cast<uint16_t>(h));
  close(b, s);
}

}  // namespace

bool writeAvi(const std::string& path, const AviDesc& d) {
  const uint32_t rowBytes = (static_cast<uint32_t>(d.width) * 3 + 3) & ~3u;
  const uint32_t frameBytes = rowBytes * static_cast<uint32_t>(d.height);
  const bool sound = d.audioRate > 0;
  const uint32_t samplesPerFrame = sound ? static_cast<uint32_t>(d.audioRate / d.fps) : 0;
  Bytes b;
  size_t riff = open(b, "RIFF", "AVI ");
  size_t hdrl = open(b, "LIST", "hdrl");
  size_t avih = open(b, "avih");
  u32(b, static_cast<uint32_t>(1000000 / d.fps));
  u32(b, frameBytes * static_cast<uint32_t>(d.fps));
  u32(b, 0);
  u32(b, 0x10);  // has an index
  u32(b, static_cast<uint32_t>(d.frames));
  u32(b, 0);
  u32(b, sound ? 2 : 1);
  u32(b, frameBytes);
  u32(b, static_cast<uint32_t>(d.width));
  u32(b, static_cast<uint32_t>(d.height));
  for (int i = 0; i < 4; ++i) u32(b, 0);
  close(b, avih);

  size_t strl = open(b, "LIST", "strl");
  streamHeader(b, "vids", "DIB ", 1, static_cast<uint32_t>(d.fps), static_cast<uint32_t>(d.frames), frameBytes, 0,
               d.width, d.height);
  size_t strf = open(b, "strf");
  u32(b, 40);
  u32(b, static_cast<uint32_t>(d.width));
  u32(b, static_cast<uint32_t>(d.height));
  u16(b, 1);
  u16(b, 24);
  u32(b, 0);  // BI_RGB
  u32(b, frameBytes);
  u32(b, 0);
  u32(b, 0);
  u32(b, 0);
  u32(b, 0);
  close(b, strf);
  close(b, strl);

  if (sound) {
    size_t astrl = open(b, "LIST", "strl");
    streamHeader(b, "auds", nullptr, 1, static_cast<uint32_t>(d.audioRate), samplesPerFrame * d.frames,
                 samplesPerFrame * 2, 2, 0, 0);
    size_t af = open(b, "strf");
    u16(b, 1);  // PCM
    u16(b, 1);
    u32(b, static_cast<uint32_t>(d.audioRate));
    u32(b, static_cast<uint32_t>(d.audioRate) * 2);
    u16(b, 2);
    u16(b, 16);
    close(b, af);
    close(b, astrl);
  }
  close(b, hdrl);

  struct IndexEntry {
    const char* id;
    uint32_t offset;
    uint32_t size;
  };
  std::vector<IndexEntry> index;
  size_t movi = open(b, "LIST", "movi");
  const size_t moviStart = movi + 4;  // the offsets count from the "movi" type
  for (int n = 0; n < d.frames; ++n) {
    if (sound) {
      size_t at = b.size();
      size_t c = open(b, "01wb");
      for (uint32_t i = 0; i < samplesPerFrame; ++i) u16(b, static_cast<uint16_t>(d.audioValue));
      close(b, c);
      index.push_back({"01wb", static_cast<uint32_t>(at - moviStart), samplesPerFrame * 2});
    }
    size_t at = b.size();
    size_t c = open(b, "00db");
    for (int y = d.height - 1; y >= 0; --y) {  // bottom-up
      uint32_t written = 0;
      for (int x = 0; x < d.width; ++x) {
        uint32_t rgb = d.pixel(n, x, y);
        b.push_back(static_cast<uint8_t>(rgb));
        b.push_back(static_cast<uint8_t>(rgb >> 8));
        b.push_back(static_cast<uint8_t>(rgb >> 16));
        written += 3;
      }
      for (; written < rowBytes; ++written) b.push_back(0);
    }
    close(b, c);
    index.push_back({"00db", static_cast<uint32_t>(at - moviStart), frameBytes});
  }
  close(b, movi);
  size_t idx = open(b, "idx1");
  for (const IndexEntry& e : index) {
    fourcc(b, e.id);
    u32(b, 0x10);  // key frame
    u32(b, e.offset);
    u32(b, e.size);
  }
  close(b, idx);
  close(b, riff);

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace mediatest
