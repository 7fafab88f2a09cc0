// A dialog in the sdl backend under an X server of the test's own: it is shown in a
// window of its own, drawn in the window system's grey, and the mouse and the keys
// work its controls: a click opens the drop-down list's list over the controls below
// it, a click on an entry chooses it, a click elsewhere or Escape closes it with no
// change, and the up and down keys step the list's entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/process.h"
#include "tests/support/xserver.h"

namespace {

using namespace testsupport;

// The demo's dialog, in client pixels: the list's field at 15, 16 (120 x 18), its
// three entries 14 high below it from 35, the "Other" button (101) under its second
// entry at 15, 45, and Ok (15, 130, 60 x 22).
constexpr int kFieldX = 40, kFieldY = 25;
constexpr int kEntryX = 40, kSecondEntryY = 56, kThirdEntryY = 70;
constexpr int kEmptyX = 250, kEmptyY = 100;
constexpr int kOkX = 45, kOkY = 141;

class DialogSdl : public ::testing::Test {
 protected:
  void SetUp() override {
    xserver_ = std::make_unique<XServer>("640x480x24", std::vector<std::string>{"xdotool", "xwd"});
    if (!xserver_->ready()) GTEST_SKIP() << xserver_->why();
    dir_ = std::make_unique<TempDir>("dlgsdl");
    log_ = dir_->file("sdl.log");
    RunOptions o;
    o.cwd = dir_->path();
    o.env = {{"PLAT_BACKEND", "sdl"}, {"DISPLAY", xserver_->display()}, {"SDL_AUDIODRIVER", "dummy"},
             {"PLAT_LOG", log_}, {"PLAT_REGISTRY", dir_->path()}};
    o.unsetEnv = {"PLAT_FRAMES", "PLAT_INPUT"};
    demo_ = std::make_unique<Child>(binPath("plat_dialog_demo"), std::vector<std::string>{binPath("plat_dialog_demo")},
                                    o);
    ASSERT_TRUE(waitFor(20, [&] { return log().find("shown title=\"Dialog Demo\"") != std::string::npos; })) << log();
    ASSERT_TRUE(waitFor(10, [&] { return log().find("dialog state") != std::string::npos; }));
  }
  void TearDown() override {
    if (xserver_ && xserver_->ready()) {
      EXPECT_TRUE(xserver_->running());
    }
  }

  std::string log() { return readFile(log_); }
  int count(const std::string& text) {
    std::string l = log();
    int n = 0;
    for (size_t at = l.find(text); at != std::string::npos; at = l.find(text, at + 1)) ++n;
    return n;
  }
  // Waits until the log has `text` `n` times.
  bool waitCount(const std::string& text, int n, double seconds = 5) {
    return waitFor(seconds, [&] { return count(text) >= n; });
  }
  int run(const std::string& xdotool) {
    std::string cmd = "DISPLAY=" + xserver_->display() + " timeout 10 xdotool " + xdotool;
    return system(cmd.c_str());
  }
  int click(int x, int y) {
    return run("search --sync --name 'Dialog Demo' mousemove --window %1 " + std::to_string(x) + " " +
               std::to_string(y) + " click 1");
  }
  // The keys go to the window under the pointer (the server's focus follows it).
  int key(const std::string& name) {
    return run("search --sync --name 'Dialog Demo' mousemove --window %1 " + std::to_string(kEmptyX) + " " +
               std::to_string(kEmptyY) + " key " + name);
  }
  // The first click can come while the window is still being mapped, and the server
  // then drops it: a click that opened nothing is sent again.
  void openFirstTime() {
    for (int attempt = 0; attempt < 5 && count("list id=100 open") == 0; ++attempt) {
      ASSERT_EQ(click(kFieldX, kFieldY), 0);
      waitCount("list id=100 open", 1, 2);
    }
    ASSERT_EQ(count("list id=100 open"), 1) << log();
  }
  void openAgain(int times) {
    ASSERT_EQ(click(kFieldX, kFieldY), 0);
    ASSERT_TRUE(waitCount("list id=100 open", times)) << log();
  }
  // Ok ends the demo with 7.
  void pressOk() {
    int exitCode = -1;
    for (int attempt = 0; attempt < 5 && exitCode == -1; ++attempt) {
      // The window may be gone by the time a repeated click looks for it: its search
      // then times out, and the exit code below is what counts.
      if (attempt == 0) {
        ASSERT_EQ(click(kOkX, kOkY), 0);
      } else {
        click(kOkX, kOkY);
      }
      exitCode = demo_->wait(4);
    }
    EXPECT_EQ(exitCode, 7) << log();
  }

