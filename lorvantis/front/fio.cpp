/*
 * Reads and writes whole files in one call each, and picks the data-file name for a data set and
 * colour depth. The buffer forms are the whole-file forms without a byte count. The name functions
 * touch no file; an empty string is their answer for a set without such a file.
 */
#include "lorvantis/front/fio.h"

#include "lorvantis/front/netplay.h"
#include "platform/win/kernel.h"

namespace lorv {

using namespace plat::win;

int32_t Fio_ReadWhole(const char* fileName, void* buffer, uint32_t limit, uint32_t* count) {
  HANDLE file = CreateFileA(fileName, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD size = GetFileSize(file, nullptr);
  // A file of exactly `limit` bytes still passes. The size is checked before the peer is told to
  // wait, so a refused file causes no wait.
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
  // The count is stored on success alone; after a failure the caller's variable keeps its old
  // value.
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

// --- Data-file names ----------------------------------------------------------------------------

const char* Fio_TexelFileName(int32_t set, int32_t depth) {
  static const char* const k8[13] = {"STG1.TEX", "STG2.TEX", "STG3.TEX", "SEL.TEX",  "ADV2.TEX", "ADV1.TEX", "SKAR.TEX",
                                     "ORG.TEX",  "END1.TEX", "END2.TEX", "END3.TEX", "ADV2.TEX", "NAME.TEX"};
  static const char* const k16[13] = {"STG1_16.TEX", "STG2_16.TEX", "STG3_16.TEX", "SEL_16.TEX",  "ADV2_16.TEX",
                                      "ADV1_16.TEX", "SKAR_16.TEX", "ORG_16.TEX",  "END1_16.TEX", "END2_16.TEX",
                                      "END3_16.TEX", "ADV2_16.TEX", "NAME_16.TEX"};
  // Set 11 shares its names with set 4. Any depth but 16 takes the 8-bit name.
  if (set < 0 || set > 12) return "";
  return depth == 16 ? k16[set] : k8[set];
}

const char* Fio_ScrollFileName(int32_t set, int32_t depth) {
  static const char* const k8[3] = {"SCRSTG1.BIN", "SCRSTG2.BIN", "SCRSTG3.BIN"};
  static const char* const k16[3] = {"SCRSTG1H.BIN", "SCRSTG2H.BIN", "SCRSTG3H.BIN"};
  int stage = -1;
  if (set >= 0 && set <= 2) stage = set;
  // Later sets borrow a stage's scroll set: set 9 at depth 16 gives stage 1 and SCRSTG2H.BIN. Sets
  // 3, 5, 6, 11 and 12 stay at -1.
  if (set == 4 || set == 8) stage = 0;
  if (set == 7 || set == 9) stage = 1;
  if (set == 10) stage = 2;
  if (stage < 0) return "";
  return depth == 16 ? k16[stage] : k8[stage];
}

const char* Fio_SkyFileName(int32_t set, int32_t depth) {
  static const char* const k8[3] = {"SKYSTG1.BIN", "SKYSTG2.BIN", "SKYSTG3.BIN"};
  static const char* const k16[3] = {"SKYSTG1H.BIN", "SKYSTG2H.BIN", "SKYSTG3H.BIN"};
  int stage = -1;
  if (set >= 0 && set <= 2) stage = set;
  // Sets 8 to 10 all use the first sky, so set 9 pairs SCRSTG2 with SKYSTG1; set 7 has no sky.
  if (set == 4 || (set >= 8 && set <= 10)) stage = 0;
  if (stage < 0) return "";
  return depth == 16 ? k16[stage] : k8[stage];
}

}  // namespace lorv
