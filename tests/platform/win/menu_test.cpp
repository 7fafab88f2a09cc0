// Menus, menu bars, menu resources and the input script's menu command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/backend.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"

using namespace plat::win;

namespace {

// "&File" { "&Open" 10, separator, "&Recent" { "One" 21, "Two" 22 (grayed) }, "E&xit" 11 }, "&View" { "Big" 30 }
const MenuResourceItem kTestMenu[] = {
    {MF_POPUP, 0, "&File"},
    {0, 10, "&Open"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP, 0, "&Recent"},
    {0, 21, "One"},
    {MF_GRAYED | MF_END, 22, "Two"},
    {MF_END, 11, "E&xit"},
    {MF_POPUP | MF_END, 0, "&View"},
    {MF_CHECKED | MF_END, 30, "Big"},
};
// The constructor runs during static initialisation, so resource 777 is registered before any test
// body loads it. The 9 is the length of kTestMenu, separator and popup headings included, and has
// to change with the table.
struct Registration {
  Registration() { RegisterMenuResource(nullptr, MAKEINTRESOURCEA(777), kTestMenu, 9); }
} g_registration;

// Proc is a plain function with no object to write to, so what it sees goes into these two
// globals. SetUp empties them, which keeps one test's messages out of the next.
std::vector<UINT> g_seen;
std::vector<WPARAM> g_commands;

// Recording never swallows a message: everything still goes on to DefWindowProcA, which the
// keyboard test relies on to turn keys into menu modes.
LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ENTERMENULOOP || msg == WM_INITMENU || msg == WM_EXITMENULOOP || msg == WM_SIZE) g_seen.push_back(msg);
  if (msg == WM_COMMAND) g_commands.push_back(wParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The menu resource is registered just once for the whole program, yet tests load it after
    // this reset, so that registration has to outlive it.
    plat::testing::resetPlatform();
    g_seen.clear();
    g_commands.clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "WithMenu";
    wc.lpszMenuName = MAKEINTRESOURCEA(777);
    RegisterClassA(&wc);
    wc.lpszClassName = "NoMenu";
    wc.lpszMenuName = nullptr;
    RegisterClassA(&wc);
  }
  // Gives a window whose client area is 640 x 400 with or without a bar. AdjustWindowRect moves
  // left and top below zero, so the outer size is taken as differences. The menu argument stays
  // null, leaving the bar to come from the class.
  HWND window(const char* cls) {
    RECT r{0, 0, 640, 400};
    AdjustWindowRect(&r, WS_CAPTION, std::string(cls) == "WithMenu");
    HWND w = CreateWindowExA(0, cls, "m", WS_CAPTION, 0, 0, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                             nullptr, nullptr);
    ShowWindow(w, SW_SHOW);
    return w;
  }
  // Loads the script and dispatches what arrives. A round ends at the first empty queue, so five
  // rounds leave room for steps of later frames such as f3. An empty text merely drains the queue.
  // A failed load returns from this helper only; the calling test carries on.
  void runScript(const std::string& text) {
    std::string error;
    ASSERT_TRUE(plat::script::load(text, &error)) << error;
    MSG m;
    for (int i = 0; i < 5; ++i) {
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
  }
};

TEST_F(MenuTest, AResourceBuildsTheMenuWithItsPopups) {
  HMENU m = LoadMenuA(nullptr, MAKEINTRESOURCEA(777));
  ASSERT_NE(m, nullptr);
  // An MF_END entry closes its level: "Two" ends the inner popup, "E&xit" ends the first one, and
  // "&View" ends the bar, which leaves two entries here. A popup counts as one entry in its
  // parent, hence four in the first.
  EXPECT_EQ(GetMenuItemCount(m), 2);
  HMENU file = GetSubMenu(m, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(GetMenuItemID(file, 0), 10u);
  EXPECT_EQ(GetMenuItemID(file, 2), static_cast<UINT>(-1));  // the popup
  EXPECT_EQ(GetMenuItemID(file, 3), 11u);
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(file, 2)), 2);
  char text[32];
  // The result is the length of "E&xit" with its ampersand but without the terminator. The search
  // starts at the bar and finds 11 inside a popup.
  EXPECT_EQ(GetMenuStringA(m, 11, text, sizeof text, MF_BYCOMMAND), 5);
  EXPECT_STREQ(text, "E&xit");
  EXPECT_EQ(GetMenuState(m, 22, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(778)), nullptr);
  EXPECT_TRUE(DestroyMenu(m));
  EXPECT_EQ(GetMenuItemCount(m), -1);
}

