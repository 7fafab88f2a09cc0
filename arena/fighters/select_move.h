// The move selection of the player control: once per frame, from the fighter's
// input words, press ages and state and the opponent's, at most one request
// (CommandWord) into +832. Its stages run in a fixed order and the first that
// decides ends the frame:
//   set-up      the computer's virtual pad, the timers, knock-out, the facing-
//               relative ages, the dash flag, the per-move counters, the
//               automatic and the mash follow-ups (select_move.cpp);
//   commands    the special commands of the per-character command table
//               (commands.cpp, command_table.h);
//   history     the input history ring and the follow-ups it feeds, then the
//               buffered request, the get-up, the Guard cancel and the wait
//               while the move cannot be interrupted (follow_ups.cpp);
//   basic       the jump attacks in a jump (jump_attacks.cpp), else the ground
//               choice: jumps, guards, standard attacks, walks, runs, turns
//               and the stance (ground_choice.cpp).
#pragma once

#include <cstdint>

namespace arena {

// The frame the stages share: the two fighters, this frame's newly pressed (r6)
// and held (r5) pad bits (0 while input is off), the held horizontal h (+1
// forward, -1 back, 0) and the tapped horizontal t (its sign the direction, its
// size 1-3 how quickly it was tapped twice).
struct ControlFrame {
  uint8_t* f;
  uint8_t* o;
  uint16_t pressed;
  uint16_t held;
  int32_t h;
  int32_t t;
};

// r14 = fighter.
void Ctl_SelectMove();
void SelectMove(uint8_t* fighter);

// r1 = command slot, r14 = fighter, r13 = opponent: T := 0 when the slot's
// request was written into +832, 1 when not (commands off, empty slot, a
// condition failed). r4 and r5 keep their values.
void Ctl_TryCommandSlot();
bool TryCommandSlot(uint8_t* fighter, const uint8_t* opponent, int slot);

// The stages natively; each returns true when it decided the frame.
bool SpecialCommands(ControlFrame& c);
// The held and tapped horizontal of this frame, and the back press age into +6626.
void HorizontalWords(ControlFrame& c);
bool InputHistory(ControlFrame& c);
bool BufferedRequests(ControlFrame& c);
void GroundChoice(ControlFrame& c);
void JumpAttacks(ControlFrame& c);

// Requests the move selection names.
constexpr uint32_t kShiftSlot30 = 0x17001E;

}  // namespace arena
