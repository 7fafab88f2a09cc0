// The geometry's share of a frame: eight models of 256 vertices and 225 faces
// (four through each list) transformed, projected, culled and put into the depth
// buckets, then walked far to near by the bucket pass, beside a baseline in the
// same run that only projects the same vertices in a plain loop and std::sorts
// the same faces by depth. And the stage floor (357 points, 320 tiles tested)
// beside a plain projection of the same 357 points.
//
// The face entries the passes hand the faces to are replaced by an empty
// routine, so the rasterizer's work is not counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "arena/display/display.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/geom/matrix.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "bench/support/baseline.h"
#include "content/arena/writers.h"

namespace {

using namespace arena;
namespace ca = content::arena;

constexpr int kModels = 8;
constexpr int kGrid = 16;  // 16 x 16 vertices, 15 x 15 quads
constexpr int32_t kFarLimit = 17 * 65536;

int g_faces = 0;
void countFace() { ++g_faces; }
void nothing() {}
void nothingSprite(uint8_t*) {}
const DrawTaskCalls kCountingCalls = {nothing,   nothing,  countFace, countFace,     countFace, nothing,
                                      nothing,   nothingSprite, nothing, nothing, nothing};

// A patch of 15 x 15 quads facing the camera, its vertices spread in depth
// between 9.5 and 14.5 units (so that the faces spread over the depth slices),
// shifted sideways by `shift` units and in depth by `lift`.
ca::FloatModel patch(float shift, float lift) {
  ca::FloatModel m;
  for (int r = 0; r < kGrid; ++r) {
    for (int c = 0; c < kGrid; ++c) {
      const float z = (9.5f + lift + 5.0f * (r * kGrid + c) / 255.0f) * 65536.0f;
      m.vertices.push_back({(shift + 0.15f * (c - 7.5f)) * 65536.0f, 0.15f * (r - 7.5f) * 65536.0f, z});
    }
  }
  for (int r = 0; r + 1 < kGrid; ++r) {
    for (int c = 0; c + 1 < kGrid; ++c) {
      ca::ModelFace f{};
      f.normal = {0, 0, 65536.0f};
      f.d = static_cast<uint32_t>(r % 5);
      f.e = 1;
      const uint8_t v = static_cast<uint8_t>(r * kGrid + c);
      f.index[0] = v;
      f.index[1] = static_cast<uint8_t>(v + 1);
      f.index[2] = static_cast<uint8_t>(v + 1 + kGrid);
      f.index[3] = static_cast<uint8_t>(v + kGrid);
      m.faces.push_back(f);
    }
  }
  return m;
}

struct Scene {
  std::vector<std::vector<uint32_t>> images;
  std::vector<ca::FloatModel> models;
  Scene() {
    for (int i = 0; i < kModels; ++i) {
      models.push_back(patch(-0.8f + 0.2f * i, 0.004f * i));
      ca::Bytes b = ca::encodeFloatModel(models.back());
      images.emplace_back(b.size() / 4 + 1);
      std::memcpy(images.back().data(), b.data(), b.size());
    }
  }
};

void startUp() {
  Disp_SetSizeParameters(kSizeHigh);
  Mtx_Reset1();
  Mtx_Reset2();
  Mtx_Identity1();
  Mtx_Identity2();
  SetRam32(wram::kNextFreeA, Addr(RamPtr(wram::kRecordsA)));
  SetRam32(wram::kNextFreeB, Addr(RamPtr(wram::kRecordsB)));
  SetRam32(wram::kRowCountA, 0);
  SetRam32(wram::kRowCountB, 0);
  SetRam32(wram::kFarLimitA, kFarLimit);
  SetRam32(wram::kFarLimitB, kFarLimit);
  SetRam32(wram::kModelModeA, 0);
  SetRam32(wram::kModelModeB, 0);
  std::memset(&DepthBuckets, 0, sizeof DepthBuckets);
  g_DrawTaskCalls = &kCountingCalls;
}

void BM_GeometryFrameOf1800Faces(benchmark::State& state) {
  static Scene scene;
  startUp();
  benchsupport::measuredAgainst(state, "BM_PlainProjectionAndSortOfTheSameFaces");
  for (auto _ : state) {
    g_faces = 0;
    for (int i = 0; i < kModels; ++i) {
      Cpu.r[4] = Addr(scene.images[i].data());
      if (i % 2 == 0) {
        Geo_DrawModel1();
      } else {
        Geo_DrawModel2();
      }
    }
    Draw_BucketPassBoth();
    benchmark::DoNotOptimize(g_faces);
  }
  if (g_faces == 0) state.SkipWithError("no face reached the bucket pass");
  state.counters["faces"] = g_faces;
}
BENCHMARK(BM_GeometryFrameOf1800Faces);

// The baseline: the same vertices through the same perspective in a plain loop,
// the face depths, and std::sort of the faces by depth.
void BM_PlainProjectionAndSortOfTheSameFaces(benchmark::State& state) {
  static Scene scene;
  startUp();
  benchsupport::isBaseline(state);
  std::vector<std::pair<int32_t, int32_t>> keys;
  keys.reserve(kModels * 225);
  struct Projected {
    int32_t depth;
    uint32_t corner;
  };
  std::vector<Projected> v(kGrid * kGrid);
  const ProjectionParamsRecord p = ProjectionParams;
  for (auto _ : state) {
    keys.clear();
    for (int i = 0; i < kModels; ++i) {
      const ca::FloatModel& m = scene.models[i];
      for (size_t k = 0; k < m.vertices.size(); ++k) {
        const ca::Vec3& w = m.vertices[k];
        const float s = p.focalLength / (std::fabs(w.z) + p.nearOffset);
        v[k].depth = static_cast<int32_t>(std::lrint(w.z));
        v[k].corner = MakeCorner(static_cast<int32_t>(std::lrint(p.centreX + w.x * s)),
                                 static_cast<int32_t>(std::lrint(p.centreY - w.y * s)));
      }
      for (size_t f = 0; f < m.faces.size(); ++f) {
        const uint8_t* ix = m.faces[f].index;
        int32_t d = std::min(std::min(v[ix[0]].depth, v[ix[1]].depth), std::min(v[ix[2]].depth, v[ix[3]].depth));
        keys.emplace_back(-d, static_cast<int32_t>(i * 256 + f));
      }
    }
    std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys.data());
  }
  state.counters["faces"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_PlainProjectionAndSortOfTheSameFaces);

// A fight camera: two units up and eight back, looking a little down.
void floorCamera() {
  Mtx_Reset1();
  Mtx_Identity1();
  Mtx_ApplyRotate(*MatrixStack1.current, 0, 0x0800);
  Mtx_ApplyTranslate(*MatrixStack1.current, 0, -2 * 65536, 8 * 65536);
}

void BM_StageFloor(benchmark::State& state) {
  startUp();
  floorCamera();
  benchsupport::measuredAgainst(state, "BM_PlainProjectionOf357Points");
  uint16_t tiles = 0;
  for (auto _ : state) {
    SetRam32(wram::kNextFreeA, Addr(RamPtr(wram::kRecordsA)));
    SetRam32(wram::kRowCountA, 0);
    SetRam16(wram::kFloorList, 0);
    Geo_DrawFloor(0);
    tiles = Ram16(wram::kFloorList) / 2;
    benchmark::DoNotOptimize(tiles);
  }
  if (tiles == 0) state.SkipWithError("the floor drew no tile");
  state.counters["tiles"] = tiles;
}
BENCHMARK(BM_StageFloor);

// The baseline: the 357 grid points through the same matrix and perspective.
void BM_PlainProjectionOf357Points(benchmark::State& state) {
  startUp();
  floorCamera();
  benchsupport::isBaseline(state);
  const Matrix34 m = *MatrixStack1.current;
  const ProjectionParamsRecord p = ProjectionParams;
  std::vector<float> points;
  for (int r = 0; r < 21; ++r) {
    for (int c = 0; c < 17; ++c) {
      points.push_back(-262144.0f + 32768.0f * c);
      points.push_back(r < 17 ? 0.0f : -32768.0f);
      points.push_back(262144.0f - 32768.0f * (r % 17));
    }
  }
  std::vector<uint32_t> out(points.size() / 3);
  for (auto _ : state) {
    for (size_t k = 0; k < out.size(); ++k) {
      const float* w = &points[3 * k];
      float c[3];
      for (int i = 0; i < 3; ++i) c[i] = (m.r[i][0] * w[0] + m.r[i][1] * w[1] + m.r[i][2] * w[2]) / 65536.0f + m.t[i];
      const float s = p.focalLength / (std::fabs(c[2]) + p.nearOffset);
      out[k] = MakeCorner(static_cast<int32_t>(std::lrint(p.centreX + c[0] * s)),
                          static_cast<int32_t>(std::lrint(p.centreY - c[1] * s)));
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["points"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PlainProjectionOf357Points);

}  // namespace
