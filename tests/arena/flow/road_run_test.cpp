// The game's road as a process, headless on the generated data set with scripted
// keys: the real `arena` program as far as it goes today, and `arena_flow_double`
// (the real program with the title, mode select and name entry stood in for)
// from start-up through the opening, the select, a match against the computer
// judged round by round, the continue, a challenger, and on to the next game.
// Keys of the default layout: player 1 W A S D, V (button A), Z (Start); player
// 2 the arrows, Delete (button A), Return (Start).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "content/arena/dataset.h"
#include "content/arena/writers.h"
#include "platform/ddraw/testing.h"
#include "tests/support/process.h"
#include "tests/support/xserver.h"

namespace {

using namespace testsupport;

// Player 1 starts a game at the title, moves two slots right in the select and
// takes that fighter.
const char kStartAndPick[] =
    "f300 key Z       # Start at the title\n"
    "f340 key D\n"
    "f350 key D\n"
    "f360 key V       # button A: decided\n";

// One main mode or match state the double saw, in order.
struct Step {
  int pass, mode, sub;
};

// One judgement.
struct Judge {
  std::map<std::string, int> v;
  int operator[](const std::string& k) const { return v.at(k); }
};

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y * width + x)]; }
};

std::map<std::string, int> fields(const std::string& line) {
  std::map<std::string, int> out;
  static const std::regex kv(R"((\w+)=(-?\d+))");
  for (auto m = std::sregex_iterator(line.begin(), line.end(), kv); m != std::sregex_iterator(); ++m) {
    out[(*m)[1].str()] = static_cast<int>(std::strtoll((*m)[2].str().c_str(), nullptr, 10));
  }
  return out;
}

class Road : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(copyOfWrittenFolder("arena", game_.path(), content::arena::writeDataSet, &error)) << error;
    options_.cwd = game_.path();
    options_.timeoutSeconds = 120;
    options_.env = {{"PLAT_BACKEND", "headless"}, {"PLAT_REGISTRY", registry_.path()}};
    options_.unsetEnv = {"PLAT_FRAMES", "PLAT_INPUT", "PLAT_FAIL", "PLAT_LOG", "PLAT_CAPTURE", "PLAT_CD"};
  }
  // The program copied into the game folder as `arena` and run for `frames` idle
  // turns with the script; `capture` as PLAT_CAPTURE's list of flips.
  RunResult play(const std::string& built, const std::string& script, int frames, const std::string& capture = "") {
    const std::string program = game_.file("arena");
    writeFile(program, readFile(binPath(built)));
    chmod(program.c_str(), 0755);
    writeFile(logs_.file("input"), script);
    std::remove(log_.c_str());
    RunOptions o = options_;
    o.env["PLAT_FRAMES"] = std::to_string(frames);
    o.env["PLAT_INPUT"] = logs_.file("input");
    o.env["PLAT_LOG"] = log_;
    if (!capture.empty()) o.env["PLAT_CAPTURE"] = captures_.path() + ":" + capture;
    return run(program, {program}, o);
  }
  std::vector<std::string> lines(const std::string& kind) const { return logLines(log_, kind); }
  std::vector<Step> steps() const {
    std::vector<Step> out;
    for (const std::string& l : lines("road-mode")) {
      auto f = fields(l);
      out.push_back({f["pass"], f["mode"], f["sub"]});
    }
    return out;
  }
  // The main modes in the order they came (each change once).
  std::vector<int> modes() const {
    std::vector<int> out;
    for (const Step& s : steps()) {
      if (out.empty() || out.back() != s.mode) out.push_back(s.mode);
    }
    return out;
  }
  std::vector<Judge> judgements() const {
    std::vector<Judge> out;
    for (const std::string& l : lines("road-judge")) out.push_back({fields(l)});
    return out;
  }
  // About the flip shown `later` passes after the pass that entered (mode, sub):
  // the last flip before that pass's line, plus `later` (one flip a pass).
  int flipAt(int mode, int sub, int later) const {
    int flip = 0;
    for (const std::string& l : lines("")) {
      if (l.find(" flip ") != std::string::npos) flip = fields(l)["n"];
      if (l.find(" road-mode ") != std::string::npos) {
        auto f = fields(l);
        if (f["mode"] == mode && f["sub"] == sub) return flip + later;
      }
    }
    return -1;
  }
  Picture capture(int flip) const {
    char name[32];
    std::snprintf(name, sizeof name, "flip-%06d.png", flip);
    Picture p;
    EXPECT_TRUE(plat::ddraw::testing::readPng(captures_.file(name), &p.width, &p.height, &p.rgb)) << name;
    return p;
  }

  TempDir game_{"arenaroad"};
  TempDir registry_{"arenaroadreg"};
  TempDir logs_{"arenaroadlog"};
  TempDir captures_{"arenaroadcap"};
  std::string log_ = logs_.file("log");
  RunOptions options_;
};

