#include "content/lorvantis/stage_data.h"

#include <algorithm>

#include "content/lorvantis/fixdata.h"
#include "content/lorvantis/object_data.h"
#include "content/lorvantis/pictures.h"
#include "content/lorvantis/sprite_textures.h"
#include "content/lorvantis/stage_textures.h"
#include <cmath>
#include <cstring>

namespace content::lorvantis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kStep = 0.12f;       // world units a keyframe
constexpr float kEyeHeight = 1.9f;
constexpr float kRoadHalf = 6.0f;    // the road either side of the path
constexpr float kWalkOuter = 9.0f;   // the sidewalks' outer edge
constexpr float kSeeAhead = 95.0f;   // what a scenery list holds ahead of the camera

// Polygon control words: a flat polygon (command 4); bits 10-11 the depth mode (1 the
// farthest corner, 3 right in front of the polygon drawn before); bit 15 both sides.
constexpr uint16_t kFlat = 0x0004;
constexpr uint16_t kFlatFar = 0x0404;
constexpr uint16_t kFlatOnPrevious = 0x0C04;
constexpr uint16_t kBothSides = 0x8000;

void put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putFloat(std::string& out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  put32(out, bits);
}

// A small deterministic generator, so that the data set is the same on every machine.
struct Random {
  uint32_t state;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  float uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() % 10000) / 10000.0f; }
  int pick(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

struct V3 {
  float x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }

// A model built quad by quad.
struct Builder {
  Model model;
  void quad(V3 a, V3 b, V3 c, V3 d, V3 normal, uint16_t control, uint16_t colour) {
    const uint16_t base = static_cast<uint16_t>(model.vertices.size());
    for (V3 v : {a, b, c, d}) model.vertices.push_back({v.x, v.y, v.z});
    Polygon p;
    p.corners = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
    p.normal = {normal.x, normal.y, normal.z};
    p.control = control;
    p.colour = colour;
    model.polygons.push_back(p);
  }
  // An upright rectangle from `a` to `b` on the ground line, `h` high, facing `normal`.
  void wall(V3 a, V3 b, float y0, float y1, V3 normal, uint16_t control, uint16_t colour) {
    quad({a.x, y1, a.z}, {b.x, y1, b.z}, {b.x, y0, b.z}, {a.x, y0, a.z}, normal, control, colour);
  }
};

// The direction of travel of a yaw (x and z of the unit vector).
V3 heading(int32_t yaw) {
  const double a = yaw * 2 * kPi / 65536.0;
  return {static_cast<float>(std::sin(a)), 0, static_cast<float>(std::cos(a))};
}

// A path from legs: a straight run of n keyframes, or a quarter turn (left or right)
// over n keyframes along an arc.
struct Leg {
  int keys;
  int turn;  // 0 straight, +1 toward +yaw, -1 toward -yaw
};

std::vector<CameraKey> pathFromLegs(const std::vector<Leg>& legs, V3 start, int32_t yaw, uint32_t count) {
  std::vector<CameraKey> keys;
  V3 p = start;
  int32_t y = yaw;
  auto emit = [&] {
    keys.push_back({p.x, kEyeHeight, p.z, static_cast<int16_t>(static_cast<uint16_t>(y & 0xFFFF)), 0});
  };
  emit();
  for (size_t l = 0; keys.size() < count; l = (l + 1) % legs.size()) {
    const Leg& leg = legs[l];
    for (int k = 0; k < leg.keys && keys.size() < count; ++k) {
      if (leg.turn) y += leg.turn * 0x4000 / leg.keys;
      p = p + heading(y) * kStep;
      emit();
    }
  }
  return keys;
}

float distanceToPath(const std::vector<CameraKey>& path, float x, float z) {
  float best = 1e30f;
  for (size_t i = 0; i < path.size(); i += 4) {
    const float dx = path[i].x - x, dz = path[i].z - z;
    best = std::min(best, dx * dx + dz * dz);
  }
  return std::sqrt(best);
}

// Night colours.
const uint16_t kWalls[] = {consoleColour(5, 6, 9), consoleColour(7, 6, 6), consoleColour(4, 5, 8), consoleColour(8, 8, 10),
                           consoleColour(6, 5, 4), consoleColour(3, 5, 6)};
const uint16_t kLit[] = {consoleColour(28, 24, 10), consoleColour(27, 20, 8), consoleColour(24, 26, 29),
                         consoleColour(30, 27, 14)};
const uint16_t kDark = consoleColour(3, 4, 7);
const uint16_t kRoof = consoleColour(3, 3, 5);
const uint16_t kAsphalt = consoleColour(3, 3, 4);
const uint16_t kSidewalk = consoleColour(8, 8, 9);
const uint16_t kKerb = consoleColour(13, 13, 13);
const uint16_t kLaneMark = consoleColour(26, 26, 20);
const uint16_t kPole = consoleColour(7, 7, 8);
const uint16_t kLamp = consoleColour(31, 29, 18);
const uint16_t kCarColours[] = {consoleColour(12, 2, 2), consoleColour(3, 6, 14), consoleColour(14, 14, 15),
                                consoleColour(2, 9, 5)};
const uint16_t kTailLight = consoleColour(31, 3, 3);

// A building: a box whose faces point away from its centre; windows on the faces that
// look toward the street.
Model building(V3 centre, float width, float depth, float height, float angle, V3 street, Random& r) {
  Builder b;
  const V3 u{std::cos(angle), 0, -std::sin(angle)};  // along the width
  const V3 v{std::sin(angle), 0, std::cos(angle)};   // along the depth
  const V3 hw = u * (width / 2), hd = v * (depth / 2);
  const V3 c0 = centre - hw - hd, c1 = centre + hw - hd, c2 = centre + hw + hd, c3 = centre - hw + hd;
  const uint16_t wallColour = kWalls[r.pick(6)];
  struct Face {
    V3 a, b, n;
    float length;
  } faces[4] = {{c0, c1, v * -1.0f, width}, {c1, c2, u, depth}, {c2, c3, v, width}, {c3, c0, u * -1.0f, depth}};
  const V3 toStreet = street - centre;
  for (const Face& f : faces) {
    b.wall(f.a, f.b, 0, height, f.n, kFlat, wallColour);
    const float facing = (f.n.x * toStreet.x + f.n.z * toStreet.z) /
                         std::max(0.001f, std::sqrt(toStreet.x * toStreet.x + toStreet.z * toStreet.z));
    if (facing < 0.25f) continue;
    // Windows in rows and columns, most of them lit.
    const int columns = std::max(1, static_cast<int>(f.length / 2.6f));
    const int rows = std::max(1, static_cast<int>((height - 1.5f) / 3.0f));
    const V3 along = (f.b - f.a) * (1.0f / static_cast<float>(columns));
    const V3 out = f.n * 0.04f;
    for (int row = 0; row < rows; ++row) {
      const float y0 = 1.6f + 3.0f * row, y1 = y0 + 1.5f;
      for (int col = 0; col < columns; ++col) {
        const int kind = r.pick(10);
        if (kind >= 8) continue;  // a wall with no window here
        const uint16_t colour = kind < 5 ? kLit[r.pick(4)] : kDark;
        const V3 a = f.a + along * (col + 0.25f) + out, e = f.a + along * (col + 0.75f) + out;
        b.wall(a, e, y0, y1, f.n, kFlatOnPrevious, colour);
      }
    }
  }
  b.quad({c0.x, height, c0.z}, {c3.x, height, c3.z}, {c2.x, height, c2.z}, {c1.x, height, c1.z}, {0, 1, 0}, kFlat, kRoof);
  return b.model;
}

// The street between two path points: road, lane mark, kerbs and sidewalks.
Model streetTile(const CameraKey& from, const CameraKey& to, bool mark) {
  Builder b;
  const V3 p0{from.x, from.y - kEyeHeight, from.z}, p1{to.x, to.y - kEyeHeight, to.z};
  const V3 s0 = heading(from.yaw), s1 = heading(to.yaw);
  const V3 side0{s0.z, 0, -s0.x}, side1{s1.z, 0, -s1.x};
  auto strip = [&](float o0, float o1, uint16_t colour, uint16_t control) {
    b.quad(p0 + side0 * o0, p1 + side1 * o0, p1 + side1 * o1, p0 + side0 * o1, {0, 1, 0}, control, colour);
  };
  strip(-kRoadHalf, kRoadHalf, kAsphalt, kFlatFar | kBothSides);
  if (mark) {
    const V3 m0 = p0 + (p1 - p0) * 0.2f, m1 = p0 + (p1 - p0) * 0.7f;
    b.quad(m0 + side0 * -0.12f, m1 + side1 * -0.12f, m1 + side1 * 0.12f, m0 + side0 * 0.12f, {0, 1, 0},
           kFlatOnPrevious | kBothSides, kLaneMark);
  }
  strip(kRoadHalf, kRoadHalf + 0.3f, kKerb, kFlatFar | kBothSides);
  strip(-kRoadHalf - 0.3f, -kRoadHalf, kKerb, kFlatFar | kBothSides);
  strip(kRoadHalf + 0.3f, kWalkOuter, kSidewalk, kFlatFar | kBothSides);
  strip(-kWalkOuter, -kRoadHalf - 0.3f, kSidewalk, kFlatFar | kBothSides);
  return b.model;
}

// A street lamp: a pole and its light, seen from both sides.
Model streetLamp(V3 foot, V3 along) {
  Builder b;
  const V3 side{along.z, 0, -along.x};
  const float w = 0.08f;
  b.wall(foot - along * w, foot + along * w, 0, 5.2f, side * -1.0f, kFlat | kBothSides, kPole);
  b.wall(foot - side * w, foot + side * w, 0, 5.2f, along, kFlat | kBothSides, kPole);
  b.wall(foot - along * 0.45f, foot + along * 0.45f, 5.0f, 5.35f, side * -1.0f, kFlatOnPrevious | kBothSides, kLamp);
  return b.model;
}

// A parked car: a low box with its tail lights.
Model parkedCar(V3 centre, V3 along, Random& r) {
  Builder b;
  const V3 side{along.z, 0, -along.x};
  const V3 l = along * 2.1f, w = side * 0.9f;
  const uint16_t colour = kCarColours[r.pick(4)];
  const V3 c0 = centre - l - w, c1 = centre + l - w, c2 = centre + l + w, c3 = centre - l + w;
  b.wall(c0, c1, 0.2f, 1.3f, side * -1.0f, kFlat, colour);
  b.wall(c1, c2, 0.2f, 1.3f, along, kFlat, colour);
  b.wall(c2, c3, 0.2f, 1.3f, side, kFlat, colour);
  b.wall(c3, c0, 0.2f, 1.3f, along * -1.0f, kFlat, colour);
  b.wall(c3 + side * -0.15f, c3 + side * -0.55f, 0.8f, 1.05f, along * -1.0f, kFlatOnPrevious, kTailLight);
  b.quad({c0.x, 1.3f, c0.z}, {c3.x, 1.3f, c3.z}, {c2.x, 1.3f, c2.z}, {c1.x, 1.3f, c1.z}, {0, 1, 0}, kFlat, colour);
  return b.model;
}

}  // namespace

