// The settings screens in a running `patrol` (the shell with its game replaced by a
// test double), driven by scripted keys through the accelerators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ddraw/testing.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

// Reads the number right after the first "key=" in the line, so "save written steps=80" with key
// "steps" gives 80. A line without the key gives -1, but a key followed by no number makes
// std::stol throw.
long field(const std::string& line, const std::string& key) {
  size_t at = line.find(key + "=");
  return at == std::string::npos ? -1 : std::stol(line.substr(at + key.size() + 1));
}

class SettingsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), game_.path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
    options_.cwd = game_.path();
    options_.env = {{"PLAT_BACKEND", "headless"}, {"PLAT_REGISTRY", registry_.path()}, {"PLAT_LOG", log_},
                    {"PLAT_FRAMES", "100"}};
    options_.unsetEnv = {"PLAT_INPUT", "PLAT_FAIL", "PLAT_CD"};
    options_.timeoutSeconds = 60;
  }
  RunResult launch(const std::string& script) {
    writeFile(logs_.file("input"), script);
    options_.env["PLAT_INPUT"] = logs_.file("input");
    return run(binPath("patrol_double"), {binPath("patrol_double")}, options_);
  }
  std::vector<std::string> lines(const std::string& kind) const { return logLines(log_, kind); }
  // The game double counts its steps and logs the count when it writes the save. The first such
  // line is taken; -1 means that no save was logged, which also fails the callers' lower bounds.
  long stepsSaved() const {
    for (const std::string& l : lines("double")) {
      if (l.find("save written") != std::string::npos) return field(l, "steps");
    }
    return -1;
  }
  bool reached(const std::string& name) const {
    for (const std::string& l : lines("double")) {
      if (l.find("reached=" + name) != std::string::npos) return true;
    }
    return false;
  }

  TempDir game_{"patrol"};
  TempDir registry_{"reg"};
  TempDir logs_{"log"};
  // Initialised from logs_, so it must stay declared after it: members are constructed in
  // declaration order.
  std::string log_ = logs_.file("log");
  RunOptions options_;
};

TEST_F(SettingsRun, TheGameStepWaitsWhileAScreenIsOpen) {
  TempDir captures{"capture"};
  // Flip 33 lies between the key that opens the screen at frame 20 and the one that closes it at
  // frame 40.
  options_.env["PLAT_CAPTURE"] = captures.path() + ":33";
  RunResult r = launch("f20 key VK_F5\nf40 key VK_ESCAPE\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A frame while the device screen is open shows its texts in the screen-text colours.
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(plat::ddraw::testing::readPng(captures.file("flip-000033.png"), &w, &h, &rgb));
  int texts = 0;
  for (uint32_t c : rgb) {
    texts += c == 0x00FFFF || c == 0xC8C8C8 || c == 0x00FF00 || c == 0xFFFF00 || c == 0x808080 || c == 0x00A0A0 ||
             c == 0x00A000;
  }
  EXPECT_GT(texts, 100) << "the device screen drew its overlay";
  long steps = stepsSaved();
  // The run has 100 frames and the screen holds the game for about 20 of them (40 - 20), which
  // leaves about 80 steps, with 3 allowed either way.
  EXPECT_GE(steps, 77);
  EXPECT_LE(steps, 83);
}

TEST_F(SettingsRun, TheDisplayScreenChangesTheDisplayModeAtOnce) {
  RunResult r = launch("f20 key VK_F6\nf25 key VK_RIGHT\nf30 key VK_ESCAPE\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> modes;
  for (const std::string& l : lines("display")) {
    if (l.find("mode w=") != std::string::npos) modes.push_back(l);
  }
  // One mode is set before the key at frame 25 and one by it; a third line would mean an
  // unexpected extra switch.
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_NE(modes[0].find("w=640 h=480 bpp=8"), std::string::npos) << modes[0];
  EXPECT_NE(modes[1].find("w=320 h=240 bpp=8"), std::string::npos) << modes[1];
  EXPECT_TRUE(lines("msgbox").empty());
  // The screen is open from frame 20 to 30, so about 90 of the 100 frames step the game; 85 leaves
  // some slack.
  EXPECT_GE(stepsSaved(), 85);
}

}  // namespace
