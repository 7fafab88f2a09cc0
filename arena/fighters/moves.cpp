// The move table, the field reader, the unpacker and the move start family.
#include "arena/fighters/moves.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "arena/fighters/fight_words.h"
#include "arena/fighters/fx.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "content/arena/moveset.h"

namespace arena {

// Reads packed move records and starts moves from them. A record is a four-cell header, whose mask
// names the optional fields, then those fields in bit order and the event list; this table gives
// the field sizes in bytes. The start functions run prepare, settle the facing where they do so,
// and call beginMove, which carries position and mirroring over from the old state before unpack
// spreads the new record over the fighter. Record cells are read through a reader that gives 0
// past the end, and sorted extents tell which record an address lies in.
const uint8_t kMoveFieldBytes[32] = {12, 40, 24, 8, 24, 8, 20, 8, 8, 8, 4, 12, 12, 12, 12, 12,
                                     12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 4, 4};

// Entry i is the set for the opposite side: 3 and 4 swap, while 13 maps to itself. Looking up
// twice returns the first set.
const uint8_t kAttackSetMirror[30] = {0,  2,  1,  4,  3,  6,  5,  8,  7,  10, 9,  12, 11, 13, 15,
                                      14, 16, 17, 18, 19, 20, 21, 23, 22, 25, 24, 27, 26, 28, 29};

namespace {

// Zero cells handed out for a field that lies outside its record, so that a
// reader of field cells finds zeros rather than the bytes after the record.
alignas(4) const uint32_t kZeroField[16] = {};

// Record extents of the current table, sorted by start address, to find the
// record that a fighter's +6084 names.
struct Extent {
  uint32_t start, end;
};
const content::arena::MoveTableDesc* g_extentTable = nullptr;
std::vector<Extent> g_extents;

void buildExtents(const content::arena::MoveTableDesc* t) {
  g_extents.clear();
  if (t) {
    for (uint32_t i = 0; i < kMoveCount; ++i) {
      if (!t->records[i] || !t->cells[i]) continue;
      uint32_t s = Addr(t->records[i]);
      g_extents.push_back({s, s + 4 * t->cells[i]});
    }
  }
  std::sort(g_extents.begin(), g_extents.end(), [](const Extent& a, const Extent& b) { return a.start < b.start; });
  g_extentTable = t;
}

// The first attempt uses the cached extents unless the table pointer has changed. A miss forces a
// rebuild, which picks up records changed within the same table but makes repeated misses costly.
// The result points into g_extents and is valid until the next rebuild.
const Extent* findExtent(uint32_t address) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 1 || g_extentTable != content::arena::g_MoveTable) buildExtents(content::arena::g_MoveTable);
    // Finds the first record that starts after the address, then steps back one: for starts 100
    // and 200, address 150 lands on 100. The end test then rules out a gap.
    auto it = std::upper_bound(g_extents.begin(), g_extents.end(), address,
                               [](uint32_t a, const Extent& e) { return a < e.start; });
    if (it != g_extents.begin()) {
      --it;
      if (address >= it->start && address < it->end) return &*it;
    }
  }
  return nullptr;
}

// A bounded reader of one record's cells.
struct Cells {
  const uint32_t* p = nullptr;
  uint32_t n = 0;
  uint32_t at(uint32_t i) const { return i < n ? p[i] : 0; }
};

Cells cellsOf(uint32_t number) {
  Cells c;
  c.p = Move_Record(number, &c.n);
  if (!c.p) c.n = 0;
  return c;
}

// The cell index at which field k starts (header, then the present fields below k).
uint32_t fieldCellIndex(uint32_t mask, int k) {
  // With bits 0 and 2 set, field 2 starts at 4 + 12 / 4 = cell 7.
  uint32_t i = 4;
  for (int b = 0; b < k && b < 32; ++b) {
    if (mask & (1u << b)) i += kMoveFieldBytes[b] / 4;
  }
  return i;
}

// A valid move number 1-874 from a start word, or 0.
uint32_t numberOf(uint32_t word) {
  uint32_t n = word & kMoveNumberMask;
  return (n >= 1 && n <= kMoveCount) ? n : 0;
}

