// The menu bar of the sdl backend's windows: labels, layout and hit testing, the
// messages of the menu mode and their order, the keyboard, and the drawing.
#include "platform/backend/sdl/menubar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/backend.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"

using namespace plat::win;
namespace mb = plat::backend::menubar;

namespace {

// "&File" { "&Open\tCtrl+O" 10, separator, "&Recent" { "One" 21, "Two" 22 (grayed) }, "E&xit" 11 },
// "&View" { "&Big" 30 (checked), "B&old" 31, "&Bright" 32 }, "&Help" (grayed) { "About" 40 }
const MenuResourceItem kBar[] = {
    {MF_POPUP, 0, "&File"},
    {0, 10, "&Open\tCtrl+O"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP, 0, "&Recent"},
    {0, 21, "One"},
    {MF_GRAYED | MF_END, 22, "Two"},
    {MF_END, 11, "E&xit"},
    {MF_POPUP, 0, "&View"},
    {MF_CHECKED, 30, "&Big"},
    {0, 31, "B&old"},
    {MF_END, 32, "&Bright"},
    {MF_POPUP | MF_GRAYED | MF_END, 0, "&Help"},
    {MF_END, 40, "About"},
};
// The constructor of this global registers the menu once, before main runs any test. The fixture
// counts on the registration outliving resetPlatform, since SetUp only names resource 600 and
// never registers it again.
struct Registration {
  Registration() { RegisterMenuResource(nullptr, MAKEINTRESOURCEA(600), kBar, int(sizeof kBar / sizeof kBar[0])); }
} g_registration;

constexpr int kWidth = 640;
// Points given to the tracker count from the top of the bar, so the height is the 400 rows of
// client area plus the bar itself.
constexpr int kHeight = 400 + mb::kBarHeight;

// One recorded message. Comparing all three values lets a test check a whole sequence, parameters
// included, with a single EXPECT_EQ on vectors.
struct Seen {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Seen& o) const { return msg == o.msg && wParam == o.wParam && lParam == o.lParam; }
};
// Filled by Proc in order of arrival. SetUp empties it, and tests that run several cases or phases
// empty it again between them.
std::vector<Seen> g_seen;
// What the window does when a drop-down is about to open (a program's own handler).
void (*g_onInitPopup)(HWND, HMENU) = nullptr;
// Makes Proc destroy its window in the middle of starting the menu mode. SetUp puts it back to
// false, so that a test which sets it can't affect the next.
bool g_destroyOnInitMenu = false;

// Records the menu messages first and only then acts on them, so a message whose handling destroys
// the window or changes the menu is still in g_seen. Other messages go straight to the default
// handling.
LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_COMMAND: g_seen.push_back({msg, wParam, lParam}); break;
    default: break;
  }
  // Returns at once, because the handle is no longer valid for DefWindowProcA after the window is
  // destroyed.
  if (msg == WM_INITMENU && g_destroyOnInitMenu) {
    DestroyWindow(hwnd);
    return 0;
  }
  // wParam carries the handle of the menu about to open, which is what lets the hook gray or check
  // its items.
  if (msg == WM_INITMENUPOPUP && g_onInitPopup) g_onInitPopup(hwnd, reinterpret_cast<HMENU>(wParam));
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Lets gtest print a readable value when a comparison fails. The message number is in hex, as the
// WM_ constants are usually written, and the stream goes back to decimal for the parameters.
std::ostream& operator<<(std::ostream& o, const Seen& s) {
  return o << "{0x" << std::hex << s.msg << std::dec << ", " << s.wParam << ", " << s.lParam << "}";
}

