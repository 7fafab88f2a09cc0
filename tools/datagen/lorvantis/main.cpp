// datagen_lorvantis <folder>: writes this build's free Lorvantis data set into the
// folder (made when missing): the start-up files the shells read from their current
// folder (LORV.INI, MENUS.TXT, S1P.BMP, S2P.BMP), the NV1 build's help file lv.hlp and
// the sound effects of the wave lists.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "content/lorvantis/help.h"
#include "content/lorvantis/shell_files.h"
#include "content/lorvantis/wave.h"
#include "lorvantis/ddraw/wave_lists.h"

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
  return 0;
}
