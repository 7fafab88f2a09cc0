// Joysticks: SDL game controllers and joysticks in the sdl backend, scripted ones
// in headless. Script events (joystick numbers 1 to 16 stand for ids 0 to 15):
//   joyconnect <n> <buttons>       a joystick with that many buttons, centred
//   joy <n> [x=..] [y=..] [z=..] [r=..] [u=..] [v=..] [pov=..] [buttons=<mask>]
//   joydisconnect <n>
// The first "joyconnect" makes the scripted joysticks the ones the program reads,
// whatever the backend.
#include <SDL2/SDL.h>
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

constexpr UINT kJoysticks = 16;
constexpr DWORD kCentre = 0x8000;
enum Axis { kX, kY, kZ, kR, kU, kV, kAxes };

struct JoyState {
  bool connected = false;
  char name[32] = {};
  WORD vendor = 0;
  WORD product = 0;
  UINT buttonCount = 0;
  UINT axisCount = 0;
  UINT caps = 0;  // JOYCAPS_...
  DWORD axis[kAxes] = {kCentre, kCentre, kCentre, kCentre, kCentre, kCentre};
  DWORD buttons = 0;
  DWORD pov = JOY_POVCENTERED;
};

enum class Source { Undecided, Script, Sdl };

struct SdlSlot {
  SDL_Joystick* joystick = nullptr;
  SDL_GameController* controller = nullptr;  // when SDL knows its layout
  SDL_JoystickID instance = -1;
};

Source g_source = Source::Undecided;
JoyState g_script[kJoysticks];
SdlSlot g_sdl[kJoysticks];
bool g_sdlStarted = false;

// --- SDL ------------------------------------------------------------------------

bool startSdl() {
  if (g_sdlStarted) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) != 0) {
    plat::logf("joystick", "none reason=%s", plat::quoted(SDL_GetError()).c_str());
    return false;
  }
  // The state is read when the program asks; no events for the window's queue.
  SDL_JoystickEventState(SDL_IGNORE);
  SDL_GameControllerEventState(SDL_IGNORE);
  g_sdlStarted = true;
  return true;
}

void closeSlot(SdlSlot& slot) {
  if (slot.controller) {
    SDL_GameControllerClose(slot.controller);
  } else if (slot.joystick) {
    SDL_JoystickClose(slot.joystick);
  }
  slot = SdlSlot{};
}

// Takes in devices that came and lets go of devices that went. A device keeps its
// id while connected; a new one takes the lowest free id.
void refreshSdl() {
  SDL_GameControllerUpdate();  // also updates plain joysticks and finds new devices
  for (UINT id = 0; id < kJoysticks; ++id) {
    SdlSlot& slot = g_sdl[id];
    if (slot.joystick && !SDL_JoystickGetAttached(slot.joystick)) {
      plat::logf("joystick", "disconnect id=%u", id);
      closeSlot(slot);
    }
  }
  int count = SDL_NumJoysticks();
  for (int index = 0; index < count; ++index) {
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
    bool known = false;
    for (const SdlSlot& slot : g_sdl) known = known || (slot.joystick && slot.instance == instance);
    if (known) continue;
    UINT id = 0;
    while (id < kJoysticks && g_sdl[id].joystick) ++id;
    if (id == kJoysticks) return;
    SdlSlot slot;
    if (SDL_IsGameController(index)) {
      slot.controller = SDL_GameControllerOpen(index);
      if (slot.controller) slot.joystick = SDL_GameControllerGetJoystick(slot.controller);
    }
    if (!slot.joystick) {
      slot.controller = nullptr;
      slot.joystick = SDL_JoystickOpen(index);
    }
    if (!slot.joystick) continue;
    slot.instance = SDL_JoystickInstanceID(slot.joystick);
    g_sdl[id] = slot;
    const char* name = SDL_JoystickName(slot.joystick);
    plat::logf("joystick", "connect id=%u name=%s controller=%d", id, plat::quoted(name ? name : "").c_str(),
               slot.controller ? 1 : 0);
  }
}

DWORD axisValue(int sdlValue) { return static_cast<DWORD>(std::clamp(sdlValue + 32768, 0, 65535)); }

