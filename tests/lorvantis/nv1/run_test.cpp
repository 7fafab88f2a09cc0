// `patrolnv` as a real process, headless, in a folder made by the data-set generator:
// the program itself, and the shell with the game and the NV1 neighbours replaced by
// test doubles, driven by scripted input.
#include <dirent.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "content/formats/formats.h"
#include "content/lorvantis/background.h"
#include "content/lorvantis/plane_colours.h"
#include "platform/ddraw/testing.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

int filesIn(const std::string& folder) {
  int n = 0;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

class PatrolNvRun : public ::testing::Test {
 protected:
  void SetUp() override {
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), game_.path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
    options_.cwd = game_.path();
    options_.env = {{"PLAT_BACKEND", "headless"}, {"PLAT_REGISTRY", registry_.path()}, {"PLAT_LOG", log_}};
    options_.unsetEnv = {"PLAT_FRAMES", "PLAT_INPUT", "PLAT_FAIL", "PLAT_CD", "PLAT_CAPTURE", "PLAT_NV1_PORTS",
                         "PLAT_DESKTOP"};
    options_.timeoutSeconds = 300;  // a hang guard: a loaded machine runs the chip model slowly
  }
  RunResult launch(const char* program) { return run(binPath(program), {binPath(program)}, options_); }
  std::vector<std::string> lines(const std::string& kind) const { return logLines(log_, kind); }
  bool logged(const std::string& kind, const std::string& text) const {
    for (const std::string& l : lines(kind)) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The kinds-and-details of the log in order, each line from its kind on.
  std::vector<std::string> sequence(const std::vector<std::string>& texts) const {
    std::vector<std::string> out;
    for (const std::string& l : lines("")) {
      for (const std::string& t : texts) {
        if (l.find(t) != std::string::npos) out.push_back(t);
      }
    }
    return out;
  }

  TempDir game_{"patrolnv"};
  TempDir registry_{"reg"};
  TempDir logs_{"log"};
  TempDir captures_{"cap"};
  std::string log_ = logs_.file("log");
  RunOptions options_;
};

// The program starts on the chip model: the channel, the console, both window surfaces
// and the first flip (captured), the potentiometers and both pads, then the card's wave
// device with its 20 handles; then it goes on into the game: through the whole attract
// demo into the opening cut-scene, whose data set it reads (about a minute on the chip
// model).
TEST_F(PatrolNvRun, TheProgramStartsOnTheChipModelAndPlaysTheAttractIntoTheOpening) {
  options_.env["PLAT_CAPTURE"] = captures_.path() + ":1";
  options_.env["PLAT_FRAMES"] = "1800";
  options_.timeoutSeconds = 600;
  RunResult r = launch("patrolnv");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(logged("fileopen", "SCNADV1.BIN\" mode=r ok=1")) << "the opening's streets";
  EXPECT_TRUE(logged("fileopen", "ADV1PD.BIN\" mode=r ok=1")) << "the opening's models";
  const std::vector<std::string> start = {"channel open ok=1",  "name=\"CON:\" ok=1", "ok=1 handle=0x30000",
                                          "ok=1 handle=0x30001", "flip n=1",           "name=\"POT7:\" ok=1",
                                          "name=\"PAD0:\" ok=1", "name=\"PAD1:\" ok=1",
                                          "wave open handle=1 rate=7500 bits=16",
                                          "wave open handle=20 rate=7500 bits=8"};
  std::vector<std::string> seen = sequence(start);
  ASSERT_GE(seen.size(), start.size());
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + start.size()), start);
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(plat::ddraw::testing::readPng(captures_.file("flip-000001.png"), &w, &h, &rgb));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 400);
  for (uint32_t p : rgb) ASSERT_EQ(p, 0u);  // the first flip shows the cleared surface
}

