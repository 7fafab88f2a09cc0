// `patrol` as a process on the generated data set, headless, along the road the game
// core owns: the boot, the maker logo, the attract demo riding the first stage's
// street, the start screen answering Start, and the opening movie's turn after the
// start screen's time-out (played when open320.avi is there; reported once and passed
// over when it is not).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ddraw/testing.h"
#include "tests/platform/mm/media_files.h"
#include "tests/lorvantis/game/saved_game.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

// The frames of the run's input script (idle turns of the message loop).
constexpr int kDemoEarly = 256, kDemoLate = 296;   // the attract demo rides the street
constexpr int kStartToMenuScreen = 320;            // Start in the demo: the start screen
constexpr int kStartScreen = 345;
// The start screen times out 600 frames later: the logo, then the movie's turn.
constexpr int kSecondDemo = 1500;                   // the attract after the movie and the logo
constexpr int kStartAgain = 1520, kMenuStart = 1550, kConfirm = 1580;
// ARCADE: the stage select (its panels wait 450 frames for a shot, then the first one
// is taken and the others fly away), the first stage's title card, its load and play.
constexpr int kSelectScreen = 1700, kStagePlayed = 2390, kRoadEnd = 2600;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y * width + x)]; }
};

class Road : public ::testing::Test {
 protected:
  void SetUp() override {
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), game_.path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
    options_.cwd = game_.path();
    options_.env = {{"PLAT_BACKEND", "headless"}, {"PLAT_REGISTRY", registry_.path()}, {"PLAT_LOG", log_}};
    options_.unsetEnv = {"PLAT_FRAMES", "PLAT_INPUT", "PLAT_FAIL", "PLAT_CD", "PLAT_CAPTURE"};
    options_.timeoutSeconds = 120;
    // A first short run writes Lorv.dat; the road is captured in 16 bits (the 8-bit
    // output's colours come from palettes that belong to the stages' data).
    options_.env["PLAT_FRAMES"] = "5";
    ASSERT_EQ(run(binPath("patrol"), {binPath("patrol")}, options_).exitCode, 0);
    std::string save = readFile(game_.file("Lorv.dat"));
    ASSERT_EQ(save.size(), 276u);
    save[0x108] = 16;
    lorvtest::setSaveSum(save);
    writeFile(game_.file("Lorv.dat"), save);
    std::remove(log_.c_str());
  }

  RunResult runRoad(int frames) {
    std::string script;
    for (int f : {kStartToMenuScreen, kStartAgain, kMenuStart, kConfirm}) script += "f" + std::to_string(f) + " key RETURN\n";
    writeFile(logs_.file("input"), script);
    options_.env["PLAT_INPUT"] = logs_.file("input");
    options_.env["PLAT_FRAMES"] = std::to_string(frames);
    options_.env["PLAT_CAPTURE"] = captures_.path() + ":100," + std::to_string(kDemoEarly) + "," +
                                   std::to_string(kDemoLate) + "," + std::to_string(kStartScreen) + "," +
                                   std::to_string(kSecondDemo) + "," + std::to_string(kSelectScreen) + "," +
                                   std::to_string(kStagePlayed);
    return run(binPath("patrol"), {binPath("patrol")}, options_);
  }
  RunResult runScript(const std::string& script, int frames) {
    writeFile(logs_.file("input"), script);
    options_.env["PLAT_INPUT"] = logs_.file("input");
    options_.env["PLAT_FRAMES"] = std::to_string(frames);
    return run(binPath("patrol"), {binPath("patrol")}, options_);
  }
  std::vector<std::string> lines(const std::string& kind) const { return logLines(log_, kind); }
  // The lines of a kind that hold `text`.
  std::vector<std::string> matching(const std::string& kind, const std::string& text) const {
    std::vector<std::string> out;
    for (const std::string& l : lines(kind)) {
      if (l.find(text) != std::string::npos) out.push_back(l);
    }
    return out;
  }
  Picture capture(int flip) const {
    char name[32];
    std::snprintf(name, sizeof name, "flip-%06d.png", flip);
    Picture p;
    EXPECT_TRUE(plat::ddraw::testing::readPng(captures_.file(name), &p.width, &p.height, &p.rgb)) << name;
    return p;
  }
  // Pixels of a lit window's warm colour.
  static int litWindows(const Picture& p) {
    int n = 0;
    for (uint32_t c : p.rgb) {
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      n += r > 180 && g > 120 && b < 140;
    }
    return n;
  }
  static int dark(const Picture& p, int fromRow) {
    int n = 0;
    for (int y = fromRow; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        const uint32_t c = p.at(x, y);
        n += ((c >> 16) & 0xFF) < 40 && ((c >> 8) & 0xFF) < 40 && (c & 0xFF) < 50;
      }
    }
    return n;
  }
  TempDir game_{"road"};
  TempDir registry_{"reg"};
  TempDir logs_{"log"};
  TempDir captures_{"cap"};
  std::string log_ = logs_.file("log");
  RunOptions options_;
};

