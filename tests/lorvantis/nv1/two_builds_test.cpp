// The same game in both builds: the real `patrol` and `patrolnv` run headless, at
// once, on one generated data set each from one input script. The game writes a hash
// of its state after every step into the platform log (the game record, the modes,
// the random seed, the course position and the actors); the two programs' hashes are
// the same step by step, through more than 3,000 steps of play in the first stage
// with the mouse moving about. The chip model's screens along the way (the attract,
// the start menu, the select and the play) each have the hash they had when they
// were looked at (kScreens; kept in the build's captures folder as
// patrolnv-<screen>.png), and each looks as `patrol`'s picture of the same step does
// (kept as patrol-<screen>.png): the same text cells hold text, or the scene's
// blocks have the same colours.
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <utility>
#include <memory>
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
const char kToTheSelect[] =
    "f1 mousemove 320 240\n"
    "f320 mousedown left\nf322 mouseup left\n"
    "f350 mousedown left\nf352 mouseup left\n"
    "f380 mousedown left\nf382 mouseup left\n";

std::string script() {
  std::string s = kToTheSelect;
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

// A screen of the chip model's run: the flip that shows it, that flip's hash as it
// was recorded after looking at the picture, and what of it must look as `patrol`'s
// picture of the same step does: the text cells that hold text in some rows, or the
// scene (in 16 x 16 blocks of the game screen, by their mean colour) between two game
// lines. When a change moves a picture on purpose, look at
// captures/patrolnv-<name>.png (and patrol-<name>.png) and record the hash the
// failure prints.
enum class Look { kText, kScene };
struct Screen {
  const char* name;
  int flip;
  uint64_t hash;
  Look look;
  int from, to;  // text-cell rows (8 game lines each), or game lines; `to` not included
};
const Screen kScreens[] = {
    {"attract", 290, 0x60137ec87ef42901ull, Look::kScene, 96, 208},     // the demo's street
    {"start-menu", 340, 0xbce3c6714020ff49ull, Look::kText, 18, 29},    // the start menu under the title
    {"select", 600, 0xb1ad05dfa21e77ebull, Look::kText, 8, 10},         // the panels' labels
    {"play-1500", 1500, 0x0c84f4b0ec67caf0ull, Look::kScene, 96, 208},  // the street below the skyline
    {"play-1501", 1501, 0xed42c333b910afedull, Look::kScene, 96, 208},  // the next: the sight in its colours
    {"play-2500", 2500, 0x57d7840240573d14ull, Look::kScene, 96, 208},
    {"play-3500", 3500, 0xce7e80cef67798c2ull, Look::kScene, 96, 208},
};
// Flips captured on both sides of each screen's flip: the one compared is the first
// whose step `patrol` also shows (each build drops a flip now and then).
constexpr int kNvAround = 4;
constexpr int kPatrolBefore = 10, kPatrolAfter = 40;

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

// What a build's log says of its flips: the step each shows (the last step logged
// before it) and its hash.
struct Flips {
  std::map<int, int> step;
  std::map<int, uint64_t> hash;
};
Flips flipsOf(const std::string& log) {
  Flips f;
  int step = -1;
  for (const std::string& l : logLines(log)) {
    size_t at = l.find(" state step=");
    if (at != std::string::npos) {
      step = std::atoi(l.c_str() + at + 12);
      continue;
    }
    at = l.find(" flip n=");
    if (at == std::string::npos) continue;
    const int n = std::atoi(l.c_str() + at + 8);
    f.step[n] = step;
    const size_t h = l.find(" hash=");
    if (h != std::string::npos) f.hash[n] = std::strtoull(l.c_str() + h + 6, nullptr, 16);
  }
  return f;
}

std::string flipList(int from, int to) {
  std::string s;
  for (int n = std::max(from, 1); n <= to; ++n) s += (s.empty() ? "" : ",") + std::to_string(n);
  return s;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  bool read(const std::string& path) { return plat::ddraw::testing::readPng(path, &width, &height, &rgb); }
  // The colour at the middle of the game-screen pixel (x, y) of the 352 x 240 game
  // screen: `patrolnv` stretches the whole screen over 640 x 400, `patrol` shows game
  // columns 16-335 as 2 x 2 pixels of 640 x 480.
  uint32_t at(bool nv, int x, int y) const {
    const int px = nv ? (2 * x + 1) * 640 / 704 : (x - 16) * 2 + 1;
    const int py = nv ? (2 * y + 1) * 400 / 480 : y * 2 + 1;
    if (px < 0 || py < 0 || px >= width || py >= height) return 0;
    return rgb[size_t(py * width + px)];
  }
};

// Text palettes' light grey and white, and yellow, as both builds show them.
bool textColour(uint32_t c) {
  const uint32_t r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  return (r >= 200 && g >= 200 && b >= 200) || (r >= 200 && g >= 180 && b <= 64);
}

// The text cells (row x 44 + column) of rows [from, to) in which text shows.
std::set<int> textCells(const Picture& p, bool nv, int from, int to) {
  std::set<int> cells;
  for (int row = from; row < to; ++row) {
    for (int column = 2; column < 42; ++column) {
      int lit = 0;
      for (int y = 8 * row; y < 8 * row + 8; ++y) {
        for (int x = 8 * column; x < 8 * column + 8; ++x) lit += textColour(p.at(nv, x, y)) ? 1 : 0;
      }
      if (lit >= 4) cells.insert(row * 44 + column);
    }
  }
  return cells;
}

// How many of the 16 x 16 blocks of game lines [from, to) have, in both pictures, mean
// colours within 40 of each other in each of red, green and blue; and how many there are.
std::pair<int, int> sceneAgreement(const Picture& a, const Picture& b, int from, int to) {
  int agree = 0, blocks = 0;
  for (int by = from; by + 16 <= to; by += 16) {
    for (int bx = 16; bx + 16 <= 336; bx += 16) {
      int sum[2][3] = {};
      for (int y = by; y < by + 16; ++y) {
        for (int x = bx; x < bx + 16; ++x) {
          for (int k = 0; k < 3; ++k) {
            sum[0][k] += (a.at(true, x, y) >> (8 * k)) & 255;
            sum[1][k] += (b.at(false, x, y) >> (8 * k)) & 255;
          }
        }
      }
      bool near = true;
      for (int k = 0; k < 3; ++k) near = near && std::abs(sum[0][k] - sum[1][k]) <= 40 * 256;
      agree += near ? 1 : 0;
      ++blocks;
    }
  }
  return {agree, blocks};
}

// A suite whose tests all judge one run of the programs, made before its first test
// (`RunT` runs them in its constructor and sets `ran`, or `why` it could not).
template <typename RunT>
class SharedRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { run_ = new RunT(); }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(run_->ran) << run_->why; }

  static RunT* run_;
};
template <typename RunT>
RunT* SharedRun<RunT>::run_ = nullptr;

