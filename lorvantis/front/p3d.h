// The 3D front end and the sprite command list. The game draws everything that is
// not a background plane or a text cell as console-style sprite commands: models are
// transformed by the current matrix, projected, culled and emitted one command per
// visible polygon (P3d_DrawModel); billboards are emitted as one rotated, anchored
// quadrilateral (P3d_DrawSprite). Every command gets a depth node; at the end of each
// game step P3d_EndFrame sorts the nodes (three stable bucket passes, far first) and
// chains the commands through their link words between a fixed head command and a
// fixed end command. The build's back end walks that chain from the head and draws.
//
// The logical screen is 352 x 240; its visible part is x 16 to 335.
#pragma once

#include <cstdint>

#include "lorvantis/front/model.h"

namespace lorv {

// The console's 32-byte sprite command. Links count 8-byte units from the start of
// the command buffer: a command at slot k has link 4k (the low two bits are ignored).
struct DrawCommand {
  uint16_t control;   // bit 15 end; bits 12-14 jump mode; 8-11 zoom point; 4-5 flip; 0-3 type
  uint16_t link;
  uint16_t drawMode;  // bit 8 mesh
  uint16_t colour;    // console colour of flat commands; 0xFBB4 = white silhouette
  uint16_t texture;   // index into the texture table
  uint16_t size;      // normal sprites: bits 8-15 width / 8, bits 0-7 height
  int16_t ax, ay;
  int16_t bx, by;
  int16_t cx, cy;
  int16_t dx, dy;
  uint32_t spare;
};
static_assert(sizeof(DrawCommand) == 32);

constexpr uint16_t kCommandEnd = 0x8000;
constexpr uint16_t kCommandHead = 0x5000;     // jump without drawing
constexpr uint16_t kCommandJump = 0x1000;     // jump mode 1: draw, then follow the link
constexpr uint16_t kCommandSize16x16 = 0x0210;

// The 16-byte depth-sort node.
struct DepthNode {
  DepthNode* next;
  int32_t depth;  // integer depth plus the layer bias
  DrawCommand* firstCommand;
  DrawCommand* lastCommand;
};
static_assert(sizeof(DepthNode) == 16, "the node layout needs 4-byte pointers");

struct ScreenVertex {
  int16_t x, y;   // logical screen
  int32_t depth;  // integer depth; 0 for points nearer than the near distance
};
static_assert(sizeof(ScreenVertex) == 8);

// A billboard position: x and y are screen offsets from the projection centre (not
// divided by depth), z the depth; size >= 0 scales the texture's own size, a negative
// size is a size in world units, projected.
struct SpritePosition {
  float x, y, z;
  float size;
};

// One texture of the game's texture table. The back end draws from it; the front end
// reads its size for sprites.
struct TextureEntry {
  int16_t width;
  int16_t height;
  const void* pixels;  // 8-bit palette indices or 16-bit surface pixels, rows of width texels
  uint32_t flags;      // bit 0: texels of value 0 are transparent; bit 1: drawn as a flat quad
  uint32_t spare;
};
static_assert(sizeof(TextureEntry) == 16, "the texture rows are copied by byte counts of 4-byte pointers");

constexpr int kCommandSlots = 1920;  // including the head (slot 0) and the end (slot 1)
constexpr int kDepthNodes = 3000;

using FrameCallback = void (*)();

struct CommandListState {
  DrawCommand command[kCommandSlots];
  int32_t writeSlot;           // next free slot (from 2)
  DrawCommand* lastCommand;    // the command most recently emitted
  DepthNode node[kDepthNodes];
  uint16_t nodeCount;
  int32_t layerBias;           // 16.16: 0x30000 at each reset, lowered by 0x10000 per P3d_SetProjection
  int32_t previousDepth;       // of the last polygon emitted; 30000 at each reset
  const TextureEntry* textureTable;
  FrameCallback frameCallback;
  // Submissions refused because the buffer or the node array was full, since start-up.
  uint32_t refusedCommands;
};
extern CommandListState g_CommandList;

struct ProjectionState {
  uint16_t screenWidth, screenHeight;  // logical screen
  uint16_t halfWidth, halfHeight;
  uint16_t centreX, centreY;           // projection centre
  uint16_t fieldOfView;                // 65536 per turn
  float focalLength;                   // read by the game for its own projections
  uint16_t nearMode;                   // initial 1
  float nearDistance;
  float farDistance;
};
extern ProjectionState g_Projection;

// The head of the linked list (the start that the back end walks from).
inline DrawCommand* P3d_ListStart() { return &g_CommandList.command[0]; }

// Screen start-up: texture table, matrix stack and list reset, the logical resolution
// (index bits 2-3 width 320/352/640/704, bits 0-1 height 224/240/256/0, bit 4 doubles
// the height), projection centre, field of view 0x2AAA and the default priorities.
void P3d_InitScreen(uint16_t resolutionIndex, const TextureEntry* textureTable, int32_t ignored);
void P3d_SetFrameCallback(FrameCallback routine);
// Focal length = half-width / tan(angle / 2) by the table sine and cosine; also the
// view distance of both rotation parameter sets; then the near mode is applied again.
void P3d_SetFieldOfView(uint16_t angle);
// Near distance = focal length * 0.5 (mode 1), 0.25 (2), 0.125 (3), 0.5 (any other).
void P3d_SetNearMode(uint16_t mode);
// The first four values are not read. Lowers the layer bias by one layer, so that
// everything emitted afterwards in this step sorts in front of what came before; the
// projection centre := (centreX, centreY); far := range + near.
void P3d_SetProjection(int16_t x, int16_t y, int16_t width, int16_t height, int16_t range, uint16_t centreX,
                       uint16_t centreY);
// Draws the model by the current matrix. A model with more vertices than the
// per-model arrays hold draws nothing.
void P3d_DrawModel(const ModelHeader* model);
void P3d_DrawSprite(const SpritePosition* position, const PolygonAttribute* sprite, uint16_t angle);
// End of step: the frame callback, sort and link, list reset. The reset rewrites only
// the head and end control words, so the chain just linked stays intact for the
// composition that follows.
void P3d_EndFrame();

// The steps of the front end, for the builds' own use and for tests.
ScreenVertex P3d_ProjectVertex(const float view[3]);
bool P3d_QuadOnScreen(const ScreenVertex* a, const ScreenVertex* b, const ScreenVertex* c, const ScreenVertex* d);
void P3d_ResetList();
void P3d_SortAndLink();
// The link word of a command: its 8-byte offset from the list start.
uint16_t P3d_LinkOf(const DrawCommand* command);
// The command a link word names.
DrawCommand* P3d_CommandAt(uint16_t link);

}  // namespace lorv
