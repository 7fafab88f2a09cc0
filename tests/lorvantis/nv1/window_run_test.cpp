// `patrolnv` in a real window: the sdl backend under an X server of the test's own
// (no window manager), worked with xdotool as a player works it. F5 opens the device
// settings dialog in a window of its own; its Help box is on the screen whole, and
// the dialog's Ok closes it at the first click after the box; closing the dialog gives
// the game window the keyboard focus back, without the game ever hearing that it lost
// it (which would pause the next stage), so that F5 reaches the game again. Closed
// by Alt+F4, the dialog leaves the Alt still held to the game window, whose release
// then opens no menu: the next F5 reaches the game. A box over the opening movie (the
// About box) lets the movie play on behind it and end on its own time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/xserver.h"

namespace {

using namespace testsupport;

constexpr int kScreenW = 1024, kScreenH = 768;
// The dialog's buttons in its client pixels (the page host's Ok at 100, 164 and Help at
// 210, 164 dialog units, 50 x 14 each).
constexpr int kOkX = 187, kHelpX = 352, kButtonsY = 277;

class PatrolNvWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    xserver_ = std::make_unique<XServer>(std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24",
                                         std::vector<std::string>{"xdotool", "xwd"});
    if (!xserver_->ready()) GTEST_SKIP() << xserver_->why();
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), game_.path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
    beforeStart();
    RunOptions o;
    o.cwd = game_.path();
    o.env = {{"PLAT_BACKEND", "sdl"}, {"DISPLAY", xserver_->display()}, {"SDL_AUDIODRIVER", "dummy"},
             {"PLAT_LOG", log_}, {"PLAT_REGISTRY", registry_.path()}};
    o.unsetEnv = {"PLAT_FRAMES", "PLAT_INPUT", "PLAT_FAIL", "PLAT_CD", "PLAT_CAPTURE", "PLAT_NV1_PORTS"};
    game_process_ = std::make_unique<Child>(binPath("patrolnv"), std::vector<std::string>{binPath("patrolnv")}, o);
    ASSERT_TRUE(waitFor(30, [&] { return log().find("shown title=\"Lorvantis\"") != std::string::npos; })) << log();
    gameWindow_ = output("search --sync --name '^Lorvantis$'");
    ASSERT_FALSE(gameWindow_.empty());
  }
  void TearDown() override {
    if (game_process_) game_process_->stop(5);
    if (xserver_ && xserver_->ready()) {
      EXPECT_TRUE(xserver_->running());
    }
  }

  virtual void beforeStart() {}
  std::string log() { return readFile(log_); }
  // The platform clock (ms) of the first log line holding `text`, or -1.
  long long clockAt(const std::string& text) {
    const std::string l = log();
    const size_t at = l.find(text);
    if (at == std::string::npos) return -1;
    const size_t line = l.rfind('\n', at);
    return std::atoll(l.c_str() + (line == std::string::npos ? 0 : line + 1));
  }
  size_t count(const std::string& text) {
    const std::string l = log();
    size_t n = 0;
    for (size_t at = l.find(text); at != std::string::npos; at = l.find(text, at + 1)) ++n;
    return n;
  }
  // What xdotool prints, its first line.
  std::string output(const std::string& args) {
    const std::string file = registry_.file("xdotool.out");
    const std::string cmd = "DISPLAY=" + xserver_->display() + " timeout 10 xdotool " + args + " > " + file;
    if (system(cmd.c_str()) != 0) return "";
    std::string text = readFile(file);
    return text.substr(0, text.find('\n'));
  }
  // The visible top-level windows.
  std::vector<std::string> visibleWindows() {
    std::vector<std::string> out;
    if (output("search --onlyvisible --maxdepth 1 ''").empty()) return out;
    std::istringstream all(readFile(registry_.file("xdotool.out")));
    for (std::string id; all >> id;) out.push_back(id);
    return out;
  }
  int xdotool(const std::string& args) {
    return system(("DISPLAY=" + xserver_->display() + " timeout 10 xdotool " + args).c_str());
  }
  // A key for the game window: the server's focus follows the pointer, which is put
  // over the window's client area.
  void gameKey(const std::string& key) {
    ASSERT_EQ(xdotool("mousemove --window " + gameWindow_ + " 320 200 key " + key), 0);
  }
  // Opens the device settings dialog with F5; its window.
  std::string openDialog(size_t opened) {
    for (int attempt = 0; attempt < 5 && count("dialog open name=\"MASTERDLG\"") < opened; ++attempt) {
      gameKey("F5");
      waitFor(3, [&] { return count("dialog open name=\"MASTERDLG\"") >= opened; });
    }
    EXPECT_EQ(count("dialog open name=\"MASTERDLG\""), opened) << log();
    return output("search --sync --name '^Device Settings$'");
  }
  // Chooses a menu entry with the mouse: its bar title, then the entry (in the game
  // window's pixels), given again until the command's line is in the log (a click the
  // server delivers before the window or the drop-down is mapped is lost).
  void chooseMenu(int titleX, int entryX, int entryY, const std::string& logged) {
    bool done = false;
    for (int attempt = 0; attempt < 5 && !done; ++attempt) {
      clickIn(gameWindow_, titleX, 10);
      waitFor(1, [&] { return false; });
      clickIn(gameWindow_, entryX, entryY);
      done = waitFor(3, [&] { return log().find(logged) != std::string::npos; });
    }
    ASSERT_TRUE(done) << logged << "\n" << log();
  }
  void geometry(const std::string& window, int* x, int* y, int* w, int* h) {
    output("getwindowgeometry --shell " + window);
    std::istringstream lines(readFile(registry_.file("xdotool.out")));
    for (std::string l; std::getline(lines, l);) {
      std::sscanf(l.c_str(), "X=%d", x);
      std::sscanf(l.c_str(), "Y=%d", y);
      std::sscanf(l.c_str(), "WIDTH=%d", w);
      std::sscanf(l.c_str(), "HEIGHT=%d", h);
    }
  }
  bool isVisible(const std::string& window) {
    const std::vector<std::string> all = visibleWindows();
    return std::find(all.begin(), all.end(), window) != all.end();
  }
  // The whole screen as the server holds it.
  std::string screen() {
    const std::string dump = registry_.file("screen.xwd");
    if (system(("DISPLAY=" + xserver_->display() + " xwd -root -silent > " + dump).c_str()) != 0) return "";
    return readFile(dump);
  }
  // The middle of a box's button, in the box's pixels: the lowest run of rows in the
  // box's middle column that differ from its background (the colour of its bottom
  // row). Where the button sits depends on the fonts the X server has for the box.
  bool boxButton(const std::string& box, int* x, int* y) {
    const std::string dump = registry_.file("box.xwd");
    if (system(("DISPLAY=" + xserver_->display() + " xwd -silent -id " + box + " > " + dump).c_str()) != 0)
      return false;
    const std::string d = readFile(dump);
    if (d.size() < 100) return false;
    auto word = [&](size_t i) {
      uint32_t v = 0;
      for (size_t b = 0; b < 4; ++b) v = v << 8 | static_cast<unsigned char>(d[i * 4 + b]);
      return v;
    };
    // The header's words: its size, the width and height, bits a pixel, bytes a line,
    // the number of colours (12 bytes each) between the header and the pixels.
    const size_t headerSize = word(0), width = word(4), height = word(5), bytes = word(11) / 8, line = word(12),
                 start = headerSize + word(19) * 12;
    if (bytes == 0 || height == 0 || d.size() < start + height * line) return false;
    auto pixel = [&](size_t row) { return d.substr(start + row * line + width / 2 * bytes, bytes); };
    const std::string background = pixel(height - 1);
    long row = static_cast<long>(height) - 1;
    while (row >= 0 && pixel(row) == background) --row;
    const long bottom = row;
    while (row >= 0 && pixel(row) != background) --row;
    if (bottom < 0) return false;
    *x = static_cast<int>(width / 2);
    *y = static_cast<int>((bottom + row + 1) / 2);
    return true;
  }
  void clickIn(const std::string& window, int x, int y) {
    ASSERT_EQ(xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1"),
              0);
  }

  std::unique_ptr<XServer> xserver_;
  TempDir game_{"nvwindow"};
  TempDir registry_{"reg"};
  std::string log_ = registry_.file("log");
  std::unique_ptr<Child> game_process_;
  std::string gameWindow_;
};

