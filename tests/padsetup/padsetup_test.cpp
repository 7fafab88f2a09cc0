// The device settings dialog driven as a user drives it: the input script chooses
// tabs and list entries and presses buttons inside SetDialog's modal loop, and the
// tests look at the pad set-up record afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "padsetup/pset.h"
#include "platform/win/backend.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"

namespace {

using namespace plat::win;
using namespace padsetup;

constexpr uint32_t A = 0x400, B = 0x100, C = 0x200;

// The record as patrolnv initialises it.
const PadSetupRecord kDefault = {
    kDeviceMouse1, kDeviceKeyboard, A, C, B, A, C, B, 0x400, 0x100, 0x400, 0x100,
    {65, 68, 87, 83, 86, 71, 72, 32},
    {37, 39, 38, 40, 96, 98, 99, 13},
    {65, 68, 87, 83, 86, 71, 72, 32, 37, 39, 38, 40, 96, 98, 99, 13},
    -32768, -32768, -32768, -32768,
};

const DialogTemplate kMaster = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                "Device Settings", "Helv", 8, 0, 0, 270, 185, nullptr, 0};

// The scripted gamepad: x and y of each poll, and Ok pressed in the calibration after the last.
std::vector<std::pair<int32_t, int32_t>> g_samples;
size_t g_polls = 0;
void scriptedPoll(int32_t* x, int32_t* y, int32_t* buttons) {
  if (g_polls < g_samples.size()) {
    *x = g_samples[g_polls].first;
    *y = g_samples[g_polls].second;
  }
  *buttons = 0;
  if (++g_polls == g_samples.size()) PostMessageA(plat::dialog::reachableDialogs().front(), WM_COMMAND, IDOK, 0);
}

class PadSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    plat::dialog::resetDialogs();
    RegisterDialogResource(nullptr, "MASTERDLG", kMaster);
    library_ = ModuleForName("padsetup.dll");
    Pset_DllMain(library_, DLL_PROCESS_ATTACH, nullptr);
    g_PsetCalibration = PsetCalibration{{}, {}, 0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0, 0};
    g_samples.clear();
    g_polls = 0;
    record_ = kDefault;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "Game";
    RegisterClassA(&wc);
    game_ = CreateWindowExA(0, "Game", "Lorvantis", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                            nullptr, nullptr);
  }
  // Runs the dialog with the script; the script should end it (or nothing can come and
  // the dialog is closed, which is its Cancel).
  int32_t run(const std::string& text, uint16_t availability = 0xFF) {
    std::string error;
    EXPECT_TRUE(plat::script::load(text, &error)) << error;
    return SetDialog(GetModuleHandleA(nullptr), game_, availability, &record_, &scriptedPoll);
  }
  HMODULE library_ = nullptr;
  HWND game_ = nullptr;
  PadSetupRecord record_{};
};

