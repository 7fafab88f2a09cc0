#include "platform/help/help.h"

#include <cstdio>

#include "platform/win/backend.h"
#include "platform/win/internal.h"
#include "platform/win/runtime.h"

namespace plat::help {

const char* HelpText(LPCSTR helpFile, UINT command, unsigned long data, char* out, unsigned outSize) {
  const char* file = helpFile ? helpFile : "";
  switch (command) {
    case HELP_CONTEXT: std::snprintf(out, outSize, "%s: topic %lu", file, data); break;
    case HELP_QUIT: std::snprintf(out, outSize, "%s: closed", file); break;
    case HELP_CONTENTS: std::snprintf(out, outSize, "%s: contents", file); break;
    case HELP_HELPONHELP: std::snprintf(out, outSize, "%s: using help", file); break;
    case HELP_FINDER: std::snprintf(out, outSize, "%s: help topics", file); break;
    default: std::snprintf(out, outSize, "%s: command %u, topic %lu", file, command, data); break;
  }
  return out;
}

BOOL WinHelpA(HWND window, LPCSTR helpFile, UINT command, unsigned long data) {
  plat::logEvent("help", "file=" + plat::quoted(helpFile ? helpFile : "") + " command=" + std::to_string(command) +
                             " context=" + std::to_string(data));
  if (!helpFile && command != HELP_QUIT) return win::FALSE;
  if (command == HELP_QUIT) return win::TRUE;
  char text[320];
  HelpText(helpFile, command, data, text, sizeof text);
  plat::backend::current().showHelp(window, win::detail::ansiToUtf8(text), "Help");
  return win::TRUE;
}

}  // namespace plat::help
