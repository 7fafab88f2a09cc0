// PC backdrops and screen clearing: what fills the back surface behind the 3D
// picture by main mode (a stage panorama, a full-screen picture, the select
// screen with its panorama windows, a logo, or black), drawn once per frame
// before the game pass, and the decision at the end of every frame whether both
// screen buffers are cleared after it, so that no picture of the previous screen
// stays while a new one is built.
#pragma once

#include <cstdint>

namespace arena {

// 1 = load the select pictures on the next frame of main mode 8.
extern uint32_t g_SelectPicturesPending;
// The logo sequence of main mode 31: 0-3 (the opening sets 1 when a logo is to
// be shown).
extern uint32_t g_LogoState;

// The redraw counters and the screen history of the redraw decision.
struct RedrawState {
  uint32_t select;     // frames of main mode 9 since mode 8 (at most 6)
  uint32_t options;    // frames of main mode 17 since mode 16 (at most 3)
  uint32_t logos;      // frames of main mode 31 since mode 30 (at most 3)
  uint32_t ranking;    // frames of main mode 33 since mode 32 (at most 4)
  uint32_t nameEntry;  // frames of main mode 14 (at most 5), reset after a replay
  uint32_t matchStart; // frames of sub-mode 3 since sub-mode 2 (at most 6)
  uint32_t replay;     // frames of sub-mode 11 since 10 (at most 4)
  uint32_t result;     // frames of sub-mode 13 since 12 (at most 6)
  uint32_t lastMainMode;
  uint32_t lastSubMode;
  uint32_t subModeBefore;
};
extern RedrawState g_Redraw;
// What the frame step handed over last: the calls so far and the panorama
// position of the last one (kept for inspection).
struct BackdropTrace {
  uint32_t calls;
  int32_t heading, pitch;
};
extern BackdropTrace g_BackdropTrace;

// Once per frame before the game pass, with the panorama position.
void Pcov_DrawBackdrop(int32_t heading, int32_t pitch);
// Once per frame at the end of Spr_EndFrame: may set g_BackdropRedraw (the
// screen-clear request the frame step carries out after the frame).
void Pcov_DecideRedraw();

// Test support.
void Backdrops_ResetForTests();

}  // namespace arena
