// The opening (main modes 29, 30 and 31): two still pictures of the common
// screen file, each faded in from near-white, held and faded out, with music 2;
// Start cuts it short. It then hands over to the logo (main mode 1).
//
// The fades work on the colour-RAM image; the PC picture follows them through
// the four fade levels g_LogoFade (the PC palette of main mode 31 reads them)
// and through g_PcPictureSwitch, which asks the PC backdrop for the second
// picture.
#pragma once

#include <cstdint>

namespace arena {

// 1 asks the PC backdrop to show the opening's second picture (it steps it to
// 0 as it does).
extern uint32_t g_PcPictureSwitch;

// Common-screen-file offsets of each picture's characters, map and palette (entry
// 0 unused).
extern const uint32_t OpeningCellData[3];
extern const uint32_t OpeningMapData[3];
extern const uint32_t OpeningPalettes[3];

void Opening_Enter();   // main mode 29
void Opening_Unpack();  // main mode 30
void Opening_Fade();    // main mode 31
// r4 target colours (console order), r5 entry count, r6 address of the first
// colour-RAM entry, r9 signed step.
void Opening_FadeToPalette();
// r4 level, r5 entry count, r6 address of the first colour-RAM entry, r9 step.
void Opening_FadeToLevel();
void Opening_ScreenOff();

}  // namespace arena
