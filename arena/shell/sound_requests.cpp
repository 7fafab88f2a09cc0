// The sound requests of the translated game (register routines), the per-frame
// effect queue with its rotating channels, the players' voices, and the native
// sound front end.
#include <cmath>

#include "arena/machine/cpu.h"
#include "arena/shell/glue.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/cdaudio.h"
#include "arena/data/fdata.h"
#include "arena/shell/settings.h"
#include "arena/shell/sound.h"

namespace arena {

// Passes the game's sound requests, whose arguments arrive in Cpu registers, to the effect driver,
// and sets the system volumes around it. Effects go through a small queue in work RAM that drops
// repeats and that Sreq_VoiceTask empties; player voices are turned into slot numbers and skip the
// queue's limit. Both end in Snd_PlayEffect, where the WaveSound setting decides whether the
// driver is called. The driver must have been started with command 0 before Snd_Init, or the bank
// load does nothing.
uint32_t g_SavedWaveVolume = 0;
uint32_t g_SavedAuxVolume = 0;

namespace {

constexpr int32_t kFighterLife = 1260;  // FighterRecord: life, signed 32-bit
constexpr int kCharacterSro = 1;
constexpr int kSeVolumeRow = 6;  // [DebugDisp] Debug6, the F7 overlay's SE VOLUME
// Keeps Snd_Shutdown from writing zero volumes to the devices when Snd_Init has not run.
bool g_volumesSaved = false;

uint32_t fighterRecord(int player) { return player == 0 ? kFighterRecordP1 : kFighterRecordP2; }

}  // namespace

// --- Requests ----------------------------------------------------------------------------------

void Sreq_Request() {
  Snd_PlayEffect(static_cast<int32_t>(Cpu.r[4]), static_cast<int32_t>(Cpu.r[5]), static_cast<int32_t>(Cpu.r[6]),
                 static_cast<int32_t>(Cpu.r[7]));
}

void Sreq_RequestOnChannel() {
  Cpu.r[5] = 0;
  Cpu.r[7] = 1;
  Sreq_Request();
}

int Sreq_AnyByteMatches(uint32_t a, uint32_t b) {
  // XOR leaves a zero byte where the two agree: 0x05050505 against 0xFFFF0512 gives 0xFAFA0017,
  // whose second-lowest byte is 0, so the result is 1.
  uint32_t x = a ^ b;
  for (int i = 0; i < 4; ++i) {
    if (((x >> (8 * i)) & 0xFF) == 0) return 1;
  }
  return 0;
}

void Sreq_QueueVoice() {
  if (g_SoundState != 2) return;
  const uint32_t effect = Cpu.r[6] & 0xFF;
  if (Sreq_AnyByteMatches(effect * 0x01010101u, Ram32(kVoiceQueueEntries))) return;  // queued in this frame
  const uint8_t count = Ram8(kVoiceQueueCount);
  // Entries 0 to 2 are the ones filled, so after a clear the fourth stays 0xFF and a request for
  // effect 0xFF is dropped as a repeat.
  if (count >= 3) return;
  SetRam8(kVoiceQueueEntries + count, static_cast<uint8_t>(effect));
  SetRam8(kVoiceQueueCount, static_cast<uint8_t>(count + 1));
  const uint8_t rotation = Ram8(kVoiceQueueRotation);
  // The rotation is not reset with the queue, so channels go on in turn across frames: rotation 3
  // gives channel 4 and stores 0.
  SetRam8(kVoiceQueueRotation, static_cast<uint8_t>((rotation + 1) & 3));
  Cpu.r[4] = (rotation & 3) + 1u;  // channels 1 to 4 in turn
  Sreq_RequestOnChannel();
}

void Sreq_PlayerVoice() {
  const int32_t player = static_cast<int32_t>(Cpu.r[5]);
  int32_t voice = static_cast<int32_t>(Cpu.r[6]);
  if (voice < 0 || g_SoundState != 2) return;
  if (player != 0 && player != 1) return;
  if (Ram16(fighterRecord(player) + kFighterCharacterId) == kCharacterSro && Ram8(kVoiceQueueHudFlag) != 0 &&
      voice == 6) {
    voice = 5;
    // The life tested is the opponent's: at 50 or less voice 4 is chosen, otherwise 5.
    if (RamS32(fighterRecord(1 - player) + kFighterLife) <= 50) voice = 4;
  }
  SetRam8(kVoiceQueuePlayerVoice + player, static_cast<uint8_t>(voice));
  Cpu.r[4] = 6u + static_cast<uint32_t>(player);
  // Undoes the alternating slot layout: player 1 with voice 6 gives 62 + 1 + 12 = 75.
  Cpu.r[6] = static_cast<uint32_t>(62 + player + 2 * voice);
  Sreq_RequestOnChannel();
}

void Sreq_SelectVoiceSet() { Snd_SelectVoiceSet(static_cast<int32_t>(Cpu.r[4]), static_cast<int32_t>(Cpu.r[5])); }

void Sreq_ForwardEmpty() { Snd_EmptyHook(static_cast<int>(Cpu.r[4])); }

void Sreq_EmptyHookA() {}
void Sreq_EmptyHookB() {}
void Sreq_EmptyHookC() {}
void Sreq_EmptyHookF() {}
void Sreq_EmptyHookG(int) {}

void Sreq_VoiceTaskInit() {
  // From the next frame on the task list runs the task itself.
  Wr32(Ptr(Cpu.r[14]) + 4, RoutineWord(Sreq_VoiceTask));
}

void Sreq_VoiceTask() {
  // While the pause bit is set the queue stays filled, so the limit of three effects and the check
  // for repeats span the whole pause.
  if (Ram32(wram::kPauseFlags) & 1) return;
  SetRam8(kVoiceQueueCount, 0);
  for (uint32_t i = 0; i < 4; ++i) SetRam8(kVoiceQueueEntries + i, 0xFF);
  SetRam8(kVoiceQueuePlayerVoice, 0xFF);
  SetRam8(kVoiceQueuePlayerVoice + 1, 0xFF);
}

// --- Native front end ------------------------------------------------------------------------------

void Snd_PlayEffect(int32_t, int32_t, int32_t n, int32_t) {
  if (GameSettings.WaveSound) Se_Play(n);
}

void Snd_StopEffects() { Se_Command(kSeStopPlaying); }

void Snd_SetWaveVolume() {
  // At 50 the factor is 1, at 0 it is 0.1 and at 100 it is 10. A saved channel of 32768 becomes
  // 3276 at 0 and is capped at 65535 at 100.
  const double factor = std::pow(10.0, (g_AdjustValues[kSeVolumeRow] - 50) / 50.0);
  auto scale = [factor](uint32_t channel) -> uint32_t {
    double v = channel * factor;
    if (v > 65535.0) v = 65535.0;
    if (!(v > 0.0)) v = 0.0;
    return static_cast<uint32_t>(v);  // truncated
  };
  // Starts from the saved volume, not the current one, so repeated calls do not add up.
  uint32_t left = scale(g_SavedWaveVolume & 0xFFFF);
  uint32_t right = scale(g_SavedWaveVolume >> 16);
  plat::mm::waveOutSetVolume(nullptr, right << 16 | left);
}

void Snd_Init() {
  GameSettings.SoundDeviceState = 0;
  Se_Command(kSeLoadBank);
  plat::mm::DWORD volume = 0;
  // Read before Snd_SetWaveVolume changes the device, so that Snd_Shutdown can restore the user's
  // own volume.
  if (plat::mm::waveOutGetVolume(nullptr, &volume) == plat::mm::MMSYSERR_NOERROR) g_SavedWaveVolume = volume;
  if (plat::mm::auxGetVolume(0, &volume) == plat::mm::MMSYSERR_NOERROR) g_SavedAuxVolume = volume;
  g_volumesSaved = true;
  Snd_SetWaveVolume();
  Snd_ApplyVolumes(GameSettings.WaveVolume, GameSettings.CDVolume);
}

void Snd_Shutdown() {
  Snd_StopCd();
  Snd_StopCdAgain();
  Se_Command(kSeShutdown);
  // Only volumes that were saved are put back.
  if (!g_volumesSaved) return;
  plat::mm::waveOutSetVolume(nullptr, g_SavedWaveVolume);
  plat::mm::auxSetVolume(0, g_SavedAuxVolume);
}

void Snd_MapVoiceSlot(int n) { Se_MapRoundSlot(n); }

void Snd_PlayDbufSound(int n) {
  // With WaveSound off the driver is not called at all, so slot 62 keeps its voice.
  if (GameSettings.WaveSound) Se_PlayDbufSound(n);
}

void Snd_LoadVoiceSetP1(int set) { Se_LoadVoiceSet(set & 7, 62); }
void Snd_LoadVoiceSetP2(int set) { Se_LoadVoiceSet(set & 7, 63); }

void Snd_ApplyVolumes(int, int) {}
void Snd_Trace(const char*) {}
void Snd_EmptyHook(int) {}

void Snd_PlayCdMusic20() { Cd_PlayMusic(20, 20, 0); }
void Snd_PlayCdMusic21() { Cd_PlayMusic(21, 21, 0); }
void Snd_StopCd() { Cd_Stop(); }
void Snd_StopCdAgain() { Cd_Stop(); }

void Snd_ResetForTests() {
  // Resets the driver's state too, but leaves the device volumes as they are.
  Se_ResetForTests();
  g_SavedWaveVolume = 0;
  g_SavedAuxVolume = 0;
  g_volumesSaved = false;
}

}  // namespace arena
