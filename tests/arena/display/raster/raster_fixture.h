// A small 8-bit back buffer for the rasterizer tests: its own pixels in place of
// the locked surface, guard bytes around them and after every row, and the
// pixels written out as text grids ('.' for 0, then 1-9 and a-z for 1-35).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "arena/display/display.h"
#include "arena/display/raster/raster.h"

namespace arena::testing {

class RasterFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A width x height surface (pitch: width rounded up to 4, plus `padding`),
  // cleared to 0, as BackBuffer's surface with g_DrawThisFrame 1.
  void useSurface(int width, int height, int padding = 4);
  uint8_t& at(int x, int y) { return pixels_[size_t(guardRows_ + y) * pitch_ + x]; }
  // Rows y0..y0+h-1, columns x0..x0+w-1 (all of the surface by default), one
  // line each, joined by '\n'.
  std::string grid() { return grid(0, 0, width_, height_); }
  std::string grid(int x0, int y0, int w, int h);
  // True while nothing outside the width x height pixels has been written.
  bool guardsIntact() const;
  void fill(uint8_t value);
  int width() const { return width_; }
  int height() const { return height_; }

  static std::string lines(std::initializer_list<const char*> rows);

 private:
  static constexpr uint8_t kGuard = 0xEE;
  static constexpr int guardRows_ = 4;
  int width_ = 0;
  int height_ = 0;
  int pitch_ = 0;
  std::vector<uint8_t> block_;
  uint8_t* pixels_ = nullptr;  // 16-byte aligned start of the guard rows
};

// Corner lists.
inline std::vector<ScreenCorner> Corners(std::initializer_list<std::pair<int, int>> points) {
  std::vector<ScreenCorner> out;
  for (const auto& p : points) out.push_back(MakeCorner(p.first, p.second));
  return out;
}

}  // namespace arena::testing
