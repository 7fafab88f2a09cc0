// The geometry pipeline: projection, draw records and rows, depth buckets,
// culling, screen rejection, shading and the boss rule, the fixed-point models
// of the FloorList, the room of the lists, and the resets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "arena/display/geom/geometry.h"
#include "arena/display/geom/geometry_common.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/settings.h"
#include "tests/arena/display/geom/geom_fixture.h"

namespace arena {
namespace {

using content::arena::FloatModel;
using content::arena::Vec3;
using testing::Face;
using testing::Quad;

// Focal length of the 640 x 480 screen in pixels: a vertex lands at 319 + x * kFocal / (|z| + 256)
// across, and at 291 minus the same term of y down.
constexpr float kFocal = 1698.9824f;
constexpr uint32_t kFlat = 1;      // E: record kind 1
constexpr uint32_t kTextured = 2;  // E: record kind 2
// A value that no checked field is expected to hold, so a field that still has it was not written.
constexpr uint16_t kSentinel = 0xEEEE;

// Camera-space x and y of a vertex at depth z that projects to screen (X, Y) on
// the 640 x 480 screen.
float WorldX(double screenX, float z) { return static_cast<float>((screenX - 319.0) * (std::fabs(z) + 256.0) / kFocal); }
// Camera y points up and screen y down, hence 291 minus the row. Row 141 at depth 700000 needs a y
// of about 61800.
float WorldY(double screenY, float z) { return static_cast<float>((291.0 - screenY) * (std::fabs(z) + 256.0) / kFocal); }

// A quad whose corners land on the given screen points at depth z.
FloatModel ScreenQuad(const int corners[4][2], float z, uint32_t d = 0, uint32_t e = kFlat) {
  FloatModel m;
  for (int k = 0; k < 4; ++k) m.vertices.push_back({WorldX(corners[k][0], z), WorldY(corners[k][1], z), z});
  m.faces = {Face({0, 0, 65536.0f}, d, e, 0, 1, 2, 3)};
  return m;
}

uint8_t* Vertex(int list, int i) { return RamPtr((list == 0 ? wram::kVerticesA : wram::kVerticesB) + 16 * i); }
float VertexFloat(int list, int i, uint32_t at) { return geo::RdF(Vertex(list, i) + at); }

class GeometryTest : public testing::GeomFixture {
 protected:
  void SetUp() override {
    GeomFixture::SetUp();
    // The record areas of both lists hold a sentinel, so that fields a face
    // leaves alone stay visible.
    for (int list = 0; list < 2; ++list) {
      uint8_t* first = record(list, 0);
      // Sixteen halfwords are filled for each record, over the whole room of the list.
      for (uint32_t i = 0; i < listOf(list).recordRoom * 16; ++i) Wr16(first + 2 * i, kSentinel);
    }
  }
  static void SetMode(int list, int32_t mode) { SetRam32(listOf(list).modelMode, static_cast<uint32_t>(mode)); }
};

// Vertex (256, 256, 0) shows the formula: 256 * 1698.98 / (0 + 256) is 1698.98, which gives 319 +
// 1699 = 2018 across and 291 - 1699 = -1408 down. The offset of 256 keeps the divisor above zero
// at depth 0, and the absolute depth gives points behind the camera the same screen place as those
// in front.
TEST_F(GeometryTest, ProjectionOfVertices) {
  struct Case {
    Vec3 v;
    int32_t depth;
    int32_t sx, sy;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0, 319, 291},                          // depth 0: focal length / near offset
      {{256, 256, 0}, 0, 2018, -1408},
      {{65536, -65536, 65280}, 65280, 2018, 1990},
      {{65536, -65536, -65280}, -65280, 2018, 1990},     // behind the camera: mirrored in depth
      {{1000, -3000, 100000}, 100000, 336, 342},
      {{1.0e9f, -1.0e9f, 0}, 0, 32767, 32767},           // far outside: held at the 16-bit ends
      {{-1.0e9f, 1.0e9f, 0}, 0, -32768, -32768},
  };
  for (int list = 0; list < 2; ++list) {
    SetMode(list, 2);
    FloatModel m;
    for (const Case& c : cases) m.vertices.push_back(c.v);
    // The face uses vertex 0 alone, yet all seven vertices are checked: projection covers the
    // whole vertex table and not just the indexed ones.
    m.faces = {Face({0, 0, 65536.0f}, 0, kFlat, 0, 0, 0, 0)};
    draw(list, m);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      EXPECT_EQ(RdS32(Vertex(list, i) + vertex::kDepth), c.depth) << i;
      const ScreenCorner s = Rd32(Vertex(list, i) + vertex::kScreen);
      EXPECT_EQ(CornerX(s), c.sx) << i;
      EXPECT_EQ(CornerY(s), c.sy) << i;
      EXPECT_EQ(VertexFloat(list, i, vertex::kCameraX), c.v.x);
      EXPECT_EQ(VertexFloat(list, i, vertex::kCameraY), c.v.y);
    }
  }
  // Camera space is the current matrix's: rotation over 65536, plus translation.
  Matrix34& m1 = *MatrixStack1.current;
  Mtx_ApplyRotate(m1, 1, 0x4000);  // rows (0, 0, -1), (0, 1, 0), (1, 0, 0)
  m1.t[0] = 65536.0f;
  m1.t[2] = 131072.0f;
  FloatModel one;
  one.vertices = {{100, 200, 300}};
  one.faces = {Face({0, 0, 65536.0f}, 0, kFlat, 0, 0, 0, 0)};
  draw(0, one);
  // The first row turns (100, 200, 300) into -300 and the third into 100; the translation is added
  // after the turn.
  EXPECT_EQ(VertexFloat(0, 0, vertex::kCameraX), 65536.0f - 300.0f);
  EXPECT_EQ(VertexFloat(0, 0, vertex::kCameraY), 200.0f);
  EXPECT_EQ(RdS32(Vertex(0, 0) + vertex::kDepth), 131072 + 100);
}

