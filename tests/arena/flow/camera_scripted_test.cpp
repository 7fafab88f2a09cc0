// The scripted cameras: the look-at, the intro fly-ins, the ending's key path,
// the replay orbit and its set-up under a fixed seed, the winner close-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "arena/flow/camera.h"
#include "arena/flow/camera_scripted.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/workram_map.h"
#include "tests/arena/flow/view_fixture.h"

namespace arena::testing {
namespace {

constexpr double kUnit = 65536.0;

class ScriptedCameraTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    startCamera();
    stand(0, -kOne, 0);
    stand(1, kOne, 0);
  }
  void setPosition(int32_t x, int32_t y, int32_t z) {
    setCameraField(cam::kPosX, x);
    setCameraField(cam::kPosY, y);
    setCameraField(cam::kPosZ, z);
  }
  void setTarget(int32_t x, int32_t y, int32_t z) {
    setCameraField(cam::kTargetX, x);
    setCameraField(cam::kTargetY, y);
    setCameraField(cam::kTargetZ, z);
  }
  static void lookAt() {
    Cpu.r[14] = Addr(camera());
    Cam_LookAtTarget();
  }
  int32_t yaw() const { return cameraField(cam::kYaw); }
  int32_t pitch() const { return cameraField(cam::kPitch); }
};

TEST_F(ScriptedCameraTest, LookAtTurnsTheCameraTowardTheTarget) {
  struct Case {
    int32_t px, py, pz, tx, ty, tz;
    int32_t yaw, pitch;
    int32_t tolerance;
  } cases[] = {
      {0, 0, -5 * kOne, 0, 0, 0, 0, 0, 0},                    // ahead along +z
      {0, 0, 0, 3 * kOne, 0, 0, -0x4000, 0, 0},               // along +x
      {0, 0, 0, -3 * kOne, 0, 0, 0x4000, 0, 0},               // along -x
      {0, 0, 0, 0, 0, -4 * kOne, -0x8000, 0, 0},              // behind
      {0, 2 * kOne, -2 * kOne, 0, 0, 0, 0, 0x2000, 8},        // 45 degrees down
      {0, 0, -3 * kOne, 0, 3 * kOne, 0, 0, -0x2000, 8},       // 45 degrees up
      {-2 * kOne, 0, -2 * kOne, 0, 0, 0, -0x2000, 0, 8},      // diagonal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    setPosition(c.px, c.py, c.pz);
    setTarget(c.tx, c.ty, c.tz);
    lookAt();
    EXPECT_NEAR(yaw(), c.yaw, c.tolerance);
    EXPECT_NEAR(pitch(), c.pitch, c.tolerance);
    EXPECT_EQ(Ram32(wram::kAtanMode), 0u);  // the finer arctangent only for the look-at
  }
  // Points whose squared horizontal distance overflows 32 bits (212 units
  // apart) still give the right elevation.
  setPosition(-150 * kOne, 0, -150 * kOne);
  setTarget(0, 212 * kOne, 0);
  lookAt();
  EXPECT_NEAR(yaw(), -0x2000, 8);
  EXPECT_NEAR(pitch(), -0x2000, 16);
}

TEST_F(ScriptedCameraTest, EveryRoundIntroEasesInToTheCommonEndKey) {
  mode(11, 1);
  const CameraKey& end = IntroCameraKeys[kIntroKeys];
  for (uint8_t index = 0; index < kIntroKeys; ++index) {
    SCOPED_TRACE(static_cast<int>(index));
    SetRam32(vw::kIntroKeyIndex, index);
    startCamera();  // the round start clears the segment flag
    g_CamDirection = 30;
    cameraFrame();
    // The first frame stands at the intro key, looking at the ring centre.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cameraField(cam::kPosX + 4 * i), IntroCameraKeys[index].position[i]);
    EXPECT_EQ(g_CamDirection, 50);
    for (int f = 0; f < 30; ++f) cameraFrame();
    // A glide ends on the end key (the easing covers the distance to 0.03%);
    // an orbit-glide ends in the end key's direction at the distance from the
    // ring centre it started at.
    const CameraKey& k = IntroCameraKeys[index];
    double scale = 1.0;
    if (k.kind == 2) {
      double a = 0, b = 0;
      for (int i = 0; i < 3; ++i) {
        a += std::pow((k.position[i] - k.target[i]) / kUnit, 2);
        b += std::pow((end.position[i] - end.target[i]) / kUnit, 2);
      }
      scale = std::sqrt(a / b);
    }
    for (int i = 0; i < 3; ++i) {
      const double delta = std::fabs((end.position[i] - k.position[i]) / kUnit);
      EXPECT_NEAR(cameraField(cam::kPosX + 4 * i) / kUnit, scale * end.position[i] / kUnit, 0.0003 * delta + 0.01) << i;
    }
    EXPECT_NEAR(yaw(), 0, 8);
    // Then the view stays.
    const int32_t z = cameraField(cam::kPosZ);
    for (int f = 0; f < 5; ++f) cameraFrame();
    EXPECT_EQ(cameraField(cam::kPosZ), z);
  }
}

