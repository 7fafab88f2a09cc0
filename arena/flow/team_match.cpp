/*
 * Holds the team battle's shared match record; the reset zeroes it but returns the life setting to
 * 1.
 */
#include "arena/flow/team_match.h"

#include <cstring>

namespace arena {

TeamMatchRecord TeamMatch;
int32_t g_TeamCarryLife = 1;

void Team_ResetMatchForTests() {
  std::memset(&TeamMatch, 0, sizeof TeamMatch);
  g_TeamCarryLife = 1;
}

}  // namespace arena
