/*
 * Builds a complete AVI movie in one string: headers, interleaved sound and picture chunks, and an
 * index. writeAvi makes the data of all frames first through frameData, because the headers name
 * the largest frame before any is stored. Chunks nest through openChunk, which leaves a zero size,
 * and closeChunk, which fills it in, so they must be closed in reverse order of opening. A
 * non-empty palette selects 8-bit run-length pictures, and a positive audio rate adds a 16-bit
 * mono stream.
 */
#include "content/formats/movie.h"

#include <algorithm>

#include "platform/win/byteorder.h"

namespace content::formats {

namespace {

using plat::bytes::append16le;
using plat::bytes::append32le;

// Copies exactly four characters, so short codes need their trailing space, as in "DIB ".
void fourcc(std::string& b, const char* c) { b.append(c, 4); }
// Overwrites four bytes that must already exist, lowest byte first.
void patch32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Opens a chunk (or a LIST of `listType`); returns where its size goes.
size_t openChunk(std::string& b, const char* id, const char* listType = nullptr) {
  fourcc(b, id);
  const size_t at = b.size();
  append32le(b, 0);
  // The list type comes after the size field and so counts as part of the chunk's content.
  if (listType) fourcc(b, listType);
  return at;
}
// Writes the chunk's size and pads it to an even length.
void closeChunk(std::string& b, size_t at) {
  // The size leaves out the id, the size field and the pad byte, so it must be taken before
  // padding. Three data bytes give size 3 but occupy four; the enclosing chunk, closed later,
  // counts the pad.
  patch32(b, at, static_cast<uint32_t>(b.size() - at - 4));
  if (b.size() & 1) b.push_back(0);
}

// With a scale of 1, rate is units per second: frames for video, samples for sound. A sampleSize
// of 0 means that chunks vary in size, as pictures do; the sound stream passes 2 bytes.
void streamHeader(std::string& b, const char* type, const char* handler, uint32_t rate, uint32_t length,
                  uint32_t bufferSize, uint32_t sampleSize, int w, int h) {
  const size_t s = openChunk(b, "strh");
  fourcc(b, type);
  if (handler) {
    fourcc(b, handler);
  } else {
    append32le(b, 0);
  }
  append32le(b, 0);  // flags
  append16le(b, 0);  // priority
  append16le(b, 0);  // language
  append32le(b, 0);  // initial frames
  append32le(b, 1);  // scale
  append32le(b, rate);
  append32le(b, 0);  // start
  append32le(b, length);
  append32le(b, bufferSize);
  append32le(b, 0xFFFFFFFF);  // quality
  append32le(b, sampleSize);
  append16le(b, 0);
  append16le(b, 0);
  append16le(b, static_cast<uint32_t>(w));
  append16le(b, static_cast<uint32_t>(h));
  closeChunk(b, s);
}

// One frame's chunk data: 24-bit rows bottom-up padded to 4 bytes, or RLE8.
std::string frameData(const AviMovie& m, int n, std::vector<uint32_t>* pixels) {
  const size_t count = static_cast<size_t>(m.width) * static_cast<size_t>(m.height);
  // The buffer is reused from frame to frame, so it is cleared to keep the previous picture from
  // showing through.
  pixels->assign(count, 0);
  if (m.frame) m.frame(n, pixels);
  // The callback may have resized the vector; the loops below index it by width and height.
  pixels->resize(count, 0);
  if (!m.palette.empty()) return encodeRle8(m.width, m.height, *pixels);
  // Three bytes a pixel, rounded up to a multiple of 4: width 5 gives 16.
  const size_t rowBytes = (static_cast<size_t>(m.width) * 3 + 3) & ~size_t{3};
  std::string out;
  out.reserve(rowBytes * static_cast<size_t>(m.height));
  for (int y = m.height - 1; y >= 0; --y) {
    size_t written = 0;
    for (int x = 0; x < m.width; ++x) {
      const uint32_t rgb = (*pixels)[static_cast<size_t>(y) * static_cast<size_t>(m.width) + static_cast<size_t>(x)];
      out.push_back(static_cast<char>(rgb & 0xFF));
      out.push_back(static_cast<char>((rgb >> 8) & 0xFF));
      out.push_back(static_cast<char>((rgb >> 16) & 0xFF));
      written += 3;
    }
    out.append(rowBytes - written, '\0');
  }
  return out;
}

}  // namespace

std::string encodeRle8(int width, int height, const std::vector<uint32_t>& indices) {
  std::string out;
  auto at = [&](int x, int y) -> uint8_t {
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    // Indices keep their low 8 bits, and missing pixels count as 0.
    return i < indices.size() ? static_cast<uint8_t>(indices[i] & 0xFF) : 0;
  };
  for (int y = height - 1; y >= 0; --y) {
    int x = 0;
    while (x < width) {
      const uint8_t v = at(x, y);
      int run = 1;
      while (x + run < width && run < 255 && at(x + run, y) == v) ++run;
      // A row 7 7 7 7 1 2 3 becomes 04 07, then 00 03 01 02 03 00, then the line end 00 00. Runs
      // stay within one row and stop at 255, the largest count a byte holds.
      if (run >= 2) {
        out.push_back(static_cast<char>(run));
        out.push_back(static_cast<char>(v));
        x += run;
        continue;
      }
      // Pixels that do not repeat, up to the next run of three or more: three or more
      // go out as one absolute block (padded to a word), fewer as runs of one.
      int n = 0;
      while (x + n < width && n < 255) {
        const int p = x + n;
        if (p + 2 < width && at(p, y) == at(p + 1, y) && at(p, y) == at(p + 2, y)) break;
        ++n;
      }
      // After a zero byte, the values 0, 1 and 2 are RLE8 escapes (line end, bitmap end, move), so
      // one or two pixels cannot form an absolute block. n is at least 1 here, as the first pixel
      // differs from the next.
      if (n >= 3) {
        out.push_back(0);
        out.push_back(static_cast<char>(n));
        for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(at(x + i, y)));
        if (n & 1) out.push_back(0);
      } else {
        for (int i = 0; i < n; ++i) {
          out.push_back(1);
          out.push_back(static_cast<char>(at(x + i, y)));
        }
      }
      x += n;
    }
    out.push_back(0);
    out.push_back(0);  // end of line
  }
  out.push_back(0);
  out.push_back(1);  // end of bitmap
  return out;
}

