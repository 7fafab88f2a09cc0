/*
 * Looks up data files in a fixed name table and opens, sizes, reads and optionally word-swaps them
 * through routines that pass arguments and results in Cpu.r. The Ld_ wrappers sit on top: a name
 * becomes an id, the id a handle, and the handle is read, or Ld_LoadNamed does it all in one call.
 * Both read routines check the file length against the room at the destination before they write a
 * byte. A negative result, or a zero handle from an open, is a failed try, and the third one
 * leaves through the recovery jump, so a wrapper that returns has succeeded.
 */
#include "arena/data/files.h"

#include <cstdio>
#include <cstring>

#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/video_memory.h"
#include "arena/data/texels.h"
#include "platform/win/kernel.h"

namespace arena {

// clang-format off
const DataFileEntry DataFileTable[kDataFileCount + 1] = {
    {"AKV.BIN"}, {"F_RNK0.BIN"}, {"F_RNK1.BIN"}, {"F_DNR0.BIN"}, {"F_DNR1.BIN"}, {"F_HOL0.BIN"},
    {"F_HOL1.BIN"}, {"F_OSK0.BIN"}, {"F_OSK1.BIN"}, {"F_NIN0.BIN"}, {"F_NIN1.BIN"}, {"F_VUN0.BIN"},
    {"F_VUN1.BIN"}, {"F_LNN0.BIN"}, {"F_LNN1.BIN"}, {"F_TAV0.BIN"}, {"F_TAV1.BIN"}, {"TEX_ZEK2.BIN"},
    {"MOT_RNK.BIN"}, {"MOT_ZEK.BIN"}, {"MOT_DNR.BIN"}, {"MOT_HOL.BIN"}, {"MOT_SRO.BIN"}, {"MOT_OSK.BIN"},
    {"MOT_VUN.BIN"}, {"MOT_LNN.BIN"}, {"MOT_TAV.BIN"}, {"MOT__COM.BIN"}, {"NINT_SCL.BIN"}, {"P_RNK0.BIN"},
    {"P_RNK1.BIN"}, {"P_ZEK0.BIN"}, {"P_DNR0.BIN"}, {"P_DNR1.BIN"}, {"P_HOL0.BIN"}, {"P_HOL1.BIN"},
    {"P_OSK0.BIN"}, {"P_OSK1.BIN"}, {"P_NIN0.BIN"}, {"P_NIN1.BIN"}, {"P_VUN0.BIN"}, {"P_VUN1.BIN"},
    {"P_LNN0.BIN"}, {"P_LNN1.BIN"}, {"P_TAV0.BIN"}, {"P_TAV1.BIN"}, {"RAW_J.BIN"}, {"RING.BIN"},
    {"SCL_PVX.BIN"}, {"SDDRVY.BIN"}, {"SELECT.BIN"}, {"SELE_SCL.BIN"}, {"SEL_WRAM.BIN"}, {"SND_ADV.BIN"},
    {"SND_CNT.BIN"}, {"SND_DAN.BIN"}, {"SND_MAP.BIN"}, {"SND_RAP.BIN"}, {"SND_KV.BIN"}, {"SND_VOI.BIN"},
    {"ST1_STG.BIN"}, {"ST1_SCL.BIN"}, {"ST2_STG.BIN"}, {"ST2_SCL.BIN"}, {"ST3_STG.BIN"}, {"ST3_SCL.BIN"},
    {"ST4_STG.BIN"}, {"ST4_SCL.BIN"}, {"ST5_STG.BIN"}, {"ST5_SCL.BIN"}, {"ST6_STG.BIN"}, {"ST6_SCL.BIN"},
    {"ST7_STG.BIN"}, {"ST7_SCL.BIN"}, {"ST8_STG.BIN"}, {"ST8_SCL.BIN"}, {"ST9_SCL.BIN"}, {"TEXTURE.BIN"},
    {"TEX_RNK.BIN"}, {"TEX_RNK2.BIN"}, {"TEX_ZEK.BIN"}, {"TEX_DNR2.BIN"}, {"TEX_DNR.BIN"}, {"TEX_HOL.BIN"},
    {"TEX_HOL2.BIN"}, {"TEX_SRO2.BIN"}, {"TEX_SRO.BIN"}, {"TEX_OSK.BIN"}, {"TEX_OSK2.BIN"}, {"TEX_VUN.BIN"},
    {"TEX_VUN2.BIN"}, {"TEX_LNN2.BIN"}, {"TEX_LNN.BIN"}, {"TEX_TABL.BIN"}, {"TEX_TAV2.BIN"}, {"TEX_TAV.BIN"},
    {"TITLESCL.BIN"}, {"VS_CG.BIN"}, {"F1RNK0.BIN"}, {"F1RNK1.BIN"}, {"F1DNR0.BIN"}, {"F1DNR1.BIN"},
    {"F1HOL0.BIN"}, {"F1HOL1.BIN"}, {"F1OSK0.BIN"}, {"F1OSK1.BIN"}, {"F1NIN0.BIN"}, {"F1NIN1.BIN"},
    {"F1VUN0.BIN"}, {"F1VUN1.BIN"}, {"F1LNN0.BIN"}, {"F1LNN1.BIN"}, {"F1TAV0.BIN"}, {"F1TAV1.BIN"},
    {"P1RNK0.BIN"}, {"P1RNK1.BIN"}, {"P1ZEK0.BIN"}, {"P1DNR0.BIN"}, {"P1DNR1.BIN"}, {"P1HOL0.BIN"},
    {"P1HOL1.BIN"}, {"P1OSK0.BIN"}, {"P1OSK1.BIN"}, {"P1NIN0.BIN"}, {"P1NIN1.BIN"}, {"P1VUN0.BIN"},
    {"P1VUN1.BIN"}, {"P1LNN0.BIN"}, {"P1LNN1.BIN"}, {"P1TAV0.BIN"}, {"P1TAV1.BIN"}, {"TEX1RNK.BIN"},
    {"TEX1RNK2.BIN"}, {"TEX1DNR2.BIN"}, {"TEX1DNR.BIN"}, {"TEX1HOL.BIN"}, {"TEX1HOL2.BIN"}, {"TEX1SRO2.BIN"},
    {"TEX1SRO.BIN"}, {"TEX1OSK.BIN"}, {"TEX1OSK2.BIN"}, {"TEX1VUN.BIN"}, {"TEX1VUN2.BIN"}, {"TEX1LNN2.BIN"},
    {"TEX1LNN.BIN"}, {"TEX1TAV2.BIN"}, {"TEX1TAV.BIN"},
    {{'\xff'}},
};
// clang-format on

namespace {

// Total tries, the first included: the counter is raised before it is compared, so the third
// failure gives up without a fourth try.
constexpr int kTries = 3;

// The two conversions are exact inverses only while stream addresses fit in 32 bits, since
// handleOf keeps just the low 32. Zero stands for the null stream in both directions.
FILE* streamOf(uint32_t handle) { return reinterpret_cast<FILE*>(static_cast<uintptr_t>(handle)); }
uint32_t handleOf(FILE* f) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(f)); }

