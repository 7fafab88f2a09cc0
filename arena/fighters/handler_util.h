// Small helpers shared by the per-frame action handlers of the jumps, the
// reactions and the throws (internal to arena/fighters).
#pragma once

#include <cstdint>

#include "arena/fighters/move_step.h"
#include "arena/fighters/moves.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "arena/shell/sound.h"

namespace arena::handler {

inline uint8_t* self() { return Ptr(Cpu.r[14]); }
inline uint8_t* opponent() { return Ptr(Cpu.r[13]); }
// The parameter and flag byte of the current action (r11, r12).
inline uint32_t param() { return Cpu.r[11] & 0xFFFF; }
inline uint32_t flags() { return Cpu.r[12] & 0xFF; }

inline uint8_t sub(const uint8_t* f) { return F8(f, fgt::kSubState); }
inline void setSub(uint8_t* f, uint8_t s) { SetF8(f, fgt::kSubState, s); }
inline void endAction(uint8_t* f) { SetF32(f, fgt::kAction, 0); }
inline bool anchored(const uint8_t* f) { return TestF32(f, fgt::kStatus, fgt::kSuAnchored); }
inline void lock(uint8_t* f) { OrF32(f, fgt::kStatus, fgt::kSuLocked); }
inline void unlock(uint8_t* f) { ClearF32(f, fgt::kStatus, fgt::kSuLocked); }
inline void stop(uint8_t* f) {
  SetF32(f, fgt::kVelX, 0);
  SetF32(f, fgt::kVelY, 0);
  SetF32(f, fgt::kVelZ, 0);
}

// Sreq_QueueVoice with r6 = sound, the registers kept.
inline void queueVoice(uint32_t sound) {
  uint32_t s6 = Cpu.r[6];
  Cpu.r[6] = sound;
  Sreq_QueueVoice();
  Cpu.r[6] = s6;
}

// Fgt_LandingSound on `f`, the registers kept.
inline void landingSound(uint8_t* f) {
  uint32_t s14 = Cpu.r[14];
  Cpu.r[14] = Addr(f);
  Fgt_PlayLandingSound();
  Cpu.r[14] = s14;
}

}  // namespace arena::handler
