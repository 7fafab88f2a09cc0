/*
 * Passes the program's entry arguments unchanged to the launcher and returns its result.
 */
#include "starter/launcher.h"

int WinMain(plat::win::HINSTANCE instance, plat::win::HINSTANCE previous, char* commandLine, int show) {
  return starter::Lch_WinMain(instance, previous, commandLine, show);
}
