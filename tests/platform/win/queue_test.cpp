// The window system's message queue, windows and activation as programs rely on them.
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

// Drives the window calls in one process on a virtual clock and checks which messages come out, in
// what order. The fixture resets the platform and registers a class whose procedure records what
// it gets in g_seen. A test then injects input, posts messages or advances the clock, and takes
// messages with PeekMessageA, GetMessageA or drain. Messages sent straight to the procedure, such
// as WM_CREATE, show up only in g_seen, while taken messages can also be checked as MSG values.
// Because g_seen is shared, tests clear it just before the step they want to observe.
struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Seen> g_seen;
// Answer to WM_CREATE; -1 makes CreateWindowExA give up and return null.
LRESULT g_createResult = 0;
// When false, WM_PAINT returns without reaching DefWindowProcA, so the window stays invalid and
// the paint stays pending.
bool g_paintValidates = true;

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  g_seen.push_back({hwnd, msg, wParam, lParam});
  switch (msg) {
    case WM_CREATE: return g_createResult;
    // The 5 is an arbitrary mark: finding it in the wParam of WM_QUIT proves that the quit came
    // from here and not from elsewhere.
    case WM_DESTROY: PostQuitMessage(5); return 0;
    case WM_PAINT:
      if (g_paintValidates) return DefWindowProcA(hwnd, msg, wParam, lParam);
      return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

std::vector<UINT> messagesSeen() {
  std::vector<UINT> out;
  for (auto& s : g_seen) out.push_back(s.msg);
  return out;
}

// Looks only at what has been recorded since g_seen was last cleared.
bool saw(UINT msg) {
  for (auto& s : g_seen) {
    if (s.msg == msg) return true;
  }
  return false;
}

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first because the class registered below must belong to the fresh platform
    // state.
    plat::testing::resetPlatform(1000);
    g_seen.clear();
    g_createResult = 0;
    g_paintValidates = true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "TestClass";
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its class.
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  HWND makeWindow(bool show = true) {
    HWND h = CreateWindowExA(0, "TestClass", "Test", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    if (show && h) {
      ShowWindow(h, SW_SHOW);
      // UpdateWindow has the first paint handled here, while g_paintValidates is still true. Tests
      // that want a pending paint therefore set the flag to false only after makeWindow.
      UpdateWindow(h);
    }
    // Drops the creation, activation and first paint messages, so a test sees only what it causes
    // itself.
    g_seen.clear();
    return h;
  }
  // Takes messages until the queue is empty; returns what was taken.
  std::vector<MSG> drain(HWND filter = nullptr) {
    std::vector<MSG> out;
    MSG m;
    while (PeekMessageA(&m, filter, 0, 0, PM_REMOVE)) {
      out.push_back(m);
      // WM_QUIT is kept in the result but never dispatched, and whatever is still queued behind it
      // stays there.
      if (m.message == WM_QUIT) break;
      // Translation can add a WM_CHAR to the queue, which a later turn of this loop then takes.
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    return out;
  }
};

TEST_F(QueueTest, CreationSendsCreateAndFailsWhenCreateSaysSo) {
  HWND h = CreateWindowExA(0, "TestClass", "A", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(messagesSeen(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
  g_createResult = -1;
  g_seen.clear();
  EXPECT_EQ(CreateWindowExA(0, "TestClass", "B", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  // The window that refused creation is still torn down through its procedure, although the caller
  // gets only null.
  EXPECT_TRUE(saw(WM_DESTROY));
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "C", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(RegisterClassA(nullptr), 0);
}

TEST_F(QueueTest, ShowingTheFirstWindowActivatesTheProgram) {
  HWND h = CreateWindowExA(0, "TestClass", "A", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  g_seen.clear();
  ShowWindow(h, SW_SHOW);
  std::vector<UINT> seen = messagesSeen();
  auto app = std::find(seen.begin(), seen.end(), WM_ACTIVATEAPP);
  auto act = std::find(seen.begin(), seen.end(), WM_ACTIVATE);
  ASSERT_NE(app, seen.end());
  ASSERT_NE(act, seen.end());
  // Both iterators point into the same vector, so the smaller one is the message that arrived
  // earlier.
  EXPECT_LT(app, act);  // the program is activated before its window
  for (auto& s : g_seen) {
    if (s.msg == WM_ACTIVATEAPP) {
      EXPECT_EQ(s.wParam, 1u);
    }
    if (s.msg == WM_ACTIVATE) {
      EXPECT_EQ(LOWORD(s.wParam), WA_ACTIVE);
    }
  }
  EXPECT_EQ(GetForegroundWindow(), h);
}

TEST_F(QueueTest, PostedMessagesComeInOrderAndPeekCanLeaveThem) {
  HWND h = makeWindow();
  PostMessageA(h, WM_USER + 1, 1, 0);
  PostMessageA(h, WM_USER + 2, 2, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);  // still there
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  // The range from WM_USER + 2 to WM_USER + 2 lets only that message through. The empty queue
  // afterwards shows that each message was removed exactly once.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, RetrievalOrderIsPostedQuitInputPaintTimer) {
  HWND h = makeWindow();
  g_paintValidates = false;
  SetTimer(h, 7, 10, nullptr);
  // 20000 us is 20 ms, past the 10 ms period, so the timer is already due before anything else is
  // queued. The sources are then made ready in roughly the reverse of the expected order, so
  // arrival order cannot explain the result.
  plat::clock::advanceUs(20000);
  InvalidateRect(h, nullptr, TRUE);
  plat::input::keyEvent('A', true);
  PostQuitMessage(3);
  PostMessageA(h, WM_USER, 0, 0);
  std::vector<UINT> order;
  MSG m;
  // Five messages are expected; the sixth turn would expose an extra one. The loop runs on past
  // WM_QUIT on purpose, since input, paint and timer come after it.
  for (int i = 0; i < 6 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
    order.push_back(m.message);
    // Nothing is dispatched here, so the window must be validated by hand. Otherwise WM_PAINT
    // would come again each turn and the timer would never get its place.
    if (m.message == WM_PAINT) ValidateRect(h, nullptr);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_QUIT, WM_KEYDOWN, WM_PAINT, WM_TIMER}));
}

TEST_F(QueueTest, GetMessageReturnsZeroForQuitWithItsCode) {
  HWND h = makeWindow();
  PostMessageA(h, WM_CLOSE, 0, 0);
  MSG m;
  int dispatched = 0;
  // The posted WM_CLOSE goes to the default procedure, which destroys the window; WM_DESTROY then
  // posts the quit, and GetMessageA returns zero on it.
  while (GetMessageA(&m, nullptr, 0, 0)) {
    DispatchMessageA(&m);
    ++dispatched;
  }
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 5u);  // from the window's WM_DESTROY
  EXPECT_GE(dispatched, 1);
}

TEST_F(QueueTest, CloseToTheDefaultProcedureDestroysTheWindow) {
  HWND h = makeWindow();
  // Sent, not posted: the procedure has finished by the time the call returns, so the window is
  // already gone without any message loop.
  SendMessageA(h, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_TRUE(saw(WM_DESTROY));
  EXPECT_TRUE(saw(WM_NCDESTROY));
}

TEST_F(QueueTest, AltF4ThroughTheDefaultProcedureCloses) {
  HWND h = makeWindow();
  plat::input::keyEvent(VK_MENU, true);
  plat::input::keyEvent(VK_F4, true);
  auto taken = drain();
  bool sys = false;
  // Bit 29 of lParam is the context bit, set while Alt is held.
  for (auto& m : taken) sys = sys || (m.message == WM_SYSKEYDOWN && m.wParam == VK_F4 && (m.lParam & (1 << 29)));
  EXPECT_TRUE(sys);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(QueueTest, PaintRepeatsUntilTheWindowIsValidated) {
  HWND h = makeWindow();
  g_paintValidates = false;
  InvalidateRect(h, nullptr, FALSE);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  // Taking WM_PAINT with PM_REMOVE does not use it up; it comes back for as long as the window has
  // an invalid area.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  ValidateRect(h, nullptr);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, KeysCarryTheirBitsAndTranslateToCharacters) {
  HWND h = makeWindow();
  (void)h;
  plat::input::keyEvent('A', true);
  plat::input::keyEvent('A', true);  // auto-repeat
  plat::input::keyEvent('A', false);
  auto taken = drain();
  std::vector<std::pair<UINT, uint32_t>> keys;
  std::vector<WPARAM> chars;
  for (auto& m : taken) {
    // Cutting lParam to 32 unsigned bits leaves only bits 30 (key was down before) and 31 (key is
    // going up) after a shift by 30. A release has both set, which gives 3. The low 16 bits hold
    // the repeat count.
    if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) keys.push_back({m.message, uint32_t(m.lParam)});
    if (m.message == WM_CHAR) chars.push_back(m.wParam);
  }
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].second & 0xFFFF, 1u);
  EXPECT_EQ(keys[0].second >> 30, 0u);          // was up, going down
  EXPECT_EQ((keys[1].second >> 30) & 1, 1u);    // repeat: was already down
  EXPECT_EQ(keys[2].second >> 30, 3u);          // up: previous down, transition
  // Each press gives a character, the auto-repeat included, and the release gives none. They are
  // lower case because Shift is not held.
  EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 'a'}));
  EXPECT_EQ(GetAsyncKeyState('A') & 0x8000, 0);
}

TEST_F(QueueTest, AltMakesSystemKeysWithTheContextBit) {
  makeWindow();
  plat::input::keyEvent(VK_MENU, true);
  plat::input::keyEvent(VK_F2, true);
  plat::input::keyEvent(VK_F2, false);
  plat::input::keyEvent(VK_MENU, false);
  // F10 is a system key even without Alt. It is pressed after Alt has been released, so its
  // context bit must be clear.
  plat::input::keyEvent(VK_F10, true);
  auto taken = drain();
  std::vector<std::pair<UINT, WPARAM>> keys;
  for (auto& m : taken) {
    // WM_CHAR lies between WM_KEYDOWN and WM_SYSKEYUP in number, so the range test has to leave it
    // out by name.
    if (m.message >= WM_KEYDOWN && m.message <= WM_SYSKEYUP && m.message != WM_CHAR) keys.push_back({m.message, m.wParam});
    if (m.message == WM_SYSKEYDOWN && m.wParam == VK_F2) {
      EXPECT_TRUE(m.lParam & (1 << 29));
    }
    if (m.message == WM_SYSKEYDOWN && m.wParam == VK_F10) {
      EXPECT_FALSE(m.lParam & (1 << 29));
    }
  }
  std::vector<std::pair<UINT, WPARAM>> expected = {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_F2},
                                                   {WM_SYSKEYUP, VK_F2},     {WM_SYSKEYUP, VK_MENU},
                                                   {WM_SYSKEYDOWN, VK_F10}};
  EXPECT_EQ(keys, expected);
}

