/*
 * Finds which body parts of the two fighters touch during a frame, using each part's previous and
 * current position and its radius. The broad phase sorts the swept parts into cells on each axis
 * and rules out pairs that lie clearly apart; the pair phase tests the rest at their closest
 * approach. Judge_BodyCollision gathers the input and puts the results in the registers, while
 * Judge_CollidePoints runs the phases in order and also stores the results in g_CollisionResult.
 */
#include "arena/judge/body_collision.h"

#include <algorithm>

#include "arena/fighters/fight_words.h"
#include "arena/fighters/record.h"
#include "arena/judge/hooks.h"
#include "arena/machine/cpu.h"

namespace arena {

uint8_t g_CollisionBusy = 0;
uint32_t g_CollisionResult[3] = {0, 0, 0};

namespace {

constexpr int kCells = 64;

// Products and sums of the pair phase are held as 32-bit integers: they wrap.
inline int32_t wrapMul(int32_t a, int32_t b) {
  // Computed unsigned because signed overflow is undefined in C++.
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t wrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t dot(const int32_t a[3], const int32_t b[3]) {
  return wrapAdd(wrapAdd(wrapMul(a[0], b[0]), wrapMul(a[1], b[1])), wrapMul(a[2], b[2]));
}

// One player's swept extent of every part on one axis, relative to the midpoint.
void loadAxis(const PartPointBuffer& current, const PartPointBuffer& previous, int axis, int32_t mid,
              int32_t hi[kBodyPartCount], int32_t lo[kBodyPartCount]) {
  for (int k = 0; k < kBodyPartCount; ++k) {
    // Cells are counted from the midpoint between the fighters, which keeps nearby parts inside
    // the limited cell range.
    const int32_t c = current[k][axis] - mid;
    const int32_t p = previous[k][axis] - mid;
    if (p >= c) {
      hi[k] = p;
      lo[k] = c;
    } else {
      hi[k] = c;
      lo[k] = p;
    }
  }
}

// Upper cell: ((hi + r) >> 4) + 33, 0 below -528, at most 63.
int upperCell(int32_t hi, int32_t r) {
  const int32_t v = hi + r;
  if (v < -528) return 0;
  // A cell is 16 units wide. The offsets 33 here and 31 in lowerCell widen each part by a cell on
  // either side of 32, so rounding cannot rule out a pair that overlaps.
  return std::min((v >> 4) + 33, kCells - 1);
}
// Lower cell: ((lo - r) >> 4) + 31, 0 below -496, at most 62.
int lowerCell(int32_t lo, int32_t r) {
  const int32_t v = lo - r;
  if (v < -496) return 0;
  // The limit of 62 keeps the lower cell + 1 used by the broad phase inside the array.
  return std::min((v >> 4) + 31, kCells - 2);
}

}  // namespace

void Judge_BroadPhase(const CollisionInput& in, uint32_t ruledOut[kBodyPartCount]) {
  std::fill(ruledOut, ruledOut + kBodyPartCount, 0u);
  uint32_t below[kCells];
  uint32_t above[kCells];
  int32_t hi[kBodyPartCount], lo[kBodyPartCount];
  for (int axis = 0; axis < 3; ++axis) {
    // Player 2: Below[c] = parts whose upper cell is at most c.
    loadAxis(*in.current2, *in.previous2, axis, in.midpoint[axis], hi, lo);
    std::fill(below, below + kCells, 0u);
    for (int k = 0; k < kBodyPartCount; ++k) below[upperCell(hi[k], PartRadiusTable[k])] |= 1u << k;
    for (int c = 1; c < kCells; ++c) below[c] |= below[c - 1];
    // Above[c] = parts whose lower cell is at least c (and always bits 30, 31).
    std::fill(above, above + kCells, 0xFFFFFFFFu);
    // Clearing a bit at the lower cell + 1 and carrying it upward leaves it set just for the cells
    // up to the lower cell.
    for (int k = 0; k < kBodyPartCount; ++k) above[lowerCell(lo[k], PartRadiusTable[k]) + 1] &= ~(1u << k);
    for (int c = 1; c < kCells; ++c) above[c] &= above[c - 1];
    // Player 1 against both sets.
    loadAxis(*in.current1, *in.previous1, axis, in.midpoint[axis], hi, lo);
    // Cell 0 also collects everything beyond the low end, so two parts there may overlap. Taking
    // above[1] here, and emptying below[0] further down, keeps such pairs for the exact test.
    above[0] = above[1];
    // Results are combined with OR over the axes, since a gap on one axis is enough to rule a pair
    // out.
    for (int k = 0; k < kBodyPartCount; ++k) ruledOut[k] |= above[upperCell(hi[k], PartRadiusTable[k])];
    below[0] = 0;
    for (int k = 0; k < kBodyPartCount; ++k) ruledOut[k] |= below[lowerCell(lo[k], PartRadiusTable[k])];
  }
}

// Returns 256 * a / b as eight bits, found by repeated doubling and subtraction. For a = 1 and b =
// 4 only the second step subtracts, giving 64. When a reaches b every step subtracts and the
// result stays at 255.
int32_t Judge_PpDivide8(int32_t a, int32_t b) {
  int32_t x = wrapAdd(a, a);
  int32_t q = 0;
  for (int i = 0; i < 8; ++i) {
    if (x >= b) {
      x = wrapSub(x, b);
      q |= 1;
    }
    x = wrapAdd(x, x);
    q <<= 1;
  }
  return q >> 1;
}

CollisionResult Judge_PartPairs(const CollisionInput& in, const uint32_t ruledOut[kBodyPartCount]) {
  CollisionResult out{0, 0, 0};
  for (int i = 0; i < kBodyPartCount; ++i) {
    const uint32_t row = ruledOut[i];
    for (int j = 0; j < kBodyPartCount; ++j) {
      if (row & (1u << j)) continue;
      const int32_t s = PartRadiusTable[i] + PartRadiusTable[j];
      const int32_t s2 = s * s;
      // d0 is the offset between the parts in the previous frame, e its change during this frame,
      // and d the offset that gets tested.
      int32_t d0[3], e[3], d[3];
      for (int a = 0; a < 3; ++a) {
        d0[a] = wrapSub((*in.previous2)[j][a], (*in.previous1)[i][a]);
        const int32_t d1 = wrapSub((*in.current2)[j][a], (*in.current1)[i][a]);
        e[a] = wrapSub(d1, d0[a]);
        d[a] = d0[a];
      }
      // A negative product means the distance is shrinking. Otherwise the previous frame's offset
      // is the closest and d stays as it is; this also keeps a pair without relative motion away
      // from a division by zero.
      const int32_t f = dot(e, d0);
      if (f < 0) {  // the pair approaches: test it at its closest approach
        const int32_t q = dot(e, e);
        const int32_t t = Judge_PpDivide8(wrapSub(0, f), q);
        // The shift removes the factor 256 in t. With d0 = 100 and e = -50 on one axis, t is 255
        // and d becomes 100 - 50 = 50, the current offset.
        for (int a = 0; a < 3; ++a) d[a] = wrapAdd(d0[a], wrapMul(e[a], t) >> 8);
      }
      const int32_t d2 = dot(d, d);
      // A wrapped (negative) square is no touch; the table index stays below 274.
      if (d2 < 0 || d2 >= s2) continue;
      const int32_t dist = PartDistanceTable[std::min(d2 >> 4, kPartDistanceCount - 1)];
      // Depth counts for every touching pair, attacking or not; only the hit masks below depend on
      // the attack parts.
      if (s - dist >= out.deepest) out.deepest = s - dist;
      // The masks cross over: a part of player 1 is marked as hit when it meets an attacking part
      // of player 2, and the reverse below.
      if (in.attackMask2 & (1u << j)) out.hits1 |= 1u << i;
      if (in.attackMask1 & (1u << i)) out.hits2 |= 1u << j;
    }
  }
  return out;
}

CollisionResult Judge_CollidePoints(const CollisionInput& in) {
  uint32_t ruledOut[kBodyPartCount];
  g_CollisionBusy = 1;
  Judge_BroadPhase(in, ruledOut);
  g_CollisionBusy = 0;
  g_CollisionBusy = 1;
  const CollisionResult r = Judge_PartPairs(in, ruledOut);
  g_CollisionBusy = 0;
  g_CollisionResult[0] = r.hits1;
  g_CollisionResult[1] = r.hits2;
  g_CollisionResult[2] = static_cast<uint32_t>(r.deepest);
  return r;
}

void Judge_BodyCollision() {
  uint8_t* skip = RamPtr(fight::kSkipBodyCollision);
  CollisionResult r{0, 0, 0};
  const uint8_t* c1 = Fgt_PartPointBuffer(0, 0);
  const uint8_t* p1 = Fgt_PartPointBuffer(0, 1);
  const uint8_t* c2 = Fgt_PartPointBuffer(1, 0);
  const uint8_t* p2 = Fgt_PartPointBuffer(1, 1);
  // Either flag cancels the test for both fighters. Both are cleared, so a request lasts for one
  // call, and the registers then receive zeros.
  if (skip[0] || skip[1]) {
    skip[0] = skip[1] = 0;
  } else if (c1 && p1 && c2 && p2) {
    const uint8_t* f1 = FighterP1();
    const uint8_t* f2 = FighterP2();
    CollisionInput in{};
    in.current1 = reinterpret_cast<const PartPointBuffer*>(c1);
    in.previous1 = reinterpret_cast<const PartPointBuffer*>(p1);
    in.current2 = reinterpret_cast<const PartPointBuffer*>(c2);
    in.previous2 = reinterpret_cast<const PartPointBuffer*>(p2);
    for (int a = 0; a < 3; ++a) {
      const uint32_t sum = F32(f1, fgt::kJoints + 4u * a) + F32(f2, fgt::kJoints + 4u * a);
      // One of the nine bits halves the sum, the other eight bring joint coordinates to the scale
      // of the part points: 0x10000 and 0x20000 give 0x180. The cast to signed comes first so that
      // negative sums keep their sign.
      in.midpoint[a] = static_cast<int32_t>(sum) >> 9;
    }
    in.attackMask1 = AttackPartMask(FS32(f1, fgt::kAttackPart));
    in.attackMask2 = AttackPartMask(FS32(f2, fgt::kAttackPart));
    r = Judge_CollidePoints(in);
  }
  Cpu.r[9] = r.hits1;
  Cpu.r[10] = r.hits2;
  Cpu.r[11] = static_cast<uint32_t>(r.deepest);
}

}  // namespace arena
