// This build's own boss data of the light-gun game: the scripts the four bosses play
// (8-byte steps whose first byte is a phase code), VARK's missile target lines, fire
// frames, reappearance points and escort waves, the spawn entries of the bosses in
// the last scene of each stage, the cells of the boss gauge in the fixed text data,
// and the bosses' bodies (models of the data sets at fixed numbers). The game reaches
// the tables through one pointer (g_BossTables) so that a test can put its own in
// place.
#pragma once

#include <cstdint>
#include <vector>

#include "content/lorvantis/fixdata.h"
#include "content/lorvantis/models.h"

namespace content::lorvantis {

// A script step (8 bytes): the phase code (the state of an ordinary script), the
// motion (0 keeps the current one), the mirror flag and a heading change. A step whose
// first two bytes are 0xFF 0xFF ends a script. A script given to a spawn entry starts
// with a 4-byte header {reaction table, 0, weapon hands, 0}.
struct BossStep {
  uint8_t phase;
  uint8_t spare0;
  int16_t motion;
  uint8_t mirrored;
  uint8_t spare1;
  int16_t heading;
};
static_assert(sizeof(BossStep) == 8);

// A spawn entry (36 bytes, the layout of the game's compiled-in enemy lists).
struct BossSpawnEntry {
  uint8_t kind;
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
static_assert(sizeof(BossSpawnEntry) == 36, "the entry layout needs 4-byte pointers");

struct BossTables {
  const uint8_t* gormAttacks[7];  // steps only
  const uint8_t* varkAttacks[4];
  const uint8_t* varkShootout;
  const uint8_t* emptyScript;
  int16_t missileLines[10][4];    // lines 1-9: x0, y0, x1, y1 of the 352 x 240 screen
  int8_t varkFireFrames[3][7];    // easy, normal, hard; -1 ends
  float varkPoints[4][3];
  int16_t varkHeadings[4];
  const BossSpawnEntry* escortWaves[6];  // waves 0-3 and the final wave 5 (4 unused)
  // This build's street at the end of the first stage: the height GORM's platform comes
  // down to (where he stands once off it) and the depth of the line he keeps.
  float gormFloorY;
  float gormLineZ;
};
extern const BossTables kBossTables;
extern const BossTables* g_BossTables;

// The spawn scripts (header and steps) of the four bosses.
extern const uint8_t* const kGormScript;
extern const uint8_t* const kVarkScript;
extern const uint8_t* const kFinalBossScript;
extern const uint8_t* const kSkarScript;

// The bosses of the last scene of stage 0, 1 or 2 (GORM; VARK; BOSS in wave 0 and
// SKAR in wave 1), ended by a kind of 0xFF; the spawn tables end each stage's last
// scene with them.
const BossSpawnEntry* bossSceneEntries(int stage);

// The height GORM's platform comes down to, and the point of the first stage's street
// (past the end of its path) where the platform stands.
constexpr float kGormFloorY = 0.9f;
const float* gormPlatformPoint();

// The body numbers of the bosses.
constexpr uint8_t kBodyFinalBoss = 80, kBodySkar = 81, kBodyGorm = 82, kBodyVark = 83;
// A boss's look in its stage's data set: 29 models from the first, parts 1-15, the ten
// parts of the far body and the four limbs of a hurt body. BOSS and SKAR share the
// third stage's set.
constexpr uint16_t kBossLookFirst[4] = {440, 440, 440, 469};  // GORM, VARK, BOSS, SKAR (kLookFirstModel)
constexpr uint16_t kBossLookModels = 29;
// Puts the look of the boss of a stage (stage 2: BOSS and SKAR) into a data set's model
// list (numbers from 375).
void addBossModels(int stage, std::vector<Model>& set);

// The boss gauge in the fixed text data: eleven 1 x 2 blocks from this area cell
// (left end, full, one to seven eighths, empty, right end).
constexpr uint32_t kBossGaugeAreaCell = 3300;
constexpr int kBossGaugeBlocks = 11;
void addBossGaugeBlocks(std::vector<FixTextBlock>& blocks);
// The gauge's drawn blocks over those (text palette 13: a bar of yellows in a dark
// frame, its empty part dark olive, the partial blocks filled two pixels an eighth).
std::vector<FixArtBlock> bossGaugeArt();

}  // namespace content::lorvantis