TEST_F(ScriptedCameraTest, TheEndingWalksItsKeysByTheFrameCounter) {
  mode(7, 4);
  Wr8(camera() + cam::kKeyIndex, 0);
  const std::map<int, int> keyAt = {{1, 1},    {89, 1},   {90, 2},   {91, 3},   {102, 3}, {103, 4},
                                    {194, 5},  {195, 6},  {500, 15}, {501, 16}, {721, 24}, {879, 24},
                                    {880, 25}, {930, 25}};
  for (int t = 1; t <= 930; ++t) {
    SetRam32(vw::kRoundTimer, static_cast<uint32_t>(t));
    cameraFrame();
    auto it = keyAt.find(t);
    if (it != keyAt.end()) {
      EXPECT_EQ(Rd8(camera() + cam::kKeyIndex), it->second) << t;
    }
    // A scene starts on the key of its own first frame.
    if (t == 195 || t == 501 || t == 880) {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(cameraField(cam::kPosX + 4 * i), EndingCameraKeys[keyAt.at(t)].position[i]);
    }
  }
  // Held at key 25 from frame 880 on.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cameraField(cam::kPosX + 4 * i), EndingCameraKeys[25].position[i]);
  // Outside the match a glide moves linearly: key 10 (271) to key 11 (331)
  // covers the x distance in 60 steps.
  startCamera();
  Wr8(camera() + cam::kKeyIndex, 9);
  for (int t = 271; t <= 301; ++t) {
    SetRam32(vw::kRoundTimer, static_cast<uint32_t>(t));
    cameraFrame();
  }
  const double x10 = EndingCameraKeys[10].position[0] / kUnit, x11 = EndingCameraKeys[11].position[0] / kUnit;
  EXPECT_NEAR(cameraField(cam::kPosX) / kUnit, x10 + (x11 - x10) * 30 / 60, 0.01);
}

// The replay set-up draws its choice from the shared generator: from a fixed
// seed the choices follow the generator's numbers ((n & 3) + 1, 1 as 2).
TEST_F(ScriptedCameraTest, TheReplaySetUpUnderAFixedSeed) {
  mode(23, 0);
  SetRam8(vw::kRoundWinner, 1);
  std::map<int32_t, int> counts;
  g_RandomSeed = 0;
  uint16_t seed = 0;
  for (int n = 0; n < 400; ++n) {
    seed = static_cast<uint16_t>(seed * 5 + 36686);
    int32_t expected = ((seed >> 8) & 3) + 1;
    if (expected == 1) expected = 2;
    startCamera();
    cameraFrame();
    ASSERT_EQ(RamS32(vw::kReplayChoice), expected) << n;
    EXPECT_EQ(RdS16(camera() + cam::kOrbitOffset), static_cast<int16_t>(expected * 0x2000));
    ++counts[expected];
  }
  EXPECT_GT(counts[2], counts[3] + counts[4] / 2);
  EXPECT_GT(counts[3], 0);
  EXPECT_GT(counts[4], 0);
  // A ring out always takes choice 2; the draw holds the view.
  SetRam8(vw::kRoundEndKind, 2);
  for (int n = 0; n < 8; ++n) {
    startCamera();
    cameraFrame();
    EXPECT_EQ(RamS32(vw::kReplayChoice), 2);
  }
  SetRam8(vw::kRoundWinner, 3);
  startCamera();
  setPosition(kOne, 2 * kOne, 3 * kOne);
  const uint16_t before = g_RandomSeed;
  cameraFrame();
  EXPECT_EQ(Rd8(camera() + cam::kSubject), cam::kSubjectHeld);
  EXPECT_EQ(g_RandomSeed, before);  // nothing drawn
  EXPECT_EQ(cameraField(cam::kPosX), kOne);
  EXPECT_EQ(Ram8(vw::kHiddenFighter), 0);
}

