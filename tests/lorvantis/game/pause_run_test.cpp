// F3 as a player presses it, in both Lorvantis programs run headless on the generated
// data set: a press in the continue countdown, where no player is playing and nothing
// can pause, is not kept for later (the play that the continue resumes goes on), and
// F3 in play still pauses it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/support/process.h"

using namespace testsupport;

namespace {

// Idle turns of the message loop (one game step each): the mouse starts ARCADE and
// shoots a panel of the stage select; nothing else is shot, so the player is
// out and the continue countdown runs from about step 1173.
constexpr int kInContinue = 1200, kContinues = 1260, kPauseInPlay = 1400, kFrames = 1500;

// The game mode of each step, from the log's state lines ("state step=N sys=S mode=M").
std::map<int, int> modesByStep(const std::vector<std::string>& states) {
  std::map<int, int> out;
  for (const std::string& l : states) {
    const size_t step = l.find("step="), mode = l.find(" mode=");
    if (step == std::string::npos || mode == std::string::npos) continue;
    out[std::atoi(l.c_str() + step + 5)] = std::atoi(l.c_str() + mode + 6);
  }
  return out;
}

constexpr int kModePlay = 4, kModeContinue = 8, kModePause = 11;

TEST(PauseRun, F3InTheContinueIsNotKeptAndF3InPlayPausesInBothPrograms) {
  for (const char* program : {"patrol", "patrolnv"}) {
    SCOPED_TRACE(program);
    TempDir game{"pause"}, registry{"reg"}, logs{"log"};
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), game.path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
    std::string script;
    for (int f : {320, 350, 380, 500}) script += "f" + std::to_string(f) + " click left\n";
    script += "f" + std::to_string(kInContinue) + " key F3\n";
    script += "f" + std::to_string(kContinues) + " click left\n";
    script += "f" + std::to_string(kPauseInPlay) + " key F3\n";
    writeFile(logs.file("input"), script);
    RunOptions options;
    options.cwd = game.path();
    options.env = {{"PLAT_BACKEND", "headless"},
                   {"PLAT_REGISTRY", registry.path()},
                   {"PLAT_LOG", logs.file("log")},
                   {"PLAT_INPUT", logs.file("input")},
                   {"PLAT_FRAMES", std::to_string(kFrames)}};
    options.unsetEnv = {"PLAT_FAIL", "PLAT_CD", "PLAT_CAPTURE", "PLAT_NV1_PORTS", "PLAT_DESKTOP", "PLAT_SYSDIR"};
    options.timeoutSeconds = 300;  // a hang guard: a loaded machine runs the chip model slowly
    const RunResult r = run(binPath(program), {binPath(program)}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const std::map<int, int> modes = modesByStep(logLines(logs.file("log"), "state"));
    ASSERT_EQ(modes.count(kInContinue), 1u);
    ASSERT_EQ(modes.at(kInContinue), kModeContinue) << "F3 falls in the continue countdown";
    int resumed = -1, paused = -1;
    for (const auto& [step, mode] : modes) {
      if (step <= kContinues) continue;
      if (resumed < 0 && mode == kModePlay) resumed = step;
      if (paused < 0 && mode == kModePause) paused = step;
    }
    ASSERT_GT(resumed, 0) << "the click continues the game";
    EXPECT_GE(paused, kPauseInPlay) << "the play the continue resumed paused before F3 in play";
    EXPECT_LE(paused, kPauseInPlay + 2) << "F3 in play pauses it";
  }
}

}  // namespace
