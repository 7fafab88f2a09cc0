// The situation update and the body-part points with their contact bits.
#include <gtest/gtest.h>

#include <cstring>

#include "arena/display/geom/matrix.h"
#include "arena/fighters/body_parts.h"
#include "arena/fighters/control.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"
#include "content/arena/fighter_content.h"
#include "tests/arena/fighters/fighter_fixture.h"

namespace arena {
namespace {

class SituationTest : public testing::FighterTest {
 protected:
  void SetUp() override {
    FighterTest::SetUp();
    SetRam32(fight::kRingHalfSize, 0x40000);
    testing::SetUpFighter(0, 0, 0, 0, -0x4000);
    testing::SetUpFighter(1, 2, 0, 0x10000, 0x4000);
    place(p1(), 0, 0);
    place(p2(), 0x10000, 0);
  }
  // Every joint of the fighter at (x, 0, z).
  void place(uint8_t* f, int32_t x, int32_t z) {
    for (int j = 0; j < 16; ++j) {
      SetFS32(f, fgt::kJoints + 12u * j, x);
      SetFS32(f, fgt::kJoints + 12u * j + 4, 0);
      SetFS32(f, fgt::kJoints + 12u * j + 8, z);
    }
  }
  // The conditions of an attack from this position, all met but the angles and
  // the distance: both on the ground, the opponent's feet on the floor.
  void groundBoth() {
    SetF32(p2(), fgt::kGroundMask, 0x9000);
    SetF32(p1(), fgt::kState, 0);
    SetF32(p2(), fgt::kState, 0);
  }
};

TEST_F(SituationTest, DistanceHeadingAndTheTwoFacingBits) {
  // Player 1 faces the opponent (+x); the opponent faces back at it.
  SetFS32(p2(), fgt::kBodyHeading, 0x4000);
  UpdateSituation(p1());
  EXPECT_EQ(Distance(p1()), 0x10000);
  EXPECT_EQ(FS32(p1(), fgt::kTargetHeading), -0x4000);
  EXPECT_EQ(FS32(p1(), fgt::kBodyHeading), -0x4000);
  EXPECT_EQ(F32(p1(), fgt::kSituation) & 0x60000000u, 0u);
  // The opponent turned its back: the fighter is behind it.
  SetFS32(p2(), fgt::kBodyHeading, -0x4000);
  UpdateSituation(p1());
  EXPECT_EQ(F32(p1(), fgt::kSituation) & 0x60000000u, situation::kBehindOpponent);
  // The fighter turned away: the opponent is behind the fighter.
  SetFS32(p1(), fgt::kFacing, 0x4000);
  SetFS32(p2(), fgt::kBodyHeading, 0x4000);
  UpdateSituation(p1());
  EXPECT_EQ(F32(p1(), fgt::kSituation) & 0x60000000u, situation::kOpponentBehind);
  // The pending turn of the move counts in the effective facing.
  SetF32(p1(), fgt::kState, fgt::kStTurnNext);
  SetFS32(p1(), fgt::kMoveTurn, -0x8000);
  UpdateSituation(p1());
  EXPECT_EQ(FS32(p1(), fgt::kBodyHeading), -0x4000);
  EXPECT_EQ(F32(p1(), fgt::kSituation) & 0x40000000u, 0u);
}

TEST_F(SituationTest, TheBodyHeadingComesFromTheRootAxes) {
  // Forward axis F and up axis U of the root matrix (columns 2 and 1); the up
  // axis leans toward +x, the forward axis toward +z.
  struct Case {
    int32_t fy, fz, uy;
    int32_t heading;
  };
  const Case cases[] = {
      {-0xF333, 0x5000, 0x4000, -0x4000},  // nose down past 0.9: the up axis, no half turn
      {-0xD999, 0x8000, 0x4000, 0},        // nose down at 0.85: the forward axis
      {0xF333, 0x5000, 0x4000, 0x4000},    // nose up past 0.9: the up axis and a half turn
      {0, 0x10000, -0x4000, -0x8000},      // upside down: the forward axis and a half turn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fy);
    int32_t m[12] = {};
    m[2] = 0;       // F.x
    m[5] = c.fy;    // F.y
    m[8] = c.fz;    // F.z
    m[1] = 0x8000;  // U.x
    m[4] = c.uy;    // U.y
    m[7] = 0;       // U.z
    m[9] = 0x123456;  // the translation does not count
    std::memcpy(JointMatrixAt(p1(), 0), m, sizeof m);
    MatrixStack1.current = &MatrixStack1.slots[0];
    UpdateSituation(p1());
    EXPECT_EQ(SavedFacing(p1()), c.heading);
    EXPECT_EQ(MatrixStack1.current, &MatrixStack1.slots[0]);  // the stack as found
  }
}

TEST_F(SituationTest, WhileRisingTheBodyHeadingRunsFromTheHeadToTheFeet) {
  SetF32(p1(), fgt::kState, fgt::kStLying | fgt::kStTurnNext);
  auto joint = [&](int j, int32_t x, int32_t y, int32_t z) {
    SetFS32(p1(), fgt::kJoints + 12u * j, x);
    SetFS32(p1(), fgt::kJoints + 12u * j + 4, y);
    SetFS32(p1(), fgt::kJoints + 12u * j + 8, z);
  };
  joint(2, 0, 0x2000, 0);
  joint(12, 0x10000, 0, 0x1000);   // toward +x
  joint(15, 0x10000, 0, -0x1000);
  UpdateSituation(p1());
  EXPECT_EQ(SavedFacing(p1()), -0x4000);  // the midpoint of the feet
  joint(15, 0, 0, 0x18000);  // the far foot decides
  UpdateSituation(p1());
  EXPECT_EQ(SavedFacing(p1()), 0);
}

TEST_F(SituationTest, AnAttackFromThePositionDependsOnTheReachOfTheCharacter) {
  struct Case {
    int character;
    int32_t distance;
    bool possible;
  };
  // (The distance comes out of a root whose steps are 1/256: the nearest
  // distances beyond the reaches are 0x18100 and 0x19A00.)
  const Case cases[] = {{0, 0x18000, true}, {0, 0x18100, false}, {2, 0x19900, true}, {2, 0x19A00, false},
                        {3, 0x19900, true}, {1, 0x19900, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "character " << c.character << " distance " << c.distance);
    SetF16(p1(), fgt::kCharacter, static_cast<uint16_t>(c.character));
    place(p2(), c.distance, 0);
    groundBoth();
    SetF8(p1(), fgt::kPositionKind, 9);
    SetFS32(p2(), fgt::kBodyHeading, -0x4000);  // its back to the fighter
    UpdateSituation(p1());
    EXPECT_EQ(TestF32(p1(), fgt::kSituation, situation::kPositionAttack), c.possible);
    EXPECT_EQ(F8(p1(), fgt::kPositionKind), c.possible ? 1 : 9);
  }
  // Not while airborne, nor with the opponent's feet off the floor.
  place(p2(), 0x10000, 0);
  OrF32(p1(), fgt::kState, fgt::kStAirborne);
  UpdateSituation(p1());
  EXPECT_FALSE(TestF32(p1(), fgt::kSituation, situation::kPositionAttack));
  groundBoth();
  SetF32(p2(), fgt::kGroundMask, 0x0100);
  UpdateSituation(p1());
  EXPECT_FALSE(TestF32(p1(), fgt::kSituation, situation::kPositionAttack));
}

TEST_F(SituationTest, AFacingOpponentGivesTheCloseAndLowBits) {
  struct Case {
    const char* what;
    uint32_t oppState, oppStatus;
    int32_t oppDistance;
    uint32_t move106;
    uint32_t bits;
    int kind;
  };
  const uint32_t a = situation::kPositionAttack, close = situation::kOpponentFacingClose,
                 low = situation::kOpponentFacingLow;
  const Case cases[] = {
      {"standing, close", 0x4000, 0, 0x18000, 0, close | a, 0},
      {"standing, within 0x1CCCC but beyond the reach", 0x4000, 0, 0x1CCCC, 0, close, 9},
      {"standing, too far", 0x4000, 0, 0x1CCCD, 0, 0, 9},
      {"low, close, with a move 106", 0x4000, 0x2000, 0x18000, 600, low | a, 2},
      {"low, close, without one", 0x4000, 0x2000, 0x18000, 0, low, 2},
      {"low, too far", 0x4000, 0x2000, 0x18001, 0, 0, 9},
      {"the opponent doing nothing guarded or attacking", 0, 0, 0x10000, 0, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    groundBoth();
    SetF32(p2(), fgt::kState, c.oppState);
    SetF32(p2(), fgt::kStatus, c.oppStatus);
    SetFS32(p2(), fgt::kDistance, c.oppDistance);
    SetF32(p1(), fgt::kMoveSlots + 4 * 106, c.move106);
    SetFS32(p2(), fgt::kBodyHeading, 0x4000);  // facing the fighter
    SetF8(p1(), fgt::kPositionKind, 9);
    UpdateSituation(p1());
    EXPECT_EQ(F32(p1(), fgt::kSituation) & (a | close | low), c.bits);
    EXPECT_EQ(F8(p1(), fgt::kPositionKind), c.kind);
  }
}

TEST_F(SituationTest, TheCheckDelayStopsOnlyThePositionChecks) {
  SetF16(p1(), fgt::kCharacter, 7);
  groundBoth();
  SetFS32(p2(), fgt::kBodyHeading, 0x4000);
  SetF32(p2(), fgt::kState, fgt::kStGuarding | fgt::kStAttacking | fgt::kStWindUp);
  SetF8(p2(), fgt::kAttackClass, 2);
  SetFS32(p2(), fgt::kDistance, 0x10000);
  SetF8(p1(), fgt::kCheckDelay, 3);
  for (int frame = 0; frame < 4; ++frame) {
    UpdateSituation(p1());
    uint32_t b = F32(p1(), fgt::kSituation);
    EXPECT_EQ((b & situation::kOpponentFacingClose) != 0, frame == 3) << frame;
    EXPECT_TRUE(b & situation::kReversalLow) << frame;  // computed all the same
  }
  EXPECT_EQ(F8(p1(), fgt::kCheckDelay), 0);
  // The reversal chance needs character 7 and an attack winding up that is not
  // being cancelled.
  SetF8(p2(), fgt::kAttackClass, 1);
  UpdateSituation(p1());
  EXPECT_TRUE(TestF32(p1(), fgt::kSituation, situation::kReversalHigh));
  SetF32(p2(), fgt::kAction, 0x230000);
  UpdateSituation(p1());
  EXPECT_FALSE(TestF32(p1(), fgt::kSituation, situation::kReversalHigh));
  SetF32(p2(), fgt::kAction, 0);
  SetF16(p1(), fgt::kCharacter, 6);
  UpdateSituation(p1());
  EXPECT_FALSE(TestF32(p1(), fgt::kSituation, situation::kReversalHigh));
}

TEST_F(SituationTest, TheScreenSideIsDecidedInPlayerTwosCall) {
  Mtx_ResetForTests();
  Mtx_SetIdentity(MatrixStack1.slots[0]);
  Mtx_SetIdentity(MatrixStack2.slots[0]);
  struct Case {
    int32_t x1, x2;
    bool p1Right;
  };
  const Case cases[] = {{0x20000, 0x10000, true}, {0, 0x10000, false}, {0x10000, 0x10000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x1);
    place(p1(), c.x1, 0);
    place(p2(), c.x2, 0);
    UpdateSituation(p1());
    UpdateSituation(p2());
    EXPECT_EQ(TestF32(p1(), fgt::kStatus, fgt::kSuRightSide), c.p1Right);
    EXPECT_EQ(TestF32(p2(), fgt::kStatus, fgt::kSuRightSide), !c.p1Right);
  }
}

TEST_F(SituationTest, TheFreeRoomAndTheMoveClass) {
  // Facing +x from x = 1.0 in a ring of half-size 4.0: 3.0 ahead, 5.0 behind.
  place(p1(), 0x10000, 0);
  place(p2(), 0x20000, 0);
  UpdateSituation(p1());
  EXPECT_NEAR(FS32(p1(), fgt::kFreeAhead), 0x30000, 0x100);
  EXPECT_NEAR(FS32(p1(), fgt::kFreeBehind), 0x50000, 0x100);
  EXPECT_EQ(F16(p1(), fgt::kFramesToLanding), 0);  // on the ground
  // The move class: the first five frames of the step-in and the steps.
  SetF32(p1(), fgt::kMove, MoveSlot(p1(), 112) & 0x3FFF);
  SetF32(p1(), fgt::kFrame, 5);
  UpdateSituation(p1());
  EXPECT_EQ(F8(p1(), fgt::kMoveClass), 2);
  SetF32(p1(), fgt::kFrame, 6);
  UpdateSituation(p1());
  EXPECT_EQ(F8(p1(), fgt::kMoveClass), 0);
}

TEST_F(SituationTest, NothingChangesWhilePaused) {
  SetRam32(fight::kPauseFlags, 1);
  SetF32(p1(), fgt::kDistance, 77);
  UpdateSituation(p1());
  EXPECT_EQ(Distance(p1()), 77);
}

// --- Body parts ---------------------------------------------------------------------------

class BodyPartTest : public testing::FighterTest {
 protected:
  void SetUp() override {
    FighterTest::SetUp();
    SetRam32(fight::kRingHalfSize, 0x40000);
    testing::SetUpFighter(0, 0, 0, 0, -0x4000);
    // A body-part table of the test's own: part k 1/16 unit along x of its joint,
    // allowance 0.1, zone bit of its joint.
    for (int k = 0; k < kBodyPartCount; ++k) {
      table_.parts[k] = {static_cast<int32_t>(0x1000 * (k + 1)), 0, 0, 0x199A, 1u << PartJointTable[k]};
    }
    tables_ = *content::arena::g_BodyPartTables;
    tables_.perCharacter[0] = &table_;
    content::arena::g_BodyPartTables = &tables_;
    SetF32(p1(), fgt::kBodyData, CharacterBlockOf(0, 0)->bodyData);
  }
  // Joint j's matrix: the identity at (x, y, z).
  void jointAt(int j, int32_t x, int32_t y, int32_t z) {
    int32_t m[12] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000, x, y, z};
    std::memcpy(JointMatrixAt(p1(), j), m, sizeof m);
  }
  const int32_t* points(int previous) {
    return reinterpret_cast<const int32_t*>(Fgt_PartPointBuffer(0, previous));
  }

  content::arena::BodyPartTable table_{};
  content::arena::BodyPartTables tables_{};
};

TEST_F(BodyPartTest, ThePointsFollowTheJointsAndTheOldOnesMoveBack) {
  for (int b = 0; b < 2; ++b) std::memset(Fgt_PartPointBuffer(0, b), 0x5A, kPartBufferBytes);  // what they held
  for (int j = 0; j < 16; ++j) jointAt(j, 0x10000 * j, 0x20000, -0x8000);
  Cpu.r[14] = Addr(p1());
  Cpu.r[9] = 9;
  Fgt_UpdatePartPositionsP1();
  EXPECT_EQ(Cpu.r[9], 9u);
  for (int k = 0; k < kBodyPartCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(points(0)[3 * k], (0x10000 * PartJointTable[k] + 0x1000 * (k + 1)) >> 8);
    EXPECT_EQ(points(0)[3 * k + 1], 0x200);
    EXPECT_EQ(points(0)[3 * k + 2], -0x80);
    EXPECT_EQ(points(1)[3 * k], 0x5A5A5A5A);  // the set-up leaves no points behind
  }
  // The next update sweeps from there.
  jointAt(1, 0, 0, 0);
  Fgt_UpdatePartPositionsP1();
  EXPECT_EQ(points(1)[0], (0x10000 + 0x1000) >> 8);
  EXPECT_EQ(points(0)[0], 0x1000 >> 8);
  // Player 2's buffers are 1024 bytes on.
  EXPECT_EQ(Fgt_PartPointBuffer(1, 0) - Fgt_PartPointBuffer(0, 0), 1024);
  EXPECT_EQ(Fgt_PartPointBuffer(0, 1) - Fgt_PartPointBuffer(0, 0), 512);
  EXPECT_EQ(MatrixStack1.current, &MatrixStack1.slots[0]);
}

TEST_F(BodyPartTest, TheContactBitsOfAPart) {
  struct Case {
    const char* what;
    int32_t x, y, z, fighterY;
    bool anchored;
    uint32_t floor, outer, base;
  };
  const uint32_t bit = 1u << 7;
  // Allowance 0.1 below each point.
  const Case cases[] = {
      {"on the floor in the middle", 0, 0x199A + 3276, 0, 0, false, bit, 0, bit},
      {"just above the floor margin", 0, 0x199A + 3277, 0, 0, false, 0, 0, 0},
      {"on the edge counts as inside", 0x40000, 0x199A, -0x40000, 0, false, bit, 0, bit},
      {"past the edge, not low enough", 0x40001, 0x199A, 0, 0, false, 0, 0, bit},
      {"past the edge and low", 0x40001, 0x199A - 29492, 0, -0x8000, false, 0, bit, bit},
      {"high up but at the fighter's own height", 0, 0x50000, 0, 0x50000 - 0x199A, false, 0, 0, bit},
      {"airborne: never at its own height", 0, 0x199A, 0, 0, true, bit, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetF32(p1(), fgt::kFloorMask, 0);
    SetF32(p1(), fgt::kOuterMask, 0);
    SetF32(p1(), fgt::kBaseMask, 0);
    SetFS32(p1(), fgt::kPosY, c.fighterY);
    SetF32(p1(), fgt::kStatus, c.anchored ? fgt::kSuAnchored : 0);
    PartContactBits(p1(), c.x, c.y, c.z, 0x199A, bit);
    EXPECT_EQ(F32(p1(), fgt::kFloorMask), c.floor);
    EXPECT_EQ(F32(p1(), fgt::kOuterMask), c.outer);
    EXPECT_EQ(F32(p1(), fgt::kGroundMask), c.floor | c.outer);
    EXPECT_EQ(F32(p1(), fgt::kBaseMask), c.base);
    EXPECT_EQ(F16(p1(), fgt::kContactMask), c.base & ~(c.floor | c.outer));
  }
}

TEST_F(BodyPartTest, TheAttackSetIsLiveOnlyInTheWindow) {
  SetF8(p1(), fgt::kAttackSet, 0xF3);  // -13
  struct Case {
    uint32_t state;
    int32_t set;
  };
  const Case cases[] = {{0x2000, -13}, {0x2002, 0}, {0x2004, 0}, {0x0000, 0}, {0x2001 | 0x8, -13}};
  for (const Case& c : cases) {
    SetF32(p1(), fgt::kState, c.state);
    SetAttackSet(p1());
    EXPECT_EQ(FS32(p1(), fgt::kAttackPart), c.set) << std::hex << c.state;
    EXPECT_EQ(FS32(p1(), fgt::kAttackPartCopy), c.set);
  }
}

}  // namespace
}  // namespace arena
