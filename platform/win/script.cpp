// The scripted input of the headless backend.
#include <strings.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/backend.h"
#include "platform/win/internal.h"
#include "platform/win/types.h"

namespace plat::script {

namespace {

// One script line after parsing. load fills it in and has its arguments checked; runDue or
// runAtStart later carries it out by parsing the same text again.
struct Event {
  bool byTurn;     // true: at an idle turn; false: at a clock time
  long when;       // turn number or milliseconds
  std::string name;
  // The rest of the line after the name, leading space included, which is why the error text can
  // join name and args directly.
  std::string args;
  int line;
};

std::vector<Event> g_events;
size_t g_next = 0;  // events are kept in file order; each runs once
std::vector<std::pair<int, long>> g_pendingUps;  // (vk, turn) of "key" events

// The map is built on first use, so registerHandler works even while the globals of other files
// are still being initialised.
std::map<std::string, Handler>& handlers() {
  static std::map<std::string, Handler> h;
  return h;
}

int buttonIndex(const std::string& s) {
  if (strcasecmp(s.c_str(), "left") == 0) return 0;
  if (strcasecmp(s.c_str(), "right") == 0) return 1;
  if (strcasecmp(s.c_str(), "middle") == 0) return 2;
  return -1;
}

// Tries the button names first, then a whole number in C notation: "idyes", "6" and "0x6" all give
// 6. Zero, negative, empty or partly numeric text gives -1.
int boxAnswer(const std::string& s) {
  struct {
    const char* name;
    int id;
  } const names[] = {{"IDOK", win::IDOK},       {"IDCANCEL", win::IDCANCEL}, {"IDABORT", win::IDABORT},
                     {"IDRETRY", win::IDRETRY}, {"IDIGNORE", win::IDIGNORE}, {"IDYES", win::IDYES},
                     {"IDNO", win::IDNO}};
  for (auto& n : names) {
    if (strcasecmp(n.name, s.c_str()) == 0) return n.id;
  }
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 0);
  return (end && *end == 0 && v > 0) ? static_cast<int>(v) : -1;
}

// Checks an event's arguments; with `run` also carries it out.
bool perform(const Event& e, bool run, long turn) {
  std::istringstream in(e.args);
  std::string a, b;
  in >> a >> b;
  if (e.name == "keydown" || e.name == "keyup" || e.name == "key") {
    int vk = input::vkFromName(a);
    if (vk < 0) return false;
    if (!run) return true;
    if (e.name == "keyup") {
      input::keyEvent(vk, false);
    } else {
      input::keyEvent(vk, true);
      // The release is queued for the next turn, so the program sees the key held for a while:
      // pressed at turn 5, it goes up at the first runDue with turn 6 or later.
      if (e.name == "key") g_pendingUps.emplace_back(vk, turn + 1);
    }
    return true;
  }
  if (e.name == "mousemove") {
    char* end1 = nullptr;
    char* end2 = nullptr;
    long x = std::strtol(a.c_str(), &end1, 0);
    long y = std::strtol(b.c_str(), &end2, 0);
    // An empty word has to be refused by itself, since strtol stops at its terminator and would
    // pass it as 0. The end pointers catch trailing text such as "12x".
    if (a.empty() || b.empty() || *end1 || *end2) return false;
    if (run) input::handMove(static_cast<int>(x), static_cast<int>(y));
    return true;
  }
  if (e.name == "mousedown" || e.name == "mouseup" || e.name == "click") {
    int button = buttonIndex(a);
    if (button < 0) return false;
    if (!run) return true;
    if (e.name == "click") {
      input::mouseButton(button, true);
      input::mouseButton(button, false);
    } else {
      input::mouseButton(button, e.name == "mousedown");
    }
    return true;
  }
  if (e.name == "focus") {
    bool on = strcasecmp(a.c_str(), "on") == 0;
    if (!on && strcasecmp(a.c_str(), "off") != 0) return false;
    if (run) input::focusEvent(on);
    return true;
  }
  if (e.name == "close") {
    if (run) input::closeRequest();
    return true;
  }
  if (e.name == "answer") {
    int id = boxAnswer(a);
    if (id < 0) return false;
    if (run) input::queueBoxAnswer(id);
    return true;
  }
  auto it = handlers().find(e.name);
  // This also runs during load, so a handler must be registered before a script that names it is
  // loaded.
  if (it == handlers().end()) return false;
  // Handlers check their arguments when run; an unknown event is an error now.
  if (run) return it->second(e.args);
  return true;
}

}  // namespace

