// The stage select of both Lorvantis programs, run headless on the generated data set,
// as a player sees it with the MIRROR option off and on: the first stage's preview on
// its panel reads the other way round in the mirrored game (its moon, over the left of
// the street, moves over to the right).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ddraw/testing.h"
#include "tests/lorvantis/game/saved_game.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

// Idle turns of the message loop: the mouse starts ARCADE; the select waits for a shot
// from about step 392 on, its three panels at rest.
constexpr int kSelectFlip = 476, kFrames = 520;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  int r(int x, int y) const { return static_cast<int>((rgb[static_cast<size_t>(y * width + x)] >> 16) & 0xFF); }
  int g(int x, int y) const { return static_cast<int>((rgb[static_cast<size_t>(y * width + x)] >> 8) & 0xFF); }
  int b(int x, int y) const { return static_cast<int>(rgb[static_cast<size_t>(y * width + x)] & 0xFF); }
};

// Where the moon stands in the first panel's picture, from -1 (its left edge) to 1 (its
// right edge); 2 when the panel or the moon is not found.
double moonAcrossTheFirstPanel(const Picture& p) {
  // The first panel's blue frame, in the left third of the screen.
  int left = p.width, right = -1, top = p.height, bottom = -1;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width / 3; ++x) {
      if (p.b(x, y) > 200 && p.r(x, y) < 110 && p.g(x, y) > 80 && p.g(x, y) < 150) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
  }
  if (right - left < 40 || bottom - top < 30) return 2;
  // The moon: the yellow in the band of the sky above the buildings' tops.
  const int bandTop = top + (bottom - top) * 8 / 100, bandBottom = top + (bottom - top) * 20 / 100;
  long sum = 0, count = 0;
  for (int y = bandTop; y <= bandBottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (p.r(x, y) > 180 && p.g(x, y) > 150 && p.b(x, y) < 120) sum += x, ++count;
    }
  }
  if (count == 0) return 2;
  const double centre = (left + right) / 2.0, half = (right - left) / 2.0;
  return (static_cast<double>(sum) / static_cast<double>(count) - centre) / half;
}

TEST(SelectRun, TheFirstStagesPreviewReadsTheOtherWayRoundInTheMirroredGameInBothPrograms) {
  struct Case {
    const char* program;
    size_t mirrorByte;  // the MIRROR save flag in Lorv.dat
  } cases[] = {{"patrol", 0x77}, {"patrolnv", 0x75}};
  for (const Case& c : cases) {
    for (int mirror : {0, 1}) {
      SCOPED_TRACE(std::string(c.program) + (mirror ? " mirrored" : " not mirrored"));
      TempDir game{"select"}, registry{"reg"}, logs{"log"}, captures{"cap"};
      RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), game.path()}, RunOptions{});
      ASSERT_EQ(gen.exitCode, 0) << gen.err;
      RunOptions options = lorvtest::headlessRun(game.path(), registry.path());
      // A first short run writes Lorv.dat; its MIRROR flag is set as the case asks.
      ASSERT_EQ(run(binPath(c.program), {binPath(c.program)}, options).exitCode, 0);
      std::string save = readFile(game.file("Lorv.dat"));
      ASSERT_GT(save.size(), c.mirrorByte);
      save[c.mirrorByte] = static_cast<char>(mirror);
      lorvtest::setSaveSum(save);
      writeFile(game.file("Lorv.dat"), save);

      writeFile(logs.file("input"), "f320 click left\nf350 click left\nf380 click left\n");
      options.env["PLAT_INPUT"] = logs.file("input");
      options.env["PLAT_FRAMES"] = std::to_string(kFrames);
      options.env["PLAT_CAPTURE"] = captures.path() + ":" + std::to_string(kSelectFlip);
      ASSERT_EQ(run(binPath(c.program), {binPath(c.program)}, options).exitCode, 0);
      Picture p;
      ASSERT_TRUE(plat::ddraw::testing::readPng(captures.file("flip-000" + std::to_string(kSelectFlip) + ".png"),
                                                &p.width, &p.height, &p.rgb));
      const double moon = moonAcrossTheFirstPanel(p);
      ASSERT_LT(moon, 2) << "the first panel and its moon are on the select";
      if (mirror) {
        EXPECT_GT(moon, 0.3) << "the mirrored preview has its moon on the right, not at " << moon;
      } else {
        EXPECT_LT(moon, -0.3) << "the preview has its moon on the left, not at " << moon;
      }
    }
  }
}

}  // namespace
