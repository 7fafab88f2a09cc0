// The library that stands for the NV1 driver (nvapi.dll) in the system folder.
// This first form answers that no chip is present; the chip model replaces it.
extern "C" {
__attribute__((visibility("default"))) void* NvOpen(int) { return nullptr; }
__attribute__((visibility("default"))) void NvClose(void*) {}
__attribute__((visibility("default"))) unsigned NvGetFlatDataSelector() { return 0; }
}
