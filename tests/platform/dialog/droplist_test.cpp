// Drop-down lists: where the open list lies and what a point on it hits, and the
// lists as the mouse and the keys work them in a modal dialog (a click opens the list
// over the controls below it, a click on an entry chooses it, Escape, a click
// elsewhere or the control going away closes it with no change, the up and down
// keys step it), in the headless backend with scripted input.
#include "platform/dialog/droplist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/win/backend.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"

namespace {

using namespace plat::win;
using plat::dialog::DropList;
using plat::dialog::layoutDropList;
using plat::dialog::ListHit;
using plat::dialog::kComboFieldHeight;
using plat::dialog::kListRowHeight;

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::string show(const RECT& r) {
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + "}";
}

// --- Layout ------------------------------------------------------------------------------------

TEST(DropListLayout, TheListOpensBelowOrAboveWithTheRowsThatFit) {
  struct Case {
    const char* name;
    RECT control;  // the control's window: its field and the room of its list
    int clientHeight;
    int count;
    int selection;
    RECT frame;
    int rows;
    int top;
    int hot;
  } cases[] = {
      // Three entries fit the room below the field: all of them show.
      {"all fit below", {15, 16, 135, 81}, 162, 3, 0, {15, 34, 135, 78}, 3, 0, 0},
      // Fewer entries than the room: the list is only as long as its entries.
      {"short list", {15, 16, 135, 146}, 162, 2, 1, {15, 34, 135, 64}, 2, 0, 1},
      // More entries than the room: seven rows, scrolled so that the chosen one shows.
      {"long list", {15, 16, 135, 146}, 400, 59, 40, {15, 34, 135, 134}, 7, 34, 40},
      {"long list, chosen in view", {15, 16, 135, 146}, 400, 59, 3, {15, 34, 135, 134}, 7, 0, 3},
      // No room below in the dialog: the list opens above its field.
      {"above", {15, 120, 135, 185}, 162, 3, 2, {15, 76, 135, 120}, 3, 0, 2},
      // Room on neither side for all rows: the larger side takes the rows it has room for.
      {"cut below", {15, 20, 135, 250}, 100, 20, -1, {15, 38, 135, 96}, 4, 0, -1},
      // An empty list opens as one empty row; nothing is highlighted.
      {"empty", {15, 16, 135, 81}, 162, 0, -1, {15, 34, 135, 50}, 1, 0, -1},
      // A template no taller than the field still opens one row.
      {"no room in the template", {15, 16, 135, 34}, 162, 5, 4, {15, 34, 135, 50}, 1, 4, 4},
  };
  for (const Case& c : cases) {
    DropList l = layoutDropList(c.control, 300, c.clientHeight, c.count, c.selection);
    EXPECT_TRUE(sameRect(l.field, RECT{c.control.left, c.control.top, c.control.right,
                                       c.control.top + kComboFieldHeight}))
        << c.name << " " << show(l.field);
    EXPECT_TRUE(sameRect(l.frame, c.frame)) << c.name << " " << show(l.frame);
    EXPECT_EQ(l.rows, c.rows) << c.name;
    EXPECT_EQ(l.top, c.top) << c.name;
    EXPECT_EQ(l.hot, c.hot) << c.name;
    EXPECT_EQ(l.scrolls(), c.count > c.rows) << c.name;
  }
}

TEST(DropListLayout, HighlightAndScrollStayWithinTheEntries) {
  DropList l = layoutDropList(RECT{0, 0, 100, 90}, 300, 400, 20, 0);  // five rows of twenty
  ASSERT_EQ(l.rows, 5);
  l.highlight(25);
  EXPECT_EQ(l.hot, 19);
  EXPECT_EQ(l.top, 15) << "the last entry at the bottom row";
  l.highlight(12);
  EXPECT_EQ(l.top, 12) << "scrolled up just to show it";
  l.highlight(-4);
  EXPECT_EQ(l.hot, 0);
  EXPECT_EQ(l.top, 0);
  l.scrollTo(99);
  EXPECT_EQ(l.top, 15);
  l.scrollTo(-1);
  EXPECT_EQ(l.top, 0);
  // A row scrolled out of view has no rectangle.
  EXPECT_TRUE(sameRect(l.rowRect(5), RECT{0, 0, 0, 0}));
  EXPECT_TRUE(sameRect(l.rowRect(4), RECT{1, 18 + 1 + 4 * kListRowHeight, 100 - 1 - plat::dialog::kListScrollWidth,
                                          18 + 1 + 5 * kListRowHeight}));
  // The thumb runs from the top of the track to its bottom.
  RECT atTop = l.thumb();
  EXPECT_EQ(atTop.top, l.upArrow().bottom);
  l.scrollTo(15);
  RECT atEnd = l.thumb();
  EXPECT_EQ(atEnd.bottom, l.downArrow().top);
  EXPECT_EQ(atEnd.bottom - atEnd.top, atTop.bottom - atTop.top);
  // The empty list highlights nothing.
  DropList empty = layoutDropList(RECT{0, 0, 100, 90}, 300, 400, 0, -1);
  empty.highlight(0);
  EXPECT_EQ(empty.hot, -1);
}

TEST(DropListLayout, APointHitsTheFieldAnEntryTheScrollBarOrNothing) {
  DropList shortList = layoutDropList(RECT{15, 16, 135, 146}, 300, 400, 2, 0);  // rows 35-49, 49-63
  DropList longList = layoutDropList(RECT{15, 16, 135, 146}, 300, 400, 59, 0);   // seven rows, a scroll bar
  struct Case {
    const char* name;
    const DropList* list;
    POINT p;
    ListHit hit;
    int entry;
  } cases[] = {
      {"field", &shortList, {20, 20}, ListHit::Field, -1},
      {"first entry", &shortList, {20, 35}, ListHit::Entry, 0},
      {"second entry", &shortList, {130, 62}, ListHit::Entry, 1},
      {"the frame", &shortList, {15, 40}, ListHit::Inside, -1},
      {"below the list", &shortList, {20, 64}, ListHit::Outside, -1},
      {"beside the list", &shortList, {135, 40}, ListHit::Outside, -1},
      {"entry left of the scroll bar", &longList, {117, 36}, ListHit::Entry, 0},
      {"last row", &longList, {20, 132}, ListHit::Entry, 6},
      {"up arrow", &longList, {125, 36}, ListHit::ScrollUp, -1},
      {"down arrow", &longList, {125, 132}, ListHit::ScrollDown, -1},
      {"track below the thumb", &longList, {125, 110}, ListHit::PageDown, -1},
  };
  for (const Case& c : cases) {
    int entry = -1;
    EXPECT_EQ(hitDropList(*c.list, c.p, &entry), c.hit) << c.name;
    EXPECT_EQ(entry, c.entry) << c.name;
  }
  DropList scrolled = longList;
  scrolled.scrollTo(30);
  int entry = -1;
  EXPECT_EQ(hitDropList(scrolled, POINT{125, 60}, &entry), ListHit::PageUp) << "the thumb is further down";
  EXPECT_EQ(hitDropList(scrolled, POINT{20, 36}, &entry), ListHit::Entry);
  EXPECT_EQ(entry, 30);
}

// --- The lists in a dialog ------------------------------------------------------------------------

std::vector<std::string> g_events;

INT_PTR listProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      for (const char* t : {"one", "two", "three"}) {
        SendDlgItemMessageA(hwnd, 100, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
      }
      for (int i = 0; i < 12; ++i) {
        std::string t = "entry " + std::to_string(i);
        SendDlgItemMessageA(hwnd, 102, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
      }
      SendDlgItemMessageA(hwnd, 100, CB_SETCURSEL, 0, 0);
      SendDlgItemMessageA(hwnd, 102, CB_SETCURSEL, 0, 0);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wParam), code = HIWORD(wParam);
      std::string e = "command " + std::to_string(id) + " code " + std::to_string(code);
      if (code == CBN_SELCHANGE) e += " sel " + std::to_string(SendDlgItemMessageA(hwnd, id, CB_GETCURSEL, 0, 0));
      g_events.push_back(e);
      if (id == 5) ShowWindow(GetDlgItem(hwnd, 100), SW_HIDE);
      if (id == IDOK || id == IDCANCEL) EndDialog(hwnd, id == IDOK ? 11 : 22);
      return TRUE;
    }
    default: return FALSE;
  }
}

