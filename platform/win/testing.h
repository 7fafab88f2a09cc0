// Test support of the windowing core: a clean platform for each test.
#pragma once

#include <string>
#include <vector>

namespace plat::testing {

// Forgets every window, class, timer, queued message, key state and script;
// installs the headless backend with a virtual clock starting at `clockMs`, and
// default settings (no log file).
void resetPlatform(unsigned clockMs = 0);

// Reads a PLAT_FAIL text as the start-up does, without ending the program on a bad
// one: false (and `error` says why) for an unknown name or a bad call number. The
// rules it takes are in force until plat::clearInjectedFailures.
bool parseFailSetting(const std::string& text, std::string* error);

// Collects the platform log lines while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& lines() const { return lines_; }
  // Lines whose kind (the word after the time) is `kind`.
  std::vector<std::string> of(const std::string& kind) const;
  void clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<std::string> lines_;
};

}  // namespace plat::testing
