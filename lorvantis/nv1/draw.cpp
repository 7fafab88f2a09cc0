/*
 * Turns lines, flat quads and textured quads into channel writes on the subchannels where the
 * drawing objects are bound. A drawing call here reserves queue bytes, four per word, before it
 * writes. A textured quad goes in two steps on one subchannel: first the corners, weights and
 * control word, then the texels, whose amount must match the size in the control word. The stream
 * calls split those steps so that the caller can supply the texel words. The pattern code is
 * separate and remembers the last raster mode to avoid repeated writes.
 */
#include "lorvantis/nv1/draw.h"

#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/span.h"

namespace lorv {

namespace nvm = plat::nv1::method;

// The mode that Nvd_SetRasterMode compares against. It can differ from the mode last asked for,
// because presets 9, 10 and 13 are remembered as 7.
int32_t g_NvRasterMode = 0;
uint16_t g_NvRasterColour = 0;

namespace {

NvStream g_Stream{kNvSubQuadsA, kNvTexelMethod, 0, nullptr};

// One pattern preset. `remembered` is the value stored as the current mode afterwards; with
// `writes` false the pattern on the chip stays as it was.
struct PresetRow {
  uint32_t maskLow, maskHigh, colour0, colour1;
  int32_t remembered;
  bool writes;
};
// Rows 4-13; the caller's colour goes into the colour fields of 9, 10 and 13.
PresetRow g_Presets[10] = {
    {0xFFFFFFFF, 0xFFFFFFFF, 0x8000, 0x8000, 4, true},   // 4
    {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF, 0xFFFF, 5, true},   // 5
    {0x55AA55AA, 0x55AA55AA, 0x0000, 0x8000, 6, true},   // 6
    {0, 0, 0, 0, 7, false},                              // 7
    {0x55AA55AA, 0x55AA55AA, 0x0000, 0xFFFF, 8, true},   // 8
    {0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 7, true},             // 9
    {0x55AA55AA, 0x55AA55AA, 0x0000, 0, 7, true},        // 10
    {0xFFFFFFFF, 0xFFFFFFFF, 0x0000, 0x8000, 11, true},  // 11
    {0xFFFFFFFF, 0xFFFFFFFF, 0x0000, 0xFFFF, 12, true},  // 12
    {0xFFFFFFFF, 0xFFFFFFFF, 0x0000, 0, 7, true},        // 13
};

// Returns -1 for a size other than the powers of two from 4 to 256, which Nvd_ControlWord turns
// into 0.
int log2Size(int32_t n) {
  switch (n) {
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    case 32: return 5;
    case 64: return 6;
    case 128: return 7;
    case 256: return 8;
    default: return -1;
  }
}

uint32_t both(uint16_t w) { return (uint32_t(w) << 16) | w; }

}  // namespace

// Packs the width's log2 into bits 4-7 and the height's into bits 0-3: 16 x 8 gives 0x88880043.
// The upper half is never zero, so 0 can stand for an unsupported size.
uint32_t Nvd_ControlWord(int32_t width, int32_t height, bool coarse) {
  const int lw = log2Size(width), lh = log2Size(height);
  if (lw < 0 || lh < 0) return 0;
  return (coarse ? 0x22220000u : 0x88880000u) | uint32_t(lw << 4) | uint32_t(lh);
}

// Only the low two bits of `flip` count. With corners ordered as in Nvd_ClearRect, bit 0 swaps the
// left and right pairs and bit 1 swaps the corners within each pair; 3 does both.
void Nvd_FlipOrder(const NvCorners c, int32_t flip, uint32_t out[4]) {
  static const int kOrder[4][4] = {{0, 1, 2, 3}, {2, 3, 0, 1}, {1, 0, 3, 2}, {3, 2, 1, 0}};
  const int* o = kOrder[flip & 3];
  for (int i = 0; i < 4; ++i) out[i] = c[o[i]];
}

// The 28 bytes cover just these seven words, so the texels that follow need reservations of their
// own.
void Nvd_QuadSetUp(int32_t sub, const NvCorners corners, int32_t flip, uint32_t weights01, uint32_t weights23,
                   uint32_t control) {
  uint32_t order[4];
  Nvd_FlipOrder(corners, flip, order);
  Nv_Reserve(sub, 28);
  for (uint32_t k = 0; k < 4; ++k) Nv_Write(sub, nvm::kQuadCorners + 4 * k, order[k]);
  Nv_Write(sub, nvm::kQuadWeights01, weights01);
  Nv_Write(sub, nvm::kQuadWeights23, weights23);
  Nv_Write(sub, nvm::kQuadControl, control);
}

void Nvd_Line(const uint32_t points[2], uint16_t colour) {
  Nv_Reserve(kNvSubLines, 12);
  Nv_Write(kNvSubLines, nvm::kColour, colour);
  Nv_Write(kNvSubLines, nvm::kLinePairs, points[0]);
  Nv_Write(kNvSubLines, nvm::kLinePairs + 4, points[1]);
}

// Corners are stored in zigzag order, so the outline visits 0, 1, 3, 2 and returns to 0; plain
// index order would draw the diagonals.
void Nvd_QuadOutline(const NvCorners c, uint16_t colour) {
  Nv_Reserve(kNvSubLines, 24);
  Nv_Write(kNvSubLines, nvm::kColour, colour);
  Nv_Write(kNvSubLines, nvm::kLinePairs, c[0]);
  Nv_Write(kNvSubLines, nvm::kLinePairs + 4, c[1]);
  Nv_Write(kNvSubLines, nvm::kLineOnward, c[3]);
  Nv_Write(kNvSubLines, nvm::kLineOnward + 4, c[2]);
  Nv_Write(kNvSubLines, nvm::kLineOnward + 8, c[0]);
}

void Nvd_FillQuad(const NvCorners c, uint16_t colour) {
  Nv_Reserve(kNvSubTriangles, 20);
  Nv_Write(kNvSubTriangles, nvm::kColour, colour);
  Nv_Write(kNvSubTriangles, nvm::kTriangle, c[0]);
  Nv_Write(kNvSubTriangles, nvm::kTriangle + 4, c[1]);
  Nv_Write(kNvSubTriangles, nvm::kTriangle + 8, c[2]);
  Nv_Write(kNvSubTriangles, nvm::kTriangleStrip, c[3]);
}

void Nvd_ClearRect(int32_t width, int32_t height, uint16_t colour) {
  NvCorners c = {Nv_Point(0, 0), Nv_Point(0, height), Nv_Point(width, 0), Nv_Point(width, height)};
  Nvd_FillQuad(c, colour);
}

// Eight words of two equal texels fill the 4 x 4 texture. Bit 15 is forced on, so colour 0 is sent
// as 0x8000; Nvd_SolidQuad8 sends its colour unchanged.
void Nvd_SolidQuad4(const NvCorners c, uint16_t colour, uint16_t weight) {
  Nvd_QuadSetUp(kNvSubQuadsB, c, 0, both(weight), both(weight), 0x22220022);
  const uint32_t word = both(static_cast<uint16_t>(colour | 0x8000));
  Nv_Reserve(kNvSubQuadsB, 32);
  for (uint32_t i = 0; i < 8; ++i) Nv_Write(kNvSubQuadsB, kNvTexelMethod + 4 * i, word);
}

void Nvd_SolidQuad8(const NvCorners c, uint16_t colour, const uint32_t weights[2]) {
  Nvd_QuadSetUp(kNvSubQuadsA, c, 0, weights[0], weights[1], 0x33330033);
  const uint32_t word = both(colour);
  for (int b = 0; b < 4; ++b) {
    Nv_Reserve(kNvSubQuadsA, 32);
    for (uint32_t i = 0; i < 8; ++i) Nv_Write(kNvSubQuadsA, kNvTexelMethod + 4 * i, word);
  }
}

// Sends 16 texels per burst, the earlier texel of each pair in the low half of the word. The sizes
// Nvd_ControlWord accepts divide evenly: 4 x 4 is one burst, 8 x 8 is four.
void Nvd_UploadImage(int32_t sub, const NvImage* image) {
  const int32_t bursts = image->width * image->height / 16;
  const auto* words = reinterpret_cast<const uint16_t*>(image->texels);
  for (int32_t b = 0; b < bursts; ++b) {
    Nv_Reserve(sub, 32);
    for (uint32_t i = 0; i < 8; ++i) {
      const uint16_t* t = words + 16 * b + 2 * i;
      Nv_Write(sub, kNvTexelMethod + 4 * i, t[0] | (uint32_t(t[1]) << 16));
    }
  }
}

void Nvd_TexQuadWeighted(const NvCorners c, const NvImage* image, int32_t flip, uint16_t weight) {
  const uint32_t control = Nvd_ControlWord(image->width, image->height);
  if (!control) return;
  Nvd_QuadSetUp(kNvSubQuadsA, c, flip, both(weight), both(weight), control);
  Nvd_UploadImage(kNvSubQuadsA, image);
}

void Nvd_TexQuad(const NvCorners c, const NvImage* image, int32_t flip) {
  const uint32_t control = Nvd_ControlWord(image->width, image->height);
  if (!control) return;
  Nvd_QuadSetUp(kNvSubQuadsA, c, flip, kNvPlainWeights, kNvPlainWeights, control);
  Nvd_UploadImage(kNvSubQuadsA, image);
}

// Rows outside firstRow to lastRow, both inclusive, are sent as zero words rather than skipped,
// because the control word still announces the full image. For 8 rows with the range 2 to 5, rows
// 0, 1, 6 and 7 go out as zeros.
void Nvd_TexQuadRows(const NvCorners c, const NvImage* image, int32_t flip, int32_t firstRow, int32_t lastRow) {
  const uint32_t control = Nvd_ControlWord(image->width, image->height);
  if (!control) return;
  Nvd_QuadSetUp(kNvSubQuadsA, c, flip, kNvPlainWeights, kNvPlainWeights, control);
  const uint16_t* t = image->texels;
  for (int32_t r = 0; r < image->height; ++r) {
    const bool shown = firstRow <= r && r <= lastRow;
    for (int32_t x = 0; x < image->width; x += 4, t += 4) {
      Nv_Reserve(kNvSubQuadsA, 8);
      Nv_Write(kNvSubQuadsA, kNvTexelMethod, shown ? (t[0] | (uint32_t(t[1]) << 16)) : 0);
      Nv_Write(kNvSubQuadsA, kNvTexelMethod + 4, shown ? (t[2] | (uint32_t(t[3]) << 16)) : 0);
    }
  }
}

// A cell whose `transparency` is 0 has palette entry 0 replaced by 0 while its texels are sent.
// This changes the caller's palette in place and restores it afterwards, so the palette must be
// writable.
void Nvd_Cell4Quad(const NvCorners c, const NvSpriteTexture* cell, int32_t flip, uint16_t* palette, uint16_t weight) {
  Nvd_QuadSetUp(kNvSubQuadsA, c, flip, both(weight), both(weight), 0x88880033);
  const uint16_t kept = palette[0];
  if (cell->transparency == 0) palette[0] = 0;
  Nvs_Cell4(static_cast<const uint8_t*>(cell->texels), kNvSubQuadsA, palette);
  palette[0] = kept;
}

void Nvd_Cell8Quad(const NvCorners c, const NvSpriteTexture* cell, int32_t flip, uint16_t* palette, uint16_t weight) {
  Nvd_QuadSetUp(kNvSubQuadsA, c, flip, both(weight), both(weight), 0x88880033);
  const uint16_t kept = palette[0];
  if (cell->transparency == 0) palette[0] = 0;
  Nvs_Cell8(static_cast<const uint8_t*>(cell->texels), kNvSubQuadsA, palette);
  palette[0] = kept;
}

// Sends the set-up only and records where the texels go and how many bursts are due: 64 for a 32 x
// 32 image. The caller then sends them through Nvd_StreamBurst or straight to the stream target.
void Nvd_BeginTexStream(const NvCorners c, const NvImage* image, int32_t flip, const uint32_t weights[2]) {
  const uint32_t control = Nvd_ControlWord(image->width, image->height);
  if (!control) return;
  Nvd_QuadSetUp(kNvSubQuadsA, c, flip, weights[0], weights[1], control);
  g_Stream = NvStream{kNvSubQuadsA, kNvTexelMethod, image->width * image->height / 16, image->texels};
}

const NvStream& Nvd_StreamTarget() { return g_Stream; }

// Keeps no count, so the caller must send exactly the number of bursts recorded at the start, with
// no other quad set up on that subchannel in between.
void Nvd_StreamBurst(const uint32_t words[8]) {
  Nv_Reserve(g_Stream.subchannel, 32);
  for (uint32_t i = 0; i < 8; ++i) Nv_Write(g_Stream.subchannel, g_Stream.method + 4 * i, words[i]);
}

void Nvd_WritePattern(const uint32_t w[4]) {
  Nv_Reserve(kNvSubPattern, 16);
  Nv_Write(kNvSubPattern, nvm::kPatternMaskLow, w[0]);
  Nv_Write(kNvSubPattern, nvm::kPatternMaskHigh, w[1]);
  Nv_Write(kNvSubPattern, nvm::kPatternColour0, w[2]);
  Nv_Write(kNvSubPattern, nvm::kPatternColour1, w[3]);
}

// Modes outside 4-13 are only recorded. Since 9, 10 and 13 are remembered as 7, asking for one of
// them again passes this test and writes its new colour, while asking for 7 after them returns at
// once.
void Nvd_SetRasterMode(int32_t mode, uint16_t colour) {
  if (mode == g_NvRasterMode) return;
  if (mode >= 4 && mode <= 13) {
    PresetRow& row = g_Presets[mode - 4];
    if (mode == 9) row.colour0 = row.colour1 = colour;
    if (mode == 10 || mode == 13) row.colour1 = colour;
    if (row.writes) {
      const uint32_t words[4] = {row.maskLow, row.maskHigh, row.colour0, row.colour1};
      Nvd_WritePattern(words);
    }
    g_NvRasterMode = row.remembered;
  } else {
    g_NvRasterMode = mode;
  }
  g_NvRasterColour = colour;
}

// Loads the pattern of preset 4 but records mode 0, so a later request for mode 4 still writes its
// pattern.
void Nvd_ResetRasterMode() {
  g_NvRasterMode = 0;
  const PresetRow& row = g_Presets[0];
  const uint32_t words[4] = {row.maskLow, row.maskHigh, row.colour0, row.colour1};
  Nvd_WritePattern(words);
}

}  // namespace lorv
