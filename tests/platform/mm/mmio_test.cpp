// The multimedia file calls: open for reading, seek, read, close, by Windows names.
#include "platform/mm/mmio.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "tests/support/process.h"

using namespace plat::mm;

namespace {

// Each test gets a fresh platform whose current directory is a temporary one holding a 300-byte
// file.
class Mmio : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    plat::win::SetCurrentDirectoryA(plat::win::WindowsPath(dir_.path()).c_str());
    std::string bytes;
    // The cast keeps the low 8 bits, so the byte at position p is p & 0xFF and a read's contents
    // show where it started.
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i);
    testsupport::writeFile(dir_.file("Sound.WAV"), bytes);
  }
  void TearDown() override {
    // An injected failure that a test did not use up must not reach the next test.
    plat::clearInjectedFailures();
    plat::testing::resetPlatform();
  }
  // Differs in case from the file on disk and has a backslash, so opening it depends on Windows
  // name lookup.
  char name_[32] = ".\\SOUND.wav";
  testsupport::TempDir dir_{"mmio"};
};

TEST_F(Mmio, ReadsAFileByItsWindowsNameFromAPosition) {
  // Must exist before the open for its log entry to be captured.
  plat::testing::LogCapture log;
  HMMIO f = mmioOpen(name_, nullptr, MMIO_READ);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(mmioSeek(f, 20, SEEK_SET), 20);
  char buffer[400];
  EXPECT_EQ(mmioRead(f, buffer, 10), 10);
  EXPECT_EQ(static_cast<uint8_t>(buffer[0]), 20);
  EXPECT_EQ(static_cast<uint8_t>(buffer[9]), 29);
  // Seeking by 0 reports the position: 20 plus the 10 bytes read, which leaves 270 of the 300.
  EXPECT_EQ(mmioSeek(f, 0, SEEK_CUR), 30);
  // A read past the end gives what there is, then 0.
  EXPECT_EQ(mmioRead(f, buffer, 400), 270);
  EXPECT_EQ(static_cast<uint8_t>(buffer[269]), 299 & 0xFF);
  EXPECT_EQ(mmioRead(f, buffer, 400), 0);
  EXPECT_EQ(mmioSeek(f, -10, SEEK_END), 290);
  EXPECT_EQ(mmioRead(f, buffer, 0), 0);
  EXPECT_EQ(mmioClose(f, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(log.of("fileopen").size(), 1u);
  EXPECT_EQ(log.of("fileclose").size(), 1u);
}

TEST_F(Mmio, RefusesWhatItCannotDo) {
  char missing[] = "nothere.wav";
  EXPECT_EQ(mmioOpen(missing, nullptr, MMIO_READ), nullptr);
  EXPECT_EQ(mmioOpen(nullptr, nullptr, MMIO_READ), nullptr);
  for (DWORD flags : {MMIO_WRITE, MMIO_READWRITE, MMIO_CREATE | MMIO_WRITE}) {
    EXPECT_EQ(mmioOpen(name_, nullptr, flags), nullptr) << flags;
  }
  // Sharing and buffering flags do not stop a read-only open.
  HMMIO f = mmioOpen(name_, nullptr, MMIO_READ | MMIO_DENYWRITE | MMIO_ALLOCBUF);
  ASSERT_NE(f, nullptr);
  char buffer[8];
  EXPECT_EQ(mmioSeek(f, -1, SEEK_SET), -1);
  // 7 is none of the three seek origins.
  EXPECT_EQ(mmioSeek(f, 0, 7), -1);
  EXPECT_EQ(mmioRead(f, buffer, -1), -1);
  EXPECT_EQ(mmioRead(f, nullptr, 4), -1);
  EXPECT_EQ(mmioClose(f, 0), MMSYSERR_NOERROR);
  // A closed handle is no handle.
  EXPECT_EQ(mmioClose(f, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(mmioRead(f, buffer, 4), -1);
  EXPECT_EQ(mmioSeek(f, 0, SEEK_SET), -1);
  EXPECT_EQ(mmioClose(nullptr, 0), MMSYSERR_INVALHANDLE);
}

TEST_F(Mmio, InjectedFailures) {
  // The count of 1 fails just the next call, so the same open then succeeds.
  plat::injectFailure("mmioOpen", 1);
  EXPECT_EQ(mmioOpen(name_, nullptr, MMIO_READ), nullptr);
  HMMIO f = mmioOpen(name_, nullptr, MMIO_READ);
  ASSERT_NE(f, nullptr);
  plat::injectFailure("mmioRead", 1);
  char buffer[8];
  EXPECT_EQ(mmioRead(f, buffer, 8), -1);
  // The failed read leaves the handle usable.
  EXPECT_EQ(mmioRead(f, buffer, 8), 8);
  mmioClose(f, 0);
}

}  // namespace
