// The software rasterizer: the locked 8-bit back buffer, the gated entry points
// through which the rest of the program draws, and the routines behind them
// (flat and dithered polygons, scaled sprites and unscaled images, stencils and
// row fills, affine textured quads).
//
// Target: the BackBuffer record (display.h). It is locked once per frame around
// the whole game pass; every gate does nothing while g_DrawThisFrame is 0, and
// otherwise hands BackBuffer.surface and BackBuffer.pitch to one routine. The
// routines read the clip size and the row offsets from BackBuffer themselves.
//
// Conventions shared by every routine:
//   - Corners are ScreenCorner words: signed 16-bit x in the low half, signed
//     16-bit y in the high half, whole pixels, origin top-left. Comparing two
//     corners as signed 32-bit words orders them by y, then by the unsigned low
//     half.
//   - A row y is drawn only when 0 <= y < height (an unsigned test, so negative
//     rows are skipped); rows above the screen are still stepped one by one.
//   - Columns are clipped to 0 <= x < width.
//   - Floats become integers by rounding to nearest with ties to even; 16.16
//     texture coordinates become texel indices by an arithmetic shift right by 16.
//   - Both end rows and both end columns of a polygon are drawn (no fill rule, no
//     sub-pixel correction).
//
// The routines live by kind: the back buffer and the gates in backbuffer.cpp,
// polygons in flat_raster.cpp, images, stencils and row fills in
// image_raster.cpp, textured quads in texquad_raster.cpp.
#pragma once

#include <cstdint>

namespace arena {

// --- Packed screen corner ------------------------------------------------------------------
using ScreenCorner = uint32_t;
constexpr ScreenCorner MakeCorner(int32_t x, int32_t y) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x);
}
constexpr int32_t CornerX(ScreenCorner c) { return static_cast<int16_t>(c & 0xFFFF); }
constexpr int32_t CornerY(ScreenCorner c) { return static_cast<int16_t>(c >> 16); }

// --- Parameter record of the textured and image routines (the caller owns it) -------------
struct RasterParams {
  uint8_t mode;          // corner rotation 0-3 of the textured quads
  uint32_t colour;       // bits 0-7 palette index, bits 8-15 dither level 0-4
  uint32_t size;         // width in bits 0-15, height in bits 16-31
  const void* texels;    // first texel; for the row fills the 32-bit row colours
  uint32_t transparent;  // face records only: non-zero when the texture has texels 0
};
constexpr uint32_t RasterWidth(const RasterParams& p) { return p.size & 0xFFFF; }
constexpr uint32_t RasterHeight(const RasterParams& p) { return p.size >> 16; }

// --- Dither levels ---------------------------------------------------------------------------
// Byte k of a row pattern is added to the palette index of a pixel whose column is
// k modulo 4; [level][row parity][k].
constexpr int kDitherLevels = 5;
extern const uint8_t DitherPatterns[kDitherLevels][2][4];

// --- Texture orientation by the quad sort code -----------------------------------------------
// Bit 0: edge a-b runs down the texture's rows; bit 1: columns taken from the last
// backwards; bit 2: rows taken from the last upwards.
extern const uint8_t TextureOrientation[16];

// --- Lock ----------------------------------------------------------------------------------------
// Locks the back surface (whole surface, waiting while busy) and fills the surface
// pointer, the pitch and the 480 row offsets. 1 on success; 0 when the lock fails,
// when the surface is not 8 bits per pixel (it is unlocked again) or when there is
// no back surface.
int Ras_LockBackBuffer();
void Ras_UnlockBackBuffer();

