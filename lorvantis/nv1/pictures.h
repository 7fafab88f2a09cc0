// The screen-picture sets as the game's screens show them (the title card, the boss
// captions, the training briefing): the set last read lies in the game's screen-picture
// buffer (PCTCMN, PCTSEL, PCTADV2 or PCTTRAN.BIN): a header "PCT1", a little-endian u32
// picture count, per picture a u16 width, a u16 height and a u32 byte offset of its
// pixels from the start of the set; the pixels are 16-bit chip colours, 0 transparent.
#pragma once

#include <cstdint>

#include "lorvantis/nv1/planes.h"

namespace lorv {

// Picture n of a set of `bytes` bytes as a screen picture with its top left corner at
// (x, y), every line visible. False, with nothing written, when the set has no header,
// n is not one of its pictures, the picture is empty, or its pixels do not lie wholly
// inside the set on a 16-bit boundary.
bool Nvbg_SetPicture(const uint8_t* set, uint32_t bytes, int32_t n, int32_t x, int32_t y, ScreenPicture* out);
// The game's picture routine: queues picture n of the set last read with its centre at
// (x, y) of the output; a picture the set does not hold is not queued.
void Nvbg_QueueSetPicture(int32_t n, int32_t x, int32_t y);

}  // namespace lorv
