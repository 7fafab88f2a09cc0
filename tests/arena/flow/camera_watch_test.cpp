// The AUTO camera's director under a fixed seed, its glides and cuts, and the
// orbit it drives.
#include <gtest/gtest.h>

#include <cmath>

#include "arena/display/overlay/overlay.h"
#include "arena/flow/camera.h"
#include "arena/flow/camera_watch.h"
#include "arena/machine/fixmath.h"
#include "tests/arena/flow/view_fixture.h"

namespace arena::testing {
namespace {

// The shared generator as the machine layer defines it: seed := seed x 5 +
// 36686, the result its high byte.
struct Generator {
  uint16_t seed;
  int32_t next() {
    seed = static_cast<uint16_t>(seed * 5 + 36686);
    return seed >> 8;
  }
};

class WatchCameraTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    mode(11, 7);
    startCamera();
    stand(0, -kOne, 0);
    stand(1, kOne, 0);
    g_CameraAuto = 1;
  }
  void TearDown() override { g_CameraAuto = 0; }
  static void director() {
    Cpu.r[14] = Addr(camera());
    Cam_AutoDirector();
  }
  int16_t orbitOffset() const { return RdS16(camera() + cam::kOrbitOffset); }
};

// From seed 0 the numbers are 143, 91, 90, 83, 48, 132, ...: the set-up takes
// the cut, height and orbit timers 13, 6 and 13 from the first three, and its
// director step starts a 26-frame gliding segment (83 & 7 = 3) with a drift of
// 48 x 32 - 4096 = -2560 in height and (132 & 7) x 768 - 2688 = 384 in the
// orbit offset, each spread over the 26 frames.
TEST_F(WatchCameraTest, TheFirstSegmentFromAFixedSeed) {
  g_RandomSeed = 0;
  Cpu.r[14] = Addr(camera());
  setCameraField(cam::kPosY, 0x20000);
  Cam_AutoSetup();
  EXPECT_EQ(g_AutoSegmentTimer, 26);
  EXPECT_EQ(g_AutoCutTimer, 12);
  EXPECT_EQ(g_AutoHeightTimer, 5);
  EXPECT_EQ(g_AutoOrbitTimer, 12);
  EXPECT_EQ(g_AutoHeightStep, -2560 / 26);
  EXPECT_EQ(g_AutoOrbitStep, 384 / 26);
  EXPECT_EQ(g_AutoMinStep, 0);
  EXPECT_EQ(orbitOffset(), 0x4000);
  EXPECT_EQ(Rd8(camera() + cam::kSubject), 0);
  EXPECT_NE(cameraField(cam::kFlags) & static_cast<int32_t>(cam::kFlagAlternative), 0);
  // The steps apply on the 25 following frames, then a new segment starts
  // with the generator's next numbers.
  for (int f = 1; f <= 25; ++f) director();
  EXPECT_EQ(cameraField(cam::kPosY), 0x20000 + 25 * (-2560 / 26));
  EXPECT_EQ(orbitOffset(), 0x4000 + 25 * (384 / 26));
  Generator g{0};
  for (int i = 0; i < 6; ++i) g.next();
  const int32_t segment = (g.next() & 7) + 23;
  director();
  EXPECT_EQ(g_AutoSegmentTimer, segment);
  EXPECT_EQ(g_AutoCutTimer, 11);
  EXPECT_EQ(g_AutoHeightTimer, 4);
}