// The capture's colour of a 0xRRGGBB colour drawn by the chip (five bits a component).
uint32_t shownColour(uint32_t rgb) {
  const uint32_t r = (rgb >> 19) & 31, g = (rgb >> 11) & 31, b = (rgb >> 3) & 31;
  return (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
}

// The first stage on the chip model as the player sees it: the street, the sky over it
// and the sea at its end are the stage's own pictures. The attract to the start screen,
// ARCADE, the stage select's time-out into the first stage, then its first stop.
TEST_F(PatrolNvRun, TheFirstStagesSkyAndSeaAreItsOwnPictures) {
  writeFile(logs_.file("input"),
            "f320 mousedown left\nf322 mouseup left\nf350 mousedown left\nf352 mouseup left\n"
            "f380 mousedown left\nf382 mouseup left\n");
  options_.env["PLAT_INPUT"] = logs_.file("input");
  options_.env["PLAT_FRAMES"] = "1560";
  options_.env["PLAT_CAPTURE"] = captures_.path() + ":1500";
  options_.timeoutSeconds = 600;
  RunResult r = launch("patrolnv");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(plat::ddraw::testing::readPng(captures_.file("flip-001500.png"), &w, &h, &rgb));
  ASSERT_EQ(w, 640);
  namespace cl = content::lorvantis;
  std::set<uint32_t> sky, sea;
  for (int s = 0; s < cl::kSkyShades; ++s) {
    const cl::Rgbx& c = cl::g_ColourTables->row[1].background[cl::kSkyFirstEntry + s];
    sky.insert(shownColour((uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue));
  }
  for (uint32_t c : lorv::kTextureColourRows[2].colour) sea.insert(shownColour(c));
  int black = 0, skyPixels = 0, seaPixels = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = rgb[static_cast<size_t>(y * w + x)] & 0xFFFFFF;
      if (y < h / 3) {
        black += p == 0;
        skyPixels += sky.count(p) != 0;
      }
      seaPixels += sea.count(p) != 0;
    }
  }
  // Between the streets' buildings the upper third of the screen is the sky picture,
  // black only in the texts' edges, and beyond the street the sea shows in its own
  // colours.
  EXPECT_LT(black, w * h / 3 / 50) << "black pixels in the upper third";
  EXPECT_GT(skyPixels, w * h / 3 / 5) << "the sky's colours in the upper third";
  EXPECT_GT(seaPixels, 1000) << "the sea's colours";
}

// The option screen's rows of labels stand over the title plane's name: on the chip
// model's darkening the name's letters are no brighter than the plane's own bands (seen
// down the screen's left edge, where no label or letter is), so that every label reads
// as it does over the bands. The attract to the start screen, its menu down to OPTION.
TEST_F(PatrolNvRun, TheOptionScreensLabelsStandOnATitleNoBrighterThanItsBands) {
  writeFile(logs_.file("input"),
            "f320 mousedown left\nf322 mouseup left\nf350 mousedown left\nf352 mouseup left\n"
            "f360 key Down\nf366 key Down\nf380 mousedown left\nf382 mouseup left\n");
  options_.env["PLAT_INPUT"] = logs_.file("input");
  options_.env["PLAT_FRAMES"] = "470";
  options_.env["PLAT_CAPTURE"] = captures_.path() + ":450";
  RunResult r = launch("patrolnv");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_TRUE(logged("state", "step=450 sys=14 ")) << "the option screen";
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(plat::ddraw::testing::readPng(captures_.file("flip-000450.png"), &w, &h, &rgb));
  auto brightness = [](uint32_t p) {
    return (299 * ((p >> 16) & 255) + 587 * ((p >> 8) & 255) + 114 * (p & 255)) / 1000;
  };
  uint32_t bands = 0;
  for (int y = 0; y < h; ++y) bands = std::max(bands, brightness(rgb[static_cast<size_t>(y * w + 4)]));
  ASSERT_GT(bands, 20u) << "the plane's bands";
  int labels = 0, brighter = 0;
  for (uint32_t p : rgb) {
    const uint32_t b = brightness(p);
    if (b >= 150) {
      ++labels;
    } else if (b > bands) {
      ++brighter;
    }
  }
  EXPECT_GT(labels, 2000) << "the labels";
  EXPECT_EQ(brighter, 0) << "pixels between the labels' and the bands' brightness";
}

// The real program: the game's road runs on the chip
// model from the boot through the maker logo to the attract, whose street the NV1
// drawing shows, and the end writes the NV1 build's 249-byte save file.
TEST_F(PatrolNvRun, TheGameRunsOnTheChipModelToTheAttract) {
  options_.env["PLAT_FRAMES"] = "600";
  options_.env["PLAT_CAPTURE"] = captures_.path() + ":80,150,550";
  RunResult r = launch("patrolnv");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(sequence({"fileopen name=\".\\\\CMN_PD.BIN\"", "fileopen name=\".\\\\SCRZELK.BIN\"",
                      "fileopen name=\".\\\\ADV2PD.BIN\""}),
            (std::vector<std::string>{"fileopen name=\".\\\\CMN_PD.BIN\"", "fileopen name=\".\\\\SCRZELK.BIN\"",
                                      "fileopen name=\".\\\\ADV2PD.BIN\""}));
  // The attract's street shows.
  EXPECT_GE(lines("flip").size(), 500u);
  // The attract's list reads the title cells and the attract's screen pictures.
  EXPECT_TRUE(logged("fileopen", "name=\".\\\\SCRTIT.BIN\" mode=r ok=1"));
  EXPECT_TRUE(logged("fileopen", "name=\".\\\\PCTADV2.BIN\" mode=r ok=1"));
  // The maker logo's two pictures from SCRZELK.BIN, each in the middle of its time on
  // screen: plane 1 lit over most of the frame, with the letters' warm white.
  std::vector<uint32_t> logos[2];
  for (int i = 0; i < 2; ++i) {
    int lw = 0, lh = 0;
    const std::string name = i == 0 ? "flip-000080.png" : "flip-000150.png";
    ASSERT_TRUE(plat::ddraw::testing::readPng(captures_.file(name), &lw, &lh, &logos[i])) << name;
    size_t lit = 0, letters = 0;
    for (uint32_t p : logos[i]) {
      lit += p != 0 ? 1 : 0;
      const uint32_t pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
      letters += pr > 240 && pg > 240 && pb > 180 && pb < 215 ? 1 : 0;
    }
    EXPECT_GT(lit, logos[i].size() / 2) << name;
    EXPECT_GT(letters, 2000u) << name;
  }
  EXPECT_NE(logos[0], logos[1]) << "the second picture follows the first";
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(plat::ddraw::testing::readPng(captures_.file("flip-000550.png"), &w, &h, &rgb));
  size_t lit = 0;
  for (uint32_t p : rgb) lit += p != 0 ? 1 : 0;
  EXPECT_GT(lit, rgb.size() / 2);
  // The frame is kept for a person to look at.
  const std::string kept = binPath("../captures");
  mkdir(kept.c_str(), 0755);
  writeFile(kept + "/patrolnv-attract.png", readFile(captures_.file("flip-000550.png")));
  writeFile(kept + "/patrolnv-logo.png", readFile(captures_.file("flip-000080.png")));
  EXPECT_EQ(readFile(game_.file("Lorv.dat")).size(), 249u);
}

