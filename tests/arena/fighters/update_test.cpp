// The fighter update task: friction and gravity, the floor, landings and ring-outs,
// the timers, turning toward the target and the pose layer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "arena/fighters/fx.h"
#include "arena/fighters/move_step.h"
#include "arena/fighters/moves.h"
#include "arena/machine/fixmath.h"
#include "arena/fighters/pose_layer.h"
#include "arena/fighters/record.h"
#include "arena/fighters/update.h"
#include "arena/flow/flow_words.h"
#include "arena/flow/replay.h"
#include "arena/machine/cpu.h"
#include "arena/machine/workram_map.h"
#include "tests/arena/fighters/fighter_fixture.h"

namespace arena {
namespace {

class UpdateTest : public testing::FighterTest {
 protected:
  void SetUp() override {
    FighterTest::SetUp();
    testing::SetUpFighter(0, 0, 0, 0, -0x4000);
    testing::SetUpFighter(1, 2, 0, 0x20000, 0x4000);
    f_ = p1();
    o_ = p2();
    SetRam32(fight::kRingHalfSize, 0x40000);
  }
  void joint(int j, int32_t x, int32_t y, int32_t z) {
    SetFS32(f_, fgt::kJoints + 12u * j, x);
    SetFS32(f_, fgt::kJoints + 12u * j + 4, y);
    SetFS32(f_, fgt::kJoints + 12u * j + 8, z);
  }
  uint8_t* f_ = nullptr;
  uint8_t* o_ = nullptr;
};

TEST_F(UpdateTest, FrictionStopsASlowFighterAndSlowsAFastOne) {
  SetFS32(f_, fgt::kFriction, 55 << 16);  // a = g x 55 / 60, about 0.01
  SetFS32(f_, fgt::kVelX, 65);            // 0.001
  SetFS32(f_, fgt::kSlideBoost, 0x8000);
  Integrate(f_);
  EXPECT_EQ(VelX(f_), 0);
  EXPECT_EQ(VelZ(f_), 0);
  EXPECT_EQ(FS32(f_, fgt::kSlideBoost), 0);  // neither velocity moving any more
  // Moving: both velocities lose the friction, scaled along themselves.
  SetFS32(f_, fgt::kVelX, 0x3333);
  SetFS32(f_, fgt::kSlideVelZ, 0x10000);
  SetFS32(f_, fgt::kSlideBoost, 0);
  const int32_t x0 = PosX(f_), z0 = PosZ(f_);
  Integrate(f_);
  EXPECT_LT(VelX(f_), 0x3333);
  EXPECT_GT(VelX(f_), 0x3333 - 700);
  EXPECT_LT(FS32(f_, fgt::kSlideVelZ), 0x10000 - 5000);  // ten times the friction
  EXPECT_EQ(PosX(f_), x0 + VelX(f_));
  EXPECT_EQ(PosZ(f_), z0 + FS32(f_, fgt::kSlideVelZ));
  // Gravity, with the extra gravity of the move, every frame; no friction in the air.
  SetF32(f_, fgt::kState, fgt::kStAirborne);
  SetFS32(f_, fgt::kVelX, 0x100);
  SetFS32(f_, fgt::kVelY, 0x5000);
  SetFS32(f_, fgt::kExtraGravity, -0x100);
  SetFS32(f_, fgt::kPosY, 0x10000);
  Integrate(f_);
  EXPECT_EQ(VelX(f_), 0x100);
  EXPECT_EQ(VelY(f_), 0x5000 - 0x100 - 0x2CA);
  EXPECT_EQ(PosY(f_), 0x10000 + VelY(f_));
}

TEST_F(UpdateTest, FloorOnTheGround) {
  struct Case {
    const char* what;
    uint32_t ring, outer, base;
    int32_t rootX, y, after;
    bool stopped;
  } cases[] = {
      {"a joint on the ring floor", 1u << 12, 0, 0, 0, -0x300, 0, true},
      {"only on the outer ground", 0, 1u << 12, 0, 0x50000, 0x300, -0x8000, true},
      {"low joints: not below the outer ground", 0, 0, 1u << 12, 0, -0xC000, -0x8000, false},
      {"nothing low, inside the ring", 0, 0, 0, 0x3FFFF, -0x300, 0, false},
      {"nothing low, the root 0.1 outside on x", 0, 0, 0, 0x4199A, -0x9000, -0x8000, false},
      {"nothing low, above the floor", 0, 0, 0, 0, 0x2000, 0x2000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetF32(f_, fgt::kFloorMask, c.ring);
    SetF32(f_, fgt::kOuterMask, c.outer);
    SetF32(f_, fgt::kGroundMask, c.ring | c.outer);
    SetF32(f_, fgt::kBaseMask, c.base);
    SetF32(f_, fgt::kState, fgt::kStAirborne);  // airborne: no ring tests here
    SetF32(f_, fgt::kStatus, 0);
    joint(0, c.rootX, 0x10000, 0);
    SetFS32(f_, fgt::kPosY, c.y);
    SetFS32(f_, fgt::kVelY, -0x400);
    FloorAndRing(f_, o_);
    EXPECT_EQ(PosY(f_), c.after);
    EXPECT_EQ(VelY(f_), c.stopped ? 0 : -0x400);
  }
}

TEST_F(UpdateTest, StandingRingOutByTheFootOverTheEdge) {
  struct Case {
    const char* what;
    int foot;          // the foot over the edge
    int32_t footX;     // its x (the edge at +4.0 lies on the fighter's side +x)
    int32_t saved;     // saved facing
    uint32_t mirrored;
    uint32_t queued;
  } cases[] = {
      {"edge ahead, joint 15 over it", 15, 0x48000, -0x4000, 0, kRingOutStumble},
      {"edge ahead, joint 12 over it", 12, 0x48000, -0x4000, 0, kRingOutStumble | 0x8000},
      {"edge behind, joint 15 over it", 15, 0x48000, 0x4000, 0, kRingOutFallBack | 0x8000},
      {"edge behind, joint 12 over it", 12, 0x48000, 0x4000, 0, kRingOutFallBack},
      {"mirrored inverts the flag", 12, 0x48000, 0x4000, fgt::kSuMirrored, kRingOutFallBack | 0x8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetF32(f_, fgt::kState, 0);
    SetF32(f_, fgt::kStatus, c.mirrored);
    SetF32(f_, fgt::kQueued, 0);
    SetFS32(f_, fgt::kSavedFacing, c.saved);
    int other = c.foot == 12 ? 15 : 12;
    SetF32(f_, fgt::kFloorMask, 1u << other);
    SetF32(f_, fgt::kOuterMask, 0);
    SetF32(f_, fgt::kGroundMask, 1u << other);
    SetF32(f_, fgt::kBaseMask, 0x9000);
    joint(c.foot, c.footX, 0x1000, 0);
    FloorAndRing(f_, o_);
    EXPECT_EQ(QueuedRequest(f_), c.queued);
    EXPECT_EQ(Stun(f_), 360);
    EXPECT_TRUE(TestF32(f_, fgt::kStatus, fgt::kSuRingOut));
  }
  // Both feet on the floor, or other joints low too: nothing.
  for (uint32_t base : {0x9000u, 0x9001u}) {
    SetF32(f_, fgt::kStatus, 0);
    SetF32(f_, fgt::kQueued, 0);
    SetF32(f_, fgt::kFloorMask, base == 0x9000 ? 0x9000 : 1u << 12);
    SetF32(f_, fgt::kGroundMask, F32(f_, fgt::kFloorMask));
    SetF32(f_, fgt::kBaseMask, base);
    FloorAndRing(f_, o_);
    EXPECT_EQ(QueuedRequest(f_), 0u);
  }
}

TEST_F(UpdateTest, LyingRingOutSlidesOffTheEdge) {
  SetF32(f_, fgt::kState, fgt::kStFalling);
  SetF16(f_, fgt::kContactMask, 0x0002);
  SetF32(f_, fgt::kFloorMask, 0);
  SetF32(f_, fgt::kGroundMask, 0);
  SetF32(f_, fgt::kBaseMask, 0x2);
  SetFS32(f_, fgt::kSavedFacing, -0x4000);  // facing +x: the edge at +x is ahead
  SetFS32(f_, fgt::kFacing, -0x4000);
  joint(0, 0x3E000, 0x2000, 0);
  SetFS32(f_, fgt::kPosX, 0x3E000);
  FloorAndRing(f_, o_);
  EXPECT_EQ(QueuedRequest(f_), kRingOutSlideFront);
  EXPECT_TRUE(TestF32(f_, fgt::kStatus, fgt::kSuRingOut));
  // The slide: toward the edge by (h + 0.4 - |p|) / 15 per step, p the root plus
  // RNK's front distance along the facing.
  const int32_t p = 0x3E000 + 0x6000;
  const int32_t step = Fx_Mul(0x40000 + 0x6666 - p, 0x1111);
  EXPECT_EQ(FS32(f_, fgt::kEdgeSlideX), step);
  EXPECT_EQ(PosX(f_), 0x3E000 + step);
  // Nothing when the low joints are others.
  SetF32(f_, fgt::kStatus, 0);
  SetF32(f_, fgt::kQueued, 0);
  SetF16(f_, fgt::kContactMask, 0x0100);
  FloorAndRing(f_, o_);
  EXPECT_EQ(QueuedRequest(f_), 0u);
}

// The slide of a lying ring-out, for every character toward the edge ahead (move 84,
// the front distance) and the edge behind (move 74, the back distance): p is the
// root plus the character's distance along the facing, and the step is
// (h + 0.4 - |p|) / 15 toward the edge. The distances are typed in as the fighter
// layout gives them.
TEST_F(UpdateTest, EveryCharactersLyingRingOutSlidesItsOwnDistance) {
  const int32_t kBack[9] = {-0x5EB8, -0x5EB8, -0x6418, -0x6418, -0x5EB8, -0x722D, -0x5EB8, -0x722D, -0x5EB8};
  const int32_t kFront[9] = {0x6000, 0x6000, 0x651E, 0x651E, 0x6000, 0x72F1, 0x6000, 0x72F1, 0x6000};
  for (int character = 0; character < 9; ++character) {
    for (bool ahead : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "character " << character << (ahead ? ", edge ahead" : ", edge behind"));
      SetUp();
      testing::SetUpFighter(0, character, 0, 0, -0x4000);  // facing +x
      SetF32(f_, fgt::kState, fgt::kStFalling);
      SetF16(f_, fgt::kContactMask, 0x0002);
      SetF32(f_, fgt::kBaseMask, 0x2);
      SetFS32(f_, fgt::kSavedFacing, -0x4000);
      const int32_t root = ahead ? 0x3E000 : -0x3E000;
      joint(0, root, 0x2000, 0);
      SetFS32(f_, fgt::kPosX, root);
      FloorAndRing(f_, o_);
      EXPECT_EQ(QueuedRequest(f_), ahead ? kRingOutSlideFront : kRingOutSlideBack);
      const int32_t p = root + (ahead ? kFront : kBack)[character];
      const int32_t step = (p < 0 ? -1 : 1) * Fx_Mul(0x40000 + 0x6666 - std::abs(p), 0x1111);
      EXPECT_EQ(FS32(f_, fgt::kEdgeSlideX), step);
      EXPECT_EQ(FS32(f_, fgt::kEdgeSlideZ), 0);
      EXPECT_EQ(PosX(f_), root + step);
    }
  }
}

TEST_F(UpdateTest, RingOutPushAndKnockOut) {
  SetF32(f_, fgt::kStatus, fgt::kSuRingOut);
  SetF32(f_, fgt::kFloorMask, 1u << 5);
  SetF32(f_, fgt::kGroundMask, 1u << 5);
  SetF32(f_, fgt::kBaseMask, 1u << 5);
  SetFS32(f_, fgt::kPosX, 0x48000);
  joint(5, 0x3C000, 0, 0);
  FloorAndRing(f_, o_);
  // Joint 5 lies 0.25 inside the edge: pushed out by that and half a unit more.
  EXPECT_EQ(PosX(f_), 0x48000 + 0x4000 + 0x8000);
  EXPECT_EQ(PosY(f_), -0x8000);
  // Touching the outer ground knocks out; in move 78 with the opponent on the
  // ring the camera is told.
  uint8_t camera[416] = {};
  SetRam32(fight::kCameraHandle, Addr(camera));
  SetF32(f_, fgt::kOuterMask, 1u << 12);
  SetF32(f_, fgt::kMove, 78);
  FloorAndRing(f_, o_);
  EXPECT_TRUE(TestF32(f_, fgt::kStatus, fgt::kSuKnockedOut));
  EXPECT_EQ(Rd32(camera + fight::kCameraFlags) & 0x20, 0x20u);
  SetRam32(fight::kCameraHandle, 0);
}

TEST_F(UpdateTest, AnchoredFlightLandsAtTheLandingHeight) {
  SetF32(f_, fgt::kStatus, fgt::kSuAnchored);
  SetF8(f_, fgt::kAnchorMode, 0);
  SetFS32(f_, fgt::kFacing, 0);
  SetFS32(f_, fgt::kLandingHeight, 0xC000);
  SetFS32(f_, fgt::kRootDispX, 0x1000);
  SetFS32(f_, fgt::kRootDispY, 0x9000);
  SetF32(f_, fgt::kGroundMask, 0);
  SetFS32(f_, fgt::kPosX, 0x8000);
  SetFS32(f_, fgt::kPosY, 0xB000);
  SetFS32(f_, fgt::kVelY, -0x800);
  // No joint on the floor yet: still flying.
  FloorAndRing(f_, o_);
  EXPECT_TRUE(TestF32(f_, fgt::kStatus, fgt::kSuAnchored));
  // Down with a joint on the floor: released at the ground with the landing height.
  SetF32(f_, fgt::kFloorMask, 1u << 12);
  SetF32(f_, fgt::kGroundMask, 1u << 12);
  FloorAndRing(f_, o_);
  EXPECT_FALSE(TestF32(f_, fgt::kStatus, fgt::kSuAnchored));
  EXPECT_EQ(PosY(f_), 0);
  EXPECT_EQ(FS32(f_, fgt::kRootDispY), 0xC000);
  EXPECT_EQ(VelY(f_), 0);
  EXPECT_EQ(PosX(f_), 0x8000 - 0x1000);  // back from the root to the fighter's base
  // Rising (bit 0x400000): no landing test at all.
  SetF32(f_, fgt::kStatus, fgt::kSuAnchored | fgt::kSuLaunched);
  SetFS32(f_, fgt::kPosY, 0x100);
  FloorAndRing(f_, o_);
  EXPECT_TRUE(TestF32(f_, fgt::kStatus, fgt::kSuAnchored));
}

TEST_F(UpdateTest, AFallingFighterOutsideTheRingLandsInARingOut) {
  SetF32(f_, fgt::kStatus, fgt::kSuAnchored);
  SetF32(f_, fgt::kState, fgt::kStFalling);
  SetFS32(f_, fgt::kPosX, 0x50000);
  joint(0, 0x50000, 0x4000, 0);
  for (auto [floor, request] : {std::pair<uint32_t, uint32_t>{1u << 11, kRingOutLandLegs}, {1u << 2, kRingOutLandHead}}) {
    SetF32(f_, fgt::kStatus, fgt::kSuAnchored);
    SetF32(f_, fgt::kFloorMask, floor);
    SetF32(f_, fgt::kQueued, 0);
    FloorAndRing(f_, o_);
    EXPECT_EQ(QueuedRequest(f_), request);
    EXPECT_FALSE(TestF32(f_, fgt::kStatus, fgt::kSuAnchored));
    EXPECT_EQ(PosY(f_), 0);
  }
  // Still high (root above 0.3): nothing yet.
  SetF32(f_, fgt::kStatus, fgt::kSuAnchored);
  SetF32(f_, fgt::kQueued, 0);
  joint(0, 0x50000, 0x5000, 0);
  FloorAndRing(f_, o_);
  EXPECT_EQ(QueuedRequest(f_), 0u);
}

TEST_F(UpdateTest, TimersAndTheLowPosture) {
  SetF16(f_, fgt::kCountdown1272, 2);
  SetF16(f_, fgt::kCountdown1316, 1);
  SetF32(f_, fgt::kStatus, fgt::kSuAttackLanded | fgt::kSuFreezeOnce);
  UpdateTimers(f_);
  EXPECT_EQ(F16(f_, fgt::kCountdown1272), 1);
  EXPECT_EQ(F16(f_, fgt::kCountdown1316), 0);
  EXPECT_FALSE(TestF32(f_, fgt::kStatus, fgt::kSuAttackLanded));
  EXPECT_FALSE(TestF32(f_, fgt::kStatus, fgt::kSuFreezeOnce));
  UpdateTimers(f_);
  UpdateTimers(f_);
  EXPECT_EQ(F16(f_, fgt::kCountdown1272), 0);
  struct Case {
    bool crouching;
    uint32_t move;
    int frame, length;
    bool low;
  } cases[] = {
      {false, MoveSlot(f_, 25), 4, 8, true},  {false, MoveSlot(f_, 25), 5, 8, false}, {false, 166, 3, 8, true},
      {false, MoveSlot(f_, 0), 1, 8, false},  {true, MoveSlot(f_, 2), 4, 8, false},   {true, MoveSlot(f_, 2), 5, 8, true},
      {true, 165, 1, 8, false},               {true, MoveSlot(f_, 1), 1, 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move * 100 + c.frame);
    SetF32(f_, fgt::kState, c.crouching ? fgt::kStCrouching : 0);
    SetF32(f_, fgt::kMove, c.move);
    SetFS32(f_, fgt::kFrame, c.frame);
    SetFS32(f_, fgt::kMoveLength, c.length);
    UpdateTimers(f_);
    EXPECT_EQ(TestF32(f_, fgt::kStatus, fgt::kSuLowPosture), c.low);
  }
}

TEST_F(UpdateTest, PlaybackAndPauseLeaveTheFighterWhereItIs) {
  testing::LoadMotions(0, 2);
  StartMove(f_, MoveSlot(f_, 0));
  UpdatePose(f_);
  SetFS32(f_, fgt::kVelX, 0x1000);
  const int32_t x = PosX(f_);
  // The replay's record of this frame (Rpl_SyncFighter) places the fighter in
  // playback: its state as it is, 0x300 further along.
  Rpl_InitBuffers();
  g_StageNumber = 1;
  g_ReplayFrameIndex = 0;
  SetRam32(wram::kGameState, wram::kGameStateRecording);
  Cpu.r[14] = Addr(f_);
  Rpl_StoreHalf();
  uint8_t* half = Rpl_Frame(1, 0) + kReplayHalfBytes * (F8(f_, fgt::kPlayer) & 1);
  Wr32(half + rpl::kPosX, static_cast<uint32_t>(x + 0x300));
  SetRam32(wram::kGameState, wram::kGameStatePlayback);
  Fgt_UpdateFrameP1();
  EXPECT_EQ(PosX(f_), x + 0x300);  // the record's, not moved by the velocity
  EXPECT_EQ(MoveFrame(f_), 1);
  EXPECT_EQ(JointX(f_, 0), x + 0x300);  // the skeleton was built all the same
  EXPECT_GT(JointY(f_, 0), 0x8000);
  SetF32(f_, fgt::kPosX, static_cast<uint32_t>(x));
  Replay_ResetForTests();
  SetRam32(wram::kGameState, 0);
  SetRam32(fight::kPauseFlags, 1);
  recorder_.clear();
  Fgt_UpdateFrameP1();
  EXPECT_EQ(PosX(f_), x);
  EXPECT_TRUE(recorder_.calls().empty());
  SetRam32(fight::kPauseFlags, 0);
  Fgt_UpdateFrameP1();
  EXPECT_GT(PosX(f_), x + 0x800);  // moved by the velocity less the friction
  EXPECT_LT(PosX(f_), x + 0x1000);
  EXPECT_TRUE(recorder_.names().empty());
  EXPECT_NE(F32(f_, fgt::kBaseMask), 0u);  // the body parts and the situation after it
  EXPECT_GT(Distance(f_), 0);
}

// --- Turning ----------------------------------------------------------------------------------

class TurnTest : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    SetFS32(f_, fgt::kFacing, 0);
    SetFS32(f_, fgt::kBodyHeading, 0);
    SetF32(f_, fgt::kStatus, fgt::kSuTurnAllowed);
  }
  int32_t turnBy(int32_t target, uint32_t state, uint32_t status = fgt::kSuTurnAllowed) {
    SetFS32(f_, fgt::kFacing, 0);
    SetFS32(f_, fgt::kTargetHeading, target);
    SetF32(f_, fgt::kState, state);
    SetF32(f_, fgt::kStatus, status);
    TurnToTarget(f_, o_);
    return Facing(f_);
  }
  static int32_t deg(double d) { return static_cast<int32_t>(d * 65536 / 360); }
};

TEST_F(TurnTest, RatesAndCones) {
  struct Case {
    const char* what;
    int32_t target;
    uint32_t state, status;
    int32_t turned;
  } cases[] = {
      {"cone: 70 degrees off gives nothing", deg(70), 0x2, fgt::kSuTurnAllowed, 0},
      {"cone: 50 degrees off turns 364", deg(50), 0x2, fgt::kSuTurnAllowed, 364},
      {"cone: the other way", -deg(50), 0x2, fgt::kSuTurnAllowed, -364},
      {"no wind-up bit: no turn", deg(50), 0, fgt::kSuTurnAllowed, 0},
      {"free turn after the hit window", deg(50), 0x4, fgt::kSuTurnAllowed, 1820},
      {"free turn: a small difference exactly", 100, 0x4, fgt::kSuTurnAllowed, 100},
      {"free turn: 170 degrees keeps the back to it", deg(170), 0x4, fgt::kSuTurnAllowed, -1820},
      {"free turn: 175 degrees, the back to it exactly", deg(175), 0x4, fgt::kSuTurnAllowed, deg(175) - 0x8000},
      {"reaction turn", deg(50), 0, fgt::kSuTurnAllowed | fgt::kSuReaction, 546},
      {"turning not allowed", deg(50), 0x4, 0, 0},
      {"heading held: no turn", deg(50), fgt::kStWindowPassed | fgt::kStHoldHeading, fgt::kSuTurnAllowed, 0},
      {"jump in the air: no turn", deg(50), fgt::kStJump | fgt::kStAirborne, fgt::kSuTurnAllowed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(turnBy(c.target, c.state, c.status), c.turned);
  }
  // The override word wins over the target heading.
  SetF32(f_, fgt::kTargetHeadingOverride, 200);
  EXPECT_EQ(turnBy(deg(50), 0x4), 200);
}

TEST_F(TurnTest, TheFacingTurnsAboutTheRoot) {
  // Root 1.0 ahead (+x) of the position.
  joint(0, 0x10000, 0x10000, 0);
  auto run = [&](uint32_t status, uint8_t mode) {
    SetFS32(f_, fgt::kPosX, 0);
    SetFS32(f_, fgt::kPosZ, 0);
    SetF8(f_, fgt::kAnchorMode, mode);
    turnBy(100, 0x4, status);
  };
  run(fgt::kSuTurnAllowed, 0);
  EXPECT_EQ(PosX(f_), 0x10000 - Fx_Mul(fx::Cos(100), 0x10000));
  EXPECT_EQ(PosZ(f_), -Fx_Mul(fx::Sin(100), 0x10000));
  run(fgt::kSuTurnAllowed | fgt::kSuAnchored, 0);  // anchored: only the facing
  EXPECT_EQ(PosX(f_), 0);
  EXPECT_EQ(Facing(f_), 100);
  run(fgt::kSuTurnAllowed | fgt::kSuAnchored, 1);  // anchored on y only: about the root
  EXPECT_NE(PosZ(f_), 0);
}

// --- The pose layer ----------------------------------------------------------------------------

class LayerTest : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    // Block 0: +0x100 on every angle, +0x1000 on the root y; block 1 +0x200, 2 +0x300, 3 +0x400.
    for (uint32_t k = 0; k < 4; ++k) {
      uint8_t* b = f_ + fgt::kPoseLayers + fgt::kPoseLayerBytes * k;
      std::memset(b, 0, fgt::kPoseLayerBytes);
      Wr32(b + 4, 0x1000 * (k + 1));
      for (int i = 0; i < 40; ++i) Wr32(b + 12 + 4 * i, 0x100 * (k + 1));
    }
    std::memset(f_ + fgt::kDecodedPose, 0, fgt::kPoseBytes);
    SetFS32(f_, fgt::kMoveLength, 40);
    SetFS32(f_, fgt::kFrame, 20);
  }
  void layer(uint8_t out, uint8_t in, uint8_t flags, int32_t weight) {
    SetF8(f_, fgt::kLayerKindOut, out);
    SetF8(f_, fgt::kLayerKindIn, in);
    SetF8(f_, fgt::kLayerFlags, flags);
    SetFS32(f_, fgt::kPoseLayerWeight, weight);
    ApplyPoseLayer(f_);
  }
  int16_t scratchAngle(int i) const { return RdS16(RamPtr(fight::kPoseScratchP1) + 12 + 2 * i); }
  int32_t scratchY() const { return RamS32(fight::kPoseScratchP1 + 4); }
};

