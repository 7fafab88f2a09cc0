// Reactions and knockback: the reaction move a record gives for each kind and
// column (behind, low, side), its remaps and fallbacks by zone and height; the
// elevation of a down reaction; the launch by weight.
#include <gtest/gtest.h>

#include "arena/fighters/moves.h"
#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"
#include "arena/judge/reactions.h"
#include "tests/arena/judge/judge_fixture.h"

namespace arena {
namespace {

using testing::JudgeFixture;

struct ReactionCase {
  const char* what;
  uint32_t record;     // attacker +6172 low byte
  uint32_t kind;
  bool behind;         // attacker +1336 bit 0x20000000
  bool defenderLow;    // defender +1304 bit 0x10
  bool attackerMirrored;
  uint32_t power;
  uint32_t zone;
  uint32_t move;       // expected
};

const ReactionCase kReactionCases[] = {
    {"hit, side 0", 1, 0x1, false, false, false, 10, 0x4, 138},
    {"hit, mirrored attacker gives the other side", 1, 0x1, false, false, true, 10, 0x4, 139},
    {"guard block of a record", 1, 0x4, false, false, false, 10, 0x4, 172},
    {"down block: a missing side plays the other mirrored", 10, 0x10, false, false, true, 10, 0x4, 0x8058},
    {"down block: side 0", 10, 0x10, false, false, false, 10, 0x4, 88},
    {"low-guard variant uses its own block", 7, 0x8, false, true, false, 10, 0x4, 148},
    {"low-guard variant falls back to the hit block", 1, 0x8, false, false, false, 10, 0x4, 138},
    {"low-guard variant without either falls back to the zone", 13, 0x8, false, false, false, 10, 0x4, 42},
    {"kind 2 uses its own block", 2, 0x2, false, true, false, 10, 0x4, 154},
    {"a record without a guard block guards with move 0", 11, 0x4, false, false, false, 10, 0x4, 0},
    {"no record: a guard is move 0", 0, 0x4, false, false, false, 10, 0x4, 0},
    {"lying down block of its own", 18, 0x20, false, false, false, 10, 0x4, 252},
    {"lying down falls back to the down block", 9, 0x20, false, false, false, 10, 0x4, 59},
    {"low and side columns", 4, 0x1, false, true, true, 10, 0x4, 143},
    {"behind column", 19, 0x10, true, false, false, 10, 0x4, 659},
    {"front column", 19, 0x10, false, false, false, 10, 0x4, 540},
    {"zone: lowest bit 0, light", 0, 0x1, false, false, false, 14, 0x1, 41},
    {"zone: lowest bit 0, power 15 is heavy", 0, 0x1, false, false, false, 15, 0x1, 40},
    {"zone: the lowest set bit counts", 0, 0x1, false, false, false, 10, 0x308, 45},
    {"zone: bits 9 and up", 0, 0x1, false, false, false, 10, 0x8000, 41},
    {"zone: a word without zone bits stays in the table", 0, 0x1, false, false, false, 10, 0x0, 41},
    {"a record number beyond the table is no record", 0x7F, 0x1, false, false, false, 10, 0x2, 49},
};

void PrintTo(const ReactionCase& c, std::ostream* os) { *os << c.what; }

class ReactionTableTest : public JudgeFixture, public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(ReactionTableTest, ReactionMove) {
  const ReactionCase& c = GetParam();
  SetF32(f1, fgt::kReactionWord, c.record);
  if (c.behind) SetF32(f1, fgt::kSituation, situation::kBehindOpponent);
  if (c.defenderLow) SetMoveState(f2, fgt::kStCrouching);
  if (c.attackerMirrored) SetStatus(f1, fgt::kSuMirrored);
  EXPECT_EQ(SelectReaction(f1, f2, c.kind, c.power, c.zone), c.move);
}

INSTANTIATE_TEST_SUITE_P(Judge, ReactionTableTest, ::testing::ValuesIn(kReactionCases));

TEST_F(JudgeFixture, AFallByHeightDependsOnTheRootHeight) {
  SetF32(f2, fgt::kMoveSlots + 4 * 53, 27);
  struct Case {
    int32_t y;
    uint32_t move;
  };
  for (const Case& c : {Case{0x10001, 27}, Case{0x10000, 839}, Case{0xB334, 839}, Case{0xB333, 817}, Case{-5, 817}}) {
    SetFS32(f2, fgt::kJoints + 4, c.y);
    EXPECT_EQ(HeightReaction(f2), c.move) << c.y;
  }
  // A down reaction without a record falls back by height and clears +6100 bit 0x400.
  SetStatus(f2, fgt::kSuThrower);
  SetFS32(f2, fgt::kJoints + 4, 0);
  EXPECT_EQ(SelectReaction(f1, f2, 0x10, 10, 0x4), 817u);
  EXPECT_FALSE(Status(f2) & fgt::kSuThrower);
}

TEST_F(JudgeFixture, TheElevationOfADownReaction) {
  const int32_t q = KnockbackMagnitude(40, 1);
  // A reaction move that carries its own elevation keeps the magnitude unscaled.
  ASSERT_EQ(Move_FieldCell(88, 3, 0) & 0xFFFF, 0x1600u);
  Knockback k = DownKnockback(f1, 88, 1, q, false, true);
  EXPECT_EQ(k.elevation, 0x1600);
  if (Move_FieldCell(88, 3, 1) == 0) {
    EXPECT_EQ(k.magnitude, q);
  }
  // Otherwise the hit class, its falling row for a fall by height, the character-6
  // and counter bonuses and the limit.
  struct Case {
    uint32_t hitClass;
    bool byHeight, counter;
    int character;
    int32_t elevation;
  };
  for (const Case& c : {Case{0, false, false, 0, 0x2000}, Case{1, false, false, 0, 0x3000},
                        Case{1, true, false, 0, 0x2400}, Case{3, false, true, 0, 0x2400 + 0xE00},
                        Case{0, false, false, 6, 0x2600}, Case{1, false, true, 6, 0x3600},
                        Case{9, false, false, 0, 0x2000}}) {
    setCharacter(f1, c.character);
    ASSERT_EQ(Move_FieldCell(817, 3, 0) & 0xFFFF, 0u);
    k = DownKnockback(f1, 817, c.hitClass, q, c.byHeight, c.counter);
    EXPECT_EQ(k.elevation, c.elevation) << c.hitClass << c.byHeight << c.counter << c.character;
  }
}

TEST_F(JudgeFixture, HeavierFightersLaunchSlower) {
  const int32_t q = KnockbackMagnitude(60, 0);
  EXPECT_GT(q, KnockbackMagnitude(30, 0));
  EXPECT_GT(KnockbackMagnitude(30, 0), KnockbackMagnitude(10, 0));
  int32_t previous = 0x7FFFFFFF;
  for (int character : {7, 5, 1, 0, 3, 2, 8}) {  // by weight: 50, 55, 65, 75, 95, 110, 220
    setCharacter(f2, character);
    Launch(f2, q, 0x2000, 0);
    const int32_t up = FS32(f2, fgt::kKnockVelY);
    EXPECT_LE(up, previous) << character;
    EXPECT_GT(up, 0) << character;
    previous = up;
  }
  // At 60 the weight factor is 60 itself: the speed is sqrt(2 q / 60).
  SetFS32(f2, fgt::kFriction, 60 << 16);
  Launch(f2, 0x3C0000, 0, 0);  // q = 60: u = 1, v = sqrt(2)
  EXPECT_NEAR(FS32(f2, fgt::kKnockVelZ), 92672, 600);
  EXPECT_EQ(FS32(f2, fgt::kKnockVelY), 0);
}

}  // namespace
}  // namespace arena
