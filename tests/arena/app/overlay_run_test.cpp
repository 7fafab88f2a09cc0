// The option overlays in a running program: scripted keys through the message
// loop and the window procedure open, drive and close them over a match (the
// game side a test double), and what they changed reaches kvpc.ini at exit or
// the game through the pads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/arena/support/arena_testing.h"
#include "tests/support/process.h"

namespace {

using namespace testsupport;

class OverlayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = std::make_unique<TempDir>("arenaovl");
    registry_ = std::make_unique<TempDir>("arenaovlreg");
    // The game side's start-up loads the texture table from the current folder.
    arena::testing::TextureTableFolder::writeFiles(game_->path());
  }
  // Runs the double headless for `frames` idle turns with the input script.
  RunResult play(const std::string& script, int frames = 60) {
    const std::string program = game_->file("arena");
    writeFile(program, readFile(binPath("arena_overlay_double")));
    chmod(program.c_str(), 0755);
    writeFile(game_->file("input"), script);
    RunOptions o;
    o.cwd = game_->path();
    o.timeoutSeconds = 60;
    o.env = {{"PLAT_BACKEND", "headless"},     {"PLAT_REGISTRY", registry_->path()},
             {"PLAT_FRAMES", std::to_string(frames)}, {"PLAT_INPUT", game_->file("input")},
             {"PLAT_LOG", game_->file("log")}};
    o.unsetEnv = {"PLAT_FAIL", "PLAT_CAPTURE"};
    return run(program, {program}, o);
  }
  std::string ini() { return readFile(game_->file("kvpc.ini")); }
  std::vector<std::string> lines(const std::string& kind) { return logLines(game_->file("log"), kind); }

  std::unique_ptr<TempDir> game_, registry_;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(OverlayRun, ConfigurationsChangeTheStageTexture) {
  RunResult r = play(
      "f3  key 0x75   # F6: CONFIGURATIONS\n"
      "f5  key DOWN\n"
      "f7  key DOWN   # STAGE TEXTURE (no DITHER row with the model set Pravo)\n"
      "f9  key LEFT   # ON; the key up carries it out\n"
      "f11 key 0x75   # closed\n");
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The game was held while the overlay was open, then released.
  auto pauses = lines("double-pause");
  ASSERT_EQ(pauses.size(), 2u);
  EXPECT_TRUE(contains(pauses[0], "flags=1"));
  EXPECT_TRUE(contains(pauses[1], "flags=0"));
  EXPECT_TRUE(contains(ini(), "StageTex=ON"));
  EXPECT_TRUE(lines("double-mode").empty());
}

TEST_F(OverlayRun, KeyControlsWriteTheKeysBack) {
  std::string script = "f3 key 0x74   # F5: KEY CONTROLS\n";
  int turn = 5;
  auto add = [&](const std::string& key, int times) {
    for (int i = 0; i < times; ++i, turn += 2) script += "f" + std::to_string(turn) + " key " + key + "\n";
  };
  add("DOWN", 2);    // UP of 1P
  add("RIGHT", 1);   // W -> X
  add("DOWN", 11);   // OK / CANCEL
  add("RETURN", 1);  // OK
  RunResult r = play(script, turn + 10);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string text = ini();
  const size_t set1 = text.find("[KeyConfig1]");
  const size_t set2 = text.find("[KeyConfig2]");
  ASSERT_NE(set1, std::string::npos);
  ASSERT_NE(set2, std::string::npos);
  const std::string keys1 = text.substr(set1, set2 > set1 ? set2 - set1 : std::string::npos);
  EXPECT_TRUE(contains(keys1, "Up=X")) << keys1;
  EXPECT_TRUE(contains(keys1, "Down=S")) << keys1;
  // Tab is not offered: L and R of both sets are gone.
  EXPECT_TRUE(contains(keys1, "LButton=(None)")) << keys1;
  EXPECT_TRUE(contains(text.substr(set2), "RButton=(None)"));
  EXPECT_EQ(lines("double-pause").size(), 2u);
}

TEST_F(OverlayRun, RestartYesResetsTheGame) {
  RunResult r = play(
      "f3 key 0x77     # F8: RESTART\n"
      "f5 key LEFT     # YES\n"
      "f7 key RETURN   # the next frame injects the reset chord\n",
      20);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto modes = lines("double-mode");
  ASSERT_EQ(modes.size(), 1u);
  EXPECT_TRUE(contains(modes[0], "mode=29")) << modes[0];
  // The soft reset's own work: effects and CD music stopped, in the run (before
  // the frame limit ends it), not only at its end.
  bool stopped = false;
  for (const std::string& l : lines("")) {
    if (contains(l, " frames ")) break;
    stopped = stopped || contains(l, " mci stop ");
  }
  EXPECT_TRUE(stopped);
}

TEST_F(OverlayRun, RestartNoLeavesTheGameRunning) {
  RunResult r = play(
      "f3 key 0x77     # F8: RESTART\n"
      "f5 key RETURN   # NO, the answer an opening starts with\n",
      20);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(lines("double-mode").empty());
  EXPECT_EQ(lines("double-pause").size(), 2u);
}

}  // namespace
