/*
 * Holds the shared support for the NV1 tests: a set of substitute functions for the modules around
 * the code under test, a reset of its global state, and the fixture that ties them together. The
 * substitutes append a line of text to one shared list, in call order, and some return an answer
 * the test has chosen. A test sets those answers after SetUp, runs the code, then reads the list
 * back whole, by prefix, by name, or as the debug text drawn on screen. Changing the wording of a
 * line changes what tests must compare against, and the screen reader here parses one of those
 * formats.
 */
#include "tests/lorvantis/nv1/nv1_fixture.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lorvantis/front/display.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/services.h"
#include "lorvantis/game/save.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/dpage.h"
#include "lorvantis/nv1/draw.h"
#include "lorvantis/nv1/planes.h"
#include "lorvantis/nv1/rotation.h"
#include "lorvantis/nv1/sprite.h"
#include "lorvantis/nv1/frame.h"
#include "lorvantis/nv1/input.h"
#include "lorvantis/nv1/media.h"
#include "lorvantis/nv1/shell.h"
#include "lorvantis/nv1/wave.h"
#include "platform/ddraw/testing.h"
#include "platform/mm/testing.h"
#include "platform/nv1/testing.h"
#include "platform/win/kernel.h"
#include "tests/support/stand_in.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"
#include "tests/lorvantis/support/call_recorder.h"

namespace nv1test {

// Shared by the substitutes and the tests: calls made go in, answers and actions come out.
// resetNv1 replaces it whole, so anything a test stores here before SetUp is lost.
Neighbours g_Neighbours;

namespace {

void record(const std::string& call) { g_Neighbours.calls.push_back(call); }

// Declared apart from its definition to carry the attribute, which has the compiler check the
// arguments against the format string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  char text[256];
  va_list args;
  va_start(args, fmt);
  // A result longer than 255 characters is cut off rather than overrunning the buffer.
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  return text;
}

void pendingHook(const char* name) {
  record(name);
  auto it = g_Neighbours.actions.find(name);
  if (it != g_Neighbours.actions.end()) it->second();
}

// Unpacks a corner word: x in the low half, y in the high half, both signed. For example
// 0xFFF80010 gives "16,-8".
std::string point(uint32_t word) {
  return format("%d,%d", int(int16_t(word & 0xFFFF)), int(int16_t(word >> 16)));
}

}  // namespace

std::vector<std::string> Neighbours::starting(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& c : calls) {
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  }
  return out;
}

// Rebuilds the debug text from the recorded glyph quads, one string per row as "row:first
// column:text". The first corner divided by 8 gives the cell, so A at 16,8 and B at 32,8 come back
// as "1:2:A_B". An underscore marks a cell where nothing was drawn, while a drawn space stays a
// space.
std::vector<std::string> Neighbours::screenText() const {
  // Ordered maps sort rows and columns whatever the drawing order; a later glyph in the same cell
  // replaces the earlier one.
  std::map<int, std::map<int, char>> cells;
  for (const std::string& c : calls) {
    size_t g = c.find(" glyph ");
    // 12 is the length of "Nvd_TexQuad " and, below, 7 that of " glyph ". Quads without a glyph
    // suffix are skipped.
    if (c.compare(0, 12, "Nvd_TexQuad ") != 0 || g == std::string::npos) continue;
    int x = 0, y = 0;
    std::sscanf(c.c_str() + 12, "%d,%d", &x, &y);
    cells[y / 8][x / 8] = c[g + 7];
  }
  std::vector<std::string> rows;
  for (const auto& [row, columns] : cells) {
    std::string text = std::to_string(row) + ":";
    int next = columns.begin()->first;
    text += std::to_string(next) + ":";
    for (const auto& [column, ch] : columns) {
      while (next < column) {
        text += '_';
        ++next;
      }
      text += ch;
      ++next;
    }
    rows.push_back(text);
  }
  return rows;
}

std::vector<std::string> Neighbours::names() const {
  std::vector<std::string> out;
  // A call without arguments has no space, so find gives npos and substr keeps the whole string.
  for (const std::string& c : calls) out.push_back(c.substr(0, c.find(' ')));
  return out;
}

