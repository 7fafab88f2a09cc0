// The backend without a window: a virtual clock, scripted input and message
// boxes answered at once.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/win/backend.h"
#include "platform/win/internal.h"

namespace plat::backend {

namespace {

// Runs a program with no screen on time that moves only when it is told to: pump() polls the
// clocked sources at the present reading, while wait() first advances the virtual clock and then
// polls. Both share one list of sources, filled through addClockedSource. The backend in use is
// owned by g_backend, made on first need by current() or put there by install().
class Headless final : public Backend {
 public:
  BackendKind kind() const override { return BackendKind::Headless; }
  void pump() override { pollClockedSources(); }
  void wait(uint32_t timeoutMs) override {
    // The wait ends early when a clocked source is due before its end.
    uint64_t us = uint64_t(timeoutMs) * 1000;
    uint64_t now = plat::clock::peekUs();
    uint64_t due = nextClockedDueUs();
    // A wait of 20 ms with a source due in 5000 us shrinks from 20000 to 5000; a source already
    // due leaves it whole.
    if (due > now && due - now < us) us = due - now;
    plat::clock::advanceUs(us);
    pollClockedSources();
  }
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

std::unique_ptr<Backend> g_backend;

struct ClockedSource {
  PollRoutine poll;
  DueRoutine due;
};
// Built on first use, so a registration made while another file's static objects are being
// constructed finds the list ready.
std::vector<ClockedSource>& sources() {
  static std::vector<ClockedSource> s;
  return s;
}

}  // namespace

void addClockedSource(PollRoutine poll, DueRoutine nextDueUs) {
  for (const ClockedSource& s : sources()) {
    if (s.poll == poll) return;
  }
  sources().push_back({poll, nextDueUs});
}

// A poll routine must not register a new source: growing the vector would invalidate this loop.
void pollClockedSources() {
  for (const ClockedSource& s : sources()) s.poll();
}

uint64_t nextClockedDueUs() {
  uint64_t best = UINT64_MAX;
  for (const ClockedSource& s : sources()) {
    if (s.due) best = std::min(best, s.due());
  }
  return best;
}

Backend* makeHeadless() { return new Headless(); }

Backend& current() {
  if (!g_backend) g_backend.reset(makeHeadless());
  return *g_backend;
}

void install(Backend* backend) {
  // The old backend shuts down while current() still returns it; reset() then deletes it and takes
  // ownership of the new one.
  if (g_backend) g_backend->shutdown();
  g_backend.reset(backend);
}

}  // namespace plat::backend
