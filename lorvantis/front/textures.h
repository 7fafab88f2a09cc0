// The game's texture table: the TextureEntry rows that the game's texture loaders
// and the per-data-set colour tables fill, that the screen start-up hands to the 3D
// front end, and that the build's back end draws the sprite commands from (a
// command's `texture` indexes it).
#pragma once

#include "lorvantis/front/p3d.h"

namespace lorv {

// 9,888 bytes of common rows and, behind them, at most 7,792 bytes of a data set's.
constexpr int kTextureEntries = (9888 + 7792) / 16;
static_assert(kTextureEntries == 1105);
extern TextureEntry g_TextureTable[kTextureEntries];

}  // namespace lorv