// Picture n of a screen-picture set file, as 0x00RRGGBB pixels the way a capture shows
// them (0 where the picture is transparent).
struct SetPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
};
SetPicture pictureOf(const std::string& set, uint32_t n) {
  auto u16 = [&](size_t at) { return uint32_t(uint8_t(set[at])) | (uint32_t(uint8_t(set[at + 1])) << 8); };
  SetPicture p;
  if (set.size() < 16 + 8 * n || set.compare(0, 4, "PCT1") != 0) return p;
  p.width = int(u16(8 + 8 * n));
  p.height = int(u16(10 + 8 * n));
  const size_t at = u16(12 + 8 * n) | (u16(14 + 8 * n) << 16);
  for (int i = 0; i < p.width * p.height && at + 2 * i + 1 < set.size(); ++i) {
    const uint32_t c = u16(at + 2 * i);
    const uint32_t r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
    p.rgb.push_back(c == 0 ? 0 : (0x1000000 | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) |
                                  ((b << 3) | (b >> 2))));
  }
  return p;
}

// The pixels of a text cell (row, column) on a capture: `patrol` shows columns 2-41 as
// 16 x 16 pixels of 640 x 480, `patrolnv` every column as 8 x 8 pixels of its 352 x 240
// game screen stretched over 640 x 400.
struct TextFrame {
  bool nv;
  std::vector<uint32_t> rgb;
  int width = 0, height = 0;
  template <class Test>
  int count(int row, int column, Test test) const {
    int x0, x1, y0, y1;
    if (nv) {
      x0 = (column * 953251) >> 16, x1 = ((column + 1) * 953251) >> 16;
      y0 = (row * 873814) >> 16, y1 = ((row + 1) * 873814) >> 16;
    } else {
      x0 = (column - 2) * 16, x1 = x0 + 16, y0 = row * 16, y1 = y0 + 16;
    }
    int n = 0;
    for (int y = y0; y < y1 && y < height; ++y) {
      for (int x = std::max(x0, 0); x < x1 && x < width; ++x) n += test(rgb[size_t(y * width + x)]);
    }
    return n;
  }
};
bool yellowText(uint32_t c) { return ((c >> 16) & 255) >= 200 && ((c >> 8) & 255) >= 180 && (c & 255) <= 64; }
bool whiteText(uint32_t c) { return ((c >> 16) & 255) >= 240 && ((c >> 8) & 255) >= 240 && (c & 255) >= 240; }
// Text palette 14's light grey (and white).
bool greyText(uint32_t c) { return ((c >> 16) & 255) >= 208 && ((c >> 8) & 255) >= 208 && (c & 255) >= 208; }

// The first line from which the picture's opaque pixels are on the frame with its left
// edge at x (-1: nowhere in that column).
int lineOf(const SetPicture& p, const std::vector<uint32_t>& frame, int x) {
  if (p.rgb.size() != size_t(p.width * p.height) || p.rgb.empty()) return -1;
  for (int y = 0; y + p.height <= 400; ++y) {
    bool all = true;
    for (int i = 0; i < p.width * p.height && all; ++i) {
      const uint32_t want = p.rgb[size_t(i)];
      const uint32_t got = frame[size_t((y + i / p.width) * 640 + x + i % p.width)];
      all = want == 0 || (got & 0xFFFFFF) == (want & 0xFFFFFF);
    }
    if (all) return y;
  }
  return -1;
}

