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
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/arena/dataset.h"
#include "platform/ddraw/testing.h"
#include "tests/support/process.h"

namespace {

using namespace testsupport;

// The frame (idle turn of the message loop) after the last fight; the name
// entry opens about 900 frames later and lasts up to 1499 frames.
constexpr int kFightsEnd = 11000;
constexpr int kTypingStart = 11900;
constexpr int kFrames = 14000;

// Every fourth flip from before the name entry to the opening that follows it
// is captured.
constexpr int kCaptureFirst = 11600;
constexpr int kCaptureLast = 12900;
constexpr int kCaptureStep = 4;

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

std::string captureList() {
  std::string s;
  for (int n = kCaptureFirst; n <= kCaptureLast; n += kCaptureStep) s += (s.empty() ? "" : ",") + std::to_string(n);
  return s;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0x00RRGGBB
  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
  // The most frequent colour other than black in [x0, x1) x [y0, y1), or 0.
  uint32_t commonColour(int x0, int y0, int x1, int y1) const {
    std::map<uint32_t, int> n;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (at(x, y) != 0) ++n[at(x, y)];
      }
    }
    uint32_t best = 0;
    for (const auto& [c, k] : n) {
      if (best == 0 || k > n[best]) best = c;
    }
    return best;
  }
  int count(uint32_t colour, int x0, int y0, int x1, int y1) const {
    int k = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) k += at(x, y) == colour;
    }
    return k;
  }
};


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
  TempDir captures("arenawincap");
  o.env["PLAT_CAPTURE"] = captures.path() + ":" + captureList();
  o.unsetEnv = {"PLAT_FAIL"};
  RunResult r = run(program, {program}, o);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;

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

  // The screens as shown, from the captures: the entry's frames lie between the
  // opening of RING.BIN and the save its finish writes.
  const std::vector<int> rings = flipsOfLines(game.file("log"), "fileopen name=\"RING.BIN\"");
  ASSERT_EQ(rings.size(), 1u);
  int savedAt = -1;
  for (int f : flipsOfLines(game.file("log"), "fileopen name=\"KV_PRAVO_01.TMP\" mode=wb")) {
    if (f >= rings[0] && savedAt < 0) savedAt = f;
  }
  ASSERT_GE(rings[0], kCaptureFirst);
  ASSERT_GE(savedAt, rings[0]);
  ASSERT_LE(savedAt + 60, kCaptureLast);
  auto capture = [&](int flip) {
    char name[32];
    std::snprintf(name, sizeof name, "flip-%06d.png", flip);
    Picture p;
    EXPECT_TRUE(plat::ddraw::testing::readPng(captures.file(name), &p.width, &p.height, &p.rgb)) << name;
    if (p.width != 640 || p.height != 480) p = Picture{640, 480, std::vector<uint32_t>(640 * 480, 0)};
    return p;
  };
  auto firstCapturedFrom = [](int flip) { return (flip - kCaptureFirst + kCaptureStep - 1) / kCaptureStep * kCaptureStep + kCaptureFirst; };

  // While a name is typed (the entry's clock shows at the top right), the
  // ring's near letters stand in an arc over the winner's head, and none of its
  // far letters, which would show mirrored in a band below that arc (over the
  // head too), is drawn.
  int typing = 0;
  for (int n = firstCapturedFrom(rings[0]); n < savedAt; n += kCaptureStep) {
    const Picture p = capture(n);
    if (p.commonColour(560, 24, 624, 56) == 0) continue;  // no clock: not typing
    ++typing;
    const uint32_t letters = p.commonColour(140, 150, 240, 200);
    ASSERT_NE(letters, 0u) << "flip " << n << ": no near letters";
    EXPECT_GT(p.count(letters, 140, 150, 240, 200), 100) << "flip " << n;
    EXPECT_EQ(p.count(letters, 230, 200, 410, 232), 0) << "flip " << n << ": far letters shown";
  }
  EXPECT_GT(typing, 20);

  // No certification runs after an arcade game: the scene change passes on to
  // the opening, whose first picture comes up near-white (most of the screen
  // in one light grey) within a few frames of the save.
  auto nearWhite = [](const Picture& p) {
    std::map<uint32_t, int> n;
    for (uint32_t c : p.rgb) ++n[c];
    for (const auto& [c, k] : n) {
      if (k > 640 * 480 / 2) return ((c >> 16) & 0xFF) >= 160 && ((c >> 8) & 0xFF) >= 160 && (c & 0xFF) >= 160;
    }
    return false;
  };
  int light = -1;
  for (int n = firstCapturedFrom(savedAt + 1); n <= savedAt + 24 && light < 0; n += kCaptureStep) {
    if (nearWhite(capture(n))) light = n;
  }
  EXPECT_GE(light, 0) << "no opening picture within 24 flips of the entry's save (flip " << savedAt << ")";
}

}  // namespace
