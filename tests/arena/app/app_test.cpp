// The window shell in one process: the rasterizer tables, the window procedure,
// the frame step and the present step with its error latch and lost surfaces.
#include <gtest/gtest.h>

#include "arena/flow/backdrops.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "arena/display/display.h"
#include "arena/display/overlay/overlay.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "arena/machine/pads.h"
#include "arena/app/app.h"
#include "arena/shell/cdaudio.h"
#include "arena/shell/input.h"
#include "arena/shell/settings.h"
#include "arena/shell/sound.h"
#include "content/arena/media.h"
#include "platform/ddraw/testing.h"
#include "platform/dsound/testing.h"
#include "platform/mm/testing.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/arena/support/arena_testing.h"
#include "tests/support/process.h"
#include "arena/display/palette.h"
#include "arena/display/raster/tables.h"
#include "arena/display/sprites/sprites.h"

namespace arena {
namespace {

using namespace plat::win;
using testing::CallRecorder;
using Names = std::vector<std::string>;

// A game side of one task that ends every frame.
int g_passes = 0;
void yieldTask() {
  ++g_passes;
  g_FrameYield = 1;
}
void modeNothing() {}
struct OneRow {
  uint32_t rowCount;
  TaskRow rows[1];
};
const OneRow kOneRow = {1, {{1, 4, 16, 1, yieldTask, nullptr}}};
Routine g_modes[kMainModeCount];

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    plat::ddraw::testing::reset();
    testing::resetArena();
    for (Routine& r : g_modes) r = modeNothing;
    g_MainModes = g_modes;
    g_TaskTable = &kOneRow;
    g_passes = 0;
    ASSERT_NE(App_RegisterClass(nullptr), 0);
  }
  void TearDown() override {
    Disp_Release();
    plat::clearInjectedFailures();
    plat::ddraw::testing::reset();
    plat::dsound::testing::reset();
    plat::mm::testing::resetMci();
  }
  // Whether a file of that name was opened (or tried) since the log was cleared.
  bool opened(const std::string& name) {
    for (const std::string& l : log_.of("fileopen")) {
      if (l.find("name=\"" + name + "\"") != std::string::npos) return true;
    }
    return false;
  }
  // The window and display as App_Init leaves them.
  void start() {
    ASSERT_EQ(App_Init(nullptr, nullptr, SW_SHOWDEFAULT, nullptr), 1);
    rec_.clear();
  }

  testing::TextureTableFolder textures_;  // the game side's start-up loads the texture table
  CallRecorder rec_;
  plat::testing::LogCapture log_;
};

TEST_F(ShellTest, RasterizerTables) {
  Ras_BuildTables();
  EXPECT_EQ(RecipTable[0], 1.0f);
  EXPECT_EQ(RecipTable16[0], 65536.0f);
  for (int n : {1, 2, 3, 7, 255, 2047}) {
    EXPECT_EQ(RecipTable[n], 1.0f / static_cast<float>(n)) << n;
    EXPECT_EQ(RecipTable16[n], 65536.0f / static_cast<float>(n)) << n;
  }
  struct Case {
    int i, j, product;
  } cases[] = {{-255, 127, -32385}, {255, 127, 32385}, {-255, 128, 0}, {255, 255, 0}, {0, 100, 0},
               {3, 5, 15},          {-1, 1, -1},        {-1, 255, 0},   {100, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(ProductTable[c.i * 256 + c.j], c.product) << c.i << "," << c.j;
}

TEST_F(ShellTest, InitOpensTheWindowAndTheDisplay) {
  plat::mm::testing::resetJoysticks();
  plat::mm::testing::connectJoystick(plat::mm::JOYSTICKID1, 4);
  ASSERT_EQ(App_Init(nullptr, nullptr, SW_SHOWDEFAULT, nullptr), 1);
  plat::mm::testing::resetJoysticks();
  ASSERT_NE(g_MainWindow, nullptr);
  char title[32];
  GetWindowTextA(g_MainWindow, title, sizeof title);
  EXPECT_STREQ(title, "Korvane PC");
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(g_MainWindow, GWL_STYLE)) & WS_POPUP, WS_POPUP);
  EXPECT_EQ(g_AppActive, 1u);  // shown and activated
  EXPECT_EQ(g_DisplayReady, 1u);
  // The effect driver started DirectSound (command 0).
  EXPECT_NE(g_DirectSound, nullptr);
  EXPECT_EQ(log_.of("sound").size(), 2u);  // the sound object and its primary buffer
  EXPECT_EQ(JoystickState[0].present, 1u);  // the joysticks detected
  // The palette shadow holds the system palette: its static colours.
  EXPECT_EQ(PaletteShadow[255].peRed, 255);
  EXPECT_EQ(PaletteShadow[0].peRed, 0);
  EXPECT_EQ(RecipTable16[4], 16384.0f);
}

