// The fighter situation update.
#include "arena/fighters/situation.h"

#include "arena/display/geom/matrix.h"
#include "arena/fighters/actions.h"
#include "arena/fighters/control.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/fx.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"

namespace arena {

namespace {

using fx::Sx16;

// Opponent move-state patterns: an attack that turns at its next start, and an
// attack in its wind-up.
constexpr uint32_t kTurningAttack = fgt::kStTurnNext | fgt::kStAttackRunning;
constexpr uint32_t kWindingUp = fgt::kStAttacking | fgt::kStWindUp;

int32_t sx(int32_t v) { return Sx16(static_cast<uint32_t>(v)); }
// An angle difference within a quarter turn.
bool withinQuarter(int32_t d) { return sx(d + 0x4000) >= 0; }
// sx16(d + half), taken as an unsigned 32-bit value, within [0, width].
bool windowAtMost(int32_t d, int32_t half, uint32_t width) { return static_cast<uint32_t>(sx(d + half)) <= width; }
// The window leaves out its upper end. A sum below zero becomes a huge unsigned number, so one
// comparison rejects both sides: with half 0x1555, d = -0x1556 gives -1, which reads as 0xFFFFFFFF
// and fails.
bool windowBelow(int32_t d, int32_t half, uint32_t width) { return static_cast<uint32_t>(sx(d + half)) < width; }

int32_t cameraYaw() {
  uint32_t camera = Ram32(fight::kCameraHandle);
  return camera ? FS32(Ptr(camera), 44) : 0;
}

MatrixStack& stackOf(const uint8_t* f) { return PlayerIndex(f) ? MatrixStack2 : MatrixStack1; }
void push(const uint8_t* f) {
  if (PlayerIndex(f)) Mtx_Push2(); else Mtx_Push1();
}
void pop(const uint8_t* f) {
  if (PlayerIndex(f)) Mtx_Pop2(); else Mtx_Pop1();
}

// The body heading from the root's matrix: the forward axis, or the up axis when
// the body points nearly straight up or down.
int32_t headingFromRootAxes(const uint8_t* f) {
  // Works on a pushed entry of the fighter's own stack. The pop has to balance it, because
  // UpdateSituation later transforms the root by that stack's top matrix.
  push(f);
  Matrix34& m = *stackOf(f).current;
  Fx_IntsToFloats(&m.r[0][0], reinterpret_cast<const int32_t*>(JointMatrixAt(f, 0)), 12);
  // Without the translation the row transforms return pure directions.
  m.t[0] = m.t[1] = m.t[2] = 0.0f;
  int32_t fxv = Mtx_TransformRow(m, 0, 0, 0, 0x10000), fy = Mtx_TransformRow(m, 1, 0, 0, 0x10000),
          fz = Mtx_TransformRow(m, 2, 0, 0, 0x10000);
  int32_t ux = Mtx_TransformRow(m, 0, 0, 0x10000, 0), uy = Mtx_TransformRow(m, 1, 0, 0x10000, 0),
          uz = Mtx_TransformRow(m, 2, 0, 0x10000, 0);
  int32_t heading;
  // 0xE666 is 0.9 in 16.16. Beyond it the forward axis has little horizontal length left to take a
  // heading from. With the body pointing up, the up axis leans backward, hence the half turn;
  // pointing down, it leans forward.
  if (fy > 0xE666) {
    heading = Math_AngleBetween(0, 0, ux, uz) + 0x8000;
  } else if (fy < -0xE666) {
    heading = Math_AngleBetween(0, 0, ux, uz);
  } else {
    heading = Math_AngleBetween(0, 0, fxv, fz);
    // Upside down, the forward axis points opposite to the heading wanted, so half a turn is
    // added.
    if (uy < 0) heading += 0x8000;
  }
  pop(f);
  return sx(heading);
}

// While rising or turned by the joints, the heading from the head toward the
// feet when they lie flat; otherwise from the root's axes.
int32_t bodyHeading(const uint8_t* f) {
  uint32_t st = F32(f, fgt::kState);
  if ((st & fgt::kStLying) && (st & fgt::kStTurnNext)) {
    int32_t d15 = PlanarDistance(JointX(f, 2), JointZ(f, 2), JointX(f, 15), JointZ(f, 15));
    int32_t d12 = PlanarDistance(JointX(f, 2), JointZ(f, 2), JointX(f, 12), JointZ(f, 12));
    int32_t diff = d12 - d15;
    int32_t tx, ty, tz;
    // 983 is about 0.015. When the feet differ by more than that in distance from the head, the
    // farther one gives the direction; otherwise their midpoint does, so that near-equal distances
    // don't make the heading jump from foot to foot.
    if (diff > 983 || diff < -983) {
      int j = d12 <= d15 ? 15 : 12;
      tx = JointX(f, j);
      ty = JointY(f, j);
      tz = JointZ(f, j);
    } else {
      tx = (JointX(f, 12) + JointX(f, 15)) >> 1;
      ty = (JointY(f, 12) + JointY(f, 15)) >> 1;
      tz = (JointZ(f, 12) + JointZ(f, 15)) >> 1;
    }
    int32_t dy = ty - JointY(f, 2);
    // Head and feet must be within 0.5 in height; a steeper body falls through to the root's axes.
    if (dy < 0x8000 && dy > -0x8000) return sx(Math_AngleBetween(JointX(f, 2), JointZ(f, 2), tx, tz));
  }
  return headingFromRootAxes(f);
}

// The move class of the current move (the first frames of the run, the crouch
// step in, the back steps).
uint8_t moveClass(const uint8_t* f) {
  uint32_t m = F32(f, fgt::kMove);
  const int entries[4] = {78, 112, 111, 113};
  // The result is the place in the table plus one, so the order of entries is part of the meaning.
  // The first match decides: past frame 5 it gives 0 without trying the later entries.
  for (int i = 0; i < 4; ++i) {
    if (m == (MoveSlot(f, entries[i]) & 0x3FFF)) return FS32(f, fgt::kFrame) <= 5 ? static_cast<uint8_t>(i + 1) : 0;
  }
  return 0;
}

// The heading the fighter takes toward the opponent: to the opponent's root, or
// along one of the two velocities when the two stand within 0.4 of each other.
int32_t headingToOpponent(const uint8_t* f, const uint8_t* o) {
  int32_t h = sx(Math_AngleBetween(JointX(f, 0), JointZ(f, 0), JointX(o, 0), JointZ(o, 0)));
  if (FS32(f, fgt::kDistance) > 0x6666) return h;
  int32_t v;
  if (TestF32(f, fgt::kState, fgt::kStAirborne) && (VelX(f) != 0 || VelZ(f) != 0)) {
    v = sx(Math_AngleBetween(0, 0, VelX(f), VelZ(f)));
  } else if (VelX(o) != 0 || VelZ(o) != 0) {
    v = sx(Math_AngleBetween(0, 0, VelX(o), VelZ(o)));
  } else {
    return h;
  }
  // A velocity gives a line rather than a side, so one that points more than a quarter turn away
  // from the opponent is reversed. With h = 0 and v = 0x7000 the difference is -0x7000, and v
  // becomes -0x1000.
  if (sx(sx(h - v) + 0x4000) < 0) v = sx(v - 0x8000);
  return v;
}

// Returns the bits built from zero, but also writes the record: it counts kCheckDelay down and
// sets kPositionKind. The kind is written only in some branches and otherwise keeps its earlier
// value, so read it together with the bits. h is the heading to the opponent, e the effective
// facing.
uint32_t situationBits(uint8_t* f, const uint8_t* o, int32_t h, int32_t e) {
  uint32_t b = 0;
  int32_t oppFacing = sx(FS32(o, fgt::kBodyHeading));
  if (sx(sx(h - e) + 0x4000) < 0) b |= situation::kOpponentBehind;
  if (withinQuarter(sx(oppFacing - h))) b |= situation::kBehindOpponent;
  uint8_t delay = F8(f, fgt::kCheckDelay);
  // The frame that brings the delay to 0 still skips the position checks: a delay of 3 skips three
  // frames.
  if (delay != 0) {
    SetF8(f, fgt::kCheckDelay, static_cast<uint8_t>(delay - 1));
  } else if (!TestF32(f, fgt::kState, fgt::kStAirborne) && (F8(o, fgt::kGroundMask + 1) & 0x90) &&
             !TestF32(o, fgt::kState, fgt::kStLying | fgt::kStFalling | fgt::kStAirborne) &&
             (F32(o, fgt::kState) & kTurningAttack) != kTurningAttack) {
    int32_t g = sx(h - e);
    // The fighter must face the opponent to within 0x1555, about 30 degrees, both ends included.
    if (windowAtMost(g, 0x1555, 0x2AAA)) {
      uint16_t c = CharacterId(f);
      int32_t reach = (c == 2 || c == 3) ? 0x19999 : 0x18000;
      // Near 0 the opponent faces the same way as the line to it, so its back is turned; near
      // 0x8000 it looks at the fighter. The second window accepts 0x6AA4 up to, but not including,
      // 0x954C.
      int32_t i = sx(oppFacing - h);
      if (windowBelow(i, 0x1555, 0x2AAA)) {
        // The opponent turns its back on the fighter.
        if (FS32(f, fgt::kDistance) <= reach) {
          SetF8(f, fgt::kPositionKind, 1);
          b |= situation::kPositionAttack;
        }
      } else if (windowBelow(i, -0x6AA4, 0x2AA8)) {
        // The opponent faces the fighter.
        uint32_t om = F32(o, fgt::kMove);
        if (om == 112) {
          b |= situation::kPositionAttack;
        } else if (om == 238) {
          SetF8(f, fgt::kPositionKind, 1);
          b |= situation::kPositionAttack;
        } else if (TestF32(o, fgt::kState, 0x5804)) {
          // This is the distance stored by the opponent's own last update, not the one just
          // written to this fighter.
          int32_t od = FS32(o, fgt::kDistance);
          if (TestF32(o, fgt::kStatus, fgt::kSuLowPosture)) {
            if (od <= 0x18000) {
              SetF8(f, fgt::kPositionKind, 2);
              b |= situation::kOpponentFacingLow;
              if (MoveSlot(f, 106) != 0) b |= situation::kPositionAttack;
            }
          } else if (od <= 0x1CCCC) {
            // The close bit reaches to 1.8, the attack only to 1.5, or 1.6 for characters 2 and 3.
            // At 0x1A000 (1.625) only the close bit is set.
            b |= situation::kOpponentFacingClose;
            if (reach >= od) {
              SetF8(f, fgt::kPositionKind, 0);
              b |= situation::kPositionAttack;
            }
          }
        }
      }
    }
  }
  // Character 7's reversal chances, whatever the delay.
  if (CharacterId(f) == 7 && windowBelow(sx(oppFacing - h), -0x6AA4, 0x2AA8) &&
      CommandIndex(F32(o, fgt::kAction)) != kActCancel && (F32(o, fgt::kState) & kWindingUp) == kWindingUp) {
    uint8_t cls = F8(o, fgt::kAttackClass);
    if (cls == 2) b |= situation::kReversalLow;
    if (cls == 1) b |= situation::kReversalHigh;
  }
  return b;
}

}  // namespace

// The differences are taken unsigned, so that far-apart coordinates wrap instead of overflowing a
// signed subtraction.
int32_t PlanarDistance(int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
  return fx::Length2(static_cast<int32_t>(static_cast<uint32_t>(z2) - static_cast<uint32_t>(z1)),
                     static_cast<int32_t>(static_cast<uint32_t>(x2) - static_cast<uint32_t>(x1)));
}

// Needs this frame's joint positions and the opponent's record. The order inside matters:
// kBodyHeading and kDistance are stored before the heading and the bits that depend on them. While
// paused, the fields keep their values.
void UpdateSituation(uint8_t* f) {
  if (Ram32(fight::kPauseFlags) & 1) return;
  uint8_t* o = OpponentOf(f);
  // kSavedFacing receives the heading measured from the joints, while kBodyHeading below receives
  // the facing plus any pending turn. The ring-out rules in update.cpp read the measured one on
  // the next frame.
  SetFS32(f, fgt::kSavedFacing, bodyHeading(f));
  int32_t turn = TestF32(f, fgt::kState, fgt::kStTurnNext) ? FS32(f, fgt::kMoveTurn) : 0;
  int32_t e = sx(FS32(f, fgt::kFacing) + turn);
  SetFS32(f, fgt::kBodyHeading, e);
  if (sx(e - sx(cameraYaw())) < 0) {
    ClearF32(f, fgt::kStatus, fgt::kSuForwardIsLeft);
  } else {
    OrF32(f, fgt::kStatus, fgt::kSuForwardIsLeft);
  }
  SetF16(f, fgt::kFramesToLanding, static_cast<uint16_t>(FramesToHeight(f, FS32(f, fgt::kLandingHeight))));
  SetFS32(f, fgt::kFreeAhead, RingEdgeDistance(f, e));
  SetFS32(f, fgt::kFreeBehind, RingEdgeDistance(f, sx(e - 0x8000)));
  SetFS32(f, fgt::kHeightToOpponent, JointY(o, 0) - JointY(f, 0));
  SetF8(f, fgt::kMoveClass, moveClass(f));
  {
    const Matrix34& m = *stackOf(f).current;
    SetFS32(f, fgt::kViewX, Mtx_TransformRow(m, 0, JointX(f, 0), JointY(f, 0), JointZ(f, 0)));
  }
  // Sides are settled once, in the update of index 1, from both view positions, so kViewX of index
  // 0 must already be stored. A tie goes to this fighter, which leaves exactly one of the two with
  // the bit.
  if (PlayerIndex(f) == 1) {
    uint8_t* a = FS32(f, fgt::kViewX) >= FS32(o, fgt::kViewX) ? f : o;
    uint8_t* other = a == f ? o : f;
    OrF32(a, fgt::kStatus, fgt::kSuRightSide);
    ClearF32(other, fgt::kStatus, fgt::kSuRightSide);
  }
  SetFS32(f, fgt::kDistance, PlanarDistance(JointX(f, 0), JointZ(f, 0), JointX(o, 0), JointZ(o, 0)));
  int32_t h = headingToOpponent(f, o);
  SetFS32(f, fgt::kTargetHeading, h);
  SetF32(f, fgt::kSituation, situationBits(f, o, h, e));
}

void Fgt_UpdateSituation() {
  uint8_t* f = Ptr(Cpu.r[14]);
  Cpu.r[13] = Addr(OpponentOf(f));
  UpdateSituation(f);
}

}  // namespace arena
