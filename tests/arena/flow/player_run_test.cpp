// What a player sees of the real program: arena run headless on the generated
// data set with scripted keys (player 1's keyboard set: W S A D for the
// directions, V G H for A B C, Z for Start), its flips captured and looked at.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/arena/dataset.h"
#include "content/arena/pc_overlay_art.h"
#include "content/arena/writers.h"
#include "platform/ddraw/testing.h"
#include "tests/support/process.h"

namespace {

using namespace testsupport;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0x00RRGGBB
  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
  // The pixels of row y that differ from the other picture's.
  int rowDifference(const Picture& o, int y) const {
    int n = 0;
    for (int x = 0; x < width; ++x) n += at(x, y) != o.at(x, y);
    return n;
  }
};

// Whether the picture shows the caption `art` (a picture record: its size
// word, then 8-bit pixels, 0 transparent) with its top left corner at (x, y):
// every opaque pixel of one colour index shows one colour, and the caption's
// colours are not all one (a backdrop behind an absent caption varies, or is
// flat).
bool showsCaption(const Picture& p, const content::arena::PictureRecord& art, int x, int y) {
  const int w = art[0] | art[1] << 8, h = art[2] | art[3] << 8;
  std::map<uint8_t, uint32_t> colourOf;
  std::map<uint32_t, int> colours;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const uint8_t index = art[4 + static_cast<size_t>(j) * w + i];
      if (index == 0 || x + i >= p.width || y + j >= p.height) continue;
      const uint32_t c = p.at(x + i, y + j);
      auto [it, fresh] = colourOf.emplace(index, c);
      if (!fresh && it->second != c) return false;
      ++colours[c];
    }
  }
  return colours.size() >= 2;
}

// Whether the headings in rows [y0, y1) of a menu screen stand on plates:
// every pixel of the text colour there has only that colour or black beside
// it, left and right, none of the picture behind the menu. Counts the text
// pixels into *seen.
bool headingsOnPlates(const Picture& p, int y0, int y1, uint32_t text, int* seen) {
  constexpr uint32_t kBlack = 0x000000;
  *seen = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = 1; x < p.width - 1; ++x) {
      if (p.at(x, y) != text) continue;
      ++*seen;
      for (int dx : {-1, 1}) {
        const uint32_t c = p.at(x + dx, y);
        if (c != text && c != kBlack) return false;
      }
    }
  }
  return true;
}

std::string tap(int frame, const char* key) { return "f" + std::to_string(frame) + " key " + key + "\n"; }

// Title: Start; mode select: A (ARCADE); select: A takes the first fighter.
std::string arcadeStart() { return tap(60, "Z") + tap(70, "V") + tap(120, "V"); }

class PlayerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(copyOfWrittenFolder("arena", game_.path(), content::arena::writeDataSet, &error)) << error;
    const std::string program = game_.file("arena");
    writeFile(program, readFile(binPath("arena")));
    chmod(program.c_str(), 0755);
  }
  // Runs the program for `frames` idle turns with the script, capturing the
  // flips of `capture` (PLAT_CAPTURE's list) into a folder of their own.
  RunResult play(const std::string& script, int frames, const std::string& capture, const std::string& tag = "run") {
    writeFile(game_.file(tag + ".input"), script);
    shots_ = game_.file(tag + ".shots");
    mkdir(shots_.c_str(), 0755);
    log_ = game_.file(tag + ".log");
    RunOptions o;
    o.cwd = game_.path();
    o.timeoutSeconds = 240;
    o.env = {{"PLAT_BACKEND", "headless"},          {"PLAT_REGISTRY", registry_.path()},
             {"PLAT_FRAMES", std::to_string(frames)}, {"PLAT_INPUT", game_.file(tag + ".input")},
             {"PLAT_LOG", log_},                      {"PLAT_CAPTURE", shots_ + ":" + capture}};
    o.unsetEnv = {"PLAT_FAIL", "PLAT_CD"};
    const std::string program = game_.file("arena");
    return run(program, {program}, o);
  }
  Picture shot(int flip) const {
    char name[32];
    std::snprintf(name, sizeof name, "/flip-%06d.png", flip);
    Picture p;
    EXPECT_TRUE(plat::ddraw::testing::readPng(shots_ + name, &p.width, &p.height, &p.rgb)) << shots_ << name;
    if (p.width != 640 || p.height != 480) p = Picture{640, 480, std::vector<uint32_t>(640 * 480, 0)};
    return p;
  }
  void settings(const std::string& ini) { writeFile(game_.file("kvpc.ini"), ini); }
  // A save file whose options make short matches: one round to win, 10-second
  // rounds, the lowest life.
  void shortMatches() {
    content::arena::SaveRecordDesc save;
    save.options[0] = 0;
    save.options[12] = 0;
    save.options[1] = 0;
    save.options[2] = 0;
    save.options[3] = 1;
    save.options[17] = 3;
    const content::arena::Bytes bytes = content::arena::writeSaveRecord(save);
    writeFile(game_.file("KV_PRAVO_01"), std::string(bytes.begin(), bytes.end()));
  }
  // The flips at which the last run's log saw a line holding `what`.
  std::vector<int> flipsOf(const std::string& what) const { return flipsOfLines(log_, what); }

  TempDir game_{"arenaplayer"}, registry_{"arenaplayerreg"};
  std::string shots_, log_;
};

