// Names, folders, files, memory blocks and the process calls.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/backend.h"
#include "platform/win/handles.h"
#include "platform/win/internal.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"

namespace plat::win {

// Carries the program's Windows-style names, files, memory blocks and process calls over to the
// host's POSIX ones. A name from the program goes through HostPath, which makes it an absolute
// host path, and WindowsPath turns host paths back for answers. Open files are tracked in separate
// tables: the handle table for CreateFileA, g_lfiles for OpenFile and g_streams for fopen, so a
// file has to be closed by the family that opened it. Opens and closes are logged under the name
// the program gave.
struct FileObject {
  int fd = -1;
  std::string name;
};

namespace {

// One code per thread, so a failure in one thread does not overwrite what another is about to
// read.
thread_local DWORD g_lastError = 0;

// Empty pieces are dropped, so "//a/b/" gives "a" and "b". The leading slash is lost too: the
// caller has to know whether the path was absolute.
std::vector<std::string> splitPath(const std::string& s) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// lstat does not follow a link, so a link whose target is gone still counts as an existing name.
bool exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// The entry of `dir` whose name matches `name` whatever its case ("" if none).
std::string findCaseless(const std::string& dir, const std::string& name) {
  // HostPath starts with an empty `dir`, which stands for the root here.
  DIR* d = opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return "";
  std::vector<std::string> matches;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) matches.emplace_back(e->d_name);
  }
  closedir(d);
  if (matches.empty()) return "";
  // readdir promises no order. Sorting makes the choice the same on every run: of "Readme" and
  // "README" the latter wins, as capitals sort first.
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

std::string currentHostDir() {
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return "/";
  return buf;
}

// The folder the process started in: a program started by a relative path
// was found from it, whatever folder it changes to later.
const std::string g_startHostDir = currentHostDir();

// Device and inode are compared after links are followed, so a link to the program matches the
// program itself.
bool sameFile(const std::string& a, const struct stat& b) {
  struct stat s;
  return stat(a.c_str(), &s) == 0 && s.st_dev == b.st_dev && s.st_ino == b.st_ino;
}

// The path the program was started from, as Windows reports it: a program
// started through a link is where the link is (its files "beside the program"
// are beside the link), not where the link leads. Found from the first
// argument (relative to the starting folder, or through PATH for a bare name)
// when that names the running program; else the running program's own file.
std::string programHostPath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  // readlink writes no terminator; the byte held back in the size above is for this one.
  buf[n] = 0;
  const std::string resolved = buf;
  struct stat self;
  if (stat("/proc/self/exe", &self) != 0) return resolved;
  std::string argv0;
  // The arguments in cmdline are separated by zero bytes, so reading up to the first one gives
  // argv[0]. Whoever started the program chose that text, which is why it counts only after
  // sameFile has confirmed it.
  if (std::FILE* f = std::fopen("/proc/self/cmdline", "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF && c != 0) argv0 += static_cast<char>(c);
    std::fclose(f);
  }
  if (argv0.empty()) return resolved;
  std::vector<std::string> candidates;
  if (argv0[0] == '/') {
    candidates.push_back(argv0);
  } else {
    // Tried before the PATH folders even for a bare name; the first candidate that is the running
    // file wins.
    candidates.push_back(g_startHostDir + "/" + argv0);
    if (argv0.find('/') == std::string::npos) {
      const char* path = std::getenv("PATH");
      std::string dirs = path ? path : "";
      // The test is <= so that an empty last entry is seen: "/bin:" gives "/bin" and then, with
      // `from` equal to the size 5, "". An empty entry means the starting folder.
      for (size_t from = 0; from <= dirs.size();) {
        size_t to = dirs.find(':', from);
        if (to == std::string::npos) to = dirs.size();
        const std::string dir = dirs.substr(from, to - from);
        candidates.push_back((dir.empty() ? g_startHostDir : dir) + "/" + argv0);
        from = to + 1;
      }
    }
  }
  for (const std::string& c : candidates) {
    if (!sameFile(c, self)) continue;
    // "a/./b" and "a/../b" folded, without resolving any link on the way.
    std::vector<std::string> parts;
    for (size_t from = 0; from < c.size();) {
      size_t to = c.find('/', from);
      if (to == std::string::npos) to = c.size();
      const std::string part = c.substr(from, to - from);
      // "/opt/x/../bin/game" becomes opt, bin, game; a ".." at the root has nothing to remove and
      // is dropped.
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      from = to + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    return out.empty() ? resolved : out;
  }
  return resolved;
}

// "/opt/game" gives "/opt", "/game" gives "/" and a name without a slash gives ".".
std::string parentOf(const std::string& p) {
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

// On success the length comes back without the terminator, so a result not below `size` tells the
// caller to retry. For the four characters "Z:\a", size 5 copies and returns 4, while size 4
// returns 5.
DWORD copyOut(const std::string& s, LPSTR buffer, DWORD size) {
  // Too small: nothing is written and the size needed (with the terminator) comes back.
  if (!buffer || size < s.size() + 1) return static_cast<DWORD>(s.size() + 1);
  std::memcpy(buffer, s.c_str(), s.size() + 1);
  return static_cast<DWORD>(s.size());
}

// EISDIR counts as access denied because the open calls below set it themselves when a name turns
// out to be a folder.
DWORD errnoToError(int e) {
  switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_PARAMETER;
  }
}

std::unordered_map<void*, DWORD> g_globals;  // block -> size
DWORD g_priority = NORMAL_PRIORITY_CLASS;

}  // namespace

// --- Names --------------------------------------------------------------------------

std::string HostPath(const char* windowsName) {
  if (!windowsName) return "";
  std::string s = windowsName;
  std::replace(s.begin(), s.end(), '\\', '/');
  // Drive Z is the host's root, in either case of the letter. The drive is taken off before the
  // path is split, or it would become a folder name.
  if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':') {
    char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (drive == 'Z') {
      s = s.substr(2);
      // "Z:data" is read as "/data": the drive has no current folder of its own.
      if (s.empty() || s[0] != '/') s = "/" + s;
    } else {
      return s;  // no other drive exists here: the name stays unresolvable
    }
  }
  bool absolute = !s.empty() && s[0] == '/';
  // A relative name is joined to the current folder, so from here on the path is absolute either
  // way.
  std::vector<std::string> parts = splitPath(absolute ? s : currentHostDir() + "/" + s);
  std::string out;
  bool resolving = true;
  std::vector<std::string> stack;
  for (const std::string& part : parts) {
    if (part == ".") continue;
    // Folded on the text before the disk is looked at, so a link in front of ".." is not followed,
    // and ".." at the root is ignored.
    if (part == "..") {
      if (!stack.empty()) stack.pop_back();
      continue;
    }
    stack.push_back(part);
  }
  for (const std::string& part : stack) {
    std::string candidate = out + "/" + part;
    // The exact spelling is tried first, so it beats an entry that differs only in case. With
    // /games/save on disk, "Z:\Games\SAVE\New.dat" becomes "/games/save/New.dat": two parts take
    // the disk's spelling, and the missing last one stays as given, ready to be created.
    if (resolving && !exists(candidate)) {
      std::string found = findCaseless(out, part);
      if (!found.empty()) {
        candidate = out + "/" + found;
      } else {
        resolving = false;  // the rest does not exist: keep it as given
      }
    }
    out = candidate;
  }
  return out.empty() ? "/" : out;
}

