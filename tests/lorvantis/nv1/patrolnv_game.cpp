// The real `patrolnv` (its shell, the NV1 chip model, the front end and the game) whose
// placeholders record their first call in the platform log as "game reached=<name>"
// and return, instead of ending the program; the NV1 wave device, which its shell
// needs to start, answers that it is there. For the process test of the road.
#include <cstdint>
#include <set>
#include <string>

#include "lorvantis/nv1/shell.h"
#include "platform/win/pending.h"
#include "platform/win/runtime.h"

namespace lorv {

// Stands for the NV1 wave device until the build's wave output is built.
int32_t Wout_Open(plat::win::HWND) { return 1; }

}  // namespace lorv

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