TEST_F(GeometryTest, ProjectionFollowsTheScreenSize) {
  // The low size halves the scale and moves the centre to (160, 145); the fixture's SetUp selects
  // the high size again for the next test.
  Disp_SetSizeParameters(kSizeLow);
  SetMode(0, 2);
  FloatModel m;
  m.vertices = {{0, 0, 0}, {65536, -65536, 65280}};
  m.faces = {Face({0, 0, 65536.0f}, 0, kFlat, 0, 1, 1, 1)};
  draw(0, m);
  EXPECT_EQ(Rd32(Vertex(0, 0) + vertex::kScreen), MakeCorner(160, 145));
  // 849.49121 / 65536 x 65536 = 849.49: x 1009.49, y 994.49.
  EXPECT_EQ(Rd32(Vertex(0, 1) + vertex::kScreen), MakeCorner(1009, 994));
}

TEST_F(GeometryTest, RecordAndRowOfAKeptFace) {
  SetRam16(wram::kTextureSelectA, 0x1234);
  const int corners[4][2] = {{100, 50}, {200, 60}, {210, 150}, {90, 140}};
  // D: attribute bytes 0xAB and 0xCD, ramp 7; E: character 0x123, mode 5, textured.
  FloatModel m = ScreenQuad(corners, 700000.0f, 0xABCD0007u, 0x01230502u);
  m.vertices[2].z = 690000.0f;  // the nearest corner gives the face depth
  // The moved corner gets new x and y for its own depth, so it still lands on (210, 150) while the
  // face now has one corner nearer than the rest.
  m.vertices[2].x = WorldX(210, 690000.0f);
  m.vertices[2].y = WorldY(150, 690000.0f);
  draw(0, m);

  ASSERT_EQ(rowCount(0), 1u);
  uint8_t* r = record(0, 0);
  EXPECT_EQ(Rd16(r + draw_record::kKind), 2);
  EXPECT_EQ(Rd16(r + draw_record::kMode), 5);
  EXPECT_EQ(Rd16(r + draw_record::kTextureSelect), 0x1234);
  EXPECT_EQ(Rd16(r + draw_record::kColour), 0);  // "Pravo": no shading
  EXPECT_EQ(Rd16(r + draw_record::kCharacter), 0x123);
  EXPECT_EQ(Rd16(r + draw_record::kAttributeHigh), 0xAB);
  EXPECT_EQ(Rd16(r + draw_record::kAttributeLow), 0xCD);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(Rd32(r + draw_record::kCorners + 4 * k), MakeCorner(corners[k][0], corners[k][1])) << k;
  }
  EXPECT_EQ(rowDepth(0, 0), 690000);
  EXPECT_EQ(rowRecord(0, 0), Addr(r));
  EXPECT_EQ(nextFreeIndex(0), 1u);
  // The slice counts from the far limit in steps of 1024: 1048576 - 690000 = 358576, which falls
  // in slice 350.
  const int k = (kFar - 690000) >> 10;
  EXPECT_EQ(bucketOf(0, 0), k);
  EXPECT_EQ(subList(0, k).byteCount, 2);
  // The mask byte repeats the sub-list's byte count, two bytes for one row, and list A's entry
  // leaves list B's byte of the same slice at 0.
  EXPECT_EQ(maskByte(0, k), 2u);
  EXPECT_EQ(maskByte(1, k), 0u);
  EXPECT_EQ(rowCount(1), 0u);

  // A flat face writes neither mode, texture select nor character.
  FloatModel flat = ScreenQuad(corners, 700000.0f, 0, 0xFFFF0701u);
  draw(0, flat);
  uint8_t* f = record(0, 1);
  EXPECT_EQ(Rd16(f + draw_record::kKind), 1);
  EXPECT_EQ(Rd16(f + draw_record::kMode), kSentinel);
  EXPECT_EQ(Rd16(f + draw_record::kTextureSelect), kSentinel);
  EXPECT_EQ(Rd16(f + draw_record::kCharacter), kSentinel);
}