// In client pixels: list 100's field at 15, 16 (90 wide), its three entries from 35,
// the button 101 under its second entry; list 102 (twelve entries, five rows and a
// scroll bar) at 165, 16; "Hide" (hides list 100) at 165, 130; Ok at 15, 130.
const DialogItemTemplate kItems[] = {
    {"COMBOBOX", "", 100, WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 60, 40},
    {"BUTTON", "Under", 101, WS_VISIBLE | BS_PUSHBUTTON, 10, 28, 40, 14},
    {"COMBOBOX", "", 102, WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 110, 10, 60, 56},
    {"BUTTON", "Hide", 5, WS_VISIBLE | BS_PUSHBUTTON, 110, 80, 40, 14},
    {"BUTTON", "Ok", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON, 10, 80, 40, 14},
};
const DialogTemplate kDialog = {WS_POPUP | WS_CAPTION | DS_MODALFRAME, "Lists", "Helv", 8, 0, 0, 200, 100, kItems, 5};

class DropLists : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  // A platform of its own for each run: the script's turns count from its start.
  void fresh() {
    plat::testing::resetPlatform();
    plat::dialog::resetDialogs();
    RegisterDialogResource("test.dll", "LISTDLG", kDialog);
    module_ = ModuleForName("test.dll");
    g_events.clear();
  }
  // Runs the dialog with the script `lines` (one event a turn, Ok pressed at the end)
  // and returns its "list ..." log lines.
  std::vector<std::string> run(const std::vector<std::string>& lines) {
    std::string text;
    int turn = 1;
    for (const std::string& l : lines) text += "f" + std::to_string(turn++) + " " + l + "\n";
    text += "f" + std::to_string(turn) + " press 1\n";
    std::string error;
    EXPECT_TRUE(plat::script::load(text, &error)) << error;
    plat::testing::LogCapture log;
    EXPECT_EQ(DialogBoxParamA(module_, "LISTDLG", nullptr, &listProc, 0), 11);
    std::vector<std::string> lists;
    for (const std::string& l : log.of("dialog")) {
      size_t at = l.find(" dialog list ");
      if (at != std::string::npos) lists.push_back(l.substr(at + 8));
    }
    return lists;
  }
  static std::string at(int x, int y) { return "mousemove " + std::to_string(x) + " " + std::to_string(y); }
  HMODULE module_ = nullptr;
};

