// The same game in both builds: the real `patrol` and `patrolnv` run headless on one
// generated data set from one input script. The
// game writes a hash of its state after every step into the platform log (the game
// record, the modes, the random seed, the course position and the actors); the two
// programs' hashes are the same step by step, through more than 3,000 steps of play in
// the first stage. Frames of that play on the chip model are kept for a person to look
// at.
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/ddraw/testing.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

constexpr int kSteps = 4600;

// The input script, counted in idle turns of the message loop (one game step each in
// both programs): the attract to the start screen, its menu to ARCADE, then, during
// the stage select (which ends on its own with the first stage), the mouse to the
// middle of the screen: the start menu puts `patrol`'s mouse, which moves by offsets
// from the window's centre, in the top left corner, and these moves add up to the way
// back to the middle there, while `patrolnv` takes the last position as the cursor
// in its client area, its middle. From the first stage's start on, a shot every 50
// steps at the middle, which also takes each continue.
std::string script() {
  std::string s =
      "f320 mousedown left\nf322 mouseup left\n"
      "f350 mousedown left\nf352 mouseup left\n"
      "f380 mousedown left\nf382 mouseup left\n"
      "f600 mousemove 470 390\nf602 mousemove 470 370\nf604 mousemove 340 240\nf606 mousemove 320 200\n";
  for (int f = 1100; f < kSteps; f += 50) {
    s += "f" + std::to_string(f) + " mousedown left\nf" + std::to_string(f + 2) + " mouseup left\n";
  }
  return s;
}

struct Step {
  std::string text;  // "step=<n> sys=<s> mode=<m> stage=<t> hash=<h>"
  bool playingStage1() const { return text.find(" sys=10 mode=4 stage=0 ") != std::string::npos; }
  std::string hash() const { return text.substr(text.find("hash=")); }
};

std::vector<Step> statesOf(const std::string& log) {
  std::vector<Step> out;
  for (const std::string& l : logLines(log, "state")) out.push_back(Step{l.substr(l.find("step="))});
  return out;
}

TEST(TwoBuilds, OneInputScriptReachesTheSameGameStatesInBothBuilds) {
  // Each program in a folder and a registry of live windows of its own, since they
  // run at once: each keeps its own save file, and neither is the other's second copy.
  TempDir game{"twobuilds"}, gameNv{"twobuildsnv"}, registry{"reg"}, registryNv{"regnv"}, logs{"log"}, captures{"cap"};
  for (const TempDir* folder : {&game, &gameNv}) {
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), folder->path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
  }
  writeFile(logs.file("input"), script());
  RunOptions options;
  options.cwd = game.path();
  options.env = {{"PLAT_BACKEND", "headless"}, {"PLAT_REGISTRY", registry.path()},
                 {"PLAT_INPUT", logs.file("input")}, {"PLAT_FRAMES", std::to_string(kSteps)}};
  options.unsetEnv = {"PLAT_FAIL", "PLAT_CD", "PLAT_CAPTURE", "PLAT_NV1_PORTS", "PLAT_DESKTOP"};
  // The chip model draws every frame in software: minutes in the sanitizer build.
  options.timeoutSeconds = 1500;

  // Both programs at once (each has its own log; the input script is only read).
  RunOptions patrol = options;
  patrol.env["PLAT_LOG"] = logs.file("patrol");
  RunOptions patrolnv = options;
  patrolnv.cwd = gameNv.path();
  patrolnv.env["PLAT_REGISTRY"] = registryNv.path();
  patrolnv.env["PLAT_LOG"] = logs.file("patrolnv");
  patrolnv.env["PLAT_CAPTURE"] = captures.path() + ":1500,2500,3500";
  Child a(binPath("patrol"), {binPath("patrol")}, patrol);
  Child b(binPath("patrolnv"), {binPath("patrolnv")}, patrolnv);
  const int endOfA = a.wait(options.timeoutSeconds), endOfB = b.wait(options.timeoutSeconds);
  ASSERT_EQ(endOfA, 0) << "patrol (-1: still running after " << options.timeoutSeconds << " s)\n" << a.err();
  ASSERT_EQ(endOfB, 0) << "patrolnv (-1: still running after " << options.timeoutSeconds << " s)\n" << b.err();

  const std::vector<Step> one = statesOf(logs.file("patrol")), two = statesOf(logs.file("patrolnv"));
  ASSERT_GE(one.size(), size_t(kSteps));
  ASSERT_GE(two.size(), size_t(kSteps));
  size_t same = 0;
  while (same < kSteps && one[same].text == two[same].text) ++same;
  EXPECT_EQ(same, size_t(kSteps)) << "first difference: patrol " << one[same].text << ", patrolnv "
                                  << two[same].text;
  // The first stage was played for more than 3,000 steps, and its state changed
  // throughout (people came, moved and fell).
  int play = 0;
  std::set<std::string> hashes;
  for (size_t i = 0; i < same; ++i) {
    if (!one[i].playingStage1()) continue;
    ++play;
    hashes.insert(one[i].hash());
  }
  EXPECT_GE(play, 3000);
  EXPECT_GE(hashes.size(), 2000u);

  // The chip model's frames of that play: the street, its people and the sky.
  const std::string kept = binPath("../captures");
  mkdir(kept.c_str(), 0755);
  for (const char* flip : {"001500", "002500", "003500"}) {
    const std::string name = captures.file(std::string("flip-") + flip + ".png");
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    ASSERT_TRUE(plat::ddraw::testing::readPng(name, &w, &h, &rgb)) << name;
    std::set<uint32_t> colours(rgb.begin(), rgb.end());
    size_t lit = 0;
    for (uint32_t p : rgb) lit += p != 0 ? 1 : 0;
    EXPECT_GT(lit, rgb.size() * 3 / 4) << flip;
    EXPECT_GT(colours.size(), 20u) << flip;
    writeFile(kept + "/patrolnv-stage1-" + flip + ".png", readFile(name));
  }
}

}  // namespace
