// The pictures of the real `patrol` (patrol_play, the program with its scripted mouse
// gun) as a player sees them, headless on the generated data set.
//
// Every frame of a stage is whole: the program fills its back buffer with a palette
// entry that no layer of a stage frame draws before each frame of play and reads the
// shown frame back (PATROL_WHOLE=1); a pixel left at that entry is one that nothing
// drew, which would show whatever an earlier frame left there (the sights, labels and
// texts drawn over it before). Each stage is ridden from its start to its stage clear,
// only the first wave of each scene played (PATROL_SKIP_SCENES=1) so that a stage takes
// seconds; the camera still rides the whole course.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/lorvantis/game/play_log.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

const char* const kStartClicks =
    "f320 mousedown left\nf322 mouseup left\n"
    "f350 mousedown left\nf352 mouseup left\n"
    "f380 mousedown left\nf382 mouseup left\n";

class Pictures : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), game_.path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
  }

  RunResult play(const std::map<std::string, std::string>& env, int frames) {
    writeFile(logs_.file("input"), kStartClicks);
    RunOptions o;
    o.cwd = game_.path();
    o.timeoutSeconds = 600;
    o.unsetEnv = {"PLAT_CD", "PLAT_CAPTURE", "PLAT_FAIL", "PATROL_TRACK", "PATROL_UNTIL_AREA", "PATROL_OBJECTS",
                  "PATROL_TEST_KEYS", "PATROL_SELECT", "PATROL_NAME", "PATROL_ENDING"};
    o.env = {{"PLAT_BACKEND", "headless"}, {"PLAT_REGISTRY", registry_.path()}, {"PLAT_LOG", log_},
             {"PLAT_INPUT", logs_.file("input")}, {"PLAT_FRAMES", std::to_string(frames)}};
    for (const auto& [k, v] : env) o.env[k] = v;
    return run(binPath("patrol_play"), {binPath("patrol_play")}, o);
  }

  std::vector<Line> lines() const {
    std::vector<Line> out;
    for (const std::string& l : logLines(log_, "play")) out.push_back(Line{std::atol(l.c_str()), l});
    return out;
  }

  TempDir game_{"pictures"};
  TempDir registry_{"reg"};
  TempDir logs_{"log"};
  std::string log_ = logs_.file("log");
};

TEST_P(Pictures, EveryFrameOfTheStageIsWholeFromItsStartToItsClear) {
  const int stage = GetParam();
  RunResult r = play({{"PATROL_GUNNER", "shoot"}, {"PATROL_KEEP_LIFE", "1"}, {"PATROL_SKIP_SCENES", "1"},
                      {"PATROL_UNTIL_CLEAR", "1"}, {"PATROL_WHOLE", "1"}, {"PATROL_STAGE", std::to_string(stage)}},
                     30000);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_FALSE(r.timedOut);
  const std::vector<Line> log = lines();
  long checked = 0;
  bool cleared = false;
  int lastArea = -1, undrawn = 0;
  for (const Line& l : log) {
    if (l.has("whole checked=")) checked = l.field("checked");
    if (l.has("mode=5")) cleared = true;
    if (l.has("play area stage=")) lastArea = static_cast<int>(l.field("area"));
    if (l.has("whole frame=") && ++undrawn <= 5) {
      ADD_FAILURE() << "a frame not drawn whole: " << l.text;
    }
  }
  EXPECT_EQ(undrawn, 0) << "frames with pixels that nothing drew";
  EXPECT_TRUE(cleared) << "the run reaches the stage clear";
  EXPECT_GE(lastArea, 1) << "through the stage's areas";
  EXPECT_GE(checked, 3000) << "frames of play checked";
}

INSTANTIATE_TEST_SUITE_P(Stages, Pictures, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return "Stage" + std::to_string(i.param + 1); });

}  // namespace
