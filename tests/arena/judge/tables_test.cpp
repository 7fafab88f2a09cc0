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

// Compares constant tables with literal values and probes the lookup functions at the edges of
// their ranges. Scripts lie one after another in a flat word array: a script number leads to a
// start address, and the pick tables hold such numbers, with 0 for no script. Past the valid range
// the lookups differ, giving a null pointer, a zero mask, a clamped row or the first entry. No
// test leaves anything behind for another, so they can run in any order.
TEST(AiScriptTables, ScriptsAreNumberedByTheirOrderAndEndWithTheEndWord) {
  struct Case {
    int n;
    uint16_t hold;
    int length;
    uint16_t first;
  };
  // A script takes length + 2 words: the hold word, the input words, then the end word. Script 4
  // has hold 3 and length 2, so s[0] is 3, s[1] is 0x2000 and s[3] must be the end word.
  for (const Case& c : {Case{1, 26, 1, 0x0209}, Case{4, 3, 2, 0x2000}, Case{41, 0, 24, 0x2201},
                        Case{73, 0, 10, 0x2008}, Case{83, 3, 2, 0x2000}, Case{87, 0, 1, 0x0110}}) {
    const uint16_t* s = AiScriptOf(c.n);
    // Must be an ASSERT, since the following lines read through the pointer.
    ASSERT_NE(s, nullptr) << c.n;
    EXPECT_EQ(s[0], c.hold) << c.n;
    EXPECT_EQ(AiScriptLength(c.n), c.length) << c.n;
    EXPECT_EQ(s[1], c.first) << c.n;
    EXPECT_EQ(s[1 + c.length], kAiScriptEnd) << c.n;
    EXPECT_EQ(AiScriptNumberAt(s), c.n);
    // Only the address of a hold word maps back to a number; one word further in gives 0, which is
    // no script's number.
    EXPECT_EQ(AiScriptNumberAt(s + 1), 0);
  }
  EXPECT_EQ(AiScriptOf(0), nullptr);
  EXPECT_EQ(AiScriptOf(88), nullptr);
  // Script 87 fills three words (hold, one input, end), so its start plus 3 must land exactly on
  // the end of the data. Words added after it, or a wrong total, break this.
  EXPECT_EQ(AiScriptOf(87) + 1 + AiScriptLength(87) + 1, AiScriptData + kAiScriptDataWords);
}

TEST(AiScriptTables, EveryScriptATableNamesExists) {
  // The row length is passed by hand because the pointer loses the array size. Only the upper
  // bound is tested: the elements are unsigned, and 0 is allowed as an empty pick.
  auto check = [](const uint8_t* row, int n, const char* what) {
    for (int i = 0; i < n; ++i) EXPECT_LE(row[i], kAiScriptCount) << what << " " << i;
  };
  for (int id = 0; id < kAiCharacterCount; ++id) {
    check(AiComboScripts[id], 9, "combo");
    check(AiCloseScripts[id], 6, "close");
    check(AiRushScripts[id], 7, "rush");
    check(AiBackScripts[id], 2, "back");
    check(AiTurnScripts[id], 2, "turn");
    // Combo rows may not contain 0, whereas the close and back tables do.
    for (int i = 0; i < 9; ++i) EXPECT_NE(AiComboScripts[id][i], 0) << id;
  }
  check(AiScripts4, 10, "4");
  check(AiScripts5, 13, "5");
}

