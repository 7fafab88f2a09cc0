// The NV1 card's game ports as this platform wires them: what is plugged into each of
// the two console ports (a pad, a yoke or nothing) and into the analog inputs (the
// eight potentiometers of a PC gamepad), and which of the platform's joysticks
// (SDL controllers in the sdl backend, the input script's "joy" events in headless)
// moves each of them.
//
// The setting PLAT_NV1_PORTS lists them, comma-separated:
//   port1=pad:<joystick>   port1=yoke:<joystick>   port1=none   (port2 the same)
//   pots=<joystick>        pots=none
// with joystick numbers 1-16 as in the input script. Unset: port1=pad:1, port2=pad:2,
// pots=none.
//
// A device reads its joystick at the moment the chip samples it:
// - pad: one word, bit 0x0001 Start, 0x0002 right, 0x0004 left, 0x0008 up, 0x0010
//   down, 0x0020 A, 0x0040 B, 0x0080 C, 0x0100 X, 0x0200 Y, 0x0400 Z, 0x0800 R, 0x1000
//   L. The directions come from the joystick's point of view while it is not centred,
//   else from its X and Y axes beyond a quarter of their travel; joystick buttons 1-9
//   are A, B, X, Y, L, R, C, Start and Z (a game controller's A, B, X, Y, shoulders,
//   back, start and left stick).
// - yoke: the buttons word (the pad's buttons, without directions), the X axis and
//   the Y axis (0 to 0xFFFF, centre 0x8000).
// - pots: pot 0 X, pot 1 Y, pot 2 Z, pot 3 R; pots 4-7 read 0 while buttons 1-4 are
//   held, else 0xFFFF.
// A joystick that is not connected gives a pad or yoke with nothing pressed and
// centred axes, and pots that all read 0xFFFF (which is how the program tells that no
// gamepad is there).
#pragma once

#include <cstdint>
#include <string>

namespace plat::nv1 {

struct PortSetup {
  enum Device { kNone, kPad, kYoke };
  Device device[2] = {kPad, kPad};
  int joystick[2] = {1, 2};  // 1-16, the joystick that moves the device of each port
  int potsJoystick = 0;      // 1-16, 0 = nothing on the analog inputs
};

// Parses a PLAT_NV1_PORTS text; on a bad item returns false and says why.
bool parsePortSetup(const std::string& text, PortSetup* out, std::string* error);
// The setting in force (PLAT_NV1_PORTS, or what a test set).
const PortSetup& portSetup();

namespace ports {
// The words of the devices now.
uint16_t padWord(int port);            // port 0 or 1
uint16_t yokeWord(int port, int part);  // part 0 buttons, 1 X axis, 2 Y axis
uint16_t potValue(int pot);            // 0-7
}  // namespace ports

}  // namespace plat::nv1
