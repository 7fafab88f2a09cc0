// The launcher, as a library and as a real process.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "platform/win/kernel.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "starter/launcher.h"
#include "tests/support/process.h"
#include "tests/support/xserver.h"

using namespace testsupport;

namespace {

// The pairs cover both cases: "C:\" already ends in a backslash and takes no second one, while
// "C:\WINDOWS\SYSTEM" needs one put in.
TEST(StarterPaths, DriveRootsTakeNoExtraBackslash) {
  struct Case {
    const char* folder;
    const char* name;
    const char* joined;
  } cases[] = {{"C:\\", "nvapi.dll", "C:\\nvapi.dll"},
               {"C:\\WINDOWS\\SYSTEM", "nvapi.dll", "C:\\WINDOWS\\SYSTEM\\nvapi.dll"},
               {"Z:\\", "native.exe", "Z:\\native.exe"},
               {"Z:\\home\\game", "native.exe", "Z:\\home\\game\\native.exe"}};
  for (const Case& c : cases) EXPECT_EQ(starter::Lch_JoinPath(c.folder, c.name), c.joined);
}

TEST(StarterWindow, RefusesSuspendAndTheScreenSaver) {
  using namespace plat::win;
  // These calls run inside the test process, unlike the StarterRun tests below, which start the
  // launcher as a child.
  plat::testing::resetPlatform();
  // -1 is the Windows answer (PWR_FAIL) that refuses a suspend request; the next line checks that
  // another WM_POWER value is not refused.
  EXPECT_EQ(starter::Lch_WndProc(nullptr, WM_POWER, PWR_SUSPENDREQUEST, 0), -1);
  EXPECT_EQ(starter::Lch_WndProc(nullptr, WM_POWER, 2, 0), 0);
  EXPECT_EQ(starter::Lch_WndProc(nullptr, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 1);
  EXPECT_EQ(starter::Lch_WndProc(nullptr, WM_COMMAND, 1, 0), 0);
}

TEST(StarterStartable, OnlyRegularExecutableFiles) {
  TempDir d("st");
  writeScript(d.file("native.exe"), "exit 0");
  writeFile(d.file("plain.exe"), "data");
  // A folder made with 0755 has its execute bits set, so a check of the mode alone would accept
  // it; only a check of the file type rejects it.
  mkdir(d.file("folder.exe").c_str(), 0755);
  using plat::win::WindowsPath;
  EXPECT_TRUE(starter::Lch_IsStartable(WindowsPath(d.file("native.exe")).c_str()));
  EXPECT_FALSE(starter::Lch_IsStartable(WindowsPath(d.file("plain.exe")).c_str()));
  EXPECT_FALSE(starter::Lch_IsStartable(WindowsPath(d.file("folder.exe")).c_str()));
  EXPECT_FALSE(starter::Lch_IsStartable(WindowsPath(d.file("missing.exe")).c_str()));
}

// Runs the real launcher with a fresh game folder as its current folder and separate folders for
// the system and the registry. Tests install files, call launch() and judge by exit code, output,
// log and marker.
class StarterRun : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = std::make_unique<TempDir>("game");
    system_ = std::make_unique<TempDir>("sys");
    registry_ = std::make_unique<TempDir>("reg");
    // The log and marker lie outside the game folder, which so holds just what a test installs.
    log_ = registry_->file("log");
    marker_ = registry_->file("started");
    options_.cwd = game_->path();
    // The ECHO_ variables pass through the launcher to argv_echo. Its code 7 tells a started
    // program from the launcher's own 0.
    options_.env = {{"PLAT_BACKEND", "headless"},   {"PLAT_REGISTRY", registry_->path()},
                    {"PLAT_SYSDIR", system_->path()}, {"PLAT_LOG", log_},
                    {"ECHO_MARKER", marker_},         {"ECHO_CODE", "7"}};
  }
  // The copy is a new file without execute bits, so the chmod is needed before it can be started.
  void installProgram(const char* name) {
    writeFile(game_->file(name), readFile(binPath("argv_echo")));
    chmod(game_->file(name).c_str(), 0755);
  }
  void installDriver() { writeFile(system_->file("nvapi.so"), readFile(libPath("nvapi.so"))); }
  // Extra arguments follow argument 0. options_ is read at each call, so a test may change it
  // between launches.
  RunResult launch(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{binPath("starter")};
    args.insert(args.end(), extra.begin(), extra.end());
    return run(binPath("starter"), args, options_);
  }
  std::vector<std::string> boxes() { return logLines(log_, "msgbox"); }

  std::unique_ptr<TempDir> game_, system_, registry_;
  std::string log_, marker_;
  RunOptions options_;
};

