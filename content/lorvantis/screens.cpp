#include "content/lorvantis/screens.h"

#include "content/lorvantis/sprite_textures.h"

namespace content::lorvantis {

namespace {
void put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
}  // namespace

// The text palettes: 0, 4 and 7-10 empty, the others the fixed text colours 160-207
// (0 transparent, 255 the shadow).
const uint16_t kOptionTextColours[256] = {
    0, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0, 160, 172, 165, 171, 174, 167, 163, 164, 161, 162, 164, 163, 175, 176, 160,
    0, 160, 172, 165, 171, 174, 167, 163, 164, 161, 162, 164, 163, 175, 176, 160,
    0, 185, 164, 167, 204, 205, 178, 161, 161, 170, 161, 161, 178, 206, 181, 170,
    0, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0, 162, 162, 163, 163, 164, 165, 165, 166, 167, 168, 169, 170, 171, 172, 255,
    0, 197, 166, 202, 199, 203, 161, 161, 161, 161, 161, 161, 161, 161, 161, 161,
    0, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0, 167, 172, 183, 165, 176, 174, 161, 161, 161, 161, 161, 171, 174, 166, 196,
    0, 178, 183, 184, 172, 163, 165, 177, 165, 167, 176, 202, 196, 177, 165, 162,
    0, 179, 180, 181, 182, 166, 163, 161, 161, 161, 161, 161, 161, 161, 175, 169,
    0, 166, 160, 164, 183, 166, 163, 161, 161, 161, 161, 161, 161, 161, 175, 169,
    0, 175, 169, 197, 195, 187, 160, 198, 170, 168, 199, 200, 201, 198, 189, 160,
};

std::string writeOptionData(const std::vector<uint32_t>& cells, const uint16_t (&colours)[256]) {
  std::string out;
  for (int i = 0; i < kOptionCells; ++i) {
    const uint32_t c = i < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(i)] : 0;
    put16(out, static_cast<uint16_t>(c & 0xFFFF));
    put16(out, static_cast<uint16_t>(c >> 16));
  }
  for (uint16_t c : colours) put16(out, c);
  out += writeTextureSet(soundTestTextures()).index;
  return out;
}

std::string defaultOptionData() { return writeOptionData({}, kOptionTextColours); }

}  // namespace content::lorvantis