// A generated data set in each folder; false, with the generator's words in `why`, when
// one could not be written.
bool generate(std::initializer_list<const TempDir*> folders, std::string* why) {
  for (const TempDir* folder : folders) {
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), folder->path()}, RunOptions{});
    if (gen.exitCode != 0) {
      *why = "the data set: " + gen.err;
      return false;
    }
  }
  return true;
}

struct TwoBuildsRun {
  // Each program in a folder and a registry of live windows of its own, since they
  // run at once: each keeps its own save file, and neither is the other's second copy.
  TempDir game{"twobuilds"}, gameNv{"twobuildsnv"}, registry{"reg"}, registryNv{"regnv"}, logs{"log"};
  TempDir captures{"cap"}, capturesNv{"capnv"};
  bool ran = false;
  std::string why;
  TwoBuildsRun() {
    if (!generate({&game, &gameNv}, &why)) return;
    writeFile(logs.file("input"), script());
    RunOptions options;
    options.cwd = game.path();
    options.env = {{"PLAT_BACKEND", "headless"},
                   {"PLAT_REGISTRY", registry.path()},
                   {"PLAT_INPUT", logs.file("input")},
                   {"PLAT_FRAMES", std::to_string(kSteps)}};
    options.unsetEnv = {"PLAT_FAIL", "PLAT_CD", "PLAT_CAPTURE", "PLAT_NV1_PORTS", "PLAT_DESKTOP"};
    // The chip model draws every frame in software: minutes in the sanitizer build.
    options.timeoutSeconds = 1500;
    std::string nvFlips, patrolFlips;
    for (const Screen& s : kScreens) {
      nvFlips += (nvFlips.empty() ? "" : ",") + flipList(s.flip - kNvAround, s.flip + kNvAround);
      patrolFlips += (patrolFlips.empty() ? "" : ",") + flipList(s.flip - kPatrolBefore, s.flip + kPatrolAfter);
    }
    RunOptions patrol = options;
    patrol.env["PLAT_LOG"] = logs.file("patrol");
    patrol.env["PLAT_CAPTURE"] = captures.path() + ":" + patrolFlips;
    RunOptions patrolnv = options;
    patrolnv.cwd = gameNv.path();
    patrolnv.env["PLAT_REGISTRY"] = registryNv.path();
    patrolnv.env["PLAT_LOG"] = logs.file("patrolnv");
    patrolnv.env["PLAT_CAPTURE"] = capturesNv.path() + ":" + nvFlips;
    Child a(binPath("patrol"), {binPath("patrol")}, patrol);
    Child b(binPath("patrolnv"), {binPath("patrolnv")}, patrolnv);
    const int endOfA = a.wait(options.timeoutSeconds), endOfB = b.wait(options.timeoutSeconds);
    if (endOfA != 0 || endOfB != 0) {
      why = "patrol ended with " + std::to_string(endOfA) + ", patrolnv with " + std::to_string(endOfB) +
            " (-1: still running after " + std::to_string(int(options.timeoutSeconds)) + " s)";
      return;
    }
    ran = true;
  }
  std::string flip(const TempDir& folder, int n) const {
    char name[32];
    std::snprintf(name, sizeof name, "flip-%06d.png", n);
    return folder.file(name);
  }
};
class TwoBuilds : public SharedRun<TwoBuildsRun> {};

