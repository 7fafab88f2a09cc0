// The Windows side of arena: program entry, the single full-screen window, the
// message loop and the frame driver, the window procedure and the end of the run.
// The shell's state words are in shell/state.h, the rasterizer's tables in
// display/raster/tables.h.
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
#include "arena/shell/state.h"
#include "platform/win/types.h"

namespace arena {

using plat::win::HINSTANCE;
using plat::win::HWND;
using plat::win::LPARAM;
using plat::win::LRESULT;
using plat::win::UINT;
using plat::win::WPARAM;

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

// Test support: the shell state as at program start.
void App_ResetForTests();
// Registers, images, pad records, display hardware images, vertical-blank, glue,
// main-loop, settings, display, shell, input, overlay, sound, CD and backdrop state
// as at program start, with the built-in glyph sheet and overlay art; the emulated
// stack pointers at their tops (tests, and fuzz targets that run the game side).
void App_ResetAllForTests();

}  // namespace arena
