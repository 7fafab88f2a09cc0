// Keyboard, joysticks and pads: key tables into the keyboard pad words, the
// device choice and the injected requests of the poll, scripted joysticks, and
// the pad-state records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/machine/workram_map.h"
#include "arena/app/app.h"
#include "arena/app/commands.h"
#include "arena/shell/input.h"
#include "arena/shell/settings.h"
#include "platform/mm/testing.h"
#include "platform/win/testing.h"
#include "platform/win/types.h"
#include "tests/arena/support/arena_testing.h"

namespace arena {
namespace {

using namespace plat::win;
namespace mmt = plat::mm::testing;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    testing::resetArena();
    mmt::resetJoysticks();
    Cfg_DefaultKeys(1);
    Cfg_DefaultKeys(2);
    for (auto& masks : JoyButtonMasks) {
      masks[0] = 0x0400;
      masks[1] = 0x0100;
      masks[2] = 0x0200;
      masks[3] = 0x0800;
    }
    GameSettings.Player1 = 0;
    GameSettings.Player2 = 1;
  }
  void TearDown() override { mmt::resetJoysticks(); }

  // Key events: "+K" down, "-K" up, K a virtual key.
  void keys(const std::vector<std::pair<char, int>>& events) {
    for (const auto& [kind, key] : events) {
      if (kind == '+') {
        Key_KeyDown(key);
      } else {
        Key_KeyUp(key);
      }
    }
  }
  // Joysticks 1 and 2 with the given button counts (0 = not connected), detected.
  void joysticks(int buttons1, int buttons2) {
    mmt::resetJoysticks();
    if (buttons1) mmt::connectJoystick(0, buttons1);
    if (buttons2) mmt::connectJoystick(1, buttons2);
    Joy_Detect();
  }

  testing::CallRecorder recorder_;
};

// --- Key tables ---------------------------------------------------------------------------------

