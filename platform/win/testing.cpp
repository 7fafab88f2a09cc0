/*
 * Puts the platform's shared state back to a known start for a test, and gathers log lines through
 * a listener so they can be picked out by kind.
 */
#include "platform/win/testing.h"

#include "platform/win/backend.h"
#include "platform/win/internal.h"
#include "platform/win/runtime.h"

namespace plat::testing {

void resetPlatform(unsigned clockMs) {
  win::detail::resetWindowing();
  win::detail::resetQueue();
  win::detail::resetInput();
  script::clear();
  clearInjectedFailures();
  Settings s;
  s.clockStart = clockMs;
  // The registry folder outlives the reset; the other settings return to their defaults.
  s.registryFolder = settings().registryFolder;
  settings() = s;
  reopenLog();
  backend::install(backend::makeHeadless());
  clock::useVirtual(clockMs);
}

LogCapture::LogCapture() {
  id_ = addLogListener([this](const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { removeLogListener(id_); }

std::vector<std::string> LogCapture::of(const std::string& kind) const {
  std::vector<std::string> out;
  for (const std::string& l : lines_) {
    size_t sp = l.find(' ');
    if (sp == std::string::npos) continue;
    size_t end = l.find(' ', sp + 1);
    // In "12 key 65" the kind is the three characters from position 3. Without a second space it
    // runs to the end of the line.
    if (l.compare(sp + 1, end == std::string::npos ? std::string::npos : end - sp - 1, kind) == 0) out.push_back(l);
  }
  return out;
}

}  // namespace plat::testing
