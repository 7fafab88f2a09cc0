// The fight camera: its start, the follow camera's framing for hand-set fighter
// positions against the view it publishes, the life and DIRECTION bias, the yaw
// hold, the adjustments, the pause and the shake.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "arena/display/geom/geometry.h"
#include "arena/display/geom/matrix.h"
#include "arena/display/overlay/overlay.h"
#include "arena/flow/camera.h"
#include "arena/flow/team_match.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/settings.h"
#include "tests/arena/flow/view_fixture.h"

namespace arena::testing {
namespace {

constexpr double kUnit = 65536.0;
constexpr int32_t kStartZ = -763326;

// A world point (units) in camera space through the published view matrix.
struct Vec {
  double x, y, z;
};
Vec cameraSpace(double x, double y, double z) {
  // Rotation rows are words 0-2, 3-5, 6-8; the translation words 9-11.
  auto row = [&](int i) {
    const uint32_t base = vw::kViewMatrix + 12 * i;
    return (RamS32(base) * x + RamS32(base + 4) * y + RamS32(base + 8) * z) / kUnit +
           RamS32(vw::kViewMatrix + 36 + 4 * i) / kUnit;
  };
  return {row(0), row(1), row(2)};
}

class CameraTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    mode(11, 7);
    for (int32_t& v : g_AdjustValues) v = 50;
    startCamera();
  }
  double pos(int i) const { return cameraField(cam::kPosX + 4 * i) / kUnit; }
};

TEST_F(CameraTest, TaskStartPlacesTheCameraBehindTheRing) {
  // Unequal lives give the two ratios; the keyframe index survives the start.
  SetRam32(vw::kMaxLife, 200);
  SetRam32(vw::kMaxLife + 4, 100);
  std::memset(camera() + 56, 0xAB, cam::kSize - 56);
  SetRam32(vw::kCameraWinnerWord, 0x01020304);
  startCamera();
  EXPECT_EQ(cameraField(cam::kPosX), 0);
  EXPECT_EQ(cameraField(cam::kPosY), 0xE665);
  EXPECT_EQ(cameraField(cam::kPosZ), kStartZ);
  const int32_t mirrorWords[6] = {0, 0, 0, 0, 0xE665, kStartZ};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mirror(i), mirrorWords[i]) << i;
  const uint32_t previous[6] = {0, 0xE665, 0, 0, 0, 0x250000};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Ram32(vw::kBgScrollPrevView + 4 * i), previous[i]) << i;
  EXPECT_EQ(Ram32(vw::kCameraWinnerWord), 0u);
  EXPECT_EQ(RamS32(vw::kMaxLifeRatio), 2 * kOne);
  EXPECT_EQ(RamS32(vw::kMaxLifeRatio + 4), kOne / 2);
  for (uint32_t at = 56; at < 412; at += 4) {
    if (at == cam::kBaseView) at += 48;
    if (at == cam::kWidthFactor) at += 12;
    EXPECT_EQ(Rd32(camera() + at), 0u) << at;
  }
  EXPECT_EQ(Rd32(camera() + cam::kKeyIndex), 0xABABABABu);
  EXPECT_EQ(cameraField(cam::kWidthFactor), 0xD999);
  EXPECT_EQ(cameraField(cam::kNearFactor), 0x19999);
  EXPECT_EQ(cameraField(cam::kHeightFactor), -0xCCCC);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(cameraField(cam::kBaseView + 4 * i), (i % 4 == 0 && i < 9) ? kOne : 0) << i;
  EXPECT_EQ(Rd32(camera() + 4), RoutineWord(&Cam_Frame));
  EXPECT_EQ(Rd32(camera()), 1u);
  // The frame that ran the start draws with the identity moved by (0, -1.2, 6.2).
  const Matrix34& m = *MatrixStack1.current;
  EXPECT_FLOAT_EQ(m.r[0][0], 65536.0f);
  EXPECT_FLOAT_EQ(m.t[1], -78643.0f);
  EXPECT_FLOAT_EQ(m.t[2], 0x63333 * 1.0f);
}

