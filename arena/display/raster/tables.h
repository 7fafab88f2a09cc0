// The reciprocal and product tables the rasterizer reads, built once at start-up
// (App_Init calls Ras_BuildTables).
#pragma once

#include <cstdint>

namespace arena {

constexpr int kRecipTableSize = 2048;
extern float RecipTable[kRecipTableSize];    // 0: 1.0, n: 1/n
extern float RecipTable16[kRecipTableSize];  // 0: 65536.0, n: 65536/n
// 511 x 256 products addressed from the centre: ProductTable[i * 256 + j] for
// i in -255..255, j in 0..255 holds i * j for j < 128 and 0 for j >= 128.
extern int32_t* const ProductTable;
constexpr int kProductRows = 511;
void Ras_BuildTables();

}  // namespace arena
