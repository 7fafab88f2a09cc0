// The stage objects: sets placed by course position, the view test, the shot tests and
// the one object that takes a shot, the blast chain, the destruction of an explosive
// and of a crate, the hop, the window that breaks, and the escape helicopter that ends
// the first stage. The objects use this build's descriptors; the sets are the test's.
#include <gtest/gtest.h>

#include <vector>

#include "content/lorvantis/object_data.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/object_steps.h"
#include "lorvantis/game/objects.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/system.h"
#include "tests/lorvantis/game/actor_fixture.h"

using namespace lorv;
namespace cl = content::lorvantis;

namespace {

// Fields not set here stay zero. The tests' targets lie along positive z, ahead of the camera.
cl::StageObjectPlacement place(uint8_t kind, uint8_t behaviour, float x, float y, float z, uint8_t hp = 1,
                               uint8_t flags = 0) {
  cl::StageObjectPlacement p{};
  p.kind = kind;
  p.parent = 255;
  p.hitPoints = hp;
  p.placementFlags = flags;
  p.position[0] = x, p.position[1] = y, p.position[2] = z;
  p.behaviour = behaviour;
  return p;
}
// The step that places a set reads up to this kind, so a list needs it even when it holds no
// objects.
cl::StageObjectPlacement endOfList() { return place(cl::kPlacementEnd, 0, 0, 0, 0); }

// Runs the stage objects on sets the test writes itself. A test calls sets, picks the course
// position with at, then steps with frame; a shot marks its object in one frame and the object's
// own step acts on it in the next, which is why most tests run a frame after releasing the guns.
class Objects : public gametest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    // Only the descriptors are taken over, so the sole sets are those a test gives to stage 0.
    tables_.descriptors = cl::defaultObjectTables().descriptors;
    g_ObjectTables_ = cl::g_ObjectTables;
    // The global points into this fixture from here on; TearDown has to put the old tables back
    // before the fixture is destroyed.
    cl::g_ObjectTables = &tables_;
    Sob_Reset();
  }
  void TearDown() override { cl::g_ObjectTables = g_ObjectTables_; }
  // Stage 0's sets: each list at its course position.
  void sets(std::vector<int32_t> positions, std::vector<std::vector<cl::StageObjectPlacement>> lists) {
    positions_ = std::move(positions);
    // The position list ends with -1.
    positions_.push_back(-1);
    lists_ = std::move(lists);
    pointers_.clear();
    for (auto& l : lists_) {
      // The end marker goes in before data() is taken, since push_back may move the list and leave
      // the pointer stale.
      l.push_back(endOfList());
      pointers_.push_back(l.data());
    }
    // The table refers to the member vectors without copying them, so they must stay unchanged
    // until the next call.
    tables_.stages[0] = cl::ObjectSets{positions_.data(), pointers_.data(), static_cast<int>(pointers_.size())};
  }
  void at(uint16_t course) { g_RailCamera.coursePosition = course; }
  // One play frame of the objects.
  int32_t frame() {
    // Objects are placed before the update, so a new set already runs in the frame that places it.
    // The result is the number of objects that ran.
    applyView();
    Sob_PlaceSets();
    return Sob_UpdateAll();
  }
  StageObject& slot(int i) { return g_StageObjects[i]; }

  cl::ObjectTables tables_{};
  const cl::ObjectTables* g_ObjectTables_ = nullptr;
  std::vector<int32_t> positions_;
  std::vector<std::vector<cl::StageObjectPlacement>> lists_;
  std::vector<const cl::StageObjectPlacement*> pointers_;
};

TEST_F(Objects, SetsArePlacedAtTheirCoursePositionsAndReplaceTheLastSet) {
  sets({0, 10, 20}, {{place(2, 30, 0, 0, 8), place(2, 30, 1, 0, 9), place(0, 24, -1, 0, 9)},
                     {place(5, 82, 0, 0, 8)},
                     {}});
  at(0);
  frame();
  EXPECT_EQ(g_ObjectCount, 3);
  // The index names the next set to place, not the one in use.
  EXPECT_EQ(g_ObjectSetIndex, 1);
  EXPECT_EQ(slot(2).kind, 0);
  EXPECT_EQ(slot(2).liveParts, 1u) << "an explosive shows its intact model alone";
  EXPECT_EQ(slot(2).blastPart, slot(2).partCount - 1);
  EXPECT_EQ(slot(0).liveParts, 1u) << "a can shows only its intact model";
  EXPECT_EQ(slot(1).slot, 1);
  at(5);
  frame();
  EXPECT_EQ(g_ObjectSetIndex, 1) << "nothing between the positions";
  at(10);
  frame();
  EXPECT_EQ(g_ObjectCount, 1);
  EXPECT_EQ(slot(0).kind, 5);
  EXPECT_EQ(slot(1).active, 0u) << "the new set replaces every object of the last one";
  EXPECT_EQ(slot(2).active, 0u);
  at(20);
  frame();
  EXPECT_EQ(g_ObjectCount, 0) << "an empty set clears every slot";
  EXPECT_EQ(slot(0).active, 0u);
}

