// What the shared game and front end ask of the build (lorvantis/front/services.h and
// display.h), in `patrolnv`'s forms: the table of what its screens and shell do
// differently, and the debug hooks, which write the debug page. The sound, music and
// movie services are the NV1 build's own routines.
#include "lorvantis/front/display.h"
#include "lorvantis/front/services.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/dpage.h"
#include "lorvantis/nv1/frame.h"
#include "lorvantis/nv1/shell.h"

namespace lorv {

// This build reads every file from the install folder ([Install] Mode is not read).
int32_t g_InstallFromCd = 0;

namespace {
void restartFrameDeadline() { g_FrameDeadline = Nv_ReadTimer(); }
}  // namespace

// There are no picture surfaces (the screens show their pictures as cell planes and
// queued screen pictures), no display mode to rebuild, the data files are 8-bit only
// and nothing is read from a CD.
BuildServices g_BuildServices = {
    .loadPictureA = nullptr,
    .loadPictureB = nullptr,
    .applyDisplayMode = nullptr,
    .convertStageCells16 = nullptr,
    .convertSky16 = nullptr,
    .convertTextures16 = nullptr,
    .makeCdPath = nullptr,
    .restartFrameDeadline = restartFrameDeadline,
    .displayOff = Nv_DisplayOff,
    .clipMouse = Nv_ClipMouse,
};

// The NV1 renderers use colour RAM's 16-bit colours as they are: nothing maps them to
// an 8-bit palette.
uint8_t Soft_NearestTextColour(uint16_t) { return 0; }

// The game's debug hooks on the debug page.
void Dbg_PageInit() { Dpage_Clear(); }
void Dbg_Locate(int32_t column, int32_t row) {
  Dpage_Locate(static_cast<uint16_t>(column), static_cast<uint16_t>(row));
}
void Dbg_Print(const char* text, int32_t) { Dpage_PrintString(text); }
void Dbg_PrintNumber(int32_t value) { Dpage_PrintHex(static_cast<uint32_t>(value)); }

}  // namespace lorv