std::string writeCameraData(const std::vector<CameraKey> (&paths)[kStagePaths]) {
  std::string out(kCameraDataBytes, '\0');
  for (int s = 0; s < kStagePaths; ++s) {
    std::string bytes;
    for (const CameraKey& k : paths[s]) {
      putFloat(bytes, k.x);
      putFloat(bytes, k.y);
      putFloat(bytes, k.z);
      put16(bytes, static_cast<uint16_t>(k.yaw));
      put16(bytes, static_cast<uint16_t>(k.pitch));
    }
    const uint32_t room = s + 1 < kStagePaths ? kCameraPathOffsets[s + 1] - kCameraPathOffsets[s] : 51200;
    out.replace(kCameraPathOffsets[s], std::min<size_t>(bytes.size(), room), bytes, 0, std::min<size_t>(bytes.size(), room));
  }
  return out;
}

std::vector<CameraKey> stagePath(int stage) {
  // The rail rides from course position 0 up to the path's length and stands on the
  // key of each position it reaches, the last one included, so a path of n positions
  // holds n + 1 keys: without the end key the camera would stand at the last stop on
  // the zeroed record behind the path.
  switch (stage) {
    case 0:
      return pathFromLegs({{620, 0}, {60, 1}, {300, 0}, {60, -1}, {400, 0}}, {0, 0, 0}, 0, kCameraPathLengths[0] + 1);
    case 1:
      return pathFromLegs({{260, 0}, {60, -1}, {340, 0}, {60, 1}, {300, 0}, {60, 1}, {280, 0}, {60, -1}}, {40, 0, 20},
                          0x4000, kCameraPathLengths[1] + 1);
    default: {
      std::vector<CameraKey> keys =
          pathFromLegs({{400, 0}, {60, 1}, {360, 0}, {60, 1}, {320, 0}, {60, -1}, {380, 0}, {60, -1}}, {0, 0, 0},
                       0x4000, kCameraPathLengths[2] + 1);
      // The last stop stands where SKAR's screen plane (z 10, Sob_ScreenToWorld) is seen
      // whole: at (0, 89.5, 10 + kSkarPlaneDistance), looking toward -z (the path
      // starts along +x and ends a quarter turn to the left of it). The lift after
      // the stairs takes the camera from the street up to the roof, which the course
      // then rides to that stop.
      const CameraKey last = keys.back();
      for (CameraKey& k : keys) {
        k.x -= last.x;
        k.z += 10.0f + kSkarPlaneDistance - last.z;
      }
      for (size_t i = kRoofRiseFirst; i < keys.size(); ++i) {
        const float t =
            i >= kRoofRiseLast ? 1.0f : static_cast<float>(i - kRoofRiseFirst) / (kRoofRiseLast - kRoofRiseFirst);
        keys[i].y = kEyeHeight + (kRoofEyeHeight - kEyeHeight) * (0.5f - 0.5f * static_cast<float>(std::cos(t * kPi)));
      }
      return keys;
    }
  }
}

