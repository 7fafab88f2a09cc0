// The process entry of every program: starts the platform, passes the command
// line (the arguments joined by blanks) to the program's WinMain and ends the
// process with its result.
#include <string>

#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/types.h"
#include "platform/win/user.h"

int WinMain(plat::win::HINSTANCE instance, plat::win::HINSTANCE previous, char* commandLine, int show);

int main(int argc, char** argv) {
  plat::startup();
  // The libraries the program imports from are loaded first; without one it does not start.
  std::string library, name;
  if (!plat::win::ResolveImports(&library, &name)) {
    std::string text = name.empty() ? "The library " + library + " could not be found."
                                    : "The library " + library + " has no entry " + name + ".";
    plat::win::MessageBoxA(nullptr, text.c_str(), "Unable to start the program", plat::win::MB_OK | plat::win::MB_ICONHAND);
    plat::logf("exit", "code=%d", plat::win::kImportExitCode);
    plat::shutdown();
    return plat::win::kImportExitCode;
  }
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    std::string a = argv[i];
    if (a.find(' ') != std::string::npos) a = "\"" + a + "\"";
    commandLine += a;
  }
  int rc = WinMain(plat::win::GetModuleHandleA(nullptr), nullptr, commandLine.data(), plat::win::SW_SHOWDEFAULT);
  plat::logf("exit", "code=%d", rc);
  plat::shutdown();
  return rc;
}
