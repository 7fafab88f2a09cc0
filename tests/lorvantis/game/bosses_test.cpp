// The bosses: GORM's timeline and hits (points, the 45-frame guard, the gauge drain,
// the last hit's phase and the killing hit), the gauge fills of the four bosses, the
// overtime count, VARK's attack weights and the missile target lines; the boss motions'
// frame counts against the timelines; VARK's escorts and reappearance, his last hits;
// BOSS letting SKAR come, mounting his car and falling off it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "content/lorvantis/boss_data.h"
#include "content/lorvantis/motions.h"
#include "content/lorvantis/object_data.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/game/climax.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/objects.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/bosses.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/spawn.h"
#include "tests/lorvantis/game/actor_fixture.h"

using namespace lorv;
namespace cl = content::lorvantis;

namespace {

// GORM is spawned through the real spawn path, and step() then runs whole frames. Several tests
// skip the shooting: they write the hit count into the record and call the boss's hit handler
// directly, which checks one hit without aiming a gun.
class Bosses : public gametest::ActorTest {
 protected:
  ActorRecord* spawnGorm() {
    EnemySpawnEntry e{};
    e.kind = kKindGorm;
    e.body = cl::kBodyGorm;
    e.stageObject = 255;
    e.minPlayers = 1;
    e.position[2] = 10.0f;
    // Half of the 16-bit circle: he stands 10 units along +z and looks back at the camera. The
    // cast is there because 0x8000 does not fit a signed 16-bit value.
    e.heading = static_cast<int16_t>(0x8000);
    e.deathStyle = 1;
    e.script = cl::kGormScript;
    return spawn(e);
  }
  // Frames of the actor loop (the boss runs its behaviour through it).
  void step(ActorRecord* a, int frames) {
    for (int i = 0; i < frames && a->active; ++i) frame();
  }
};

// The checks fall well inside each phase and not on its edge. After 2 + 100 frames he is between
// frames 30 and 225 of the intro; 180 more bring him to about 282, past its end.
TEST_F(Bosses, GormsTimelineSetsHimUpShowsTheGaugeAndMakesHimShootable) {
  ActorRecord* a = spawnGorm();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(g_BossGaugeState, 0) << "the spawn resets the gauge";
  EXPECT_EQ(a->shootable, 0);
  step(a, 2);  // the first step of his script, then his own behaviour
  EXPECT_EQ(a->bossLife, 10);
  EXPECT_EQ(g_BossGaugeFill, 160);
  EXPECT_EQ(g_BossOvertime, 0);
  step(a, 100);
  EXPECT_EQ(a->firing, 1) << "the intro from frame 30";
  EXPECT_EQ(g_RailCamera.targetFov, 3640);
  EXPECT_EQ(a->shootable, 0) << "not shootable before his timer runs out";
  step(a, 180);
  EXPECT_EQ(a->firing, 0) << "the intro ends at frame 225";
  EXPECT_EQ(a->shootable, 1);
}

TEST_F(Bosses, GormsHitsScoreTheirCountTimesFiveHundredAndTheLastTenThousand) {
  ActorRecord* a = spawnGorm();
  step(a, 2);
  ASSERT_EQ(a->bossLife, 10);
  uint32_t score = g_Player1.score;
  for (uint8_t n = 1; n <= 8; ++n) {
    // The handler expects the hit to be counted already, so the test raises hits itself. Flag 0x10
    // credits player one, whose score is then compared: hit 3 adds 3 * 500 = 1500.
    a->hits = n;
    a->hitFlags = 0x10;
    a->previousState = 26;
    Enm_GormHit(a);
    EXPECT_EQ(g_Player1.score - score, 500u * n) << "hit " << int(n);
    score = g_Player1.score;
    EXPECT_EQ(a->shootable, 0);
    EXPECT_EQ(a->bossTimer, 45) << "no hit again for 45 frames";
    // The fill is compared with the rule's own function here; the gauge test below pins that
    // function to numbers.
    EXPECT_EQ(g_BossGaugeFill, Enm_GaugeFillAfter(kKindGorm, n));
    EXPECT_EQ(a->scriptCode, 3);
  }
  // One hit left: the last phase.
  a->hits = 9;
  a->hitFlags = 0x10;
  Enm_GormHit(a);
  EXPECT_EQ(a->scriptCode, 107);
  EXPECT_EQ(a->firing, 0);
  EXPECT_EQ(g_Player1.score - score, 4500u);
  score = g_Player1.score;
  // The killing hit: the fall.
  a->hits = 10;
  a->hitFlags = 0x10;
  Enm_GormHit(a);
  EXPECT_EQ(g_Player1.score - score, 10000u);
  EXPECT_EQ(a->state, 23);
  EXPECT_TRUE(a->status & 0x08);
  EXPECT_EQ(g_BossGaugeFill, 0);
}

TEST_F(Bosses, GaugeFillsDrainByTheBossesOwnRules) {
  struct Case {
    uint8_t kind;
    uint32_t hits;
    uint8_t fill;
  } cases[] = {{kKindGorm, 0, 160},       {kKindGorm, 9, 4},        {kKindGorm, 10, 0},   {kKindVark, 0, 160},
               {kKindVark, 14, 4},        {kKindVark, 15, 0},       {kKindFinalBoss, 0, 160},
               {kKindFinalBoss, 30, 80},  {kKindFinalBoss, 60, 0},  {kKindSkar, 0, 200}, {kKindSkar, 50, 100},
               {kKindSkar, 100, 0}};
  // GORM and VARK both keep a fill of 4 with one hit left, not a proportional share, which for
  // GORM would be 160 / 10 = 16. The final boss's 160 is halved at 30 of 60 hits, and SKAR's 200
  // at 50 of 100.
  for (const Case& c : cases) EXPECT_EQ(Enm_GaugeFillAfter(c.kind, c.hits), c.fill) << int(c.kind) << " " << c.hits;
  // The drain shows over as many frames as the fill fell; SKAR's adds up.
  ActorRecord* a = spawnGorm();
  step(a, 2);
  // Fill and hit count are set to known values, so that the expected drain is exactly the fall
  // from 160 to the fill after one hit.
  g_BossGaugeFill = 160;
  a->hits = 1;
  a->hitFlags = 0;
  Enm_GormHit(a);
  EXPECT_EQ(g_BossGaugeState, 160 - Enm_GaugeFillAfter(kKindGorm, 1));
  // GORM's record is reused with SKAR's kind. Unlike GORM's handler, SKAR's counts the hit itself,
  // so hits starts at 0, and the 3 frames of drain still running must be added to the new fall,
  // not replaced by it.
  a->kind = kKindSkar;
  a->hits = 0;
  g_BossGaugeFill = 200;
  g_BossGaugeState = 3;
  Enm_SkarGaugeHit(a);
  EXPECT_EQ(a->hits, 1);
  EXPECT_EQ(g_BossGaugeState, 3 + 200 - Enm_GaugeFillAfter(kKindSkar, 1));
}

TEST_F(Bosses, OvertimeStartsAfter3600FramesAndCountsOn) {
  ActorRecord a{};
  // The value -1 asks for a new start: the next call notes bossFrame 100 as the beginning and sets
  // the count to 0. 3599 frames later it is still 0, at 3600 it becomes 1. From then on each call
  // adds one, even though bossFrame stands still here, so ten more give 11.
  g_BossOvertime = -1;
  a.bossFrame = 100;
  Enm_BossOvertimeStep(&a);
  EXPECT_EQ(g_BossOvertime, 0) << "a continue starts the count again";
  a.bossFrame = 100 + 3599;
  Enm_BossOvertimeStep(&a);
  EXPECT_EQ(g_BossOvertime, 0);
  a.bossFrame = 100 + 3600;
  Enm_BossOvertimeStep(&a);
  EXPECT_EQ(g_BossOvertime, 1);
  for (int i = 0; i < 10; ++i) Enm_BossOvertimeStep(&a);
  EXPECT_EQ(g_BossOvertime, 11);
}

TEST_F(Bosses, VarksChosenAttackBecomesLessLikely) {
  // The choice is random, so it is repeated, each time from fresh weights.
  for (int round = 0; round < 20; ++round) {
    Enm_VarkResetWeights();
    const uint8_t* script = Enm_VarkChooseAttack(nullptr);
    ASSERT_NE(script, nullptr);
    int chosen = -1;
    for (int i = 0; i < 4; ++i) {
      if (script == cl::g_BossTables->varkAttacks[i]) chosen = i;
    }
    ASSERT_GE(chosen, 0);
    int sum = 0;
    for (int i = 0; i < 4; ++i) {
      sum += g_VarkWeights[i];
      // From equal weights of 25 the chosen attack loses 15 and the three others gain 5 each: 10 +
      // 3 * 30 = 100, so the sum is kept.
      EXPECT_EQ(g_VarkWeights[i], i == chosen ? 10 : 30);
    }
    EXPECT_EQ(sum, 100);
  }
  for (uint8_t& w : g_VarkWeights) w = 0;
  EXPECT_EQ(Enm_VarkChooseAttack(nullptr), nullptr) << "all weights at 0 choose nothing";
}

TEST_F(Bosses, MissilesAreSpreadEvenlyAlongTheirTargetLine) {
  struct Case {
    int line, k, n, x, y;
  } cases[] = {{1, 0, 3, 0, 240}, {1, 1, 3, 176, 240}, {1, 2, 3, 352, 240}, {3, 3, 4, 176, 240},
               {6, 0, 6, 352, 0}, {6, 5, 6, 0, 240},   {9, 2, 4, 234, 180}};
  for (const Case& c : cases) {
    int32_t x, y;
    Enm_MissileTarget(c.line, c.k, c.n, &x, &y);
    EXPECT_EQ(x, c.x) << c.line << " " << c.k;
    EXPECT_EQ(y, c.y) << c.line << " " << c.k;
  }
}

}  // namespace

