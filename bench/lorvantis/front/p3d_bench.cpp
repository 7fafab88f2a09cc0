// The 3D front end's frame: 2,000 polygons transformed, projected, culled and
// submitted, then sorted and linked (the command buffer takes the first 1,918 of
// them), beside a plain loop in the same run that transforms and projects the
// same vertices by the same matrix, takes each polygon's depth and std::sorts
// them; and the sort and link alone beside std::sort of the same keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/support/baseline.h"
#include "content/lorvantis/models.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"

using namespace lorv;
namespace cl = content::lorvantis;

namespace {

// Four models of 500 vertices and 500 polygons each: a field of small squares at
// spread depths, every one facing the viewer and on the screen.
struct Scene {
  std::vector<cl::Model> set;
  std::vector<uint32_t> pd, poin, poly, attr;
  const ModelHeader* models = nullptr;
  int count = 0;

  Scene() {
    uint32_t seed = 7;
    for (int m = 0; m < 4; ++m) {
      cl::Model model;
      for (int q = 0; q < 125; ++q) {
        seed = seed * 1103515245u + 12345u;
        float x = static_cast<float>((seed >> 8) % 90) / 100.0f - 0.45f;
        float y = static_cast<float>((seed >> 16) % 70) / 100.0f - 0.35f;
        float z = 1.5f + static_cast<float>((seed >> 4) % 1000) / 50.0f;
        uint16_t base = static_cast<uint16_t>(model.vertices.size());
        cl::Model sq = cl::square(x * z, y * z, z, 0.05f * z);
        model.vertices.insert(model.vertices.end(), sq.vertices.begin(), sq.vertices.end());
        // Four polygons over the same four corners, with the four depth modes.
        for (uint16_t mode = 0; mode < 4; ++mode) {
          cl::Polygon p = sq.polygons[0];
          p.corners = {base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 3)};
          p.control = static_cast<uint16_t>(mode << 10);
          model.polygons.push_back(p);
        }
      }
      set.push_back(model);
    }
    cl::ModelSetFiles f = cl::writeModelSet(set);
    auto words = [](const std::string& b) {
      std::vector<uint32_t> w(b.size() / 4 + 1);
      std::memcpy(w.data(), b.data(), b.size());
      return w;
    };
    pd = words(f.pd);
    poin = words(f.poin);
    poly = words(f.poly);
    attr = words(f.attr);
    ModelSetFiles files{pd.data(),   uint32_t(f.pd.size()),   poin.data(), uint32_t(f.poin.size()),
                        poly.data(), uint32_t(f.poly.size()), attr.data(), uint32_t(f.attr.size())};
    if (P3d_RelocateModelSet(files) != 0) std::abort();
    models = reinterpret_cast<const ModelHeader*>(pd.data());
    count = static_cast<int>(set.size());
  }
};

TextureEntry g_textures[1] = {{16, 16, nullptr, 0, 0}};

void startUp() {
  P3d_InitScreen(5, g_textures, 0);
  P3d_SetNearMode(3);
  P3d_ResetList();
}

void drawFrame(const Scene& scene) {
  Mst_Load(&kBaseView);
  for (int m = 0; m < scene.count; ++m) P3d_DrawModel(&scene.models[m]);
}

void BM_FrontEndFrameOf2000Polygons(benchmark::State& state) {
  static Scene scene;
  startUp();
  benchsupport::measuredAgainst(state, "BM_PlainFrameOfTheSamePolygons");
  uint16_t nodes = 0;
  for (auto _ : state) {
    drawFrame(scene);
    nodes = g_CommandList.nodeCount;
    P3d_EndFrame();
    benchmark::DoNotOptimize(P3d_ListStart()->link);
  }
  if (nodes == 0) state.SkipWithError("the frame submitted no polygon");
  state.counters["commands"] = nodes;
}
BENCHMARK(BM_FrontEndFrameOf2000Polygons);

// The baseline of the frame: the same vertices through the same matrix and a
// plain perspective, each polygon's nearest depth, and std::sort of the polygons
// by depth.
void BM_PlainFrameOfTheSamePolygons(benchmark::State& state) {
  static Scene scene;
  startUp();
  benchsupport::isBaseline(state);
  const AffineMatrix& m = kBaseView;
  const float focal = g_Projection.focalLength, cx = g_Projection.centreX, cy = g_Projection.centreY;
  struct Projected {
    float x, y, z;
  };
  std::vector<Projected> points;
  std::vector<std::pair<float, int32_t>> keys;
  for (auto _ : state) {
    keys.clear();
    int32_t id = 0;
    for (const cl::Model& model : scene.set) {
      points.resize(model.vertices.size());
      for (size_t k = 0; k < model.vertices.size(); ++k) {
        const cl::Vertex& v = model.vertices[k];
        const float x = m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z + m.m[9];
        const float y = m.m[3] * v.x + m.m[4] * v.y + m.m[5] * v.z + m.m[10];
        const float z = m.m[6] * v.x + m.m[7] * v.y + m.m[8] * v.z + m.m[11];
        const float s = focal / z;
        points[k] = Projected{cx + x * s, cy - y * s, z};
      }
      for (const cl::Polygon& p : model.polygons) {
        float z = points[p.corners[0]].z;
        for (uint16_t c : p.corners) z = std::min(z, points[c].z);
        keys.emplace_back(-z, id++);
      }
    }
    std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys.data());
  }
  state.counters["polygons"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_PlainFrameOfTheSamePolygons);

// The sort and link alone, on the frame's nodes.
void BM_SortAndLinkOfTheFrame(benchmark::State& state) {
  static Scene scene;
  startUp();
  benchsupport::measuredAgainst(state, "BM_StdSortOfTheSameKeys");
  drawFrame(scene);
  const uint16_t nodes = g_CommandList.nodeCount;
  std::vector<DepthNode> saved(g_CommandList.node, g_CommandList.node + nodes);
  for (auto _ : state) {
    std::copy(saved.begin(), saved.end(), g_CommandList.node);
    g_CommandList.nodeCount = nodes;
    P3d_SortAndLink();
    benchmark::DoNotOptimize(P3d_ListStart()->link);
  }
  state.counters["nodes"] = nodes;
}
BENCHMARK(BM_SortAndLinkOfTheFrame);

// The baseline: std::sort of the same keys (the low 18 bits, largest first).
void BM_StdSortOfTheSameKeys(benchmark::State& state) {
  static Scene scene;
  startUp();
  benchsupport::isBaseline(state);
  drawFrame(scene);
  std::vector<int32_t> keys;
  for (int i = 0; i < g_CommandList.nodeCount; ++i) keys.push_back(g_CommandList.node[i].depth & 0x3FFFF);
  P3d_ResetList();
  std::vector<int32_t> work(keys.size());
  for (auto _ : state) {
    std::copy(keys.begin(), keys.end(), work.begin());
    std::sort(work.begin(), work.end(), std::greater<int32_t>());
    benchmark::DoNotOptimize(work.data());
  }
  state.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_StdSortOfTheSameKeys);

}  // namespace
