// The enemy waves, the spawn into a free slot, the per-frame loop over the ten slots,
// the boss effect steps, the players' damage flash and the mark over a shot innocent.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "content/lorvantis/actor_data.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/effects.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/markers.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/thrown.h"
#include "lorvantis/game/bosses.h"
#include "lorvantis/game/climax.h"
#include "lorvantis/game/objects.h"

namespace lorv {

// Brings the pending enemies into the actor slots wave by wave, runs each active actor once per
// pass and plays out the damage effects. Enm_WaveStep decides whether the current wave is still
// held open and hands due entries to Enm_Spawn; the entry's slot and the actor's waveEntry then
// link the two. Enm_UpdateAll steps the actors and picks the nearest one hit, while
// Enm_DamageUpdate counts down the innocent marks and the players' flashes. The waves are paced by
// the delays in g_GameRecord, which every spawn rewrites.
const uint16_t kAimFactors[2][9] = {{345, 320, 294, 281, 256, 230, 217, 204, 179},
                                    {294, 268, 243, 230, 217, 207, 199, 186, 174}};

namespace {

// Stands for "no slot yet" in a pending entry and for "no stage object" in an actor.
constexpr uint8_t kSlotNone = 255;
constexpr float kUnhit = 2147483648.0f;

// Any of the kind bits 0x04, 0x08, 0x10 and 0x20 makes a boss.
bool isBoss(const ActorRecord* a) { return (a->kind & 0x3C) != 0; }

// An unhurt actor that keeps its wave open: one waiting to aim, one with a long gun, a
// bomb or a blade, a marker actor, or one riding a stage object.
bool unhurtHolds(const ActorRecord& a) {
  return a.markerWanted == 1 || a.weaponClass == 2 || a.weaponClass == 3 || a.weaponClass == 4 || a.kind == 0x02 ||
         a.state == 6;
}

// The innocent mark drawn over a shot innocent.
const PolygonAttribute kInnocentMark = {2, 615, 136, 0xFCEC};

}  // namespace

// --- Waves ----------------------------------------------------------------------------------------------

void Enm_WaveStep() {
  GameRecord& g = g_GameRecord;
  bool hold = false;
  for (int i = 0; i < g_PendingCount; ++i) {
    PendingEnemy& p = g_PendingEnemies[i];
    if (!p.entry || p.entry->wave != g.currentWave || p.state != 1) continue;
    if (p.slot == kSlotNone) {
      hold = true;
      if (p.entry->minPlayers > g.playersInGame) p.state = 0;  // dropped; it still holds this frame
      continue;
    }
    if (p.slot >= kActorSlots) continue;
    const ActorRecord& a = g_Actors[p.slot];
    // With none of these status bits set, only the cases in unhurtHolds keep the wave open, so the
    // next wave can arrive while ordinary enemies still stand. With one set, the actor holds while
    // hits is 0 or throwWeapon is set. In area 0, scene 0 it also holds until it is in state 5
    // with no motion left.
    if (!(a.status & 0x0E)) {
      if (unhurtHolds(a)) hold = true;
    } else if (a.hits == 0 || a.throwWeapon || (g.area == 0 && g.scene == 0 && !(a.state == 5 && !a.motionInfo))) {
      hold = true;
    }
  }
  // A wave number without live entries holds nothing, so it is stepped over by one per call.
  if (!hold) {
    ++g.currentWave;
    g.nextWaveWait = g.waveDelay;
  }
  // The delays are tested again on each turn because Enm_Spawn sets spawnDelay. An entry with
  // delay 0 lets the next one spawn in the same frame; any other delay ends the loop.
  for (int i = 0; i < g_PendingCount && g.nextWaveWait == 0 && g.spawnDelay == 0; ++i) {
    PendingEnemy& p = g_PendingEnemies[i];
    if (p.state != 1 || p.slot != kSlotNone || !p.entry || p.entry->wave != g.currentWave ||
        p.entry->minPlayers > g.playersInGame) {
      continue;
    }
    const int32_t slot = Enm_Spawn(p.entry);
    if (slot < 0) continue;  // every slot taken: the entry waits for the next frame
    p.slot = static_cast<uint8_t>(slot);
    g_Actors[slot].waveEntry = static_cast<uint8_t>(i);
  }
  // Counted after the spawn loop, so a delay of 3 drops to 2 in the frame that set it and the next
  // spawn comes exactly three frames later.
  if (g.spawnDelay != 0) --g.spawnDelay;
  if (g.nextWaveWait != 0) --g.nextWaveWait;
}

// Takes the lowest free slot and copies the entry into it. With no slot free it returns -1 before
// changing anything, so the caller can simply try again.
int32_t Enm_Spawn(const EnemySpawnEntry* e) {
  int32_t slot = -1;
  for (int i = 0; i < kActorSlots; ++i) {
    if (!g_Actors[i].active) {
      slot = i;
      break;
    }
  }
  if (slot < 0) return -1;
  ActorRecord* a = &g_Actors[slot];
  a->kind = e->kind;
  a->body = Actor_Body(e->body);
  Actor_Init(a, static_cast<uint8_t>(slot), e->position[0], e->position[1], e->position[2], e->heading);
  a->weaponClass = a->body->weaponClass;
  // A spawn entry without a script gets one that ends at once.
  static const uint8_t kNoScript[12] = {0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
  const uint8_t* script = e->script ? e->script : kNoScript;
  // The first four script bytes are a header, of which bytes 0 and 2 are used here; the steps
  // start at byte 4. The actor keeps a pointer into the script, so its bytes must outlive the
  // actor.
  a->reactionTable = script[0];
  a->weaponHands = script[2];
  a->script = script + 4;
  if (e->aim != 0) {
    a->markerWanted = 1;
    const GameRecord& g = g_GameRecord;
    uint32_t factor = 256;
    if (!g_RankingModeGame) {
      const int difficulty = g.difficulty <= 8 ? g.difficulty : 8;
      // The factor is in 256ths. An aim of 100 at difficulty 0 gives 100 x 345 / 256 = 134 frames
      // for one player and 100 x 294 / 256 = 114 for two. Ranking mode keeps 256, which leaves the
      // entry's number unchanged.
      factor = kAimFactors[g.playersInGame == 2 ? 1 : 0][difficulty];
    }
    a->aimFrames = static_cast<uint8_t>((factor * e->aim) >> 8);
    // This kind gets its marker at once, with the unscaled aim, so the request for a later one is
    // withdrawn.
    if (a->kind & 0x02) {
      a->markerWanted = 0;
      Mark_Attach(&a->rootPosition[0], &a->rootPosition[1], &a->rootPosition[2], e->aim);
      a->markerOn = 1;
    }
  }
  a->deathStyle = e->deathStyle;
  a->lookMode = e->lookMode;
  a->fallHeading = e->fallHeading;
  a->fixedDeath = e->fixedDeath;
  a->floorY = e->floorY;
  a->minPlayers = e->minPlayers;
  a->itemKind = e->item;
  a->stageObject = e->stageObject;
  if (a->stageObject != kSlotNone) {
    Sob_SetLinkedActor(a->stageObject, static_cast<uint8_t>(slot));
    Enm_FollowObject(a);
  }
  a->alwaysVisible = e->flags & 1;
  // Bits 1-2 move down to bits 0-1 and bit 3 stays in place; the next line does the same with bits
  // 4-5 and keeps bits 6-7. Flags 0x5B give alwaysVisible 1, drawFlagsB 0x09 and drawFlagsA 0x41.
  a->drawFlagsB = static_cast<uint8_t>(((e->flags >> 1) & 3) | (e->flags & 0x08));
  a->drawFlagsA = static_cast<uint8_t>(((e->flags >> 4) & 3) | (e->flags & 0xC0));
  a->state = 0;
  Enm_SetBehaviour(a);
  Actor_SetHandModels(a);
  // One number serves twice: it holds back the next entry of this wave, and the last spawn's value
  // becomes the wait before the next wave.
  g_GameRecord.spawnDelay = g_GameRecord.waveDelay = e->delay;
  if (isBoss(a)) {
    g_BossGaugeState = 0;
    a->shootable = 0;
  }
  return slot;
}

// --- The actor loop ----------------------------------------------------------------------------------------

void Enm_UpdateAll() {
  // Enm_NearestHitActor only ever lowers the distance, so without this reset a hit from an earlier
  // pass would keep winning.
  g_NearestHitActor = nullptr;
  g_NearestHitActorDistance = kUnhit;
  for (ActorRecord& a : g_Actors) {
    if (!a.active) continue;
    if (isBoss(&a)) {
      Enm_BossStep(&a);
    } else if (a.behaviour) {
      a.behaviour(&a);
    }
    // An actor its own behaviour has just freed is neither drawn nor hit again.
    if (!a.active) continue;
    Actor_Update(&a);
    // Saved only while those status bits are clear, so it freezes at the last place the actor had
    // before they were set.
    if (!(a.status & 0x0E)) std::memcpy(a.unhurtPosition, a.rootPosition, sizeof a.unhurtPosition);
    Enm_NearestHitActor(&a);
    Enm_BlastTest(&a);
    Efx_ShardsAtHit(&a);
  }
}

void Enm_BossStep(ActorRecord* a) {
  if (a->behaviour) a->behaviour(a);
  Enm_DrawBossGauge(a);
  Efx_StepGroup2();
  if (a->kind & (0x04 | 0x10 | 0x20)) Thr_FlyersStep(a);
}

void Enm_NearestHitActor(ActorRecord* a) {
  if (a->hitFlags < 0x10) return;
  const RailCamera& c = g_RailCamera;
  // The sum of the three axis differences, not the straight distance: offsets of 3, 4 and 0 count
  // as 7. On a tie the lower slot keeps its place.
  const float d = std::fabs(c.x - a->rootPosition[0]) + std::fabs(c.y - a->rootPosition[1]) +
                  std::fabs(c.z - a->rootPosition[2]);
  if (d < g_NearestHitActorDistance) {
    g_NearestHitActor = a;
    g_NearestHitActorDistance = d;
  }
}

void Enm_BossEffects() {
  for (ActorRecord& a : g_Actors) {
    if (!a.active || !isBoss(&a)) continue;
    P3d_SetProjection(0, 0, 0, 0, 0x7FFF, g_Projection.centreX, g_Projection.centreY);
    Efx_StepGroup3();
  }
}

// --- Damage and innocents ---------------------------------------------------------------------------------

void Enm_DrawInnocentMark(ActorRecord* a) {
  SpritePosition p{a->screenX, a->screenY, g_Projection.focalLength + 1.0f, 1.0f};
  P3d_DrawSprite(&p, &kInnocentMark, 0);
}

// Draws the marks without counting their timers down; that is left to Enm_DamageUpdate.
void Enm_DrawInnocentMarks() {
  for (ActorRecord& a : g_Actors) {
    if (a.active && a.innocentTimer != 0) Enm_DrawInnocentMark(&a);
  }
}

namespace {

void stageColourOffset() {
  const StageBackground& s = g_StageBackground;
  Vreg_SetColorOffset(s.lightR, s.lightG, s.lightB);
}

}  // namespace

void Enm_DamageUpdate() {
  for (ActorRecord& a : g_Actors) {
    if (!a.active || a.innocentTimer == 0) continue;
    --a.innocentTimer;
    Enm_DrawInnocentMark(&a);
  }
  bool flashed = false;
  for (PlayerRecord* p : {&g_Player1, &g_Player2}) {
    if (p->damageFlash == 0) continue;
    Enm_PlayerDamageStep(p);
    flashed = true;
  }
  if (flashed && g_Player1.damageFlash == 0) {
    stageColourOffset();
    if (g_GameBuild != kBuildPatrolNv) g_ScreenFilter = 0;
  }
  Osd_BlinkPlayerLabels();
}

void Enm_PlayerDamageStep(PlayerRecord* p) {
  // The caller has made sure the count is not 0. All that follows works with the lowered value.
  --p->damageFlash;
  if (p->damageKind & (0x01 | 0x04 | 0x08 | 0x40)) {
    // The mark shows for two frames and hides on each multiple of 3. As 0 is one of them, the last
    // step leaves it hidden.
    if (p->damageFlash % 3 != 0) {
      Osd_ShowDamageMark(p);
    } else {
      Osd_HideDamageMark(p);
    }
  }
  Enm_PlayerDamageFlash(p);
}

void Enm_PlayerDamageFlash(PlayerRecord* p) {
  if (g_PlayFrames & 1) {
    stageColourOffset();
    if (g_GameBuild != kBuildPatrolNv) g_ScreenFilter = 0;
  } else {
    Vreg_SetColorOffset(0, -64, -64);
    if (g_GameBuild != kBuildPatrolNv) g_ScreenFilter = 2;
  }
  const float x = g_GameRecord.playersInGame == 1 ? -0.168f : p->number == 2 ? 101.928f : -102.264f;
  // Turns the countdown into a rising frame number: 19 left is frame 1, 12 left is frame 8.
  const int32_t i = 20 - p->damageFlash;
  const content::lorvantis::BodyTables& t = *content::lorvantis::g_BodyTables;
  auto impact = [&](uint16_t number) {
    if (number == content::lorvantis::kNoModel) return;
    if (const ModelHeader* m = Ldr_Model(number)) P3d_DrawModel(m);
  };
  // Leaves its matrix pushed, so each use must end with Mst_Pop.
  auto inFront = [&] {
    Mst_PushIdentity();
    Mst_Translate(x, 118.224f, g_Projection.focalLength);
    Mst_SetBaseView();
    Mst_Scale(1.6f, 1.6f, 1.0f);
  };
  if (p->damageKind == 2 && i >= 1 && i <= 8) {
    inFront();
    impact(t.impact[i - 1]);
    Mst_Pop();
  } else if (p->damageKind == 16 && i >= 1 && i <= 12) {
    // The second list has four models: every number into it is taken modulo 4.
    inFront();
    if (i >= 6 && i <= 8) impact(t.slash[i % 4]);
    // Frames 1 to 12 run through the four models three times.
    impact(t.slash[(i - 1) % 4]);
    if (i >= 6 && i <= 8) impact(t.slash[(i - 4) % 4]);
    Mst_Pop();
  }
}

}  // namespace lorv
