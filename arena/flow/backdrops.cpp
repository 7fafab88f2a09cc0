/*
 * Two switches on the main mode work around each frame: one picks the backdrop to draw, the other
 * raises g_BackdropRedraw while a screen is new. Screens that need several clears use counters in
 * g_Redraw, which an entering mode or sub-mode sets to zero and the following one counts up. The
 * previous frame's main mode is kept there too, so the decision relies on running once per frame.
 * Picture loads are tied to the mode as well, through a pending flag and the logo state.
 */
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
  // `limit` has to be above `frames`. With 5 and 6, calls one to five return true, the sixth
  // brings the counter to 6 and returns false, and it rests there. A limit of 5 would hold it at 5
  // and return true without end.
  if (counter < limit) ++counter;
  return counter <= frames;
}

// The rule of main mode 12: clear on the frame after a replay (which also starts
// the name entry's count again) or after the name entry.
bool AfterReplayOrEntry() {
  // lastMainMode is still the previous frame's mode here, because Pcov_DecideRedraw stores the
  // current one only after its switch.
  if (g_Redraw.lastMainMode == mainmode::kReplayScene) g_Redraw.nameEntry = 0;
  return g_Redraw.lastMainMode == mainmode::kReplayScene || g_Redraw.lastMainMode == mainmode::kRankEntryEnter;
}

}  // namespace

void Pcov_DrawBackdrop(int32_t heading, int32_t pitch) {
  g_BackdropTrace = {g_BackdropTrace.calls + 1, heading, pitch};
  const uint32_t mode = Mode();
  if (mode == mainmode::kSelectEnter) {
    // This stands before the g_DrawThisFrame test, so the load also happens on a frame that is not
    // drawn. It runs once per stay in this mode: the flag drops here, and a frame in any other
    // mode raises it again.
    if (g_SelectPicturesPending) {
      Bmp_LoadSelectPictures();
      g_SelectPicturesPending = 0;
    }
  } else {
    g_SelectPicturesPending = 1;
  }
  if (!g_DrawThisFrame) return;
  switch (mode) {
    case mainmode::kTitle:
    case mainmode::kModeSelect:
    case mainmode::kCreditWait37:
    case mainmode::kCreditWait39:
    case mainmode::kCreditWait41:
      Bkd_ShowPicture();
      break;
    case mainmode::kEnding:
    case mainmode::kMatch:
      if (Sub() != 0) {
        Bkd_DrawPanorama(heading, pitch);
      } else {
        Bkd_ClearScreen();
      }
      break;
    case mainmode::kEndOfGame:
    case mainmode::kRankDisplay:
      Bkd_DrawPanorama(heading, pitch);
      break;
    case mainmode::kSelectEnter:
      break;
    case mainmode::kSelect:
      if (g_PcSubMode == 3) {
        Bkd_ClearScreen();
      } else {
        Bkd_ShowSelectPicture();
        // Layouts 1 and 2 open window 0 or window 1, and 3 opens both. The windows come after the
        // picture, which would otherwise cover them.
        const int32_t layout = g_SelBackdropLayout;
        if (layout == 1 || layout == 3) Bkd_DrawPanoramaWindow(heading, pitch, 0);
        if (layout == 2 || layout == 3) Bkd_DrawPanoramaWindow(heading, pitch, 1);
      }
      break;
    case mainmode::kOptions:
    case mainmode::kOptions2:
      // While a request is set, the frame goes to the loader and the picture is not shown.
      if (g_PictureRequest != 0) {
        Bmp_LoadRequestedPicture();
      } else {
        Bkd_ShowPicture();
      }
      break;
    case mainmode::kDanEnter:
      Bmp_LoadDanScreen();
      break;
    case mainmode::kDan:
      Bkd_ShowPicture2();
      break;
    case mainmode::kOpeningEnter:
      g_LogoState = 0;
      Bkd_ClearScreen();
      break;
    case mainmode::kOpeningUnpack:
      Bmp_LoadMakerLogo();
      Bkd_ClearScreen();
      break;
    case mainmode::kOpeningFade:
      // From state 1, three drawn frames show only the background, moving the state through 2 and
      // 3 to 0, and the second of them loads the new logo. From the fourth on, state 0 shows it.
      // Frames that are not drawn return earlier and do not advance the sequence.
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
    case mainmode::kStartUp:
    case mainmode::kTitleEnter:
    case mainmode::kTitleSetup:
    case mainmode::kGameStart:
    case mainmode::kEndingEnter:
    case mainmode::kMatchSetup:
    case mainmode::kReplaySceneEnter:
    case mainmode::kEnterMatch:
    case mainmode::kDanEnter:
    case mainmode::kOpeningEnter:
    case mainmode::kRankDisplayEnter:
      clear = true;
      if (mode == mainmode::kRankDisplayEnter) g_Redraw.ranking = 0;
      break;
    case mainmode::kEnding:
      clear = sub == 0;
      break;
    case mainmode::kSelectEnter:
      // Held at zero for as long as this mode lasts, so the count in kSelect starts at its first
      // frame.
      g_Redraw.select = 0;
      clear = true;
      break;
    case mainmode::kSelect:
      clear = Within(g_Redraw.select, 5, 6);
      break;
    case mainmode::kMatch:
      switch (sub) {
        case 0:
        case 1:
          clear = true;
          break;
        case 2:
          // Sub-modes 2, 10 and 12 each restart the counter that the next sub-mode, 3, 11 or 13,
          // counts up.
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
    case mainmode::kAfterMatch:
      clear = AfterReplayOrEntry();
      break;
    case mainmode::kEndOfGame:
      clear = g_Redraw.lastMainMode == mainmode::kRankEntryEnter;
      break;
    case mainmode::kRankEntryEnter:
      // This counter is not restarted on entering the mode. AfterReplayOrEntry does that, on the
      // frame after a replay scene.
      clear = Within(g_Redraw.nameEntry, 4, 5);
      break;
    case mainmode::kOptionsEnter:
      g_Redraw.options = 0;
      clear = true;
      break;
    case mainmode::kOptions:
      clear = Within(g_Redraw.options, 2, 3);
      break;
    case mainmode::kOpeningUnpack:
      g_Redraw.logos = 0;
      clear = true;
      break;
    case mainmode::kOpeningFade:
      clear = Within(g_Redraw.logos, 2, 3);
      break;
    case mainmode::kRankDisplay:
      clear = Within(g_Redraw.ranking, 3, 4);
      break;
    default:
      break;
  }
  // The request is only ever raised here, so one already set stays set when this frame asks for no
  // clear.
  if (clear) g_BackdropRedraw = 1;
  g_Redraw.lastMainMode = mode;
  // The older sub-mode has to be moved along before lastSubMode is overwritten, or both fields
  // would hold the current one.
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
