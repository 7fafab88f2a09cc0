// The actors: the ten slots of people on screen (game/actor.h holds the record), their
// bodies of 16 parts, motion playback from the loaded motion files, the body's
// transform and projection, drawing by distance with a shadow, the shot test against
// the spheres on the body, and the bullet marks where it was hit.
#pragma once

#include <cstdint>

#include "content/lorvantis/actor_data.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/model.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/game/actor.h"

namespace lorv {

// A sphere on a body part (20 bytes): part, centre in the part's frame, radius in
// camera-space units (scaled by the perspective like a position).
using ActorHitSphere = content::lorvantis::HitSphereDef;
static_assert(sizeof(ActorHitSphere) == 20);

// A motion's record: frame count and events {frame, kind, value}, ended by frame -1.
struct MotionInfo {
  int16_t frameCount;
  const int16_t* events;
};
constexpr int kMotionNumbers = 117;  // 0 (no motion) to 116
constexpr int16_t kEventSound = 1;
constexpr int16_t kEventFlash = 3;

// The weapon models of a body: held in hand A and hand B, and what a weapon leaving
// hand A or hand B flies as, with its spheres (ended by part 0xFF).
struct ActorWeaponModels {
  const ModelHeader* held[2];
  const ModelHeader* thrown[2];
  const ActorHitSphere* thrownSpheres[2];
};

// The compiled-in body of a body number.
struct ActorBody {
  const float (*jointOffsets)[3];               // 16 entries; entry 0 not read
  const ActorHitSphere* hitSpheres;             // 21
  const ModelHeader* const* const* modelLists;  // normal (16), low detail (10), limbs (4)
  uint8_t weaponClass;
  const ActorWeaponModels* weaponModels;        // null: no weapons
};
constexpr int kBodyCount = 84;

// The body of a body number (the first body for a number past the table).
const ActorBody* Actor_Body(int32_t number);
// The motion record of a number, null for 0 or past the table.
const MotionInfo* Actor_MotionInfo(int32_t number);
// A motion's tracks in the loaded motion files (null for 0 or past the table).
const float* Actor_RootTrack(int32_t number);
const int16_t* Actor_PoseTrack(int32_t number);

// The shadow direction of the current stage, area and scene (set every play frame).
extern float g_ShadowDirection[3];
// Draw-mode thresholds of the perspective.
constexpr float kNearPerspective = 0.2118644f;
constexpr float kFarPerspective = 0.1059322f;

// --- Routines ------------------------------------------------------------------------------
void Actor_ClearAll();
void Actor_Init(ActorRecord* actor, uint8_t slot, float x, float y, float z, int16_t heading);
void Actor_LoadBodyModels(ActorRecord* actor);
void Actor_SetHandModels(ActorRecord* actor);
void Actor_StartMotion(ActorRecord* actor, int16_t number);
void Actor_StartMotionAtRoot(ActorRecord* actor, int16_t number);
void Actor_MotionStep(ActorRecord* actor);
void Actor_MotionFrame(ActorRecord* actor);
void Actor_SetPose(ActorRecord* actor, int16_t frame);
void Actor_MirrorPose(ActorRecord* actor);
void Actor_Transform(ActorRecord* actor);
void Actor_Project(ActorRecord* actor);
void Actor_ChooseDrawMode(ActorRecord* actor);
void Actor_BuildSkeleton(ActorRecord* actor, bool reduced);
void Actor_Draw(ActorRecord* actor);
void Actor_DrawShadow(ActorRecord* actor);
void Actor_Update(ActorRecord* actor);
void Actor_MotionEvents(ActorRecord* actor);
void Actor_DrawMuzzleFlash(ActorRecord* actor);
void Actor_ShotTest(ActorRecord* actor);
// The sphere tests in the current matrix (camera times part): a hit when the gun's
// screen point lies within the projected radius plus the gun's looseness (plus 4 for
// the plain form). A sphere at or behind the camera is never hit.
bool Actor_SphereHit(const GunContext* gun, const ActorHitSphere* sphere);
bool Actor_SphereHitPlain(const GunContext* gun, const ActorHitSphere* sphere);
void Actor_DrawHitMarks(ActorRecord* actor);
void Actor_DrawHitMarksStill(ActorRecord* actor);
void Actor_SelectShadowDirection();

}  // namespace lorv