TEST_F(PlayerRun, TheRingFloorIsDrawnTexturedOrFlatAsTheStageTextureOptionSays) {
  // The same moment of round 1's introduction, the camera wide, once with the
  // stage texture on and once off: the two pictures differ on the ring and
  // nowhere else. Above the ring (sky, backdrop, interface) and in front of its
  // near edge (the ground outside the ring) they are the same.
  constexpr int kFlip = 200;
  Picture pictures[2];
  const char* const words[2] = {"ON", "OFF"};
  for (int i = 0; i < 2; ++i) {
    settings(std::string("[Option]\nStageTex=") + words[i] + "\n");
    RunResult r = play(arcadeStart(), kFlip + 10, std::to_string(kFlip), words[i]);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    pictures[i] = shot(kFlip);
  }
  int first = -1, last = -1, differing = 0;
  for (int y = 0; y < 480; ++y) {
    const int n = pictures[0].rowDifference(pictures[1], y);
    if (n == 0) continue;
    if (first < 0) first = y;
    last = y;
    differing += n;
  }
  ASSERT_GT(differing, 640 * 10) << "the stage texture option changes nothing on the picture";
  EXPECT_GT(first, 240) << "a difference above the horizon";
  EXPECT_LT(last, 460) << "the ring's near edge is not in the picture";
}

TEST_F(PlayerRun, AnOrdinaryRoundIsCalledByItsNumber) {
  // Round 1's introduction shows "SET 1" at the top, not the sudden death's
  // caption of the deciding round.
  RunResult r = play(arcadeStart(), 210, "200");
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Picture p = shot(200);
  const content::arena::OverlayArt& art = content::arena::builtinOverlayArt();
  EXPECT_TRUE(showsCaption(p, art.set, 259, 102));
  EXPECT_TRUE(showsCaption(p, art.digits[1], 350, 102));
  EXPECT_FALSE(showsCaption(p, art.big[12], 152, 377)) << "the sudden death's caption in round 1";
}

TEST_F(PlayerRun, TheOptionScreensShowNoHiddenRowAndTheirHeadingsOverThePicture) {
  // Title: Start; mode select: Down Down (OPTION), A: the option screen (flip
  // 150); then Down eight times (VS RECORDS) and A: the versus records (flip
  // 240). Both stand over the title picture, whose logo crosses the top.
  std::string script = tap(60, "Z") + tap(70, "S") + tap(76, "S") + tap(82, "V");
  for (int i = 0; i < 8; ++i) script += tap(160 + 6 * i, "S");
  script += tap(220, "V");
  RunResult r = play(script, 260, "150,250");
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  constexpr uint32_t kText = 0xF8F8F8;  // the menu's normal text
  const Picture options = shot(150);
  // Nothing between the VS RECORDS label (its letters end at y 388) and the
  // EXIT label (from y 425), where the hidden pad-mode row is blanked.
  int ink = 0;
  for (int y = 390; y < 424; ++y) {
    for (int x = 0; x < 320; ++x) ink += options.at(x, y) == kText;
  }
  EXPECT_EQ(ink, 0) << "the hidden row shows";
  // The headings (OPTION, 1P and 2P; the records' title, legend and fighter
  // codes) in the top 84 rows, across the logo.
  int seen = 0;
  EXPECT_TRUE(headingsOnPlates(options, 0, 84, kText, &seen)) << "the picture shows through the headings";
  EXPECT_GT(seen, 200);
  const Picture records = shot(250);
  EXPECT_TRUE(headingsOnPlates(records, 0, 84, kText, &seen)) << "the picture shows through the records' headings";
  EXPECT_GT(seen, 1000);
}

