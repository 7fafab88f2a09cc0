// The blocks of the decision that answer what the opponent is doing right now:
// noticing an incoming attack and its timing, guarding it or going down under
// it, dodging low, escaping after a beating, punishing an opponent that is
// stuck, meeting an opponent in the air, and a few short answers tied to the
// opponent's state bits.
#include "arena/fighters/control.h"
#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"
#include "arena/judge/ai_decide.h"
#include "arena/judge/ai_task.h"

namespace arena::aid {

namespace {

// Answers the opponent's present attack, flight or stun with one pad word, or returns the number
// of the step to try next. AttackNotice pushes nothing itself; it leaves a hit estimate and height
// flags in the fighter's opponent block, and Escape, GuardAndDuck and AntiAir read them later in
// the same decision, so it has to run before them. Those blocks and Punish last over several
// frames and resume when the entry state is their own. An empty word also ends the frame, which is
// how a block waits.
uint32_t attackHeight(const Ctx& c) { return F8(c.opp, fgt::kAttackLevel); }
bool oppAttacking(const Ctx& c) { return (OppState(c) & fgt::kStAttacking) != 0; }
int32_t heightDiff(const Ctx& c) { return FS32(c.self, ai::kHeightDiff); }

}  // namespace

// --- Step 5: answer to the opponent's airborne moves (state 17) ------------------------------------

int AirAnswer(Ctx& c) {
  // Move 504 gets the low guard before any test of distance or own state, and without a roll.
  if (OppMove(c) == 504) {
    SetState(c, kAirAnswer);
    return Push(c, pad::kDown | pad::kGuard, 0);
  }
  if ((SelfState(c) & fgt::kStFalling) || !(OppState(c) & fgt::kStAirborne) || Distance(c) > 0x30000 ||
      ((SelfSituation(c) | OppSituation(c)) & 0x20000000))
    return 6;
  SetState(c, kAirAnswer);
  if (OppFrame(c) < 8) return Push(c, pad::kGuard, 0);
  if (Roll(Rate(c, ai::kStrikeRate))) return Push(c, 0, pad::kPunch);
  return 6;
}

// --- Step 6: attack notice and height flags ----------------------------------------------------------

int AttackNotice(Ctx& c) {
  if (!oppAttacking(c)) {
    Set(c, ai::kHitEta, 0);
  } else {
    bool estimate = Get(c, ai::kHitEta) != 0;
    // A non-zero estimate means the attack is already noticed, so no further roll is made while it
    // lasts. An unnoticed attack is rolled for again at each decision that gets here.
    if (!estimate) {
      uint32_t p = Rate(c, ai::kReactRate);
      const bool low = (SelfState(c) & fgt::kStCrouching) != 0;
      // A stance that does not suit the attack's height costs a quarter of the rate: standing
      // against level 2, or crouching against another level, turns 200 into 150.
      if ((!low && attackHeight(c) == 2) || (low && attackHeight(c) != 2)) p -= p >> 2;
      estimate = Roll(p);
      if (!estimate) Set(c, ai::kHitEta, 0);
    }
    if (estimate) {
      // Frames left until the attack's start frame, less the input delay: start 14, frame 5 and
      // delay 3 give 6. The result is held at 1 or more, because 0 means "not noticed" and would
      // bring the roll back.
      const int32_t t = static_cast<int32_t>(F8(c.opp, fgt::kAttackStart)) - OppFrame(c) -
                        static_cast<int32_t>(Param(c, ai::kInputDelay));
      Set(c, ai::kHitEta, t > 0 ? static_cast<uint32_t>(t) : 1u);
    }
  }
  // Only the low four bits are rebuilt. 0x2 or 0x1 tells high from low for an opponent past frame
  // 11 in the air; 0x4 means the height difference grew, 0x8 that it shrank or stayed equal.
  uint8_t flags = Get(c, ai::kHeightFlags) & ~0x0Fu;
  const int32_t dy = heightDiff(c);
  if ((OppState(c) & fgt::kStAirborne) && OppFrame(c) > 11) flags |= dy > 0x9999 ? 0x2 : 0x1;
  flags |= dy > FS32(c.self, ai::kPrevHeightDiff) ? 0x4 : 0x8;
  Set(c, ai::kHeightFlags, flags);
  // Stored after the comparison; stored before it, the difference would be compared with itself
  // and 0x8 would always come out.
  SetFS32(c.self, ai::kPrevHeightDiff, dy);
  return 7;
}

// --- Step 9: duck under moves 755 and 16 (state 26) -----------------------------------------------------

int DuckUnder(Ctx& c) {
  const uint32_t m = OppMove(c);
  // The qualified name is needed: inside aid, a plain Distance finds only the version that takes a
  // Ctx.
  if ((m == 755 || m == 16) && oppAttacking(c) && arena::Distance(c.opp) <= 0x30000 &&
      Roll(Rate(c, ai::kReactRate))) {
    SetState(c, kDuckUnder);
    return Push(c, pad::kDown, 0);
  }
  return 10;
}

// --- Step 12: crouch-guard answer (state 19) ---------------------------------------------------------------

int CrouchGuardAnswer(Ctx& c) {
  const uint32_t m = OppMove(c);
  if ((m == 414 || m == 646 || m == 758 || m == 510 || m == 865) && Distance(c) < 0x30000 &&
      Roll(Rate(c, ai::kReactRate)) && !(SelfState(c) & fgt::kStAttackRunning)) {
    SetState(c, kCrouchGuard);
    if (OppFrame(c) <= 3) {
      c.mask = 0xFFFF;
      return Push(c, 0, pad::kUp | pad::kKick | kAiTowards);
    }
    return Push(c, pad::kDown | pad::kGuard, 0);
  }
  if ((m == 816 || m == 757 || m == 332 || m == 365) && Distance(c) < 0x30000) {
    if (State(c) == kCrouchGuard) return Push(c, pad::kDown | pad::kGuard, 0);
    const uint32_t react = Rate(c, ai::kReactRate);
    // A react rate of 0 counts as 16 here, so 17 of the 256 draws still start the guard. Once
    // state 19 is set, the test above keeps the guard up without a roll.
    if (Roll(react == 0 ? 16 : react)) {
      SetState(c, kCrouchGuard);
      return Push(c, pad::kDown | pad::kGuard, 0);
    }
  }
  return 13;
}

// --- Step 14: close answer (state 18) -----------------------------------------------------------------------

int CloseAnswer(Ctx& c) {
  if (OppState(c) & (fgt::kStFalling | fgt::kStEndAtLanding)) return 15;
  if (oppAttacking(c)) {
    if (!Roll(Rate(c, ai::kReactRate))) return 15;
    SetState(c, kCloseAnswer);
    return Push(c, pad::kGuard, 0);
  }
  if (!(OppState(c) & fgt::kStCrouching) || Distance(c) > 0x30000) return 15;
  // Stepping away takes both a failed strike roll and enough room behind. Without the room, the
  // fighter goes on to the kicks even though the roll failed.
  if (!Roll(Rate(c, ai::kStrikeRate)) && FS32(c.self, fgt::kFreeBehind) > 0x20000) {
    SetState(c, kCloseAnswer);
    return Push(c, 0, kAiAway);
  }
  SetState(c, kCloseAnswer);
  c.mask = 0xFFFF;
  switch (Random() & 3) {
    case 0:
    case 2:
      return Push(c, pad::kDown | pad::kKick | kAiTowards, 0);
    case 1:
      return Push(c, pad::kKick | kAiTowards, 0);
    default:
      return 15;
  }
}

// --- Step 22: escape after a beating (state 10) ---------------------------------------------------------------

namespace {

// The counters are cleared along with the state; otherwise short guards plus hits would still
// exceed 4 and Escape could start again at once.
int escapeGiveUp(Ctx& c) {
  GiveUp(c);
  Set(c, ai::kShortGuards, 0);
  Set(c, ai::kHitCount, 0);
  Set(c, ai::kGuardFrames, 0);
  return 23;
}

int escapeSteps(Ctx& c) {
  int h = Sub(c);
  for (;;) {
    switch (h) {
      case 3: {
        const uint32_t r = Random();
        // One draw serves both rates, jump first. With jump 60 and strike 100, a draw of 40 gives
        // step 2, 80 gives step 1, and 150 gives 9, which has no case and so gives up.
        h = r <= Rate(c, ai::kJumpRate) ? 2 : r <= Rate(c, ai::kStrikeRate) ? 1 : 9;
        continue;
      }
      case 1:
        SetSub(c, 1);
        if (Distance(c) > 0x21999) {
          h = 4;
          continue;
        }
        if (SelfMove(c) == 13) return escapeGiveUp(c);
        return Push(c, pad::kUp | kAiForward, pad::kKick);
      case 2:
        SetSub(c, 2);
        if (SelfMove(c) == 35 || SelfMove(c) == 66) return escapeGiveUp(c);
        SetSub(c, 0);
        return Push(c, 0, pad::kUp | pad::kKick | kAiBack);
      case 4:
        SetSub(c, 4);
        if (SelfFrame(c) > 6) return escapeGiveUp(c);
        return Push(c, pad::kDown, 0);
      default:
        return escapeGiveUp(c);
    }
  }
}

// With little room behind it goes straight to step 4, the crouch. Otherwise it presses away until
// own move 131 is past frame 7, then draws one of steps 1 to 4.
int escapeStart(Ctx& c) {
  if (FS32(c.self, fgt::kFreeBehind) <= 0x20000) {
    SetSub(c, 4);
    return escapeSteps(c);
  }
  SetSub(c, 0);
  if (SelfMove(c) == 131 && SelfFrame(c) > 7) {
    SetSub(c, (Random() & 3) + 1);
    return escapeSteps(c);
  }
  return Push(c, 0, kAiAway);
}

}  // namespace

int Escape(Ctx& c) {
  if (c.entry == kEscape) return Sub(c) == 0 ? escapeStart(c) : escapeSteps(c);
  SetSub(c, 0);
  // The hit must be at least 2 frames off. The strict roll never passes at rate 0, so that rate
  // switches the escape off.
  if (Get(c, ai::kHitEta) >= 2 && StrictRoll(Rate(c, ai::kEscapeRate)) &&
      Get(c, ai::kShortGuards) + Get(c, ai::kHitCount) > 4) {
    SetState(c, kEscape);
    return escapeStart(c);
  }
  return 23;
}

// --- Step 23: guard and duck (states 2, 3), crouch dodge (state 20) -------------------------------------------------

namespace {

// An escape rate of 80 gives 20 up to stage 6 and 40 above it. A failed roll still pushes an empty
// word, so the steps after 23 do not run that frame.
int crouchDodge(Ctx& c) {
  if (!(OppState(c) & fgt::kStCrouching) && oppAttacking(c) && Distance(c) <= 0x20000) {
    const uint32_t escape = Rate(c, ai::kEscapeRate);
    const uint32_t p = Stage() > 6 ? escape >> 1 : escape >> 2;
    uint32_t hold = 0;
    if (Roll(p)) {
      hold = pad::kDown;
      if (Roll(Rate(c, ai::kReactRate))) hold = pad::kDown | pad::kGuard;
    }
    SetState(c, kCrouchDodge);
    return Push(c, hold, 0);
  }
  return 24;
}

int guard(Ctx& c) {
  if (Rate(c, ai::kReactRate) == 0) return crouchDodge(c);
  return Push(c, attackHeight(c) == 2 ? pad::kDown | pad::kGuard : pad::kGuard, 0);
}

}  // namespace

// A duck turns into a guard as soon as the attack's height is no longer 0. An unnoticed attack
// goes to crouchDodge, which can still act on it.
int GuardAndDuck(Ctx& c) {
  if (c.entry == kStandGuard) return oppAttacking(c) ? guard(c) : crouchDodge(c);
  if (c.entry == kDuck) {
    if (!oppAttacking(c)) return crouchDodge(c);
    if (attackHeight(c) == 0) return Push(c, pad::kDown, 0);
    SetState(c, kStandGuard);
    return guard(c);
  }
  if (Get(c, ai::kHitEta) == 0) return crouchDodge(c);
  if (attackHeight(c) == 0 && (SelfState(c) & fgt::kStCrouching)) {
    SetState(c, kDuck);
    return Push(c, pad::kDown, 0);
  }
  SetState(c, kStandGuard);
  return guard(c);
}

// --- Step 24: punish a stuck opponent (state 6) -----------------------------------------------------------------------

namespace {

int strikeAtOnce(Ctx& c) {
  SetState(c, kNone);
  SetCommandsOff(c);
  return Push(c, (OppState(c) & fgt::kStCrouching) ? pad::kKick : pad::kPunch, 0);
}

int timedLowKick(Ctx& c) {
  if (Rate(c, ai::kMoveRate) <= 112 || F8(c.self, fgt::kAttackClass) != 1 ||
      !(Status(c.opp) & fgt::kSuAnchored))
    return strikeAtOnce(c);
  // Looks 12 frames ahead less the input delay, in 16.16 fixed point: delay 3 gives 0x90000. The
  // low kick goes out only if the predicted height falls in the window below; until then empty
  // words keep state 6 alive.
  const int32_t t = 0xC0000 - static_cast<int32_t>(Param(c, ai::kInputDelay) << 16);
  if (t <= 0x10000) return Push(c, 0, 0);
  const int32_t h = AiPredictHeight(c.opp, t);
  if (h > 6553 && h <= 0x8000) {
    SetState(c, kNone);
    return Push(c, pad::kDown, pad::kKick);
  }
  return Push(c, 0, 0);
}

}  // namespace

int Punish(Ctx& c) {
  if (c.entry == kPunish) return timedLowKick(c);
  if (!(OppState(c) & fgt::kStAttackRunning)) return 25;
  // Stuck means two or more frames of stun, or a release more than 2 frames away: release 20
  // counts at frame 17 but not at 18. The difference is unsigned, so a release frame already
  // passed counts too.
  const bool stuck =
      FS16(c.opp, fgt::kStun) >= 2 || ((OppState(c) & fgt::kStWindowPassed) && F8(c.opp, fgt::kAttackPhase) != 0 &&
                                       static_cast<uint32_t>(F8(c.opp, fgt::kReleaseFrame) - (OppFrame(c) & 255)) > 2);
  if (!stuck || !Roll(Rate(c, ai::kPunishRate))) return 25;
  SetState(c, kPunish);
  if (!(Status(c.opp) & fgt::kSuAnchored) || !(OppState(c) & fgt::kStFalling)) return strikeAtOnce(c);
  return timedLowKick(c);
}

// --- Step 26: anti-air (state 12) ----------------------------------------------------------------------------------------

namespace {

struct AirAttack {
  int32_t reach;
  int32_t heightLimit;
  uint32_t press;
  bool commandsOff;
};
constexpr AirAttack kAirAttacks[3] = {
    {0x20000, 0x14CCC, pad::kPunch, true},
    {0x23333, 0x18000, pad::kKick, false},
    {0x20000, 0x20000, pad::kUp | pad::kKick | kAiBack, false},
};

// Presses only when the opponent is in reach and either low, or no longer gaining height and under
// the attack's limit. Both height bits are clear up to frame 11, so nothing is pressed before
// then.
int timedAirAttack(Ctx& c, const AirAttack& a) {
  const uint8_t flags = Get(c, ai::kHeightFlags);
  const uint32_t f = flags & 3;
  const bool go = f != 0 && Distance(c) <= a.reach &&
                  ((f & 1) || ((flags & 0x8) && heightDiff(c) <= a.heightLimit));
  if (!go) return Push(c, 0, 0);
  if (a.commandsOff) SetCommandsOff(c);
  return Push(c, 0, a.press);
}

bool airborneOpponent(const Ctx& c) { return (OppState(c) & fgt::kStAirborne) && !(OppState(c) & fgt::kStFalling); }
bool selfFree(const Ctx& c) { return !(SelfState(c) & (fgt::kStFalling | fgt::kStEndAtLanding)); }

}  // namespace

int AntiAir(Ctx& c) {
  if (c.entry != kAntiAir) {
    SetSub(c, 0);
    if (!airborneOpponent(c) || !selfFree(c)) return 27;
  }
  SetState(c, kAntiAir);
  if (!airborneOpponent(c) || !selfFree(c)) {
    GiveUp(c);
    return 27;
  }
  if ((OppSituation(c) & situation::kOpponentBehind) || (SelfSituation(c) & situation::kBehindOpponent)) {
    SetSub(c, 3);
    if (oppAttacking(c)) return Push(c, pad::kDown, 0);
    if (OppState(c) & fgt::kStWindowPassed) return timedAirAttack(c, kAirAttacks[0]);
    return Push(c, 0, 0);
  }
  SetSub(c, 1);
  // Drawn anew each frame, so the chosen attack can change while waiting. With jump rate 40 and
  // air rate 100, a draw of 30 takes entry 2, 70 entry 0 and 200 entry 1.
  const uint32_t r = Random();
  if (r < Rate(c, ai::kJumpRate)) return timedAirAttack(c, kAirAttacks[2]);
  if (r < Rate(c, ai::kAirRate)) return timedAirAttack(c, kAirAttacks[0]);
  return timedAirAttack(c, kAirAttacks[1]);
}

}  // namespace arena::aid
