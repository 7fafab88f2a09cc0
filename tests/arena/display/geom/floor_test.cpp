// The stage floor: face groups by the camera, tile rejection (depth, screen
// edges, guard band, depth limit), the records and FloorList entries it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "arena/display/geom/geometry.h"
#include "arena/display/geom/geometry_common.h"
#include "arena/machine/memory.h"
#include "tests/arena/display/geom/geom_fixture.h"

namespace arena {
namespace {

constexpr float kUnit = 65536.0f;

// Grid vertex numbers of the top (v(r, c) = 17 r + c).
constexpr int V(int r, int c) { return 17 * r + c; }
uint8_t* FloorVertex(int i) { return RamPtr(wram::kVerticesA + 16 * i); }
int32_t VertexDepth(int i) { return RdS32(FloorVertex(i) + vertex::kDepth); }
ScreenCorner VertexScreen(int i) { return Rd32(FloorVertex(i) + vertex::kScreen); }

class FloorTest : public testing::GeomFixture {
 protected:
  Matrix34& Camera() { return *MatrixStack1.current; }

  // Looking straight down from `height` units: camera x = world x, camera y =
  // world z, depth = height - world y.
  void LookDown(float height) {
    Matrix34& m = Camera();
    std::memset(&m, 0, sizeof m);
    m.r[0][0] = kUnit;
    m.r[1][2] = kUnit;
    m.r[2][1] = -kUnit;
    m.t[2] = height * kUnit;
  }
  // Looking straight up from `depth` units below the floor.
  void LookUp(float depth) {
    LookDown(depth);
    Camera().r[2][1] = kUnit;
  }
  // Looking along +z from (0, height, -distance).
  void LookAlongZ(float height, float distance) {
    Mtx_SetIdentity(Camera());
    Camera().t[1] = -height * kUnit;
    Camera().t[2] = distance * kUnit;
  }

  // The tile numbers of the FloorList, in list order, checked against their
  // rows and records.
  std::vector<int> Tiles() {
    std::vector<int> out;
    for (int k = 1; k <= floorCount() / 2; ++k) {
      const int row = floorEntry(k);
      EXPECT_EQ(row, k - 1);
      EXPECT_EQ(rowRecord(0, row), Addr(record(0, row)));
      out.push_back(Rd16(record(0, row) + draw_record::kCharacter));
    }
    EXPECT_EQ(rowCount(0), out.size());
    EXPECT_EQ(nextFreeIndex(0), out.size());
    return out;
  }
  static bool Has(const std::vector<int>& tiles, int t) { return std::find(tiles.begin(), tiles.end(), t) != tiles.end(); }
  static int CountIn(const std::vector<int>& tiles, int first, int last) {
    return static_cast<int>(std::count_if(tiles.begin(), tiles.end(), [&](int t) { return t >= first && t <= last; }));
  }
};

TEST_F(FloorTest, LookingDownDrawsTheTopTilesOnTheScreen) {
  LookDown(6.0f);
  Geo_DrawFloor(0);
  const std::vector<int> tiles = Tiles();
  // Columns 5-10 and rows 5-9 reach the 640 x 480 screen; no skirt faces the
  // camera above the square.
  std::vector<int> expected;
  for (int r = 5; r <= 9; ++r) {
    for (int c = 5; c <= 10; ++c) expected.push_back(16 * r + c);
  }
  EXPECT_EQ(tiles, expected);

  // Tile 136 (row 8, column 8) and its corners, in the tile's corner order.
  auto it = std::find(tiles.begin(), tiles.end(), 136);
  ASSERT_NE(it, tiles.end());
  const uint8_t* r = record(0, static_cast<int>(it - tiles.begin()));
  const ScreenCorner corners[4] = {MakeCorner(319, 291), MakeCorner(460, 291), MakeCorner(460, 432),
                                   MakeCorner(319, 432)};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Rd32(r + draw_record::kCorners + 4 * k), corners[k]) << k;
  EXPECT_EQ(VertexDepth(V(8, 8)), 393216);
  // The bottom edges lie half a unit further down.
  EXPECT_EQ(VertexDepth(289), 393216 + 32768);
  EXPECT_EQ(VertexDepth(356), 393216 + 32768);
  // The depth scratch holds the corners of the last tile tested (255).
  for (int k = 0; k < 4; ++k) EXPECT_EQ(RamS32(wram::kFloorDepthScratch + 4 * k), 393216);
  // No buckets: the floor is drawn by its own pass.
  for (uint32_t w : DepthBuckets.masks) ASSERT_EQ(w, 0u);
}

TEST_F(FloorTest, FromBelowTheTopDisappears) {
  LookUp(6.0f);
  Geo_DrawFloor(0);
  EXPECT_EQ(floorCount(), 0);
  EXPECT_EQ(rowCount(0), 0u);
}

TEST_F(FloorTest, FromBehindTheBackEdgeTheBackSkirtShows) {
  LookAlongZ(0.25f, 8.0f);
  Geo_DrawFloor(0);
  const std::vector<int> tiles = Tiles();
  EXPECT_GT(CountIn(tiles, 0, 255), 0);
  EXPECT_GT(CountIn(tiles, 272, 287), 0);  // back skirt, facing the camera
  EXPECT_EQ(CountIn(tiles, 256, 271), 0);  // front skirt faces away
  EXPECT_EQ(CountIn(tiles, 288, 319), 0);  // the side skirts are seen edge-on from their inner side
  // A back skirt tile's corners: the top edge, then the bottom edge backwards.
  auto it = std::find(tiles.begin(), tiles.end(), 280);
  ASSERT_NE(it, tiles.end());
  const uint8_t* r = record(0, static_cast<int>(it - tiles.begin()));
  const int vertices[4] = {V(16, 8), V(16, 9), 306 + 9, 306 + 8};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Rd32(r + draw_record::kCorners + 4 * k), VertexScreen(vertices[k])) << k;
}

