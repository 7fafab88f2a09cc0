// The data-file table and file layer: lookups, whole-file loads with and
// without the word swap, the handle operations, the bounds, and the three tries
// that end in code 99.
#include <cstring>

#include "arena/machine/cpu.h"
#include "arena/machine/video_memory.h"
#include "arena/data/texels.h"
#include "arena/data/files.h"
#include "tests/arena/data/data_fixture.h"

namespace arenadata {
namespace {

using namespace arena;

int32_t findName(const char* name) {
  Cpu.r[4] = Addr(name);
  File_FindName();
  return static_cast<int32_t>(Cpu.r[0]);
}

int32_t loadWhole(const char* name, void* destination, bool swap, uint32_t room) {
  uint32_t id = static_cast<uint32_t>(findName(name));
  Cpu.r[0] = swap;
  Cpu.r[4] = id;
  Cpu.r[6] = Addr(destination);
  Cpu.r[7] = room;
  File_LoadWhole();
  return static_cast<int32_t>(Cpu.r[0]);
}

using FilesTest = DataTest;

TEST_F(FilesTest, TableHolds147NamesInItsOwnOrder) {
  File_CountNames();
  EXPECT_EQ(Cpu.r[0], 147u);
  EXPECT_EQ(static_cast<uint8_t>(DataFileTable[147].name[0]), 0xFF);
  struct Case {
    const char* name;
    int32_t id;
  };
  const Case cases[] = {
      {"AKV.BIN", 0},        {"F_NIN0.BIN", 9},     {"TEX_ZEK2.BIN", 17},  {"MOT__COM.BIN", 27},
      {"P_ZEK0.BIN", 31},    {"ST9_SCL.BIN", 76},   {"TEXTURE.BIN", 77},   {"TEX_TABL.BIN", 93},
      {"TITLESCL.BIN", 96},  {"F1RNK0.BIN", 98},    {"P1ZEK0.BIN", 116},   {"TEX1TAV.BIN", 146},
      {"ring.bin", -1},      {"RING.BIN ", -1},     {"RING", -1},          {"", -1},
      {"TEX1TAV.BIN2", -1},  {"RING.BIN", 47},
  };
  for (const Case& c : cases) EXPECT_EQ(findName(c.name), c.id) << c.name;
  // Every name is found at its own index: no name stands twice before its id.
  for (int id = 0; id < kDataFileCount; ++id) EXPECT_EQ(findName(DataFileTable[id].name), id) << id;
}

TEST_F(FilesTest, WholeLoadSwapsEveryWordAndAPartialLastWordAsAWhole) {
  write("RING.BIN", {1, 2, 3, 4, 5, 6, 7, 8});
  write("RAW_J.BIN", {1, 2, 3, 4, 5, 6});
  uint8_t* d = RamPtr(0x1000);
  std::memset(d, 0xEE, 16);
  EXPECT_EQ(loadWhole("RING.BIN", d, true, 16), 8);
  EXPECT_EQ(Bytes(d, d + 9), (Bytes{4, 3, 2, 1, 8, 7, 6, 5, 0xEE}));

  std::memset(d, 0xEE, 16);
  EXPECT_EQ(loadWhole("RAW_J.BIN", d, true, 8), 6);
  // Bytes 6 and 7 of the destination take part in the second word's swap.
  EXPECT_EQ(Bytes(d, d + 9), (Bytes{4, 3, 2, 1, 0xEE, 0xEE, 6, 5, 0xEE}));

  std::memset(d, 0xEE, 16);
  EXPECT_EQ(loadWhole("RAW_J.BIN", d, false, 6), 6);
  EXPECT_EQ(Bytes(d, d + 7), (Bytes{1, 2, 3, 4, 5, 6, 0xEE}));
}

TEST_F(FilesTest, AFileLongerThanItsRoomIsNotRead) {
  write("RAW_J.BIN", {1, 2, 3, 4, 5, 6});
  uint8_t* d = RamPtr(0x1000);
  std::memset(d, 0xEE, 16);
  // Six bytes swapped need eight bytes of room; unswapped, six are enough.
  EXPECT_EQ(loadWhole("RAW_J.BIN", d, true, 7), -1);
  EXPECT_EQ(loadWhole("RAW_J.BIN", d, false, 5), -1);
  EXPECT_EQ(d[0], 0xEE);
  // "No limit" is still bounded by the image that holds the destination.
  write("RING.BIN", Bytes(64, 7));
  EXPECT_EQ(loadWhole("RING.BIN", WorkRam + kImageSize - 32, false, kNoLimit), -1);
  EXPECT_EQ(loadWhole("RING.BIN", WorkRam + kImageSize - 64, false, kNoLimit), 64);
  // An empty file is a success.
  write("RING.BIN", {});
  EXPECT_EQ(loadWhole("RING.BIN", d, true, 16), 0);
}

TEST_F(FilesTest, RoomAtTellsWhatIsLeftOfEachStore) {
  EXPECT_EQ(Mem_RoomAt(Addr(WorkRam)), kImageSize);
  EXPECT_EQ(Mem_RoomAt(Addr(WorkRamLow + 0xFF000)), 0x1000u);
  EXPECT_EQ(Mem_RoomAt(Addr(PlaneMemory + 0x68000)), 0x18000u);
  EXPECT_EQ(Mem_RoomAt(Addr(TexelMemory)), kTexelStoreBytes);
  EXPECT_EQ(Mem_RoomAt(Addr(FloorTexture)), kTexelStoreBytes - kFloorTextureOffset);
  static uint8_t elsewhere[4];
  EXPECT_EQ(Mem_RoomAt(Addr(elsewhere)), 0u);
}

TEST_F(FilesTest, HandlesReadTheWholeFileAndKeepThePosition) {
  write("SND_MAP.BIN", ramp(10, 1));
  Cpu.r[4] = static_cast<uint32_t>(findName("SND_MAP.BIN"));
  File_Open();
  uint32_t h = Cpu.r[0];
  ASSERT_NE(h, 0u);
  FILE* f = reinterpret_cast<FILE*>(static_cast<uintptr_t>(h));
  std::fseek(f, 3, SEEK_SET);
  EXPECT_EQ(File_Size(h), 10);
  EXPECT_EQ(std::ftell(f), 3);
  std::fseek(f, 0, SEEK_SET);

  uint8_t* d = RamPtr(0x2000);
  std::memset(d, 0xEE, 16);
  Cpu.r[0] = 1;
  Cpu.r[4] = h;
  Cpu.r[6] = Addr(d);
  Cpu.r[7] = 12;
  File_ReadOpen();
  EXPECT_EQ(Cpu.r[0], 0u);
  EXPECT_EQ(Bytes(d, d + 13), (Bytes{4, 3, 2, 1, 8, 7, 6, 5, 0xEE, 0xEE, 10, 9, 0xEE}));

  // Read again at the end: nothing is read, and it still reports success.
  Cpu.r[0] = 0;
  Cpu.r[4] = h;
  Cpu.r[6] = Addr(d);
  Cpu.r[7] = 12;
  File_ReadOpen();
  EXPECT_EQ(Cpu.r[0], 0u);
  // Too long for its room: refused.
  std::fseek(f, 0, SEEK_SET);
  Cpu.r[0] = 1;
  Cpu.r[4] = h;
  Cpu.r[6] = Addr(d);
  Cpu.r[7] = 11;
  File_ReadOpen();
  EXPECT_EQ(static_cast<int32_t>(Cpu.r[0]), -1);

  for (void (*op)() : {File_SetTransferUnit, File_SetTransferArea, File_SetTransferMode, File_ReadAhead, File_PollBusy}) {
    Cpu.r[0] = 77;
    Cpu.r[4] = h;
    op();
    EXPECT_EQ(Cpu.r[0], 0u);
  }
  Cpu.r[4] = h;
  File_Close();
  Cpu.r[4] = 146;
  File_Open();  // TEX1TAV.BIN is not there
  EXPECT_EQ(Cpu.r[0], 0u);
  Cpu.r[4] = 147;  // past the table
  File_Open();
  EXPECT_EQ(Cpu.r[0], 0u);
}

TEST_F(FilesTest, WrappersTryThreeTimesThenJumpWith99) {
  plat::testing::LogCapture log;
  write("RING.BIN", ramp(8));
  write("RAW_J.BIN", ramp(0x40));
  struct Case {
    const char* what;
    const char* name;
    uint32_t room;
    int fopenFailures;  // failing opens before the file layer gets through
    int code;
    int opens;
    int closes;
  };
  const Case cases[] = {
      {"present", "RING.BIN", 8, 0, 0, 1, 1},
      {"two failed opens", "RING.BIN", 8, 2, 0, 3, 1},
      {"three failed opens", "RING.BIN", 8, 3, 99, 3, 0},
      {"missing file", "SDDRVY.BIN", 8, 0, 99, 3, 0},
      {"too long for its destination", "RAW_J.BIN", 0x3C, 0, 99, 3, 3},
      {"name in no table, even with a file of that name", "ring.bin", 8, 0, 99, 0, 0},
  };
  write("ring.bin", ramp(8));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    plat::clearInjectedFailures();
    for (int i = 1; i <= c.fopenFailures; ++i) plat::injectFailure("fopen", i);
    int code = recoveryCode([&] { Ld_LoadNamed(c.name, RamPtr(0x3000), 1, c.room); });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(static_cast<int>(log.of("fileopen").size()), c.opens);
    EXPECT_EQ(static_cast<int>(log.of("fileclose").size()), c.closes);
  }
  plat::clearInjectedFailures();
  EXPECT_EQ(recoveryCode([] { Ld_FindFileId("ring.bin"); }), 99);
  EXPECT_EQ(recoveryCode([] { EXPECT_EQ(Ld_FindFileId("RING.BIN"), 47); }), 0);
  EXPECT_EQ(recoveryCode([] { Ld_OpenFileId(49); }), 99);  // SDDRVY.BIN is not there
  EXPECT_EQ(recoveryCode([] { Ld_InitFiles(); }), 0);
}

}  // namespace
}  // namespace arenadata
