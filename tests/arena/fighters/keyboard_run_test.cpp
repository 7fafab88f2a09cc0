// The fight driven from the keyboard: the arena program with the double's fight
// (keyboard_double.cpp) run headless on the generated data set, its keys scripted
// through the platform (the message loop, the window procedure, the key tables,
// the console pad words and the pad state): a double tap forward and Punch is
// player 1's special command, a single forward press and Punch a plain attack.
#include <gtest/gtest.h>
#include <sys/stat.h>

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
    ASSERT_TRUE(content::arena::writeDataSet(game_->path(), &error)) << error;
  }
  RunResult play(const std::string& script, int frames) {
    const std::string program = game_->file("arena");
    writeFile(program, readFile(binPath("arena_fighters_keyboard_double")));
    chmod(program.c_str(), 0755);
    writeFile(game_->file("input"), script);
    RunOptions o;
    o.cwd = game_->path();
    o.timeoutSeconds = 120;
    o.env = {{"PLAT_BACKEND", "headless"},
             {"PLAT_REGISTRY", registry_->path()},
             {"PLAT_FRAMES", std::to_string(frames)},
             {"PLAT_INPUT", game_->file("input")},
             {"PLAT_LOG", game_->file("log")}};
    o.unsetEnv = {"PLAT_FAIL", "PLAT_CAPTURE"};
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

}  // namespace
