/*
 * Puts the platform layer and the game's global state at a known start around each shell test, so
 * that tests sharing a process do not see what earlier ones left. SetUp resets the platform layers
 * first, then points the registry and the current folder at temporary folders, and sets the
 * globals last through resetShell. TearDown shuts display and sound down while the platform is
 * still up and only then resets the layers. The helpers write start-up files, make the window and
 * turn logged message boxes into strings that can be compared.
 */
#include "tests/lorvantis/ddraw/shell_fixture.h"

#include <cstdlib>
#include <cstring>

#include "platform/dpctrl/testing.h"
#include "platform/dsound/testing.h"
#include "platform/mm/testing.h"
#include "lorvantis/ddraw/music.h"
#include "lorvantis/ddraw/netplay.h"
#include "lorvantis/ddraw/sound.h"
#include "lorvantis/game/system.h"

namespace lorvtest {

using namespace lorv;

// Assigns plain values and releases nothing, so a display that is still open has to be shut down
// before this runs; TearDown does that.
void resetShell() {
  g_IniJapanese = 0;
  g_InstallFromCd = 1;
  g_ShowFrameCounters = 0;
  g_CdDrive = -1;
  g_DisplayState = kDisplayNormal;
  g_AppActive = 1;
  g_LoopStarted = 0;
  g_PauseRequest = 0;
  g_MovieStopped = 0;
  // The aim is packed with y in the high 16 bits and x in the low 16, here the point 160, 120.
  g_MousePosition = (120u << 16) | 160u;
  g_MouseLeft = g_MouseRight = 0;
  Host_TakeMouseButtons();  // no press kept from an earlier test
  for (int r = 0; r < 2; ++r) {
    // For r = 0 this is 640 * 65536 / 320 * 2 = 262144, or 4 in 16.16 fixed point; for r = 1 it is
    // 131072, or 2.
    g_MouseScale[r][0] = (640 * 65536) / (r ? 640 : 320) * 2;
    g_MouseScale[r][1] = (480 * 65536) / (r ? 480 : 240) * 2;
    g_MouseScale[r][2] = r ? 320 : 160;
    g_MouseScale[r][3] = r ? 240 : 120;
  }
  g_SettingsScreenOpen = g_InfoPageOpen = g_DevicePageOpen = g_DisplayPageOpen = 0;
  std::memset(&g_MenuTexts, 0, sizeof g_MenuTexts);
  FontCharset = FontHeight = 0;
  std::memset(g_SightImages, 0, sizeof g_SightImages);
  g_GameWindow = nullptr;
  g_Screen = ScreenObjects{};
  std::memset(g_AvailableModes, 0, sizeof g_AvailableModes);
  std::memset(g_LivePalette, 0, sizeof g_LivePalette);
  g_FrameDeadline = 0;
  g_LateFrames = kLateFramesInitial;
  g_FrameCounters = FrameCounters{};
  g_SightTrailDrawn[0] = g_SightTrailDrawn[1] = 0;
  g_RenderHiRes = 1;
  g_DetailedBackground = 1;
  g_ColorDepth = 8;
  g_FrameCatchUp = 1;
  g_ScreenHiRes = 1;
  g_NetplayActive = 0;
  g_NetplayRole = 0;
  g_NetPauseRequest = 0;
  g_WaitShown = 0;
  g_DisplayOn = 0;
  g_PictureSelect = 0;
  std::memset(g_PictureStates, 0, sizeof g_PictureStates);
  g_PauseLatch = 0;
  g_SystemMode = kSysIdle;
  g_GameMode = 0;
  g_ScreenFilter = 0;
  g_LogoPictureFlag = 0;
  g_DeviceSettings.mouseSpeed = 1;
  // Drops the top bit, so the upper half of the table repeats the lower: 0x0001 and 0x8001 both
  // give 1.
  for (int i = 0; i < 65536; ++i) Colour16Table[i] = static_cast<uint16_t>(i & 0x7FFF);
  g_RasterTable = plat::dize::RasterTable{};
  g_CommandWalk = CommandWalk{};
  g_OverlayList.count = 0;
  std::memset(g_SightTrails, 0, sizeof g_SightTrails);
}

void ShellTest::SetUp() {
  plat::testing::resetPlatform();
  plat::ddraw::testing::reset();
  plat::dsound::testing::reset();
  lorv::g_WaveAvailable = 0;
  lorv::g_DirectSound = nullptr;
  lorv::g_PrimarySoundBuffer = nullptr;
  std::memset(lorv::g_WaveSlots, 0, sizeof lorv::g_WaveSlots);
  plat::dpctrl::testing::reset();
  plat::mm::testing::resetMci();
  g_CdOpen = 0;
  g_CdDevice = 0;
  g_CdTrack = 0;
  g_CdLoopMs = 0;
  g_CdTimer = 0;
  g_MovieDevice = g_MovieAliasDevice = 0;
  g_MovieWindow = nullptr;
  g_MovieSize = kMovieLarge;
  unsetenv("PLAT_NET_HOST");
  unsetenv("PLAT_NET_JOIN");
  // Routines of the platform side, traced in the same list by what they log.
  recorder_.recordLog(" netplay wait code=50001", "SendDirectPlayWaitMessage");
  recorder_.recordLog(" netplay destroy", "DestroyDirectPlay");
  recorder_.recordLog(" netplay init", "InitialDirectPlay");
  recorder_.recordLog(" sound create buffer=1 primary=1", "Wave_Init");
  recorder_.recordLog(" sound close", "Wave_Shutdown");
  plat::settings().registryFolder = registry_.path();
  // Tests name files without a folder, as in "MOVIE.AVI", and write them to dir_, so dir_ must be
  // the current folder.
  plat::win::SetCurrentDirectoryA(plat::win::WindowsPath(dir_.path()).c_str());
  resetFrontEnd();
  resetShell();
}

void ShellTest::TearDown() {
  // A test that destroyed its window has already released the display and left directDraw null, so
  // the shutdown is not run twice.
  if (g_Screen.directDraw) Dd_Shutdown();
  Wave_Shutdown();
  plat::dpctrl::testing::reset();
  plat::mm::testing::resetMci();
  plat::dsound::testing::reset();
  plat::ddraw::testing::reset();
  plat::testing::resetPlatform();
}

void ShellTest::writeDataSet() const {
  namespace cl = content::lorvantis;
  write("LORV.INI", cl::defaultIni());
  write("MENUS.TXT", cl::defaultMenus());
  write("S1P.BMP", cl::defaultSight(1));
  write("S2P.BMP", cl::defaultSight(2));
}

void ShellTest::makeWindow() {
  plat::win::HINSTANCE instance = plat::win::GetModuleHandleA(nullptr);
  ASSERT_NE(Host_RegisterClass(instance), 0);
  ASSERT_EQ(Host_CreateWindow(instance, plat::win::SW_SHOW), 1);
  plat::win::ShowWindow(g_GameWindow, plat::win::SW_SHOW);
}

std::vector<std::string> ShellTest::boxes() const {
  std::vector<std::string> out;
  for (const std::string& line : log_.of("msgbox")) {
    // Takes what stands between key=" and the next quote, so caption="File Error." gives File
    // Error. and an absent key gives an empty string.
    auto field = [&](const std::string& key) {
      size_t at = line.find(key + "=\"");
      if (at == std::string::npos) return std::string();
      at += key.size() + 2;
      return line.substr(at, line.find('"', at) - at);
    };
    out.push_back(field("caption") + "|" + field("text"));
  }
  return out;
}

}  // namespace lorvtest
