// The real `patrol` whose placeholders (the game modules and display routines not
// built yet) record their first call in the platform log as "game reached=<name>" and
// return, instead of ending the program; for the process tests of the road the game
// core owns. One placeholder does the part of its routine that the road cannot do
// without: the option mode's gun settings end with the devices applied
// (Dev_ApplySettings), which the input of both players needs.
#include <set>
#include <string>

#include "lorvantis/ddraw/host.h"
#include "lorvantis/front/peripheral.h"
#include "platform/win/pending.h"
#include "platform/win/runtime.h"

namespace {

std::set<std::string> g_reached;

void recordPlaceholder(const char* name) {
  if (g_reached.insert(name).second) plat::logf("game", "reached=%s", name);
  if (std::string(name) == "Opm_ApplyGunSettings") lorv::Dev_ApplySettings();
}

}  // namespace

int WinMain(plat::win::HINSTANCE instance, plat::win::HINSTANCE previous, char* commandLine, int show) {
  plat::pending::setHook(recordPlaceholder);
  return lorv::WinMain(instance, previous, commandLine, show);
}