TEST_F(CameraTest, ATeamMatchWeighsTheCarriedLives) {
  struct Case {
    uint32_t subMode;
    int32_t carry, carried1;
    int32_t ratio;
  } cases[] = {
      {0, 1, 100, kOne},      // not a team match
      {3, 0, 100, kOne},      // lives recovered
      {3, 1, 0, kOne},        // nothing carried
      {3, 1, 200, kOne},      // carried the full life
      {3, 1, 100, kOne / 2},  // carried 100 of 200
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.carried1);
    g_PcSubMode = c.subMode;
    g_TeamCarryLife = c.carry;
    TeamMatch.carriedLife[0] = c.carried1;
    startCamera();
    EXPECT_EQ(RamS32(vw::kMaxLifeRatio), c.ratio);
  }
  g_PcSubMode = 0;
}

// The first follow frame from the start position, fighters standing on the
// floor; the expected positions are the framing rule worked by hand.
TEST_F(CameraTest, FollowFramesBothFightersAcrossTheirLine) {
  struct Case {
    const char* name;
    double x1, z1, x2, z2;
    int32_t yaw;
    Vec position;
    uint32_t edgeBits;  // of the camera against a ring of half-size 10
  } cases[] = {
      {"across x", -1, 0, 1, 0, 0, {0, 0.89999, -9.48077}, 0},
      {"swapped sides", 1, 0, -1, 0, 0, {0, 0.89999, -9.48077}, 0},
      {"along z", 0, -1, 0, 1, -0x4000, {-9.48077, 0.89999, 0}, 0},
      {"near the back edge", -1, -3.5, 1, -3.5, 0, {0, 0.83848, -12.33285}, 16},
  };
  SetRam32(vw::kRingHalfSize, 10 * kOne);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startCamera();
    stand(0, static_cast<int32_t>(c.x1 * kUnit), static_cast<int32_t>(c.z1 * kUnit));
    stand(1, static_cast<int32_t>(c.x2 * kUnit), static_cast<int32_t>(c.z2 * kUnit));
    cameraFrame();
    EXPECT_EQ(cameraField(cam::kYaw), c.yaw);
    EXPECT_NEAR(pos(0), c.position.x, 0.002);
    EXPECT_NEAR(pos(1), c.position.y, 0.002);
    EXPECT_NEAR(pos(2), c.position.z, 0.002);
    EXPECT_EQ(Ram32(vw::kCameraEdgeBits), c.edgeBits);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mirror(3 + i), cameraField(cam::kPosX + 4 * i));
    EXPECT_EQ(mirror(1), c.yaw);
    // Through the view: the world is stretched by 1.1 in x and z; both fighters
    // stand at the same depth, 1.1 of a unit either side of the middle, 0.9
    // (the camera height) below the eye.
    const Vec a = cameraSpace(c.x1, 0, c.z1), b = cameraSpace(c.x2, 0, c.z2);
    EXPECT_NEAR(a.z, b.z, 0.002);
    EXPECT_NEAR(a.x, -b.x, 0.002);
    EXPECT_NEAR(std::fabs(a.x), 1.1, 0.002);
    EXPECT_NEAR(a.y, -c.position.y, 0.002);
    const double dx = 0.5 * (c.x1 + c.x2) - c.position.x, dz = 0.5 * (c.z1 + c.z2) - c.position.z;
    EXPECT_NEAR(a.z, 1.1 * std::sqrt(dx * dx + dz * dz), 0.003);
    // Without a turn, player 1 stays on the side of the screen it stands on.
    if (c.yaw == 0) {
      EXPECT_EQ(a.x < 0, c.x1 < c.x2);
    }
  }
  // With no turn, the matrix is the stretch and the move alone.
  startCamera();
  stand(0, -kOne, 0);
  stand(1, kOne, 0);
  cameraFrame();
  const double expected[12] = {1.1, 0, 0, 0, 1, 0, 0, 0, 1.1, 0, -0.89999, 1.1 * 9.48077};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(viewMatrix(i) / kUnit, expected[i], 0.002) << i;
}

