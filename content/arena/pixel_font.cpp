/*
 * Turns strings into palette-index pictures, lays them over one another and packs them for
 * drawing. One text routine stretches its glyphs to fill whatever size is asked for, so stroke
 * widths vary with the text's length; the other keeps a fixed dot size and centres the text
 * instead. Either result can be combined with other pictures through the blit, where index 0 is
 * transparent, and then serialised as a size word plus pixels. No state is kept between calls.
 */
#include "content/arena/pixel_font.h"

#include <algorithm>

namespace content::arena {

// Works backwards from each texel to the font dot it falls on, so any size can be filled without
// gaps. Empty text, or a size the outline uses up, returns the plain background.
Picture8 renderText(const std::string& text, int width, int height, const TextStyle& style) {
  Picture8 p;
  p.width = width;
  p.height = height;
  p.pixels.assign(static_cast<size_t>(width) * height, style.background);
  const int n = static_cast<int>(text.size());
  if (n == 0 || width <= 0 || height <= 0) return p;
  const int ow = style.outline ? style.outlineWidth : 0;
  const int innerW = width - 2 * ow, innerH = height - 2 * ow;
  if (innerW <= 0 || innerH <= 0) return p;
  // The gap after the last glyph is left out, so the text reaches the right edge and ch stays
  // below n.
  const int gridW = n * (kFontWidth + 1) - 1;
  std::vector<uint8_t> ink(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < innerH; ++y) {
    const int gy = y * kFontHeight / innerH;
    // Spreads the body colours evenly from top to bottom: six colours over 26 inner rows change to
    // the second at row 5.
    const size_t colour = style.body.empty() ? 0 : static_cast<size_t>(y) * style.body.size() / innerH;
    for (int x = 0; x < innerW; ++x) {
      const int gx = x * gridW / innerW;
      const int ch = gx / (kFontWidth + 1), col = gx % (kFontWidth + 1);
      if (col >= kFontWidth) continue;
      if ((fontRows(text[static_cast<size_t>(ch)])[gy] >> (kFontWidth - 1 - col)) & 1) {
        const size_t at = static_cast<size_t>(y + ow) * width + (x + ow);
        ink[at] = 1;
        p.pixels[at] = style.body.empty() ? 11 : style.body[colour];
      }
    }
  }
  if (ow > 0) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Tests the ink mask, not the pixels, or outline texels already written would count as
        // strokes and the outline would spread.
        if (ink[static_cast<size_t>(y) * width + x]) continue;
        bool near = false;
        for (int dy = -ow; dy <= ow && !near; ++dy) {
          for (int dx = -ow; dx <= ow && !near; ++dx) {
            const int xx = x + dx, yy = y + dy;
            near = xx >= 0 && yy >= 0 && xx < width && yy < height && ink[static_cast<size_t>(yy) * width + xx];
          }
        }
        if (near) p.pixels[static_cast<size_t>(y) * width + x] = style.outline;
      }
    }
  }
  return p;
}

// Zero texels leave dst as it was, so a blit cannot erase; parts outside dst are clipped.
void blit(Picture8& dst, const Picture8& src, int x, int y) {
  for (int r = 0; r < src.height; ++r) {
    for (int c = 0; c < src.width; ++c) {
      const uint8_t v = src.get(c, r);
      const int dx = x + c, dy = y + r;
      if (v != 0 && dx >= 0 && dy >= 0 && dx < dst.width && dy < dst.height) dst.at(dx, dy) = v;
    }
  }
}

std::vector<uint8_t> pictureRecord(const Picture8& p) {
  std::vector<uint8_t> b(4 + p.pixels.size());
  // Stored low byte first: 216 x 18 gives D8 00 12 00. A width above 65535 would run into the
  // height's bits.
  const uint32_t size = (static_cast<uint32_t>(p.height) << 16) | static_cast<uint32_t>(p.width);
  for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
  std::copy(p.pixels.begin(), p.pixels.end(), b.begin() + 4);
  return b;
}

namespace {

// Capitals in 3 x 5 dots (row bits, the left column in bit 2), for the labels
// that 320 x 240 draws at half size.
const uint8_t kSmallCapitals[26][5] = {
    {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4},
    {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2}, {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7},
    {5, 7, 5, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2}, {6, 5, 6, 4, 4}, {2, 5, 5, 7, 3}, {6, 5, 6, 5, 5},
    {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2}, {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5},
    {5, 5, 2, 2, 2}, {7, 1, 2, 4, 7},
};

}  // namespace

// Dots of 2 x 2 texels on the even grid: 320 x 240, which keeps every second
// texel of each row and column, shows every stroke.
Picture8 halvingSafeText(const std::string& s, int width, int height, const TextStyle& style) {
  const int w = width / 2, h = height / 2;
  Picture8 small;
  small.width = w;
  small.height = h;
  small.pixels.assign(static_cast<size_t>(w) * h, style.background);
  // Four dots per character less the final gap: "TIME" takes 15, so in a 32 x 14 picture x0 is 0
  // and y0 is 1. Text that is too long makes x0 negative and loses dots at both ends.
  const int textW = static_cast<int>(s.size()) * 4 - 1;
  const int x0 = (w - textW) / 2, y0 = (h - 5) / 2;
  std::vector<uint8_t> ink(small.pixels.size(), 0);
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // Spaces and other characters without a glyph still take up their four columns.
    if (c < 'A' || c > 'Z') continue;
    for (int row = 0; row < 5; ++row) {
      for (int col = 0; col < 3; ++col) {
        if (((kSmallCapitals[c - 'A'][row] >> (2 - col)) & 1) == 0) continue;
        const int x = x0 + 4 * static_cast<int>(i) + col, y = y0 + row;
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        ink[static_cast<size_t>(y) * w + x] = 1;
        // With two body colours, rows 0-2 get the first and rows 3-4 the second.
        small.at(x, y) = style.body[static_cast<size_t>(row) * style.body.size() / 5];
      }
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The outline is one dot here whatever outlineWidth says, so two texels once doubled.
      if (ink[static_cast<size_t>(y) * w + x] || !style.outline) continue;
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx, yy = y + dy;
          near = near || (xx >= 0 && yy >= 0 && xx < w && yy < h && ink[static_cast<size_t>(yy) * w + xx]);
        }
      }
      if (near) small.at(x, y) = style.outline;
    }
  }
  Picture8 p;
  p.width = width;
  p.height = height;
  p.pixels.assign(static_cast<size_t>(width) * height, style.background);
  // Stops at 2 * h and 2 * w, so an odd last row or column keeps the background.
  for (int y = 0; y < 2 * h; ++y) {
    for (int x = 0; x < 2 * w; ++x) p.at(x, y) = small.get(x / 2, y / 2);
  }
  return p;
}

}  // namespace content::arena
