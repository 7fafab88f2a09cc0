// Routines of arena that the built code calls (through its tables, task rows,
// hooks and services) before the code that owns them exists. Each one is
// defined in arena/pending.cpp as a placeholder: reaching it reports
// "not built yet: <Name>" and ends the program with exit code 70 (a test may
// install a hook through plat::pending::setHook that records the call instead;
// the routine then returns a zero value).
//
// The placeholders are weak symbols: a routine defined for real takes precedence
// over its placeholder, and a test program may define a stand-in of its own
// (weak as well, so that the real routine still wins once it is built).
//
// When you build one of them: define it in your own file with this signature,
// delete its PENDING line from pending.cpp, and move its declaration from here
// to your header; include that header where the routine is called. This header
// includes no owner's header: a caller includes the header of what it calls.
//
// A caller in a lower folder than the owner (see arena/README.md) does not include
// the owner's header: the routines the lower layers call are also declared in
// their own hooks headers (machine/hooks.h, data/hooks.h, shell/hooks.h,
// display/hooks.h), and the tables that name higher routines are filled in at
// start-up by app/startup.cpp.
//
// Routines without parameters are translated routines: they take their
// arguments in the emulated registers r4-r7 and leave their result in r0.
#pragma once

#include <cstdint>

namespace plat::ddraw {
class IDirectDraw;
class IDirectDrawSurface;
class IDirectDrawPalette;
}  // namespace plat::ddraw

namespace arena {

// None left: every routine of arena is built.

}  // namespace arena
