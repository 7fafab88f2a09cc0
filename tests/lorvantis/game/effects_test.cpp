// The effect pools' lifetimes and limits, the thrown and flying objects, the
// aim-warning markers and lock-on sights, and the power-up items.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/weapon.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/effects.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/game/items.h"
#include "lorvantis/game/markers.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/thrown.h"
#include "lorvantis/game/bosses.h"
#include "lorvantis/game/loader.h"
#include "tests/lorvantis/game/actor_fixture.h"

using namespace lorv;
using gametest::script;

namespace {

class Effects : public gametest::ActorTest {
 protected:
  // Gives the number of draw commands f adds, taken as the distance writeSlot moves in
  // g_CommandList. It holds only while f does not start the list afresh.
  int drawn(const std::function<void()>& f) {
    const int before = g_CommandList.writeSlot;
    f();
    return g_CommandList.writeSlot - before;
  }
};

// Steps until the record frees itself, and how many of them drew something.
struct Life {
  int steps, drawing;
};

// Each row spawns one effect into an empty pool and steps it until the field that marks its entry
// as live is 0 again. The step that clears the field is counted too, so a burst's 16 includes the
// one that frees it.
TEST_F(Effects, EveryPoolKeepsItsEffectForItsLife) {
  struct Case {
    const char* what;
    std::function<void()> spawn;
    std::function<bool()> live;
    // The function that ages this row's pool. The pools are split among several of them, so an
    // effect stepped by the wrong one would stay live up to the loop's limit.
    std::function<void()> step;
    int steps;
  } cases[] = {
      {"burst", [] { Efx_BurstSpawn(0, 1, 8, 1); }, [] { return g_Effects.bursts[0].frame != 0; }, Efx_StepAll, 16},
      {"second burst", [] { Efx_Burst2Spawn(0, 1, 8, 1); }, [] { return g_Effects.bursts2[0].frame != 0; }, Efx_StepGroup2, 16},
      {"flash", [] { Efx_FlashSpawn(0, 1, 8, 1); }, [] { return g_Effects.flashes[0].frame != 0; }, Efx_StepAll, 20},
      {"turned flash", [] { Efx_FlashBackSpawn(0, 1, 8, 1); }, [] { return g_Effects.flashesBack[0].frame != 0; }, Efx_StepGroup2, 20},
      {"smoke", [] { Efx_SmokeSpawn(0, 1, 8, 0.1f); }, [] { return g_Effects.smoke[0].frame != 0; }, Efx_StepAll, 12},
      {"puff", [] { Efx_PuffSpawn(0, 1, 8, 0.1f); }, [] { return g_Effects.puffs[0].frame != 0; }, Efx_StepGroup2, 12},
      {"ring", [] { Efx_RingSpawn(0, 0, 8, 1); }, [] { return g_Effects.rings[0].frame != 0; }, Efx_StepAll, 10},
      {"splash", [] { Efx_SplashSpawn(0, 0, 8, 1); }, [] { return g_Effects.splashes[0].frame != 0; }, Efx_StepAll, 21},
      {"short shards", [] { const float p[3] = {0, 1, 8}; Efx_ShardsShortSpawn(p); },
       [] { return g_Effects.shardsShort[0].third != 0; }, Efx_StepAll, 3},
      {"trail", [] { Efx_TrailSpawn(0, 1, 8, 1, 5); }, [] { return g_Effects.trails[0].second != 0; }, Efx_StepGroup3, 4},
      {"spark", [] { Efx_SparkSpawn(0, 1, 8); }, [] { return g_Effects.sparks[0].frame != 0; }, Efx_StepGroup3, 10},
      {"spin", [] { Efx_SpinSpawn(0, 0, 8, 1); }, [] { return g_Effects.spins[0].frame != 0; }, Efx_SpinStepAll, 30},
      {"debris", [] { Efx_DebrisSpawn(0, 1, 8, 0, 0); }, [] { return g_Effects.debris[0].frame != 0; }, Efx_StepAll, 20},
      {"explosion", [] { Efx_ExplosionSpawn(0, 0, 8, 0, 1); }, [] { return g_Effects.explosions[0].frame != 0; }, Efx_StepAll, 79},
      {"second explosion", [] { Efx_Explosion2Spawn(0, 0, 8, 1, 1); }, [] { return g_Effects.explosions2[0].frame != 0; },
       Efx_Explosion2StepAll, 79},
  };
  for (const Case& c : cases) {
    // Starting over for each row empties the pools, so that the spawn lands in entry 0, the one
    // entry that live() looks at.
    gametest::resetGame();
    SetUp();
    c.spawn();
    ASSERT_TRUE(c.live()) << c.what;
    int steps = 0;
    // The limit of 200 is well above the longest life, 79, and ends the loop for an effect that
    // never frees itself; the count then fails the comparison below.
    while (c.live() && steps < 200) {
      applyView();
      c.step();
      ++steps;
    }
    EXPECT_EQ(steps, c.steps) << c.what;
  }
}

TEST_F(Effects, AFullPoolDropsASpawnAndTheFirstFreeEntryIsTaken) {
  // The sixth spawn, with x 5, finds no room. It must leave entries 0 to 4 as they are, still
  // holding x 0 to 4.
  for (int i = 0; i < 6; ++i) Efx_BurstSpawn(static_cast<float>(i), 1, 8, 1);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(g_Effects.bursts[i].x, static_cast<float>(i));
  // Frame 0 marks an entry as free, so this opens a gap in the middle of a full pool.
  g_Effects.bursts[2].frame = 0;
  Efx_BurstSpawn(9, 1, 8, 1);
  EXPECT_FLOAT_EQ(g_Effects.bursts[2].x, 9) << "the lowest free index";
  // A burst shows its first frame at the first step and its last at the 16th.
  gametest::resetGame();
  SetUp();
  Efx_BurstSpawn(0, 1, 8, 1);
  EXPECT_GT(drawn(Efx_StepAll), 0);
  // A spawned burst stands at frame 1, and a step draws it and then moves it on, which gives 2
  // here.
  EXPECT_EQ(g_Effects.bursts[0].frame, 2);
  // Drawing the frozen screen does not age it.
  drawn(Efx_DrawAll1);
  EXPECT_EQ(g_Effects.bursts[0].frame, 2);
}

TEST_F(Effects, TheFlashChainRunsOnlyFromTheFirstEntry) {
  Efx_FlashSpawn(0, 1, 20, 1);
  // Eleven steps are fewer than a flash's life of 20, so the first flash is still live and is one
  // of the five counted below.
  for (int i = 0; i < 11; ++i) {
    applyView();
    Efx_StepAll();
  }
  int live = 0;
  for (const EffectEntry& e : g_Effects.flashes) live += e.frame != 0;
  EXPECT_EQ(live, 5) << "four follow-ups";
  // A flash that began at frame 1 could have reached 12 at most after eleven steps, so a frame
  // above 15 proves a later starting frame.
  EXPECT_GT(g_Effects.flashes[4].frame, 15) << "the second screen flash starts part-way";
  gametest::resetGame();
  SetUp();
  g_Effects.flashes[0].frame = 0;
  // The entry is written by hand because a spawn into the empty pool would take entry 0, the entry
  // that starts the chain.
  g_Effects.flashes[1] = EffectEntry{0, 1, 20, 1, 1, 0, 0, 0};
  for (int i = 0; i < 11; ++i) Efx_StepAll();
  live = 0;
  for (const EffectEntry& e : g_Effects.flashes) live += e.frame != 0;
  EXPECT_EQ(live, 1) << "a flash in another entry spawns nothing";
}

TEST_F(Effects, AnExplosionsFirstFragmentLandsOnItsScreenPointAfterFortyFrames) {
  g_RailCamera.y = 5;  // high enough that the fragment does not bounce on its way
  Efx_ExplosionSpawn(0, 4, 20, 0, 1);
  for (int i = 0; i < 40; ++i) {
    applyView();
    Efx_StepAll();
  }
  float x, y, z;
  // The target is worked out from the screen, column 56 on the projection's centre row, and turned
  // into a world point. The camera has not moved since the steps, so it is the same view the
  // fragment flew under.
  Efx_ScreenPoint(56, g_Projection.centreY, &x, &y, &z);
  const ExplosionFragment& f = g_Effects.explosions[0].fragment[0];
  EXPECT_NEAR(f.position[0], x, 1e-3f);
  EXPECT_NEAR(f.position[1], y, 1e-3f);
  EXPECT_NEAR(f.position[2], z, 1e-3f);
}

TEST_F(Effects, DebrisBouncesOnItsFloor) {
  Efx_DebrisSpawn(0, 0.05f, 8, 0, 1);
  const DebrisRecord& d = g_Effects.debris[0];
  EXPECT_FLOAT_EQ(d.scale, 2.0f);
  bool bounced = false;
  // Debris lives 20 steps, so 19 keep the record live for the whole loop. Only its first piece is
  // followed.
  for (int i = 0; i < 19; ++i) {
    // The speed has to be read before the step, since the step overwrites it and the bounce is
    // worked out from the old value.
    const float vy = d.vy[0];
    Efx_StepAll();
    if (d.y[0] == 0 && d.vy[0] > 0) {
      bounced = true;
      // The step first takes the fall of 0.0108888885 off the speed, then turns it round and
      // halves it. A piece coming down at -0.05 reaches -0.0608889 and leaves the floor at about
      // 0.0304444.
      EXPECT_NEAR(d.vy[0], -0.5f * (vy - 0.0108888885f), 1e-6f);
    }
    EXPECT_GE(d.y[0], 0.0f);
  }
  EXPECT_TRUE(bounced);
}

// --- Thrown and flying objects --------------------------------------------------------------------------------

class Thrown : public gametest::ActorTest {
 protected:
  // Spawns an enemy with the given body and hands and runs two frames. The script's bytes go into
  // script_ because the spawn entry is given only a pointer to them; a local vector would be gone
  // when this returns.
  ActorRecord* thrower(uint8_t body, uint8_t hands) {
    script_ = script(0, hands, {{7, 7}});
    EnemySpawnEntry e = entry(body, script_.data(), 10);
    ActorRecord* a = spawn(e);
    frame();
    frame();
    return a;
  }
  // Player 1 shoots at the first sphere of an object (the view is current).
  void aimAtSphere(const ThrownObject& o) {
    // A failed assertion here leaves only this helper, so the test would carry on without a shot
    // having been aimed.
    ASSERT_NE(o.spheres, nullptr);
    // The object's matrix goes on top of the current view, which takes the sphere's centre
    // straight into view space. The push and pop leave the view as it was for the step that tests
    // the shot.
    Mst_Push();
    Mst_Multiply(&o.matrix);
    float v[3];
    Mth_TransformPoint(o.spheres[0].x, o.spheres[0].y, o.spheres[0].z, v);
    Mst_Pop();
    // Perspective division: a point 1 to the side and 10 deep lands a tenth of the focal length
    // from the centre. The object must be in front of the camera, or v[2] gives no usable place.
    aim(0, static_cast<int>(v[0] * g_Projection.focalLength / v[2]), static_cast<int>(v[1] * g_Projection.focalLength / v[2]));
  }
  std::vector<uint8_t> script_;
};

TEST_F(Thrown, AThrowLandsOnThePlayersOfItsSpot) {
  g_Player2.state = kPlayerPlaying;
  g_Player2.life = 5;
  g_Player2.gun = &g_GunContexts[1];
  // The first index is the target bits less 1, the second the player, and the value the lives lost
  // over all rounds. Bits 1 mean player 1, bits 2 player 2, and 3 both.
  int hurt[3][2] = {};  // by target bits 1, 2, 3
  for (int round = 0; round < 12; ++round) {
    gametest::resetGame();
    SetUp();
    g_Player2.state = kPlayerPlaying;
    g_Player2.life = 5;
    g_Player2.gun = &g_GunContexts[1];
    // The seed is set after the reset and before the enemy is spawned, so that each round has its
    // own repeatable choice of spot.
    g_RandomSeed = static_cast<uint32_t>(round * 7919);
    ActorRecord* a = thrower(4, 1);  // a bomb
    a->throwWeapon = 1;
    Thr_Fire(a);
    ASSERT_TRUE(g_ThrownObjects[0].active);
    const uint8_t targets = a->bossTargets;
    ASSERT_GE(targets, 1);
    ASSERT_LE(targets, 3);
    EXPECT_EQ(a->weaponHands, 0);
    for (int f = 0; f < 50; ++f) {
      applyView();
      Thr_StepAll();
    }
    EXPECT_FALSE(g_ThrownObjects[0].active) << "arrived after 50 frames";
    EXPECT_EQ(a->throwWeapon, 0);
    // Both players start the round with 5 lives, so 5 less what is left is what this throw cost.
    // Summing by spot lets the checks below hold for whatever mix of spots the seeds give.
    hurt[targets - 1][0] += 5 - g_Player1.life;
    hurt[targets - 1][1] += 5 - g_Player2.life;
  }
  EXPECT_EQ(hurt[0][1], 0) << "the left spot never hurts player 2";
  EXPECT_EQ(hurt[1][0], 0) << "the right spot never hurts player 1";
  EXPECT_EQ(hurt[2][0], hurt[2][1]) << "the centre hurts both";
}

TEST_F(Thrown, OnlyAThrowInFlightCanBeShotDown) {
  ActorRecord* a = thrower(7, 1);  // a blade
  // dropWeapon makes Thr_Fire lob the weapon away, while throwWeapon, in the second half, makes it
  // a throw at the players.
  a->dropWeapon = 1;
  Thr_Fire(a);
  ThrownObject& lob = g_ThrownObjects[0];
  ASSERT_EQ(lob.state, 1);
  applyView();
  Thr_StepAll();
  aimAtSphere(lob);
  applyView();
  Thr_StepAll();
  EXPECT_EQ(g_Player1.score, 0u) << "a lobbed weapon cannot be shot down";
  releaseGuns();

  gametest::resetGame();
  SetUp();
  a = thrower(7, 1);
  a->throwWeapon = 1;
  Thr_Fire(a);
  ThrownObject& t = g_ThrownObjects[0];
  for (int f = 0; f < 10; ++f) {
    applyView();
    Thr_StepAll();
  }
  aimAtSphere(t);
  applyView();
  Thr_StepAll();
  releaseGuns();
  EXPECT_EQ(g_Player1.score, 300u);
  EXPECT_EQ(g_Player1.hits, 1u);
  EXPECT_EQ(t.phase, 2) << "shot down";
  Thr_StepAll();
  EXPECT_EQ(a->throwWeapon, 0);
  EXPECT_EQ(t.phase, 3) << "falling";
  // With the 12 steps before it this makes 52, past the 50 in which the bomb of the test above
  // arrives. The life checked below therefore shows that a throw shot down does not hit.
  for (int f = 0; f < 40; ++f) Thr_StepAll();
  EXPECT_FALSE(t.active) << "it falls and is gone";
  EXPECT_EQ(g_Player1.life, 5);
}

TEST_F(Thrown, FlyersUseEverySpotOnceBeforeAnyRepeats) {
  ActorRecord* a = thrower(0, 1);
  std::vector<int> spots;
  for (int i = 0; i < 7; ++i) spots.push_back(Thr_PickSpot());
  // The spots may come in any order, so a sorted copy is compared: seven picks must give 0 to 6
  // with none missing and none twice.
  std::vector<int> sorted = spots;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  Thr_PickSpot();
  int used = 0;
  for (uint8_t u : g_FlyerSpotsUsed) used += u;
  EXPECT_EQ(used, 1) << "the eighth launch cleared the marks";
  (void)a;
}

TEST_F(Thrown, FlyersAndProjectilesFlyByTheOvertimeAndHitOnArrival) {
  struct Case {
    int32_t overtime;
    // The flight times drop at overtime 1800, 3600 and 5400 to 5/6, 4/6 and 3/6 of the full time,
    // rounded down. For the flyer's 75 that is 62, 50 and 37, and for the projectile's 70 it is
    // 58, 46 and 35. The value just below a threshold still has the longer time.
    int16_t flyer, projectile;
  } cases[] = {{-1, 75, 70}, {1799, 75, 70}, {1800, 62, 58}, {3600, 50, 46}, {5399, 50, 46}, {5400, 37, 35}};
  for (const Case& c : cases) {
    gametest::resetGame();
    SetUp();
    g_BossOvertime = c.overtime;
    ActorRecord* a = thrower(0, 1);
    Thr_Launch(a);
    Thr_ProjectileFire(0, 1.5f, 10, 176, 120, a);
    EXPECT_EQ(g_Flyers[0].flightFrames, c.flyer) << c.overtime;
    EXPECT_EQ(g_Projectiles[0].flightFrames, c.projectile) << c.overtime;
    int flyer = 0, projectile = 0;
    while ((g_Flyers[0].frame || g_Projectiles[0].frame) && flyer < 200) {
      applyView();
      // Counted before the step, so that the step in which it arrives and its frame goes to 0 is
      // included.
      if (g_Flyers[0].frame) ++flyer;
      if (g_Projectiles[0].frame) ++projectile;
      Thr_FlyersStep(a);
      Thr_ProjectilesStep();
    }
    EXPECT_EQ(flyer, c.flyer) << c.overtime;
    EXPECT_EQ(projectile, c.projectile) << c.overtime;
    EXPECT_EQ(g_Player1.life, 4) << "the flyer landed; the projectile met the invulnerability";
  }
}

TEST_F(Thrown, AFlyerCannotBeShotInItsFirstFrames) {
  ActorRecord* a = thrower(0, 1);
  Thr_Launch(a);
  // Shot at in every step: it lasts until its frame counter reaches 20.
  int lastFrame = 0;
  // Sixty turns are fewer than the 75 frames of a flight at an overtime below 1800, so a flyer
  // gone by the end was shot and did not simply arrive.
  for (int f = 0; f < 60 && g_Flyers[0].frame; ++f) {
    // Kept from before the step, because the step that destroys the flyer sets its frame to 0. The
    // last value seen is therefore 19, one short of the frame it was shot at.
    lastFrame = g_Flyers[0].frame;
    applyView();
    aimAtSphere(g_Flyers[0]);
    Thr_FlyersStep(a);
    releaseGuns();
  }
  EXPECT_EQ(g_Flyers[0].frame, 0);
  EXPECT_EQ(lastFrame + 1, 20) << "shot down in the step that took it to frame 20";
  EXPECT_EQ(g_Player1.score, 100u);
  EXPECT_EQ(g_Player1.hits, 1u);
  // Only the flyers are stepped in this test, so the burst still stands at the frame it was
  // spawned with.
  EXPECT_EQ(g_Effects.bursts[0].frame, 1) << "a burst where it was";
}

// --- Markers and sights --------------------------------------------------------------------------------------

class Markers : public gametest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    // Markers close in only while this is 0; with 1 they stay attached but do not move on.
    g_GameRecord.sightOption = 0;
    g_GameRecord.markersFlag = 1;
    point_[0] = 0;
    point_[1] = 1;
    point_[2] = 12;
  }
  void step(int n) {
    for (int i = 0; i < n; ++i) {
      // Only the markers are stepped here and not a whole game frame, so the helper has to move
      // the frame counter on itself.
      ++g_PlayFrames;
      applyView();
      Mark_StepAll();
    }
  }
  // Mark_Attach is given the addresses of these floats, so they are a member that lasts as long as
  // the test.
  float point_[3];
};