// Gives each test a fresh window with the bar of resource 600 and an empty message record. The
// tests build their own mb::Tracker on window_ and feed it points or keys directly, so no real
// input events are involved.
class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset goes first, as the class and window made below belong to the platform state it
    // clears. The globals after it are this file's own and have to be cleared by hand.
    plat::testing::resetPlatform();
    g_seen.clear();
    g_onInitPopup = nullptr;
    g_destroyOnInitMenu = false;
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "BarTest";
    wc.lpszMenuName = MAKEINTRESOURCEA(600);
    RegisterClassA(&wc);
    // A client area of 640 by 400 with room for a bar on top matches kWidth and kHeight, the size
    // the trackers are given.
    RECT r{0, 0, 640, 400};
    AdjustWindowRect(&r, WS_CAPTION, TRUE);
    window_ = CreateWindowExA(0, "BarTest", "bar", WS_CAPTION, 0, 0, r.right - r.left, r.bottom - r.top, nullptr,
                              nullptr, nullptr, nullptr);
    ShowWindow(window_, SW_SHOW);
    bar_ = GetMenu(window_);
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a null
    // bar.
    ASSERT_NE(bar_, nullptr);
    // Cleared a second time to drop anything recorded while the window was created and shown; what
    // a test reads afterwards comes from its own actions.
    g_seen.clear();
  }
  // Dispatches what the window has been posted.
  void drain() {
    // Loops until the queue is empty, so messages posted by a handler during the loop are
    // dispatched too. Tests call this before they look for the end of the mode or its command in
    // g_seen.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  // Drops the parameters, for tests that care only about which messages came and in what order.
  std::vector<UINT> messages() const {
    std::vector<UINT> out;
    for (const Seen& s : g_seen) out.push_back(s.msg);
    return out;
  }
  // Right and bottom are exclusive, and halving rounds down for these coordinates, so the point
  // lies inside any rectangle that isn't empty: edges 0 and 1 give 0.
  static POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  // at() throws when a level or entry isn't there, so a drop-down that failed to open shows up as
  // a test failure and not as a stray read. The point is returned by value and stays good when a
  // click rebuilds the popups.
  static POINT centreOf(const mb::Tracker& t, size_t level, int entry) {
    return centre(t.popups().at(level).entries.at(size_t(entry)).rect);
  }
  // The centre of a title (the mode lays the bar out as layoutBar does).
  POINT title(const mb::Tracker&, int index) const {
    return centre(mb::layoutBar(bar_, kWidth).at(size_t(index)).rect);
  }
  // A press and release at one spot. The point is taken by value, as it is often computed from the
  // popups that the press may replace.
  void click(mb::Tracker& t, POINT p) {
    t.mouseDown(p);
    t.mouseUp(p);
  }
  // The index is a position on the bar, 0 for File, 1 for View and 2 for Help, not a command
  // number.
  HMENU popupOf(int index) const { return GetSubMenu(bar_, index); }

  HWND window_ = nullptr;
  HMENU bar_ = nullptr;
};

// The underline is an index into the text as shown, after the marks are taken out, and the
// mnemonic is in upper case; without a mark they are -1 and 0. In "A&&&b" the first two marks make
// one literal "&" and the third marks b, giving "A&b" with index 2. Only a tab splits off an
// accelerator: the spaces before "Alt+F2" leave it in the text.
TEST(MenuLabel, MarksUnderlineOneLetterAndATabPartsTheAccelerator) {
  struct Case {
    const char* caption;
    const char* text;
    const char* accelerator;
    int underline;
    char mnemonic;
  } const cases[] = {
      {"&File", "File", "", 0, 'F'},
      {"E&xit", "Exit", "", 1, 'X'},
      {"Fish && Chips", "Fish & Chips", "", -1, 0},
      {"A&&&b", "A&b", "", 2, 'B'},
      {"&Open\tCtrl+O", "Open", "Ctrl+O", 0, 'O'},
      {"Trailing&", "Trailing", "", -1, 0},
      {"&One &Two", "One Two", "", 0, 'O'},  // only the first mark counts
      {"Restart Game   Alt+F2", "Restart Game   Alt+F2", "", -1, 0},
      {"", "", "", -1, 0},
  };
  for (const Case& c : cases) {
    mb::Label l = mb::parseLabel(c.caption);
    EXPECT_EQ(l.text, c.text) << c.caption;
    EXPECT_EQ(l.accelerator, c.accelerator) << c.caption;
    EXPECT_EQ(l.underline, c.underline) << c.caption;
    EXPECT_EQ(l.mnemonic, c.mnemonic) << c.caption;
  }
}

