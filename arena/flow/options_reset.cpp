// The option defaults of a fresh save record (a file of its own: see save_reset.cpp).
#include "arena/flow/options.h"
#include "arena/flow/options_mode.h"

namespace arena {

void Opt_ResetDefaults() {
  Opt_SetDefaults();
  Opt_ApplyTables();
}

}  // namespace arena