TEST_F(Markers, AMarkerClosesInOverItsTimeAndItsPartsFollowThreeFramesApart) {
  struct Case {
    // The last argument of Mark_Attach. A value of 1 is a special case that gives a closing time
    // of 40 and sets fixedOrActor; 2 and 90 are taken as the time itself.
    int32_t n;
    int16_t time;
  } cases[] = {{1, 40}, {90, 90}, {2, 2}};
  for (const Case& c : cases) {
    gametest::resetGame();
    SetUp();
    Mark_Attach(&point_[0], &point_[1], &point_[2], c.n);
    const AimMarker& m = g_AimMarkers[0];
    EXPECT_EQ(m.part[0].closingTime, c.time);
    EXPECT_EQ(m.part[0].fixedOrActor, c.n == 1 ? 1 : 0);
    int arrive[3] = {-1, -1, -1};
    // The last arrival is due at time + 7, well inside the loop. For a time of 40 the three parts
    // arrive at steps 41, 44 and 47, and the loop runs to 59.
    for (int f = 1; f < c.time + 20; ++f) {
      step(1);
      for (int k = 0; k < 3; ++k) {
        // The head stays in state 5 once it arrives. A trailing part frees itself, so for it state
        // 0 with a start frame set counts as arrived as well. The first step that matches is kept.
        if (arrive[k] < 0 && (m.part[k].state == 5 || (k > 0 && m.part[k].state == 0 && m.part[k].startFrame > 0))) arrive[k] = f;
      }
    }
    // The head part starts in the first step and arrives `time` steps later; the
    // others 3 and 6 steps after it.
    EXPECT_EQ(arrive[0], c.time + 1) << c.n;
    EXPECT_EQ(arrive[1], c.time + 4) << c.n;
    EXPECT_EQ(arrive[2], c.time + 7) << c.n;
    EXPECT_FLOAT_EQ(m.part[0].position[2], 12) << "on the point";
    EXPECT_EQ(m.part[1].state, 0) << "the trailing parts free themselves";
  }
}

