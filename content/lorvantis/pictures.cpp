/*
 * Turns pixel, palette and cell arrays into the byte strings of display files. Pictures are handed
 * to the shared BMP writer, while the text layer's data is laid out here byte by byte.
 * characterPattern packs one character into the 128-byte form that writeFixData takes as an
 * element of `patterns`.
 */
#include "content/lorvantis/pictures.h"

#include "content/formats/formats.h"
#include "platform/win/byteorder.h"

namespace content::lorvantis {

using plat::bytes::append16le;
using plat::bytes::append32le;

namespace {

std::vector<uint32_t> tableOf(const std::vector<Bgr>& palette) {
  std::vector<uint32_t> colours;
  for (const Bgr& c : palette) colours.push_back(uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue);
  return colours;
}

}  // namespace

std::string writeBmp8(int width, int height, const std::vector<Bgr>& palette, const std::vector<uint8_t>& pixels) {
  content::formats::BmpPicture b;
  b.width = width;
  b.height = height;
  b.bitsPerPixel = 8;
  // Borrows the caller's buffer, so `pixels` must stay alive and unresized until writeBmp returns.
  b.indices = pixels.data();
  b.indexCount = pixels.size();
  b.colours = tableOf(palette);
  b.tableEntries = 256;
  b.coloursUsed = 256;
  return content::formats::writeBmp(b);
}

std::string writeFixData(const std::vector<std::vector<uint8_t>>& patterns, const std::vector<uint32_t>& blockCells) {
  std::string out;
  out.reserve(kFixCharacters * 128 + kFixBlockCells * 4);
  for (int c = 0; c < kFixCharacters; ++c) {
    for (int i = 0; i < 128; ++i) {
      // Short input is padded and surplus dropped, so the block cells start at byte 2465 * 128 =
      // 315520 whatever is passed.
      const bool have = c < static_cast<int>(patterns.size()) && i < static_cast<int>(patterns[c].size());
      out.push_back(static_cast<char>(have ? patterns[c][i] : 0));
    }
  }
  for (int i = 0; i < kFixBlockCells; ++i) append32le(out, i < static_cast<int>(blockCells.size()) ? blockCells[i] : 0);
  return out;
}

std::vector<uint8_t> characterPattern(const std::vector<std::vector<uint8_t>>& rows) {
  std::vector<uint8_t> out(128, 0);
  for (int y = 0; y < 16 && y < static_cast<int>(rows.size()); ++y) {
    for (int x = 0; x < 16 && x < static_cast<int>(rows[y].size()); ++x) {
      const uint8_t v = rows[y][x] & 0x0F;
      // OR merges two pixels into one byte, which relies on the zeroed buffer: x = 5, y = 2 fills
      // the low nibble of byte 18.
      out[y * 8 + x / 2] |= static_cast<uint8_t>((x & 1) ? v : v << 4);
    }
  }
  return out;
}

}  // namespace content::lorvantis
