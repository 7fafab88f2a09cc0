/*
 * Builds arena data files and their parts in memory. Motion, model and sprite writers lay out a
 * little-endian image through put32 and its siblings, which grow the buffer on demand, and reverse
 * the bytes of its words once, at the end, through fileFromImage. encodeMotionRecord and the model
 * encoders return an unreversed piece, so its caller hands it to writeMotionFile or writeModelFile
 * for placing and reversal. Image packs and stage textures are written directly in file order, and
 * the save record stays in image order.
 */
#include "content/arena/writers.h"

#include <algorithm>
#include <cstring>

#include "platform/win/byteorder.h"

namespace content::arena {

// --- Byte order -------------------------------------------------------------------------

Bytes swapWords(Bytes bytes) {
  // Rounds the size up to a multiple of 4 (5 becomes 8, 8 stays 8), so the loop can reach i + 3
  // without a bounds test.
  bytes.resize((bytes.size() + 3) & ~size_t{3}, 0);
  for (size_t i = 0; i < bytes.size(); i += 4) {
    std::swap(bytes[i], bytes[i + 3]);
    std::swap(bytes[i + 1], bytes[i + 2]);
  }
  return bytes;
}

namespace {
// Never shrinks the buffer and fills new bytes with zero, so items may be written in any order and
// gaps read as 0.
void grow(Bytes& b, size_t end) {
  if (b.size() < end) b.resize(end, 0);
}
}  // namespace

void put32(Bytes& b, uint32_t offset, uint32_t value) {
  grow(b, offset + 4u);
  // The copy works at unaligned offsets and takes the host's byte order, so the image is
  // little-endian because the host is.
  std::memcpy(b.data() + offset, &value, 4);
}
void put16(Bytes& b, uint32_t offset, uint16_t value) {
  grow(b, offset + 2u);
  std::memcpy(b.data() + offset, &value, 2);
}
void put8(Bytes& b, uint32_t offset, uint8_t value) {
  grow(b, offset + 1u);
  b[offset] = value;
}
void putFloat(Bytes& b, uint32_t offset, float value) {
  uint32_t w;
  // Keeps the bit pattern instead of converting the number: 1.0f is stored as 0x3F800000.
  std::memcpy(&w, &value, 4);
  put32(b, offset, w);
}

// --- Motion records -------------------------------------------------------------------------

Bytes encodeMotionRecord(const MotionRecordDesc& record) {
  Bytes b(kMotionChannels, 0);
  int length = std::clamp(record.length, 1, 255);
  // One bit per frame, rounded up to bytes: length 8 needs 1 byte, length 9 needs 2.
  uint32_t bitmapBytes = static_cast<uint32_t>(((length - 1) >> 3) + 1);
  for (int c = 0; c < kMotionChannels; ++c) b[c] = record.channels[c].kind;
  // Key bitmaps of the keyed channels, in channel order.
  uint32_t at = kMotionChannels;
  for (int c = 0; c < kMotionChannels; ++c) {
    const MotionChannel& ch = record.channels[c];
    // Kinds 0 and 1 take no bitmap space, so where a bitmap stands depends on the kinds of the
    // channels before it.
    if (ch.kind < 2) continue;
    grow(b, at + bitmapBytes);
    for (int f : ch.keyFrames) {
      // Frames count from 1 and fill each byte from bit 0: frame 10 sets bit 1 of byte 1. Frames
      // outside the length are dropped, yet the value count still follows kind, so keyFrames needs
      // exactly kind distinct frames in range for bitmap and values to agree.
      if (f < 1 || f > length) continue;
      b[at + ((f - 1) >> 3)] |= static_cast<uint8_t>(1u << ((f - 1) & 7));
    }
    at += bitmapBytes;
  }
  // The values start on a word boundary, which aligns the 32-bit root values. Without bitmaps the
  // 43 kind bytes are followed by one zero byte.
  at = (at + 3) & ~3u;
  grow(b, at);
  auto valueCount = [&](const MotionChannel& ch) -> size_t {
    if (ch.kind == 0) return static_cast<size_t>(length);
    // For constant and keyed channels the kind is itself the number of values.
    return ch.kind;
  };
  for (int c = 0; c < kMotionChannels; ++c) {
    const MotionChannel& ch = record.channels[c];
    for (size_t i = 0; i < valueCount(ch); ++i) {
      // A short list repeats its last value, an empty one gives zeros, and surplus values are
      // ignored.
      int32_t v = i < ch.values.size() ? ch.values[i] : (ch.values.empty() ? 0 : ch.values.back());
      if (c < 3) {
        put32(b, at, static_cast<uint32_t>(v));
        at += 4;
      } else {
        // Keeps the low 16 bits, so a negative angle stays in two's complement (-1 becomes
        // 0xFFFF).
        put16(b, at, static_cast<uint16_t>(v));
        at += 2;
      }
    }
  }
  return b;
}

// The length stays at its default of 1. A caller may raise it without changing the encoded size,
// as constant channels have neither bitmaps nor per-frame values: 44 + 3 * 4 + 40 * 2 = 136 bytes.
MotionRecordDesc constantPose(const int32_t root[3], const int16_t angles[40]) {
  MotionRecordDesc r;
  for (int c = 0; c < kMotionChannels; ++c) {
    r.channels[c].kind = 1;
    r.channels[c].values = {c < 3 ? root[c] : angles[c - 3]};
  }
  return r;
}

Bytes writeMotionFile(const LayoutPair* list, const std::function<Bytes(int slot, int size)>& record) {
  Bytes image;
  uint32_t at = 0;
  // The list ends at slot -1, and a null list gives an empty file.
  for (int i = 0; list && list[i].slot != -1; ++i) {
    uint32_t room = (static_cast<uint32_t>(list[i].size) + 3u) & ~3u;
    Bytes r = record(list[i].slot, list[i].size);
    // Compares with the size before rounding: for size 10 a record of 11 bytes is refused,
    // although its room is 12.
    if (r.size() > static_cast<size_t>(list[i].size)) return {};
    grow(image, at + room);
    std::copy(r.begin(), r.end(), image.begin() + at);
    at += room;
  }
  return fileFromImage(std::move(image));
}

// --- Polygon models -----------------------------------------------------------------------------

namespace {

// Both forms share this walk and differ only in how number() stores a value. The words d and e and
// the index bytes are raw integers in either form.
Bytes encodeModel(const FloatModel& model, bool fixed) {
  Bytes b;
  uint32_t at = 0;
  auto number = [&](float v) {
    if (fixed) {
      // Goes through a signed integer because converting a negative float straight to unsigned is
      // undefined. The fraction is cut toward zero, and -65536.0 becomes 0xFFFF0000.
      put32(b, at, static_cast<uint32_t>(static_cast<int32_t>(v)));
    } else {
      putFloat(b, at, v);
    }
    at += 4;
  };
  number(static_cast<float>(model.vertices.size()));
  for (const Vec3& v : model.vertices) {
    number(v.x);
    number(v.y);
    number(v.z);
  }
  number(static_cast<float>(model.faces.size()));
  for (const ModelFace& f : model.faces) {
    number(f.normal.x);
    number(f.normal.y);
    number(f.normal.z);
    put32(b, at, f.d);
    put32(b, at + 4, f.e);
    // The XOR places index[0] in the word's last byte, so the reversal brings it to the front in
    // the file.
    for (uint32_t k = 0; k < 4; ++k) put8(b, at + 8 + (k ^ 3u), f.index[k]);
    at += 12;
  }
  return b;
}

}  // namespace

Bytes encodeFloatModel(const FloatModel& model) { return encodeModel(model, false); }
Bytes encodeFixedModel(const FloatModel& model) { return encodeModel(model, true); }

FloatModel boxModel(Vec3 c, Vec3 h, uint8_t ramp, int kind, int character) {
  FloatModel m;
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is +x, -y,
    // +z.
    m.vertices.push_back({c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z)});
  }
  struct Side {
    Vec3 n;
    uint8_t i[4];
  };
  const float u = 65536.0f;
  // Each side lists its corners around the edge, neighbours differing in one bit. The cross
  // product of the first two edges points along the normal, so keep the order when changing a
  // side.
  const Side sides[6] = {
      {{-u, 0, 0}, {0, 4, 6, 2}}, {{u, 0, 0}, {1, 3, 7, 5}}, {{0, -u, 0}, {0, 1, 5, 4}},
      {{0, u, 0}, {2, 6, 7, 3}},  {{0, 0, -u}, {0, 2, 3, 1}}, {{0, 0, u}, {4, 5, 7, 6}},
  };
  for (const Side& s : sides) {
    ModelFace f{};
    f.normal = s.n;
    f.d = ramp;
    // The character fills the upper half for kind 2 alone: kind 2 with character 7 gives
    // 0x00070002.
    f.e = static_cast<uint32_t>(kind & 0xFF) | (kind == 2 ? static_cast<uint32_t>(character & 0xFFFF) << 16 : 0u);
    std::copy(s.i, s.i + 4, f.index);
    m.faces.push_back(f);
  }
  return m;
}

