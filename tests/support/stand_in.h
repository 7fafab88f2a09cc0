// Test stand-ins: routines that a test program defines in place of the game's own
// (the game replaced by a double for the tests of the platform side). A stand-in
// hands its name to the hook the test installed (a call recorder, which can act in
// the routine's place) and returns a zero value. Reaching a stand-in with no hook
// installed is a fault of the test: it reports "test stand-in reached: <name>" on
// stderr and in the platform log, and ends the program with exit code 70.
#pragma once

namespace standin {

constexpr int kExitCode = 70;
using Hook = void (*)(const char* name);
// Installs a hook (nullptr restores the default: report and exit).
void setHook(Hook hook);
void reached(const char* name);

}  // namespace standin

// A stand-in `void Name()` (the translated console routines take no arguments).
#define STAND_IN(Name) \
  void Name() { ::standin::reached(#Name); }

// A stand-in of any other signature: STAND_IN_FN(int, Dd_SetMode, (int w, int h)).
#define STAND_IN_FN(Ret, Name, Params) \
  Ret Name Params {                    \
    ::standin::reached(#Name);         \
    return Ret();                      \
  }