float groundUnder(const CameraKey& key) { return key.y - kEyeHeight; }

std::string writeSceneryFile(const std::vector<SceneryList>& lists) {
  std::string header, body;
  const uint32_t headerBytes = static_cast<uint32_t>(lists.size() * 8);
  for (size_t i = 0; i < lists.size(); ++i) {
    put32(header, headerBytes + static_cast<uint32_t>(body.size()));
    put32(header, static_cast<uint32_t>(i + 1 < lists.size() ? lists[i].keyframe : -1));
    for (const SceneryModel& m : lists[i].models) {
      put32(body, m.number * 16);
      putFloat(body, m.x);
      putFloat(body, m.y);
      putFloat(body, m.z);
      put16(body, static_cast<uint16_t>(m.flags | (m.halfWidth << 8)));
      put16(body, 0);
    }
    put32(body, 0x80001);
  }
  return header + body;
}

City buildCity(const std::vector<CameraKey>& path, uint32_t seed, int listEvery) {
  std::vector<int32_t> starts;
  for (size_t start = 0; start < path.size(); start += static_cast<size_t>(listEvery)) starts.push_back(static_cast<int32_t>(start));
  return buildCity(path, seed, starts);
}

std::vector<int32_t> stageListStarts(int stage) {
  switch (stage) {
    case 0:
      // Rows 4, 9 and 12 limit the sky from positions 282, 439 and 522 on, row 14
      // the sky and the ground at 714-726, row 15 the sky everywhere: lists 4, 9 and
      // 12 end before those positions and list 14, the last, begins after 726.
      return {0, 45, 92, 150, 210, 282, 324, 360, 400, 420, 439, 480, 500, 522, 727};
    case 1:
      // Rows 4 to 12 limit the sky or leave the ground out at every position, row 3
      // from 218 on: lists 3 to 12 are one keyframe each while the camera rides from
      // the stop at 175 to the one at 252; lists 13 and 14 (mode 0) hold the rest.
      // The props of the stage's start change records of lists 0 and 2: list 2 is
      // shown from the gate's opening at 50 to past the felled pylon. The street keeps
      // to 15 lists outside VARK's hall. Every row from 15 to 43 limits the sky or the
      // ground, so lists 15 to 43 lie in the hall, whose own floor, walls and ceiling
      // cover what those rows leave undrawn: one from each stop of the last area on,
      // nine keyframes each, and list 43 from 2178 (the row's first position) to the
      // end, VARK's stop, where the justice label no longer blinks over his gauge. The
      // boat's list 48 is no list of this stage, and its words write nothing.
      {
        std::vector<int32_t> starts = {0, 49, 50, 217, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 1200};
        for (int list = kHallFirstList; list < kBossList; ++list) {
          starts.push_back(kHallFirstPosition + 9 * (list - kHallFirstList));
        }
        starts.push_back(kBossListPosition);
        return starts;
      }
    case 2:
      // Row 1 is mode 0 from 200 on (the NV1 build's row only from 250 to 287), rows
      // 2 and 3 limit the ground's depth, the rows after them leave the sky out.
      return {0, 250, 288, 1500};
    default:
      return {0};
  }
}