// Images are placed in list order, so where two overlap the later one wins.
Bytes writeModelFile(const std::vector<PlacedModel>& models, uint32_t size) {
  Bytes image(size, 0);
  for (const PlacedModel& p : models) {
    if (p.offset + p.image.size() > size) return {};
    std::copy(p.image.begin(), p.image.end(), image.begin() + p.offset);
  }
  return fileFromImage(std::move(image));
}

// --- Fighter image packs -------------------------------------------------------------------------

namespace {
// Unlike put32, these do not grow the buffer; the caller must have resized it first.
void putLe32(Bytes& b, size_t at, uint32_t v) { plat::bytes::put32le(b.data() + at, v); }
void putLe16(Bytes& b, size_t at, uint16_t v) { plat::bytes::put16le(b.data() + at, v); }
}  // namespace

Bytes writeImagePack(const std::vector<IndexImage>& images, const uint32_t palette[64], int padBytes) {
  Bytes out;
  padBytes = std::clamp(padBytes, 0, 2);
  for (const IndexImage& im : images) {
    size_t at = out.size();
    // Rows are not padded: a 5 x 2 picture takes 30 bytes, where an ordinary BMP would take 32.
    uint32_t pixelBytes = static_cast<uint32_t>(im.width * im.height * 3);
    out.resize(at + 54 + pixelBytes, 0);
    out[at] = 'B';
    out[at + 1] = 'M';
    putLe32(out, at + 2, 54 + pixelBytes);
    putLe32(out, at + 10, 54);
    putLe32(out, at + 14, 40);
    putLe32(out, at + 18, static_cast<uint32_t>(im.width));
    putLe32(out, at + 22, static_cast<uint32_t>(im.height));
    putLe16(out, at + 26, 1);
    putLe16(out, at + 28, 24);
    putLe32(out, at + 34, pixelBytes);
    size_t p = at + 54;
    for (int y = im.height - 1; y >= 0; --y) {
      for (int x = 0; x < im.width; ++x) {
        size_t i = static_cast<size_t>(y * im.width + x);
        // Sets the first of the pixel's three bytes; the other two keep the zeros from the resize.
        // Missing pixels become index 0.
        out[p] = i < im.pixels.size() ? im.pixels[i] : 0;
        p += 3;
      }
    }
    out.resize(out.size() + static_cast<size_t>(padBytes), 0);
  }
  size_t at = out.size();
  // The palette begins at +52, two bytes before the point where pixels begin in the images above,
  // so this block has its own size.
  out.resize(at + 52 + 256, 0);
  out[at] = 'B';
  out[at + 1] = 'M';
  putLe32(out, at + 14, 40);
  putLe32(out, at + 18, 0);  // width 0 ends the pack
  for (int i = 0; i < 64; ++i) putLe32(out, at + 52 + 4 * static_cast<size_t>(i), palette ? palette[i] : 0u);
  return out;
}

