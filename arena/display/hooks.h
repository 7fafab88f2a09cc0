// Routines of the higher layers that the display layer calls directly, declared
// here so that display/ and its sub-folders include no folder above them. Each is
// defined by its owner (named beside it), and the program links them in.
#pragma once

namespace arena {

// --- Option overlays (display/overlay), drawn by the end of the sprite frame -------------
void Ovl_DrawConfig();
void Ovl_DrawKeyControls();
void Ovl_DrawRestart();
void Ovl_DrawAdjust();

// --- Game flow (flow/) -----------------------------------------------------------------------
// The PC caption overlay: the redraw decision and the frame's overlay at the end of
// the sprite frame, the fight HUD, and the notice that the characters are loaded.
void Pcov_DecideRedraw();
void Pcov_FrameOverlay();
void Pcov_DrawFightHud();
void Pcov_CharsLoadedHook();
// The scene tables cleared before a scene's geometry is set up.
void Game_ClearSceneTables();
// The camera's view words, copied for the overlays and applied again after them.
void Cam_CopyViewWords();
void Cam_ReapplyFromOverlay();

}  // namespace arena