TEST_F(LayerTest, WeightsAndKinds) {
  // Leaving (kind in 0, out 7): the weight grows by 0.1 a frame; block 0 added.
  layer(7, 0, 0, 0x8000);
  EXPECT_EQ(FS32(f_, fgt::kPoseLayerWeight), 0x8000 + 0x1999);
  EXPECT_EQ(scratchAngle(5), static_cast<int16_t>((static_cast<int64_t>(0x8000 + 0x1999) * 0x100 + 0x8000) >> 16));
  EXPECT_EQ(scratchY(), Fx_Mul(0x8000 + 0x1999, 0x1000));
  EXPECT_EQ(F8(f_, fgt::kPoseLayerKind), 0);
  // Entering (both 7): it falls off in the first frames, then stays.
  SetFS32(f_, fgt::kFrame, 3);
  layer(7, 7, 0, 0x8000);
  EXPECT_EQ(FS32(f_, fgt::kPoseLayerWeight), 0x8000 - 0x1999);
  SetFS32(f_, fgt::kFrame, 20);
  layer(7, 7, 0, 0x8000);
  EXPECT_EQ(FS32(f_, fgt::kPoseLayerWeight), 0x8000);
  // Kind 1 takes block 1; kind 3 block 2, or block 3 for the thrower.
  SetFS32(f_, fgt::kFrame, 30);
  layer(7, 1, 0, 0x10000);
  EXPECT_EQ(scratchAngle(0), 0x200);
  layer(7, 3, 0, 0x10000);
  EXPECT_EQ(scratchAngle(0), 0x300);
  SetF32(f_, fgt::kStatus, fgt::kSuThrower);
  layer(7, 3, 0, 0x10000);
  EXPECT_EQ(scratchAngle(0), 0x400);
  // Flags 2 (bit 1 alone): the weight moves but nothing is added.
  layer(7, 0, 2, 0x8000);
  EXPECT_NE(FS32(f_, fgt::kPoseLayerWeight), 0x8000);
  EXPECT_EQ(scratchAngle(0), 0);
  // Flag bit 0: the layer goes in with W - 1.0; full weight adds nothing, none
  // takes the whole block off.
  SetFS32(f_, fgt::kFrame, 39);
  layer(7, 0, 1, 0x10000);
  EXPECT_EQ(scratchAngle(0), 0);
  SetFS32(f_, fgt::kFrame, 20);
  SetFS32(f_, fgt::kMoveLength, 25);  // frame 20 is past S = 15: the weight grows from 0
  layer(7, 0, 1, 0);
  EXPECT_EQ(FS32(f_, fgt::kPoseLayerWeight), 0x1999);
  EXPECT_EQ(scratchAngle(0), static_cast<int16_t>((static_cast<int64_t>(0x1999 - 0x10000) * 0x100 + 0x8000) >> 16));
}