TEST_F(PlayerRun, TheVersusRecordsLabelEveryFighterAndHeadTheSumsOnTheirLine) {
  // The versus records table (the option screen's VS RECORDS row) with the
  // boss locked (eight fighters) and unlocked (nine). Its rows and columns are
  // the fighters: each row label is three letters, one label unlike another,
  // and the SUM head stands on the line of the fighters' column heads. A
  // locked boss has neither label nor column head.
  constexpr uint32_t kText = 0xF8F8F8;
  // The screen rows of text line n (the menu's 224 lines over 480).
  auto lineTop = [](int n) { return n * 8 * 15 / 7; };
  auto inkRows = [&](const Picture& p, int x0, int x1, int y0, int y1) {
    std::vector<int> rows;
    for (int y = y0; y < y1; ++y) {
      bool ink = false;
      for (int x = x0; x < x1 && !ink; ++x) ink = p.at(x, y) == kText;
      if (ink) rows.push_back(y);
    }
    return rows;
  };
  // The label left of the counts of row w (columns 3-6): its ink, and the
  // number of letters in it (runs of columns with ink).
  auto label = [&](const Picture& p, int w, int* letters) {
    std::vector<uint32_t> ink;
    *letters = 0;
    bool inLetter = false;
    for (int x = 36; x < 84; ++x) {
      bool any = false;
      for (int y = lineTop(2 * w + 6); y < lineTop(2 * w + 7); ++y) {
        const bool on = p.at(x, y) == kText;
        ink.push_back(on);
        any = any || on;
      }
      *letters += any && !inLetter;
      inLetter = any;
    }
    return ink;
  };
  std::string script = tap(60, "Z") + tap(70, "S") + tap(76, "S") + tap(82, "V");
  for (int i = 0; i < 8; ++i) script += tap(160 + 6 * i, "S");
  script += tap(220, "V");
  for (const int fighters : {8, 9}) {
    SCOPED_TRACE(fighters);
    content::arena::SaveRecordDesc save;
    save.flag228 = fighters == 9;  // the boss unlocked
    const content::arena::Bytes bytes = content::arena::writeSaveRecord(save);
    writeFile(game_.file("KV_PRAVO_01"), std::string(bytes.begin(), bytes.end()));
    RunResult r = play(script, 260, "250", "boss" + std::to_string(fighters));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Picture p = shot(250);
    // Column heads on line 4: the first eight fighters' (columns 7-38) and
    // SUM over the sums (columns 44-47) in the same screen rows.
    const std::vector<int> heads = inkRows(p, 84, 468, lineTop(3), lineTop(6));
    ASSERT_FALSE(heads.empty()) << "no column heads";
    EXPECT_EQ(heads.front(), lineTop(4));
    EXPECT_EQ(inkRows(p, 528, 580, lineTop(3), lineTop(6)), heads) << "SUM is not on the column heads' line";
    EXPECT_EQ(inkRows(p, 468, 504, lineTop(4), lineTop(5)).empty(), fighters == 8) << "the ninth column head";
    std::set<std::vector<uint32_t>> labels;
    for (int w = 0; w < 9; ++w) {
      int letters = 0;
      const std::vector<uint32_t> ink = label(p, w, &letters);
      EXPECT_EQ(letters, w < fighters ? 3 : 0) << "row " << w << "'s label";
      if (w < fighters) labels.insert(ink);
    }
    EXPECT_EQ(labels.size(), size_t(fighters)) << "two rows have one label";
  }
}

TEST_F(PlayerRun, TheVersusRecordsRuleBeforeTheSumsShowsAtBothResolutions) {
  // A vertical line between the last fighter's column and the sums, through
  // every row of the table, at 640 x 480 and at 320 x 240 (where the table's
  // cells are narrowed to 3/4 and lose one pixel column in four).
  constexpr uint32_t kText = 0xF8F8F8;
  auto ruleShows = [&](const Picture& p, int scale) {
    // Columns 38-43, lines 6-21 of the menu map.
    const int x0 = 38 * 6 * scale, x1 = 44 * 6 * scale;
    const int y0 = 6 * 8 * 17 * scale / 16, y1 = 22 * 8 * 17 * scale / 16;
    for (int x = x0; x < x1; ++x) {
      bool whole = true;
      for (int y = y0; y < y1 && whole; ++y) whole = p.at(x, y) == kText;
      if (whole) return true;
    }
    return false;
  };
  std::string options = tap(70, "S") + tap(76, "S") + tap(82, "V");
  for (int i = 0; i < 8; ++i) options += tap(160 + 6 * i, "S");
  RunResult r = play(tap(60, "Z") + options + tap(220, "V"), 260, "250", "full");
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(ruleShows(shot(250), 2)) << "at 640 x 480";

  // Half resolution: chosen in a fight (F6, RIGHT, F6), then F8 RESTART, YES;
  // from the title that follows (by the clock: about 20 s in) the same road.
  std::string script = arcadeStart() + tap(340, "F6") + tap(346, "RIGHT") + tap(352, "F6") + tap(420, "F8") +
                       tap(426, "LEFT") + tap(432, "RETURN");
  const int at[] = {20600, 20900, 21100, 21300, 22500, 22700, 22900, 23100, 23300, 23500, 23700, 23900, 24500};
  const char* const keys[] = {"Z", "S", "S", "V", "S", "S", "S", "S", "S", "S", "S", "S", "V"};
  for (size_t i = 0; i < sizeof at / sizeof at[0]; ++i) script += std::to_string(at[i]) + "ms key " + keys[i] + "\n";
  r = play(script, 1000, "880", "half");
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Picture half;
  ASSERT_TRUE(plat::ddraw::testing::readPng(shots_ + "/flip-000880.png", &half.width, &half.height, &half.rgb));
  ASSERT_EQ(half.width, 320) << "not at half resolution";
  ASSERT_GT(flipsOf("fileopen name=\"VS_CG.BIN\"").size(), 0u) << "no option screen";
  EXPECT_TRUE(ruleShows(half, 1)) << "at 320 x 240";
}

