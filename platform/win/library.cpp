// Modules and libraries. Windows library names are mapped to host libraries by
// one table; the system's own libraries that the programs probe (USER32) are built
// in and answer from a table of exports.
#include <dlfcn.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/internal.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"

namespace plat::win {

namespace {

// The cast to unsigned char matters: tolower is undefined for negative values, and a byte of 0x80
// or above (Shift-JIS text) can be negative as a plain char.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Names are compared in lower case without a folder, so windowsName has to be written that way. An
// empty hostName sends LoadLibraryA down its built-in branch, which touches no file.
struct NameMap {
  const char* windowsName;
  const char* hostName;  // "" = built in
};

// Every program or library that the programs name, and what stands for it here.
const NameMap kNames[] = {
    {"user32", ""},
    {"user32.dll", ""},
    {"comctl32", ""},
    {"comctl32.dll", ""},
    {"nvapi.dll", "nvapi.so"},
    {"nvvidmod.dll", "nvvidmod.so"},
    {"dize.dll", "dize.so"},
    {"dpctrl.dll", "dpctrl.so"},
    {"padsetup.dll", "padsetup.so"},
};

// Module key to export name to address. The map lives inside the function so that it exists on
// first use, even when a static initialiser of another source file registers an export before this
// file's globals are set up.
std::map<std::string, std::map<std::string, FARPROC>>& builtinExports() {
  static std::map<std::string, std::map<std::string, FARPROC>> m;
  return m;
}

// Handles given to programs are the addresses of these Modules. Each is allocated on its own, so a
// handle stays valid while the vector grows or other entries are erased.
std::vector<std::unique_ptr<Module>>& modules() {
  static std::vector<std::unique_ptr<Module>> m;
  return m;
}

// Kept out of modules(), so FreeLibrary does not find it and answers FALSE.
Module* programModule() {
  static Module m{"", "", nullptr, false, 1};
  return &m;
}

// Brings both spellings to one key: "USER32.DLL" and "user32" become "user32". A folder is not
// removed here; LoadLibraryA cuts it off first.
std::string builtinKey(const std::string& windowsName) {
  std::string n = lower(windowsName);
  if (n.size() > 4 && n.compare(n.size() - 4, 4, ".dll") == 0) n.resize(n.size() - 4);
  return n;
}

// Names a built-in module answers to: "WINNLSEnableIME" or "#17".
std::string exportKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  return name;
}

// The Windows name a library is known by: its file name in lower case, ".dll" added
// when it has no extension ("C:\\X\\PADSETUP" -> "padsetup.dll").
std::string windowsBaseName(const std::string& given) {
  std::string base = given;
  std::replace(base.begin(), base.end(), '\\', '/');
  size_t slash = base.rfind('/');
  if (slash != std::string::npos) base = base.substr(slash + 1);
  base = lower(base);
  if (base.find('.') == std::string::npos) base += ".dll";
  return base;
}

using DllEntry = BOOL (*)(HINSTANCE, DWORD, LPVOID);

// stat follows links, so a link to a regular file counts, while a folder with a library's name
// does not.
bool regularFile(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The IME switch: there is no input method here, so it only answers.
int WINNLSEnableIME_stub(void*, int enable) { return enable; }

struct BuiltinInit {
  BuiltinInit() {
    builtinExports()["user32"]["WINNLSEnableIME"] = reinterpret_cast<FARPROC>(&WINNLSEnableIME_stub);
  }
} g_builtinInit;

}  // namespace

std::string LibraryHostName(const std::string& windowsName) {
  std::string base = windowsName;
  std::replace(base.begin(), base.end(), '\\', '/');
  size_t slash = base.rfind('/');
  if (slash != std::string::npos) base = base.substr(slash + 1);
  std::string l = lower(base);
  for (const NameMap& m : kNames) {
    if (l == m.windowsName) return m.hostName;
  }
  // A name outside the table only changes its extension: "C:\X\Foo.DLL" gives "foo.so". Anything
  // else, such as "Setup.exe", comes back without its folder and in its given case.
  if (l.size() > 4 && l.compare(l.size() - 4, 4, ".dll") == 0) return l.substr(0, l.size() - 4) + ".so";
  return base;
}

namespace {
struct Import {
  std::string library;
  std::string name;
  FARPROC* slot;
};
// Built on first use, since RegisterImport is usually called from static initialisers, whose order
// across source files is not fixed.
std::vector<Import>& imports() {
  static std::vector<Import> i;
  return i;
}
}  // namespace

void RegisterImport(const char* library, const char* name, FARPROC* slot) {
  imports().push_back(Import{library, name, slot});
}

// Works in order of registration and stops at the first failure; slots filled before it keep their
// values.
bool ResolveImports(std::string* library, std::string* name) {
  for (const Import& i : imports()) {
    // This reference is not given back, which keeps the addresses in the slots valid. Every import
    // counts one: two imports from the same library leave its refs at 2.
    HMODULE m = LoadLibraryA(i.library.c_str());
    FARPROC p = m ? GetProcAddress(m, i.name.c_str()) : nullptr;
    plat::logEvent("import", "library=" + plat::quoted(i.library) + " name=" + plat::quoted(i.name) +
                                 " ok=" + (p ? "1" : "0"));
    if (!p) {
      if (library) *library = i.library;
      // An empty name tells the caller that the library itself did not load, as opposed to lacking
      // the export.
      if (name) *name = m ? i.name : "";
      return false;
    }
    *i.slot = p;
  }
  return true;
}

// A later registration replaces an earlier one. The name is stored as given, in its own case, so
// an export asked for by number must be registered in the form "#17".
void RegisterBuiltinExport(const char* module, const char* name, FARPROC proc) {
  builtinExports()[builtinKey(module)][name] = proc;
}

HMODULE LoadLibraryA(LPCSTR name) {
  if (!name) return nullptr;
  std::string given = name;
  std::string hostName = LibraryHostName(given);
  if (hostName.empty()) {
    // Only the part after the last separator makes the key: "C:\X\USER32.DLL" gives "user32".
    std::string key = builtinKey(given.substr(given.find_last_of("\\/") == std::string::npos
                                                  ? 0
                                                  : given.find_last_of("\\/") + 1));
    for (auto& m : modules()) {
      if (m->builtin && m->name == key) {
        ++m->refs;
        return m.get();
      }
    }
    auto m = std::make_unique<Module>();
    m->name = key;
    m->builtin = true;
    modules().push_back(std::move(m));
    plat::logEvent("loadlibrary", "name=" + plat::quoted(given) + " ok=1 builtin=1");
    return modules().back().get();
  }
  std::string normalized = given;
  std::replace(normalized.begin(), normalized.end(), '\\', '/');
  size_t slash = normalized.rfind('/');
  std::vector<std::string> candidates;
  // A name with a folder is looked for in that folder alone. Swapping separators keeps the length,
  // so the position found in normalized also fits given.
  if (slash != std::string::npos) {
    std::string folder = HostPath(given.substr(0, slash).c_str());
    candidates.push_back(folder + "/" + hostName);
  } else {
    // The program's folder (for a program started through a link, the link's,
    // then the one the link leads to), then the system folder, then the current
    // folder.
    char buf[1024];
    GetModuleFileNameA(nullptr, buf, sizeof buf);
    std::string prog = HostPath(buf);
    const std::string progFolder = prog.substr(0, prog.rfind('/'));
    candidates.push_back(progFolder + "/" + hostName);
    const std::string realFolder = detail::realProgramHostFolder();
    if (!realFolder.empty() && realFolder != progFolder) candidates.push_back(realFolder + "/" + hostName);
    GetSystemDirectoryA(buf, sizeof buf);
    candidates.push_back(HostPath(buf) + "/" + hostName);
    GetCurrentDirectoryA(sizeof buf, buf);
    candidates.push_back(HostPath(buf) + "/" + hostName);
  }
  void* dl = nullptr;
  std::string loadedFrom;
  if (!plat::shouldFail("LoadLibraryA")) {
    for (const std::string& c : candidates) {
      // Names are matched case-insensitively like every other file name.
      std::string resolved = HostPath(c.c_str());
      // A candidate that is missing or that dlopen rejects is passed over, and the next folder
      // gets its turn.
      if (!regularFile(resolved)) continue;
      // RTLD_NOW makes a library with an unresolved symbol fail here instead of at some later
      // call; RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
      dl = dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (dl) {
        loadedFrom = resolved;
        break;
      }
    }
  }
  plat::logEvent("loadlibrary", "name=" + plat::quoted(given) + " ok=" + (dl ? "1" : "0"));
  if (!dl) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // For a library already open, dlopen returns the same handle and raises its own count. That
  // extra count is dropped at once, so a Module holds exactly one dlopen reference and refs counts
  // the loads. DllMain is not called again.
  for (auto& m : modules()) {
    if (m->dl == dl) {
      ++m->refs;
      dlclose(dl);
      return m.get();
    }
  }
  auto m = std::make_unique<Module>();
  m->name = loadedFrom;
  m->windowsName = windowsBaseName(given);
  m->dl = dl;
  // Listed before DllMain runs, so the entry can already find its own module by name.
  modules().push_back(std::move(m));
  Module* loaded = modules().back().get();
  // The library's entry learns its module handle (its resources are found through it);
  // a library whose entry refuses the attach is not loaded.
  if (auto entry = reinterpret_cast<DllEntry>(dlsym(dl, "DllMain"))) {
    if (!entry(loaded, DLL_PROCESS_ATTACH, nullptr)) {
      plat::logEvent("loadlibrary", "name=" + plat::quoted(given) + " attach=0");
      modules().pop_back();
      dlclose(dl);
      SetLastError(ERROR_DLL_INIT_FAILED);
      return nullptr;
    }
  }
  return loaded;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (!module || !name) return nullptr;
  if (module->builtin) {
    // A built-in module without registered exports gets an empty table here, and the lookup simply
    // misses.
    auto& exports = builtinExports()[module->name];
    auto it = exports.find(exportKey(name));
    if (it == exports.end()) {
      SetLastError(ERROR_PROC_NOT_FOUND);
      return nullptr;
    }
    return it->second;
  }
  if (!module->dl || IS_INTRESOURCE(name)) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* p = dlsym(module->dl, name);
  if (!p) SetLastError(ERROR_PROC_NOT_FOUND);
  return reinterpret_cast<FARPROC>(p);
}

BOOL FreeLibrary(HMODULE module) {
  auto& all = modules();
  for (auto it = all.begin(); it != all.end(); ++it) {
    // The handle is compared before it is read, so one that is not in the list gives FALSE without
    // being dereferenced.
    if (it->get() != module) continue;
    if (--module->refs > 0) return TRUE;
    if (module->dl) {
      if (auto entry = reinterpret_cast<DllEntry>(dlsym(module->dl, "DllMain"))) {
        // The detach call has to come before dlclose, while the library's code is still mapped.
        entry(module, DLL_PROCESS_DETACH, nullptr);
      }
      dlclose(module->dl);
    }
    // Destroys the Module: the handle and any string ModuleName returned for it end here.
    all.erase(it);
    return TRUE;
  }
  return FALSE;
}

HMODULE GetModuleHandleA(LPCSTR name) {
  if (!name) return programModule();
  std::string n = lower(name);
  for (auto& m : modules()) {
    if (lower(m->name) == n || (m->dl && m->windowsName == windowsBaseName(name))) return m.get();
  }
  return ModuleForName(name);
}

HMODULE ModuleForName(const char* moduleName) {
  if (!moduleName || !*moduleName) return programModule();
  std::string n = lower(moduleName);
  for (auto& m : modules()) {
    if (m->dl && m->windowsName == n) return m.get();
  }
  for (auto& m : modules()) {
    if (!m->dl && !m->builtin && m->name == n) return m.get();
  }
  auto m = std::make_unique<Module>();
  m->name = n;
  modules().push_back(std::move(m));
  return modules().back().get();
}

// The result points into the Module and lasts only as long as it does. For a loaded library name
// holds the host path, so windowsName is returned instead.
const char* ModuleName(HMODULE module) {
  if (!module || module == programModule()) return "";
  if (module->dl) return module->windowsName.c_str();
  return module->name.c_str();
}

}  // namespace plat::win
