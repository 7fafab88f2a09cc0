// The frame driver: the 33 ms pacing and the catch-up rules under the virtual clock,
// and the composition's placement, palette and layers.
#include <cstring>
#include <string>
#include <vector>

#include "lorvantis/ddraw/bgblocks.h"
#include "lorvantis/ddraw/bgrender.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/rotation.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/system.h"
#include "platform/mm/mm.h"
#include "tests/lorvantis/ddraw/shell_fixture.h"

using namespace lorv;
using namespace plat::win;

namespace {

class Frames : public lorvtest::ShellTest {
 protected:
  void SetUp() override {
    lorvtest::ShellTest::SetUp();
    makeWindow();
    writeDataSet();
    ASSERT_EQ(Dd_Init(), 0);
    P3d_InitScreen(5, g_TextureTable, 0);
    recorder_.on("Sys_Dispatch", [this] {
      ++steps_;
      plat::clock::advanceUs(uint64_t(stepMs_) * 1000);
    });
    // The first frame gets a full 33 ms counted from the clock as it stands after the setup.
    g_FrameDeadline = Frm_Now() + kFrameMs;
    recorder_.clear();
  }
  // The count runs on from the setup, so the tests compare it with a value taken before the frame.
  uint64_t flips() const { return plat::ddraw::testing::flipCount(); }

