// Test support: temporary folders, real child processes and platform logs.
//
// The output of every child a test starts (run() and Child) is kept: when the
// test fails, the test main prints it (see tests/support/test_main.cpp), so a
// child's own report, a sanitizer's included, is never lost.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed when it goes.
class TempDir {
 public:
  explicit TempDir(const std::string& tag = "t");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct RunResult {
  int exitCode = -1;      // the exit code, or 128 + signal
  bool timedOut = false;
  std::string out;
  std::string err;
};

struct RunOptions {
  std::string cwd;
  std::map<std::string, std::string> env;  // added to (or replacing in) the test's own environment
  std::vector<std::string> unsetEnv;
  double timeoutSeconds = 30;
  // When set, the child's file-size limit in bytes: every write that would take a
  // file past it fails as on a full disk (SIGXFSZ is ignored). It holds for the
  // child's standard output, error and log too.
  long fileSizeLimit = 0;
};

// Runs `program` with `args` (argument 0 is the program path) and waits for it.
RunResult run(const std::string& program, const std::vector<std::string>& args, const RunOptions& options);

// A child left running in the background (killed when the object goes). Its
// standard output and error go to files of its own, readable while it runs.
class Child {
 public:
  Child(const std::string& program, const std::vector<std::string>& args, const RunOptions& options);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  int pid() const { return pid_; }
  const std::string& command() const { return program_; }
  bool running();
  // Waits for the end; returns the exit code (128 + signal), or -1 on timeout.
  int wait(double timeoutSeconds);
  // Ends it at once (SIGKILL to its process group).
  void kill();
  // Asks it to end (SIGTERM), and kills it when it has not ended within `graceSeconds`.
  void stop(double graceSeconds);
  // What it wrote so far.
  std::string out() const;
  std::string err() const;

 private:
  void keepOutput();
  std::string program_;
  TempDir io_{"io"};
  int pid_ = -1;
  int status_ = -1;
  bool done_ = false;
};

// The output of the children started by the running test, for the test main
// to print when the test fails.
struct ChildOutput {
  std::string command;
  int exitCode = -1;  // -1 while it ran or when it was killed by the test
  std::string out;
  std::string err;
};
void keepChildOutput(ChildOutput output);
std::vector<ChildOutput> takeChildOutputs();
// What the children that are still running (a server a test suite started, say)
// wrote so far.
std::vector<ChildOutput> liveChildOutputs();

// Where the build put a program or library, from the test environment.
std::string binPath(const std::string& name);
std::string libPath(const std::string& name);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);
bool fileExists(const std::string& path);
// Writes a small shell script that prints its arguments and exits with `code`.
void writeScript(const std::string& path, const std::string& body);

// Fills the folder `to` with a copy of a folder that `write` fills once per test
// process for `name`: a data set that takes seconds to write is written once, and
// each test gets a fresh copy of its own to change. False when the writing failed
// (then and on every later call for `name`), with write's report in *error.
bool copyOfWrittenFolder(const std::string& name, const std::string& to,
                         const std::function<bool(const std::string& folder, std::string* error)>& write,
                         std::string* error);

// Lines of a platform log file whose kind is `kind` (empty: all lines).
std::vector<std::string> logLines(const std::string& path, const std::string& kind = "");
// The flip numbers at which the event log at `path` saw a line holding `what`, in
// order (a line before the first flip counts as flip 0).
std::vector<int> flipsOfLines(const std::string& path, const std::string& what);

// Waits until `predicate` holds, polling every 20 ms, at most `seconds`.
bool waitFor(double seconds, const std::function<bool()>& predicate);

}  // namespace testsupport
