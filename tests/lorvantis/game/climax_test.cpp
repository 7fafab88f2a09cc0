// The climax of the third stage and the boss scene: BOSS's armoured car coming up onto
// the street and the hits it counts (not before BOSS's frame 250, not during its
// turret swing and recoil), the turret lost and the turns that become pauses, the hull
// lost; SKAR's screen points, its flights, the rotor that takes no count and its shot
// counts by players and overtime; the boss scene's set-up, its frames and the move on to
// the stage clear. The objects are this build's climax set and descriptors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/lorvantis/object_data.h"
#include "content/lorvantis/stage_data.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/game/bosses.h"
#include "lorvantis/game/climax.h"
#include "lorvantis/game/effects.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/object_steps.h"
#include "lorvantis/game/objects.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "tests/lorvantis/game/actor_fixture.h"

using namespace lorv;
namespace cl = content::lorvantis;

namespace {

class Climax : public gametest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    Sob_Reset();
    g_VehicleStartCounter = 0;
    g_BodyStartFlag = 0;
    g_GameRecord.stage = 2;
    g_BossOvertime = 0;
    g_Player1.state = kPlayerPlaying;
    g_Player2.state = 0;
  }
  // The climax set of the third stage, placed as the course reaches it, with the
  // camera at the stop where the bosses are fought.
  void placeClimax() {
    const std::vector<cl::CameraKey> path = cl::stagePath(2);
    const cl::CameraKey& k = path[3078];
    g_RailCamera.x = k.x;
    g_RailCamera.y = k.y;
    g_RailCamera.z = k.z;
    g_RailCamera.yaw = k.yaw;
    g_RailCamera.pitch = 0;
    const cl::ObjectSets& sets = cl::g_ObjectTables->stages[2];
    g_ObjectSetIndex = static_cast<uint8_t>(sets.listCount - 2);
    g_RailCamera.coursePosition = static_cast<uint16_t>(sets.positions[g_ObjectSetIndex]);
    frame();
    ASSERT_EQ(car().kind, 58);
    ASSERT_EQ(body().kind, 59);
  }
  // The height of the roof under the third stage's last stop.
  static float roofGround() { return cl::groundUnder(cl::stagePath(2)[3078]); }
  void frame() {
    applyView();
    Sob_PlaceSets();
    Sob_UpdateAll();
  }
  StageObject& car() { return g_StageObjects[0]; }
  StageObject& body() { return g_StageObjects[1]; }
  ActorRecord& boss(uint8_t kind, uint32_t frame) {
    ActorRecord& a = g_Actors[3];
    a.active = 1;
    a.slot = 3;
    a.kind = kind;
    a.bossFrame = frame;
    a.bossLife = kind == 0x20 ? 60 : 100;
    a.hits = 0;
    return a;
  }
  // The car up on the street and its script running.
  void carUp() {
    placeClimax();
    boss(0x20, 250);
    g_VehicleStartCounter = 1;
    for (int i = 0; i < 400 && car().scrollX < 100; ++i) frame();
    ASSERT_GE(car().scrollX, 100.0f);
  }
  void hitCar(uint8_t part) {
    car().flags |= kSobHit;
    car().hitPart = part;
    car().shooter = 1;
  }
  int sounds(int effect) const {
    const std::vector<int> s = effectSlots();
    return static_cast<int>(std::count(s.begin(), s.end(), effect));
  }
};

TEST_F(Climax, TheCarComesUpOntoTheStreetAheadOfTheCamera) {
  placeClimax();
  ActorRecord& b = boss(0x20, 250);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(car().scrollX, 0.0f) << "hidden until BOSS starts it";
  EXPECT_TRUE(car().flags & kSobHidden);
  g_VehicleStartCounter = 1;
  int frames = 0;
  while (car().scrollX < 1.0f && frames < 100) {
    frame();
    ++frames;
  }
  EXPECT_EQ(frames, 28) << "the counter runs up to 29";
  EXPECT_EQ(car().linkedActor, b.slot);
  frame();
  EXPECT_EQ(g_CarArmour[kArmourLeftGun], 20);
  EXPECT_EQ(g_CarArmour[kArmourRightGun], 20);
  EXPECT_EQ(g_CarArmour[kArmourTurret], 10);
  EXPECT_EQ(g_CarArmour[kArmourHull], 60);
  EXPECT_FALSE(car().flags & kSobHidden);
  const float start = car().position[1];
  while (car().scrollX < 100 && frames < 400) {
    frame();
    ++frames;
  }
  ASSERT_GE(car().scrollX, 100.0f);
  EXPECT_NEAR(car().position[1] - start, 2.55f, 0.05f) << "up the ramp from under the street";
  EXPECT_NEAR(car().position[1], roofGround(), 0.001f) << "on the roof the camera rides";
  const float dx = car().position[0] - g_RailCamera.x, dz = car().position[2] - g_RailCamera.z;
  EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 14.0f, 0.1f) << "ahead of the camera's stop";
  // Straight ahead: the camera's heading points at it.
  const float along = dx * Mth_Sin(static_cast<uint16_t>(g_RailCamera.yaw)) + dz * Mth_Cos(static_cast<uint16_t>(g_RailCamera.yaw));
  EXPECT_NEAR(along, 14.0f, 0.1f);
}