// The timelines time their events by the frames of the bosses' motions: each motion
// must run at least to the last frame its boss acts on.
TEST_F(Bosses, BossMotionsLastAsLongAsTheirTimelinesAskAndFireWhereTheyShoot) {
  const cl::MotionTables* m = cl::motionTables();
  struct Case {
    int motion, frames;
    const char* what;
  } cases[] = {{84, 76, "GORM's taunt: the caption at frame 75"}, {85, 19, "GORM draws the handgun at 18-19"},
               {82, 16, "GORM's roar starts the music at 16"},    {71, 5, "GORM's throw: the flyers at 2-5"},
               {59, 24, "VARK's volleys: the hard fire list to 24"}, {60, 24, ""}, {63, 24, ""}, {64, 24, ""},
               {81, 2, "VARK steps out"},                          {83, 2, "BOSS's fall repeats"},
               {92, 2, "BOSS rides"},                              {91, 2, "SKAR's stand-in"}};
  for (const Case& c : cases) {
    // A longer motion is fine; a shorter one would end before the frame on which the timeline
    // acts.
    EXPECT_GE(m->info[c.motion].frameCount, c.frames) << c.motion << " " << c.what;
    EXPECT_NE(cl::motionFileOf(c.motion), 0) << "a data-set motion";
  }
  // VARK's shootout (61) fires: a muzzle flash among its events.
  bool flash = false;
  // Events are groups of three values, closed by a negative first value; the second value tells
  // the kind. The pointer is checked too, since a motion may have no events.
  for (const int16_t* e = m->info[61].events; e && e[0] >= 0; e += 3) flash = flash || e[1] == cl::kMotionEventFlash;
  EXPECT_TRUE(flash);
}

