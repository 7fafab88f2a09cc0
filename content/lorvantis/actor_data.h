// This build's own people of the light-gun game: the layouts of the tables the game
// carries built in for its actors (hit spheres, motion records, behaviour scripts),
// the body table (joint-offset set, weapon class and look of each of the 84 body
// numbers), the model numbers of the looks, weapons, shadows, flashes, bullet marks
// and damage impacts in the common model set, and the behaviour scripts of the stages.
// The game reaches each family through one pointer or accessor, so that a test can
// put its own in place.
#pragma once

#include <cstdint>

namespace content::lorvantis {

// --- Layouts ------------------------------------------------------------------------------
// A sphere on a body part (20 bytes): the part, its centre in the part's frame and its
// radius in camera-space units (1/160 of it is a world distance). A list of spheres of
// a thrown weapon ends with a part of 0xFF.
struct HitSphereDef {
  uint8_t part;
  uint8_t pad[3];
  float x, y, z;
  float radius;
};
static_assert(sizeof(HitSphereDef) == 20);
constexpr uint8_t kSphereListEnd = 0xFF;

// A behaviour script: a 4-byte header, then 8-byte steps; a step whose first two
// bytes are 0xFF 0xFF ends it.
struct ScriptHeader {
  uint8_t reactionTable;
  uint8_t spare0;
  uint8_t weaponHands;  // 0 none, 1 hand A, 2 hand B, 3 both
  uint8_t spare1;
};
static_assert(sizeof(ScriptHeader) == 4);
struct ScriptStep {
  uint8_t state;
  uint8_t spare0;
  int16_t motion;  // 0 keeps the current motion
  uint8_t mirrored;
  uint8_t spare1;
  int16_t heading;  // added to the heading
};
static_assert(sizeof(ScriptStep) == 8);
constexpr ScriptStep kScriptEnd = {0xFF, 0xFF, 0, 0, 0, 0};

// --- Bodies -------------------------------------------------------------------------------
constexpr int kBodies = 84;
constexpr int kBodyParts = 16;
constexpr int kBodySphereCount = 21;
constexpr int kLowDetailParts = 10;
constexpr int kLimbModels = 4;
constexpr uint16_t kNoModel = 0xFFFF;

// The joint offsets of the three sets (common, broad, small): entry k is part k's
// offset from its parent (entry 0 is not read).
constexpr int kJointSets = 3;
extern const float kJointOffsets[kJointSets][kBodyParts][3];
// The 21 spheres every body uses.
extern const HitSphereDef kBodySpheres[kBodySphereCount];

// The models of one look: the 16 part models (part 0, the hips, is never drawn), the
// ten of the far body (parts 1, 3, 4, 6, 7, 9, 10, 11, 13, 14) and the four limbs of
// a hurt body (forearm A and B with their hands, shin A and B with their feet); model
// numbers of the game's model-directory area.
struct LookModels {
  uint16_t normal[kBodyParts];
  uint16_t lowDetail[kLowDetailParts];
  uint16_t limbs[kLimbModels];
};
// The weapons of a weapon class: the models held in hand A and hand B, the models a
// weapon leaving hand A or hand B flies as, and its spheres (a list ended by part 0xFF).
struct WeaponSet {
  uint16_t held[2];
  uint16_t thrown[2];
  const HitSphereDef* spheres[2];
};
constexpr int kWeaponClasses = 5;

struct BodyDef {
  uint8_t jointSet;     // 0 common, 1 broad, 2 small
  uint8_t weaponClass;  // 0 none, 1 handgun, 2 long gun, 3 bomb, 4 blade
  uint8_t look;         // index into the looks
};
struct BodyTables {
  const BodyDef* bodies;          // kBodies entries
  const LookModels* looks;
  int lookCount;
  const WeaponSet* weapons;       // by weapon class; class 0 has none
  uint16_t shadows[kLowDetailParts];  // drawn under parts 1, 3, 4, 6, 7, 9, 10, 11, 13, 14
  uint16_t muzzleFlash[4];        // the flash shown on its four frames (3, 2, 1, 0)
  uint16_t bulletMarks[2];        // player 1's and player 2's marks
  uint16_t impact[8];             // the damage impact of damage kind 2, frames 1-8
  uint16_t slash[4];              // the damage impact of damage kind 16
};
extern const BodyTables kBodyTables;
extern const BodyTables* g_BodyTables;

// --- Behaviour scripts -----------------------------------------------------------------------
// The scripts the stages use, by number; each is its header followed by its steps.
constexpr int kBehaviourScripts = 72;
const uint8_t* behaviourScript(int number);
// What a script is for, so that the spawn tables pick a body that fits it.
enum ScriptRole : uint8_t {
  kRoleGunman,    // aims and fires with a handgun
  kRoleRifleman,  // aims and fires with a long gun
  kRoleThrower,   // pops out and throws (bomb or blade)
  kRoleWalker,    // an enemy that walks by without aiming
  kRoleInnocent,  // a bystander or hostage
  kRoleRider,     // rides a stage object that moves and fires for him, aiming all along
};
struct ScriptInfo {
  ScriptRole role;
  uint8_t weaponHands;
  uint8_t needsAim;  // the script's aim step waits for an aim time
};
ScriptInfo behaviourScriptInfo(int number);

}  // namespace content::lorvantis