TEST_F(TwoBuilds, OneInputScriptReachesTheSameGameStatesInBothBuilds) {
  const std::vector<Step> one = statesOf(run_->logs.file("patrol")), two = statesOf(run_->logs.file("patrolnv"));
  ASSERT_GE(one.size(), size_t(kSteps));
  ASSERT_GE(two.size(), size_t(kSteps));
  size_t same = 0;
  while (same < kSteps && one[same].text == two[same].text) ++same;
  EXPECT_EQ(same, size_t(kSteps)) << "first difference: patrol " << one[same].text << ", patrolnv " << two[same].text;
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
}

TEST_F(TwoBuilds, EachScreenOnTheChipModelLooksAsRecorded) {
  const Flips nv = flipsOf(run_->logs.file("patrolnv"));
  const std::string kept = binPath("../captures");
  mkdir(kept.c_str(), 0755);
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    const std::string png = run_->flip(run_->capturesNv, s.flip);
    Picture p;
    ASSERT_TRUE(p.read(png)) << png;
    const std::string keptPng = kept + "/patrolnv-" + s.name + ".png";
    writeFile(keptPng, readFile(png));
    // Most of the screen is drawn, in more than a few colours.
    std::set<uint32_t> colours(p.rgb.begin(), p.rgb.end());
    size_t lit = 0;
    for (uint32_t c : p.rgb) lit += (c & 0xFFFFFF) != 0 ? 1 : 0;
    EXPECT_GT(lit, p.rgb.size() / 2);
    EXPECT_GT(colours.size(), 8u);
    ASSERT_TRUE(nv.hash.count(s.flip)) << "no flip " << s.flip;
    EXPECT_EQ(nv.hash.at(s.flip), s.hash)
        << s.name << " (flip " << s.flip << ", step " << nv.step.at(s.flip) << ") is now 0x" << std::hex
        << nv.hash.at(s.flip) << "ull; look at " << keptPng;
  }
}