TEST_F(QueueTest, FocusLossReleasesHeldKeysAndDeactivates) {
  makeWindow();
  plat::input::keyEvent('W', true);
  plat::input::keyEvent(VK_LEFT, true, true);
  drain();
  g_seen.clear();
  plat::input::focusEvent(false);
  auto taken = drain();
  int ups = 0;
  // The two releases are for W and the left arrow, which were still held when the focus went.
  for (auto& m : taken) ups += m.message == WM_KEYUP;
  EXPECT_EQ(ups, 2);
  // The top bit of the returned SHORT means "down", so a key that is up reads as zero or more.
  EXPECT_TRUE(GetAsyncKeyState('W') >= 0);
  bool deactivatedApp = false;
  for (auto& s : g_seen) deactivatedApp = deactivatedApp || (s.msg == WM_ACTIVATEAPP && s.wParam == 0);
  EXPECT_TRUE(deactivatedApp);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  g_seen.clear();
  plat::input::focusEvent(true);
  bool reactivated = false;
  // No message is taken between focusEvent and this check, so the activation must have been sent
  // directly to the procedure.
  for (auto& s : g_seen) reactivated = reactivated || (s.msg == WM_ACTIVATEAPP && s.wParam == 1);
  EXPECT_TRUE(reactivated);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);  // a full-screen program redraws on its return
}

