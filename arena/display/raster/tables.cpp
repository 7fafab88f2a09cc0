/*
 * Fills the rasterizer's lookup tables, which hold only zeros until Ras_BuildTables has run.
 */
#include "arena/display/raster/tables.h"

namespace arena {

float RecipTable[kRecipTableSize];
float RecipTable16[kRecipTableSize];

namespace {
int32_t g_productStore[kProductRows * 256];
}  // namespace

// Row -255 then starts at the store's element 0.
int32_t* const ProductTable = g_productStore + 255 * 256;

void Ras_BuildTables() {
  // Set apart because the loop's division would give infinity.
  RecipTable[0] = 1.0f;
  RecipTable16[0] = 65536.0f;
  for (int n = 1; n < kRecipTableSize; ++n) {
    RecipTable[n] = 1.0f / static_cast<float>(n);
    RecipTable16[n] = 65536.0f / static_cast<float>(n);
  }
  for (int i = -255; i <= 255; ++i) {
    for (int j = 0; j < 256; ++j) ProductTable[i * 256 + j] = j < 128 ? i * j : 0;
  }
}

}  // namespace arena