TEST_F(PlayerRun, TheOptionScreensCursorShowsOnTheSpecialRowAndNowhereElse) {
  // The pixels of one colour in the box of the SPECIAL label (the option
  // screen's last row, at the bottom left).
  auto inkOfSpecial = [](const Picture& p, uint32_t colour) {
    int n = 0;
    for (int y = 445; y < 475; ++y) {
      for (int x = 40; x < 160; ++x) n += p.at(x, y) == colour;
    }
    return n;
  };
  constexpr uint32_t kText = 0xF8F8F8, kCursor = 0xF8F800;  // a label, the cursor row's label
  const std::string optionScreen = tap(64, "Z") + tap(74, "S") + tap(80, "S") + tap(86, "V");

  // The picture's frame line below the label (rows 464-465) stays whole, locked
  // (the label in black) or not: the label does not cut into it.
  auto lineCut = [](const Picture& p) {
    int n = 0;
    for (int y = 464; y < 466; ++y) {
      for (int x = 16; x < 624; ++x) n += p.at(x, y) != p.at(16, y);
    }
    return n;
  };

  // Locked: the row cannot be reached, and its label shows in neither colour.
  RunResult r = play(optionScreen, 160, "150", "locked");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Picture locked = shot(150);
  EXPECT_EQ(inkOfSpecial(locked, kText) + inkOfSpecial(locked, kCursor), 0) << "a locked SPECIAL row shows";
  EXPECT_EQ(lineCut(locked), 0) << "the locked SPECIAL label cuts the frame line";

  // Y pressed five times on the title unlocks the row. The cursor starts on
  // LIFE (flip 150), goes down to SPECIAL (flip 235), into SPECIAL CONFIG and
  // back by Start (flip 380), and up to EXIT (flip 430). Down stops on the
  // last row, so two more presses than rows change nothing.
  std::string script;
  for (int i = 1; i <= 5; ++i) script += tap(40 + 4 * i, "Y");
  script += optionScreen;
  for (int i = 0; i < 14; ++i) script += tap(160 + 5 * i, "S");
  script += tap(240, "V") + tap(300, "Z") + tap(400, "W");
  r = play(script, 440, "150,235,380,430", "unlocked");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  struct Case {
    int flip;
    bool onSpecial;
  };
  for (const Case& c : {Case{150, false}, Case{235, true}, Case{380, true}, Case{430, false}}) {
    SCOPED_TRACE(c.flip);
    const Picture p = shot(c.flip);
    EXPECT_EQ(inkOfSpecial(p, kCursor) > 100, c.onSpecial) << "the SPECIAL label's highlight";
    EXPECT_EQ(inkOfSpecial(p, kText) > 100, !c.onSpecial) << "the SPECIAL label's plain colour";
    EXPECT_EQ(lineCut(p), 0) << "the SPECIAL label cuts the frame line";
  }
}

TEST_F(PlayerRun, TheCertificationScreenHasNoStrayPixelsAtItsRightEdge) {
  // The ranking mode: on the title, Start with Up, A, B, C, L and R held
  // unlocks it; the mode select's sixth entry; A takes the first fighter. The
  // player does nothing and loses, and the certification result follows.
  std::string script;
  for (const char* key : {"W", "V", "G", "H", "TAB"}) script += std::string("f50 keydown ") + key + "\n";
  script += "f56 keydown Z\n";
  for (const char* key : {"Z", "W", "V", "G", "H", "TAB"}) script += std::string("f60 keyup ") + key + "\n";
  for (int i = 1; i <= 5; ++i)
    script += "f" + std::to_string(100 + 8 * i) + " keydown S\nf" + std::to_string(103 + 8 * i) + " keyup S\n";
  script += "f160 keydown V\nf163 keyup V\nf220 keydown V\nf223 keyup V\n";
  constexpr int kFrames = 3200, kFirst = 2000, kEvery = 50;
  std::string captures;
  for (int n = kFirst; n <= kFrames; n += kEvery) captures += (captures.empty() ? "" : ",") + std::to_string(n);
  RunResult r = play(script, kFrames, captures);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<int> result = flipsOf("fileopen name=\"danidata.bin\"");
  ASSERT_FALSE(result.empty()) << "no certification result";
  const int flip = (result[0] + 2 * kEvery) / kEvery * kEvery;
  ASSERT_GE(flip, kFirst);
  ASSERT_LE(flip, kFrames);
  // The screen's picture ends in a frame whose colours at the right edge are
  // the colours just left of it (the background and the border): nothing else
  // may stand in the last 14 columns.
  const Picture p = shot(flip);
  std::map<uint32_t, int> inner;
  for (int y = 0; y < 480; ++y) {
    for (int x = 560; x < 626; ++x) ++inner[p.at(x, y)];
  }
  int stray = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 626; x < 640; ++x) stray += inner.count(p.at(x, y)) == 0;
  }
  EXPECT_EQ(stray, 0) << "flip " << flip << ": pixels of other colours at the right edge";
}

TEST_F(PlayerRun, TheSelectScreenHasNoStrayPixelsAboveTheSlotRow) {
  // Title: Start; mode select: A: the character select from about flip 100.
  RunResult r = play(tap(60, "Z") + tap(70, "V"), 130, "110");
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Picture p = shot(110);
  // The slot pictures' first corners, (35 + 72 s, 308): each is the backdrop
  // there, as the pixels above and below it (slots 1-3 lie under player 1's
  // panel, whose picture may vary there).
  for (int s : {0, 4, 5, 6, 7}) {
    const int x = 35 + 72 * s;
    SCOPED_TRACE(s);
    EXPECT_EQ(p.at(x, 308), p.at(x, 307));
    EXPECT_EQ(p.at(x, 308), p.at(x, 309));
  }
}