TEST_F(Objects, ACoursePositionJumpedOverNeverPlacesThatSetNorAnyLater) {
  sets({0, 10, 20}, {{place(2, 30, 0, 0, 8)}, {place(5, 82, 0, 0, 8)}, {place(0, 24, 0, 0, 8)}});
  at(0);
  frame();
  // Position 10 is skipped. At 20 the third set's own position comes up, but the index still waits
  // for the second set, so nothing is placed.
  for (uint16_t c : {9, 11, 20, 21}) {
    at(c);
    frame();
  }
  EXPECT_EQ(g_ObjectSetIndex, 1);
  EXPECT_EQ(slot(0).kind, 2) << "the first set stays";
}

TEST_F(Objects, TheViewTestCullsByDirectionAndHeight) {
  struct Case {
    float x, y, z;
    uint8_t flags;
    bool inView;
  } cases[] = {
      {0, 0, 10, 0, true},                                   // ahead
      {0, 0, -10, 0, false},                                 // behind
      {30, 0, 2, 0, false},                                  // far to the side
      {0, -40, 3, 0, false},                                 // below the view
      {0, -40, 3, cl::kPlaceNoVerticalTest, true},           // below, without the height test
      {0, 0, -10, cl::kPlaceAlwaysRun, false},               // always run: the bit is left alone
  };
  for (const Case& c : cases) {
    sets({0}, {{place(2, 62, c.x, c.y, c.z, 1, c.flags)}});
    // Takes the set index back to 0; without it the set at position 0 would not be placed again
    // for the next case.
    Sob_Reset();
    at(0);
    frame();
    EXPECT_EQ((slot(0).flags & kSobInView) != 0, c.inView) << c.x << " " << c.y << " " << c.z;
  }
}

TEST_F(Objects, OutOfViewObjectsDoNotRunUnlessAlwaysRun) {
  sets({0}, {{place(2, 62, 0, 0, -10), place(2, 62, 0, 0, -10, 1, cl::kPlaceAlwaysRun), place(2, 62, 0, 0, 10)}});
  at(0);
  // Two of the three run: the one behind the camera with the always-run flag and the one ahead.
  EXPECT_EQ(frame(), 2);
  EXPECT_EQ(slot(0).handler, StageObjectBehaviours[62]) << "the entry has not run out of view";
  EXPECT_EQ(slot(1).handler, Sob_Idle);
}

TEST_F(Objects, OnlyTheNearestObjectHitTakesTheShotOutsideTraining) {
  // Two cans in the line of the shot, the farther in the lower slot; both are tested
  // by their idle step in the second frame.
  sets({0}, {{place(2, 30, 0, 1.75f, 12), place(2, 30, 0, 1.75f, 8)}});
  at(0);
  frame();
  aim(0, 0, 0);
  frame();
  // Slot 1 stands at z 8 and slot 0 at z 12, so distance decides and not the order of the slots.
  EXPECT_EQ(g_SobNearestHit, 1);
  EXPECT_FALSE(slot(0).flags & kSobHit);
  EXPECT_TRUE(slot(1).flags & kSobHit);
  EXPECT_EQ(slot(1).shooter, 1);
  EXPECT_FALSE(slot(0).flags & kSobCandidate) << "the candidate bits are cleared";
  // In training every candidate takes the shot.
  Sob_Reset();
  g_SystemMode = kSysTraining;
  at(0);
  // The guns are still held from above. The first frame places the cans and runs their entry, the
  // second runs the idle step that tests the shot.
  frame();
  frame();
  EXPECT_TRUE(slot(0).flags & kSobHit);
  EXPECT_TRUE(slot(1).flags & kSobHit);
}