TEST_F(TwoBuilds, EachScreenLooksAsPatrolsDoesAtTheSameStep) {
  const Flips nv = flipsOf(run_->logs.file("patrolnv")), patrol = flipsOf(run_->logs.file("patrol"));
  std::map<int, int> patrolFlipOfStep;
  for (const auto& [flip, step] : patrol.step) patrolFlipOfStep.emplace(step, flip);
  const std::string kept = binPath("../captures");
  mkdir(kept.c_str(), 0755);
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    // The first of the screen's flips whose step `patrol` captured too.
    int nvFlip = 0, patrolFlip = 0;
    for (int n = s.flip - kNvAround; n <= s.flip + kNvAround && !nvFlip; ++n) {
      if (!nv.step.count(n) || !patrolFlipOfStep.count(nv.step.at(n))) continue;
      const int m = patrolFlipOfStep.at(nv.step.at(n));
      if (m < s.flip - kPatrolBefore || m > s.flip + kPatrolAfter) continue;
      nvFlip = n;
      patrolFlip = m;
    }
    ASSERT_NE(nvFlip, 0) << "no step near flip " << s.flip << " was shown by both builds";
    Picture a, b;
    ASSERT_TRUE(a.read(run_->flip(run_->capturesNv, nvFlip)));
    ASSERT_TRUE(b.read(run_->flip(run_->captures, patrolFlip)));
    writeFile(kept + "/patrol-" + s.name + ".png", readFile(run_->flip(run_->captures, patrolFlip)));
    const std::string where = "step " + std::to_string(nv.step.at(nvFlip)) + ": patrolnv flip " +
                              std::to_string(nvFlip) + ", patrol flip " + std::to_string(patrolFlip);
    if (s.look == Look::kText) {
      // The chip model's cells drop some strokes one texel wide (its resampling of a
      // cell over 14.5 x 13.3 pixels), which can leave a cell of thin strokes below the
      // count: 19 of 20 of the cells lit in either build are lit in both.
      const std::set<int> shown = textCells(b, false, s.from, s.to), nvShown = textCells(a, true, s.from, s.to);
      std::set<int> either = shown, differ;
      either.insert(nvShown.begin(), nvShown.end());
      for (int c : either) {
        if (shown.count(c) != nvShown.count(c)) differ.insert(c);
      }
      EXPECT_GE(shown.size(), 4u) << "the screen shows some text (" << where << ")";
      std::string cells;
      for (int c : differ) cells += " " + std::to_string(c / 44) + ":" + std::to_string(c % 44);
      EXPECT_LE(differ.size() * 20, either.size())
          << "text cells (row:column) lit in one build only:" << cells << " (" << where << ")";
    } else {
      // The two renderers' edges, shading and sky differ: four of five blocks alike.
      const auto [agree, blocks] = sceneAgreement(a, b, s.from, s.to);
      EXPECT_GE(agree * 5, blocks * 4) << agree << " of " << blocks << " blocks alike, " << where;
    }
  }
}