// Must follow the change of kState: the state tested here is the new one, so a new attack forgets
// the old hit while other moves leave the bit as it was.
void setMove(uint8_t* f, uint32_t n) {
  SetF32(f, fgt::kMove, n);
  if (TestF32(f, fgt::kState, fgt::kStAttacking)) ClearF32(f, fgt::kStatus, fgt::kSuAttackLanded);
  SetF8(f, fgt::kArmedFrame, 0);
  SetF32(f, fgt::kTargetHeadingOverride, 0);
  SetF32(f, fgt::kExtraGravity, 0);
}

void unpackFollowUp(uint8_t* f, const Cells& c, uint32_t at, uint32_t slot, bool marksExtra) {
  if (slot >= static_cast<uint32_t>(fgt::kFollowUpSlotCount)) return;
  SetF16(f, fgt::kFollowUpFrames + 2 * slot, static_cast<uint16_t>(c.at(at)));
  SetF16(f, fgt::kFollowUps + 2 * slot, static_cast<uint16_t>(c.at(at + 1)));
  SetF16(f, fgt::kFollowUpsClose + 2 * slot, static_cast<uint16_t>(c.at(at + 2)));
  if (marksExtra) OrF32(f, fgt::kStatus, fgt::kSuFollowUps);
}

// The distance-dependent attack power of extension bit 16.
void distancePower(uint8_t* f) {
  int32_t d1 = FS32(f, fgt::kDistance1), dm = FS32(f, fgt::kDistanceMid), d2 = FS32(f, fgt::kDistance2);
  int32_t l0 = F8(f, fgt::kPowerNear), l1 = F8(f, fgt::kPowerMid), top = F8(f, fgt::kPower);
  int32_t dist = FS32(f, fgt::kDistance);
  // With no middle power the result runs in a line from the near power at kDistance1 to the
  // record's power at kDistance2. For near 10, power 30 and distances 1.0 and 5.0, a distance of
  // 2.0 gives a share of 0.25 and a power of 15.
  int32_t span = d2 - d1, off = dist - d1, base = l0;
  if (l1 != 0) {
    span = dm - d1;
    if (dm - d1 >= dist - d1) {
      base = l1;
      off = dist - dm;
    }
  }
  if (span >= 0) {
    off = std::clamp(off, 0, span);
  } else {
    off = std::clamp(off, span, 0);
  }
  int32_t power = base;
  // A span of 0 (two equal distances) has no slope: the power stays at its base.
  if (span != 0) {
    int32_t q = Fx_Div(off, span);
    int32_t r = Fx_Mul(q, static_cast<int32_t>(static_cast<uint32_t>(top - base) << 16));
    power = base + static_cast<int32_t>((static_cast<int64_t>(r) + 0x8000) >> 16);
  }
  SetF8(f, fgt::kPower, static_cast<uint8_t>(power));
}