TEST_F(InputTest, KeysPressAndReleaseControls) {
  struct Case {
    const char* name;
    std::vector<std::pair<char, int>> events;
    uint16_t word1, word2;
  } cases[] = {
      {"W holds Up on KeyBoard1", {{'+', 'W'}}, 0xEFFF, 0xFFFF},
      {"Down while Up is held lets Up go", {{'+', 'W'}, {'+', 'S'}}, 0xDFFF, 0xFFFF},
      {"releasing Down then leaves both free", {{'+', 'W'}, {'+', 'S'}, {'-', 'S'}}, 0xFFFF, 0xFFFF},
      {"Left and Right", {{'+', 'A'}, {'+', 'D'}}, 0x7FFF, 0xFFFF},
      {"Right then Left", {{'+', 'D'}, {'+', 'A'}}, 0xBFFF, 0xFFFF},
      {"buttons V G H T Y U Z", {{'+', 'V'}, {'+', 'G'}, {'+', 'H'}, {'+', 'T'}, {'+', 'Y'}, {'+', 'U'}, {'+', 'Z'}},
       0xF08F, 0xFFFF},
      {"one button up again", {{'+', 'V'}, {'+', 'G'}, {'-', 'V'}}, 0xFEFF, 0xFFFF},
      // Tab is L and R of both sets: the first control, L, on both words.
      {"Tab holds L on both words, never R", {{'+', VK_TAB}}, 0xFFF7, 0xFFF7},
      {"releasing Tab frees L", {{'+', VK_TAB}, {'-', VK_TAB}}, 0xFFFF, 0xFFFF},
      {"KeyBoard2 arrows and Return", {{'+', VK_UP}, {'+', VK_RETURN}}, 0xFFFF, 0xE7FF},
      {"a key in no table", {{'+', 'Q'}, {'+', VK_F2}}, 0xFFFF, 0xFFFF},
      {"a key up without its key down", {{'-', 'V'}}, 0xFFFF, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyboardPadWords[0] = KeyboardPadWords[1] = 0xFFFF;
    keys(c.events);
    EXPECT_EQ(KeyboardPadWords[0], c.word1);
    EXPECT_EQ(KeyboardPadWords[1], c.word2);
  }
}

TEST_F(InputTest, TheFirstControlOfAKeyActs) {
  // A key bound to Start and B acts on Start only; a key in both sets on both.
  KeyTable[0][10] = 'K';
  KeyTable[0][5] = 'K';
  KeyTable[1][0] = 'K';
  Key_KeyDown('K');
  EXPECT_EQ(KeyboardPadWords[0], 0xFFFF & ~kPadB);  // B comes before Start in the table
  EXPECT_EQ(KeyboardPadWords[1], 0xFFFF & ~kPadUp);
  Key_KeyUp('K');
  EXPECT_EQ(KeyboardPadWords[0], 0xFFFF);
  EXPECT_EQ(KeyboardPadWords[1], 0xFFFF);
}

TEST_F(InputTest, LifeKeysOnlyWithTheFpsDisplay) {
  constexpr uint32_t kP1 = 0x91B84, kP2 = 0x93BE0;
  SetRam32(wram::kHandleRow18, Addr(RamPtr(kP1)));
  SetRam32(wram::kHandleRow19, Addr(RamPtr(kP2)));
  SetRam32(0x9ED8C, 200);
  SetRam32(0x9ED90, 160);
  KeyTable[0][4] = '1';  // the life keys still reach the key tables
  struct Case {
    uint8_t displayFps;
    int key;
    int32_t life1, life2;
  } cases[] = {{1, '1', 1, 50}, {1, '2', 50, 1}, {1, '3', 200, 50}, {1, '4', 50, 160},
               {0, '1', 50, 50}, {0, '3', 50, 50}, {1, '5', 50, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    GameSettings.DisplayFPS = c.displayFps;
    SetRam32(kP1 + 1260, 50);
    SetRam32(kP2 + 1260, 50);
    KeyboardPadWords[0] = 0xFFFF;
    Key_KeyDown(c.key);
    EXPECT_EQ(RamS32(kP1 + 1260), c.life1);
    EXPECT_EQ(RamS32(kP2 + 1260), c.life2);
    EXPECT_EQ(KeyboardPadWords[0], c.key == '1' ? 0xFBFF : 0xFFFF);
  }
  // Before the task list has made the fighter records there is nothing to change.
  GameSettings.DisplayFPS = 1;
  SetRam32(wram::kHandleRow18, 0);
  SetRam32(wram::kHandleRow19, 0);
  Key_KeyDown('1');
  Key_KeyDown('4');
  EXPECT_EQ(RamS32(kP2 + 1260), 50);
}

TEST_F(InputTest, F3PressesStartOfThePausingPlayerForOneFrame) {
  struct Case {
    uint32_t mode, sub;
    uint8_t pausedBy, side;
    uint8_t request;
  } cases[] = {
      {11, 7, 0, 0, 1}, {11, 7, 0, 1, 2}, {11, 7, 2, 0, 2}, {11, 7, 1, 1, 1},
      {11, 6, 0, 0, 0}, {11, 8, 0, 0, 0}, {13, 7, 0, 0, 0}, {7, 7, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.sub));
    GameSettings.StartRequest = 0;
    SetRam32(wram::kMainMode, c.mode);
    SetRam32(wram::kSubMode, c.sub);
    SetRam8(0x9EA98, c.pausedBy);
    SetRam8(0x9EEA5, c.side);
    Key_KeyDown(VK_F3);
    EXPECT_EQ(GameSettings.StartRequest, c.request);
  }
  // The next poll presses that Start; the one after reads the keyboard again.
  GameSettings.StartRequest = 2;
  KeyboardPadWords[1] = 0xFFFE;
  ConsolePadWords.port[0].pad = 0x1234;
  Key_PollDevices();
  EXPECT_EQ(ConsolePadWords.port[1].pad, 0xF7FF);
  EXPECT_EQ(ConsolePadWords.port[0].pad, 0x1234);  // the request stands in for both devices
  EXPECT_EQ(GameSettings.StartRequest, 0);
  Key_PollDevices();
  EXPECT_EQ(ConsolePadWords.port[1].pad, 0xFFFE);
  EXPECT_EQ(ConsolePadWords.port[0].pad, 0xFFFF);
}

// --- Devices -------------------------------------------------------------------------------------

TEST_F(InputTest, EachPlayerReadsTheChosenDevice) {
  struct Case {
    const char* name;
    int buttons1, buttons2;
    uint8_t device1, device2;
    uint16_t word1, word2;  // 0xFFFF from an unused pad word start
  } cases[] = {
      {"keyboards", 0, 0, 0, 1, 0xFFF1, 0xFFF2},
      // Without the joystick of the player's number, the keyboard set of that number.
      {"no joysticks: every player on the own set", 0, 0, 1, 0, 0xFFF1, 0xFFF2},
      {"both on KeyBoard1", 4, 4, 0, 0, 0xFFF1, 0xFFF1},
      {"swapped keyboards", 4, 4, 1, 0, 0xFFF2, 0xFFF1},
      {"joystick 1 for player 1", 4, 0, 2, 1, 0xFBFF, 0xFFF2},
      {"joystick 2 for player 2", 4, 4, 0, 3, 0xFFF1, 0xF7FF},
      {"player 1 on joystick 2 with joystick 1 present", 4, 4, 3, 1, 0xF7FF, 0xFFF2},
      {"player 1 on joystick 2 without joystick 1", 0, 4, 3, 1, 0xFFF1, 0xFFF2},
      {"player 2 on joystick 1 without joystick 2", 4, 0, 0, 2, 0xFFF1, 0xFFF2},
      {"an unknown device leaves the word", 4, 4, 7, 9, 0x5555, 0x5555},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    joysticks(c.buttons1, c.buttons2);
    if (c.buttons1) mmt::setJoystick(0, 0x8000, 0x8000, plat::mm::JOY_BUTTON1);  // A
    if (c.buttons2) mmt::setJoystick(1, 0x8000, 0x8000, plat::mm::JOY_BUTTON3);  // Start
    KeyboardPadWords[0] = 0xFFF1;
    KeyboardPadWords[1] = 0xFFF2;
    ConsolePadWords.port[0].pad = ConsolePadWords.port[1].pad = 0x5555;
    GameSettings.Player1 = c.device1;
    GameSettings.Player2 = c.device2;
    Key_PollDevices();
    EXPECT_EQ(ConsolePadWords.port[0].pad, c.word1);
    EXPECT_EQ(ConsolePadWords.port[1].pad, c.word2);
  }
}

TEST_F(InputTest, RequestsStandInForOneFrame) {
  KeyboardPadWords[0] = 0xFFFE;
  KeyboardPadWords[1] = 0xFFFD;
  // The reset chord on player 1 (before a start request, which waits).
  GameSettings.ResetRequest = 1;
  GameSettings.StartRequest = 2;
  Key_PollDevices();
  EXPECT_EQ(ConsolePadWords.port[0].pad, 0xF0FF);
  EXPECT_EQ(ConsolePadWords.port[1].pad, 0xFFFF);
  EXPECT_EQ(GameSettings.ResetRequest, 0);
  EXPECT_EQ(GameSettings.StartRequest, 2);
  Key_PollDevices();
  EXPECT_EQ(ConsolePadWords.port[1].pad, 0xF7FF);
  Key_PollDevices();
  EXPECT_EQ(ConsolePadWords.port[0].pad, 0xFFFE);
  EXPECT_EQ(ConsolePadWords.port[1].pad, 0xFFFD);
  // A start request for no player is dropped, and the devices are read that frame.
  GameSettings.StartRequest = 3;
  KeyboardPadWords[0] = 0xFFFB;
  Key_PollDevices();
  EXPECT_EQ(GameSettings.StartRequest, 0);
  EXPECT_EQ(ConsolePadWords.port[0].pad, 0xFFFB);
  // A soft reset takes the chord away.
  GameSettings.ResetRequest = 1;
  Key_PollDevices();
  GameSettings.ResetRequest = 1;
  Key_ClearReset();
  EXPECT_EQ(ConsolePadWords.port[0].pad, 0xFFFF);
  EXPECT_EQ(GameSettings.ResetRequest, 0);
}

TEST_F(InputTest, JoysticksNeedFourButtonsAndJoystickOneFirst) {
  struct Case {
    int buttons1, buttons2;
    uint32_t present1, present2;
  } cases[] = {{0, 0, 0, 0}, {4, 0, 1, 0}, {4, 4, 1, 1}, {12, 6, 1, 1},
               {3, 4, 0, 0}, {0, 4, 0, 0}, {4, 3, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.buttons1) + "," + std::to_string(c.buttons2));
    JoystickState[0].present = JoystickState[1].present = 1;
    joysticks(c.buttons1, c.buttons2);
    EXPECT_EQ(JoystickState[0].present, c.present1);
    EXPECT_EQ(JoystickState[1].present, c.present2);
  }
}

