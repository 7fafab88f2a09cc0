// The per-user registry of live top-level windows. Each window of each program
// is a small file in one folder, named "<pid>-<process start>-<serial>" and
// holding its class and title, so that a program finds the windows of programs
// started before it. Entries of processes that are gone (or whose id was reused)
// are ignored and swept.
//
// The folder is private: it is made 0700, and one that is not a folder of this
// user's own, or that others may write to, is not used at all (the programs then
// see no other copy). An entry is written into a file of its own that no link can
// lead elsewhere, then renamed into place; an entry is believed only when it is a
// plain file of this user that names a live process of this user, so a stale or
// planted entry never stops a program.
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
// An entry holds a class and a title: anything larger is not one.
constexpr int kMaxEntryBytes = 4096;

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

// The owner of a live process (the owner of its /proc folder); false when it is gone.
bool processOwner(pid_t pid, uid_t* uid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d", static_cast<int>(pid));
  struct stat st;
  if (stat(path, &st) != 0) return false;
  *uid = st.st_uid;
  return true;
}

// Makes the folder (when `create`; the folders above it too, 0700 where they are
// new) and checks that it is private. A refusal is told once per folder.
bool usableFolder(const std::string& dir, bool create) {
  static std::string refused;
  if (create) {
    std::string partial;
    for (size_t i = 0; i <= dir.size(); ++i) {
      if (i == dir.size() || dir[i] == '/') {
        if (!partial.empty()) mkdir(partial.c_str(), 0700);
      }
      if (i < dir.size()) partial += dir[i];
    }
  }
  struct stat st;
  const char* why = nullptr;
  if (lstat(dir.c_str(), &st) != 0) {
    if (!create) return false;  // nothing registered yet: nothing to find
    why = "it cannot be made";
  } else if (!S_ISDIR(st.st_mode)) {
    why = "it is not a folder";
  } else if (st.st_uid != getuid()) {
    why = "it belongs to another user";
  } else if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    why = "others may write to it";
  }
  if (!why) return true;
  if (refused != dir) {
    refused = dir;
    std::fprintf(stderr, "platform: the window registry %s is not used: %s\n", dir.c_str(), why);
    plat::logf("registry", "refused folder=%s reason=\"%s\"", dir.c_str(), why);
  }
  return false;
}

void writeEntry(Window* w) {
  std::string dir = folder();
  if (!usableFolder(dir, true)) return;
  detail::replaceHostFile(dir + "/" + entryFile(w), w->className + "\n" + w->title + "\n", 0600);
}

// The class and title of an entry file that this user wrote: a plain file, never
// through a link, of a sane size. False for anything else.
bool readEntry(const std::string& path, Entry* entry) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  char text[kMaxEntryBytes + 1];
  ssize_t n = -1;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() && st.st_size <= kMaxEntryBytes) {
    n = read(fd, text, kMaxEntryBytes);
  }
  close(fd);
  if (n < 0) return false;
  std::string all(text, static_cast<size_t>(n));
  size_t line = all.find('\n');
  entry->className = all.substr(0, line);
  entry->title = line == std::string::npos ? "" : all.substr(line + 1, all.find('\n', line + 1) - line - 1);
  return true;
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
  if (!usableFolder(dir, false)) return out;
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
    uid_t owner = 0;
    if (pid <= 0 || !processLive(pid, start) || !processOwner(pid, &owner)) {
      std::remove((dir + "/" + name).c_str());  // a stale entry (a link there goes, not its target)
      continue;
    }
    if (owner != getuid()) continue;  // a process of another user is never one of ours
    Entry entry;
    if (!readEntry(dir + "/" + name, &entry)) continue;
    entry.file = name;
    entry.pid = pid;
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
