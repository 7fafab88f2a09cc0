// The locked back buffer and the gated entry points of the rasterizer.
#include <cstring>

#include "arena/display/display.h"
#include "arena/display/raster/raster.h"
#include "arena/display/raster/raster_common.h"

namespace arena {

using namespace plat::ddraw;

// Indexed by level, row parity and address modulo 4; the entry is added to the colour index.
// Colour 0x0210 is index 0x10 at level 2: even rows hold 0x11, 0x10, 0x11, 0x10 and odd rows 0x10,
// 0x11, 0x10, 0x11.
const uint8_t DitherPatterns[kDitherLevels][2][4] = {
    {{0, 0, 0, 0}, {0, 0, 0, 0}},  // none
    {{0, 1, 0, 1}, {0, 0, 0, 0}},  // 1 in 4
    {{1, 0, 1, 0}, {0, 1, 0, 1}},  // 2 in 4
    {{1, 0, 1, 0}, {1, 1, 1, 1}},  // 3 in 4
    {{1, 1, 1, 1}, {1, 1, 1, 1}},  // all
};

const uint8_t TextureOrientation[16] = {0, 1, 4, 5, 7, 6, 3, 4, 2, 3, 6, 7, 3, 4, 7, 6};

// --- Lock ------------------------------------------------------------------------------------

int Ras_LockBackBuffer() {
  // Without a back surface (after a display error released it) there is nothing
  // to lock: the frame is treated like a refused lock.
  if (!g_BackSurface) return 0;
  // DirectDraw checks the size field, so it must be set before Lock.
  BackBuffer.description.dwSize = sizeof(DDSURFACEDESC);
  if (g_BackSurface->Lock(nullptr, &BackBuffer.description, DDLOCK_WAIT, nullptr) != DD_OK) return 0;
  // The rasterizer writes one byte per pixel, so another depth is refused. The lock has already
  // succeeded here and must be released before 0 is returned.
  if (BackBuffer.description.ddpfPixelFormat.dwRGBBitCount != 8) {
    g_BackSurface->Unlock(nullptr);
    return 0;
  }
  // The address holds until Unlock and may differ at the next lock, so address, pitch and row
  // offsets are taken anew each time.
  BackBuffer.surface = static_cast<uint8_t*>(BackBuffer.description.lpSurface);
  BackBuffer.pitch = BackBuffer.description.lPitch;
  for (int32_t r = 0; r < 480; ++r) BackBuffer.rowOffsets[r] = r * BackBuffer.pitch;
  return 1;
}

void Ras_UnlockBackBuffer() {
  if (g_BackSurface) g_BackSurface->Unlock(nullptr);
}

// --- Gates -------------------------------------------------------------------------------------

void Ras_DrawFlatPolygon(uint32_t colour, const ScreenCorner* corners) {
  if (!g_DrawThisFrame) return;
  // A repeated last corner marks a triangle, which is drawn from the first three corners alone.
  if (raster::LoadCorner(corners, 2) == raster::LoadCorner(corners, 3)) {
    Ras_FlatTriangle(colour, corners);
  } else {
    Ras_FlatQuad(colour, corners);
  }
}

void Ras_DrawDitheredPolygon(uint32_t colour, const ScreenCorner* corners) {
  if (!g_DrawThisFrame) return;
  if (raster::LoadCorner(corners, 2) == raster::LoadCorner(corners, 3)) {
    Ras_DitheredTriangle(colour, corners);
  } else {
    Ras_DitheredQuad(colour, corners);
  }
}

// The surface and pitch are read at the moment of the call, so the back buffer must be locked by
// then. With g_DrawThisFrame at 0 the call does nothing.
#define RAS_GATE(Gate, Routine)                                             \
  void Gate(const RasterParams* params, const ScreenCorner* corners) {      \
    if (!g_DrawThisFrame) return;                                           \
    Routine(BackBuffer.surface, BackBuffer.pitch, corners, params);         \
  }

RAS_GATE(Ras_DrawTexturedQuad, Ras_TexQuadKeyed)
RAS_GATE(Ras_DrawBackedTexturedQuad, Ras_TexQuadBacked)
RAS_GATE(Ras_DrawDitheredTexturedQuad, Ras_TexQuadBackedDithered)
RAS_GATE(Ras_DrawOpaqueTexturedQuad, Ras_TexQuadOpaque)
RAS_GATE(Ras_DrawFloorTile, Ras_TexQuadFloor)
RAS_GATE(Ras_DrawScaledSprite, Ras_ScaleImage16)
RAS_GATE(Ras_BlitImage, Ras_CopyImage)
RAS_GATE(Ras_BlitImageHalf, Ras_CopyImageHalf)
RAS_GATE(Ras_BlitImageDouble, Ras_CopyImageDouble)
RAS_GATE(Ras_BlitStencil, Ras_CopyStencil)
RAS_GATE(Ras_BlitStencilHalf, Ras_CopyStencilHalf)
RAS_GATE(Ras_FillRowColors, Ras_FillRows)
RAS_GATE(Ras_FillRowColorsHalf, Ras_FillRowsHalf)

#undef RAS_GATE

}  // namespace arena
