// The enemy behaviours: the table of 30 routines by state, the behaviour scripts, the
// hit reaction with its tables, deaths and falls, firing at the players and the damage
// it does, the innocent penalty and being caught in an explosion.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "lorvantis/front/game.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/weapon.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/items.h"
#include "lorvantis/game/markers.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/targets.h"
#include "lorvantis/game/thrown.h"
#include "lorvantis/game/bosses.h"
#include "lorvantis/game/climax.h"
#include "lorvantis/game/objects.h"

namespace lorv {

// Drives one actor a step at a time: its state number picks a routine from this table, and the
// routine reads the motion clock, moves the body and chooses the next state. Ordinary flow comes
// from an eight-byte-per-step script, read when a motion ends, while a hit or an explosion breaks
// out of the script into reaction and fall states that converge on state 5, where the body blinks
// and its slot is freed. Routines ask for motions through motionRequest and treat a null
// motionInfo as the end of one. The table order is the state numbering, so scripts, reaction rows
// and literal state numbers all depend on it.
const ActorBehaviour kBehaviourTable[kBehaviours] = {
    Enm_Appear,   Enm_Aim,      Enm_Fire,     Enm_HitReaction, Enm_Struck,   Enm_Down,    Enm_Ride,     Enm_Play,
    Enm_Settle,   Enm_RideOn,   Enm_Wait,     Enm_AimLoop,     Enm_AimPaced, Enm_PopOut,  Enm_Throw,    Enm_Jump,
    Enm_Drop,     Enm_Hop,      Enm_Move,     Enm_MovePaced,   Enm_Leave,    Enm_InBlast, Enm_Release,  Enm_BlownAway,
    Enm_Stagger,  Enm_ThrownBack, Enm_Gorm,   Enm_Vark,        Enm_FinalBoss, Enm_Skar,
};

namespace {

constexpr uint8_t kSlotNone = 255;

// A row of a reaction list: the part hit, the motion, the next state, mirrored.
struct ReactionRow {
  // The part is the search key and the first matching row wins. State 4 leaves the actor shootable
  // for a while, so a further hit can land; state 5 is final. For example {3, 40, 4, 1} answers a
  // hit on part 3 with motion 40 mirrored and state 4.
  uint8_t part, motion, state, mirrored;
};
// Body parts run from 0 to 15, so 0xFF cannot be taken for a part.
constexpr uint8_t kRowsEnd = 0xFF;
constexpr ReactionRow kFirstHit0[] = {{2, 54, 5, 0},  {3, 40, 4, 1},  {6, 98, 4, 0},  {4, 50, 4, 0},
                                      {7, 50, 4, 1},  {1, 54, 5, 0},  {10, 43, 4, 0}, {11, 43, 4, 0},
                                      {13, 43, 4, 1}, {14, 43, 4, 1}, {kRowsEnd, 0, 0, 0}};
constexpr ReactionRow kFirstHit1[] = {{2, 54, 5, 0},  {3, 40, 4, 1},  {6, 40, 4, 0},  {0, 38, 4, 0},
                                      {1, 54, 5, 0},  {10, 52, 4, 1}, {11, 52, 4, 1}, {13, 52, 4, 0},
                                      {14, 52, 4, 0}, {kRowsEnd, 0, 0, 0}};
constexpr ReactionRow kSecondHit0[] = {{2, 54, 5, 0},  {3, 40, 4, 1},  {6, 40, 4, 0},  {0, 38, 4, 0},
                                       {1, 98, 5, 0},  {10, 52, 4, 1}, {11, 52, 4, 1}, {13, 52, 4, 0},
                                       {14, 52, 4, 0}, {kRowsEnd, 0, 0, 0}};
constexpr ReactionRow kSecondHit1[] = {{2, 54, 5, 0},  {0, 52, 4, 1},  {1, 52, 4, 0},  {10, 43, 4, 0},
                                       {11, 43, 4, 0}, {13, 43, 4, 1}, {14, 43, 4, 1}, {kRowsEnd, 0, 0, 0}};
// By hit number (1, 2): the pair of lists of reaction tables 0 and 1.
constexpr const ReactionRow* kReactionLists[2][2] = {{kFirstHit0, kFirstHit1}, {kSecondHit0, kSecondHit1}};

// The fixed deaths 1-6: motion and mirrored.
constexpr uint8_t kFixedDeaths[6][2] = {{38, 0}, {42, 0}, {52, 1}, {52, 0}, {49, 0}, {48, 0}};

bool isBoss(const ActorRecord* a) { return (a->kind & 0x3C) != 0; }
// A motion that has been requested but not yet started does not count, so this stays true until
// the request is taken up.
bool ended(const ActorRecord* a) { return a->motionInfo == nullptr; }

// Null for an actor whose waveEntry lies outside the pending list; callers must check before
// writing to the entry.
PendingEnemy* pendingOf(const ActorRecord* a) {
  return a->waveEntry < g_PendingCount ? &g_PendingEnemies[a->waveEntry] : nullptr;
}

// The actor's slot is freed; its pending entry is kept for a return (slot 255), and
// finished when `finish` says so.
void freeSlot(ActorRecord* a, bool finish) {
  a->active = 0;
  if (PendingEnemy* p = pendingOf(a)) {
    p->slot = kSlotNone;
    if (finish) p->state = 0;
  }
}

// Passes the same three addresses that Enm_Ride attached, with 0 for off. The markerOn flag makes
// repeated calls harmless, which Enm_Down relies on as it calls this every step.
void detachMarker(ActorRecord* a) {
  if (!a->markerOn) return;
  Mark_Attach(&a->rootPosition[0], &a->rootPosition[1], &a->rootPosition[2], 0);
  a->markerOn = 0;
}

// The count is checked before each id, so an id left over in an unused lock entry is not matched.
bool isLockTarget(const ActorRecord* a) {
  const GameRecord& g = g_GameRecord;
  return (g.lockOnCount >= 1 && g.firstLockId == a->slot) || (g.lockOnCount >= 2 && g.secondLockId == a->slot);
}

// At frame 1 of an aim, an actor that wants a marker starts to fire and the camera
// turns to it.
void startAim(ActorRecord* a) {
  if (a->frame == 1 && a->markerWanted) {
    a->firing = 1;
    Rail_AnglesToObject(a);
  }
}

// The state and the behaviour pointer must change together, since writing the state alone leaves
// the old routine in place. Code that sets state directly has to call Enm_SetBehaviour afterwards.
void setState(ActorRecord* a, uint8_t state) {
  a->state = state;
  Enm_SetBehaviour(a);
}

// Velocity is updated before position, so the first step already includes one step of
// acceleration. All three axes count, so a caller must clear the accelerations it does not want.
void integrate(ActorRecord* a) {
  for (int k = 0; k < 3; ++k) a->velocity[k] += a->acceleration[k];
  for (int k = 0; k < 3; ++k) a->position[k] += a->velocity[k];
}

// Bodies are compared by record address, not by number, and the sixth sound serves every body
// outside the list.
uint32_t cryOf(const ActorRecord* a, const int32_t (&bodies)[5], const uint32_t (&sounds)[6]) {
  for (int i = 0; i < 5; ++i) {
    if (a->body == Actor_Body(bodies[i])) return sounds[i];
  }
  return sounds[5];
}

}  // namespace

// The flag goes up before the call; Enm_PopOut makes the same call with throwWeapon set instead.
void Enm_DropWeapon(ActorRecord* a) {
  a->dropWeapon = 1;
  Thr_Fire(a);
}

// --- Scripts and the shared routines ----------------------------------------------------------------

void Enm_SetBehaviour(ActorRecord* a) { a->behaviour = a->state < kBehaviours ? kBehaviourTable[a->state] : nullptr; }

// With no script, or at the FF FF end mark, nothing changes: the actor keeps its state and its
// motion is not renewed. Otherwise byte 0 is the state, bytes 2-3 the motion, byte 4 the mirror
// flag and bytes 6-7 a turn added to the heading.
void Enm_NextStep(ActorRecord* a) {
  const uint8_t* step = a->script;
  if (!step || (step[0] == 0xFF && step[1] == 0xFF)) return;
  a->scriptStep = step;
  a->previousState = a->state;
  a->scriptCode = a->state = step[0];
  Enm_SetBehaviour(a);
  int16_t motion, heading;
  // The script is a plain byte array, so the 16-bit values are copied out rather than read through
  // a cast pointer that might be misaligned.
  std::memcpy(&motion, step + 2, 2);
  std::memcpy(&heading, step + 6, 2);
  a->motionRequest = motion;
  a->mirrored = step[4];
  a->heading = static_cast<int16_t>(a->heading + heading);
  a->lookYaw = static_cast<int16_t>(a->lookYaw + heading);
  // The base moves against the turn because Enm_LookAtCamera subtracts it, so a later look angle
  // shifts by the same amount as the heading.
  a->lookYawBase = static_cast<int16_t>(a->lookYawBase - heading);
  a->script = step + 8;
}

// Spreads a motion over about n steps by carrying a remainder in motionPacer, so that motionSpeed
// + 1 averages frameCount / n. With 60 frames and n = 25 the speeds are 2, 1, 2, 1, 1, which is 12
// frames in 5 steps, and the remainder is back at 0. A motion shorter than n is not slowed: its
// speed stays 0. The cap of 127 is the limit of the int8_t speed.
void Enm_PaceMotion(ActorRecord* a, int16_t n) {
  a->motionSpeed = 0;
  if (n <= 0) {
    // A pace of no steps plays the motion out at once.
    a->motionSpeed = static_cast<int8_t>(a->frameCount > 127 ? 127 : a->frameCount);
    a->motionPacer = 0;
    return;
  }
  int32_t acc = a->motionPacer + n;
  while (acc < a->frameCount && a->motionSpeed < 127) {
    ++a->motionSpeed;
    acc += n;
  }
  a->motionPacer = static_cast<int16_t>(acc - a->frameCount);
}

void Enm_LookAtCamera(ActorRecord* a) {
  if (!a->lookMode) return;
  const RailCamera& c = g_RailCamera;
  const float dx = c.x - a->rootPosition[0], dy = c.y - a->rootPosition[1], dz = c.z - a->rootPosition[2];
  const uint16_t yaw = Mth_Atan2(dz, dx);
  // Yaw is measured from the z axis, so dx is the horizontal distance times the sine, and dividing
  // gives the distance without a square root: dx = 3, dz = 4 gives 3 / 0.6 = 5.
  const float s = Mth_Sin(yaw);
  // Straight along the z axis the horizontal distance is |dz|.
  const float h = s == 0.0f ? std::fabs(dz) : dx / s;
  const uint16_t pitch = Mth_Atan2(h, dy);
  // Half a turn is taken off because a body faces against its heading vector, as the forward jump
  // in Enm_Jump shows. The cast wraps the angle to 16 bits.
  a->lookYaw = static_cast<int16_t>(yaw - a->lookYawBase - 0x8000);
  a->lookPitch = static_cast<int16_t>(pitch - a->lookPitchBase);
}

// Carries the actor with its stage object: the heading is the object's plus the actor's own
// offset, and the position is objectOffset taken through the matrix of part 0. Without a matrix
// the old position stays. The push and pop keep the caller's current matrix.
void Enm_FollowObject(ActorRecord* a) {
  if (a->stageObject == kSlotNone) return;
  const int16_t heading = static_cast<int16_t>(Sob_Heading(a->stageObject) + a->objectHeading);
  a->heading = heading;
  if (a->lookMode) a->lookPitch = a->lookYaw = heading;
  if (const AffineMatrix* m = Sob_PartMatrix(a->stageObject, 0)) {
    Mst_Push();
    Mst_Load(m);
    Mth_TransformPoint(a->objectOffset[0], a->objectOffset[1], a->objectOffset[2], a->position);
    Mst_Pop();
  }
}

// Needs one call per step. Counts 0 to 19 alternate hidden and shown, starting hidden, and the
// 21st call frees the slot and finishes the pending entry.
void Enm_DyingBlink(ActorRecord* a) {
  if (a->blinkCount >= 20) {
    freeSlot(a, true);
    if (isBoss(a)) g_BossGaugeState = -1;
    return;
  }
  a->hidden = (a->blinkCount & 1) == 0 ? 1 : 0;
  ++a->blinkCount;
}

// --- Firing at the players ---------------------------------------------------------------------------

int32_t Enm_PlayerTargetable(const PlayerRecord* p) {
  if (!Plr_IsPlaying(p) || p->invulnerable != 0 || !p->gun) return 0;
  const uint8_t empty = p->gun->reloadPrompt;
  if (empty >= 30 && empty <= 150) return 0;
  return p->number;
}

// Without bossTargets one player is struck, chosen first by the side of the screen the actor is
// on, with the other as fallback. With it, bit 0 aims at player 1 and bit 1 at player 2. Both
// victims are picked before any damage is done, because damage makes a player untargetable.
void Enm_ShootPlayers(ActorRecord* a, uint8_t kind) {
  PlayerRecord* hit[2] = {nullptr, nullptr};
  auto tryOrder = [](PlayerRecord* first, PlayerRecord* second) -> PlayerRecord* {
    if (Enm_PlayerTargetable(first)) return first;
    if (Enm_PlayerTargetable(second)) return second;
    return nullptr;
  };
  if (a->bossTargets == 0) {
    hit[0] = a->screenX < 0 ? tryOrder(&g_Player1, &g_Player2) : tryOrder(&g_Player2, &g_Player1);
  } else {
    if (a->bossTargets & 1) hit[0] = tryOrder(&g_Player1, &g_Player2);
    if (a->bossTargets & 2) hit[1] = tryOrder(&g_Player2, &g_Player1);
    // Both picks can fall back to the same player: with bits 3 and player 2 untargetable, both
    // choose player 1, who must lose only one life.
    if (hit[1] == hit[0]) hit[1] = nullptr;
  }
  if (!hit[0] && !hit[1]) return;
  g_GameRecord.shakeCounter = 6;
  for (PlayerRecord* p : hit) {
    if (!p) continue;
    p->damageKind = kind;
    Enm_DamagePlayer(p);
  }
}

void Enm_TakeLife(PlayerRecord* p) {
  if (p->life > 0) --p->life;
}

// The multiplier drops by two but not below 1: 5 becomes 3, 4 becomes 2, and 3 or 2 become 1. It
// blinks only if there was something to lose. The combo level is shared by both players.
void Enm_BreakCombo(PlayerRecord* p) {
  g_ComboLevel = 1;
  p->comboDisplay = 1;
  p->hitsInARow = 0;
  if (p->multiplier != 1) p->multiplierBlink = 60;
  p->multiplier = static_cast<uint8_t>(p->multiplier > 3 ? p->multiplier - 2 : 1);
}

// The 60 of invulnerability is what Enm_PlayerTargetable checks, so later shots pass over this
// player until it runs out. Enm_InnocentShot takes a life without going through here and so gives
// no such protection.
void Enm_DamagePlayer(PlayerRecord* p) {
  Enm_TakeLife(p);
  p->damageFlash = 20;
  p->invulnerable = 60;
  Enm_BreakCombo(p);
  if (GunContext* g = p->gun) {
    // Weapon 0 with bullets left is untouched; any other weapon, or an empty gun, is replaced by
    // weapon 0.
    if (g->weaponKind != 0 || g->bullets == 0) {
      g->weaponKind = 0;
      Gun_SelectWeapon(g);
    }
  }
  if (p->justiceTimer != 0) {
    p->justiceTimer = 1;
    Osd_JusticeShotMark(p);
  }
}

// --- Innocents and deaths ------------------------------------------------------------------------------

int32_t Enm_InnocentHit(ActorRecord* a) {
  if (a->kind != 0) return 0;
  a->status |= kActorGoingDown;
  a->motionRequest = 49;
  setState(a, 5);
  Enm_InnocentShot(a);
  return 1;
}

void Enm_InnocentShot(ActorRecord* a) {
  // Bit 0x20 of the hit flags names player 2 as the shooter, who pays the penalty.
  PlayerRecord* p = (a->hitFlags & 0x20) ? &g_Player2 : &g_Player1;
  Enm_TakeLife(p);
  Enm_BreakCombo(p);
  a->innocentTimer = 90;
  const bool small = a->body == Actor_Body(58) || a->body == Actor_Body(59);
  Wave_Request(small ? 0xA0113FFFu : 0xA01121FFu);
}

// Only sets up the fall; states 23, 24 and 25 carry it out for styles 1, 2 and 3. Style 1 gets its
// velocity later, when motion 57 ends, while style 3 is launched here.
void Enm_SpecialDeath(ActorRecord* a) {
  switch (a->deathStyle) {
    case 1:
      a->fallStartY = a->position[1];
      a->state = 23;
      a->motionRequest = 57;
      Wave_Request(0xA0111DFFu);
      break;
    case 2:
      Enm_DropWeapon(a);
      a->fallStartY = a->position[1];
      a->state = 24;
      a->motionRequest = 45;
      Wave_Request(0xA0111DFFu);
      break;
    case 3:
      Enm_DropWeapon(a);
      a->acceleration[0] = 0;
      a->acceleration[1] = -0.0076222224f;
      a->acceleration[2] = 0;
      a->velocity[0] = 0.5f * Mth_Sin(static_cast<uint16_t>(a->fallHeading));
      a->velocity[1] = 0.12f;
      a->velocity[2] = 0.5f * Mth_Cos(static_cast<uint16_t>(a->fallHeading));
      a->motionRequest = 53;
      a->heading = a->fallHeading;
      // The motion can carry the root away from position, so the flight starts from where the body
      // really is and does not jump.
      std::memcpy(a->position, a->rootPosition, sizeof a->position);
      // As a signed angle this is -12288, and Enm_ThrownBack adds 0x200 a step, so the body comes
      // level after 24 steps.
      a->pitch = static_cast<int16_t>(0xD000);
      a->spin[1] = 0x200;
      a->stageObject = kSlotNone;
      a->state = 25;
      break;
    default:
      break;
  }
  a->shootable = 0;
  a->firing = 0;
  a->status |= kActorSpecialFall;
  Enm_SetBehaviour(a);
}

// Solves the fall to y = 0 for its number of steps, n = (vy + sqrt(vy * vy + 2gy)) / g, with g =
// 0.0108888885 as in Enm_FlightStep. Then spin[0] is n and spin[1] the pitch step that makes half
// a turn in that time: n = 40 gives 32768 / 40 = 819. A negative root or n = 0 gives no spin rate.
// Velocity and position must be set first.
void Enm_FlightSpin(ActorRecord* a) {
  const float vy = a->velocity[1];
  const float under = vy * vy + 0.021777777f * a->position[1];
  const int32_t n = under > 0 ? P3d_FloatToInt(91.83673f * (vy + std::sqrt(under))) : 0;
  a->spin[0] = static_cast<int16_t>(n);
  a->spin[1] = static_cast<int16_t>(n != 0 ? 0x8000 / n : 0);
}

// One step of the flight of state 23. From a high start the pitch step spin[2] drifts from its
// initial 946 towards the rate in spin[1]; integer division drops differences smaller than 2n.
void Enm_FlightStep(ActorRecord* a) {
  for (int k = 0; k < 3; ++k) a->velocity[k] += a->acceleration[k];
  a->velocity[1] -= 0.0108888885f;
  for (int k = 0; k < 3; ++k) a->position[k] += a->velocity[k];
  if (a->fallStartY >= 3.1f) {
    // A flight with no frames left (spin rate 0) keeps its spin step.
    const int32_t n = a->spin[0];
    if (n != 0) a->spin[2] = static_cast<int16_t>(a->spin[2] + (a->spin[1] - 946) / (2 * n));
  } else {
    // A low fall damps the tumble by 217/256 a step, so 946 becomes 801.
    a->spin[2] = static_cast<int16_t>((a->spin[2] * 217) >> 8);
  }
  a->pitch = static_cast<int16_t>(a->pitch - a->spin[2]);
}

int32_t Enm_TouchesTarget(const ActorRecord* a) { return Hit_InSphereTarget(a->rootPosition); }

// Only kinds with bit 0 set are affected, and not those already down, in a blast or released. The
// hit count becomes 3, the number at which Enm_HitReaction also treats an actor as finished.
void Enm_BlastTest(ActorRecord* a) {
  if (Sob_BlastCount() == 0) return;
  if (!(a->kind & 0x01) || a->state == 5 || a->state == 21 || a->state == 22) return;
  const uint8_t objects = Sob_ObjectCount();
  for (uint8_t i = 0; i < objects; ++i) {
    const float* s = Sob_BlastSphere(i);
    if (s && Enm_InBlastSphere(a, s)) {
      a->blast = i;
      a->hits = 3;
      Enm_CaughtInBlast(a, s);
    }
  }
}

// The sphere is x, y, z and radius, but the test is a circle on the ground: the heights must be
// exactly equal. Squares are compared as whole numbers, so dx = dz = 1.5 counts 2 + 2 and is
// within radius 2, although the exact sum is 4.5.
bool Enm_InBlastSphere(const ActorRecord* a, const float s[4]) {
  // A sphere of radius 0 is no live explosion.
  if (s[3] == 0.0f || s[1] != a->position[1]) return false;
  const float dx = a->position[0] - s[0], dz = a->position[2] - s[2];
  const float reach = static_cast<float>(P3d_FloatToInt(dx * dx)) + static_cast<float>(P3d_FloatToInt(dz * dz));
  return reach <= static_cast<float>(P3d_FloatToInt(s[3] * s[3]));
}

void Enm_CaughtInBlast(ActorRecord* a, const float s[4]) {
  std::memcpy(a->position, a->rootPosition, sizeof a->position);
  // The angle points from the blast to the actor, so the velocity drives the body outward while
  // the heading, half a turn off, faces it the same way.
  const uint16_t angle = Mth_Atan2(a->rootPosition[2] - s[2], a->rootPosition[0] - s[0]);
  a->heading = static_cast<int16_t>(angle - 0x8000);
  a->velocity[0] = 0.1f * Mth_Sin(angle);
  a->velocity[1] = 0.2f;
  a->velocity[2] = 0.1f * Mth_Cos(angle);
  a->motionRequest = 58;
  Enm_DropWeapon(a);
  a->firing = a->shootable = a->lookMode = 0;
  a->previousState = a->state;
  a->status |= kActorInBlast;
  setState(a, 21);
}

// --- The behaviours --------------------------------------------------------------------------------------

// 0: read the first step; an innocent cries out.
void Enm_Appear(ActorRecord* a) {
  Enm_NextStep(a);
  if (a->kind != 0) return;
  static constexpr int32_t kBodies[5] = {58, 59, 62, 63, 66};
  static constexpr uint32_t kCries[6] = {0xA0113EFF, 0xA0113DFF, 0xA0114BFF, 0xA01122FF, 0xA0114AFF, 0xA01123FF};
  Wave_Request(cryOf(a, kBodies, kCries));
}

// 1: aim while the camera turns to the actor.
void Enm_Aim(ActorRecord* a) {
  Enm_LookAtCamera(a);
  startAim(a);
  Enm_PaceMotion(a, 25);
  if (!a->firing && a->aimFrames > 0) --a->aimFrames;
  if (!ended(a)) return;
  const RailCamera& c = g_RailCamera;
  if ((isLockTarget(a) && a->firing && c.mode == 2) || (!a->firing && c.mode == 0 && a->aimFrames == 0)) {
    // The remainder and speed belong to the finished motion and would make the next one skip
    // frames.
    a->motionPacer = 0;
    a->motionSpeed = 0;
    Enm_NextStep(a);
  }
}

// 2: fire; the shot lands the frame after the muzzle flash.
void Enm_Fire(ActorRecord* a) {
  if (a->flashTimer == 3) Enm_ShootPlayers(a, 1);
  if (ended(a)) {
    a->previousState = 2;
    a->motionRequest = a->motion;
  }
}

// 3: the hit reaction.
void Enm_HitReaction(ActorRecord* a) {
  a->heading = a->fallHeading;
  // Saved before the field is cleared below, since the list search still needs it.
  const uint8_t part = a->hitPart;
  a->firing = 0;
  ++a->hits;
  a->motionSpeed = 0;
  a->hitPart = 0;
  a->shardRequest = 1;
  if (a->itemKind != 0) {
    Itm_Spawn(a->itemKind, a->rootPosition[0], a->rootPosition[1], a->rootPosition[2]);
    // Cleared so that a second hit does not release the item again.
    a->itemKind = 0;
  }
  if (!(a->drawFlagsA & 0x80)) a->drawFlagsA &= 0x40;
  if (Enm_InnocentHit(a)) return;
  detachMarker(a);
  if (a->kind == 0x04) {
    Enm_GormHit(a);
    return;
  }
  if (a->kind == 0x08) {
    Enm_VarkHit(a);
    return;
  }
  a->lookMode = 0;
  // States 15 to 17 are the jump, drop and hop, so the actor may be off the ground; the stagger of
  // state 24 brings it down to the floor, and this overrides any death style.
  if (a->previousState >= 15 && a->previousState <= 17) {
    a->status |= kActorSpecialFall;
    a->motionRequest = 45;
    a->shootable = 0;
    a->state = 24;
    Enm_DropWeapon(a);
  } else if (a->deathStyle != 0) {
    Enm_SpecialDeath(a);
    return;
  } else if (a->fixedDeath != 0) {
    // fixedDeath counts from 1; values above 6 use the first entry.
    const uint8_t* d = kFixedDeaths[a->fixedDeath <= 6 ? a->fixedDeath - 1 : 0];
    a->shootable = 0;
    a->state = 5;
    a->status |= kActorGoingDown;
    a->motionRequest = d[0];
    a->mirrored = d[1];
  } else if (a->hits >= 3) {
    Enm_DropWeapon(a);
    a->status |= kActorGoingDown;
    a->motionRequest = 54;
    a->state = 5;
  } else {
    const ReactionRow* row = nullptr;
    if (a->reactionTable <= 1) {
      // The count was just raised and 3 or more went to the branch above, so it is 1 or 2 here and
      // selects list row 0 or 1.
      for (const ReactionRow* r = kReactionLists[a->hits - 1][a->reactionTable]; r->part != kRowsEnd; ++r) {
        if (r->part == part) {
          row = r;
          break;
        }
      }
    }
    if (row) {
      // A hit on the hand that holds the weapon loses it even when the actor stays up. The rows
      // for parts 4 and 7 lead to state 4, so the drop below does not repeat this one.
      if ((part == 4 && a->weaponHands == 1) || (part == 7 && a->weaponHands == 2)) Enm_DropWeapon(a);
      a->motionRequest = row->motion;
      a->state = row->state;
      a->mirrored = row->mirrored;
      if (row->state == 4) a->status |= kActorStruck;
      if (row->state == 5) {
        a->status |= kActorGoingDown;
        Enm_DropWeapon(a);
      }
    } else {
      a->status |= kActorStruck;
      a->motionRequest = 42;
      a->state = 4;
    }
  }
  Enm_SetBehaviour(a);
}

// 4: struck; past frame 17 the actor goes down.
void Enm_Struck(ActorRecord* a) {
  Enm_FollowObject(a);
  if (a->frame > 17 || ended(a)) {
    a->shootable = 0;
    a->motionSpeed = 0;
    a->status |= kActorGoingDown;
    setState(a, 5);
  }
}

// 5: down: the motion plays out over 40 frames, then the body blinks and is gone.
void Enm_Down(ActorRecord* a) {
  a->shootable = 0;
  Enm_PaceMotion(a, 40);
  if (ended(a)) Enm_DyingBlink(a);
  Enm_FollowObject(a);
  detachMarker(a);
}

// 6: riding a stage object, with the aim marker attached once.
void Enm_Ride(ActorRecord* a) {
  Enm_FollowObject(a);
  if (!a->markerOn) {
    Mark_Attach(&a->rootPosition[0], &a->rootPosition[1], &a->rootPosition[2], 1);
    a->markerOn = 1;
  }
}

// 7: play the motion, then the next step.
void Enm_Play(ActorRecord* a) {
  if (ended(a)) Enm_NextStep(a);
}

// 8: the pending entry is done; on to state 7, or 9 on a stage object.
void Enm_Settle(ActorRecord* a) {
  if (a->frame != 1) return;
  if (PendingEnemy* p = pendingOf(a)) p->state = 0;
  if (a->stageObject != kSlotNone) {
    setState(a, 9);
    Enm_FollowObject(a);
  } else {
    setState(a, 7);
  }
}

// 9: ride on; gone with the object.
void Enm_RideOn(ActorRecord* a) {
  Enm_FollowObject(a);
  if (ended(a)) Enm_NextStep(a);
  if (a->stageObject != kSlotNone && Sob_IsActive(a->stageObject) == 0) freeSlot(a, false);
}

// 10: wait the aim time.
void Enm_Wait(ActorRecord* a) {
  Enm_PaceMotion(a, a->aimFrames);
  if (ended(a)) {
    a->motionPacer = 0;
    Enm_NextStep(a);
  }
}

// 11: aim in a loop until the camera tracks the actor.
void Enm_AimLoop(ActorRecord* a) {
  Enm_LookAtCamera(a);
  startAim(a);
  if (ended(a)) a->motionRequest = a->motion;
  if (isLockTarget(a) && g_RailCamera.mode == 2) Enm_NextStep(a);
}

// 12: aim paced to the aim time while the camera turns.
void Enm_AimPaced(ActorRecord* a) {
  Enm_LookAtCamera(a);
  startAim(a);
  if (isLockTarget(a)) Enm_PaceMotion(a, a->aimFrames);
  if (ended(a)) {
    Enm_NextStep(a);
    a->firing = 0;
    a->markerWanted = 0;
    a->motionSpeed = 0;
  }
}

// 13: pop out and throw; gone again unless shot, at most three times.
void Enm_PopOut(ActorRecord* a) {
  Enm_LookAtCamera(a);
  if (a->frame == 15 && a->throwWeapon == 0) {
    a->throwWeapon = 1;
    Thr_Fire(a);
  }
  if (ended(a) && a->throwWeapon == 0) {
    PendingEnemy* p = pendingOf(a);
    freeSlot(a, false);
    if (p) {
      ++p->appearances;
      if (p->appearances >= 3) p->state = 0;
    }
  }
}

// 14: a throw or a swing that strikes the players.
void Enm_Throw(ActorRecord* a) {
  if (a->frame == 33) Enm_ShootPlayers(a, a->weaponHands == 1 ? 8 : 4);
  if (ended(a)) Enm_NextStep(a);
}

// 15: jump down to the floor.
void Enm_Jump(ActorRecord* a) {
  if (a->frame == 1 && a->motionPhase == 1) {
    a->velocity[0] = -0.05f * Mth_Sin(static_cast<uint16_t>(a->heading));
    a->velocity[1] = 0.12f;
    a->velocity[2] = -0.05f * Mth_Cos(static_cast<uint16_t>(a->heading));
    a->acceleration[1] = -0.011977778f;
    a->stageObject = kSlotNone;
  }
  a->velocity[1] += a->acceleration[1];
  for (int k = 0; k < 3; ++k) a->position[k] += a->velocity[k];
  if (a->position[1] <= a->floorY) {
    a->position[1] = a->floorY;
    a->velocity[0] = a->velocity[1] = a->velocity[2] = 0;
    Enm_NextStep(a);
  }
}

// 16: drop to the floor.
void Enm_Drop(ActorRecord* a) {
  if (a->frame == 1 && a->motionPhase == 1) {
    a->velocity[1] = 0;
    a->acceleration[1] = -0.013066667f;
    a->stageObject = kSlotNone;
  }
  a->velocity[1] += a->acceleration[1];
  a->position[1] += a->velocity[1];
  if (a->position[1] <= a->floorY) {
    a->position[1] = a->floorY;
    a->velocity[1] = 0;
    Enm_NextStep(a);
  }
}

// 17: hop, onto something as high as the floor or back down where it started.
void Enm_Hop(ActorRecord* a) {
  if (a->frame == 1 && a->motionPhase == 1) {
    a->hopStartY = a->position[1];
    a->hopAbove = 0;
    a->velocity[0] = -Mth_Sin(static_cast<uint16_t>(a->heading)) / 16;
    a->velocity[1] = 0.24f;
    a->velocity[2] = -Mth_Cos(static_cast<uint16_t>(a->heading)) / 16;
    a->acceleration[1] = -0.013066667f;
  }
  a->velocity[1] += a->acceleration[1];
  for (int k = 0; k < 3; ++k) a->position[k] += a->velocity[k];
  if (a->velocity[1] > 0) {
    if (a->position[1] >= a->floorY) a->hopAbove = 1;
    return;
  }
  if (a->hopAbove && a->position[1] <= a->floorY) {
    a->position[1] = a->floorY;
    a->floorY = a->hopStartY;
  } else if (a->position[1] <= a->hopStartY) {
    a->position[1] = a->hopStartY;
  } else {
    return;
  }
  a->velocity[0] = a->velocity[1] = a->velocity[2] = 0;
  Enm_NextStep(a);
}

// 18: move with the motion.
void Enm_Move(ActorRecord* a) {
  Enm_LookAtCamera(a);
  if (ended(a)) Enm_NextStep(a);
}

// 19: move paced to 18 frames.
void Enm_MovePaced(ActorRecord* a) {
  Enm_LookAtCamera(a);
  Enm_PaceMotion(a, 18);
  if (ended(a)) Enm_NextStep(a);
}

// 20: leave at the end of the script.
void Enm_Leave(ActorRecord* a) {
  a->firing = 0;
  if (!ended(a)) return;
  if (a->script && !(a->script[0] == 0xFF && a->script[1] == 0xFF)) {
    Enm_NextStep(a);
    return;
  }
  PendingEnemy* p = pendingOf(a);
  freeSlot(a, true);
  if (p) ++p->appearances;
  detachMarker(a);
}

// 21: thrown through the air by an explosion.
void Enm_InBlast(ActorRecord* a) {
  a->velocity[1] -= 0.0141555555f;
  for (int k = 0; k < 3; ++k) a->position[k] += a->velocity[k];
  a->pitch = static_cast<int16_t>(a->pitch - 1536);
  // Height is judged by the root, since the tumbling motion moves the body away from position;
  // position then takes over the root so the landing motion starts in the right place.
  if (a->rootPosition[1] <= a->floorY) {
    std::memcpy(a->position, a->rootPosition, sizeof a->position);
    a->motionRequest = 55;
    a->status |= kActorGoingDown;
    a->pitch = 0;
    setState(a, 5);
  } else if (ended(a)) {
    a->motionRequest = 58;
  }
}

// 22: released: the entry is done, the actor rides on.
void Enm_Release(ActorRecord* a) {
  a->shootable = 0;
  if (PendingEnemy* p = pendingOf(a)) p->state = 0;
  Enm_FollowObject(a);
  setState(a, 9);
}

// 23: blown away and tumbling down (death style 1).
void Enm_BlownAway(ActorRecord* a) {
  bool flying = a->motion == 58 || a->motionRequest == 58;
  if (flying) {
    Enm_FlightStep(a);
    if (ended(a) && a->motionRequest == 0) a->motionRequest = 58;
  } else if (a->motion == 57 && ended(a)) {
    if (a->stageObject != kSlotNone) {
      // Off the object its heading no longer applies, so it is folded into the actor's own before
      // the link is cut.
      a->heading = static_cast<int16_t>(a->heading + Sob_Heading(a->stageObject));
      a->stageObject = kSlotNone;
    }
    a->motionRequest = 58;
    a->pitch = static_cast<int16_t>(0xC000);
    // The flight takes over the last root movement of motion 57, so the body leaves it without a
    // break in speed; sideways it keeps 0.6 of it.
    a->velocity[0] = 0.6f * a->rootDelta[0];
    a->velocity[1] = a->rootDelta[1];
    a->velocity[2] = 0.6f * a->rootDelta[2];
    Enm_FlightSpin(a);
    a->spin[2] = 946;
    Enm_FlightStep(a);
    flying = true;
  }
  // Looks one step ahead so that the body is stopped before it would sink below the floor. A drop
  // of at least 3.1 lands with motion 55, a shorter one with 56: from 5 to 0 is 55, from 2 to 0 is
  // 56.
  if (flying && a->position[1] + a->velocity[1] < a->floorY) {
    a->status |= kActorGoingDown;
    a->pitch = 0;
    a->position[1] = a->floorY;
    Wave_Request(0xA01110FFu);
    a->motionRequest = a->floorY + 3.1f <= a->fallStartY ? 55 : 56;
    setState(a, 5);
  }
}

// 24: a stagger into the air and down (death style 2).
void Enm_Stagger(ActorRecord* a) {
  // Runs once, when motion 45 has been taken up; the request for 46 set here blocks a repeat. No
  // movement is applied until 46 is playing.
  if (a->motion == 45 && a->motionRequest == 0) {
    a->acceleration[0] = a->acceleration[2] = 0;
    a->acceleration[1] = -0.016333334f;
    a->velocity[1] = 0.04f;
    a->motionRequest = 46;
    a->velocity[0] = 0.05f * Mth_Sin(static_cast<uint16_t>(a->fallHeading));
    a->velocity[2] = 0.05f * Mth_Cos(static_cast<uint16_t>(a->fallHeading));
    a->pitch = 0;
    std::memcpy(a->position, a->rootPosition, sizeof a->position);
    return;
  }
  if (a->motion != 46) return;
  integrate(a);
  if (a->floorY + 0.08f >= a->rootPosition[1]) {
    std::memcpy(a->position, a->rootPosition, sizeof a->position);
    a->status |= kActorGoingDown;
    a->motionRequest = 47;
    setState(a, 5);
  } else if (ended(a)) {
    a->motionRequest = 46;
  }
}

// 25: thrown back, bouncing off what it meets (death style 3).
void Enm_ThrownBack(ActorRecord* a) {
  integrate(a);
  // Taken before the bounce below, so an actor that bounces and lands in the same step still uses
  // landing motion 39.
  const bool first = a->motion == 53 || a->motionRequest == 53;
  if (first) {
    if (a->pitch < 0) a->pitch = static_cast<int16_t>(a->pitch + a->spin[1]);
    if (Enm_TouchesTarget(a)) {
      // Rebounds with half the horizontal speed and a push downward. The new spin step of 0x600
      // then tips the pitch from level past a quarter turn in 11 steps, where the test below stops
      // it.
      a->velocity[0] = -a->velocity[0] / 2;
      a->velocity[2] = -a->velocity[2] / 2;
      a->velocity[1] = -0.06f;
      a->spin[1] = 0x600;
      a->motionRequest = 58;
    }
  } else if (a->motion == 58 && a->pitch > -0x4000) {
    a->pitch = static_cast<int16_t>(a->pitch - a->spin[1]);
  }
  if (a->position[1] <= a->floorY) {
    a->motionRequest = first ? 39 : 56;
    a->position[0] = a->rootPosition[0];
    a->position[1] = a->floorY;
    a->position[2] = a->rootPosition[2];
    a->status |= kActorGoingDown;
    a->pitch = 0;
    setState(a, 5);
  }
}

}  // namespace lorv
