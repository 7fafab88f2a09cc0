// Lorv.dat: the byte layout of both builds' forms, the checksum, the defaults and the
// files that are not taken, writing and its failures, and netplay's keeping.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/services.h"
#include "lorvantis/game/save.h"
#include "platform/win/runtime.h"
#include "tests/lorvantis/game/services_double.h"
#include "tests/support/process.h"

using namespace lorv;
using gametest::g_services;

namespace {

// Drives the save routines in a temporary directory and compares the bytes on disk, decoded by
// small helpers, with values placed in the game's globals. A typical test fills the globals,
// writes the file, resets the globals or damages the bytes, then reads back and checks the globals
// and the files left behind. The globals and the working directory belong to the whole process, so
// the order of steps inside a test matters. The build global selects the form of the file and has
// to be set before a write or a read.
uint32_t le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}
// Returns the bits unsigned: the bytes FB FF give 0xFFFB, which a caller casts to int16_t to get
// -5.
uint16_t le16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8));
}
// Each byte is added as unsigned; where char is signed, a byte of 0x80 would otherwise take 128
// away from the sum.
uint32_t sumFrom4(const std::string& s) {
  uint32_t sum = 0;
  for (size_t i = 4; i < s.size(); ++i) sum += static_cast<uint8_t>(s[i]);
  return sum;
}
// Call it after the last edit, on a string of at least four bytes. A sum of 0x1234 is stored as 34
// 12 00 00.
void setSum(std::string& s) {
  const uint32_t sum = sumFrom4(s);
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((sum >> (8 * i)) & 0xFF);
}

class SaveFile : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // getcwd returns the buffer it was given, or null on failure, so this compares addresses, not
    // text.
    ASSERT_EQ(getcwd(cwd_, sizeof cwd_), cwd_);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override {
    // Runs even when a test stopped at a failed ASSERT, so an injected failure does not reach the
    // next test. The directory is left here, before the destructor of dir_ runs.
    plat::clearInjectedFailures();
    EXPECT_EQ(chdir(cwd_), 0);
  }
  // A missing file and an empty one both give "", so tests that must tell them apart ask
  // fileExists as well.
  std::string file() const { return testsupport::fileExists(dir_.file("Lorv.dat")) ? testsupport::readFile(dir_.file("Lorv.dat")) : ""; }
  // Live values that differ from every default.
  void setLive() {
    g_Options = OptionBytes{7, -1, 1, 1};
    g_GunBlocks[0] = GunBlock{227, 3, 12, 0, 0x0100, 0x0400, 0x0200, -5, 9};
    g_GunBlocks[1] = GunBlock{2, 8, 4, 0, 0x0800, 0x0200, 0x0100, 40, -2};
    // The scores fall by one and the third letter is the index, so an entry written to the wrong
    // place shows: entry 9 holds 123447.
    for (int i = 0; i < kRankingEntries; ++i) g_Ranking[i] = RankingEntry{uint32_t(123456 - i), {1, 2, uint8_t(i)}, 0};
    g_SaveFlags = SaveFlags{2, 0, 9, 1, 8, 1, 7};
    g_Bookkeeping = Bookkeeping{11, 22000, 33, 4444, 555, 6, 7, 8888, 99};
    g_DeviceSettings.player1Device = 4;
    g_DeviceSettings.player2Device = 128;
    g_DeviceSettings.player2Keys[7] = 0x42;
    g_RenderHiRes = 0;
    g_DetailedBackground = 0;
    g_ColorDepth = 16;
    g_FrameCatchUp = 0;
    g_ScreenHiRes = 0;
  }

  testsupport::TempDir dir_{"save"};
  char cwd_[4096];
};

