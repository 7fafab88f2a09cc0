#include "content/arena/pixel_font.h"

#include <algorithm>

namespace content::arena {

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
  const int gridW = n * (kFontWidth + 1) - 1;
  std::vector<uint8_t> ink(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < innerH; ++y) {
    const int gy = y * kFontHeight / innerH;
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
  const uint32_t size = (static_cast<uint32_t>(p.height) << 16) | static_cast<uint32_t>(p.width);
  for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
  std::copy(p.pixels.begin(), p.pixels.end(), b.begin() + 4);
  return b;
}

}  // namespace content::arena
