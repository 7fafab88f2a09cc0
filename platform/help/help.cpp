#include "platform/help/help.h"

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/win/internal.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

namespace plat::help {

namespace {

const char kHelpOnHelp[] =
    "Choose a topic from the program's Help menu. Each topic opens in a window of its own; close it to go back.";

struct Topic {
  std::string title;
  std::string text;
};

// The topic with that context (-1: the contents page); false when there is none.
bool findTopic(const std::string& file, long context, Topic* out) {
  std::istringstream in(file);
  std::string line;
  long current = -1;
  bool found = context == -1;
  Topic topic;
  topic.title = "Contents";
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '#') {
      if (found) break;
      char* end = nullptr;
      current = std::strtol(line.c_str() + 1, &end, 10);
      if (current == context) {
        found = true;
        while (*end == ' ') ++end;
        topic.title = end;
      }
      continue;
    }
    if (found) topic.text += (topic.text.empty() ? "" : "\n") + line;
  }
  if (!found) return false;
  *out = topic;
  return true;
}

}  // namespace

BOOL WinHelpA(HWND window, LPCSTR file, UINT command, DWORD data) {
  std::string name = file ? file : "";
  plat::logf("help", "file=%s command=%u data=%lu", plat::quoted(name).c_str(), command,
             static_cast<unsigned long>(data));
  if (command == HELP_QUIT) return TRUE;
  if (command == HELP_HELPONHELP) {
    win::MessageBoxA(window, kHelpOnHelp, "Help", win::MB_OK);
    return TRUE;
  }
  std::string text;
  if (name.empty() || !win::detail::readHostFile(win::HostPath(name.c_str()), &text)) {
    win::MessageBoxA(window, ("Cannot find the help file " + name + ".").c_str(), "Help", win::MB_OK);
    return FALSE;
  }
  long context = command == HELP_CONTEXT ? static_cast<long>(data) : -1;
  Topic topic;
  if (!findTopic(text, context, &topic)) {
    win::MessageBoxA(window, "The topic does not exist.", "Help", win::MB_OK);
    return FALSE;
  }
  win::MessageBoxA(window, topic.text.c_str(), topic.title.c_str(), win::MB_OK);
  return TRUE;
}

}  // namespace plat::help
