// The games on a disk that is full: a file-size limit in the child makes every
// write past a few bytes fail, as a full disk does. The settings and save files a
// run rewrites stay as they were, byte for byte; the same run without the limit
// does replace them, so the writes were made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {

using namespace testsupport;

struct Game {
  const char* what;
  const char* program;
  const char* datagen;
  const char* script;  // what the run does before its frame limit
  int frames;
  std::vector<std::string> written;  // the files the run rewrites
  std::vector<std::string> kept;     // and those it only reads
  std::vector<std::string> all() const {
    std::vector<std::string> out = written;
    out.insert(out.end(), kept.begin(), kept.end());
    return out;
  }
};

ino_t inodeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class FullDisk : public ::testing::TestWithParam<Game> {
 protected:
  void SetUp() override {
    const Game& g = GetParam();
    RunResult gen = run(binPath(g.datagen), {binPath(g.datagen), folder_.path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
    // kvpc.ini lives next to the program: each folder has its own copy.
    program_ = folder_.file(g.program);
    writeFile(program_, readFile(binPath(g.program)));
    chmod(program_.c_str(), 0755);
    RunResult first = play(0);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The files as the earlier run left them are the old files.
    for (const std::string& name : g.all()) ASSERT_TRUE(fileExists(folder_.file(name))) << name;
  }

  RunResult play(long sizeLimit) {
    const Game& g = GetParam();
    writeFile(input_.file("input"), g.script);
    RunOptions o;
    o.cwd = folder_.path();
    o.env = {{"PLAT_BACKEND", "headless"},
             {"PLAT_REGISTRY", registry_.path()},
             {"PLAT_INPUT", input_.file("input")},
             {"PLAT_FRAMES", std::to_string(g.frames)}};
    o.unsetEnv = {"PLAT_FAIL", "PLAT_LOG", "PLAT_CAPTURE", "PLAT_CD", "PLAT_NET_HOST", "PLAT_NET_JOIN"};
    o.timeoutSeconds = 120;
    o.fileSizeLimit = sizeLimit;
    return run(program_, {program_}, o);
  }

  std::map<std::string, std::string> contents() {
    std::map<std::string, std::string> out;
    for (const std::string& name : GetParam().all()) out[name] = readFile(folder_.file(name));
    return out;
  }
  std::map<std::string, ino_t> inodes() {
    std::map<std::string, ino_t> out;
    for (const std::string& name : GetParam().all()) out[name] = inodeOf(folder_.file(name));
    return out;
  }
  // Nothing but the game's own files: no new file was left behind.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder_.path())) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  TempDir folder_{"fulldisk"}, registry_{"fulldiskreg"}, input_{"fulldiskin"};
  std::string program_;
};

TEST_P(FullDisk, AFailedWriteLeavesEveryFileAsItWas) {
  const std::map<std::string, std::string> before = contents();
  const std::vector<std::string> namesBefore = names();
  const std::map<std::string, ino_t> inodesBefore = inodes();
  RunResult limited = play(64);
  EXPECT_EQ(limited.exitCode, 0) << limited.err;
  const std::map<std::string, std::string> now = contents();
  for (const auto& [name, bytes] : before) {
    EXPECT_TRUE(now.at(name) == bytes) << name << " is " << now.at(name).size() << " bytes, was " << bytes.size();
  }
  std::vector<std::string> added;
  const std::vector<std::string> namesAfter = names();
  std::set_difference(namesAfter.begin(), namesAfter.end(), namesBefore.begin(), namesBefore.end(),
                      std::back_inserter(added));
  EXPECT_EQ(added, std::vector<std::string>{}) << "no half-written file is left";
  for (const auto& [name, bytes] : before) EXPECT_FALSE(bytes.empty()) << name;

  // Without the limit the same run replaces each file. A second name of each old
  // file keeps its inode in use (a file written twice could otherwise get it back)
  // and shows that the old file was never written in place.
  TempDir kept("fulldiskkept");
  for (const std::string& name : GetParam().written) {
    ASSERT_EQ(::link(folder_.file(name).c_str(), kept.file(name).c_str()), 0) << name;
  }
  RunResult free = play(0);
  ASSERT_EQ(free.exitCode, 0) << free.err;
  const std::map<std::string, ino_t> after = inodes();
  for (const std::string& name : GetParam().written) {
    EXPECT_NE(after.at(name), inodesBefore.at(name)) << name << " was not written by the run";
    EXPECT_TRUE(readFile(kept.file(name)) == before.at(name)) << name << " was written in place";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Games, FullDisk,
    ::testing::Values(
        // Title: Start; mode select: A starts a game, which saves the records; the
        // settings are written at exit.
        Game{"arena", "arena", "datagen_arena", "f60 key Z\nf70 key V\n", 200, {"kvpc.ini", "KV_PRAVO_01"}, {}},
        // The save is written at exit.
        Game{"patrol", "patrol", "datagen_lorvantis", "", 200, {"Lorv.dat"}, {"LORV.INI"}}),
    [](const ::testing::TestParamInfo<Game>& p) { return std::string(p.param.what); });

}  // namespace
