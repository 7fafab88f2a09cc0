/*
 * Holds the stage spawn tables and answers bounded lookups into them. Spawn_Scene checks its scene
 * against Spawn_SceneCount, which checks the area against Spawn_AreaCount, which checks the stage,
 * so an index out of range gives 0 or null before a table is read. Lengths are not stored: each
 * count walks its list to the null end mark.
 */
#include "lorvantis/game/spawn.h"

#include "lorvantis/game/rail.h"

namespace lorv {

PendingEnemy g_PendingEnemies[kPendingEnemies];
uint8_t g_PendingCount = 0;

namespace {

// Scenes without people, each beginning where the stage's stop table stops the camera:
// stage 1 has 12, 7 and 7 scenes in its areas, stage 2 11, 21 and 7, stage 3 16, 32
// and 4, the attract demo one area of two.
const EnemySpawnEntry kNoOne[] = {{kSpawnListEnd, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, {0, 0, 0}, 0, 0, nullptr, 0}};

template <int Stage, int First, int Count>
struct EmptyArea {
  // The extra record is the end mark with a null entry pointer that Spawn_SceneCount stops at.
  SpawnScene scenes[Count + 1];
  EmptyArea() {
    // First is the area's offset in its stage's stop table: kS0A1 takes stops 12 to 18.
    for (int i = 0; i < Count; ++i) scenes[i] = {kNoOne, Rail_StopTable(Stage)[First + i]};
    scenes[Count] = {nullptr, 0};
  }
};

// Stages count from 0 here, and each First is the sum of the stage's earlier Counts, as 32 = 11 +
// 21 for kS1A2.
const EmptyArea<0, 0, 12> kS0A0;
const EmptyArea<0, 12, 7> kS0A1;
const EmptyArea<0, 19, 7> kS0A2;
const EmptyArea<1, 0, 11> kS1A0;
const EmptyArea<1, 11, 21> kS1A1;
const EmptyArea<1, 32, 7> kS1A2;
const EmptyArea<2, 0, 16> kS2A0;
const EmptyArea<2, 16, 32> kS2A1;
const EmptyArea<2, 48, 4> kS2A2;
const EmptyArea<3, 0, 2> kS3A0;

const SpawnScene* const kStage0[] = {kS0A0.scenes, kS0A1.scenes, kS0A2.scenes, nullptr};
const SpawnScene* const kStage1[] = {kS1A0.scenes, kS1A1.scenes, kS1A2.scenes, nullptr};
const SpawnScene* const kStage2[] = {kS2A0.scenes, kS2A1.scenes, kS2A2.scenes, nullptr};
const SpawnScene* const kStage3[] = {kS3A0.scenes, nullptr};

}  // namespace

const SpawnTables kEmptySpawnTables = {{kStage0, kStage1, kStage2, kStage3}};
namespace {

const SpawnTables* stageTables() {
  const int16_t* stops[4] = {Rail_StopTable(0), Rail_StopTable(1), Rail_StopTable(2), Rail_StopTable(3)};
  return content::lorvantis::stageSpawnTables(stops);
}

}  // namespace

// Filled by a call during static initialisation, so it is null until that has run.
const SpawnTables* g_SpawnTables = stageTables();

int32_t Spawn_AreaCount(int32_t stage) {
  if (stage < 0 || stage > 3 || !g_SpawnTables->stages[stage]) return 0;
  int32_t n = 0;
  while (g_SpawnTables->stages[stage][n]) ++n;
  return n;
}

int32_t Spawn_SceneCount(int32_t stage, int32_t area) {
  if (area < 0 || area >= Spawn_AreaCount(stage)) return 0;
  const SpawnScene* s = g_SpawnTables->stages[stage][area];
  int32_t n = 0;
  while (s[n].entries) ++n;
  return n;
}

const SpawnScene* Spawn_Scene(int32_t stage, int32_t area, int32_t scene) {
  if (scene < 0 || scene >= Spawn_SceneCount(stage, area)) return nullptr;
  return &g_SpawnTables->stages[stage][area][scene];
}

}  // namespace lorv
