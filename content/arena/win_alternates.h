// The alternative win part-set tables of the two characters that wear a head
// piece (SRO, character 1, and VUN, character 7): the head lists of their win
// pose once the piece has been knocked off (for SRO, the lists of the second
// model set), one list per 8 frames of the win motion, by model slot (character,
// + 9 for the second colour). The other slots have none.
#pragma once

#include "content/arena/tables.h"

namespace content::arena {

extern const WinPartSetTable kWinPartSetsAlternate;
extern const WinPartSetTable* g_WinPartSetsAlternate;

}  // namespace content::arena
