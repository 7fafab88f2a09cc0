// tools/play.sh on this build (its set-up and build skipped), headless with a frame
// limit, in a fresh play folder: the data sets written once and again when stale,
// the launcher starting the right program, each game opening its display and the CD
// of its data set (the music the script names in PLAT_CD).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {

using namespace testsupport;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Play : public ::testing::Test {
 protected:
  RunResult play(const std::vector<std::string>& args, const std::string& log) {
    const char* source = std::getenv("PROJ_SOURCE_DIR");
    const char* bin = std::getenv("PROJ_BIN_DIR");
    EXPECT_TRUE(source && bin);
    std::string script = std::string(source) + "/tools/play.sh";
    std::vector<std::string> argv = {"/bin/bash", script};
    argv.insert(argv.end(), args.begin(), args.end());
    RunOptions o;
    o.cwd = folder_.path();
    o.timeoutSeconds = 240;
    o.env = {{"PLAY_NO_BUILD", "1"},
             {"PLAY_BUILD", std::string(bin) + "/.."},
             {"PLAY_DIR", folder_.file("play")},
             {"PLAT_BACKEND", "headless"},
             {"PLAT_FRAMES", "200"},
             {"PLAT_REGISTRY", registry_.path()},
             {"PLAT_LOG", folder_.file(log)}};
    o.unsetEnv = {"PLAT_INPUT", "PLAT_FAIL", "PLAT_SYSDIR", "PLAT_CAPTURE", "PLAT_CD"};
    return run("/bin/bash", argv, o);
  }
  std::vector<std::string> lines(const std::string& log, const std::string& kind) {
    return logLines(folder_.file(log), kind);
  }
  bool logged(const std::string& log, const std::string& kind, const std::string& text) {
    for (const std::string& line : lines(log, kind)) {
      if (contains(line, text)) return true;
    }
    return false;
  }
  // A game ends at the frame limit through its own close path.
  void expectOrderlyEnd(const RunResult& r) {
    ASSERT_FALSE(r.timedOut) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  }

  TempDir folder_{"play"};
  TempDir registry_{"playreg"};
};

TEST_F(Play, NoArgumentStartsTheLauncherWhichStartsPatrolOnTheGeneratedData) {
  RunResult r = play({}, "log");
  EXPECT_TRUE(contains(r.out, "play: writing the Lorvantis data set")) << r.out;
  expectOrderlyEnd(r);
  // The launcher found no NV1 driver and started native.exe, which is patrol
  // reading the data set the script wrote.
  std::vector<std::string> exec = lines("log", "exec");
  ASSERT_EQ(exec.size(), 1u) << r.out << r.err;
  EXPECT_TRUE(contains(exec[0], "native.exe")) << exec[0];
  EXPECT_FALSE(fileExists(folder_.file("play/system/nvapi.so")));
  bool readData = false;
  for (const std::string& line : lines("log", "fileopen")) {
    if (contains(line, "FIXDATA.BIN") && contains(line, "ok=1")) readData = true;
  }
  EXPECT_TRUE(readData) << "patrol did not read its data set";
  EXPECT_FALSE(lines("log", "display").empty());
  // The CD of the data set: the maker logo's music is its second track.
  EXPECT_TRUE(logged("log", "mci", "type=cdaudio")) << r.err;
  EXPECT_TRUE(logged("log", "mci", "play device=1 from=2:00:00:00 to=3:00:00:00")) << "the logo's track";

  // A second run finds the set up to date; a stale stamp writes it again.
  r = play({"patrol"}, "log2");
  EXPECT_TRUE(contains(r.out, "is up to date")) << r.out;
  EXPECT_FALSE(contains(r.out, "writing")) << r.out;
  writeFile(folder_.file("play/.datagen-stamp"), "an older generator\n");
  r = play({"patrol"}, "log3");
  EXPECT_TRUE(contains(r.out, "play: writing the Lorvantis data set")) << r.out;
}

TEST_F(Play, PatrolnvIsStartedByTheLauncherWithTheDriverInstalled) {
  RunResult r = play({"patrolnv"}, "log");
  expectOrderlyEnd(r);
  std::vector<std::string> exec = lines("log", "exec");
  ASSERT_EQ(exec.size(), 1u) << r.out << r.err;
  EXPECT_TRUE(contains(exec[0], "nv_setup.exe")) << exec[0];
  EXPECT_TRUE(fileExists(folder_.file("play/system/nvapi.so")));
  EXPECT_TRUE(fileExists(folder_.file("play/system/nvvidmod.so")));
  bool opened = false;
  for (const std::string& line : lines("log", "nv1")) {
    if (contains(line, "channel open ok=1")) opened = true;
  }
  EXPECT_TRUE(opened) << "patrolnv did not open the NV1 chip";
  EXPECT_TRUE(logged("log", "mci", "play device=1 from=2:00:00:00 to=3:00:00:00")) << "the logo's track";
  // Back to patrol: the driver leaves the system folder.
  r = play({}, "log2");
  EXPECT_FALSE(fileExists(folder_.file("play/system/nvapi.so")));
  EXPECT_FALSE(fileExists(folder_.file("play/system/nvvidmod.so")));
  exec = lines("log2", "exec");
  ASSERT_EQ(exec.size(), 1u);
  EXPECT_TRUE(contains(exec[0], "native.exe")) << exec[0];
}

TEST_F(Play, ArenaStartsInItsOwnDataFolderAndOpensItsDisplay) {
  RunResult r = play({"arena"}, "log");
  EXPECT_TRUE(contains(r.out, "play: writing the arena data set")) << r.out;
  expectOrderlyEnd(r);
  EXPECT_TRUE(lines("log", "exec").empty());
  // It read its data from its own folder, the set the script wrote there.
  bool readData = false;
  for (const std::string& line : lines("log", "fileopen")) {
    if (contains(line, "snd_map.bin") && contains(line, "ok=1")) readData = true;
  }
  EXPECT_TRUE(readData) << "arena did not read its data set";
  EXPECT_FALSE(lines("log", "display").empty()) << r.err;
  // It read the table of contents of the CD of its data set: the data track and
  // tracks 2-21.
  EXPECT_TRUE(logged("log", "mci", "type=cdaudio")) << r.err;
  EXPECT_TRUE(logged("log", "mci", "item=tracks value=0x15")) << r.err;
}

TEST_F(Play, AnUnknownGameIsRefusedWithItsUsage) {
  RunResult r = play({"tetris"}, "log");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(contains(r.err, "usage: tools/play.sh [arena|patrol|patrolnv]")) << r.err;
  EXPECT_FALSE(fileExists(folder_.file("play")));
}

}  // namespace
