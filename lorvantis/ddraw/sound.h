// The sound-effect player of `patrol`: 80 effect slots, each a static DirectSound
// buffer holding one WAVE file from the wave lists (wave_lists.h), played once or
// looping, restarted or stopped by slot number. Without DirectSound every operation
// does nothing and the game runs silent.
#pragma once

#include <cstdint>

#include "content/lorvantis/wave_lists.h"
#include "platform/dsound/dsound.h"
#include "platform/win/types.h"

namespace lorv {

constexpr int kWaveSlots = 80;
// A WAVE file is read from byte 20 (the format), at most this many bytes: the 16-byte
// format, the 8-byte data chunk header and at most 99,976 bytes of samples.
constexpr uint32_t kWaveSkipBytes = 20;
constexpr uint32_t kWaveReadBytes = 100000;
constexpr uint32_t kWaveBufferFlags = 0xE2;  // static, frequency, pan and volume control

struct WaveSlot {
  plat::dsound::IDirectSoundBuffer* buffer;  // null: never loaded
  int32_t loop;
};

extern int32_t g_WaveAvailable;  // the result of Wave_Init; 0 makes everything a no-op
extern plat::dsound::IDirectSound* g_DirectSound;
extern plat::dsound::IDirectSoundBuffer* g_PrimarySoundBuffer;
extern WaveSlot g_WaveSlots[kWaveSlots];

// DirectSound for the window (normal cooperative level) with its primary buffer, all
// slots empty. 1 ok, 0 no sound. A sound object still open is shut down first.
int32_t Wave_Init(plat::win::HWND window);
// Releases the slots' buffers and the DirectSound object (when sound is available).
void Wave_Shutdown();
// Loads each entry into its slot; 0 at the first file that cannot be read or is not a
// canonical WAVE file, or whose buffer cannot be made (the slots before it keep their
// new sounds, the failing slot its old one); 0 also without sound. 1 ok.
int32_t Wave_LoadList(const WaveListEntry* list);
// The common list, then the list of stage set 1-4 (any other number: the common list
// only). 0 when sound is unavailable or a load fails.
int32_t Wave_LoadStageSet(int32_t set);
// Stops the slot's buffer, rewinds it and plays it (looping when the slot loops).
// Slots outside 0-79 and slots without a buffer do nothing.
void Wave_Play(int32_t slot);
void Wave_Stop(int32_t slot);
void Wave_StopAll();

}  // namespace lorv
