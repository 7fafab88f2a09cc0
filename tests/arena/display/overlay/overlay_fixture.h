// Shared fixture of the overlay tests: a 640 x 480 back buffer, a window for
// the window procedure, the game in a mode that lets the overlays hold it, the
// default key tables and button masks, and a private current folder for data
// files. The screen is read back as text: each character cell of the overlay
// grid is compared with the glyph sheet.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/arena/writers.h"
#include "tests/arena/display/raster/raster_fixture.h"
#include "tests/arena/support/arena_testing.h"
#include "tests/support/process.h"

namespace arena::testing {

class OverlayFixture : public RasterFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // MAIN_MODE and SUB_MODE.
  void mode(uint32_t main, int32_t sub);
  // A key down through the window procedure; its answer.
  long key(int virtualKey);
  // Another message through the window procedure (a key up by default).
  long message(unsigned message = 0x0101, unsigned wParam = 'Q');
  // Writes a data file into the current folder.
  void writeFile(const std::string& name, const content::arena::Bytes& bytes);

  // Every overlay drawn into a cleared screen.
  void drawOverlays();
  // The characters of `count` cells from (column, row): letters, digits, the
  // signs * + , - . /, the arrows v > < ^, ' ' for an empty cell, '?' for
  // anything else.
  std::string text(int column, int row, int count);
  // The colour of the first ink pixel of a cell, 0 when it is empty.
  int colour(int column, int row);
  // The glyph whose 32 x 32 stencil stands at (column, row), or -1: for key
  // labels, which stand alone.
  int glyph(int column, int row);
  // True when the whole grid row is empty.
  bool rowEmpty(int row);

  CallRecorder recorder_;
  std::unique_ptr<testsupport::TempDir> dir_;
  std::string oldDir_;
  void* window_ = nullptr;
};

}  // namespace arena::testing
