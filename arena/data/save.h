// The save file: the 1024-byte SaveRecord in WorkRamLow, stored whole in
// "KV_PRAVO_01" in the current folder. Read at start-up (a new record is built
// and written when there is none), written whenever game flow saves; a broken
// file goes through the game flow's save-error path, which restarts the game
// with code 999. The pad modes travel with every read and write but live in
// kvpc.ini.
//
// A save file that cannot be read or whose header is wrong is replaced by a new
// record; before that, the user's file is kept beside it as "KV_PRAVO_01.BAK"
// (or .BAK2, .BAK3, ... when that name is taken), so no saved record is lost.
// A write goes through "KV_PRAVO_01.TMP", which replaces the file only once the
// whole record is in it, so a write that fails leaves the old file as it was.
#pragma once

#include <cstdint>

#include "arena/machine/memory.h"

namespace arena {

inline constexpr const char kSaveFileName[] = "KV_PRAVO_01";
inline constexpr const char kSaveHeader[] = "K.V.ZELK#KR7-BUP";  // 16 characters, no terminator in the record
constexpr uint32_t kSaveRecordBytes = 1024;
inline constexpr const char kSaveTempSuffix[] = ".TMP";  // the new record's file until it is whole

// --- The record and its neighbours (image offsets) ------------------------------------------
constexpr uint32_t kSaveRecord = 0xFF000;  // WorkRamLow
inline uint8_t* SaveRecord() { return WorkRamLow + kSaveRecord; }
constexpr uint32_t kSaveRecordsBlock = 0x010;  // 324 bytes of game flow's records
constexpr uint32_t kSaveRecordsBlockBytes = 324;
constexpr uint32_t kSaveRanking = 0x154;       // 15 RankRecords of 12 bytes
constexpr uint32_t kSaveOptions = 0x208;       // 32 option bytes
constexpr uint32_t kSaveFlag228 = 0x228;
constexpr uint32_t kSaveFlag229 = 0x229;
constexpr uint32_t kSaveFlag22A = 0x22A;
// The save work area: the record's last 256 bytes and the 784 after it.
constexpr uint32_t kSaveWorkArea = kSaveRecord + 0x300;
constexpr uint32_t kSaveWorkAreaBytes = 1040;
// Game-flow bytes in WorkRam.
constexpr uint32_t kGameOptionBytes = 0x9F9A0;  // 32 bytes
constexpr uint32_t kSelectLimit = 0x9F998;      // byte

// --- Save state -------------------------------------------------------------------------------
// In the save work area (cleared at every start-up load).
extern uint8_t& g_BupSlot;    // the console's save-device number, passed along
extern uint8_t& g_BupUsable;  // 1 when the save file may be written
// Native.
extern uint8_t g_BupErrorKind;  // 8 after a read or header failure
extern uint8_t g_BupRestarted;  // set by the save-error path: Bup_Load reads nothing

// --- Operations -----------------------------------------------------------------------------------
int Bup_Status(const char* name);                              // 0 readable, 3 not
int Bup_ReadFile(int slot, const char* name, void* destination);   // 0, or 5
int Bup_WriteFile(int slot, const char* name, const void* source);  // 0, or 5
int Bup_DeleteFile(int slot, const char* name);
void Bup_Load();
void Bup_NewRecord();
void Bup_ClearRanking();
void Bup_LoadOptions();
void Bup_StoreOptions();
int Bup_Save();
int Bup_Recreate();
void Bup_ClearWorkArea();
// Keeps the save file under the first free backup name; 0 when it was kept (or
// there was none), -1 when it could not be renamed.
int Bup_KeepBackup(const char* name);

// Test support: the native save state as at program start.
void Bup_ResetForTests();

}  // namespace arena