City stageCity(int stage) {
  City city = buildCity(stagePath(stage), kCitySeeds[stage], stageListStarts(stage));
  if (stage == 1) {
    encloseSecondStageHall(city, true);
    addSecondStageProps(city);
  }
  return city;
}

namespace {

// The hall's pieces: the floor and the ceiling in tiles, the four walls in panels (the
// south wall's door open), and the door that shuts behind the camera. Every piece is
// seen from both sides, from outside the hall too.
struct HallModels {
  std::vector<Model> pieces;  // always in the lists that see the hall
  Model door;                 // only in the lists inside it
};

constexpr float kHallTile = 4.0f;
constexpr float kHallRow = 3.5f;  // the walls' panel rows
constexpr float kDoorTop = 7.0f;
// The door spans the street and its sidewalks where the course comes in.
constexpr float kDoorX0 = 152.0f, kDoorX1 = 172.0f;

HallModels hallModels(const HallBox& h) {
  // Concrete slabs, a dark roof between lighter girders, sheet panels over a skirting
  // and a rust-brown door.
  const uint16_t floorColour[2] = {consoleColour(10, 10, 10), consoleColour(9, 9, 9)};
  const uint16_t ceilingColour[2] = {consoleColour(4, 4, 5), consoleColour(7, 7, 8)};
  const uint16_t panelColour[2] = {consoleColour(16, 18, 21), consoleColour(13, 15, 18)};
  const uint16_t pillar = consoleColour(9, 10, 12), skirting = consoleColour(6, 6, 7),
                 doorColour = consoleColour(18, 11, 4);
  const int across = static_cast<int>((h.x1 - h.x0) / kHallTile), deep = static_cast<int>((h.z1 - h.z0) / kHallTile);
  HallModels out;
  // The floor and the ceiling, a model for each band of four tile rows.
  for (int y : {0, 1}) {
    for (int band = 0; band < deep; band += 4) {
      Builder b;
      for (int j = band; j < std::min(deep, band + 4); ++j) {
        for (int i = 0; i < across; ++i) {
          const float x0 = h.x0 + kHallTile * i, x1 = x0 + kHallTile;
          const float z0 = h.z0 + kHallTile * j, z1 = z0 + kHallTile;
          if (y == 0) {
            b.quad({x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}, {0, 1, 0}, kFlatFar | kBothSides,
                   floorColour[(i + j) % 2]);
          } else {
            b.quad({x0, h.height, z1}, {x1, h.height, z1}, {x1, h.height, z0}, {x0, h.height, z0}, {0, -1, 0},
                   kFlatFar | kBothSides, ceilingColour[j % 2]);
          }
        }
      }
      out.pieces.push_back(std::move(b.model));
    }
  }
  // The walls, from corner to corner, facing in.
  const V3 corners[4] = {{h.x0, 0, h.z0}, {h.x1, 0, h.z0}, {h.x1, 0, h.z1}, {h.x0, 0, h.z1}};
  const int rows = static_cast<int>(h.height / kHallRow);
  for (int w = 0; w < 4; ++w) {
    const V3 a = corners[w], e = corners[(w + 1) % 4];
    const V3 along = e - a;
    const float length = std::fabs(along.x) + std::fabs(along.z);
    const V3 unit = along * (1.0f / length);
    const V3 inward{-unit.z, 0, unit.x};
    const int panels = static_cast<int>(length / kHallTile);
    Builder b;
    for (int k = 0; k < panels; ++k) {
      const V3 p0 = a + unit * (kHallTile * k), p1 = p0 + unit * kHallTile;
      const bool doorway = w == 0 && std::min(p0.x, p1.x) >= kDoorX0 && std::max(p0.x, p1.x) <= kDoorX1;
      for (int r = 0; r < rows; ++r) {
        const float y0 = kHallRow * r, y1 = y0 + kHallRow;
        if (doorway && y1 <= kDoorTop) continue;
        // A steel pillar every third panel, the sheets between them in two shades.
        const uint16_t colour = r == 0 ? skirting : (k % 3 == 0 ? pillar : panelColour[(k + r) % 2]);
        b.wall(p0, p1, y0, y1, inward, kFlat | kBothSides, colour);
      }
    }
    out.pieces.push_back(std::move(b.model));
  }
  Builder door;
  for (float x = kDoorX0; x < kDoorX1; x += kHallTile) {
    for (float y = 0; y < kDoorTop; y += kHallRow) {
      door.wall({x, 0, h.z0}, {x + kHallTile, 0, h.z0}, y, y + kHallRow, {0, 0, 1}, kFlat | kBothSides, doorColour);
    }
  }
  out.door = std::move(door.model);
  return out;
}

bool insideHall(const HallBox& h, float x, float z) { return x >= h.x0 && x <= h.x1 && z >= h.z0 && z <= h.z1; }

}  // namespace