DWORD povFromHat(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return JOY_POVCENTERED;
  }
}

void readSdlSlot(const SdlSlot& slot, JoyState* st) {
  *st = JoyState{};
  st->connected = true;
  const char* name = SDL_JoystickName(slot.joystick);
  std::snprintf(st->name, sizeof st->name, "%s", name ? name : "");
  st->vendor = SDL_JoystickGetVendor(slot.joystick);
  st->product = SDL_JoystickGetProduct(slot.joystick);
  if (SDL_GameController* gc = slot.controller) {
    static const SDL_GameControllerButton kOrder[] = {
        SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,         SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_LEFTSTICK,
        SDL_CONTROLLER_BUTTON_RIGHTSTICK};
    st->buttonCount = 10;
    for (UINT i = 0; i < 10; ++i) {
      if (SDL_GameControllerGetButton(gc, kOrder[i])) st->buttons |= 1u << i;
    }
    st->axis[kX] = axisValue(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTX));
    st->axis[kY] = axisValue(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTY));
    int lt = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    int rt = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    st->axis[kZ] = static_cast<DWORD>(std::clamp(32768 + lt - rt, 0, 65535));
    st->axis[kR] = axisValue(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTY));
    st->axis[kU] = axisValue(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTX));
    bool up = SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_DPAD_UP);
    bool down = SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    bool left = SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    bool right = SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // The programs steer with X and Y: a held direction pad drives them too.
    if (left != right) st->axis[kX] = left ? 0 : 65535;
    if (up != down) st->axis[kY] = up ? 0 : 65535;
    Uint8 hat = (up ? SDL_HAT_UP : 0) | (down ? SDL_HAT_DOWN : 0) | (left ? SDL_HAT_LEFT : 0) |
                (right ? SDL_HAT_RIGHT : 0);
    st->pov = povFromHat(hat);
    st->axisCount = 5;
    st->caps = JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASU | JOYCAPS_HASPOV | JOYCAPS_POV4DIR;
    return;
  }
  SDL_Joystick* js = slot.joystick;
  int axes = std::clamp(SDL_JoystickNumAxes(js), 0, int(kAxes));
  for (int i = 0; i < axes; ++i) st->axis[i] = axisValue(SDL_JoystickGetAxis(js, i));
  st->axisCount = static_cast<UINT>(axes);
  static const UINT kAxisCaps[kAxes] = {0, 0, JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV};
  for (int i = 0; i < axes; ++i) st->caps |= kAxisCaps[i];
  int buttons = std::clamp(SDL_JoystickNumButtons(js), 0, 32);
  st->buttonCount = static_cast<UINT>(buttons);
  for (int i = 0; i < buttons; ++i) {
    if (SDL_JoystickGetButton(js, i)) st->buttons |= 1u << i;
  }
  if (SDL_JoystickNumHats(js) > 0) {
    st->caps |= JOYCAPS_HASPOV | JOYCAPS_POV4DIR;
    st->pov = povFromHat(SDL_JoystickGetHat(js, 0));
  }
}

// --- Source ---------------------------------------------------------------------

void decideSource() {
  if (g_source != Source::Undecided) return;
  g_source = Source::Script;
  if (plat::backend::current().kind() == BackendKind::Sdl && startSdl()) g_source = Source::Sdl;
}

// The joystick at `id` now; false when none is connected there.
bool readJoystick(UINT id, JoyState* st) {
  decideSource();
  if (g_source == Source::Sdl) {
    refreshSdl();
    if (!g_sdl[id].joystick) return false;
    readSdlSlot(g_sdl[id], st);
    return true;
  }
  *st = g_script[id];
  return st->connected;
}

// --- Script ---------------------------------------------------------------------

bool joystickNumber(const std::string& word, UINT* id) {
  char* end = nullptr;
  long n = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end || n < 1 || n > long(kJoysticks)) return false;
  *id = static_cast<UINT>(n - 1);
  return true;
}

bool parseValue(const std::string& text, unsigned long max, DWORD* out) {
  char* end = nullptr;
  unsigned long v = std::strtoul(text.c_str(), &end, 0);
  if (text.empty() || *end || text[0] == '-' || v > max) return false;
  *out = static_cast<DWORD>(v);
  return true;
}

