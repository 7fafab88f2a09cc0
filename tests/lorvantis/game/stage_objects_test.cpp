// The second- and third-stage objects: the rubble pool (taken, stepped, returned,
// full), the wall that bursts into it, the damageable pieces and their damaged
// models, the pieces forced by their parent's jump, the cart that moves the course on,
// the blinking light, the target that drops an item, the cans worth points, the
// harbour boat and its barrels, and the pylon felled by the gas tank. The objects use
// this build's descriptors; the sets are the tests'.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "content/lorvantis/boss_data.h"
#include "content/lorvantis/object_data.h"
#include "content/lorvantis/spawn_data.h"
#include "content/lorvantis/stage_data.h"
#include "content/lorvantis/stage_textures.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/front/game.h"
#include "lorvantis/game/effects.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/items.h"
#include "lorvantis/game/object_steps.h"
#include "lorvantis/game/objects.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "tests/lorvantis/game/actor_fixture.h"

using namespace lorv;
namespace cl = content::lorvantis;

namespace {

cl::StageObjectPlacement place(uint8_t kind, uint8_t behaviour, float x, float y, float z, uint8_t hp = 1,
                               uint8_t flags = 0, uint8_t parent = 255) {
  cl::StageObjectPlacement p{};
  p.kind = kind;
  p.parent = parent;
  p.hitPoints = hp;
  p.placementFlags = flags;
  p.position[0] = x, p.position[1] = y, p.position[2] = z;
  p.behaviour = behaviour;
  return p;
}

class StageObjects : public gametest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    tables_.descriptors = cl::defaultObjectTables().descriptors;
    saved_ = cl::g_ObjectTables;
    cl::g_ObjectTables = &tables_;
    Sob_Reset();
    Sob_ClearFallingParts();
  }
  void TearDown() override { cl::g_ObjectTables = saved_; }
  // One set at course 0 holding the placements; the course then at `course`.
  void set(std::vector<cl::StageObjectPlacement> list, uint16_t course = 0) {
    list_ = std::move(list);
    list_.push_back(place(cl::kPlacementEnd, 0, 0, 0, 0));
    pointer_ = list_.data();
    for (int stage = 0; stage < 3; ++stage) tables_.stages[stage] = cl::ObjectSets{positions_, &pointer_, 1};
    Sob_Reset();
    g_RailCamera.coursePosition = 0;
    frame();
    at(course);
  }
  void at(uint16_t course) { g_RailCamera.coursePosition = course; }
  int32_t frame() {
    applyView();
    Sob_PlaceSets();
    return Sob_UpdateAll();
  }
  // A resolved hit on the object, as the hit resolution leaves it for its next step.
  void hit(int i, uint8_t shooter = 1) {
    g_StageObjects[i].flags |= kSobHit;
    g_StageObjects[i].shooter = shooter;
  }
  StageObject& slot(int i) { return g_StageObjects[i]; }
  int liveRubble() const {
    return static_cast<int>(
        std::count_if(std::begin(g_FallingParts), std::end(g_FallingParts), [](const FallingPart& r) { return r.frame != 0; }));
  }
  int sounds(int effect) const {
    const std::vector<int> s = effectSlots();
    return static_cast<int>(std::count(s.begin(), s.end(), effect));
  }

  cl::ObjectTables tables_{};
  const cl::ObjectTables* saved_ = nullptr;
  int32_t positions_[2] = {0, -1};
  std::vector<cl::StageObjectPlacement> list_;
  const cl::StageObjectPlacement* pointer_ = nullptr;
};

// --- The rubble pool --------------------------------------------------------------------------------------------

TEST_F(StageObjects, ARubbleBurstStartsItsFiveFragmentsByType) {
  // Fragment 1: offset (0.2, 0.2), velocity (0, 0.012, 0.4), spin (7281, 0, 0).
  struct Case {
    uint8_t type;
    float dx, dy;
    float vz;
    int16_t spinX, angleX;
  } cases[] = {
      {0, 0.2f, 0.2f, 0.4f, 7281, 7281},          // as the tables are, the angles start at the spins
      {1, 0.2f, 0.2f, 0.4f, -7281, 0},            // the spins negated
      {2, 0.3f, 0.3f, 0.6f, 14562, 0},            // offsets and velocities x 1.5, spins x 2
      {3, 0.2f, 0.2f, 0.4f, -10921, 0},           // spins x -1.5 in whole numbers
  };
  for (const Case& c : cases) {
    Sob_ClearFallingParts();
    Sob_RubbleSpawn(1.0f, 2.0f, 3.0f, 2.5f, c.type);
    const FallingPart& r = g_FallingParts[0];
    ASSERT_EQ(r.frame, 1) << int(c.type);
    EXPECT_EQ(r.type, c.type);
    EXPECT_FLOAT_EQ(r.scale, 2.5f);
    EXPECT_FLOAT_EQ(r.x[1], 1.0f + c.dx) << int(c.type);
    EXPECT_FLOAT_EQ(r.y[1], 2.0f + c.dy) << int(c.type);
    EXPECT_FLOAT_EQ(r.z[1], 3.0f) << "the offsets are in x and y alone";
    EXPECT_FLOAT_EQ(r.vz[1], c.vz) << int(c.type);
    EXPECT_EQ(r.sx[1], c.spinX) << int(c.type);
    EXPECT_EQ(r.ax[1], c.angleX) << int(c.type);
    EXPECT_FLOAT_EQ(r.vx[0], c.type == 1 ? 0.01f : (c.type == 2 ? -0.015f : -0.01f)) << int(c.type);
  }
}