TEST_F(MenuBarTest, TitlesLieSideBySideAcrossTheBarAndAreHitWhereTheyAre) {
  std::vector<mb::Entry> titles = mb::layoutBar(bar_, kWidth);
  ASSERT_EQ(titles.size(), 3u);
  // The left edge the next title must have. Each pass moves it to the current right edge, so a gap
  // or an overlap between titles fails.
  int x = 0;
  for (size_t i = 0; i < titles.size(); ++i) {
    const RECT& r = titles[i].rect;
    EXPECT_EQ(r.left, x) << i;
    EXPECT_GT(r.right - r.left, mb::textWidth(titles[i].label.text)) << "the text has room either side";
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, mb::kBarHeight);
    // The centre and two opposite corners are tried. The last pixel inside is at right - 1 and
    // bottom - 1, since those edges are exclusive. Help is hit as well although it is grayed: hit
    // only finds a place, and whether it may open is decided elsewhere.
    EXPECT_EQ(mb::hit(titles, centre(r)), static_cast<int>(i));
    EXPECT_EQ(mb::hit(titles, POINT{r.left, 0}), static_cast<int>(i));
    EXPECT_EQ(mb::hit(titles, POINT{r.right - 1, mb::kBarHeight - 1}), static_cast<int>(i));
    x = r.right;
  }
  EXPECT_EQ(titles[0].label.text, "File");
  EXPECT_EQ(titles[0].popup, popupOf(0));
  EXPECT_TRUE(titles[2].grayed());
  // After the loop x is the right edge of the last title, which is already outside it.
  EXPECT_EQ(mb::hit(titles, POINT{x, 5}), -1) << "past the last title";
  EXPECT_EQ(mb::hit(titles, POINT{5, mb::kBarHeight}), -1) << "below the bar";
  // The widths follow the texts: a longer title is wider.
  EXPECT_GT(titles[1].rect.right - titles[1].rect.left, titles[2].rect.right - titles[2].rect.left);
}

TEST_F(MenuBarTest, DropDownsStackTheirItemsAndStayInsideTheWindow) {
  // Fits where it is asked to open, so this one serves as the reference for the size of the moved
  // ones further down.
  mb::Popup p = mb::layoutPopup(popupOf(0), POINT{10, mb::kBarHeight}, kWidth, kHeight);
  ASSERT_EQ(p.entries.size(), 4u);
  EXPECT_EQ(p.frame.left, 10);
  EXPECT_EQ(p.frame.top, mb::kBarHeight);
  // Runs down the list like x in the bar test: every item starts where the one before ends, and
  // the frame leaves a border on all four sides.
  int y = p.entries[0].rect.top;
  EXPECT_GT(y, p.frame.top);
  for (const mb::Entry& e : p.entries) {
    EXPECT_EQ(e.rect.top, y);
    EXPECT_GT(e.rect.left, p.frame.left);
    EXPECT_LT(e.rect.right, p.frame.right);
    y = e.rect.bottom;
  }
  EXPECT_LT(y, p.frame.bottom);
  EXPECT_TRUE(p.entries[1].separator());
  EXPECT_LT(p.entries[1].rect.bottom - p.entries[1].rect.top, p.entries[0].rect.bottom - p.entries[0].rect.top);
  EXPECT_EQ(p.entries[0].label.accelerator, "Ctrl+O");
  EXPECT_EQ(p.entries[2].popup, GetSubMenu(popupOf(0), 2));
  // The widest pieces come from different items, "Recent" from one and "Ctrl+O" from another. The
  // frame must be wider than their sum, because texts and accelerators have columns of their own.
  int textAndAccelerator = mb::textWidth("Recent") + mb::textWidth("Ctrl+O");
  EXPECT_GT(p.frame.right - p.frame.left, textAndAccelerator);
  // The separator is found by hit like any other entry, so it is up to the tracker to refuse it.
  for (size_t i = 0; i < p.entries.size(); ++i) EXPECT_EQ(mb::hit(p.entries, centre(p.entries[i].rect)), int(i));

  struct Case {
    POINT at;
    // Where the right edge goes when the menu doesn't fit to the right; -1 means there is no such
    // place. Opened at x 630 of 640, the menu is pushed back to end at 640, but with 300 given it
    // ends at 300.
    int alternateX;
    int left;    // -1: any
    int right;   // -1: any
    int top;
  } const cases[] = {
      {{kWidth - 10, mb::kBarHeight}, -1, -1, kWidth, mb::kBarHeight},  // moved left to the edge
      {{kWidth - 10, mb::kBarHeight}, 300, -1, 300, mb::kBarHeight},    // a cascade opens to the left of its parent
      {{0, kHeight - 5}, -1, 0, -1, kHeight - (p.frame.bottom - p.frame.top)},  // moved up
      {{-20, -20}, -1, 0, -1, 0},
  };
  for (const Case& c : cases) {
    mb::Popup q = mb::layoutPopup(popupOf(0), c.at, kWidth, kHeight, c.alternateX);
    if (c.left >= 0) {
      EXPECT_EQ(q.frame.left, c.left) << c.at.x << "," << c.at.y;
    }
    if (c.right >= 0) {
      EXPECT_EQ(q.frame.right, c.right) << c.at.x << "," << c.at.y;
    }
    EXPECT_EQ(q.frame.top, c.top) << c.at.x << "," << c.at.y;
    // A menu that has to move keeps its full width; it is shifted and not squeezed.
    EXPECT_EQ(q.frame.right - q.frame.left, p.frame.right - p.frame.left);
  }
}

