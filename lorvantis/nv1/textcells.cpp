/*
 * Builds plane 2's map words from text cells and, separately, copies changed text palettes into
 * colour RAM. The palette path compares against a record of the indices it last took, so that
 * record must be reset whenever the start-up palettes are loaded into colour RAM again.
 */
#include "lorvantis/nv1/textcells.h"

#include <cstring>

#include "content/lorvantis/nv1_screens.h"
#include "content/lorvantis/nv1_text.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/stagebg.h"

namespace lorv {

namespace {

// The text palettes as last taken into colour RAM.
uint16_t g_TakenTextPalettes[256];
bool g_TakenValid = false;

}  // namespace

uint16_t Nvbg_TextCellWord(uint32_t cell) {
  const uint32_t character = cell & 0xFFFF;
  if (character == 0 || (cell & kCellHidden) || character >= static_cast<uint32_t>(content::lorvantis::kNvTextCharacters))
    return 0;
  const uint16_t n = content::lorvantis::g_NvStartupData->textCharacters[character];
  // The number must fit 12 bits because the palette takes the top four: character 0x905 with
  // palette 3 gives 0x3905.
  if (n == 0 || n > 0x0FFF) return 0;
  return static_cast<uint16_t>(n | (((cell >> 16) & 0x0F) << 12));
}

void Nvbg_TextCellsToPlane2() {
  static_assert(sizeof g_PlaneMapPages[2] == kCellMapCells * sizeof(uint16_t), "one map word per CellMap cell");
  uint16_t words[kCellMapCells];
  for (int i = 0; i < kCellMapCells; ++i) words[i] = Nvbg_TextCellWord(g_CellMap[i]);
  std::memcpy(g_PlaneMapPages[2], words, sizeof words);
}

void Nvbg_ResetTextPalettes() {
  std::memcpy(g_TakenTextPalettes, kStartupTextColours, sizeof g_TakenTextPalettes);
  g_TakenValid = true;
}

void Nvbg_TextPalettesToColourRam() {
  if (!g_TakenValid) Nvbg_ResetTextPalettes();
  for (int p = 1; p < 16; ++p) {
    const uint16_t* now = &g_TextColourMap[16 * p];
    if (std::memcmp(now, &g_TakenTextPalettes[16 * p], 32) == 0) continue;
    for (int v = 0; v < 16; ++v) {
      g_PaletteRam.colours[16 * p + v] = content::lorvantis::nvTextIndexColour(static_cast<uint8_t>(now[v] & 0xFF));
    }
    // Without this update the same palette would count as changed on every call.
    std::memcpy(&g_TakenTextPalettes[16 * p], now, 32);
  }
}

}  // namespace lorv