TEST_F(StageObjects, ARubbleBurstReturnsToThePoolAfterTheFramesOfItsType) {
  struct Case {
    uint8_t type;
    int steps;
  } cases[] = {{0, 33}, {1, 43}, {2, 38}, {3, 43}};
  for (const Case& c : cases) {
    Sob_ClearFallingParts();
    Sob_RubbleSpawn(0, 3.0f, 0, 1.0f, c.type);
    int steps = 0;
    while (g_FallingParts[0].frame && steps < 100) {
      Sob_RubbleStepAll();
      ++steps;
    }
    EXPECT_EQ(steps, c.steps) << "type " << int(c.type);
  }
}

TEST_F(StageObjects, TheRubblePoolDropsABurstWhenFullAndReusesTheFirstFreeRecord) {
  for (int i = 0; i < kFallingParts; ++i) Sob_RubbleSpawn(static_cast<float>(i), 1.0f, 0, 1.0f, 1);
  EXPECT_EQ(liveRubble(), kFallingParts);
  Sob_RubbleSpawn(99.0f, 1.0f, 0, 1.0f, 0);
  for (const FallingPart& r : g_FallingParts) EXPECT_NE(r.x[0], 99.0f) << "a burst asked for while the pool is full is dropped";
  // Free record 4 and 9: the next burst takes 4.
  g_FallingParts[9].frame = 0;
  g_FallingParts[4].frame = 0;
  Sob_RubbleSpawn(50.0f, 1.0f, 0, 1.0f, 0);
  EXPECT_EQ(g_FallingParts[4].frame, 1);
  EXPECT_FLOAT_EQ(g_FallingParts[4].x[0], 50.0f);
  EXPECT_EQ(g_FallingParts[9].frame, 0);
  // Drawing for a frozen screen does not step them; the reset frees them all.
  const float y = g_FallingParts[0].y[0];
  Sob_DrawFallingParts();
  EXPECT_EQ(g_FallingParts[0].y[0], y);
  EXPECT_EQ(g_FallingParts[0].frame, 1);
  Sob_ClearFallingParts();
  EXPECT_EQ(liveRubble(), 0);
}

TEST_F(StageObjects, RubbleFallsAndBouncesOnTheGround) {
  Sob_RubbleSpawn(0, 0.05f, 0, 1.0f, 0);
  FallingPart& r = g_FallingParts[0];
  r.vy[0] = -0.2f;
  r.vx[0] = 0.1f;
  r.vz[0] = 0.4f;
  r.sx[0] = 1000;
  Sob_RubbleStepAll();
  EXPECT_EQ(r.y[0], 0.0f) << "held on the ground";
  EXPECT_FLOAT_EQ(r.vy[0], (-0.2f - 0.0108888885f) * -0.4f);
  EXPECT_FLOAT_EQ(r.vx[0], 0.05f);
  EXPECT_FLOAT_EQ(r.vz[0], 0.2f);
  EXPECT_EQ(r.sx[0], -800);
  EXPECT_EQ(r.frame, 2);
}

// --- The wall that bursts ------------------------------------------------------------------------------------------

TEST_F(StageObjects, TheWallBurstsIntoThirtyFourRubbleBurstsTipsOverAndGoes) {
  set({place(35, 57, 0, 0, 8)}, 1437);
  frame();
  EXPECT_EQ(liveRubble(), 0);
  at(1438);
  frame();
  EXPECT_EQ(liveRubble(), cl::kWallBurstCount) << "all 34 in one frame";
  EXPECT_EQ(slot(0).descriptor, Sob_Descriptor(36)) << "the burst wall";
  EXPECT_EQ(sounds(14), 1);
  EXPECT_TRUE(slot(0).flags & kSobAlwaysRun);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_TRUE(slot(0).flags & kSobHidden) << "tipped over";
  EXPECT_GE(slot(0).angles[0], 0x4000);
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(liveRubble(), 0) << "the wall steps its rubble until every record is free again";
  at(1462);
  frame();
  EXPECT_EQ(slot(0).active, 0u);
}

TEST_F(StageObjects, TheWallStartsOnlyTheBurstsThePoolHasRoomFor) {
  set({place(35, 57, 0, 0, 8)}, 1437);
  for (int i = 0; i < 10; ++i) Sob_RubbleSpawn(0, 5.0f, 0, 1.0f, 1);
  at(1438);
  frame();
  EXPECT_EQ(liveRubble(), kFallingParts);
}

// --- Damageable pieces ---------------------------------------------------------------------------------------------

