// The shell routines that the option overlays and the keyboard layer call: the
// game hold and release around an open overlay, the stage-texture, model-set and
// dither commands, the F3 start request and the help hook (declared with their
// command identifiers in shell/hooks.h, where the callers reach them). The window
// has no menu, so nothing else reaches them.
#pragma once

#include <cstdint>

#include "arena/shell/hooks.h"  // the commands the lower layers call

namespace arena {

constexpr uint32_t kDitherOff = 0x20;
constexpr uint32_t kDitherOn = 0x21;

// The last dither setting chosen (0x20 or 0x21; 0 until one is): restored when
// the model set "Original" is chosen again.
extern uint32_t g_RememberedDither;
// g_PauseFlags as it was when the hold was granted.
extern uint32_t g_SavedPauseWord;

// True in the main modes and sub-modes in which an overlay may hold the game.
bool App_OverlayModeAllowed();

// Test support: the state of these commands as at program start.
void Commands_ResetForTests();

}  // namespace arena
