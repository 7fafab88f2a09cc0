// The Windows shell of `patrolnv`: the program entry with its single-instance rule and
// LORV.INI, the one game window with its menu bar (menus 101 and 999) and
// accelerators (103), the switch between the 640 x 400 window and the NV1 full-screen
// mode, the pause hand-shake with the game, the window procedure with the menu
// commands, and the message loop that runs a frame whenever the queue is empty.
#pragma once

#include <cstdint>

#include "padsetup/setdialog.h"
#include "platform/win/types.h"

namespace lorv {

using plat::win::HINSTANCE;
using plat::win::HMENU;
using plat::win::HWND;
using plat::win::LPARAM;
using plat::win::LRESULT;
using plat::win::RECT;
using plat::win::UINT;
using plat::win::WPARAM;

// --- Names, files and resources ------------------------------------------------------------
inline constexpr const char* kNvClassName = "LorvantisClass";
inline constexpr const char* kNvWindowTitle = "Lorvantis";
inline constexpr const char* kNvIniFile = ".\\LORV.INI";
inline constexpr const char* kNvHelpFile = "lv.hlp";
// The word that [Debug] User must hold to show the Debug menu.
inline constexpr const char* kNvDebugUserWord = "MORDANT";
constexpr unsigned kNvIcon = 102;
constexpr unsigned kNvMenu = 101;
constexpr unsigned kNvDebugMenu = 999;
constexpr unsigned kNvAccelerators = 103;

// Menu commands.
constexpr unsigned kCmdRestart = 40001;
constexpr unsigned kCmdPause = 40002;
constexpr unsigned kCmdExit = 40003;
constexpr unsigned kCmdFullScreen = 40004;
constexpr unsigned kCmdMovieNormal = 40013;
constexpr unsigned kCmdMovieDouble = 40014;
constexpr unsigned kCmdPriorityNormal = 40016;
constexpr unsigned kCmdPriorityHigh = 40017;
constexpr unsigned kCmdInformation = 40018;
constexpr unsigned kCmdJapanese = 40019;
constexpr unsigned kCmdEnglish = 40020;
constexpr unsigned kCmdFreePlay = 40021;
constexpr unsigned kCmdAviPlay = 40022;
constexpr unsigned kCmdAviStop = 40023;
constexpr unsigned kCmdInitializeData = 40024;
constexpr unsigned kCmdDeviceSettings = 40025;
constexpr unsigned kCmdSpriteHigh = 40026;
constexpr unsigned kCmdSpriteLow = 40027;
constexpr unsigned kCmdBackgroundHigh = 40028;
constexpr unsigned kCmdBackgroundLow = 40029;
constexpr unsigned kCmdHelpContents = 40030;
constexpr unsigned kCmdHelpHowToPlay = 40031;
constexpr unsigned kCmdHelpControls = 40032;
constexpr unsigned kCmdHelpContact = 40033;
constexpr unsigned kCmdHelpTopics = 40034;
constexpr unsigned kCmdHelpAbout = 40035;
constexpr unsigned kCmdEndingStart = 40040;

// The popups that carry check marks: "&Option" and "&Debug".
constexpr int kOptionPopup = 1;
constexpr int kDebugPopup = 3;

// g_DisplayState.
constexpr int32_t kNvDisplayNormal = 64;
constexpr int32_t kNvDisplayMovie = 16;
constexpr int32_t kNvDisplayMovieEnded = 32;
// g_MovieSize.
constexpr int32_t kMovieNormal = 7;  // 320 x 200
constexpr int32_t kMovieDouble = 8;  // 640 x 400

// --- Shell state ------------------------------------------------------------------------------
extern HINSTANCE g_Instance;
extern HWND g_MainWindow;
extern int32_t g_ScreenWidth, g_ScreenHeight;  // the desktop, read once at start
extern RECT g_WindowRect;                      // placement kept for the windowed style
extern int32_t g_FullScreen;
extern int32_t g_DisplayState;
extern int32_t g_MovieSize;
extern int32_t g_MenuId;
extern HMENU g_MenuHandle;
extern int32_t g_IniJapanese;
extern int32_t g_ShowInfo;
extern int32_t g_FreePlay;
extern int32_t g_SpriteDetail;      // 0 High, 1 Low
extern int32_t g_BackgroundDetail;  // 0 High, 1 Low
extern int32_t g_PauseRequest;
extern double g_FrameDeadline;      // NV1 nanoseconds
extern int32_t g_TicksPerFrame;
extern double g_TickNs;
extern uint16_t g_MouseLeft, g_MouseRight;
// The mouse buttons' messages: `g_MouseLeft` and `g_MouseRight` follow the button, and
// a press is also kept until the game reads the buttons (Shell_TakeMouseButtons), so
// that a click released before the next read still counts once.
void Shell_MouseButton(int32_t right, int32_t down);
// Bit 0 left, bit 1 right: each held now or pressed since the last read; the kept
// presses are taken.
uint32_t Shell_TakeMouseButtons();
extern uint32_t g_MousePos;  // client position as the system packs it: x low, y high
extern uint32_t g_MousePosition;  // the last mouse aim on the game screen: x low, y high
extern padsetup::PadSetupRecord g_PadSetup;
extern padsetup::GamepadPollFn g_DialogPoll;
// The record as the program sets it up before Lorv.dat is read.
extern const padsetup::PadSetupRecord kDefaultPadSetup;

// The frame period in nanoseconds.
inline double Shell_FramePeriod() { return g_TicksPerFrame * g_TickNs; }

// --- Operations --------------------------------------------------------------------------------
int Shell_WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int show);
int32_t Shell_RegisterClass(HINSTANCE instance);
int32_t Shell_CreateWindow(HINSTANCE instance, int show);
int32_t Shell_DesktopModeClass(int32_t width, int32_t height);
void Shell_AttachMenu(int32_t show);
void Shell_SetWindowStyle(int32_t withMenu);
int32_t Shell_InitDevices();
void Shell_UpdateMovieSizeMenu();
void Shell_UpdateSpriteDetailMenu();
void Shell_UpdateBackgroundDetailMenu();
void Shell_SetPause(int32_t flag);
void Shell_SetFullScreen(int32_t on);
LRESULT Shell_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The menu commands of WM_COMMAND.
void Shell_Command(unsigned id);
// LORV.INI's two words.
void Shell_ReadIni();
// The NV1 video-mode calls, made only on Windows 4 or later: before that a request
// counts as set and a restore is skipped.
int32_t Shell_RequestVideoMode(int32_t mode);
void Shell_RestoreVideoMode();
// EnumWindows callback: counts top-level windows titled "Lorvantis" (`counter` points
// to an int).
plat::win::BOOL Shell_CountWindows(HWND window, LPARAM counter);

}  // namespace lorv