TEST_F(QueueTest, TimersFireWhenDueOnceAndRearm) {
  HWND h = makeWindow();
  ASSERT_EQ(SetTimer(h, 1, 100, nullptr), 1u);
  MSG m;
  // 99 ms of a 100 ms period: one millisecond short, so nothing may fire yet.
  plat::clock::advanceUs(99000);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  plat::clock::advanceUs(1000);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, 1u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // one message per period, not a backlog
  // 350 ms covers three whole periods, yet only one message may come.
  plat::clock::advanceUs(350000);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(KillTimer(h, 1));
  plat::clock::advanceUs(500000);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  // The second KillTimer fails because the first has already removed the timer.
  EXPECT_FALSE(KillTimer(h, 1));
}

TEST_F(QueueTest, GetMessageWaitsOnTheVirtualClockForATimer) {
  HWND h = makeWindow();
  SetTimer(h, 3, 5000, nullptr);
  uint64_t before = plat::clock::peekUs();
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
  // The test never advances the clock itself, so GetMessageA has to move it over the 5000 ms,
  // which is 5000000 us.
  EXPECT_GE(plat::clock::peekUs() - before, 5000000u);
}

TEST_F(QueueTest, GetMessageWithNothingToWaitForClosesTheProgram) {
  makeWindow();
  MSG m;
  // Bounds the loop: if no quit ever came, the test would fail on its last message instead of
  // running on.
  int turns = 0;
  while (GetMessageA(&m, nullptr, 0, 0) && turns++ < 100) DispatchMessageA(&m);
  EXPECT_EQ(m.message, WM_QUIT);
}

