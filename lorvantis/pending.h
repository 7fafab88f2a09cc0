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

namespace lorv {

// --- Help ----------------------------------------------------------------------------------
constexpr plat::win::UINT HELP_FINDER = 0x000B;
plat::win::BOOL WinHelpA(plat::win::HWND window, const char* helpFile, plat::win::UINT command,
                         plat::win::DWORD data);

// --- The texture loaders' buffers ----------------------------------------------------------------
extern uint8_t* g_TextureBuffers[2];  // the main and the second texture buffer

}  // namespace lorv
