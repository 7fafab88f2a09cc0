// Thrown and flying objects: weapons an enemy lobs or throws from its hand, a piece a
// boss swings along a fixed path, flyers launched at a spot of the screen and boss
// projectiles that streak at the screen with a trail. Three fixed pools of one record;
// the objects move in world space, can be shot down for points and hurt the players
// on whose side they land.
#pragma once

#include <cstdint>

#include "lorvantis/front/matrix.h"
#include "lorvantis/front/model.h"
#include "lorvantis/game/actors.h"

namespace lorv {

struct StageObject;

struct ThrownObject {
  uint8_t active;
  const ModelHeader* model;
  uint8_t kind;   // the owner's weapon class
  uint8_t state;  // 1 lob, 2 throw at the players, 3 fixed path
  uint8_t phase;  // boss projectiles: the hit bits of the frame
  float position[3];
  float velocity[3];
  float acceleration[3];
  int16_t angles[3];
  int16_t turn[3];
  float scale[3];
  AffineMatrix matrix;
  const ActorHitSphere* spheres;  // ended by part 0xFF
  ActorRecord* owner;
  int16_t flightFrames;
  int16_t frame;  // flyers and projectiles: 0 = free
  float target[3];
  float start[3];
  float screenTarget[2];
  float spreadX;
  float arc;  // flyers: the upward spread; thrown objects: the arc height
};

constexpr int kThrownObjects = 10;
constexpr int kFlyers = 20;
constexpr int kProjectiles = 10;
extern ThrownObject g_ThrownObjects[kThrownObjects];
extern uint8_t g_LiveProjectiles;  // recounted whenever the projectiles are stepped
extern ThrownObject g_Flyers[kFlyers];
extern ThrownObject g_Projectiles[kProjectiles];
// The seven screen spots of the flyers and the marks of those used.
extern uint8_t g_FlyerSpotsUsed[7];

void Thr_ResetEntry(ThrownObject* object);
void Thr_ResetAll();
void Thr_Fire(ActorRecord* actor);
void Thr_HandPosition(const ThrownObject* object, float out[3]);
void Thr_SetupLob(ThrownObject* object);
void Thr_SetupThrow(ThrownObject* object);
void Thr_FirePath(ActorRecord* actor);
void Thr_StepAll();
void Thr_DrawAll();
void Thr_Launch(ActorRecord* actor);
void Thr_LaunchFromObject(StageObject* object);
void Thr_LaunchFromHand(StageObject* object, int32_t hand);
void Thr_AimAtScreen(ThrownObject* object, float ownerScreenX);
int32_t Thr_PickSpot();
void Thr_FlyersStep(ActorRecord* actor);
void Thr_FlyerDrawAll();
void Thr_DestroyFlyers();
void Thr_ProjectileFire(float x, float y, float z, float screenX, float screenY, ActorRecord* owner);
void Thr_ProjectilesStep();
void Thr_ProjectileMatrices();
void Thr_DestroyProjectiles();

}  // namespace lorv
