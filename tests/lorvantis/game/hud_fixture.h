// Test support of the HUD and screen tests: every cell of the block-cell area marked
// with its own number, so that the cell map tells which area cell of which block went
// where and with which palette, and the map read back as text through the glyphs.
#pragma once

#include <cstdint>
#include <string>

#include "tests/lorvantis/game/services_double.h"

namespace gametest {

class HudTest : public GameTest {
 protected:
  void SetUp() override;

  // The area cell shown at (row, column), -1 for an empty cell.
  static int areaAt(int row, int column);
  static int paletteAt(int row, int column);
  // The text shown from (row, column): a glyph reads as its character, the blank glyph
  // as '?', an empty cell as ' ', anything else as '#'.
  static std::string textAt(int row, int column, int length);
  // Whether the w x h area at (row, column) is all empty.
  static bool emptyArea(int row, int column, int width, int height);
  // Whether the block of area cell `area` (w x h) is shown at (row, column).
  static bool blockAt(int row, int column, int area, int width, int height);
};

}  // namespace gametest
