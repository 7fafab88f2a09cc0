// Test support of the DirectSound stand-in.
// In dsound.cpp.
#pragma once

#include <cstdint>

#include "platform/dsound/dsound.h"
#include "platform/mm/mixer.h"

namespace plat::dsound::testing {

// Ends every sound object and frees every buffer (pointers to them die), resets
// the mixer to the clock and buffer ids to 1.
void reset();
bool isPlaying(IDirectSoundBuffer* buffer);
// The next Lock of any buffer answers `result` (after the usual argument checks).
void failNextLock(HRESULT result);
// Buffers whose sound object still exists.
int liveBuffers();
// What would be heard next: `frames` stereo frames at 44100 Hz into `out`.
inline void mixInto(int16_t* out, uint32_t frames) { plat::mixer::testing::mixInto(out, frames); }

}  // namespace plat::dsound::testing