// --- Stage textures -------------------------------------------------------------------------------

Bytes writeStageTexture(const std::vector<uint8_t>& texels, const uint32_t colours[32], uint8_t highBits) {
  Bytes out(kStageFileBytes, 0);
  for (uint32_t k = 0; k < kStageTexels; ++k) {
    uint8_t v = k < texels.size() ? texels[k] : 0;
    // The masks keep the two parts apart: highBits 0xE0 with colour 5 gives 0xE5.
    out[2 * k] = static_cast<uint8_t>((highBits & 0xE0) | (v & 0x1F));
    // The second byte is the low byte of the texel's position and repeats every 256 texels.
    out[2 * k + 1] = static_cast<uint8_t>(k);
  }
  for (int i = 0; i < 32; ++i) putLe32(out, kStageTexels * 2 + 4 * static_cast<size_t>(i), colours ? colours[i] : 0u);
  return out;
}

// --- Sprite characters ------------------------------------------------------------------------------

Bytes writeSpriteTable(const std::vector<SpriteEntry>& entries) {
  Bytes image;
  uint32_t at = 0;
  for (const SpriteEntry& e : entries) {
    // Masking stops a large field from spilling into its neighbour. Number 5, width 16, height 24
    // gives 0x00051018; number -1 would look like the end entry.
    put32(image, at, (static_cast<uint32_t>(e.number & 0xFFFF) << 16) | (static_cast<uint32_t>(e.width & 0xFF) << 8) |
                         static_cast<uint32_t>(e.height & 0xFF));
    put32(image, at + 4, e.address);
    at += 8;
  }
  // Written even for an empty list, which therefore gives an 8-byte file.
  put32(image, at, 0xFFFF0000u);
  put32(image, at + 4, 0);
  return fileFromImage(std::move(image));
}

