// The actors: motion playback, the mirrored pose, the body's projection and its
// visible window, the sphere shot tests, the draw modes, the muzzle flash, the bullet
// marks and the shadow direction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "content/lorvantis/actor_models.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/enemies.h"
#include "lorvantis/front/game.h"
#include "tests/lorvantis/game/actor_fixture.h"

using namespace lorv;
using gametest::Step;

namespace {

// The tests share slot 0 of g_Actors: person() writes the record there directly instead of going
// through the spawn code, so a second call within one test wipes the first person, and pointers
// from both calls are the same.
class Actors : public gametest::ActorTest {
 protected:
  // The record is zeroed first, and body and kind are filled in before Actor_Init, which builds on
  // them and keeps them. The sign of side is flipped on the way in, because a negative x lands on
  // the positive side of the screen.
  ActorRecord* person(uint8_t body, float depth, float side = 0) {
    ActorRecord* a = &g_Actors[0];
    std::memset(a, 0, sizeof *a);
    a->body = Actor_Body(body);
    a->kind = 0x01;
    Actor_Init(a, 0, -side, 0, depth, 0);
    return a;
  }
  // The number of sprite commands a routine emits.
  template <typename F>
  int commands(F f) {
    // The count is the difference of the list's write position, so the routine passed in must only
    // append; one that reset the list would give a wrong number.
    const int before = g_CommandList.writeSlot;
    f();
    return g_CommandList.writeSlot - before;
  }
};

// Motion 7 has 40 frames. The first step shows frame 1, 38 more reach 39, and the next reaches 40
// and clears motionInfo, which is how a finished motion is told from a running one. motionRepeat
// counts requests of the same number in a row: 2 after the second 7, back to 1 with 17.
TEST_F(Actors, MotionPlaybackRequestsRestartsAndTheHeldLastFrame) {
  ActorRecord* a = person(0, 10);
  a->motionRequest = 7;
  Actor_MotionStep(a);
  EXPECT_EQ(a->frame, 1) << "the first motion starts at frame 1 without an advance";
  EXPECT_EQ(a->motionRepeat, 1);
  EXPECT_EQ(a->frameCount, 40);
  for (int i = 0; i < 38; ++i) Actor_MotionStep(a);
  EXPECT_EQ(a->frame, 39);
  EXPECT_NE(a->motionInfo, nullptr);
  Actor_MotionStep(a);
  EXPECT_EQ(a->frame, 40);
  EXPECT_EQ(a->motionInfo, nullptr) << "ended on its last frame";
  int16_t last[40];
  std::memcpy(last, a->pose, sizeof last);
  // A step without a running motion must leave the pose alone, so the bytes saved before it are
  // compared with those after it.
  Actor_MotionStep(a);
  EXPECT_EQ(std::memcmp(last, a->pose, sizeof last), 0) << "the last pose stays";
  EXPECT_EQ(a->motionPending, 0) << "the pending number clears once the motion ended";
  a->motionRequest = 7;
  Actor_MotionStep(a);
  EXPECT_EQ(a->frame, 1) << "the same motion again restarts it";
  EXPECT_EQ(a->motionRepeat, 2);
  a->motionRequest = 17;
  Actor_MotionStep(a);
  EXPECT_EQ(a->motionRepeat, 1);
  EXPECT_EQ(a->motion, 17);
}

TEST_F(Actors, EventsFireOnTheirFramesAndNotOnFramesPassedOver) {
  struct Case {
    int8_t speed;
    bool flash;
  } cases[] = {{0, true}, {1, true}, {2, false}};
  for (const Case& c : cases) {
    // Each speed starts from a fresh game, because effectSlots() counts from the last reset and
    // the sounds of an earlier case would add up.
    gametest::resetGame();
    SetUp();
    ActorRecord* a = person(0, 10);
    a->weaponHands = 1;
    a->motionRequest = 67;  // the flash and the shot's sound on frame 3
    bool flashed = false;
    for (int i = 0; i < 20; ++i) {
      // The speed is written before every update, so that it holds for all 20 frames whatever the
      // update leaves in the field.
      a->motionSpeed = c.speed;
      Actor_Update(a);
      // The event sets the timer to 4 and the same update already counts it down, so 3 is the
      // value seen on the frame where the flash starts.
      flashed = flashed || a->flashTimer == 3;
    }
    EXPECT_EQ(flashed, c.flash) << "speed " << int(c.speed);
    EXPECT_EQ(effectSlots().size(), c.flash ? 1u : 0u) << "speed " << int(c.speed);
  }
}

TEST_F(Actors, TheMirroredPoseIsTheBodyReflected) {
  // The aiming pose (arm A raised) at its last frame, unmirrored and mirrored.
  AffineMatrix plain[kActorParts], mirrored[kActorParts];
  for (int m = 0; m < 2; ++m) {
    // At x = 0 and with heading 0 the body's own plane of symmetry is the plane x = 0, so the
    // reflection is a plain change of sign in x.
    ActorRecord* a = person(0, 0);
    a->mirrored = static_cast<uint8_t>(m);
    a->motionRequest = 17;
    for (int i = 0; i < 30; ++i) Actor_MotionStep(a);
    Actor_Transform(a);
    Actor_BuildSkeleton(a, false);
    std::memcpy(m ? mirrored : plain, a->partMatrix, sizeof plain);
  }
  // Parts 3 to 5 trade places with 6 to 8, and 10 to 12 with 13 to 15, while 0, 1, 2 and 9 lie on
  // the middle line and stay. Mirrored part 5 is thus compared with unmirrored part 8. Swapping
  // twice gives the same part back, so the table serves in both directions.
  constexpr int kSwap[kActorParts] = {0, 1, 2, 6, 7, 8, 3, 4, 5, 9, 13, 14, 15, 10, 11, 12};
  for (int p = 0; p < kActorParts; ++p) {
    const float* m = &mirrored[p].m[kMatrixT];
    const float* o = &plain[kSwap[p]].m[kMatrixT];
    EXPECT_NEAR(m[0], -o[0], 1e-3f) << "part " << p;
    EXPECT_NEAR(m[1], o[1], 1e-3f) << "part " << p;
    EXPECT_NEAR(m[2], o[2], 1e-3f) << "part " << p;
  }
  EXPECT_GT(std::fabs(plain[5].m[kMatrixT] - plain[8].m[kMatrixT]), 0.1f) << "the pose is not symmetric";
}

// The window's edge is inclusive: an offset of 186 still counts as visible, 186.5 on either side
// does not, and alwaysVisible overrides the result.
TEST_F(Actors, TheVisibleWindowDecidesDrawingAndTheShotTest) {
  const float focal = g_Projection.focalLength;
  struct Case {
    float screenX;
    uint8_t always;
    bool visible;
  } cases[] = {{185.5f, 0, true}, {186.0f, 0, true}, {186.5f, 0, false}, {186.5f, 1, true}, {-186.5f, 0, false}};
  for (const Case& c : cases) {
    ActorRecord* a = person(0, 10);
    a->alwaysVisible = c.always;
    // A root 10 units ahead whose camera-space x shows at the wanted offset.
    const float z = 1600.0f;
    a->baseMatrix = kIdentityMatrix;
    // This undoes the projection. A depth of 10 units becomes 1600 in camera space, a factor of
    // 160, while x is scaled by 176 and negated. For an offset of 186 the root's x is therefore
    // -(186 * 1600 / focal) / 176. The matrix is written by hand and projected at once, so that no
    // update rebuilds it in between.
    a->baseMatrix.m[kMatrixT + 0] = -(c.screenX * z / focal) / 176.0f;
    a->baseMatrix.m[kMatrixT + 1] = 1.9f;
    a->baseMatrix.m[kMatrixT + 2] = 10.0f;
    Actor_Project(a);
    EXPECT_NEAR(a->screenX, c.screenX, 0.01f);
    EXPECT_EQ(a->visible != 0, c.visible) << c.screenX << " always " << int(c.always);
  }
  // Behind the camera nothing is seen.
  ActorRecord* a = person(0, -5);
  a->baseMatrix = kIdentityMatrix;
  a->baseMatrix.m[kMatrixT + 2] = -5.0f;
  Actor_Project(a);
  EXPECT_EQ(a->visible, 0);
}

TEST_F(Actors, SphereTestsCountTheProjectedRadiusAndTheLooseness) {
  // The sphere 1000 camera-space units ahead on the axis: k = focal / 1000.
  Mst_Reset();
  const float k = g_Projection.focalLength / 1000.0f;
  const ActorHitSphere sphere{0, {}, 0, 0, 1000, 100};
  // Gives the largest whole offset whose square is not above the squared radius. With r = 12.5 the
  // square is cut from 156.25 to 156 and the result is 12: 12 * 12 = 144 still hits, 13 * 13 = 169
  // misses.
  auto edge = [&](float r) { return static_cast<int>(std::floor(std::sqrt(std::floor(r * r)))); };
  struct Case {
    float looseness;
    bool plain;
    int offset;  // from the projected edge
    bool hit;
  } cases[] = {{9, false, 0, true}, {9, false, 1, false}, {0, false, 0, true}, {0, false, 1, false},
               {0, true, 0, true},  {0, true, 1, false},  {20, false, 0, true}};
  for (const Case& c : cases) {
    GunContext g{};
    g.shotTolerance = c.looseness;
    // The plain test widens the projected radius by a fixed 4 pixels and ignores the gun's
    // tolerance, so its cases set that to 0 and still expect the wider edge. The other test adds
    // the gun's own tolerance.
    const float r = 100 * k + (c.plain ? 4.0f : c.looseness);
    g.aimX = static_cast<int16_t>(edge(r) + c.offset);
    const bool hit = c.plain ? Actor_SphereHitPlain(&g, &sphere) : Actor_SphereHit(&g, &sphere);
    EXPECT_EQ(hit, c.hit) << "looseness " << c.looseness << " plain " << c.plain << " offset " << c.offset;
  }
  // The sphere lies on the axis and the gun aims at the centre, so only the sign of the depth can
  // make this a miss.
  const ActorHitSphere behind{0, {}, 0, 0, -1000, 100};
  GunContext g{};
  EXPECT_FALSE(Actor_SphereHit(&g, &behind)) << "a sphere behind the camera";
}

// The screen point of a point in a body part's frame (the view is current).
void onScreen(const ActorRecord* a, int part, float x, float y, float z, int* sx, int* sy) {
  // The part's matrix is multiplied onto a pushed copy of the view, which takes the point from the
  // part's frame to camera space; the pop leaves the view as the caller had it.
  Mst_Push();
  Mst_Multiply(&a->partMatrix[part]);
  const float in[3] = {x, y, z};
  float p[3];
  Mst_TransformPoint(in, p);
  Mst_Pop();
  *sx = static_cast<int>(p[0] * g_Projection.focalLength / p[2]);
  *sy = static_cast<int>(p[1] * g_Projection.focalLength / p[2]);
}

TEST_F(Actors, ShotsHitTheNearestSphereAndPlayerTwoWinsTheParts) {
  ActorRecord* a = person(0, 8);
  a->motionRequest = 7;
  // The first update poses the body, and onScreen needs the part matrices it builds. The aim
  // points are taken once from this pose although the motion plays on, so they must stay inside
  // their spheres for the few frames that follow.
  Actor_Update(a);
  ASSERT_TRUE(a->visible);
  int hx, hy, px, py;
  onScreen(a, 2, 0.01f, 0, 0.09f, &hx, &hy);   // the head's sphere
  onScreen(a, 11, 0.23f, -0.02f, 0, &px, &py);  // the middle of shin A
  struct Case {
    bool p1, p2;
    uint8_t flags;
    uint8_t part;
  } cases[] = {{true, false, 0x10, 11}, {false, true, 0x20, 2}, {true, true, 0x30, 2}};
  for (const Case& c : cases) {
    // Without the release, player one's shot of the first case could carry over into the second,
    // which expects 0x20 alone. Bit 0x10 stands for player one's hit, 0x20 for player two's; when
    // both hit, the part is the one player two struck.
    releaseGuns();
    if (c.p1) aim(0, px, py);
    if (c.p2) aim(1, hx, hy);
    Actor_Update(a);
    EXPECT_EQ(a->hitFlags & 0x30, c.flags);
    EXPECT_EQ(a->hitPart, c.part) << int(c.flags);
  }
  // A gun that did not fire hits nothing; an actor going down is not tested.
  releaseGuns();
  Actor_Update(a);
  EXPECT_EQ(a->hitFlags, 0);
  aim(0, px, py);
  // The aim is the same one that hit shin A in the first case, so the status alone must account
  // for the miss.
  a->status = kActorGoingDown;
  Actor_Update(a);
  EXPECT_EQ(a->hitFlags, 0);
}

TEST_F(Actors, DrawModesByDistanceHitsBossesAndFlags) {
  const float focal = g_Projection.focalLength;
  struct Case {
    float perspective;
    uint8_t hits, kind, flagsA, flagsB;
    int8_t mode;
  } cases[] = {
      {0.2118644f, 0, 1, 0, 0, 0},   {0.2118f, 0, 1, 0, 0, 1},     {0.1059322f, 0, 1, 0, 0, 1},
      {0.1059f, 0, 1, 0, 0, 2},      {0.3f, 1, 1, 0, 0, 3},        {0.05f, 2, 0x04, 0, 0, 0},
      {0.3f, 0, 1, 0, 0x0A, 2},      {0.3f, 0, 1, 0x02, 0x0A, 4},  {0.05f, 1, 1, 0x81, 0, 4},
  };
  (void)focal;
  // A larger perspective means nearer, and a value equal to a limit still gets the nearer mode:
  // 0.2118644 gives 0, 0.2118 gives 1. A hit person gets 3, but kind 0x04 keeps 0 even when hit
  // and far away. 0x0A in drawFlagsB gives 2 at close range, and the tested drawFlagsA values give
  // 4 ahead of all that.
  for (const Case& c : cases) {
    ActorRecord* a = person(0, 10);
    a->perspective = c.perspective;
    // These fields are set after person(), because Actor_Init puts hits back to 0.
    a->hits = c.hits;
    a->kind = c.kind;
    a->drawFlagsA = c.flagsA;
    a->drawFlagsB = c.flagsB;
    Actor_ChooseDrawMode(a);
    EXPECT_EQ(a->drawMode, c.mode) << c.perspective << " hits " << int(c.hits) << " kind " << int(c.kind);
  }
  // A cut body leaves out its lower legs; a hidden one draws nothing.
  ActorRecord* a = person(0, 8);
  a->motionRequest = 7;
  Actor_Update(a);
  a->drawFlagsA = 0x40;  // no shadow, so that only the skin counts
  // Both draws use the same pose with no update in between, so the difference in commands comes
  // from the flags alone.
  const int whole = commands([&] { Actor_Draw(a); });
  a->drawFlagsA = 0x40 | 3;
  const int cut = commands([&] { Actor_Draw(a); });
  EXPECT_GT(whole, cut);
  EXPECT_GT(cut, 0);
  a->hidden = 1;
  EXPECT_EQ(commands([&] { Actor_Draw(a); }), 0);
}

TEST_F(Actors, AFlashShowsFourFramesFromTheHandThatHoldsTheWeapon) {
  ActorRecord* a = person(1, 8);  // a long gun: its muzzle farther out
  a->weaponHands = 1;
  a->weaponClass = 2;
  Actor_SetHandModels(a);
  a->motionRequest = 66;
  int8_t timers[8];
  AffineMatrix hand{};
  for (int i = 0; i < 8; ++i) {
    Actor_Update(a);
    timers[i] = a->flashTimer;
    // Update i shows frame i + 1, so this is the hand on frame 3, where the flash starts. The
    // check comes five updates later: flashMatrix must still hold that place and not follow the
    // hand.
    if (i == 2) hand = a->partMatrix[5];
  }
  // Frame 3 sets the timer to 4 and shows model 3; then 2, 1, 0, and none.
  EXPECT_EQ(timers[2], 3);
  EXPECT_EQ(timers[3], 2);
  EXPECT_EQ(timers[5], 0);
  EXPECT_EQ(timers[6], -1);
  AffineMatrix muzzle = hand;
  Mst_Push();
  // Loading replaces the pushed matrix instead of multiplying onto it, so the expected muzzle
  // stays in the space of the part matrices, without the view. The offset is measured in the
  // hand's own frame.
  Mst_Load(&muzzle);
  Mst_Translate(0.692f, 0.119f, 0);
  Mst_Get(&muzzle);
  Mst_Pop();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a->flashMatrix.m[kMatrixT + k], muzzle.m[kMatrixT + k], 1e-4f);
  EXPECT_EQ(commands([&] { Actor_DrawMuzzleFlash(a); }), 0) << "no flash left to draw";
  // Without a weapon in hand there is no flash at all.
  ActorRecord* b = person(0, 8);
  b->motionRequest = 67;
  for (int i = 0; i < 6; ++i) Actor_Update(b);
  EXPECT_EQ(b->flashTimer, -1);
}

