/*
 * Start-up, message loop, window procedure and shutdown of the game window, together with the ini
 * file, the menu texts, the sight bitmaps and the mouse. WinMain registers the class (which reads
 * the ini file), finds the disc folder, creates the window, starts the display and then loops:
 * waiting messages go first, and a frame runs when the queue is empty or, during a movie, on a
 * timer message. Host_WndProc turns messages into calls on the other modules or into globals such
 * as g_PauseRequest, g_AppActive and g_MousePosition, which carry state from one message to the
 * next. Closing the window leads through WM_DESTROY to onDestroy, whose quit message ends the
 * loop.
 */
#include "lorvantis/ddraw/host.h"


#include <cstdio>
#include <cstring>
#include <string>

#include "lorvantis/ddraw/frame.h"
#include "lorvantis/ddraw/screen.h"
#include "lorvantis/ddraw/texts.h"
#include "lorvantis/front/fio.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/services.h"
#include "platform/gdi/gdi.h"
#include "platform/help/help.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"
#include "lorvantis/ddraw/music.h"
#include "lorvantis/ddraw/netplay.h"
#include "lorvantis/ddraw/setup.h"
#include "lorvantis/ddraw/sound.h"

namespace lorv {

using namespace plat::win;

// Stays 0 until Host_ReadIni has run, so a text asked for earlier comes out in English.
int32_t g_IniJapanese = 0;
int32_t g_InstallFromCd = 1;
int32_t g_ShowFrameCounters = 0;
// Drive number counted from A = 0, so D is 3; -1 while no usable disc folder is known.
int32_t g_CdDrive = -1;
int32_t g_DisplayState = kDisplayNormal;
int32_t g_AppActive = 1;
int32_t g_LoopStarted = 0;
int32_t g_PauseRequest = 0;
int32_t g_MovieStopped = 0;
// x in the low 16 bits and y in the high 16 bits, in picture pixels; it starts at the middle of
// the 320 x 240 picture.
uint32_t g_MousePosition = (120u << 16) | 160u;
int16_t g_MouseLeft = 0;
int16_t g_MouseRight = 0;
// The first index is 0 for 320 x 240 and 1 for 640 x 480. The columns are the horizontal and
// vertical divisors in 16.16 fixed point, then the centre x and y of the picture.
int32_t g_MouseScale[2][4] = {};
int32_t g_SettingsScreenOpen = 0;
int32_t g_InfoPageOpen = 0;
int32_t g_DevicePageOpen = 0;
int32_t g_DisplayPageOpen = 0;
MenuTexts g_MenuTexts;
int32_t FontCharset = 0;
int32_t FontHeight = 0;
SightImage g_SightImages[2];
HWND g_GameWindow = nullptr;
HINSTANCE g_Instance = nullptr;

namespace {

RECT g_WindowRect{};
// The handle WinMain loaded, kept for Host_Dispatch; while it is null, messages are dispatched
// without accelerator translation.
HACCEL g_accelerators = nullptr;
constexpr int kTitleChars = 128;
constexpr WPARAM kMciNotifySuccessful = 0x0001;

// The accelerator table of the program (resource 103).
const ACCEL kAccelerators[] = {
    {FVIRTKEY | FNOINVERT, VK_F1, kCmdHelp},
    {FVIRTKEY | FALT | FNOINVERT, VK_F1, kCmdInformation},
    {FVIRTKEY | FNOINVERT, VK_F3, kCmdPause},
    {FVIRTKEY | FNOINVERT, VK_F4, kCmdNothing},
    {FVIRTKEY | FALT | FNOINVERT, VK_F4, kCmdClose},
    {FVIRTKEY | FNOINVERT, VK_F5, kCmdDevices},
    {FVIRTKEY | FNOINVERT, VK_F6, kCmdDisplay},
};
// The constructor of the global object hands over the table before WinMain runs, so it is in place
// when LoadAcceleratorsA asks for it.
struct AcceleratorResource {
  AcceleratorResource() {
    RegisterAcceleratorResource(nullptr, MAKEINTRESOURCEA(kAcceleratorResource), kAccelerators,
                                static_cast<int>(sizeof kAccelerators / sizeof kAccelerators[0]));
  }
} g_acceleratorResource;

// A LORV.INI value, upper-cased.
std::string iniWord(const char* section, const char* key, const char* defaultValue = "") {
  char buffer[256];
  // A value longer than 255 characters is cut to fit. Callers compare with words in capitals, so
  // the case used in the file does not matter.
  GetPrivateProfileStringA(section, key, defaultValue, buffer, sizeof buffer, kIniFile);
  CharUpperBuffA(buffer, static_cast<DWORD>(std::strlen(buffer)));
  return buffer;
}

int countGameWindows() {
  int count = 0;
  EnumWindows(Host_CountGameWindows, reinterpret_cast<LPARAM>(&count));
  return count;
}

// Each divisor is twice the number of screen pixels per picture pixel, in 16.16. A screen 1920
// wide with a 320 picture gives 1920 * 65536 / 320 * 2 = 786432, that is 12.0; Host_MouseMove
// halves it once per step of mouse speed.
void fillMouseScale() {
  HDC screen = plat::gdi::GetDC(nullptr);
  int64_t w = plat::gdi::GetDeviceCaps(screen, plat::gdi::HORZRES);
  int64_t h = plat::gdi::GetDeviceCaps(screen, plat::gdi::VERTRES);
  plat::gdi::ReleaseDC(nullptr, screen);
  const int64_t renderW[2] = {320, 640}, renderH[2] = {240, 480};
  for (int r = 0; r < 2; ++r) {
    g_MouseScale[r][0] = static_cast<int32_t>((w * 65536) / renderW[r] * 2);
    g_MouseScale[r][1] = static_cast<int32_t>((h * 65536) / renderH[r] * 2);
    g_MouseScale[r][2] = static_cast<int32_t>(renderW[r] / 2);
    g_MouseScale[r][3] = static_cast<int32_t>(renderH[r] / 2);
  }
}

// The first run of decimal digits in a line, 0 when there is none.
int32_t firstNumber(const char* line) {
  while (*line && (*line < '0' || *line > '9')) ++line;
  // The bound keeps the sum within 32 bits: at most 99999999 goes into a step, which yields at
  // most 999999999. Further digits are ignored, and a minus sign before the number is skipped like
  // any other character.
  int32_t v = 0;
  while (*line >= '0' && *line <= '9' && v < 100000000) v = v * 10 + (*line++ - '0');
  return v;
}

uint32_t readU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// Decodes one sight bitmap of `count` bytes; 0 ok, else the text of the failure.
const ShellText* decodeSight(const uint8_t* file, uint32_t count, int player, SightImage* out) {
  // 118 bytes are the two bitmap headers (14 + 40) and a palette of 16 entries of 4 bytes. The
  // length is tested first so that the header fields read after it lie inside the data; only 4
  // bits per pixel are accepted.
  if (count < 118 || file[0] != 'B' || file[1] != 'M' || (file[28] | (file[29] << 8)) != 4) return &kTextDataError;
  int32_t width = static_cast<int32_t>(readU32(file + 18));
  int32_t height = static_cast<int32_t>(readU32(file + 22));
  // The product is taken in 64 bits so that huge sizes cannot wrap below the limit. Zero or
  // negative sizes fall through to the next test and get the other message.
  if (width > 0 && height > 0 && int64_t(width) * height > kSightMaxPixels) return &kTextDataOver;
  // The rows are read as width / 2 bytes: that holds for widths that are multiples of
  // 8 only, and the rows must lie inside what was read.
  if (width <= 0 || height <= 0 || width % 8 != 0) return &kTextDataError;
  // Two pixels share a byte: a 32 x 32 image has 16 bytes a row and needs 118 + 512 = 630 bytes in
  // all.
  uint32_t rowBytes = static_cast<uint32_t>(width / 2);
  if (118 + rowBytes * static_cast<uint32_t>(height) > count) return &kTextDataError;
  out->width = width;
  out->height = height;
  const uint8_t sightValue = player == 0 ? 1 : 2;
  const uint8_t sightIndex = player == 0 ? 158 : 159;
  for (int32_t row = 0; row < height; ++row) {
    // Bitmap rows are stored bottom first, so output row 0 comes from the last stored row. Within
    // a byte the high nibble is the left pixel.
    const uint8_t* src = file + 118 + static_cast<uint32_t>(height - 1 - row) * rowBytes;
    for (int32_t x = 0; x < width; ++x) {
      uint8_t byte = src[x / 2];
      uint8_t nibble = (x & 1) ? (byte & 0xF) : (byte >> 4);
      // Pixel value 0 is transparent. The player's own value (1 or 2) becomes that player's
      // palette index, 158 or 159, and any other value becomes 255; the mask is set for both.
      uint8_t v = nibble == 0 ? 0 : (nibble == sightValue ? sightIndex : 255);
      out->image8[row * width + x] = v;
      out->mask8[row * width + x] = v ? 255 : 0;
    }
  }
  // The palette begins at byte 54, so 58 is entry 1 and 62 is entry 2: the entry of the same pixel
  // value that was mapped to the player's index above.
  std::memcpy(out->colour, file + (player == 0 ? 58 : 62), 4);
  return nullptr;
}

// A translated accelerator has already been delivered as a command, so the key message must not be
// dispatched as well.
void dispatch(MSG* msg, HACCEL accelerators) {
  if (accelerators && TranslateAcceleratorA(g_GameWindow, accelerators, msg)) return;
  TranslateMessage(msg);
  DispatchMessageA(msg);
}

// Only the command that opens the screen chooses the page. While the screen is open, another
// command leaves the page flags alone and goes straight to Setup_Enter.
void openSettingsScreen(unsigned command) {
  SendDirectPlayWaitMessage(kNetWaitBusy);
  if (!g_SettingsScreenOpen) {
    g_SettingsScreenOpen = 1;
    if (command == kCmdInformation) {
      g_InfoPageOpen = 1;
    } else if (command == kCmdDevices) {
      g_DevicePageOpen = 1;
      Setup_OpenDevicePage();
    } else {
      g_DisplayPageOpen = 1;
      Setup_OpenDisplayPage();
    }
  }
  Setup_Enter();
}

void onCommand(unsigned command) {
  // Handled ahead of the g_LoopStarted test, so this command works even before the first frame.
  if (command == kCmdNetplayWait) {
    if (g_NetplayActive) Net_ShowWaitPage();
    return;
  }
  if (!g_LoopStarted) return;  // the accelerator commands wait for the first frame
  switch (command) {
    case kCmdHelp: plat::help::WinHelpA(g_GameWindow, kHelpFile, plat::help::HELP_FINDER, 0); break;
    case kCmdInformation:
    case kCmdDevices:
    case kCmdDisplay: openSettingsScreen(command); break;
    case kCmdPause:
      // In a netplay session the pause is only requested through its own flag. A movie is excluded
      // because Host_RequestPause(0) would play it instead of pausing.
      if (g_NetplayActive) {
        g_NetPauseRequest = 1;
      } else if (!g_PauseRequest && g_DisplayState != kDisplayMovie) {
        Host_RequestPause(0);
      }
      break;
    case kCmdClose:
      // While the exchange waits for the partner the step is not over: the session
      // ends at once and the window closes when the step has ended.
      if (Net_CloseDuringWait()) break;
      DestroyWindow(g_GameWindow);
      break;
    default: break;  // F4 does nothing
  }
}

// The order matters: the netplay session is ended and Sav_RestoreAfterNetplay called before
// Sav_Write, so that the write follows the restore. The cursor call undoes the hiding done in
// WinMain, and the quit message comes last, once everything is closed.
void onDestroy() {
  if (g_NetplayActive) {
    DestroyDirectPlay(g_GameWindow);
    g_NetplayActive = 0;
    Sav_RestoreAfterNetplay();
  }
  Sav_Write();
  Host_ShowCursor(0);
  Wave_Shutdown();
  Music_Close();
  Avi_Close(g_GameWindow);
  Dd_Exit();
  PostQuitMessage(0);
}

// g_AppActive gates the frames in WinMain, so no game step runs while another program is in front.
// A playing movie is stopped on leaving and resumed on return; in the normal display state the
// mode is set again and the pictures are redrawn.
void onActivateApp(bool active) {
  if (active) {
    if (g_DisplayState == kDisplayNormal) {
      Dd_SetMode();
      Dd_RedrawPictures();
    } else if (g_DisplayState == kDisplayMovie) {
      Host_RequestPause(0);  // the movie plays on
    }
    g_AppActive = 1;
  } else {
    SendDirectPlayWaitMessage(kNetWaitBusy);
    if (g_DisplayState == kDisplayMovie && !g_MovieStopped) Host_RequestPause(1);
    g_AppActive = 0;
  }
}

}  // namespace

const char* Host_Text(const ShellText& text) { return g_IniJapanese ? text.japanese : text.english; }

void Host_FileError(const char* text) { MessageBoxA(g_GameWindow, text, Host_Text(kTextFileErrorCaption), MB_OK); }

void Host_ReadIni() {
  // Anything other than JAPANESE means English, and anything other than FULL means the data is
  // taken from the disc.
  g_IniJapanese = iniWord("Country", "Language") == "JAPANESE" ? 1 : 0;
  g_InstallFromCd = iniWord("Install", "Mode") == "FULL" ? 0 : 1;
  g_ShowFrameCounters = iniWord("Debug", "User") == kDebugUserWord ? 1 : 0;
}

// One of the two data folders is enough. The path must also begin with a drive letter, in either
// case: "d:\disc" gives 3. Every other outcome leaves -1, which makes Host_MakeCdPath fail.
void Host_FindCd() {
  g_CdDrive = -1;
  const std::string& folder = plat::settings().cdFolder;
  if (folder.empty()) return;
  std::string windows = WindowsPath(folder);
  bool data = false;
  for (const char* sub : {"\\native\\lorv", "\\common"}) {
    DWORD attributes = GetFileAttributesA((windows + sub).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) data = true;
  }
  if (!data || windows.size() < 2 || windows[1] != ':') return;
  char letter = windows[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return;
  g_CdDrive = letter - 'A';
}

// Returns 0 with the path in `out`, or 1 on failure. `out` is then an empty string, except when
// outSize is 0 and nothing may be written.
int32_t Host_MakeCdPath(const char* fileName, char* out, int32_t common, uint32_t outSize) {
  if (outSize == 0) return 1;
  out[0] = 0;
  if (g_CdDrive < 0 || plat::settings().cdFolder.empty()) return 1;
  std::string folder = WindowsPath(plat::settings().cdFolder);
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  int n = std::snprintf(out, outSize, "%s%s%s", folder.c_str(), common ? "\\common\\" : "\\native\\lorv\\", fileName);
  // snprintf returns the length the whole path needs, so a result of outSize or more means it was
  // cut. A cut path could name a different file, so it is dropped.
  if (n < 0 || static_cast<uint32_t>(n) >= outSize) {
    out[0] = 0;
    return 1;
  }
  return 0;
}

int Host_RegisterClass(HINSTANCE instance) {
  Host_ReadIni();
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = Host_WndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kIconResource));
  wc.hCursor = nullptr;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = kClassName;
  return RegisterClassA(&wc) != 0;
}

