// Sound effects and voices of arena.
//
// The effect driver (Se_ names) plays every sound from a static DirectSound
// secondary buffer of its own, filled once from the sound banks (snd_map.bin and
// snd_kv.bin for the 78 effects, snd_dbuf.bin for 15 more sounds, v_<fighter>.bin
// for each fighter's voices) and set to the fixed frequency of its sound class.
// Everything plays through the 78 slots of EffectSlotTable; DirectSound failures
// are shown in message boxes and the game goes on without the failed sound.
//
// The request layer (Sreq_ names, translated routines: arguments in r4-r7) turns
// the game's sound requests into effect numbers: a per-frame queue of at most
// three different effects on four rotating channels, and the players' voices.
// The native front end (Snd_ names) checks [Sound] WaveSound, starts and stops
// sound and keeps the system wave volume in step with SE VOLUME ([DebugDisp]
// Debug6).
//
// The effect driver lives in sound_driver.cpp, the request layer and the native
// front end in sound_requests.cpp, the sound states and voice sets of the glue
// in glue.cpp.
#pragma once

#include <cstdint>

#include "platform/dsound/dsound.h"
#include "platform/mm/mm.h"

namespace arena {

// --- Bank files -----------------------------------------------------------------------------
// One row of a bank header: the byte size of the sound's samples (0: no sound in
// this row), then a PCM wave format as published (format tag to bits per sample).
#pragma pack(push, 1)
struct SoundBankEntry {
  uint32_t bytes;
  uint16_t formatTag;
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
};
#pragma pack(pop)
static_assert(sizeof(SoundBankEntry) == 20, "bank rows are 20 bytes");

constexpr int kEffectCount = 78;
constexpr int kBankMapRows = 79;     // snd_map.bin: rows 0-77 used, row 78 read only
constexpr int kDbufCount = 15;       // snd_dbuf.bin
constexpr int kVoiceRows = 7;        // each v_ file
constexpr uint32_t kBankBlockBytes = 821000;
constexpr uint32_t kDbufBlockBytes = 885000;
constexpr uint32_t kVoiceBufferBytes = 80000;

// --- Sound records --------------------------------------------------------------------------
struct SoundRecord {
  uint8_t* samples;                         // in a bank block or a voice buffer
  uint32_t size;                            // bytes; 0 = empty
  plat::mm::WAVEFORMATEX* format;           // owned, 18 bytes
  uint32_t playState[2];                    // [0] is cleared at every start
  uint32_t hardware;                        // 1 when the buffer is in hardware
  plat::dsound::IDirectSoundBuffer* buffer;  // null when there is none
  char name[8];                             // not used by the running game
  SoundRecord* next;                        // always null
};

extern SoundRecord PrimarySoundRecord;
extern SoundRecord EffectRecords[kEffectCount];
extern SoundRecord DbufRecords[kDbufCount];
extern SoundRecord VoiceRecordsP1[kVoiceRows];
extern SoundRecord VoiceRecordsP2[kVoiceRows];
// Every effect plays through its slot. Slots 72-75 start empty; 61 is the round
// call, 62 to 75 the voices (voice v of player p at 62 + p + 2v), 62 also the
// dbuf sound.
extern SoundRecord* EffectSlotTable[kEffectCount];

// The header rows of snd_map.bin and where each present row's samples start in
// the bank block (null for an absent row).
extern SoundBankEntry SoundBankMap[kBankMapRows];
extern uint8_t* SoundBankRowSamples[kBankMapRows];

// The sound class of each position (effect number for bank effects, 5 for every
// voice, 10 for every dbuf sound) and the fixed playback frequency of each class.
extern const uint8_t SoundClassTable[96];
extern const uint32_t SoundClassFrequency[7];
// Voices per voice set (the fighter with that character id; the boss has none).
extern const int VoiceSetCount[8];

// Driver flags: DirectSound available (cleared when it cannot be created), and
// the volume word of commands 10 and 11. The game-sound switch g_GameSound is
// the settings' ([Option] GameSound).
extern uint32_t g_DirectSoundAvailable;
extern int32_t g_SoundVolumeWord;
extern plat::dsound::IDirectSound* g_DirectSound;
extern plat::dsound::IDirectSoundBuffer* g_PrimarySoundBuffer;

// --- Driver -----------------------------------------------------------------------------------
// Commands: 0 start DirectSound; 1 load the banks and create the effects and dbuf
// sounds; 2 restart and 3 stop effect record 0's chain; 4 release the primary,
// effect and dbuf records; 5 voice set 1 for the first player; 9 stop every
// sounding effect; 10 read the primary volume, then effect 0's frequency, into the
// volume word; 11 set the primary volume from it; 255 release everything. 1 when
// the command exists (0 gives Se_Init's result), else 0; every command gives 0 at
// once while DirectSound is unavailable.
// The commands of Se_Command; any other number does nothing and gives 0.
constexpr int kSeInit = 0;            // the sound object and the primary buffer
constexpr int kSeLoadBank = 1;        // the bank again, every effect and the double-buffer sounds
constexpr int kSeRestartAll = 2;      // every effect from its start
constexpr int kSeStopRewindAll = 3;   // every effect stopped and rewound
constexpr int kSeReleaseAll = 4;      // the primary, effect and double-buffer records let go
constexpr int kSeLoadVoiceSet = 5;    // voice set 1 into slot 62
constexpr int kSeStopPlaying = 9;     // every playing sound stopped
constexpr int kSeSaveVolume = 10;     // the volume word taken from the buffers
constexpr int kSeRestoreVolume = 11;  // the volume word back on the primary buffer
constexpr int kSeShutdown = 255;      // everything released, the bank freed
int Se_Command(int command);
// Plays effect n from its start (nothing for an empty slot, a number outside
// 0-77, DirectSound unavailable or g_GameSound off).
void Se_Play(int n);
// The voices of set 0-7 into the first player's slots (first slot 62) or the
// second's (63).
void Se_LoadVoiceSet(int set, int firstSlot);
// Slot 61 := effect record 61 + n.
void Se_MapRoundSlot(int n);
// Slot 62 := dbuf record n (0-14), then plays it.
void Se_PlayDbufSound(int n);

// The steps the commands are made of.
int Se_Init();
int Se_CreatePrimary();
void Se_LoadBank();
void Se_FreeBank();
const char* Se_EffectName(int n);
void Se_CreateEffect(SoundRecord* record, int n);
void Se_LoadDbufSounds();
void Se_LoadVoiceBank(int set, int firstSlot);
const char* Se_VoiceName(int set);
plat::win::HRESULT Se_CreateBuffer(SoundRecord* record, int position);
void Se_Restart(SoundRecord* record);
void Se_StopRewind(SoundRecord* record);
void Se_StopPlaying();
void Se_ReleaseBuffer(SoundRecord* record);
void Se_ReleaseRange(SoundRecord* records, int count);
void Se_Shutdown();
// The message text of a failed Lock ("hr= DSERR_GENERIC", ...).
void Se_LockResultText(char* out, plat::win::HRESULT result);

// --- Requests (translated routines) ------------------------------------------------------------
// The per-frame effect queue in WorkRam: +2 count, +3 channel rotation, +4-+7 the
// queued effect numbers (0xff empty), +8/+9 the players' last voice index (0xff
// none), +10 the HUD voice flag.
constexpr uint32_t kVoiceQueueBlock = 0x9ED00;
constexpr uint32_t kVoiceQueueCount = kVoiceQueueBlock + 2;
constexpr uint32_t kVoiceQueueRotation = kVoiceQueueBlock + 3;
constexpr uint32_t kVoiceQueueEntries = kVoiceQueueBlock + 4;
constexpr uint32_t kVoiceQueuePlayerVoice = kVoiceQueueBlock + 8;
constexpr uint32_t kVoiceQueueHudFlag = kVoiceQueueBlock + 10;

// r4 channel, r5, r6 effect number, r7: Snd_PlayEffect(r4, r5, r6, r7).
void Sreq_Request();
// r4 channel, r6 effect number: r5 := 0, r7 := 1, then Sreq_Request.
void Sreq_RequestOnChannel();
// r6 effect number: in sound state 2, queued and played unless it is queued
// already in this frame or three are.
void Sreq_QueueVoice();
// r5 player (0 or 1), r6 voice index: in sound state 2, effect 62 + player + 2 x
// voice on channel 6 + player (SRO's voice 6 may become 5 or 4).
void Sreq_PlayerVoice();
// r4 voice set, r5 player: Snd_SelectVoiceSet.
void Sreq_SelectVoiceSet();
// r4: Snd_EmptyHook.
void Sreq_ForwardEmpty();
void Sreq_EmptyHookA();
void Sreq_EmptyHookB();
void Sreq_EmptyHookC();
void Sreq_EmptyHookF();
void Sreq_EmptyHookG(int state);
// Task row 10: the first run installs Sreq_VoiceTask in its own task record
// (r14); Sreq_VoiceTask empties the frame's queue unless the game is paused.
void Sreq_VoiceTaskInit();
void Sreq_VoiceTask();
// 1 when a byte of a equals the byte in the same place of b.
int Sreq_AnyByteMatches(uint32_t a, uint32_t b);

// --- Native front end -----------------------------------------------------------------------------
void Snd_PlayEffect(int32_t a, int32_t b, int32_t n, int32_t c);
void Snd_StopEffects();
// The wave-out volume of device 0 := the saved one x 10^((SE VOLUME - 50) / 50),
// each channel capped at 65535.
void Snd_SetWaveVolume();
void Snd_Init();
void Snd_Shutdown();
void Snd_MapVoiceSlot(int n);
void Snd_PlayDbufSound(int n);
void Snd_LoadVoiceSetP1(int set);
void Snd_LoadVoiceSetP2(int set);
void Snd_ApplyVolumes(int waveVolume, int cdVolume);
void Snd_Trace(const char* text);
void Snd_EmptyHook(int value);
void Snd_PlayCdMusic20();
void Snd_PlayCdMusic21();
void Snd_StopCd();
void Snd_StopCdAgain();
// The volumes saved by Snd_Init (left channel in the low 16 bits).
extern uint32_t g_SavedWaveVolume;
extern uint32_t g_SavedAuxVolume;

// Test support: every record and flag as at program start (buffers are
// forgotten, not released: reset the DirectSound stand-in as well).
void Se_ResetForTests();
void Snd_ResetForTests();  // the driver's too

}  // namespace arena