TEST_F(MenuBarTest, AClickOnAnItemSendsTheInitMessagesThenTheScriptsCommand) {
  mb::Tracker t(window_, kWidth, kHeight);
  // Start with a press on File, release it there, then click Open: the usual way through a menu
  // with separate clicks.
  t.startMouse(title(t, 0));
  ASSERT_TRUE(t.active());
  ASSERT_EQ(t.popups().size(), 1u);
  EXPECT_EQ(t.hot(), 0);
  t.mouseUp(title(t, 0));  // the release on the title keeps it open
  ASSERT_TRUE(t.active());
  click(t, centreOf(t, 0, 0));
  EXPECT_TRUE(t.done());
  EXPECT_EQ(t.chosen(), 10u);
  drain();
  const std::vector<Seen> bar = g_seen;
  // The order matters to programs: the mode has ended before the command arrives. The 0 beside
  // WM_INITMENUPOPUP is File's position on the bar, and the 10 in WM_COMMAND is the identifier of
  // Open.
  const std::vector<Seen> expected = {
      {WM_ENTERMENULOOP, FALSE, 0},
      {WM_INITMENU, reinterpret_cast<WPARAM>(bar_), 0},
      {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popupOf(0)), 0},
      {WM_EXITMENULOOP, FALSE, 0},
      {WM_COMMAND, 10, 0},
  };
  EXPECT_EQ(bar, expected);

  // The input script's menu command sends the same, without a drop-down.
  g_seen.clear();
  std::string error;
  ASSERT_TRUE(plat::script::load("f0 menu 10\n", &error)) << error;
  // Allows the script's command several rounds of dispatching to arrive.
  for (int i = 0; i < 3; ++i) drain();
  std::vector<Seen> script = expected;
  // Index 2 is WM_INITMENUPOPUP, the one message that needs a drop-down; the other four have to
  // match exactly, order included.
  script.erase(script.begin() + 2);
  EXPECT_EQ(g_seen, script);
}

TEST_F(MenuBarTest, WhatCannotBeChosenSendsNoCommand) {
  // Each case opens the File menu with the mouse and clicks once more.
  struct Case {
    const char* what;
    bool cascade;       // open Recent first (and click in it)
    // Counted in the menu clicked last: in File, or in Recent when cascade is set. Entry 1 is
    // therefore the separator in the first case and the grayed "Two" in the third.
    int entry;          // -1: the point below
    POINT point;
    // A click on an entry that can't be chosen leaves the menus up, while one that hits no entry
    // or title ends the mode.
    bool stillOpen;
  } const cases[] = {
      {"the separator", false, 1, {}, true},
      {"an item that opens a menu", false, 2, {}, true},
      {"a grayed item", true, 1, {}, true},
      {"outside the menus", false, -1, {500, 300}, false},
      {"the empty end of the bar", false, -1, {600, 5}, false},
  };
  for (const Case& c : cases) {
    g_seen.clear();
    mb::Tracker t(window_, kWidth, kHeight);
    t.startMouse(title(t, 0));
    size_t level = 0;
    // Recent is entry 2 of File. Its cascade becomes level 1 of popups(), and the second click is
    // then aimed there.
    if (c.cascade) {
      click(t, centreOf(t, 0, 2));
      ASSERT_EQ(t.popups().size(), 2u) << c.what;
      level = 1;
    }
    click(t, c.entry >= 0 ? centreOf(t, level, c.entry) : c.point);
    EXPECT_EQ(t.active(), c.stillOpen) << c.what;
    // Ends the cases that are still open, so that one set of checks serves all five: the last
    // message is WM_EXITMENULOOP and no command came.
    t.cancel();
    drain();
    EXPECT_EQ(t.chosen(), 0u) << c.what;
    std::vector<UINT> m = messages();
    // Has to be fatal, as back() on an empty vector is undefined.
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.back(), WM_EXITMENULOOP) << c.what;
    EXPECT_EQ(std::count(m.begin(), m.end(), WM_COMMAND), 0) << c.what;
  }
}