int Host_CreateWindow(HINSTANCE instance, int show) {
  RECT r{0, 0, 1, 1};
  AdjustWindowRect(&r, WS_POPUP, TRUE);
  int w = r.right - r.left, h = r.bottom - r.top;
  int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  // Messages sent during creation, WM_CREATE among them, reach Host_WndProc before g_GameWindow is
  // assigned.
  g_GameWindow = CreateWindowExA(0, kClassName, kWindowTitle, WS_POPUP, x, y, w, h, nullptr, nullptr, instance, nullptr);
  return g_GameWindow ? 1 : 0;
}

// Adds one to the int behind `counter` for each top-level window whose title equals the game's
// exactly. It returns TRUE even after a match so that the enumeration goes on and duplicates are
// counted.
BOOL Host_CountGameWindows(HWND hwnd, LPARAM counter) {
  char title[kTitleChars + 1] = {};
  if (GetWindowThreadProcessId(hwnd, nullptr) != 0 && GetWindowTextA(hwnd, title, sizeof title) > 0 &&
      std::strcmp(title, kWindowTitle) == 0) {
    ++*reinterpret_cast<int*>(counter);
  }
  return TRUE;
}

// Splits the file into slots of g_MenuTexts, one per line that has text left after its comment is
// removed. Returns 0, or 1 after showing a message.
int32_t Host_LoadMenuTexts() {
  static uint8_t file[4000];
  uint32_t count = 0;
  if (Fio_ReadWhole(".\\MENUS.TXT", file, sizeof file, &count) != 0) {
    Host_FileError(Host_Text(kTextDataLoadError));
    return 1;
  }
  std::memset(&g_MenuTexts, 0, sizeof g_MenuTexts);
  int slot = 0, column = 0;
  bool previousStored = false;  // the byte before was stored into the line
  for (uint32_t i = 0; i < count && slot < kMenuLines; ++i) {
    uint8_t b = file[i];
    // Comments are recognised at the second slash, when the first may already be stored. For "12
    // //x" the column has reached 4 and goes back to 3, leaving "12 "; the line end after the
    // comment then closes the slot as usual.
    if (b == '/' && i > 0 && file[i - 1] == '/') {
      // A comment: the first "/" is taken back and the rest of the line skipped.
      if (previousStored) --column;
      while (i + 1 < count && file[i + 1] != '\r' && file[i + 1] != '\n') ++i;
      previousStored = false;
      continue;
    }
    if (b == '\r' || b == '\n') {
      // Empty lines and lines holding only a comment take no slot. A CR LF pair ends just one
      // line, because the LF finds the column at 0.
      if (column > 0) {
        g_MenuTexts.line[slot][column] = 0;
        ++slot;
        column = 0;
      }
      previousStored = false;
      continue;
    }
    // A line holds at most 79 characters; the rest of a longer line is dropped.
    previousStored = column < kMenuLineChars - 1;
    if (previousStored) g_MenuTexts.line[slot][column++] = static_cast<char>(b);
  }
  if (slot < kMenuLines && column > 0) g_MenuTexts.line[slot][column] = 0;  // stored, not counted
  // The loop stops once every slot has been closed by a line end, and such a file is refused.
  if (slot >= kMenuLines) {
    Host_FileError(Host_Text(kTextDataError));
    return 1;
  }
  // Slots 0 and 2 are the first and third lines with text, so adding a line above them in the file
  // shifts both values.
  FontCharset = firstNumber(g_MenuTexts.line[0]);
  FontHeight = firstNumber(g_MenuTexts.line[2]);
  return 0;
}