TEST_F(CameraTest, LivesAndDirectionTurnTheCamera) {
  struct Case {
    const char* name;
    bool mirrored;
    int32_t life1, life2;
    int32_t direction;
    int32_t yaw;
  } cases[] = {
      {"equal lives", false, 200, 200, 50, 0},
      {"player 1 behind", false, 100, 200, 50, -3072},
      {"player 1 behind, mirrored", true, 100, 200, 50, 3072},
      {"player 1 ahead", false, 200, 0, 50, 6144},
      {"DIRECTION 0", false, 100, 200, 0, -8400},
      {"DIRECTION 100", false, 200, 200, 100, 8400},
      {"DIRECTION 75", false, 100, 200, 75, 1792 * 25 * 6144 / 65536 - 3072 / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startCamera();
    stand(0, -kOne, 0);
    stand(1, kOne, 0);
    setField(0, fighter::kLife, c.life1);
    setField(1, fighter::kLife, c.life2);
    setField(0, fighter::kStatus, c.mirrored ? static_cast<int32_t>(fgt::kSuRightSide) : 0);
    g_AdjustValues[5] = c.direction;
    g_CamDirection = c.direction;
    cameraFrame();
    EXPECT_EQ(cameraField(cam::kYaw), c.yaw);
    // Turned or not, the nearer fighter stands at the framing's minimum
    // distance in front of the camera (1.1 x 9.48 in the stretched view).
    const double za = cameraSpace(-1, 0, 0).z, zb = cameraSpace(1, 0, 0).z;
    EXPECT_NEAR(std::min(za, zb), 1.1 * 9.48077, 0.01);
  }
}

TEST_F(CameraTest, CloseFightersKeepTheYawButAreStillFramed) {
  // 0.8 apart across x, then their line turns a quarter turn over 20 frames:
  // the camera keeps its heading (it does not orbit) but frames them anew.
  stand(0, -kOne * 4 / 10, 0);
  stand(1, kOne * 4 / 10, 0);
  cameraFrame();
  EXPECT_EQ(cameraField(cam::kPosX), 0);
  EXPECT_NEAR(pos(2), -9.48077, 0.002);
  for (int f = 1; f <= 20; ++f) {
    const double a = 1.5707963 * f / 20;
    const int32_t x = static_cast<int32_t>(0.4 * std::cos(a) * kUnit), z = static_cast<int32_t>(0.4 * std::sin(a) * kUnit);
    stand(0, -x, -z);
    stand(1, x, z);
    cameraFrame();
    EXPECT_EQ(cameraField(cam::kYaw), 0) << f;
  }
  EXPECT_EQ(cameraField(cam::kPosX), 0);
  EXPECT_GT(std::fabs(pos(2) + 9.48077), 0.1);
}

TEST_F(CameraTest, AKnockOutHoldsTheYawForFifteenFramesAfterward) {
  stand(0, -kOne, 0);
  stand(1, kOne, 0);
  cameraFrame();
  // A running hold counts down first, then the knock-out holds it at 15.
  Wr8(camera() + cam::kYawHold, 3);
  setField(1, fighter::kStatus, static_cast<int32_t>(fgt::kSuKnockedOut));
  const uint8_t holds[] = {2, 1, 0, 15, 15, 15};
  for (uint8_t h : holds) {
    cameraFrame();
    EXPECT_EQ(Rd8(camera() + cam::kYawHold), h);
  }
  // The fighters' line turns; after the knock-out the yaw stays for 15 frames
  // and turns on the 16th.
  setField(1, fighter::kStatus, 0);
  stand(0, 0, -kOne);
  stand(1, 0, kOne);
  for (int f = 1; f <= 15; ++f) {
    cameraFrame();
    EXPECT_EQ(cameraField(cam::kYaw), 0) << f;
    EXPECT_EQ(Rd8(camera() + cam::kYawHold), 15 - f) << f;
  }
  cameraFrame();
  EXPECT_NE(cameraField(cam::kYaw), 0);
}

TEST_F(CameraTest, DistanceWalksOneUnitAFrameTowardTheAdjustment) {
  stand(0, -kOne, 0);
  stand(1, kOne, 0);
  cameraFrame();
  const double before = -pos(2);
  g_AdjustValues[4] = 100;
  for (int f = 1; f <= 50; ++f) {
    cameraFrame();
    EXPECT_EQ(g_CamDistance, 50 + f);
  }
  for (int f = 0; f < 60; ++f) cameraFrame();
  EXPECT_EQ(g_CamDistance, 100);
  // The framing distance grew by the factor of the distances (11.7981 / 8.4274).
  EXPECT_NEAR(-pos(2), before * 11.7981 / 8.4274, 0.02);
}

TEST_F(CameraTest, SwitchingAutoOffRestartsTheCamera) {
  stand(0, -kOne, 0);
  stand(1, kOne, 0);
  g_CameraAuto = 1;
  for (int f = 0; f < 5; ++f) cameraFrame();
  g_CameraAuto = 0;
  cameraFrame();
  std::vector<uint8_t> restarted(camera(), camera() + cam::kSize);
  // The same as a fresh start's first frame.
  g_CameraModePrev = 0;
  startCamera();
  cameraFrame();
  EXPECT_EQ(std::vector<uint8_t>(camera(), camera() + cam::kSize), restarted);
}

TEST_F(CameraTest, APausedGameLeavesTheViewUntouched) {
  stand(0, -kOne, 0);
  stand(1, kOne, 0);
  cameraFrame();
  std::vector<uint8_t> record(camera(), camera() + cam::kSize);
  std::vector<int32_t> view;
  for (int i = 0; i < 12; ++i) view.push_back(viewMatrix(i));
  SetRam32(wram::kPauseFlags, 1);
  g_AdjustValues[4] = 0;
  stand(1, 2 * kOne, kOne);
  for (int f = 0; f < 3; ++f) cameraFrame();
  EXPECT_EQ(std::vector<uint8_t>(camera(), camera() + cam::kSize), record);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(viewMatrix(i), view[i]);
  EXPECT_EQ(g_CamDistance, 50);
}

TEST_F(CameraTest, TheReapplyPassRunsTheCameraOnceWhilePaused) {
  stand(0, -kOne, 0);
  stand(1, kOne, 0);
  cameraFrame();
  SetRam32(wram::kPauseFlags, 1);
  g_AdjustValues[4] = 70;
  struct Case {
    uint32_t main, sub;
    uint32_t autoMode;
    bool runs;
    uint32_t adjustReplay;
  } cases[] = {{11, 7, 0, true, 0}, {11, 11, 0, true, 1}, {33, 0, 0, true, 0},
               {11, 6, 0, false, 0}, {11, 12, 0, false, 0}, {11, 7, 1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub);
    mode(c.main, c.sub);
    g_CameraAuto = c.autoMode;
    g_CamDistance = 50;
    Cpu.r[14] = 0x1234;
    Cam_ReapplyFromOverlay();
    EXPECT_EQ(Cpu.r[14], 0x1234u);
    EXPECT_EQ(g_CamDistance, c.runs ? 70 : 50);
    EXPECT_EQ(g_CamAdjustReplay, c.adjustReplay);
    EXPECT_EQ(Ram32(wram::kPauseFlags) & 1, 1u);
  }
  g_CameraAuto = 0;
}

TEST_F(CameraTest, AThrowLandingShakesTheViewUntilItDiesDown) {
  stand(0, -kOne, 0);
  stand(1, kOne, 0);
  cameraFrame();
  const int32_t ty = viewMatrix(10);
  setCameraField(cam::kShake, 0x2666);
  const int32_t shakes[] = {0x2666, -4915, 2458, -1229, 614, 0};
  for (int i = 0; i + 1 < 6; ++i) {
    cameraFrame();
    EXPECT_NEAR(viewMatrix(10) - ty, shakes[i], 2) << i;
    EXPECT_EQ(cameraField(cam::kShake), shakes[i + 1]) << i;
  }
  cameraFrame();
  EXPECT_NEAR(viewMatrix(10), ty, 2);
}

TEST_F(CameraTest, TheCameraHandsTheStageLightToTheModels) {
  for (int i = 0; i < 3; ++i) SetRam32(wram::kLightRecord + 4 * i, static_cast<uint32_t>(1000 * (i + 1)));
  stand(0, -kOne, 0);
  stand(1, kOne, 0);
  cameraFrame();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(LightVector[i], 1000 * (i + 1));
}

TEST(CameraFloats, RoundToTheNearestInteger) {
  const float in[5] = {1.5f, 2.5f, -1.5f, 65535.6f, -0.4f};
  const int32_t want[5] = {2, 2, -2, 65536, 0};
  int32_t out[5] = {};
  Cam_FloatsToInts(out, in, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], want[i]) << i;
}

}  // namespace
}  // namespace arena::testing
