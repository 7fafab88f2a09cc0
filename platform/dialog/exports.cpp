// The platform's routines that a library of this system (padsetup.dll) calls, as the
// system's own libraries export them to a loaded library. A program that loads such a
// library links this table and exports its symbols (plat_library_host), so that every
// routine is in the program when the library binds to it at its load.
#include "platform/dialog/dialog.h"
#include "platform/help/help.h"
#include "platform/win/kernel.h"
#include "platform/win/user.h"

namespace plat::dialog {

using namespace plat::win;

extern const void* const kLibraryImports[];
__attribute__((used)) const void* const kLibraryImports[] = {
    // Dialogs, controls and the common controls.
    reinterpret_cast<const void*>(&DialogBoxParamA), reinterpret_cast<const void*>(&CreateDialogParamA),
    reinterpret_cast<const void*>(&EndDialog), reinterpret_cast<const void*>(&GetDlgItem),
    reinterpret_cast<const void*>(&SendDlgItemMessageA), reinterpret_cast<const void*>(&SetDlgItemTextA),
    reinterpret_cast<const void*>(&GetDlgItemTextA), reinterpret_cast<const void*>(&CheckRadioButton),
    reinterpret_cast<const void*>(&CheckDlgButton), reinterpret_cast<const void*>(&IsDlgButtonChecked),
    reinterpret_cast<const void*>(&DefDlgProcA), reinterpret_cast<const void*>(&plat::comctl::InitCommonControls),
    // Windows, messages, timers and boxes.
    reinterpret_cast<const void*>(&SendMessageA), reinterpret_cast<const void*>(&PostMessageA),
    reinterpret_cast<const void*>(&ShowWindow), reinterpret_cast<const void*>(&EnableWindow),
    reinterpret_cast<const void*>(&IsWindowEnabled), reinterpret_cast<const void*>(&DestroyWindow),
    reinterpret_cast<const void*>(&GetDesktopWindow), reinterpret_cast<const void*>(&GetWindowRect),
    reinterpret_cast<const void*>(&GetClientRect), reinterpret_cast<const void*>(&SetWindowPos),
    reinterpret_cast<const void*>(&MoveWindow), reinterpret_cast<const void*>(&GetParent),
    reinterpret_cast<const void*>(&SetTimer), reinterpret_cast<const void*>(&KillTimer),
    reinterpret_cast<const void*>(&MessageBoxA), reinterpret_cast<const void*>(&wsprintfA),
    reinterpret_cast<const void*>(&plat::help::WinHelpA),
    // The kernel's.
    reinterpret_cast<const void*>(&GetLastError), reinterpret_cast<const void*>(&SetLastError),
    reinterpret_cast<const void*>(&LoadLibraryA), reinterpret_cast<const void*>(&GetProcAddress),
    reinterpret_cast<const void*>(&GetModuleHandleA), reinterpret_cast<const void*>(&ModuleName),
    nullptr,
};

}  // namespace plat::dialog
