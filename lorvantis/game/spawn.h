// The enemy lists of the course: per stage a list of areas, per area a list of scenes,
// per scene the spawn entries of its people grouped into waves, with the course
// position at which the scene begins; and the pending list of the current scene that
// the wave step works through. The compiled-in tables are reached through one pointer
// (g_SpawnTables) so that a test or the stage data can put its own in place.
#pragma once

#include <cstdint>

namespace lorv {

// 36 bytes, as the compiled-in lists hold them.
struct EnemySpawnEntry {
  uint8_t kind;  // actor kind; 0xFF ends the list
  uint8_t wave;
  uint8_t delay;
  uint8_t aim;
  uint8_t body;
  uint8_t item;
  uint8_t stageObject;
  uint8_t fixedDeath;
  uint8_t deathStyle;
  uint8_t lookMode;
  uint8_t minPlayers;
  uint8_t flags;
  float position[3];
  int16_t heading;
  int16_t fallHeading;
  const uint8_t* script;
  float floorY;
};
static_assert(sizeof(EnemySpawnEntry) == 36, "the entry layout needs 4-byte pointers");
constexpr uint8_t kSpawnListEnd = 0xFF;

// A scene: its entry list and the course position at which it begins. A scene list
// ends at a record whose entry pointer is null; an area list ends at a null pointer.
struct SpawnScene {
  const EnemySpawnEntry* entries;
  int32_t startKeyframe;
};
struct SpawnTables {
  const SpawnScene* const* stages[4];  // 0-2 the stages, 3 the attract demo
};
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
