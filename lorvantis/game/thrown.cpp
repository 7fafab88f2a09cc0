/*
 * Moves, draws and hit-tests three fixed pools of ThrownObject: things leaving an actor's hand,
 * flyers aimed at screen spots, and boss projectiles. A launch claims a free slot, a step function
 * advances it each call, and Thr_ResetEntry gives it back by wiping it. The first pool marks a
 * slot in use with active, the other two with a non-zero frame. A throw, flyer or projectile that
 * completes its flight makes its owner shoot at the players; one shot down earlier scores for the
 * player instead. The thrown-object and flyer steps also draw, while the separate draw calls
 * repeat the last stored matrices without moving anything.
 */
#include "lorvantis/game/thrown.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "lorvantis/front/game.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/game/effects.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/scoring.h"
#include "lorvantis/game/sound.h"
#include "lorvantis/game/bosses.h"
#include "lorvantis/game/climax.h"
#include "lorvantis/game/objects.h"

namespace lorv {

ThrownObject g_ThrownObjects[kThrownObjects];
// Written by recount and Thr_ResetAll, so a projectile just fired is counted from the next recount
// on.
uint8_t g_LiveProjectiles = 0;
ThrownObject g_Flyers[kFlyers];
ThrownObject g_Projectiles[kProjectiles];
// Non-zero marks a row of kFlyerSpots that Thr_PickSpot has handed out in the current round.
uint8_t g_FlyerSpotsUsed[7] = {0, 0, 0, 0, 0, 0, 0};

namespace {

// Taken from the vertical velocity once per step, so it is a speed change per step, not per
// second.
constexpr float kGravity = 0.0108888885f;
constexpr uint8_t kSphereEnd = content::lorvantis::kSphereListEnd;

void sound(uint32_t slot) { Wave_Request(SoundPlay(slot)); }

PlayerRecord* playerOf(int p) { return p == 0 ? &g_Player1 : &g_Player2; }

struct LobRow {
  float velocity[3];
  int16_t turn[3];
};
constexpr LobRow kLobRows[2] = {{{0.1f, 0.15f, 0.05f}, {728, 0, 0}}, {{0.1f, 0.15f, 0.05f}, {0, 455, 409}}};

// The fixed path of a boss's swing: position and angles of each of 21 frames.
struct PathRow {
  float x, y, z;
  int16_t ax, ay, az;
};
// case 3 of stepThrown reads one row per step and negates z and az; the x, y and z are offsets in
// the owner's own space.
constexpr PathRow kPath[21] = {
    {-0.36829f, 1.06903f, 0.45436f, -6441, 5093, 9676}, {-0.34513f, 1.14968f, 0.48782f, -5962, 5307, 9447},
    {-0.32196f, 1.18311f, 0.52128f, -5483, 5521, 9218}, {-0.29879f, 1.21755f, 0.55474f, -5004, 5735, 8989},
    {-0.27563f, 1.25076f, 0.58821f, -4525, 5949, 8759}, {-0.25246f, 1.2805f, 0.62167f, -4046, 6163, 8530},
    {-0.22929f, 1.30452f, 0.65513f, -3566, 6377, 8301}, {-0.20613f, 1.32058f, 0.68859f, -3087, 6591, 8072},
    {-0.18296f, 1.32643f, 0.72206f, -2608, 6806, 7842}, {-0.15979f, 1.31629f, 0.75552f, -2129, 7020, 7613},
    {-0.13663f, 1.28656f, 0.78898f, -1650, 7234, 7384}, {-0.11346f, 1.2383f, 0.82245f, -1171, 7448, 7155},
    {-0.09029f, 1.17254f, 0.85591f, -692, 7662, 6925},  {-0.06713f, 1.09034f, 0.88937f, -212, 7876, 6696},
    {-0.04396f, 0.99274f, 0.92283f, 266, 8090, 6467},   {-0.02079f, 0.88078f, 0.9563f, 745, 8304, 6238},
    {0.00237f, 0.75553f, 0.98976f, 1224, 8518, 6009},   {0.02554f, 0.61801f, 1.02322f, 1703, 8732, 5779},
    {0.0487f, 0.46928f, 1.05668f, 2182, 8947, 5550},    {0.07187f, 0.31038f, 1.09015f, 2661, 9161, 5321},
    {0.09504f, 0.14237f, 1.12361f, 3141, 9375, 5092},
};

constexpr float kFlyerSpots[7][2] = {{40, 170}, {75, 125}, {119, 185}, {176, 138}, {207, 160}, {267, 120}, {324, 145}};
// The centre is zero because anySphereHit puts the flyer's matrix on the stack first; the second
// row only ends the list.
const ActorHitSphere kFlyerSpheres[2] = {{0, {}, 0, 0, 0, 32.0f}, {kSphereEnd, {}, 0, 0, 0, 0}};

// Angles are 16-bit and wrap: 32000 + 1820 = 33820 is stored as -31716, which the uint16_t casts
// at the rotations turn back into 33820.
void addAngles(ThrownObject& o) {
  for (int k = 0; k < 3; ++k) o.angles[k] = static_cast<int16_t>(o.angles[k] + o.turn[k]);
}

// Velocity changes before position, so the new speed already counts in this step: a lob starting
// at 0.15 upward rises about 0.139 in its first step and begins to fall on its 14th.
void ballistic(ThrownObject& o) {
  for (int k = 0; k < 3; ++k) o.velocity[k] += o.acceleration[k];
  o.velocity[1] -= kGravity;
  for (int k = 0; k < 3; ++k) o.position[k] += o.velocity[k];
  addAngles(o);
}

// Starts from identity, so the stored matrix holds only the object's own placement; drawObject and
// anySphereHit multiply it onto whatever the stack holds. The order of the turns matters,
// including the fixed Y turn between Z and X.
void thrownMatrix(ThrownObject& o) {
  Mst_PushIdentity();
  Mst_Translate(o.position[0], o.position[1], o.position[2]);
  Mst_RotateY(static_cast<uint16_t>(o.angles[1]));
  Mst_RotateZ(static_cast<uint16_t>(o.angles[2]));
  Mst_RotateY(2730);
  Mst_RotateX(static_cast<uint16_t>(o.angles[0]));
  Mst_Scale(o.scale[0], o.scale[1], o.scale[2]);
  Mst_Get(&o.matrix);
  Mst_Pop();
}

void drawObject(const ThrownObject& o) {
  if (!o.model) return;
  Mst_Push();
  Mst_Multiply(&o.matrix);
  P3d_DrawModel(o.model);
  Mst_Pop();
}

// An object without spheres can't be hit. The walk ends at the first hit or at the kSphereEnd
// entry, so a list must carry that entry.
bool anySphereHit(const ThrownObject& o, const GunContext* gun) {
  if (!o.spheres) return false;
  bool hit = false;
  Mst_Push();
  Mst_Multiply(&o.matrix);
  for (const ActorHitSphere* s = o.spheres; s->part != kSphereEnd && !hit; ++s) hit = Actor_SphereHit(gun, s);
  Mst_Pop();
  return hit;
}

// Picks a shorter flight the longer g_BossOvertime has run. The bands start at 0, 1800, 3600 and
// 5400: with 75, 62, 50, 37 an overtime of 3600 gives 50 and 5400 gives 37.
int16_t flightFrames(int16_t a, int16_t b, int16_t c, int16_t d) {
  if (g_BossOvertime < 1800) return a;
  if (g_BossOvertime < 3600) return b;
  if (g_BossOvertime <= 5399) return c;
  return d;
}

void freeObject(ThrownObject& o) { Thr_ResetEntry(&o); }

// --- Thrown objects, one step ---------------------------------------------------------------------------------

void stepThrown(ThrownObject& o) {
  ActorRecord* owner = o.owner;
  switch (o.state) {
    case 1:
      if (o.phase == 0) {
        ballistic(o);
        if (o.position[1] <= 0) {
          sound(17);
          o.position[1] = 0;
          // Each bounce keeps half the speed: landing at -0.3 leaves 0.15 upward, while landing at
          // -0.08 leaves 0.04, under the 0.05 limit, and ends the drop.
          o.velocity[1] = -0.5f * o.velocity[1];
          if (std::fabs(o.velocity[1]) < 0.05f) o.phase = 1;
        }
        // An inactive owner ends the drop at once; going straight to phase 2 skips the burst and
        // ring of kind 3.
        if (owner && !owner->active) o.phase = 2;
      }
      if (o.phase == 1) {
        if (o.kind == 3) {
          Efx_BurstSpawn(o.position[0], o.position[1], o.position[2], 3.0f);
          Efx_RingSpawn(o.position[0], o.position[1], o.position[2], 0.25f);
        }
        o.phase = 2;
      }
      if (o.phase == 2) {
        // Takes back the 2 that Thr_Fire set, so the owner no longer counts a drop under way.
        if (owner) owner->dropWeapon = 0;
        freeObject(o);
        return;
      }
      thrownMatrix(o);
      break;
    case 2:
      if (o.phase <= 1) {
        o.phase = 1;
        // frame counts down here, from flightFrames to 0, so c / F is the share of the way still
        // to go and the line runs from start to target.
        const float F = o.flightFrames, c = o.frame;
        for (int k = 0; k < 3; ++k) o.position[k] = o.target[k] + (c / F) * (o.start[k] - o.target[k]);
        // Adds a parabola to the straight line, with its peak equal to arc. With F = 50, frame 26
        // gives d = 25 and 4 * 25 * 25 / 2500 = 1; frame 1 gives d = 50 and no height.
        const float d = F - c + 1;
        o.position[1] += o.arc * 4 * d * (F - d) / (F * F);
        addAngles(o);
        // With 50 flight frames this sounds at frames 50, 40, 30, 20 and 10.
        if (o.kind == 4 && (o.flightFrames - o.frame) % 10 == 0) sound(22);
        if (--o.frame <= 0) {
          // Kind and angle are copied first because freeObject wipes the slot. The sign of the Z
          // angle still tells which hand threw, since Thr_SetupThrow gives kind 4 no Z turn; it
          // selects 8 or 4 for the shot.
          const uint8_t kind = o.kind;
          const int16_t angleZ = o.angles[2];
          if (owner) owner->throwWeapon = 0;
          freeObject(o);
          if (owner && kind == 3) {
            Enm_ShootPlayers(owner, 2);
            sound(23);
          } else if (owner && kind == 4) {
            Enm_ShootPlayers(owner, angleZ > 0 ? 8 : 4);
            sound(21);
          }
          return;
        }
      } else if (o.phase == 2) {
        // Phase 2 is set by the hit test on the previous step. Kind 3 vanishes; other kinds hop
        // up, spin twice as fast and fall.
        if (owner) owner->throwWeapon = 0;
        if (o.kind == 3) {
          freeObject(o);
          return;
        }
        o.phase = 3;
        // From here frame counts up instead, and the slot is freed when it reaches 31. Only the
        // vertical velocity is set: the others are still zero from Thr_ResetEntry, so the object
        // falls in place.
        o.frame = 0;
        o.velocity[1] = 0.5f;
        for (int16_t& t : o.turn) t = static_cast<int16_t>(t * 2);
      }
      if (o.phase == 3) {
        ballistic(o);
        if (++o.frame >= 31) {
          freeObject(o);
          return;
        }
      }
      thrownMatrix(o);
      break;
    case 3: {
      if (o.phase == 0) o.phase = 1;
      if (o.phase == 2) {
        freeObject(o);
        return;
      }
      // The clamp to row 20 keeps the index inside the 21 rows.
      const PathRow& r = kPath[o.frame < 21 ? o.frame : 20];
      o.position[0] = r.x;
      o.position[1] = r.y;
      o.position[2] = -r.z;
      o.angles[0] = r.ax;
      o.angles[1] = r.ay;
      o.angles[2] = static_cast<int16_t>(-r.az);
      Mst_PushIdentity();
      // The path is carried along with the owner's current position and heading; without an owner
      // it runs about the world origin. position keeps the local offset, and only the matrix holds
      // the world placement.
      if (owner) {
        Mst_Translate(owner->position[0], owner->position[1], owner->position[2]);
        Mst_RotateY(static_cast<uint16_t>(owner->heading));
      }
      Mst_Translate(o.position[0], o.position[1], o.position[2]);
      Mst_RotateZ(static_cast<uint16_t>(o.angles[2]));
      Mst_RotateY(static_cast<uint16_t>(o.angles[1]));
      Mst_RotateX(static_cast<uint16_t>(o.angles[0]));
      Mst_Get(&o.matrix);
      Mst_Pop();
      // The step that shows row 20 sets phase 2, so that last pose is still drawn and the next
      // step frees the slot.
      if (++o.frame > 20) {
        sound(10);
        o.phase = 2;
      }
      break;
    }
    default:
      freeObject(o);
      return;
  }
  // Shot down: only a throw in flight.
  for (int p = 0; p < 2; ++p) {
    const GunContext* gun = &g_GunContexts[p];
    if (!gun->shot || !anySphereHit(o, gun)) continue;
    // throwWeapon is non-zero from Thr_Fire until the throw lands or phase 2 clears it, so a plain
    // drop can be shot without effect.
    if (!owner || !owner->throwWeapon) continue;
    // Only marks the hit; the next step acts on it. The loop goes on to the second player, so both
    // can score 300 in the same step.
    o.phase = 2;
    Plr_AddScoreAndHit(playerOf(p), 300);
    if (o.kind == 3) {
      Efx_BurstSpawn(o.position[0], o.position[1], o.position[2], 1.0f);
      sound(23);
    } else {
      sound(6);
      Efx_ShardsShortSpawn(o.position);
    }
  }
  drawObject(o);
}

}  // namespace

// --- Thrown objects -------------------------------------------------------------------------------------------------

void Thr_ResetEntry(ThrownObject* o) {
  std::memset(o, 0, sizeof *o);
  o->scale[0] = o->scale[1] = o->scale[2] = 1.0f;
  o->spreadX = 1.0f;
  o->arc = 1.0f;
  o->matrix = kIdentityMatrix;
}

void Thr_ResetAll() {
  for (ThrownObject& o : g_ThrownObjects) Thr_ResetEntry(&o);
  for (ThrownObject& o : g_Flyers) Thr_ResetEntry(&o);
  for (ThrownObject& o : g_Projectiles) Thr_ResetEntry(&o);
  g_LiveProjectiles = 0;
}

// Reads the owner's weaponHands, so it must run before Thr_Fire clears that field. An owner that
// isn't visible gives its root position in place of a hand, and no owner gives the origin.
void Thr_HandPosition(const ThrownObject* o, float out[3]) {
  const ActorRecord* a = o->owner;
  if (!a) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  if (!a->visible) {
    std::memcpy(out, a->rootPosition, 3 * sizeof(float));
    return;
  }
  // The part index depends on the draw mode as well as the hand: 8 or 5 in modes 0 and 1, 7 or 4
  // in the others.
  const bool near = a->drawMode == 0 || a->drawMode == 1;
  const int part = a->weaponHands == 2 ? (near ? 8 : 7) : (near ? 5 : 4);
  std::memcpy(out, &a->partMatrix[part].m[kMatrixT], 3 * sizeof(float));
}

// Answers a request of 1 in dropWeapon or throwWeapon and raises it to 2; if both ask, the drop
// wins. With the pool full it returns before changing the actor, so the request stays at 1 for a
// later call.
void Thr_Fire(ActorRecord* a) {
  if (a->weaponHands == 0 || a->weaponHands == 3) return;
  if (a->dropWeapon != 1 && a->throwWeapon != 1) return;
  ThrownObject* o = nullptr;
  for (ThrownObject& t : g_ThrownObjects) {
    if (!t.active) {
      o = &t;
      break;
    }
  }
  if (!o) return;
  Thr_ResetEntry(o);
  o->active = 1;
  o->phase = 0;
  o->owner = a;
  o->kind = a->weaponClass;
  Thr_HandPosition(o, o->start);
  std::memcpy(o->position, o->start, sizeof o->position);
  if (a->dropWeapon == 1) {
    a->dropWeapon = 2;
    Thr_SetupLob(o);
  } else {
    a->throwWeapon = 2;
    Thr_SetupThrow(o);
  }
  const int hand = a->weaponHands == 2 ? 1 : 0;
  if (const ActorWeaponModels* w = a->body ? a->body->weaponModels : nullptr) {
    o->model = w->thrown[hand];
    o->spheres = w->thrownSpheres[hand];
  }
  // Comes last because the hand position, the throw's Z angle and the model choice above all
  // depend on weaponHands.
  a->weaponHands = 0;
  Actor_SetHandModels(a);
}

void Thr_SetupLob(ThrownObject* o) {
  o->state = 1;
  const LobRow& r = kLobRows[o->kind == 2 ? 1 : 0];
  std::memcpy(o->velocity, r.velocity, sizeof o->velocity);
  std::memcpy(o->turn, r.turn, sizeof o->turn);
  o->acceleration[0] = o->acceleration[1] = o->acceleration[2] = 0;
  o->scale[0] = o->scale[1] = o->scale[2] = 1.0f;
  // These kinds are dropped at half size with an upward speed of only 0.015, so they start falling
  // on the second step.
  if (o->kind == 3 || o->kind == 4) {
    o->velocity[1] *= 0.1f;
    o->scale[0] = o->scale[1] = o->scale[2] = 0.5f;
  }
}

// Needs owner, kind and position already set, and the owner's weaponHands not yet cleared.
void Thr_SetupThrow(ThrownObject* o) {
  o->state = 2;
  o->flightFrames = 50;
  o->frame = 50;
  o->scale[0] = o->scale[1] = o->scale[2] = 1.0f;
  const ActorRecord* a = o->owner;
  if (o->kind == 3) {
    o->scale[0] = 3.5f;
    o->scale[1] = 2.5f;
    o->scale[2] = 3.5f;
    o->turn[0] = 2730;
    o->turn[1] = 1820;
    o->turn[2] = 0;
  } else {
    const RailCamera& c = g_RailCamera;
    // Turns the object to face the camera from where it leaves the hand.
    o->angles[1] = static_cast<int16_t>(Mth_Atan2(c.z - o->position[2], c.x - o->position[0]));
    o->angles[2] = static_cast<int16_t>(a && a->weaponHands == 2 ? -6371 : 6371);
    o->turn[0] = 7281;
  }
  const float screenY = a ? a->screenY : 0;
  // The peak height depends on the owner's height on screen: 0.5625 up to -40, 1.6 up to 40,
  // 1.6875 beyond.
  o->arc = screenY <= -40 ? 0.5625f : screenY <= 40 ? 1.6f : 1.6875f;
  static constexpr float kSpots[3] = {74, 278, 176};
  const uint32_t r = Rnd_Word() % 3;
  Efx_ScreenPoint(kSpots[r], 210, &o->target[0], &o->target[1], &o->target[2]);
  std::memcpy(o->start, o->position, sizeof o->start);
  // Stores the chosen spot as bits: x 74 gives 1, x 278 gives 2, and x 176 between them gives 3,
  // both bits. stepFlyer builds the same bits from its spot.
  if (o->owner) o->owner->bossTargets = static_cast<uint8_t>(r + 1);
}

// Claims the first free slot and empties the actor's hands; if none is free, the actor keeps what
// it holds. The path starts at row 0 because the reset leaves frame at zero.
void Thr_FirePath(ActorRecord* a) {
  for (ThrownObject& o : g_ThrownObjects) {
    if (o.active) continue;
    Thr_ResetEntry(&o);
    o.active = 1;
    o.owner = a;
    o.state = 3;
    o.model = Ldr_Model(392);
    a->weaponHands = 0;
    Actor_SetHandModels(a);
    return;
  }
}

void Thr_StepAll() {
  for (ThrownObject& o : g_ThrownObjects) {
    if (o.active) stepThrown(o);
  }
}

void Thr_DrawAll() {
  for (const ThrownObject& o : g_ThrownObjects) {
    if (o.active) drawObject(o);
  }
}

// --- Flyers ------------------------------------------------------------------------------------------------------------

namespace {

// Returns null when all slots are flying; launch then drops the request.
ThrownObject* freeFlyer() {
  for (ThrownObject& f : g_Flyers) {
    if (f.frame == 0) return &f;
  }
  return nullptr;
}

void launch(ActorRecord* owner, const float start[3]) {
  ThrownObject* f = freeFlyer();
  if (!f) return;
  Thr_ResetEntry(f);
  f->owner = owner;
  std::memcpy(f->start, start, sizeof f->start);
  std::memcpy(f->position, start, sizeof f->position);
  Thr_AimAtScreen(f, owner ? owner->screenX : 0);
}

// Transforms a point by the given matrix alone: the load replaces the pushed copy, so the caller's
// stack top is untouched. A null matrix counts as identity.
void pointIn(const AffineMatrix* m, float x, float y, float z, float out[3]) {
  Mst_Push();
  Mst_Load(m ? m : &kIdentityMatrix);
  Mth_TransformPoint(x, y, z, out);
  Mst_Pop();
}

// A slot number outside the actor table means no owner; such a flyer still flies and can be shot,
// but its arrival fires at nobody.
ActorRecord* linkedOwner(StageObject* object) {
  const uint8_t slot = Sob_LinkedActor(Sob_SlotOf(object));
  return slot < kActorSlots ? &g_Actors[slot] : nullptr;
}

}  // namespace

// The probe exists only to carry the owner into Thr_HandPosition. The offset is added along the
// world axes and doesn't turn with the actor.
void Thr_Launch(ActorRecord* a) {
  ThrownObject probe{};
  probe.owner = a;
  float p[3];
  Thr_HandPosition(&probe, p);
  const float start[3] = {p[0] + 0.21f, p[1] + 0.15f, p[2] - 0.02f};
  launch(a, start);
}

void Thr_LaunchFromObject(StageObject* object) {
  float start[3];
  pointIn(Sob_PartMatrix(Sob_SlotOf(object), 2), -0.31f, -0.14f, 0.54f, start);
  launch(linkedOwner(object), start);
}

void Thr_LaunchFromHand(StageObject* object, int32_t hand) {
  float start[3];
  const uint8_t slot = Sob_SlotOf(object);
  if (hand != 0) {
    pointIn(Sob_PartMatrix(slot, 4), -0.57f, -0.29f, 0.36f, start);
  } else {
    pointIn(Sob_PartMatrix(slot, 3), 0.57f, -0.29f, 0.36f, start);
  }
  launch(linkedOwner(object), start);
}

// Hands out each of the seven spots once before repeating. It steps forward from a random start:
// with 5 and 6 used, a draw of 5 ends at 0. Eight probes are enough to go round all seven, so a
// used spot after the loop means all are used; the marks are then cleared and a new one drawn.
int32_t Thr_PickSpot() {
  int32_t r = static_cast<int32_t>(Rnd_Word() % 7);
  int probes = 0;
  while (g_FlyerSpotsUsed[r] && probes < 8) {
    r = (r + 1) % 7;
    ++probes;
  }
  if (g_FlyerSpotsUsed[r]) {
    std::memset(g_FlyerSpotsUsed, 0, sizeof g_FlyerSpotsUsed);
    r = static_cast<int32_t>(Rnd_Word() % 7);
  }
  g_FlyerSpotsUsed[r] = 1;
  return r;
}

void Thr_AimAtScreen(ThrownObject* f, float ownerScreenX) {
  const int32_t spot = Thr_PickSpot();
  f->screenTarget[0] = kFlyerSpots[spot][0];
  f->screenTarget[1] = kFlyerSpots[spot][1];
  Efx_ScreenPoint(f->screenTarget[0], f->screenTarget[1], &f->target[0], &f->target[1], &f->target[2]);
  const float r = static_cast<float>(Rnd_Word() % 14);
  const float q = static_cast<float>(Rnd_Word() % 9);
  // Biases the sideways bend by the owner's place on screen: about -0.2 to 0.64 on the left, -0.7
  // to 0.14 on the right, -0.7 to 0.6 between.
  if (ownerScreenX < -70) {
    f->spreadX = (0.64285713f * r - 2) / 10;
  } else if (ownerScreenX >= 69) {
    f->spreadX = (0.64285713f * r - 7) / 10;
  } else {
    f->spreadX = (r - 7) / 10;
  }
  f->arc = (q - 2) / 10;
  // Marks the slot as taken; freeFlyer and the step loops go by this field.
  f->frame = 1;
  f->flightFrames = flightFrames(75, 62, 50, 37);
  f->spheres = kFlyerSpheres;
  Efx_TrailSpawn(f->start[0], f->start[1], f->start[2], 10.0f, 0);
}

namespace {

void stepFlyer(ThrownObject& f) {
  // Unlike a throw, a flyer counts frame upward, so c / F is the share already flown.
  const float F = f.flightFrames, c = f.frame;
  float base[3];
  for (int k = 0; k < 3; ++k) base[k] = f.start[k] + (c / F) * (f.target[k] - f.start[k]);
  const float d = F - c + 1;
  // Scales the bend: 0 at frame 1, about 1 halfway, and near 0 on arrival (296 / 5625, or 0.05,
  // with F = 75), so the flyer leaves the straight line and comes back to it.
  const float u = 4 * d * (F - d) / (F * F);
  const float ddx = f.start[0] - f.target[0], ddy = f.start[1] - f.target[1], ddz = f.start[2] - f.target[2];
  const uint16_t h = Mth_Atan2(ddz, ddx);
  const float ox = f.spreadX * u, oy = f.arc * u;
  // The offset (ox, oy, 0) turned about Y by -h.
  f.position[0] = base[0] + ox * Mth_Cos(h);
  f.position[1] = base[1] + oy;
  f.position[2] = base[2] + ox * Mth_Sin(h);
  const uint16_t pitch = Mth_Atan2(ddz * Mth_Cos(h) + ddx * Mth_Sin(h), ddy);
  Mst_PushIdentity();
  Mst_Translate(f.position[0], f.position[1], f.position[2]);
  Mst_RotateY(h);
  Mst_RotateX(static_cast<uint16_t>(-pitch));
  Mst_Get(&f.matrix);
  // The puff comes from 0.25 behind the flyer's origin in its own space, so the point must be
  // transformed before the pop below.
  if (f.frame % 5 == 0) {
    float p[3];
    Mth_TransformPoint(0, 0, -0.25f, p);
    Efx_PuffSpawn(p[0], p[1], p[2], 0.051f);
  }
  Mst_Pop();
  const int16_t stage = g_GameRecord.stage;
  // Chosen again on each step; in stages other than 0 and 2 the model is null and drawObject draws
  // nothing.
  f.model = stage == 0 ? Ldr_Model(763) : stage == 2 ? Ldr_Model(1655) : nullptr;
  drawObject(f);
  if (f.frame >= f.flightFrames) {
    ActorRecord* owner = f.owner;
    // Owner and spot are read before the reset wipes them.
    const float spotX = f.screenTarget[0];
    Thr_ResetEntry(&f);
    if (owner) {
      const float half = g_Projection.centreX / 2.0f;
      // Bit 1 is the left part of the screen and bit 2 the right; a spot exactly at half sets
      // both.
      owner->bossTargets = static_cast<uint8_t>((spotX <= half ? 1 : 0) | (spotX >= half ? 2 : 0));
      Enm_ShootPlayers(owner, 2);
    }
    sound(24);
    return;
  }
  ++f.frame;
}

void burstAt(const ThrownObject& f) {
  Efx_BurstSpawn(f.position[0], f.position[1], f.position[2], 1.0f);
  sound(23);
}

}  // namespace

// The actor must not be null. The live count is taken before the shots are tested, so a flyer shot
// down here leaves the count on the next call.
void Thr_FlyersStep(ActorRecord* a) {
  uint8_t live = 0;
  for (ThrownObject& f : g_Flyers) {
    if (f.frame == 0) continue;
    stepFlyer(f);
    if (f.frame != 0) ++live;
  }
  a->throwsInFlight = live;
  for (int p = 0; p < 2; ++p) {
    const GunContext* gun = &g_GunContexts[p];
    if (!gun->shot || gun->reloadPrompt != 0) continue;
    ThrownObject* best = nullptr;
    for (ThrownObject& f : g_Flyers) {
      // A flyer can't be hit before frame 20. One shot takes one flyer, the one with the smallest
      // z; resetting it puts its frame at 0, so the second player can't claim it too.
      if (f.frame < 20 || !anySphereHit(f, gun)) continue;
      if (!best || f.position[2] < best->position[2]) best = &f;
    }
    if (!best) continue;
    burstAt(*best);
    Thr_ResetEntry(best);
    Plr_AddScoreAndHit(playerOf(p), 100);
  }
}

void Thr_FlyerDrawAll() {
  for (const ThrownObject& f : g_Flyers) {
    if (f.frame != 0) drawObject(f);
  }
}

void Thr_DestroyFlyers() {
  for (ThrownObject& f : g_Flyers) {
    if (f.frame == 0) continue;
    burstAt(f);
    Thr_ResetEntry(&f);
  }
}

// --- Boss projectiles ---------------------------------------------------------------------------------------------------

void Thr_ProjectileFire(float x, float y, float z, float screenX, float screenY, ActorRecord* owner) {
  for (ThrownObject& p : g_Projectiles) {
    if (p.frame != 0) continue;
    Thr_ResetEntry(&p);
    p.start[0] = p.position[0] = x;
    p.start[1] = p.position[1] = y;
    p.start[2] = p.position[2] = z;
    p.owner = owner;
    p.flightFrames = flightFrames(70, 58, 46, 35);
    p.frame = 1;
    Efx_ScreenPoint(screenX, screenY, &p.target[0], &p.target[1], &p.target[2]);
    return;
  }
}

namespace {

// Depends only on the frame passed in, so the step can also ask for past positions: frame 35 of 70
// is the midpoint.
void pointAt(const ThrownObject& p, int c, float out[3]) {
  const float t = static_cast<float>(c) / static_cast<float>(p.flightFrames);
  for (int k = 0; k < 3; ++k) out[k] = p.start[k] + t * (p.target[k] - p.start[k]);
}

void translationMatrix(ThrownObject& p) {
  p.matrix = kIdentityMatrix;
  std::memcpy(&p.matrix.m[kMatrixT], p.position, sizeof p.position);
}

void recount() {
  uint8_t n = 0;
  for (const ThrownObject& p : g_Projectiles) n += p.frame != 0;
  g_LiveProjectiles = n;
}

}  // namespace

// Works in two passes: the first moves each projectile and records which players hit it, the
// second lets each player destroy only the nearest of those. Testing and awarding together would
// favour slot order over distance.
void Thr_ProjectilesStep() {
  for (ThrownObject& p : g_Projectiles) {
    if (p.frame == 0) continue;
    const int c = p.frame;
    pointAt(p, c, p.position);
    translationMatrix(p);
    Efx_TrailSpawn(p.position[0], p.position[1], p.position[2], static_cast<float>(c) / 10.0f, static_cast<uint8_t>(c));
    // Draws fainter-framed echoes of the trail where the projectile was 4, 8 and 12 frames ago, as
    // far as it had left by then: at frame 10 they stand at frames 6 and 2.
    for (int back : {4, 8, 12}) {
      if (c <= back) continue;
      float q[3];
      pointAt(p, c - back, q);
      Efx_TrailSpawn(q[0], q[1], q[2], static_cast<float>(c - back) / 10.0f, static_cast<uint8_t>(c - back));
    }
    ++p.frame;
    if (p.frame > p.flightFrames) {
      ActorRecord* owner = p.owner;
      Thr_ResetEntry(&p);
      if (owner) Enm_ShootPlayers(owner, 16);
      continue;
    }
    // Here phase is a bit mask of the players who hit this projectile in this step: 1 for the
    // first, 2 for the second.
    p.phase = 0;
    for (int g = 0; g < 2; ++g) {
      const GunContext* gun = &g_GunContexts[g];
      if (!gun->shot || p.frame <= 10) continue;
      // The sphere carries the position itself, so no matrix is pushed as in anySphereHit. Its
      // size grows with the flight: 8.8 at frame 11, 48 at frame 60.
      const ActorHitSphere s{0, {}, p.position[0], p.position[1], p.position[2], 0.8f * p.frame};
      if (Actor_SphereHit(gun, &s)) p.phase |= static_cast<uint8_t>(g + 1);
    }
  }
  const RailCamera& cam = g_RailCamera;
  for (int g = 0; g < 2; ++g) {
    if (!Plr_IsPlaying(playerOf(g))) continue;
    const uint8_t bit = static_cast<uint8_t>(g + 1);
    ThrownObject* nearest = nullptr;
    float best = 0;
    for (ThrownObject& p : g_Projectiles) {
      if (p.frame == 0 || !(p.phase & bit)) continue;
      // Height is left out, and the squares are compared without a root because only the order
      // counts.
      const float dx = cam.x - p.position[0], dz = cam.z - p.position[2];
      const float d = dx * dx + dz * dz;
      if (!nearest || d < best) {
        nearest = &p;
        best = d;
      }
    }
    if (nearest) {
      Efx_SparkSpawn(nearest->position[0], nearest->position[1], nearest->position[2]);
      // Sets frame to 0, so the second player's pass skips a projectile the first has just
      // destroyed.
      Thr_ResetEntry(nearest);
      sound(9);
      Plr_AddScoreAndHit(playerOf(g), 100);
    }
    for (ThrownObject& p : g_Projectiles) p.phase = static_cast<uint8_t>(p.phase & ~bit);
  }
  recount();
}

// Rebuilds the matrices from the stored positions without advancing any flight.
void Thr_ProjectileMatrices() {
  for (ThrownObject& p : g_Projectiles) {
    if (p.frame != 0) translationMatrix(p);
  }
  recount();
}

// Clears the pool with sparks and sound but gives no score and makes no owner shoot.
void Thr_DestroyProjectiles() {
  for (ThrownObject& p : g_Projectiles) {
    if (p.frame == 0) continue;
    Efx_SparkSpawn(p.position[0], p.position[1], p.position[2]);
    sound(56);
    Thr_ResetEntry(&p);
  }
  recount();
}

}  // namespace lorv
