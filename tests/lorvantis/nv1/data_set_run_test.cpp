// Both builds' real programs as a new player meets them, headless on the generated data
// set with its CD folder as PLAT_CD: left alone through the whole attract (the maker
// logo, the demo, the opening cut-scene, the start screen and, when that times out, the
// opening movie, then the logo and the demo again), then started with the mouse and
// into the first stage's play. Every file either program opens is in the data set (the
// save file, which the run writes, aside), no error box comes up, the movie plays to its
// end, and each screen's music comes from the CD. `patrol`'s stage select shows its
// select picture behind the panels, and its title card the stage's name over the
// briefing picture.
//
// The script is timed on the virtual clock, not in idle turns: `patrolnv` runs no step
// while the movie plays, and its timer messages count as idle turns meanwhile.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ddraw/testing.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

struct Build {
  const char* program;
  bool pictures;  // patrol's screen pictures are BMP files (SELECT.BMP, SIREI.BMP)
};

void PrintTo(const Build& b, std::ostream* os) { *os << b.program; }

// In the demo after the movie: the start screen, its menu's ARCADE, the start; the stage
// select then times out on the first stage, whose play begins near 174 s.
const char* const kScript =
    "145000ms mousedown left\n145066ms mouseup left\n"
    "146000ms mousedown left\n146066ms mouseup left\n"
    "147000ms mousedown left\n147066ms mouseup left\n"
    "184000ms close\n";
// Flips of patrol's run: the stage select choosing, the title card with its window open.
constexpr int kSelectFlip = 4740, kTitleCardFlip = 4940;

class DataSetRun : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), game_.path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
  }
  std::vector<std::string> lines(const std::string& kind) const { return logLines(log_, kind); }
  int count(const std::string& kind, const std::string& text) const {
    int n = 0;
    for (const std::string& l : lines(kind)) n += l.find(text) != std::string::npos;
    return n;
  }
  struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y * width + x)]; }
    template <class Test>
    int count(int x0, int y0, int x1, int y1, Test test) const {
      int n = 0;
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          const uint32_t c = at(x, y);
          n += test(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF));
        }
      }
      return n;
    }
  };
  Picture capture(int flip) const {
    char name[32];
    std::snprintf(name, sizeof name, "flip-%06d.png", flip);
    Picture p;
    EXPECT_TRUE(plat::ddraw::testing::readPng(captures_.file(name), &p.width, &p.height, &p.rgb)) << name;
    if (p.rgb.size() != static_cast<size_t>(p.width * p.height) || p.width < 640 || p.height < 480) p = Picture{};
    return p;
  }

  TempDir game_{"dataset"};
  TempDir registry_{"reg"};
  TempDir logs_{"log"};
  TempDir captures_{"cap"};
  std::string log_ = logs_.file("log");
};

TEST_P(DataSetRun, EveryFileIsThereAndNoErrorBoxThroughTheAttractAndTheMovieIntoAStage) {
  const Build& build = GetParam();
  writeFile(logs_.file("input"), kScript);
  RunOptions o;
  o.cwd = game_.path();
  o.env = {{"PLAT_BACKEND", "headless"}, {"PLAT_REGISTRY", registry_.path()}, {"PLAT_LOG", log_},
           {"PLAT_INPUT", logs_.file("input")}, {"PLAT_CD", game_.file("cd")}, {"PLAT_FRAMES", "20000"}};
  if (build.pictures) {
    o.env["PLAT_CAPTURE"] = captures_.path() + ":" + std::to_string(kSelectFlip) + "," + std::to_string(kTitleCardFlip);
  }
  o.unsetEnv = {"PLAT_FAIL", "PLAT_SYSDIR", "PLAT_NV1_PORTS", "PLAT_DESKTOP", "PLAT_NET_HOST", "PLAT_NET_JOIN"};
  if (!build.pictures) o.unsetEnv.push_back("PLAT_CAPTURE");
  o.timeoutSeconds = 1500;
  const RunResult result = run(binPath(build.program), {binPath(build.program)}, o);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  ASSERT_FALSE(result.timedOut);

  // The way: the opening cut-scene, the movie's turn, the first stage played.
  EXPECT_GT(count("fileopen", "SCNADV1.BIN\" mode=r ok=1"), 0) << "the opening cut-scene";
  EXPECT_GT(count("fileopen", "STG1PD.BIN\" mode=r ok=1"), 0) << "the first stage";
  EXPECT_GT(count("state", " sys=10 mode=4 stage=0 "), 200) << "the first stage's play";
  EXPECT_EQ(count("close", ""), 1) << "the script's close, not the frame limit";

  // Every file opened is there, but the save file that the run writes.
  for (const std::string& l : lines("fileopen")) {
    if (l.find("ok=0") == std::string::npos || l.find("\\\\Lorv.dat\"") != std::string::npos) continue;
    ADD_FAILURE() << l;
  }
  EXPECT_TRUE(lines("msgbox").empty()) << lines("msgbox").front();

  // The movie plays its five seconds to the end.
  EXPECT_EQ(count("mci", "movie file="), 1);
  EXPECT_EQ(count("mci", "open320.avi\" size=320x200 length=5000ms"), 1);
  int ended = 0;
  for (const std::string& l : lines("mci")) ended += l.find(" end device=") != std::string::npos && l.find("at=5000ms") != std::string::npos;
  EXPECT_EQ(ended, 1) << "the movie's end";
  EXPECT_EQ(count("mci", "result=successful"), 1);
  EXPECT_EQ(count("mci", "result=aborted"), 0);

  // The music of the maker logo, the attract, the opening, the select and the stage.
  EXPECT_EQ(count("mci", "type=cdaudio"), 1);
  for (int track : {2, 3, 4, 5, 6}) {
    EXPECT_GT(count("mci", " from=" + std::to_string(track) + ":00:00:00 to=" + std::to_string(track + 1) + ":00:00:00"),
              0)
        << "track " << track;
  }

  if (!build.pictures) return;
  // The select: its green backdrop at the sides and below the panels, where the maker
  // logo's picture was left before.
  const Picture select = capture(kSelectFlip);
  if (select.width) {
    auto green = [](int r, int g, int b) { return g > r + 15 && g > b + 15; };
    constexpr int kSpots[5][2] = {{4, 100}, {636, 100}, {4, 330}, {636, 330}, {320, 330}};
    for (const auto& p : kSpots) {
      EXPECT_EQ(select.count(p[0], p[1], p[0] + 1, p[1] + 1, green), 1) << "the select picture at " << p[0] << "," << p[1];
    }
  }
  // The title card: the stage's name in white on its bar in the middle, over the
  // briefing picture with its gold heading.
  const Picture card = capture(kTitleCardFlip);
  if (card.width) {
    EXPECT_GT(card.count(200, 236, 440, 290, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }), 300)
        << "the stage's name";
    EXPECT_GT(card.count(160, 20, 480, 120, [](int r, int g, int b) { return r > 180 && g > 120 && b < 90; }), 2000)
        << "the briefing picture's heading";
  }
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, DataSetRun, ::testing::Values(Build{"patrol", true}, Build{"patrolnv", false}),
                         [](const ::testing::TestParamInfo<Build>& i) { return std::string(i.param.program); });

}  // namespace
