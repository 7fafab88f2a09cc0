/*
 * Tests the players' shots against the scenery's spheres and rectangles and picks the nearest one
 * hit. A fixed pool of targets moves between a free and an active list, both circular with the
 * header as a node. Hit_ResetTargets must come first, since it ties nodes to targets;
 * Hit_RebuildTargets then fills the active list for the current scenery, Hit_TestTargets sets
 * distances and g_NearestTarget, and Hit_RicochetAll sounds that result.
 */
#include "lorvantis/game/targets.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/player.h"

namespace lorv {

namespace {

const HitTargetDef* const kNoLists[1] = {nullptr};

}  // namespace

const TargetTables kEmptyTargetTables = {{kNoLists, kNoLists, kNoLists, kNoLists}, {0, 0, 0, 0}};
const TargetTables* g_TargetTables = content::lorvantis::stageTargetTables();

HitTarget g_HitTargets[kHitTargets];
TargetList g_ActiveTargets;
TargetList g_FreeTargets;

namespace {

TargetNode g_TargetNodes[kHitTargets];
// The mark pool holds a single node; nothing places marks on scenery targets.
TargetNode g_MarkNode;
TargetList g_FreeMarks;

// Distance of a target that was not hit; the search for the nearest starts from it with a strict
// comparison, so such a target is not picked.
constexpr float kUnhit = 2147483648.0f;

// A zeroed header that was never set up counts as empty, as does one linked to itself.
bool emptyList(const TargetList* l) { return !l->head.next || l->head.next == &l->head; }

// Splicing a node with itself closes the gap behind it and leaves it self-linked, which append
// relies on.
void unlink(TargetNode* n) { Lst_Splice(n, n); }
void append(TargetList* l, TargetNode* n) { Lst_Splice(l->head.previous, n); }

// Forgets whatever nodes were linked here without touching them, so they must be moved or set up
// again elsewhere.
void emptyHeader(TargetList* l) {
  Lst_InitNode(&l->head);
  l->head.payload = nullptr;
  l->cursor = nullptr;
  l->count = 0;
}

void freeMarks(HitTarget* t) { Lst_MoveAll(&t->marks, &g_FreeMarks); }

// Compares by value, so the same object listed for two sceneries is recognised although its
// definitions lie at different addresses.
bool sameDef(const HitTargetDef* a, const HitTargetDef* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return a->kind == b->kind && a->surface == b->surface && a->centre[0] == b->centre[0] && a->centre[1] == b->centre[1] &&
         a->centre[2] == b->centre[2] && a->radius == b->radius && a->width == b->width && a->height == b->height &&
         a->tilt == b->tilt && a->turn == b->turn;
}

template <typename F>
void eachTarget(TargetList* l, F f) {
  if (!l->head.next) return;  // a list never set up holds nothing
  // The next node is read before the call, so f may unlink the node it is given.
  for (TargetNode* n = l->head.next; n != &l->head;) {
    TargetNode* next = n->next;
    f(static_cast<HitTarget*>(n->payload));
    n = next;
  }
}

// Sum of the axis differences, not the straight line: offsets 3, 4 and 0 give 7.
float cameraDistance(const float c[3]) {
  const RailCamera& cam = g_RailCamera;
  return std::fabs(cam.x - c[0]) + std::fabs(cam.y - c[1]) + std::fabs(cam.z - c[2]);
}

// Returns a Wave_Request word, or 0 for a silent surface; surface 3 plays effect slot 10.
uint32_t ricochetSound(uint8_t surface) {
  switch (surface) {
    case 0: return 0;
    case 3: return 0xA0110AFFu;
    case 2:
    case 4:
    case 5: return 0xA01109FFu;
    default: return 0xA01106FFu;
  }
}

}  // namespace

// --- Lists ------------------------------------------------------------------------------------------------

void Lst_InitNode(TargetNode* node) { node->previous = node->next = node; }

// Joins two separate rings, putting b's ring after a; when both nodes are on one ring it cuts that
// ring in two. Both neighbours are read first because the writes overwrite them.
void Lst_Splice(TargetNode* a, TargetNode* b) {
  TargetNode* an = a->next;
  TargetNode* bp = b->previous;
  a->next = b;
  b->previous = a;
  bp->next = an;
  an->previous = bp;
}

void Lst_Init(TargetList* list, TargetNode* nodes, uint32_t n) {
  emptyHeader(list);
  for (uint32_t i = 0; i < n; ++i) {
    Lst_InitNode(&nodes[i]);
    append(list, &nodes[i]);
  }
  list->count = n;
}

// With no cursor nothing changes, not even the cursor of the receiving list.
void Lst_MoveCursor(TargetList* from, TargetList* to) {
  TargetNode* n = from->cursor;
  if (!n) return;
  unlink(n);
  --from->count;
  from->cursor = nullptr;
  to->cursor = n;
  append(to, n);
  ++to->count;
}

void Lst_TakeFirst(TargetList* from, TargetList* to) {
  if (emptyList(from)) {
    // The null cursor tells the caller that the list had run out; Hit_RebuildTargets stops on it.
    to->cursor = nullptr;
    return;
  }
  TargetNode* n = from->head.next;
  unlink(n);
  --from->count;
  append(to, n);
  ++to->count;
  to->cursor = n;
}

// Relinks the whole chain at its two ends, whatever its length, keeping its order after the nodes
// already there.
void Lst_MoveAll(TargetList* from, TargetList* to) {
  if (emptyList(from)) return;
  if (!to->head.next) emptyHeader(to);
  TargetNode* first = from->head.next;
  TargetNode* last = from->head.previous;
  Lst_InitNode(&from->head);
  TargetNode* tail = to->head.previous;
  tail->next = first;
  first->previous = tail;
  last->next = &to->head;
  to->head.previous = last;
  to->count += from->count;
  from->count = 0;
}

// --- Targets ------------------------------------------------------------------------------------------------

void Hit_ResetTargets() {
  Lst_Init(&g_FreeTargets, g_TargetNodes, kHitTargets);
  for (int i = 0; i < kHitTargets; ++i) {
    g_TargetNodes[i].payload = &g_HitTargets[i];
    g_HitTargets[i].node = &g_TargetNodes[i];
    emptyHeader(&g_HitTargets[i].marks);
  }
  emptyHeader(&g_ActiveTargets);
  g_NearestTarget = nullptr;
}

void Hit_ResetMarks() {
  Lst_Init(&g_FreeMarks, &g_MarkNode, 1);
  for (HitTarget& t : g_HitTargets) emptyHeader(&t.marks);
}

void Hit_RebuildTargets() {
  // The old targets wait on this local header while new ones are taken, so both sets share the
  // pool. They must leave it before the return, or their links would point into a dead stack
  // frame.
  TargetList old;
  emptyHeader(&old);
  Lst_MoveAll(&g_ActiveTargets, &old);
  const int32_t stage = g_GameRecord.stage;
  const HitTargetDef* defs = nullptr;
  if (stage >= 0 && stage <= 3 && g_SceneryIndex < g_TargetTables->counts[stage]) defs = g_TargetTables->lists[stage][g_SceneryIndex];
  for (const HitTargetDef* d = defs; d && d->kind != kTargetListEnd; ++d) {
    Lst_TakeFirst(&g_FreeTargets, &g_ActiveTargets);
    if (!g_ActiveTargets.cursor) break;  // more definitions than free targets
    HitTarget* t = static_cast<HitTarget*>(g_ActiveTargets.cursor->payload);
    t->matrix = kIdentityMatrix;
    t->def = d;
    t->distance = kUnhit;
  }
  // Marks pass to the first new target with an equal definition, so they survive a scenery change
  // that keeps the object.
  eachTarget(&old, [](HitTarget* t) {
    HitTarget* kept = nullptr;
    eachTarget(&g_ActiveTargets, [&](HitTarget* a) {
      if (!kept && sameDef(a->def, t->def)) kept = a;
    });
    if (kept) {
      Lst_MoveAll(&t->marks, &kept->marks);
    } else {
      freeMarks(t);
    }
  });
  Lst_MoveAll(&old, &g_FreeTargets);
  g_NearestTarget = nullptr;
}

void Hit_TestTargets() {
  const RailCamera& cam = g_RailCamera;
  // Widens the accepted angle by 5461 units beyond the field of view on each side.
  const int32_t half = (static_cast<int32_t>(cam.fov) + 10922) >> 1;
  eachTarget(&g_ActiveTargets, [&](HitTarget* t) {
    t->distance = kUnhit;
    if (!t->def) return;
    const float* c = t->def->centre;
    // The 16-bit cast wraps the difference the short way round: direction 100 with yaw 65500 gives
    // 136, not -65400.
    const int16_t d = static_cast<int16_t>(Mth_Atan2(c[2] - cam.z, c[0] - cam.x) - static_cast<uint16_t>(cam.yaw));
    if (d < -half || d > half) {
      freeMarks(t);
      return;
    }
    for (PlayerRecord* p : {&g_Player1, &g_Player2}) {
      if (!Plr_IsPlaying(p) || !p->gun) continue;
      if (t->def->kind == 1) {
        Hit_SphereTest(p->gun, t);
      } else {
        Hit_RectangleTest(p->gun, t);
      }
    }
  });
  g_NearestTarget = nullptr;
  float best = kUnhit;
  eachTarget(&g_ActiveTargets, [&](HitTarget* t) {
    if (t->distance < best) {
      best = t->distance;
      g_NearestTarget = t;
    }
  });
  g_NearestTargetDistance = best;
}

// Projects the centre and compares squared pixel distances. With focal length 300 and depth 600, k
// is 0.5 and a radius of 40 covers 20 pixels. The camera's matrix must be current.
void Hit_SphereTest(const GunContext* gun, HitTarget* t) {
  if (!gun->shot) return;
  const HitTargetDef& d = *t->def;
  float v[3];
  Mth_TransformPoint(d.centre[0], d.centre[1], d.centre[2], v);
  if (!(v[2] > 0.0f)) return;  // behind the camera
  const float k = g_Projection.focalLength / v[2];
  const int64_t sx = P3d_FloatToInt(v[0] * k), sy = P3d_FloatToInt(v[1] * k);
  const float r = d.radius * k;
  const int64_t dx = gun->aimX - sx, dy = gun->aimY - sy;
  if (dy * dy + dx * dx <= static_cast<int64_t>(P3d_FloatToInt(r * r))) t->distance = cameraDistance(d.centre);
}

void Hit_RectangleTest(const GunContext* gun, HitTarget* t) {
  if (!gun->shot) return;
  const HitTargetDef& d = *t->def;
  Mst_Push();
  Mst_Translate(d.centre[0], d.centre[1], d.centre[2]);
  Mst_RotateY(static_cast<uint16_t>(d.turn));
  Mst_RotateX(static_cast<uint16_t>(d.tilt));
  Mst_Get(&t->matrix);
  const float w = d.width * 0.5f, h = d.height;
  // The definition's centre is the middle of the edge at y 0, not of the area; the rectangle
  // extends from there to its height.
  const float corner[4][3] = {{-w, h, 0}, {w, h, 0}, {-w, 0, 0}, {w, 0, 0}};
  float sx[4], sy[4];
  bool front = true;
  for (int i = 0; i < 4; ++i) {
    float v[3];
    Mth_TransformPoint(corner[i][0], corner[i][1], corner[i][2], v);
    if (!(v[2] > 0.0f)) front = false;
    const float k = v[2] > 0.0f ? g_Projection.focalLength / v[2] : 0.0f;
    sx[i] = v[0] * k;
    sy[i] = v[1] * k;
  }
  Mst_Pop();
  if (!front) return;  // a rectangle reaching behind the camera is not hit
  const float px = gun->aimX, py = gun->aimY;
  // The side edges are taken as vertical lines at corners 0 and 1. With them at 100 and 200, an
  // aim of 150 gives 4 | 2 = 6 and is between them, in whichever order they come; 50 gives 2 and
  // misses.
  const int32_t sides = Hit_EdgeSide(sx[0], sy[0], sx[0], sy[2], px, py) | Hit_EdgeSide(sx[1], sy[1], sx[1], sy[3], px, py);
  if ((sides & 6) != 6) return;
  const int32_t rows = Hit_EdgeSide(sx[0], sy[0], sx[1], sy[1], px, py) | Hit_EdgeSide(sx[2], sy[2], sx[3], sy[3], px, py);
  if ((rows & 24) != 24) return;
  t->distance = cameraDistance(d.centre);
}

// Bits 2 and 4 say smaller or larger x than the line, 8 and 16 larger or smaller y. For the line
// (0,0) to (10,10) and point (2,5), yl is 2, so the result is 10. The vertical case comes first
// because the slope would divide by zero.
int32_t Hit_EdgeSide(float x1, float y1, float x2, float y2, float px, float py) {
  if (x1 == x2) return px < x1 ? 2 : 4;
  if (y1 == y2) return py >= y1 ? 8 : 16;
  const float m = (y1 - y2) / (x1 - x2);
  const float yl = y1 + m * (px - x1);
  if (m > 0) return yl < py ? 10 : 20;
  return yl < py ? 12 : 18;
}

void Hit_RicochetAll() {
  for (PlayerRecord* p : {&g_Player1, &g_Player2}) {
    if (!Plr_IsPlaying(p) || !p->gun || !p->gun->shot || !g_NearestTarget || !g_NearestTarget->def) continue;
    if (const uint32_t sound = ricochetSound(g_NearestTarget->def->surface)) Wave_Request(sound);
  }
}

int32_t Hit_InSphereTarget(const float point[3]) {
  int32_t inside = 0;
  eachTarget(&g_ActiveTargets, [&](HitTarget* t) {
    if (inside || !t->def || t->def->kind != 1) return;
    const float dx = point[0] - t->def->centre[0], dy = point[1] - t->def->centre[1], dz = point[2] - t->def->centre[2];
    // Scales the radius to the units of the point: 160 becomes 1. A point on the surface counts as
    // inside.
    const float r = t->def->radius * 0.00625f;
    if (dx * dx + dy * dy + dz * dz <= r * r) inside = 1;
  });
  return inside;
}

}  // namespace lorv
