// SDL's audio output and joysticks, as the sdl backend offers them through the
// backend table. They work without the backend's window, so a test can put them
// behind a headless backend (tests that drive SDL's dummy audio driver and its
// virtual joysticks).
// The audio output is in audio.cpp, the joysticks in joystick.cpp.
#pragma once

#include <cstdint>

#include "platform/win/backend.h"

namespace plat::backend::sdl {

// Opens the default output for 16-bit stereo at `rate`, paused; logs
// "sound device none reason=..." and returns false when there is none.
bool openAudio(uint32_t rate, AudioFill fill);
const char* audioDriver();
void resumeAudio();
// Closes the output (nothing when none is open); waits for the audio thread.
void closeAudio();

// Starts SDL's joystick and game-controller support (false when it cannot).
bool startJoysticks();
// The device at `id`: devices keep their id while connected, a new one takes the
// lowest free id. Game controllers report their buttons in the platform's order
// and steer X and Y with the direction pad too.
bool readJoystick(unsigned id, JoystickState* state);
void stopJoysticks();

}  // namespace plat::backend::sdl