// The real program through the start of a game: the start menu's ARCADE, the select
// with its three panels' labels in the text cells (row 8, "STAGE n" from column
// 5 + 14 x panel, text palette 14) and nothing else around them, a shot at the first
// stage's panel; the stage's title card then shows its number and
// its name, pictures of the stage set PCTCMN.BIN (read by the card's set-up), which rise
// with the card's window into the middle of the frame: 256 wide, centred, the name's
// top on line 200 and the number's on line 162.
TEST_F(PatrolNvRun, TheSelectShowsItsLabelsAndTheTitleCardItsPicturesRisingIntoPlace) {
  writeFile(game_.file("script.txt"),
            "f320 mousedown left\nf322 mouseup left\nf350 mousedown left\nf352 mouseup left\n"
            "f380 mousedown left\nf382 mouseup left\nf410 mousemove 124 190\nf420 mousedown left\n"
            "f422 mouseup left\n");
  options_.env["PLAT_INPUT"] = game_.file("script.txt");
  options_.env["PLAT_FRAMES"] = "580";
  // The frames of steps 416 (the select), 498 (before the card), 518 and 568 (the
  // card): the steps that read a file draw no frame.
  options_.env["PLAT_CAPTURE"] = captures_.path() + ":392,472,492,542";
  options_.timeoutSeconds = 300;
  RunResult r = launch("patrolnv");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(logged("state", " sys=10 mode=17 stage=0 ")) << "the first stage's title card";
  const std::string set = readFile(game_.file("PCTCMN.BIN"));
  // Stage 1's name is the same picture in both languages' sets; its number is the
  // language's own.
  const SetPicture name = pictureOf(set, 17), numbers[2] = {pictureOf(set, 16), pictureOf(set, 22)};
  ASSERT_EQ(name.width, 256);
  ASSERT_EQ(numbers[0].width, 256);
  auto frame = [&](const char* flip) {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    EXPECT_TRUE(plat::ddraw::testing::readPng(captures_.file(flip), &w, &h, &rgb)) << flip;
    if (w != 640 || h != 400) rgb.assign(640 * 400, 0);
    return rgb;
  };
  TextFrame choosing{true, {}};
  ASSERT_TRUE(plat::ddraw::testing::readPng(captures_.file("flip-000392.png"), &choosing.width, &choosing.height,
                                            &choosing.rgb));
  ASSERT_EQ(choosing.rgb.size(), size_t(640 * 400));
  for (int panel = 0; panel < 3; ++panel) {
    const std::string label = "STAGE " + std::to_string(panel + 1);
    for (size_t i = 0; i < label.size(); ++i) {
      const int column = 5 + 14 * panel + int(i);
      const int lit = choosing.count(8, column, greyText) + choosing.count(9, column, greyText);
      if (label[i] == ' ') {
        EXPECT_EQ(lit, 0) << "the space at column " << column;
      } else {
        EXPECT_GT(lit, 6) << "'" << label[i] << "' at column " << column;
      }
      EXPECT_EQ(choosing.count(7, column, greyText) + choosing.count(10, column, greyText), 0)
          << "only the label's rows at column " << column;
    }
    EXPECT_EQ(choosing.count(8, 4 + 14 * panel, greyText) + choosing.count(8, 12 + 14 * panel, greyText), 0)
        << "only the label's columns, panel " << panel;
  }
  EXPECT_EQ(lineOf(name, frame("flip-000472.png"), 192), -1) << "not before the card";
  const int rising = lineOf(name, frame("flip-000492.png"), 192);
  EXPECT_GT(rising, 200) << "lower while the window opens";
  const std::vector<uint32_t> risen = frame("flip-000542.png");
  EXPECT_EQ(lineOf(name, risen, 192), 200);
  EXPECT_EQ(std::max(lineOf(numbers[0], risen, 192), lineOf(numbers[1], risen, 192)), 162);
  const std::string kept = binPath("../captures");
  mkdir(kept.c_str(), 0755);
  writeFile(kept + "/patrolnv-titlecard.png", readFile(captures_.file("flip-000542.png")));
  writeFile(kept + "/patrolnv-select.png", readFile(captures_.file("flip-000392.png")));
}

