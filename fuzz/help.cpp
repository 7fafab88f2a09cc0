// The help file (lv.hlp) through the help viewer as the programs call it: every
// command they pass (the contents, a topic by its context, help on help, quit) with
// the contexts they ask for and a few they do not.
#include <string>

#include "content/lorvantis/help.h"
#include "fuzz/support.h"
#include "platform/help/help.h"

namespace {

struct Call {
  plat::help::UINT command;
  unsigned long context;
};
constexpr Call kCalls[] = {
    {plat::help::HELP_FINDER, 0},   {plat::help::HELP_CONTENTS, 0}, {plat::help::HELP_CONTEXT, 101},
    {plat::help::HELP_CONTEXT, 102}, {plat::help::HELP_CONTEXT, 103}, {plat::help::HELP_CONTEXT, 109},
    {plat::help::HELP_CONTEXT, 112}, {plat::help::HELP_CONTEXT, 0},   {plat::help::HELP_CONTEXT, 4294967295ul},
    {plat::help::HELP_HELPONHELP, 0}, {plat::help::HELP_QUIT, 0},
};

}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  const std::string help = content::lorvantis::defaultHelp();
  seeds.add("lv.hlp", help);
  seeds.add("crlf.hlp", [&] {
    std::string s;
    for (char c : help) s += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return s;
  }());
  seeds.add("topics.hlp", "#101 A\nline\n#102\n#103 \n#x y\n#\n#999999999999 big\n");
}

void FuzzOne(const uint8_t* data, size_t size) {
  fuzzsupport::writeFile("lv.hlp", data, size);
  char text[256];
  for (const Call& c : kCalls) {
    plat::help::WinHelpA(nullptr, "lv.hlp", c.command, c.context);
    std::string caption, body;
    plat::help::HelpTopic("lv.hlp", c.command, c.context, &caption, &body);
    plat::help::HelpText("lv.hlp", c.command, c.context, text, sizeof text);
    plat::help::HelpText("lv.hlp", c.command, c.context, text, 1);
  }
}
