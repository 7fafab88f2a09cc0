// The platform across real processes: the window registry, the frame limit and
// the host window under an X server.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/support/process.h"
#include "tests/support/xserver.h"

using namespace plat::win;
using namespace testsupport;

namespace {

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    processRegistry_ = plat::settings().registryFolder;
    registry_ = std::make_unique<TempDir>("reg");
    plat::settings().registryFolder = registry_->path();
    plat::testing::resetPlatform();
    plat::settings().registryFolder = registry_->path();
    log_ = registry_->file("probe.log");
    options_.env = {{"PLAT_BACKEND", "headless"}, {"PLAT_REGISTRY", registry_->path()}, {"PLAT_LOG", log_}};
  }
  // Back to the test process's own registry (an empty setting would be the user's).
  void TearDown() override { plat::settings().registryFolder = processRegistry_; }
  bool probeReady() { return logLines(log_, "probe").size() > 0; }

  std::string processRegistry_;
  std::unique_ptr<TempDir> registry_;
  std::string log_;
  RunOptions options_;
};

int countTitled(const char* title) {
  struct Ctx {
    const char* title;
    int count;
  } ctx{title, 0};
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(p);
        char t[128];
        if (GetWindowThreadProcessId(h, nullptr) && GetWindowTextA(h, t, sizeof t) && std::string(t) == c->title) {
          ++c->count;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&ctx));
  return ctx.count;
}

TEST_F(ProcessTest, AnotherProcessSeesTheWindowUntilItsProcessDies) {
  EXPECT_EQ(FindWindowA("ProbeClass", "Probe One"), nullptr);
  Child probe(binPath("plat_probe"), {binPath("plat_probe"), "ProbeClass", "Probe"}, options_);
  ASSERT_TRUE(waitFor(10, [&] { return probeReady(); }));
  HWND found = FindWindowA("PROBECLASS", "Probe");
  ASSERT_NE(found, nullptr);
  DWORD pid = 0;
  EXPECT_NE(GetWindowThreadProcessId(found, &pid), 0u);
  EXPECT_EQ(static_cast<int>(pid), probe.pid());
  char title[64];
  EXPECT_EQ(GetWindowTextA(found, title, sizeof title), 5);
  EXPECT_EQ(countTitled("Probe"), 1);
  // A window of our own with the same title counts too.
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Mine";
  RegisterClassA(&wc);
  HWND mine = CreateWindowExA(0, "Mine", "Probe", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(countTitled("Probe"), 2);
  DestroyWindow(mine);
  // A process killed without cleaning up leaves an entry that no longer counts.
  probe.kill();
  EXPECT_EQ(FindWindowA("ProbeClass", "Probe"), nullptr);
  EXPECT_FALSE(IsWindow(found));
  EXPECT_EQ(countTitled("Probe"), 0);
}

TEST_F(ProcessTest, FrameLimitEndsAProgramThroughItsOwnClosePath) {
  options_.env["PLAT_FRAMES"] = "50";
  RunResult r = run(binPath("plat_probe"), {binPath("plat_probe"), "ProbeClass", "Probe", "1"}, options_);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(logLines(log_, "frames").size(), 1u);
  // Its registry entry is gone with it.
  EXPECT_EQ(FindWindowA("ProbeClass", "Probe"), nullptr);
}

TEST_F(ProcessTest, ScriptedKeysReachTheWindowInOrder) {
  writeFile(registry_->file("keys.txt"), "f5 key A\nf8 keydown ESCAPE\n");
  options_.env["PLAT_INPUT"] = registry_->file("keys.txt");
  RunResult r = run(binPath("plat_probe"), {binPath("plat_probe"), "ProbeClass", "Probe", "1"}, options_);
  EXPECT_EQ(r.exitCode, 0);
  auto lines = logLines(log_, "probe");
  std::vector<std::string> keys;
  for (auto& l : lines) {
    if (l.find("vk=") != std::string::npos) keys.push_back(l.substr(l.find("msg=")));
  }
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].substr(0, 17), "msg=0x100 vk=0x41");
  EXPECT_EQ(keys[1].substr(0, 17), "msg=0x101 vk=0x41");
  EXPECT_EQ(keys[2].substr(0, 17), "msg=0x100 vk=0x1b");
}

