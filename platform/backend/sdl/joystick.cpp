// SDL's joysticks and game controllers for the joystick calls of platform/mm.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/backend/sdl/devices.h"
#include "platform/mm/mm.h"
#include "platform/win/runtime.h"

namespace plat::backend::sdl {

namespace {

using namespace plat::mm;  // JOY_POVCENTERED and the JOYCAPS_ bits
using JoyState = JoystickState;
using UINT = unsigned;
using DWORD = uint32_t;
constexpr UINT kJoysticks = kJoystickCount;
// These index the axis array of the joystick state. A plain joystick's axes are stored by SDL's
// own numbers, so its axis 3 becomes R.
enum Axis { kX, kY, kZ, kR, kU, kV, kAxes };

// A null joystick marks a free slot. When controller is set, joystick is the handle that belongs
// to it and must not be closed separately.
struct SdlSlot {
  SDL_Joystick* joystick = nullptr;
  SDL_GameController* controller = nullptr;  // when SDL knows its layout
  SDL_JoystickID instance = -1;
};

SdlSlot g_sdl[kJoysticks];
bool g_sdlStarted = false;

// Repeated calls are harmless after a success. A failure is not remembered, so the next call tries
// again.
bool startSdl() {
  if (g_sdlStarted) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) != 0) {
    plat::logf("joystick", "none reason=%s", plat::quoted(SDL_GetError()).c_str());
    return false;
  }
  // The state is read when the program asks; no events for the window's queue.
  SDL_JoystickEventState(SDL_IGNORE);
  // With events off, the readings change only when refreshSdl calls the update itself.
  SDL_GameControllerEventState(SDL_IGNORE);
  g_sdlStarted = true;
  return true;
}

// Closing a controller also closes its joystick, hence one call or the other. The slot is then
// reset, which frees its id.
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
    // Departed devices are cleared first, so a device that arrived in the same pass can take the
    // freed id.
    if (slot.joystick && !SDL_JoystickGetAttached(slot.joystick)) {
      plat::logf("joystick", "disconnect id=%u", id);
      closeSlot(slot);
    }
  }
  int count = SDL_NumJoysticks();
  for (int index = 0; index < count; ++index) {
    // SDL's device index can shift when devices come or go, while the instance id stays with a
    // device as long as it is connected. Open devices are therefore recognised by instance.
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
    bool known = false;
    for (const SdlSlot& slot : g_sdl) known = known || (slot.joystick && slot.instance == instance);
    if (known) continue;
    UINT id = 0;
    while (id < kJoysticks && g_sdl[id].joystick) ++id;
    // With every slot taken, further devices are left out; a later refresh picks them up once a
    // slot is free.
    if (id == kJoysticks) return;
    // The slot is filled locally and stored only after an open succeeded, so a failed device takes
    // no id and is tried again at the next refresh.
    SdlSlot slot;
    if (SDL_IsGameController(index)) {
      slot.controller = SDL_GameControllerOpen(index);
      if (slot.controller) slot.joystick = SDL_GameControllerGetJoystick(slot.controller);
    }
    // A device that could not be opened as a controller is opened as a plain joystick, and the
    // null controller sends readSdlSlot down the plain path.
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

// Shifts SDL's signed range to 0..65535: -32768 becomes 0, 0 becomes 32768 and 32767 becomes
// 65535.
DWORD axisValue(int sdlValue) { return static_cast<DWORD>(std::clamp(sdlValue + 32768, 0, 65535)); }

// Angles are in hundredths of a degree, clockwise from up, so right is 9000.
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
    // The place in kOrder is the bit number: A is bit 0 and Start is bit 7.
    for (UINT i = 0; i < 10; ++i) {
      if (SDL_GameControllerGetButton(gc, kOrder[i])) st->buttons |= 1u << i;
    }
    st->axis[kX] = axisValue(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTX));
    st->axis[kY] = axisValue(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTY));
    int lt = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    int rt = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    // Both triggers share the Z axis. At rest, or pulled equally, they give 32768; the left one
    // alone raises it to 65535 and the right one alone lowers it to 1.
    st->axis[kZ] = static_cast<DWORD>(std::clamp(32768 + lt - rt, 0, 65535));
    st->axis[kR] = axisValue(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTY));
    st->axis[kU] = axisValue(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTX));
    bool up = SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_DPAD_UP);
    bool down = SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    bool left = SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    bool right = SDL_GameControllerGetButton(gc, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // The programs steer with X and Y: a held direction pad drives them too.
    if (left != right) st->axis[kX] = left ? 0 : 65535;
    // Opposite directions held together cancel out, and the stick's own reading stays.
    if (up != down) st->axis[kY] = up ? 0 : 65535;
    // A mix with opposite directions matches no case of povFromHat and reads as centred.
    Uint8 hat = (up ? SDL_HAT_UP : 0) | (down ? SDL_HAT_DOWN : 0) | (left ? SDL_HAT_LEFT : 0) |
                (right ? SDL_HAT_RIGHT : 0);
    st->pov = povFromHat(hat);
    st->axisCount = 5;
    st->caps = JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASU | JOYCAPS_HASPOV | JOYCAPS_POV4DIR;
    return;
  }
  SDL_Joystick* js = slot.joystick;
  // A negative count, SDL's error result, becomes 0, and axes beyond the sixth are ignored.
  int axes = std::clamp(SDL_JoystickNumAxes(js), 0, int(kAxes));
  for (int i = 0; i < axes; ++i) st->axis[i] = axisValue(SDL_JoystickGetAxis(js, i));
  st->axisCount = static_cast<UINT>(axes);
  // X and Y add no capability bit; the others announce themselves one by one as the axis count
  // reaches them.
  static const UINT kAxisCaps[kAxes] = {0, 0, JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV};
  for (int i = 0; i < axes; ++i) st->caps |= kAxisCaps[i];
  // The limit of 32 keeps the shift below within an unsigned int.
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

}  // namespace

// Old handles are closed first, so ids are handed out afresh. The devices themselves are opened by
// the first readJoystick.
bool startJoysticks() {
  for (SdlSlot& slot : g_sdl) closeSlot(slot);
  return startSdl();
}

// Each accepted read refreshes the whole device table first, so connecting and disconnecting are
// noticed here. On false, state is not written.
bool readJoystick(unsigned id, JoystickState* state) {
  if (id >= kJoysticks || !g_sdlStarted) return false;
  refreshSdl();
  if (!g_sdl[id].joystick) return false;
  readSdlSlot(g_sdl[id], state);
  return true;
}

// Only the devices are closed. SDL's subsystem stays started, so a later startJoysticks does not
// initialise it again.
void stopJoysticks() {
  for (SdlSlot& slot : g_sdl) closeSlot(slot);
}

}  // namespace plat::backend::sdl