TEST_F(FloorTest, OtherPartsDrawNothing) {
  LookDown(6.0f);
  SetRam32(wram::kVerticesA, 0xABCDEF01u);
  for (int32_t part : {1, 2, -1}) {
    Geo_DrawFloor(part);
    Geo_DrawFloorLimited(part);
  }
  EXPECT_EQ(floorCount(), 0);
  EXPECT_EQ(rowCount(0), 0u);
  EXPECT_EQ(Ram32(wram::kVerticesA), 0xABCDEF01u);
}

// Tile 0 seen along its diagonal from its first corner: that corner lies on the
// view axis `depth` units (16.16) in front of the camera, the tile runs away
// from it, and on the 320 x 240 screen all four corners stay inside the guard
// band, so only the depth tests decide.
class FloorCornerTest : public FloorTest {
 protected:
  void SetUp() override {
    FloorTest::SetUp();
    Disp_SetSizeParameters(kSizeLow);
  }
  void AlongTheDiagonal(float depth) {
    Matrix34& m = Camera();
    Mtx_SetIdentity(m);
    Mtx_ApplyRotate(m, 1, 0x6000);
    Mtx_ApplyTranslate(m, 262144, 0, -262144);
    m.t[1] -= 1.0f;  // the floor just below the eye
    m.t[2] += depth;
  }
  void CheckCornersInsideTheGuardBand() {
    ScreenCorner c[4] = {VertexScreen(V(0, 0)), VertexScreen(V(0, 1)), VertexScreen(V(1, 1)), VertexScreen(V(1, 0))};
    ASSERT_TRUE(geo::InsideGuardBand(c));
    ASSERT_FALSE(geo::AllBeyondOneEdge(c));
  }
};

TEST_F(FloorCornerTest, ACornerAtDepthZeroRejectsTheTile) {
  AlongTheDiagonal(0.0f);
  Geo_DrawFloor(0);
  CheckCornersInsideTheGuardBand();
  ASSERT_EQ(VertexDepth(V(0, 0)), 0);
  EXPECT_GT(VertexDepth(V(1, 1)), 0);
  EXPECT_FALSE(Has(Tiles(), 0));

  resetScene();
  AlongTheDiagonal(1.0f);
  Geo_DrawFloor(0);
  CheckCornersInsideTheGuardBand();
  ASSERT_EQ(VertexDepth(V(0, 0)), 1);
  EXPECT_TRUE(Has(Tiles(), 0));
}

