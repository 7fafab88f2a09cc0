/*
 * A reaction move is looked up in the attacker's reaction record, with the touched zone or the
 * defender's root height as fallback. Separately, the attack's power becomes a magnitude, the
 * move's own cells or the hit class turn that into elevation and strength, and Launch resolves
 * these into three speeds on the defender. Values are 16.16 fixed point. Selecting a down reaction
 * by height also changes the defender's status word.
 */
#include "arena/judge/reactions.h"

#include <bit>

#include "arena/fighters/moves.h"
#include "arena/fighters/record.h"
#include "arena/judge/hit_tables.h"
#include "arena/judge/judge_math.h"
#include "arena/machine/cpu.h"

namespace arena {

namespace {

constexpr int kFallSlot = 53;  // standard move slot of the high fall

// The lowest set bit of a zone word; a word without any of the 16 zone bits is
// taken as bit 15 (the last rows of the table), so the index stays inside it.
int zoneBit(uint32_t zone) {
  zone &= 0xFFFF;
  return zone ? std::countr_zero(zone) : 15;
}

}  // namespace

// Both limits are exclusive: a root at exactly 0x10000 gives 839, and one at exactly 0xB333 gives
// 817.
uint32_t HeightReaction(const uint8_t* d) {
  const int32_t y = JointY(d, 0);
  if (y > 0x10000) return MoveSlot(d, kFallSlot);
  if (y > 0xB333) return 839;
  return 817;
}

uint32_t SelectReaction(const uint8_t* a, uint8_t* d, uint32_t kind, uint32_t power, uint32_t zone) {
  const ReactionRecord* rec = ReactionRecordOf(F32(a, fgt::kReactionWord) & 0xFF);
  const uint32_t kinds = rec ? rec->kinds : 0;
  uint32_t k = kind;
  bool haveBlock = (kinds & k) != 0;
  if (!haveBlock) {
    // Kinds 2 and 8 can fall back to a hit and 0x20 to a down. Kind 4 has no substitute, so
    // without a move in the record the result is 0.
    if (k == 2 || k == 8)
      k = kReactHit;
    else if (k == kReactDownLying)
      k = kReactDown;
    haveBlock = (kinds & k) != 0;
  }
  if (haveBlock) {
    const uint32_t layout = rec->layout;
    // Each layout bit doubles the block size, and blocks exist only for the kinds present, in
    // rising bit order. With kinds 0x13, kind 0x10 and two layout bits, two kinds lie below, so
    // the block starts at entry 8.
    const int n = 1 << std::popcount(layout);
    const int block = std::popcount(kinds & (k - 1));
    const int16_t* entries = rec->moves + block * n;
    // Side is added last and is therefore bit 0, which lets i ^ 1 find its partner. Behind, not
    // crouching, side 1 gives 1, then 2, then 5 when all three bits are in use.
    int i = 0;
    if (layout & kLayoutBehind) i = (F32(a, fgt::kSituation) & 0x20000000) ? 1 : 0;
    if (layout & kLayoutLow) i = 2 * i + ((MoveState(d) & fgt::kStCrouching) ? 1 : 0);
    if (layout & kLayoutSide) {
      // An exclusive-or of flags: each one that is set flips the side, so two of them cancel out.
      const uint32_t side = ((F32(a, fgt::kSituation) >> 29) ^ (F32(a, fgt::kReactionWord) >> 15) ^
                             ((Status(a) ^ Status(d)) >> 21) ^ (MoveState(d) >> 8)) & 1;
      i = 2 * i + static_cast<int>(side);
    }
    uint32_t m = static_cast<uint16_t>(entries[i]);
    if (m == 0 && (layout & kLayoutSide)) {
      const uint32_t other = static_cast<uint16_t>(entries[i ^ 1]);
      if (other != 0) m = other | 0x8000;
    }
    if (m != 0) return m;
    // A side pair with no move at all falls back as a kind without a block.
  }
  // Two entries per zone bit, the second for power below 15: zone word 0x28 with power 10 reads
  // entry 2 * 3 + 1 = 7.
  if (k == kReactHit) return static_cast<uint16_t>(ZoneReactionTable[2 * zoneBit(zone) + (power < 15 ? 1 : 0)]);
  if (k == kReactDown) {
    ClearF32(d, fgt::kStatus, fgt::kSuThrower);
    return HeightReaction(d);
  }
  return 0;
}

int32_t KnockbackMagnitude(uint32_t p, uint32_t c) {
  // About 0.3 * sqrt(p / 30) before the class scale, so four times the power only doubles it.
  // Power 120 gives sqrt(4) * 30 * 0.01, about 0.6.
  const int32_t a = jm::Mul(static_cast<int32_t>(p << 16), 0x888);
  const int32_t b = jm::Sqrt(a);
  return jm::Mul(jm::Mul(jm::Mul(b, 0x1E0000), 0x28F), HitClassOf(c).baseScale);
}

Knockback DownKnockback(const uint8_t* a, uint32_t move, uint32_t hitClass, int32_t q, bool fallingByHeight,
                        bool counter) {
  const int32_t cell0 = jm::Sx16(Move_FieldCell(move, 3, 0));
  // A non-zero first cell replaces the class values and skips the character and counter bonuses
  // and the cap. A zero second cell leaves q as it came.
  if (cell0 != 0) {
    const int32_t cell1 = static_cast<int32_t>(Move_FieldCell(move, 3, 1));
    return {cell0, cell1 != 0 ? jm::Mul(q, cell1) : q};
  }
  const HitClass& hc = HitClassOf(hitClass);
  int32_t e = fallingByHeight ? hc.fallingElevation : hc.elevation;
  q = jm::Mul(q, fallingByHeight ? hc.fallingScale : hc.scale);
  if (CharacterId(a) == 6) {
    e += 0x600;
    q = jm::Mul(q, 0x13333);
  }
  if (counter) {
    e += 0xE00;
    q = jm::Mul(q, 0x13333);
  }
  e = jm::Sx16(e);
  // The unsigned compare sends negative elevations to 0x3600 as well. An elevation of 0x2800 with
  // both bonuses reaches 0x3C00 and is cut to 0x3600.
  if (static_cast<uint32_t>(e) > 0x3600) e = 0x3600;
  return {e, q};
}

void Launch(uint8_t* d, int32_t q, int32_t e, int32_t direction) {
  const int32_t w = FS32(d, fgt::kFriction);
  // Draws w toward 60, keeping 0.6 of the difference: 110 counts as 90. The speed is then sqrt(2 *
  // q / t), so q = 30 with t = 60 gives 1.
  const int32_t t = 0x3C0000 + jm::Mul(w - 0x3C0000, 0x9999);
  const int32_t u = jm::Div(q, t);
  const int32_t v = jm::Sqrt(jm::Mul(u, 0x20000));
  SetFS32(d, fgt::kKnockVelY, jm::Mul(v, jm::Sin(e)));
  const int32_t h = jm::Mul(v, jm::Cos(e));
  SetFS32(d, fgt::kKnockVelX, jm::Mul(h, jm::Sin(-direction)));
  SetFS32(d, fgt::kKnockVelZ, jm::Mul(h, jm::Cos(-direction)));
}

void Judge_SelectReaction() {
  Cpu.r[0] = SelectReaction(Ptr(Cpu.r[13]), Ptr(Cpu.r[12]), Cpu.r[1], Cpu.r[10], Cpu.r[2]);
}

void Judge_HeightReaction() { Cpu.r[0] = HeightReaction(Ptr(Cpu.r[12])); }

}  // namespace arena
