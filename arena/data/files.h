// The data-file layer: the table of the 147 data files (the file id is the
// index of the name), the file operations in the register convention of the
// game side, and the retrying wrappers that give up on a file by jumping to the
// recovery point with code 99.
//
// Register operations take their arguments in r4-r7 (and a swap flag in r0) and
// leave their result in r0. Handles are the run-time library's streams carried
// as 32-bit values; 0 means that the open failed.
//
// Bounds. A read never writes past the room of its destination: the room is
// the byte count in r7 (loaders pass the size of their destination; the
// console's "no limit", 0xFFFFFFFF, is taken as none) and never more than what
// is left of the memory image or store that holds the destination
// (Mem_RoomAt). A file longer than the room - taken up to whole words when the
// words are swapped - is not read and counts as a failed try, so the wrappers
// end it with code 99 like a missing file.
#pragma once

#include <cstdint>

namespace arena {

// --- The table ----------------------------------------------------------------------------------
constexpr int kDataFileCount = 147;
struct DataFileEntry {
  char name[32];  // upper-case 8.3 name, zero-padded
};
static_assert(sizeof(DataFileEntry) == 32);
// 147 names, then an entry whose first byte is 0xff.
extern const DataFileEntry DataFileTable[kDataFileCount + 1];

// The console's "no limit" for r7.
constexpr uint32_t kNoLimit = 0xFFFFFFFF;

// Bytes from `address` to the end of the memory image or native store that
// holds it (WorkRam, WorkRamLow, PlaneMemory, ColorRam, the texel store); 0 for
// an address in none of them.
uint32_t Mem_RoomAt(uint32_t address);

// --- Register operations -------------------------------------------------------------------------
void File_CountNames();      // r0 := 147
void File_FindName();        // r4 = name: r0 := file id or -1 (exact, case-sensitive, first match)
void File_Open();            // r4 = file id: r0 := handle or 0
void File_Close();           // r4 = handle
void File_LoadWhole();       // r0 = swap flag, r4 = file id, r6 = destination, r7 = room: r0 := bytes read or -1
void File_ReadOpen();        // r0 = swap flag, r4 = handle, r5 = units, r6 = destination, r7 = room: r0 := 0, or -1 when too long
void File_SetTransferUnit();  // r4 = handle, r5 = unit count: r0 := 0
void File_SetTransferArea();  // r4 = handle, r5 = pointer: r0 := 0
void File_SetTransferMode();  // r4 = handle, r5 = mode: r0 := 0
void File_ReadAhead();        // r4 = handle: r0 := 0
void File_PollBusy();         // r4 = status word: r0 := 0 (never busy)
void File_StopRead();         // r4 = handle: nothing
// Length of an open stream; its position is kept.
int32_t File_Size(uint32_t handle);
// Reverses the bytes of every 32-bit word from `destination` while a word's
// first byte lies below destination + bytes.
void File_SwapWords(uint8_t* destination, uint32_t bytes);

// --- Retrying wrappers (three tries, then Ld_AbortFileError) --------------------------------------
// Loads the named file whole; `room` is the destination's size.
void Ld_LoadNamed(const char* name, void* destination, int swap, uint32_t room);
int32_t Ld_FindFileId(const char* name);
uint32_t Ld_OpenFileId(int32_t fileId);
// The whole file from the current position; `bytes` is the destination's room.
void Ld_ReadOpenFile(uint32_t handle, uint32_t units, void* destination, uint32_t bytes, int swap);
void Ld_SetTransferUnit(uint32_t handle, uint32_t units);
void Ld_SetTransferArea(uint32_t handle, void* pointer);
void Ld_SetTransferMode(uint32_t handle, uint32_t mode);
void Ld_ReadAhead(uint32_t handle, uint32_t units);
// The path hook of the file and save layers: names are used unchanged.
const char* Glue_DataPath(const char* name);
// Start-up of the layer: the name count, which must be above 2.
void Ld_InitFiles();
// Gives up: jumps to the recovery point with code 99.
[[noreturn]] void Ld_AbortFileError();

}  // namespace arena
