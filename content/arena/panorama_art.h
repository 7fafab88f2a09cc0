// The stage panoramas behind the fights (st<n>_huge.bmp, 2560 x 416, and
// st<n>_big.bmp, 1280 x 208): a full turn round the ring, four screens wide,
// in palette entries 54-117. Each stage has a landscape or skyline of its own,
// in layers from the sky to the ground beyond the ring: a temple at dusk, a
// desert arena, a city at night, a castle, a palace, a bamboo grove, a
// harbour, snowy mountains. The bottom rows are the ground's colour (the
// floor fill below the picture takes the bottom-left pixel), the top right
// pixel the sky's (the fill above it).
#pragma once

#include "content/arena/media.h"

namespace content::arena {

constexpr int kPanoramaFirstColour = 54, kPanoramaColours = 64;

// Stage 1-8; `high`: 2560 x 416, else 1280 x 208.
IndexPicture panoramaPicture(int stage, bool high);
ColourTable panoramaColours(int stage);

}  // namespace content::arena
