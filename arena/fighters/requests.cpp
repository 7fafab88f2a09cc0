// The 40 request entries: whether a request becomes the current action.
#include "arena/fighters/actions.h"
#include "arena/fighters/moves.h"
#include "arena/fighters/record.h"

namespace arena {

namespace {

// Turns a fighter's pending request word into its current action, or leaves the action alone when
// the fighter's state does not allow it. The fighter comes in through r14 and its opponent through
// r13, so both must be set before an entry runs. Plain entries copy the word through one of the
// accept helpers. The jump entries split on the airborne state: a jump starts on the ground, while
// in the air the same request can become an attack. A few entries keep the action and only add to
// a counter or arm a follow-up.
uint8_t* self() { return Ptr(Cpu.r[14]); }
uint8_t* opponent() { return Ptr(Cpu.r[13]); }

void accept(uint8_t* f) {
  SetF32(f, fgt::kAction, F32(f, fgt::kRequest));
  SetF8(f, fgt::kSubState, 0);
}

// The same action requested again bare (parameter 0, no flags) does nothing.
void acceptUnlessRepeated(uint8_t* f) {
  // The mask keeps bits 16 to 23 of the running action. With 0x170005 running, a request of
  // 0x170000 is dropped, but 0x170005 itself compares unequal and restarts the action at sub-state
  // 0.
  if (F32(f, fgt::kRequest) == (F32(f, fgt::kAction) & 0x00FF0000)) return;
  accept(f);
}

void throwAccept(uint8_t* f) {
  accept(f);
  SetF32(f, fgt::kActionFrame, 1);
}

bool airborne(const uint8_t* f) { return TestF32(f, fgt::kState, fgt::kStJump); }

void jumpStart(uint8_t* f) {
  uint32_t w = F32(f, fgt::kRequest);
  SetF8(f, fgt::kSubState, 0);
  SetF8(f, fgt::kAirAttackStart, 0);
  // Forward wins when both direction bits are set; a request with neither jumps straight up with
  // direction 0.
  int32_t dir = (w & kReqJumpForward) ? 0x10000 : (w & kReqJumpBackward) ? -0x10000 : 0;
  SetFS32(f, fgt::kJumpDir, dir);
  uint32_t param = CommandParam(w);
  // The parameter names the jump move only if that move's cell is non-zero; otherwise the
  // character's own slot 32 supplies it.
  uint32_t move = (param != 0 && Move_FieldCell(param, 2, 0) != 0) ? param : MoveSlot(f, 32);
  StartMove(f, move);
  SetF32(f, fgt::kAction, F32(f, fgt::kRequest));
}

void airborneAttackStart(uint8_t* f) {
  if (TestF32(f, fgt::kState, fgt::kStAttackRunning)) return;  // refused
  uint32_t w = F32(f, fgt::kRequest);
  uint32_t param = CommandParam(w);
  SetF8(f, fgt::kAirAttackStart, 0);
  OrF32(f, fgt::kState, fgt::kStAttackRunning);
  if (w & kReqTowardOpponent) {
    const uint8_t* o = opponent();
    SetF32(f, fgt::kTargetX, F32(o, fgt::kJoints));
    SetF32(f, fgt::kTargetY, F32(o, fgt::kJoints + 4));
    SetF32(f, fgt::kTargetZ, F32(o, fgt::kJoints + 8));
  }
  if (w & kReqLandingByte) {
    // The move is not started here: only its byte is stored, and the cleared value above stands
    // for requests without this flag.
    SetF8(f, fgt::kAirAttackStart, static_cast<uint8_t>(Move_FieldCell(param, 2, 2)));
  } else if (F8(f, fgt::kSubState) > 1) {
    // In sub-state 0 or 1 the move is not started here, yet the attack flag and the action word
    // are still set.
    StartMove(f, param);
  }
  SetF32(f, fgt::kAction, w);
}

void jump(uint32_t flag) {
  uint8_t* f = self();
  if (flag) {
    // The flag goes into the stored request because jumpStart and airborneAttackStart read it
    // again from the record; r12 is then refreshed to match.
    SetF32(f, fgt::kRequest, F32(f, fgt::kRequest) | flag);
    Cpu.r[12] = CommandFlags(F32(f, fgt::kRequest));
  }
  if (airborne(f)) {
    airborneAttackStart(f);
    return;
  }
  SetF32(f, fgt::kJumpTime, CharacterId(f) == 1 ? 44 : 36);
  jumpStart(f);
}

}  // namespace

void COM_MOTION() { accept(self()); }
// Unlike accept, this keeps the sub-state as it is.
void COM_KAMAE() { SetF32(self(), fgt::kAction, F32(self(), fgt::kRequest)); }
void COM_FWALK() { acceptUnlessRepeated(self()); }
void COM_BWALK() { accept(self()); }
void COM_JUMP() { jump(0); }
void COM_FJUMP() { jump(kReqJumpForward); }
void COM_BJUMP() { jump(kReqJumpBackward); }
void COM_SYAGAMI() { accept(self()); }
void COM_TTURN() { acceptUnlessRepeated(self()); }
void COM_STURN() { acceptUnlessRepeated(self()); }
void COM_HGUARD() { accept(self()); }
void COM_LGUARD() { accept(self()); }
void COM_YARARE() { accept(self()); }
void COM_DOWN() { accept(self()); }
void COM_GUARD() { accept(self()); }
void COM_NAGE() { throwAccept(self()); }
void COM_NAGERARE() { throwAccept(self()); }
void COM_FSYAGAMI() { accept(self()); }

void COM_JUMP_ATTACK() {
  uint8_t* f = self();
  if (airborne(f)) airborneAttackStart(f);
}

void COM_SJUMP() {
  uint8_t* f = self();
  if (!airborne(f)) {
    jumpStart(f);
    return;
  }
  uint32_t param = CommandParam(F32(f, fgt::kRequest));
  if (F8(f, fgt::kSubState) < 2) {
    uint32_t frame = F32(f, fgt::kFrame);
    StartMove(f, MoveSlot(f, 43));
    ClearF32(f, fgt::kState, fgt::kStAirborne);
    // The frame reached so far carries over into the slot 43 move, capped one short of take-off:
    // with take-off 5, frame 7 becomes 4 and frame 2 stays 2. The subtraction is unsigned, so a
    // take-off of 0 gives no cap.
    uint32_t limit = static_cast<uint32_t>(F8(f, fgt::kTakeOff)) - 1u;
    SetF32(f, fgt::kFrame, frame <= limit ? frame : limit);
    SetFS32(f, fgt::kJumpTime, static_cast<int32_t>(F8(f, fgt::kLandingFrame)) - F8(f, fgt::kTakeOff) + 3);
    if (param != 0) {
      airborneAttackStart(f);
    } else {
      SetF32(f, fgt::kAction, F32(f, fgt::kRequest));
    }
    return;
  }
  if (param != 0) airborneAttackStart(f);
}

void COM_HYOKE() {
  uint8_t* f = self();
  if (F8(f, fgt::kAttackLevel) == 0) acceptUnlessRepeated(f);
}

void COM_FUMIKOMI() { acceptUnlessRepeated(self()); }

void COM_FAST() {
  uint8_t* f = self();
  // Only the accumulator grows; the current action carries on.
  SetF32(f, fgt::kRiseAccum, F32(f, fgt::kRiseAccum) + CommandParam(F32(f, fgt::kRequest)));
}

void COM_SHIFT() {
  uint8_t* f = self();
  uint32_t p = CommandParam(F32(f, fgt::kRequest));
  // The parameter is used as an index into two 16-bit tables, so the range test must come before
  // either read. An empty slot, holding 0, arms nothing.
  if (p >= static_cast<uint32_t>(fgt::kFollowUpSlotCount)) return;  // no such slot
  if (F16(f, fgt::kFollowUps + 2 * p) == 0) return;
  SetF8(f, fgt::kArmedSlot, static_cast<uint8_t>(p));
  SetF8(f, fgt::kArmedFrame, static_cast<uint8_t>(F16(f, fgt::kFollowUpFrames + 2 * p)));
}

void COM_RISE() {
  uint8_t* f = self();
  uint32_t w = F32(f, fgt::kRequest);
  uint32_t current = F32(f, fgt::kAction);
  if (current != 0 && CommandIndex(current) == kActRise) {
    // While already rising, a request whose flags are exactly 1 adds its parameter to the
    // accumulator; other flags replace the action word but keep the sub-state. Only a rise from
    // another action starts again at sub-state 0.
    if (CommandFlags(w) == 0x01) {
      SetF32(f, fgt::kRiseAccum, F32(f, fgt::kRiseAccum) + CommandParam(w));
    } else {
      SetF32(f, fgt::kAction, w);
    }
    return;
  }
  SetF8(f, fgt::kSubState, 0);
  SetF32(f, fgt::kAction, w);
}

void COM_SFWALK() { accept(self()); }
void COM_SBWALK() { accept(self()); }
void COM_BSYAGAMI() { accept(self()); }
void COM_HIKU() { acceptUnlessRepeated(self()); }
void COM_FTACHI() { accept(self()); }
void COM_BTACHI() { accept(self()); }
void COM_SFUMIKOMI() { acceptUnlessRepeated(self()); }
void COM_SHIKU() { acceptUnlessRepeated(self()); }
void COM_DATTACK() { accept(self()); }
void COM_TARGET() { accept(self()); }
void COM_CANCEL() { accept(self()); }
void COM_TARGET2() { accept(self()); }
void COM_RUN() { acceptUnlessRepeated(self()); }
void COM_KAESHI() { throwAccept(self()); }
void COM_KAESARE() { throwAccept(self()); }

}  // namespace arena
