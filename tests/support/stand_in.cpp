#include "tests/support/stand_in.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win/runtime.h"

namespace standin {

namespace {
Hook g_hook = nullptr;
}

void setHook(Hook hook) { g_hook = hook; }

void reached(const char* name) {
  if (g_hook) {
    g_hook(name);
    return;
  }
  std::fprintf(stderr, "test stand-in reached: %s\n", name);
  std::fflush(stderr);
  plat::logf("standin", "name=%s", name);
  plat::flushLog();
  std::exit(kExitCode);
}

}  // namespace standin
