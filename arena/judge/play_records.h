// Play records: what the watched player's opponent lands (how often certain
// moves, states and attack kinds connect, how long the current run of low
// part-3..6 attacks is, and the average time between landings of two kinds),
// kept for the computer opponent to adapt to the human player.
#pragma once

#include <cstdint>

namespace arena {

// r0 = player number (0 or 1) of the fighter that was hit or thrown. r2, r3, r10
// and r11 keep their values.
void Judge_UpdateRecords();
// The same natively.
void UpdateRecords(int hitPlayer);

}  // namespace arena
