// The program entry of `patrol`.
#include "lorvantis/ddraw/host.h"

int WinMain(plat::win::HINSTANCE instance, plat::win::HINSTANCE previous, char* commandLine, int show) {
  return lorv::WinMain(instance, previous, commandLine, show);
}