TEST_F(ShellTest, InitFailsWithoutTheDisplay) {
  plat::injectFailure("DirectDrawCreate");
  EXPECT_EQ(App_Init(nullptr, nullptr, SW_SHOWDEFAULT, nullptr), 0);
  EXPECT_EQ(g_DisplayErrorState, 1u);
}

// Where each message goes: keys to the overlays and then to the key tables (F12 to
// the capture as well), key releases to the key tables, and any message the
// procedure does not answer itself first to the configuration overlay's waiting
// requests. (The state messages are WindowProcedureState's, the CD notification
// ASuccessfulCdNotificationPlaysTheTrackAgain's, the overlay keys the overlay
// tests'.)
TEST_F(ShellTest, WindowProcedureRouting) {
  start();
  HWND w = g_MainWindow;
  testsupport::TempDir dir("routing");
  char old[1024];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  constexpr int kKey = 'W';
  const uint32_t kWaiting = 1;  // a stage-texture request: OFF
  struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
    uint32_t capture;     // [SPECIAL] CAPTURE
    int32_t mappedKey;    // player 1's first control
    bool configOpen;      // the configuration overlay, with a request waiting
    uint16_t padBefore;   // player 1's keyboard pad word before
    bool padHeld;         // the control held after (the pad word not all released)
    bool captured;        // kvpcr.bmp written
    bool requestCarried;  // the waiting request carried out (the stage texture turned off)
  } cases[] = {
      {"a key of the table presses its control", WM_KEYDOWN, kKey, 0, kKey, false, 0xFFFF, true, false, false},
      {"its release lets it go", WM_KEYUP, kKey, 0, kKey, false, 0xFFFF & ~kPadUp, false, false, false},
      {"a key of no table presses nothing", WM_KEYDOWN, 'Q', 0, kKey, false, 0xFFFF, false, false, false},
      {"F12 without the capture setting goes to the key tables", WM_KEYDOWN, VK_F12, 0, VK_F12, false, 0xFFFF, true,
       false, false},
      {"F12 with it captures and still goes to the key tables", WM_KEYDOWN, VK_F12, 1, VK_F12, false, 0xFFFF, true,
       true, false},
      {"a timer message carries out the waiting configuration", WM_TIMER, 1, 0, kKey, true, 0xFFFF, false, false,
       true},
      {"so does a key release, which the configuration then swallows", WM_KEYUP, kKey, 0, kKey, true,
       0xFFFF & ~kPadUp, true, false, true},
      {"nothing waits while the overlay is closed", WM_TIMER, 1, 0, kKey, false, 0xFFFF, false, false, false},
      {"the application's activation is answered first", WM_ACTIVATEAPP, 1, 0, kKey, true, 0xFFFF, false, false,
       false},
      {"so is a key that reaches the tables", WM_KEYDOWN, kKey, 0, kKey, true, 0xFFFF, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_CaptureKey = c.capture;
    KeyTable[0][0] = c.mappedKey;
    for (int i = 1; i < kKeyControlCount; ++i) KeyTable[0][i] = 0;
    for (int i = 0; i < kKeyControlCount; ++i) KeyTable[1][i] = 0;
    KeyboardPadWords[0] = c.padBefore;
    KeyboardPadWords[1] = 0xFFFF;
    g_ConfigOpen = c.configOpen ? 1 : 0;
    for (uint32_t& r : ConfigRequests) r = kNoRequest;
    if (c.configOpen) ConfigRequests[kReqStageTexture] = kWaiting;
    g_StageTexOff = 0;
    std::remove(dir.file("kvpcr.bmp").c_str());
    EXPECT_EQ(App_WndProc(w, c.message, c.wParam, 0), 0);
    EXPECT_EQ(KeyboardPadWords[0] != 0xFFFF, c.padHeld) << std::hex << KeyboardPadWords[0];
    EXPECT_EQ(KeyboardPadWords[1], 0xFFFF) << "player 2's table holds no key";
    EXPECT_EQ(testsupport::fileExists(dir.file("kvpcr.bmp")), c.captured);
    EXPECT_EQ(g_StageTexOff, c.requestCarried ? 1u : 0u);
    if (c.configOpen) {
      EXPECT_EQ(ConfigRequests[kReqStageTexture] == kNoRequest, c.requestCarried);
    }
  }
  g_ConfigOpen = 0;
  ASSERT_EQ(chdir(old), 0);
}

