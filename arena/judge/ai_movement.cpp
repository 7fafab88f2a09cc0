// The blocks of the decision through which the computer fighter moves and takes
// the initiative on its own: running the clock out, the pressure pick of the
// later stages, the far approach, the per-character openings and follow-ups,
// the approach and spacing states, the follow-up of its own move 312, the
// cornered punch, and the walk in from far.
#include "arena/fighters/control.h"
#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"
#include "arena/judge/ai_decide.h"
#include "arena/judge/ai_scripts.h"
#include "arena/judge/ai_task.h"
#include "arena/judge/judge_words.h"
#include "arena/machine/workram_map.h"

namespace arena::aid {

namespace {

// Moves the computer fighter and starts attacks of its own, choosing by distance, room behind,
// stage, gauge and character. Each block either ends the frame with a pad word or a script, or
// returns the number of the next step. Behaviours that last several frames keep their place in the
// state and sub-state bytes, so the sub-state has a meaning only together with the state that set
// it. FollowUp312 and PressUpKeepDistance share one cool-down timer, so starting either holds back
// a new follow-up of move 312. Approach also reads the hit estimate that AttackNotice leaves
// earlier in the same decision.
bool oppBackTurnedToMe(const Ctx& c) {
  return (OppSituation(c) & situation::kBehindOpponent) != 0;
}  // own back turned to it
bool canAttackFromHere(const Ctx& c) { return (SelfSituation(c) & situation::kPositionAttack) != 0; }

}  // namespace

// --- Step 3: time-out retreat (character 1) -------------------------------------------------------------

int TimeOutRetreat(Ctx& c) {
  // Runs only while the round timer is at 150 or less and the fighter is not behind in gauge, so
  // that running the clock out does not cost it the round.
  if (CharacterOf(c) != 1 || RamS32(wram::kRoundTimer) > 150 || BehindInGauge(c)) return 4;
  if (oppBackTurnedToMe(c)) return Push(c, 0, pad::kPunch);
  // With 0x40000 or less behind it there is no room to retreat, so it goes up and forward instead
  // of back.
  if (FS32(c.self, fgt::kFreeBehind) <= 0x40000) return Push(c, pad::kUp | kAiForward, 0);
  return Push(c, 0, pad::kUp | kAiBack);
}

// --- Step 4: pressure pick (stages above 3) ----------------------------------------------------------------

int PressurePick(Ctx& c) {
  if (Stage() <= 3) return 5;
  const int32_t hitTime = RdS32(PlayRecord() + prec::kHitTime);
  // A reference into the play record, so the assignment below writes the shared byte. It is set to
  // 150 before the pick, whatever ClosePick then returns.
  uint8_t& cooldown = PlayRecord()[prec::kAiCooldown];
  if (hitTime <= 1000 && cooldown == 0 && canAttackFromHere(c)) {
    cooldown = 150;
    return ClosePick(c);
  }
  // At 255 every combo roll passes. The rates are refreshed at each decision, so this lasts only
  // for the steps that follow in this one.
  if (hitTime <= 1200) SetRate(c, ai::kComboRate, 255);
  return 5;
}

// --- Step 8: far approach (state 23) ---------------------------------------------------------------------------

int FarApproach(Ctx& c) {
  // Starts beyond 0x40000 but goes on until 0x20000, so the fighter does not drop in and out of
  // the state around a single limit.
  if (c.entry != kFarApproach && Distance(c) <= 0x40000) return 9;
  SetState(c, kFarApproach);
  // Towards is pressed until the own move class becomes 1, then held. Step 99 remembers the
  // change, so a later change of class does not bring the presses back.
  if (Sub(c) != 99 && F8(c.self, fgt::kMoveClass) != 1) return Push(c, 0, kAiTowards);
  SetSub(c, 99);
  if (Distance(c) > 0x20000) return Push(c, kAiTowards, 0);
  SetSub(c, 0);
  return 9;
}

// --- Step 11: character initiatives -------------------------------------------------------------------------------

namespace {

int character0Rules(Ctx& c) {
  // 129 of the 256 draws lead here, and without an attack position they end at step 12. The other
  // draws use a second random number for ClosePick.
  if (Random() <= 128) return canAttackFromHere(c) ? ComboPick(c) : 12;
  if (!oppBackTurnedToMe(c) && Distance(c) <= 0x28000 && Random() <= Rate(c, ai::kSpecialRate)) return ClosePick(c);
  return 12;
}

// When at least level in rounds, it attacks only if it is not ahead in gauge and is far behind in
// life.
int character2Rules(Ctx& c, bool gated) {
  if (gated && AtLeastLevelInRounds(c)) {
    if (AheadInGauge(c) || !FarBehindInLife(c)) return 12;
  }
  if (!Roll(Rate(c, ai::kComboRate)) || AheadInGauge(c)) return 12;
  if (canAttackFromHere(c)) return ComboPick(c);
  // Reached only without an attack position, so character0Rules can lead only to ClosePick or step
  // 12 from here.
  return character0Rules(c);
}

// The follow-up taps of characters 6 and 7.
int followUpTap(Ctx& c) {
  // A counter started at 1 gives eight punches, at values 2 to 9; the ninth call reaches 10,
  // clears it and lets step 12 run.
  Set(c, ai::kFollowUp, Get(c, ai::kFollowUp) + 1u);
  if (Get(c, ai::kFollowUp) > 9) {
    Set(c, ai::kFollowUp, 0);
    return 12;
  }
  SetState(c, kInitiative);
  return Push(c, 0, pad::kPunch);
}

bool lowCloseOpening(Ctx& c) {
  return (SelfState(c) & fgt::kStCrouching) && !oppBackTurnedToMe(c) && Distance(c) <= 0x30000 &&
         Roll(Rate(c, ai::kSpecialRate));
}

}  // namespace

int Initiatives(Ctx& c) {
  if (OppState(c) & (fgt::kStFalling | fgt::kStEndAtLanding)) return 12;
  switch (CharacterOf(c)) {
    case 0:
    case 8:
      return character0Rules(c);
    case 1:
      if (!Roll(Rate(c, ai::kComboRate)) || AheadInGauge(c)) return 12;
      if (canAttackFromHere(c)) return ComboPick(c);
      // The combo rate is rolled a second time in there, so a rate of 127 passes both rolls about
      // one time in four.
      return character2Rules(c, true);
    case 2:
      return character2Rules(c, true);
    case 3:
      // The special roll matters only when ahead in gauge; otherwise the fighter goes on whatever
      // the draw.
      if (Random() > Rate(c, ai::kSpecialRate) && AheadInGauge(c)) return 12;
      return canAttackFromHere(c) ? ComboPick(c) : 12;
    case 4:
      if (AtLeastLevelInRounds(c) && (AheadInGauge(c) || !FarBehindInLife(c))) return 12;
      if (oppBackTurnedToMe(c) || Distance(c) >= 0x30000 || !Roll(Rate(c, ai::kSpecialRate))) return 12;
      SetF16(c.self, ai::kPokeCounter, 0);
      // Scales an 8-bit draw to an index: 25 gives 0, 26 gives 1 and 255 gives 9, so the table
      // needs ten entries. The factor 13 for character 5 gives 0 to 12 in the same way.
      return PlayScript(c, AiScripts4[(Random() * 10) >> 8]);
    case 5:
      if (oppBackTurnedToMe(c) || Distance(c) >= 0x30000 || !Roll(Rate(c, ai::kSpecialRate))) return 12;
      SetF16(c.self, ai::kPokeCounter, 0);
      return PlayScript(c, AiScripts5[(Random() * 13) >> 8]);
    case 6: {
      if (AheadInGauge(c) && Roll(Rate(c, ai::kSpecialRate))) Set(c, ai::kFollowUp, 1);
      const uint32_t m = SelfMove(c);
      // Comes after the line that may start the counter, so move 332 cancels even a follow-up
      // begun in this same decision.
      if (m == 332) Set(c, ai::kFollowUp, 0);
      if (m == 315 || m == 314) {
        SetState(c, kInitiative);
        return Push(c, 0, OddFrame() ? pad::kKick : pad::kDown | pad::kKick);
      }
      if (Get(c, ai::kFollowUp) != 0) return followUpTap(c);
      if (Roll(Rate(c, ai::kComboRate)) && canAttackFromHere(c)) return OddFrame() ? ComboPick(c) : PlayScript(c, 83);
      return lowCloseOpening(c) ? PlayScript(c, 83) : 12;
    }
    case 7: {
      const uint32_t m = SelfMove(c);
      if (m == 759) Set(c, ai::kFollowUp, 0);
      if (m == 570 || m == 566) {
        SetState(c, kInitiative);
        return Push(c, 0, pad::kKick);
      }
      if (Get(c, ai::kFollowUp) != 0) return followUpTap(c);
      if (Roll(Rate(c, ai::kComboRate)) && !AheadInGauge(c) && canAttackFromHere(c))
        return OddFrame() ? ComboPick(c) : PlayScript(c, 83);
      if (Roll(Rate(c, ai::kSpecialRate)) && Distance(c) <= 0x20000 && (OppState(c) & fgt::kStAttacking))
        return PlayScript(c, 87);
      return lowCloseOpening(c) ? PlayScript(c, 83) : 12;
    }
    default:
      return 12;
  }
}

// --- Step 13: approach (state 1) ------------------------------------------------------------------------------------

namespace {

int approachGiveUp(Ctx& c) {
  GiveUp(c);
  return 14;
}

int backTurnedStep(Ctx& c) {
  if ((OppState(c) & fgt::kStCrouching) && Distance(c) <= 0x1CCCC) return Push(c, kAiAway, 0);
  if (!(OppState(c) & fgt::kStCrouching) && (SelfSituation(c) & situation::kBehindOpponent))
    return Push(c, 0, pad::kKick);
  const uint32_t id = CharacterOf(c);
  // Characters 4 and 5, or a set low bit in the play record's flags, always hold away; the others
  // draw one of four answers with equal chance.
  if (id == 4 || id == 5 || (PlayRecord()[prec::kFlags] & 0x01)) return Push(c, kAiAway, 0);
  switch (Random() & 3) {
    case 0:
      return Push(c, 0, pad::kKick);
    case 1:
      return Push(c, 0, pad::kDown | pad::kKick);
    case 2:
      return Push(c, kAiAway, 0);
    default:
      return Push(c, 0, pad::kGuard);
  }
}

int approachS2(Ctx& c) {
  if (Roll(Rate(c, ai::kMoveRate)) && (Distance(c) >= 0x29999 || (OppState(c) & fgt::kStAirborne)))
    return approachGiveUp(c);
  SetSub(c, 2);
  const uint32_t m = SelfMove(c);
  if (m == 72 || m == 310 || m == 115 || !(SelfState(c) & fgt::kStEndAtLanding)) return approachGiveUp(c);
  // An estimate of 1 or 2 means the hit is about to land, so guarding comes before the low kick.
  const uint8_t eta = Get(c, ai::kHitEta);
  if (eta == 1 || eta == 2) return Push(c, pad::kGuard, 0);
  return Push(c, pad::kDown, pad::kKick);
}

// Guard is held together with away until own move 92 or 93 appears; approachS2 then takes over in
// the same frame.
int approachS1(Ctx& c) {
  SetSub(c, 1);
  if (SelfMove(c) == 92 || SelfMove(c) == 93) return approachS2(c);
  return Push(c, pad::kGuard | kAiAway, 0);
}

}  // namespace

int Approach(Ctx& c) {
  if (c.entry != kApproach) {
    if (!((SelfState(c) & fgt::kStFalling) && !(SelfState(c) & fgt::kStAirborne))) return 14;
    const int stage = Stage();
    // Stages up to 3 wait 2 to 33 frames, stages 4 to 7 wait 0 to 31, and later stages not at all.
    // Each waiting frame pushes an empty word.
    uint32_t wait = stage <= 7 ? (Random() & 31) : 0;
    if (stage <= 3) wait += 2;
    Set(c, ai::kWait, wait);
    SetSub(c, 0);
  }
  // Tested before the wait is counted down, so the state also ends when the fighter is up before
  // its wait has run out.
  if (!(SelfState(c) & (fgt::kStFalling | fgt::kStEndAtLanding | fgt::kStLying))) return approachGiveUp(c);
  SetState(c, kApproach);
  if (Get(c, ai::kWait) != 0) {
    Set(c, ai::kWait, Get(c, ai::kWait) - 1u);
    return Push(c, 0, 0);
  }
  if (Sub(c) == 1) return approachS1(c);
  if (Sub(c) == 2) return approachS2(c);
  if (OppState(c) & fgt::kStAirborne) return Push(c, 0, pad::kGuard);
  if (oppBackTurnedToMe(c)) return backTurnedStep(c);
  const int32_t d = Distance(c);
  if (d >= 0x60000) return Push(c, 0, pad::kUp);
  if ((OppState(c) & fgt::kStCrouching) || d < 0x1CCCC) return approachS1(c);
  if (d < 0x20000) {
    if (SelfMove(c) == 311 || SelfMove(c) == 120) return approachGiveUp(c);
    return Push(c, 0, pad::kKick);
  }
  if (d < 0x30000) return approachS2(c);
  return Push(c, 0, pad::kGuard);
}

// --- Step 15: follow-up of own move 312 (state 16) -------------------------------------------------------------------

int FollowUp312(Ctx& c) {
  if (F16(c.self, ai::kCooldownTimer) != 0) return 16;
  int branch = 0;
  if (c.entry == kFollowUp312) {
    SetState(c, kFollowUp312);
    if (!(OppState(c) & (fgt::kStAirborne | fgt::kStFalling)) || (Sub(c) != 1 && Sub(c) != 2)) {
      GiveUp(c);
      return 16;
    }
    branch = Sub(c);
  } else {
    if (SelfMove(c) != 312) return 16;
    SetState(c, kFollowUp312);
    // Both branches push the same words; the stored 1 or 2 serves to show the next decision that
    // the follow-up is under way.
    branch = Random() <= Rate(c, ai::kAirRate) ? 1 : 2;
  }
  SetSub(c, static_cast<uint32_t>(branch));
  // Forward is held until the opponent is past frame 46. Script 1 then starts, and the timer of
  // 200 keeps this block shut until it has run down.
  if (OppFrame(c) > 46) {
    SetF16(c.self, ai::kCooldownTimer, 200);
    return PlayScript(c, 1);
  }
  return Push(c, kAiForward, 0);
}

// --- Step 16: press up and punch, keep distance (states 21 and 4) -------------------------------------------------------

namespace {

int keepDistanceGiveUp(Ctx& c) {
  GiveUp(c);
  return 17;
}

int keepDistanceHold(Ctx& c) {
  SetSub(c, 1);
  if (OppState(c) & fgt::kStEndAtLanding) return keepDistanceGiveUp(c);
  return Push(c, 0, 0);
}

// A strike rate above 80 closes in to 0x26666, a lower one backs off beyond it, and move 38 only
// needs more than 0x13333. Once the spacing is right, step 1 pushes empty words until the
// opponent's end-at-landing bit is set.
int keepDistance(Ctx& c) {
  if (Sub(c) == 1) return keepDistanceHold(c);
  SetState(c, kKeepDistance);
  if (!(OppState(c) & fgt::kStFalling) || (OppState(c) & fgt::kStAirborne)) return keepDistanceGiveUp(c);
  const int32_t d = Distance(c);
  if (OppMove(c) == 38) return d <= 0x13333 ? Push(c, kAiAway, 0) : keepDistanceHold(c);
  if (Rate(c, ai::kStrikeRate) > 80) return d > 0x26666 ? Push(c, kAiForward, 0) : keepDistanceHold(c);
  return d <= 0x26666 ? Push(c, kAiAway, 0) : keepDistanceHold(c);
}

int pressUpAndPunch(Ctx& c) {
  c.mask = 0xFFFF;
  SetCommandsOn(c);
  return Push(c, 0, pad::kUp | pad::kPunch);
}

}  // namespace

int PressUpKeepDistance(Ctx& c) {
  if (c.entry == kKeepDistance) return keepDistance(c);
  if (c.entry == kPressUp) {
    if (SelfState(c) & fgt::kStHitsLying) return keepDistance(c);
    // When the timer runs out, only the state changes; up and punch go out once more this frame
    // and the spacing starts at the next decision.
    if (F16(c.self, ai::kCooldownTimer) == 0) SetState(c, kKeepDistance);
    return pressUpAndPunch(c);
  }
  if (!(OppState(c) & fgt::kStFalling) || (OppState(c) & fgt::kStAirborne)) return 17;
  const int stage = Stage();
  if (stage == 1 || (stage == 2 && !BehindInGauge(c)) || !OddFrame()) return keepDistance(c);
  // Spacing is chosen here only if the opponent has 30 life or more, the fighter is behind in
  // gauge and the opponent is short of room on at least one side.
  if (Life(c.opp) < 30 || !BehindInGauge(c) ||
      (FS32(c.opp, fgt::kFreeBehind) >= 0x18000 && FS32(c.opp, fgt::kFreeAhead) >= 0x18000)) {
    SetState(c, kPressUp);
    SetF16(c.self, ai::kCooldownTimer, 64);
    return pressUpAndPunch(c);
  }
  return keepDistance(c);
}

// --- Step 20: cornered punch (state 13) ------------------------------------------------------------------------------------

int CorneredPunch(Ctx& c) {
  if (FS32(c.self, fgt::kFreeBehind) > 0x28000 || CharacterOf(c) == 0) return 21;
  uint32_t sub = Sub(c);
  if (sub > 1) {
    const int32_t d = Distance(c);
    // A new cornered punch needs the opponent between 0x20000 and 0x29999; the special roll then
    // picks the plain punch over the one with up and towards.
    if (!(d > 0x20000 && d <= 0x29999) || !Roll(Rate(c, ai::kStrikeRate))) return 21;
    SetState(c, kCornered);
    sub = Roll(Rate(c, ai::kSpecialRate)) ? 0 : 1;
  }
  SetSub(c, sub);
  SetCommandsOff(c);
  if (sub == 0) return Push(c, 0, pad::kPunch);
  return Push(c, pad::kUp | kAiTowards, pad::kPunch);
}

// --- Step 25: walk in from far (state 9) ------------------------------------------------------------------------------------

int WalkIn(Ctx& c) {
  if (c.entry != kWalkIn) {
    if (((SelfState(c) | OppState(c)) & fgt::kStFalling) || Distance(c) <= 0x20000) return 26;
    Set(c, ai::kStepTimer, 0);
  }
  auto giveUp = [&]() {
    GiveUp(c);
    return 26;
  };
  SetState(c, kWalkIn);
  const int32_t d = Distance(c);
  if (d <= 0x20000) return giveUp();
  int w = Sub(c);
  // A step outside 1 to 3, such as the 0 of a fresh start, begins at the farthest band.
  if (w < 1 || w > 3) w = 4;
  // The distance is fixed during the loop and the step only goes down, so the loop must end. At
  // 0x60000 a fresh start passes 4, presses up and towards in 3, and resumes there next frame. A
  // step whose distance has grown too large stores the one above it.
  for (;;) {
    switch (w) {
      case 4:
        SetSub(c, 4);
        if (d > 0x70000) return Push(c, pad::kUp | kAiTowards, 0);
        w = 3;
        continue;
      case 3:
        SetSub(c, 3);
        if (d >= 0x70000) {
          SetSub(c, 4);
          return Push(c, pad::kUp | kAiTowards, 0);
        }
        if (d > 0x50000) return Push(c, 0, pad::kUp | kAiTowards);
        w = 2;
        continue;
      case 2:
        SetSub(c, 2);
        if (d >= 0x50000) {
          SetSub(c, 3);
          return Push(c, 0, pad::kUp | kAiTowards);
        }
        if (d <= 0x38000) {
          w = 1;
          continue;
        }
        if (Get(c, ai::kStepTimer) != 0) {
          Set(c, ai::kStepTimer, Get(c, ai::kStepTimer) - 1u);
          SetCommandsOff(c);
          return Push(c, 0, kAiTowards);
        }
        // Away is held for one frame, then towards is pressed for as many frames as were drawn: 5
        // gives one frame away and five towards.
        Set(c, ai::kStepTimer, Random() & 15);
        return Push(c, kAiAway, 0);
      default:  // 1
        SetSub(c, 1);
        // Two separate draws: even when the first is within the move rate, 17 of 256 second draws
        // keep the fighter walking.
        if (Random() <= Rate(c, ai::kMoveRate) && Random() > 16) return giveUp();
        SetCommandsOff(c);
        if (d >= 0x38000) {
          SetSub(c, 2);
          return Push(c, 0, kAiTowards);
        }
        if (d <= 0x20000) return giveUp();
        return Push(c, kAiTowards, 0);
    }
  }
}

}  // namespace arena::aid
