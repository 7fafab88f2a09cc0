/*
 * Passes raw sample bytes to the shared formats writer, and makes a tone from a file name's hash
 * that goes out the same way.
 */
#include "content/lorvantis/wave.h"

#include <cmath>

#include "content/formats/formats.h"

namespace content::lorvantis {

std::string writeWave(int channels, uint32_t rate, int bits, const std::string& samples, int64_t dataSize) {
  content::formats::WaveSound w;
  w.channels = channels;
  w.rate = rate;
  w.bits = bits;
  // Only a pointer is stored here, so `samples` must outlive the writer call below.
  w.samples = reinterpret_cast<const uint8_t*>(samples.data());
  w.sampleBytes = samples.size();
  w.declaredDataBytes = dataSize;
  return content::formats::writeWave(w);
}

std::string defaultEffect(const std::string& fileName) {
  uint32_t hash = 2166136261u;
  // FNV-1a: the product wraps at 32 bits, and the cast keeps bytes above 127 from sign-extending.
  for (char c : fileName) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  const double frequency = 220.0 + (hash % 1200);
  const int length = 1100 + static_cast<int>((hash >> 12) % 2200);  // 0.1 to 0.3 s
  std::string samples(static_cast<size_t>(length), '\0');
  for (int i = 0; i < length; ++i) {
    const double fade = 1.0 - double(i) / length;
    const double v = std::sin(2.0 * M_PI * frequency * i / 11025.0) * 90.0 * fade;
    // Silence is 128 in unsigned 8-bit samples; the swing of 90 keeps values within 38 to 218.
    samples[static_cast<size_t>(i)] = static_cast<char>(128 + static_cast<int>(std::lround(v)));
  }
  return writeWave(1, 11025, 8, samples);
}

}  // namespace content::lorvantis
