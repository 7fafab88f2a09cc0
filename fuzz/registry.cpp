// Entries of the window registry as another process of this user (or anybody who
// could write there) leaves them: the input is up to eight entries, each a name and a
// body; names that begin with a digit are taken as they are, the others become the
// name of a live process of this user (the fuzzer's parent) with the input's rest
// after its start time. The programs' calls then look at them: the single-instance
// checks (FindWindowA, EnumWindows with the window's title, class and process), and
// a window of this process is made, renamed and destroyed beside them.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/support.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

using namespace plat::win;

namespace {

constexpr size_t kEntries = 8;

std::string folder() { return fuzzsupport::scratch() + "/registry"; }

// When a process started (field 22 of its stat line), as the registry names it.
std::string startOf(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(f, line);
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return "0";
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i) rest >> field;
  return field;
}

void clearFolder() {
  if (DIR* d = opendir(folder().c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") unlink((folder() + "/" + name).c_str());
    }
    closedir(d);
  }
}

BOOL look(HWND hwnd, LPARAM counter) {
  char text[128], cls[128];
  DWORD pid = 0;
  GetWindowTextA(hwnd, text, sizeof text);
  GetClassNameA(hwnd, cls, sizeof cls);
  GetWindowThreadProcessId(hwnd, &pid);
  IsWindow(hwnd);
  ++*reinterpret_cast<int*>(counter);
  return TRUE;
}

LRESULT proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) { return DefWindowProcA(hwnd, msg, w, l); }

}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  seeds.add("one.bin", fuzzsupport::joinParts({"-1", "LorvantisClass\nLorvantis\n"}));
  seeds.add("two.bin", fuzzsupport::joinParts({"-7", "Korvane PC\nKorvane PC\n", "-8", "NoTitle\n"}));
  seeds.add("stale.bin", fuzzsupport::joinParts({"1-1-1", "LorvantisClass\nLorvantis\n", "x", "\n\n\n"}));
}

void FuzzOne(const uint8_t* data, size_t size) {
  static bool ready = [] {
    mkdir(folder().c_str(), 0700);
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = "FuzzRegistry";
    RegisterClassA(&wc);
    return true;
  }();
  (void)ready;
  plat::settings().registryFolder = folder();
  const std::string live = std::to_string(getppid()) + "-" + startOf(getppid());
  const std::vector<std::string> parts = fuzzsupport::splitParts(data, size, 2 * kEntries);
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string name = parts[i];
    if (name.empty() && parts[i + 1].empty()) continue;
    if (name.empty() || name[0] < '0' || name[0] > '9') name = live + name;
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos || name.size() > 200) continue;
    fuzzsupport::writeFile(("registry/" + name).c_str(), parts[i + 1]);
  }
  FindWindowA("LorvantisClass", "Lorvantis");
  FindWindowA("Korvane PC", nullptr);
  FindWindowA(nullptr, "Korvane PC");
  int count = 0;
  EnumWindows(look, reinterpret_cast<LPARAM>(&count));
  HWND own = CreateWindowExA(0, "FuzzRegistry", "Fuzz", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  SetWindowTextA(own, "Fuzz again");
  EnumWindows(look, reinterpret_cast<LPARAM>(&count));
  DestroyWindow(own);
  clearFolder();
  // The windows of the entries go with them (as the program's exit lets them go).
  FindWindowA("FuzzRegistry", nullptr);
}