TEST_F(Road, LogoAttractStartScreenAndTheMovieInItsTurn) {
  mediatest::AviDesc movie;
  movie.frames = 20;  // two seconds
  ASSERT_TRUE(mediatest::writeAvi(game_.file("open320.avi"), movie));
  RunResult r = runRoad(kRoadEnd);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(r.timedOut);

  // The maker logo: its two pictures read, the first one shown.
  EXPECT_EQ(matching("fileopen", "ZELK.BMP\" mode=r ok=1").size(), 3u) << "at start-up, after the start screen, after the movie";
  EXPECT_EQ(matching("fileopen", "KR7.BMP\" mode=r ok=1").size(), 3u);
  const Picture logo = capture(100);
  EXPECT_GT(dark(logo, 0), 100000) << "black around the logo";
  EXPECT_LT(dark(logo, 0), 640 * 480 - 20000) << "and the logo itself";

  // The attract demo: the camera path, the attract's city and its models were read;
  // the camera rides on between the two frames, and they show lit windows over a dark
  // street.
  EXPECT_GE(matching("fileopen", "CAMDATA.BIN\" mode=r ok=1").size(), 1u);
  EXPECT_GE(matching("fileopen", "SCNADV2.BIN\" mode=r ok=1").size(), 1u);
  EXPECT_GE(matching("fileopen", "ADV2PD.BIN\" mode=r ok=1").size(), 1u);
  const Picture early = capture(kDemoEarly), late = capture(kDemoLate);
  EXPECT_GT(litWindows(early), 1500);
  EXPECT_GT(litWindows(late), 1500);
  EXPECT_GT(dark(early, 300), 60000) << "the street";
  EXPECT_NE(early.rgb, late.rgb) << "the camera moved along the path";

  // Start in the demo: the start screen with the title picture.
  EXPECT_GE(matching("fileopen", "TITLE.BMP\" mode=r ok=1").size(), 1u);
  const Picture title = capture(kStartScreen);
  EXPECT_NE(title.rgb, late.rgb);
  EXPECT_EQ(litWindows(title) > 0, true);

  // The start screen's time-out: the logo, then the movie's turn. It played to its end
  // and the logo and the demo followed.
  EXPECT_EQ(matching("mci", "play device").size(), 1u);
  EXPECT_EQ(matching("mci", "end device").size(), 1u);
  EXPECT_TRUE(lines("msgbox").empty());
  const Picture second = capture(kSecondDemo);
  EXPECT_GT(litWindows(second), 1500) << "the demo again";

  // Start, Start, Start: the start screen's menu took ARCADE and the game began with
  // the stage select: its models read, three panels on the screen (each framed in its
  // own colour).
  EXPECT_EQ(matching("fileopen", "SEL_PD.BIN\" mode=r ok=1").size(), 1u);
  const Picture select = capture(kSelectScreen);
  int blue = 0, orange = 0, red = 0;
  for (uint32_t c : select.rgb) {
    const int cr = (c >> 16) & 0xFF, cg = (c >> 8) & 0xFF, cb = c & 0xFF;
    blue += cr < 90 && cg > 90 && cg < 140 && cb > 200;
    orange += cr > 200 && cg > 110 && cg < 150 && cb < 70;
    red += cr > 180 && cg < 70 && cb < 80;
  }
  EXPECT_GT(blue, 2000);
  EXPECT_GT(orange, 2000);
  EXPECT_GT(red, 2000);
  // Nothing shot: the first stage was taken; its data read and the stage played.
  EXPECT_EQ(matching("fileopen", "STG1PD.BIN\" mode=r ok=1").size(), 1u);
  EXPECT_GE(matching("fileopen", "CAMDATA.BIN\" mode=r ok=1").size(), 2u);
  EXPECT_GT(litWindows(capture(kStagePlayed)), 1500) << "the first stage's street";
}

TEST_F(Road, WithoutTheMovieFileItsTurnIsReportedOnceAndPassedOver) {
  ASSERT_EQ(std::remove(game_.file("open320.avi").c_str()), 0) << "the data set's movie";
  RunResult r = runRoad(kSecondDemo + 40);  // some steps read a file and draw no frame
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> boxes = lines("msgbox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("caption=\"AVI\" text=\"open error\""), std::string::npos) << boxes[0];
  EXPECT_GE(matching("mci", "open error").size(), 1u);
  EXPECT_EQ(matching("fileopen", "ZELK.BMP\" mode=r ok=1").size(), 3u) << "the logo follows the movie's turn";
  // The display and the sound are back for the logo and the demo.
  EXPECT_GT(litWindows(capture(kSecondDemo)), 1500);
}

