// The scenery hit test: the invisible spheres and upright rectangles of each scenery
// list, a pool of 50 targets in ring lists, the rebuild when the scenery list changes,
// the tests against the players' shots, the nearest target as cover, and its ricochet.
#pragma once

#include <cstdint>

#include "content/lorvantis/spawn_data.h"

#include "lorvantis/front/matrix.h"
#include "lorvantis/front/peripheral.h"

namespace lorv {

// A target definition (32 bytes): kind 1 sphere, 2 or more upright rectangle, 0xFF
// ends a list; per stage index (0-2, the demo 3) a table of definition lists, one per
// scenery list (content/lorvantis/spawn_data.h).
using HitTargetDef = content::lorvantis::HitTargetDef;
using TargetTables = content::lorvantis::TargetTables;
constexpr uint8_t kTargetListEnd = 0xFF;

// No targets anywhere (for tests), and this build's tables of the stages.
extern const TargetTables kEmptyTargetTables;
extern const TargetTables* g_TargetTables;

// A ring list of 12-byte nodes: the header is a node itself (its next is the first
// node, its previous the last; an empty list's point to the header), with the cursor
// (the node last moved in) and the count.
struct TargetNode {
  TargetNode* previous;
  TargetNode* next;
  void* payload;
};
static_assert(sizeof(TargetNode) == 12, "the node layout needs 4-byte pointers");
struct TargetList {
  TargetNode head;
  TargetNode* cursor;
  uint32_t count;
};

struct HitTarget {
  TargetNode* node;
  TargetList marks;
  AffineMatrix matrix;
  const HitTargetDef* def;
  float distance;  // 2^31: not hit this frame
};
constexpr int kHitTargets = 50;
extern HitTarget g_HitTargets[kHitTargets];
extern TargetList g_ActiveTargets;
extern TargetList g_FreeTargets;

// List primitives.
void Lst_InitNode(TargetNode* node);
void Lst_Splice(TargetNode* a, TargetNode* b);
void Lst_Init(TargetList* list, TargetNode* nodes, uint32_t n);
void Lst_MoveCursor(TargetList* from, TargetList* to);
void Lst_TakeFirst(TargetList* from, TargetList* to);
void Lst_MoveAll(TargetList* from, TargetList* to);

void Hit_ResetTargets();
void Hit_ResetMarks();
void Hit_RebuildTargets();
void Hit_TestTargets();
void Hit_RicochetAll();
void Hit_SphereTest(const GunContext* gun, HitTarget* target);
void Hit_RectangleTest(const GunContext* gun, HitTarget* target);
int32_t Hit_EdgeSide(float x1, float y1, float x2, float y2, float px, float py);
// 1 when the world point lies inside a sphere target of the active list.
int32_t Hit_InSphereTarget(const float point[3]);

}  // namespace lorv
