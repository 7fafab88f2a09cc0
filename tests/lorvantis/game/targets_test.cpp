// The scenery hit test: the ring lists, the sphere and rectangle tests against the
// shots, the view cone, the nearest target, the rebuild of the active list and the
// ricochets.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/targets.h"
#include "lorvantis/game/rail.h"
#include "tests/lorvantis/game/actor_fixture.h"

using namespace lorv;
using gametest::g_services;

namespace {

std::vector<int> order(TargetList& l, TargetNode* base) {
  std::vector<int> out;
  for (TargetNode* n = l.head.next; n != &l.head; n = n->next) out.push_back(static_cast<int>(n - base));
  return out;
}

TEST(TargetLists, RingsMoveTheirNodesInOrder) {
  TargetNode nodes[5];
  TargetList a, b;
  Lst_Init(&a, nodes, 5);
  Lst_Init(&b, nullptr, 0);
  EXPECT_EQ(order(a, nodes), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(a.count, 5u);
  EXPECT_EQ(b.head.next, &b.head) << "an empty ring points to itself";
  Lst_TakeFirst(&a, &b);
  Lst_TakeFirst(&a, &b);
  EXPECT_EQ(order(a, nodes), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(order(b, nodes), (std::vector<int>{0, 1}));
  EXPECT_EQ(b.cursor, &nodes[1]);
  EXPECT_EQ(a.count + b.count, 5u);
  a.cursor = &nodes[3];
  Lst_MoveCursor(&a, &b);
  EXPECT_EQ(order(a, nodes), (std::vector<int>{2, 4}));
  EXPECT_EQ(order(b, nodes), (std::vector<int>{0, 1, 3}));
  Lst_MoveAll(&b, &a);
  EXPECT_EQ(order(a, nodes), (std::vector<int>{2, 4, 0, 1, 3}));
  EXPECT_EQ(b.count, 0u);
  EXPECT_EQ(a.count, 5u);
  Lst_MoveAll(&b, &a);  // from an empty list: nothing
  EXPECT_EQ(a.count, 5u);
  TargetList c;
  Lst_Init(&c, nullptr, 0);
  Lst_TakeFirst(&c, &b);
  EXPECT_EQ(b.cursor, nullptr) << "nothing to take";
  Lst_Splice(&nodes[2], &nodes[2]);  // unlinks the node
  EXPECT_EQ(order(a, nodes), (std::vector<int>{4, 0, 1, 3}));
}

TEST(TargetLists, EdgeSidesClassifyAPointAgainstALine) {
  struct Case {
    float x1, y1, x2, y2, px, py;
    int side;
  } cases[] = {
      {5, 0, 5, 10, 4, 3, 2},   {5, 0, 5, 10, 5, 3, 4},      // vertical: left 2, else 4
      {0, 5, 10, 5, 3, 5, 8},   {0, 5, 10, 5, 3, 4.9f, 16},  // horizontal: below (y >= line) 8
      {0, 0, 10, 10, 5, 6, 10}, {0, 0, 10, 10, 5, 4, 20},    // rising slope
      {0, 10, 10, 0, 5, 6, 12}, {0, 10, 10, 0, 5, 4, 18},    // falling slope
  };
  for (const Case& c : cases) EXPECT_EQ(Hit_EdgeSide(c.x1, c.y1, c.x2, c.y2, c.px, c.py), c.side);
}

class Targets : public gametest::ActorTest {
 protected:
  // Every list set stays alive for the test: the rebuild still looks at the targets
  // of the list before.
  void setList(const std::vector<HitTargetDef>& defs) {
    kept_.push_back(defs);
    HitTargetDef end{};
    end.kind = kTargetListEnd;
    kept_.back().push_back(end);
    lists_[0] = kept_.back().data();
    tables_ = TargetTables{{lists_, lists_, lists_, lists_}, {1, 1, 1, 1}};
    g_TargetTables = &tables_;
    g_SceneryIndex = 0;
    Hit_RebuildTargets();
  }
  // Where a world point shows on the screen (the view is current).
  static void onScreen(float x, float y, float z, int* sx, int* sy) {
    float v[3];
    Mth_TransformPoint(x, y, z, v);
    *sx = static_cast<int>(v[0] * g_Projection.focalLength / v[2]);
    *sy = static_cast<int>(v[1] * g_Projection.focalLength / v[2]);
  }
  static HitTargetDef sphere(float x, float y, float z, float radius, uint8_t surface = 2) {
    HitTargetDef d{};
    d.kind = 1;
    d.surface = surface;
    d.centre[0] = x;
    d.centre[1] = y;
    d.centre[2] = z;
    d.radius = radius;
    return d;
  }
  static HitTargetDef wall(float x, float y, float z, float width, float height, int16_t tilt = 0, int16_t turn = 0) {
    HitTargetDef d{};
    d.kind = 4;
    d.surface = 3;
    d.centre[0] = x;
    d.centre[1] = y;
    d.centre[2] = z;
    d.width = width;
    d.height = height;
    d.tilt = tilt;
    d.turn = turn;
    return d;
  }
  bool hitAt(int x, int y) {
    g_NearestTarget = nullptr;
    aim(0, x, y);
    applyView();
    Hit_TestTargets();
    return g_NearestTarget != nullptr;
  }
  const std::vector<HitTargetDef>& defs() const { return kept_.back(); }
  std::deque<std::vector<HitTargetDef>> kept_;
  const HitTargetDef* lists_[1];
  TargetTables tables_{};
};

TEST_F(Targets, ASphereTargetIsHitWithinItsProjectedRadiusOnly) {
  setList({sphere(0, 1.9f, 10, 80)});
  const float r = 80 * g_Projection.focalLength / 1600.0f;  // 10 units ahead: camera z 1600
  EXPECT_TRUE(hitAt(0, 0));
  EXPECT_TRUE(hitAt(static_cast<int>(std::floor(std::sqrt(std::floor(r * r)))), 0));
  EXPECT_FALSE(hitAt(static_cast<int>(std::floor(std::sqrt(std::floor(r * r)))) + 1, 0)) << "no looseness";
  EXPECT_FLOAT_EQ(g_NearestTargetDistance, 2147483648.0f);
  hitAt(0, 0);
  EXPECT_FLOAT_EQ(g_NearestTargetDistance, 10.0f) << "the L1 distance from the camera";
  releaseGuns();
  applyView();
  Hit_TestTargets();
  EXPECT_EQ(g_NearestTarget, nullptr) << "a gun that did not fire hits nothing";
}

TEST_F(Targets, ARectangleIsHitBetweenItsUpperCornersAndItsEdges) {
  // A wall 4 wide, 2 high, 10 ahead, rising from the floor.
  setList({wall(0, 0, 10, 4, 2)});
  int lx, ty, rx, by, cx, cy;
  onScreen(2, 2, 10, &lx, &ty);   // upper left on the screen (+x shows left)
  onScreen(-2, 0, 10, &rx, &by);  // lower right
  onScreen(0, 1, 10, &cx, &cy);
  EXPECT_TRUE(hitAt(cx, cy));
  EXPECT_TRUE(hitAt(lx + 1, ty + 1));
  EXPECT_FALSE(hitAt(lx - 2, cy)) << "left of it";
  EXPECT_FALSE(hitAt(rx + 2, cy)) << "right of it";
  EXPECT_FALSE(hitAt(cx, ty - 2)) << "above it";
  EXPECT_FALSE(hitAt(cx, by + 2)) << "below it";
  // Tilted, its lower corners lie outside the upper ones: only between the upper
  // corners' x it is hit.
  setList({wall(0, 0, 10, 4, 2, 0x2000)});
  applyView();
  float top[3];
  Mst_Push();
  Mst_Translate(0, 0, 10);
  Mst_RotateX(0x2000);
  Mth_TransformPoint(2, 2, 0, top);  // camera space
  Mst_Pop();
  const int ux0 = static_cast<int>(top[0] * g_Projection.focalLength / top[2]);
  int bx0, by0;
  onScreen(2, 0, 10, &bx0, &by0);
  ASSERT_LT(bx0, ux0 - 4) << "the bottom corner reaches further out";
  EXPECT_FALSE(hitAt((bx0 + ux0) / 2, by0 - 1)) << "over the bottom edge, outside the upper corner";
  EXPECT_TRUE(hitAt(ux0 + 2, by0 - 1));
}

TEST_F(Targets, OnlyTargetsInTheWidenedViewAreTested) {
  // A sphere so large that it covers the middle of the screen from wide bearings: it
  // is hit exactly while its bearing lies within the view plus 30 degrees a side.
  const int32_t half = (kPathFov + 10922) >> 1;
  struct Case {
    int32_t angle;
    bool tested;
  } cases[] = {{0, true}, {half - 40, true}, {half + 60, false}, {-half + 40, true}, {-half - 60, false}};
  for (const Case& c : cases) {
    const double a = c.angle * 2 * 3.14159265358979 / 65536.0;
    setList({sphere(static_cast<float>(10 * std::sin(a)), 1.9f, static_cast<float>(10 * std::cos(a)), 4000)});
    EXPECT_EQ(hitAt(0, 0), c.tested) << c.angle;
  }
}

TEST_F(Targets, TheFirstOfEqualTargetsIsTheNearestAndTheRicochetSounds) {
  setList({sphere(0, 1.9f, 10, 200, 3), sphere(0, 1.9f, 10, 200, 1), sphere(0, 1.9f, 12, 400, 0)});
  ASSERT_TRUE(hitAt(0, 0));
  EXPECT_EQ(g_NearestTarget->def, &defs()[0]) << "equal distances: the first in the list";
  g_Player1.state = kPlayerPlaying;
  Hit_RicochetAll();
  EXPECT_EQ(effectSlots(), std::vector<int>({0x0A}));
  // Surface 0 makes no sound.
  setList({sphere(0, 1.9f, 12, 400, 0)});
  hitAt(0, 0);
  g_services.calls.clear();
  Hit_RicochetAll();
  EXPECT_TRUE(effectSlots().empty());
}

TEST_F(Targets, ARebuildKeepsTheMarksOfAnIdenticalTarget) {
  setList({sphere(0, 1.9f, 10, 80), sphere(1, 1.9f, 10, 80)});
  ASSERT_EQ(g_ActiveTargets.count, 2u);
  // Give the second target the single mark node.
  HitTarget* second = static_cast<HitTarget*>(g_ActiveTargets.head.next->next->payload);
  TargetNode* mark = nullptr;
  {
    // A mark on the second target (nothing in the game places one; the rebuild still
    // hands them over).
    TargetNode n;
    Lst_InitNode(&n);
    Lst_Splice(second->marks.head.previous, &n);
    second->marks.count = 1;
    mark = &n;
    setList({defs()[1], sphere(5, 1.9f, 10, 80)});
    HitTarget* kept = nullptr;
    for (TargetNode* t = g_ActiveTargets.head.next; t != &g_ActiveTargets.head; t = t->next) {
      HitTarget* h = static_cast<HitTarget*>(t->payload);
      if (h->def->centre[0] == 1) kept = h;
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->marks.count, 1u) << "the identical target took the marks";
    EXPECT_EQ(kept->marks.head.next, mark);
    Lst_Splice(mark, mark);
  }
  EXPECT_EQ(g_ActiveTargets.count + g_FreeTargets.count, static_cast<uint32_t>(kHitTargets));
}

TEST_F(Targets, ListsLongerThanThePoolStopTaking) {
  std::vector<HitTargetDef> many;
  for (int i = 0; i < kHitTargets + 5; ++i) many.push_back(sphere(static_cast<float>(i), 1.9f, 10, 10));
  setList(many);
  EXPECT_EQ(g_ActiveTargets.count, static_cast<uint32_t>(kHitTargets));
  EXPECT_EQ(g_FreeTargets.count, 0u);
}

// A gunman 12 ahead with a wall in front of him or behind him, shot at his hips: the
// play frame's actor test, scenery test and nearest-target decision together.
TEST_F(Targets, CoverInFrontOfAPersonTakesTheShotUnlessTheWeaponShootsThrough) {
  struct Case {
    const char* what;
    float wallDepth;  // 0: no wall
    int8_t weapon;
    bool personHit;
    bool wallHit;
  } cases[] = {
      {"no cover", 0, 0, true, false},
      {"a wall in front of him", 8, 0, false, true},
      {"a wall behind him", 16, 0, true, false},
      {"weapon 5 through the wall in front", 8, 5, true, true},
  };
  const std::vector<uint8_t> gunman = gametest::script(0, 1, {{1, 17}, {2, 67}});
  for (const Case& c : cases) {
    SetUp();
    setList(c.wallDepth > 0 ? std::vector<HitTargetDef>{wall(0, 0, c.wallDepth, 6, 4)} : std::vector<HitTargetDef>{});
    ActorRecord* a = spawn(entry(0, gunman.data(), 12));
    ASSERT_NE(a, nullptr);
    frame();
    ASSERT_TRUE(a->visible) << c.what;
    g_GunContexts[0].weaponKind = c.weapon;
    g_SobNearestHit = 0xFF;
    aim(0, static_cast<int>(a->screenX), static_cast<int>(a->screenY));
    frame();
    Hit_TestTargets();
    const bool wallFound = g_NearestTarget != nullptr;
    EXPECT_EQ(wallFound, c.wallDepth > 0) << c.what << ": the shot crosses the wall";
    Gm_NearestTarget();
    EXPECT_EQ(g_HitActorId == a->slot, c.personHit) << c.what;
    EXPECT_EQ(a->state == 3, c.personHit) << c.what;
    EXPECT_EQ(wallFound && g_NearestTarget != nullptr, c.wallHit) << c.what;
  }
}

}  // namespace
