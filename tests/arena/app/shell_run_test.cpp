// The shell as a real process: the arena program itself, and the shell with its
// game side replaced by a test double (arena_shell_double), each copied into a
// folder of its own (kvpc.ini lives next to the program) and run headless with a
// private window registry.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "content/arena/dataset.h"
#include "content/arena/media.h"
#include "tests/arena/support/arena_testing.h"
#include "tests/support/process.h"

namespace {

using namespace testsupport;

class ShellRun : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = std::make_unique<TempDir>("arena");
    registry_ = std::make_unique<TempDir>("arenareg");
    options_.cwd = game_->path();
    // The game side's start-up loads the texture table from the current folder.
    arena::testing::TextureTableFolder::writeFiles(game_->path());
    options_.timeoutSeconds = 60;
    options_.env = {{"PLAT_BACKEND", "headless"}, {"PLAT_REGISTRY", registry_->path()}};
    options_.unsetEnv = {"PLAT_FRAMES", "PLAT_INPUT", "PLAT_FAIL", "PLAT_LOG", "ARENA_DOUBLE_EXIT", "ARENA_DOUBLE_HALT"};
    // The sound banks the sound start-up reads (without them every effect
    // reports its missing buffer in a box).
    for (const auto& f : content::arena::makeSoundBanks()) {
      writeFile(game_->file(f.name), std::string(f.bytes.begin(), f.bytes.end()));
    }
  }
  // The program copied into the game folder.
  std::string install(const std::string& built, const std::string& name) {
    std::string path = game_->file(name);
    writeFile(path, readFile(binPath(built)));
    chmod(path.c_str(), 0755);
    return path;
  }
  RunResult runDouble(std::map<std::string, std::string> env, const std::string& log = "log") {
    std::string program = install("arena_shell_double", "arena");
    RunOptions o = options_;
    for (const auto& [k, v] : env) o.env[k] = v;
    o.env["PLAT_LOG"] = game_->file(log);
    return run(program, {program}, o);
  }
  std::string ini() { return readFile(game_->file("kvpc.ini")); }
  std::vector<std::string> lines(const std::string& kind, const std::string& log = "log") {
    return logLines(game_->file(log), kind);
  }
  // The one line of that kind (a failure, and "", when there is not exactly one).
  std::string single(const std::string& kind, const std::string& log = "log") {
    std::vector<std::string> found = lines(kind, log);
    if (found.size() != 1) {
      ADD_FAILURE() << found.size() << " lines of kind " << kind << " in " << log;
      return "";
    }
    return found[0];
  }

  std::unique_ptr<TempDir> game_, registry_;
  RunOptions options_;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
// A log line without its time: "<kind> <details>".
std::string details(const std::string& line) { return line.substr(line.find(' ') + 1); }

TEST_F(ShellRun, TheProgramRunsItsAttractToItsFrameLimit) {
  // On the whole data set the real program runs the
  // start-up, the title, the ending played as attract and what follows, and
  // ends at its frame limit through its own close path.
  std::string error;
  ASSERT_TRUE(content::arena::writeDataSet(game_->path(), &error)) << error;
  std::string program = install("arena", "arena");
  RunOptions o = options_;
  o.env["PLAT_LOG"] = game_->file("log");
  o.env["PLAT_FRAMES"] = "2000";
  o.timeoutSeconds = 120;
  RunResult r = run(program, {program}, o);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(lines("display").empty());
}

TEST_F(ShellRun, ThreeHundredFramesThenAnOrderlyEnd) {
  RunResult r = runDouble({{"PLAT_FRAMES", "300"}});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(contains(single("double"), "passes=300")) << single("double");
  // The first frame is never drawn; every later one is flipped.
  EXPECT_EQ(lines("flip").size(), 299u);
  EXPECT_TRUE(lines("msgbox").empty());
  // kvpc.ini was written at exit with the defaults.
  std::string text = ini();
  for (const char* line : {"[Control]", "Player1=KeyBoard1", "Player2=KeyBoard2", "[Detail]", "ShadingType=Off",
                           "Background=Normal", "Character=Hireso", "[Sound]", "WaveSound=On", "CDRepeat=Off",
                           "WaveVolume=5", "[Window]", "ScreenMode=640x400", "[KeyConfig1]", "Up=W", "Start=Z",
                           "LButton=Tab", "[KeyConfig2]", "Up=Up", "AButton=Delete", "[Option]", "Model=Pravo",
                           "Dither=OFF", "StageTex=OFF", "GameSound=ON", "Motion=Fast", "[PadConfig1]",
                           "Abutton=Guard", "[DebugDisp]", "Debug0=50", "Debug7=0"}) {
    EXPECT_TRUE(contains(text, line)) << line;
  }
  EXPECT_FALSE(contains(text, "Forced30Frame"));
  EXPECT_FALSE(contains(text, "CAPTURE"));
}

