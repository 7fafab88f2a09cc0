// The rail camera: path following and its interpolation, stops, lock-on with its
// turn, wait and return, the aim angles, the shake; the scene progression and the
// scenery culling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "content/lorvantis/spawn_data.h"
#include "content/lorvantis/stage_data.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/spawn.h"
#include "tests/lorvantis/game/services_double.h"

using namespace lorv;

namespace {

// The tests drive the game's own global state, so order matters: fill the keyframe buffer, call
// begin(), which takes the first pose from key 0 and leaves the camera standing, and only then set
// the scene counter and `moving`. Angles are 16-bit, 0x10000 to a full turn.
class Rail : public gametest::GameTest {
 protected:
  // A straight path along +z, 0.5 units a keyframe, yaw 0.
  void straightPath(int keys) {
    // Key k lies at z 0.5 * k, so a position on the path can be read off z: key 45 is at 22.5. The
    // second bound caps the fill at 3200 keys whatever the caller asks for.
    for (int k = 0; k < keys && k < 3200; ++k) g_KeyframeBuffer[k] = CameraKeyframe{0.0f, 1.5f, 0.5f * k, 0, 0};
  }
  void begin(int16_t stage) {
    // Set before Rail_Begin, which picks the path length and the stop table by it.
    g_GameRecord.stage = stage;
    Rail_Begin();
  }
  // A reference, not a copy: what a test writes to `cam` is what the game reads on its next call.
  RailCamera& cam = g_RailCamera;
};

TEST_F(Rail, BeginTakesTheStagesPathLengthAndStops) {
  struct Case {
    int16_t stage;
    uint16_t keys;
    int16_t secondStop;
  } cases[] = {{0, 1354, 45}, {1, 2180, 50}, {2, 3079, 110}, {3, 45, 45}};
  straightPath(3200);
  // Only key 0 gets a pose unlike the straight path's, so the checks below show that begin() took
  // its position and angles from there.
  g_KeyframeBuffer[0] = CameraKeyframe{3, 4, 5, 100, -200};
  for (const Case& c : cases) {
    begin(c.stage);
    EXPECT_EQ(cam.keyframeCount, c.keys) << c.stage;
    EXPECT_EQ(cam.stopTable[0], 0);
    EXPECT_EQ(cam.stopTable[1], c.secondStop) << c.stage;
    EXPECT_FLOAT_EQ(cam.x, 3);
    EXPECT_EQ(cam.yaw, 100);
    EXPECT_EQ(cam.pitch, -200);
    EXPECT_EQ(cam.pathPitch, -200);
    EXPECT_EQ(cam.fov, kPathFov);
    EXPECT_EQ(cam.moving, 0);
    // Key 0 is already the camera's pose, so the ride starts by heading for key 1.
    EXPECT_EQ(cam.nextKeyframe, &g_KeyframeBuffer[1]);
  }
  // The table holds key numbers and is closed by -1, which is what the search for the last stop in
  // the next test relies on.
  EXPECT_EQ(Rail_StopTable(0)[25], 1354);
  EXPECT_EQ(Rail_StopTable(0)[26], -1);
  EXPECT_EQ(Rail_StopTable(2)[51], 3078);
}

// The built-in paths as the game reads them from CAMDATA.BIN, ridden to the last stop
// of each stage: the camera stands on the path's key there (for the first two stages
// the path's end, not the zeroed record behind it), and every person of the last
// scene stands in front of it, within the view.
TEST_F(Rail, TheLastScenesPeopleStandInViewOfTheCameraAtThePathsEnd) {
  namespace cl = content::lorvantis;
  std::vector<cl::CameraKey> paths[cl::kStagePaths];
  for (int s = 0; s < cl::kStagePaths; ++s) paths[s] = cl::stagePath(s);
  const std::string camdata = cl::writeCameraData(paths);
  // An assertion rather than an expectation: the test must leave here if the data is larger than
  // the buffer, before the memcpy writes past it.
  ASSERT_LE(camdata.size(), sizeof g_ScreenDataBuffer);
  std::memcpy(g_ScreenDataBuffer, camdata.data(), camdata.size());
  // The spawn tables are built from the game's own stops, so a scene's start keyframe and the
  // camera's stop can be compared further down.
  const int16_t* const stops[4] = {Rail_StopTable(0), Rail_StopTable(1), Rail_StopTable(2), Rail_StopTable(3)};
  const cl::SpawnTables* tables = cl::stageSpawnTables(stops);
  for (int16_t stage = 0; stage < cl::kStagePaths; ++stage) {
    SCOPED_TRACE(stage);
    // The data set selects the path to copy, and the path has to be in place before begin() takes
    // the pose from its first key.
    g_DataSet = stage;
    Rail_CopyStagePath();
    begin(stage);
    // Looks one entry ahead, so it ends on the last real stop and not on the -1. In stage 0 entry
    // 25 is 1354 and entry 26 is -1, which gives 25.
    int lastStop = 0;
    while (stops[stage][lastStop + 1] >= 0) ++lastStop;
    // The scene counter is the index of the stop the camera rides to. Setting it to the last one
    // at once lets the camera pass the stops in between.
    g_GameRecord.sceneCounter = lastStop;
    cam.moving = 1;
    // The limit lies above the longest path (3079 keys, one a frame). A ride that does not arrive
    // fails the position check below instead of hanging.
    for (int f = 1; f < 4000 && cam.moving; ++f) {
      g_PlayFrames = static_cast<uint32_t>(f);
      Rail_Advance();
    }
    ASSERT_EQ(cam.coursePosition, stops[stage][lastStop]);
    // Guards the index into paths[stage] two lines on.
    ASSERT_LT(static_cast<size_t>(cam.coursePosition), paths[stage].size()) << "no key at the last stop";
    const cl::CameraKey& end = paths[stage][static_cast<size_t>(cam.coursePosition)];
    EXPECT_FLOAT_EQ(cam.x, end.x);
    EXPECT_FLOAT_EQ(cam.y, end.y);
    EXPECT_FLOAT_EQ(cam.z, end.z);
    EXPECT_EQ(cam.yaw, end.yaw);

    const cl::SpawnScene* const* areas = tables->stages[stage];
    const cl::SpawnScene* area = nullptr;
    // The area list ends with a null pointer, so `area` keeps the last one before it and stays
    // null for an empty list.
    for (const cl::SpawnScene* const* a = areas; *a; ++a) area = *a;
    ASSERT_NE(area, nullptr);
    // A scene list ends with a record whose `entries` is null. Testing scene[1] leaves `scene` on
    // the last real record.
    const cl::SpawnScene* scene = area;
    while (scene[1].entries) ++scene;
    EXPECT_EQ(scene->startKeyframe, stops[stage][lastStop]);
    // From 65536 units a turn to radians. Yaw 0 looks along +z and 0x4000 along +x, hence sine for
    // x and cosine for z.
    const double a = cam.yaw * 2 * 3.14159265358979323846 / 65536.0;
    const float fx = static_cast<float>(std::sin(a)), fz = static_cast<float>(std::cos(a));
    int people = 0;
    for (const cl::SpawnEntry* e = scene->entries; e->kind != 0xFF; ++e) {
      if (e->kind > 0x01) continue;  // the boss rides his own platform
      ++people;
      const float dx = e->position[0] - cam.x, dz = e->position[2] - cam.z;
      // The offset to the person split along the view direction and across it. At yaw 0 depth is
      // simply dz and lateral is dx.
      const float depth = dx * fx + dz * fz, lateral = dx * fz - dz * fx;
      EXPECT_GT(depth, 4.0f) << "entry " << (e - scene->entries);
      EXPECT_LT(depth, 20.0f) << "entry " << (e - scene->entries);
      // 0.3 of the depth is about 16.7 degrees to either side of the view's middle.
      EXPECT_LT(std::fabs(lateral), 0.3f * depth) << "entry " << (e - scene->entries);
    }
    // Without this a last scene holding nobody of these kinds would pass with nothing checked.
    EXPECT_GT(people, 0);
  }
  // The buffer and the data set are globals, so what this test loaded is taken out again.
  std::memset(g_ScreenDataBuffer, 0, camdata.size());
  g_DataSet = 0;
}

// The camera moves from where it stands by its share of the way still left, which makes even
// steps: z goes 0, 1, 2, 3 as (2*0 + 3) / 3, then (1 + 3) / 2, then the key itself. Yaw does the
// same with 100, 200, 300.
TEST_F(Rail, OneKeyframeAFrameOrThirdsWhileRidingToANewArea) {
  // Keyframe 1 at z 3.0 with yaw 300 and pitch -90, from keyframe 0 at z 0.
  g_KeyframeBuffer[0] = CameraKeyframe{0, 1.5f, 0, 0, 0};
  g_KeyframeBuffer[1] = CameraKeyframe{0.6f, 1.5f, 3.0f, 300, -90};
  g_KeyframeBuffer[2] = CameraKeyframe{0.6f, 1.5f, 6.0f, 300, -90};
  begin(0);
  g_AreaEndPending = 1;  // stage 1, area 0: three frames a keyframe
  g_GameRecord.area = 0;
  g_GameRecord.sceneCounter = 5;  // a stop far away
  cam.moving = 1;
  struct Step {
    uint32_t frame;
    float z, x;
    int16_t yaw, pitch;
    // The number of the key last reached: it stays at 0 through the two frames in between and goes
    // up on the frame that lands on key 1.
    uint16_t course;
  } steps[] = {
      {1, 1.0f, 0.2f, 100, -30, 0},  // a = 2: (2p + k) / 3
      {2, 2.0f, 0.4f, 200, -60, 0},  // a = 1: (p + k) / 2
      {3, 3.0f, 0.6f, 300, -90, 1},  // the keyframe itself
  };
  for (const Step& s : steps) {
    g_PlayFrames = s.frame;
    Rail_Advance();
    EXPECT_FLOAT_EQ(cam.z, s.z) << s.frame;
    EXPECT_NEAR(cam.x, s.x, 1e-6) << s.frame;
    EXPECT_EQ(cam.yaw, s.yaw) << s.frame;
    EXPECT_EQ(cam.pitch, s.pitch) << s.frame;
    EXPECT_EQ(cam.coursePosition, s.course) << s.frame;
    EXPECT_EQ(cam.pathYaw, s.yaw) << s.frame;
  }
  // Without an area change every frame takes a keyframe.
  g_AreaEndPending = 0;
  // With the flag still set, frame 4 would be the first third of the next key. With it clear the
  // same frame covers the whole way from 3.0 to 6.0.
  g_PlayFrames = 4;
  Rail_Advance();
  EXPECT_FLOAT_EQ(cam.z, 6.0f);
  EXPECT_EQ(cam.coursePosition, 2);
}

TEST_F(Rail, AYawKeyAcrossTheHalfTurnTurnsTheShortWay) {
  struct Case {
    int16_t from, to;
    int n;
  } cases[] = {{0x7000, -0x5000, 3}, {-0x7000, 0x5000, 3}, {0x7000, -0x5000, 2}, {-0x7000, 0x5000, 2},
               {0x1000, -0x1000, 3}};
  for (const Case& c : cases) {
    // The cases must not inherit the pose or flags of the one before, so keys, area and counter
    // are set again after the reset.
    gametest::resetGame();
    g_KeyframeBuffer[0] = CameraKeyframe{0, 0, 0, c.from, 0};
    g_KeyframeBuffer[1] = CameraKeyframe{0, 0, 1, c.to, 0};
    begin(1);
    g_AreaEndPending = 1;
    g_GameRecord.area = 1;  // stage 2, area 1: three; area 0: two
    if (c.n == 2) g_GameRecord.area = 0;
    g_GameRecord.sceneCounter = 9;
    cam.moving = 1;
    // The signed short way round. From 0x7000 to -0x5000 the 16-bit difference is 0x4000, a
    // positive turn. From -0x7000 to 0x5000 it is 0xC000, more than half a turn, so the span
    // becomes -0x4000.
    const int span = (static_cast<uint16_t>(c.to - c.from) > 0x8000) ? -(0x10000 - static_cast<uint16_t>(c.to - c.from))
                                                                     : static_cast<uint16_t>(c.to - c.from);
    for (int f = 1; f < c.n; ++f) {
      g_PlayFrames = static_cast<uint32_t>(f);
      Rail_Advance();
      // Every yaw in between lies on the short arc from `from` to `to`.
      const int16_t travelled = static_cast<int16_t>(cam.yaw - c.from);
      // `travelled` is cut to 16 bits, so it stays right when the yaw wraps: 0x8555 - 0x7000 gives
      // +0x1555, the same sign as the span of 0x4000.
      EXPECT_EQ(travelled > 0, span > 0) << c.from << " -> " << c.to << " frame " << f << " yaw " << cam.yaw;
      EXPECT_LE(std::abs(travelled), std::abs(span)) << c.from << " -> " << c.to;
    }
    g_PlayFrames = static_cast<uint32_t>(c.n);
    Rail_Advance();
    EXPECT_EQ(cam.yaw, c.to);
  }
  // The example: -0x5000 reached from +0x7000 in thirds passes through 0x8000.
  gametest::resetGame();
  g_KeyframeBuffer[0] = CameraKeyframe{0, 0, 0, 0x7000, 0};
  g_KeyframeBuffer[1] = CameraKeyframe{0, 0, 1, -0x5000, 0};
  begin(0);
  g_AreaEndPending = 1;
  g_GameRecord.sceneCounter = 9;
  cam.moving = 1;
  g_PlayFrames = 1;
  Rail_Advance();
  // -0x5000 is taken as 0xB000 for the blend. Blending the signed values would give (2 * 0x7000 -
  // 0x5000) / 3 = 0x3000, a turn the long way back. The cast keeps the comparison unsigned, as
  // 0x8555 is negative in 16 bits.
  EXPECT_EQ(static_cast<uint16_t>(cam.yaw), 0x8555) << "(0xB000 + 2 x 0x7000) / 3";
}

TEST_F(Rail, TheCameraStopsExactlyAtTheStopEntryAndAtThePathsEnd) {
  straightPath(3200);
  begin(0);
  g_AreaEndPending = 1;  // thirds
  g_GameRecord.sceneCounter = 1;
  cam.moving = 1;
  // Forty-five keys in thirds take 135 frames, so the limit of 1000 only stops a ride that fails
  // to end.
  for (uint32_t f = 1; f < 1000 && cam.moving; ++f) {
    g_PlayFrames = f;
    Rail_Advance();
  }
  EXPECT_EQ(cam.coursePosition, 45);
  EXPECT_FLOAT_EQ(cam.z, 22.5f) << "on the keyframe itself";
  // The demo's path ends at its 45th keyframe.
  begin(3);
  // The stop at entry 1 is also key 45. A counter past that entry leaves the path's length as what
  // halts the camera.
  g_GameRecord.sceneCounter = 9;
  cam.moving = 1;
  for (uint32_t f = 1; f < 1000 && cam.moving; ++f) {
    g_PlayFrames = f;
    Rail_Advance();
  }
  EXPECT_EQ(cam.coursePosition, 45);
}

// Actors that fire, and which the camera locks on.
TEST_F(Rail, LockOnChoosesByPlayersAndWaveEntry) {
  struct Actor {
    uint8_t slot, active, firing, minPlayers, waveEntry;
  };
  // An actor counts when it is both active and firing. A pair is locked in slot order, 2 then 6,
  // although 6 has the lower wave entry; the wave entry decides where a single target is picked.
  struct Case {
    const char* what;
    std::vector<Actor> actors;
    uint8_t count, first, second;
  } cases[] = {
      {"none firing", {{0, 1, 0, 1, 0}, {1, 1, 0, 1, 1}}, 0, 0xFF, 0xFF},
      {"inactive does not count", {{0, 0, 1, 1, 0}}, 0, 0xFF, 0xFF},
      {"one", {{3, 1, 1, 1, 4}}, 1, 3, 0xFF},
      {"two with different players: both", {{2, 1, 1, 1, 5}, {6, 1, 1, 2, 1}}, 2, 2, 6},
      {"two with the same players: the lower wave entry", {{2, 1, 1, 1, 5}, {6, 1, 1, 1, 1}}, 1, 6, 0xFF},
      {"three: the lower wave entry, first on ties", {{1, 1, 1, 1, 3}, {4, 1, 1, 2, 2}, {7, 1, 1, 1, 2}}, 1, 4, 0xFF},
  };
  for (const Case& c : cases) {
    gametest::resetGame();
    Rail_Reset();
    // 0xFF means no target. It is set beforehand because the cases without a gunman expect to find
    // it untouched.
    g_GameRecord.firstLockId = g_GameRecord.secondLockId = 0xFF;
    for (const Actor& a : c.actors) {
      ActorRecord& r = g_Actors[a.slot];
      r.slot = a.slot;
      r.active = a.active;
      r.firing = a.firing;
      r.minPlayers = a.minPlayers;
      r.waveEntry = a.waveEntry;
      // The turn takes its length from aimFrames and its final field of view from the depth in
      // cameraPosition[2], so both need usable values although this test checks neither result.
      r.aimFrames = 20;
      r.cameraPosition[2] = 100.0f;
    }
    Rail_AcquireTargets();
    EXPECT_EQ(g_GameRecord.lockOnCount, c.count) << c.what;
    EXPECT_EQ(g_GameRecord.firstLockId, c.first) << c.what;
    EXPECT_EQ(g_GameRecord.secondLockId, c.second) << c.what;
    EXPECT_EQ(g_RailCamera.mode, c.count ? 1 : 0) << c.what;
  }
}

TEST_F(Rail, ATurnNarrowsTheViewTracksWaitsAndReturnsInThirtyFrames) {
  straightPath(100);
  begin(0);
  // One gunman at 10 right, 10 ahead: yaw 0x2000; level with the camera.
  ActorRecord& a = g_Actors[4];
  a.slot = 4;
  a.active = 1;
  a.firing = 1;
  a.aimFrames = 8;
  a.unhurtPosition[0] = 10.0f;
  a.unhurtPosition[1] = 1.5f;
  a.unhurtPosition[2] = 10.0f;
  // This depth sets the field of view, while the aim angles come from unhurtPosition. The two need
  // not agree here.
  a.cameraPosition[2] = 1600.0f;
  const int32_t angle = Mth_Atan2(1600.0f, 352.0f);
  // 352 across at depth 1600 gives an angle of about 12.4 degrees, doubled 24.8, so the view
  // narrows from 30 degrees by about 5.2 in eight equal steps.
  const int16_t step = static_cast<int16_t>((kPathFov - 2 * angle) / 8);
  Rail_Step();
  EXPECT_EQ(cam.mode, 1);
  EXPECT_EQ(cam.turnLength, 8);
  EXPECT_EQ(cam.fovStep, step);
  // The step that took the lock was already the first of the eight, so seven more finish the turn.
  for (int i = 1; i < 8; ++i) Rail_Step();
  EXPECT_EQ(cam.mode, 2) << "tracking once the turn is done";
  // Expected from the steps and not from 2 * angle, because the whole-number division drops a
  // remainder.
  EXPECT_EQ(cam.fov, kPathFov - 8 * step);
  EXPECT_NEAR(cam.yaw, 0x2000, 8);
  EXPECT_NEAR(cam.pitch, 0, 2);
  EXPECT_EQ(g_LockFrames, 8);
  // The gunman stops firing: five frames of wait, then thirty of return.
  a.firing = 0;
  int frames = 0;
  // The count includes the frame on which the mode changes to 4. The limit of 20 keeps a wait
  // without end from hanging the test.
  while (cam.mode != 4 && frames < 20) {
    Rail_Step();
    ++frames;
  }
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(g_LockFrames, 0);
  frames = 0;
  while (cam.mode == 4 && frames < 60) {
    Rail_Step();
    ++frames;
  }
  EXPECT_EQ(frames, 30);
  EXPECT_EQ(cam.mode, 0);
  EXPECT_EQ(g_GameRecord.lockOnCount, 0);
  EXPECT_EQ(g_GameRecord.firstLockId, 0xFF);
  // The tolerance leaves room for one unit of rounding in each of the thirty frames.
  EXPECT_NEAR(cam.yaw, 0, 30) << "back at the path's yaw";
  // The field of view is checked after one more step, taken when the camera is back in mode 0.
  Rail_Step();
  EXPECT_EQ(cam.fov, kPathFov) << "and the path's field of view";
}

TEST_F(Rail, AGunmanWithoutAimTimeIsTurnedToInOneFrame) {
  straightPath(10);
  begin(0);
  ActorRecord& a = g_Actors[0];
  a.active = a.firing = 1;
  a.aimFrames = 0;
  a.cameraPosition[2] = 500.0f;
  a.unhurtPosition[2] = 10.0f;
  Rail_Step();
  // Zero aim time is raised to a length of 1, since the change of view is divided by the length.
  EXPECT_EQ(cam.turnLength, 1);
  EXPECT_EQ(cam.mode, 2);
}

TEST_F(Rail, AimAnglesOfOneAndOfTwoTargets) {
  straightPath(10);
  begin(0);
  // With the camera at the origin the actors' positions are also their offsets from it; the path
  // would have put it at height 1.5.
  cam.x = cam.y = cam.z = 0;
  ActorRecord& a = g_Actors[0];
  ActorRecord& b = g_Actors[1];
  a.slot = 0;
  b.slot = 1;
  const float ua[3] = {0, 10, 10}, ub[3] = {20, -10, 10};
  std::memcpy(a.unhurtPosition, ua, sizeof ua);
  std::memcpy(b.unhurtPosition, ub, sizeof ub);
  a.lockTurnX = 7;
  a.lockTurnY = -3;
  g_GameRecord.lockOnCount = 1;
  g_GameRecord.firstLockId = 0;
  int16_t pitch = 0, yaw = 0;
  Rail_AimAngles(&pitch, &yaw);
  // Straight ahead (dx 0: the distance is dz / cos), 45 degrees up.
  EXPECT_EQ(yaw, 3);
  // Looking up is a negative pitch, and 45 degrees is 0x2000. The actor's lock turns are
  // subtracted: 7 from the pitch, and -3 from a yaw of 0, which gives the 3 above.
  EXPECT_NEAR(pitch, -7 - 0x2000, 2);
  // Two targets: their midpoint (10, 0, 10), right ahead at 45 degrees, level.
  g_GameRecord.lockOnCount = 2;
  g_GameRecord.secondLockId = 1;
  Rail_AimAngles(&pitch, &yaw);
  EXPECT_NEAR(yaw, 0x2000, 2);
  // The first actor's lock turns do not enter with two targets, or this would be -7.
  EXPECT_EQ(pitch, 0);
  // Without a lock nothing is written.
  g_GameRecord.lockOnCount = 0;
  pitch = yaw = 99;
  Rail_AimAngles(&pitch, &yaw);
  EXPECT_EQ(pitch, 99);
  EXPECT_EQ(yaw, 99);
}

TEST_F(Rail, ShakeAlternatesTwoHundredthsAsItCountsDown) {
  cam.y = 1.0f;
  // The counter drops before it is used, so 6 starts at entry 5. Odd entries raise the camera by
  // 0.02 and even ones lower it again, so an even count ends at the height it began.
  g_GameRecord.shakeCounter = 6;
  float seen[6];
  for (float& s : seen) {
    Rail_Shake();
    s = cam.y;
  }
  EXPECT_FLOAT_EQ(seen[0], 1.02f);  // entry 5
  EXPECT_NEAR(seen[1], 1.00f, 1e-6);  // entry 4
  EXPECT_NEAR(seen[4], 1.02f, 1e-6);  // entry 1
  EXPECT_NEAR(seen[5], 1.00f, 1e-6);  // entry 0
  EXPECT_EQ(g_GameRecord.shakeCounter, 0);
  Rail_Shake();
  EXPECT_NEAR(cam.y, 1.00f, 1e-6) << "nothing once the counter is out";
}

// --- Scenes ---------------------------------------------------------------------------------------

class Scenes : public Rail {
 protected:
  // Stage, area and scene are set first because the two calls at the end start from them.
  void startStage(int16_t stage) {
    straightPath(3200);
    g_GameRecord.stage = stage;
    g_GameRecord.area = g_GameRecord.scene = 0;
    Rail_Begin();
    Scn_StartScene();
  }
  // Plays frames of the rail and the clear test until the game mode changes or the
  // stage ends; returns the frames played.
  int ride(int limit) {
    // The frame count starts over at 1 on each call. The camera moves before the clear test, so a
    // stop is judged on the frame that reaches it.
    int f = 0;
    while (f < limit && !g_StageEnd) {
      g_PlayFrames = static_cast<uint32_t>(++f);
      Rail_Advance();
      Scn_ClearTest();
    }
    return f;
  }
};

// With nobody to wait for, reaching a stop is enough to clear a scene. `scene` starts over in a
// new area while the scene counter runs through the stage, hence 6 and 39 at the end.
TEST_F(Scenes, EmptyScenesRideTheWholePathAreaByArea) {
  startStage(1);
  EXPECT_EQ(g_GameRecord.spawnDelay, 100);
  EXPECT_EQ(g_GameRecord.stopKeyframe, 50) << "the next scene's start";
  bool sawTransition = false;
  int16_t lastArea = 0;
  int frames = 0;
  while (frames < 20000 && !g_StageEnd) {
    g_PlayFrames = static_cast<uint32_t>(++frames);
    Rail_Advance();
    Scn_ClearTest();
    if (g_GameRecord.area != lastArea) {
      lastArea = g_GameRecord.area;
      sawTransition = true;
    }
    if (g_AreaTransition == 170) sawTransition = true;
  }
  EXPECT_TRUE(sawTransition);
  EXPECT_EQ(g_GameRecord.area, 2);
  EXPECT_EQ(g_GameRecord.scene, 6);
  EXPECT_EQ(g_GameRecord.sceneCounter, 39);
  EXPECT_EQ(g_PlayerStats.scenesCleared, 39);
  EXPECT_EQ(g_RailCamera.coursePosition, 2180);
  // After the last scene there is no further start to ride to, and -1 says so.
  EXPECT_EQ(g_GameRecord.stopKeyframe, -1);
  EXPECT_EQ(g_GameMode, kGmStageClearInit) << "the second stage ends in its stage clear";
}

TEST_F(Scenes, TheStageEndByStage) {
  struct Case {
    const char* what;
    int16_t stage;
    uint8_t clearedBefore;  // the clear order of stage 2 (index 1)
    uint8_t bossScene;
    uint16_t mode;
    uint8_t specialEnd;
  } cases[] = {
      {"stage 1 played first: a stage object ends it", 0, 0, 0, 0, 1},
      {"stage 1 after another", 0, 1, 0, kGmStageClearInit, 0},
      {"stage 3 with the boss scene", 2, 0, 1, kGmBossSceneInit, 0},
      {"stage 3 without", 2, 0, 0, kGmStageClearInit, 0},
      {"the demo's stage ends by its timer", 3, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    gametest::resetGame();
    g_ClearOrder[1] = c.clearedBefore;
    g_BossSceneFlag = c.bossScene;
    // Cleared so that an expected mode of 0 means the stage end set none, as for the stage object
    // and the demo.
    g_GameMode = 0;
    startStage(c.stage);
    // The frames played do not matter here; the check of g_StageEnd shows whether the limit ran
    // out first.
    ride(40000);
    EXPECT_EQ(g_StageEnd, 1) << c.what;
    EXPECT_EQ(g_GameMode, c.mode) << c.what;
    EXPECT_EQ(g_Stage1SpecialEnd, c.specialEnd) << c.what;
  }
}

TEST_F(Scenes, ASceneWaitsForItsPeople) {
  const EnemySpawnEntry someone[] = {{1, 1, 0, 80, 0, 0, 255, 0, 0, 0, 1, 0, {0, 0, 5}, 0, 0, nullptr, 0},
                                     {kSpawnListEnd, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, {0, 0, 0}, 0, 0, nullptr, 0}};
  // Both scenes use the same one-person list, the second from key 45. Null entries close the
  // scenes and a null pointer closes the areas.
  const SpawnScene scenes[] = {{someone, 0}, {someone, 45}, {nullptr, 0}};
  const SpawnScene* const areas[] = {scenes, nullptr};
  const SpawnTables tables = {{areas, areas, areas, areas}};
  g_SpawnTables = &tables;
  startStage(0);
  ASSERT_EQ(g_PendingCount, 1);
  EXPECT_EQ(g_PendingEnemies[0].slot, 255);
  EXPECT_EQ(g_PendingEnemies[0].entry, &someone[0]);
  ride(50);
  EXPECT_EQ(g_RailCamera.moving, 0) << "held while someone is pending";
  EXPECT_EQ(g_GameRecord.sceneCounter, 0);
  // State 0 takes the person off the pending list, which releases the scene.
  g_PendingEnemies[0].state = 0;
  ride(100);
  EXPECT_EQ(g_GameRecord.scene, 1);
  // Still at 45 after up to 100 frames, because the second scene's person now holds the camera
  // there.
  EXPECT_EQ(g_RailCamera.coursePosition, 45);
  // The tables are locals of this test, so the global is pointed back at the empty ones before
  // they go.
  g_SpawnTables = &kEmptySpawnTables;
}

// --- Scenery culling --------------------------------------------------------------------------------

TEST_F(Rail, SceneryCullingByFlags) {
  // The camera at the origin looking along +z (yaw 0) with the path's field of view
  // (30 degrees); the focal length of the 352 x 240 screen.
  cam.x = cam.y = cam.z = 0;
  cam.yaw = cam.pitch = 0;
  cam.fov = kPathFov;
  // The camera's field and the projection are set to the same angle, since the culling depends on
  // the view and on its focal length.
  P3d_SetFieldOfView(kPathFov);
  // The camera is at the origin, so these are offsets from it: z ahead, positive x the high side.
  // The point (10, 0, 3) lies about 73 degrees off the middle; (10, 0, 10) lies 45 degrees off and
  // is kept by its half-width.
  struct Case {
    const char* what;
    float x, y, z;
    uint8_t flags, halfWidth;
    bool culled;
  } cases[] = {
      {"ahead, no flags", 0, 0, 10, 0, 0, false},
      {"behind, no flags", 0, 0, -10, 0, 0, true},
      {"far to the side, no flags", 10, 0, 3, 0, 0, true},
      {"to the side within its half-width", 10, 0, 10, 0, 40, false},
      {"0x01 is always drawn, even with 0x80", 0, 0, -10, 0x81, 0, false},
      {"0x80 is never drawn", 0, 0, 10, 0x80, 0, true},
      {"0x04 without 0x02 or 0x08 is always drawn", 0, 0, -10, 0x04, 0, false},
      // The vertical angle of a point above the camera is negative (the view turns
      // about X by minus the pitch): 0x02 cuts what lies below the view, 0x08 what
      // lies above it.
      {"0x02 below the view", 0, -30, 10, 0x02 | 0x40, 0, true},
      {"0x02 above the view", 0, 30, 10, 0x02 | 0x40, 0, false},
      {"0x02 level is then side-tested", 0, 0, 10, 0x02 | 0x40, 0, false},
      {"0x08 above the view", 0, 30, 10, 0x08 | 0x40, 0, true},
      {"0x08 below the view", 0, -30, 10, 0x08 | 0x40, 0, false},
      {"0x10 tests only the low side: high side passes", 10, 0, 3, 0x10, 0, false},
      {"0x20 tests only the high side: high side fails", 10, 0, 3, 0x20, 0, true},
      {"0x20 on the low side passes", -10, 0, 3, 0x20, 0, false},
      {"0x10 on the low side fails", -10, 0, 3, 0x10, 0, true},
  };
  for (const Case& c : cases) {
    // The flags go in the low byte and the half-width in the high byte: a half-width of 40 without
    // flags is 0x2800.
    SceneryRecord r{1, c.x, c.y, c.z, static_cast<uint16_t>(c.flags | (c.halfWidth << 8)), 0};
    EXPECT_EQ(Scn_SceneryCulled(&r), c.culled) << c.what;
  }
}

}  // namespace
