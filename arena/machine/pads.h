// The console-side pad records: the peripheral block that the console pad words
// arrive in, the port status bytes, and the per-player pad state that the game
// reads. The keyboard and joystick layer fills ConsolePadWords once per frame and
// refreshes PadState from it; the main loop reads PadState for the soft-reset
// chord and hands its address to the mode handlers in r13.
//
// Pad words are 16 bits, active low (a 0 bit is a held control, 0xFFFF nothing):
//   0x8000 Right, 0x4000 Left, 0x2000 Down, 0x1000 Up, 0x0800 Start, 0x0400 A,
//   0x0200 C, 0x0100 B, 0x0080 R, 0x0040 X, 0x0020 Y, 0x0010 Z, 0x0008 L;
//   bits 0-2 are always 1.
#pragma once

#include <cstdint>

namespace arena {

constexpr uint16_t kPadRight = 0x8000;
constexpr uint16_t kPadLeft = 0x4000;
constexpr uint16_t kPadDown = 0x2000;
constexpr uint16_t kPadUp = 0x1000;
constexpr uint16_t kPadStart = 0x0800;
constexpr uint16_t kPadA = 0x0400;
constexpr uint16_t kPadC = 0x0200;
constexpr uint16_t kPadB = 0x0100;
constexpr uint16_t kPadR = 0x0080;
constexpr uint16_t kPadX = 0x0040;
constexpr uint16_t kPadY = 0x0020;
constexpr uint16_t kPadZ = 0x0010;
constexpr uint16_t kPadL = 0x0008;

// One port record of the peripheral block: error flag (always 0), device kind
// (always 2, a pad), the player's pad word.
struct ConsolePort {
  uint8_t error;
  uint8_t kind;
  uint16_t pad;
};
static_assert(sizeof(ConsolePort) == 4);

// Port 1 (player 1) first. Both pad words start at 0xFFFF.
struct ConsolePadBlock {
  ConsolePort port[2];
};
static_assert(sizeof(ConsolePadBlock) == 8);
extern ConsolePadBlock ConsolePadWords;

// The 32-byte block whose bytes 1 and 3 flag ports 1 and 2 as holding a pad
// (bytes 0xFF, 0x01, 0xFF, 0x01, then zeros; never changed).
extern uint8_t PortStatusBlock[32];

// Per player: current, previous, pressed = (NOT previous) OR current,
// released = (NOT current) OR previous; all active low. Player 1's record first,
// player 2's 16 bytes after it.
struct PadStateRecord {
  uint32_t current;
  uint32_t previous;
  uint32_t pressed;
  uint32_t released;
};
static_assert(sizeof(PadStateRecord) == 16);
extern PadStateRecord PadState[2];

// Test support: the records as at program start.
void Pads_ResetForTests();

}  // namespace arena
