/*
 * Runs the Windows side of the game: one main window, its menus, the settings and the message
 * loop. Shell_WinMain turns away a second copy, creates window and devices, then takes the saved
 * settings after Loop_Startup and loops, running a game frame when no message waits, or blocking
 * on messages while a movie plays. Window messages and menu commands act on shared globals,
 * chiefly g_FullScreen, g_PauseRequest, g_FrameDeadline and the settings mirrored in
 * g_NvSaveExtras. Shell_SetWindowStyle rebuilds the frame from g_FullScreen, so that flag must be
 * set before it is called.
 */
#include "lorvantis/nv1/shell.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "content/lorvantis/object_data.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/services.h"
#include "lorvantis/game/save.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/dpage.h"
#include "lorvantis/nv1/frame.h"
#include "lorvantis/nv1/input.h"
#include "lorvantis/nv1/media.h"
#include "lorvantis/nv1/setups.h"
#include "lorvantis/nv1/texts.h"
#include "lorvantis/nv1/wave.h"
#include "platform/dialog/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/help/help.h"
#include "platform/nv1/nvapi.h"
#include "platform/win/kernel.h"
#include "platform/win/user.h"

namespace lorv {

using namespace plat::win;

HINSTANCE g_Instance = nullptr;
HWND g_MainWindow = nullptr;
// Desktop size read once in Shell_WinMain, before any video mode is requested. Leaving full screen
// derives the mode to go back to from it, so it must not be refreshed while the game's own mode is
// on.
int32_t g_ScreenWidth = 0, g_ScreenHeight = 0;
// Place of the window on the desktop. It is stored at start and again on entering full screen, and
// Shell_SetWindowStyle puts the windowed frame back at its left and top.
RECT g_WindowRect{};
int32_t g_FullScreen = 0;
int32_t g_DisplayState = kNvDisplayNormal;
int32_t g_MovieSize = kMovieDouble;
int32_t g_MenuId = kNvMenu;
// Loaded when first needed and then kept. Taking the menu bar off the window does not destroy it,
// so the same handle is attached again later.
HMENU g_MenuHandle = nullptr;
int32_t g_IniJapanese = 0;
int32_t g_ShowInfo = 0;
int32_t g_FreePlay = 0;
int32_t g_SpriteDetail = 0;
int32_t g_BackgroundDetail = 0;
int32_t g_PauseRequest = 0;
double g_FrameDeadline = 0.0;
int32_t g_TicksPerFrame = 2;
double g_TickNs = 16666666.0;
uint16_t g_MouseLeft = 0, g_MouseRight = 0;
uint32_t g_MousePos = 0;
// Packed like a mouse message's lParam, y in the high word and x in the low word: (176, 120) is
// the middle of the 352 x 240 screen set in Shell_WinMain.
uint32_t g_MousePosition = (120u << 16) | 176u;
// The first two rows of eight keys are repeated one after the other in the 16-key row, so a
// changed default has to be changed in both places.
const padsetup::PadSetupRecord kDefaultPadSetup = {
    padsetup::kDeviceMouse1, padsetup::kDeviceKeyboard,
    0x400, 0x200, 0x100,  // player 1 pad
    0x400, 0x200, 0x100,  // player 2 pad
    0x400, 0x100,         // mouse
    0x400, 0x100,         // gamepad
    {65, 68, 87, 83, 86, 71, 72, 32},
    {37, 39, 38, 40, 96, 98, 99, 13},
    {65, 68, 87, 83, 86, 71, 72, 32, 37, 39, 38, 40, 96, 98, 99, 13},
    -32768, -32768, -32768, -32768,
};
// The record in use. takeSavedSettings overwrites it as a block from the save, and the device
// settings dialog edits it in place.
padsetup::PadSetupRecord g_PadSetup = kDefaultPadSetup;
// Stays null until start-up is done; deviceSettings hands it to the dialog as it stands.
padsetup::GamepadPollFn g_DialogPoll = nullptr;

namespace {

constexpr uint32_t kMusicTimer = 1;
constexpr int kTitleChars = 128;

// --- Resources ------------------------------------------------------------------------------
// Menu 101, and 999: the same with the Debug popup (captions exactly as stored).
#define NV_MENU_COMMON(lastHelp)                                         \
  {MF_POPUP, 0, "&Game"}, {0, kCmdRestart, "Restart Game   Alt+F2"},     \
      {0, kCmdPause, "&Pause Game     F3"}, {0, kCmdInitializeData, "Initialize Data"}, \
      {MF_END, kCmdExit, "&Exit Game      Alt+F4"}, {MF_POPUP, 0, "&Option"},           \
      {0, kCmdFullScreen, "&Full Screen    F4"}, {0, kCmdDeviceSettings, "Device Settings... F5"}, \
      {MF_POPUP, 0, "&Graphic Config... "}, {MF_POPUP, 0, "&Background Details"},         \
      {0, kCmdBackgroundHigh, "High"}, {MF_END, kCmdBackgroundLow, "Low"},                 \
      {MF_POPUP | MF_END, 0, "&Sprite Details"}, {0, kCmdSpriteHigh, "High"},              \
      {MF_END, kCmdSpriteLow, "Low"}, {MF_POPUP | MF_END, 0, "&Movie Size"},               \
      {0, kCmdMovieNormal, "&Normal Size"}, {MF_END, kCmdMovieDouble, "&Double"},          \
      {MF_POPUP | (lastHelp), 0, "&Help"}, {0, kCmdHelpContents, "&Contents"},             \
      {0, kCmdHelpHowToPlay, "How to &Play Lorvantis"}, {0, kCmdHelpControls, "Game &Controls"}, \
      {0, kCmdHelpContact, "Con&tact Address"}, {0, kCmdHelpTopics, "&Help Topics"},      \
      {MF_SEPARATOR, 0, nullptr}, {MF_END, kCmdHelpAbout, "About Lorvantis"}

// Help is the last popup of this bar, so it carries MF_END. In the bar with Debug that flag moves
// to the Debug popup, and Help gets 0.
const MenuResourceItem kMenu101[] = {NV_MENU_COMMON(MF_END)};
// The list is flat: MF_POPUP opens a level and MF_END marks the last item of one. An item added at
// the end of a level has to take over MF_END from the item before it.
const MenuResourceItem kMenu999[] = {
    NV_MENU_COMMON(0),
    {MF_POPUP | MF_END, 0, "&Debug"},
    {0, kCmdInformation, "Infomaion"},
    {MF_POPUP, 0, "Language"},
    {0, kCmdJapanese, "Japanese"},
    {MF_END, kCmdEnglish, "English"},
    {0, kCmdFreePlay, "Free Play"},
    {0, kCmdAviPlay, "AVI_Play"},
    {0, kCmdAviStop, "AVI_Stop"},
    {MF_POPUP, 0, "Priority"},
    {0, kCmdPriorityNormal, "Normal"},
    {MF_END, kCmdPriorityHigh, "High"},
    {MF_END, kCmdEndingStart, "Ending Start"},
};
#undef NV_MENU_COMMON

// Accelerators 103 (virtual keys): F3, F4, F5, Alt+F4. Alt+F2 is a system key.
const ACCEL kAccelerators[] = {
    {FVIRTKEY | FNOINVERT, VK_F3, kCmdPause},
    {FVIRTKEY | FNOINVERT, VK_F4, kCmdFullScreen},
    {FVIRTKEY | FNOINVERT, VK_F5, kCmdDeviceSettings},
    {FVIRTKEY | FALT | FNOINVERT, VK_F4, kCmdExit},
};

// "MASTERDLG": the empty frame of the device settings dialog that padsetup fills.
const DialogTemplate kMasterDialog = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, "Device Settings", "Helv", 8, 0, 0, 270, 185,
    nullptr, 0};

// The constructor of the one static object registers the resources before Shell_WinMain runs,
// since class registration and LoadMenuA look them up there. The object stands after the tables it
// registers, which keeps them initialised first.
struct Resources {
  Resources() {
    RegisterDialogResource(nullptr, "MASTERDLG", kMasterDialog);
    RegisterMenuResource(nullptr, MAKEINTRESOURCEA(kNvMenu), kMenu101, int(sizeof kMenu101 / sizeof kMenu101[0]));
    RegisterMenuResource(nullptr, MAKEINTRESOURCEA(kNvDebugMenu), kMenu999,
                         int(sizeof kMenu999 / sizeof kMenu999[0]));
    RegisterAcceleratorResource(nullptr, MAKEINTRESOURCEA(kNvAccelerators), kAccelerators,
                                int(sizeof kAccelerators / sizeof kAccelerators[0]));
  }
} g_resources;

// --- Helpers ------------------------------------------------------------------------------------

std::string iniWord(const char* section, const char* key, const char* defaultValue = "") {
  // The result is upper-cased, so callers compare with capitals and the file may use either case:
  // "Japanese" matches "JAPANESE". Longer values are cut to 256 characters and the terminator.
  char buffer[257];
  GetPrivateProfileStringA(section, key, defaultValue, buffer, 257, kNvIniFile);
  CharUpperBuffA(buffer, static_cast<DWORD>(std::strlen(buffer)));
  return buffer;
}

// The address of the local counter travels through the LPARAM. This is valid because EnumWindows
// returns only after its last callback.
int countGameWindows() {
  int count = 0;
  EnumWindows(Shell_CountWindows, reinterpret_cast<LPARAM>(&count));
  return count;
}

// The low byte of GetVersion is the major version: Windows 4.0 gives 4 and passes, NT 3.51 gives 3
// and does not.
bool windows4() { return (GetVersion() & 0xFF) >= 4; }

bool moviePlaying() { return (g_DisplayState & kNvDisplayMovie) != 0; }

// Looks at the bar attached to the window, not at g_MenuHandle. With the bar taken off the result
// is null and check does nothing, which is why Shell_AttachMenu renews the marks afterwards.
HMENU popup(int index) {
  HMENU bar = GetMenu(g_MainWindow);
  return bar ? GetSubMenu(bar, index) : nullptr;
}

// By command, the search goes down into nested popups, so the Option popup is enough to reach the
// High and Low items inside its submenus.
void check(HMENU menu, unsigned id, bool on) {
  if (menu) CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// UpdateWindow makes the paint happen at once instead of when the queue runs empty.
void redraw(bool erase) {
  InvalidateRect(g_MainWindow, nullptr, erase ? TRUE : FALSE);
  UpdateWindow(g_MainWindow);
}

// Accelerators come first: a key they translate arrives as a command and must not be dispatched as
// a key too. Alt+F4 depends on this, as onSystemKey has no case for closing the game.
void dispatch(MSG* msg, HACCEL accelerators) {
  if (accelerators && TranslateAcceleratorA(g_MainWindow, accelerators, msg)) return;
  TranslateMessage(msg);
  DispatchMessageA(msg);
}

// The device record and the three display values live in the save file's NV1 part:
// they are taken from it after it was read (or reset) and kept in it on every change.
void takeSavedSettings() {
  // The two records are copied as raw bytes in both directions, so their sizes must agree.
  static_assert(sizeof g_NvSaveExtras.padSetup == sizeof g_PadSetup);
  std::memcpy(&g_PadSetup, g_NvSaveExtras.padSetup, sizeof g_PadSetup);
  g_SpriteDetail = static_cast<int32_t>(g_NvSaveExtras.spriteDetail);
  g_BackgroundDetail = static_cast<int32_t>(g_NvSaveExtras.backgroundDetail);
  g_MovieSize = static_cast<int32_t>(g_NvSaveExtras.movieSize);
  // Has to follow the copy, because the devices are to work from the record just taken.
  Dev_ApplySettings();
}

// The Option popup's three groups of check marks, from the values in use.
void refreshCheckMarks() {
  Shell_UpdateMovieSizeMenu();
  Shell_UpdateSpriteDetailMenu();
  Shell_UpdateBackgroundDetailMenu();
}

// The reverse of takeSavedSettings. It changes the save data in memory; onDestroy is where the
// window procedure has it written out.
void keepSavedSettings() {
  std::memcpy(g_NvSaveExtras.padSetup, &g_PadSetup, sizeof g_PadSetup);
  g_NvSaveExtras.spriteDetail = static_cast<uint32_t>(g_SpriteDetail);
  g_NvSaveExtras.backgroundDetail = static_cast<uint32_t>(g_BackgroundDetail);
  g_NvSaveExtras.movieSize = static_cast<uint32_t>(g_MovieSize);
}

// Does nothing unless a player is active and the game state allows a pause, so callers need not
// test for that.
void requestPause() {
  if (Gm_AnyPlayerActive() && Gm_IsPausableState()) Shell_SetPause(g_PauseLatch);
}

void help(UINT command, DWORD context) { plat::help::WinHelpA(g_MainWindow, kNvHelpFile, command, context); }

// The settings go into the save data before Sav_Write, or the last changes would be lost.
// PostQuitMessage then ends the loop in Shell_WinMain.
void onDestroy(HWND window) {
  Nv_ClipMouse(0);
  keepSavedSettings();
  Sav_Write();
  Wout_Close();
  Music_Close();
  Avi_Close(window);
  Nv_Close();
  PostQuitMessage(0);
}

void onActivate(bool active) {
  if (active) {
    g_PauseRequest = 0;
    // The deadline starts afresh, so the time spent in the background does not count as overdue
    // frames.
    g_FrameDeadline = Nv_ReadTimer() + Shell_FramePeriod();
    if (Gm_AnyPlayerActive()) {
      Nv_ClipMouse(1);
    } else if (g_FullScreen) {
      Shell_SetWindowStyle(0);
    }
  } else {
    // Losing the focus asks for a pause unless one is already requested or in force, so a paused
    // game is not switched back on by leaving the window.
    if (!g_PauseRequest && g_PauseLatch <= 0) Shell_SetPause(0);
    Nv_ClipMouse(0);
  }
  redraw(false);
}

void onSystemKey(WPARAM key, LPARAM lParam) {
  // Bit 29 of lParam is set while Alt is down. F10 also arrives as a system key, but without that
  // bit.
  if (!(lParam & (1 << 29))) return;  // without Alt the key is swallowed
  if (key == VK_F2) {
    if (moviePlaying()) {
      Avi_StopOpening();
    } else {
      // A pause in full screen may have brought up the menu bar, so the bare style is put back
      // before the reset.
      if (g_FullScreen) Shell_SetWindowStyle(0);
      Sys_SoftReset();
    }
    return;
  }
  // Alt with another key asks for a pause. Shell_WndProc does not pass the key on, so the system's
  // own menu handling does not follow.
  requestPause();
}

void switchLanguage(uint8_t language) {
  g_SaveFlags.language = language;
  HMENU debug = popup(kDebugPopup);
  check(debug, kCmdJapanese, language == 0);
  check(debug, kCmdEnglish, language == 1);
}

// A nonzero flag of whatever value turns to 0, so the flag holds 0 or 1 after the call.
void toggle(int32_t* flag, unsigned id) {
  *flag = *flag ? 0 : 1;
  check(popup(kDebugPopup), id, *flag != 0);
}

void initializeData() {
  const char* text = g_IniJapanese ? kTextInitializeData.japanese : kTextInitializeData.english;
  // The second button, Cancel, is the default, so pressing Enter by habit erases nothing.
  if (MessageBoxA(g_MainWindow, text, kNvWindowTitle, MB_OKCANCEL | MB_DEFBUTTON2) != IDOK) return;
  Sav_InitializeData();
  // The reset touches the save data alone. The values in use must be taken from it again, and the
  // marks renewed after that, since takeSavedSettings leaves the menu as it was.
  takeSavedSettings();
  refreshCheckMarks();
}

void deviceSettings() {
  // The dialog works directly on g_PadSetup, so whatever it leaves there is kept and applied next.
  SetDialog(g_Instance, g_MainWindow, g_DeviceAvailability, &g_PadSetup, g_DialogPoll);
  keepSavedSettings();
  Dev_ApplySettings();
  // With a pause already requested, the mouse and window style stay as the pause left them.
  // Otherwise a running game is paused, and outside play the mouse is confined again and full
  // screen loses its menu bar.
  if (g_PauseRequest) return;
  if (Gm_AnyPlayerActive() && Gm_IsPausableState()) {
    Shell_SetPause(g_PauseLatch);
  } else {
    Nv_ClipMouse(1);
    if (g_FullScreen) Shell_SetWindowStyle(0);
  }
}

}  // namespace

// --- LORV.INI, class and window --------------------------------------------------------------

void Shell_ReadIni() {
  // iniWord returns capitals, so the word compared here must be in capitals.
  g_IniJapanese = iniWord("Country", "Language") == "JAPANESE" ? 1 : 0;
  if (iniWord("Debug", "User") == kNvDebugUserWord) g_MenuId = kNvDebugMenu;
}

int32_t Shell_RegisterClass(HINSTANCE instance) {
  // Must come first: the debug word in the file changes g_MenuId, and the class takes its menu
  // from that below.
  Shell_ReadIni();
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = Shell_WndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kNvIcon));
  wc.hCursor = nullptr;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszMenuName = MAKEINTRESOURCEA(static_cast<unsigned>(g_MenuId));
  wc.lpszClassName = kNvClassName;
  return RegisterClassA(&wc) != 0 ? 1 : 0;
}

