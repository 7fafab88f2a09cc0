/*
 * Runs the four boss fights, one call per boss and frame. The GORM and VARK routines play a
 * timeline from bossFrame, count down to the next shootable moment, handle events of the current
 * motion and, once that motion has ended, let the phase in scriptCode pick the next script. The
 * BOSS and SKAR routines mostly follow a stage object and react to what it leaves in shotProof.
 * Hits lower a gauge kept in globals, so it serves one boss at a time. Frame 0 of each timeline
 * sets the life, gauge and overtime that later steps rely on.
 */
#include "lorvantis/game/bosses.h"

#include <cstring>

#include "content/lorvantis/boss_data.h"
#include "content/lorvantis/object_data.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/services.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/climax.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/spawn.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/effects.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/items.h"
#include "lorvantis/game/markers.h"
#include "lorvantis/game/scoring.h"
#include "lorvantis/game/targets.h"
#include "lorvantis/game/thrown.h"

namespace lorv {

uint8_t g_BossGaugeFill = 0;
int8_t g_BossGaugeState = -2;
int32_t g_BossOvertime = 0;
int8_t g_BossLastHit = -1;
uint8_t g_BossPhase = 0;
uint8_t g_BossFlags[2] = {0, 0};
uint32_t g_BossOvertimeBase = 0;
// Percent chances of the four attacks. They must add up to 100, because Enm_VarkChooseAttack
// compares their running sum with a number from 0 to 99.
uint8_t g_VarkWeights[4] = {25, 25, 25, 25};

namespace {

namespace cl = content::lorvantis;

const cl::BossTables& tables() { return *cl::g_BossTables; }
int16_t s16(int32_t v) { return static_cast<int16_t>(v); }
bool twoPlayers() { return g_Player1.state == kPlayerPlaying && g_Player2.state == kPlayerPlaying; }
bool scriptEnded(const ActorRecord* a) { return !a->script || (a->script[0] == 0xFF && a->script[1] == 0xFF); }
bool motionEnded(const ActorRecord* a) { return a->motionInfo == nullptr; }
void sound(uint32_t word) { Wave_Request(word); }
void setPhase(ActorRecord* a, uint8_t phase) { a->scriptCode = phase; }
void request(ActorRecord* a, int16_t motion) { a->motionRequest = motion; }
void labelsBlink() { g_GameRecord.labelFlag = 0; }
void labelsOff() { g_GameRecord.labelFlag = 1; }
void attachMarker(ActorRecord* a, int32_t n) { Mark_Attach(&a->rootPosition[0], &a->rootPosition[1], &a->rootPosition[2], n); }
bool lockedAndTracked(const ActorRecord* a) {
  const GameRecord& g = g_GameRecord;
  return (g.firstLockId == a->slot || g.secondLockId == a->slot) && g_RailCamera.mode == 2;
}
StageObject* objectOf(const ActorRecord* a) { return a->stageObject < kStageObjects ? &g_StageObjects[a->stageObject] : nullptr; }

// The points of a hit to the players whose shot it was.
void scoreHit(ActorRecord* a) {
  // The points come from the hit count as it stands, so the count must already include this hit.
  // If both players' flags are set, both get the full amount.
  const uint32_t points = Enm_BossHitPoints(a->hits, a->bossLife);
  if (a->hitFlags & 0x10) Plr_AddScore(&g_Player1, points);
  if (a->hitFlags & 0x20) Plr_AddScore(&g_Player2, points);
}

// Lowers the fill at once but leaves the lost amount in g_BossGaugeState, from which
// Enm_DrawBossGauge takes one per draw, so the bar shrinks step by step. GORM's first hit takes
// the fill from 160 to 142 and sets the state to 18.
void drainGauge(ActorRecord* a) {
  const uint8_t fill = Enm_GaugeFillAfter(a->kind, a->hits);
  const int32_t lost = static_cast<int32_t>(g_BossGaugeFill) - fill;
  // For SKAR the loss is added to what is still draining; for the others a new loss replaces the
  // rest of the old one.
  if (a->kind == kKindSkar) {
    g_BossGaugeState = static_cast<int8_t>(g_BossGaugeState + lost);
  } else {
    g_BossGaugeState = static_cast<int8_t>(lost);
  }
  g_BossGaugeFill = fill;
}

// After the phase chose the script, the next step is read and the boss stays in its
// behaviour whatever the step names.
void nextStep(ActorRecord* a, uint8_t behaviour) {
  Enm_NextStep(a);
  a->state = behaviour;
  Enm_SetBehaviour(a);
}

// The shootable timer: the frame it passes from 0 to -1 the boss can be hit again.
void shootableTimer(ActorRecord* a) {
  // The old value is tested, so a count of 45 frees the boss on the 46th call.
  const int16_t before = a->bossTimer;
  a->bossTimer = s16(a->bossTimer - 1);
  if (before == 0) a->shootable = 1;
}

}  // namespace

// --- Shared counters ----------------------------------------------------------------------------------

uint32_t Enm_BossHitPoints(uint32_t hits, uint32_t life) { return hits >= life ? 10000 : hits * 500; }

uint8_t Enm_GaugeFillAfter(uint8_t kind, uint32_t n) {
  switch (kind) {
    // The count is held at 60 so that the unsigned subtraction cannot wrap. One hit gives 59 *
    // 40960 / 60 = 40277, which shifts down to 157.
    case kKindFinalBoss: return static_cast<uint8_t>(((60 - (n > 60 ? 60 : n)) * 40960 / 60) >> 8);
    case kKindSkar: return static_cast<uint8_t>(((100 - (n > 100 ? 100 : n)) * 51200 / 100) >> 8);
    default: {
      const uint32_t life = kind == kKindVark ? 15 : 10;
      // Without this return the subtraction below would wrap at n = life. At n = life - 1 the
      // formula gives 4, so half a block stays visible until the last hit.
      if (n >= life) return 0;
      return static_cast<uint8_t>((((life - 1 - n) * 39936 / (life - 1)) >> 8) + 4);
    }
  }
}

// A value of -1 restarts the wait from the present bossFrame, 0 waits until 3600 frames have
// passed since the base, and from 1 on the value grows with every call. The limits of 1800, 3600
// and 5400 in the attack code are therefore measured from the end of that wait.
void Enm_BossOvertimeStep(ActorRecord* a) {
  if (g_BossOvertime == -1) {
    g_BossOvertime = 0;
    g_BossOvertimeBase = a->bossFrame;
  } else if (g_BossOvertime > 0) {
    ++g_BossOvertime;
  } else if (a->bossFrame - g_BossOvertimeBase >= 3600) {
    g_BossOvertime = 1;
  }
}

void Enm_StageTestHook() {
  // The callback may be unset, hence the null test. With stage 2 current, the first two entries of
  // the clear order become 1 and 2, which is what finalBossTimeline tests for, so the hook has to
  // run before that test.
  if (!g_StageTestKeys || !g_StageTestKeys()) return;
  for (int i = 0; i < 3; ++i) {
    if (i != g_GameRecord.stage) g_ClearOrder[i] = static_cast<uint8_t>(i + 1);
  }
  g_StagesCleared = 2;
}

void Enm_ResetBossGauge() { g_BossGaugeState = 0; }
void Enm_EraseBossGauge() { g_BossGaugeState = -1; }

void Enm_RefreshBossGauge() {
  // Asks for one draw after a hidden or erased state. A drain in progress is left to run, and -2
  // is kept because no boss has been met.
  if (g_BossGaugeState <= 0 && g_BossGaugeState != -2) g_BossGaugeState = 1;
}

namespace {

// The gauge blocks: 1 x 2 cells each from the fixed data's block cells.
constexpr uint32_t kGaugeArea = cl::kBossGaugeAreaCell;
const CellBlock kGaugeBlocks[cl::kBossGaugeBlocks] = {
    {&g_BlockCells[kGaugeArea + 0], 1, 2, 13},  {&g_BlockCells[kGaugeArea + 2], 1, 2, 13},
    {&g_BlockCells[kGaugeArea + 4], 1, 2, 13},  {&g_BlockCells[kGaugeArea + 6], 1, 2, 13},
    {&g_BlockCells[kGaugeArea + 8], 1, 2, 13},  {&g_BlockCells[kGaugeArea + 10], 1, 2, 13},
    {&g_BlockCells[kGaugeArea + 12], 1, 2, 13}, {&g_BlockCells[kGaugeArea + 14], 1, 2, 13},
    {&g_BlockCells[kGaugeArea + 16], 1, 2, 13}, {&g_BlockCells[kGaugeArea + 18], 1, 2, 13},
    {&g_BlockCells[kGaugeArea + 20], 1, 2, 13},
};
// The order of the blocks in the area.
constexpr int kGaugeLeft = 0, kGaugeFull = 1, kGaugePartial = 2 /* 2-8: 1-7 eighths */, kGaugeEmpty = 9, kGaugeRight = 10;

}  // namespace

void Enm_DrawBossGauge(ActorRecord* a) {
  if (g_BossGaugeState == 0) return;
  const char* name;
  uint16_t cell = 329;
  int blocks = 20;
  switch (a->kind) {
    case kKindGorm: name = "GORM"; break;
    case kKindVark: name = "VARK"; break;
    case kKindFinalBoss: name = "BOSS"; break;
    case kKindSkar:
      name = "SKAR";
      cell = 1223;
      blocks = 25;
      break;
    default: return;
  }
  if (g_BossGaugeState < 0) {
    // The width covers the four letters of the name, the left end, the blocks and the right end: 4
    // + 1 + blocks + 1.
    const CellBlock area{nullptr, static_cast<uint16_t>(blocks + 6), 2, 0};
    Tcell_EraseBlock(&area, cell);
    g_BossGaugeState = 0;
    return;
  }
  Osd_PutString(name, cell, 0);
  // The count drops before it is used, so the last draw adds nothing and shows the true fill.
  // After GORM's first hit the drawn values run from 17 + 142 = 159 down to 142.
  --g_BossGaugeState;
  const int32_t v = g_BossGaugeState + g_BossGaugeFill;
  uint32_t at = cell + 4u;
  Tcell_PutBlock(&kGaugeBlocks[kGaugeLeft], at++, 0);
  int drawn = 0;
  // One full block stands for eight units. A value of 142 gives 17 full blocks, a partial one of 6
  // eighths (block 2 + 6 - 1 = 7) and 2 empty ones; the limit on drawn keeps the bar inside its
  // width.
  for (int i = 0; i < v / 8 && drawn < blocks; ++i, ++drawn) Tcell_PutBlock(&kGaugeBlocks[kGaugeFull], at++, 0);
  if (v % 8 && drawn < blocks) {
    Tcell_PutBlock(&kGaugeBlocks[kGaugePartial + (v % 8) - 1], at++, 0);
    ++drawn;
  }
  for (; drawn < blocks; ++drawn) Tcell_PutBlock(&kGaugeBlocks[kGaugeEmpty], at++, 0);
  Tcell_PutBlock(&kGaugeBlocks[kGaugeRight], at, 0);
}

void Enm_FinalBossGaugeHit(ActorRecord* a) {
  // The hit is counted here, unlike in the GORM and VARK hit routines, and counting stops at the
  // life of 60 that the timeline sets.
  if (a->hits >= 60) return;
  ++a->hits;
  drainGauge(a);
}

void Enm_SkarGaugeHit(ActorRecord* a) {
  if (a->hits >= 100) return;
  ++a->hits;
  drainGauge(a);
}

// --- GORM ------------------------------------------------------------------------------------------------

int32_t Enm_GormChooseAttack(ActorRecord* a) {
  // Repeated numbers act as weights: in P, list 6 is twice as likely as list 4. Mirror mode swaps
  // the tables of the left and right sides, while the middle band uses S either way. At x = 25,
  // unmirrored, T gives list 5 half of the time.
  static constexpr int32_t P[3] = {4, 6, 6}, Q[3] = {3, 5, 5};
  static constexpr int32_t R[4] = {3, 4, 6, 6}, S[4] = {3, 3, 4, 4}, T[4] = {3, 5, 4, 5};
  const float x = a->screenX;
  const uint32_t r = Rnd_Word();
  const bool mirror = g_MirrorMode != 0;
  if (x < -30) return mirror ? Q[r % 3] : P[r % 3];
  if (x <= -20) return mirror ? T[r % 4] : R[r % 4];
  if (x <= 20) return S[r % 4];
  if (x <= 30) return mirror ? R[r % 4] : T[r % 4];
  return mirror ? P[r % 3] : Q[r % 3];
}

namespace {

void gormList(ActorRecord* a, int32_t list) {
  if (list >= 0 && list < 7) a->script = tables().gormAttacks[list];
}

void gormTimeline(ActorRecord* a) {
  switch (a->bossFrame) {
    case 0:
      sound(0xA00230FF);
      Music_Pause();
      Enm_StageTestHook();
      a->bossLife = 10;
      Osd_SelectMessage(4);
      g_BossOvertime = 0;
      g_BossOvertimeBase = 0;
      g_BossGaugeState = 0;
      g_BossGaugeFill = 160;
      labelsBlink();
      // Frame 0 itself takes one off, so unless a motion reloads the count, GORM becomes shootable
      // at frame 268.
      a->bossTimer = 268;
      break;
    case 25: sound(0xA01138FF); break;
    case 30:
      a->firing = 1;
      g_GameRecord.markersFlag = 0;
      g_RailCamera.targetFov = 3640;
      break;
    case 123:
      sound(0xA01139FF);
      Osd_StartMessage(38);
      break;
    case 161:
      sound(0xA0113AFF);
      Osd_StartMessage(60);
      break;
    case 180: g_BossGaugeState = 1; break;
    case 225:
      g_GameRecord.markersFlag = 1;
      a->firing = 0;
      attachMarker(a, 1);
      labelsOff();
      break;
    default: break;
  }
  ++a->bossFrame;
}

void gormMotionEvents(ActorRecord* a) {
  const int16_t f = a->frame;
  switch (a->motion) {
    case 68:
      if (f == 2) {
        sound(0xA01114FF);
        a->bossTargets = 3;
        Enm_ShootPlayers(a, 1);
      }
      break;
    case 71: {
      const bool half = a->hits >= a->bossLife / 2;
      if ((f == 2 && (a->motionRepeat == 1 || a->motionRepeat == 2 || half)) || (f == 3 && (a->motionRepeat == 1 || half))) {
        Thr_Launch(a);
      }
      if (f == 5) {
        // Each condition adds one throw of its own: two players with an overtime of 4000 cause
        // three here.
        if (twoPlayers()) Thr_Launch(a);
        if (g_BossOvertime > 1800) Thr_Launch(a);
        if (g_BossOvertime > 3600) Thr_Launch(a);
        if (g_BossOvertime > 5400) Thr_Launch(a);
      }
      break;
    }
    case 82:
      if (f == 16) Music_PlayTrack(9, 15);
      break;
    case 84:
      if (f == 2) {
        sound(0xA0113BFF);
        Osd_StartMessage(20);
      } else if (f == 22) {
        Osd_StartMessage(35);
      } else if (f == 36) {
        Thr_FirePath(a);
      } else if (f == 75) {
        sound(0xA0113CFF);
        Osd_StartMessage(80);
      }
      // Reloaded on every frame of the motion, so the count can only run out after the motion has
      // ended.
      a->bossTimer = 18;
      break;
    case 85:
      if (f == 6) {
        sound(0xA0113DFF);
        Osd_StartMessage(10);
      }
      if (f == 1 && a->markerWanted) Rail_AnglesToObject(a);
      if (f == 18 || f == 19) {
        a->weaponHands = 1;
        Actor_SetHandModels(a);
      }
      labelsOff();
      break;
    default: break;
  }
}

// Chooses the next script from the phase once a motion has ended. Apart from the first branch of
// phase 3, each case also waits for the script to end; if nothing is chosen, nextStep goes on with
// the script already set.
void gormPhases(ActorRecord* a) {
  const bool ended = scriptEnded(a);
  switch (a->scriptCode) {
    case 3:
      // previousState holds a phase here, stored by Enm_GormHit when the hit came in phase 101 or
      // 102. The boss goes back to list 0 once nothing it threw is in flight.
      if ((a->previousState == 101 || a->previousState == 102) && !a->throwsInFlight) {
        gormList(a, 0);
      } else if (ended) {
        gormList(a, Enm_GormChooseAttack(a));
      }
      break;
    case 26:
      if (ended) {
        gormList(a, 0);
        // Letting go of the object matters as much as the new height, since Enm_Gorm would
        // otherwise copy the object's position over it in the next frame.
        a->stageObject = 255;
        a->position[1] = tables().gormFloorY;
      }
      break;
    case 101:
    case 102:
      if (ended && !a->throwsInFlight) gormList(a, 0);
      break;
    case 103:
      if (ended) gormList(a, Enm_GormChooseAttack(a));
      break;
    case 107:
      if (ended && g_RailCamera.mode == 2) gormList(a, 1);
      break;
    case 108:
      if (ended) gormList(a, 1);
      break;
    default: break;
  }
}

}  // namespace

void Enm_Gorm(ActorRecord* a) {
  Enm_LookAtCamera(a);
  if (const StageObject* o = objectOf(a)) {
    for (int k = 0; k < 3; ++k) a->position[k] = o->position[k] + a->objectOffset[k];
  } else if (a->hits != a->bossLife - 1) {
    a->position[2] = tables().gormLineZ;
  }
  gormTimeline(a);
  // Phase 107 holds the count, so the timer cannot open the boss to hits there.
  if (a->scriptCode != 107) shootableTimer(a);
  Enm_BossOvertimeStep(a);
  gormMotionEvents(a);
  if (a->scriptCode == 107 && a->motion == 86 && a->motionRepeat == 3) {
    a->firing = 1;
    a->markerWanted = 1;
  }
  if (motionEnded(a)) {
    gormPhases(a);
    nextStep(a, 26);
  }
  Osd_MessageStep();
}

void Enm_GormHit(ActorRecord* a) {
  // previousState must still hold the behaviour from before the hit. It is restored first because
  // phases 101 and 102 reuse the field below to remember the phase.
  a->state = a->previousState;
  const uint8_t phase = a->scriptCode;
  if (phase == 101 || phase == 102) {
    a->previousState = phase;
    a->heading = 0;
    a->lookYaw = 0;
    a->lookYawBase = 0;
    request(a, 37);
  } else {
    request(a, 44);
  }
  scoreHit(a);
  drainGauge(a);
  a->shootable = 0;
  // One hit left starts the last part of the fight, phase 107 with list 2. Motion 41 replaces the
  // one requested above, as the actor holds a single request.
  if (a->hits == a->bossLife - 1) {
    a->firing = 0;
    a->rootDelta[2] = -1.0f;
    request(a, 41);
    setPhase(a, 107);
    gormList(a, 2);
    attachMarker(a, 0);
    Thr_DestroyFlyers();
    labelsBlink();
  } else {
    a->bossTimer = 45;
    if (a->hits >= a->bossLife) {
      attachMarker(a, 0);
      if (a->deathStyle == 1) {
        a->status |= kActorSpecialFall;
        request(a, 57);
        a->shootable = 0;
        a->state = 23;
        a->lookMode = 0;
        a->fallStartY = a->position[1];
        sound(0xA01135FF);
      }
    } else {
      setPhase(a, 3);
    }
  }
  Enm_SetBehaviour(a);
}

// --- VARK ---------------------------------------------------------------------------------------------------

void Enm_VarkResetWeights() {
  for (uint8_t& w : g_VarkWeights) w = 25;
}

// Draws a number from 0 to 99 and walks the running sum of the weights until it exceeds that
// number. With 25 each, 60 falls to the third attack, since 50 does not exceed it and 75 does.
const uint8_t* Enm_VarkChooseAttack(ActorRecord*) {
  const uint32_t r = Rnd_Word() % 100;
  uint32_t sum = 0;
  for (int i = 0; i < 4; ++i) {
    sum += g_VarkWeights[i];
    if (sum > r) {
      // The chosen attack gives away 3d of its weight and each other one gains d, so the total
      // stays 100. From 25 each, d is 5 and the weights become 10 and three times 30. A weight of
      // 10 gives d = 0, so from an even start no weight falls below 10.
      const int d = (static_cast<int>(g_VarkWeights[i]) - 10) / 3;
      for (int j = 0; j < 4; ++j) {
        g_VarkWeights[j] = static_cast<uint8_t>(j == i ? g_VarkWeights[j] - 3 * d : g_VarkWeights[j] + d);
      }
      return tables().varkAttacks[i];
    }
  }
  // Reached only when the weights add up to too little for the number drawn; varkScript then keeps
  // the present script.
  return nullptr;
}

void Enm_MissileTarget(int32_t line, int32_t k, int32_t n, int32_t* x, int32_t* y) {
  const int16_t* l = tables().missileLines[line >= 1 && line <= 9 ? line : 1];
  // Dividing by n - 1 puts the last missile on the line's end point, and the 1 avoids a division
  // by zero for a single missile. With ends at -60 and 60 and n = 4, the targets are -60, -20, 20
  // and 60.
  const int32_t d = n > 1 ? n - 1 : 1;
  *x = l[0] + k * (l[2] - l[0]) / d;
  *y = l[1] + k * (l[3] - l[1]) / d;
}

void Enm_VarkFire(ActorRecord* a, int32_t line) {
  // The number of missiles sets the spacing along the line, so these conditions must match those
  // in varkFireList, which decides on what frames they are fired.
  const int32_t n = twoPlayers() || g_BossOvertime > 5400 ? 6 : (a->hits < a->bossLife / 2 ? 3 : 4);
  const int32_t k = a->bossShotStep;
  a->bossShot = static_cast<uint8_t>(line);
  int32_t tx, ty;
  Enm_MissileTarget(line, k, n, &tx, &ty);
  float start[3];
  Mst_Push();
  Mst_Load(&a->partMatrix[5]);
  Mst_Translate(0.928f, 0.115f, 0);
  Mst_GetPosition(&start[0], &start[1], &start[2]);
  Mst_Pop();
  Thr_ProjectileFire(start[0], start[1], start[2], static_cast<float>(tx), static_cast<float>(ty), a);
  Efx_TrailSpawn(start[0], start[1], start[2], 10.0f, 0);
  if (k % 2 == 0) sound(0xA01119FF);
}

void Enm_CallEscorts(ActorRecord* a) {
  GameRecord& g = g_GameRecord;
  g.nextWaveWait = g.waveDelay;
  g.currentWave = 1;
  // Hits 3, 6, 9 and 12 call waves 0 to 3, and one hit left calls wave 5. An index outside the
  // table falls back to wave 0.
  const int wave = a->hits == a->bossLife - 1 ? 5 : (a->hits - 1) / 3;
  const auto* list = reinterpret_cast<const EnemySpawnEntry*>(tables().escortWaves[wave >= 0 && wave <= 5 ? wave : 0]);
  a->bossWaves = list;
  // Entry 0 is left alone, so the escorts start at 1 and the count is 1 even for an empty list.
  int n = 1;
  // The pending list has 30 entries: escorts beyond it are left out.
  for (const EnemySpawnEntry* e = list; e && e->kind != kSpawnListEnd && n < kPendingEnemies; ++e, ++n) {
    g_PendingEnemies[n] = PendingEnemy{1, 255, 0, e};
  }
  g_PendingCount = static_cast<uint8_t>(n);
}

// An escort is done when its pending state is 0 and its slot 255; those meant for more players
// than are in the game are not waited for. The call that finds them done also closes the wave and
// cuts the list back to entry 0, so ask only while escorts are awaited.
int32_t Enm_EscortsDone() {
  for (int i = 1; i < g_PendingCount && i < kPendingEnemies; ++i) {
    const PendingEnemy& p = g_PendingEnemies[i];
    if (!p.entry || p.entry->minPlayers > g_GameRecord.playersInGame) continue;
    if (p.state != 0 || p.slot != 255) return 0;
  }
  g_GameRecord.currentWave = 0;
  g_PendingCount = 1;
  return 1;
}

int32_t Enm_FirstEscortDown() {
  if (g_PendingCount < 2) return 0;
  const uint8_t slot = g_PendingEnemies[1].slot;
  if (slot >= kActorSlots) return 0;
  const ActorRecord& e = g_Actors[slot];
  return e.state == 5 || e.state == 20 ? 1 : 0;
}

namespace {

void varkScript(ActorRecord* a, const uint8_t* script) {
  if (script) a->script = script;
}

void varkTimeline(ActorRecord* a) {
  switch (a->bossFrame) {
    case 0:
      sound(0xA00230FF);
      Music_Pause();
      Enm_StageTestHook();
      a->bossLife = 15;
      Enm_VarkResetWeights();
      Osd_SelectMessage(8);
      g_BossOvertime = 0;
      g_BossOvertimeBase = 0;
      g_BossGaugeState = 0;
      labelsBlink();
      g_BossGaugeFill = 160;
      break;
    case 40:
    case 180: sound(0xA01136FF); break;
    case 78:
      sound(0xA01135FF);
      Osd_StartMessage(100);
      break;
    case 185:
      g_BossGaugeState = 1;
      g_GameRecord.markersFlag = 1;
      a->firing = 0;
      Music_PlayTrack(10, 15);
      break;
    case 200: labelsOff(); break;
    default: break;
  }
  ++a->bossFrame;
}

const int8_t* varkFireList(const ActorRecord* a) {
  if (twoPlayers() || g_BossOvertime > 5400) return tables().varkFireFrames[2];
  return tables().varkFireFrames[a->hits < a->bossLife / 2 ? 0 : 1];
}

void varkMotionEvents(ActorRecord* a) {
  const int16_t f = a->frame;
  int32_t line = 0;
  switch (a->motion) {
    case 23:
      if (f == 2 && a->scriptCode == 41) sound(0xA01136FF);
      break;
    case 59: line = 8; break;
    case 60: line = 7; break;
    case 63: line = 1; break;
    case 64: line = 2; break;
    case 61:
      if (a->flashTimer == 2) Enm_ShootPlayers(a, 1);
      break;
    case 81:
      // Motion 81 keeps reloading the count and closing the boss to hits, so the wait of 210
      // frames before the first hit, or 25 later, starts when the motion ends.
      a->bossTimer = a->hits ? 25 : 210;
      a->shootable = 0;
      break;
    default: break;
  }
  if (line) {
    if (f <= 3) a->bossShotStep = 0;
    if (a->scriptCode == 41) {
      const int8_t* frames = varkFireList(a);
      // Steps to the entry of the next missile but stops at the closing negative value, after
      // which nothing more is fired. Only an exact match fires, so the frames in a list must rise.
      int i = 0;
      while (i < a->bossShotStep && frames[i] >= 0) ++i;
      if (frames[i] >= 0 && frames[i] == f) {
        Enm_VarkFire(a, line);
        ++a->bossShotStep;
      }
    }
  }
  if (a->motion != 63) a->bossShot = 0;
}

void varkReappear(ActorRecord* a) {
  a->hidden = 0;
  setPhase(a, 43);
  a->fresh = 1;
  request(a, 81);
  // Hits 3, 6, 9 and 12 give points 0 to 3, the same numbering as the escort waves.
  int point = (a->hits - 1) / 3;
  if (point < 0) point = 0;
  if (point > 3) point = 3;
  const float* p = tables().varkPoints[point];
  a->position[0] = p[0];
  a->position[1] = p[1] - 2.0f;
  a->position[2] = p[2];
  a->floorY = p[1];
  a->heading = tables().varkHeadings[point];
  a->lookYaw = a->heading;
  a->lookYawBase = 0;
}

void varkSettle(ActorRecord* a) {
  if (a->motion == 81) {
    for (int k = 0; k < 3; ++k) a->position[k] = a->rootPosition[k];
    a->position[1] -= 1.10675f;
    a->fresh = 1;
  }
}

void varkPhases(ActorRecord* a) {
  const bool ended = scriptEnded(a);
  switch (a->scriptCode) {
    case 3:
      if (a->hits % 3 == 0) {
        setPhase(a, 40);
        a->script = tables().emptyScript;
        Enm_CallEscorts(a);
      } else {
        varkScript(a, Enm_VarkChooseAttack(a));
      }
      break;
    case 6:
      if (a->motion == 35) request(a, 62);
      // The final shootout opens as soon as the first escort is down; the others are not waited
      // for.
      if (Enm_FirstEscortDown()) {
        setPhase(a, 42);
        a->firing = 1;
        a->markerWanted = 1;
        g_GameRecord.markersFlag = 1;
      }
      break;
    case 17:
      varkSettle(a);
      if (ended) varkScript(a, Enm_VarkChooseAttack(a));
      break;
    case 20:
    case 41:
      if (ended) varkScript(a, Enm_VarkChooseAttack(a));
      break;
    case 27:
      varkSettle(a);
      a->firing = 1;
      g_GameRecord.markersFlag = 0;
      if (ended) varkScript(a, Enm_VarkChooseAttack(a));
      break;
    case 40:
      if (ended) a->hidden = 1;
      break;
    case 42:
      // Here the boss is made shootable directly, by a lock and the camera's mode, and not by the
      // timer.
      if (lockedAndTracked(a)) {
        a->script = tables().varkShootout;
        a->shootable = 1;
      }
      break;
    case 43:
      if (ended) {
        setPhase(a, 17);
        a->script = tables().emptyScript;
        request(a, 81);
      }
      break;
    case 107:
      if (ended && lockedAndTracked(a)) a->script = tables().gormAttacks[1];
      break;
    case 108:
      if (ended) a->script = tables().varkShootout;
      break;
    default: break;
  }
}

}  // namespace

void Enm_Vark(ActorRecord* a) {
  varkTimeline(a);
  if (a->scriptCode != 40) shootableTimer(a);
  Enm_BossOvertimeStep(a);
  varkMotionEvents(a);
  if (a->scriptCode == 107 && a->motion == 86) {
    a->firing = 1;
    a->markerWanted = 1;
  }
  // The phase is tested first because Enm_EscortsDone cuts the pending list back when it succeeds;
  // in phase 6 that would leave Enm_FirstEscortDown nothing to look at.
  if (a->scriptCode == 40 && Enm_EscortsDone()) {
    // Back once every escort is gone.
    varkReappear(a);
  } else if (motionEnded(a)) {
    varkPhases(a);
    nextStep(a, 27);
  }
  Osd_MessageStep();
}

void Enm_VarkHit(ActorRecord* a) {
  a->state = a->previousState;
  drainGauge(a);
  // Hits 3, 6, 9 and 12 load no timer, because phase 3 then sends the boss away and motion 81
  // loads the count on the return.
  if (a->hits % 3 == 0) {
    request(a, 80);
  } else {
    request(a, 36);
    a->bossTimer = 45;
  }
  a->shootable = 0;
  scoreHit(a);
  // With one hit left, 14 of 15, the boss waits in phase 6. Enm_CallEscorts picks its wave from
  // the hit count, so the count must stand at this value when it is called.
  if (a->hits == a->bossLife - 1) {
    attachMarker(a, 0);
    Thr_DestroyProjectiles();
    setPhase(a, 6);
    a->script = tables().emptyScript;
    request(a, 35);
    Enm_CallEscorts(a);
    // The handgun in hand A for the final shootout.
    a->weaponHands = 1;
    a->weaponClass = 1;
    Actor_SetHandModels(a);
  } else if (a->hits >= a->bossLife) {
    attachMarker(a, 0);
    a->state = 5;
    // Replaces motion 80, which was requested above because 15 is also a multiple of three.
    request(a, 51);
    a->visible = 1;
    a->blinkCount = 0;
    sound(0xA01137FF);
  } else {
    setPhase(a, 3);
  }
  Enm_SetBehaviour(a);
}

// --- BOSS --------------------------------------------------------------------------------------------------

namespace {

void rideVehicle(ActorRecord* a) {
  const StageObject* car = objectOf(a);
  if (!car) return;
  Mst_Push();
  // The offset is taken in the space of the car's part 1, the turret, so the rider's place turns
  // with it.
  Mst_Load(&car->partMatrix[1]);
  Mth_TransformPoint(a->objectOffset[0], a->objectOffset[1], a->objectOffset[2], a->position);
  Mst_Pop();
}

void finalBossTimeline(ActorRecord* a) {
  switch (a->bossFrame) {
    case 0: {
      sound(0xA00320FF);
      Enm_StageTestHook();
      a->shootable = 0;
      a->bossLife = 60;
      Osd_SelectMessage(32);
      labelsBlink();
      g_BossOvertime = 0;
      g_BossOvertimeBase = 0;
      g_BossGaugeFill = 160;
      g_BossGaugeState = 0;
      // SKAR comes only after the first stage was cleared first and the second second.
      if (!(g_ClearOrder[0] == 1 && g_ClearOrder[1] == 2)) {
        // State 0 switches off the entry after the boss's own. fallOff later reads the state of
        // entry 1 to choose how the car ends.
        const int next = a->waveEntry + 1;
        if (next < g_PendingCount && next < kPendingEnemies) g_PendingEnemies[next].state = 0;
      }
      break;
    }
    case 30:
      a->firing = 1;
      g_GameRecord.markersFlag = 0;
      break;
    case 60:
      sound(0xA00230FF);
      Music_Pause();
      break;
    case 140:
      sound(0xA0113BFF);
      Osd_StartMessage(120);
      break;
    case 285:
      a->firing = 0;
      g_VehicleStartCounter = 1;
      break;
    case 292: sound(0xA01104FF); break;
    case 294: Music_PlayTrack(11, 15); break;
    case 350: g_BossGaugeState = 1; break;
    case 351:
      a->stageObject = 0;
      setPhase(a, 40);
      a->objectOffset[0] = a->objectOffset[1] = a->objectOffset[2] = 0;
      a->heading = s16(0x8000);
      request(a, 92);
      a->fresh = 1;
      g_StageObjects[0].linkedActor = a->slot;
      rideVehicle(a);
      labelsOff();
      g_GameRecord.markersFlag = 1;
      break;
    default: break;
  }
  ++a->bossFrame;
}

void fallOff(ActorRecord* a, StageObject* car) {
  // At 10000 the car stops reading commands but stays where it is. One more, when entry 1 is still
  // switched on, makes carStep sink the car and take it away.
  car->scrollX = 10000.0f;
  if (g_PendingCount > 1 && g_PendingEnemies[1].state != 0) {
    car->scrollX += 1.0f;
    car->timer = 0;
  }
  setPhase(a, 23);
  a->fresh = 1;
  a->stageObject = 255;
  a->acceleration[1] = -0.0076222224f;
  request(a, 83);
  // Off the car toward the roof's point (0, 48.5), in 64 frames; the climax's roof
  // frame places that point in this build's street.
  float target[3];
  cl::climaxPoint(cl::g_ClimaxArt->roof, 0, 0, 48.5f, target);
  // Even speeds in x and z cover the way in 64 frames. In y, the start of 0.2 and the pull of
  // 0.0076 a frame reach the top after about 26 frames and end about 3.05 below the start after
  // 64.
  a->velocity[0] = (target[0] - a->rootPosition[0]) / 64;
  a->velocity[1] = 0.2f;
  a->velocity[2] = (target[2] - a->rootPosition[2]) / 64;
  a->heading = s16(Mth_Atan2(a->velocity[2], a->velocity[0]) - 0x8000);
  for (int k = 0; k < 3; ++k) a->position[k] = a->rootPosition[k];
  if (a->hitFlags & 0x10) Plr_AddScore(&g_Player1, 10000);
  if (a->hitFlags & 0x20) Plr_AddScore(&g_Player2, 10000);
}

}  // namespace

void Enm_FinalBoss(ActorRecord* a) {
  finalBossTimeline(a);
  if (a->scriptCode == 23) {
    if (a->motion == 83 && a->motionInfo) {
      a->velocity[1] += a->acceleration[1];
      for (int k = 0; k < 3; ++k) a->position[k] += a->velocity[k];
    }
    if (a->rootPosition[1] + a->rootDelta[1] <= a->floorY) {
      sound(0xA01110FF);
      a->position[0] = a->rootPosition[0];
      a->position[1] = a->floorY;
      a->position[2] = a->rootPosition[2];
      a->state = 5;
      request(a, 56);
      a->visible = 1;
      a->blinkCount = 0;
      Enm_SetBehaviour(a);
    } else if (motionEnded(a)) {
      for (int k = 0; k < 3; ++k) a->position[k] = a->rootPosition[k];
      request(a, 83);
    }
  } else {
    if (StageObject* car = objectOf(a)) {
      rideVehicle(a);
      if (car->shotProof == kCarDestroyed) fallOff(a, car);
    }
    // fallOff may just have set phase 23, and a script step read now could replace its phase and
    // motion.
    if (a->scriptCode != 23 && motionEnded(a)) {
      if (a->scriptCode == 6) a->script = a->scriptStep;
      if (a->scriptCode == 40 && scriptEnded(a)) {
        request(a, 92);
      } else {
        nextStep(a, 28);
      }
    }
  }
  Osd_MessageStep();
  // This count stops at 0 and does not set shootable, unlike the timer GORM and VARK share.
  if (a->bossTimer > 0) --a->bossTimer;
  Enm_BossOvertimeStep(a);
}

// --- SKAR -----------------------------------------------------------------------------------------------------

void Enm_LoadSkarData() {
  const int32_t set = g_DataSet;
  // Each group of loads ends with Ldr_WaitRead before g_DataSet changes, so that no read is under
  // way when the set is switched. The whole sequence runs inside one call.
  g_DataSet = 4;
  Ldr_SoundBank();
  Ldr_WaitRead();
  g_DataSet = 6;
  Ldr_TextureTable();
  Ldr_WaitRead();
  Ldr_PaletteTable();
  Ldr_WaitRead();
  Bgp_LoadStageColorTables();
  Ldr_ModelSet();
  Ldr_WaitRead();
  Ldr_TextureSet();
  Ldr_WaitRead();
  g_DataSet = 2;
  Ldr_TextureSt3b();
  Ldr_WaitRead();
  (void)set;
}

void Enm_Skar(ActorRecord* a) {
  StageObject* body = objectOf(a);
  if (a->bossFrame == 0) {
    Enm_LoadSkarData();
    a->bossFrame = 1;
    a->bossLife = 100;
    a->shootable = 0;
    labelsBlink();
    Osd_SelectMessage(16);
    g_BossOvertime = 0;
    g_BossOvertimeBase = 0;
    g_BossGaugeState = 0;
    g_BossGaugeFill = 200;
    return;
  }
  if (a->bossFrame == 31) {
    Vreg_SetPlaneEnable(23);
    g_BodyStartFlag = 1;
    ++a->bossFrame;
    return;
  }
  switch (a->bossFrame) {
    case 135:
      a->firing = 1;
      g_GameRecord.markersFlag = 0;
      break;
    case 180:
      sound(0xA0112FFE);
      sound(0xA01124FF);
      Osd_StartMessage(60);
      break;
    case 240:
      sound(0xA01125FF);
      Osd_StartMessage(60);
      break;
    case 300:
      sound(0xA01126FF);
      Osd_StartMessage(60);
      break;
    case 360:
      labelsOff();
      a->firing = 0;
      // The body hovers at position 6 until this moves it to 7, where it starts to count toward
      // its script and can be hit. It must have reached 6 by now, or a stage of its entrance would
      // be skipped.
      if (body) body->scrollX += 1.0f;
      sound(0xA0112EFF);
      Music_PlayTrack(12, 15);
      break;
    case 361: g_BossGaugeState = 1; break;
    default: break;
  }
  ++a->bossFrame;
  if (motionEnded(a)) {
    request(a, a->motion ? a->motion : 91);
    a->fresh = 1;
    a->state = 29;
  }
  // The body sets this value at the end of its destruction; only then does the actor go to state 5
  // and the boss scene flag go up.
  if (body && body->shotProof == kSkarDefeated) {
    a->state = 5;
    g_BossSceneFlag = 1;
    Enm_SetBehaviour(a);
  }
  Osd_MessageStep();
  Enm_BossOvertimeStep(a);
  Enm_FollowObject(a);
}

void Enm_SkarFire(StageObject* o, int32_t side) {
  const ActorRecord* skar = o->linkedActor < kActorSlots ? &g_Actors[o->linkedActor] : nullptr;
  const int32_t n = twoPlayers() ? 6 : 4;
  const int32_t line = skar ? skar->bossShot : 1;
  const int32_t k = skar ? skar->bossShotStep : 0;
  int32_t tx, ty;
  Enm_MissileTarget(line, k, n, &tx, &ty);
  AffineMatrix launcher;
  Sob_SkarLauncherMatrix(o, side, &launcher);
  // Sob_DrawSkarLaunchers places its models with the same offset, so the two must change together.
  float start[3] = {side ? 0.54f : -0.54f, -0.5f, 1.56f};
  Sob_PartPoint(&launcher, &start[0], &start[1], &start[2]);
  Thr_ProjectileFire(start[0], start[1], start[2], static_cast<float>(tx), static_cast<float>(ty),
                     skar ? &g_Actors[o->linkedActor] : nullptr);
  Efx_TrailSpawn(start[0], start[1], start[2], 10.0f, 0);
  if (k % 2 == 0) sound(0xA01119FF);
}

}  // namespace lorv
