// The fighters' portraits on the screens of the real program: arena run headless
// on the generated data set, its frames captured, the portraits looked for by
// their colours where the screens put them (player 1's keyboard set: W S A D
// for the directions, V for A, Z for Start).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/arena/backdrop_art.h"
#include "content/arena/dataset.h"
#include "content/arena/portrait_art.h"
#include "platform/ddraw/testing.h"
#include "tests/support/process.h"

namespace {

using namespace testsupport;

class MenuPicturesRun : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = std::make_unique<TempDir>("arenapic");
    registry_ = std::make_unique<TempDir>("arenapicreg");
    captures_ = std::make_unique<TempDir>("arenapiccap");
    std::string error;
    ASSERT_TRUE(copyOfWrittenFolder("arena", game_->path(), content::arena::writeDataSet, &error)) << error;
    const std::string program = game_->file("arena");
    writeFile(program, readFile(binPath("arena")));
    chmod(program.c_str(), 0755);
  }
  // Runs the script for `frames` frames and captures frame `capture`.
  std::vector<uint32_t> frameAfter(const std::string& script, int frames, int capture) {
    writeFile(game_->file("input"), script);
    RunOptions o;
    o.cwd = game_->path();
    o.timeoutSeconds = 240;
    o.env = {{"PLAT_BACKEND", "headless"},
             {"PLAT_REGISTRY", registry_->path()},
             {"PLAT_FRAMES", std::to_string(frames)},
             {"PLAT_INPUT", game_->file("input")},
             {"PLAT_CAPTURE", captures_->path() + ":" + std::to_string(capture)}};
    o.unsetEnv = {"PLAT_FAIL", "PLAT_LOG"};
    const std::string program = game_->file("arena");
    const RunResult r = run(program, {program}, o);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    char name[32];
    std::snprintf(name, sizeof name, "flip-%06d.png", capture);
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    EXPECT_TRUE(plat::ddraw::testing::readPng(captures_->file(name), &w, &h, &rgb)) << name;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    if (w != 640 || h != 480) rgb.assign(640 * 480, 0);
    return rgb;
  }

  std::unique_ptr<TempDir> game_, registry_, captures_;
};

// The share of a box of the frame (640 x 480) shown in a character's portrait colours.
double portraitShare(const std::vector<uint32_t>& frame, int character, int x, int y, int w, int h) {
  const auto bank = content::arena::portraitBankColours(character, 0);
  const std::set<uint32_t> colours(bank.begin(), bank.end());
  int in = 0;
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) in += colours.count(frame[static_cast<size_t>(j * 640 + i)] & 0xFFFFFF) ? 1 : 0;
  }
  return double(in) / (w * h);
}

// The fighters of the select's slots and the team battle's faces, left to right.
constexpr std::array<int, 8> kSlotCharacters = {0, 7, 6, 3, 2, 1, 5, 4};

TEST_F(MenuPicturesRun, TheSelectScreenShowsTheChosenFightersPortraitAndEverySlotsFace) {
  // Title: Start; mode select: A (ARCADE). The cursor starts on RENKO.
  const std::vector<uint32_t> frame = frameAfter("f60 key Z\nf70 key V\n", 110, 100);
  // Player 1's portrait panel (upper left) in RENKO's colours, and no other's
  // (the sky behind the portrait included).
  EXPECT_GT(portraitShare(frame, 0, 64, 92, 196, 200), 0.3);
  for (int other : {1, 2, 3, 4, 5, 6, 7}) EXPECT_LT(portraitShare(frame, other, 64, 92, 196, 200), 0.02) << other;
  // Each slot's face in its cursor frame's place, in that fighter's colours.
  for (int s = 0; s < 8; ++s) {
    EXPECT_GT(portraitShare(frame, kSlotCharacters[s], 20 + 76 * s, 354, 64, 78), 0.2) << "slot " << s;
  }
}

TEST_F(MenuPicturesRun, TheTeamSelectionShowsThePortraitsOfTheFacesUnderTheCursors) {
  // Title: Start; mode select: Down x3 (TEAM BATTLE MODE), A; then A through
  // the game kind, the team size, the life and the selection method: the
  // members' selection, team 1's cursor on face 0, team 2's on face 7.
  const std::string script =
      "f60 key Z\nf66 key S\nf72 key S\nf78 key S\nf84 key V\nf150 key V\nf200 key V\nf240 key V\nf280 key V\n";
  const std::vector<uint32_t> frame = frameAfter(script, 340, 330);
  // The portraits at (16,128) and (520,128), 104 x 216.
  EXPECT_GT(portraitShare(frame, kSlotCharacters[0], 16, 128, 104, 216), 0.4);
  EXPECT_GT(portraitShare(frame, kSlotCharacters[7], 520, 128, 104, 216), 0.4);
  EXPECT_LT(portraitShare(frame, kSlotCharacters[7], 16, 128, 104, 216), 0.05);
  for (int f = 1; f < 7; ++f) {
    EXPECT_GT(portraitShare(frame, kSlotCharacters[f], 20 + 76 * f, 354, 64, 78), 0.2) << "face " << f;
  }
}

}  // namespace
