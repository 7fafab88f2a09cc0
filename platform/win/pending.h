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

// Each placeholder also defines the marker pending_placeholder_of_<Name>, which
// PENDING_DOUBLE below refers to.

// A routine `void Name()` (the translated console routines take no arguments).
#define PENDING(Name)                                      \
  void Name() { ::plat::pending::reached(#Name); }         \
  extern const char pending_placeholder_of_##Name;         \
  const char pending_placeholder_of_##Name = 0;

// A routine of any other signature: PENDING_FN(int, Dd_SetMode, (int w, int h)).
#define PENDING_FN(Ret, Name, Params)                      \
  Ret Name Params {                                        \
    ::plat::pending::reached(#Name);                       \
    return Ret();                                          \
  }                                                        \
  extern const char pending_placeholder_of_##Name;         \
  const char pending_placeholder_of_##Name = 0;

// In a test double that takes the place of a placeholder (in the placeholder's
// namespace, beside the double): the link fails with "undefined reference to
// pending_placeholder_of_<Name>" once the routine is built and its placeholder
// line is gone, so a double never silently shadows the real routine. Then remove
// the double and let the test run the real routine (or stand the test on a hook
// or table of the real code).
#define PENDING_DOUBLE(Name)                               \
  extern const char pending_placeholder_of_##Name;         \
  [[maybe_unused]] __attribute__((used)) static const char* const pending_double_of_##Name = \
      &pending_placeholder_of_##Name;
