// The geometry pipeline: polygon models are transformed through the current
// matrix of a matrix stack (matrix.h), projected with a fixed perspective,
// culled, shaded and appended as screen-space draw records to one of two draw
// lists - list A (stack 1: the stage objects and fighter 1) or list B (stack 2:
// fighter 2). Every appended face also goes into a depth bucket, so that the
// draw task (draw_task.h) paints the faces from far to near without sorting. A
// third, unsorted index list, the FloorList, carries the floor tiles and the
// faces of fixed-point models.
//
// Also here: the stage floor (a 16 x 16 tile square with a skirt on each side,
// generated each frame), the stage lights and the face shading of the
// "Original" model set.
//
// The draw routines are native code called by translated code with the model
// address in r4; they work on fixed areas of WorkRam. Offsets below are WorkRam
// image offsets (memory.h): 8- and 16-bit items at the position all code reads
// and writes. Record addresses stored in WorkRam words are native addresses.
//
// Room: a list's faces beyond its record or row room, FloorList entries beyond
// its room, and models of more than 256 vertices are dropped (the room of each
// area is given below); a full depth slice drops its further faces.
//
// The pipeline lives in geometry.cpp, the floor in floor.cpp, the lights and the
// "Original" shading in lights.cpp.
#pragma once

#include <cstdint>

#include "arena/display/geom/matrix.h"
#include "arena/display/raster/raster.h"

