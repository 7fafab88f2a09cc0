// nvvidmod.so, the library that the Windows name NVVIDMOD.dll maps to, in the system
// folder beside nvapi.so: the NV1 driver's video-mode calls, which `patrolnv` imports
// at its start. They are the platform's, in the program that loaded this library.
#include "platform/nv1/nvapi.h"

namespace plat::nv1 {
__attribute__((weak)) int NvRequestVideoMode(win::HINSTANCE instance, int kind, int mode, int bitsPerPixel);
__attribute__((weak)) void NvRestoreVideoMode();
}  // namespace plat::nv1

extern "C" {
__attribute__((visibility("default"))) int NvRequestVideoMode(plat::win::HINSTANCE instance, int kind, int mode,
                                                              int bitsPerPixel) {
  return plat::nv1::NvRequestVideoMode ? plat::nv1::NvRequestVideoMode(instance, kind, mode, bitsPerPixel) : 0;
}
__attribute__((visibility("default"))) void NvRestoreVideoMode() {
  if (plat::nv1::NvRestoreVideoMode) plat::nv1::NvRestoreVideoMode();
}
}
