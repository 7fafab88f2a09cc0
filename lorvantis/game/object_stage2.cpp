// The stage objects of the second stage (the gas tank and the pylons it fells, the
// lift and the boats that carry enemies, the jeep chase, the passing tram, gates,
// doors and animated textures), of the third stage's harbour (the boat that swerves
// to a stop, its pieces, the buoys), and the damageable pieces that ride on vehicles.
// Scripted props here also change the scenery drawn around them by writing the word
// at byte 16 of records of the current scenery file.
#include <cmath>

#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/tscroll.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/object_steps.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/effects.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/game/items.h"
#include "lorvantis/game/markers.h"
#include "lorvantis/game/scoring.h"
#include "lorvantis/game/targets.h"
#include "lorvantis/game/thrown.h"

namespace lorv {

namespace {

constexpr float kGravity = 0.0108888885f;
// Angles are 16-bit units, 0x4000 being a quarter turn, so the cast makes sums wrap round the
// circle: 32767 + 256 becomes -32513, which is the same direction.
int16_t s16(int32_t v) { return static_cast<int16_t>(v); }
uint16_t course() { return Sob_Course(); }
uint8_t wave() { return g_GameRecord.currentWave; }
// A slot past the table falls back to entry 0, so callers can index the result without a check of
// their own.
const float* origin(const StageObject* o) { return g_ObjectOrigins[o->slot < kStageObjects ? o->slot : 0]; }

// Null when the object names no valid actor slot. The slot may still hold an inactive actor, so
// callers test both.
ActorRecord* linked(const StageObject* o) { return o->linkedActor < kActorSlots ? &g_Actors[o->linkedActor] : nullptr; }
// Accepts null, so the result of linked() can be passed straight in.
bool riding(const ActorRecord* a) { return a && a->active && (a->state == 6 || a->state == 3); }

// The scroll position lives in the object between steps; it is copied out for the call and what
// the call leaves is copied back.
void scrollTexture(StageObject* o, int32_t texture) {
  TextureScroll scroll{o->scrollX, o->scrollY};
  Tscr_ScrollObject(&scroll, texture);
  o->scrollX = scroll.x;
  o->scrollY = scroll.y;
}

// The actor's position: its offset from the object turned by the object's base.
void carryActor(const StageObject* o, ActorRecord* a) {
  Mst_Push();
  // partMatrix[0] has to be current here, so a moved object is placed first, as liftStep does with
  // Sob_PlaceBaseMatrix.
  Mst_Load(&o->partMatrix[0]);
  Mth_TransformPoint(a->objectOffset[0], a->objectOffset[1], a->objectOffset[2], a->position);
  Mst_Pop();
}

}  // namespace

// --- Scenery words ---------------------------------------------------------------------------------

void Sob_WriteSceneryWord(int32_t list, int32_t record, uint16_t value) {
  // Bad indexes and absent lists are ignored, so scripted steps can write without knowing whether
  // the scenery is loaded.
  if (list < 0 || record < 0) return;
  const SceneryHeader* header = Ldr_SceneryHeader(static_cast<uint32_t>(list));
  if (!header || !header->list) return;
  auto* r = reinterpret_cast<SceneryRecord*>(static_cast<uintptr_t>(header->list));
  // Only records of the list itself: a record index past its end writes nothing.
  for (int32_t i = 0; i < record; ++i) {
    // The list carries no count; a record without a model ends it. Walking up from the start keeps
    // the write inside the list.
    if (!r[i].model) return;
  }
  if (r[record].model) r[record].flags = value;
}

// Writes consecutive records from `first`; `values` must hold at least `count` words.
void Sob_WriteSceneryWords(int32_t count, int32_t list, int32_t first, const uint16_t* values) {
  for (int32_t i = 0; i < count; ++i) Sob_WriteSceneryWord(list, first + i, values[i]);
}

// --- Damageable pieces -------------------------------------------------------------------------------

void Sob_PieceDamage(StageObject* o, int32_t group) {
  // Takes one hit point for each hit that Sob_TakeHit reports. At exactly 1 point left the piece
  // changes to its damaged model, at 0 it breaks up. A piece that starts with 1 point breaks on
  // the first hit without showing the damaged model.
  if (!Sob_TakeHit(o)) return;
  static constexpr int kGroupFirstKind[3] = {17, 65, 48};
  o->hitPoints = static_cast<int8_t>(o->hitPoints - 1);
  o->flags |= kSobFlash;
  if (o->hitPoints == 1) {
    // Each group has its own first kind, and damaged descriptors are laid out by the distance from
    // it: kind 50 in group 2 gives 50 - 48, the third damaged descriptor. A group outside 0 to 2
    // counts as group 0.
    const int32_t d = content::lorvantis::kDamagedDescriptorFirst + (o->kind - kGroupFirstKind[group < 0 || group > 2 ? 0 : group]);
    if (const StageObjectDescriptor* damaged = Sob_Descriptor(d)) o->descriptor = damaged;
    Sob_Sound(15);
  } else if (o->hitPoints <= 0) {
    o->active = 0;
    // The debris starts from the translation of the piece's matrix, slightly raised, so the matrix
    // must have been built before the damage is handled.
    const float* t = &o->partMatrix[0].m[kMatrixT];
    Efx_DebrisSpawn(t[0], t[1] + 0.245f, t[2], 0, 0);
    Sob_Sound(14);
  }
}

// While the parent stands at step 4, the hit flag is set on the piece before the damage check, so
// the piece is worn down along with its parent without being shot.
void Sob_PieceDamageWithParent(StageObject* o, int32_t group) {
  if (o->parent < kStageObjects && g_StageObjects[o->parent].step == 4) o->flags |= kSobHit;
  Sob_PieceDamage(o, group);
}

namespace {

// Attaching comes first because the damage step reads the matrix for its debris. The shot test
// comes last and is skipped once the piece has broken up.
void pieceStep(StageObject* o, int32_t group, bool attach, bool withParent) {
  if (attach) Sob_AttachToParent(o);
  if (withParent) {
    Sob_PieceDamageWithParent(o, group);
  } else {
    Sob_PieceDamage(o, group);
  }
  if (o->active) Sob_ShotTestParts(o);
}

void boatPieceStep(StageObject* o) {
  o->floorY = -6.0f;
  pieceStep(o, 2, true, false);
}
void carPieceStep(StageObject* o) { pieceStep(o, 0, true, false); }
// Does not attach: Sob_CarPieceOnce has done that once, and the piece keeps that matrix from then
// on.
void carPieceOnceStep(StageObject* o) { pieceStep(o, 1, false, false); }
void truckPieceStep(StageObject* o) { pieceStep(o, 0, true, true); }
void blownCarPieceStep(StageObject* o) {
  Sob_SetAlwaysRun(o, false);
  pieceStep(o, 1, true, true);
}

}  // namespace

// Like the other starters here, this installs the step as handler and runs it at once, so the
// object is already placed and tested in its first frame.
void Sob_BoatPiece(StageObject* o) {
  o->handler = boatPieceStep;
  boatPieceStep(o);
}
void Sob_CarPiece(StageObject* o) {
  o->handler = carPieceStep;
  carPieceStep(o);
}
void Sob_CarPieceOnce(StageObject* o) {
  Sob_AttachToParent(o);
  o->handler = carPieceOnceStep;
  carPieceOnceStep(o);
}
void Sob_TruckPiece(StageObject* o) {
  o->handler = truckPieceStep;
  truckPieceStep(o);
}
void Sob_BlownCarPiece(StageObject* o) {
  o->handler = blownCarPieceStep;
  blownCarPieceStep(o);
}

// --- Second stage ---------------------------------------------------------------------------------------

void Sob_TextureCycle873(StageObject* o) {
  Sob_Hide(o, true);
  // Counts down one row per step and wraps from 0 to 47, a cycle of 48 offsets. The object itself
  // stays hidden and serves as the counter.
  o->scrollY -= 1.0f;
  if (o->scrollY < 0.0f) o->scrollY = 47.0f;
  Tscr_CopyCoarse(0, 873, 873, 0.0f, o->scrollY);
}

void Sob_PlaceAndRemove(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  o->active = 0;
}

void Sob_BlownCar(StageObject* o) {
  // The part matrices are built before the first blown-vehicle step runs.
  Sob_BuildPartMatrices(o);
  o->handler = Sob_BlownVehicleStep;
  Sob_BlownVehicleStep(o);
}

namespace {

constexpr uint16_t kGateWords[6] = {32, 32, 32, 34, 34, 34};

// Waits hidden until course 50, then slides away by a fixed amount per step. At 0.0788 a step, the
// 4.8 units along X are passed on the 61st step if it starts at its origin; it then hides, hands
// over to the scenery words and gives up its slot.
void slidingGateStep(StageObject* o) {
  if (course() < 50) {
    Sob_Hide(o, true);
    return;
  }
  // Runs once, on the first step of the slide, so the scenery word is not rewritten in each frame.
  if (o->step == 0) {
    o->step = 1;
    Sob_Hide(o, false);
    Sob_WriteSceneryWord(0, 7, 128);
  }
  o->position[0] -= 0.0788f;
  o->position[2] -= 0.141f;
  if (o->position[0] < origin(o)[0] - 4.8f) {
    Sob_Hide(o, true);
    // Six words go to records 7 to 12 of list 2, so the count must stay equal to the length of
    // kGateWords.
    Sob_WriteSceneryWords(6, 2, 7, kGateWords);
    o->active = 0;
    return;
  }
  Sob_PlaceBaseMatrix(o);
}

// Switches other objects by fixed slot number, 5 and 2, so the stage's object order must keep them
// there. The tests are for equality: a switch is made on a step that sees exactly that course
// value.
void courseTriggerStep(StageObject* o) {
  const uint16_t c = course();
  if (c == 485 || c == 917) Sob_SetAlwaysRun(&g_StageObjects[5], false);
  if (c == 915) Sob_SetAlwaysRun(&g_StageObjects[5], true);
  if (c == 680 && wave() == 4) Sob_SetAlwaysRun(&g_StageObjects[2], true);
}

}  // namespace

void Sob_SlidingGate(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  o->handler = slidingGateStep;
  slidingGateStep(o);
}

void Sob_CourseTrigger(StageObject* o) {
  Sob_Hide(o, true);
  Sob_BuildPartMatricesScaled(o);
  o->handler = courseTriggerStep;
  courseTriggerStep(o);
}

namespace {

// The lift itself stays hidden and acts as a moving anchor for its actor. After course 468 it
// sinks 0.0094 a step, drifting in X and Z, and rewrites the actor's position each time. If the
// actor goes inactive on the way, the lift ends too.
void liftStep(StageObject* o) {
  Sob_Hide(o, true);
  ActorRecord* a = linked(o);
  if (course() <= 468 || !a) return;
  if (!a->active) {
    o->active = 0;
    return;
  }
  if (o->position[1] > -5.05f) {
    o->position[0] += 0.012275f;
    o->position[1] -= 0.0094f;
    o->position[2] -= 0.021275f;
    // The base matrix must follow the new position before carryActor reads it, or the actor would
    // trail one step behind.
    Sob_PlaceBaseMatrix(o);
    carryActor(o, a);
    return;
  }
  // At the bottom the actor is released: it can no longer be shot or fire, and it starts its fall
  // from the height it has now. An actor already in state 5 is left as it is.
  if (a->state != 5) {
    a->state = 23;
    a->shootable = 0;
    a->firing = 0;
    a->status |= kActorSpecialFall;
    a->fallStartY = a->position[1];
    a->motionRequest = 57;
    // Detaches the actor from this slot, which is given up just below. The new state and this
    // field are set before Enm_SetBehaviour is called.
    a->stageObject = 255;
    Enm_SetBehaviour(a);
    Actor_MotionStep(a);
  }
  o->active = 0;
}

}  // namespace

void Sob_Lift(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  o->handler = liftStep;
  liftStep(o);
}

// The boat with a gunner: `step` 0 waiting, 1 going away, 2 coming near; `timer`
// counts the frames after the course has passed 1306.
namespace {

constexpr float kBoatPartThresholds[6] = {-28.02f, -31.92f, -32.82f, -34.46f, -35.37f, -35.97f};
// One entry more than the thresholds: the first mask applies before any threshold is passed. The
// masks lose bits as the boat gets farther away, from ten parts down to part 0 alone.
constexpr uint32_t kBoatParts[7] = {1023, 991, 927, 671, 657, 529, 1};
constexpr uint16_t kBoatSceneryWords[7] = {128, 128, 128, 128, 128, 128, 128};

// The boat shuttles in Z between two limits for as long as its gunner rides. Going out at 0.15 a
// step it passes -13.76 from its origin on the 92nd step, turns, and comes back until it is beyond
// 0.965. Without the gunner it stops where it is and the engine sound ends.
void gunnerBoatStep(StageObject* o) {
  Efx_SpinStepAll();
  ActorRecord* a = linked(o);
  const float* at = origin(o);
  if (o->step == 0) {
    Sob_Hide(o, true);
    Sob_PlaceBaseMatrix(o);
    // The boat does not set off without a rider, even when the course has passed 1270.
    if (course() >= 1270 && riding(a)) {
      Sob_Hide(o, false);
      Sob_WriteSceneryWords(7, 48, 0, kBoatSceneryWords);
      Efx_SpinSpawn(at[0] - 3.9f, 0, at[2], 3.5f);
      Sob_Sound(48);
      o->step = 1;
    }
    return;
  }
  if (riding(a)) {
    for (int k = 0; k < 3; ++k) o->position[k] += o->velocity[k];
    const float z = o->position[2] - at[2];
    if (o->step == 1 && z < -39.0f + 25.24f) {
      o->velocity[0] = -0.01f;
      o->velocity[2] = 0.15f;
      o->step = 2;
      a->bossTargets = 3;
      // The gunner is told to shoot at each turn towards the players, so one volley is requested
      // per approach.
      Enm_ShootPlayers(a, 32);
    } else if (o->step == 2 && z > -24.275f + 25.24f) {
      o->velocity[0] = 0.01f;
      o->velocity[2] = -0.15f;
      o->step = 1;
      Efx_SpinSpawn(o->position[0], 0, o->position[2], 3.5f);
    }
    // Parts 1 to 4 turn one way going out and the other way coming in; the direction is taken
    // after the turn check above.
    const int16_t turn = o->step == 1 ? -512 : 512;
    for (int n = 1; n <= 4; ++n) o->partAngles[n][0] = s16(o->partAngles[n][0] + turn);
    uint32_t parts = kBoatParts[0];
    for (int i = 0; i < 6; ++i) {
      // The thresholds fall, so the last match wins. At 7 units behind the origin the value is
      // -32.24, below the first two thresholds but not the third, which selects mask 927.
      if (o->position[2] - at[2] - 25.24f < kBoatPartThresholds[i]) parts = kBoatParts[i + 1];
    }
    o->liveParts = parts;
    Sob_BuildPartMatrices(o);
  } else {
    Sob_StopSound(48);
  }
  // The order of the tests matters: `timer` advances only when both the course and the wave
  // conditions hold. The 71st such frame ends the boat.
  if (course() > 1306 && wave() > 1 && ++o->timer > 70) o->active = 0;
  Sob_HitReactParts(o, 3);
}

void gunnerBoatPartStep(StageObject* o) {
  Sob_AttachToParent(o);
  const StageObject* boat = o->parent < kStageObjects ? &g_StageObjects[o->parent] : nullptr;
  if (boat && riding(linked(boat))) {
    // Ties the texture movement to the boat's own speed while it is being driven; otherwise the
    // texture follows the camera.
    o->scrollX += 10 * boat->velocity[0];
    o->scrollY += 10 * boat->velocity[2];
    scrollTexture(o, 618);
  } else {
    Sob_ScrollWithCamera(o, 0.022222223f, 0.025f, 618);
  }
  if (Sob_TakeHit(o)) {
    // `bounces` counts hits here: the first changes the model, the second breaks the part up.
    if (++o->bounces == 1) {
      if (const StageObjectDescriptor* d = Sob_Descriptor(16)) o->descriptor = d;
      Sob_Sound(15);
    } else {
      o->active = 0;
      Efx_DebrisSpawn(o->position[0], o->position[1], o->position[2], 0, 0);
      Sob_Sound(14);
      return;
    }
  }
  Sob_ShotTestParts(o);
}

}  // namespace

void Sob_GunnerBoat(StageObject* o) {
  // Must match the outward velocity that gunnerBoatStep sets for step 1, since the first run
  // starts with these values.
  o->velocity[0] = 0.01f;
  o->velocity[1] = 0;
  o->velocity[2] = -0.15f;
  o->handler = gunnerBoatStep;
  gunnerBoatStep(o);
}

void Sob_GunnerBoatPart(StageObject* o) {
  o->handler = gunnerBoatPartStep;
  gunnerBoatPartStep(o);
}

// The distant helicopter: `timer` the frames since it set off, `step` the frames
// since it went out of sight.
namespace {

void distantHelicopterStep(StageObject* o) {
  for (int k = 0; k < 3; ++k) o->position[k] += o->velocity[k];
  for (int k = 0; k < 3; ++k) o->scale[k] -= 0.008f;
  o->partAngles[1][1] = s16(o->partAngles[1][1] + 10650);
  if (++o->timer >= 86) Sob_Hide(o, true);
  // The same frame that hides it starts the second count, so the sound goes on for another 66
  // steps and the object ends on its 152nd.
  if (o->timer >= 86 && ++o->step >= 67) {
    Sob_StopSound(46);
    o->active = 0;
    return;
  }
  Sob_BuildPartMatricesScaled(o);
  Sob_HitReactSpheres(o, 1, 0);
}

}  // namespace

void Sob_DistantHelicopter(StageObject* o) {
  // Flies past for this clear order alone; otherwise the slot is given up before any sound or
  // handler is set.
  if (!(g_ClearOrder[0] == 1 && g_ClearOrder[2] == 0)) {
    o->active = 0;
    return;
  }
  for (int k = 0; k < 3; ++k) o->scale[k] = 0.5f;
  o->velocity[0] = 0.76198f;
  o->velocity[1] = -0.33998f;
  o->velocity[2] = 0;
  Sob_SetAlwaysRun(o, true);
  Sob_Sound(46);
  o->handler = distantHelicopterStep;
  distantHelicopterStep(o);
}

namespace {

// The leaves of a door with two parts, each at its part offset from the object and
// turned about Y by its own angle, stretched to 1.2 times its height.
void doorLeaves(StageObject* o) {
  for (int n = 0; n < 2; ++n) {
    // Starts from identity, so each leaf is placed in the world on its own. Scaling comes last in
    // the chain and so acts on the leaf first; the part offsets are not stretched.
    Mst_PushIdentity();
    Mst_Translate(o->position[0] + o->partOffset[n][0], o->position[1] + o->partOffset[n][1],
                  o->position[2] + o->partOffset[n][2]);
    Mst_RotateY(static_cast<uint16_t>(o->partAngles[n][1]));
    Mst_Scale(1.0f, 1.2f, 1.0f);
    Mst_Get(&o->partMatrix[n]);
    Mst_Pop();
  }
}

void doubleDoorStep(StageObject* o) {
  const uint16_t c = course();
  // The matrices are built before the angles change below, so a turn shows one step later.
  doorLeaves(o);
  if (c < 2050) {
    Sob_Hide(o, true);
    return;
  }
  Sob_Hide(o, false);
  if (c == 2111) Wave_Request(0xA00320FF);
  // Counts 0 to 60, 61 steps of 256 units: each leaf swings 15616, just under a quarter turn, in
  // opposite directions.
  if (c >= 2121 && o->timer <= 60) {
    ++o->timer;
    o->partAngles[0][1] = s16(o->partAngles[0][1] + 256);
    o->partAngles[1][1] = s16(o->partAngles[1][1] - 256);
  }
  Sob_HitReactParts(o, 3);
}

}  // namespace

void Sob_DoubleDoor(StageObject* o) {
  o->handler = doubleDoorStep;
  doubleDoorStep(o);
}

// The passing tram: `timer` the frames waited, `step` the next threshold.
namespace {

// Must stay in rising order, with one entry for each entry in kTramWords, because `step` walks
// both tables together.
constexpr float kTramThresholds[17] = {-10.25f, -9.35f, -8.75f, -6.95f, -6.35f, -5.75f, -5.16f, -4.85f, -4.55f,
                                       -4.25f,  -3.95f, -3.35f, -3.05f, -2.45f, -1.85f, -0.05f, 1.44f};
// Per threshold the record of scenery list 0 that the tram covers or uncovers and
// its new word (the kerb models along the track).
constexpr struct {
  uint8_t record;
  // Records 8 to 15 are each set to 128 and later back to 0; record 16 is just set to 0. Record 8,
  // for example, is changed at -10.25 and restored at -6.95.
  uint16_t word;
} kTramWords[17] = {{8, 128}, {9, 128}, {10, 128}, {8, 0}, {11, 128}, {9, 0}, {12, 128}, {10, 0}, {13, 128},
                    {11, 0},  {14, 128}, {12, 0},  {13, 0}, {15, 128}, {14, 0}, {15, 0},  {16, 0}};

// Waits 59 steps hidden, then drives along a straight line while the distance covered triggers the
// scenery words and the parts to draw.
void tramStep(StageObject* o) {
  if (o->timer < 59) {
    ++o->timer;
    Sob_Hide(o, true);
    Sob_BuildPartMatrices(o);
    return;
  }
  if (o->timer == 59) {
    ++o->timer;
    Sob_Hide(o, false);
    // Parts 0 and 2 to 5 are drawn at first; part 1 joins at a later threshold.
    o->liveParts = 0x3D;
  }
  o->position[0] += 0.3f;
  o->position[2] -= 0.230875f;
  for (int n = 2; n <= 5; ++n) o->partAngles[n][0] = s16(o->partAngles[n][0] + 2048);
  o->scrollX -= 1.125f;
  scrollTexture(o, 671);
  const float x = o->position[0] - origin(o)[0] - 10.25f - 0.01f;
  // A loop rather than a single test, since thresholds lie as close as 0.3 apart, one step's
  // travel, and two may be reached together. `step` makes each apply once.
  while (o->step < 17 && x >= kTramThresholds[o->step]) {
    Sob_WriteSceneryWord(0, kTramWords[o->step].record, kTramWords[o->step].word);
    // The exact float comparison works because the table holds the same literal. If a threshold is
    // changed there, it must be changed here too. The masks add part 1, then drop parts 3, 2 and 0
    // in turn.
    if (kTramThresholds[o->step] == -9.35f) o->liveParts = 63;
    if (kTramThresholds[o->step] == -3.05f) o->liveParts = 55;
    if (kTramThresholds[o->step] == -2.45f) o->liveParts = 51;
    if (kTramThresholds[o->step] == -0.05f) o->liveParts = 50;
    ++o->step;
  }
  // From a start at its origin, x is about 2.94 on the 44th moving step, which hides the tram, and
  // 3.54 on the 46th, which removes it.
  if (x >= 2.9f) Sob_Hide(o, true);
  if (x >= 3.25f) {
    o->active = 0;
    return;
  }
  Sob_BuildPartMatrices(o);
}

}  // namespace

void Sob_Tram(StageObject* o) {
  o->handler = tramStep;
  tramStep(o);
}

// The jeep chase: the phase in `fireballState` (0 not started, 1 the first drive, 2
// the turn, 3 weaving), frames of the phase in `timer`, the track in `ringState`;
// `step` the frames after the course passed 1584; `bounces` the frames after its
// gunner went down.
namespace {

constexpr int32_t kWheelTextures[4] = {682, 683, 685, 686};

void jeepWheels(StageObject* o) {
  // Shared by every caller and kept between calls. It is held within 0 to 24: from 0, a speed of
  // -0.47 gives -4.7, which wraps to 19.3.
  static float offset = 0;
  offset += 10 * o->velocity[2];
  while (offset < 0) offset += 24;
  while (offset >= 24) offset -= 24;
  for (int32_t t : kWheelTextures) Tscr_CopyCoarse(0, t, t, 0, offset);
}

// Puts the jeep at the start of one of two straight tracks and restarts the phase timer, which
// jeepStep lets run 60 steps before it swaps tracks. The gunner is told to shoot at the start of
// track 0.
void jeepTrack(StageObject* o, int track) {
  const float* at = origin(o);
  o->ringState = static_cast<uint8_t>(track);
  o->timer = 0;
  if (track == 0) {
    o->position[0] = at[0];
    o->position[2] = at[2];
    o->velocity[0] = -0.011111111f;
    o->velocity[2] = 0.06722222f;
    if (ActorRecord* a = linked(o)) {
      a->bossTargets = 3;
      Enm_ShootPlayers(a, 64);
    }
  } else {
    o->position[0] = at[0] - 0.57763f;
    o->position[2] = at[2] + 3.49517f;
    o->velocity[0] = 0.033333335f;
    o->velocity[2] = -0.20166667f;
  }
}

// While the gunner rides, the jeep runs through its phases; once he is in state 5 it stands still
// and the frames since then drive the scene around it. Both ways end with the matrices rebuilt and
// the hit reaction.
void jeepStep(StageObject* o) {
  Efx_SpinStepAll();
  ActorRecord* a = linked(o);
  const uint16_t c = course();
  if (c > 1584 && ++o->step > 30) {
    o->active = 0;
    return;
  }
  if (a && a->state == 5) {
    // `bounces` is still 0 just on the first frame after the gunner goes down, so the sound is
    // stopped once.
    if (o->bounces == 0) Sob_StopSound(50);
    // Holds at 255 instead of wrapping, so the events at frames 4 and 24 cannot come round again.
    if (o->bounces < 255) ++o->bounces;
    if (c == 1540 && wave() == 4) o->liveParts |= 1u << 5;
    if (wave() == 5) {
      if (o->bounces == 4) o->liveParts |= 0x1F;
      if (o->bounces == 24) {
        for (int s = 2; s <= 7; ++s) Sob_Hide(&g_StageObjects[s], true);
      }
    }
    // Comes after the hiding above, so from course 1550 on slots 2 to 7 end the step shown.
    if (c >= 1550) {
      for (int s = 2; s <= 7; ++s) Sob_Hide(&g_StageObjects[s], false);
    }
  } else if (c >= 1540 && riding(a)) {
    if (o->fireballState == 0) {
      o->fireballState = 1;
      o->timer = 0;
      Sob_Sound(50);
    }
    // Not reset between the first drive and the turn: the first ends at 40, the second at 80, both
    // counted from the start.
    ++o->timer;
    switch (o->fireballState) {
      case 1:
        o->angles[1] = s16(o->angles[1] + 287);
        o->partAngles[1][1] = s16(o->partAngles[1][1] + 431);
        // A bob of 0.02 up and down; 4096 a step makes a full wave every 16 steps, and the cast
        // lets the angle wrap.
        o->position[1] = origin(o)[1] + 0.02f * Mth_Sin(static_cast<uint16_t>(o->timer * 4096));
        if (o->timer == 40) {
          o->velocity[0] = 0.07666667f;
          o->velocity[2] = -0.47f;
          Efx_SpinSpawn(o->position[0], 0, o->position[2], 3.0f);
          o->fireballState = 2;
        }
        break;
      case 2:
        // Turns back part of the first drive's swing: 40 steps of 287 less 19 steps of 287 leave
        // 6027 units.
        if (o->timer < 60) o->angles[1] = s16(o->angles[1] - 287);
        if (o->timer == 80) {
          o->velocity[0] = 0.04f;
          o->velocity[2] = -0.242f;
          for (int n = 1; n <= 4; ++n) o->partSpin[n][0] = -2048;
          jeepTrack(o, 0);
          o->fireballState = 3;
        }
        break;
      default:
        for (int n = 1; n <= 4; ++n) o->partAngles[n][0] = s16(o->partAngles[n][0] + o->partSpin[n][0]);
        if (o->timer >= 60) jeepTrack(o, o->ringState ? 0 : 1);
        break;
    }
    // Holds the jeep in place for the first part of the turn; it moves off again when `timer`
    // reaches 51.
    if (o->fireballState != 2 || o->timer > 50) {
      // Steps over Y, whose height is set by the bob in the first drive.
      for (int k = 0; k < 3; k += 2) o->position[k] += o->velocity[k];
    }
    jeepWheels(o);
  }
  Sob_BuildPartMatrices(o);
  Sob_HitReactParts(o, 3);
}

void jeepPartStep(StageObject* o) {
  const StageObject* jeep = o->parent < kStageObjects ? &g_StageObjects[o->parent] : nullptr;
  // A part does not outlast its jeep; the check comes before attaching, so a parent that has ended
  // is not used.
  if (!jeep || !jeep->active) {
    o->active = 0;
    return;
  }
  Sob_AttachToParent(o);
  if (course() >= 1540) {
    o->scrollX += 10 * jeep->velocity[0];
    o->scrollY += 10 * jeep->velocity[2];
    scrollTexture(o, 618);
  }
  // A hit costs a point only when the jeep's timer is at 60 or more; Sob_TakeHit is asked first in
  // either case.
  if (Sob_TakeHit(o) && jeep->timer >= 60) {
    o->hitPoints = static_cast<int8_t>(o->hitPoints - 1);
    if (o->hitPoints == 1) {
      if (const StageObjectDescriptor* d = Sob_Descriptor(80)) o->descriptor = d;
      Sob_Sound(15);
    } else if (o->hitPoints <= 0) {
      o->active = 0;
      Efx_DebrisSpawn(o->position[0], o->position[1], o->position[2], 0, 0);
      Sob_Sound(14);
      return;
    }
  }
  Sob_ShotTestParts(o);
}

// Breaks up in the same two stages as the other pieces, but with a fixed damaged descriptor and
// its own fourth argument for the debris.
void triggerPieceStep(StageObject* o) {
  Sob_AttachToParent(o);
  if (Sob_TakeHit(o)) {
    o->hitPoints = static_cast<int8_t>(o->hitPoints - 1);
    if (o->hitPoints == 1) {
      if (const StageObjectDescriptor* d = Sob_Descriptor(80)) o->descriptor = d;
      Sob_Sound(15);
    } else if (o->hitPoints <= 0) {
      o->active = 0;
      Efx_DebrisSpawn(o->position[0], o->position[1], o->position[2], -7.119f, 0);
      Sob_Sound(14);
      return;
    }
  }
  Sob_ShotTestParts(o);
}

}  // namespace

void Sob_JeepChase(StageObject* o) {
  o->velocity[0] = -0.225775f;
  o->velocity[2] = 0.042675f;
  // Parts 0 to 4 are drawn; jeepStep adds part 5 later. The velocity above is the one used in the
  // first drive.
  o->liveParts = 0x1F;
  o->handler = jeepStep;
  jeepStep(o);
}

void Sob_JeepPart(StageObject* o) {
  o->handler = jeepPartStep;
  jeepPartStep(o);
}

void Sob_TriggerPiece(StageObject* o) {
  o->handler = triggerPieceStep;
  triggerPieceStep(o);
}

// --- The harbour of the third stage ---------------------------------------------------------------------

namespace {

void swervingBoatStep(StageObject* o) {
  if (course() < 570) {
    Sob_Hide(o, true);
    Sob_BuildPartMatrices(o);
    return;
  }
  if (o->step == 0) {
    o->step = 1;
    Sob_Hide(o, false);
    o->floorY = -6.0f;
    o->velocity[0] = 0.56281406f;
    o->velocity[1] = 0;
    o->velocity[2] = -0.64166665f;
    // Sized so that braking from the starting speed takes about twenty steps: X loses 0.028 of its
    // 0.563 each time.
    for (int k = 0; k < 3; ++k) o->acceleration[k] = -0.05f * o->velocity[k];
    o->spin[1] = -1638;
  }
  const int t = o->timer++;
  // The boat first turns one way, then swings back at 2048 a step. From step 25 the spin loses 102
  // a step and reaches 0 at step 45.
  if (t == 15) o->spin[1] = 2048;
  if (t >= 25 && o->spin[1] > 0) o->spin[1] = s16(o->spin[1] - 102 < 0 ? 0 : o->spin[1] - 102);
  // Stops adding spin once the heading has reached 0x5800, whatever spin is left.
  if (o->angles[1] < 0x5800) o->angles[1] = s16(o->angles[1] + o->spin[1]);
  if (t >= 20) {
    for (int k = 0; k < 3; k += 2) {
      float& v = o->velocity[k];
      if (v > 0) {
        v += o->acceleration[k];
        // Clamped so that braking cannot send the boat into reverse.
        if (v < 0) v = 0;
      } else {
        v = 0;
      }
    }
  }
  o->position[0] += o->velocity[0];
  // For the first ten steps the boat moves along X alone; the Z movement joining in bends its
  // path.
  if (t >= 10) o->position[2] += o->velocity[2];
  if (t == 40) o->shotProof = 2;
  if (t == 60) {
    o->shotProof = 3;
    // Takes effect from the next step; the matrices are still built below, so the boat rests in
    // its final position.
    o->handler = Sob_InitInert;
  }
  Sob_BuildPartMatrices(o);
}

// Declared ahead because the two buoy steps hand over to each other.
void buoyFall(StageObject* o);
void buoyIdle(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  o->floorY = -6.0f;
  if (Sob_TakeHit(o)) {
    Sob_Sound(13);
    // Brings in part 1, which buoyFall holds at the water line while the buoy is in the air. The
    // upward speed and the bounce count must be set before the handler changes.
    o->liveParts = 3;
    o->velocity[1] = 0.06f;
    o->bounces = 0;
    Sob_SetAlwaysRun(o, true);
    o->handler = buoyFall;
    return;
  }
  Sob_ShotTestSpheres(o);
}
void buoyFall(StageObject* o) {
  o->velocity[1] -= kGravity;
  o->position[1] += o->velocity[1];
  // Cancels the buoy's own height for part 1: with the buoy at -5.8 and the floor at -6, the
  // offset is -0.2.
  o->partOffset[1][1] = o->floorY - o->position[1];
  // After two landings the buoy goes back to waiting and can be hit again.
  if (o->bounces == 2) {
    o->liveParts = 1;
    o->handler = buoyIdle;
    Sob_SetAlwaysRun(o, false);
  } else if (o->position[1] <= o->floorY) {
    o->position[1] = o->floorY;
    ++o->bounces;
    // Each landing sends it up again at half the speed it came down with.
    o->velocity[1] = -o->velocity[1] / 2;
  }
  Sob_BuildPartMatrices(o);
  Sob_HitReactSpheres(o, 2, 1);
}

}  // namespace

void Sob_SwervingBoat(StageObject* o) {
  o->handler = swervingBoatStep;
  swervingBoatStep(o);
}

void Sob_Buoy(StageObject* o) {
  o->handler = buoyIdle;
  buoyIdle(o);
}

// --- The pylons ----------------------------------------------------------------------------------------------
// They fall over along an 82-step path: X angle from upright to flat with a bounce
// at the end, the foot kept where it stands. `step` counts the path.

namespace {

constexpr int kFallSteps = 82;

// The angle grows with the square of the step, so the fall speeds up: step 38 gives 4096, a
// quarter of the way down at half the time. From step 76 it is flat, apart from steps 78 and 79,
// which lift it by 600.
int16_t fallAngle(int step) {
  if (step >= 76) return s16(0x4000 - (step == 78 || step == 79 ? 600 : 0));
  const float t = static_cast<float>(step) / 76.0f;
  return s16(static_cast<int32_t>(t * t * 16384.0f));
}

// The lengths of these tables must match the counts passed where they are written at the end of
// the fall.
constexpr uint16_t kPylonWords0[7] = {32, 32, 32, 32, 1, 1, 1};
constexpr uint16_t kPylonWords2[7] = {32, 32, 256, 256, 256, 256, 128};
constexpr uint16_t kPylonWords4[6] = {32, 32, 512, 512, 512, 512};
constexpr uint16_t kPylonWords6[4] = {16, 16, 16, 16};

void pylonMatrix(StageObject* o) {
  o->angles[0] = fallAngle(o->step);
  Sob_BuildPartMatrices(o);
}

// Plays the sounds, explosions and model changes at fixed steps of the fall. At the end the
// scenery words replace the pylon, and the object stays on, hidden, because its step also drives
// the explosions; it ends when they are idle.
void felledPylonFall(StageObject* o) {
  Efx_Explosion2StepAll();
  if (o->step < kFallSteps) {
    const float* at = origin(o);
    switch (o->step) {
      case 8:
        if (const StageObjectDescriptor* d = Sob_Descriptor(81)) o->descriptor = d;
        break;
      case 10: Sob_Sound(52); break;
      case 40: Efx_Explosion2Spawn(at[0] + 3.838f, 0, at[2] + 2.587f, 0, 0); break;
      case 46:
        Sob_Sound(23);
        if (const StageObjectDescriptor* d = Sob_Descriptor(85)) o->descriptor = d;
        break;
      case 70: Efx_Explosion2Spawn(at[0] + 8.338f, 0, at[2] + 5.277f, 1, 0); break;
      default: break;
    }
    pylonMatrix(o);
    ++o->step;
    return;
  }
  if (o->step == kFallSteps) {
    Sob_WriteSceneryWords(7, 0, 0, kPylonWords0);
    Sob_WriteSceneryWords(7, 2, 0, kPylonWords2);
    Sob_WriteSceneryWords(6, 4, 0, kPylonWords4);
    Sob_WriteSceneryWords(4, 6, 0, kPylonWords6);
    Sob_Hide(o, true);
    // Moves `step` past kFallSteps, so the words are written once and later calls just wait for
    // the explosions.
    ++o->step;
  }
  if (Efx_Explosion2Idle()) o->active = 0;
}

void felledPylonWait(StageObject* o) {
  Efx_Explosion2StepAll();
  pylonMatrix(o);
  const StageObject& tank = g_StageObjects[1];
  // Reads the object in slot 1 directly, so the tank must keep that slot. The fall starts on the
  // next step.
  if (tank.fireballState != 0 && tank.timer >= 20) {
    Sob_SetAlwaysRun(o, true);
    o->handler = felledPylonFall;
  }
}

void secondPylonFall(StageObject* o) {
  if (o->step < kFallSteps) {
    const float* at = origin(o);
    switch (o->step) {
      case 8:
        if (const StageObjectDescriptor* d = Sob_Descriptor(81)) o->descriptor = d;
        break;
      case 10: Sob_Sound(52); break;
      case 46: Sob_Sound(23); break;
      case 50: Efx_FlashSpawn(at[0] - 8.397f, 2.0f, at[2] + 3.82f, 0.6f); break;
      default: break;
    }
    pylonMatrix(o);
    ++o->step;
    return;
  }
  if (o->step == kFallSteps) {
    // Unlike the first pylon, this one is not replaced by scenery: it stays lying with another
    // descriptor until the course passes 790.
    if (const StageObjectDescriptor* d = Sob_Descriptor(82)) o->descriptor = d;
    ++o->step;
    pylonMatrix(o);
  }
  if (course() > 790) {
    Sob_Hide(o, true);
    // Slots 6 and 7 are ended together with the fallen pylon, so the stage's object order must
    // keep them there.
    g_StageObjects[6].active = 0;
    g_StageObjects[7].active = 0;
  }
}

// Stands upright, since `step` is 0, until the course passes 713; it does not depend on the tank.
void secondPylonWait(StageObject* o) {
  pylonMatrix(o);
  if (course() > 713) {
    Sob_SetAlwaysRun(o, true);
    o->handler = secondPylonFall;
  }
}

}  // namespace

void Sob_FelledPylon(StageObject* o) {
  // Must be cleared before the first pylonMatrix call, which takes the angle from it.
  o->step = 0;
  o->handler = felledPylonWait;
  felledPylonWait(o);
}

void Sob_SecondPylon(StageObject* o) {
  o->step = 0;
  o->handler = secondPylonWait;
  secondPylonWait(o);
}

}  // namespace lorv