namespace arena {

// --- Projected vertices ---------------------------------------------------------------------
// 16 bytes: float camera x, float camera y, 32-bit depth (camera z rounded, 16.16
// units), 16-bit screen x, 16-bit screen y (together a ScreenCorner).
namespace vertex {
constexpr uint32_t kCameraX = 0;
constexpr uint32_t kCameraY = 4;
constexpr uint32_t kDepth = 8;
constexpr uint32_t kScreen = 12;
constexpr uint32_t kSize = 16;
}  // namespace vertex
constexpr int kVertexBufferEntries = 256;

// --- Draw records -------------------------------------------------------------------------------
// 32 bytes, written by the geometry and the floor, read by the draw task.
namespace draw_record {
constexpr uint32_t kKind = 0;           // 16-bit: 1 flat, 2 textured; others are never drawn
constexpr uint32_t kMode = 2;           // 16-bit: rasterizer mode byte
constexpr uint32_t kTextureSelect = 4;  // 16-bit: 0xFFFF the second character bank
constexpr uint32_t kColour = 6;         // 16-bit: flat or shaded colour, or texture colour offset
constexpr uint32_t kCharacter = 8;      // 16-bit: character (or floor tile) number
constexpr uint32_t kAttributeHigh = 10; // 16-bit: attribute byte D bits 24-31 (kept, not drawn)
constexpr uint32_t kCorners = 12;       // 4 x ScreenCorner; a triangle repeats its third corner
constexpr uint32_t kAttributeLow = 28;  // 16-bit: attribute byte D bits 16-23 (kept, not drawn)
constexpr uint32_t kSize = 32;
}  // namespace draw_record
constexpr uint16_t kRecordFlat = 1;
constexpr uint16_t kRecordTextured = 2;
constexpr uint16_t kSecondBank = 0xFFFF;

// --- Draw-list rows ------------------------------------------------------------------------------
// 8 bytes: the face's 32-bit depth (the nearest of its corners, 16.16) and the
// native address of its draw record.
namespace draw_row {
constexpr uint32_t kDepth = 0;
constexpr uint32_t kRecord = 4;
constexpr uint32_t kSize = 8;
}  // namespace draw_row

// --- The two lists --------------------------------------------------------------------------------
// Where each list keeps its words and areas, and what tells the lists apart.
struct DrawListState {
  int list;                 // 0 list A, 1 list B (the depth-bucket bytes)
  uint32_t records;         // first draw record
  uint32_t recordRoom;      // records
  uint32_t rows;            // DrawListRow array
  uint32_t rowRoom;         // rows
  uint32_t rowCount;        // 32-bit row count
  uint32_t nextFree;        // 32-bit native address of the next free record
  uint32_t textureSelect;   // 16-bit texture select copied into textured records
  uint32_t modelMode;       // 32-bit signed model mode
  uint32_t farLimit;        // 32-bit 16.16 depth of the farthest slice
  uint32_t vertices;        // projected-vertex buffer (256 entries)
  uint32_t fighterHandle;   // handle word of the fighter whose character decides the boss rule
  uint16_t colourBase;      // colour base of shaded faces
  MatrixStack* stack;
};
extern const DrawListState DrawListA;
extern const DrawListState DrawListB;

namespace wram {
constexpr uint32_t kRecordsA = 0xE1004;
constexpr uint32_t kRecordsB = 0xD9004;
constexpr uint32_t kRowsA = 0xA0000;
constexpr uint32_t kRowsB = 0xA4000;
constexpr uint32_t kRowCountA = 0x9F004;
constexpr uint32_t kRowCountB = 0x9F09C;
constexpr uint32_t kNextFreeA = 0x9F048;
constexpr uint32_t kNextFreeB = 0x9F04C;
constexpr uint32_t kTextureSelectA = 0x9EFFC;
constexpr uint32_t kTextureSelectB = 0x9EFFE;
constexpr uint32_t kModelModeA = 0x9E098;
constexpr uint32_t kModelModeB = 0x9E0F0;
constexpr uint32_t kFarLimitA = 0x9F0B0;
constexpr uint32_t kFarLimitB = 0x9F0B4;
constexpr uint32_t kVerticesA = 0xEE000;
constexpr uint32_t kVerticesB = 0xEF000;
// 16-bit colour base of the faces of fixed-point models.
constexpr uint32_t kFixedColourBase = 0x9EF80;
// The FloorList: a 16-bit byte count, then 16-bit list-A row indices (entry k at
// +2k, k from 1).
constexpr uint32_t kFloorList = 0xD0000;
// The four corner depths of the last floor tile tested (32-bit each).
constexpr uint32_t kFloorDepthScratch = 0x9F034;
// 32-bit 16.16 depth limit of Geo_DrawFloorLimited.
constexpr uint32_t kFloorDepthLimit = 0x9F0D0;
// The current light record: direction x, y, z (16.16 unit vector), ambient.
constexpr uint32_t kLightRecord = 0x9F418;
}  // namespace wram

constexpr uint32_t kRecordRoomA = 1663;
constexpr uint32_t kRecordRoomB = 1024;
constexpr uint32_t kRowRoomA = 2048;
constexpr uint32_t kRowRoomB = 1055;
// FloorList entries (each names a list-A row, so list A's row room bounds it).
constexpr uint32_t kFloorListRoom = kRowRoomA;

// Model modes: 0 cull back faces and shade; -1 every face unshaded into the
// farthest slice; any other value every face, shaded, bucketed by depth.
constexpr int32_t kModelModeCull = 0;
constexpr int32_t kModelModeFlatFar = -1;

// --- Depth buckets (one set shared by both lists) -----------------------------------------------
// Each list has 512 sub-lists, 1/64 unit deep each: a face of depth d goes to
// sub-list (far limit - d) >> 10, so 0 is the farthest slice and 511 the nearest
// (8.0 units in all). A sub-list holds a 16-bit byte count and up to 63 16-bit
// row indices (entry at byte c, c = 2, 4, ... 126).
// Mask word w covers sub-lists 2w and 2w + 1: byte 0 list A 2w, byte 1 list B
// 2w, byte 2 list A 2w + 1, byte 3 list B 2w + 1; a byte holds its sub-list's
// byte count (0 = empty).
constexpr int kDepthSubLists = 512;
constexpr int kDepthMaskWords = 256;
constexpr int kSubListEntries = 63;
constexpr uint16_t kSubListFull = 2 * kSubListEntries;  // 126
struct DepthSubList {
  uint16_t byteCount;
  uint16_t rows[kSubListEntries];
};
static_assert(sizeof(DepthSubList) == 128);
struct DepthBucketsRecord {
  uint32_t masks[kDepthMaskWords];
  DepthSubList lists[2][kDepthSubLists];  // list A's 512, then list B's
};
static_assert(sizeof(DepthBucketsRecord) == 1024 + 2 * 65536);
extern DepthBucketsRecord DepthBuckets;

// The mask byte of sub-list k of list (0 A, 1 B).
constexpr uint32_t DepthMaskShift(int list, int k) { return static_cast<uint32_t>(((k & 1) * 2 + list) * 8); }
// The bytes of a mask word that belong to list A and to list B.
constexpr uint32_t kMaskBytesA = 0x00FF00FF;
constexpr uint32_t kMaskBytesB = 0xFF00FF00;

// --- Lights and shading --------------------------------------------------------------------------
// 11 rows: direction x, y, z (a 16.16 unit vector), ambient (carried, not used
// for drawing); row s is the light of stage s.
constexpr int kLightRows = 11;
extern const int32_t LightTable[kLightRows][4];
// The light vector the models are shaded with: a copy of the current light
// record's direction that the camera step refreshes every frame.
extern int32_t LightVector[3];
// Scale of the float copy each list keeps of LightVector: a 16.16 unit vector
// dotted with a normal of length 65536 gives -15 to +15.
constexpr float kLightScale = 3.4901313e-09f;
// Shade offsets by index 0-32: [0] plain (dither off), [1] dithered (dither on).
// The low byte adds to the palette index, the high byte is the dither level.
constexpr int kShadeEntries = 33;
extern const uint16_t ShadeTables[2][kShadeEntries];

// Translated: the light row of the stage word (WorkRam 0x9E0AC) into the current
// light record. A stage word outside 0-10 leaves the record unchanged.
void Geo_SetStageLight();
// Row r (0-10; other rows are ignored) into the current light record.
void Geo_SetStageLightRow(int32_t row);
// The shade offset of a face whose camera-space normal is `normal`, with the
// list's scaled light copy: ShadeTables[dither][16 + round(light . normal)], by
// g_DitherMode bit 0; an index outside 0-32 is taken as its nearer end.
uint16_t Geo_ShadeOffset(const float light[3], const float normal[3]);

// --- Routines --------------------------------------------------------------------------------------
// r4 = address of a float model: drawn through stack 1 into list A, or through
// stack 2 into list B.
//
// Float model: float vertex count N (1-256), N vertices of three floats (16.16
// units), float face count F, F faces of 24 bytes: float normal x, y, z (a unit
// vector scaled by 65536), 32-bit D (bits 0-7 colour ramp, 8-15 triangle flag,
// 16-23 and 24-31 attribute bytes), 32-bit E (bits 0-7 record kind, 8-15 draw
// mode, 16-31 character), then the vertex indices i0-i3 as console bytes (i0 in
// the top byte of the word at +20).
void Geo_DrawModel1();
void Geo_DrawModel2();
// r4 = address of a fixed-point model (integer counts, 16.16 integer vertices and
// normals; D bits 0-7 colour index; E bits 0-15 character or tile, bits 24-31
// draw mode): drawn through stack 1 into list A rows and the FloorList, with no
// culling, rejection or buckets.
void Geo_DrawModelToFloorList();
// The same, keeping only the faces turned to the viewer: the ones whose corners,
// as projected, run clockwise on the screen (the order in which the sprite and
// textured paths show a face's picture upright and unmirrored). A face seen
// from behind or edge-on gets no record.
void Geo_DrawFrontFacesToFloorList();
// True when the four packed corners (x in the low half, y in the high half, both
// signed) run clockwise on the screen and enclose some area.
bool Geo_FaceTurnedToViewer(const ScreenCorner corner[4]);
// Appends the record at list A's next-free address as a new list-A row and puts
// the row's index at the end of the FloorList; the caller advances the next-free
// address. 0 (nothing appended) when list A's rows or records or the FloorList
// are full, else 1.
int Geo_AppendFloorList();
// Next-free addresses back to the first record of each list, then the game's
// scene tables cleared (Game_ClearSceneTables: the bucket masks, the sub-list
// counts, the FloorList count). The row counts are reset by the draw task.
void Geo_ResetDrawLists();
// All 256 mask words := 0.
void Draw_ClearBuckets();
// Both stacks at slot 0 with identity matrices, and the lists reset.
void Geo_Reset3D();

// The stage floor through stack 1 into list A and the FloorList. Part n = 0 is
// the whole floor; other parts draw nothing. Limited: a tile whose first corner
// lies at or beyond the depth limit (WorkRam 0x9F0D0) is left out as well.
void Geo_DrawFloor(int32_t n);
void Geo_DrawFloorLimited(int32_t n);

// Floor geometry: tiles 0-255 the top (16 x row + column, row 0 at z = +4 units,
// column 0 at x = -4 units), 256-271 front skirt, 272-287 back, 288-303 left,
// 304-319 right; 357 projected vertices from list A's vertex buffer on.
constexpr int kFloorTiles = 320;
constexpr int kFloorVertices = 357;

// Test support: depth buckets, lights' float copies and LightVector as at
// program start.
void Geo_ResetForTests();

}  // namespace arena