// The device settings from the menu of the real program: padsetup.dll is loaded at the
// start, its dialog opens over the game, a key is reassigned on the keyboard page, Ok,
// and the save file written at the exit holds the new pad set-up record.
TEST_F(PatrolNvRun, TheDeviceSettingsDialogReassignsAKeyAndTheSaveFileKeepsIt) {
  writeFile(game_.file("script.txt"),
            "f100 menu 40025      # Device Settings... F5\n"
            "f110 select 1000 4   # the Keyboard tab\n"
            "f120 select 100 27   # player 1 MOVE UP: Q\n"
            "f130 press 1         # Ok\n"
            "f200 menu 40003      # exit\n");
  options_.env["PLAT_INPUT"] = game_.file("script.txt");
  RunResult r = launch("patrolnv");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(r.timedOut);
  EXPECT_TRUE(logged("import", "library=\"PADSETUP.dll\" name=\"SetDialog\" ok=1"));
  EXPECT_EQ(sequence({"open name=\"MASTERDLG\" module=\"\" ok=1", "create name=\"#1049\" module=\"padsetup.dll\" ok=1",
                      "end name=\"MASTERDLG\" result=1"}),
            (std::vector<std::string>{"open name=\"MASTERDLG\" module=\"\" ok=1",
                                      "create name=\"#1049\" module=\"padsetup.dll\" ok=1",
                                      "end name=\"MASTERDLG\" result=1"}));
  EXPECT_TRUE(logged("dialog", "100:combo:27:\"Q\""));
  std::string save = readFile(game_.file("Lorv.dat"));
  ASSERT_EQ(save.size(), 249u);
  // The record at 149: the program's defaults with player 1's up key (+48 + 2) now Q.
  const uint8_t expected[88] = {
      16, 0, 0, 0, 1, 0, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0,
      0, 4, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 65, 68, 81, 83, 86, 71, 72, 32, 37, 39, 38, 40, 96, 98, 99, 13,
      65, 68, 87, 83, 86, 71, 72, 32, 37, 39, 38, 40, 96, 98, 99, 13, 0, 0x80, 0, 0x80, 0, 0x80, 0, 0x80};
  EXPECT_EQ(save.substr(149, 88), std::string(reinterpret_cast<const char*>(expected), 88));
}

// Both builds' real programs from one script, captured on the same screens: the start
// screen's PRESS START BUTTON (row 22 from column 13, glyphs of text palette 13) and, in
// the first stage's play, player 1's score "0" (a digit of the second digit font,
// white): `patrol` has it at row 0, column 10, `patrolnv` at row 2, column 8. The
// patrolnv frames are kept.
TEST_F(PatrolNvRun, TheTextCellsShowThePromptAndTheScoreWherePatrolShowsThem) {
  writeFile(game_.file("script.txt"),
            "f320 mousedown left\nf322 mouseup left\nf350 mousedown left\nf352 mouseup left\n"
            "f380 mousedown left\nf382 mouseup left\nf600 mousemove 470 390\nf602 mousemove 470 370\n"
            "f604 mousemove 340 240\nf606 mousemove 320 200\n");
  options_.env["PLAT_INPUT"] = game_.file("script.txt");
  options_.env["PLAT_FRAMES"] = "1300";  // some steps draw no frame: flip 1200 is in the play
  options_.timeoutSeconds = 600;
  TempDir patrolCaptures{"pcap"};
  const std::string patrolLog = logs_.file("patrol");
  RunOptions patrol = options_;
  patrol.env["PLAT_LOG"] = patrolLog;
  // The steps that read a file draw no frame: patrol's flips 323 and 1186 show steps 334
  // and 1213, patrolnv's 324 and 1189 steps 342 and 1226.
  patrol.env["PLAT_CAPTURE"] = patrolCaptures.path() + ":323,1186";
  RunResult a = run(binPath("patrol"), {binPath("patrol")}, patrol);
  ASSERT_EQ(a.exitCode, 0) << a.err;
  options_.env["PLAT_CAPTURE"] = captures_.path() + ":324,1189";
  RunResult b = launch("patrolnv");
  ASSERT_EQ(b.exitCode, 0) << b.err;
  for (const std::string* log : {static_cast<const std::string*>(&log_), &patrolLog}) {
    bool start = false, play = false;
    for (const std::string& l : logLines(*log, "state")) {
      start = start || l.find("step=330 sys=6 mode=0 ") != std::string::npos;
      play = play || l.find("step=1200 sys=10 mode=4 ") != std::string::npos;
    }
    EXPECT_TRUE(start) << *log << ": the start screen at step 330";
    EXPECT_TRUE(play) << *log << ": the first stage's play at step 1200";
  }
  auto frame = [](bool nv, const std::string& file) {
    TextFrame f{nv, {}};
    EXPECT_TRUE(plat::ddraw::testing::readPng(file, &f.width, &f.height, &f.rgb)) << file;
    if (f.rgb.size() != size_t(f.width) * f.height) f.width = f.height = 0;
    return f;
  };
  const std::string prompt = "PRESS START BUTTON";
  for (bool nv : {false, true}) {
    const std::string& folder = nv ? captures_.path() : patrolCaptures.path();
    const TextFrame start = frame(nv, folder + (nv ? "/flip-000324.png" : "/flip-000323.png"));
    const char* build = nv ? "patrolnv" : "patrol";
    for (size_t i = 0; i < prompt.size(); ++i) {
      const int column = 13 + int(i);
      const int lit = start.count(22, column, yellowText) + start.count(23, column, yellowText);
      if (prompt[i] == ' ') {
        EXPECT_EQ(lit, 0) << build << ": the space at column " << column;
      } else {
        EXPECT_GT(lit, nv ? 6 : 20) << build << ": '" << prompt[i] << "' at column " << column;
      }
    }
    EXPECT_EQ(start.count(21, 20, yellowText) + start.count(24, 20, yellowText), 0) << build << ": only its rows";
    const TextFrame play = frame(nv, folder + (nv ? "/flip-001189.png" : "/flip-001186.png"));
    const int row = nv ? 2 : 0, column = nv ? 8 : 10;
    EXPECT_GT(play.count(row, column, whiteText) + play.count(row + 1, column, whiteText), nv ? 6 : 20)
        << build << ": the score's digit";
    EXPECT_EQ(play.count(row, column - 1, whiteText) + play.count(row + 1, column - 1, whiteText), 0)
        << build << ": one digit";
  }
  const std::string kept = binPath("../captures");
  mkdir(kept.c_str(), 0755);
  writeFile(kept + "/patrolnv-text-start.png", readFile(captures_.file("flip-000324.png")));
  writeFile(kept + "/patrolnv-text-play.png", readFile(captures_.file("flip-001189.png")));
  writeFile(kept + "/patrol-text-play.png", readFile(patrolCaptures.file("flip-001186.png")));
}