TEST_F(StageObjects, ADamageablePieceShowsItsDamagedModelThenGoesWithDebris) {
  struct Case {
    uint8_t entry, kind, hp;
    int damagedDescriptor;  // after the hit that leaves 1
  } cases[] = {
      {11, 18, 2, 97},   // a first-stage car's piece
      {12, 67, 2, 98},   // a second-stage car's piece
      {10, 50, 2, 98},   // a piece of the harbour boat
      {11, 17, 3, 96},   // three hit points: the first hit only flashes
  };
  for (const Case& c : cases) {
    set({place(8, 79, 0, 0, 10, 1, cl::kPlaceAlwaysRun), place(c.kind, c.entry, 0, 0, 10, c.hp, cl::kPlaceAlwaysRun, 0)});
    slot(0).handler = Sob_InitInert;
    frame();
    const StageObjectDescriptor* intact = slot(1).descriptor;
    for (int h = c.hp; h > 1; --h) {
      hit(1);
      frame();
      ASSERT_EQ(slot(1).active, 1u) << int(c.entry);
      EXPECT_EQ(slot(1).descriptor, h - 1 == 1 ? Sob_Descriptor(c.damagedDescriptor) : intact)
          << "entry " << int(c.entry) << " hits left " << h - 1;
    }
    EXPECT_EQ(sounds(15), 1) << "the damage sound once";
    hit(1);
    frame();
    EXPECT_EQ(slot(1).active, 0u) << int(c.entry);
    EXPECT_EQ(sounds(14), 1);
    EXPECT_EQ(g_Effects.debris[0].frame, 1) << "debris where the piece was";
    gametest::g_services.calls.clear();
    std::memset(&g_Effects, 0, sizeof g_Effects);
  }
}

TEST_F(StageObjects, APieceOfAShotVehicleIsShotThroughItsBox) {
  // A first-stage car's bumper, its box at its offset on the car straddling the eye's
  // height straight ahead of the camera.
  const float carY = g_RailCamera.y - 0.325f;
  set({place(8, 79, 0, carY, 10, 1, cl::kPlaceAlwaysRun), place(19, 11, 0, carY, 10, 2, cl::kPlaceAlwaysRun, 0)});
  slot(0).handler = Sob_InitInert;
  frame();
  frame();
  const float* t = &slot(1).partMatrix[0].m[kMatrixT];
  ASSERT_NEAR(t[2], 8.14f, 0.01f);
  aim(0, 0, 0);
  frame();
  releaseGuns();
  ASSERT_TRUE(slot(1).flags & kSobHit) << "the piece took the shot";
  frame();
  EXPECT_EQ(slot(1).descriptor, Sob_Descriptor(98));
}

TEST_F(StageObjects, PiecesOfAJumpingVehicleTakeOneForcedHit) {
  struct Case {
    uint8_t entry, kind;
    int damaged;
  } cases[] = {{13, 19, 98}, {14, 66, 97}};
  for (const Case& c : cases) {
    set({place(15, 79, 0, 0, 10, 1, cl::kPlaceAlwaysRun), place(c.kind, c.entry, 0, 0, 10, 2, cl::kPlaceAlwaysRun, 0)});
    slot(0).handler = Sob_InitInert;
    frame();
    for (uint8_t step : {1, 2, 3}) {
      slot(0).step = step;
      frame();
    }
    EXPECT_NE(slot(1).descriptor, Sob_Descriptor(c.damaged)) << "no hit before the parent's step 4";
    slot(0).step = 4;
    frame();
    EXPECT_EQ(slot(1).descriptor, Sob_Descriptor(c.damaged)) << int(c.entry);
    EXPECT_EQ(slot(1).active, 1u);
    slot(0).step = 5;
    frame();
    EXPECT_EQ(slot(1).active, 1u) << "only the frame of step 4 forces a hit";
  }
}

// --- Third-stage props ------------------------------------------------------------------------------------------------

TEST_F(StageObjects, TheCartMovesTheCourseOnAndGoesAtIt) {
  set({place(33, 80, 0, 0, 8, 1, cl::kPlaceAlwaysRun)}, 1443);
  frame();
  EXPECT_FLOAT_EQ(slot(0).position[2], 8.0f) << "waits for its course position";
  at(1444);
  int frames = 0;
  while (g_RailCamera.coursePosition == 1444 && frames < 600) {
    frame();
    ++frames;
  }
  ASSERT_EQ(g_RailCamera.coursePosition, 1461) << "after " << frames << " frames";
  EXPECT_GT(slot(0).position[0], 3.45f);
  EXPECT_GT(slot(0).partAngles[1][1], 25599);
  frame();
  EXPECT_EQ(slot(0).active, 0u);
  EXPECT_EQ(slot(0).liveParts, 0u);
}

TEST_F(StageObjects, TheBlinkingLightIsHiddenTwoFramesInSix) {
  set({place(55, 37, 0, 1.0f, 8)}, 2539);
  frame();
  EXPECT_TRUE(slot(0).flags & kSobHidden) << "before its course position";
  at(2540);
  std::vector<bool> hidden;
  for (uint32_t f = 600; f < 612; ++f) {
    g_PlayFrames = f;
    frame();
    hidden.push_back((slot(0).flags & kSobHidden) != 0);
  }
  EXPECT_EQ(std::count(hidden.begin(), hidden.end(), true), 4);
  for (uint32_t f = 0; f < 12; ++f) EXPECT_EQ(hidden[f], (600 + f) % 6 < 2) << f;
  at(2576);
  frame();
  EXPECT_EQ(slot(0).active, 0u);
}

