/*
 * Runs the players' guns: selection, firing, reloading, and the shells thrown out by shots.
 * Gun_SelectWeapon loads a context with the bullets, sound and handler of its weapon kind, and
 * must have run before weaponHandler is called. Each handler call is one step of the cooldown and
 * prompt counters; it reads the pressed and held bits, may fire, then updates the gauge. Kinds 0,
 * 1, 4 and 5 share the single-shot and reload steps, while 2, 3 and 6 have their own timing. Shots
 * put shells into one pool shared by both players, which Gun_MoveShells advances and frees.
 */
#include "lorvantis/front/weapon.h"

#include <cstring>

#include "content/lorvantis/sprite_textures.h"

#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"

namespace lorv {

// Indexed by weapon kind; loaded on selection and again on a reload.
const int16_t kWeaponBullets[kWeaponKinds] = {6, 15, 24, 30, 6, 6, 99};
const uint32_t kWeaponFireSounds[kWeaponKinds] = {0xA01100FF, 0xA01103FF, 0xA01102FF, 0xA01103FF,
                                                  0xA01101FF, 0xA01105FF, 0xA01112FF};

// Rows 1 and 2 differ only in their first entry, 255 against 0.
const uint16_t kSightColourTables[4][16] = {
    {0, 187, 163, 175, 162, 164, 188, 168, 181, 178, 189, 190, 181, 182, 168, 188},
    {255, 190, 188, 177, 191, 176, 168, 178, 186, 174, 165, 171, 172, 162, 163, 192},
    {0, 190, 188, 177, 191, 176, 168, 178, 186, 174, 165, 171, 172, 162, 163, 192},
    {0, 193, 194, 195, 161, 161, 161, 161, 161, 161, 161, 161, 161, 161, 161, 161},
};
// Indexed by player, then by first or second table, then by colour; copySightTables fills it.
uint16_t g_SightLookup[2][2][16];

// This build's own sprite records (distorted sprites, control 2, draw mode 136 as the
// game's other sprite records), on the guns' textures of the data sets: the shells
// and the shot marks have rows of their own, apart from the items' labels.
namespace {
constexpr uint16_t kShell = content::lorvantis::kShellTextures, kMark = content::lorvantis::kShotMarkTextures;
}  // namespace
const GunSprites kDefaultGunSprites = {
    {{{2, kShell, 136, 0}, {2, kShell + 1, 136, 0}},
     {{2, kShell + 2, 136, 0}, {2, kShell + 3, 136, 0}},
     {{2, kShell + 4, 136, 0}, {2, kShell + 5, 136, 0}}},
    {{2, kMark, 136, 0}, {2, kMark + 1, 136, 0}},
    {2, content::lorvantis::kSpreadMarkTexture, 136, 0},
};
// Live shells keep pointers into this set, so a set that is replaced must stay valid until its
// shells are gone.
const GunSprites* g_GunSprites = &kDefaultGunSprites;

// A slot is free when its sprite pointer is null; there is no separate count.
EjectedShell g_Shells[kShellSlots];

namespace {

constexpr int kTableA = 0, kTableB = 1, kTableC = 2, kTableD = 3, kUnchanged = -1;
constexpr int kLightGunSlowClickPrompt = 60;

// Shells of each kind: whether it has any, the start cell of player 1 and player 2,
// the start row, and the sprite pair.
struct ShellStart {
  bool has;
  int16_t cellX[2];
  int16_t cellY;
  int pair;
};
// Columns and rows are 8-pixel cells from the top left of a 352 x 240 screen. The two players'
// columns mirror each other: 3 and 41 become x -152 and 152 around the centre.
constexpr ShellStart kShellStarts[kWeaponKinds] = {
    {false, {0, 0}, 0, 0},  {true, {3, 41}, 20, 0}, {true, {4, 40}, 20, 1}, {true, {3, 41}, 19, 0},
    {true, {4, 40}, 24, 2}, {false, {0, 0}, 0, 0},  {true, {3, 41}, 19, 0},
};
constexpr float kShellSpeedX = 2.13f;
// Per-step values. From row 20, y 40, a shell rises to about -44 after 9 or 10 steps and passes
// the floor at 120 on step 23.
constexpr float kShellSpeedY = -18.75f;
constexpr float kShellGravity = 1.875f;
constexpr int16_t kShellSpin = 6144;
constexpr float kShellFloor = 120.0f;
constexpr float kShellDepthBelowSprites = 400.0f;

// Indexed by weapon kind, so the order must match the bullet, sound and shell tables.
const GunHandler kHandlers[kWeaponKinds] = {Gun_WeaponKind0, Gun_WeaponKind1, Gun_WeaponKind2, Gun_WeaponKind3,
                                            Gun_WeaponKind4, Gun_WeaponKind5, Gun_WeaponKind6};

int playerIndex(const GunContext* c) { return c->player == 2 ? 1 : 0; }

bool gunsEnabled() { return g_GameRecord.labelFlag != 0; }

bool triggerPressed(const GunContext* c) { return (c->pressed & c->triggerMask) != 0; }
bool triggerHeld(const GunContext* c) { return (c->held & c->triggerMask) != 0; }

int validKind(int kind) { return kind >= 0 && kind < kWeaponKinds ? kind : 0; }

// An unchanged table keeps what the previously selected weapon left in it.
void copySightTables(GunContext* c, int first, int second) {
  uint16_t(*lookup)[16] = g_SightLookup[playerIndex(c)];
  if (first != kUnchanged) std::memcpy(lookup[0], kSightColourTables[first], sizeof lookup[0]);
  if (second != kUnchanged) std::memcpy(lookup[1], kSightColourTables[second], sizeof lookup[1]);
}

// A shot: its sound, one bullet (when `takeBullet`), the shot flag and a shell (when
// `shell`).
void fire(GunContext* c, bool takeBullet = true, bool shell = true) {
  Wave_Request(c->fireSound);
  // There is no test for an empty gun here; the handlers must see to it that bullets are left.
  if (takeBullet) --c->bullets;
  c->shot = 1;
  if (shell) Gun_EjectShell(c);
  if (c->weaponKind == 2 || c->weaponKind == 3) c->gaugeState = 1;
}

// Stops at 1 and leaves 0 alone, so a frame of 0 stays until the next shot sets another.
void countFireFrameDown(GunContext* c) {
  if (c->fireFrame > 1) --c->fireFrame;
}

// The automatic weapons fall back to the handgun when they run dry.
void backToHandgunWhenEmpty(GunContext* c) {
  // Called after the gauge is drawn: the selection loads the handgun's 6 bullets, which would
  // otherwise go to the automatic weapon's gauge.
  if (c->bullets <= 0) {
    c->weaponKind = 0;
    Gun_SelectWeapon(c);
  }
}

void drawShell(const EjectedShell& s, float depth) {
  SpritePosition at{s.x, s.y, depth, 1.0f};
  P3d_DrawSprite(&at, s.sprite, s.angle);
}

}  // namespace

void Gun_SelectWeapon(GunContext* c) {
  // A kind outside the table (set by the game) is taken as the handgun.
  const int kind = validKind(c->weaponKind);
  c->weaponKind = static_cast<int8_t>(kind);
  c->bullets = kWeaponBullets[kind];
  c->gaugeState = 5;
  c->reloadPrompt = 0;
  c->cooldown = 0;
  c->fireSound = kWeaponFireSounds[kind];
  Osd_ReloadPrompt(c, 0);
  Osd_ClearWeaponGauges(c);
  Xfer_Reset();
  if (kind != 0) Osd_WeaponIcon(c);
  // Kind 4 gets 7 more tolerance than the player's own looseness setting.
  c->shotTolerance = static_cast<float>(g_GunBlocks[playerIndex(c)].looseness) + (kind == 4 ? 7.0f : 0.0f);
  c->weaponHandler = kHandlers[kind];
  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 6: copySightTables(c, kTableB, kTableD); break;
    case 4: copySightTables(c, kTableA, kUnchanged); break;
    case 5: copySightTables(c, kTableC, kUnchanged); break;
    default: break;
  }
}