namespace {

// VARK's spawn entry as the second stage's last scene has it.
EnemySpawnEntry varkEntry() {
  EnemySpawnEntry e{};
  // The bytes are taken over as they stand, which needs the content table's entries to be laid out
  // like EnemySpawnEntry.
  std::memcpy(&e, cl::bossSceneEntries(1), sizeof e);
  return e;
}

}  // namespace

TEST_F(Bosses, VarksTimelineShowsTheGaugeAndSendsEscortsOnEveryThirdHit) {
  const EnemySpawnEntry e = varkEntry();
  // Entry 0 stands for VARK himself and gets his slot once he is spawned. The escorts are queued
  // behind it, so a count of 1 makes their first entry number 1.
  g_PendingEnemies[0] = PendingEnemy{1, 255, 0, nullptr};
  g_PendingCount = 1;
  ActorRecord* a = spawn(e);
  ASSERT_NE(a, nullptr);
  g_PendingEnemies[0].slot = a->slot;
  step(a, 2);
  EXPECT_EQ(a->bossLife, 15);
  EXPECT_EQ(g_BossGaugeFill, 160);
  for (uint8_t w : g_VarkWeights) EXPECT_EQ(w, 25);
  // Together with the 2 frames before, this is frame 192, just past the 185 at which the markers
  // come on.
  step(a, 190);
  EXPECT_EQ(a->firing, 0);
  EXPECT_EQ(g_GameRecord.markersFlag, 1) << "aim markers on from frame 185";
  EXPECT_EQ(a->floorY, e.floorY);
  // The third hit sends him away: escort wave 0 takes the pending entries after his.
  a->hits = 3;
  a->previousState = 27;
  Enm_VarkHit(a);
  EXPECT_EQ(a->scriptCode, 3);
  // He needs some frames to get out of sight; the limit of 120 keeps a timeline that never gets
  // there from hanging the test.
  for (int i = 0; i < 120 && a->scriptCode != 40; ++i) step(a, 1);
  ASSERT_EQ(a->scriptCode, 40) << "hidden while the escorts fight";
  const auto* wave = reinterpret_cast<const EnemySpawnEntry*>(cl::g_BossTables->escortWaves[0]);
  ASSERT_GE(g_PendingCount, 2);
  EXPECT_EQ(g_PendingEnemies[1].entry, wave);
  EXPECT_EQ(g_PendingEnemies[0].slot, a->slot) << "his own entry is untouched";
  // Every escort gone: he comes back at reappearance point (3 - 1) / 3 = 0, 2.0 below it.
  for (int i = 1; i < g_PendingCount; ++i) g_PendingEnemies[i] = PendingEnemy{0, 255, 0, g_PendingEnemies[i].entry};
  for (ActorRecord& o : g_Actors) {
    if (&o != a) o.active = 0;
  }
  step(a, 1);
  EXPECT_EQ(a->scriptCode, 43);
  EXPECT_EQ(a->hidden, 0);
  EXPECT_FLOAT_EQ(a->position[0], cl::g_BossTables->varkPoints[0][0]);
  EXPECT_FLOAT_EQ(a->position[1], cl::g_BossTables->varkPoints[0][1] - 2.0f);
  EXPECT_EQ(a->heading, cl::g_BossTables->varkHeadings[0]);
  // The escorts' entries are dropped from the list again, which leaves his own.
  EXPECT_EQ(g_PendingCount, 1);
}

