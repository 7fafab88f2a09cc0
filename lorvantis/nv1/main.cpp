// The program entry of `patrolnv`.
#include "lorvantis/nv1/shell.h"

int WinMain(plat::win::HINSTANCE instance, plat::win::HINSTANCE previous, char* commandLine, int show) {
  return lorv::Shell_WinMain(instance, previous, commandLine, show);
}