// The real `patrol` left alone in the attract: the demo rides the street until the title
// is done, its time runs out and the opening cut-scene loads its data set and plays (the
// patrol's officers in the street), then leaves for the start screen.
TEST_F(Road, TheAttractPlaysTheDemoThenTheOpeningAndReturnsToTheTitle) {
  constexpr int kOpeningOfficers = 2300, kTitleAgain = 3250;
  options_.env["PLAT_FRAMES"] = "3300";
  options_.env["PLAT_CAPTURE"] = captures_.path() + ":" + std::to_string(kDemoLate) + "," +
                                 std::to_string(kOpeningOfficers) + "," + std::to_string(kTitleAgain);
  RunResult r = run(binPath("patrol"), {binPath("patrol")}, options_);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The demo's data set, then the opening's, once each.
  std::vector<std::string> order;
  for (const std::string& l : lines("fileopen")) {
    for (const char* name : {"SCNADV2.BIN", "SCNADV1.BIN", "ADV1PD.BIN"}) {
      if (l.find(std::string(name) + "\" mode=r ok=1") != std::string::npos) order.push_back(name);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"SCNADV2.BIN", "SCNADV1.BIN", "ADV1PD.BIN"}));
  // The opening draws its own street and people; then the title picture is back.
  const Picture demo = capture(kDemoLate), opening = capture(kOpeningOfficers), title = capture(kTitleAgain);
  EXPECT_NE(opening.rgb, demo.rgb);
  EXPECT_GT(dark(opening, 300), 20000) << "the opening's street";
  EXPECT_NE(title.rgb, opening.rgb);
  EXPECT_GT(litWindows(title), 0) << "the title picture's skyline";
}

// The pixels of an 8-bit picture file that have the colour `rgb` in its palette.
int pictureFileCount(const std::string& bmp, uint32_t rgb) {
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bmp[at]) | static_cast<uint8_t>(bmp[at + 1]) << 8 |
                                 static_cast<uint8_t>(bmp[at + 2]) << 16 | static_cast<uint8_t>(bmp[at + 3]) << 24);
  };
  if (bmp.size() < 54 + 1024) return -1;
  const uint32_t offset = u32(10), width = u32(18), height = u32(22);
  std::vector<bool> wanted(256);
  for (size_t i = 0; i < 256; ++i) {
    const size_t e = 54 + 4 * i;
    wanted[i] = (static_cast<uint32_t>(static_cast<uint8_t>(bmp[e + 2])) << 16 |
                 static_cast<uint32_t>(static_cast<uint8_t>(bmp[e + 1])) << 8 | static_cast<uint8_t>(bmp[e])) == rgb;
  }
  int n = 0;
  for (size_t i = offset; i < offset + static_cast<size_t>(width) * height && i < bmp.size(); ++i) {
    n += wanted[static_cast<uint8_t>(bmp[i])];
  }
  return n;
}

TEST_F(Road, ATrainingGameFromTheStartScreenBackToTheLogo) {
  // Start, Start (the menu), down to TRAINING, Start. Nothing is shot: the select's
  // time-out takes the training course, whose heats the player fails; the total result,
  // the REPLAY countdown and the game over lead back to the maker logo.
  constexpr int kBriefing = 975;  // the first level's briefing, over the orders picture
  options_.env["PLAT_CAPTURE"] = captures_.path() + ":" + std::to_string(kBriefing);
  const RunResult r = runScript("f320 key RETURN\nf350 key RETURN\nf380 key DOWN\nf410 key RETURN\n", 4400);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(matching("fileopen", "SEL_PD.BIN\" mode=r").size(), 1u) << "the course select";
  EXPECT_EQ(matching("fileopen", "ORG_PD.BIN\" mode=r").size(), 1u) << "the training's data set";
  EXPECT_TRUE(matching("fileopen", "STG1PD.BIN").empty()) << "no arcade stage";
  EXPECT_EQ(matching("fileopen", "ZELK.BMP\" mode=r ok=1").size(), 2u) << "at start-up and after the training";

  // The picture's gold "ORDERS" heading is whole under the briefing's LEVEL frame and
  // lines: each of its pixels is still there (in 16 bits, within a step of its colour).
  const int heading = pictureFileCount(readFile(game_.file("SIREI.BMP")), 0xDCA828);
  ASSERT_GT(heading, 1000) << "the picture's heading";
  const Picture briefing = capture(kBriefing);
  int shown = 0;
  for (uint32_t c : briefing.rgb) {
    const int red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
    shown += std::abs(red - 0xDC) <= 8 && std::abs(green - 0xA8) <= 4 && std::abs(blue - 0x28) <= 8;
  }
  EXPECT_EQ(shown, heading) << "the heading's pixels on the briefing";
}

}  // namespace