// Puts the globals back to known values so that tests do not depend on their order. The front
// end's own reset comes first, so the values assigned below are the ones that stand. A new global
// that a test can change needs a line here.
void resetNv1() {
  using namespace lorv;
  plat::ddraw::testing::reset();
  plat::mm::testing::reset();
  plat::nv1::testing::reset();
  lorvtest::resetFrontEnd();
  g_Neighbours = Neighbours{};
  // Shell.
  g_Instance = nullptr;
  g_MainWindow = nullptr;
  g_ScreenWidth = g_ScreenHeight = 0;
  g_WindowRect = RECT{};
  g_FullScreen = 0;
  g_DisplayState = kNvDisplayNormal;
  g_MovieSize = kMovieDouble;
  g_MenuId = kNvMenu;
  g_MenuHandle = nullptr;
  g_IniJapanese = 0;
  g_ShowInfo = 0;
  g_FreePlay = 0;
  g_SpriteDetail = g_BackgroundDetail = 0;
  g_PauseRequest = 0;
  g_FrameDeadline = 0.0;
  g_TicksPerFrame = 2;
  // A sixtieth of a second in nanoseconds.
  g_TickNs = 16666666.0;
  g_MouseLeft = g_MouseRight = 0;
  Shell_TakeMouseButtons();  // no press kept from an earlier test
  g_MousePos = 0;
  // The middle of the 352 x 240 screen set below, with y in the high half and x in the low.
  g_MousePosition = (120u << 16) | 176u;
  g_PadSetup = kDefaultPadSetup;
  g_DialogPoll = nullptr;
  g_PauseLatch = 0;
  g_SaveFlags = SaveFlags{};
  g_GameMode = 0;
  g_MoviePaused = 0;
  // Device.
  g_NvChannel = nullptr;
  g_NvFreeBytes = 0;
  g_NvBackBuffer = 0;
  g_DeviceAvailability = 0;
  for (NvNotifier* n : {&g_NvTimerNote, &g_NvOpenNote, &g_NvSpareNote, &g_NvFlipNote, &g_NvPotNote, &g_NvPortNote}) {
    std::memset(n, 0, sizeof *n);
  }
  std::memset(g_NvPotBuffer, 0, sizeof g_NvPotBuffer);
  std::memset(g_NvPortBuffer, 0, sizeof g_NvPortBuffer);
  std::memset(g_NvPots, 0, sizeof g_NvPots);
  std::memset(g_NvPort1, 0, sizeof g_NvPort1);
  std::memset(g_NvPort2, 0, sizeof g_NvPort2);
  // Both results start on the zeroed buffer, so a read through them before any poll finds zeros
  // instead of following a stale pointer.
  g_NvPort1Result = g_NvPort2Result = g_NvPortBuffer;
  // Frame driver.
  g_SkippedDraws = 0;
  g_DrawRequest = 0;
  g_DisplayOn = 1;
  g_StatsDeadline = 1000000000.0;
  g_FrameCount = g_FramesPerSecond = 0;
  g_StepMs = g_SpriteMs = g_RotationMs = 0;
  for (uint16_t& t : g_PlaneMs) t = 0;
  g_SpriteCommands = 0;
  Nv_SetScreenSizes(352, 240, 640, 400);
  g_NvBlendColour = 0x8000;
  g_NvBlendStrength = 0x7FFF;
  // Input.
  g_PollKinds[0] = g_PollKinds[1] = kPollNone;
  g_PreviousButtons[0] = g_PreviousButtons[1] = 0;
  // Debug text.
  g_TextColumn = g_TextRow = 0;
  Dpage_Clear();
  g_DebugCursor[0] = g_DebugCursor[1] = 0;
}

void Nv1Test::SetUp() {
  plat::testing::resetPlatform();
  resetNv1();
  plat::settings().registryFolder = registry_.path();
  plat::win::SetCurrentDirectoryA(plat::win::WindowsPath(dir_.path()).c_str());
  standin::setHook(pendingHook);
}

void Nv1Test::TearDown() {
  standin::setHook(nullptr);
  plat::nv1::testing::reset();
}

