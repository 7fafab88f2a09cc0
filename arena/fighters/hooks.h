// Routines of the higher layers that the fighter engine calls directly, declared
// here so that fighters/ includes no folder above it. Each is defined by its
// owner (named beside it), and the program links them in.
#pragma once

namespace arena {

// --- Game flow (flow/replay.h) -----------------------------------------------------------------
// r14 = the fighter: stores its half of the replay frame while recording, or
// restores it (and re-decodes the pose) in playback.
void Rpl_SyncFighter();

// --- Fight judge (judge/) --------------------------------------------------------------------
// r0 = the player index of the fighter who was thrown: the play records updated
// by the finishing move and the round state.
void Judge_UpdateRecords();

}  // namespace arena
