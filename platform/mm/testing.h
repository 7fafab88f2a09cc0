// Test support of the multimedia layer: scripted joysticks and a clean state.
// The whole reset is in devices.cpp, the joysticks in joystick.cpp, the media
// decoding in mci.cpp.
#pragma once

#include "platform/mm/mm.h"

namespace plat::mm::testing {

// Forgets every joystick (the source is chosen again on the next call), closes
// every MCI device and sets the wave and auxiliary volumes back to full.
void reset();
void resetJoysticks();

// MCI: closes every device (taking its window, voice and notification with it,
// nothing posted) and counts device ids from 1 again; media decoding off.
void resetMci();
// Decodes CD tracks and movies in headless too, as the sdl backend does: CD
// audio and movie sound play through the mixer (testing::mixInto hears them) and
// movie frames go to the backend's overlay.
void setMediaDecoding(bool on);

// Scripted joysticks (what the "joyconnect", "joy" and "joydisconnect" script
// events do); `id` is the joystick id, 0 for JOYSTICKID1. Connecting one makes the
// scripted joysticks the ones the program reads.
void connectJoystick(UINT id, int buttons);
void disconnectJoystick(UINT id);
void setJoystick(UINT id, DWORD x, DWORD y, DWORD buttons);

// Reads the backend's host joysticks from now on (tests put SDL's behind a
// headless backend, with SDL's virtual joysticks); false when it has none.
bool useBackendJoysticks();

}  // namespace plat::mm::testing
