// Both builds' real programs played as a new player plays them: with the mouse only,
// headless on a generated data set, from one input script each.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ddraw/testing.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

// A mouse-only player. Each move takes the mouse 80 pixels up or down: 40 units of
// `patrol`'s screen and 48 of `patrolnv`'s, one menu line in either (a line is 32).
class MousePlayer {
 public:
  // The pointer starts at (x, y) of the client area.
  explicit MousePlayer(int x = 320, int y = 240) : x_(x), y_(y) {
    script_ = "f1 mousemove " + std::to_string(x) + " " + std::to_string(y) + "\n";
  }
  MousePlayer& at(int turn) {
    turn_ = turn;
    return *this;
  }
  MousePlayer& lines(int n) {
    for (int i = 0; i < (n < 0 ? -n : n); ++i) {
      y_ += n < 0 ? -80 : 80;
      add("mousemove " + std::to_string(x_) + " " + std::to_string(y_));
    }
    return *this;
  }
  // A move of the mouse `pixels` to the right (to the left when negative).
  MousePlayer& across(int pixels) {
    x_ += pixels;
    add("mousemove " + std::to_string(x_) + " " + std::to_string(y_));
    return *this;
  }
  MousePlayer& click(const char* button = "left") {
    add(std::string("click ") + button);
    return *this;
  }
  const std::string& script() const { return script_; }
  int turn() const { return turn_; }

 private:
  void add(const std::string& event) {
    script_ += "f" + std::to_string(turn_) + " " + event + "\n";
    turn_ += 6;
  }
  std::string script_;
  int turn_ = 2;
  int x_, y_;
};

struct Build {
  const char* program;
  bool soundTestLine;  // the option screen's SOUND TEST line, between SIGHT and EXIT
};

// A generated data set and the log of one run of a program in it.
class MouseRun : public ::testing::Test {
 protected:
  void SetUp() override {
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), game_.path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
    options_.cwd = game_.path();
    options_.env = {{"PLAT_BACKEND", "headless"}, {"PLAT_REGISTRY", registry_.path()}, {"PLAT_LOG", log_}};
    options_.unsetEnv = {"PLAT_FAIL", "PLAT_CD", "PLAT_CAPTURE", "PLAT_NV1_PORTS", "PLAT_DESKTOP"};
    // The chip model draws every frame in software: minutes in the sanitizer build.
    options_.timeoutSeconds = 900;
  }
  RunResult play(const std::string& name, const MousePlayer& player, int frames) {
    writeFile(logs_.file("input"), player.script());
    options_.env["PLAT_INPUT"] = logs_.file("input");
    options_.env["PLAT_FRAMES"] = std::to_string(frames);
    const std::string program = binPath(name);
    return run(program, {program}, options_);
  }
  // The system modes the game went through, each once per stay.
  std::vector<int> systemModes() const {
    std::vector<int> out;
    for (const std::string& l : logLines(log_, "state")) {
      const int sys = std::stoi(l.substr(l.find("sys=") + 4));
      if (out.empty() || out.back() != sys) out.push_back(sys);
    }
    return out;
  }
  // The first state line of a game mode within a system mode, or "".
  std::string firstState(int sys, int mode) const {
    const std::string key = " sys=" + std::to_string(sys) + " mode=" + std::to_string(mode) + " ";
    for (const std::string& l : logLines(log_, "state")) {
      if (l.find(key) != std::string::npos) return l;
    }
    return "";
  }
  // The number of the first flip at or after the time of a log line.
  long firstFlipFrom(const std::string& line) const {
    const long at = std::stol(line);
    for (const std::string& l : logLines(log_, "flip")) {
      if (std::stol(l) >= at) return std::stol(l.substr(l.find("n=") + 2));
    }
    return -1;
  }
  // The first step in a system mode.
  long firstStepIn(int sys) const {
    for (const std::string& l : logLines(log_, "state")) {
      if (std::stoi(l.substr(l.find("sys=") + 4)) == sys) return std::stol(l.substr(l.find("step=") + 5));
    }
    return -1;
  }

  TempDir game_{"mouse"};
  TempDir registry_{"reg"};
  TempDir logs_{"log"};
  std::string log_ = logs_.file("log");
  RunOptions options_;
};

class MouseOnly : public MouseRun, public ::testing::WithParamInterface<Build> {};