// The slice is (far limit - depth) >> 10 and must be 0 to 511. 0x3FF below the limit is still
// slice 0, 0x400 is slice 1, 0x7FFFF is 511 and 0x80000 would be 512; one unit beyond the limit
// gives a negative difference. Such faces keep their record and row but have no bucket, so a
// bucket pass does not reach them.
TEST_F(GeometryTest, DepthSlices) {
  struct Case {
    int32_t depth;
    int bucket;  // -1: the row is kept but gets no bucket
  };
  const Case cases[] = {
      {kFar, 0},           {kFar - 0x3FF, 0}, {kFar - 0x400, 1},  {kFar - 0x7FFFF, 511},
      {kFar - 0x80000, -1}, {kFar + 1, -1},   {kFar - 0x40000, 256},
  };
  const int inside[4][2] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
  for (int list = 0; list < 2; ++list) {
    for (const Case& c : cases) {
      resetScene();
      Geo_ResetForTests();
      draw(list, ScreenQuad(inside, static_cast<float>(c.depth)));
      ASSERT_EQ(rowCount(list), 1u) << c.depth;
      EXPECT_EQ(rowDepth(list, 0), c.depth);
      EXPECT_EQ(bucketOf(list, 0), c.bucket) << c.depth;
      if (c.bucket >= 0) {
        EXPECT_EQ(maskByte(list, c.bucket), 2u);
      }
    }
  }
}

// Each row number takes two bytes, so 63 faces give a count of 126. The 64th still takes a record
// and a row; only its place in the slice is missing.
TEST_F(GeometryTest, ASliceHoldsSixtyThreeFaces) {
  const int inside[4][2] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
  FloatModel m = ScreenQuad(inside, 900000.0f);
  for (int i = 1; i < 64; ++i) m.faces.push_back(m.faces[0]);
  draw(1, m);
  EXPECT_EQ(rowCount(1), 64u);
  const int k = (kFar - 900000) >> 10;
  EXPECT_EQ(subList(1, k).byteCount, 126);
  EXPECT_EQ(maskByte(1, k), 126u);
  for (int i = 0; i < 63; ++i) EXPECT_EQ(subList(1, k).rows[i], i);
  EXPECT_EQ(bucketOf(1, 63), -1);  // the 64th face is never drawn
}

// At depths 900000 and 700000 the faces would otherwise fall in slices 145 and 340, but this mode
// puts both in slice 0, which is drawn first. The far limit still applies: 1100000 is beyond
// 1048576 and gets no bucket.
TEST_F(GeometryTest, FarModeDrawsEveryFaceIntoTheFarthestSlice) {
  g_ModelSet = 1;  // "Original": still no shading in this mode
  LightVector[2] = 65536;
  SetMode(0, kModelModeFlatFar);
  const int inside[4][2] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
  for (float z : {900000.0f, 700000.0f, 1100000.0f}) {
    FloatModel m = ScreenQuad(inside, z, 3);
    m.faces[0].normal = {0, 0, -65536.0f};  // facing away: not culled in this mode
    draw(0, m);
  }
  ASSERT_EQ(rowCount(0), 3u);
  EXPECT_EQ(bucketOf(0, 0), 0);
  EXPECT_EQ(bucketOf(0, 1), 0);
  EXPECT_EQ(bucketOf(0, 2), -1);  // beyond the far limit
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Rd16(record(0, i) + draw_record::kColour), 0) << i;
}

// Mode 0 keeps a face only when its normal points away from the camera, into the solid; a normal
// at right angles to the view counts as turned away. The other modes tried here, a negative one
// included, keep the face whatever its normal.
TEST_F(GeometryTest, CullingInModeZero) {
  const int inside[4][2] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
  struct Case {
    int32_t mode;
    float normalZ;
    bool kept;
  };
  const Case cases[] = {{0, 65536.0f, true}, {0, -65536.0f, false}, {0, 0.0f, false},
                        {2, -65536.0f, true}, {-2, -65536.0f, true}, {1, 0.0f, true}};
  for (const Case& c : cases) {
    resetScene();
    SetMode(0, c.mode);
    FloatModel m = ScreenQuad(inside, 800000.0f);
    m.faces[0].normal = {0, 0, c.normalZ};
    draw(0, m);
    EXPECT_EQ(rowCount(0), c.kept ? 1u : 0u) << c.mode << " " << c.normalZ;
    EXPECT_EQ(nextFreeIndex(0), c.kept ? 1u : 0u);
  }
}

