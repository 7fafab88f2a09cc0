// patrolnv's load-time import of padsetup.dll: SetDialog is bound before WinMain by the
// process entry, and without the library (or its export) the program does not start.
#include "padsetup/setdialog.h"
#include "platform/win/kernel.h"

namespace {

plat::win::FARPROC g_SetDialogImport = nullptr;

struct Import {
  Import() { plat::win::RegisterImport("PADSETUP.dll", "SetDialog", &g_SetDialogImport); }
} g_import;

}  // namespace

extern "C" int32_t SetDialog(plat::win::HINSTANCE callerInstance, plat::win::HWND parent, uint32_t availability,
                             padsetup::PadSetupRecord* record, padsetup::GamepadPollFn poll) {
  using Fn = int32_t (*)(plat::win::HINSTANCE, plat::win::HWND, uint32_t, padsetup::PadSetupRecord*,
                         padsetup::GamepadPollFn);
  return reinterpret_cast<Fn>(g_SetDialogImport)(callerInstance, parent, availability, record, poll);
}
