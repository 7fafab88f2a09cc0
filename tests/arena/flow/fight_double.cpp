// The arena program standing in a fight (fight_scene.h): the real shell,
// display, overlays, backdrop and main loop over the fight scene's main modes.
// In the platform log:
//   fight-look frames=F rowsA=A rowsB=B floor=T
//                          at the end: passes in the fight, and the draw lists
//                          the draw task found on the last frame
#include <map>
#include <string>

#include "arena/app/app.h"
#include "platform/win/runtime.h"
#include "tests/arena/flow/fight_scene.h"
#include "tests/arena/support/arena_testing.h"

namespace {

}  // namespace

int WinMain(plat::win::HINSTANCE instance, plat::win::HINSTANCE previous, char* commandLine, int show) {
  arena::fightscene::Install();
  const int result = arena::App_WinMain(instance, previous, commandLine, show);
  const arena::fightscene::Look& look = arena::fightscene::LastLook();
  plat::logf("fight-look", "frames=%u rowsA=%u rowsB=%u floor=%u", look.frames, look.rowsA, look.rowsB,
             look.floorTiles);
  return result;
}