TEST_F(Objects, PlayerOneHitsFirstAndPlayerTwoIsNotTested) {
  sets({0}, {{place(2, 30, 0, 1.75f, 8)}});
  struct Case {
    bool one, two;
    uint8_t shooter;
  } cases[] = {{true, true, 1}, {false, true, 2}, {true, false, 1}};
  for (const Case& c : cases) {
    Sob_Reset();
    // An aim lasts until released, so the guns of the last case would otherwise shoot in this one.
    releaseGuns();
    at(0);
    frame();
    if (c.one) aim(0, 0, 0);
    if (c.two) aim(1, 0, 0);
    frame();
    EXPECT_EQ(slot(0).shooter, c.shooter) << c.one << c.two;
    EXPECT_TRUE(slot(0).flags & kSobHit);
  }
}

TEST_F(Objects, AnExplosiveBlowsUpBurnsAndLeavesItsWreck) {
  // Placed with no hit points: the first hit takes it to -1.
  sets({0}, {{place(0, 24, 0, 1.45f, 8, 0, 3)}});
  at(0);
  frame();
  aim(0, 0, 0);
  frame();
  releaseGuns();
  ASSERT_TRUE(slot(0).flags & kSobHit);
  // The hit marked in the last frame is taken here: 0 hit points become -1 and the blast starts.
  // The object now runs always, so the explosion goes on even out of view.
  frame();
  EXPECT_EQ(slot(0).hitPoints, -1);
  EXPECT_EQ(slot(0).handler, Sob_ExplosiveBlowUp);
  EXPECT_EQ(g_BlastCount, 1);
  EXPECT_EQ(slot(0).fireballState, kBlastGrowing);
  EXPECT_TRUE(slot(0).flags & kSobAlwaysRun);
  frame();
  EXPECT_EQ(slot(0).handler, Sob_ExplosiveBurn);
  // Bits 1 to 9 are set and bit 0, the intact model, is clear.
  EXPECT_EQ(slot(0).liveParts, 0x3FEu) << "every part but the intact model";
  EXPECT_EQ(slot(0).itemKind, 0) << "the item dropped";
  float biggest = 0;
  // The largest radius is kept along the way because the sphere is back at 0 once the burning
  // ends.
  for (int i = 0; i < 130 && slot(0).handler == Sob_ExplosiveBurn; ++i) {
    frame();
    if (g_BlastSpheres[0].radius > biggest) biggest = g_BlastSpheres[0].radius;
  }
  EXPECT_GT(biggest, 1.0f) << "the blast grew with the ring";
  // Only bit 2, the part that stays as the wreck.
  EXPECT_EQ(slot(0).liveParts, 4u) << "the wreck alone";
  EXPECT_FALSE(slot(0).flags & kSobAlwaysRun);
  EXPECT_EQ(g_BlastCount, 0);
  EXPECT_EQ(g_BlastSpheres[0].radius, 0.0f);
  frame();
  EXPECT_EQ(slot(0).handler, Sob_Idle);
  EXPECT_EQ(slot(0).active, 1u);
}

TEST_F(Objects, ABlastSetsOffTheExplosivesAroundItWithoutAShot) {
  // The second stands 1.2 to the side, within reach of the blast; the third is 22 farther back.
  // The guns are released after one frame, so only the blast can set off the others.
  sets({0}, {{place(0, 24, 0, 1.45f, 8), place(0, 24, 1.2f, 1.45f, 8), place(0, 24, 0, 1.45f, 30)}});
  at(0);
  frame();
  aim(0, 0, 0);
  frame();
  releaseGuns();
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_NE(slot(0).handler, Sob_ExplosiveStep);
  EXPECT_NE(slot(1).handler, Sob_ExplosiveStep) << "the neighbour caught the blast";
  EXPECT_EQ(slot(2).handler, Sob_ExplosiveStep) << "the far one did not";
}

TEST_F(Objects, ACrateBreaksAfterItsHitPointsAndTheBoardsFall) {
  sets({0}, {{place(5, 82, 0, 1.5f, 8, 2)}});
  at(0);
  frame();
  // One hit takes two frames, one to mark it and one to take it off the hit points. Two rounds use
  // up both points.
  for (int hit = 0; hit < 2; ++hit) {
    aim(0, 0, 0);
    frame();
    releaseGuns();
    frame();
  }
  EXPECT_TRUE(slot(0).flags & kSobAlwaysRun);
  for (int i = 0; i < 3 && slot(0).handler != Sob_CrateBurn; ++i) frame();
  ASSERT_EQ(slot(0).handler, Sob_CrateBurn);
  const float start = slot(0).partOffset[3][1];
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_NE(slot(0).partOffset[3][1], start) << "the boards fly";
  for (int i = 0; i < 130; ++i) frame();
  EXPECT_EQ(slot(0).liveParts, 4u);
  EXPECT_FALSE(slot(0).flags & kSobAlwaysRun);
}

