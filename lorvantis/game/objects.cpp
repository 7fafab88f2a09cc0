/*
 * Keeps a fixed pool of stage objects, fills it from placement lists as the camera moves along its
 * course, and runs, hit-tests and draws what is in view. Each frame Sob_UpdateAll view-tests an
 * object, calls its handler and draws it. Handlers build matrices and run shot tests, which only
 * mark candidates; Sob_ResolveHits then picks the nearest, and its hit bit is read by the handler
 * on a later frame. Explosions share one sphere per slot, through which one object's blast reaches
 * the others. The flags byte carries most of this state between steps.
 */
#include "lorvantis/game/objects.h"

#include <cmath>
#include <cstring>

#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/game.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/climax.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/player.h"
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

StageObject g_StageObjects[kStageObjects];
// Indexed by the slot of the exploding object; a radius of 0 means that slot has no blast.
BlastSphere g_BlastSpheres[kStageObjects];
// While this is zero Sob_BlastTest returns at once, whatever the spheres hold.
uint8_t g_BlastCount = 0;
// The next set to place, not the one in play: Sob_PlaceSets moves it on as it places.
uint8_t g_ObjectSetIndex = 0;
uint8_t g_ObjectCount = 0;
// Written at the end of Sob_UpdateAll, so handlers still see the previous frame's angles and can
// take the camera's turn as a difference.
int16_t g_PreviousCameraPitch = 0;
int16_t g_PreviousCameraHeading = 0;
float g_ObjectOrigins[kStageObjects][3];

// Entry e of the velocity and spin tables belongs to the same fragment. Velocities are added once
// per step, spins are angle steps with 65536 to a full turn, so 7281 is about 40 degrees.
const float kExplosiveFragmentVelocity[7][3] = {{0, 0.25f, 0},       {0, 0.12f, 0.05f},    {0.03f, 0.12f, -0.05f},
                                                {-0.03f, 0.15f, 0.04f}, {-0.04f, 0.2f, -0.05f}, {0.02f, 0.12f, -0.06f},
                                                {0.03f, 0.14f, 0.07f}};
const int16_t kExplosiveFragmentSpin[7][3] = {{-7281, 0, 0}, {3640, 2730, 0}, {0, -1638, -1638}, {7281, 0, 0},
                                              {0, 0, 3640},  {0, 3640, 0},    {-1638, 0, 0}};
const float kPlainFragmentVelocity[7][3] = {{0.05f, 0.15f, 0},     {-0.05f, 0.15f, 0},   {0, 0.2f, -0.05f},
                                            {-0.04f, 0.07f, 0.07f}, {0.04f, 0.08f, 0.05f}, {0, 0.06f, 0.03f},
                                            {0.03f, 0.09f, 0.06f}};
const int16_t kPlainFragmentSpin[7][3] = {{0, 0, 1820}, {0, 0, -1638}, {1820, 0, 0}, {728, 2184, 0},
                                          {1092, 0, 546}, {-728, 1638, 0}, {2184, 0, 0}};

namespace {

constexpr float kGravity = 0.0108888885f;
constexpr int kSilhouetteAttributes = 60;

struct SilhouetteCopy {
  ModelHeader header;
  PolygonAttribute attributes[kSilhouetteAttributes];
};
SilhouetteCopy g_Silhouettes[2];

// Wraps an angle sum back into the signed 16-bit circle: 0x7000 + 0x2000 = 0x9000 becomes -28672.
int16_t s16(int32_t v) { return static_cast<int16_t>(v); }

const content::lorvantis::ObjectSets* currentSets() {
  const int32_t stage = g_GameRecord.stage;
  if (!content::lorvantis::g_ObjectTables || stage < 0 || stage >= content::lorvantis::kObjectStages) return nullptr;
  return &content::lorvantis::g_ObjectTables->stages[stage];
}

// The sum of the axis distances, not the straight line: offsets 3, 4 and 0 give 7, not 5. It
// serves to rank hits, so a distance compared with it must be measured the same way.
float cameraDistance(float x, float y, float z) {
  const RailCamera& c = g_RailCamera;
  return std::fabs(c.x - x) + std::fabs(c.y - y) + std::fabs(c.z - z);
}

// The bound is checked first because a part number from a hit list is used as a shift count.
bool partLive(const StageObject* o, uint32_t part) { return part < kObjectParts && (o->liveParts & (1u << part)); }

template <typename Record>
int listLength(const Record* list) {
  int n = 0;
  if (list) {
    while (list[n].part != content::lorvantis::kObjectListEnd) ++n;
  }
  return n;
}

void drawPart(StageObject* o, int32_t part) {
  const ModelHeader* model = Sob_PartModel(o, part);
  if (!model) return;
  Mst_Push();
  Mst_Multiply(&o->partMatrix[part]);
  // The flash bit is used up by the first part that has a model, so an object drawn in several
  // parts flashes with one of them, for one draw.
  if (o->flags & kSobFlash) {
    Sob_DrawSilhouette(model);
    o->flags = static_cast<uint8_t>(o->flags & ~kSobFlash);
  } else {
    P3d_DrawModel(model);
  }
  Mst_Pop();
}

void drawObject(StageObject* o) {
  // Exactly 1 means that part 0 alone is live, as for a prop that has not yet broken up.
  if (o->liveParts == 1) {
    Sob_DrawWhole(o);
  } else {
    Sob_DrawParts(o);
  }
}

// Projects a camera-space point; false at or behind the camera.
bool project(const float v[3], float* sx, float* sy) {
  // Written as a negated comparison so that a depth that is not a number is refused as well.
  if (!(v[2] > 0.0f)) return false;
  const float k = g_Projection.focalLength / v[2];
  *sx = static_cast<float>(P3d_MulToInt(v[0], k));
  *sy = static_cast<float>(P3d_MulToInt(v[1], k));
  return true;
}

}  // namespace

