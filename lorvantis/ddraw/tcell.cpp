#include "lorvantis/ddraw/tcell.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "lorvantis/ddraw/frame.h"
#include "lorvantis/ddraw/host.h"
#include "lorvantis/ddraw/soft.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/vreg.h"

namespace lorv {

uint16_t Text16Table[256];
uint16_t TextConsoleColours[96];
SightTrail g_SightTrails[2];

namespace {

// TextConsoleColours from the fixed palette (which is constant data, in place before
// any initialisation runs).
const bool g_textColoursMade = [] {
  for (int i = 0; i < 48; ++i) {
    TextConsoleColours[i] = static_cast<uint16_t>((kFixedTextPalette[i][0] / 8) | ((kFixedTextPalette[i][1] / 8) << 5) |
                                                  ((kFixedTextPalette[i][2] / 8) << 10));
  }
  return true;
}();

constexpr int kVisibleRows = 30;
constexpr int kVisibleColumns = 40;
constexpr int kFirstColumn = 2;
constexpr uint8_t kShadow = 255;

// What one palette draws, worked out once per layer draw so that the cell loops
// need no branch per pixel: a pixel becomes (old & keep) | value, where keep is
// all ones and value 0 for a pixel left as it was, and keep 0 for a pixel written.
// Both depend on the 4-bit pixel value n and on the parity of x + y: value 0 draws
// nothing, the shadow (255) draws black on odd parity only, any other value its
// pixel. `pair` holds the same for whole pattern bytes (two pixels, the high nibble
// on the left, as one word with the left pixel first in memory), by row parity: in
// an even row the left pixel has even parity.
template <class T>
struct PaletteDraw {
  using Pair = std::conditional_t<sizeof(T) == 1, uint16_t, uint32_t>;
  static constexpr int kBits = 8 * sizeof(T);
  struct Entry {
    Pair value, keep;
  };
  T value[2][16];
  T keep[2][16];
  Entry pair[2][256];

  // Whether a pattern byte of 0 (two pixels of value 0) leaves both its pixels in
  // either row parity: then a pattern row of zeros draws nothing.
  bool zeroKeeps = false;
  bool pairsMade = false;  // pair holds what value and keep give

