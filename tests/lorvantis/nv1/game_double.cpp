// `patrolnv` with the game and the NV1 neighbours replaced by test doubles, for the
// shell's end-to-end tests. The game's routines write a line to the platform log; each
// step takes the shell's pause request (the pause toggles) and raises player 1's
// sight. The neighbours that draw do so through the chip: the frame's clear as a
// filled quad, glyphs and the sight as textured quads, so that captured frames show
// the debug text and the sight. The stand-ins of the game's other routines log their
// first call ("double reached=<name>").
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lorvantis/front/display.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/services.h"
#include "lorvantis/game/save.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/draw.h"
#include "lorvantis/nv1/planes.h"
#include "lorvantis/nv1/rotation.h"
#include "lorvantis/nv1/sprite.h"
#include "lorvantis/nv1/media.h"
#include "lorvantis/nv1/shell.h"
#include "padsetup/setdialog.h"
#include "tests/lorvantis/support/game_stand_in.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

namespace lorv {

NvSaveExtras g_NvSaveExtras;

namespace {
uint32_t g_steps = 0;
}  // namespace

// --- The game -------------------------------------------------------------------------------------
void Sys_Dispatch() {
  if (g_steps == 0) {
    Dd_DisplayOn();
    g_DisplayRegisters.spritePriority = 4;
    plat::win::RECT r;
    plat::win::GetWindowRect(g_MainWindow, &r);
    plat::logf("double", "window=%d,%d,%d,%d full=%d menu=%d", int(r.left), int(r.top), int(r.right),
               int(r.bottom), int(g_FullScreen), plat::win::GetMenu(g_MainWindow) ? 1 : 0);
    // The Option popup's check marks as the player finds them.
    std::string marks;
    for (unsigned id :
         {kCmdSpriteHigh, kCmdSpriteLow, kCmdBackgroundHigh, kCmdBackgroundLow, kCmdMovieNormal, kCmdMovieDouble}) {
      const unsigned state = plat::win::GetMenuState(plat::win::GetMenu(g_MainWindow), id, plat::win::MF_BYCOMMAND);
      if (state != unsigned(-1) && (state & plat::win::MF_CHECKED)) marks += " " + std::to_string(id);
    }
    plat::logf("double", "checked:%s", marks.c_str());
  }
  ++g_steps;
  // The game's pause test: each request toggles the pause.
  if (g_PauseRequest) {
    g_PauseRequest = 0;
    g_PauseLatch = g_PauseLatch ? 0 : 4;
    plat::logf("double", "pause latch=%d step=%u", g_PauseLatch, g_steps);
  }
  g_SightRequests[0] = SightRequest{1, 168, 112};
}
void Sys_SoftReset() { plat::logf("double", "soft reset"); }
void Plr_ResetGameRecord() {}
void Ldr_Init() {}
void Sav_LoadAtBoot() {
  // The file's defaults.
  std::memcpy(g_NvSaveExtras.padSetup, &kDefaultPadSetup, sizeof kDefaultPadSetup);
  g_NvSaveExtras.spriteDetail = g_NvSaveExtras.backgroundDetail = 0;
  g_NvSaveExtras.movieSize = 8;
  // A file that keeps other display settings: "sprite,background,movie".
  if (const char* kept = std::getenv("LORV_DOUBLE_DISPLAY")) {
    unsigned sprite = 0, background = 0, movie = 8;
    if (std::sscanf(kept, "%u,%u,%u", &sprite, &background, &movie) == 3) {
      g_NvSaveExtras.spriteDetail = sprite;
      g_NvSaveExtras.backgroundDetail = background;
      g_NvSaveExtras.movieSize = movie;
    }
  }
  plat::logf("double", "save loaded");
}
void Sav_Write() { plat::logf("double", "save written steps=%u", g_steps); }
void Sav_KeepForNetplay() {}
void Sav_RestoreAfterNetplay() {}
void Sav_InitializeData() { plat::logf("double", "data initialized"); }
// The movie as the NV1 build starts it: the movie state and the 5 ms abort timer.
void Avi_StartOpening() {
  g_DisplayState = kNvDisplayMovie;
  plat::win::SetTimer(g_MainWindow, 3, 5, nullptr);
  plat::logf("double", "movie started");
}
void Avi_StopOpening() { plat::logf("double", "movie stopped"); }
void Ldr_ReadDataFile(const char* fileName, void*) {}
void Ldr_ReadFileAt(const char* fullPath, void*) {}
void Ldr_FixData() {}
int32_t Gm_AnyPlayerActive() { return 1; }
int32_t Gm_IsPausableState() { return 1; }
void Gm_StartEnding() { plat::logf("double", "ending started"); }

// --- The NV1 neighbours ---------------------------------------------------------------------------
namespace {

// Corners, full weights, the fine control word and the texels of a quad on subchannel
// `sub`, as the drawing primitives send them.
void texturedQuad(int32_t sub, const NvCorners corners, const NvImage& image) {
  int log2w = 0, log2h = 0;
  while ((1 << log2w) < image.width) ++log2w;
  while ((1 << log2h) < image.height) ++log2h;
  Nv_Reserve(sub, 28);
  for (uint32_t k = 0; k < 4; ++k) Nv_Write(sub, 0x310 + 4 * k, corners[k]);
  Nv_Write(sub, 0x380, 0x7FFF7FFF);
  Nv_Write(sub, 0x384, 0x7FFF7FFF);
  Nv_Write(sub, 0x304, 0x88880000u | uint32_t(log2w << 4) | uint32_t(log2h));
  const uint32_t words = uint32_t(image.width) * image.height / 2;
  for (uint32_t i = 0; i < words; i += 8) {
    Nv_Reserve(sub, 32);
    for (uint32_t k = 0; k < 8; ++k) {
      Nv_Write(sub, 0x400 + 4 * k, uint32_t(image.texels[2 * (i + k)]) | (uint32_t(image.texels[2 * (i + k) + 1]) << 16));
    }
  }
}

}  // namespace

void Nvd_ResetRasterMode() {}
void Nvd_SetRasterMode(int32_t, uint16_t) {}
void Nvd_ClearRect(int32_t width, int32_t height, uint16_t colour) {
  Nv_Reserve(4, 20);
  Nv_Write(4, 0x304, colour);
  Nv_Write(4, 0x310, Nv_Point(0, 0));
  Nv_Write(4, 0x314, Nv_Point(0, height));
  Nv_Write(4, 0x318, Nv_Point(width, 0));
  Nv_Write(4, 0x400, Nv_Point(width, height));
}
void Nvd_TexQuad(const NvCorners corners, const NvImage* image, int32_t) { texturedQuad(6, corners, *image); }
int32_t Nvc_RunCommandList(const void*, const void*, uint16_t, uint16_t, int32_t, const NvImage*) { return 0; }
void Nvs_InstallScreenSetups() {}
void Nvbg_DrawPlane1(int32_t, int32_t, uint16_t) {}
void Nvbg_DrawPlane2(int32_t, int32_t, uint16_t) {}
void Nvbg_DrawPlane3(int32_t, int32_t, uint16_t) {}
void Nvbg_DrawRotationPlane(int32_t, int32_t, uint16_t, int32_t) {}
void Nvbg_DrawPictures() {}
void Nvbg_ClearPictures() {}
void Nvbg_DrawSight(int32_t x, int32_t y, int32_t, int32_t width, int32_t height) {
  static uint16_t green[16 * 16];
  for (uint16_t& t : green) t = 0x83E0;
  const int32_t sx = x * width / 352, sy = y * height / 240;
  const NvCorners corners = {Nv_Point(sx, sy), Nv_Point(sx, sy + 16), Nv_Point(sx + 16, sy),
                             Nv_Point(sx + 16, sy + 16)};
  texturedQuad(6, corners, NvImage{16, 16, green});
}
int32_t Wout_Open(plat::win::HWND) { return 1; }
void Wout_Close() { plat::logf("double", "wave closed"); }
void Wout_HeaderDone(plat::win::WPARAM, plat::win::LPARAM) {}
int32_t g_MoviePaused = 0;
uint16_t g_PictureSelect = 0;
void Avi_PauseMovie() {}
int32_t Avi_Play(plat::win::HWND, int32_t) { return 0; }
int32_t Avi_Close(plat::win::HWND) {
  plat::logf("double", "movie closed");
  return 0;
}
void Avi_CenterMovieWindow(plat::win::HWND, int32_t width, int32_t height) {
  plat::logf("double", "movie window %dx%d", int(width), int(height));
}
int32_t Music_Close() { return 0; }
void Wave_Play(int32_t) {}
void Wave_Stop(int32_t) {}
void Wave_StopAll() {}
int32_t Wave_LoadStageSet(int32_t) { return 1; }
int32_t Music_PlayTrack(uint8_t, int16_t) { return 0; }
int32_t Music_Pause() { return 0; }
void Music_Replay() {}
void Music_Open() {}
void Music_PauseKeepTimer() {}
void Music_PlayCurrent() {}

}  // namespace lorv

extern "C" int32_t SetDialog(plat::win::HINSTANCE, plat::win::HWND, uint32_t availability, padsetup::PadSetupRecord*,
                             padsetup::GamepadPollFn poll) {
  plat::logf("double", "device settings availability=0x%X poll=%d", unsigned(availability), poll ? 1 : 0);
  return 1;
}

int WinMain(plat::win::HINSTANCE instance, plat::win::HINSTANCE previous, char* commandLine, int show) {
  lorvtest::logStandInsReached();
  return lorv::Shell_WinMain(instance, previous, commandLine, show);
}
