/*
 * Holds the shell's shared state words and their start values, which the test reset repeats by
 * hand, so a new word or changed initialiser belongs in both places.
 */
#include "arena/shell/state.h"

#include "platform/win/user.h"

namespace arena {

using namespace plat::win;

HINSTANCE g_Instance = nullptr;
HWND g_MainWindow = nullptr;
HACCEL g_Accelerators = nullptr;
uint32_t g_AppActive = 0;
uint16_t g_RunFrames = 0;
uint32_t g_PresentEnabled = 0;
uint32_t g_SceneChangeRequest = 0;
uint32_t g_StageBackdropIndex = 0;
uint32_t g_BackdropRedraw = 0;
uint32_t g_PcovOverlayState[2] = {};
uint32_t g_CharacterDetail = 0;
uint32_t g_DisplayFpsWord = 0;
uint16_t KeyboardPadWords[2] = {0xFFFF, 0xFFFF};

// A null instance selects a predefined system cursor, which is shared and needs no DestroyCursor.
void App_WaitCursor() { SetCursor(LoadCursorA(nullptr, IDC_WAIT)); }

void App_ArrowCursor() { SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }

void App_DebugPrint(const char*) {}

// Handles are only forgotten: no window is destroyed here.
void Shell_ResetStateForTests() {
  g_Instance = nullptr;
  g_MainWindow = nullptr;
  g_Accelerators = nullptr;
  g_AppActive = 0;
  g_RunFrames = 0;
  g_PresentEnabled = 0;
  g_SceneChangeRequest = 0;
  g_StageBackdropIndex = 0;
  g_BackdropRedraw = 0;
  g_PcovOverlayState[0] = g_PcovOverlayState[1] = 0;
  g_CharacterDetail = 0;
  g_DisplayFpsWord = 0;
  // Active low: zero would read as every key held.
  KeyboardPadWords[0] = KeyboardPadWords[1] = 0xFFFF;
}

}  // namespace arena