// A seed whose next number has (n & 3) == low2 (the replay's choice draw).
uint16_t seedFor(uint32_t low2) {
  for (uint32_t s = 0;; ++s) {
    if ((((s * 5 + 36686) & 0xFFFF) >> 8 & 3) == low2) return static_cast<uint16_t>(s);
  }
}

TEST_F(ScriptedCameraTest, ReplayOrbitRadiusAndAim) {
  mode(11, 11);
  SetRam8(vw::kRoundWinner, 2);
  // Player 2 won; player 1 stands 3.0 away.
  stand(0, -2 * kOne, 0);
  stand(1, kOne, 0);
  struct Case {
    uint32_t draw;   // low two bits of the choice draw
    int16_t offset;
    double radius;   // camera distance from the aim point on the first frame
    double aimX;     // the midpoint, or the loser's joint 0 for choice 4
  } cases[] = {
      {1, 0x4000, 3.0 * 2.7, -0.5},
      {2, 0x6000, 3.0 * 2.7, -0.5},
      {3, -0x8000, 0x7051E / kUnit, -2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    startCamera();
    g_RandomSeed = seedFor(c.draw);
    cameraFrame();
    EXPECT_EQ(RdS16(camera() + cam::kOrbitOffset), c.offset);
    EXPECT_NEAR(cameraField(cam::kTargetX) / kUnit, c.aimX, 0.001);
    EXPECT_NEAR(cameraField(cam::kTargetY) / kUnit, 1.0, 0.001);  // raised to at least 1.0
    const double dx = cameraField(cam::kPosX) / kUnit - c.aimX, dz = cameraField(cam::kPosZ) / kUnit;
    EXPECT_NEAR(std::hypot(dx, dz), c.radius, 0.01);
    // The orbit angle: the fighters' line (player 2 toward player 1, along -x)
    // minus the offset.
    EXPECT_EQ(RdS16(camera() + cam::kOrbitAngle), static_cast<int16_t>(-0x8000 - c.offset));
  }
  // Fighters closer than 2.6 give the fixed radius.
  stand(0, -kOne / 2, 0);
  startCamera();
  g_RandomSeed = seedFor(1);
  cameraFrame();
  const double dx = cameraField(cam::kPosX) / kUnit - 0.25, dz = cameraField(cam::kPosZ) / kUnit;
  EXPECT_NEAR(std::hypot(dx, dz), 0x7051E / kUnit, 0.01);
  // Later frames ease toward the aim: the target moves a fraction of the way.
  stand(0, -3 * kOne, 0);
  const int32_t before = cameraField(cam::kTargetX);
  cameraFrame();
  const int32_t after = cameraField(cam::kTargetX);
  EXPECT_LT(after, before);
  EXPECT_GT(after, -kOne);
}

TEST_F(ScriptedCameraTest, TheWinnerCloseUpHidesTheLoser) {
  mode(11, 12);
  struct Case {
    uint8_t result;
    bool decided;
    uint8_t hidden;
    uint8_t subject;
  } cases[] = {{1, false, 2, 0}, {2, false, 1, 1}, {3, false, 0, cam::kSubjectHeld}, {2, true, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.result));
    SetRam8(vw::kHiddenFighter, 0);
    SetRam8(vw::kRoundResult, c.result);
    SetRam8(vw::kCameraWinner, c.result);
    SetRam8(vw::kRoundNumber, 2);
    SetRam32(vw::kGameState, c.decided ? wram::kGameStateMatchOver : 0);
    startCamera();
    SetRam8(vw::kCameraWinner, c.result);
    setPosition(5 * kOne, 5 * kOne, 5 * kOne);
    cameraFrame();
    EXPECT_EQ(Ram8(vw::kHiddenFighter), c.hidden);
    EXPECT_EQ(Rd8(camera() + cam::kSubject), c.subject);
    if (c.subject == cam::kSubjectHeld) {
      EXPECT_EQ(cameraField(cam::kPosX), 5 * kOne);  // held where it was
      continue;
    }
    // Placed at the winner's joint plus the offset row (round 2: row 2; a
    // decided match: row 0, for character 0 its own row), turned by the
    // winner's facing (0 here).
    const int32_t kRound2[3] = {-0x14CCC, -0x18AD7, 0x5665D}, kDecidedCharacter0[3] = {0x2000, 0x1723, 0x7FFF6};
    const int32_t* row = c.decided ? kDecidedCharacter0 : kRound2;
    const double jx = c.subject == 0 ? -1.0 : 1.0;
    EXPECT_NEAR(cameraField(cam::kPosX) / kUnit, jx + row[0] / kUnit, 0.02);
    EXPECT_NEAR(cameraField(cam::kPosZ) / kUnit, row[2] / kUnit, 0.2);
    EXPECT_EQ(RamS32(vw::kWinnerSettle) <= 0 || c.decided, true);
  }
}