TEST_F(QueueTest, FrameLimitPostsCloseAfterThatManyIdleTurns) {
  HWND h = makeWindow();
  plat::settings().frames = 3;
  MSG m;
  int idle = 0;
  while (IsWindow(h) && idle < 10) {
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageA(&m);
    } else {
      ++idle;
    }
  }
  EXPECT_FALSE(IsWindow(h));
  // The third empty peek uses up the limit. The next peek then finds the close message, and
  // dispatching it destroys the window before idle can reach 4.
  EXPECT_EQ(idle, 3);
}

TEST_F(QueueTest, AcceleratorsTurnKeysIntoCommandsWithExactModifiers) {
  static const ACCEL table[] = {
      {FVIRTKEY, VK_F3, 40002}, {FVIRTKEY | FALT, VK_F4, 40003}, {FVIRTKEY | FALT, VK_F1, 40005}};
  RegisterAcceleratorResource(nullptr, MAKEINTRESOURCEA(103), table, 3);
  HACCEL acc = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(103));
  ASSERT_NE(acc, nullptr);
  EXPECT_EQ(LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(104)), nullptr);
  HWND h = makeWindow();
  // Presses the keys in order and releases them in the same order, so a modifier must be listed
  // first. Returns the command ids that reached the window.
  auto press = [&](std::initializer_list<int> keys) {
    for (int k : keys) plat::input::keyEvent(k, true);
    for (int k : keys) plat::input::keyEvent(k, false);
    std::vector<WPARAM> commands;
    MSG m;
    g_seen.clear();
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      // A key taken by the accelerator table must be neither translated nor dispatched, or the
      // window would handle it a second time.
      if (!TranslateAcceleratorA(h, acc, &m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
    }
    for (auto& s : g_seen) {
      if (s.msg == WM_COMMAND) commands.push_back(LOWORD(s.wParam));
    }
    return commands;
  };
  EXPECT_EQ(press({VK_F3}), (std::vector<WPARAM>{40002}));
  EXPECT_EQ(press({VK_MENU, VK_F1}), (std::vector<WPARAM>{40005}));
  EXPECT_EQ(press({VK_F1}), (std::vector<WPARAM>{}));
  EXPECT_EQ(press({VK_MENU, VK_F3}), (std::vector<WPARAM>{}));  // Alt+F3 is not F3
  EXPECT_EQ(press({VK_MENU, VK_F4}), (std::vector<WPARAM>{40003}));
  EXPECT_TRUE(IsWindow(h));  // the accelerator took Alt+F4 before the default procedure
}

