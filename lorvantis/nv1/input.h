// The NV1 build's forms of the shared front end's PC input, and its two other front-end
// routines: the players' devices come from the pad set-up record (padsetup) and the NV1
// game ports (console pads, yokes, and the potentiometers as the PC gamepad) instead of
// the joystick interface and patrol's device settings; and the prepared-texture sprite.
#pragma once

#include <cstdint>

#include "lorvantis/front/model.h"
#include "lorvantis/front/p3d.h"

namespace lorv {

// An NV1 pad word (1 = pressed) as the console pad word.
uint16_t Nv_PadToConsole(uint16_t word);

// P3d_DrawSprite, with the emitted command's word 15 naming the sprite's prepared
// texture (its texture entry's first word with bits 14 and 15 set).
void P3d_DrawSpritePrepared(const SpritePosition* position, const PolygonAttribute* sprite, uint16_t angle);

}  // namespace lorv