const StageObjectDescriptor* Sob_Descriptor(int32_t number) {
  if (!content::lorvantis::g_ObjectTables || number < 0 || number >= content::lorvantis::kObjectDescriptors) {
    return nullptr;
  }
  return &content::lorvantis::g_ObjectTables->descriptors[number];
}

const ModelHeader* Sob_PartModel(const StageObject* o, int32_t part) {
  if (!o->descriptor || !o->descriptor->models || part < 0 || part >= o->partCount) return nullptr;
  const uint16_t n = o->descriptor->models[part];
  return n == content::lorvantis::kObjectModelEnd ? nullptr : Ldr_Model(n);
}

uint32_t Sob_IsActive(uint8_t n) { return n < kStageObjects ? g_StageObjects[n].active : 0; }
int16_t Sob_Heading(uint8_t n) { return n < kStageObjects ? g_StageObjects[n].angles[1] : 0; }
const AffineMatrix* Sob_PartMatrix(uint8_t n, uint8_t part) {
  return n < kStageObjects && part < kObjectParts ? &g_StageObjects[n].partMatrix[part] : nullptr;
}
void Sob_SetLinkedActor(uint8_t n, uint8_t actor) {
  if (n < kStageObjects) g_StageObjects[n].linkedActor = actor;
}
uint8_t Sob_LinkedActor(uint8_t n) { return n < kStageObjects ? g_StageObjects[n].linkedActor : 255; }
uint8_t Sob_BlastCount() { return g_BlastCount; }
uint8_t Sob_ObjectCount() { return g_ObjectCount; }
const float* Sob_BlastSphere(uint8_t n) { return n < kStageObjects ? &g_BlastSpheres[n].x : nullptr; }
// Gives 255 for a pointer outside the pool, such as a null one.
uint8_t Sob_SlotOf(const StageObject* o) {
  return o >= g_StageObjects && o < g_StageObjects + kStageObjects ? static_cast<uint8_t>(o - g_StageObjects) : 255;
}

// --- The pool ------------------------------------------------------------------------------------

void Sob_Reset() {
  std::memset(g_StageObjects, 0, sizeof g_StageObjects);
  g_ObjectSetIndex = 0;
}

void Sob_PlaceSets() {
  // Cleared on each call, even when no set is due, so a hit from the frame before is not taken for
  // a new one.
  g_SobNearestHit = 0xFF;
  const content::lorvantis::ObjectSets* sets = currentSets();
  if (!sets || !sets->positions) return;
  // The positions end with -1, which the unsigned course position never equals, so
  // the index never moves past the end.
  if (sets->positions[g_ObjectSetIndex] != static_cast<int32_t>(Sob_Course())) return;
  // The index moves on even if the set has no list. In that case n stays 0 and the pool is
  // emptied.
  const int list = g_ObjectSetIndex++;
  const StageObjectPlacement* p = list < sets->listCount ? sets->lists[list] : nullptr;
  int n = 0;
  for (; p && p[n].kind != content::lorvantis::kPlacementEnd && n < kStageObjects; ++n) {
    StageObject* o = &g_StageObjects[n];
    Sob_Create(o, &p[n]);
    // Must follow Sob_Create, which zeroes the whole record. Sob_WriteBlastSphere relies on this
    // number to find the object's sphere.
    o->slot = static_cast<uint8_t>(n);
    for (int a = 0; a < 3; ++a) g_ObjectOrigins[n][a] = p[n].position[a];
    Sob_ViewTest(o);
    // Kinds 0 to 4 start with the body alone live; fragments, fireball and ring stay dark until
    // their bits are set. The last part is the blast part, so with ten parts blastPart is 9, the
    // part Sob_StepRing grows.
    if (o->kind <= 4) {
      o->liveParts = 1;
      o->blastPart = static_cast<uint8_t>(o->partCount - 1);
    } else if (o->kind <= 6) {
      o->liveParts = 1;
    }
  }
  g_ObjectCount = static_cast<uint8_t>(n);
  // Slots past the new set may still hold old objects. Clearing flags as well as active matters
  // because Sob_ResolveHits looks at the candidate bit and not at active.
  for (int i = n; i < kStageObjects; ++i) {
    g_StageObjects[i].active = 0;
    g_StageObjects[i].flags = 0;
  }
  std::memset(g_BlastSpheres, 0, sizeof g_BlastSpheres);
  g_BlastCount = 0;
}

