// The stage objects of the third stage outside its climax (the harbour's barrels and
// crates, the signs, doors, lifts and lights of the building, the wall that bursts,
// the cart that moves the course on, the fan, the cans and bottles worth points),
// and the rubble pool that the bursting wall and the climax share.
#include <cmath>
#include <cstring>

#include "content/lorvantis/object_data.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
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

// A slot is free when its `frame` is 0; a live slot holds one whole burst, and its `frame` counts
// up from 1. The slots are shared by whoever spawns into them, and the pool moves only while
// something calls Sob_RubbleStepAll.
FallingPart g_FallingParts[kFallingParts];

namespace {

constexpr float kGravity = 0.0108888885f;
// Narrows to 16 bits so that angles wrap round instead of growing: 32767 + 1 becomes -32768, and
// 0x8000 is stored as -32768.
int16_t s16(int32_t v) { return static_cast<int16_t>(v); }
uint16_t course() { return Sob_Course(); }

// The two scroll values of entry 41, which entry 42 takes over.
float g_SharedScroll[2] = {0, 0};

void setDescriptor(StageObject* o, int32_t number) {
  // An unknown number leaves the old descriptor in place, so the object keeps a valid one.
  if (const StageObjectDescriptor* d = Sob_Descriptor(number)) o->descriptor = d;
}

}  // namespace

// --- The rubble pool -------------------------------------------------------------------------------------

namespace {

// One row per fragment in this table and the two below. They are indexed by the fragment number,
// so kRubbleFragments must not exceed five unless rows are added.
constexpr float kRubbleOffsets[5][2] = {{0, 0}, {0.2f, 0.2f}, {0.2f, -0.2f}, {-0.2f, 0.2f}, {-0.2f, -0.2f}};
constexpr float kRubbleVelocities[5][3] = {
    {-0.01f, 0.024f, 0.38f}, {0, 0.012f, 0.4f}, {-0.001f, -0.01f, 0.35f}, {-0.008f, 0, 0.3f}, {0, 0, 0.32f}};
constexpr int16_t kRubbleSpins[5][3] = {{0, -3640, 1820}, {7281, 0, 0}, {3640, 7281, 0}, {0, 3640, -1638}, {7281, 3640, 0}};
// Steps that a burst lives, by type. The type is masked to 0-3 on spawning, which keeps this index
// in range.
constexpr uint8_t kRubbleLife[4] = {33, 43, 38, 43};

}  // namespace

// Fills the first free slot with one burst whose fragments share a scale and type but start from
// their own offset, velocity and spin. With no slot free the call does nothing, so a burst can be
// lost but a running one is never overwritten.
void Sob_RubbleSpawn(float x, float y, float z, float scale, uint8_t type) {
  for (FallingPart& r : g_FallingParts) {
    if (r.frame) continue;
    std::memset(&r, 0, sizeof r);
    r.frame = 1;
    r.type = static_cast<uint8_t>(type & 3);
    r.scale = scale;
    for (int n = 0; n < kRubbleFragments; ++n) {
      float ox = kRubbleOffsets[n][0], oy = kRubbleOffsets[n][1];
      // Working copies, because the type variants below alter the numbers while the tables stay
      // constant.
      float v[3] = {kRubbleVelocities[n][0], kRubbleVelocities[n][1], kRubbleVelocities[n][2]};
      int32_t sp[3] = {kRubbleSpins[n][0], kRubbleSpins[n][1], kRubbleSpins[n][2]};
      switch (r.type) {
        case 1:
          // Only the sideways velocity is mirrored; the rise and the depth stay as in type 0, and
          // the spins run backwards.
          v[0] = -v[0];
          for (int32_t& s : sp) s = -s;
          break;
        case 2:
          ox *= 1.5f;
          oy *= 1.5f;
          for (float& c : v) c *= 1.5f;
          for (int32_t& s : sp) s *= 2;
          break;
        case 3:
          // Reverses the spin at one and a half times the rate, in integers: 3640 becomes -54600 /
          // 10 = -5460.
          for (int32_t& s : sp) s = s * -15 / 10;
          break;
        default: break;
      }
      r.x[n] = x + ox;
      r.y[n] = y + oy;
      r.z[n] = z;
      r.vx[n] = v[0];
      r.vy[n] = v[1];
      r.vz[n] = v[2];
      r.sx[n] = s16(sp[0]);
      r.sy[n] = s16(sp[1]);
      r.sz[n] = s16(sp[2]);
      // Type 0 starts already turned by one step of its spin; the other types keep the zero angles
      // left by the memset.
      if (r.type == 0) {
        r.ax[n] = r.sx[n];
        r.ay[n] = r.sy[n];
        r.az[n] = r.sz[n];
      }
    }
    return;
  }
}

