// The judge task: the relation bits from both fighters' states and moves, the
// line of action and the overlap along it, the contacts taken from the
// collision results, the root points, and what runs while the fight is not
// judged.
#include <gtest/gtest.h>

#include <cstring>

#include "arena/fighters/record.h"
#include "arena/judge/body_collision.h"
#include "arena/judge/judge_task.h"
#include "arena/judge/judge_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/workram_map.h"
#include "tests/arena/judge/judge_fixture.h"

namespace arena {
namespace {

using testing::JudgeFixture;

// The bits recomputed every judged frame (0x2, 0x4 and 0x1000 are only cleared at its start).
constexpr uint32_t kRecomputed = 0xFFEFA0;

struct RelationCase {
  const char* what;
  uint32_t state1, state2, move1, move2;
  uint32_t timer1, timer2;  // +1272
  uint32_t set;             // bits that must be set
  uint32_t clear;           // bits that must be clear
};

const RelationCase kRelationCases[] = {
    {"idle fighters", 0, 0, 1, 1, 0, 0, 0, kRecomputed},
    {"player 1 active past the wind-up", 0x2000, 0, 1, 1, 0, 0, rel::kP1Active | rel::kActive1or2 | rel::kP1Window | rel::kActiveWindow, rel::kP2Active | rel::kP2Window},
    {"in the wind-up: not active, still in the window", 0x2002, 0, 1, 1, 0, 0, rel::kP1Window | rel::kActiveWindow, rel::kP1Active | rel::kActive1or2},
    {"after the hit window: active, not in the window", 0, 0x2004, 1, 1, 0, 0, rel::kP2Active | rel::kActive1or2, rel::kP2Window | rel::kActiveWindow},
    {"a throw state stops the contact tests", 0x40000, 0, 1, 1, 0, 0, rel::kNoContact, 0},
    {"so does the top state bit", 0, 0x80000000, 1, 1, 0, 0, rel::kNoContact, 0},
    {"one airborne", 0x8, 0, 1, 1, 0, 0, rel::kEitherAirborne | rel::kOneAirborne, 0},
    {"both airborne", 0x8, 0x8, 1, 1, 0, 0, rel::kEitherAirborne, rel::kOneAirborne},
    {"either falling", 0, 0x8000, 1, 1, 0, 0, rel::kEitherFalling, 0},
    {"a close move in its wind-up", 0x2002, 0, 99, 1, 0, 0, rel::kCloseMove, 0},
    {"a close move once active is not", 0x2000, 0, 99, 1, 0, 0, 0, rel::kCloseMove},
    {"a close move while airborne is not", 0x200A, 0, 99, 1, 0, 0, 0, rel::kCloseMove},
    {"a line-keeping move outside its window", 0, 0, 265, 1, 0, 0, rel::kKeepLine, 0},
    {"a line-keeping move in its window does not keep the line", 0x2000, 0, 265, 1, 0, 0, 0, rel::kKeepLine},
    {"moves that hit behind", 0, 0, 715, 754, 0, 0, rel::kP1HitsBehind | rel::kP2HitsBehind, 0},
    {"action timers", 0, 0, 1, 1, 3, 0, rel::kTimerSum, 0},
    {"timers summing to zero", 0, 0, 1, 1, 5, 0xFFFFFFFB, 0, rel::kTimerSum},
    {"player 1 attacks player 2 lying", 0x40000000, 0x4000000, 1, 1, 0, 0, rel::kP1LyingAttack, rel::kP2LyingAttack},
    {"move 825 needs its window for a lying attack", 0x40000000, 0x4000000, 825, 1, 0, 0, 0, rel::kP1LyingAttack},
    {"move 825 in its window", 0x40002000, 0x4000000, 825, 1, 0, 0, rel::kP1LyingAttack, 0},
    {"player 2 attacks player 1 lying", 0x4000000, 0x40000000, 1, 1, 0, 0, rel::kP2LyingAttack, rel::kP1LyingAttack},
};

void PrintTo(const RelationCase& c, std::ostream* os) { *os << c.what; }

class RelationBitsTest : public JudgeFixture, public ::testing::WithParamInterface<RelationCase> {};

TEST_P(RelationBitsTest, Bits) {
  const RelationCase& c = GetParam();
  SetMoveState(f1, c.state1);
  SetMoveState(f2, c.state2);
  SetMoveNumber(f1, c.move1);
  SetMoveNumber(f2, c.move2);
  SetF32(f1, fgt::kCountdown1272, c.timer1);
  SetF32(f2, fgt::kCountdown1272, c.timer2);
  // The bits the frame clears stay as they were; the others are all recomputed.
  Wr32(judge + jr::kRelation, 0xFFFFFFFF);
  RelationBits(judge);
  const uint32_t v = Rd32(judge + jr::kRelation);
  EXPECT_EQ(v & (rel::kP1MayHit | rel::kP2MayHit | rel::kGuarded), rel::kP1MayHit | rel::kP2MayHit | rel::kGuarded);
  EXPECT_EQ(v & c.set, c.set);
  EXPECT_EQ(v & c.clear, 0u);
}

INSTANTIATE_TEST_SUITE_P(Judge, RelationBitsTest, ::testing::ValuesIn(kRelationCases));

TEST_F(JudgeFixture, TheDepthHistoryIsClearedWithoutALyingAttack) {
  for (int i = 0; i < 3; ++i) Wr32(judge + jr::kDepthHistory + 4 * i, 0xFFFFF000u);
  RelationBits(judge);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Rd32(judge + jr::kDepthHistory + 4 * i), 0u);
  for (int i = 0; i < 3; ++i) Wr32(judge + jr::kDepthHistory + 4 * i, 0xFFFFF000u);
  SetMoveState(f1, fgt::kStHitsLying);
  SetMoveState(f2, fgt::kStLying);
  RelationBits(judge);
  EXPECT_EQ(Rd32(judge + jr::kDepthHistory), 0xFFFFF000u);
}

void placeRoots(uint8_t* f1, uint8_t* f2, int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
  SetFS32(f1, fgt::kJoints, x1);
  SetFS32(f1, fgt::kJoints + 8, z1);
  SetFS32(f2, fgt::kJoints, x2);
  SetFS32(f2, fgt::kJoints + 8, z2);
}

TEST_F(JudgeFixture, TheLineOfActionFollowsTheOpponentWhenFarOrFree) {
  struct Case {
    const char* what;
    int32_t x1, z1, x2, z2;
    uint32_t relation;
    uint32_t state1;
    int16_t lineBefore;
    int16_t lineAfter;
    int32_t overlap;
  };
  const Case cases[] = {
      {"far apart: re-aimed", 0, 0, 0x20000, 0, 0, 0, 0, -0x4000, 0},
      {"close: kept, no overlap beyond 0.2", 0, 0, 0x10000, 0, 0, 0, -0x4000, -0x4000, 0},
      {"close and off the line: kept", 0, 0, 0x10000, 0x4000, 0, 0, -0x4000, -0x4000, 0},
      {"closer than 0.2 along the line: an overlap", 0, 0, 0x2000, 0, 0, 0, -0x4000, -0x4000, 0x2000 - 0x3333},
      {"the same point: an overlap of 0.2", 0x5000, 0x5000, 0x5000, 0x5000, 0, 0, 0, 0, -0x3333},
      {"no contact tests: re-aimed", 0, 0, 0x1000, 0, rel::kNoContact, 0, 0, -0x4000, 0},
      {"a line-keeping move: re-aimed", 0, 0, 0x1000, 0, rel::kKeepLine, 0, 0, -0x4000, 0},
      {"timers keep the line even when far", 0, 0, 0x20000, 0, rel::kTimerSum | rel::kKeepLine, 0, -0x3800, -0x3800, 0},
      {"a jump flips a line more than a quarter off", 0, 0, 0x1000, 0, 0, 0x20008, 0x4000, -0x8000 + 0x4000, 0},
      {"a jump keeps a line within a quarter", 0, 0, 0x1000, 0, 0, 0x20008, -0x3000, -0x3000, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    placeRoots(f1, f2, c.x1, c.z1, c.x2, c.z2);
    SetMoveState(f1, c.state1);
    Wr32(judge + jr::kRelation, c.relation);
    Wr16(judge + jr::kLineAngle, static_cast<uint16_t>(c.lineBefore));
    LineOfAction(judge);
    EXPECT_EQ(RdS16(judge + jr::kLineAngle), c.lineAfter) << c.what;
    EXPECT_EQ(RdS32(judge + jr::kOverlap), c.overlap) << c.what;
  }
}

TEST_F(JudgeFixture, ContactsTakeTheLowestTouchedPartAndScaleTheDepth) {
  SetF32(f1, fgt::kAttackPart, 1);
  SetF32(f2, fgt::kAttackPart, 0);
  TakeContacts(judge, 0x6, (1u << 13) | (1u << 20), 10);
  const uint32_t v = Rd32(judge + jr::kRelation);
  EXPECT_TRUE(v & rel::kP1MayHit);
  EXPECT_FALSE(v & rel::kP2MayHit);  // player 2 has no live attack
  EXPECT_EQ(Rd8(judge + jr::kPart2), 13);
  EXPECT_EQ(Rd32(judge + jr::kZone2), 1u << 9);  // part 13 sits on joint 9
  EXPECT_EQ(Rd32(judge + jr::kZone1), 0u);
  EXPECT_EQ(RdS32(judge + jr::kDepth), -(10 * 256) / 8);
  // A close move of an active window presses eight times deeper.
  Wr32(judge + jr::kRelation, rel::kCloseMove);
  SetF32(f2, fgt::kAttackPart, 3);
  TakeContacts(judge, 0x6, 0, 10);
  EXPECT_EQ(RdS32(judge + jr::kDepth), -(10 * 256));
  EXPECT_EQ(Rd8(judge + jr::kPart1), 1);
  EXPECT_EQ(Rd32(judge + jr::kZone1), 1u << 1);
}

TEST_F(JudgeFixture, TheRootPointFollowsThePositionAndRootOffset) {
  SetPosX(f1, 0x10000);
  SetPosZ(f1, 0x20000);
  SetFacing(f1, -0x4000);  // facing +x: a root offset along local +z points to +x
  SetFS32(f1, fgt::kRootDispZ, 0x8000);
  SetFS32(f1, fgt::kRootDispY, 0x4000);
  SetFS32(f1, fgt::kRootCopy, 0x10000);
  RootPoint(f1);
  EXPECT_NEAR(JointX(f1, 0), 0x18000, 2);
  EXPECT_NEAR(JointY(f1, 0), 0x4000, 2);
  EXPECT_NEAR(JointZ(f1, 0), 0x20000, 2);
  EXPECT_EQ(FS32(f1, fgt::kRootMove), JointX(f1, 0) - 0x10000);
  // Airborne (anchored): the root point is the position.
  SetStatus(f1, fgt::kSuAnchored);
  RootPoint(f1);
  EXPECT_EQ(JointX(f1, 0), 0x10000);
  EXPECT_EQ(JointZ(f1, 0), 0x20000);
}

TEST_F(JudgeFixture, OutsideAFightOnlyTheCameraStepRingsAndHudRun) {
  Wr32(judge + jr::kRelation, rel::kP1MayHit | rel::kP2MayHit | rel::kGuarded | rel::kEitherFalling);
  Wr32(judge + jr::kDepth, 0xFFFFF000u);
  for (int paused = 0; paused < 2; ++paused) {
    SetRam8(wram::kFightActive, paused ? 1 : 0);
    SetRam32(wram::kPauseFlags, paused ? 1 : 0);
    SetPosX(f1, 0x50000);
    SetRam32(wram::kRingHalfSize, 0x40000);
    recorder.clear();
    // The camera's depth step (the second processor's job) writes the draw order
    // and the depth splits of the fighters' lists.
    SetRam8(0x9F0CD, 0x55);
    SetRam32(0x9F0B0, 0x12345678);
    SetRam32(0x9F0B4, 0x12345678);
    Cpu.r[14] = Addr(judge);
    Judge_Frame();
    EXPECT_EQ(Rd32(judge + jr::kRelation), rel::kP1MayHit | rel::kP2MayHit | rel::kGuarded | rel::kEitherFalling);
    EXPECT_EQ(Rd32(judge + jr::kDepth), 0xFFFFF000u);
    EXPECT_NE(Ram8(0x9F0CD), 0x55);
    EXPECT_NE(Ram32(0x9F0B0), 0x12345678u);
    EXPECT_NE(Ram32(0x9F0B4), 0x12345678u);
    EXPECT_EQ(recorder.count("Fgt_PartPointBuffer"), 0);
    EXPECT_EQ(Ram32(0x9F0C0), 0x2u);  // player 1's root beyond the +x edge
    EXPECT_EQ(Ram32(0x9F0C4), 0u);
    EXPECT_EQ(Cpu.r[14], Addr(judge));
  }
}

// Player 1's first arm (attack set 1: parts 3 and 4) 10 units from player 2's
// head (part 2); every other part far away.
void touchingPoints(uint8_t* f1) {
  for (int p = 0; p < 2; ++p)
    for (int previous = 0; previous < 2; ++previous)
      for (int k = 0; k < kBodyPartCount; ++k) {
        const int32_t far[3] = {(p ? 3000 : -3000) + 100 * k, 2000, 0};
        std::memcpy(Fgt_PartPointBuffer(p, previous) + 12 * k, far, sizeof far);
      }
  const int32_t arm[3] = {0, 200, 0}, head[3] = {10, 200, 0};
  for (int previous = 0; previous < 2; ++previous) {
    std::memcpy(Fgt_PartPointBuffer(0, previous) + 12 * 3, arm, sizeof arm);
    std::memcpy(Fgt_PartPointBuffer(1, previous) + 12 * 2, head, sizeof head);
  }
  SetF32(f1, fgt::kAttackPart, 1);
  SetMoveState(f1, fgt::kStAttacking);
  SetF8(f1, fgt::kAttackLevel, 1);
  SetF8(f1, fgt::kPower, 10);
}

TEST_F(JudgeFixture, AJudgedFrameResolvesAnAttackThatTouches) {
  SetRam8(wram::kFightActive, 1);
  touchingPoints(f1);
  Cpu.r[14] = Addr(judge);
  Judge_Frame();
  EXPECT_EQ(Rd8(judge + jr::kPart2), 2);
  EXPECT_EQ(Rd32(judge + jr::kZone2), 0x4u);
  EXPECT_EQ(QueuedRequest(f2), 0xC002Au);  // the zone reaction of the head
  EXPECT_EQ(Life(f2), 90);
  EXPECT_TRUE(Status(f1) & fgt::kSuAttackLanded);
  EXPECT_EQ(Life(f1), 100);
  // The overlap (20 + 32 - 10 = 42 units, an eighth of it as the contact depth)
  // is pushed at half depth for a may-hit contact; the attacker stands, the
  // other is pushed along the line of action.
  EXPECT_EQ(RdS32(judge + jr::kDepth), -(42 * 256 / 8) / 2);
  EXPECT_EQ(PosX(f1), -72090);
  EXPECT_EQ(PosX(f2), 72090 + (42 * 256 / 8) / 2);
  // The next frame the landed attack does not land again.
  SetQueuedRequest(f2, 0);
  Judge_Frame();
  EXPECT_EQ(Life(f2), 90);
}

TEST_F(JudgeFixture, AJudgedFrameWithoutContactTestsSkipsTheCollision) {
  SetRam8(wram::kFightActive, 1);
  touchingPoints(f1);
  SetMoveState(f1, fgt::kStAttacking | fgt::kStNoContact);
  Wr32(judge + jr::kRelation, rel::kP1MayHit | rel::kGuarded);
  Cpu.r[14] = Addr(judge);
  Judge_Frame();
  const uint32_t v = Rd32(judge + jr::kRelation);
  EXPECT_TRUE(v & rel::kNoContact);
  EXPECT_FALSE(v & (rel::kP1MayHit | rel::kGuarded));  // cleared at the frame's start
  EXPECT_EQ(Life(f2), 100);
  EXPECT_EQ(RdS32(judge + jr::kDepth), 0);
  // The line of action is re-aimed at the opponent: player 2 lies along +x.
  EXPECT_EQ(RdS16(judge + jr::kLineAngle), -0x4000);
}

TEST_F(JudgeFixture, TheTaskEntryClearsTheRecordFromItsSixtiethByteOn) {
  Wr32(judge + 56, 0x12345678);
  Wr32(judge + 60, 0xFFFFFFFF);
  Wr32(judge + kJudgeRecordBytes - 4, 0xFFFFFFFF);
  Cpu.r[14] = Addr(judge);
  Judge_TaskInit();
  EXPECT_EQ(Rd32(judge + 56), 0x12345678u);
  EXPECT_EQ(Rd32(judge + 60), 0u);
  EXPECT_EQ(Rd32(judge + kJudgeRecordBytes - 4), 0u);
  EXPECT_EQ(Rd32(judge + 4), RoutineWord(Judge_Frame));
  EXPECT_EQ(JudgeFighter1(judge), f1);
  EXPECT_EQ(JudgeFighter2(judge), f2);
}

}  // namespace
}  // namespace arena