TEST_F(StageObjects, TheWobblingTargetDropsItsItemOnTheFifthHit) {
  set({place(42, 46, 0, 7.5f, 8)});
  Itm_Reset();
  for (int h = 1; h <= 4; ++h) {
    hit(0);
    frame();
    EXPECT_EQ(slot(0).step, h);
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(g_Items[0].kind, 0) << "no item after hit " << h;
  }
  hit(0);
  frame();
  EXPECT_EQ(g_Items[0].kind, 4);
  EXPECT_FLOAT_EQ(g_Items[0].x, 0.6f);
  int frames = 0;
  while (slot(0).active && frames < 400) {
    ++g_PlayFrames;
    frame();
    ++frames;
  }
  EXPECT_EQ(slot(0).active, 0u) << "it falls and goes at its third bounce";
  EXPECT_EQ(slot(0).bounces, 3);
  EXPECT_EQ(sounds(48), 1) << "the first bounce sounds";
}

TEST_F(StageObjects, CansAndBottlesScoreAtEveryHopStartAndNotDuringTheHop) {
  struct Case {
    uint8_t kind, entry;
    uint32_t points;
  } cases[] = {{40, 59, 1000}, {41, 81, 5000}};
  for (const Case& c : cases) {
    g_Player1.score = 0;
    set({place(c.kind, c.entry, 0, 1.0f, 8)});
    hit(0);
    frame();
    EXPECT_EQ(g_Player1.score, c.points) << int(c.entry);
    EXPECT_GT(slot(0).velocity[1], 0.0f) << "the hop";
    frame();
    hit(0);
    frame();
    EXPECT_EQ(g_Player1.score, c.points) << "a hit during the hop does not score";
    int frames = 0;
    while ((slot(0).flags & kSobAlwaysRun) && frames < 300) {
      frame();
      ++frames;
    }
    EXPECT_FLOAT_EQ(slot(0).position[1], 1.0f) << "back at rest where it started";
    hit(0);
    frame();
    EXPECT_EQ(g_Player1.score, 2 * c.points) << "shot again after it came to rest";
  }
}

TEST_F(StageObjects, TheBottleShowsItsCracksByTheHitsItTook) {
  set({place(41, 81, 0, 1.0f, 8)});
  EXPECT_EQ(slot(0).liveParts & 0x0F, 0x03u);
  const uint32_t after[] = {0x05, 0x05, 0x09, 0x09, 0x09};
  for (uint32_t parts : after) {
    hit(0);
    frame();
    for (int i = 0; i < 300 && (slot(0).flags & kSobAlwaysRun); ++i) frame();
    EXPECT_EQ(slot(0).liveParts, parts);
  }
  hit(0);  // the sixth: one of parts 4-7 by the frame count
  frame();
  EXPECT_EQ(slot(0).liveParts & 0x0F, 0x09u);
  EXPECT_EQ(slot(0).liveParts >> 4, 1u << (slot(0).step % 4));
}

TEST_F(StageObjects, TheHarbourBoatSignalsItsBarrelsWhichBlowUp) {
  set({place(32, 5, 0, -6.0f, 12, 1, cl::kPlaceAlwaysRun), place(3, 28, 1.0f, -6.0f, 12, 1, cl::kPlaceAlwaysRun),
       place(3, 28, -1.0f, -6.0f, 12, 25, cl::kPlaceAlwaysRun)},
      569);
  frame();
  EXPECT_TRUE(slot(0).flags & kSobHidden) << "the boat waits for course 570";
  at(570);
  int frame40 = -1;
  for (int f = 0; f < 70; ++f) {
    frame();
    if (slot(0).shotProof == 2 && frame40 < 0) frame40 = f;
  }
  EXPECT_EQ(frame40, 40);
  EXPECT_EQ(slot(0).shotProof, 3);
  EXPECT_EQ(slot(0).handler, Sob_Idle) << "the boat comes to rest";
  EXPECT_NE(slot(1).fireballState, 0) << "one hit point: blown up in the first signalled frame";
  EXPECT_EQ(slot(2).hitPoints, 5) << "each of the 20 signalled frames takes one";
  EXPECT_EQ(slot(2).fireballState, 0);
  EXPECT_NE(slot(0).angles[1], 0) << "it swerved";
}