  std::unique_ptr<XServer> xserver_;
  std::unique_ptr<TempDir> dir_;
  std::string log_;
  std::unique_ptr<Child> demo_;
};

TEST_F(DialogSdl, TheDialogHasItsOwnWindowAndAClickOnAnEntryOfTheOpenListChoosesIt) {
  std::string dump = dir_->file("screen.xwd");
  std::string x = "DISPLAY=" + xserver_->display() + " ";
  ASSERT_EQ(system((x + "xwd -root -silent > " + dump).c_str()), 0);
  EXPECT_NE(readFile(dump).find(std::string("\xC0\xC0\xC0", 3)), std::string::npos) << "the dialog's grey face";
  openFirstTime();
  // The open list lies over the "Other" button: the click on its second entry chooses
  // that entry, and the button under it gets nothing.
  ASSERT_EQ(click(kEntryX, kSecondEntryY), 0);
  ASSERT_TRUE(waitCount("command id=100 code=1 sel=1", 1)) << log();
  EXPECT_EQ(count("list id=100 closed"), 1);
  EXPECT_EQ(count("command id=101"), 0) << log();
  // Closed, the list's room is the button's again.
  ASSERT_EQ(click(kEntryX, kSecondEntryY), 0);
  ASSERT_TRUE(waitCount("command id=101 code=0", 1)) << log();
  EXPECT_EQ(count("list id=100 open"), 1);
  pressOk();
  EXPECT_NE(log().find("100:combo:1:\"Second\""), std::string::npos) << log();
}

TEST_F(DialogSdl, EscapeOrAClickOutsideClosesTheListAndTheKeysStepIt) {
  openFirstTime();
  // Escape closes the open list with no change (and does not cancel the dialog).
  ASSERT_EQ(key("Escape"), 0);
  ASSERT_TRUE(waitCount("list id=100 closed", 1)) << log();
  // A click outside the list closes it; it reaches nothing else.
  openAgain(2);
  ASSERT_EQ(click(kEmptyX, kEmptyY), 0);
  ASSERT_TRUE(waitCount("list id=100 closed", 2)) << log();
  // On the closed list, which has the focus, Down takes the next entry.
  ASSERT_EQ(key("Down"), 0);
  ASSERT_TRUE(waitCount("command id=100 code=1 sel=1", 1)) << log();
  // On the open list, Down moves the highlight and Enter chooses it.
  openAgain(3);
  ASSERT_EQ(key("Down"), 0);
  ASSERT_EQ(key("Return"), 0);
  ASSERT_TRUE(waitCount("command id=100 code=1 sel=2", 1)) << log();
  EXPECT_EQ(count("list id=100 closed"), 3);
  // A click on the open list's third entry, the chosen one, closes it with no notification.
  openAgain(4);
  ASSERT_EQ(click(kEntryX, kThirdEntryY), 0);
  ASSERT_TRUE(waitCount("list id=100 closed", 4)) << log();
  EXPECT_EQ(count("command id=100"), 2) << log();
  EXPECT_EQ(count("command id=2"), 0) << "nothing cancelled the dialog";
  pressOk();
  EXPECT_NE(log().find("100:combo:2:\"Third\""), std::string::npos) << log();
}

}  // namespace
