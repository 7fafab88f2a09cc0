// The typed-in tables of the judge and the computer opponent hold together: the
// scripts end where the numbering expects, every script a table names exists, the
// rule-built distance table and the clamped parameter rows stay in range.
#include <gtest/gtest.h>

#include <cmath>

#include "arena/judge/ai_scripts.h"
#include "arena/judge/ai_tables.h"
#include "arena/judge/collision_tables.h"
#include "arena/judge/hit_tables.h"
#include "content/arena/moveset.h"

namespace arena {
namespace {

TEST(AiScriptTables, ScriptsAreNumberedByTheirOrderAndEndWithTheEndWord) {
  struct Case {
    int n;
    uint16_t hold;
    int length;
    uint16_t first;
  };
  for (const Case& c : {Case{1, 26, 1, 0x0209}, Case{4, 3, 2, 0x2000}, Case{41, 0, 24, 0x2201},
                        Case{73, 0, 10, 0x2008}, Case{83, 3, 2, 0x2000}, Case{87, 0, 1, 0x0110}}) {
    const uint16_t* s = AiScriptOf(c.n);
    ASSERT_NE(s, nullptr) << c.n;
    EXPECT_EQ(s[0], c.hold) << c.n;
    EXPECT_EQ(AiScriptLength(c.n), c.length) << c.n;
    EXPECT_EQ(s[1], c.first) << c.n;
    EXPECT_EQ(s[1 + c.length], kAiScriptEnd) << c.n;
    EXPECT_EQ(AiScriptNumberAt(s), c.n);
    EXPECT_EQ(AiScriptNumberAt(s + 1), 0);
  }
  EXPECT_EQ(AiScriptOf(0), nullptr);
  EXPECT_EQ(AiScriptOf(88), nullptr);
  EXPECT_EQ(AiScriptOf(87) + 1 + AiScriptLength(87) + 1, AiScriptData + kAiScriptDataWords);
}

TEST(AiScriptTables, EveryScriptATableNamesExists) {
  auto check = [](const uint8_t* row, int n, const char* what) {
    for (int i = 0; i < n; ++i) EXPECT_LE(row[i], kAiScriptCount) << what << " " << i;
  };
  for (int id = 0; id < kAiCharacterCount; ++id) {
    check(AiComboScripts[id], 9, "combo");
    check(AiCloseScripts[id], 6, "close");
    check(AiRushScripts[id], 7, "rush");
    check(AiBackScripts[id], 2, "back");
    check(AiTurnScripts[id], 2, "turn");
    for (int i = 0; i < 9; ++i) EXPECT_NE(AiComboScripts[id][i], 0) << id;
  }
  check(AiScripts4, 10, "4");
  check(AiScripts5, 13, "5");
}

TEST(AiParams, RowsByStageAndLevelStayInTheTable) {
  EXPECT_EQ(AiParamRow(1, 0), AiParamTable[0]);
  EXPECT_EQ(AiParamRow(9, 3), AiParamTable[35]);
  EXPECT_EQ(AiParamRow(3, 2), AiParamTable[10]);
  EXPECT_EQ(AiParamRow(0, 0), AiParamTable[0]);     // below the first stage
  EXPECT_EQ(AiParamRow(12, 7), AiParamTable[35]);   // beyond the last stage and level
  EXPECT_EQ(AiParamRow(5, -1), AiParamTable[16]);
  for (const auto& row : AiParamTable) {
    EXPECT_EQ(row[6], 0);   // no input delay in any row
    EXPECT_EQ(row[14], 0);
    EXPECT_EQ(row[15], 0);
  }
}

TEST(CollisionTables, DistanceTableIsFourRootsRounded) {
  for (int k = 0; k < kPartDistanceCount; ++k)
    EXPECT_EQ(PartDistanceTable[k], static_cast<int32_t>(std::lround(4.0 * std::sqrt(k)))) << k;
  EXPECT_EQ(PartDistanceTable[272], 66);
  EXPECT_EQ(AttackPartMask(-1), 0u);
  EXPECT_EQ(AttackPartMask(30), 0u);
  EXPECT_EQ(AttackPartMask(29), 0x1C1E000u);
}

TEST(HitTables, OutOfRangeIndicesGiveNothing) {
  EXPECT_EQ(ReactionRecordOf(0), nullptr);
  EXPECT_EQ(ReactionRecordOf(23), nullptr);
  EXPECT_EQ(ReactionRecordOf(22)->moves[1], 857);
  EXPECT_EQ(HitSoundSetOf(0), nullptr);
  EXPECT_EQ(HitSoundSetOf(11), nullptr);
  EXPECT_EQ(HitSoundSetOf(9)[1], 41);
  EXPECT_EQ(&HitClassOf(7), &HitClassTable[0]);
}

TEST(RoundEndMoves, EveryCharacterHasItsWinMovesAndThePosesExist) {
  for (int c = 0; c < 9; ++c) {
    for (int slot : {118, 119}) {
      const uint32_t move = content::arena::g_MoveLists->words[c][slot];
      EXPECT_NE(move, 0u) << c << "/" << slot;
      EXPECT_TRUE(content::arena::moveAuthored(static_cast<int>(move))) << c << "/" << slot;
    }
  }
  EXPECT_TRUE(content::arena::moveAuthored(470));
  EXPECT_TRUE(content::arena::moveAuthored(867));
}

}  // namespace
}  // namespace arena