void encloseSecondStageHall(City& city, bool addHall) {
  const HallBox& h = kSecondStageHall;
  const size_t cityModels = city.models.size();
  // A piece of the city with any corner in the hall stands in it; inside the hall the
  // walls hide the rest of the city.
  std::vector<bool> inHall(cityModels, false);
  for (size_t m = 0; m < cityModels; ++m) {
    for (const Vertex& v : city.models[m].vertices) inHall[m] = inHall[m] || insideHall(h, v.x, v.z);
  }
  for (size_t i = 0; i < city.scenery.size(); ++i) {
    std::vector<SceneryModel>& models = city.scenery[i].models;
    models.erase(std::remove_if(models.begin(), models.end(),
                                [&](const SceneryModel& m) {
                                  const size_t k = m.number - kCityModelBase;
                                  return m.number >= kCityModelBase && k < cityModels &&
                                         (inHall[k] || i >= static_cast<size_t>(kHallFirstList));
                                }),
                 models.end());
  }
  if (!addHall) return;
  HallModels hall = hallModels(h);
  const V3 centre{(h.x0 + h.x1) / 2, h.height / 2, (h.z0 + h.z1) / 2};
  std::vector<SceneryModel> records;
  for (Model& m : hall.pieces) {
    records.push_back(
        {kCityModelBase + static_cast<uint32_t>(city.models.size()), centre.x, centre.y, centre.z, 0x01, 0});
    city.models.push_back(std::move(m));
  }
  const SceneryModel door{
      kCityModelBase + static_cast<uint32_t>(city.models.size()), centre.x, centre.y, h.z0, 0x01, 0};
  city.models.push_back(std::move(hall.door));
  for (size_t i = kHallFirstList - 1; i < city.scenery.size(); ++i) {
    std::vector<SceneryModel>& models = city.scenery[i].models;
    models.insert(models.end(), records.begin(), records.end());
    if (i >= static_cast<size_t>(kHallFirstList)) models.push_back(door);
  }
}

