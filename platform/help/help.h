// The help viewer the programs open from their help commands and F1 (WinHelp). There
// are no help files here: a call is logged with its file, command and context ("help"
// in the platform log) and answered as done; the sdl backend shows the help file's
// name and the topic in a message.
#pragma once

#include "platform/win/types.h"

namespace plat::help {

using win::BOOL;
using win::HWND;
using win::LPCSTR;
using win::UINT;

// Commands (the values the programs pass).
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;
constexpr UINT HELP_FINDER = 0x000B;

// `data` is the context number of HELP_CONTEXT (and unused by the others). TRUE,
// except for a null file name with a command other than HELP_QUIT.
BOOL WinHelpA(HWND window, LPCSTR helpFile, UINT command, unsigned long data);

// The text a call shows: "<file>: contents", "<file>: topic <n>" and so on.
const char* HelpText(LPCSTR helpFile, UINT command, unsigned long data, char* out, unsigned outSize);

}  // namespace plat::help