// The index of the first step at or after `from` in (mode, sub), or -1.
int find(const std::vector<Step>& s, size_t from, int mode, int sub = -1) {
  for (size_t i = from; i < s.size(); ++i) {
    if (s[i].mode == mode && (sub < 0 || s[i].sub == sub)) return static_cast<int>(i);
  }
  return -1;
}

// The win counts after each judgement follow from the one before: a draw counts
// for both, a taken round for its side; two equal counts that reach the rounds
// to win start the final round one win lower each. The rounds count from 1.
void expectWinsFollow(const std::vector<Judge>& js, size_t first, size_t last, int roundsToWin) {
  int w1 = 0, w2 = 0, round = 0;
  for (size_t i = first; i <= last; ++i) {
    SCOPED_TRACE("judgement " + std::to_string(i));
    const Judge& j = js[i];
    EXPECT_EQ(j["round"], ++round);
    EXPECT_GE(j["kind"], 1);
    EXPECT_LE(j["kind"], 3);
    ASSERT_GE(j["outcome"], 1);
    ASSERT_LE(j["outcome"], 3);
    if (j["outcome"] != 2) ++w1;
    if (j["outcome"] != 1) ++w2;
    EXPECT_EQ(j["w1"], w1);
    EXPECT_EQ(j["w2"], w2);
    const bool over = w1 != w2 && std::max(w1, w2) >= roundsToWin;
    EXPECT_EQ(j["over"], over ? 1 : 0);
    if (over) {
      EXPECT_EQ(j["winner"], w1 > w2 ? 1 : 2);
    }
    if (w1 == w2 && w1 == roundsToWin) --w1, --w2;  // the final round
  }
}

uint32_t bigEndian32(const std::string& s, size_t at) {
  auto b = [&](size_t i) { return uint32_t(static_cast<unsigned char>(s[at + i])); };
  return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// Reads an X window dump of a true-colour screen into 0x00RRGGBB.
bool readXwd(const std::string& data, Picture* out) {
  if (data.size() < 100) return false;
  const uint32_t headerSize = bigEndian32(data, 0), format = bigEndian32(data, 8);
  const uint32_t width = bigEndian32(data, 16), height = bigEndian32(data, 20), byteOrder = bigEndian32(data, 28);
  const uint32_t bitsPerPixel = bigEndian32(data, 44), bytesPerLine = bigEndian32(data, 48);
  const uint32_t colours = bigEndian32(data, 76);
  if (format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32)) return false;
  const uint32_t bytes = bitsPerPixel / 8;
  const size_t offset = headerSize + size_t(colours) * 12;
  if (data.size() < offset + size_t(bytesPerLine) * height) return false;
  out->width = int(width);
  out->height = int(height);
  out->rgb.resize(size_t(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(data.data() + offset + y * bytesPerLine + bytes * x);
      uint32_t v = 0;
      for (uint32_t i = 0; i < bytes; ++i) {
        v |= byteOrder == 0 ? uint32_t(p[i]) << (8 * i) : uint32_t(p[i]) << (8 * (bytes - 1 - i));
      }
      out->rgb[size_t(y) * width + x] = v & 0xFFFFFF;
    }
  }
  return true;
}

// Pixels of the life bars' green in a picture.
int lifeBarGreen(const Picture& p, int fromRow, int toRow) {
  int n = 0;
  for (int y = fromRow; y < toRow && y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const uint32_t c = p.at(x, y);
      n += ((c >> 8) & 0xFF) > 180 && ((c >> 16) & 0xFF) < 120 && (c & 0xFF) < 160;
    }
  }
  return n;
}

}  // namespace

