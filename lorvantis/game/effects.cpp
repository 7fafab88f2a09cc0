/*
 * Runs the pooled effects held in g_Effects from spawn to expiry. A spawn claims the first free
 * entry and sets its live byte; a pass then walks the pool, draws each live entry from its frame
 * count and, when the age flag is set, moves the count on until the entry frees itself. Step and
 * draw passes share the same routines, split only by that flag, so a drawing change shows in both.
 * Ageing can spawn too: explosion fragments leave puffs, and the flash in entry 0 sets off further
 * flashes. Zero bytes mean free in the pools, which is why Efx_ClearAll can wipe them with one
 * memset.
 */
#include "lorvantis/game/effects.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "lorvantis/front/game.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/thrown.h"
#include "lorvantis/game/bosses.h"
#include "lorvantis/game/climax.h"
#include "lorvantis/game/objects.h"

namespace lorv {

// Static storage starts zeroed, so the pools are empty before the first Efx_ClearAll.
EffectPools g_Effects;

namespace {

// Taken off the vertical speed once per aged frame, so it is a speed change per frame, not per
// second.
constexpr float kGravity = 0.0108888885f;
constexpr float kSmall = 0.7096774f;  // 22 / 31
constexpr float kLarge = 2.8387096f;  // 88 / 31

// Lives (the last frame drawn) of the EffectEntry pools.
constexpr uint8_t kBurstLife = 16, kFlashLife = 20, kSmokeLife = 12, kRingLife = 10, kSplashLife = 21;
// The lives are tied to the drawing tables. Sparks index kSparkModels and flashes index
// kFlashScale with frame - 1, so a life longer than its table would read past the end. The burst
// life of 16 is the last layer's start, 5, plus its 12 steps, less one.
constexpr uint8_t kTrailLife = 4, kSparkLife = 10, kColumnLife = 49, kSpinLife = 30, kDebrisLife = 20;
// Unlike the lives above, this end is exclusive: frame 79 is the last one drawn.
constexpr uint8_t kExplosionEnd = 80;

// Models of the common set the effects draw.
constexpr uint16_t kBurstModels[12] = {76, 76, 78, 78, 80, 80, 82, 82, 84, 84, 86, 86};
// One model per spark frame, so the length must stay equal to kSparkLife.
constexpr uint16_t kSparkModels[10] = {77, 77, 79, 79, 81, 81, 83, 83, 81, 81};
// Size factor per flash frame, indexed by frame - 1; the length must stay equal to kFlashLife.
constexpr float kFlashScale[20] = {0.8f, 2.0f,  3.2f,  4.4f,  5.6f,  6.4f,  7.2f,  8.0f,  8.8f,  9.6f,
                                   10.4f, 11.2f, 12.0f, 12.4f, 12.8f, 13.2f, 13.6f, 14.0f, 14.2f, 14.4f};

// One shard of a spray: the offset it gains each frame and its fixed roll in degrees.
struct ShardRow {
  float dx, dy, dz, degrees;
};
constexpr ShardRow kShards[15] = {
    {0, 0.079111f, 0, 0},           {0.18f, 0.109111f, 0, 292.6f},        {0.15f, -0.100889f, 0.014999f, 50},
    {0.03f, -0.160889f, 0.014999f, 5}, {-0.12f, -0.070889f, 0.014999f, -45}, {-0.15f, 0.079111f, 0, 80},
    {0.03f, 0.169111f, 0, -20},     {-0.12f, -0.130889f, 0, 140},         {0.135f, -0.025889f, 0.014999f, 70},
    {0, -0.145889f, 0.014999f, 180}, {0.075f, 0.109111f, 0, 120},          {-0.195f, 0.079111f, 0.014999f, 85},
    {-0.15f, -0.100889f, 0.014999f, -50}, {0.06f, -0.205889f, 0.014999f, 15}, {-0.09f, -0.070889f, 0, -50},
};

// Each row serves twice: divided by 30 it is the fragment's starting velocity, and times 10 its
// spin in degrees per frame about x, y and z. Row {1, 7, 1} rises at 7 / 30 = 0.233 a frame and
// turns 70 degrees a frame about y.
constexpr int8_t kFragments[16][3] = {{1, 7, 1},   {4, 5, 1},   {4, 7, 3},   {-4, 6, 3},  {-3, 5, -2}, {-2, 15, -1},
                                      {2, 18, 0},  {0, 10, -3}, {3, 5, 5},   {-2, 13, -4}, {-3, 14, 0}, {0, 10, -3},
                                      {5, 5, 5},   {-5, 6, -4}, {-4, 9, 0},  {2, 8, -3}};

// A model that Ldr_Model does not supply is skipped, so an effect can run its life without
// showing.
void draw(uint16_t model) {
  if (const ModelHeader* m = Ldr_Model(model)) P3d_DrawModel(m);
}

// Flips the sign of the x scale in mirror mode, which turns the sprite's image left to right.
float mirrored(float sx) { return g_MirrorMode ? -sx : sx; }

// A model facing the camera at a world point.
void sprite(float x, float y, float z, float sx, float sy, uint16_t model, bool mirror, uint16_t turn = 0) {
  // The translation comes first so that the base view replaces only the orientation; the roll and
  // scale then act in the plane facing the camera. The push and pop keep the caller's matrix
  // intact.
  Mst_Push();
  Mst_Translate(x, y, z);
  Mst_SetBaseView();
  if (turn) Mst_RotateZ(turn);
  Mst_Scale(mirror ? mirrored(sx) : sx, sy, 1.0f);
  draw(model);
  Mst_Pop();
}

// Returns the lowest free index, or null when the pool is full. The low-first order matters to the
// flashes, where entry 0 has a special role.
template <int N>
EffectEntry* freeEntry(EffectEntry (&pool)[N]) {
  for (EffectEntry& e : pool) {
    if (e.frame == 0) return &e;
  }
  return nullptr;
}

// Accepts the null of a full pool and drops the effect. Only the frame byte marks the entry live,
// starting at 1 because 0 means free.
void spawnEntry(EffectEntry* e, float x, float y, float z, float size) {
  if (!e) return;
  e->x = x;
  e->y = y;
  e->z = z;
  e->size = size;
  e->frame = 1;
}

// The step rule: draw frame n, then n + 1, freed past the life.
template <int N, typename Draw>
void stepPool(EffectEntry (&pool)[N], uint8_t life, bool age, Draw drawOne) {
  for (EffectEntry& e : pool) {
    if (e.frame == 0) continue;
    // The count is copied before drawing, so the entry is drawn and aged from the same value. With
    // a life of 12, frame 12 is still drawn and then becomes 0.
    const uint8_t n = e.frame;
    drawOne(e, n);
    if (age) e.frame = n + 1 > life ? 0 : static_cast<uint8_t>(n + 1);
  }
}

// Draws three overlapping puffs that start on frames 1, 3 and 5, each running through the 12 burst
// models while it rises 0.05 a frame. On frame 5 the layers are at steps 5, 3 and 1, showing
// models 80, 78 and 76.
void drawBurst(const EffectEntry& e, int n, bool small) {
  const float s = small ? e.size * kSmall : e.size;
  struct Layer {
    int first;
    float ox, oy0;
  } layers[3] = {{1, 0.1f, 0.0f}, {3, -0.1f, 0.0f}, {5, 0.2f, 0.1f}};
  for (const Layer& l : layers) {
    const int step = n - l.first + 1;
    if (step < 1 || step > 12) continue;
    sprite(e.x + l.ox, e.y + 0.05f * static_cast<float>(n - l.first) + l.oy0, e.z, s, s, kBurstModels[step - 1], true);
  }
}

void drawFlash(const EffectEntry& e, int n, bool turned) {
  const float s = e.size * kFlashScale[n - 1];
  Mst_Push();
  Mst_Translate(e.x, e.y, e.z);
  if (turned) Mst_RotateY(0x8000);
  Mst_Scale(s, s, s);
  draw(static_cast<uint16_t>(315 + (n - 1) % 4));
  Mst_Pop();
}

// Smoke grows in proportion to its frame, reaching 12 times its size at the end; puffs use the
// same models but keep their size.
void drawSmoke(const EffectEntry& e, int n, bool growing) {
  const float s = growing ? e.size * static_cast<float>(n) : e.size;
  sprite(e.x, e.y, e.z, s, s, static_cast<uint16_t>(315 + (n - 1) % 4), true);
}

void drawRing(const EffectEntry& e, int n) {
  Mst_Push();
  Mst_Translate(e.x, e.y, e.z);
  // Spreads only in x and z. The factor is frame - 1, so the ring has no width on frame 1 and nine
  // times its size on frame 10.
  const float s = e.size * static_cast<float>(n - 1);
  Mst_Scale(s, 1.0f, s);
  draw(31);
  Mst_Pop();
}

void drawSplash(const EffectEntry& e, int n) {
  const float s = e.size * kLarge;
  // Each model is held for three frames, so the life of 21 uses the seven models 388 to 394.
  sprite(e.x, e.y, e.z, s, s, static_cast<uint16_t>(388 + (n - 1) / 3), true);
}

void drawShards(const EffectEntry& e, int f) {
  for (int i = 0; i < 15; ++i) {
    const ShardRow& r = kShards[i];
    Mst_Push();
    Mst_Translate(e.x, e.y, e.z);
    // The spray is turned to the camera's yaw and flipped in x before the offsets are applied, so
    // the shards spread in the camera's axes and not the world's.
    Mst_RotateY(static_cast<uint16_t>(g_RailCamera.yaw));
    Mst_Scale(-1.0f, 1.0f, 1.0f);
    // The frame starts at 0, so one is added to have the shards already apart on the first draw.
    // At frame 8 a row with dx 0.18 has moved 9 * 0.18 = 1.62.
    const float k = static_cast<float>(f + 1);
    Mst_Translate(k * r.dx, k * r.dy, k * r.dz);
    // Degrees become angle units of 65536 to a turn. A negative angle wraps in the cast: -45 gives
    // -8192, which becomes 57344, the same direction.
    Mst_RotateZ(static_cast<uint16_t>(P3d_FloatToInt(r.degrees / 360.0f * 65536.0f)));
    Mst_RotateX(0x8000);
    Mst_Scale(kSmall, kSmall, 1.0f);
    draw(static_cast<uint16_t>(189 + i % 3));
    Mst_Pop();
  }
}

// Needs its own loop because sprays are live on the third byte and count from 0 in the fourth.
// Frames 0 to last are drawn, so a last of 8 gives nine draws and 2 gives three.
template <int N>
void stepShards(EffectEntry (&pool)[N], int last, bool age) {
  for (EffectEntry& e : pool) {
    if (e.third != 1) continue;
    drawShards(e, e.fourth);
    if (!age) continue;
    if (++e.fourth > last) e.third = 0;
  }
}

void drawTrail(const EffectEntry& e) {
  // Here the frame byte holds the particle's index, set at the spawn, and the second byte is the
  // age. The index offsets the model cycle and rolls the sprite by about 20 degrees per step, so
  // neighbouring particles differ: at age 1, index 0 shows model 147 and index 1 shows 148.
  const int n = e.second, k = e.frame;
  sprite(e.x, e.y, e.z, 0.1f * e.size, 0.1f * e.size, static_cast<uint16_t>(147 + (n + (k % 4) + 3) % 4), true,
         static_cast<uint16_t>(k * 3640));
}

// Tests the second byte and not the frame, since index 0 is a valid particle; stepPool would take
// such an entry for a free one.
void stepTrails(bool age) {
  for (EffectEntry& e : g_Effects.trails) {
    if (e.second == 0) continue;
    drawTrail(e);
    if (age) e.second = e.second + 1 > kTrailLife ? 0 : static_cast<uint8_t>(e.second + 1);
  }
}

// Draws the same model twice: once at the spin's own height and size, and once on the ground at
// half the height with the spreading width.
void drawSpin(const SpinRecord& s) {
  Mst_Push();
  Mst_Translate(s.x, s.y, s.z);
  Mst_RotateY(s.angle);
  Mst_Scale(s.size, s.height, s.size);
  Mst_Scale(1.0f, kSmall, 1.0f);
  draw(309);
  Mst_Pop();
  Mst_Push();
  Mst_Translate(s.x, 0.0f, s.z);
  Mst_RotateY(s.angle);
  Mst_Scale(s.width, 0.5f * s.height, s.width);
  Mst_Scale(1.0f, kSmall, 1.0f);
  draw(309);
  Mst_Pop();
}

void stepSpins(bool age) {
  for (SpinRecord& s : g_Effects.spins) {
    if (s.frame == 0) continue;
    if (age) {
      // Frames 1 to 9 raise the height by 0.2 each, to about 1.8; from frame 10 it sinks by 0.1
      // until it is no longer above zero, while the wide copy spreads and the upper one drifts up.
      // The growth runs before the draw because a new spin has no height or width.
      if (s.frame < 10) {
        s.height += 0.2f;
        s.width = s.size + 2.0f;
      } else {
        if (s.height > 0) s.height -= 0.1f;
        s.width += 0.2f;
        s.y += 0.02f;
      }
      // A sixteenth of a turn per frame; the 16-bit angle wraps by itself.
      s.angle = static_cast<uint16_t>(s.angle + 4096);
    }
    drawSpin(s);
    if (age) s.frame = s.frame + 1 > kSpinLife ? 0 : static_cast<uint8_t>(s.frame + 1);
  }
}

void stepDebris(bool age) {
  for (DebrisRecord& d : g_Effects.debris) {
    if (d.frame == 0) continue;
    for (int i = 0; i < kDebrisFragments; ++i) {
      if (age) {
        // Gravity is applied before the move. A fragment that falls below the floor is put back on
        // it and rebounds at half its speed.
        d.vy[i] -= kGravity;
        d.x[i] += d.vx[i];
        d.y[i] += d.vy[i];
        d.z[i] += d.vz[i];
        if (d.y[i] < d.floor) {
          d.y[i] = d.floor;
          d.vy[i] = -0.5f * d.vy[i];
        }
      }
      Mst_Push();
      Mst_Translate(d.x[i], d.y[i], d.z[i]);
      Mst_Scale(d.scale, d.scale, 1.0f);
      draw(static_cast<uint16_t>(23 + i % 5));
      Mst_Pop();
    }
    if (age) d.frame = d.frame + 1 > kDebrisLife ? 0 : static_cast<uint8_t>(d.frame + 1);
  }
}

int16_t turnOf(int degrees) {
  // Degrees a frame as angle units, truncated toward zero (180 degrees is -32768).
  return static_cast<int16_t>(static_cast<int32_t>(static_cast<int64_t>(degrees) * 65536 / 360));
}

// Gives the fragment the velocity that brings it to a chosen screen point 40 frames later. Gravity
// is subtracted before each move, so after 40 moves it has cost 1 + 2 + ... + 40 = 820 times
// kGravity in height, which is added back here.
void aimFragment(ExplosionFragment& f, const float origin[3], float sx, float sy) {
  float t[3];
  Efx_ScreenPoint(sx, sy, &t[0], &t[1], &t[2]);
  f.velocity[0] = (t[0] - origin[0]) / 40.0f;
  f.velocity[1] = (t[1] - origin[1] + kGravity * 820.0f) / 40.0f;
  f.velocity[2] = (t[2] - origin[2]) / 40.0f;
}

// Ages and draws one explosion. Fragments fly the same way for both pools; the second flag only
// picks the model drawn at the origin.
void stepExplosion(ExplosionRecord& r, bool age, bool second) {
  if (age) {
    // The fragments are set up on the first aged frame, not at the spawn. Until then the zeroed
    // record has none moving, so a frozen screen draws no fragments.
    if (r.frame == 1) {
      for (int i = 0; i < kExplosionFragments; ++i) {
        ExplosionFragment& f = r.fragment[i];
        f = ExplosionFragment{};
        f.moving = 1;
        std::memcpy(f.position, r.origin, sizeof f.position);
        for (int k = 0; k < 3; ++k) {
          f.velocity[k] = static_cast<float>(kFragments[i][k]) / 30.0f;
          f.turn[k] = turnOf(10 * kFragments[i][k]);
        }
      }
      // The first two fragments lose their table velocity and fly toward the screen instead, but
      // keep their table spin.
      aimFragment(r.fragment[0], r.origin, 56.0f, static_cast<float>(g_Projection.centreY));
      aimFragment(r.fragment[1], r.origin, 305.0f, 18.0f);
    }
    for (ExplosionFragment& f : r.fragment) {
      if (!f.moving) continue;
      for (int k = 0; k < 3; ++k) f.velocity[k] += f.acceleration[k];
      f.velocity[1] -= kGravity;
      for (int k = 0; k < 3; ++k) {
        f.position[k] += f.velocity[k];
        f.angle[k] = static_cast<int16_t>(f.angle[k] + f.turn[k]);
      }
      // A puff is left on every second frame until the fragment's first bounce.
      if ((r.frame & 1) == 0 && f.bounces == 0) Efx_PuffSpawn(f.position[0], f.position[1], f.position[2], 0.051f);
      // The ground is height 0. A bounce halves the speed and reverses and halves the spin; once
      // the rebound is slower than 0.001 the fragment stops, which also takes it out of the
      // drawing below.
      if (f.position[1] < 0) {
        f.velocity[1] = -0.5f * f.velocity[1];
        for (int16_t& t : f.turn) t = static_cast<int16_t>(P3d_FloatToInt(-0.5f * t));
        ++f.bounces;
        if (std::fabs(f.velocity[1]) < 0.001f) f.moving = 0;
      }
    }
  }
  for (const ExplosionFragment& f : r.fragment) {
    if (!f.moving) continue;
    Mst_Push();
    Mst_Translate(f.position[0], f.position[1], f.position[2]);
    Mst_RotateX(static_cast<uint16_t>(f.angle[0]));
    Mst_RotateY(static_cast<uint16_t>(f.angle[1]));
    Mst_RotateZ(static_cast<uint16_t>(f.angle[2]));
    Mst_RotateY(0x8000);
    draw(14);
    Mst_Pop();
  }
  const int c = r.frame;
  if (!second && c < 50) {
    // The fireball grows with the square of the frame up to 20, where s is 400 * 0.005 = 2.0, then
    // flickers with b stepping through 19, 20 and 21 until frame 49. Four differently stretched
    // copies of one model fill out its shape.
    const int b = c <= 20 ? c : 19 + c % 3;
    const float s = static_cast<float>(b * b) * 0.005f;
    const float scales[4][3] = {{s, s, s}, {2 * s, 0.3f * s, 2 * s}, {1.5f * s, 0.65f * s, 1.5f * s}, {0.6f * s, 1.4f * s, 0.6f * s}};
    for (const auto& sc : scales) {
      Mst_Push();
      Mst_Translate(r.origin[0], r.origin[1], r.origin[2]);
      Mst_Scale(sc[0], sc[1], sc[2]);
      draw(22);
      Mst_Pop();
    }
  } else if (second && c >= 10 && c <= 64) {
    // Size and kind matter only here: the second pool shows one model at a steady size from frame
    // 10 to 64, chosen by whether kind is zero.
    const float size = r.size;
    Mst_Push();
    Mst_Translate(r.origin[0], r.origin[1], r.origin[2]);
    Mst_Scale(size, 0.85f * size, size);
    draw(r.kind ? 195 : 196);
    Mst_Pop();
  }
  if (age) r.frame = r.frame + 1 >= kExplosionEnd ? 0 : static_cast<uint8_t>(r.frame + 1);
}

template <int N>
void stepExplosions(ExplosionRecord (&pool)[N], bool age, bool second) {
  for (ExplosionRecord& r : pool) {
    if (r.frame != 0) stepExplosion(r, age, second);
  }
}

template <int N>
void spawnExplosion(ExplosionRecord (&pool)[N], float x, float y, float z, uint8_t kind, float size) {
  for (ExplosionRecord& r : pool) {
    if (r.frame != 0) continue;
    // Clearing the whole record removes the last explosion's fragments, which would otherwise be
    // drawn before frame 1 is aged.
    r = ExplosionRecord{};
    r.origin[0] = x;
    r.origin[1] = y;
    r.origin[2] = z;
    r.size = size;
    r.kind = kind;
    r.frame = 1;
    return;
  }
}

// Flash entry 0 drives a chain of further flashes while it lives.
void flashChain() {
  EffectEntry& e = g_Effects.flashes[0];
  if (e.frame == 0) return;
  // A quarter turn is taken off the camera's yaw, so the horizontal offsets below turn with the
  // view.
  const uint16_t a = static_cast<uint16_t>(g_RailCamera.yaw - 0x4000);
  const float c = Mth_Cos(a), s = Mth_Sin(a);
  auto around = [&](float ox, float oy) { Efx_FlashSpawn(e.x + ox * c, e.y + oy, e.z - ox * s, e.size); };
  // Spawns a large flash at the screen centre, then starts the given entry part-way through its
  // life. The entry number relies on the chain's earlier flashes holding the lower entries: 1 and
  // 2 come from around, so this one lands in 3 and the next in 4.
  auto onScreen = [&](int entry, uint8_t frame) {
    float x, y, z;
    Efx_ScreenPoint(176, 120, &x, &y, &z);
    Efx_FlashSpawn(x, y, z, 10.0f);
    g_Effects.flashes[entry].frame = frame;
  };
  // The frame has already moved on, so case 2 runs in the pass that drew frame 1. Entry 4 starts
  // at 17 and so shows only its last four frames.
  switch (e.frame) {
    case 2: around(3.7f, 0.5f); break;
    case 5: around(-3.0f, 1.2f); break;
    case 8: onScreen(3, 5); break;
    case 11: onScreen(4, 17); break;
    default: break;
  }
}

void stepFlashes(bool age) {
  // Ascending order lets a flash added by entry 0 be drawn in the same pass, as it lands in a
  // higher entry. The chain runs only when ageing, so a frozen screen cannot start it again.
  for (int i = 0; i < 10; ++i) {
    EffectEntry& e = g_Effects.flashes[i];
    if (e.frame == 0) continue;
    const uint8_t n = e.frame;
    drawFlash(e, n, false);
    if (!age) continue;
    e.frame = n + 1 > kFlashLife ? 0 : static_cast<uint8_t>(n + 1);
    if (i == 0) flashChain();
  }
}

}  // namespace

// --- Spawns -----------------------------------------------------------------------------------------------------

void Efx_BurstSpawn(float x, float y, float z, float s) { spawnEntry(freeEntry(g_Effects.bursts), x, y, z, s); }
void Efx_Burst2Spawn(float x, float y, float z, float s) { spawnEntry(freeEntry(g_Effects.bursts2), x, y, z, s); }
// A flash that finds entry 0 free takes it and so starts the chain in flashChain.
void Efx_FlashSpawn(float x, float y, float z, float s) { spawnEntry(freeEntry(g_Effects.flashes), x, y, z, s); }
void Efx_FlashBackSpawn(float x, float y, float z, float s) { spawnEntry(freeEntry(g_Effects.flashesBack), x, y, z, s); }
void Efx_SmokeSpawn(float x, float y, float z, float s) { spawnEntry(freeEntry(g_Effects.smoke), x, y, z, s); }
void Efx_PuffSpawn(float x, float y, float z, float s) { spawnEntry(freeEntry(g_Effects.puffs), x, y, z, s); }
void Efx_RingSpawn(float x, float y, float z, float s) { spawnEntry(freeEntry(g_Effects.rings), x, y, z, s); }
void Efx_SplashSpawn(float x, float y, float z, float s) { spawnEntry(freeEntry(g_Effects.splashes), x, y, z, s); }

namespace {

// A spray is free unless its third byte is 1; the frame byte plays no part.
template <int N>
EffectEntry* freeShards(EffectEntry (&pool)[N]) {
  for (EffectEntry& e : pool) {
    if (e.third != 1) return &e;
  }
  return nullptr;
}

void placeShards(EffectEntry* e, const float p[3]) {
  if (!e) return;
  e->x = p[0];
  e->y = p[1];
  e->z = p[2];
  e->third = 1;
  e->fourth = 0;
}

}  // namespace

// Turns an actor's pending request into a spray at the sphere that was hit. The request is cleared
// before a slot is sought, so with a full pool it is dropped and not retried.
void Efx_ShardsAtHit(ActorRecord* a) {
  if (!a->shardRequest || a->kind == 0) return;
  a->shardRequest = 0;
  EffectEntry* e = freeShards(g_Effects.shardsLong);
  if (!e || !a->body) return;
  // An index out of range falls back to sphere 0, and likewise to part 0 below, so neither array
  // is read past its end.
  const ActorHitSphere& s = a->body->hitSpheres[a->hitSphere < kActorHitSpheres ? a->hitSphere : 0];
  float p[3];
  Mst_Push();
  // The sphere's centre is relative to its body part, so the part's stored matrix carries it to
  // the spray's origin.
  Mst_Load(&a->partMatrix[s.part < kActorParts ? s.part : 0]);
  Mth_TransformPoint(s.x, s.y, s.z, p);
  Mst_Pop();
  placeShards(e, p);
}

void Efx_ShardsShortSpawn(const float point[3]) { placeShards(freeShards(g_Effects.shardsShort), point); }

void Efx_TrailSpawn(float x, float y, float z, float size, uint8_t index) {
  for (EffectEntry& e : g_Effects.trails) {
    if (e.second != 0) continue;
    e.x = x;
    e.y = y;
    e.z = z;
    e.size = size;
    e.frame = index;
    e.second = 1;
    return;
  }
}

void Efx_SparkSpawn(float x, float y, float z) { spawnEntry(freeEntry(g_Effects.sparks), x, y, z, 1.0f); }

void Efx_SpinSpawn(float x, float y, float z, float size) {
  for (SpinRecord& s : g_Effects.spins) {
    if (s.frame != 0) continue;
    // Height, width and angle start at 0 and the frame at 1; stepSpins builds up the shape.
    s = SpinRecord{x, y, z, size, 0, 0, 0, 1};
    return;
  }
}

void Efx_DebrisSpawn(float x, float y, float z, float floor, int32_t large) {
  for (DebrisRecord& d : g_Effects.debris) {
    if (d.frame != 0) continue;
    for (int i = 0; i < kDebrisFragments; ++i) {
      // The remainder is made signed before 3 is taken off, giving -0.3 to 0.3 in steps of 0.1.
      // Each burst takes 150 values from Rnd_Word, six per fragment, so changing the count or
      // order changes what later callers draw.
      d.x[i] = x + static_cast<float>(static_cast<int32_t>(Rnd_Word() % 7) - 3) * 0.1f;
      d.y[i] = y + static_cast<float>(static_cast<int32_t>(Rnd_Word() % 7) - 3) * 0.1f;
      d.z[i] = z + static_cast<float>(static_cast<int32_t>(Rnd_Word() % 7) - 3) * 0.1f;
      d.vx[i] = static_cast<float>(static_cast<int32_t>(Rnd_Word() % 21) - 10) * 0.005f;
      d.vy[i] = static_cast<float>(static_cast<int32_t>(Rnd_Word() % 7) - 3) * 0.001f;
      d.vz[i] = static_cast<float>(static_cast<int32_t>(Rnd_Word() % 21) - 10) * 0.005f;
    }
    d.floor = floor;
    // Only the value 1 doubles the size; other values count as small.
    d.scale = large == 1 ? 2.0f : 1.0f;
    d.frame = 1;
    return;
  }
}

void Efx_ExplosionSpawn(float x, float y, float z, uint8_t kind, float size) {
  spawnExplosion(g_Effects.explosions, x, y, z, kind, size);
}
void Efx_Explosion2Spawn(float x, float y, float z, uint8_t kind, float size) {
  spawnExplosion(g_Effects.explosions2, x, y, z, kind, size);
}

// --- Steps and draws ----------------------------------------------------------------------------------------------

void Efx_StepAll() {
  stepShards(g_Effects.shardsLong, 8, true);
  Thr_StepAll();
  stepPool(g_Effects.bursts, kBurstLife, true, [](const EffectEntry& e, int n) { drawBurst(e, n, true); });
  stepShards(g_Effects.shardsShort, 2, true);
  stepExplosions(g_Effects.explosions, true, false);
  stepFlashes(true);
  stepPool(g_Effects.smoke, kSmokeLife, true, [](const EffectEntry& e, int n) { drawSmoke(e, n, true); });
  stepDebris(true);
  stepPool(g_Effects.rings, kRingLife, true, drawRing);
  stepPool(g_Effects.columns, kColumnLife, true, [](const EffectEntry&, int) {});
  stepPool(g_Effects.splashes, kSplashLife, true, drawSplash);
}

// Puffs left by explosions are aged here, not in Efx_StepAll.
void Efx_StepGroup2() {
  stepPool(g_Effects.bursts2, kBurstLife, true, [](const EffectEntry& e, int n) { drawBurst(e, n, false); });
  stepPool(g_Effects.flashesBack, kFlashLife, true, [](const EffectEntry& e, int n) { drawFlash(e, n, true); });
  stepPool(g_Effects.puffs, kSmokeLife, true, [](const EffectEntry& e, int n) { drawSmoke(e, n, false); });
}

void Efx_StepGroup3() {
  Thr_ProjectilesStep();
  stepTrails(true);
  stepPool(g_Effects.sparks, kSparkLife, true, [](const EffectEntry& e, int n) {
    sprite(e.x, e.y, e.z, 1.0f, 1.0f, kSparkModels[n - 1], true);
  });
}

void Efx_SpinStepAll() { stepSpins(true); }
void Efx_Explosion2StepAll() { stepExplosions(g_Effects.explosions2, true, true); }

// Draws without ageing, so fragments stay put, no puffs are left and the flash chain does not
// advance. It also takes in the spins and second explosions, which are stepped separately.
void Efx_DrawAll1() {
  stepSpins(false);
  stepShards(g_Effects.shardsLong, 8, false);
  stepExplosions(g_Effects.explosions2, false, true);
  Thr_DrawAll();
  stepPool(g_Effects.bursts, kBurstLife, false, [](const EffectEntry& e, int n) { drawBurst(e, n, true); });
  stepShards(g_Effects.shardsShort, 2, false);
  stepExplosions(g_Effects.explosions, false, false);
  stepFlashes(false);
  stepPool(g_Effects.smoke, kSmokeLife, false, [](const EffectEntry& e, int n) { drawSmoke(e, n, true); });
  stepDebris(false);
  Sob_DrawFallingParts();
  stepPool(g_Effects.rings, kRingLife, false, drawRing);
  stepPool(g_Effects.columns, kColumnLife, false, [](const EffectEntry&, int) {});
  stepPool(g_Effects.splashes, kSplashLife, false, drawSplash);
}

void Efx_DrawAll2() {
  Thr_FlyerDrawAll();
  stepPool(g_Effects.bursts2, kBurstLife, false, [](const EffectEntry& e, int n) { drawBurst(e, n, false); });
  stepPool(g_Effects.flashesBack, kFlashLife, false, [](const EffectEntry& e, int n) { drawFlash(e, n, true); });
  stepPool(g_Effects.puffs, kSmokeLife, false, [](const EffectEntry& e, int n) { drawSmoke(e, n, false); });
  // The growing models: nothing fills them, so nothing is drawn.
}

void Efx_DrawAll3() {
  Thr_ProjectileMatrices();
  stepTrails(false);
  stepPool(g_Effects.sparks, kSparkLife, false, [](const EffectEntry& e, int n) {
    sprite(e.x, e.y, e.z, 1.0f, 1.0f, kSparkModels[n - 1], true);
  });
}

// Other modules keep the thrown objects and falling parts, so these are reset through their own
// calls.
void Efx_ClearAll() {
  std::memset(&g_Effects, 0, sizeof g_Effects);
  Thr_ResetAll();
  Sob_ClearFallingParts();
}

// Returns 1 when no explosion of the second pool is live, so a caller can wait for them to end.
int32_t Efx_Explosion2Idle() {
  for (const ExplosionRecord& r : g_Effects.explosions2) {
    if (r.frame != 0) return 0;
  }
  return 1;
}

// Builds the point in camera space at depth d, where k is half the visible width, then turns and
// moves it by the camera. The screen centre (176, 120) gives (0, 0, d), and the left edge gives x
// = k, so x grows to the left and y upward.
void Efx_ScreenPoint(float sx, float sy, float* x, float* y, float* z) {
  const RailCamera& c = g_RailCamera;
  const float d = 0.005f * g_Projection.focalLength;
  const float k = Mth_Tan(static_cast<int16_t>(c.fov / 2)) * d;
  const float p[3] = {(176.0f - sx) * k / 176.0f, (120.0f - sy) * (k * 240.0f / 352.0f) / 120.0f, d};
  float out[3];
  // Starting from identity keeps the current matrix out of the result, and the pop restores it, so
  // this can be called in the middle of a draw pass.
  Mst_PushIdentity();
  Mst_Translate(c.x, c.y, c.z);
  Mst_RotateY(static_cast<uint16_t>(c.yaw));
  Mst_RotateX(static_cast<uint16_t>(c.pitch));
  Mth_TransformPoint(p[0], p[1], p[2], out);
  Mst_Pop();
  *x = out[0];
  *y = out[1];
  *z = out[2];
}

}  // namespace lorv