// A click leaves the attract for the start screen and another opens its menu. The
// mouse walks the menu down past its last line (it does not wrap) to OPTION; on the
// option screen, from EXIT, up through every row to DIFFICULTY and one more (no
// wrap), a click on each row on the way (each adds one to the row's value), down again
// to EXIT with a click on GUN LOOSENESS, LIFE and CONTINUE, and EXIT, which saves the
// options; then the menu again, down to OPTION and up past ARCADE, which it takes. A
// re-centred mouse that read as a move the other way would stop the walks short.
TEST_P(MouseOnly, AMouseOnlyPlayerWalksEveryMenuAndOptionRowBothWays) {
  const bool nv = GetParam().soundTestLine;
  MousePlayer p;
  p.at(300).click();                              // the attract
  p.at(330).click();                              // PRESS START
  p.at(345).lines(3).click();                     // ARCADE, TRAINING, OPTION, (OPTION)
  p.at(p.turn() + 30);                            // the option screen, the cursor on EXIT
  if (nv) p.lines(-1);                            // SOUND TEST: left alone
  for (int row = 4; row >= 0; --row) p.lines(-1).click();  // SIGHT .. DIFFICULTY
  p.lines(-1);                                    // (DIFFICULTY)
  for (int row = 1; row <= 3; ++row) p.lines(1).click();   // GUN LOOSENESS, LIFE, CONTINUE
  p.lines(nv ? 3 : 2).click();                    // SIGHT, (SOUND TEST), EXIT
  p.at(p.turn() + 30).click();                    // PRESS START
  p.at(p.turn() + 10).lines(2).lines(-3).click();  // OPTION, TRAINING, ARCADE, (ARCADE)
  RunResult r = play(GetParam().program, p, p.turn() + 40);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const long leftAttract = firstStepIn(5);
  EXPECT_GE(leftAttract, 300);
  EXPECT_LE(leftAttract, 302) << "the click on turn 300 left the attract";
  std::vector<int> modes = systemModes();
  std::vector<int> fromStart;
  for (size_t i = 0; i < modes.size(); ++i) {
    if (modes[i] == 5) {
      fromStart.assign(modes.begin() + static_cast<long>(i), modes.end());
      break;
    }
  }
  // Start screen, option mode, start screen, the arcade game (not training: 11, 12).
  EXPECT_EQ(fromStart, (std::vector<int>{5, 6, 13, 14, 5, 6, 9, 10}));

  // The options as saved: DIFFICULTY stepped once (4 to 6; locked it takes 2, 4, 6),
  // CONTINUE 5 + 2, SIGHT off; player 1's LIFE 5 + 2 and GUN LOOSENESS 9 + 2.
  const std::string save = readFile(game_.file("Lorv.dat"));
  ASSERT_GE(save.size(), 11u);
  EXPECT_EQ(uint8_t(save[4]), 6) << "DIFFICULTY";
  EXPECT_EQ(uint8_t(save[5]), 7) << "CONTINUE";
  EXPECT_EQ(uint8_t(save[6]), 1) << "SIGHT";
  EXPECT_EQ(uint8_t(save[9]), 7) << "player 1's LIFE";
  EXPECT_EQ(uint8_t(save[10]), 11) << "player 1's GUN LOOSENESS";
}