TEST_F(Bosses, VarksLastHitButOneCallsTheFinalWaveAndArmsHimWithTheHandgun) {
  ActorRecord* a = spawn(varkEntry());
  // Keeps entry 0 reserved for him, so that the final wave starts at entry 1.
  g_PendingCount = 1;
  step(a, 2);
  // With a life of 15 this leaves one hit. The 15th then pays a flat 10000, as GORM's last one
  // does.
  a->hits = 14;
  a->previousState = 27;
  Enm_VarkHit(a);
  EXPECT_EQ(a->scriptCode, 6);
  EXPECT_EQ(a->weaponClass, 1);
  EXPECT_EQ(g_PendingEnemies[1].entry, reinterpret_cast<const EnemySpawnEntry*>(cl::g_BossTables->escortWaves[5]));
  a->hits = 15;
  a->hitFlags = 0x10;
  const uint32_t score = g_Player1.score;
  Enm_VarkHit(a);
  EXPECT_EQ(a->state, 5) << "the collapse";
  EXPECT_EQ(g_Player1.score - score, 10000u);
}

namespace {

// BOSS and SKAR as the third stage's last scene has them, at the head of the pending
// list.
struct FinalPair {
  EnemySpawnEntry boss, skar;
};
// The pair is returned by value, and the pending list only points into it, so the caller's copy
// must stay alive for as long as frames are run.
FinalPair finalPair() {
  FinalPair p{};
  std::memcpy(&p.boss, cl::bossSceneEntries(2), sizeof p.boss);
  std::memcpy(&p.skar, cl::bossSceneEntries(2) + 1, sizeof p.skar);
  return p;
}

}  // namespace

