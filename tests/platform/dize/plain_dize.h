// The rasterizer as it drew before its inner loops were widened: one pixel a step,
// a branch for every transparent texel. Kept as the reference that the library's
// routines must match pixel for pixel. It has its own state (output size, clip,
// recorded target), set through its own table.
#pragma once

#include "platform/dize/dize.h"

namespace plaindize {

void PlainDize_Init(plat::dize::RasterTable* table);

}  // namespace plaindize
