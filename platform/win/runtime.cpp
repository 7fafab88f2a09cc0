/*
 * Turns the environment into one shared settings object and brings the log, the clock and the
 * backend up from it, then answers the rest of the platform through free functions over file-level
 * state. startup() fixes the order: settings, failure rules, log, backend, the clock that suits
 * the backend finally chosen, and last the input script. Afterwards shouldFail() matches call
 * names against the stored rules and logs each hit, and logEvent() stamps lines from the clock
 * without moving it. Tests reach the same state through the inject, listener and clock functions,
 * so what one test sets stays until it is cleared.
 */
#include "platform/win/runtime.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/win/backend.h"
#include "platform/win/internal.h"
#include "platform/win/testing.h"

namespace plat {

namespace {

// An unset variable and an empty one both come back as "", so readSettings() treats an empty value
// as not given.
std::string envString(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

Settings g_settings;

// --- log state ---
FILE* g_logFile = nullptr;
// Marks that g_logFile is borrowed from the process, so reopenLog() must not close it.
bool g_logIsStderr = false;
std::vector<std::pair<int, LogListener>> g_listeners;
int g_nextListener = 1;

// --- failure injection ---
struct FailRule {
  int nth = 0;      // 0 = every call
  int calls = 0;    // calls seen since the rule was set
  bool done = false;
};
// A multimap, because one name may carry several rules, each with its own count: "fopen@1,fopen@3"
// fails the first and the third call.
std::multimap<std::string, FailRule> g_failRules;
// Set once the PLAT_FAIL text has been taken in or deliberately set aside; while it is true,
// parseFailSetting() adds nothing.
bool g_failParsed = false;

// Every call of the platform that a test can make fail (README.md, "Failure names").
const std::vector<std::string> kFailureNames = {
    "RegisterClassA", "CreateWindowExA", "SetTimer", "LoadAcceleratorsA", "CreateFileA", "ReadFile", "WriteFile",
    "OpenFile", "fopen", "GlobalAlloc", "GlobalLock", "LoadLibraryA", "WritePrivateProfileStringA", "_execl",
    "DirectDrawCreate", "IDirectDraw::SetDisplayMode", "IDirectDraw::CreateSurface", "IDirectDraw::CreatePalette",
    "IDirectDrawSurface::Lock", "IDirectDrawSurface::Lost", "CreateDIBSection", "CreateFontA", "DirectSoundCreate",
    "IDirectSound::SetCooperativeLevel", "CreateSoundBuffer", "IDirectSoundBuffer::Lock", "SoundBufferLost",
    "MCI_OPEN", "MCI_SET", "MCI_STATUS", "MCI_PLAY", "MCI_PAUSE", "MCI_STOP", "MCI_CLOSE", "MCI_WINDOW", "mmioOpen",
    "mmioRead", "joyGetDevCapsA", "joyGetPos", "joyGetPosEx", "waveOutOpen", "waveOutWrite", "waveOutMessage", "NvOpen", "NvRequestVideoMode"};

std::string knownNames() {
  std::string out;
  for (const std::string& n : kFailureNames) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// The rules of PLAT_FAIL; false (and `error` says why) for an unknown name or a
// call number that is not a positive number.
bool parseFailures(const std::string& s, std::string* error) {
  // Walks the comma-separated items. "fopen@2,ReadFile" stores a rule for fopen with nth 2 and one
  // for ReadFile with nth 0, which means each call.
  size_t pos = 0;
  while (pos < s.size()) {
    size_t end = s.find(',', pos);
    if (end == std::string::npos) end = s.size();
    std::string item = s.substr(pos, end - pos);
    // Steps past the comma; after the last item this lands beyond the end of the text and stops
    // the loop.
    pos = end + 1;
    if (item.empty()) continue;
    FailRule rule;
    size_t at = item.find('@');
    if (at != std::string::npos) {
      const std::string count = item.substr(at + 1);
      char* stop = nullptr;
      long nth = std::strtol(count.c_str(), &stop, 10);
      // An empty count, trailing characters as in "@2x", and zero or less are refused. The upper
      // bound keeps the value within an int for the cast below.
      if (count.empty() || *stop != 0 || nth < 1 || nth > 1000000000) {
        *error = "\"" + item + "\": the call number after @ must be a number from 1";
        return false;
      }
      rule.nth = static_cast<int>(nth);
      // Cuts the "@N" off so that the bare name is what gets checked and used as the key.
      item.resize(at);
    }
    if (!isFailureName(item)) {
      *error = "\"" + item + "\" is no call that can fail (" + knownNames() + ")";
      return false;
    }
    g_failRules.emplace(item, rule);
  }
  return true;
}

void parseFailSetting() {
  if (g_failParsed) return;
  g_failParsed = true;
  std::string error;
  if (!parseFailures(g_settings.failures, &error)) {
    std::fprintf(stderr, "platform: PLAT_FAIL: %s\n", error.c_str());
    std::exit(2);
  }
}

// --- clock state ---
bool g_virtualClock = true;
uint64_t g_virtualUs = 0;
uint32_t g_virtualStartMs = 0;

// The steady clock never runs backwards, so a change of the system's date cannot disturb the times
// taken from it.
uint64_t realUs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

bool g_started = false;

// The largest input script taken: far above any script a test writes, far below
// what would strain the memory (a device such as /dev/urandom never ends).
constexpr size_t kInputScriptLimit = 8u << 20;

// A setting that cannot be read is told on standard error and left at its default,
// so that a mistyped value is never taken for another one (a frame limit of "2OO"
// read as 2 would close the program at once).
void badSetting(const char* name, const std::string& value, const char* expected) {
  std::fprintf(stderr, "platform: %s \"%s\" is not %s; ignored\n", name, value.c_str(), expected);
}

// The whole of `text` as a number in `base` (0: decimal, or hex after "0x"), from
// `min` to `max`.
bool wholeNumber(const std::string& text, int base, long long min, long long max, long long* out) {
  // strtoll would skip leading blanks by itself, so they are refused here; the check of `end`
  // below refuses trailing text such as "12x".
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  // strtoll reports overflow only through errno and never clears it, so an old error must be wiped
  // first. On false, `out` is left as it was.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, base);
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  *out = v;
  return true;
}

}  // namespace

// Builds a fresh object and leaves the running settings alone; startup() is what installs the
// result.
Settings readSettings(bool displayReachable) {
  Settings s;
  std::string backend = envString("PLAT_BACKEND");
  if (backend == "sdl") {
    s.backend = BackendKind::Sdl;
  } else if (backend == "headless") {
    s.backend = BackendKind::Headless;
  } else {
    if (!backend.empty()) badSetting("PLAT_BACKEND", backend, "sdl or headless");
    s.backend = displayReachable ? BackendKind::Sdl : BackendKind::Headless;
  }
  long long number = 0;
  std::string frames = envString("PLAT_FRAMES");
  if (!frames.empty()) {
    // A negative number is no limit, as the default.
    if (wholeNumber(frames, 10, LONG_MIN, LONG_MAX, &number)) {
      s.frames = number < 0 ? -1 : static_cast<long>(number);
    } else {
      badSetting("PLAT_FRAMES", frames, "a number of turns");
    }
  }
  s.inputScript = envString("PLAT_INPUT");
  s.logPath = envString("PLAT_LOG");
  s.cdFolder = envString("PLAT_CD");
  s.systemFolder = envString("PLAT_SYSDIR");
  s.registryFolder = envString("PLAT_REGISTRY");
  s.capture = envString("PLAT_CAPTURE");
  s.failures = envString("PLAT_FAIL");
  std::string start = envString("PLAT_CLOCK_START");
  if (!start.empty()) {
    if (wholeNumber(start, 0, 0, UINT32_MAX, &number)) {
      s.clockStart = static_cast<uint32_t>(number);
    } else {
      badSetting("PLAT_CLOCK_START", start, "a number of milliseconds from 0 to 4294967295");
    }
  }
  s.nv1Ports = envString("PLAT_NV1_PORTS");
  std::string desktop = envString("PLAT_DESKTOP");
  if (!desktop.empty()) {
    // Splits at the first x: "800x600" gives 800 and 600, while "800x600x2" fails because "600x2"
    // is no whole number. Both sides are parsed before either is stored, so a bad height never
    // leaves a lone width behind.
    const size_t x = desktop.find('x');
    long long w = 0, h = 0;
    if (x != std::string::npos && wholeNumber(desktop.substr(0, x), 10, 1, 8192, &w) &&
        wholeNumber(desktop.substr(x + 1), 10, 1, 8192, &h)) {
      s.desktopWidth = static_cast<int>(w);
      s.desktopHeight = static_cast<int>(h);
    } else {
      badSetting("PLAT_DESKTOP", desktop, "a size WxH of 1 to 8192 each");
    }
  }
  return s;
}

Settings& settings() { return g_settings; }

// --- Log -------------------------------------------------------------------------

std::string quoted(const std::string& text) {
  // Keeps an event on one line whatever the text holds. The backslash is escaped too, so a real
  // newline (\n) and a typed backslash followed by n (\\n) stay distinct in the log.
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  out += '"';
  return out;
}

void reopenLog() {
  // Must come before the new file is opened, as the old handle would otherwise be lost. An empty
  // path then simply leaves the log off.
  if (g_logFile && !g_logIsStderr) std::fclose(g_logFile);
  g_logFile = nullptr;
  g_logIsStderr = false;
  const std::string& path = g_settings.logPath;
  if (path.empty()) return;
  if (path == "-") {
    g_logFile = stderr;
    g_logIsStderr = true;
    return;
  }
  // Opened for appending, so reopening the same path keeps the lines already there.
  g_logFile = std::fopen(path.c_str(), "a");
  if (g_logFile) {
    // Line buffering hands each event on as soon as it is complete, so little is lost if the
    // program dies. It has to be set before the first write to the stream.
    setvbuf(g_logFile, nullptr, _IOLBF, 0);
  } else {
    // The program runs on without its log; whoever reads the log learns why it is
    // missing.
    std::fprintf(stderr, "platform: cannot open the event log %s: %s\n", path.c_str(), std::strerror(errno));
  }
}

void logEvent(const std::string& kind, const std::string& details) {
  if (!g_logFile && g_listeners.empty()) return;
  char stamp[32];
  // Uses peekUs() because a normal reading moves the virtual clock by 250 microseconds: turning
  // the log on would then change the times the program sees.
  std::snprintf(stamp, sizeof stamp, "%llu", static_cast<unsigned long long>(clock::peekUs() / 1000));
  std::string line = std::string(stamp) + " " + kind;
  if (!details.empty()) line += " " + details;
  if (g_logFile) {
    std::fputs(line.c_str(), g_logFile);
    std::fputc('\n', g_logFile);
  }
  // Copy: a listener may remove itself.
  auto listeners = g_listeners;
  for (auto& [id, fn] : listeners) fn(line);
}

bool logging() { return g_logFile || !g_listeners.empty(); }

void logf(const char* kind, const char* fmt, ...) {
  if (!logging()) return;
  char buf[2048];
  va_list ap;
  va_start(ap, fmt);
  // Details beyond 2047 characters are cut off; logEvent() takes longer ones whole.
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  logEvent(kind, buf);
}

int addLogListener(LogListener listener) {
  int id = g_nextListener++;
  // Ids only count up, so a removed listener's id is not handed to a later one. Removing an
  // unknown id does nothing.
  g_listeners.emplace_back(id, std::move(listener));
  return id;
}

void removeLogListener(int id) {
  for (auto it = g_listeners.begin(); it != g_listeners.end(); ++it) {
    if (it->first == id) {
      g_listeners.erase(it);
      return;
    }
  }
}

void flushLog() {
  if (g_logFile) std::fflush(g_logFile);
}

// --- Failure injection ----------------------------------------------------------

bool shouldFail(const char* name) {
  parseFailSetting();
  bool fail = false;
  // The loop goes through all rules of the name even after one has hit, so that each keeps its own
  // count of calls. A numbered rule fires once and is then done; a rule with nth 0 goes on firing.
  auto range = g_failRules.equal_range(name);
  for (auto it = range.first; it != range.second; ++it) {
    FailRule& r = it->second;
    if (r.done) continue;
    ++r.calls;
    if (r.nth == 0) {
      fail = true;
    } else if (r.calls == r.nth) {
      fail = true;
      r.done = true;
    }
  }
  if (fail) logf("inject", "call=%s", name);
  return fail;
}

bool isFailureName(const std::string& name) {
  for (const std::string& n : kFailureNames) {
    if (n == name) return true;
  }
  return false;
}

const std::vector<std::string>& failureNames() { return kFailureNames; }

void injectFailure(const std::string& name, int nth) {
  if (!isFailureName(name) || nth < 0) {
    std::fprintf(stderr, "platform: injectFailure(\"%s\", %d): no call of that name can fail (%s)\n", name.c_str(),
                 nth, knownNames().c_str());
    // A misspelt name would otherwise let a test pass without its failure ever happening.
    std::abort();
  }
  parseFailSetting();
  FailRule r;
  r.nth = nth;
  g_failRules.emplace(name, r);
}

void clearInjectedFailures() {
  g_failRules.clear();
  // Marked as parsed so that the next shouldFail() does not bring the PLAT_FAIL rules back.
  g_failParsed = true;
}

namespace testing {
bool parseFailSetting(const std::string& text, std::string* error) {
  // Replaces the whole rule set, and the flag keeps the setting's own rules from being added
  // later.
  g_failRules.clear();
  g_failParsed = true;
  return parseFailures(text, error);
}
}  // namespace testing

// --- Clock -------------------------------------------------------------------------

namespace clock {

uint64_t peekUs() { return g_virtualClock ? g_virtualUs : realUs(); }

uint64_t nowUs() {
  if (!g_virtualClock) return realUs();
  // Time moves before it is read, so two readings in a row always differ and a loop waiting for a
  // later time comes to its end.
  g_virtualUs += kVirtualStepUs;
  return g_virtualUs;
}

uint32_t nowMs() {
  if (!g_virtualClock) return static_cast<uint32_t>(realUs() / 1000);
  g_virtualUs += kVirtualStepUs;
  // The sum is made in 64 bits and cut to 32. With a start of 4294967295, four readings add 1000
  // microseconds, or 1 ms, and the result wraps to 0.
  return static_cast<uint32_t>(g_virtualStartMs + g_virtualUs / 1000);
}

bool isVirtual() { return g_virtualClock; }

void advanceUs(uint64_t us) {
  if (g_virtualClock) {
    g_virtualUs += us;
  } else if (us > 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(us));
  }
}

void useVirtual(uint32_t startMs) {
  g_virtualClock = true;
  // Elapsed time restarts from zero; the start value is kept apart because only nowMs() adds it.
  g_virtualUs = 0;
  g_virtualStartMs = startMs;
}

void useReal() { g_virtualClock = false; }

}  // namespace clock

// --- Start and end -------------------------------------------------------------------

void startup() {
  // The flag is never reset, so a second call does nothing, even after shutdown().
  if (g_started) return;
  g_started = true;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool reachable = (display && *display) || (wayland && *wayland);
  bool explicitBackend = std::getenv("PLAT_BACKEND") != nullptr;
  g_settings = readSettings(reachable);
  // A shouldFail() made before this point has already set the flag while the settings were still
  // empty; without the reset PLAT_FAIL would be ignored.
  g_failParsed = false;
  g_failRules.clear();
  parseFailSetting();  // a bad PLAT_FAIL ends the program here, before anything runs
  reopenLog();

  backend::Backend* b = nullptr;
  if (g_settings.backend == BackendKind::Sdl) {
    b = backend::makeSdl();
    if (!b) {
      // Told only when PLAT_BACKEND is set; a default choice falls back quietly.
      if (explicitBackend) std::fprintf(stderr, "platform: the sdl backend cannot open a display; running headless\n");
      g_settings.backend = BackendKind::Headless;
    }
  }
  if (!b) b = backend::makeHeadless();
  // Tests the setting again rather than the first choice, since a failed sdl start has changed it
  // to headless, which needs the virtual clock.
  if (g_settings.backend == BackendKind::Headless) {
    clock::useVirtual(g_settings.clockStart);
  } else {
    clock::useReal();
  }
  backend::install(b);
  logf("start", "backend=%s pid=%d", g_settings.backend == BackendKind::Sdl ? "sdl" : "headless",
       static_cast<int>(getpid()));

  if (!g_settings.inputScript.empty()) {
    std::string text;
    bool tooLarge = false;
    if (!win::detail::readHostFile(g_settings.inputScript, &text, kInputScriptLimit, &tooLarge)) {
      if (tooLarge) {
        std::fprintf(stderr, "platform: the input script %s is larger than %zu bytes\n",
                     g_settings.inputScript.c_str(), kInputScriptLimit);
      } else {
        std::fprintf(stderr, "platform: cannot read the input script %s\n", g_settings.inputScript.c_str());
      }
      std::exit(2);
    }
    std::string error;
    if (!script::load(text, &error)) {
      std::fprintf(stderr, "platform: input script %s: %s\n", g_settings.inputScript.c_str(), error.c_str());
      std::exit(2);
    }
  }
  // Covers a program that ends through exit(). After a normal shutdown() this runs processExit() a
  // second time, so that function has to bear being called again.
  std::atexit([] { win::detail::processExit(); });
}

void shutdown() {
  win::detail::processExit();
  backend::install(nullptr);
  // Comes last so that lines logged by the steps above are written too; an exec would discard
  // whatever is still buffered.
  flushLog();
}

}  // namespace plat
