// Shared by the display layer's source files.
// The picture shown, the modes and the release are in ddraw.cpp, the flip record in
// flips.cpp.
#pragma once

#include <cstdint>

#include "platform/ddraw/ddraw.h"
#include "platform/win/backend.h"

namespace plat::ddraw::detail {

// Counts, hashes and logs a flip, and writes it when PLAT_CAPTURE names it.
void recordFlip(const backend::Picture& picture);
// Forgets the flips counted so far (tests).
void resetFlips();
// The picture the display shows now (false when there is none).
bool shownPicture(backend::Picture* picture);

// Tests: extra bytes at the end of every surface row; modes offered.
extern int g_pitchPadding;
bool modeAvailable(int width, int height, int bpp);
void setModeAvailable(int width, int height, int bpp, bool available);
void releaseEverything();

}  // namespace plat::ddraw::detail
