/*
 * Turns the state of the host's joysticks into the 16-bit words that pads, yokes and
 * potentiometers on the game ports would give. Which joystick feeds which port comes from
 * portSetup(), which takes a test's override first and otherwise the parsed setting text. The
 * value functions ask for that setup on each call and then poll the joystick afresh, so a changed
 * setting or override shows in the next reading. When no joystick is assigned or it cannot be
 * read, they return a fixed idle value instead of an error.
 */
#include "platform/nv1/ports.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/mm/mm.h"
#include "platform/nv1/testing.h"
#include "platform/win/runtime.h"

namespace plat::nv1 {

namespace {

bool g_overridden = false;
PortSetup g_override;
std::string g_parsedFrom = "\x01";  // never a real setting: parse on first use
PortSetup g_fromSettings;

// The whole text must be a number from 1 to 16: "3x", "0" and "17" are refused, and *out then
// keeps its old value.
bool parseJoystick(const std::string& text, int* out) {
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || n < 1 || n > 16) return false;
  *out = static_cast<int>(n);
  return true;
}

// Joystick numbers count from 1 here and from 0 in joyGetPosEx. The 0 that stands for no joystick
// fails at once, which gives callers their idle value.
bool readJoystick(int joystick, mm::JOYINFOEX* info) {
  if (joystick < 1 || joystick > 16) return false;
  *info = mm::JOYINFOEX{};
  info->dwSize = sizeof *info;
  info->dwFlags = mm::JOY_RETURNALL;
  return mm::joyGetPosEx(static_cast<mm::UINT>(joystick - 1), info) == mm::JOYERR_NOERROR;
}

// Joystick buttons 1-9 on the pad's button bits.
constexpr uint16_t kButtonBits[9] = {0x0020, 0x0040, 0x0100, 0x0200, 0x1000, 0x0800, 0x0080, 0x0001, 0x0400};

// Buttons 1 and 3 held (0x5) give 0x0020 | 0x0100 = 0x0120. Buttons past the ninth have no bit and
// are ignored.
uint16_t buttonBits(uint32_t buttons) {
  uint16_t word = 0;
  for (int b = 0; b < 9; ++b) {
    if (buttons & (1u << b)) word = static_cast<uint16_t>(word | kButtonBits[b]);
  }
  return word;
}

// A point-of-view hat that is pushed decides alone; the stick's axes count only while the hat is
// centred.
uint16_t directionBits(const mm::JOYINFOEX& info) {
  bool right = false, left = false, up = false, down = false;
  if (info.dwPOV != mm::JOY_POVCENTERED) {
    // Strict comparisons keep the four main directions single: 9000 gives right only, while 4500
    // gives up and right. The remainder makes 36000 the same as 0, up.
    uint32_t angle = info.dwPOV % 36000;  // hundredths of a degree, clockwise from up
    up = angle > 27000 || angle < 9000;
    right = angle > 0 && angle < 18000;
    down = angle > 9000 && angle < 27000;
    left = angle > 18000;
  } else {
    // Positions from 0x4000 to 0xC000 inclusive count as centred. Small Y values mean up.
    left = info.dwXpos < 0x4000;
    right = info.dwXpos > 0xC000;
    up = info.dwYpos < 0x4000;
    down = info.dwYpos > 0xC000;
  }
  uint16_t word = 0;
  if (right) word |= 0x0002;
  if (left) word |= 0x0004;
  if (up) word |= 0x0008;
  if (down) word |= 0x0010;
  return word;
}

}  // namespace

