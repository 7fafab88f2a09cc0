// The fighter update task.
#include "arena/fighters/update.h"

#include <algorithm>
#include <cstdlib>

#include "arena/fighters/body_parts.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/fx.h"
#include "arena/fighters/hooks.h"
#include "arena/fighters/move_step.h"
#include "arena/fighters/pose_layer.h"
#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"
#include "arena/fighters/skeleton.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/sound.h"

namespace arena {

// Indexed by character id, in 16.16: how far from the root, along the facing, EdgeSlide takes its
// reference point. Negative values lie behind the fighter; -0x5EB8 is about -0.37.
const int32_t kEdgeSlideBack[9] = {-0x5EB8, -0x5EB8, -0x6418, -0x6418, -0x5EB8, -0x722D, -0x5EB8, -0x722D, -0x5EB8};
const int32_t kEdgeSlideFront[9] = {0x6000, 0x6000, 0x651E, 0x651E, 0x6000, 0x72F1, 0x6000, 0x72F1, 0x6000};

namespace {

int32_t ring() { return RamS32(fight::kRingHalfSize); }
// The height of the floor beyond the ring; the ring's own floor is height 0.
int32_t outside() { return RamS32(fight::kFloorLevel); }
bool anchored(const uint8_t* f) { return TestF32(f, fgt::kStatus, fgt::kSuAnchored); }

// Heading from the ring centre to (x, z), rounded to the nearest quarter turn.
int32_t quarterHeading(int32_t x, int32_t z) {
  // Bit 0x2000 marks the upper half of a quarter: 0x2F00 becomes 0x4F00 and then 0x4000, while
  // 0x1F00 becomes 0. 0xF000 gives 0x10000, which edgeAhead wraps back to 0.
  int32_t q = Math_AngleBetween(0, 0, x, z) & 0xFFFF;
  if (q & 0x2000) q += 0x2000;
  return q & ~0x3FFF;
}

// Compares with the body heading measured at the end of the previous update, since the joints are
// rebuilt only after the ring tests.
bool edgeAhead(int32_t q, const uint8_t* f) { return fx::Sx16(static_cast<uint32_t>(q - FS32(f, fgt::kSavedFacing) + 0x4000)) >= 0; }

void queueVoice(uint32_t sound) {
  uint32_t s6 = Cpu.r[6];
  Cpu.r[6] = sound;
  Sreq_QueueVoice();
  Cpu.r[6] = s6;
}

void moveBy(uint8_t* f, int32_t dx, int32_t dz) {
  SetFS32(f, fgt::kPosX, FS32(f, fgt::kPosX) + dx);
  SetFS32(f, fgt::kPosZ, FS32(f, fgt::kPosZ) + dz);
}

void standingRingOut(uint8_t* f) {
  // Bits 12 and 15 are the two feet. The rule applies when the base is exactly both feet and just
  // one of them is over the ring floor; with both on or both off nothing is requested.
  if (F32(f, fgt::kBaseMask) != 0x9000) return;
  uint32_t floor = F32(f, fgt::kFloorMask);
  bool on12 = floor & (1u << 12), on15 = floor & (1u << 15);
  if (on12 == on15) return;
  int p = on12 ? 15 : 12;  // the foot over the edge
  int32_t q = quarterHeading(JointX(f, p), JointZ(f, p));
  bool ahead = edgeAhead(q, f);
  uint32_t request = ahead ? kRingOutStumble : kRingOutFallBack;
  // The request is mirrored for foot 12 over an edge ahead or foot 15 over an edge behind, and a
  // fighter drawn mirrored flips that choice. Foot 12, ahead and already mirrored, therefore gives
  // the plain move.
  bool mirror = (p == 12 && ahead) || (p == 15 && !ahead);
  if (TestF32(f, fgt::kStatus, fgt::kSuMirrored)) mirror = !mirror;
  if (mirror) request |= 0x8000;
  SetF32(f, fgt::kQueued, request);
  SetF32(f, fgt::kStun, 360);
  OrF32(f, fgt::kStatus, fgt::kSuRingOut);
}

void lyingRingOut(uint8_t* f) {
  if ((F16(f, fgt::kContactMask) & 0x4E03) == 0) return;
  OrF32(f, fgt::kStatus, fgt::kSuRingOut);
  int32_t q = quarterHeading(JointX(f, 0), JointZ(f, 0));
  if (edgeAhead(q, f)) {
    SetF32(f, fgt::kQueued, kRingOutSlideFront);
    EdgeSlide(f, true);
  } else {
    SetF32(f, fgt::kQueued, kRingOutSlideBack);
    EdgeSlide(f, false);
  }
  SetF32(f, fgt::kStun, 360);
}

void ringOutPush(uint8_t* f) {
  int32_t h = ring();
  // X is tested first, so a fighter past a corner is pushed along X alone in this frame.
  if (std::abs(FS32(f, fgt::kPosX)) > h) {
    PushOffEdge(f, 0);
  } else if (std::abs(FS32(f, fgt::kPosZ)) > h) {
    PushOffEdge(f, 2);
  }
}

void ringTests(uint8_t* f) {
  uint32_t su = F32(f, fgt::kStatus), st = F32(f, fgt::kState);
  if (su & 0x200) return;
  // Once the ring-out bit is set, no new request is made; the fighter is only pushed clear.
  if (su & fgt::kSuRingOut) {
    ringOutPush(f);
    return;
  }
  if (st & (fgt::kStNoContact | fgt::kStTurnNext | fgt::kStAirborne)) return;
  if (st & (fgt::kStFalling | fgt::kStLying)) {
    lyingRingOut(f);
  } else {
    standingRingOut(f);
  }
}

void inFlight(uint8_t* f) {
  // A thrown fighter stays up until thrownWaitForImpact clears this bit.
  if (TestF32(f, fgt::kStatus, fgt::kSuLaunched)) return;
  int32_t h = ring();
  bool out = std::abs(FS32(f, fgt::kPosX)) > h || std::abs(FS32(f, fgt::kPosZ)) > h;
  int32_t ground = out ? outside() : 0;
  if (TestF32(f, fgt::kState, fgt::kStFalling) && out) {
    // Above 0.3 the root is still too high to hit the edge, and the ordinary landing below is
    // skipped as well.
    if (JointY(f, 0) > 0x4CCD) return;
    uint32_t floor = F32(f, fgt::kFloorMask);
    // The mask has one bit per joint: 0xFC00 covers both legs, joints 10 to 15, and 6 the upper
    // body and head. The legs win when both touch.
    uint32_t request = (floor & 0xFC00) ? kRingOutLandLegs : (floor & 6) ? kRingOutLandHead : 0;
    if (request) {
      SetF32(f, fgt::kQueued, request);
      OrF32(f, fgt::kStatus, fgt::kSuRingOut);
      SetF32(f, fgt::kStun, 360);
      // Released before the height is set, because ReleaseAnchor itself changes kPosY.
      ReleaseAnchor(f);
      SetF32(f, fgt::kPosY, 0);
      SetF32(f, fgt::kVelY, 0);
      return;
    }
  }
  if (F32(f, fgt::kGroundMask) != 0 && FS32(f, fgt::kVelY) < 0 &&
      FS32(f, fgt::kPosY) <= FS32(f, fgt::kLandingHeight) + ground) {
    // On landing, the height moves from the position to the root displacement. With a ground of 0
    // and a landing height of 0x8000, the position becomes 0 and the displacement 0x8000, so the
    // root stays at landing height once BuildJoints adds the displacement again.
    ReleaseAnchor(f);
    SetFS32(f, fgt::kPosY, ground);
    SetF32(f, fgt::kRootDispY, F32(f, fgt::kLandingHeight));
    SetF32(f, fgt::kVelY, 0);
  }
}

}  // namespace

// Moves the position onto the root's last built world position. BuildJoints leaves out the
// displacement of an anchored fighter, so the body does not jump. In anchor mode 1 only the height
// is taken over, since X and Z displacement still apply there. A second call does nothing.
void AnchorToRoot(uint8_t* f) {
  if (anchored(f)) return;
  SetF32(f, fgt::kPosY, F32(f, fgt::kJoints + 4));
  if (F8(f, fgt::kAnchorMode) != 1) {
    SetF32(f, fgt::kPosX, F32(f, fgt::kJoints));
    SetF32(f, fgt::kPosZ, F32(f, fgt::kJoints + 8));
  }
  OrF32(f, fgt::kStatus, fgt::kSuAnchored);
}

// Undoes AnchorToRoot: the displacement, turned by the facing, is taken off the position so that
// BuildJoints can add it back. At facing 0, X = 0x20000 with a displacement of 0x8000 becomes
// 0x18000.
void ReleaseAnchor(uint8_t* f) {
  if (!anchored(f)) return;
  if (F8(f, fgt::kAnchorMode) != 1) {
    int32_t facing = FS32(f, fgt::kFacing);
    int32_t c = fx::Cos(facing), s = fx::Sin(facing);
    int32_t dx = FS32(f, fgt::kRootDispX), dz = FS32(f, fgt::kRootDispZ);
    moveBy(f, -(Fx_Mul(c, dx) - Fx_Mul(s, dz)), -(Fx_Mul(s, dx) + Fx_Mul(c, dz)));
  }
  SetFS32(f, fgt::kPosY, FS32(f, fgt::kPosY) - FS32(f, fgt::kRootDispY));
  ClearF32(f, fgt::kStatus, fgt::kSuAnchored);
}

void Fgt_AnchorToRoot() { AnchorToRoot(Ptr(Cpu.r[14])); }
void Fgt_ReleaseAnchor() { ReleaseAnchor(Ptr(Cpu.r[14])); }

void Integrate(uint8_t* f) {
  int32_t g = RamS32(fight::kGravity);
  // a is the speed lost to friction in one frame and b the share for the slide velocity. The boost
  // raises both: 0x8000 makes them one and a half times as large.
  int32_t a = Fx_Mul(Fx_Mul(Fx_Mul(Fx_Mul(g, RamS32(fight::kGravityScale)), FS32(f, fgt::kFriction)), 0x444),
                     0x10000 + FS32(f, fgt::kSlideBoost));
  int32_t b = Fx_Mul(a, RamS32(fight::kSlideFriction));
  bool moving = false;
  if (!TestF32(f, fgt::kState, fgt::kStAirborne)) {
    int32_t vx = FS32(f, fgt::kVelX), vz = FS32(f, fgt::kVelZ);
    int32_t s = fx::Length2(vx, vz);
    if (a < s) {
      moving = true;
      // Scaling both parts by 1 - a/s takes a off the speed and keeps its direction: a speed of
      // 0x8000 with a = 0x2000 gives k = 0xC000 and a speed of 0x6000. A speed no greater than a
      // is set to zero, so friction cannot reverse it.
      int32_t k = 0x10000 - Fx_Div(a, s);
      SetFS32(f, fgt::kVelX, Fx_Mul(vx, k));
      SetFS32(f, fgt::kVelZ, Fx_Mul(vz, k));
    } else {
      SetF32(f, fgt::kVelX, 0);
      SetF32(f, fgt::kVelZ, 0);
    }
  }
  int32_t sx = FS32(f, fgt::kSlideVelX), sz = FS32(f, fgt::kSlideVelZ);
  int32_t s2 = fx::Length2(sx, sz);
  if (b < s2) {
    int32_t k = 0x10000 - Fx_Div(b, s2);
    SetFS32(f, fgt::kSlideVelX, Fx_Mul(sx, k));
    SetFS32(f, fgt::kSlideVelZ, Fx_Mul(sz, k));
  } else {
    SetF32(f, fgt::kSlideVelX, 0);
    SetF32(f, fgt::kSlideVelZ, 0);
    // The boost lasts until both the slide and the friction-slowed ground velocity have stopped.
    // An airborne fighter counts as not moving here.
    if (!moving) SetF32(f, fgt::kSlideBoost, 0);
  }
  // Velocity changes before the position, so gravity already acts on this frame's step. A positive
  // kExtraGravity works against gravity.
  SetFS32(f, fgt::kVelY, FS32(f, fgt::kVelY) + FS32(f, fgt::kExtraGravity) - g);
  SetFS32(f, fgt::kPosX, FS32(f, fgt::kPosX) + FS32(f, fgt::kSlideVelX) + FS32(f, fgt::kVelX));
  SetFS32(f, fgt::kPosY, FS32(f, fgt::kPosY) + FS32(f, fgt::kVelY));
  SetFS32(f, fgt::kPosZ, FS32(f, fgt::kPosZ) + FS32(f, fgt::kVelZ) + FS32(f, fgt::kSlideVelZ));
}

void PushOffEdge(uint8_t* f, int axis) {
  uint32_t floor = F32(f, fgt::kFloorMask);
  int32_t h = ring();
  // Only the lowest-numbered joint over the ring floor is used; with none, nothing changes, the
  // height included.
  for (int j = 0; j < 16; ++j) {
    if (!(floor & (1u << j))) continue;
    int32_t c = FS32(f, fgt::kJoints + 12u * j + 4u * axis);
    // The way left to the edge plus 0.5. With h = 0x30000 and a joint at 0x2C000 the push is
    // 0xC000, outward on the joint's side.
    int32_t push = std::max(0, h - std::abs(c)) + 0x8000;
    uint32_t off = axis == 0 ? fgt::kPosX : fgt::kPosZ;
    SetFS32(f, off, FS32(f, off) + (c < 0 ? -push : push));
    SetFS32(f, fgt::kPosY, outside());
    return;
  }
}

void EdgeSlide(uint8_t* f, bool front) {
  uint16_t id = CharacterId(f);
  // Ids of 9 and above use the last entry.
  int32_t d = (front ? kEdgeSlideFront : kEdgeSlideBack)[id < 9 ? id : 8];
  SetF32(f, fgt::kEdgeSlideX, 0);
  SetF32(f, fgt::kEdgeSlideZ, 0);
  int32_t facing = FS32(f, fgt::kFacing);
  int32_t px = JointX(f, 0) + Fx_Mul(-fx::Sin(facing), d);
  int32_t pz = JointZ(f, 0) + Fx_Mul(fx::Cos(facing), d);
  int32_t h = ring();
  // The larger coordinate tells which edge is nearer, and the slide runs along that axis alone.
  if (std::abs(px) > std::abs(pz)) {
    int32_t r = h + 0x6666 - std::abs(px);
    // 0x1111 is one fifteenth, matching the 15-frame limit in EdgeSlideStep: the steps carry the
    // reference point to 0.4 beyond the edge. A point already farther out gives a negative rest
    // and no slide.
    if (r >= 0) SetFS32(f, fgt::kEdgeSlideX, (px < 0 ? -1 : 1) * Fx_Mul(r, 0x1111));
  } else {
    int32_t r = h + 0x6666 - std::abs(pz);
    if (r >= 0) SetFS32(f, fgt::kEdgeSlideZ, (pz < 0 ? -1 : 1) * Fx_Mul(r, 0x1111));
  }
  moveBy(f, FS32(f, fgt::kEdgeSlideX), FS32(f, fgt::kEdgeSlideZ));
}

void EdgeSlideStep(uint8_t* f) {
  uint32_t m = F32(f, fgt::kMove);
  // The stored step stays in the record afterwards, so the move number and frame are what stop the
  // slide.
  if ((m == 74 || m == 84) && FS32(f, fgt::kFrame) < 15) moveBy(f, FS32(f, fgt::kEdgeSlideX), FS32(f, fgt::kEdgeSlideZ));
}

void FloorAndRing(uint8_t* f, const uint8_t* o) {
  int32_t h = ring();
  if (TestF32(f, fgt::kState, fgt::kStFloorNext)) {
    if (FS32(f, fgt::kFrame) == 10 && PlayerIndex(f) != Ram8(fight::kRoundResultPlayer) &&
        Ram8(fight::kRoundResultKind) == 2) {
      queueVoice(8);
    }
    SetF32(f, fgt::kVelY, 0);
    SetF32(f, fgt::kPosY, 0);
  } else if (anchored(f)) {
    inFlight(f);
  } else {
    bool directPush = false;
    if (F32(f, fgt::kGroundMask) != 0) {
      SetF32(f, fgt::kVelY, 0);
      // Any joint over the ring floor keeps the fighter at ring height; only with none there does
      // it drop to the outer level.
      SetFS32(f, fgt::kPosY, F32(f, fgt::kFloorMask) != 0 ? 0 : outside());
    } else if (F32(f, fgt::kBaseMask) != 0) {
      SetFS32(f, fgt::kPosY, std::max(FS32(f, fgt::kPosY), outside()));
    } else if (!TestF32(f, fgt::kStatus, fgt::kSuRingOut)) {
      bool inside = std::abs(JointX(f, 0)) <= h && std::abs(JointZ(f, 0)) <= h;
      SetFS32(f, fgt::kPosY, std::max(FS32(f, fgt::kPosY), inside ? 0 : outside()));
    } else {
      // A fighter already ringed out and touching nothing is pushed without going through
      // ringTests, whose 0x200 status check would otherwise apply.
      directPush = true;
    }
    if (directPush) {
      ringOutPush(f);
    } else {
      ringTests(f);
    }
  }
  EdgeSlideStep(f);
  if (F32(f, fgt::kOuterMask) != 0) {
    OrF32(f, fgt::kStatus, fgt::kSuKnockedOut);
    if (F32(f, fgt::kMove) == 78 && F32(o, fgt::kOuterMask) == 0) {
      if (uint32_t camera = Ram32(fight::kCameraHandle)) OrF32(Ptr(camera), fight::kCameraFlags, 0x20);
    }
  }
}

void UpdateTimers(uint8_t* f) {
  int16_t t = FS16(f, fgt::kCountdown1272);
  if (t > 0) SetF16(f, fgt::kCountdown1272, static_cast<uint16_t>(t - 1));
  int16_t u = FS16(f, fgt::kCountdown1316);
  if (u > 0) {
    SetF16(f, fgt::kCountdown1316, static_cast<uint16_t>(u - 1));
    // The bit goes on the step from 1 to 0 only; a countdown already at 0 leaves it alone.
    if (u == 1) ClearF32(f, fgt::kStatus, fgt::kSuAttackLanded);
  }
  uint32_t m = F32(f, fgt::kMove);
  auto slot = [&](int n) { return (MoveSlot(f, n) & 0x3FFF) == m; };
  bool firstHalf = FS32(f, fgt::kFrame) <= FS32(f, fgt::kMoveLength) / 2;
  bool low;
  if (!TestF32(f, fgt::kState, fgt::kStCrouching)) {
    // Standing, the listed moves count as low in their first half; crouching, the listed moves
    // count as low only in their second half and other moves throughout. A length of 25 halves to
    // 12, so frame 12 is still first half. The opponent's situation bits read the result.
    low = (slot(25) || slot(84) || slot(85) || m == 166) && firstHalf;
  } else {
    low = (slot(2) || slot(76) || slot(81) || m == 165) ? !firstHalf : true;
  }
  if (low) {
    OrF32(f, fgt::kStatus, fgt::kSuLowPosture);
  } else {
    ClearF32(f, fgt::kStatus, fgt::kSuLowPosture);
  }
  ClearF32(f, fgt::kStatus, fgt::kSuFreezeOnce);
}

void Fgt_Integrate() { Integrate(Ptr(Cpu.r[14])); }
void Fgt_FloorAndRing() { FloorAndRing(Ptr(Cpu.r[14]), Ptr(Cpu.r[13])); }
void Fgt_UpdateTimers() { UpdateTimers(Ptr(Cpu.r[14])); }

namespace {

void updateFrame(int player) {
  if (Ram32(fight::kPauseFlags) & 1) return;
  uint32_t s13 = Cpu.r[13], s14 = Cpu.r[14];
  uint8_t* f = FighterOf(player);
  uint8_t* o = FighterOf(1 - player);
  Cpu.r[14] = Addr(f);
  Cpu.r[13] = Addr(o);
  // During playback the fighter is not simulated, but the joints, part positions, attack set and
  // situation are still worked out from its record.
  if (!(Ram32(wram::kGameState) & wram::kGameStatePlayback)) {
    StepMove(f);
    TurnToTarget(f, o);
    Integrate(f);
    FloorAndRing(f, o);
    UpdateTimers(f);
  }
  // The routines take the fighters in r14 and r13, so both are loaded again before a call that
  // needs them, in case an earlier one changed them.
  Cpu.r[14] = Addr(f);
  Cpu.r[13] = Addr(o);
  Rpl_SyncFighter();
  Cpu.r[14] = Addr(f);
  if (player == 0) {
    Skel_BuildJointsP1();
    Fgt_UpdatePartPositionsP1();
  } else {
    Skel_BuildJointsP2();
    Fgt_UpdatePartPositionsP2();
  }
  Cpu.r[14] = Addr(f);
  Cpu.r[13] = Addr(o);
  Fgt_SetAttackSet();
  Cpu.r[14] = Addr(f);
  Cpu.r[13] = Addr(o);
  // Last, because it reads the joints just built. The next frame's ring tests use the heading it
  // stores.
  Fgt_UpdateSituation();
  Cpu.r[13] = s13;
  Cpu.r[14] = s14;
}

}  // namespace

void Fgt_UpdateFrameP1() { updateFrame(0); }
void Fgt_UpdateFrameP2() { updateFrame(1); }

// Here r14 is the task record, not a fighter. This run only replaces the task's routine; the
// per-frame one finds its fighter by player index.
void Fgt_UpdateTaskP1() { Wr32(Ptr(Cpu.r[14]) + kTaskRoutine, RoutineWord(Fgt_UpdateFrameP1)); }
void Fgt_UpdateTaskP2() { Wr32(Ptr(Cpu.r[14]) + kTaskRoutine, RoutineWord(Fgt_UpdateFrameP2)); }

}  // namespace arena