// The real program's attract demo: its title line is the title block's text cells
// (row 25 from column 27, 9 x 2 cells of patrol's size, text palette 13), on which the
// word "LORVANTIS" is drawn centred: its nine letters, one apart from the next, lie
// inside the block, and nothing of the line is drawn above, below or beside it.
TEST_F(PatrolNvRun, TheAttractDemoShowsItsTitleLineInTheTextCells) {
  options_.env["PLAT_FRAMES"] = "580";
  options_.env["PLAT_CAPTURE"] = captures_.path() + ":500";
  options_.timeoutSeconds = 300;
  RunResult r = launch("patrolnv");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  TextFrame demo{true, {}};
  ASSERT_TRUE(plat::ddraw::testing::readPng(captures_.file("flip-000500.png"), &demo.width, &demo.height, &demo.rgb));
  ASSERT_EQ(demo.width, 640);
  ASSERT_EQ(demo.height, 400);
  // The letters: runs of pixel columns with the line's yellow in rows 25-26.
  const int x0 = (27 * 953251) >> 16, x1 = (36 * 953251) >> 16;
  const int y0 = (25 * 873814) >> 16, y1 = (27 * 873814) >> 16;
  int letters = 0;
  bool inLetter = false;
  for (int x = x0; x < x1; ++x) {
    bool ink = false;
    for (int y = y0; y < y1; ++y) ink = ink || yellowText(demo.rgb[size_t(y * 640 + x)]);
    letters += ink && !inLetter;
    inLetter = ink;
  }
  EXPECT_FALSE(inLetter) << "the last letter ends inside the block";
  EXPECT_EQ(letters, 9) << "the letters of LORVANTIS";
  for (int column = 27; column <= 35; ++column) {
    EXPECT_EQ(demo.count(24, column, yellowText) + demo.count(27, column, yellowText), 0)
        << "only the line's rows at column " << column;
  }
  for (int row : {25, 26}) {
    EXPECT_EQ(demo.count(row, 26, yellowText) + demo.count(row, 36, yellowText), 0) << "only its columns, row " << row;
  }
  const std::string kept = binPath("../captures");
  mkdir(kept.c_str(), 0755);
  writeFile(kept + "/patrolnv-attract.png", readFile(captures_.file("flip-000500.png")));
}

// patrolnv imports SetDialog from padsetup.dll at load time: a copy of the program in a
// folder without the library does not start.
TEST_F(PatrolNvRun, WithoutPadsetupTheProgramDoesNotStart) {
  TempDir alone{"alone"};
  std::string copy = alone.file("patrolnv");
  writeFile(copy, readFile(binPath("patrolnv")));
  ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
  RunResult r = run(copy, {copy}, options_);
  EXPECT_EQ(r.exitCode, 126) << r.err;
  EXPECT_TRUE(logged("msgbox", "text=\"The library PADSETUP.dll could not be found.\""));
  EXPECT_TRUE(lines("nv1").empty()) << "nothing of the program ran";
}

// The NV1 driver's two libraries are imported at load time as well: with either missing
// from the system folder (padsetup.dll beside the program) the program does not start,
// and the loader names the library.
TEST_F(PatrolNvRun, WithoutEitherDriverLibraryTheProgramDoesNotStart) {
  for (const char* missing : {"nvapi.so", "nvvidmod.so"}) {
    TempDir folder{"alone"}, system{"sys"};
    const std::string copy = folder.file("patrolnv");
    writeFile(copy, readFile(binPath("patrolnv")));
    ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
    writeFile(folder.file("padsetup.so"), readFile(binPath("padsetup.so")));
    for (const char* library : {"nvapi.so", "nvvidmod.so"}) {
      if (std::string(library) != missing) writeFile(system.file(library), readFile(libPath(library)));
    }
    RunOptions options = options_;
    options.env["PLAT_SYSDIR"] = system.path();
    std::remove(log_.c_str());
    RunResult r = run(copy, {copy}, options);
    EXPECT_EQ(r.exitCode, 126) << missing << r.err;
    const std::string name = std::string(missing) == "nvapi.so" ? "NVAPI.dll" : "NVVIDMOD.dll";
    EXPECT_TRUE(logged("msgbox", "text=\"The library " + name + " could not be found.\"")) << missing;
    EXPECT_TRUE(lines("nv1").empty()) << "nothing of the program ran";
  }
}

