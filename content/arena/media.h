// Writers of arena's sound banks and pictures (and a reader of 8-bit BMPs for the
// tests), and this build's own sounds and pictures for the data set.
//
// Sound banks: a header of 20-byte rows (the byte size of a sound's samples, 0
// for an absent row, then its PCM wave format: tag, channels, rate, average
// bytes a second, block alignment, bits), little-endian. snd_map.bin is the 79-row
// header alone and snd_kv.bin the samples of its present rows one after another;
// snd_dbuf.bin (15 rows) and the v_ files (7 rows) are their header followed by
// the samples.
//
// Pictures: 8-bit BMPs with a 14-byte file header, a 40-byte information header, a
// colour table of blue, green, red, 0 quads and rows bottom-up, each padded to a
// multiple of 4 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace content::arena {

using Bytes = std::vector<uint8_t>;

// --- Sound banks -----------------------------------------------------------------------
struct SoundSample {
  uint16_t channels = 1;
  uint16_t bits = 8;       // 8 (unsigned) or 16 (signed)
  uint32_t rate = 11025;   // what the format states (the game plays at its class frequency)
  Bytes samples;           // empty: an absent row
};
// The 20-byte row of a sound.
Bytes soundBankRow(const SoundSample& sound);
// A header of `rows` rows: the sounds given in order, absent rows after them.
Bytes writeSoundHeader(const std::vector<SoundSample>& sounds, int rows);
// The samples of the present sounds one after another.
Bytes writeSoundSamples(const std::vector<SoundSample>& sounds);
// A header of `rows` rows followed by the samples (snd_dbuf.bin: 15, v_ files: 7).
Bytes writeSoundBank(const std::vector<SoundSample>& sounds, int rows);
// A RIFF WAVE file of a sound (the CD folder's track files are such files).
Bytes writeWav(const SoundSample& sound);
// `ms` milliseconds of a tone at `hz` falling off to silence, at `level` (0-1) of
// full scale.
SoundSample toneSound(double hz, int ms, double level = 0.5, uint32_t rate = 11025, uint16_t bits = 8);

// --- Pictures ------------------------------------------------------------------------------
struct IndexPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // rows from the top, one palette index per pixel
  uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};
using ColourTable = std::array<uint32_t, 256>;  // 0x00RRGGBB
// An 8-bit BMP. `usedColours` (1-256) writes that many table entries and states
// them in the header; 0 writes all 256 and states 0.
Bytes writeBmp8(const IndexPicture& picture, const ColourTable& colours, int usedColours = 0);
// Reads an 8-bit uncompressed BMP (any row order); false when it is not one.
bool readBmp8(const Bytes& file, IndexPicture* picture, ColourTable* colours);

// --- This build's own sounds and pictures ---------------------------------------------------
struct MediaFile {
  std::string name;
  Bytes bytes;
};
// snd_map.bin, snd_kv.bin, snd_dbuf.bin and the eight v_ files.
std::vector<MediaFile> makeSoundBanks();
// The stage panoramas, fighter backdrops, title, logos and screens.
std::vector<MediaFile> makePictures();
// One panorama: stage 1-8, high (2560 x 416) or low (1280 x 208) resolution.
Bytes makePanorama(int stage, bool high);

}  // namespace content::arena
