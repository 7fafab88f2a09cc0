// The enemy lists of the course: per stage a list of areas, per area a list of scenes,
// per scene the spawn entries of its people grouped into waves, with the course
// position at which the scene begins; and the pending list of the current scene that
// the wave step works through. The compiled-in tables are reached through one pointer
// (g_SpawnTables) so that a test or the stage data can put its own in place.
#pragma once

#include <cstdint>

#include "content/lorvantis/spawn_data.h"

namespace lorv {

// The layouts of the compiled-in lists (content/lorvantis/spawn_data.h): the 36-byte
// entry, the scene record (its entry list and the course position at which it
// begins; a scene list ends at a record whose entry pointer is null, an area list at a
// null pointer) and the table of the stages.
using EnemySpawnEntry = content::lorvantis::SpawnEntry;
using SpawnScene = content::lorvantis::SpawnScene;
using SpawnTables = content::lorvantis::SpawnTables;
constexpr uint8_t kSpawnListEnd = 0xFF;

// Scenes without people at the stop-table keyframes (for tests), and this build's
// tables of the stages.
extern const SpawnTables kEmptySpawnTables;
extern const SpawnTables* g_SpawnTables;

// The scene record of stage / area / scene, or null past the tables.
const SpawnScene* Spawn_Scene(int32_t stage, int32_t area, int32_t scene);
// The number of scenes in an area (0 past the tables) and of areas in a stage.
int32_t Spawn_SceneCount(int32_t stage, int32_t area);
int32_t Spawn_AreaCount(int32_t stage);

struct PendingEnemy {
  uint8_t state;        // 1 pending or alive, 0 finished or dropped
  uint8_t slot;         // actor slot, 255 not spawned or gone
  uint8_t appearances;
  const EnemySpawnEntry* entry;
};
constexpr int kPendingEnemies = 30;
extern PendingEnemy g_PendingEnemies[kPendingEnemies];
extern uint8_t g_PendingCount;

}  // namespace lorv
