// The frame driver of patrolnv: pacing on the NV1 clock with the two-skip rule, the
// layer order by priority, the sights and the statistics.
#include "lorvantis/nv1/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lorvantis/front/display.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/shell.h"
#include "platform/ddraw/testing.h"
#include "platform/nv1/testing.h"
#include "platform/win/runtime.h"
#include "tests/lorvantis/nv1/nv1_fixture.h"

namespace {

using namespace lorv;
using nv1test::g_Neighbours;

// Runs each test on a real window and an initialised device, while the layer, text and game calls
// land in g_Neighbours.calls as text. The tests judge a frame by that log and by the flip count of
// the ddraw double.
class Nv1FrameTest : public nv1test::Nv1Test {
 protected:
  void SetUp() override {
    Nv1Test::SetUp();
    makeWindow();
    ASSERT_TRUE(initDevice());
    // The first tick is due at once, so the pacing tests measure from a known start. The call log
    // is emptied last, so that calls made during device set-up are not counted as draws.
    g_FrameDeadline = Nv_ReadTimer();
    g_Neighbours.calls.clear();
  }
  uint64_t flips() { return plat::ddraw::testing::flipCount(); }
  // Each drawn frame clears the screen once, so the clears in the log count the frames drawn since
  // the log was last emptied.
  int draws() { return static_cast<int>(g_Neighbours.starting("Nvd_ClearRect").size()); }
  // The layer calls of one Nv_Draw.
  std::vector<std::string> drawOnce() {
    // Emptying the log first limits the result to this one frame. It also restarts draws(), so a
    // test that counts across frames calls Nv_RunFrame or Nv_Paint directly.
    g_Neighbours.calls.clear();
    EXPECT_EQ(Nv_Draw(), 0);
    return g_Neighbours.calls;
  }
};

TEST_F(Nv1FrameTest, TicksArePacedToThirtyASecond) {
  const double start = Nv_ReadTimer();
  const uint64_t flips0 = flips();
  for (int i = 0; i < 30; ++i) Nv_RunFrame();
  const double passed = Nv_ReadTimer() - start;
  EXPECT_EQ(flips() - flips0, 30u);
  // One clear and one flip per tick: on time, no draw is skipped.
  EXPECT_EQ(draws(), 30);
  // Thirty periods of two 60 Hz ticks, give or take one read of the clock.
  EXPECT_NEAR(passed, 30 * 2 * 16666666.0, 2e6);
  EXPECT_EQ(g_Neighbours.starting("Sys_Dispatch").size(), 30u);
  // One more second: the statistics take its flips.
  for (int i = 0; i < 31; ++i) Nv_RunFrame();
  // One flip either way is allowed, because the counted second need not begin on a tick of this
  // loop.
  EXPECT_GE(g_FramesPerSecond, 29);
  EXPECT_LE(g_FramesPerSecond, 31);
}

TEST_F(Nv1FrameTest, AtMostTwoDrawsInARowAreSkippedWhenLate) {
  // Every game step takes 40 ms, longer than a frame.
  g_Neighbours.actions["Sys_Dispatch"] = [] { plat::clock::advanceUs(40000); };
  struct Case {
    const char* name;
    int32_t playerActive;
  } cases[] = {{"outside play the schedule catches up", 0}, {"during play it restarts from now", 1}};
  for (const Case& c : cases) {
    g_Neighbours.playerActive = c.playerActive;
    // Both cases start with no skips behind them; a count left over would move the drawn tick
    // forward.
    g_SkippedDraws = 0;
    g_FrameDeadline = Nv_ReadTimer();
    const double first = g_FrameDeadline;
    std::vector<int> drawn;
    for (int tick = 0; tick < 3; ++tick) {
      uint64_t before = flips();
      int clears = draws();
      Nv_RunFrame();
      // Flips and clears are added up: 0 is a skipped tick, 2 a tick that both drew and flipped,
      // and 1 would be a draw without its flip or the reverse.
      drawn.push_back(static_cast<int>(flips() - before) + (draws() - clears));
    }
    EXPECT_EQ(drawn, (std::vector<int>{0, 0, 2})) << c.name;  // skip, skip, draw and flip
    // The third tick draws although it is late, and drawing sets the count back, so two more skips
    // are allowed after it.
    EXPECT_EQ(g_SkippedDraws, 0) << c.name;
    if (c.playerActive) {
      // Three steps of 40 ms take 120 ms against about 100 ms of schedule, so a deadline taken
      // anew from the clock lies beyond the third period.
      EXPECT_GT(g_FrameDeadline, first + 3 * Shell_FramePeriod()) << c.name;
    } else {
      // Here each tick adds exactly one period to the old deadline, however late it ran, so the
      // lost time can be made up.
      EXPECT_NEAR(g_FrameDeadline, first + 3 * Shell_FramePeriod(), 1.0) << c.name;
    }
  }
}

TEST_F(Nv1FrameTest, ATimerThatStopsAnsweringEndsTheWait) {
  plat::nv1::testing::DeafChannel deaf;
  NvChannel* chip = g_NvChannel;
  g_NvChannel = &deaf;
  g_FrameDeadline = 1e18;  // far ahead
  // No flip is pending, which leaves the timer as the thing the frame waits for.
  g_NvFlipNote.status = 0;
  Nv_RunFrame();  // returns: the timer answers 0.0
  EXPECT_GT(deaf.writes, 0u);
  // The real channel goes back before deaf leaves scope; otherwise the global would point at a
  // dead stack object.
  g_NvChannel = chip;
}

TEST_F(Nv1FrameTest, LayersAreDrawnByPriorityLevel) {
  struct Case {
    const char* name;
    // Bit n enables cell plane n and 0x10 the rotation plane: 0x0E lets planes 1 to 3 through,
    // 0x14 plane 2 and the rotation plane.
    uint32_t enable;
    uint16_t p0, p1, p2, p3, rotation, sprites;
    uint16_t colourOffsets;
    // The expected calls run from the lowest priority to the highest, so later layers cover
    // earlier ones. With plane 3 at 2, plane 2 at 3, sprites at 4 and plane 1 at 5, that is also
    // the order of the calls.
    std::vector<std::string> calls;
  } cases[] = {
      {"cell planes and sprites", 0x0E, 0, 5, 3, 2, 0, 4, 0,
       {"Nvd_SetRasterMode 9 0x8000", "Nvbg_DrawPlane3 0x7FFF", "Nvd_SetRasterMode 9 0x8000", "Nvbg_DrawPlane2 0x7FFF",
        "Nvc_RunCommandList 0x8000 0x7FFF detail 0", "Nvbg_DrawPictures", "Nvd_SetRasterMode 9 0x8000",
        "Nvbg_DrawPlane1 0x7FFF"}},
      {"cell planes at or below the rotation plane stay hidden", 0x1E, 0, 5, 3, 2, 3, 6, 0,
       {"Nvd_SetRasterMode 9 0x8000", "Nvbg_DrawRotationPlane 0x7FFF 0", "Nvd_SetRasterMode 9 0x8000",
        "Nvbg_DrawPlane1 0x7FFF", "Nvc_RunCommandList 0x8000 0x7FFF detail 0", "Nvbg_DrawPictures"}},
      {"within a level: planes 3, 2, 1, then rotation, then sprites", 0x1E, 0, 2, 2, 2, 1, 2, 0,
       {"Nvd_SetRasterMode 9 0x8000", "Nvbg_DrawRotationPlane 0x7FFF 0", "Nvd_SetRasterMode 9 0x8000",
        "Nvbg_DrawPlane3 0x7FFF", "Nvd_SetRasterMode 9 0x8000", "Nvbg_DrawPlane2 0x7FFF",
        "Nvd_SetRasterMode 9 0x8000", "Nvbg_DrawPlane1 0x7FFF", "Nvc_RunCommandList 0x8000 0x7FFF detail 0",
        "Nvbg_DrawPictures"}},
      {"priority 0 is never drawn", 0x1F, 0, 0, 0, 0, 0, 0, 0, {}},
      {"disabled planes are not drawn, the sprites have no enable bit", 0x00, 1, 2, 3, 4, 5, 6, 0,
       {"Nvc_RunCommandList 0x8000 0x7FFF detail 0", "Nvbg_DrawPictures"}},
      {"plane 0 is never drawn", 0x01, 4, 5, 0, 0, 0, 0, 0, {}},
      {"colour offsets blend", 0x14, 0, 0, 2, 0, 1, 5, 0x54,
       {"Nvd_SetRasterMode 9 0x801F", "Nvbg_DrawRotationPlane 0x4000 0", "Nvd_SetRasterMode 9 0x801F",
        "Nvbg_DrawPlane2 0x4000", "Nvc_RunCommandList 0x801F 0x4000 detail 0", "Nvbg_DrawPictures"}},
  };
  for (const Case& c : cases) {
    DisplayRegisters& r = g_DisplayRegisters;
    r.planeEnable = c.enable;
    r.plane[0].priority = c.p0;
    r.plane[1].priority = c.p1;
    r.plane[2].priority = c.p2;
    r.plane[3].priority = c.p3;
    r.rotationPriority = c.rotation;
    r.spritePriority = c.sprites;
    r.colourOffsetEnable = c.colourOffsets;
    // The blend pair is set by hand, so this test does not depend on how Vreg_SetColorOffsetBlend
    // derives it. 0x8000 with 0x7FFF is the pair for no offset.
    g_NvBlendColour = c.colourOffsets ? 0x801F : 0x8000;
    g_NvBlendStrength = c.colourOffsets ? 0x4000 : 0x7FFF;
    // The reset, the clear and the closing mode 4 frame every draw, so a case without layers still
    // expects three calls.
    std::vector<std::string> expect = {"Nvd_ResetRasterMode", "Nvd_ClearRect 640x400 0x0"};
    expect.insert(expect.end(), c.calls.begin(), c.calls.end());
    expect.push_back("Nvd_SetRasterMode 4 0x0");
    EXPECT_EQ(drawOnce(), expect) << c.name;
  }
  // With the display off a frame is only cleared.
  g_DisplayRegisters.planeEnable = 0x1F;
  // Planes and sprites are both asked for, so only the display state can account for the empty
  // frame.
  g_DisplayRegisters.spritePriority = 3;
  Nv_DisplayOff();
  EXPECT_EQ(drawOnce(),
            (std::vector<std::string>{"Nvd_ResetRasterMode", "Nvd_ClearRect 640x400 0x0", "Nvd_SetRasterMode 4 0x0"}));
  Dd_DisplayOn();
  EXPECT_GT(drawOnce().size(), 3u);
}

TEST_F(Nv1FrameTest, SightsAreDrawnOnlyOnFramesThatAskForThem) {
  g_SightRequests[0] = SightRequest{1, 100, 50};
  g_SightRequests[1] = SightRequest{1, 200, 60};
  EXPECT_EQ(g_Neighbours.starting("Nvbg_DrawSight").size(), 0u);
  drawOnce();
  // The last number is the request's index plus one, and the position is passed on unscaled.
  EXPECT_EQ(g_Neighbours.starting("Nvbg_DrawSight"),
            (std::vector<std::string>{"Nvbg_DrawSight 100,50 1", "Nvbg_DrawSight 200,60 2"}));
  // Drawing takes the request back, so a sight that should stay on screen must be asked for again
  // for every frame.
  EXPECT_EQ(g_SightRequests[0].show, 0);
  EXPECT_EQ(g_SightRequests[1].show, 0);
  drawOnce();
  EXPECT_TRUE(g_Neighbours.starting("Nvbg_DrawSight").empty());
  // Only the flag is raised again; the position 200,60 is still there from the first request.
  g_SightRequests[1].show = 1;
  drawOnce();
  EXPECT_EQ(g_Neighbours.starting("Nvbg_DrawSight"), (std::vector<std::string>{"Nvbg_DrawSight 200,60 2"}));
}

TEST_F(Nv1FrameTest, TheInformationSwitchPrintsTheStatistics) {
  g_ShowInfo = 1;
  g_DisplayRegisters.spritePriority = 4;
  // The figures differ in base: 0x12 is printed in decimal as 18, while the pad word 0x1A below
  // appears in hexadecimal as 001a.
  g_DisplayRegisters.planeEnable = 0x12;
  g_Neighbours.spriteCommands = 17;
  g_FramesPerSecond = 30;
  g_NvPort1[0] = 0x1A;
  drawOnce();
  std::vector<std::string> text = g_Neighbours.screenText();
  // Stops the test here if lines are missing, before the indexing below runs past the end.
  ASSERT_GE(text.size(), 12u);
  EXPECT_EQ(text[0], "0:0:30 Frame/Sec");
  EXPECT_EQ(text[1], "1:0:17 Sprite");
  EXPECT_EQ(text[3], "3:0:Sprite :0 :4");
  EXPECT_EQ(text[9], "9:0:Disp 18");
  EXPECT_EQ(text[10], "10:0:PAD1 001a,0000,0000");
  // Off, nothing is printed; with the display off the figures still print when on.
  g_ShowInfo = 0;
  drawOnce();
  EXPECT_TRUE(g_Neighbours.screenText().empty());
  g_ShowInfo = 1;
  Nv_DisplayOff();
  drawOnce();
  // The sprite figure belongs to the frame just drawn: the 17 commands are not counted when the
  // sprite layer is left out.
  EXPECT_EQ(g_Neighbours.screenText()[1], "1:0:0 Sprite");
}

TEST_F(Nv1FrameTest, PaintingWaitsForTheFlipAndShowsDrawFailures) {
  g_DrawRequest = 1;
  g_NvFlipNote.status = kNvPending;
  EXPECT_EQ(Nv_Paint(), 0);
  EXPECT_EQ(g_DrawRequest, 1);  // the request stays
  EXPECT_EQ(draws(), 0);
  g_NvFlipNote.status = 0;
  EXPECT_EQ(Nv_Paint(), 0);
  EXPECT_EQ(g_DrawRequest, 0);
  EXPECT_EQ(draws(), 1);
  // While the movie plays nothing is drawn.
  g_DrawRequest = 1;
  // Unlike a pending flip, the movie state uses the request up: it is cleared although the draw
  // count stays at 1.
  g_DisplayState = kNvDisplayMovie;
  EXPECT_EQ(Nv_Paint(), 0);
  EXPECT_EQ(draws(), 1);
  EXPECT_EQ(g_DrawRequest, 0);
}

}  // namespace