TEST_F(MenuTest, CheckMarksAreFoundByCommandInThePopups) {
  HMENU m = LoadMenuA(nullptr, MAKEINTRESOURCEA(777));
  // The rows run in order on one menu, and previous is the state before each call. Item 30 starts
  // checked by the resource, so unchecking it reports MF_CHECKED and checking it again reports
  // MF_UNCHECKED; -1 means no such item.
  struct Step {
    HMENU menu;
    UINT item, flags;
    DWORD previous;
  } steps[] = {
      {m, 30, MF_BYCOMMAND | MF_UNCHECKED, MF_CHECKED},
      {m, 30, MF_BYCOMMAND | MF_CHECKED, MF_UNCHECKED},
      {GetSubMenu(m, 0), 21, MF_BYCOMMAND | MF_CHECKED, MF_UNCHECKED},  // in a popup of the popup
      {GetSubMenu(m, 1), 10, MF_BYCOMMAND | MF_CHECKED, static_cast<DWORD>(-1)},  // not in that popup
      {GetSubMenu(m, 0), 0, MF_BYPOSITION | MF_CHECKED, MF_UNCHECKED},
      {m, 99, MF_BYCOMMAND | MF_CHECKED, static_cast<DWORD>(-1)},
  };
  for (const Step& s : steps) EXPECT_EQ(CheckMenuItem(s.menu, s.item, s.flags), s.previous) << s.item;
  EXPECT_EQ(GetMenuState(m, 21, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  // Item 10 got its mark from the row that named it by position 0; the attempt through the other
  // popup left it alone.
  EXPECT_EQ(GetMenuState(m, 10, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
}

TEST_F(MenuTest, AClassMenuBecomesTheWindowsBarAndTakesItsHeight) {
  HWND w = window("WithMenu");
  ASSERT_NE(GetMenu(w), nullptr);
  RECT c;
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 640);
  EXPECT_EQ(c.bottom, 400);
  HMENU bar = GetMenu(w);
  // Emptied so that the comparison below covers only what taking the bar away sends.
  g_seen.clear();
  EXPECT_TRUE(SetMenu(w, nullptr));
  GetClientRect(w, &c);
  // The outer size stays the same, so the row the bar occupied goes to the client area.
  EXPECT_EQ(c.bottom, 400 + GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(g_seen, std::vector<UINT>{WM_SIZE});
  // The bar outlived being taken off. It is put back so that destroying the window takes it along.
  EXPECT_TRUE(SetMenu(w, bar));
  EXPECT_EQ(GetMenu(window("NoMenu")), nullptr);
  // The bar goes with its window; a menu only set aside does not.
  HMENU loose = LoadMenuA(nullptr, MAKEINTRESOURCEA(777));
  DestroyWindow(w);
  EXPECT_EQ(GetMenuItemCount(bar), -1);
  EXPECT_EQ(GetMenuItemCount(loose), 2);
}

TEST_F(MenuTest, TheScriptChoosesEnabledCommandsOfTheBar) {
  HWND w = window("WithMenu");
  plat::testing::LogCapture log;
  runScript("f0 menu 10\nf1 menu 22\nf2 menu 99\nf3 menu 30\n");
  EXPECT_EQ(g_commands, (std::vector<WPARAM>{10, 30}));
  // One enter, init and exit for each of the two commands chosen. The grayed 22 and the absent 99
  // never enter the menu loop, though the log below still has four entries for the four steps.
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_EXITMENULOOP, WM_ENTERMENULOOP, WM_INITMENU,
                                       WM_EXITMENULOOP}));
  EXPECT_EQ(log.of("menu").size(), 4u);
  // Without a bar nothing is chosen.
  SetMenu(w, nullptr);
  g_commands.clear();
  runScript("f0 menu 10\n");
  EXPECT_TRUE(g_commands.empty());
}

// A headless backend that records the menu modes it is asked for.
class MenuModeRecorder final : public plat::backend::Backend {
 public:
  plat::BackendKind kind() const override { return plat::BackendKind::Headless; }
  void pump() override {}
  // Moves the platform clock forward instead of sleeping, so waits take no real time.
  void wait(uint32_t ms) override { plat::clock::advanceUs(uint64_t(ms) * 1000); }
  int messageBox(HWND, const std::string&, const std::string&, unsigned, int answer) override { return answer; }
  void trackMenu(HWND hwnd, WPARAM command, LPARAM lParam) override {
    modes->push_back({hwnd, command, lParam});
  }
  struct Mode {
    HWND hwnd;
    WPARAM command;
    LPARAM lParam;
    bool operator==(const Mode& o) const { return hwnd == o.hwnd && command == o.command && lParam == o.lParam; }
  };
  // Belongs to the test, which must set it before a menu mode can arrive, since trackMenu writes
  // through it unchecked.
  std::vector<Mode>* modes = nullptr;
};

TEST_F(MenuTest, TheKeyboardOpensTheBarThroughTheDefaultWindowProcedure) {
  using Mode = MenuModeRecorder::Mode;
  std::vector<Mode> modes;
  auto* recorder = new MenuModeRecorder;
  recorder->modes = &modes;
  plat::backend::install(recorder);
  HWND w = window("WithMenu");
  struct Step {
    int vk;
    bool down;
  };
  struct Case {
    const char* what;
    std::vector<Step> keys;
    std::vector<LPARAM> modes;  // SC_KEYMENU with these letters
  } const cases[] = {
      {"Alt alone", {{VK_MENU, true}, {VK_MENU, false}}, {0}},
      {"the left Alt alone, repeating", {{VK_LMENU, true}, {VK_LMENU, true}, {VK_LMENU, false}}, {0}},
      {"F10", {{VK_F10, true}, {VK_F10, false}}, {0}},
      {"Alt with a letter", {{VK_MENU, true}, {'F', true}, {'F', false}, {VK_MENU, false}}, {'f'}},
      {"Alt with a key that types nothing", {{VK_MENU, true}, {VK_F2, true}, {VK_F2, false}, {VK_MENU, false}}, {}},
      {"Alt with Space (the system menu, which this system has not)",
       {{VK_MENU, true}, {VK_SPACE, true}, {VK_SPACE, false}, {VK_MENU, false}}, {}},
      {"Ctrl and Alt", {{VK_CONTROL, true}, {VK_MENU, true}, {VK_MENU, false}, {VK_CONTROL, false}}, {}},
      {"a plain letter", {{'F', true}, {'F', false}}, {}},
  };
  // All cases share one window and one key state, so each key list has to release whatever it
  // presses, or the next case would start with a key held.
  for (const Case& c : cases) {
    modes.clear();
    for (const Step& k : c.keys) {
      plat::input::keyEvent(k.vk, k.down);
      MSG m;
      // The queue is drained after each key, so a press is fully handled before its release is
      // sent. TranslateMessage is needed here, unlike in runScript, because the letter case
      // depends on the typed character: 'F' without Shift arrives as 'f'.
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
    }
    std::vector<Mode> expected;
    for (LPARAM letter : c.modes) expected.push_back({w, SC_KEYMENU, letter});
    EXPECT_EQ(modes, expected) << c.what;
  }
  // A button pressed while Alt is down: Alt's release opens nothing.
  modes.clear();
  plat::input::keyEvent(VK_MENU, true);
  plat::input::mouseButton(0, true);
  plat::input::mouseButton(0, false);
  plat::input::keyEvent(VK_MENU, false);
  runScript("");
  EXPECT_TRUE(modes.empty());
  // Nor does a window without a bar.
  SetMenu(w, nullptr);
  plat::input::keyEvent(VK_F10, true);
  plat::input::keyEvent(VK_F10, false);
  runScript("");
  EXPECT_TRUE(modes.empty());
  // A press on the bar, posted by the backend that shows it, reaches it the same way.
  SetMenu(w, LoadMenuA(nullptr, MAKEINTRESOURCEA(777)));
  // The point travels packed in lParam, 12 in the low word and 5 in the high one (5 * 65536 + 12 =
  // 327692), and must reach trackMenu unchanged.
  PostMessageA(w, WM_SYSCOMMAND, SC_MOUSEMENU, MAKELPARAM(12, 5));
  runScript("");
  EXPECT_EQ(modes, (std::vector<Mode>{{w, SC_MOUSEMENU, MAKELPARAM(12, 5)}}));
}

}  // namespace