// The offsets add up as 4 (sum) + 4 (options) + 2 * 14 (guns) = 0x24, + 80 (ranking) = 0x74, + 8
// (flags and spare) = 0x7C, + 28 (bookkeeping) = 0x98, + 104 (devices) = 0x100, + 5 * 4 (display)
// = 276.
TEST_F(SaveFile, PatrolsFileHoldsEveryFieldAtItsOffset) {
  setLive();
  Sav_Write();
  const std::string f = file();
  ASSERT_EQ(f.size(), 276u);
  EXPECT_EQ(le32(f, 0), sumFrom4(f)) << "the sum of bytes 4 to 275";
  EXPECT_EQ(static_cast<uint8_t>(f[4]), 7);
  EXPECT_EQ(static_cast<int8_t>(f[5]), -1);
  EXPECT_EQ(static_cast<uint8_t>(f[6]), 1);
  EXPECT_EQ(static_cast<uint8_t>(f[7]), 1);
  EXPECT_EQ(static_cast<uint8_t>(f[0x08]), 227);
  EXPECT_EQ(static_cast<uint8_t>(f[0x0A]), 12);
  EXPECT_EQ(le16(f, 0x0C), 0x0100);
  EXPECT_EQ(static_cast<int16_t>(le16(f, 0x12)), -5);
  EXPECT_EQ(static_cast<int16_t>(le16(f, 0x14)), 9);
  EXPECT_EQ(static_cast<uint8_t>(f[0x16]), 2);
  EXPECT_EQ(le16(f, 0x1A), 0x0800);
  EXPECT_EQ(le32(f, 0x24), 123456u);
  EXPECT_EQ(static_cast<uint8_t>(f[0x2A]), 0) << "the third letter of the first name";
  EXPECT_EQ(le32(f, 0x24 + 8 * 9), 123447u);
  // Both strings are built with an explicit length because the second flag is 0 and would end a
  // plain C string after one byte.
  EXPECT_EQ(std::string(f.data() + 0x74, 7), std::string("\x02\x00\x09\x01\x08\x01\x07", 7));
  EXPECT_EQ(static_cast<uint8_t>(f[0x7B]), 0) << "the spare byte";
  EXPECT_EQ(le32(f, 0x7C), 11u);
  EXPECT_EQ(le32(f, 0x80), 22000u);
  EXPECT_EQ(le32(f, 0x88), 4444u);
  EXPECT_EQ(le32(f, 0x8C), 555u);
  EXPECT_EQ(le16(f, 0x94), 8888);
  EXPECT_EQ(le16(f, 0x96), 99);
  EXPECT_EQ(le32(f, 0x98), 4u);
  EXPECT_EQ(le32(f, 0x9C), 128u);
  EXPECT_EQ(static_cast<uint8_t>(f[0x98 + 48 + 8 + 7]), 0x42) << "player 2's Start key";
  const uint32_t display[5] = {le32(f, 0x100), le32(f, 0x104), le32(f, 0x108), le32(f, 0x10C), le32(f, 0x110)};
  EXPECT_EQ(display[0], 0u);
  EXPECT_EQ(display[2], 16u);
  EXPECT_EQ(display[4], 0u);
  // Read back into defaults: every value returns.
  gametest::resetGame();
  Sav_Read();
  EXPECT_EQ(g_Options.difficulty, 7);
  EXPECT_EQ(g_Options.continues, -1);
  EXPECT_EQ(g_GunBlocks[0].adjustX, -5);
  EXPECT_EQ(g_Ranking[9].score, 123447u);
  EXPECT_EQ(g_SaveFlags.kept2, 9) << "the kept flag bytes come back unchanged";
  EXPECT_EQ(g_Bookkeeping.shortestFrames, 555u);
  EXPECT_EQ(g_DeviceSettings.player2Device, 128u);
  EXPECT_EQ(g_ColorDepth, 16);
  EXPECT_EQ(g_RenderHiRes, 0);
  // A file that is accepted leaves no backup.
  EXPECT_FALSE(testsupport::fileExists(dir_.file("Lorv.bak")));
}

// Without padding a gun block takes 13 bytes, so the ranking starts at 8 + 2 * 13 = 34, the flags
// at 114, the bookkeeping at 121, the 88 pad bytes at 149 and three 32-bit values at 237, ending
// at 249.
TEST_F(SaveFile, TheNv1BuildsFileIsPacked) {
  g_GameBuild = kBuildPatrolNv;
  setLive();
  // The first and the last pad byte are marked, to pin both ends of the array: 149 and 149 + 87 =
  // 236.
  g_NvSaveExtras.padSetup[0] = 4;
  g_NvSaveExtras.padSetup[87] = 0x80;
  g_NvSaveExtras.spriteDetail = 1;
  g_NvSaveExtras.backgroundDetail = 1;
  g_NvSaveExtras.movieSize = 7;
  Sav_Write();
  const std::string f = file();
  ASSERT_EQ(f.size(), 249u);
  EXPECT_EQ(le32(f, 0), sumFrom4(f));
  EXPECT_EQ(static_cast<uint8_t>(f[8]), 227);
  EXPECT_EQ(static_cast<uint8_t>(f[10]), 12);
  EXPECT_EQ(le16(f, 11), 0x0100) << "no padding byte in this form";
  EXPECT_EQ(static_cast<int16_t>(le16(f, 17)), -5);
  EXPECT_EQ(static_cast<uint8_t>(f[21]), 2);
  EXPECT_EQ(le32(f, 34), 123456u);
  EXPECT_EQ(static_cast<uint8_t>(f[114]), 2);
  EXPECT_EQ(static_cast<uint8_t>(f[117]), 1) << "MIRROR";
  EXPECT_EQ(le32(f, 121), 11u);
  EXPECT_EQ(static_cast<uint8_t>(f[149]), 4);
  EXPECT_EQ(static_cast<uint8_t>(f[236]), 0x80);
  EXPECT_EQ(le32(f, 237), 1u);
  EXPECT_EQ(le32(f, 241), 1u);
  EXPECT_EQ(le32(f, 245), 7u);
  gametest::resetGame();
  g_GameBuild = kBuildPatrolNv;
  Sav_Read();
  EXPECT_EQ(g_GunBlocks[1].shootMask, 0x0800);
  EXPECT_EQ(g_NvSaveExtras.movieSize, 7u);
  EXPECT_EQ(g_NvSaveExtras.padSetup[87], 0x80);
}