TEST_F(MenuBarTest, ThePointerMovesBetweenTitlesAndOpensCascades) {
  // Follows one tracker through a long path, so each step depends on the state left by the one
  // before. The message list at the end counts the openings along the way.
  mb::Tracker t(window_, kWidth, kHeight);
  t.startMouse(title(t, 0));
  t.mouseMove(title(t, 1));
  EXPECT_EQ(t.hot(), 1);
  ASSERT_EQ(t.popups().size(), 1u);
  EXPECT_EQ(t.popups()[0].menu, popupOf(1));
  t.mouseMove(title(t, 2));  // grayed: chosen, but nothing drops down
  EXPECT_EQ(t.hot(), 2);
  EXPECT_TRUE(t.popups().empty());
  t.mouseMove(title(t, 0));  // nothing open: moving over the titles changes nothing
  EXPECT_EQ(t.hot(), 2);
  click(t, title(t, 0));
  ASSERT_EQ(t.popups().size(), 1u);
  t.mouseMove(centreOf(t, 0, 2));
  ASSERT_EQ(t.popups().size(), 2u) << "Recent opens its cascade";
  // The cascade begins at the parent's right edge, give or take a small overlap: up to four pixels
  // to the left of it are accepted.
  EXPECT_GE(t.popups()[1].frame.left, t.popups()[0].frame.right - 3 - 1);
  t.mouseMove(centreOf(t, 1, 0));
  EXPECT_EQ(t.popups()[1].highlight, 0);
  EXPECT_EQ(t.popups()[0].highlight, 2) << "the parent keeps its item";
  t.mouseMove(centreOf(t, 0, 3));
  EXPECT_EQ(t.popups().size(), 1u) << "another item closes the cascade";
  // The pointer is on another item and the cascade is closed, so this click opens it anew and
  // sends one more WM_INITMENUPOPUP.
  click(t, centreOf(t, 0, 2));
  click(t, centreOf(t, 1, 0));
  EXPECT_EQ(t.chosen(), 21u);
  drain();
  // The five WM_INITMENUPOPUP are File, View, File again by the click, Recent under the pointer,
  // and Recent by the click. Help adds none, as it is grayed, and neither does moving over the
  // titles with nothing open.
  const std::vector<UINT> expected = {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_INITMENUPOPUP,
                                      WM_INITMENUPOPUP, WM_INITMENUPOPUP, WM_INITMENUPOPUP, WM_EXITMENULOOP,
                                      WM_COMMAND};
  EXPECT_EQ(messages(), expected);
  // The cascade's WM_INITMENUPOPUP names it and its place in the parent.
  EXPECT_EQ(g_seen[6], (Seen{WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(popupOf(0), 2)), 2}));
}

TEST_F(MenuBarTest, APressOnTheOpenTitleClosesIt) {
  mb::Tracker t(window_, kWidth, kHeight);
  t.startMouse(title(t, 1));
  t.mouseUp(title(t, 1));
  // The press alone is enough: there is no mouseUp before the check. The release in the line above
  // belongs to the opening press and must not close the menu.
  t.mouseDown(title(t, 1));
  EXPECT_TRUE(t.done());
  EXPECT_EQ(t.chosen(), 0u);
}

TEST_F(MenuBarTest, TheWindowsInitPopupHandlerDecidesWhatCanBeChosen) {
  // The program grays "Big" and checks "Bold" as the View menu opens.
  g_onInitPopup = [](HWND, HMENU popup) {
    EnableMenuItem(popup, 30, MF_BYCOMMAND | MF_GRAYED);
    CheckMenuItem(popup, 31, MF_BYCOMMAND | MF_CHECKED);
  };
  // The handler runs inside startMouse, before the entries are read, so the new flags show without
  // a drain. Flags taken before the message would leave Big open to choice.
  mb::Tracker t(window_, kWidth, kHeight);
  t.startMouse(title(t, 1));
  ASSERT_EQ(t.popups().size(), 1u);
  EXPECT_TRUE(t.popups()[0].entries[0].grayed());
  EXPECT_TRUE(t.popups()[0].entries[1].flags & MF_CHECKED);
  // Big was free to choose in the resource; the click leaves the menu open only because of the
  // handler's change.
  click(t, centreOf(t, 0, 0));
  EXPECT_TRUE(t.active());
  click(t, centreOf(t, 0, 1));
  EXPECT_EQ(t.chosen(), 31u);
}