void Gun_FireSingle(GunContext* c) {
  // Counting down before the press is tested means that a cooldown of 2 refuses a press on the
  // next step and accepts one on the step after.
  if (c->cooldown != 0) --c->cooldown;
  if (!triggerPressed(c)) return;
  // Set on each press, even one that the cooldown then refuses.
  c->gaugeState = c->gaugeState == 0 ? 1 : 5;
  if (c->cooldown != 0) return;
  if (c->bullets > 0) {
    fire(c);
    c->cooldown = 2;
    // The prompt is also a step counter, started at 1 by the last bullet and advanced by
    // Gun_ReloadStep. A light gun therefore gets its own click, with the longer pause of 40 steps,
    // from 59 steps after that shot.
    if (c->bullets == 0) c->reloadPrompt = 1;
  } else if (c->deviceKind == kKindLightGun && c->reloadPrompt >= kLightGunSlowClickPrompt) {
    Wave_Request(kSoundLightGunClick);
    c->cooldown = 40;
  } else {
    Wave_Request(kSoundEmptyClick);
    c->cooldown = 10;
  }
}

void Gun_ReloadStep(GunContext* c) {
  if (c->reloadPrompt != 0) {
    // Wraps from 255 to 1 and not to 0, because 0 means that no prompt is running.
    c->reloadPrompt = c->reloadPrompt == 255 ? 1 : static_cast<uint8_t>(c->reloadPrompt + 1);
    Osd_ReloadPrompt(c, 1);
  }
  // Two presses of the reload button less than 10 steps apart, without a trigger press
  // between them, reload.
  if (c->pressed & c->reloadMask) {
    if (c->reloadWindow == 0) {
      c->reloadWindow = 10;
    } else {
      c->reloadRequest = 1;
    }
  }
  if (c->reloadWindow > 0) {
    // The step of the first press counts too, so 10 is already 9 at its end, and a second press is
    // accepted up to 9 steps later. A trigger press closes the window but does not withdraw a
    // request made above.
    --c->reloadWindow;
    if (triggerPressed(c)) c->reloadWindow = 0;
  }
  if (c->reloadRequest) {
    Wave_Request(kSoundReload);
    // Must read the count before the refill on the next line changes it.
    c->gaugeState = c->bullets == 6 ? 1 : 5;
    c->bullets = kWeaponBullets[validKind(c->weaponKind)];
    // Lets the next trigger press fire at once, even in the middle of a 40-step click pause.
    c->cooldown = 0;
    c->reloadWindow = 0;
    if (c->reloadPrompt != 0) {
      Osd_ReloadPrompt(c, 0);
      c->reloadPrompt = 0;
    }
    c->reloadRequest = 0;
  }
}