namespace {

void drawRubble(const FallingPart& r) {
  // Up to frame 35 the burst is drawn on each step, then only on even frames, so it flickers
  // before it goes. A type 1 burst, which lives 43 frames, shows on 36, 38, 40 and 42; type 0 ends
  // at 33 and never flickers.
  if (!(r.frame < 36 || (r.frame & 1) == 0)) return;
  for (int n = 0; n < kRubbleFragments; ++n) {
    // The type shifts the choice of model, so bursts of different types do not match piece for
    // piece: fragment 4 of type 2 takes model (4 + 2) % 5 = 1. A model that is not there is
    // skipped before the push, which keeps the matrix stack balanced.
    const ModelHeader* model = Ldr_Model(content::lorvantis::kRubbleModelFirst + static_cast<uint32_t>((n + r.type) % 5));
    if (!model) continue;
    Mst_Push();
    Mst_Translate(r.x[n], r.y[n], r.z[n]);
    Mst_RotateZ(static_cast<uint16_t>(r.az[n]));
    Mst_RotateY(static_cast<uint16_t>(r.ay[n]));
    Mst_RotateX(static_cast<uint16_t>(r.ax[n]));
    Mst_Scale(r.scale, r.scale, r.scale);
    P3d_DrawModel(model);
    Mst_Pop();
  }
}

}  // namespace

// Moves, draws and ages each live burst in one pass. It must run once a frame: a second call in
// the same frame would make the rubble fall and expire at double speed.
void Sob_RubbleStepAll() {
  for (FallingPart& r : g_FallingParts) {
    if (!r.frame) continue;
    for (int n = 0; n < kRubbleFragments; ++n) {
      // Gravity changes the velocity before the position is moved; pointHopStep and the wobbling
      // target's fall use the same order.
      r.vy[n] -= kGravity;
      r.x[n] += r.vx[n];
      r.y[n] += r.vy[n];
      r.z[n] += r.vz[n];
      r.ax[n] = s16(r.ax[n] + r.sx[n]);
      r.ay[n] = s16(r.ay[n] + r.sy[n]);
      r.az[n] = s16(r.az[n] + r.sz[n]);
      // The floor is at height 0. Landing halves the sideways and depth speed, turns the fall into
      // a rise of 0.4 times its speed, and reverses the spin at four fifths: 3640 becomes 29120 /
      // -10 = -2912.
      if (r.y[n] <= 0.0f) {
        r.y[n] = 0.0f;
        r.vx[n] *= 0.5f;
        r.vz[n] *= 0.5f;
        r.vy[n] *= -0.4f;
        r.sx[n] = s16(r.sx[n] * 8 / -10);
        r.sy[n] = s16(r.sy[n] * 8 / -10);
        r.sz[n] = s16(r.sz[n] * 8 / -10);
      }
    }
    drawRubble(r);
    // The age is tested after drawing, so a type 0 burst gets its full 33 steps; setting `frame`
    // to 0 hands the slot back.
    if (r.frame >= kRubbleLife[r.type]) {
      r.frame = 0;
    } else {
      ++r.frame;
    }
  }
}

// Draws the live bursts without moving or ageing them, for a frame in which the pool is not
// stepped.
void Sob_DrawFallingParts() {
  for (const FallingPart& r : g_FallingParts) {
    if (r.frame) drawRubble(r);
  }
}

void Sob_ClearFallingParts() { std::memset(g_FallingParts, 0, sizeof g_FallingParts); }

// --- Entries ---------------------------------------------------------------------------------------------