// Expects an absolute host path: "/games/a" becomes "Z:\games\a" and "/" becomes "Z:\".
std::string WindowsPath(const std::string& hostPath) {
  std::string s = "Z:" + hostPath;
  std::replace(s.begin(), s.end(), '/', '\\');
  if (s == "Z:") s = "Z:\\";
  return s;
}

DWORD GetLastError() { return g_lastError; }
void SetLastError(DWORD code) { g_lastError = code; }

// --- Folders ----------------------------------------------------------------------------

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) { return copyOut(WindowsPath(currentHostDir()), buffer, size); }

BOOL SetCurrentDirectoryA(LPCSTR path) {
  if (!path) return FALSE;
  // The folder belongs to the whole process. Later relative names follow it because HostPath asks
  // getcwd each time.
  if (chdir(HostPath(path).c_str()) != 0) {
    SetLastError(errnoToError(errno));
    return FALSE;
  }
  return TRUE;
}

namespace {
// A relative setting is joined to the folder current at the time of the call, so the answer can
// change after SetCurrentDirectoryA. With no setting it is "system" beside the program, on the
// link's side when it was started through a link.
std::string systemHostFolder() {
  const std::string& configured = plat::settings().systemFolder;
  if (!configured.empty()) {
    if (configured[0] == '/') return configured;
    return currentHostDir() + "/" + configured;
  }
  return parentOf(programHostPath()) + "/system";
}
}  // namespace

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
  std::string host = systemHostFolder();
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  return copyOut(WindowsPath(host), buffer, size);
}