// Firing comes first and the gauge last, so the gauge shows the count after both the shot and a
// reload of the same step.
void Gun_WeaponKind0(GunContext* c) {
  if (!gunsEnabled()) return;
  Gun_FireSingle(c);
  Gun_ReloadStep(c);
  Osd_AmmoGauge0(c);
}

void Gun_WeaponKind1(GunContext* c) {
  if (!gunsEnabled()) return;
  Gun_FireSingle(c);
  Gun_ReloadStep(c);
  Osd_AmmoGauge1(c);
}

void Gun_WeaponKind2(GunContext* c) {
  if (!gunsEnabled()) return;
  const bool lightGun = c->deviceKind == kKindLightGun;
  if (c->cooldown == 0) {
    // A burst of three: this step, 3 and 6 steps later.
    if (triggerPressed(c)) {
      fire(c);
      c->cooldown = 6;
      c->fireFrame = 2;
    }
  } else {
    --c->cooldown;
    // The cooldown runs 5, 4, 3, 2, 1, 0 after the first shot, so this is true at 3 and at 0. A
    // new burst can start on the step after that.
    const bool third = c->cooldown % 3 == 0;
    if (!lightGun) {
      if (third) {
        fire(c);
        c->fireFrame = 0;
      }
    } else {
      // A light gun gets no timed shots: each further press during the cooldown fires one bullet,
      // without a shell.
      if (triggerPressed(c)) {
        fire(c, true, false);
        c->fireFrame = 2;
      }
      if (third) {
        c->fireFrame = 2;
      } else {
        countFireFrameDown(c);
      }
    }
  }
  Osd_AmmoGauge3(c);
  backToHandgunWhenEmpty(c);
}

void Gun_WeaponKind3(GunContext* c) {
  if (!gunsEnabled()) return;
  if (c->cooldown != 0) --c->cooldown;
  // A new press fires whatever the cooldown is. Holding the trigger fires every 5 steps, so a full
  // load of 30 lasts 145 steps from first to last shot; a light gun fires on presses alone.
  if (triggerPressed(c)) {
    fire(c);
    c->cooldown = 5;
    c->fireFrame = 4;
  } else if (triggerHeld(c) && c->cooldown == 0 && c->deviceKind != kKindLightGun) {
    fire(c);
    c->cooldown = 5;
    c->fireFrame = 0;
  } else if (triggerHeld(c)) {
    countFireFrameDown(c);
  }
  Osd_AmmoGauge2(c);
  backToHandgunWhenEmpty(c);
}

void Gun_WeaponKind4(GunContext* c) {
  if (!gunsEnabled()) return;
  Gun_FireSingle(c);
  Gun_ReloadStep(c);
  Osd_AmmoGauge5(c);
}

