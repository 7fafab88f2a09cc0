#include "content/lorvantis/wave.h"

#include <cmath>

namespace content::lorvantis {

namespace {

void put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

std::string writeWave(int channels, uint32_t rate, int bits, const std::string& samples, int64_t dataSize) {
  const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
  const uint32_t size = dataSize >= 0 ? static_cast<uint32_t>(dataSize) : static_cast<uint32_t>(samples.size());
  std::string out = "RIFF";
  put32(out, 36 + static_cast<uint32_t>(samples.size()));
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, static_cast<uint32_t>(channels));
  put32(out, rate);
  put32(out, rate * blockAlign);
  put16(out, blockAlign);
  put16(out, static_cast<uint32_t>(bits));
  out += "data";
  put32(out, size);
  return out + samples;
}

std::string defaultEffect(const std::string& fileName) {
  uint32_t hash = 2166136261u;
  for (char c : fileName) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  const double frequency = 220.0 + (hash % 1200);
  const int length = 1100 + static_cast<int>((hash >> 12) % 2200);  // 0.1 to 0.3 s
  std::string samples(static_cast<size_t>(length), '\0');
  for (int i = 0; i < length; ++i) {
    const double fade = 1.0 - double(i) / length;
    const double v = std::sin(2.0 * M_PI * frequency * i / 11025.0) * 90.0 * fade;
    samples[static_cast<size_t>(i)] = static_cast<char>(128 + static_cast<int>(std::lround(v)));
  }
  return writeWave(1, 11025, 8, samples);
}

}  // namespace content::lorvantis
