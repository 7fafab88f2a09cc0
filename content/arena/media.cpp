/*
 * Packs sounds and indexed pictures into the byte layouts of the data set, and generates the set
 * itself. Sound banks are built in two halves from one list of SoundSample: soundBankRow describes
 * each sound, writeSoundSamples joins the data, and writeSoundBank puts the two together.
 * makeSoundBanks feeds them with tones from toneSound, while makePictures collects finished files
 * from the art modules and from makePanorama. WAV and BMP output is delegated to the formats
 * library; readBmp8 parses its input directly.
 */
#include "content/arena/media.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "content/arena/backdrop_art.h"
#include "content/arena/panorama_art.h"
#include "content/arena/select_art.h"
#include "content/formats/formats.h"
#include "platform/win/byteorder.h"

namespace content::arena {

namespace {

void le16(Bytes& b, uint32_t v) { plat::bytes::append16le(b, v); }
void le32(Bytes& b, uint32_t v) { plat::bytes::append32le(b, v); }
// Neither getter checks the range, so the caller must know that the bytes exist. readBmp8 tests
// for 54 bytes before its first call.
uint32_t get16(const Bytes& b, size_t at) { return plat::bytes::get16le(b.data() + at); }
uint32_t get32(const Bytes& b, size_t at) { return plat::bytes::get32le(b.data() + at); }
Bytes toBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

// --- Sound banks ---------------------------------------------------------------------------

Bytes soundBankRow(const SoundSample& s) {
  Bytes b;
  // Bytes per frame over all channels: 1 for 8-bit mono, 4 for 16-bit stereo.
  const uint32_t align = static_cast<uint32_t>(s.channels) * s.bits / 8;
  le32(b, static_cast<uint32_t>(s.samples.size()));
  // An absent sound keeps its zero size and gets zeros for its format too, so each row is 20 bytes
  // and row i starts at 20 * i.
  if (s.samples.empty()) {
    b.resize(20, 0);
    return b;
  }
  le16(b, 1);  // PCM
  le16(b, s.channels);
  le32(b, s.rate);
  le32(b, s.rate * align);
  le16(b, align);
  le16(b, s.bits);
  return b;
}

Bytes writeSoundHeader(const std::vector<SoundSample>& sounds, int rows) {
  Bytes b;
  for (int i = 0; i < rows; ++i) {
    // Six sounds in seven rows give 140 bytes, the last 20 zero. Sounds past `rows` get no row,
    // yet writeSoundSamples would still append their data, so a bank needs at least as many rows
    // as sounds.
    Bytes row = soundBankRow(i < static_cast<int>(sounds.size()) ? sounds[i] : SoundSample{});
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

Bytes writeSoundSamples(const std::vector<SoundSample>& sounds) {
  Bytes b;
  // No offsets or padding are stored: a sound starts at the sum of the sizes in the rows before
  // it. Header and samples must therefore come from the same list in the same order.
  for (const SoundSample& s : sounds) b.insert(b.end(), s.samples.begin(), s.samples.end());
  return b;
}

Bytes writeSoundBank(const std::vector<SoundSample>& sounds, int rows) {
  Bytes b = writeSoundHeader(sounds, rows);
  Bytes samples = writeSoundSamples(sounds);
  b.insert(b.end(), samples.begin(), samples.end());
  return b;
}

Bytes writeWav(const SoundSample& s) {
  content::formats::WaveSound w;
  w.channels = s.channels;
  w.rate = s.rate;
  w.bits = s.bits;
  // Borrowed, not copied here; `s` outlives the writeWave call below.
  w.samples = s.samples.data();
  w.sampleBytes = s.samples.size();
  // RIFF chunks are aligned to 2 bytes, and 8-bit mono data can have an odd length.
  w.padOddData = true;
  return toBytes(content::formats::writeWave(w));
}

SoundSample toneSound(double hz, int ms, double level, uint32_t rate, uint16_t bits) {
  SoundSample s;
  s.rate = rate;
  s.bits = bits;
  // Multiplied in 64 bits, since rate * ms can pass the 32-bit range in a long tone. The division
  // rounds down: 11025 * 260 / 1000 gives 2866 frames. With 0 ms there are no samples, which makes
  // an absent row.
  const int frames = static_cast<int>(int64_t(rate) * ms / 1000);
  for (int i = 0; i < frames; ++i) {
    double t = double(i) / rate;
    double fade = 1.0 - double(i) / frames;
    double v = level * fade * std::sin(2.0 * M_PI * hz * t);
    if (bits == 8) {
      // Unsigned samples rest at 128, so full scale spans 1 to 255. A level above 1 would leave
      // the range and wrap.
      s.samples.push_back(static_cast<uint8_t>(std::lrint(128.0 + 127.0 * v)));
    } else {
      int16_t x = static_cast<int16_t>(std::lrint(32767.0 * v));
      s.samples.push_back(static_cast<uint8_t>(x));
      // Low byte first. The cast to unsigned makes the shift work on the plain bit pattern of a
      // negative sample.
      s.samples.push_back(static_cast<uint8_t>(static_cast<uint16_t>(x) >> 8));
    }
  }
  return s;
}

// --- Pictures ----------------------------------------------------------------------------------

Bytes writeBmp8(const IndexPicture& p, const ColourTable& colours, int usedColours) {
  content::formats::BmpPicture b;
  b.width = p.width;
  b.height = p.height;
  b.bitsPerPixel = 8;
  b.indices = p.pixels.data();
  b.indexCount = p.pixels.size();
  b.colours.assign(colours.begin(), colours.end());
  // In a BMP header a colour count of 0 stands for the full 256 at this depth, so the table must
  // then be written whole.
  b.tableEntries = usedColours > 0 ? usedColours : 256;
  b.coloursUsed = static_cast<uint32_t>(usedColours);
  return toBytes(content::formats::writeBmp(b));
}

bool readBmp8(const Bytes& f, IndexPicture* p, ColourTable* colours) {
  // 54 is the 14-byte file header plus the 40-byte information header, and it covers each fixed
  // field read below. All checks come before the first write, so a refused file leaves both
  // outputs untouched.
  if (f.size() < 54 || f[0] != 'B' || f[1] != 'M' || get32(f, 14) != 40) return false;
  const int32_t width = static_cast<int32_t>(get32(f, 18));
  const int32_t height = static_cast<int32_t>(get32(f, 22));
  if (get16(f, 28) != 8 || get32(f, 30) != 0 || width <= 0 || height == 0) return false;
  uint32_t used = get32(f, 46);
  if (used == 0 || used > 256) used = 256;
  const uint32_t offset = get32(f, 10);
  // A negative height marks rows stored from the top down.
  const int rows = height < 0 ? -height : height;
  // Rounds up to a multiple of 4: a width of 5 takes 8 bytes in the file.
  const uint32_t rowBytes = (static_cast<uint32_t>(width) + 3) & ~3u;
  // The 64-bit product keeps large sizes in a header from wrapping round and passing the test.
  if (54 + 4 * used > f.size() || offset + uint64_t(rowBytes) * rows > f.size()) return false;
  colours->fill(0);
  for (uint32_t i = 0; i < used; ++i) {
    size_t at = 54 + 4 * i;
    (*colours)[i] = static_cast<uint32_t>(f[at + 2]) << 16 | static_cast<uint32_t>(f[at + 1]) << 8 | f[at];
  }
  p->width = width;
  p->height = rows;
  p->pixels.assign(static_cast<size_t>(width) * rows, 0);
  for (int r = 0; r < rows; ++r) {
    // Bottom-up files start with the lowest row: of 3 rows, file row 0 goes to y = 2.
    int y = height > 0 ? rows - 1 - r : r;
    // Copies `width` bytes only, which drops the row padding.
    std::memcpy(&p->at(0, y), f.data() + offset + static_cast<size_t>(r) * rowBytes, static_cast<size_t>(width));
  }
  return true;
}

// --- This build's sounds ---------------------------------------------------------------------------

std::vector<MediaFile> makeSoundBanks() {
  std::vector<MediaFile> out;
  // Effects: a short tone each, higher for later numbers; rows 11 (effect 11
  // plays row 10) and 72-75 (no effect) stay absent.
  std::vector<SoundSample> effects(79);
  // Stops at 77, so row 78 is absent as well.
  for (int n = 0; n < 78; ++n) {
    if (n == 11 || (n >= 72 && n <= 75)) continue;
    bool voice = n >= 49 && n <= 71;
    // Two separate pitch ramps: effect 48 is at 300 + 23 * 48 = 1404 Hz, while 49, the first of
    // the voice range, is at 180 + 7 * 49 = 523 Hz. Lengths outside that range cycle from 140 to
    // 260 ms.
    effects[static_cast<size_t>(n)] = toneSound(voice ? 180.0 + 7 * n : 300.0 + 23 * n, voice ? 260 : 140 + (n % 5) * 30);
  }
  out.push_back({"snd_map.bin", writeSoundHeader(effects, 79)});
  out.push_back({"snd_kv.bin", writeSoundSamples(effects)});
  std::vector<SoundSample> dbuf;
  for (int i = 0; i < 15; ++i) dbuf.push_back(toneSound(440.0 + 40 * i, 300, 0.5, 22050, 16));
  out.push_back({"snd_dbuf.bin", writeSoundBank(dbuf, 15)});
  static const char* const kCodes[8] = {"rnk", "sro", "hol", "tav", "dnr", "lnn", "osk", "vun"};
  // Paired with kCodes by index. No count may exceed the 7 rows written below; "dnr" with 4 leaves
  // three absent rows.
  static const int kCounts[8] = {6, 7, 5, 5, 4, 5, 5, 5};
  for (int set = 0; set < 8; ++set) {
    std::vector<SoundSample> voices;
    for (int v = 0; v < kCounts[set]; ++v) voices.push_back(toneSound(150.0 + 20 * set + 35 * v, 400, 0.6));
    out.push_back({std::string("v_") + kCodes[set] + ".bin", writeSoundBank(voices, 7)});
  }
  return out;
}

// --- This build's pictures --------------------------------------------------------------------------

Bytes makePanorama(int stage, bool high) { return writeBmp8(panoramaPicture(stage, high), panoramaColours(stage)); }

std::vector<MediaFile> makePictures() {
  std::vector<MediaFile> out;
  for (int s = 1; s <= 8; ++s) {
    out.push_back({"st" + std::to_string(s) + "_huge.bmp", makePanorama(s, true)});
    out.push_back({"st" + std::to_string(s) + "_big.bmp", makePanorama(s, false)});
  }
  static const char* const kBackdrops[9] = {"renko_bk.bmp", "vun_bk.bmp",  "osk_bk.bmp",   "tavo_bk.bmp", "holg_bk.bmp",
                                            "siro_bk.bmp",  "linn_bk.bmp", "dorin_bk.bmp", "zekr_bk.bmp"};
  // The position in kBackdrops is the number passed to makeFighterBackdrop, so reordering the
  // names would attach them to other pictures. This order differs from that of the voice codes in
  // makeSoundBanks.
  for (int i = 0; i < 9; ++i) out.push_back({kBackdrops[i], makeFighterBackdrop(i)});
  out.push_back({"title_eg.bmp", makeTitlePicture()});
  out.push_back({"daniscr.bmp", makeDanScreen()});
  out.push_back({"zelk.bmp", makeOpeningLogo(1)});
  out.push_back({"kr7.bmp", makeOpeningLogo(2)});
  out.push_back({"bankin.bmp", makeSelectBackdrop()});
  out.push_back({"bankin_t.bmp", makeTeamBackdrop()});
  out.push_back({"backsky.bmp", makeSelectSky(false)});
  out.push_back({"backsky2.bmp", makeSelectSky(true)});
  // The team-battle colours: only the colour table is read.
  out.push_back({"t_b_col.bmp", makeTeamColours()});
  return out;
}

}  // namespace content::arena