// Cursor i must move past each present field, used or not, or the later fields and the event list
// are read from the wrong cells. The mirror bit has to be settled before the call, since the last
// steps swap the attack set and flip signs by it.
void unpack(uint8_t* f, uint32_t number) {
  Cells c = cellsOf(number);
  SetF32(f, fgt::kMoveRecord, Addr(c.p));
  // Reset of the fields that not every record carries.
  SetF32(f, fgt::kMoveTurn, 0);
  // Stays 0 when field 10 is absent, which makes StepMove end the move after its last frame.
  SetF32(f, fgt::kNextMove, 0);
  std::memset(f + fgt::kFollowUps, 0, 2 * fgt::kFollowUpSlotCount);
  SetF8(f, fgt::kAttackPhase, 0);
  SetF32(f, fgt::kTargetOffsetX, 0);
  SetF32(f, fgt::kTargetOffsetZ, 0);
  SetF8(f, fgt::kAttackStart, 0);
  SetF32(f, fgt::kExtraGravityFactor, 0);
  SetF8(f, fgt::kByte7024, 0);
  SetF8(f, fgt::kRepelFlags, 0);
  SetF8(f, fgt::kPowerNear, 0);
  ClearF32(f, fgt::kStatus, fgt::kSuFollowUps);
  // Header.
  uint32_t mask = c.at(0), length = c.at(1), flags = c.at(2), packed = c.at(3);
  SetF8(f, fgt::kMaskLowByte, static_cast<uint8_t>(mask));
  SetF32(f, fgt::kMoveLength, length);
  // One past the last frame: length 30 gives 31. Field 0 replaces both values.
  SetF8(f, fgt::kHoldFrame, static_cast<uint8_t>(length + 1));
  SetF8(f, fgt::kReleaseFrame, static_cast<uint8_t>(length + 1));
  SetF32(f, fgt::kMoveFlags, flags);
  SetF32(f, fgt::kState, flags);
  // The cell packs bits 0-2, 3-5 and 6-13: 0x53 gives 3, 2 and 1.
  SetF8(f, fgt::kLayerKindOut, static_cast<uint8_t>(packed & 7));
  SetF8(f, fgt::kLayerKindIn, static_cast<uint8_t>((packed >> 3) & 7));
  SetF8(f, fgt::kLayerFlags, static_cast<uint8_t>((packed >> 6) & 0xFF));
  if (flags & fgt::kStTurnNext) SetFS32(f, fgt::kMoveTurn, -32768);
  // Optional fields in bit order.
  uint32_t i = 4;
  for (int b = 0; b < 31; ++b) {
    if (!(mask & (1u << b))) continue;
    switch (b) {
      case 0:
        SetF8(f, fgt::kAttackStart, static_cast<uint8_t>(c.at(i)));
        SetF8(f, fgt::kHoldFrame, static_cast<uint8_t>(c.at(i + 1)));
        SetF8(f, fgt::kReleaseFrame, static_cast<uint8_t>(c.at(i + 2)));
        // Starts the phases that attackPhases steps through; without field 0 the phase stays 0 and
        // that function does nothing.
        SetF8(f, fgt::kAttackPhase, 1);
        OrF32(f, fgt::kState, fgt::kStWindUp);
        break;
      case 1:
        SetF8(f, fgt::kAttackSet, static_cast<uint8_t>(c.at(i)));
        SetF8(f, fgt::kAttackLevel, static_cast<uint8_t>(c.at(i + 1)));
        SetF8(f, fgt::kPower, static_cast<uint8_t>(c.at(i + 2)));
        SetF32(f, fgt::kReach, c.at(i + 3));
        SetF32(f, fgt::kAttackDirection, c.at(i + 4));
        SetF8(f, fgt::kAttackClass, static_cast<uint8_t>(c.at(i + 5)));
        SetF32(f, fgt::kReactionWord, c.at(i + 6));
        SetF16(f, fgt::kAttackValue, static_cast<uint16_t>(c.at(i + 7)));
        SetF8(f, fgt::kHitSoundSet, static_cast<uint8_t>(c.at(i + 8)));
        SetF8(f, fgt::kHitClass, static_cast<uint8_t>(c.at(i + 9)));
        break;
      case 2:
        SetF8(f, fgt::kTakeOff, static_cast<uint8_t>(c.at(i)));
        SetF8(f, fgt::kClampFloor, static_cast<uint8_t>(c.at(i + 1)));
        SetF8(f, fgt::kLandingFrame, static_cast<uint8_t>(c.at(i + 2)));
        SetF32(f, fgt::kMoveField6152, c.at(i + 3));
        SetF32(f, fgt::kLandingHeight, c.at(i + 4));
        SetF8(f, fgt::kAnchorMode, static_cast<uint8_t>(c.at(i + 5)));
        break;
      case 3:
        SetF32(f, fgt::kMoveField6176, c.at(i));
        SetF32(f, fgt::kExtraGravityFactor, c.at(i + 1));
        break;
      case 4:
        SetF32(f, fgt::kReactionWord, c.at(i));
        SetF8(f, fgt::kPower, static_cast<uint8_t>(c.at(i + 1)));
        SetF32(f, fgt::kReach, c.at(i + 2));
        SetFS32(f, fgt::kMoveTurn, fx::Sx16(c.at(i + 3)));
        SetF8(f, fgt::kAttackClass, static_cast<uint8_t>(c.at(i + 4)));
        SetF16(f, fgt::kAttackValue, static_cast<uint16_t>(c.at(i + 5)));
        break;
      case 5:
        SetF8(f, fgt::kLandingFrame, static_cast<uint8_t>(c.at(i)));
        SetF8(f, fgt::kClampFloor, static_cast<uint8_t>(c.at(i)));
        SetFS32(f, fgt::kMoveTurn, fx::Sx16(c.at(i + 1)));
        break;
      case 6:
        SetF32(f, fgt::kTargetOffsetX, c.at(i));
        SetF32(f, fgt::kTargetOffsetZ, c.at(i + 1));
        SetF8(f, fgt::kLeapTime, static_cast<uint8_t>(c.at(i + 2)));
        SetF32(f, fgt::kExtraGravityFactor, c.at(i + 3));
        SetF8(f, fgt::kSlideStart, static_cast<uint8_t>(c.at(i + 4)));
        break;
      case 7:
        SetF8(f, fgt::kByte7024, static_cast<uint8_t>(c.at(i)));
        SetF8(f, fgt::kCancelFloor, static_cast<uint8_t>(c.at(i + 1)));
        break;
      case 8:
        break;  // never unpacked; its 8 bytes are skipped
      case 9:
        SetF8(f, fgt::kRepelFlags, static_cast<uint8_t>(c.at(i)));
        SetF32(f, fgt::kRepelRequest, c.at(i + 1));
        break;
      case 10:
        SetF32(f, fgt::kNextMove, c.at(i));
        break;
      case 30:
        SetFS32(f, fgt::kMoveTurn, fx::Sx16(c.at(i)));
        break;
      default:  // 11-29: follow-up slots 0-18
        unpackFollowUp(f, c, i, static_cast<uint32_t>(b - 11), b >= 13);
        break;
    }
    i += kMoveFieldBytes[b] / 4;
  }
  if (mask & 0x80000000u) {
    // The extension cell follows the last regular field. Its bits 0-11 fill slots 19-30 with three
    // cells apiece, and bit 16 adds five cells for the distance-dependent power.
    uint32_t ext = c.at(i++);
    SetF32(f, fgt::kExtMask, ext);
    for (uint32_t e = 0; e < 12; ++e) {
      if (!(ext & (1u << e))) continue;
      unpackFollowUp(f, c, i, 19 + e, true);
      i += 3;
    }
    if (ext & 0x10000) {
      SetF8(f, fgt::kPowerNear, static_cast<uint8_t>(c.at(i)));
      SetF32(f, fgt::kDistance2, c.at(i + 1));
      SetF32(f, fgt::kDistance1, c.at(i + 2));
      SetF32(f, fgt::kDistanceMid, c.at(i + 3));
      SetF8(f, fgt::kPowerMid, static_cast<uint8_t>(c.at(i + 4)));
      i += 5;
    }
  }
  // The attack set of a mirrored fighter is the other side's.
  if ((mask & 2) && TestF32(f, fgt::kStatus, fgt::kSuMirrored)) {
    uint8_t set = F8(f, fgt::kAttackSet);
    if (set < 30) SetF8(f, fgt::kAttackSet, kAttackSetMirror[set]);
  }
  // kExtMask keeps its value from an earlier move when bit 31 is clear, so both tests are needed.
  if (TestF32(f, fgt::kExtMask, 0x10000) && (mask & 0x80000000u)) distancePower(f);
  // The event list follows the fields (kept inside the record).
  uint32_t events = c.p ? Addr(c.p) + 4 * std::min(i, c.n) : 0;
  SetF32(f, fgt::kEventStart, events);
  SetF32(f, fgt::kEventCursor, events);
  if (TestF32(f, fgt::kStatus, fgt::kSuMirrored)) {
    SetFS32(f, fgt::kMoveTurn, -FS32(f, fgt::kMoveTurn));
    SetFS32(f, fgt::kAttackDirection, -FS32(f, fgt::kAttackDirection));
    SetFS32(f, fgt::kTargetOffsetX, -FS32(f, fgt::kTargetOffsetX));
  }
  ClearF32(f, fgt::kStatus, fgt::kSuMirrorLayer);
}