TEST_F(QueueTest, MouseMovesAreMergedAndAnnounceTheCursor) {
  HWND h = makeWindow();
  plat::input::mouseMove(10, 20);
  plat::input::mouseMove(30, 40);
  plat::input::mouseButton(0, true);
  auto taken = drain();
  ASSERT_GE(taken.size(), 2u);
  EXPECT_EQ(taken[0].message, WM_MOUSEMOVE);
  // Only the latest position, (30, 40), is left of the two moves.
  EXPECT_EQ(GET_X_LPARAM(taken[0].lParam), 30);
  EXPECT_EQ(GET_Y_LPARAM(taken[0].lParam), 40);
  EXPECT_EQ(taken[1].message, WM_LBUTTONDOWN);
  EXPECT_TRUE(saw(WM_SETCURSOR));
  EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
  // Moving the cursor from the program gives a move to exactly that place.
  SetCursorPos(320, 240);
  taken = drain();
  ASSERT_EQ(taken.size(), 1u);
  POINT c{0, 0};
  ClientToScreen(h, &c);
  // SetCursorPos takes screen coordinates while the message carries client ones, so the client
  // origin is subtracted.
  EXPECT_EQ(GET_X_LPARAM(taken[0].lParam), 320 - c.x);
}

// A scripted move is the way of the player's hand: the first puts the pointer where it
// says; after the program has moved the pointer itself (a game re-centring it), the next
// moves it as far as the hand went, from where it now is.
TEST_F(QueueTest, ScriptedMovesTakeThePointerAsFarAsTheHandWent) {
  HWND h = makeWindow();
  // Empties the queue and returns the last move in client coordinates, or (-1, -1) if there was
  // none.
  auto lastMove = [&] {
    POINT p{-1, -1};
    for (const MSG& m : drain()) {
      if (m.message == WM_MOUSEMOVE) p = POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    }
    return p;
  };
  plat::input::handMove(100, 100);
  POINT p = lastMove();
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 100);
  plat::input::handMove(130, 90);
  p = lastMove();
  EXPECT_EQ(p.x, 130);
  EXPECT_EQ(p.y, 90);
  POINT centre{50, 50};
  ClientToScreen(h, &centre);
  SetCursorPos(centre.x, centre.y);
  // Discards the move that SetCursorPos caused, so the next check sees only the hand's.
  lastMove();
  plat::input::handMove(140, 70);
  p = lastMove();
  // The hand went from (130, 90) to (140, 70), which is +10 and -20. Added to the pointer's place
  // at (50, 50), that gives (60, 30).
  EXPECT_EQ(p.x, 60);
  EXPECT_EQ(p.y, 30);
}

// A clocked source that posts a notice once the clock passes 50 ms (a movie's end).
HWND g_noticeWindow = nullptr;
bool g_noticePosted = false;
void postNoticeWhenDue() {
  if (!g_noticePosted && plat::clock::peekUs() >= 51000 + 1000000ull) {
    // Set before posting, so the notice goes out only once however often this is called.
    g_noticePosted = true;
    PostMessageA(g_noticeWindow, WM_USER + 9, 0, 0);
  }
}
// Must use the same threshold as postNoticeWhenDue. Once the notice is out, UINT64_MAX stands for
// a time that never comes.
uint64_t noticeDue() { return g_noticePosted ? UINT64_MAX : 51000 + 1000000ull; }