// The close-up's offset from the winner, by round (its number's low two bits) and
// in a decided match (the winner's joint 2 instead of joint 0, and a row of its own
// for character 0), typed in as the camera's layout gives them: the camera is
// placed at the joint plus the row (facing 0 here), never below 0x1723.
TEST_F(ScriptedCameraTest, TheWinnerCloseUpOffsetsByRoundAndDecision) {
  const int32_t kRows[5][3] = {{0x1999, 0x1723, 0x7FFF6},
                               {0x2B334, -0x18AD7, 0x4665D},
                               {-0x14CCC, -0x18AD7, 0x5665D},
                               {-0x24CCC, -0x18AD7, 0x2665D},
                               {0x2000, 0x1723, 0x7FFF6}};
  struct Case {
    uint8_t round, winner;
    bool decided;
    int16_t character;
    int row;
  } cases[] = {{0, 1, false, 2, 0}, {1, 1, false, 2, 1}, {2, 2, false, 0, 2}, {3, 1, false, 0, 3},
               {5, 2, false, 2, 1}, {1, 1, true, 0, 4},  {2, 2, true, 0, 4},  {1, 1, true, 3, 0},
               {3, 2, true, 7, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "round " << int(c.round) << ", winner " << int(c.winner)
                                      << (c.decided ? ", decided" : "") << ", character " << c.character);
    SetUp();
    mode(11, 12);
    const int p = c.winner - 1;
    setField(p, fighter::kCharacter, c.character);
    // Joint 0 and joint 2 apart, and high enough that no row is held at the floor.
    setJoint(p, 0, 3 * kOne, 0x20000, -2 * kOne);
    setJoint(p, 2, -kOne, 0x30000, kOne);
    SetRam8(vw::kRoundResult, c.winner);
    SetRam8(vw::kRoundNumber, c.round);
    SetRam32(vw::kGameState, c.decided ? wram::kGameStateMatchOver : 0);
    startCamera();
    SetRam8(vw::kCameraWinner, c.winner);
    cameraFrame();
    const int32_t* row = kRows[c.row];
    const int32_t jx = c.decided ? -kOne : 3 * kOne, jy = c.decided ? 0x30000 : 0x20000,
                  jz = c.decided ? kOne : -2 * kOne;
    EXPECT_EQ(cameraField(cam::kPosX), jx + row[0]);
    EXPECT_EQ(cameraField(cam::kPosY), std::max(jy + row[1], 0x1723));
    EXPECT_EQ(cameraField(cam::kPosZ), jz + row[2]);
  }
}

TEST_F(ScriptedCameraTest, AWinnerDownOnTheFloorIsSeenFromAbove) {
  mode(11, 12);
  SetRam8(vw::kRoundResult, 1);
  SetRam32(vw::kGameState, wram::kGameStateMatchOver);
  setField(0, fighter::kMoveState, fgt::kStFalling);
  setField(0, fighter::kBodyFacing, 0x1000);
  startCamera();
  SetRam8(vw::kCameraWinner, 1);
  cameraFrame();
  EXPECT_EQ(Rd8(camera() + cam::kSubject), cam::kSubjectHeld);
  EXPECT_EQ(cameraField(cam::kPosY), 0x70000);
  EXPECT_EQ(cameraField(cam::kPosX), -kOne);
  EXPECT_EQ(cameraField(cam::kPitch), 0x3F00);
  EXPECT_EQ(cameraField(cam::kYaw), static_cast<int16_t>(0x1000 + 0x8000));  // bit 0x400 clear: turned round
  setField(0, fighter::kMoveState, fgt::kStStayDown | fgt::kStFalling);
  cameraFrame();
  EXPECT_EQ(cameraField(cam::kYaw), 0x1000);
  // Name entry uses the same camera.
  SetRam8(vw::kCameraWinner, 0);
  mode(15, 0);
  cameraFrame();
  EXPECT_EQ(cameraField(cam::kPitch), 0x3F00);
}

}  // namespace
}  // namespace arena::testing
