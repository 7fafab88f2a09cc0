// The dialog manager: templates of a module, the modal loop, EndDialog, the controls'
// messages and notifications as the input script makes them, the closes that go to a
// modal dialog, and the picture of a dialog.
#include "platform/dialog/dialog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/win/backend.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"

namespace {

using namespace plat::win;

// Drives real dialogs and checks what their procedure is told. The fixture clears the platform and
// registers one template; each test then runs it modally, with scripted input or timers, or
// creates it modeless and sends messages itself. recordingProc fills the controls and appends
// every command and notification to g_events in arrival order, so comparing the whole vector also
// proves that nothing extra came. These values are globals because window and dialog procedures
// are plain functions that cannot reach the fixture; SetUp resets them for each test.
std::vector<std::string> g_events;
INT_PTR g_initResult = -100;  // when not -100: EndDialog with it during WM_INITDIALOG
HWND g_owner = nullptr;

// Puts two entries in the list and two tabs in the tab control before anything is recorded, so
// indexes 0 and 1 are the valid choices in both. Other dialog procedures here forward to it to get
// the same contents and recording.
INT_PTR recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      SendDlgItemMessageA(hwnd, 100, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
      SendDlgItemMessageA(hwnd, 100, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
      for (const char* t : {"First", "Second"}) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(t);
        // Index 9 lies past the end, so each tab is appended: "First" becomes 0 and "Second" 1.
        SendDlgItemMessageA(hwnd, 1000, TCM_INSERTITEMA, 9, reinterpret_cast<LPARAM>(&item));
      }
      // The template leaves button 7 enabled; it is disabled here so that a scripted press on it
      // must be refused.
      EnableWindow(GetDlgItem(hwnd, 7), FALSE);
      if (g_initResult != -100) EndDialog(hwnd, g_initResult);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wParam), code = HIWORD(wParam);
      std::string e = "command " + std::to_string(id) + " code " + std::to_string(code);
      // The choice is read while the notification is handled, which shows that the list already
      // holds the new entry when it tells the dialog.
      if (code == CBN_SELCHANGE) e += " sel " + std::to_string(SendDlgItemMessageA(hwnd, id, CB_GETCURSEL, 0, 0));
      g_events.push_back(e);
      // 11 and 22 differ from the ids 1 and 2, so a test can tell the value given to EndDialog
      // from the command id.
      if (id == IDOK || id == IDCANCEL) EndDialog(hwnd, id == IDOK ? 11 : 22);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lParam);
      g_events.push_back("notify " + std::to_string(n->idFrom) + " " + std::to_string(static_cast<int>(n->code)) +
                         " sel " + std::to_string(SendMessageA(n->hwndFrom, TCM_GETCURSEL, 0, 0)));
      // FALSE leaves a tab change unopposed, so the -552 notification is followed by the change
      // and then by -551.
      return FALSE;
    }
    default: return FALSE;
  }
}

// Records key and button presses that reach the owner; a test of a modal dialog expects none.
LRESULT ownerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN || msg == WM_LBUTTONDOWN) g_events.push_back("owner input " + std::to_string(msg));
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Positions and sizes are in dialog units, not pixels: the tab control's x 80 and y 24 come out as
// 120 and 39 pixels. Button 8 has no WS_VISIBLE, which makes it the hidden control the script
// cannot press.
const DialogItemTemplate kItems[] = {
    {"BUTTON", "Ok", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON, 10, 80, 40, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | BS_PUSHBUTTON, 60, 80, 40, 14},
    {"BUTTON", "Off", 7, WS_VISIBLE | BS_PUSHBUTTON, 110, 80, 40, 14},
    {"BUTTON", "Hidden", 8, BS_PUSHBUTTON, 110, 60, 40, 14},
    {"BUTTON", "Choice", 20, WS_VISIBLE | BS_RADIOBUTTON, 10, 40, 60, 10},
    {"COMBOBOX", "", 100, WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 60, 40},
    {"STATIC", "Label", 30, WS_VISIBLE | SS_LEFT, 80, 10, 60, 8},
    {"SysTabControl32", "", 1000, WS_VISIBLE, 80, 24, 80, 40},
};
// The last number must equal the number of entries in kItems. WS_VISIBLE is absent, so a dialog
// made with CreateDialogParamA stays hidden until ShowWindow.
const DialogTemplate kDialog = {WS_POPUP | WS_CAPTION | DS_MODALFRAME, "Test Dialog", "Helv", 8, 0, 0, 200, 100,
                                kItems, 8};