// The class must be registered before the window is created. A failed ASSERT only leaves this
// function, so the calling test carries on unless it checks for a fatal failure.
void Nv1Test::makeWindow() {
  lorv::g_Instance = nullptr;
  ASSERT_TRUE(lorv::Shell_RegisterClass(nullptr));
  ASSERT_TRUE(lorv::Shell_CreateWindow(nullptr, plat::win::SW_SHOW));
}

// Nv_Init reports success as 0. It is given g_MainWindow, which is null after the reset until
// makeWindow has run.
bool Nv1Test::initDevice() { return lorv::Nv_Init(lorv::g_MainWindow) == 0; }

// Returns each logged message box as "caption|text". The offsets 9 and 8 skip the markers
// caption=" and " text=", and lines lacking a marker are passed over.
std::vector<std::string> Nv1Test::boxes() const {
  std::vector<std::string> out;
  for (const std::string& line : log_.of("msgbox")) {
    size_t c = line.find("caption=\""), t = line.find("\" text=\"");
    size_t e = line.find("\" type=");
    if (c == std::string::npos || t == std::string::npos || e == std::string::npos) continue;
    out.push_back(line.substr(c + 9, t - c - 9) + "|" + line.substr(t + 8, e - t - 8));
  }
  return out;
}

}  // namespace nv1test