void Gun_WeaponKind5(GunContext* c) {
  if (!gunsEnabled()) return;
  Gun_FireSingle(c);
  Gun_ReloadStep(c);
  Osd_AmmoGauge4(c);
}

void Gun_WeaponKind6(GunContext* c) {
  if (!gunsEnabled()) return;
  if (c->cooldown != 0) --c->cooldown;
  if (triggerPressed(c)) {
    fire(c, false);
    c->cooldown = 3;
    c->fireFrame = 2;
  } else if (triggerHeld(c) && c->cooldown == 0 && c->deviceKind != kKindLightGun) {
    fire(c);
    c->cooldown = 3;
    c->fireFrame = 0;
  } else {
    countFireFrameDown(c);
  }
  // Never empties: the gauge shows a full 30, the count 99.
  c->bullets = 30;
  Osd_AmmoGauge2(c);
  // Written back on each step, so the bullet that a held shot takes away never adds up.
  c->bullets = 99;
  Osd_RoundCount(c);
}

// First shows or hides the sight to suit the device, then, if gun selection is open, moves to the
// next weapon. One reload press is enough here, unlike the double press of Gun_ReloadStep.
void Gun_CycleWeapon(PlayerRecord* player) {
  if (!(player->state & kPlayerPlaying) || !player->gun) return;
  GunContext* c = player->gun;
  switch (c->deviceKind) {
    case kKindPad:
    case kKindPad19:
    case kKindPad21:
    case kKindMouse:
      Osd_ShowSight(c);
      c->sightShown = 1;
      break;
    default:
      Osd_HideSight(c);
      c->sightShown = 0;
      if (c->deviceKind == kKindNone) c->reinitialise = 1;
      break;
  }
  if (!gunsEnabled() || g_SaveFlags.rankingLevel != 2 || !g_SaveFlags.gunSelect) return;
  if (!(c->pressed & c->reloadMask) && !c->reloadRequest) return;
  Wave_Request(kSoundReload);
  // Kind 6 goes back to 0.
  c->weaponKind = static_cast<int8_t>(c->weaponKind >= kWeaponKinds - 1 ? 0 : c->weaponKind + 1);
  Gun_SelectWeapon(c);
  // The input is cleared before the new handler runs below; otherwise the same press or request
  // would also start a reload of the new weapon.
  c->held = 0;
  c->pressed = 0;
  c->reloadRequest = 0;
  c->weaponHandler(c);
}

// Takes the first free slot; when all are in use the shot simply leaves no shell.
void Gun_EjectShell(GunContext* c) {
  const ShellStart& start = kShellStarts[validKind(c->weaponKind)];
  if (!start.has) return;
  for (EjectedShell& s : g_Shells) {
    if (s.sprite) continue;
    const int p = playerIndex(c);
    s.x = static_cast<float>(start.cellX[p] * 8 - 176);
    s.y = static_cast<float>(start.cellY * 8 - 120);
    s.vx = p == 0 ? kShellSpeedX : -kShellSpeedX;
    s.vy = kShellSpeedY;
    s.gravity = kShellGravity;
    s.angle = 0;
    s.spin = p == 0 ? kShellSpin : static_cast<int16_t>(-kShellSpin);
    // Setting the sprite marks the slot as used. The pair comes from the weapon and the entry
    // within it from the player.
    s.sprite = &g_GunSprites->shells[start.pair][p];
    return;
  }
}

void Gun_ClearShells() {
  for (EjectedShell& s : g_Shells) s.sprite = nullptr;
}

void Gun_MoveShells() {
  const float depth = g_Projection.focalLength - kShellDepthBelowSprites;
  for (EjectedShell& s : g_Shells) {
    if (!s.sprite) continue;
    // Gravity is added before the move, so the first step rises by 16.875 and not 18.75.
    s.vy += s.gravity;
    s.x += s.vx;
    s.y += s.vy;
    s.angle = static_cast<uint16_t>(s.angle + s.spin);
    // The slot is freed before drawing, so a shell at or below the floor is not shown.
    if (s.y >= kShellFloor) {
      s.sprite = nullptr;
      continue;
    }
    drawShell(s, depth);
  }
}

// Draws the shells where they are, without moving or freeing them, at the focal length itself and
// not 400 less as Gun_MoveShells does.
void Gun_DrawShells() {
  for (const EjectedShell& s : g_Shells) {
    if (s.sprite) drawShell(s, g_Projection.focalLength);
  }
}

}  // namespace lorv
