// The Windows side of arena: program entry, the single full-screen window, the
// message loop and the frame driver, the window procedure and the end of the run,
// and the reciprocal and product tables the rasterizer reads.
//
// A frame runs whenever the message queue is empty: the stage backdrop and
// palette by main mode, the panorama, the pad poll, the emulated stacks reset,
// the back buffer locked, one pass of the game's main loop, the frame pacing,
// unlock, and a flip when the frame was drawn and presenting is enabled.
//
// Arguments handed to the game side's routines are passed natively and, as the
// game's own calls pass them, also in r4-r7.
#pragma once

#include <cstdint>

#include "arena/machine/cpu.h"
#include "platform/win/types.h"

namespace arena {

using plat::win::HINSTANCE;
using plat::win::HWND;
using plat::win::LPARAM;
using plat::win::LRESULT;
using plat::win::UINT;
using plat::win::WPARAM;

// Window title and class name.
inline constexpr const char kProgramTitle[] = "Korvane PC";
// The file-error box.
inline constexpr const char kFileErrorText[] = "file access error";
inline constexpr const char kFileErrorCaption[] = "Korvane Pravo";

// --- Shell state ------------------------------------------------------------------------
extern HINSTANCE g_Instance;
// The window handle; cleared on WM_DESTROY.
extern HWND g_MainWindow;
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

// --- Tables for the rasterizer (built by App_Init) --------------------------------------
constexpr int kRecipTableSize = 2048;
extern float RecipTable[kRecipTableSize];    // 0: 1.0, n: 1/n
extern float RecipTable16[kRecipTableSize];  // 0: 65536.0, n: 65536/n
// 511 x 256 products addressed from the centre: ProductTable[i * 256 + j] for
// i in -255..255, j in 0..255 holds i * j for j < 128 and 0 for j >= 128.
extern int32_t* const ProductTable;
constexpr int kProductRows = 511;
void App_BuildTables();

// --- Entry, window, loop ------------------------------------------------------------------
int App_WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int show);
plat::win::BOOL App_CountTitledWindows(HWND hwnd, LPARAM counter);
plat::win::ATOM App_RegisterClass(HINSTANCE instance);
int App_Init(HINSTANCE instance, HINSTANCE previous, int show, char* commandLine);
int App_MainLoop(HINSTANCE instance, HINSTANCE previous, char* commandLine, int show, HWND hwnd);
uint32_t App_RunFrame();
int App_FrameGate();
void App_Present();
void App_FrameStep();
void App_ApplyDetailSettings();
// The palette routine the frame step runs for a main mode; nullptr for the fight
// palette (Pal_ApplyGamePalette, which takes the backdrop index).
Routine App_ModePalette(uint32_t mainMode);
LRESULT App_WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT App_WndProcTail(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void App_Shutdown(HWND hwnd);
void App_WaitCursor();
void App_ArrowCursor();
void App_DebugPrint(const char* text);

// Test support: the shell state as at program start.
void App_ResetForTests();

}  // namespace arena