TEST_F(Markers, NothingRunsWithTheSightOffAndDetachingFreesEveryMarkerOfThePoint) {
  g_GameRecord.sightOption = 1;
  Mark_Attach(&point_[0], &point_[1], &point_[2], 30);
  Mark_Attach(&point_[0], &point_[1], &point_[2], 30);
  step(20);
  EXPECT_EQ(g_AimMarkers[0].part[0].state, 1) << "still attached, not closing in";
  g_GameRecord.sightOption = 0;
  step(1);
  EXPECT_EQ(g_AimMarkers[0].part[0].state, 4);
  float other[3] = {1, 1, 1};
  Mark_Attach(&other[0], &other[1], &other[2], 30);
  // A time of 0 detaches instead of attaching. Both markers of the point go, with all their parts,
  // though they were attached by separate calls.
  Mark_Attach(&point_[0], &point_[1], &point_[2], 0);
  EXPECT_EQ(g_AimMarkers[0].part[0].state, 0);
  EXPECT_EQ(g_AimMarkers[1].part[2].state, 0);
  EXPECT_EQ(g_AimMarkers[2].part[0].state, 1) << "another point keeps its marker";
  // One marker of this point is already live, so these calls bring the requests to 13, more than
  // the pool can hold.
  for (int i = 0; i < 12; ++i) Mark_Attach(&other[0], &other[1], &other[2], 30);
  int used = 0;
  for (const AimMarker& m : g_AimMarkers) used += m.part[0].state != 0;
  EXPECT_EQ(used, kAimMarkers) << "an eleventh marker is not attached";
}

