// The fight driven from the keyboard: the arena program with the double's fight
// (keyboard_double.cpp) run headless on the generated data set, its keys scripted
// through the platform (the message loop, the window procedure, the key tables,
// the console pad words and the pad state): a double tap forward and Punch is
// player 1's special command, a single forward press and Punch a plain attack.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/arena/dataset.h"
#include "content/arena/move_numbers.h"
#include "tests/arena/support/arena_testing.h"
#include "tests/support/process.h"

namespace {

using namespace testsupport;

class KeyboardRun : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = std::make_unique<TempDir>("arenafight");
    registry_ = std::make_unique<TempDir>("arenafightreg");
    std::string error;
    ASSERT_TRUE(copyOfWrittenFolder("arena", game_->path(), content::arena::writeDataSet, &error)) << error;
  }
  RunResult play(const std::string& script, int frames, const std::string& fighters = "") {
    const std::string program = game_->file("arena");
    writeFile(program, readFile(binPath("arena_fighters_keyboard_double")));
    chmod(program.c_str(), 0755);
    writeFile(game_->file("input"), script);
    std::remove(game_->file("log").c_str());  // the log of this run only
    RunOptions o;
    o.cwd = game_->path();
    o.timeoutSeconds = 120;
    o.env = {{"PLAT_BACKEND", "headless"},
             {"PLAT_REGISTRY", registry_->path()},
             {"PLAT_FRAMES", std::to_string(frames)},
             {"PLAT_INPUT", game_->file("input")},
             {"PLAT_LOG", game_->file("log")}};
    o.unsetEnv = {"PLAT_FAIL", "PLAT_CAPTURE", "DOUBLE_FIGHTERS"};
    if (!fighters.empty()) o.env["DOUBLE_FIGHTERS"] = fighters;
    return run(program, {program}, o);
  }
  // A player's moves in the order they started, from the log.
  std::vector<unsigned> moves(int player = 0) {
    std::vector<unsigned> out;
    for (const std::string& line : logLines(game_->file("log"), player ? "double-move2" : "double-move")) {
      const size_t at = line.find("move=");
      if (at != std::string::npos) out.push_back(static_cast<unsigned>(std::stoul(line.substr(at + 5))));
    }
    return out;
  }
  bool started(unsigned move, int player = 0) {
    for (unsigned m : moves(player)) {
      if (m == move) return true;
    }
    return false;
  }

  std::unique_ptr<TempDir> game_, registry_;
};

// Player 1's keys are the first key set's: D forward (Right), A back (Left), G
// Punch (B).
TEST_F(KeyboardRun, ADoubleTapForwardAndPunchIsTheDashPunchCommand) {
  RunResult r = play(
      "f60 keydown D\n"
      "f62 keyup   D\n"
      "f64 keydown D\n"
      "f65 keydown G\n"
      "f68 keyup   G\n"
      "f69 keyup   D\n",
      150);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<unsigned> m = moves();
  ASSERT_FALSE(m.empty());
  // Set up from the select result: RNK, in its stance before the keys.
  ASSERT_GE(m.size(), 2u);
  EXPECT_EQ(m[1], static_cast<unsigned>(content::arena::mv::kOwnMoves[0][0]));
  EXPECT_TRUE(started(233)) << "moves: " << ::testing::PrintToString(m);
}

TEST_F(KeyboardRun, ASingleForwardPressAndPunchIsAPlainAttack) {
  RunResult r = play(
      "f60 keydown D\n"
      "f61 keydown G\n"
      "f64 keyup   G\n"
      "f65 keyup   D\n",
      120);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(started(233)) << "moves: " << ::testing::PrintToString(moves());
  EXPECT_TRUE(started(static_cast<unsigned>(content::arena::mv::kDashPunch))) << ::testing::PrintToString(moves());
}

// Walked up close, a tap back and Punch is RNK's throw from the command table:
// player 2 (who presses nothing) is thrown over the shoulder.
TEST_F(KeyboardRun, ATapBackAndPunchCloseUpThrowsTheOpponent) {
  RunResult r = play(
      "f40  keydown D\n"
      "f130 keyup   D\n"
      "f136 keydown A\n"
      "f137 keyup   A\n"
      "f138 keydown G\n"
      "f141 keyup   G\n",
      220);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(started(806)) << "moves: " << ::testing::PrintToString(moves());
  EXPECT_TRUE(started(static_cast<unsigned>(content::arena::mv::kThrownOver), 1))
      << "player 2: " << ::testing::PrintToString(moves(1));
}

