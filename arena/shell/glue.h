// Game-side PC glue: routines with the shape of the console's system-library
// calls (sound-driver modes, voice banks, CD playback, drive status, system
// start) that forward to the PC services or do nothing. Arguments handed on
// are passed natively and, as the console library took them, also in r4-r7.
#pragma once

#include <cstdint>

namespace arena {

// The translated game's sound state: -1 none, 0 ending, 1 replay scene, 2 play,
// 3 rank certification. Queued effects and player voices sound only in 2.
// 0 at program start; the start-up mode sets -1.
extern int32_t g_SoundState;

// Switch to state 0, 1, 2, 2 or 3: effects are stopped and the pads refreshed
// only when the state changes.
void Sreq_SetSoundState0();
void Sreq_SetSoundState1();
void Sreq_SetSoundState2();
void Sreq_SetSoundState2B();
void Sreq_SetSoundState3();
// g_SoundState := -1.
void Sreq_ClearSoundState();
void Sreq_ClearSoundStateB();
void Sreq_StopEffects();
// Traces "VOICESET:<set>,<player>" to the sound trace sink, then for 0 <= set < 8
// loads the set into player 0's or player 1's voice slots.
void Snd_SelectVoiceSet(int32_t set, int32_t player);
// Empty hooks kept for the translated call sites.
void Sreq_EmptyHookD();
void Sreq_EmptyHookE();
void Glue_EmptyHookA();
void Glue_EmptyHookB();
void Glue_EmptyHookC();
void Glue_EmptyHookD();
void Glue_EmptyHookE();

void Glue_CdPlay(int32_t music, int32_t musicAgain, int32_t repeat);
void Glue_CdStop();
// The drive-status poll: r4 := its 16-byte status buffer, then the CD layer's
// poll (which reports nothing); returns the low 5 bits of the buffer's first byte.
uint32_t Glue_CdStatus();

// Test support: the state as at program start.
void Glue_ResetForTests();

}  // namespace arena