TEST_F(PatrolNvWindow, TheDeviceDialogsHelpFitsAndClosingTheDialogGivesTheGameTheFocus) {
  std::string dialog = openDialog(1);
  ASSERT_FALSE(dialog.empty());
  // Help: the box comes up inside the screen.
  const std::vector<std::string> before = visibleWindows();
  // (A click the server delivers before it has mapped the new window is lost: the
  // click is given again until the help comes, as a player clicks again.)
  bool help = false;
  for (int attempt = 0; attempt < 5 && !help; ++attempt) {
    clickIn(dialog, kHelpX, kButtonsY);
    help = waitFor(4, [&] { return log().find("help file=\"lv.hlp\" command=1") != std::string::npos; });
  }
  ASSERT_TRUE(help) << log();
  std::string box;
  waitFor(10, [&] {
    for (const std::string& id : visibleWindows()) {
      if (std::find(before.begin(), before.end(), id) == before.end()) box = id;
    }
    return !box.empty();
  });
  ASSERT_FALSE(box.empty()) << "the help box's window (SDL draws its box in an X font of xfonts-base)";
  int x = -1, y = -1, w = 0, h = 0;
  geometry(box, &x, &y, &w, &h);
  EXPECT_GE(x, 0);
  EXPECT_GE(y, 0);
  EXPECT_GT(w, 0);
  EXPECT_LE(x + w, kScreenW) << "x " << x << " width " << w;
  EXPECT_LE(y + h, kScreenH) << "y " << y << " height " << h;
  // A click on the box's button closes it; then the first click on the dialog's Ok
  // ends the dialog.
  int buttonX = 0, buttonY = 0;
  ASSERT_TRUE(boxButton(box, &buttonX, &buttonY));
  clickIn(box, buttonX, buttonY);
  ASSERT_TRUE(waitFor(10, [&] { return !isVisible(box); }));
  clickIn(dialog, kOkX, kButtonsY);
  ASSERT_TRUE(waitFor(5, [&] { return log().find("dialog end name=\"MASTERDLG\"") != std::string::npos; }))
      << "the first click on Ok closed the dialog";

  // The game window has the server's focus, and the game never heard of a focus loss.
  ASSERT_TRUE(waitFor(5, [&] { return output("getwindowfocus") == gameWindow_; }));
  EXPECT_EQ(log().find("focus active=0"), std::string::npos) << log();
  // F5 reaches the game again.
  EXPECT_FALSE(openDialog(2).empty());
  EXPECT_EQ(log().find("focus active=0"), std::string::npos) << log();
}