void Sob_Create(StageObject* o, const StageObjectPlacement* p) {
  // The slot may hold an object of the previous set: every field not named below
  // starts at zero.
  std::memset(o, 0, sizeof *o);
  o->active = 1;
  o->descriptor = Sob_Descriptor(p->kind);
  for (int a = 0; a < 3; ++a) {
    o->position[a] = p->position[a];
    o->angles[a] = p->angles[a];
    o->scale[a] = 1.0f;
  }
  for (AffineMatrix& m : o->partMatrix) Mst_Identity(&m);
  o->kind = p->kind;
  // An unknown behaviour number gets the empty handler: the object does nothing but is still
  // drawn.
  o->handler = p->behaviour < kObjectBehaviours ? StageObjectBehaviours[p->behaviour] : Sob_Idle;
  const StageObjectDescriptor* d = o->descriptor;
  int parts = 0;
  if (d && d->models) {
    while (parts < kObjectParts && d->models[parts] != content::lorvantis::kObjectModelEnd) ++parts;
  }
  o->partCount = static_cast<uint8_t>(parts);
  if (d && d->offsets) {
    // The list ends at an x of exactly -1.0, so no real offset may have that x. The angle list
    // below ends in the same way at a first angle of -1.
    for (int i = 0; i < kObjectParts && d->offsets[i][0] != -1.0f; ++i) {
      for (int a = 0; a < 3; ++a) o->partOffset[i][a] = d->offsets[i][a];
    }
  }
  if (d && d->angles) {
    for (int i = 0; i < kObjectParts && d->angles[i][0] != -1; ++i) {
      for (int a = 0; a < 3; ++a) o->partAngles[i][a] = d->angles[i][a];
    }
  }
  for (int i = 0; i < parts; ++i) {
    for (int a = 0; a < 3; ++a) o->partScale[i][a] = 1.0f;
  }
  // One bit for each part with a model: three parts give (1 << 3) - 1 = 7.
  o->liveParts = (1u << parts) - 1;
  o->hitPoints = static_cast<int8_t>(p->hitPoints);
  // 1 for spheres, 2 for boxes, 0 for neither. A descriptor with both counts as spheres.
  o->hitTestKind = d && d->spheres ? 1 : (d && d->boxes ? 2 : 0);
  o->sphereCount = static_cast<uint8_t>(listLength(d ? d->spheres : nullptr));
  o->boxCount = static_cast<uint8_t>(listLength(d ? d->boxes : nullptr));
  // 255 stands for none here and in hitPart and linkedActor, since 0 is a valid part or slot
  // number.
  o->blastPart = 255;
  o->flags = static_cast<uint8_t>(((p->placementFlags & content::lorvantis::kPlaceAlwaysRun) ? kSobAlwaysRun : 0) |
                                  ((p->placementFlags & content::lorvantis::kPlaceNoVerticalTest) ? kSobNoVerticalTest : 0));
  o->parent = p->parent;
  o->hitPart = 255;
  o->linkedActor = 255;
  o->itemKind = p->placementFlags & 0x0F;
}

// Returns how many objects ran and were drawn. An object out of view without the always-run bit
// does not run at all, so its motion and timers stand still until it is seen again.
int32_t Sob_UpdateAll() {
  int32_t count = 0;
  for (int i = 0; i < g_ObjectCount && i < kStageObjects; ++i) {
    StageObject* o = &g_StageObjects[i];
    if (o->active != 1) continue;
    Sob_ViewTest(o);
    if (!(o->flags & (kSobInView | kSobAlwaysRun))) continue;
    if (o->handler) o->handler(o);
    // Drawn without another look at active, so an object whose handler has just removed it still
    // appears in this frame.
    drawObject(o);
    ++count;
  }
  // Has to wait until all handlers have run: the nearest candidate is not known before the last
  // object has tested its shots.
  Sob_ResolveHits();
  g_PreviousCameraPitch = g_RailCamera.pitch;
  g_PreviousCameraHeading = g_RailCamera.yaw;
  return count;
}

// Draws the pool again without running handlers, so it shows the part matrices the last update
// left.
void Sob_DrawAll() {
  for (int i = 0; i < g_ObjectCount && i < kStageObjects; ++i) {
    StageObject* o = &g_StageObjects[i];
    if (o->active == 1 && (o->flags & (kSobInView | kSobAlwaysRun))) drawObject(o);
  }
  const GameRecord& g = g_GameRecord;
  if (g.stage == 2 && g.area == 2 && g.scene == 3 && !g_BossSceneFlag) {
    Sob_DrawCrumblingStructure();
    Sob_DrawCarWeapons();
    if (g_StageObjects[1].active && g_StageObjects[1].scrollX == 4.0f) Sob_DrawSkarLaunchers(&g_StageObjects[1]);
  }
}

