// The cell planes of the NV1 build, its screen pictures and the players' sights. A
// cell plane (planes 1 to 3 of the display registers) is drawn as one textured quad
// per visible map entry: the 8 x 8 cell's texels converted through its palette and
// stretched over the cell's rectangle of the output (the game screen's 352 x 240
// scaled to the output and by the plane's zoom). The plane moves in whole cells.
// Blank-cell maps let the renderer skip empty cells; plane 2's also carries shade
// codes (a dark half-transparent quad over part of the cell).
//
// Colour RAM holds console colours (red in bits 0-4, blue in 10-14); each draw takes
// it into the chip's form (red in bits 10-14, bit 15 set) before the cells are
// converted.
#pragma once

#include <cstdint>

#include "lorvantis/nv1/draw_types.h"

namespace lorv {

constexpr int kBlankCellCount = 4096;
constexpr uint8_t kCellBlank = 255;
// Blank-cell maps of planes 0-3 (plane 3's is never built: every cell is drawn).
extern uint8_t g_BlankCellMaps[4][kBlankCellCount];

// The plane-3 registers this build keeps beside the display registers.
struct NvPlane3Registers {
  uint16_t colourMode;
  uint16_t characterSize;
  const void* patternBase;
  int32_t colourBank;
  uint16_t mapFormat;
  uint16_t planeSize;
  const void* mapPages[4];
};
extern NvPlane3Registers g_NvPlane3;
void Vreg_SetPlane3Format(uint16_t colourMode, uint16_t characterSize);
void Vreg_SetPlane3Pages(const void* p0, const void* p1, const void* p2, const void* p3);
void Vreg_SetPlane3Patterns(const void* patternBase, int32_t colourBank, uint16_t mapFormat);
void Vreg_SetPlane3Size(uint16_t planeSize);

struct NvPlaneInput {
  float scrollX, scrollY, zoomX, zoomY;
  const void* const* mapPages;  // four
  const void* patternBase;
  uint32_t patternBytes;        // the bytes of cells from patternBase on (cells past them are not drawn)
  int32_t colourBank;           // byte offset into colour RAM
  uint16_t opacity;             // 1: colour 0 is drawn
  uint16_t colourMode;          // 0 16 colours, 16 256 colours, 48 direct colour
  uint16_t characterSize;       // drawn only when 0
  uint16_t planeSize;           // 0, 1 or 3
  uint16_t mapFormat;           // 0x8000, 0xC000 or 0 (two-word entries)
  const uint8_t* blankMap;
};
void Nvbg_DrawPlaneCore(const NvPlaneInput& plane, int32_t width, int32_t height, uint16_t strength);
void Nvbg_DrawPlane1(int32_t width, int32_t height, uint16_t strength);
void Nvbg_DrawPlane2(int32_t width, int32_t height, uint16_t strength);
void Nvbg_DrawPlane3(int32_t width, int32_t height, uint16_t strength);
// The output step of one cell in 16.16 for an output extent, a zoom and the game
// screen's extent.
int32_t Nvbg_CellStep(int32_t output, float zoom, int32_t source);

void Nvbg_MarkBlankCells();
void Nvbg_MarkBlankCellsPlane1();

// --- Screen pictures -------------------------------------------------------------------------
struct ScreenPicture {
  int32_t x, y;
  int32_t width, height;
  int32_t firstLine, lastLine;  // lines outside are transparent
  const uint16_t* image;        // width x height chip pixels; null: skipped
};
constexpr int kScreenPictures = 20;
extern ScreenPicture g_ScreenPictures[kScreenPictures];
extern int32_t g_ScreenPictureCount;
void Nvbg_ClearPictures();
// The entry's index x 7; a picture beyond the 20 of a step is dropped (-1).
int32_t Nvbg_QueuePicture(const ScreenPicture* picture);
void Nvbg_DrawPictures();

// --- Sights ----------------------------------------------------------------------------------------
extern const uint16_t kNvSightImages[2][16 * 16];
extern int32_t g_NvSightBlink[2];
void Nvbg_DrawSight(int32_t x, int32_t y, int32_t player, int32_t width, int32_t height);

}  // namespace lorv