// Stops at the first failure, so player 0's image may already be filled in when 1 is returned.
int32_t Host_LoadSightBitmaps() {
  static uint8_t file[1000];
  for (int p = 0; p < 2; ++p) {
    uint32_t count = 0;
    std::string name = std::string(".\\") + kSightFiles[p];
    if (Fio_ReadWhole(name.c_str(), file, sizeof file, &count) != 0) {
      Host_FileError(Host_Text(kTextDataLoadError));
      return 1;
    }
    if (const ShellText* failure = decodeSight(file, count, p, &g_SightImages[p])) {
      Host_FileError(Host_Text(*failure));
      return 1;
    }
  }
  return 0;
}

// Outside a movie `stop` is ignored and only a request is recorded. During a movie the call acts
// at once: nonzero stops it, zero plays it.
void Host_RequestPause(int32_t stop) {
  if (g_DisplayState != kDisplayMovie) {
    g_PauseRequest = 1;
    return;
  }
  if (stop) {
    Avi_Stop();
    g_MovieStopped = 1;
  } else {
    Avi_Play(g_GameWindow, 0);
    g_MovieStopped = 0;
  }
}

// Windows keeps a display counter rather than a flag, so each hiding call needs one matching
// showing call.
void Host_ShowCursor(int32_t hide) { ShowCursor(hide ? FALSE : TRUE); }

