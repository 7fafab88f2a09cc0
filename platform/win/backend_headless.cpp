// The backend without a window: a virtual clock, scripted input and message
// boxes answered at once.
#include <memory>

#include "platform/win/backend.h"
#include "platform/win/internal.h"

namespace plat::backend {

namespace {

class Headless final : public Backend {
 public:
  BackendKind kind() const override { return BackendKind::Headless; }
  void pump() override {}
  void wait(uint32_t timeoutMs) override { plat::clock::advanceUs(uint64_t(timeoutMs) * 1000); }
  int messageBox(HWND, const std::string&, const std::string&, unsigned, int defaultAnswer) override {
    int scripted = plat::input::takeBoxAnswer();
    return scripted ? scripted : defaultAnswer;
  }
};

std::unique_ptr<Backend> g_backend;

}  // namespace

Backend* makeHeadless() { return new Headless(); }

Backend& current() {
  if (!g_backend) g_backend.reset(makeHeadless());
  return *g_backend;
}

void install(Backend* backend) {
  if (g_backend) g_backend->shutdown();
  g_backend.reset(backend);
}

}  // namespace plat::backend