TEST_F(ProcessTest, BadInputScriptIsRefusedClearly) {
  writeFile(registry_->file("bad.txt"), "f1 keydown NOSUCHKEY\n");
  // Valid lines, but more of them than any script needs; and a file that never ends.
  std::string huge;
  while (huge.size() <= (8u << 20)) huge += "f1 key A   # a line of a very long script\n";
  writeFile(registry_->file("huge.txt"), huge);
  struct Case {
    std::string script;
    const char* says;
  } cases[] = {
      {registry_->file("bad.txt"), "line 1"},
      {registry_->file("none.txt"), "cannot read the input script"},
      {registry_->file("huge.txt"), "is larger than 8388608 bytes"},
      {"/dev/urandom", "is larger than 8388608 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    options_.env["PLAT_INPUT"] = c.script;
    RunResult r = run(binPath("plat_probe"), {binPath("plat_probe")}, options_);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// A log that cannot be opened is told; the program runs without it.
TEST_F(ProcessTest, AnEventLogThatCannotBeOpenedIsTold) {
  for (const std::string& log : {registry_->file("missing/folder/probe.log"), registry_->path()}) {
    SCOPED_TRACE(log);
    options_.env["PLAT_LOG"] = log;
    options_.env["PLAT_FRAMES"] = "5";
    RunResult r = run(binPath("plat_probe"), {binPath("plat_probe"), "ProbeClass", "Probe", "1"}, options_);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("cannot open the event log " + log), std::string::npos) << r.err;
  }
}

// PLAT_FAIL: a known name fails its call (the probe ends with the code of the step
// that failed); anything else ends the program before it starts, with a message
// that names the setting and lists the names.
TEST_F(ProcessTest, FailureSettingsAreCheckedAtStart) {
  struct Case {
    const char* setting;
    int exitCode;
    const char* says;  // in standard error ("" for a setting that is taken)
    bool listsNames;   // the message lists the names that can fail
  } cases[] = {
      {"RegisterClassA", 3, "", false},
      {"CreateWindowExA@1", 4, "", false},
      {"CreateWindowExA@2", 0, "", false},  // only the second call would fail
      {"RegisterClass", 2, "\"RegisterClass\" is no call that can fail", true},
      {"registerclassa", 2, "\"registerclassa\" is no call", true},
      {"CreateWindowExA,Nope", 2, "\"Nope\" is no call", true},
      {"CreateWindowExA@0", 2, "a number from 1", false},
      {"CreateWindowExA@x", 2, "a number from 1", false},
      {"CreateWindowExA@", 2, "a number from 1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    options_.env["PLAT_FAIL"] = c.setting;
    options_.env["PLAT_FRAMES"] = "5";
    std::remove(log_.c_str());
    RunResult r = run(binPath("plat_probe"), {binPath("plat_probe"), "ProbeClass", "Probe"}, options_);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (*c.says) {
      EXPECT_NE(r.err.find("PLAT_FAIL"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
      if (c.listsNames) {
        EXPECT_NE(r.err.find("RegisterClassA, CreateWindowExA"), std::string::npos) << r.err;
      }
      EXPECT_TRUE(logLines(log_, "probe").empty()) << "nothing ran";
    }
  }
}

// The sdl backend under a real X server: the window opens and gets key events.
TEST_F(ProcessTest, SdlWindowUnderXvfbReceivesKeys) {
  XServer xserver("800x600x24", {"xdotool"});
  if (!xserver.ready()) GTEST_SKIP() << xserver.why();
  const std::string disp = xserver.display();
  options_.env["PLAT_BACKEND"] = "sdl";
  options_.env["DISPLAY"] = disp;
  options_.env["SDL_AUDIODRIVER"] = "dummy";
  Child probe(binPath("plat_probe"), {binPath("plat_probe"), "ProbeClass", "XProbe", "1"}, options_);
  ASSERT_TRUE(waitFor(15, [&] { return logLines(log_, "window").size() > 0; })) << readFile(log_);
  EXPECT_NE(readFile(log_).find("backend=sdl"), std::string::npos);
  std::string x = "DISPLAY=" + disp + " xdotool ";
  // Without a window manager the keyboard follows the pointer.
  ASSERT_EQ(system((x + "search --sync --name XProbe windowfocus --sync mousemove --window %1 20 20").c_str()), 0);
  bool gotKey = false;
  for (int attempt = 0; attempt < 20 && !gotKey; ++attempt) {
    system((x + "key b").c_str());
    gotKey = waitFor(0.5, [&] { return readFile(log_).find("msg=0x100 vk=0x42") != std::string::npos; });
  }
  EXPECT_TRUE(gotKey) << readFile(log_);
  system((x + "key Escape").c_str());
  EXPECT_EQ(probe.wait(10), 0);
  EXPECT_TRUE(xserver.running()) << "the X server of this test ended while it ran";
}

}  // namespace