City buildCity(const std::vector<CameraKey>& path, uint32_t seed, const std::vector<int32_t>& listStarts) {
  City city;
  Random r{seed};
  struct Placed {
    uint32_t number;
    V3 at;
    uint8_t flags, halfWidth;
  };
  std::vector<Placed> placed;
  auto add = [&](Model m, V3 at, uint8_t flags, uint8_t halfWidth) {
    placed.push_back({kCityModelBase + static_cast<uint32_t>(city.models.size()), at, flags, halfWidth});
    city.models.push_back(std::move(m));
  };
  // The street, one tile every 33 keyframes (about 4 units), always drawn, at the
  // height the path stands on (the third stage's roof).
  const int tileKeys = 33;
  for (size_t i = 0; i + tileKeys < path.size() + tileKeys; i += tileKeys) {
    const size_t j = std::min(i + tileKeys, path.size() - 1);
    if (j <= i) break;
    add(streetTile(path[i], path[j], (i / tileKeys) % 2 == 0), {path[i].x, path[i].y - kEyeHeight, path[i].z}, 0x01, 0);
  }
  // Buildings both sides, lamps and cars along the kerbs.
  float sinceLamp = 0, sinceCar[2] = {0, 0};
  float along[2] = {0, 0};
  for (size_t i = 0; i < path.size(); ++i) {
    const V3 p{path[i].x, 0, path[i].z};
    const V3 h = heading(path[i].yaw);
    const V3 side{h.z, 0, -h.x};
    sinceLamp += kStep;
    if (sinceLamp > 22.0f) {
      sinceLamp = 0;
      const float s = (i / 7) % 2 ? 1.0f : -1.0f;
      add(streetLamp(p + side * (s * (kRoadHalf + 0.9f)), h), p + side * (s * 7.0f) + V3{0, 3, 0}, 0, 60);
    }
    for (int k = 0; k < 2; ++k) {
      const float s = k ? 1.0f : -1.0f;
      along[k] -= kStep;
      sinceCar[k] += kStep;
      if (sinceCar[k] > 14.0f && r.pick(60) == 0) {
        sinceCar[k] = 0;
        const V3 at = p + side * (s * (kRoadHalf - 1.3f));
        if (distanceToPath(path, at.x, at.z) > kRoadHalf - 1.6f) add(parkedCar(at, h, r), at + V3{0, 0.7f, 0}, 0, 60);
      }
      if (along[k] > 0) continue;
      const float width = r.uniform(8.0f, 14.0f), depth = r.uniform(9.0f, 15.0f), height = r.uniform(7.0f, 26.0f);
      along[k] = width + r.uniform(0.4f, 2.5f);
      const V3 centre = p + h * (width / 2) + side * (s * (kWalkOuter + 0.5f + depth / 2));
      // No building may stand on the street anywhere along the path.
      const float angle = static_cast<float>(path[i].yaw * 2 * kPi / 65536.0);
      bool clear = true;
      for (float du : {-0.5f, 0.5f}) {
        for (float dv : {-0.5f, 0.5f}) {
          const V3 c = centre + V3{std::cos(angle), 0, -std::sin(angle)} * (depth * du) + h * (width * dv);
          clear = clear && distanceToPath(path, c.x, c.z) > kWalkOuter + 0.2f;
        }
      }
      if (distanceToPath(path, centre.x, centre.z) < kWalkOuter + depth / 2) clear = false;
      if (!clear) continue;
      // The building's width runs along the street: its frame is the street's turned
      // a quarter.
      add(building(centre, depth, width, height, angle, p, r), centre + V3{0, height / 2, 0}, 0, 60);
    }
  }
  // A list from each start to the next: what lies within sight ahead of that stretch.
  for (size_t i = 0; i < listStarts.size(); ++i) {
    const size_t start = static_cast<size_t>(listStarts[i]);
    if (start >= path.size()) break;
    const size_t next = i + 1 < listStarts.size() ? static_cast<size_t>(listStarts[i + 1]) : path.size();
    const size_t end = std::min(next, path.size() - 1);
    SceneryList list;
    list.keyframe = static_cast<int32_t>(next);
    list.start = static_cast<int32_t>(start);
    const size_t every = end - start < 20 ? 1 : 10;
    for (const Placed& m : placed) {
      bool seen = false;
      for (size_t k = start; k <= end && !seen; k += every) {
        const V3 h = heading(path[k].yaw);
        const float dx = m.at.x - path[k].x, dz = m.at.z - path[k].z;
        const float ahead = dx * h.x + dz * h.z;
        seen = ahead > -20.0f && dx * dx + dz * dz < kSeeAhead * kSeeAhead;
      }
      if (seen) list.models.push_back({m.number, m.at.x, m.at.y, m.at.z, m.flags, m.halfWidth});
    }
    city.scenery.push_back(std::move(list));
  }
  return city;
}

