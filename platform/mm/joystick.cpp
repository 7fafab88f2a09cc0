// Joysticks: the backend's host joysticks (SDL game controllers and joysticks in
// the sdl backend), scripted ones in headless. Script events (joystick numbers 1 to 16 stand for ids 0 to 15):
//   joyconnect <n> <buttons>       a joystick with that many buttons, centred
//   joy <n> [x=..] [y=..] [z=..] [r=..] [u=..] [v=..] [pov=..] [buttons=<mask>]
//   joydisconnect <n>
// The first "joyconnect" makes the scripted joysticks the ones the program reads,
// whatever the backend.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "platform/mm/mm.h"
#include "platform/mm/testing.h"
#include "platform/win/backend.h"
#include "platform/win/runtime.h"

namespace plat::mm {

namespace {

// Answers the joystick queries from one of two sources: states set by script events, or the
// backend's devices. The script handlers check their words and write g_script through the testing
// functions or directly; the query calls check their arguments, take a copy of one state through
// readJoystick and shape it into the caller's record. g_source, shared by both sides, is settled
// at the first read unless a scripted change settles it earlier, and stays so until it is switched
// or reset.
constexpr UINT kJoysticks = plat::backend::kJoystickCount;
enum Axis { kX, kY, kZ, kR, kU, kV, kAxes };

// A joystick's state, as the backend reports it (centred axes, no POV at first).
using JoyState = plat::backend::JoystickState;
static_assert(kJoysticks == 16);
// onState parses pov with a limit of 0xFFFF, so the centred value has to fit under that limit.
static_assert(JOY_POVCENTERED == 0xFFFF);

// Where the joysticks come from: the script, or the backend (its host devices).
enum class Source { Undecided, Script, Backend };

Source g_source = Source::Undecided;
JoyState g_script[kJoysticks];

// --- Source ---------------------------------------------------------------------

void decideSource() {
  if (g_source != Source::Undecided) return;
  // Set before the backend is tried, so a failed start leaves the script as the source and later
  // reads do not try again.
  g_source = Source::Script;
  if (plat::backend::current().startJoysticks()) g_source = Source::Backend;
}

// The joystick at `id` now; false when none is connected there. Joysticks the
// script connects from its start are plugged in before the program's first look.
bool readJoystick(UINT id, JoyState* st) {
  // Has to run before decideSource: a joyconnect handled here sets the source to Script, and
  // decideSource then returns without starting the backend.
  plat::script::runAtStart("joyconnect");
  decideSource();
  if (g_source == Source::Backend) return plat::backend::current().readJoystick(id, st);
  *st = g_script[id];
  // The state is copied even for an empty slot; the callers use it only after a true result.
  return st->connected;
}

// --- Script ---------------------------------------------------------------------

bool joystickNumber(const std::string& word, UINT* id) {
  char* end = nullptr;
  long n = std::strtol(word.c_str(), &end, 10);
  // The whole word must be a number: "1" gives id 0 and "16" gives id 15, while "0", "17" and "3x"
  // fail and leave `id` unwritten.
  if (word.empty() || *end || n < 1 || n > long(kJoysticks)) return false;
  *id = static_cast<UINT>(n - 1);
  return true;
}

// Base 0 lets a script write masks in hex: "0x10" is 16, but a leading zero means octal, so "010"
// is 8. strtoul would accept a minus sign and wrap the value, hence the separate test for '-'.
// `out` is written only on success.
bool parseValue(const std::string& text, unsigned long max, DWORD* out) {
  char* end = nullptr;
  unsigned long v = std::strtoul(text.c_str(), &end, 0);
  if (text.empty() || *end || text[0] == '-' || v > max) return false;
  *out = static_cast<DWORD>(v);
  return true;
}

// Stops the backend's joysticks only if they are the current source. States already in g_script
// are kept.
void useScript() {
  if (g_source == Source::Backend) {
    plat::backend::current().stopJoysticks();
    plat::logf("joystick", "source=script");
  }
  g_source = Source::Script;
}

bool onConnect(const std::string& args) {
  std::istringstream in(args);
  std::string number, buttons, extra;
  in >> number >> buttons >> extra;
  UINT id = 0;
  DWORD count = 0;
  // A missing word stays empty and fails its parse; a surplus word lands in `extra`. "2 8"
  // connects id 1 with 8 buttons.
  if (!joystickNumber(number, &id) || !parseValue(buttons, 32, &count) || !extra.empty()) {
    plat::logf("script", "bad arguments: joyconnect%s", args.c_str());
    return false;
  }
  testing::connectJoystick(id, static_cast<int>(count));
  return true;
}

bool onDisconnect(const std::string& args) {
  std::istringstream in(args);
  std::string number, extra;
  in >> number >> extra;
  UINT id = 0;
  if (!joystickNumber(number, &id) || !extra.empty()) {
    plat::logf("script", "bad arguments: joydisconnect%s", args.c_str());
    return false;
  }
  // Empties the scripted slot without switching the source, so with the backend in use the
  // program's reads do not change.
  testing::disconnectJoystick(id);
  return true;
}

// Works on a copy, so one bad item leaves the joystick as it was, and values not named keep their
// last setting. "1 x=0 buttons=0x3" moves the x axis to 0 and holds the two lowest buttons.
bool onState(const std::string& args) {
  std::istringstream in(args);
  std::string number, item;
  in >> number;
  UINT id = 0;
  // The joystick must have been connected by the script before; otherwise the event is refused.
  bool ok = joystickNumber(number, &id) && g_script[id].connected;
  JoyState next = ok ? g_script[id] : JoyState{};
  while (ok && in >> item) {
    size_t eq = item.find('=');
    std::string key = eq == std::string::npos ? item : item.substr(0, eq);
    // An item without '=' gets an empty value, which parseValue refuses.
    std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
    static const char* const kAxisNames[kAxes] = {"x", "y", "z", "r", "u", "v"};
    bool known = false;
    for (int a = 0; a < kAxes; ++a) {
      if (strcasecmp(key.c_str(), kAxisNames[a]) == 0) {
        known = true;
        ok = parseValue(value, 0xFFFF, &next.axis[a]);
      }
    }
    if (strcasecmp(key.c_str(), "buttons") == 0) {
      known = true;
      ok = parseValue(value, 0xFFFFFFFFul, &next.buttons);
    } else if (strcasecmp(key.c_str(), "pov") == 0) {
      known = true;
      // Accepts 0 to 35999 (hundredths of a degree) or the centred value; 36000 is refused.
      ok = parseValue(value, 0xFFFF, &next.pov) && (next.pov == JOY_POVCENTERED || next.pov < 36000);
    }
    ok = ok && known;
  }
  if (!ok) {
    plat::logf("script", "bad arguments: joy%s", args.c_str());
    return false;
  }
  // Switched only after the whole line has parsed, so a bad event does not take the joysticks from
  // the backend.
  useScript();
  g_script[id] = next;
  return true;
}

const bool g_registered = [] {
  plat::script::registerHandler("joyconnect", onConnect);
  plat::script::registerHandler("joydisconnect", onDisconnect);
  plat::script::registerHandler("joy", onState);
  return true;
}();

// Writes only the fields asked for in dwFlags; the others keep what the caller had there.
void fillInfoEx(const JoyState& st, JOYINFOEX* info) {
  DWORD flags = info->dwFlags;
  DWORD* axes[kAxes] = {&info->dwXpos, &info->dwYpos, &info->dwZpos, &info->dwRpos, &info->dwUpos, &info->dwVpos};
  for (int a = 0; a < kAxes; ++a) {
    // Relies on the JOY_RETURN flags being consecutive bits in the order of Axis: for kR the shift
    // is 3, which gives JOY_RETURNR.
    if (flags & (JOY_RETURNX << a)) *axes[a] = st.axis[a];
  }
  if (flags & JOY_RETURNPOV) info->dwPOV = st.pov;
  if (flags & JOY_RETURNBUTTONS) {
    info->dwButtons = st.buttons;
    // Counts the buttons held down: a mask of 0x5 gives 2.
    info->dwButtonNumber = static_cast<DWORD>(__builtin_popcount(st.buttons));
  }
}

}  // namespace

UINT joyGetNumDevs() {
  (void)g_registered;
  // The number of slots, whether or not anything is connected in them.
  return kJoysticks;
}

MMRESULT joyGetDevCapsA(UINT id, JOYCAPSA* caps, UINT size) {
  if (id >= kJoysticks) return JOYERR_PARMS;
  if (!caps || size == 0) return MMSYSERR_INVALPARAM;
  if (plat::shouldFail("joyGetDevCapsA")) return MMSYSERR_NODRIVER;
  JoyState st;
  if (!readJoystick(id, &st)) return MMSYSERR_NODRIVER;
  JOYCAPSA c{};
  c.wMid = st.vendor;
  c.wPid = st.product;
  std::snprintf(c.szPname, sizeof c.szPname, "%s", st.name);
  // The minimums stay 0 from the zeroed record, so each axis spans 0 to 0xFFFF, the range the
  // script accepts.
  c.wXmax = c.wYmax = c.wZmax = c.wRmax = c.wUmax = c.wVmax = 0xFFFF;
  c.wNumButtons = st.buttonCount;
  c.wPeriodMin = 10;
  c.wPeriodMax = 1000;
  c.wCaps = st.caps;
  c.wMaxAxes = kAxes;
  c.wNumAxes = st.axisCount;
  c.wMaxButtons = 32;
  // Copies no more than the caller's `size`, so a shorter record receives just the leading fields.
  std::memcpy(caps, &c, std::min<size_t>(size, sizeof c));
  return JOYERR_NOERROR;
}

MMRESULT joyGetPos(UINT id, JOYINFO* info) {
  if (id >= kJoysticks) return JOYERR_PARMS;
  if (!info) return MMSYSERR_INVALPARAM;
  if (plat::shouldFail("joyGetPos")) return JOYERR_UNPLUGGED;
  JoyState st;
  if (!readJoystick(id, &st)) return JOYERR_UNPLUGGED;
  info->wXpos = st.axis[kX];
  info->wYpos = st.axis[kY];
  info->wZpos = st.axis[kZ];
  // This older record reports the first four buttons: a mask of 0x1F comes back as 0xF.
  info->wButtons = st.buttons & 0xF;
  return JOYERR_NOERROR;
}

MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info) {
  if (id >= kJoysticks) return JOYERR_PARMS;
  if (!info) return MMSYSERR_INVALPARAM;
  // The caller must set dwSize before the call, and dwFlags too, since fillInfoEx reads it.
  if (info->dwSize != sizeof(JOYINFOEX)) return JOYERR_PARMS;
  if (plat::shouldFail("joyGetPosEx")) return JOYERR_UNPLUGGED;
  JoyState st;
  if (!readJoystick(id, &st)) return JOYERR_UNPLUGGED;
  fillInfoEx(st, info);
  return JOYERR_NOERROR;
}