// --- Stand-ins for the game's two questions and the neighbours -------------------------------------
namespace lorv {

using nv1test::g_Neighbours;

// The two questions return the test's answers and leave no line in the list.
int32_t Gm_AnyPlayerActive() { return g_Neighbours.playerActive; }
int32_t Gm_IsPausableState() { return g_Neighbours.pausable; }
void Gm_StartEnding() { nv1test::record("Gm_StartEnding"); }
void Sav_InitializeData() { nv1test::record("Sav_InitializeData"); }
NvSaveExtras g_NvSaveExtras;
// Only records: g_DisplayState stays as it was, so a test that needs a movie state must set it
// itself.
void Avi_StartOpening() { nv1test::record("Avi_StartOpening"); }
void Avi_StopOpening() { nv1test::record("Avi_StopOpening"); }
void Wave_Play(int32_t slot) { nv1test::record(nv1test::format("Wave_Play %d", int(slot))); }
void Wave_Stop(int32_t slot) { nv1test::record(nv1test::format("Wave_Stop %d", int(slot))); }
void Wave_StopAll() { nv1test::record("Wave_StopAll"); }
int32_t Wave_LoadStageSet(int32_t set) {
  nv1test::record(nv1test::format("Wave_LoadStageSet %d", int(set)));
  return 1;
}
// Leaves g_FrameDeadline alone, whereas the music calls exercised in the media tests re-arm it.
int32_t Music_PlayTrack(uint8_t track, int16_t mode) {
  nv1test::record(nv1test::format("Music_PlayTrack %d %d", int(track), int(mode)));
  return 0;
}
int32_t Music_Pause() {
  nv1test::record("Music_Pause");
  return 0;
}
void Music_Replay() { nv1test::record("Music_Replay"); }
void Music_Open() { nv1test::record("Music_Open"); }

void Nvd_ResetRasterMode() { nv1test::record("Nvd_ResetRasterMode"); }
void Nvd_SetRasterMode(int32_t mode, uint16_t colour) {
  nv1test::record(nv1test::format("Nvd_SetRasterMode %d 0x%X", int(mode), unsigned(colour)));
}
void Nvd_ClearRect(int32_t width, int32_t height, uint16_t colour) {
  nv1test::record(nv1test::format("Nvd_ClearRect %dx%d 0x%X", int(width), int(height), unsigned(colour)));
}
void Nvd_TexQuad(const NvCorners corners, const NvImage* image, int32_t flip) {
  std::string call = "Nvd_TexQuad " + nv1test::point(corners[0]) + " " + nv1test::point(corners[1]) + " " +
                     nv1test::point(corners[2]) + " " + nv1test::point(corners[3]) +
                     nv1test::format(" %dx%d flip %d", int(image->width), int(image->height), int(flip));
  // A glyph of the debug font is named by its character.
  const uint16_t* first = &g_Font[0][0];
  // Only an image starting exactly on one of the font's 96 glyphs of 64 texels gets the suffix. An
  // offset of 2112 texels is glyph 33, and 0x20 + 33 is 'A'. screenText relies on this suffix.
  if (image->texels >= first && image->texels < first + 96 * 64 && (image->texels - first) % 64 == 0) {
    call += nv1test::format(" glyph %c", char(0x20 + (image->texels - first) / 64));
  }
  nv1test::record(call);
}
// The command list itself is not read; the count returned is whatever the test put in
// spriteCommands.
int32_t Nvc_RunCommandList(const void* list, const void* colourTableBase, uint16_t fadeBase, uint16_t fadeFactor,
                           int32_t spriteDetail, const NvImage* preparedTextures) {
  nv1test::record(nv1test::format("Nvc_RunCommandList 0x%X 0x%X detail %d", unsigned(fadeBase), unsigned(fadeFactor),
                                  int(spriteDetail)));
  return g_Neighbours.spriteCommands;
}
// The screen set-ups are the drawing library's: these tests keep the shared ones.
void Nvs_InstallScreenSetups() {}
void Nvbg_DrawPlane1(int32_t w, int32_t h, uint16_t strength) {
  nv1test::record(nv1test::format("Nvbg_DrawPlane1 0x%X", unsigned(strength)));
}
void Nvbg_DrawPlane2(int32_t w, int32_t h, uint16_t strength) {
  nv1test::record(nv1test::format("Nvbg_DrawPlane2 0x%X", unsigned(strength)));
}
void Nvbg_DrawPlane3(int32_t w, int32_t h, uint16_t strength) {
  nv1test::record(nv1test::format("Nvbg_DrawPlane3 0x%X", unsigned(strength)));
}
void Nvbg_DrawRotationPlane(int32_t w, int32_t h, uint16_t strength, int32_t detail) {
  nv1test::record(nv1test::format("Nvbg_DrawRotationPlane 0x%X %d", unsigned(strength), int(detail)));
}
void Nvbg_DrawPictures() { nv1test::record("Nvbg_DrawPictures"); }
// Leaves no line, so clearing the pictures does not show up when a test compares calls.
void Nvbg_ClearPictures() {}
void Nvbg_DrawSight(int32_t x, int32_t y, int32_t player, int32_t w, int32_t h) {
  nv1test::record(nv1test::format("Nvbg_DrawSight %d,%d %d", int(x), int(y), int(player)));
}
// The test chooses the result; 0 stands for a wave device that is not the card's.
int32_t Wout_Open(plat::win::HWND) {
  nv1test::record("Wout_Open");
  return g_Neighbours.woutOpen;
}
void Wout_Close() { nv1test::record("Wout_Close"); }
void Wout_HeaderDone(plat::win::WPARAM, plat::win::LPARAM) { nv1test::record("Wout_HeaderDone"); }
int32_t g_MoviePaused = 0;
uint16_t g_PictureSelect = 0;
void Avi_PauseMovie() { nv1test::record("Avi_PauseMovie"); }
int32_t Avi_Play(plat::win::HWND, int32_t flag) {
  nv1test::record(nv1test::format("Avi_Play %d", int(flag)));
  return 0;
}
int32_t Avi_Close(plat::win::HWND) {
  nv1test::record("Avi_Close");
  return 0;
}
void Avi_CenterMovieWindow(plat::win::HWND, int32_t width, int32_t height) {
  nv1test::record(nv1test::format("Avi_CenterMovieWindow %dx%d", int(width), int(height)));
}
int32_t Music_Close() {
  nv1test::record("Music_Close");
  return 0;
}
void Music_PauseKeepTimer() { nv1test::record("Music_PauseKeepTimer"); }
void Music_PlayCurrent() { nv1test::record("Music_PlayCurrent"); }

}  // namespace lorv

extern "C" int32_t SetDialog(plat::win::HINSTANCE, plat::win::HWND, uint32_t availability,
                             padsetup::PadSetupRecord*, padsetup::GamepadPollFn poll) {
  nv1test::record(nv1test::format("SetDialog 0x%X %s", unsigned(availability), poll ? "poll" : "none"));
  // Runs while the caller is still inside the dialog call, so a test can act as if the dialog were
  // open.
  if (nv1test::g_Neighbours.onSetDialog) nv1test::g_Neighbours.onSetDialog();
  return 1;
}