int32_t Host_TestKeysHeld() {
  if (g_NetplayActive) return 0;
  // The top bit of the key state means the key is down now; Alt and F10 must be held together.
  return (GetAsyncKeyState(VK_MENU) & 0x8000) && (GetAsyncKeyState(VK_F10) & 0x8000) ? 1 : 0;
}

// Turns cursor travel into movement of g_MousePosition. The real cursor is put back at the centre
// after each move, so its distance from there is the movement since the last one and the screen
// edge never stops it. While g_PauseLatch is set, the cursor is still re-centred but the movement
// is discarded.
void Host_MouseMove(int x, int y) {
  const int32_t* scale = g_MouseScale[g_RenderHiRes ? 1 : 0];
  int32_t cx = scale[2], cy = scale[3];
  if (x == cx && y == cy) return;  // the echo of the re-centring
  POINT centre{cx, cy};
  ClientToScreen(g_GameWindow, &centre);
  if (g_PauseLatch != 0) {
    SetCursorPos(centre.x, centre.y);
    return;
  }
  // The speed shift comes from the saved settings: only 0, 1 and 2 are meaningful,
  // and a larger one would leave nothing of the divisors.
  uint32_t s = g_DeviceSettings.mouseSpeed <= 2 ? g_DeviceSettings.mouseSpeed : 1;
  // With a 1920 wide screen and a 320 picture, speed 1 gives 786432 >> 1 = 393216, so 12 screen
  // pixels move the position by 2; speed 2 moves it by 4. Fractions are dropped, and a zero
  // divisor gives no movement.
  int32_t hdiv = scale[0] >> s, vdiv = scale[1] >> s;
  int32_t dx = hdiv ? static_cast<int32_t>((int64_t(x - cx) * 65536) / hdiv) : 0;
  int32_t dy = vdiv ? static_cast<int32_t>((int64_t(y - cy) * 65536) / vdiv) : 0;
  int32_t nx = static_cast<int32_t>(g_MousePosition & 0xFFFF) + dx;
  int32_t ny = static_cast<int32_t>(g_MousePosition >> 16) + dy;
  // Both values must be clamped before they are packed: a negative x would otherwise set the bits
  // that hold y. The upper limits are inclusive, so x can reach 320 in the small mode.
  if (nx < 0) nx = 0;
  if (nx > 2 * cx) nx = 2 * cx;
  if (ny < 0) ny = 0;
  if (ny > 2 * cy) ny = 2 * cy;
  g_MousePosition = (static_cast<uint32_t>(ny) << 16) | static_cast<uint32_t>(nx);
  SetCursorPos(centre.x, centre.y);
}

