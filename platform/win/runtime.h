// The platform layer's own runtime: its settings (from PLAT_* environment
// variables), the event log, failure injection for tests and the clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

enum class BackendKind { Headless, Sdl };

struct Settings {
  BackendKind backend = BackendKind::Headless;
  long frames = -1;          // PLAT_FRAMES: idle turns before WM_CLOSE; -1 = no limit
  std::string inputScript;   // PLAT_INPUT: path of the scripted input
  std::string logPath;       // PLAT_LOG: where the event log goes ("" = nowhere, "-" = stderr)
  std::string cdFolder;      // PLAT_CD: the folder that stands for the game CD
  std::string systemFolder;  // PLAT_SYSDIR: the system folder
  std::string registryFolder;  // PLAT_REGISTRY: the per-user registry of live windows
  std::string capture;       // PLAT_CAPTURE: "folder:1,5,10-20" flips to write as PNG
  std::string failures;      // PLAT_FAIL: calls that fail, "Name" or "Name@N" (the Nth call)
  uint32_t clockStart = 0;   // PLAT_CLOCK_START: first value of the headless clock (ms)
  std::string nv1Ports;      // PLAT_NV1_PORTS: what the NV1 card's game ports hold (platform/nv1/ports.h)
  int desktopWidth = 0;      // PLAT_DESKTOP "WxH": the headless desktop's size (0: 640 x 480)
  int desktopHeight = 0;
};

// Reads the PLAT_* variables. `displayReachable` decides the default backend.
Settings readSettings(bool displayReachable);

// The settings the running program uses; set by startup(), changeable by tests.
Settings& settings();

// --- Event log -------------------------------------------------------------
// One line per event: "<ms> <kind> <details>". It goes to the PLAT_LOG file and
// to any in-process listeners (tests).
void logEvent(const std::string& kind, const std::string& details);
void logf(const char* kind, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// True when an event line goes anywhere (a PLAT_LOG file or a listener): lets a
// caller skip work that only feeds the log.
bool logging();
// Quotes a text for the log: "..." with \n, \r, \t, \" and \\ escaped.
std::string quoted(const std::string& text);

using LogListener = std::function<void(const std::string& line)>;
int addLogListener(LogListener listener);
void removeLogListener(int id);
// Reopens the log file from settings().logPath (after a test changed it).
void reopenLog();
void flushLog();

// --- Failure injection -----------------------------------------------------
// True when the call named `name` must fail this time (from PLAT_FAIL or a test).
bool shouldFail(const char* name);
// Tests: make `name` fail on its `nth` call from now (1 = the next one), or on
// every call when nth is 0. An unknown name ends the process with a message.
void injectFailure(const std::string& name, int nth = 0);
// The names PLAT_FAIL and injectFailure take: every call that can be made to fail.
// A PLAT_FAIL with another name (or a bad @N) ends the program at start-up with
// exit code 2 and a message that lists them.
const std::vector<std::string>& failureNames();
bool isFailureName(const std::string& name);
void clearInjectedFailures();

// --- Clock -----------------------------------------------------------------
namespace clock {
// Milliseconds, wrapping at 32 bits (timeGetTime).
uint32_t nowMs();
// Microseconds since start, not wrapping (for the mixer and the chip timer).
uint64_t nowUs();
// True when the clock is the headless virtual clock.
bool isVirtual();
// Virtual clock: every reading advances it by this many microseconds, so a
// busy wait on the clock ends at once in real time.
constexpr uint64_t kVirtualStepUs = 250;
// Advances the virtual clock (a wait). In the real clock this sleeps.
void advanceUs(uint64_t us);
// Tests: reset the clock to a virtual one starting at `startMs`, or the real one.
void useVirtual(uint32_t startMs);
void useReal();
// Reads the virtual clock without advancing it.
uint64_t peekUs();
}  // namespace clock

// --- Start and end -----------------------------------------------------------
// Called by the program's main before WinMain: settings, log, backend.
void startup();
// Called after WinMain returns (and before an exec replaces the process).
void shutdown();

}  // namespace plat