TEST_F(ShellTest, F12CapturesTheScreenWhenTheSettingAllowsIt) {
  start();
  testsupport::TempDir dir("capture");
  char old[1024];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  g_CaptureKey = 0;
  App_WndProc(g_MainWindow, WM_KEYDOWN, VK_F12, 0);
  EXPECT_FALSE(testsupport::fileExists(dir.file("kvpcr.bmp")));
  g_CaptureKey = 1;
  App_WndProc(g_MainWindow, WM_KEYDOWN, VK_F12, 0);
  EXPECT_EQ(testsupport::readFile(dir.file("kvpcr.bmp")).size(), 640u * 480u + 1078u);
  ASSERT_EQ(chdir(old), 0);
}

TEST_F(ShellTest, ASuccessfulCdNotificationPlaysTheTrackAgain) {
  start();
  testsupport::TempDir cd("cd");
  content::arena::Bytes wav = content::arena::writeWav(content::arena::toneSound(200, 3000));
  testsupport::writeFile(cd.file("track02.wav"), std::string(wav.begin(), wav.end()));
  plat::settings().cdFolder = cd.path();
  GameSettings.CDAudio = 1;
  Cd_ReadToc();
  ASSERT_EQ(g_CdOpen, 1);
  g_CdTrack = 2;
  auto plays = [&] {
    size_t n = 0;
    for (const std::string& l : log_.of("mci")) n += l.find(" play ") != std::string::npos;
    return n;
  };
  log_.clear();
  App_WndProc(g_MainWindow, MM_MCINOTIFY, 4, 1);  // aborted: nothing
  EXPECT_EQ(plays(), 0u);
  App_WndProc(g_MainWindow, MM_MCINOTIFY, 1, 1);
  ASSERT_EQ(plays(), 1u);
  bool fromTrack2 = false;
  for (const std::string& l : log_.of("mci")) {
    fromTrack2 = fromTrack2 || l.find("play device=1 from=2:00:00:00") != std::string::npos;
  }
  EXPECT_TRUE(fromTrack2);
}

