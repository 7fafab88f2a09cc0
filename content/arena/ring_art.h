// The rings of the fight stages (STn_STG.BIN): the floor of 16 x 16 tiles of
// 32 x 32 texels that the game draws over the ring, the ring-border tile and
// the tile of the ring's sides, in the stage's 32 colours.
//
// Each stage's ring is of its own stuff: boards, sand, lit glass panels,
// stone slabs, marble, mats, steel plates, brick pavers. The outer row of
// tiles is the ring's edge (an apron with a line where the fighting floor
// ends), so that a fighter near a ring out stands on it. The stage's first
// colours are the flat floor's (the floor the game draws when the stage
// texture is off): tile by tile the textured ring is mostly of the colour its
// flat tile shows, so both read as the same ring.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "content/arena/writers.h"

namespace content::arena {

constexpr int kRingTiles = 16;       // tiles across the floor
constexpr int kRingBorderTile = 256; // drawn on the border when the floor is flat
constexpr int kRingSideTile = 257;   // the four sides of the ring

// The flat floor's colour of an inner tile (row and column 1-14) of stage 1-9:
// 1-4, shown as the stage's colour 0-3.
int ringFlatColour(int stage, int row, int column);

// The texels (colour numbers 0-31, tile after tile, rows of 32 from the top)
// and the 32 colours (0x00RRGGBB) of stage 1-8's ring.
std::vector<uint8_t> ringTexels(int stage);
std::array<uint32_t, 32> ringColours(int stage);

// STn_STG.BIN of stage 1-8.
Bytes makeRingTexture(int stage);

}  // namespace content::arena