// The reset comes first so that the template, owner class and owner window are made on a fresh
// platform. InitCommonControls is left to the tests, because one of them needs the tab control's
// class to be missing.
class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    plat::dialog::resetDialogs();
    RegisterDialogResource("test.dll", "TESTDLG", kDialog);
    module_ = ModuleForName("test.dll");
    g_events.clear();
    g_initResult = -100;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &ownerProc;
    wc.lpszClassName = "Owner";
    RegisterClassA(&wc);
    owner_ = CreateWindowExA(0, "Owner", "Owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr,
                             nullptr, nullptr);
    g_owner = owner_;
  }
  // ASSERT_TRUE needs a void function and returns only from this helper, not from the calling
  // test.
  void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(plat::script::load(text, &error)) << error;
  }
  // The name is in lower case while the template was registered as "TESTDLG", so each run also
  // checks that the lookup ignores case.
  INT_PTR run() { return DialogBoxParamA(module_, "testdlg", owner_, &recordingProc, 0); }
  HMODULE module_ = nullptr;
  HWND owner_ = nullptr;
};

TEST_F(Dialogs, AMissingTemplateOrControlClassGivesMinusOne) {
  plat::comctl::InitCommonControls();
  EXPECT_EQ(DialogBoxParamA(module_, "OTHER", owner_, &recordingProc, 0), -1);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  // The name exists, but under test.dll: a template is found only through its own module.
  EXPECT_EQ(DialogBoxParamA(ModuleForName("else.dll"), "TESTDLG", owner_, &recordingProc, 0), -1);
  EXPECT_EQ(CreateDialogParamA(module_, MAKEINTRESOURCEA(5), owner_, &recordingProc, 0), nullptr);
  // Without the common controls the tab control's class is missing and the dialog is not made.
  plat::testing::resetPlatform();
  plat::dialog::resetDialogs();
  // The error expected below is about the class, not the resource, so the template registration
  // and module_ must outlast both resets. The owner is null because owner_ was made before the
  // reset.
  EXPECT_EQ(DialogBoxParamA(module_, "TESTDLG", nullptr, &recordingProc, 0), -1);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(Dialogs, TheScriptChoosesAndPressesWithTheUsersNotifications) {
  plat::comctl::InitCommonControls();
  plat::testing::LogCapture log;
  script(
      "f1 select 100 1\n"
      "f2 select 1000 1\n"
      "f3 press 20\n"
      "f4 press 7        # disabled: nothing\n"
      "f5 press 8        # hidden: nothing\n"
      "f6 select 100 5   # no such entry\n"
      "f7 press 1\n");
  EXPECT_EQ(run(), 11);
  // Refused steps leave no event. For the tab, -552 comes while the old index 0 is still current
  // and -551 once it is 1.
  EXPECT_EQ(g_events, (std::vector<std::string>{"command 100 code 1 sel 1", "notify 1000 -552 sel 0",
                                                "notify 1000 -551 sel 1", "command 20 code 0", "command 1 code 0"}));
  std::vector<std::string> dialog = log.of("dialog");
  auto has = [&](const std::string& text) {
    for (const std::string& l : dialog) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("open name=\"TESTDLG\" module=\"test.dll\" ok=1"));
  EXPECT_TRUE(has("press id=7 refused"));
  EXPECT_TRUE(has("press id=8 refused"));
  EXPECT_TRUE(has("select id=100 refused"));
  EXPECT_TRUE(has("end name=\"TESTDLG\" result=11"));
  // The state after the choices: the list's entry, the tab, the disabled button.
  EXPECT_TRUE(has("caption=\"Test Dialog\" 1:button:\"Ok\" 2:button:\"Cancel\" !7:button:\"Off\" 20:radio:0:\"Choice\" "
                  "100:combo:1:\"two\" 30:static:\"Label\" 1000:tab:1:\"Second\""));
}

// The tab headers are as wide as their texts and a margin, as the common control makes
// them, and a click chooses the header under it: the tab control (120 pixels from x 120,
// headers from y 39) holds "First" and "Second", about 42 and 54 pixels wide.
TEST_F(Dialogs, AClickOnATabHeaderChoosesTheTabUnderIt) {
  plat::comctl::InitCommonControls();
  // With the control starting at x 120, 170 is 50 pixels in, between 42 and 96, so Second; 230 is
  // 110 in, past both headers; 130 is 10 in, so First.
  script(
      "f1 mousemove 170 47   # on Second, 50 pixels in\n"
      "f2 click left\n"
      "f3 mousemove 230 47   # past the last header: nothing\n"
      "f4 click left\n"
      "f5 mousemove 130 47   # on First\n"
      "f6 click left\n"
      "f7 press 1\n");
  EXPECT_EQ(run(), 11);
  EXPECT_EQ(g_events, (std::vector<std::string>{"notify 1000 -552 sel 0", "notify 1000 -551 sel 1",
                                                "notify 1000 -552 sel 1", "notify 1000 -551 sel 0",
                                                "command 1 code 0"}));
}

TEST_F(Dialogs, TheModalLoopDisablesTheOwnerAndEndsWithTheResult) {
  plat::comctl::InitCommonControls();
  g_initResult = 5;
  EXPECT_EQ(run(), 5);  // ended while it was made: shown never
  EXPECT_TRUE(IsWindowEnabled(owner_));
  // Probe forwards WM_INITDIALOG to recordingProc, which would otherwise end the next dialog with
  // 5 before its timer fires.
  g_initResult = -100;
  // The timer fires inside the modal loop, the one place where the owner's disabled state can be
  // seen from a test that is itself blocked in DialogBoxParamA.
  struct Probe {
    static INT_PTR proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
      if (msg == WM_INITDIALOG) SetTimer(hwnd, 1, 10, nullptr);
      if (msg == WM_TIMER) {
        g_events.push_back(std::string("owner enabled ") + (IsWindowEnabled(g_owner) ? "1" : "0") + " parent " +
                           (GetParent(hwnd) ? "1" : "0"));
        EndDialog(hwnd, 3);
      }
      return recordingProc(hwnd, msg, wParam, lParam);
    }
  };
  EXPECT_EQ(DialogBoxParamA(module_, "TESTDLG", owner_, &Probe::proc, 0), 3);
  // A popup dialog is a top-level window: its owner is not its parent.
  EXPECT_EQ(g_events, (std::vector<std::string>{"owner enabled 0 parent 0"}));
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(Dialogs, TheOwnerGetsNoInputWhileTheModalDialogIsUp) {
  plat::comctl::InitCommonControls();
  // Works in two steps: the first timer injects the input, the second ends the dialog 10 ms later,
  // giving the modal loop time to deliver that input if it were going to.
  struct Probe {
    static INT_PTR proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
      if (msg == WM_INITDIALOG) SetTimer(hwnd, 1, 10, nullptr);
      if (msg == WM_TIMER && wParam == 1) {
        // Timers repeat, so without this the input would be injected again on later ticks.
        KillTimer(hwnd, 1);
        SetFocus(g_owner);  // keys now go to the owner
        plat::input::keyEvent('A', true);
        plat::input::keyEvent('A', false);
        plat::input::mouseButton(0, true);
        SetTimer(hwnd, 2, 10, nullptr);
      } else if (msg == WM_TIMER) {
        EndDialog(hwnd, 6);
      }
      return recordingProc(hwnd, msg, wParam, lParam);
    }
  };
  EXPECT_EQ(DialogBoxParamA(module_, "TESTDLG", owner_, &Probe::proc, 0), 6);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // vector.
  EXPECT_TRUE(g_events.empty()) << g_events.front();
}