const std::vector<std::string> kOpened = {"list id=100 open", "list id=100 closed"};

TEST_F(DropLists, AClickOpensTheListOverTheControlsBelowAndAClickOnAnEntryChoosesIt) {
  std::vector<std::string> lists = run({at(20, 25), "click left", at(20, 56), "click left",
                                        // Closed, the room of the list is the button's again.
                                        "click left"});
  EXPECT_EQ(lists, kOpened);
  EXPECT_EQ(g_events, (std::vector<std::string>{"command 100 code 1 sel 1", "command 101 code 0", "command 1 code 0"}));
}

TEST_F(DropLists, ThePressThatOpensTheListChoosesTheEntryItIsLetGoOn) {
  struct Case {
    const char* name;
    std::vector<std::string> script;
    std::vector<std::string> lists;
    std::vector<std::string> events;
  } cases[] = {
      {"dragged to the third entry", {at(20, 25), "mousedown left", at(20, 70), "mouseup left"}, kOpened,
       {"command 100 code 1 sel 2", "command 1 code 0"}},
      // Let go on the field, the list stays open for a click (until Ok ends the dialog);
      // a later release over an entry chooses nothing.
      {"let go on the field", {at(20, 25), "mousedown left", "mouseup left", at(20, 70), "mouseup left"}, kOpened,
       {"command 1 code 0"}},
  };
  for (const Case& c : cases) {
    fresh();
    EXPECT_EQ(run(c.script), c.lists) << c.name;
    EXPECT_EQ(g_events, c.events) << c.name;
  }
}

TEST_F(DropLists, EscapeAClickElsewhereOrTheControlGoingCloseTheListWithNoChange) {
  struct Case {
    const char* name;
    std::vector<std::string> close;
    std::vector<std::string> events;
  } cases[] = {
      {"Escape", {"key ESCAPE"}, {}},
      {"a click outside", {at(250, 100), "click left"}, {}},
      {"a click on the field", {"click left"}, {}},
      {"a right click on an entry", {at(20, 56), "click right"}, {}},
      {"a click on the chosen entry", {at(20, 40), "click left"}, {}},
      {"the control hidden", {"press 5"}, {"command 5 code 0"}},
  };
  for (const Case& c : cases) {
    fresh();
    std::vector<std::string> script = {at(20, 25), "click left"};
    script.insert(script.end(), c.close.begin(), c.close.end());
    // Nothing under the closed list's room was pressed by the closing click, and the
    // dialog was not cancelled: only Ok ends it.
    EXPECT_EQ(run(script), kOpened) << c.name;
    std::vector<std::string> events = c.events;
    events.push_back("command 1 code 0");
    EXPECT_EQ(g_events, events) << c.name;
  }
}

