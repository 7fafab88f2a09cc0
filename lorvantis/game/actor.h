// The actor record: every person on screen (gunmen, bosses, hostages, bystanders) is
// one of ten slots carrying a jointed body of 16 parts. The record is shared by the
// modules that move, draw, hit and score actors; the rail camera locks on to them and
// the scene progression clears them.
// The actor slots and the nearest-hit words are defined in words.cpp.
#pragma once

#include <cstdint>

#include "lorvantis/front/matrix.h"
#include "lorvantis/front/model.h"

namespace lorv {

struct ActorRecord;
struct MotionInfo;
struct ActorBody;
using ActorBehaviour = void (*)(ActorRecord* actor);

constexpr int kActorSlots = 10;
constexpr int kActorParts = 16;
constexpr int kActorHitSpheres = 21;

// Status bits.
constexpr uint32_t kActorHitRegistered = 0x01;
constexpr uint32_t kActorStruck = 0x02;
constexpr uint32_t kActorGoingDown = 0x04;
constexpr uint32_t kActorSpecialFall = 0x08;
constexpr uint32_t kActorInBlast = 0x10;

struct ActorRecord {
  uint8_t active;  // 1 = slot in use
  uint8_t slot;
  ActorBehaviour behaviour;
  uint8_t state;
  uint8_t previousState;
  uint8_t waveEntry;  // index of the actor's entry in the scene's pending list
  uint8_t shootable;
  uint32_t status;
  int16_t pitch, heading;
  float position[3];
  float velocity[3];
  float acceleration[3];
  const MotionInfo* motionInfo;
  const int16_t* events;
  int16_t frame, frameCount;
  int16_t motionRepeat;
  int16_t motionRequest;
  int16_t motion;
  int16_t motionPending;
  const float* rootTrack;
  const int16_t* poseTrack;
  float rootOffset[3];
  float rootDelta[3];
  float rootPosition[3];
  float unhurtPosition[3];
  float cameraPosition[3];
  float perspective;
  float screenX, screenY;
  uint8_t visible;
  uint8_t sightFrames;
  uint8_t alwaysVisible;
  int8_t drawMode;
  AffineMatrix baseMatrix;
  uint8_t motionPhase;
  uint8_t fresh;
  uint8_t mirrored;
  uint8_t rootLocked;
  const ActorBody* body;
  int16_t pose[48];
  AffineMatrix partMatrix[kActorParts];
  const ModelHeader* partModels[kActorParts];
  const ModelHeader* hitSetModels[kActorParts];
  const ModelHeader* lowDetailCopy[kActorParts];
  const uint8_t* script;
  const uint8_t* scriptStep;
  const void* bossWaves;
  uint32_t hitSphere;
  uint8_t hitPart;
  uint8_t hits;
  uint8_t kind;  // 0 innocent; 0x01 enemy; 0x02 marker from the spawn; 0x04-0x20 the bosses
  uint8_t deathStyle;
  int16_t fallHeading;
  uint8_t fixedDeath;
  uint8_t reactionTable;
  int16_t blinkCount;
  uint8_t hidden;
  uint8_t aimFrames;
  uint8_t minPlayers;
  int8_t motionSpeed;
  int16_t motionPacer;
  float floorY;
  float hopStartY;
  uint8_t hopAbove;
  uint8_t bossLife;
  uint8_t bossTargets;
  uint8_t lookMode;
  int16_t lookPitch, lookYaw;
  int16_t lookPitchBase, lookYawBase;
  uint8_t weaponHands;
  uint8_t weaponClass;
  uint8_t itemKind;
  float fallStartY;
  int16_t spin[3];
  int16_t innocentTimer;
  uint8_t stageObject;  // 255 = none
  uint8_t blast;
  int16_t objectHeading;
  float objectOffset[3];
  int16_t firstHitPoints;
  int16_t bossTimer;
  uint32_t bossFrame;
  uint8_t dropWeapon;
  uint8_t throwWeapon;
  uint8_t throwsInFlight;
  uint8_t shardRequest;
  int8_t flashTimer;
  uint8_t scriptCode;
  uint8_t markCount[kActorHitSpheres];
  uint8_t markSpare[kActorHitSpheres];
  uint32_t markMask;
  int16_t lockTurnX, lockTurnY;
  uint8_t firing;
  uint8_t markerWanted;
  uint8_t markerOn;
  uint8_t hitFlags;  // bits 0/1 a player's sight over the body, bits 4/5 a player's shot hit a sphere
  uint8_t drawFlagsA;
  uint8_t drawFlagsB;
  uint8_t bossShot, bossShotStep;
  AffineMatrix flashMatrix;
  uint32_t markModelMask;
};

extern ActorRecord g_Actors[kActorSlots];

// The frame's candidates for the shot (set by the actor loop, the stage objects and
// the scenery targets; read, and cleared where they lose, by the nearest-target
// decision). Distances are the L1 distances from the rail camera.
extern ActorRecord* g_NearestHitActor;  // null: no actor was hit
extern float g_NearestHitActorDistance;
extern uint8_t g_SobNearestHit;         // stage-object slot, 255 none
extern float g_SobNearestHitDistance;
extern uint8_t* g_SobNearestHitFlags;   // that object's flag byte (bit 0x08: it takes the shot)
struct HitTarget;
extern HitTarget* g_NearestTarget;      // the nearest scenery target hit, null none
extern float g_NearestTargetDistance;

}  // namespace lorv
