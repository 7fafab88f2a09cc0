// The simple background renderers of `patrol` (Background Details off): the same
// rotation sets, line routines and mode rules as the detailed renderers, evaluated on
// every second console line at the line's two ends only, and drawn as 8 flat blocks
// across each pair of lines. A block's colour comes from small per-stage colour lists
// by the line's depth, by its height, or (outside the plane's area) by the backdrop row.
#pragma once

#include <cstdint>

#include "lorvantis/ddraw/bgspan.h"
#include "lorvantis/front/colour.h"

namespace lorv {

// The simple background's screen entries 208-247 (used in place of the background
// palette while the detailed background is off): part 1 entries 0-11, part 2 12-21,
// part 3 22-31; the last 8 are not written here.
extern PaletteColour g_SimplePalette[40];

// Per background table index (0-10), one word per scenery list: bits 0-7 set A's
// selector, bits 8-15 set B's (bits 0-6 a colour row, bit 7 colour by line height
// instead of depth).
struct SimpleModeList {
  const uint32_t* words;
  int32_t count;
};
extern const SimpleModeList kSimpleModeLists[11];
// The word of the current frame's background index and scenery list; 0 past the list.
uint32_t Bgp_SimpleModeWord(int32_t backgroundIndex, uint32_t sceneryIndex);

void Bgp_DrawBlocks8Low(uint8_t* destination, int32_t pitch, int32_t mode);
void Bgp_DrawBlocks8High(uint8_t* destination, int32_t pitch, int32_t mode);
void Bgp_DrawBlocks16Low(uint8_t* destination, int32_t pitch, int32_t mode);
void Bgp_DrawBlocks16High(uint8_t* destination, int32_t pitch, int32_t mode);

// What a plotter fills one line pair from.
struct BlockRecord {
  int32_t x, y;  // plane point of the line start, 16.16
  int32_t depthIndex;
  int32_t heightIndex;
  int32_t stepX, stepY;  // plane step per block
};
// Fills the 8 blocks of one line pair (40 x 2 pixels at 320, 80 x 4 at 640).
using BlockPlotter = void (*)(uint8_t* linePair, int32_t pitch, const BlockRecord* block, const BackdropLine* backdrop,
                              uint8_t selector);
#define LORV_PLOTTER(Name) \
  void Name(uint8_t* linePair, int32_t pitch, const BlockRecord* block, const BackdropLine* backdrop, uint8_t selector)
LORV_PLOTTER(Bgp_PlotFlat8High);
LORV_PLOTTER(Bgp_PlotFlat8Low);
LORV_PLOTTER(Bgp_PlotFlat16High);
LORV_PLOTTER(Bgp_PlotFlat16Low);
LORV_PLOTTER(Bgp_PlotArea8High);
LORV_PLOTTER(Bgp_PlotArea8Low);
LORV_PLOTTER(Bgp_PlotArea16High);
LORV_PLOTTER(Bgp_PlotArea16Low);
LORV_PLOTTER(Bgp_PlotAreaB8High);
LORV_PLOTTER(Bgp_PlotAreaB8Low);
LORV_PLOTTER(Bgp_PlotAreaB16High);
LORV_PLOTTER(Bgp_PlotAreaB16Low);
LORV_PLOTTER(Bgp_PlotSmall8High);
LORV_PLOTTER(Bgp_PlotSmall8Low);
LORV_PLOTTER(Bgp_PlotSmall16High);
LORV_PLOTTER(Bgp_PlotSmall16Low);
#undef LORV_PLOTTER

// One block in one colour (a palette index, or a 16-bit surface colour).
void Bgp_FillBlock8High(uint8_t* topLeft, int32_t pitch, uint32_t colour);
void Bgp_FillBlock8Low(uint8_t* topLeft, int32_t pitch, uint32_t colour);
void Bgp_FillBlock16High(uint8_t* topLeft, int32_t pitch, uint32_t colour);
void Bgp_FillBlock16Low(uint8_t* topLeft, int32_t pitch, uint32_t colour);

}  // namespace lorv
