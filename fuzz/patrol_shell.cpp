/*
 * Prepares the display for targets that draw: one routine writes the shell's files and makes the
 * window once per process, the other brings the display to a colour depth. Callers run openShell
 * first and go on only if it succeeds.
 */
#include "fuzz/patrol_shell.h"

#include "content/lorvantis/shell_files.h"
#include "fuzz/support.h"
#include "lorvantis/ddraw/host.h"
#include "lorvantis/ddraw/screen.h"
#include "lorvantis/front/loop.h"
#include "platform/win/kernel.h"
#include "platform/win/user.h"

namespace fuzzpatrol {

bool openShell() {
  // The static keeps a failure too, so later calls do not try again.
  static const bool ready = [] {
    namespace cl = content::lorvantis;
    fuzzsupport::writeFile("MENUS.TXT", cl::defaultMenus());
    fuzzsupport::writeFile("S1P.BMP", cl::defaultSight(1));
    fuzzsupport::writeFile("S2P.BMP", cl::defaultSight(2));
    fuzzsupport::writeFile("LORV.INI", cl::defaultIni());
    plat::win::HINSTANCE instance = plat::win::GetModuleHandleA(nullptr);
    return lorv::Host_RegisterClass(instance) != 0 && lorv::Host_CreateWindow(instance, plat::win::SW_SHOW) == 1;
  }();
  return ready;
}

bool useDepth(int bits) {
  static int depth = 0;
  if (depth == bits) return true;
  lorv::g_ColorDepth = bits;
  if (lorv::Dd_Init() != 0) {
    // Zero matches neither 8 nor 16, so the next call runs Dd_Init again, even for the depth that
    // worked before.
    depth = 0;
    return false;
  }
  depth = bits;
  return true;
}

}  // namespace fuzzpatrol
