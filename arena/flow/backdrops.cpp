#include "arena/flow/backdrops.h"

#include <cstring>

#include "arena/display/backdrop.h"
#include "arena/display/display.h"
#include "arena/flow/flow_words.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/state.h"

namespace arena {

uint32_t g_SelectPicturesPending = 1;
uint32_t g_LogoState = 0;
RedrawState g_Redraw = {};
BackdropTrace g_BackdropTrace = {};

namespace {

uint32_t Mode() { return Ram32(wram::kMainMode); }
uint32_t Sub() { return Ram32(wram::kSubMode); }

// Counts a frame (saturating at `limit`) and tells whether it is within the
// first `frames` frames.
bool Within(uint32_t& counter, uint32_t frames, uint32_t limit) {
  if (counter < limit) ++counter;
  return counter <= frames;
}

// The rule of main mode 12: clear on the frame after a replay (which also starts
// the name entry's count again) or after the name entry.
bool AfterReplayOrEntry() {
  if (g_Redraw.lastMainMode == 23) g_Redraw.nameEntry = 0;
  return g_Redraw.lastMainMode == 23 || g_Redraw.lastMainMode == 14;
}

}  // namespace

void Pcov_DrawBackdrop(int32_t heading, int32_t pitch) {
  g_BackdropTrace = {g_BackdropTrace.calls + 1, heading, pitch};
  const uint32_t mode = Mode();
  if (mode == 8) {
    if (g_SelectPicturesPending) {
      Bmp_LoadSelectPictures();
      g_SelectPicturesPending = 0;
    }
  } else {
    g_SelectPicturesPending = 1;
  }
  if (!g_DrawThisFrame) return;
  switch (mode) {
    case 3:
    case 5:
    case 37:
    case 39:
    case 41:
      Bkd_ShowPicture();
      break;
    case 7:
    case 11:
      if (Sub() != 0) {
        Bkd_DrawPanorama(heading, pitch);
      } else {
        Bkd_ClearScreen();
      }
      break;
    case 13:
    case 33:
      Bkd_DrawPanorama(heading, pitch);
      break;
    case 8:
      break;
    case 9:
      if (g_PcSubMode == 3) {
        Bkd_ClearScreen();
      } else {
        Bkd_ShowSelectPicture();
        const int32_t layout = g_SelBackdropLayout;
        if (layout == 1 || layout == 3) Bkd_DrawPanoramaWindow(heading, pitch, 0);
        if (layout == 2 || layout == 3) Bkd_DrawPanoramaWindow(heading, pitch, 1);
      }
      break;
    case 17:
    case 35:
      if (g_PictureRequest != 0) {
        Bmp_LoadRequestedPicture();
      } else {
        Bkd_ShowPicture();
      }
      break;
    case 25:
      Bmp_LoadDanScreen();
      break;
    case 26:
      Bkd_ShowPicture2();
      break;
    case 29:
      g_LogoState = 0;
      Bkd_ClearScreen();
      break;
    case 30:
      Bmp_LoadMakerLogo();
      Bkd_ClearScreen();
      break;
    case 31:
      switch (g_LogoState) {
        case 1:
          g_LogoState = 2;
          Bkd_FillLogoBackground();
          break;
        case 2:
          g_LogoState = 3;
          Bmp_LoadStudioLogo();
          Bkd_FillLogoBackground();
          break;
        case 3:
          g_LogoState = 0;
          Bkd_FillLogoBackground();
          break;
        default:
          Bkd_ShowLogo();
          break;
      }
      break;
    default:
      Bkd_ClearScreen();
      break;
  }
}

void Pcov_DecideRedraw() {
  const uint32_t mode = Mode();
  const uint32_t sub = Sub();
  bool clear = false;
  switch (mode) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 6:
    case 10:
    case 22:
    case 24:
    case 25:
    case 29:
    case 32:
      clear = true;
      if (mode == 32) g_Redraw.ranking = 0;
      break;
    case 7:
      clear = sub == 0;
      break;
    case 8:
      g_Redraw.select = 0;
      clear = true;
      break;
    case 9:
      clear = Within(g_Redraw.select, 5, 6);
      break;
    case 11:
      switch (sub) {
        case 0:
        case 1:
          clear = true;
          break;
        case 2:
          g_Redraw.matchStart = 0;
          clear = true;
          break;
        case 10:
          g_Redraw.replay = 0;
          clear = true;
          break;
        case 12:
          g_Redraw.result = 0;
          clear = true;
          break;
        case 3:
          clear = Within(g_Redraw.matchStart, 5, 6);
          break;
        case 11:
          clear = Within(g_Redraw.replay, 3, 4);
          break;
        case 13:
          clear = Within(g_Redraw.result, 5, 6);
          break;
        default:
          clear = AfterReplayOrEntry();
          break;
      }
      break;
    case 12:
      clear = AfterReplayOrEntry();
      break;
    case 13:
      clear = g_Redraw.lastMainMode == 14;
      break;
    case 14:
      clear = Within(g_Redraw.nameEntry, 4, 5);
      break;
    case 16:
      g_Redraw.options = 0;
      clear = true;
      break;
    case 17:
      clear = Within(g_Redraw.options, 2, 3);
      break;
    case 30:
      g_Redraw.logos = 0;
      clear = true;
      break;
    case 31:
      clear = Within(g_Redraw.logos, 2, 3);
      break;
    case 33:
      clear = Within(g_Redraw.ranking, 3, 4);
      break;
    default:
      break;
  }
  if (clear) g_BackdropRedraw = 1;
  g_Redraw.lastMainMode = mode;
  g_Redraw.subModeBefore = g_Redraw.lastSubMode;
  g_Redraw.lastSubMode = sub;
}

void Backdrops_ResetForTests() {
  g_SelectPicturesPending = 1;
  g_LogoState = 0;
  std::memset(&g_Redraw, 0, sizeof g_Redraw);
  g_BackdropTrace = {};
}

}  // namespace arena
