// The 2D cell and sprite layer between the console-style drawing of the game
// (draw lists, the floor list, sprite commands, sprite characters) and the
// rasterizer (raster.h):
//   - face entries: one face of the depth-sorted draw lists, drawn by the
//     routine that the model set and the dither option choose;
//   - floor walkers: the FloorList's tiles, textured or in flat colours;
//   - image wrappers: images, sprites, glyphs and colour bars given for one
//     screen size, halved in 320 x 240 (or doubled in 640 x 480 where a picture
//     was made for 320 x 240);
//   - character conversion: sprite characters of the sprite memory resampled
//     to power-of-two textures in TexelMemory (texels.h), 4-bit characters into
//     16-bit texels, 16-bit texels into 8-bit polygon textures.
//
// All drawing goes through the gates of raster.h, so nothing is drawn while
// g_DrawThisFrame is 0; the conversions are memory work and always run.
//
// Built in gfx2d.cpp; the flat floor's ring and colour tables in
// floor_colours.cpp.
#pragma once

#include <array>
#include <cstdint>

#include "arena/display/raster/raster.h"

namespace arena {

// --- Face entries ------------------------------------------------------------------------------
// Filled by the draw task before every face entry call: mode = the draw record's
// mode byte, colour = its colour word, size and texels from the character
// tables, transparent = the character's routine flag; the corners point at the
// record's four packed corners (+12).
extern RasterParams FaceParams;
extern const ScreenCorner* FaceCorners;

// Model set "Pravo" (g_ModelSet 0): the keyed quad when transparent is non-zero,
// else the opaque one. Model set "Original": the backed quad, or with dither on
// (bit 0 of g_DitherMode) the dithered backed quad. A and B behave the same.
void Gfx_DrawTexturedFaceA();
void Gfx_DrawTexturedFaceB();
// FaceParams.colour as a flat polygon; with model set "Original" and dither on,
// as a dithered polygon (the level in bits 8-15).
void Gfx_DrawFlatFace();

// --- Floor walkers -----------------------------------------------------------------------------
// The FloorList (WorkRam): a 16-bit byte count, then 16-bit indices of list A's
// rows (8 bytes each: depth, record address); each record holds the tile number
// (16-bit, +8) and the four corners (+12).
constexpr uint32_t kFloorList = 0xD0000;
constexpr uint32_t kListARows = 0xA0000;
constexpr uint32_t kListARowCount = 2048;
constexpr uint32_t kFloorTileBytes = 1024;
constexpr uint32_t kRingBorderTile = 256;
constexpr uint32_t kOutsideTile = 257;

// Non-zero for the tiles on the border of the 16 x 16 tile grid.
extern const std::array<uint8_t, 256> FloorRingFlags;
// Colour offsets 0-4 of the flat floor, by stage x 256 + tile, for the stages
// 1-9 (stage 0 and numbers above 9 read block 0, all 0); palette index =
// offset + 21.
constexpr int kFloorColourStages = 10;
extern const std::array<uint8_t, kFloorColourStages * 256> FloorColours;

// The tile drawn by Gfx_DrawFloorQuad (mode 2, colour 0, 32 x 32) and the colour
// drawn by Gfx_DrawFloorFlatQuad; both at FaceCorners.
extern RasterParams FloorQuadParams;
extern uint8_t FloorFlatColour;

// Both walk the FloorList from its last entry to its first and then set its
// byte count to 0. Textured: tile t, or tile 257 for t >= 256. Flat (stage
// number in the low byte of r4): tile 257 for t >= 256, the ring-border tile
// 256 for a border tile, else the stage's flat colour.
void Gfx_DrawFloorTextured();
void Gfx_DrawFloorFlat();
void Gfx_DrawFloorQuad();      // Ras_DrawFloorTile(FloorQuadParams, FaceCorners)
void Gfx_DrawFloorFlatQuad();  // Ras_DrawFlatPolygon(FloorFlatColour, FaceCorners)

// --- Image wrappers ------------------------------------------------------------------------------
// Each builds its own RasterParams (mode 0, colour 0, size = height x 65536 +
// width) and picks full or half size by BackBuffer.lowResolution.
//
// A sprite character stretched over the quad (Ras_DrawScaledSprite, 16-bit
// texels): texels at TexelMemory + 16 u for u >= 0x6000 or in main mode 9, else
// at the 4-bit characters' place 32 (u - 0x4000). A unit below 0x4000 outside
// main mode 9 names no converted character and draws nothing.
void Gfx_DrawScaledChar(uint16_t unit, int32_t width, int32_t height, const ScreenCorner* corners);
// A width x height 8-bit image at P0 (mirrored when P1 lies left of P0).
void Gfx_BlitImage(const void* texels, const ScreenCorner* corners, int32_t width, int32_t height);
// The same for an image at a byte offset of TexelMemory; one that would reach
// past the texel store is not drawn.
void Gfx_BlitTexels(uint32_t offset, int32_t width, int32_t height, const ScreenCorner* corners);
// An image record (32-bit size word, height x 65536 + width, then the texels) at
// (x, y), never mirrored.
void Gfx_DrawHiresImage(const void* image, int32_t x, int32_t y);
// Full or half size as Gfx_BlitImage; mirrored when P1 lies left of P0.
void Gfx_DrawHiresSprite(const void* texels, int32_t width, int32_t height, const ScreenCorner* corners);
// A picture made for 320 x 240: in 640 x 480 every texel doubled at the corners
// as given; in 320 x 240 at full size at P0 and P1 halved.
void Gfx_DrawLowresSprite(const void* texels, int32_t width, int32_t height, const ScreenCorner* corners);
// A 32 x 32 one-colour glyph in colour bits 0-7 (half size in 320 x 240).
void Gfx_DrawGlyph(const uint8_t* texels, const ScreenCorner* corners, uint32_t colour);
// Rows filled with the 32-bit colours of the list between P0 and P1 (the width
// is not used; half size in 320 x 240).
void Gfx_FillRowColors(const uint32_t* colours, int32_t width, int32_t height, const ScreenCorner* corners);

// Empty; called by Spr_EndFrame.
void Gfx_EndFrameHook();

// --- Character conversion ----------------------------------------------------------------------------
// Resampling state: per destination column its source column, per destination
// row its source texel offset (row x source width, kept in 16 bits).
constexpr int kColumnSamples = 128;
constexpr int kRowSamples = 640;
extern uint16_t ColumnSamples[kColumnSamples];
extern uint16_t RowSamples[kRowSamples];

// The resampling routines by destination width (slots 4, 8, 16, 32, 64 and 128
// filled, the others empty): [0] writes 16-bit texels, [1] 8-bit texels
// (counting the zero bytes). Each takes the destination height.
using ResampleRoutine = void (*)(int32_t rows);
constexpr int kResampleSlots = 129;
extern ResampleRoutine ResampleRoutineTable[2][kResampleSlots];
void Gfx_InitResampleTables();

// The decode scratch of the 4-bit conversion: 16-bit texels at WorkRam 0x4000
// (the start of the sprite memory), at most the sprite memory's 512 KB.
constexpr uint32_t kDecodeScratch = 0x4000;
constexpr uint32_t kDecodeScratchBytes = 0x80000;

// A 4-bit character at spriteBase + 8 u (two pixels a byte, high nibble first,
// in the console byte order) into 16-bit texels at TexelMemory + 32 (u -
// 0x4000): a pixel p != 0 takes the value of ColorRam entry bank + p, 0 stays 0.
// Nothing is converted for a unit below 0x4000 (it has no place in TexelMemory),
// a destination size without a routine, or a character larger than the scratch.
void Gfx_ConvertChar4(uint8_t* spriteBase, uint16_t unit, int32_t bank, int32_t sourceWidth, int32_t sourceHeight,
                      int32_t destWidth, int32_t destHeight, int32_t widthShift, int32_t heightShift);
// 16-bit texels at sourceBase + 8 x unit (the palette index in each low byte)
// into an 8-bit polygon texture at TexelMemory + 16 x unit; 1 when a resulting
// texel is 0, else 0 (also when nothing could be converted).
int Gfx_ConvertTexture8(uint8_t* sourceBase, uint16_t unit, int32_t sourceWidth, int32_t sourceHeight,
                        int32_t destWidth, int32_t destHeight, int32_t widthShift, int32_t heightShift);

// Test support: the layer's records as at program start.
void Gfx_ResetForTests();

}  // namespace arena