// A whole first stage played with the mouse, the same script for both builds. The
// script is a played game's: patrol_play's gunner (PATROL_GUNNER=both) plays the stage
// through from the attract script above, moving the mouse as a player's hand would,
// onto each enemy and shooting, reloading when the gun is empty and taking a continue
// when its lives run out; it writes down each move and button press with its turn.
// `patrol` scales a mouse move by the desktop's size (half a game-screen pixel a mouse
// pixel at 640 x 480) and `patrolnv` by its client area (0.55 across, 0.6 down): on a
// desktop of 581 x 400 `patrol`'s sight moves as `patrolnv`'s does, and the gunner only
// makes moves after which both builds' sights would stand on the same game-screen
// pixel, so that its shots hit the same people in both. Then `patrol` (on that desktop)
// and `patrolnv` play the written script: the three runs' state lines are the same,
// step by step, through the whole stage to its clear.
struct WholeStageRun {
  TempDir gamePlay{"wholeplay"}, game{"wholepatrol"}, gameNv{"wholepatrolnv"}, registries{"reg"}, logs{"log"};
  TempDir bossShots{"bossshots"};
  bool ran = false;
  std::string why;
  long turns = 0;
  std::vector<long> bossFlips;  // patrolnv's flips captured during GORM's fight
  WholeStageRun() {
    if (!generate({&gamePlay, &game, &gameNv}, &why)) return;
    writeFile(logs.file("to-the-select"), kToTheSelect);
    RunOptions options;
    options.env = {{"PLAT_BACKEND", "headless"}, {"PLAT_DESKTOP", "581x400"}};
    options.unsetEnv = {"PLAT_FAIL", "PLAT_CD", "PLAT_CAPTURE", "PLAT_NV1_PORTS"};
    options.timeoutSeconds = 1500;
    RunOptions play = options;
    play.cwd = gamePlay.path();
    play.env.insert({{"PLAT_REGISTRY", registries.file("play")},
                     {"PLAT_INPUT", logs.file("to-the-select")},
                     {"PLAT_FRAMES", "60000"},
                     {"PLAT_LOG", logs.file("play")},
                     {"PATROL_GUNNER", "both"},
                     {"PATROL_RECORD", logs.file("played")},
                     {"PATROL_CONTINUE", "1"},
                     {"PATROL_UNTIL_CLEAR", "1"}});
    RunResult played = run(binPath("patrol_play"), {binPath("patrol_play")}, play);
    const std::string record = readFile(logs.file("played"));
    const size_t end = record.find("# turns ");
    if (played.exitCode != 0 || end == std::string::npos) {
      why =
          "patrol_play ended with " + std::to_string(played.exitCode) + " before the stage was cleared: " + played.err;
      return;
    }
    turns = std::atol(record.c_str() + end + 8);
    // GORM's gauge first shows on the step the gunner logs him with his full gauge;
    // patrolnv shows a step some 40 to 70 flips after it runs, and the fight lasts
    // longer than the ten seconds of flips from there.
    long gaugeShown = -1, step = -1;
    for (const std::string& l : logLines(logs.file("play"), "play")) {
      if (l.find(" boss slot=") != std::string::npos && l.find(" kind=4 ") != std::string::npos &&
          l.find(" gauge=160") != std::string::npos) {
        gaugeShown = std::atol(l.c_str());
        break;
      }
    }
    for (const std::string& l : logLines(logs.file("play"), "state")) {
      if (gaugeShown >= 0 && std::atol(l.c_str()) >= gaugeShown) {
        step = std::atol(l.c_str() + l.find("step=") + 5);
        break;
      }
    }
    std::string bossList;
    for (long f = step; step > 0 && f <= step + 300; f += 30) {
      bossFlips.push_back(f);
      bossList += (bossList.empty() ? "" : ",") + std::to_string(f);
    }
    writeFile(logs.file("input"), kToTheSelect + record);
    options.env["PLAT_INPUT"] = logs.file("input");
    options.env["PLAT_FRAMES"] = std::to_string(turns);
    RunOptions patrol = options, patrolnv = options;
    patrol.cwd = game.path();
    patrol.env["PLAT_REGISTRY"] = registries.file("patrol");
    patrol.env["PLAT_LOG"] = logs.file("patrol");
    patrolnv.cwd = gameNv.path();
    patrolnv.env["PLAT_REGISTRY"] = registries.file("patrolnv");
    patrolnv.env["PLAT_LOG"] = logs.file("patrolnv");
    patrolnv.env.erase("PLAT_DESKTOP");
    if (!bossList.empty()) patrolnv.env["PLAT_CAPTURE"] = bossShots.path() + ":" + bossList;
    Child a(binPath("patrol"), {binPath("patrol")}, patrol);
    Child b(binPath("patrolnv"), {binPath("patrolnv")}, patrolnv);
    const int endOfA = a.wait(options.timeoutSeconds), endOfB = b.wait(options.timeoutSeconds);
    if (endOfA != 0 || endOfB != 0) {
      why = "patrol ended with " + std::to_string(endOfA) + ", patrolnv with " + std::to_string(endOfB);
      return;
    }
    ran = true;
  }
};
class WholeStage : public SharedRun<WholeStageRun> {};

