// The test main's report of a failing test: the output of the children its suite's
// SetUpTestSuite started (once per suite), of those the test started and of those
// still running; nothing of the children of tests and suites that passed. And where a
// test finds the build's programs when it is run by hand, without CTest's environment.
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/process.h"

using namespace testsupport;

namespace {

size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(TestMain, AFailingTestShowsTheOutputOfItsChildrenAndOfItsSuitesSetUp) {
  RunOptions o;
  o.unsetEnv = {"CI", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"};
  RunResult r = run(binPath("harness_probe"), {binPath("harness_probe")}, o);
  EXPECT_NE(r.exitCode, 0);
  struct Case {
    const char* text;
    size_t times;  // in the output of the printed children (the command lines say it once more)
  } cases[] = {
      {"output-of-the-suite-set-up", 1},        // with the first failing test only
      {"output-of-the-first-failing-test", 1},  // with its own failure
      {"output-of-a-running-server", 2},        // with each failure, as far as it wrote
      {"output-of-a-passing-test", 0},
      {"output-of-a-passing-suite-set-up", 0},
  };
  for (const Case& c : cases) {
    const size_t lines = countOf(r.out, std::string("\n") + c.text + "\n");
    EXPECT_EQ(lines, c.times) << c.text << " in:\n" << r.out;
  }
}

// Run by hand from any folder, a test executable still finds the programs and libraries
// the build put beside it (CTest sets PROJ_BIN_DIR and PROJ_LIB_DIR; without them the
// paths were taken from the current folder, and every process test failed to start).
TEST(Paths, WithoutTheBuildsEnvironmentProgramsAreFoundBesideTheTest) {
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  } saved[] = {{"PROJ_BIN_DIR", "", false}, {"PROJ_LIB_DIR", "", false}};
  for (Saved& v : saved) {
    if (const char* now = std::getenv(v.name)) v.value = now, v.set = true;
    unsetenv(v.name);
  }
  struct stat st;
  const std::string probe = binPath("harness_probe"), lib = libPath("");
  for (const Saved& v : saved) {
    if (v.set) setenv(v.name, v.value.c_str(), 1);
  }
  EXPECT_EQ(probe.front(), '/') << probe;
  EXPECT_EQ(stat(probe.c_str(), &st), 0) << probe;
  EXPECT_EQ(stat(lib.c_str(), &st), 0) << lib;
  EXPECT_TRUE(S_ISDIR(st.st_mode)) << lib;
}

// A written folder is written once per process and each copy is whole and its own: a
// test that changes its copy leaves the next copy as written; a failed writing fails
// every copy, with the writer's report.
TEST(CopyOfWrittenFolder, WritesOnceAndGivesEachTestAFreshCopy) {
  int writes = 0;
  auto write = [&](const std::string& folder, std::string*) {
    ++writes;
    mkdir((folder + "/cd").c_str(), 0755);
    writeFile(folder + "/DATA.BIN", "data");
    writeFile(folder + "/cd/track02.wav", "music");
    return true;
  };
  TempDir first("copy1"), second("copy2");
  std::string error;
  ASSERT_TRUE(copyOfWrittenFolder("harness-set", first.path(), write, &error)) << error;
  EXPECT_EQ(readFile(first.file("cd/track02.wav")), "music");
  writeFile(first.file("DATA.BIN"), "changed");
  std::remove(first.file("cd/track02.wav").c_str());
  ASSERT_TRUE(copyOfWrittenFolder("harness-set", second.path(), write, &error)) << error;
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(readFile(second.file("DATA.BIN")), "data");
  EXPECT_EQ(readFile(second.file("cd/track02.wav")), "music");

  auto failing = [&](const std::string&, std::string* why) {
    ++writes;
    *why = "no room";
    return false;
  };
  for (int attempt = 0; attempt < 2; ++attempt) {
    error.clear();
    EXPECT_FALSE(copyOfWrittenFolder("harness-broken", second.path(), failing, &error));
    EXPECT_EQ(error, "no room");
  }
  EXPECT_EQ(writes, 2);
}

}  // namespace
