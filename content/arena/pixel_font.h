// This build's own 5 x 7 pixel font for arena's PC captions, gauges, name plates
// and glyph sheets, and the renderer that turns a line of text into an 8-bit
// picture: the font's dots stretched over a box of any size, filled with a
// vertical run of body colours and ringed with an outline colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::arena {

// Rows of a character from the top; bit 4 is the left column. Codes 32-126;
// other codes are blank.
const uint8_t* fontRows(char c);
constexpr int kFontWidth = 5;
constexpr int kFontHeight = 7;

struct Picture8 {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // rows from the top, 0 transparent
  uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint8_t get(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : pixels[static_cast<size_t>(y) * width + x];
  }
};

struct TextStyle {
  std::vector<uint8_t> body;  // colours from the top row down, spread over the glyph height
  uint8_t outline = 0;        // 0: none
  int outlineWidth = 1;
  uint8_t background = 0;     // 0: transparent
};

// The text stretched over a width x height picture (one dot column of space
// between characters, the outline inside the box).
Picture8 renderText(const std::string& text, int width, int height, const TextStyle& style);
// Copies `src` into `dst` at (x, y), leaving dst's pixels where src is 0.
void blit(Picture8& dst, const Picture8& src, int x, int y);
// A picture record as the game draws it: the size word (width in the low 16 bits,
// height in the high 16 bits, little-endian), then the pixels.
std::vector<uint8_t> pictureRecord(const Picture8& p);

}  // namespace content::arena