int32_t Shell_CreateWindow(HINSTANCE instance, int) {
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT r{0, 0, 640, 400};
  // Grows the 640 x 400 client area by caption, border and menu bar. Left and top come out
  // negative, and the two shifts below bring them to 0 without changing the size: -3 to 643
  // becomes 0 to 646.
  AdjustWindowRect(&r, style, TRUE);
  if (r.left < 0) {
    r.right -= r.left;
    r.left = 0;
  }
  if (r.top < 0) {
    r.bottom -= r.top;
    r.top = 0;
  }
  const int w = r.right - r.left, h = r.bottom - r.top;
  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  const int x = (desktop.right - desktop.left - w) / 2, y = (desktop.bottom - desktop.top - h) / 2;
  g_MainWindow = CreateWindowExA(0, kNvClassName, kNvWindowTitle, style, x, y, w, h, nullptr, nullptr, instance,
                                 nullptr);
  return g_MainWindow ? 1 : 0;
}

// The count goes up for a title equal to the game's in full. TRUE is returned for other windows as
// well, because FALSE would stop the enumeration.
BOOL Shell_CountWindows(HWND window, LPARAM counter) {
  char title[kTitleChars + 1] = {};
  if (GetWindowThreadProcessId(window, nullptr) != 0 && GetWindowTextA(window, title, kTitleChars) > 0 &&
      std::strcmp(title, kNvWindowTitle) == 0) {
    ++*reinterpret_cast<int*>(counter);
  }
  return TRUE;
}

