// `patrol` as a real process: the program itself, and the shell with the game
// replaced by a test double, in a folder made by the data-set generator.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/process.h"

using namespace testsupport;

namespace {

// Names that start with a dot are left out, which also skips the "." and ".." entries. A folder
// that cannot be opened counts as 0, so the function can be polled.
int filesIn(const std::string& folder) {
  int n = 0;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

// The number in "key=<n>" of a log line, -1 when absent.
long field(const std::string& line, const std::string& key) {
  // Finds the first place where the key is followed by "=", even inside a longer key. With
  // "steps", the text "steps=300" gives 300; a value that does not start with a number makes stol
  // throw.
  size_t at = line.find(key + "=");
  return at == std::string::npos ? -1 : std::stol(line.substr(at + key.size() + 1));
}

// The log line starts with its time in milliseconds, which ends at the first space.
long timeOf(const std::string& line) { return std::stol(line.substr(0, line.find(' '))); }

// Runs the program as a child process in a freshly generated data folder with its own registry and
// log. Tests change options_ before launch and then judge the run by its exit code and by the
// lines in the log.
class PatrolRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The generator gets default options; the log, registry and backend settings below are for the
    // game alone.
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), game_.path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
    options_.cwd = game_.path();
    options_.env = {{"PLAT_BACKEND", "headless"}, {"PLAT_REGISTRY", registry_.path()}, {"PLAT_LOG", log_}};
    // Values inherited from the environment of the test run would otherwise change how these runs
    // behave.
    options_.unsetEnv = {"PLAT_FRAMES", "PLAT_INPUT", "PLAT_FAIL", "PLAT_CD"};
    options_.timeoutSeconds = 60;
  }
  RunResult launch(const char* program = "patrol_double") { return run(binPath(program), {binPath(program)}, options_); }
  std::vector<std::string> lines(const std::string& kind) const { return logLines(log_, kind); }
  std::vector<std::string> doubleLines(const std::string& text) const {
    std::vector<std::string> out;
    for (const std::string& l : lines("double")) {
      if (l.find(text) != std::string::npos) out.push_back(l);
    }
    return out;
  }

  TempDir game_{"patrol"};
  TempDir registry_{"reg"};
  TempDir logs_{"log"};
  // Members are initialised in the order they are declared, so logs_ must stay above this line.
  std::string log_ = logs_.file("log");
  RunOptions options_;
};

TEST_F(PatrolRun, ThreeHundredFramesPacedTo33MsAndAnOrderlyEnd) {
  options_.env["PLAT_FRAMES"] = "300";
  RunResult r = launch();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(r.timedOut);
  EXPECT_TRUE(lines("msgbox").empty());
  std::vector<std::string> saved = doubleLines("save written");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(field(saved[0], "steps"), 300);
  // Three clears of the flip chain, then one flip per composed frame.
  std::vector<std::string> flips = lines("flip");
  // 3 clears and 300 frames make 303 flips, so flips[3] is the first composed frame.
  ASSERT_EQ(flips.size(), 303u);
  // Frames start 33 ms apart; where in its frame each flip falls varies by a little.
  long first = timeOf(flips[3]), last = timeOf(flips.back());
  // 300 frames have 299 gaps, and 299 * 33 = 9867 ms. The accepted span is 9862 to 9897 ms for the
  // whole run, so delays that added up from frame to frame would fail here.
  EXPECT_GE(last - first, 299 * 33 - 5);
  EXPECT_LE(last - first, 299 * 33 + 30);
  EXPECT_EQ(lines("display").front().find("mode w=640 h=480 bpp=8") != std::string::npos, true);
  std::vector<std::string> sound = lines("sound");
  ASSERT_FALSE(sound.empty());
  EXPECT_NE(sound.back().find("close"), std::string::npos) << "the window's end released the sound";
  EXPECT_FALSE(lines("exit").empty());
}

TEST_F(PatrolRun, WithoutMenusItShowsTheErrorAndNeverOpensTheDisplay) {
  std::remove(game_.file("MENUS.TXT").c_str());
  RunResult r = launch();
  // A failed load still exits with 0, so only the box and the missing display lines show that the
  // start was given up.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> boxes = lines("msgbox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("caption=\"File Error.\" text=\"Data Load Error.\""), std::string::npos) << boxes[0];
  EXPECT_TRUE(lines("display").empty());
  EXPECT_TRUE(lines("ddraw").empty());
  EXPECT_TRUE(lines("flip").empty());
}

TEST_F(PatrolRun, ABadSightShowsItsBox) {
  // The name is right and the file can be read, so the refusal comes from its contents; the box
  // therefore says "Data Error." and not "Data Load Error."
  testsupport::writeFile(game_.file("S2P.BMP"), "not a bitmap at all, but long enough to be read in full.........."
                                                 "..........................................................");
  RunResult r = launch();
  EXPECT_EQ(r.exitCode, 0);
  std::vector<std::string> boxes = lines("msgbox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("text=\"Data Error.\""), std::string::npos) << boxes[0];
  EXPECT_TRUE(lines("display").empty());
}

