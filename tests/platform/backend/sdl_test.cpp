// The menu bar of the sdl backend under an X server of the test's own: a program's
// bar is drawn above its client area, a click on a title opens its drop-down, and a
// click on an item, or the keyboard, gives the program the item's command after the
// menu messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/process.h"
#include "tests/support/xserver.h"

namespace {

using namespace testsupport;

size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(MenuBarSdl, TheMouseAndTheKeyboardChooseItemsOfTheBar) {
  XServer xserver("640x480x24", {"xdotool", "xwd"});
  if (!xserver.ready()) GTEST_SKIP() << xserver.why();
  TempDir dir("menusdl");
  std::string log = dir.file("sdl.log");
  RunOptions o;
  o.cwd = dir.path();
  o.env = {{"PLAT_BACKEND", "sdl"}, {"DISPLAY", xserver.display()}, {"SDL_AUDIODRIVER", "dummy"},
           {"PLAT_LOG", log}, {"PLAT_REGISTRY", dir.path()}};
  o.unsetEnv = {"PLAT_FRAMES", "PLAT_INPUT"};
  Child demo(binPath("plat_menu_demo"), {binPath("plat_menu_demo")}, o);
  ASSERT_TRUE(waitFor(20, [&] { return readFile(log).find("shown title=\"Menu Demo\"") != std::string::npos; }))
      << readFile(log);
  const std::string x = "DISPLAY=" + xserver.display() + " ";
  auto xdotool = [&](const std::string& actions) {
    std::string cmd = x + "timeout 10 xdotool search --sync --name 'Menu Demo' " + actions;
    return system(cmd.c_str());
  };
  auto click = [&](int wx, int wy) {
    return xdotool("mousemove --window %1 " + std::to_string(wx) + " " + std::to_string(wy) + " click 1");
  };
  auto opened = [&] { return countOf(readFile(log), "demo initmenupopup pos=0"); };

  // The window is the bar's height taller than the 320 x 200 client area.
  std::string geometry = dir.file("geometry");
  ASSERT_EQ(system((x + "timeout 10 xdotool search --sync --name 'Menu Demo' getwindowgeometry > " + geometry).c_str()),
            0);
  EXPECT_NE(readFile(geometry).find("320x219"), std::string::npos) << readFile(geometry);
  // "Game" is the first title (at 4-40, 0-18 of the window); its drop-down opens
  // below it with "Start" on its first row (22-40). On a loaded machine the server
  // can drop a click that comes while the window is still being mapped: a click
  // that opened nothing is sent again.
  for (int attempt = 0; attempt < 5 && opened() == 0; ++attempt) {
    ASSERT_EQ(click(16, 9), 0);
    waitFor(2, [&] { return opened() > 0; });
  }
  ASSERT_EQ(opened(), 1u) << readFile(log);
  // The bar and the drop-down are drawn in the window system's grey, the open
  // title in its selection blue.
  std::string dump = dir.file("screen.xwd");
  ASSERT_EQ(system((x + "xwd -root -silent > " + dump).c_str()), 0);
  const std::string screen = readFile(dump);
  EXPECT_NE(screen.find(std::string(12, '\xC0')), std::string::npos) << "the menus' grey";
  EXPECT_NE(screen.find(std::string("\x80\x00\x00\x80\x00\x00\x80\x00\x00", 9)), std::string::npos)
      << "the open title's highlight";
  ASSERT_EQ(click(40, 31), 0);
  ASSERT_TRUE(waitFor(10, [&] { return readFile(log).find("demo command id=101") != std::string::npos; }))
      << readFile(log);
  std::string text = readFile(log);
  size_t enter = text.find("demo entermenuloop"), init = text.find("demo initmenu\n"),
         popup = text.find("demo initmenupopup pos=0"), exitLoop = text.find("demo exitmenuloop"),
         command = text.find("demo command id=101");
  EXPECT_LT(enter, init);
  EXPECT_LT(init, popup);
  EXPECT_LT(popup, exitLoop);
  EXPECT_LT(exitLoop, command);

  // The grayed "Locked" (second row) chooses nothing and leaves the drop-down open;
  // a click outside the menus closes it without a command.
  ASSERT_EQ(click(16, 9), 0);
  ASSERT_TRUE(waitFor(10, [&] { return opened() == 2; })) << readFile(log);
  ASSERT_EQ(click(40, 49), 0);
  ASSERT_EQ(click(250, 150), 0);
  ASSERT_TRUE(waitFor(10, [&] { return countOf(readFile(log), "demo exitmenuloop") == 2; })) << readFile(log);
  EXPECT_EQ(countOf(readFile(log), "demo command id="), 1u) << readFile(log);

  // F10 chooses the bar; Right, Down, Right and Return go to Option, Size, Normal.
  // The keys after the first wait until the menu mode has started (keys that come
  // before it are the program's).
  auto keys = [&](const std::string& names) {
    return system((x + "timeout 10 xdotool key --delay 100 " + names).c_str());
  };
  auto entered = [&] { return countOf(readFile(log), "demo entermenuloop"); };
  ASSERT_EQ(xdotool("windowfocus --sync %1"), 0);
  ASSERT_EQ(keys("F10"), 0);
  ASSERT_TRUE(waitFor(10, [&] { return entered() == 3; })) << readFile(log);
  ASSERT_EQ(keys("Right Down Right Return"), 0);
  ASSERT_TRUE(waitFor(10, [&] { return readFile(log).find("demo command id=201") != std::string::npos; }))
      << readFile(log);

  // Alt+G opens Game, and x chooses Exit, which ends the program.
  ASSERT_EQ(keys("alt+g"), 0);
  ASSERT_TRUE(waitFor(10, [&] { return entered() == 4; })) << readFile(log);
  ASSERT_EQ(keys("x"), 0);
  EXPECT_EQ(demo.wait(10), 5) << readFile(log);
  EXPECT_TRUE(xserver.running());
}

}  // namespace