namespace {

// Absolute angles around the resting angle of -32768, which is why the signs jump: -31768 is 1000
// past rest and 32468 is 300 before it. The last entry is rest itself. The offsets from rest are
// the same as those in kWobble.
constexpr int16_t kSignSwing[16] = {-31768, -31868, -31968, -32268, -32668, 32468, 32268, 32068,
                                    31968,  31968,  32068,  32268,  32568,  -32668, -32668, -32768};

void hangingSignStep(StageObject* o) {
  if (Sob_TakeHit(o)) {
    // Keeps the low three flag bits, sets the flash bit and drops the rest.
    o->flags = static_cast<uint8_t>((o->flags & 0x07) | kSobFlash);
    Efx_DebrisSpawn(o->position[0], o->position[1], o->position[2], 6.0f, 0);
    Sob_Sound(15);
    // A hit during a swing starts the table again from its first entry.
    o->step = 1;
  }
  // `step` is the table position plus one, so 0 means at rest. After entry 16 it reaches 17, and
  // the next step falls into the branch below, which resets it.
  if (o->step >= 1 && o->step <= 16) {
    o->angles[2] = kSignSwing[o->step - 1];
    ++o->step;
  } else {
    o->angles[2] = s16(0x8000);
    o->step = 0;
  }
  Sob_BuildPartMatrices(o);
  Sob_ShotTestParts(o);
}

// A door that turns by +1024 or -1024 a frame for 28 frames per phase; `step` the
// phase, `timer` its frames.
bool doorTurn(StageObject* o, int16_t speed) {
  // Turns by 28 * 1024 = 28672 in all over a phase. On the last frame it clears `timer` and moves
  // `step` on itself, so callers need not count phases; the result tells whether the phase has
  // just ended.
  o->angles[1] = s16(o->angles[1] + speed);
  if (++o->timer < 28) return false;
  o->timer = 0;
  ++o->step;
  return true;
}

void officeDoorStep(StageObject* o) {
  const uint16_t c = course();
  Sob_Hide(o, c < 2105);
  if (c > 2496) {
    o->active = 0;
    return;
  }
  // Opens, closes and opens again. A phase counts steps, not course positions, so the next one
  // waits for the running turn to finish even when the course has already passed its threshold.
  switch (o->step) {
    case 0:
      if (c >= 2318) doorTurn(o, 1024);
      break;
    case 1:
      if (c >= 2319) doorTurn(o, -1024);
      break;
    case 2:
      if (c >= 2415) doorTurn(o, 1024);
      break;
    default: break;
  }
  Sob_PlaceBaseMatrix(o);
}

void stairDoorStep(StageObject* o) {
  const uint16_t c = course();
  Sob_Hide(o, c < 2105);
  if (c > 2496) {
    o->active = 0;
    return;
  }
  // Turns once only: doorTurn raises `step` to 1 at the end, and the door then stays as it is
  // until it is removed.
  if (o->step == 0 && c >= 2415) doorTurn(o, 1024);
  Sob_PlaceBaseMatrix(o);
}

void boatBarrelStep(StageObject* o) {
  // The barrel does not test for shots itself. While the object in slot 0 has `shotProof` at 2, it
  // loses one hit point a step, so with 3 points it explodes on the third step.
  if (g_StageObjects[0].shotProof == 2) {
    o->hitPoints = static_cast<int8_t>(o->hitPoints - 1);
    if (o->hitPoints <= 0) {
      // The flash bit is cleared on both sides of the call, so it is off when the explosion starts
      // and also when this step ends.
      o->flags = static_cast<uint8_t>(o->flags & ~kSobFlash);
      Sob_StartExplosion(o);
      o->flags = static_cast<uint8_t>(o->flags & ~kSobFlash);
    }
  }
}

void blinkingLightStep(StageObject* o) {
  const uint16_t c = course();
  if (c >= 2576) {
    o->active = 0;
    return;
  }
  // Inside its stretch of the course the light is hidden for two frames in six: remainders 0 and 1
  // are dark, 2 to 5 are lit.
  Sob_Hide(o, c < 2540 || g_PlayFrames % 6 < 2);
  Sob_PlaceBaseMatrix(o);
}

// The lift doors: `step` 0 waiting, 1 shown, 2 opening, 3 open, 4 at the top.
void liftDoorsStep(StageObject* o) {
  const uint16_t c = course();
  if (c < 2540) {
    Sob_Hide(o, true);
    return;
  }
  Sob_Hide(o, false);
  if (o->step == 0) {
    // The doors are set relative to the camera's height, here once on appearing and again on each
    // step from course 2600 on.
    o->position[1] = g_RailCamera.y - 1.55f;
    // Bit n of `liveParts` stands for part n, so 0x06 turns on parts 1 and 2, the two sliding
    // leaves.
    o->liveParts |= 0x06;
    o->step = 1;
  }
  if (o->step == 1 && c >= 2567) o->step = 2;
  if (o->step == 2) {
    // The leaves part by 0.05 a step each. Only part 2 is tested for the end of the slide, because
    // part 1 moves by the same amount the other way.
    o->partOffset[1][0] -= 0.05f;
    o->partOffset[2][0] += 0.05f;
    if (o->partOffset[2][0] >= 1.0f) {
      // Both bits are set at this point, so the exclusive-or switches both leaves off.
      o->liveParts ^= 0x06;
      o->step = 3;
    }
  }
  if (c >= 2600) {
    o->position[1] = g_RailCamera.y - 1.55f;
    if (o->step == 3) {
      const StageObjectDescriptor* d = o->descriptor;
      // Puts the leaves back at their descriptor offsets, or at 0 without them, while they are
      // still switched off; they appear closed when their bits return at 2620.
      for (int n = 1; n <= 2; ++n) o->partOffset[n][0] = d && d->offsets ? d->offsets[n][0] : 0.0f;
    }
  }
  // Tests for exactly 2620, and `step` < 4 keeps the change from being repeated while the course
  // stands there. The x offset of -0.667 is the one that liftCounterStep gives to digit 0.
  if (c == 2620 && o->step < 4) {
    o->partOffset[3][0] = -0.667f;
    o->partOffset[3][1] = 2.2508f;
    o->liveParts |= 0x0E;
    o->step = 4;
  }
  Sob_BuildPartMatrices(o);
}

// The lift's floor counter: the digit parts 3 (0), 4 (1-9) and 5 (10).
void liftCounterStep(StageObject* o) {
  const uint16_t c = course();
  if (c > 2810) {
    Sob_Hide(o, true);
    o->active = 0;
    return;
  }
  o->position[1] = g_RailCamera.y - 1.55f;
  if (c > 2795) {
    // The first step past 2795 shifts both leaves by -0.2 in depth and leaves parts 0, 1, 2 and 5
    // live (0x27). The same slide as in liftDoorsStep follows, and 0x21 then drops the leaves but
    // keeps the 10.
    if (o->step == 0) {
      o->step = 1;
      o->liveParts = 0x27;
      o->partOffset[1][2] -= 0.2f;
      o->partOffset[2][2] -= 0.2f;
    }
    if (o->step == 1) {
      o->partOffset[1][0] -= 0.05f;
      o->partOffset[2][0] += 0.05f;
      if (o->partOffset[2][0] >= 1.0f) {
        o->liveParts = 0x21;
        o->step = 2;
      }
    }
  } else {
    // One floor is about 7.65 units of camera height. At a height of 30.48, 23 * 0.13079667 is
    // about 3.01, so the counter shows 3. Heights below the first floor are held at 0.
    int32_t n = P3d_MulToInt(g_RailCamera.y - 7.48f, 0.13079667f);
    if (n < 0) n = 0;
    if (n == 0) {
      o->liveParts = 0x0F;
      o->partOffset[3][1] = 2.2808f;
    } else if (n >= 10) {
      o->liveParts = 0x27;
      o->partOffset[5][1] = 2.2808f;
    } else {
      o->liveParts = 0x17;
      o->partOffset[4][1] = 2.3008f;
      o->partAngles[4][2] = s16(n);  // the digit model's frame
    }
    // The digit also moves sideways with the floor: floor 3 gives 3 * 0.14 - 0.667 = -0.247. All
    // three digit parts get the position, though just one of them is live.
    const float digitX = static_cast<float>(n) * 0.14f - 0.667f;
    for (int p = 3; p <= 5; ++p) o->partOffset[p][0] = digitX;
  }
  Sob_BuildPartMatrices(o);
}

void textureCycle818Step(StageObject* o) {
  Sob_Hide(o, true);
  const uint16_t c = course();
  if (c < 1670 || c > 1779) return;
  o->scrollY += 2.0f;
  // Goes through the even values up to 46; the next, 48, is over the limit and becomes 0, so a
  // round takes 24 steps. Outside the course range the value is kept and no copy is made.
  if (o->scrollY > 47.0f) o->scrollY = 0;
  Tscr_CopyCoarse(0, 818, 818, 0, o->scrollY);
}

void cameraScroll745Step(StageObject* o) {
  Sob_Hide(o, true);
  Sob_ScrollWithCamera(o, 0.022222223f, 0.025f, 745);
  g_SharedScroll[0] = o->scrollX;
  g_SharedScroll[1] = o->scrollY;
}

void cameraScrollSharedStep(StageObject* o) {
  Sob_Hide(o, true);
  // Overwrites its own scroll values on each step, so nothing it adds itself carries over to the
  // next one.
  o->scrollX = g_SharedScroll[0];
  o->scrollY = g_SharedScroll[1];
  Sob_ScrollWithCamera(o, 0.022222223f, 0.025f, 745);
}

void harbourBreakableStep(StageObject* o) {
  if (Sob_TakeHit(o)) {
    Sob_Shatter(o, 31, o->position[0], o->position[1], o->position[2], -6.0f, 0);
    return;
  }
  Sob_ShotTestParts(o);
}

// The target that wobbles and drops an item: `step` the hits taken (0-4), `timer`
// the frame of the wobble table (0 at rest), `bounces` the bounces of the fall.
constexpr int16_t kWobble[16] = {1000, 900, 800, 500, 100, -300, -500, -700, -800, -800, -700, -500, -200, 100, 100, 0};

// Builds the matrix from an identity with the position and the y and x angles only. Both the
// standing and the falling handler call it, so the target keeps its orientation when one takes
// over from the other.
void wobblingTargetMatrix(StageObject* o) {
  Mst_PushIdentity();
  Mst_Translate(o->position[0], o->position[1], o->position[2]);
  Mst_RotateY(static_cast<uint16_t>(o->angles[1]));
  Mst_RotateX(static_cast<uint16_t>(o->angles[0]));
  Mst_Get(&o->partMatrix[0]);
  Mst_Pop();
}

void wobblingTargetFall(StageObject* o) {
  o->velocity[1] -= kGravity;
  o->position[1] += o->velocity[1];
  // The fall ends at height 6.66. Each contact halves the speed and sends the target up again; the
  // first one sounds, and the third removes the target before it is drawn again.
  if (o->position[1] <= 6.66f) {
    o->position[1] = 6.66f;
    o->velocity[1] = -o->velocity[1] / 2;
    if (++o->bounces == 1) Sob_Sound(48);
    if (o->bounces >= 3) {
      o->active = 0;
      return;
    }
  }
  Sob_Hide(o, (g_PlayFrames & 1) != 0);
  wobblingTargetMatrix(o);
}

void wobblingTargetStep(StageObject* o) {
  if (Sob_TakeHit(o)) {
    o->flags |= kSobFlash;
    Efx_DebrisSpawn(o->position[0], o->position[1], o->position[2], 6.0f, 0);
    Sob_Sound(15);
    // Four hits only start the wobble again, each raising `step`. The fifth finds `step` at 4,
    // spawns the item and hands the object over to the falling handler from the next call.
    if (o->step < 4) {
      o->timer = 1;
      ++o->step;
    } else {
      Itm_Spawn(4, o->position[0] + 0.6f, o->position[1], o->position[2]);
      o->velocity[1] = 0;
      o->bounces = 0;
      Sob_SetAlwaysRun(o, true);
      o->handler = wobblingTargetFall;
      return;
    }
  }
  if (o->timer >= 1 && o->timer <= 16) {
    o->angles[0] = kWobble[o->timer - 1];
    ++o->timer;
  } else {
    o->timer = 0;
  }
  wobblingTargetMatrix(o);
  Sob_ShotTestParts(o);
}

void harbourWindowStep(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  // A linked slot outside the actor table gives a null pointer, which simply rules out the third
  // cause below.
  const ActorRecord* a = o->linkedActor < kActorSlots ? &g_Actors[o->linkedActor] : nullptr;
  // The window breaks by the first gun, by the second, or when the course is at 110 and the linked
  // actor is active in state 2. If both guns hit in one step the first is credited; the actor's
  // case leaves `shooter` as it was.
  if (Sob_ShotHitTest(&g_GunContexts[0], o)) {
    o->shooter = 1;
  } else if (Sob_ShotHitTest(&g_GunContexts[1], o)) {
    o->shooter = 2;
  } else if (!(course() == 110 && a && a->active && a->state == 2)) {
    return;
  }
  Sob_Shatter(o, 29, o->position[0], o->position[1] + 0.3f, o->position[2], 0.0f, 0);
}

}  // namespace