// --- Save record ---------------------------------------------------------------------------------------

Bytes writeSaveRecord(const SaveRecordDesc& r) {
  Bytes b(kSaveRecordBytes, 0);
  std::memcpy(b.data(), kSaveHeader, 16);
  if (!r.header) b[0] = static_cast<uint8_t>(b[0] ^ 0x20);
  // The blocks join without gaps: 0x10 + 324 is 0x154, 15 entries of 12 bytes reach 0x208, and 32
  // option bytes reach 0x228. Changing one array's size would make it overlap or miss the next.
  std::copy(r.records.begin(), r.records.end(), b.begin() + 0x10);
  for (size_t i = 0; i < r.ranking.size(); ++i) {
    uint32_t at = 0x154 + static_cast<uint32_t>(12 * i);
    const RankEntry& e = r.ranking[i];
    // The XOR turns console offsets into image offsets, so stages lands at +2 and character at +0.
    // The name bytes are reversed likewise, while the whole word at +4 needs no change.
    put16(b, at + (0u ^ 2u), static_cast<uint16_t>(e.stages));
    put16(b, at + (2u ^ 2u), static_cast<uint16_t>(e.character));
    put32(b, at + 4, static_cast<uint32_t>(e.hundredths));
    for (uint32_t k = 0; k < 4; ++k) b[at + 8 + (k ^ 3u)] = static_cast<uint8_t>(e.name[k]);
  }
  std::copy(r.options.begin(), r.options.end(), b.begin() + 0x208);
  b[0x228] = r.flag228;
  b[0x229] = r.flag229;
  b[0x22A] = r.flag22A;
  return b;
}

// --- Compressed screen data ------------------------------------------------------------------------------