TEST_F(Actors, BulletMarksLastOnTheBodyButNotOnHeadsInnocentsOrBosses) {
  struct Case {
    uint8_t kind;
    int sphere;
    bool lasting;  // still drawn once its animation is over
    bool any;      // drawn at all
  } cases[] = {{0x01, 1, true, true}, {0x01, 2, false, true}, {0x04, 1, false, true}, {0x00, 1, false, false}};
  // Each drawing call moves the mark's count on by one, so ten calls play the animation to its end
  // and the eleventh shows whether a mark remains. On an innocent (kind 0) nothing is drawn and
  // the count stays at 0.
  for (const Case& c : cases) {
    ActorRecord* a = person(0, 8);
    a->kind = c.kind;
    a->motionRequest = 7;
    Actor_Update(a);
    // One bit for each hit sphere: sphere 2 sets 0x4.
    a->markMask = 1u << c.sphere;
    a->markCount[c.sphere] = 0;
    int drawn = 0;
    for (int i = 0; i < 10; ++i) drawn += commands([&] { Actor_DrawHitMarks(a); });
    EXPECT_EQ(drawn > 0, c.any) << int(c.kind) << " sphere " << c.sphere;
    EXPECT_EQ(a->markCount[c.sphere], c.any ? 10 : 0);
    const int after = commands([&] { Actor_DrawHitMarks(a); });
    EXPECT_EQ(after > 0, c.lasting) << int(c.kind) << " sphere " << c.sphere;
    // The count is read again here, because the eleventh call may have changed it.
    const uint8_t count = a->markCount[c.sphere];
    commands([&] { Actor_DrawHitMarksStill(a); });
    EXPECT_EQ(a->markCount[c.sphere], count) << "the still marks do not count";
  }
}

