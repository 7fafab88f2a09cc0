/*
 * Assembles BMP pictures and PCM WAVE sounds as byte strings. Both functions work out their sizes
 * first, because the headers name the lengths of data that follows, and then append strictly in
 * file order. They share no state, and the caller receives the complete file content.
 */
#include "content/formats/formats.h"

#include "platform/win/byteorder.h"

namespace content::formats {

using plat::bytes::append16le;
using plat::bytes::append32le;

std::string writeBmp(const BmpPicture& p) {
  // A depth other than 4 is treated as 8.
  const int bits = p.bitsPerPixel == 4 ? 4 : 8;
  // Rounds the row's bits up to whole 32-bit words: at 4 bits, 5 pixels take 4 bytes and 9 take 8.
  const uint32_t rowBytes = ((static_cast<uint32_t>(p.width) * bits + 31) / 32) * 4;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(p.height);
  const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(p.tableEntries);
  std::string out = "BM";
  append32le(out, offset + imageBytes);  // file size
  append32le(out, 0);
  append32le(out, offset);
  append32le(out, 40);  // info header size
  append32le(out, static_cast<uint32_t>(p.width));
  append32le(out, static_cast<uint32_t>(p.height));  // rows bottom-up
  append16le(out, 1);                                 // planes
  append16le(out, static_cast<uint32_t>(bits));
  append32le(out, 0);  // no compression
  append32le(out, imageBytes);
  append32le(out, 2835);
  append32le(out, 2835);
  append32le(out, p.coloursUsed);
  append32le(out, 0);
  for (int i = 0; i < p.tableEntries; ++i) {
    // The table length follows tableEntries, which the pixel offset was computed from; surplus
    // colours are left out.
    uint32_t c = i < static_cast<int>(p.colours.size()) ? p.colours[static_cast<size_t>(i)] : 0;
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>((c >> 8) & 0xFF));
    out.push_back(static_cast<char>((c >> 16) & 0xFF));
    out.push_back(0);
  }
  auto index = [&](int x, int y) -> uint8_t {
    size_t i = static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x);
    return p.indices && i < p.indexCount ? p.indices[i] : 0;
  };
  for (int y = p.height - 1; y >= 0; --y) {
    std::string row(rowBytes, '\0');
    for (int x = 0; x < p.width; ++x) {
      if (bits == 8) {
        row[static_cast<size_t>(x)] = static_cast<char>(index(x, y));
      } else {
        uint8_t v = index(x, y) & 0xF;
        // The left pixel of a pair takes the high half: indices 3 and 10 give 0x3A.
        row[static_cast<size_t>(x / 2)] |= static_cast<char>(x % 2 == 0 ? v << 4 : v);
      }
    }
    out += row;
  }
  return out;
}

std::string writeWave(const WaveSound& s) {
  const uint32_t blockAlign = static_cast<uint32_t>(s.channels * s.bits / 8);
  const uint32_t bytes = static_cast<uint32_t>(s.sampleBytes);
  const uint32_t pad = s.padOddData ? (bytes & 1) : 0;
  // Affects the data chunk's size field alone; the RIFF size still counts the real bytes.
  const uint32_t declared = s.declaredDataBytes >= 0 ? static_cast<uint32_t>(s.declaredDataBytes) : bytes;
  std::string out = "RIFF";
  // The 36 covers "WAVE" (4), the fmt chunk (24) and the data chunk's header (8).
  append32le(out, 36 + bytes + pad);
  out += "WAVEfmt ";
  append32le(out, 16);
  append16le(out, 1);  // PCM
  append16le(out, static_cast<uint32_t>(s.channels));
  append32le(out, s.rate);
  append32le(out, s.rate * blockAlign);
  append16le(out, blockAlign);
  append16le(out, static_cast<uint32_t>(s.bits));
  out += "data";
  append32le(out, declared);
  if (s.samples) out.append(reinterpret_cast<const char*>(s.samples), s.sampleBytes);
  if (pad) out.push_back(0);
  return out;
}

}  // namespace content::formats
