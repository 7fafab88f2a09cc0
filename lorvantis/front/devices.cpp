/*
 * Tells whether a player pressed Start, taken from the gun context by poll kind: pads and keys
 * have a Start bit, while joystick and mouse use the trigger.
 */
#include "lorvantis/front/gun.h"
#include "lorvantis/front/peripheral.h"

namespace lorv {

int32_t Dev_StartPressed(int32_t player) {
  // Any player number but 0 means the second player.
  const int p = player == 0 ? 0 : 1;
  GunContext& g = g_GunContexts[p];
  switch (g_PollKinds[p]) {
    case kPollPad:
    case kPollKeys:
      return (g.pressed & kButtonStart) ? 1 : 0;
    case kPollJoystick:
    case kPollMouse:
      // The trigger stands for Start; its edge is taken.
      if (!(g.pressed & kButtonA)) return 0;
      g.pressed = static_cast<uint16_t>(g.pressed & ~kButtonA);
      if (g_PollKinds[p] == kPollMouse) Dev_RecentreMouse();
      return 1;
    default:
      return 0;
  }
}

}  // namespace lorv