Bytes encodeLzss(const Bytes& data) {
  // The length field has four bits and stores length - 3, hence 3 to 18.
  constexpr int kMaxLength = 18;
  constexpr int kMinLength = 3;
  constexpr size_t kWindow = 4095;  // a distance of 4096 would be the ring offset 0
  constexpr int kHashSize = 1 << 14;
  // head holds the newest position for each hash and prev links it to older ones, so distances
  // grow along a chain and the search can stop at the first one beyond the window.
  std::vector<int32_t> head(kHashSize, -1);
  std::vector<int32_t> prev(data.size(), -1);
  auto hash = [&](size_t i) {
    // Reads three bytes, so callers first check that they exist. Collisions do no harm because
    // candidates are compared from their first byte.
    return ((data[i] << 6) ^ (data[i + 1] << 3) ^ data[i + 2]) & (kHashSize - 1);
  };
  Bytes out;
  size_t flagAt = 0;
  int items = 8;
  auto beginItem = [&](bool literal) {
    // A flag byte is reserved ahead of its eight items and filled in as they arrive. Starting
    // items at 8 makes the first call open one.
    if (items == 8) {
      flagAt = out.size();
      out.push_back(0);
      items = 0;
    }
    if (literal) out[flagAt] = static_cast<uint8_t>(out[flagAt] | (1u << items));
    ++items;
  };
  auto insert = [&](size_t i) {
    if (i + 2 >= data.size()) return;
    int h = hash(i);
    prev[i] = head[h];
    head[h] = static_cast<int32_t>(i);
  };
  size_t i = 0;
  while (i < data.size()) {
    int bestLength = 0;
    size_t bestDistance = 0;
    if (i + kMinLength <= data.size()) {
      int chain = 0;
      for (int32_t cand = head[hash(i)]; cand >= 0 && chain < 256; cand = prev[cand], ++chain) {
        size_t distance = i - static_cast<size_t>(cand);
        if (distance > kWindow) break;
        // The match may run past i into bytes it produces itself: distance 1 repeats the previous
        // byte.
        int n = 0;
        while (n < kMaxLength && i + n < data.size() && data[cand + n] == data[i + n]) ++n;
        if (n > bestLength) {
          bestLength = n;
          bestDistance = distance;
          if (n == kMaxLength) break;
        }
      }
    }
    if (bestLength >= kMinLength) {
      beginItem(false);
      // The reference is the distance negated modulo 4096: length 5 at distance 1 gives 0xFFF and
      // the bytes FF 2F. Distances stay within 1 to 4095, so this value is never 0 and cannot be
      // taken for the end marker.
      uint32_t d = static_cast<uint32_t>((4096 - bestDistance) & 0xFFF);
      out.push_back(static_cast<uint8_t>(d & 0xFF));
      out.push_back(static_cast<uint8_t>(((bestLength - kMinLength) << 4) | (d >> 8)));
      // Positions inside the match are entered too, so later matches can start there.
      for (int k = 0; k < bestLength; ++k) insert(i + k);
      i += static_cast<size_t>(bestLength);
    } else {
      beginItem(true);
      out.push_back(data[i]);
      insert(i);
      ++i;
    }
  }
  // The end marker takes a flag bit like a reference and may open a new flag byte; empty input
  // gives three zero bytes.
  beginItem(false);
  out.push_back(0);
  out.push_back(0);
  return out;
}

namespace {
// Bytes 5 5 5 7 8 become 03 05 82 07 08 00. Counts stop at 0x7F because the top bit marks a
// literal block.
void encodePlane(const Bytes& plane, Bytes& out) {
  size_t i = 0;
  while (i < plane.size()) {
    size_t run = 1;
    while (i + run < plane.size() && run < 0x7F && plane[i + run] == plane[i]) ++run;
    if (run >= 3) {
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(plane[i]);
      i += run;
      continue;
    }
    // A literal block up to the next run of three or 0x7F bytes.
    size_t start = i;
    size_t n = 0;
    while (i < plane.size() && n < 0x7F) {
      // Cannot fire on the block's first byte, since a run of three there was handled above. Thus
      // n is at least 1 and the outer loop advances.
      if (i + 2 < plane.size() && plane[i] == plane[i + 1] && plane[i] == plane[i + 2]) break;
      ++i;
      ++n;
    }
    out.push_back(static_cast<uint8_t>(0x80 | n));
    out.insert(out.end(), plane.begin() + static_cast<long>(start), plane.begin() + static_cast<long>(start + n));
  }
  out.push_back(0);
}
}  // namespace

Bytes encodeRunLength(const Bytes& plane0, const Bytes& plane1) {
  Bytes out;
  encodePlane(plane0, out);
  encodePlane(plane1, out);
  return out;
}

}  // namespace content::arena
