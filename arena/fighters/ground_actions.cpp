// The per-frame handlers of the ground actions: stance and crouch, the walks
// and crouch-walks, the run, the steps and turns, the evasion, the plain move
// actions and the backward-running cancel.
#include <cstdlib>

#include "arena/fighters/actions.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/moves.h"
#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"

namespace arena {

namespace {

uint8_t* self() { return Ptr(Cpu.r[14]); }
uint8_t* opponent() { return Ptr(Cpu.r[13]); }
// The whole register is passed on, so flag bits above the move number reach StartMove along with
// it.
uint32_t param() { return Cpu.r[11]; }

uint32_t slot(const uint8_t* f, int n) { return MoveSlot(f, n); }
void startSlot(uint8_t* f, int n) { StartMove(f, slot(f, n)); }
bool crouching(const uint8_t* f) { return TestF32(f, fgt::kState, fgt::kStCrouching); }
// The last frame still belongs to the move: a frame equal to the length is not past the end, so a
// move parked by holdEnd does not count as finished.
bool pastEnd(const uint8_t* f) { return F32(f, fgt::kFrame) > F32(f, fgt::kMoveLength); }
// The number is masked before the compare because a move word can carry start flags in its upper
// bits, as the run's kStartKeepPosition does.
bool isMove(const uint8_t* f, uint32_t n) { return F32(f, fgt::kMove) == (n & kMoveNumberMask); }
void endTest(uint8_t* f) {
  if (F32(f, fgt::kMoveRecord) == 0) SetF32(f, fgt::kAction, 0);
}
void endAction(uint8_t* f) { SetF32(f, fgt::kAction, 0); }
uint8_t sub(const uint8_t* f) { return F8(f, fgt::kSubState); }
void setSub(uint8_t* f, uint8_t s) { SetF8(f, fgt::kSubState, s); }
void holdEnd(uint8_t* f) { SetF32(f, fgt::kFrame, F32(f, fgt::kMoveLength)); }

// Swaps one move for another without losing the place in it, by scaling the old frame to the new
// length. From frame 5 of 20 into a move of 40 frames, the plain form gives 5 * 40 / 20 = 10. The
// mirrored form, for a move that undoes the current one, first turns 5 into 20 - 5 + 2 = 17 and so
// lands on 34.
void restart(uint8_t* f, uint32_t move, bool mirrored) {
  // Length and frame have to be read before StartMove, because the length read after it is the new
  // move's.
  int32_t l = FS32(f, fgt::kMoveLength);
  int32_t frame = FS32(f, fgt::kFrame);
  if (mirrored) frame = l - frame + 2;
  OrF32(f, fgt::kState, fgt::kStCarryRoot);
  StartMove(f, move);
  // A move of no length has no progress to keep: the new move starts at frame 1.
  if (l > 0) SetFS32(f, fgt::kFrame, static_cast<int32_t>(static_cast<int64_t>(frame) * FS32(f, fgt::kMoveLength) / l));
}

// Sub-state 0 marks the first frame of an action, so the move is started once. The end test runs
// on every call and clears the action as soon as the fighter has no move record left.
void oneMove(int n, bool turns) {
  uint8_t* f = self();
  if (sub(f) == 0) {
    startSlot(f, n);
    if (turns) OrF32(f, fgt::kState, fgt::kStAttackRunning);
    setSub(f, 1);
  }
  endTest(f);
}

}  // namespace

bool IsSlotMove(const uint8_t* f, int n) { return isMove(f, slot(f, n)); }

void RestartSameProgress(uint8_t* f, uint32_t move) { restart(f, move, false); }
void RestartMirroredProgress(uint8_t* f, uint32_t move) { restart(f, move, true); }
void Fgt_RestartSameProgress() { RestartSameProgress(self(), Cpu.r[11]); }
void Fgt_RestartMirroredProgress() { RestartMirroredProgress(self(), Cpu.r[11]); }
void Fgt_HoldEnd() { holdEnd(self()); }

// The alternative is the move that joins the two postures. A standing fighter who is already
// rising switches to it at the same progress. A crouching one who was still going down takes it
// mirrored, so a descent that had barely begun becomes a rise that is nearly done.
void WalkStep(uint8_t* f, uint32_t walk, uint32_t alternative) {
  if (!crouching(f)) {
    if (F32(f, fgt::kMove) == 0 || pastEnd(f)) {
      StartMove(f, walk);
    } else if (isMove(f, alternative)) {
      // keeps going
    } else if (IsSlotMove(f, 25) || IsSlotMove(f, 84) || IsSlotMove(f, 85)) {
      RestartSameProgress(f, alternative);
    } else {
      StartMove(f, walk);
    }
    return;
  }
  if (IsSlotMove(f, 2) || IsSlotMove(f, 76) || IsSlotMove(f, 81)) {
    RestartMirroredProgress(f, alternative);
  } else {
    StartMove(f, alternative);
  }
}

// The counterpart of WalkStep with the postures exchanged: the moves going down keep their
// progress and the rising ones are mirrored. The branches that begin a move afresh return early,
// apart from the hold at the bottom.
void CrouchWalkStep(uint8_t* f, uint32_t walk, uint32_t alternative) {
  if (crouching(f)) {
    if (F32(f, fgt::kMove) == 0 || pastEnd(f)) {
      StartMove(f, walk);
      return;
    }
    if (!isMove(f, alternative)) {
      if (IsSlotMove(f, 2) || IsSlotMove(f, 76) || IsSlotMove(f, 81) || isMove(f, kMoveLowGuardDown)) {
        RestartSameProgress(f, alternative);
      } else {
        StartMove(f, walk);
        return;
      }
    }
  } else {
    if (IsSlotMove(f, 25) || IsSlotMove(f, 84) || IsSlotMove(f, 85)) {
      RestartMirroredProgress(f, alternative);
    } else {
      StartMove(f, alternative);
      return;
    }
  }
  // Reached just when the alternative was already playing or has taken over another move's
  // progress; an attacking fighter then skips to its last frame.
  if (TestF32(f, fgt::kState, fgt::kStAttacking)) holdEnd(f);
}

void Fgt_WalkStep() { WalkStep(self(), Cpu.r[10], Cpu.r[11]); }
void Fgt_CrouchWalkStep() { CrouchWalkStep(self(), Cpu.r[10], Cpu.r[11]); }

// Chooses the way back to the stance by what is playing now. A crouching fighter rises through
// slot 25, mirrored if the descent was still under way.
void ACT_KAMAE() {
  uint8_t* f = self();
  ClearF32(f, fgt::kState, fgt::kStGuarding);
  if (IsSlotMove(f, 0)) return;
  if (!crouching(f)) {
    if (TestF32(f, fgt::kState, fgt::kStWindowPassed)) return;
    // The guard bit is looked up in the move's flags, not in the state, where it has just been
    // cleared. A guard move still winding up is reversed from the matching point; a completed one
    // gets the full return move.
    if (!TestF32(f, fgt::kMoveFlags, fgt::kStGuarding)) {
      startSlot(f, 0);
    } else if (TestF32(f, fgt::kState, fgt::kStWindUp)) {
      RestartMirroredProgress(f, kMoveStanceFromGuard);
    } else {
      StartMove(f, kMoveStanceFromGuard);
    }
    return;
  }
  if (IsSlotMove(f, 76) || IsSlotMove(f, 81) || IsSlotMove(f, 2)) {
    RestartMirroredProgress(f, slot(f, 25));
  } else {
    startSlot(f, 25);
  }
}

void ACT_SYAGAMI() {
  uint8_t* f = self();
  ClearF32(f, fgt::kState, fgt::kStGuarding);
  if (IsSlotMove(f, 1)) return;
  if (!crouching(f)) {
    if (IsSlotMove(f, 25)) {
      RestartMirroredProgress(f, slot(f, 2));
    } else {
      startSlot(f, 2);
    }
  } else if (!TestF32(f, fgt::kState, fgt::kStWindowPassed)) {
    if (!TestF32(f, fgt::kMoveFlags, fgt::kStGuarding)) {
      startSlot(f, 1);
    } else if (!TestF32(f, fgt::kState, fgt::kStWindUp)) {
      StartMove(f, kMoveCrouchFromGuard);
    } else {
      RestartMirroredProgress(f, kMoveCrouchFromGuard);
    }
    return;
  }
  // Reached on the way down, or when crouching with the window passed. If the opponent is
  // attacking, the move jumps to its last frame instead of playing out.
  if (TestF32(opponent(), fgt::kState, fgt::kStAttacking)) holdEnd(f);
}

// WalkStep is called until slot 72 is the current move, which moves the sub-state to 1. From then
// on a finished step is followed by slot 154 or 155, and the distance is looked at again at each
// such end.
void ACT_FWALK() {
  uint8_t* f = self();
  if (sub(f) == 0) {
    if (!IsSlotMove(f, 72)) {
      WalkStep(f, slot(f, 72), slot(f, 84));
      return;
    }
    setSub(f, 1);
  }
  if (pastEnd(f)) startSlot(f, FS32(f, fgt::kDistance) >= kWalkCloseDistance ? 154 : 155);
}

void ACT_BWALK() {
  uint8_t* f = self();
  // True when bits 0x1000, 0x400 and 0x20 are set and 0x10 is clear. The crouching walk back tests
  // the same four bits but needs 0x10 set as well.
  if ((F32(f, fgt::kState) & 0x1430) == 0x1420) {
    endAction(f);
    return;
  }
  WalkStep(f, slot(f, 73), slot(f, 85));
}

void ACT_FTACHI() { WalkStep(self(), slot(self(), 0), slot(self(), 84)); }
void ACT_BTACHI() { WalkStep(self(), slot(self(), 0), slot(self(), 85)); }
void ACT_FSYAGAMI() { CrouchWalkStep(self(), slot(self(), 1), slot(self(), 76)); }
void ACT_BSYAGAMI() { CrouchWalkStep(self(), slot(self(), 1), slot(self(), 81)); }

void ACT_SFWALK() {
  uint8_t* f = self();
  if ((F32(f, fgt::kState) & 0x1230) == 0x1230) {
    endAction(f);
    return;
  }
  CrouchWalkStep(f, slot(f, 79), slot(f, 76));
}

void ACT_SBWALK() {
  uint8_t* f = self();
  if ((F32(f, fgt::kState) & 0x1430) == 0x1430) {
    endAction(f);
    return;
  }
  CrouchWalkStep(f, slot(f, 80), slot(f, 81));
}

void ACT_RUN() {
  uint8_t* f = self();
  const uint8_t* o = opponent();
  // 0x20000 is 2.0 in 16.16 fixed point, so the run is given up 2.0 beyond the ring's half size on
  // either axis.
  int32_t limit = RamS32(fight::kRingHalfSize) + 0x20000;
  if (std::abs(JointX(f, 0)) >= limit || std::abs(JointZ(f, 0)) >= limit) {
    endAction(f);
    return;
  }
  bool far = (!TestF32(o, fgt::kState, fgt::kStFalling) && TestF32(o, fgt::kSituation, situation::kBehindOpponent))
                 ? true
                 : FS32(f, fgt::kDistance) >= kRunDistance;
  if (sub(f) == 0) {
    if (!IsSlotMove(f, 78)) startSlot(f, 78);
    setSub(f, 1);
  }
  // These are separate tests, not an else chain, so a new sub-state acts in the same call. If slot
  // 78 was already playing past frame 5, the decision between run and short step falls at once.
  if (sub(f) == 1) {
    if (F32(f, fgt::kFrame) <= 5) return;
    if (far) {
      startSlot(f, 151);
      // The step has just passed frame 5, so the run move is entered at frame 6 to carry on from
      // there.
      SetF32(f, fgt::kFrame, 6);
      setSub(f, 2);
    } else {
      setSub(f, 3);
    }
  }
  if (sub(f) == 2) {
    if (pastEnd(f)) {
      if (!far) {
        startSlot(f, 154);
      } else {
        bool differ = TestF32(f, fgt::kState, fgt::kStMirrorNext) != TestF32(f, fgt::kStatus, fgt::kSuMirrored);
        // The upper half of the slot's word is dropped before the start flag is added. The two
        // mirror bits decide which of the two stride moves comes next.
        StartMove(f, (slot(f, differ ? 152 : 153) & 0xFFFF) | kStartKeepPosition);
      }
    }
    return;
  }
  if (sub(f) == 3 && F32(f, fgt::kFrame) > 10) endAction(f);
}

void ACT_FUMIKOMI() { oneMove(78, false); }
void ACT_SFUMIKOMI() { oneMove(112, false); }
void ACT_HIKU() { oneMove(111, false); }
void ACT_SHIKU() { oneMove(113, false); }
void ACT_STURN() { oneMove(31, true); }

void ACT_TTURN() {
  uint8_t* f = self();
  if (sub(f) == 0) {
    startSlot(f, 22);
    OrF32(f, fgt::kState, fgt::kStAttackRunning);
    setSub(f, 2);
  }
  endTest(f);
}

void ACT_HYOKE() {
  uint8_t* f = self();
  const uint8_t* o = opponent();
  if (sub(f) == 0) {
    StartMove(f, kMoveEvade);
    // Times the evasion against the opponent's attack. With an attack starting at 12 and the
    // opponent on frame 9, d is 2 and the evasion begins at frame 3. On frame 6, n is 0 and the
    // move starts normally; on frame 13, n is 7 and is capped to 5.
    int32_t d = static_cast<int32_t>(F8(o, fgt::kAttackStart)) - FS32(o, fgt::kFrame) - 1;
    int32_t n = 5 - d;
    if (n > 5) {
      SetF32(f, fgt::kFrame, 5);
    } else if (n > 1) {
      SetFS32(f, fgt::kFrame, n);
    }
    setSub(f, 1);
  }
  if (sub(f) == 1) {
    if (FS32(f, fgt::kFrame) < 5) return;
    setSub(f, 2);
  }
  // Frame 5 is written again on each call while the opponent attacks, which freezes the evasion
  // there; it plays on once the attack is over.
  if (TestF32(o, fgt::kState, fgt::kStAttacking)) SetF32(f, fgt::kFrame, 5);
}

void ACT_MOTION() {
  uint8_t* f = self();
  if (sub(f) == 0) {
    StartMove(f, param());
    setSub(f, 1);
  }
  endTest(f);
}

void ACT_DATTACK() {
  uint8_t* f = self();
  if (sub(f) == 0) {
    // The old frame is saved before StartMove and put back if the state bit is set after it, so
    // the new move then continues from the same frame number.
    uint32_t frame = F32(f, fgt::kFrame);
    StartMove(f, param());
    if (TestF32(f, fgt::kState, 0x10000000)) SetF32(f, fgt::kFrame, frame);
    setSub(f, 1);
  }
  endTest(f);
}

// Takes 2 off the frame on each call, so the move runs backwards. It ends when the frame reaches
// the cancel floor: with a floor of 4, a result of 5 goes on and a result of 4 stops. A result of
// 0 or less ends it too, but leaves kStAttackRunning as it is.
void ACT_CANCEL() {
  uint8_t* f = self();
  int32_t frame = FS32(f, fgt::kFrame) - 2;
  SetFS32(f, fgt::kFrame, frame);
  if (frame <= 0) {
    StartMove(f, 0);
    endAction(f);
  } else if (frame <= F8(f, fgt::kCancelFloor)) {
    ClearF32(f, fgt::kState, fgt::kStAttackRunning);
    StartMove(f, 0);
    endAction(f);
  }
}

void ACT_FAST() {}
void ACT_SHIFT() {}

}  // namespace arena
