// Hit reactions, guards, knock-down and getting up.
#include "arena/fighters/reactions.h"

#include <initializer_list>

#include "arena/fighters/actions.h"
#include "arena/fighters/control.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/fx.h"
#include "arena/fighters/handler_util.h"
#include "arena/fighters/parts.h"
#include "arena/fighters/situation.h"
#include "arena/fighters/update.h"
#include "arena/machine/fixmath.h"

namespace arena {

namespace {

using namespace handler;

// Runs the per-frame handlers for a fighter that is hit, guards, is knocked down or gets up. Hit,
// blocked hit, knock-down and rise keep their place in the record's sub-state, and one call may
// pass through several steps when their conditions already hold. The two guards go by the
// crouching bit and the current move instead. A knock-down that ends lying queues the rise, which
// lets go of the lock once the stun is used up. The ACT_ entries pass the register arguments on to
// the native forms.
constexpr uint32_t kMoveFlagGuarding = 0x4000;  // +1380
constexpr uint32_t kRiseRequest = Command(kActRise);
constexpr int32_t kRingMargin = 0x3333;  // 0.2
// Stands for the distance of a blocked side, so that a side with room compares smaller and wins.
constexpr int32_t kNoRoom = 0x27100000;  // 10000.0

int32_t ram(uint32_t off) { return RamS32(off); }
bool crouching(const uint8_t* f) { return TestF32(f, fgt::kState, fgt::kStCrouching); }
// The last frame itself does not count as over; the frame must have gone past the length.
bool moveOver(const uint8_t* f) { return FS32(f, fgt::kFrame) > FS32(f, fgt::kMoveLength); }
bool isMove(const uint8_t* f, uint32_t n) { return F32(f, fgt::kMove) == n; }
void startSlot(uint8_t* f, int n) { StartMove(f, MoveSlot(f, n)); }

// The knock-back vector into the velocity and the slide, each by its scale.
void knockBack(uint8_t* f, uint32_t velocityScale, uint32_t slideScale) {
  int32_t kx = FS32(f, fgt::kKnockVelX), kz = FS32(f, fgt::kKnockVelZ);
  SetFS32(f, fgt::kVelX, Fx_Mul(kx, ram(velocityScale)));
  SetFS32(f, fgt::kVelZ, Fx_Mul(kz, ram(velocityScale)));
  SetFS32(f, fgt::kSlideVelX, Fx_Mul(kx, ram(slideScale)));
  SetFS32(f, fgt::kSlideVelZ, Fx_Mul(kz, ram(slideScale)));
}

void addSlideBoost(uint8_t* f, uint32_t rate) { SetFS32(f, fgt::kSlideBoost, FS32(f, fgt::kSlideBoost) + ram(rate)); }

// The stored byte less one, so a byte of 0 gives -1 and a wait for this frame ends at once.
int32_t holdFrame(const uint8_t* f) { return static_cast<int32_t>(F8(f, fgt::kHoldFrame)) - 1; }
int32_t releaseFrame(const uint8_t* f) { return static_cast<int32_t>(F8(f, fgt::kReleaseFrame)) - 1; }

// --- Knock-down --------------------------------------------------------------------------------

void downLanding(uint8_t* f);
void downLying(uint8_t* f);

void downFalling(uint8_t* f) {
  if (FS32(f, fgt::kFrame) < static_cast<int32_t>(F8(f, fgt::kLandingFrame))) return;
  downLanding(f);
}

void downAirborne(uint8_t* f) {
  // The flight lasts as long as the fighter is anchored; this routine only notices its end.
  if (anchored(f)) return;
  int32_t landing = F8(f, fgt::kLandingFrame);
  // A landing before the move's own landing frame skips ahead to it: frame 12 with landing frame
  // 20 becomes 20. A later frame is never set back.
  if (FS32(f, fgt::kFrame) < landing) SetFS32(f, fgt::kFrame, landing);
  downLanding(f);
}

void downRising(uint8_t* f) {
  if (FS32(f, fgt::kFrame) < static_cast<int32_t>(F8(f, fgt::kTakeOff))) return;
  SetF32(f, fgt::kVelX, F32(f, fgt::kKnockVelX));
  SetF32(f, fgt::kVelY, F32(f, fgt::kKnockVelY));
  SetF32(f, fgt::kVelZ, F32(f, fgt::kKnockVelZ));
  AnchorToRoot(f);
  OrF32(f, fgt::kStatus, fgt::kSuLaunched);
  // Set before the call, since downAirborne may land in the same frame and set sub-state 4, which
  // this would otherwise overwrite.
  setSub(f, 2);
  downAirborne(f);
}

void downStart(uint8_t* f, uint32_t parameter, uint32_t flags) {
  lock(f);
  SetF16(f, fgt::kCountdown1272, 4);
  KnockOffHeadPiece(f);
  StartMoveTurning(f, parameter);
  // Three ways down: a landing frame of 1 lies down at once, flags 1 falls on the spot without the
  // knock-back velocity, and the rest waits for take-off and flies.
  if (F8(f, fgt::kLandingFrame) == 1) {
    downLanding(f);
  } else if (flags == 0x01) {
    setSub(f, 3);
    downFalling(f);
  } else {
    OrF32(f, fgt::kStatus, fgt::kSuReaction);
    setSub(f, 1);
    downRising(f);
  }
}

void downLanding(uint8_t* f) {
  ClearF32(f, fgt::kState, fgt::kStAirborne);
  ClearF32(f, fgt::kStatus, fgt::kSuReaction);
  landingSound(f);
  // Such a move ends here, unlocked and with no rise queued. Otherwise the lock stays on through
  // the lying and into RiseFrame.
  if (TestF32(f, fgt::kState, fgt::kStEndAtLanding)) {
    unlock(f);
    endAction(f);
    return;
  }
  setSub(f, 4);
  downLying(f);
}

void downLying(uint8_t* f) {
  if (!moveOver(f)) return;
  // Puts the frame back on the last one, so the pose holds while the rise request is queued.
  SetF32(f, fgt::kFrame, F32(f, fgt::kMoveLength));
  SetF32(f, fgt::kQueued, kRiseRequest);
}

void downStartRoutine() { downStart(self(), param(), flags()); }
void downRisingRoutine() { downRising(self()); }
void downAirborneRoutine() { downAirborne(self()); }
void downFallingRoutine() { downFalling(self()); }
void downLyingRoutine() { downLying(self()); }

// --- Rise ----------------------------------------------------------------------------------------

// The distance of the root from the ring centre after a roll to the side
// (sx, sz), or no room when joint 1 or 12 would come within 0.2 of the edge.
int32_t rollRoom(const uint8_t* f, int32_t sx, int32_t sz) {
  int32_t h = RamS32(fight::kRingHalfSize);
  for (int j : {1, 12}) {
    int32_t x = JointX(f, j) + sx, z = JointZ(f, j) + sz;
    // The margin counts on each axis separately: with a half size of 5.0, a joint at 4.9 fails and
    // one at 4.7 passes.
    if ((x < 0 ? -x : x) + kRingMargin > h || (z < 0 ? -z : z) + kRingMargin > h) return kNoRoom;
  }
  return PlanarDistance(0, 0, JointX(f, 0) + sx, JointZ(f, 0) + sz);
}

int rollSlot(const uint8_t* f, bool second, int plain) {
  int32_t facing = FS32(f, fgt::kFacing);
  // Cosine and sine of the facing give a sideways step of length 1.0; the other side is its
  // negative.
  int32_t sx = fx::Cos(facing), sz = fx::Sin(facing);
  int32_t a = rollRoom(f, sx, sz), b = rollRoom(f, -sx, -sz);
  // The side that ends nearer to the ring centre wins and a tie goes to the first. With both sides
  // blocked the distances are equal and the plain rise is used.
  if (b < a) return b < kNoRoom ? (second ? 57 : 56) : plain;
  return a < kNoRoom ? (second ? 59 : 58) : plain;
}

int riseSlot(const uint8_t* f, uint32_t flags) {
  bool second = TestF32(f, fgt::kSituation, situation::kOpponentBehind);
  int plain = second ? 55 : 54;
  // Farther than 1.5 from the opponent; exactly 1.5 counts as near.
  bool far = FS32(f, fgt::kDistance) > 0x18000;
  switch (flags) {
    case 3:
      return second ? 63 : 62;
    case 4:
      return rollSlot(f, second, plain);
    case 5:
      return second ? (far ? 70 : 71) : (far ? 68 : 69);
    case 6:
      return second ? (far ? 66 : 67) : (far ? 64 : 65);
    case 7:
      return !second && FS32(f, fgt::kFreeBehind) >= 0x1999A ? 61 : plain;
    // Needs the opponent not behind and at least 1.6 free behind. Flag 8 is the counterpart, with
    // the opponent behind and at least 2.6 free ahead; if the test fails, both fall back to the
    // plain rise.
    case 8:
      return second && FS32(f, fgt::kFreeAhead) >= 0x2999A ? 60 : plain;
    default:
      return plain;
  }
}

}  // namespace

// The index is the sub-state number that the setSub calls above write, so order and numbers must
// change together.
const Routine DownSubStates[5] = {downStartRoutine, downRisingRoutine, downAirborneRoutine, downFallingRoutine,
                                  downLyingRoutine};

void HitReactionFrame(uint8_t* f, uint32_t parameter) {
  addSlideBoost(f, fight::kHitStepRate);
  if (sub(f) == 0) {
    OrF32(f, fgt::kStatus, fgt::kSuReaction);
    StartMoveTurning(f, parameter);
    lock(f);
    SetF16(f, fgt::kCountdown1272, 4);
    knockBack(f, fight::kHitVelocityScale, fight::kHitSlideScale);
    // Takes off the frames from hold to release, which still play after the hold. Stun 20 with
    // hold 8 and release 15 leaves 13 held frames; a negative result becomes 0.
    int32_t stun = FS32(f, fgt::kStun) - F8(f, fgt::kReleaseFrame) + F8(f, fgt::kHoldFrame);
    SetFS32(f, fgt::kStun, stun < 0 ? 0 : stun);
    setSub(f, 1);
  }
  if (sub(f) == 1) {
    if (FS32(f, fgt::kFrame) < holdFrame(f)) return;
    setSub(f, 2);
  }
  if (sub(f) == 2) {
    int32_t life = FS32(f, fgt::kLife), stun = FS32(f, fgt::kStun);
    if (life > 0 && stun > 0) {
      SetFS32(f, fgt::kStun, stun - 1);
      SetFS32(f, fgt::kFrame, holdFrame(f));
      return;
    }
    if (life <= 0) {
      // Sub-state and lock stay as they are, so this branch is taken again each frame while life
      // is 0 or less.
      SetFS32(f, fgt::kFrame, holdFrame(f));  // knocked out: held for good
      return;
    }
    ClearF32(f, fgt::kState, fgt::kStUnlockSlide);
    // The lock goes before the move has ended, so other requests can already take over during the
    // recovery frames up to the release frame.
    ClearF32(f, fgt::kStatus, fgt::kSuReaction | fgt::kSuLocked);
    setSub(f, 3);
  }
  if (FS32(f, fgt::kFrame) >= releaseFrame(f)) endAction(f);
}

void BlockedHitFrame(uint8_t* f, uint32_t parameter) {
  addSlideBoost(f, fight::kGuardStepRate);
  if (sub(f) == 0) {
    lock(f);
    knockBack(f, fight::kGuardVelocityScale, fight::kGuardSlideScale);
    // Parameter 0 keeps the current move and applies only the push-back and the stun.
    if (parameter != 0) StartMove(f, parameter);
    setSub(f, 1);
  }
  int32_t stun = FS32(f, fgt::kStun) - 1;
  SetFS32(f, fgt::kStun, stun);
  if (stun <= 0) {
    unlock(f);
    endAction(f);
    return;
  }
  // Holds the pose until just enough stun is left to play it out: with hold 8 and release 15 the
  // frame is held while stun is above 8.
  if (stun > static_cast<int32_t>(F8(f, fgt::kReleaseFrame)) - F8(f, fgt::kHoldFrame) + 1) {
    SetFS32(f, fgt::kFrame, holdFrame(f));
  }
}

void HighGuardFrame(uint8_t* f) {
  if (crouching(f)) {
    if (moveOver(f)) {
      StartMove(f, kMoveGuardHighUp);
    } else if (isMove(f, kMoveGuardLowDown) || IsSlotMove(f, 2) || IsSlotMove(f, 76) || IsSlotMove(f, 81)) {
      RestartMirroredProgress(f, kMoveGuardHighUp);
    } else {
      StartMove(f, kMoveGuardHighUp);
    }
    return;
  }
  // The guarding bit is set further down only once the current move itself carries the guard flag,
  // so the frames that lead into the guard do not count as guarding.
  if (!TestF32(f, fgt::kMoveFlags, kMoveFlagGuarding)) {
    if (moveOver(f)) {
      StartMove(f, kMoveGuardHigh);
    } else if (IsSlotMove(f, 25) || IsSlotMove(f, 84) || IsSlotMove(f, 85)) {
      RestartSameProgress(f, kMoveGuardHighUp);
    } else {
      StartMove(f, kMoveGuardHigh);
    }
    return;
  }
  OrF32(f, fgt::kState, fgt::kStGuarding);
  // Repeats the guard move only when no next move is set, so a follow-on is not cut off.
  if (F32(f, fgt::kNextMove) == 0 && moveOver(f)) StartMove(f, kMoveGuardHigh);
}

void LowGuardFrame(uint8_t* f) {
  // The same three stages as HighGuardFrame with the stances swapped: get down first, then enter
  // the guard, then hold it.
  if (!crouching(f)) {
    if (moveOver(f)) {
      StartMove(f, kMoveGuardLowDown);
    } else if (isMove(f, kMoveGuardHighUp) || IsSlotMove(f, 25) || IsSlotMove(f, 84) || IsSlotMove(f, 85)) {
      RestartMirroredProgress(f, kMoveGuardLowDown);
    } else {
      StartMove(f, kMoveGuardLowDown);
    }
    return;
  }
  if (!TestF32(f, fgt::kMoveFlags, kMoveFlagGuarding)) {
    if (moveOver(f)) {
      StartMove(f, kMoveGuardLow);
    } else if (IsSlotMove(f, 2) || IsSlotMove(f, 76) || IsSlotMove(f, 81)) {
      RestartSameProgress(f, kMoveGuardLowDown);
    } else {
      StartMove(f, kMoveGuardLow);
    }
    return;
  }
  OrF32(f, fgt::kState, fgt::kStGuarding);
  if (F32(f, fgt::kNextMove) == 0 && moveOver(f)) StartMove(f, kMoveGuardLow);
}

void DownFrame(uint8_t* f, uint32_t parameter, uint32_t flags) {
  uint8_t s = sub(f);
  if (s >= 5) return;  // no such sub-state
  // The routines take their arguments from these registers, so the caller's values are saved and
  // put back afterwards.
  uint32_t s11 = Cpu.r[11], s12 = Cpu.r[12], s14 = Cpu.r[14];
  Cpu.r[11] = parameter;
  Cpu.r[12] = flags;
  Cpu.r[14] = Addr(f);
  DownSubStates[s]();
  Cpu.r[11] = s11;
  Cpu.r[12] = s12;
  Cpu.r[14] = s14;
}

void RiseFrame(uint8_t* f, uint32_t flags) {
  if (sub(f) == 0) {
    SetF32(f, fgt::kRiseAccum, 0);
    OrF32(f, fgt::kState, fgt::kStLying);
    setSub(f, 1);
  }
  if (sub(f) == 1) {
    if (FS32(f, fgt::kFrame) < FS32(f, fgt::kMoveLength)) return;
    // Sub-state 5 is entered with the lock still on, and no step here leaves it again.
    if (TestF32(f, fgt::kState, fgt::kStStayDown) || FS32(f, fgt::kLife) <= 0) {
      setSub(f, 5);
      return;
    }
    startSlot(f, FS32(f, fgt::kStun) <= 3 ? 132 : 133);
    setSub(f, 2);
  }
  if (sub(f) == 2) {
    int32_t stun = FS32(f, fgt::kStun);
    bool release;
    if (stun <= 0) {
      release = true;
    } else if (FS32(f, fgt::kLife) <= 0) {
      setSub(f, 5);
      return;
    } else {
      // Each unit of kRiseAccum counts for three frames of stun, and stun also falls by one per
      // frame. Stun 30 is released at 10 units.
      release = stun <= 3 * FS32(f, fgt::kRiseAccum);
    }
    if (!release) {
      SetFS32(f, fgt::kStun, stun - 1);
      return;
    }
    SetF32(f, fgt::kStun, 0);
    unlock(f);
    // Restarted so that the 20 frames of the next step count from the release and not from the
    // start of the action.
    SetF32(f, fgt::kActionFrame, 0);
    setSub(f, 3);
  }
  if (sub(f) == 3) {
    // Without a flag the plain rise comes by itself after 20 frames; any flag starts the chosen
    // rise at once.
    if (FS32(f, fgt::kActionFrame) < 20 && flags == 0) return;
    setSub(f, 4);
    ClearF32(f, fgt::kStatus, fgt::kSuMirrored);
    startSlot(f, riseSlot(f, flags));
    return;
  }
  if (sub(f) == 4) {
    if (TestF32(f, fgt::kState, fgt::kStWindowPassed)) endAction(f);
    return;
  }
  SetF32(f, fgt::kFrame, F32(f, fgt::kMoveLength));  // stays down
}

void ACT_YARARE() { HitReactionFrame(handler::self(), handler::param()); }
void ACT_GUARD() { BlockedHitFrame(handler::self(), handler::param()); }
void ACT_HGUARD() { HighGuardFrame(handler::self()); }
void ACT_LGUARD() { LowGuardFrame(handler::self()); }
void ACT_DOWN() { DownFrame(handler::self(), handler::param(), handler::flags()); }
void ACT_RISE() { RiseFrame(handler::self(), handler::flags()); }

}  // namespace arena