TEST_F(ShellRun, ASecondCopyEndsAtOnceWithoutABox) {
  std::string program = install("arena_shell_double", "arena");
  RunOptions first = options_;
  first.env["PLAT_LOG"] = game_->file("first");
  first.env["PLAT_FRAMES"] = "100000000";
  Child running(program, {program}, first);
  ASSERT_TRUE(waitFor(20, [&] { return !lines("display", "first").empty(); }));
  RunOptions second = options_;
  second.env["PLAT_LOG"] = game_->file("second");
  second.timeoutSeconds = 20;
  RunResult r = run(program, {program}, second);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(lines("msgbox", "second").empty());
  EXPECT_TRUE(lines("display", "second").empty());  // it opened no display
  EXPECT_TRUE(contains(single("double", "second"), "passes=0"));
  EXPECT_TRUE(running.running());
  EXPECT_FALSE(fileExists(game_->file("kvpc.ini")));  // the first copy's settings untouched
  running.kill();
}

TEST_F(ShellRun, SettingsWrittenByOneRunAreReadBackTheSame) {
  writeFile(game_->file("kvpc.ini"),
            "[Detail]\r\nBackground=Off\r\nShadow=Flat\r\n[Sound]\r\nWaveVolume=9\r\nCDRepeat=On\r\n"
            "[KeyConfig1]\r\nUp=Q\r\nStart=Return\r\n[Option]\r\nModel=Original\r\nDither=ON\r\nMotion=Smooth\r\n"
            "[PadConfig2]\r\nCbutton=Punch\r\n[DebugDisp]\r\nDebug4=61\r\n[Control]\r\nPlayer2=SolvarPad1\r\n");
  RunResult r = runDouble({{"PLAT_FRAMES", "20"}});
  ASSERT_EQ(r.exitCode, 0);
  std::string once = ini();
  for (const char* line : {"Background=Off", "Shadow=Flat", "WaveVolume=9", "CDRepeat=On", "Up=Q", "Start=Return",
                           "Down=(None)", "Model=Original", "Dither=ON", "Motion=Smooth", "Cbutton=Punch",
                           "Debug4=61", "Player2=SolvarPad1"}) {
    EXPECT_TRUE(contains(once, line)) << line;
  }
  r = runDouble({{"PLAT_FRAMES", "20"}}, "log2");
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(ini(), once);
}

TEST_F(ShellRun, AFileErrorShowsTheBoxOnceAndEnds) {
  RunResult r = runDouble({{"ARENA_DOUBLE_EXIT", "99@5"}});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  auto boxes = lines("msgbox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(contains(boxes[0], "caption=\"Korvane Pravo\" text=\"file access error\"")) << boxes[0];
  EXPECT_TRUE(contains(single("double"), "passes=5"));
  // The frame that failed is still paced and presented; the settings are written.
  EXPECT_EQ(lines("flip").size(), 4u);
  EXPECT_TRUE(contains(ini(), "[Option]"));
}

TEST_F(ShellRun, ASaveErrorRestartsTheGameSide) {
  RunResult r = runDouble({{"ARENA_DOUBLE_EXIT", "999@3"}, {"PLAT_FRAMES", "10"}});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(lines("msgbox").empty());
  // The pass after the exit runs the start-up path again; frames go on.
  EXPECT_TRUE(contains(single("double"), "passes=10 starts=2"));
  // The one-time part of the first entry ran: it built the sprite size tables.
  EXPECT_TRUE(contains(single("double-sizes"), "class100=64"));
}

// A failing start (the class, the window, the display) ends the program silently
// with 0: no box, no frame, no settings written.
TEST_F(ShellRun, StartFailuresEndSilently) {
  for (const char* failure : {"RegisterClassA", "CreateWindowExA", "DirectDrawCreate"}) {
    SCOPED_TRACE(failure);
    const std::string log = std::string("log-") + failure;
    RunResult r = runDouble({{"PLAT_FAIL", failure}}, log);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(details(single("inject", log)), std::string("inject call=") + failure);
    EXPECT_TRUE(lines("msgbox", log).empty());
    EXPECT_TRUE(lines("display", log).empty());
    EXPECT_TRUE(lines("flip", log).empty());
    EXPECT_TRUE(contains(single("double", log), "passes=0"));
    EXPECT_FALSE(fileExists(game_->file("kvpc.ini")));
  }
}

// A display that fails on the rebuild after a task switch: one frame skipped, then
// the window goes and the program ends through its close path, settings written.
TEST_F(ShellRun, ADisplayFailureAfterATaskSwitchEndsTheRun) {
  writeFile(game_->file("input"), "f5 focus off\nf8 focus on\n");
  RunResult r = runDouble({{"PLAT_FAIL", "IDirectDraw::SetDisplayMode@2"}, {"PLAT_INPUT", game_->file("input")},
                 {"PLAT_FRAMES", "1000"}},
                "log2");
  EXPECT_EQ(r.exitCode, 0);
  auto errors = lines("display-error", "log2");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(contains(errors[0], "Display Change Failure"));
  EXPECT_TRUE(lines("msgbox", "log2").empty());
  EXPECT_TRUE(lines("frames", "log2").empty());  // ended before the frame limit
  EXPECT_TRUE(fileExists(game_->file("kvpc.ini")));
}

TEST_F(ShellRun, AStackImbalanceEndsTheRun) {
  RunResult r = runDouble({{"ARENA_DOUBLE_HALT", "4"}, {"PLAT_FRAMES", "1000"}});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(contains(r.err, "emulated stack out of balance")) << r.err;
  EXPECT_EQ(lines("stackcheck").size(), 1u);
  EXPECT_TRUE(contains(single("double"), "passes=4"));
  EXPECT_TRUE(fileExists(game_->file("kvpc.ini")));
}

}  // namespace
