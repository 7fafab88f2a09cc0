// What the shared game and front end ask of the build (lorvantis/front/services.h and
// display.h), in `patrolnv`'s forms: the debug hooks write the debug page; the rest of
// what this build has no use for does nothing. The sound, music, movie and picture
// services are the NV1 build's own routines.
#include "lorvantis/front/display.h"
#include "lorvantis/front/services.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/dpage.h"
#include "lorvantis/nv1/shell.h"

namespace lorv {

// This build reads every file from the install folder ([Install] Mode is not read).
int32_t g_InstallFromCd = 0;

int32_t Host_MakeCdPath(const char*, char* out, int32_t, uint32_t outSize) {
  if (out && outSize) out[0] = 0;
  return 1;
}

void Frm_RestartDeadline() { g_FrameDeadline = Nv_ReadTimer(); }

// There is no display mode to rebuild, and the data files are 8-bit only.
void Setup_ApplyDisplayMode(int32_t, int32_t, int32_t) {}
void Soft_ConvertStageCells16() {}
void Soft_ConvertSky16() {}
void Soft_ConvertTextures16() {}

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