void applyTurn(uint8_t* f) { SetFS32(f, fgt::kFacing, fx::AngleAdd(FS32(f, fgt::kFacing), FS32(f, fgt::kMoveTurn))); }

void beginMove(uint8_t* f, uint32_t w, uint32_t previous) {
  uint32_t n = numberOf(w);
  if (w & kStartToggleMirror) SetF32(f, fgt::kStatus, Status(f) ^ fgt::kSuMirrored);
  // Keeping the position takes both the start flag and bit 0x80 of the new move's flags; the old
  // move's carry, floor and mirror bits are then passed over in the block below.
  bool keep = (w & kStartKeepPosition) && (cellsOf(n).at(2) & 0x80);
  if (!keep) {
    if (previous & fgt::kStCarryRoot) {
      // The displacement of the old motion becomes position: X and Z are taken from joint 0, and
      // the displacement is zeroed so that it is not counted twice.
      SetF32(f, fgt::kPosX, F32(f, fgt::kJoints));
      SetF32(f, fgt::kPosZ, F32(f, fgt::kJoints + 8));
      SetF32(f, fgt::kRootDispX, 0);
      SetF32(f, fgt::kRootDispZ, 0);
    }
    if (previous & fgt::kStFloorNext) SetF32(f, fgt::kPosY, Ram32(fight::kFloorLevel));
    if (previous & fgt::kStMirrorNext) SetF32(f, fgt::kStatus, Status(f) ^ fgt::kSuMirrored);
  }
  // Placed after the mirror changes because unpack picks the attack set and the signs by
  // kSuMirrored.
  unpack(f, n);
  // Flips the bit in the new state too, so if the record leaves it clear, the next start can turn
  // the mirroring back.
  if (w & kStartToggleMirror) SetF32(f, fgt::kState, MoveState(f) ^ fgt::kStMirrorNext);
  if (w & kStartKeepPosition) {
    ClearF32(f, fgt::kState, fgt::kStReanchor);
  } else if (previous & fgt::kStCarryRoot) {
    // Asks StepMove to take the new motion's root displacement off the position.
    OrF32(f, fgt::kState, fgt::kStReanchor);
  }
  SetFS32(f, fgt::kFrame, 1);
  setMove(f, n);
}

