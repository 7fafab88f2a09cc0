// What the data layer reads of the settings and calls of the higher layers,
// declared here so that data/ includes no folder above it.
//
// g_ModelSet is kept in this layer (data/loaders.cpp): the settings file
// (shell/settings.cpp) reads and writes it, the loaders pick the fighters' file
// names by it. The routines are defined by their owners: the pad modes by the
// settings file (shell/), the sound state and voice set by the glue (shell/), the
// save-record resets and the save-error path by the game flow.
#pragma once

#include <cstdint>

namespace arena {

// [Option] Model: 0 "Pravo", 1 "Original".
extern uint32_t g_ModelSet;

// --- Settings file (shell/settings.h) -----------------------------------------------------
// [Control] PadMode1 and PadMode2, after every save-file read and write.
void Cfg_ReadPadModes();
void Cfg_WritePadModes();

// --- Sound glue (shell/glue.h) --------------------------------------------------------------
// After a fighter's F file: sound state 2, then the fighter's voice set.
void Sreq_SetSoundState2B();
void Snd_SelectVoiceSet(int32_t set, int32_t player);

// --- Game flow: save record ---------------------------------------------------------------
// The save-error path: MAIN_MODE := 0, g_BupRestarted := 1, Bup_Recreate, then
// the jump to the recovery point with code 999 (it does not return).
void _BUP_error();
// The 32 GameOptionBytes to their defaults, applied.
void Opt_ResetDefaults();
// The 15 RankRecords of the save record from the default ranking table.
void Rank_ResetRecords();

}  // namespace arena