TEST_F(QueueTest, ATimerThatIsAlwaysDueDoesNotKeepOutTheHostsNotices) {
  // The loop takes a timer every 5 ms and spends longer than that on each: a timer is
  // always due, yet the notice of the clocked source and the scripted input arrive.
  HWND h = makeWindow();
  g_noticeWindow = h;
  // SetUp does not touch this flag, so the test clears it before adding the source.
  g_noticePosted = false;
  plat::backend::addClockedSource(postNoticeWhenDue, noticeDue);
  SetTimer(h, 3, 5, nullptr);
  bool notice = false;
  MSG m;
  // If the timer starved the notice, the loop would end after 200 messages and the check below
  // would fail.
  for (int i = 0; i < 200 && !notice; ++i) {
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    notice = m.message == WM_USER + 9;
    // 33 ms per timer message against a period of 5 ms: the next one is due again at once.
    if (m.message == WM_TIMER) plat::clock::advanceUs(33000);
  }
  EXPECT_TRUE(notice);
  KillTimer(h, 3);
}

TEST_F(QueueTest, DestroyedWindowsStopBeingWindowsAndLoseTheirMessages) {
  HWND h = makeWindow();
  PostMessageA(h, WM_USER, 0, 0);
  SetTimer(h, 1, 1, nullptr);
  DestroyWindow(h);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(PostMessageA(h, WM_USER, 0, 0));
  // 10 ms is well past the 1 ms timer, which must not fire for a destroyed window.
  plat::clock::advanceUs(10000);
  auto taken = drain();
  // The quit posted on WM_DESTROY belongs to the program, not to the window, so it may remain.
  for (auto& m : taken) EXPECT_EQ(m.message, WM_QUIT);
}

TEST_F(QueueTest, WindowTextClassAndRectangles) {
  HWND h = CreateWindowExA(0, "TestClass", "Title", WS_CAPTION | WS_SYSMENU, 100, 50, 300, 200, nullptr, nullptr,
                           nullptr, nullptr);
  char buf[8];
  EXPECT_EQ(GetWindowTextA(h, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "Title");
  // A size of 3 leaves room for two characters and the terminator; the result counts only the
  // characters.
  EXPECT_EQ(GetWindowTextA(h, buf, 3), 2);
  EXPECT_STREQ(buf, "Ti");
  EXPECT_EQ(FindWindowA("testclass", "Title"), h);  // class names match whatever their case
  EXPECT_EQ(FindWindowA("TestClass", "title"), nullptr);
  RECT r{0, 0, 320, 240};
  AdjustWindowRect(&r, WS_CAPTION | WS_SYSMENU, TRUE);
  // The client area wanted is 320 wide and a frame is added on both sides. The height also gains
  // the caption and, because the last argument is TRUE, a menu bar.
  EXPECT_EQ(r.right - r.left, 320 + 2 * GetSystemMetrics(SM_CXDLGFRAME));
  EXPECT_EQ(r.bottom - r.top,
            240 + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU));
  RECT client;
  GetClientRect(h, &client);
  // Here the size given at creation is the outer one, so the client area is smaller by both
  // frames.
  EXPECT_EQ(client.right, 300 - 2 * GetSystemMetrics(SM_CXDLGFRAME));
  POINT p{0, 0};
  ClientToScreen(h, &p);
  EXPECT_EQ(p.x, 100 + GetSystemMetrics(SM_CXDLGFRAME));
  // This window has no menu, so only the top frame and the caption lie above the client area.
  EXPECT_EQ(p.y, 50 + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION));
}

}  // namespace