TEST_F(FloorCornerTest, TheDepthLimitTestsTheFirstCorner) {
  AlongTheDiagonal(5000.0f);
  struct Case {
    int32_t limit;
    bool limited;
    bool kept;
  };
  // The far corners lie beyond every limit here; only the first corner counts.
  const Case cases[] = {{5000, true, false}, {5001, true, true}, {4000, true, false},
                        {5000, false, true}, {0x7FFFFFFF, true, true}};
  for (const Case& c : cases) {
    resetScene();
    AlongTheDiagonal(5000.0f);
    SetRam32(wram::kFloorDepthLimit, static_cast<uint32_t>(c.limit));
    if (c.limited) {
      Geo_DrawFloorLimited(0);
    } else {
      Geo_DrawFloor(0);
    }
    CheckCornersInsideTheGuardBand();
    ASSERT_EQ(VertexDepth(V(0, 0)), 5000);
    ASSERT_GT(VertexDepth(V(0, 1)), 5001);
    EXPECT_EQ(Has(Tiles(), 0), c.kept) << c.limit << " " << c.limited;
  }
}

TEST_F(FloorTest, ScreenEdgeTest) {
  struct Case {
    int corners[4][2];
    bool beyond;
  };
  const Case cases[] = {
      {{{-5, 10}, {-1, 10}, {-300, 20}, {-2, 400}}, true},     // all left
      {{{641, 10}, {700, 10}, {2000, 20}, {641, 400}}, true},  // all right
      {{{-5, 10}, {700, 10}, {700, 20}, {-5, 400}}, false},    // left and right
      {{{640, 10}, {700, 10}, {700, 20}, {641, 400}}, false},  // 640 is on the screen
      {{{10, -1}, {300, -9}, {600, -1}, {5, -500}}, true},     // all above
      {{{10, 481}, {300, 900}, {600, 481}, {5, 481}}, true},   // all below
      {{{10, 480}, {300, 900}, {600, 481}, {5, 481}}, false},
      {{{10, -1}, {300, 900}, {600, -1}, {5, 481}}, false},    // above and below
      {{{-5, 100}, {-5, 100}, {100, -5}, {100, -5}}, false},   // left or above, no single edge
  };
  for (const Case& c : cases) {
    ScreenCorner s[4];
    for (int k = 0; k < 4; ++k) s[k] = MakeCorner(c.corners[k][0], c.corners[k][1]);
    EXPECT_EQ(geo::AllBeyondOneEdge(s), c.beyond) << c.corners[0][0] << "," << c.corners[0][1];
  }
}

TEST_F(FloorTest, GuardBand) {
  struct Case {
    int x, y;
    bool inside;
  };
  const Case cases[] = {
      {1663, 100, true},  {1664, 100, false}, {-1024, 100, true}, {-1025, 100, false},
      {100, 1503, true},  {100, 1504, false}, {100, -1024, true}, {100, -1025, false},
      // A negative x carries into the y half: both y bounds one lower.
      {-5, 1503, false},  {-5, 1502, true},   {-5, -1025, true},  {-5, -1026, false},
  };
  for (const Case& c : cases) {
    ScreenCorner s[4] = {MakeCorner(100, 100), MakeCorner(c.x, c.y), MakeCorner(200, 200), MakeCorner(300, 300)};
    EXPECT_EQ(geo::InsideGuardBand(s), c.inside) << c.x << "," << c.y;
  }
}

TEST_F(FloorTest, TilesStopWhenListAIsFull) {
  LookDown(6.0f);
  SetRam32(wram::kNextFreeA, Addr(record(0, kRecordRoomA - 3)));
  SetRam32(wram::kRowCountA, kRecordRoomA - 3);
  const uint32_t after = wram::kRecordsA + kRecordRoomA * draw_record::kSize;
  SetRam32(after, 0x600DF00Du);
  Geo_DrawFloor(0);
  EXPECT_EQ(floorCount(), 6);
  EXPECT_EQ(rowCount(0), kRecordRoomA);
  EXPECT_EQ(Ram32(after), 0x600DF00Du);
}

}  // namespace
}  // namespace arena