TEST_F(Bosses, BossLetsSkarComeOnlyAfterTheFirstTwoStagesWereClearedInOrder) {
  struct Case {
    uint8_t first, second;
    bool testKeys;
    uint8_t skarState;
  } cases[] = {{1, 2, false, 1}, {2, 1, false, 0}, {0, 0, false, 0}, {0, 0, true, 1}};
  // SKAR's pending entry keeps state 1 when the stages were cleared in the order 1, 2, and is set
  // to 0 otherwise. A test-key hook that returns nonzero lets him come even with nothing cleared.
  for (const Case& c : cases) {
    for (ActorRecord& o : g_Actors) o.active = 0;
    const FinalPair p = finalPair();
    g_PendingEnemies[0] = PendingEnemy{1, 255, 0, &p.boss};
    g_PendingEnemies[1] = PendingEnemy{1, 255, 0, &p.skar};
    g_PendingCount = 2;
    g_ClearOrder[0] = c.first;
    g_ClearOrder[1] = c.second;
    g_GameRecord.stage = 2;
    // The unary plus turns the lambda into a plain function pointer, so that both arms of the
    // conditional have a common type.
    int32_t (*keys)() = c.testKeys ? +[]() -> int32_t { return 1; } : nullptr;
    g_StageTestKeys = keys;
    ActorRecord* a = spawn(p.boss);
    ASSERT_NE(a, nullptr);
    // Ties BOSS to pending entry 0; SKAR's is the one after it.
    a->waveEntry = 0;
    step(a, 3);
    EXPECT_EQ(g_PendingEnemies[1].state, c.skarState) << int(c.first) << int(c.second) << c.testKeys;
    // The hook is global and is taken out again, so that it cannot decide the next case or a later
    // test.
    g_StageTestKeys = nullptr;
  }
}

TEST_F(Bosses, BossMountsHisCarAndFallsOffWhenItIsWrecked) {
  const FinalPair p = finalPair();
  g_PendingEnemies[0] = PendingEnemy{1, 255, 0, &p.boss};
  g_PendingEnemies[1] = PendingEnemy{1, 255, 0, &p.skar};
  g_PendingCount = 2;
  // This clear order keeps SKAR's entry pending, on which the car's sinking below depends.
  g_ClearOrder[0] = 1;
  g_ClearOrder[1] = 2;
  ActorRecord* a = spawn(p.boss);
  ASSERT_NE(a, nullptr);
  g_StageObjects[0].active = 1;
  // 290 frames pass his frame 285, and 70 more, 360 in all, pass the mounting at 351.
  step(a, 290);
  EXPECT_GE(g_VehicleStartCounter, 1) << "the car starts at his frame 285";
  step(a, 70);
  EXPECT_EQ(a->stageObject, 0) << "mounted at frame 351";
  EXPECT_EQ(a->scriptCode, 40);
  g_StageObjects[0].shotProof = kCarDestroyed;
  step(a, 1);
  EXPECT_EQ(a->scriptCode, 23) << "he falls off";
  EXPECT_EQ(a->stageObject, 255);
  EXPECT_FLOAT_EQ(g_StageObjects[0].scrollX, 10001.0f) << "SKAR is still to come: the car sinks";
  // The fall aims at the roof's point (0, 48.5) in the street.
  float target[3];
  cl::climaxPoint(cl::g_ClimaxArt->roof, 0, 0, 48.5f, target);
  const float dx = target[0] - a->position[0], dz = target[2] - a->position[2];
  const float vx = a->velocity[0], vz = a->velocity[2];
  // The cross product divided by both lengths is the sine of the angle between the velocity and
  // the way to the target; 0.05 allows about 3 degrees. The sine is also 0 for the opposite
  // direction, so the dot product must be positive as well.
  const float across = (vx * dz - vz * dx) / (std::hypot(vx, vz) * std::hypot(dx, dz));
  EXPECT_NEAR(across, 0.0f, 0.05f) << "toward the roof's point";
  EXPECT_GT(vx * dx + vz * dz, 0.0f);
}
