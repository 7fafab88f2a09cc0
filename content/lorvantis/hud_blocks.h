// This build's own cell blocks of the scoring display of the light-gun game: the combo
// gauge (a full block, seven partial blocks by the hits past the last full one, an
// empty block) and the rank symbol that ends the ranking sheet (two blocks for each of
// the 18 ranks). Each block is width x height consecutive cells of the block-cell area
// of FIXDATA.BIN from its area cell.
#pragma once

#include <cstdint>

namespace content::lorvantis {

struct HudBlock {
  uint16_t areaCell;
  uint16_t width;
  uint16_t height;
  int16_t palette;
};

constexpr int kRanks = 18;
struct HudBlocks {
  HudBlock comboFull;
  HudBlock comboPartial[7];
  HudBlock comboEmpty;
  HudBlock rank[kRanks][2];
  // The rank symbols' names, two parts each (what the two blocks show).
  const char* rankText[kRanks][2];
};
extern const HudBlocks kHudBlocks;
extern const HudBlocks* g_HudBlocks;

}  // namespace content::lorvantis