TEST_F(Actors, TheShadowDirectionFollowsStageAreaAndScene) {
  struct Case {
    int16_t stage, area, scene;
    float x, y, z;
  } cases[] = {{0, 0, 11, 0.3f, 0, 0.3f},  {0, 0, 12, 0, 0, 0},    {1, 0, 7, 0, -7.077f, 0}, {1, 1, 1, 0.6f, 0, 0.6f},
               {2, 2, 3, 0, 90, 0},        {2, 1, 31, 0, 6, 0},    {4, 0, 1, 0.2f, 0, 0.2f}, {9, 0, 0, 0, 0, 0}};
  // The direction is a global that carries over from case to case. The cases that expect zeros
  // follow ones with other values, so they also prove that zeros are written and not just left in
  // place. Stage 9 stands for a stage without a direction of its own.
  for (const Case& c : cases) {
    g_GameRecord.stage = c.stage;
    g_GameRecord.area = c.area;
    g_GameRecord.scene = c.scene;
    Actor_SelectShadowDirection();
    EXPECT_FLOAT_EQ(g_ShadowDirection[0], c.x) << c.stage << " " << c.area << " " << c.scene;
    EXPECT_FLOAT_EQ(g_ShadowDirection[1], c.y);
    EXPECT_FLOAT_EQ(g_ShadowDirection[2], c.z);
  }
}

