// The drawn (not worded) blocks of the HUD in FIXDATA.BIN: the life icon, the revolver
// cylinder in its rest and turning poses, the bullet cells of the column gauges, the
// bullet icons of the icon rows, the four damage marks and the cells of the combo
// gauge. Each is a picture of 4-bit pixel values drawn for the text palette the HUD
// puts it with.
#pragma once

#include <cstdint>
#include <vector>

namespace content::lorvantis {

struct FixArtBlock {
  uint32_t areaCell;
  int width, height;            // in 16 x 16 cells
  std::vector<uint8_t> pixels;  // (width x 16) x (height x 16) values 0-15, row after row; 0 transparent
};
std::vector<FixArtBlock> hudArtBlocks();

}  // namespace content::lorvantis
