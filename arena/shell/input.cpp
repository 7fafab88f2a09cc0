#include "arena/shell/input.h"

#include <cstring>

#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/state.h"
#include "arena/shell/hooks.h"
#include "arena/shell/settings.h"

namespace arena {

using namespace plat::mm;

namespace {

// A position record as no read has filled it yet: centred, nothing held.
constexpr JOYINFOEX centredPosition() {
  JOYINFOEX p{};
  p.dwSize = sizeof p;
  p.dwFlags = JOY_RETURNALL;
  p.dwXpos = p.dwYpos = p.dwZpos = p.dwRpos = p.dwUpos = p.dwVpos = 0x8000;
  p.dwPOV = JOY_POVCENTERED;
  return p;
}

}  // namespace

uint32_t g_OverlayHold = 0;
JoystickRecord JoystickState[2] = {{0, centredPosition()}, {0, centredPosition()}};
PadWordPair g_PadWords[2] = {{0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF}};

namespace {

// Indices of the controls in a key table.
enum Control { kUp, kDown, kLeft, kRight, kA, kB, kC, kX, kY, kZ, kStart, kL, kR };

// The pad bit of each control, in key-table order.
constexpr uint16_t kControlBits[kKeyControlCount] = {kPadUp, kPadDown, kPadLeft, kPadRight, kPadA, kPadB, kPadC,
                                                     kPadX,  kPadY,    kPadZ,    kPadStart, kPadL, kPadR};

// Game words the life keys use: the life word of a fighter record and the
// players' maximum life.
constexpr uint32_t kFighterLife = 1260;
constexpr uint32_t kMaxLifeP1 = 0x9ED8C;
constexpr uint32_t kMaxLifeP2 = 0x9ED90;

int findControl(int32_t key, const int32_t* table) {
  for (int i = 0; i < kKeyControlCount; ++i) {
    if (table[i] == key) return i;
  }
  return -1;
}

// The life word of player 0 or 1 := value. Before the task list exists the
// handle word is 0 and there is no fighter to change.
void setLife(int player, int32_t value) {
  const uint32_t record = Ram32(player ? wram::kHandleRow19 : wram::kHandleRow18);
  if (record == 0) return;
  Wr32(Ptr(record + kFighterLife), static_cast<uint32_t>(value));
}

void setBits(uint16_t& word, uint16_t mask, bool held) {
  if (held) {
    word = static_cast<uint16_t>(word & ~mask);
  } else {
    word = static_cast<uint16_t>(word | mask);
  }
}

// One port's current word: the pad word, or -1 with an error or without a pad.
uint32_t portWord(int port) {
  if (PortStatusBlock[1 + 2 * port] == 0) return 0xFFFFFFFFu;
  const ConsolePort& p = ConsolePadWords.port[port];
  return p.error != 0 ? 0xFFFFFFFFu : p.pad;
}

}  // namespace

// --- Keys ------------------------------------------------------------------------------------

void Key_MapDown(int32_t key, uint16_t* padWord, const int32_t* table) {
  const int control = findControl(key, table);
  if (control < 0) return;
  uint16_t word = *padWord;
  word = static_cast<uint16_t>(word & ~kControlBits[control]);
  // A direction lets its opposite go.
  switch (control) {
    case kUp: word |= kPadDown; break;
    case kDown: word |= kPadUp; break;
    case kLeft: word |= kPadRight; break;
    case kRight: word |= kPadLeft; break;
    default: break;
  }
  *padWord = word;
}

void Key_MapUp(int32_t key, uint16_t* padWord, const int32_t* table) {
  const int control = findControl(key, table);
  if (control < 0) return;
  *padWord = static_cast<uint16_t>(*padWord | kControlBits[control]);
}

void Key_KeyDown(int virtualKey) {
  if (virtualKey == kHelpKey) App_HelpHook(0);
  if (virtualKey == kStartKey) App_StartRequestF3();
  if (GameSettings.DisplayFPS) {
    switch (virtualKey) {
      case '1': setLife(0, 1); break;
      case '2': setLife(1, 1); break;
      case '3': setLife(0, RamS32(kMaxLifeP1)); break;
      case '4': setLife(1, RamS32(kMaxLifeP2)); break;
      default: break;
    }
  }
  Key_MapDown(virtualKey, &KeyboardPadWords[0], KeyTable[0]);
  Key_MapDown(virtualKey, &KeyboardPadWords[1], KeyTable[1]);
}

void Key_KeyUp(int virtualKey) {
  Key_MapUp(virtualKey, &KeyboardPadWords[0], KeyTable[0]);
  Key_MapUp(virtualKey, &KeyboardPadWords[1], KeyTable[1]);
}

// --- Devices -----------------------------------------------------------------------------------

void Key_PollDevices() {
  if (GameSettings.ResetRequest != 0) {
    ConsolePadWords.port[0].pad = kResetChordWord;
    GameSettings.ResetRequest = 0;
    return;
  }
  const uint8_t start = GameSettings.StartRequest;
  if (start != 0) {
    // Only 1 and 2 press a Start; any other value is dropped.
    GameSettings.StartRequest = 0;
    if (start == 1 || start == 2) {
      ConsolePadWords.port[start - 1].pad = kStartWord;
      return;
    }
  }
  for (int player = 0; player < 2; ++player) {
    int device = player == 0 ? GameSettings.Player1 : GameSettings.Player2;
    // Without the joystick of the player's own number the player plays on the
    // keyboard set of that number.
    if (!JoystickState[player].present) device = player;
    uint16_t& word = ConsolePadWords.port[player].pad;
    switch (device) {
      case 0:
      case 1: word = KeyboardPadWords[device]; break;
      case 2:
      case 3: word = Joy_Read(device - 2); break;
      default: break;  // an unknown device leaves the word as it was
    }
  }
}

void Key_ClearReset() {
  ConsolePadWords.port[0].pad = 0xFFFF;
  GameSettings.ResetRequest = 0;
}

void Joy_Detect() {
  JoystickState[0].present = 0;
  JoystickState[1].present = 0;
  const UINT devices = joyGetNumDevs();
  if (devices == 0) return;
  for (UINT id = 0; id < 2; ++id) {
    if (id == 1 && devices == 1) return;
    JOYCAPSA caps;
    std::memset(&caps, 0, sizeof caps);
    if (joyGetDevCapsA(id, &caps, sizeof caps) == MMSYSERR_NODRIVER || caps.wNumButtons < 4) return;
    JoystickState[id].present = 1;
  }
}

uint16_t Joy_Read(int joystick) {
  JoystickRecord& j = JoystickState[joystick & 1];
  j.position.dwSize = sizeof j.position;
  j.position.dwFlags = JOY_RETURNALL;
  // A failed read leaves the last position in the record.
  joyGetPosEx(static_cast<UINT>(joystick & 1), &j.position);
  uint16_t word = 0xFFFF;
  const JOYINFOEX& p = j.position;
  setBits(word, kPadDown, p.dwYpos > kJoyHigh);
  setBits(word, kPadUp, p.dwYpos < kJoyLow);
  setBits(word, kPadLeft, p.dwXpos < kJoyLow);
  setBits(word, kPadRight, p.dwXpos > kJoyHigh);
  // Buttons 1, 2, 4 and 3 carry the Abutton, Bbutton, Cbutton and Start masks;
  // when two carry one mask the later in this order decides.
  const uint16_t* masks = JoyButtonMasks[joystick & 1];
  setBits(word, masks[0], (p.dwButtons & JOY_BUTTON1) != 0);
  setBits(word, masks[1], (p.dwButtons & JOY_BUTTON2) != 0);
  setBits(word, masks[2], (p.dwButtons & JOY_BUTTON4) != 0);
  setBits(word, masks[3], (p.dwButtons & JOY_BUTTON3) != 0);
  return word;
}

// --- Pad state -----------------------------------------------------------------------------------

void Pad_Refresh() {
  for (int player = 0; player < 2; ++player) {
    g_PadWords[player].previous = g_PadWords[player].current;
    g_PadWords[player].current = portWord(player);
  }
  if (g_OverlayHold != 0) return;
  for (int player = 0; player < 2; ++player) {
    const uint32_t current = g_PadWords[player].current;
    const uint32_t previous = g_PadWords[player].previous;
    PadState[player] = {current, previous, ~previous | current, ~current | previous};
  }
}

void Pad_Update() { Pad_Refresh(); }

void Pad_UpdateAlias() { Pad_Update(); }

void Input_ResetForTests() {
  g_OverlayHold = 0;
  for (JoystickRecord& j : JoystickState) j = {0, centredPosition()};
  for (PadWordPair& w : g_PadWords) w = {0xFFFF, 0xFFFF};
}

}  // namespace arena