TEST_F(PlayerRun, StartedThroughALinkItKeepsItsSettingsBesideTheLink) {
  // As the README starts it: a link to the built program in the game folder.
  // Its settings file is the one beside the link, read (the stage texture set
  // ON here stays ON) and written back whole at the end; the real program's
  // folder is left alone.
  const std::string program = game_.file("arena");
  std::remove(program.c_str());
  ASSERT_EQ(symlink(binPath("arena").c_str(), program.c_str()), 0);
  const std::string real = binPath("arena");
  const std::string besideReal = real.substr(0, real.rfind('/')) + "/kvpc.ini";
  const bool existed = fileExists(besideReal);
  const std::string before = existed ? readFile(besideReal) : "";
  settings("[Option]\nStageTex=ON\n");
  RunResult r = play("", 40, "1");
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string ini = readFile(game_.file("kvpc.ini"));
  EXPECT_NE(ini.find("StageTex=ON"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[KeyConfig1]"), std::string::npos) << ini;
  EXPECT_EQ(fileExists(besideReal), existed);
  if (existed) {
    EXPECT_EQ(readFile(besideReal), before);
  }
}

// The ink of an art picture (its texels of the colour indices `inks`) as
// the full-size picture `full` shows it at (fx, fy), and how much of it the
// half-size picture `half` loses at (hx, hy): every ink texel must still show
// ink in the half-size pixel it falls into.
struct InkCount {
  int full = 0, lost = 0;
};
InkCount inkAtBothSizes(const content::arena::Picture8& art, const std::vector<uint8_t>& inks, const Picture& full,
                        int fx, int fy, const Picture& half, int hx, int hy) {
  auto isInk = [&](int x, int y) { return std::find(inks.begin(), inks.end(), art.get(x, y)) != inks.end(); };
  std::vector<uint32_t> colours;
  for (int y = 0; y < art.height; ++y) {
    for (int x = 0; x < art.width; ++x) {
      const uint32_t c = full.at(fx + x, fy + y);
      if (isInk(x, y) && std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    }
  }
  InkCount n;
  for (int y = 0; y < art.height; ++y) {
    for (int x = 0; x < art.width; ++x) {
      if (!isInk(x, y)) continue;
      ++n.full;
      const uint32_t c = half.at(hx + x / 2, hy + y / 2);
      n.lost += std::find(colours.begin(), colours.end(), c) == colours.end();
    }
  }
  return n;
}

TEST_F(PlayerRun, TheFightLabelsStayWholeAt320x240) {
  // A fight frame at 640 x 480, and one after F6 switched the resolution to
  // LOW (320 x 240, everything drawn at half size): the TIME label over the
  // timer and player 1's name plate keep all their strokes.
  const std::string start = arcadeStart();
  RunResult r = play(start, 410, "400", "high");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Picture high = shot(400);
  r = play(start + tap(340, "F6") + tap(346, "RIGHT") + tap(352, "F6"), 410, "400", "low");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(plat::ddraw::testing::readPng(shots_ + "/flip-000400.png", &w, &h, &rgb));
  ASSERT_EQ(w, 320) << "the resolution did not change";
  const Picture low{w, h, rgb};
  const content::arena::OverlayArt& art = content::arena::builtinOverlayArt();
  constexpr uint8_t kWhite = 11, kLightBlue = 20;
  const InkCount label = inkAtBothSizes(art.frameCentre, {kWhite, kLightBlue}, high, 304, 4, low, 152, 2);
  EXPECT_GT(label.full, 40);
  EXPECT_EQ(label.lost, 0) << "TIME loses strokes at half size";
  content::arena::Picture8 plate;
  plate.width = content::arena::kNamePlateWidth;
  plate.height = content::arena::kNamePlateHeight;
  plate.pixels.assign(art.namePlates[0].begin(), art.namePlates[0].end());  // RENKO, player 1
  const InkCount name = inkAtBothSizes(plate, {kWhite, kLightBlue}, high, 16, 49, low, 8, 24);
  EXPECT_GT(name.full, 40);
  EXPECT_EQ(name.lost, 0) << "the name loses strokes at half size";
}

TEST_F(PlayerRun, TheTitlesLegalLineStaysWholeAt320x240) {
  // The title at 640 x 480 from a fresh start, and the title that follows F8
  // RESTART from a fight switched to LOW (F6): the legal line under PRESS
  // START BUTTON keeps all its strokes at half size.
  RunResult r = play("", 70, "60", "high");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Picture high = shot(60);
  r = play(arcadeStart() + tap(340, "F6") + tap(346, "RIGHT") + tap(352, "F6") + tap(420, "F8") + tap(426, "LEFT") +
               tap(432, "RETURN"),
           760, "750", "low");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(plat::ddraw::testing::readPng(shots_ + "/flip-000750.png", &w, &h, &rgb));
  ASSERT_EQ(w, 320) << "the resolution did not change";
  ASSERT_GT(flipsOf("fileopen name=\"title_eg.bmp\"").size(), 0u) << "no title after the restart";
  const Picture low{w, h, rgb};
  const content::arena::PictureRecord& record = content::arena::builtinOverlayArt().menu[13];
  content::arena::Picture8 legal;
  legal.width = record[0] | record[1] << 8;
  legal.height = record[2] | record[3] << 8;
  legal.pixels.assign(record.begin() + 4, record.end());
  constexpr uint8_t kWhite = 11, kLightBlue = 20;
  const InkCount line = inkAtBothSizes(legal, {kWhite, kLightBlue}, high, 182, 445, low, 91, 222);
  EXPECT_GT(line.full, 200);
  EXPECT_EQ(line.lost, 0) << "the legal line loses strokes at half size";
}

TEST_F(PlayerRun, TheTeamOrderCaptionStaysWholeAt320x240) {
  // Team battle, PLAYER VS CPU, 3 ON 3, chosen by hand: the blinking CHANGE
  // THE ORDER caption over player 1's list, at 640 x 480 and, after a fight
  // switched to LOW (F6) and F8 RESTART, at 320 x 240: every stroke of its
  // words shows at half size.
  const int kTeam[][2] = {{60, 'Z'},  {90, 'S'},  {100, 'S'}, {110, 'S'}, {130, 'V'}, {200, 'S'},
                          {220, 'V'}, {260, 'V'}, {300, 'V'}, {340, 'V'}, {400, 'V'}, {430, 'D'},
                          {440, 'V'}, {470, 'D'}, {480, 'V'}, {560, 'V'}};
  auto team = [&](int shift) {
    std::string s;
    for (const auto& k : kTeam) s += tap(k[0] + shift, std::string(1, static_cast<char>(k[1])).c_str());
    return s;
  };
  const std::string file = readFile(game_.file("teamdata.bin"));
  constexpr uint32_t kCaption = 832840;
  constexpr int kW = 192, kH = 16, kX = 17, kY = 106;
  ASSERT_GE(file.size(), kCaption + kW * kH);
  content::arena::Picture8 caption;
  caption.width = kW;
  caption.height = kH;
  caption.pixels.assign(file.begin() + kCaption, file.begin() + kCaption + kW * kH);
  constexpr uint8_t kInk = 227;
  auto flips = [](int first, int count) {
    std::string s;
    for (int f = first; f < first + count; ++f) s += (s.empty() ? "" : ",") + std::to_string(f);
    return s;
  };

  RunResult r = play(team(0), 720, flips(680, 30), "high");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A flip that shows the caption: its ink all one colour.
  Picture high;
  for (int f = 680; f < 710 && high.width == 0; ++f) {
    const Picture p = shot(f);
    std::set<uint32_t> colours;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (caption.get(x, y) == kInk) colours.insert(p.at(kX + x, kY + y));
      }
    }
    if (colours.size() == 1) high = p;
  }
  ASSERT_GT(high.width, 0) << "no caption at 640 x 480";

  r = play(arcadeStart() + tap(340, "F6") + tap(346, "RIGHT") + tap(352, "F6") + tap(420, "F8") + tap(426, "LEFT") +
               tap(432, "RETURN") + team(720),
           1420, flips(1380, 30), "low");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int best = -1, full = 0;
  for (int f = 1380; f < 1410; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "/flip-%06d.png", f);
    Picture low;
    if (!plat::ddraw::testing::readPng(shots_ + name, &low.width, &low.height, &low.rgb)) continue;
    ASSERT_EQ(low.width, 320) << "the resolution did not change";
    const InkCount n = inkAtBothSizes(caption, {kInk}, high, kX, kY, low, kX / 2, kY / 2);
    if (best < 0 || n.lost < best) best = n.lost, full = n.full;
  }
  ASSERT_GE(best, 0) << "no flip at 320 x 240";
  EXPECT_GT(full, 100);
  EXPECT_EQ(best, 0) << "the caption loses strokes at half size";
}