std::string writeAvi(const AviMovie& m) {
  const bool rle = !m.palette.empty();
  const bool sound = m.audioRate > 0;
  const int frames = std::max(0, m.frames);
  // The rate is used as a divisor below, so it is kept at 1 or more.
  const int fps = std::max(1, m.fps);
  // The frames first: the headers name the largest.
  std::vector<std::string> video(static_cast<size_t>(frames));
  std::vector<uint32_t> pixels;
  uint32_t largest = 0;
  for (int n = 0; n < frames; ++n) {
    video[static_cast<size_t>(n)] = frameData(m, n, &pixels);
    largest = std::max(largest, static_cast<uint32_t>(video[static_cast<size_t>(n)].size()));
  }
  const size_t samples = sound ? m.audio.size() : 0;
  // Splits the sound in proportion to the frame number: 10 samples over 3 frames start at 0, 3 and
  // 6 and end at 10. Rounding loses no samples, because one slice ends where the next begins.
  auto audioStart = [&](int n) { return frames > 0 ? samples * static_cast<size_t>(n) / static_cast<size_t>(frames) : 0; };

  std::string b;
  const size_t riff = openChunk(b, "RIFF", "AVI ");
  const size_t hdrl = openChunk(b, "LIST", "hdrl");
  const size_t avih = openChunk(b, "avih");
  // Microseconds per frame, cut to an integer: 30 frames a second gives 33333.
  append32le(b, static_cast<uint32_t>(1000000 / fps));
  append32le(b, largest * static_cast<uint32_t>(fps));
  append32le(b, 0);
  append32le(b, 0x10);  // has an index
  append32le(b, static_cast<uint32_t>(frames));
  append32le(b, 0);
  append32le(b, sound ? 2 : 1);
  append32le(b, largest);
  append32le(b, static_cast<uint32_t>(m.width));
  append32le(b, static_cast<uint32_t>(m.height));
  for (int i = 0; i < 4; ++i) append32le(b, 0);
  closeChunk(b, avih);

  const size_t strl = openChunk(b, "LIST", "strl");
  streamHeader(b, "vids", rle ? "mrle" : "DIB ", static_cast<uint32_t>(fps), static_cast<uint32_t>(frames), largest, 0,
               m.width, m.height);
  const size_t strf = openChunk(b, "strf");
  // An 8-bit picture can address 256 colours, so a longer palette is cut; the header's count and
  // the table loop share this value.
  const uint32_t colours = rle ? static_cast<uint32_t>(std::min<size_t>(256, m.palette.size())) : 0;
  append32le(b, 40);
  append32le(b, static_cast<uint32_t>(m.width));
  append32le(b, static_cast<uint32_t>(m.height));
  append16le(b, 1);
  append16le(b, rle ? 8 : 24);
  append32le(b, rle ? 1 : 0);  // BI_RLE8 or BI_RGB
  append32le(b, largest);
  append32le(b, 0);
  append32le(b, 0);
  append32le(b, colours);
  append32le(b, 0);
  for (uint32_t i = 0; i < colours; ++i) {
    const uint32_t c = m.palette[i];
    b.push_back(static_cast<char>(c & 0xFF));
    b.push_back(static_cast<char>((c >> 8) & 0xFF));
    b.push_back(static_cast<char>((c >> 16) & 0xFF));
    b.push_back(0);
  }
  closeChunk(b, strf);
  closeChunk(b, strl);

  if (sound) {
    const size_t astrl = openChunk(b, "LIST", "strl");
    // Rounded up, so it covers the largest slice that audioStart can give: 10 samples over 3
    // frames gives 4. It is doubled below because a sample has two bytes.
    const uint32_t perFrame = frames > 0 ? static_cast<uint32_t>((samples + static_cast<size_t>(frames) - 1) / static_cast<size_t>(frames)) : 0;
    streamHeader(b, "auds", nullptr, static_cast<uint32_t>(m.audioRate), static_cast<uint32_t>(samples), perFrame * 2, 2,
                 0, 0);
    const size_t af = openChunk(b, "strf");
    append16le(b, 1);  // PCM
    append16le(b, 1);
    append32le(b, static_cast<uint32_t>(m.audioRate));
    append32le(b, static_cast<uint32_t>(m.audioRate) * 2);
    append16le(b, 2);
    append16le(b, 16);
    closeChunk(b, af);
    closeChunk(b, astrl);
  }
  closeChunk(b, hdrl);

  struct IndexEntry {
    const char* id;
    uint32_t offset;
    uint32_t size;
  };
  std::vector<IndexEntry> index;
  const size_t movi = openChunk(b, "LIST", "movi");
  // The first chunk thus has offset 4, just after the type itself.
  const size_t moviStart = movi + 4;  // the offsets count from the "movi" type
  for (int n = 0; n < frames; ++n) {
    if (sound) {
      // Each frame's sound goes before its picture, so a player reading forward has both together.
      const size_t first = audioStart(n), last = audioStart(n + 1);
      const size_t at = b.size();
      const size_t c = openChunk(b, "01wb");
      for (size_t i = first; i < last; ++i) append16le(b, static_cast<uint16_t>(m.audio[i]));
      closeChunk(b, c);
      // The index holds the unpadded data size, the same number closeChunk wrote into the chunk.
      index.push_back({"01wb", static_cast<uint32_t>(at - moviStart), static_cast<uint32_t>((last - first) * 2)});
    }
    const std::string& data = video[static_cast<size_t>(n)];
    const size_t at = b.size();
    // The 00 and 01 in the chunk ids are stream numbers, given by the order of the strl lists, so
    // video must stay the first stream. The ending is dc for compressed pictures and db for plain
    // ones.
    const size_t c = openChunk(b, rle ? "00dc" : "00db");
    b += data;
    closeChunk(b, c);
    index.push_back({rle ? "00dc" : "00db", static_cast<uint32_t>(at - moviStart), static_cast<uint32_t>(data.size())});
  }
  // Closed before the index opens, because idx1 stands beside the movi list inside RIFF, not
  // within it.
  closeChunk(b, movi);
  const size_t idx = openChunk(b, "idx1");
  for (const IndexEntry& e : index) {
    fourcc(b, e.id);
    // This holds for each entry because a frame is coded without reference to the ones before it.
    append32le(b, 0x10);  // key frame
    append32le(b, e.offset);
    append32le(b, e.size);
  }
  closeChunk(b, idx);
  closeChunk(b, riff);
  return b;
}

}  // namespace content::formats