struct Store {
  const uint8_t* base;
  uint32_t size;
};

// Works by subtraction, so the end address is never formed and cannot wrap. For a store at 0x1000
// of 0x100 bytes, address 0x10F0 gives 0x10, while 0x1100 gives 0, the same answer as for an
// address outside it.
uint32_t roomIn(uint32_t address, const Store& s) {
  uint32_t begin = Addr(s.base);
  if (address < begin || address - begin >= s.size) return 0;
  return s.size - (address - begin);
}

// The room the read may fill: the destination's own bound (r7), never more than
// is left of the store that holds it.
uint32_t boundFor(uint32_t destination, uint32_t limit) {
  uint32_t store = Mem_RoomAt(destination);
  if (store == 0) return limit;  // a buffer of the caller's own: its bound alone
  // With r7 at kNoLimit the rest of the store decides; a smaller r7 wins over it.
  return limit < store ? limit : store;
}

// Swapping touches whole words, so a 5-byte file needs 8 bytes of room when swapped and 5 when
// not. The rounding is done in 64 bits because a length near 0xFFFFFFFF would wrap to a small
// number in 32.
bool fits(uint32_t length, uint32_t room, bool swap) {
  uint64_t need = swap ? ((static_cast<uint64_t>(length) + 3) & ~uint64_t{3}) : length;
  return need <= room;
}

}  // namespace

uint32_t Mem_RoomAt(uint32_t address) {
  // A memory block has to be listed here to bound the reads into it; for an address in none of
  // these, boundFor falls back on the caller's limit alone.
  const Store stores[] = {
      {WorkRam, kImageSize},
      {WorkRamLow, kImageSize},
      {PlaneMemory, kPlaneMemorySize},
      {ColorRam, kColorRamSize},
      {TexelMemory, kTexelStoreBytes},
  };
  for (const Store& s : stores) {
    uint32_t r = roomIn(address, s);
    if (r) return r;
  }
  return 0;
}