TEST_F(PlayerRun, TheOpeningAfterTheRankingShowsNoRingFloor) {
  // The attract runs on by itself: its fights, the ranking display over its
  // stage, then the opening again with the maker's logo. The logo is a picture
  // on a plain background; the ranking's ring floor must not go on being drawn
  // over its lower part.
  constexpr int kFrames = 2600, kFirst = 1000, kEvery = 10;
  std::string captures;
  for (int n = kFirst; n <= kFrames; n += kEvery) captures += (captures.empty() ? "" : ",") + std::to_string(n);
  RunResult r = play("", kFrames, captures);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int logo = -1;
  for (int f : flipsOf("fileopen name=\"zelk.bmp\"")) {
    if (f >= kFirst) logo = f;
  }
  ASSERT_GT(logo, 0) << "no opening after the first attract";
  // Some 40 flips on, the logo fades in from white: every pixel below the
  // letters shows the background's colour, as the top left corner does.
  const int flip = (logo + 40 + kEvery - 1) / kEvery * kEvery;
  ASSERT_LE(flip, kFrames);
  const Picture p = shot(flip);
  const uint32_t background = p.at(4, 4);
  int others = 0;
  for (int y = 400; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) others += p.at(x, y) != background;
  }
  EXPECT_EQ(others, 0) << "flip " << flip << ": the lower part of the logo is drawn over";
}

