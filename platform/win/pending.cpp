/*
 * Passes a reached placeholder's name to the hook and returns, or else writes it to stderr and the
 * log, flushes both and exits.
 */
#include "platform/win/pending.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win/runtime.h"

namespace plat::pending {

namespace {
Hook g_hook = nullptr;
}

void setHook(Hook hook) { g_hook = hook; }

void reached(const char* name) {
  if (g_hook) {
    g_hook(name);
    return;
  }
  std::fprintf(stderr, "not built yet: %s\n", name);
  std::fflush(stderr);
  plat::logf("pending", "name=%s", name);
  plat::flushLog();
  std::exit(kExitCode);
}

}  // namespace plat::pending
