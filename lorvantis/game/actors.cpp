/*
 * Turns the motion data of an actor slot into a posed, projected and drawn body, and tests that
 * body against the players' shots. Body and motion tables are resolved once, on first use, into
 * lookup stores that the rest reads. Per step, Actor_Update plays the motion, builds the base
 * matrix, projects it, draws the parts, then handles events, marks and shots. That order matters:
 * drawing fills the part matrices that the shadow, the muzzle flash, the bullet marks and the hit
 * spheres are then placed by. Part matrices are kept without the camera, which is multiplied in
 * from the current matrix when they are used.
 */
#include "lorvantis/game/actors.h"

#include <cmath>
#include <cstring>

#include "content/lorvantis/actor_models.h"
#include "content/lorvantis/motions.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/math.h"

namespace lorv {

// Written by Actor_SelectShadowDirection and read at each shadow draw, so it keeps its value until
// the next selection.
float g_ShadowDirection[3] = {0, 0, 0};

namespace {

namespace cl = content::lorvantis;

// --- The compiled-in bodies and motions ------------------------------------------------------------

const ModelHeader* modelOf(uint16_t number) {
  // Numbers from the tables are checked here, and a bad one becomes null. Null is an ordinary
  // value from then on, since drawUnder skips it.
  return number == cl::kNoModel || number >= kModelCount ? nullptr : &g_ModelArea[number];
}

// The look tables have one row more than there are looks. That last row stays all null and serves
// the bodies whose look number is unknown.
struct BodyStore {
  const ModelHeader* normal[cl::kLooks + 1][cl::kBodyParts];
  const ModelHeader* lowDetail[cl::kLooks + 1][cl::kBodyParts];
  const ModelHeader* limbs[cl::kLooks + 1][cl::kBodyParts];
  const ModelHeader* const* lists[cl::kLooks + 1][3];
  ActorWeaponModels weapons[cl::kWeaponClasses];
  ActorBody body[kBodyCount];
};

// Resolves the numbers of the content tables into model pointers. The store starts zeroed, so list
// entries past the shorter low-detail and limb lists stay null and draw nothing.
BodyStore buildBodies() {
  BodyStore s{};
  const cl::BodyTables& t = *cl::g_BodyTables;
  const int looks = t.lookCount < cl::kLooks ? t.lookCount : cl::kLooks;
  for (int l = 0; l < looks; ++l) {
    for (int p = 0; p < cl::kBodyParts; ++p) s.normal[l][p] = modelOf(t.looks[l].normal[p]);
    for (int p = 0; p < cl::kLowDetailParts; ++p) s.lowDetail[l][p] = modelOf(t.looks[l].lowDetail[p]);
    for (int p = 0; p < cl::kLimbModels; ++p) s.limbs[l][p] = modelOf(t.looks[l].limbs[p]);
  }
  // Runs to kLooks inclusive, so that the empty row gets its lists too and a body with an unknown
  // look still has lists to index.
  for (int l = 0; l <= cl::kLooks; ++l) {
    s.lists[l][0] = s.normal[l];
    s.lists[l][1] = s.lowDetail[l];
    s.lists[l][2] = s.limbs[l];
  }
  for (int c = 0; c < cl::kWeaponClasses; ++c) {
    const cl::WeaponSet& w = t.weapons[c];
    for (int h = 0; h < 2; ++h) {
      s.weapons[c].held[h] = modelOf(w.held[h]);
      s.weapons[c].thrown[h] = modelOf(w.thrown[h]);
      s.weapons[c].thrownSpheres[h] = w.spheres[h];
    }
  }
  for (int b = 0; b < kBodyCount; ++b) {
    const cl::BodyDef& d = t.bodies[b];
    const int look = d.look < looks ? d.look : cl::kLooks;  // an unknown look draws nothing
    const int joints = d.jointSet < cl::kJointSets ? d.jointSet : 0;
    // An unknown weapon class falls back to 0, the class without weapon models; such a body gets a
    // null weaponModels, which Actor_SetHandModels checks for.
    const int cls = d.weaponClass < cl::kWeaponClasses ? d.weaponClass : 0;
    s.body[b] = ActorBody{cl::kJointOffsets[joints], cl::kBodySpheres, s.lists[look], static_cast<uint8_t>(cls),
                          cls == 0 ? nullptr : &s.weapons[cls]};
  }
  return s;
}

// The first call builds the store and later calls reuse it, so g_BodyTables must be in place
// before then; a table exchanged afterwards is not picked up.
const BodyStore& bodies() {
  static const BodyStore s = buildBodies();
  return s;
}

// Indexed by motion number. Entry 0 and rejected motions stay zeroed, and a frameCount of 0 is
// what marks them as no motion.
struct MotionStore {
  MotionInfo info[kMotionNumbers];
  const float* root[kMotionNumbers];
  const int16_t* pose[kMotionNumbers];
};

// Stores pointers into the two motion buffers, not copies, so a pose is read from whatever the
// buffer holds at the time of playback.
MotionStore buildMotions() {
  MotionStore s{};
  const cl::MotionTables& t = *cl::motionTables();
  for (int n = 1; n < kMotionNumbers; ++n) {
    const cl::MotionTrack& track = t.track[n];
    uint8_t* file = track.file == cl::kMotionInCommon ? g_MotionCommon : track.file == cl::kMotionInSet ? g_MotionSet : nullptr;
    const int16_t frames = t.info[n].frameCount;
    // The ends are worked out before the frame count is checked. A negative count gives a
    // meaningless end here, but the test on frames below rejects it anyway.
    const uint32_t rootEnd = track.rootOffset + static_cast<uint32_t>(frames) * cl::kRootFrameBytes;
    const uint32_t poseEnd = track.poseOffset + static_cast<uint32_t>(frames) * cl::kPoseFrameBytes;
    // A motion whose tracks would not lie inside its buffer is no motion.
    if (!file || frames <= 0 || rootEnd > kMotionBufferBytes || poseEnd > kMotionBufferBytes) continue;
    s.info[n] = MotionInfo{frames, t.info[n].events};
    s.root[n] = reinterpret_cast<const float*>(file + track.rootOffset);
    s.pose[n] = reinterpret_cast<const int16_t*>(file + track.poseOffset);
  }
  return s;
}

const MotionStore& motions() {
  static const MotionStore s = buildMotions();
  return s;
}

// --- Small matrix helpers ------------------------------------------------------------------------------

void rotateZYX(const int16_t* pose, int z, int y, int x) {
  // The arguments z, y and x are indices into the pose, not angles. The cast keeps the binary
  // angle: -0x4000 becomes 0xC000, the same direction on a circle of 0x10000.
  Mst_RotateZ(static_cast<uint16_t>(pose[z]));
  Mst_RotateY(static_cast<uint16_t>(pose[y]));
  Mst_RotateX(static_cast<uint16_t>(pose[x]));
}

void translateBy(const float* v) { Mst_Translate(v[0], v[1], v[2]); }

// Draws a model under the current matrix times m. The caller must have the view, or the shadow
// projection, as the current matrix, and gets it back unchanged.
void drawUnder(const AffineMatrix& m, const ModelHeader* model) {
  if (!model) return;
  Mst_Push();
  Mst_Multiply(&m);
  P3d_DrawModel(model);
  Mst_Pop();
}

// The mask 0x3C covers the bits 0x04 to 0x20, so kinds 0x01 and 0x02 alone are no bosses.
bool isBoss(const ActorRecord* a) { return (a->kind & 0x3C) != 0; }

// --- Tables ------------------------------------------------------------------------------------------------

// The shadow directions by stage, area and scene range; the terminator row is the default.
struct ShadowRow {
  // The scene range includes both first and last.
  int16_t stage, area, first, last;
  float direction[3];
};
constexpr ShadowRow kShadowRows[] = {
    {0, 0, 0, 11, {0.3f, 0, 0.3f}},   {0, 1, 0, 6, {0.4f, 0, 0.4f}},    {0, 2, 0, 6, {0.1f, 0, 0.1f}},
    {1, 0, 0, 6, {0.5f, 0, 0.5f}},    {1, 0, 7, 10, {0, -7.077f, 0}},   {1, 1, 0, 0, {0, -7.077f, 0}},
    {1, 1, 1, 1, {0.6f, 0, 0.6f}},    {1, 1, 2, 4, {0, -7.077f, 0}},    {1, 1, 5, 20, {0.7f, 0, 0.7f}},
    {1, 2, 0, 6, {0.1f, 0, 0.1f}},    {2, 0, 0, 7, {0.2f, 0, 0.2f}},    {2, 0, 8, 15, {0, -6.0f, 0}},
    {2, 1, 0, 5, {0.1f, 0, 0.1f}},    {2, 1, 6, 7, {0, 0.5f, 0}},       {2, 1, 8, 10, {0.1f, 0, 0.1f}},
    {2, 1, 11, 31, {0, 6.0f, 0}},     {2, 2, 0, 3, {0, 90.0f, 0}},      {3, 0, 0, 1, {0.2f, 0, 0.2f}},
    {4, 0, 0, 1, {0.2f, 0, 0.2f}},    {255, 0, 0, 0, {0, 0, 0}},
};

// Bullet marks: the offset of the mark of each sphere in its part's frame, and the
// mark's size by its animation count.
constexpr float kMarkOffsets[kActorHitSpheres][3] = {
    {0.1f, 0.12f, 0}, {0.19f, -0.12f, 0}, {0.11f, 0, 0.09f}, {0.15f, 0.1f, 0}, {0.02f, 0.1f, 0}, {0.02f, 0.1f, 0},
    {0.18f, 0.1f, 0}, {0.15f, 0.1f, 0},  {0.02f, 0.1f, 0},   {0.02f, 0.1f, 0}, {0.18f, 0.1f, 0}, {0.1f, 0.1f, 0},
    {0.29f, 0.1f, 0}, {0.06f, 0.09f, 0}, {0.23f, 0.08f, 0},  {0.4f, 0.08f, 0},  {0.1f, 0.1f, 0},  {0.29f, 0.1f, 0},
    {0.06f, 0.09f, 0}, {0.23f, 0.08f, 0}, {0.4f, 0.08f, 0},
};
// Indexed by the count: nothing at 0, largest at 1, then shrinking down to 0.09 at 10.
constexpr float kMarkSizes[11] = {0, 2.5f, 1.75f, 1.15f, 0.65f, 0.5f, 0.4f, 0.3f, 0.2f, 0.15f, 0.09f};
// The last index of kMarkSizes, where the count stops. A table of another length needs this
// changed with it.
constexpr uint8_t kMarkLasting = 10;

// The coarse spheres that gate the fine test.
const ActorHitSphere kCoarseSpheres[2] = {{1, {}, 0.16f, 0, 0, 88.8f}, {9, {}, 0.65f, 0, 0, 91.2f}};

// The parts of the far body and of the shadow, in the order of the low-detail list.
constexpr int kLowDetailParts[10] = {1, 3, 4, 6, 7, 9, 10, 11, 13, 14};

// 2 to the power 31, a start value above the distances compared, so that the first sphere hit is
// taken.
constexpr float kUnhit = 2147483648.0f;

}  // namespace

// Does not return null: a number out of range yields body 0.
const ActorBody* Actor_Body(int32_t number) {
  if (number < 0 || number >= kBodyCount) number = 0;
  return &bodies().body[number];
}

// Null for number 0, for numbers out of range and for motions the store rejected. Callers take
// null to mean that there is nothing to play.
const MotionInfo* Actor_MotionInfo(int32_t number) {
  if (number <= 0 || number >= kMotionNumbers) return nullptr;
  const MotionInfo& m = motions().info[number];
  return m.frameCount > 0 ? &m : nullptr;
}

const float* Actor_RootTrack(int32_t number) {
  return number <= 0 || number >= kMotionNumbers ? nullptr : motions().root[number];
}
const int16_t* Actor_PoseTrack(int32_t number) {
  return number <= 0 || number >= kMotionNumbers ? nullptr : motions().pose[number];
}

// --- Slots ----------------------------------------------------------------------------------------------

void Actor_ClearAll() { std::memset(g_Actors, 0, sizeof g_Actors); }

void Actor_Init(ActorRecord* a, uint8_t slot, float x, float y, float z, int16_t heading) {
  // The record is copied, zeroed and then given back its kept fields, so a field added to
  // ActorRecord is reset here unless it is restored below. The spawn must set body and the other
  // kept fields before this call, because Actor_LoadBodyModels at the end reads body.
  const ActorRecord keep = *a;
  std::memset(a, 0, sizeof *a);
  // Left as they were: the behaviour and the spawn's own fields, the counters of a
  // boss's attacks and of flights, the muzzle flash's matrix and the frame's
  // projection.
  a->behaviour = keep.behaviour;
  a->body = keep.body;
  a->kind = keep.kind;
  a->deathStyle = keep.deathStyle;
  a->fallHeading = keep.fallHeading;
  a->fixedDeath = keep.fixedDeath;
  a->reactionTable = keep.reactionTable;
  a->lookMode = keep.lookMode;
  a->weaponHands = keep.weaponHands;
  a->weaponClass = keep.weaponClass;
  a->itemKind = keep.itemKind;
  a->stageObject = keep.stageObject;
  std::memcpy(a->spin, keep.spin, sizeof a->spin);
  a->blast = keep.blast;
  a->bossTimer = keep.bossTimer;
  a->bossShot = keep.bossShot;
  a->bossShotStep = keep.bossShotStep;
  a->flashMatrix = keep.flashMatrix;
  std::memcpy(a->cameraPosition, keep.cameraPosition, sizeof a->cameraPosition);
  a->perspective = keep.perspective;
  a->screenX = keep.screenX;
  a->screenY = keep.screenY;
  a->visible = keep.visible;
  a->sightFrames = keep.sightFrames;
  a->alwaysVisible = keep.alwaysVisible;
  a->drawMode = keep.drawMode;

  a->active = 1;
  a->slot = slot;
  a->position[0] = x;
  a->position[1] = y;
  a->position[2] = z;
  a->heading = heading;
  // Equal to the heading, so a look turn switched on before lookYaw is changed turns the upper
  // body by nothing.
  a->lookYaw = heading;
  a->objectHeading = heading;
  a->objectOffset[0] = x;
  a->objectOffset[1] = y;
  a->objectOffset[2] = z;
  a->shootable = 1;
  a->motionRepeat = 1;
  // Makes the first motion step show frame 1 without advancing, and keeps the first motion start
  // from moving the position to a root that has not been computed yet.
  a->fresh = 1;
  a->baseMatrix = kIdentityMatrix;
  for (AffineMatrix& m : a->partMatrix) m = kIdentityMatrix;
  Actor_LoadBodyModels(a);
}

void Actor_LoadBodyModels(ActorRecord* a) {
  if (!a->body) return;
  const ModelHeader* const* normal = a->body->modelLists[0];
  const ModelHeader* const* low = a->body->modelLists[1];
  const ModelHeader* const* limbs = a->body->modelLists[2];
  for (int p = 0; p < kActorParts; ++p) {
    a->partModels[p] = normal[p];
    a->hitSetModels[p] = normal[p];
    // The low-detail list has ten entries for sixteen parts, so the rest are set to null instead
    // of being read past its end.
    a->lowDetailCopy[p] = p < 10 ? low[p] : nullptr;
  }
  // In the hit set one limb model stands in for a shin and its foot, and the foot is null. The
  // reduced skeleton used with this set does not compute the matrices of parts 12 and 15, so
  // nothing may be drawn there.
  a->hitSetModels[11] = limbs[2];
  a->hitSetModels[12] = nullptr;
  a->hitSetModels[14] = limbs[3];
  a->hitSetModels[15] = nullptr;
}

// Bit 0 of weaponHands puts a weapon model in part 5, bit 1 in part 8. In the hit set a hand
// without a weapon is merged into a limb model on the forearm and its own entry is null, matching
// the hand matrices that the reduced skeleton leaves out. Without weaponModels an armed hand is
// null and draws nothing.
void Actor_SetHandModels(ActorRecord* a) {
  if (!a->body) return;
  const ModelHeader* const* n = a->body->modelLists[0];
  const ModelHeader* const* l = a->body->modelLists[2];
  const ActorWeaponModels* w = a->body->weaponModels;
  const ModelHeader* w0 = w ? w->held[0] : nullptr;
  const ModelHeader* w1 = w ? w->held[1] : nullptr;
  switch (a->weaponHands) {
    case 1:
      a->partModels[5] = w0, a->partModels[8] = n[8];
      a->hitSetModels[4] = n[4], a->hitSetModels[5] = w0, a->hitSetModels[7] = l[1], a->hitSetModels[8] = nullptr;
      break;
    case 2:
      a->partModels[5] = n[5], a->partModels[8] = w1;
      a->hitSetModels[4] = l[0], a->hitSetModels[5] = nullptr, a->hitSetModels[7] = n[7], a->hitSetModels[8] = w1;
      break;
    case 3:
      a->partModels[5] = w0, a->partModels[8] = w1;
      a->hitSetModels[4] = n[4], a->hitSetModels[5] = w0, a->hitSetModels[7] = n[7], a->hitSetModels[8] = w1;
      break;
    default:
      a->partModels[5] = n[5], a->partModels[8] = n[8];
      a->hitSetModels[4] = l[0], a->hitSetModels[5] = nullptr, a->hitSetModels[7] = l[1], a->hitSetModels[8] = nullptr;
      break;
  }
}

// --- Motion playback ---------------------------------------------------------------------------------------

void Actor_StartMotion(ActorRecord* a, int16_t n) {
  // For a number that is no motion, info, tracks and events all become null together, so playback
  // and events stop and the body keeps its last pose.
  const MotionInfo* info = Actor_MotionInfo(n);
  a->motionInfo = info;
  a->rootTrack = info ? Actor_RootTrack(n) : nullptr;
  a->poseTrack = info ? Actor_PoseTrack(n) : nullptr;
  a->frameCount = info ? info->frameCount : 0;
  a->events = info ? info->events : nullptr;
  // Frames count from 1, as in the event lists; Actor_SetPose subtracts 1 to index the tracks.
  a->frame = 1;
}

void Actor_StartMotionAtRoot(ActorRecord* a, int16_t n) {
  // Moves the actor's origin to where the last motion carried the root, plus one more step of its
  // movement, so that the next motion goes on from there. A root at x 5.0 that moved 0.2 in the
  // last step gives 5.2. The X and Z offsets are cleared because they are now part of the
  // position; height is left to the tracks.
  if (a->fresh != 1 && a->previousState != 2) {
    a->position[0] = a->rootPosition[0] + a->rootDelta[0];
    a->position[2] = a->rootPosition[2] + a->rootDelta[2];
    a->rootOffset[0] = 0;
    a->rootOffset[2] = 0;
  }
  Actor_StartMotion(a, n);
}

void Actor_MotionStep(ActorRecord* a) {
  // motionSpeed is added to the normal step of one frame: 0 plays at normal speed, 1 skips every
  // second frame, -1 holds the frame. This comes before the start of a requested motion, which
  // sets the frame back to 1, so a new motion shows its first frame.
  if (a->fresh != 1) a->frame = static_cast<int16_t>(a->frame + a->motionSpeed + 1);
  if (a->motionRequest != 0) {
    // Counts how often the same motion was requested in a row; a different motion starts again at
    // 1.
    a->motionRepeat = a->motionRequest == a->motion ? static_cast<int16_t>(a->motionRepeat + 1) : 1;
    // Phase 0 makes the block below start the motion in this same step, even if it is the one
    // already playing.
    a->motionPhase = 0;
    a->motion = a->motionPending = a->motionRequest;
    a->motionRequest = 0;
  }
  // motionPending stays set while the motion runs and drops to 0 one step after its last frame.
  // With three frames at normal speed, steps 1 to 3 show frames 1 to 3, the third clears
  // motionInfo, and step 4 clears motionPending.
  if (a->motionPending != 0) {
    if (a->motionPhase == 0) {
      Actor_StartMotionAtRoot(a, a->motionPending);
      a->motionPhase = 1;
    } else if (!a->motionInfo) {
      a->motionPending = 0;
    }
  }
  a->fresh = 0;
  if (a->motionInfo) Actor_MotionFrame(a);
}

void Actor_MotionFrame(ActorRecord* a) {
  if (a->frame < 1) return;
  // A higher speed can step over the end, so the frame is pulled back to the last one before the
  // pose is read; this also lets the events of the last frame match.
  if (a->frame >= a->frameCount) {
    a->frame = a->frameCount;
    a->motionInfo = nullptr;  // the last pose is held
  }
  Actor_SetPose(a, a->frame);
}

void Actor_SetPose(ActorRecord* a, int16_t n) {
  // There is no upper check on n here: the caller must keep it within the motion's frame count, as
  // Actor_MotionFrame does.
  if (n < 1 || !a->rootTrack || !a->poseTrack) return;
  std::memcpy(a->rootOffset, a->rootTrack + 3 * (n - 1), sizeof a->rootOffset);
  std::memcpy(a->pose, a->poseTrack + content::lorvantis::kPoseAngles * (n - 1),
              content::lorvantis::kPoseAngles * sizeof(int16_t));
  // Must follow a fresh copy from the track, since mirroring a pose twice turns it back.
  if (a->mirrored == 1) Actor_MirrorPose(a);
}

void Actor_MirrorPose(ActorRecord* a) {
  // The pose holds angles in the order Z, Y, X: 0-2 the root, 3-5 torso, 6-8 head, 9-15 one arm,
  // 16-22 the other, 23-25 hips, 26-32 one leg, 33-39 the other. Forearms and shins have a single
  // Z angle, the other joints three. Actor_BuildSkeleton reads the same layout.
  int16_t* p = a->pose;
  auto neg = [](int16_t v) { return static_cast<int16_t>(-v); };
  // Half a turn minus the angle: 0x1000 becomes 0x7000. A result of 0x8000 wraps to the negative
  // value of the same angle.
  auto flip = [](int16_t v) { return static_cast<int16_t>(0x8000 - v); };
  a->rootOffset[0] = -a->rootOffset[0];
  p[0] = neg(p[0]);
  p[1] = flip(p[1]);
  p[2] = neg(p[2]);
  // The Y and X angles of torso and hips and the Y angle of the head change sign; their Z angles
  // 3, 6 and 23 are kept.
  for (int i : {4, 5, 7, 24, 25}) p[i] = neg(p[i]);
  p[8] = flip(p[8]);
  // Limbs swap sides: the first of three kept, the other two negated on the way.
  auto swapNegYX = [&](int a0, int b0) {
    // Saved first, because the next three lines overwrite this side with the other one.
    const int16_t az = p[a0], ay = p[a0 + 1], ax = p[a0 + 2];
    p[a0] = p[b0];
    p[a0 + 1] = neg(p[b0 + 1]);
    p[a0 + 2] = neg(p[b0 + 2]);
    p[b0] = az;
    p[b0 + 1] = neg(ay);
    p[b0 + 2] = neg(ax);
  };
  swapNegYX(9, 16);                 // upper arms
  std::swap(p[12], p[19]);          // forearms
  swapNegYX(13, 20);                // hands
  swapNegYX(26, 33);                // thighs
  std::swap(p[29], p[36]);          // shins
  // Feet: Z and Y negated, X kept.
  const int16_t fz = p[30], fy = p[31], fx = p[32];
  p[30] = neg(p[37]);
  p[31] = neg(p[38]);
  p[32] = p[39];
  p[37] = neg(fz);
  p[38] = neg(fy);
  p[39] = fx;
}

// --- Transform, projection and drawing ---------------------------------------------------------------------

void Actor_Transform(ActorRecord* a) {
  // Starts from identity, so the base matrix is in world space whatever the current matrix is. The
  // root offset is applied after the turns and therefore runs along the actor's own axes.
  Mst_PushIdentity();
  Mst_Translate(a->position[0], a->position[1], a->position[2]);
  Mst_RotateY(static_cast<uint16_t>(a->heading));
  Mst_RotateX(static_cast<uint16_t>(a->pitch));
  if (a->rootLocked) {
    // With the root locked only the height of the track is used, so the body stays at its position
    // while the motion plays.
    Mst_Translate(0, a->rootOffset[1], 0);
  } else {
    Mst_Translate(a->rootOffset[0], a->rootOffset[1], a->rootOffset[2]);
  }
  Mst_Get(&a->baseMatrix);
  for (int k = 0; k < 3; ++k) {
    // The difference must be taken before rootPosition is overwritten. Actor_StartMotionAtRoot
    // uses both values when the next motion begins.
    const float now = a->baseMatrix.m[kMatrixT + k];
    a->rootDelta[k] = now - a->rootPosition[k];
    a->rootPosition[k] = now;
  }
  Mst_Pop();
}

void Actor_Project(ActorRecord* a) {
  // Needs the camera's matrix as the current one, since the base matrix is multiplied onto it.
  Mst_Push();
  Mst_Multiply(&a->baseMatrix);
  Mst_GetPosition(&a->cameraPosition[0], &a->cameraPosition[1], &a->cameraPosition[2]);
  Mst_Pop();
  const float z = a->cameraPosition[2];
  // A body at or behind the camera has no screen position: it is neither seen nor hit.
  if (z <= 0.0f) {
    a->perspective = 0;
    a->screenX = a->screenY = 0;
    a->visible = 0;
  } else {
    // Screen units per world unit at this depth. With a focal length of 300 and z 6 it is 50, so x
    // 1.5 lands at screen x 75. Actor_ChooseDrawMode later picks the level of detail from it.
    a->perspective = g_Projection.focalLength / z;
    a->screenX = a->cameraPosition[0] * a->perspective;
    a->screenY = a->cameraPosition[1] * a->perspective;
    a->visible = a->screenX >= -186.0f && a->screenX <= 186.0f && a->screenY >= -130.0f && a->screenY <= 130.0f;
  }
  if (a->visible) {
    const RailCamera& c = g_RailCamera;
    if (c.mode == 1) {
      const int32_t left = c.turnLength - c.turnCounter;
      // In camera mode 1 sightFrames is only raised, not lowered: with 12 stored and 20 left it
      // becomes 20. In other modes it is reset to aimFrames on each visible step.
      if (left > a->sightFrames) a->sightFrames = static_cast<uint8_t>(left);
    } else {
      a->sightFrames = a->aimFrames;
    }
  }
  // Comes last, so an actor that is merely forced visible does not have its sightFrames changed by
  // the block above.
  if (a->alwaysVisible) a->visible = 1;
}

void Actor_ChooseDrawMode(ActorRecord* a) {
  int8_t mode;
  // Later rules override earlier ones: hits and distance first, then bosses in full detail, then
  // the forced mode of drawFlagsB, and last the cut body of drawFlagsA. A boss with hits and
  // drawFlagsA 2 goes from 3 to 0 and ends at 4.
  if (a->hits > 0) {
    mode = 3;
  } else if (a->perspective >= kNearPerspective) {
    mode = 0;
  } else if (a->perspective >= kFarPerspective) {
    mode = 1;
  } else {
    mode = 2;
  }
  if (isBoss(a)) mode = 0;
  if (a->drawFlagsB & 0x08) mode = static_cast<int8_t>(a->drawFlagsB & 3);
  if (a->drawFlagsA & 3) mode = 4;
  a->drawMode = mode;
}

void Actor_BuildSkeleton(ActorRecord* a, bool reduced) {
  // Fills partMatrix in world space, parent before child, with a push and pop around each branch.
  // With reduced set, the feet and the hands without a weapon are skipped and their matrices keep
  // older values, so the models drawn afterwards must not use them.
  if (!a->body) return;
  const float(*off)[3] = a->body->jointOffsets;
  const int16_t* pose = a->pose;
  AffineMatrix* m = a->partMatrix;
  Mst_Push();
  Mst_Load(&a->baseMatrix);
  // The upper body, with the turn toward the camera.
  Mst_Push();
  if (a->lookMode) {
    // Only the differences are applied, because the base matrix already contains heading and
    // pitch. A heading of 0x2000 and a lookYaw of 0x3000 turn the upper body by 0x1000.
    Mst_RotateY(static_cast<uint16_t>(a->lookYaw - a->heading));
    Mst_RotateX(static_cast<uint16_t>(a->lookPitch - a->pitch));
  }
  rotateZYX(pose, 0, 1, 2);
  Mst_Get(&m[0]);
  Mst_Push();  // torso
  translateBy(off[1]);
  rotateZYX(pose, 3, 4, 5);
  Mst_Get(&m[1]);
  Mst_Push();  // head
  translateBy(off[2]);
  rotateZYX(pose, 6, 7, 8);
  Mst_Get(&m[2]);
  Mst_Pop();
  for (int side = 0; side < 2; ++side) {
    // Side 0 is parts 3-5 with angles from 9, side 1 parts 6-8 with angles from 16.
    const int upper = side ? 6 : 3, angle = side ? 16 : 9;
    const bool hand = !reduced || (a->weaponHands & (side ? 2 : 1));
    Mst_Push();
    translateBy(off[upper]);
    rotateZYX(pose, angle, angle + 1, angle + 2);
    Mst_Get(&m[upper]);
    translateBy(off[upper + 1]);
    Mst_RotateZ(static_cast<uint16_t>(pose[angle + 3]));
    Mst_Get(&m[upper + 1]);
    if (hand) {
      translateBy(off[upper + 2]);
      rotateZYX(pose, angle + 4, angle + 5, angle + 6);
      Mst_Get(&m[upper + 2]);
    }
    Mst_Pop();
  }
  Mst_Pop();  // torso
  Mst_Pop();  // the look turn
  // The lower body from the hips' own angles, without the look turn.
  rotateZYX(pose, 0, 1, 2);
  translateBy(off[9]);
  rotateZYX(pose, 23, 24, 25);
  Mst_Get(&m[9]);
  for (int side = 0; side < 2; ++side) {
    const int thigh = side ? 13 : 10, angle = side ? 33 : 26;
    Mst_Push();
    translateBy(off[thigh]);
    rotateZYX(pose, angle, angle + 1, angle + 2);
    Mst_Get(&m[thigh]);
    translateBy(off[thigh + 1]);
    Mst_RotateZ(static_cast<uint16_t>(pose[angle + 3]));
    Mst_Get(&m[thigh + 1]);
    if (!reduced) {
      // The foot keeps only its position from the leg.
      translateBy(off[thigh + 2]);
      float x, y, z;
      Mst_GetPosition(&x, &y, &z);
      // Built from identity with the heading and the foot's own angles, so the bend of the leg
      // does not tilt the foot.
      Mst_PushIdentity();
      Mst_Translate(x, y, z);
      Mst_RotateY(static_cast<uint16_t>(a->heading));
      rotateZYX(pose, angle + 4, angle + 5, angle + 6);
      Mst_Get(&m[thigh + 2]);
      Mst_Pop();
    }
    Mst_Pop();
  }
  Mst_Pop();
}

void Actor_Draw(ActorRecord* a) {
  // Runs before the check for hidden, so drawMode stays current for a hidden actor, while its part
  // matrices are not rebuilt.
  Actor_ChooseDrawMode(a);
  if (a->hidden || !a->body) return;
  switch (a->drawMode) {
    case 2: {
      Actor_BuildSkeleton(a, true);
      const ModelHeader* const* low = a->body->modelLists[1];
      // Entry k of the list belongs to part kLowDetailParts[k], not to part k: low[4] is drawn
      // under part 7.
      for (int k = 0; k < 10; ++k) drawUnder(a->partMatrix[kLowDetailParts[k]], low[k]);
      break;
    }
    case 3:
      Actor_BuildSkeleton(a, true);
      for (int p = 1; p < kActorParts; ++p) drawUnder(a->partMatrix[p], a->hitSetModels[p]);
      break;
    case 4: {
      Actor_BuildSkeleton(a, false);
      // 1 leaves out the feet (12, 15), 2 the shins as well (11, 14), and 3 everything from part
      // 10 up, which is both legs.
      const int cut = a->drawFlagsA & 3;
      for (int p = 1; p < kActorParts; ++p) {
        const bool off = (cut == 1 && (p == 12 || p == 15)) || (cut == 2 && (p == 11 || p == 12 || p == 14 || p == 15)) ||
                         (cut == 3 && p >= 10);
        if (!off) drawUnder(a->partMatrix[p], a->partModels[p]);
      }
      break;
    }
    default:
      Actor_BuildSkeleton(a, false);
      for (int p = 1; p < kActorParts; ++p) drawUnder(a->partMatrix[p], a->partModels[p]);
      break;
  }
  if (!(a->drawFlagsA & 0x40)) Actor_DrawShadow(a);
}

void Actor_DrawShadow(ActorRecord* a) {
  // Uses the part matrices of the skeleton just built, and the same ten parts in every draw mode,
  // so the reduced skeleton is enough for it.
  const uint16_t* shadows = content::lorvantis::g_BodyTables->shadows;
  Mst_Push();
  Mst_SetShadowProjection(g_ShadowDirection);
  for (int k = 0; k < 10; ++k) drawUnder(a->partMatrix[kLowDetailParts[k]], modelOf(shadows[k]));
  Mst_Pop();
}

void Actor_Update(ActorRecord* a) {
  Actor_MotionStep(a);
  Actor_Transform(a);
  Actor_Project(a);
  // Cleared before the return for unseen actors, so a hit from an earlier step does not linger
  // once the body leaves the screen. Motion and transform above go on regardless.
  a->hitPart = 0;
  a->hitSphere = 0;
  a->hitFlags = 0;
  if (!a->visible) return;
  Actor_Draw(a);
  Actor_MotionEvents(a);
  if (!a->hidden) Actor_DrawHitMarks(a);
  Actor_ShotTest(a);
}

// --- Motion events and the muzzle flash -----------------------------------------------------------------

void Actor_MotionEvents(ActorRecord* a) {
  // Events are triples of frame, type and value, ended by a frame of -1; a null list has none. An
  // entry takes effect only when its frame equals the current one.
  for (const int16_t* e = a->events; e && e[0] != -1; e += 3) {
    if (e[0] != a->frame) continue;
    if (e[1] == kEventSound && e[2] != 0) {
      int32_t v = e[2];
      if (v == 0x3E || v == 0x3F) {
        // The two shot sounds are replaced by the pair of the stage, with row 0 for stages outside
        // 0 to 3. In stage 2, 0x3F becomes 0x41, and the request below is then 0xA01141FF.
        static constexpr int32_t kShotSounds[4][2] = {{0x3E, 0x3F}, {0x39, 0x3A}, {0x40, 0x41}, {0x39, 0x3A}};
        const int32_t stage = g_GameRecord.stage >= 0 && g_GameRecord.stage <= 3 ? g_GameRecord.stage : 0;
        v = kShotSounds[stage][v - 0x3E];
      }
      Wave_Request(0xA01100FFu | (static_cast<uint32_t>(v & 0xFF) << 8));
    } else if (e[1] == kEventFlash) {
      // The flash leaves the hand holding the weapon (hand A for both hands); an actor
      // without a weapon shows none.
      if (a->weaponHands == 0) continue;
      // Counted down before it is drawn in this same step, so the images 3, 2, 1 and 0 appear over
      // four steps.
      a->flashTimer = 4;
      Mst_Push();
      Mst_Load(&a->partMatrix[a->weaponHands == 2 ? 8 : 5]);
      if (a->weaponClass == 2) {
        Mst_Translate(0.692f, 0.119f, 0);
      } else {
        Mst_Translate(0.305f, 0.071f, 0);
      }
      // The matrix is stored once, so the flash stays where the shot left the hand even if the arm
      // moves on.
      Mst_Get(&a->flashMatrix);
      Mst_Pop();
    }
  }
  if (a->flashTimer >= 0) {
    --a->flashTimer;
    Actor_DrawMuzzleFlash(a);
  }
}

void Actor_DrawMuzzleFlash(ActorRecord* a) {
  if (a->flashTimer < 0 || a->flashTimer > 3) return;
  drawUnder(a->flashMatrix, modelOf(content::lorvantis::g_BodyTables->muzzleFlash[a->flashTimer]));
}

// --- The shot test --------------------------------------------------------------------------------------

namespace {

// The current matrix must already be the camera times the sphere's part. The centre is projected,
// and the squared distance to the aim is compared with the squared screen radius. With a focal
// length of 300 and z 6 the scale is 50: radius 0.16 gives 8, plus 4 extra gives 12, so an aim 10
// and 6 units off hits, as 136 is within 144.
bool sphereHit(const GunContext* gun, const ActorHitSphere* sphere, float extra) {
  const float c[3] = {sphere->x, sphere->y, sphere->z};
  float v[3];
  Mst_TransformPoint(c, v);
  // Centres at or behind the camera cannot be divided by and count as missed; written this way the
  // test also rejects NaN.
  if (!(v[2] > 0.0f)) return false;
  const float k = g_Projection.focalLength / v[2];
  const int64_t sx = P3d_FloatToInt(v[0] * k), sy = P3d_FloatToInt(v[1] * k);
  const float r = sphere->radius * k + extra;
  const int64_t dx = gun->aimX - sx, dy = gun->aimY - sy;
  return dx * dx + dy * dy <= static_cast<int64_t>(P3d_FloatToInt(r * r));
}

}  // namespace

bool Actor_SphereHit(const GunContext* gun, const ActorHitSphere* sphere) {
  return sphereHit(gun, sphere, gun->shotTolerance);
}

// Takes a fixed margin of 4 in place of the context's shotTolerance, so the result does not depend
// on the weapon.
bool Actor_SphereHitPlain(const GunContext* gun, const ActorHitSphere* sphere) { return sphereHit(gun, sphere, 4.0f); }

void Actor_ShotTest(ActorRecord* a) {
  a->hitSphere = 0;
  a->hitPart = 0;
  a->hitFlags = 0;
  // Status bits 0x04 and 0x08 mark a body already falling, which takes no further hits.
  if (a->shootable != 1 || (a->status & 0x0C) || !a->body) return;
  for (int p = 0; p < 2; ++p) {
    const GunContext* gun = &g_GunContexts[p];
    if (!gun->shot) continue;
    const uint8_t bit = static_cast<uint8_t>(p + 1);
    // Two large spheres on parts 1 and 9 decide whether the fine spheres are tried at all. A
    // coarse hit alone sets bit 0 or 1, a fine hit also bit 4 or 5; for the second player these
    // are 0x02 and 0x20.
    for (const ActorHitSphere& s : kCoarseSpheres) {
      Mst_Push();
      Mst_Multiply(&a->partMatrix[s.part]);
      if (Actor_SphereHit(gun, &s)) a->hitFlags |= bit;
      Mst_Pop();
    }
    if (!(a->hitFlags & bit)) continue;
    // Starts anew for each player, so when both hit, hitPart and hitSphere name the second
    // player's sphere.
    float best = kUnhit;
    for (int i = 0; i < kActorHitSpheres; ++i) {
      const ActorHitSphere& s = a->body->hitSpheres[i];
      if (s.part >= kActorParts) continue;
      Mst_Push();
      Mst_Multiply(&a->partMatrix[s.part]);
      if (Actor_SphereHit(gun, &s)) {
        float x, y, z;
        Mst_GetPosition(&x, &y, &z);
        // Measured to the origin of the part, not to the sphere's centre. Spheres on one part
        // therefore tie, and the first in the list is kept.
        const float d = std::fabs(x) + std::fabs(y) + std::fabs(z);
        if (d < best) {
          a->hitPart = s.part;
          // Index 0 is a real sphere and also the cleared value, so only bits 4 and 5 of hitFlags
          // tell whether there was a hit.
          a->hitSphere = static_cast<uint32_t>(i);
          a->hitFlags = static_cast<uint8_t>(a->hitFlags | (bit << 4));
          best = d;
        }
      }
      Mst_Pop();
    }
  }
}

// --- Bullet marks ---------------------------------------------------------------------------------------

namespace {

void drawMarks(ActorRecord* a, bool advance) {
  if (a->kind == 0 || !a->body) return;
  const uint16_t* marks = content::lorvantis::g_BodyTables->bulletMarks;
  for (int n = 0; n < kActorHitSpheres; ++n) {
    if (!(a->markMask & (1u << n))) continue;
    uint8_t& count = a->markCount[n];
    // On bosses, and on sphere 2 of other actors, a mark disappears when its count reaches 10;
    // elsewhere it stays at the smallest size.
    if (count >= kMarkLasting && (isBoss(a) || n == 2)) continue;
    const ActorHitSphere& s = a->body->hitSpheres[n];
    if (s.part >= kActorParts) continue;
    const uint8_t shown = count > kMarkLasting ? kMarkLasting : count;
    Mst_Push();
    Mst_Multiply(&a->partMatrix[s.part]);
    Mst_Translate(kMarkOffsets[n][0], kMarkOffsets[n][1], kMarkOffsets[n][2]);
    if (shown == kMarkLasting) {
      // The lasting mark gets fixed quarter turns in the frame of its part and so turns along with
      // the body.
      Mst_RotateZ(0x4000);
      Mst_RotateY(0x4000);
    } else {
      Mst_SetBaseView();
    }
    const float size = kMarkSizes[shown];
    Mst_Scale(size, size, size);
    // Each sphere's bit in markModelMask chooses between the first two mark models.
    if (const ModelHeader* model = modelOf(marks[(a->markModelMask >> n) & 1])) P3d_DrawModel(model);
    Mst_Pop();
    if (advance && count < kMarkLasting) ++count;
  }
}

}  // namespace

void Actor_DrawHitMarks(ActorRecord* a) { drawMarks(a, true); }
// Draws the marks at their present size without advancing the counts, so calling it repeatedly
// does not age them.
void Actor_DrawHitMarksStill(ActorRecord* a) { drawMarks(a, false); }

void Actor_SelectShadowDirection() {
  const GameRecord& g = g_GameRecord;
  // The first matching row wins: stage 1, area 1, scene 3 takes the row for scenes 2 to 4. Without
  // a match the loop stops at the terminator, whose zero direction is copied. Call it again after
  // stage, area or scene changes.
  const ShadowRow* row = kShadowRows;
  for (; row->stage != 255; ++row) {
    if (row->stage == g.stage && row->area == g.area && g.scene >= row->first && g.scene <= row->last) break;
  }
  std::memcpy(g_ShadowDirection, row->direction, sizeof g_ShadowDirection);
}

}  // namespace lorv
