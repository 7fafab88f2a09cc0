// The special commands: the fixed, ordered patterns of recent input, each naming
// a command slot of the character's command table.
#include "arena/fighters/actions.h"
#include "arena/fighters/command_table.h"
#include "arena/fighters/control.h"
#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"
#include "arena/fighters/select_move.h"
#include "arena/machine/cpu.h"

namespace arena {

namespace {

// Turns recent stick and button input into at most one special-command request per call.
// SpecialCommands copies the input ages and the newly pressed buttons into a Matcher, whose run
// method tries the patterns from top to bottom and stops at the first that is accepted. A pattern
// normally names a slot, and TryCommandSlot checks that slot's table conditions before writing the
// request into the fighter. A refused slot lets the search go on, so the order of the patterns is
// their priority and moving one can change which move comes out.
bool holds(const ConditionPair* pair, uint32_t word) { return pair && (word & pair->mask) == pair->value; }

// The ages and flags the patterns read (signed 16-bit; negative = never).
struct Ages {
  // A smaller age is a more recent input, so fw < d reads as forward after down, and equal ages
  // mean that both came in the same frame.
  int32_t d, f, b, dash, dr, fh;
};

bool valid(int32_t age) { return age >= 0; }
bool within(int32_t age, int32_t lo, int32_t hi) { return age >= lo && age <= hi; }
// Down not pressed within the last n frames.
bool noDownWithin(int32_t d, int32_t n) { return d < 0 || d > n; }

struct Matcher {
  ControlFrame& c;
  Ages a;
  bool p, k, g;

  uint8_t* f() const { return c.f; }
  const uint8_t* o() const { return c.o; }
  uint16_t character() const { return CharacterId(c.f); }
  bool held(uint16_t bits) const { return (c.held & bits) != 0; }
  // This writes the request when it succeeds, so it has to stand last in a condition, after every
  // input test.
  bool slot(int n) const { return TryCommandSlot(c.f, c.o, n); }
  // A slot that gives nothing turns the position checks off for five frames.
  bool slotOrDelay(int n) const {
    if (slot(n)) return true;
    // The delay is raised to 5 but a longer one already running is not cut short.
    if (F8(c.f, fgt::kCheckDelay) < 5) SetF8(c.f, fgt::kCheckDelay, 5);
    return false;
  }