TEST_F(StageObjects, CourseGatedPropsShowAndGoAtTheirCoursePositions) {
  struct Case {
    uint8_t kind, entry;
    uint16_t hiddenAt, shownAt, goneAt;  // goneAt 0: stays
    uint8_t flags;
  } cases[] = {
      {39, 16, 2104, 2105, 2497, 0},                  // the office door
      {39, 17, 2104, 2105, 2497, 0},                  // the stair door
      {45, 71, 2378, 2379, 2542, 0},                  // the turning panel
      {44, 64, 2534, 2535, 0, 0},                     // the fan
      {54, 67, 2899, 2900, 0, 0},                     // the roof's sliding doors
      {57, 45, 2908, 2909, 3064, 0},                  // the light panel
      {78, 58, 2049, 2050, 0, 0},                     // the double door
      {55, 37, 2539, 2540, 2576, 0},                  // the blinking light (on a frame it shows)
      {56, 39, 0, 2700, 2811, cl::kPlaceAlwaysRun},   // the lift's floor counter
  };
  for (const Case& c : cases) {
    set({place(c.kind, c.entry, 0, 1.0f, 8, 1, c.flags)}, c.hiddenAt);
    g_PlayFrames = 5;
    frame();
    if (c.hiddenAt) {
      EXPECT_TRUE(slot(0).flags & kSobHidden) << "entry " << int(c.entry) << " at " << c.hiddenAt;
    }
    at(c.shownAt);
    frame();
    EXPECT_FALSE(slot(0).flags & kSobHidden) << "entry " << int(c.entry) << " at " << c.shownAt;
    EXPECT_EQ(slot(0).active, 1u);
    if (c.goneAt) {
      at(c.goneAt);
      frame();
      EXPECT_EQ(slot(0).active, 0u) << "entry " << int(c.entry) << " at " << c.goneAt;
    }
  }
}

TEST_F(StageObjects, TheOfficeDoorOpensShutsAndOpensAgainByTheCourse) {
  set({place(39, 16, 0, 0, 8)}, 2200);
  const int16_t closed = slot(0).angles[1];
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(slot(0).angles[1], closed) << "shut before course 2318";
  at(2318);
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(slot(0).angles[1], static_cast<int16_t>(closed + 28 * 1024)) << "28 frames of +1024, then it waits";
  at(2319);
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(slot(0).angles[1], closed) << "and turns back";
  at(2415);
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(slot(0).angles[1], static_cast<int16_t>(closed + 28 * 1024));
}

TEST_F(StageObjects, TheFanCyclesItsEightFramesEightFramesEach) {
  set({place(44, 64, 0, 1.0f, 8)}, 2535);
  std::vector<const StageObjectDescriptor*> seen;
  for (int i = 0; i < 64; ++i) {
    frame();
    seen.push_back(slot(0).descriptor);
  }
  for (int i = 0; i < 64; ++i) EXPECT_EQ(seen[i], Sob_Descriptor(cl::kFanDescriptorFirst + i / 8)) << i;
}

TEST_F(StageObjects, TheHangingSignSwingsHalfATurnAndRests) {
  set({place(43, 15, 0, 3.2f, 8)});
  EXPECT_EQ(slot(0).angles[2], static_cast<int16_t>(0x8000));
  hit(0);
  frame();
  EXPECT_EQ(slot(0).angles[2], -31768) << "the first step of the swing";
  EXPECT_EQ(sounds(15), 1);
  EXPECT_EQ(g_Effects.debris[0].frame, 1);
  for (int i = 0; i < 15; ++i) frame();
  EXPECT_EQ(slot(0).angles[2], -32768) << "the last step";
  frame();
  EXPECT_EQ(slot(0).angles[2], static_cast<int16_t>(0x8000)) << "at rest";
}

TEST_F(StageObjects, TheLiftCounterShowsTheFloorTheCameraHasRisenTo) {
  struct Case {
    float cameraY;
    uint32_t parts;
    float digitX;
  } cases[] = {
      {1.9f, 0x0F, -0.667f},                           // below the first floor: 0
      {7.48f + 5.0f / 0.13079667f, 0x17, -0.667f + 0.7f},  // the fifth floor: the digit part
      {7.48f + 10.2f / 0.13079667f, 0x27, -0.667f + 1.4f}, // the tenth
  };
  for (const Case& c : cases) {
    set({place(56, 39, 0, 0, 8, 1, cl::kPlaceAlwaysRun)}, 2700);
    g_RailCamera.y = c.cameraY;
    frame();
    EXPECT_EQ(slot(0).liveParts, c.parts) << c.cameraY;
    EXPECT_NEAR(slot(0).partOffset[3][0], c.digitX, 0.001f) << c.cameraY;
    EXPECT_FLOAT_EQ(slot(0).position[1], c.cameraY - 1.55f);
  }
}

TEST_F(StageObjects, TheThrownCarJumpsOnTheTanksBlastAndItsPiecesTakeNoShot) {
  g_GameRecord.stage = 1;
  std::vector<cl::StageObjectPlacement> list = {place(76, 8, 0, 0, 12, 1, cl::kPlaceAlwaysRun),
                                                place(66, 14, 0, 0, 12, 2, cl::kPlaceAlwaysRun, 0)};
  while (list.size() < 10) list.push_back(place(2, 30, 3.0f, 0, 12));
  list.push_back(place(4, 26, 4.0f, 0, 12, 7));  // slot 10, the tank only blasts set off
  set(list, 1764);
  ASSERT_EQ(slot(10).kind, 4);
  g_BlastSpheres[10].radius = 2.29f;
  frame();
  EXPECT_EQ(slot(0).step, 0) << "a blast below 2.3 leaves it";
  EXPECT_EQ(slot(0).position[1], 0.0f);
  g_BlastSpheres[10].radius = 2.3f;
  frame();
  EXPECT_EQ(slot(0).step, 1) << "it jumps";
  EXPECT_EQ(sounds(23), 1);
  const StageObjectDescriptor* intact = slot(1).descriptor;
  frame();
  frame();
  EXPECT_EQ(slot(1).descriptor, intact);
  frame();
  EXPECT_EQ(slot(0).step, 4);
  EXPECT_EQ(slot(1).descriptor, Sob_Descriptor(97)) << "three frames after the jump, without a shot";
  EXPECT_GT(slot(0).position[1], 0.0f);
  int frames = 0;
  while (slot(0).bounces < 2 && frames < 300) {
    frame();
    ++frames;
  }
  EXPECT_EQ(slot(0).bounces, 2);
  at(1864);
  frame();
  EXPECT_EQ(slot(0).active, 1u) << "settled until the course passes 1864";
  at(1865);
  frame();
  EXPECT_EQ(slot(0).active, 0u);
}

