/*
 * Carries the game's sound-state, voice-set and CD requests to the sound, input and CD layers. The
 * state switches share one helper, which stops effects and refreshes the pads only when
 * g_SoundState changes. Music requests pass straight through, while voice sets are traced and
 * range-checked first.
 */
#include "arena/shell/glue.h"

#include <cstdio>

#include "arena/machine/cpu.h"
#include "arena/shell/cdaudio.h"
#include "arena/shell/input.h"
#include "arena/shell/sound.h"

namespace arena {

int32_t g_SoundState = 0;

namespace {

uint8_t g_cdStatusBuffer[16];
char g_voiceSetTrace[48];

// Effects stop while g_SoundState still holds the old state. Repeating state 2 skips the inner
// block, but after Sreq_ClearSoundState the stored -1 matches no requested state, so the next
// switch runs it in full.
void switchSoundState(int32_t n, bool tailHooks) {
  Sreq_EmptyHookF();
  if (g_SoundState != n) {
    Sreq_StopEffects();
    Cpu.r[4] = static_cast<uint32_t>(n);
    Sreq_EmptyHookG(n);
    Pad_UpdateAlias();
    g_SoundState = n;
  }
  if (tailHooks) {
    Sreq_EmptyHookE();
    Sreq_EmptyHookB();
  }
}

}  // namespace

void Sreq_SetSoundState0() { switchSoundState(0, true); }
void Sreq_SetSoundState1() { switchSoundState(1, true); }
void Sreq_SetSoundState2() { switchSoundState(2, false); }
void Sreq_SetSoundState2B() { switchSoundState(2, true); }
void Sreq_SetSoundState3() { switchSoundState(3, true); }

void Sreq_ClearSoundState() { g_SoundState = -1; }
void Sreq_ClearSoundStateB() { g_SoundState = -1; }

void Sreq_StopEffects() { Snd_StopEffects(); }

void Snd_SelectVoiceSet(int32_t set, int32_t player) {
  std::snprintf(g_voiceSetTrace, sizeof g_voiceSetTrace, "VOICESET:%d,%d\n", static_cast<int>(set),
                static_cast<int>(player));
  Cpu.r[4] = Addr(g_voiceSetTrace);
  Snd_Trace(g_voiceSetTrace);
  // Tested after the trace, so a rejected set still shows there.
  if (set < 0 || set >= 8) return;
  Cpu.r[4] = static_cast<uint32_t>(set);
  if (player == 0) {
    Snd_LoadVoiceSetP1(set);
  } else if (player == 1) {
    Snd_LoadVoiceSetP2(set);
  }
}

void Sreq_EmptyHookD() {}
void Sreq_EmptyHookE() {}
void Glue_EmptyHookA() {}
void Glue_EmptyHookB() {}
void Glue_EmptyHookC() {}
void Glue_EmptyHookD() {}
void Glue_EmptyHookE() {}

void Glue_CdPlay(int32_t music, int32_t musicAgain, int32_t repeat) {
  Cpu.r[4] = static_cast<uint32_t>(music);
  Cpu.r[5] = static_cast<uint32_t>(musicAgain);
  Cpu.r[6] = static_cast<uint32_t>(repeat);
  Cd_PlayMusic(music, musicAgain, repeat);
}

void Glue_CdStop() { Cd_Stop(); }

uint32_t Glue_CdStatus() {
  Cpu.r[4] = Addr(g_cdStatusBuffer);
  Cd_PollStatus();
  // Cd_PollStatus sets only r0 and never writes the buffer, so this byte keeps its starting 0.
  return g_cdStatusBuffer[0] & 0x1F;
}

void Glue_ResetForTests() {
  g_SoundState = 0;
  for (uint8_t& b : g_cdStatusBuffer) b = 0;
}

}  // namespace arena