TEST_F(PlayerRun, TheAttractAfterATeamBattleHasTheAttractsPalette) {
  // The attract's first scene (the ending played as attract, which opens
  // enddata.bin) from a fresh start, as the reference: which flips come how
  // long after that file was opened.
  shortMatches();
  RunResult fresh = play("", 400, "1", "fresh");
  ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
  const std::vector<int> freshEnding = flipsOf("fileopen name=\"enddata.bin\"");
  ASSERT_FALSE(freshEnding.empty());

  // A computer-against-computer team battle of three (the mode select's fourth
  // entry; CPU vs CPU, three on three, recover life; C confirms every board),
  // to its end and the soft reset, and on into the attract. The teams are
  // drawn from the calendar time, so the battle's length varies (its attract
  // came between flips 3300 and 5100 in trials): every 25th flip is captured.
  constexpr int kTeamFrames = 9000;
  std::string script = tap(60, "Z") + tap(70, "S") + tap(76, "S") + tap(82, "S") + tap(88, "V") + tap(150, "S") +
                       tap(156, "S") + tap(162, "H") + tap(200, "H") + tap(240, "H");
  for (int f = 400; f < 8000; f += 60) script += tap(f, "H");
  std::string captures;
  for (int n = 1000; n <= kTeamFrames; n += 25) captures += (captures.empty() ? "" : ",") + std::to_string(n);
  RunResult team = play(script, kTeamFrames, captures, "team");
  ASSERT_FALSE(team.timedOut);
  ASSERT_EQ(team.exitCode, 0) << team.err;
  const std::vector<int> board = flipsOf("fileopen name=\"teamdata.bin\"");
  ASSERT_EQ(board.size(), 1u) << "no team battle";
  int ending = -1;
  for (int f : flipsOf("fileopen name=\"enddata.bin\"")) {
    if (f > board[0] && ending < 0) ending = f;
  }
  ASSERT_GT(ending, 0) << "no attract after the team battle";
  ASSERT_GE(ending, 1000);

  // The same moment of the attract's first scene on both roads (the first
  // captured flip some 20 flips into it): the same picture but for the band of
  // the round markers, which the last bout leaves to the attract.
  const int flip = (ending + 20) / 25 * 25 + 25;
  ASSERT_LE(flip, kTeamFrames);
  const Picture afterTeam = shot(flip);
  const int referenceFlip = freshEnding[0] + (flip - ending);
  RunResult again = play("", 400, std::to_string(referenceFlip), "fresh");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  const Picture reference = shot(referenceFlip);
  int differing = 0;
  for (int y = 0; y < 480; ++y) {
    if (y < 40 || y >= 72) differing += afterTeam.rowDifference(reference, y);
  }
  EXPECT_EQ(differing, 0) << "the attract after the team battle (flip " << flip
                          << ") differs from a fresh one (flip " << referenceFlip << ")";
}

TEST_F(PlayerRun, TheTeamSelectShowsItsPromptWholeAndTheOrderCursor) {
  // A team battle of three against the computer, chosen by hand (the mode
  // select's fourth entry; PLAYER VS CPU, 3 ON 3, RECOVER LIFE, MANUAL SELECT):
  // three faces taken, the team-complete prompt shown (flip 520) and
  // confirmed; then the order change, its cursor moved down once (flips
  // 680-683) and twice more, to the OK place under the list (flips 800-803).
  std::string script = tap(60, "Z") + tap(90, "S") + tap(100, "S") + tap(110, "S") + tap(130, "V") + tap(200, "S") +
                       tap(220, "V") + tap(260, "V") + tap(300, "V") + tap(340, "V") + tap(400, "V") + tap(430, "D") +
                       tap(440, "V") + tap(470, "D") + tap(480, "V") + tap(560, "V") + tap(640, "S") + tap(700, "S") +
                       tap(760, "S");
  RunResult r = play(script, 820, "520,680,681,682,683,800,801,802,803");
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(flipsOf("fileopen name=\"teamdata.bin\"").size(), 1u) << "no team battle";

  // The prompt is one word: the ink of its word picture (128 x 32 at (144,
  // 310), over its plate at (136, 312)) and no other ink round it.
  const std::string team = readFile(game_.file("teamdata.bin"));
  ASSERT_GE(team.size(), 733648u + 128 * 32);
  constexpr uint8_t kInk = 227;
  auto wordInk = [&](int x, int y) {
    const int i = x - 144, j = y - 310;
    return i >= 0 && i < 128 && j >= 0 && j < 32 && static_cast<uint8_t>(team[733648 + j * 128 + i]) == kInk;
  };
  const Picture prompt = shot(520);
  uint32_t ink = 0;
  for (int j = 0; j < 32 * 128 && ink == 0; ++j) {
    if (wordInk(144 + j % 128, 310 + j / 128)) ink = prompt.at(144 + j % 128, 310 + j / 128);
  }
  ASSERT_NE(ink, 0u) << "the prompt's word has no ink";
  auto count = [&](const Picture& p, int* missing, int* stray) {
    *missing = *stray = 0;
    for (int y = 306; y < 348; ++y) {
      for (int x = 130; x < 286; ++x) {
        const bool shown = p.at(x, y) == ink;
        *missing += wordInk(x, y) && !shown;
        *stray += !wordInk(x, y) && shown;
      }
    }
  };
  int missing = 0, stray = 0;
  count(prompt, &missing, &stray);
  EXPECT_EQ(missing, 0) << "the prompt's word is covered";
  EXPECT_EQ(stray, 0) << "other letters show in the prompt";
  // The order change shows the same prompt as its OK place (the cursor's
  // frame may share the ink's colour, so only the word is looked for).
  count(shot(800), &missing, &stray);
  EXPECT_EQ(missing, 0) << "the order change's OK place lacks the prompt's word";

  // The order cursor blinks (one flip in two) beside the member it stands on,
  // in the margin left of the name plates, and nowhere else on the list.
  struct Case {
    int flip;
    int row;  // 0-2 the members, 3 the OK place
  };
  const int rowTop[4] = {164, 201, 238, 313};
  for (const Case c : {Case{680, 1}, Case{800, 3}}) {
    int blinks[4] = {0, 0, 0, 0};
    for (int f = c.flip; f < c.flip + 3; ++f) {
      const Picture a = shot(f), b = shot(f + 1);
      for (int row = 0; row < 4; ++row) {
        for (int y = rowTop[row] + 4; y < rowTop[row] + 28; ++y) {
          for (int x = 137; x < 140; ++x) blinks[row] += a.at(x, y) != b.at(x, y);
        }
      }
    }
    for (int row = 0; row < 4; ++row) {
      if (row == c.row) {
        EXPECT_GT(blinks[row], 0) << "flip " << c.flip << ": no cursor on row " << row;
      } else {
        EXPECT_EQ(blinks[row], 0) << "flip " << c.flip << ": a cursor on row " << row;
      }
    }
  }
}

