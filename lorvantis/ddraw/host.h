// The Windows shell of `patrol`: the program entry with its single-instance rule,
// LORV.INI, the game CD, the full-screen popup window and the message loop that
// drives the frame driver, the window procedure with its accelerator commands and
// the mouse as a gun, and the two small files loaded before the display starts:
// MENUS.TXT and the sight bitmaps S1P.BMP and S2P.BMP.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace lorv {

using plat::win::HINSTANCE;
using plat::win::HWND;
using plat::win::LPARAM;
using plat::win::LRESULT;
using plat::win::UINT;
using plat::win::WPARAM;

// --- Names, files and commands -----------------------------------------------------------
inline constexpr const char* kClassName = "LorvantisClass";
inline constexpr const char* kWindowTitle = "Lorvantis";
inline constexpr const char* kIniFile = ".\\LORV.INI";
inline constexpr const char* kHelpFile = "lorv.hlp";
inline constexpr const char* kMenuFile = "MENUS.TXT";
inline constexpr const char* kSightFiles[2] = {"S1P.BMP", "S2P.BMP"};
// The access word that [Debug] User must hold to show the frame-time counters.
inline constexpr const char* kDebugUserWord = "RODIRUVIVAV";
constexpr int kIconResource = 102;
constexpr int kAcceleratorResource = 103;

constexpr unsigned kCmdPause = 40002;          // F3
constexpr unsigned kCmdClose = 40003;          // Alt+F4
constexpr unsigned kCmdNothing = 40004;        // F4
constexpr unsigned kCmdInformation = 40005;    // Alt+F1
constexpr unsigned kCmdDevices = 40006;        // F5
constexpr unsigned kCmdDisplay = 40007;        // F6
constexpr unsigned kCmdHelp = 40027;           // F1
constexpr unsigned kCmdNetplayWait = 50001;    // the netplay "Please Wait ..." page

// g_DisplayState.
constexpr int32_t kDisplayNormal = 64;
constexpr int32_t kDisplayMovie = 16;
constexpr int32_t kDisplayMovieEnded = 32;

// --- MENUS.TXT and the sights ---------------------------------------------------------------
constexpr int kMenuLines = 100;
constexpr int kMenuLineChars = 80;  // 79 characters and the terminator
struct MenuTexts {
  char line[kMenuLines][kMenuLineChars];
};

constexpr int kSightMaxPixels = 1024;
struct SightImage {
  int32_t width;
  int32_t height;
  uint8_t image8[kSightMaxPixels];   // 0 transparent, 158 / 159 the sight colour, 255 the rest
  uint8_t mask8[kSightMaxPixels];    // 255 where the image is not 0
  uint8_t colour[4];                 // the BMP palette entry: blue, green, red, reserved
  uint16_t image16[kSightMaxPixels];
  uint16_t mask16[kSightMaxPixels];
};

// --- Shell state -------------------------------------------------------------------------------
extern int32_t g_IniJapanese;        // [Country] Language is "JAPANESE"
extern int32_t g_InstallFromCd;      // [Install] Mode is anything but "FULL"
extern int32_t g_ShowFrameCounters;  // [Debug] User holds the access word
extern int32_t g_CdDrive;            // drive number of the game CD, -1 none
extern int32_t g_DisplayState;       // 64 normal, 16 movie playing, 32 movie ended
extern int32_t g_AppActive;          // frames run only while set
extern int32_t g_LoopStarted;        // set after each frame; gates the commands
extern int32_t g_PauseRequest;       // taken by the game's pause step
extern int32_t g_MovieStopped;       // the movie was stopped by deactivation
extern uint32_t g_MousePosition;     // aim: x in bits 0-15, y in 16-31, render pixels
extern int16_t g_MouseLeft;
extern int16_t g_MouseRight;
// Per render resolution: horizontal divisor, vertical divisor, aim centre x, y.
extern int32_t g_MouseScale[2][4];
extern int32_t g_SettingsScreenOpen;
extern int32_t g_InfoPageOpen;
extern int32_t g_DevicePageOpen;
extern int32_t g_DisplayPageOpen;
extern MenuTexts g_MenuTexts;
extern int32_t FontCharset;
extern int32_t FontHeight;
extern SightImage g_SightImages[2];
extern HWND g_GameWindow;
extern HINSTANCE g_Instance;

// --- Operations ------------------------------------------------------------------------------------
int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int show);
// Reads LORV.INI, then registers "LorvantisClass". Non-zero on success.
int Host_RegisterClass(HINSTANCE instance);
// The popup window "Lorvantis" (a 1x1 client area adjusted for a menu bar, centred).
int Host_CreateWindow(HINSTANCE instance, int show);
// EnumWindows callback: counts the top-level windows titled "Lorvantis" that have a
// thread. `counter` points to an int.
plat::win::BOOL Host_CountGameWindows(HWND hwnd, LPARAM counter);
void Host_ReadIni();
// g_CdDrive from the CD folder (the platform's PLAT_CD): -1 when it is not set or
// holds no game data ("native\lorv" or "common").
void Host_FindCd();
// `out` = the CD folder + "\native\lorv\" (common 0) or "\common\" (common non-zero) +
// the file name. Returns 0, or 1 (and an empty `out`) when there is no CD or the
// path does not fit `outSize`.
constexpr uint32_t kHostPathChars = 260;
int32_t Host_MakeCdPath(const char* fileName, char* out, int32_t common, uint32_t outSize = kHostPathChars);
// 0 ok, 1 failed (the message box was shown).
int32_t Host_LoadMenuTexts();
int32_t Host_LoadSightBitmaps();
void Host_RequestPause(int32_t stop);
void Host_ShowCursor(int32_t hide);
int32_t Host_TestKeysHeld();
LRESULT Host_WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// One message as the message loop hands it on: through the accelerators, then to
// its window.
void Host_Dispatch(plat::win::MSG* msg);

// The message boxes of the shell's files, in the language of LORV.INI.
void Host_FileError(const char* englishText);

// The mouse as a gun (WM_MOUSEMOVE), for the window procedure and tests.
void Host_MouseMove(int x, int y);
// The mouse buttons' messages: `g_MouseLeft` and `g_MouseRight` follow the button, and
// a press is also kept until the game reads the buttons (Host_TakeMouseButtons), so
// that a click released before the next game step still counts once.
void Host_MouseButton(int32_t right, int32_t down);
// The buttons for the game's read: bit 0 left, bit 1 right, each held now or pressed
// since the last read; the kept presses are taken.
uint32_t Host_TakeMouseButtons();
// The buttons held now (bit 0 left, bit 1 right); the kept presses stay for the next
// Host_TakeMouseButtons.
uint32_t Host_HeldMouseButtons();

}  // namespace lorv
