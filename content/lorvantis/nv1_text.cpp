#include "content/lorvantis/nv1_text.h"

#include "content/lorvantis/text_colours.h"

#include <cstring>

namespace content::lorvantis {

namespace {

}  // namespace

bool nvShadedCharacter(int n) {
  return (n >= 2304 && n <= 2319) || (n >= 2746 && n <= 2865) || (n >= 2887 && n <= 2904);
}

uint16_t nvTextIndexColour(uint8_t index) {
  if (index < 160 || index >= 208) return 0;
  const uint8_t* rgb = kFixedTextPalette[index - 160];
  return static_cast<uint16_t>((rgb[0] >> 3) | ((rgb[1] >> 3) << 5) | ((rgb[2] >> 3) << 10));
}

void nvCellOfTextCharacter(const uint8_t* pattern, uint8_t* cell) {
  for (int y = 0; y < 8; ++y) {
    const uint8_t* row = pattern + (2 * y + 1) * 8;  // text row 2y + 1, 8 bytes
    for (int x = 0; x < 8; x += 2) {
      // Texels 2x + 1 and 2x + 3 of the row: the low nibbles of bytes x and x + 1.
      cell[4 * y + x / 2] = static_cast<uint8_t>(((row[x] & 0x0F) << 4) | (row[x + 1] & 0x0F));
    }
  }
}

int nvLayOutTextCharacters(const std::string& fixData, uint8_t* cells, uint16_t* table) {
  std::memset(table, 0, kNvTextCharacters * sizeof *table);
  int next = kNvTextFirst, placed = 0;
  for (int c = 1; c < kNvTextCharacters; ++c) {
    if ((static_cast<size_t>(c) + 1) * 128 > fixData.size()) break;
    const auto* pattern = reinterpret_cast<const uint8_t*>(fixData.data()) + 128 * c;
    bool empty = true;
    for (int i = 0; i < 128 && empty; ++i) empty = pattern[i] == 0;
    if (empty) continue;
    while (next < kNvTextEnd && nvShadedCharacter(next)) ++next;
    if (next >= kNvTextEnd) break;
    uint8_t cell[32];
    nvCellOfTextCharacter(pattern, cell);
    // A character made only of single texels the reduction drops draws nothing.
    bool blank = true;
    for (uint8_t b : cell) blank = blank && b == 0;
    if (blank) continue;
    std::memcpy(cells + 32 * (next - kNvTextFirst), cell, 32);
    table[c] = static_cast<uint16_t>(next++);
    ++placed;
  }
  return placed;
}

// The text palettes at start-up are the game's own text colours, as the option screen's
// colour table holds them: the 8-bit screen index of each pixel value (0 draws nothing,
// 255 the shadow).
void nvTextPaletteColours(uint16_t* colours) {
  for (int i = 0; i < 256; ++i) colours[i] = nvTextIndexColour(static_cast<uint8_t>(kStartupTextColours[i]));
}

}  // namespace content::lorvantis
