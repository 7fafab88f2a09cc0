// The routines the save layer calls when it builds a fresh record or meets a
// broken save file. Each stands in a file of its own, so that a program that
// brings its own (the save layer's tests) links without the screens.
#include "arena/data/save.h"
#include "arena/flow/options.h"
#include "arena/flow/options_mode.h"
#include "arena/flow/ranking.h"
#include "arena/flow/save_error.h"
#include "arena/flow/screens_words.h"
#include "arena/machine/mainloop.h"
#include "arena/shell/state.h"

namespace arena {

void _BUP_error() {
  App_DebugPrint("_BUP_error\n");
  MAIN_MODE = mainmode::kStartUp;
  g_BupRestarted = 1;
  Bup_Recreate();
  Main_JumpToRecovery(kExitSaveError);
}

}  // namespace arena
