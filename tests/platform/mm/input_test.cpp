// The mouse and keyboard state the programs read between messages: a cursor kept
// inside its clip rectangle (also for moves from the host), the asynchronous key
// state by virtual-key code, and a cursor that shows only with a shape.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/backend.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"

using namespace plat::win;

namespace {

// A headless backend that records what it is told about the cursor.
class CursorRecorder final : public plat::backend::Backend {
 public:
  plat::BackendKind kind() const override { return plat::BackendKind::Headless; }
  void pump() override {}
  void wait(uint32_t ms) override { plat::clock::advanceUs(uint64_t(ms) * 1000); }
  int messageBox(HWND, const std::string&, const std::string&, unsigned, int answer) override { return answer; }
  void cursorVisibility(bool visible) override { shown->push_back(visible); }
  std::vector<bool>* shown = nullptr;
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform(0);
    auto* recorder = new CursorRecorder;
    recorder->shown = &shown;
    plat::backend::install(recorder);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "InputTest";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "InputTest", "Input", WS_POPUP, 100, 50, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    drain();
  }
  void TearDown() override { plat::testing::resetPlatform(0); }

  std::vector<MSG> drain() {
    std::vector<MSG> out;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      out.push_back(m);
      DispatchMessageA(&m);
    }
    return out;
  }
  // The client position of the last mouse move taken from the queue.
  POINT lastMove() {
    POINT p{-1, -1};
    for (const MSG& m : drain()) {
      if (m.message == WM_MOUSEMOVE) p = POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    }
    return p;
  }

  HWND window = nullptr;
  std::vector<bool> shown;
};

TEST_F(InputTest, TheCursorStaysInsideItsClipRectangle) {
  RECT client{100, 50, 740, 530};  // the client area in screen coordinates
  ASSERT_TRUE(ClipCursor(&client));
  struct {
    int x, y;          // a host move, in client coordinates
    int wantX, wantY;  // where the cursor is
  } const moves[] = {{10, 20, 10, 20}, {-30, 20, 0, 20}, {700, 500, 639, 479}, {639, -1, 639, 0}};
  for (auto& m : moves) {
    plat::input::mouseMove(m.x, m.y);
    POINT got = lastMove();
    EXPECT_EQ(got.x, m.wantX) << m.x << "," << m.y;
    EXPECT_EQ(got.y, m.wantY) << m.x << "," << m.y;
    POINT screen{};
    GetCursorPos(&screen);
    EXPECT_EQ(screen.x, m.wantX + 100);
    EXPECT_EQ(screen.y, m.wantY + 50);
  }
  SetCursorPos(5, 5000);
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 529);
  EXPECT_EQ(lastMove().y, 479);
  // A smaller rectangle brings the cursor inside at once.
  RECT corner{100, 50, 120, 60};
  ClipCursor(&corner);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 59);
  RECT got{};
  GetClipCursor(&got);
  EXPECT_EQ(got.right, 120);
  // Freed, it goes anywhere again.
  ClipCursor(nullptr);
  plat::input::mouseMove(700, 500);
  EXPECT_EQ(lastMove().x, 700);
}

TEST_F(InputTest, KeyStateByVirtualKeyCode) {
  plat::input::keyEvent('A', true);
  drain();
  // Held, and pressed since the last look: both bits, then only the held one.
  EXPECT_EQ(static_cast<uint16_t>(GetAsyncKeyState('A')), 0x8001);
  EXPECT_EQ(static_cast<uint16_t>(GetAsyncKeyState('A')), 0x8000);
  // Codes outside the key range name no key, even when their low byte is a held one.
  EXPECT_EQ(GetAsyncKeyState('A' + 0x100), 0);
  EXPECT_EQ(GetAsyncKeyState(-1), 0);
  EXPECT_EQ(GetAsyncKeyState(0), 0);
  EXPECT_EQ(GetKeyState('A' + 0x100), 0);
  // A press and release between two looks still shows as pressed since.
  plat::input::keyEvent('B', true);
  plat::input::keyEvent('B', false);
  EXPECT_EQ(GetAsyncKeyState('B'), 1);
  EXPECT_EQ(GetAsyncKeyState('B'), 0);
  // Alt and F10 held together, as a program tests them.
  plat::input::keyEvent(VK_LMENU, true);
  plat::input::keyEvent(VK_F10, true);
  EXPECT_LT(GetAsyncKeyState(VK_MENU), 0);
  EXPECT_LT(GetAsyncKeyState(VK_F10), 0);
  plat::input::keyEvent(VK_LMENU, false);
  EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);
}

TEST_F(InputTest, TheCursorShowsWithANonNegativeCountAndAShape) {
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
  shown.clear();
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  // No shape takes the cursor off the screen; the shape given back brings it back.
  HCURSOR previous = SetCursor(nullptr);
  EXPECT_EQ(previous, arrow);
  EXPECT_EQ(SetCursor(previous), nullptr);
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
  shown.clear();
  // While the count hides it, a shape changes nothing that shows.
  ShowCursor(FALSE);
  SetCursor(nullptr);
  SetCursor(arrow);
  ShowCursor(TRUE);
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

}  // namespace
