/*
 * Steps the large stage objects of the last fight. Each set-up function installs a step function
 * as the object's handler. The steps of the car and of SKAR's body walk through stages kept in
 * scrollX, read commands from a table, hold the current one in shotProof, build the part matrices
 * and then deal with hits. The boss actors start them through g_VehicleStartCounter and
 * g_BodyStartFlag and learn from shotProof that they are beaten. The smaller props follow the
 * course position or other objects, and the closing scene runs one object's crash before it
 * changes the game mode.
 */
#include "lorvantis/game/climax.h"

#include <cmath>
#include <cstring>

#include "content/lorvantis/object_data.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/tscroll.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/bosses.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/object_steps.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/spawn.h"
#include "lorvantis/game/system.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/effects.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/game/items.h"
#include "lorvantis/game/markers.h"
#include "lorvantis/game/scoring.h"
#include "lorvantis/game/targets.h"
#include "lorvantis/game/thrown.h"

namespace lorv {

// 0 until the BOSS timeline sets it to 1; carStep then counts it up while the car waits, and the
// crumbling structure starts as soon as it is not 0.
uint8_t g_VehicleStartCounter = 0;
uint8_t g_BodyStartFlag = 0;
// Armour left, indexed by the kArmour constants. carStep fills it with 20 for each gun, 10 for the
// turret and 60 for the hull.
uint8_t g_CarArmour[4] = {0, 0, 0, 0};
float g_CarStrafeDistance = 0;
// Step counter of the command in progress, shared by the car and SKAR's body. Some commands count
// it up and others down, so each change of command has to set it afresh.
uint8_t g_ClimaxStep = 0;
uint8_t g_CarFireCountdown = 0;
// The right gun's muzzle, rewritten by carMatrices on each step. The marker is attached by the
// addresses of these three floats, so it follows the gun and they must stay in place.
float g_CarAimPoint[3] = {0, 0, 0};
int16_t g_CarAimHeading = 0;
// Hits on the right gun still needed to break off command 18.
uint8_t g_CarShotsToStop = 0;
uint8_t g_BossThrowsInFlight = 0;
uint8_t g_SkarThrowsInFlight = 0;
// Frames left of the body's present flight, and half of its whole length, at which Sob_SkarMove
// turns from speeding up to slowing down.
int16_t g_SkarMoveFrames = 0, g_SkarHalfTime = 0;
int16_t g_SkarPendingShots = 0;
int16_t g_SkarScreen[2] = {0, 0};
uint8_t g_BossSceneFrame = 0;

namespace {

namespace cl = content::lorvantis;

constexpr float kGravity = 0.0108888885f;
int16_t s16(int32_t v) { return static_cast<int16_t>(v); }
uint16_t course() { return Sob_Course(); }
const cl::ClimaxArt& art() { return *cl::g_ClimaxArt; }
bool twoPlayers() { return g_Player1.state == kPlayerPlaying && g_Player2.state == kPlayerPlaying; }
// Whatever is not 2 counts as player 1, including a shooter that was never set.
PlayerRecord* shooterOf(const StageObject* o) { return o->shooter == 2 ? &g_Player2 : &g_Player1; }

ActorRecord* actorOfKind(uint8_t kind) {
  for (ActorRecord& a : g_Actors) {
    if (a.active && a.kind == kind) return &a;
  }
  return nullptr;
}
ActorRecord* linked(const StageObject* o) { return o->linkedActor < kActorSlots ? &g_Actors[o->linkedActor] : nullptr; }

// The climax's numbers are the roof's: a point of the roof in the street, the roof's
// x and z of an object, its heights, and a heading of the roof in the street.
void roofPoint(float x, float y, float z, float* out) { cl::climaxPoint(art().roof, x, y, z, out); }
float roofY(float y) { return art().roof.origin[1] + y; }
void roofLocal(const StageObject* o, float* x, float* z) { cl::climaxLocal(art().roof, o->position, x, z); }
int16_t roofHeading(int32_t h) { return s16(h + art().roof.yaw); }

void drawModelAt(uint32_t number, const AffineMatrix* m) {
  const ModelHeader* model = Ldr_Model(number);
  if (!model) return;
  Mst_Push();
  Mst_Multiply(m);
  P3d_DrawModel(model);
  Mst_Pop();
}

// --- The armoured car --------------------------------------------------------------------------------------
// The car's part models, changed as it is damaged: a descriptor of its own over the
// kind's part offsets, angles and spheres.
uint16_t g_CarModels[11];
StageObjectDescriptor g_CarDescriptor;
AffineMatrix g_CarWeaponMatrices[cl::kCarWeapons];
uint8_t g_CarWeaponFlash = 0xFF;  // the weapon group drawn white once (0 left gun, 1 right gun)
uint16_t g_CarWeaponModels[cl::kCarWeapons];

constexpr int kCarHull = 0, kCarTurret = 1, kCarLeftGun = 2, kCarRightGun = 3;

void carIntact(StageObject* o) {
  // The kind's descriptor is copied so that its model list can point at g_CarModels; from then on,
  // writing a number there changes the part's look for this car alone. Without a kind the copy is
  // empty, and the shot test then finds no spheres.
  const StageObjectDescriptor* kind = Sob_Descriptor(58);
  for (int i = 0; i < 10; ++i) g_CarModels[i] = art().carParts[i];
  g_CarModels[10] = cl::kObjectModelEnd;
  g_CarDescriptor = kind ? *kind : StageObjectDescriptor{};
  g_CarDescriptor.models = g_CarModels;
  o->descriptor = &g_CarDescriptor;
  o->partCount = 10;
  for (int i = 0; i < cl::kCarWeapons; ++i) g_CarWeaponModels[i] = art().carWeapons[i];
}

void carMatrices(StageObject* o) {
  Mst_PushIdentity();
  Mst_Translate(o->position[0], o->position[1], o->position[2]);
  Mst_RotateZ(static_cast<uint16_t>(o->angles[2]));
  Mst_RotateY(static_cast<uint16_t>(o->angles[1]));
  Mst_RotateX(static_cast<uint16_t>(o->angles[0]));
  Mst_Get(&o->partMatrix[kCarHull]);
  // Turret on the hull, the gun arms on the turret, the wheels on the hull.
  for (int n = 1; n < 10; ++n) {
    // Each part starts from its parent's finished matrix, so the turret, part 1, must come before
    // the guns, parts 2 and 3, and the weapons must wait until all parts are done.
    Mst_Load(&o->partMatrix[n == kCarLeftGun || n == kCarRightGun ? kCarTurret : kCarHull]);
    Mst_Translate(o->partOffset[n][0], o->partOffset[n][1], o->partOffset[n][2]);
    Mst_RotateY(static_cast<uint16_t>(o->partAngles[n][1]));
    Mst_RotateX(static_cast<uint16_t>(o->partAngles[n][0]));
    Mst_RotateZ(static_cast<uint16_t>(o->partAngles[n][2]));
    Mst_Get(&o->partMatrix[n]);
  }
  for (int w = 0; w < cl::kCarWeapons; ++w) {
    Mst_Load(&o->partMatrix[art().carWeaponPart[w]]);
    Mst_Translate(art().carWeaponOffsets[w][0], art().carWeaponOffsets[w][1], art().carWeaponOffsets[w][2]);
    Mst_Get(&g_CarWeaponMatrices[w]);
  }
  // The muzzle of the right gun is the aim point.
  Mst_Load(&o->partMatrix[kCarRightGun]);
  Mst_Translate(0.25f, 0.12f, 0);
  Mst_GetPosition(&g_CarAimPoint[0], &g_CarAimPoint[1], &g_CarAimPoint[2]);
  Mst_Pop();
}

void spinWheels(StageObject* o, int16_t speed) {
  for (int n = 4; n <= 9; ++n) o->partAngles[n][0] = s16(o->partAngles[n][0] + speed);
}

// A turn toward a heading by 691 a frame, the turret turning back by as much; true
// when it is reached.
bool carTurnTo(StageObject* o, int16_t target) {
  // The 16-bit difference wraps, so the car turns the shorter way. A quarter turn of 16384 takes
  // 23 steps of 691, leaving 491, and the 24th call lands on the target. The turret takes the
  // opposite change and so keeps its direction in the world.
  const int16_t diff = s16(target - o->angles[1]);
  const int16_t stepBy = diff > 0 ? 691 : -691;
  if (diff > -691 && diff < 691) {
    o->partAngles[kCarTurret][1] = s16(o->partAngles[kCarTurret][1] - diff);
    o->angles[1] = target;
    return true;
  }
  o->angles[1] = s16(o->angles[1] + stepBy);
  o->partAngles[kCarTurret][1] = s16(o->partAngles[kCarTurret][1] - stepBy);
  spinWheels(o, stepBy > 0 ? 1271 : -1271);
  return false;
}

void carAimTurret(StageObject* o) {
  g_CarAimHeading = Sob_FaceCamera(o);
  o->partAngles[kCarTurret][1] = s16(g_CarAimHeading - o->angles[1]);
}

void endCommand(StageObject* o) {
  o->shotProof = 0;
  g_ClimaxStep = 0;
}

void carNextCommand(StageObject* o) {
  // The script place is kept in scrollX as 100 plus the index. An index out of range, or the
  // closing 255, starts the list again.
  const uint8_t* list = art().carCommands;
  int32_t index = static_cast<int32_t>(o->scrollX) - 100;
  if (index < 0 || index >= art().carCommandCount || list[index] == 255) index = 0;
  uint8_t command = list[index];
  int32_t next = index + 1;
  // These two commands carry a signed byte, the target x on the roof, so the place moves on by
  // two. Only the distance comes from it; the direction is fixed by the command itself.
  if (command == 13 || command == 14) {
    const int8_t target = static_cast<int8_t>(list[index + 1]);
    float x, z;
    roofLocal(o, &x, &z);
    g_CarStrafeDistance = std::fabs(static_cast<float>(target) - x);
    next = index + 2;
  }
  o->scrollX = static_cast<float>(100 + next);
  g_ClimaxStep = 0;
  // Without a turret the turning, strafing and shaking commands become command 21, a pause that
  // counts 20 frames down. The script place has already moved on, argument included, so the list
  // stays in step.
  if (g_CarArmour[kArmourTurret] == 0 && ((command >= 10 && command <= 14) || command == 22)) {
    command = 21;
    g_ClimaxStep = 20;
  }
  o->shotProof = command;
  if (command >= 10 && command <= 12) Sob_Sound(53);
}

void carCommand(StageObject* o) {
  ActorRecord* boss = linked(o);
  switch (o->shotProof) {
    case 10:
      if (carTurnTo(o, roofHeading(0x4000))) endCommand(o);
      break;
    case 11:
      if (carTurnTo(o, roofHeading(0xC000))) endCommand(o);
      break;
    case 12:
      if (carTurnTo(o, roofHeading(0x8000))) endCommand(o);
      break;
    case 13:
    case 14: {
      // Along the roof's x.
      const float step = o->shotProof == 13 ? -0.07f : 0.07f;
      float x, z, to[3];
      roofLocal(o, &x, &z);
      // roofPoint adds the roof's height again, so it is taken off the y first. Only x and z are
      // copied back, which keeps the car's height exactly as it was.
      roofPoint(x + step, o->position[1] - art().roof.origin[1], z, to);
      o->position[0] = to[0];
      o->position[2] = to[2];
      spinWheels(o, o->shotProof == 13 ? -1271 : 1271);
      carAimTurret(o);
      g_CarStrafeDistance -= 0.07f;
      // The distance is used up in steps of 0.07, so a strafe of 1.0 takes 15 steps and may
      // overshoot by less than one step.
      if (g_CarStrafeDistance <= 0) endCommand(o);
      break;
    }
    case 17: {
      if (g_BossThrowsInFlight) {
        // The volley waits for the last one: the script steps back.
        o->scrollX -= 1.0f;
        endCommand(o);
        break;
      }
      // With the left gun in working order the volley is 3 throws, or 5 against two players;
      // without it, a single one. Command 19 follows at once and does not come from the script.
      int n = g_CarArmour[kArmourLeftGun] ? (twoPlayers() ? 5 : 3) : 1;
      for (int i = 0; i < n; ++i) Thr_LaunchFromObject(o);
      o->shotProof = 19;
      g_ClimaxStep = 0;
      break;
    }
    case 18:
      if (!g_CarArmour[kArmourRightGun]) {
        endCommand(o);
        break;
      }
      // The first shot comes on the 65th call and the next ones every 41 calls. The command has no
      // end of its own: it stops when hits on the gun turn it into command 20, when the gun's
      // armour is gone or when the car is destroyed.
      if (g_ClimaxStep == 0) {
        g_ClimaxStep = 1;
        Mark_Attach(&g_CarAimPoint[0], &g_CarAimPoint[1], &g_CarAimPoint[2], 60);
        g_CarShotsToStop = static_cast<uint8_t>(twoPlayers() ? 5 : 3);
        g_CarFireCountdown = 65;
      }
      if (g_CarFireCountdown) --g_CarFireCountdown;
      if (g_CarFireCountdown == 0) {
        if (boss) {
          boss->bossTargets = 3;
          Enm_ShootPlayers(boss, 1);
        }
        g_CarFireCountdown = 41;
      }
      break;
    case 19: {
      // Two kicks of 1820 swing the turret away, then it comes back by 910 a frame to the aim
      // heading, taken relative to the hull. From 3640 off, four steps bring it back and the fifth
      // call finds it there and ends the command.
      if (g_ClimaxStep < 2) {
        o->partAngles[kCarTurret][1] = s16(o->partAngles[kCarTurret][1] + 1820);
        ++g_ClimaxStep;
        break;
      }
      const int16_t relative = s16(g_CarAimHeading - o->angles[1]);
      const int16_t diff = s16(relative - o->partAngles[kCarTurret][1]);
      if (diff > -910 && diff < 910) {
        o->partAngles[kCarTurret][1] = relative;
        endCommand(o);
      } else {
        o->partAngles[kCarTurret][1] = s16(o->partAngles[kCarTurret][1] + (diff > 0 ? 910 : -910));
      }
      break;
    }
    case 20:
      // The gun stays pitched at 3640 for 14 calls, then drops by 256 a call: 14 more calls bring
      // it to 56, and the next sets 0 and ends the command.
      if (g_ClimaxStep < 14) {
        o->partAngles[kCarRightGun][0] = 3640;
        ++g_ClimaxStep;
      } else if (o->partAngles[kCarRightGun][0] > 256) {
        o->partAngles[kCarRightGun][0] = s16(o->partAngles[kCarRightGun][0] - 256);
      } else {
        o->partAngles[kCarRightGun][0] = 0;
        endCommand(o);
      }
      break;
    case 21:
      if (g_ClimaxStep) {
        --g_ClimaxStep;
      } else {
        endCommand(o);
      }
      break;
    case 22:
    case 23:
    case 24: {
      const uint8_t frames = o->shotProof == 24 ? 26 : 30;
      // The direction flips every four steps in commands 22 and 24, while 23 alternates on every
      // step. Its yaw is not reset at the end, so the 30 steps have to stay even: 15 times +80 and
      // 15 times -80 cancel out.
      const bool up = (g_ClimaxStep / 4) % 2 == 0;
      if (o->shotProof == 22) {
        o->partAngles[kCarTurret][0] = s16(o->partAngles[kCarTurret][0] + (up ? 64 : -64));
      } else if (o->shotProof == 23) {
        o->partAngles[kCarTurret][1] = s16(o->partAngles[kCarTurret][1] + (g_ClimaxStep & 1 ? -80 : 80));
        o->partAngles[kCarTurret][0] = s16(o->partAngles[kCarTurret][0] + (g_ClimaxStep & 1 ? -32 : 32));
      } else {
        o->partAngles[kCarLeftGun][0] = s16(up ? 1536 : -1536);
      }
      if (++g_ClimaxStep >= frames) {
        o->partAngles[kCarTurret][0] = 0;
        o->partAngles[kCarLeftGun][0] = 0;
        endCommand(o);
      }
      break;
    }
    default: endCommand(o); break;
  }
}

void carBurst(StageObject* o, int part, float size, bool second) {
  // The burst appears at the part's origin as carMatrices last placed it, which is why carStep
  // builds the matrices before it takes a hit.
  const float* t = &o->partMatrix[part].m[kMatrixT];
  if (second) {
    Efx_Burst2Spawn(t[0], t[1], t[2], size);
  } else {
    Efx_BurstSpawn(t[0], t[1], t[2], size);
  }
}

void releaseAim() {
  Mark_Attach(&g_CarAimPoint[0], &g_CarAimPoint[1], &g_CarAimPoint[2], 0);
}

void carHit(StageObject* o) {
  ActorRecord* boss = linked(o);
  const uint8_t command = o->shotProof;
  // Hits are ignored before the boss's frame 250, during commands 19 and 20, and at codes of 100
  // and above, which are not commands.
  const bool counts = boss && boss->bossFrame >= 250 && command != 19 && command != 20 && command < 100;
  if (!counts) return;
  // The hit wears the car down whoever fired it; it counts among the shooter's hits
  // only while the shooter still plays (one whose life ran out in the step of the shot
  // had that shot left out of the shots).
  PlayerRecord* shooter = shooterOf(o);
  if (Plr_IsPlaying(shooter)) {
    ++shooter->hits;
    ++shooter->sceneHits;
  }
  uint8_t* a = g_CarArmour;
  switch (o->hitPart) {
    case kCarTurret:
      if (a[kArmourTurret] > 0) {
        --a[kArmourTurret];
        // Armour taken from the turret or a gun also wears down the hull. The three parts hold 10
        // + 20 + 20 = 50 of the hull's 60, so shooting off all of them leaves the hull at 10, just
        // where its heavy damage begins.
        if (a[kArmourHull]) --a[kArmourHull];
        if (a[kArmourTurret] == 0) {
          carBurst(o, kCarTurret, 3.0f, true);
          Sob_Sound(25);
          Sob_Sound(55);
          g_CarModels[kCarTurret] = art().carBrokenTurret;
          Sob_AwardPoints(5000, o->shooter);
        }
      }
      break;
    case kCarLeftGun:
      if (a[kArmourLeftGun] > 0) {
        --a[kArmourLeftGun];
        if (a[kArmourHull]) --a[kArmourHull];
        if (a[kArmourLeftGun] == 10) {
          carBurst(o, kCarLeftGun, 3.0f, false);
          Sob_Sound(25);
          g_CarModels[kCarLeftGun] = art().carDamagedGun[0];
        } else if (a[kArmourLeftGun] == 0) {
          carBurst(o, kCarLeftGun, 3.5f, false);
          Sob_Sound(25);
          g_CarModels[kCarLeftGun] = art().carBrokenGun[0];
          for (int w = 0; w < cl::kCarWeapons; ++w) {
            if (art().carWeaponPart[w] == kCarLeftGun) g_CarWeaponModels[w] = cl::kObjectModelEnd;
          }
          Sob_AwardPoints(5000, o->shooter);
        }
        g_CarWeaponFlash = 0;
      }
      break;
    case kCarRightGun:
      if (a[kArmourRightGun] > 0) {
        --a[kArmourRightGun];
        if (a[kArmourHull]) --a[kArmourHull];
        if (g_CarShotsToStop) --g_CarShotsToStop;
        // The limit is counted down by each hit on a gun that still has armour, but only a running
        // command 18 is broken off here. Command 20 follows, during which the car takes no hits.
        if (command == 18 && (g_CarShotsToStop == 0 || a[kArmourRightGun] == 0)) {
          carBurst(o, kCarRightGun, 2.0f, false);
          Sob_Sound(25);
          releaseAim();
          o->shotProof = 20;
          g_ClimaxStep = 0;
        }
        if (a[kArmourRightGun] == 0) {
          g_CarModels[kCarRightGun] = art().carBrokenGun[1];
          for (int w = 0; w < cl::kCarWeapons; ++w) {
            if (art().carWeaponPart[w] == kCarRightGun) g_CarWeaponModels[w] = cl::kObjectModelEnd;
          }
          Sob_AwardPoints(5000, o->shooter);
        }
        g_CarWeaponFlash = 1;
      }
      break;
    default:
      if (a[kArmourHull]) --a[kArmourHull];
      break;
  }
  // The test for the original hull model lets this happen only once, even if the hull stays at 10.
  // It also ends the turret's armour, after which carNextCommand replaces the car's moves with
  // pauses.
  if (a[kArmourHull] == 10 && g_CarModels[kCarHull] == art().carParts[kCarHull]) {
    carBurst(o, kCarHull, 5.0f, false);
    Sob_Sound(25);
    Sob_Sound(55);
    g_CarModels[kCarHull] = art().carHeavyHull;
    g_CarModels[kCarTurret] = cl::kObjectModelEnd == art().carBrokenTurret ? g_CarModels[kCarTurret] : art().carBrokenTurret;
    a[kArmourTurret] = 0;
  }
  // Enm_FinalBoss finds kCarDestroyed in shotProof and throws the rider off through fallOff, which
  // then moves scrollX on to 10000 or 10001.
  if (a[kArmourHull] == 0) {
    carBurst(o, kCarHull, 6.0f, false);
    Sob_Sound(25);
    for (int i = 0; i < 10; ++i) g_CarModels[i] = art().carWreck[i];
    for (uint16_t& w : g_CarWeaponModels) w = cl::kObjectModelEnd;
    o->shotProof = kCarDestroyed;
    for (int i = 0; i < 4; ++i) a[i] = 0;
    releaseAim();
    Sob_AwardPoints(10000, o->shooter);
  }
  o->flags |= kSobFlash;
  Sob_Sound(7);
  if (boss) Enm_FinalBossGaugeHit(boss);
}

// scrollX is the car's stage: 0 hidden and waiting, 1 set-up, 2 the climb, from 100 the command
// script, 10000 a wreck left standing, 10001 a wreck sinking in smoke and 10002 removed. At 10000
// none of the branches applies, so only the matrices and the weapons are still handled.
void carStep(StageObject* o) {
  if (ActorRecord* boss = actorOfKind(0x20)) g_BossThrowsInFlight = boss->throwsInFlight;
  const int32_t position = static_cast<int32_t>(o->scrollX);
  if (position == 0) {
    Sob_Hide(o, true);
    if (g_VehicleStartCounter >= 1) {
      if (g_VehicleStartCounter < 255) ++g_VehicleStartCounter;
      // The counter starts at 1 and grows by one a call, so the car sets off on the 28th call
      // after the timeline started it.
      if (g_VehicleStartCounter >= 29) {
        o->scrollX = 1;
        ActorRecord* boss = actorOfKind(0x20);
        o->linkedActor = boss ? boss->slot : 255;
      }
    }
  } else if (position == 1) {
    carIntact(o);
    o->floorY = roofY(87.75f);
    if (const ActorRecord* boss = linked(o)) o->hitPoints = static_cast<int8_t>(boss->bossLife);
    g_CarArmour[kArmourLeftGun] = 20;
    g_CarArmour[kArmourRightGun] = 20;
    g_CarArmour[kArmourTurret] = 10;
    g_CarArmour[kArmourHull] = 60;
    g_CarStrafeDistance = 0;
    g_ClimaxStep = 0;
    g_CarFireCountdown = 0;
    g_CarShotsToStop = 0;
    o->timer = 0;
    o->liveParts = 0x3FF;
    Sob_Hide(o, false);
    Sob_SetAlwaysRun(o, true);
    o->scrollX = 2;
  } else if (position == 2) {
    // Up the ramp, rocking along the roof's x, sparks flying at the roof's edge.
    float x, z, p[3];
    roofLocal(o, &x, &z);
    // The push of 0.03 one way is undone two frames later. Any rest is dropped at the top, where x
    // is set to the middle of the roof.
    if (o->timer % 4 == 0) x += 0.03f;
    if (o->timer % 4 == 2) x -= 0.03f;
    roofPoint(x, o->position[1] + 0.03f - art().roof.origin[1], z, o->position);
    for (const cl::CarSpark* s = art().carSparks; s->frame >= 0.0f; ++s) {
      if (static_cast<float>(o->timer) == s->frame) {
        roofPoint(s->x, 91.0f, 51.5f, p);
        Efx_FlashBackSpawn(p[0], p[1], p[2], s->size);
      }
    }
    ++o->timer;
    if (o->position[1] > roofY(90.3f)) {
      roofPoint(0, 90.3f, z, o->position);
      o->timer = 0;
      o->scrollX = 100;
    }
  } else if (position >= 100 && position < 10000) {
    if (o->shotProof == 0) carNextCommand(o);
    if (o->shotProof && o->shotProof < 100) carCommand(o);
  } else if (position == 10001) {
    o->position[1] -= 0.03f;
    ++o->timer;
    float x, z, p[3];
    roofLocal(o, &x, &z);
    const float dx[3] = {0, -1.0f, 1.5f};
    // Three smoke sources at different x offsets puff every 4, 5 and 6 frames, so they seldom fall
    // together.
    const int every[3] = {4, 5, 6};
    for (int i = 0; i < 3; ++i) {
      if (o->timer % every[i] == 0) {
        roofPoint(x + dx[i], 91.0f, z + 2, p);
        Efx_SmokeSpawn(p[0], p[1], p[2], 1.0f);
      }
    }
    if (o->position[1] <= roofY(87.25f)) {
      Sob_Hide(o, true);
      o->position[1] = roofY(87.25f);
      o->scrollX = 10002;
    }
  } else if (position >= 10002) {
    o->active = 0;
    return;
  }
  carMatrices(o);
  if (position >= 100 && position < 10000) {
    // The hit is taken before this frame's shot tests, because those write hitPart and shooter
    // anew. Player 1's gun is tested first, and player 2's only if that one misses, so a frame
    // leaves at most one shooter.
    if (Sob_TakeHit(o)) carHit(o);
    if (Sob_NearestSphereShotTest(&g_GunContexts[0], o)) {
      o->shooter = 1;
    } else if (Sob_NearestSphereShotTest(&g_GunContexts[1], o)) {
      o->shooter = 2;
    }
  }
  Sob_DrawCarWeapons();
}

}  // namespace

void Sob_ArmouredCar(StageObject* o) {
  o->scrollX = 0;
  o->handler = carStep;
  carStep(o);
}

void Sob_DrawCarWeapons() {
  StageObject* o = &g_StageObjects[0];
  if (!o->active || o->kind != 58 || g_VehicleStartCounter < 30 || (o->flags & kSobHidden)) return;
  for (int w = 0; w < cl::kCarWeapons; ++w) {
    if (g_CarWeaponModels[w] == cl::kObjectModelEnd) continue;
    const ModelHeader* model = Ldr_Model(g_CarWeaponModels[w]);
    if (!model) continue;
    Mst_Push();
    Mst_Multiply(&g_CarWeaponMatrices[w]);
    const uint8_t group = art().carWeaponPart[w] == kCarLeftGun ? 0 : 1;
    if (group == g_CarWeaponFlash) {
      Sob_DrawSilhouette(model);
    } else {
      P3d_DrawModel(model);
    }
    Mst_Pop();
  }
  g_CarWeaponFlash = 0xFF;
  if (o->shotProof == 18) {
    // The countdown picks one of four sight models, and each one lasts for four values of it.
    const uint32_t sight = art().aimSight[(g_CarFireCountdown / 4) % 4];
    if (const ModelHeader* model = Ldr_Model(sight)) {
      Mst_Push();
      Mst_Translate(g_CarAimPoint[0], g_CarAimPoint[1], g_CarAimPoint[2]);
      Mst_SetBaseView();
      Mst_Scale(4, 4, 4);
      P3d_DrawModel(model);
      Mst_Pop();
    }
  }
}

// --- SKAR's body ------------------------------------------------------------------------------------------------
// `scrollX` the script position, `scrollY` the command being carried out, `shotProof`
// the current command; the shots a command has still to fire in g_SkarPendingShots.

void Sob_ScreenToWorld(float x, float y, float* outX, float* outY, float* outZ) {
  // SKAR's screen plane: 18 world units to the screen's half width, 9.5 to its half
  // height, around the height 89.5, at z 10 (the third stage's last stop looks at it).
  *outX = 18.0f * x / 176.0f;
  *outY = 89.5f - 9.5f * y / 120.0f;
  *outZ = 10.0f;
}

int16_t Sob_FaceCamera(const StageObject* o) {
  const RailCamera& c = g_RailCamera;
  // The heading from the object to the camera, with the car using it as it is and other kinds
  // turned by half a circle, 0x8000.
  const uint16_t a = Mth_Atan2(c.z - o->position[2], c.x - o->position[0]);
  return s16(o->kind == 58 ? a : a - 0x8000);
}

void Sob_FlyTo(StageObject* o, float x, float y, float speed) {
  float t[3];
  Sob_ScreenToWorld(x, y, &t[0], &t[1], &t[2]);
  const float dx = t[0] - o->position[0], dy = t[1] - o->position[1], dz = t[2] - o->position[2];
  const float d = Mth_Sqrt(dx * dx + dy * dy + dz * dz);
  // The flight time comes from the distance and a speed in units a second at 30 frames. A pull of
  // 4d / (u * u) covers about half the way in half the time, and Sob_SkarMove then reverses it. A
  // distance of 10 at speed 5 gives 60 frames and a pull of 40 / 3600, about 0.011.
  const int32_t u = speed > 0 ? static_cast<int32_t>(30.0f * d / speed) : 0;
  for (float& v : o->velocity) v = 0;
  if (u <= 0) {
    // Already there (or no speed): no move.
    for (int k = 0; k < 3; ++k) o->acceleration[k] = 0;
    g_SkarMoveFrames = 0;
    g_SkarHalfTime = 0;
    return;
  }
  const float uu = static_cast<float>(u) * static_cast<float>(u);
  o->acceleration[0] = 4 * dx / uu;
  o->acceleration[1] = 4 * dy / uu;
  o->acceleration[2] = 4 * dz / uu;
  g_SkarMoveFrames = s16(u);
  g_SkarHalfTime = s16(u / 2);
}

void Sob_SkarMove(StageObject* o) {
  float v[3];
  Mst_Push();
  Mst_Multiply(&o->partMatrix[0]);
  Mst_GetPosition(&v[0], &v[1], &v[2]);
  Mst_Pop();
  // Behind the camera, or at depth 0, the division would make no sense, so the last screen place
  // is kept. skarDestruction reads that place to choose its bursts.
  if (v[2] > 0.0f) {
    const float k = g_Projection.focalLength / v[2];
    g_SkarScreen[0] = s16(P3d_MulToInt(v[0], k));
    g_SkarScreen[1] = s16(P3d_MulToInt(v[1], k));
  }
  if (g_SkarMoveFrames > 0) {
    // With 60 frames the half time is 30, so the pull is reversed on the 30th call, when 31 frames
    // are left.
    if (g_SkarMoveFrames == g_SkarHalfTime + 1) {
      for (float& a : o->acceleration) a = -a;
    }
    for (int k = 0; k < 3; ++k) {
      o->velocity[k] += o->acceleration[k];
      o->position[k] += o->velocity[k];
    }
    --g_SkarMoveFrames;
    o->angles[1] = Sob_FaceCamera(o);
    // The pitch follows the climb only while the body is rising or level; in a descent the last
    // pitch stays. The roll follows the sideways speed both ways.
    if (o->velocity[1] >= 0) o->angles[0] = s16(910 * (1 + P3d_FloatToInt(10 * o->velocity[1])));
    o->angles[2] = s16(P3d_FloatToInt(9000 * o->velocity[0]));
    return;
  }
  // With no flight in progress the body bobs, 15 frames up and 15 down, so it does not drift.
  o->position[1] += (o->timer % 30) < 15 ? 0.01f : -0.01f;
}

void Sob_SkarBurst(StageObject* o, int32_t point, float size, int32_t large) {
  // A point outside 1 to 5 means a random one, and then the size passed in is replaced too, by 4.0
  // to 7.9. Callers pass 0 to ask for this.
  if (point < 1 || point > 5) {
    point = 1 + static_cast<int32_t>(Rnd_Word() % 5);
    size = 4.0f + 0.1f * static_cast<float>(Rnd_Word() % 40);
  }
  const float* p = art().skarBurstPoints[point - 1];
  float x = p[0], y = p[1], z = p[2];
  Sob_PartPoint(&o->partMatrix[0], &x, &y, &z);
  if (large) {
    Efx_BurstSpawn(x, y, z, size);
  } else {
    Efx_Burst2Spawn(x, y, z, size);
  }
}

void Sob_SkarLauncherMatrix(const StageObject* o, int32_t side, AffineMatrix* out) { *out = o->partMatrix[side ? 4 : 3]; }

void Sob_DrawSkarLaunchers(StageObject* o) {
  // The counter runs down from 30, so the model number rises: 29 to 22 give model 0, 21 to 14
  // model 1, 13 to 6 model 2 and the rest model 3. At 30 the subtraction would go below zero,
  // hence the test.
  const uint8_t frame = static_cast<uint8_t>(g_ClimaxStep > 29 ? 0 : (29 - g_ClimaxStep) / 8);
  for (int side = 0; side < 2; ++side) {
    const ModelHeader* model = Ldr_Model(art().skarLaunchers[frame > 3 ? 3 : frame]);
    if (!model) continue;
    Mst_Push();
    Mst_Multiply(&o->partMatrix[side ? 4 : 3]);
    Mst_Translate(side ? 0.54f : -0.54f, -0.5f, 1.56f);
    Mst_RotateY(0x4000);
    Mst_Scale(4, 4, 4);
    P3d_DrawModel(model);
    Mst_Pop();
  }
}

namespace {

// The count of shots of commands 2-5: more with two players and with the boss
// overtime.
int16_t skarShots(int16_t n, int command) {
  // Two players add two shots to any command, while overtime counts only for commands 2 and 3.
  // Command 2 with 3 shots, two players and an overtime of 5500 comes to 3 + 2 + 1 + 1 + 3 = 10.
  if (twoPlayers()) n = s16(n + 2);
  if (command == 2 || command == 3) {
    if (g_BossOvertime > 1800) ++n;
    if (g_BossOvertime > 3600) ++n;
    if (g_BossOvertime > 5400) n = s16(n + (command == 3 ? 2 : 3));
  }
  return n;
}

// The number of words after a command. It has to agree with what skarReadCommand reads, or the
// next command would be taken from the middle of the arguments.
int32_t skarArgs(int16_t command) {
  switch (command) {
    case 1: return 3;
    case 2: return 1;
    case 3: return 4;
    case 4: return 1;
    case 5: return 4;
    case 8: return 2;
    default: return 0;
  }
}

void skarReadCommand(StageObject* o) {
  const int16_t* words = art().skarScript;
  int32_t i = static_cast<int32_t>(o->scrollX) - 100;
  if (i < 0 || i >= art().skarScriptWords) i = 0;
  // -1 closes the script and starts it again from its first word in the same call.
  if (words[i] == -1) {
    o->scrollX = 100;
    i = 0;
  }
  const int16_t command = words[i];
  const int16_t* a = &words[i + 1];
  if (command >= 2 && command <= 5 && g_SkarThrowsInFlight) return;  // tried again next frame
  o->scrollX = static_cast<float>(100 + i + 1 + skarArgs(command));
  ActorRecord* skar = linked(o);
  switch (command) {
    // The first two words are a screen place and the third a speed in tenths, so 50 means 5 units
    // a second.
    case 1: Sob_FlyTo(o, a[0], a[1], a[2] / 10.0f); break;
    case 2: g_SkarPendingShots = skarShots(a[0], 2); break;
    case 3:
      Sob_FlyTo(o, a[0], a[1], a[2] / 10.0f);
      g_SkarPendingShots = skarShots(a[3], 3);
      break;
    case 4:
      g_SkarPendingShots = skarShots(a[0], 4);
      if (skar) {
        skar->bossShot = 1;
        skar->bossShotStep = 0;
      }
      break;
    case 5:
      Sob_FlyTo(o, a[0], a[1], a[2] / 10.0f);
      g_SkarPendingShots = skarShots(a[3], 5);
      if (skar) {
        // The line of targets is chosen by the way the body sets off: 2 when it moves toward
        // negative x, otherwise 1.
        skar->bossShot = o->acceleration[0] < 0 ? 2 : 1;
        skar->bossShotStep = 0;
      }
      break;
    // The jump is done at once, so this command returns without becoming the current one, and the
    // next command is read on the following frame.
    case 8: Sob_ScreenToWorld(a[0], a[1], &o->position[0], &o->position[1], &o->position[2]); return;
    default: return;
  }
  o->scrollY = command;
  o->shotProof = static_cast<uint8_t>(command);
  g_ClimaxStep = 0;
}

void skarFireMissile(StageObject* o, int32_t side) {
  ActorRecord* skar = linked(o);
  Enm_SkarFire(o, side);
  // Raised after the shot, so the first missile of a volley uses step 0, the start of its target
  // line.
  if (skar) ++skar->bossShotStep;
}

void skarCommand(StageObject* o) {
  const int command = static_cast<int>(o->scrollY);
  // Counted before use, so commands 3 and 5 fire for the first time on their fifth frame and then
  // on each fifth one.
  ++g_ClimaxStep;
  switch (command) {
    case 1:
      if (g_SkarMoveFrames <= 0) o->scrollY = 0;
      break;
    case 2:
      while (g_SkarPendingShots > 0) {
        // The lowest bit of the shots left picks the hand, so the throws alternate.
        Thr_LaunchFromHand(o, g_SkarPendingShots & 1);
        --g_SkarPendingShots;
      }
      o->scrollY = 0;
      break;
    case 3:
      if (g_SkarPendingShots > 0 && g_ClimaxStep % 5 == 0) {
        Thr_LaunchFromHand(o, g_SkarPendingShots & 1);
        --g_SkarPendingShots;
      }
      // The command ends only when both the flight and the shots are done; otherwise the next
      // command could start a new flight or overwrite the shots still due.
      if (g_SkarMoveFrames <= 0 && g_SkarPendingShots <= 0) o->scrollY = 0;
      break;
    case 4:
      if (g_SkarPendingShots > 0) {
        skarFireMissile(o, o->timer & 1);
        --g_SkarPendingShots;
      }
      if (g_SkarPendingShots <= 0) o->scrollY = 0;
      break;
    case 5:
      if (g_SkarPendingShots > 0 && g_ClimaxStep % 5 == 0) {
        skarFireMissile(o, 0);
        --g_SkarPendingShots;
      }
      if (g_SkarMoveFrames <= 0 && g_SkarPendingShots <= 0) o->scrollY = 0;
      break;
    default: o->scrollY = 0; break;
  }
  if (o->scrollY == 0) o->shotProof = 0;
}

// Bursts with a fixed place and size, used when the body's timer equals the frame at a position
// divisible by ten; otherwise skarDestruction picks its own. Point 6 lies outside 1 to 5, so
// Sob_SkarBurst makes it a random one.
constexpr struct {
  uint8_t frame, point;
  float size;
} kSkarDeathBursts[7] = {{190, 2, 4.0f}, {200, 5, 8.0f}, {210, 3, 6.0f}, {220, 6, 5.0f},
                         {230, 3, 4.0f}, {240, 1, 3.5f}, {250, 1, 3.5f}};

void skarDestruction(StageObject* o) {
  // The spin builds up by 128 a call and stays at 2048, which it reaches from rest in 16 calls.
  if (o->spin[1] < 2048) o->spin[1] = s16(o->spin[1] + 128);
  o->angles[1] = s16(o->angles[1] + o->spin[1]);
  o->angles[0] = s16(o->timer % 20 < 10 ? 192 : -192);
  // skarHitStep starts this at position 1000, and each call adds one: the fall begins at 1035 and
  // the defeat is reported at 1100, after 100 calls.
  o->scrollX += 1.0f;
  const int32_t position = static_cast<int32_t>(o->scrollX);
  if (position >= 1035) {
    o->velocity[1] -= kGravity;
    o->position[1] += o->velocity[1];
  }
  if (position % 10 == 0) {
    bool chosen = false;
    for (const auto& b : kSkarDeathBursts) {
      if (o->timer == b.frame) {
        Sob_SkarBurst(o, b.point, b.size, 1);
        chosen = true;
      }
    }
    if (!chosen) {
      // Low on the screen the burst comes from part 1 instead of one of the listed points.
      if (g_SkarScreen[1] > 99) {
        float x = 0, y = 0, z = 0;
        Sob_PartPoint(&o->partMatrix[1], &x, &y, &z);
        Efx_BurstSpawn(x, y, z, 4.0f);
      } else {
        Sob_SkarBurst(o, 0, 0, 1);
      }
    }
    Sob_Sound(25);
  }
  if (position >= 1100) o->shotProof = kSkarDefeated;
}

void skarHitStep(StageObject* o) {
  ActorRecord* skar = linked(o);
  // Hits count from position 7, set by Enm_Skar, up to the destruction at 1000, and only while a
  // linked actor still has life left.
  if (static_cast<int32_t>(o->scrollX) < 7 || static_cast<int32_t>(o->scrollX) >= 1000 || !skar ||
      skar->hits >= skar->bossLife) {
    return;
  }
  if (Sob_TakeHit(o)) {
    Sob_Sound(6);
    // Part 1 answers a hit with the sound alone and takes no life.
    if (o->hitPart != 1) {
      Enm_SkarGaugeHit(skar);
      if (skar->hits >= skar->bossLife) {
        // Everything still in flight goes with the body, and the flight and the command are
        // cleared so that nothing of the script carries on. The return skips the shot tests for
        // this frame.
        Sob_StopSound(46);
        Thr_DestroyFlyers();
        Thr_DestroyProjectiles();
        o->shotProof = 10;
        o->scrollX = 1000;
        o->scrollY = 0;
        g_SkarMoveFrames = 0;
        float x = 0, y = 0, z = 0;
        Sob_PartPoint(&o->partMatrix[2], &x, &y, &z);
        Efx_Burst2Spawn(x, y, z, 7.0f);
        Sob_Sound(25);
        Plr_AddScoreAndHit(o->shooter == 2 ? &g_Player2 : &g_Player1, 100000);
        return;
      }
    }
  }
  if (Sob_NearestSphereShotTest(&g_GunContexts[0], o)) {
    o->shooter = 1;
  } else if (Sob_NearestSphereShotTest(&g_GunContexts[1], o)) {
    o->shooter = 2;
  }
}

// scrollX is the body's stage: 0 hidden until the start flag, 1 and 2 the climb, 3 and 4 the
// launchers shown, 5 their parts made live, 6 a hover that waits for Enm_Skar, 7 to 99 a count of
// frames, from 100 the script and from 1000 the destruction.
void skarBodyStep(StageObject* o) {
  if (ActorRecord* skar = linked(o)) g_SkarThrowsInFlight = skar->throwsInFlight;
  const int32_t position = static_cast<int32_t>(o->scrollX);
  if (position == 0) {
    Sob_Hide(o, true);
    if (g_BodyStartFlag) {
      o->angles[0] = -910;
      o->partSpin[1][1] = 10650;
      Sob_Hide(o, false);
      Sob_SetAlwaysRun(o, true);
      Sob_ScreenToWorld(0, 20, &o->position[0], &o->position[1], &o->position[2]);
      o->angles[1] = Sob_FaceCamera(o);
      o->liveParts = 0x07;
      Sob_Sound(46);
      o->scrollX = 1;
    }
  } else if (position == 1) {
    // From screen height 20 to -101 is 9.5 * 121 / 120 = 9.58 units, which at speed 5 takes 57
    // frames.
    Sob_FlyTo(o, 0, -101, 5.0f);
    o->scrollX = 2;
  } else if (position == 2) {
    Sob_SkarMove(o);
    if (g_SkarMoveFrames <= 0) o->scrollX = 3;
  } else if (position == 3) {
    g_ClimaxStep = 30;
    o->scrollX = 4;
  } else if (position == 4) {
    Sob_SkarMove(o);
    Sob_DrawSkarLaunchers(o);
    if (g_ClimaxStep) --g_ClimaxStep;
    if (g_ClimaxStep == 0) o->scrollX = 5;
  } else if (position == 5) {
    // Adds parts 3 and 4 to parts 0 to 2. Until now Sob_DrawSkarLaunchers has drawn models in
    // their place.
    o->liveParts = 0x1F;
    o->scrollX = 6;
  } else if (position == 6) {
    o->position[1] += (o->timer % 30) < 15 ? 0.001f : -0.001f;
  } else if (position < 100) {
    o->scrollX += 1.0f;
    Sob_SkarMove(o);
  } else if (position < 1000) {
    if (o->scrollY == 0) skarReadCommand(o);
    if (o->scrollY != 0) skarCommand(o);
    Sob_SkarMove(o);
  } else {
    skarDestruction(o);
  }
  o->partAngles[1][1] = s16(o->partAngles[1][1] + o->partSpin[1][1]);
  // The matrices must be built before skarHitStep, which tests the shots against them.
  Sob_BuildPartMatrices(o);
  skarHitStep(o);
  ++o->timer;
}

}  // namespace

void Sob_SkarBody(StageObject* o) {
  Sob_Hide(o, true);
  o->scrollX = 0;
  o->handler = skarBodyStep;
}

// Finds the sphere nearest the camera that this gun's shot meets and marks the object as a
// candidate, for Sob_TakeHit to be asked about later. Without a shot it returns before the old
// mark is cleared. Spheres of parts that are not live are passed over.
int32_t Sob_NearestSphereShotTest(const GunContext* gun, StageObject* o) {
  if (!gun->shot) return 0;
  o->flags = static_cast<uint8_t>(o->flags & ~kSobCandidate);
  const ObjectHitSphere* s = o->descriptor ? o->descriptor->spheres : nullptr;
  const RailCamera& c = g_RailCamera;
  int best = -1;
  float bestDistance = 0;
  for (int i = 0; s && s[i].part != cl::kObjectListEnd; ++i) {
    if (s[i].part >= kObjectParts || !(o->liveParts & (1u << s[i].part))) continue;
    Mst_Push();
    Mst_Multiply(&o->partMatrix[s[i].part]);
    const bool hit = Actor_SphereHitPlain(gun, reinterpret_cast<const ActorHitSphere*>(&s[i]));
    Mst_Pop();
    if (!hit) continue;
    float x = s[i].x, y = s[i].y, z = s[i].z;
    Sob_PartPoint(&o->partMatrix[s[i].part], &x, &y, &z);
    // Nearness is the sum of the x and z distances, without height or a square root; on a tie the
    // earlier sphere in the list wins.
    const float d = std::fabs(c.x - x) + std::fabs(c.z - z);
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  if (best < 0) return 0;
  o->hitPart = s[best].part;
  o->hitSphere = static_cast<uint8_t>(best);
  o->flags |= kSobCandidate;
  // This distance runs to the object's origin and includes the height, so it differs from the
  // measure that chose the sphere.
  o->hitDistance = std::fabs(c.x - o->position[0]) + std::fabs(c.y - o->position[1]) + std::fabs(c.z - o->position[2]);
  return 1;
}

// --- The climax props ---------------------------------------------------------------------------------------

namespace {

// One piece of the structure. Its offset and angles are relative to the object's part 0, so the
// pieces shake and rise with the whole until they fall.
struct StructurePiece {
  float offset[3];
  int16_t angles[3];
  float velocity[3];
  int16_t spin[3];
  AffineMatrix matrix;
  uint8_t live;
};
StructurePiece g_Pieces[cl::kStructurePieces];
uint8_t g_StructureSlot = 0xFF;

// The structure: `step` 0 waiting for the course, 1 for the car, 2 shaking, 3
// rising, 4 falling apart; frames of a state in `timer`.
void structureMatrices(StageObject* o) {
  Sob_BuildPartMatrices(o);
  for (StructurePiece& p : g_Pieces) {
    Mst_Push();
    Mst_Load(&o->partMatrix[0]);
    Mst_Translate(p.offset[0], p.offset[1], p.offset[2]);
    Mst_RotateX(static_cast<uint16_t>(p.angles[0]));
    Mst_RotateY(static_cast<uint16_t>(p.angles[1]));
    Mst_RotateZ(static_cast<uint16_t>(p.angles[2]));
    Mst_Get(&p.matrix);
    Mst_Pop();
  }
}

void structureStep(StageObject* o) {
  g_StructureSlot = o->slot;
  const float* at = g_ObjectOrigins[o->slot < kStageObjects ? o->slot : 0];
  switch (o->step) {
    case 0:
      if (course() >= 3075) o->step = 1;
      break;
    case 1:
      if (g_VehicleStartCounter >= 1) {
        o->step = 2;
        o->timer = 0;
      }
      break;
    case 2:
      if (o->timer % 4 == 0) {
        // The shake is measured from the original place and not from the last position, so it
        // cannot drift.
        o->position[0] = at[0] + (o->timer % 8 == 0 ? 0.03f : -0.03f);
        o->position[1] = at[1] + (o->timer % 8 == 0 ? 0.01f : -0.01f);
      }
      if (++o->timer >= 30) {
        o->step = 3;
        o->timer = 0;
      }
      break;
    case 3:
      // The tilt changes sign on each frame and grows by 32 a frame, up to 928 on the last of the
      // 30.
      o->angles[2] = s16((o->timer % 2 ? 1 : -1) * o->timer * 32);
      o->position[1] += 0.005f;
      if (++o->timer >= 30) {
        o->step = 4;
        o->timer = 0;
        // The tilt has to be cleared, because the pieces now fall in the object's space and their
        // floor test takes its y as upright.
        o->angles[2] = 0;
        for (int i = 0; i < cl::kStructurePieces; ++i) {
          for (int k = 0; k < 3; ++k) {
            g_Pieces[i].velocity[k] = art().pieceVelocities[i % 8][k];
            g_Pieces[i].spin[k] = art().pieceSpins[i % 8][k];
          }
          // Spreads the pieces sideways by -0.03 to 0.02, so that those sharing one of the eight
          // table entries do not all move alike.
          g_Pieces[i].velocity[0] += 0.01f * static_cast<float>(static_cast<int>(i % 6) - 3);
        }
        o->liveParts &= ~1u;
        Sob_Sound(55);
      }
      break;
    default:
      for (StructurePiece& p : g_Pieces) {
        if (!p.live) continue;
        p.velocity[1] -= kGravity;
        for (int k = 0; k < 3; ++k) {
          p.offset[k] += p.velocity[k];
          p.angles[k] = s16(p.angles[k] + p.spin[k]);
        }
        // The floor is turned into the object's space, like the offset. A bounce halves each speed
        // and turns the fall upward; a rise of 0.2 becomes 0.1 at best on the next one, and below
        // 0.05 the piece stops being live and is no longer drawn.
        if (o->floorY - o->position[1] >= p.offset[1]) {
          p.offset[1] = o->floorY - o->position[1];
          p.velocity[0] *= 0.5f;
          p.velocity[2] *= 0.5f;
          p.velocity[1] = -p.velocity[1] / 2;
          for (int16_t& s : p.spin) s = s16(-(s >> 1));
          if (std::fabs(p.velocity[1]) < 0.05f) p.live = 0;
        }
      }
      if (++o->timer >= 120) {
        o->active = 0;
        g_StructureSlot = 0xFF;
        return;
      }
      break;
  }
  structureMatrices(o);
  Sob_DrawCrumblingStructure();
}

}  // namespace

void Sob_CrumblingStructure(StageObject* o) {
  // The hidden flag is set because the structure is drawn by its own function and not as an
  // ordinary object.
  o->flags |= kSobHidden;
  o->floorY = roofY(90.3f);
  for (int i = 0; i < cl::kStructurePieces; ++i) {
    StructurePiece& p = g_Pieces[i];
    std::memset(&p, 0, sizeof p);
    p.offset[0] = art().pieceOffsets[i][0];
    p.offset[2] = art().pieceOffsets[i][1];
    p.live = 1;
  }
  Sob_SetAlwaysRun(o, true);
  o->handler = structureStep;
  structureStep(o);
}

void Sob_DrawCrumblingStructure() {
  if (g_StructureSlot >= kStageObjects) return;
  StageObject* o = &g_StageObjects[g_StructureSlot];
  // The remembered slot may have been given to another object, so the kind is tested as well.
  if (!o->active || o->kind != 46) return;
  if (o->liveParts & 1) drawModelAt(art().structureBase, &o->partMatrix[0]);
  for (int i = 0; i < cl::kStructurePieces; ++i) {
    if (g_Pieces[i].live) drawModelAt(art().structurePieces[i % cl::kStructurePieceModels], &g_Pieces[i].matrix);
  }
}

namespace {

void rubbleRoofStep(StageObject* o) {
  Sob_RubbleStepAll();
  if (o->step == 0) {
    // Shown once object 7's timer has passed 41. Bit 0x80 remembers this, so the roof stays
    // visible even if that timer later falls back.
    Sob_Hide(o, g_StageObjects[7].timer <= 41 && !(o->flags & 0x80));
    if (g_StageObjects[7].timer > 41) o->flags |= 0x80;
    // Object 1 reaching 4 in scrollX breaks the roof: the bursts are spawned, the roof is hidden,
    // and the object lives on for 62 calls only to keep the rubble moving.
    if (g_StageObjects[1].scrollX == 4.0f) {
      Sob_Sound(44);
      for (int i = 0; i < cl::kWallBurstCount; ++i) {
        const cl::RubbleBurst& b = cl::kRoofBursts[i];
        Sob_RubbleSpawn(o->position[0] + 2.2f * b.dx, o->position[1] + 1.4f * b.dy, o->position[2] - b.dz, 1.2f * b.scale,
                        b.type);
      }
      Sob_Hide(o, true);
      Sob_SetAlwaysRun(o, true);
      o->step = 1;
      o->timer = 0;
    }
  } else if (++o->timer >= 62) {
    o->active = 0;
    return;
  }
  Sob_PlaceBaseMatrix(o);
}

void lightPanelStep(StageObject* o) {
  static float bars[2] = {0, 0};
  const uint16_t c = course();
  if (c >= 3064) {
    Sob_StopSound(56);
    o->active = 0;
    return;
  }
  // The sound starts only at exactly 2860, and the step keeps it from starting again while the
  // course stands there. It runs on until 3064, well after the panel is hidden again.
  if (c == 2860 && o->step == 0) {
    Sob_Sound(56);
    o->step = 1;
  }
  Sob_Hide(o, c < 2909 || c > 3014);
  const PlayerRecord* players[2] = {&g_Player1, &g_Player2};
  for (int i = 0; i < 2; ++i) {
    if (players[i]->state == kPlayerPlaying) {
      // A bar grows by 0.05 a call to 2.0 while its player is playing and shrinks twice as fast
      // otherwise, never below 0. The bars are static, so they keep their values when the object
      // is gone.
      bars[i] = bars[i] + 0.05f > 2.0f ? 2.0f : bars[i] + 0.05f;
    } else {
      bars[i] = bars[i] - 0.1f < 0.0f ? 0.0f : bars[i] - 0.1f;
    }
  }
  o->partScale[1][0] = 4.0f;
  // Part 1 shows player 2's bar and part 2 shows player 1's.
  o->partScale[1][1] = 1.5f + bars[1];
  o->partScale[2][0] = 4.0f;
  o->partScale[2][1] = 1.5f + bars[0];
  for (int n = 3; n <= 4; ++n) {
    o->partScale[n][0] = 2.0f;
    o->partScale[n][1] = 0.7f;
  }
  Tscr_CopyCoarse(0, art().panelTexture + 1 + (o->timer / 4) % 3, art().panelTexture, 0, 0);
  ++o->timer;
  Sob_BuildPartMatricesScaled(o);
}

void courseAdvancerStep(StageObject* o) {
  if (o->step == 0) {
    Sob_Hide(o, true);
    if (g_StageObjects[7].timer >= 42) {
      // Moves the course on by one a single time: the handler becomes Sob_Idle just below, so this
      // step is not run again.
      ++g_RailCamera.coursePosition;
      Sob_Hide(o, false);
      Sob_PlaceBaseMatrix(o);
      o->step = 1;
      o->handler = Sob_Idle;
    }
  }
}

// The sliding doors: `step` 0 waiting, 1 counting, 2 opening; `timer` counts.
void slidingDoorsStep(StageObject* o) {
  const uint16_t c = course();
  for (int n = 0; n < 2; ++n) {
    Mst_PushIdentity();
    Mst_Translate(o->position[0] + o->partOffset[n][0], o->position[1] + o->partOffset[n][1],
                  o->position[2] + o->partOffset[n][2]);
    Mst_RotateY(static_cast<uint16_t>(o->partAngles[n][1]));
    Mst_Get(&o->partMatrix[n]);
    Mst_Pop();
  }
  Sob_Hide(o, c < 2900);
  if (o->step == 0 && c >= 3078) o->step = 1;
  // The call that leaves step 0 already counts, so the sound and the opening come on the 16th
  // call.
  if (o->step == 1 && ++o->timer > 15) {
    o->timer = 0;
    Sob_Sound(45);
    o->step = 2;
  } else if (o->step == 2) {
    // The first leaf turns on each of the 71 calls, the second only from a timer of 11, in the
    // opposite direction. That makes 18176 for the first and 15360 for the second, against 16384
    // for a quarter turn.
    if (o->timer < 11) {
      o->partAngles[0][1] = s16(o->partAngles[0][1] - 256);
    } else {
      o->partAngles[0][1] = s16(o->partAngles[0][1] - 256);
      o->partAngles[1][1] = s16(o->partAngles[1][1] + 256);
    }
    if (++o->timer > 70) {
      o->active = 0;
      return;
    }
  }
  Sob_HitReactParts(o, 5);
}

// The beacon: its turn counts half-turns of 120 steps.
void beaconStep(StageObject* o) {
  const uint16_t c = course();
  if (c > 3004) {
    o->active = 0;
    return;
  }
  Sob_Hide(o, c < 2909);
  // 120 steps of 273 make 32760, which is 8 short of half a turn. The two corrections below close
  // that gap, so the beacon does not slip a little with each turn.
  o->angles[1] = s16(o->angles[1] + 273);
  if (o->angles[1] == 32760) o->angles[1] = s16(0x8000);
  if (o->angles[1] == -8) o->angles[1] = 0;
  const StageObject* parent = o->parent < kStageObjects ? &g_StageObjects[o->parent] : nullptr;
  Mst_Push();
  if (parent) {
    Mst_Load(&parent->partMatrix[0]);
  } else {
    Mst_Load(&kIdentityMatrix);
  }
  Mst_Translate(o->position[0], o->position[1], o->position[2]);
  Mst_RotateY(static_cast<uint16_t>(o->angles[1]));
  for (int n = 0; n < 7; ++n) Mst_Get(&o->partMatrix[n]);
  Mst_Pop();
  Tscr_CopyCoarse(0, art().beaconTexture + 1 + (o->timer / 4) % 3, art().beaconTexture, 0, 0);
  ++o->timer;
  if (Sob_TakeHit(o)) {
    // Only sphere 0 breaks the beacon; a hit on another sphere just sounds.
    if (o->hitSphere != 0) {
      Sob_Sound(6);
    } else if (o->step == 0) {
      o->step = 1;
      // Compared with the 0x1F of the set-up, part 4 goes and part 5 comes in its place.
      o->liveParts = 0x2F;
      float x = -0.37f, y = 2.72f, z = 0;
      Sob_PartPoint(&o->partMatrix[0], &x, &y, &z);
      Efx_DebrisSpawn(x, y, z, roofY(88.0f), 1);
      Sob_Sound(14);
    }
  }
  if (Sob_NearestSphereShotTest(&g_GunContexts[0], o)) {
    o->shooter = 1;
  } else if (Sob_NearestSphereShotTest(&g_GunContexts[1], o)) {
    o->shooter = 2;
  }
}

}  // namespace

void Sob_RubbleRoof(StageObject* o) {
  Sob_Hide(o, true);
  o->floorY = roofY(90.0f);
  o->handler = rubbleRoofStep;
  rubbleRoofStep(o);
}

void Sob_LightPanel(StageObject* o) {
  o->handler = lightPanelStep;
  lightPanelStep(o);
}

void Sob_CourseAdvancer(StageObject* o) {
  o->handler = courseAdvancerStep;
  courseAdvancerStep(o);
}

void Sob_SlidingDoors(StageObject* o) {
  o->handler = slidingDoorsStep;
  slidingDoorsStep(o);
}

void Sob_Beacon(StageObject* o) {
  o->liveParts = 0x1F;
  Sob_SetAlwaysRun(o, true);
  o->handler = beaconStep;
  beaconStep(o);
}

// --- The boss scene ----------------------------------------------------------------------------------------------

void Sob_SetUpBossScene() {
  g_BossSceneFrame = 0;
  Dbg_ClearScreen();
  Tcell_ClearMap();
  Sob_Reset();
  Efx_ClearAll();
  const cl::ObjectSets& sets = cl::g_ObjectTables->stages[2];
  const StageObjectPlacement* list = sets.listCount > 17 ? sets.lists[17] : nullptr;
  if (list && list[0].kind != cl::kPlacementEnd) {
    // Only the first placement of list 17 is created, as object 0. Sob_Reset must come before
    // this, and the slot is written after Sob_Create.
    Sob_Create(&g_StageObjects[0], &list[0]);
    g_StageObjects[0].slot = 0;
    for (int a = 0; a < 3; ++a) g_ObjectOrigins[0][a] = list[0].position[a];
  }
  g_ObjectCount = 1;
  for (int i = 1; i < kStageObjects; ++i) {
    g_StageObjects[i].active = 0;
    g_StageObjects[i].flags = 0;
  }
  RailCamera& c = g_RailCamera;
  c.x = 54.0f;
  c.y = 51.12f;
  c.z = -125.0f;
  c.pitch = s16(0xFDAE);
  c.yaw = s16(0xF329);
  c.roll = 0;
  P3d_SetFieldOfView(static_cast<uint16_t>(c.fov));
  Rail_ApplyView();
  g_GameMode = kGmBossScene;
}

void Sob_BossSceneCamera() {
  RailCamera& c = g_RailCamera;
  // The camera tilts by 65 on each of 36 frames, 2340 in all. The frame number is advanced by
  // skarCrashStep, so the tilt keeps time with the crash.
  if (g_BossSceneFrame >= 93 && g_BossSceneFrame <= 128) c.pitch = s16(c.pitch + 65);
  P3d_SetFieldOfView(static_cast<uint16_t>(c.fov));
  Rail_ApplyView();
}

void Sob_DrawBossSceneBackdrop() {
  for (uint16_t m : art().bossSceneBackdrop) {
    if (const ModelHeader* model = Ldr_Model(m)) P3d_DrawModel(model);
  }
}

void Gm_BossScene() {
  Sob_BossSceneCamera();
  Sob_UpdateAll();
  Sob_DrawBossSceneBackdrop();
  Efx_StepAll();
  Efx_Explosion2StepAll();
  const ProjectionState& p = g_Projection;
  // The projection is set to the whole screen before the second group of effects is stepped, after
  // the scene itself is done.
  P3d_SetProjection(0, 0, static_cast<int16_t>(p.screenWidth), static_cast<int16_t>(p.screenHeight), 0x7FFF, p.centreX,
                    p.centreY);
  Efx_StepGroup2();
}

// SKAR's crash: `step` as below, `timer` the frames since the start.
namespace {

void skarCrashStep(StageObject* o) {
  const uint8_t t = o->timer;
  // The body moves under its speed and the pull of gravity until it has struck the ground, at step
  // 4.
  if (o->step <= 3) {
    for (int k = 0; k < 3; ++k) o->velocity[k] += o->acceleration[k];
    o->velocity[1] -= kGravity;
    for (int k = 0; k < 3; ++k) o->position[k] += o->velocity[k];
  }
  switch (o->step) {
    case 0:
      o->angles[0] = -910;
      o->velocity[0] -= 0.2f;
      o->partSpin[1][1] = 10650;
      for (float& s : o->scale) s = 4.0f;
      o->spin[1] = 2048;
      o->step = 1;
      break;
    case 1:
      o->angles[1] = s16(o->angles[1] + o->spin[1]);
      o->partAngles[1][1] = s16(o->partAngles[1][1] + o->partSpin[1][1]);
      o->angles[0] = s16(t % 20 < 10 ? 192 : -192);
      if (t % 5 == 0) {
        Sob_SkarBurst(o, 0, 0, 1);
        Sob_Sound(25);
      }
      if (t == 70) {
        // The body is hidden behind two large bursts on frames 70 and 71; step 2 then brings it
        // back in another shape.
        Sob_Hide(o, true);
        Sob_SkarBurst(o, 5, 14.0f, 1);
        Sob_Sound(23);
      }
      if (t == 71) {
        Sob_SkarBurst(o, 5, 19.0f, 1);
        Sob_Sound(23);
        o->step = 2;
      }
      break;
    case 2:
      // The body changes to the parts of kind 60 with only part 0 live; if that kind has no
      // descriptor, the old one stays. The case runs on into the next so that no frame is lost.
      if (const StageObjectDescriptor* d = Sob_Descriptor(60)) o->descriptor = d;
      o->liveParts = 1;
      o->angles[0] = 0x5800;
      o->angles[1] = s16(0x8000);
      o->angles[2] = s16(0x8000);
      Sob_Hide(o, false);
      o->step = 3;
      [[fallthrough]];
    case 3:
      o->angles[0] = s16(o->angles[0] + (t % 10 < 5 ? 192 : -192));
      o->angles[1] = s16(o->angles[1] + (t % 10 < 5 ? 128 : -128));
      if (t % 3 == 0) {
        for (int i = 0; i < 3; ++i) {
          float x = art().crashPuffPoints[i][0], y = art().crashPuffPoints[i][1], z = art().crashPuffPoints[i][2];
          Sob_PartPoint(&o->partMatrix[0], &x, &y, &z);
          Efx_PuffSpawn(x, y, z, i == 0 ? 2.0f : (i == 1 ? 1.5f : 1.3f));
        }
      }
      if (t == 125) Sob_SkarBurst(o, 3, 15.0f, 1);
      break;
    default: {
      const float* p = o->position;
      if (o->step == 4) {
        Sob_Sound(25);
        Sob_Sound(23);
        Sob_Sound(24);
        Sob_SkarBurst(o, 3, 15.0f, 1);
        Efx_SplashSpawn(p[0] - 1, p[1], p[2] + 5, 10.0f);
        Efx_Explosion2Spawn(p[0], p[1], p[2] + 3, 0, 30);
        Sob_Hide(o, true);
        ++o->step;  // steps 4 and 5 pass in one frame
      } else if (o->step == 6) {
        Efx_SplashSpawn(p[0] - 1, p[1], p[2] + 2, 7.0f);
      } else if (o->step == 8) {
        Efx_SplashSpawn(p[0] - 3, p[1], p[2] + 5, 7.0f);
        Sob_Hide(o, false);
      } else if (o->step == 14) {
        Efx_SplashSpawn(p[0] + 1, p[1], p[2] - 2, 6.5f);
      }
      // From the impact on, the step serves as a frame counter for the splashes. Since 5 is passed
      // over, 80 is reached after 75 calls, and the 76th changes the game mode.
      if (o->step >= 80) {
        o->step = 80;
        g_GameMode = kGmStageClearInit;
      } else {
        ++o->step;
      }
      break;
    }
  }
  // The ground of this scene lies at height 0. The test follows the switch, so the impact effects
  // of step 4 start on the next frame, with the wreck already in its final pose.
  if (o->step >= 1 && o->step <= 3 && o->position[1] < 0.0f) {
    o->position[1] = 0.0f;
    o->angles[0] = 0;
    o->angles[1] = 4464;
    o->angles[2] = s16(57872);
    o->step = 4;
  }
  Sob_BuildPartMatricesScaled(o);
  ++o->timer;
  ++g_BossSceneFrame;
}

}  // namespace

void Sob_SkarCrash(StageObject* o) {
  Sob_SetAlwaysRun(o, true);
  o->handler = skarCrashStep;
  skarCrashStep(o);
}

}  // namespace lorv