TEST_F(Road, TheRealProgramRunsTheRoadToItsFrameLimit) {
  RunResult r = play("arena", kStartAndPick, 8000);
  ASSERT_FALSE(r.timedOut);
  // The start-up read its screen files, and the program ended at its frame limit
  // through its own close path.
  const std::string log = readFile(log_);
  EXPECT_NE(log.find("fileopen name=\"SCL_PVX.BIN\" mode=rb ok=1"), std::string::npos);
  EXPECT_NE(log.find("fileopen name=\"RAW_J.BIN\" mode=rb ok=1"), std::string::npos);
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(Road, FromStartUpThroughAMatchAgainstTheComputerToTheNextGame) {
  RunResult r = play("arena_flow_double", kStartAndPick, 8000);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Start-up, the opening, the title (stood in for), select, the match, the end
  // of the game, the certification's entry (none runs in arcade play), the
  // opening again and the next game's title.
  const std::vector<int> expected = {0, 1, 29, 30, 31, 1, 3, 10, 8, 9, 24, 11, 12, 13, 25, 29, 30, 31, 1, 3};
  const std::vector<int> seen = modes();
  ASSERT_GE(seen.size(), expected.size());
  EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + static_cast<long>(expected.size())), expected);
  const std::vector<std::string> select = lines("road-stage");
  ASSERT_FALSE(select.empty());
  auto picked = fields(select[0]);
  EXPECT_EQ(picked["play"], 1);
  EXPECT_EQ(picked["p1"], 6);   // two slots right of the first: OSK
  EXPECT_EQ(picked["p2"], -1);  // the computer's opponent is chosen by the stage set-up

  // Every round: set-up, round call, ready, fight, judgement, its wait, the
  // replay's decision; the round call lasts 45 passes, the ready caption 20, the
  // judgement's wait 45.
  const std::vector<Step> s = steps();
  const int matchAt = find(s, 0, 11);
  ASSERT_GE(matchAt, 0);
  int rounds = 0;
  for (int at = find(s, static_cast<size_t>(matchAt), 11, 2); at >= 0 && at + 8 < static_cast<int>(s.size());
       at = find(s, static_cast<size_t>(at) + 1, 11, 2)) {
    SCOPED_TRACE("round " + std::to_string(++rounds));
    std::vector<int> subs;
    for (int i = at; i < at + 9; ++i) subs.push_back(s[static_cast<size_t>(i)].sub);
    EXPECT_EQ(subs, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    const auto pass = [&](int i) { return s[static_cast<size_t>(at + i)].pass; };
    EXPECT_EQ(pass(2) - pass(1), 45);
    EXPECT_EQ(pass(4) - pass(3), 20);
    EXPECT_EQ(pass(8) - pass(7), 45);
    // The fight lasts at most the round time (900 frames) and its frame.
    EXPECT_LE(pass(6) - pass(5), 901);
  }
  const std::vector<Judge> js = judgements();
  ASSERT_EQ(static_cast<int>(js.size()), rounds);
  ASSERT_GE(rounds, 2);
  expectWinsFollow(js, 0, js.size() - 1, 2);
  // The last round decided the match for the computer (player 1 pressed nothing).
  EXPECT_EQ(js.back()["over"], 1);
  EXPECT_EQ(js.back()["winner"], 2);
  for (const Judge& j : js) EXPECT_EQ(j["stage"], 1);
  // Then the continue countdown, which runs out: game over.
  const int cont = find(s, static_cast<size_t>(matchAt), 11, 14);
  ASSERT_GE(cont, 0);
  ASSERT_EQ(s[static_cast<size_t>(cont) + 1].sub, 15);
  const int over = find(s, static_cast<size_t>(cont), 12);
  ASSERT_GE(over, 0);
  EXPECT_GE(s[static_cast<size_t>(over)].pass - s[static_cast<size_t>(cont) + 1].pass, 329);
  EXPECT_LE(s[static_cast<size_t>(over)].pass - s[static_cast<size_t>(cont) + 1].pass, 331);
  // A save file was written (the record made anew at start-up).
  EXPECT_FALSE(readFile(game_.file("KV_PRAVO_01")).empty());
}

