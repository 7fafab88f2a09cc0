// The team battle's match record and the setting the fight camera reads from
// it (PC statics of the team battle, set by its menus and match hook).
#pragma once

#include <cstdint>

namespace arena {

struct TeamMatchRecord {
  int32_t phase;            // 1 first bout not started, 2 running or between bouts, 3 starting
  int32_t carriedLife[2];   // life carried into the next round; 0 = none
  int32_t defeated[2];      // members beaten so far, and each team's current member
  int32_t stage;            // 1-8
  int32_t side1;            // 1 = team 1 from pad 1, 0 = computer
  int32_t side2;            // 2 = team 2 from pad 2, 0 = computer
  int32_t members[2][5];    // faces 0-7 in fighting order, -1 empty
  int32_t characters[2][5]; // character ids of the members
  int32_t shownDefeated[2];
};
extern TeamMatchRecord TeamMatch;

// 1 = NOT RECOVER LIFE: a winner's remaining life carries into its next round.
extern int32_t g_TeamCarryLife;

// Test support: the record cleared and the setting at its start value.
void Team_ResetMatchForTests();

}  // namespace arena
