// A whole arcade game as a process: patrol_play (the real `patrol` with its scripted
// mouse gun) on the generated data set, headless, from the start screen to the stored
// ranking. The gun takes ARCADE, chooses each stage by a shot at its panel on the stage
// select (and first shoots a panel of a stage already cleared, which chooses nothing),
// shoots its way through all three stages with every scene played out, beats each
// stage's boss by aimed shots, and is not kept alive: when it loses its last life it
// continues with Start, as a player would, and the continue starts its score again.
// After the boss scene of the last stage and the ending, its score enters the ranking
// and it shoots J, '.', D and END on the name entry. The game starts from a Lorv.dat of
// earlier games (nine continues, a ranking of its own, some bookkeeping); the one it
// leaves holds the new name at the rank its score earns and everything else as it was,
// but for what a game changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lorvantis/front/game.h"
#include "lorvantis/game/save.h"
#include "tests/lorvantis/game/play_log.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

// The log's clock runs 1000 / 30 ms a game step.
constexpr double kStepMs = 1000.0 / 30.0;
constexpr int kFrames = 60000;  // the game ends near step 41000
constexpr long kNever = LONG_MAX;

const char* const kStartClicks =
    "f320 mousedown left\nf322 mouseup left\n"
    "f350 mousedown left\nf352 mouseup left\n"
    "f380 mousedown left\nf382 mouseup left\n";

struct StageBosses {
  int kinds[2];  // the bosses' actor kinds in the order they are met (0 ends)
  int lives[2];  // the hits each takes
};
const StageBosses kBosses[3] = {
    {{0x04, 0}, {10, 0}},     // GORM
    {{0x08, 0}, {15, 0}},     // VARK
    {{0x20, 0x10}, {60, 100}},  // BOSS, then SKAR
};

// The ranking of the earlier games: scores 200,000 down to 20,000, names of their own.
constexpr uint32_t kOldTop = 200000, kOldStep = 20000;

// Lorv.dat as the game's own save code reads it.
struct Save {
  lorv::RankingEntry ranking[lorv::kRankingEntries];
  lorv::Bookkeeping bookkeeping;
  lorv::SaveFlags flags;
  lorv::OptionBytes options;
};

Save decode(const std::string& bytes) {
  Save s{};
  EXPECT_TRUE(lorv::Sav_ImageValid(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())))
      << "the game takes the file (size and sum)";
  if (bytes.size() != lorv::kSaveBytes) return s;
  lorv::Sav_Apply(reinterpret_cast<const uint8_t*>(bytes.data()));
  std::memcpy(s.ranking, lorv::g_Ranking, sizeof s.ranking);
  s.bookkeeping = lorv::g_Bookkeeping;
  s.flags = lorv::g_SaveFlags;
  s.options = lorv::g_Options;
  return s;
}

// The save of the earlier games, written by the game's own image builder.
std::string earlierGames() {
  uint8_t image[lorv::kSaveMaxBytes];
  lorv::Sav_DefaultImage(image);
  lorv::Sav_Apply(image);
  lorv::g_Options.continues = 9;
  lorv::g_Options.audio = 0;  // the start-up sets it from the system's sound mode (0) in every file it writes
  for (int i = 0; i < lorv::kRankingEntries; ++i) {
    lorv::RankingEntry& e = lorv::g_Ranking[i];
    e.score = kOldTop - kOldStep * static_cast<uint32_t>(i);
    e.letters[0] = static_cast<uint8_t>(i);
    e.letters[1] = static_cast<uint8_t>(10 + i);
    e.letters[2] = static_cast<uint8_t>(29 - i);
  }
  lorv::g_Bookkeeping.games = 7;
  lorv::g_Bookkeeping.totalFrames = 123456;
  lorv::g_Bookkeeping.kept = 0x5A5A5A5A;
  lorv::g_Bookkeeping.longestFrames = 20000;
  lorv::g_Bookkeeping.shortestFrames = 9000;
  lorv::g_Bookkeeping.player1Games = 6;
  lorv::g_Bookkeeping.player2Games = 2;
  lorv::g_Bookkeeping.highestPoint = 4321;
  lorv::g_Bookkeeping.lowestPoint = 321;
  const uint32_t n = lorv::Sav_BuildImage(image);
  return std::string(reinterpret_cast<const char*>(image), n);
}