// Reads a list such as "port1=pad:1,pots=2". It fills a local setup and copies it out only when
// every item is good, so *out is untouched on failure. A later item for the same port replaces an
// earlier one.
bool parsePortSetup(const std::string& text, PortSetup* out, std::string* error) {
  PortSetup s;
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    if (item.empty()) continue;
    size_t eq = item.find('=');
    if (eq == std::string::npos) {
      *error = "expected name=value in '" + item + "'";
      return false;
    }
    std::string name = item.substr(0, eq), value = item.substr(eq + 1);
    if (name == "port1" || name == "port2") {
      int port = name == "port1" ? 0 : 1;
      if (value == "none") {
        s.device[port] = PortSetup::kNone;
        s.joystick[port] = 0;
        continue;
      }
      size_t colon = value.find(':');
      std::string kind = value.substr(0, colon);
      int joystick = 0;
      // Without a colon, kind is the whole value, so a bare "pad" passes the kind test and has to
      // be caught by the colon test.
      if (colon == std::string::npos || (kind != "pad" && kind != "yoke") ||
          !parseJoystick(value.substr(colon + 1), &joystick)) {
        *error = "expected pad:<1-16>, yoke:<1-16> or none in '" + item + "'";
        return false;
      }
      s.device[port] = kind == "pad" ? PortSetup::kPad : PortSetup::kYoke;
      s.joystick[port] = joystick;
    } else if (name == "pots") {
      if (value == "none") {
        s.potsJoystick = 0;
      } else if (!parseJoystick(value, &s.potsJoystick)) {
        *error = "expected a joystick 1-16 or none in '" + item + "'";
        return false;
      }
    } else {
      *error = "unknown input '" + name + "'";
      return false;
    }
  }
  *out = s;
  return true;
}

const PortSetup& portSetup() {
  if (g_overridden) return g_override;
  const std::string& text = plat::settings().nv1Ports;
  if (text != g_parsedFrom) {
    // Remembered before parsing, so a bad setting is reported once and not again at each reading.
    g_parsedFrom = text;
    g_fromSettings = PortSetup{};
    std::string error;
    if (!text.empty() && !parsePortSetup(text, &g_fromSettings, &error)) {
      std::fprintf(stderr, "platform: PLAT_NV1_PORTS %s: %s\n", text.c_str(), error.c_str());
      g_fromSettings = PortSetup{};
    }
  }
  return g_fromSettings;
}

namespace ports {

uint16_t padWord(int port) {
  const PortSetup& s = portSetup();
  mm::JOYINFOEX info;
  if (port < 0 || port > 1 || !readJoystick(s.joystick[port], &info)) return 0;
  return static_cast<uint16_t>(buttonBits(info.dwButtons) | directionBits(info));
}

// Part 0 is the buttons, 1 the X axis and any other the Y axis. Without a readable joystick the
// axes rest at 0x8000, mid-range, rather than at 0, which would be a full deflection.
uint16_t yokeWord(int port, int part) {
  const PortSetup& s = portSetup();
  mm::JOYINFOEX info;
  if (port < 0 || port > 1 || !readJoystick(s.joystick[port], &info)) return part == 0 ? 0 : 0x8000;
  switch (part) {
    case 0: return buttonBits(info.dwButtons);
    case 1: return static_cast<uint16_t>(info.dwXpos);
    default: return static_cast<uint16_t>(info.dwYpos);
  }
}

// Pots 0-3 are the X, Y, Z and R axes, and pots 4-7 act as switches for buttons 1-4: pot 5 reads 0
// while button 2 is held and 0xFFFF otherwise.
uint16_t potValue(int pot) {
  const PortSetup& s = portSetup();
  mm::JOYINFOEX info;
  if (pot < 0 || pot > 7 || !readJoystick(s.potsJoystick, &info)) return 0xFFFF;
  switch (pot) {
    case 0: return static_cast<uint16_t>(info.dwXpos);
    case 1: return static_cast<uint16_t>(info.dwYpos);
    case 2: return static_cast<uint16_t>(info.dwZpos);
    case 3: return static_cast<uint16_t>(info.dwRpos);
    default: return (info.dwButtons & (1u << (pot - 4))) ? 0 : 0xFFFF;
  }
}

}  // namespace ports

namespace testing {

// The setup is copied, so the caller's need not outlive the call. nullptr ends the override and
// the setting applies again.
void setPorts(const PortSetup* setup) {
  g_overridden = setup != nullptr;
  if (setup) g_override = *setup;
}

}  // namespace testing

}  // namespace plat::nv1
