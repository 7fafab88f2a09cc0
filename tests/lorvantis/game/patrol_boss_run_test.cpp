// Each stage's boss fought and beaten by the real `patrol` (patrol_play: the program
// with its scripted mouse gun), headless on the generated data set. The start screen's
// ARCADE leads to the stage select, which takes the stage of the row (PATROL_STAGE);
// the gunner shoots what it sees. So that a run reaches the boss in seconds rather
// than minutes, only the first wave of every scene but the stage's last is played
// (PATROL_SKIP_SCENES=1): the camera still rides the whole course and stands at each
// stop a while (the third stage's cart moves the course on there), and the last scene
// is played out, its people and then the boss. The boss's hits, phases and gauge come
// from the program's log ("boss slot= kind= hits= life= phase= state= gauge="), each
// hit follows an aimed shot of the gunner ("shot slot="), and the stage ends in the
// stage clear (game mode 5), on the third stage after the boss scene, whose stage
// results show the shots, the hits and an accuracy of at most 100.0%.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/lorvantis/game/play_log.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

const char* const kStartClicks =
    "f320 mousedown left\nf322 mouseup left\n"
    "f350 mousedown left\nf352 mouseup left\n"
    "f380 mousedown left\nf382 mouseup left\n";

struct Boss {
  int kind;         // the boss's actor kind
  int life;         // the hits it takes
  bool killPoints;  // the killing hit scores 10000 (GORM and VARK count their own hits)
  bool escorts;     // it sends escorts between its rounds (phase 40) and comes back (43)
};

struct BossFight {
  const char* name;
  int stage;
  Boss bosses[2];   // in the order they are met; a kind of 0 ends the list
  bool bossScene;   // the stage clear comes after the boss scene (game modes 18, 19)
  int nextKind;     // a boss that comes after the last one beaten here (0 none)
  int frames;       // how long the run may take
};

void PrintTo(const BossFight& f, std::ostream* os) { *os << f.name << " of stage " << f.stage; }

const BossFight kFights[] = {
    {"Gorm", 0, {{0x04, 10, true, false}, {}}, false, 0, 60000},
    {"Vark", 1, {{0x08, 15, true, true}, {}}, false, 0, 60000},
    // BOSS takes his hits through his car; SKAR takes his through his flying body and
    // comes once BOSS has fallen, the stage-test keys counting the other stages as
    // cleared; the boss scene follows him.
    {"BossAndSkar", 2, {{0x20, 60, false, false}, {0x10, 100, false, false}}, true, 0, 30000},
};

class BossRun : public ::testing::TestWithParam<BossFight> {
 protected:
  void SetUp() override {
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), game_.path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
  }

  RunResult play(int stage, int frames) {
    writeFile(logs_.file("input"), kStartClicks);
    RunOptions o;
    o.cwd = game_.path();
    o.timeoutSeconds = 500;
    o.unsetEnv = {"PLAT_CD", "PLAT_CAPTURE", "PLAT_FAIL", "PATROL_TRACK", "PATROL_UNTIL_AREA"};
    o.env = {{"PLAT_BACKEND", "headless"},      {"PLAT_REGISTRY", registry_.path()},
             {"PLAT_LOG", log_},                {"PLAT_INPUT", logs_.file("input")},
             {"PLAT_FRAMES", std::to_string(frames)},          {"PATROL_GUNNER", "shoot"},
             {"PATROL_KEEP_LIFE", "1"},         {"PATROL_SKIP_SCENES", "1"},
             {"PATROL_UNTIL_CLEAR", "1"},       {"PATROL_TEST_KEYS", "1"},
             {"PATROL_STAGE", std::to_string(stage)}};
    return run(binPath("patrol_play"), {binPath("patrol_play")}, o);
  }

  std::vector<Line> lines() const {
    std::vector<Line> out;
    for (const std::string& l : logLines(log_, "play")) out.push_back(Line{std::atol(l.c_str()), l});
    return out;
  }

  TempDir game_{"boss"};
  TempDir registry_{"reg"};
  TempDir logs_{"log"};
  std::string log_ = logs_.file("log");
};

