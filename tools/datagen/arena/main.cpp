// datagen_arena <folder>: writes arena's free data set into the folder (made
// when missing), and the music of its CD into cd/ in it (track02.wav to track21.wav,
// the folder to name in PLAT_CD).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "content/arena/cd_music.h"
#include "content/arena/dataset.h"

int main(int argc, char** argv) {
  // An argument that starts with "-" is an option, never a folder name: "--help"
  // tells the usage, any other is refused (a folder of that name is "./-name").
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("usage: datagen_arena <folder>\n");
    return 0;
  }
  if (argc != 2 || argv[1][0] == 0 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: datagen_arena <folder>\n");
    return 2;
  }
  std::string folder = argv[1];
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "datagen_arena: cannot make %s\n", folder.c_str());
    return 1;
  }
  std::string error;
  if (!content::arena::writeDataSet(folder, &error)) {
    std::fprintf(stderr, "datagen_arena: %s\n", error.c_str());
    return 1;
  }
  const std::string cd = folder + "/cd";
  if (mkdir(cd.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "datagen_arena: cannot make %s\n", cd.c_str());
    return 1;
  }
  for (const content::formats::CdTrack& t : content::arena::cdTracks()) {
    const std::string path = cd + "/" + content::formats::cdTrackFileName(t.number);
    FILE* f = std::fopen(path.c_str(), "wb");
    const bool ok = f && std::fwrite(t.file.data(), 1, t.file.size(), f) == t.file.size();
    if (!f || std::fclose(f) != 0 || !ok) {
      std::fprintf(stderr, "datagen_arena: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