bool sameBytes(const PadSetupRecord& a, const PadSetupRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(PadSetup, CancelWritesNothingAndOkWritesTheChoices) {
  const std::string changes =
      "f1 press 110\n"         // switch the players
      "f2 select 1000 1\n"     // pad page
      "f3 select 100 4\n"
      "f4 select 1000 2\n"     // mouse page
      "f5 select 101 0\n"
      "f6 select 1000 4\n"     // keys
      "f7 select 100 27\n";
  for (const char* end : {"f8 press 2\n", "f8 select 1000 0\nf9 press 2\n", ""}) {
    record_ = kDefault;
    record_.pad1Shoot = 0x1234;  // a mask in no list
    PadSetupRecord before = record_;
    EXPECT_EQ(run(changes + end), 1) << end;
    EXPECT_TRUE(sameBytes(record_, before)) << "cancelled by: " << end;
  }
  record_ = kDefault;
  EXPECT_EQ(run(changes + "f8 press 1\n"), 1);
  PadSetupRecord expected = kDefault;
  expected.player1Device = kDeviceKeyboard;
  expected.player2Device = kDeviceMouse2;
  expected.pad1Shoot = 0x20;  // Button Y
  expected.mouseShoot = 0x100;
  expected.mouseReload = 0x400;
  expected.player1Keys[kKeyUp] = 81;  // Q
  EXPECT_TRUE(sameBytes(record_, expected));
}

TEST_F(PadSetup, OkWithoutAChangeRewritesTheRecordInItsOwnCodes) {
  struct Case {
    uint32_t kind1, kind2;
    uint32_t written1, written2;
    const char* radios;  // the device page's state as the log shows it
  } cases[] = {
      {4, 32, 4, 32, "111:radio:1"},
      {16, 128, 16, 128, "112:radio:1"},
      {2, 2, 2, 2, "113:radio:1:\"PC Gamepad\" 114:radio:0:\"Keyboard\" 115:radio:0:\"ZELK Control Pad\" 116:radio:0:"
                    "\"PC Mouse\" 117:radio:1"},
      {1, 1, 1, 1, "114:radio:1"},
      {8, 64, 4, 32, "115:radio:1"},
      {0, 0, 1, 1, "118:radio:1"},
      {0x100, 16, 4, 128, "116:radio:1"},
  };
  for (const Case& c : cases) {
    record_ = kDefault;
    record_.player1Device = c.kind1;
    record_.player2Device = c.kind2;
    record_.pad1Shoot = 0x1234;     // in no list: kept
    record_.player1Keys[0] = 200;   // in no row: [None], written as 0
    record_.player2Keys[4] = 46;    // "." and "Delete" share the code: opens as "."
    plat::testing::LogCapture log;
    EXPECT_EQ(run("f1 press 1\n"), 1);
    PadSetupRecord expected = kDefault;
    expected.player1Device = c.written1;
    expected.player2Device = c.written2;
    expected.pad1Shoot = 0x1234;
    expected.player1Keys[0] = 0;
    expected.player2Keys[4] = 46;
    EXPECT_TRUE(sameBytes(record_, expected)) << c.kind1 << " " << c.kind2;
    bool shown = false;
    for (const std::string& l : log.of("dialog")) shown = shown || l.find(c.radios) != std::string::npos;
    EXPECT_TRUE(shown) << c.radios;
  }
  EXPECT_EQ(Pset_KeyIndex(46), 40);
  EXPECT_STREQ(PsetKeyTable[Pset_KeyIndex(46)].name, ".");
  EXPECT_EQ(Pset_KeyIndex(0x100 | 65), 11) << "the low 8 bits count";
  EXPECT_EQ(Pset_KeyIndex(200), 0);
}

TEST_F(PadSetup, TheDevicePageHandsADeviceOverToThePlayerWhoGaveItUp) {
  struct Case {
    uint32_t before1, before2;
    int press;
    uint32_t after1, after2;
  } cases[] = {
      {1, 128, 112, 16, 1},  // player 1 takes the mouse from player 2, who gets the keyboard
      {1, 1, 113, 2, 1},     // the keyboard is shared: player 2 keeps it
      {2, 128, 117, 16, 2},  // player 2 takes the gamepad, player 1 gets the mouse
      {4, 32, 116, 4, 128},  // a device nobody holds is simply taken
      {16, 1, 118, 16, 1},   // both may use the keyboard
      {2, 1, 114, 1, 1},
      {16, 1, 110, 1, 128},  // SWITCH 1P and 2P
      {4, 2, 115, 2, 32},    // both pads are the pad position: player 1 gets player 2's gamepad
  };
  for (const Case& c : cases) {
    record_ = kDefault;
    record_.player1Device = c.before1;
    record_.player2Device = c.before2;
    EXPECT_EQ(run("f1 press " + std::to_string(c.press) + "\nf2 press 1\n"), 1);
    EXPECT_EQ(record_.player1Device, c.after1) << c.before1 << "," << c.before2 << " press " << c.press;
    EXPECT_EQ(record_.player2Device, c.after2) << c.before1 << "," << c.before2 << " press " << c.press;
  }
}

TEST_F(PadSetup, ThePadPageNeverSharesTheShootButton) {
  struct Case {
    uint32_t shoot, reload, speed;
    int list;  // 100 shoot, 101 reload, 102 speed up
    int row;   // 0 A, 1 B, 2 C
    uint32_t shootAfter, reloadAfter, speedAfter;
  } cases[] = {
      {A, C, B, 101, 1, A, B, B},  // reload and speed up may share
      {A, C, B, 101, 0, C, A, B},  // shoot takes the old reload button
      {A, C, B, 100, 2, C, A, B},
      {A, B, B, 100, 1, B, A, A},  // both that held it get the old shoot button
      {A, C, B, 102, 0, B, C, A},
      {A, C, C, 102, 0, C, A, A},  // shoot takes C, and reload that held C takes A
      {A, B, C, 101, 0, B, A, C},
  };
  for (const Case& c : cases) {
    record_ = kDefault;
    record_.pad1Shoot = c.shoot;
    record_.pad1Reload = c.reload;
    record_.pad1SpeedUp = c.speed;
    EXPECT_EQ(run("f1 select 1000 1\nf2 select " + std::to_string(c.list) + " " + std::to_string(c.row) +
                  "\nf3 press 1\n"),
              1);
    EXPECT_EQ(record_.pad1Shoot, c.shootAfter) << c.list << " " << c.row;
    EXPECT_EQ(record_.pad1Reload, c.reloadAfter) << c.list << " " << c.row;
    EXPECT_EQ(record_.pad1SpeedUp, c.speedAfter) << c.list << " " << c.row;
    EXPECT_EQ(record_.pad2Shoot, kDefault.pad2Shoot) << "the players are independent";
    EXPECT_EQ(record_.pad2Reload, kDefault.pad2Reload);
  }
  // Player 2's lists follow the same rule.
  record_ = kDefault;
  EXPECT_EQ(run("f1 select 1000 1\nf2 select 104 0\nf3 press 1\n"), 1);
  EXPECT_EQ(record_.pad2Shoot, C);
  EXPECT_EQ(record_.pad2Reload, A);
  EXPECT_EQ(record_.pad1Shoot, A);
}

TEST_F(PadSetup, TheMouseAndGamepadListsAreAnExclusivePair) {
  struct Case {
    int tab, list, row;
    uint32_t shootBefore, reloadBefore;
    uint32_t shootAfter, reloadAfter;
  } cases[] = {
      {2, 100, 1, A, B, B, A},
      {2, 101, 0, A, B, B, A},
      {2, 100, 0, A, A, A, B},
      {3, 101, 0, A, B, B, A},
      {3, 100, 0, B, A, A, B},
  };
  for (const Case& c : cases) {
    record_ = kDefault;
    uint32_t* shoot = c.tab == 2 ? &record_.mouseShoot : &record_.gamepadShoot;
    uint32_t* reload = c.tab == 2 ? &record_.mouseReload : &record_.gamepadReload;
    *shoot = c.shootBefore;
    *reload = c.reloadBefore;
    EXPECT_EQ(run("f1 select 1000 " + std::to_string(c.tab) + "\nf2 select " + std::to_string(c.list) + " " +
                  std::to_string(c.row) + "\nf3 press 1\n"),
              1);
    EXPECT_EQ(*shoot, c.shootAfter) << c.tab << " " << c.list << " " << c.row;
    EXPECT_EQ(*reload, c.reloadAfter) << c.tab << " " << c.list << " " << c.row;
  }
}

TEST_F(PadSetup, AKeyTakenFromAnotherActionGivesItTheChoosersOldKey) {
  struct Case {
    const char* script;
    std::vector<std::pair<int, uint8_t>> changed;  // record key byte (0-15) and its new code
  } cases[] = {
      // Player 1's MOVE UP takes Return from player 2's START, which gets W.
      {"f2 select 100 47\n", {{2, 13}, {15, 87}}},
      // Player 1's SHOOT takes A from player 1's MOVE LEFT, which gets V.
      {"f2 select 104 11\n", {{4, 65}, {0, 86}}},
      // A key no action holds.
      {"f2 select 114 27\n", {{14, 81}}},
      // Even [None] is handed over: MOVE UP gets MOVE DOWN's old S.
      {"f2 select 100 0\nf3 select 101 0\n", {{2, 83}, {3, 0}}},
      // Defaults reloads the record's default keys.
      {"f2 select 100 47\nf3 select 108 1\nf4 press 126\n", {}},
  };
  for (const Case& c : cases) {
    record_ = kDefault;
    EXPECT_EQ(run(std::string("f1 select 1000 4\n") + c.script + "f9 press 1\n"), 1);
    PadSetupRecord expected = kDefault;
    for (auto [slot, code] : c.changed) (slot < 8 ? expected.player1Keys[slot] : expected.player2Keys[slot - 8]) = code;
    EXPECT_TRUE(sameBytes(record_, expected)) << c.script;
  }
}

TEST_F(PadSetup, TheAvailabilityWordDisablesTheChoicesOfMissingDevices) {
  struct Page {
    int index;
    std::vector<int> ids;
  };
  const Page device{0, {111, 112, 113, 114, 115, 116, 117, 118}};
  const Page pad{1, {100, 101, 102, 103, 104, 105, 110, 111, 112, 113, 114, 115, 116, 117}};
  const Page mouse{2, {100, 101, 102, 103, 104}};
  const Page gamepad{3, {100, 101, 102, 103, 104, 105}};
  std::vector<int> keyIds;
  for (int id = 100; id <= 126; ++id) keyIds.push_back(id);
  const Page keys{4, keyIds};
  struct Case {
    uint16_t availability;
    std::set<std::pair<int, int>> disabled;  // (page, id)
  };
  auto all = [](const Page& p) {
    std::set<std::pair<int, int>> s;
    for (int id : p.ids) s.insert({p.index, id});
    return s;
  };
  auto join = [](std::initializer_list<std::set<std::pair<int, int>>> parts) {
    std::set<std::pair<int, int>> s;
    for (const auto& p : parts) s.insert(p.begin(), p.end());
    return s;
  };
  const Case cases[] = {
      {0xFF, {}},
      {0x0100, join({all(device), all(pad), all(mouse), all(gamepad), all(keys)})},  // only the low 8 bits count
      {0x04,
       join({{{0, 112}, {0, 113}, {0, 114}, {0, 115}, {0, 116}, {0, 117}, {0, 118}},
             {{1, 103}, {1, 104}, {1, 105}, {1, 114}, {1, 115}, {1, 116}, {1, 117}},
             all(mouse), all(gamepad), all(keys)})},
      {0x08 | 0x40 | 0x80, join({{{0, 112}, {0, 113}, {0, 114}, {0, 117}, {0, 118}}, all(gamepad), all(keys)})},
      {0x01 | 0x02 | 0x10,
       join({{{0, 111}, {0, 115}, {0, 116}}, all(pad)})},
  };
  const Page* pages[] = {&device, &pad, &mouse, &gamepad, &keys};
  for (const Case& c : cases) {
    plat::comctl::InitCommonControls();
    g_Pset.availability = c.availability;
    g_Pset.record = &record_;
    HWND host = CreateDialogParamA(library_, MAKEINTRESOURCEA(kTplPageHost), game_, &Pset_PageHostProc, 0);
    ASSERT_NE(host, nullptr);
    for (const Page* p : pages) {
      for (int id : p->ids) {
        HWND control = GetDlgItem(g_Pset.pages[p->index], id);
        ASSERT_NE(control, nullptr) << p->index << " " << id;
        bool disabled = c.disabled.count({p->index, id}) != 0;
        EXPECT_EQ(IsWindowEnabled(control) == FALSE, disabled)
            << "availability 0x" << std::hex << c.availability << std::dec << " page " << p->index << " id " << id;
      }
    }
    DestroyWindow(host);
  }
}

TEST_F(PadSetup, CalibrationTakesTheThresholdsFromTheExtremesAndTheAverage) {
  // Sixteen samples: x alternating 1000 and 3000, y steady at 2000.
  for (int i = 0; i < 16; ++i) g_samples.push_back({i % 2 ? 3000 : 1000, 2000});
  const std::string script = "f1 select 1000 3\nf2 press 105\n5000ms press 1\n";
  EXPECT_EQ(run(script), 1);
  EXPECT_EQ(g_polls, 16u);
  EXPECT_EQ(uint16_t(record_.xLow), 1500);
  EXPECT_EQ(uint16_t(record_.xHigh), 2500);
  EXPECT_EQ(uint16_t(record_.yLow), 2000);
  EXPECT_EQ(uint16_t(record_.yHigh), 2000);
  // A second calibration continues the rings and extremes of the first (entry 0 of each
  // ring holds the first's sum until a sample replaces it): two samples x 4000, y 500.
  plat::testing::resetPlatform(6000);
  plat::dialog::resetDialogs();
  game_ = nullptr;
  g_samples = {{4000, 500}, {4000, 500}};
  g_polls = 0;
  EXPECT_EQ(run("f1 select 1000 3\nf2 press 105\n10000ms press 1\n"), 1);
  EXPECT_EQ(uint16_t(record_.xLow), 1625);   // (1000 + 36000 / 16) / 2
  EXPECT_EQ(uint16_t(record_.xHigh), 3125);  // (4000 + 2250) / 2
  EXPECT_EQ(uint16_t(record_.yLow), 1156);   // (500 + 29000 / 16) / 2
  EXPECT_EQ(uint16_t(record_.yHigh), 1906);
}

TEST_F(PadSetup, CalibrationBeforeSixteenTicksCountsTheOldRingEntries) {
  g_samples = {{1600, 0x1FFFF}, {1600, 0x1FFFF}, {1600, 0x1FFFF}, {1600, 0x1FFFF}};
  plat::testing::LogCapture log;
  EXPECT_EQ(run("f1 select 1000 3\nf2 press 105\n5000ms press 1\n"), 1);
  EXPECT_EQ(uint16_t(record_.xLow), 1000);  // (1600 + 6400 / 16) / 2
  EXPECT_EQ(uint16_t(record_.xHigh), 1000);
  EXPECT_EQ(uint16_t(record_.yLow), (65535 + 65535 * 4 / 16) / 2) << "the low 16 bits of a position";
  bool shown = false;
  for (const std::string& l : log.of("dialog")) shown = shown || l.find("100:static:\"1600\" 101:static:\"65535\"") != std::string::npos;
  EXPECT_TRUE(shown);
}

TEST_F(PadSetup, CalibrationCancelKeepsTheThresholdsAndNoTimerIsReported) {
  // Samples come (0, 0) until the calibration is cancelled; the host's Ok follows.
  EXPECT_EQ(run("f1 select 1000 3\nf2 press 105\n1000ms press 2\n2000ms press 1\n"), 1);
  EXPECT_GT(g_polls, 10u);
  EXPECT_EQ(record_.xLow, -32768);
  EXPECT_EQ(record_.yHigh, -32768);
  g_polls = 0;
  plat::testing::LogCapture log;
  plat::injectFailure("SetTimer", 1);
  EXPECT_EQ(run("f1 select 1000 3\nf2 press 105\nf3 press 2\nf4 press 1\n"), 1);
  EXPECT_EQ(record_.xLow, -32768);
  bool box = false;
  for (const std::string& l : log.of("msgbox")) box = box || l.find("caption=\"Message\" text=\"No timer left!\"") != std::string::npos;
  EXPECT_TRUE(box);
  EXPECT_EQ(g_polls, 0u);
}

TEST_F(PadSetup, AMissingTemplateGivesMinusOneAndAMissingPageHostABox) {
  PadSetupRecord before = record_;
  EXPECT_EQ(SetDialog(ModuleForName("nomaster.dll"), game_, 0xFF, &record_, &scriptedPoll), -1);
  EXPECT_TRUE(sameBytes(record_, before));
  plat::testing::LogCapture log;
  g_Pset.instance = ModuleForName("empty.dll");
  EXPECT_EQ(run(""), 1);  // the empty master stays until it is closed
  g_Pset.instance = library_;
  EXPECT_TRUE(sameBytes(record_, before));
  bool box = false;
  for (const std::string& l : log.of("msgbox")) box = box || l.find("caption=\"Message\" text=\"CreateDialog Error 1814\"") != std::string::npos;
  EXPECT_TRUE(box);
}

// Every text of every page, of the page host and of the calibration dialog shows whole
// in the dialogs' font: labels, buttons, group boxes, tabs and every entry of every list.
std::vector<std::string> g_clipped;
int g_measured = 0;
bool measureTexts(const std::string&) {
  for (const std::string& c : plat::dialog::clippedTexts()) g_clipped.push_back(c);
  ++g_measured;
  return true;
}

TEST_F(PadSetup, EveryTextOfEveryPageShowsWhole) {
  g_clipped.clear();
  g_measured = 0;
  plat::script::registerHandler("measure", &measureTexts);
  EXPECT_EQ(run("f1 measure\n"
                "f2 select 1000 1\nf3 measure\n"
                "f4 select 1000 2\nf5 measure\n"
                "f6 select 1000 3\nf7 measure\n"
                "f8 press 105    # the calibration dialog\nf9 measure\nf10 press 2\n"
                "f11 select 1000 4\nf12 measure\n"
                "f13 press 2\n"),
            1);
  EXPECT_EQ(g_measured, 6);
  EXPECT_TRUE(g_clipped.empty()) << ::testing::PrintToString(g_clipped);
}

TEST_F(PadSetup, HelpOpensTheTopicAndClosingQuitsTheHelp) {
  plat::testing::LogCapture log;
  EXPECT_EQ(run("f1 press 9\nf2 press 2\n"), 1);
  std::vector<std::string> help = log.of("help");
  ASSERT_EQ(help.size(), 2u);
  EXPECT_NE(help[0].find("file=\"lv.hlp\" command=1 context=103"), std::string::npos);
  EXPECT_NE(help[1].find("file=\"lv.hlp\" command=2 context=0"), std::string::npos);
  std::vector<std::string> comctl = log.of("comctl");
  EXPECT_EQ(comctl.size(), 1u) << "the common controls are initialised at each call";
}

}  // namespace