TEST_F(Markers, TheMarkerModelFollowsTheShareOfTimeGone) {
  // At 0.22 of the time exactly the second model shows, at 0.88 the last.
  struct Case {
    // Frames gone out of a closing time of 50. The model changes at each 0.22 of the time: 10/50
    // is 0.20 and keeps 112, 11/50 is 0.22 and shows 113, and 22, 33 and 44 bring 115, 116 and
    // 114. The model numbers do not rise in the order they are shown.
    int16_t counter;
    uint16_t model;
  } cases[] = {{10, 112}, {11, 113}, {21, 113}, {22, 115}, {32, 115}, {33, 116}, {43, 116}, {44, 114}};
  Mark_Attach(&point_[0], &point_[1], &point_[2], 50);
  step(30);  // well away from the camera
  AimMarker& m = g_AimMarkers[0];
  for (const Case& c : cases) {
    // The counter is set by hand, so one marker can be drawn at each share without stepping it
    // there.
    m.part[0].counter = c.counter;
    const int before = g_CommandList.writeSlot;
    Mark_DrawAll();
    ASSERT_GT(g_CommandList.writeSlot, before);
    const ModelHeader* model = Ldr_Model(c.model);
    ASSERT_NE(model, nullptr);
    // The slot noted before drawing holds the first command of the marker. The model is recognised
    // by the colour of its first attribute.
    EXPECT_EQ(g_CommandList.command[before].colour, model->attributes[0].colour) << c.counter;
    EXPECT_EQ(m.part[0].counter, c.counter) << "drawing does not step";
  }
}

