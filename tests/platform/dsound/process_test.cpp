// A program started headless: the input script reaches its joystick at start-up,
// and what it plays is in the platform log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/process.h"

using namespace testsupport;

namespace {

// Starts the probe as a separate process and judges it from outside, by its exit code and the
// lines of its log file. The environment carries everything in: backend, script, log path and a
// 40-frame setting that reaches past the last event at frame 20. The log is read once the run has
// ended.
TEST(SoundProcessTest, ScriptedJoystickStartsSoundsThatTheLogShows) {
  TempDir dir("snd");
  writeFile(dir.file("input.txt"),
            "f1 joyconnect 1 4\n"
            "f5 joy 1 x=0 buttons=1\n"
            "f10 joy 1 x=65535 buttons=0\n"
            "f20 joy 1 buttons=1\n");
  RunOptions options;
  options.env = {{"PLAT_BACKEND", "headless"},
                 {"PLAT_REGISTRY", dir.path()},
                 {"PLAT_LOG", dir.file("log.txt")},
                 {"PLAT_INPUT", dir.file("input.txt")},
                 {"PLAT_FRAMES", "40"}};
  RunResult r = run(binPath("sound_probe"), {binPath("sound_probe")}, options);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> joy = logLines(dir.file("log.txt"), "probe");
  ASSERT_EQ(joy.size(), 4u);
  EXPECT_NE(joy[0].find("joy x=32768 buttons=0"), std::string::npos) << joy[0];
  EXPECT_NE(joy[1].find("joy x=0 buttons=1"), std::string::npos) << joy[1];
  EXPECT_NE(joy[2].find("joy x=65535 buttons=0"), std::string::npos) << joy[2];
  // The event at frame 20 names no x, so the 65535 from frame 10 stays.
  EXPECT_NE(joy[3].find("joy x=65535 buttons=1"), std::string::npos) << joy[3];
  int plays = 0, stops = 0;
  for (const std::string& l : logLines(dir.file("log.txt"), "sound")) {
    if (l.find("play buffer=2 freq=22050 loop=0") != std::string::npos) ++plays;
    if (l.find("stop buffer=2") != std::string::npos) ++stops;
  }
  // The presses at frames 5 and 20 each stop and restart the effect; the release at frame 10 does
  // neither.
  EXPECT_EQ(plays, 2);
  EXPECT_EQ(stops, 2);
}

}  // namespace
