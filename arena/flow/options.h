// The option block and the rule tables: the player's options are small indices
// in a 32-byte block (stored as it lies in the save file); two lists of
// OptionTriple rows turn them into the rule values the match flow reads.
// Built in options.cpp; the defaults of a fresh save record in options_reset.cpp.
#pragma once

#include <cstdint>

namespace arena {

// One row: the option byte, its value table and the rule value it sets (native
// addresses). A row whose first word is 0xFFFFFFFF ends a list.
struct OptionTriple {
  uint32_t option;
  uint32_t table;
  uint32_t rule;
};
static_assert(sizeof(OptionTriple) == 12);

// Offsets of the options in the block.
constexpr uint32_t kOptLifeP1 = 0, kOptRoundsToWin = 1, kOptRoundTime = 2, kOptCpuLevel = 3, kOptContinue = 4,
                   kOptLifeP2 = 12, kOptStartStage = 16, kOptStageSize = 17, kOptDebug = 19, kOptAutoContinue = 20;

// The two lists (32-bit values, then byte values), each ended by its end row.
const OptionTriple* Opt_WordList();
const OptionTriple* Opt_ByteList();

void Opt_SetDefaults();
// Every row's rule value := its table entry at the option byte. An index outside
// its table (a damaged save file) is replaced by the option's default index,
// which is written back into the block.
void Opt_ApplyTables();

}  // namespace arena
