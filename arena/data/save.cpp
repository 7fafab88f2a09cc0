#include "arena/data/save.h"

#include <cstdio>
#include <cstring>

#include "arena/data/files.h"
#include "arena/data/hooks.h"
#include "arena/machine/workram_map.h"
#include "platform/win/kernel.h"

namespace arena {

uint8_t& g_BupSlot = WorkRamLow[kSaveWorkArea + 0x100];
uint8_t& g_BupUsable = WorkRamLow[kSaveWorkArea + 0x104];
uint8_t g_BupErrorKind = 0;
uint8_t g_BupRestarted = 0;

namespace {
// Bytes the last Bup_ReadFile read (a record shorter than its header fails the check).
uint32_t g_bytesRead = 0;
}  // namespace

int Bup_Status(const char* name) {
  FILE* f = plat::crt::fopen(Glue_DataPath(name), "rb");
  if (!f) return 3;
  plat::crt::fclose(f);
  return 0;
}

int Bup_ReadFile(int slot, const char* name, void* destination) {
  (void)slot;
  g_bytesRead = 0;
  FILE* f = plat::crt::fopen(Glue_DataPath(name), "rb");
  if (!f) return 5;
  g_bytesRead = static_cast<uint32_t>(std::fread(destination, 1, kSaveRecordBytes, f));
  plat::crt::fclose(f);
  Cfg_ReadPadModes();
  return 0;
}

int Bup_WriteFile(int slot, const char* name, const void* source) {
  (void)slot;
  // The record goes into a new file beside the old one and takes its place only
  // once it was written whole: a failed write (a full disk) keeps the old records.
  char temp[64];
  std::snprintf(temp, sizeof temp, "%s%s", name, kSaveTempSuffix);
  FILE* f = plat::crt::fopen(Glue_DataPath(temp), "wb");
  if (!f) return 5;
  size_t written = std::fwrite(source, 1, kSaveRecordBytes, f);
  int closed = plat::crt::fclose(f);
  Cfg_WritePadModes();
  // A record that did not reach the file is a failed write, not a success.
  if (written == kSaveRecordBytes && closed == 0 && plat::crt::rename(Glue_DataPath(temp), Glue_DataPath(name)) == 0) {
    return 0;
  }
  plat::crt::remove(Glue_DataPath(temp));
  return 5;
}

int Bup_DeleteFile(int slot, const char* name) {
  (void)slot;
  return plat::crt::remove(Glue_DataPath(name));
}

int Bup_KeepBackup(const char* name) {
  if (plat::crt::fileSize(name) < 0) return 0;  // nothing to keep
  char backup[64];
  for (int n = 1; n < 100; ++n) {
    if (n == 1) {
      std::snprintf(backup, sizeof backup, "%s.BAK", name);
    } else {
      std::snprintf(backup, sizeof backup, "%s.BAK%d", name, n);
    }
    if (plat::crt::fileSize(backup) >= 0) continue;
    return plat::crt::rename(name, backup) == 0 ? 0 : -1;
  }
  return -1;
}

void Bup_ClearWorkArea() { std::memset(WorkRamLow + kSaveWorkArea, 0, kSaveWorkAreaBytes); }

void Bup_LoadOptions() { std::memcpy(RamPtr(kGameOptionBytes), SaveRecord() + kSaveOptions, 32); }
void Bup_StoreOptions() { std::memcpy(SaveRecord() + kSaveOptions, RamPtr(kGameOptionBytes), 32); }

void Bup_NewRecord() {
  std::memset(SaveRecord(), 0, 0x300);
  SaveRecord()[kSaveFlag229] = 1;
  std::memcpy(SaveRecord(), kSaveHeader, 16);
  Opt_ResetDefaults();
  Bup_StoreOptions();
  Rank_ResetRecords();
}

void Bup_ClearRanking() {
  std::memset(SaveRecord() + kSaveRecordsBlock, 0, kSaveRecordsBlockBytes);
  Rank_ResetRecords();
}

int Bup_Save() {
  if (!g_BupUsable) return 0;
  Bup_StoreOptions();
  return Bup_WriteFile(g_BupSlot, kSaveFileName, SaveRecord());
}

int Bup_Recreate() {
  Bup_DeleteFile(g_BupSlot, kSaveFileName);
  Bup_NewRecord();
  return Bup_Save();
}

namespace {
// The save-error path: the user's file is kept under a backup name first, since
// the path replaces it with a new record.
void saveError() {
  g_BupErrorKind = 8;
  Bup_KeepBackup(Glue_DataPath(kSaveFileName));
  _BUP_error();
}
}  // namespace

void Bup_Load() {
  if (g_BupRestarted) {
    g_BupErrorKind = 0;
    return;
  }
  Bup_ClearWorkArea();
  int s = Bup_Status(kSaveFileName);
  g_BupUsable = 1;
  if (s == 3) {
    g_BupSlot = static_cast<uint8_t>(s - 3);
    Bup_NewRecord();
    Bup_Save();
  } else {
    g_BupSlot = static_cast<uint8_t>(s);
    if (Bup_ReadFile(g_BupSlot, kSaveFileName, SaveRecord()) != 0) {
      saveError();
      return;  // the save-error path does not come back
    }
    Bup_LoadOptions();
    if (SaveRecord()[kSaveFlag228]) SetRam8(kSelectLimit, 9);
    if (g_bytesRead < 16 || std::memcmp(SaveRecord(), kSaveHeader, 16) != 0) {
      g_BupUsable = 0;
      saveError();
      return;
    }
  }
  SetRam8(wram::kPadMode1, 1);
  SetRam8(wram::kPadMode2, 1);
}

void Bup_ResetForTests() {
  g_BupErrorKind = 0;
  g_BupRestarted = 0;
  g_bytesRead = 0;
}

}  // namespace arena