TEST_F(Objects, ACrateThatOnlyEnemiesBreakIgnoresShots) {
  sets({0}, {{place(5, 84, 0, 1.5f, 8)}});
  at(0);
  frame();
  // Six shots against a single hit point: a crate that took them would have left its step long
  // before.
  for (int i = 0; i < 6; ++i) {
    aim(0, 0, 0);
    frame();
    releaseGuns();
    frame();
  }
  EXPECT_EQ(slot(0).handler, Sob_TouchAndShotStep);
  // An enemy walks into it.
  g_Actors[0].active = 1;
  // The enemy's root is put exactly on the crate, so the touch test must find it.
  for (int a = 0; a < 3; ++a) g_Actors[0].rootPosition[a] = slot(0).position[a];
  frame();
  frame();
  EXPECT_NE(slot(0).handler, Sob_TouchAndShotStep);
}

TEST_F(Objects, AHitCanHopsAndAHitDuringTheHopDoesNotRestartIt) {
  sets({0}, {{place(2, 30, 0, 1.75f, 8)}});
  at(0);
  frame();
  aim(0, 0, 0);
  frame();
  releaseGuns();
  frame();  // the hop starts
  frame();
  // By now the can has passed from the start of the hop into Sob_HopFall and is above its resting
  // height of 1.75.
  frame();
  ASSERT_EQ(slot(0).handler, Sob_HopFall);
  const float risen = slot(0).position[1];
  EXPECT_GT(risen, 1.75f);
  aim(0, 0, 0);
  frame();
  releaseGuns();
  frame();
  EXPECT_EQ(slot(0).handler, Sob_HopFall);
  EXPECT_EQ(slot(0).bounces, 0) << "the hop goes on";
  for (int i = 0; i < 200 && slot(0).handler == Sob_HopFall; ++i) frame();
  EXPECT_EQ(slot(0).handler, Sob_HopIdle);
  EXPECT_EQ(slot(0).liveParts, 1u);
}

TEST_F(Objects, AWindowBreaksThroughItsBoxesButNotWhileShotProof) {
  sets({0}, {{place(12, 50, 0, 1.6f, 8)}});
  at(0);
  frame();
  slot(0).shotProof = 1;
  aim(0, 0, 6);
  frame();
  EXPECT_FALSE(slot(0).flags & kSobHit) << "a shot-proof object refuses the box test";
  slot(0).shotProof = 0;
  // The gun is still held on the same aim, so the only change from the refused shot is the cleared
  // flag.
  frame();
  releaseGuns();
  frame();
  // The object keeps its slot and changes its descriptor to the broken window's.
  EXPECT_EQ(slot(0).descriptor, Sob_Descriptor(14)) << "the broken window";
  EXPECT_TRUE(std::find(effectSlots().begin(), effectSlots().end(), 14) != effectSlots().end());
}

TEST_F(Objects, TheEscapeHelicopterLeavesAfterTheLastSceneAndEndsTheStage) {
  sets({0}, {{place(27, 54, 0, 0, 20)}});
  at(0);
  // Set to play so that the change to the stage clear at the end can be seen.
  g_GameMode = kGmPlay;
  frame();
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_TRUE(slot(0).flags & kSobHidden) << "hidden while the last scene is fought";
  g_Stage1SpecialEnd = 1;
  int frames = 0;
  // The helicopter frees its own slot when it has left, which ends the loop after about 200
  // frames; 400 is only a bound.
  for (; frames < 400 && slot(0).active; ++frames) frame();
  EXPECT_EQ(slot(0).active, 0u);
  EXPECT_NEAR(frames, 200, 2);
  EXPECT_EQ(g_GameMode, kGmStageClearInit);
}

// Player 2 has state 0, so the second award is dropped and the score stays 7. Player 1 goes from
// 100 to 350, while lastPoints holds the award alone.
TEST_F(Objects, PointsGoToAPlayingShooterAlone) {
  g_Player1.score = 100;
  g_Player2.state = 0;
  g_Player2.score = 7;
  Sob_AwardPoints(250, 1);
  Sob_AwardPoints(250, 2);
  EXPECT_EQ(g_Player1.score, 350u);
  EXPECT_EQ(g_Player1.lastPoints, 250u);
  EXPECT_EQ(g_Player2.score, 7u);
}

}  // namespace