// Steps 1-3 of every start: the range check and the end of a move. Returns false
// when the start is over (the move was cleared); `previous` gets +1304.
bool prepare(uint8_t* f, uint32_t& w, uint32_t& previous) {
  // A number beyond the table is replaced by the stance word, and the state shrinks to the
  // fallback value, so the old move's carry, turn and mirror requests do not reach the new start.
  if ((w & kMoveNumberMask) > kMoveCount) {
    w = MoveSlot(f, 0);
    SetF32(f, fgt::kState, fgt::kStStanceFallback);
    SetRam8(fight::kSkipBodyCollision, 255);
    // A stance word outside the table itself falls back to move 1.
    if ((w & kMoveNumberMask) > kMoveCount) w = 1;
  }
  previous = F32(f, fgt::kState);
  // The word 0 ends the move; so does a word of move 0 with start flags.
  if (numberOf(w) == 0) {
    ClearMove(f);
    return false;
  }
  return true;
}

}  // namespace

const uint32_t* Move_Record(uint32_t number, uint32_t* cells) {
  const content::arena::MoveTableDesc* t = content::arena::g_MoveTable;
  if (cells) *cells = 0;
  if (!t || number < 1 || number > kMoveCount) return nullptr;
  const uint32_t* r = t->records[number - 1];
  uint32_t n = t->cells[number - 1];
  // A record needs its four header cells; a shorter one counts as absent and the cell count stays
  // 0.
  if (!r || n < 4) return nullptr;
  if (cells) *cells = n;
  return r;
}

bool Move_AddressInRecord(uint32_t address, uint32_t* recordStart, uint32_t* recordEnd) {
  const Extent* e = findExtent(address);
  if (!e) return false;
  if (recordStart) *recordStart = e->start;
  if (recordEnd) *recordEnd = e->end;
  return true;
}

// Adds up the lower fields present in the mask. The field's own bit is not tested: for an absent
// field the address is where it would start, so the caller has to check the mask. A field that
// would run past the record gives 0.
uint32_t Move_FieldAddress(uint32_t move, int field) {
  Cells c = cellsOf(move & kMoveNumberMask);
  if (!c.p || field < 0 || field > 31) return 0;
  uint32_t i = fieldCellIndex(c.at(0), field);
  if (i + kMoveFieldBytes[field] / 4 > c.n) return 0;
  return Addr(c.p + i);
}