TEST_F(Dialogs, ClosesOfTheProgramCancelTheModalDialogFirst) {
  plat::comctl::InitCommonControls();
  struct Case {
    const char* name;
    long frames;
    const char* script;
  } cases[] = {
      {"nothing can arrive", -1, ""},
      {"frame limit", 3, ""},
      {"host close", -1, "f2 close\n"},
  };
  // frames is set for every case, so the limit of 3 does not carry over into the host close.
  for (const Case& c : cases) {
    g_events.clear();
    plat::settings().frames = c.frames;
    script(c.script);
    EXPECT_EQ(run(), 22) << c.name;
    // Whatever the cause, the procedure sees one command with id 2, the same as a press on Cancel,
    // and answers it with 22. The owner must survive, since the dialog alone takes the close.
    EXPECT_EQ(g_events, (std::vector<std::string>{"command 2 code 0"})) << c.name;
    EXPECT_TRUE(IsWindow(owner_)) << c.name;
  }
}

TEST_F(Dialogs, ControlsKeepTheirListsChecksAndTexts) {
  plat::comctl::InitCommonControls();
  // No modal loop runs here: the call returns at once and the test sends each message itself.
  HWND dlg = CreateDialogParamA(module_, "TESTDLG", owner_, &recordingProc, 0);
  ASSERT_NE(dlg, nullptr);
  EXPECT_FALSE(IsWindowVisible(dlg));  // no WS_VISIBLE in the template
  EXPECT_EQ(SendDlgItemMessageA(dlg, 100, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendDlgItemMessageA(dlg, 100, CB_SETCURSEL, 1, 0), 1);
  // With two entries the valid indexes are 0 and 1, so 2 is the first one out of range.
  EXPECT_EQ(SendDlgItemMessageA(dlg, 100, CB_SETCURSEL, 2, 0), CB_ERR);
  EXPECT_EQ(SendDlgItemMessageA(dlg, 100, CB_GETCURSEL, 0, 0), -1) << "an index out of range clears the choice";
  char text[32];
  EXPECT_EQ(SendDlgItemMessageA(dlg, 100, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 3);
  EXPECT_STREQ(text, "two");
  CheckRadioButton(dlg, 20, 20, 20);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 20), BST_CHECKED);
  SetDlgItemTextA(dlg, 30, "1234");
  GetDlgItemTextA(dlg, 30, text, sizeof text);
  EXPECT_STREQ(text, "1234");
  EXPECT_EQ(SendDlgItemMessageA(dlg, 1000, TCM_GETITEMCOUNT, 0, 0), 2);
  // The return value is the tab chosen before, 0, not the new one.
  EXPECT_EQ(SendDlgItemMessageA(dlg, 1000, TCM_SETCURSEL, 1, 0), 0);
  // For a dialog without a modal loop EndDialog only hides the window, so DestroyWindow is still
  // needed below.
  EXPECT_TRUE(EndDialog(dlg, 4));
  EXPECT_FALSE(IsWindowVisible(dlg));
  EXPECT_FALSE(EndDialog(owner_, 4)) << "not a dialog";
  DestroyWindow(dlg);
  EXPECT_TRUE(g_events.empty()) << "no notification for the program's own changes";
}

