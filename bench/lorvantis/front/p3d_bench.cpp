// The 3D front end's frame: 2,000 polygons transformed, projected, culled and
// submitted, then sorted and linked (the command buffer takes the first 1,918 of
// them), beside a plain std::sort of the same keys in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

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
  std::vector<uint32_t> pd, poin, poly, attr;
  const ModelHeader* models = nullptr;
  int count = 0;

  Scene() {
    std::vector<cl::Model> set;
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
  uint16_t nodes = 0;
  for (auto _ : state) {
    drawFrame(scene);
    nodes = g_CommandList.nodeCount;
    P3d_EndFrame();
    benchmark::DoNotOptimize(P3d_ListStart()->link);
  }
  state.counters["commands"] = nodes;
}
BENCHMARK(BM_FrontEndFrameOf2000Polygons);

// The sort and link alone, on the frame's nodes.
void BM_SortAndLinkOfTheFrame(benchmark::State& state) {
  static Scene scene;
  startUp();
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