TEST_F(MenuBarTest, AWindowGoneDuringTheInitMessagesEndsTheModeSilently) {
  g_destroyOnInitMenu = true;
  mb::Tracker t(window_, kWidth, kHeight);
  // The window goes away inside this call, during WM_INITMENU. The tracker has to notice that
  // before it opens a drop-down, so neither WM_INITMENUPOPUP nor WM_EXITMENULOOP is seen.
  t.startMouse(POINT{5, 5});
  EXPECT_TRUE(t.done());
  drain();
  EXPECT_EQ(messages(), (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU}));
}

// Each case is a fresh tracker, one start and a list of keys. For example Down, Down, Right opens
// File on Open (0), passes the separator at 1 to Recent (2), and opens the cascade on its first
// item, giving levels {2, 0}. In View, Big and Bright share B: from Big, one B goes to Bright (2),
// a second goes back to Big, and Return chooses 30. Grayed items, unlike separators, can be
// highlighted, as {2, 1} on "Two" shows.
TEST_F(MenuBarTest, TheKeyboardWalksTheBarAndItsMenus) {
  struct Case {
    const char* what;
    char start;  // the letter typed with Alt, 0 for Alt or F10 alone
    std::vector<int> keys;
    int hot;                  // at the end, while still open (-1 when it ended)
    std::vector<int> levels;  // the highlight of each open drop-down
    // The command number, or 0 when nothing was chosen.
    UINT chosen;
  } const cases[] = {
      {"Alt alone chooses the first title", 0, {}, 0, {}, 0},
      {"Down opens it on its first item", 0, {VK_DOWN}, 0, {0}, 0},
      {"Down skips the separator", 0, {VK_DOWN, VK_DOWN}, 0, {2}, 0},
      {"Up wraps to the last item", 0, {VK_DOWN, VK_UP}, 0, {3}, 0},
      {"Right opens a cascade", 0, {VK_DOWN, VK_DOWN, VK_RIGHT}, 0, {2, 0}, 0},
      {"Left closes it again", 0, {VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT}, 0, {2}, 0},
      {"Right on a plain item goes to the next title", 0, {VK_DOWN, VK_RIGHT}, 1, {0}, 0},
      {"Left from the first title wraps to the last", 0, {VK_LEFT}, 2, {}, 0},
      {"Escape closes one level", 0, {VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE}, 0, {2}, 0},
      {"a drop-down closed by Escape leaves its title chosen", 0, {VK_DOWN, VK_ESCAPE}, 0, {}, 0},
      {"Escape on the bar ends the mode", 0, {VK_DOWN, VK_ESCAPE, VK_ESCAPE}, -1, {}, 0},
      {"Alt ends the mode", 0, {VK_DOWN, VK_MENU}, -1, {}, 0},
      {"Return chooses", 0, {VK_DOWN, VK_RETURN}, -1, {}, 10},
      {"Return on the bar opens the drop-down", 0, {VK_RIGHT, VK_RETURN}, 1, {0}, 0},
      {"Return on a grayed item does nothing", 0, {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, 0, {2, 1}, 0},
      {"a letter on the bar opens its title", 0, {'V'}, 1, {0}, 0},
      {"the only item with a letter is chosen", 0, {'F', 'X'}, -1, {}, 11},
      {"an item with a letter that opens a menu opens it", 0, {'F', 'R'}, 0, {2, 0}, 0},
      {"a letter several items have moves between them", 'v', {'B'}, 1, {2}, 0},
      {"and round to the first again, which Return chooses", 'v', {'B', 'B', VK_RETURN}, -1, {}, 30},
      {"a letter nothing has changes nothing", 'f', {'Q'}, 0, {0}, 0},
      {"Alt with a letter opens that title", 'V', {}, 1, {0}, 0},
      {"lower case too", 'f', {VK_RETURN}, -1, {}, 10},
      {"a grayed title does not drop down", 'h', {}, 2, {}, 0},
  };
  for (const Case& c : cases) {
    g_seen.clear();
    mb::Tracker t(window_, kWidth, kHeight);
    t.startKey(c.start);
    for (int k : c.keys) t.key(k);
    // Cases that should still be open are checked first and then cancelled, so the checks below
    // can ask of every case that the mode is over.
    if (c.hot >= 0) {
      EXPECT_TRUE(t.active()) << c.what;
      EXPECT_EQ(t.hot(), c.hot) << c.what;
      std::vector<int> levels;
      for (const mb::Popup& p : t.popups()) levels.push_back(p.highlight);
      EXPECT_EQ(levels, c.levels) << c.what;
      t.cancel();
    }
    EXPECT_TRUE(t.done()) << c.what;
    EXPECT_EQ(t.chosen(), c.chosen) << c.what;
    drain();
    std::vector<UINT> m = messages();
    // Entering, WM_INITMENU and leaving are the least that any of these cases sends; the fatal
    // check also guards the indexing that follows.
    ASSERT_GE(m.size(), 3u) << c.what;
    EXPECT_EQ(m[0], WM_ENTERMENULOOP) << c.what;
    EXPECT_EQ(m[1], WM_INITMENU) << c.what;
    EXPECT_EQ(m.back(), c.chosen ? WM_COMMAND : WM_EXITMENULOOP) << c.what;
  }
}

TEST_F(MenuBarTest, ALetterNoTitleUnderlinesStartsNothing) {
  mb::Tracker t(window_, kWidth, kHeight);
  // Differs from Alt with H, whose title exists but is grayed: that enters the mode, while a
  // letter without a title doesn't send even WM_ENTERMENULOOP.
  t.startKey('q');
  EXPECT_TRUE(t.done());
  drain();
  EXPECT_TRUE(g_seen.empty());
}

// --- Drawing -------------------------------------------------------------------------------

struct Pixels {
  int width, height;
  std::vector<uint32_t> data;
  Pixels(int w, int h) : width(w), height(h), data(size_t(w) * h, 0x123456) {}
  // The canvas points into data and owns nothing, so it may be used only while this object lives.
  mb::Canvas canvas() { return mb::Canvas{data.data(), width, height, width}; }
  uint32_t at(int x, int y) const { return data[size_t(y) * width + x]; }
  // Clips the rectangle to the image first, so one that reaches over an edge is counted only where
  // pixels exist, and an empty one gives 0.
  int count(RECT r, uint32_t colour) const {
    int n = 0;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, height); ++y) {
      for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, width); ++x) n += at(x, y) == colour;
    }
    return n;
  }
};
// Colours are 0xRRGGBB, as navy shows with its blue in the lowest byte.
constexpr uint32_t kFace = 0xC0C0C0, kNavy = 0x000080, kBlack = 0, kWhite = 0xFFFFFF, kGrey = 0x808080;