TEST_F(Road, TheSavedOptionsSetTheMatchRules) {
  // A save file whose options ask for one round to win, 10-second rounds and the
  // lowest life; the rest at their defaults.
  content::arena::SaveRecordDesc save;
  save.options[0] = 0;   // life of player 1: 81
  save.options[12] = 0;  // life of player 2
  save.options[1] = 0;   // rounds to win: 1
  save.options[2] = 0;   // round time: 300 frames
  save.options[3] = 1;   // computer level 1
  save.options[17] = 3;  // ring half-size 0x70000
  const content::arena::Bytes bytes = content::arena::writeSaveRecord(save);
  writeFile(game_.file("KV_PRAVO_01"), std::string(bytes.begin(), bytes.end()));
  RunResult r = play("arena_flow_double", kStartAndPick, 3000);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<Step> s = steps();
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i].mode == 11 && s[i].sub == 7) {
      EXPECT_LE(s[i + 1].pass - s[i].pass, 301) << "a fight longer than 10 s";
    }
  }
  // One round to win: whatever the first round gives, the match is over after
  // it, or (a draw at 1-1) after the final round that follows at 0-0.
  const std::vector<Judge> js = judgements();
  ASSERT_GE(js.size(), 1u);
  expectWinsFollow(js, 0, js.size() - 1, 1);
  EXPECT_EQ(js.back()["over"], 1);
  EXPECT_LE(js.size(), 2u);
}

TEST_F(Road, AChallengerJoinsTheFightAndTheWinnerGoesOnAlone) {
  const std::string script = std::string(kStartAndPick) +
                             "f700 key RETURN  # player 2's Start during the fight\n"
                             "f790 key LEFT\n"
                             "f800 key DELETE  # player 2's button A: decided\n";
  RunResult r = play("arena_flow_double", script, 9000);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<Step> s = steps();
  // The challenger's states in the fight, then the select with both players.
  const int fight = find(s, 0, 11, 7);
  ASSERT_GE(fight, 0);
  ASSERT_GT(static_cast<int>(s.size()), fight + 3);
  // (State 16 runs in the pass of the Start and hands over to 17 at once.)
  EXPECT_EQ(s[static_cast<size_t>(fight) + 1].sub, 17);
  EXPECT_EQ(s[static_cast<size_t>(fight) + 2].mode, 8);
  EXPECT_EQ(s[static_cast<size_t>(fight) + 2].pass - s[static_cast<size_t>(fight) + 1].pass, 31);
  const std::vector<std::string> select = lines("road-stage");
  ASSERT_GE(select.size(), 3u);
  auto first = fields(select[0]), versus = fields(select[1]), alone = fields(select[2]);
  EXPECT_EQ(versus["play"], 3);
  EXPECT_EQ(versus["p1"], first["p1"]);  // the incumbent keeps the fighter
  EXPECT_NE(versus["p2"], -1);           // the challenger picked one
  // The two-player match: on stage 2 (the first versus stage), the incumbent
  // counting as the last winner, so a final round at equal lives is player 1's.
  std::vector<Judge> vs;
  for (const Judge& j : judgements()) {
    if (j["play"] == 3) vs.push_back(j);
  }
  ASSERT_GE(vs.size(), 2u);
  for (const Judge& j : vs) EXPECT_EQ(j["stageid"], 2);
  expectWinsFollow(vs, 0, vs.size() - 1, 2);
  ASSERT_EQ(vs.back()["over"], 1);
  const int winner = vs.back()["winner"];
  // The loser's continue runs out; the winner goes on alone against the computer
  // from a new stage set-up, without the select screen.
  const int cont = find(s, static_cast<size_t>(fight) + 2, 11, 15);
  ASSERT_GE(cont, 0);
  EXPECT_EQ(s[static_cast<size_t>(cont) + 1].mode, 11);
  EXPECT_EQ(s[static_cast<size_t>(cont) + 1].sub, 0);
  EXPECT_EQ(alone["play"], winner);
}