// Like the other entries that set a handler, it also runs the first step at once, so the object is
// hidden, shown or placed correctly in the frame it is created.
void Sob_HangingSign(StageObject* o) {
  o->angles[2] = s16(0x8000);
  o->handler = hangingSignStep;
  hangingSignStep(o);
}
void Sob_OfficeDoor(StageObject* o) {
  o->handler = officeDoorStep;
  officeDoorStep(o);
}
void Sob_StairDoor(StageObject* o) {
  o->handler = stairDoorStep;
  stairDoorStep(o);
}
void Sob_BoatBarrel(StageObject* o) {
  o->scrollY = 1.0f;
  o->floorY = -6.0f;
  // The step never places the matrix, so it is done once here; the harbour's breakable and crate
  // do the same.
  Sob_PlaceBaseMatrix(o);
  o->handler = boatBarrelStep;
  boatBarrelStep(o);
}
void Sob_BlinkingLight(StageObject* o) {
  o->handler = blinkingLightStep;
  blinkingLightStep(o);
}
void Sob_LiftDoors(StageObject* o) {
  o->liveParts = 1;
  o->handler = liftDoorsStep;
  liftDoorsStep(o);
}
void Sob_LiftCounter(StageObject* o) {
  o->handler = liftCounterStep;
  liftCounterStep(o);
}
void Sob_TextureCycle818(StageObject* o) {
  o->handler = textureCycle818Step;
  textureCycle818Step(o);
}
void Sob_CameraScroll745(StageObject* o) {
  o->handler = cameraScroll745Step;
  cameraScroll745Step(o);
}
void Sob_CameraScrollShared(StageObject* o) {
  o->handler = cameraScrollSharedStep;
  cameraScrollSharedStep(o);
}
// Sets no handler: the object is gone before it takes a step.
void Sob_RemoveAtOnce(StageObject* o) {
  Sob_Hide(o, true);
  o->active = 0;
}
void Sob_HarbourBreakable(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  o->handler = harbourBreakableStep;
  harbourBreakableStep(o);
}
void Sob_WobblingTarget(StageObject* o) {
  o->handler = wobblingTargetStep;
  wobblingTargetStep(o);
}
void Sob_HarbourWindow(StageObject* o) {
  o->handler = harbourWindowStep;
  harbourWindowStep(o);
}

