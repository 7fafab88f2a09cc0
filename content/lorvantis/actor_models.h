// This build's own models of the people and their effects in the common model set of
// the light-gun game: the bodies of six looks, the weapons, shadows, muzzle flashes,
// bullet marks and damage impacts, and the models that the effects, the aim markers,
// the lock-on sights and the power-up items draw by fixed number. A model number is
// the index of its header in the game's model-directory area; the common set fills
// numbers 0-374.
#pragma once

#include <cstdint>
#include <vector>

#include "content/lorvantis/models.h"

namespace content::lorvantis {

constexpr uint32_t kCommonSetModels = 375;

// The looks: street thug, gang member, man in a suit, heavy (the broad bodies), and
// two bystanders (a man, and the small body), all in the common set; then the looks of
// the four bosses (GORM, VARK, BOSS, SKAR), whose models lie in the data set of the
// boss's stage (from number 440; SKAR's from 469 beside BOSS's in the third stage's).
constexpr int kCommonLooks = 6;
constexpr int kBossLooks = 4;
constexpr int kLooks = kCommonLooks + kBossLooks;
constexpr uint8_t kLookThug = 0, kLookGang = 1, kLookSuit = 2, kLookHeavy = 3, kLookBystander = 4, kLookSmall = 5;
constexpr uint8_t kLookGorm = 6, kLookVark = 7, kLookFinalBoss = 8, kLookSkar = 9;
// Each look is 29 consecutive models from its first: parts 1-15, the ten parts of the
// far body, the four limbs of a hurt body.
constexpr uint16_t kLookModelCount = 29;
constexpr uint16_t kLookFirstModel[kLooks] = {203, 232, 261, 117, 151, 32, 440, 440, 440, 469};
// The 29 models of a boss's look (0 GORM, 1 VARK, 2 BOSS, 3 SKAR), in the look's order.
std::vector<Model> bossLookModels(int boss);

// Weapons held in a hand (each with the fist around it), in the hand's frame.
constexpr uint16_t kModelHandgun = 103, kModelLongGun = 104, kModelBomb = 105, kModelBlade = 106;
// Shadows of parts 1, 3, 4, 6, 7, 9, 10, 11, 13, 14; the muzzle flash of four frames;
// the bullet marks of player 1 and 2; the impact of damage kind 2 (8 frames) and of
// damage kind 16 (4 models).
constexpr uint16_t kModelShadowFirst = 87;
constexpr uint16_t kModelFlashFirst = 97;
constexpr uint16_t kModelBulletMark1 = 101, kModelBulletMark2 = 102;
constexpr uint16_t kModelImpactFirst = 319;
constexpr uint16_t kModelSlashFirst = 327;

// The models the effects, markers and items name by number.
constexpr uint16_t kModelFragment = 14, kModelFireball = 22, kModelDebrisFirst = 23, kModelGroundRing = 31;
constexpr uint16_t kModelBurstFirst = 76;   // 76-86: bursts on even numbers, sparks on odd
constexpr uint16_t kModelMarkerFirst = 112; // 112-116
constexpr uint16_t kModelTrailFirst = 147;  // 147-150
constexpr uint16_t kModelShardFirst = 189;  // 189-191
constexpr uint16_t kModelFireball2 = 195, kModelFireball3 = 196;
constexpr uint16_t kModelItemFirst = 197;   // 197-202
constexpr uint16_t kModelSpin = 309;
constexpr uint16_t kModelLockRingA = 311, kModelLockRingB = 312;
constexpr uint16_t kModelFlareFirst = 315;  // 315-318

// The common set with these models placed at their numbers: `common` is grown to the
// whole set (numbers it does not fill hold empty models) and keeps the models it
// already had at their own numbers.
void addActorModels(std::vector<Model>& common);

}  // namespace content::lorvantis
