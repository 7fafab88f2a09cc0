// Constant tables of the computer opponent: the parameter table by stage and
// level, and the random poke lists by character.
#pragma once

#include <cstdint>

namespace arena {

// 36 rows of 16 bytes (bytes 14 and 15 are 0), row = (stage - 1) x 4 + level.
constexpr int kAiParamRows = 36;
constexpr int kAiParamBytes = 16;
extern const uint8_t AiParamTable[kAiParamRows][kAiParamBytes];
// The row of a stage and level; a stage outside 1-9 or a level outside 0-3 is
// brought to the nearest one, so the row always lies inside the table.
const uint8_t* AiParamRow(int stage, int level);

// Per character id 0-7 a count (8 for all) and that many pad words.
struct AiPokeList {
  uint32_t count;
  uint16_t words[8];
};
constexpr int kAiPokeListCount = 8;
extern const AiPokeList AiPokeLists[kAiPokeListCount];

}  // namespace arena
