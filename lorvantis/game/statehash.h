// A hash of the running game's state, one per game step: the game record, the modes,
// the random seed, the camera's course position and every actor slot's values (not
// its pointers, whose values differ between programs). Two runs of the same game, in
// either build, given the same input, have the same hashes step by step.
#pragma once

#include <cstdint>

namespace lorv {

uint32_t Gm_StateHash();
// When the platform's event log goes to a file: "state step=<n> sys=<mode>
// mode=<game mode> stage=<stage> hash=<8 hex digits>" for the step just run.
void Gm_LogStateHash();

}  // namespace lorv