// One folder plays both parts, so a file placed there is found through either call.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) { return GetSystemDirectoryA(buffer, size); }

// Unlike copyOut, this cuts a name that does not fit and still terminates it: "Z:\game" with size
// 4 stores "Z:\" and returns 3.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::string path = programHostPath();
  if (module && module->dl) {
    // A library: the file it was loaded from.
    if (!module->name.empty()) path = module->name;
  }
  std::string w = WindowsPath(path);
  DWORD n = std::min<DWORD>(static_cast<DWORD>(w.size()), size - 1);
  std::memcpy(buffer, w.data(), n);
  buffer[n] = 0;
  return n;
}

// --- Files --------------------------------------------------------------------------------

namespace detail {

// The folder of the executable itself with links resolved, where programHostPath would stay at the
// link. Empty when /proc cannot be read.
std::string realProgramHostFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  buf[n] = 0;
  return parentOf(buf);
}

// An empty file succeeds with an empty string; `out` is left alone when the file cannot be opened.
bool readHostFile(const std::string& hostPath, std::string* out) {
  std::ifstream f(hostPath, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  *out = ss.str();
  return true;
}

// With a limit of 100, a file of 100 bytes passes and one of 101 fails with tooLarge set. False
// with tooLarge clear means the file could not be opened or read. `out` changes only on success.
bool readHostFile(const std::string& hostPath, std::string* out, size_t limit, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  std::ifstream f(hostPath, std::ios::binary);
  if (!f) return false;
  // Read in pieces up to one byte past the limit: a device or a pipe has no size
  // to ask for first.
  std::string text;
  char piece[65536];
  while (f) {
    f.read(piece, sizeof piece);
    // The last, short read sets the stream's end and fail bits but still delivers bytes, so they
    // are appended before the loop tests the stream again.
    text.append(piece, static_cast<size_t>(f.gcount()));
    if (text.size() > limit) {
      if (tooLarge) *tooLarge = true;
      return false;
    }
  }
  // Only the bad bit means a read error; the fail bit is set at every normal end.
  if (f.bad()) return false;
  *out = std::move(text);
  return true;
}

// Writes the new content to a temporary file and renames it over `path`, so a reader opening that
// name gets either the old content or the whole new one. The temporary lies in the same folder
// because rename cannot cross file systems. On failure the old file stays, the temporary is
// removed and errno tells why.
bool replaceHostFile(const std::string& path, const std::string& bytes, unsigned mode) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string tmp = dir + "." + base + "." + std::to_string(getpid()) + ".tmp";
  struct stat old;
  // An existing regular file passes on its permissions in place of the `mode` argument. lstat
  // keeps a link out of this: the rename replaces the link, not its target.
  if (lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 07777;
  // O_EXCL makes sure the file is newly made here, and mode 0600 keeps others out of it until the
  // content is complete.
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = open(tmp.c_str(), flags, 0600);
  if (fd < 0 && errno == EEXIST) {
    // Left behind by a process of the same id that did not finish: only the name is
    // taken away (a link there is removed, not followed).
    unlink(tmp.c_str());
    fd = open(tmp.c_str(), flags, 0600);
  }
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so a reason is supplied for the caller.
      if (n == 0) errno = ENOSPC;
      ok = false;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  // The mode as an ordinary create would give it (the user's mask applies).
  if (ok) {
    // The mask can be read only by setting it, so it is set and put back at once; keep the two
    // calls together, as the whole process shares it. Mode 0666 under mask 022 comes out as 0644.
    mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, static_cast<mode_t>(mode) & ~mask) != 0) ok = false;
  }
  // Kept now because the close and unlink below can overwrite errno.
  int error = ok ? 0 : errno;
  // close can report a write error that came late, so it has to succeed before the old file is
  // replaced.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(tmp.c_str());
    errno = error;
  }
  return ok;
}

