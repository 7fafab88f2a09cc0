// A SceneryFile through its relocation in the scenery buffer, then every header
// entry and list as the stage draw walks them.
#include <cstring>

#include "content/lorvantis/stage_data.h"
#include "fuzz/support.h"
#include "lorvantis/game/loader.h"

namespace {
// Volatile, so the compiler must keep the final store and the reads that feed the sum.
volatile float g_sink;
}

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  namespace cl = content::lorvantis;
  cl::City city = cl::buildCity(cl::stagePath(0), cl::kCitySeeds[0], 400);
  seeds.add("city.bin", cl::writeSceneryFile(city.scenery));
  seeds.add("small.bin", cl::writeSceneryFile({{10, {{cl::kSetModelBase, 1, 2, 3, 1, 20}}}, {-1, {}}}));
}

void FuzzOne(const uint8_t* data, size_t size) {
  if (size > lorv::kSceneryBufferBytes) return;
  // Clears what a longer earlier input left behind, so the result depends on this input alone.
  std::memset(lorv::g_SceneryBuffer, 0, sizeof lorv::g_SceneryBuffer);
  std::memcpy(lorv::g_SceneryBuffer, data, size);
  // Zero means the relocation succeeded; only then are the list and model fields followed as
  // addresses below.
  if (lorv::Ldr_RelocateScenery(static_cast<uint32_t>(size)) != 0) return;
  float sum = 0;
  for (uint32_t i = 0;; ++i) {
    const lorv::SceneryHeader* h = lorv::Ldr_SceneryHeader(i);
    if (!h) break;
    auto* r = reinterpret_cast<const lorv::SceneryRecord*>(static_cast<uintptr_t>(h->list));
    for (; r->model != 0; ++r) sum += r->x + static_cast<float>(reinterpret_cast<const lorv::ModelHeader*>(r->model)->vertexCount);
    // Checked after the walk, so the list of the entry with the negative keyframe is read as well.
    if (h->keyframe < 0) break;
  }
  g_sink = sum;
}
