/*
 * Points the global BackBuffer at memory the fixture owns, so that what the rasterizer draws can
 * be read back as text. useSurface lays the pixels out among guard bytes and stores the size and
 * pitch that fill, grid and guardsIntact rely on. SetUp calls it for 16 x 8; a later call replaces
 * that surface and its pixels.
 */
#include "tests/arena/display/raster/raster_fixture.h"

#include <cstring>

#include "arena/display/display.h"
#include "arena/display/palette.h"
#include "arena/app/app.h"
#include "tests/arena/support/arena_testing.h"
#include "arena/display/raster/tables.h"

namespace arena::testing {

void RasterFixture::SetUp() {
  resetArena();
  Pal_ResetForTests();
  Ras_BuildTables();
  useSurface(16, 8);
}

// Clears the global's pointer into block_, which is freed with the fixture.
void RasterFixture::TearDown() { std::memset(&BackBuffer, 0, sizeof BackBuffer); }

void RasterFixture::useSurface(int width, int height, int padding) {
  width_ = width;
  height_ = height;
  // Both parts round up to 4: width 97 with padding 7 gives 100 + 8 = 108, leaving 11 guard bytes
  // after each row.
  pitch_ = ((width + 3) & ~3) + ((padding + 3) & ~3);
  const size_t rows = size_t(height) + 2 * guardRows_;
  block_.assign(rows * pitch_ + 16, kGuard);
  // Skips 0 to 15 bytes to reach a 16-byte boundary; the 16 extra bytes in block_ make room for
  // that.
  pixels_ = block_.data() + ((16 - (reinterpret_cast<uintptr_t>(block_.data()) & 15)) & 15);
  for (int y = 0; y < height; ++y) std::memset(&at(0, y), 0, size_t(width));
  BackBuffer.surface = &at(0, 0);
  BackBuffer.pitch = pitch_;
  for (int r = 0; r < 480; ++r) BackBuffer.rowOffsets[r] = r * pitch_;
  BackBuffer.width = static_cast<uint32_t>(width);
  BackBuffer.height = static_cast<uint32_t>(height);
  BackBuffer.lastColumn = static_cast<uint32_t>(width - 1);
  BackBuffer.lastRow = static_cast<uint32_t>(height - 1);
  g_DrawThisFrame = 1;
}

void RasterFixture::fill(uint8_t value) {
  // Stops at width_, so the guards at the row's end survive.
  for (int y = 0; y < height_; ++y) std::memset(&at(0, y), value, size_t(width_));
}

std::string RasterFixture::grid(int x0, int y0, int w, int h) {
  static const char kDigits[] = ".123456789abcdefghijklmnopqrstuvwxyz";
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    if (y != y0) out += '\n';
    for (int x = x0; x < x0 + w; ++x) {
      const uint8_t v = at(x, y);
      // Values from 36 up have no digit and show as '#'.
      out += v < 36 ? kDigits[v] : '#';
    }
  }
  return out;
}

bool RasterFixture::guardsIntact() const {
  const uint8_t* base = pixels_;
  const int rows = height_ + 2 * guardRows_;
  for (int r = 0; r < rows; ++r) {
    const bool inside = r >= guardRows_ && r < guardRows_ + height_;
    for (int x = 0; x < pitch_; ++x) {
      // Only drawable pixels are exempt; the padding of the inner rows is still checked.
      if (inside && x < width_) continue;
      if (base[size_t(r) * pitch_ + x] != kGuard) return false;
    }
  }
  return true;
}

std::string RasterFixture::lines(std::initializer_list<const char*> rows) {
  std::string out;
  bool first = true;
  for (const char* r : rows) {
    if (!first) out += '\n';
    out += r;
    first = false;
  }
  return out;
}

}  // namespace arena::testing
