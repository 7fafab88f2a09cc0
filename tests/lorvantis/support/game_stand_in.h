// The light-gun game replaced by recorded stand-ins (game_stand_in.cpp), linked by the
// tests of the platform side and by the test programs that stand in for the game. The
// strong form (lorv_game_stand_in) takes no other definition of a stand-in's routine;
// the weak form (lorv_game_stand_in_weak) gives way to a test's own.
#pragma once

namespace lorvtest {

// For a test program: the first call of each stand-in goes to the platform log as
// "double reached=<name>".
void logStandInsReached();

}  // namespace lorvtest
