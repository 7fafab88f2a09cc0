// The same game in both builds: the real `patrol` and `patrolnv` run headless on one
// generated data set from one input script. The
// game writes a hash of its state after every step into the platform log (the game
// record, the modes, the random seed, the course position and the actors); the two
// programs' hashes are the same step by step, through more than 3,000 steps of play in
// the first stage with the mouse moving about. Frames of that play on the chip model are kept for a person to look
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
// both programs): the attract to the start screen, its menu to ARCADE, then the stage
// select (which ends on its own with the first stage). From the first stage's start on,
// every 50 steps the mouse sweeps about the screen (the sight follows it in both
// builds, at each build's own scale) and comes back to where it started, the middle,
// for a shot, which also takes each continue. A mouse move is the same in both builds:
// the way of the player's hand, so that coming back to the start brings both aims
// back to the same place.
std::string script() {
  std::string s = "f1 mousemove 320 240\n"
      "f320 mousedown left\nf322 mouseup left\n"
      "f350 mousedown left\nf352 mouseup left\n"
      "f380 mousedown left\nf382 mouseup left\n";
  const int sweeps[][2] = {{150, -100}, {-160, 80}, {120, 110}, {-140, -90}, {60, -40}, {-90, 30}};
  auto move = [&s](int turn, int x, int y) {
    s += "f" + std::to_string(turn) + " mousemove " + std::to_string(320 + x) + " " + std::to_string(240 + y) + "\n";
  };
  int k = 0;
  for (int f = 1100; f < kSteps; f += 50, ++k) {
    const int x = sweeps[k % 6][0], y = sweeps[k % 6][1];
    move(f - 30, x / 2, y / 2);
    move(f - 24, x, y);
    move(f - 18, -y, x / 2);
    move(f - 10, x / 3, -y / 3);
    move(f - 3, 0, 0);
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