TEST_F(Climax, CarHitsCountOnlyFromBossFrame250AndOutsideTheSwingAndRecoil) {
  struct Case {
    uint32_t bossFrame;
    uint8_t command;
    bool counts;
  } cases[] = {{249, 21, false}, {250, 19, false}, {250, 20, false}, {250, 21, true}, {400, 22, true}};
  for (const Case& c : cases) {
    carUp();
    ActorRecord& b = g_Actors[3];
    b.bossFrame = c.bossFrame;
    car().shotProof = c.command;
    g_ClimaxStep = c.command == 21 ? 200 : 0;
    const uint8_t hull = g_CarArmour[kArmourHull];
    const uint8_t hits = g_Player1.hits;
    hitCar(0);
    frame();
    EXPECT_EQ(g_CarArmour[kArmourHull], c.counts ? hull - 1 : hull) << c.bossFrame << " " << int(c.command);
    EXPECT_EQ(g_Player1.hits, c.counts ? hits + 1 : hits);
    EXPECT_EQ(b.hits, c.counts ? 1 : 0) << "BOSS's gauge";
    Sob_Reset();
    g_VehicleStartCounter = 0;
  }
}

// A shot that hits the car in the step its shooter's life runs out reaches the car in
// the next step: it still wears the car down and counts on BOSS's gauge, but it adds
// to the shooter's hits only while the shooter plays.
TEST_F(Climax, ACarHitCountsAmongTheShootersHitsOnlyWhileHePlays) {
  for (uint8_t state : {kPlayerPlaying, kPlayerWaiting, kPlayerOut}) {
    SCOPED_TRACE(state);
    carUp();
    g_Player2.state = state;
    g_Player2.hits = 7;
    g_Player2.sceneHits = 3;
    car().shotProof = 21;
    g_ClimaxStep = 200;
    const uint8_t hull = g_CarArmour[kArmourHull];
    hitCar(0);
    car().shooter = 2;
    frame();
    EXPECT_EQ(g_CarArmour[kArmourHull], hull - 1);
    EXPECT_EQ(g_Actors[3].hits, 1) << "BOSS's gauge";
    const bool plays = state == kPlayerPlaying;
    EXPECT_EQ(g_Player2.hits, plays ? 8 : 7);
    EXPECT_EQ(g_Player2.sceneHits, plays ? 4 : 3);
    Sob_Reset();
    g_VehicleStartCounter = 0;
  }
}

TEST_F(Climax, TheTurretLostTurnsTheNextTurnIntoAPause) {
  carUp();
  g_Player1.score = 0;
  g_CarArmour[kArmourTurret] = 1;
  car().shotProof = 21;
  g_ClimaxStep = 100;
  hitCar(1);
  frame();
  EXPECT_EQ(g_CarArmour[kArmourTurret], 0);
  EXPECT_EQ(g_Player1.score, 5000u);
  // The script at the first turn (the third byte of the list).
  car().shotProof = 0;
  car().scrollX = 102;
  frame();
  EXPECT_EQ(car().shotProof, 21) << "a pause in place of the turn";
  const int16_t heading = car().angles[1];
  int frames = 0;
  while (car().shotProof == 21 && frames < 50) {
    frame();
    ++frames;
  }
  EXPECT_EQ(frames, 20);
  EXPECT_EQ(car().angles[1], heading) << "it did not turn";
}

TEST_F(Climax, TheCarTurnsAndStrafesAlongTheStreet) {
  carUp();
  // A turn left (command 10) ends at the roof's quarter turn.
  car().shotProof = 0;
  car().scrollX = 102;
  for (int i = 0; i < 80 && (car().shotProof == 10 || car().scrollX == 102); ++i) frame();
  EXPECT_EQ(car().angles[1], static_cast<int16_t>(cl::g_ClimaxArt->roof.yaw + 0x4000));
  // A strafe to -3 (command 13) moves it across the camera's view.
  car().shotProof = 0;
  car().scrollX = 103;
  const float x0 = car().position[0], z0 = car().position[2];
  frame();
  EXPECT_EQ(car().shotProof, 13);
  for (int i = 0; i < 100 && car().shotProof == 13; ++i) frame();
  const float dx = car().position[0] - x0, dz = car().position[2] - z0;
  EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 3.0f, 0.08f);
  const float across = dx * Mth_Cos(static_cast<uint16_t>(g_RailCamera.yaw)) - dz * Mth_Sin(static_cast<uint16_t>(g_RailCamera.yaw));
  EXPECT_NEAR(across, -3.0f, 0.08f) << "along the roof's -x, across the camera's view";
}