TEST_F(LayerTest, AMirroredLayerLeavesItsBlockAsItWas) {
  std::vector<uint8_t> before(f_ + fgt::kPoseLayers, f_ + fgt::kPoseLayers + fgt::kPoseLayerBytes);
  Wr32(f_ + fgt::kPoseLayers + 12 + 4 * 29, 0x777);
  before.assign(f_ + fgt::kPoseLayers, f_ + fgt::kPoseLayers + fgt::kPoseLayerBytes);
  SetF32(f_, fgt::kStatus, fgt::kSuMirrorLayer);
  for (int i = 0; i < 5; ++i) layer(7, 0, 0, 0x10000);
  EXPECT_EQ(std::memcmp(before.data(), f_ + fgt::kPoseLayers, before.size()), 0);
  // The mirrored block: the legs' angles exchanged (angle 36 from 29).
  EXPECT_EQ(scratchAngle(36), 0x777);
}

TEST_F(LayerTest, PlaybackKeepsTheRecordedKindAndWeight) {
  SetRam32(wram::kGameState, wram::kGameStatePlayback);
  SetF8(f_, fgt::kPoseLayerKind, 1);
  layer(7, 0, 0, 0x4000);
  EXPECT_EQ(FS32(f_, fgt::kPoseLayerWeight), 0x4000);
  EXPECT_EQ(scratchAngle(0), 0x80);  // block 1 at a quarter
  SetRam32(wram::kGameState, 0);
}

}  // namespace
}  // namespace arena