// Works in place in steps of a whole word, so with 5 bytes the second round still moves bytes 4 to
// 7; this is why fits rounds the length up. Applying it twice restores the first order, which the
// scroll loaders use to undo a swap for part of a file.
void File_SwapWords(uint8_t* p, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; i += 4) {
    uint8_t b0 = p[i], b1 = p[i + 1];
    p[i] = p[i + 3];
    p[i + 1] = p[i + 2];
    p[i + 2] = b1;
    p[i + 3] = b0;
  }
}

void File_CountNames() {
  uint32_t n = 0;
  while (static_cast<uint8_t>(DataFileTable[n].name[0]) != 0xFF) ++n;
  // The cast in the loop test matters: where plain char is signed, the end marker would read as -1
  // and never equal 0xFF.
  Cpu.r[0] = n;
}

void File_FindName() {
  const char* name = reinterpret_cast<const char*>(Ptr(Cpu.r[4]));
  // Set ahead of the search, so that a null name and a name not in the table both leave -1.
  Cpu.r[0] = static_cast<uint32_t>(-1);
  if (!name) return;
  for (int id = 0; static_cast<uint8_t>(DataFileTable[id].name[0]) != 0xFF; ++id) {
    if (std::strcmp(DataFileTable[id].name, name) == 0) {
      Cpu.r[0] = static_cast<uint32_t>(id);
      return;
    }
  }
}

const char* Glue_DataPath(const char* name) { return name; }

namespace {
// The name of a file id, nullptr outside the table.
const char* nameOf(uint32_t id) { return id < static_cast<uint32_t>(kDataFileCount) ? DataFileTable[id].name : nullptr; }
}  // namespace

void File_Open() {
  const char* name = nameOf(Cpu.r[4]);
  // An id outside the table gives handle 0, just like a file that cannot be opened. Mode "rb"
  // keeps the run-time library from translating line ends in the data.
  FILE* f = name ? plat::crt::fopen(Glue_DataPath(name), "rb") : nullptr;
  Cpu.r[0] = handleOf(f);
}

void File_Close() {
  // Handle 0 is passed over, because fclose must not be given a null stream.
  if (Cpu.r[4]) plat::crt::fclose(streamOf(Cpu.r[4]));
}

// Seeks to the end for the length, then back to the saved position so that a following read starts
// where the stream stood. Handle 0 gives 0, like an empty file, so a caller must test the handle
// itself to tell them apart.
int32_t File_Size(uint32_t handle) {
  FILE* f = streamOf(handle);
  if (!f) return 0;
  long at = std::ftell(f);
  std::fseek(f, 0, SEEK_END);
  long end = std::ftell(f);
  std::fseek(f, at, SEEK_SET);
  return static_cast<int32_t>(end);
}

void File_LoadWhole() {
  // Taken out first, because r0 is also where the result goes.
  bool swap = Cpu.r[0] != 0;
  const char* name = nameOf(Cpu.r[4]);
  uint8_t* destination = Ptr(Cpu.r[6]);
  uint32_t room = boundFor(Cpu.r[6], Cpu.r[7]);
  const char* path = name ? Glue_DataPath(name) : nullptr;
  FILE* f = path ? plat::crt::fopen(path, "rb") : nullptr;
  long length = path ? plat::crt::fileSize(path) : -1;
  // Tested ahead of the length, since on this path there is no stream to close.
  if (!f) {
    Cpu.r[0] = static_cast<uint32_t>(-1);
    return;
  }
  if (length < 0 || !fits(static_cast<uint32_t>(length), room, swap)) {
    // Longer than its destination: refused, like a file that cannot be read.
    plat::crt::fclose(f);
    Cpu.r[0] = static_cast<uint32_t>(-1);
    return;
  }
  // An empty file skips the read and gives 0, which the wrappers count as success. Otherwise the
  // count from fread is both the result and the amount that is swapped.
  size_t got = length ? std::fread(destination, 1, static_cast<size_t>(length), f) : 0;
  if (swap) File_SwapWords(destination, static_cast<uint32_t>(got));
  plat::crt::fclose(f);
  Cpu.r[0] = static_cast<uint32_t>(got);
}

void File_ReadOpen() {
  bool swap = Cpu.r[0] != 0;
  FILE* f = streamOf(Cpu.r[4]);
  uint8_t* destination = Ptr(Cpu.r[6]);
  uint32_t room = boundFor(Cpu.r[6], Cpu.r[7]);
  int32_t length = File_Size(Cpu.r[4]);
  // The refusal comes before any byte is read, so the stream position is unchanged for the next
  // try. The stream also stays open on both paths; closing it is left to the caller.
  if (!f || length < 0 || !fits(static_cast<uint32_t>(length), room, swap)) {
    Cpu.r[0] = static_cast<uint32_t>(-1);
    return;
  }
  size_t got = length ? std::fread(destination, 1, static_cast<size_t>(length), f) : 0;
  if (swap) File_SwapWords(destination, static_cast<uint32_t>(got));
  Cpu.r[0] = 0;
}