class WholeGame : public ::testing::Test {
 protected:
  void SetUp() override {
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), game_.path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
    old_ = earlierGames();
    writeFile(game_.file("Lorv.dat"), old_);
    writeFile(logs_.file("input"), kStartClicks);
    RunOptions o;
    o.cwd = game_.path();
    o.timeoutSeconds = 1200;
    o.unsetEnv = {"PLAT_CD",         "PLAT_CAPTURE",     "PLAT_FAIL",        "PATROL_TRACK",
                  "PATROL_UNTIL_AREA", "PATROL_KEEP_LIFE", "PATROL_SKIP_SCENES", "PATROL_TEST_KEYS",
                  "PATROL_UNTIL_CLEAR", "PATROL_ENDING",    "PATROL_OBJECTS"};
    o.env = {{"PLAT_BACKEND", "headless"},  {"PLAT_REGISTRY", registry_.path()},
             {"PLAT_LOG", logs_.file("log")}, {"PLAT_INPUT", logs_.file("input")},
             {"PLAT_FRAMES", std::to_string(kFrames)}, {"PATROL_GUNNER", "shoot"},
             {"PATROL_SELECT", "shoot"},     {"PATROL_STAGE", "next"},
             {"PATROL_CONTINUE", "1"},       {"PATROL_NAME", "J.D"},
             {"PATROL_UNTIL_LOGO", "1"}};
    result_ = run(binPath("patrol_play"), {binPath("patrol_play")}, o);
    for (const std::string& l : logLines(logs_.file("log"), "play")) log_.push_back(Line{std::atol(l.c_str()), l});
  }

  Line first(const std::string& text, long from = 0) const {
    for (const Line& l : log_) {
      if (l.ms >= from && l.has(text)) return l;
    }
    return Line{};
  }
  std::vector<Line> all(const std::string& text, long from = 0, long to = kNever) const {
    std::vector<Line> out;
    for (const Line& l : log_) {
      if (l.ms >= from && l.ms < to && l.has(text)) out.push_back(l);
    }
    return out;
  }

  TempDir game_{"whole"};
  TempDir registry_{"reg"};
  TempDir logs_{"log"};
  std::string old_;
  RunResult result_;
  std::vector<Line> log_;
};

