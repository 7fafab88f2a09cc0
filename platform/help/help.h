// The help viewer (WinHelp): the programs open topics of their help files by
// context number.
//
// A help file here is text: a topic starts with a line "#<context> <title>" and runs
// to the next such line; the lines before the first topic are the file's contents
// page. The viewer shows a topic as a message box captioned with its title (answered
// at once in headless); every call is logged ("help ...").
#pragma once

#include "platform/win/types.h"

namespace plat::help {

using win::BOOL;
using win::DWORD;
using win::HWND;
using win::LPCSTR;
using win::UINT;
using win::TRUE;
using win::FALSE;

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;
constexpr UINT HELP_FINDER = 0x000B;

// Opens `file` (a Windows name, relative to the current folder) at a topic: the
// context `data` (HELP_CONTEXT), the contents page (HELP_CONTENTS, HELP_FINDER) or the
// viewer's own help (HELP_HELPONHELP); HELP_QUIT closes the viewer. FALSE when the file
// or the topic is missing (a box says so).
BOOL WinHelpA(HWND window, LPCSTR file, UINT command, DWORD data);

}  // namespace plat::help