  bool run() {
    const int32_t d = a.d, fw = a.f, b = a.b, dash = a.dash, dr = a.dr, fh = a.fh;
    // 1 down-forward and Punch on a falling opponent (not again within 8 frames)
    if (p && F8(f(), fgt::kRepeatBlock) == 0 && TestF32(o(), fgt::kState, fgt::kStFalling) && within(d, 0, 3) &&
        valid(fw) && d == fw && slot(22)) {
      return true;
    }
    if (p && g && dash == 2 && slot(12)) return true;
    if (k && g && !p && dash == 1 && slot(25)) return true;
    if (p && dash == 2 && fh == 0 && slot(13)) return true;
    if (p && k && !g && F8(f(), fgt::kMoveClass) == 1 && within(b, 0, 14) && fw < b && slot(28)) return true;
    if (p && k && g && dash == 1) {
      // The near form only: a failed far slot does not fall back.
      if (slot(Distance(f()) >= 0x18000 ? 14 : 32)) return true;
    }
    if (p && k && !g && dash == 1 && slot(48)) return true;
    const bool punchOnly = p && !k && !g, kickOnly = k && !p && !g;
    if (punchOnly && dash == 1 && slot(9)) return true;
    if (punchOnly && valid(d) && within(fw, 0, 7) && d < fw && slot(42)) return true;
    if (kickOnly && dash == 1 && !held(pad::kUp) && slot(31)) return true;
    if (kickOnly && dash == 2 && slot(35)) return true;
    if (punchOnly && dash == 2 && slot(20)) return true;
    // Ages of 6 for back, 4 for down and 1 for forward satisfy this: the stick went back, down,
    // forward.
    const bool backDownForward = valid(b) && valid(d) && valid(fw) && fw < d && d < b;
    const bool forwardDownBack = valid(fw) && valid(d) && valid(b) && b < d && d < fw;
    if (p && backDownForward && b < 13 && slot(16)) return true;
    // No button is tested, so the motion alone is enough; the Punch form above has to come first
    // to get its chance.
    if (backDownForward && b < 8 && slot(23)) return true;
    if (forwardDownBack && fw < 8 && slot(24)) return true;
    if (punchOnly && within(b, 0, 10) && d == b && within(fw, 0, 5) && fw < b && slot(47)) return true;
    const bool allValid = valid(fw) && valid(d) && valid(b);
    // The form with Kick asks for a forward no older than 4 frames, while the Punch form below
    // sets no such limit.
    if (p && k && !g && allValid && b < 10 && fw < 5 && d == fw && fw < b && slot(46)) return true;
    if (punchOnly && allValid && b < 10 && fw < b && d == fw && slot(29)) return true;
    if (kickOnly && within(d, 0, 3) && valid(fw) && d == fw && slot(37)) return true;
    // The later of the two directions decides: forward last tries slot 10 and back last slot 38.
    // On a tie slot 10 goes first and 38 follows if it is refused.
    if (punchOnly && valid(fw) && valid(b) && fw <= b && b <= 10 && noDownWithin(d, 10) && slot(10)) return true;
    if (punchOnly && valid(fw) && valid(b) && b <= fw && fw <= 10 && noDownWithin(d, 10) && slot(38)) return true;
    // TryCommandSlot tests kSuNoCommands as well, but without the test here its refusal would also
    // start the check delay.
    if (punchOnly && !TestF32(f(), fgt::kStatus, fgt::kSuNoCommands) && within(fw, 0, 4) && slotOrDelay(5)) return true;
    if (p && g && !k && fh == 0 && slot(1)) return true;
    if (p && k && g && valid(d) && within(fw, 0, 4) && d == fw && slot(26)) return true;
    if (p && k && g && valid(d) && within(b, 0, 4) && d == b && slot(27)) return true;
    // The follow-up throw of characters 2 and 8 in the window after their
    // slot-36 moves, written without the table.
    if (p && k && g && (character() == 2 || character() == 8) && valid(fw) && valid(d) && fw < d && d < 10 &&
        F8(f(), fgt::kThrowWindow) != 0 && !TestF32(f(), fgt::kState, fgt::kStAttackRunning) &&
        !TestF32(o(), fgt::kState, fgt::kStAttacking | fgt::kStFalling | fgt::kStCrouching | fgt::kStAirborne)) {
      // The request is written directly, so the conditions above replace those a table entry would
      // supply.
      SetF32(f(), fgt::kRequest, Command(kActNage, 259));
      return true;
    }
    // This takes any press of the three buttons together, so the patterns that also need a
    // direction must come before it.
    if (p && k && g && slot(19)) return true;
    if (p && k && !held(pad::kGuard) && slot(21)) return true;
    if (p && g && !held(pad::kKick)) {
      // Slot 39 serves when the fighter is not behind the opponent; from behind, a crouching
      // opponent gives 41 and any other 40.
      int n = !TestF32(f(), fgt::kSituation, situation::kBehindOpponent) ? 39
              : TestF32(o(), fgt::kState, fgt::kStCrouching)             ? 41
                                                                         : 40;
      if (slotOrDelay(n)) return true;
    }
    if (punchOnly && valid(d) && valid(b) && d < b && b < 5 && slot(11)) return true;
    if (punchOnly && within(d, 0, 4) && valid(b) && b < d && slot(33)) return true;
    if (punchOnly && within(b, 0, 4) && (d < 0 || d >= 5)) {
      if (TestF32(o(), fgt::kState, fgt::kStCrouching)) {
        if (slot(43)) return true;
      } else {
        // Slot 45 is tried only if 44 is refused, and 34 after both; character 2 must meet further
        // conditions for the last.
        if (slot(44) || slot(45)) return true;
        bool tryThird =
            character() != 2 ||
            (TestF32(o(), fgt::kStatus, fgt::kSuRecovery) && !TestF32(f(), fgt::kStatus, fgt::kSuAttackLanded) &&
             !TestF32(o(), fgt::kStatus, fgt::kSuAttackLanded) && F8(o(), fgt::kAttackLevel) == 0);
        if (tryThird && slot(34)) return true;
      }
    }
    if (punchOnly && within(d, 0, 3) && slot(30)) return true;
    if (kickOnly && within(dr, 0, 8) && within(fw, 0, 4) && fw < dr && slot(8)) return true;
    // Holding left or right rules this out, which keeps diagonal input from matching.
    if (kickOnly && within(d, 0, 3) && !held(pad::kRight | pad::kLeft) && slot(36)) return true;
    const bool kickGuard = k && g && !p;
    if (kickGuard && !held(pad::kDown) && !TestF32(f(), fgt::kState, fgt::kStCrouching) && within(fw, 0, 5) &&
        slot(17)) {
      return true;
    }
    if (kickGuard && dr >= 0 && (dr < 3 || TestF32(f(), fgt::kState, fgt::kStCrouching)) && slot(18)) return true;
    // The fallback for Kick with Guard, split by whether down is held at this moment.
    if (kickGuard && slot(held(pad::kDown) ? 4 : 2)) return true;
    return false;
  }
};

}  // namespace

bool TryCommandSlot(uint8_t* f, const uint8_t* o, int slot) {
  if (TestF32(f, fgt::kStatus, fgt::kSuNoCommands)) return false;
  uint16_t character = CharacterId(f);
  // A character or slot outside the tables has no command.
  if (character >= kCommandTables || slot < 0 || slot >= kCommandSlots) return false;
  const CommandEntry& e = CommandTables[character][slot];
  if (e.request == kCommandEmpty) return false;
  // The three conditions must all hold. An offset that names no pair yields nullptr, which `holds`
  // counts as failure, so such a slot is refused.
  if (!holds(CommandConditionAt(e.situation), F32(f, fgt::kSituation)) ||
      !holds(CommandConditionAt(e.state), F32(f, fgt::kState)) ||
      !holds(CommandConditionAt(e.opponentState), F32(o, fgt::kState))) {
    return false;
  }
  SetF32(f, fgt::kRequest, e.request);
  return true;
}

void Ctl_TryCommandSlot() {
  bool written = TryCommandSlot(Ptr(Cpu.r[14]), Ptr(Cpu.r[13]), static_cast<int>(Cpu.r[1]));
  // The flag is inverted: 0 means that a request was written and 1 that the slot gave nothing.
  Cpu.t = written ? 0 : 1;
}

bool SpecialCommands(ControlFrame& c) {
  const uint8_t* f = c.f;
  Matcher m{c,
            {FS16(f, fgt::kAgeDown), FS16(f, fgt::kAgeForward), FS16(f, fgt::kAgeBack), FS16(f, fgt::kDash),
             FS16(f, fgt::kReleaseDown), FS16(f, fgt::kReleaseForward)},
            (c.pressed & pad::kPunch) != 0,
            (c.pressed & pad::kKick) != 0,
            (c.pressed & pad::kGuard) != 0};
  return m.run();
}

}  // namespace arena