void logFileOpen(const char* name, const char* mode, bool ok) {
  plat::logEvent("fileopen", "name=" + plat::quoted(name ? name : "") + " mode=" + mode + " ok=" + (ok ? "1" : "0"));
}

}  // namespace detail

namespace {
// The file a live handle names (the handle table), or nullptr.
FileObject* fileOf(HANDLE h) { return handles::get<FileObject>(h, handles::Kind::File); }
bool validFile(HANDLE h) { return fileOf(h) != nullptr; }
}  // namespace

// Resolves and opens the name, then ties the descriptor to a FileObject that the handle table
// holds until CloseHandle. The unnamed parameters have no effect.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  int flags = 0;
  bool read = access & GENERIC_READ;
  bool write = access & GENERIC_WRITE;
  // With neither access bit asked for, the file is opened for reading.
  flags = read && write ? O_RDWR : (write ? O_WRONLY : O_RDONLY);
  switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    // Other dispositions add no flag, so a missing file makes the open fail instead of creating
    // it.
    default: break;
  }
  const char* mode = write ? (read ? "rw" : "w") : "r";
  std::string host = HostPath(name);
  int fd = -1;
  if (!plat::shouldFail("CreateFileA")) fd = open(host.c_str(), flags | O_CLOEXEC, 0644);
  struct stat st;
  // The host lets a folder be opened for reading, so it is turned away here. errno is set after
  // close, which could change it, and reaches the caller as ERROR_ACCESS_DENIED.
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    fd = -1;
    errno = EISDIR;
  }
  detail::logFileOpen(name, mode, fd >= 0);
  if (fd < 0) {
    SetLastError(errnoToError(errno));
    return INVALID_HANDLE_VALUE;
  }
  auto* f = new FileObject();
  f->fd = fd;
  f->name = name;
  HANDLE handle = handles::add(handles::Kind::File, f);
  // Without a table entry nobody else owns the descriptor or the object, so both are released
  // here.
  if (!handle) {
    ::close(fd);
    delete f;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return handle;
}