TEST_F(PatrolNvWindow, AltF4ClosesTheDialogAndTheAltLetGoAfterItOpensNoMenu) {
  std::string dialog = openDialog(1);
  ASSERT_FALSE(dialog.empty());
  // Alt held over the dialog, F4, and Alt let go a moment after the dialog has gone,
  // over the game window, as a player's hand does.
  ASSERT_EQ(xdotool("mousemove --window " + dialog + " 20 20 keydown alt key F4"), 0);
  ASSERT_TRUE(waitFor(5, [&] { return log().find("dialog end name=\"MASTERDLG\"") != std::string::npos; })) << log();
  ASSERT_EQ(xdotool("mousemove --window " + gameWindow_ + " 320 200 sleep 0.3 keyup alt"), 0);
  // The next F5 reaches the game, not a menu bar waiting for a key.
  EXPECT_FALSE(openDialog(2).empty());
  EXPECT_EQ(log().find("menu bar id="), std::string::npos) << log();
}

}  // namespace

namespace {

// The game with its debug menu (its Debug popup after Help), whose AVI_Play starts the
// opening movie at once.
class PatrolNvDebugWindow : public PatrolNvWindow {
 protected:
  void beforeStart() override { writeFile(game_.file("LORV.INI"), "[Debug]\r\nUser=MORDANT\r\n"); }
};

// The menu bar's titles and the entries used, in the game window's pixels.
constexpr int kHelpTitleX = 113, kAboutX = 159, kAboutY = 129;
constexpr int kDebugTitleX = 150, kAviPlayX = 176, kAviPlayY = 84;

TEST_F(PatrolNvDebugWindow, TheMoviePlaysOnBehindTheAboutBoxAndEndsOnItsOwnTime) {
  chooseMenu(kDebugTitleX, kAviPlayX, kAviPlayY, "type=avivideo name=\"movie\"");
  const long long started = clockAt("type=avivideo name=\"movie\"");
  const std::vector<std::string> before = visibleWindows();
  chooseMenu(kHelpTitleX, kAboutX, kAboutY, "help file=\"lv.hlp\" command=1 context=112");
  std::string box;
  ASSERT_TRUE(waitFor(10, [&] {
    for (const std::string& id : visibleWindows()) {
      if (std::find(before.begin(), before.end(), id) == before.end()) box = id;
    }
    return !box.empty();
  })) << "the About box's window (SDL draws its box in an X font of xfonts-base)";
  // Behind the box the movie's pictures go on changing.
  ASSERT_EQ(log().find("mci end"), std::string::npos) << "the movie ended before the box came";
  const std::string first = screen();
  waitFor(0.7, [] { return false; });
  const std::string second = screen();
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second) << "the screen stood still behind the box";
  // The movie ends after its 5 seconds while the box is still up, not when the box goes.
  ASSERT_TRUE(waitFor(15, [&] { return log().find("mci end") != std::string::npos; })) << log();
  EXPECT_LE(clockAt("mci end") - started, 6500) << log();
  EXPECT_TRUE(isVisible(box));
  // The program heard nothing of it yet (it waits for the box); once the box is
  // answered, the movie's end is taken and the game steps on.
  EXPECT_EQ(log().find("mci close"), std::string::npos) << log();
  const size_t steps = count("state step=");
  int buttonX = 0, buttonY = 0;
  ASSERT_TRUE(boxButton(box, &buttonX, &buttonY));
  clickIn(box, buttonX, buttonY);
  ASSERT_TRUE(waitFor(10, [&] { return log().find("mci close") != std::string::npos; })) << log();
  EXPECT_TRUE(waitFor(10, [&] { return count("state step=") > steps + 30; })) << log();
}

}  // namespace
