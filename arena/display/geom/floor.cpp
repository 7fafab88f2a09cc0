// The stage floor: a square of 16 x 16 tiles of half a unit at y = 0 with a
// skirt of 16 tiles down to y = -0.5 on each side, generated every frame through
// stack 1's current matrix. The 357 grid points are projected once and shared by
// all tiles; whole face groups are skipped by one dot product each, and tiles are
// rejected with integer tests on their packed corners.
#include <array>

#include "arena/display/display.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/geom/geometry_common.h"
#include "arena/machine/memory.h"

namespace arena {

using geo::FreeRecord;
using geo::Projector;

namespace {

constexpr float kEdge = 262144.0f;  // 4 units
constexpr float kStep = 32768.0f;   // one tile

// Vertex numbers: the top grid v(r, c) = 17 r + c, then the bottom edges.
constexpr int V(int r, int c) { return 17 * r + c; }
constexpr int kFrontBottom = 289;
constexpr int kBackBottom = 306;
constexpr int kLeftBottom = 323;
constexpr int kRightBottom = 340;

// Face groups: the top and the four skirts.
enum Group { kTop, kFront, kBack, kLeft, kRight, kGroupCount };

struct TileCorners {
  uint16_t v[4];
  uint8_t group;
};

constexpr std::array<TileCorners, kFloorTiles> buildTiles() {
  std::array<TileCorners, kFloorTiles> t{};
  for (int i = 0; i < 256; ++i) {
    const int r = i / 16, c = i % 16;
    t[i] = {{uint16_t(V(r, c)), uint16_t(V(r, c + 1)), uint16_t(V(r + 1, c + 1)), uint16_t(V(r + 1, c))}, kTop};
  }
  for (int k = 0; k < 16; ++k) {
    t[256 + k] = {{uint16_t(V(0, k)), uint16_t(V(0, k + 1)), uint16_t(kFrontBottom + 1 + k), uint16_t(kFrontBottom + k)},
                  kFront};
    t[272 + k] = {{uint16_t(V(16, k)), uint16_t(V(16, k + 1)), uint16_t(kBackBottom + 1 + k), uint16_t(kBackBottom + k)},
                  kBack};
    t[288 + k] = {{uint16_t(V(k + 1, 0)), uint16_t(V(k, 0)), uint16_t(kLeftBottom + k), uint16_t(kLeftBottom + 1 + k)},
                  kLeft};
    t[304 + k] = {
        {uint16_t(V(k + 1, 16)), uint16_t(V(k, 16)), uint16_t(kRightBottom + k), uint16_t(kRightBottom + 1 + k)}, kRight};
  }
  return t;
}
constexpr std::array<TileCorners, kFloorTiles> kTiles = buildTiles();

// Reference point and inward normal of each group (world units).
struct GroupPlane {
  float point[3];
  float normal[3];
};
constexpr GroupPlane kGroups[kGroupCount] = {
    {{0, 0, 0}, {0, -65536.0f, 0}},        {{0, 0, kEdge}, {0, 0, -65536.0f}}, {{0, 0, -kEdge}, {0, 0, 65536.0f}},
    {{-kEdge, 0, 0}, {65536.0f, 0, 0}},    {{kEdge, 0, 0}, {-65536.0f, 0, 0}},
};

void add(float a[3], const float b[3]) {
  for (int i = 0; i < 3; ++i) a[i] += b[i];
}

// 17 points from `start`, stepping by `step`, into vertices first..first + 16.
void projectRun(const Projector& p, uint8_t* buffer, int first, const float start[3], const float step[3]) {
  float at[3] = {start[0], start[1], start[2]};
  for (int i = 0; i < 17; ++i) {
    p.project(at, buffer + (first + i) * vertex::kSize, false);
    add(at, step);
  }
}

void drawFloor(int32_t part, bool limited) {
  if (part != 0) return;
  const Projector p(*MatrixStack1.current);

  // The corner point and its neighbours one tile along x, down and along -z.
  float t0[3], t1[3], t2[3], t3[3];
  p.toCamera(-kEdge, 0, kEdge, t0);
  p.toCamera(-kEdge + kStep, 0, kEdge, t1);
  p.toCamera(-kEdge, -kStep, kEdge, t2);
  p.toCamera(-kEdge, 0, kEdge - kStep, t3);
  float dx[3], dz[3];
  for (int i = 0; i < 3; ++i) {
    dx[i] = t1[i] - t0[i];
    dz[i] = t3[i] - t0[i];
  }

  uint8_t* buffer = RamPtr(wram::kVerticesA);
  float rowStart[3] = {t0[0], t0[1], t0[2]};
  for (int r = 0; r < 17; ++r) {
    projectRun(p, buffer, V(r, 0), rowStart, dx);
    add(rowStart, dz);
  }
  float backStart[3], rightStart[3];
  for (int i = 0; i < 3; ++i) {
    backStart[i] = t2[i] + 16.0f * dz[i];
    rightStart[i] = t2[i] + 16.0f * dx[i];
  }
  projectRun(p, buffer, kFrontBottom, t2, dx);
  projectRun(p, buffer, kBackBottom, backStart, dx);
  projectRun(p, buffer, kLeftBottom, t2, dz);
  projectRun(p, buffer, kRightBottom, rightStart, dz);

  bool visible[kGroupCount];
  for (int g = 0; g < kGroupCount; ++g) {
    float point[3], normal[3];
    p.toCamera(kGroups[g].point[0], kGroups[g].point[1], kGroups[g].point[2], point);
    p.rotate(kGroups[g].normal[0], kGroups[g].normal[1], kGroups[g].normal[2], normal);
    visible[g] = point[0] * normal[0] + point[1] * normal[1] + point[2] * normal[2] > 0.0f;
  }

  const int32_t depthLimit = RamS32(wram::kFloorDepthLimit);
  for (int t = 0; t < kFloorTiles; ++t) {
    const TileCorners& tile = kTiles[t];
    if (!visible[tile.group]) continue;
    uint8_t* rec = FreeRecord(DrawListA);
    if (!rec || !geo::FloorListHasRoom()) break;  // nothing more can be appended

    ScreenCorner corner[4];
    int32_t depth[4];
    for (int k = 0; k < 4; ++k) {
      const uint8_t* v = buffer + tile.v[k] * vertex::kSize;
      corner[k] = Rd32(v + vertex::kScreen);
      depth[k] = RdS32(v + vertex::kDepth);
      Wr32(rec + draw_record::kCorners + 4 * k, corner[k]);
      SetRam32(wram::kFloorDepthScratch + 4 * k, static_cast<uint32_t>(depth[k]));
    }
    Wr16(rec + draw_record::kCharacter, static_cast<uint16_t>(t));

    if (limited && depth[0] >= depthLimit) continue;
    if (depth[0] <= 0 || depth[1] <= 0 || depth[2] <= 0 || depth[3] <= 0) continue;
    if (geo::AllBeyondOneEdge(corner)) continue;
    if (!geo::InsideGuardBand(corner)) continue;

    if (Geo_AppendFloorList()) SetRam32(wram::kNextFreeA, Addr(rec) + draw_record::kSize);
  }
}

}  // namespace

void Geo_DrawFloor(int32_t n) { drawFloor(n, false); }
void Geo_DrawFloorLimited(int32_t n) { drawFloor(n, true); }

}  // namespace arena