namespace testing {

void resetJoysticks() {
  // Must come before g_source is cleared, as that value is what tells that the backend was
  // started.
  if (g_source == Source::Backend) plat::backend::current().stopJoysticks();
  for (JoyState& st : g_script) st = JoyState{};
  g_source = Source::Undecided;
}

void connectJoystick(UINT id, int buttons) {
  if (id >= kJoysticks) return;
  useScript();
  JoyState st;
  st.connected = true;
  std::snprintf(st.name, sizeof st.name, "Scripted joystick %u", id + 1);
  // The script handler has already limited the count to 32; the clamp serves direct callers, so -1
  // becomes 0.
  st.buttonCount = static_cast<UINT>(std::clamp(buttons, 0, 32));
  st.axisCount = kAxes;
  st.caps = JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASU | JOYCAPS_HASV | JOYCAPS_HASPOV | JOYCAPS_POV4DIR;
  // Replaces the whole slot, so connecting again also recentres the axes and releases the buttons.
  g_script[id] = st;
  plat::logf("joystick", "connect id=%u buttons=%u scripted=1", id, st.buttonCount);
}

void disconnectJoystick(UINT id) {
  if (id >= kJoysticks) return;
  g_script[id] = JoyState{};
  plat::logf("joystick", "disconnect id=%u scripted=1", id);
}

void setJoystick(UINT id, DWORD x, DWORD y, DWORD buttons) {
  if (id >= kJoysticks || !g_script[id].connected) return;
  useScript();
  // Keeps the low 16 bits: 0x12345 becomes 0x2345.
  g_script[id].axis[kX] = x & 0xFFFF;
  g_script[id].axis[kY] = y & 0xFFFF;
  g_script[id].buttons = buttons;
}

// Switches to the backend even when the source was settled before. If it cannot start, the source
// stays as it was.
bool useBackendJoysticks() {
  if (!plat::backend::current().startJoysticks()) return false;
  g_source = Source::Backend;
  return true;
}

}  // namespace testing

}  // namespace plat::mm
