// The stage objects: the props of the rail course that are more than scenery
// (barrels and tanks that explode, crates and cans, doors, signs and windows,
// vehicles that carry enemies, scripted set pieces, the training targets). Each is a
// jointed model of up to ten parts with its own per-frame routine in one of 23 slots.
// A whole set of objects is created when the rail camera reaches its course
// position; every frame the objects in view (or always run) run their routine and
// are drawn; the shots are tested against their spheres and boxes and the one object
// nearest the camera takes the frame's shot. Also the shared destruction steps
// (fragments, fireball, ground ring, blast sphere, item drop), the small helpers the
// behaviours share, and the rubble pool of the bursting walls.
// The pool, matrices, drawing, shots and destruction are in objects.cpp; the rubble
// pool in object_stage3.cpp; the behaviour table in object_behaviours.cpp.
#pragma once

#include <cstdint>

#include "content/lorvantis/object_data.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/model.h"
#include "lorvantis/front/peripheral.h"

namespace lorv {

using content::lorvantis::ObjectHitBox;
using content::lorvantis::ObjectHitSphere;
using content::lorvantis::StageObjectDescriptor;
using content::lorvantis::StageObjectPlacement;

struct StageObject;
using StageObjectHandler = void (*)(StageObject* object);

constexpr int kStageObjects = 23;
constexpr int kObjectParts = 10;
constexpr int kObjectBehaviours = 97;

// Flag bits.
constexpr uint8_t kSobInView = 0x01;
constexpr uint8_t kSobAlwaysRun = 0x02;
constexpr uint8_t kSobCandidate = 0x04;
constexpr uint8_t kSobHit = 0x08;
constexpr uint8_t kSobFlash = 0x10;
constexpr uint8_t kSobHidden = 0x20;
constexpr uint8_t kSobNoVerticalTest = 0x40;

// Explosion part states.
constexpr uint8_t kBlastGrowing = 7;
constexpr uint8_t kBlastShrinking = 8;
constexpr uint8_t kBlastDone = 9;

struct StageObject {
  uint32_t active;  // 1 in use
  const StageObjectDescriptor* descriptor;
  float position[3];
  float velocity[3];
  float acceleration[3];
  float scale[3];
  int16_t angles[3];  // about X, Y (the heading), Z
  int16_t spin[3];
  float partOffset[kObjectParts][3];
  float partScale[kObjectParts][3];
  float partAcceleration[kObjectParts][3];
  float partVelocity[kObjectParts][3];
  int16_t partAngles[kObjectParts][3];
  int16_t partSpin[kObjectParts][3];
  AffineMatrix partMatrix[kObjectParts];
  uint8_t shotProof;       // non-zero: the box shot test refuses the object
  uint8_t kind;            // 0-94
  uint8_t fireballState;   // 7 growing, 8 shrinking, 9 finished
  uint8_t ringState;       // 7 growing, 9 finished
  StageObjectHandler handler;
  uint32_t liveParts;      // bit n: part n is drawn and can be hit
  float hitDistance;       // camera distance (L1) of the last hit
  float floorY;
  float scrollX, scrollY;  // texture scroll, or script registers
  uint8_t slot;
  uint8_t linkedActor;     // 255 none
  uint8_t partCount;
  uint8_t bounces;
  int8_t hitPoints;
  uint8_t timer;
  uint8_t hitTestKind;     // 1 spheres, 2 boxes only, 0 neither
  uint8_t sphereCount, boxCount;
  uint8_t blastPart;       // part whose X scale is the blast radius, 255 none
  uint8_t hitBox;
  uint8_t parent;          // 255 none
  uint8_t step;
  uint8_t shooter;         // 1 or 2
  uint8_t hitPart;         // 255 none
  uint8_t hitSphere;
  uint8_t itemKind;
  uint8_t flags;
};

extern StageObject g_StageObjects[kStageObjects];

// An explosion's sphere, one per slot (radius 0 = none), and the count of live ones.
struct BlastSphere {
  float x, y, z;
  float radius;
};
extern BlastSphere g_BlastSpheres[kStageObjects];
extern uint8_t g_BlastCount;
// The next set of the stage, the slots the current set uses, and the camera's pitch
// and heading of the previous frame.
extern uint8_t g_ObjectSetIndex;
extern uint8_t g_ObjectCount;
extern int16_t g_PreviousCameraPitch;
extern int16_t g_PreviousCameraHeading;
// Where each slot's object was placed. The scripted props of this build's stages
// take the fixed points of their scripts relative to it.
extern float g_ObjectOrigins[kStageObjects][3];

// What the actors, the effects and the thrown objects read of the objects by slot: the
// in-use word, the heading (Y angle), the matrix of a part (null past the slots or
// parts), the linked actor, the live explosions (the count, the slots of the current
// set, slot i's blast sphere x, y, z, radius), and the slot of a record.
uint32_t Sob_IsActive(uint8_t object);
int16_t Sob_Heading(uint8_t object);
const AffineMatrix* Sob_PartMatrix(uint8_t object, uint8_t part);
void Sob_SetLinkedActor(uint8_t object, uint8_t actor);
uint8_t Sob_LinkedActor(uint8_t object);
uint8_t Sob_BlastCount();
uint8_t Sob_ObjectCount();
const float* Sob_BlastSphere(uint8_t object);
uint8_t Sob_SlotOf(const StageObject* object);

// The behaviour entries, by a placement's behaviour byte.
extern const StageObjectHandler StageObjectBehaviours[kObjectBehaviours];

// The descriptor of a descriptor number (0-110), null past the table.
const StageObjectDescriptor* Sob_Descriptor(int32_t number);

// --- The pool ------------------------------------------------------------------------------------
void Sob_Reset();
void Sob_PlaceSets();
void Sob_Create(StageObject* object, const StageObjectPlacement* placement);
int32_t Sob_UpdateAll();
void Sob_DrawAll();
void Sob_ViewTest(StageObject* object);
void Sob_ResolveHits();

// --- Matrices and drawing ----------------------------------------------------------------------
void Sob_BuildPartMatricesScaled(StageObject* object);
void Sob_BuildPartMatrices(StageObject* object);
void Sob_PlaceBaseMatrix(StageObject* object);
void Sob_AttachToParent(StageObject* object);
void Sob_DrawParts(StageObject* object);
void Sob_DrawWhole(StageObject* object);
// The model drawn as a white silhouette (a copy of its header and of up to 60
// attributes, alternating between two copies by the frame's parity).
void Sob_DrawSilhouette(const ModelHeader* model);
// The model of part n of the object's descriptor, null when it has none.
const ModelHeader* Sob_PartModel(const StageObject* object, int32_t part);

// --- Shots, blasts and touches --------------------------------------------------------------------
int32_t Sob_SphereShotTest(const GunContext* gun, StageObject* object);
int32_t Sob_ShotHitTest(const GunContext* gun, StageObject* object);
void Sob_ShotTestSpheres(StageObject* object);
void Sob_ShotTestParts(StageObject* object);
void Sob_BlastTest(StageObject* object);
void Sob_ActorTouchTest(StageObject* object);
void Sob_WriteBlastSphere(StageObject* object);

// --- Destruction --------------------------------------------------------------------------------------
// Fragment velocity and spin tables (seven entries each).
extern const float kExplosiveFragmentVelocity[7][3];
extern const int16_t kExplosiveFragmentSpin[7][3];
extern const float kPlainFragmentVelocity[7][3];
extern const int16_t kPlainFragmentSpin[7][3];
void Sob_LaunchFragments(StageObject* object, const float (*velocities)[3], const int16_t (*spins)[3], int32_t first,
                         int32_t last);
void Sob_MoveFragments(StageObject* object, int32_t first, int32_t last);
void Sob_StepFireball(StageObject* object);
void Sob_StepRing(StageObject* object);
void Sob_StepFireballPair(StageObject* object);
void Sob_StepRingRising(StageObject* object);

// --- Helpers -----------------------------------------------------------------------------------------
void Sob_HitReactParts(StageObject* object, int32_t soundKind);
void Sob_HitReactSpheres(StageObject* object, int32_t soundKind, int32_t flash);
void Sob_AwardPoints(uint32_t points, int32_t player);
void Sob_PartPoint(const AffineMatrix* matrix, float* x, float* y, float* z);
void Sob_Idle(StageObject* object);
// Sound effect n, and the stop of effect n.
void Sob_Sound(uint32_t effect);
void Sob_StopSound(uint32_t effect);
// The rail camera's course position.
uint16_t Sob_Course();
// The hidden bit set or cleared.
void Sob_Hide(StageObject* object, bool hidden);

// --- The rubble pool ----------------------------------------------------------------------------------
constexpr int kFallingParts = 35;
constexpr int kRubbleFragments = 5;
struct FallingPart {
  float x[kRubbleFragments], y[kRubbleFragments], z[kRubbleFragments];
  float vx[kRubbleFragments], vy[kRubbleFragments], vz[kRubbleFragments];
  int16_t ax[kRubbleFragments], ay[kRubbleFragments], az[kRubbleFragments];
  int16_t sx[kRubbleFragments], sy[kRubbleFragments], sz[kRubbleFragments];
  float scale;
  uint8_t frame;  // 0 free, else the frames since the start plus one
  uint8_t type;   // 0-3
};
extern FallingPart g_FallingParts[kFallingParts];
void Sob_RubbleSpawn(float x, float y, float z, float scale, uint8_t type);
void Sob_RubbleStepAll();
void Sob_DrawFallingParts();
void Sob_ClearFallingParts();

}  // namespace lorv
