// The backend without a window: a virtual clock, scripted input and message
// boxes answered at once. No audio output (the mixer keeps time by the clock) and
// no host joysticks (the scripted ones are read).
#pragma once

#include <string>

#include "platform/win/backend.h"

namespace plat::backend {

class Headless : public Backend {
 public:
  BackendKind kind() const override { return BackendKind::Headless; }
  bool showsPictures() const override { return false; }
  void pump() override { pollClockedSources(); }
  void wait(uint32_t timeoutMs) override {
    // The wait ends early when a clocked source is due before its end.
    uint64_t us = uint64_t(timeoutMs) * 1000;
    uint64_t now = plat::clock::peekUs();
    uint64_t due = nextClockedDueUs();
    if (due > now && due - now < us) us = due - now;
    plat::clock::advanceUs(us);
    pollClockedSources();
  }
  // The desktop's size is PLAT_DESKTOP's, 640 x 480 when it is not set.
  void desktopSize(int* width, int* height) override {
    if (displayMode(width, height, nullptr)) return;
    const Settings& s = plat::settings();
    *width = s.desktopWidth > 0 ? s.desktopWidth : 640;
    *height = s.desktopHeight > 0 ? s.desktopHeight : 480;
  }
  int messageBox(HWND, const std::string&, const std::string&, unsigned, int defaultAnswer) override {
    int scripted = plat::input::takeBoxAnswer();
    return scripted ? scripted : defaultAnswer;
  }
};

}  // namespace plat::backend
