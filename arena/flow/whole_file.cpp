/*
 * Reads a whole file into a locked global memory block, and unlocks and frees such a block again.
 */
#include "arena/flow/whole_file.h"

#include "platform/win/kernel.h"

namespace arena {

using namespace plat::win;

int Team_LoadWholeFile(const char* name, HGLOBAL* memory, uint8_t** pointer) {
  *memory = nullptr;
  *pointer = nullptr;
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  const DWORD size = GetFileSize(file, nullptr);
  HGLOBAL block = size == INVALID_FILE_SIZE ? nullptr : GlobalAlloc(GHND, size);
  uint8_t* bytes = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
  DWORD read = 0;
  // A short read counts as failure, so a caller never gets a partly filled block.
  const bool ok = bytes && ReadFile(file, bytes, size, &read, nullptr) && read == size;
  CloseHandle(file);
  if (!ok) {
    // The block may be null here, or allocated but not locked; the free routine takes both.
    Team_FreeWholeFile(block);
    return 0;
  }
  *memory = block;
  *pointer = bytes;
  return 1;
}

void Team_FreeWholeFile(HGLOBAL memory) {
  if (!memory) return;
  GlobalUnlock(memory);
  GlobalFree(memory);
}

}  // namespace arena