TEST_F(InputTest, JoystickAxesAndButtons) {
  joysticks(4, 0);
  struct Case {
    uint32_t x, y, buttons;
    uint16_t word;
  } cases[] = {
      {0x8000, 0x8000, 0, 0xFFFF},
      {0x4000, 0xC000, 0, 0xFFFF},  // exactly on the thresholds: nothing held
      {0x3FFF, 0x8000, 0, 0xBFFF},  // Left
      {0xC001, 0x8000, 0, 0x7FFF},  // Right
      {0x8000, 0x3FFF, 0, 0xEFFF},  // Up
      {0x8000, 0xC001, 0, 0xDFFF},  // Down
      {0, 0xFFFF, 0, 0x9FFF},       // Left and Down
      {0x8000, 0x8000, 0x1, 0xFBFF},  // button 1: Abutton (Guard, A)
      {0x8000, 0x8000, 0x2, 0xFEFF},  // button 2: Bbutton (Punch, B)
      {0x8000, 0x8000, 0x8, 0xFDFF},  // button 4: Cbutton (Kick, C)
      {0x8000, 0x8000, 0x4, 0xF7FF},  // button 3: Start
      {0x8000, 0x8000, 0xF, 0xF0FF},
      {0x8000, 0x8000, 0x10, 0xFFFF},  // button 5 carries nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.buttons));
    mmt::setJoystick(0, c.x, c.y, c.buttons);
    EXPECT_EQ(Joy_Read(0), c.word);
  }
  // Two buttons with one mask: the later in the order 1, 2, 4, 3 decides.
  JoyButtonMasks[0][0] = 0x0800;  // button 1: Start as well
  mmt::setJoystick(0, 0x8000, 0x8000, 0x1);
  EXPECT_EQ(Joy_Read(0), 0xFFFF);  // button 3, free, let it go again
  mmt::setJoystick(0, 0x8000, 0x8000, 0x4);
  EXPECT_EQ(Joy_Read(0), 0xF7FF);
  // A failed read keeps the last position and buttons.
  mmt::setJoystick(0, 0x0, 0x8000, 0x2);
  JoyButtonMasks[0][0] = 0x0400;
  const uint16_t last = Joy_Read(0);
  EXPECT_EQ(last, 0xBEFF);
  mmt::disconnectJoystick(0);
  EXPECT_EQ(Joy_Read(0), last);
}