// The script picks by character id (0: none), and the poke lists, typed in as the
// opponent's layout gives them.
TEST(AiScriptTables, ThePickTablesWhole) {
  const uint8_t kCombo[9][9] = {{13, 16, 16, 16, 17, 13, 15, 18, 16}, {19, 19, 19, 21, 20, 20, 24, 19, 19},
                                {32, 32, 32, 34, 40, 33, 35, 33, 33}, {43, 44, 43, 45, 45, 44, 47, 47, 47},
                                {50, 50, 50, 50, 50, 50, 50, 50, 50}, {65, 65, 65, 65, 65, 65, 65, 65, 65},
                                {81, 78, 78, 79, 79, 81, 81, 79, 79}, {84, 84, 84, 85, 85, 86, 86, 85, 85},
                                {86, 45, 45, 86, 81, 81, 16, 45, 16}};
  // Row 2 names three scripts and fills the other three places with 0.
  const uint8_t kClose[9][6] = {{8, 8, 8, 18, 18, 18},     {22, 22, 25, 25, 26, 26}, {31, 30, 29, 0, 0, 0},
                                {46, 46, 46, 46, 42, 42},  {51, 51, 51, 51, 53, 53}, {51, 51, 51, 51, 53, 53},
                                {80, 80, 80, 80, 82, 82},  {80, 80, 80, 80, 82, 82}, {26, 46, 46, 25, 25, 53}};
  const uint8_t kRush[9][7] = {{14, 14, 14, 14, 12, 12, 12}, {83, 83, 5, 5, 8, 8, 4},   {41, 38, 39, 11, 28, 37, 27},
                               {38, 38, 39, 39, 49, 11, 37}, {2, 54, 56, 83, 5, 8, 11}, {83, 83, 67, 5, 70, 8, 11},
                               {2, 83, 83, 8, 5, 38, 39},    {2, 2, 83, 83, 83, 8, 5},  {83, 5, 11, 37, 41, 41, 14}};
  const uint8_t kBack[9][2] = {{0, 0}, {23, 23}, {36, 36}, {48, 48}, {52, 52}, {66, 66}, {0, 0}, {0, 0}, {48, 52}};
  const uint8_t kScripts4[10] = {60, 57, 59, 74, 61, 55, 62, 63, 64, 58};
  const uint8_t kScripts5[13] = {71, 71, 72, 72, 73, 73, 60, 76, 77, 68, 69, 74, 75};
  // Eight lists against nine characters, so 8 is a valid index in the script tables but not here.
  const uint16_t kPokes[8][8] = {{0x2200, 0x0100, 0x0200, 0x0108, 0x0108, 0x2200, 0x0110, 0x0110},
                                 {0x2600, 0x0100, 0x0200, 0x0108, 0x0108, 0x2200, 0x0110, 0x1210},
                                 {0x0100, 0x0100, 0x2208, 0x2100, 0x2100, 0x2200, 0x2208, 0x0110},
                                 {0x0100, 0x0208, 0x0208, 0x2100, 0x2100, 0x2200, 0x2208, 0x2108},
                                 {0x0100, 0x0200, 0x0200, 0x0108, 0x0108, 0x2200, 0x1210, 0x0500},
                                 {0x2200, 0x2600, 0x0208, 0x0108, 0x0208, 0x2200, 0x1210, 0x0108},
                                 {0x2200, 0x0200, 0x0100, 0x2108, 0x2108, 0x2600, 0x1210, 0x0500},
                                 {0x0110, 0x2100, 0x0200, 0x0110, 0x2208, 0x2600, 0x1210, 0x0500}};
  // Stops the test if the count changes, because the loops below use fixed bounds that match the
  // literals.
  ASSERT_EQ(kAiCharacterCount, 9);
  for (int id = 0; id < 9; ++id) {
    // The messages in the inner loops give only the column, so the trace supplies the row.
    SCOPED_TRACE(::testing::Message() << "character " << id);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(AiComboScripts[id][i], kCombo[id][i]) << "combo " << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(AiCloseScripts[id][i], kClose[id][i]) << "close " << i;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(AiRushScripts[id][i], kRush[id][i]) << "rush " << i;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(AiBackScripts[id][i], kBack[id][i]) << "back " << i;
    EXPECT_EQ(AiTurnScripts[id][0], 6);
    EXPECT_EQ(AiTurnScripts[id][1], 7);
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(AiScripts4[i], kScripts4[i]) << i;
  for (int i = 0; i < 13; ++i) EXPECT_EQ(AiScripts5[i], kScripts5[i]) << i;
  ASSERT_EQ(kAiPokeListCount, 8);
  for (int id = 0; id < 8; ++id) {
    // The count is asserted before the words are read, so a shorter list is not read past its end.
    ASSERT_EQ(AiPokeLists[id].count, 8) << id;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(AiPokeLists[id].words[i], kPokes[id][i]) << id << " " << i;
  }
}

// The row index is (stage - 1) * 4 + level, with stage held to 1..9 and level to 0..3. Stage 3,
// level 2 gives 2 * 4 + 2 = 10; stage 5, level -1 becomes level 0 and gives 16.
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

// No entry can fall on a rounding tie: 4 * sqrt(k) ending in .5 would make 64 * k the square of an
// odd number, which is impossible for a whole k.
TEST(CollisionTables, DistanceTableIsFourRootsRounded) {
  for (int k = 0; k < kPartDistanceCount; ++k)
    EXPECT_EQ(PartDistanceTable[k], static_cast<int32_t>(std::lround(4.0 * std::sqrt(k)))) << k;
  // 4 * sqrt(272) is about 65.97, so this entry tells rounding (66) from truncation (65).
  EXPECT_EQ(PartDistanceTable[272], 66);
  EXPECT_EQ(AttackPartMask(-1), 0u);
  EXPECT_EQ(AttackPartMask(30), 0u);
  // Index 29 is the last that gives a mask; its neighbour 30 already gives 0.
  EXPECT_EQ(AttackPartMask(29), 0x1C1E000u);
}

// Records are numbered from 1 to 22 and sound sets from 1 to 10, so index 0 is as invalid as one
// past the end.
TEST(HitTables, OutOfRangeIndicesGiveNothing) {
  EXPECT_EQ(ReactionRecordOf(0), nullptr);
  EXPECT_EQ(ReactionRecordOf(23), nullptr);
  EXPECT_EQ(ReactionRecordOf(22)->moves[1], 857);
  EXPECT_EQ(HitSoundSetOf(0), nullptr);
  EXPECT_EQ(HitSoundSetOf(11), nullptr);
  EXPECT_EQ(HitSoundSetOf(9)[1], 41);
  // The addresses are compared: an index outside the table yields the first entry itself, not a
  // null, so the caller has a valid reference.
  EXPECT_EQ(&HitClassOf(7), &HitClassTable[0]);
}

TEST(RoundEndMoves, EveryCharacterHasItsWinMovesAndThePosesExist) {
  for (int c = 0; c < 9; ++c) {
    for (int slot : {118, 119}) {
      const uint32_t move = content::arena::g_MoveLists->words[c][slot];
      // Zero is tested apart from the authored check so that an empty slot shows up as such in the
      // failure.
      EXPECT_NE(move, 0u) << c << "/" << slot;
      EXPECT_TRUE(content::arena::moveAuthored(static_cast<int>(move))) << c << "/" << slot;
    }
  }
  // These two move numbers are fixed and do not come from a character's list, so they are checked
  // once, outside the loop.
  EXPECT_TRUE(content::arena::moveAuthored(470));
  EXPECT_TRUE(content::arena::moveAuthored(867));
}

}  // namespace
}  // namespace arena