TEST_F(SaveFile, FilesThatAreNotTakenGiveTheDefaultsAndAreKept) {
  setLive();
  Sav_Write();
  const std::string good = file();
  struct Case {
    const char* what;
    std::string bytes;
    int32_t build;
    bool kept;
  } cases[] = {
      {"byte 4 changed", [&] {
         std::string s = good;
         s[4] = static_cast<char>(s[4] + 1);
         return s;
       }(),
       kBuildPatrol, true},
      {"one byte short", good.substr(0, 275), kBuildPatrol, true},
      {"empty", "", kBuildPatrol, true},
      {"the NV1 build's file", [&] {
         std::string s = good.substr(0, 249);
         setSum(s);
         return s;
       }(),
       kBuildPatrol, true},
      {"patrol's file in the NV1 build", good, kBuildPatrolNv, true},
  };
  for (const Case& c : cases) {
    gametest::resetGame();
    // A backup from the case before would otherwise satisfy the check for this one.
    std::remove(dir_.file("Lorv.bak").c_str());
    testsupport::writeFile(dir_.file("Lorv.dat"), c.bytes);
    g_GameBuild = c.build;
    // Values unlike the defaults go in first, so the defaults seen below must have been set by
    // Sav_Read.
    setLive();
    Sav_Read();
    EXPECT_EQ(g_Options.difficulty, 4) << c.what;
    EXPECT_EQ(g_Options.continues, 5) << c.what;
    EXPECT_EQ(g_Ranking[0].score, 100000u) << c.what;
    EXPECT_EQ(g_Ranking[9].score, 10000u) << c.what;
    EXPECT_EQ(g_SaveFlags.language, 1) << c.what;
    EXPECT_EQ(g_GunBlocks[0].deviceKind, 2) << c.what;
    EXPECT_EQ(g_GunBlocks[0].adjustX, 33) << c.what;
    // The 249-byte form has no room for device settings or display values, so these are checked
    // for patrol alone.
    if (c.build == kBuildPatrol) {
      EXPECT_EQ(g_ColorDepth, 8) << c.what;
      EXPECT_EQ(g_DeviceSettings.player1Device, kDeviceMousePlayer1) << c.what;
    }
    EXPECT_EQ(testsupport::fileExists(dir_.file("Lorv.bak")), c.kept) << c.what;
    if (c.kept) {
      EXPECT_EQ(testsupport::readFile(dir_.file("Lorv.bak")), c.bytes) << c.what;
    }
    EXPECT_EQ(file(), c.bytes) << c.what << ": the file itself stays until the next write";
  }
}

TEST_F(SaveFile, NoFileGivesTheDefaultsInTheIniLanguage) {
  g_IniJapanese = 1;
  Sav_Read();
  EXPECT_EQ(g_SaveFlags.language, 0);
  EXPECT_EQ(g_SaveFlags.gunSelect, 0);
  EXPECT_EQ(g_SaveFlags.kept4, 1);
  // No reset in between: the second read has to replace the language 0 that the first one set.
  g_IniJapanese = 0;
  Sav_Read();
  EXPECT_EQ(g_SaveFlags.language, 1);
  EXPECT_FALSE(testsupport::fileExists(dir_.file("Lorv.bak"))) << "there was no file to keep";
}

