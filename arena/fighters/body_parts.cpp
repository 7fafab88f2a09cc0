// Body-part positions and contact bits.
#include "arena/fighters/body_parts.h"

#include <cstring>

#include "arena/display/geom/matrix.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"

namespace arena {

// Carries a fighter's body parts from joint space into world space and derives contact masks from
// their heights. UpdatePartPositions saves the old points, clears the masks, then takes each part
// through the matrix of the joint named here, roundPoint and PartContactBits. The masks gather
// zone bits by OR, so they must be cleared before the first part. The functions that read Cpu
// registers wrap the same code for register-based callers.
const uint8_t PartJointTable[kBodyPartCount] = {1,  1,  2,  3,  3,  4,  4,  5,  6,  6,  7,  7,  8,  9,  10,
                                                10, 10, 11, 11, 11, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15};

namespace {

constexpr int32_t kFloorMargin = 3276;      // 0.05
constexpr int32_t kOutsideLimit = -29492;   // -0.45

// A part record of the body-part table: offset x, y, z, height allowance, zone bit.
struct PartRecord {
  int32_t x, y, z, allowance;
  uint32_t zone;
};
static_assert(sizeof(PartRecord) == 20);

const uint8_t* partTable(const uint8_t* f) {
  // Either address may be zero; the caller then treats every part as lying on its joint with no
  // allowance and no zone bit.
  uint32_t body = F32(f, fgt::kBodyData);
  if (!body) return nullptr;
  uint32_t table = Rd32(Ptr(body) + 4);
  return table ? Ptr(table) : nullptr;
}

MatrixStack& stackNumber(int stack) { return stack == 2 ? MatrixStack2 : MatrixStack1; }

// The current matrix's translation, rounded to the nearest integers (ties to
// even), into `point`; the same shifted right by 8 at `out`.
void roundPoint(const Matrix34& m, int32_t point[3], uint8_t* out) {
  for (int i = 0; i < 3; ++i) {
    point[i] = Fx_RoundToInt32(static_cast<double>(m.t[i]));
    // The shift rounds towards minus infinity, so 0x18000 becomes 0x180 and -1 stays -1; `point`
    // keeps full precision for the contact tests.
    Wr32(out + 4 * i, static_cast<uint32_t>(point[i] >> 8));
  }
}

void finishContacts(uint8_t* f) {
  SetF32(f, fgt::kGroundMask, F32(f, fgt::kFloorMask) | F32(f, fgt::kOuterMask));
  if (TestF32(f, fgt::kStatus, fgt::kSuAnchored)) SetF32(f, fgt::kBaseMask, 0);
  // Contact means near the fighter's own base but not on the ground: base 0b110 with ground 0b010
  // leaves 0b100. An anchored fighter has its base mask cleared first and so gets no contact bits.
  SetF16(f, fgt::kContactMask, static_cast<uint16_t>(F32(f, fgt::kBaseMask) & ~F32(f, fgt::kGroundMask)));
}

}  // namespace

void PartContactBits(uint8_t* f, int32_t x, int32_t y, int32_t z, int32_t allowance, uint32_t zone) {
  int32_t h = RamS32(fight::kRingHalfSize);
  int32_t t = y - allowance;
  // This test is relative to the fighter's own height, whereas the floor tests below use world
  // height zero.
  if (t <= PosY(f) + kFloorMargin) OrF32(f, fgt::kBaseMask, zone);
  if (t <= kFloorMargin) {
    // A part exactly on the edge (x = h) counts as inside the square.
    bool outside = x > h || z > h || -x > h || -z > h;
    if (!outside) {
      OrF32(f, fgt::kFloorMask, zone);
    } else if (t <= kOutsideLimit) {
      OrF32(f, fgt::kOuterMask, zone);
    }
  }
  finishContacts(f);
}

void UpdatePartPositions(uint8_t* f, int stack) {
  // Returning before the copy keeps both the current and the previous points unchanged during a
  // pause.
  if (Ram32(fight::kPauseFlags) & 1) return;
  int player = stack == 2 ? 1 : 0;
  std::memmove(Fgt_PartPointBuffer(player, 1), Fgt_PartPointBuffer(player, 0), kPartBufferBytes);
  MatrixStack& s = stackNumber(stack);
  if (stack == 2) Mtx_Push2(); else Mtx_Push1();
  SetF32(f, fgt::kBaseMask, 0);
  SetF32(f, fgt::kFloorMask, 0);
  SetF32(f, fgt::kOuterMask, 0);
  const uint8_t* table = partTable(f);
  uint8_t* out = Fgt_PartPointBuffer(player, 0);
  for (int k = 0; k < kBodyPartCount; ++k) {
    PartRecord part{};
    if (table) std::memcpy(&part, table + sizeof(PartRecord) * k, sizeof part);
    Matrix34& m = *s.current;
    // All twelve matrix elements are replaced, so one part's translation does not carry into the
    // next.
    Fx_IntsToFloats(&m.r[0][0], reinterpret_cast<const int32_t*>(JointMatrixAt(f, PartJointTable[k])), 12);
    Mtx_ApplyTranslate(m, part.x, part.y, part.z);
    int32_t p[3];
    roundPoint(m, p, out + 12 * k);
    PartContactBits(f, p[0], p[1], p[2], part.allowance, part.zone);
  }
  finishContacts(f);
  if (stack == 2) Mtx_Pop2(); else Mtx_Pop1();
}

void SetAttackSet(uint8_t* f) {
  // The set counts only when attacking is on and both other bits are off; any other combination
  // publishes 0.
  int32_t set = (F32(f, fgt::kState) & (fgt::kStAttacking | fgt::kStWindUp | fgt::kStWindowPassed)) == fgt::kStAttacking
                    ? FS8(f, fgt::kAttackSet)
                    : 0;
  SetFS32(f, fgt::kAttackPart, set);
  SetFS32(f, fgt::kAttackPartCopy, set);
}

void Fgt_UpdatePartPositionsP1() { UpdatePartPositions(Ptr(Cpu.r[14]), 1); }
void Fgt_UpdatePartPositionsP2() { UpdatePartPositions(Ptr(Cpu.r[14]), 2); }
void Fgt_SetAttackSet() { SetAttackSet(Ptr(Cpu.r[14])); }

void Fgt_PartContactBits() {
  const uint8_t* rec = Ptr(Cpu.r[10]);
  PartContactBits(Ptr(Cpu.r[14]), static_cast<int32_t>(Cpu.r[4]), static_cast<int32_t>(Cpu.r[5]),
                  static_cast<int32_t>(Cpu.r[6]), RdS32(rec), Rd32(rec + 4));
  // The allowance and zone are the last 8 bytes of a 20-byte record, so r10 now stands at the
  // start of the next one.
  Cpu.r[10] += 8;
}

void Fgt_CopyPartBuffer() { std::memmove(Ptr(Cpu.r[4]), Ptr(Cpu.r[5]), 4u * Cpu.r[6]); }

void Fgt_RoundPartPoint() {
  const uint8_t* f = Ptr(Cpu.r[14]);
  int32_t p[3];
  roundPoint(*stackNumber(PlayerIndex(f) ? 2 : 1).current, p, Ptr(Cpu.r[4]));
  // r4 held the output address until here, so it may be overwritten only after roundPoint has
  // stored through it.
  Cpu.r[4] = static_cast<uint32_t>(p[0]);
  Cpu.r[5] = static_cast<uint32_t>(p[1]);
  Cpu.r[6] = static_cast<uint32_t>(p[2]);
}

}  // namespace arena
