// Throws and reversals.
#include "arena/fighters/throws.h"

#include "arena/fighters/actions.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/fx.h"
#include "arena/fighters/handler_util.h"
#include "arena/fighters/hooks.h"
#include "arena/machine/fixmath.h"

namespace arena {

namespace {

using namespace handler;

constexpr uint32_t kRiseRequest = Command(kActRise);
constexpr uint32_t kStanceRequest = Command(kActKamae);
// The second 16-bit entry of the follow-ups. When it is not zero, a fighter who lands with
// negative life goes on with the shift action instead of the down action.
constexpr uint32_t kFollowUpSlot1 = fgt::kFollowUps + 2;

// Both fighters of a throw drawn with the same handedness.
void mirrorCopy(uint8_t* f, const uint8_t* o) {
  // The two bits combine as an exclusive or: the opponent counts as mirrored when just one is set.
  // The result goes into the status bit alone, so an opponent with both set gives an unmirrored
  // copy.
  ClearF32(f, fgt::kState, fgt::kStMirrorNext);
  ClearF32(f, fgt::kStatus, fgt::kSuMirrored);
  if (TestF32(o, fgt::kState, fgt::kStMirrorNext) != TestF32(o, fgt::kStatus, fgt::kSuMirrored)) {
    OrF32(f, fgt::kStatus, fgt::kSuMirrored);
  }
}

void throwStart(uint8_t* f, uint32_t parameter) {
  StartMove(f, parameter);
  stop(f);
  setSub(f, 1);
}

void updateRecords(const uint8_t* f) {
  // The called routine takes the player index in r0. Both registers are put back so that the
  // handlers still find the fighter in r14.
  uint32_t s0 = Cpu.r[0], s14 = Cpu.r[14];
  Cpu.r[0] = PlayerIndex(f);
  Judge_UpdateRecords();
  Cpu.r[0] = s0;
  Cpu.r[14] = s14;
}

void thrownWaitForLanding(uint8_t* f);
void thrownDown(uint8_t* f);

// Sub-state 2: plays the thrown move up to kLandingFrame. Clearing kSuLaunched lets the flight
// code in update.cpp land the fighter, which it refuses to do while the bit is set.
void thrownWaitForImpact(uint8_t* f) {
  if (FS32(f, fgt::kFrame) < static_cast<int32_t>(F8(f, fgt::kLandingFrame))) return;
  ClearF32(f, fgt::kStatus, fgt::kSuLaunched);
  setSub(f, 3);
  thrownWaitForLanding(f);
}

void thrownWaitForLanding(uint8_t* f) {
  // The anchor is the sign of still being in flight. Until it is released, the frame is put back
  // to kLandingFrame so that the landing part of the move cannot play early.
  if (anchored(f)) {
    SetF32(f, fgt::kFrame, F8(f, fgt::kLandingFrame));  // held in the air
    return;
  }
  ClearF32(f, fgt::kStatus, fgt::kSuReaction);
  ClearF32(f, fgt::kState, fgt::kStAirborne);
  // With a negative round timer the landing costs no life and changes no records.
  if (RamS32(fight::kRoundTimer) >= 0) {
    updateRecords(f);
    int32_t damage = FS8(f, fgt::kPower);
    // The power byte is read as signed. A life of 20 and a power of 30 leave -10, which sets the
    // knock-out bit.
    int32_t life = FS32(f, fgt::kLife) - damage;
    SetFS32(f, fgt::kLife, life);
    if (life <= 0) OrF32(f, fgt::kStatus, fgt::kSuKnockedOut);
    SetFS32(f, fgt::kStun, damage);
  }
  if (uint32_t camera = Ram32(fight::kCameraHandle)) SetFS32(Ptr(camera), fight::kCameraShake, kThrowLandingShake);
  if (!TestF32(f, fgt::kState, fgt::kStFalling)) {
    if (FS32(f, fgt::kLife) >= 0) {
      unlock(f);
      endAction(f);
      return;
    }
    if (F16(f, kFollowUpSlot1) != 0) {
      SetF32(f, fgt::kQueued, Command(kActShift, 1));
    } else {
      SetF32(f, fgt::kQueued, Command(kActDown, MoveSlot(f, 53)));
    }
  }
  setSub(f, 4);
  thrownDown(f);
}

void thrownDown(uint8_t* f) {
  // Holding the frame at the move length keeps this test true, so the rise request is repeated on
  // each call until another action takes over.
  if (FS32(f, fgt::kFrame) < FS32(f, fgt::kMoveLength)) return;
  queueVoice(9);
  SetF32(f, fgt::kFrame, F32(f, fgt::kMoveLength));
  SetF32(f, fgt::kQueued, kRiseRequest);
}

void thrownFromSubState(uint8_t* f) {
  switch (sub(f)) {
    case 2:
      thrownWaitForImpact(f);
      break;
    case 3:
      thrownWaitForLanding(f);
      break;
    case 4:
      thrownDown(f);
      break;
    default:
      break;
  }
}

}  // namespace

// Sub-state 0 starts the move, 1 closes in during the wind-up, and 2 waits for the move to end.
// kActNage can also be entered at 1, when ReversalFrame has already started the move.
void ThrowFrame(uint8_t* f, const uint8_t* o, uint32_t parameter) {
  if (sub(f) == 0) {
    throwStart(f, parameter);
    return;
  }
  if (sub(f) == 1) {
    if (TestF32(f, fgt::kState, fgt::kStWindUp)) {
      // Closing in on the opponent, half the remaining way each frame.
      SetFS32(f, fgt::kPosX, FS32(f, fgt::kPosX) + Fx_Mul(FS32(o, fgt::kPosX) - FS32(f, fgt::kPosX), 0x8000));
      // 0x8000 is one half: a gap of 0x10000 shrinks to 0x8000, then 0x4000. It need not reach
      // zero, which is why the exact position is copied once the wind-up ends.
      SetFS32(f, fgt::kPosZ, FS32(f, fgt::kPosZ) + Fx_Mul(FS32(o, fgt::kPosZ) - FS32(f, fgt::kPosZ), 0x8000));
      return;
    }
    SetF32(f, fgt::kPosX, F32(o, fgt::kPosX));
    SetF32(f, fgt::kPosY, F32(o, fgt::kPosY));
    SetF32(f, fgt::kPosZ, F32(o, fgt::kPosZ));
    // Sharing position and facing makes both moves play from one origin.
    SetF32(f, fgt::kFacing, F32(o, fgt::kFacing));
    setSub(f, 2);
  }
  if (FS32(f, fgt::kFrame) <= FS32(f, fgt::kMoveLength)) return;
  if (TestF32(f, fgt::kState, fgt::kStFalling)) {
    SetF32(f, fgt::kFrame, F32(f, fgt::kMoveLength));
    SetF32(f, fgt::kStun, 2);
    SetF32(f, fgt::kQueued, kRiseRequest);
  } else {
    // The move's turn is made permanent in the facing, and the turn bit is then cleared; left set,
    // UpdateSituation would add kMoveTurn to the facing again.
    SetFS32(f, fgt::kFacing, fx::AngleAdd(FS32(f, fgt::kFacing), FS32(f, fgt::kMoveTurn)));
    ClearF32(f, fgt::kState, fgt::kStTurnNext);
    StartMove(f, MoveSlot(f, 0));
  }
  endAction(f);
}

void ThrownFrame(uint8_t* f, const uint8_t* o, uint32_t parameter) {
  if (TestF32(o, fgt::kState, fgt::kStFloorNext)) {
    unlock(f);
    SetF32(f, fgt::kQueued, kStanceRequest);
    return;
  }
  // Sub-state 1 is skipped, since the thrown side has no closing in. The first call already runs
  // the wait for the landing frame.
  if (sub(f) == 0) {
    mirrorCopy(f, o);
    StartMoveTurning(f, parameter);
    lock(f);
    stop(f);
    setSub(f, 2);
  }
  thrownFromSubState(f);
}

// Waits, locked, for the opponent's attack to reach its start frame, and only then checks the
// distance. An opponent whose move number drops to 0 ends the action early.
void ReversalFrame(uint8_t* f, const uint8_t* o, uint32_t parameter) {
  lock(f);
  if (F32(o, fgt::kMove) == 0) {
    ClearF32(f, fgt::kState, fgt::kStAttackRunning);
    endAction(f);
    return;
  }
  // Player 2's frame advances after player 1's handlers ran: adding the
  // opponent's player index makes both see the opponent's frame of this frame.
  if (static_cast<uint32_t>(F8(o, fgt::kAttackStart)) > F32(o, fgt::kFrame) + PlayerIndex(o)) return;
  unlock(f);
  if (FS32(f, fgt::kDistance) > FS32(f, fgt::kReach)) {
    ClearF32(f, fgt::kState, fgt::kStAttackRunning);
    endAction(f);
    return;
  }
  // The action word now names the throw. As throwStart sets sub-state 1, ThrowFrame continues with
  // the closing in and does not start the move again.
  SetF32(f, fgt::kAction, Command(kActNage, parameter));
  mirrorCopy(f, o);
  throwStart(f, parameter);
}

// The counterpart of ReversalFrame, timed by the fighter's own frame and start frame. Out of
// reach, the action ends.
void ReversedFrame(uint8_t* f, const uint8_t* /*o*/, uint32_t parameter) {
  ClearF32(f, fgt::kState, fgt::kStAttacking);
  if (F32(f, fgt::kFrame) < F8(f, fgt::kAttackStart)) return;
  if (FS32(f, fgt::kDistance) > FS32(f, fgt::kReach)) {
    endAction(f);
    return;
  }
  SetF32(f, fgt::kAction, Command(kActNagerare, parameter));
  StartMove(f, parameter);
  lock(f);
  stop(f);
  // Joins ThrownFrame's path after its set-up. The handedness is left alone here because the
  // reverser copies it from this fighter.
  setSub(f, 2);
  thrownFromSubState(f);
}

void ACT_NAGE() { ThrowFrame(handler::self(), handler::opponent(), handler::param()); }
void ACT_NAGERARE() { ThrownFrame(handler::self(), handler::opponent(), handler::param()); }
void ACT_KAESHI() { ReversalFrame(handler::self(), handler::opponent(), handler::param()); }
void ACT_KAESARE() { ReversedFrame(handler::self(), handler::opponent(), handler::param()); }

}  // namespace arena
