#include "lorvantis/front/fio.h"

#include "lorvantis/front/netplay.h"
#include "platform/win/kernel.h"

namespace lorv {

using namespace plat::win;

int32_t Fio_ReadWhole(const char* fileName, void* buffer, uint32_t limit, uint32_t* count) {
  HANDLE file = CreateFileA(fileName, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD size = GetFileSize(file, nullptr);
  if (size == INVALID_FILE_SIZE || size > limit) {
    CloseHandle(file);
    return 1;
  }
  Net_NotifyFileLoad();
  DWORD read = 0;
  BOOL ok = ReadFile(file, buffer, size, &read, nullptr);
  CloseHandle(file);
  // A read that fails or stops short of the size just measured is a failed read.
  if (!ok || read != size) return 1;
  if (count) *count = read;
  return 0;
}

int32_t Fio_WriteWhole(const char* fileName, const void* buffer, uint32_t count) {
  HANDLE file = CreateFileA(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  BOOL ok = WriteFile(file, buffer, count, &written, nullptr);
  CloseHandle(file);
  return ok && written == count ? 0 : 1;
}

int32_t Fio_ReadBuffer(const char* fileName, void* buffer, uint32_t size) {
  return Fio_ReadWhole(fileName, buffer, size, nullptr);
}

int32_t Fio_WriteBuffer(const char* fileName, const void* buffer, uint32_t size) {
  return Fio_WriteWhole(fileName, buffer, size);
}

}  // namespace lorv