// The stage music loops on window timer 1, which restarts the track two seconds before
// its end. Pausing the game pauses the music and keeps that timer: after the pause the
// track plays on and starts again at the next turn of the loop, and again after that.
TEST_F(PatrolNvRun, AfterAPauseTheStageMusicLoopsAgain) {
  TempDir cd{"cd"};
  const std::vector<uint8_t> samples(8000 * 8, 0x90);  // 8 s at 8 kHz
  content::formats::WaveSound sound;
  sound.rate = 8000;
  sound.samples = samples.data();
  sound.sampleBytes = samples.size();
  for (int track = 1; track <= 16; ++track) {
    char name[16];
    std::snprintf(name, sizeof name, "track%02d.wav", track);
    writeFile(cd.file(name), content::formats::writeWave(sound));
  }
  writeFile(game_.file("script.txt"),
            "f320 click left\nf350 click left\nf380 click left  # ARCADE\n"
            "f1100 key VK_F3   # pause in the first stage\nf1130 key VK_F3\n");
  options_.env["PLAT_INPUT"] = game_.file("script.txt");
  options_.env["PLAT_FRAMES"] = "1600";
  options_.env["PLAT_CD"] = cd.path();
  options_.timeoutSeconds = 600;
  RunResult r = launch("patrolnv");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The track that played when the pause began, and its plays from its start after it.
  std::string track;
  bool paused = false, resumed = false;
  int restarts = 0;
  for (const std::string& l : lines("")) {
    if (l.find(" state step=1100 sys=10 mode=11 ") != std::string::npos) paused = true;
    if (l.find(" state step=1131 sys=10 mode=4 ") != std::string::npos) resumed = true;
    const size_t from = l.find(" mci play device=1 from=");
    if (from == std::string::npos) continue;
    const std::string start = l.substr(from + 24, l.find(' ', from + 24) - from - 24);
    if (!paused && start.find(":00:00:00") != std::string::npos) track = start;
    if (resumed && start == track) ++restarts;
  }
  ASSERT_TRUE(paused && resumed) << "the game paused on step 1100 and played on after step 1130";
  ASSERT_FALSE(track.empty()) << "the stage's music played";
  EXPECT_GE(restarts, 2) << "track " << track << " looped after the pause";
}

TEST_F(PatrolNvRun, TheMenuCommandsAreReachedByScriptedInput) {
  writeFile(game_.file("script.txt"),
            "f10  menu 40018     # Infomaion: not in menu 101\n"
            "f20  key F3         # pause\n"
            "f30  key F3         # and on again\n"
            "f40  key F5         # device settings\n"
            "f50  menu 40030     # help contents\n"
            "f60  menu 40001     # restart\n"
            "f70  key F4         # full screen\n"
            "f80  key F4         # and back\n"
            "f90  menu 40026     # sprite details high\n"
            "f100 menu 40003     # exit\n");
  options_.env["PLAT_INPUT"] = game_.file("script.txt");
  RunResult r = launch("patrolnv_double");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(r.timedOut);
  EXPECT_TRUE(logged("menu", "id=40018 ok=0"));
  EXPECT_TRUE(logged("menu", "id=40001 ok=1"));
  // The device dialog ends with a pause request of its own during play.
  EXPECT_EQ(sequence({"pause latch=", "device settings availability=0x", "command=1 context=101", "soft reset",
                      "video mode=1 ok=1", "video mode=2 ok=1", "save written", "wave closed", "channel close"}),
            (std::vector<std::string>{"pause latch=", "pause latch=", "device settings availability=0x",
                                      "pause latch=", "command=1 context=101", "soft reset", "video mode=1 ok=1",
                                      "video mode=2 ok=1", "save written", "wave closed", "channel close"}));
  EXPECT_TRUE(logged("double", "pause latch=4"));
  EXPECT_TRUE(logged("double", "pause latch=0"));
  // Two pads from the default game ports, the keyboard and both mice.
  EXPECT_TRUE(logged("double", "availability=0xB5 poll=1"));
  EXPECT_FALSE(lines("flip").empty());
}