// --- Gates (nothing happens while g_DrawThisFrame is 0) ------------------------------------
// Flat: colour bits 0-7; the triangle of the first three corners when the third and
// fourth are equal, else the quad.
void Ras_DrawFlatPolygon(uint32_t colour, const ScreenCorner* corners);
// Dithered: colour bits 0-7 and the level in bits 8-15.
void Ras_DrawDitheredPolygon(uint32_t colour, const ScreenCorner* corners);
void Ras_DrawTexturedQuad(const RasterParams* params, const ScreenCorner* corners);
void Ras_DrawBackedTexturedQuad(const RasterParams* params, const ScreenCorner* corners);
void Ras_DrawDitheredTexturedQuad(const RasterParams* params, const ScreenCorner* corners);
void Ras_DrawOpaqueTexturedQuad(const RasterParams* params, const ScreenCorner* corners);
void Ras_DrawFloorTile(const RasterParams* params, const ScreenCorner* corners);
void Ras_DrawScaledSprite(const RasterParams* params, const ScreenCorner* corners);
void Ras_BlitImage(const RasterParams* params, const ScreenCorner* corners);
void Ras_BlitImageHalf(const RasterParams* params, const ScreenCorner* corners);
void Ras_BlitImageDouble(const RasterParams* params, const ScreenCorner* corners);
void Ras_BlitStencil(const RasterParams* params, const ScreenCorner* corners);
void Ras_BlitStencilHalf(const RasterParams* params, const ScreenCorner* corners);
void Ras_FillRowColors(const RasterParams* params, const ScreenCorner* corners);
void Ras_FillRowColorsHalf(const RasterParams* params, const ScreenCorner* corners);

// --- Flat polygons (draw into BackBuffer) -----------------------------------------------------
void Ras_FlatTriangle(uint32_t colour, const ScreenCorner* corners);
void Ras_FlatQuad(uint32_t colour, const ScreenCorner* corners);
void Ras_DitheredTriangle(uint32_t colour, const ScreenCorner* corners);
void Ras_DitheredQuad(uint32_t colour, const ScreenCorner* corners);

// --- Images and sprites ------------------------------------------------------------------------
// 16-bit texels (low byte = index) stretched over columns x0..x1, rows y0..y3;
// mirrored when x1 < x0.
void Ras_ScaleImage16(uint8_t* surface, int32_t pitch, const ScreenCorner* corners, const RasterParams* params);
// w x h 8-bit image at P0; mirrored (laid out leftwards) when x0 > x1.
void Ras_CopyImage(uint8_t* surface, int32_t pitch, const ScreenCorner* corners, const RasterParams* params);
// Even texels of even rows at (x0 >> 1, y0 >> 1).
void Ras_CopyImageHalf(uint8_t* surface, int32_t pitch, const ScreenCorner* corners, const RasterParams* params);
// Every texel as a 2 x 2 block at P0.
void Ras_CopyImageDouble(uint8_t* surface, int32_t pitch, const ScreenCorner* corners, const RasterParams* params);
// Non-zero texels in (colour & 255), never mirrored.
void Ras_CopyStencil(uint8_t* surface, int32_t pitch, const ScreenCorner* corners, const RasterParams* params);
void Ras_CopyStencilHalf(uint8_t* surface, int32_t pitch, const ScreenCorner* corners, const RasterParams* params);
// h rows from the left corner of P0/P1, the span up to (not including) the right
// corner's column, row r in the r-th 32-bit colour of the list.
void Ras_FillRows(uint8_t* surface, int32_t pitch, const ScreenCorner* corners, const RasterParams* params);
void Ras_FillRowsHalf(uint8_t* surface, int32_t pitch, const ScreenCorner* corners, const RasterParams* params);

// --- Textured quads ------------------------------------------------------------------------------
// Texel 0 kept transparent.
void Ras_TexQuadKeyed(uint8_t* surface, int32_t pitch, const ScreenCorner* corners, const RasterParams* params);
// Texel 0 written as index 0.
void Ras_TexQuadOpaque(uint8_t* surface, int32_t pitch, const ScreenCorner* corners, const RasterParams* params);
// Corner order mode XOR 2; texel 0 shows (colour & 255).
void Ras_TexQuadBacked(uint8_t* surface, int32_t pitch, const ScreenCorner* corners, const RasterParams* params);
// Corner order mode XOR 2; texel 0 shows the dithered colour of the level in bits 8-15.
void Ras_TexQuadBackedDithered(uint8_t* surface, int32_t pitch, const ScreenCorner* corners,
                               const RasterParams* params);
// One 32 x 32 floor tile (its transposed copy lies kFloorCopyOffset bytes after it);
// rows wrap, every pixel is written.
constexpr uint32_t kFloorCopyOffset = 264192;
void Ras_TexQuadFloor(uint8_t* surface, int32_t pitch, const ScreenCorner* corners, const RasterParams* params);

}  // namespace arena
