// The menu screens in the real program: arena run headless on the generated data
// set with scripted keys (player 1's keyboard set: W S A D for the directions, V
// G H for A B C, T Y U for X Y Z, Z for Start).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "content/arena/dataset.h"
#include "tests/support/process.h"

namespace {

using namespace testsupport;

class ScreensRun : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = std::make_unique<TempDir>("arenascr");
    registry_ = std::make_unique<TempDir>("arenascrreg");
    std::string error;
    ASSERT_TRUE(copyOfWrittenFolder("arena", game_->path(), content::arena::writeDataSet, &error)) << error;
    const std::string program = game_->file("arena");
    writeFile(program, readFile(binPath("arena")));
    chmod(program.c_str(), 0755);
  }
  RunResult play(const std::string& script, int frames, const std::string& log = "log") {
    writeFile(game_->file("input"), script);
    RunOptions o;
    o.cwd = game_->path();
    o.timeoutSeconds = 240;
    o.env = {{"PLAT_BACKEND", "headless"},        {"PLAT_REGISTRY", registry_->path()},
             {"PLAT_FRAMES", std::to_string(frames)}, {"PLAT_INPUT", game_->file("input")},
             {"PLAT_LOG", game_->file(log)}};
    o.unsetEnv = {"PLAT_FAIL", "PLAT_CAPTURE"};
    const std::string program = game_->file("arena");
    return run(program, {program}, o);
  }
  std::vector<std::string> lines(const std::string& kind, const std::string& log = "log") {
    return logLines(game_->file(log), kind);
  }
  bool opened(const std::string& name, const std::string& log = "log") {
    for (const std::string& l : lines("fileopen", log)) {
      if (l.find(name) != std::string::npos) return true;
    }
    return false;
  }
  std::string save() { return readFile(game_->file("KV_PRAVO_01")); }

  std::unique_ptr<TempDir> game_, registry_;
};

// Keys at every `step` frames from `first`.
std::string keys(int first, int step, const std::vector<std::string>& names) {
  std::string s;
  int f = first;
  for (const std::string& k : names) {
    s += "f" + std::to_string(f) + " key " + k + "\n";
    f += step;
  }
  return s;
}

TEST_F(ScreensRun, TheAttractRunsTheEndingAndTheRankingWithoutAStall) {
  // No key: title, the ending as attract (its pictures), the ranking display
  // (its pictures), the opening and the title again.
  RunResult r = play("", 4000);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(opened("enddata.bin"));
  EXPECT_TRUE(opened("rankdata.bin"));
}

TEST_F(ScreensRun, AOnePlayerGameFromTheTitleToTheEndingAndTheRanking) {
  // Title: Start; mode select: A (ARCADE); select: A takes the fighter under the
  // cursor; in the fight player 1 punches. After the game the certification
  // result, the opening and the title; the title runs out into the ending and
  // the ranking display follows it.
  std::string script = "f60 key Z\nf70 key V\nf120 key V\n";
  for (int f = 200; f < 6000; f += 4) script += "f" + std::to_string(f) + " key G\n";
  RunResult r = play(script, 9000);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The road, in order, by the files each screen opens.
  const char* const road[] = {"title_eg.bmp", "bankin.bmp", "MOT_RNK.BIN", "daniscr.bmp", "title_eg.bmp",
                              "enddata.bin", "rankdata.bin"};
  const std::vector<std::string> opens = lines("fileopen");
  size_t at = 0;
  for (const char* name : road) {
    while (at < opens.size() && opens[at].find(name) == std::string::npos) ++at;
    EXPECT_LT(at, opens.size()) << name << " not opened after the screens before it";
  }
}

TEST_F(ScreensRun, AnOptionChangedOnTheOptionScreenIsKeptAcrossRuns) {
  // Title: Start; mode select: Down Down (OPTION), A; option screen: Down Down
  // Down (computer level), Right; Start leaves and the game start saves.
  const std::string script = keys(60, 6, {"Z", "S", "S", "V", "S", "S", "S", "D", "Z"});
  RunResult r = play(script, 160);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(opened("VS_CG.BIN"));
  std::string record = save();
  ASSERT_EQ(record.size(), 1024u);
  EXPECT_EQ(static_cast<uint8_t>(record[0x208 + 3]), 2);  // computer level 1 -> 2
  // A second run starts with the kept record: nothing in it changes by itself.
  RunResult again = play("", 80, "log2");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  record = save();
  EXPECT_EQ(static_cast<uint8_t>(record[0x208 + 3]), 2);
}

