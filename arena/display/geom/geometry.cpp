// Model drawing into the draw lists, the depth buckets and the FloorList.
#include "arena/display/geom/geometry.h"

#include <cstring>

#include "arena/display/display.h"
#include "arena/display/geom/geometry_common.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/memory.h"
#include "arena/display/hooks.h"
#include "arena/shell/settings.h"
#include "platform/win/runtime.h"

namespace arena {

using geo::FreeRecord;
using geo::Projector;
using geo::RdF;

namespace {

// The fighter record field that holds the character id (16-bit); 8 is the boss.
constexpr uint32_t kFighterCharacter = 6620;
constexpr int16_t kBossCharacter = 8;

// Each list's float copy of the light vector, refreshed when a shaded model is
// drawn.
float g_listLight[2][3];

bool g_vertexRefusalLogged = false;

// A model whose vertex count does not fit the 256-entry vertex buffer is not
// drawn (its faces could only name the first 256 vertices anyway).
bool vertexCountFits(int32_t count) {
  // A count of zero or less is refused silently. A count above the limit is logged once, after
  // which the latch keeps a model drawn every frame from flooding the log.
  if (count >= 1 && count <= kVertexBufferEntries) return true;
  if (count > kVertexBufferEntries && !g_vertexRefusalLogged) {
    plat::logf("geometry", "a model of %d vertices was not drawn (at most %d)", count, kVertexBufferEntries);
    g_vertexRefusalLogged = true;
  }
  return false;
}

// The handle is a work RAM word holding the fighter record's address; zero means no record, and
// the rule then does not apply.
bool bossRuleHolds(const DrawListState& list) {
  const uint32_t fighter = Ram32(list.fighterHandle);
  return fighter != 0 && RdS16(Ptr(fighter) + kFighterCharacter) == kBossCharacter;
}

// Row `row` of depth `depth` into its depth slice: (far limit - depth) >> 10, or
// the farthest slice in model mode -1. Outside the 8.0 units in front of the far
// limit, or in a full slice, the face gets no bucket (its row stays, undrawn).
void bucketInsert(const DrawListState& list, uint32_t row, int32_t depth, bool farthest) {
  // Widened to 64 bits so that the subtraction can't overflow for extreme depths. Accepted
  // differences run from 0 to 0x7FFFF, which gives slices 0 to 511; a difference of 5000 falls in
  // slice 4. The range test applies to the farthest mode too, although its slice is fixed.
  const int64_t diff = static_cast<int64_t>(RamS32(list.farLimit)) - depth;
  if (diff < 0 || diff >= 0x80000) return;
  const int k = farthest ? 0 : static_cast<int>(diff >> 10);
  DepthSubList& sub = DepthBuckets.lists[list.list][k];
  uint16_t count = sub.byteCount;
  if (count >= kSubListFull) return;
  // Counts bytes: the first insertion makes it 2 and fills rows[0], the second makes it 4 and
  // fills rows[1].
  count = static_cast<uint16_t>(count + 2);
  sub.byteCount = count;
  const uint32_t shift = DepthMaskShift(list.list, k);
  uint32_t& mask = DepthBuckets.masks[k >> 1];
  // The slice's mask byte is replaced by the new count, which makes it nonzero. bucketPass looks
  // only at slices whose byte is nonzero, so a row stored without this update would not be
  // painted.
  mask = (mask & ~(0xFFu << shift)) | (static_cast<uint32_t>(count) << shift);
  sub.rows[count / 2 - 1] = static_cast<uint16_t>(row);
}

// The vertex indices of a face: console bytes, i0 in the top byte of the word.
struct FaceIndices {
  uint32_t i[4];
  // Word 0x01020304 gives indices 1, 2, 3 and 4. An index can't exceed 255, which keeps it inside
  // the 256-entry vertex buffer.
  explicit FaceIndices(uint32_t word) {
    i[0] = word >> 24;
    i[1] = (word >> 16) & 0xFF;
    i[2] = (word >> 8) & 0xFF;
    i[3] = word & 0xFF;
  }
};

// Draws the model whose address is in r4: a vertex count, 12 bytes per vertex, a face count, then
// 24 bytes per face, with both counts stored as floats. Vertices are projected once into the
// list's buffer and shared by the faces. Each face is built in the next free record, which is
// claimed only by the last statement of the loop, so a face dropped by continue leaves its record
// to be overwritten by the next.
void drawModel(const DrawListState& list) {
  const uint8_t* model = Ptr(Cpu.r[4]);
  const int32_t vertexCount = Fx_TruncToInt32(RdF(model));
  if (!vertexCountFits(vertexCount)) return;

  const Projector p(*list.stack->current);
  uint8_t* buffer = RamPtr(list.vertices);
  const uint8_t* at = model + 4;
  for (int32_t i = 0; i < vertexCount; ++i, at += 12) {
    float c[3];
    p.toCamera(RdF(at), RdF(at + 4), RdF(at + 8), c);
    p.project(c, buffer + i * vertex::kSize, true);
  }
  const int32_t faceCount = Fx_TruncToInt32(RdF(at));
  at += 4;

  const int32_t mode = RamS32(list.modelMode);
  const bool original = g_ModelSet == 1;
  const bool shaded = original && mode != kModelModeFlatFar;
  bool boss = false;
  float* light = g_listLight[list.list];
  if (shaded) {
    // Converted once per model, as Geo_ShadeOffset takes the scaled vector for every face.
    for (int i = 0; i < 3; ++i) light[i] = static_cast<float>(LightVector[i]) * kLightScale;
    boss = bossRuleHolds(list);
  }
  const uint32_t widthLimit = ProjectionParams.widthLimit;
  const uint32_t heightLimit = ProjectionParams.heightLimit;

  for (int32_t f = 0; f < faceCount; ++f, at += 24) {
    uint8_t* rec = FreeRecord(list);
    if (!rec) break;  // the list is full: every further face would be dropped
    float n[3];
    p.rotate(RdF(at), RdF(at + 4), RdF(at + 8), n);
    const uint32_t d = Rd32(at + 12);
    const uint32_t e = Rd32(at + 16);
    const FaceIndices idx(Rd32(at + 20));
    const uint8_t* v0 = buffer + idx.i[0] * vertex::kSize;
    if (mode == kModelModeCull) {
      // Dot product of the rotated normal and the first corner in camera space, where depth serves
      // as the third coordinate. Only a positive result is kept, so a face seen exactly edge-on is
      // dropped.
      const float facing = n[0] * RdF(v0 + vertex::kCameraX) + n[1] * RdF(v0 + vertex::kCameraY) +
                           n[2] * static_cast<float>(RdS32(v0 + vertex::kDepth));
      if (facing <= 0.0f) continue;
    }

    // The word d packs four bytes: high attribute, low attribute, triangle flag and colour ramp.
    // 0x12340105 gives attributes 0x12 and 0x34, a triangle and ramp 5, hence colour 118 + 6 x 5 =
    // 148 in list A before shading.
    Wr16(rec + draw_record::kAttributeLow, static_cast<uint16_t>((d >> 16) & 0xFF));
    Wr16(rec + draw_record::kAttributeHigh, static_cast<uint16_t>(d >> 24));
    uint16_t kind = static_cast<uint16_t>(e & 0xFF);
    uint32_t ramp = d & 0xFF;
    // Boss faces lose their texture and start from the list's base colour, so only the shade
    // offset added below tells them apart.
    if (boss) {
      kind = kRecordFlat;
      ramp = 0;
    }
    Wr16(rec + draw_record::kKind, kind);
    if (kind != kRecordFlat) {
      Wr16(rec + draw_record::kTextureSelect, Ram16(list.textureSelect));
      Wr16(rec + draw_record::kMode, static_cast<uint16_t>((e >> 8) & 0xFF));
      Wr16(rec + draw_record::kCharacter, static_cast<uint16_t>(e >> 16));
    }
    if (original) Wr16(rec + draw_record::kColour, static_cast<uint16_t>(list.colourBase + 6 * ramp));

    const int corners = ((d >> 8) & 0xFF) != 0 ? 3 : 4;
    ScreenCorner corner[4];
    int32_t depth = 0;
    // Keeps the smallest corner depth, so a face is sorted by its nearest corner. The first corner
    // seeds the value, and a triangle's unused fourth index is not read.
    for (int k = 0; k < corners; ++k) {
      const uint8_t* v = buffer + idx.i[k] * vertex::kSize;
      corner[k] = Rd32(v + vertex::kScreen);
      const int32_t dk = RdS32(v + vertex::kDepth);
      if (k == 0 || dk < depth) depth = dk;
    }
    // Repeating the third corner turns a triangle into a four-corner record, so the edge tests and
    // the face routines need no separate case.
    if (corners == 3) corner[3] = corner[2];
    for (int k = 0; k < 4; ++k) Wr32(rec + draw_record::kCorners + 4 * k, corner[k]);

    // All corners outside in x (read unsigned, so both sides count as outside),
    // or all outside in y.
    bool outX = true, outY = true;
    for (int k = 0; k < 4; ++k) {
      outX = outX && (corner[k] & 0xFFFF) >= widthLimit;
      // y sits in the high half of both words, so comparing whole words compares y whatever x is:
      // y = 481 is outside a limit of 481, y = 480 is not. A negative y sets the top bit and
      // counts as outside too.
      outY = outY && corner[k] >= heightLimit;
    }
    if (outX || outY) continue;

    const uint32_t row = Ram32(list.rowCount);
    uint8_t* r = RamPtr(list.rows + row * draw_row::kSize);
    Wr32(r + draw_row::kDepth, static_cast<uint32_t>(depth));
    Wr32(r + draw_row::kRecord, Addr(rec));
    bucketInsert(list, row, depth, mode == kModelModeFlatFar);
    SetRam32(list.rowCount, row + 1);

    // A shaded face always comes from model set 1, so its base colour was written above and the
    // offset is added to a fresh value. Every other face ends with colour 0.
    if (shaded) {
      Wr16(rec + draw_record::kColour,
           static_cast<uint16_t>(Rd16(rec + draw_record::kColour) + Geo_ShadeOffset(light, n)));
    } else {
      Wr16(rec + draw_record::kColour, 0);
    }
    SetRam32(list.nextFree, Addr(rec) + draw_record::kSize);
  }
}

}  // namespace

// The initialisers are positional, so their order must follow the struct. The last three are the
// fighter handle's address, the colour base and the matrix stack.
const DrawListState DrawListA = {0,
                                 wram::kRecordsA,
                                 kRecordRoomA,
                                 wram::kRowsA,
                                 kRowRoomA,
                                 wram::kRowCountA,
                                 wram::kNextFreeA,
                                 wram::kTextureSelectA,
                                 wram::kModelModeA,
                                 wram::kFarLimitA,
                                 wram::kVerticesA,
                                 0x9EE00,
                                 118,
                                 &MatrixStack1};
const DrawListState DrawListB = {1,
                                 wram::kRecordsB,
                                 kRecordRoomB,
                                 wram::kRowsB,
                                 kRowRoomB,
                                 wram::kRowCountB,
                                 wram::kNextFreeB,
                                 wram::kTextureSelectB,
                                 wram::kModelModeB,
                                 wram::kFarLimitB,
                                 wram::kVerticesB,
                                 0x9EE04,
                                 182,
                                 &MatrixStack2};

DepthBucketsRecord DepthBuckets;

void Geo_DrawModel1() { drawModel(DrawListA); }
void Geo_DrawModel2() { drawModel(DrawListB); }

namespace {

// Variant of drawModel for models stored with integers, drawn through list A and stack 1. Faces go
// to the FloorList instead of a depth bucket, so they are painted in list order, with no depth
// sorting and no screen-edge test.
void drawModelToFloorList(bool frontOnly) {
  const uint8_t* model = Ptr(Cpu.r[4]);
  const int32_t vertexCount = RdS32(model);
  if (!vertexCountFits(vertexCount)) return;

  const Projector p(*MatrixStack1.current);
  uint8_t* buffer = RamPtr(wram::kVerticesA);
  const uint8_t* at = model + 4;
  for (int32_t i = 0; i < vertexCount; ++i, at += 12) {
    float c[3];
    p.toCamera(static_cast<float>(RdS32(at)), static_cast<float>(RdS32(at + 4)), static_cast<float>(RdS32(at + 8)), c);
    p.project(c, buffer + i * vertex::kSize, true);
  }
  const int32_t faceCount = RdS32(at);
  at += 4;

  const uint16_t colourBase = Ram16(wram::kFixedColourBase);
  for (int32_t f = 0; f < faceCount; ++f, at += 24) {
    uint8_t* rec = FreeRecord(DrawListA);
    if (!rec || !geo::FloorListHasRoom()) break;
    const uint32_t d = Rd32(at + 12);
    const uint32_t e = Rd32(at + 16);
    const FaceIndices idx(Rd32(at + 20));
    ScreenCorner corner[4];
    for (int k = 0; k < 4; ++k) corner[k] = Rd32(buffer + idx.i[k] * vertex::kSize + vertex::kScreen);
    // Tested before anything is written, so a rejected face leaves the free record as it was.
    if (frontOnly && !Geo_FaceTurnedToViewer(corner)) continue;
    Wr16(rec + draw_record::kAttributeLow, static_cast<uint16_t>((d >> 16) & 0xFF));
    Wr16(rec + draw_record::kAttributeHigh, static_cast<uint16_t>(d >> 24));
    // The word e is laid out differently from drawModel's: the mode is in the top byte and the
    // character in the low half, and no kind is stored.
    Wr16(rec + draw_record::kMode, static_cast<uint16_t>(e >> 24));
    Wr16(rec + draw_record::kCharacter, static_cast<uint16_t>(e & 0xFFFF));
    Wr16(rec + draw_record::kTextureSelect, Ram16(wram::kTextureSelectA));
    for (int k = 0; k < 4; ++k) Wr32(rec + draw_record::kCorners + 4 * k, corner[k]);
    Wr16(rec + draw_record::kColour, static_cast<uint16_t>((d & 0xFF) * 8 + colourBase));
    // The record is claimed only when the append succeeded; otherwise the next face reuses it.
    if (Geo_AppendFloorList()) SetRam32(wram::kNextFreeA, Addr(rec) + draw_record::kSize);
  }
}

}  // namespace

bool Geo_FaceTurnedToViewer(const ScreenCorner corner[4]) {
  // Twice the signed area of the quad; with y growing downwards it is positive
  // when the corners run clockwise on the screen.
  int64_t area = 0;
  // Corners (0,0), (10,0), (10,10), (0,10) sum to 200, twice the area of 100; the reverse order
  // gives -200, and a quad collapsed to a line gives 0 and is refused. The sum is 64-bit because
  // four differences of 16-bit products can exceed 32 bits.
  for (int k = 0; k < 4; ++k) {
    const ScreenCorner a = corner[k], b = corner[(k + 1) & 3];
    const int64_t ax = static_cast<int16_t>(a & 0xFFFF), ay = static_cast<int16_t>(a >> 16);
    const int64_t bx = static_cast<int16_t>(b & 0xFFFF), by = static_cast<int16_t>(b >> 16);
    area += ax * by - bx * ay;
  }
  return area > 0;
}

void Geo_DrawModelToFloorList() { drawModelToFloorList(false); }
void Geo_DrawFrontFacesToFloorList() { drawModelToFloorList(true); }

// Links the record at list A's next-free pointer to a new row and adds that row to the FloorList.
// The pointer is not advanced here: the caller must do so after a result of 1, or the next face
// would overwrite this one. A result of 0 changes nothing.
int Geo_AppendFloorList() {
  const uint32_t row = Ram32(wram::kRowCountA);
  if (!FreeRecord(DrawListA) || !geo::FloorListHasRoom()) return 0;
  // The first append makes the byte count 2 and stores the row at offset 2, just past the count
  // itself.
  const uint16_t n = static_cast<uint16_t>(Ram16(wram::kFloorList) + 2);
  SetRam16(wram::kFloorList + n, static_cast<uint16_t>(row));
  SetRam16(wram::kFloorList, n);
  SetRam32(wram::kRowsA + row * draw_row::kSize + draw_row::kRecord, Ram32(wram::kNextFreeA));
  SetRam32(wram::kRowCountA, row + 1);
  return 1;
}

void Geo_ResetDrawLists() {
  SetRam32(wram::kNextFreeA, Addr(RamPtr(wram::kRecordsA)));
  SetRam32(wram::kNextFreeB, Addr(RamPtr(wram::kRecordsB)));
  Game_ClearSceneTables();
}

// Clearing the masks is enough to make bucketPass skip every slice; the sub-lists' own byte counts
// are left alone, as walkSubList zeroes those it empties.
void Draw_ClearBuckets() { std::memset(DepthBuckets.masks, 0, sizeof DepthBuckets.masks); }

void Geo_Reset3D() {
  Mtx_Reset1();
  Mtx_Reset2();
  Geo_ResetDrawLists();
  Mtx_Identity1();
  Mtx_Identity2();
}

void Geo_ResetForTests() {
  // Clears the whole record, sub-list counts included, unlike Draw_ClearBuckets.
  std::memset(&DepthBuckets, 0, sizeof DepthBuckets);
  std::memset(g_listLight, 0, sizeof g_listLight);
  std::memset(LightVector, 0, sizeof LightVector);
  g_vertexRefusalLogged = false;
}

}  // namespace arena
