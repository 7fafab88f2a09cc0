/*
 * Keeps a fixed pool of items and runs each one from its appearance to its effect. Itm_Spawn fills
 * a free slot, Itm_StepAll ages, projects, hit-tests and draws the models, and Itm_DrawAll adds
 * the labels from the screen positions that the step stored, so it has to run after it. A hit
 * turns a lying item into a flying sprite, and the end of the flight applies the effect and frees
 * the slot. g_LiveItems counts the used slots and lets both passes return early.
 */
#include "lorvantis/game/items.h"

#include <cstring>
#include <initializer_list>

#include "lorvantis/front/game.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/weapon.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/sound.h"

namespace lorv {

ItemRecord g_Items[kItems];
uint8_t g_LiveItems = 0;

namespace {

struct ItemKind {
  uint16_t model;
  float scale;
  float radius;
  uint8_t sound;
  uint16_t labelA, labelB, flight;
  int8_t weapon;  // -1: the extra life
};
// Indexed by ItemRecord::kind. Row 0 is a filler because kind 0 marks a free slot, so kind 1 is
// the extra life and 2 to 6 are weapons.
constexpr ItemKind kKinds[7] = {
    {0, 0, 0, 0, 0, 0, 0, -1},
    {198, 1.7f, 64, 41, 602, 609, 420, -1},
    {201, 1.7f, 64, 39, 605, 612, 423, 2},
    {197, 1.7f, 48, 37, 601, 608, 419, 1},
    {200, 1.7f, 64, 40, 603, 610, 422, 3},
    {202, 1.7f, 64, 38, 606, 613, 424, 4},
    {199, 1.0f, 64, 36, 604, 611, 421, 5},
};
constexpr uint16_t kSharedLabel = 614;
constexpr int kHighlightPolygons = 6;

// The highlighted copies of an item model: every polygon in one colour (two copies,
// taken in turn by frame parity). A model with more polygons shows its first six.
struct Highlight {
  ModelHeader header;
  PolygonAttribute attributes[kHighlightPolygons];
};
Highlight g_Highlights[2];

void drawSprite(float x, float y, uint16_t texture, uint16_t colour) {
  const PolygonAttribute sprite{2, texture, 136, colour};
  // The depth equals the focal length, so focalLength / depth is 1 and x and y stay in the screen
  // units that Itm_StepAll computes.
  SpritePosition p{x, y, g_Projection.focalLength, 1.0f};
  P3d_DrawSprite(&p, &sprite, 0);
}

void freeItem(ItemRecord& it) {
  it = ItemRecord{};
  // The test keeps the unsigned count from wrapping from 0 to 255.
  if (g_LiveItems > 0) --g_LiveItems;
}

void takeEffect(const ItemRecord& it) {
  const ItemKind& k = kKinds[it.kind];
  Wave_Request(SoundPlay(k.sound));
  PlayerRecord* p = Plr_Of(it.taker);
  if (!p) return;
  if (k.weapon < 0) {
    // The count stops at 9. With 8 lives, lifeShown becomes 8 and life 9; with 9 the item is used
    // up with its sound and no other effect.
    if (p->life < 9) {
      p->lifeShown = p->life;
      ++p->life;
    }
    return;
  }
  if (GunContext* g = p->gun) {
    g->weaponKind = k.weapon;
    Gun_SelectWeapon(g);
  }
}

void drawLying(ItemRecord& it) {
  const ItemKind& k = kKinds[it.kind];
  const ModelHeader* model = Ldr_Model(k.model);
  if (!model) return;
  if (g_PlayFrames % 12 == 0) {
    Highlight& h = g_Highlights[g_PlayFrames & 1];
    h.header = *model;
    // The limit keeps the loop below inside attributes[]. The copied header still shares the
    // vertices and polygons of the loaded model; just the attributes are replaced.
    h.header.polygonCount = model->polygonCount < kHighlightPolygons ? model->polygonCount : kHighlightPolygons;
    for (int i = 0; i < h.header.polygonCount; ++i) {
      h.attributes[i] = model->attributes[i];
      h.attributes[i].colour = 0xFC20;
    }
    h.header.attributes = h.attributes;
    model = &h.header;
  }
  Mst_Push();
  Mst_Translate(it.x, it.y, it.z);
  Mst_RotateY(it.spin);
  Mst_Scale(k.scale, k.scale, k.scale);
  P3d_DrawModel(model);
  Mst_Pop();
}

}  // namespace

void Itm_Reset() {
  std::memset(g_Items, 0, sizeof g_Items);
  g_LiveItems = 0;
}

void Itm_Spawn(uint8_t kind, float x, float y, float z) {
  // Kinds outside 1 to 6 are ignored, and so is a spawn while all ten slots are in use.
  if (kind == 0 || kind >= 7) return;
  for (ItemRecord& it : g_Items) {
    if (it.kind != 0) continue;
    it = ItemRecord{};
    it.x = x;
    it.y = y;
    it.z = z;
    it.kind = kind;
    it.life = 300;
    ++g_LiveItems;
    return;
  }
}

void Itm_StepAll() {
  if (g_LiveItems == 0) return;
  for (ItemRecord& it : g_Items) {
    if (it.kind == 0 || it.kind >= 7) continue;
    if (it.taken == 0) {
      // A life of 300 reaches 0 on the 300th step, so an untouched item is drawn on 299 steps at
      // most.
      if (--it.life <= 0) {
        freeItem(it);
        continue;
      }
      it.spin = static_cast<uint16_t>(it.spin + 1536);
      float v[3];
      Mth_TransformPoint(it.x, it.y, it.z, v);
      it.depth = v[2];
      if (it.depth < 0) {
        freeItem(it);
        continue;
      }
      // A depth of exactly 0 passes the test above, so the division is guarded here.
      const float k = it.depth > 0 ? g_Projection.focalLength / it.depth : 0;
      it.screenX = v[0] * k;
      it.screenY = v[1] * k;
      // The loop stops at the first hit, so context 0 gets the item when both guns hit it in the
      // same step.
      for (int g = 0; g < 2 && it.taken == 0; ++g) {
        const GunContext* gun = &g_GunContexts[g];
        if (!gun->shot) continue;
        const ActorHitSphere sphere{0, {}, 0, 0, 0, kKinds[it.kind].radius};
        Mst_Push();
        Mst_Translate(it.x, it.y, it.z);
        const bool hit = Actor_SphereHit(gun, &sphere);
        Mst_Pop();
        if (!hit) continue;
        it.taken = 1;
        it.taker = gun->player;
        const float gaugeX = gun->player == 2 ? 144.0f : -144.0f;
        // The flight makes nine moves of a tenth each, as taken runs from 1 to 10. From screenX 44
        // to a gauge at 144 the step is 10, and the effect comes at 134.
        it.flightX = (gaugeX - it.screenX) * 0.1f;
        it.flightY = (77.0f - it.screenY) * 0.1f;
      }
      // An item outside the view is left undrawn but stays live: it keeps ageing and is still
      // tested against shots.
      if (Itm_InView(it.x, it.z)) drawLying(it);
      continue;
    }
    it.screenX += it.flightX;
    it.screenY += it.flightY;
    const ItemKind& k = kKinds[it.kind];
    drawSprite(it.screenX, it.screenY, k.flight, it.kind == 1 ? 0xFC30 : 0xFB30);
    if (++it.taken >= 10) {
      // The effect reads kind and taker, which freeItem clears, so it has to come first.
      takeEffect(it);
      freeItem(it);
    }
  }
}

void Itm_DrawAll() {
  if (g_LiveItems == 0) return;
  for (const ItemRecord& it : g_Items) {
    if (it.kind == 0 || it.kind >= 7 || it.taken != 0) continue;
    const ItemKind& k = kKinds[it.kind];
    if (g_PlayFrames & 1) {
      drawSprite(it.screenX, it.screenY - 28, k.labelB, 0xFCEC);
      drawSprite(it.screenX, it.screenY - 40, kSharedLabel, 0xFCEC);
    } else {
      drawSprite(it.screenX, it.screenY - 28, k.labelA, 0xFCEC);
    }
  }
}

int32_t Itm_InView(float x, float z) {
  const RailCamera& c = g_RailCamera;
  int16_t a = static_cast<int16_t>(Mth_Atan2(z - c.z, x - c.x));
  // Half of the widened field of view, so an item partly past the edge still counts. A fov of 2545
  // gives 2000 each way.
  int16_t w = static_cast<int16_t>((static_cast<int32_t>(c.fov) + 1455) >> 1);
  // Angles wrap at 32768, which would split a range behind the axis in two. Turning a and w by
  // 32768 moves a, lo and hi half a turn together. With yaw 32000, w 2000 and a -32500, the plain
  // range 30000 to -31536 would miss; turned, a is 268 and lies between -2768 and 1232.
  if (a > 16384 || a < -16384) {
    a = static_cast<int16_t>(a - 32768);
    w = static_cast<int16_t>(w - 32768);
  }
  const int16_t lo = static_cast<int16_t>(c.yaw - w), hi = static_cast<int16_t>(c.yaw + w);
  return lo <= a && a <= hi ? 1 : 0;
}

}  // namespace lorv
