// The weapon of each gun context: seven weapon kinds with their magazines, firing
// patterns, reload rule, sounds, ammunition gauges and sight colours, and the spent
// shells that fly out of the gauge when a shot is fired. The weapon handler runs once
// per step for a player in play, right after the aim handler; a shot sets the
// context's shot flag, which the game's hit tests read in the same step at the aim
// position. Nothing fires while the game's guns are off (the label flag of the game
// record).
#pragma once

#include <cstdint>

#include "lorvantis/front/model.h"
#include "lorvantis/front/peripheral.h"

namespace lorv {

struct PlayerRecord;

constexpr int kWeaponKinds = 7;

// Sound requests of the weapons (0xA011ssFF plays effect slot ss).
constexpr uint32_t kSoundEmptyClick = 0xA0112AFF;
constexpr uint32_t kSoundLightGunClick = 0xA0112BFF;
constexpr uint32_t kSoundReload = 0xA01104FF;

// Per kind: the magazine and the sound of a shot.
extern const int16_t kWeaponBullets[kWeaponKinds];
extern const uint32_t kWeaponFireSounds[kWeaponKinds];

// The sight colour lookup tables A-D: 16 palette indices each.
extern const uint16_t kSightColourTables[4][16];
// Each player's two sight lookup tables (first and second), set by Gun_SelectWeapon.
extern uint16_t g_SightLookup[2][2][16];

// The sprite records the weapons draw: the shell pairs A (kinds 1, 3, 6), B (kind 2)
// and C (kind 4), one shell per player, and the shot marks (each player's own, and the
// one of weapon kind 4). Reached through one pointer so that a test or the game's data
// can put its own in place.
struct GunSprites {
  PolygonAttribute shells[3][2];
  PolygonAttribute shotMarks[2];
  PolygonAttribute shotMarkKind4;
};
extern const GunSprites kDefaultGunSprites;
extern const GunSprites* g_GunSprites;

// One spent shell, relative to the screen centre; a null sprite is a free slot.
struct EjectedShell {
  float x, y;
  float vx, vy;
  float gravity;
  uint16_t angle;
  int16_t spin;
  const PolygonAttribute* sprite;
};
constexpr int kShellSlots = 20;
extern EjectedShell g_Shells[kShellSlots];

// Sets up the context's weapon kind: magazine, gauge, sounds, HUD, tolerance, handler
// and sight colours.
void Gun_SelectWeapon(GunContext* context);
// Single shots and the reload of kinds 0, 1, 4 and 5.
void Gun_FireSingle(GunContext* context);
void Gun_ReloadStep(GunContext* context);
// The weapon handlers.
void Gun_WeaponKind0(GunContext* context);
void Gun_WeaponKind1(GunContext* context);
void Gun_WeaponKind2(GunContext* context);
void Gun_WeaponKind3(GunContext* context);
void Gun_WeaponKind4(GunContext* context);
void Gun_WeaponKind5(GunContext* context);
void Gun_WeaponKind6(GunContext* context);
// The pause screen's step of a player's gun: the sight shown for pads and the mouse,
// and, where the save flags allow it, the reload button changes the weapon.
void Gun_CycleWeapon(PlayerRecord* player);
// A shell of the context's weapon in the first free slot (none when all 20 fly or the
// kind has no shells).
void Gun_EjectShell(GunContext* context);
void Gun_ClearShells();
// Every shell moved one step and drawn; those that reach y 120 are freed.
void Gun_MoveShells();
// Every shell drawn where it is, without moving it.
void Gun_DrawShells();

}  // namespace lorv