TEST_F(ShellTest, WindowProcedureState) {
  start();
  HWND w = g_MainWindow;
  KeyboardPadWords[0] = 0x1234;
  KeyboardPadWords[1] = 0;
  App_WndProc(w, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(KeyboardPadWords[0], 0xFFFF);
  EXPECT_EQ(KeyboardPadWords[1], 0xFFFF);
  App_WndProc(w, WM_ACTIVATEAPP, 0, 0);
  EXPECT_EQ(g_AppActive, 0u);
  EXPECT_EQ(App_WndProc(w, WM_SETCURSOR, 0, 0), 0);  // inactive: the platform's answer
  App_WndProc(w, WM_ACTIVATEAPP, 1, 0);
  EXPECT_EQ(App_WndProc(w, WM_SETCURSOR, 0, 0), 1);
  // A paint while active rebuilds the display.
  log_.clear();
  App_WndProc(w, WM_PAINT, 0, 0);
  EXPECT_GE(log_.of("display").size(), 1u);  // the mode set again
  EXPECT_TRUE(opened("st1_huge.bmp"));  // the stage backdrop of the screen loaded again
  // Not while inactive.
  App_WndProc(w, WM_ACTIVATEAPP, 0, 0);
  log_.clear();
  App_WndProc(w, WM_PAINT, 0, 0);
  EXPECT_FALSE(opened("st1_huge.bmp"));
  // WM_DESTROY stops the frames and posts the quit.
  g_RunFrames = 1;
  EXPECT_EQ(App_WndProc(w, WM_DESTROY, 0, 0), 0);
  EXPECT_EQ(g_MainWindow, nullptr);
  EXPECT_EQ(g_RunFrames, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
}

TEST_F(ShellTest, FrameStepOrder) {
  start();
  SetRam32(wram::kStageIndex, 13);
  g_SceneChangeRequest = 1;
  GameSettings.Character = 1;
  GameSettings.DisplayFPS = 1;
  KeyboardPadWords[0] = 0xFBFF;  // A held on KeyBoard1, player 1's device
  log_.clear();
  App_FrameStep();
  // The scene change builds the sprite size tables (Spr_BuildSizeTables) before
  // the backdrop; the pass's first entry builds them again, and its start-up
  // path loads the texture table.
  EXPECT_TRUE(rec_.names().empty());
  EXPECT_EQ(g_BackdropTrace.calls, 1u);
  EXPECT_EQ(SizeClassTables.fullSize[100], 64u);
  // The start-up path configured the display (704 dots, 224 lines).
  EXPECT_EQ(Rd16(SclShadow + kSclDisplayMode), 0x8003);
  EXPECT_TRUE(opened("st3_huge.bmp"));  // the stage backdrop of index 3
  // The devices were polled before the pass, whose start-up path refreshed the pads.
  EXPECT_EQ(ConsolePadWords.port[0].pad, 0xFBFF);
  EXPECT_EQ(PadState[0].current, 0xFBFFu);
  EXPECT_EQ(g_StageBackdropIndex, 3u);
  EXPECT_EQ(g_SceneChangeRequest, 0u);
  EXPECT_EQ(g_CharacterDetail, 2u);
  EXPECT_EQ(g_DisplayFpsWord, 1u);
  EXPECT_EQ(g_passes, 1);
  EXPECT_EQ(g_Pacing.frameCounter, 1u);
  EXPECT_EQ(GameExitCode, 3u);
  // The stacks are re-based before the pass.
  EXPECT_EQ(Cpu.r[15], Addr(WorkRam + kMainStackTop));
  EXPECT_EQ(Slave.r15, Addr(WorkRam + kSlaveStackTop));

  // Request 2 takes backdrop 0; the select screen keeps its backdrop.
  struct Case {
    uint32_t request, mode;
    int32_t stage;
    bool loads;
    uint32_t index;
  } cases[] = {{2, 11, 13, true, 0}, {1, 8, 5, false, 3}, {1, 9, 5, false, 3},
               {1, 12, -7, false, uint32_t(-7)}};  // an index outside 0-9 names no panorama
  for (const Case& c : cases) {
    rec_.clear();
    log_.clear();
    g_StageBackdropIndex = 3;
    g_SceneChangeRequest = c.request;
    SetRam32(wram::kMainMode, c.mode);
    SetRam32(wram::kStageIndex, static_cast<uint32_t>(c.stage));
    App_FrameStep();
    // A stage backdrop is opened only by a scene change outside the select
    // screen (whose own backdrop loads the select pictures on entering mode 8).
    bool stage = false;
    for (int k = 0; k <= 9; ++k) stage = stage || opened("st" + std::to_string(k) + "_huge.bmp");
    EXPECT_EQ(stage, c.loads) << c.mode;
    if (c.loads) {
      EXPECT_TRUE(opened("st1_huge.bmp")) << c.mode;
    }
    EXPECT_EQ(g_StageBackdropIndex, c.index) << c.mode;
    EXPECT_EQ(g_SceneChangeRequest, 0u);
  }
}

TEST_F(ShellTest, PaletteAndPanoramaByMode) {
  start();
  struct Case {
    uint32_t mode;
    Routine palette;  // nullptr: the fight palette
  } cases[] = {{3, Pal_ApplyPicturePalette},      {5, Pal_ApplyPicturePalette},     {37, Pal_ApplyPicturePalette},
               {39, Pal_ApplyPicturePalette},     {41, Pal_ApplyPicturePalette},    {17, Pal_ApplyPictureHalfPalette},
               {35, Pal_ApplyPictureHalfPalette}, {26, Pal_ApplyPicturePalette2},   {8, Pal_ApplySelectPalette},
               {9, Pal_ApplySelectPalette},       {31, Pal_ApplyLogoFadePalette},   {11, nullptr},
               {0, nullptr},                      {33, nullptr},                    {36, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(App_ModePalette(c.mode), c.palette) << c.mode;
  App_FrameStep();  // the start-up pass
  // The panorama position from plane 8's scroll, divisions truncating.
  struct Pos {
    uint16_t width;
    int32_t x, y;
    int32_t px, py;
  } positions[] = {
      {640, 0x10000, 0, 2, -93},       {640, -0x18000, 27306 * 3, -3, -96},
      {640, 0x7FFF, -27305, 0, -93},   {320, 0x10000, 54612, 1, -47},
      {320, -0x1FFFF, -54612 * 2, -1, -44},
  };
  SetRam32(wram::kMainMode, 11);
  for (const Pos& p : positions) {
    g_DisplayWidth = p.width;
    Wr32(SclRegisterImage + kSclPlane8ScrollX, static_cast<uint32_t>(p.x));
    Wr32(SclRegisterImage + kSclPlane8ScrollY, static_cast<uint32_t>(p.y));
    rec_.clear();
    const uint32_t before = g_BackdropTrace.calls;
    App_FrameStep();
    ASSERT_EQ(g_BackdropTrace.calls, before + 1);
    EXPECT_EQ(g_BackdropTrace.heading, p.px) << p.x;
    EXPECT_EQ(g_BackdropTrace.pitch, p.py) << p.y;
  }
  // The team-battle menus draw their own backdrop instead.
  g_PcSubMode = 2;
  rec_.clear();
  const uint32_t before = g_BackdropTrace.calls;
  App_FrameStep();
  EXPECT_TRUE(rec_.names().empty());  // the team battle's own backdrop, built
  EXPECT_EQ(g_BackdropTrace.calls, before);
  EXPECT_EQ(rec_.count("Pal_ApplyGamePalette"), 0);
  g_PcSubMode = 0;
  // Main mode 2 loads the title picture every frame.
  SetRam32(wram::kMainMode, 2);
  log_.clear();
  App_FrameStep();
  EXPECT_TRUE(opened("title_eg.bmp"));
}

TEST_F(ShellTest, AFrameWhoseBackBufferCannotBeLockedRunsNoPass) {
  start();
  App_FrameStep();
  ASSERT_EQ(g_passes, 1);
  plat::injectFailure("IDirectDrawSurface::Lock", 1);
  App_FrameStep();
  EXPECT_EQ(g_passes, 1);
  EXPECT_EQ(g_Pacing.frameCounter, 1u);
  App_FrameStep();  // the next frame locks again
  EXPECT_EQ(g_passes, 2);
  EXPECT_EQ(g_Pacing.frameCounter, 2u);
}

TEST_F(ShellTest, RedrawFlagClearsBothBuffers) {
  start();
  g_BackdropRedraw = 1;
  g_PanoramaHold = 1;
  App_FrameStep();
  EXPECT_EQ(plat::ddraw::testing::flipCount(), 1u);  // both buffers cleared: fill, flip, fill
  EXPECT_EQ(g_BackdropRedraw, 0u);
  EXPECT_EQ(g_PanoramaHold, 0u);
  App_FrameStep();
  EXPECT_EQ(plat::ddraw::testing::flipCount(), 1u);
}

TEST_F(ShellTest, PresentFlipsOnlyDrawnFramesWhilePresenting) {
  start();
  g_AppActive = 1;
  // The first frame is never drawn; nothing is flipped before presenting starts.
  for (int i = 0; i < 3; ++i) App_RunFrame();
  EXPECT_EQ(plat::ddraw::testing::flipCount(), 0u);
  EXPECT_EQ(g_passes, 3);
  g_PresentEnabled = 1;
  for (int i = 0; i < 3; ++i) App_RunFrame();
  EXPECT_EQ(plat::ddraw::testing::flipCount(), 3u);
  // Inactive: no frame runs and the game stands still.
  g_AppActive = 0;
  EXPECT_EQ(App_FrameGate(), 1);
  EXPECT_EQ(g_passes, 6);
  EXPECT_EQ(plat::ddraw::testing::flipCount(), 3u);
}

TEST_F(ShellTest, LostSurfacesAreRestoredBeforeTheFrame) {
  start();
  g_AppActive = 1;
  g_PresentEnabled = 1;
  App_RunFrame();
  App_RunFrame();
  ASSERT_EQ(plat::ddraw::testing::flipCount(), 1u);
  plat::injectFailure("IDirectDrawSurface::Lost", 1);  // every surface of the display is lost
  App_RunFrame();
  EXPECT_EQ(g_PrimarySurface->IsLost(), plat::ddraw::DD_OK);
  EXPECT_EQ(g_BackSurface->IsLost(), plat::ddraw::DD_OK);
  EXPECT_EQ(g_passes, 3);  // the frame ran on the restored surfaces
  EXPECT_EQ(plat::ddraw::testing::flipCount(), 2u);
}

TEST_F(ShellTest, DisplayErrorSkipsOneFrameThenClosesTheWindow) {
  start();
  g_AppActive = 1;
  g_RunFrames = 1;
  App_RunFrame();
  ASSERT_EQ(g_passes, 1);
  plat::injectFailure("IDirectDraw::SetDisplayMode", 1);
  App_WndProc(g_MainWindow, WM_PAINT, 0, 0);
  ASSERT_EQ(g_DisplayErrorState, 1u);
  ASSERT_EQ(g_DirectDraw, nullptr);
  rec_.clear();
  App_RunFrame();  // skipped
  EXPECT_EQ(g_DisplayErrorState, 2u);
  EXPECT_TRUE(rec_.calls().empty());
  EXPECT_NE(g_MainWindow, nullptr);
  App_RunFrame();  // the window goes
  EXPECT_EQ(g_MainWindow, nullptr);
  EXPECT_EQ(g_RunFrames, 0);
  EXPECT_EQ(g_passes, 1);
  EXPECT_TRUE(log_.of("msgbox").empty());
}

TEST_F(ShellTest, AStoppedGameSideClosesTheWindow) {
  start();
  g_AppActive = 1;
  App_RunFrame();
  g_TaskTable = &kOneRow;
  g_modes[0] = [] { Cpu_Push(1); };
  App_RunFrame();
  EXPECT_TRUE(Main_Halted());
  EXPECT_EQ(g_MainWindow, nullptr);
}

}  // namespace
}  // namespace arena
