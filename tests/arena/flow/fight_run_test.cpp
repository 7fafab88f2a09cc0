// The captured fight frame: the real program (shell, display, overlays,
// backdrop, main loop) standing in a fight on the generated data set, run
// headless as a process. Frame K is written as a PNG into the build folder's
// captures (kept for looking at) and its flip hash must be the recorded one; the
// picture must show the life bars, the round timer, the won-round marker and
// the fighters and floor in the draw lists.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/arena/dataset.h"
#include "platform/ddraw/testing.h"
#include "tests/support/process.h"

namespace {

using namespace testsupport;

constexpr int kFrame = 40;
// The flip hash of frame kFrame, recorded once from a run whose picture was
// looked at (captures/fight-frame.png).
constexpr const char* kRecordedHash = "a3c1c46dbf0d9839";

std::string field(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + "=");
  if (at == std::string::npos) return "";
  const size_t from = at + name.size() + 2;
  return line.substr(from, line.find(' ', from) - from);
}

class FightRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    game_ = new TempDir("arenafight");
    registry_ = new TempDir("arenafightreg");
    if (!content::arena::writeDataSet(game_->path(), &setupError_)) return;
    const std::string program = game_->file("arena");
    writeFile(program, readFile(binPath("arena_fight_double")));
    chmod(program.c_str(), 0755);
    const char* bin = std::getenv("PROJ_BIN_DIR");
    captures_ = std::string(bin ? bin : ".") + "/../captures";
    RunOptions o;
    o.cwd = game_->path();
    o.timeoutSeconds = 120;
    o.env = {{"PLAT_BACKEND", "headless"},
             {"PLAT_REGISTRY", registry_->path()},
             {"PLAT_FRAMES", std::to_string(kFrame + 2)},
             {"PLAT_CAPTURE", game_->path() + "/shots:" + std::to_string(kFrame)},
             {"PLAT_LOG", game_->file("log")}};
    o.unsetEnv = {"PLAT_FAIL", "PLAT_INPUT"};
    result_ = new RunResult(run(program, {program}, o));
  }
  void SetUp() override { ASSERT_NE(result_, nullptr) << "no data set: " << setupError_; }
  static void TearDownTestSuite() {
    delete result_;
    delete game_;
    delete registry_;
  }
  static std::vector<std::string> lines(const std::string& kind) { return logLines(game_->file("log"), kind); }
  static std::string shot() {
    char name[32];
    std::snprintf(name, sizeof name, "/shots/flip-%06d.png", kFrame);
    return game_->path() + name;
  }

  static TempDir* game_;
  static TempDir* registry_;
  static RunResult* result_;
  static std::string captures_;
  static std::string setupError_;
};

TempDir* FightRun::game_ = nullptr;
TempDir* FightRun::registry_ = nullptr;
RunResult* FightRun::result_ = nullptr;
std::string FightRun::captures_;
std::string FightRun::setupError_;

TEST_F(FightRun, TheProgramRunsTheFightAndShowsIt) {
  ASSERT_FALSE(result_->timedOut);
  ASSERT_EQ(result_->exitCode, 0) << result_->err;
  const auto looks = lines("fight-look");
  ASSERT_EQ(looks.size(), 1u);
  EXPECT_GE(std::stoi(field(looks[0], "frames")), kFrame - 2) << looks[0];
  EXPECT_GT(std::stoi(field(looks[0], "rowsA")), 0) << looks[0];
  EXPECT_GT(std::stoi(field(looks[0], "rowsB")), 0) << looks[0];
  EXPECT_GT(std::stoi(field(looks[0], "floor")), 0) << looks[0];
}

TEST_F(FightRun, TheCapturedFrameHasItsRecordedHash) {
  std::string hash;
  for (const std::string& l : lines("flip")) {
    if (field(l, "n") == std::to_string(kFrame)) hash = field(l, "hash");
  }
  ASSERT_FALSE(hash.empty()) << "no flip " << kFrame;
  // Kept beside the build for looking at.
  mkdir(captures_.c_str(), 0755);
  writeFile(captures_ + "/fight-frame.png", readFile(shot()));
  EXPECT_EQ(hash, kRecordedHash) << "the picture is in " << captures_ << "/fight-frame.png";
}

TEST_F(FightRun, TheHudIsOnThePicture) {
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(plat::ddraw::testing::readPng(shot(), &w, &h, &rgb));
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  auto at = [&](int x, int y) { return rgb[size_t(y) * w + x]; };
  auto count = [&](int x0, int y0, int x1, int y1, uint32_t colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += at(x, y) == colour;
    return n;
  };
  // The interface colours: 18 the life left, 14 the life lost, 16 the timer's
  // bright rows.
  constexpr uint32_t kLife = 0x00D858, kLost = 0xE00000, kTimer = 0xF8F800;
  // Player 1 at full life; player 2 at 120 of 200: the bar's outer part lost.
  EXPECT_EQ(at(100, 30), kLife);
  EXPECT_EQ(at(250, 30), kLife);
  EXPECT_EQ(at(450, 30), kLife);
  EXPECT_EQ(at(600, 30), kLost);
  EXPECT_EQ(count(16, 24, 260, 36, kLost), 0);
  // The round timer's digits between the gauge frame's sides.
  EXPECT_GT(count(272, 26, 368, 68, kTimer), 300);
  // Player 1 won one of the two rounds needed: the inner marker filled, the
  // outer open; player 2 none.
  EXPECT_GT(count(244, 48, 262, 62, kLife), 40);
  EXPECT_EQ(count(222, 48, 240, 62, kLife), 0);
  EXPECT_EQ(count(380, 48, 420, 62, kLife), 0);
}

}  // namespace
