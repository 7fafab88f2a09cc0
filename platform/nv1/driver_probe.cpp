// The library that stands for the NV1 driver (nvapi.dll) in the system folder, where
// the launcher looks for it: installed there, it makes this an NV1 machine. The
// driver calls themselves and the chip model behind them are linked into `patrolnv`
// when it is built (plat_nv1), as `patrol` links its DIZE and DPCTRL stand-ins; a
// program that loads this file finds the names, but no chip to open through them.
extern "C" {
__attribute__((visibility("default"))) void* NvOpen(int) { return nullptr; }
__attribute__((visibility("default"))) void NvClose(void*) {}
__attribute__((visibility("default"))) unsigned NvGetFlatDataSelector() { return 0; }
}
