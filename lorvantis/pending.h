// Routines and data of `patrol` that the built modules use and whose owners are not
// built yet, declared as their owners name them. pending.cpp defines each routine as
// a placeholder that reports "not built yet: <name>" and ends the program (see
// platform/win/pending.h), and the data with plain storage. The module that builds
// an owner moves its declarations into its own header and removes them here and in
// pending.cpp.
//
// The game's own routines and words are declared in lorvantis/front/game.h; their
// placeholders are in pending.cpp as well.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

// The game's routines and words of owners not built yet.
#include "lorvantis/pending_game.h"

namespace plat::ddraw {
class IDirectDrawSurface;
}

namespace lorv {

// One colour of the 8-bit screen palette in its entry form: red, green, blue, flags
// (the layout of the display's palette entries).
struct PaletteColour {
  uint8_t red, green, blue, flags;
};

// --- Display start-up and stage background ------------------------------------------------
void Bgp_InitDisplay();
// The stage's light-gun flash step (the console light-gun poll of the frame callback).
void Bgp_ToggleFlashScroll();

// --- Background renderers, colour RAM and palette banks ----------------------------------------
void Bgp_DrawBackground(uint8_t* destination, int32_t pitch);
extern PaletteColour g_BasePalette[160];        // screen entries 0-159
extern PaletteColour g_BackgroundPalette[128];  // screen entries 208-247 (the first 40)
extern PaletteColour g_SimplePalette[40];       // the simple background's entries 208-247
extern int32_t g_ColorTableSet;
void Bgp_RebuildPlaneTextures();
void Bgp_CopyColorTable(int32_t row);

}  // namespace lorv
