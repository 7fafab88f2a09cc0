// The behaviour table of the stage objects, the steps the behaviours share
// (explosives, crates, hopping props, breakables, texture scrolls), the objects of the
// first stage and the training targets.
#include <cmath>

#include "content/lorvantis/boss_data.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/tscroll.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/object_steps.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/system.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/effects.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/game/items.h"
#include "lorvantis/game/markers.h"
#include "lorvantis/game/scoring.h"
#include "lorvantis/game/targets.h"
#include "lorvantis/game/thrown.h"
#include "lorvantis/game/training.h"

namespace lorv {

// Indexed by behaviour number, so inserting or moving a row renumbers the ones behind it. A row is
// only an object's starting handler: many of them do a set-up and then put another function into
// o->handler.
const StageObjectHandler StageObjectBehaviours[kObjectBehaviours] = {
    Sob_TextureCycle873,      // 0
    Sob_CrumblingStructure,   // 1
    Sob_RubbleRoof,           // 2
    Sob_LoweringPlatform,     // 3
    Sob_BlownTruck,           // 4
    Sob_SwervingBoat,         // 5
    Sob_PlaceAndRemove,       // 6
    Sob_SkyScroll,            // 7
    Sob_BlownCar,             // 8
    Sob_ArmouredCar,          // 9
    Sob_BoatPiece,            // 10
    Sob_CarPiece,             // 11
    Sob_CarPieceOnce,         // 12
    Sob_TruckPiece,           // 13
    Sob_BlownCarPiece,        // 14
    Sob_HangingSign,          // 15
    Sob_OfficeDoor,           // 16
    Sob_StairDoor,            // 17
    Sob_SwingingSign,         // 18
    Sob_SlidingGate,          // 19
    Sob_CourseTrigger,        // 20
    Sob_SlidingProp,          // 21
    Sob_TurningGate,          // 22
    Sob_ClosingGate,          // 23
    Sob_Explosive,            // 24
    Sob_HarbourExplosive,     // 25
    Sob_BlastOnlyTank,        // 26
    Sob_BigExplosive,         // 27
    Sob_BoatBarrel,           // 28
    Sob_HarbourExplosivePair, // 29
    Sob_Can,                  // 30
    Sob_LateCan,              // 31
    Sob_SlidingTarget,        // 32
    Sob_BlinkingCan,          // 33
    Sob_Lift,                 // 34
    Sob_GunnerBoat,           // 35
    Sob_GunnerBoatPart,       // 36
    Sob_BlinkingLight,        // 37
    Sob_LiftDoors,            // 38
    Sob_LiftCounter,          // 39
    Sob_TextureCycle818,      // 40
    Sob_CameraScroll745,      // 41
    Sob_CameraScrollShared,   // 42
    Sob_RemoveAtOnce,         // 43
    Sob_HarbourBreakable,     // 44
    Sob_LightPanel,           // 45
    Sob_WobblingTarget,       // 46
    Sob_ShutterProp,          // 47
    Sob_SwingDoor,            // 48
    Sob_TriggeredWindow,      // 49
    Sob_Window,               // 50
    Sob_HarbourWindow,        // 51
    Sob_AttractWindow,        // 52
    Sob_SkarCrash,            // 53
    Sob_EscapeHelicopter,     // 54
    Sob_DistantHelicopter,    // 55
    Sob_SkarBody,             // 56
    Sob_BurstingWall,         // 57
    Sob_DoubleDoor,           // 58
    Sob_PointCan,             // 59
    Sob_TurnAway,             // 60
    Sob_TurnToward,           // 61
    Sob_InitInert,            // 62
    Sob_CourseAdvancer,       // 63
    Sob_Fan,                  // 64
    Sob_ApproachingTarget,    // 65
    Sob_PopUpTarget,          // 66
    Sob_SlidingDoors,         // 67
    Sob_Tram,                 // 68
    Sob_Beacon,               // 69
    Sob_JeepChase,            // 70
    Sob_TurningPanel,         // 71
    Sob_JeepPart,             // 72
    Sob_TriggerPiece,         // 73
    Sob_SoundTrigger,         // 74
    Sob_PassingCar,           // 75
    Sob_PlatformCar,          // 76
    Sob_WallRider,            // 77
    Sob_DepartingCar,         // 78
    Sob_ParkedCar,            // 79
    Sob_Cart,                 // 80
    Sob_PointBottle,          // 81
    Sob_Crate,                // 82
    Sob_SelfDestructCrate,    // 83
    Sob_TouchCrate,           // 84
    Sob_HarbourTouchCrate,    // 85
    Sob_DockTouchCrate,       // 86
    Sob_CutCrate,             // 87
    Sob_HarbourCrate,         // 88
    Sob_Buoy,                 // 89
    Sob_Rider,                // 90
    Sob_FelledPylon,          // 91
    Sob_SecondPylon,          // 92
    Sob_GasTank,              // 93
    Sob_YardCan,              // 94
    Sob_SkirmishCan,          // 95
    Sob_SkirmishCrate,        // 96
};

namespace {

constexpr float kGravity = 0.0108888885f;

// Wraps to signed 16 bits. An angle past 0x7FFF turns negative, so 0x8000 has to be compared as
// s16(0x8000), which is -32768.
int16_t s16(int32_t v) { return static_cast<int16_t>(v); }
uint16_t course() { return Sob_Course(); }
uint8_t wave() { return g_GameRecord.currentWave; }
float& vy(StageObject* o) { return o->velocity[1]; }

// A random whole number 0 to n - 1 (the draw scaled by 2^-16).
int32_t randomBelow(int32_t n) { return static_cast<int32_t>(static_cast<float>(Rnd_Word()) * (1.0f / 65536.0f) * n); }
// From 0 up to 65535 / 65536, so 1 itself is not reached.
float randomUnit() { return static_cast<float>(Rnd_Word()) * (1.0f / 65536.0f); }

bool trainingPlays() { return g_SystemMode == kSysTraining && g_GameMode == kTrnPlay; }

}  // namespace

// --- Shared steps ---------------------------------------------------------------------------------

bool Sob_TakeHit(StageObject* o) {
  // Reading the hit also clears it, so one hit costs one hit point. A caller must ask only once
  // per run and keep the answer if it needs it twice.
  if (!(o->flags & kSobHit)) return false;
  o->flags = static_cast<uint8_t>(o->flags & ~kSobHit);
  return true;
}

void Sob_SetAlwaysRun(StageObject* o, bool on) {
  o->flags = static_cast<uint8_t>(on ? (o->flags | kSobAlwaysRun) : (o->flags & ~kSobAlwaysRun));
}

void Sob_InitInert(StageObject* o) {
  // The matrices are built one last time before the object goes idle, so the final pose and
  // descriptor are the ones that stay.
  Sob_BuildPartMatrices(o);
  o->handler = Sob_Idle;
}

void Sob_StartExplosion(StageObject* o) {
  // Remembers in scrollX that the object was already set to run at all times. This has to come
  // before the flag is set, because settleWreck clears the flag only when scrollX is 0.
  if (o->flags & kSobAlwaysRun) o->scrollX = 1.0f;
  o->flags |= kSobAlwaysRun | kSobFlash;
  o->fireballState = kBlastGrowing;
  o->ringState = kBlastGrowing;
  o->handler = Sob_ExplosiveBlowUp;
  Sob_WriteBlastSphere(o);
  // Paired with the decrement at the end of Sob_ExplosiveBurn; a path that starts an explosion
  // without reaching that end would leave the count too high.
  ++g_BlastCount;
}

void Sob_ExplosiveStep(StageObject* o) {
  Sob_BlastTest(o);
  // The hit is taken before the shot test further down, so what that test marks is seen on the
  // next run at the earliest. The test for <= 0 lets an object with no hit points left go on its
  // first hit.
  if (Sob_TakeHit(o)) {
    Sob_Sound(6);
    o->hitPoints = static_cast<int8_t>(o->hitPoints - 1);
    if (o->hitPoints <= 0) Sob_StartExplosion(o);
  }
  Sob_ShotTestSpheres(o);
}

namespace {

void dropItem(StageObject* o) {
  if (!o->itemKind) return;
  Itm_Spawn(o->itemKind, o->position[0], o->floorY + 1.0f, o->position[2]);
  // Cleared so that the item comes out only once.
  o->itemKind = 0;
}

// The end of a burning: the wreck alone remains.
void settleWreck(StageObject* o) {
  o->liveParts = 4;
  // An object that ran at all times before the blast, noted in scrollX, keeps doing so as a wreck.
  if (o->scrollX == 0.0f) Sob_SetAlwaysRun(o, false);
  o->handler = Sob_InitInert;
}

}  // namespace

void Sob_ExplosiveBlowUp(StageObject* o) {
  o->timer = 0;
  Sob_Sound(25);
  // The fragment bound is partCount - 3 here, partCount - 4 for the pair and partCount - 1 for the
  // crates. Launch and move have to use the same bound.
  Sob_LaunchFragments(o, kExplosiveFragmentVelocity, kExplosiveFragmentSpin, 3, o->partCount - 3);
  o->liveParts = 0x3FE;
  dropItem(o);
  o->handler = Sob_ExplosiveBurn;
  Sob_BuildPartMatricesScaled(o);
}

void Sob_ExplosiveBurn(StageObject* o) {
  // The timer starts at 0 and is raised on each burning run, so the object burns for 121 runs and
  // settles on the next.
  if (o->timer > 120) {
    settleWreck(o);
    // A scrollY of 1.0 marks the objects that vanish instead of leaving a wreck; Sob_GasTank and
    // Sob_BlastOnlyTank set it.
    if (o->scrollY == 1.0f) o->active = 0;
    // The test keeps the count from wrapping below zero.
    if (g_BlastCount) --g_BlastCount;
    // A radius of 0 ends the blast for the handlers that read the sphere, such as
    // Sob_BlownVehicleStep.
    if (o->slot < kStageObjects) g_BlastSpheres[o->slot].radius = 0;
    return;
  }
  ++o->timer;
  // Offsets part 1 by the object's height, so it stays at floor level however high the object is.
  o->partOffset[1][1] = o->floorY - o->position[1];
  Sob_MoveFragments(o, 2, o->partCount - 3);
  Sob_StepFireball(o);
  Sob_StepRing(o);
  Sob_WriteBlastSphere(o);
  Sob_BuildPartMatricesScaled(o);
}

void Sob_ExplosivePairStep(StageObject* o) {
  Sob_BlastTest(o);
  if (Sob_TakeHit(o)) {
    Sob_Sound(6);
    o->hitPoints = static_cast<int8_t>(o->hitPoints - 1);
    if (o->hitPoints <= 0) {
      // The same start as Sob_StartExplosion, but without writing a blast sphere or raising
      // g_BlastCount. Sob_ExplosivePairBurn therefore has neither of them to undo.
      if (o->flags & kSobAlwaysRun) o->scrollX = 1.0f;
      o->flags |= kSobAlwaysRun | kSobFlash;
      o->fireballState = kBlastGrowing;
      o->ringState = kBlastGrowing;
      o->handler = Sob_ExplosivePairBlowUp;
    }
  }
  Sob_ShotTestSpheres(o);
}

void Sob_ExplosivePairBlowUp(StageObject* o) {
  o->timer = 0;
  Sob_Sound(25);
  Sob_LaunchFragments(o, kExplosiveFragmentVelocity, kExplosiveFragmentSpin, 3, o->partCount - 4);
  o->liveParts = 0x3FE;
  dropItem(o);
  o->handler = Sob_ExplosivePairBurn;
  Sob_BuildPartMatricesScaled(o);
}

void Sob_ExplosivePairBurn(StageObject* o) {
  if (o->timer > 120) {
    settleWreck(o);
    return;
  }
  ++o->timer;
  o->partOffset[1][1] = o->floorY - o->position[1];
  Sob_MoveFragments(o, 2, o->partCount - 4);
  Sob_StepFireballPair(o);
  Sob_StepRingRising(o);
  Sob_BuildPartMatricesScaled(o);
}

void Sob_CrateStep(StageObject* o) {
  Sob_BlastTest(o);
  if (Sob_TakeHit(o)) {
    Sob_Sound(13);
    o->hitPoints = static_cast<int8_t>(o->hitPoints - 1);
    if (o->hitPoints <= 0) {
      // The crate must run at all times from here on, as the destruction itself only begins on its
      // next run. Sob_CrateBurn takes the flag away again.
      Sob_SetAlwaysRun(o, true);
      o->handler = Sob_Destroy;
    }
  }
  Sob_ShotTestSpheres(o);
}

void Sob_Destroy(StageObject* o) {
  // Shared by every crate that breaks, whether shot, touched or timed. It starts the timer that
  // Sob_CrateBurn counts and uses the plain matrices, since there is no fireball to scale.
  o->timer = 0;
  Sob_Sound(25);
  Sob_LaunchFragments(o, kPlainFragmentVelocity, kPlainFragmentSpin, 3, o->partCount - 1);
  o->liveParts = 0x3FE;
  dropItem(o);
  o->handler = Sob_CrateBurn;
  Sob_BuildPartMatrices(o);
}

void Sob_CrateBurn(StageObject* o) {
  if (o->timer > 120) {
    o->liveParts = 4;
    Sob_SetAlwaysRun(o, false);
    o->handler = Sob_InitInert;
    return;
  }
  ++o->timer;
  o->partOffset[1][1] = o->floorY - o->position[1];
  Sob_MoveFragments(o, 2, o->partCount - 1);
  Sob_BuildPartMatrices(o);
}

void Sob_ExplodeAtKey620(StageObject* o) {
  if (course() >= 620) {
    Sob_SetAlwaysRun(o, true);
    // Called directly, so the crate breaks up in this very run. Until key 620 a shot makes the
    // sound but costs no hit points.
    Sob_Destroy(o);
    return;
  }
  if (Sob_TakeHit(o)) Sob_Sound(13);
  Sob_ShotTestSpheres(o);
}

void Sob_TouchAndShotStep(StageObject* o) {
  Sob_ActorTouchTest(o);
  // The touch test reports through the flash flag. Clearing the hit flag along with it keeps the
  // hit sound further down from playing in the run that breaks the crate.
  if (o->flags & kSobFlash) {
    o->flags = static_cast<uint8_t>(o->flags & ~(kSobHit | kSobFlash));
    Sob_SetAlwaysRun(o, true);
    o->handler = Sob_Destroy;
  }
  if (Sob_TakeHit(o)) Sob_Sound(13);
  Sob_ShotTestSpheres(o);
}

// The hop family: the props that hop when shot. The idle, start and fall bodies take
// the steps to go on with, so that the entries with their own copies (course control,
// removal) reuse them.
namespace {

void hopIdle(StageObject* o, StageObjectHandler start) {
  if (Sob_TakeHit(o)) {
    o->flags |= kSobFlash;
    // The hop itself starts on the next run, with the start handler the caller passed in.
    Sob_Sound(6);
    o->handler = start;
    return;
  }
  Sob_ShotTestSpheres(o);
}

void hopStart(StageObject* o, StageObjectHandler fall, float speed) {
  // Mask 3 shows parts 0 and 1 during the hop; hopFall goes back to part 0 alone when the prop
  // comes to rest.
  o->liveParts = 3;
  vy(o) = speed;
  o->bounces = 0;
  Sob_SetAlwaysRun(o, true);
  o->handler = fall;
  Sob_BuildPartMatrices(o);
  Sob_HitReactSpheres(o, 1, 1);
}

void hopFall(StageObject* o, StageObjectHandler idle) {
  // Speed changes before position. Starting on the floor at 0.06, a prop rises about 0.137 in five
  // runs, lands on the eleventh and leaves again at about 0.030.
  vy(o) -= kGravity;
  o->position[1] += vy(o);
  // Cancels the hop for part 1, which stays at floor level while the prop rises.
  o->partOffset[1][1] = o->floorY - o->position[1];
  // The second landing is only acted on one run later, when the prop goes back to the idle handler
  // and can be shot again.
  if (o->bounces == 2) {
    o->liveParts = 1;
    o->handler = idle;
    Sob_SetAlwaysRun(o, false);
  } else if (o->position[1] <= o->floorY) {
    o->position[1] = o->floorY;
    ++o->bounces;
    vy(o) = -vy(o) / 2;
  }
  Sob_BuildPartMatrices(o);
  Sob_HitReactSpheres(o, 1, 1);
}

}  // namespace

void Sob_HopIdle(StageObject* o) { hopIdle(o, Sob_HopStart); }
void Sob_HopStart(StageObject* o) { hopStart(o, Sob_HopFall, 0.06f); }
void Sob_HopFall(StageObject* o) { hopFall(o, Sob_HopIdle); }

void Sob_Shatter(StageObject* o, int32_t brokenDescriptor, float x, float y, float z, float floor, int32_t large) {
  // With both flags gone, a hit or candidate mark left over from this run cannot act on the broken
  // object.
  o->flags = static_cast<uint8_t>(o->flags & ~(kSobHit | kSobCandidate));
  o->handler = Sob_InitInert;
  // An unknown descriptor number leaves the old one in place. The swap comes before Sob_InitInert
  // runs, so the last matrices are built for the broken shape.
  if (const StageObjectDescriptor* d = Sob_Descriptor(brokenDescriptor)) o->descriptor = d;
  Efx_DebrisSpawn(x, y, z, floor, large);
  Sob_Sound(14);
}

void Sob_ScrollWithCamera(StageObject* o, float vertical, float horizontal, int32_t texture) {
  const RailCamera& c = g_RailCamera;
  // Cutting the difference to 16 bits keeps the scroll small when the angle passes zero: from
  // 0xFF00 to 0x0100 gives -512, not 65024.
  o->scrollY -= vertical * static_cast<float>(s16(g_PreviousCameraPitch - c.pitch));
  o->scrollX += horizontal * static_cast<float>(s16(g_PreviousCameraHeading - c.yaw));
  TextureScroll scroll{o->scrollX, o->scrollY};
  Tscr_ScrollObject(&scroll, texture);
  // Read back after the call, so that any change Tscr_ScrollObject makes to the offsets is kept
  // for the next run.
  o->scrollX = scroll.x;
  o->scrollY = scroll.y;
}

void Sob_TargetScore(StageObject* o) {
  PlayerRecord* p = o->shooter == 2 ? &g_Player2 : &g_Player1;
  // Far and early hits pay most: at depth 10 a hit at timer 20 gives about 10 x 40 = 400. Callers
  // keep the timer at 60 or less, so the points do not turn negative.
  const int32_t points = P3d_MulToInt(o->position[2], static_cast<float>(60 - o->timer));
  // The training keeps its scores signed.
  int32_t score = static_cast<int32_t>(p->score);
  // Mask 1, part 0 alone, is the target not to shoot: it costs the points and one hit. The hit
  // count stops at 0, but the score may go below it.
  if (o->liveParts == 1) {
    if (p->sceneHits > 0) --p->sceneHits;
    score -= points;
    Sob_Sound(33);
  } else {
    ++p->sceneHits;
    score += points;
  }
  p->score = static_cast<uint32_t>(score);
}

// --- The blown vehicles ------------------------------------------------------------------------------

namespace {

constexpr int16_t kJumpAngles[20] = {-256,  -512,  -768,  -1024, -1280, -1536, -1792, -1920, -2048, -2080,
                                     -2096, -2096, -2048, -1792, -1536, -1280, -1024, -768,  -512,  0};

void blownVehicleFly(StageObject* o);

void blownVehicleSettled(StageObject* o) {
  Sob_BuildPartMatrices(o);
  // The wreck stays until the course has passed key 1864.
  if (course() > 1864) o->active = 0;
}

void blownVehicleFly(StageObject* o) {
  // Stops at 255; wrapping back to 1 would play the jump angles a second time.
  if (o->step < 255) ++o->step;
  o->angles[0] = o->step >= 1 && o->step <= 20 ? kJumpAngles[o->step - 1] : 0;
  vy(o) -= kGravity;
  o->position[1] += vy(o);
  if (o->position[1] <= 0.0f) {
    // Put back on the ground before the bounce. The speed is turned round and halved, and the
    // second landing ends the flight.
    o->position[1] = 0.0f;
    vy(o) = -vy(o) / 2;
    if (++o->bounces >= 2) {
      if (g_GameRecord.stage == 1) {
        o->handler = blownVehicleSettled;
      } else {
        o->handler = Sob_InitInert;
      }
    }
  }
  Sob_BuildPartMatrices(o);
  Sob_ScrollWithCamera(o, -0.1f, 0.1f, 618);
}

}  // namespace

void Sob_BlownVehicleStep(StageObject* o) {
  Sob_BuildPartMatrices(o);
  Sob_ScrollWithCamera(o, -0.1f, 0.1f, 618);
  if (course() < 760) {
    Sob_Hide(o, true);
    return;
  }
  Sob_Hide(o, false);
  // Waits for the blast in slot 10 to grow to radius 2.3, so the vehicle is thrown when the blast
  // has had time to spread, not at its start.
  if (g_BlastSpheres[10].radius < 2.3f) return;
  vy(o) = 0.13f;
  Sob_SetAlwaysRun(o, true);
  Efx_ExplosionSpawn(o->position[0], 0, o->position[2], 0, 1);
  Sob_Sound(23);
  o->step = 1;
  o->bounces = 0;
  o->handler = blownVehicleFly;
}

void Sob_BlownTruck(StageObject* o) { Sob_BlownVehicleStep(o); }

// --- First stage ---------------------------------------------------------------------------------------

namespace {
// The height the platform that brings GORM comes down to.
float floorY() { return content::lorvantis::g_BossTables->gormFloorY; }
}  // namespace

void Sob_LoweringPlatform(StageObject* o) {
  switch (o->step) {
    case 0:
      vy(o) = -0.05f;
      o->step = 1;
      break;
    case 1:
      // Tests the next height before moving, so the platform stops exactly on the floor height.
      if (o->position[1] + vy(o) < floorY()) {
        o->position[1] = floorY();
        Sob_StopSound(49);
        Sob_Sound(51);
        o->step = 2;
      } else {
        o->position[1] += vy(o);
      }
      break;
    case 2:
      // One run 0.05 too high and one back at the floor height give the landing a jolt.
      o->position[1] = floorY() + 0.05f;
      o->step = 3;
      break;
    case 3:
      o->position[1] = floorY();
      o->step = 4;
      break;
    default: break;
  }
  Sob_PlaceBaseMatrix(o);
  Sob_HitReactParts(o, 3);
}

void Sob_SkyScroll(StageObject* o) {
  // The object is hidden and serves only to scroll texture 618 against the camera.
  Sob_Hide(o, true);
  Sob_ScrollWithCamera(o, 0.025641026f, 0.023255814f, 618);
}

void Sob_SwingingSign(StageObject* o) {
  // Two part angles are borrowed as storage: the amplitude, zero or negative, and the phase of the
  // swing.
  int16_t& amplitude = o->partAngles[0][0];
  int16_t& phase = o->partAngles[1][0];
  if (Sob_TakeHit(o)) {
    Sob_Sound(6);
    o->flags |= kSobFlash;
    // Each hit adds 910 to the swing, up to a quarter turn.
    amplitude = s16(amplitude - 910 < -16384 ? -16384 : amplitude - 910);
    Sob_SetAlwaysRun(o, true);
    Sob_AwardPoints(100, o->shooter);
  }
  if (amplitude != 0) {
    // Sine on X and cosine on Z, a quarter turn apart, make the sign circle and not just rock.
    o->angles[0] = s16(P3d_MulToInt(amplitude, Mth_Sin(static_cast<uint16_t>(phase))));
    o->angles[2] = s16(P3d_MulToInt(amplitude, Mth_Cos(static_cast<uint16_t>(phase))));
    phase = s16(phase + 1024);
    // The phase comes round after 64 steps of 1024, and the swing then loses an eighth. One hit
    // goes from -910 to -797 and then -698, which is under the 768 limit, so it ends after two
    // turns.
    if (phase == 0) amplitude = s16(amplitude - amplitude / 8);
    if (amplitude > -768 && amplitude < 0) {
      amplitude = 0;
      phase = 0;
      o->angles[0] = 0;
      o->angles[2] = 0;
    }
  }
  Sob_BuildPartMatrices(o);
  Sob_ShotTestParts(o);
}

void Sob_SlidingProp(StageObject* o) {
  if (course() > 935) o->position[2] -= 0.07f;
  if (course() > 965) o->active = 0;
  Sob_PlaceBaseMatrix(o);
}

void Sob_TurningGate(StageObject* o) {
  // The limit lies well below 0x8000, so adding 384 cannot wrap the signed angle.
  if (course() > 1270 && o->angles[1] < 0x7000) o->angles[1] = s16(o->angles[1] + 384);
  // Removal depends on another object: the one in slot 2 has to be past step 1. Sob_PlatformCar
  // waits for the same sign.
  if (g_StageObjects[2].step > 1) o->active = 0;
  Sob_PlaceBaseMatrix(o);
}

void Sob_ClosingGate(StageObject* o) {
  if (course() > 1900) {
    o->angles[1] = s16(o->angles[1] + 384);
    // The angle only counts up. The gate is gone when the sum passes 0x7FFF and wraps to a
    // negative value.
    if (o->angles[1] <= 0) o->active = 0;
  }
  Sob_PlaceBaseMatrix(o);
}

void Sob_Explosive(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  o->handler = Sob_ExplosiveStep;
}

void Sob_HarbourExplosive(StageObject* o) {
  // Only matters while this is still the handler. The first run outside keys 640-725 hands over to
  // Sob_ExplosiveStep, and the range is not looked at again.
  if (course() >= 640 && course() <= 725) {
    Sob_Hide(o, true);
    return;
  }
  Sob_Hide(o, false);
  o->floorY = -6.0f;
  Sob_Explosive(o);
}

namespace {

void blastOnlyTankStep(StageObject* o) {
  Sob_BlastTest(o);
  if (Sob_TakeHit(o)) {
    o->hitPoints = static_cast<int8_t>(o->hitPoints - 1);
    if (o->hitPoints <= 0) {
      // The same steps as Sob_StartExplosion but without the flash flag; scrollX again keeps the
      // earlier run state for settleWreck.
      if (o->flags & kSobAlwaysRun) o->scrollX = 1.0f;
      Sob_SetAlwaysRun(o, true);
      o->fireballState = kBlastGrowing;
      o->ringState = kBlastGrowing;
      o->handler = Sob_ExplosiveBlowUp;
      Sob_WriteBlastSphere(o);
      ++g_BlastCount;
    }
  }
  // Shots are seen (the shooter is kept) but never make it a candidate.
  Sob_ShotTestSpheres(o);
  // Has to follow the shot test, which would otherwise leave its mark standing.
  o->flags = static_cast<uint8_t>(o->flags & ~kSobCandidate);
}

void bigExplosiveCountdown(StageObject* o) {
  if (o->timer < 30) {
    ++o->timer;
    return;
  }
  // The timer stays at 30, so each further run takes one hit point: with three left, the blast
  // comes on run 33. Shots are not tested during the countdown.
  o->hitPoints = static_cast<int8_t>(o->hitPoints - 1);
  if (o->hitPoints <= 0) {
    o->timer = 0;
    Sob_Sound(25);
    Sob_StartExplosion(o);
  }
}

void bigExplosiveStep(StageObject* o) {
  // Two places on the course set it off without a shot: key 805 in wave 12 after the countdown,
  // and key 1841 from wave 60 on at once.
  if (course() == 805 && wave() == 12) {
    o->timer = 0;
    Sob_SetAlwaysRun(o, true);
    o->handler = bigExplosiveCountdown;
    return;
  }
  if (course() == 1841 && wave() >= 60) {
    o->hitPoints = 0;
    // Brought to height 0 before Sob_StartExplosion, so the blast sphere is written with the
    // object in its new place.
    o->position[1] = 0;
    Sob_PlaceBaseMatrix(o);
    Sob_Sound(25);
    Sob_StartExplosion(o);
    return;
  }
  if (Sob_TakeHit(o)) {
    Sob_Sound(6);
    o->hitPoints = static_cast<int8_t>(o->hitPoints - 1);
    if (o->hitPoints <= 0) Sob_StartExplosion(o);
  }
  Sob_ShotTestSpheres(o);
}

}  // namespace

void Sob_BlastOnlyTank(StageObject* o) {
  // Tells Sob_ExplosiveBurn to remove the tank at the end of the burning.
  o->scrollY = 1.0f;
  Sob_PlaceBaseMatrix(o);
  o->handler = blastOnlyTankStep;
}

void Sob_BigExplosive(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  o->handler = bigExplosiveStep;
}

void Sob_HarbourExplosivePair(StageObject* o) {
  // Stays hidden and without its step handler until the course passes key 725 or the scene is 10
  // or lower.
  if (g_GameRecord.scene > 10 && course() <= 725) {
    Sob_Hide(o, true);
    return;
  }
  Sob_Hide(o, false);
  o->floorY = -6.0f;
  Sob_PlaceBaseMatrix(o);
  o->handler = Sob_ExplosivePairStep;
}

void Sob_Can(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  o->handler = Sob_HopIdle;
}

void Sob_LateCan(StageObject* o) {
  if (course() < 2120) {
    Sob_Hide(o, true);
    return;
  }
  Sob_Hide(o, false);
  // Hands over to Sob_HopIdle, after which the course key is not asked again.
  Sob_Can(o);
}

namespace {

void courseControl33(StageObject* o) {
  const uint16_t c = course();
  // Key 1065 hides the can, 1066 to 1109 show it, and from 1110 on it blinks. The test for 1110
  // stands before the one for 1066, which would otherwise catch those keys too.
  if (c == 1065) {
    Sob_Hide(o, true);
  } else if (c >= 1110) {
    Sob_SetAlwaysRun(o, true);
    // Turns the hidden flag over on each run, so the can must keep running while it is hidden.
    Sob_Hide(o, !(o->flags & kSobHidden));
  } else if (c >= 1066) {
    Sob_Hide(o, false);
    Sob_SetAlwaysRun(o, true);
  }
}

void blinkingCanFall(StageObject* o);
void blinkingCanStart(StageObject* o);
void blinkingCanIdle(StageObject* o) {
  courseControl33(o);
  hopIdle(o, blinkingCanStart);
}
void blinkingCanStart(StageObject* o) {
  courseControl33(o);
  hopStart(o, blinkingCanFall, 0.06f);
}
void blinkingCanFall(StageObject* o) {
  courseControl33(o);
  hopFall(o, blinkingCanIdle);
  // hopFall takes the run flag away when the can comes to rest, which would stop the blinking, so
  // it is set again.
  if (course() >= 1066) Sob_SetAlwaysRun(o, true);
}

}  // namespace

void Sob_BlinkingCan(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  o->handler = blinkingCanIdle;
  // Running the idle step at once applies the course control on the first run already.
  blinkingCanIdle(o);
}

namespace {

void shutterPropStep(StageObject* o) {
  // scrollY serves as the started flag, so the speed and the sound are set once.
  if (course() >= 170 && o->scrollY == 0.0f) {
    o->scrollY = 1.0f;
    Sob_SetAlwaysRun(o, true);
    o->velocity[0] = 0.042233333f;
    Sob_Sound(52);
  }
  if (o->scrollY != 0.0f && o->position[0] > -2.75f) o->position[0] -= o->velocity[0];
  if (course() > 230) Sob_SetAlwaysRun(o, false);
  Sob_PlaceBaseMatrix(o);
  Sob_HitReactParts(o, 3);
}

}  // namespace

void Sob_ShutterProp(StageObject* o) {
  o->handler = shutterPropStep;
  shutterPropStep(o);
}

namespace {

void swingDoorStep(StageObject* o) {
  const uint16_t c = course();
  // Held at 0, so the angle does not become negative. From 0x4000 it takes eight runs of 2048.
  if (c > 81 && o->angles[1] > 0) o->angles[1] = s16(o->angles[1] - 2048 < 0 ? 0 : o->angles[1] - 2048);
  if (c >= 90) {
    // From key 90 the door runs at all times up to key 230; after that the flag is cleared on each
    // run.
    Sob_SetAlwaysRun(o, c <= 230);
    if (Sob_TakeHit(o)) {
      o->flags |= kSobFlash;
      Sob_Sound(8);
      if (o->angles[1] < 0x4000) {
        o->angles[1] = s16(o->angles[1] + 2048);
        if (o->angles[1] == 0x4000 && o->itemKind) {
          Itm_Spawn(o->itemKind, o->position[0] - 0.5f, o->floorY + 1.2f, o->position[2]);
          o->itemKind = 0;
        }
      }
    }
    Sob_PlaceBaseMatrix(o);
    Sob_ShotTestParts(o);
    return;
  }
  Sob_PlaceBaseMatrix(o);
}

}  // namespace

void Sob_SwingDoor(StageObject* o) {
  o->handler = swingDoorStep;
  swingDoorStep(o);
}

namespace {

// The debris falls from the window's own place.
void windowBreak(StageObject* o) { Sob_Shatter(o, 14, o->position[0], o->position[1] + 0.3f, o->position[2], 0.0f, 0); }

void triggeredWindowStep(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  // Asks the guns directly instead of waiting for a hit mark. Gun 0 comes first, so a hit by both
  // counts for player 1. Without a shot, the window breaks at key 60 if actor 0 is active in state
  // 2.
  if (Sob_ShotHitTest(&g_GunContexts[0], o)) {
    o->shooter = 1;
  } else if (Sob_ShotHitTest(&g_GunContexts[1], o)) {
    o->shooter = 2;
  } else if (!(course() == 60 && g_Actors[0].active && g_Actors[0].state == 2)) {
    return;
  }
  windowBreak(o);
}

void windowStep(StageObject* o) {
  if (Sob_TakeHit(o)) {
    windowBreak(o);
    return;
  }
  Sob_ShotTestParts(o);
}

void attractWindowStep(StageObject* o) {
  if (Sob_TakeHit(o)) {
    Sob_Shatter(o, 87, o->position[0], o->position[1] + 0.3f, o->position[2], 0.0f, 0);
    return;
  }
  Sob_ShotTestParts(o);
}

}  // namespace

void Sob_TriggeredWindow(StageObject* o) {
  o->handler = triggeredWindowStep;
  triggeredWindowStep(o);
}

void Sob_Window(StageObject* o) {
  // A window that does not move needs its matrix only once, so windowStep does not build it again.
  Sob_PlaceBaseMatrix(o);
  o->handler = windowStep;
  windowStep(o);
}

void Sob_AttractWindow(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  o->handler = attractWindowStep;
  attractWindowStep(o);
}

// The escape helicopter: the countdown in `bounces`, the frames since the take-off in
// `timer`.
namespace {

void helicopterMatrices(StageObject* o) {
  Mst_PushIdentity();
  Mst_Translate(o->position[0], o->position[1], o->position[2]);
  Mst_RotateX(static_cast<uint16_t>(o->angles[0]));
  Mst_RotateY(static_cast<uint16_t>(o->angles[1]));
  Mst_RotateZ(static_cast<uint16_t>(o->angles[2]));
  Mst_Get(&o->partMatrix[0]);
  for (int n = 1; n < o->partCount && n <= 4; ++n) {
    // Each part starts from the body's matrix again, so one part's offset and turn do not carry
    // over to the next.
    Mst_Load(&o->partMatrix[0]);
    Mst_Translate(o->partOffset[n][0], o->partOffset[n][1], o->partOffset[n][2]);
    Mst_RotateY(static_cast<uint16_t>(o->partAngles[n][1]));
    Mst_RotateX(static_cast<uint16_t>(o->partAngles[n][0]));
    Mst_Get(&o->partMatrix[n]);
  }
  Mst_Pop();
}

void helicopterFly(StageObject* o) {
  if (o->bounces > 0) {
    --o->bounces;
    // The countdown starts at 129, and the sound, the turn and the level flight hang on fixed
    // values of it.
    if (o->bounces == 100) Sob_Sound(46);
    if (o->bounces == 45) {
      o->acceleration[0] = 0.011111111f;
      o->spin[0] = -30;
      o->spin[1] = 405;
    }
    // True for 44 runs, so the pitch changes by -1320 and the heading by -17820 in all.
    if (o->bounces < 45 && o->bounces > 0) {
      o->angles[0] = s16(o->angles[0] + o->spin[0]);
      o->angles[1] = s16(o->angles[1] - o->spin[1]);
    }
    if (o->bounces == 0) {
      // The climb has almost run out by now: 0.2333 - 128 x 0.0018 = 0.0029. Clearing speed and
      // acceleration keeps the helicopter level instead of letting it sink.
      o->velocity[1] = 0;
      o->acceleration[1] = 0;
    }
  }
  for (int a = 0; a < 3; ++a) {
    o->velocity[a] += o->acceleration[a];
    o->position[a] += o->velocity[a];
  }
  o->partAngles[1][1] = s16(o->partAngles[1][1] + o->partSpin[1][1]);
  helicopterMatrices(o);
  Sob_HitReactSpheres(o, 1, 0);
  // Run 200 after the take-off stops the sound and ends the stage, so this object decides when the
  // stage-clear mode begins.
  if (++o->timer >= 200) {
    Sob_StopSound(46);
    o->active = 0;
    g_GameMode = kGmStageClearInit;
  }
}

void helicopterWait(StageObject* o) {
  // Built before the flag is tested, so the matrices are already there when the helicopter is
  // shown.
  helicopterMatrices(o);
  if (!g_Stage1SpecialEnd) {
    Sob_Hide(o, true);
    return;
  }
  Sob_Hide(o, false);
  Sob_SetAlwaysRun(o, true);
  o->step = 1;
  o->velocity[1] = 0.2333f;
  o->acceleration[1] = -0.0018f;
  o->angles[0] = -1360;
  o->angles[1] = -1860;
  o->partSpin[1][1] = 10650;
  o->bounces = 129;
  o->timer = 0;
  o->handler = helicopterFly;
}

}  // namespace

void Sob_EscapeHelicopter(StageObject* o) {
  o->handler = helicopterWait;
  helicopterWait(o);
}

void Sob_SoundTrigger(StageObject* o) {
  Sob_Hide(o, true);
  if (course() == 1245) Wave_Request(0xA00320FF);
  // step makes this sound play once, although the key stays at or past 1255 for many runs.
  if (course() >= 1255 && o->step == 0) {
    Sob_Sound(49);
    o->step = 1;
  }
}

namespace {

void passingCarDrive(StageObject* o) {
  // From rest five runs reach 0.358, the first value past the limit; the sideways speed stops
  // growing at the same time.
  if (o->velocity[0] < 0.34396f) {
    o->velocity[0] += 0.071658336f;
    o->velocity[2] += 0.012633333f;
  }
  for (int a = 0; a < 3; ++a) o->position[a] += o->velocity[a];
  // 4096 is a sixteenth of a turn, so these parts go round once in 16 runs.
  for (int n : {1, 3, 4}) o->partAngles[n][0] = s16(o->partAngles[n][0] - 4096);
  if (o->position[0] > -10.0f) {
    o->active = 0;
    return;
  }
  // The texture moves with the car's speed, five units for each unit driven.
  o->scrollX -= 5 * o->velocity[0];
  TextureScroll scroll{o->scrollX, o->scrollY};
  Tscr_ScrollObject(&scroll, 618);
  o->scrollX = scroll.x;
  o->scrollY = scroll.y;
  Sob_BuildPartMatrices(o);
  Sob_HitReactSpheres(o, 1, 0);
}

void passingCarWait(StageObject* o) {
  Sob_BuildPartMatrices(o);
  if (course() < 600) {
    Sob_Hide(o, true);
    return;
  }
  Sob_Hide(o, false);
  Sob_Sound(48);
  o->handler = passingCarDrive;
  passingCarDrive(o);
}

}  // namespace

void Sob_PassingCar(StageObject* o) {
  o->handler = passingCarWait;
  passingCarWait(o);
}

void Sob_PlatformCar(StageObject* o) {
  if (g_StageObjects[2].step > 1) {
    o->active = 0;
    return;
  }
  Sob_BuildPartMatrices(o);
}

namespace {

void departingCarStep(StageObject* o) {
  const uint16_t c = course();
  // The step test makes the departure final: once it has begun, an earlier key no longer hides the
  // car.
  if (c < 111 && o->step == 0) {
    Sob_Hide(o, true);
    Sob_BuildPartMatrices(o);
    return;
  }
  Sob_Hide(o, false);
  if (o->step == 0) {
    o->step = 1;
    Sob_Sound(48);
    o->velocity[0] = -0.135f;
    o->velocity[2] = -0.054f;
  }
  if (o->position[0] > 11.5f) {
    for (int a = 0; a < 3; ++a) o->position[a] += o->velocity[a];
    // Parts 1 and 2 turn opposite ways, 512 a run, and reach 25600 after 50 runs from 0.
    if (o->partAngles[2][1] < 25600) {
      o->partAngles[1][1] = s16(o->partAngles[1][1] - 512);
      o->partAngles[2][1] = s16(o->partAngles[2][1] + 512);
    }
  }
  Sob_BuildPartMatrices(o);
  Sob_HitReactParts(o, 3);
}

void parkedCarStep(StageObject* o) {
  if (course() > 323) {
    o->active = 0;
    return;
  }
  Sob_BuildPartMatrices(o);
  Sob_HitReactParts(o, 3);
}

}  // namespace

void Sob_DepartingCar(StageObject* o) {
  o->handler = departingCarStep;
  departingCarStep(o);
}

void Sob_ParkedCar(StageObject* o) {
  // 39936 wraps to -25600, so the parked car stands with its parts where Sob_DepartingCar leaves
  // them after a full turn.
  o->partAngles[1][1] = s16(39936);
  o->partAngles[2][1] = 25600;
  o->handler = parkedCarStep;
  parkedCarStep(o);
}

void Sob_Crate(StageObject* o) {
  Sob_BuildPartMatrices(o);
  o->handler = Sob_CrateStep;
}

void Sob_SelfDestructCrate(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  o->handler = Sob_ExplodeAtKey620;
}

void Sob_TouchCrate(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  o->handler = Sob_TouchAndShotStep;
}

void Sob_HarbourTouchCrate(StageObject* o) {
  // Has to be set for the fragments: the burn places part 1 from floorY.
  o->floorY = -6.0f;
  Sob_TouchCrate(o);
}

void Sob_DockTouchCrate(StageObject* o) {
  o->floorY = -7.119f;
  Sob_TouchCrate(o);
}

namespace {

void cutCrateBurn(StageObject* o) {
  if (o->timer > 120) {
    o->liveParts = 4;
    Sob_SetAlwaysRun(o, false);
    o->handler = Sob_InitInert;
    return;
  }
  ++o->timer;
  o->partOffset[1][1] = o->floorY - o->position[1];
  Sob_MoveFragments(o, 2, o->partCount - 1);
  Sob_BuildPartMatrices(o);
}

void cutCrateStep(StageObject* o) {
  const uint16_t c = course();
  if (c == 1065) {
    Sob_Hide(o, true);
  } else if (c >= 1066) {
    Sob_Hide(o, false);
    Sob_SetAlwaysRun(o, true);
    Sob_ActorTouchTest(o);
    // The crate breaks up in this run, without passing through Sob_Destroy, and so it drops no
    // item. shotProof is set at the same moment.
    if (o->flags & kSobFlash) {
      o->flags = static_cast<uint8_t>(o->flags & ~(kSobHit | kSobFlash));
      o->shotProof = 1;
      Sob_Sound(25);
      Sob_LaunchFragments(o, kPlainFragmentVelocity, kPlainFragmentSpin, 3, o->partCount - 1);
      o->liveParts = 0x3FE;
      o->timer = 0;
      o->handler = cutCrateBurn;
      Sob_BuildPartMatrices(o);
      return;
    }
  }
  // Before key 1066, or while nobody touches the crate, a shot only makes the sound.
  if (Sob_TakeHit(o)) Sob_Sound(13);
  Sob_ShotTestSpheres(o);
}

}  // namespace

void Sob_CutCrate(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  o->handler = cutCrateStep;
}

void Sob_Rider(StageObject* o) {
  // The range is tested first, because the parent number is used as an index right after. A rider
  // whose parent is gone goes too.
  if (o->parent >= kStageObjects || !g_StageObjects[o->parent].active) {
    o->active = 0;
    return;
  }
  Sob_Hide(o, course() < 600);
  Sob_AttachToParent(o);
}

void Sob_GasTank(StageObject* o) {
  o->scrollY = 1.0f;
  Sob_Explosive(o);
}

namespace {

void yardCanFall(StageObject* o);
void yardCanStart(StageObject* o);
bool yardCanGone(StageObject* o) {
  // Asked ahead of each hop handler; a true result means the can has just been removed and the hop
  // must not touch it any more.
  if (course() < 2090) return false;
  o->active = 0;
  return true;
}
void yardCanIdle(StageObject* o) {
  if (!yardCanGone(o)) hopIdle(o, yardCanStart);
}
void yardCanStart(StageObject* o) {
  if (!yardCanGone(o)) hopStart(o, yardCanFall, 0.06f);
}
void yardCanFall(StageObject* o) {
  if (!yardCanGone(o)) hopFall(o, yardCanIdle);
}

void skirmishCanWait(StageObject* o) {
  if (course() >= 1270 && wave() > 5) {
    Sob_Hide(o, false);
    // Sob_Can replaces this handler, so a later wave does not hide the can again.
    Sob_Can(o);
    return;
  }
  Sob_Hide(o, true);
}

void skirmishCrateStep(StageObject* o) {
  const uint16_t c = course();
  if (c >= 1405 && c <= 1411) {
    // Waves 3 to 7 hide the crate at keys 1405 to 1411 and the others show it. This ends when
    // Sob_CrateStep puts Sob_Destroy in as the handler.
    if (wave() >= 3 && wave() <= 7) {
      Sob_Hide(o, true);
    } else {
      Sob_Hide(o, false);
      Sob_SetAlwaysRun(o, true);
    }
  }
  Sob_CrateStep(o);
}

}  // namespace

void Sob_YardCan(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  o->handler = yardCanIdle;
  yardCanIdle(o);
}

void Sob_SkirmishCan(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  o->handler = skirmishCanWait;
  skirmishCanWait(o);
}

void Sob_SkirmishCrate(StageObject* o) {
  Sob_BuildPartMatrices(o);
  o->handler = skirmishCrateStep;
  skirmishCrateStep(o);
}

// --- Training targets --------------------------------------------------------------------------------
// Pop-up target (kinds 88-91): `step` 0 waiting, 1 rising, 2 standing, 3 folding;
// the stay time in `bounces`. Kind 90 turns about X (folded at 0x4000), the others
// about Y (folded at 0xC000; kind 88 stands at 0x8000, 89 and 91 at 0).

namespace {

bool turnsAboutX(const StageObject* o) { return o->kind == 90; }
// Returns a reference, so the same code turns a target about either axis.
int16_t& turnAngle(StageObject* o) { return turnsAboutX(o) ? o->angles[0] : o->angles[1]; }
// Four runs of 4096 make the quarter turn: 0x4000 down to 0 for kind 90, 0xC000 down to 0x8000 for
// kind 88, and 0xC000 up to 0 for the others.
int16_t riseTurn(const StageObject* o) { return turnsAboutX(o) || o->kind == 88 ? -4096 : 4096; }
bool standing(StageObject* o) {
  const int16_t a = turnAngle(o);
  // Exact comparison works because 4096 divides the quarter turn; another step size could miss the
  // end angle and turn on for ever.
  return turnsAboutX(o) ? a == 0 : (a == 0 || a == s16(0x8000));
}
bool folded(StageObject* o) { return turnAngle(o) == (turnsAboutX(o) ? 0x4000 : s16(0xC000)); }

void popUpRun(StageObject* o);

void popUpFold(StageObject* o) {
  o->shotProof = 255;
  o->step = 3;
}

void popUpRun(StageObject* o) {
  switch (o->step) {
    case 0:
      // The timer starts at a random 0 to 119, so the wait lasts between 2 and 121 runs and the
      // targets do not rise together.
      if (++o->timer > 120) {
        uint8_t& standingCount = g_Training.levelsDone;
        const uint8_t before = standingCount;
        ++standingCount;
        if (before > 6) {
          o->handler = Sob_PopUpTarget;
          break;
        }
        // Picks one of eight faces. Bit 0 is the one Sob_TargetScore counts against the player, so
        // one target in eight is a penalty on average.
        o->liveParts = 1u << randomBelow(8);
        o->timer = 0;
        o->shotProof = 0;
        // 15 to 59 runs. Staying under 60 keeps the factor 60 - timer in Sob_TargetScore positive.
        o->bounces = static_cast<uint8_t>(15 + randomBelow(45));
        if (o->kind == 88 || o->kind == 89) {
          o->position[1] = 0.5f + randomUnit() * 2;
          // The value is dropped, but the draw still moves the shared generator on by one.
          Rnd_Word();
        }
        o->step = 1;
      }
      break;
    case 1:
      turnAngle(o) = s16(turnAngle(o) + riseTurn(o));
      if (standing(o)) o->step = 2;
      break;
    case 2:
      ++o->timer;
      if (o->timer < o->bounces) {
        if (Sob_TakeHit(o)) {
          o->flags |= kSobFlash;
          Sob_Sound(6);
          Sob_TargetScore(o);
          popUpFold(o);
        } else {
          Sob_ShotTestParts(o);
        }
      } else {
        popUpFold(o);
      }
      break;
    default:
      // Folding runs the rise backwards and ends in Sob_PopUpTarget, which draws a new wait.
      turnAngle(o) = s16(turnAngle(o) - riseTurn(o));
      if (folded(o)) o->handler = Sob_PopUpTarget;
      break;
  }
  Sob_BuildPartMatrices(o);
}

}  // namespace

void Sob_PopUpTarget(StageObject* o) {
  Sob_BuildPartMatrices(o);
  o->shotProof = 255;
  // While the training is not playing this handler stays in place and draws again on each run; the
  // last draw counts.
  o->timer = static_cast<uint8_t>(randomBelow(120));
  o->liveParts = 512;
  o->step = 0;
  if (trainingPlays()) o->handler = popUpRun;
}

// Sliding target (kinds 90-92): the start x in `scrollX`; `step` 0 waiting, 1
// sliding, 2 coming near (kind 92), 3 turning to face (kind 91), 4 facing, 5 turning
// back, 7 sliding on (kind 91), 6 folding; frames in `bounces` where a state counts.
// Kind 91's stop point is in `scrollY`.

namespace {

bool inBand(const StageObject* o) { return o->position[0] > -2.79f && o->position[0] < 2.79f; }

void slideHit(StageObject* o, int32_t timer) {
  if (Sob_TakeHit(o)) {
    // The caller's number sets the score factor in Sob_TargetScore: 50 pays ten times the depth,
    // 59 only once. Kind 91 passes its own frame count, so a quick hit pays more.
    o->timer = static_cast<uint8_t>(timer);
    Sob_TargetScore(o);
    o->flags |= kSobFlash;
    Sob_Sound(6);
    o->shotProof = 255;
    o->step = 6;
    return;
  }
  o->shotProof = 0;
  Sob_ShotTestParts(o);
}

void slidingRun(StageObject* o) {
  switch (o->step) {
    case 0:
      if (++o->timer > 120) {
        o->timer = 0;
        if (o->kind != 91) {
          o->liveParts = 1u << randomBelow(8);
          o->angles[0] = 0;
        } else {
          o->scrollY = -1.8f + randomUnit() * 3.6f;
        }
        o->step = 1;
      }
      break;
    case 1:
      o->position[0] += o->velocity[0];
      if (o->kind == 91) {
        // The side to compare depends on the direction of the slide, as the targets come from both
        // sides.
        if (o->velocity[0] > 0 ? o->position[0] >= o->scrollY : o->position[0] <= o->scrollY) {
          o->liveParts = 1u << randomBelow(8);
          o->step = 3;
        }
        break;
      }
      if (inBand(o)) {
        slideHit(o, 50);
      } else if (o->kind == 92) {
        o->bounces = 0;
        o->step = 2;
      } else {
        o->shotProof = 255;
        o->step = 6;
      }
      break;
    case 2:
      // 20 runs of 0.5 bring the target 10 nearer, then it slides back the other way. From depth
      // 60 it does this until it reaches 10, the fifth time, and then folds.
      o->position[2] -= 0.5f;
      if (++o->bounces >= 20) {
        if (o->position[2] > 10.0f) {
          o->velocity[0] = -o->velocity[0];
          o->step = 1;
        } else {
          o->shotProof = 255;
          o->step = 6;
        }
      } else {
        slideHit(o, 59);
      }
      break;
    case 3:
      o->angles[1] = s16(o->angles[1] + 4096);
      // Four runs from 0x4000 turn the target round to face the player.
      if (o->angles[1] == s16(0x8000)) {
        o->bounces = 0;
        o->step = 4;
      }
      break;
    case 4:
      ++o->timer;
      if (++o->bounces >= 60) {
        o->shotProof = 255;
        o->step = 5;
      } else {
        slideHit(o, o->timer);
        // slideHit asks for folding, but kind 91 first has to turn back and slide out of the band.
        if (o->step == 6) o->step = 5;
      }
      break;
    case 5:
      o->angles[1] = s16(o->angles[1] - 4096);
      if (o->angles[1] == 0x4000) o->step = 7;
      break;
    case 7:
      o->position[0] += o->velocity[0];
      if (!inBand(o)) o->step = 6;
      break;
    default:
      o->angles[0] = s16(o->angles[0] + 4096);
      if (o->angles[0] >= 0x4000) {
        o->angles[0] = 0x4000;
        // The start place must be restored before Sob_SlidingTarget runs, since it reads the start
        // x and the direction of the slide from the position.
        o->position[0] = o->scrollX;
        if (o->kind == 91) o->angles[1] = 0x4000;
        if (o->kind == 92) o->position[2] = 60.0f;
        o->handler = Sob_SlidingTarget;
      }
      break;
  }
  Sob_BuildPartMatrices(o);
}

}  // namespace

void Sob_SlidingTarget(StageObject* o) {
  Sob_BuildPartMatrices(o);
  o->shotProof = 255;
  o->scrollX = o->position[0];
  // Slides away from its starting side, towards the middle.
  o->velocity[0] = o->position[0] > 0 ? -0.12f : 0.12f;
  o->timer = static_cast<uint8_t>(randomBelow(120));
  o->step = 0;
  if (trainingPlays()) o->handler = slidingRun;
}

// Approaching target (kind 93): the swing amplitude and phase in the X angles of
// parts 8 and 9; `step` 0 approaching, 1 knocked over, 2 blinking.

namespace {

void approachingRun(StageObject* o) {
  int16_t& amplitude = o->partAngles[8][0];
  int16_t& phase = o->partAngles[9][0];
  switch (o->step) {
    case 0: {
      if (o->position[2] > 3.5f) {
        o->position[2] -= o->velocity[2];
      } else {
        for (PlayerRecord* p : {&g_Player1, &g_Player2}) {
          // At depth 3.5 the target stops and takes one point a run from each playing player until
          // it is knocked over. The cast keeps the score signed, so it can drop below 0.
          if (p->state == kPlayerPlaying) p->score = static_cast<uint32_t>(static_cast<int32_t>(p->score) - 1);
        }
      }
      o->angles[0] = s16(P3d_MulToInt(amplitude, Mth_Sin(static_cast<uint16_t>(phase))));
      phase = s16(phase + 512);
      if (phase == 0) amplitude = s16(amplitude - amplitude / 8);
      if (Sob_TakeHit(o)) {
        // Two hits reach the limit: 2 x 1820 = 3640, held at 3632.
        amplitude = s16(amplitude - 1820 < -3632 ? -3632 : amplitude - 1820);
        o->flags |= kSobFlash;
        Sob_Sound(6);
        o->hitPoints = static_cast<int8_t>(o->hitPoints - 1);
        if (o->hitPoints <= 0) {
          // Timer 50 makes the last hit pay ten times the depth. The earlier hits use 60, which
          // gives no points but still counts them as hits.
          o->timer = 50;
          Sob_TargetScore(o);
          o->angles[0] = s16(P3d_MulToInt(-3632, Mth_Sin(static_cast<uint16_t>(phase))));
          o->angles[1] = s16(P3d_MulToInt(-3632, Mth_Cos(static_cast<uint16_t>(phase))));
          o->velocity[1] = 0;
          o->shotProof = 255;
          o->step = 1;
        } else {
          o->timer = 60;
          Sob_TargetScore(o);
        }
      } else {
        Sob_ShotTestParts(o);
      }
      break;
    }
    case 1:
      o->velocity[1] -= kGravity;
      o->position[1] += o->velocity[1];
      o->position[2] += 0.3f;
      // With no speed at first, a fall from height 2.5 takes 21 runs.
      if (o->position[1] < 0.0f) {
        o->bounces = 0;
        o->step = 2;
      }
      break;
    default:
      // Blinks for 60 runs, then is shown again before the next approach begins from depth 50.
      Sob_Hide(o, (g_PlayFrames & 1) != 0);
      if (++o->bounces >= 60) {
        Sob_Hide(o, false);
        o->position[2] = 50.0f;
        o->position[1] = 2.5f;
        for (int a = 0; a < 3; ++a) o->angles[a] = 0;
        o->handler = Sob_ApproachingTarget;
      }
      break;
  }
  Sob_BuildPartMatrices(o);
}

}  // namespace

void Sob_ApproachingTarget(StageObject* o) {
  Sob_BuildPartMatrices(o);
  o->shotProof = 255;
  o->hitPoints = 6;
  // Mask 2 is not the penalty mask, so hits on this target are not counted against the player.
  o->liveParts = 2;
  o->velocity[2] = 0.1f;
  o->partAngles[8][0] = 0;
  o->partAngles[9][0] = 0;
  o->step = 0;
  if (trainingPlays()) {
    o->shotProof = 0;
    o->handler = approachingRun;
  }
}

}  // namespace lorv
