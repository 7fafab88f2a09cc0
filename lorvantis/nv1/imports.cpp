// patrolnv's load-time imports: SetDialog of padsetup.dll and the NV1 driver's calls of
// NVAPI.dll and NVVIDMOD.dll are bound before WinMain by the process entry, and
// without one of the libraries (or one of its exports) the program does not start.
#include "padsetup/setdialog.h"
#include "platform/nv1/nvapi.h"
#include "platform/win/kernel.h"

namespace {

using plat::win::FARPROC;

FARPROC g_SetDialogImport = nullptr;
FARPROC g_NvOpenImport = nullptr;
FARPROC g_NvCloseImport = nullptr;
FARPROC g_NvGetFlatDataSelectorImport = nullptr;
FARPROC g_NvRequestVideoModeImport = nullptr;
FARPROC g_NvRestoreVideoModeImport = nullptr;

// In the order the program is linked against them.
struct Imports {
  Imports() {
    plat::win::RegisterImport("PADSETUP.dll", "SetDialog", &g_SetDialogImport);
    plat::win::RegisterImport("NVAPI.dll", "NvOpen", &g_NvOpenImport);
    plat::win::RegisterImport("NVAPI.dll", "NvClose", &g_NvCloseImport);
    plat::win::RegisterImport("NVAPI.dll", "NvGetFlatDataSelector", &g_NvGetFlatDataSelectorImport);
    plat::win::RegisterImport("NVVIDMOD.dll", "NvRequestVideoMode", &g_NvRequestVideoModeImport);
    plat::win::RegisterImport("NVVIDMOD.dll", "NvRestoreVideoMode", &g_NvRestoreVideoModeImport);
  }
} g_imports;

// The chip model's calls, to which the driver libraries hand the program's calls: kept
// in the program (which exports its symbols) for the libraries to bind to at their load.
__attribute__((used)) const void* const kDriverCalls[] = {
    reinterpret_cast<const void*>(&plat::nv1::NvOpen),
    reinterpret_cast<const void*>(&plat::nv1::NvClose),
    reinterpret_cast<const void*>(&plat::nv1::NvGetFlatDataSelector),
    reinterpret_cast<const void*>(&plat::nv1::NvRequestVideoMode),
    reinterpret_cast<const void*>(&plat::nv1::NvRestoreVideoMode),
};

template <typename Fn>
Fn bound(FARPROC slot) {
  return reinterpret_cast<Fn>(slot);
}

}  // namespace

extern "C" int32_t SetDialog(plat::win::HINSTANCE callerInstance, plat::win::HWND parent, uint32_t availability,
                             padsetup::PadSetupRecord* record, padsetup::GamepadPollFn poll) {
  return bound<decltype(&SetDialog)>(g_SetDialogImport)(callerInstance, parent, availability, record, poll);
}

extern "C" {
plat::nv1::NvChannel* NvOpen(uint32_t flags) { return bound<decltype(&NvOpen)>(g_NvOpenImport)(flags); }
void NvClose(plat::nv1::NvChannel* channel) { bound<decltype(&NvClose)>(g_NvCloseImport)(channel); }
uint32_t NvGetFlatDataSelector() { return bound<decltype(&NvGetFlatDataSelector)>(g_NvGetFlatDataSelectorImport)(); }
int NvRequestVideoMode(plat::win::HINSTANCE instance, int kind, int mode, int bitsPerPixel) {
  return bound<decltype(&NvRequestVideoMode)>(g_NvRequestVideoModeImport)(instance, kind, mode, bitsPerPixel);
}
void NvRestoreVideoMode() { bound<decltype(&NvRestoreVideoMode)>(g_NvRestoreVideoModeImport)(); }
}