TEST_P(BossRun, TheBossIsFoughtAndBeatenByAimedShotsAndTheStageClears) {
  const BossFight& f = GetParam();
  RunResult r = play(f.stage, f.frames);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_FALSE(r.timedOut);

  const std::vector<Line> log = lines();
  auto first = [&](const std::string& text, long from = 0) {
    for (const Line& l : log) {
      if (l.ms >= from && l.has(text)) return l;
    }
    return Line{};
  };
  ASSERT_GE(first("play stage=" + std::to_string(f.stage)).ms, 0) << "the stage select led into the stage";
  long beatenLast = -1;
  for (const Boss& b : f.bosses) {
    if (!b.kind) break;
    Line met;
    for (const Line& l : log) {
      if (l.ms >= beatenLast && l.has("boss slot=") && l.field("kind") == b.kind) {
        met = l;
        break;
      }
    }
    ASSERT_GE(met.ms, 0) << "the boss of kind " << b.kind << " appears";
    const int slot = met.field("slot");
    const std::string shotAt = "shot slot=" + std::to_string(slot) + " ";
    const std::string bossAt = "boss slot=" + std::to_string(slot) + " kind=" + std::to_string(b.kind) + " ";

    // His hits climb one by one to his life, each right after an aimed shot at him, and
    // his gauge drains with them to empty.
    int hits = 0, gauge = 256, life = 0;
    long lastShot = -1, beaten = -1;
    bool hidden = false, back = false;
    for (const Line& l : log) {
      if (l.ms < met.ms) continue;
      if (l.has(shotAt)) lastShot = l.ms;
      if (!l.has(bossAt)) continue;
      if (l.field("life") > 0) life = l.field("life");
      if (l.field("phase") == 40) hidden = true;
      if (hidden && l.field("phase") == 43) back = true;
      const int h = l.field("hits");
      if (h == hits) continue;
      EXPECT_EQ(h, hits + 1) << l.text;
      EXPECT_GE(lastShot, 0) << "a shot before the hit: " << l.text;
      EXPECT_LE(l.ms - lastShot, 300) << "the hit follows the shot: " << l.text;
      EXPECT_LE(l.field("gauge"), gauge) << l.text;
      hits = h;
      gauge = l.field("gauge");
      if (hits == b.life && beaten < 0) beaten = l.ms;
    }
    EXPECT_EQ(life, b.life) << met.text;
    ASSERT_GE(beaten, 0) << met.text << ": beaten after " << hits << " hits";
    EXPECT_EQ(gauge, 0) << "the gauge is empty";
    if (b.escorts) {
      EXPECT_TRUE(hidden) << "he called his escorts";
      EXPECT_TRUE(back) << "and came back when they were down";
    }
    if (b.killPoints) {
      const Line points = first("points=10000", beaten - 100);
      EXPECT_GE(points.ms, 0) << "the killing hit scores 10000";
    }
    beatenLast = beaten;
  }
  if (f.nextKind) {
    bool next = false;
    for (const Line& l : log) next = next || (l.ms > beatenLast && l.has("spawn slot=") && l.field("kind") == f.nextKind);
    EXPECT_TRUE(next) << "the next boss comes once the last one is beaten";
    return;
  }
  long clearFrom = beatenLast;
  if (f.bossScene) {
    const Line scene = first("mode=19", beatenLast);
    ASSERT_GE(scene.ms, 0) << "the boss scene follows the last boss";
    EXPECT_GE(first("mode=18", beatenLast).ms, 0);
    clearFrom = scene.ms;
  }
  const Line clear = first("mode=5", clearFrom);
  ASSERT_GE(clear.ms, 0) << "the stage clears after the boss is beaten";

  // The stage results show the shots and hits as counted and their accuracy, at most
  // 100.0%: a shot that brings down a boss's projectile or flyer and hits the boss
  // behind it counts two hits, and this run has the gunner fire through them.
  const Line results = first("play results stage=", clear.ms);
  ASSERT_GE(results.ms, 0) << "the stage results";
  const long shots = results.field("shots"), hits = results.field("hits");
  ASSERT_GT(shots, 0) << results.text;
  std::map<std::string, std::string> shown;  // the panel's label -> the words after it
  for (const Line& l : log) {
    if (l.ms != results.ms || !l.has("play results row=")) continue;
    std::string text = l.after(" text=");
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    const size_t gap = text.find("  ");
    if (gap == std::string::npos) {
      shown[text.find('%') != std::string::npos ? "%" : text] = text;
    } else {
      shown[text.substr(0, gap)] = text.substr(text.find_first_not_of(' ', gap));
    }
  }
  const long accuracy = std::min(hits * 1000 / shots, 1000L);
  EXPECT_EQ(shown["SHOTS"], std::to_string(shots)) << results.text;
  EXPECT_EQ(shown["HITS"], std::to_string(hits)) << results.text;
  EXPECT_EQ(shown["%"], std::to_string(accuracy / 10) + "." + std::to_string(accuracy % 10) + "%") << results.text;
}

INSTANTIATE_TEST_SUITE_P(Stages, BossRun, ::testing::ValuesIn(kFights),
                         [](const ::testing::TestParamInfo<BossFight>& i) { return std::string(i.param.name); });

}  // namespace