TEST_F(Climax, TheHullLostDestroysTheCar) {
  carUp();
  g_Player1.score = 0;
  car().shotProof = 21;
  g_ClimaxStep = 100;
  g_CarArmour[kArmourHull] = 1;
  hitCar(0);
  frame();
  EXPECT_EQ(car().shotProof, kCarDestroyed);
  for (uint8_t a : g_CarArmour) EXPECT_EQ(a, 0);
  EXPECT_EQ(g_Player1.score, 10000u);
  // Further hits count nothing.
  const uint8_t gauge = g_Actors[3].hits;
  hitCar(0);
  frame();
  EXPECT_EQ(g_Actors[3].hits, gauge);
  // BOSS reads the command and sends the car down.
  car().scrollX = 10001;
  for (int i = 0; i < 200 && car().active; ++i) frame();
  EXPECT_EQ(car().active, 0u);
  EXPECT_NEAR(car().position[1], roofGround() - 3.05f, 0.001f) << "sunk down the ramp under the roof";
}

// SKAR's screen points are the plane 18 units to the half width, 9.5 to the half height
// around 89.5 at z 10; the third stage's last stop sees every point his script flies
// to on its screen, at the height the script names and on its side, skyDepth ahead.
TEST_F(Climax, SkarsScreenPointsAreOnTheScreenOfTheLastStop) {
  float w[3];
  Sob_ScreenToWorld(176, -120, &w[0], &w[1], &w[2]);
  EXPECT_FLOAT_EQ(w[0], 18.0f);
  EXPECT_FLOAT_EQ(w[1], 99.0f);
  EXPECT_FLOAT_EQ(w[2], 10.0f);
  placeClimax();
  applyView();
  const float fx = Mth_Sin(static_cast<uint16_t>(g_RailCamera.yaw)), fz = Mth_Cos(static_cast<uint16_t>(g_RailCamera.yaw));
  const float points[][2] = {{0, 0},    {86, -101}, {-83, -101}, {-83, -63}, {0, -82},    {86, -63}, {0, -63},
                             {0, -101}, {83, -101}, {-69, -101}, {-69, 30},  {-87, -101}, {0, 20}};
  for (const auto& pt : points) {
    Sob_ScreenToWorld(pt[0], pt[1], &w[0], &w[1], &w[2]);
    float v[3];
    Mst_TransformPoint(w, v);
    ASSERT_GT(v[2], 0.0f);
    const float k = g_Projection.focalLength / v[2];
    EXPECT_LT(std::fabs(v[0] * k), 176.0f) << pt[0] << "," << pt[1];
    EXPECT_NEAR(v[1] * k, pt[1], 0.5f) << pt[0] << "," << pt[1];
    if (pt[0] != 0) {
      EXPECT_GT(v[0] * k * pt[0], 0.0f) << pt[0] << "," << pt[1] << " on its side of the screen";
    }
    const float ahead = (w[0] - g_RailCamera.x) * fx + (w[2] - g_RailCamera.z) * fz;
    EXPECT_NEAR(ahead, cl::g_ClimaxArt->skyDepth, 0.2f);
  }
  // The screen's centre at the camera's eye height.
  Sob_ScreenToWorld(0, 0, &w[0], &w[1], &w[2]);
  EXPECT_NEAR(w[1], g_RailCamera.y, 0.001f);
}

TEST_F(Climax, SkarFliesToItsScreenPointAndStopsThere) {
  placeClimax();
  StageObject& o = body();
  Sob_ScreenToWorld(0, 20, &o.position[0], &o.position[1], &o.position[2]);
  Sob_FlyTo(&o, 86, -101, 3.0f);
  const int16_t frames = g_SkarMoveFrames;
  ASSERT_GT(frames, 0);
  for (int i = 0; i < frames; ++i) Sob_SkarMove(&o);
  float x, y, z, sx, sy, sz;
  Sob_ScreenToWorld(0, 20, &sx, &sy, &sz);
  Sob_ScreenToWorld(86, -101, &x, &y, &z);
  const float from = std::sqrt((sx - x) * (sx - x) + (sy - y) * (sy - y) + (sz - z) * (sz - z));
  const float left = std::sqrt((o.position[0] - x) * (o.position[0] - x) + (o.position[1] - y) * (o.position[1] - y) +
                               (o.position[2] - z) * (o.position[2] - z));
  EXPECT_LT(left, from * 0.1f) << "it eases in close to the point";
  EXPECT_EQ(g_SkarMoveFrames, 0);
  const float y0 = o.position[1];
  for (int i = 0; i < 15; ++i) Sob_SkarMove(&o);
  EXPECT_NE(o.position[1], y0) << "then it bobs";
}

