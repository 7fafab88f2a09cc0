// Whole-file reads and writes against real files in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>

#include "lorvantis/front/fio.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "tests/lorvantis/support/call_recorder.h"
#include "tests/support/process.h"

using namespace lorv;
using testsupport::TempDir;

namespace {

// Each test gets its own temporary folder and makes it the current directory, so the bare file
// names handed to the Fio calls resolve inside it. A log listener counts the notices sent to the
// netplay peer.
class Fio : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    plat::win::SetCurrentDirectoryA(plat::win::WindowsPath(dir_.path()).c_str());
    // The notice to the netplay peer: "reading a file" (wait code 50002).
    listener_ = plat::addLogListener([this](const std::string& line) {
      if (line.find(" netplay wait code=50002") == std::string::npos) return;
      ++notices_;
      if (onNotice_) onNotice_();
    });
  }
  // The listener captures this fixture by pointer, so it has to be removed before the fixture is
  // destroyed.
  void TearDown() override { plat::removeLogListener(listener_); }
  TempDir dir_{"fio"};
  lorvtest::CallRecorder recorder_;
  int listener_ = 0;
  int notices_ = 0;
  // Runs while the notice is being logged, which lets a test look at its buffer at that very
  // moment.
  std::function<void()> onNotice_;
};

TEST_F(Fio, ReadsTheWholeFileAndTellsThePeerFirst) {
  testsupport::writeFile(dir_.file("MENUS.TXT"), "hello");
  char buffer[16];
  // The filler shows which bytes the read touched: after five bytes of "hello", buffer[5] must
  // still be '#', so no terminator is added.
  std::memset(buffer, '#', sizeof buffer);
  uint32_t count = 0;
  bool readBeforeNotice = false;
  onNotice_ = [&] { readBeforeNotice = buffer[0] != '#'; };
  EXPECT_EQ(Fio_ReadWhole(".\\menus.txt", buffer, sizeof buffer, &count), 0);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_EQ(buffer[5], '#');
  EXPECT_EQ(notices_, 1);
  EXPECT_FALSE(readBeforeNotice);
  // The lambda refers to locals of this test, and the next read would log another notice and call
  // it again.
  onNotice_ = nullptr;
  // The limit is inclusive: five bytes fit a limit of 5. The count pointer may be null.
  EXPECT_EQ(Fio_ReadWhole("MENUS.TXT", buffer, 5, nullptr), 0) << "a file of exactly the limit";
}

TEST_F(Fio, FailuresReadNothing) {
  // One byte more than the limit of 1000, yet well within the 2000 of the injected cases, so those
  // get past the size test.
  testsupport::writeFile(dir_.file("big.bin"), std::string(1001, 'x'));
  mkdir(dir_.file("folder").c_str(), 0755);
  char buffer[2000];
  std::memset(buffer, '#', sizeof buffer);
  uint32_t count = 77;
  struct Case {
    const char* name;
    uint32_t limit;
    const char* inject;
  } cases[] = {{"big.bin", 1000, nullptr}, {"missing.bin", 1000, nullptr}, {"big.bin", 2000, "CreateFileA"},
               {"big.bin", 2000, "ReadFile"}};
  for (const Case& c : cases) {
    if (c.inject) plat::injectFailure(c.inject, 1);
    EXPECT_EQ(Fio_ReadWhole(c.name, buffer, c.limit, &count), 1) << c.name << " " << (c.inject ? c.inject : "");
    EXPECT_EQ(count, 77u) << "the count is not stored on failure";
    plat::clearInjectedFailures();
  }
  EXPECT_EQ(buffer[0], '#');
  // The oversized file, the missing file and the failed open all stop before the notice. The case
  // with the failing ReadFile has already sent it.
  EXPECT_EQ(notices_, 1) << "only the read that got past the size test notifies";
}

TEST_F(Fio, WritesCreateOrTruncate) {
  // The old content is longer than the new five bytes, so a write that did not truncate would
  // leave a tail of 'o' behind "saved".
  testsupport::writeFile(dir_.file("Lorv.dat"), std::string(500, 'o'));
  const char data[] = "saved";
  EXPECT_EQ(Fio_WriteWhole("lorv.DAT", data, 5), 0);
  EXPECT_EQ(testsupport::readFile(dir_.file("Lorv.dat")), "saved");
  EXPECT_EQ(Fio_WriteBuffer("new.dat", data, 3), 0);
  EXPECT_EQ(testsupport::readFile(dir_.file("new.dat")), "sav");
  // The zeroed buffer supplies the terminator: three bytes are read into eight, and the string
  // ends at the fourth.
  char back[8] = {};
  EXPECT_EQ(Fio_ReadBuffer("new.dat", back, sizeof back), 0);
  EXPECT_EQ(std::string(back), "sav");
  EXPECT_EQ(Fio_WriteWhole("no\\such\\folder.dat", data, 5), 1);
  plat::injectFailure("WriteFile", 1);
  EXPECT_EQ(Fio_WriteWhole("Lorv.dat", data, 5), 1);
}

// The texel, scroll and sky files of each data set, at both depths.
TEST(DataFileNames, TexelScrollAndSkyFilesBySetAndDepth) {
  EXPECT_STREQ(Fio_TexelFileName(0, 8), "STG1.TEX");
  EXPECT_STREQ(Fio_TexelFileName(6, 16), "SKAR_16.TEX");
  EXPECT_STREQ(Fio_TexelFileName(11, 8), "ADV2.TEX");
  EXPECT_STREQ(Fio_TexelFileName(12, 16), "NAME_16.TEX");
  // An index outside the sets gives an empty string, not a null pointer, on both sides of the
  // range.
  EXPECT_STREQ(Fio_TexelFileName(13, 8), "");
  EXPECT_STREQ(Fio_TexelFileName(-1, 8), "");
  struct Case {
    int index;
    const char* scroll8;
    const char* sky16;
  } cases[] = {{0, "SCRSTG1.BIN", "SKYSTG1H.BIN"},
               {1, "SCRSTG2.BIN", "SKYSTG2H.BIN"},
               {2, "SCRSTG3.BIN", "SKYSTG3H.BIN"},
               {3, "", ""},
               {4, "SCRSTG1.BIN", "SKYSTG1H.BIN"},
               {5, "", ""},
               {7, "SCRSTG2.BIN", ""},
               {8, "SCRSTG1.BIN", "SKYSTG1H.BIN"},
               {9, "SCRSTG2.BIN", "SKYSTG1H.BIN"},
               {10, "SCRSTG3.BIN", "SKYSTG1H.BIN"},
               {11, "", ""},
               {12, "", ""}};
  for (const Case& c : cases) {
    EXPECT_STREQ(Fio_ScrollFileName(c.index, 8), c.scroll8) << c.index;
    // A set without such a file also gives an empty string. Sets can share a file: 0, 4 and 8 use
    // the same scroll name.
    EXPECT_STREQ(Fio_SkyFileName(c.index, 16), c.sky16) << c.index;
  }
  EXPECT_STREQ(Fio_ScrollFileName(10, 16), "SCRSTG3H.BIN");
  EXPECT_STREQ(Fio_SkyFileName(2, 8), "SKYSTG3.BIN");
}

}  // namespace