// Sorts a desktop size into classes 1 to 7 by the smaller count of thresholds reached. 1024 x 768
// reaches two heights and two widths, giving 2 + 2 = 4. When either count is 0 the height decides:
// 640 x 480 gives 2, 640 x 400 gives 1.
int32_t Shell_DesktopModeClass(int32_t width, int32_t height) {
  static const int32_t kHeights[5] = {600, 768, 864, 1024, 1200};
  static const int32_t kWidths[5] = {800, 1024, 1152, 1200, 1600};
  int32_t heightClass = 0, widthClass = 0;
  for (int32_t t : kHeights) heightClass += height >= t ? 1 : 0;
  for (int32_t t : kWidths) widthClass += width >= t ? 1 : 0;
  const int32_t cls = heightClass < widthClass ? heightClass : widthClass;
  if (cls > 0) return cls + 2;
  return height >= 480 ? 2 : 1;
}

int32_t Shell_RequestVideoMode(int32_t mode) {
  // Before Windows 4 no mode is changed and success is reported. Callers treat 0 as failure.
  if (!windows4()) return 1;
  return ::NvRequestVideoMode(g_Instance, 2, mode, 16);
}

void Shell_RestoreVideoMode() {
  if (windows4()) ::NvRestoreVideoMode();
}

// --- Menu bar and window style ---------------------------------------------------------------