// --- Second-stage props -----------------------------------------------------------------------------------------------

TEST_F(StageObjects, ThePylonFallsAfterTheTankHasBurnedAndGoesWhenTheExplosionsEnd) {
  set({place(94, 6, 0, 0, 30), place(4, 93, 3.0f, 0, 30, 1, cl::kPlaceAlwaysRun),
       place(61, 91, -3.0f, 0, 30, 1, cl::kPlaceAlwaysRun)});
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(slot(2).step, 0) << "stands while the tank is whole";
  // The tank burns: its fireball running for 19 frames, then 20.
  slot(1).fireballState = kBlastGrowing;
  slot(1).handler = Sob_Idle;
  slot(1).timer = 19;
  frame();
  EXPECT_EQ(slot(2).step, 0);
  slot(1).timer = 20;
  frame();
  frame();
  EXPECT_GT(slot(2).step, 0) << "it falls";
  int frames = 0;
  while (!(slot(2).flags & kSobHidden) && frames < 200) {
    frame();
    ++frames;
  }
  EXPECT_TRUE(slot(2).flags & kSobHidden) << "down at the end of its path";
  EXPECT_EQ(slot(2).descriptor, Sob_Descriptor(85));
  EXPECT_EQ(sounds(52), 1);
  EXPECT_GE(sounds(23), 1);
  while (slot(2).active && frames < 600) {
    frame();
    ++frames;
  }
  EXPECT_EQ(slot(2).active, 0u);
  EXPECT_TRUE(Efx_Explosion2Idle()) << "removed only once no second explosion is live";
}

}  // namespace

