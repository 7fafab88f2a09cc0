#include "arena/flow/pc_cells.h"

#include <cstring>

#include "arena/display/display.h"
#include "arena/display/raster/raster.h"
#include "arena/machine/memory.h"

namespace arena {

CellDrawRecord CellDraw = {};

const int16_t CellRowOffsets[2][kCellRows] = {
    {-112, -112, -112, -112, -192, -192},
    {-120, -120, -120, -120, -200, -200},
};

void Pcov_SetCellScale(int32_t mode, int32_t) { CellDraw.scaleMode = static_cast<uint16_t>(mode); }

void Pcov_DrawCell() {
  const bool half = BackBuffer.lowResolution != 0;
  const uint32_t x = CellDraw.x, y = CellDraw.y;
  int32_t l, t, r, b;
  const uint32_t row = y / 8;
  const int32_t offset = row < kCellRows ? CellRowOffsets[half ? 0 : 1][row] : 0;
  switch (CellDraw.scaleMode & 3) {
    case 0:
      l = static_cast<int32_t>(half ? x : x * 2);
      t = static_cast<int32_t>(half ? (y * 17) >> 4 : (y * 17) >> 3);
      r = l + (half ? 7 : 15);
      break;
    case 1:
      l = static_cast<int32_t>(half ? (x * 15) >> 4 : (x * 15) >> 3);
      t = half ? (static_cast<int32_t>(row * 136) + offset) >> 4 : (static_cast<int32_t>(row * 136) + offset) >> 3;
      r = l + (half ? 7 : 14);
      break;
    case 2:
      l = static_cast<int32_t>(half ? (x * 7) >> 3 : (x * 7) >> 2);
      t = static_cast<int32_t>(half ? (y * 17) >> 4 : (y * 17) >> 3);
      r = l + (half ? 6 : 13);
      break;
    default:
      l = static_cast<int32_t>(half ? (x * 3) >> 2 : (x * 3) >> 1);
      t = static_cast<int32_t>(half ? (y * 17) >> 4 : (y * 17) >> 3);
      r = l + (half ? 5 : 11);
      break;
  }
  b = t + (half ? 8 : 16);
  ScreenCorner quad[4] = {MakeCorner(l, t), MakeCorner(r, t), MakeCorner(r, b), MakeCorner(l, b)};
  if (CellDraw.flip != 0) {
    quad[0] = MakeCorner(r, t);
    quad[1] = MakeCorner(l, t);
    quad[2] = MakeCorner(l, b);
    quad[3] = MakeCorner(r, b);
  }
  // Plane memory holds character patterns as the console's display memory
  // does: pixel k of the cell at byte k (the loaders swap the pattern areas
  // back, and the decoders write them byte after byte), not in the work-RAM
  // images' reversed words.
  uint16_t texels[64];
  for (int i = 0; i < 64; ++i) {
    const uint8_t index = Rd8(CellDraw.pattern + i);
    // The colour entries are 16-bit words as the screens write them.
    texels[i] = Rd16(CellDraw.colours + 2 * index);
  }
  RasterParams p{};
  p.size = (8u << 16) | 8u;
  p.texels = texels;
  Ras_DrawScaledSprite(&p, quad);
}

void Pcov_CellBatchBegin() {}
void Pcov_CellBatchEnd() {}

void Cells_ResetForTests() { std::memset(&CellDraw, 0, sizeof CellDraw); }

}  // namespace arena