void Shell_AttachMenu(int32_t show) {
  if (show) {
    if (!g_MenuHandle) g_MenuHandle = LoadMenuA(g_Instance, MAKEINTRESOURCEA(static_cast<unsigned>(g_MenuId)));
    SetMenu(g_MainWindow, g_MenuHandle);
  } else {
    // The bar is detached but the menu lives on under g_MenuHandle, ready for the next call.
    SetMenu(g_MainWindow, nullptr);
  }
  // Settings changed while no bar was attached could not be marked, so the marks are set again
  // here.
  refreshCheckMarks();
}

// Also fits the movie window to the chosen size, so a call matters even when no menu is attached.
// A size that is neither of the two leaves both items unmarked.
void Shell_UpdateMovieSizeMenu() {
  HMENU option = popup(kOptionPopup);
  check(option, kCmdMovieNormal, false);
  check(option, kCmdMovieDouble, false);
  if (g_MovieSize == kMovieNormal) {
    check(option, kCmdMovieNormal, true);
    Avi_CenterMovieWindow(g_MainWindow, 320, 200);
  } else if (g_MovieSize == kMovieDouble) {
    check(option, kCmdMovieDouble, true);
    Avi_CenterMovieWindow(g_MainWindow, 640, 400);
  }
}

void Shell_UpdateSpriteDetailMenu() {
  HMENU option = popup(kOptionPopup);
  // 0 means High, and other values count as Low. The background detail follows the same rule.
  check(option, kCmdSpriteHigh, g_SpriteDetail == 0);
  check(option, kCmdSpriteLow, g_SpriteDetail != 0);
}