TEST_F(Road, TheSelectScreenAndTheFightAsShown) {
  RunResult r = play("arena_flow_double", kStartAndPick, 900);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const int select = flipAt(9, 0, 70), fight = flipAt(11, 7, 300);
  ASSERT_GT(select, 0);
  ASSERT_GT(fight, 0);
  r = play("arena_flow_double", kStartAndPick, 900, std::to_string(select) + "," + std::to_string(fight));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The select screen: player 1's red frame around the chosen slot (the third of
  // the row), the portrait in its panel.
  const Picture sel = capture(select);
  ASSERT_EQ(sel.width, 640);
  int red = 0, redLeft = 0, colours = 0;
  std::set<uint32_t> seen;
  for (int y = 0; y < sel.height; ++y) {
    for (int x = 0; x < sel.width; ++x) {
      const uint32_t c = sel.at(x, y);
      seen.insert(c);
      const bool isRed = ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 80 && (c & 0xFF) < 80;
      red += isRed && y > 300;
      redLeft += isRed && y > 300 && x < 320;
    }
  }
  colours = static_cast<int>(seen.size());
  EXPECT_GT(red, 100) << "no cursor frame in the slot row";
  EXPECT_EQ(redLeft, red) << "the frame is not on a left-hand slot";
  EXPECT_GT(colours, 30);
  // The fight: the life bars on top, the stage's sky and ground, and the two
  // fighters standing over the ground in many colours.
  const Picture f = capture(fight);
  ASSERT_EQ(f.width, 640);
  EXPECT_GT(lifeBarGreen(f, 15, 45), 2000) << "no life bars";
  // Each half of the middle band holds a fighter: colours other than the row's
  // own (sky or ground) in a good share of it.
  for (int half = 0; half < 2; ++half) {
    int other = 0, total = 0;
    for (int y = 180; y < 420; ++y) {
      std::map<uint32_t, int> count;
      for (int x = half * 320; x < half * 320 + 320; ++x) ++count[f.at(x, y)];
      int most = 0;
      for (const auto& [c, n] : count) most = std::max(most, n);
      other += 320 - most;
      total += 320;
    }
    SCOPED_TRACE(half ? "right half" : "left half");
    EXPECT_GT(other * 20, total) << "no fighter";
  }
}

