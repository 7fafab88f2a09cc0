// Files and folders, profile strings, modules and libraries, memory, processes
// and the few run-time library calls that touch files or processes.
//
// File names are the programs' Windows names: "\" is read as "/", names are
// matched case-insensitively component by component, "Z:\" is the host root and
// a relative name is relative to the current folder. Folders handed back to the
// programs (current, module, system) are in that same form ("Z:\home\user\game").
//
// Files, folders, memory and processes are in files.cpp, modules and libraries in
// library.cpp, profile strings in profile.cpp.
#pragma once

#include <cstdio>
#include <string>

#include "platform/win/types.h"

namespace plat::win {

// --- Names -------------------------------------------------------------------------
// The host path for a Windows name; an existing entry is found whatever its case.
std::string HostPath(const char* windowsName);
// The Windows form of a host path ("/a/b" -> "Z:\a\b").
std::string WindowsPath(const std::string& hostPath);

// --- Errors ---------------------------------------------------------------------------
DWORD GetLastError();
void SetLastError(DWORD code);

// --- Folders ------------------------------------------------------------------------------
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
HMODULE GetModuleHandleA(LPCSTR name);

// --- Files ---------------------------------------------------------------------------------
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, void* security, DWORD disposition, DWORD flags,
                   HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, DWORD* written, void* overlapped);
DWORD GetFileSize(HANDLE file, DWORD* high);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* high, DWORD method);
BOOL CloseHandle(HANDLE handle);
BOOL DeleteFileA(LPCSTR name);
// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_NORMAL for a file;
// INVALID_FILE_ATTRIBUTES (and the error) when there is nothing by that name.
DWORD GetFileAttributesA(LPCSTR name);
// True when `name` is a file that CreateProcessA can start (on the host: a
// regular file this user may execute).
bool IsStartableFile(LPCSTR name);

// The 16-bit-era file calls.
using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;
constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_PROMPT = 0x2000;
constexpr UINT OF_EXIST = 0x4000;
struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  WORD nErrCode;
  WORD Reserved1;
  WORD Reserved2;
  CHAR szPathName[128];
};
HFILE OpenFile(LPCSTR name, OFSTRUCT* info, UINT style);
UINT _lread(HFILE file, LPVOID buffer, UINT count);
HFILE _lclose(HFILE file);

// --- Profile strings ------------------------------------------------------------------
// Section and key names match whatever their case; the first match wins; a missing
// value gives the default; the result is cut to the buffer. A file name without a
// folder is looked up in the system folder.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName);
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// --- Libraries ------------------------------------------------------------------------------
// Windows library names map to host libraries through one table (LibraryHostName).
// A loaded library is known by its Windows name (ModuleName, GetModuleHandleA), and
// its exported entry `DllMain` (if any) is called with DLL_PROCESS_ATTACH when it is
// loaded (FALSE refuses the load) and DLL_PROCESS_DETACH when it is freed. A library
// calls the platform's routines of the program that loads it: a program that loads
// libraries of this system exports them (plat_library_host in platform/dialog).
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
HMODULE LoadLibraryA(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// The host file name that stands for a Windows program or library name: "nvapi.dll"
// -> "nvapi.so"; "user32" and "user32.dll" are built in (empty result); "*.exe" is
// kept as given.
std::string LibraryHostName(const std::string& windowsName);
// Built-in modules (USER32) answer GetProcAddress from this table.
void RegisterBuiltinExport(const char* module, const char* name, FARPROC proc);
// A program's load-time import of a library's export (usually from a static
// initialiser): before WinMain the process entry loads the library and fills `slot`
// with the export. When the library or the export is missing the program does not
// start: the entry shows why and ends the process (kImportExitCode).
void RegisterImport(const char* library, const char* name, FARPROC* slot);
constexpr int kImportExitCode = 126;
// Resolves every registered import; false (and the library and export that failed)
// when one is missing.
bool ResolveImports(std::string* library, std::string* name);

// Module handles of libraries that are part of this system (padsetup.dll) and
// carry resources of their own: the loaded library of that name, else a handle that
// stands for it.
HMODULE ModuleForName(const char* moduleName);
const char* ModuleName(HMODULE module);

// --- Memory ---------------------------------------------------------------------------------
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);
DWORD GlobalSize(HGLOBAL memory);

// --- Process ------------------------------------------------------------------------------------
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
constexpr DWORD HIGH_PRIORITY_CLASS = 0x00000080;
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass);
DWORD GetPriorityClass(HANDLE process);
DWORD GetVersion();
void Sleep(DWORD ms);
DWORD GetTickCount();
[[noreturn]] void ExitProcess(UINT code);

}  // namespace plat::win

// The run-time library calls the programs make on files and processes, with the
// same name rules as above.
namespace plat::crt {
FILE* fopen(const char* name, const char* mode);
// Closes a stream; one opened by fopen above is logged with its name.
int fclose(FILE* stream);
int remove(const char* name);
int rename(const char* from, const char* to);
// Size of a file by name, -1 when it does not exist (the run-time's stat).
long fileSize(const char* name);
// Replaces the process by the program at `path` with the given arguments (argument 0
// first, then nullptr). Returns -1 only when the program cannot be started. The path
// is taken as given (no search path, no shell).
int _execl(const char* path, const char* arg0, ...);
// The calendar time in seconds (the run-time's time(NULL)).
long time();
}  // namespace plat::crt
