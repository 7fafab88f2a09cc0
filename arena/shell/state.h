// The state words of the Windows shell that the other layers read and write: the
// window, the activation, the frame gates, the scene-change request and the PC
// display words; and the small cursor and trace services of the shell.
//
// The shell itself (WinMain, the window procedure, the frame step) is in app/;
// the words live here so that every layer below app/ can reach them.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace arena {

// Window title and class name.
inline constexpr const char kProgramTitle[] = "Korvane PC";
// The file-error box.
inline constexpr const char kFileErrorText[] = "file access error";
inline constexpr const char kFileErrorCaption[] = "Korvane Pravo";

extern plat::win::HINSTANCE g_Instance;
// The window handle; cleared on WM_DESTROY.
extern plat::win::HWND g_MainWindow;
extern plat::win::HACCEL g_Accelerators;
// wParam of the last WM_ACTIVATEAPP: frames run only while it is non-zero.
extern uint32_t g_AppActive;
// 1 from the end of start-up until WM_DESTROY; idle frames run only while it is 1.
extern uint16_t g_RunFrames;
// Frames are flipped only while non-zero: 0 at start, set by the opening's
// set-up and by the team-battle hook (which also clears it).
extern uint32_t g_PresentEnabled;
// 0 none; 1 rebuild the scene's backdrop and size tables for the current stage;
// 2 rebuild with backdrop 0. Set to 1 at start-up and by the game flow.
extern uint32_t g_SceneChangeRequest;
// The backdrop index chosen at the last scene change (0-9).
extern uint32_t g_StageBackdropIndex;
// The game flow's backdrop-redraw flag: while set nothing is drawn behind the
// scene; the frame step clears it and clears both buffers.
extern uint32_t g_BackdropRedraw;
// The two state words of the PC caption overlay, cleared at start-up.
extern uint32_t g_PcovOverlayState[2];
// The two PC display words of the fighter image conversion, set at every scene
// change: [Detail] Character + 1, and [Debug] DisplayFPS.
extern uint32_t g_CharacterDetail;
extern uint32_t g_DisplayFpsWord;
// The keyboard pad words (KeyBoard1, KeyBoard2), active low, 0xFFFF at start
// and on every window activation.
extern uint16_t KeyboardPadWords[2];

void App_WaitCursor();
void App_ArrowCursor();
// The debug trace of the shell: prints nothing.
void App_DebugPrint(const char* text);

// Test support: the words above as at program start.
void Shell_ResetStateForTests();

}  // namespace arena
