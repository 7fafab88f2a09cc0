// The save file: start-up load when the file is missing, unreadable, has a
// wrong header (the user's file is kept as a backup), is short or is good; the
// save and its pad modes in kvpc.ini.
#include <sys/stat.h>

#include <cstring>

#include "arena/machine/workram_map.h"
#include "arena/shell/settings.h"
#include "platform/win/kernel.h"
#include "tests/arena/data/data_fixture.h"

namespace arena {
// Stand-ins for the game flow's routines that the save layer calls: the
// save-error path as its callers rely on it, recognisable default options and a
// recognisable default ranking.
void _BUP_error() {
  SetRam32(wram::kMainMode, 0);
  g_BupRestarted = 1;
  Bup_Recreate();
  Main_JumpToRecovery(kExitSaveError);
}
void Opt_ResetDefaults() {
  for (uint32_t i = 0; i < 32; ++i) SetRam8(kGameOptionBytes + i, static_cast<uint8_t>(0xA0 + i));
}
void Rank_ResetRecords() {
  for (uint32_t i = 0; i < 180; ++i) SaveRecord()[kSaveRanking + i] = static_cast<uint8_t>(0x30 + i % 10);
}
}  // namespace arena

namespace arenadata {
namespace {

using namespace arena;

class SaveTest : public DataTest {
 protected:
  int load() { return recoveryCode(Bup_Load); }
  Bytes record() const { return Bytes(SaveRecord(), SaveRecord() + kSaveRecordBytes); }
  void expectNewRecord(const Bytes& b) const {
    ASSERT_EQ(b.size(), kSaveRecordBytes);
    EXPECT_EQ(std::memcmp(b.data(), kSaveHeader, 16), 0);
    EXPECT_EQ(b[0x229], 1);
    EXPECT_EQ(b[0x228], 0);
    EXPECT_EQ(b[0x22A], 0);
    EXPECT_EQ(b[0x10], 0);
    EXPECT_EQ(b[0x154], 0x30);  // the default ranking
    EXPECT_EQ(b[0x208], 0xA0);  // the default options
    EXPECT_EQ(b[0x227], 0xBF);
  }
  std::string ini(const char* key) const {
    char buf[32];
    plat::win::GetPrivateProfileStringA("Control", key, "?", buf, sizeof buf, "kvpc.ini");
    return buf;
  }
};

TEST_F(SaveTest, MissingFileGetsANewRecordWrittenAtOnce) {
  SetRam8(wram::kPadMode1, 3);
  ASSERT_EQ(load(), 0);
  expectNewRecord(read(kSaveFileName));
  EXPECT_EQ(record(), read(kSaveFileName));
  EXPECT_EQ(g_BupUsable, 1);
  EXPECT_EQ(g_BupSlot, 0);
  // The save wrote the pad modes as they were; the load then sets both to 1.
  EXPECT_EQ(ini("PadMode1"), "3");
  EXPECT_EQ(Ram8(wram::kPadMode1), 1);
  EXPECT_EQ(Ram8(wram::kPadMode2), 1);
}

TEST_F(SaveTest, GoodFileIsReadWithItsOptionsAndFlags) {
  content::arena::SaveRecordDesc d;
  d.flag228 = 1;
  d.options[0] = 0x42;
  d.records[5] = 9;
  write(kSaveFileName, content::arena::writeSaveRecord(d));
  plat::win::WritePrivateProfileStringA("Control", "PadMode1", "2", "kvpc.ini");
  SetRam8(kSelectLimit, 8);
  // Bytes of the work area from record offset 0x300 are cleared first.
  WorkRamLow[kSaveWorkArea + 0x200] = 0x77;
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(record(), read(kSaveFileName));
  EXPECT_EQ(Ram8(kGameOptionBytes), 0x42);
  EXPECT_EQ(Ram8(kSelectLimit), 9);
  EXPECT_EQ(WorkRamLow[kSaveWorkArea + 0x200], 0);
  EXPECT_EQ(g_BupUsable, 1);
  EXPECT_EQ(Ram8(wram::kPadMode1), 1);  // read as 2 from kvpc.ini, then set to 1

  // A save writes the options back and the pad modes to kvpc.ini.
  SetRam8(kGameOptionBytes + 1, 0x99);
  SetRam8(wram::kPadMode2, 3);
  EXPECT_EQ(Bup_Save(), 0);
  EXPECT_EQ(read(kSaveFileName)[0x209], 0x99);
  EXPECT_EQ(ini("PadMode2"), "3");
  // Clearing the ranking zeroes the records block and refills the ranking.
  Bup_ClearRanking();
  EXPECT_EQ(SaveRecord()[0x10 + 5], 0);
  EXPECT_EQ(SaveRecord()[0x154], 0x30);
}

TEST_F(SaveTest, BrokenFilesAreKeptAsABackupAndReplaced) {
  struct Case {
    const char* what;
    Bytes file;
    bool unreadable;
    bool usableAfter;  // the new record is written at once
  };
  content::arena::SaveRecordDesc wrong;
  wrong.header = false;
  const Case cases[] = {
      {"wrong header", content::arena::writeSaveRecord(wrong), false, false},
      {"shorter than its header", Bytes(kSaveHeader, kSaveHeader + 10), false, false},
      {"cannot be read", content::arena::writeSaveRecord({}), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bup_ResetForTests();
    std::remove(path("KV_PRAVO_01.BAK").c_str());
    write(kSaveFileName, c.file);
    plat::clearInjectedFailures();
    if (c.unreadable) plat::injectFailure("fopen", 2);  // the status check opens it, the read does not
    EXPECT_EQ(load(), kExitSaveError);
    plat::clearInjectedFailures();
    EXPECT_EQ(g_BupErrorKind, 8);
    EXPECT_EQ(g_BupRestarted, 1);
    EXPECT_EQ(Ram32(wram::kMainMode), 0u);
    EXPECT_EQ(g_BupUsable, c.usableAfter ? 1 : 0);
    // The user's file is kept byte for byte.
    EXPECT_EQ(read("KV_PRAVO_01.BAK"), c.file);
    EXPECT_EQ(exists(kSaveFileName), c.usableAfter);
    if (c.usableAfter) expectNewRecord(read(kSaveFileName));
    // After the restart the load keeps the recreated record and reads nothing.
    expectNewRecord(record());
    ASSERT_EQ(load(), 0);
    EXPECT_EQ(g_BupErrorKind, 0);
    // Saving stays off for the rest of the run after a header failure.
    EXPECT_EQ(Bup_Save(), 0);
    EXPECT_EQ(exists(kSaveFileName), c.usableAfter);
    std::remove(path(kSaveFileName).c_str());
  }
  // A second broken file takes the next backup name.
  Bup_ResetForTests();
  write(kSaveFileName, content::arena::writeSaveRecord(wrong));
  write("KV_PRAVO_01.BAK", {1});
  EXPECT_EQ(load(), kExitSaveError);
  EXPECT_EQ(read("KV_PRAVO_01.BAK"), Bytes{1});
  EXPECT_EQ(read("KV_PRAVO_01.BAK2"), content::arena::writeSaveRecord(wrong));
}

TEST_F(SaveTest, ShortFileReplacesOnlyTheStartOfTheRecord) {
  Bytes good = content::arena::writeSaveRecord({});
  Bytes shortFile(good.begin(), good.begin() + 0x100);
  write(kSaveFileName, shortFile);
  std::memset(SaveRecord(), 0x5C, kSaveRecordBytes);
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(Bytes(SaveRecord(), SaveRecord() + 0x100), shortFile);
  EXPECT_EQ(SaveRecord()[0x100], 0x5C);  // kept
  EXPECT_EQ(SaveRecord()[0x300], 0);     // the work area was cleared
}

TEST_F(SaveTest, FailedWritesReportFive) {
  ASSERT_EQ(mkdir(path("blocked").c_str(), 0755), 0);
  EXPECT_EQ(Bup_WriteFile(0, "blocked", SaveRecord()), 5);
  EXPECT_EQ(Bup_ReadFile(0, "missing", SaveRecord()), 5);
  EXPECT_EQ(Bup_Status("missing"), 3);
  g_BupUsable = 0;
  EXPECT_EQ(Bup_Save(), 0);
  EXPECT_FALSE(exists(kSaveFileName));
  g_BupUsable = 1;
  EXPECT_EQ(Bup_Save(), 0);
  EXPECT_TRUE(exists(kSaveFileName));
  EXPECT_EQ(Bup_Recreate(), 0);
  expectNewRecord(read(kSaveFileName));
}

}  // namespace
}  // namespace arenadata