TEST_F(MenuBarTest, TheBarIsGreyWithTheTitlesInkAndTheChosenOneHighlighted) {
  std::vector<mb::Entry> titles = mb::layoutBar(bar_, kWidth);
  // Four rows more than the bar needs, to catch painting below it.
  Pixels px(kWidth, mb::kBarHeight + 4);
  mb::paintBar(px.canvas(), titles, 1);
  EXPECT_EQ(px.count(RECT{0, 0, kWidth, mb::kBarHeight}, 0x123456), 0) << "the whole bar is drawn";
  EXPECT_EQ(px.count(RECT{0, mb::kBarHeight, kWidth, mb::kBarHeight + 4}, 0x123456), kWidth * 4)
      << "and nothing below it";
  const RECT& file = titles[0].rect;
  const RECT& view = titles[1].rect;
  const RECT& help = titles[2].rect;
  EXPECT_GT(px.count(file, kBlack), 10) << "File's text";
  EXPECT_EQ(px.count(file, kNavy), 0);
  // More than ten full rows' worth of navy means the background is filled, not just some ink. The
  // text counts here are low limits too, so they don't depend on exact letter shapes.
  EXPECT_GT(px.count(view, kNavy), (view.right - view.left) * 10) << "View is highlighted";
  EXPECT_GT(px.count(view, kWhite), 10) << "with white text";
  EXPECT_EQ(px.count(view, kBlack), 0);
  EXPECT_EQ(px.count(help, kBlack), 0) << "Help is grayed";
  EXPECT_GT(px.count(help, kGrey), 5);
  // The underline of F: a run of ink in File's lower rows below the letter.
  int textLeft = file.left + 6;
  int underline = 0;
  // Starts at row 12 to keep the upper strokes of the F from passing for the line. Each row's
  // black pixels across the letter's width are counted, the best row wins, and it may be two
  // pixels short.
  for (int y = 12; y < mb::kBarHeight; ++y) {
    int run = 0;
    for (int x = textLeft; x < textLeft + mb::textWidth("F"); ++x) run += px.at(x, y) == kBlack;
    underline = std::max(underline, run);
  }
  EXPECT_GE(underline, mb::textWidth("F") - 2);
  EXPECT_EQ(px.count(RECT{file.right - 5, 0, file.right, mb::kBarHeight}, kFace), 5 * mb::kBarHeight)
      << "room after the text";
}

