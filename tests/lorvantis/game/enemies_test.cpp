// The enemies: waves and the spawn with the aim factors, the hit reaction and its
// tables, firing at the players, the innocent penalty, pacing, and each behaviour
// family's script steps from its appearance to its death or departure.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/effects.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/spawn.h"
#include "lorvantis/game/thrown.h"
#include "tests/lorvantis/game/actor_fixture.h"

using namespace lorv;
using gametest::script;
using gametest::Step;

namespace {

// Drives the wave step by itself over a hand-made pending list: person builds the entries, scene
// loads them with the wave counters cleared, and spawnFrames steps and notes when an entry leaves
// slot 255. Since the actors' own frames do not run in between, a spawned enemy stays as he
// appeared, so an unhurt gunman goes on holding his wave for as long as the test steps.
class Waves : public gametest::ActorTest {
 protected:
  // The scene's people as the scene progression lists them.
  void scene(const std::vector<EnemySpawnEntry>& people) {
    // Copied into the fixture before the pending list is filled, because each pending record keeps
    // the address of its entry; addresses into the caller's temporary vector would dangle. The
    // copy must not be resized while the records are in use.
    entries_ = people;
    g_PendingCount = 0;
    for (const EnemySpawnEntry& e : entries_) g_PendingEnemies[g_PendingCount++] = PendingEnemy{1, 255, 0, &e};
    g_GameRecord.currentWave = 0;
    g_GameRecord.spawnDelay = g_GameRecord.waveDelay = g_GameRecord.nextWaveWait = 0;
    g_GameRecord.area = 1;  // not the stage's opening scene
  }
  // The frame (from 1) at which each pending entry got its actor, -1 never.
  std::vector<int> spawnFrames(int frames) {
    std::vector<int> at(g_PendingCount, -1);
    for (int f = 1; f <= frames; ++f) {
      Enm_WaveStep();
      for (int i = 0; i < g_PendingCount; ++i) {
        // Slot 255 means no actor yet. The test on at[i] keeps the first frame seen, so later
        // frames cannot overwrite it.
        if (at[i] < 0 && g_PendingEnemies[i].slot != 255) at[i] = f;
      }
    }
    return at;
  }
  EnemySpawnEntry person(uint8_t wave, uint8_t delay, uint8_t aim, uint8_t body = 0) {
    EnemySpawnEntry e = entry(body, aimer_.data(), 10);
    e.wave = wave;
    e.delay = delay;
    e.aim = aim;
    return e;
  }
  // The entries point into this vector through data(), so it has to live in the fixture and
  // outlast the actors spawned from it. The first number of a step is the state it runs: 1 aims, 2
  // fires.
  std::vector<uint8_t> aimer_ = script(0, 1, {{1, 17}, {2, 67}});
};

TEST_F(Waves, SpawnTimingByDelaysWavesAndPlayers) {
  // Inside a wave, delay 4 gives frames 1, 1 + 4 = 5 and 5 + 4 = 9. Between waves one more frame
  // passes: a last spawn at frame 1 with delay 6 lets the next wave in at 1 + 6 + 1 = 8. In the
  // wave 0 case the second entry stays at -1 because the first gunman, unhurt and with an aim
  // time, still holds his wave.
  struct Case {
    const char* what;
    std::vector<EnemySpawnEntry> people;
    std::vector<int> frames;
  };
  // A gunman with an aim time holds his wave while unhurt; one without lets it go.
  std::vector<Case> cases = {
      {"delays 0: the whole wave in one frame", {person(1, 0, 80), person(1, 0, 80), person(1, 0, 80)}, {1, 1, 1}},
      {"delay 4: one every four frames", {person(1, 4, 80), person(1, 4, 80), person(1, 4, 80)}, {1, 5, 9}},
      {"the next wave waits the delay of the wave's last spawn",
       {person(1, 0, 0), person(1, 6, 0), person(2, 0, 80)},
       {1, 1, 8}},
      {"a held wave keeps the next one out", {person(1, 0, 80), person(2, 0, 80)}, {1, -1}},
      {"wave 0 spawns first", {person(0, 0, 80), person(1, 0, 80)}, {1, -1}},
  };
  for (const Case& c : cases) {
    // gtest sets the fixture up once per test, while each case needs a fresh game, so the reset
    // and SetUp are repeated by hand before the scene is loaded.
    gametest::resetGame();
    SetUp();
    scene(c.people);
    EXPECT_EQ(spawnFrames(30), c.frames) << c.what;
  }
}

TEST_F(Waves, AnEntryForTwoPlayersHoldsItsWaveOneFrameThenDrops) {
  EnemySpawnEntry two = person(1, 0, 80);
  two.minPlayers = 2;
  // The second entry has delay 0 and wave 1 spawns nobody who could hold it, so its frame shows
  // how long wave 1 lasted. The result is indexed by entry, not by frame: frames[0] belongs to the
  // two-player entry, frames[1] to the one behind it.
  scene({two, person(2, 0, 0)});
  const std::vector<int> frames = spawnFrames(6);
  EXPECT_EQ(frames[0], -1);
  EXPECT_EQ(g_PendingEnemies[0].state, 0) << "dropped";
  // Frame 1 opens wave 1 (without spawning the entry), frame 2 holds it and drops the
  // entry, frame 3 opens wave 2.
  EXPECT_EQ(frames[1], 3) << "wave 1 held for one frame, then wave 2 started";
  // Going through scene again puts the entry's pending state back to 1, so the earlier drop does
  // not carry over; with two players in the game it spawns on the first frame.
  g_GameRecord.playersInGame = 2;
  scene({two});
  EXPECT_EQ(spawnFrames(2)[0], 1);
}

TEST_F(Waves, LongWeaponsHoldUntilHurtAndFullSlotsWait) {
  // An unhurt enemy with a long gun (body 1) keeps the wave open without an aim time.
  scene({person(1, 0, 0, 1), person(2, 0, 0)});
  EXPECT_EQ(spawnFrames(20)[1], -1);
  ActorRecord& a = g_Actors[g_PendingEnemies[0].slot];
  // Status, hit count and state are written by hand to leave the actor as a hit would, since no
  // actor frame runs in this test.
  a.status = kActorGoingDown;
  a.hits = 1;
  a.state = 5;
  Enm_WaveStep();
  EXPECT_NE(g_PendingEnemies[1].slot, 255) << "the hurt one lets the next wave in";

  // With every slot taken the entry keeps its place.
  gametest::resetGame();
  SetUp();
  // With each record marked active there is no slot to spawn into. The entry must then stay
  // pending, with slot 255 and state 1, instead of being dropped like the two-player entry.
  // Freeing slot 6 alone shows that the next wave step tries again and takes that slot.
  for (ActorRecord& x : g_Actors) x.active = 1;
  scene({person(1, 0, 80)});
  spawnFrames(3);
  EXPECT_EQ(g_PendingEnemies[0].slot, 255);
  EXPECT_EQ(g_PendingEnemies[0].state, 1);
  g_Actors[6].active = 0;
  Enm_WaveStep();
  EXPECT_EQ(g_PendingEnemies[0].slot, 6);
  EXPECT_EQ(g_Actors[6].waveEntry, 0);
}

TEST_F(Waves, AimTimeByDifficultyPlayersAndRankingMode) {
  // Difficulty 4 with one player leaves the entry's time as it is, 80 to 80. Difficulty 0
  // lengthens 80 to 107, and a second player at difficulty 4 shortens 100 to 84. Difficulty 8 with
  // two players gives 54, but the same row in ranking mode keeps the full 80, so neither factor
  // applies there.
  struct Case {
    uint8_t difficulty, players, ranking, aim, frames;
  } cases[] = {{8, 2, 0, 80, 54}, {8, 2, 1, 80, 80}, {0, 1, 0, 80, 107}, {4, 1, 0, 80, 80}, {4, 2, 0, 100, 84}};
  for (const Case& c : cases) {
    gametest::resetGame();
    SetUp();
    g_GameRecord.difficulty = c.difficulty;
    g_GameRecord.playersInGame = c.players;
    g_RankingModeGame = c.ranking;
    const EnemySpawnEntry e = person(1, 0, c.aim);
    ActorRecord* a = spawn(e);
    ASSERT_NE(a, nullptr);
    // The casts matter for the failure message: a uint8_t would be streamed as a character.
    EXPECT_EQ(a->aimFrames, c.frames) << int(c.difficulty) << " " << int(c.players) << " " << int(c.ranking);
    EXPECT_EQ(a->markerWanted, 1);
  }
}

// --- The hit reaction ---------------------------------------------------------------------------------

class Reactions : public gametest::ActorTest {
 protected:
  std::vector<uint8_t> gunman_ = script(0, 1, {{1, 17}, {2, 67}});
};

TEST_F(Reactions, TheTablesDeathsAndFallsByHitPartAndHistory) {
  // The numbers up to fixedDeath set the actor up and the rest is what the reaction must leave.
  // With hitsBefore 2 this hit is the third. Part 4 is the weapon forearm for hands 1 and part 7
  // for hands 2, which is why the weapon flies in one of the part 7 rows and stays in the other.
  struct Case {
    const char* what;
    uint8_t hitsBefore, table, part, hands, previous, deathStyle, fixedDeath;
    uint8_t state;
    int16_t motion;
    uint8_t mirrored;
    // In these rows bit 0 comes with one further bit that follows the new state: 2 for state 4, 4
    // for state 5, and 8 for states 23 to 25.
    uint32_t status;
    bool weaponFlies;
  } cases[] = {
      {"head", 0, 0, 2, 1, 1, 0, 0, 5, 54, 0, 0x05, true},
      {"upper arm A", 0, 0, 3, 1, 1, 0, 0, 4, 40, 1, 0x03, false},
      {"weapon forearm", 0, 0, 4, 1, 1, 0, 0, 4, 50, 0, 0x03, true},
      {"the other forearm", 0, 0, 7, 1, 1, 0, 0, 4, 50, 1, 0x03, false},
      {"the weapon forearm of hand B", 0, 0, 7, 2, 1, 0, 0, 4, 50, 1, 0x03, true},
      {"a part the list does not name", 0, 0, 9, 1, 1, 0, 0, 4, 42, 0, 0x03, false},
      {"hips in table 1", 0, 1, 0, 1, 1, 0, 0, 4, 38, 0, 0x03, false},
      {"second hit on the torso", 1, 0, 1, 1, 4, 0, 0, 5, 98, 0, 0x05, true},
      {"second hit, table 1, hips", 1, 1, 0, 1, 4, 0, 0, 4, 52, 1, 0x03, false},
      {"the third hit always kills", 2, 0, 10, 1, 4, 0, 0, 5, 54, 0, 0x05, true},
      {"hit while dropping", 0, 0, 2, 1, 16, 0, 0, 24, 45, 0, 0x09, true},
      {"blown away", 0, 0, 1, 1, 1, 1, 0, 23, 57, 0, 0x09, false},
      {"staggering", 0, 0, 1, 1, 1, 2, 0, 24, 45, 0, 0x09, true},
      {"thrown back", 0, 0, 1, 1, 1, 3, 0, 25, 53, 0, 0x09, true},
      {"fixed death 3", 0, 0, 1, 1, 1, 0, 3, 5, 52, 1, 0x05, false},
  };
  for (const Case& c : cases) {
    gametest::resetGame();
    SetUp();
    std::vector<uint8_t> s = script(c.table, c.hands, {{1, 17}, {2, 67}});
    EnemySpawnEntry e = entry(0, s.data(), 8);
    e.deathStyle = c.deathStyle;
    e.fixedDeath = c.fixedDeath;
    ActorRecord* a = spawn(e);
    ASSERT_NE(a, nullptr);
    // Two frames put the actor under way in its script before the hit. The hit fields have to be
    // written after them, so that nothing those frames do can change the history the case asks
    // for.
    frame();
    frame();
    a->hits = c.hitsBefore;
    a->hitPart = c.part;
    a->status = kActorHitRegistered;
    // The reaction needs the state that the hit interrupted, and state itself is about to become
    // 3. The rows for the head and for the hit while dropping differ in this value alone: 1 leads
    // to state 5, 16 to state 24.
    a->previousState = c.previous;
    a->state = 3;
    Enm_SetBehaviour(a);
    // Called directly rather than through frame, so the checks see the outcome of this one call.
    a->behaviour(a);
    EXPECT_EQ(a->state, c.state) << c.what;
    EXPECT_EQ(a->motionRequest, c.motion) << c.what;
    EXPECT_EQ(a->mirrored, c.mirrored) << c.what;
    EXPECT_EQ(a->status, c.status) << c.what;
    // State and function have to change together; a new state left with the old function would run
    // the wrong behaviour on the next frame.
    EXPECT_EQ(a->behaviour, kBehaviourTable[c.state]) << c.what;
    EXPECT_EQ(a->dropWeapon == 2, c.weaponFlies) << c.what;
    EXPECT_EQ(a->weaponHands == 0, c.weaponFlies) << c.what << ": the hand lets go";
    EXPECT_EQ(a->hits, c.hitsBefore + 1) << c.what;
    EXPECT_EQ(a->shardRequest, 1) << c.what << ": shards asked for at the hit";
    EXPECT_EQ(g_Player1.life, 5) << c.what;
  }
}

TEST_F(Reactions, ShootingAnInnocentCostsTheShooterALifeAndTheCombo) {
  std::vector<uint8_t> s = script(0, 0, {{12, 27}, {18, 78}, {20, 0}});
  EnemySpawnEntry e = entry(65, s.data(), 8);
  // Kind 0 is what makes the same reaction charge the shooter; the gunmen above leave the player's
  // life at 5.
  e.kind = 0;
  ActorRecord* a = spawn(e);
  frame();
  // Player 2 starts from values that the penalty must visibly change, while player 1's life serves
  // as the control that the shot was charged to the right player.
  g_Player2.state = kPlayerPlaying;
  g_Player2.life = 5;
  g_Player2.multiplier = 4;
  g_Player2.hitsInARow = 20;
  g_ComboLevel = 4;
  a->hitFlags = 0x20;  // player 2's shot
  a->hitPart = 1;
  a->previousState = a->state;
  a->state = 3;
  Enm_SetBehaviour(a);
  a->behaviour(a);
  EXPECT_EQ(a->state, 5);
  EXPECT_EQ(a->motionRequest, 49);
  EXPECT_EQ(g_Player2.life, 4);
  EXPECT_EQ(g_Player1.life, 5);
  EXPECT_EQ(g_Player2.multiplier, 2);
  EXPECT_EQ(g_Player2.hitsInARow, 0);
  EXPECT_EQ(g_Player2.multiplierBlink, 60);
  EXPECT_EQ(g_ComboLevel, 1);
  EXPECT_EQ(g_Player2.damageFlash, 0) << "no damage flash";
  EXPECT_EQ(a->innocentTimer, 90);
  EXPECT_EQ(effectSlots(), std::vector<int>({0x23, 0x21})) << "the cry as it appeared, the cry as it was shot";
}

// --- Firing at the players ------------------------------------------------------------------------------

TEST_F(Reactions, FireHitsTheTargetablePlayerByScreenSideAndBossTargets) {
  // The sign of screenX picks the player and the other one takes the shot when the first cannot be
  // hit. A nonzero bossTargets replaces the choice by side: 2 names player 2, 3 names both. Even
  // then a named player who is out hands the shot to the other, and with nobody left no life is
  // lost.
  struct Case {
    const char* what;
    float screenX;
    uint8_t bossTargets;
    bool p2Playing;
    uint8_t p1Invulnerable;
    uint8_t p2Empty;
    int p1Loss, p2Loss;
  } cases[] = {
      {"left half: player 1", -20, 0, true, 0, 0, 1, 0},
      {"right half: player 2", 20, 0, true, 0, 0, 0, 1},
      {"right half, player 2 out: player 1", 20, 0, false, 0, 0, 1, 0},
      {"left half, player 1 invulnerable: player 2", -20, 0, true, 60, 0, 0, 1},
      {"player 2's gun empty 29 frames", 20, 0, true, 0, 29, 0, 1},
      {"player 2's gun empty 30 frames: passed over", 20, 0, true, 0, 30, 1, 0},
      {"player 2's gun empty 150 frames: passed over", 20, 0, true, 0, 150, 1, 0},
      {"player 2's gun empty 151 frames", 20, 0, true, 0, 151, 0, 1},
      {"both targets", 20, 3, true, 0, 0, 1, 1},
      {"target player 2 alone, who is out: player 1", -20, 2, false, 0, 0, 1, 0},
      {"nobody to hit", -20, 0, false, 60, 0, 0, 0},
  };
  for (const Case& c : cases) {
    gametest::resetGame();
    SetUp();
    g_Player2.state = c.p2Playing ? kPlayerPlaying : kPlayerNotPlaying;
    g_Player2.life = 5;
    g_Player1.invulnerable = c.p1Invulnerable;
    // Used as a frame count here. The rows at 29, 30, 150 and 151 pin both ends of the span in
    // which player 2 is passed over: 30 to 150 inclusive.
    g_GunContexts[1].reloadPrompt = c.p2Empty;
    ActorRecord& a = g_Actors[0];
    a.screenX = c.screenX;
    a.bossTargets = c.bossTargets;
    Enm_ShootPlayers(&a, 1);
    EXPECT_EQ(5 - g_Player1.life, c.p1Loss) << c.what;
    EXPECT_EQ(5 - g_Player2.life, c.p2Loss) << c.what;
    // The sum is evaluated before the conditional, so this reads (p1Loss + p2Loss) ? 6 : 0. A shot
    // that hits both players still asks for 6, not 12.
    EXPECT_EQ(g_GameRecord.shakeCounter, c.p1Loss + c.p2Loss ? 6 : 0) << c.what;
    if (c.p1Loss) {
      EXPECT_EQ(g_Player1.damageFlash, 20) << c.what;
      EXPECT_EQ(g_Player1.invulnerable, 60) << c.what;
      EXPECT_EQ(g_Player1.damageKind, 1) << c.what;
    }
  }
}

TEST_F(Reactions, DamageTakesBackASpecialWeaponAndCutsTheJusticeMark) {
  // A weapon other than the handgun, with more rounds than the handgun holds, so that both the
  // return to kind 0 and the refill to 6 show.
  g_GunContexts[0].weaponKind = 3;
  g_GunContexts[0].bullets = 20;
  g_Player1.justiceTimer = 40;
  g_Player1.multiplier = 2;
  Enm_DamagePlayer(&g_Player1);
  EXPECT_EQ(g_GunContexts[0].weaponKind, 0);
  EXPECT_EQ(g_GunContexts[0].bullets, 6) << "back to the handgun's magazine";
  EXPECT_EQ(g_Player1.justiceTimer, 0) << "cut to 1, then the mark's last frame erases it";
  EXPECT_EQ(g_Player1.multiplier, 1);
}

// --- Behaviour families ---------------------------------------------------------------------------------

class Families : public gametest::ActorTest {
 protected:
  // Frames of play for the actors with the rail camera stepping (its turns to the
  // aiming enemies) and the player's damage timers.
  void play(int frames) {
    // Each pass advances the play counter first, then the camera, the actors, the effects and the
    // damage timers. An actor thus sees the camera as already turned this frame, and
    // invulnerability given by a shot loses its first tick in the same frame.
    for (int i = 0; i < frames; ++i) {
      ++g_PlayFrames;
      Rail_Step();
      frame();
      Efx_StepAll();
      Plr_TickDamageTimers();
      // Taken at the end of the frame and from slot 0 alone, so these tests need their enemy in
      // that slot.
      log_.push_back(g_Actors[0].state);
    }
  }
  // Looks through the whole log since the test began. A state entered and left within one frame
  // would not be found, because one state is logged per frame.
  bool visited(uint8_t state) const {
    for (uint8_t s : log_) {
      if (s == state) return true;
    }
    return false;
  }
  std::vector<uint8_t> log_;
};

TEST_F(Families, AGunmanAimsWhileTheCameraTurnsThenFiresInALoop) {
  std::vector<uint8_t> s = script(0, 1, {{1, 17}, {2, 67}});
  EnemySpawnEntry e = entry(0, s.data(), 10);
  e.aim = 60;
  e.wave = 1;
  e.lookMode = 1;
  // The entry is kept in the fixture because the pending record stores its address; the wave step
  // reads it later, during play.
  entries_ = {e};
  g_PendingEnemies[0] = PendingEnemy{1, 255, 0, &entries_[0]};
  g_PendingCount = 1;
  play(3);  // spawned, its aim begun, then the camera takes it
  ActorRecord& a = g_Actors[0];
  ASSERT_EQ(a.active, 1);
  EXPECT_EQ(a.state, 1) << "aiming";
  EXPECT_EQ(a.firing, 1);
  EXPECT_EQ(g_RailCamera.mode, 1) << "the camera turns to him";
  EXPECT_EQ(g_GameRecord.firstLockId, a.slot);
  int firstShot = -1;
  // Plays one frame at a time to catch the frame in which the life first drops; the limit of 200
  // ends the loop if no shot ever lands, leaving firstShot at -1 so that the checks fail.
  for (int f = 0; f < 200 && firstShot < 0; ++f) {
    play(1);
    if (g_Player1.life < 5) firstShot = f;
  }
  EXPECT_TRUE(visited(2)) << "he fires";
  EXPECT_GT(firstShot, 50) << "after the aim time";
  EXPECT_EQ(g_Player1.life, 4);
  // A hit leaves the player invulnerable for 60 frames, so 80 frames have room for one more loss
  // but not for two.
  play(80);
  EXPECT_EQ(g_Player1.life, 3) << "firing in a loop, once the invulnerability is over";
  EXPECT_GE(a.motionRepeat, 2);
}

TEST_F(Families, ABystanderWalksAndLeavesFinishingItsEntry) {
  std::vector<uint8_t> s = script(0, 0, {{12, 27}, {18, 74}, {18, 74, 0, 0x4000}, {20, 0}});
  EnemySpawnEntry e = entry(65, s.data(), 10);
  e.kind = 0;
  e.wave = 1;
  entries_ = {e};
  g_PendingEnemies[0] = PendingEnemy{1, 255, 0, &entries_[0]};
  g_PendingCount = 1;
  play(3);
  ASSERT_EQ(g_Actors[0].active, 1);
  // Read before the walk. The final comparison uses the same record after its slot has been given
  // up, so it relies on the position staying there.
  const float x0 = g_Actors[0].position[2];
  play(200);
  EXPECT_EQ(g_Actors[0].active, 0) << "gone";
  EXPECT_TRUE(visited(12));
  EXPECT_TRUE(visited(18));
  EXPECT_TRUE(visited(20));
  // Leaving has to finish the entry as a death does: state 0 and no slot.
  EXPECT_EQ(g_PendingEnemies[0].state, 0);
  EXPECT_EQ(g_PendingEnemies[0].slot, 255);
  EXPECT_NE(g_Actors[0].position[2], x0) << "it walked";
  EXPECT_EQ(g_Player1.life, 5);
}

TEST_F(Families, APopUpThrowerComesBackTwiceMoreUnlessShot) {
  std::vector<uint8_t> s = script(0, 1, {{13, 14}});
  EnemySpawnEntry e = entry(4, s.data(), 10);  // body 4 holds a bomb
  e.wave = 1;
  entries_ = {e};
  g_PendingEnemies[0] = PendingEnemy{1, 255, 0, &entries_[0]};
  g_PendingCount = 1;
  int throws = 0, spawns = 0;
  uint8_t wasActive = 0, wasThrown = 0;
  for (int f = 0; f < 900; ++f) {
    play(1);
    // Appearances are counted on the change from inactive to active, so a thrower who stays for
    // many frames counts once. The previous value has to be updated after the comparison.
    if (g_Actors[0].active && !wasActive) ++spawns;
    wasActive = g_Actors[0].active;
    // A bomb counts on the frame its object turns active and only if it is already in state 2
    // then, so its flight adds nothing more.
    if (g_ThrownObjects[0].active && !wasThrown && g_ThrownObjects[0].state == 2) ++throws;
    wasThrown = g_ThrownObjects[0].active;
  }
  EXPECT_EQ(spawns, 3);
  EXPECT_EQ(throws, 3) << "one throw each time";
  EXPECT_EQ(g_PendingEnemies[0].appearances, 3);
  EXPECT_EQ(g_PendingEnemies[0].state, 0) << "finished after the third departure";
  EXPECT_LT(g_Player1.life + g_Player2.life, 10) << "a bomb landed on the player";
}

TEST_F(Families, PacingStretchesAMotionOverTheStepsAsked) {
  // The motion has 40 frames, so 20 steps means 2 frames per step and 10 means 4. Asking for 80
  // still ends after 40 or 41, so a motion is not slowed below one frame per step, and 0 steps
  // ends it almost at once.
  struct Case {
    int16_t steps;
    int low, high;
  } cases[] = {{20, 19, 21}, {10, 9, 11}, {80, 40, 41}, {0, 1, 2}};
  for (const Case& c : cases) {
    ActorRecord* a = &g_Actors[0];
    // Clearing the record keeps one case's pace from leaking into the next. The body has to be set
    // after this, or it would be wiped.
    std::memset(a, 0, sizeof *a);
    a->body = Actor_Body(0);
    Actor_Init(a, 0, 0, 0, 10, 0);
    a->motionRequest = 7;  // 40 frames
    Actor_MotionStep(a);
    int n = 1;
    // A null motionInfo marks the end of the motion. The count starts at 1 for the step that took
    // up the request, and pacing is set again before each further step.
    while (a->motionInfo && n < 200) {
      Enm_PaceMotion(a, c.steps);
      Actor_MotionStep(a);
      ++n;
    }
    EXPECT_GE(n, c.low) << c.steps;
    EXPECT_LE(n, c.high) << c.steps;
  }
}

TEST_F(Families, ABodyBlinksTwentyFramesAfterItsDeathThenItsSlotIsFree) {
  std::vector<uint8_t> s = script(0, 1, {{1, 17}, {2, 67}});
  EnemySpawnEntry e = entry(0, s.data(), 10);
  e.wave = 1;
  entries_ = {e};
  g_PendingEnemies[0] = PendingEnemy{1, 255, 0, &entries_[0]};
  g_PendingCount = 1;
  play(3);
  ActorRecord& a = g_Actors[0];
  a.hitPart = 2;
  // Must come before the state is overwritten, since the reaction looks at what the enemy was
  // doing. Part 2 is the head, which kills on the first hit.
  a.previousState = a.state;
  a.state = 3;
  a.status |= kActorHitRegistered;
  Enm_SetBehaviour(&a);
  int blinking = 0, frames = 0;
  while (a.active && frames < 200) {
    play(1);
    ++frames;
    // Adds 1 for each hidden frame: 20 blink frames, hidden on every other one, make 10.
    blinking += a.hidden;
  }
  EXPECT_EQ(a.active, 0);
  EXPECT_EQ(blinking, 10) << "hidden on every other of the 20 blink frames";
  EXPECT_GE(frames, 40) << "the fall plays first";
  EXPECT_EQ(g_PendingEnemies[0].state, 0);
}

TEST_F(Families, AFlightSpinsDownToTheFloor) {
  // Thrown back by death style 3 from a height: it lands on its floor, lying (state 5).
  std::vector<uint8_t> s = script(0, 1, {{7, 7}});
  EnemySpawnEntry e = entry(0, s.data(), 12);
  e.deathStyle = 3;
  e.wave = 1;
  entries_ = {e};
  g_PendingEnemies[0] = PendingEnemy{1, 255, 0, &entries_[0]};
  g_PendingCount = 1;
  play(3);
  ActorRecord& a = g_Actors[0];
  a.hitPart = 1;
  a.previousState = a.state;
  a.state = 3;
  Enm_SetBehaviour(&a);
  // Taken before the reaction runs, so the distance thrown includes the first frame of the flight.
  const float z0 = a.rootPosition[2];
  play(1);
  EXPECT_EQ(a.state, 25);
  int frames = 0;
  // The flight has no fixed length here; the loop follows it until the landing changes the state,
  // and the limit keeps a flight that never lands from hanging the test.
  while (a.state == 25 && frames < 200) {
    play(1);
    ++frames;
  }
  EXPECT_EQ(a.state, 5);
  EXPECT_FLOAT_EQ(a.position[1], 0.0f) << "on the floor";
  EXPECT_GT(a.rootPosition[2], z0 + 1.0f) << "thrown away from the camera";
  EXPECT_EQ(a.pitch, 0);
}

TEST_F(Families, AnExplosionCatchesOnlyAtTheSameHeight) {
  ActorRecord a{};
  a.position[0] = 1;
  a.position[1] = 0.5f;
  a.position[2] = 1;
  // The actor stands at (1, 1) from the centre on the ground plane, a distance of about 1.414:
  // radius 1.5 reaches him, 1.4 does not. The height is compared exactly, so 0.5000001f misses
  // even with radius 3.
  struct Case {
    float y, radius;
    bool caught;
  } cases[] = {{0.5f, 3, true}, {0.5000001f, 3, false}, {0.5f, 1.5f, true}, {0.5f, 1.4f, false}, {0.5f, 0, false}};
  for (const Case& c : cases) {
    const float sphere[4] = {0, c.y, 0, c.radius};
    EXPECT_EQ(Enm_InBlastSphere(&a, sphere), c.caught) << c.y << " " << c.radius;
  }
}

}  // namespace
