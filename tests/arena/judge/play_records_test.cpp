// Play records: what each landing counts by the attacker's state, move and
// attack, the run of low part-3..6 landings, the watched player, saturation and
// the averages.
#include <gtest/gtest.h>

#include "arena/fighters/record.h"
#include "arena/judge/judge_words.h"
#include "arena/judge/play_records.h"
#include "arena/machine/cpu.h"
#include "arena/machine/workram_map.h"
#include "tests/arena/judge/judge_fixture.h"

namespace arena {
namespace {

using testing::JudgeFixture;

struct PlayRecordsFixture : JudgeFixture {
  uint8_t* rec = nullptr;
  void SetUp() override {
    JudgeFixture::SetUp();
    rec = PlayRecord();
    SetRam8(wram::kPlayKind, 3);  // versus: every landing counts
  }
  // Player 1 lands on player 2 with this attack.
  void land(uint32_t state, uint32_t move, uint8_t set, uint8_t level) {
    SetMoveState(f1, state);
    SetMoveNumber(f1, move);
    SetF8(f1, fgt::kAttackSet, set);
    SetF8(f1, fgt::kAttackLevel, level);
    UpdateRecords(1);
  }
};

TEST_F(PlayRecordsFixture, WhatALandingCounts) {
  struct Case {
    uint32_t state, move;
    uint8_t set, level;
    uint32_t counter;  // the byte that counts it
  };
  for (const Case& c : {Case{0x40000, 265, 3, 0, prec::kRiseHits}, Case{0, 855, 3, 0, prec::kGrabCount},
                        Case{0, 680, 1, 1, prec::kGrabCount}, Case{0, 510, 4, 2, prec::kMove510},
                        Case{0, 489, 5, 1, prec::kSpecialHits}, Case{0, 1, 4, 2, prec::kLowHits}}) {
    SetUp();
    land(c.state, c.move, c.set, c.level);
    for (uint32_t off : {prec::kRiseHits, prec::kGrabCount, prec::kMove510, prec::kSpecialHits, prec::kLowHits})
      EXPECT_EQ(rec[off], off == c.counter ? 1 : 0) << c.move << " at " << off;
  }
}

TEST_F(PlayRecordsFixture, AFifthLowLandingInARowMarksARun) {
  for (int i = 1; i <= 5; ++i) {
    land(0, 1, 3 + (i % 4), 2);
    EXPECT_EQ(rec[prec::kRunLength], i);
    EXPECT_EQ((rec[prec::kFlags] & prec::kFlagRun) != 0, i == 5) << i;
    EXPECT_TRUE(rec[prec::kRunFlags] & prec::kRunLastLow);
  }
  // A grab counted by move leaves the run as it is, the flag too only when the
  // previous update hit the watched player; here it clears the flag.
  land(0, 265, 0, 0);
  EXPECT_EQ(rec[prec::kRunLength], 5);
  EXPECT_FALSE(rec[prec::kFlags] & prec::kFlagRun);
  // Another classification ends the run.
  land(0, 1, 1, 0);
  EXPECT_EQ(rec[prec::kRunLength], 0);
  EXPECT_FALSE(rec[prec::kRunFlags] & prec::kRunLastLow);
  // A high part-3..6 attack is not a low landing either.
  land(0, 1, 4, 3);
  EXPECT_EQ(rec[prec::kLowHits], 5);
}

TEST_F(PlayRecordsFixture, HitsOnTheWatchedPlayerAreNotCountedAndKeepTheRun) {
  SetRam8(wram::kPlayKind, 2);  // player 2 is the human
  for (int i = 0; i < 6; ++i) land(0, 1, 4, 2);  // player 1 lands on the human
  EXPECT_EQ(rec[prec::kLowHits], 0);
  EXPECT_TRUE(rec[prec::kFlags] & prec::kFlagWatchedHit);
  // The human lands on player 1.
  SetMoveState(f2, 0);
  SetMoveNumber(f2, 1);
  SetF8(f2, fgt::kAttackSet, 4);
  SetF8(f2, fgt::kAttackLevel, 2);
  for (int i = 0; i < 4; ++i) UpdateRecords(0);
  EXPECT_EQ(rec[prec::kLowHits], 4);
  EXPECT_FALSE(rec[prec::kFlags] & prec::kFlagWatchedHit);
  UpdateRecords(1);  // a hit on the human: the run goes on
  EXPECT_EQ(rec[prec::kRunLength], 4);
  UpdateRecords(0);
  EXPECT_EQ(rec[prec::kRunLength], 5);
  EXPECT_TRUE(rec[prec::kFlags] & prec::kFlagRun);
  // The flag lasts until the next update that does not set it again.
  SetMoveNumber(f2, 265);
  UpdateRecords(0);
  EXPECT_FALSE(rec[prec::kFlags] & prec::kFlagRun);
  EXPECT_EQ(rec[prec::kRunLength], 5);
}

TEST_F(PlayRecordsFixture, CountersSaturateAndAveragesFollowThePlayTime) {
  SetRam32(wram::kPlayTime, 1000);
  land(0, 1, 4, 2);
  EXPECT_EQ(RdS32(rec + prec::kHitTime), 0);   // no landings of that kind yet
  EXPECT_EQ(RdS32(rec + prec::kGrabTime), 0);
  for (int i = 0; i < 200; ++i) land(0x40000, 1, 0, 0);
  EXPECT_EQ(rec[prec::kRiseHits], 126);
  EXPECT_EQ(RdS32(rec + prec::kHitTime), 1000 / 126);
  land(0, 233, 0, 0);
  land(0, 235, 0, 0);
  EXPECT_EQ(RdS32(rec + prec::kGrabTime), 500);
  // The translated form keeps r2, r3, r10 and r11.
  Cpu.r[0] = 1;
  Cpu.r[2] = 2;
  Cpu.r[3] = 3;
  Cpu.r[10] = 10;
  Cpu.r[11] = 11;
  Judge_UpdateRecords();
  EXPECT_EQ(Cpu.r[2] + Cpu.r[3] + Cpu.r[10] + Cpu.r[11], 26u);
  EXPECT_EQ(rec[prec::kGrabCount], 3);
}

}  // namespace
}  // namespace arena
