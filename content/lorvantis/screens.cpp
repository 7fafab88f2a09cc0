#include "content/lorvantis/screens.h"

#include "content/lorvantis/sprite_textures.h"
#include "content/lorvantis/text_colours.h"

namespace content::lorvantis {

namespace {
void put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
}  // namespace

std::string writeOptionData(const std::vector<uint32_t>& cells, const uint16_t (&colours)[256]) {
  std::string out;
  for (int i = 0; i < kOptionCells; ++i) {
    const uint32_t c = i < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(i)] : 0;
    put16(out, static_cast<uint16_t>(c & 0xFFFF));
    put16(out, static_cast<uint16_t>(c >> 16));
  }
  for (uint16_t c : colours) put16(out, c);
  // The sound test page's sprites, and the guns' shells and shot marks: the page is
  // shot at, and may come before any data set has filled the guns' rows.
  std::vector<SpriteTexture> textures = soundTestTextures();
  for (SpriteTexture& t : gunTextures()) textures.push_back(std::move(t));
  out += writeTextureSet(textures).index;
  return out;
}

std::string defaultOptionData() { return writeOptionData({}, kStartupTextColours); }

}  // namespace content::lorvantis
