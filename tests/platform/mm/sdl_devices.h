// A headless backend whose audio output and joysticks are SDL's: the tests of the
// mixer's audio thread (SDL's dummy driver) and of host joysticks (SDL's virtual
// joysticks) run without a window.
#pragma once

#include "platform/backend/headless/headless.h"
#include "platform/backend/sdl/devices.h"

namespace testsupport {

class HeadlessWithSdlDevices : public plat::backend::Headless {
 public:
  ~HeadlessWithSdlDevices() override { shutdown(); }
  bool openAudio(uint32_t rate, plat::backend::AudioFill fill) override {
    return plat::backend::sdl::openAudio(rate, fill);
  }
  const char* audioDriver() const override { return plat::backend::sdl::audioDriver(); }
  void resumeAudio() override { plat::backend::sdl::resumeAudio(); }
  void closeAudio() override { plat::backend::sdl::closeAudio(); }
  bool startJoysticks() override { return plat::backend::sdl::startJoysticks(); }
  bool readJoystick(unsigned id, plat::backend::JoystickState* state) override {
    return plat::backend::sdl::readJoystick(id, state);
  }
  void stopJoysticks() override { plat::backend::sdl::stopJoysticks(); }
  void shutdown() override {
    plat::backend::sdl::closeAudio();
    plat::backend::sdl::stopJoysticks();
  }
};

}  // namespace testsupport
