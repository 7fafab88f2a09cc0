// The hit test: a table of attacks (level, flags, power) against defenders
// (standing, low, guarding high or low, lying, airborne, attacking, attacked
// from behind) to the reaction request, stun, damage, knock-out, the attacker's
// follow-up and the guarded mark; then the sounds, which attack counts when
// both may hit, the facing rule, the latch of pending requests, the knockback
// direction and the round timer's rule.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"
#include "arena/judge/hit_test.h"
#include "arena/judge/judge_words.h"
#include "arena/machine/workram_map.h"
#include "tests/arena/judge/judge_fixture.h"

namespace arena {
namespace {

using testing::JudgeFixture;

constexpr uint32_t kHeadZone = 0x4;  // body part 2: zone bit 2, zone reactions 42 and 42

// Holds one attacker and one defender for direct calls of the hit test. hit() goes straight to
// HitTest without setting a may-hit bit, so the tests of whether an attack may land at all use
// ResolveAttacks or FacingFilter instead.
struct HitTestFixture : JudgeFixture {
  uint8_t* a = nullptr;  // attacker
  uint8_t* d = nullptr;  // defender
  // The base set-up has to run first, because a and d copy the record pointers it finds. Looping
  // tests call this again for each case and then override the defaults written here.
  void SetUp() override {
    JudgeFixture::SetUp();
    a = f1;
    d = f2;
    SetF8(a, fgt::kAttackLevel, 1);
    SetF8(a, fgt::kPower, 10);
    SetF8(a, fgt::kHitClass, 0);
    SetF8(a, fgt::kReleaseFrame, 20);
    SetMoveLength(a, 30);
    SetMoveFrame(a, 10);  // recovery gap 10
    SetMoveState(a, fgt::kStAttacking);
    SetF16(a, fgt::kFollowUps, 300);      // guard follow-up
    SetF16(a, fgt::kFollowUps + 2, 301);  // hit follow-up
    SetF32(a, fgt::kRepelRequest, 0x123);
  }
  void hit(uint32_t zone = kHeadZone) { HitTest(judge, a, d, zone); }
};

struct HitCase {
  const char* name;
  uint8_t level;
  // The bits combine: 0x1000 breaks a guard, 0x2000 is the low-guard variant, and 0x4800 joins
  // always-down with 0x800, which suppresses the knockback.
  uint32_t flags;     // attacker +6172
  uint8_t repel;      // attacker +7049
  int32_t velY;       // attacker vertical speed
  // Low posture is 0x10 and guarding 0x4000, so 0x4010 is a low guard; 0x2000 is attacking, 0x8
  // airborne and 0x4000000 lying.
  uint32_t defState;  // defender +1304
  bool behind;        // attacked from behind
  uint8_t power;
  int32_t life;
  // Expected.
  bool touched;
  // The command sits above the low 16 bits and its move in them: 0xC002A is command 12 with 0x2A =
  // 42, the head zone's reaction; 0xD0331 is command 13 (down); 0xE0000 is command 14, a guard. 0
  // means that nothing was queued.
  uint32_t queued;  // defender +1276
  // Signed, because the knock-out and the always-down rows both expect -2.
  int32_t stun;
  int32_t lifeAfter;
  bool knockedOut;
  // The low half is 1 after a hit and 0 after a guard: the slot of the follow-up stored by SetUp,
  // not its move number 301 or 300. It stays 0 when the attack misses or is repelled.
  uint32_t follow;  // attacker +832
  bool guarded;     // relation bit 0x1000
  // With the recovery gap of 10 from SetUp, a hit that leaves the defender up expects 14 and a
  // guarded one 12.
  uint8_t gap;      // defender +7052 (0: not checked)
};

// Damage follows from power and situation. Power 10 against 100 life leaves 90 on a plain hit, 95
// when a guard breaker lands at half, and 85 on a counter hit or an airborne defender, where it
// counts one and a half times.
const HitCase kHitCases[] = {
    {"clean hit on a standing defender", 1, 0, 0, 0, 0, false, 10, 100, true, 0xC002A, 6, 90, false, 0x170001, false, 14},
    {"level 0 misses a low posture", 0, 0, 0, 0, 0x10, false, 10, 100, false, 0, 0, 100, false, 0, false, 0},
    {"level 0 misses a low guard", 0, 0, 0, 0, 0x4010, false, 10, 100, false, 0, 0, 100, false, 0, false, 0},
    {"no attack touches a lying defender", 1, 0, 0, 0, 0x4000000, false, 10, 100, false, 0, 0, 100, false, 0, false, 0},
    {"high guard blocks a middle attack", 1, 0, 0, 0, 0x4000, false, 10, 100, true, 0xE0000, 6, 100, false, 0x170000, true, 12},
    {"high guard loses to a low attack", 2, 0, 0, 0, 0x4000, false, 10, 100, true, 0xC002A, 6, 90, false, 0x170001, false, 14},
    {"high guard: a guard breaker lands at half", 1, 0x1000, 0, 0, 0x4000, false, 10, 100, true, 0xC002A, 4, 95, false, 0x170001, false, 14},
    {"low guard blocks a low attack", 2, 0, 0, 0, 0x4010, false, 10, 100, true, 0xE0000, 6, 100, false, 0x170000, true, 12},
    {"low guard: the low-guard variant guards with the zone move", 1, 0x2000, 0, 0, 0x4010, false, 10, 100, true, 0xE002A, 6, 100, false, 0x170000, true, 12},
    {"low guard loses to a middle attack", 1, 0, 0, 0, 0x4010, false, 10, 100, true, 0xC002A, 6, 90, false, 0x170001, false, 14},
    {"low guard: a middle guard breaker lands at half", 1, 0x1000, 0, 0, 0x4010, false, 10, 100, true, 0xC002A, 4, 95, false, 0x170001, false, 14},
    {"low guard repels", 2, 0, 1, 0, 0x4010, false, 10, 100, true, 0xE0000, 6, 100, false, 0, true, 12},
    {"low guard: a falling level-3 attack is guarded", 3, 0, 0, -0x1000, 0x4010, false, 10, 100, true, 0xE0000, 6, 100, false, 0x170000, true, 12},
    {"low guard: a rising level-3 attack lands", 3, 0, 0, 0x1000, 0x4010, false, 10, 100, true, 0xC002A, 6, 90, false, 0x170001, false, 14},
    {"a guard is no guard from behind", 1, 0, 0, 0, 0x4000, true, 10, 100, true, 0xC002A, 6, 90, false, 0x170001, false, 14},
    {"counter hit on an attacking defender", 1, 0, 0, 0, 0x2000, false, 10, 100, true, 0xC002A, 8, 85, false, 0x170001, false, 14},
    {"power 30 knocks down", 1, 0, 0, 0, 0, false, 30, 100, true, 0xD0331, 8, 70, false, 0x170001, false, 0},
    {"power equal to the life knocks out", 1, 0, 0, 0, 0, false, 10, 10, true, 0xD0331, -2, 0, true, 0x170001, false, 0},
    {"an always-down attack without knockback", 1, 0x4800, 0, 0, 0, false, 10, 100, true, 0x10D0331, -2, 90, false, 0x170001, false, 0},
    {"an airborne defender falls by height and takes more", 1, 0, 0, 0, 0x8, false, 10, 100, true, 0xD0331, 0, 85, false, 0x170001, false, 0},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class HitTestTable : public HitTestFixture, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTestTable, OutcomeOfTheAttack) {
  const HitCase& c = GetParam();
  SetF8(a, fgt::kAttackLevel, c.level);
  SetF32(a, fgt::kReactionWord, c.flags);
  SetF8(a, fgt::kRepelFlags, c.repel);
  SetVelY(a, c.velY);
  SetF8(a, fgt::kPower, c.power);
  SetMoveState(d, c.defState);
  // The test sets the situation bit directly; the fighters keep the facing places of the fixture.
  if (c.behind) SetF32(d, fgt::kSituation, situation::kOpponentBehind);
  SetLife(d, c.life);
  // A non-zero speed beforehand gives the check for a stopped defender in the 0x800 row something
  // to detect.
  SetVelX(d, 0x1234);
  hit();
  EXPECT_EQ((Status(a) & fgt::kSuAttackLanded) != 0, c.touched);
  EXPECT_EQ(F16(a, fgt::kCountdown1316), c.touched ? 20 : 0);
  EXPECT_EQ(QueuedRequest(d), c.queued);
  EXPECT_EQ(Stun(d), c.stun);
  EXPECT_EQ(Life(d), c.lifeAfter);
  EXPECT_EQ((Status(d) & fgt::kSuKnockedOut) != 0, c.knockedOut);
  EXPECT_EQ(Request(a), c.follow);
  EXPECT_EQ((Rd32(judge + jr::kRelation) & rel::kGuarded) != 0, c.guarded);
  if (c.gap) {
    EXPECT_EQ(F8(d, fgt::kCheckDelay), c.gap);
  }
  // A repel turns the attack back on its owner: the attacker is queued its own repel request and
  // gets an upward knock speed, while the defender is taken out of the contact tests.
  if (c.repel) {
    EXPECT_EQ(QueuedRequest(a), 0x123u);
    EXPECT_EQ(FS32(a, fgt::kKnockVelY), 0x164C);
    EXPECT_TRUE(MoveState(d) & fgt::kStNoContact);
  }
  if (c.flags & 0x800) {
    EXPECT_EQ(VelX(d), 0);
    EXPECT_EQ(FS32(d, fgt::kKnockVelY), 0);  // no launch
  }
}

INSTANTIATE_TEST_SUITE_P(Judge, HitTestTable, ::testing::ValuesIn(kHitCases),
                         [](const ::testing::TestParamInfo<HitCase>& i) {
                           std::string s = i.param.name;
                           // Test names may hold only letters, digits and underscores, and must be
                           // unique, so two rows that differ only in punctuation would clash. The
                           // cast matters because isalnum is undefined for negative char values.
                           for (char& ch : s)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return s;
                         });

TEST_F(HitTestFixture, AfterTheRoundTimerRunsOutHitsReactButTakeNoLife) {
  // As a signed timer this is -1. Power 100 would otherwise take the whole life of 100, so an
  // unchanged life shows that the damage was dropped while the reaction and stun remained.
  SetRam32(wram::kRoundTimer, 0xFFFFFFFFu);
  SetF8(a, fgt::kPower, 100);
  hit();
  EXPECT_EQ(CommandIndex(QueuedRequest(d)), 13u);  // DOWN
  EXPECT_EQ(Life(d), 100);
  EXPECT_FALSE(Status(d) & fgt::kSuKnockedOut);
  EXPECT_EQ(Stun(d), 43);
}

TEST_F(HitTestFixture, TheLandingMarkKeepsAnAttackFromLandingTwice) {
  Wr32(judge + jr::kRelation, rel::kP1MayHit);
  Wr32(judge + jr::kZone2, kHeadZone);
  Wr16(judge + jr::kLineAngle, static_cast<uint16_t>(-0x4000));  // player 1 towards player 2
  SetSavedFacing(a, -0x4000);
  ResolveAttacks(judge);
  EXPECT_EQ(Life(d), 90);
  // Emptying the queue makes a second reaction visible, and setting the may-hit bit again below
  // ensures that a missing bit is not what stops the second attack.
  SetQueuedRequest(d, 0);
  Wr32(judge + jr::kRelation, rel::kP1MayHit);
  ResolveAttacks(judge);
  EXPECT_EQ(Life(d), 90);
  EXPECT_EQ(QueuedRequest(d), 0u);
}

TEST_F(HitTestFixture, SoundsOfAHit) {
  struct Case {
    uint8_t soundSet;
    uint32_t attackSet;
    uint8_t power;
    uint32_t defState;
    int character;
    std::vector<int> voices;
  };
  // A set from the table plays its own voices. Set 0 goes by power, stepping up at 20 and 40: 19
  // gives 18, 20 gives 19 and 40 gives 20. Attack sets 5 and 6 use a separate range, starting at
  // 21.
  const Case cases[] = {
      {1, 0, 10, 0, 0, {43, 47}},
      {7, 0, 10, 0, 0, {38, 40}},
      {0, 0, 19, 0, 0, {18}},
      {0, 0, 20, 0, 0, {19}},
      {0, 0, 40, 0, 0, {20}},
      {0, 5, 10, 0, 0, {21}},
      {0, 6, 45, 0, 0, {23}},
      {0, 0, 10, 0, 8, {18, 15}},  // the boss's extra voice
      {0, 5, 10, 0, 8, {21, 14}},
      {2, 0, 10, 0x4000, 8, {7}},  // guarded: the guard voice only
      {12, 0, 10, 0, 0, {18}},     // a set beyond the table sounds by power
  };
  for (const Case& c : cases) {
    // A fresh fight for each case, so that no landing mark, queued request or leftover voice
    // carries over.
    SetUp();
    SetF8(a, fgt::kHitSoundSet, c.soundSet);
    SetF32(a, fgt::kAttackPart, c.attackSet);
    SetF8(a, fgt::kPower, c.power);
    SetMoveState(d, c.defState);
    setCharacter(d, c.character);
    hit();
    EXPECT_EQ(takeVoices(), c.voices) << int(c.soundSet) << "/" << c.attackSet << "/" << int(c.power);
  }
}

// At equal timing the stronger attack counts; at equal power the one with the lower attack start
// does. When both are equal, both land.
TEST_F(HitTestFixture, WhichAttackCountsWhenBothMayHit) {
  struct Case {
    uint8_t power1, power2, timing1, timing2;
    bool p1Hits, p2Hits;
  };
  for (const Case& c : {Case{20, 10, 5, 5, true, false}, Case{10, 20, 5, 5, false, true},
                        Case{10, 10, 4, 6, true, false}, Case{10, 10, 6, 4, false, true},
                        Case{10, 10, 5, 5, true, true}}) {
    SetUp();
    for (uint8_t* f : {f1, f2}) {
      SetF8(f, fgt::kAttackLevel, 1);
      SetMoveState(f, fgt::kStAttacking);
      SetLife(f, 100);
    }
    SetF8(f1, fgt::kPower, c.power1);
    SetF8(f2, fgt::kPower, c.power2);
    SetF8(f1, fgt::kAttackStart, c.timing1);
    SetF8(f2, fgt::kAttackStart, c.timing2);
    SetSavedFacing(f1, -0x4000);  // both face each other along the line
    SetSavedFacing(f2, 0x4000);
    Wr16(judge + jr::kLineAngle, static_cast<uint16_t>(-0x4000));
    Wr32(judge + jr::kRelation, rel::kP1MayHit | rel::kP2MayHit);
    Wr32(judge + jr::kZone1, kHeadZone);
    Wr32(judge + jr::kZone2, kHeadZone);
    ResolveAttacks(judge);
    // Only a loss of life is compared, not its amount, since both fighters are attacking and a
    // counter hit takes more than the plain power.
    EXPECT_EQ(Life(f2) < 100, c.p1Hits) << int(c.power1) << "/" << int(c.power2);
    EXPECT_EQ(Life(f1) < 100, c.p2Hits) << int(c.timing1) << "/" << int(c.timing2);
  }
}

// An attack is kept up to and including a quarter turn (0x4000) off the line. For player 1 on the
// line -0x4000, heading 0 is exactly 0x4000 off and passes, while heading 1 is 0x4001 off and
// fails. Player 2 is measured against the opposite direction, 0x4000.
TEST_F(HitTestFixture, AFighterFacingAwayCannotHitUnlessItsMoveHitsBehind) {
  struct Case {
    int32_t heading1, heading2;
    uint32_t move1;
    bool p1May, p2May;
  };
  // The line of action points from player 1 to player 2 along +x (-0x4000).
  for (const Case& c : {Case{-0x4000, 0x4000, 1, true, true}, Case{0, 0x4000, 1, true, true},
                        Case{1, 0x4000, 1, false, true}, Case{0x4000, 0x4000, 1, false, true},
                        Case{0x4000, 0x4000, 715, true, true}, Case{-0x4000, -0x4000, 1, true, false},
                        Case{-0x4000, 0, 1, true, true}}) {
    SetUp();
    SetSavedFacing(f1, c.heading1);
    SetSavedFacing(f2, c.heading2);
    Wr16(judge + jr::kLineAngle, static_cast<uint16_t>(-0x4000));
    // The filter is handed the hits-behind bit directly; move 715 is never written to the record
    // and only selects the bit here.
    Wr32(judge + jr::kRelation, rel::kP1MayHit | rel::kP2MayHit | (c.move1 == 715 ? rel::kP1HitsBehind : 0));
    FacingFilter(judge);
    const uint32_t v = Rd32(judge + jr::kRelation);
    EXPECT_EQ((v & rel::kP1MayHit) != 0, c.p1May) << c.heading1;
    EXPECT_EQ((v & rel::kP2MayHit) != 0, c.p2May) << c.heading2;
  }
}

TEST_F(HitTestFixture, PendingRequestsAreLatchedOnlyIntoEmptyQueues) {
  SetRequest(f1, 0x170001);
  SetRequest(f2, 0x20000);
  // Player 2 already has a reaction waiting, so its request 0x20000 must not replace it.
  SetQueuedRequest(f2, 0xC002A);
  IssueReactions(f1, f2);
  EXPECT_EQ(QueuedRequest(f1), 0x170001u);
  EXPECT_EQ(QueuedRequest(f2), 0xC002Au);
}

// The push heading is the attacker's facing plus the attack's direction: -0x4000 + 0x4000 = 0,
// which is towards +z.
TEST_F(HitTestFixture, AKnockbackPushesTheDefenderAlongTheAttackHeading) {
  struct Case {
    int32_t facing, direction;
    int signX, signZ;
  };
  // Headings: 0 towards +z, -0x4000 towards +x.
  for (const Case& c : {Case{-0x4000, 0, 1, 0}, Case{0x4000, 0, -1, 0}, Case{0, 0, 0, 1}, Case{-0x4000, 0x4000, 0, 1}}) {
    SetUp();
    SetFacing(a, c.facing);
    SetFS32(a, fgt::kAttackDirection, c.direction);
    SetF8(a, fgt::kPower, 40);
    hit();
    const int32_t vx = FS32(d, fgt::kKnockVelX), vz = FS32(d, fgt::kKnockVelZ);
    // Speeds within 0x100 of zero count as none, so small fixed-point remainders on the other axis
    // do not fail the case.
    auto sign = [](int32_t v) { return v > 0x100 ? 1 : v < -0x100 ? -1 : 0; };
    EXPECT_EQ(sign(vx), c.signX) << c.facing << "/" << c.direction << " " << vx;
    EXPECT_EQ(sign(vz), c.signZ) << c.facing << "/" << c.direction << " " << vz;
  }
}

// The guarded hit adds 2 and the plain hit after it adds 1, so the same counter reads 2 and then
// 3.
TEST_F(HitTestFixture, GuardedHitsCountTwiceInThePlayRecords) {
  SetRam8(wram::kPlayKind, 3);
  SetMoveNumber(a, 510);
  SetMoveState(d, fgt::kStGuarding);
  hit();
  EXPECT_EQ(PlayRecord()[prec::kMove510], 2);
  SetMoveState(d, 0);
  // Clears the landing mark left by the first hit, so the second starts as a new attack.
  SetF32(a, fgt::kStatus, 0);
  hit();
  EXPECT_EQ(PlayRecord()[prec::kMove510], 3);
}

}  // namespace
}  // namespace arena