std::vector<Model> commonModels() {
  // The light gun lying in front of the camera (its size is that of the base view's
  // units), then its trigger at rest and pulled back.
  std::vector<Model> models;
  Builder gun;
  const uint16_t metal = consoleColour(10, 10, 12), grip = consoleColour(5, 4, 4);
  gun.quad({-0.6f, 0.15f, 0}, {0.6f, 0.15f, 0}, {0.6f, -0.05f, 0}, {-0.6f, -0.05f, 0}, {0, 0, -1}, kFlat | kBothSides, metal);
  gun.quad({-0.55f, -0.05f, 0}, {-0.3f, -0.05f, 0}, {-0.35f, -0.5f, 0}, {-0.6f, -0.5f, 0}, {0, 0, -1}, kFlat | kBothSides, grip);
  models.push_back(gun.model);
  for (float back : {0.0f, 0.06f}) {
    Builder t;
    t.quad({-0.25f - back, -0.05f, 0}, {-0.2f - back, -0.05f, 0}, {-0.22f - back, -0.22f, 0}, {-0.27f - back, -0.22f, 0},
           {0, 0, -1}, kFlat | kBothSides, metal);
    models.push_back(t.model);
  }
  // The SOUND TEST ring: a tile facing the camera (-z), and on it the track's number in
  // segments. This engine's views turn x over (the base view's scale is -176), so the
  // digits are built with x the other way round.
  const uint16_t tile = 0xFDC4, digitColour = consoleColour(31, 31, 31), markerColour = consoleColour(31, 28, 4);
  const V3 toward{0, 0, -1};
  auto bar = [&](Builder& b, float x0, float y0, float x1, float y1) {
    b.quad({-x0, y1, -0.01f}, {-x1, y1, -0.01f}, {-x1, y0, -0.01f}, {-x0, y0, -0.01f}, toward, kFlat | kBothSides,
           digitColour);
  };
  // Segments a-g of a digit 0.036 wide and 0.07 high from its left edge x.
  auto digit = [&](Builder& b, float x, int d) {
    static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const float w = 0.036f, h = 0.035f, t = 0.008f;
    const uint8_t s = kSegments[d];
    if (s & 0x01) bar(b, x, h - t, x + w, h);       // a: top
    if (s & 0x02) bar(b, x + w - t, 0, x + w, h);   // b: upper right
    if (s & 0x04) bar(b, x + w - t, -h, x + w, 0);  // c: lower right
    if (s & 0x08) bar(b, x, -h, x + w, -h + t);     // d: bottom
    if (s & 0x10) bar(b, x, -h, x + t, 0);          // e: lower left
    if (s & 0x20) bar(b, x, 0, x + t, h);           // f: upper left
    if (s & 0x40) bar(b, x, -t / 2, x + w, t / 2);  // g: middle
  };
  for (int item = 0; item < kSoundTestItems; ++item) {
    Builder b;
    const float r = 0.075f;
    b.quad({-r, r, 0}, {r, r, 0}, {r, -r, 0}, {-r, -r, 0}, toward, kFlat | kBothSides, tile);
    const int track = item + 2;
    if (track < 10) {
      digit(b, -0.018f, track);
    } else {
      digit(b, -0.046f, track / 10);
      digit(b, 0.01f, track % 10);
    }
    models.push_back(b.model);
  }
  // The marker: a triangle over the tile, pointing down at it.
  Builder marker;
  marker.quad({-0.025f, 0.125f, 0}, {0.025f, 0.125f, 0}, {0.0f, 0.09f, 0}, {0.0f, 0.09f, 0}, toward,
              kFlat | kBothSides, markerColour);
  models.push_back(marker.model);
  return models;
}