// A face is dropped when none of its corners lies within 0 to 640 across, or none within 0 to 480
// down. The corners need not be beyond the same edge, so a quad from -10 to 700 is dropped
// although it spans the screen.
TEST_F(GeometryTest, ScreenRejection) {
  struct Case {
    int corners[4][2];
    bool kept;
  };
  const Case cases[] = {
      {{{100, 100}, {200, 100}, {200, 200}, {100, 200}}, true},
      {{{0, 100}, {3000, 100}, {3000, 200}, {2000, 200}}, true},      // one corner inside in x
      {{{-10, 100}, {700, 100}, {700, 200}, {-10, 200}}, false},      // spans the screen, all outside in x
      {{{640, 10}, {640, 20}, {640, 30}, {640, 40}}, true},           // x 640 is below the width limit
      {{{641, 10}, {641, 20}, {641, 30}, {641, 40}}, false},
      {{{100, 481}, {200, 481}, {200, 600}, {100, 600}}, false},      // all y >= 481
      {{{100, 480}, {200, 481}, {200, 600}, {100, 600}}, true},
      {{{100, -5}, {200, -5}, {200, -1}, {100, -1}}, false},          // negative y reads as large
      {{{100, -5}, {200, 900}, {200, 900}, {100, -1}}, false},        // above and below, none inside
      // Beyond the 16-bit range: held at its end, never wrapped back onto the
      // screen (65636 would wrap to 100).
      {{{65636, 100}, {65736, 100}, {65736, 200}, {65636, 200}}, false},
  };
  for (const Case& c : cases) {
    resetScene();
    draw(0, ScreenQuad(c.corners, 700000.0f));
    EXPECT_EQ(rowCount(0), c.kept ? 1u : 0u) << c.corners[0][0] << "," << c.corners[0][1];
    EXPECT_EQ(nextFreeIndex(0), c.kept ? 1u : 0u);
  }
}

// Bit 0x100 of D marks a triangle. Its record still has four corners, with the third one repeated,
// and the face depth comes from the first three vertices: counting the fourth would give 100000
// instead of 700000.
TEST_F(GeometryTest, TrianglesIgnoreTheFourthIndex) {
  const int corners[4][2] = {{100, 100}, {200, 100}, {150, 200}, {400, 400}};
  FloatModel m = ScreenQuad(corners, 700000.0f, 0x100);  // triangle flag
  m.vertices[3] = {WorldX(400, 100000.0f), WorldY(400, 100000.0f), 100000.0f};  // nearer, but unused
  draw(0, m);
  ASSERT_EQ(rowCount(0), 1u);
  EXPECT_EQ(rowDepth(0, 0), 700000);
  EXPECT_EQ(Rd32(record(0, 0) + draw_record::kCorners + 8), MakeCorner(150, 200));
  EXPECT_EQ(Rd32(record(0, 0) + draw_record::kCorners + 12), MakeCorner(150, 200));
}

// The shade index is 16 + 15 * the cosine between light and normal, rounded and held to 0 to 31,
// and the dither mode picks the offset table it indexes. At 45 degrees 16 + 10.6 becomes 27; a
// normal of double length against the light gives -14, held at 0. The colour is then base + 6 *
// ramp + offset, for list A 118 + 24 + 5 = 147.
TEST_F(GeometryTest, ShadingOfTheOriginalModelSet) {
  struct Case {
    uint32_t dither;
    Vec3 normal;
    uint16_t offset;
  };
  // Light along camera z; the light vector is not rotated into camera space.
  const Case cases[] = {
      {0x20, {0, 0, 65536.0f}, 5},          {0x21, {0, 0, 65536.0f}, 0x404},      // along the light: 31
      {0x20, {65536.0f, 0, 0}, 1},          {0x21, {65536.0f, 0, 0}, 0x201},      // at right angles: 16
      {0x20, {0, 0, -65536.0f}, 0},         {0x21, {0, 0, -65536.0f}, 0x000},     // away: 1
      {0x20, {0, 0, 131072.0f}, 5},         {0x21, {0, 0, -131072.0f}, 0x000},    // past the table: its ends
      {0x21, {0, 46341.0f, 46341.0f}, 0x303},                                     // 45 degrees: 10.6 -> 27
      {0x20, {0, 46341.0f, 46341.0f}, 4},
  };
  g_ModelSet = 1;
  LightVector[0] = 0;
  LightVector[1] = 0;
  LightVector[2] = 65536;
  const int inside[4][2] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
  for (int list = 0; list < 2; ++list) {
    // Mode 2 switches culling off; in mode 0 the faces whose normal has a z of 0 or below would
    // leave no record to check.
    SetMode(list, 2);
    for (const Case& c : cases) {
      g_DitherMode = c.dither;
      resetScene();
      FloatModel m = ScreenQuad(inside, 700000.0f, 4, kFlat);  // ramp 4
      m.faces[0].normal = c.normal;
      draw(list, m);
      ASSERT_EQ(rowCount(list), 1u);
      const int base = list == 0 ? 118 : 182;
      EXPECT_EQ(Rd16(record(list, 0) + draw_record::kColour), base + 6 * 4 + c.offset)
          << list << " " << c.dither << " " << c.normal.x << "," << c.normal.y << "," << c.normal.z;
    }
  }
  // With "Pravo" the colour is 0.
  g_ModelSet = 0;
  resetScene();
  draw(0, ScreenQuad(inside, 700000.0f, 4, kFlat));
  EXPECT_EQ(Rd16(record(0, 0) + draw_record::kColour), 0);
}

