// Every global of the game side back to its start value, for tests and the fuzz
// targets that run the game side over and over in one process.
#include "arena/app/app.h"
#include "arena/app/commands.h"
#include "arena/app/startup.h"
#include "arena/display/backdrop.h"
#include "arena/display/display.h"
#include "arena/display/overlay/overlay.h"
#include "arena/display/planes/scl.h"
#include "arena/display/sprites/chars.h"
#include "arena/display/sprites/gfx2d.h"
#include "arena/display/sprites/sprites.h"
#include "arena/flow/backdrops.h"
#include "arena/flow/camera.h"
#include "arena/flow/captions.h"
#include "arena/flow/hud.h"
#include "arena/flow/overlays.h"
#include "arena/flow/pc_cells.h"
#include "arena/flow/play_clock.h"
#include "arena/flow/team_match.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/machine/video_memory.h"
#include "arena/shell/cdaudio.h"
#include "arena/shell/glue.h"
#include "arena/shell/input.h"
#include "arena/shell/settings.h"
#include "arena/shell/sound.h"
#include "content/arena/glyphs.h"
#include "content/arena/pc_overlay_art.h"
#include "content/arena/writers.h"

namespace arena {

// Each module clears its own state, so a new global on the game side needs its reset reached from
// here, or one run's value leaks into the next. The tables are filled first, as App_WinMain does
// at a real start.
void App_ResetAllForTests() {
  App_RegisterTables();
  Cpu_ResetForTests();
  Pads_ResetForTests();
  VideoMemory_ResetForTests();
  Vbl_ResetForTests();
  Glue_ResetForTests();
  Main_ResetForTests();
  Cfg_ResetForTests();
  Disp_ResetForTests();
  // Covers only the shell's state words; the other modules have their own calls.
  App_ResetForTests();
  Spr_ResetForTests();
  Gfx_ResetForTests();
  Chr_ResetForTests();
  Input_ResetForTests();
  Commands_ResetForTests();
  Ovl_ResetForTests();
  content::arena::restoreBuiltinGlyphs();
  Snd_ResetForTests();
  Cd_ResetForTests();
  Bkd_ResetForTests();
  Cam_ResetForTests();
  Clock_ResetForTests();
  Hud_ResetForTests();
  Captions_ResetForTests();
  Team_ResetMatchForTests();
  Cells_ResetForTests();
  Overlays_ResetForTests();
  Backdrops_ResetForTests();
  content::arena::restoreOverlayArt();
  // A fixed seed lets repeated runs start from the same random state.
  g_RandomSeed = 0;
  // Must stay after Cpu_ResetForTests, which resets the registers. App_FrameStep sets both stacks
  // in the same way before a game pass, so tests can call game routines directly without running a
  // frame.
  Cpu.r[15] = Addr(WorkRam + kMainStackTop);
  Cpu_SlaveStackInit();
}

}  // namespace arena