// patrolnv's SOUND TEST page with the mouse: from the option screen's SOUND TEST line a
// click enters it; the mouse 30 pixels to the right turns the ring a place (the last
// item, track 16, comes to the front); a click plays it looped and another stops it; the
// mouse down chooses EXIT, whose click goes back to the main page.
TEST_F(MouseRun, TheSoundTestPlaysTheTrackInFrontOfTheRingAndStopsIt) {
  TempDir cd{"cd"};
  for (int track = 1; track <= 16; ++track) {
    char name[16];
    std::snprintf(name, sizeof name, "track%02d.wav", track);
    // A RIFF WAVE of one second of 8-bit silence at 8 kHz.
    std::string wav = "RIFF";
    auto u32 = [&wav](uint32_t v) {
      for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    u32(36 + 8000);
    wav += "WAVEfmt ";
    u32(16);
    wav += std::string("\x01\x00\x01\x00", 4);
    u32(8000);
    u32(8000);
    wav += std::string("\x01\x00\x08\x00", 4);
    wav += "data";
    u32(8000);
    wav += std::string(8000, '\x80');
    writeFile(cd.file(name), wav);
  }
  options_.env["PLAT_CD"] = cd.path();
  MousePlayer p;
  p.at(300).click();
  p.at(330).click();
  p.at(345).lines(3).click();  // OPTION
  p.at(p.turn() + 30).lines(-1).click();  // SOUND TEST
  p.at(p.turn() + 20);
  p.across(30);                // the ring a place to the right
  p.at(p.turn() + 20).click();  // PLAY
  p.at(p.turn() + 20).click();  // STOP
  p.lines(1).click();           // EXIT
  RunResult r = play("patrolnv", p, p.turn() + 30);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<int> modes;  // the option mode's sub-modes
  for (const std::string& l : logLines(log_, "state")) {
    if (l.find(" sys=14 ") == std::string::npos) continue;
    const int mode = std::stoi(l.substr(l.find("mode=") + 5));
    if (modes.empty() || modes.back() != mode) modes.push_back(mode);
  }
  EXPECT_EQ(modes, (std::vector<int>{0, 1, 4, 5, 0, 1})) << "main page, SOUND TEST, main page";
  // Track 16 played from its start and was paused; nothing else played in the page.
  std::vector<std::string> music;
  bool inPage = false;
  for (const std::string& l : logLines(log_, "")) {
    if (l.find(" sys=14 mode=5 ") != std::string::npos) inPage = true;
    if (l.find(" sys=14 mode=0 ") != std::string::npos && inPage) break;
    if (!inPage) continue;
    if (l.find(" mci play device=") != std::string::npos) music.push_back(l.substr(l.find("from=")));
    if (l.find(" mci pause device=") != std::string::npos) music.push_back("pause");
  }
  ASSERT_FALSE(music.empty());
  EXPECT_EQ(music.front().substr(0, 16), "from=16:00:00:00");
  EXPECT_EQ(music.back(), "pause");
}

// A player who never moves the mouse from the start menu on aims at the middle of the
// screen: with the pointer left in the client area's top-left corner, the clicks leave
// the attract, pass PRESS START and take ARCADE, and a click on the stage select hits
// the middle panel (STAGE 2) at once rather than the time-out taking STAGE 1. In the
// first frames of the stage the sight is drawn at the middle: against a second run
// whose hand moved the mouse to the right after that shot, the pictures differ at the
// screen's middle and not in its top-left corner.
TEST_P(MouseOnly, AStillMouseAimsAtTheMiddleOfTheStageSelectAndTheFirstPlayFrames) {
  constexpr int kSelectShot = 370;  // the select screen takes shots from step 357
  constexpr int kFlips = 620;
  TempDir still{"still"}, moved{"moved"};
  std::vector<uint32_t> pictures[2];
  int width = 0, height = 0;
  long flip = -1;
  for (int run = 0; run < 2; ++run) {
    MousePlayer p(0, 0);
    p.at(300).click();          // the attract
    p.at(330).click();          // PRESS START
    p.at(345).click();          // ARCADE, the menu's first line
    p.at(kSelectShot).click();  // the stage select, the mouse not moved
    if (run == 1) p.at(kSelectShot + 20).across(160);
    const std::string folder = run == 0 ? still.path() : moved.path();
    options_.env["PLAT_CAPTURE"] = folder + ":480-" + std::to_string(kFlips);
    RunResult r = play(GetParam().program, p, kFlips + 20);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string card = firstState(10, 16);  // the stage title card
    ASSERT_FALSE(card.empty()) << "the click on the stage select hit no panel, and its time-out has not come yet";
    EXPECT_NE(card.find(" stage=1 "), std::string::npos) << card;
    EXPECT_LT(std::stol(card.substr(card.find("step=") + 5)), kSelectShot + 100) << "chosen by the shot";
    if (run == 0) {
      const std::string stage = firstState(10, 4);
      ASSERT_FALSE(stage.empty());
      flip = firstFlipFrom(stage) + 3;
      ASSERT_GT(flip, 480) << "the stage began before the captured flips";
      ASSERT_LE(flip, kFlips) << "the stage began after the captured flips";
    }
    char name[32];
    std::snprintf(name, sizeof name, "/flip-%06ld.png", flip);
    ASSERT_TRUE(plat::ddraw::testing::readPng(folder + name, &width, &height, &pictures[run])) << name;
  }
  // Pixels that differ between the two runs within a box of the picture.
  auto differing = [&](int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += pictures[0][size_t(y) * width + x] != pictures[1][size_t(y) * width + x];
    return n;
  };
  const int cx = width / 2, cy = height / 2;
  EXPECT_GT(differing(cx - 40, cy - 40, cx + 40, cy + 40), 40) << "the sight at the middle";
  EXPECT_EQ(differing(0, 0, width / 4, height / 4), 0) << "nothing in the top-left corner";
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, MouseOnly, ::testing::Values(Build{"patrol", false}, Build{"patrolnv", true}),
                         [](const ::testing::TestParamInfo<Build>& build) { return std::string(build.param.program); });

}  // namespace