TEST_F(Climax, AHitOnSkarsRotorSoundsButDoesNotCount) {
  placeClimax();
  ActorRecord& skar = boss(0x10, 400);
  body().linkedActor = skar.slot;
  body().scrollX = 100;
  body().scrollY = 21;  // a command with nothing to do, so it keeps still
  body().flags |= kSobAlwaysRun;
  struct Case {
    uint8_t part;
    uint8_t hits;
  } cases[] = {{1, 0}, {0, 1}, {2, 2}};
  for (const Case& c : cases) {
    body().flags |= kSobHit;
    body().hitPart = c.part;
    frame();
    EXPECT_EQ(skar.hits, c.hits) << "part " << int(c.part);
  }
  EXPECT_EQ(sounds(6), 3);
}

TEST_F(Climax, SkarsShotCountsGrowWithTwoPlayersAndOvertime) {
  struct Case {
    int16_t scriptIndex;  // 32: "3 0 -101 20 4"; 0: "4 4"
    bool two;
    int32_t overtime;
    int16_t pending;  // after the frame that reads the command
  } cases[] = {
      {32, false, 0, 4},    {32, true, 0, 6},     {32, false, 1801, 5}, {32, false, 3601, 6},
      {32, false, 5401, 8}, {32, true, 5401, 10}, {0, false, 0, 3},     {0, true, 0, 5},
      {0, false, 5401, 3},
  };
  for (const Case& c : cases) {
    Sob_Reset();
    placeClimax();
    ActorRecord& skar = boss(0x10, 400);
    body().linkedActor = skar.slot;
    body().flags |= kSobAlwaysRun;
    g_Player2.state = c.two ? kPlayerPlaying : 0;
    g_BossOvertime = c.overtime;
    body().scrollX = static_cast<float>(100 + c.scriptIndex);
    body().scrollY = 0;
    frame();
    EXPECT_EQ(g_SkarPendingShots, c.pending) << c.scriptIndex << " two=" << c.two << " overtime=" << c.overtime;
  }
}

TEST_F(Climax, TheBossSceneSetsUpItsCameraAndCrashAndEndsTheStage) {
  g_GameMode = kGmBossSceneInit;
  g_StageObjects[5].active = 1;
  Sob_SetUpBossScene();
  EXPECT_EQ(g_GameMode, kGmBossScene);
  EXPECT_EQ(g_ObjectCount, 1);
  EXPECT_EQ(g_StageObjects[5].active, 0u);
  EXPECT_EQ(g_StageObjects[0].kind, 59);
  EXPECT_FLOAT_EQ(g_StageObjects[0].position[1], 90.0f);
  EXPECT_FLOAT_EQ(g_RailCamera.x, 54.0f);
  EXPECT_EQ(g_RailCamera.pitch, static_cast<int16_t>(0xFDAE));
  EXPECT_EQ(g_RailCamera.yaw, static_cast<int16_t>(0xF329));
  // The crash is in the fixed camera's view as it starts.
  StageObject seen = g_StageObjects[0];
  seen.flags = 0;
  Sob_ViewTest(&seen);
  EXPECT_TRUE(seen.flags & kSobInView);
  int frames = 0, hiddenAt = -1, splashAt = -1;
  const int16_t pitch = g_RailCamera.pitch;
  while (g_GameMode == kGmBossScene && frames < 400) {
    Gm_BossScene();
    ++frames;
    const StageObject& o = g_StageObjects[0];
    if (hiddenAt < 0 && (o.flags & kSobHidden)) hiddenAt = frames;
    if (splashAt < 0 && o.step >= 4) splashAt = frames;
  }
  EXPECT_EQ(g_GameMode, kGmStageClearInit);
  EXPECT_EQ(hiddenAt, 71) << "hidden in the burst at its frame 70";
  EXPECT_GT(splashAt, 100) << "it falls for a while";
  EXPECT_EQ(frames - splashAt, 76) << "steps 4 to 80, 4 and 5 in one frame";
  EXPECT_EQ(g_RailCamera.pitch, static_cast<int16_t>(pitch + 36 * 65)) << "the camera tilts over frames 93-128";
  EXPECT_EQ(g_StageObjects[0].position[1], 0.0f) << "on the water";
  EXPECT_GE(sounds(24), 1);
}

}  // namespace