// Each setting answers 0 without looking at its arguments, which retryRegisterCall takes as
// success on the first try.
void File_SetTransferUnit() { Cpu.r[0] = 0; }
void File_SetTransferArea() { Cpu.r[0] = 0; }
void File_SetTransferMode() { Cpu.r[0] = 0; }
void File_ReadAhead() { Cpu.r[0] = 0; }
void File_PollBusy() { Cpu.r[0] = 0; }
void File_StopRead() {}

// --- Retrying wrappers --------------------------------------------------------------------------

void Ld_AbortFileError() { Main_JumpToRecovery(kExitFileError); }

namespace {
// Counts a failed try; the third one gives up.
void failedTry(int& tries) {
  // The abort does not return, and that is what ends the endless loops of the callers: failures
  // one and two come back for another try, the third does not.
  if (++tries >= kTries) Ld_AbortFileError();
}
}  // namespace

// The table is constant, so a name that is not in it fails three times alike and ends in the
// abort. The returned id is therefore a valid table index.
int32_t Ld_FindFileId(const char* name) {
  int tries = 0;
  for (;;) {
    Cpu.r[4] = Addr(name);
    File_FindName();
    int32_t id = static_cast<int32_t>(Cpu.r[0]);
    if (id >= 0) return id;
    failedTry(tries);
  }
}

void Ld_LoadNamed(const char* name, void* destination, int swap, uint32_t room) {
  int32_t id = Ld_FindFileId(name);
  int tries = 0;
  for (;;) {
    // The registers are filled again for each try, because File_LoadWhole leaves its result in r0:
    // after a failure the -1 there would be read as a set swap flag.
    Cpu.r[0] = swap ? 1u : 0u;
    Cpu.r[4] = static_cast<uint32_t>(id);
    Cpu.r[6] = Addr(destination);
    Cpu.r[7] = room;
    File_LoadWhole();
    if (static_cast<int32_t>(Cpu.r[0]) >= 0) return;
    failedTry(tries);
  }
}

uint32_t Ld_OpenFileId(int32_t fileId) {
  int tries = 0;
  for (;;) {
    Cpu.r[4] = static_cast<uint32_t>(fileId);
    File_Open();
    // Tested against 0 and not by sign, since a valid stream address with its top bit set would
    // look negative.
    if (Cpu.r[0] != 0) return Cpu.r[0];
    failedTry(tries);
  }
}

void Ld_ReadOpenFile(uint32_t handle, uint32_t units, void* destination, uint32_t bytes, int swap) {
  int tries = 0;
  for (;;) {
    Cpu.r[0] = swap ? 1u : 0u;
    Cpu.r[4] = handle;
    // File_ReadOpen does not look at r5: the amount read follows from the file's length, and the
    // bound from r7.
    Cpu.r[5] = units;
    Cpu.r[6] = Addr(destination);
    Cpu.r[7] = bytes;
    File_ReadOpen();
    if (static_cast<int32_t>(Cpu.r[0]) >= 0) return;
    failedTry(tries);
  }
}

namespace {
// Shared loop for operations with a handle in r4 and one argument in r5. Both are set for each
// try, so an operation is free to change them.
void retryRegisterCall(void (*operation)(), uint32_t r4, uint32_t r5) {
  int tries = 0;
  for (;;) {
    Cpu.r[4] = r4;
    Cpu.r[5] = r5;
    operation();
    if (static_cast<int32_t>(Cpu.r[0]) >= 0) return;
    failedTry(tries);
  }
}
}  // namespace

void Ld_SetTransferUnit(uint32_t handle, uint32_t units) { retryRegisterCall(File_SetTransferUnit, handle, units); }
void Ld_SetTransferArea(uint32_t handle, void* pointer) { retryRegisterCall(File_SetTransferArea, handle, Addr(pointer)); }
void Ld_SetTransferMode(uint32_t handle, uint32_t mode) { retryRegisterCall(File_SetTransferMode, handle, mode); }
void Ld_ReadAhead(uint32_t handle, uint32_t units) { retryRegisterCall(File_ReadAhead, handle, units); }

void Ld_InitFiles() {
  int tries = 0;
  for (;;) {
    File_CountNames();
    // The built-in table gives 147, so the first pass already returns.
    if (Cpu.r[0] > 2) return;
    failedTry(tries);
  }
}

}  // namespace arena
