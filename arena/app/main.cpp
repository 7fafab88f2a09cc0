// The arena program: the platform's process entry calls this WinMain.
#include "arena/app/app.h"

int WinMain(plat::win::HINSTANCE instance, plat::win::HINSTANCE previous, char* commandLine, int show) {
  return arena::App_WinMain(instance, previous, commandLine, show);
}