// The fields are filled with values other than zero first, so that both outcomes can be seen: kind
// and sightFrames must survive, hits and status must be cleared. Slot 3 is used because a slot
// number of 0 could not be told from the zeroed record.
TEST_F(Actors, InitKeepsTheSpawnFieldsAndTheSightTime) {
  ActorRecord* a = &g_Actors[3];
  std::memset(a, 0, sizeof *a);
  a->body = Actor_Body(8);
  a->kind = 0x02;
  a->sightFrames = 77;
  a->hits = 2;
  a->flashTimer = 2;
  a->status = 0x0E;
  Actor_Init(a, 3, 1, 2, 3, 0x1234);
  EXPECT_EQ(a->kind, 0x02);
  EXPECT_EQ(a->sightFrames, 77);
  EXPECT_EQ(a->hits, 0);
  EXPECT_EQ(a->status, 0u);
  EXPECT_EQ(a->active, 1);
  EXPECT_EQ(a->slot, 3);
  EXPECT_EQ(a->lookYaw, 0x1234);
  EXPECT_EQ(a->objectHeading, 0x1234);
  EXPECT_FLOAT_EQ(a->objectOffset[2], 3);
  EXPECT_EQ(a->fresh, 1);
  EXPECT_EQ(a->shootable, 1);
  EXPECT_NE(a->partModels[1], nullptr);
  EXPECT_EQ(a->hitSetModels[12], nullptr) << "no feet on a hurt body";
  // The entry is the very pointer from the body's third model list, not a copy.
  EXPECT_EQ(a->hitSetModels[11], a->body->modelLists[2][2]);
}

}  // namespace
