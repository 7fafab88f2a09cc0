// The multimedia file calls, over the platform's file calls.
#include "platform/mm/mmio.h"

#include "platform/win/handles.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"

namespace plat::mm {

// The record behind an HMMIO; it owns the open platform file until mmioClose. Calls reach it by
// looking the handle up with fileOf, not by dereferencing the HMMIO itself.
struct MmioFile {
  win::HANDLE file;
};

namespace {

using win::handles::Kind;

// The file a live handle names (the platform's handle table), or nullptr.
MmioFile* fileOf(HMMIO f) { return win::handles::get<MmioFile>(f, Kind::Mmio); }

}  // namespace

HMMIO mmioOpen(LPSTR fileName, LPMMIOINFO info, DWORD flags) {
  if (!fileName || info || (flags & (MMIO_WRITE | MMIO_READWRITE | MMIO_CREATE))) return nullptr;
  if (plat::shouldFail("mmioOpen")) {
    plat::logEvent("fileopen", "name=" + plat::quoted(fileName) + " mode=r ok=0");
    return nullptr;
  }
  win::HANDLE h = win::CreateFileA(fileName, win::GENERIC_READ, win::FILE_SHARE_READ, nullptr, win::OPEN_EXISTING,
                                   win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == win::INVALID_HANDLE_VALUE) return nullptr;
  auto* f = new MmioFile{h};
  // The record and the file must both be released here when the table gives no handle, because the
  // caller gets null and could never close them.
  HMMIO handle = static_cast<HMMIO>(win::handles::add(Kind::Mmio, f));
  if (!handle) {
    win::CloseHandle(h);
    delete f;
  }
  return handle;
}

LONG mmioSeek(HMMIO handle, LONG offset, int origin) {
  MmioFile* f = fileOf(handle);
  if (!f) return -1;
  DWORD method = 0;
  switch (origin) {
    case SEEK_SET: method = win::FILE_BEGIN; break;
    case SEEK_CUR: method = win::FILE_CURRENT; break;
    case SEEK_END: method = win::FILE_END; break;
    default: return -1;
  }
  DWORD at = win::SetFilePointer(f->file, offset, nullptr, method);
  // A LONG has no room for positions above 0x7FFFFFFF: 0x80000000 would come back negative and
  // look like an error.
  if (at == win::INVALID_SET_FILE_POINTER || at > 0x7FFFFFFF) return -1;
  return static_cast<LONG>(at);
}

LONG mmioRead(HMMIO handle, char* buffer, LONG count) {
  MmioFile* f = fileOf(handle);
  if (!f || count < 0 || (!buffer && count > 0)) return -1;
  // Answered before the file is touched, so a zero count may come with a null buffer.
  if (count == 0) return 0;
  if (plat::shouldFail("mmioRead")) return -1;
  DWORD read = 0;
  if (!win::ReadFile(f->file, buffer, static_cast<DWORD>(count), &read, nullptr)) return -1;
  return static_cast<LONG>(read);
}

MMRESULT mmioClose(HMMIO handle, UINT) {
  // The handle leaves the table before the record is freed, so closing twice gives
  // MMSYSERR_INVALHANDLE instead of a second delete.
  MmioFile* f = win::handles::remove<MmioFile>(handle, Kind::Mmio);
  if (!f) return MMSYSERR_INVALHANDLE;
  win::CloseHandle(f->file);
  delete f;
  return MMSYSERR_NOERROR;
}

}  // namespace plat::mm
