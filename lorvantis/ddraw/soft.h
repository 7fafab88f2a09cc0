// The software back end of `patrol`: the sprite command list of the 3D front end
// drawn into a locked DirectDraw surface through the rasterizer library's table of
// 27 routines (platform/dize). This side works per command: it walks the linked
// list, turns each command into a screen quad of the output (the 352 x 240 logical
// screen shifted by 16 and doubled at 640 x 480), and picks the rasterizer routine
// and colour: palette indices matched from the base palette in 8 bits, and in 16
// bits pixels looked up in the colour table learnt from the display driver through
// GDI whenever a display mode is set (with the darken and red-tint tables of the
// screen filters).
#pragma once

#include <cstdint>

#include "lorvantis/front/p3d.h"
#include "platform/dize/dize.h"

namespace lorv {

using ScreenQuad = plat::dize::ScreenQuad;
using ScreenPoint = plat::dize::ScreenPoint;

// The rasterizer's routines (filled by DIZE_Init at every Soft_InitRasterizer).
extern plat::dize::RasterTable g_RasterTable;

// Console colour to 16-bit surface pixel; entries 32768-65535 repeat 0-32767.
extern uint16_t Colour16Table[65536];
// 16-bit pixel to the pixel of its colour halved, and to its colour with green and
// blue halved (the two screen filters).
extern uint16_t DarkenTable16[65536];
extern uint16_t RedTintTable16[65536];

// A recoloured copy of one texture while it is drawn (white silhouettes).
constexpr uint32_t kSilhouetteBytes = 131072;
extern uint8_t g_SilhouetteBuffer[kSilhouetteBytes];

// The state of one walk of the command list.
struct CommandWalk {
  DrawCommand* list;
  const TextureEntry* textures;
  uint8_t* target;
  int32_t pitch;
  int16_t originX, originY;   // local origin, (0, 0) at the start of every walk
  DrawCommand* returnPoint;   // of a call (jump mode 2); null before any
};
extern CommandWalk g_CommandWalk;

// Walks stop after this many commands (a list that links back on itself).
constexpr int32_t kMaxCommandsPerWalk = 4 * kCommandSlots;

// Prepares the rasterizer for an output of width x height at 8 or 16 bits: the
// output size and clip of the display model (g_DisplayOutput) and the whole output
// as the clip; with 16 bits the three colour tables are learnt through picture
// surface A (when a DIB section cannot be made, they are made from the surface's
// pixel format instead; when its device context or lock fails, a table keeps what
// it held).
void Soft_InitRasterizer(int32_t width, int32_t height, int32_t bitsPerPixel);
// The rasterizer's target slot.
void Soft_SetTarget(uint8_t* target, int32_t pitch);
// The rasterizer's clear slot of the current depth: the whole output area.
void Soft_ClearTarget(uint8_t* target, int32_t pitch, uint32_t colour);

// Walks and draws the linked list from its head command (null: nothing, 0); returns
// the number of commands visited. The list is a command buffer of the front end's
// size: a link or a step past it, a return without a call, or more than
// kMaxCommandsPerWalk commands end the walk. Textures are indexed in a table of
// kTextureEntries rows; a command naming one past it draws nothing.
int32_t Soft_RunCommandList(DrawCommand* list, const TextureEntry* textures, uint8_t* target, int32_t pitch);

// The per-type handlers of the walk (types 0, 1, 2, 4, 5, 6 and 10; the others do
// nothing).
void Soft_CmdNormalSprite(const DrawCommand* command);
void Soft_CmdScaledSprite(const DrawCommand* command);
void Soft_CmdDistortedSprite(const DrawCommand* command);
void Soft_CmdPolygon(const DrawCommand* command);
void Soft_CmdPolyline(const DrawCommand* command);
void Soft_CmdLine(const DrawCommand* command);
void Soft_SetCommandOrigin(const DrawCommand* command);
void Soft_CmdNop(const DrawCommand* command);

// A logical point of a command in output pixels: ((x + origin x - 16) << s,
// (y + origin y) << s) in 16-bit arithmetic, s = 1 when rendering 640 x 480.
ScreenPoint Soft_OutputPoint(int16_t x, int16_t y);
// The quads of the command kinds (output pixels).
ScreenQuad Soft_BuildNormalQuad(const DrawCommand* command);
ScreenQuad Soft_BuildScaledQuad(const DrawCommand* command);
ScreenQuad Soft_BuildZoomedQuad(const DrawCommand* command);
ScreenQuad Soft_BuildFourCorners(const DrawCommand* command);
// Start and end of a zoomed sprite along one axis: anchor mode 0 (the position is
// the start), 1 (the centre) or 2 (the end).
int16_t Soft_AnchorStart(int16_t position, int16_t size, int32_t mode);
int16_t Soft_AnchorEnd(int16_t position, int16_t size, int32_t mode);

// The textured drawing of command types 0-2: flat textures, white silhouettes,
// mesh and transparency pick the routine.
void Soft_DrawTexturedQuad(const ScreenQuad* quad, const DrawCommand* command);

// The palette index of a flat command's colour in 8 bits: the nearest of base
// palette entries 1-157 (entry 0 when none is within reach).
uint8_t Soft_NearestBaseColour(const DrawCommand* command);
uint8_t Soft_NearestBaseColourOf(uint16_t colour);
// Colour16Table[colour] of a flat command.
uint16_t Soft_Colour16(const DrawCommand* command);
// The nearest of the fixed text colours (palette entries 160-207) to a console colour.
uint8_t Soft_NearestTextColour(uint16_t colour);

// Fills the silhouette buffer with the texture's shape in one colour (texels that
// are not 0 take the colour) and points the copy at it. 0, or 1 (nothing changed)
// when the texture does not fit the buffer (131072 8-bit or 65536 16-bit texels) or
// has no texels.
int32_t Soft_SilhouetteTexture8(TextureEntry* copy, uint8_t colour);
int32_t Soft_SilhouetteTexture16(TextureEntry* copy, uint16_t colour);

}  // namespace lorv
