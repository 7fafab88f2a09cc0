// The bosses: GORM's timeline and hits (points, the 45-frame guard, the gauge drain,
// the last hit's phase and the killing hit), the gauge fills of the four bosses, the
// overtime count, VARK's attack weights and the missile target lines.
#include <gtest/gtest.h>

#include "content/lorvantis/boss_data.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/bosses.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/spawn.h"
#include "tests/lorvantis/game/actor_fixture.h"

using namespace lorv;
namespace cl = content::lorvantis;

namespace {

class Bosses : public gametest::ActorTest {
 protected:
  ActorRecord* spawnGorm() {
    EnemySpawnEntry e{};
    e.kind = kKindGorm;
    e.body = cl::kBodyGorm;
    e.stageObject = 255;
    e.minPlayers = 1;
    e.position[2] = 10.0f;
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
    a->hits = n;
    a->hitFlags = 0x10;
    a->previousState = 26;
    Enm_GormHit(a);
    EXPECT_EQ(g_Player1.score - score, 500u * n) << "hit " << int(n);
    score = g_Player1.score;
    EXPECT_EQ(a->shootable, 0);
    EXPECT_EQ(a->bossTimer, 45) << "no hit again for 45 frames";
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
  for (const Case& c : cases) EXPECT_EQ(Enm_GaugeFillAfter(c.kind, c.hits), c.fill) << int(c.kind) << " " << c.hits;
  // The drain shows over as many frames as the fill fell; SKAR's adds up.
  ActorRecord* a = spawnGorm();
  step(a, 2);
  g_BossGaugeFill = 160;
  a->hits = 1;
  a->hitFlags = 0;
  Enm_GormHit(a);
  EXPECT_EQ(g_BossGaugeState, 160 - Enm_GaugeFillAfter(kKindGorm, 1));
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
