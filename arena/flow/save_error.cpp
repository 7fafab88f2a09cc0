// The save-memory failure path and the save-error screen.
#include "arena/flow/save_error.h"

#include "arena/data/decomp.h"
#include "arena/data/save.h"
#include "arena/display/planes/text_cells.h"
#include "arena/display/sprites/sprites.h"
#include "arena/flow/options_mode.h"
#include "arena/flow/screen.h"
#include "arena/flow/screens_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/vblank.h"
#include "arena/machine/video_memory.h"
#include "arena/shell/state.h"

namespace arena {

const uint32_t SaveErrorPictures[4] = {0x16B4, 0x16B4, 0x1448, 0x2058};
const uint32_t SaveErrorPictureCells[4] = {0, 0, 0xA00, 0xA00};


void BUP_err_init() {
  App_DebugPrint("BUP_err_init\n");
  // A clean menu map in the menu colours (the start-up's plate is still on it).
  Screen_BlankPlaneMem10000();
  for (int i = 0; i < 256; ++i) SetColourEntry(256 + i, OptMenuPalette[i]);
  Opt_LoadMenuGraphics();
  Opt_LoadTextColoursFrom(OptScreenTextColours);
  Opt_Unpack(0x5E1F, PlaneMemory + 0x51840);
  Cpu.r[4] = Addr(PlaneMemory + 0x10000);
  Cpu.r[5] = 0;
  Cell_SetMap();
  g_BupRestarted = 1;
  const uint32_t kind = (g_BupErrorKind / 4) & 3;
  Opt_CopyVsBlock(SaveErrorPictures[kind], SaveErrorPictureCells[kind], 0x200000, 0xCC2);
  MAIN_MODE = mainmode::kSaveErrorControl;
  g_DisplayRequest.bits |= 0x40000000;
  // The screen comes at start-up, before the opening has first turned the
  // presentation of frames on: without this the message would never be seen.
  g_PresentEnabled = 1;
}

void BUP_err_ctrl() {
  App_DebugPrint("BUP_err_ctrl\n");
  BUP_err_wait();
}

void BUP_err_wait() {
  App_DebugPrint("BUP_err_wait\n");
  BUP_err_exit();
}

void BUP_err_exit() {
  App_DebugPrint("BUP_err_exit\n");
  g_BlinkCounter = static_cast<uint8_t>(g_BlinkCounter - 1);
  Cpu.r[4] = Addr("PRESS  BUTTON");
  Cpu.r[5] = (24 * 64 + 18) * 4;
  Cpu.r[6] = (g_BlinkCounter & 0x10) == 0 ? 0x300000 : 0x200000;
  Cell_PrintString();
  if (!Screens_Pressed(0, 0xF70)) return;
  const uint32_t kind = (g_BupErrorKind / 4) & 3;
  if (kind >= 2) Bup_Recreate();
  g_BupUsable = 0;
  g_BupRestarted = 1;
  MAIN_MODE = mainmode::kStartUp;
  g_DisplayRequest.scaleX = 0x23333;
  g_DisplayRequest.bits |= 0x80002001;
  Spr_EndFrame();
}

}  // namespace arena
