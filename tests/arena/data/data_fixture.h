// Shared fixture of the data-file tests: a clean game side and platform, a
// private temporary folder as the current folder (data files, the save file)
// and as the system folder (kvpc.ini), and helpers to write files and to run
// code that may leave through the recovery point.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <csetjmp>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "arena/machine/mainloop.h"
#include "arena/data/decomp.h"
#include "arena/data/fdata.h"
#include "arena/data/loaders.h"
#include "arena/data/save.h"
#include "content/arena/tables.h"
#include "content/arena/writers.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "tests/arena/support/arena_testing.h"
#include "tests/support/process.h"

namespace arenadata {

using content::arena::Bytes;

// Runs f; returns the recovery code it left with, or 0 when it returned.
template <class F>
int recoveryCode(F&& f) {
  int code = setjmp(arena::g_RecoveryPoint);
  if (code == 0) {
    f();
    return 0;
  }
  return code;
}

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    arena::testing::resetArena();
    arena::Ld_ResetForTests();
    arena::Fdat_ResetForTests();
    arena::Dec_ResetForTests();
    arena::Bup_ResetForTests();
    content::arena::restoreBuiltinTables();
    dir_ = std::make_unique<testsupport::TempDir>("arenadata");
    char buf[PATH_MAX];
    old_ = getcwd(buf, sizeof buf) ? buf : "/";
    ASSERT_EQ(chdir(dir_->path().c_str()), 0);
    plat::settings().systemFolder = dir_->path();
  }
  void TearDown() override {
    arena::Ld_ResetForTests();
    content::arena::restoreBuiltinTables();
    if (chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old_;
  }

  std::string path(const std::string& name) const { return dir_->file(name); }
  void write(const std::string& name, const Bytes& bytes) const {
    std::ofstream f(path(name), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes read(const std::string& name) const {
    std::ifstream f(path(name), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string& name) const { return access(path(name).c_str(), F_OK) == 0; }

 private:
  std::unique_ptr<testsupport::TempDir> dir_;
  std::string old_;
};

// The names of the "fileopen" (or "fileclose") lines of a log, in order.
inline std::vector<std::string> fileNames(const plat::testing::LogCapture& log, const std::string& kind) {
  std::vector<std::string> out;
  for (const std::string& line : log.of(kind)) {
    size_t a = line.find("name=\"");
    if (a == std::string::npos) continue;
    size_t b = line.find('"', a + 6);
    out.push_back(line.substr(a + 6, b - a - 6));
  }
  return out;
}

// A file of `bytes` whose byte i is (seed + i) & 0xFF.
inline Bytes ramp(size_t bytes, uint8_t seed = 0) {
  Bytes b(bytes);
  for (size_t i = 0; i < bytes; ++i) b[i] = static_cast<uint8_t>(seed + i);
  return b;
}

}  // namespace arenadata