TEST_F(Dialogs, TheDialogsPictureShowsItsControls) {
  plat::comctl::InitCommonControls();
  HWND dlg = CreateDialogParamA(module_, "TESTDLG", owner_, &recordingProc, 0);
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOW);
  std::vector<uint32_t> before, after;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::dialog::render(dlg, &before, &w, &h));
  // The picture has the template's size converted to pixels: at the ratio that turns 80 units into
  // 120 pixels, 200 units give 300.
  EXPECT_EQ(w, plat::dialog::unitsToPixelsX(200));
  EXPECT_EQ(h, plat::dialog::unitsToPixelsY(100));
  std::set<uint32_t> colours(before.begin(), before.end());
  EXPECT_GE(colours.size(), 4u) << "face, light and dark edges, text";
  CheckRadioButton(dlg, 20, 20, 20);
  ASSERT_TRUE(plat::dialog::render(dlg, &after, &w, &h));
  EXPECT_NE(before, after) << "the checked radio button draws its dot";
  EXPECT_FALSE(plat::dialog::render(owner_, &after, &w, &h));
  DestroyWindow(dlg);
}

// The control with the focus shows it with a frame inside its own rectangle, and
// nowhere else; the frame goes with the focus.
TEST_F(Dialogs, TheFocusedControlIsFramedInItsOwnPlace) {
  plat::comctl::InitCommonControls();
  HWND dlg = CreateDialogParamA(module_, "TESTDLG", owner_, &recordingProc, 0);
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOW);
  // Moves the focus off the controls, so that the first picture has no frame to compare against.
  SetFocus(dlg);
  std::vector<uint32_t> plain, focused, back;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::dialog::render(dlg, &plain, &w, &h));
  HWND cancel = GetDlgItem(dlg, IDCANCEL);
  SetFocus(cancel);
  ASSERT_TRUE(plat::dialog::render(dlg, &focused, &w, &h));
  RECT r;
  GetWindowRect(cancel, &r);
  POINT origin{0, 0};
  ClientToScreen(dlg, &origin);
  int changed = 0, outside = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      size_t i = static_cast<size_t>(y) * w + x;
      if (plain[i] == focused[i]) continue;
      // GetWindowRect gives screen coordinates, while the picture starts at the dialog's client
      // corner, so the origin is subtracted: Cancel, at 60 units, starts at picture column 90.
      // Right and bottom are exclusive.
      bool in = x >= r.left - origin.x && x < r.right - origin.x && y >= r.top - origin.y && y < r.bottom - origin.y;
      // The conditional yields the counter itself, so the increment goes to one of the two.
      ++(in ? changed : outside);
    }
  }
  EXPECT_GT(changed, 20) << "the frame round the focused button";
  EXPECT_EQ(outside, 0);
  SetFocus(dlg);
  ASSERT_TRUE(plat::dialog::render(dlg, &back, &w, &h));
  EXPECT_EQ(back, plain) << "the frame goes with the focus";
  DestroyWindow(dlg);
}

}  // namespace