TEST_F(StarterRun, WithoutTheDriverItBecomesNative) {
  // Both programs are present, so the result depends on the missing driver and not on which file
  // exists.
  installProgram("native.exe");
  installProgram("nv_setup.exe");
  RunResult r = launch();
  EXPECT_EQ(r.exitCode, 7);  // the started program's exit code is the launcher's
  EXPECT_EQ(r.out, "argv[0]=native.exe\n");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(StarterRun, WithTheDriverItSaysSoAndBecomesTheSetUp) {
  installDriver();
  installProgram("native.exe");
  installProgram("nv_setup.exe");
  RunResult r = launch();
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_EQ(r.out, "argv[0]=nv_setup.exe\n");
  // The size is asserted, not just expected, because b[0] is read next.
  auto b = boxes();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NE(b[0].find("caption=\"Lorvantis\" text=\"nV1 Graphic Chip found.\" type=0x0 owner=\"TestProgram\""),
            std::string::npos);
}

TEST_F(StarterRun, WithTheDriverButNoSetUpItShowsTheBoxAndEnds) {
  installDriver();
  // native.exe could be started here, so the missing marker shows that the launcher does not fall
  // back to it.
  installProgram("native.exe");
  RunResult r = launch();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(fileExists(marker_));
  EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(StarterRun, AProgramThatCannotStartEndsSilently) {
  writeFile(game_->file("native.exe"), "not a program");  // not executable
  RunResult r = launch();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(boxes().empty());
  // The second launch has no native.exe at all, where the first had one without execute bits.
  TempDir empty("empty");
  options_.cwd = empty.path();
  r = launch();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(fileExists(marker_));
}

// A class or window that cannot be made, or a start of the program that fails,
// ends the launcher silently with 0, having started nothing.
TEST_F(StarterRun, CallsThatFailEndItSilently) {
  installProgram("native.exe");
  for (const char* failure : {"RegisterClassA", "CreateWindowExA", "_execl"}) {
    SCOPED_TRACE(failure);
    // Each round begins without the last one's log, so the single inject line counted below
    // belongs to this failure.
    std::remove(log_.c_str());
    options_.env["PLAT_FAIL"] = failure;
    RunResult r = launch();
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "") << "the program did not start";
    EXPECT_FALSE(fileExists(marker_));
    std::vector<std::string> injected = logLines(log_, "inject");
    // Without this line a result of 0 could come from some other early end; it proves that the
    // named call was reached and made to fail.
    ASSERT_EQ(injected.size(), 1u);
    EXPECT_NE(injected[0].find(std::string("call=") + failure), std::string::npos) << injected[0];
    EXPECT_TRUE(boxes().empty());
  }
}

TEST_F(StarterRun, AnArgumentStartsNothing) {
  // With native.exe startable, the argument is what keeps it from starting.
  installProgram("native.exe");
  RunResult r = launch({"now"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(fileExists(marker_));
}

TEST_F(StarterRun, ASecondCopyStartsNothing) {
  installProgram("native.exe");
  RunOptions probeOptions = options_;
  // The probe gets the same environment as the launcher, and so the same registry folder and log.
  Child running(binPath("plat_probe"), {binPath("plat_probe"), "TestProgClass", "TestProgram"}, probeOptions);
  // Launching before the probe has logged its first line would race with its start.
  ASSERT_TRUE(waitFor(10, [&] { return logLines(log_, "probe").size() > 0; }));
  RunResult r = launch();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(fileExists(marker_));
  // kill() returns after the process has been reaped, so the next launch cannot overlap with it.
  running.kill();
  // Once it is gone the launcher works again.
  r = launch();
  EXPECT_EQ(r.exitCode, 7);
}

TEST_F(StarterRun, ABoxTheWindowSystemCannotShowIsToldAndTheLaunchGoesOn) {
  // An X server with only its built-in fonts, which SDL's message boxes cannot draw
  // in: the notice is not shown, so the launcher says on its standard error what it
  // said and goes on as after the box's OK.
  XServer xserver("640x480x24", {}, {"-fp", "built-ins"});
  if (!xserver.ready()) GTEST_SKIP() << xserver.why();
  installDriver();
  installProgram("nv_setup.exe");
  // Replaces the headless backend chosen in SetUp, for this test alone.
  options_.env["PLAT_BACKEND"] = "sdl";
  options_.env["DISPLAY"] = xserver.display();
  options_.env["SDL_AUDIODRIVER"] = "dummy";
  options_.timeoutSeconds = 60;
  RunResult r = launch();
  ASSERT_FALSE(r.timedOut);
  // Code 7 comes from argv_echo, so the launcher went on to the set-up program after the failed
  // box.
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_EQ(r.out, "argv[0]=nv_setup.exe\n");
  EXPECT_NE(r.err.find("a message box could not be shown"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Lorvantis: nV1 Graphic Chip found."), std::string::npos) << r.err;
}

}  // namespace
