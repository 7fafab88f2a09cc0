// The effect pools: short-lived bursts, flashes, smoke, rings, splashes, shard sprays,
// trail particles, sparks, spins, bouncing debris and explosions, each kind in a fixed
// pool taken from index 0 and dropped silently when full. The step passes draw every
// live effect and then age it; the draw-all passes of the frozen screens draw without
// ageing.
#pragma once

#include <cstdint>

#include "lorvantis/game/actor.h"

namespace lorv {

// The record of most pools: position, size and the frame (0 = free). A trail keeps its
// spin index where the others keep the frame and its frame in the byte after; a shard
// spray keeps a live byte and then its frame counter in the third and fourth bytes.
struct EffectEntry {
  float x, y, z;
  float size;
  uint8_t frame;
  uint8_t second;
  uint8_t third;
  uint8_t fourth;
};
struct SpinRecord {
  float x, y, z;
  float size;
  float height;
  float width;
  uint16_t angle;
  uint8_t frame;
};
constexpr int kDebrisFragments = 25;
struct DebrisRecord {
  float x[kDebrisFragments], y[kDebrisFragments], z[kDebrisFragments];
  float vx[kDebrisFragments], vy[kDebrisFragments], vz[kDebrisFragments];
  float floor;
  float scale;
  uint8_t frame;
};
struct ExplosionFragment {
  float position[3];
  float velocity[3];
  float acceleration[3];
  int16_t angle[3];
  int16_t turn[3];
  uint32_t moving;
  uint8_t bounces;
};
constexpr int kExplosionFragments = 16;
struct ExplosionRecord {
  float origin[3];
  float size;
  ExplosionFragment fragment[kExplosionFragments];
  uint8_t kind;
  uint8_t frame;
};

// The pools (sizes and lives as the game fixes them).
struct EffectPools {
  EffectEntry bursts[5];
  EffectEntry bursts2[5];
  EffectEntry flashes[10];
  EffectEntry flashesBack[10];
  EffectEntry smoke[80];
  EffectEntry puffs[80];
  EffectEntry rings[5];
  EffectEntry splashes[5];
  EffectEntry shardsLong[3];
  EffectEntry shardsShort[5];
  EffectEntry trails[150];
  EffectEntry sparks[5];
  SpinRecord spins[3];
  DebrisRecord debris[5];
  ExplosionRecord explosions[10];
  ExplosionRecord explosions2[5];
  EffectEntry columns[5];
  EffectEntry growing[5];
};
extern EffectPools g_Effects;

void Efx_BurstSpawn(float x, float y, float z, float size);
void Efx_Burst2Spawn(float x, float y, float z, float size);
void Efx_FlashSpawn(float x, float y, float z, float size);
void Efx_FlashBackSpawn(float x, float y, float z, float size);
void Efx_SmokeSpawn(float x, float y, float z, float size);
void Efx_PuffSpawn(float x, float y, float z, float size);
void Efx_RingSpawn(float x, float y, float z, float size);
void Efx_SplashSpawn(float x, float y, float z, float size);
void Efx_ShardsAtHit(ActorRecord* actor);
void Efx_ShardsShortSpawn(const float point[3]);
void Efx_TrailSpawn(float x, float y, float z, float size, uint8_t index);
void Efx_SparkSpawn(float x, float y, float z);
void Efx_SpinSpawn(float x, float y, float z, float size);
void Efx_DebrisSpawn(float x, float y, float z, float floor, int32_t large);
void Efx_ExplosionSpawn(float x, float y, float z, uint8_t kind, float size);
void Efx_Explosion2Spawn(float x, float y, float z, uint8_t kind, float size);

void Efx_StepAll();
void Efx_StepGroup2();
void Efx_StepGroup3();
void Efx_SpinStepAll();
void Efx_Explosion2StepAll();
void Efx_DrawAll1();
void Efx_DrawAll2();
void Efx_DrawAll3();
void Efx_ClearAll();
int32_t Efx_Explosion2Idle();
// The world point a short way in front of the rail camera that shows at the given
// point of the 352 x 240 screen.
void Efx_ScreenPoint(float screenX, float screenY, float* x, float* y, float* z);

}  // namespace lorv
