/*
 * Decides which fighter's attack takes effect this frame and applies it to the other fighter.
 * ResolveAttacks first drops attacks that face the wrong way, then chooses by may-hit bits, power
 * and start frame; HitTest works out the outcome and writes stun, life, requests and velocities
 * into the fighter records. Every path through ResolveAttacks ends in IssueReactions, so requests
 * made by HitTest are latched in the same frame. The may-hit bits and hit zones must already be in
 * the judge record, and the landed bit in a fighter's status keeps its attack from being resolved
 * again while it is set.
 */
#include "arena/judge/hit_test.h"

#include <algorithm>

#include "arena/fighters/actions.h"
#include "arena/fighters/record.h"
#include "arena/judge/hit_tables.h"
#include "arena/judge/judge_math.h"
#include "arena/judge/judge_task.h"
#include "arena/judge/judge_words.h"
#include "arena/judge/play_records.h"
#include "arena/judge/reactions.h"
#include "arena/machine/cpu.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/sound.h"

namespace arena {

namespace {

constexpr uint32_t kGuardAction = Command(kActGuard);
// The action occupies the upper half of a request and HitTest adds the move number below it: move
// 138 gives 0xC008A.
constexpr uint32_t kHitAction = 0xC0000;
constexpr uint32_t kDownAction = 0xD0000;
constexpr uint32_t kShiftGuarded = 0x170000;
constexpr uint32_t kShiftHit = 0x170001;

// The voice is passed in r6, which is put back so that callers keep their register.
void queueVoice(uint32_t voice) {
  const uint32_t saved = Cpu.r[6];
  Cpu.r[6] = voice;
  Sreq_QueueVoice();
  Cpu.r[6] = saved;
}

// Power below 20, from 20 to 39, and from 40 up select three consecutive voices: power 25 gives
// 19, or 22 for attack sets 5 and 6.
uint32_t powerVoice(uint32_t p, bool setFiveOrSix) {
  const uint32_t base = setFiveOrSix ? 21 : 18;
  return base + (p < 20 ? 0 : p < 40 ? 1 : 2);
}

enum class Outcome { Clean, Half, Guarded4, Guarded8, Repelled };

// Compares the attack level k with the defender's guard. Without state bit 0x4000, or with
// situation bit 0x40000000 set, there is no guard and the hit is clean whatever the level.
Outcome outcomeOf(const uint8_t* a, const uint8_t* d, uint32_t k) {
  const uint32_t ds = MoveState(d);
  if ((F32(d, fgt::kSituation) & 0x40000000) || !(ds & 0x4000)) return Outcome::Clean;
  const uint32_t flags = F32(a, fgt::kReactionWord);
  if (ds & 0x10) {  // low guard
    if (F8(a, fgt::kRepelFlags) & 1) return Outcome::Repelled;
    if (k == 2) return Outcome::Guarded4;
    // A level 3 attack is guarded low only while the attacker's vertical velocity is zero or
    // negative; otherwise it falls through to a clean hit.
    if (k == 3 && VelY(a) <= 0) return Outcome::Guarded4;
    if (k == 1) {
      if (flags & 0x2000) return Outcome::Guarded8;
      if (flags & 0x1000) return Outcome::Half;
      return Outcome::Clean;
    }
    return Outcome::Clean;
  }
  // Level 2 gets past a high guard but is stopped by a low one, while level 1 without either flag
  // does the reverse.
  if (k == 2) return Outcome::Clean;  // high guard
  if (flags & 0x1000) return Outcome::Half;
  return Outcome::Guarded4;
}

}  // namespace

// --- Hit test --------------------------------------------------------------------------------------

void HitTest(uint8_t* judge, uint8_t* a, uint8_t* d, uint32_t zone) {
  // 1. Touch.
  const uint32_t k = F8(a, fgt::kAttackLevel);
  const uint32_t as = MoveState(a);
  // The early returns come before anything is written, so an attack that misses here is not marked
  // as landed and can still touch on a later frame.
  if (k == 0 && (MoveState(d) & fgt::kStCrouching)) return;
  if (as & 0x40000000) {
    // An attack with state bit 30 skips the lying test below, but fails against zone bits 12 and
    // 15 or a defender whose root displacement exceeds about 0.85.
    if ((zone & 0x9000) || FS32(d, fgt::kRootDispY) > 0xD999) return;
  } else if (MoveState(d) & fgt::kStLying) {
    return;
  }
  // 2. Landing marks.
  OrF32(a, fgt::kStatus, fgt::kSuAttackLanded);
  SetF16(a, fgt::kCountdown1316, 20);
  // 3. Working values.
  const uint32_t c = F8(a, fgt::kHitClass);
  const int32_t dir = jm::Sx16(static_cast<int64_t>(FS32(a, fgt::kAttackDirection)) + Facing(a));
  uint32_t p = F8(a, fgt::kPower);
  int32_t q = KnockbackMagnitude(p, c);
  bool counter = false;
  // 4. Recovery gap.
  int32_t g = 0;
  // Frames left until the release frame or the end of the move, whichever comes first. Release 20,
  // length 30 and frame 12 give g = 8, which lengthens the defender's check delay to 10 after a
  // guard or 12 after a standing hit.
  if (!(as & 0x20000)) g = std::min<int32_t>(F8(a, fgt::kReleaseFrame), MoveLength(a)) - MoveFrame(a);
  // 5. Airborne slow-down.
  if ((as & 0x8) && FS32(a, fgt::kJumpDir) > 0) {
    // Halves the horizontal speed (0x8000 is 0.5 in 16.16); an attacker with a follow-up for a hit
    // also loses its vertical speed.
    SetVelX(a, jm::Mul(VelX(a), 0x8000));
    SetVelZ(a, jm::Mul(VelZ(a), 0x8000));
    if (F16(a, fgt::kFollowUps + 2) != 0) SetVelY(a, 0);
  }
  // 6. Outcome.
  const Outcome outcome = outcomeOf(a, d, k);
  int32_t s = 0;
  int32_t e = 0;
  bool launch = true;
  const int defenderPlayer = PlayerIndex(d);

  if (outcome == Outcome::Guarded4 || outcome == Outcome::Guarded8 || outcome == Outcome::Repelled) {
    if (outcome == Outcome::Repelled) {
      // A repel throws the attacker back: it gets its own repel request and a knock velocity,
      // while the defender keeps only a fifth of the knockback (0x3333).
      SetQueuedRequest(a, F32(a, fgt::kRepelRequest));
      SetFS32(a, fgt::kKnockVelY, 0x164C);
      SetFS32(a, fgt::kKnockVelX, jm::Mul(0x147A, jm::Sin(-dir)));
      SetFS32(a, fgt::kKnockVelZ, jm::Mul(0x147A, jm::Cos(-dir)));
      SetQueuedRequest(d, kGuardAction);
      OrF32(d, fgt::kState, fgt::kStNoContact);
      q = jm::Mul(q, 0x3333);
    } else {
      // Set as a plain request, not a queued one, so IssueReactions passes it on only if nothing
      // else is queued for the attacker.
      if (F16(a, fgt::kFollowUps) != 0) SetRequest(a, kShiftGuarded);
      const uint32_t kind = outcome == Outcome::Guarded4 ? kReactGuard : kReactLowGuard;
      const uint32_t m = SelectReaction(a, d, kind, p, zone);
      SetQueuedRequest(d, kGuardAction + (m & 0xFFFF));
      // The near power replaces power and knockback only after the reaction has been selected with
      // the original power.
      if (F8(a, fgt::kPowerNear) != 0) {
        p = F8(a, fgt::kPowerNear);
        q = KnockbackMagnitude(p, c);
      }
    }
    // 9. Guard common.
    UpdateRecords(defenderPlayer);
    queueVoice(kGuardVoice);
    // Stun must be taken from the power before it is zeroed below: power 30 gives 13 frames. With
    // the power at 0, the life step at the end subtracts nothing.
    s = static_cast<int32_t>(p / 3 + 3);
    e = 0;
    Wr32(judge + jr::kRelation, Rd32(judge + jr::kRelation) | rel::kGuarded);
    SetF8(d, fgt::kCheckDelay, static_cast<uint8_t>(2 + g));
    p = 0;
  } else {
    if (outcome == Outcome::Half) {
      q = jm::Mul(q, 0x8000);
      p >>= 1;
    }
    // 11. Clean hit.
    if (F16(a, fgt::kFollowUps + 2) != 0) SetRequest(a, kShiftHit);
    const uint32_t ds = MoveState(d);
    // Either case raises power by half, rounded down (25 becomes 37), and they never add up. The
    // knockback q was computed earlier and is not raised; only the counter case is passed on to
    // DownKnockback.
    if (ds & 0x2000) {
      counter = true;
      p = (3 * p) >> 1;
    } else if ((ds & 0x8008) == 0x8) {
      p = (3 * p) >> 1;
    }
    // 12. Hit sound.
    const uint32_t set = F32(a, fgt::kAttackPart);
    const bool set56 = set == 5 || set == 6;
    // A set number without a list falls back to a voice chosen by the power as already halved or
    // raised.
    if (const uint8_t* voices = HitSoundSetOf(F8(a, fgt::kHitSoundSet))) {
      for (int i = 0; i < 3 && voices[i] != 0; ++i) queueVoice(voices[i]);
    } else {
      queueVoice(powerVoice(p, set56));
    }
    if (CharacterId(d) == 8) queueVoice(set56 ? 14 : 15);
    // 13. Reaction.
    const uint32_t flags = F32(a, fgt::kReactionWord);
    bool down = true;
    bool byHeight = false;
    uint32_t m = 0;
    // The order matters: a lying defender is handled first, then one with state bit 15 or 3, and
    // only then does power decide between falling and staying up.
    if (ds & 0x4000000) {
      m = SelectReaction(a, d, kReactDownLying, p, zone);
    } else if (ds & (0x8000 | 0x8)) {
      m = HeightReaction(d);
      ClearF32(d, fgt::kStatus, fgt::kSuThrower);
      // Power equal to the remaining life already selects the down reaction, matching the life
      // test at the end, so a blow that takes the last life does not get the standing reaction.
      byHeight = true;
    } else if ((flags & 0x4000) || p >= 30 || static_cast<int32_t>(p) >= Life(d)) {
      m = SelectReaction(a, d, kReactDown, p, zone);
    } else {
      down = false;
      m = SelectReaction(a, d, kReactHit, p, zone);
      SetQueuedRequest(d, kHitAction + (m & 0xFFFF));
      // Power 20 gives 4 x 20 / 10 + 2 = 10.
      s = static_cast<int32_t>((4 * p) / 10 + 2);
      e = 0;
      SetF8(d, fgt::kCheckDelay, static_cast<uint8_t>(4 + g));
    }
    if (down) {
      SetQueuedRequest(d, kDownAction + (m & 0xFFFF));
      // The cast precedes the subtraction so that a small power goes negative instead of wrapping:
      // 30 gives 8, 10 gives -2.
      s = static_cast<int32_t>(p >> 1) - 7;
      if (flags & 0x800) {
        SetQueuedRequest(d, QueuedRequest(d) + 0x1000000);
        SetVelX(d, 0);
        SetVelZ(d, 0);
        // Launch would write a knockback over the horizontal velocities just zeroed, so it is
        // skipped.
        launch = false;  // no knockback
      } else {
        const Knockback kb = DownKnockback(a, m, c, q, byHeight, counter);
        e = kb.elevation;
        q = kb.magnitude;
      }
    }
  }
  // 14. Launch.
  if (launch) Launch(d, q, e, dir);
  // 15. Apply.
  SetStun(d, s);
  // Stun and launch apply regardless, but life is reduced only while the round timer is not
  // negative.
  if (RamS32(wram::kRoundTimer) >= 0) {
    UpdateRecords(defenderPlayer);
    const int32_t life = jm::Sub(Life(d), static_cast<int32_t>(p));
    if (life <= 0) {
      SetLife(d, 0);
      OrF32(d, fgt::kStatus, fgt::kSuKnockedOut);
    } else {
      SetLife(d, life);
    }
  }
}

void Judge_HitTest() { HitTest(Ptr(Cpu.r[14]), Ptr(Cpu.r[13]), Ptr(Cpu.r[12]), Cpu.r[2] & 0xFFFF); }

// --- Resolution -------------------------------------------------------------------------------------

void IssueReactions(uint8_t* first, uint8_t* second) {
  // A request already queued wins; the plain request only fills an empty slot.
  if (QueuedRequest(first) == 0) SetQueuedRequest(first, Request(first));
  if (QueuedRequest(second) == 0) SetQueuedRequest(second, Request(second));
}

void Judge_IssueReactions() { IssueReactions(Ptr(Cpu.r[13]), Ptr(Cpu.r[12])); }

void FacingFilter(uint8_t* judge) {
  const uint8_t* f1 = JudgeFighter1(judge);
  const uint8_t* f2 = JudgeFighter2(judge);
  const int32_t line = RdS16(judge + jr::kLineAngle);
  uint32_t v = Rd32(judge + jr::kRelation);
  if (!(v & rel::kP1HitsBehind)) {
    const int32_t d = jm::Sx16(static_cast<int64_t>(line) - SavedFacing(f1));
    // Subtracting a quarter turn in 16 bits tests both sides at once: differences of 0x5000 and
    // -0x5000 leave 0x1000 and 0x7000, both positive, and clear the bit. Exactly a quarter turn
    // either way keeps it.
    if (jm::Sx16(static_cast<int64_t>(d) - 0x4000) > 0) v &= ~rel::kP1MayHit;
  }
  if (!(v & rel::kP2HitsBehind)) {
    const int32_t d = jm::Sx16(static_cast<int64_t>(line) - SavedFacing(f2));
    // The line runs from player 1 to player 2, so player 2 has to face against it: a difference of
    // 0 clears the bit and 0x8000 keeps it.
    if (jm::Sx16(static_cast<int64_t>(d) + 0x4000) > 0) v &= ~rel::kP2MayHit;
  }
  Wr32(judge + jr::kRelation, v);
}

void Judge_FacingFilter() { FacingFilter(Ptr(Cpu.r[14])); }

namespace {

void testP1(uint8_t* judge) {
  uint8_t* f1 = JudgeFighter1(judge);
  uint8_t* f2 = JudgeFighter2(judge);
  HitTest(judge, f1, f2, Rd32(judge + jr::kZone2) & 0xFFFF);
  IssueReactions(f1, f2);
}

void testP2(uint8_t* judge) {
  uint8_t* f1 = JudgeFighter1(judge);
  uint8_t* f2 = JudgeFighter2(judge);
  HitTest(judge, f2, f1, Rd32(judge + jr::kZone1) & 0xFFFF);
  IssueReactions(f2, f1);
}

bool landed(const uint8_t* f) { return (Status(f) & fgt::kSuAttackLanded) != 0; }

void tryP2(uint8_t* judge) {
  // Requests are latched even when no attack counts, so pending ones still go through.
  if (!(Rd32(judge + jr::kRelation) & rel::kP2MayHit) || landed(JudgeFighter2(judge))) {
    IssueReactions(JudgeFighter1(judge), JudgeFighter2(judge));
    return;
  }
  testP2(judge);
}

}  // namespace

void ResolveAttacks(uint8_t* judge) {
  FacingFilter(judge);
  // Read only after the filter, which may just have cleared a may-hit bit.
  const uint32_t v = Rd32(judge + jr::kRelation);
  const uint8_t* f1 = JudgeFighter1(judge);
  const uint8_t* f2 = JudgeFighter2(judge);
  if (!(v & rel::kP1MayHit) || landed(f1)) {
    tryP2(judge);
    return;
  }
  if (!(v & rel::kP2MayHit) || landed(f2)) {
    testP1(judge);
    return;
  }
  const uint8_t pow1 = F8(f1, fgt::kPower), pow2 = F8(f2, fgt::kPower);
  // The stronger attack wins alone and the other is not tested this frame, even if the winner's
  // HitTest returns without touching.
  if (pow1 != pow2) {
    pow1 > pow2 ? testP1(judge) : testP2(judge);
    return;
  }
  const uint8_t t1 = F8(f1, fgt::kAttackStart), t2 = F8(f2, fgt::kAttackStart);
  if (t1 != t2) {
    // At equal power the attack with the lower start value wins.
    t1 < t2 ? testP1(judge) : testP2(judge);
    return;
  }
  // On a full tie both attacks are applied. Player 2's reaction, queued by the first test,
  // survives the second because IssueReactions does not overwrite it.
  testP1(judge);
  testP2(judge);
}

void Judge_ResolveAttacks() {
  uint8_t* judge = Ptr(Cpu.r[14]);
  Cpu.r[13] = Rd32(judge + jr::kFighter1);
  Cpu.r[12] = Rd32(judge + jr::kFighter2);
  ResolveAttacks(judge);
}

void Judge_TestAttackP1() { testP1(Ptr(Cpu.r[14])); }
void Judge_TestAttackP2() { testP2(Ptr(Cpu.r[14])); }
void Judge_TryAttackP2() { tryP2(Ptr(Cpu.r[14])); }

}  // namespace arena
