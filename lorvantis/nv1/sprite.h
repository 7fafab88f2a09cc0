// The sprite-command interpreter of the NV1 build and its textured sprite quad. The
// front end's command list (lorvantis/front/p3d.h) is walked in list order from its
// head: each command's corners are converted from the 352 x 240 game screen to the
// output, sprites become textured quads whose texels are converted on the way (with a
// level of detail chosen by the quad's size on the screen), polygons, polylines and
// lines become flat, solid or gradient primitives, with the colour fade and the
// Gouraud approximation of this build (a tint, a raster preset and four corner
// weights).
//
// The front end of both builds names a sprite's texture by its index in the game's
// texture table (P3d_InitScreen), not by an address: the texels and their size come
// from that entry. 8-bit texels index the 8-bit screen palette of the game (base
// palette 0-159, background colours 208-247), which each walk takes into the sprite
// colour table in the chip's form; with no colour-table base given, that table is the
// base of the colour banks.
#pragma once

#include <cstdint>

#include "lorvantis/front/p3d.h"
#include "lorvantis/nv1/draw_types.h"

namespace lorv {

// --- The walk ------------------------------------------------------------------------------
// Returns the commands visited (skipped ones included); a null list, or a first
// command that ends the list, visits none. A walk that would visit more commands than
// the list has slots stops there (a list without its end command, or a loop).
int32_t Nvc_RunCommandList(const void* list, const void* colourTableBase, uint16_t fadeBase, uint16_t fadeFactor,
                           int32_t spriteDetail, const NvImage* preparedTextures);

// The sprite colour table: 2048 chip colours; entries 0-255 the screen palette.
constexpr int kNvSpriteColours = 2048;
extern uint16_t g_NvSpriteColours[kNvSpriteColours];

// The walk state (one walk at a time); the origin keeps its value between walks.
struct NvWalkState {
  const uint8_t* listBase;
  const uint16_t* colourBase;
  uint16_t fadeBase;
  uint16_t fadeFactor;
  int32_t spriteDetail;
  const NvImage* prepared;
  int32_t originX, originY;
  int32_t scaleX, scaleY;  // 16.16 output pixels per game-screen pixel
  int32_t pendingReturn;  // the slot a return goes to; -1: no call is open
};
extern NvWalkState g_NvWalk;
extern uint16_t g_NvLastTint;  // the tint of the last Gouraud approximation

// The handlers of NvCommandTable (by control bits 0-3).
using NvCommandHandler = void (*)(const DrawCommand* command);
extern const NvCommandHandler NvCommandTable[16];

// --- Pieces of the walk, for tests ---------------------------------------------------------------
// ((value + origin) x scale) >> 16 as a signed 16-bit value.
int16_t Nvc_ConvertX(int32_t value);
int16_t Nvc_ConvertY(int32_t value);
void Nvc_NormalCorners(const DrawCommand* command, NvCorners out);
void Nvc_ScaledCorners(const DrawCommand* command, NvCorners out);
void Nvc_FourCorners(const DrawCommand* command, NvCorners out);
void Nvc_LineCorners(const DrawCommand* command, NvCorners out);
// The rectangle of a zoom-point sprite before conversion.
void Nvc_ZoomPointRect(const DrawCommand* command, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);
uint16_t Nvc_FadeColour(uint16_t colour);
// Four console colours (A, B, C, D) to a raster mode, a tint and four weights in the
// corner order p0..p3 = A, D, B, C (weights[0] corners 0 and 1, weights[1] 2 and 3).
int32_t Nvc_GouraudToWeights(const uint16_t gouraud[4], uint16_t* tint, uint32_t weights[2]);

// --- The textured sprite quad ------------------------------------------------------------------------
constexpr uint16_t kHintLodMask = 0x000F;
constexpr uint16_t kHintMarker = 0x0010;
constexpr uint16_t kHintCoarse = 0x0200;
constexpr uint16_t kHintLodAlways = 0x4000;
constexpr uint16_t kHintPrepared = 0x8000;

int32_t Nvc_Pow2Size(int32_t n);
uint32_t Nvc_EdgeLength2(uint32_t a, uint32_t b);
// The level-of-detail rule `rule` for a size s and the squared extent e (at least 4).
int32_t Nvc_LodSize(int32_t rule, int32_t s, uint32_t e);
int32_t Nvc_EdgeAngle(int32_t dx, int32_t dy);
void Nvc_Widen(NvCorners corners, uint16_t hint);

void Nvc_SpriteQuad(NvCorners corners, const NvSpriteTexture* texture, int32_t flip, uint16_t weight,
                    uint16_t* palette);
void Nvc_SpriteQuadShaded(NvCorners corners, const NvSpriteTexture* texture, int32_t flip, const uint32_t weights[2],
                          uint16_t* palette);
void Nvc_SpriteQuadB(NvCorners corners, const NvSpriteTexture* texture, int32_t flip, uint16_t weight,
                     uint16_t* palette);

}  // namespace lorv