void Shell_UpdateBackgroundDetailMenu() {
  HMENU option = popup(kOptionPopup);
  check(option, kCmdBackgroundHigh, g_BackgroundDetail == 0);
  check(option, kCmdBackgroundLow, g_BackgroundDetail != 0);
}

// Without a menu the window has a thin border, with one it is bare in full screen and captioned on
// the desktop. g_FullScreen is read here and not set, so callers change it beforehand.
void Shell_SetWindowStyle(int32_t withMenu) {
  DWORD style;
  if (!withMenu) {
    style = WS_VISIBLE | WS_BORDER;
  } else if (g_FullScreen) {
    style = WS_VISIBLE;
  } else {
    style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  }
  SetWindowLongA(g_MainWindow, GWL_STYLE, static_cast<LONG>(style));
  // In full screen the window gives up its topmost place while the menu bar shows, so that other
  // windows can come in front of it.
  const bool topmost = g_FullScreen && !withMenu;
  SetWindowPos(g_MainWindow, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Shell_AttachMenu(withMenu);
  const int menuHeight = withMenu ? GetSystemMetrics(SM_CYMENU) : 0;
  if (g_FullScreen) {
    SetWindowPos(g_MainWindow, nullptr, 0, 0, 640, 400 - menuHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
  } else {
    // The frame of a captioned window is its dialog frame.
    const int bx = GetSystemMetrics(SM_CXDLGFRAME), by = GetSystemMetrics(SM_CYDLGFRAME);
    // Adds the frame around a 640 x 400 client area. With a frame of 3 and a caption and menu bar
    // of 19 each, the window is 646 x 444.
    SetWindowPos(g_MainWindow, nullptr, g_WindowRect.left, g_WindowRect.top, 640 + 2 * bx,
                 400 + 2 * by + GetSystemMetrics(SM_CYCAPTION) + menuHeight, SWP_NOZORDER);
  }
}

// --- Devices, pause and full screen ------------------------------------------------------------

int32_t Shell_InitDevices() {
  // A negative result is failure here, while the wave device reports failure with 0. Either one
  // gives -1, upon which Shell_WinMain closes down.
  if (Nv_Init(g_MainWindow) < 0) {
    MessageBoxA(nullptr, "Nv_Init() failed!", kNvWindowTitle, MB_OK);
    return -1;
  }
  if (Wout_Open(g_MainWindow) == 0) {
    MessageBoxA(nullptr, g_IniJapanese ? kTextWaveDevice.japanese : kTextWaveDevice.english, kNvWindowTitle,
                MB_OK | MB_ICONWARNING);
    return -1;
  }
  return 0;
}

namespace {
// Presses are recorded here apart from the held state in g_MouseLeft and g_MouseRight; releases
// change the held state alone.
MouseButtonLatch g_MousePresses;
}  // namespace

void Shell_MouseButton(int32_t right, int32_t down) {
  uint16_t& button = right ? g_MouseRight : g_MouseLeft;
  button = down ? 1 : 0;
  if (down) g_MousePresses.press(right);
}

uint32_t Shell_TakeMouseButtons() { return g_MousePresses.take(g_MouseLeft != 0, g_MouseRight != 0); }

// The flag matters during a movie alone: nonzero pauses it, 0 plays it. For the game the direction
// comes from g_PauseLatch, where 0 or less means a pause is beginning and a positive value that it
// is ending. The latch itself is not changed here, only the request is raised.
void Shell_SetPause(int32_t flag) {
  if (moviePlaying()) {
    if (flag) {
      Avi_PauseMovie();
    } else {
      Avi_Play(g_MainWindow, 0);
    }
    return;
  }
  g_PauseRequest = 1;
  if (g_FullScreen) {
    if (g_PauseLatch <= 0) {
      Shell_SetWindowStyle(1);  // the menu bar shows while the game is paused
      redraw(true);
    } else {
      Shell_SetWindowStyle(0);
    }
  }
  // Changing style and redrawing take time, so the frame clock starts again after them.
  g_FrameDeadline = Nv_ReadTimer() + Shell_FramePeriod();
  g_MouseLeft = g_MouseRight = 0;
  Shell_TakeMouseButtons();  // the click that paused is not a shot afterwards
}

// Expects g_FullScreen to hold the new value already, as Shell_SetWindowStyle chooses frame and
// size by it.
void Shell_SetFullScreen(int32_t on) {
  if (on) {
    // Has to be read before the mode and style change, or the windowed position would be lost.
    GetWindowRect(g_MainWindow, &g_WindowRect);
    if (!Shell_RequestVideoMode(1)) {
      // Without the mode the game cannot go on: destroying the window runs onDestroy, which saves
      // and posts the quit message.
      DestroyWindow(g_MainWindow);
      return;
    }
    Shell_SetWindowStyle(0);
  } else {
    // Goes back to the class of the desktop measured at start: 1024 x 768 asks for mode 4.
    if (!Shell_RequestVideoMode(Shell_DesktopModeClass(g_ScreenWidth, g_ScreenHeight))) {
      DestroyWindow(g_MainWindow);
      return;
    }
    Shell_SetWindowStyle(1);
    if (!g_MenuHandle) g_MenuHandle = LoadMenuA(g_Instance, MAKEINTRESOURCEA(static_cast<unsigned>(g_MenuId)));
  }
  g_FrameDeadline = Nv_ReadTimer();
}

// --- Commands and the window procedure -------------------------------------------------------------

void Shell_Command(unsigned id) {
  switch (id) {
    case kCmdRestart:
      if (moviePlaying()) {
        Avi_StopOpening();
      } else {
        Sys_SoftReset();
      }
      break;
    case kCmdPause:
      if (!moviePlaying() && !g_PauseRequest) requestPause();
      break;
    case kCmdExit:
      // Leaving full screen first brings back the desktop's mode. That step destroys the window
      // itself if the mode is refused, hence the IsWindow test before destroying it here.
      if (g_FullScreen) {
        g_FullScreen = 0;
        Shell_SetFullScreen(0);
      }
      if (IsWindow(g_MainWindow)) DestroyWindow(g_MainWindow);
      break;
    case kCmdFullScreen:
      // A desktop of class 1, lower than 480 lines, was put in full screen at start and cannot be
      // switched to a window.
      if (Shell_DesktopModeClass(g_ScreenWidth, g_ScreenHeight) != 1) {
        g_FullScreen = g_FullScreen ? 0 : 1;
        Shell_SetFullScreen(g_FullScreen);
      }
      break;
    case kCmdMovieNormal:
    case kCmdMovieDouble:
      g_MovieSize = id == kCmdMovieNormal ? kMovieNormal : kMovieDouble;
      // Stored in the save data at once, because takeSavedSettings would otherwise bring the old
      // value back.
      keepSavedSettings();
      Shell_UpdateMovieSizeMenu();
      break;
    case kCmdPriorityNormal: SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS); break;
    case kCmdPriorityHigh: SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS); break;
    case kCmdInformation: toggle(&g_ShowInfo, kCmdInformation); break;
    case kCmdJapanese: switchLanguage(0); break;
    case kCmdEnglish: switchLanguage(1); break;
    case kCmdFreePlay: toggle(&g_FreePlay, kCmdFreePlay); break;
    case kCmdAviPlay: Avi_StartOpening(); break;
    case kCmdAviStop: Avi_StopOpening(); break;
    case kCmdInitializeData: initializeData(); break;
    case kCmdDeviceSettings: deviceSettings(); break;
    case kCmdSpriteHigh:
    case kCmdSpriteLow:
      g_SpriteDetail = id == kCmdSpriteHigh ? 0 : 1;
      keepSavedSettings();
      Shell_UpdateSpriteDetailMenu();
      break;
    case kCmdBackgroundHigh:
    case kCmdBackgroundLow:
      g_BackgroundDetail = id == kCmdBackgroundHigh ? 0 : 1;
      keepSavedSettings();
      Shell_UpdateBackgroundDetailMenu();
      break;
    case kCmdHelpContents: help(plat::help::HELP_CONTEXT, 101); break;
    case kCmdHelpHowToPlay: help(plat::help::HELP_CONTEXT, 102); break;
    case kCmdHelpControls: help(plat::help::HELP_CONTEXT, 103); break;
    case kCmdHelpContact: help(plat::help::HELP_CONTEXT, 109); break;
    case kCmdHelpTopics: help(plat::help::HELP_HELPONHELP, 0); break;
    case kCmdHelpAbout: help(plat::help::HELP_CONTEXT, 112); break;
    case kCmdEndingStart: Gm_StartEnding(); break;
    default: break;
  }
}

