#include "lorvantis/game/system.h"

#include "content/lorvantis/game_tables.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/display.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/screen_hooks.h"
#include "lorvantis/front/services.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/options.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/sound.h"
#include "lorvantis/game/statehash.h"
#include "lorvantis/game/title.h"
#include "lorvantis/game/training.h"

namespace lorv {

int32_t g_ModeTimer = 0;
uint8_t g_LogoSkip = 0;
uint16_t g_LogoPattern = 0;
int16_t g_LogoFade = 0;

namespace {

constexpr uint16_t kStartButton = 0x0800;
constexpr uint16_t kResetHeld = 0x0700;  // A, C and B
constexpr uint32_t kSoundUnlock = 0xA01112FF;

const SysHandler kHandlers[kSystemModeSlots] = {
    nullptr,               // 0 idle
    Sys_Boot,              // 1
    nullptr,               // 2
    Sys_LogoSetup,         // 3
    Sys_LogoFrame,         // 4
    Sys_StartScreenSetup,  // 5
    Ttl_StartFrame,        // 6
    Sys_AttractSetup,      // 7
    Sys_AttractStep,       // 8
    Sys_GameSetup,         // 9
    Sys_GameStep,          // 10
    Sys_TrainingSetup,     // 11
    Trn_Dispatch,          // 12
    Opm_Setup,             // 13
    Opm_Step,              // 14
    nullptr,               // 15
    Sys_WaitLoadList,      // 16
    Sys_OpeningMovie,      // 17
    nullptr,               // 18
};

// `patrol`: the start screen, attract, game and training go back to the start screen.
const SysHandler kResets[kSystemModeSlots] = {
    nullptr,          nullptr,          nullptr,          nullptr,          nullptr,
    Sys_ResetToStart, Sys_ResetToStart, Sys_ResetToStart, Sys_ResetToStart, Sys_ResetToStart,
    Sys_ResetToStart, Sys_ResetToStart, Sys_ResetToStart, nullptr,          nullptr,
    nullptr,          nullptr,          nullptr,          nullptr,
};
// `patrolnv`: the buttons are taken without effect on the start screen, and the
// options screen is left too.
const SysHandler kResetsNv[kSystemModeSlots] = {
    nullptr,          nullptr,          nullptr,          nullptr,          nullptr,
    Sys_ResetNothing, Sys_ResetNothing, Sys_ResetToStart, Sys_ResetToStart, Sys_ResetToStart,
    Sys_ResetToStart, Sys_ResetToStart, Sys_ResetToStart, Sys_ResetToStart, Sys_ResetToStart,
    nullptr,          nullptr,          nullptr,          nullptr,
};

// A mode of 19 or more names no slot in either table.
SysHandler slotOf(const SysHandler* table) {
  const unsigned index = g_SystemMode & 0xFF;
  return index < kSystemModeSlots ? table[index] : nullptr;
}

// The logo's picture files are read into the two picture file buffers and drawn into
// the picture surfaces from there.
void loadLogoPictures() {
  Ldr_ReadDataFile("ZELK.BMP", g_PictureFileBuffers[0]);
  if (g_BuildServices.loadPictureA) g_BuildServices.loadPictureA(g_PictureFileBuffers[0], 0, 160);
  Ldr_ReadDataFile("KR7.BMP", g_PictureFileBuffers[1]);
  if (g_BuildServices.loadPictureB) g_BuildServices.loadPictureB(g_PictureFileBuffers[1], 0, 160);
}

}  // namespace

const SysHandler* Sys_HandlerTable() { return kHandlers; }
const SysHandler* Sys_ResetTable() { return g_GameBuild == kBuildPatrolNv ? kResetsNv : kResets; }

namespace {
void dispatch() {
  SysHandler handler = slotOf(kHandlers);
  if (!handler) {
    g_SystemMode = kSysIdle;
    g_GameMode = 0;
    return;
  }
  if (Sys_SoftResetTest()) return;
  handler();
}
}  // namespace

void Sys_Dispatch() {
  dispatch();
  // The window's pause request is taken by a playing player's pause test. With no
  // player playing (the attract, the menus, the continue, game over) nobody takes it,
  // and a request left waiting would pause the next game on its first frame of play.
  if (!Plr_IsPlaying(&g_Player1) && !Plr_IsPlaying(&g_Player2)) g_PauseRequest = 0;
  // The state this step reached, for runs that compare two programs step by step.
  Gm_LogStateHash();
}

void Sys_SoftReset() {
  g_ScreenFilter = 0;
  g_PauseLatch = 0;
  if (SysHandler reset = slotOf(Sys_ResetTable())) reset();
}

SysHandler Sys_ResetButtons(const GunContext* c) {
  if ((c->pressed & kStartButton) && (c->held & kResetHeld) == kResetHeld) return slotOf(Sys_ResetTable());
  return nullptr;
}

SysHandler Sys_SoftResetTest() {
  if (Ldr_ListRunning()) return nullptr;
  SysHandler reset = Sys_ResetButtons(&g_GunContexts[0]);
  if (!reset) reset = Sys_ResetButtons(&g_GunContexts[1]);
  if (reset) reset();
  return reset;
}

void Sys_ResetNothing() {}

void Sys_ResetToStart() {
  Music_Pause();
  Wave_Request(kSoundStopAll);
  Wave_Request(kSoundPauseLeave);
  Bgp_SetLightBase(0, 0, 0);
  g_Player1.state = kPlayerNotPlaying;
  g_Player2.state = kPlayerNotPlaying;
  g_SystemMode = kSysStartSetup;
  Tcell_ClearMap();
  Dbg_ClearScreen();
  Vreg_SetWindow(0, 0, 352, 240);
  Vreg_SetPlaneEnable(0x80000);
  Dd_Blank();
  P3d_EndFrame();
  if (g_GameBuild == kBuildPatrolNv) {
    // The NV1 build's title is a plane of cells: its display goes off, the cells are
    // read and set up, and the mouse is let go.
    if (g_BuildServices.displayOff) g_BuildServices.displayOff();
    Ldr_TitleCells();
    Bgp_SetupTitlePlane();
    if (g_BuildServices.clipMouse) g_BuildServices.clipMouse(0);
    return;
  }
  Ldr_TitleCells();
  Bgp_ShowTitlePicture();
  Bgp_SetupTitlePlane();
}

void Sys_Boot() {
  Ldr_StartList(kLoadListBoot);
  g_SavedSystemMode = kSysLogoSetup;
  g_SystemMode = kSysWaitLoadList;
}

void Sys_WaitLoadList() {
  Ldr_StepList();
  if (!Ldr_ListRunning()) g_SystemMode = g_SavedSystemMode;
}

void Sys_StartScreenSetup() {
  g_SystemMode = kSysStart;
  g_GameMode = 0;
  Ttl_StartSetup();
}

void Sys_AttractSetup() {
  g_SystemMode = kSysAttract;
  g_GameMode = 0;
  Att_AttractSetup();
}

void Sys_GameSetup() {
  g_SystemMode = kSysGame;
  g_GameMode = 0;
}

void Sys_TrainingSetup() {
  g_SystemMode = kSysTraining;
  g_GameMode = 0;
}

// --- Maker logo ----------------------------------------------------------------------------

void Sys_PauseMusicKeepLoop() {
  if (g_ScreenSetupHooks.musicPauseKeepLoop) {
    g_ScreenSetupHooks.musicPauseKeepLoop();
  } else {
    Music_Pause();
  }
}

void Sys_LogoSetup() {
  g_SystemMode = kSysLogo;
  Dbg_ClearScreen();
  Tcell_ClearMap();
  Vreg_SetColorOffset(0, 0, 0);
  g_ScreenFilter = 0;
  Dd_Blank();
  g_LogoSkip = 0;
  Sys_PauseMusicKeepLoop();
  Ldr_MakerLogo();
  Vreg_SetBackColor(nullptr, 0xF7BD);
  if (const void* page = g_DisplayRegisters.plane[1].mapPages[0]) Bgp_ClearMapPage(const_cast<void*>(page), 0x2000);
  // A build that shows the logo as a cell plane takes both pictures from the maker-logo
  // file just read.
  if (g_ScreenSetupHooks.logoPictures) {
    g_ScreenSetupHooks.logoPictures();
  } else {
    loadLogoPictures();
  }
  g_PictureSelect = 0;
  Vreg_SetPlaneEnable(0x140002);
  Vreg_SetPlane1Scroll(0, 0);
  Vreg_SetPlane1Zoom(1.0f, 1.0f);
  Vreg_SetPlane3Scroll(512.0f, 0);
  // The game's plane numbers are the console's screen codes of Vreg_SetPriority.
  Vreg_SetPriority(3, 2);
  Vreg_SetColorOffset(-254, -254, -254);
  Vreg_SetColorOffsetEnable(0x22);
  Dd_DisplayOn();
  g_LogoFade = 0;
  g_LogoPattern = 0;
  g_ModeTimer = 0;
  g_GameRecord.gameScreenFlag = 1;
  Wave_LoadStageSet(1);
  Music_PlayTrack(2, 1);
}

void Sys_LogoFrame() {
  int32_t t = g_ModeTimer + 1;
  if (g_GunContexts[0].pressed & kStartButton) g_LogoSkip = 1;
  if (g_LogoSkip && t >= 34 && t <= 77) {
    t = 78;
    Vreg_SetPlane1Zoom(1.0f, 1.0f);
  } else if (g_LogoSkip && t >= 125 && t <= 153) {
    t = 154;
  }
  g_ModeTimer = t;
  // The picture's full-size flag of the logo screens is the platform's logo picture
  // flag: 1 copies the picture whole, 0 (the zoomed-out ends of the timeline) shows a
  // plain fill in this build.
  int32_t f = g_LogoFade;
  if (t < 2) {
    f = -255;
    g_LogoPictureFlag = 0;
    Vreg_SetPlane1Zoom(0.1f, 0.1f);
  } else if (t <= 31) {
    f = f + 17 > 255 ? 255 : f + 17;
  } else if (t == 32) {
    f = 255;
    g_LogoPictureFlag = 1;
    Vreg_SetPlane1Zoom(1.0f, 1.0f);
  } else if (t <= 47) {
    f = f - 17 < 0 ? 0 : f - 17;
  } else if (t <= 92) {
    f = 0;
  } else if (t <= 107) {
    f = f + 17 > 255 ? 255 : f + 17;
  } else if (t == 108) {
    g_PictureSelect = 1;
    Vreg_SetPlane1Scroll(0, 256.0f);
    // The second picture's colours, from the maker-logo file in the screen buffer.
    Bgp_LoadColors(g_ScreenDataBuffer + 20960, 512, 256);
  } else if (t <= 123) {
    f = f - 17 < 0 ? 0 : f - 17;
  } else if (t <= 168) {
    f = 0;
  } else if (t <= 183) {
    f = f + 17 > 255 ? 255 : f + 17;
  } else if (t == 184) {
    f = 255;
    g_LogoPictureFlag = 0;
    Vreg_SetPlane1Zoom(0.1f, 0.1f);
  } else if (t <= 214) {
    f = f - 17 < -255 ? -255 : f - 17;
  } else {
    f = 0;
    g_SystemMode = kSysAttractSetup;
    Vreg_SetPriority(3, 7);
    Vreg_SetPlane3Scroll(0, 0);
    // The NV1 build keeps plane 3's scroll apart from plane 2's: the logo moved plane 2
    // (its flash page out of view) and puts it back.
    if (g_GameBuild == kBuildPatrolNv) Vreg_SetPlane2Scroll(0, 0);
    Vreg_SetPlaneEnable(0x60000);
    Vreg_SetBackColor(nullptr, 0x8000);
    Vreg_SetPlane1Zoom(1.0f, 1.0f);
  }
  g_LogoFade = static_cast<int16_t>(f);
  Vreg_SetColorOffset(g_LogoFade, g_LogoFade, g_LogoFade);
  Sys_LogoGunTest(&g_GunContexts[0]);
  Sys_LogoGunTest(&g_GunContexts[1]);
}

int32_t Sys_LogoInputCode(GunContext* c) {
  if (c->deviceKind == kKindLightGun) {
    if (!c->shot) return -1;
    const int32_t x = c->aimX + c->calibrationX, y = c->aimY + c->calibrationY;
    if (x > -100 && x < 100) return y > 65 ? 1 : 0;
    if (y > -65 && y < 65) {
      if (x < -100) return 2;
      if (x > 100) return 3;
    }
    return 0;
  }
  if (!(c->held & c->reloadMask)) return -1;
  switch (c->pressed) {
    case 0x1000: return 0;
    case 0x2000: return 1;
    case 0x4000: return 2;
    case 0x8000: return 3;
    default: return -1;
  }
}

void Sys_LogoGunTest(GunContext* c) {
  c->sightShown = 1;
  if (c->aimHandler) c->aimHandler(c);
  Osd_HideSight(c);
  const int32_t code = Sys_LogoInputCode(c);
  if (code >= 0) Sys_LogoPatternStep(code);
}

void Sys_LogoPatternStep(int32_t code) {
  int8_t level = static_cast<int8_t>(g_SaveFlags.rankingLevel);
  if (level < 0) {
    level = 0;
    g_SaveFlags.rankingLevel = 0;
  }
  if (level > 1) return;
  const content::lorvantis::LogoPatterns& patterns = *content::lorvantis::g_LogoPatterns;
  g_LogoPattern = static_cast<uint16_t>(g_LogoPattern | code);
  const bool match = level == 0 ? (g_LogoPattern & 0xFF) == patterns.fourCodes : g_LogoPattern == patterns.eightCodes;
  if (match) {
    g_SaveFlags.rankingLevel = static_cast<uint8_t>(level + 1);
    Wave_Request(kSoundUnlock);
    g_LogoPattern = 0;
  }
  g_LogoPattern = static_cast<uint16_t>(g_LogoPattern << 2);
}

// --- Opening movie -----------------------------------------------------------------------------

void Sys_OpeningMovie() {
  constexpr int32_t kNormal = 64, kPlaying = 16, kEnded = 32;
  if (g_DisplayState != kPlaying && g_DisplayState != kEnded) {
    // A movie that cannot be opened or played is reported once by the build and
    // counts as ended, so that the next step goes on to the logo.
    Avi_StartOpening();
    return;
  }
  if (g_DisplayState == kEnded) {
    g_DisplayState = kNormal;
    g_MovieTurn = 0;
    g_SystemMode = kSysLogoSetup;
  }
}

// --- Debug text ---------------------------------------------------------------------------------

void Dbg_ClearScreen() {
  const int32_t columns = g_Projection.screenWidth / 8, rows = g_Projection.screenHeight / 8;
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t column = 0; column < columns; ++column) {
      Dbg_Locate(column, row);
      Dbg_Print(" ", 0);
    }
  }
}

}  // namespace lorv
