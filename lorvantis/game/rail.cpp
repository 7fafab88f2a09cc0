#include "lorvantis/game/rail.h"

#include <cmath>
#include <cstring>

#include "lorvantis/front/colour.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/spawn.h"
#include "lorvantis/game/targets.h"

namespace lorv {

RailCamera g_RailCamera;
uint8_t g_SceneEndPending = 0;
uint8_t g_AreaEndPending = 0;
uint8_t g_StageEnd = 0;
uint8_t g_Stage1SpecialEnd = 0;
uint16_t g_LockFrames = 0;

namespace {

constexpr int16_t kStopStage1[] = {0,   45,  60,  70,  92,  110, 259, 282,  324,  344,  386,  439,  524, 572,
                                   678, 714, 751, 805, 861, 966, 1015, 1065, 1081, 1110, 1159, 1354, -1};
constexpr int16_t kStopStage2[] = {0,    50,   80,   100,  175,  252,  290,  390,  420,  470,  510,  630,  680, 916,
                                   987,  1009, 1036, 1070, 1130, 1185, 1270, 1307, 1360, 1410, 1540, 1585, 1617, 1684,
                                   1740, 1784, 1797, 1841, 1925, 1956, 1983, 2025, 2045, 2070, 2180, -1};
constexpr int16_t kStopStage3[] = {0,    110,  180,  200,  220,  265,  310,  340,  400,  480,  590,  608,  685,  730,
                                   740,  820,  1120, 1280, 1315, 1350, 1400, 1460, 1500, 1530, 1600, 1810, 1852, 1885,
                                   1923, 1961, 1994, 2006, 2036, 2050, 2068, 2094, 2105, 2142, 2184, 2212, 2241, 2282,
                                   2318, 2379, 2420, 2497, 2541, 2567, 2800, 2834, 2921, 3078, -1};
constexpr int16_t kStopDemo[] = {0, 45, -1};
constexpr int16_t kStopNone[] = {-1};
constexpr const int16_t* kStopTables[kPathStages] = {kStopStage1, kStopStage2, kStopStage3, kStopDemo};
constexpr uint16_t kPathLengths[kPathStages] = {1354, 2180, 3079, 45};

// Frames per keyframe while the camera rides to a new area (stage index, area 0 or 1).
constexpr int32_t kAreaFrames[3][2] = {{3, 2}, {2, 3}, {1, 1}};

constexpr float kShake[16] = {-0.02f, 0.02f, -0.02f, 0.02f, -0.02f, 0.02f, -0.02f, 0.02f,
                              -0.02f, 0.02f, -0.02f, 0.02f, -0.02f, 0.02f, -0.02f, 0.02f};
constexpr float kSinThreshold = 0.0002414f;

RailCamera& cam() { return g_RailCamera; }

int16_t s16(int32_t v) { return static_cast<int16_t>(v); }

// The stop-table entry of a scene counter; -1 past the table's end.
int32_t stopEntry(int32_t sceneCounter) {
  const int16_t* t = cam().stopTable;
  if (!t || sceneCounter < 0) return -1;
  for (int32_t i = 0; i <= sceneCounter; ++i) {
    if (t[i] < 0) return -1;
    if (i == sceneCounter) return t[i];
  }
  return -1;
}

void setMode(uint8_t mode, RailModeRoutine routine) {
  cam().mode = mode;
  cam().modeRoutine = routine;
}

ActorRecord* lockedActor(uint8_t id) { return id < kActorSlots ? &g_Actors[id] : nullptr; }

}  // namespace

const int16_t* Rail_StopTable(int32_t stage) { return stage >= 0 && stage < kPathStages ? kStopTables[stage] : kStopNone; }
uint16_t Rail_PathLength(int32_t stage) { return stage >= 0 && stage < kPathStages ? kPathLengths[stage] : 0; }

void Rail_Reset() {
  std::memset(&g_RailCamera, 0, sizeof g_RailCamera);
  cam().y = 1.0f;
  cam().fov = cam().targetFov = kPathFov;
  setMode(0, Rail_PathCallback);
}

void Rail_Begin() {
  Rail_LoadStagePath();
  setMode(0, Rail_PathCallback);
  cam().fov = cam().targetFov = kPathFov;
  cam().fovStep = 0;
  cam().moving = 0;
}

void Rail_LoadStagePath() {
  RailCamera& c = cam();
  const int32_t stage = g_GameRecord.stage;
  const CameraKeyframe& k0 = g_KeyframeBuffer[0];
  c.keyframeCount = Rail_PathLength(stage);
  c.x = k0.x;
  c.y = k0.y;
  c.z = k0.z;
  c.yaw = k0.yaw;
  c.pitch = k0.pitch;
  c.coursePosition = 0;
  c.nextKeyframe = &g_KeyframeBuffer[1];
  c.stopTable = Rail_StopTable(stage);
  c.pathPitch = k0.pitch;
  c.pathYaw = k0.yaw;
}

void Rail_CopyStagePath() {
  int32_t path;
  switch (g_DataSet) {
    case 0:
    case 3:
    case 4: path = 0; break;
    case 1: path = 1; break;
    case 2: path = 2; break;
    default: return;
  }
  static_assert(kCameraPathOffsets[2] + kCameraPathCopyBytes <= kScreenDataBytes);
  static_assert(kCameraPathCopyBytes <= sizeof g_KeyframeBuffer);
  std::memcpy(g_KeyframeBuffer, g_ScreenDataBuffer + kCameraPathOffsets[path], kCameraPathCopyBytes);
}

void Rail_Update() {
  Rail_Step();
  Rail_Shake();
  P3d_SetFieldOfView(static_cast<uint16_t>(cam().fov));
  Rail_ApplyView();
}

void Rail_ApplyView() {
  const RailCamera& c = cam();
  Mst_RotateZ(static_cast<uint16_t>(-c.roll));
  Mst_RotateX(static_cast<uint16_t>(-c.pitch));
  Mst_RotateY(static_cast<uint16_t>(-c.yaw));
  Mst_Translate(-c.x, -c.y, -c.z);
}

void Rail_Step() {
  Rail_AcquireTargets();
  Rail_CheckTargetsGone();
  if (cam().modeRoutine) cam().modeRoutine();
  Rail_Advance();
  if (cam().mode == 1 || cam().mode == 2) {
    ++g_LockFrames;
  } else {
    g_LockFrames = 0;
  }
}

void Rail_Advance() {
  RailCamera& c = cam();
  if (!c.moving) return;
  if (c.coursePosition >= c.keyframeCount) {
    c.moving = 0;
  } else {
    int32_t n = 1;
    const int32_t stage = g_GameRecord.stage, area = g_GameRecord.area;
    // Only the rides out of areas 0 and 1 of the three stages take the slower pace.
    if (g_AreaEndPending && stage >= 0 && stage <= 2 && area >= 0 && area <= 1) n = kAreaFrames[stage][area];
    Rail_MoveTowardKey(n);
    if (stopEntry(g_GameRecord.sceneCounter) == c.coursePosition) c.moving = 0;
  }
  c.pathPitch = c.pitch;
  c.pathYaw = c.yaw;
}

void Rail_MoveTowardKey(int32_t n) {
  RailCamera& c = cam();
  const CameraKeyframe& k = *c.nextKeyframe;
  const int32_t phase = static_cast<int32_t>(g_PlayFrames % static_cast<uint32_t>(n));
  if (phase == 0) {
    c.x = k.x;
    c.y = k.y;
    c.z = k.z;
    c.yaw = k.yaw;
    c.pitch = k.pitch;
    ++c.nextKeyframe;
    ++c.coursePosition;
    return;
  }
  const int32_t a = n - phase;
  const float fa = static_cast<float>(a), fd = static_cast<float>(a + 1);
  c.x = (fa * c.x + k.x) / fd;
  c.y = (fa * c.y + k.y) / fd;
  c.z = (fa * c.z + k.z) / fd;
  c.pitch = s16((a * c.pitch + k.pitch) / (a + 1));
  // A key on the other side of the half turn is taken one turn toward the current
  // yaw, so that the camera turns the short way.
  int32_t key = k.yaw;
  if ((c.yaw < 0) != (key < 0) && (key < -0x4000 || key > 0x4000)) key += key < 0 ? 0x10000 : -0x10000;
  c.yaw = s16((key + a * c.yaw) / (a + 1));
}

void Rail_AcquireTargets() {
  RailCamera& c = cam();
  if (c.mode == 1 || c.mode == 2) return;
  ActorRecord* found[kActorSlots];
  int count = 0;
  for (ActorRecord& a : g_Actors) {
    if (a.active == 1 && a.firing == 1) found[count++] = &a;
  }
  GameRecord& g = g_GameRecord;
  if (count == 0) {
    g.lockOnCount = 0;
    return;
  }
  ActorRecord* first = found[0];
  ActorRecord* second = nullptr;
  if (count == 2 && found[0]->minPlayers != found[1]->minPlayers) {
    second = found[1];
    g.lockOnCount = 2;
    g.secondLockId = second->slot;
  } else {
    for (int i = 1; i < count; ++i) {
      if (found[i]->waveEntry < first->waveEntry) first = found[i];
    }
    g.lockOnCount = 1;
  }
  g.firstLockId = first->slot;
  setMode(1, Rail_TurnToTarget);
  Rail_PlanTurn(first, second);
}

void Rail_CheckTargetsGone() {
  RailCamera& c = cam();
  const GameRecord& g = g_GameRecord;
  if (c.mode == 3 || c.mode == 4 || g.lockOnCount == 0) return;
  ActorRecord* a = lockedActor(g.firstLockId);
  ActorRecord* b = g.lockOnCount == 2 ? lockedActor(g.secondLockId) : nullptr;
  const bool firstDone = !a || a->firing == 0;
  const bool gone = g.lockOnCount == 2 ? firstDone && (!b || b->firing == 0) : firstDone;
  if (!gone) return;
  setMode(3, Rail_WaitAfterTarget);
  c.waitCounter = 5;
}

void Rail_PlanTurn(ActorRecord* actor, ActorRecord* second) {
  RailCamera& c = cam();
  float distance = actor->cameraPosition[2];
  if (second && second->cameraPosition[2] < distance) distance = second->cameraPosition[2];
  const int32_t angle = Mth_Atan2(distance, 352.0f);
  // A target that fires without aim time is turned to in one frame.
  const int32_t length = actor->aimFrames ? actor->aimFrames : 1;
  c.turnLength = s16(length);
  c.turnCounter = 0;
  c.fovStep = s16((c.fov - 2 * angle) / length);
}

void Rail_PlanReturn(int16_t n) {
  RailCamera& c = cam();
  c.turnLength = c.turnCounter = n;
  c.fovStep = s16((c.targetFov - c.fov) / n);
  c.pitchStep = s16(s16(c.pathPitch - c.pitch) / n);
  c.yawStep = s16(s16(c.pathYaw - c.yaw) / n);
}

void Rail_AimAngles(int16_t* pitch, int16_t* yaw) {
  const GameRecord& g = g_GameRecord;
  float target[3];
  int32_t p, y;
  if (g.lockOnCount == 1) {
    const ActorRecord* a = lockedActor(g.firstLockId);
    if (!a) return;
    std::memcpy(target, a->unhurtPosition, sizeof target);
    p = -a->lockTurnX;
    y = -a->lockTurnY;
  } else if (g.lockOnCount == 2) {
    const ActorRecord* a = lockedActor(g.firstLockId);
    const ActorRecord* b = lockedActor(g.secondLockId);
    if (!a || !b) return;
    for (int i = 0; i < 3; ++i) target[i] = 0.5f * (a->unhurtPosition[i] + b->unhurtPosition[i]);
    p = y = 0;
  } else {
    return;
  }
  const RailCamera& c = cam();
  const float dx = target[0] - c.x, dy = target[1] - c.y, dz = target[2] - c.z;
  const uint16_t angle = Mth_Atan2(dz, dx);
  const float s = Mth_Sin(angle);
  const float h = std::fabs(s) <= kSinThreshold ? dz / Mth_Cos(angle) : dx / s;
  p -= Mth_Atan2(h, dy);
  y += angle;
  *pitch = s16(p);
  *yaw = s16(y);
}

void Rail_AnglesToObject(ActorRecord* actor) {
  const RailCamera& c = cam();
  const float dx = actor->rootPosition[0] - c.x, dy = actor->rootPosition[1] - c.y, dz = actor->rootPosition[2] - c.z;
  const uint16_t yaw = Mth_Atan2(dz, dx);
  const float s = Mth_Sin(yaw);
  const float h = s == 0.0f ? std::fabs(dz) : dx / s;
  const int16_t pitch = s16(-static_cast<int32_t>(Mth_Atan2(h, dy)));
  actor->lockTurnY = s16(s16(yaw - c.yaw) / 11);
  actor->lockTurnX = s16(s16(pitch - c.pitch) / 13);
}

void Rail_Shake() {
  GameRecord& g = g_GameRecord;
  if (g.shakeCounter == 0) return;
  --g.shakeCounter;
  cam().y += kShake[g.shakeCounter & 15];
}

void Rail_PathCallback() { cam().fov = cam().targetFov; }

void Rail_TurnToTarget() {
  RailCamera& c = cam();
  int16_t pitch = c.pitch, yaw = c.yaw;
  Rail_AimAngles(&pitch, &yaw);
  if (c.turnCounter < c.turnLength) {
    const int32_t r = c.turnLength - c.turnCounter;
    c.yawStep = s16(s16(yaw - c.yaw) / r);
    c.pitchStep = s16(s16(pitch - c.pitch) / r);
    c.yaw = s16(c.yaw + c.yawStep);
    c.pitch = s16(c.pitch + c.pitchStep);
    ++c.turnCounter;
    c.fov = s16(c.fov - c.fovStep);
  }
  if (c.turnCounter >= c.turnLength) setMode(2, Rail_TrackTarget);
}

void Rail_TrackTarget() {
  const ActorRecord* a = lockedActor(g_GameRecord.firstLockId);
  if (!a || a->stageObject == 255) return;
  Rail_AimAngles(&cam().pitch, &cam().yaw);
}

void Rail_WaitAfterTarget() {
  RailCamera& c = cam();
  const int16_t was = c.waitCounter--;
  if (was != 1) return;
  Rail_PlanReturn(30);
  setMode(4, Rail_ReturnToPath);
}

void Rail_ReturnToPath() {
  RailCamera& c = cam();
  int32_t fov = c.fov + c.fovStep;
  if (c.fovStep > 0 && fov > kPathFov) fov = kPathFov;
  if (c.fovStep < 0 && fov < kPathFov) fov = kPathFov;
  c.fov = s16(fov);
  c.yaw = s16(c.yaw + c.yawStep);
  c.pitch = s16(c.pitch + c.pitchStep);
  const int16_t was = c.turnCounter--;
  if (was != 1) return;
  setMode(0, Rail_PathCallback);
  GameRecord& g = g_GameRecord;
  g.lockOnCount = 0;
  g.firstLockId = g.secondLockId = 0xFF;
}

// --- Scenes --------------------------------------------------------------------------------------

void Scn_StartScene() {
  Scn_BuildEnemyList();
  g_GameRecord.spawnDelay = 100;
  g_GameRecord.sceneCounter = 0;
  g_SceneEndPending = g_AreaEndPending = g_StageEnd = 0;
}

void Scn_BuildEnemyList() {
  GameRecord& g = g_GameRecord;
  g_PendingCount = 0;
  if (const SpawnScene* scene = Spawn_Scene(g.stage, g.area, g.scene)) {
    // A scene never holds more people than the pending list.
    for (const EnemySpawnEntry* e = scene->entries; e->kind != kSpawnListEnd && g_PendingCount < kPendingEnemies; ++e) {
      g_PendingEnemies[g_PendingCount++] = PendingEnemy{1, 255, 0, e};
    }
  }
  g.currentWave = 0;
  g.waveDelay = g.nextWaveWait = g.spawnDelay = 0;
  if (const SpawnScene* next = Spawn_Scene(g.stage, g.area, g.scene + 1)) {
    g.stopKeyframe = s16(next->startKeyframe);
  } else if (const SpawnScene* nextArea = Spawn_Scene(g.stage, g.area + 1, 0)) {
    g.stopKeyframe = s16(nextArea->startKeyframe);
  } else {
    g.stopKeyframe = -1;
  }
  for (ActorRecord& a : g_Actors) a.active = 0;
}

int32_t Scn_NextKind() {
  const GameRecord& g = g_GameRecord;
  if (Spawn_Scene(g.stage, g.area, g.scene + 1)) return 1;
  if (Spawn_Scene(g.stage, g.area + 1, 0)) return 2;
  return 0;
}

void Scn_ClearTest() {
  GameRecord& g = g_GameRecord;
  RailCamera& c = cam();
  bool anyPending = false;
  for (int i = 0; i < g_PendingCount; ++i) anyPending = anyPending || g_PendingEnemies[i].state == 1;
  if (!anyPending && c.mode == 0 && !c.moving && !g_SceneEndPending) {
    ++g_PlayerStats.scenesCleared;
    ++g.sceneCounter;
    c.moving = 1;
    g_SceneEndPending = 1;
    switch (Scn_NextKind()) {
      case 1: break;
      case 2:
        g_AreaTransition = 170;
        g_AreaEndPending = 1;
        break;
      default:
        c.moving = 0;
        g_AreaEndPending = 1;
        g_StageEnd = 1;
        break;
    }
  }
  if (g_SceneEndPending && g.stopKeyframe == static_cast<int16_t>(c.coursePosition)) {
    if (g_AreaEndPending) {
      ++g.area;
      g.scene = 0;
      g_AreaEndPending = 0;
    } else {
      ++g.scene;
    }
    Scn_BuildEnemyList();
    g_SceneEndPending = 0;
  }
  if (!g_StageEnd) return;
  // The attract demo's own stage (index 3) ends by its timer, not by its path.
  switch (g.stage) {
    case 0:
      if (!g_ClearOrder[1] && !g_ClearOrder[2]) {
        g_Stage1SpecialEnd = 1;
      } else {
        g_GameMode = kGmStageClearInit;
      }
      break;
    case 1: g_GameMode = kGmStageClearInit; break;
    case 2: g_GameMode = g_BossSceneFlag ? kGmBossSceneInit : kGmStageClearInit; break;
    default: break;
  }
}

// --- Scenery ---------------------------------------------------------------------------------------

void Scn_ResetScenery() { g_SceneryIndex = 0; }

void Scn_DrawScenery() {
  const SceneryHeader* header = Ldr_SceneryHeader(g_SceneryIndex);
  if (!header) return;
  if (header->keyframe == static_cast<int32_t>(cam().coursePosition)) {
    ++g_SceneryIndex;
    Hit_RebuildTargets();
    header = Ldr_SceneryHeader(g_SceneryIndex);
    if (!header) return;
  }
  for (const auto* r = reinterpret_cast<const SceneryRecord*>(static_cast<uintptr_t>(header->list)); r->model; ++r) {
    if (!Scn_SceneryCulled(r)) P3d_DrawModel(reinterpret_cast<const ModelHeader*>(static_cast<uintptr_t>(r->model)));
  }
}

bool Scn_SceneryCulled(const SceneryRecord* record) {
  const uint32_t f = record->flags & 0xFF;
  const int32_t w = (record->flags >> 8) * 182;
  if (f & 0x01) return false;
  if (f & 0x80) return true;
  const RailCamera& c = cam();
  const float dx = record->x - c.x, dy = record->y - c.y, dz = record->z - c.z;
  const uint16_t a = Mth_Atan2(dz, dx);
  if (f != 0) {
    float h;
    if (f & 0x40) {
      h = dz / Mth_Cos(a);
    } else {
      const float s = Mth_Sin(a);
      h = s == 0.0f ? std::fabs(dz) : dx / s;
    }
    const int32_t v = s16(-static_cast<int32_t>(Mth_Atan2(h, dy)));
    const int32_t e = s16(Mth_Atan2(g_Projection.focalLength, static_cast<float>(g_Projection.centreY)));
    if ((f & 0x02) && c.pitch + e < v) return true;
    if ((f & 0x08) && c.pitch - e > v) return true;
    if (f & 0x04) return false;
  }
  const int32_t half = c.fov >> 1;
  const int32_t r = s16(a - (c.yaw + half + w));
  const int32_t l = s16((c.yaw - half) - (c.yaw + half + w) - w);
  const bool highFails = r > 0;
  const bool lowFails = l > r;
  if (!(f & 0x30)) return highFails || lowFails;
  if ((f & 0x10) && lowFails) return true;
  if ((f & 0x20) && highFails) return true;
  return false;
}

}  // namespace lorv