// Calls the shading routine directly with a light already multiplied by kLightScale. Values too
// large for an integer and NaN must still end inside the table: 1e12 gives its last offset, -1e12
// and NaN its first.
TEST_F(GeometryTest, ShadeOffsetIndex) {
  const float light[3] = {0, 0, 65536.0f * kLightScale};
  struct Case {
    float z;
    uint32_t dither;
    uint16_t offset;
  };
  const Case cases[] = {{65536, 0x20, 5}, {65536, 0x21, 0x404}, {0, 0x20, 1},  {0, 0x21, 0x201},
                        {-65536, 0x21, 0}, {-1e12f, 0x21, 0},    {1e12f, 0x20, 5}, {std::nanf(""), 0x21, 0}};
  for (const Case& c : cases) {
    g_DitherMode = c.dither;
    const float n[3] = {0, 0, c.z};
    EXPECT_EQ(Geo_ShadeOffset(light, n), c.offset) << c.z;
  }
  g_DitherMode = 0;  // "Pravo" leaves it 0: the plain table
  const float n[3] = {0, 0, 65536};
  EXPECT_EQ(Geo_ShadeOffset(light, n), 5);
}

// For character 8 a textured face becomes a flat one: kind 1, coloured with the ramp taken as 0,
// so list A gives 118 + 5 = 123 although D asks for ramp 5. The rule looks at the fighter of the
// list being drawn and does not apply in the flat far mode.
TEST_F(GeometryTest, BossRule) {
  g_ModelSet = 1;
  g_DitherMode = 0x20;
  LightVector[2] = 65536;
  const uint32_t fighter[2] = {0x91B84, 0x93BE0};
  SetRam32(0x9EE00, Addr(RamPtr(fighter[0])));
  SetRam32(0x9EE04, Addr(RamPtr(fighter[1])));
  const int inside[4][2] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
  struct Case {
    int16_t character;
    int32_t mode;
    bool boss;
  };
  const Case cases[] = {{8, 2, true}, {8, 0, true}, {3, 2, false}, {8, kModelModeFlatFar, false}};
  for (int list = 0; list < 2; ++list) {
    for (const Case& c : cases) {
      resetScene();
      SetMode(list, c.mode);
      SetRam16(fighter[list] + 6620, static_cast<uint16_t>(c.character));
      SetRam16(fighter[1 - list] + 6620, 0);
      uint8_t* r = record(list, 0);
      // The record is filled again because the case before wrote into this same first record.
      for (int i = 0; i < 16; ++i) Wr16(r + 2 * i, kSentinel);
      draw(list, ScreenQuad(inside, 700000.0f, 5, 0x00420302u));  // ramp 5, textured character 0x42
      ASSERT_EQ(rowCount(list), 1u);
      const int base = list == 0 ? 118 : 182;
      if (c.boss) {
        EXPECT_EQ(Rd16(r + draw_record::kKind), 1);
        EXPECT_EQ(Rd16(r + draw_record::kColour), base + 5);  // ramp taken as 0, light along the normal
        EXPECT_EQ(Rd16(r + draw_record::kMode), kSentinel);
        EXPECT_EQ(Rd16(r + draw_record::kTextureSelect), kSentinel);
        EXPECT_EQ(Rd16(r + draw_record::kCharacter), kSentinel);
      } else {
        EXPECT_EQ(Rd16(r + draw_record::kKind), 2);
        EXPECT_EQ(Rd16(r + draw_record::kCharacter), 0x42);
        EXPECT_EQ(Rd16(r + draw_record::kMode), 3);
      }
    }
  }
  // The other list's fighter does not count.
  resetScene();
  SetMode(0, 2);
  SetRam16(fighter[0] + 6620, 0);
  SetRam16(fighter[1] + 6620, 8);
  draw(0, ScreenQuad(inside, 700000.0f, 5, 0x00420302u));
  EXPECT_EQ(Rd16(record(0, 0) + draw_record::kKind), 2);
  // No fighter record: no boss rule.
  SetRam32(0x9EE04, 0);
  // The second fighter was given character 8 just above, so the zero pointer is what switches the
  // rule off.
  resetScene();
  SetMode(1, 2);
  draw(1, ScreenQuad(inside, 700000.0f, 5, 0x00420302u));
  EXPECT_EQ(Rd16(record(1, 0) + draw_record::kKind), 2);
}

