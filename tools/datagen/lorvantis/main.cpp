// datagen_lorvantis <folder>: writes this build's free Lorvantis data set into the
// folder (made when missing): the start-up files the shells read from their current
// folder (LORV.INI, MENUS.TXT, S1P.BMP, S2P.BMP), the NV1 build's help file lv.hlp, the
// sound effects of the wave lists, and the stages' scroll and sky sets (SCRSTG1-3.BIN,
// SKYSTG1-3.BIN and their 16-bit H forms).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "content/lorvantis/background.h"
#include "content/lorvantis/help.h"
#include "content/lorvantis/shell_files.h"
#include "content/lorvantis/wave.h"
#include "lorvantis/ddraw/wave_lists.h"
#include "lorvantis/front/plane_colours.h"

namespace {

bool writeFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "datagen_lorvantis: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::fprintf(stderr, "datagen_lorvantis: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == 0) {
    std::fprintf(stderr, "usage: datagen_lorvantis <folder>\n");
    return 2;
  }
  std::string folder = argv[1];
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "datagen_lorvantis: cannot make %s: %s\n", folder.c_str(), std::strerror(errno));
    return 1;
  }
  namespace cl = content::lorvantis;
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"LORV.INI", cl::defaultIni()},
      {"MENUS.TXT", cl::defaultMenus()},
      {"S1P.BMP", cl::defaultSight(1)},
      {"S2P.BMP", cl::defaultSight(2)},
      {"lv.hlp", cl::defaultHelp()},
  };
  for (const auto& f : files) {
    if (!writeFile(folder + "/" + f.name, f.bytes)) return 1;
  }
  for (const lorv::WaveListEntry* list : {lorv::kWaveListCommon, lorv::kWaveListStages[0], lorv::kWaveListStages[1],
                                          lorv::kWaveListStages[2], lorv::kWaveListStages[3]}) {
    for (const lorv::WaveListEntry* e = list; (e->word & 0xFF) < 80; ++e) {
      if (!writeFile(folder + "/" + e->fileName, cl::defaultEffect(e->fileName))) return 1;
    }
  }
  content::lorvantis::TextureSpot spots[content::lorvantis::kStageTextures];
  for (int k = 0; k < content::lorvantis::kStageTextures; ++k) {
    const lorv::PlaneTextureSpot& at = lorv::kPlaneTextureSpots[k];
    const lorv::TextureColourRow& row = lorv::kTextureColourRows[k];
    spots[k] = content::lorvantis::TextureSpot{at.offset8, at.offset16, at.width, at.height, row.first, {}};
    for (int i = 0; i < 8; ++i) spots[k].colour[i] = row.colour[i];
  }
  for (int stage = 0; stage < 3; ++stage) {
    const std::string n = std::to_string(stage + 1);
    for (bool sixteen : {false, true}) {
      const std::string tail = sixteen ? "H.BIN" : ".BIN";
      if (!writeFile(folder + "/SCRSTG" + n + tail, cl::writeScrollSet(stage, sixteen, spots))) return 1;
      if (!writeFile(folder + "/SKYSTG" + n + tail, cl::writeSkySet(stage, sixteen))) return 1;
    }
  }
  return 0;
}
