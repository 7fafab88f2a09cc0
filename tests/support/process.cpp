/*
 * Starts test children with fork and execve, sends their output to files and keeps it for the
 * report of a failing test. run() blocks until the child ends or its time is up, while Child
 * leaves it in the background; both start it through spawnChild and hand the final text to
 * keepChildOutput. The kept outputs and the list of live children share one lock. Around this
 * stand helpers for temporary folders, build paths, files, logs and polling.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& tag) {
  std::string base = fs::temp_directory_path().string() + "/plat-" + tag + "-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable buffer ending in zero.
  std::vector<char> buf(base.begin(), base.end());
  buf.push_back(0);
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  // The error_code form keeps remove_all from reporting a failure by an exception, which must not
  // leave a destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

namespace {

// The order decides who wins: the inherited values, then the leak setting, then unsetEnv, then
// env. A name in both unsetEnv and env ends up set, and a test's own ASAN_OPTIONS is passed on
// unchanged.
std::vector<std::string> buildEnv(const RunOptions& o) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    size_t eq = s.find('=');
    if (eq == std::string::npos) continue;
    env[s.substr(0, eq)] = s.substr(eq + 1);
  }
  // The sanitizer build reports the leaks of the test processes; a child program
  // checks its own only when the test asks for it (ASAN_OPTIONS in its options).
  auto asan = env.find("ASAN_OPTIONS");
  if (asan != env.end()) {
    size_t at = asan->second.find("detect_leaks=1");
    // 14 is the length of "detect_leaks=1"; the other options in the string stay.
    if (at != std::string::npos) asan->second.replace(at, 14, "detect_leaks=0");
  }
  for (const auto& u : o.unsetEnv) env.erase(u);
  for (const auto& [k, v] : o.env) env[k] = v;
  std::vector<std::string> out;
  for (const auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

int spawnChild(const std::string& program, const std::vector<std::string>& args, const RunOptions& o,
               const std::string& outFile, const std::string& errFile) {
  // The arrays are built before fork so that the child need not allocate: another thread may have
  // held the heap's lock at that moment. They point into args and env, which must outlive them.
  std::vector<std::string> env = buildEnv(o);
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // A process group of its own lets kill(-pid) reach the processes the child starts too.
    setpgid(0, 0);
    // _exit skips the exit handlers and stdio buffers copied from the test. The caller sees 126
    // for a failed preparation and 127 for a failed execve.
    if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    int out = open(outFile.empty() ? "/dev/null" : outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errFile.empty() ? "/dev/null" : errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    if (o.fileSizeLimit > 0) {
      signal(SIGXFSZ, SIG_IGN);  // kept through exec: the write fails with EFBIG instead
      rlimit limit{static_cast<rlim_t>(o.fileSizeLimit), static_cast<rlim_t>(o.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
int decode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

static std::string commandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
  return line;
}

RunResult run(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
  TempDir io("io");
  std::string outFile = io.file("out"), errFile = io.file("err");
  RunResult r;
  pid_t pid = spawnChild(program, args, options, outFile, errFile);
  auto start = std::chrono::steady_clock::now();
  int status = 0;
  for (;;) {
    // WNOHANG returns at once while the child runs, which leaves room for the time check.
    pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The group is signalled first, then the process itself in case it has not reached setpgid
    // yet. The blocking waitpid then reaps it and fills in status.
    if (elapsed > options.timeoutSeconds) {
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.exitCode = decode(status);
  // The files must be read before `io` goes and removes them.
  r.out = readFile(outFile);
  r.err = readFile(errFile);
  keepChildOutput({commandLine(args) + (r.timedOut ? "  (timed out, killed)" : ""), r.exitCode, r.out, r.err});
  return r;
}

namespace {
std::mutex g_outputsLock;
std::vector<ChildOutput> g_outputs;
std::vector<const Child*> g_live;  // under g_outputsLock
}  // namespace

Child::Child(const std::string& program, const std::vector<std::string>& args, const RunOptions& options)
    : program_(commandLine(args)) {
  pid_ = spawnChild(program, args, options, io_.file("out"), io_.file("err"));
  // Registered only after the start succeeded: if spawnChild throws, the destructor does not run,
  // and an earlier entry would be left dangling.
  std::lock_guard<std::mutex> hold(g_outputsLock);
  g_live.push_back(this);
}

Child::~Child() {
  {
    // Leaves the list first, so liveChildOutputs cannot reach a dying object. The inner scope
    // frees the lock, which keepOutput() takes again below.
    std::lock_guard<std::mutex> hold(g_outputsLock);
    g_live.erase(std::remove(g_live.begin(), g_live.end(), this), g_live.end());
  }
  // Ending the child first makes its output final; io_ still exists, as members go after this
  // body.
  kill();
  keepOutput();
}

void Child::keepOutput() { keepChildOutput({program_, done_ ? status_ : -1, out(), err()}); }

std::string Child::out() const { return readFile(io_.file("out")); }
std::string Child::err() const { return readFile(io_.file("err")); }

// Also reaps the child, once: done_ keeps waitpid from being called again for a process number
// that is no longer ours.
bool Child::running() {
  if (done_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    done_ = true;
    status_ = decode(status);
    return false;
  }
  return true;
}

int Child::wait(double timeoutSeconds) {
  auto start = std::chrono::steady_clock::now();
  while (running()) {
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // On a timeout the child is left running.
    if (elapsed > timeoutSeconds) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

void Child::kill() {
  // running() guards against signalling a number the system may have reused. status_ stays -1,
  // which marks an end by the test.
  if (pid_ > 0 && running()) {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
    done_ = true;
  }
}

void Child::stop(double graceSeconds) {
  if (pid_ <= 0 || !running()) return;
  ::kill(pid_, SIGTERM);
  if (wait(graceSeconds) < 0) kill();
}

void keepChildOutput(ChildOutput output) {
  std::lock_guard<std::mutex> hold(g_outputsLock);
  g_outputs.push_back(std::move(output));
}

std::vector<ChildOutput> takeChildOutputs() {
  std::lock_guard<std::mutex> hold(g_outputsLock);
  std::vector<ChildOutput> out;
  // The swap empties the list, so each output is handed out once.
  out.swap(g_outputs);
  return out;
}

std::vector<ChildOutput> liveChildOutputs() {
  std::lock_guard<std::mutex> hold(g_outputsLock);
  std::vector<ChildOutput> out;
  // The files are read under the lock, so a Child's destructor waits until this is done with it.
  for (const Child* c : g_live) out.push_back({c->command() + "  (still running)", -1, c->out(), c->err()});
  return out;
}

namespace {

// The build's folder of programs when PROJ_BIN_DIR is not set (a test executable run
// by hand, not by CTest): the test executable's own, which is where the build puts
// the programs too.
std::string ownFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : self.parent_path().string();
}

}  // namespace

std::string binPath(const std::string& name) {
  // A variable that is set but empty counts as not set.
  const char* dir = std::getenv("PROJ_BIN_DIR");
  return (dir && *dir ? std::string(dir) : ownFolder()) + "/" + name;
}

std::string libPath(const std::string& name) {
  const char* dir = std::getenv("PROJ_LIB_DIR");
  // A test at /b/bin/t gets /b/bin/../lib/ as its folder.
  return (dir && *dir ? std::string(dir) : ownFolder() + "/../lib") + "/" + name;
}

// A file that cannot be opened reads as empty, so a log can be polled before it exists.
std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void writeFile(const std::string& path, const std::string& contents) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << contents;
}

bool fileExists(const std::string& path) { return fs::exists(path); }

bool copyOfWrittenFolder(const std::string& name, const std::string& to,
                         const std::function<bool(const std::string& folder, std::string* error)>& write,
                         std::string* error) {
  struct Written {
    std::unique_ptr<TempDir> folder;
    bool ok = false;
    std::string error;
  };
  static std::mutex lock;
  static std::map<std::string, Written> written;  // removed at the process's end
  // Held during the writing too, so other threads wait for the one copy; `write` must not call
  // this function itself.
  std::lock_guard<std::mutex> hold(lock);
  Written& w = written[name];
  // The folder is set before `write` runs, so a failed writing is remembered and not tried again.
  if (!w.folder) {
    w.folder = std::make_unique<TempDir>("written");
    w.ok = write(w.folder->path(), &w.error);
  }
  if (!w.ok) {
    if (error) *error = w.error;
    return false;
  }
  std::error_code ec;
  // Files of the same name are replaced; others already in `to` stay.
  fs::copy(w.folder->path(), to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) {
    if (error) *error = "copying " + w.folder->path() + " to " + to + ": " + ec.message();
    return false;
  }
  return true;
}

void writeScript(const std::string& path, const std::string& body) {
  writeFile(path, "#!/bin/sh\n" + body + "\n");
  chmod(path.c_str(), 0755);
}

// The kind is a line's second word: "5 probe x" has the kind "probe". A line without a space
// matches no kind.
std::vector<std::string> logLines(const std::string& path, const std::string& kind) {
  std::vector<std::string> out;
  std::istringstream in(readFile(path));
  std::string line;
  while (std::getline(in, line)) {
    if (kind.empty()) {
      out.push_back(line);
      continue;
    }
    size_t sp = line.find(' ');
    if (sp == std::string::npos) continue;
    size_t end = line.find(' ', sp + 1);
    std::string k = line.substr(sp + 1, end == std::string::npos ? std::string::npos : end - sp - 1);
    if (k == kind) out.push_back(line);
  }
  return out;
}

std::vector<int> flipsOfLines(const std::string& path, const std::string& what) {
  std::vector<int> out;
  int flip = 0;
  for (const std::string& l : logLines(path)) {
    const size_t n = l.find(" flip n=");
    if (n != std::string::npos) {
      // 8 is the length of " flip n="; stoi stops after the digits. A flip line itself is not
      // searched for `what`.
      flip = std::stoi(l.substr(n + 8));
    } else if (l.find(what) != std::string::npos) {
      out.push_back(flip);
    }
  }
  return out;
}

bool waitFor(double seconds, const std::function<bool()>& predicate) {
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    // Tested before the clock, so the predicate runs at least once, even with 0 seconds.
    if (predicate()) return true;
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (elapsed > seconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace testsupport