// Every segment lasts 23-30 frames; a cut comes every 10-19 segments and moves
// the height and orbit at once; the first segment of a round always glides.
TEST_F(WatchCameraTest, SegmentsGlideAndCutAsTheTimersSay) {
  g_RandomSeed = 1234;
  Cpu.r[14] = Addr(camera());
  Cam_AutoSetup();
  int segments = 0, cuts = 0, sinceCut = 0;
  bool firstGlided = g_AutoHeightStep != 0 || g_AutoOrbitStep != 0;
  for (int f = 0; f < 20000; ++f) {
    const int32_t cutBefore = g_AutoCutTimer;
    const bool newSegment = g_AutoSegmentTimer == 1;
    director();
    if (!newSegment) continue;
    ++segments;
    ++sinceCut;
    EXPECT_GE(g_AutoSegmentTimer, 23);
    EXPECT_LE(g_AutoSegmentTimer, 30);
    if (cutBefore == 1) {
      ++cuts;
      EXPECT_GE(g_AutoCutTimer, 10);
      EXPECT_LE(g_AutoCutTimer, 19);
      EXPECT_EQ(g_AutoOrbitStep, 0);
      EXPECT_EQ(g_AutoHeightStep, 0);
      EXPECT_GE(sinceCut, 10);
      sinceCut = 0;
    }
    EXPECT_EQ(Rd8(camera() + cam::kSubject), 0);  // the subject is always player 1
  }
  EXPECT_TRUE(firstGlided);
  EXPECT_GT(cuts, 20);
  EXPECT_GT(segments, 600);
}

// A gliding segment still takes a large change at once: a height change of
// 0xAC00 or more, a change of the minimum distance of 0x4300 or more.
TEST_F(WatchCameraTest, LargeChangesCutInsideAGlidingSegment) {
  struct Case {
    int32_t heightGap;  // the drawn height minus the camera height
    int32_t minStep;    // the minimum-distance step carried into the segment
    bool heightCuts, minCuts;
  } cases[] = {{0xABFF, 0x42FF, false, false}, {0xAC00, 0x4300, true, true}, {-0xAC00, -0x4300, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heightGap);
    g_RandomSeed = 999;
    // The draws of a new segment with a glide, a new height and an orbit drift:
    // segment length, height, height timer, one discarded, orbit drift.
    Generator g{999};
    const int32_t frames = (g.next() & 7) + 23;
    const int32_t y = (g.next() & 0xFF) * 704 + 0x4000;
    g_AutoSegmentTimer = 1;
    g_AutoCutTimer = 5;
    g_AutoHeightTimer = 1;  // a new height now
    g_AutoOrbitTimer = 5;
    setCameraField(cam::kPosY, y - c.heightGap);
    director();
    ASSERT_EQ(g_AutoSegmentTimer, frames);
    if (c.heightCuts) {
      EXPECT_EQ(cameraField(cam::kPosY), y);
      EXPECT_EQ(g_AutoHeightStep, 0);
    } else {
      EXPECT_EQ(cameraField(cam::kPosY), y - c.heightGap);
      EXPECT_EQ(g_AutoHeightStep, c.heightGap / frames);
    }
    // With no new height the minimum step left from before is judged again.
    g_AutoSegmentTimer = 1;
    g_AutoHeightTimer = 5;
    g_AutoMinDistance = 0x30000;
    g_AutoMinStep = c.minStep;
    director();
    if (c.minCuts) {
      EXPECT_EQ(g_AutoMinStep, 0);
      EXPECT_EQ(g_AutoMinDistance, 0x30000 + c.minStep);
    } else {
      EXPECT_EQ(g_AutoMinStep, c.minStep / g_AutoSegmentTimer);
      EXPECT_EQ(g_AutoMinDistance, 0x30000);
    }
  }
}

TEST_F(WatchCameraTest, TheOrbitCirclesTheMidpointAtTwicePointSevenTheDistance) {
  g_RandomSeed = 77;
  // Until a new height is chosen the minimum distance is 0: the radius is 2.7
  // times the fighters' distance (2.0); the camera glides in from the start.
  for (int f = 0; f < 200 && g_AutoHeightTimer != 1; ++f) cameraFrame();
  ASSERT_EQ(g_AutoMinDistance, 0);
  const double r = std::hypot(cameraField(cam::kPosX) / 65536.0, cameraField(cam::kPosZ) / 65536.0);
  EXPECT_NEAR(r, 5.4, 0.3);
  EXPECT_EQ(g_AutoStarted, 1);
  // The round intro clears the start, so the next round sets up again.
  mode(11, 2);
  cameraFrame();
  EXPECT_EQ(g_AutoStarted, 0);
}

}  // namespace
}  // namespace arena::testing