namespace {

// Every object model lies in the stage sets' room for objects, before the city's
// numbers: a model numbered past it would draw a piece of the city instead.
TEST(StageObjectContent, EveryDescriptorsModelsLieBeforeTheCity) {
  const cl::ObjectTables& t = cl::defaultObjectTables();
  for (int d = 0; d < cl::kObjectDescriptors; ++d) {
    const cl::StageObjectDescriptor& desc = t.descriptors[d];
    ASSERT_NE(desc.models, nullptr) << d;
    for (int p = 0; desc.models[p] != cl::kObjectModelEnd; ++p) {
      EXPECT_GE(desc.models[p], cl::kSetModelBase) << "descriptor " << d << " part " << p;
      EXPECT_LT(desc.models[p], cl::kCityModelFirst) << "descriptor " << d << " part " << p;
    }
  }
  const cl::ClimaxArt& a = *cl::g_ClimaxArt;
  for (uint16_t m : a.bossSceneBackdrop) EXPECT_LT(m, cl::kCityModelFirst);
  for (uint16_t m : a.carParts) EXPECT_LT(m, cl::kCityModelFirst);
  EXPECT_EQ(cl::objectSetModels(2).size(), cl::kCityModelFirst - cl::kSetModelBase);
}

// Each stage's model set as the data set writes it (the objects, the stage's bosses,
// the city) fits the rooms the game reads it into: a file past its room is not read,
// and the stage then draws nothing of its set.
TEST(StageObjectContent, EveryStagesModelSetFitsTheLoadersRooms) {
  constexpr size_t kSetFileRoom = 0x40000;  // the loader's buffer of each of ATTR, POIN, POLY
  for (int stage = 0; stage < cl::kStagePaths; ++stage) {
    std::vector<cl::Model> set = cl::objectSetModels(stage);
    cl::addBossModels(stage, set);
    const cl::City city = cl::stageCity(stage);
    set.insert(set.end(), city.models.begin(), city.models.end());
    const cl::ModelSetFiles f = cl::writeModelSet(set);
    EXPECT_LE(f.pd.size(), kModelRoomSetBytes) << "stage " << stage;
    EXPECT_LE(f.attr.size(), kSetFileRoom) << "stage " << stage;
    EXPECT_LE(f.poin.size(), kSetFileRoom) << "stage " << stage;
    EXPECT_LE(f.poly.size(), kSetFileRoom) << "stage " << stage;
    // Room to spare for the models still to come (the bosses' own, the cut-scenes').
    EXPECT_LE(f.poin.size(), kSetFileRoom * 9 / 10) << "stage " << stage;
  }
}

// The scenery records that the second stage's props change (the felled pylon, the
// sliding gate, the passing tram) are the props' own pieces, ahead of the city's
// buildings and lamps in their lists: hidden until a prop's word shows them, shown
// until a word of 128 takes them away; the tram's kerbs show until it passes over them.
// The boat's list 48 lies past the stage's 44 lists (the mode table's 44 rows).
TEST(StageObjectContent, TheSecondStagesPropsChangeTheirOwnSceneryRecords) {
  const cl::City city = cl::stageCity(1);
  const cl::City plain = cl::buildCity(cl::stagePath(1), cl::kCitySeeds[1], cl::stageListStarts(1));
  const uint32_t firstProp = cl::kCityModelBase + static_cast<uint32_t>(plain.models.size());
  ASSERT_GT(city.models.size(), plain.models.size());
  EXPECT_EQ(city.scenery.size(), static_cast<size_t>(cl::kSecondStageLists));
  struct Write {
    const char* by;
    size_t list, first, count;
    uint16_t word;
  } writes[] = {
      {"pylon", 0, 0, 4, 32},  {"pylon", 0, 4, 3, 1},  {"pylon", 2, 0, 2, 32},  {"pylon", 2, 2, 4, 256},
      {"pylon", 2, 6, 1, 128}, {"pylon", 4, 0, 2, 32}, {"pylon", 4, 2, 4, 512}, {"pylon", 6, 0, 4, 16},
      {"gate", 0, 7, 1, 128},  {"gate", 2, 7, 3, 32},  {"gate", 2, 10, 3, 34},  {"tram", 0, 8, 9, 128},
  };
  for (const Write& w : writes) {
    for (size_t r = w.first; r < w.first + w.count; ++r) {
      SCOPED_TRACE(std::string(w.by) + " list " + std::to_string(w.list) + " record " + std::to_string(r));
      ASSERT_LT(r, city.scenery[w.list].models.size());
      const cl::SceneryModel& m = city.scenery[w.list].models[r];
      EXPECT_GE(m.number, firstProp) << "a piece of the prop, not of the city";
      const bool hidden = (m.flags & 0x80) != 0;
      EXPECT_EQ(hidden, w.word != 128) << "word " << w.word;
    }
  }
}

// The boss scene's list follows the third stage's last set, and the climax set holds
// the car and SKAR's body in the slots the bosses and the extra drawing read.
TEST(StageObjectContent, TheThirdStageEndsWithTheClimaxAndTheBossScene) {
  const cl::ObjectSets& s = cl::defaultObjectTables().stages[2];
  int positions = 0;
  while (s.positions[positions] >= 0) ++positions;
  ASSERT_EQ(s.listCount, positions + 1);
  EXPECT_EQ(s.positions[positions - 1], 2623);
  const cl::StageObjectPlacement* climax = s.lists[positions - 1];
  EXPECT_EQ(climax[0].behaviour, 9);
  EXPECT_EQ(climax[1].behaviour, 56);
  EXPECT_EQ(climax[7].behaviour, 67) << "the doors the roof's props wait on";
  EXPECT_EQ(climax[5].parent, 4) << "the beacon on the light panel";
  const cl::StageObjectPlacement* scene = s.lists[positions];
  EXPECT_EQ(scene[0].kind, 59);
  EXPECT_EQ(scene[0].behaviour, 53);
  EXPECT_EQ(scene[1].kind, cl::kPlacementEnd);
}

// Every person the spawn tables put on a stage object stands on a slot of the set that
// is placed when his scene begins (the last set at or before its stop), and that slot
// holds an object that carries a linked actor; the second stage's lift, gunner's boat
// and jeep each get one rider, in the scene of the stop they wait at.
TEST(StageObjectContent, EveryRiderIsLinkedToAVehicleOfTheSetOfHisScene) {
  const int16_t* const stops[4] = {Rail_StopTable(0), Rail_StopTable(1), Rail_StopTable(2), Rail_StopTable(3)};
  const cl::SpawnTables* spawn = cl::stageSpawnTables(stops);
  const cl::ObjectTables& objects = cl::defaultObjectTables();
  // The behaviours that move a linked actor with them: GORM's platform, the lift, the
  // gunner's boat, the jeep, BOSS's car, SKAR's body.
  const std::vector<uint8_t> carriers = {3, 34, 35, 70, 9, 56};
  const cl::RiderSeat* seats[3] = {&cl::kLiftSeat, &cl::kGunnerBoatSeat, &cl::kJeepSeat};
  int riders[3] = {};
  for (int stage = 0; stage < 3; ++stage) {
    const cl::ObjectSets& sets = objects.stages[stage];
    for (const cl::SpawnScene* const* area = spawn->stages[stage]; *area; ++area) {
      for (const cl::SpawnScene* scene = *area; scene->entries; ++scene) {
        int set = -1;
        for (int i = 0; sets.positions[i] >= 0; ++i) {
          if (sets.positions[i] <= scene->startKeyframe) set = i;
        }
        for (const cl::SpawnEntry* e = scene->entries; e->kind != 0xFF; ++e) {
          if (e->stageObject == 255) continue;
          SCOPED_TRACE(testing::Message() << "stage " << stage << " scene at " << scene->startKeyframe << " entry "
                                          << (e - scene->entries));
          ASSERT_GE(set, 0);
          const cl::StageObjectPlacement* list = sets.lists[set];
          int count = 0;
          while (list[count].kind != cl::kPlacementEnd) ++count;
          ASSERT_LT(e->stageObject, count) << "a slot of the set placed at " << sets.positions[set];
          const cl::StageObjectPlacement& vehicle = list[e->stageObject];
          EXPECT_NE(std::find(carriers.begin(), carriers.end(), vehicle.behaviour), carriers.end())
              << "behaviour " << int(vehicle.behaviour) << " carries no one";
          for (int k = 0; k < 3; ++k) {
            const cl::RiderSeat& seat = *seats[k];
            if (stage != 1 || sets.positions[set] != seat.setPosition || e->stageObject != seat.slot) continue;
            ++riders[k];
            EXPECT_EQ(scene->startKeyframe, seat.stop);
            EXPECT_EQ(vehicle.kind, seat.kind);
            EXPECT_EQ(e->wave, 1) << "he comes with his scene's first wave";
            EXPECT_EQ(e->kind, 0x01);
            EXPECT_EQ(e->position[1], seat.seat[1]) << "his place is his seat on the vehicle";
          }
        }
      }
    }
  }
  EXPECT_EQ(riders[0], 1) << "the lift";
  EXPECT_EQ(riders[1], 1) << "the gunner's boat";
  EXPECT_EQ(riders[2], 1) << "the jeep";
}

}  // namespace