LRESULT Shell_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // The IME switch is looked up at run time, so the game still starts where USER32 does not
      // export it. A 0 as second argument turns the input method off.
      if (HMODULE user = LoadLibraryA("USER32")) {
        using EnableIme = int (*)(HWND, int);
        if (FARPROC proc = GetProcAddress(user, "WINNLSEnableIME")) reinterpret_cast<EnableIme>(proc)(nullptr, 0);
        FreeLibrary(user);
      }
      return 0;
    }
    case WM_DESTROY: onDestroy(window); return 0;
    case WM_ACTIVATE:
      onActivate(LOWORD(wParam) != WA_INACTIVE);
      // The default handling is still needed, as it gives an activated window the keyboard focus.
      return DefWindowProcA(window, message, wParam, lParam);
    // -1 refuses the request to suspend the machine.
    case WM_POWER: return wParam == PWR_SUSPENDREQUEST ? -1 : 0;
    case WM_SYSKEYDOWN: onSystemKey(wParam, lParam); return 0;
    case WM_COMMAND: Shell_Command(LOWORD(wParam)); return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wParam itself, so they are masked off before
      // comparing. Returning without the default handling keeps the screen saver from starting.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 1;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_TIMER:
      if (wParam == kMusicTimer) {
        Music_PauseKeepTimer();
        Music_PlayCurrent();
      }
      return 0;
    case WM_MOUSEMOVE: g_MousePos = static_cast<uint32_t>(lParam); return 0;
    case WM_LBUTTONDOWN: Shell_MouseButton(0, 1); return 0;
    case WM_LBUTTONUP: Shell_MouseButton(0, 0); return 0;
    case WM_RBUTTONDOWN: Shell_MouseButton(1, 1); return 0;
    case WM_RBUTTONUP: Shell_MouseButton(1, 0); return 0;
    // An open menu runs its own message loop and no frames are drawn from Shell_WinMain, so the
    // deadline is set anew when it closes.
    case WM_EXITMENULOOP: g_FrameDeadline = Nv_ReadTimer() + Shell_FramePeriod(); return 0;
    case MM_MCINOTIFY:
      // The notification arrives when a media command given with notify has ended, and this takes
      // the movie down.
      Avi_StopOpening();
      return DefWindowProcA(window, message, wParam, lParam);
    case MM_WOM_DONE: Wout_HeaderDone(wParam, lParam); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// --- Entry and message loop ---------------------------------------------------------------------------

