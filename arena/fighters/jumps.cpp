// Jumps, the leap onto the opponent and the slide toward the opponent.
#include "arena/fighters/jumps.h"

#include "arena/fighters/fight_words.h"
#include "arena/fighters/fx.h"
#include "arena/fighters/handler_util.h"
#include "arena/fighters/situation.h"
#include "arena/fighters/update.h"
#include "arena/machine/fixmath.h"

namespace arena {

// The longest leap by character, in 16.16 fixed point, so 0x40000 is 4.0. A character number past
// the table takes the last value.
const int32_t kTargetLeapReach[9] = {0x40000, 0x50000, 0x30000, 0x30000, 0x40000, 0x50000, 0x40000, 0x40000, 0x40000};
const uint8_t kShortJumpLandingSound[10] = {4, 4, 4, 4, 4, 32, 4, 30, 4, 4};
const uint8_t kHighJumpLandingSound[10] = {3, 3, 3, 3, 3, 33, 3, 31, 3, 3};

namespace {

using namespace handler;

constexpr uint32_t kFlagNoMoveAtTakeOff = 0x01;  // flag byte of the current action
constexpr uint32_t kFlagLandingFrame = 0x02;
constexpr uint32_t kFlagTarget = 0x04;

int32_t gravity() { return RamS32(fight::kGravity); }

// A flight of at least one frame: move data or a late frame that leave a time of
// 0 or less would divide by zero.
int32_t flightTime(int32_t frames) { return (frames < 1 ? 1 : frames) << 16; }

// An offset in the fighter's own frame turned into the world by the heading a.
void rotate(int32_t a, int32_t ox, int32_t oz, int32_t& dx, int32_t& dz) {
  int32_t c = fx::Cos(a), s = fx::Sin(a);
  dx = Fx_Mul(c, ox) - Fx_Mul(s, oz);
  dz = Fx_Mul(s, ox) + Fx_Mul(c, oz);
}

uint32_t stageRow() {
  uint32_t stage = Ram32(fight::kStageIndex);
  // The tables have ten rows; another stage word takes the first.
  return stage < 10 ? stage : 0;
}

// Shared by the jumps and the leap. Both then watch the anchored status and take its loss as the
// landing.
void launch(uint8_t* f) {
  AnchorToRoot(f);
  OrF32(f, fgt::kStatus, fgt::kSuLaunched);
  OrF32(f, fgt::kState, fgt::kStAirborne);
}

// Fixes the whole flight in one frame: the number of frames first, then the upward speed that
// brings the fighter down after just that many, then the sideways speed. The steps depend on that
// order, as both speeds are divided by the time.
void takeOff(uint8_t* f, const uint8_t* o, uint32_t parameter, uint32_t flags) {
  ClearF32(f, fgt::kState, fgt::kStWindUp);
  if (parameter != 0 && (parameter & kMoveNumberMask) != F32(f, fgt::kMove) && !(flags & kFlagNoMoveAtTakeOff)) StartMove(f, parameter);
  int32_t g = gravity();
  if (flags & kFlagTarget) {
    int32_t e = Fx_Mul(FS32(f, fgt::kExtraGravityFactor), g);
    SetFS32(f, fgt::kExtraGravity, -(e < 0 ? -e : e));
    SetFS32(f, fgt::kJumpTime, F8(f, fgt::kLeapTime) + 2);
  } else if (flags & kFlagLandingFrame) {
    // With landing frame 30 and take-off at frame 8 this gives 23 frames. Without either flag, the
    // jump time already stored is used.
    SetFS32(f, fgt::kJumpTime, static_cast<int32_t>(F8(f, fgt::kLandingFrame)) - FS32(f, fgt::kFrame) + 1);
  }
  int32_t t = flightTime(FS32(f, fgt::kJumpTime));
  int32_t rise = Fx_Div(FS32(f, fgt::kLandingHeight) - JointY(f, 0), t);
  // The climb per frame plus half the gravity times time + 1. For 20 frames that is 10.5 times the
  // gravity, which cancels the 1 + 2 + ... + 20 = 210 gravity steps of the fall. The extra gravity
  // is stored negative for a leap, so subtracting it adds to the pull.
  SetFS32(f, fgt::kVelY, rise + (Fx_Mul(g - FS32(f, fgt::kExtraGravity), t + 0x10000) >> 1));
  int32_t facing = FS32(f, fgt::kFacing);
  if (flags & kFlagTarget) {
    int32_t dx, dz;
    rotate(facing, FS32(f, fgt::kTargetOffsetX), FS32(f, fgt::kTargetOffsetZ), dx, dz);
    int32_t vx = FS32(f, fgt::kTargetX) - dx - JointX(f, 0);
    int32_t vz = FS32(f, fgt::kTargetZ) - dz - JointZ(f, 0);
    int32_t d = fx::Length2(vx, vz);
    uint16_t c = CharacterId(f);
    int32_t reach = kTargetLeapReach[c < 9 ? c : 8];
    // A target out of reach is approached to 0.4 less than the reach. With a reach of 4.0 and a
    // distance of 8.0, the factor is 3.6 / 8.0 = 0.45 and the leap covers 3.6.
    if (reach < d) {
      int32_t k = Fx_Div(reach - 0x6666, d);
      vx = Fx_Mul(vx, k);
      vz = Fx_Mul(vz, k);
    }
    SetFS32(f, fgt::kVelX, Fx_Div(vx, t));
    SetFS32(f, fgt::kVelZ, Fx_Div(vz, t));
  } else if (FS32(f, fgt::kJumpDir) == 0) {
    SetF32(f, fgt::kVelX, 0);  // a straight jump; +36 keeps its value
  } else {
    int32_t dir = FS32(f, fgt::kJumpDir);
    // 0x199A is 0.1, so a jump covers 0.1 a frame, or 2.0 in 20 frames, before the limits below.
    int32_t s = Fx_Mul(0x199A, t);
    int32_t freeRoom, d = FS32(f, fgt::kDistance);
    bool behind = TestF32(f, fgt::kSituation, situation::kOpponentBehind);
    if (dir >= 0) {
      freeRoom = FS32(f, fgt::kFreeAhead);
      // Gives d a sign along the jump: positive when the opponent lies in its path, negative when
      // it is on the other side.
      if (behind) d = d < 0 ? d : -d;
    } else {
      freeRoom = FS32(f, fgt::kFreeBehind);
      if (!behind) d = d < 0 ? d : -d;
    }
    // Keeps 0.6 of the free room unused: with 2.0 free, the jump covers at most 1.4.
    if (s > freeRoom - 0x999A) s = freeRoom - 0x999A;
    // Avoids coming down on a lying opponent. If the landing point is within 1.6 of it, the jump
    // is cut to 1.6 short of it: d = 2.5 and s = 2.0 give 0.9. A jump that clears it by 1.6 or
    // more is left as it is.
    if (TestF32(o, fgt::kState, fgt::kStLying) && d + 0x1999A > s) {
      if (d - 0x1999A < s) s = d - 0x1999A;
    }
    int32_t step = Fx_Div(s, t);
    int32_t a = -facing;
    // The direction is multiplied in as a fixed-point factor, so its size scales the speed as well
    // as its sign choosing the way.
    SetFS32(f, fgt::kVelX, Fx_Mul(Fx_Mul(fx::Sin(a), dir), step));
    SetFS32(f, fgt::kVelZ, Fx_Mul(Fx_Mul(fx::Cos(a), dir), step));
  }
  launch(f);
  queueVoice(FS32(f, fgt::kJumpTime) >= kHighJumpFrames ? 1 : 0);
  setSub(f, 2);
}

}  // namespace

// One jump passes through four sub-states: 0 sets the wind-up, 1 waits for the take-off frame, 2
// is the flight, and 3 plays out the landing. The handler runs once a frame and relies on the
// sub-state being 0 when a jump begins.
void JumpFrame(uint8_t* f, const uint8_t* o, uint32_t parameter, uint32_t flags) {
  // The airborne attack of the jump starts once few enough frames are left
  // before the landing.
  uint8_t start = F8(f, fgt::kAirAttackStart);
  uint16_t left = F16(f, fgt::kFramesToLanding);
  // The attack starts when the frames left come down to its start value, and clearing that value
  // stops it from starting again. A count of 0 left is excluded, so it does not fire when there is
  // no flight to attack from.
  if (start != 0 && left != 0 && left <= start) {
    StartMove(f, parameter);
    SetF8(f, fgt::kAirAttackStart, 0);
  }
  if (sub(f) == 0) {
    ClearF32(f, fgt::kState, fgt::kStAirborne);
    OrF32(f, fgt::kState, fgt::kStWindUp);
    setSub(f, 1);
  }
  // Sub-state 0 falls through to here, so a move that is already at its take-off frame leaves the
  // ground in the same call.
  if (sub(f) == 1) {
    if (FS32(f, fgt::kFrame) < static_cast<int32_t>(F8(f, fgt::kTakeOff))) return;
    takeOff(f, o, parameter, flags);
    return;
  }
  if (sub(f) == 2) {
    // Still anchored means still flying. Afterwards the speed, the height and both airborne marks
    // are reset together, so that nothing of the flight carries over into the landing.
    if (anchored(f)) return;
    stop(f);
    SetF32(f, fgt::kPosY, 0);
    ClearF32(f, fgt::kStatus, fgt::kSuAnchored);
    ClearF32(f, fgt::kState, fgt::kStAirborne);
    const uint8_t* table = FS32(f, fgt::kJumpTime) >= kHighJumpFrames ? kHighJumpLandingSound : kShortJumpLandingSound;
    queueVoice(table[stageRow()]);
    setSub(f, 3);
    return;
  }
  // The jump mark goes when the move's window has passed, which can be before the action itself
  // ends with the move record.
  if (TestF32(f, fgt::kState, fgt::kStWindowPassed)) ClearF32(f, fgt::kState, fgt::kStJump);
  if (F32(f, fgt::kMoveRecord) == 0) endAction(f);
}

// Leaps at the place where the opponent's first joint was when the action began; movement after
// that is not followed. The position is kept in the target fields until take-off, when it is
// corrected by the offset and turned into speeds.
void TargetFrame(uint8_t* f, const uint8_t* o, uint32_t parameter) {
  int32_t g = gravity();
  if (sub(f) == 0) {
    StartMove(f, parameter);
    SetF32(f, fgt::kTargetX, F32(o, fgt::kJoints));
    SetF32(f, fgt::kTargetY, F32(o, fgt::kJoints + 4));
    SetF32(f, fgt::kTargetZ, F32(o, fgt::kJoints + 8));
    setSub(f, 1);
  }
  if (sub(f) == 1) {
    if (FS32(f, fgt::kFrame) < static_cast<int32_t>(F8(f, fgt::kTakeOff))) return;
    int32_t dx, dz;
    rotate(FS32(f, fgt::kFacing), FS32(f, fgt::kTargetOffsetX), FS32(f, fgt::kTargetOffsetZ), dx, dz);
    SetFS32(f, fgt::kTargetX, FS32(f, fgt::kTargetX) - dx);
    SetFS32(f, fgt::kTargetZ, FS32(f, fgt::kTargetZ) - dz);
    int32_t t = flightTime(F8(f, fgt::kLeapTime));
    int32_t e = Fx_Mul(FS32(f, fgt::kExtraGravityFactor), g);
    SetFS32(f, fgt::kExtraGravity, -(e < 0 ? -e : e));
    int32_t rise = Fx_Div(FS32(f, fgt::kLandingHeight) - JointY(f, 0), t);
    // 0x8000 is 0.5, so this too is the climb per frame plus half a gravity times time + 1.
    SetFS32(f, fgt::kVelY, rise + Fx_Mul(Fx_Mul(g + FS32(f, fgt::kExtraGravity), t + 0x10000), 0x8000));
    SetFS32(f, fgt::kVelX, Fx_Div(FS32(f, fgt::kTargetX) - JointX(f, 0), t));
    SetFS32(f, fgt::kVelZ, Fx_Div(FS32(f, fgt::kTargetZ) - JointZ(f, 0), t));
    queueVoice(0);
    launch(f);
    SetF32(f, fgt::kActionFrame, 0);
    setSub(f, 2);
  }
  if (anchored(f)) {
    // The extra pull is taken off the upward speed here on each frame of the flight, starting with
    // the take-off frame itself.
    SetFS32(f, fgt::kVelY, FS32(f, fgt::kVelY) - Fx_Mul(FS32(f, fgt::kExtraGravityFactor), g));
    return;
  }
  ClearF32(f, fgt::kState, fgt::kStAirborne);
  landingSound(f);
  stop(f);
  endAction(f);
}

// Moves the fighter by adding to its position on every frame from the slide's start to the
// attack's start, without leaving the ground. The target is recorded on the first call, which then
// returns.
void Target2Frame(uint8_t* f, const uint8_t* o, uint32_t parameter) {
  if (sub(f) == 0) {
    StartMove(f, parameter);
    SetF32(f, fgt::kTargetX, F32(o, fgt::kJoints));
    SetF32(f, fgt::kTargetY, F32(o, fgt::kJoints + 4));
    SetF32(f, fgt::kTargetZ, F32(o, fgt::kJoints + 8));
    setSub(f, 1);
    return;
  }
  if (sub(f) == 1) {
    if (F32(f, fgt::kFrame) < F8(f, fgt::kSlideStart)) return;
    int32_t w = FS32(f, fgt::kTargetHeading);
    // A heading of 0 is replaced by 1, so the override is not stored as 0; the difference in angle
    // is tiny.
    if (w == 0) w = 1;
    SetFS32(f, fgt::kTargetHeadingOverride, w);
    int32_t vx = FS32(f, fgt::kTargetX) - JointX(f, 0), vz = FS32(f, fgt::kTargetZ) - JointZ(f, 0);
    int32_t d = fx::Length2(vx, vz);
    int32_t reach = FS32(f, fgt::kReach);
    // The reach limits the distance before the offset is taken off, so the offset applies in full
    // even to a shortened slide.
    if (d > reach) {
      int32_t k = Fx_Div(reach, d);
      vx = Fx_Mul(vx, k);
      vz = Fx_Mul(vz, k);
    }
    int32_t dx, dz;
    rotate(w, FS32(f, fgt::kTargetOffsetX), FS32(f, fgt::kTargetOffsetZ), dx, dz);
    vx -= dx;
    vz -= dz;
    // Counts both ends: from frame 10 to an attack start of 15 there are 6 steps, because the
    // first is made in this same call.
    int32_t n = flightTime(static_cast<int32_t>(F8(f, fgt::kAttackStart)) - FS32(f, fgt::kFrame) + 1);
    // From here on the target fields hold the movement per frame, no longer a position.
    SetFS32(f, fgt::kTargetX, Fx_Div(vx, n));
    SetFS32(f, fgt::kTargetZ, Fx_Div(vz, n));
    setSub(f, 2);
  }
  if (F32(f, fgt::kFrame) <= F8(f, fgt::kAttackStart)) {
    SetFS32(f, fgt::kPosX, FS32(f, fgt::kPosX) + FS32(f, fgt::kTargetX));
    SetFS32(f, fgt::kPosZ, FS32(f, fgt::kPosZ) + FS32(f, fgt::kTargetZ));
    return;
  }
  endAction(f);
}

// The jump commands share this one handler; what sets them apart is the parameter, the flag byte
// and the fighter's jump fields.
void ACT_BJUMP() { JumpFrame(handler::self(), handler::opponent(), handler::param(), handler::flags()); }
void ACT_JUMP() { ACT_BJUMP(); }
void ACT_FJUMP() { ACT_BJUMP(); }
void ACT_SJUMP() { ACT_BJUMP(); }
void ACT_JUMP_ATTACK() { ACT_BJUMP(); }
void ACT_TARGET() { TargetFrame(handler::self(), handler::opponent(), handler::param()); }
void ACT_TARGET2() { Target2Frame(handler::self(), handler::opponent(), handler::param()); }

}  // namespace arena