namespace {

// The third stage's rolled texture: the set whose invisible object rolls texture 818
// (behaviour 40, from course 1670 to 1779) stands a model that wears it, the stage's
// texture set holds it in the form the roll needs, and the camera riding that stretch
// of the course sees the model (the view test takes the object's origin within a
// narrow cone of the heading, so a model placed too near the path or too far to the
// side is never drawn while its texture rolls).
TEST_F(StageObjects, TheThirdStagesRolledTextureIsWornByAConveyorTheCameraSeesWhileItRolls) {
  const cl::ObjectSets& sets = cl::defaultObjectTables().stages[2];
  const std::vector<cl::Model> models = cl::objectSetModels(2);
  auto wears818 = [&](uint8_t kind) {
    const cl::StageObjectDescriptor& d = cl::defaultObjectTables().descriptors[kind];
    for (const uint16_t* m = d.models; m && *m != cl::kObjectModelEnd; ++m) {
      if (*m < cl::kSetModelBase || *m - cl::kSetModelBase >= models.size()) continue;
      for (const cl::Polygon& p : models[*m - cl::kSetModelBase].polygons) {
        if ((p.control & 0xF) == cl::kTexturedControl && p.texture == cl::kConveyorBeltTexture) return true;
      }
    }
    return false;
  };
  int rollers = 0;
  std::vector<cl::StageObjectPlacement> wearers;
  for (int s = 0; s < sets.listCount && sets.positions[s] >= 0; ++s) {
    bool rolls = false;
    for (const cl::StageObjectPlacement* p = sets.lists[s]; p->kind != cl::kPlacementEnd; ++p) {
      if (p->behaviour == 40) rolls = true;
      if (wears818(p->kind)) {
        EXPECT_EQ(sets.positions[s], 1554) << "worn in the set that rolls it";
        wearers.push_back(*p);
      }
    }
    if (rolls) {
      ++rollers;
      EXPECT_EQ(sets.positions[s], 1554);
    }
  }
  EXPECT_EQ(rollers, 1);
  ASSERT_EQ(wearers.size(), 1u) << "one conveyor wears the rolled texture";
  EXPECT_EQ(wearers[0].kind, cl::kConveyorKind);

  // The stage's set holds it once, 64 x 48: the roll of 2 rows a frame wraps at 48, and
  // the cleats' spacing divides 48, so the belt comes round without a jump.
  int held = 0;
  for (const cl::SpriteTexture& t : cl::stageTextures(2)) {
    if (t.number != cl::kConveyorBeltTexture) continue;
    ++held;
    EXPECT_EQ(t.width, cl::kScrollTextureWidth);
    EXPECT_EQ(t.height, 48);
    EXPECT_EQ(t.height % cl::kConveyorCleatRows, 0);
  }
  EXPECT_EQ(held, 1);

  // Ridden along the third stage's path from 1670 to 1779, the camera has the conveyor
  // in view for a good part of the roll.
  const std::vector<cl::CameraKey> path = cl::stagePath(2);
  StageObject belt{};
  Sob_Create(&belt, &wearers[0]);
  int seen = 0;
  for (uint16_t c = 1670; c <= 1779; ++c) {
    const cl::CameraKey& k = path[c];
    g_RailCamera.x = k.x, g_RailCamera.y = k.y, g_RailCamera.z = k.z;
    g_RailCamera.yaw = k.yaw, g_RailCamera.pitch = k.pitch;
    applyView();
    belt.flags = 0;
    Sob_ViewTest(&belt);
    seen += (belt.flags & kSobInView) ? 1 : 0;
  }
  EXPECT_GE(seen, 40) << "frames of the roll with the conveyor in view";
}

}  // namespace
