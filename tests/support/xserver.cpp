/*
 * Runs a private Xvfb for as long as an XServer object lives. The constructor looks up the
 * programs it needs, starts the server as a child process and polls its output for the display
 * number. Only when these checks pass are display_ and ready_ set; an early return leaves its
 * reason in why_ instead.
 */
#include "tests/support/xserver.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace testsupport {

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  // An unset PATH falls back to the two usual folders; one that is set but empty finds nothing.
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

XServer::XServer(const std::string& screen, const std::vector<std::string>& tools,
                 const std::vector<std::string>& serverArgs) {
  std::string missing;
  std::string xvfb = findProgram("Xvfb");
  if (xvfb.empty()) missing = "Xvfb";
  for (const std::string& tool : tools) {
    if (findProgram(tool).empty()) missing += (missing.empty() ? "" : ", ") + tool;
  }
  if (!missing.empty()) {
    why_ = "not installed: " + missing + " (tools/setup.sh installs them)";
    return;
  }
  RunOptions options;
  options.unsetEnv = {"DISPLAY"};
  // -displayfd 1: the server chooses a display nobody holds and writes its number
  // to its standard output once it accepts connections.
  std::vector<std::string> args{"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"};
  args.insert(args.end(), serverArgs.begin(), serverArgs.end());
  server_ = std::make_unique<Child>(xvfb, args, options);
  std::string number;
  bool reported = waitFor(15, [&] {
    std::string out = server_->out();
    size_t end = out.find('\n');
    // A server that exits before writing a full line ends the wait at once, with number still
    // empty, so the check below reports its standard error instead of a timeout.
    if (end == std::string::npos) return !server_->running();
    number = out.substr(0, end);
    return true;
  });
  bool digits = !number.empty();
  // The cast matters: isdigit is undefined for a negative char.
  for (char c : number) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (!reported || !digits || !server_->running()) {
    why_ = "Xvfb did not start: " + (reported ? server_->err() : std::string("no display number within 15 s"));
    server_->kill();
    return;
  }
  display_ = ":" + number;
  ready_ = true;
}

XServer::~XServer() {
  // server_ is null when a program was missing.
  if (server_) server_->stop(5);
}

bool XServer::running() { return server_ && server_->running(); }

}  // namespace testsupport