// A second registration under the same name replaces the first. The name must be in lower case,
// because load lowers event names before the lookup, and the events built into perform win over a
// handler.
void registerHandler(const char* event, Handler handler) { handlers()[event] = handler; }

bool load(const std::string& text, std::string* error) {
  clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string when, name;
    // Blank and comment-only lines are skipped but still counted, which keeps the reported line
    // numbers true to the text.
    if (!(words >> when)) continue;
    Event e;
    e.line = number;
    if (!(words >> name)) {
      if (error) *error = "line " + std::to_string(number) + ": no event";
      return false;
    }
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::getline(words, e.args);
    e.name = name;
    bool ok = false;
    std::string number_text;
    // "f12" means idle turn 12 and "250ms" means clock time 250. A bare "f", a bare "ms" or any
    // other form leaves number_text empty and is refused below.
    if (when.size() > 1 && (when[0] == 'f' || when[0] == 'F')) {
      e.byTurn = true;
      number_text = when.substr(1);
    } else if (when.size() > 2 && when.compare(when.size() - 2, 2, "ms") == 0) {
      e.byTurn = false;
      number_text = when.substr(0, when.size() - 2);
    }
    if (!number_text.empty()) {
      char* end = nullptr;
      e.when = std::strtol(number_text.c_str(), &end, 10);
      ok = end && *end == 0 && e.when >= 0;
    }
    if (!ok) {
      if (error) *error = "line " + std::to_string(number) + ": bad time '" + when + "'";
      return false;
    }
    // A dry run: arguments are checked without touching the input state.
    if (!perform(e, false, 0)) {
      if (error) *error = "line " + std::to_string(number) + ": bad event '" + name + e.args + "'";
      return false;
    }
    g_events.push_back(std::move(e));
  }
  return true;
}

// Registered handlers stay; just the script and its progress are dropped.
void clear() {
  g_events.clear();
  g_next = 0;
  g_pendingUps.clear();
}

// Due releases go first, so a key pressed by an event in this call stays down until a later one.
void runDue(long idleTurn, uint32_t nowMs) {
  for (auto it = g_pendingUps.begin(); it != g_pendingUps.end();) {
    if (idleTurn >= it->second) {
      input::keyEvent(it->first, false);
      it = g_pendingUps.erase(it);
    } else {
      ++it;
    }
  }
  // Events run in file order: an event waits for the ones before it.
  while (g_next < g_events.size()) {
    const Event& e = g_events[g_next];
    bool due = e.byTurn ? idleTurn >= e.when : static_cast<long>(nowMs) >= e.when;
    if (!due) break;
    // Stepping on before the event runs keeps it from running twice should it lead back into this
    // function.
    ++g_next;
    perform(e, true, idleTurn);
  }
}

// Runs the leading events that have time 0 and this name, and stops at the first that differs. The
// name is compared exactly, so it must be in lower case.
void runAtStart(const char* name) {
  while (g_next < g_events.size()) {
    const Event& e = g_events[g_next];
    if (e.when != 0 || e.name != name) break;
    ++g_next;
    perform(e, true, 0);
  }
}

long currentTurn() { return win::detail::idleTurns(); }

bool pending(uint32_t* nextMs) {
  if (g_next >= g_events.size() && g_pendingUps.empty()) return false;
  if (nextMs) {
    *nextMs = 0;
    // A clock time is given just when the clock alone decides what comes next. With a release
    // waiting, or a turn event in front, the answer stays 0. The value is a point on the clock,
    // not a delay.
    if (g_next < g_events.size() && !g_events[g_next].byTurn && g_pendingUps.empty()) {
      *nextMs = static_cast<uint32_t>(g_events[g_next].when);
    }
  }
  return true;
}

}  // namespace plat::script