// Judges an object by its position alone, not by its size. An always-run object keeps whatever
// in-view bit it had.
void Sob_ViewTest(StageObject* o) {
  if (o->flags & kSobAlwaysRun) return;
  const RailCamera& c = g_RailCamera;
  const float dx = o->position[0] - c.x, dy = o->position[1] - c.y, dz = o->position[2] - c.z;
  const uint16_t a = Mth_Atan2(dx, dz);
  // Dividing dz by the sine gives the horizontal distance without a square root: dx 3 and dz 4
  // give a sine of 0.8, and 4 / 0.8 = 5.
  const float s = Mth_Sin(a);
  // Straight ahead or behind along the zero direction the sine is 0: the distance is
  // then the other component's.
  const float d = s == 0.0f ? std::fabs(dx) : Mth_DivF(s, dz);
  const int16_t e = s16(Mth_Atan2(d, dy + 0.6f));
  if (!(o->flags & kSobNoVerticalTest)) {
    // Only the lower limit is tested, so an object above the picture still counts as in view. The
    // limit is the ray 120 units below the screen centre, turned by the pitch and lowered by 455
    // more, about 2.5 degrees, as a margin.
    const int16_t bottom = s16(Mth_Atan2(g_Projection.focalLength, -120.0f) - c.pitch - 455);
    if (bottom >= e) {
      o->flags = static_cast<uint8_t>(o->flags & ~kSobInView);
      return;
    }
  }
  int16_t h = s16(Mth_Atan2(dz, dx));
  // Adding 1455 before halving widens the view by about 4 degrees on each side.
  int16_t half = s16((c.fov + 1455) >> 1);
  // Near the half turn the signed range would wrap inside the view, so heading and limits are all
  // turned by 0x8000. With h 30000, yaw -32000 and half 6000, the plain limits are 27536 and
  // -26000 and nothing fits between them; turned, h is -2768 between -5232 and 6768.
  if (h > 0x4000 || h < -0x4000) {
    h = s16(h - 0x8000);
    half = s16(half - 0x8000);
  }
  const int16_t lo = s16(c.yaw - half), hi = s16(c.yaw + half);
  if (lo <= h && h <= hi) {
    o->flags |= kSobInView;
  } else {
    o->flags = static_cast<uint8_t>(o->flags & ~kSobInView);
  }
}

// Turns candidates into hits. Normally the nearest alone is hit, so a shot does not pass through
// to objects behind; in training every candidate is. At equal distance the lower slot wins.
void Sob_ResolveHits() {
  g_SobNearestHit = 0xFF;
  int best = -1;
  for (int i = 0; i < g_ObjectCount && i < kStageObjects; ++i) {
    StageObject* o = &g_StageObjects[i];
    if (!(o->flags & kSobCandidate)) continue;
    // Candidates last for one pass, so a stale mark cannot win a later frame.
    o->flags = static_cast<uint8_t>(o->flags & ~kSobCandidate);
    if (g_SystemMode == kSysTraining) o->flags |= kSobHit;
    if (best < 0 || o->hitDistance < g_StageObjects[best].hitDistance) best = i;
  }
  if (best < 0) return;
  StageObject* o = &g_StageObjects[best];
  o->flags |= kSobHit;
  g_SobNearestHit = static_cast<uint8_t>(best);
  g_SobNearestHitDistance = o->hitDistance;
  // Points into the pool record itself. With no candidate this and the distance keep their old
  // values, so g_SobNearestHit must be checked against 0xFF first.
  g_SobNearestHitFlags = &o->flags;
}

// --- Matrices and drawing ----------------------------------------------------------------------

namespace {

// Builds from identity, so the results are world matrices and drawing multiplies them onto the
// current one. Each part hangs directly from part 0, not from the part before it, and so inherits
// the object's scale when scaled is set.
void buildParts(StageObject* o, bool scaled) {
  Mst_PushIdentity();
  Mst_Translate(o->position[0], o->position[1], o->position[2]);
  Mst_RotateX(static_cast<uint16_t>(o->angles[0]));
  Mst_RotateY(static_cast<uint16_t>(o->angles[1]));
  Mst_RotateZ(static_cast<uint16_t>(o->angles[2]));
  if (scaled) Mst_Scale(o->scale[0], o->scale[1], o->scale[2]);
  Mst_Get(&o->partMatrix[0]);
  for (int n = 1; n < o->partCount && n < kObjectParts; ++n) {
    // A part that is not live keeps its old matrix, so these have to be rebuilt after its bit is
    // set and before it is drawn.
    if (!(o->liveParts & (1u << n))) continue;
    Mst_Load(&o->partMatrix[0]);
    Mst_Translate(o->partOffset[n][0], o->partOffset[n][1], o->partOffset[n][2]);
    Mst_RotateX(static_cast<uint16_t>(o->partAngles[n][0]));
    Mst_RotateY(static_cast<uint16_t>(o->partAngles[n][1]));
    Mst_RotateZ(static_cast<uint16_t>(o->partAngles[n][2]));
    if (scaled) Mst_Scale(o->partScale[n][0], o->partScale[n][1], o->partScale[n][2]);
    Mst_Get(&o->partMatrix[n]);
  }
  Mst_Pop();
}

}  // namespace

