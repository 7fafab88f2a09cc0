// The jump attacks: a button pressed at or just before take-off becomes the
// jump's attack at the right moment; one pressed in the air picks a standard
// air attack that still lands in time; a high jump whose Up is let go early
// turns into the second jump form; a Punch over a falling opponent pounces.
#include "arena/fighters/actions.h"
#include "arena/fighters/control.h"
#include "arena/fighters/jumps.h"
#include "arena/fighters/moves.h"
#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"
#include "arena/fighters/select_move.h"

namespace arena {

namespace {

constexpr uint32_t kSJump = 0x130000;                   // COM_SJUMP
constexpr uint32_t kJumpAttack = 0x120000;              // COM_JUMP_ATTACK
constexpr uint32_t kJumpAttackLanding = 0x1120000;      // ... taking its landing byte from the move
constexpr uint32_t kPounceRequest = 0x4130000;          // COM_SJUMP toward the opponent
constexpr uint32_t kBackKickMotion = 35;                // COM_MOTION, move 35
constexpr uint32_t kBackKickFollowUp = 0x17000B;        // COM_SHIFT, slot 11

struct Air {
  ControlFrame& c;
  uint8_t* f;
  const uint8_t* o;

  uint32_t entry(int k) const { return MoveSlot(f, k); }
  void request(uint32_t w) const { SetF32(f, fgt::kRequest, w); }
  void clear() const { SetF8(f, fgt::kJumpButton, 0); }
  bool pressed(uint16_t bits) const { return (c.pressed & bits) != 0; }
  int32_t direction() const { return FS32(f, fgt::kJumpDir); }
  bool highJump() const { return FS32(f, fgt::kJumpTime) >= kHighJumpFrames; }
  bool opponentFalling() const { return TestF32(o, fgt::kState, fgt::kStFalling); }
  // The falling opponent can be pounced on once it is down or lands.
  bool opponentWithinReach() const {
    return !TestF32(o, fgt::kState, fgt::kStAirborne) || F16(o, fgt::kFramesToLanding) == 0;
  }
  // Forward, facing the opponent, and at least 3.0 from it.
  bool farForward() const {
    return direction() > 0 && !TestF32(f, fgt::kSituation, situation::kOpponentBehind) && Distance(f) >= 0x30000;
  }
  // Character 1's pounce by distance; everybody else's move-list entry.
  uint32_t pounce(int otherwise) const {
    if (CharacterId(f) == 1) {
      int32_t d = Distance(f);
      return d > 0x40000 ? 431 : d > 0x28000 ? 742 : 850;
    }
    return entry(otherwise);
  }

  void takeOffButton() const {
    switch (F8(f, fgt::kJumpButton)) {
      case 0:
        if (entry(77) == 30 || direction() >= 0) return;
        request(entry(77));
        break;
      case 1: {
        request(kSJump + entry(44));
        uint32_t p = pounce(130);
        if (opponentFalling() && opponentWithinReach()) request(kPounceRequest + p);
        break;
      }
      case 2: {
        uint16_t ch = CharacterId(f);
        if (ch == 0 || ch == 2 || ch == 3 || direction() >= 0) {
          request(kSJump + entry(48));
        } else {
          uint32_t q = entry(148);
          if (q == 66) {
            request(kBackKickMotion);
            SetF32(f, fgt::kBufferedRequest, kBackKickFollowUp);
          } else {
            request(q);
          }
        }
        return;  // the button stays for the take-off
      }
      default:
        break;
    }
    clear();
  }

  void lateTakeOff() const {
    switch (F8(f, fgt::kJumpButton)) {
      case 0:
        return;
      case 2:
        request(kJumpAttack + (farForward() && entry(147) != 0 ? entry(147) : entry(38)));
        break;
      case 1: {
        uint32_t p = pounce(158);
        if (p != 0 && opponentFalling()) {
          if (opponentWithinReach()) request(kPounceRequest + p);
        } else if (farForward() && entry(146) != 0) {
          request(kJumpAttack + entry(146));
        }
        break;
      }
      default:
        break;
    }
    clear();
  }

  void takeOff() const {
    if (pressed(pad::kPunch)) {
      SetF8(f, fgt::kJumpButton, 1);
    } else if (pressed(pad::kKick)) {
      SetF8(f, fgt::kJumpButton, 2);
    }
    if (highJump()) {
      int32_t window = static_cast<int32_t>(F8(f, fgt::kTakeOff)) - 1;
      if (FS32(f, fgt::kFrame) >= window) return lateTakeOff();
      if (c.held & pad::kUp) return;
      request(kSJump);
    }
    takeOffButton();
  }

  // The air attacks in the order they are tried: the first while the jump's
  // window is open, the others when they land before the fighter does.
  struct Candidate {
    uint32_t request;
    int entry;
    int needs;  // 0 any, +1 forward held, -1 back held
  };
  void inTheAir() const {
    bool kick = pressed(pad::kKick), punch = pressed(pad::kPunch);
    if (!kick && !punch) return;
    static const Candidate kHighKick[5] = {{kJumpAttack, 38, 0}, {kJumpAttackLanding, 41, 1},
                                           {kJumpAttackLanding, 42, -1}, {kJumpAttack, 39, 0}, {kJumpAttack, 40, 0}};
    static const Candidate kHighPunch[5] = {{kJumpAttack, 33, 0}, {kJumpAttackLanding, 36, 1},
                                            {kJumpAttackLanding, 37, -1}, {kJumpAttackLanding, 34, 0},
                                            {kJumpAttackLanding, 35, 0}};
    static const Candidate kLowKick[5] = {{kJumpAttack, 48, 0}, {kJumpAttackLanding, 51, 1},
                                          {kJumpAttackLanding, 52, -1}, {kJumpAttackLanding, 49, 0},
                                          {kJumpAttackLanding, 50, 0}};
    static const Candidate kLowPunch[4] = {{kJumpAttack, 44, 0}, {kJumpAttackLanding, 46, 1},
                                           {kJumpAttackLanding, 47, -1}, {kJumpAttackLanding, 45, 0}};
    const Candidate* list;
    int count;
    if (highJump()) {
      list = kick ? kHighKick : kHighPunch;
      count = 5;
    } else {
      list = kick ? kLowKick : kLowPunch;
      count = kick ? 5 : 4;
    }
    int32_t left = FS16(f, fgt::kFramesToLanding);
    for (int i = 0; i < count; ++i) {
      const Candidate& cand = list[i];
      if (cand.needs != 0 && cand.needs != c.h) continue;
      uint32_t m = entry(cand.entry);
      if (m == 0) continue;
      bool fits = i == 0 ? FS32(f, fgt::kFrame) < static_cast<int32_t>(F8(f, fgt::kTakeOff))
                         : static_cast<int32_t>(Move_FieldCell(m, 2, 2)) < left;
      if (fits) return request(cand.request + m);
    }
  }

  void run() const {
    if (F8(f, fgt::kSubState) < 2) return takeOff();
    inTheAir();
  }
};

}  // namespace

void JumpAttacks(ControlFrame& c) { Air{c, c.f, c.o}.run(); }

}  // namespace arena