namespace {
MouseButtonLatch g_MousePresses;
}  // namespace

// The held state follows both press and release, while the latch is told of presses only, so a
// press is also noted apart from the state that a quick release clears.
void Host_MouseButton(int32_t right, int32_t down) {
  int16_t& button = right ? g_MouseRight : g_MouseLeft;
  button = down ? 1 : 0;
  if (down) g_MousePresses.press(right);
}

uint32_t Host_TakeMouseButtons() { return g_MousePresses.take(g_MouseLeft != 0, g_MouseRight != 0); }
// Bit 0 is the left button and bit 1 the right, so both held give 3.
uint32_t Host_HeldMouseButtons() { return (g_MouseLeft != 0 ? 1u : 0u) | (g_MouseRight != 0 ? 2u : 0u); }

LRESULT Host_WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      if (HMODULE user = LoadLibraryA("USER32")) {
        using EnableIme = int (*)(HWND, int);
        // The function is looked up at run time, so the program still starts where USER32 does not
        // export it.
        if (FARPROC proc = GetProcAddress(user, "WINNLSEnableIME")) reinterpret_cast<EnableIme>(proc)(nullptr, 0);
        FreeLibrary(user);
      }
      return 0;
    }
    case WM_DESTROY: onDestroy(); return 0;
    case WM_CLOSE:
      if (Net_CloseDuringWait()) return 0;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_ACTIVATE:
      // Becoming active drops a pending pause request and sets a new deadline, so that the time
      // spent in the background does not count as late frames.
      if (LOWORD(wParam) != WA_INACTIVE) {
        g_PauseRequest = 0;
        g_FrameDeadline = Frm_Now() + kFrameMs;
      } else if (!g_PauseRequest && g_PauseLatch == 0) {
        Host_RequestPause(0);
      }
      InvalidateRect(g_GameWindow, nullptr, FALSE);
      UpdateWindow(g_GameWindow);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_ACTIVATEAPP:
      // This message can arrive before Dd_Init has run, when there is no display to switch yet.
      if (!Dd_Exists()) return DefWindowProcA(hwnd, message, wParam, lParam);
      onActivateApp(wParam != 0);
      return 0;
    // -1 is the answer that refuses a suspend request.
    case WM_POWER: return wParam == PWR_SUSPENDREQUEST ? -1 : 0;
    case WM_KEYDOWN:
      if (wParam == VK_F9) {
        Net_ToggleNetplay();
        return 0;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SYSKEYDOWN:
      // Bit 29 is set when Alt is down; system keys that arrive without it are swallowed here.
      if (!g_LoopStarted || !(lParam & (1 << 29))) return 0;
      if (wParam == VK_F2) {
        if (!g_NetplayActive) {
          if (g_DisplayState == kDisplayMovie) {
            Avi_StopOpening();
          } else {
            Sys_SoftReset();
          }
        }
        return 0;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_COMMAND: onCommand(LOWORD(wParam)); return 0;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of this value itself, so they are masked off before
      // comparing. Returning without the default handling keeps the screen saver from starting.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 1;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_TIMER:
      if (wParam == kMusicTimer) {
        Music_Pause();
        Music_Replay();
      }
      return 0;
    case WM_MOUSEMOVE: Host_MouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_LBUTTONDOWN: Host_MouseButton(0, 1); return 0;
    case WM_LBUTTONUP: Host_MouseButton(0, 0); return 0;
    case WM_RBUTTONDOWN: Host_MouseButton(1, 1); return 0;
    case WM_RBUTTONUP: Host_MouseButton(1, 0); return 0;
    case MM_MCINOTIFY:
      // Only a clip that played to its end reports success; an aborted or superseded one sends a
      // different code and is ignored here.
      if (wParam == kMciNotifySuccessful) Avi_StopOpening();
      return DefWindowProcA(hwnd, message, wParam, lParam);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

void Host_Dispatch(MSG* msg) { dispatch(msg, g_accelerators); }

int WinMain(HINSTANCE instance, HINSTANCE previous, char*, int show) {
  if (FindWindowA(kClassName, kWindowTitle)) return 0;
  if (countGameWindows() > 0) return 0;
  fillMouseScale();
  g_Instance = instance;
  if (!previous && !Host_RegisterClass(instance)) return 0;
  Host_FindCd();
  if (!Host_CreateWindow(instance, show)) return 0;
  // Two copies started together can both pass the earlier test, so the count is repeated now that
  // this copy's own window is included.
  if (countGameWindows() >= 2) return 0;
  GetWindowRect(g_GameWindow, &g_WindowRect);
  ShowWindow(g_GameWindow, show);
  UpdateWindow(g_GameWindow);
  // The bosses' stage test reads this build's two test keys.
  g_StageTestKeys = Host_TestKeysHeld;
  Loop_Startup();
  if (Dd_Init() != 0) {
    Dd_Exit();
    return 0;
  }
  Host_ShowCursor(1);
  SetForegroundWindow(g_GameWindow);
  HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(kAcceleratorResource));
  if (!accelerators) MessageBoxA(g_GameWindow, Host_Text(kTextAcceleratorError), "", MB_OK);
  // Stored only after loading, and null on failure: the game then runs on without its shortcut
  // keys.
  g_accelerators = accelerators;
  g_FrameDeadline = Frm_Now() + kFrameMs;
  MSG msg{};
  for (;;) {
    bool frameTurn = false;
    if (g_DisplayState == kDisplayMovie) {
      // GetMessageA blocks, so during a movie the timer messages set the pace. They and the left
      // button are handled here without reaching Host_WndProc. A result of 0 means WM_QUIT.
      if (!GetMessageA(&msg, nullptr, 0, 0)) break;
      if (msg.message == WM_TIMER) {
        Frm_CheckMovieAbort();
        frameTurn = true;
      } else if (msg.message == WM_LBUTTONDOWN) {
        Host_MouseButton(0, 1);
      } else if (msg.message == WM_LBUTTONUP) {
        Host_MouseButton(0, 0);
      } else {
        dispatch(&msg, accelerators);
      }
    } else if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      dispatch(&msg, accelerators);
    } else {
      frameTurn = true;
    }
    // An inactive program still handles its messages but runs no frame. g_LoopStarted is set only
    // after a frame has returned, which opens the way for the menu commands and Alt+F2.
    if (frameTurn && g_AppActive) {
      Frm_Run();
      g_LoopStarted = 1;
    }
  }
  // Both exits leave WM_QUIT in msg, so this is the code given to PostQuitMessage.
  return static_cast<int>(msg.wParam);
}

}  // namespace lorv
