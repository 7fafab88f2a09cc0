/*
 * Draws into an 8-bit canvas and turns the result into 8 x 8 characters. Shapes and letters all
 * come down to box, which writes through set, so clipping at the canvas edge happens in that one
 * place. Once drawing is done, cutCharacters copies the pixels out cell by cell, and
 * shareCharacters works on that copy to fold equal cells together.
 */
#include "content/arena/screen_art.h"

#include <cctype>
#include <map>

#include "content/arena/glyphs.h"

namespace content::arena {

Canvas::Canvas(int w, int h, uint8_t fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

uint8_t Canvas::at(int x, int y) const {
  // Both axes are tested because x == width would otherwise read the first pixel of the next row.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return pixels[static_cast<size_t>(y) * width + x];
}

void Canvas::set(int x, int y, uint8_t v) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[static_cast<size_t>(y) * width + x] = v;
}

void Canvas::box(int x, int y, int w, int h, uint8_t v) {
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) set(x + i, y + j, v);
  }
}

void Canvas::frame(int x, int y, int w, int h, uint8_t v, int thickness) {
  box(x, y, w, thickness, v);
  box(x, y + h - thickness, w, thickness, v);
  box(x, y, thickness, h, v);
  box(x + w - thickness, y, thickness, h, v);
}

namespace {

void inkChar(Canvas& c, int x, int y, char code, int sx, int sy, uint8_t v, int grow) {
  // The cast to unsigned char matters: toupper is undefined for negative values other than EOF.
  const char* rows = font5x7(static_cast<char>(std::toupper(static_cast<unsigned char>(code))));
  if (!rows) return;
  for (int r = 0; r < 7; ++r) {
    for (int k = 0; k < 5; ++k) {
      if (rows[r * 5 + k] != '#') continue;
      c.box(x + k * sx - grow, y + r * sy - grow, sx + 2 * grow, sy + 2 * grow, v);
    }
  }
}

}  // namespace

int textWidth(const std::string& s, int sx) {
  if (s.empty()) return 0;
  // The last character's blank column is left off: 3 characters at sx 2 give 3 * 12 - 2 = 34.
  return static_cast<int>(s.size()) * 6 * sx - sx;
}

void Canvas::text(int x, int y, const std::string& s, int sx, int sy, uint8_t ink, uint8_t outline) {
  // The whole outline goes down before any ink, since a grown font pixel overlaps its neighbours.
  // It reaches one pixel beyond textWidth on either side.
  if (outline) {
    for (size_t i = 0; i < s.size(); ++i) inkChar(*this, x + static_cast<int>(i) * 6 * sx, y, s[i], sx, sy, outline, 1);
  }
  for (size_t i = 0; i < s.size(); ++i) inkChar(*this, x + static_cast<int>(i) * 6 * sx, y, s[i], sx, sy, ink, 0);
}

void Canvas::cellLetter(int x, int y, char code, int sy, uint8_t ink) {
  const char* rows = font5x7(static_cast<char>(std::toupper(static_cast<unsigned char>(code))));
  if (!rows) return;
  static constexpr int kColumn[5] = {1, 2, 3, 5, 6};
  for (int r = 0; r < 7; ++r) {
    for (int k = 0; k < 5; ++k) {
      if (rows[r * 5 + k] == '#') box(x + kColumn[k], y + r * sy, k == 2 ? 2 : 1, sy, ink);
    }
  }
}

void Canvas::textCentred(int y, const std::string& s, int sx, int sy, uint8_t ink, uint8_t outline) {
  // Text wider than the canvas gets a negative x and is clipped at both ends.
  text((width - textWidth(s, sx)) / 2, y, s, sx, sy, ink, outline);
}

void Canvas::gradient(int x, int y, int w, int h, uint8_t first, uint8_t last) {
  for (int j = 0; j < h; ++j) {
    // From 10 to 4 over 4 lines gives 10, 8, 6, 4; a single line avoids dividing by zero.
    const int v = h > 1 ? first + (last - first) * j / (h - 1) : first;
    box(x, y + j, w, 1, static_cast<uint8_t>(v));
  }
}

Bytes cutCharacters(const Canvas& c) {
  Bytes out;
  // Division drops a partial cell at the right or bottom, so the output stays a multiple of 64
  // bytes, which shareCharacters steps by.
  for (int cy = 0; cy < c.height / 8; ++cy) {
    for (int cx = 0; cx < c.width / 8; ++cx) {
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) out.push_back(c.at(cx * 8 + x, cy * 8 + y));
      }
    }
  }
  return out;
}

SharedCharacters shareCharacters(const Canvas& c) {
  SharedCharacters out;
  std::map<Bytes, uint16_t> seen;
  const Bytes all = cutCharacters(c);
  for (size_t at = 0; at < all.size(); at += 64) {
    Bytes ch(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at) + 64);
    auto it = seen.find(ch);
    if (it == seen.end()) {
      // Taken before the bytes are appended: the second distinct character starts at byte 64, so
      // its unit is 2.
      const uint16_t unit = static_cast<uint16_t>(out.characters.size() / 32);
      it = seen.emplace(ch, unit).first;
      out.characters.insert(out.characters.end(), ch.begin(), ch.end());
    }
    out.cells.push_back(it->second);
  }
  return out;
}

}  // namespace content::arena