std::vector<Model> selectModels() {
  // Panels about 7 x 5.6 units, facing the camera (-z), lying in z = 0 with their
  // details a little in front.
  constexpr float kW = 3.5f, kH = 2.8f;
  const V3 toward{0, 0, -1};
  auto panel = [&](uint16_t frame, uint16_t inner) {
    Builder b;
    b.quad({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, toward, kFlat, frame);  // the mirror word's polygon
    b.quad({-kW, kH, 0.2f}, {kW, kH, 0.2f}, {kW, -kH, 0.2f}, {-kW, -kH, 0.2f}, toward, kFlat | kBothSides, frame);
    b.quad({-kW + 0.3f, kH - 0.3f, 0.1f}, {kW - 0.3f, kH - 0.3f, 0.1f}, {kW - 0.3f, -kH + 0.3f, 0.1f},
           {-kW + 0.3f, -kH + 0.3f, 0.1f}, toward, kFlat | kBothSides, inner);
    return b;
  };
  auto rect = [&](Builder& b, float x0, float y0, float x1, float y1, float z, uint16_t colour) {
    b.quad({x0, y1, z}, {x1, y1, z}, {x1, y0, z}, {x0, y0, z}, toward, kFlat | kBothSides, colour);
  };
  std::vector<Model> models;
  const uint16_t frames[3] = {consoleColour(8, 14, 28), consoleColour(26, 16, 6), consoleColour(24, 6, 8)};
  for (int stage = 0; stage < 3; ++stage) {
    // A street at night, the picture of the stage's preview texture. It is the model's
    // first polygon, whose control word the select writes with the mirror look: a
    // distorted sprite, drawn flipped left-right while the mirror is off (this engine's
    // views turn x over).
    Builder b;
    b.quad({-kW + 0.3f, kH - 0.3f, 0.1f}, {kW - 0.3f, kH - 0.3f, 0.1f}, {kW - 0.3f, -kH + 0.3f, 0.1f},
           {-kW + 0.3f, -kH + 0.3f, 0.1f}, toward, kTexturedControl | kBothSides, 0);
    b.model.polygons.back().texture = static_cast<uint16_t>(kSelectPreviewTextures + stage);
    b.quad({-kW, kH, 0.2f}, {kW, kH, 0.2f}, {kW, -kH, 0.2f}, {-kW, -kH, 0.2f}, toward, kFlat | kBothSides,
           frames[stage]);
    models.push_back(b.model);
  }
  // The courses: one target (training) or two side by side (versus), as rings of
  // squares.
  const uint16_t red = consoleColour(28, 4, 4), white = consoleColour(30, 30, 30);
  for (int targets : {1, 2}) {
    Builder b = panel(consoleColour(10, 24, 10), consoleColour(20, 20, 22));
    for (int t = 0; t < targets; ++t) {
      const float cx = targets == 1 ? 0.0f : (t == 0 ? -1.6f : 1.6f);
      const float r0 = targets == 1 ? 2.2f : 1.4f;
      for (int ring = 0; ring < 4; ++ring) {
        const float r = r0 * (1.0f - 0.24f * static_cast<float>(ring));
        rect(b, cx - r, -r, cx + r, r, 0.08f - 0.02f * static_cast<float>(ring), ring % 2 == 0 ? red : white);
      }
    }
    models.push_back(b.model);
  }
  return models;
}

void pictureText(std::vector<uint8_t>& px, int w, int h, int cx, int y, const std::string& text, int scale,
                 uint8_t colour, uint8_t shadow) {
  const int width = static_cast<int>(text.size()) * 6 * scale - scale;
  const int x0 = cx - width / 2;
  for (int pass = 0; pass < 2; ++pass) {
    const int off = pass == 0 ? scale / 2 + 1 : 0;
    const uint8_t c = pass == 0 ? shadow : colour;
    for (size_t i = 0; i < text.size(); ++i) {
      const uint8_t* rows = fontRows(text[i]);
      if (!rows) continue;
      for (int r = 0; r < 7; ++r) {
        for (int b = 0; b < 5; ++b) {
          if (!(rows[r] & (0x10 >> b))) continue;
          for (int dy = 0; dy < scale; ++dy) {
            for (int dx = 0; dx < scale; ++dx) {
              const int x = x0 + (static_cast<int>(i) * 6 + b) * scale + dx + off, yy = y + r * scale + dy + off;
              if (x >= 0 && x < w && yy >= 0 && yy < h) px[static_cast<size_t>(yy * w + x)] = c;
            }
          }
        }
      }
    }
  }
}

namespace {

std::vector<Bgr> picturePalette() {
  // 0 black, 1-63 a blue ramp for the night sky, 64-127 a warm ramp for lights and
  // letters, 128-159 greys.
  std::vector<Bgr> p(256, Bgr{0, 0, 0});
  for (int i = 1; i < 64; ++i) p[i] = Bgr{static_cast<uint8_t>(40 + i * 2), static_cast<uint8_t>(8 + i), static_cast<uint8_t>(4 + i / 2)};
  for (int i = 0; i < 64; ++i) p[64 + i] = Bgr{static_cast<uint8_t>(i * 2), static_cast<uint8_t>(120 + i * 2), static_cast<uint8_t>(160 + i)};
  for (int i = 0; i < 32; ++i) p[128 + i] = Bgr{static_cast<uint8_t>(i * 8), static_cast<uint8_t>(i * 8), static_cast<uint8_t>(i * 8)};
  // 120-126: a muted gold for the title's name.
  for (int i = 0; i < 7; ++i) p[120 + i] = Bgr{static_cast<uint8_t>(34 + 2 * i), static_cast<uint8_t>(98 + 4 * i), static_cast<uint8_t>(96 + 4 * i)};
  return p;
}

}  // namespace

std::string logoPicture(int which) {
  const int w = 640, h = 480;
  std::vector<uint8_t> px(static_cast<size_t>(w * h), 0);
  if (which == 0) {
    // A light disc behind the maker's name.
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int dx = x - 320, dy = y - 220, d2 = dx * dx + dy * dy;
        if (d2 < 150 * 150) px[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(128 + 31 - d2 / (150 * 150 / 20));
      }
    }
    pictureText(px, w, h, 320, 190, kLogoNames[0], 12, 127, 1);
    pictureText(px, w, h, 320, 400, "PRESENTS", 4, 159, 128);
  } else {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) px[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(1 + (y * 40) / h);
    }
    pictureText(px, w, h, 320, 170, kLogoNames[1], 14, 159, 1);
    pictureText(px, w, h, 320, 330, "SOFTWARE", 5, 110, 1);
  }
  return writeBmp8(w, h, picturePalette(), px);
}

std::string titlePicture() {
  const int w = 640, h = 480;
  std::vector<uint8_t> px(static_cast<size_t>(w * h), 0);
  // The night sky darkening upward, a skyline with lit windows, the name over it.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) px[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(1 + (y * 50) / h);
  }
  Random r{7};
  for (int x = 0; x < w;) {
    const int bw = 30 + r.pick(50), top = 250 + r.pick(130);
    for (int y = top; y < h; ++y) {
      for (int i = 0; i < bw && x + i < w; ++i) {
        const int row = (y - top) / 14, col = (x + i) / 10;
        // Pale windows, fewer of them, none in the bottom band where the start screen's
        // banner stands: the screens' yellow and white texts read over them.
        const bool window = y < 340 && ((y - top) % 14 > 4) && (i % 10 > 3) && ((row * 31 + col * 73 + bw) % 5 < 1);
        px[static_cast<size_t>(y * w + x + i)] = window ? static_cast<uint8_t>(146 + r.pick(4)) : static_cast<uint8_t>(129);
      }
    }
    x += bw + r.pick(6);
  }
  // The name in muted colours: the option screen shows this picture darkened behind its
  // rows of labels, where it then all but vanishes.
  pictureText(px, w, h, 320, 80, "LORVANTIS", 10, 126, 128);
  pictureText(px, w, h, 320, 180, "CITY PATROL", 4, 140, 128);
  return writeBmp8(w, h, picturePalette(), px);
}

}  // namespace content::lorvantis
