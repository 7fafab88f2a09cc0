// Test support of the input, gun, weapon and settings-screen tests: stand-ins for the
// routines of the game and of the other display modules that these modules call, which
// record what they were given, and a reset of every record these modules keep.
//
// They take the place of the game's recorded stand-ins (the tests link a copy of those
// made weak).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lorvantis/front/peripheral.h"

namespace lorvtest {

struct OverlayItem {
  bool box;
  int32_t x, y, x2, y2;  // grid units; x2 and y2 for boxes only
  std::string text;
  int32_t colour;
};

struct InputDoubles {
  // Every recorded call in order: "Name" or "Name <player>" (the gun context's player)
  // or "Name <player> <argument>".
  std::vector<std::string> calls;
  std::vector<uint32_t> sounds;   // the Wave_Request words in order
  // The settings screens' overlay list as it stands (the back end's own list).
  std::vector<OverlayItem> overlay() const;

  int count(const std::string& call) const;
  // The calls whose text starts with `prefix`.
  std::vector<std::string> starting(const std::string& prefix) const;
  // The overlay text at grid (x, y), nullptr when there is none.
  const OverlayItem* textAt(int32_t x, int32_t y) const;
  bool hasBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
};
extern InputDoubles g_doubles;

// Every record of the peripherals, guns, weapons, devices and settings screens back at
// its program-start value (and the game words they read), the doubles emptied.
void resetInput();

}  // namespace lorvtest
