// The basic move choice on the ground: jump starts, guards, the standard
// punches and kicks standing and crouching, walks, runs, steps, turns and the
// stance. Most requests name a move-list entry; many attacks come in pairs
// (k far, k + 1 within 1.5 of the opponent).
#include "arena/fighters/actions.h"
#include "arena/fighters/control.h"
#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"
#include "arena/fighters/select_move.h"

namespace arena {

namespace {

constexpr int32_t kCloseDistance = 0x18000;
// A request word holds the command in its upper half and the move in its lower half. These bases
// have a zero lower half, so a move number can simply be added.
constexpr uint32_t kThrow = 0xF0000;     // COM_NAGE + move
constexpr uint32_t kDAttack = 0x210000;  // COM_DATTACK + move
constexpr uint32_t kReversalHigh = 0x260322;  // COM_KAESHI, move 802
constexpr uint32_t kReversalLow = 0x26035C;   // COM_KAESHI, move 860
constexpr uint32_t kWalkForwardMirrored = 70;  // COM_MOTION
constexpr uint32_t kWalkBackMirrored = 69;

struct Ground {
  ControlFrame& c;
  uint8_t* f;

  uint32_t entry(int k) const { return MoveSlot(f, k); }
  // The far entry k, or k + 1 within 1.5 of the opponent.
  uint32_t pair(int k) const { return entry(Distance(f) > kCloseDistance ? k : k + 1); }
  void request(uint32_t w) const { SetF32(f, fgt::kRequest, w); }
  uint32_t action() const { return CommandIndex(F32(f, fgt::kAction)); }
  uint32_t situation() const { return F32(f, fgt::kSituation); }
  bool crouching() const { return TestF32(f, fgt::kState, fgt::kStCrouching); }
  bool inMove(int k) const { return F32(f, fgt::kMove) == (entry(k) & 0x3FFF); }
  bool held(uint16_t bits) const { return (c.held & bits) != 0; }
  bool pressed(uint16_t bits) const { return (c.pressed & bits) != 0; }
  // New this frame, or held and pressed at most 3 frames ago (an age of never
  // fails the unsigned compare).
  bool counts(uint16_t bit, uint32_t ageOff) const {
    return pressed(bit) || (held(bit) && static_cast<uint32_t>(static_cast<int32_t>(FS16(f, ageOff))) <= 3);
  }
  int32_t backAge() const { return FS16(f, fgt::kAgeBackCopy); }
  // The age is signed and negative when there is no press to count, so the lower bound is needed;
  // without it such an age would pass as recent.
  bool backWithin9() const { return backAge() >= 0 && backAge() <= 9; }
  // The cast makes a negative age a huge unsigned number, so one compare accepts just the ages 0
  // to 2.
  bool forwardJustPressed() const { return static_cast<uint32_t>(static_cast<int32_t>(FS16(f, fgt::kAgeForward))) <= 2; }
  // Standing up or just out of a guard into standing: the first half of it.
  bool risingWindow() const {
    return (inMove(25) || inMove(84) || inMove(85) || F32(f, fgt::kMove) == 166) &&
           FS32(f, fgt::kFrame) <= FS32(f, fgt::kMoveLength) / 2;
  }
  // Crouching and past the first quarter of a move going down.
  bool fullyCrouched() const {
    // For a descent of 20 frames, frames up to 5 still count as going down and frame 6 as
    // crouched. A crouching fighter in some other move counts as fully crouched at once.
    bool goingDown = inMove(2) || inMove(76) || inMove(81) || F32(f, fgt::kMove) == 165;
    return crouching() && !(goingDown && FS32(f, fgt::kFrame) <= FS32(f, fgt::kMoveLength) / 4);
  }
  // The throw from this position, not behind the opponent, after a back press.
  bool positionThrow() const {
    // Entry 126 must exist even when the position kind selects entry 106 instead. On false no
    // request has been written, so the caller can go on to its ordinary attacks.
    uint32_t s = situation();
    if ((s & situation::kPositionAttack) && !(s & situation::kBehindOpponent) && backWithin9() && entry(126) != 0) {
      request(kThrow + (F8(f, fgt::kPositionKind) == 2 ? entry(106) : entry(126)));
      return true;
    }
    return false;
  }

  // The first match wins, from the most special case to the plainest: reversals after a recent
  // back press, throws, an opponent behind, the move class, crouching or rising, a fresh forward
  // press, then the standard punches. An entry of 0 means the fighter has no such move, and the
  // choice falls through to the next case.
  void standingPunch() const {
    if (backWithin9()) {
      if (situation() & situation::kReversalHigh) return request(kReversalHigh);
      if (situation() & situation::kReversalLow) return request(kReversalLow);
    }
    if (situation() & situation::kPositionAttack) {
      // From behind the opponent the throw needs move class 1 and entry 128 but no back press;
      // from elsewhere positionThrow decides.
      if (!(situation() & situation::kBehindOpponent)) {
        if (positionThrow()) return;
      } else if (F8(f, fgt::kMoveClass) == 1 && entry(128) != 0) {
        return request(kThrow + entry(128));
      }
    }
    if (situation() & situation::kOpponentBehind) return request(entry(23));
    if (F8(f, fgt::kMoveClass) == 1) {
      if (CharacterId(f) == 1 && TestF32(f, fgt::kState, fgt::kStFalling)) return request(entry(3));
      return request(pair(107));
    }
    if (crouching() || risingWindow()) {
      if (crouching() && entry(90) != 0) return request(pair(90));
      return request(pair(c.h == 1 ? 88 : 86));
    }
    if (forwardJustPressed() && entry(141) != 0) return request(pair(141));
    // With h at 1 and a distance of 2.0 this asks for entry 5, and at 1.0 for entry 6. Exactly 1.5
    // counts as close.
    request(pair(c.h == -1 ? 7 : c.h == 1 ? 5 : 3));
  }

