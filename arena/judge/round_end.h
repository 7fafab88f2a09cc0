// Round-end motions: once a round is decided, the side named by g_RoundResult
// plays an end-of-round motion: the round winner one of its character's two win
// moves, a side shown as winner without having won the round a fixed pose. The
// first effective call queues the request; later calls animate the winner's head
// part set through its win part-set table and hold the motion on its last frame.
#pragma once

#include <cstdint>

namespace arena {

// No arguments, no result; called once per frame by the round-end states and
// the ranking display.
void Judge_QueueRoundEndMotions();

// The native table of head lists that stands in for a side's win part-set table
// once a head piece is off (0 for a character without one).
uint32_t RoundEndAlternateTable(int player, int character, int variant);

// Test support: the built tables are rebuilt from the content on next use.
void RoundEnd_ResetForTests();

}  // namespace arena
