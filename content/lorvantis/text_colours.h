// The text layer's fixed colours, shared by both builds and the data-set writers: the
// 48 colours of the 8-bit screen palette's entries 160-207 that the text palettes name,
// and the 16 text palettes at start-up (the option screen's colour table holds them too).
#pragma once

#include <cstdint>

namespace content::lorvantis {

// Entries 160-207 of the 8-bit screen palette (red, green, blue).
extern const uint8_t kFixedTextPalette[48][3];
// The text layer's colour map at start-up: 16 palettes of 16 entries, each the 8-bit
// screen index a pixel value draws (0 nothing, 255 the shadow). Palettes 0, 4 and 7-10
// draw nothing.
extern const uint16_t kStartupTextColours[256];

}  // namespace content::lorvantis
