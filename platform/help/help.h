// The help viewer the programs open from their help commands and F1 (WinHelp). A call
// is logged with its file, command and context ("help" in the platform log) and
// answered as done; the sdl backend shows the topic in a message. A help file here is
// text, looked up in the current folder: a topic starts with a line "#<context>
// <title>" and runs to the next such line, the lines before the first topic are the
// contents. Without the file (or the topic) the message names the file and the topic.
#pragma once

#include <string>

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

// The text a call shows when the file does not hold it: "<file>: contents", "<file>:
// topic <n>" and so on.
const char* HelpText(LPCSTR helpFile, UINT command, unsigned long data, char* out, unsigned outSize);
// The topic a call shows from the help file (HELP_CONTEXT: the topic of that context;
// HELP_CONTENTS, HELP_FINDER: the contents): false when the file or the topic is missing.
bool HelpTopic(LPCSTR helpFile, UINT command, unsigned long data, std::string* caption, std::string* text);

}  // namespace plat::help
