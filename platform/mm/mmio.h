// The multimedia file calls the programs read their RIFF WAVE files with: open a
// file for reading, seek, read, close. Names are the programs' Windows names, as for
// every other file call (platform/win/kernel.h); each open and close goes to the
// platform log like the other file calls ("fileopen", "fileclose").
//
// Only reading is offered: the programs never write through these calls.
//
// Failures for tests (plat::shouldFail names): "mmioOpen", "mmioRead".
#pragma once

#include <cstdint>
#include <cstdio>  // SEEK_SET, SEEK_CUR, SEEK_END: the origins of mmioSeek

#include "platform/mm/mm.h"
#include "platform/win/types.h"

namespace plat::mm {

using win::LONG;
using win::LPSTR;

struct MmioFile;
using HMMIO = MmioFile*;
// The programs pass no information record; it is declared only for the signature.
struct MMIOINFO;
using LPMMIOINFO = MMIOINFO*;

constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_WRITE = 0x00000001;
constexpr DWORD MMIO_READWRITE = 0x00000002;
constexpr DWORD MMIO_COMPAT = 0x00000000;
constexpr DWORD MMIO_EXCLUSIVE = 0x00000010;
constexpr DWORD MMIO_DENYWRITE = 0x00000020;
constexpr DWORD MMIO_DENYREAD = 0x00000030;
constexpr DWORD MMIO_DENYNONE = 0x00000040;
constexpr DWORD MMIO_CREATE = 0x00001000;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;

constexpr MMRESULT MMIOERR_CANNOTCLOSE = 260;

// Opens an existing file for reading; null when it cannot be opened, when `info` is
// not null or when `flags` ask for writing or creating.
HMMIO mmioOpen(LPSTR fileName, LPMMIOINFO info, DWORD flags);
inline HMMIO mmioOpenA(LPSTR fileName, LPMMIOINFO info, DWORD flags) { return mmioOpen(fileName, info, flags); }
// The new position from the start of the file, or -1 (bad handle, bad origin, a
// position before the start). A position past the end is allowed; reads there give 0.
LONG mmioSeek(HMMIO file, LONG offset, int origin);
// Reads up to `count` bytes at the current position: the number read (0 at the end of
// the file), or -1 on failure.
LONG mmioRead(HMMIO file, char* buffer, LONG count);
// MMSYSERR_NOERROR, or MMSYSERR_INVALHANDLE for a handle that is not open.
MMRESULT mmioClose(HMMIO file, UINT flags);

}  // namespace plat::mm
