// `patrol` as a process on the generated data set, headless: the display settings
// screen (F6) switching the colour depth while the attract demo rides the first
// stage's street. Once the screen closes, the game runs on from where it stopped, so
// a run that switched from 8 to 16 bits must show, step for step, the frames of a run
// that was in 16 bits all along and kept the screen open for as long.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/ddraw/testing.h"
#include "tests/lorvantis/game/saved_game.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

// The frames of the input scripts (idle turns of the message loop): the screen opens
// in the demo, two key presses on it, then Escape closes it.
constexpr int kOpen = 300, kFirstKey = 320, kSecondKey = 340, kClose = 370, kEnd = 600;

struct Shown {
  int flip = 0, depth = 0;
};

class DisplayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), game_.path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
  }

  // Runs the program with Lorv.dat holding `depth` (none: the program's first start),
  // the screen's keys `first` and `second`, and the flips `capture` captured into
  // `folder`; gives the first flip shown after each game step.
  std::map<long, Shown> play(int depth, const char* first, const char* second, const std::string& folder,
                             const std::string& capture) {
    std::remove(game_.file("Lorv.dat").c_str());
    if (depth != 0) {
      // A first short run writes Lorv.dat; its colour-depth word is set to `depth`.
      EXPECT_EQ(runProgram("", "5", ""), 0);
      std::string save = readFile(game_.file("Lorv.dat"));
      EXPECT_EQ(save.size(), 276u);
      if (save.size() != 276u) return {};
      save[0x108] = static_cast<char>(depth);
      lorvtest::setSaveSum(save);
      writeFile(game_.file("Lorv.dat"), save);
    }
    const std::string script = "f" + std::to_string(kOpen) + " key F6\nf" + std::to_string(kFirstKey) + " key " +
                               first + "\nf" + std::to_string(kSecondKey) + " key " + second + "\nf" +
                               std::to_string(kClose) + " key ESCAPE\n";
    writeFile(logs_.file("input"), script);
    std::remove(log_.c_str());
    EXPECT_EQ(runProgram(logs_.file("input"), std::to_string(kEnd), capture.empty() ? "" : folder + ":" + capture), 0);
    std::map<long, Shown> shown;
    long step = -1;
    for (const std::string& l : logLines(log_)) {
      size_t at = l.find("state step=");
      if (at != std::string::npos) {
        step = std::atol(l.c_str() + at + 11);
        continue;
      }
      at = l.find("flip n=");
      if (at == std::string::npos || step < 0 || shown.count(step)) continue;
      Shown s;
      s.flip = std::atoi(l.c_str() + at + 7);
      const size_t bpp = l.find("bpp=");
      if (bpp != std::string::npos) s.depth = std::atoi(l.c_str() + bpp + 4);
      shown[step] = s;
    }
    return shown;
  }

  int runProgram(const std::string& input, const std::string& frames, const std::string& capture) {
    RunOptions o;
    o.cwd = game_.path();
    o.timeoutSeconds = 120;
    o.unsetEnv = {"PLAT_FRAMES", "PLAT_INPUT", "PLAT_FAIL", "PLAT_CD", "PLAT_CAPTURE"};
    o.env = {
        {"PLAT_BACKEND", "headless"}, {"PLAT_REGISTRY", registry_.path()}, {"PLAT_LOG", log_}, {"PLAT_FRAMES", frames}};
    if (!input.empty()) o.env["PLAT_INPUT"] = input;
    if (!capture.empty()) o.env["PLAT_CAPTURE"] = capture;
    RunResult r = run(binPath("patrol"), {binPath("patrol")}, o);
    EXPECT_FALSE(r.timedOut);
    return r.exitCode;
  }

  static std::vector<uint32_t> picture(const std::string& folder, int flip) {
    char name[32];
    std::snprintf(name, sizeof name, "/flip-%06d.png", flip);
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    EXPECT_TRUE(plat::ddraw::testing::readPng(folder + name, &w, &h, &rgb)) << folder << name;
    return rgb;
  }

  TempDir game_{"display"};
  TempDir registry_{"reg"};
  TempDir logs_{"log"};
  TempDir switched_{"switched"};
  TempDir always_{"always"};
  std::string log_ = logs_.file("log");
};

// The stage's textures sit at twice their 8-bit byte offsets in 16 bits: a depth
// change that reloaded the texels but kept the 8-bit rows drew the street's walls
// with pieces of other textures (the letters of a sign over a window's glass).
TEST_F(DisplayRun, ASwitchTo16BitsInTheScreenShowsTheGameAsA16BitStartDoes) {
  // 640 x 480 x 8 -> 320 x 240 x 8 -> 640 x 480 x 16; the other run, at 640 x 480 x 16
  // from its start, moves the screen's cursor down and up instead.
  std::map<long, Shown> switched = play(0, "RIGHT", "RIGHT", switched_.path(), "");
  std::map<long, Shown> always = play(16, "DOWN", "UP", always_.path(), "");
  ASSERT_FALSE(HasFailure());
  // Every tenth step that both runs showed in 16 bits after the screen closed.
  std::vector<long> steps;
  std::string captureSwitched, captureAlways;
  long last = -10;
  for (const auto& [step, s] : switched) {
    auto other = always.find(step);
    if (s.depth != 16 || other == always.end() || other->second.depth != 16 || step < last + 10) continue;
    last = step;
    steps.push_back(step);
    captureSwitched += (captureSwitched.empty() ? "" : ",") + std::to_string(s.flip);
    captureAlways += (captureAlways.empty() ? "" : ",") + std::to_string(other->second.flip);
  }
  ASSERT_GE(steps.size(), 15u) << "the demo ran on in 16 bits after the screen closed";
  ASSERT_EQ(switched.rbegin()->second.depth, 16) << "the switch took";
  // The same steps again, captured (the runs are the same as the first ones).
  switched = play(0, "RIGHT", "RIGHT", switched_.path(), captureSwitched);
  always = play(16, "DOWN", "UP", always_.path(), captureAlways);
  int differing = 0;
  for (long step : steps) {
    const std::vector<uint32_t> a = picture(switched_.path(), switched[step].flip);
    const std::vector<uint32_t> b = picture(always_.path(), always[step].flip);
    ASSERT_EQ(a.size(), 640u * 480u);
    ASSERT_EQ(b.size(), a.size());
    size_t pixels = 0;
    for (size_t i = 0; i < a.size(); ++i) pixels += a[i] != b[i];
    if (pixels != 0 && ++differing <= 3) ADD_FAILURE() << "step " << step << ": " << pixels << " pixels differ";
  }
  EXPECT_EQ(differing, 0) << "of " << steps.size() << " steps compared";
}

}  // namespace
