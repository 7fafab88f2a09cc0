// The move selection: its frame set-up and the order of its stages.
#include "arena/fighters/select_move.h"

#include "arena/fighters/control.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "arena/machine/workram_map.h"

namespace arena {

namespace {

// Chooses a fighter's request for the frame by bringing the input ages and move counters up to
// date and then trying one stage after another. The stages share a ControlFrame, and the decided
// flag keeps later ones from running once a choice is made. The ages depend on order: release ages
// first, then their forward and back copies, then the dash test that reads those copies. r13 holds
// the opponent while the stages run and gets its old value back on the way out.
int16_t age(const uint8_t* f, uint32_t off) { return FS16(f, off); }
void setAge(uint8_t* f, uint32_t off, int32_t v) { SetF16(f, off, static_cast<uint16_t>(v)); }
uint32_t move(const uint8_t* f) { return F32(f, fgt::kMove); }

// 0 while the direction is held, else one frame more (16-bit, no clamp).
void releaseAge(uint8_t* f, uint32_t off, bool held) { setAge(f, off, held ? 0 : age(f, off) + 1); }

// The forward and back fields are copies, rebuilt from left and right on each call so that they
// follow a change of facing. With left age 3 and right age 12, forward is 3 while forward means
// left, and 12 once it means right.
void facingRelativeAges(uint8_t* f) {
  bool leftForward = TestF32(f, fgt::kStatus, fgt::kSuForwardIsLeft);
  uint32_t fwd = leftForward ? fgt::kAgeLeft : fgt::kAgeRight, back = leftForward ? fgt::kAgeRight : fgt::kAgeLeft;
  uint32_t fwdBefore = leftForward ? fgt::kAgeLeftBefore : fgt::kAgeRightBefore;
  uint32_t backBefore = leftForward ? fgt::kAgeRightBefore : fgt::kAgeLeftBefore;
  uint32_t fwdRelease = leftForward ? fgt::kReleaseLeft : fgt::kReleaseRight;
  uint32_t backRelease = leftForward ? fgt::kReleaseRight : fgt::kReleaseLeft;
  setAge(f, fgt::kAgeForward, age(f, fwd));
  setAge(f, fgt::kAgeBack, age(f, back));
  setAge(f, fgt::kReleaseForward, age(f, fwdRelease));
  setAge(f, fgt::kReleaseBack, age(f, backRelease));
  setAge(f, fgt::kAgeForwardBefore, age(f, fwdBefore));
  setAge(f, fgt::kAgeBackBefore, age(f, backBefore));
}

// A direction pressed twice: the first press at most 10 frames ago, the second
// at most 5 and after it.
bool tappedTwice(int32_t last, int32_t before) { return before >= 0 && before <= 10 && last >= 0 && last <= 5 && last < before; }

void dashFlag(uint8_t* f) {
  // The result is 1 for forward, 2 for back and 0 for neither; forward is tested first and wins if
  // both pass.
  int16_t dash = 0;
  if (tappedTwice(age(f, fgt::kAgeForward), age(f, fgt::kAgeForwardBefore))) {
    dash = 1;
  } else if (tappedTwice(age(f, fgt::kAgeBack), age(f, fgt::kAgeBackBefore))) {
    dash = 2;
  }
  SetF16(f, fgt::kDash, static_cast<uint16_t>(dash));
}

// Stopping at 0 keeps the byte from wrapping to 255.
uint8_t countDown(uint8_t v) { return v > 0 ? static_cast<uint8_t>(v - 1) : 0; }

// The counters of particular moves; false when the fighter may choose nothing
// this frame (the lock-out after moves 233 and 236).
bool moveCounters(uint8_t* f, const uint8_t* o, uint16_t pressed) {
  uint32_t m = move(f);
  if ((m == 775 || m == 304) && TestF32(f, fgt::kStatus, fgt::kSuAttackLanded) &&
      !TestF32(o, fgt::kState, fgt::kStGuarding) && FS32(o, fgt::kFrame) >= 8) {
    // The countdown below runs in the same call, so 10 is stored as 9; the 8 of the repeat block
    // likewise becomes 7.
    SetF8(f, fgt::kThrowWindow, 10);
  }
  SetF8(f, fgt::kThrowWindow, countDown(F8(f, fgt::kThrowWindow)));
  if ((m == 761 || m == 770) && FS32(f, fgt::kFrame) < 50) {
    // This counts frames with a new press, not buttons: two buttons pressed in one frame add 1.
    if (pressed != 0) SetF8(f, fgt::kMashCount, static_cast<uint8_t>(F8(f, fgt::kMashCount) + 1));
  } else {
    SetF8(f, fgt::kMashCount, 0);
  }
  if (m == 737 || m == 829) SetF8(f, fgt::kRepeatBlock, 8);
  SetF8(f, fgt::kRepeatBlock, countDown(F8(f, fgt::kRepeatBlock)));
  if (m == 233 || m == 236) SetF8(f, fgt::kLockOut, 5);
  // Moves 233 and 236 reload 5 each frame, leaving 4 stored; afterwards 3, 2 and 1 still refuse
  // and the next frame is free. The signed test matters at 0, where the subtraction gives 255,
  // read as -1, and the fighter may choose.
  uint8_t lock = static_cast<uint8_t>(F8(f, fgt::kLockOut) - 1);
  if (static_cast<int8_t>(lock) > 0) {
    SetF8(f, fgt::kLockOut, lock);
    return false;
  }
  SetF8(f, fgt::kLockOut, 0);
  return true;
}

bool computerSide(const uint8_t* f) {
  int player = f == FighterP1() ? 0 : 1;
  return Ram8(wram::kComputerFlags + static_cast<uint32_t>(player)) != 0;
}

}  // namespace

void SelectMove(uint8_t* f) {
  // Leaving here, before anything is updated, freezes the ages and counters during a pause.
  if (Ram32(fight::kPauseFlags) & 1) return;
  if (computerSide(f)) {
    // The virtual pad replaces the real one before UpdateInputTimers supplies this frame's input
    // words.
    SetF16(f, fgt::kPadNew, F16(f, fgt::kVirtualPadNew));
    SetF16(f, fgt::kPadHeld, F16(f, fgt::kVirtualPadHeld));
  }
  ControlFrame c{f, OpponentOf(f), 0, 0, 0, 0};
  uint32_t s13 = Cpu.r[13];
  Cpu.r[13] = Addr(c.o);
  InputWords in = UpdateInputTimers(f);
  c.pressed = in.pressed;
  c.held = in.held;
  if (TestF32(f, fgt::kStatus, fgt::kSuKnockedOut)) {
    Cpu.r[13] = s13;
    return;
  }
  releaseAge(f, fgt::kReleaseDown, c.held & pad::kDown);
  releaseAge(f, fgt::kReleaseLeft, c.held & pad::kLeft);
  releaseAge(f, fgt::kReleaseRight, c.held & pad::kRight);
  facingRelativeAges(f);
  dashFlag(f);
  // A lock-out counts as a decision, so it also holds back the automatic follow-up of move 804.
  bool decided = !moveCounters(f, c.o, c.pressed);
  // Move 804 follows up by itself; a fighter held in a mash move breaks free
  // once its opponent pressed 18 times within the hold's slot-30 window.
  if (!decided && move(f) == 804 && FS32(f, fgt::kFrame) <= 29) {
    SetF32(f, fgt::kRequest, kShiftSlot30);
    decided = true;
  }
  if (!decided) {
    // The window's last frame still counts. Past it the opponent's presses are cleared, so they
    // cannot carry over into a later hold.
    if (FS32(f, fgt::kFrame) > FS16(f, fgt::kFollowUpFrames + 2 * 30)) {
      SetF8(c.o, fgt::kMashCount, 0);
    } else if (F8(c.o, fgt::kMashCount) >= 18) {
      SetF32(f, fgt::kRequest, kShiftSlot30);
      // Both fighters get the slot 30 follow-up: this one as its request, the opponent through its
      // queued word.
      SetF32(c.o, fgt::kQueued, kShiftSlot30);
      decided = true;
    }
  }
  if (!decided) decided = SpecialCommands(c);
  if (!decided) {
    // The horizontal words start at 0 in the frame and are filled only here, so SpecialCommands
    // runs before they are set.
    HorizontalWords(c);
    decided = InputHistory(c) || BufferedRequests(c);
  }
  if (!decided) {
    if (TestF32(f, fgt::kState, fgt::kStJump)) {
      JumpAttacks(c);
    } else {
      GroundChoice(c);
    }
  }
  Cpu.r[13] = s13;
}

void Ctl_SelectMove() { SelectMove(Ptr(Cpu.r[14])); }

}  // namespace arena