// The wall that bursts: `step` 0 standing, 1 tipping over, 2 down.
namespace {

void burstingWallStep(StageObject* o) {
  const uint16_t c = course();
  if (c > 1461) {
    o->active = 0;
    return;
  }
  if (o->step == 0 && c >= 1438) {
    Sob_SetAlwaysRun(o, true);
    // The rubble is placed relative to the wall, and the descriptor is changed in the same step,
    // so the pieces and the wall's new look appear together.
    const content::lorvantis::RubbleBurst* t = content::lorvantis::kWallBursts;
    for (int i = 0; i < content::lorvantis::kWallBurstCount; ++i) {
      Sob_RubbleSpawn(o->position[0] + t[i].dx, o->position[1] + t[i].dy, o->position[2] + t[i].dz, t[i].scale, t[i].type);
    }
    Sob_Sound(14);
    setDescriptor(o, 36);
    o->step = 1;
  }
  // This handler drives the pool, beginning in the step that spawns the burst. That ends when the
  // wall is removed past 1461.
  if (o->step >= 1) Sob_RubbleStepAll();
  if (o->step == 1) {
    o->angles[0] = s16(o->angles[0] + 1024);
    // From an angle of 0 the tipping takes 16 steps of 1024 to reach 0x4000. The wall is then
    // hidden rather than removed, since its handler must go on moving the rubble.
    if (o->angles[0] >= 0x4000) {
      Sob_Hide(o, true);
      o->step = 2;
    }
  }
  Sob_BuildPartMatrices(o);
}

// The can and the bottle worth points: `step` 0 at rest, 1 hopping; the start
// height in `floorY`.
void pointHop(StageObject* o, float speed) {
  o->floorY = o->position[1];
  o->velocity[1] = speed;
  o->bounces = 0;
  o->step = 1;
  Sob_SetAlwaysRun(o, true);
}

bool pointHopStep(StageObject* o) {
  o->velocity[1] -= kGravity;
  o->position[1] += o->velocity[1];
  if (o->position[1] <= o->floorY) {
    o->position[1] = o->floorY;
    o->velocity[1] = -o->velocity[1] / 2;
    if (++o->bounces >= 2) {
      o->step = 0;
      Sob_SetAlwaysRun(o, false);
      return true;
    }
  }
  return false;
}

void pointCanStep(StageObject* o) {
  if (o->step == 0) {
    // Points are given only for a hit taken at rest. The hop returns `step` to 0, so the can may
    // score again once it has settled.
    if (Sob_TakeHit(o)) {
      Sob_Sound(6);
      pointHop(o, 0.04f);
      Sob_AwardPoints(1000, o->shooter);
    } else {
      Sob_ShotTestSpheres(o);
    }
  } else {
    pointHopStep(o);
    Sob_HitReactSpheres(o, 1, 0);
  }
  Sob_PlaceBaseMatrix(o);
}

void pointBottleStep(StageObject* o) {
  // Here `step` is a running counter for the part cycle below, so the always-run flag tells
  // whether the bottle is hopping, and `timer` counts the scoring hits, up to 255.
  ++o->step;
  const bool hopping = (o->flags & kSobAlwaysRun) != 0;
  if (!hopping) {
    if (Sob_TakeHit(o)) {
      Efx_DebrisSpawn(o->position[0], o->position[1], o->position[2], 6.0f, 0);
      Sob_Sound(15);
      Sob_AwardPoints(5000, o->shooter);
      if (o->timer < 255) ++o->timer;
      o->floorY = o->position[1];
      o->velocity[1] = 0.03f;
      o->bounces = 0;
      Sob_SetAlwaysRun(o, true);
    } else {
      Sob_ShotTestSpheres(o);
    }
  } else {
    o->angles[1] = s16(o->angles[1] + 128);
    o->velocity[1] -= kGravity;
    o->position[1] += o->velocity[1];
    if (o->position[1] <= o->floorY) {
      o->position[1] = o->floorY;
      o->velocity[1] = -o->velocity[1] / 2;
      if (++o->bounces >= 2) Sob_SetAlwaysRun(o, false);
    }
    Sob_HitReactSpheres(o, 0, 0);
  }
  // The hits choose the look: 1 or 2 show parts 0 and 2, 3 to 5 show parts 0 and 3. From the sixth
  // on, the low four bits stay and one of parts 4 to 7 is added in turn: a `step` of 2 adds 1 << 2
  // << 4 = 0x40.
  if (o->timer >= 6) {
    o->liveParts = ((1u << (o->step % 4)) << 4) | (o->liveParts & 0x0F);
  } else if (o->timer >= 3) {
    o->liveParts = 0x09;
  } else if (o->timer >= 1) {
    o->liveParts = 0x05;
  }
  Sob_BuildPartMatrices(o);
}

void turnThenRemove(StageObject* o, int16_t speed) {
  // Turns for 16 steps, 16 * 1024 = 16384 in all. The course is looked at only after that, so the
  // turn is always completed before the object is removed.
  if (o->timer < 16) {
    o->angles[1] = s16(o->angles[1] + speed);
    ++o->timer;
  } else if (course() > 1930) {
    o->active = 0;
    return;
  }
  Sob_PlaceBaseMatrix(o);
}
void turnAwayStep(StageObject* o) { turnThenRemove(o, -1024); }
void turnTowardStep(StageObject* o) { turnThenRemove(o, 1024); }

void fanStep(StageObject* o) {
  if (course() < 2535) {
    Sob_Hide(o, true);
    return;
  }
  Sob_Hide(o, false);
  // Each descriptor is held for 8 steps and 8 follow one another, a round of 64 steps: a `timer`
  // of 20 gives 20 / 8 = 2, the third. `timer` does not advance while the fan is hidden.
  setDescriptor(o, content::lorvantis::kFanDescriptorFirst + (o->timer / 8) % 8);
  ++o->timer;
  Sob_PlaceBaseMatrix(o);
}

void turningPanelStep(StageObject* o) {
  const uint16_t c = course();
  if (c > 2541) {
    o->active = 0;
    return;
  }
  Sob_Hide(o, c < 2379);
  // The turn starts at course 2535 and takes 32 steps of 512, again 16384 in all.
  if (c > 2534 && o->timer < 32) {
    o->angles[1] = s16(o->angles[1] + 512);
    ++o->timer;
  }
  Sob_PlaceBaseMatrix(o);
}

void wallRiderStep(StageObject* o) {
  // The slot number is checked before it is used as an index. When the parent goes, the rider goes
  // with it.
  if (o->parent >= kStageObjects || !g_StageObjects[o->parent].active) {
    o->active = 0;
    return;
  }
  Sob_AttachToParent(o);
}

// The cart: `step` 0 waiting, 1 moving, 2 waiting at the end, 3 turning its lever.
void cartStep(StageObject* o) {
  const uint16_t c = course();
  // Ends the cart once the course reads 1461 and the lever has begun to turn.
  if (c == 1461 && o->step >= 3) {
    o->liveParts = 0;
    o->active = 0;
    return;
  }
  switch (o->step) {
    case 0:
      if (c >= 1444) {
        o->velocity[0] = 0.083333336f;
        o->velocity[2] = 0.44933334f;
        o->step = 1;
      }
      break;
    case 1:
      if (o->position[0] - g_ObjectOrigins[o->slot][0] > 3.0f) {
        // Brakes x and z by a tenth a step and skips y. From 0.0833 the x speed still carries the
        // cart about 0.75 further, enough to pass 3.45 from 3.0; a weaker start or harder braking
        // could leave it short, and `step` 2 would never come.
        for (int k = 0; k < 3; k += 2) {
          o->velocity[k] += -0.1f * o->velocity[k];
          if (o->velocity[k] < 0) o->velocity[k] = 0;
        }
      }
      for (int k = 0; k < 3; ++k) o->position[k] += o->velocity[k];
      if (o->position[0] - g_ObjectOrigins[o->slot][0] > 3.45f) {
        o->timer = 0;
        o->step = 2;
      }
      break;
    case 2:
      if (++o->timer >= 20) o->step = 3;
      break;
    case 3:
      // From 0 the lever takes 25 steps to reach 25600, and the step after that moves the course
      // on. `step` 4 has no case, so the course is written only once.
      if (o->partAngles[1][1] <= 25599) {
        o->partAngles[1][1] = s16(o->partAngles[1][1] + 1024);
      } else {
        g_RailCamera.coursePosition = 1461;
        o->step = 4;
      }
      break;
    default: break;
  }
  Sob_BuildPartMatrices(o);
  // Comes after the matrices are built for this step, and not while the cart is still waiting.
  if (o->step >= 1) Sob_HitReactParts(o, 3);
}

void harbourCrateStep(StageObject* o) {
  // Past course 580 the crate destroys itself without having been shot. Before that a hit only
  // makes a sound in this handler.
  if (course() > 580) {
    Sob_SetAlwaysRun(o, true);
    Sob_Destroy(o);
    return;
  }
  if (Sob_TakeHit(o)) Sob_Sound(13);
  Sob_ShotTestSpheres(o);
}

}  // namespace