// A model may have up to 256 vertices, which is also as far as the byte-sized face indices reach.
// With one more the whole model is refused before projection, faces included.
TEST_F(GeometryTest, VertexCountLimit) {
  FloatModel m;
  for (int i = 0; i < 257; ++i) m.vertices.push_back({0, 0, 700000.0f});
  m.faces = {Face({0, 0, 65536.0f}, 0, kFlat, 0, 0, 0, 0)};
  // The fill runs one vertex past list A's 256, onto the first vertex of list B's buffer, which
  // the last check reads.
  std::memset(Vertex(0, 0), 0x5A, 16 * 257);
  draw(0, m);
  EXPECT_EQ(rowCount(0), 0u);
  EXPECT_EQ(Rd32(Vertex(0, 0)), 0x5A5A5A5Au);  // nothing projected
  EXPECT_EQ(Rd32(Vertex(0, 256)), 0x5A5A5A5Au);
  m.vertices.pop_back();
  m.vertices[255] = {WorldX(150, 700000.0f), WorldY(150, 700000.0f), 700000.0f};
  m.faces[0] = Face({0, 0, 65536.0f}, 0, kFlat, 255, 255, 255, 255);
  draw(0, m);
  EXPECT_EQ(rowCount(0), 1u);
  EXPECT_EQ(Rd32(record(0, 0) + draw_record::kCorners), MakeCorner(150, 150));
  EXPECT_EQ(Rd32(Vertex(1, 0)), 0x5A5A5A5Au);  // list B's buffer is untouched
}

TEST_F(GeometryTest, FacesBeyondTheRoomOfAListAreDropped) {
  const int inside[4][2] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
  struct Case {
    int list;
    uint32_t room;
  };
  for (const Case& c : {Case{1, kRecordRoomB}, Case{0, kRecordRoomA}}) {
    resetScene();
    // The flat far mode keeps culling out of the count, so the room of the list is the only thing
    // that can stop a face.
    SetMode(c.list, kModelModeFlatFar);
    // Marker words directly behind the last record and the last row show an overrun by a single
    // entry.
    const uint32_t after = listOf(c.list).records + c.room * draw_record::kSize;
    const uint32_t afterRows = listOf(c.list).rows + c.room * draw_row::kSize;
    SetRam32(after, 0xC0FFEE00u);
    SetRam32(afterRows, 0xC0FFEE01u);
    FloatModel m = ScreenQuad(inside, 700000.0f);
    m.faces.resize(c.room + 40, m.faces[0]);
    draw(c.list, m);
    EXPECT_EQ(rowCount(c.list), c.room);
    EXPECT_EQ(nextFreeIndex(c.list), c.room);
    EXPECT_EQ(Ram32(after), 0xC0FFEE00u);
    EXPECT_EQ(Ram32(afterRows), 0xC0FFEE01u);
    // Another model adds nothing either.
    draw(c.list, ScreenQuad(inside, 700000.0f));
    EXPECT_EQ(rowCount(c.list), c.room);
  }
  // List B's full room stays clear of the sprite-command template behind its rows.
  EXPECT_LE(wram::kRowsB + kRecordRoomB * draw_row::kSize, 0xA6040u);
  // A next-free word outside the record area takes nothing.
  resetScene();
  SetRam32(wram::kNextFreeA, 0);
  draw(0, ScreenQuad(inside, 700000.0f));
  EXPECT_EQ(rowCount(0), 0u);
}

// The fixed-point form skips culling, screen rejection and the buckets: each face takes a record
// and a row, and its row number is appended to the FloorList.
TEST_F(GeometryTest, FixedModelsGoToTheFloorList) {
  SetRam16(wram::kTextureSelectA, 0x0FF0);
  SetRam16(wram::kFixedColourBase, 0x40);
  // A row is a depth word followed by a record pointer. Only the pointer is written here, so this
  // marker in the depth word must survive.
  for (int i = 0; i < 4; ++i) SetRam32(wram::kRowsA + 8 * i, 0xDEADBEEFu);  // row depths stay unwritten
  FloatModel m;
  m.vertices = {{0, 0, 300000}, {65536, 0, 300000}, {65536, 65536, 300000}, {-65536, 65536, -300000}};
  // Facing away and partly behind the camera: nothing is culled or rejected.
  m.faces = {Face({0, 0, -65536}, 0xA1B20003u, 0x81000123u, 0, 1, 2, 3),
             Face({0, 0, -65536}, 0x00000101u, 0x02000456u, 3, 2, 1, 0)};
  Cpu.r[4] = placeFixed(m);
  Geo_DrawModelToFloorList();

  EXPECT_EQ(rowCount(0), 2u);
  EXPECT_EQ(nextFreeIndex(0), 2u);
  // The word counts bytes, so two entries of two bytes give 4. It sits in front of them, which is
  // why the entries are numbered from 1.
  EXPECT_EQ(floorCount(), 4);
  EXPECT_EQ(floorEntry(1), 0);
  EXPECT_EQ(floorEntry(2), 1);
  uint8_t* r = record(0, 0);
  EXPECT_EQ(rowRecord(0, 0), Addr(r));
  EXPECT_EQ(rowRecord(0, 1), Addr(record(0, 1)));
  EXPECT_EQ(Ram32(wram::kRowsA), 0xDEADBEEFu);
  EXPECT_EQ(Rd16(r + draw_record::kKind), kSentinel);  // not written
  EXPECT_EQ(Rd16(r + draw_record::kMode), 0x81);
  EXPECT_EQ(Rd16(r + draw_record::kCharacter), 0x0123);
  EXPECT_EQ(Rd16(r + draw_record::kTextureSelect), 0x0FF0);
  // The low byte of D picks a ramp in steps of eight colours here: 3 * 8 + 0x40 = 88, with no
  // shade added.
  EXPECT_EQ(Rd16(r + draw_record::kColour), 3 * 8 + 0x40);
  EXPECT_EQ(Rd16(r + draw_record::kAttributeHigh), 0xA1);
  EXPECT_EQ(Rd16(r + draw_record::kAttributeLow), 0xB2);
  EXPECT_EQ(Rd32(r + draw_record::kCorners), MakeCorner(319, 291));
  EXPECT_EQ(Rd32(r + draw_record::kCorners + 4), MakeCorner(319 + 371, 291));  // 65536 x 1698.98 / 300256
  EXPECT_EQ(Rd16(record(0, 1) + draw_record::kColour), 1 * 8 + 0x40);
  // The second face lists its vertices backwards, so its first corner is vertex 3, which lies
  // behind the camera and is used all the same.
  EXPECT_EQ(Rd32(record(0, 1) + draw_record::kCorners), Rd32(Vertex(0, 3) + vertex::kScreen));
  for (int k = 0; k < kDepthSubLists; ++k) ASSERT_EQ(subList(0, k).byteCount, 0) << k;  // no buckets
}

