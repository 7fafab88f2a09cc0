#include "content/lorvantis/pictures.h"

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

std::string writeBmp8(int width, int height, const std::vector<Bgr>& palette, const std::vector<uint8_t>& pixels) {
  const int rowBytes = (width + 3) & ~3;
  const uint32_t pixelBytes = static_cast<uint32_t>(rowBytes * height);
  const uint32_t offset = 54 + 256 * 4;
  std::string out = "BM";
  put32(out, offset + pixelBytes);  // file size
  put32(out, 0);
  put32(out, offset);
  put32(out, 40);  // info header size
  put32(out, static_cast<uint32_t>(width));
  put32(out, static_cast<uint32_t>(height));
  put16(out, 1);  // planes
  put16(out, 8);  // bits per pixel
  put32(out, 0);  // no compression
  put32(out, pixelBytes);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, 256);
  put32(out, 0);
  for (int i = 0; i < 256; ++i) {
    Bgr c = i < static_cast<int>(palette.size()) ? palette[i] : Bgr{0, 0, 0};
    out.push_back(static_cast<char>(c.blue));
    out.push_back(static_cast<char>(c.green));
    out.push_back(static_cast<char>(c.red));
    out.push_back(0);
  }
  for (int row = height - 1; row >= 0; --row) {
    for (int col = 0; col < rowBytes; ++col) {
      size_t i = static_cast<size_t>(row) * width + col;
      out.push_back(static_cast<char>(col < width && i < pixels.size() ? pixels[i] : 0));
    }
  }
  return out;
}

std::string writeFixData(const std::vector<std::vector<uint8_t>>& patterns, const std::vector<uint32_t>& blockCells) {
  std::string out;
  out.reserve(kFixCharacters * 128 + kFixBlockCells * 4);
  for (int c = 0; c < kFixCharacters; ++c) {
    for (int i = 0; i < 128; ++i) {
      const bool have = c < static_cast<int>(patterns.size()) && i < static_cast<int>(patterns[c].size());
      out.push_back(static_cast<char>(have ? patterns[c][i] : 0));
    }
  }
  for (int i = 0; i < kFixBlockCells; ++i) put32(out, i < static_cast<int>(blockCells.size()) ? blockCells[i] : 0);
  return out;
}

std::vector<uint8_t> characterPattern(const std::vector<std::vector<uint8_t>>& rows) {
  std::vector<uint8_t> out(128, 0);
  for (int y = 0; y < 16 && y < static_cast<int>(rows.size()); ++y) {
    for (int x = 0; x < 16 && x < static_cast<int>(rows[y].size()); ++x) {
      const uint8_t v = rows[y][x] & 0x0F;
      out[y * 8 + x / 2] |= static_cast<uint8_t>((x & 1) ? v : v << 4);
    }
  }
  return out;
}

}  // namespace content::lorvantis
