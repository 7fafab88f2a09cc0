/*
 * Plays scripted pad input through the move selection, one call per frame. SetUp leaves two
 * fighters with no move running and input enabled; script passes each held word to frame, which
 * returns the request chosen. The held word stays in the fighter's record between calls, so frames
 * must be played in order.
 */
#include "tests/arena/fighters/control_fixture.h"

#include "arena/fighters/fight_words.h"
#include "arena/fighters/select_move.h"
#include "arena/machine/cpu.h"

namespace arena::testing {

uint16_t PadBits(const std::string& notation) {
  uint16_t bits = 0;
  for (char ch : notation) {
    switch (ch) {
      case 'U': bits |= pad::kUp; break;
      case 'D': bits |= pad::kDown; break;
      case 'L': bits |= pad::kLeft; break;
      case 'R': bits |= pad::kRight; break;
      case 'P': bits |= pad::kPunch; break;
      case 'K': bits |= pad::kKick; break;
      case 'G': bits |= pad::kGuard; break;
      case 'S': bits |= pad::kStart; break;
      case 'X': bits |= pad::kX; break;
      case 'Y': bits |= pad::kY; break;
      case 'Z': bits |= pad::kZ; break;
      // Separators such as '-' and '+' add no bits.
      default: break;
    }
  }
  return bits;
}

void ControlTest::SetUp() {
  FighterTest::SetUp();
  SetRam32(fight::kRingHalfSize, 0x40000);
  SetUpFighter(0, 0, 0, -0x10000, -0x4000);
  SetUpFighter(1, 2, 0, 0x10000, 0x4000);
  for (uint8_t* f : {p1(), p2()}) {
    ResetInput(f);
    OrF32(f, fgt::kStatus, fgt::kSuInputEnabled);
    SetF32(f, fgt::kMove, 0);  // no move running
    SetF32(f, fgt::kState, 0);
  }
  numberedMoveList(p1());
  // The gap between the x positions set above, 0x10000 - (-0x10000).
  SetFS32(p1(), fgt::kDistance, 0x20000);
  SetFS32(p2(), fgt::kDistance, 0x20000);
}

void ControlTest::numberedMoveList(uint8_t* f) {
  for (int k = 1; k < fgt::kMoveSlotCount; ++k) SetF32(f, fgt::kMoveSlots + 4u * k, EntryMove(k));
}

uint32_t ControlTest::frame(uint8_t* f, uint16_t held) {
  // Saved before the overwrite, or no press would count as new: P then P+K gives only K.
  SetF16(f, fgt::kPadHeldBefore, F16(f, fgt::kPadHeld));
  SetF16(f, fgt::kPadHeld, held);
  SetF16(f, fgt::kPadNew, static_cast<uint16_t>(held & ~F16(f, fgt::kPadHeldBefore)));
  regs(f);
  Ctl_SelectMove();
  uint32_t r = F32(f, fgt::kRequest);
  // Without this, a frame that chooses nothing would return the previous request.
  SetF32(f, fgt::kRequest, 0);
  return r;
}

std::vector<uint32_t> ControlTest::script(const std::vector<uint16_t>& held, uint8_t* f) {
  std::vector<uint32_t> out;
  for (uint16_t h : held) out.push_back(frame(f ? f : p1(), h));
  return out;
}

}  // namespace arena::testing