// The choice rests on the direction in which the corners run on the screen and not on the normal,
// which is the same in each case. With y growing downwards clockwise faces are kept; a face
// without area is dropped. The screen position does not matter, so a face far outside is kept too.
TEST_F(GeometryTest, TheFrontFacesFormKeepsOnlyFacesTurnedToTheViewer) {
  // Screen corners in the order of the face's vertices (y grows downwards).
  struct Case {
    const char* what;
    int corners[4][2];
    bool kept;
  };
  const Case cases[] = {
      {"upright, clockwise", {{100, 100}, {200, 100}, {200, 200}, {100, 200}}, true},
      {"turned by half a turn, still clockwise", {{200, 200}, {100, 200}, {100, 100}, {200, 100}}, true},
      {"seen from behind: mirrored left to right", {{200, 100}, {100, 100}, {100, 200}, {200, 200}}, false},
      {"seen from behind: mirrored top to bottom", {{100, 200}, {200, 200}, {200, 100}, {100, 100}}, false},
      {"edge-on", {{150, 100}, {150, 100}, {150, 200}, {150, 200}}, false},
      {"across the top left corner of the screen", {{-50, -20}, {60, -20}, {60, 40}, {-50, 40}}, true},
      {"far outside, clockwise", {{-3000, 900}, {-2000, 900}, {-2000, 1500}, {-3000, 1500}}, true},
  };
  for (const Case& c : cases) {
    resetScene();
    FloatModel m = ScreenQuad(c.corners, 300000.0f, 0, 0x00000123u);
    Cpu.r[4] = placeFixed(m);
    Geo_DrawFrontFacesToFloorList();
    EXPECT_EQ(floorCount(), c.kept ? 2 : 0) << c.what;
    EXPECT_EQ(rowCount(0), c.kept ? 1u : 0u) << c.what;
    EXPECT_EQ(nextFreeIndex(0), c.kept ? 1u : 0u) << c.what;
    // The plain form keeps every face.
    resetScene();
    Cpu.r[4] = placeFixed(m);
    Geo_DrawModelToFloorList();
    EXPECT_EQ(floorCount(), 2) << c.what;
  }
  // A face dropped takes no record: the next face kept fills the first one.
  resetScene();
  const int front[4][2] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
  FloatModel m = ScreenQuad(front, 300000.0f, 0, 0x00000123u);
  // The indices 1, 0, 3, 2 mirror the quad left to right. It goes in front of the kept face, so a
  // record wrongly used up would push that one to record 1.
  m.faces.insert(m.faces.begin(), Face({0, 0, 65536.0f}, 0, 0x00000456u, 1, 0, 3, 2));
  Cpu.r[4] = placeFixed(m);
  Geo_DrawFrontFacesToFloorList();
  ASSERT_EQ(floorCount(), 2);
  EXPECT_EQ(rowRecord(0, 0), Addr(record(0, 0)));
  EXPECT_EQ(Rd16(record(0, 0) + draw_record::kCharacter), 0x0123);
  EXPECT_EQ(Rd32(record(0, 0) + draw_record::kCorners), MakeCorner(100, 100));
  EXPECT_EQ(nextFreeIndex(0), 1u);
}