namespace lorv {
namespace {

// The component with the largest magnitude decides between brightening and darkening and sets the
// strength; the others only shape the colour.
TEST(Nv1ColourOffset, TheOffsetBecomesABlendColourAndStrength) {
  struct Case {
    int16_t r, g, b;
    // The colour has bit 15 set, then five bits each of red, green and blue. The strength is
    // 0x7FFF less 128 for each step of the strongest component: 24 steps take off 0xC00 and leave
    // 0x73FF.
    uint16_t colour, strength;
  };
  const Case cases[] = {
      {0, 0, 0, 0x8000, 0x7FFF},
      {-24, -24, -24, 0x8000, 0x73FF},   // darken: every component at the strongest
      {16, 8, 0, 0xFE00, 0x77FF},        // brighten: 31, 16, 0
      {0, 0, -24, 0xFFE0, 0x73FF},       // blue the strongest: red and green stay at 31
      {-24, 0, 0, 0x83FF, 0x73FF},
      {-8, 8, 0, 0x83E0, 0x7BFF},        // a tie goes to green: brighten, red clipped to 0
      {-254, -254, -254, 0x8000, 0x00FF},   // the logo's first frame: all but black
      {300, 0, 0, 0xFC00, 0x0000},          // no strength below 0
  };
  for (const Case& c : cases) {
    Vreg_SetColorOffsetBlend(c.r, c.g, c.b);
    EXPECT_EQ(g_NvBlendColour, c.colour) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(g_NvBlendStrength, c.strength) << c.r << "," << c.g << "," << c.b;
  }
  // Puts the shared blend pair back to no offset for whatever test runs next.
  Vreg_SetColorOffsetBlend(0, 0, 0);
}

}  // namespace
}  // namespace lorv
