// The sound effects of the NV1 build, played through the card's wave-output device:
// up to 20 wave-out handles at 7500 samples a second (handle 0 16-bit, handles 1-19
// 8-bit), each playing one effect at the effect's own rate (the card resamples on
// the private set-rate message). The effects of the wave lists live one after another
// in one effect area, each as its WAVE file from byte 20 on (the format, the data
// chunk header, the samples).
#pragma once

#include <cstdint>

#include "platform/mm/waveout.h"
#include "platform/win/types.h"

namespace lorv {

constexpr int kWoutHandles = 20;
constexpr int kEffectSlots = 80;
constexpr uint32_t kEffectReadBytes = 100000;  // at most this much of a file from byte 20 on
constexpr uint32_t kEffectSkipBytes = 20;
// The effect area: room for every effect of the common list and the largest stage list.
constexpr uint32_t kWoutEffectAreaBytes = 4000000;
constexpr uint32_t kWoutHelloParam = 0x80008000;  // the card's hello parameter
constexpr uint32_t kWoutLoops = 100000000;

extern const float g_WoutBaseRate;  // 7500.0
extern int32_t g_WoutCount;         // usable handles: 20, or the first that failed to open
extern plat::mm::HWAVEOUT g_WoutHandles[kWoutHandles];
extern plat::mm::WAVEHDR* g_WoutHeaders[kWoutHandles];
extern int32_t g_WoutOwner[kWoutHandles];
extern const uint8_t* g_WoutEffects[kEffectSlots];
extern uint32_t g_WoutEffectBytes[kEffectSlots];  // bytes read of each slot's file (0: nothing there)
extern int32_t g_WoutEffectLoops[kEffectSlots];
extern uint8_t g_WoutEffectArea[kWoutEffectAreaBytes];

struct WaveListEntry;
// Loads a wave list into the area from `area` on; the next free position.
uint8_t* Wout_LoadList(uint8_t* area, const WaveListEntry* list);
// The common list, then the list of stage set 1-4 after it; 1 when the device is open.
int32_t Wout_LoadStageSet(int32_t set);
// 1 when the card's wave device answers, else 0.
int32_t Wout_Open(plat::win::HWND window);
void Wout_Close();
void Wout_Play(int32_t slot);
void Wout_Stop(int32_t slot);
void Wout_StopAll();
// The wave-out done message: a finished header (lParam) of the handle in wParam is
// unprepared and its data pointer cleared, which marks the handle idle.
void Wout_HeaderDone(plat::win::WPARAM handle, plat::win::LPARAM header);
// The game's sound services of this build (lorvantis/front/services.h) are these:
// Wave_Play = Wout_Play, Wave_Stop = Wout_Stop, Wave_StopAll = Wout_StopAll,
// Wave_LoadStageSet = Wout_LoadStageSet.

}  // namespace lorv
