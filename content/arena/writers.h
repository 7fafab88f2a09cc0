// Writers of the data-file formats that arena reads, for tests and for the
// data-set generator. Nothing here depends on the game: every writer returns
// the bytes of one file.
//
// Byte order. Most data files are console data: big-endian 32-bit words that
// the loaders reverse word by word (the "swap") into the layout of the memory
// images. Writers of such files build the bytes as the game sees them after the
// swap ("image order": plain little-endian words, 16-bit items and bytes at
// their own offsets) and then return the word-reversed file (fileFromImage).
// A console byte at console offset a stands in the image at a XOR 3 and a
// console 16-bit item at a XOR 2.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/arena/tables.h"

namespace content::arena {

using Bytes = std::vector<uint8_t>;

// --- Byte order -------------------------------------------------------------------------
// Reverses the bytes of every 32-bit word; a partial last word is first padded
// with zero bytes to a whole word.
Bytes swapWords(Bytes bytes);
// The file whose swapped load gives `image` (the same as swapWords).
inline Bytes fileFromImage(Bytes image) { return swapWords(std::move(image)); }

// Little-endian items at image offsets; the buffer grows as needed.
void put32(Bytes& b, uint32_t offset, uint32_t value);
void put16(Bytes& b, uint32_t offset, uint16_t value);
void put8(Bytes& b, uint32_t offset, uint8_t value);
void putFloat(Bytes& b, uint32_t offset, float value);

// --- Motion records (MOT_ files) -------------------------------------------------------------
// Channels 0-2 are the root displacement (32-bit values), 3-42 the 40 joint
// angles (16-bit values).
constexpr int kMotionChannels = 43;
struct MotionChannel {
  // 0: one value per frame (length values); 1: one value for every frame;
  // 2-127: that many key values at the frames in keyFrames (frame 1 first).
  uint8_t kind = 1;
  std::vector<int32_t> values{0};
  std::vector<int> keyFrames;
};
struct MotionRecordDesc {
  int length = 1;  // the move length in frames the record is meant for (1-255)
  std::array<MotionChannel, kMotionChannels> channels;
};
// The record in image order (not padded).
Bytes encodeMotionRecord(const MotionRecordDesc& record);
// A record of constant channels: the root displacement and the 40 angles.
MotionRecordDesc constantPose(const int32_t root[3], const int16_t angles[40]);
// The file of a layout list: the record image of each pair from `record` at the
// running offsets (each size taken up to a multiple of 4), zero-padded to its
// size. A record larger than its size is an error (empty result).
Bytes writeMotionFile(const LayoutPair* list, const std::function<Bytes(int slot, int size)>& record);

// --- Polygon models (P_ / P1 files) --------------------------------------------------------
struct Vec3 {
  float x, y, z;
};
// One face. d: bits 0-7 colour ramp, 8-15 triangle flag, 16-31 attribute bytes;
// e: bits 0-7 kind (1 flat, 2 textured), 8-15 draw mode, 16-31 character. The
// four vertex indices are console bytes (i0 first in the file).
struct ModelFace {
  Vec3 normal;  // a unit vector scaled by 65536
  uint32_t d;
  uint32_t e;
  uint8_t index[4];
};
struct FloatModel {
  std::vector<Vec3> vertices;  // 16.16 units as floats (65536.0 = one unit)
  std::vector<ModelFace> faces;
};
// The model in image order: float N, N vertices, float F, F faces of 24 bytes.
Bytes encodeFloatModel(const FloatModel& model);
// The fixed-point form: integer counts, 16.16 integer vertices and normals.
Bytes encodeFixedModel(const FloatModel& model);
// An axis-aligned box around `centre` with half sizes `half` (16.16 units): six
// quads facing outward; kind 1 with colour ramp `ramp`, or kind 2 with
// character `character`.
FloatModel boxModel(Vec3 centre, Vec3 half, uint8_t ramp, int kind, int character);
// A model file: each (offset, model image) placed into `size` bytes of zeros.
// An image that runs past `size` is an error (empty result).
struct PlacedModel {
  uint32_t offset;
  Bytes image;
};
Bytes writeModelFile(const std::vector<PlacedModel>& models, uint32_t size);

// --- Fighter image packs (TEX_ / TEX1 files, not swapped) ----------------------------------
struct IndexImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // rows from the top, one colour index per pixel (0 transparent)
};
// 24-bit BMPs one after another (54-byte header, rows bottom-up, 3 bytes a
// pixel, the first the colour index, no row padding), `padBytes` (0-2) zero
// bytes after each image, then an end header of width 0 whose 256 bytes from
// +52 are the 64 palette colours (0x00RRGGBB, little-endian).
Bytes writeImagePack(const std::vector<IndexImage>& images, const uint32_t palette[64], int padBytes = 0);

// --- Stage textures (STn_STG.BIN, not swapped) ------------------------------------------------
constexpr int kStageTiles = 258;
constexpr int kTileTexels = 32 * 32;
constexpr uint32_t kStageTexels = kStageTiles * kTileTexels;   // 264,192
constexpr uint32_t kStageFileBytes = kStageTexels * 2 + 128;   // 528,512
// `texels`: 264,192 colour numbers 0-31, tile by tile, rows of 32 from the top.
// Each texel is written as a byte pair whose first byte holds the number in its
// low 5 bits (the upper 3 bits set to `highBits`), then the 32 colours.
Bytes writeStageTexture(const std::vector<uint8_t>& texels, const uint32_t colours[32], uint8_t highBits = 0xE0);

// --- Sprite characters (TEXTURE.BIN, TEX_TABL.BIN) --------------------------------------------
struct SpriteEntry {
  int number;        // character number 0-199
  int width;         // pixels, a multiple of 8
  int height;        // lines
  uint32_t address;  // sprite-memory address
};
// The packed character list: per entry (number << 16 | width << 8 | height,
// address), then the end entry (number -1), as a swapped file.
Bytes writeSpriteTable(const std::vector<SpriteEntry>& entries);

// --- Save record (KV_PRAVO_01) ---------------------------------------------------------------
constexpr char kSaveHeader[] = "K.V.ZELK#KR7-BUP";  // 16 characters, stored without terminator
constexpr uint32_t kSaveRecordBytes = 1024;
struct RankEntry {
  int16_t stages;
  int16_t character;
  int32_t hundredths;
  char name[4];
};
struct SaveRecordDesc {
  bool header = true;           // false: the header's first byte is changed
  std::array<uint8_t, 324> records{};   // 0x010
  std::array<RankEntry, 15> ranking{};  // 0x154, console order
  std::array<uint8_t, 32> options{};    // 0x208, as the image holds them
  uint8_t flag228 = 0, flag229 = 1, flag22A = 0;
};
// 1024 bytes in the byte order of the memory image (the file is the record byte
// for byte).
Bytes writeSaveRecord(const SaveRecordDesc& record);

// --- Compressed screen data --------------------------------------------------------------------
// An LZSS stream for the game's decoder (flag bytes with bit 0 first, literals,
// two-byte references into a 4096-byte ring, the end marker 0 0). It refers only
// to bytes of its own output, so it decodes the same whatever the ring held.
Bytes encodeLzss(const Bytes& data);
// The two-plane run-length stream: plane 0 then plane 1, each control bytes
// (1-0x7F a run of the next byte, 0x80 + n n literal bytes) ended by 0.
Bytes encodeRunLength(const Bytes& plane0, const Bytes& plane1);
// The streams as console bytes are the file order; placed into an image they
// stand at console offsets (i XOR 3).

}  // namespace content::arena