// A whole arcade game that player 1 wins round by round on time (the double's
// ROAD_WINS), for each fighter of the select, to the name entry as built. The
// ring's front letter blinks: it is drawn on one flip in four while the ring is
// at rest, so two flips in a row differ by that letter alone in the screen's
// middle column, and the winner of the close-up, who stands there, must not be
// under it.
TEST_F(Road, TheNameEntrysFrontLetterShowsClearOfEveryWinner) {
  struct Case {
    int rights;  // Right presses in the select from the first slot
    int character;
  };
  const Case cases[] = {{0, 0}, {1, 7}, {2, 6}, {3, 3}, {4, 2}, {5, 1}, {6, 5}, {7, 4}};
  // The typing lasts 1499 flips from about flip 5700-6300 on, whichever
  // fighter won.
  constexpr int kFirst = 6600, kFlips = 8;
  std::string list;
  for (int i = 0; i < kFlips; ++i) list += (i ? "," : "") + std::to_string(kFirst + i);
  options_.env["ROAD_WINS"] = "1";
  for (const Case& c : cases) {
    SCOPED_TRACE("character " + std::to_string(c.character));
    std::string script = "f300 key Z\n";
    int f = 340;
    for (int i = 0; i < c.rights; ++i, f += 10) script += "f" + std::to_string(f) + " key D\n";
    script += "f" + std::to_string(f + 20) + " key V\n";
    RunResult r = play("arena_flow_double", script, kFirst + kFlips + 20, list);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> select = lines("road-stage");
    ASSERT_FALSE(select.empty());
    EXPECT_EQ(fields(select[0])["p1"], c.character);
    const std::vector<Step> s = steps();
    const int typing = find(s, 0, 15);
    ASSERT_GE(typing, 0) << "no name entry";
    ASSERT_LT(flipAt(15, s[static_cast<size_t>(typing)].sub, 0), kFirst);
    ASSERT_LT(find(s, static_cast<size_t>(typing), 13), 0) << "the entry ended before the captures";

    // The flip that differs from both its neighbours in the middle column,
    // above the entry row: the front letter drawn, then blinked off.
    std::vector<Picture> p;
    for (int i = 0; i < kFlips; ++i) p.push_back(capture(kFirst + i));
    ASSERT_EQ(p[0].width, 640);
    struct Box {
      int x0 = 640, y0 = 480, x1 = -1, y1 = -1, n = 0;
    };
    auto differ = [&](const Picture& a, const Picture& b) {
      Box box;
      for (int y = 0; y < 380; ++y) {
        for (int x = 220; x < 420; ++x) {
          if (a.at(x, y) == b.at(x, y)) continue;
          ++box.n;
          box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
          box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
        }
      }
      return box;
    };
    int on = -1;
    Box letter;
    for (int i = 1; i + 1 < kFlips && on < 0; ++i) {
      const Box b = differ(p[static_cast<size_t>(i)], p[static_cast<size_t>(i) + 1]);
      if (b.n > 0 && differ(p[static_cast<size_t>(i) - 1], p[static_cast<size_t>(i)]).n > 0) letter = b, on = i;
    }
    ASSERT_GE(on, 0) << "no flip of the blink";
    const Picture &shown = p[static_cast<size_t>(on)], &blank = p[static_cast<size_t>(on) + 1];
    ASSERT_GT(letter.n, 300) << "the front letter does not show";
    EXPECT_NEAR((letter.x0 + letter.x1) / 2, 319, 8);
    EXPECT_LT(letter.x1 - letter.x0, 60);
    EXPECT_LT(letter.y1 - letter.y0, 60);
    // Where the letter blinked off nothing else is drawn, a few pixels round it
    // too: the backdrop's one colour, no part of the winner.
    const uint32_t ground = blank.at(letter.x0 - 4, letter.y0 - 4);
    int covered = 0;
    for (int y = letter.y0 - 4; y <= letter.y1 + 4; ++y) {
      for (int x = letter.x0 - 4; x <= letter.x1 + 4; ++x) covered += blank.at(x, y) != ground;
    }
    EXPECT_EQ(covered, 0) << "the winner stands under the front letter at (" << letter.x0 << "," << letter.y0 << ")-("
                          << letter.x1 << "," << letter.y1 << ")";
    // The ring goes on either side: its next letters, in the front letter's
    // colour, beside it at about its height.
    std::map<uint32_t, int> inks;
    for (int y = letter.y0; y <= letter.y1; ++y) {
      for (int x = letter.x0; x <= letter.x1; ++x) {
        if (shown.at(x, y) != blank.at(x, y)) ++inks[shown.at(x, y)];
      }
    }
    const uint32_t ink =
        std::max_element(inks.begin(), inks.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    auto inked = [&](int x0, int x1) {
      int n = 0;
      for (int y = letter.y0 - 10; y <= letter.y1 + 20; ++y) {
        for (int x = x0; x < x1; ++x) n += shown.at(x, y) == ink;
      }
      return n;
    };
    EXPECT_GT(inked(letter.x0 - 100, letter.x0 - 8), 150) << "no letters left of the front one";
    EXPECT_GT(inked(letter.x1 + 8, letter.x1 + 100), 100) << "no letters right of the front one";
  }
}

TEST_F(Road, InAWindowTheGameReachesTheFight) {
  XServer xserver("640x480x24", {"xwd"});
  if (!xserver.ready()) GTEST_SKIP() << xserver.why();
  const std::string program = game_.file("arena");
  writeFile(program, readFile(binPath("arena_flow_double")));
  chmod(program.c_str(), 0755);
  writeFile(logs_.file("input"), kStartAndPick);
  RunOptions o = options_;
  o.env["PLAT_BACKEND"] = "sdl";
  o.env["DISPLAY"] = xserver.display();
  o.env["SDL_AUDIODRIVER"] = "dummy";
  // Enough idle turns that the program still runs while the screen is read in the
  // fight, however fast the machine runs its frames.
  o.env["PLAT_FRAMES"] = "1500";
  o.env["PLAT_INPUT"] = logs_.file("input");
  o.env["PLAT_LOG"] = log_;
  Child game(program, {program}, o);
  // In the fight: the round's clock runs (real time in a window).
  ASSERT_TRUE(waitFor(90, [&] { return readFile(log_).find("mode=11 sub=7") != std::string::npos; }))
      << readFile(log_).substr(0, 4000);
  // The window shows the fight's life bars (looked at until they show: a loaded
  // machine may draw the first frames of the fight late).
  const std::string dump = logs_.file("screen.xwd");
  int green = 0;
  waitFor(30, [&] {
    Picture screen;
    if (system(("DISPLAY=" + xserver.display() + " xwd -root -silent > " + dump).c_str()) != 0) return false;
    if (!readXwd(readFile(dump), &screen)) return false;
    green = lifeBarGreen(screen, 0, screen.height);
    return green > 2000 || !game.running();
  });
  EXPECT_GT(green, 2000) << "the window does not show the fight's life bars";
  EXPECT_EQ(game.wait(120), 0) << game.err();
  EXPECT_NE(readFile(log_).find("start backend=sdl"), std::string::npos);
  EXPECT_TRUE(xserver.running());
}
