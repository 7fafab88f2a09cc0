/*
 * Answers help calls by logging them and showing a message through the current backend. WinHelpA
 * first asks HelpTopic to find the text in the help file; when that fails, HelpText builds a line
 * naming the file and the request instead. Text from either route is converted to UTF-8 just
 * before it is shown. No state is kept between calls, so the file is read again each time.
 */
#include "platform/help/help.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/win/backend.h"
#include "platform/win/internal.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"

namespace plat::help {

// Writes into the caller's buffer and returns it; text longer than outSize - 1 is cut.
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

// On a rejected command or an unreadable file the outputs are left untouched; a missing topic
// leaves "Contents" and empty text.
bool HelpTopic(LPCSTR helpFile, UINT command, unsigned long data, std::string* caption, std::string* text) {
  if (!helpFile || (command != HELP_CONTEXT && command != HELP_CONTENTS && command != HELP_FINDER)) return false;
  std::string file;
  if (!win::detail::readHostFile(win::HostPath(helpFile), &file)) return false;
  const bool contents = command != HELP_CONTEXT;
  std::istringstream in(file);
  std::string line;
  // Contents begin before any heading, so that search starts inside and counts as found even when
  // empty.
  bool inside = contents;
  bool found = contents;
  *caption = "Contents";
  text->clear();
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '#') {
      if (inside) break;
      char* end = nullptr;
      unsigned long context = std::strtoul(line.c_str() + 1, &end, 10);
      // A '#' line without a number leaves `end` where it began, so it cannot pass for topic 0.
      if (end != line.c_str() + 1 && context == data) {
        inside = found = true;
        while (*end == ' ') ++end;
        *caption = end;
      }
      continue;
    }
    // Blank lines before the first text vanish, since the newline is added only once there is
    // text.
    if (inside) *text += (text->empty() ? "" : "\n") + line;
  }
  return found;
}

BOOL WinHelpA(HWND window, LPCSTR helpFile, UINT command, unsigned long data) {
  plat::logEvent("help", "file=" + plat::quoted(helpFile ? helpFile : "") + " command=" + std::to_string(command) +
                             " context=" + std::to_string(data));
  if (!helpFile && command != HELP_QUIT) return win::FALSE;
  // Quitting succeeds without a message, with or without a file name.
  if (command == HELP_QUIT) return win::TRUE;
  std::string caption, topic;
  if (HelpTopic(helpFile, command, data, &caption, &topic)) {
    plat::backend::current().showHelp(window, win::detail::ansiToUtf8(topic), win::detail::ansiToUtf8(caption));
    return win::TRUE;
  }
  char text[320];
  HelpText(helpFile, command, data, text, sizeof text);
  plat::backend::current().showHelp(window, win::detail::ansiToUtf8(text), "Help");
  return win::TRUE;
}

}  // namespace plat::help
