/*
 * Contact depth, overlap and line angle from the judge record become a displacement of one or both
 * fighters. The depth is first scaled by the relation bits and written back. A lying attack then
 * leaves early with a lift of the attacker; otherwise the deeper of the two values is split into x
 * and z, motion may be shared, and the push is applied last. The relation bits, depths and line
 * angle must already be set for the frame.
 */
#include "arena/judge/push_apart.h"

#include <algorithm>

#include "arena/fighters/record.h"
#include "arena/judge/judge_math.h"
#include "arena/judge/judge_task.h"
#include "arena/judge/judge_words.h"
#include "arena/machine/cpu.h"

namespace arena {

namespace {

void addTo(uint8_t* f, uint32_t offset, int32_t delta) { SetFS32(f, offset, jm::Add(FS32(f, offset), delta)); }

}  // namespace

void PushApart(uint8_t* judge) {
  uint8_t* f1 = JudgeFighter1(judge);
  uint8_t* f2 = JudgeFighter2(judge);
  const uint32_t s1 = MoveState(f1), s2 = MoveState(f2);
  const uint32_t v = Rd32(judge + jr::kRelation);

  // 1. A lying fighter and an airborne one are never pushed.
  if (((s1 & fgt::kStLying) && (s2 & fgt::kStAirborne)) || ((s2 & fgt::kStLying) && (s1 & fgt::kStAirborne))) return;

  // 2. The depth by what happened this frame.
  int32_t c = RdS32(judge + jr::kDepth);
  // A guarded attack keeps the full depth and is tested first, so the other scales can't apply to
  // it. For a depth of -0x4000, a possible hit gives -0x2000 and one airborne fighter gives
  // -0x6000.
  if (v & rel::kGuarded) {
  } else if (v & (rel::kP1MayHit | rel::kP2MayHit)) {
    c = jm::Mul(c, 0x8000);
  } else if (v & rel::kOneAirborne) {
    c = jm::Mul(c, 0x18000);
  }
  Wr32(judge + jr::kDepth, static_cast<uint32_t>(c));

  // 3. No contact.
  if (c >= 0) {
    // Keeps the stored depth from being positive. Returning here also means that overlap without
    // contact depth moves nobody.
    Wr32(judge + jr::kDepth, 0);
    return;
  }

  // 4. A lying attack lifts the attacker by three eighths of the last four depths.
  if (v & (rel::kP1LyingAttack | rel::kP2LyingAttack)) {
    uint8_t* h = judge + jr::kDepthHistory;
    // Summed before the history shifts, so the current depth counts once. Four depths of -0x1000
    // give -0x4000, and three eighths of that is a lift of 0x1800. The history moves on only in
    // this branch.
    const int32_t sum = jm::Add(jm::Add(c, RdS32(h)), jm::Add(RdS32(h + 4), RdS32(h + 8)));
    const int32_t s = jm::Mul(sum, 0x6000);
    uint8_t* attacker = (v & rel::kP1LyingAttack) ? f1 : f2;
    addTo(attacker, fgt::kRootDispY, -s);
    // Oldest slot first; the reverse order would copy the newest depth into all three.
    Wr32(h + 8, Rd32(h + 4));
    Wr32(h + 4, Rd32(h));
    Wr32(h, static_cast<uint32_t>(c));
    return;
  }

  // 5, 6. The deeper of contact and overlap, along the line of action.
  const int32_t d = std::min(c, RdS32(judge + jr::kOverlap));
  Wr32(judge + jr::kDepth, static_cast<uint32_t>(d));
  const int32_t line = RdS16(judge + jr::kLineAngle);
  // The displacement is meant for fighter 1, and fighter 2 gets its negative. With line angle 0
  // and d = -0x1000, px is 0 and pz is -0x1000.
  const int32_t px = -jm::Mul(d, jm::Sin(line));
  const int32_t pz = jm::Mul(d, jm::Cos(line));

  // 7. Motion sharing.
  const bool landed = ((Status(f1) | Status(f2)) & fgt::kSuAttackLanded) != 0;
  const bool airborne = (v & rel::kEitherAirborne) != 0;
  if (!landed && (airborne || !((s1 | s2) & (fgt::kStAttacking | fgt::kStFalling)))) {
    if (airborne) {
      const int32_t rx = jm::Mul(jm::Sub(VelX(f2), VelX(f1)), 0xB333);
      const int32_t rz = jm::Mul(jm::Sub(VelZ(f2), VelZ(f1)), 0xB333);
      // Motion is shared only if rx and px have the same sign bit, so that it doesn't work against
      // the push; z is not tested. Both differences are taken before any write. At 0.7, x speeds
      // of 0 and -1 become about -0.7 and -0.3.
      if ((rx ^ px) >= 0) {
        addTo(f1, fgt::kVelX, rx);
        addTo(f2, fgt::kVelX, -rx);
        addTo(f1, fgt::kVelZ, rz);
        addTo(f2, fgt::kVelZ, -rz);
      }
    } else {
      const int32_t rx = jm::Mul(jm::Sub(FS32(f2, fgt::kRootMove), FS32(f1, fgt::kRootMove)), 0x3333);
      const int32_t rz = jm::Mul(jm::Sub(FS32(f2, fgt::kRootMove + 8), FS32(f1, fgt::kRootMove + 8)), 0x3333);
      if ((rx ^ px) >= 0) {
        addTo(f1, fgt::kPosX, rx);
        addTo(f2, fgt::kPosX, -rx);
        addTo(f1, fgt::kPosZ, rz);
        addTo(f2, fgt::kPosZ, -rz);
      }
    }
  }

  // 8. The push.
  enum { kBoth, kPushP1, kPushP2 } who = kBoth;
  // The order decides: falling is tested before attacking, and fighter 2 before fighter 1. A
  // fighter falling in the air is pushed itself, but one falling without being airborne makes the
  // other move. A lone attacker holds its place.
  if (s2 & fgt::kStFalling)
    who = (s2 & fgt::kStAirborne) ? kPushP2 : kPushP1;
  else if (s1 & fgt::kStFalling)
    who = (s1 & fgt::kStAirborne) ? kPushP1 : kPushP2;
  else if ((s1 & fgt::kStAttacking) && !(s2 & fgt::kStAttacking))
    who = kPushP2;
  else if ((s2 & fgt::kStAttacking) && !(s1 & fgt::kStAttacking))
    who = kPushP1;
  if (who == kBoth) {
    // Half each, so the bodies separate by the same total as when one fighter takes the whole
    // push.
    const int32_t hx = jm::Mul(px, 0x8000), hz = jm::Mul(pz, 0x8000);
    addTo(f1, fgt::kPosX, hx);
    addTo(f1, fgt::kPosZ, hz);
    addTo(f2, fgt::kPosX, -hx);
    addTo(f2, fgt::kPosZ, -hz);
  } else if (who == kPushP1) {
    addTo(f1, fgt::kPosX, px);
    addTo(f1, fgt::kPosZ, pz);
  } else {
    addTo(f2, fgt::kPosX, -px);
    addTo(f2, fgt::kPosZ, -pz);
  }
}

void Judge_PushApart() { PushApart(Ptr(Cpu.r[14])); }

}  // namespace arena