TEST_F(PatrolRun, ASecondCopyEndsAtOnce) {
  Child first(binPath("patrol_double"), {binPath("patrol_double")}, options_);
  // The second copy may start only once the first has registered its window, or it could find
  // nothing and start as well.
  ASSERT_TRUE(waitFor(20, [&] { return filesIn(registry_.path()) > 0; })) << "the first copy shows its window";
  // The second copy logs to its own file, because lines of the first copy would break the checks
  // in the loop below.
  TempDir secondLogs("log2");
  // The copied options keep the same registry folder, through which the second copy can see the
  // first.
  RunOptions second = options_;
  second.env["PLAT_LOG"] = secondLogs.file("log");
  RunResult r = run(binPath("patrol_double"), {binPath("patrol_double")}, second);
  EXPECT_EQ(r.exitCode, 0);
  std::vector<std::string> all = logLines(secondLogs.file("log"));
  for (const std::string& l : all) {
    EXPECT_EQ(l.find("double"), std::string::npos) << "the second copy started nothing: " << l;
    EXPECT_EQ(l.find(" ddraw "), std::string::npos) << l;
  }
  EXPECT_TRUE(first.running());
  // The first copy has no frame limit, so it has to be killed.
  first.kill();
}

TEST_F(PatrolRun, AltF4EndsTheRunButOnlyAfterTheFirstFrame) {
  // Alt+F4 before any frame is ignored; at the 20th turn it closes the window.
  testsupport::writeFile(logs_.file("early"), "f0 keydown VK_MENU\nf0 keydown VK_F4\nf1 keyup VK_F4\nf1 keyup VK_MENU\n"
                                              "f20 keydown VK_MENU\nf20 keydown VK_F4\n");
  options_.env["PLAT_INPUT"] = logs_.file("early");
  // The limit is a backstop: if Alt+F4 were lost, the run would stop at 200 frames and fail the
  // step check without waiting for the timeout.
  options_.env["PLAT_FRAMES"] = "200";
  RunResult r = launch();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> saved = doubleLines("save written");
  ASSERT_EQ(saved.size(), 1u);
  long steps = field(saved[0], "steps");
  EXPECT_GE(steps, 19);
  EXPECT_LE(steps, 22);
  EXPECT_TRUE(lines("frames").empty()) << "the frame limit was not what ended it";
}

// A class or a window that cannot be made ends the program at once with 0: no box,
// no display, no frame, nothing saved.
TEST_F(PatrolRun, StartFailuresEndTheProgramAtOnce) {
  for (const char* failure : {"RegisterClassA", "CreateWindowExA"}) {
    SCOPED_TRACE(failure);
    // Both passes log to the same path, and lines left by the first could be counted in the
    // second.
    std::remove(log_.c_str());
    options_.env["PLAT_FAIL"] = failure;
    options_.env["PLAT_FRAMES"] = "50";
    RunResult r = launch();
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> injected = lines("inject");
    ASSERT_EQ(injected.size(), 1u);
    EXPECT_NE(injected[0].find(std::string("call=") + failure), std::string::npos) << injected[0];
    EXPECT_TRUE(lines("msgbox").empty());
    EXPECT_TRUE(lines("display").empty());
    EXPECT_TRUE(lines("flip").empty());
    EXPECT_TRUE(doubleLines("save written").empty());
  }
}

TEST_F(PatrolRun, WithoutItsAcceleratorsTheGameRunsOnAndAltF4StillCloses) {
  testsupport::writeFile(logs_.file("altf4"), "f25 keydown VK_MENU\nf25 keydown VK_F4\n");
  options_.env["PLAT_INPUT"] = logs_.file("altf4");
  options_.env["PLAT_FAIL"] = "LoadAcceleratorsA";
  options_.env["PLAT_FRAMES"] = "200";
  RunResult r = launch();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> boxes = lines("msgbox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("caption=\"\" text=\"Accelerator Error\""), std::string::npos) << boxes[0];
  std::vector<std::string> saved = doubleLines("save written");
  ASSERT_EQ(saved.size(), 1u);
  // Steps from 23 to 27 pass, far below the limit of 200, so it was the key and not the limit that
  // ended the run.
  EXPECT_NEAR(field(saved[0], "steps"), 25, 2) << "Alt+F4 reached the window's default handling";
}

TEST_F(PatrolRun, TheCloseMessageEndsTheRun) {
  testsupport::writeFile(logs_.file("close"), "f30 close\n");
  options_.env["PLAT_INPUT"] = logs_.file("close");
  // No frame limit is set here; if the close message had no effect, the run would last until the
  // 60 second timeout.
  RunResult r = launch();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> saved = doubleLines("save written");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_NEAR(field(saved[0], "steps"), 30, 2);
}

// The real program runs its frames and ends through its own close path.
TEST_F(PatrolRun, TheProgramRunsToItsFrameLimit) {
  options_.timeoutSeconds = 60;
  // At 33 ms a frame, 600 frames take about 20 seconds, well inside the timeout.
  options_.env["PLAT_FRAMES"] = "600";
  RunResult r = launch("patrol");
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(lines("exit").size(), 1u);
}

TEST(DataSetGenerator, WritesTheStartUpFilesAndReportsBadFolders) {
  TempDir d("gen");
  std::string tool = binPath("datagen_lorvantis");
  // The "set" folder does not exist yet, so the tool has to create it.
  RunResult ok = run(tool, {tool, d.file("set")}, RunOptions{});
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
  for (const char* f : {"LORV.INI", "MENUS.TXT", "S1P.BMP", "S2P.BMP"}) EXPECT_TRUE(fileExists(d.file("set/") + f)) << f;
  EXPECT_NE(readFile(d.file("set/LORV.INI")).find("Mode=FULL"), std::string::npos);
  RunResult usage = run(tool, {tool}, RunOptions{});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_NE(usage.err.find("usage"), std::string::npos);
  // A plain file stands where the parent folder should be, so the folder cannot be made whatever
  // rights the user has.
  writeFile(d.file("plain"), "x");
  RunResult bad = run(tool, {tool, d.file("plain/set")}, RunOptions{});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("cannot"), std::string::npos);
}

}  // namespace