  void make(int palette, const T* pixelOf) {
    const uint16_t* map = &g_TextColourMap[palette * 16];
    T newValue[2][16], newKeep[2][16];
    for (int n = 0; n < 16; ++n) {
      const uint8_t v = static_cast<uint8_t>(map[n] & 0xFF);
      for (int parity = 0; parity < 2; ++parity) {
        const bool drawn = v != 0 && (v != kShadow || parity == 1);
        newValue[parity][n] = drawn ? pixelOf[v == kShadow ? 0 : v] : T{0};
        newKeep[parity][n] = drawn ? T{0} : static_cast<T>(~T{0});
      }
    }
    // The pairs follow from value and keep alone: kept while those stay the same
    // (the palettes of a stage change seldom from frame to frame).
    if (pairsMade && std::memcmp(newValue, value, sizeof value) == 0 && std::memcmp(newKeep, keep, sizeof keep) == 0) {
      return;
    }
    std::memcpy(value, newValue, sizeof value);
    std::memcpy(keep, newKeep, sizeof keep);
    for (int r = 0; r < 2; ++r) {
      for (int b = 0; b < 256; ++b) {
        const int left = b >> 4, right = b & 0x0F;
        pair[r][b].value = static_cast<Pair>(value[r][left] | (Pair{value[r ^ 1][right]} << kBits));
        pair[r][b].keep = static_cast<Pair>(keep[r][left] | (Pair{keep[r ^ 1][right]} << kBits));
      }
    }
    zeroKeeps = value[0][0] == 0 && value[1][0] == 0 && keep[0][0] == static_cast<T>(~T{0}) &&
                keep[1][0] == static_cast<T>(~T{0});
    pairsMade = true;
  }
};

inline void blend(uint8_t* at, uint32_t value, uint32_t keep) {
  uint32_t word;
  std::memcpy(&word, at, sizeof word);
  word = (word & keep) | value;
  std::memcpy(at, &word, sizeof word);
}

// The pattern of a cell that is drawn; null for a cell that draws nothing.
const uint8_t* patternOf(uint32_t cell) {
  const uint32_t character = cell & 0xFFFF;
  if (character == 0 || (cell & kCellHidden) || character >= static_cast<uint32_t>(kTextCharacters)) return nullptr;
  return g_TextPatterns + character * 128;
}

int paletteOf(uint32_t cell) { return static_cast<int>((cell >> 16) & 0x0F); }

// 16 x 16 pixels; a row is 8 pattern bytes, drawn as 32-bit words of two bytes
// (four 8-bit pixels) or of one byte (two 16-bit pixels).
template <class T>
void drawCell(const uint8_t* pattern, uint8_t* at, int32_t pitch, const PaletteDraw<T>& pd) {
  for (int y = 0; y < 16; ++y) {
    uint8_t* row = at + static_cast<ptrdiff_t>(y) * pitch;
    const uint8_t* bytes = pattern + y * 8;
    if (pd.zeroKeeps) {
      uint64_t eight;
      std::memcpy(&eight, bytes, sizeof eight);
      if (eight == 0) continue;  // a blank row of the glyph
    }
    const auto* pairs = pd.pair[y & 1];
    if constexpr (sizeof(T) == 1) {
      for (int b = 0; b < 8; b += 2) {
        const auto& e0 = pairs[bytes[b]];
        const auto& e1 = pairs[bytes[b + 1]];
        blend(row + 2 * b, e0.value | (uint32_t{e1.value} << 16), e0.keep | (uint32_t{e1.keep} << 16));
      }
    } else {
      for (int b = 0; b < 8; ++b) blend(row + 4 * b, pairs[bytes[b]].value, pairs[bytes[b]].keep);
    }
  }
}

// 8 x 8 pixels: output pixel (X, Y) is the right pixel (low nibble) of byte X of
// pattern row 2Y, with the parity of X + Y. Four 8-bit or two 16-bit pixels a word.
template <class T>
void drawCellLow(const uint8_t* pattern, uint8_t* at, int32_t pitch, const PaletteDraw<T>& pd) {
  constexpr int kPerWord = 4 / sizeof(T);
  constexpr int kBits = PaletteDraw<T>::kBits;
  for (int y = 0; y < 8; ++y) {
    uint8_t* row = at + static_cast<ptrdiff_t>(y) * pitch;
    const uint8_t* bytes = pattern + (2 * y) * 8;
    for (int x = 0; x < 8; x += kPerWord) {
      uint32_t value = 0, keep = 0;
      for (int i = 0; i < kPerWord; ++i) {
        const int n = bytes[x + i] & 0x0F, parity = (x + i + y) & 1;
        value |= uint32_t{pd.value[parity][n]} << (i * kBits);
        keep |= uint32_t{pd.keep[parity][n]} << (i * kBits);
      }
      blend(row + x * static_cast<int>(sizeof(T)), value, keep);
    }
  }
}

// The 8-bit pixels are the indices themselves.
struct Identity8 {
  uint8_t table[256];
  Identity8() {
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  }
};
const Identity8 g_identity8;

// One cell drawn on its own: its palette is worked out for it alone.
template <class T, bool kLow>
void drawOneCell(uint32_t cell, uint8_t* at, int32_t pitch, const T* pixelOf) {
  const uint8_t* pattern = patternOf(cell);
  if (!pattern) return;
  static PaletteDraw<T> pd;
  pd.make(paletteOf(cell), pixelOf);
  if constexpr (kLow) {
    drawCellLow<T>(pattern, at, pitch, pd);
  } else {
    drawCell<T>(pattern, at, pitch, pd);
  }
}

// The layer: each palette is worked out the first time a drawn cell uses it.
template <class T, bool kLow>
void drawLayer(uint8_t* target, int32_t pitch, const T* pixelOf) {
  if (!target) return;
  constexpr int kCell = kLow ? 8 : 16;
  static PaletteDraw<T> palettes[16];
  bool made[16] = {};
  for (int r = 0; r < kVisibleRows; ++r) {
    const uint32_t* cells = &g_CellMap[r * kCellMapColumns + kFirstColumn];
    uint8_t* rowStart = target + static_cast<ptrdiff_t>(r) * kCell * pitch;
    for (int k = 0; k < kVisibleColumns; ++k) {
      const uint32_t cell = cells[k];
      const uint8_t* pattern = patternOf(cell);
      if (!pattern) continue;
      const int palette = paletteOf(cell);
      if (!made[palette]) {
        palettes[palette].make(palette, pixelOf);
        made[palette] = true;
      }
      uint8_t* at = rowStart + k * kCell * static_cast<int>(sizeof(T));
      if constexpr (kLow) {
        drawCellLow<T>(pattern, at, pitch, palettes[palette]);
      } else {
        drawCell<T>(pattern, at, pitch, palettes[palette]);
      }
    }
  }
}

void refreshText16() {
  for (int i = 0; i < 96; ++i) Text16Table[160 + i] = Colour16Table[TextConsoleColours[i]];
}

// --- Sights ---------------------------------------------------------------------------------------

template <class T>
void blit(uint8_t* target, int32_t pitch, int32_t x, int32_t y, int32_t w, int32_t h, const T* pixels, bool doubled) {
  if (!target || !pixels || w <= 0 || h <= 0) return;
  const int32_t outW = static_cast<int32_t>(g_DisplayOutput.width), outH = static_cast<int32_t>(g_DisplayOutput.height);
  const int32_t scale = doubled ? 2 : 1;
  for (int32_t i = 0; i < h * scale; ++i) {
    const int32_t oy = y + i;
    if (oy < 0 || oy >= outH) continue;
    T* row = reinterpret_cast<T*>(target + static_cast<ptrdiff_t>(oy) * pitch);
    const T* texels = pixels + (i / scale) * w;
    for (int32_t j = 0; j < w * scale; ++j) {
      const int32_t ox = x + j;
      if (ox < 0 || ox >= outW) continue;
      const T t = texels[j / scale];
      if (t) row[ox] = t;
    }
  }
}

template <class T>
void drawSight(uint8_t* target, int32_t pitch, int32_t player, bool hi) {
  if (player != 1 && player != 2) return;
  const SightImage& sight = g_SightImages[player - 1];
  const int32_t w = sight.width, h = sight.height;
  if (w <= 0 || h <= 0 || w * h > kSightMaxPixels) return;
  const T* image;
  const T* mask;
  if constexpr (sizeof(T) == 1) {
    image = sight.image8;
    mask = sight.mask8;
  } else {
    image = sight.image16;
    mask = sight.mask16;
  }
  const int32_t outW = static_cast<int32_t>(g_DisplayOutput.width), outH = static_cast<int32_t>(g_DisplayOutput.height);
  const SightTrail& trail = g_SightTrails[player - 1];
  for (int32_t i = Soft_SightTrailLength(player); i >= 0; --i) {
    const int32_t px = trail.position[i].x, py = trail.position[i].y;
    const int32_t ox = (px - 12) * outW / 320 - (hi ? w : w / 2);
    const int32_t oy = (py + 4) * outH / 240 - (hi ? h : h / 2);
    blit<T>(target, pitch, ox, oy, w, h, i > 0 ? mask : image, hi);
  }
}

}  // namespace

// --- Text layer -----------------------------------------------------------------------------------

void Tcell_DrawCell8(uint32_t cell, uint8_t* at, int32_t pitch) {
  drawOneCell<uint8_t, false>(cell, at, pitch, g_identity8.table);
}
void Tcell_DrawCell8Low(uint32_t cell, uint8_t* at, int32_t pitch) {
  drawOneCell<uint8_t, true>(cell, at, pitch, g_identity8.table);
}
void Tcell_DrawCell16(uint32_t cell, uint8_t* at, int32_t pitch) {
  drawOneCell<uint16_t, false>(cell, at, pitch, Text16Table);
}
void Tcell_DrawCell16Low(uint32_t cell, uint8_t* at, int32_t pitch) {
  drawOneCell<uint16_t, true>(cell, at, pitch, Text16Table);
}

void Tcell_DrawLayer8(uint8_t* target, int32_t pitch) { drawLayer<uint8_t, false>(target, pitch, g_identity8.table); }
void Tcell_DrawLayer8Low(uint8_t* target, int32_t pitch) { drawLayer<uint8_t, true>(target, pitch, g_identity8.table); }
void Tcell_DrawLayer16(uint8_t* target, int32_t pitch) {
  refreshText16();
  drawLayer<uint16_t, false>(target, pitch, Text16Table);
}
void Tcell_DrawLayer16Low(uint8_t* target, int32_t pitch) {
  refreshText16();
  drawLayer<uint16_t, true>(target, pitch, Text16Table);
}

// --- Sights ------------------------------------------------------------------------------------------

void Soft_PushSightTrail(int16_t x, int16_t y, int32_t player) {
  if (player != 1 && player != 2) return;
  SightTrail& t = g_SightTrails[player - 1];
  std::memmove(&t.position[1], &t.position[0], sizeof t.position[0] * (kSightTrailPositions - 1));
  t.position[0].x = x;
  t.position[0].y = y;
}

void Soft_ResetSightTrail(int16_t x, int16_t y, int32_t player) {
  if (player != 1 && player != 2) return;
  for (auto& p : g_SightTrails[player - 1].position) {
    p.x = x;
    p.y = y;
  }
}

int32_t Soft_SightTrailLength(int32_t player) {
  const uint32_t device = player == 1 ? g_DeviceSettings.player1Device : g_DeviceSettings.player2Device;
  const uint32_t mouse = player == 1 ? kDeviceMousePlayer1 : kDeviceMousePlayer2;
  const uint32_t setting = g_DeviceSettings.sightTrail;
  if ((player != 1 && player != 2) || device != mouse || setting < 1 || setting > 3) return 0;
  return static_cast<int32_t>(setting * 3);
}

void Soft_DrawSight8Low(uint8_t* target, int32_t pitch, int32_t player) { drawSight<uint8_t>(target, pitch, player, false); }
void Soft_DrawSight8(uint8_t* target, int32_t pitch, int32_t player) { drawSight<uint8_t>(target, pitch, player, true); }
void Soft_DrawSight16Low(uint8_t* target, int32_t pitch, int32_t player) {
  drawSight<uint16_t>(target, pitch, player, false);
}
void Soft_DrawSight16(uint8_t* target, int32_t pitch, int32_t player) { drawSight<uint16_t>(target, pitch, player, true); }

void Soft_BlitSight8(uint8_t* target, int32_t pitch, int32_t x, int32_t y, int32_t width, int32_t height,
                     const uint8_t* pixels) {
  blit<uint8_t>(target, pitch, x, y, width, height, pixels, g_RenderHiRes != 0);
}

void Soft_BlitSight16(uint8_t* target, int32_t pitch, int32_t x, int32_t y, int32_t width, int32_t height,
                      const uint16_t* pixels) {
  blit<uint16_t>(target, pitch, x, y, width, height, pixels, g_RenderHiRes != 0);
}

}  // namespace lorv