int Shell_WinMain(HINSTANCE instance, HINSTANCE previous, char*, int show) {
  if (FindWindowA(kNvClassName, kNvWindowTitle)) return 0;
  // A second test by title alone, for a running copy whose window class differs from the one
  // searched above.
  if (countGameWindows() != 0) return 0;
  HDC screen = plat::gdi::GetDC(nullptr);
  g_ScreenWidth = plat::gdi::GetDeviceCaps(screen, plat::gdi::HORZRES);
  g_ScreenHeight = plat::gdi::GetDeviceCaps(screen, plat::gdi::VERTRES);
  plat::gdi::ReleaseDC(nullptr, screen);
  g_Instance = instance;
  if (!previous && !Shell_RegisterClass(instance)) return 0;
  if (!Shell_CreateWindow(instance, show)) {
    Shell_RestoreVideoMode();
    return 0;
  }
  // Two copies started together can both pass the tests above. The own window now counts as 1, so
  // a higher count means another one exists.
  if (countGameWindows() > 1) return 0;
  if (Shell_InitDevices() != 0) {
    Shell_RestoreVideoMode();
    Nv_Close();
    return 0;
  }
  if (Shell_DesktopModeClass(g_ScreenWidth, g_ScreenHeight) == 1) g_FullScreen = 1;
  if (!Shell_RequestVideoMode(-1)) {
    Shell_RestoreVideoMode();
    return 0;
  }
  GetWindowRect(g_MainWindow, &g_WindowRect);
  if (g_FullScreen) {
    const int w = g_WindowRect.right - g_WindowRect.left, h = g_WindowRect.bottom - g_WindowRect.top;
    // The full-screen window's place is of no use later, so the position kept for the desktop is
    // centred: a window 646 wide on 1024 gets left = 189.
    g_WindowRect.left = (g_ScreenWidth - w) / 2;
    g_WindowRect.top = (g_ScreenHeight - h) / 2;
    g_WindowRect.right = g_WindowRect.left + w;
    g_WindowRect.bottom = g_WindowRect.top + h;
    Shell_SetWindowStyle(0);
  }
  ShowWindow(g_MainWindow, show);
  UpdateWindow(g_MainWindow);
  if (g_FullScreen) Shell_SetWindowStyle(0);
  SetForegroundWindow(g_MainWindow);
  HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(kNvAccelerators));
  if (!accelerators) MessageBoxA(g_MainWindow, "Accelerator Error", "", MB_OK);
  Nv_SetScreenSizes(352, 240, 640, 400);
  g_GameBuild = kBuildPatrolNv;
  content::lorvantis::g_ObjectTables = &content::lorvantis::nvObjectTables();
  Nvs_InstallScreenSetups();
  // Puts the built-in values in the save data before start-up, so that takeSavedSettings finds
  // usable ones even if no file replaces them.
  keepSavedSettings();
  Loop_Startup();
  takeSavedSettings();
  // The window took its menu from the class, unchecked: mark the settings the file
  // holds, or the menu shows neither detail level until one is chosen again.
  refreshCheckMarks();
  // The screen start-up adds the keyboard and both mice to the devices present.
  g_DeviceAvailability |= padsetup::kHaveKeyboard | padsetup::kHaveMouse1 | padsetup::kHaveMouse2;
  Dpage_Clear();
  g_DialogPoll = Nv_DialogPadPoll;
  g_FrameDeadline = Nv_ReadTimer();
  MSG msg{};
  for (;;) {
    if (moviePlaying()) {
      // Waits for a message, so no game frames run during a movie. A result of 0 is WM_QUIT and
      // ends the loop.
      if (!GetMessageA(&msg, nullptr, 0, 0)) break;
      if (msg.message == WM_TIMER) {
        // Timer messages are used up here to look for a movie abort and do not reach the music
        // case of Shell_WndProc.
        Nv_CheckMovieAbort();
      } else if (msg.message == WM_LBUTTONDOWN) {
        Shell_MouseButton(0, 1);
      } else if (msg.message == WM_LBUTTONUP) {
        Shell_MouseButton(0, 0);
      } else {
        dispatch(&msg, accelerators);
      }
    } else if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // PeekMessageA hands out WM_QUIT like other messages, so it must be tested for here. One
      // message is handled per turn, and a frame runs once the queue is empty.
      if (msg.message == WM_QUIT) break;
      dispatch(&msg, accelerators);
    } else {
      Nv_RunFrame();
    }
  }
  Shell_RestoreVideoMode();
  // Both ways out of the loop leave WM_QUIT in msg, whose wParam is the code given to
  // PostQuitMessage.
  return static_cast<int>(msg.wParam);
}

}  // namespace lorv
