// A whole one-player game won by the real program: arena run headless on the
// generated data set with scripted keys (player 1's keyboard set: W S A D for
// the directions, V G H for A B C, Z for Start; in a fight A guards, B punches,
// C kicks). The rules are the standard ones, so the game reaches the ranking.
//
// The fight keys do not look at the screen: they tap back-and-punch and then
// forward-and-punch every eight frames (a throw whenever the fighter stands on
// either side of the opponent and close enough, a plain punch otherwise), in
// blocks of 240 frames that alternate with the same taps on kick. With the
// fighter two places right of the first one (OSK) this beats the computer's
// standard level on every stage, the boss included. The program runs the same
// way on every run (the headless clock is virtual), so the road below is fixed;
// a change to the fighters, their moves or the computer opponent may ask for
// other keys here.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/arena/dataset.h"
#include "tests/support/process.h"

namespace {

using namespace testsupport;

// The frame (idle turn of the message loop) after the last fight; the name
// entry opens about 900 frames later and lasts up to 1499 frames.
constexpr int kFightsEnd = 11000;
constexpr int kTypingStart = 11900;
constexpr int kFrames = 14000;

std::string tap(int frame, const char* key) { return "f" + std::to_string(frame) + " key " + key + "\n"; }

std::string gameScript() {
  // Title: Start; mode select: A (ARCADE); select: Right twice and A.
  std::string s = tap(60, "Z") + tap(70, "V") + tap(80, "D") + tap(86, "D") + tap(120, "V");
  int block = 0;
  for (int f = 200; f < kFightsEnd; ++block) {
    const char* button = block % 2 == 0 ? "G" : "H";
    for (int i = 0; i < 30; ++i, f += 8) s += tap(f, "A") + tap(f, button) + tap(f + 4, "D") + tap(f + 4, button);
  }
  // Name entry: B enters the letter at the front of the ring ("A"), Right
  // turns the ring one letter on; after the third letter the front is the end
  // mark, which B takes to end the entry.
  int f = kTypingStart;
  for (const char* key : {"G", "D", "", "G", "D", "", "G", "", "G"}) {
    if (*key) s += tap(f, key);
    f += 20;
  }
  return s;
}

struct RankEntry {
  int16_t stages, character;
  int32_t time;
  std::string name;
};

RankEntry rankEntry(const std::string& save, int i) {
  const size_t at = 0x154 + 12 * static_cast<size_t>(i);
  auto u8 = [&](size_t o) { return static_cast<uint32_t>(static_cast<uint8_t>(save[at + o])); };
  RankEntry e;
  e.stages = static_cast<int16_t>(u8(0) | u8(1) << 8);
  e.character = static_cast<int16_t>(u8(2) | u8(3) << 8);
  e.time = static_cast<int32_t>(u8(4) | u8(5) << 8 | u8(6) << 16 | u8(7) << 24);
  e.name = save.substr(at + 8, 4);
  return e;
}

TEST(GameRun, AOnePlayerGameIsWonThroughEveryStageToTheRankingAndTheEnding) {
  TempDir game("arenawin"), registry("arenawinreg");
  std::string error;
  ASSERT_TRUE(content::arena::writeDataSet(game.path(), &error)) << error;
  const std::string program = game.file("arena");
  writeFile(program, readFile(binPath("arena")));
  chmod(program.c_str(), 0755);
  writeFile(game.file("input"), gameScript());
  RunOptions o;
  o.cwd = game.path();
  o.timeoutSeconds = 840;
  o.env = {{"PLAT_BACKEND", "headless"},
           {"PLAT_REGISTRY", registry.path()},
           {"PLAT_FRAMES", std::to_string(kFrames)},
           {"PLAT_INPUT", game.file("input")},
           {"PLAT_LOG", game.file("log")}};
  o.unsetEnv = {"PLAT_FAIL", "PLAT_CAPTURE"};
  RunResult r = run(program, {program}, o);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(logLines(game.file("log"), "pending").empty());

  // The road, in order, by the files each screen opens: the title, the select,
  // the stages 1 to 8 (their pictures), the boss of stage 9, the name entry's
  // letter ring, the certification screen, the title again, the ending and the
  // ranking display that follows it.
  const char* const road[] = {"title_eg.bmp", "bankin.bmp",   "st1_huge.bmp", "st2_huge.bmp", "st3_huge.bmp",
                              "st4_huge.bmp", "st5_huge.bmp", "st6_huge.bmp", "st7_huge.bmp", "st8_huge.bmp",
                              "MOT_ZEK.BIN",  "RING.BIN",     "daniscr.bmp",  "title_eg.bmp", "enddata.bin",
                              "rankdata.bin"};
  const std::vector<std::string> opens = logLines(game.file("log"), "fileopen");
  size_t at = 0;
  for (const char* name : road) {
    while (at < opens.size() && opens[at].find(name) == std::string::npos) ++at;
    ASSERT_LT(at, opens.size()) << name << " not opened after the screens before it";
  }

  // The saved record: the new game heads the ranking with the typed name, the
  // fighter and a time below the old best; the cleared course is kept.
  const std::string save = readFile(game.file("KV_PRAVO_01"));
  ASSERT_EQ(save.size(), 1024u);
  const RankEntry first = rankEntry(save, 0);
  EXPECT_EQ(first.name, std::string("ABC\0", 4));
  EXPECT_EQ(first.stages, 9);
  EXPECT_EQ(first.character, 6);  // OSK
  EXPECT_GT(first.time, 0);
  EXPECT_LT(first.time, rankEntry(save, 1).time);
  EXPECT_EQ(rankEntry(save, 1).name.substr(0, 3), "KVP");  // the old best, moved down
  EXPECT_EQ(static_cast<uint8_t>(save[0x229]), 1);         // the course was cleared
}

}  // namespace
