// nvapi.so, the library that the Windows name NVAPI.dll maps to, in the system folder.
// Installed there, it makes this an NV1 machine: the launcher finds it, and `patrolnv`
// imports its three calls at its start. The chip model behind them is the platform's,
// in the program that loaded this library (patrolnv exports it); a program without it
// (the launcher, which only looks for the library) finds the names but no chip.
#include "platform/nv1/nvapi.h"

namespace plat::nv1 {
__attribute__((weak)) NvChannel* NvOpen(uint32_t flags);
__attribute__((weak)) void NvClose(NvChannel* channel);
__attribute__((weak)) uint32_t NvGetFlatDataSelector();
}  // namespace plat::nv1

extern "C" {
__attribute__((visibility("default"))) plat::nv1::NvChannel* NvOpen(uint32_t flags) {
  return plat::nv1::NvOpen ? plat::nv1::NvOpen(flags) : nullptr;
}
__attribute__((visibility("default"))) void NvClose(plat::nv1::NvChannel* channel) {
  if (plat::nv1::NvClose) plat::nv1::NvClose(channel);
}
__attribute__((visibility("default"))) uint32_t NvGetFlatDataSelector() {
  return plat::nv1::NvGetFlatDataSelector ? plat::nv1::NvGetFlatDataSelector() : 0;
}
}
