// The real `patrolnv` (its shell, the NV1 chip model, the front end and the game) whose
// placeholders record their first call in the platform log as "game reached=<name>"
// and return, instead of ending the program. For the process test of the road.
#include <cstdint>
#include <set>
#include <string>

#include "lorvantis/nv1/shell.h"
#include "platform/win/pending.h"
#include "platform/win/runtime.h"

namespace {

std::set<std::string> g_reached;

void recordPlaceholder(const char* name) {
  if (g_reached.insert(name).second) plat::logf("game", "reached=%s", name);
}

}  // namespace

int WinMain(plat::win::HINSTANCE instance, plat::win::HINSTANCE previous, char* commandLine, int show) {
  plat::pending::setHook(recordPlaceholder);
  return lorv::Shell_WinMain(instance, previous, commandLine, show);
}
