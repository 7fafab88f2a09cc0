// Test support: an X server of the test's own (Xvfb), for the tests of the sdl
// backend under a real display.
//
// The server picks a free display itself and reports its number when it is
// ready (-displayfd), so no other server that happens to answer on a display is
// ever taken for it; the test checks that it is still the same process at the
// end. It is ended with SIGTERM, so it removes its lock file and socket.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace testsupport {

class XServer {
 public:
  // Starts Xvfb with one screen of `screen` ("640x480x24"). `tools` are the other
  // programs the test runs against the display (xdotool, xwd): when one of them or
  // Xvfb is missing, no server starts.
  // `serverArgs` are further arguments of Xvfb's own (such as its font path).
  XServer(const std::string& screen, const std::vector<std::string>& tools,
          const std::vector<std::string>& serverArgs = {});
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // True when the server started and is ready; otherwise why() says what is
  // missing or what went wrong (for GTEST_SKIP, which fails the run in CI).
  bool ready() const { return ready_; }
  const std::string& why() const { return why_; }
  // ":N", the display of this server.
  const std::string& display() const { return display_; }
  // True while the server this object started still runs.
  bool running();

 private:
  std::unique_ptr<Child> server_;
  bool ready_ = false;
  std::string why_;
  std::string display_;
};

// The full path of a program found on PATH, or "" when there is none.
std::string findProgram(const std::string& name);

}  // namespace testsupport
