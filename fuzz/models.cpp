// `patrol`'s model sets (PD, ATTR, POIN, POLY) through the common set's loaders of
// both builds, with the relocation of the headers; then every model the directory
// gives is walked as the renderer takes it (each polygon's corners in its vertices).
#include <cstring>

#include "content/lorvantis/models.h"
#include "content/lorvantis/stage_data.h"
#include "fuzz/support.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/model.h"
#include "lorvantis/front/services.h"
#include "lorvantis/game/loader.h"

namespace {
std::string input(char build, const content::lorvantis::ModelSetFiles& f) {
  return std::string(1, build) + fuzzsupport::joinParts({f.pd, f.attr, f.poin, f.poly});
}
volatile float g_sink;
}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  namespace cl = content::lorvantis;
  seeds.add("common.bin", input(0, cl::writeModelSet(cl::commonModels())));
  seeds.add("common_nv.bin", input(1, cl::writeModelSet(cl::commonModels())));
  seeds.add("square.bin", input(0, cl::writeModelSet({cl::square(0, 0, 100, 50)})));
  cl::ModelSetFiles f = cl::writeModelSet({cl::square(0, 0, 100, 50)});
  f.pd = cl::writeHeaders({{0, 0, 0, 4, 1}, {12, 20, 8, 1, 1}});
  seeds.add("raw.bin", input(0, f));
}

void FuzzOne(const uint8_t* data, size_t size) {
  if (size < 1) return;
  lorv::g_GameBuild = (data[0] & 1) ? lorv::kBuildPatrolNv : lorv::kBuildPatrol;
  lorv::g_InstallFromCd = 0;
  const std::vector<std::string> parts = fuzzsupport::splitParts(data + 1, size - 1, 4);
  const char* names[4] = {"CMN_PD.BIN", "CMN_ATTR.BIN", "CMN_POIN.BIN", "CMN_POLY.BIN"};
  for (int i = 0; i < 4; ++i) fuzzsupport::writeFile(names[i], parts[i]);
  std::memset(lorv::g_ModelArea, 0, sizeof lorv::g_ModelArea);
  lorv::Ldr_ModelSetCommon();
  float sum = 0;
  for (uint32_t n = 0; n < lorv::kModelRoomCommonBytes / 16; ++n) {
    const lorv::ModelHeader* m = lorv::Ldr_Model(n);
    if (!m) continue;
    for (uint16_t p = 0; p < m->polygonCount; ++p) {
      const lorv::ModelPolygon& poly = m->polygons[p];
      for (uint16_t ref : poly.vertex) sum += m->vertices[ref / 16].x;
      sum += static_cast<float>(m->attributes[p].control);
    }
  }
  g_sink = sum;
}