uint32_t Move_FieldCell(uint32_t move, int field, int cell) {
  Cells c = cellsOf(move & kMoveNumberMask);
  if (!c.p || field < 0 || field > 31 || cell < 0) return 0;
  return c.at(fieldCellIndex(c.at(0), field) + static_cast<uint32_t>(cell));
}

void Move_FieldPtr() {
  int k = static_cast<int>(Cpu.r[4]);
  uint32_t a = (k >= 1 && k <= 31) ? Move_FieldAddress(Cpu.r[5], k) : 0;
  // The zero block has 16 cells, more than the 10 of the longest field, so reading a whole field
  // stays inside it.
  Cpu.r[1] = a ? a : Addr(kZeroField);
  Cpu.r[4] = 0;
}

void Move_Unpack() { unpack(Ptr(Cpu.r[14]), numberOf(Cpu.r[11])); }

void ClearMove(uint8_t* f) {
  std::memset(f + fgt::kMotLastKey, 0, 43);
  std::memset(f + fgt::kMotKeyCount, 0, 89);
  SetF32(f, fgt::kMoveRecord, 0);
  // The floor, turn, mirror and carry bits survive because the next start reads them as the
  // previous state; those changes are still due after the move has ended.
  SetF32(f, fgt::kState,
         F32(f, fgt::kState) & (fgt::kStFloorNext | fgt::kStGuarding | fgt::kStMirrorNext | fgt::kStTurnNext |
                                fgt::kStCarryRoot | fgt::kStCrouching));
  SetF32(f, fgt::kFrame, 0);
  setMove(f, 0);
}

void StartMove(uint8_t* f, uint32_t w) {
  uint32_t previous;
  if (!prepare(f, w, previous)) return;
  // Has to come before beginMove, whose unpack resets kMoveTurn for the new move.
  if (previous & fgt::kStTurnNext) applyTurn(f);
  beginMove(f, w, previous);
}

// Like StartMove, but the pending turn of the old move is dropped.
void StartMoveDirect(uint8_t* f, uint32_t w) {
  uint32_t previous;
  if (!prepare(f, w, previous)) return;
  beginMove(f, w, previous);
}

void StartMoveTurning(uint8_t* f, uint32_t w) {
  uint32_t previous;
  if (!prepare(f, w, previous)) return;
  // From a lying move the saved facing is taken whole and the pending turn is ignored.
  if (previous & fgt::kStLying) {
    SetF32(f, fgt::kFacing, F32(f, fgt::kSavedFacing));
    beginMove(f, w, previous);
    return;
  }
  if (previous & fgt::kStTurnNext) applyTurn(f);
  int32_t d = fx::Sx16(static_cast<uint32_t>(fx::Sx16(F32(f, fgt::kSavedFacing)) - fx::Sx16(F32(f, fgt::kFacing))));
  // True when the saved facing is about a quarter turn or more away, d >= 0x4000 or d < -0x4000;
  // smaller differences leave the facing alone.
  if (fx::Sx16(static_cast<uint32_t>(d + 0x4000)) < 0) {
    if (cellsOf(numberOf(w)).at(2) & 0x800000) {
      SetF32(f, fgt::kFacing, F32(f, fgt::kSavedFacing));
    } else {
      // Here half of d is at least 8192 in size, so the clamp decides the step: the fighter turns
      // 7280 units, about 40 degrees, toward the saved facing.
      int32_t t = std::clamp(d >> 1, -7280, 7280);
      SetFS32(f, fgt::kFacing, fx::AngleAdd(FS32(f, fgt::kFacing), t));
    }
  }
  beginMove(f, w, previous);
}

void Fgt_StartMove() { StartMove(Ptr(Cpu.r[14]), Cpu.r[11]); }
void Fgt_StartMoveTurning() { StartMoveTurning(Ptr(Cpu.r[14]), Cpu.r[11]); }
void Fgt_StartMoveDirect() { StartMoveDirect(Ptr(Cpu.r[14]), Cpu.r[11]); }
// Reactions turn toward the saved facing, while follow-ups start without the pending turn.
void Fgt_StartReactionMove() { Fgt_StartMoveTurning(); }
void Fgt_StartFollowUpMove() { Fgt_StartMoveDirect(); }

}  // namespace arena
