// The shell of patrolnv: LORV.INI, the menus, the menu commands, the window procedure,
// the pause hand-shake and the switch to full screen.
#include "lorvantis/nv1/shell.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lorvantis/front/game.h"
#include "lorvantis/nv1/media.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/game/save.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/frame.h"
#include "lorvantis/nv1/input.h"
#include "platform/nv1/testing.h"
#include "platform/win/backend.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"
#include "tests/lorvantis/nv1/nv1_fixture.h"

namespace {

using namespace lorv;
using namespace plat::win;
using nv1test::g_Neighbours;

// Fixture of these tests. The shell works on globals, so a test usually sets them, calls
// Shell_Command or Shell_WndProc directly, and then reads the globals, the window and
// g_Neighbours.calls, the list of calls that reached the neighbouring modules. Settings outlive a
// table row unless the loop or the row puts them back.
class Nv1ShellTest : public nv1test::Nv1Test {
 protected:
  // The base class goes first, so that the screen size given here is the one that stands. 1024 x
  // 768 is video mode class 4, the mode expected when full screen ends.
  void SetUp() override {
    Nv1Test::SetUp();
    g_ScreenWidth = 1024;
    g_ScreenHeight = 768;
  }
  // The device is opened after the window exists, and the call list is emptied last, so that calls
  // made while opening do not count in a test. ASSERT_TRUE returns from this helper only: the
  // calling test goes on after a failure here.
  void open() {
    makeWindow();
    ASSERT_TRUE(initDevice());
    GetWindowRect(g_MainWindow, &g_WindowRect);
    g_Neighbours.calls.clear();
  }
  // Ask only for ids that the attached menu holds. For an unknown id GetMenuState gives UINT(-1),
  // whose bits are all set, so the answer would read as checked.
  bool checked(unsigned id) { return (GetMenuState(GetMenu(g_MainWindow), id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
  std::vector<std::string> helpLines() { return log_.of("help"); }
};

TEST_F(Nv1ShellTest, TheDesktopSizeGivesTheVideoModeClass) {
  struct Case {
    int32_t width, height, mode;
  } cases[] = {{640, 400, 1},   {640, 479, 1},    {640, 480, 2},    {800, 600, 3},   {1024, 768, 4},
               {1152, 864, 5},  {1280, 1024, 6},  {1600, 1200, 7},  {1024, 600, 3},  {1920, 1080, 6},
               {799, 1200, 2},  {2560, 1600, 7}};
  // Both sides have to reach a class. 1024 x 600 misses the 768 lines of class 4 and falls to 3,
  // and 799 x 1200 misses the 800 columns of class 3 and falls to 2. Sizes between or above the
  // standard ones take the highest class they fill: 1920 x 1080 is short of 1200 lines, so it gets
  // 6.
  for (const Case& c : cases) EXPECT_EQ(Shell_DesktopModeClass(c.width, c.height), c.mode) << c.width << "x" << c.height;
}

TEST_F(Nv1ShellTest, TheIniWordChoosesTheMenuWithTheDebugPopup) {
  // The user word has to match as a whole but in any case: "mordant" and "Mordant" open the debug
  // menu, "MORDANTE" does not.
  struct Case {
    const char* ini;
    unsigned menu;
    int popups;
    int32_t japanese;
  } cases[] = {
      {"", kNvMenu, 3, 0},
      {"[Debug]\nUser=mordant\n[Country]\nLanguage=japanese\n", kNvDebugMenu, 4, 1},
      {"[Debug]\nUser=MORDANTE\n", kNvMenu, 3, 0},
      // The word is built in: no other key of the file changes it.
      {"[Debug]\nUserWord=Other\nUser=other\n", kNvMenu, 3, 0},
      {"[Debug]\nUserWord=Other\nUser=Mordant\n", kNvDebugMenu, 4, 0},
  };
  for (const Case& c : cases) {
    write("LORV.INI", c.ini);
    // A row with the debug menu would otherwise leave its id for the next one. g_IniJapanese is
    // not reset here on purpose of the check: the third row expects 0 after the second gave 1, so
    // Shell_ReadIni has to clear it itself.
    g_MenuId = kNvMenu;
    Shell_ReadIni();
    EXPECT_EQ(g_MenuId, int32_t(c.menu)) << c.ini;
    EXPECT_EQ(g_IniJapanese, c.japanese) << c.ini;
    HMENU m = LoadMenuA(nullptr, MAKEINTRESOURCEA(c.menu));
    EXPECT_EQ(GetMenuItemCount(m), c.popups) << c.ini;
    // A menu that belongs to no window is not freed with one, so each round destroys its own.
    DestroyMenu(m);
  }
}

TEST_F(Nv1ShellTest, TheMenusHoldTheCommandsUnderTheirCaptions) {
  HMENU m = LoadMenuA(nullptr, MAKEINTRESOURCEA(kNvDebugMenu));
  char text[64];
  // Captions are compared to the character, spaces and spelling included, so a row must change
  // together with the menu resource.
  struct Item {
    unsigned id;
    const char* caption;
  } items[] = {{kCmdRestart, "Restart Game   Alt+F2"},  {kCmdExit, "&Exit Game      Alt+F4"},
               {kCmdDeviceSettings, "Device Settings... F5"}, {kCmdBackgroundLow, "Low"},
               {kCmdMovieDouble, "&Double"},              {kCmdHelpAbout, "About Lorvantis"},
               {kCmdInformation, "Infomaion"},            {kCmdEndingStart, "Ending Start"}};
  for (const Item& i : items) {
    // A length of 0 means that the id was not found. The assertion stops there, since the buffer
    // would still hold the caption of the row before.
    ASSERT_GT(GetMenuStringA(m, i.id, text, sizeof text, MF_BYCOMMAND), 0) << i.id;
    EXPECT_STREQ(text, i.caption);
  }
  // The check marks live in the "&Option" popup (1) and the "&Debug" popup (3).
  GetMenuStringA(m, 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Option");
  // A search by command also goes down into submenus, so asking the whole menu would not show
  // which popup holds the item. Asking the popup itself pins its position, which the check mark
  // code relies on.
  EXPECT_NE(GetMenuState(GetSubMenu(m, kOptionPopup), kCmdSpriteLow, MF_BYCOMMAND), UINT(-1));
  EXPECT_NE(GetMenuState(GetSubMenu(m, kDebugPopup), kCmdFreePlay, MF_BYCOMMAND), UINT(-1));
}

TEST_F(Nv1ShellTest, TheWindowIsA640x400ClientWithItsMenuBar) {
  open();
  RECT c;
  GetClientRect(g_MainWindow, &c);
  EXPECT_EQ(c.right, 640);
  EXPECT_EQ(c.bottom, 400);
  EXPECT_NE(GetMenu(g_MainWindow), nullptr);
  char title[32];
  GetWindowTextA(g_MainWindow, title, sizeof title);
  EXPECT_STREQ(title, "Lorvantis");
  // Centred on the 640 x 480 desktop.
  RECT w;
  GetWindowRect(g_MainWindow, &w);
  // The outer size is centred, not the client area, so the left edge can be negative: an outer
  // width of 646 would give (640 - 646) / 2 = -3.
  EXPECT_EQ(w.left, (640 - (w.right - w.left)) / 2);
  EXPECT_EQ(w.top, (480 - (w.bottom - w.top)) / 2);
}

TEST_F(Nv1ShellTest, MenuCommandsDoWhatTheirItemsSay) {
  open();
  // A row's before step runs after the loop's common reset, then the command, then both checks.
  // The calls must match exactly and in order, so an empty list also proves that no recorded
  // neighbour was reached.
  struct Case {
    const char* name;
    unsigned id;
    std::function<void()> before;
    std::vector<std::string> calls;   // the neighbours and game routines reached
    std::function<bool()> after;      // and what must hold afterwards
  } cases[] = {
      {"restart", kCmdRestart, [] {}, {"Sys_SoftReset"}, [] { return true; }},
      {"restart during the movie", kCmdRestart, [] { g_DisplayState = kNvDisplayMovie; }, {"Avi_StopOpening"},
       [] { return true; }},
      {"pause", kCmdPause, [] { g_Neighbours.playerActive = g_Neighbours.pausable = 1; }, {},
       [] { return g_PauseRequest == 1; }},
      {"pause outside a pausable state", kCmdPause, [] { g_Neighbours.playerActive = 1; }, {},
       [] { return g_PauseRequest == 0; }},
      {"pause during the movie", kCmdPause,
       [] {
         // Both conditions for a pause hold here, so only the movie state can be what refuses it.
         g_Neighbours.playerActive = g_Neighbours.pausable = 1;
         g_DisplayState = kNvDisplayMovie;
       },
       {}, [] { return g_PauseRequest == 0; }},
      {"pause with a request pending", kCmdPause,
       [] {
         g_Neighbours.playerActive = g_Neighbours.pausable = 1;
         g_PauseRequest = 1;
         // The request is 1 whether or not a second one is raised, so the flag alone proves
         // nothing. The odd deadline does: it must come through untouched.
         g_FrameDeadline = -5;
       },
       {}, [] { return g_FrameDeadline == -5; }},
      {"normal movie size", kCmdMovieNormal, [] {}, {"Avi_CenterMovieWindow 320x200"},
       [] { return g_MovieSize == 7; }},
      {"double movie size", kCmdMovieDouble, [] { g_MovieSize = 7; }, {"Avi_CenterMovieWindow 640x400"},
       [] { return g_MovieSize == 8; }},
      {"high priority", kCmdPriorityHigh, [] {}, {},
       [] { return GetPriorityClass(GetCurrentProcess()) == HIGH_PRIORITY_CLASS; }},
      {"normal priority", kCmdPriorityNormal, [] {}, {},
       [] { return GetPriorityClass(GetCurrentProcess()) == NORMAL_PRIORITY_CLASS; }},
      {"information", kCmdInformation, [] {}, {}, [] { return g_ShowInfo == 1; }},
      {"information again", kCmdInformation, [] { g_ShowInfo = 1; }, {}, [] { return g_ShowInfo == 0; }},
      {"Japanese", kCmdJapanese, [] { g_SaveFlags.language = 1; }, {}, [] { return g_SaveFlags.language == 0; }},
      {"English", kCmdEnglish, [] {}, {}, [] { return g_SaveFlags.language == 1; }},
      {"free play", kCmdFreePlay, [] {}, {}, [] { return g_FreePlay == 1; }},
      {"AVI play", kCmdAviPlay, [] {}, {"Avi_StartOpening"}, [] { return true; }},
      {"AVI stop", kCmdAviStop, [] {}, {"Avi_StopOpening"}, [] { return true; }},
      {"sprites low", kCmdSpriteLow, [] {}, {}, [] { return g_SpriteDetail == 1; }},
      {"sprites high", kCmdSpriteHigh, [] { g_SpriteDetail = 1; }, {}, [] { return g_SpriteDetail == 0; }},
      {"background low", kCmdBackgroundLow, [] {}, {}, [] { return g_BackgroundDetail == 1; }},
      {"background high", kCmdBackgroundHigh, [] { g_BackgroundDetail = 1; }, {},
       [] { return g_BackgroundDetail == 0; }},
      {"ending start", kCmdEndingStart, [] {}, {"Gm_StartEnding"}, [] { return true; }},
      {"an id with no command", 40005, [] {}, {}, [] { return true; }},
  };
  for (const Case& c : cases) {
    g_Neighbours.calls.clear();
    // With these cleared, a pause is refused unless the row itself sets both. The display state
    // goes back to normal because restart and pause act differently during the movie.
    g_Neighbours.playerActive = g_Neighbours.pausable = 0;
    g_DisplayState = kNvDisplayNormal;
    g_PauseRequest = 0;
    c.before();
    Shell_Command(c.id);
    EXPECT_EQ(g_Neighbours.calls, c.calls) << c.name;
    EXPECT_TRUE(c.after()) << c.name;
  }
}

TEST_F(Nv1ShellTest, CheckMarksFollowTheSettings) {
  open();
  Shell_AttachMenu(1);
  // Each command must move the mark within its pair: one item gains it and the other loses it. The
  // rows build on each other, so "sprites high" has to clear the mark that "sprites low" has just
  // set.
  struct Case {
    unsigned id;
    std::vector<unsigned> on, off;
  } cases[] = {
      {kCmdSpriteLow, {kCmdSpriteLow}, {kCmdSpriteHigh}},
      {kCmdSpriteHigh, {kCmdSpriteHigh}, {kCmdSpriteLow}},
      {kCmdBackgroundLow, {kCmdBackgroundLow}, {kCmdBackgroundHigh}},
      {kCmdMovieNormal, {kCmdMovieNormal}, {kCmdMovieDouble}},
      {kCmdMovieDouble, {kCmdMovieDouble}, {kCmdMovieNormal}},
  };
  for (const Case& c : cases) {
    Shell_Command(c.id);
    for (unsigned id : c.on) EXPECT_TRUE(checked(id)) << c.id << " " << id;
    for (unsigned id : c.off) EXPECT_FALSE(checked(id)) << c.id << " " << id;
  }
  // An unknown movie size leaves both unchecked.
  g_MovieSize = 3;
  // The size was written straight to the global, so no command has refreshed the menu. The last
  // row left Double checked, which makes this a real test of clearing.
  Shell_UpdateMovieSizeMenu();
  EXPECT_FALSE(checked(kCmdMovieNormal));
  EXPECT_FALSE(checked(kCmdMovieDouble));
}

TEST_F(Nv1ShellTest, TheDebugMenusSwitchesCarryTheirCheckMarks) {
  // The file has to be there before open(), because the menu is chosen while the window is being
  // made.
  write("LORV.INI", "[Debug]\nUser=MORDANT\n");
  open();
  // Without the fourth popup the ids below would not be in the menu, and checked() could not tell
  // anything about them.
  ASSERT_EQ(GetMenuItemCount(GetMenu(g_MainWindow)), 4);
  Shell_Command(kCmdFreePlay);
  EXPECT_TRUE(checked(kCmdFreePlay));
  // The command is a toggle: the second use takes back the first. The two language items are a
  // pair instead, and each one clears the other.
  Shell_Command(kCmdFreePlay);
  EXPECT_FALSE(checked(kCmdFreePlay));
  Shell_Command(kCmdInformation);
  EXPECT_TRUE(checked(kCmdInformation));
  Shell_Command(kCmdEnglish);
  EXPECT_TRUE(checked(kCmdEnglish));
  EXPECT_FALSE(checked(kCmdJapanese));
  Shell_Command(kCmdJapanese);
  EXPECT_FALSE(checked(kCmdEnglish));
  EXPECT_TRUE(checked(kCmdJapanese));
}

TEST_F(Nv1ShellTest, HelpCommandsOpenTheirTopics) {
  open();
  // The numbers after # are the context numbers that the rows below ask for. Only the Topics
  // command names none and has context 0.
  write("lv.hlp", "#101 Contents\nc\n#102 How\nh\n#103 Controls\nk\n#109 Contact\na\n#112 About\nv\n");
  // In WinHelp's numbering command 1 opens a topic by its context number, and 4 is the help on
  // using help.
  struct Case {
    unsigned id;
    const char* line;
  } cases[] = {{kCmdHelpContents, "command=1 context=101"}, {kCmdHelpHowToPlay, "command=1 context=102"},
               {kCmdHelpControls, "command=1 context=103"}, {kCmdHelpContact, "command=1 context=109"},
               {kCmdHelpTopics, "command=4 context=0"},     {kCmdHelpAbout, "command=1 context=112"}};
  for (const Case& c : cases) {
    log_.clear();
    Shell_Command(c.id);
    auto lines = helpLines();
    ASSERT_EQ(lines.size(), 1u) << c.id;
    EXPECT_NE(lines[0].find("file=\"lv.hlp\" " + std::string(c.line)), std::string::npos) << lines[0];
  }
}

// Wiping the saved data must need a deliberate OK. A box left at its default answer counts as
// Cancel and reaches no Sav_InitializeData.
TEST_F(Nv1ShellTest, InitializeDataAsksFirst) {
  open();
  struct Case {
    int32_t japanese;
    int answer;  // 0: the box's default
    bool initialized;
  } cases[] = {{0, 0, false}, {0, IDOK, true}, {1, IDOK, true}};
  for (const Case& c : cases) {
    g_IniJapanese = c.japanese;
    log_.clear();
    g_Neighbours.calls.clear();
    // With nothing queued the box takes its default button, which is how the first row tests the
    // default.
    if (c.answer) plat::input::queueBoxAnswer(c.answer);
    Shell_Command(kCmdInitializeData);
    auto b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].substr(0, 10), "Lorvantis|");
    if (!c.japanese) {
      // Only the English text is compared in full; for Japanese the title and the box type are
      // checked. The log writes a line break as a backslash and an n, hence the doubled backslash.
      EXPECT_EQ(b[0], "Lorvantis|All saved-data for Lorvantis Will be initialized.\\nIs it OK?");
    }
    EXPECT_NE(log_.of("msgbox")[0].find("type=0x101"), std::string::npos);  // OK/Cancel, Cancel the default
    EXPECT_EQ(g_Neighbours.starting("Sav_InitializeData").size(), c.initialized ? 1u : 0u);
  }
  // The reset settings are taken back from the file's image.
  g_SpriteDetail = 1;
  // The live setting and the image differ, 1 against 0, so the 0 expected below can only come from
  // copying the image back.
  g_NvSaveExtras.spriteDetail = 0;
  plat::input::queueBoxAnswer(IDOK);
  Shell_Command(kCmdInitializeData);
  EXPECT_EQ(g_SpriteDetail, 0);
}

TEST_F(Nv1ShellTest, DeviceSettingsReapplyTheRecordAndPauseOrClip) {
  open();
  g_DeviceAvailability = 0x95;
  g_DialogPoll = Nv_DialogPadPoll;
  // A pause needs an active player, a pausable state and no request pending. The other three rows
  // each break one of these conditions.
  struct Case {
    const char* name;
    int32_t active, pausable, pending;
    bool pauses;
  } cases[] = {{"during play", 1, 1, 0, true},
               {"not pausable", 1, 0, 0, false},
               {"a request pending", 1, 1, 1, false},
               {"no player", 0, 1, 0, false}};
  for (const Case& c : cases) {
    g_Neighbours.calls.clear();
    g_Neighbours.playerActive = c.active;
    g_Neighbours.pausable = c.pausable;
    g_PauseRequest = c.pending;
    // The dialog changes player 1 to the keyboard (it writes the record only on Ok).
    g_PadSetup.player1Device = padsetup::kDeviceMouse1;
    // This hook plays the part of the user in the dialog. Player 1 is set back to the mouse in
    // every round, so that the change to the keyboard happens anew each time.
    g_Neighbours.onSetDialog = [] { g_PadSetup.player1Device = padsetup::kDeviceKeyboard; };
    Shell_Command(kCmdDeviceSettings);
    EXPECT_EQ(g_Neighbours.calls, (std::vector<std::string>{"SetDialog 0x95 poll"})) << c.name;
    // The new device must take effect as soon as the dialog returns: the poll kind follows the
    // changed record, and the record is copied to the save extras.
    EXPECT_EQ(g_PollKinds[0], kPollKeys) << c.name;
    EXPECT_EQ(g_NvSaveExtras.padSetup[0], padsetup::kDeviceKeyboard) << "kept for the save file";
    // In the pending row the 1 is the request that was there before, not a new one.
    EXPECT_EQ(g_PauseRequest, (c.pauses || c.pending) ? 1 : 0) << c.name;
  }
}

TEST_F(Nv1ShellTest, FullScreenHidesTheFrameAndComesBack) {
  open();
  RECT windowed;
  GetWindowRect(g_MainWindow, &windowed);
  Shell_Command(kCmdFullScreen);
  EXPECT_EQ(g_FullScreen, 1);
  // Mode 1 is the class of 640 x 400, the size of the game's picture.
  EXPECT_EQ(plat::nv1::testing::videoMode(), 1);
  EXPECT_EQ(GetMenu(g_MainWindow), nullptr);
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. The thin border keeps the first, so the
  // test must be that not both are set; comparing with 0 would fail.
  EXPECT_NE(GetWindowLongA(g_MainWindow, GWL_STYLE) & WS_CAPTION, LONG(WS_CAPTION));  // a thin border only
  RECT r;
  GetWindowRect(g_MainWindow, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 400);
  // A pause shows the menu bar; the game's pause taken, a second request hides it.
  g_Neighbours.playerActive = g_Neighbours.pausable = 1;
  Shell_Command(kCmdPause);
  EXPECT_NE(GetMenu(g_MainWindow), nullptr);
  GetWindowRect(g_MainWindow, &r);
  // The bottom edge moves up by the height of the menu bar: with a bar of 20 lines it would be at
  // 380.
  EXPECT_EQ(r.bottom, 400 - GetSystemMetrics(SM_CYMENU));
  // These two lines stand in for the game taking the pause: the request is used up and a nonzero
  // latch marks the game as paused. The same command then works the other way and hides the menu
  // bar.
  g_PauseRequest = 0;
  g_PauseLatch = 4;
  Shell_Command(kCmdPause);
  EXPECT_EQ(GetMenu(g_MainWindow), nullptr);
  // Back to the window at its old place, with the desktop's mode.
  g_PauseLatch = 0;
  Shell_Command(kCmdFullScreen);
  EXPECT_EQ(g_FullScreen, 0);
  // The mode comes from g_ScreenWidth and g_ScreenHeight, which SetUp made 1024 x 768, and not
  // from the 640 x 480 desktop on which the window is centred.
  EXPECT_EQ(plat::nv1::testing::videoMode(), 4);  // the 1024 x 768 desktop
  EXPECT_NE(GetMenu(g_MainWindow), nullptr);
  GetWindowRect(g_MainWindow, &r);
  EXPECT_EQ(r.left, windowed.left);
  EXPECT_EQ(r.top, windowed.top);
  RECT c;
  GetClientRect(g_MainWindow, &c);
  EXPECT_EQ(c.right, 640);
  EXPECT_EQ(c.bottom, 400);
  // A desktop below 480 lines refuses the switch.
  g_ScreenWidth = 640;
  g_ScreenHeight = 400;
  Shell_Command(kCmdFullScreen);
  EXPECT_EQ(g_FullScreen, 0);
  // A refused mode ends the program through the window's destruction.
  g_ScreenHeight = 768;
  // The height was raised first, since a desktop below 480 lines is refused before any mode is
  // requested and the injected failure would never be met.
  plat::injectFailure("NvRequestVideoMode", 1);
  Shell_Command(kCmdFullScreen);
  EXPECT_FALSE(IsWindow(g_MainWindow));
}

TEST_F(Nv1ShellTest, DeactivationRaisesOnePauseAndActivationDropsIt) {
  open();
  g_FrameDeadline = 0;
  Shell_WndProc(g_MainWindow, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(g_PauseRequest, 1);
  g_PauseRequest = 1;
  Shell_WndProc(g_MainWindow, WM_ACTIVATE, WA_INACTIVE, 0);  // one pending: no second one
  EXPECT_EQ(g_PauseRequest, 1);
  Shell_WndProc(g_MainWindow, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(g_PauseRequest, 0);
  // The timer is read after the deadline was set, so the comparison holds as long as less than a
  // frame has passed in between.
  EXPECT_GT(g_FrameDeadline, Nv_ReadTimer());  // now + a frame
  // A paused game gets no request.
  g_PauseLatch = 4;
  // A nonzero latch means that the game is paused already, so losing the focus must not ask again.
  Shell_WndProc(g_MainWindow, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(g_PauseRequest, 0);
}

TEST_F(Nv1ShellTest, TheWindowProcedureHandlesItsMessages) {
  open();
  // The procedure is called directly, without the message queue, so that its return value can be
  // checked. For WM_POWER -1 is the refusal, and the 1 for SC_SCREENSAVE shows that the command
  // was handled here. Bit 29 of a key message's LPARAM says that Alt is held, which parts Alt+F2
  // from a plain F10.
  struct Case {
    const char* name;
    UINT message;
    WPARAM w;
    LPARAM l;
    LRESULT result;
    std::vector<std::string> calls;
  } cases[] = {
      {"suspend refused", WM_POWER, PWR_SUSPENDREQUEST, 0, -1, {}},
      {"other power", WM_POWER, 4, 0, 0, {}},
      {"screen saver blocked", WM_SYSCOMMAND, SC_SCREENSAVE, 0, 1, {}},
      {"system key without Alt", WM_SYSKEYDOWN, VK_F10, 0, 0, {}},
      {"Alt+F2", WM_SYSKEYDOWN, VK_F2, 1 << 29, 0, {"Sys_SoftReset"}},
      {"the loop timer", WM_TIMER, 1, 0, 0, {"Music_PauseKeepTimer", "Music_PlayCurrent"}},
      {"another timer", WM_TIMER, 3, 0, 0, {}},
      {"movie ended", MM_MCINOTIFY, 1, 0, 0, {"Avi_StopOpening"}},
      {"wave header done", MM_WOM_DONE, 7, 8, 0, {"Wout_HeaderDone"}},
  };
  for (const Case& c : cases) {
    g_Neighbours.calls.clear();
    EXPECT_EQ(Shell_WndProc(g_MainWindow, c.message, c.w, c.l), c.result) << c.name;
    EXPECT_EQ(g_Neighbours.calls, c.calls) << c.name;
  }
  Shell_WndProc(g_MainWindow, WM_MOUSEMOVE, 0, MAKELPARAM(123, 45));
  // The position is packed with y in the high word and x in the low one: 45 * 65536 + 123 =
  // 2949243.
  EXPECT_EQ(g_MousePos, (45u << 16) | 123u);
  Shell_WndProc(g_MainWindow, WM_LBUTTONDOWN, 0, 0);
  Shell_WndProc(g_MainWindow, WM_RBUTTONDOWN, 0, 0);
  EXPECT_EQ(g_MouseLeft, 1);
  EXPECT_EQ(g_MouseRight, 1);
  // The flags hold the state of the buttons, not clicks: a press sets one and it stays set until
  // the matching release.
  Shell_WndProc(g_MainWindow, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(g_MouseLeft, 0);
  // Alt+F2 during the movie ends the movie; Alt with another key asks for a pause.
  g_Neighbours.calls.clear();
  g_DisplayState = kNvDisplayMovie;
  Shell_WndProc(g_MainWindow, WM_SYSKEYDOWN, VK_F2, 1 << 29);
  EXPECT_EQ(g_Neighbours.calls, std::vector<std::string>{"Avi_StopOpening"});
  g_DisplayState = kNvDisplayNormal;
  // Alt with a key goes by the same conditions as the pause command, so both have to be set for
  // the request to appear.
  g_Neighbours.playerActive = g_Neighbours.pausable = 1;
  Shell_WndProc(g_MainWindow, WM_SYSKEYDOWN, 'X', 1 << 29);
  EXPECT_EQ(g_PauseRequest, 1);
  // The end of a menu loop gives the frame a fresh deadline.
  g_FrameDeadline = 0;
  // The menu runs its own message loop and holds up the game's frames meanwhile, so the old
  // deadline would long have passed.
  Shell_WndProc(g_MainWindow, WM_EXITMENULOOP, 0, 0);
  EXPECT_GT(g_FrameDeadline, 0);
}

TEST_F(Nv1ShellTest, PausingDuringTheMovieStopsOrPlaysIt) {
  open();
  g_DisplayState = kNvDisplayMovie;
  // During the movie a pause goes straight to the player and leaves g_PauseRequest at 0, so no
  // request is waiting for the game once the movie is over.
  Shell_SetPause(1);
  Shell_SetPause(0);
  EXPECT_EQ(g_Neighbours.calls, (std::vector<std::string>{"Avi_PauseMovie", "Avi_Play 0"}));
  EXPECT_EQ(g_PauseRequest, 0);
}

TEST_F(Nv1ShellTest, TheMovieAbortTestEndsTheMovieOnStartOrAClick) {
  open();
  struct Case {
    const char* name;
    std::function<void()> input;
    bool ends;
  } cases[] = {{"nothing", [] {}, false},
               {"a click", [] { g_MouseLeft = 1; }, true},
               {"Start on player 2's pad", [] { g_NvPort2Result[0] = 1; }, true},
               {"the Start key", [] { plat::input::keyEvent(VK_SPACE, true); }, true},
               {"only clears a pause's stop", [] {
                  // The click that ends a pause must not end the movie as well. With g_MoviePaused
                  // set the check uses up the flag and lets the movie run on; the expectation
                  // after the loop sees it cleared, which works because this row is the last.
                  g_MouseLeft = 1;
                  g_MoviePaused = 1;
                }, false}};
  for (const Case& c : cases) {
    g_Neighbours.calls.clear();
    g_DisplayState = kNvDisplayMovie;
    g_MouseLeft = 0;
    g_MoviePaused = 0;
    plat::input::releaseAll();
    c.input();
    // Raised on purpose, so that the drop to normal priority at the movie's end can be seen.
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    Nv_CheckMovieAbort();
    EXPECT_EQ(g_DisplayState, c.ends ? kNvDisplayMovieEnded : kNvDisplayMovie) << c.name;
    EXPECT_EQ(g_Neighbours.calls.size(), c.ends ? 1u : 0u) << c.name;
    if (c.ends) {
      EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), NORMAL_PRIORITY_CLASS) << c.name;
    }
  }
  EXPECT_EQ(g_MoviePaused, 0);
}

TEST_F(Nv1ShellTest, DeviceFailuresAreReportedAndStopTheStart) {
  // Only the window is made here. open() would already have opened the device, and the failure is
  // meant for Shell_InitDevices.
  makeWindow();
  plat::injectFailure("NvOpen", 1);
  EXPECT_EQ(Shell_InitDevices(), -1);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Lorvantis|Nv_Init() failed!"});
  // The log is emptied so that boxes() gives only the second failure. That one comes from the wave
  // output, so this time the start got past Nv_Init. Each failure shows a single box and returns
  // -1.
  log_.clear();
  g_Neighbours.woutOpen = 0;
  EXPECT_EQ(Shell_InitDevices(), -1);
  auto b = boxes();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0], "Lorvantis|You must select \\\"NVidia NV1 Wave Playback\\\".\\n( Control Panel, Multimedia, Audio, "
                  "Preferred device ) ");
  EXPECT_NE(log_.of("msgbox")[0].find("type=0x30"), std::string::npos);
}

}  // namespace