TEST_F(MenuBarTest, DropDownsShowChecksArrowsGreyItemsSeparatorsAndTheHighlight) {
  // The image is exactly as large as the frame, and paintPopup draws the frame's corner at 0, 0.
  // The lambda below shifts the entries the same way, so both agree wherever the menu was laid
  // out.
  auto draw = [](const mb::Popup& p) {
    Pixels px(p.frame.right - p.frame.left, p.frame.bottom - p.frame.top);
    mb::paintPopup(px.canvas(), p);
    return px;
  };
  auto local = [](const mb::Popup& p, size_t i) {
    RECT r = p.entries[i].rect;
    return RECT{r.left - p.frame.left, r.top - p.frame.top, r.right - p.frame.left, r.bottom - p.frame.top};
  };
  // A vertical strip of an item, with both bounds measured from the item's left edge.
  auto column = [](RECT r, int from, int to) { return RECT{r.left + from, r.top, r.left + to, r.bottom}; };

  mb::Popup view = mb::layoutPopup(popupOf(1), POINT{0, 0}, kWidth, kHeight);
  // Set by hand to Bold, as there is no tracker here to move it.
  view.highlight = 1;
  Pixels v = draw(view);
  EXPECT_EQ(v.count(RECT{0, 0, v.width, v.height}, 0x123456), 0);
  EXPECT_EQ(v.at(v.width - 1, v.height / 2), kBlack) << "the frame's dark edge";
  EXPECT_EQ(v.at(1, v.height / 2), kWhite) << "and its light one";
  // The first 18 pixels of an item are kept for the check mark. Bright has no black there, which
  // shows that the ink found beside Big is the mark and not the start of its text.
  EXPECT_GT(v.count(column(local(view, 0), 0, 18), kBlack), 8) << "Big's check mark";
  EXPECT_EQ(v.count(column(local(view, 2), 0, 18), kBlack), 0) << "Bright has none";
  EXPECT_GT(v.count(local(view, 1), kNavy), 100) << "Bold is highlighted";
  EXPECT_EQ(v.count(local(view, 1), kBlack), 0);
  EXPECT_GT(v.count(local(view, 1), kWhite), 10);

  mb::Popup file = mb::layoutPopup(popupOf(0), POINT{0, 0}, kWidth, kHeight);
  Pixels f = draw(file);
  RECT recent = local(file, 2);
  // The arrow is looked for in the last 18 pixels, the strip opposite the check marks.
  EXPECT_GT(f.count(column(recent, recent.right - recent.left - 18, recent.right - recent.left), kBlack), 6)
      << "Recent's arrow";
  RECT open = local(file, 0);
  // "Open" is short and lies in the left half, so black in the right half has to come from
  // "Ctrl+O".
  EXPECT_GT(f.count(column(open, (open.right - open.left) / 2, open.right - open.left), kBlack), 10)
      << "Open's accelerator at the right";
  RECT separator = local(file, 1);
  // The separator is a grey line and a white one, each nearly as wide as the item; the 4 allows
  // for ends that stop a little short.
  EXPECT_GT(f.count(separator, kGrey), separator.right - separator.left - 4);
  EXPECT_GT(f.count(separator, kWhite), separator.right - separator.left - 4);

  mb::Popup recentMenu = mb::layoutPopup(GetSubMenu(popupOf(0), 2), POINT{0, 0}, kWidth, kHeight);
  Pixels r = draw(recentMenu);
  EXPECT_GT(r.count(local(recentMenu, 0), kBlack), 10);
  EXPECT_EQ(r.count(local(recentMenu, 1), kBlack), 0) << "Two is grayed";
  // Grayed text is drawn twice, in grey and in white, which gives it an engraved look; black would
  // mean it was drawn as a normal item.
  EXPECT_GT(r.count(local(recentMenu, 1), kGrey), 5);
  EXPECT_GT(r.count(local(recentMenu, 1), kWhite), 5) << "with its light copy";
}

}  // namespace
