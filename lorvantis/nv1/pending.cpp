// Placeholders of the NV1 build (see pending.h and platform/win/pending.h). One line
// each; building the owner removes it.
#include "lorvantis/nv1/pending.h"

#include "padsetup/setdialog.h"
#include "platform/win/pending.h"


// --- The device settings dialog (padsetup) ----------------------------------------------------------
extern "C" PENDING_FN(int32_t, SetDialog,
                      (plat::win::HINSTANCE callerInstance, plat::win::HWND parent, uint32_t availability,
                       padsetup::PadSetupRecord* record, padsetup::GamepadPollFn poll))