// VUN (character 7) walked up close: forward twice and Punch with Kick is its
// slam throw, which goes on by itself into its stomp.
TEST_F(KeyboardRun, VunsSlamGoesOnIntoItsStompWithNoMoreKeys) {
  RunResult r = play(
      "f40  keydown D\n"
      "f130 keyup   D\n"
      "f136 keydown D\n"
      "f137 keyup   D\n"
      "f139 keydown D\n"
      "f140 keydown G\n"
      "f140 keydown H\n"
      "f143 keyup   G\n"
      "f143 keyup   H\n"
      "f143 keyup   D\n",
      300, "7,2");
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<unsigned> m = moves();
  const auto slam = std::find(m.begin(), m.end(), 804u);
  ASSERT_NE(slam, m.end()) << "moves: " << ::testing::PrintToString(m);
  ASSERT_NE(slam + 1, m.end());
  EXPECT_EQ(slam[1], static_cast<unsigned>(content::arena::mv::kSlamFinish)) << ::testing::PrintToString(m);
}

// A short hop up and back with Kick is OSK's back flip, whose landing follows up with its
// spinning kick; RNK's move list has no such entry.
TEST_F(KeyboardRun, AJumpBackWithKickIsOsksBackFlipAndItsKick) {
  const std::string script =
      "f60 keydown W\n"
      "f60 keydown A\n"
      "f61 keydown H\n"
      "f63 keyup   H\n"
      "f63 keyup   W\n"
      "f63 keyup   A\n";
  for (const char* fighters : {"6,2", "0,2"}) {
    SCOPED_TRACE(fighters);
    RunResult r = play(script, 200, fighters);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<unsigned> m = moves();
    const auto flip = std::find(m.begin(), m.end(), static_cast<unsigned>(content::arena::mv::kBackFlip));
    if (fighters[0] == '6') {
      ASSERT_NE(flip, m.end()) << "moves: " << ::testing::PrintToString(m);
      ASSERT_NE(flip + 1, m.end());
      EXPECT_EQ(flip[1], static_cast<unsigned>(content::arena::mv::kBackFlipKick)) << ::testing::PrintToString(m);
    } else {
      EXPECT_EQ(flip, m.end()) << "moves: " << ::testing::PrintToString(m);
    }
  }
}

// Player 1 (RNK) walked up to HOL; HOL's back twice and Punch (its keys: the
// arrows, End) is its standing hold. Punch pressed by player 1 every other
// frame breaks it: both take their way out; with no presses
// the hold's damage lands. Either way player 1 ends in its stance.
TEST_F(KeyboardRun, MashingBreaksHolsHold) {
  const std::string script =
      "f40  keydown D\n"
      "f130 keyup   D\n"
      "f140 keydown RIGHT\n"
      "f141 keyup   RIGHT\n"
      "f143 keydown RIGHT\n"
      "f144 keyup   RIGHT\n"
      "f145 keydown END\n"
      "f148 keyup   END\n";
  std::string mash;
  for (int f = 148; f < 192; f += 2) mash += "f" + std::to_string(f) + " key G\n";
  namespace mv = content::arena::mv;
  for (bool mashing : {true, false}) {
    SCOPED_TRACE(mashing ? "mashing" : "still");
    RunResult r = play(script + (mashing ? mash : ""), 300);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<unsigned> m1 = moves(), m2 = moves(1);
    ASSERT_TRUE(started(760, 1)) << "player 2: " << ::testing::PrintToString(m2);
    const auto held = std::find(m1.begin(), m1.end(), static_cast<unsigned>(mv::kHeldStanding));
    ASSERT_NE(held, m1.end()) << "player 1: " << ::testing::PrintToString(m1);
    ASSERT_NE(held + 1, m1.end());
    EXPECT_EQ(held[1] == static_cast<unsigned>(mv::kHoldBreak), mashing) << ::testing::PrintToString(m1);
    EXPECT_EQ(started(static_cast<unsigned>(mv::kHoldShovedOff), 1), mashing) << ::testing::PrintToString(m2);
    EXPECT_EQ(m1.back(), static_cast<unsigned>(content::arena::mv::kOwnMoves[0][0])) << ::testing::PrintToString(m1);
  }
}

}  // namespace
