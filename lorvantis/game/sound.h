// Sound requests: the one entry through which the game asks for sound effects, with a
// console-style 32-bit command word (Wave_Request, declared in lorvantis/front/game.h).
#pragma once

#include <cstdint>

namespace lorv {

// Command words the game sends besides the effect words 0xA011ssFF (play slot ss) and
// 0xA011ssFE (stop slot ss - 1).
constexpr uint32_t kSoundStopAll = 0xA00001FF;
constexpr uint32_t kSoundPauseToggle = 0xA00004FF;
constexpr uint32_t kSoundPauseEnter = 0xA00210FF;
constexpr uint32_t kSoundPauseLeave = 0xA00230FF;
constexpr uint32_t kSoundFinalBoss = 0xA00320FF;
constexpr uint32_t kSoundOutputStereo = 0xA00007FF;  // audio option 0
constexpr uint32_t kSoundOutputMono = 0xA00006FF;    // audio option 1
// The word that plays effect slot n.
constexpr uint32_t SoundPlay(uint32_t slot) { return 0xA01100FFu | ((slot & 0xFF) << 8); }

// Hooks called before a stage load and at the stage set-up; they do nothing.
void Wave_PrepareLoad();
void Wave_FinishLoad();

}  // namespace lorv
