// Fixture of the player-control tests: two fighters set up as the fighter
// set-up leaves them (real characters and move lists, each move-list entry k of
// player 1 replaced by a recognisable number), input enabled, and frames of the
// move selection driven from scripted pad words, the request word read and
// cleared after each frame as the action dispatcher would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arena/fighters/control.h"
#include "arena/fighters/record.h"
#include "tests/arena/fighters/fighter_fixture.h"

namespace arena::testing {

// Move-list entry k of the fixture's player 1.
constexpr uint32_t EntryMove(int k) { return 1000u + static_cast<uint32_t>(k); }

// Pad bits from a compact notation: U D L R (directions), P K G (buttons), S
// (start), X Y Z, '-' nothing; e.g. "DR+P".
uint16_t PadBits(const std::string& notation);

class ControlTest : public FighterTest {
 protected:
  void SetUp() override;
  // Player 1's move-list entries as EntryMove(k) (0 stays the stance).
  void numberedMoveList(uint8_t* f);
  // Sets the held bits of a frame (newly pressed = held and not held the frame
  // before), runs the move selection of `f`, and returns the request it wrote
  // (cleared afterwards). r13 and r14 as the control task leaves them.
  uint32_t frame(uint8_t* f, uint16_t held);
  uint32_t frame(uint16_t held) { return frame(p1(), held); }
  // The requests of a script of held words, one per frame.
  std::vector<uint32_t> script(const std::vector<uint16_t>& held, uint8_t* f = nullptr);
  // Facing +x with Right forward (the situation's forward-is-Left bit clear).
  void faceRight(uint8_t* f) { ClearF32(f, fgt::kStatus, fgt::kSuForwardIsLeft); }
  void faceLeft(uint8_t* f) { OrF32(f, fgt::kStatus, fgt::kSuForwardIsLeft); }
};

}  // namespace arena::testing
