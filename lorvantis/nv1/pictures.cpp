#include "lorvantis/nv1/pictures.h"

#include <cstring>

#include "lorvantis/game/loader.h"

namespace lorv {

namespace {

uint32_t read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool Nvbg_SetPicture(const uint8_t* set, uint32_t bytes, int32_t n, int32_t x, int32_t y, ScreenPicture* out) {
  if (!set || bytes < 8 || std::memcmp(set, "PCT1", 4) != 0 || n < 0) return false;
  const uint32_t count = read32(set + 4);
  // The entry must lie inside the set (the count itself is not trusted).
  if (static_cast<uint32_t>(n) >= count || static_cast<uint64_t>(8) + 8ull * (static_cast<uint32_t>(n) + 1) > bytes) {
    return false;
  }
  const uint8_t* entry = set + 8 + 8 * n;
  const uint16_t width = read16(entry), height = read16(entry + 2);
  const uint32_t offset = read32(entry + 4);
  if (width == 0 || height == 0 || offset % 2 != 0) return false;
  if (static_cast<uint64_t>(offset) + 2ull * width * height > bytes) return false;
  // The set's buffer is 4-byte aligned and the offset even: the pixels are read in place.
  *out = ScreenPicture{x, y, width, height, 0, height - 1, reinterpret_cast<const uint16_t*>(set + offset)};
  return true;
}

void Nvbg_QueueSetPicture(int32_t n, int32_t x, int32_t y) {
  ScreenPicture p;
  if (!Nvbg_SetPicture(g_ScreenPictureFile, kScreenPictureFileBytes, n, 0, 0, &p)) return;
  p.x = x - p.width / 2;
  p.y = y - p.height / 2;
  Nvbg_QueuePicture(&p);
}

}  // namespace lorv
