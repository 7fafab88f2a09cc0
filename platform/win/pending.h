// Placeholders for routines whose owners are not built yet. Reaching one is loud:
// it reports "not built yet: <name>" on stderr and in the platform log and ends
// the program with exit code 70. A test may install a hook that records the call
// instead, in which case the routine returns a zero value.
#pragma once

namespace plat::pending {

constexpr int kExitCode = 70;
using Hook = void (*)(const char* name);
// Installs a hook (nullptr restores the default: report and exit).
void setHook(Hook hook);
void reached(const char* name);

}  // namespace plat::pending

// A routine `void Name()` (the translated console routines take no arguments).
#define PENDING(Name) \
  void Name() { ::plat::pending::reached(#Name); }

// A routine of any other signature: PENDING_FN(int, Dd_SetMode, (int w, int h)).
#define PENDING_FN(Ret, Name, Params)    \
  Ret Name Params {                      \
    ::plat::pending::reached(#Name);     \
    return Ret();                        \
  }
