/*
 * Turns face, floor and image requests into rasterizer calls, and sprite characters into resampled
 * textures in TexelMemory. Faces and floor tiles pass their input through shared records: the
 * caller or the floor walk sets FaceCorners and the params, then a draw function reads them. The
 * image wrappers instead build a local RasterParams and choose a routine by the back buffer's
 * resolution. The conversions set a source and a destination pointer, build the column and row
 * sample tables and run a routine picked by destination width. That routine table has to be filled
 * by Gfx_InitResampleTables first, or nothing is converted.
 */
#include "arena/display/sprites/gfx2d.h"

#include <cstring>

#include "arena/display/display.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/settings.h"
#include "arena/data/texels.h"
#include "platform/win/runtime.h"

namespace arena {

RasterParams FaceParams;
const ScreenCorner* FaceCorners = nullptr;
// The size word holds the height in its upper half and the width in its lower half. The texel
// pointer stays null until SetFloorTile picks a tile.
RasterParams FloorQuadParams{2, 0, (32u << 16) | 32u, nullptr, 0};
uint8_t FloorFlatColour = 0;

uint16_t ColumnSamples[kColumnSamples];
uint16_t RowSamples[kRowSamples];
ResampleRoutine ResampleRoutineTable[2][kResampleSlots];

namespace {

constexpr uint32_t kMainModeSelect = 9;

uint32_t MainMode() { return Ram32(wram::kMainMode); }
bool LowResolution() { return BackBuffer.lowResolution != 0; }

// Both sizes are cut to 16 bits so that a stray high bit of the width cannot leak into the height.
// A 128 x 224 image packs to 0x00E00080.
RasterParams ImageParams(const void* texels, int32_t width, int32_t height, uint32_t colour = 0) {
  RasterParams p{};
  p.mode = 0;
  p.colour = colour;
  p.size = (static_cast<uint32_t>(height & 0xFFFF) << 16) | static_cast<uint32_t>(width & 0xFFFF);
  p.texels = texels;
  p.transparent = 0;
  return p;
}

// --- Resampling state --------------------------------------------------------------------------

const uint8_t* g_resampleSource = nullptr;  // 16-bit texels, rows of the source width
uint8_t* g_resampleDest = nullptr;          // advances as rows are written
uint32_t g_zeroTexels = 0;

// Destination rows of DW texels: texel j of row i is source texel RowSamples[i] +
// ColumnSamples[j]. The 16-bit form copies whole texels, the 8-bit form their low
// bytes and counts the zero bytes.
template <int DW>
void Resample16(int32_t rows) {
  const uint8_t* source = g_resampleSource;
  uint8_t* out = g_resampleDest;
  for (int32_t i = 0; i < rows; ++i) {
    // The sample tables count texels while the source pointer counts bytes, hence the factor 2
    // here and for the columns.
    const uint8_t* row = source + 2 * size_t(RowSamples[i]);
    for (int j = 0; j < DW; ++j) std::memcpy(out + 2 * j, row + 2 * size_t(ColumnSamples[j]), 2);
    out += 2 * DW;
  }
  g_resampleDest = out;
}

template <int DW>
void Resample8(int32_t rows) {
  const uint8_t* source = g_resampleSource;
  uint8_t* out = g_resampleDest;
  uint32_t zeros = 0;
  for (int32_t i = 0; i < rows; ++i) {
    const uint8_t* row = source + 2 * size_t(RowSamples[i]);
    for (int j = 0; j < DW; ++j) {
      const uint8_t v = row[2 * size_t(ColumnSamples[j])];  // the low byte of the 16-bit texel
      out[j] = v;
      zeros += v == 0;
    }
    out += DW;
  }
  g_resampleDest = out;
  // Adds to the total instead of replacing it, so the caller has to clear g_zeroTexels before a
  // conversion.
  g_zeroTexels += zeros;
}

// step = (sw x 65536) >> kw, column j takes (j x step) >> 16.
void BuildColumnSamples(int32_t sourceWidth, int32_t destWidth, int32_t widthShift) {
  // A 16.16 fixed-point step. Width 104 to 128 with shift 7 gives 53248, so column 127 reads (127
  // x 53248) >> 16 = 103, the last source column. The shift has to be the base-2 logarithm of the
  // destination width for the samples to span the source exactly.
  const uint64_t step = (uint64_t(uint32_t(sourceWidth)) << 16) >> (widthShift & 31);
  for (int32_t j = 0; j < destWidth; ++j) ColumnSamples[j] = static_cast<uint16_t>((uint64_t(j) * step) >> 16);
}

// Row i starts at source texel sw x ((i x step) >> 16), kept in 16 bits.
void BuildRowSamples(int32_t sourceWidth, int32_t sourceHeight, int32_t destHeight, int32_t heightShift) {
  // The same step for rows, then scaled to a texel offset. Height 48 to 64 with shift 6 gives
  // 49152: row 63 reads source row 47, which at width 64 is offset 3008.
  const uint64_t step = (uint64_t(uint32_t(sourceHeight)) << 16) >> (heightShift & 31);
  for (int32_t i = 0; i < destHeight; ++i) {
    RowSamples[i] = static_cast<uint16_t>(uint32_t(sourceWidth) * uint32_t((uint64_t(i) * step) >> 16));
  }
}

// The routine of a destination size, or null when the size has none (widths
// other than 4-128 in powers of two, heights outside the row sample room).
ResampleRoutine RoutineFor(int table, int32_t destWidth, int32_t destHeight) {
  // These bounds protect two arrays: the width indexes the routine table, whose last slot is 128,
  // and the height is the number of RowSamples entries that get written.
  if (destWidth < 0 || destWidth >= kResampleSlots || destHeight <= 0 || destHeight > kRowSamples) return nullptr;
  return ResampleRoutineTable[table][destWidth];
}

// Calls the table entry without a null check, so callers ask RoutineFor first. They also set
// g_resampleSource and g_resampleDest beforehand, and both sample tables must be built before the
// routine reads them.
void Resample(int table, int32_t sw, int32_t sh, int32_t dw, int32_t dh, int32_t kw, int32_t kh) {
  BuildColumnSamples(sw, dw, kw);
  BuildRowSamples(sw, sh, dh, kh);
  ResampleRoutineTable[table][dw](dh);
}

// --- Floor walk ----------------------------------------------------------------------------------

template <typename Tile>
void WalkFloorList(Tile&& drawTile) {
  // The count is in bytes and the word at offset 0 is the count itself, so entry k lies at 2 x k.
  // A count of 6 visits the entries at +6, +4 and +2.
  const uint32_t entries = Ram16(kFloorList) / 2u;
  for (uint32_t k = entries; k >= 1; --k) {
    const uint32_t row = Ram16(kFloorList + 2 * k);
    // A row number beyond list A would read an address from unrelated memory, so the entry is
    // skipped. The same goes for a record address that gives no pointer.
    if (row >= kListARowCount) continue;
    uint8_t* record = Ptr(Ram32(kListARows + 8 * row + 4));
    if (!record) continue;
    // The tile callback receives only the tile number; the draw functions it calls find the
    // corners through this global. It still points at the last record after the walk.
    FaceCorners = reinterpret_cast<const ScreenCorner*>(record + 12);
    drawTile(static_cast<uint32_t>(Rd16(record + 8)));
  }
  // Emptying the list means a second walk draws nothing until new entries are added.
  SetRam16(kFloorList, 0);
}

// Only the texel pointer changes; mode, colour and size stay as set up. A tile is 32 x 32 one-byte
// texels, so tile 257 starts at byte 263168.
void SetFloorTile(uint32_t tile) { FloorQuadParams.texels = FloorTexture + tile * kFloorTileBytes; }

}  // namespace

// --- Face entries --------------------------------------------------------------------------------

void Gfx_DrawTexturedFaceA() {
  // The transparent flag matters only in model set 0; the other set chooses by the dither bit
  // alone.
  if (g_ModelSet == 0) {
    if (FaceParams.transparent != 0)
      Ras_DrawTexturedQuad(&FaceParams, FaceCorners);
    else
      Ras_DrawOpaqueTexturedQuad(&FaceParams, FaceCorners);
  } else if (g_DitherMode & 1) {
    Ras_DrawDitheredTexturedQuad(&FaceParams, FaceCorners);
  } else {
    Ras_DrawBackedTexturedQuad(&FaceParams, FaceCorners);
  }
}

void Gfx_DrawTexturedFaceB() { Gfx_DrawTexturedFaceA(); }

void Gfx_DrawFlatFace() {
  if (g_ModelSet != 0 && (g_DitherMode & 1))
    Ras_DrawDitheredPolygon(FaceParams.colour, FaceCorners);
  else
    Ras_DrawFlatPolygon(FaceParams.colour, FaceCorners);
}

// --- Floor walkers -------------------------------------------------------------------------------

void Gfx_DrawFloorQuad() { Ras_DrawFloorTile(&FloorQuadParams, FaceCorners); }

void Gfx_DrawFloorFlatQuad() { Ras_DrawFlatPolygon(FloorFlatColour, FaceCorners); }

void Gfx_DrawFloorTextured() {
  WalkFloorList([](uint32_t t) {
    SetFloorTile(t < 256 ? t : kOutsideTile);
    Gfx_DrawFloorQuad();
  });
}

void Gfx_DrawFloorFlat() {
  const uint32_t stage = Cpu.r[4] & 0xFF;
  // Stage 0 and numbers above 9 have no colours of their own: block 0 (offset 0).
  const uint32_t block = stage < kFloorColourStages ? stage : 0;
  WalkFloorList([block](uint32_t t) {
    // This test has to come first: FloorRingFlags and each colour block have just 256 entries, so
    // a larger tile number would read past them.
    if (t >= 256) {
      SetFloorTile(kOutsideTile);
      Gfx_DrawFloorQuad();
    } else if (FloorRingFlags[t] != 0) {
      SetFloorTile(kRingBorderTile);
      Gfx_DrawFloorQuad();
    } else {
      // Stage 3, tile 20 reads entry 3 x 256 + 20 = 788; an offset of 4 there gives palette index
      // 25.
      FloorFlatColour = static_cast<uint8_t>(FloorColours[block * 256 + t] + 21);
      Gfx_DrawFloorFlatQuad();
    }
  });
}

// --- Image wrappers --------------------------------------------------------------------------------

void Gfx_DrawScaledChar(uint16_t unit, int32_t width, int32_t height, const ScreenCorner* corners) {
  uint32_t offset;
  // Unit 0x6000 gives offset 0x60000. Outside mode 9, unit 0x5000 takes the branch below and gives
  // 32 x 0x1000 = 0x20000, matching where Gfx_ConvertChar4 writes.
  if (unit >= 0x6000 || MainMode() == kMainModeSelect) {
    offset = 16u * unit;
  } else if (unit >= 0x4000) {
    offset = 16u * 2u * (unit - 0x4000u);  // where the 4-bit characters were converted to
  } else {
    return;  // no converted character lives there
  }
  const RasterParams p = ImageParams(TexelMemory + offset, width, height);
  Ras_DrawScaledSprite(&p, corners);
}

void Gfx_BlitImage(const void* texels, const ScreenCorner* corners, int32_t width, int32_t height) {
  const RasterParams p = ImageParams(texels, width, height);
  if (LowResolution())
    Ras_BlitImageHalf(&p, corners);
  else
    Ras_BlitImage(&p, corners);
}

void Gfx_BlitTexels(uint32_t offset, int32_t width, int32_t height, const ScreenCorner* corners) {
  // The sizes are cut to 16 bits just as ImageParams cuts them, so the check measures the image
  // that will be drawn. The 64-bit sum cannot wrap round and pass by mistake.
  const uint64_t bytes = uint64_t(uint16_t(width)) * uint16_t(height);
  if (uint64_t(offset) + bytes > kTexelStoreBytes) return;
  Gfx_BlitImage(TexelMemory + offset, corners, width, height);
}

void Gfx_DrawHiresImage(const void* image, int32_t x, int32_t y) {
  const uint32_t size = Rd32(image);
  // P1 lies one pixel to the right of P0, which is what keeps the image from being mirrored.
  const ScreenCorner corners[4] = {MakeCorner(x, y), MakeCorner(x + 1, 0), MakeCorner(x + 1, 0), MakeCorner(x, y)};
  Gfx_BlitImage(static_cast<const uint8_t*>(image) + 4, corners, static_cast<int32_t>(size & 0xFFFF),
                static_cast<int32_t>(size >> 16));
}

void Gfx_DrawHiresSprite(const void* texels, int32_t width, int32_t height, const ScreenCorner* corners) {
  Gfx_BlitImage(texels, corners, width, height);
}

void Gfx_DrawLowresSprite(const void* texels, int32_t width, int32_t height, const ScreenCorner* corners) {
  const RasterParams p = ImageParams(texels, width, height);
  if (!LowResolution()) {
    Ras_BlitImageDouble(&p, corners);
    return;
  }
  // The picture already has the low resolution's size, so only its position is halved: a corner at
  // (101, 60) becomes (50, 30). The caller's corners stay untouched.
  ScreenCorner halved[4];
  for (int i = 0; i < 4; ++i) {
    ScreenCorner c;
    std::memcpy(&c, corners + i, sizeof c);
    halved[i] = MakeCorner(CornerX(c) >> 1, CornerY(c) >> 1);
  }
  Ras_BlitImage(&p, halved);
}

void Gfx_DrawGlyph(const uint8_t* texels, const ScreenCorner* corners, uint32_t colour) {
  const RasterParams p = ImageParams(texels, 32, 32, colour & 0xFF);
  if (LowResolution())
    Ras_BlitStencilHalf(&p, corners);
  else
    Ras_BlitStencil(&p, corners);
}

void Gfx_FillRowColors(const uint32_t* colours, int32_t width, int32_t height, const ScreenCorner* corners) {
  // The texel pointer carries the list of 32-bit row colours here, not an image.
  const RasterParams p = ImageParams(colours, width, height);
  if (LowResolution())
    Ras_FillRowColorsHalf(&p, corners);
  else
    Ras_FillRowColors(&p, corners);
}

void Gfx_EndFrameHook() {}

// --- Character conversion --------------------------------------------------------------------------

void Gfx_InitResampleTables() {
  // Clearing every slot first makes RoutineFor return null for widths without a routine, which is
  // how the conversions recognise them.
  for (auto& table : ResampleRoutineTable) {
    for (ResampleRoutine& slot : table) slot = nullptr;
  }
  ResampleRoutineTable[0][4] = Resample16<4>;
  ResampleRoutineTable[0][8] = Resample16<8>;
  ResampleRoutineTable[0][16] = Resample16<16>;
  ResampleRoutineTable[0][32] = Resample16<32>;
  ResampleRoutineTable[0][64] = Resample16<64>;
  ResampleRoutineTable[0][128] = Resample16<128>;
  ResampleRoutineTable[1][4] = Resample8<4>;
  ResampleRoutineTable[1][8] = Resample8<8>;
  ResampleRoutineTable[1][16] = Resample8<16>;
  ResampleRoutineTable[1][32] = Resample8<32>;
  ResampleRoutineTable[1][64] = Resample8<64>;
  ResampleRoutineTable[1][128] = Resample8<128>;
}

void Gfx_ConvertChar4(uint8_t* spriteBase, uint16_t unit, int32_t bank, int32_t sourceWidth, int32_t sourceHeight,
                      int32_t destWidth, int32_t destHeight, int32_t widthShift, int32_t heightShift) {
  if (!RoutineFor(0, destWidth, destHeight)) return;
  // A 4-bit character's texels live at 32 (u - 0x4000): a unit below 0x4000 would
  // write in front of the texel store.
  if (unit < 0x4000) {
    plat::logf("char-convert", "refused unit=0x%X", unit);
    return;
  }
  // The product is taken in 64 bits so that large sizes cannot overflow past the limit. A 512 x
  // 512 character needs exactly 0x80000 bytes and is still accepted.
  if (sourceWidth <= 0 || sourceHeight <= 0 ||
      int64_t(sourceWidth) * sourceHeight * 2 > int64_t(kDecodeScratchBytes)) {
    plat::logf("char-convert", "refused unit=0x%X width=%d height=%d", unit, sourceWidth, sourceHeight);
    return;
  }
  const uint8_t* source = spriteBase + 8u * unit;
  uint8_t* scratch = WorkRam + kDecodeScratch;
  // The bank's 16 colours (pixel 0 stays 0), then two pixels per source byte.
  uint16_t colours[16];
  colours[0] = 0;
  // The colour index wraps within 2048 entries: bank 0x7F8 with pixel 10 reads entry 2. Looking
  // the colours up once spares a ColorRam read per pixel.
  for (uint32_t p = 1; p < 16; ++p) colours[p] = ConRd16(ColorRam + 2 * ((uint32_t(bank) + p) & 0x7FF));
  const uint32_t pixels = uint32_t(sourceWidth) * uint32_t(sourceHeight);
  // Handles whole pairs only. With 5 pixels it decodes bytes 0 and 1, and the line after the loop
  // takes the fifth from the high nibble of byte 2.
  for (uint32_t i = 0; i + 1 < pixels; i += 2) {
    const uint8_t b = ConRd8(source + i / 2);
    Wr16(scratch + 2 * i, colours[b >> 4]);
    Wr16(scratch + 2 * i + 2, colours[b & 0x0F]);
  }
  if (pixels & 1) Wr16(scratch + 2 * (pixels - 1), colours[ConRd8(source + pixels / 2) >> 4]);
  g_resampleSource = scratch;
  g_resampleDest = TexelMemory + 32u * (unit - 0x4000u);
  Resample(0, sourceWidth, sourceHeight, destWidth, destHeight, widthShift, heightShift);
}

int Gfx_ConvertTexture8(uint8_t* sourceBase, uint16_t unit, int32_t sourceWidth, int32_t sourceHeight,
                        int32_t destWidth, int32_t destHeight, int32_t widthShift, int32_t heightShift) {
  g_zeroTexels = 0;
  if (!RoutineFor(1, destWidth, destHeight)) return 0;
  // A unit is 8 bytes in the source but 16 in TexelMemory: unit 0x10 reads from +128 and writes to
  // +256.
  g_resampleSource = sourceBase + 8u * unit;
  g_resampleDest = TexelMemory + 16u * unit;
  Resample(1, sourceWidth, sourceHeight, destWidth, destHeight, widthShift, heightShift);
  return g_zeroTexels != 0 ? 1 : 0;
}

// Leaves the routine table empty, so a test that converts characters has to call
// Gfx_InitResampleTables afterwards.
void Gfx_ResetForTests() {
  FaceParams = RasterParams{};
  FaceCorners = nullptr;
  FloorQuadParams = RasterParams{};
  FloorQuadParams.mode = 2;
  FloorQuadParams.size = (32u << 16) | 32u;
  FloorFlatColour = 0;
  std::memset(ColumnSamples, 0, sizeof ColumnSamples);
  std::memset(RowSamples, 0, sizeof RowSamples);
  for (auto& table : ResampleRoutineTable) {
    for (ResampleRoutine& slot : table) slot = nullptr;
  }
  g_resampleSource = nullptr;
  g_resampleDest = nullptr;
  g_zeroTexels = 0;
}

}  // namespace arena