void Sob_BurstingWall(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  o->handler = burstingWallStep;
  burstingWallStep(o);
}
void Sob_PointCan(StageObject* o) {
  Sob_PlaceBaseMatrix(o);
  o->handler = pointCanStep;
  pointCanStep(o);
}
void Sob_PointBottle(StageObject* o) {
  o->liveParts = 0x03;
  o->handler = pointBottleStep;
  pointBottleStep(o);
}
void Sob_TurnAway(StageObject* o) {
  o->handler = turnAwayStep;
  turnAwayStep(o);
}
void Sob_TurnToward(StageObject* o) {
  o->handler = turnTowardStep;
  turnTowardStep(o);
}
void Sob_Fan(StageObject* o) {
  o->handler = fanStep;
  fanStep(o);
}
void Sob_TurningPanel(StageObject* o) {
  o->handler = turningPanelStep;
  turningPanelStep(o);
}
void Sob_WallRider(StageObject* o) {
  o->handler = wallRiderStep;
  wallRiderStep(o);
}
void Sob_Cart(StageObject* o) {
  o->handler = cartStep;
  cartStep(o);
}
void Sob_HarbourCrate(StageObject* o) {
  o->floorY = -6.0f;
  Sob_PlaceBaseMatrix(o);
  o->handler = harbourCrateStep;
  harbourCrateStep(o);
}

}  // namespace lorv
