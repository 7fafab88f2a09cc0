// Shared fixture of the sound and CD tests: a clean game side and platform, a
// window for DirectSound and the notifications, a private current folder for
// the bank files and a CD folder for the track files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "arena/app/app.h"
#include "arena/shell/sound.h"
#include "content/arena/media.h"
#include "platform/dsound/testing.h"
#include "platform/mm/testing.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/arena/support/arena_testing.h"
#include "tests/support/process.h"

namespace arenasound {

using content::arena::Bytes;

class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    plat::dsound::testing::reset();
    plat::mm::testing::reset();
    arena::testing::resetArena();
    dir_ = std::make_unique<testsupport::TempDir>("arenasound");
    cd_ = std::make_unique<testsupport::TempDir>("arenacd");
    char buf[PATH_MAX];
    old_ = getcwd(buf, sizeof buf) ? buf : "/";
    ASSERT_EQ(chdir(dir_->path().c_str()), 0);
    plat::settings().cdFolder = cd_->path();
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = arena::App_WndProc;
    wc.lpszClassName = "SoundTest";
    plat::win::RegisterClassA(&wc);
    window_ = plat::win::CreateWindowExA(0, "SoundTest", "SoundTest", plat::win::WS_POPUP, 0, 0, 640, 480, nullptr,
                                         nullptr, nullptr, nullptr);
    arena::g_MainWindow = window_;
    recorder_.clear();
  }
  // The game side as at program start, in the test's window.
  void resetGame() {
    arena::testing::resetArena();
    arena::g_MainWindow = window_;
  }
  void TearDown() override {
    plat::mm::testing::reset();
    plat::dsound::testing::reset();
    arena::testing::resetArena();
    plat::clearInjectedFailures();
    if (chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old_;
  }

  void write(const std::string& name, const Bytes& bytes) const {
    testsupport::writeFile(dir_->file(name), std::string(bytes.begin(), bytes.end()));
  }
  void writeTrack(int track, int ms) const {
    char name[32];
    std::snprintf(name, sizeof name, "track%02d.wav", track);
    Bytes wav = content::arena::writeWav(content::arena::toneSound(200, ms, 0.5, 8000));
    testsupport::writeFile(cd_->file(name), std::string(wav.begin(), wav.end()));
  }
  // The data set's banks into the current folder.
  void writeStandardBanks() const {
    for (const auto& f : content::arena::makeSoundBanks()) write(f.name, f.bytes);
  }
  std::vector<std::string> boxes() const { return log_.of("msgbox"); }
  int boxesWith(const std::string& text) const {
    int n = 0;
    for (const std::string& l : boxes()) n += l.find(text) != std::string::npos;
    return n;
  }
  // How often a buffer was started (its "sound play" lines).
  int plays(const plat::dsound::IDirectSoundBuffer* b) const {
    if (!b) return 0;
    std::string key = "play buffer=" + std::to_string(b->id()) + " ";
    int n = 0;
    for (const std::string& l : log_.of("sound")) n += l.find(key) != std::string::npos;
    return n;
  }
  int allPlays() const {
    int n = 0;
    for (const std::string& l : log_.of("sound")) n += l.find(" play buffer=") != std::string::npos;
    return n;
  }
  static plat::win::DWORD frequency(plat::dsound::IDirectSoundBuffer* b) {
    plat::win::DWORD f = 0;
    b->GetFrequency(&f);
    return f;
  }
  static void advanceMs(uint64_t ms) { plat::clock::advanceUs(ms * 1000); }
  // A turn of the message loop: every message dispatched until the queue is empty.
  static void dispatchAll() {
    plat::win::MSG m;
    while (plat::win::PeekMessageA(&m, nullptr, 0, 0, plat::win::PM_REMOVE)) plat::win::DispatchMessageA(&m);
  }

  std::unique_ptr<testsupport::TempDir> dir_, cd_;
  std::string old_;
  plat::win::HWND window_ = nullptr;
  plat::testing::LogCapture log_;
  arena::testing::CallRecorder recorder_;
};

}  // namespace arenasound