  // Follows the order of standingPunch without its reversals and throws. In move class 1 the pair
  // is sent as a COM_DATTACK request rather than as a bare move.
  void standingKick() const {
    if (situation() & situation::kOpponentBehind) return request(entry(24));
    if (F8(f, fgt::kMoveClass) == 1) return request(kDAttack + pair(109));
    if (crouching() || risingWindow()) {
      if (crouching() && entry(96) != 0) return request(pair(96));
      return request(pair(c.h == 1 ? 94 : 92));
    }
    if (forwardJustPressed() && entry(143) != 0) return request(pair(143));
    request(pair(c.h == -1 ? 15 : c.h == 1 ? 13 : 11));
  }

  // Guard comes before the buttons and the buttons before the directions, so a held Guard hides a
  // Punch pressed on the same frame.
  void crouchingChoice() const {
    if (held(pad::kGuard)) return request(Command(kActLGuard));
    if (counts(pad::kPunch, fgt::kAgePunch)) {
      if (positionThrow()) return;
      if (F8(f, fgt::kMoveClass) == 2) {
        if ((situation() & situation::kPositionAttack) && F8(f, fgt::kPositionKind) == 0 && entry(129) != 0) {
          return request(kThrow + entry(129));
        }
        return request(kDAttack + pair(114));
      }
      // This test has to precede the next two lines: their entries are for a fighter who is still
      // going down or not yet crouching.
      if (fullyCrouched()) return request(pair(c.h == 1 ? 137 : 26));
      if (c.h == -1) return request(entry(150));
      return request(pair(c.h == 1 ? 100 : 98));
    }
    if (counts(pad::kKick, fgt::kAgeKick)) {
      if (F8(f, fgt::kMoveClass) == 2) return request(kDAttack + pair(116));
      if (fullyCrouched()) return request(pair(c.h == 1 ? 139 : 28));
      return request(pair(c.h == 1 ? 104 : 102));
    }
    if (c.h == -1) {
      // A step already under way is asked for again before the turn is considered, so an opponent
      // who gets behind does not break it off.
      if (action() == kActSHiku) return request(Command(kActSHiku));
      if (situation() & situation::kOpponentBehind) return request(Command(kActSTurn));
      if (c.t == -3) return request(Command(kActSHiku));
      return request(Command(kActSBWalk));
    }
    if (c.h == 1) {
      if (action() == kActSFumikomi || c.t == 3) return request(Command(kActSFumikomi));
      return request(Command(kActSFWalk));
    }
    // With no direction, a running step gets no new request and can finish; other actions give way
    // to the crouch.
    if (action() == kActSFumikomi || action() == kActSHiku) return;
    request(Command(kActSyagami));
  }

  // A walk; a mirrored fighter plays the mirrored walk move once, then walks.
  void walk(uint32_t walkRequest, uint32_t mirroredMove) const {
    if (!TestF32(f, fgt::kStatus, fgt::kSuMirrored)) return request(walkRequest);
    if (F32(f, fgt::kAction) != mirroredMove) return request(mirroredMove);
    request(F32(f, fgt::kMove) == 0 ? walkRequest : 0);
  }

  // The order of the tests is the priority: Up, Down, Guard, Punch, Kick, then the directions.
  // Each branch returns, so one frame makes one choice.
  void run() const {
    if (held(pad::kUp)) {
      request(Command(c.h == 0 ? kActJump : c.h == 1 ? kActFJump : kActBJump));
      // Stored as 1 for Punch and 2 for Kick, the codes the jump attacks read around take-off.
      // Punch wins when both are pressed, and 0 wipes what an earlier jump left.
      SetF8(f, fgt::kJumpButton, pressed(pad::kPunch) ? 1 : pressed(pad::kKick) ? 2 : 0);
      return;
    }
    if (held(pad::kDown)) return crouchingChoice();
    if (held(pad::kGuard)) {
      // Guard together with Punch or Kick asks for the stance instead of the high guard.
      return request(held(pad::kPunch | pad::kKick) ? Command(kActKamae) : Command(kActHGuard));
    }
    if (counts(pad::kPunch, fgt::kAgePunch)) return standingPunch();
    if (counts(pad::kKick, fgt::kAgeKick)) return standingKick();
    if (c.h == 1) {
      // An active run is asked for again as long as h stays 1; t matters just for starting it.
      if (action() == kActRun || c.t == 3) return request(Command(kActRun));
      return walk(Command(kActFWalk), kWalkForwardMirrored);
    }
    if (c.h == -1) {
      if (action() == kActHiku) return request(Command(kActHiku));
      if (situation() & situation::kOpponentBehind) return request(Command(kActTTurn));
      if (c.t == -3) return request(Command(kActHiku));
      return walk(Command(kActBWalk), kWalkBackMirrored);
    }
    uint32_t a = action();
    if (a == kActFumikomi || a == kActHiku) return;
    // A turn is left alone until its window has passed, as a stance request sooner would cut into
    // it.
    if (a == kActTTurn) {
      if (TestF32(f, fgt::kState, fgt::kStWindowPassed)) request(Command(kActKamae));
      return;
    }
    request(Command(kActKamae));
  }
};

}  // namespace

// The outcome is left in the fighter's kRequest field, plus kJumpButton for a jump. Some paths
// write no request at all and leave the field as they found it.
void GroundChoice(ControlFrame& c) { Ground{c, c.f}.run(); }

}  // namespace arena
