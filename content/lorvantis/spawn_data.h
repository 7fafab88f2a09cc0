// This build's own people and cover of the light-gun game's courses: the spawn tables
// (per stage its areas, per area its scenes, per scene the people that appear in it,
// wave by wave, in front of the camera where it stops for the scene) and the scenery
// hit targets (per scenery list of a stage the walls, parked cars and lamp posts that
// a shot can strike), both built once from the camera paths and the city of
// stage_data.h.
#pragma once

#include <cstdint>
#include <vector>

namespace content::lorvantis {

// --- Spawn tables ----------------------------------------------------------------------------
// 36 bytes, as the game's compiled-in lists hold them.
struct SpawnEntry {
  uint8_t kind;  // 0 innocent, 0x01 enemy, 0x02 marker from the spawn, 0x04-0x20 bosses; 0xFF ends a list
  uint8_t wave;
  uint8_t delay;
  uint8_t aim;
  uint8_t body;
  uint8_t item;
  uint8_t stageObject;  // 255 none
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
static_assert(sizeof(SpawnEntry) == 36, "the entry layout needs 4-byte pointers");

// A scene: its entry list and the course position at which it begins. A scene list
// ends at a record whose entry pointer is null; an area list ends at a null pointer.
struct SpawnScene {
  const SpawnEntry* entries;
  int32_t startKeyframe;
};
struct SpawnTables {
  const SpawnScene* const* stages[4];  // 0-2 the stages, 3 the attract demo
};

// The scenes of the areas of each stage and the people of each stage (the attract
// demo: one area of two scenes and eight people).
constexpr int kSpawnAreas[4] = {3, 3, 3, 1};
constexpr int kSpawnScenes[4][3] = {{12, 7, 7}, {11, 21, 7}, {16, 32, 4}, {2, 0, 0}};
constexpr int kSpawnPeople[4] = {216, 284, 269, 8};
constexpr int kMostPeopleInAScene = 18;

// The tables, built once: each scene begins at the stop of its scene counter (the
// stop tables of the stages, -1 ended, in course positions; the demo rides the first
// stage's path).
const SpawnTables* stageSpawnTables(const int16_t* const stopTables[4]);

// --- Scenery hit targets -----------------------------------------------------------------------
// 32 bytes.
struct HitTargetDef {
  uint8_t kind;     // 1 sphere, 2 or more upright rectangle; 0xFF ends a list
  uint8_t surface;  // the ricochet: 0 none, 3 metal, 2, 4, 5 stone, others wood
  uint8_t pad[2];
  float centre[3];
  float radius;     // camera-space units (1/160 of it is a world distance)
  float width;
  float height;     // the rectangle rises from its centre
  int16_t tilt;     // about X
  int16_t turn;     // about Y
};
static_assert(sizeof(HitTargetDef) == 32);

// Per stage index (0-2, and 3 for the attract demo, which rides the first stage's
// street) a table of definition lists, one per scenery list.
struct TargetTables {
  const HitTargetDef* const* lists[4];
  uint16_t counts[4];
};
constexpr int kMostTargetsInAList = 20;
const TargetTables* stageTargetTables();

}  // namespace content::lorvantis