TEST_F(SaveFile, ValuesOutsideTheirRangesAreKeptInside) {
  setLive();
  Sav_Write();
  std::string f = file();
  f[4] = 40;                          // difficulty
  f[0x24 + 4] = 77;                   // a letter code
  f[0x74] = 5;                        // the ranking-mode level
  f[0x75] = 3;                        // language
  f[0x108] = 12;                      // colour depth
  // With the old sum the file would be refused and difficulty would come back as the default 4,
  // not as 40 limited to 8.
  setSum(f);
  testsupport::writeFile(dir_.file("Lorv.dat"), f);
  Sav_Read();
  EXPECT_EQ(g_Options.difficulty, 8);
  EXPECT_EQ(g_Ranking[0].letters[0], 29);
  EXPECT_EQ(g_SaveFlags.rankingLevel, 2);
  EXPECT_EQ(g_SaveFlags.language, 1);
  EXPECT_EQ(g_ColorDepth, 8);
}

TEST_F(SaveFile, AtBootTheAudioOptionIsTheConsolesAndTheGunsAreApplied) {
  setLive();  // audio option 1
  Sav_Write();
  gametest::resetGame();
  // Goes further than Sav_Read: the saved audio option 1 is overridden with 0, and the gun blocks'
  // offsets are copied into the gun contexts.
  Sav_LoadAtBoot();
  EXPECT_EQ(g_Options.audio, 0);
  EXPECT_EQ(g_services.count("Wave_StopAll"), 1) << "the stereo word 0xA00007FF";
  EXPECT_EQ(g_GunContexts[0].calibrationX, -5) << "both guns take their blocks' sight offsets";
  EXPECT_EQ(g_GunContexts[1].calibrationY, -2);
}

TEST_F(SaveFile, AFailedWriteLeavesTheOldFile) {
  setLive();
  Sav_Write();
  const std::string before = file();
  // Differs from the 7 on disk, so a write that got through despite the failure would change byte
  // 4.
  g_Options.difficulty = 1;
  for (const char* call : {"WriteFile", "CreateFileA"}) {
    plat::injectFailure(call, 1);
    Sav_Write();
    EXPECT_EQ(g_SaveWriteFailed, 1) << call;
    EXPECT_EQ(file(), before) << call;
    EXPECT_FALSE(testsupport::fileExists(dir_.file("Lorv.tmp"))) << call;
    // Cleared on each pass so that the next one meets its own failure alone, and the write after
    // the loop succeeds.
    plat::clearInjectedFailures();
  }
  Sav_Write();
  EXPECT_EQ(g_SaveWriteFailed, 0);
  EXPECT_EQ(static_cast<uint8_t>(file()[4]), 1);
}

TEST_F(SaveFile, NetplayWritesNothingKeepsTheSettingsAndRestoresThem) {
  setLive();
  Sav_Write();
  const std::string before = file();
  g_NetplayActive = 1;
  Sav_KeepForNetplay();
  EXPECT_EQ(g_Options.continues, -1) << "free play during netplay";
  EXPECT_EQ(g_Options.difficulty, 4) << "the defaults otherwise";
  EXPECT_EQ(g_ColorDepth, 16) << "the display values stay";
  EXPECT_EQ(g_ScreenHiRes, 0);
  EXPECT_EQ(g_FrameCatchUp, 1) << "frame catch-up takes the default";
  // A change made during the session; the restore must drop it and bring back 7.
  g_Options.difficulty = 2;
  Sav_Write();
  EXPECT_EQ(file(), before) << "nothing is written during netplay";
  g_NetplayActive = 0;
  g_ColorDepth = 8;  // the session changed the display
  Sav_RestoreAfterNetplay();
  EXPECT_EQ(g_Options.difficulty, 7) << "the kept settings are back";
  EXPECT_EQ(g_ColorDepth, 16);
  // The last number is the depth before the restore, 8, although g_ColorDepth is already 16 again.
  EXPECT_EQ(g_services.starting("applyDisplayMode"), (std::vector<std::string>{"applyDisplayMode 0 0 8"}))
      << "the mode is rebuilt from the one in force during the session";
}

TEST_F(SaveFile, ADamagedKeptImageGivesTheDefaultsButKeepsTheDisplay) {
  setLive();
  Sav_KeepForNetplay();
  // One changed byte breaks the image's checksum, so its settings are refused as a damaged file's
  // would be.
  g_KeptSave[10] = static_cast<uint8_t>(g_KeptSave[10] + 1);
  Sav_RestoreAfterNetplay();
  EXPECT_EQ(g_Options.difficulty, 4);
  EXPECT_EQ(g_Options.continues, 5);
  // The default depth is 8, so 16 shows that the display in force was kept and not reset with the
  // other settings.
  EXPECT_EQ(g_ColorDepth, 16);
  EXPECT_EQ(g_ScreenHiRes, 0);
  EXPECT_EQ(g_RenderHiRes, 0);
  EXPECT_EQ(g_services.starting("applyDisplayMode"), (std::vector<std::string>{"applyDisplayMode 0 0 16"}));
}

}  // namespace
