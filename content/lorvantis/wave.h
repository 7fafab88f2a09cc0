// Writer of the RIFF WAVE files of `patrol`'s sound effects, in the canonical form
// its sound player reads: a 44-byte header (RIFF, WAVE, a 16-byte fmt chunk, the data
// chunk header) followed by the samples.
#pragma once

#include <cstdint>
#include <string>

namespace content::lorvantis {

// `samples` are the bytes of the data chunk: 8-bit unsigned or 16-bit little-endian
// signed PCM, interleaved when there are two channels. `dataSize` replaces the size
// field of the data chunk when it is not negative (for files that lie about it).
std::string writeWave(int channels, uint32_t rate, int bits, const std::string& samples, int64_t dataSize = -1);
// This build's own effect for a file name: a short 8-bit mono tone at 11025 Hz whose
// pitch and length come from the name, so that every effect sounds apart.
std::string defaultEffect(const std::string& fileName);

}  // namespace content::lorvantis
