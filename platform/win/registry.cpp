// The per-user registry of live top-level windows. Each window of each program
// is a small file in one folder, named "<pid>-<process start>-<serial>" and
// holding its class and title, so that a program finds the windows of programs
// started before it. Entries of processes that are gone (or whose id was reused)
// are ignored and swept.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/internal.h"
#include "platform/win/runtime.h"

namespace plat::win::detail::registry {

namespace {

std::vector<Window*> g_own;

// Field 22 of /proc/<pid>/stat: when the process started, in clock ticks.
std::string processStart(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  std::ifstream f(path);
  if (!f) return "";
  std::string line;
  std::getline(f, line);
  size_t close = line.rfind(')');
  if (close == std::string::npos) return "";
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  // After the command come fields 3.. ; the start time is field 22.
  for (int i = 3; i <= 22; ++i) {
    if (!(rest >> field)) return "";
  }
  return field;
}

const std::string& ownStart() {
  static std::string s = processStart(getpid());
  return s;
}

std::string entryFile(Window* w) {
  return std::to_string(getpid()) + "-" + ownStart() + "-" + w->registryEntry;
}

bool processLive(pid_t pid, const std::string& start) {
  if (kill(pid, 0) != 0 && errno != EPERM) return false;
  std::string now = processStart(pid);
  return !now.empty() && now == start;
}

void ensureFolder(const std::string& dir) {
  std::string partial;
  for (size_t i = 0; i <= dir.size(); ++i) {
    if (i == dir.size() || dir[i] == '/') {
      if (!partial.empty()) mkdir(partial.c_str(), 0700);
    }
    if (i < dir.size()) partial += dir[i];
  }
}

void writeEntry(Window* w) {
  std::string dir = folder();
  ensureFolder(dir);
  std::string name = entryFile(w);
  std::string tmp = dir + "/." + name + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return;
    f << w->className << '\n' << w->title << '\n';
  }
  std::rename(tmp.c_str(), (dir + "/" + name).c_str());
}

}  // namespace

std::string folder() {
  const std::string& configured = plat::settings().registryFolder;
  if (!configured.empty()) return configured;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/plat-windows";
  return "/tmp/plat-windows-" + std::to_string(getuid());
}

void add(Window* w) {
  g_own.push_back(w);
  writeEntry(w);
}

void update(Window* w) {
  for (Window* o : g_own) {
    if (o == w) writeEntry(w);
  }
}

void remove(Window* w) {
  for (auto it = g_own.begin(); it != g_own.end(); ++it) {
    if (*it == w) {
      g_own.erase(it);
      std::remove((folder() + "/" + entryFile(w)).c_str());
      return;
    }
  }
}

std::vector<Entry> others() {
  std::vector<Entry> out;
  std::string dir = folder();
  DIR* d = opendir(dir.c_str());
  if (!d) return out;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    names.emplace_back(e->d_name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  pid_t self = getpid();
  for (const std::string& name : names) {
    size_t a = name.find('-');
    size_t b = a == std::string::npos ? a : name.find('-', a + 1);
    if (b == std::string::npos) continue;
    pid_t pid = static_cast<pid_t>(std::atoi(name.substr(0, a).c_str()));
    std::string start = name.substr(a + 1, b - a - 1);
    if (pid == self && start == ownStart()) continue;  // our own windows are known directly
    if (!processLive(pid, start)) {
      std::remove((dir + "/" + name).c_str());
      continue;
    }
    std::ifstream f(dir + "/" + name, std::ios::binary);
    if (!f) continue;
    Entry entry;
    entry.file = name;
    entry.pid = pid;
    std::getline(f, entry.className);
    std::getline(f, entry.title);
    out.push_back(std::move(entry));
  }
  return out;
}

void suspendOwn() {
  for (Window* w : g_own) std::remove((folder() + "/" + entryFile(w)).c_str());
}

void resumeOwn() {
  for (Window* w : g_own) writeEntry(w);
}

}  // namespace plat::win::detail::registry
