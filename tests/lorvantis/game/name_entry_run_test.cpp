// An arcade game that ends in the ranking, as a process: patrol_play (the real `patrol`
// with its scripted gun) on the generated data set, headless. The gun shoots its way
// through the first stage without being kept alive, so the game ends with the game
// over; the score ranks, and on the name entry the gun shoots T, S, T and END on the
// letter grid. The new name is in the stored ranking (Lorv.dat) beside the game's
// score, first, with the others moved down.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/process.h"

using namespace testsupport;

namespace {

// Lorv.dat: the sum (4 bytes), the option bytes (4), both gun blocks (14 each), then
// the ten ranking entries of 8 bytes (u32 score, three letter codes, a spare byte).
constexpr size_t kRankingOffset = 36;
constexpr int kFrames = 9800;  // the game over comes near 8950, the name entry 200 later

uint32_t u32At(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}

TEST(NameEntryRun, AGameOverEndsInTheRankingWithTheShotName) {
  TempDir game{"patrol"}, registry{"reg"}, logs{"log"};
  RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), game.path()}, RunOptions{});
  ASSERT_EQ(gen.exitCode, 0) << gen.err;
  // The mouse clicks that take the attract to the start screen, its menu to ARCADE and
  // the game into the first stage.
  writeFile(logs.file("input"),
            "f320 mousedown left\nf322 mouseup left\nf350 mousedown left\nf352 mouseup left\n"
            "f380 mousedown left\nf382 mouseup left\n");
  RunOptions o;
  o.cwd = game.path();
  o.env = {{"PLAT_BACKEND", "headless"},     {"PLAT_REGISTRY", registry.path()},
           {"PLAT_LOG", logs.file("log")},   {"PLAT_INPUT", logs.file("input")},
           {"PLAT_FRAMES", std::to_string(kFrames)}, {"PATROL_GUNNER", "shoot"},
           {"PATROL_NAME", "TST"}};
  o.unsetEnv = {"PLAT_FAIL", "PLAT_CD", "PLAT_CAPTURE", "PATROL_UNTIL_AREA", "PATROL_TRACK", "PATROL_STAGE",
                "PATROL_KEEP_LIFE"};
  o.timeoutSeconds = 300;
  const RunResult r = run(binPath("patrol_play"), {binPath("patrol_play")}, o);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // The game: scored, lost its lives, game over, then the name entry with the four shots.
  std::vector<std::string> modes, letters;
  uint32_t score = 0;
  for (const std::string& l : logLines(logs.file("log"), "play")) {
    if (l.find(" play mode=") != std::string::npos) modes.push_back(l.substr(l.find("mode=") + 5));
    if (l.find(" play name letter=") != std::string::npos) letters.push_back(l.substr(l.find("letter=") + 7, 1));
    if (l.find(" play score=") != std::string::npos) score = static_cast<uint32_t>(std::atol(l.c_str() + l.find("score=") + 6));
  }
  const std::vector<std::string> expected{"4", "7", "8", "9", "10", "20", "21", "12"};
  ASSERT_GE(modes.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(modes.end() - static_cast<long>(expected.size()), modes.end()), expected)
      << "play, continue, game over, name entry, back to the logo";
  EXPECT_EQ(letters, (std::vector<std::string>{"T", "S", "T", "#"})) << "three letters, then END";
  ASSERT_GT(score, 100000u) << "enough for the top of the ranking";

  // The stored ranking: the new name first with the game's score, the defaults below it.
  const std::string save = readFile(game.file("Lorv.dat"));
  ASSERT_EQ(save.size(), 276u);
  EXPECT_EQ(u32At(save, kRankingOffset), score);
  EXPECT_EQ(save.substr(kRankingOffset + 4, 3), std::string({19, 18, 19})) << "T S T";
  uint32_t previous = UINT32_MAX;
  for (int i = 0; i < 10; ++i) {
    const uint32_t s = u32At(save, kRankingOffset + 8 * static_cast<size_t>(i));
    EXPECT_LE(s, previous) << "entry " << i;
    previous = s;
  }
  EXPECT_EQ(u32At(save, kRankingOffset + 8), 100000u) << "the former first is second";
}

}  // namespace