TEST_F(ScreensRun, APlayerOnAJoystickPluggedInAtTheStartWalksTheMenus) {
  // Player 1 plays on the first joystick. The game looks for joysticks only while
  // it starts: one plugged in from the start of the script is found, and its
  // Start (button 3), Down (the stick) and A (button 1) reach the option screen
  // as the keyboard's Z S S V do; one plugged in at the first turn is not, and
  // player 1 stays on the keyboard, which nobody presses.
  writeFile(game_->file("kvpc.ini"), "[Control]\r\nPlayer1=SolvarPad1\r\n");
  std::string presses;
  int f = 60;
  for (const char* state : {"buttons=0x4", "y=65535", "y=65535", "buttons=0x1"}) {
    presses += "f" + std::to_string(f) + " joy 1 " + state + "\n";
    presses += "f" + std::to_string(f + 1) + " joy 1 y=32768 buttons=0\n";
    f += 6;
  }
  struct Case {
    const char* plugged;
    const char* log;
    bool reachesOptions;
  } const cases[] = {{"f0 joyconnect 1 4\n", "log", true}, {"f1 joyconnect 1 4\n", "log2", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plugged);
    RunResult r = play(std::string(c.plugged) + presses, 160, c.log);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(opened("VS_CG.BIN", c.log), c.reachesOptions);
  }
}

TEST_F(ScreensRun, ABrokenSaveFileIsKeptAsABackupAndTheNextRunStartsCleanly) {
  writeFile(game_->file("KV_PRAVO_01"), std::string(1024, 'x'));
  RunResult r = play("", 60);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readFile(game_->file("KV_PRAVO_01.BAK")), std::string(1024, 'x'));
  // The fresh record lives in memory for that run; the next run writes it.
  RunResult again = play("", 60, "log2");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  const std::string record = save();
  ASSERT_EQ(record.size(), 1024u);
  EXPECT_EQ(record.substr(0, 16), "K.V.ZELK#KR7-BUP");
  EXPECT_FALSE(fileExists(game_->file("KV_PRAVO_01.BAK2")));
}

TEST_F(ScreensRun, AnUnwritableSaveFileShowsTheSaveErrorScreenAndTheGameGoesOnWithoutSaving) {
  // A folder stands where the new record's file would be made: the new record
  // cannot be written. The start-up shows the save-error screen (from the menu
  // graphics) and stays on it until a button; then the title, and the game
  // starts and saves nothing more.
  ASSERT_EQ(mkdir(game_->file("KV_PRAVO_01.TMP").c_str(), 0755), 0);
  auto writes = [&](const std::string& log) {
    int n = 0;
    for (const std::string& l : lines("fileopen", log)) {
      n += l.find("\"KV_PRAVO_01.TMP\" mode=wb") != std::string::npos ? 1 : 0;
    }
    return n;
  };
  RunResult waiting = play("", 60, "log1");
  ASSERT_EQ(waiting.exitCode, 0) << waiting.err;
  EXPECT_TRUE(opened("VS_CG.BIN", "log1"));
  EXPECT_FALSE(opened("title_eg.bmp", "log1"));
  EXPECT_FALSE(lines("flip", "log1").empty());  // the message is shown
  EXPECT_EQ(writes("log1"), 1);
  // A button leaves it; the title's Start and the mode select's A start a game.
  RunResult r = play("f40 key V\nf60 key Z\nf70 key V\n", 160, "log2");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(opened("title_eg.bmp", "log2"));
  EXPECT_TRUE(opened("bankin.bmp", "log2"));
  EXPECT_EQ(writes("log2"), 1);  // the game start saved nothing
  EXPECT_FALSE(fileExists(game_->file("KV_PRAVO_01")));
}

TEST_F(ScreensRun, WatchModeRunsTwentyThousandFrames) {
  // Title: Start; mode select: Down x4 (WATCH MODE), A.
  const std::string script = keys(60, 6, {"Z", "S", "S", "S", "S", "V"});
  RunResult r = play(script, 20000);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The versus flow loaded fighters for the watched matches.
  EXPECT_TRUE(opened("MOT_"));
}

}  // namespace