// The dialog by the keyboard alone: the focus starts on the tabs, Tab and Shift+Tab
// walk the page host's buttons and the shown page's controls, the arrows choose among
// a player's device buttons and step the tabs and the lists, F4 opens a list, Space
// presses the focused button, Enter presses the focused push button (else Ok), Escape
// cancels.
TEST_F(PadSetup, TheKeyboardAloneReachesEveryPageAndControl) {
  // Focus order on the device page: tabs, Ok, Cancel, Help, 111-118, 110.
  const std::string toPlayer1Pad = "f1 key TAB\nf2 key TAB\nf3 key TAB\nf4 key TAB\n";
  const std::string backToTabs =
      "f8 keydown SHIFT\nf9 key TAB\nf10 key TAB\nf11 key TAB\nf12 key TAB\nf13 key TAB\nf14 key TAB\n"
      "f15 keyup SHIFT\n";
  const std::string toKeys = "f16 key RIGHT\nf17 key RIGHT\nf18 key RIGHT\nf19 key RIGHT\n";
  const std::string toPlayer1Up = "f20 key TAB\nf21 key TAB\nf22 key TAB\nf23 key TAB\n";
  struct Case {
    const char* name;
    std::string script;
    bool written;
  };
  const Case cases[] = {
      {"Enter on a list presses Ok",
       toPlayer1Pad + "f5 key SPACE\nf6 key DOWN\nf7 key DOWN\n" + backToTabs + toKeys + toPlayer1Up +
           "f24 key DOWN\nf25 key F4\nf26 key DOWN\nf27 key RETURN\nf28 key RETURN\n",
       true},
      {"Enter on Cancel cancels",
       toPlayer1Pad + "f5 key SPACE\nf6 key DOWN\nf7 key DOWN\nf8 key TAB\n"
                      "f9 keydown SHIFT\nf10 key TAB\nf11 key TAB\nf12 key TAB\n"
                      "f13 key TAB\nf14 key TAB\n"  // 114 back to Cancel
                      "f15 keyup SHIFT\nf16 key RETURN\n",
       false},
      {"Escape cancels", toPlayer1Pad + "f5 key SPACE\nf6 key DOWN\nf7 key DOWN\nf8 key ESCAPE\n", false},
  };
  for (const Case& c : cases) {
    record_ = kDefault;
    EXPECT_EQ(run(c.script), 1) << c.name;
    PadSetupRecord expected = kDefault;
    if (c.written) {
      expected.player1Device = kDeviceGamepad;  // Space on the pad, then down twice: mouse, gamepad
      expected.player1Keys[kKeyUp] = 'Y';       // W stepped to X, then the open list's next entry
    }
    EXPECT_TRUE(sameBytes(record_, expected))
        << c.name << ": player 1 device " << record_.player1Device << ", up key " << int(record_.player1Keys[kKeyUp]);
  }
}