void Sob_BuildPartMatricesScaled(StageObject* o) { buildParts(o, true); }
void Sob_BuildPartMatrices(StageObject* o) { buildParts(o, false); }

// Uses the heading alone and fills part 0 alone; pitch, roll, scale and the other parts' matrices
// are left out.
void Sob_PlaceBaseMatrix(StageObject* o) {
  Mst_PushIdentity();
  Mst_Translate(o->position[0], o->position[1], o->position[2]);
  Mst_RotateY(static_cast<uint16_t>(o->angles[1]));
  Mst_Get(&o->partMatrix[0]);
  Mst_Pop();
}

// Takes part 0's offset and angles as relative to the parent. The parent's matrix should already
// be built for this frame, which holds when the parent has the lower slot and runs; otherwise the
// child follows one frame behind.
void Sob_AttachToParent(StageObject* o) {
  if (o->parent >= kStageObjects) return;
  const StageObject* parent = &g_StageObjects[o->parent];
  Mst_Push();
  Mst_Load(&parent->partMatrix[0]);
  Mst_Translate(o->partOffset[0][0], o->partOffset[0][1], o->partOffset[0][2]);
  Mst_RotateX(static_cast<uint16_t>(o->partAngles[0][0]));
  Mst_RotateY(static_cast<uint16_t>(o->partAngles[0][1]));
  Mst_RotateZ(static_cast<uint16_t>(o->partAngles[0][2]));
  Mst_Get(&o->partMatrix[0]);
  Mst_Pop();
  // The world position is copied back so that the view test, hit distances and blast tests follow
  // the parent.
  for (int a = 0; a < 3; ++a) o->position[a] = o->partMatrix[0].m[kMatrixT + a];
}

void Sob_DrawParts(StageObject* o) {
  if (o->flags & kSobHidden) return;
  for (int n = 0; n < o->partCount && n < kObjectParts; ++n) {
    if (o->liveParts & (1u << n)) drawPart(o, n);
  }
}

void Sob_DrawWhole(StageObject* o) {
  if (o->flags & kSobHidden) return;
  drawPart(o, 0);
}

void Sob_DrawSilhouette(const ModelHeader* model) {
  if (!model) return;
  // The two copies alternate with the frame count, so the one filled in this frame is not
  // overwritten in the next.
  SilhouetteCopy& copy = g_Silhouettes[g_PlayFrames & 1];
  copy.header = *model;
  // The copy has room for 60 attributes: a larger model flashes with its first 60
  // polygons.
  if (copy.header.polygonCount > kSilhouetteAttributes) copy.header.polygonCount = kSilhouetteAttributes;
  for (int i = 0; i < copy.header.polygonCount; ++i) {
    // The colour is changed in the copy because the model's own attributes are shared by all
    // objects that use it.
    copy.attributes[i] = model->attributes ? model->attributes[i] : PolygonAttribute{};
    copy.attributes[i].colour = 0xFBB4;
  }
  copy.header.attributes = copy.attributes;
  P3d_DrawModel(&copy.header);
}

// --- Shots, blasts and touches --------------------------------------------------------------------

int32_t Sob_SphereShotTest(const GunContext* gun, StageObject* o) {
  if (!gun->shot) return 0;
  o->flags = static_cast<uint8_t>(o->flags & ~kSobCandidate);
  const ObjectHitSphere* s = o->descriptor ? o->descriptor->spheres : nullptr;
  bool hit = false;
  for (int i = 0; s && s[i].part != content::lorvantis::kObjectListEnd && !hit; ++i) {
    if (!partLive(o, s[i].part)) continue;
    Mst_Push();
    Mst_Multiply(&o->partMatrix[s[i].part]);
    // The cast needs ObjectHitSphere to keep the same layout as ActorHitSphere.
    hit = Actor_SphereHitPlain(gun, reinterpret_cast<const ActorHitSphere*>(&s[i]));
    Mst_Pop();
  }
  if (!hit) return 0;
  o->flags |= kSobCandidate;
  o->hitDistance = cameraDistance(o->position[0], o->position[1], o->position[2]);
  return 1;
}

