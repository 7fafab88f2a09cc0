// The blocks of the decision that watch for particular opponent moves and
// states: the follow-up on a downed opponent, the counters to each character's
// throw-like moves, the counters to the opponent's special moves, the counter to
// moves 136 and 116, and the close exchange with the back turned.
#include <algorithm>
#include <initializer_list>

#include "arena/fighters/control.h"
#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"
#include "arena/judge/ai_decide.h"
#include "arena/judge/ai_task.h"
#include "arena/judge/judge_words.h"

namespace arena::aid {

namespace {

bool oppAttacking(const Ctx& c) { return (OppState(c) & fgt::kStAttacking) != 0; }
bool bit4(const Ctx& c) { return (OppState(c) & fgt::kStWindowPassed) != 0; }
bool oneOf(uint32_t v, std::initializer_list<uint32_t> list) { return std::find(list.begin(), list.end(), v) != list.end(); }

// The learning chance: the more often the grabbing moves have landed, the surer.
uint32_t grabChance() { return std::min<uint32_t>(255, 10u * PlayRecord()[prec::kGrabCount] + 32); }

// This byte lies in work RAM, not in the context, so the count of waiting frames lasts from one
// frame to the next.
uint8_t& downHold() { return *RamPtr(kAiDownHold); }

}  // namespace

// --- Step 2: the down-attack block ---------------------------------------------------------------------

int DownAttack(Ctx& c) {
  // Leaving this way clears the run flag, so the block stays off until the flag is set again, and
  // goes on to step 3.
  auto passOn = [&]() {
    PlayRecord()[prec::kFlags] &= static_cast<uint8_t>(~prec::kFlagRun);
    downHold() = 0;
    return 3;
  };
  // The block goes on only if the opponent's behind bit is clear, the fighter is not crouching,
  // the opponent's move is not listed, the run flag is set, and the stage is 4 or later or the
  // fighter is behind in the gauge.
  if ((OppSituation(c) & situation::kBehindOpponent) || (SelfState(c) & fgt::kStCrouching) ||
      oneOf(OppMove(c), {365, 577, 652, 335, 463, 394, 637}) || !(PlayRecord()[prec::kFlags] & prec::kFlagRun) ||
      !(Stage() >= 4 || BehindInGauge(c)))
    return passOn();
  // Waits in a low guard until the opponent's state allows the attack. The count is raised before
  // the test, so 24 frames are held and the 25th gives up.
  if (!bit4(c) && !(Ram32(kAiLastOppState) & 0x4)) {
    ++downHold();
    if (Distance(c) >= 0x20000 || downHold() >= 25) return passOn();
    return Push(c, pad::kDown | pad::kGuard, 0);
  }
  // From here the run flag stays set, so the attack is chosen again in the next frame while the
  // conditions above hold.
  downHold() = 0;
  const int stage = Stage();
  if (stage != 1) {
    if (stage == 8) return PlayScript(c, 14);
    // Close up, stages other than 1, 4 and 8 share one attack. Farther away, stages 2, 3, 4 and 9
    // have their own answers, and 5 to 7 drop to the last line together with stage 1.
    if (Distance(c) <= 0x18000) {
      if (stage == 4) return PlayScript(c, 20);
      SetCommandsOn(c);
      return Push(c, pad::kDown, pad::kGuard | pad::kPunch);
    }
    if (stage == 2) return PlayScript(c, OddFrame() ? 30 : 29);
    if (stage == 3) {
      SetCommandsOn(c);
      return Push(c, pad::kDown, pad::kGuard | pad::kKick);
    }
    if (stage == 4) return PlayScript(c, 3);
    if (stage == 9) {
      // About half the time stage 9 tries a combination, or skips ahead to step 12. ComboPick can
      // also answer kPokes, which sends the walk to the pokes.
      if (Random() <= 128) return (SelfSituation(c) & situation::kPositionAttack) ? ComboPick(c) : 12;
      if (!(OppSituation(c) & situation::kBehindOpponent) && Distance(c) <= 0x28000 &&
          Random() <= Rate(c, ai::kSpecialRate))
        return ClosePick(c);
      return 12;
    }
  }
  // Bit 0x40 of the frame counter changes every 64 counts, so the two attacks take turns in long
  // stretches.
  return Push(c, 0, (FrameCounter() & 0x40) ? pad::kDown | pad::kKick : pad::kPunch);
}

// --- Step 10: throw counters (state 25) --------------------------------------------------------------------

namespace {

// Guards given through here also mark the state; the other pushes of this step leave the state as
// it was.
int guardAs25(Ctx& c, uint32_t hold) {
  SetState(c, kThrowCounter);
  return Push(c, hold, 0);
}

// The counters by the opponent's character; kByMove = go on with the counters by move.
constexpr int kByMove = -1;

int byCharacter(Ctx& c) {
  const uint32_t m = OppMove(c);
  switch (OppCharacterOf(c)) {
    case 0:
      // The chance is rolled before the move is looked at. With 10 grabs landed it is 10 * 10 + 32
      // = 132; from 23 grabs on it is held at 255.
      if (Stage() == 1 || !Roll(grabChance())) return kByMove;
      // The pattern of these cases: guard while the opponent's attack runs, strike back once its
      // window has passed.
      if (oppAttacking(c)) return oneOf(m, {235, 855, 233}) ? guardAs25(c, pad::kGuard) : kByMove;
      if (bit4(c) && oneOf(m, {235, 855, 233}) && Roll(Rate(c, ai::kStrikeRate))) return Push(c, 0, pad::kPunch);
      return kByMove;
    case 1:
      // No learning chance here, and stage 1 rules out the guard but not the punch below.
      if (oppAttacking(c)) {
        if (m == 814 && Stage() != 1 &&
            Roll(Stage() <= 3 ? Rate(c, ai::kEarlyRate) : Rate(c, ai::kReactRate)))
          return guardAs25(c, pad::kGuard);
        return kByMove;
      }
      if (bit4(c) && m == 814 && Roll(Rate(c, ai::kStrikeRate))) return Push(c, 0, pad::kPunch);
      return kByMove;
    case 3:
      if (Stage() == 1 || !Roll(grabChance())) return kByMove;
      if (oppAttacking(c)) {
        if (m == 265) return guardAs25(c, pad::kDown);
        if (m == 680) return guardAs25(c, pad::kGuard);
        return kByMove;
      }
      if (bit4(c) && (m == 680 || m == 265) && !(OppSituation(c) & situation::kBehindOpponent) &&
          Roll(Rate(c, ai::kComboRate)))
        return ClosePick(c);
      return kByMove;
    case 5:
      if (m != 101) return kByMove;
      // On even frames the answer is left to the counters by move.
      if (bit4(c)) return OddFrame() ? PlayScript(c, 9) : kByMove;
      return Roll(Rate(c, ai::kReactRate)) ? Push(c, pad::kGuard, 0) : kByMove;
    case 6:
      if (m != 335 && m != 463) return kByMove;
      return oppAttacking(c) ? Push(c, pad::kGuard, 0) : PlayScript(c, 9);
    default:
      return kByMove;
  }
}

}  // namespace

// The character's own answer comes first; when there is none, a list of moves common to all
// characters is tried. Anything unanswered goes on to step 11.
int ThrowCounters(Ctx& c) {
  const int r = byCharacter(c);
  if (r != kByMove) return r;
  if (!oneOf(OppMove(c), {620, 600, 605, 610, 615, 87, 645})) return 11;
  const int stage = Stage();
  if (oppAttacking(c)) {
    if (stage == 1) return 11;
    // Early stages use the plain early rate. Later ones add 16 to the react rate, capped because a
    // rate of 245 would give 261.
    const uint32_t p = stage <= 3 ? Rate(c, ai::kEarlyRate) : std::min<uint32_t>(255, Rate(c, ai::kReactRate) + 16);
    return Roll(p) ? guardAs25(c, pad::kGuard) : 11;
  }
  if (stage <= 3) return 11;
  return Roll(Rate(c, ai::kStrikeRate)) ? Push(c, 0, pad::kPunch) : 11;
}

// --- Step 17: counters of the opponent's special moves (state 5) ---------------------------------------------

int SpecialCounters(Ctx& c) {
  // On the first frame the opponent's move picks the step; on later frames the step saved with
  // SetSub is taken up again. Both need the opponent's kStEndAtLanding bit, and losing it ends the
  // counter.
  int step = 0;
  if (c.entry == kSpecialCounter) {
    if (!(OppState(c) & fgt::kStEndAtLanding)) {
      GiveUp(c);
      return 18;
    }
    step = Sub(c);
  } else {
    if (!(OppState(c) & fgt::kStEndAtLanding)) return 18;
    SetState(c, kSpecialCounter);
    const uint32_t m = OppMove(c);
    // A move not listed gives step 0, which falls to the default case and undoes the state just
    // set.
    step = (m == 92 || m == 93) ? 3 : oneOf(m, {310, 72, 115}) ? 1 : (m == 311 || m == 414) ? 4 : 0;
  }
  // In this loop "continue" runs another step within the same frame, while "break" leaves just the
  // switch and so reaches GiveUp below.
  for (;;) {
    switch (step) {
      case 1:
        SetSub(c, 1);
        if (Stage() > 7 || OppMove(c) == 310) return Push(c, pad::kDown | pad::kGuard, 0);
        return Push(c, 0, pad::kUp | pad::kKick | kAiTowards);
      case 2:
        // Rolled again in each frame of the guard, so a failed roll ends the counter.
        if (!Roll(Rate(c, ai::kReactRate))) break;
        SetSub(c, 2);
        return Push(c, pad::kGuard, 0);
      case 3:
        SetSub(c, 3);
        return Push(c, 0, kAiAway);
      case 4:
        SetSub(c, 4);
        // Close up the answer is a guard, and beyond 0x30000 the counter ends. In between the
        // fighter backs off crouching until the opponent's frame 19, then attacks.
        if (Distance(c) <= 0x13333) {
          step = 2;
          continue;
        }
        if (Distance(c) > 0x30000) break;
        if (OppFrame(c) <= 18) return Push(c, pad::kDown | kAiAway, 0);
        step = 5;
        continue;
      case 5: {
        SetSub(c, 5);
        const uint32_t r = Random();
        // One random number serves both limits. With a follow rate of 60 and a strike rate of 100,
        // 0-60 goes to step 6, 61-100 to step 7, and higher values to the low kick.
        if (r <= Rate(c, ai::kFollowRate)) {
          step = 6;
          continue;
        }
        if (r <= Rate(c, ai::kStrikeRate)) {
          step = 7;
          continue;
        }
        return Push(c, pad::kDown, pad::kKick);
      }
      case 6:
        SetSub(c, 6);
        SetCommandsOff(c);
        if (Distance(c) > 0x1CCCC) return Push(c, 0, pad::kPunch | kAiForward);
        return Push(c, 0, F8(c.self, fgt::kMoveClass) == 1 ? pad::kPunch : kAiForward);
      case 7:
        SetSub(c, 7);
        return Push(c, kAiForward, pad::kKick);
      default:
        break;
    }
    GiveUp(c);
    return 18;
  }
}

// --- Step 18: counter of moves 136 and 116 (state 11) ---------------------------------------------------------------

int Counter136(Ctx& c) {
  // A new counter starts at sub step 0; a running one keeps its sub step even when the opponent's
  // move has changed.
  if (c.entry != kCounter136) {
    if (OppMove(c) != 136 && OppMove(c) != 116) return 19;
    SetState(c, kCounter136);
    SetSub(c, 0);
  }
  int step = Sub(c) <= 2 ? Sub(c) : 3;
  for (;;) {
    switch (step) {
      case 0:
        // Rolled in each waiting frame, so a low move rate seldom lasts until the opponent's frame
        // 20.
        if (!StrictRoll(Rate(c, ai::kMoveRate))) {
          step = 3;
          continue;
        }
        if (OppFrame(c) >= 20) {
          step = 1;
          continue;
        }
        return Push(c, 0, kAiAway);
      case 1:
        SetSub(c, 1);
        // The punch is asked for again each frame until the fighter's own move 57 has reached
        // frame 6. A failed roll gives one last plain punch and ends the counter.
        if (SelfMove(c) == 57 && SelfFrame(c) >= 6) {
          step = 2;
          continue;
        }
        SetCommandsOff(c);
        if (StrictRoll(Rate(c, ai::kStrikeRate))) return Push(c, 0, pad::kPunch | kAiForward);
        GiveUp(c);
        return Push(c, 0, pad::kPunch);
      case 2:
        SetSub(c, 2);
        if (SelfMove(c) == 101) {
          step = 3;
          continue;
        }
        // A quarter of the strike rate: 200 becomes 50.
        if (StrictRoll(Rate(c, ai::kStrikeRate) >> 2)) return Push(c, 0, pad::kKick | kAiForward);
        GiveUp(c);
        return Push(c, 0, pad::kDown | pad::kKick);
      default:
        GiveUp(c);
        return 19;
    }
  }
}

// --- Step 19: close exchange with the back turned (state 8) -------------------------------------------------------------

int CloseExchange(Ctx& c) {
  // Two counters carry this exchange between frames: B is 0 at the opening, 1 after the punch and
  // 2 when it is to end; Sub tells whether the punch has been given.
  auto stepB = [&]() { return Get(c, ai::kSubStateB); };
  auto setStepB = [&](uint32_t v) { Set(c, ai::kSubStateB, v); };
  auto giveUp = [&]() {
    SetState(c, kNone);
    setStepB(0);
    SetSub(c, 0);
    return 20;
  };
  enum { E0, E1, E2, E3, E4, E5, E9 } step = E0;
  // These tests apply to a new exchange; one already running goes straight to E0, even if the
  // opponent has turned.
  if (c.entry != kCloseExchange) {
    if (!(OppSituation(c) & situation::kBehindOpponent)) return 20;
    if (OppState(c) & fgt::kStFalling) {
      step = E1;
    } else if (SelfState(c) & (fgt::kStAirborne | fgt::kStFalling)) {
      return 20;
    } else if (OppState(c) & fgt::kStAirborne) {
      step = E2;
    } else {
      setStepB(0);
      SetSub(c, 0);
    }
  }
  for (;;) {
    switch (step) {
      case E0:
        SetState(c, kCloseExchange);
        // E1 sets B to 2 and pushes once, so the next frame arrives here and ends the exchange.
        if (stepB() == 2) {
          step = E9;
        } else if (Distance(c) > 0x4650) {
          step = E1;
        } else {
          step = stepB() == 0 ? E3 : stepB() == 1 ? E4 : E1;
        }
        continue;
      case E1:
        SetState(c, kCloseExchange);
        setStepB(2);
        return Push(c, kAiTowards, 0);
      case E3:
        // The first frame pushes the punch and sets Sub to 1; the second comes back here and goes
        // on to E5.
        if (Sub(c) == 1) {
          step = E5;
          continue;
        }
        SetSub(c, 1);
        SetCommandsOff(c);
        return Push(c, pad::kPunch, 0);
      case E5:
        setStepB(1);
        if (OppSituation(c) & situation::kBehindOpponent) return Push(c, kAiTowards, 0);
        step = E4;
        continue;
      case E4:
        // Once the fighter's own attack is over, B becomes 2 and this frame's push is the last.
        if (!(SelfState(c) & fgt::kStAttacking)) setStepB(2);
        if (Random() < Rate(c, ai::kStrikeRate)) {
          step = E9;
          continue;
        }
        return Push(c, pad::kDown, pad::kKick);
      // Reached on entry only, against an airborne opponent. It does not set the state, so its
      // answer lasts a single frame.
      case E2:
        if (Distance(c) > 0x30000) {
          step = E9;
          continue;
        }
        if ((OppMove(c) == 755 || OppMove(c) == 16) && Roll(Rate(c, ai::kReactRate))) return Push(c, pad::kDown, 0);
        step = E9;
        continue;
      case E9:
        return giveUp();
    }
  }
}

}  // namespace arena::aid
