#include "lorvantis/ddraw/tcell.h"

#include <cstring>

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

// The pattern of a cell that is drawn, with its palette's 8-bit colours; null for a
// cell that draws nothing.
const uint8_t* patternOf(uint32_t cell, uint8_t colours[16]) {
  const uint32_t character = cell & 0xFFFF;
  if (character == 0 || (cell & kCellHidden) || character >= static_cast<uint32_t>(kTextCharacters)) return nullptr;
  const uint16_t* palette = &g_TextColourMap[((cell >> 16) & 0x0F) * 16];
  for (int n = 0; n < 16; ++n) colours[n] = static_cast<uint8_t>(palette[n] & 0xFF);
  return g_TextPatterns + character * 128;
}

template <class T>
inline void put(T* row, int x, int parity, uint8_t v, const T* pixelOf) {
  if (v == 0) return;
  if (v == kShadow) {
    if (parity) row[x] = pixelOf[0];
    return;
  }
  row[x] = pixelOf[v];
}

// The 8-bit pixels are the indices themselves.
struct Identity8 {
  uint8_t table[256];
  Identity8() {
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  }
};
const Identity8 g_identity8;

template <class T>
void drawCell(uint32_t cell, uint8_t* at, int32_t pitch, const T* pixelOf) {
  uint8_t colours[16];
  const uint8_t* pattern = patternOf(cell, colours);
  if (!pattern) return;
  for (int y = 0; y < 16; ++y) {
    T* row = reinterpret_cast<T*>(at + static_cast<ptrdiff_t>(y) * pitch);
    const uint8_t* bytes = pattern + y * 8;
    for (int b = 0; b < 8; ++b) {
      const uint8_t two = bytes[b];
      const int x = 2 * b;
      put(row, x, (x + y) & 1, colours[two >> 4], pixelOf);
      put(row, x + 1, (x + 1 + y) & 1, colours[two & 0x0F], pixelOf);
    }
  }
}

template <class T>
void drawCellLow(uint32_t cell, uint8_t* at, int32_t pitch, const T* pixelOf) {
  uint8_t colours[16];
  const uint8_t* pattern = patternOf(cell, colours);
  if (!pattern) return;
  for (int y = 0; y < 8; ++y) {
    T* row = reinterpret_cast<T*>(at + static_cast<ptrdiff_t>(y) * pitch);
    const uint8_t* bytes = pattern + (2 * y) * 8;
    for (int x = 0; x < 8; ++x) put(row, x, (x + y) & 1, colours[bytes[x] & 0x0F], pixelOf);
  }
}

template <class T, int kCell, void (*Draw)(uint32_t, uint8_t*, int32_t)>
void drawLayer(uint8_t* target, int32_t pitch) {
  if (!target) return;
  for (int r = 0; r < kVisibleRows; ++r) {
    const uint32_t* cells = &g_CellMap[r * kCellMapColumns + kFirstColumn];
    uint8_t* rowStart = target + static_cast<ptrdiff_t>(r) * kCell * pitch;
    for (int k = 0; k < kVisibleColumns; ++k) {
      const uint32_t cell = cells[k];
      if ((cell & 0xFFFF) == 0 || (cell & kCellHidden)) continue;
      Draw(cell, rowStart + k * kCell * static_cast<int>(sizeof(T)), pitch);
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

void Tcell_DrawCell8(uint32_t cell, uint8_t* at, int32_t pitch) { drawCell<uint8_t>(cell, at, pitch, g_identity8.table); }
void Tcell_DrawCell8Low(uint32_t cell, uint8_t* at, int32_t pitch) {
  drawCellLow<uint8_t>(cell, at, pitch, g_identity8.table);
}
void Tcell_DrawCell16(uint32_t cell, uint8_t* at, int32_t pitch) { drawCell<uint16_t>(cell, at, pitch, Text16Table); }
void Tcell_DrawCell16Low(uint32_t cell, uint8_t* at, int32_t pitch) {
  drawCellLow<uint16_t>(cell, at, pitch, Text16Table);
}

void Tcell_DrawLayer8(uint8_t* target, int32_t pitch) { drawLayer<uint8_t, 16, Tcell_DrawCell8>(target, pitch); }
void Tcell_DrawLayer8Low(uint8_t* target, int32_t pitch) { drawLayer<uint8_t, 8, Tcell_DrawCell8Low>(target, pitch); }
void Tcell_DrawLayer16(uint8_t* target, int32_t pitch) {
  refreshText16();
  drawLayer<uint16_t, 16, Tcell_DrawCell16>(target, pitch);
}
void Tcell_DrawLayer16Low(uint8_t* target, int32_t pitch) {
  refreshText16();
  drawLayer<uint16_t, 8, Tcell_DrawCell16Low>(target, pitch);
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
