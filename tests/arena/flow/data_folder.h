// This build's whole data set in a temporary folder, written once per test
// program, and a scope that makes it the current folder with the file layer
// reset.
#pragma once

#include <unistd.h>

#include <climits>
#include <csetjmp>
#include <memory>
#include <string>

#include "arena/data/decomp.h"
#include "arena/data/fdata.h"
#include "arena/data/loaders.h"
#include "arena/data/save.h"
#include "arena/machine/mainloop.h"
#include "content/arena/dataset.h"
#include "platform/win/runtime.h"
#include "tests/support/process.h"

namespace arenaflow {

inline const std::string& dataSetFolder() {
  static std::unique_ptr<testsupport::TempDir> dir = [] {
    auto d = std::make_unique<testsupport::TempDir>("arenaflow-data");
    std::string error;
    if (!content::arena::writeDataSet(d->path(), &error)) std::abort();
    return d;
  }();
  return dir->path();
}

// While it lives, the data set's folder is the current folder.
class InDataFolder {
 public:
  InDataFolder() {
    char buf[PATH_MAX];
    previous_ = getcwd(buf, sizeof buf) ? buf : "/";
    if (chdir(dataSetFolder().c_str()) != 0) std::abort();
    plat::settings().systemFolder = dataSetFolder();
    arena::Ld_ResetForTests();
    arena::Fdat_ResetForTests();
    arena::Dec_ResetForTests();
  }
  ~InDataFolder() {
    arena::Ld_ResetForTests();
    if (chdir(previous_.c_str()) != 0) std::abort();
  }
  InDataFolder(const InDataFolder&) = delete;
  InDataFolder& operator=(const InDataFolder&) = delete;

 private:
  std::string previous_;
};

// Runs f; the recovery code it left with, or 0 when it returned.
template <class F>
int recoveryCode(F&& f) {
  if (int code = setjmp(arena::g_RecoveryPoint)) return code;
  f();
  return 0;
}

}  // namespace arenaflow
