// Option defaults and the rule tables.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "arena/flow/options.h"
#include "arena/machine/cpu.h"
#include "arena/machine/video_memory.h"
#include "arena/display/planes/text_cells.h"
#include "arena/flow/options_mode.h"
#include "tests/arena/flow/flow_fixture.h"

namespace arenaflow {
namespace {

using namespace arena;

class OptionsTest : public FlowTest {
 protected:
  uint8_t* block() { return WorkRam + kOptionBlock; }
};

TEST_F(OptionsTest, DefaultsGiveTheStandardRules) {
  std::memset(block(), 0x7F, 32);
  Opt_SetDefaults();
  Opt_ApplyTables();
  EXPECT_EQ(g_RuleLife[0], 200);
  EXPECT_EQ(g_RuleLife[1], 200);
  EXPECT_EQ(g_RuleRoundsToWin, 2);
  EXPECT_EQ(g_RuleTime, 900);
  EXPECT_EQ(g_RuleCpuLevel, 1);
  EXPECT_EQ(g_RuleContinue, 1);  // the continue is offered
  EXPECT_EQ(g_RuleStartStage, 1);
  EXPECT_EQ(g_RuleRingHalfSize, 0x70000);
  EXPECT_EQ(g_RuleDebug, 0);
  EXPECT_EQ(g_RuleAutoContinue, 0);
  // Bytes without a default keep what they held.
  EXPECT_EQ(block()[5], 0x7F);
  EXPECT_EQ(block()[18], 0x7F);
}

// Every entry of every rule table, typed in as the option layout gives them.
TEST_F(OptionsTest, EachOptionThroughItsWholeTable) {
  struct Table {
    uint32_t option;
    std::function<int32_t()> rule;
    std::vector<int32_t> values;  // by index
  } tables[] = {
      {kOptLifeP1, [] { return g_RuleLife[0]; }, {81, 160, 200, 240, 400}},
      {kOptLifeP2, [] { return g_RuleLife[1]; }, {81, 160, 200, 240, 400}},
      {kOptRoundTime, [] { return g_RuleTime; }, {300, 600, 900, 1800, 0x7FFFFFFF}},
      {kOptStageSize, [] { return g_RuleRingHalfSize; }, {0x20000, 0x40000, 0x60000, 0x70000, 0x80000}},
      {kOptRoundsToWin, [] { return g_RuleRoundsToWin; }, {1, 2, 3, 4, 5}},
      {kOptContinue, [] { return g_RuleContinue; }, {1, 0}},
      {kOptCpuLevel, [] { return g_RuleCpuLevel; }, {0, 1, 2, 3, 1}},  // the fifth entry is 1
      {kOptAutoContinue, [] { return g_RuleAutoContinue; }, {0, 1}},
      {kOptStartStage, [] { return g_RuleStartStage; }, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {kOptDebug, [] { return g_RuleDebug; }, {0, 1}},
  };
  for (const Table& t : tables) {
    for (size_t index = 0; index < t.values.size(); ++index) {
      SCOPED_TRACE(::testing::Message() << "option " << t.option << ", index " << index);
      Opt_SetDefaults();
      block()[t.option] = static_cast<uint8_t>(index);
      Opt_ApplyTables();
      EXPECT_EQ(t.rule(), t.values[index]);
      EXPECT_EQ(block()[t.option], static_cast<uint8_t>(index));
    }
  }
}

// An index outside its table (a damaged save file) reads the default entry, and
// the default index goes back into the block.
TEST_F(OptionsTest, AnIndexOutsideItsTableTakesTheDefault) {
  struct Case {
    uint32_t option;
    uint8_t stored;
    uint8_t defaultIndex;
    std::function<int32_t()> rule;
    int32_t value;
  } cases[] = {
      {kOptLifeP1, 5, 2, [] { return g_RuleLife[0]; }, 200},
      {kOptLifeP2, 0xFF, 2, [] { return g_RuleLife[1]; }, 200},
      {kOptRoundTime, 0x80, 2, [] { return g_RuleTime; }, 900},
      {kOptStageSize, 9, 3, [] { return g_RuleRingHalfSize; }, 0x70000},
      {kOptStartStage, 9, 0, [] { return g_RuleStartStage; }, 1},
      {kOptContinue, 2, 0, [] { return g_RuleContinue; }, 1},
      {kOptDebug, 0xFE, 0, [] { return g_RuleDebug; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Opt_SetDefaults();
    block()[c.option] = c.stored;
    Opt_ApplyTables();
    EXPECT_EQ(c.rule(), c.value);
    EXPECT_EQ(block()[c.option], c.defaultIndex);
  }
}

TEST_F(OptionsTest, TheListsEndWithTheirEndRow) {
  int words = 0, bytes = 0;
  for (const OptionTriple* r = Opt_WordList(); r->option != 0xFFFFFFFF; ++r) ++words;
  for (const OptionTriple* r = Opt_ByteList(); r->option != 0xFFFFFFFF; ++r) ++bytes;
  EXPECT_EQ(words, 4);
  EXPECT_EQ(bytes, 6);
  EXPECT_EQ(Opt_WordList()[0].option, Addr(WorkRam + kOptionBlock + kOptLifeP1));
  EXPECT_EQ(Opt_ByteList()[5].rule, Addr(g_RuleDebug.ptr()));
}

// A cell block of VS_CG.BIN larger than the 64 x 64 menu map is not drawn (it would
// run past the map); one of the map's size is.
TEST_F(OptionsTest, AVsCgCellBlockLargerThanTheMenuMapIsNotDrawn) {
  struct Case {
    const char* what;
    int16_t width, height;
    bool drawn;
  } cases[] = {
      {"64 x 64", 64, 64, true}, {"65 wide", 65, 1, false}, {"65 tall", 1, 65, false}, {"negative", -1, -3, false},
  };
  uint8_t* map = PlaneMemory + 0x10000;
  for (const Case& c : cases) {
    uint8_t* file = WorkRamLow + kVsCgAddress;
    ConWr16(file, static_cast<uint16_t>(c.width));
    ConWr16(file + 2, static_cast<uint16_t>(c.height));
    for (uint32_t i = 0; i < 65 * 65; ++i) ConWr16(file + 4 + 2 * i, 0x0101);
    g_VsCgBytes = 4 + 2 * 65 * 65;
    std::memset(map, 0, 65 * 256);
    Cpu.r[4] = Addr(map);
    Cpu.r[5] = 0;
    Cell_SetMap();
    Opt_CopyVsBlock(0, 0, 0, 0);
    EXPECT_EQ(Rd32(map) != 0, c.drawn) << c.what;
    // Nothing lands past the map's 64 rows.
    EXPECT_EQ(Rd32(map + 64 * 256), 0u) << c.what;
  }
}

}  // namespace
}  // namespace arenaflow