// Tests the aim point against flat upright rectangles projected to the screen, and keeps the
// nearest one hit. Needs up-to-date part matrices and the camera's matrix as the current one.
int32_t Sob_ShotHitTest(const GunContext* gun, StageObject* o) {
  o->hitPart = 255;
  if (!gun->shot || o->shotProof) return 0;
  const ObjectHitBox* b = o->descriptor ? o->descriptor->boxes : nullptr;
  const float px = gun->aimX, py = gun->aimY;
  int best = -1;
  float bestDistance = 0;
  for (int i = 0; b && b[i].part != content::lorvantis::kObjectListEnd; ++i) {
    const ObjectHitBox& box = b[i];
    if (!partLive(o, box.part)) continue;
    Mst_Push();
    Mst_Multiply(&o->partMatrix[box.part]);
    Mst_Translate(box.x, box.y, box.z);
    Mst_RotateX(static_cast<uint16_t>(box.angleX));
    Mst_RotateY(static_cast<uint16_t>(box.angleY));
    const float w = box.width * 0.5f;
    // The box's origin is the middle of its bottom edge: width 2 and height 3 give corners from
    // (-1, 0) to (1, 3).
    const float corner[4][3] = {{-w, box.height, 0}, {w, box.height, 0}, {-w, 0, 0}, {w, 0, 0}};
    float sx[4], sy[4];
    bool front = true;
    for (int k = 0; k < 4; ++k) {
      float v[3];
      Mth_TransformPoint(corner[k][0], corner[k][1], corner[k][2], v);
      front = project(v, &sx[k], &sy[k]) && front;
    }
    Mst_Pop();
    // A box reaching to or behind the camera has no outline on the screen.
    if (!front) continue;
    // The point lies between the left and right edges when it is on different sides of them:
    // results 2 and 4 combine to 6, while the same side twice leaves one bit missing. The rows
    // test does this with 8 and 16 for top and bottom. Either order passes, so a box seen from
    // behind can be hit too.
    const int32_t sides = Hit_EdgeSide(sx[0], sy[0], sx[2], sy[2], px, py) | Hit_EdgeSide(sx[1], sy[1], sx[3], sy[3], px, py);
    if ((sides & 6) != 6) continue;
    const int32_t rows = Hit_EdgeSide(sx[0], sy[0], sx[1], sy[1], px, py) | Hit_EdgeSide(sx[2], sy[2], sx[3], sy[3], px, py);
    if ((rows & 24) != 24) continue;
    float x = box.x, y = box.y, z = box.z;
    Sob_PartPoint(&o->partMatrix[box.part], &x, &y, &z);
    const float d = cameraDistance(x, y, z);
    // Strictly nearer, so of two boxes at the same distance the first in the list is kept.
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  if (best < 0) {
    o->flags = static_cast<uint8_t>(o->flags & ~kSobCandidate);
    return 0;
  }
  o->hitBox = static_cast<uint8_t>(best);
  o->hitDistance = bestDistance;
  o->hitPart = b[best].part;
  o->flags |= kSobCandidate;
  return 1;
}

// The second gun is tried only when the first misses, because its test would clear the candidate
// bit the first had set. If both would hit, the first shooter gets it.
void Sob_ShotTestSpheres(StageObject* o) {
  if (Sob_SphereShotTest(&g_GunContexts[0], o)) {
    o->shooter = 1;
  } else if (Sob_SphereShotTest(&g_GunContexts[1], o)) {
    o->shooter = 2;
  }
}

void Sob_ShotTestParts(StageObject* o) {
  if (Sob_ShotHitTest(&g_GunContexts[0], o)) {
    o->shooter = 1;
  } else if (Sob_ShotHitTest(&g_GunContexts[1], o)) {
    o->shooter = 2;
  }
}

void Sob_BlastTest(StageObject* o) {
  if (!g_BlastCount) return;
  for (int i = 0; i < g_ObjectCount && i < kStageObjects; ++i) {
    const BlastSphere& b = g_BlastSpheres[i];
    if (b.radius == 0.0f) continue;
    // Height is ignored, so a blast reaches objects above and below it within the circle. Kinds up
    // to 5 take a hit; others only flash.
    const float dx = b.x - o->position[0], dz = b.z - o->position[2];
    if (dx * dx + dz * dz <= b.radius * b.radius) {
      if (o->kind <= 5) o->flags |= kSobHit;
      o->flags |= kSobFlash;
    }
  }
}

void Sob_ActorTouchTest(StageObject* o) {
  if (o->shotProof || !o->descriptor || !o->descriptor->spheres) return;
  const ObjectHitSphere* s = o->descriptor->spheres;
  for (const ActorRecord& a : g_Actors) {
    if (!a.active) continue;
    for (int i = 0; s[i].part != content::lorvantis::kObjectListEnd; ++i) {
      // The sphere is added to the position without the object's angles or part matrices, so a
      // turned object is touched as if unturned.
      const float dx = s[i].x + o->position[0] - a.rootPosition[0];
      const float dy = s[i].y + o->position[1] - a.rootPosition[1];
      const float dz = s[i].z + o->position[2] - a.rootPosition[2];
      // 0.00625 is 1/160: a stored radius of 160 is 1 world unit.
      const float r = s[i].radius * 0.00625f;
      if (dx * dx + dy * dy + dz * dz <= r * r) {
        if (o->kind == 0 || o->kind == 2) o->flags |= kSobHit;
        o->flags |= kSobFlash;
      }
    }
  }
}

// The blast's radius is the x scale of the ring part, so its reach widens with the ring as drawn.
// Once the ring is done a zero radius withdraws the sphere, which is why this must still be called
// after the last ring step.
void Sob_WriteBlastSphere(StageObject* o) {
  BlastSphere& b = g_BlastSpheres[o->slot < kStageObjects ? o->slot : 0];
  if (o->ringState == kBlastDone || o->blastPart >= kObjectParts) {
    b.radius = 0;
    return;
  }
  b.x = o->position[0];
  b.y = o->position[1];
  b.z = o->position[2];
  b.radius = o->partScale[o->blastPart][0];
}

// --- Destruction --------------------------------------------------------------------------------------

void Sob_LaunchFragments(StageObject* o, const float (*velocities)[3], const int16_t (*spins)[3], int32_t first,
                         int32_t last) {
  // The part before the range is thrown straight up without spin. With first 1 and last 7, part 0
  // rises and parts 1 to 7 take table entries 0 to 6. Live bits are not set here, and
  // Sob_MoveFragments skips parts without them.
  if (first >= 1 && first - 1 < kObjectParts) {
    float* v = o->partVelocity[first - 1];
    v[0] = 0;
    v[1] = 0.08f;
    v[2] = 0;
    for (int a = 0; a < 3; ++a) o->partSpin[first - 1][a] = 0;
  }
  // The tables hold seven fragments.
  for (int32_t n = first, e = 0; n <= last && n < kObjectParts && e < 7; ++n, ++e) {
    if (n < 0) continue;
    for (int a = 0; a < 3; ++a) {
      o->partVelocity[n][a] = velocities[e][a];
      o->partSpin[n][a] = spins[e][a];
    }
  }
}

void Sob_MoveFragments(StageObject* o, int32_t first, int32_t last) {
  for (int32_t n = first; n <= last && n < kObjectParts; ++n) {
    if (n < 0 || !(o->liveParts & (1u << n))) continue;
    float* v = o->partVelocity[n];
    float* p = o->partOffset[n];
    for (int a = 0; a < 3; ++a) v[a] += o->partAcceleration[n][a];
    v[1] -= kGravity;
    for (int a = 0; a < 3; ++a) {
      p[a] += v[a];
      o->partAngles[n][a] = s16(o->partAngles[n][a] + o->partSpin[n][a]);
    }
    // Part offsets are relative to the object, so the floor is too: floor 0 with the object at
    // height 2 gives a lowest offset of -2.
    if (o->floorY - o->position[1] >= p[1]) {
      p[1] = o->floorY - o->position[1];
      v[0] *= 0.5f;
      v[2] *= 0.5f;
      // A bounce keeps half the speed: landing at -0.2 gives +0.1. Spin is halved and reversed as
      // well.
      v[1] = -v[1] / 2;
      for (int a = 0; a < 3; ++a) o->partSpin[n][a] = s16(-(o->partSpin[n][a] >> 1));
      // A fragment vanishes when its bounce is below 0.05, so when it lands slower than 0.1. The
      // first part of the range is kept and remains as the wreck.
      if (n != first && std::fabs(v[1]) < 0.05f) o->liveParts &= ~(1u << n);
    }
  }
}

// Works on the part before last, so with ten parts on part 8. It grows until its height scale
// passes 1.6, then shrinks in about ten steps to 0.4 and loses its live bit. It rises all the
// while, faster as it shrinks.
void Sob_StepFireball(StageObject* o) {
  const int n = o->partCount - 2;
  if (n < 0 || n >= kObjectParts) return;
  float* s = o->partScale[n];
  if (o->fireballState == kBlastGrowing) {
    o->partOffset[n][1] += 0.05f;
    s[0] += 0.07f;
    s[1] += 0.1f;
    s[2] += 0.07f;
    o->partAngles[n][1] = s16(o->partAngles[n][1] + 2048);
    if (s[1] > 1.6f) o->fireballState = kBlastShrinking;
  } else if (o->fireballState == kBlastShrinking) {
    o->partOffset[n][1] += 0.18f;
    s[0] -= 0.06f;
    s[1] -= 0.12f;
    s[2] -= 0.06f;
    o->partAngles[n][1] = s16(o->partAngles[n][1] + 2048);
    if (s[1] <= 0.4f) {
      o->fireballState = kBlastDone;
      o->liveParts &= ~(1u << n);
    }
  }
}

void Sob_StepRing(StageObject* o) {
  const int n = o->partCount - 1;
  if (n < 0 || n >= kObjectParts || o->ringState != kBlastGrowing) return;
  // Put back on the floor at each step, so the ring stays on the ground even if the object moves
  // up or down.
  o->partOffset[n][1] = o->floorY - o->position[1];
  o->partScale[n][0] += 0.2f;
  o->partScale[n][2] += 0.2f;
  // The limit is the float just below 8, so the ring ends once its scale reaches 8.
  if (o->partScale[n][2] > 7.9999995f) {
    o->ringState = kBlastDone;
    o->liveParts &= ~(1u << n);
  }
}

// The part numbers are fixed: 7 and 8 are the fireballs and 9 is the ring of Sob_StepRingRising,
// so the descriptor needs ten parts. The height scale of part 8 alone switches the state for both.
void Sob_StepFireballPair(StageObject* o) {
  float* s7 = o->partScale[7];
  float* s8 = o->partScale[8];
  if (o->fireballState == kBlastGrowing) {
    o->partOffset[7][1] += 0.04f;
    s7[0] += 0.05f;
    s7[1] += 0.01f;
    s7[2] += 0.05f;
    o->partOffset[8][1] += 0.05f;
    s8[0] += 0.04f;
    s8[1] += 0.1f;
    s8[2] += 0.04f;
    o->partAngles[7][1] = s16(o->partAngles[7][1] + 1024);
    o->partAngles[8][1] = s16(o->partAngles[8][1] + 2048);
    if (s8[1] > 1.6f) o->fireballState = kBlastShrinking;
  } else if (o->fireballState == kBlastShrinking) {
    o->partOffset[7][1] += 0.14f;
    s7[0] -= 0.02f;
    s7[1] -= 0.01f;
    s7[2] -= 0.02f;
    o->partOffset[8][1] += 0.16f;
    s8[0] -= 0.02f;
    s8[1] -= 0.1f;
    s8[2] -= 0.02f;
    o->partAngles[7][1] = s16(o->partAngles[7][1] + 1024);
    o->partAngles[8][1] = s16(o->partAngles[8][1] + 2048);
    if (s8[1] <= 0.4f) {
      o->fireballState = kBlastDone;
      o->liveParts &= ~((1u << 7) | (1u << 8));
    }
  }
}

void Sob_StepRingRising(StageObject* o) {
  if (o->ringState != kBlastGrowing) return;
  float* s = o->partScale[9];
  // Widening stops early: from 1.0 one step gives 1.5 and no more follow. The ring ends by its
  // height instead.
  if (s[0] < 1.4f) {
    s[0] += 0.5f;
    s[2] += 0.5f;
  }
  o->partOffset[9][1] += 0.1f;
  o->partAngles[9][1] = s16(o->partAngles[9][1] + 2560);
  if (o->partOffset[9][1] > 2.6f) {
    o->ringState = kBlastDone;
    o->liveParts &= ~(1u << 9);
  }
}

// --- Helpers -----------------------------------------------------------------------------------------

void Sob_HitReactParts(StageObject* o, int32_t soundKind) {
  if (o->flags & kSobHit) {
    o->flags = static_cast<uint8_t>(o->flags & ~kSobHit);
    if (soundKind == 3) Sob_Sound(8);
    if (soundKind == 5) Sob_Sound(10);
    return;
  }
  Sob_ShotTestParts(o);
}

void Sob_HitReactSpheres(StageObject* o, int32_t soundKind, int32_t flash) {
  if (o->flags & kSobHit) {
    o->flags = static_cast<uint8_t>(o->flags & ~kSobHit);
    if (soundKind == 1) Sob_Sound(6);
    if (soundKind == 2) Sob_Sound(13);
    if (flash == 1) o->flags |= kSobFlash;
    return;
  }
  Sob_ShotTestSpheres(o);
}

void Sob_AwardPoints(uint32_t points, int32_t player) {
  PlayerRecord* p = player == 1 ? &g_Player1 : (player == 2 ? &g_Player2 : nullptr);
  if (!p || p->state != kPlayerPlaying) return;
  // The score is held at its cap like every other award.
  const uint64_t score = static_cast<uint64_t>(p->score) + points;
  p->score = score > kScoreCap ? kScoreCap : static_cast<uint32_t>(score);
  // Holds the full award even when the cap cut the score short.
  p->lastPoints = points;
  p->lastPointsTimer = 0;
}

// The three values are both input and output: a point in the part's own space goes in, its place
// under the given matrix comes out.
void Sob_PartPoint(const AffineMatrix* matrix, float* x, float* y, float* z) {
  Mst_Push();
  Mst_Load(matrix);
  Mst_Translate(*x, *y, *z);
  Mst_GetPosition(x, y, z);
  Mst_Pop();
}

void Sob_Idle(StageObject*) {}

void Sob_Sound(uint32_t effect) { Wave_Request(0xA01100FFu | ((effect & 0xFF) << 8)); }
// The stop request uses the number after the effect's and the low byte FE: effect 6 is requested
// as 0xA01106FF and stopped with 0xA01107FE.
void Sob_StopSound(uint32_t effect) { Wave_Request(0xA01100FEu | (((effect + 1) & 0xFF) << 8)); }
uint16_t Sob_Course() { return g_RailCamera.coursePosition; }
// Affects drawing alone; a hidden object still runs its handler and can still be hit.
void Sob_Hide(StageObject* o, bool hidden) {
  o->flags = static_cast<uint8_t>(hidden ? (o->flags | kSobHidden) : (o->flags & ~kSobHidden));
}

}  // namespace lorv
