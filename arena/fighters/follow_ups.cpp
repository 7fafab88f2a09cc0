// The input history ring and the follow-ups it feeds; the buffered request, the
// get-up, the Guard cancel and the wait while the move cannot be interrupted.
#include "arena/fighters/actions.h"
#include "arena/fighters/control.h"
#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"
#include "arena/fighters/select_move.h"

namespace arena {

namespace {

// Bits of a history entry's pad bytes (the pad word shifted right by 8).
constexpr uint8_t kP = 0x01, kK = 0x02, kG = 0x04, kU = 0x10, kD = 0x20;
constexpr uint32_t kDrop = 0xFF;
constexpr uint32_t kEmptyEntry = 0xFE;

uint32_t historyEntry(const uint8_t* f, int i) { return F32(f, fgt::kInputHistory + 4u * static_cast<uint32_t>(i)); }
void setHistoryEntry(uint8_t* f, int i, uint32_t v) { SetF32(f, fgt::kInputHistory + 4u * static_cast<uint32_t>(i), v); }
// The ring indices, kept inside the ring whatever the bytes hold.
int readIndex(const uint8_t* f) { return F8(f, fgt::kHistoryRead) & (fgt::kHistoryEntries - 1); }
int writeIndex(const uint8_t* f) { return F8(f, fgt::kHistoryWrite) & (fgt::kHistoryEntries - 1); }

int16_t followUp(const uint8_t* f, uint32_t slot) { return FS16(f, fgt::kFollowUps + 2 * slot); }
int16_t followUpFrame(const uint8_t* f, uint32_t slot) { return FS16(f, fgt::kFollowUpFrames + 2 * slot); }

// a, then b: slot b when slot a offers no follow-up.
uint32_t orElse(const uint8_t* f, uint32_t a, uint32_t b) { return followUp(f, a) != 0 ? a : b; }

// The follow-up slot of a history entry: kDrop to end the chain, kEmptyEntry for
// an entry that names nothing.
uint32_t slotOf(const uint8_t* f, uint8_t n, uint8_t held, int32_t x, int32_t u) {
  if ((n & kP) && (n & kK)) return kDrop;
  if ((n & kP) && (n & kG)) return 20;
  if (n & kP) {
    if (held & kD) return x < 0 ? orElse(f, 7, 5) : x > 0 ? orElse(f, 6, 5) : 5;
    if (held & kU) return x < 0 ? orElse(f, 10, 8) : x > 0 ? orElse(f, 9, 8) : 8;
    return x < 0 ? 4 : x > 0 ? orElse(f, 3, 2) : 2;
  }
  if ((n & kK) && (n & kG)) return 21;
  if (n & kK) {
    if (held & kD) return x < 0 ? orElse(f, 16, 14) : x > 0 ? orElse(f, 15, 14) : 14;
    if (held & kU) return x < 0 ? orElse(f, 19, 17) : x > 0 ? orElse(f, 18, 17) : 17;
    return x < 0 ? 13 : x > 0 ? orElse(f, 12, 11) : 11;
  }
  if (n & kG) return kDrop;
  if (u > 0) return (n & kU) ? 23 : (n & kD) ? 24 : 22;
  if (u < 0) return (n & kU) ? 26 : (n & kD) ? 27 : 25;
  if (n & kU) return 28;
  if (n & kD) return 29;
  return kEmptyEntry;
}

void dropChain(uint8_t* f) {
  ClearF32(f, fgt::kStatus, fgt::kSuFollowUps);
  SetF8(f, fgt::kHistoryRead, static_cast<uint8_t>(writeIndex(f)));
}

}  // namespace

void HorizontalWords(ControlFrame& c) {
  uint8_t* f = c.f;
  bool leftForward = TestF32(f, fgt::kStatus, fgt::kSuForwardIsLeft);
  int32_t s = leftForward ? -1 : 1;  // +1 when Right is forward
  if (c.held & pad::kRight) {
    c.h = s;
  } else if (c.held & pad::kLeft) {
    c.h = -s;
  } else {
    c.h = 0;
  }
  uint32_t taps = F32(f, fgt::kTapFlags);
  if (c.pressed & pad::kRight) {
    c.t = s;
    if (taps & fgt::kTapRight12) c.t += s;
    if ((taps & fgt::kTapRight12) && (taps & fgt::kTapRight7)) c.t += s;
  } else if (c.pressed & pad::kLeft) {
    c.t = -s;
    if (taps & fgt::kTapLeft12) c.t -= s;
    if ((taps & fgt::kTapLeft12) && (taps & fgt::kTapLeft7)) c.t -= s;
  } else {
    c.t = 0;
  }
  SetF16(f, fgt::kAgeBackCopy, F16(f, leftForward ? fgt::kAgeRight : fgt::kAgeLeft));
}

bool InputHistory(ControlFrame& c) {
  uint8_t* f = c.f;
  if (TestF32(f, fgt::kStatus, fgt::kSuLocked)) {
    SetF32(f, fgt::kBufferedRequest, 0);
    SetF8(f, fgt::kAttackClass, 1);
  }
  if (!TestF32(f, fgt::kStatus, fgt::kSuFollowUps)) {
    SetF8(f, fgt::kHistoryRead, static_cast<uint8_t>(writeIndex(f)));  // the ring emptied
    return false;
  }
  int w = writeIndex(f);
  setHistoryEntry(f, w,
                  (static_cast<uint32_t>(static_cast<uint8_t>(c.h)) << 24) |
                      (static_cast<uint32_t>(static_cast<uint8_t>(c.t)) << 16) |
                      (static_cast<uint32_t>(c.held >> 8) << 8) | static_cast<uint32_t>(c.pressed >> 8));
  SetF8(f, fgt::kHistoryWrite, static_cast<uint8_t>((w + 1) & (fgt::kHistoryEntries - 1)));
  // While a follow-up is armed the ring is not read: the presses wait for the next move.
  if (F8(f, fgt::kArmedFrame) != 0) return false;
  for (;;) {
    int r = readIndex(f);
    uint32_t e = historyEntry(f, r);
    SetF8(f, fgt::kHistoryRead, static_cast<uint8_t>((r + 1) & (fgt::kHistoryEntries - 1)));
    uint8_t n = static_cast<uint8_t>(e), held = static_cast<uint8_t>(e >> 8);
    int32_t u = static_cast<int8_t>(e >> 16), x = static_cast<int8_t>(e >> 24);
    uint32_t slot = slotOf(f, n, held, x, u);
    if (slot == kEmptyEntry) {
      if (readIndex(f) != writeIndex(f)) continue;
      return false;
    }
    if (slot == kDrop) {
      dropChain(f);
      return false;
    }
    if (followUp(f, slot) != 0 && FS32(f, fgt::kFrame) <= followUpFrame(f, slot)) {
      SetF32(f, fgt::kRequest, Command(kActShift, slot));
      return true;
    }
    // A direction entry without a follow-up is used up; a button, or a window
    // that has passed, ends the chain.
    if (slot >= 22 && followUp(f, slot) == 0) return false;
    dropChain(f);
    return false;
  }
}

bool BufferedRequests(ControlFrame& c) {
  uint8_t* f = c.f;
  const uint8_t* o = c.o;
  const bool p = c.pressed & pad::kPunch, k = c.pressed & pad::kKick, g = c.pressed & pad::kGuard;
  const bool airborne = TestF32(f, fgt::kState, fgt::kStAirborne);
  auto kickGuardBuffer = [&] {
    if (c.h != -1 && !airborne && k && g) {
      SetF32(f, fgt::kBufferedRequest, MoveSlot(f, (c.held & pad::kDown) ? 135 : 134));
    }
  };
  // A request kept for after an attack that landed, by the move's attack class.
  if (TestF32(f, fgt::kStatus, fgt::kSuAttackLanded)) {
    switch (F8(f, fgt::kAttackClass)) {
      case 1:
        kickGuardBuffer();
        break;
      case 2:
        if (c.h != -1 && !airborne && p) SetF32(f, fgt::kBufferedRequest, MoveSlot(f, 136));
        break;
      case 3:
        if (p) {
          int16_t back = FS16(f, fgt::kAgeBackCopy);
          uint32_t sit = F32(f, fgt::kSituation);
          if (CharacterId(f) == 3 && back >= 0 && back <= 7 && (sit & situation::kPositionAttack) &&
              !(sit & situation::kBehindOpponent) && F32(o, fgt::kMove) == 112) {
            SetF32(f, fgt::kBufferedRequest, Command(kActNage, 113));
          }
        } else {
          kickGuardBuffer();
        }
        break;
      default:
        break;
    }
  }
  // Getting up: any press hurries a fighter still held down; once free the
  // press chooses how it gets up.
  if (CommandIndex(F32(f, fgt::kAction)) == kActRise) {
    if (TestF32(f, fgt::kStatus, fgt::kSuLocked)) {
      if (c.pressed & 0xF700) SetF32(f, fgt::kRequest, Command(kActRise, 1, 0x01));
      return true;
    }
    if (TestF32(f, fgt::kState, fgt::kStEndAtLanding)) return true;
    uint32_t variant = 0;
    if (g) {
      variant = 4;
    } else if (k) {
      variant = (c.held & pad::kDown) ? 5 : 6;
    } else if (c.held & pad::kUp) {
      variant = 3;
    } else if (c.h == -1) {
      variant = 7;
    } else if (c.h == 1) {
      variant = 8;
    }
    if (variant) SetF32(f, fgt::kRequest, Command(kActRise, 0, variant));
    return true;
  }
  // Guard alone drops the buffer and a late follow-up, and runs the move back
  // while it may still be cancelled.
  if (g && !p && !k) {
    SetF32(f, fgt::kBufferedRequest, 0);
    if (F8(f, fgt::kArmedSlot) >= 2) SetF8(f, fgt::kArmedFrame, 0);
    uint32_t limit = static_cast<uint32_t>(static_cast<int32_t>(FS8(f, fgt::kByte7024)));
    if (F32(f, fgt::kMove) != 0 && F32(f, fgt::kFrame) <= limit) {
      SetF32(f, fgt::kRequest, Command(kActCancel));
      return true;
    }
  }
  // The buffered request once the move can be interrupted (a follow-up at once).
  uint32_t buffered = F32(f, fgt::kBufferedRequest);
  if (buffered != 0) {
    if (!TestF32(f, fgt::kState, fgt::kStAttackRunning) || CommandIndex(buffered) == kActShift) {
      SetF32(f, fgt::kRequest, buffered);
      SetF32(f, fgt::kBufferedRequest, 0);
    }
    return true;
  }
  return TestF32(f, fgt::kState, fgt::kStAttackRunning);
}

}  // namespace arena
