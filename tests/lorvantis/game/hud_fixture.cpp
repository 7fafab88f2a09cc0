/*
 * Marks the block cells with their own numbers and reads the cell map back in those terms. SetUp
 * stores number + 1 in the upper half of a source cell; in the map the number is read from the
 * lower half and the palette from the bits above it. The text and block checks build on areaAt,
 * while emptyArea tests the whole cell, palette included.
 */
#include "tests/lorvantis/game/hud_fixture.h"

#include "lorvantis/front/cellmap.h"
#include "lorvantis/game/hud.h"

namespace gametest {

using namespace lorv;

void HudTest::SetUp() {
  GameTest::SetUp();
  // The + 1 keeps area cell 0 apart from an empty map cell, which is 0; areaAt takes it off again.
  for (int i = 0; i < kBlockCells; ++i) g_BlockCells[i] = static_cast<uint32_t>(i + 1) << 16;
  g_CaptionScript = nullptr;
  g_CaptionCountdown = 0;
  g_HudPictureQueue = nullptr;
}

int HudTest::areaAt(int row, int column) {
  const uint32_t v = g_CellMap[row * 64 + column] & 0xFFFF;
  return v == 0 ? -1 : static_cast<int>(v) - 1;
}

int HudTest::paletteAt(int row, int column) { return (g_CellMap[row * 64 + column] >> 16) & 0xFF; }

std::string HudTest::textAt(int row, int column, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) {
    const int a = areaAt(row, column + i);
    char c = '#';
    if (a < 0) {
      c = ' ';
    } else if (a >= 231 && a < 251 && (a - 231) % 2 == 0) {
      c = static_cast<char>('0' + (a - 231) / 2);
    } else if (a >= 251 && a < 303 && (a - 251) % 2 == 0) {
      c = static_cast<char>('A' + (a - 251) / 2);
    } else if (a == 305) {
      c = '%';
    } else if (a == 307) {
      c = '?';
    } else if (a == 309) {
      c = '/';
    } else if (a == 1928) {
      c = '<';
    } else if (a == 1930) {
      c = '>';
    }
    out += c;
  }
  return out;
}

bool HudTest::emptyArea(int row, int column, int width, int height) {
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      if (g_CellMap[(row + r) * 64 + column + c] != 0) return false;
    }
  }
  return true;
}

bool HudTest::blockAt(int row, int column, int area, int width, int height) {
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      if (areaAt(row + r, column + c) != area + r * width + c) return false;
    }
  }
  return true;
}

}  // namespace gametest