  uint32_t stepMs_ = 5;
  int steps_ = 0;
};

// A 5 ms step leaves the frame waiting for its deadline. The 3 ms above 33 allow for the wait
// overshooting a little.
TEST_F(Frames, OnTimeFramesAreComposedAndLastAtLeast33Ms) {
  for (int i = 0; i < 5; ++i) {
    uint64_t f = flips();
    uint32_t deadline = g_FrameDeadline;
    uint32_t start = Frm_Now();
    Frm_Run();
    uint32_t took = Frm_Now() - start;
    EXPECT_EQ(flips(), f + 1) << i;
    EXPECT_GE(took, 33u) << i;
    EXPECT_LE(took, 36u) << i;
    // The new deadline is counted from the old one and not from the present time, so an overshoot
    // in one frame does not add up over the following ones.
    EXPECT_EQ(g_FrameDeadline, deadline + 33) << i;
  }
  EXPECT_EQ(steps_, 5);
  EXPECT_EQ(g_LateFrames, kLateFramesInitial) << "frames on time do not clear the late count";
}

TEST_F(Frames, SlowStepsAreNotComposedUntilTheLateCountPasses30) {
  // Each frame falls another 7 ms behind, since the clock moves 40 ms and the deadline 33: after
  // 14 frames the lag is 98 ms.
  stepMs_ = 40;
  uint64_t f = flips();
  for (int i = 1; i <= 14; ++i) {
    uint32_t deadline = g_FrameDeadline;
    Frm_Run();
    EXPECT_EQ(flips(), f) << "late frame " << i << " is not composed";
    EXPECT_EQ(g_LateFrames, kLateFramesInitial + i);
    EXPECT_EQ(g_FrameDeadline, deadline + 33) << "the deadline moves 33 ms";
  }
  // The late count starts at 16, so the 14 frames before bring it to 30, which is still within the
  // limit. This frame passes it, clears the count and sets a fresh deadline two frames ahead, but
  // is not composed itself.
  Frm_Run();  // the 15th late frame: 31 is past the limit
  uint32_t now = Frm_Now();
  EXPECT_EQ(g_LateFrames, 0u);
  EXPECT_LE(g_FrameDeadline - now, 66u);
  // The difference is unsigned, so a deadline already in the past would wrap to a huge value and
  // fail the upper bound above.
  EXPECT_GE(g_FrameDeadline - now, 64u);
  EXPECT_EQ(flips(), f);
  // The 40 ms step now fits into the 66 ms that the restart allowed, so the frame is on time.
  Frm_Run();
  EXPECT_EQ(flips(), f + 1) << "the frame after the restart is composed";
  EXPECT_EQ(steps_, 16) << "every frame ran its step";
}

// The 40 ms step overruns its frame and is shown all the same. The 5 ms step after it must again
// last 33 ms, so the lost time is not made up by a shorter frame.
TEST_F(Frames, WithoutCatchUpEveryFrameIsComposed) {
  g_FrameCatchUp = 0;
  for (uint32_t step : {5u, 40u, 5u}) {
    stepMs_ = step;
    uint64_t f = flips();
    uint32_t start = Frm_Now();
    Frm_Run();
    uint32_t took = Frm_Now() - start;
    EXPECT_EQ(flips(), f + 1);
    EXPECT_GE(took, step > 33 ? step : 33u);
  }
}

TEST_F(Frames, DuringTheMovieTheStepRunsButNothingIsComposed) {
  g_DisplayState = kDisplayMovie;
  // The display is switched on so that the movie state alone can be the reason for the missing
  // flip.
  g_DisplayOn = 1;
  // The walk is emptied first, because a list pointer left from earlier would look like a walk
  // made by this frame.
  g_CommandWalk = CommandWalk{};
  uint64_t f = flips();
  Frm_Run();
  EXPECT_EQ(steps_, 1);
  EXPECT_EQ(flips(), f);
  EXPECT_EQ(g_CommandWalk.list, nullptr) << "no command list was walked";
}

TEST_F(Frames, SettingsScreensReadKeysInsteadOfTheStep) {
  g_SettingsScreenOpen = 1;
  g_InfoPageOpen = 1;
  g_DisplayOn = 1;
  Frm_Run();
  EXPECT_EQ(steps_, 0);
  EXPECT_GT(g_OverlayList.count, 0) << "the information page made its overlay";
  // Its texts were drawn over the frame in the text colours of entries 248-254.
  plat::ddraw::testing::Shown shown;
  ASSERT_TRUE(plat::ddraw::testing::shown(&shown));
  int texts = 0;
  // At 8 bits each byte is one pixel's palette index, so this counts pixels in the text colours.
  // The limit below shows that text is there, not what it says.
  for (uint8_t index : shown.bytes) texts += index >= 248 && index <= 254;
  EXPECT_GT(texts, 20);
}

TEST_F(Frames, MovieAbortByMouseOrStart) {
  g_DisplayState = kDisplayMovie;
  Frm_CheckMovieAbort();
  EXPECT_EQ(g_DisplayState, kDisplayMovie);
  g_MouseRight = 1;
  Frm_CheckMovieAbort();
  EXPECT_EQ(g_DisplayState, kDisplayMovieEnded) << "the movie was ended";
  g_MouseRight = 0;
  // Ending the movie may have recorded calls, and the check below needs an empty list to show that
  // a button outside the movie does nothing.
  recorder_.clear();
  g_DisplayState = kDisplayNormal;
  g_MouseLeft = 1;
  Frm_CheckMovieAbort();
  EXPECT_TRUE(recorder_.calls().empty()) << "only while the movie plays";
}

TEST_F(Frames, SightTrailsResetWhenTheSightReappears) {
  int step = 0;
  recorder_.on("Sys_Dispatch", [&] {
    ++step;
    // The step writes the request and the composition of the same frame uses it, so the trail
    // already holds the new position when Frm_Run returns.
    g_SightRequests[0] = SightRequest{step != 3, int16_t(step * 10), 20};  // hidden in step 3
  });
  // After each frame: player 1's newest and oldest trail positions (x).
  const int16_t newest[5] = {10, 20, 20, 40, 50}, oldest[5] = {10, 10, 10, 40, 40};
  for (int i = 0; i < 5; ++i) {
    Frm_Run();
    EXPECT_EQ(g_SightTrails[0].position[0].x, newest[i]) << "frame " << i + 1;
    EXPECT_EQ(g_SightTrails[0].position[1].x, oldest[i]) << "frame " << i + 1;
    EXPECT_EQ(g_SightTrails[0].position[9].x, oldest[i]) << "frame " << i + 1;
  }
}

// The target the composition hands to the rasterizer, so that the background's
// stand-in can draw there.
uint8_t* g_seenTarget = nullptr;
int32_t g_seenPitch = 0;
plat::dize::TargetRoutine g_realTarget = nullptr;
// The call is passed on to the saved routine, because the rasterizer still needs the target to
// draw at all.
void recordTarget(uint8_t* target, int32_t pitch) {
  g_seenTarget = target;
  g_seenPitch = pitch;
  g_realTarget(target, pitch);
}
// The table must hold the real routine when this is called. A second call on a table already
// hooked would save recordTarget as its own successor, and it would then call itself without end.
// The second use below comes after Dd_SetMode for that reason.
void watchTarget() {
  g_realTarget = g_RasterTable.target;
  g_RasterTable.target = recordTarget;
}

// The shown bytes have no gap between lines, so a pixel lies at (y * width + x) * 2. The
// coordinates are not checked against the size.
uint16_t pixel16(const plat::ddraw::testing::Shown& s, int x, int y) {
  uint16_t v;
  std::memcpy(&v, &s.bytes[(size_t(y) * s.width + x) * 2], 2);
  return v;
}

// Each layer gets its own index: background 3, polygon 5, text 160, sight 158. Sampling one pixel
// where a layer lies over the next tells the order, first at 8 bits in high resolution and then at
// 16 bits in low resolution.
TEST_F(Frames, LayersDrawInOrderAndSightRequestsAreCleared) {
  watchTarget();
  // The background: rotation set A unrotated, without the coefficient table, on every
  // line, repeating a texture of bytes of 3, which fills the output with them.
  static uint8_t threes[16 * 16 * 2];
  std::memset(threes, 3, sizeof threes);
  // The texture and its bytes are static because the global table keeps pointers to them after
  // this function ends.
  static const PlaneTexture texture{threes, 16, 16, 0};
  Bgp_ResetRotationSets();
  Bgp_SetCoefficientMode(0);
  for (const PlaneTexture*& t : g_PlaneTexturesA) t = &texture;
  g_SpanModeA = 0;
  // A red polygon over the logical area 16..166 x 0..150.
  DrawCommand* list = P3d_ListStart();
  list[0].control = kCommandHead;
  // The list is walked by its links and not by array order: the head leads to entry 2, which leads
  // to the end mark in entry 1.
  list[0].link = P3d_LinkOf(&list[2]);
  list[2] = DrawCommand{};
  list[2].control = 0x1004;
  list[2].link = P3d_LinkOf(&list[1]);
  // The low five bits are red at its maximum, and 31 * 8 is 248, the colour given to palette entry
  // 5 below. The polygon is therefore expected to show as index 5.
  list[2].colour = 0x001F;
  // On the high-resolution screen a logical x becomes (x - 16) * 2 and y becomes y * 2, so the
  // polygon covers 0 to 300 both ways. The sample at 100, 100 lies inside it and the one at 400,
  // 20 outside.
  list[2].ax = 16, list[2].ay = 0, list[2].bx = 166, list[2].by = 0;
  list[2].cx = 166, list[2].cy = 150, list[2].dx = 16, list[2].dy = 150;
  list[1].control = kCommandEnd;
  g_BasePalette[5] = PaletteColour{248, 0, 0, 0};
  // Character 1 (every pixel 1, palette 1: index 160) in the first visible cell.
  std::memcpy(g_TextColourMap, kStartupTextColours, sizeof g_TextColourMap);
  // A character takes 16 x 16 pixels at 4 bits, which is 128 bytes, so character 1 starts at
  // offset 128. Each byte 0x11 holds two pixels of value 1.
  std::memset(g_TextPatterns + 128, 0x11, 128);
  g_CellMap[2] = 1 | (1u << 16);
  // Player 1's sight: an 8 x 8 image with one pixel, at the output's top-left.
  SightImage& sight = g_SightImages[0];
  sight.width = sight.height = 8;
  std::memset(sight.image8, 0, sizeof sight.image8);
  std::memset(sight.mask8, 0, sizeof sight.mask8);
  sight.image8[0] = 158;
  // The trails are placed by hand: player 1's at logical 16, 0, the output's top-left corner, and
  // player 2's far from every pixel sampled below.
  Soft_ResetSightTrail(16, 0, 1);
  Soft_ResetSightTrail(300, 200, 2);
  g_DisplayOn = 1;
  g_DisplayRegisters.planeEnable = kPlaneRotation | kPlaneCell2;
  // The background is drawn while the rotation plane's priority is above that of plane 1, here 4
  // against 3. Lowering it to 2 further down switches the background off.
  g_DisplayRegisters.rotationPriority = 4;
  g_DisplayRegisters.plane[1].priority = 3;
  plat::ddraw::testing::Shown shown;
  for (int i = 0; i < 3; ++i) {  // every buffer of the flip chain
    // The composition clears the requests, so they are made again for each round.
    g_SightRequests[0] = SightRequest{1, 10, 10};
    g_SightRequests[1] = SightRequest{1, 20, 20};
    g_BackgroundIndex = -1;
    Frm_Compose();
    EXPECT_EQ(g_BackgroundIndex, 0) << "the background was drawn";
    EXPECT_EQ(g_SightRequests[0].show, 0);
    EXPECT_EQ(g_SightRequests[1].show, 0);
  }
  ASSERT_TRUE(plat::ddraw::testing::shown(&shown));
  // The sight's single pixel is doubled at high resolution and covers 0, 0 to 1, 1, so this sample
  // also checks the doubling.
  EXPECT_EQ(shown.index(1, 1), 158) << "the sight over the text";
  EXPECT_EQ(shown.index(5, 5), 160) << "the text over the commands";
  EXPECT_EQ(shown.index(100, 100), 5) << "the commands over the background";
  EXPECT_EQ(shown.index(400, 20), 3) << "the background";
  // A background that leaves its lines (set A without its texture): they are black,
  // not what the buffers held from the frames before.
  g_PlaneTexturesA[0] = nullptr;
  // Three frames again, so that each buffer of the chain is redrawn and none can still show the
  // old background.
  for (int i = 0; i < 3; ++i) Frm_Compose();
  ASSERT_TRUE(plat::ddraw::testing::shown(&shown));
  EXPECT_EQ(shown.index(400, 20), 0) << "a line no set draws";
  EXPECT_EQ(shown.index(100, 100), 5);
  g_PlaneTexturesA[0] = &texture;
  // The rotation plane below plane 1: no background; no picture plane: the target is cleared.
  g_DisplayRegisters.rotationPriority = 2;
  g_BackgroundIndex = -1;
  Frm_Compose();
  EXPECT_EQ(g_BackgroundIndex, -1) << "no background";
  ASSERT_TRUE(plat::ddraw::testing::shown(&shown));
  EXPECT_EQ(shown.index(400, 20), 0);
  EXPECT_EQ(shown.index(100, 100), 5);
  // 16 bits at 320 x 240 on the 640 x 480 screen with a red-tint filter: the work
  // surface at 160, 120, the filter between the commands and the text, the low forms.
  g_ColorDepth = 16;
  g_RenderHiRes = 0;
  g_ScreenFilter = 2;
  g_DisplayRegisters.rotationPriority = 4;
  // The depth and the resolution take effect with the mode change, so they are set before it, and
  // the target hook has to be put back after it.
  ASSERT_EQ(Dd_SetMode(), 0);
  watchTarget();
  const uint16_t sightPixel = sight.image16[0];
  const uint16_t text = Colour16Table[0x001F];  // entry 160 is red 248
  list[2].colour = 0x7FFF;  // white: the red tint shows on it
  const uint16_t white = Colour16Table[0x7FFF];
  // The two checks keep the samples meaningful: a sight of colour 0 or a tinted white equal to the
  // text could not be told from what lies around it.
  ASSERT_NE(sightPixel, 0);
  ASSERT_NE(RedTintTable16[white], text);
  g_SightRequests[0] = SightRequest{1, 10, 10};
  Frm_Compose();
  ASSERT_TRUE(plat::ddraw::testing::shown(&shown));
  // The 320 x 240 output is centred: (640 - 320) / 2 is 160 and (480 - 240) / 2 is 120.
  EXPECT_EQ(pixel16(shown, 160, 120), sightPixel);
  EXPECT_EQ(pixel16(shown, 161, 120), text) << "the sight is not doubled at 320 x 240";
  EXPECT_EQ(pixel16(shown, 167, 127), text) << "the low cell is 8 x 8";
  EXPECT_EQ(pixel16(shown, 168, 120), RedTintTable16[white]);
  EXPECT_EQ(pixel16(shown, 260, 220), RedTintTable16[white]);
  // This point is 200 pixels into the output and the polygon ends at 150, so the background shows.
  // Two of its bytes of 3 make one 16-bit pixel, 0x0303, which the filter then tints.
  EXPECT_EQ(pixel16(shown, 360, 140), RedTintTable16[0x0303]);
  EXPECT_EQ(pixel16(shown, 159, 119), 0) << "outside the output area";
  // Darkening, and a settings screen: the whole target darkened twice more.
  g_ScreenFilter = 1;
  g_SettingsScreenOpen = 1;
  g_SightRequests[0] = SightRequest{1, 10, 10};
  Frm_Compose();
  ASSERT_TRUE(plat::ddraw::testing::shown(&shown));
  auto dark = [](uint16_t p, int times) {
    while (times--) p = DarkenTable16[p];
    return p;
  };
  // The screen filter works below the text and the sight, so these get just the two darkenings of
  // the settings screen. The polygon gets the filter's as well, three in all.
  EXPECT_EQ(pixel16(shown, 160, 120), dark(sightPixel, 2));
  EXPECT_EQ(pixel16(shown, 164, 124), dark(text, 2));
  EXPECT_EQ(pixel16(shown, 260, 220), dark(white, 3));
}

// The picture of a surface filled with `index`, as the composition copies it.
void fillPicture(plat::ddraw::IDirectDrawSurface* s, uint8_t index) {
  plat::ddraw::DDSURFACEDESC d;
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  ASSERT_EQ(s->Lock(nullptr, &d, plat::ddraw::DDLOCK_WAIT, nullptr), plat::ddraw::DD_OK);
  // Lines are stepped by the pitch, which may be larger than the width, and just the visible width
  // is filled.
  for (DWORD y = 0; y < d.dwHeight; ++y) std::memset(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch, index, d.dwWidth);
  s->Unlock(nullptr);
}

TEST_F(Frames, A320PictureOnA640ScreenIsPlacedAt160And120) {
  g_RenderHiRes = 0;
  ASSERT_EQ(Dd_SetMode(), 0);
  fillPicture(g_Screen.pictureA, 7);
  // The picture supplies 40 palette entries from 208, that is 208 to 247. Its store is indexed by
  // the palette entry itself, so the colour for entry 210 goes into store[210].
  g_PictureStates[0].first = 208;
  g_PictureStates[0].count = 40;
  g_PictureStates[0].store[210] = PaletteColour{1, 2, 3, 0};
  g_DisplayOn = 1;
  g_DisplayRegisters.planeEnable = kPlaneCell1;
  g_SystemMode = kSysStart;
  Frm_Compose();
  plat::ddraw::testing::Shown shown;
  ASSERT_TRUE(plat::ddraw::testing::shown(&shown));
  ASSERT_EQ(shown.width, 640);
  EXPECT_EQ(shown.index(160, 120), 7);
  // The last pixel of the picture is at 160 + 319 and 120 + 239; one step further, at 480, 360,
  // the screen is black again.
  EXPECT_EQ(shown.index(479, 359), 7);
  EXPECT_EQ(shown.index(159, 120), 0);
  EXPECT_EQ(shown.index(160, 119), 0);
  EXPECT_EQ(shown.index(480, 360), 0);
  EXPECT_EQ(shown.palette[210].peRed, 1);
  EXPECT_EQ(shown.palette[210].peBlue, 3);
  // Entry 170 lies outside the picture's range and keeps the fixed text colour, whose table starts
  // at entry 160.
  EXPECT_EQ(shown.palette[170].peRed, kFixedTextPalette[10][0]);
}

TEST_F(Frames, LogoScreensFillWhenTheirPictureFlagIsClear) {
  fillPicture(g_Screen.pictureB, 9);
  g_PictureSelect = 1;
  g_DisplayOn = 1;
  g_DisplayRegisters.planeEnable = kPlaneCell3;
  g_SystemMode = kSysLogoSetup;
  // With the flag clear the whole screen is filled with index 1 although surface B is already
  // selected and holds index 9.
  g_LogoPictureFlag = 0;
  Frm_Compose();
  plat::ddraw::testing::Shown shown;
  ASSERT_TRUE(plat::ddraw::testing::shown(&shown));
  EXPECT_EQ(shown.index(0, 0), 1);
  EXPECT_EQ(shown.index(639, 479), 1);
  g_LogoPictureFlag = 1;
  Frm_Compose();
  ASSERT_TRUE(plat::ddraw::testing::shown(&shown));
  EXPECT_EQ(shown.index(320, 240), 9) << "picture surface B, chosen by the selector";
}

TEST_F(Frames, ColourOffsetsAndTheSettingsScreenDarkenThePalette) {
  g_BasePalette[5] = PaletteColour{100, 100, 100, 0};
  g_BackgroundPalette[2] = PaletteColour{50, 60, 70, 0};
  g_SimplePalette[2] = PaletteColour{1, 1, 1, 0};
  // The offsets are added to each channel and clamped to a byte: 100 + 200 gives 255, 100 - 150
  // gives 0 and 100 + 10 gives 110. Background entry 2 shows as entry 210, with red 50 + 200 =
  // 250.
  Vreg_SetColorOffset(200, -150, 10);
  Frm_Compose();
  plat::ddraw::testing::Shown shown;
  ASSERT_TRUE(plat::ddraw::testing::shown(&shown));
  EXPECT_EQ(shown.palette[5].peRed, 255);
  EXPECT_EQ(shown.palette[5].peGreen, 0);
  EXPECT_EQ(shown.palette[5].peBlue, 110);
  EXPECT_EQ(shown.palette[210].peRed, 250);
  EXPECT_EQ(shown.palette[210].peBlue, 80);
  EXPECT_EQ(shown.palette[160].peRed, 248) << "the fixed text colours keep their colours";
  EXPECT_EQ(shown.palette[161].peGreen, 0);
  // The offsets go back to zero so that the quarters below come from the plain colours, such as
  // 100 / 4 = 25.
  Vreg_SetColorOffset(0, 0, 0);
  // This selects the simple palette, whose red of 1 becomes 0 after the division. The detailed
  // palette's 50 would have given 12.
  g_DetailedBackground = 0;
  g_SettingsScreenOpen = 1;
  Frm_Compose();
  ASSERT_TRUE(plat::ddraw::testing::shown(&shown));
  EXPECT_EQ(shown.palette[5].peRed, 25);
  EXPECT_EQ(shown.palette[210].peRed, 0) << "the simple background's entry, divided by 4";
  EXPECT_EQ(shown.palette[167].peRed, 248 / 4);
  EXPECT_EQ(shown.palette[250].peGreen, 255) << "the text colours 248-254 are not darkened";
}

TEST_F(Frames, AFailedLockEndsTheFrameWithoutAFlip) {
  g_DisplayOn = 1;
  uint64_t f = flips();
  // One failure is armed, so the first composition meets it and the second locks normally.
  plat::injectFailure("IDirectDrawSurface::Lock", 1);
  Frm_Compose();
  EXPECT_EQ(flips(), f);
  Frm_Compose();
  EXPECT_EQ(flips(), f + 1) << "the next frame tries again";
}

TEST_F(Frames, FrameCountersLineIsDrawnInGreen) {
  g_ShowFrameCounters = 1;
  Frm_Compose();
  plat::ddraw::testing::Shown shown;
  ASSERT_TRUE(plat::ddraw::testing::shown(&shown));
  int green = 0;
  for (int y = 0; y < 24; ++y) {
    // The digits depend on the counters, so the test counts pixels of the line's green in the top
    // 24 rows instead of comparing the text.
    for (int x = 0; x < 400; ++x) green += shown.colour(x, y) == 0x00C000;
  }
  EXPECT_GT(green, 20);
}

}  // namespace