TEST_F(DropLists, TheKeysMoveTheHighlightOfTheOpenListOrStepTheFocusedOne) {
  std::vector<std::string> lists = run({
      at(20, 25), "click left",  // open, "one" highlighted
      "key DOWN", "key DOWN", "key DOWN",  // stays on the last entry
      "key UP",
      "key RETURN",  // chooses "two"
      // The closed list keeps the focus: the keys step its choice, with the notification,
      // and stop at its ends.
      "key DOWN", "key DOWN", "key UP", "key UP", "key UP",
      // Enter on a closed list is the dialog's Ok.
      "key RETURN",
  });
  EXPECT_EQ(lists, kOpened);
  EXPECT_EQ(g_events, (std::vector<std::string>{"command 100 code 1 sel 1", "command 100 code 1 sel 2",
                                                "command 100 code 1 sel 1", "command 100 code 1 sel 0",
                                                "command 1 code 0"}));
}

// Page Up and Page Down move a page (the rows shown, less one), Home and End to the ends,
// on the open list's highlight and on the focused closed list's choice.
TEST_F(DropLists, PageKeysHomeAndEndMoveAPageOrToTheEnds) {
  // List 102: twelve entries in five rows.
  std::vector<std::string> lists = run({
      at(200, 25), "click left",                                     // open, entry 0 highlighted
      "key NEXT", "key NEXT",                                        // 4, 8
      "key END", "key HOME",                                         // 11, 0
      "key NEXT", "key RETURN",                                      // 4 chosen
      "key END", "key PRIOR", "key PRIOR", "key PRIOR", "key HOME",  // closed: 11, 7, 3, 0, 0
  });
  EXPECT_EQ(lists, (std::vector<std::string>{"list id=102 open", "list id=102 closed"}));
  EXPECT_EQ(g_events, (std::vector<std::string>{"command 102 code 1 sel 4", "command 102 code 1 sel 11",
                                                "command 102 code 1 sel 7", "command 102 code 1 sel 3",
                                                "command 102 code 1 sel 0", "command 1 code 0"}));
}

TEST_F(DropLists, TheScrollBarScrollsALongList) {
  // List 102: twelve entries in five rows from y 35 (14 each), its scroll bar at x
  // 238-254 with the arrows at 35-51 and 89-105.
  std::vector<std::string> lists = run({
      at(200, 25), "click left",                // open, entries 0-4
      at(246, 97), "click left", "click left",  // the down arrow twice: entries 2-6
      at(200, 36), "click left",                // the top row: entry 2
      at(200, 25), "click left",                // open again, entries 0-4 (2 is in view)
      at(246, 80), "click left",                // the track below the thumb: a page, entries 5-9
      at(200, 98), "click left",                // the bottom row: entry 9
  });
  EXPECT_EQ(lists, (std::vector<std::string>{"list id=102 open", "list id=102 closed", "list id=102 open",
                                             "list id=102 closed"}));
  EXPECT_EQ(g_events, (std::vector<std::string>{"command 102 code 1 sel 2", "command 102 code 1 sel 9",
                                                "command 1 code 0"}));
}

TEST_F(DropLists, TheOpenListIsDrawnOverTheControlsBelowIt) {
  HWND dlg = CreateDialogParamA(module_, "LISTDLG", nullptr, &listProc, 0);
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOW);
  std::vector<uint32_t> closed, open;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::dialog::render(dlg, &closed, &w, &h));
  // A click on the field of list 100 opens it.
  POINT p{20, 25};
  ClientToScreen(dlg, &p);
  plat::input::setCursorPos(p.x, p.y);
  plat::input::mouseButton(0, true);
  plat::input::mouseButton(0, false);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_EQ(plat::dialog::openListControl(), GetDlgItem(dlg, 100));
  ASSERT_TRUE(plat::dialog::render(dlg, &open, &w, &h));
  auto pixel = [&](const std::vector<uint32_t>& px, int x, int y) { return px[static_cast<size_t>(y) * w + x]; };
  // Where the button's face was, the list's white and its highlighted first entry are.
  EXPECT_EQ(pixel(closed, 70, 62), 0xC0C0C0u);
  EXPECT_EQ(pixel(open, 70, 62), 0xFFFFFFu);
  EXPECT_EQ(pixel(open, 100, 40), 0x000080u) << "the chosen entry highlighted";
  EXPECT_EQ(pixel(open, 15, 50), 0x000000u) << "the list's frame";
  // Hidden, the control closes its list; the picture is the closed one again.
  ShowWindow(GetDlgItem(dlg, 100), SW_HIDE);
  EXPECT_EQ(plat::dialog::openListControl(), nullptr);
  ShowWindow(GetDlgItem(dlg, 100), SW_SHOW);
  SetFocus(nullptr);
  ASSERT_TRUE(plat::dialog::render(dlg, &open, &w, &h));
  EXPECT_EQ(open, closed);
  DestroyWindow(dlg);
}

}  // namespace
