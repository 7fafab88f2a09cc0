// The backdrops by main mode and the decision to clear both screen buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/display/display.h"
#include "arena/flow/backdrops.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/state.h"
#include "platform/win/testing.h"
#include "tests/arena/support/arena_testing.h"

namespace arena::testing {
namespace {

struct Frame {
  uint32_t mode, sub;
  bool clears;
};

class BackdropsTest : public ::testing::Test {
 protected:
  void SetUp() override { resetArena(); }
  // Runs the frames in order, each with the request cleared before it as the
  // frame step leaves it.
  static void run(const std::vector<Frame>& frames) {
    for (size_t i = 0; i < frames.size(); ++i) {
      const Frame& f = frames[i];
      SetRam32(wram::kMainMode, f.mode);
      SetRam32(wram::kSubMode, f.sub);
      g_BackdropRedraw = 0;
      Pcov_DecideRedraw();
      EXPECT_EQ(g_BackdropRedraw != 0, f.clears) << "frame " << i << " mode " << f.mode << " sub " << f.sub;
    }
  }
};

TEST_F(BackdropsTest, EveryFrameOrNeverByMainMode) {
  for (uint32_t m : {0u, 1u, 2u, 4u, 6u, 10u, 22u, 24u, 25u, 29u, 32u}) run({{m, 0, true}, {m, 5, true}});
  for (uint32_t m : {3u, 5u, 15u, 18u, 19u, 20u, 21u, 23u, 26u, 27u, 28u, 34u, 35u, 36u, 41u}) {
    run({{m, 0, false}, {m, 0, false}});
  }
  run({{7, 0, true}, {7, 4, false}, {7, 0, true}});
}

TEST_F(BackdropsTest, FirstFramesOfEachScreen) {
  // The select screen: the frame of mode 8 and the first five of mode 9.
  run({{8, 0, true}, {9, 0, true}, {9, 0, true}, {9, 0, true}, {9, 0, true}, {9, 0, true}, {9, 0, false}, {9, 0, false}});
  // The options, the logos, the ranking display.
  run({{16, 0, true}, {17, 0, true}, {17, 0, true}, {17, 0, false}, {17, 0, false}});
  run({{30, 0, true}, {31, 0, true}, {31, 0, true}, {31, 0, false}});
  run({{32, 0, true}, {33, 0, true}, {33, 0, true}, {33, 0, true}, {33, 0, false}, {33, 0, false}});
  // The match: its set-up sub-states every frame, then the first frames of the
  // fight's start, of the replay and of the result.
  run({{11, 0, true}, {11, 1, true}, {11, 2, true}, {11, 3, true}, {11, 3, true}, {11, 3, true}, {11, 3, true},
       {11, 3, true}, {11, 3, false}, {11, 7, false}, {11, 10, true}, {11, 11, true}, {11, 11, true}, {11, 11, true},
       {11, 11, false}, {11, 12, true}, {11, 13, true}, {11, 13, true}, {11, 13, true}, {11, 13, true}, {11, 13, true},
       {11, 13, false}});
}

TEST_F(BackdropsTest, AfterAReplayOrTheNameEntry) {
  run({{11, 7, false}, {12, 0, false}, {23, 0, false}, {12, 0, true}, {12, 0, false}});
  run({{14, 0, true}, {12, 0, true}, {13, 0, false}});
  run({{14, 0, true}, {13, 0, true}, {13, 0, false}});
  // In the fight's other sub-states the match follows main mode 12's rule.
  run({{23, 0, false}, {11, 7, true}, {11, 7, false}});
}

// The name entry clears on its first four frames after start-up, and again only
// after a replay has led back through main mode 12.
TEST_F(BackdropsTest, TheNameEntryCountsOnlyAfterAReplay) {
  run({{14, 0, true}, {14, 0, true}, {14, 0, true}, {14, 0, true}, {14, 0, false}, {14, 0, false}});
  run({{12, 0, true}, {14, 0, false}, {14, 0, false}});
  run({{23, 0, false}, {12, 0, true}, {14, 0, true}, {14, 0, true}, {14, 0, true}, {14, 0, true}, {14, 0, false}});
}

TEST_F(BackdropsTest, ARequestStandsUntilTheFrameStepCarriesItOut) {
  // The configuration overlay's request is not withdrawn by a mode that does not clear.
  SetRam32(wram::kMainMode, 5);
  g_BackdropRedraw = 1;
  Pcov_DecideRedraw();
  EXPECT_EQ(g_BackdropRedraw, 1u);
}

TEST_F(BackdropsTest, LoadsAndTheLogoSequence) {
  plat::testing::LogCapture log;
  auto opened = [&](const std::string& name) {
    for (const std::string& l : log.of("fileopen")) {
      if (l.find(name) != std::string::npos) return true;
    }
    return false;
  };
  // Main mode 8 loads the select pictures on its first frame only, drawn or not.
  g_DrawThisFrame = 0;
  SetRam32(wram::kMainMode, 8);
  Pcov_DrawBackdrop(0, 0);
  EXPECT_TRUE(opened("bankin.bmp"));
  log.clear();
  Pcov_DrawBackdrop(0, 0);
  EXPECT_FALSE(opened("bankin.bmp"));
  SetRam32(wram::kMainMode, 9);
  Pcov_DrawBackdrop(0, 0);
  SetRam32(wram::kMainMode, 8);
  Pcov_DrawBackdrop(0, 0);
  EXPECT_TRUE(opened("bankin.bmp"));
  // On a frame that is not shown nothing else happens.
  log.clear();
  SetRam32(wram::kMainMode, 30);
  Pcov_DrawBackdrop(0, 0);
  EXPECT_FALSE(opened("zelk.bmp"));
  g_DrawThisFrame = 1;
  Pcov_DrawBackdrop(0, 0);
  EXPECT_TRUE(opened("zelk.bmp"));
  // Main mode 29 resets the logo state; the opening sets 1, after which main
  // mode 31 fills, loads the studio logo and fills again, then shows the logo.
  SetRam32(wram::kMainMode, 29);
  g_LogoState = 2;
  Pcov_DrawBackdrop(0, 0);
  EXPECT_EQ(g_LogoState, 0u);
  SetRam32(wram::kMainMode, 31);
  g_LogoState = 1;
  const uint32_t states[] = {2, 3, 0, 0};
  for (uint32_t s : states) {
    log.clear();
    const bool loads = g_LogoState == 2;
    Pcov_DrawBackdrop(0, 0);
    EXPECT_EQ(g_LogoState, s);
    EXPECT_EQ(opened("kr7.bmp"), loads);
  }
  // Rank certification loads its screen; the options load a pending picture.
  log.clear();
  SetRam32(wram::kMainMode, 25);
  Pcov_DrawBackdrop(0, 0);
  EXPECT_TRUE(opened("daniscr.bmp"));
  log.clear();
  SetRam32(wram::kMainMode, 17);
  g_PictureRequest = 2;
  Pcov_DrawBackdrop(0, 0);
  EXPECT_TRUE(opened("title_eg.bmp"));
  g_PictureRequest = 0;
  EXPECT_EQ(g_BackdropTrace.calls, 13u);
}

}  // namespace
}  // namespace arena::testing