TEST_F(InputTest, AJoystickNeverReadStandsCentred) {
  // Player 1 on joystick 2, which is absent while joystick 1 is present: the
  // record of joystick 2 was never filled and holds nothing.
  joysticks(4, 0);
  GameSettings.Player1 = 3;
  Key_PollDevices();
  EXPECT_EQ(ConsolePadWords.port[0].pad, 0xFFFF);
}

// --- Pad state ------------------------------------------------------------------------------------

TEST_F(InputTest, PadStateFollowsThePortsOncePerRefresh) {
  struct Step {
    uint16_t pad1, pad2;
    PadStateRecord state1, state2;
  } steps[] = {
      {0xFBFF, 0xFFFF, {0xFBFF, 0xFFFF, 0xFFFFFBFF, 0xFFFFFFFF}, {0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
      // A still held: no longer newly pressed.
      {0xFBFF, 0xEFFF, {0xFBFF, 0xFBFF, 0xFFFFFFFF, 0xFFFFFFFF}, {0xEFFF, 0xFFFF, 0xFFFFEFFF, 0xFFFFFFFF}},
      // A let go: newly released.
      {0xFFFF, 0xEFFF, {0xFFFF, 0xFBFF, 0xFFFFFFFF, 0xFFFFFBFF}, {0xEFFF, 0xEFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
      {0xFFFF, 0xFFFF, {0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {0xFFFF, 0xEFFF, 0xFFFFFFFF, 0xFFFFEFFF}},
  };
  for (const Step& s : steps) {
    ConsolePadWords.port[0].pad = s.pad1;
    ConsolePadWords.port[1].pad = s.pad2;
    Pad_Refresh();
    const PadStateRecord* want[2] = {&s.state1, &s.state2};
    for (int p = 0; p < 2; ++p) {
      SCOPED_TRACE(std::to_string(s.pad1) + " player " + std::to_string(p));
      EXPECT_EQ(PadState[p].current, want[p]->current);
      EXPECT_EQ(PadState[p].previous, want[p]->previous);
      EXPECT_EQ(PadState[p].pressed, want[p]->pressed);
      EXPECT_EQ(PadState[p].released, want[p]->released);
    }
  }
  // A refresh of the translated code (a scene change) in between makes the
  // previous word the current one.
  ConsolePadWords.port[0].pad = 0xFEFF;
  Pad_Refresh();
  Pad_UpdateAlias();
  EXPECT_EQ(PadState[0].previous, 0xFEFFu);
  EXPECT_EQ(PadState[0].pressed, 0xFFFFFFFFu);
}

TEST_F(InputTest, PortsWithoutAPadOrWithAnErrorReadMinusOne) {
  ConsolePadWords.port[0].pad = 0x1234;
  ConsolePadWords.port[1].pad = 0x4321;
  PortStatusBlock[1] = 0;
  ConsolePadWords.port[1].error = 1;
  Pad_Refresh();
  EXPECT_EQ(PadState[0].current, 0xFFFFFFFFu);
  EXPECT_EQ(PadState[1].current, 0xFFFFFFFFu);
  PortStatusBlock[1] = 1;
  ConsolePadWords.port[1].error = 0;
  Pad_Refresh();
  EXPECT_EQ(PadState[0].current, 0x1234u);
  EXPECT_EQ(PadState[0].previous, 0xFFFFFFFFu);
  EXPECT_EQ(PadState[1].current, 0x4321u);
}

TEST_F(InputTest, AnOverlayHoldFreezesThePadState) {
  SetRam32(wram::kMainMode, 11);
  SetRam32(wram::kSubMode, 7);
  ConsolePadWords.port[0].pad = 0xFBFF;
  Pad_Refresh();
  ASSERT_EQ(App_OverlayHold(), 1);
  ConsolePadWords.port[0].pad = 0xEFFF;
  Pad_Refresh();
  Pad_Refresh();
  EXPECT_EQ(PadState[0].current, 0xFBFFu);
  EXPECT_EQ(PadState[0].pressed, 0xFFFFFBFFu);
  // After the release the words go on from what the ports held meanwhile.
  KeyboardPadWords[0] = 0x0000;
  ASSERT_EQ(App_OverlayRelease(), 1);
  EXPECT_EQ(KeyboardPadWords[0], 0xFFFF);
  ConsolePadWords.port[0].pad = 0xFFFF;
  Pad_Refresh();
  EXPECT_EQ(PadState[0].current, 0xFFFFu);
  EXPECT_EQ(PadState[0].previous, 0xEFFFu);
}

}  // namespace
}  // namespace arena
