// A dialog in the sdl backend under an X server of the test's own: it is shown in a
// window of its own, drawn in the window system's grey, and the mouse works its controls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/process.h"
#include "tests/support/xserver.h"

namespace {

using namespace testsupport;

TEST(DialogSdl, TheDialogHasItsOwnWindowAndTheMouseWorksItsControls) {
  XServer xserver("640x480x24", {"xdotool", "xwd"});
  if (!xserver.ready()) GTEST_SKIP() << xserver.why();
  TempDir dir("dlgsdl");
  std::string log = dir.file("sdl.log");
  RunOptions o;
  o.cwd = dir.path();
  o.env = {{"PLAT_BACKEND", "sdl"}, {"DISPLAY", xserver.display()}, {"SDL_AUDIODRIVER", "dummy"},
           {"PLAT_LOG", log}, {"PLAT_REGISTRY", dir.path()}};
  o.unsetEnv = {"PLAT_FRAMES", "PLAT_INPUT"};
  Child demo(binPath("plat_dialog_demo"), {binPath("plat_dialog_demo")}, o);
  ASSERT_TRUE(waitFor(20, [&] { return readFile(log).find("shown title=\"Dialog Demo\"") != std::string::npos; }))
      << readFile(log);
  const std::string x = "DISPLAY=" + xserver.display() + " ";
  // The list (at 15, 16 in the client area, 18 high) takes its next entry on a click,
  // then Ok (15, 130, 60 x 22) ends the dialog.
  auto click = [&](int cx, int cy) {
    std::string cmd = x + "timeout 10 xdotool search --sync --name 'Dialog Demo' mousemove --window %1 " + std::to_string(cx) +
                      " " + std::to_string(cy) + " click 1";
    return system(cmd.c_str());
  };
  ASSERT_TRUE(waitFor(10, [&] { return readFile(log).find("dialog state") != std::string::npos; }));
  std::string dump = dir.file("screen.xwd");
  ASSERT_EQ(system((x + "xwd -root -silent > " + dump).c_str()), 0);
  EXPECT_NE(readFile(dump).find(std::string("\xC0\xC0\xC0", 3)), std::string::npos) << "the dialog's grey face";
  // On a loaded machine the server can drop a click that comes while the window is
  // still being mapped: a click that reaches nothing is sent again (a click that did
  // reach the list shows in the log as its first command, so sel=1 is still checked).
  auto listCommand = [&] { return readFile(log).find("command id=100 code=1") != std::string::npos; };
  for (int attempt = 0; attempt < 5 && !listCommand(); ++attempt) {
    ASSERT_EQ(click(40, 25), 0);
    waitFor(2, listCommand);
  }
  ASSERT_NE(readFile(log).find("command id=100 code=1 sel=1"), std::string::npos) << readFile(log);
  int exitCode = -1;
  for (int attempt = 0; attempt < 5 && exitCode == -1; ++attempt) {
    // The window may be gone by the time a repeated click looks for it: its search
    // then times out, and the exit code below is what counts.
    if (attempt == 0) ASSERT_EQ(click(45, 141), 0); else click(45, 141);
    exitCode = demo.wait(4);
  }
  EXPECT_EQ(exitCode, 7) << readFile(log);
  EXPECT_TRUE(xserver.running());
}

}  // namespace