// The end of the file is no failure: the call returns TRUE with a smaller count, 0 when nothing
// was left. `read` is cleared first, so a refused call does not leave an old count behind.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, void*) {
  if (read) *read = 0;
  if (!validFile(file)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (plat::shouldFail("ReadFile")) return FALSE;
  FileObject* f = fileOf(file);
  DWORD total = 0;
  auto* p = static_cast<char*>(buffer);
  // A host read may deliver less than asked, so it is repeated until the request is met or 0 marks
  // the end. Asking 100 bytes of a 60-byte file reads 60, then 0, and reports 60.
  while (total < toRead) {
    ssize_t n = ::read(f->fd, p + total, toRead - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetLastError(errnoToError(errno));
      // Bytes that arrived before the error are in the buffer and are counted, though the call
      // fails.
      if (read) *read = total;
      return FALSE;
    }
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (read) *read = total;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, DWORD* written, void*) {
  if (written) *written = 0;
  if (!validFile(file)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (plat::shouldFail("WriteFile")) return FALSE;
  FileObject* f = fileOf(file);
  DWORD total = 0;
  auto* p = static_cast<const char*>(buffer);
  // The host may take only part of the data; each round goes on at p + total, so TRUE means that
  // all of `toWrite` was taken.
  while (total < toWrite) {
    ssize_t n = ::write(f->fd, p + total, toWrite - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetLastError(errnoToError(errno));
      if (written) *written = total;
      return FALSE;
    }
    total += static_cast<DWORD>(n);
  }
  if (written) *written = total;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, DWORD* high) {
  if (high) *high = 0;
  if (!validFile(file)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  struct stat st;
  // Asked of the open descriptor, so it includes what was written through this handle and does not
  // move the file position.
  if (fstat(fileOf(file)->fd, &st) != 0) return INVALID_FILE_SIZE;
  return static_cast<DWORD>(st.st_size);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* high, DWORD method) {
  if (!validFile(file)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_SET_FILE_POINTER;
  }
  // A method other than FILE_CURRENT or FILE_END counts from the start. With FILE_END, a distance
  // of -10 in a 100-byte file gives 90; a target before the start fails and the position stays.
  int whence = method == FILE_CURRENT ? SEEK_CUR : (method == FILE_END ? SEEK_END : SEEK_SET);
  off_t off = lseek(fileOf(file)->fd, distance, whence);
  if (high) *high = 0;
  if (off < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  return static_cast<DWORD>(off);
}

BOOL CloseHandle(HANDLE handle) {
  // Taken out of the table first: from here on the handle is refused.
  FileObject* f = handles::remove<FileObject>(handle, handles::Kind::File);
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  ::close(f->fd);
  f->fd = -1;
  plat::logEvent("fileclose", "name=" + plat::quoted(f->name));
  delete f;
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  struct stat st;
  // stat follows links, so a link to a folder is reported as a folder.
  if (::stat(HostPath(name).c_str(), &st) != 0) {
    SetLastError(errnoToError(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

bool IsStartableFile(LPCSTR name) {
  if (!name) return false;
  std::string host = HostPath(name);
  struct stat st;
  // Folders have to be ruled out first, since X_OK on a folder means only that it may be entered.
  if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return ::access(host.c_str(), X_OK) == 0;
}

BOOL DeleteFileA(LPCSTR name) {
  if (!name) return FALSE;
  std::string host = HostPath(name);
  // Removes the name only: a link goes without its target, and a file still open stays readable
  // through its descriptor until closed.
  if (::unlink(host.c_str()) != 0) {
    SetLastError(errnoToError(errno));
    return FALSE;
  }
  plat::logEvent("filedelete", "name=" + plat::quoted(name));
  return TRUE;
}

namespace {
// Descriptor to the name it was opened by. It also limits _lread and _lclose to descriptors that
// OpenFile handed out.
std::unordered_map<int, std::string> g_lfiles;
}

HFILE OpenFile(LPCSTR name, OFSTRUCT* info, UINT style) {
  if (info) std::memset(info, 0, sizeof *info);
  if (!name) return HFILE_ERROR;
  std::string host = HostPath(name);
  // The low two bits of `style` hold the access; what is neither write nor read-write opens for
  // reading.
  int flags = (style & 3) == OF_WRITE ? O_WRONLY : ((style & 3) == OF_READWRITE ? O_RDWR : O_RDONLY);
  int fd = plat::shouldFail("OpenFile") ? -1 : open(host.c_str(), flags | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    fd = -1;
    errno = EISDIR;
  }
  // The prompt to look for a missing file has no equivalent here: a missing
  // file is simply not found.
  detail::logFileOpen(name, (style & 3) == OF_READ ? "r" : "w", fd >= 0);
  if (info) {
    info->cBytes = sizeof *info;
    // The name is stored as the program gave it, cut to the field's size if longer.
    std::snprintf(info->szPathName, sizeof info->szPathName, "%s", name);
    if (fd < 0) info->nErrCode = static_cast<WORD>(errnoToError(errno));
  }
  if (fd < 0) return HFILE_ERROR;
  // An existence test leaves nothing open. The 1 only says "found": it is not entered in g_lfiles,
  // so it is no handle to read from or close.
  if (style & OF_EXIST) {
    ::close(fd);
    return 1;
  }
  g_lfiles[fd] = name;
  return fd;
}

UINT _lread(HFILE file, LPVOID buffer, UINT count) {
  // Checked before reading, so a descriptor opened by other parts of the process cannot be read
  // through this call.
  if (file < 0 || !g_lfiles.count(file)) return static_cast<UINT>(HFILE_ERROR);
  UINT total = 0;
  auto* p = static_cast<char*>(buffer);
  while (total < count) {
    ssize_t n = ::read(file, p + total, count - total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += static_cast<UINT>(n);
  }
  return total;
}

HFILE _lclose(HFILE file) {
  auto it = g_lfiles.find(file);
  if (it == g_lfiles.end()) return HFILE_ERROR;
  ::close(file);
  plat::logEvent("fileclose", "name=" + plat::quoted(it->second));
  // Erased last, because the log line above still needs the name in the entry.
  g_lfiles.erase(it);
  return 0;
}

// --- Memory ---------------------------------------------------------------------------------

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  if (plat::shouldFail("GlobalAlloc")) return nullptr;
  // malloc(0) may return null, which would look like a lack of memory, so an empty request gets
  // one byte. The table still records the size as 0.
  void* p = (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  g_globals[p] = bytes;
  return p;
}

// The handle is the block's own address and blocks do not move, so locking only checks that the
// block is live; no count is kept.
LPVOID GlobalLock(HGLOBAL memory) {
  if (!memory || !g_globals.count(memory)) return nullptr;
  if (plat::shouldFail("GlobalLock")) return nullptr;
  return memory;
}

BOOL GlobalUnlock(HGLOBAL memory) {
  (void)memory;
  return FALSE;  // the lock count reached zero
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  auto it = g_globals.find(memory);
  // Null means freed, and the handle coming back means refused. A block freed before is no longer
  // in the table, so a repeated call does not reach free() unless the address has been handed out
  // again.
  if (it == g_globals.end()) return memory;
  g_globals.erase(it);
  std::free(memory);
  return nullptr;
}

// The size that was asked for; 0 stands both for an empty block and for an unknown one.
DWORD GlobalSize(HGLOBAL memory) {
  auto it = g_globals.find(memory);
  return it == g_globals.end() ? 0 : it->second;
}

// --- Process ---------------------------------------------------------------------------------

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

// The class is only stored for GetPriorityClass and logged; the host's scheduling stays as it is.
BOOL SetPriorityClass(HANDLE, DWORD priorityClass) {
  g_priority = priorityClass;
  plat::logf("priority", "class=0x%x", priorityClass);
  return TRUE;
}

DWORD GetPriorityClass(HANDLE) { return g_priority; }

// Version 4.0, build 950, with the top bit of the 9x family.
DWORD GetVersion() { return 0xC3B60004; }

// Time passes on the platform clock that GetTickCount reads. The value is widened before
// multiplying: 5000000 ms is 5000000000 us, more than 32 bits hold.
void Sleep(DWORD ms) { plat::clock::advanceUs(static_cast<uint64_t>(ms) * 1000); }

DWORD GetTickCount() { return plat::clock::nowMs(); }

void ExitProcess(UINT code) {
  // Comes before std::exit, which goes on to destroy static objects that the shutdown may still
  // need.
  plat::shutdown();
  std::exit(static_cast<int>(code));
}

namespace detail {
// The log is flushed last so that lines written by the steps before it still get out.
void processExit() {
  registry::suspendOwn();
  forgetForeignWindows();
  plat::flushLog();
}
}  // namespace detail

}  // namespace plat::win

namespace plat::crt {

using namespace plat::win;

// The host's calendar clock in seconds, not the platform clock that Sleep advances.
long time() { return static_cast<long>(std::time(nullptr)); }

namespace {
std::unordered_map<FILE*, std::string> g_streams;  // stream -> the name it was opened by
}

FILE* fopen(const char* name, const char* mode) {
  if (!name || !mode) return nullptr;
  std::string host = HostPath(name);
  FILE* f = plat::shouldFail("fopen") ? nullptr : std::fopen(host.c_str(), mode);
  // A folder is no file: the system refuses to open one, as CreateFileA does here
  // (the host would open it for reading, and every read of it would find nothing).
  struct stat st;
  if (f && fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    f = nullptr;
    // Set after fclose, which could change errno itself.
    errno = EISDIR;
  }
  detail::logFileOpen(name, mode, f != nullptr);
  if (f) g_streams[f] = name;
  return f;
}

int fclose(FILE* stream) {
  if (!stream) return EOF;
  auto it = g_streams.find(stream);
  if (it != g_streams.end()) {
    plat::logEvent("fileclose", "name=" + plat::quoted(it->second));
    // The entry goes before the stream is closed, since the library may reuse the same address for
    // the next one. A stream missing from the table is still closed, just without a log line.
    g_streams.erase(it);
  }
  return std::fclose(stream);
}

int remove(const char* name) {
  if (!name) return -1;
  // std::remove also takes away an empty folder, which DeleteFileA does not.
  int r = std::remove(HostPath(name).c_str());
  if (r == 0) plat::logEvent("filedelete", "name=" + plat::quoted(name));
  return r;
}

int rename(const char* from, const char* to) {
  if (!from || !to) return -1;
  // An existing target is replaced. HostPath finds it whatever its case, so no second spelling
  // appears beside it.
  return std::rename(HostPath(from).c_str(), HostPath(to).c_str());
}

// Returns -1 for a null name or a file that cannot be examined, so 0 means a file that is really
// empty.
long fileSize(const char* name) {
  struct stat st;
  if (!name || stat(HostPath(name).c_str(), &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

int _execl(const char* path, const char* arg0, ...) {
  if (!path) return -1;
  std::vector<const char*> args;
  args.push_back(arg0);
  va_list ap;
  va_start(ap, arg0);
  // A null arg0 already ends the list; asking va_arg for more would read past the arguments given.
  if (arg0) {
    while (const char* a = va_arg(ap, const char*)) args.push_back(a);
  }
  va_end(ap);
  // execv finds the end of the arguments by this null.
  args.push_back(nullptr);
  std::string host = HostPath(path);
  plat::logEvent("exec", "path=" + plat::quoted(path) + " arg0=" + plat::quoted(arg0 ? arg0 : ""));
  // The process keeps its id: its windows must leave the registry before the new
  // program looks at it.
  detail::registry::suspendOwn();
  plat::backend::current().beforeExec();
  plat::flushLog();
  // execv discards the process's memory without flushing stdio, so buffered output of every open
  // stream would be lost.
  std::fflush(nullptr);
  // Returns only on failure; on success the new program runs and nothing below is reached.
  if (!plat::shouldFail("_execl")) execv(host.c_str(), const_cast<char* const*>(args.data()));
  // Saved because the two calls below may change errno before the caller can read it.
  int saved = errno;
  // The program goes on after a failed start, so the suspendOwn above has to be undone.
  detail::registry::resumeOwn();
  plat::logf("exec", "failed errno=%d", saved);
  errno = saved;
  return -1;
}

}  // namespace plat::crt