TEST_F(WholeStage, BothBuildsPlayingTheSameMouseScriptGoThroughTheSameStatesToTheStageClear) {
  const std::vector<std::string> play = logLines(run_->logs.file("play"), "play");
  for (const std::string& l : play) EXPECT_EQ(l.find("twin lost"), std::string::npos) << l;
  // The gunner played: it moved the mouse about and hit people with it.
  const std::string record = readFile(run_->logs.file("played"));
  size_t moves = 0, hits = 0;
  for (size_t at = record.find("mousemove"); at != std::string::npos; at = record.find("mousemove", at + 1)) ++moves;
  for (const std::string& l : play) hits += l.find(" hit slot=") != std::string::npos ? 1 : 0;
  EXPECT_GE(moves, 200u);
  EXPECT_GE(hits, 30u);

  const std::vector<Step> played = statesOf(run_->logs.file("play")), one = statesOf(run_->logs.file("patrol")),
                          two = statesOf(run_->logs.file("patrolnv"));
  const size_t steps = size_t(run_->turns);
  ASSERT_GE(played.size(), steps);
  ASSERT_GE(one.size(), steps);
  ASSERT_GE(two.size(), steps);
  size_t same = 0;
  while (same < steps && played[same].text == one[same].text && one[same].text == two[same].text) ++same;
  ASSERT_EQ(same, steps) << "first difference: patrol_play " << played[same].text << ", patrol " << one[same].text
                         << ", patrolnv " << two[same].text;
  // The first stage was played out to its clear (game mode 5, then 6).
  int stage = 0;
  bool clear = false;
  for (size_t i = 0; i < steps; ++i) {
    stage += one[i].playingStage1() ? 1 : 0;
    clear = clear || one[i].text.find(" sys=10 mode=6 stage=0 ") != std::string::npos;
  }
  EXPECT_GE(stage, 5000);
  EXPECT_TRUE(clear) << "the stage clear never came";
}

// patrolnv's HUD stands on other cells than patrol's: its score two rows lower and the
// player's gauge of blue squares under it on row 4. A boss's name and gauge belong on
// row 5 in both builds, beside patrolnv's last points; on row 4 the blue squares
// covered the top of the name's first letters ("VARK" read as "vnRK"). In every frame
// captured during GORM's fight that shows his name (the yellow letters left of the
// gauge's blocks), no row of the name holds a blue square.
TEST_F(WholeStage, PatrolnvShowsTheBossNameClearOfThePlayersGauge) {
  ASSERT_FALSE(run_->bossFlips.empty()) << "GORM's gauge never showed in the play";
  int named = 0;
  for (long flip : run_->bossFlips) {
    char name[32];
    std::snprintf(name, sizeof name, "flip-%06ld.png", flip);
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    if (!plat::ddraw::testing::readPng(run_->bossShots.file(name), &width, &height, &rgb)) continue;
    SCOPED_TRACE(name);
    ASSERT_EQ(width, 640);
    ASSERT_GE(height, 120);
    std::set<int> yellowRows, blueRows;
    for (int y = 0; y < 120; ++y) {
      for (int x = 100; x < 300; ++x) {
        const uint32_t c = rgb[static_cast<size_t>(y * width + x)];
        const int red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
        if (red > 200 && green > 200 && blue < 80) yellowRows.insert(y);
        if (blue > 200 && red < 100 && green < 150) blueRows.insert(y);
      }
    }
    if (yellowRows.empty()) continue;
    ++named;
    EXPECT_GE(*yellowRows.rbegin() - *yellowRows.begin(), 18) << "the name's letters, two cell rows tall";
    for (int y : yellowRows) EXPECT_EQ(blueRows.count(y), 0u) << "row " << y << " holds the name and the gauge";
  }
  EXPECT_GE(named, 3) << "frames showing GORM's name";
}

}  // namespace