// The three fields start at unrelated values to tell them apart: six bytes mean three entries, so
// the new one is the fourth and holds row 5, and that row points at record 9, where the next-free
// word stood.
TEST_F(GeometryTest, AppendFloorList) {
  SetRam32(wram::kRowCountA, 5);
  SetRam16(wram::kFloorList, 6);
  SetRam32(wram::kNextFreeA, Addr(record(0, 9)));
  EXPECT_EQ(Geo_AppendFloorList(), 1);
  EXPECT_EQ(floorCount(), 8);
  EXPECT_EQ(floorEntry(4), 5);
  EXPECT_EQ(rowRecord(0, 5), Addr(record(0, 9)));
  EXPECT_EQ(rowCount(0), 6u);
  EXPECT_EQ(nextFreeIndex(0), 9u);  // the caller advances it

  // A full FloorList, full rows or a next-free word past the records take nothing.
  SetRam16(wram::kFloorList, 2 * kFloorListRoom);
  // Each refusal is tried with the other two limits in range, so one check cannot hide another.
  EXPECT_EQ(Geo_AppendFloorList(), 0);
  SetRam16(wram::kFloorList, 0);
  SetRam32(wram::kRowCountA, kRowRoomA);
  EXPECT_EQ(Geo_AppendFloorList(), 0);
  SetRam32(wram::kRowCountA, 0);
  SetRam32(wram::kNextFreeA, Addr(record(0, kRecordRoomA)));
  EXPECT_EQ(Geo_AppendFloorList(), 0);
  EXPECT_EQ(floorCount(), 0);
}

// The stacks are pushed and their first slots spoiled, since the reset has to move the current
// pointers back and also rewrite slot 0 with the identity, whose diagonal is 65536.
TEST_F(GeometryTest, Reset3D) {
  Mtx_Push1();
  Mtx_Push1();
  Mtx_Push2();
  MatrixStack1.slots[0].r[0][1] = 5.0f;
  MatrixStack2.slots[0].t[2] = 7.0f;
  SetRam32(wram::kNextFreeA, 0x1234);
  SetRam32(wram::kNextFreeB, 0x5678);
  SetRam32(wram::kRowCountA, 3);
  // The scene tables are cleared (Game_ClearSceneTables): the FloorList count.
  SetRam16(wram::kFloorList, 6);
  recorder_.clear();
  Geo_Reset3D();
  EXPECT_EQ(recorder_.names(), (std::vector<std::string>{}));
  EXPECT_EQ(Ram16(wram::kFloorList), 0);
  for (MatrixStack* s : {&MatrixStack1, &MatrixStack2}) {
    EXPECT_EQ(s->current, &s->slots[0]);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_EQ(s->current->r[i][j], i == j ? 65536.0f : 0.0f);
      EXPECT_EQ(s->current->t[i], 0.0f);
    }
  }
  EXPECT_EQ(Ram32(wram::kNextFreeA), Addr(RamPtr(wram::kRecordsA)));
  EXPECT_EQ(Ram32(wram::kNextFreeB), Addr(RamPtr(wram::kRecordsB)));
  EXPECT_EQ(rowCount(0), 3u);  // the draw task resets the row counts
}

TEST_F(GeometryTest, ClearBucketsClearsTheMasks) {
  const int inside[4][2] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
  draw(0, ScreenQuad(inside, 700000.0f));
  // One face in each list, in slices 340 and 389, gives both lists a mask byte to clear.
  draw(1, ScreenQuad(inside, 650000.0f));
  Draw_ClearBuckets();
  for (uint32_t w : DepthBuckets.masks) ASSERT_EQ(w, 0u);
}

TEST_F(GeometryTest, StageLights) {
  const uint32_t rec = wram::kLightRecord;
  for (int32_t stage = 0; stage < kLightRows; ++stage) {
    SetRam32(wram::kStageIndex, static_cast<uint32_t>(stage));
    Geo_SetStageLight();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(RamS32(rec + 4 * i), LightTable[stage][i]) << stage;
  }
  EXPECT_EQ(RamS32(rec), -65536);  // row 10
  EXPECT_EQ(RamS32(rec + 12), 32768);
  // These indices lie outside the rows 0 to 10 and leave the first word at the value of row 10.
  // 0x10000 would pass for stage 0 if only its low half were read.
  for (int32_t outside : {11, -1, 0x10000}) {
    SetRam32(wram::kStageIndex, static_cast<uint32_t>(outside));
    Geo_SetStageLight();
    EXPECT_EQ(RamS32(rec), -65536) << outside;
  }
  // Takes the row as an argument, so the stage index, still outside the table, plays no part.
  Geo_SetStageLightRow(6);
  EXPECT_EQ(RamS32(rec), 53328);
  EXPECT_EQ(RamS32(rec + 4), -22855);
  EXPECT_EQ(RamS32(rec + 8), 30473);
  Geo_SetStageLightRow(3);
  EXPECT_EQ(RamS32(rec + 4), 65509);
}

}  // namespace
}  // namespace arena