void useScript() {
  if (g_source == Source::Sdl) plat::logf("joystick", "source=script");
  g_source = Source::Script;
}

bool onConnect(const std::string& args) {
  std::istringstream in(args);
  std::string number, buttons, extra;
  in >> number >> buttons >> extra;
  UINT id = 0;
  DWORD count = 0;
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
  testing::disconnectJoystick(id);
  return true;
}

bool onState(const std::string& args) {
  std::istringstream in(args);
  std::string number, item;
  in >> number;
  UINT id = 0;
  bool ok = joystickNumber(number, &id) && g_script[id].connected;
  JoyState next = ok ? g_script[id] : JoyState{};
  while (ok && in >> item) {
    size_t eq = item.find('=');
    std::string key = eq == std::string::npos ? item : item.substr(0, eq);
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
      ok = parseValue(value, 0xFFFF, &next.pov) && (next.pov == JOY_POVCENTERED || next.pov < 36000);
    }
    ok = ok && known;
  }
  if (!ok) {
    plat::logf("script", "bad arguments: joy%s", args.c_str());
    return false;
  }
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

void fillInfoEx(const JoyState& st, JOYINFOEX* info) {
  DWORD flags = info->dwFlags;
  DWORD* axes[kAxes] = {&info->dwXpos, &info->dwYpos, &info->dwZpos, &info->dwRpos, &info->dwUpos, &info->dwVpos};
  for (int a = 0; a < kAxes; ++a) {
    if (flags & (JOY_RETURNX << a)) *axes[a] = st.axis[a];
  }
  if (flags & JOY_RETURNPOV) info->dwPOV = st.pov;
  if (flags & JOY_RETURNBUTTONS) {
    info->dwButtons = st.buttons;
    info->dwButtonNumber = static_cast<DWORD>(__builtin_popcount(st.buttons));
  }
}

}  // namespace

UINT joyGetNumDevs() {
  (void)g_registered;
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
  c.wXmax = c.wYmax = c.wZmax = c.wRmax = c.wUmax = c.wVmax = 0xFFFF;
  c.wNumButtons = st.buttonCount;
  c.wPeriodMin = 10;
  c.wPeriodMax = 1000;
  c.wCaps = st.caps;
  c.wMaxAxes = kAxes;
  c.wNumAxes = st.axisCount;
  c.wMaxButtons = 32;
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
  info->wButtons = st.buttons & 0xF;
  return JOYERR_NOERROR;
}

MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info) {
  if (id >= kJoysticks) return JOYERR_PARMS;
  if (!info) return MMSYSERR_INVALPARAM;
  if (info->dwSize != sizeof(JOYINFOEX)) return JOYERR_PARMS;
  if (plat::shouldFail("joyGetPosEx")) return JOYERR_UNPLUGGED;
  JoyState st;
  if (!readJoystick(id, &st)) return JOYERR_UNPLUGGED;
  fillInfoEx(st, info);
  return JOYERR_NOERROR;
}

namespace testing {

void resetJoysticks() {
  for (SdlSlot& slot : g_sdl) closeSlot(slot);
  for (JoyState& st : g_script) st = JoyState{};
  g_source = Source::Undecided;
}

void connectJoystick(UINT id, int buttons) {
  if (id >= kJoysticks) return;
  useScript();
  JoyState st;
  st.connected = true;
  std::snprintf(st.name, sizeof st.name, "Scripted joystick %u", id + 1);
  st.buttonCount = static_cast<UINT>(std::clamp(buttons, 0, 32));
  st.axisCount = kAxes;
  st.caps = JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASU | JOYCAPS_HASV | JOYCAPS_HASPOV | JOYCAPS_POV4DIR;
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
  g_script[id].axis[kX] = x & 0xFFFF;
  g_script[id].axis[kY] = y & 0xFFFF;
  g_script[id].buttons = buttons;
}

bool useSdlJoysticks() {
  for (SdlSlot& slot : g_sdl) closeSlot(slot);
  if (!startSdl()) return false;
  g_source = Source::Sdl;
  return true;
}

}  // namespace testing

}  // namespace plat::mm