TEST_F(PlayerRun, TheComputersTeamStaysTheOneItDrewFromBoardToBout) {
  // PLAYER VS CPU, 3 ON 3, chosen by hand, one short round a bout. The
  // computer draws its members and order at random; whatever it drew, the
  // first pairing board's list of its team, the fighter it sends into the
  // first bout and its list on the board after that bout are one team in one
  // order.
  shortMatches();
  const std::string script = tap(60, "Z") + tap(90, "S") + tap(100, "S") + tap(110, "S") + tap(130, "V") +
                             tap(200, "S") + tap(220, "V") + tap(260, "V") + tap(300, "V") + tap(340, "V") +
                             tap(400, "V") + tap(430, "D") + tap(440, "V") + tap(470, "D") + tap(480, "V") +
                             tap(560, "V") + tap(640, "S") + tap(700, "S") + tap(760, "S") + tap(800, "V");
  // The first board, and every tenth flip after it.
  std::string capture = "840";
  for (int f = 900; f <= 4000; f += 10) capture += "," + std::to_string(f);
  RunResult r = play(script, 4200, capture);
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // The face on the computer's name plate of row m (team 2's list, plates at
  // (368, 161 + 37 m)), read against the plates of teamdata.bin: the one face
  // whose plate shows every colour index as one colour. The pixels that the
  // current-member and defeated marks (at x 360) may cover are left out.
  const std::string team = readFile(game_.file("teamdata.bin"));
  ASSERT_GE(team.size(), 912464u + 128 * 32);
  const uint32_t kPlates[8] = {912464, 900176, 904272, 896080, 891984, 883792, 887888, 879696};
  auto covered = [&](int i, int j) {
    return team[565312 + j * 144 + i + 8] != 0 || team[724432 + j * 144 + i + 8] != 0;
  };
  auto faceOnRow = [&](const Picture& p, int m) {
    int found = -1;
    for (int f = 0; f < 8; ++f) {
      std::map<uint8_t, uint32_t> colourOf;
      std::set<uint32_t> colours;
      bool same = true;
      for (int j = 0; j < 32 && same; ++j) {
        for (int i = 0; i < 128 && same; ++i) {
          const uint8_t index = static_cast<uint8_t>(team[kPlates[f] + j * 128 + i]);
          if (index == 0 || covered(i, j)) continue;
          const uint32_t c = p.at(368 + i, 161 + 37 * m + j);
          auto [it, fresh] = colourOf.emplace(index, c);
          same = fresh || it->second == c;
          colours.insert(c);
        }
      }
      if (same && colours.size() >= 2) {
        if (found >= 0) return -2;  // two plates fit: the picture tells nothing
        found = f;
      }
    }
    return found;
  };
  auto list = [&](int flip) {
    const Picture p = shot(flip);
    std::vector<int> faces;
    for (int m = 0; m < 3; ++m) faces.push_back(faceOnRow(p, m));
    return faces;
  };
  const std::vector<int> first = list(840);
  for (int f : first) ASSERT_GE(f, 0) << "no computer's list on the first board";

  // The bout's fighters' motions are loaded player 1's first, then player 2's
  // (the computer's).
  const std::vector<std::string> log = logLines(log_);
  const char* const kFiles[8] = {"MOT_RNK.BIN", "MOT_VUN.BIN", "MOT_OSK.BIN", "MOT_TAV.BIN",
                                 "MOT_HOL.BIN", "MOT_SRO.BIN", "MOT_LNN.BIN", "MOT_DNR.BIN"};
  std::vector<int> loaded;
  for (const std::string& l : log) {
    if (l.find("fileopen name=\"MOT_") == std::string::npos) continue;
    for (int f = 0; f < 8; ++f) {
      if (l.find(std::string("\"") + kFiles[f] + "\"") != std::string::npos) loaded.push_back(f);
    }
  }
  ASSERT_GE(loaded.size(), 2u) << "no bout";
  EXPECT_EQ(loaded[1], first[0]) << "the first bout is not against the first member of the computer's list";

  // The board after the bout: the team picture loaded a second time.
  const std::vector<int> boards = flipsOf("fileopen name=\"bankin_t.bmp\"");
  ASSERT_GE(boards.size(), 2u) << "no board after the first bout";
  const int after = (boards[1] + 29) / 10 * 10;
  ASSERT_LE(after, 4000) << "the first bout took too long";
  EXPECT_EQ(list(after), first) << "the computer's list changed over the bout";
}

}  // namespace