// --- Items -------------------------------------------------------------------------------------------------------

class Items : public gametest::ActorTest {
 protected:
  void step(int n) {
    for (int i = 0; i < n; ++i) {
      ++g_PlayFrames;
      applyView();
      Itm_StepAll();
    }
  }
  void shootItem(int player, int index = 0) {
    aim(player, static_cast<int>(g_Items[index].screenX), static_cast<int>(g_Items[index].screenY));
  }
};

TEST_F(Items, AnItemLiesThreeHundredFramesAndOnlyInFront) {
  Itm_Spawn(2, 0, 1, 10);
  EXPECT_EQ(g_LiveItems, 1);
  step(299);
  EXPECT_EQ(g_Items[0].kind, 2);
  step(1);
  // Kind 0 marks a free entry, and g_LiveItems has to fall along with it.
  EXPECT_EQ(g_Items[0].kind, 0) << "freed at the 300th step";
  EXPECT_EQ(g_LiveItems, 0);
  Itm_Spawn(2, 0, 1, -10);
  step(1);
  EXPECT_EQ(g_Items[0].kind, 0) << "behind the camera it is gone at once";
  for (int i = 0; i < 11; ++i) Itm_Spawn(1, 0, 1, 10);
  EXPECT_EQ(g_LiveItems, kItems) << "an eleventh item is not made";
  Itm_Spawn(7, 0, 1, 10);
  EXPECT_EQ(g_LiveItems, kItems);
}