// The arrows stay among the enabled device buttons of one player, round the four.
TEST_F(PadSetup, TheArrowsChooseAmongOnePlayersEnabledDevices) {
  // Without the gamepad: player 1's Down from the mouse skips it to the keyboard, and on
  // round to the pad; player 2 (on the keyboard) is not touched by player 1's buttons.
  EXPECT_EQ(run("f1 key TAB\nf2 key TAB\nf3 key TAB\nf4 key TAB\nf5 key TAB\n"  // 112, player 1's mouse
                "f6 key DOWN\nf7 key DOWN\nf8 key RETURN\n",
                0xFF & ~kHaveGamepad),
            1);
  EXPECT_EQ(record_.player1Device, kDevicePad1);
  EXPECT_EQ(record_.player2Device, kDeviceKeyboard);
}

// On the keyboard page a typed letter chooses the next key of the list that starts
// with it, by the same hand-over rule as a choice by the mouse.
TEST_F(PadSetup, ALetterTypedOnAKeyListChoosesTheKeyItNames) {
  EXPECT_EQ(run("f1 key RIGHT\nf2 key RIGHT\nf3 key RIGHT\nf4 key RIGHT\n"  // the keyboard page
                "f5 key TAB\nf6 key TAB\nf7 key TAB\nf8 key TAB\n"          // player 1's MOVE UP
                "f9 key D     # the next entry after W with D: Down, player 2's MOVE DOWN, which gets W\n"
                "f10 key D    # then Delete, which nobody holds\n"
                "f11 key F4\nf12 key Q\nf13 key RETURN   # in the open list\n"
                "f14 key RETURN\n"),
            1);
  PadSetupRecord expected = kDefault;
  expected.player1Keys[kKeyUp] = 'Q';
  expected.player2Keys[kKeyDown] = 'W';
  EXPECT_TRUE(sameBytes(record_, expected))
      << int(record_.player1Keys[kKeyUp]) << " " << int(record_.player2Keys[kKeyDown]);
}