// The window takes its menu from the class, with nothing checked: from the first frame
// on, the Option popup marks the display settings the save file keeps.
TEST_F(PatrolNvRun, TheOptionMenuMarksTheKeptDisplaySettingsFromTheStart) {
  struct Case {
    const char* kept;  // sprite detail, background detail, movie size
    const char* marks;
  } cases[] = {{"0,0,8", "checked: 40026 40028 40014"},
               {"1,1,7", "checked: 40027 40029 40013"},
               {"0,1,8", "checked: 40026 40029 40014"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    options_.env["LORV_DOUBLE_DISPLAY"] = c.kept;
    options_.env["PLAT_FRAMES"] = "3";
    std::remove(log_.c_str());
    RunResult r = launch("patrolnv_double");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(logged("double", c.marks));
  }
}

TEST_F(PatrolNvRun, TheDebugMenuShowsTheFrameStatisticsInTheCapturedFrame) {
  writeFile(game_.file("LORV.INI"), "[Install]\r\nMode=FULL\r\n[Debug]\r\nUser=Mordant\r\n");
  writeFile(game_.file("script.txt"), "f5 menu 40018\nf60 close\n");
  options_.env["PLAT_INPUT"] = game_.file("script.txt");
  options_.env["PLAT_CAPTURE"] = captures_.path() + ":40";
  RunResult r = launch("patrolnv_double");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(logged("menu", "id=40018 ok=1"));
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(plat::ddraw::testing::readPng(captures_.file("flip-000040.png"), &w, &h, &rgb));
  ASSERT_EQ(w, 640);
  auto at = [&](int x, int y) { return rgb[size_t(y) * 640 + x]; };
  // The statistics' text in the top left: light letters with a dark outline.
  int light = 0;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 120; ++x) light += at(x, y) == 0xFFFFFF;
  EXPECT_GT(light, 200);
  // Player 1's sight, drawn by the frame at its scaled position.
  EXPECT_EQ(at(168 * 640 / 352 + 8, 112 * 400 / 240 + 8), 0x00FF00u);
  // Far from both, the cleared frame.
  EXPECT_EQ(at(600, 380), 0u);
}

// While the movie plays no frame runs; a click, taken by the message loop itself, ends
// it at the next tick of the abort timer, and the frames go on.
TEST_F(PatrolNvRun, TheMovieStopsTheFramesUntilAClickEndsIt) {
  writeFile(game_.file("LORV.INI"), "[Install]\r\nMode=FULL\r\n[Debug]\r\nUser=MORDANT\r\n");
  writeFile(game_.file("script.txt"), "f10 menu 40022\n2000ms mousedown left\n2100ms mouseup left\n3000ms close\n");
  options_.env["PLAT_INPUT"] = game_.file("script.txt");
  RunResult r = launch("patrolnv_double");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto timeOf = [](const std::string& line) { return std::stol(line.substr(0, line.find(' '))); };
  long started = -1, closed = -1;
  for (const std::string& l : lines("double")) {
    if (l.find("movie started") != std::string::npos) started = timeOf(l);
    if (l.find("movie closed") != std::string::npos && closed < 0) closed = timeOf(l);
  }
  ASSERT_GE(started, 0);
  ASSERT_GT(closed, started);
  EXPECT_GE(closed, 2000);
  EXPECT_LE(closed, 2100);
  int during = 0, after = 0;
  for (const std::string& l : lines("flip")) {
    long t = timeOf(l);
    during += t > started + 40 && t < closed;
    after += t > closed;
  }
  EXPECT_EQ(during, 0);
  EXPECT_GT(after, 10);
}

// A desktop below 480 lines is always full screen: the window covers it without a
// frame or menu bar, and F4 does not switch.
TEST_F(PatrolNvRun, ADesktopBelow480LinesStartsFullScreenAndKeepsIt) {
  writeFile(game_.file("script.txt"), "f5 key F4\nf20 close\n");
  options_.env["PLAT_INPUT"] = game_.file("script.txt");
  struct Case {
    const char* desktop;
    const char* window;
    bool switches;
  } cases[] = {{"640x480", "full=0 menu=1", true}, {"640x400", "window=0,0,640,400 full=1 menu=0", false}};
  for (const Case& c : cases) {
    writeFile(log_, "");
    options_.env["PLAT_DESKTOP"] = c.desktop;
    RunResult r = launch("patrolnv_double");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(logged("double", c.window)) << c.desktop;
    EXPECT_EQ(logged("nv1", "video mode=1 ok=1"), c.switches) << c.desktop;
  }
}

TEST_F(PatrolNvRun, ASecondCopyEndsAtOnceWithoutAWindow) {
  options_.env["PLAT_FRAMES"] = "400";
  Child first(binPath("patrolnv_double"), {binPath("patrolnv_double")}, options_);
  ASSERT_TRUE(waitFor(20, [&] { return filesIn(registry_.path()) > 0; })) << "the first copy shows its window";
  TempDir otherLog("log2");
  RunOptions second = options_;
  second.env["PLAT_LOG"] = otherLog.file("log");
  RunResult r = run(binPath("patrolnv_double"), {binPath("patrolnv_double")}, second);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(logLines(otherLog.file("log"), "nv1").empty()) << "the second copy opened no chip";
  EXPECT_EQ(first.wait(60), 0);
}

}  // namespace