TEST_F(Items, AShotItemFliesToTheGaugeAndTakesEffect) {
  struct Case {
    // Item kinds and weapon numbers do not run in step: kind 2 gives weapon 2, 3 gives 1, and 4 to
    // 6 give 3 to 5. Kind 1 gives a life instead and leaves the weapon at 0; a player with 9 lives
    // stays at 9.
    uint8_t kind;
    int8_t weapon;
    uint8_t lifeBefore, lifeAfter;
  } cases[] = {{1, 0, 5, 6}, {1, 0, 9, 9}, {2, 2, 5, 5}, {3, 1, 5, 5}, {4, 3, 5, 5}, {5, 4, 5, 5}, {6, 5, 5, 5}};
  for (const Case& c : cases) {
    gametest::resetGame();
    SetUp();
    g_Player2.state = kPlayerPlaying;
    g_Player2.gun = &g_GunContexts[1];
    g_Player1.life = c.lifeBefore;
    Itm_Spawn(c.kind, 0, 1, 10);
    // The item needs a step before the shot, since shootItem aims at its screen position and
    // Itm_Spawn is given only a world position.
    step(1);
    shootItem(0);
    shootItem(1);  // both in the same frame: player 1's test comes first
    step(1);
    releaseGuns();
    EXPECT_EQ(g_Items[0].taken, 1);
    EXPECT_EQ(g_Items[0].taker, 1);
    const float x0 = g_Items[0].screenX, x1 = -144;
    step(8);
    // The item covers a tenth of the way from where it was shot to x -144 in each step. From x 0,
    // eight steps bring it to -115.2.
    EXPECT_NEAR(g_Items[0].screenX, x0 + 0.8f * (x1 - x0), 0.01f);
    EXPECT_EQ(g_Items[0].kind, c.kind);
    // The ninth step takes it 90 % of the way to the gauge, and there it takes effect.
    step(1);
    EXPECT_EQ(g_Items[0].kind, 0);
    EXPECT_EQ(g_Player1.life, c.lifeAfter);
    EXPECT_EQ(g_GunContexts[0].weaponKind, c.weapon);
    // Player 2 hit the same item in the same frame, yet only the taker's gun changes.
    EXPECT_EQ(g_GunContexts[1].weaponKind, 0);
  }
}

TEST_F(Items, TheViewTestTakesTheBearingOfThePoint) {
  struct Case {
    int16_t yaw;
    // Angles count 0x10000 to the full turn, so 0x7000 is 157.5 degrees, with sine 0.3827 and
    // cosine -0.9239. The point at ten times those values lies straight ahead of that yaw, while
    // (0, 10) lies 157.5 degrees off it. At yaw 0 the point (10, 10) is 45 degrees to the side and
    // already out of view.
    float x, z;
    bool in;
  } cases[] = {{0, 0, 10, true},      {0, 0, -10, false},     {0, 10, 10, false}, {0x7000, 10 * 0.3827f, -10 * 0.9239f, true},
               {0x7000, 0, 10, false}, {-0x4000, -10, 0.5f, true}};
  for (const Case& c : cases) {
    g_RailCamera.yaw = c.yaw;
    EXPECT_EQ(Itm_InView(c.x, c.z) != 0, c.in) << c.yaw << " " << c.x << " " << c.z;
  }
}

}  // namespace
