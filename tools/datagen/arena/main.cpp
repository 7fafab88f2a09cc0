// datagen_arena <folder>: writes arena's free data set into the folder (made
// when missing).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "content/arena/dataset.h"

int main(int argc, char** argv) {
  if (argc != 2) {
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
  return 0;
}