TEST_F(WholeGame, FromTheStartScreenThroughThreeStagesAndTheEndingToTheStoredName) {
  ASSERT_EQ(result_.exitCode, 0) << result_.err;
  ASSERT_FALSE(result_.timedOut);

  // The road of game modes, the continues (7, 8) aside: three times select, title
  // card, load and play; the first two stages clear at once, the last after the boss
  // scene; then the ending, the name entry and the end of the game. No game over.
  std::vector<int> road;
  int continues = 0;
  for (const Line& l : log_) {
    if (!l.has(" play mode=")) continue;
    const int m = static_cast<int>(l.field("mode"));
    if (m == 8) ++continues;
    if (m == 7 || m == 8 || (!road.empty() && road.back() == m)) continue;
    road.push_back(m);
  }
  const std::vector<int> stage{1, 15, 2, 16, 17, 3, 15, 4};
  std::vector<int> expected{0};
  for (int s = 0; s < 3; ++s) {
    expected.insert(expected.end(), stage.begin(), stage.end());
    if (s == 2) expected.insert(expected.end(), {18, 19});
    expected.insert(expected.end(), {5, 6});
  }
  expected.insert(expected.end(), {13, 15, 14, 20, 21, 12});
  EXPECT_EQ(road, expected);
  const std::vector<Line> offers = all("play continue countdown=");
  EXPECT_EQ(static_cast<int>(offers.size()), continues) << "each continue taken with Start";
  for (size_t i = 0; i < offers.size(); ++i) {
    EXPECT_EQ(offers[i].field("credits"), 9 - static_cast<long>(i)) << "a credit a continue: " << offers[i].text;
    const Line next = first(" play score=", offers[i].ms);
    ASSERT_GE(next.ms, 0);
    EXPECT_EQ(next.field("score"), next.field("points")) << "the score starts again: " << next.text;
  }

  // Each stage chosen on the select by a shot at its panel, the cleared ones left out.
  const std::vector<Line> labels = all("play select labels=");
  const std::vector<Line> chosen = all("play select chose=");
  ASSERT_EQ(labels.size(), 3u);
  ASSERT_EQ(chosen.size(), 3u);
  long stageStart[3] = {};
  for (int s = 0; s < 3; ++s) {
    const std::string shown = labels[s].after("labels=");
    for (int k = 0; k < 3; ++k) {
      const bool offered = shown.find("STAGE " + std::to_string(k + 1)) != std::string::npos;
      EXPECT_EQ(offered, k >= s) << "select " << s << ": " << shown;
    }
    const std::vector<Line> shots = all("play select shot panel=", labels[s].ms, chosen[s].ms + 1);
    ASSERT_EQ(shots.size(), s == 0 ? 1u : 2u) << "select " << s;
    if (s > 0) {
      EXPECT_EQ(shots[0].field("panel"), 0) << "a shot at the first stage's panel, cleared";
      EXPECT_EQ(shots[0].field("left-out"), 1);
      EXPECT_GT(shots[1].ms - shots[0].ms, 10 * kStepMs) << "and nothing chosen by it";
    }
    EXPECT_EQ(shots.back().field("panel"), s);
    EXPECT_EQ(chosen[s].field("chose"), s);
    EXPECT_EQ(chosen[s].field("stage"), s);
    const Line play = first("play play stage=", chosen[s].ms);
    ASSERT_GE(play.ms, 0);
    EXPECT_EQ(play.field("stage"), s) << "the chosen stage is played";
    stageStart[s] = play.ms;
  }

  // Each stage's bosses beaten by aimed shots: their hits climb one by one to their
  // life, each right after a shot at them, and the gauge drains to empty.
  for (int s = 0; s < 3; ++s) {
    const Line clear = first("play mode=5", stageStart[s]);
    ASSERT_GE(clear.ms, 0) << "stage " << s << " clears";
    long beatenLast = stageStart[s];
    for (int b = 0; b < 2 && kBosses[s].kinds[b]; ++b) {
      const int kind = kBosses[s].kinds[b], life = kBosses[s].lives[b];
      Line met;
      for (const Line& l : all("play boss slot=", beatenLast, clear.ms)) {
        if (l.field("kind") == kind) {
          met = l;
          break;
        }
      }
      ASSERT_GE(met.ms, 0) << "stage " << s << ": boss of kind " << kind;
      const std::string bossAt = "play boss slot=" + std::to_string(met.field("slot")) + " kind=" + std::to_string(kind) + " ";
      const std::string shotAt = "play shot slot=" + std::to_string(met.field("slot")) + " ";
      int hits = 0;
      long gauge = 256, lastShot = -1, beaten = -1;
      for (const Line& l : log_) {
        if (l.ms < met.ms || l.ms > clear.ms) continue;
        if (l.has(shotAt)) lastShot = l.ms;
        if (!l.has(bossAt) || l.field("hits") == hits) continue;
        EXPECT_EQ(l.field("hits"), hits + 1) << l.text;
        EXPECT_GE(lastShot, 0) << l.text;
        EXPECT_LE(l.ms - lastShot, 300) << "the hit follows a shot at him: " << l.text;
        EXPECT_LE(l.field("gauge"), gauge) << l.text;
        EXPECT_EQ(l.field("life"), life) << l.text;
        hits = static_cast<int>(l.field("hits"));
        gauge = l.field("gauge");
        if (hits == life && beaten < 0) beaten = l.ms;
      }
      ASSERT_GE(beaten, 0) << "stage " << s << ": kind " << kind << " beaten, " << hits << " hits of " << life;
      EXPECT_EQ(gauge, 0);
      beatenLast = beaten;
    }
    if (s == 2) {
      const Line scene = first("play mode=19", beatenLast);
      EXPECT_GE(scene.ms, 0) << "the boss scene after the last boss";
      EXPECT_LT(scene.ms, clear.ms) << "and the clear after it";
    }
  }

  // The results panels: after each area but the last of a stage its scene results (the
  // area's shots and hits), at each clear the stage results (the game's since the last
  // join); both with the player's score as the game holds it and the play showed it
  // last, and the accuracy of those shots and hits.
  auto expectPanel = [&](const Line& record, const std::string& kind, const std::string& title) {
    const uint32_t score = static_cast<uint32_t>(record.field("record"));
    const long shots = record.field("shots"), hits = record.field("hits");
    Line shown;
    for (const Line& l : all(" play score=", 0, record.ms + 1)) shown = l;
    ASSERT_GE(shown.ms, 0) << record.text;
    EXPECT_EQ(static_cast<uint32_t>(shown.field("score")), score) << "the score of the play: " << record.text;
    std::vector<std::string> rows;
    for (const Line& l : all("play " + kind + " row=", record.ms, record.ms + 1)) rows.push_back(l.after(" text="));
    // The words after a label on its row (or the last word of any row, for no label).
    auto shows = [&](const std::string& label, const std::string& value) {
      for (const std::string& r : rows) {
        const size_t at = label.empty() ? r.find_last_of(' ', r.find_last_not_of(' ')) : r.find(label);
        if (at == std::string::npos) continue;
        std::string rest = r.substr(at + (label.empty() ? 1 : label.size()));
        rest.erase(0, rest.find_first_not_of(' '));
        rest.erase(rest.find_last_not_of(' ') + 1);
        if (rest == value) return true;
        if (!label.empty()) return false;
      }
      return false;
    };
    // One shot can count two hits (a boss and his projectile), but the accuracy shown
    // stops at 100.0%.
    const long accuracy = shots ? std::min(hits * 1000 / shots, 1000L) : 0;
    EXPECT_TRUE(shows(title, "RESULTS")) << record.text;
    EXPECT_TRUE(shows("PLAYER ", "1")) << record.text;
    EXPECT_TRUE(shows("SCORE ", std::to_string(score))) << record.text;
    EXPECT_TRUE(shows("SHOTS ", std::to_string(shots))) << record.text;
    EXPECT_TRUE(shows("HITS ", std::to_string(hits))) << record.text;
    EXPECT_TRUE(shows("ACCURACY", "")) << record.text;
    EXPECT_TRUE(shows("", std::to_string(accuracy / 10) + "." + std::to_string(accuracy % 10) + "%")) << record.text;
    EXPECT_GT(shots, 0) << record.text;
  };
  uint32_t finalScore = 0;
  for (int s = 0; s < 3; ++s) {
    const Line clear = first("play mode=5", stageStart[s]);
    std::vector<Line> areas;  // the changes to the next area (not the stage's start)
    for (const Line& l : all("play area stage=" + std::to_string(s) + " ", stageStart[s], clear.ms)) {
      if (l.field("area") > 0) areas.push_back(l);
    }
    EXPECT_EQ(areas.size(), 2u) << "stage " << s << ": three areas";
    long from = stageStart[s];
    for (const Line& area : areas) {
      const Line record = first("play scene results stage=", from);
      ASSERT_GE(record.ms, 0);
      EXPECT_LT(record.ms, area.ms) << "the scene results before the next area: " << area.text;
      EXPECT_EQ(record.field("stage"), s) << record.text;
      EXPECT_EQ(record.field("area"), area.field("area") - 1) << record.text;
      expectPanel(record, "scene results", "SCENE " + std::to_string(area.field("area")) + " ");
      from = area.ms;
    }
    const Line record = first("play results stage=", stageStart[s]);
    ASSERT_GE(record.ms, 0) << "stage " << s;
    EXPECT_GT(record.ms, clear.ms);
    ASSERT_EQ(record.field("stage"), s);
    expectPanel(record, "results", "STAGE " + std::to_string(s + 1) + " ");
    finalScore = static_cast<uint32_t>(record.field("record"));
  }

  // The ending runs its scenes for its whole time, then the name entry.
  const Line ending = first("play mode=14");
  const Line entry = first("play mode=20", ending.ms);
  ASSERT_GE(ending.ms, 0);
  ASSERT_GE(entry.ms, 0);
  EXPECT_NEAR((entry.ms - ending.ms) / kStepMs, 1750, 60) << "the ending's time";
  EXPECT_GE(all("play ending scene=", ending.ms, entry.ms).size(), 5u);
  EXPECT_TRUE(all(" play score=", ending.ms).empty()) << "the ending scores nothing";

  // The name shot on the grid, then END.
  std::vector<std::string> letters;
  for (const Line& l : all("play name letter=", entry.ms)) letters.push_back(l.after("letter=").substr(0, 1));
  EXPECT_EQ(letters, (std::vector<std::string>{"J", ".", "D", "#"}));

  // The stored ranking: the new name where its score ranks (an equal score goes above),
  // the entries below it one place down, the last one out; the rest of the file as it was
  // but for what a game adds to the bookkeeping and the ranking-mode level that the boss
  // scene raised.
  ASSERT_TRUE(fileExists(game_.file("Lorv.dat")));
  EXPECT_FALSE(fileExists(game_.file("Lorv.tmp"))) << "the new file is in place";
  const Save before = decode(old_);
  const std::string now = readFile(game_.file("Lorv.dat"));
  ASSERT_EQ(now.size(), lorv::kSaveBytes);
  const Save after = decode(now);
  int rank = 0;
  while (rank < lorv::kRankingEntries && before.ranking[rank].score > finalScore) ++rank;
  ASSERT_LT(rank, lorv::kRankingEntries) << "the score " << finalScore << " ranks";
  for (int i = 0; i < lorv::kRankingEntries; ++i) {
    const lorv::RankingEntry& e = after.ranking[i];
    const lorv::RankingEntry& o = before.ranking[i < rank ? i : i - 1];
    if (i == rank) {
      EXPECT_EQ(e.score, finalScore) << "the new entry at " << rank;
      EXPECT_EQ(std::vector<int>(e.letters, e.letters + 3), (std::vector<int>{9, 26, 3})) << "J . D";
      continue;
    }
    EXPECT_EQ(e.score, o.score) << "entry " << i;
    EXPECT_EQ(std::vector<int>(e.letters, e.letters + 3), std::vector<int>(o.letters, o.letters + 3)) << "entry " << i;
  }
  const lorv::Bookkeeping& b0 = before.bookkeeping;
  const lorv::Bookkeeping& b1 = after.bookkeeping;
  const uint32_t frames = b1.totalFrames - b0.totalFrames;
  // The game's time counts the steps from the first select to the ending (the loads
  // aside; the log's clock runs a little behind the steps when they catch up).
  const double span = (ending.ms - first("play mode=1").ms) / kStepMs;
  EXPECT_GT(frames, span * 0.95) << "the game's time";
  EXPECT_LT(frames, span * 1.05) << "the game's time";
  EXPECT_EQ(b1.games, b0.games + 1);
  EXPECT_EQ(b1.player1Games, b0.player1Games + 1 + continues) << "a game counted at each join";
  EXPECT_EQ(b1.player2Games, b0.player2Games);
  EXPECT_EQ(b1.longestFrames, frames) << "the longest game";
  EXPECT_EQ(b1.shortestFrames, b0.shortestFrames);
  EXPECT_EQ(b1.kept, b0.kept);
  EXPECT_EQ(b1.highestPoint, b0.highestPoint) << "no ranking sheet in an arcade game";
  EXPECT_EQ(b1.lowestPoint, b0.lowestPoint);
  EXPECT_EQ(after.flags.rankingLevel, 1) << "the last boss unlocks the ranking mode";
  EXPECT_EQ(after.options.continues, 9);

  // Everything else byte for byte: the old file rebuilt from the new one with the
  // ranking, the bookkeeping and the level put back.
  std::memcpy(lorv::g_Ranking, before.ranking, sizeof before.ranking);
  lorv::g_Bookkeeping = before.bookkeeping;
  lorv::g_SaveFlags.rankingLevel = before.flags.rankingLevel;
  uint8_t rebuilt[lorv::kSaveMaxBytes];
  const uint32_t n = lorv::Sav_BuildImage(rebuilt);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rebuilt), n), old_) << "nothing else changed";
}

}  // namespace
